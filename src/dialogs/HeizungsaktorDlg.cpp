/*
 * Two dialogs edit a heating actuator: the main one works on the plain fields of
 * comp->heizungsaktor, the other on its oem fields. Both build their controls in the constructor,
 * load the stored values into members in OnInitDialog, exchange members and controls in
 * DoDataExchange and store the result in WriteBack. Temperatures are encoded words in the model
 * and degrees in the members and fields. Between loading and storing, a check box steers the
 * source radios, so its click handler keeps check, radios and members in step. The main dialog
 * also serves a selection group: one decision over its members sets both what shows and what is
 * copied to them.
 */
#include "dialogs/HeizungsaktorDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

#include "dialogs/ActuatorDialogParts.h"
#include "dialogs/DeviceDialogTexts.h"
#include "model/ChannelPartners.h"
#include "model/Comp.h"
#include "model/EncodedTemperature.h"
#include "model/ZinkoDoc.h"
#include "routing/HeatingLinks.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/TimeScale.h"
#include "ui/TimeSlider.h"
#include "ui/UserTouch.h"

namespace heating {

// Reduces the stored words to flags: a nonzero value counts as assigned, whatever the number. The
// values are matched by position, so their order here must stay that of the struct: room
// controller, room manager, central, actual value.
Assignments Assignments::Of(const CComp& actuator) {
    const CHeizungsaktor& h = actuator.heizungsaktor;
    return {h.assignedRcRcf != 0, h.assignedRm != 0, h.assignedHm != 0, h.actualValuePresent != 0};
}

}  // namespace heating

namespace {

using heating::Assignments;

// The main dialog shows the stored set point's low 16 bits as a signed value; the OEM dialog
// takes the whole word.
double ShownSetPoint(std::int32_t stored) {
    // The mask drops the upper half and the cast gives the rest its sign: a stored 0x0001FFFF
    // becomes 0xFFFF and is decoded as -1. The shown value therefore may not stand for the whole
    // stored word, which is why WriteBack does not re-encode a field the user left alone.
    return DecodeTemperature(static_cast<std::int16_t>(stored & 0xffff));
}

// The device keeps tenths of a degree: a finer set point is refused with the tenths beside it
// rather than cut at OK ("21,57" is not 21,5).
void ExchangeSetPoint(DataExchange& dx, QLineEdit* edit, double& value) {
    // The text has to be exchanged first, so that the range and step checks see the new number.
    // With 10 steps per degree, 21.5 gives 215 and passes, while 21.57 gives 215.7 and is refused.
    constexpr double kTenthsPerDegree = 10.0;
    dx.Text(edit, value);
    dx.MinMaxDouble(value, heating::kMinSetPoint, heating::kMaxSetPoint);
    dx.InSteps(value, kTenthsPerDegree);
}

// Creates the row without a range or value; the slider and its text label go back to the caller
// through the reference parameters. Both dialogs use it and must call SetupComfortSlider once the
// stored minutes are known.
QWidget* BuildComfortRow(QWidget* owner, QSlider*& slider, QLabel*& text) {
    auto* row = new QWidget(owner);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Komfortverlängerung"), row));
    slider = new QSlider(Qt::Horizontal, row);
    slider->setObjectName(QStringLiteral("comfortExtension"));
    slider->setMinimumWidth(160);
    text = new QLabel(row);
    text->setObjectName(QStringLiteral("comfortExtensionText"));
    text->setMinimumWidth(100);
    layout->addWidget(slider, 1);
    layout->addWidget(text);
    return row;
}

// Gives the slider its limits, position and text in one step, the same for both dialogs. The
// setting is read back with TimeSliderValue, not from the slider's raw position, so the two calls
// belong together.
void SetupComfortSlider(QSlider* slider, QLabel* text, int minutes) {
    SetupTimeSlider(slider, text, heating::kMinComfort, heating::kMaxComfort, minutes,
                    TimeScale::Fine, FormatMinutes);
}

// "Sollwert: [value] °C" in one row of the grid.
QLineEdit* AddSetPointRow(QWidget* owner, QGridLayout* grid, int row, const char* name) {
    return AddValueRow(owner, grid, row, "Sollwert:", "°C", name);
}

}  // namespace

// --- main dialog -------------------------------------------------------------------------------

CHeizungsaktorDlg::CHeizungsaktorDlg(QWidget* parent) : DeviceDialog(kResource, {}, parent) {
    // Rows are added from top to bottom, so the order of these calls is the layout of the window.
    // No device value is used here; that begins in OnInitDialog.
    Body()->addWidget(BuildComfortRow(this, comfort_, comfortText_));
    Body()->addWidget(BuildSource());
    modeGroup_ = BuildSetPointGroup("Betriebsart", "Betriebsart umschalten über:", "mode",
                                    modeText_, modeSetPoint_);
    windowGroup_ = BuildSetPointGroup("Fensterkontakt", "Fensterkontakte:", "window", windowText_,
                                      windowSetPoint_);
    Body()->addWidget(modeGroup_);
    Body()->addWidget(windowGroup_);

    auto* rest = new QGridLayout;
    rest->addWidget(new QLabel(QStringLiteral("Netzwiederkehr:"), this), 0, 0);
    powerReturn_ = new QComboBox(this);
    powerReturn_->setObjectName(QStringLiteral("powerReturn"));
    rest->addWidget(powerReturn_, 0, 1);
    powerDownCaption_ = new QLabel(QStringLiteral("PowerDownZeit:"), this);
    // OnInitDialog hides this field and its caption, yet the field stays in the data exchange and
    // carries the stored time through powerDownValue_ to WriteBack.
    powerDown_ = new QLineEdit(this);
    powerDown_->setObjectName(QStringLiteral("powerDownTime"));
    rest->addWidget(powerDownCaption_, 1, 0);
    rest->addWidget(powerDown_, 1, 1);
    // The empty column 2 takes the spare width, which keeps the captions and fields together on
    // the left.
    rest->setColumnStretch(2, 1);
    Body()->addLayout(rest);
    Body()->addWidget(assignments_ = BuildAssignments());
    Body()->addStretch(1);
}

QWidget* CHeizungsaktorDlg::BuildSource() {
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    comfortCaption_ = new QLabel(QStringLiteral("Sollwertvorgabe für Comfortzeit:"), box);
    comfortCaption_->setObjectName(QStringLiteral("comfortSourceCaption"));
    QRadioButton* radiator =
        MakeNamedRadio(box, "Sollwert vom Heizkörper verwenden", "sourceRadiator");
    QRadioButton* assigned =
        MakeNamedRadio(box, "Sollwert von zugewiesenem Gerät verwenden", "sourceAssigned");
    // The order in this list sets the index: 0 is the radiator, 1 the assigned device.
    // setpointSource stores that index and OnActualTemperatureClicked sets 1 directly, so swapping
    // the radios would reverse the meaning of stored settings.
    source_ = MakeRadioGroup(box, {radiator, assigned});
    useActual_ =
        new QCheckBox(QStringLiteral("Isttemperatur vom zugewiesenen Gerät verwenden"), box);
    useActual_->setObjectName(QStringLiteral("useAssignedActualTemp"));
    assignedCaption_ = new QLabel(QStringLiteral("zugewiesenes Gerät:"), box);
    assignedText_ = new QLabel(box);
    assignedText_->setObjectName(QStringLiteral("assignedDevices"));
    assignedText_->setWordWrap(true);
    grid->addWidget(comfortCaption_, 0, 0, 1, 2);
    grid->addWidget(radiator, 1, 0, 1, 2);
    grid->addWidget(assigned, 2, 0, 1, 2);
    grid->addWidget(useActual_, 3, 0, 1, 2);
    grid->addWidget(assignedCaption_, 4, 0);
    grid->addWidget(assignedText_, 4, 1);
    grid->setColumnStretch(1, 1);

    // The handlers are connected while the dialog is being built, but they read comp and
    // assigned_, which hold the device's state only once the dialog is initialised.
    OnUserChange(useActual_, [this] { OnActualTemperatureClicked(); });
    for (QRadioButton* radio : {radiator, assigned}) {
        OnUserChange(radio, [this] { ApplyEnableRules(); });
    }
    return box;
}

// Serves the operating mode and the window contact alike. The name is the prefix of the object
// names: "mode" gives modeGroup, modeDevicesRow, modeDevices and modeSetPoint. Title and caption
// are read as UTF-8 because they may hold umlauts; the name has to stay plain Latin-1.
QGroupBox* CHeizungsaktorDlg::BuildSetPointGroup(const char* title, const char* caption,
                                                 const char* name, QLabel*& text,
                                                 QLineEdit*& setPoint) {
    auto* group = new QGroupBox(QString::fromUtf8(title), this);
    group->setObjectName(QString::fromLatin1(name) + QStringLiteral("Group"));
    auto* grid = new QGridLayout(group);
    // The caption and the text of the assigned devices, which go together.
    auto* devices = new QWidget(group);
    // This widget must remain the direct parent of the text label: ApplyGroupRules hides caption
    // and text together through text->parentWidget(). Were the label placed straight in the group,
    // that call would hide the set point too.
    devices->setObjectName(QString::fromLatin1(name) + QStringLiteral("DevicesRow"));
    auto* row = new QHBoxLayout(devices);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QString::fromUtf8(caption), devices));
    text = new QLabel(devices);
    text->setObjectName(QString::fromLatin1(name) + QStringLiteral("Devices"));
    text->setWordWrap(true);
    row->addWidget(text, 1);
    grid->addWidget(devices, 0, 0, 1, 4);
    setPoint = AddSetPointRow(group, grid, 1, (std::string(name) + "SetPoint").c_str());
    grid->setColumnStretch(3, 1);
    return group;
}

// What the connections recorded; the dialog only shows it.
QWidget* CHeizungsaktorDlg::BuildAssignments() {
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto add = [box, row](const char* caption, const char* name) {
        auto* check = new QCheckBox(QString::fromUtf8(caption), box);
        check->setObjectName(QString::fromLatin1(name));
        // Disabled for good, since the boxes are only filled in OnInitDialog and WriteBack never
        // reads them.
        check->setEnabled(false);
        row->addWidget(check);
        return check;
    };
    assignedRc_ = add("RC/RCF", "assignedRcRcf");
    assignedRm_ = add("RM", "assignedRm");
    assignedHm_ = add("HM", "assignedHm");
    actualPresent_ = add("Istwert vorhanden", "actualValuePresent");
    row->addStretch(1);
    return box;
}

// Loads the members first, then runs the base class's initialisation, and only afterwards sets up
// the slider and applies the visibility and enable rules, which need assigned_ and
// useActualValue_.
bool CHeizungsaktorDlg::OnInitDialog() {
    const CHeizungsaktor& h = comp->heizungsaktor;
    assigned_ = Assignments::Of(*comp);
    sourceIndex_ = h.setpointSource;
    useActualValue_ = h.useAssignedActualTemp;
    modeSetPointValue_ = ShownSetPoint(h.modeSetpoint);
    windowSetPointValue_ = ShownSetPoint(h.windowSetpoint);
    powerDownValue_ = h.powerDownTime;
    // Emptied first, so that initialising again does not list the two entries twice.
    powerReturn_->clear();
    AddComboItem(powerReturn_, QStringLiteral("Backup-Mode"), kBackupMode);
    AddComboItem(powerReturn_, QStringLiteral("alter Wert"), kOldValue);
    SelectComboShowingCode(powerReturn_, h.powerReturn);
    FillAssignedTexts();
    assignedRc_->setChecked(assigned_.roomController);
    assignedRm_->setChecked(assigned_.roomManager);
    assignedHm_->setChecked(assigned_.central);
    actualPresent_->setChecked(assigned_.actualValue);

    DeviceDialog::OnInitDialog();
    SetupComfortSlider(comfort_, comfortText_, h.comfortExtension);
    powerDownCaption_->hide();
    powerDown_->hide();
    if (InSelectionMode()) {
        // ApplyGroupRules ends by calling ApplyEnableRules itself, so the enable rules run on both
        // paths.
        ApplyGroupRules();
    } else {
        ApplyEnableRules();
    }
    return true;
}

// The senders of input 0 (set point), input 1 (lowering) and inputs 2..4 (window contacts).
void CHeizungsaktorDlg::FillAssignedTexts() {
    // The last two arguments are the first input and the number of inputs: 2, 3 below covers
    // inputs 2, 3 and 4.
    assignedText_->setText(QStr(DescribeSendersOfDataPoints(*doc, *comp, 0, 1)));
    modeText_->setText(QStr(DescribeSendersOfDataPoints(*doc, *comp, 1, 1)));
    windowText_->setText(QStr(DescribeSendersOfDataPoints(*doc, *comp, 2, 3)));
}

// Runs at the start and after each click on the check or a radio. With only a room controller
// assigned, the mode group is disabled and the window group stays enabled; a room manager or
// central disables both.
void CHeizungsaktorDlg::ApplyEnableRules() {
    const bool any = assigned_.Any();
    // In selection mode these controls are governed by the whole group's view. Applying the lead's
    // own assignments here would undo what ApplyGroupRules has just shown or hidden.
    if (!InSelectionMode()) {
        useActual_->setEnabled(assigned_.OffersActualTemperature());
        comfortCaption_->setVisible(any);
        modeGroup_->setEnabled(!any);
        windowGroup_->setEnabled(!assigned_.roomManager && !assigned_.central);
    }
    // The radios are free only while the actual temperature is not taken from the assigned device,
    // because that choice fixes the source as well. In selection mode the assignment needs no test
    // here: the radios are visible only if every member has one.
    const bool sourceFree = (any || InSelectionMode()) && useActualValue_ == 0;
    for (QAbstractButton* radio : source_->buttons()) radio->setEnabled(sourceFree);
}

// In selection mode what shows is decided over every member of the group; the texts and the
// assignment boxes of one actuator would mislead.
void CHeizungsaktorDlg::ApplyGroupRules() {
    // Kept in a member because CopyToMember consults the same view at OK, so that a setting hidden
    // from the user is not copied to the group.
    groupView_ = GroupViewOfMembers();
    assignedCaption_->hide();
    assignedText_->hide();
    modeText_->parentWidget()->hide();
    windowText_->parentWidget()->hide();
    assignments_->hide();
    useActual_->setVisible(groupView_.actualTemperature);
    comfortCaption_->setVisible(groupView_.comfortCaption);
    for (QAbstractButton* radio : source_->buttons()) radio->setVisible(groupView_.source);
    modeGroup_->setVisible(groupView_.modeGroup);
    windowGroup_->setVisible(groupView_.windowGroup);
    ApplyEnableRules();
}

// Each flag starts true and is cleared by the first member that breaks it. In a mixed group, say
// two actuators with an assignment and one without, allAssigned and noneAssigned both end false,
// so neither the source radios nor the mode group show.
CHeizungsaktorDlg::GroupView CHeizungsaktorDlg::GroupViewOfMembers() const {
    // The lead is put in front of the other members, so the list is never empty and no flag stays
    // true merely for want of a member to test.
    std::vector<const CComp*> members = {comp};
    for (const CComp* member : GroupMembers()) members.push_back(member);
    bool allOfferActual = true;
    bool allAssigned = true;
    bool noneUsesActual = true;
    bool noneAssigned = true;
    bool noneRmOrHm = true;
    for (const CComp* member : members) {
        const Assignments a = Assignments::Of(*member);
        allOfferActual = allOfferActual && a.OffersActualTemperature();
        allAssigned = allAssigned && a.Any();
        noneUsesActual = noneUsesActual && member->heizungsaktor.useAssignedActualTemp == 0;
        noneAssigned = noneAssigned && !a.Any();
        noneRmOrHm = noneRmOrHm && !a.roomManager && !a.central;
    }
    GroupView view;
    view.actualTemperature = allOfferActual;
    view.source = allAssigned;
    // Beyond an assignment for every member, the caption needs a uniform case: either all offer an
    // actual temperature, or none uses one.
    view.comfortCaption = allAssigned && (allOfferActual || noneUsesActual);
    view.modeGroup = noneAssigned;
    view.windowGroup = noneRmOrHm;
    return view;
}

// Ticking the check takes the set point from the assigned device as well; clicked back to what
// it showed, the check and the source are as stored again.
void CHeizungsaktorDlg::OnActualTemperatureClicked() {
    // Example with check and source both stored as 0: ticking sets both to 1 and locks the radios;
    // unticking restores 0 and 0. If the check was stored as 1, unticking sets it to 0, leaves the
    // source where it is and frees the radios.
    const CHeizungsaktor& h = comp->heizungsaktor;
    useActualValue_ = useActual_->isChecked() ? 1 : 0;
    if (!UserTouched(useActual_)) {
        // Restores the stored word itself rather than the 0 or 1 derived from the box, so a change
        // taken back leaves the model as it was.
        useActualValue_ = h.useAssignedActualTemp;
        sourceIndex_ = h.setpointSource;
        SetRadioIndex(source_, sourceIndex_);
    } else if (useActualValue_ != 0) {
        sourceIndex_ = 1;
        // The radio has to move with sourceIndex_; otherwise the next exchange would read the old
        // button back into the member.
        SetRadioIndex(source_, sourceIndex_);
    }
    ApplyEnableRules();
}

// Pairs each member with its control. The comfort slider and the power return list are missing
// here because WriteBack reads them straight from the controls.
void CHeizungsaktorDlg::DoDataExchange(DataExchange& dx) {
    ExchangeRadio(dx, source_, sourceIndex_);
    dx.Check(useActual_, useActualValue_);
    ExchangeSetPoint(dx, modeSetPoint_, modeSetPointValue_);
    ExchangeSetPoint(dx, windowSetPoint_, windowSetPointValue_);
    dx.Text(powerDown_, powerDownValue_);
}

// The order matters: the lead's settings are stored first, then copied to the group from the lead,
// and the links are renewed last, when all actuators hold their new values.
void CHeizungsaktorDlg::WriteBack() {
    withoutLoad = 1;
    CHeizungsaktor& h = comp->heizungsaktor;
    // A negative index means that no radio is chosen; the stored source then stays.
    if (sourceIndex_ >= 0) h.setpointSource = sourceIndex_;
    // A set point left alone keeps its stored word, also one the field cannot show.
    h.modeSetpoint =
        TouchedValue(modeSetPoint_, h.modeSetpoint, EncodeTemperatureTruncated(modeSetPointValue_));
    h.windowSetpoint = TouchedValue(windowSetPoint_, h.windowSetpoint,
                                    EncodeTemperatureTruncated(windowSetPointValue_));
    h.useAssignedActualTemp = useActualValue_;
    h.comfortExtension = TouchedValue(comfort_, h.comfortExtension, TimeSliderValue(comfort_));
    h.powerDownTime = powerDownValue_;
    // With no entry chosen (the stored value was neither) the behaviour stays as it was.
    const int powerReturn = SelectedComboData(powerReturn_);
    if (powerReturn >= 0) h.powerReturn = powerReturn;
    // Must follow the assignments above, as CopyToMember takes its values from the lead's model,
    // not from the controls.
    ApplyToGroup([this](CComp& member) { CopyToMember(member); });

    // The room links follow the source and the actual-temperature choice, once the user made one.
    if (!GroupTouched(source_) && !UserTouched(useActual_)) return;
    // The lead is updated separately because GroupMembers() is used throughout as the list of the
    // others.
    UpdateHeatingActuatorLinks(*doc, nullptr, 0, comp, 0);
    for (CComp* member : GroupMembers()) UpdateHeatingActuatorLinks(*doc, nullptr, 0, member, 0);
}

// Two conditions decide for each setting: it must be shown for this group, and the user must have
// changed it. If only the comfort extension was moved, a member takes that and keeps its own set
// points, source and power return. The power-down time is not passed on.
void CHeizungsaktorDlg::CopyToMember(CComp& member) const {
    // Of what the window shows, a member takes what the user changed, as the lead stored it.
    const CHeizungsaktor& h = comp->heizungsaktor;
    CHeizungsaktor& other = member.heizungsaktor;
    other.powerReturn = TouchedValue(powerReturn_, other.powerReturn, h.powerReturn);
    other.comfortExtension = TouchedValue(comfort_, other.comfortExtension, h.comfortExtension);
    if (groupView_.actualTemperature) {
        other.useAssignedActualTemp =
            TouchedValue(useActual_, other.useAssignedActualTemp, h.useAssignedActualTemp);
    }
    if (groupView_.source && GroupTouched(source_)) other.setpointSource = h.setpointSource;
    if (groupView_.modeGroup) {
        other.modeSetpoint = TouchedValue(modeSetPoint_, other.modeSetpoint, h.modeSetpoint);
    }
    // One member with a room manager or central is enough to hide the window group, and then no
    // member receives the lead's window set point.
    if (groupView_.windowGroup) {
        other.windowSetpoint =
            TouchedValue(windowSetPoint_, other.windowSetpoint, h.windowSetpoint);
    }
}

// --- OEM dialog --------------------------------------------------------------------------------

CHeizungsaktorOemDlg::CHeizungsaktorOemDlg(QWidget* parent) : DeviceDialog(kResource, {}, parent) {
    Body()->addWidget(BuildComfortRow(this, comfort_, comfortText_));
    auto* grid = new QGridLayout;
    QRadioButton* internal = MakeNamedRadio(this, "Sollwert intern vorgeben", "sourceInternal");
    QRadioButton* external = MakeNamedRadio(this, "Sollwert extern vorgeben", "sourceExternal");
    // Internal is index 0 and external index 1. OnExternalSensorClicked sets 1 directly, so the
    // order must stay.
    source_ = MakeRadioGroup(this, {internal, external});
    grid->addWidget(internal, 0, 0, 1, 3);
    grid->addWidget(external, 1, 0, 1, 3);
    externalSensor_ = AddCheckRow(this, grid, 2, "Isttemperatur vom ext. Sensor", "externalSensor");
    Body()->addLayout(grid);

    auto* setPoints = new QGroupBox(QStringLiteral("Sollwerte"), this);
    auto* points = new QGridLayout(setPoints);
    modeSetPoint_ = AddValueRow(setPoints, points, 0, "Betriebsart:", "°C", "modeSetPoint");
    windowSetPoint_ = AddValueRow(setPoints, points, 1, "Fensterkontakt:", "°C", "windowSetPoint");
    points->setColumnStretch(3, 1);
    Body()->addWidget(setPoints);
    Body()->addWidget(AddNote(this, dlg_text::kKeptAfterReset, "valuesKeptOnReset"));
    Body()->addStretch(1);

    // Only the check box needs a handler, since the radios' enabled state depends on nothing else.
    OnUserChange(externalSensor_, [this] { OnExternalSensorClicked(); });
}

bool CHeizungsaktorOemDlg::OnInitDialog() {
    const CHeizungsaktor& h = comp->heizungsaktor;
    sourceIndex_ = h.oemSetpointSource;
    externalSensorValue_ = h.oemExternalSensor;
    // The whole stored word is decoded here, unlike in the main dialog, which goes through
    // ShownSetPoint.
    modeSetPointValue_ = DecodeTemperature(h.oemModeSetpoint);
    windowSetPointValue_ = DecodeTemperature(h.oemWindowSetpoint);
    DeviceDialog::OnInitDialog();
    setWindowTitle(QStr(comp->GetName()));
    SetupComfortSlider(comfort_, comfortText_, h.oemComfortExtension);
    MarkFilled(comfort_);
    // Comes last because it needs externalSensorValue_, and a stored sensor setting must lock the
    // radios from the start.
    EnableSourceRadios();
    return true;
}

// Ticking the external sensor makes the set point external too; clicked back to what it showed,
// the box and the source are as stored again.
void CHeizungsaktorOemDlg::OnExternalSensorClicked() {
    // Unticking a box that was stored as set only frees the radios; the source stays as it is for
    // the user to choose. Ticking one that was stored as clear moves the source to 1, and taking
    // that back restores both stored words.
    const CHeizungsaktor& h = comp->heizungsaktor;
    externalSensorValue_ = externalSensor_->isChecked() ? 1 : 0;
    if (!UserTouched(externalSensor_)) {
        externalSensorValue_ = h.oemExternalSensor;
        sourceIndex_ = h.oemSetpointSource;
        SetRadioIndex(source_, sourceIndex_);
    } else if (externalSensorValue_ != 0) {
        sourceIndex_ = 1;
        SetRadioIndex(source_, sourceIndex_);
    }
    EnableSourceRadios();
}

// The radios rest while the external sensor is on.
void CHeizungsaktorOemDlg::EnableSourceRadios() {
    // Tests the member, not the box, so callers must update externalSensorValue_ first.
    for (QAbstractButton* radio : source_->buttons()) radio->setEnabled(externalSensorValue_ == 0);
}

void CHeizungsaktorOemDlg::DoDataExchange(DataExchange& dx) {
    ExchangeRadio(dx, source_, sourceIndex_);
    dx.Check(externalSensor_, externalSensorValue_);
    ExchangeSetPoint(dx, modeSetPoint_, modeSetPointValue_);
    ExchangeSetPoint(dx, windowSetPoint_, windowSetPointValue_);
}

// Writes only to the oem fields of comp: no values are passed to a group and no links are renewed.
void CHeizungsaktorOemDlg::WriteBack() {
    withoutLoad = 1;
    CHeizungsaktor& h = comp->heizungsaktor;
    // Without a chosen radio the index is negative and the stored source is kept.
    if (sourceIndex_ >= 0) h.oemSetpointSource = sourceIndex_;
    h.oemModeSetpoint = TouchedValue(modeSetPoint_, h.oemModeSetpoint,
                                     EncodeTemperatureTruncated(modeSetPointValue_));
    h.oemWindowSetpoint = TouchedValue(windowSetPoint_, h.oemWindowSetpoint,
                                       EncodeTemperatureTruncated(windowSetPointValue_));
    h.oemExternalSensor = externalSensorValue_;
    // The slider is not part of DoDataExchange, so its minutes are fetched here, and only a slider
    // the user moved replaces the stored value.
    h.oemComfortExtension =
        TouchedValue(comfort_, h.oemComfortExtension, TimeSliderValue(comfort_));
}
