/*
 * Two dialogs around connections: one lets the user pick one of several connections, the other
 * finds actuators for a sensor channel. The first turns its list into combo box entries and hands
 * back an index. The second needs doc, sensor and sensorChannel set before it opens; it derives
 * from the channel which kinds of actuator fit and offers those of the chosen area as a tree with
 * check boxes. A change of area or kind rebuilds that tree, ticks spread between headings and
 * actuators, and OK collects the ticked actuators in result.
 */
#include "app/ConnectionDialogs.h"

#include "app/AreaTreeItems.h"

#include <algorithm>
#include <functional>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "model/DeviceTypes.h"
#include "model/ZinkoDoc.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "roommanager/RMVar.h"
#include "routing/Connection.h"

namespace {

constexpr int kTextSeveralConnections = 62666;
constexpr int kTextSeveralLines = 62667;
constexpr int kTextEntry = 62244;

}  // namespace

// --- CSelectConnectionDlg -----------------------------------------------------------------------

CSelectConnectionDlg::CSelectConnectionDlg(QWidget* parent) : Dialog(kResource, parent) {
    setWindowTitle("Verbindung auswählen");
    setMinimumWidth(380);
    auto* layout = new QVBoxLayout(this);
    auto* prompt = Numbered(new QLabel(this), kPrompt);
    prompt->setWordWrap(true);
    layout->addWidget(prompt);
    auto* combo = Numbered(new QComboBox(this), kComboConnections);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    layout->addWidget(combo);
    layout->addLayout(MakeOkCancelRow());
}

// The connection's partner is the sensor side and its owner the receiver side. A missing device
// leaves its name empty. If either side is a radiator thermostat, both sides go without their
// channel text.
std::string CSelectConnectionDlg::EntryText(const CConnection& connection, bool lines) {
    const CComp* sensor = connection.partner;
    const CComp* receiver = connection.owner;
    std::string sensorSide = sensor ? sensor->GetName() : std::string();
    std::string receiverSide = receiver ? receiver->GetName() : std::string();
    // A radiator thermostat's one data point says nothing; lines other than connections have
    // no channels.
    const bool thermostat = (sensor && sensor->type == devicetypes::kRadiatorThermostat) ||
                            (receiver && receiver->type == devicetypes::kRadiatorThermostat);
    if (!lines && !thermostat) {
        sensorSide +=
            CZinkoDoc::DescribeChannel(sensor, static_cast<int>(connection.sensorChannel));
        const int channel = static_cast<int>(connection.actuatorChannel);
        if (receiver && receiver->type == devicetypes::kHeatingActuator) {
            // A heating actuator's channel is named as an input, in brackets after the device
            // name, instead of by DescribeChannel.
            receiverSide += Format(" (%s)", CHeizungsaktor::GetInputName(channel));
        } else {
            receiverSide += CZinkoDoc::DescribeChannel(receiver, channel);
        }
    }
    return Format(LoadString(kTextEntry), sensorSide, receiverSide);
}

bool CSelectConnectionDlg::OnInitDialog() {
    Control<QLabel>(kPrompt)->setText(
        QStr(LoadString(linesFlag ? kTextSeveralLines : kTextSeveralConnections)));
    auto* combo = Control<QComboBox>(kComboConnections);
    combo->clear();
    for (std::size_t i = 0; i < connections.size(); ++i) {
        // A null entry still gets a row, with an empty text. Skipping it would shift the rows
        // behind it, and the combo box index would no longer be the index in connections.
        const QString text =
            connections[i] ? QStr(EntryText(*connections[i], linesFlag != 0)) : QString();
        combo->insertItem(static_cast<int>(i), text);
    }
    // An empty list has no current row, so OK would then hand back -1.
    combo->setCurrentIndex(connections.empty() ? -1 : 0);
    return Dialog::OnInitDialog();
}

void CSelectConnectionDlg::OnOK() {
    // The result is an index into the list as it was when the dialog opened. The dialog's own list
    // is emptied on OK and on Cancel, so it cannot be used to look the connection up afterwards.
    // Cancel leaves selected untouched.
    selected = Control<QComboBox>(kComboConnections)->currentIndex();
    connections.clear();
    Dialog::OnOK();
}

void CSelectConnectionDlg::OnCancel() {
    connections.clear();
    Dialog::OnCancel();
}

// --- CConnectionAssistantDlg --------------------------------------------------------------------

namespace {

// What an item of the actuator tree stands for.
enum ItemRole { kRoleAll = 1, kRoleHeading = 2, kRoleActuator = 3 };
constexpr int kRoleData = Qt::UserRole;
// Set only on actuator items, as a plain pointer that owns nothing: the devices must stay alive
// while the tree shows them. For headings and "Alle" CompOf gives null.
constexpr int kCompData = Qt::UserRole + 1;

// One top-level entry of the actuator tree and the device types gathered under it. One title may
// cover several types, as "Jalousieaktor" does with 18 and 27.
struct Heading {
    const char* title;
    std::vector<int> types;
};

// The mark of an actuator whose sensor table is full.
QIcon FullMark() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(150, 0, 0));
    p.setBrush(QColor(220, 40, 40));
    p.drawEllipse(QRect(1, 1, 14, 14));
    p.fillRect(QRect(4, 7, 8, 2), Qt::white);
    return QIcon(pixmap);
}

CComp* CompOf(const QTreeWidgetItem* item) {
    return static_cast<CComp*>(item->data(0, kCompData).value<void*>());
}

int RoleOf(const QTreeWidgetItem* item) {
    return item->data(0, kRoleData).toInt();
}

// Tells a free actuator from a full one by the item's flag. The check state cannot, as a full
// actuator reads as unchecked just like a free one without a tick.
bool IsCheckable(const QTreeWidgetItem* item) {
    return (item->flags() & Qt::ItemIsUserCheckable) != 0;
}


}  // namespace

CConnectionAssistantDlg::CConnectionAssistantDlg(QWidget* parent) : Dialog(kResource, parent) {
    setWindowTitle("Verbindungs-Assistent");
    auto* layout = new QGridLayout(this);
    auto* sensorText = Numbered(new QLabel(this), kSensorText);
    sensorText->setWordWrap(true);
    layout->addWidget(new QLabel("Sensor:", this), 0, 0);
    layout->addWidget(sensorText, 0, 1, 1, 2);
    layout->addWidget(new QLabel("Bereich:", this), 1, 0);
    auto* areas = Numbered(new QTreeWidget(this), kTreeAreas);
    areas->setHeaderHidden(true);
    layout->addWidget(areas, 2, 0, 1, 1);
    layout->addWidget(
        Numbered(new QCheckBox("Zeige auch Bereichs-Indizes", this), kCheckAreaIndices), 3, 0);
    auto* kinds = Numbered(new QComboBox(this), kComboKind);
    layout->addWidget(kinds, 1, 1, 1, 2);
    auto* actuators = Numbered(new QTreeWidget(this), kTreeActuators);
    actuators->setHeaderHidden(true);
    layout->addWidget(actuators, 2, 1, 1, 2);
    layout->addWidget(
        Numbered(new QCheckBox("Geräte gleich mitkonfigurieren", this), kCheckConfigure), 3, 1, 1,
        2);
    layout->addLayout(MakeOkCancelRow(), 4, 0, 1, 3);
    layout->setColumnStretch(0, 2);
    layout->setColumnStretch(1, 3);
    resize(560, 420);
}

CConnectionAssistantDlg::~CConnectionAssistantDlg() = default;

bool CConnectionAssistantDlg::OnInitDialog() {
    // Everything below works on the document, the sensor and its channel, so without them the
    // dialog ends as cancelled before filling anything.
    if (!doc || !sensor || sensorChannel < 0) {
        EndDialog(IDCANCEL);
        return false;
    }
    const std::string channelText = CZinkoDoc::DescribeChannel(sensor, sensorChannel);
    Control<QLabel>(kSensorText)
        ->setText(QStr(sensor->GetUsedChannelCount() >= 2
                           ? Format("%s %s", sensor->GetName(), channelText)
                           : sensor->GetName()));
    // The order matters: the classification sets the flags that the kinds and the actuators are
    // chosen by, and the actuators also read the selected kind and the current area.
    ClassifySensor();
    FillKinds();
    FillAreaTree();
    FillActuators();
    auto* areas = Control<QTreeWidget>(kTreeAreas);
    // The signals are connected only after the first filling, so that building the combo box and
    // the area tree does not rebuild the actuators several times over.
    connect(areas, &QTreeWidget::currentItemChanged, this, [this] { FillActuators(); });
    connect(Control<QComboBox>(kComboKind), &QComboBox::currentIndexChanged, this,
            [this] { FillActuators(); });
    connect(Control<QTreeWidget>(kTreeActuators), &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item) { ItemClicked(item); });
    connect(Control<QCheckBox>(kCheckAreaIndices), &QCheckBox::toggled, this,
            [this] { RecaptionAreas(); });
    return Dialog::OnInitDialog();
}

void CConnectionAssistantDlg::DoDataExchange(DataExchange& dx) {
    // Only the configure option goes through the data exchange; the ticked actuators are collected
    // in OnOK.
    dx.Check(kCheckConfigure, configureDevices);
}

// Sets the three flags that limit the kinds of actuator. They are cleared first, and a sensor that
// is neither of type 24 nor a room manager keeps them off, so that it is offered every kind.
void CConnectionAssistantDlg::ClassifySensor() {
    const int n = sensorChannel;
    analogOnly_ = false;
    shadingGroup_ = false;
    timeSwitchOrOutput_ = false;
    if (sensor->type == 24 && (n == 0 || n == 1)) {
        // The channel sends its value instead of switching commands.
        analogOnly_ = (n == 0 ? sensor->analogIn.field1 : sensor->analogIn.field2) == 2;
    }
    if (!devicetypes::IsRoomManagerType(sensor->type)) return;
    // Room manager outputs take the channels 120 to 129, so channel 123 is output 3. The ranges do
    // not overlap, so a channel is never both shading group and output.
    const bool output = n >= 120 && n <= 129;
    shadingGroup_ = n >= 50 && n <= 55;
    timeSwitchOrOutput_ = (n >= 40 && n <= 42) || output;
    if (output) {
        const CRMAusgang* element = RMElement(sensor->roomManager.outputs, n - 120);
        // An output counts as analog only if its element exists, is marked analog and its device
        // channel is in use; otherwise it is treated as a switching one.
        analogOnly_ = element && element->analog != 0 &&
                      sensor->roomManager.IsDeviceChannelUsed(CRMVar::kOutput, n - 120);
    }
}

// The number stored with each entry is a device type, and 0 means no filter. An output that is not
// analog gets every entry except "Jalousieaktor"; a shading group keeps only "Alle",
// "Jalousieaktor" and "Routingaktor".
void CConnectionAssistantDlg::FillKinds() {
    auto* combo = Control<QComboBox>(kComboKind);
    combo->clear();
    AddComboItem(combo, "Alle", 0);
    if (!shadingGroup_) {
        AddComboItem(combo, "Analogaktor", 25);
        AddComboItem(combo, "Dimmaktor", 17);
    }
    if (!analogOnly_) {
        if (!timeSwitchOrOutput_) AddComboItem(combo, "Jalousieaktor", 18);
        if (!shadingGroup_) AddComboItem(combo, "Schaltaktor", 16);
    }
    AddComboItem(combo, "Routingaktor", 52);
    combo->setCurrentIndex(0);
}

// Shows a clone of the project's area tree, which areaTree_ holds while the dialog displays it. A
// project without a root level leaves the tree empty, and Candidates then falls back to all
// devices.
void CConnectionAssistantDlg::FillAreaTree() {
    auto* tree = Control<QTreeWidget>(kTreeAreas);
    tree->clear();
    areaTree_.reset();
    if (!doc->rootLevel) return;
    AreaTreeWidget control(tree);
    const bool withIndices = Control<QCheckBox>(kCheckAreaIndices)->isChecked();
    areaTree_ = doc->rootLevel->CloneTree(&control, nullptr, nullptr, withIndices);
    if (QTreeWidgetItem* top = tree->topLevelItem(0)) top->setExpanded(true);
}

// Changes only the captions of the existing items. Filling the tree again would lose the current
// area, and the rebuilt actuator tree would lose its ticks.
void CConnectionAssistantDlg::RecaptionAreas() {
    RecaptionAreaItems(Control<QTreeWidget>(kTreeAreas),
                       Control<QCheckBox>(kCheckAreaIndices)->isChecked());
}

std::vector<CComp*> CConnectionAssistantDlg::Candidates() const {
    std::vector<CComp*> comps;
    const QTreeWidgetItem* current = Control<QTreeWidget>(kTreeAreas)->currentItem();
    // Only an area below the top item narrows the choice. With the top item or nothing selected,
    // the devices come straight from the project's list.
    if (const CLevel* area = AreaOf(current); area && current->parent()) {
        area->CollectComps(comps, -1, true);
        return comps;
    }
    for (const auto& comp : doc->comps) comps.push_back(comp.get());
    return comps;
}

namespace {

bool IsOfKind(const Heading& heading, int type) {
    return std::find(heading.types.begin(), heading.types.end(), type) != heading.types.end();
}

QTreeWidgetItem* NewItem(const QString& text, int role, bool checkable) {
    auto* item = new QTreeWidgetItem();
    item->setText(0, text);
    item->setData(0, kRoleData, role);
    // The items cannot be selected, only ticked. One that is not checkable gets no check state
    // either, since setting one would make Qt draw a box for it.
    item->setFlags(checkable ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::ItemIsEnabled);
    if (checkable) item->setCheckState(0, Qt::Unchecked);
    return item;
}

// Gives the headings in the order they are shown. For an analog output these are "Routingaktor",
// "Analogaktor" and "Dimmaktor"; the shutter kinds drop out because it is an output, "Schaltaktor"
// because it is analog.
std::vector<Heading> Headings(bool shadingGroup, bool analogOnly, bool timeSwitchOrOutput) {
    std::vector<Heading> headings{{"Routingaktor", {52}}};
    if (!timeSwitchOrOutput) headings.push_back({"Jalousieaktor", {18, 27}});
    if (!shadingGroup) {
        headings.push_back({"Analogaktor", {25}});
        headings.push_back({"Dimmaktor", {17}});
    }
    if (!shadingGroup && !analogOnly) headings.push_back({"Schaltaktor", {16}});
    return headings;
}

// The heading with the candidates of its kinds; null when it has none.
QTreeWidgetItem* HeadingItem(const Heading& heading, const std::vector<CComp*>& candidates) {
    // The pointer owns the heading until it is known to have children: an empty one is deleted on
    // return, a filled one is released to the caller, who puts it into the tree.
    auto item = std::unique_ptr<QTreeWidgetItem>(NewItem(heading.title, kRoleHeading, true));
    for (CComp* comp : candidates) {
        if (!IsOfKind(heading, comp->type)) continue;
        // A full actuator is listed, but it cannot take another connection.
        const bool room = comp->HasRoomForSensorEntries(1);
        QTreeWidgetItem* child = NewItem(QStr(comp->GetName()), kRoleActuator, room);
        child->setData(0, kCompData, QVariant::fromValue<void*>(comp));
        if (!room) child->setIcon(0, FullMark());
        item->addChild(child);
    }
    return item->childCount() == 0 ? nullptr : item.release();
}

}  // namespace

void CConnectionAssistantDlg::FillActuators() {
    // The rebuilt tree starts without ticks, so nothing can be confirmed until FollowChecks finds
    // a ticked actuator. Ticks set before a change of area or kind are not carried over.
    EnableControl(this, IDOK, false);
    auto* tree = Control<QTreeWidget>(kTreeActuators);
    // Keeps the tree's itemChanged signal from reaching ItemClicked while the items are being
    // built.
    const QSignalBlocker block(tree);
    tree->clear();
    const int kind = SelectedComboData(Control<QComboBox>(kComboKind));
    const std::vector<CComp*> candidates = Candidates();
    for (const Heading& heading : Headings(shadingGroup_, analogOnly_, timeSwitchOrOutput_)) {
        // The filter picks whole headings, not single types: choosing 18 keeps "Jalousieaktor" and
        // with it the devices of type 27.
        if (kind != 0 && !IsOfKind(heading, kind)) continue;
        QTreeWidgetItem* item = HeadingItem(heading, candidates);
        if (!item) continue;
        tree->addTopLevelItem(item);
        item->setExpanded(true);
    }
    if (tree->topLevelItemCount() == 0) return;
    // "Alle" comes last in the code but first in the tree, because it is wanted only if at least
    // one heading has actuators.
    tree->insertTopLevelItem(0, NewItem("Alle", kRoleAll, true));
}

void CConnectionAssistantDlg::ItemClicked(QTreeWidgetItem* item) {
    // Each check state set below sends itemChanged again and would lead back here. The flag ends
    // those nested calls, so it must stay set until FollowChecks is done as well.
    if (spreading_ || !item) return;
    spreading_ = true;
    const Qt::CheckState state = item->checkState(0);
    auto setAll = [state](QTreeWidgetItem* below) {
        ForEachItem(below, [state](QTreeWidgetItem* x) {
            // Full actuators are passed over; a check state would give them a box and a tick.
            if (IsCheckable(x)) x->setCheckState(0, state);
        });
    };
    auto* tree = Control<QTreeWidget>(kTreeActuators);
    if (RoleOf(item) == kRoleAll) {
        // The state was read beforehand, so it does not matter that this loop also passes the
        // "Alle" item itself.
        for (int i = 0; i < tree->topLevelItemCount(); ++i) setAll(tree->topLevelItem(i));
    } else if (RoleOf(item) == kRoleHeading) {
        setAll(item);
    }
    FollowChecks();
    spreading_ = false;
}

// Derives the upper ticks from the actuators. With two free actuators under a heading, ticking one
// leaves the heading unticked, ticking the second ticks it, and "Alle" follows once every heading
// is ticked. It sets check states itself, so it may run only while spreading_ is set.
void CConnectionAssistantDlg::FollowChecks() {
    auto* tree = Control<QTreeWidget>(kTreeActuators);
    QTreeWidgetItem* all = nullptr;
    bool allHeadings = true;
    bool anyActuator = false;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = tree->topLevelItem(i);
        if (RoleOf(top) == kRoleAll) {
            all = top;
            continue;
        }
        // A full actuator is never checked, so its heading never shows all.
        bool allChecked = true;
        for (int k = 0; k < top->childCount(); ++k) {
            const bool checked = top->child(k)->checkState(0) == Qt::Checked;
            allChecked = allChecked && checked;
            anyActuator = anyActuator || checked;
        }
        top->setCheckState(0, allChecked ? Qt::Checked : Qt::Unchecked);
        allHeadings = allHeadings && allChecked;
    }
    if (all) all->setCheckState(0, allHeadings ? Qt::Checked : Qt::Unchecked);
    // One ticked actuator under any heading is enough for OK.
    EnableControl(this, IDOK, anyActuator);
}

void CConnectionAssistantDlg::OnOK() {
    // The result follows the order of the tree, heading by heading, not that of the project. No
    // device appears twice, as no type belongs to two headings.
    result.clear();
    auto* tree = Control<QTreeWidget>(kTreeActuators);
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        ForEachItem(tree->topLevelItem(i), [this](QTreeWidgetItem* item) {
            if (RoleOf(item) != kRoleActuator || item->checkState(0) != Qt::Checked) return;
            CComp* comp = CompOf(item);
            // The room is checked again on the device itself, so result takes in only actuators
            // that can hold one more sensor entry at this moment.
            if (comp->HasRoomForSensorEntries(1)) result.push_back(comp);
        });
    }
    Dialog::OnOK();
}
