/*
 * Builds three settings windows in code and carries their values between plain fields and numbered
 * controls. The caller fills a window's public fields, runs it, and reads the same fields back
 * after OK. On opening, OnInitDialog turns the fields into what the controls can show, such as a
 * list position or a ticked box; on saving, DoDataExchange reads the controls and converts back.
 * In between, small update methods keep dependent controls enabled, visible or empty to match the
 * boxes the user ticks. The two port functions translate between a port name and its list entry,
 * and the options window can open the sample-case window on top of itself.
 */
#include "app/OptionsDialogs.h"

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
#include "comm/Gateway.h"
#include "platform/Ui.h"
#include "ui/FieldLetters.h"

// --- port names ---------------------------------------------------------------------------------

int PortItemOf(const std::string& com) {
    // "HID" takes 0, which no COM name can yield, because number 0 is refused below. "COM7" gives
    // 7, and "COM26" gives -1 although it is well formed.
    if (com == "HID") return 0;
    // The length limit leaves one or two digits after "COM", so the sum below cannot overflow and
    // a bare "COM" is refused.
    if (com.size() < 4 || com.size() > 5 || com.compare(0, 3, "COM") != 0) return -1;
    int number = 0;
    for (std::size_t i = 3; i < com.size(); ++i) {
        if (com[i] < '0' || com[i] > '9') return -1;
        number = number * 10 + (com[i] - '0');
    }
    return number >= 1 && number <= COptionsDlg::kPortCount ? number : -1;
}

// The reverse of PortItemOf for items 0 to 25. The range is not checked here: kPathItem would
// become "COM1000", so the caller has to sort that entry out first.
std::string PortTextOf(int item) {
    return item == 0 ? "HID" : "COM" + std::to_string(item);
}

// --- COptionsDlg --------------------------------------------------------------------------------

namespace {

// Gives the buttons two sets of numbers: control numbers counting up from firstId, and positions
// from 0 inside the group. With firstId 1001 and three texts the controls are 1001 to 1003 and the
// positions 0 to 2, so the order of the texts fixes the meaning of the stored setting.
QGroupBox* RadioBox(QWidget* owner, const QString& title, int firstId,
                    std::initializer_list<const char*> texts) {
    auto* box = new QGroupBox(title, owner);
    auto* layout = new QVBoxLayout(box);
    std::vector<QRadioButton*> buttons;
    int id = firstId;
    for (const char* text : texts) {
        buttons.push_back(Numbered(new QRadioButton(QString::fromUtf8(text), box), id++));
        layout->addWidget(buttons.back());
    }
    auto* group = new QButtonGroup(owner);
    // The positions are passed explicitly because QButtonGroup would otherwise hand out negative
    // ids of its own.
    for (std::size_t i = 0; i < buttons.size(); ++i) group->addButton(buttons[i], static_cast<int>(i));
    SetControlId(group, firstId);
    return box;
}

}  // namespace

// Creates and arranges the controls without values; those arrive in OnInitDialog, when the caller
// has filled the public fields.
COptionsDlg::COptionsDlg(QWidget* parent) : Dialog(kResource, parent) {
    setWindowTitle("Optionen");
    // Settings keep what is typed (a device path of any letters); no file holds them.
    KeepFieldsUnencoded(this);
    auto* port = Numbered(new QComboBox(this), kComboPort);
    auto* portRow = new QFormLayout;
    portRow->addRow("Gateway angeschlossen an:", port);

    auto* drawing = RadioBox(
        this, "Verhalten beim Zeichnen von Verbindungen", kRadioConMode,
        {"Sofort berechnen, Fehlermeldung wenn keine Funkverbindung (wie bisher)",
         "Sofort berechnen, wenn keine Funkverbindung trotzdem zeichnen",
         "Nicht berechnen, sofort zeichnen (unabhängig von Funkverbindung)"});
    auto* lan = RadioBox(this, "Ethernet-Routing", kRadioLan,
                         {"IPv4-Adressen verwenden", "IPv6-Adressen verwenden"});

    auto* routing = new QGroupBox("Wegsuche", this);
    auto* routingLayout = new QVBoxLayout(routing);
    routingLayout->addWidget(
        Numbered(new QCheckBox("Automatische Wegsuche im Fehlerfall", routing), kCheckAutoPath));
    routingLayout->addWidget(Numbered(
        new QCheckBox("Automatische Wegsuche auch bei Fernbedienung", routing), kCheckRemotePath));
    routingLayout->addWidget(Numbered(
        new QCheckBox("Verbindungen nur bei 'guter' Empfangsqualität zulassen (empfohlen)", routing),
        kCheckGoodOnly));
    routingLayout->addWidget(Numbered(
        new QCheckBox("Erstellen von manuellem Routing zulassen", routing), kCheckManualRouting));

    auto* sampleRow = new QHBoxLayout;
    sampleRow->addWidget(Numbered(new QCheckBox("Musterkoffer ", this), kCheckSampleCase));
    sampleRow->addWidget(new QLabel("Nummer:", this));
    auto* number = Numbered(new QLineEdit(this), kEditSampleCase);
    number->setMaximumWidth(60);
    sampleRow->addWidget(number);
    sampleRow->addStretch(1);
    sampleRow->addWidget(CommandButton(new QPushButton("Erstellen...", this), kButtonCreate));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(portRow);
    layout->addWidget(drawing);
    layout->addWidget(Numbered(
        new QCheckBox("Empfangsqualität immer gleich mit einlesen", this), kCheckRssi));
    layout->addWidget(Numbered(
        new QCheckBox("Eine Sicherheitskopie mit Datums- und Zeitinformation erstellen", this),
        kCheckBackup));
    layout->addWidget(lan);
    layout->addWidget(routing);
    layout->addLayout(sampleRow);
    layout->addStretch(1);
    layout->addLayout(MakeOkCancelRow());

    // These are the two boxes UpdateControlStates reads, so a change of either one has to run it
    // again.
    for (int id : {kCheckSampleCase, kCheckAutoPath}) {
        OnUserChange(Control(id), [this] { UpdateControlStates(); });
    }
}

// Needs the final settings.com, since that decides whether the extra path entry is added. The item
// data equals the PortItemOf result for HID and COM 1 to 25. Clearing first keeps a second call
// from doubling the entries.
void COptionsDlg::FillPortList() {
    auto* port = Control<QComboBox>(kComboPort);
    port->clear();
    AddComboItem(port, "HID", 0);
    for (int n = 1; n <= kPortCount; ++n) AddComboItem(port, QString("COM %1").arg(n), n);
    // A port given as a device path stays choosable as it is.
    if (PortItemOf(settings.com) < 0 && !settings.com.empty()) {
        // A name such as "COM30" lands here too, as PortItemOf refuses it; it is listed under its
        // own text with the item data kPathItem.
        AddComboItem(port, QStr(settings.com), kPathItem);
    }
}

// The order matters: the port name is settled before the list is filled from it, the private
// fields are set before the base class takes over, and UpdateControlStates comes last because it
// reads the check boxes.
bool COptionsDlg::OnInitDialog() {
    // The interface shown is the one the gateway commands use.
    settings.com = PortNameOfSetting(settings.com);
    FillPortList();
    const int item = PortItemOf(settings.com);
    portItem_ = item >= 0 ? item : kPathItem;
    conMode_ = settings.conmode;
    // A value other than 1 is shown as the first choice, IPv4.
    lanRouting_ = settings.lanRouting == 1 ? 1 : 0;
    // A stored 0 means no sample case, so the box opens unticked with an empty field, while 12
    // opens ticked with "12".
    sampleCaseOn_ = settings.sampleCase != 0;
    sampleCaseText_ = sampleCaseOn_ ? QString::number(settings.sampleCase) : QString();
    Dialog::OnInitDialog();
    UpdateControlStates();
    return true;
}

// Runs in both directions. Values that match their control are bound directly; the port, the two
// radio groups and the sample case go through private fields and reach settings at the end, once
// the exchange has succeeded.
void COptionsDlg::DoDataExchange(DataExchange& dx) {
    dx.ComboData(kComboPort, portItem_);
    dx.Radio(kRadioConMode, conMode_);
    dx.Check(kCheckRssi, settings.rssi);
    dx.Check(kCheckBackup, settings.backup);
    dx.Radio(kRadioLan, lanRouting_);
    dx.Check(kCheckManualRouting, settings.manualRouting);
    // Has to come before ExchangeSampleCase, which decides by sampleCaseOn_ how to read the number
    // field.
    dx.Check(kCheckSampleCase, sampleCaseOn_);
    ExchangeSampleCase(dx);
    dx.Check(kCheckAutoPath, autoPathSearch);
    dx.Check(kCheckRemotePath, remotePathSearch);
    dx.Check(kCheckGoodOnly, goodConnectionsOnly);
    if (!dx.Saving() || dx.Failed()) return;
    // With kPathItem selected the condition fails and settings.com keeps the device path it
    // already holds.
    if (portItem_ >= 0 && portItem_ <= kPortCount) settings.com = PortTextOf(portItem_);
    // A negative position would not be a valid setting, so it is stored as the first choice.
    settings.conmode = conMode_ < 0 ? 0 : conMode_;
    settings.lanRouting = lanRouting_ < 0 ? 0 : lanRouting_;
    // sampleCaseNumber_ is read from the field only while the box is ticked; otherwise it may be
    // stale, so 0 is stored instead.
    settings.sampleCase = sampleCaseOn_ ? sampleCaseNumber_ : 0;
}

// While "Musterkoffer " is ticked its number must be one of the sample-case numbers; anything
// else is refused rather than read as 0, which would turn the sample case off. So is a typed 0:
// it means no sample case, and the box would open unticked and empty.
void COptionsDlg::ExchangeSampleCase(DataExchange& dx) {
    // Exchanging the field as text lets it be empty: when loading without a sample case, and when
    // saving with the box unticked.
    if (!dx.Saving() || !sampleCaseOn_) {
        dx.Text(kEditSampleCase, sampleCaseText_);
        return;
    }
    dx.Text(kEditSampleCase, sampleCaseNumber_);
    // The lower limit is 1 here, whereas the window for creating a sample case accepts 0.
    dx.MinMax(sampleCaseNumber_, 1, CSampleCaseDlg::kMaxNumber);
}

// The number field and the create button exclude each other: ticking the sample case enables the
// field and disables the button. Unticking also empties the field, so ticking the box again starts
// without the old number.
void COptionsDlg::UpdateControlStates() {
    const bool sampleCase = Control<QCheckBox>(kCheckSampleCase)->isChecked();
    EnableControl(this, kEditSampleCase, sampleCase);
    EnableControl(this, kButtonCreate, !sampleCase);
    if (!sampleCase) Control<QLineEdit>(kEditSampleCase)->clear();
    auto* autoPath = Control<QCheckBox>(kCheckAutoPath);
    auto* remotePath = Control<QCheckBox>(kCheckRemotePath);
    const bool autoOn = autoPath->isChecked();
    // The box is hidden while it is off, also right after opening, so automatic path search can be
    // switched off here but not on.
    autoPath->setVisible(autoOn);
    remotePath->setVisible(autoOn);
    remotePath->setEnabled(autoOn);
    // Remote path search depends on the automatic one. Unticking it as well as hiding it keeps a
    // hidden tick from being saved.
    if (!autoOn) remotePath->setChecked(false);
}

bool COptionsDlg::OnCommand(int id) {
    if (id == kButtonCreate) {
        CSampleCaseDlg create(this);
        if (create.DoModal() == IDOK) {
            // The number is stored before OnOK, so it is in place when this window closes along
            // with the inner one. Since 0 is a valid choice, the caller must compare with -1 to
            // see whether the window was used.
            sampleCaseCreate = create.number;
            OnOK();
        }
        return true;
    }
    return Dialog::OnCommand(id);
}

// --- CSampleCaseDlg -----------------------------------------------------------------------------

CSampleCaseDlg::CSampleCaseDlg(QWidget* parent) : Dialog(kResource, parent) {
    setWindowTitle("Musterkoffer erstellen");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Alle Geräte bekommen nun eine neue Seriennummer.", this));
    auto* form = new QFormLayout;
    auto* edit = Numbered(new QLineEdit(this), kEditNumber);
    edit->setMaximumWidth(80);
    form->addRow("Musterkoffer-Nummer:", edit);
    layout->addLayout(form);
    layout->addWidget(
        new QLabel("Mit  0  werden die Geräte wieder zu 'normalen' Geräten.", this));
    layout->addLayout(MakeOkCancelRow());
}

void CSampleCaseDlg::DoDataExchange(DataExchange& dx) {
    dx.Text(kEditNumber, number);
    // 0 is allowed because it turns the devices back into normal ones; the highest number is 199.
    dx.MinMax(number, 0, kMaxNumber);
}

// --- CProjectSettingsDlg ------------------------------------------------------------------------

CProjectSettingsDlg::CProjectSettingsDlg(Ui& ui, QWidget* parent)
    : Dialog(kResource, parent), ui_(ui) {
    // All controls are created whatever the caller wants to show; ApplyVisibility hides the
    // unwanted ones later, since the show fields are set after construction.
    setWindowTitle("Projekteinstellungen");
    auto* info = Numbered(new QLabel(this), kInfoText);
    info->setWordWrap(true);
    auto* passwordEdit = Numbered(new QLineEdit(this), kEditPassword);
    passwordEdit->setEchoMode(QLineEdit::Password);
    auto* passwordRow = new QHBoxLayout;
    passwordRow->addWidget(passwordEdit, 1);
    passwordRow->addWidget(CommandButton(new QPushButton("vergessen....", this), kButtonForgotten));

    auto* group = Numbered(new QGroupBox("Einlesen", this), kGroupReadIn);
    auto* groupLayout = new QVBoxLayout(group);
    auto* kind = Numbered(new QComboBox(group), kComboReadIn);
    // The positions carry meaning: 0 to 2 are the values of readInPhase, and 3 stands for
    // receptionKind 3. OnInitDialog and TakeReadInSettings both rely on this order.
    kind->addItems({"Automatik ", "Netzversorgte Geräte", "Batterieversorgte Geräte",
                    "Nur Empfangsqualität abfragen"});
    groupLayout->addWidget(kind);
    groupLayout->addWidget(Numbered(
        new QCheckBox("Empfangsqualität gleich beim Einlesen abfragen", group), kCheckQualityNow));
    groupLayout->addWidget(Numbered(
        new QCheckBox("Empfangsqualität zusätzlich auch zyklisch abfragen", group),
        kCheckQualityCyclic));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(info);
    layout->addLayout(passwordRow);
    layout->addWidget(Numbered(
        new QCheckBox("Als neues Passwort für alle Geräte verwenden", this), kCheckNewPassword));
    layout->addWidget(Numbered(
        new QCheckBox("Nur Geräte mit passendem Passwort einlesen", this), kCheckOnlyMatching));
    layout->addWidget(Numbered(
        new QCheckBox("Geräte ohne Passwort auch einlesen", this), kCheckAlsoWithout));
    layout->addWidget(
        Numbered(new QLabel("Geräte ohne Passwort werden eingelesen", this), kTextAlsoWithout));
    layout->addWidget(group);
    layout->addWidget(Numbered(
        new QCheckBox("Während dem Einlesen keine Applikationsdaten laden", this), kCheckNoAppData));
    layout->addWidget(Numbered(
        new QCheckBox("Batterieversorgte Geräte zuerst einlesen", this), kCheckBatteryFirst));
    layout->addWidget(Numbered(
        new QCheckBox("Geräte nach dem Einlesen sofort umbenennen", this), kCheckRename));
    layout->addStretch(1);
    layout->addLayout(MakeOkCancelRow());

    // UpdatePasswordControls depends on this box and on whether a password is typed, so both
    // controls trigger it.
    OnUserChange(Control(kCheckOnlyMatching), [this] { UpdatePasswordControls(); });
    OnUserChange(passwordEdit, [this] { UpdatePasswordControls(); });
}

bool CProjectSettingsDlg::OnInitDialog() {
    if (okIsReadIn) Control<QPushButton>(IDOK)->setText("Einlesen");
    Control<QLabel>(kInfoText)->setText(QStr(infoText));
    auto* kind = Control<QComboBox>(kComboReadIn);
    // Reception kind 3 takes precedence over the phase. Otherwise the phase is forced into the
    // list's range, so 7 would show entry 2.
    kind->setCurrentIndex(receptionKind == 3 ? 3 : std::clamp(readInPhase, 0, 2));
    // Kind 0 ticks both quality boxes, kind 1 just this one, kind 2 neither.
    Control<QCheckBox>(kCheckQualityNow)->setChecked(receptionKind != 2);
    Control<QCheckBox>(kCheckQualityCyclic)->setChecked(receptionKind == 0);
    Dialog::OnInitDialog();
    ApplyVisibility();
    UpdatePasswordControls();
    return true;
}

void CProjectSettingsDlg::ApplyVisibility() {
    ShowControl(this, kCheckNewPassword, showNewPasswordBox);
    ShowControl(this, kButtonForgotten, showForgotten);
    ShowControl(this, kGroupReadIn, showReadInGroup);
    ShowControl(this, kCheckNoAppData, showNoAppData);
    ShowControl(this, kCheckBatteryFirst, showBatteryFirst);
    ShowControl(this, kInfoText, showInfoAndPassword);
    // The password field serves two layouts: beneath the info text, or next to the choice to read
    // matching devices.
    ShowControl(this, kEditPassword, showInfoAndPassword || passwordSelective);
    ShowControl(this, kCheckOnlyMatching, passwordSelective);
    ShowControl(this, kCheckRename, showRenameAfter);
    adjustSize();
}

void CProjectSettingsDlg::UpdatePasswordControls() {
    const bool matching = Control<QCheckBox>(kCheckOnlyMatching)->isChecked();
    // When reading is selective or the battery box is offered, the password can be typed only
    // after the matching box is ticked.
    EnableControl(this, kEditPassword, (!passwordSelective && !showBatteryFirst) || matching);
    const bool selectiveMatching = passwordSelective && matching;
    const bool entered = !Control<QLineEdit>(kEditPassword)->text().isEmpty();
    // The check box and the label take turns: with a password typed the user may choose, with an
    // empty field the label states that devices without one are read.
    ShowControl(this, kCheckAlsoWithout, selectiveMatching && entered);
    ShowControl(this, kTextAlsoWithout, selectiveMatching && !entered);
}

void CProjectSettingsDlg::DoDataExchange(DataExchange& dx) {
    dx.Text(kEditPassword, password);
    dx.MaxChars(password, kMaxPasswordChars);
    dx.Check(kCheckNewPassword, useAsNewPassword);
    dx.Check(kCheckOnlyMatching, onlyMatching);
    dx.Check(kCheckAlsoWithout, alsoWithoutPassword);
    dx.Check(kCheckRename, renameAfterReadIn);
    dx.Check(kCheckNoAppData, noApplicationData);
    dx.Check(kCheckBatteryFirst, batteryFirst_);
    if (dx.Saving() && !dx.Failed()) TakeReadInSettings();
}

// Reverses OnInitDialog. Entry 1 with the first quality box ticked and the cyclic one not gives
// phase 1 and kind 1. It also runs while the group is hidden; phases 0 to 2 with kinds 0 to 2 then
// come back unchanged.
void CProjectSettingsDlg::TakeReadInSettings() {
    const int item = Control<QComboBox>(kComboReadIn)->currentIndex();
    if (item == 3) {
        readInPhase = 0;
        receptionKind = 3;
    } else {
        // A combo box without a selection reports -1, which counts as automatic.
        readInPhase = std::max(item, 0);
        const bool now = Control<QCheckBox>(kCheckQualityNow)->isChecked();
        const bool cyclic = Control<QCheckBox>(kCheckQualityCyclic)->isChecked();
        // Without the query at read-in, the cyclic box has no effect.
        receptionKind = !now ? 2 : (cyclic ? 0 : 1);
    }
    // Comes last so that the battery box overrides the phase from the list.
    if (batteryFirst_) readInPhase = 2;
}

bool CProjectSettingsDlg::OnCommand(int id) {
    if (id == kButtonForgotten) {
        if (ShowMessage(ui_, shell_text::kPasswordForgotten, MB_YESNO | MB_ICONQUESTION) == IDYES) {
            passwordForgotten = true;
            // The result is not looked at: the window closes with IDOK in either case, and
            // passwordForgotten tells the caller that this was not an ordinary OK.
            UpdateData(true);
            EndDialog(IDOK);
        }
        return true;
    }
    return Dialog::OnCommand(id);
}
