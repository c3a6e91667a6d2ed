/*
 * Edits the modes that a switch-over to off or on sets and displays its source and the rooms tied
 * to the Home-Manager. CreateControls sorts the controls into two groups while building them;
 * OnInitDialog fills them all and then shows or hides each group as a whole, depending on
 * HasSwitchOver and HomeManagerInUse. The four combo boxes exchange their codes with the device
 * directly in OnInitDialog and OnOK, while the texts and the SMS box pass through DoDataExchange.
 */
#include "rmpages/PropPageRMBetart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "model/Comp.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "rmpages/RmPageNumbers.h"
#include "rmpages/RmPageTexts.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"

namespace {

// Room i belongs to point 90 + i, so the ten points run from 90 to 99.
constexpr int kFirstHomeManagerPoint = 90;
constexpr int kHomeManagerPoints = 10;

// Pairs an entry's text with the number stored in the device model. The lists must be read by
// code, not by position: 20 is the fourth entry of kModes but the third of kHeatingCoolingModes.
struct Code {
    int textId;
    int code;
};

// The operating modes in the device's order.
constexpr Code kModes[] = {
    {rm_text::kNoneLower, 0},
    {rm_text::kModeAutomatic, 60},
    {rm_text::kModeAutomatic + 1, 10},  // Komfort
    {rm_text::kModeAutomatic + 2, 20},  // Standby
    {rm_text::kModeAutomatic + 3, 30},  // Nacht
    {rm_text::kModeAutomatic + 4, 40},  // Frost- / Hitzeschutz
    {rm_text::kOff, 50},
};
// The last two texts are reached by adding to kHeatingOnly, as kModes does from kModeAutomatic, so
// those text ids must stay consecutive.
constexpr Code kHeatingCoolingModes[] = {
    {rm_text::kNoneLower, 0},
    {rm_text::kHeatingOnly, 10},
    {rm_text::kHeatingOnly + 1, 20},  // Nur Kühlung
    {rm_text::kHeatingOnly + 2, 30},  // Heizung und Kühlung
};

// N is deduced from the table, so a table can grow without a count to update. Selecting comes last
// because it needs the entry with the stored code to be in the list.
template <std::size_t N>
void Fill(QComboBox* combo, const Code (&codes)[N], std::int32_t stored) {
    combo->clear();
    for (const Code& c : codes) AddComboItem(combo, QStr(LoadString(c.textId)), c.code);
    SelectComboByData(combo, stored);
}

// For text that is displayed but not edited; the id is the one DoDataExchange addresses it by.
QLineEdit* DisplayEdit(QWidget* parent, int id) {
    auto* edit = Numbered(new QLineEdit(parent), id);
    edit->setReadOnly(true);
    return edit;
}

}  // namespace

CPropPageRMBetart::CPropPageRMBetart(const DevicePageRequest& request)
    : RmPage(kResource, rm_text::kModeSwitchOver, request) {}

// Enters the box in switchOverControls_ itself, unlike the source edit, which CreateControls adds
// by hand.
QComboBox* CPropPageRMBetart::AddCombo(int id) {
    auto* combo = Numbered(new QComboBox(this), id);
    OnUserChange(combo, [this] { SetModified(true); });
    switchOverControls_.push_back(combo);
    return combo;
}

void CPropPageRMBetart::CreateControls() {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    // Adds the label to the group it is given. A control left out of both groups would stay
    // visible when its section is hidden.
    auto label = [this](int textId, std::vector<QWidget*>& group) {
        QLabel* made = MakeLabel(textId);
        group.push_back(made);
        return made;
    };
    grid->addWidget(label(rm_text::kSensorOrInput, switchOverControls_), 0, 0);
    auto* source = DisplayEdit(this, kSourceText);
    switchOverControls_.push_back(source);
    grid->addWidget(source, 0, 1, 1, 2);
    grid->addWidget(label(rm_text::kOperatingMode, switchOverControls_), 1, 1);
    grid->addWidget(label(rm_text::kHeatingCoolingMode, switchOverControls_), 1, 2);
    grid->addWidget(label(rm_text::kOnOff, switchOverControls_), 2, 0);
    offMode_ = AddCombo(kOffMode);
    offModes_ = AddCombo(kOffModes);
    grid->addWidget(offMode_, 2, 1);
    grid->addWidget(offModes_, 2, 2);
    grid->addWidget(label(rm_text::kOnOn, switchOverControls_), 3, 0);
    onMode_ = AddCombo(kOnMode);
    onModes_ = AddCombo(kOnModes);
    grid->addWidget(onMode_, 3, 1);
    grid->addWidget(onModes_, 3, 2);
    auto* warning = label(rm_text::kAllRoomsWarning, switchOverControls_);
    warning->setObjectName(QStringLiteral("warning"));
    grid->addWidget(warning, 4, 0, 1, 3);

    grid->addWidget(label(rm_text::kHomeManager, homeManagerControls_), 5, 0);
    auto* homeManager = DisplayEdit(this, kHomeManagerText);
    homeManagerControls_.push_back(homeManager);
    homeManager->setMinimumWidth(420);
    grid->addWidget(homeManager, 5, 1, 1, 2);

    grid->addWidget(Numbered(new QCheckBox(Text(rm_text::kSmsControl), this), kSmsControl), 6, 0, 1,
                    3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    layout->addStretch(1);
}

// The two texts go to read-only edits and don't return to the device; smsControl_ is the one
// member that OnOK writes back.
void CPropPageRMBetart::DoDataExchange(DataExchange& dx) {
    dx.Text(kSourceText, sourceText_);
    dx.Text(kHomeManagerText, homeManagerText_);
    dx.Check(kSmsControl, smsControl_);
}

// Either is enough: something connected to the data point, or an own source other than 0.
bool CPropPageRMBetart::HasSwitchOver() const {
    return InUse(rm_page::kSwitchOverDataPoint) || Rm().switchOverSource != 0;
}

// Tests the ten points themselves, whatever the number of rooms, while HomeManagerText goes
// through the rooms.
bool CPropPageRMBetart::HomeManagerInUse() const {
    for (int i = 0; i < kHomeManagerPoints; ++i) {
        if (InUse(kFirstHomeManagerPoint + i)) return true;
    }
    return false;
}

// The sensor on data point 11, else the own sensor button chosen as the source.
QString CPropPageRMBetart::SourceText() const {
    // A connected sensor wins: with one present and switchOverSource 1, its text is returned and
    // the left button isn't mentioned.
    const std::string sender = SenderText(rm_page::kSwitchOverDataPoint);
    if (!sender.empty()) return QStr(sender);
    switch (Rm().switchOverSource) {
        case 1:
            return Text(rm_text::kLeftSensorButton);
        case 2:
            return Text(rm_text::kRightSensorButton);
        default:
            return {};
    }
}

QString CPropPageRMBetart::HomeManagerText() const {
    std::string names;
    for (int i = 0; i < static_cast<int>(Rm().rooms.size()); ++i) {
        const CRMRaum* room = RMElement(Rm().rooms, i);
        // The point follows the room's index, not the count of names found, so a gap shifts
        // nothing: with points 90 and 92 in use, rooms 0 and 2 are named.
        if (!room || !InUse(kFirstHomeManagerPoint + i)) continue;
        if (!names.empty()) names += ", ";
        names += room->name;
    }
    return QStr(Format(LoadString(rm_text::kHomeManagerRooms), names));
}

bool CPropPageRMBetart::OnInitDialog() {
    const CRoomManager& rm = Rm();
    const bool switchOver = HasSwitchOver();
    sourceText_ = switchOver ? SourceText() : QString();
    // Filled even if the switch-over is absent and the boxes get hidden, because OnOK stores from
    // them in either case.
    Fill(offMode_, kModes, rm.switchOffMode);
    Fill(offModes_, kHeatingCoolingModes, rm.switchOffModes);
    Fill(onMode_, kModes, rm.switchOnMode);
    Fill(onModes_, kHeatingCoolingModes, rm.switchOnModes);
    homeManagerText_ = HomeManagerText();
    smsControl_ = rm.smsControl;
    const bool homeManager = HomeManagerInUse();
    for (QWidget* control : homeManagerControls_) control->setVisible(homeManager);
    for (QWidget* control : switchOverControls_) control->setVisible(switchOver);
    // The device takes no SMS control from here; its value only travels.
    ShowControl(this, kSmsControl, false);
    UpdateData(false);
    return true;
}

// Makes no difference between shown and hidden controls. It relies on OnInitDialog having selected
// the stored codes, so that boxes the user never saw give back what the device held.
void CPropPageRMBetart::OnOK() {
    CRoomManager& rm = Rm();
    StoreSelection(offMode_, rm.switchOffMode);
    StoreSelection(offModes_, rm.switchOffModes);
    StoreSelection(onMode_, rm.switchOnMode);
    StoreSelection(onModes_, rm.switchOnModes);
    rm.smsControl = smsControl_;
    RequestUndoSnapshot();
    RmPage::OnOK();
}
