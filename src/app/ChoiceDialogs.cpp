/*
 * Builds each small modal window in code, lets the user choose, and leaves the answer in public
 * fields that the caller reads after the window closes. The constructors give every input control
 * a number, and the later steps (OnInitDialog, DoDataExchange, OnOK, OnCommand) find the controls
 * again by that number, so both halves must use the same constants. The sensor channel window
 * fills its list only at opening, from the sensor's type and settings, with texts from
 * SensorChannelCaption. The virtual device window keeps a sample component: each choice in its
 * lists changes the sample first, and the picture is then drawn from it.
 */
#include "app/ChoiceDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/ShellStrings.h"
#include "model/Comp.h"
#include "platform/Format.h"
#include "platform/ProgramServices.h"
#include "platform/Ui.h"
#include "roommanager/RoomManagerObjects.h"
#include "routing/RouteKinds.h"
#include "ui/DeviceIcons.h"

namespace {

// Numbers each button twice: firstId + i finds the single control, and the plain i is its id
// within the group. With firstId 1000 and three texts the controls are 1000, 1001 and 1002 and the
// group ids 0, 1 and 2. The group itself carries firstId, the number that DoDataExchange hands to
// dx.Radio.
QGroupBox* RadioGroupBox(QWidget* owner, const QString& title, int firstId,
                         const std::vector<QString>& texts) {
    auto* box = new QGroupBox(title, owner);
    auto* layout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(owner);
    SetControlId(group, firstId);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        auto* button = Numbered(new QRadioButton(texts[i], box), firstId + static_cast<int>(i));
        layout->addWidget(button);
        // The explicit id matters: without one, QButtonGroup hands out negative ids of its own,
        // and the position of the text would be lost.
        group->addButton(button, static_cast<int>(i));
    }
    return box;
}

QLabel* WrappedText(const QString& text, QWidget* owner) {
    auto* label = new QLabel(text, owner);
    label->setWordWrap(true);
    return label;
}

}  // namespace

// --- CConnectDrawModeDlg ------------------------------------------------------------------------

CConnectDrawModeDlg::CConnectDrawModeDlg(QWidget* parent) : Dialog(kResource, parent) {
    setWindowTitle("Verhalten beim Zeichnen von Verbindungen");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(WrappedText("Sie können das Verhalten beim Zeichnen von Verbindungen auf "
                                  "folgende Einstellungen ändern:",
                                  this));
    // The order of these texts gives mode its values 0..2, so a new text belongs at the end and
    // the others must keep their places.
    layout->addWidget(RadioGroupBox(
        this, QString(), kRadioMode,
        {"Sofort berechnen, Fehlermeldung wenn keine Funkverbindung (wie bisher)",
         "Sofort berechnen, wenn keine Funkverbindung trotzdem zeichnen",
         "Nicht berechnen, sofort zeichnen (unabhängig von Funkverbindung)"}));
    layout->addLayout(MakeOkCancelRow());
}

void CConnectDrawModeDlg::DoDataExchange(DataExchange& dx) {
    dx.Radio(kRadioMode, mode);
}

// --- CTransferDirectionDlg ----------------------------------------------------------------------

CTransferDirectionDlg::CTransferDirectionDlg(const CComp* a, const CComp* b, QWidget* parent)
    : Dialog(kResource, parent), a_(a), b_(b) {
    setWindowTitle("Übertragungsrichtung festlegen");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(WrappedText(
        "Bitte geben Sie an, in welche Richtung die Daten übertragen werden sollen:", this));
    // The first text must stay the A to B one, because direction 0 means that. These neutral texts
    // remain when either component is null.
    layout->addWidget(
        RadioGroupBox(this, QString(), kRadioDirection, {"Gerät A => Gerät B", "Gerät B => Gerät A"}));
    layout->addLayout(MakeOkCancelRow());
}

// Puts the real names on both buttons, but only when both components are given. With the names S1
// and R2, button 1000 reads "S1 => R2" and button 1001 "R2 => S1"; the meaning of direction does
// not change.
bool CTransferDirectionDlg::OnInitDialog() {
    if (a_ && b_) {
        Control<QRadioButton>(kRadioDirection)
            ->setText(QStr(Format("%s => %s", a_->GetName(), b_->GetName())));
        Control<QRadioButton>(kRadioDirection + 1)
            ->setText(QStr(Format("%s => %s", b_->GetName(), a_->GetName())));
    }
    return Dialog::OnInitDialog();
}

void CTransferDirectionDlg::DoDataExchange(DataExchange& dx) {
    dx.Radio(kRadioDirection, direction);
}

// --- CInsertProjectDlg --------------------------------------------------------------------------

CInsertProjectDlg::CInsertProjectDlg(QWidget* parent) : Dialog(kResource, parent) {
    setWindowTitle("VYR-Projekt einfügen");
    auto* options = new QGroupBox("Einfügeoptionen", this);
    auto* optionsLayout = new QVBoxLayout(options);
    // Follows the numbering of RadioGroupBox, but is written out here so that the radio buttons
    // and the two check boxes share one frame.
    auto* group = new QButtonGroup(this);
    SetControlId(group, kRadioKind);
    const QString kinds[] = {"Original Projekt (echte Geräte)",
                             "Konfigurations-Vorlage (virtuelle Geräte)"};
    for (int i = 0; i < 2; ++i) {
        auto* button = Numbered(new QRadioButton(kinds[i], options), kRadioKind + i);
        // The group id is the value of kind: 0 for real devices, 1 for the template.
        group->addButton(button, i);
        optionsLayout->addWidget(button);
    }
    optionsLayout->addWidget(
        Numbered(new QCheckBox("Gruppenrahmen mit einfügen", options), kCheckFrames));
    optionsLayout->addWidget(
        Numbered(new QCheckBox("Projekt-Notizen mit einfügen", options), kCheckNotes));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(options);
    layout->addLayout(MakeOkCancelRow());
}

void CInsertProjectDlg::DoDataExchange(DataExchange& dx) {
    dx.Radio(kRadioKind, kind);
    dx.Check(kCheckFrames, withFrames);
    dx.Check(kCheckNotes, withNotes);
}

// --- sensor channel captions --------------------------------------------------------------------

namespace {

// Channel 0 is A; any other number counts as B, with no range check. LeftOrRight treats its
// channel the same way.
const char* AOrB(int channel) {
    return channel == 0 ? "A" : "B";
}
const char* LeftOrRight(int channel) {
    return channel == 0 ? "linke" : "rechte";
}

std::string BinaryInputCaption(const std::string& name, int mode, int channel) {
    switch (mode) {
        case 0: return Format("%s\n(Taster %s)", name, AOrB(channel));
        case 1: return Format("%s\n(Schalter %s)", name, AOrB(channel));
        // The mixed mode: channel 0 is a push button, the other channel a switch.
        case 2: return Format("%s\n%s", name, channel == 0 ? "Taster A" : "Schalter B");
        // The channel is not named here, so both channels get the same text, and that text is
        // empty when the sensor has no name.
        case 3: return name;
        default: return "???";
    }
}

// Type 68 keeps its operating mode in a structure of its own; the other types that reach this
// function (19, 20 and 29) share binareingang.
int BinaryInputMode(const CComp& sensor) {
    return sensor.type == 68 ? sensor.celvanaSensor.operatingMode
                             : sensor.binareingang.operatingMode;
}

}  // namespace

// Tests for data point devices first, so such a type never reaches the switch. Below that the type
// decides how the zero-based channel is split or worded.
std::string SensorChannelCaption(const CComp& sensor, int channel,
                                 std::span<const std::unique_ptr<CComp>> comps) {
    const std::string name = sensor.GetName();
    if (IsDataPointDevice(sensor.type)) {
        // The data point number is shown as it is, while several types below add 1 for display.
        // The names of the linked devices follow on the same line.
        return Format("%s\n(Datenpunkt %d)", name, channel) + " " +
               sensor.GetLinkedDeviceNamesText(channel, comps);
    }
    switch (sensor.type) {
        case 2:
        case 48: return Format("%s\n(%s Wippe)", name, LeftOrRight(channel));
        case 3: return Format("%s\n(Wippe %d)", name, channel + 1);
        case 19:
        case 20:
        case 29:
        case 68: return BinaryInputCaption(name, BinaryInputMode(sensor), channel);
        case 21:
            // Two channels make one VW, the even one left and the odd one right: channel 5 gives 5
            // / 2 + 1 = 3 and the remainder 1, so "VW=3, rechte Wippe".
            return Format("%s\n(VW=%d, %s Wippe)", name, channel / 2 + 1,
                          channel % 2 == 0 ? "linke" : "rechte");
        case 23:
        case 24: return Format("%s\n(Kanal %s)", name, AOrB(channel));
        case 26:
        case 67:
            return Format("%s\n(%s)", name, RoomManagerPointText(sensor.roomManager, channel));
        // Six channels make one level: channel 8 gives 8 % 6 + 1 = 3 and 8 / 6 + 1 = 2, so
        // "Vorwahl:3, Ebene:2".
        case 49: return Format("%s \n(Vorwahl:%d, Ebene:%d)", name, channel % 6 + 1, channel / 6 + 1);
        case 50: return Format("%s \n(Kanal %d)", name, channel + 1);
        case 51:
            return Format("%s\n(%s)", name,
                          channel == 0 ? " Temperatur, Stellrad" : " Luftfeuchtigkeit");
        case 57:
            return sensor.bosCos.operatingMode == 1
                       ? Format("%s\n(Schalter %s)", name, AOrB(channel))
                       : std::string("???");
        case 62: return Format("%s\n(%s)", name, CMepDevice::GetDatapointName(channel));
        // This placeholder is not empty, so the test at the end of IsConfigurable counts it as a
        // caption.
        default: return "???";
    }
}

// --- CSensorChannelDlg --------------------------------------------------------------------------

CSensorChannelDlg::CSensorChannelDlg(Ui& ui, const CComp& sensor,
                                     std::span<const std::unique_ptr<CComp>> comps,
                                     std::vector<const CComp*> actuators, int mode,
                                     QWidget* parent)
    : Dialog(kResource, parent),
      ui_(ui),
      sensor_(sensor),
      comps_(comps),
      actuators_(std::move(actuators)),
      mode_(mode) {
    // The window keeps references to the sensor and a view of the component list, not copies, so
    // both must outlive it.
    setWindowTitle("Sensorkanal wählen");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Numbered(WrappedText("Bitte wählen Sie den Sensorkanal der "
                                           "Mehrfachschaltung die sie konfigurieren möchten",
                                           this),
                               kExplanation));
    // Stays empty until OnInitDialog, which works out the channels that belong in it.
    auto* combo = Numbered(new QComboBox(this), kComboChannel);
    combo->setMinimumWidth(320);
    layout->addWidget(combo);
    layout->addLayout(MakeOkCancelRow());
}

// Collects the channels on which at least one selected actuator has an entry for this sensor.
// Channels form the outer loop, so the result is ascending whatever the order of the actuators.
std::vector<int> CSensorChannelDlg::ChannelsOfSelectedActuators() const {
    std::vector<int> result;
    for (int channel = 0; channel < sensor_.targetSlots; ++channel) {
        for (const CComp* actuator : actuators_) {
            // Null pointers and components without a sensor table are passed over, so the
            // selection may contain them.
            if (actuator && actuator->HasSensorTable() &&
                actuator->FindSensorEntry(&sensor_, static_cast<std::uint32_t>(channel), 255) >= 0) {
                result.push_back(channel);
                // One match is enough. Without the break, a channel known to two actuators would
                // be listed twice.
                break;
            }
        }
    }
    return result;
}

// Each type first applies its own exclusions, mostly from the sensor's settings; what is left must
// still have a caption. Types without a case are judged by the caption alone.
bool CSensorChannelDlg::IsConfigurable(int channel) const {
    const bool first = channel == 0;
    switch (sensor_.type) {
        case 24:
            if ((first ? sensor_.analogIn.field1 : sensor_.analogIn.field2) == 1) return false;
            break;
        case 23:
            // Each channel has its own send mode, and only the value 0 lets it through. So one of
            // the two can be offered while the other is left out.
            if ((first ? sensor_.tempSensor.sendModeA : sensor_.tempSensor.sendModeB) != 0)
                return false;
            break;
        case 51:
            if ((first ? sensor_.rcFeuchte.sendMode : sensor_.rcFeuchte.humiditySendMode) != 0)
                return false;
            break;
        case 26:
        case 67:
            // The point text needs its own test: SensorChannelCaption puts it in brackets behind
            // the name, so the finished caption is not empty even when the text is.
            if (!IsRoomManagerSendingNumber(channel) ||
                RoomManagerPointText(sensor_.roomManager, channel).empty())
                return false;
            break;
        case 62:
            // Two separate ranges, both ends included: 3 and 35 pass, 4 and 34 do not.
            if (!((channel >= 0 && channel <= 3) || (channel >= 35 && channel <= 44))) return false;
            break;
        case 22:
        case 28:
        case 70:
            // For these types the offered channels begin at 1.
            if (channel == 0) return false;
            break;
        default: break;
    }
    // The other captions contain fixed text, so this turns down just the binary inputs in mode 3
    // whose sensor has no name.
    return !SensorChannelCaption(sensor_, channel, comps_).empty();
}

std::vector<int> CSensorChannelDlg::ConfigurableChannels() const {
    std::vector<int> result;
    for (int channel = 0; channel < sensor_.targetSlots; ++channel) {
        if (IsConfigurable(channel)) result.push_back(channel);
    }
    return result;
}

// Picks the channel source by mode, then fills the list. The explanation is shown only for the
// mode that works on selected actuators.
bool CSensorChannelDlg::OnInitDialog() {
    const bool configurable = mode_ == kConfigurable;
    channels_ = configurable ? ConfigurableChannels() : ChannelsOfSelectedActuators();
    ShowControl(this, kExplanation, !configurable);
    // With nothing to offer, the window reports why and ends as cancelled before the list is
    // touched; channel keeps its -1.
    if (channels_.empty()) {
        ShowMessage(ui_, configurable ? shell_text::kNoAllowedChannel : shell_text::kNoValidActuator,
                    MB_OK | MB_ICONWARNING);
        EndDialog(IDCANCEL);
        return true;
    }
    auto* combo = Control<QComboBox>(kComboChannel);
    for (int channel : channels_) {
        QString caption = QStr(SensorChannelCaption(sensor_, channel, comps_));
        // The captions are made with a line break, but a list entry is a single line.
        caption.replace('\n', ' ');
        // The channel travels as the entry's data because the position differs from it: with
        // channels 1 and 3 offered, position 1 stands for channel 3.
        AddComboItem(combo, caption, channel);
    }
    combo->setCurrentIndex(0);
    return true;
}

void CSensorChannelDlg::OnOK() {
    channel = SelectedComboData(Control<QComboBox>(kComboChannel));
    EndDialog(IDOK);
}

// --- virtual device database --------------------------------------------------------------------

const std::vector<int>& VirtualDeviceTypes() {
    // Built once at the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<int> types = {19, 20, 29, 57, 5,  51, 23, 24, 53, 54,
                                           62, 56, 48, 49, 50, 22, 28, 67, 1,  2,
                                           3,  16, 52, 17, 27, 25, 55, 70, 65};
    return types;
}

// The result has at least one entry for every type, since unknown types get the standard one with
// version 0. All the numbers fit into one byte, so the mask in the dialog leaves them unchanged.
std::vector<VirtualDeviceVariant> VirtualDeviceVariants(int type) {
    const auto versions = [](std::initializer_list<int> numbers) {
        std::vector<VirtualDeviceVariant> result;
        for (int n : numbers) result.push_back({Format("Softwareversion %d", n), n});
        return result;
    };
    switch (type) {
        case 1:
        case 2:
        case 3: return {{"Standard (Softwareversion 4)", 4}, {"Neue Funkgeneration (Softwareversion 137)", 137}};
        case 5: return versions({9, 10, 11});
        case 16: return {{"Standard (Softwareversion 5)", 5}, {"Standard (Softwareversion 6)", 6},
                         {"Neue Funkgeneration (Softwareversion 128)", 128}};
        case 17:
        case 52: return versions({5, 6});
        case 24: return versions({5, 6});
        case 25: return versions({6, 7});
        case 51: return versions({10, 11});
        case 54: return versions({2, 3});
        case 67: return versions({38, 39});
        default: return {{"Standardausführung", 0}};
    }
}

CVirtualDeviceDbDlg::CVirtualDeviceDbDlg(const ProgramServices& services, QWidget* parent)
    : Dialog(kResource, parent), ui_(UiOf(services)), services_(services) {
    setWindowTitle("virtuelle Gerätedatenbank");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(WrappedText(
        "Mit dieser Funktion haben sie die Möglichkeit, beliebige Geräte unterschiedlicher Typen "
        "und Versionen als virtuelle Geräte zu importieren. Drücken sie 'Info' für weitere Hilfe.",
        this));
    auto* form = new QFormLayout;
    auto* types = Numbered(new QComboBox(this), kComboType);
    auto* versions = Numbered(new QComboBox(this), kComboVersion);
    types->setMinimumWidth(240);
    auto* count = Numbered(new QLineEdit(this), kEditCount);
    count->setMaximumWidth(60);
    form->addRow("Gerätetype:", types);
    form->addRow("Version:", versions);
    form->addRow("Anzahl:", count);
    auto* picture = Numbered(new QLabel(this), kPicture);
    picture->setFixedSize(48, 48);
    picture->setAlignment(Qt::AlignCenter);
    picture->setFrameShape(QFrame::StyledPanel);
    auto* top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addWidget(picture, 0, Qt::AlignTop);
    layout->addLayout(top);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CommandButton(new QPushButton("Info", this), kButtonInfo));
    buttons->addStretch(1);
    // Carries IDOK, so importing goes through the IDOK branch of OnCommand, where the input is
    // checked.
    auto* import = CommandButton(new QPushButton("&Importieren", this), IDOK);
    import->setDefault(true);
    buttons->addWidget(import);
    buttons->addWidget(CommandButton(new QPushButton("A&bbrechen", this), IDCANCEL));
    layout->addLayout(buttons);
    // The activated signal comes only from a choice by the user, not from a selection set in code.
    // Code that changes a list must therefore call ChooseType or ChooseVersion itself.
    connect(types, &QComboBox::activated, this, [this] { ChooseType(); });
    connect(versions, &QComboBox::activated, this, [this] { ChooseVersion(); });
}

// Defined here because the header only declares CComp, and unique_ptr needs the complete type to
// delete the sample.
CVirtualDeviceDbDlg::~CVirtualDeviceDbDlg() = default;

bool CVirtualDeviceDbDlg::OnInitDialog() {
    // The sample must exist before ChooseType runs, and Prototype() may be called only once this
    // has happened.
    prototype_ = std::make_unique<CComp>(services_, 16, 0, true, 0);
    auto* types = Control<QComboBox>(kComboType);
    for (int code : VirtualDeviceTypes()) {
        // Type 67 borrows the name of type 26, but the entry still carries 67, so the choice and
        // its version list stay those of 67.
        AddComboItem(types, QStr(CComp::GetTypeNameById(code == 67 ? 26 : code)), code);
    }
    Dialog::OnInitDialog();
    SelectComboByData(types, prototype_->type);
    ChooseType();
    return true;
}

// Takes over the chosen type, rebuilds the version list for it and passes on to ChooseVersion.
// Without a selection the sample keeps its former type.
void CVirtualDeviceDbDlg::ChooseType() {
    const int code = SelectedComboData(Control<QComboBox>(kComboType));
    if (code >= 0) prototype_->type = code;
    auto* versions = Control<QComboBox>(kComboVersion);
    versions->clear();
    for (const auto& variant : VirtualDeviceVariants(prototype_->type)) {
        AddComboItem(versions, QStr(variant.caption), variant.version);
    }
    versions->setCurrentIndex(versions->count() > 0 ? 0 : -1);
    // The new first version was set in code, so the sample's version and the picture are brought
    // up to date by this call.
    ChooseVersion();
}

void CVirtualDeviceDbDlg::ChooseVersion() {
    const int data = SelectedComboData(Control<QComboBox>(kComboVersion));
    // Only the low byte counts: 137 stays 137, while 261 would become 5. No selection gives 0.
    prototype_->swMajor = data < 0 ? 0 : data & 0xFF;
    DrawPicture();
}

void CVirtualDeviceDbDlg::DrawPicture() {
    // Must come before the drawing, as type or version has just changed and DeviceIconIndex reads
    // the sample.
    prototype_->UpdateIconIndex();
    Control<QLabel>(kPicture)->setPixmap(
        DeviceIconPixmap(DeviceIconIndex(*prototype_), kLargeIconSize, true));
}

void CVirtualDeviceDbDlg::DoDataExchange(DataExchange& dx) {
    dx.Text(kEditCount, count);
    // Comes after the text exchange so that the limits 1 to 100 apply to the number just typed.
    dx.MinMax(count, 1, kMaxCount);
}

bool CVirtualDeviceDbDlg::OnCommand(int id) {
    if (id == kButtonInfo) {
        ShowMessage(ui_, shell_text::kVirtualDbInfo, MB_OK | MB_ICONINFORMATION);
        return true;
    }
    if (id == IDOK) {
        // When the exchange fails the command still counts as handled, but the window stays open
        // and type and version are left alone.
        if (!UpdateData(true)) return true;
        type = prototype_->type;
        const int data = SelectedComboData(Control<QComboBox>(kComboVersion));
        // The same reduction as in ChooseVersion, so the returned version is the one the picture
        // was drawn for.
        version = data < 0 ? 0 : data & 0xFF;
        EndDialog(IDOK);
        return true;
    }
    return Dialog::OnCommand(id);
}
