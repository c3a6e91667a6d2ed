/*
 * Edits a radiator thermostat in two windows, one for its settings and one for raw device values.
 * The settings window loads members in OnInitDialog, checks typed values in DoDataExchange, and in
 * WriteBack stores the opened thermostat before passing touched values on to the group. Its
 * sliders bypass the exchange and count only when moved, which keeps stored values that match no
 * position. The week programme is edited on a copy that reaches the model on OK. The second window
 * is driven by one table of fields, whose index links control, value and model member.
 */
#include "dialogs/HeizkoerperthermostatDlg.h"

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "dialogs/DialogParts.h"
#include "dialogs/TemperatureFields.h"
#include "dialogs/ThermostatCelvanaTexts.h"
#include "dialogs/WeekProgramDlg.h"
#include "images/HeldRanges.h"
#include "model/ChannelPartners.h"
#include "model/Comp.h"
#include "model/DeviceTypes.h"
#include "model/ZinkoDoc.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/TimeScale.h"
#include "ui/TimeSlider.h"
#include "ui/UserTouch.h"

namespace {

constexpr int kLastSendStep = 9;

// Degree ranges of the temperature fields.
constexpr double kOffsetLimit = 10.0;
constexpr double kMaxFrostProtection = 25.0;
constexpr double kMinSetpoint = -50.0;
constexpr double kMaxSetpoint = 150.0;
constexpr int kMaxHeatingPause = 60;
constexpr int kMaxHrvFlags = 255;
constexpr int kMaxTimeBeforeAck = 100;
// Display-only values outside these show 0.
constexpr int kMaxMotorInit = 2;
constexpr int kUserWatchOffsetLimit = 10;

// The device the thermostat works with: the sender of its first sensor-table entry on data
// point 0, when that sender is in the project.
const CComp* AssignedDevice(const CComp& thermostat, const CZinkoDoc& doc, std::uint32_t& channel) {
    // An address of 0 means there is no entry. Null is therefore returned in two cases, no entry
    // or a sender the project does not know, and ShowAssignment treats both as unassigned.
    // `channel` matters only when a device is returned.
    const std::uint32_t address = thermostat.FindSensorOfDataPoint(0, 0, channel);
    return address != 0 ? doc.FindCompById(address) : nullptr;
}

QLineEdit* Edit(int id, QWidget* parent) {
    auto* edit = Numbered(new QLineEdit(parent), id);
    edit->setMaximumWidth(70);
    return edit;
}

// A temperature in degrees, stored in tenths: what is typed finer is refused with the tenths
// beside it, not rounded at OK. The window's range is cut to what the member's bytes in the
// device keep (the set points' words are unsigned), so a refusal names what the device takes.
void ExchangeTemperature(DataExchange& dx, int id, double& value, std::int32_t CHeizVentil::*member,
                         double minimum, double maximum) {
    constexpr double kTenthsPerDegree = 10.0;
    const memberrows::HeldRange held = ThermostatHeld(member);
    dx.Text(id, value);
    // On each side the narrower bound wins: a requested minimum of -50 degrees against a held
    // minimum of 0 tenths gives 0 degrees.
    dx.MinMaxDouble(value, std::max(minimum, static_cast<double>(held.minimum) / kTenthsPerDegree),
                    std::min(maximum, static_cast<double>(held.maximum) / kTenthsPerDegree));
    // 21.5 is exactly 215 tenths and passes; 21.55 lies between 215 and 216 and is refused.
    dx.InSteps(value, kTenthsPerDegree);
}

void SetEnabled(std::initializer_list<QWidget*> widgets, bool enable) {
    for (QWidget* w : widgets) w->setEnabled(enable);
}

}  // namespace

// --- settings ----------------------------------------------------------------------------------

CHeizkoerperthermostatDlg::CHeizkoerperthermostatDlg(QWidget* parent)
    : DeviceDialog(kResource, {}, parent), programme_(6, 0, 22, 0) {
    Body()->addWidget(BuildAssignment());
    Body()->addLayout(BuildMeasuring());
    Body()->addWidget(BuildAutonomous());
    Body()->addLayout(BuildDeviceValues());
    Body()->addStretch(1);
}

QWidget* CHeizkoerperthermostatDlg::BuildAssignment() {
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(Numbered(Caption(thermo_text::kAssignedDevice, box), kAssignedCaption), 0, 0);
    auto* assigned = Numbered(new QLabel(box), kAssignedText);
    assigned->setMinimumWidth(220);
    grid->addWidget(assigned, 0, 1);
    grid->addWidget(Numbered(new QCheckBox(QStr(LoadString(thermo_text::kSendOwnTemperature)), box),
                             kSendOwnTemperature),
                    1, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    return box;
}

QGridLayout* CHeizkoerperthermostatDlg::BuildMeasuring() {
    auto* grid = new QGridLayout;
    int row = 0;

    auto* step = Numbered(new QSlider(Qt::Horizontal, this), kSendStep);
    step->setRange(0, kLastSendStep);
    step->setPageStep(1);
    step->setTickPosition(QSlider::TicksBelow);
    grid->addWidget(Caption(thermo_text::kMostAccurate, this), row, 0);
    grid->addWidget(step, row, 1, 1, 2);
    grid->addWidget(Caption(thermo_text::kLongestBatteryLife, this), row++, 3);

    grid->addWidget(Caption(thermo_text::kCycleTime, this), row, 0);
    grid->addWidget(Numbered(new QSlider(Qt::Horizontal, this), kCycleTime), row, 1, 1, 2);
    auto* cycleText = Numbered(new QLabel(this), kCycleTimeText);
    cycleText->setMinimumWidth(110);
    grid->addWidget(cycleText, row++, 3);

    // The int{...} gives both pairs the same type, which the braced list needs.
    for (auto [caption, id] : {std::pair{thermo_text::kOffset, int{kOffset}},
                               std::pair{thermo_text::kFrostProtection, int{kFrostProtection}}}) {
        grid->addWidget(Caption(caption, this), row, 0);
        grid->addWidget(Edit(id, this), row, 1);
        grid->addWidget(Caption(thermo_text::kDegrees, this), row++, 2);
    }
    auto* leadOnly = Numbered(new QLabel(this), kFrostLeadOnly);
    leadOnly->setWordWrap(true);
    // Stays hidden until ShowAssignment fills and shows it for a selection of thermostats.
    leadOnly->hide();
    grid->addWidget(leadOnly, row++, 0, 1, 4);

    auto* windowOpen =
        Numbered(new QCheckBox(QStr(LoadString(thermo_text::kWindowOpen)), this), kWindowOpen);
    auto* level = Numbered(new QSlider(Qt::Horizontal, this), kWindowLevel);
    // There is no position for "off": level 0 is expressed by the unchecked box, and the slider
    // covers the levels from 1 on.
    level->setRange(1, kLastWindowLevel);
    level->setPageStep(1);
    level->setTickPosition(QSlider::TicksBelow);
    auto* levelText = Numbered(new QLabel(this), kWindowText);
    levelText->setWordWrap(true);
    levelText->setMinimumWidth(160);
    grid->addWidget(windowOpen, row, 0);
    grid->addWidget(level, row, 1, 1, 2);
    grid->addWidget(levelText, row++, 3);
    grid->addWidget(Numbered(Caption(thermo_text::kHeatingPause, this), kHeatingPauseCaption), row,
                    0);
    grid->addWidget(Edit(kHeatingPause, this), row, 1);
    grid->addWidget(Numbered(Caption(thermo_text::kMinutesShort, this), kHeatingPauseUnit), row, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);

    OnUserChange(windowOpen, [this] { ApplyWindowOpenRules(); });
    // The signal comes before the slider's value has followed, so the text is taken from
    // sliderPosition(), which is already the new one. A setValue from code does not raise it, so
    // OnInitDialog sets the text itself.
    connect(level, &QSlider::actionTriggered, this, [this, level, levelText] {
        levelText->setText(QStr(CHeizVentil::GetWindowOpenText(level->sliderPosition())));
    });
    return grid;
}

// Everything the thermostat uses only while it runs on its own, without an assigned device.
QGroupBox* CHeizkoerperthermostatDlg::BuildAutonomous() {
    // One parent for these controls lets ShowAssignment disable them with a single call.
    auto* group = Numbered(new QGroupBox(this), kAutonomousGroup);
    auto* grid = new QGridLayout(group);
    int row = 0;
    // Both helpers advance the shared row, so the order of the calls below is the order on screen.
    auto heading = [&](int text) { grid->addWidget(Caption(text, group), row++, 0, 1, 3); };
    auto setpoint = [&](int text, int id) {
        grid->addWidget(Caption(text, group), row, 0);
        grid->addWidget(Edit(id, group), row, 1);
        grid->addWidget(Caption(thermo_text::kDegrees, group), row++, 2);
    };
    heading(thermo_text::kAutomatic);
    setpoint(thermo_text::kDaySetpoint, kDaySetpoint);
    setpoint(thermo_text::kNightSetpoint, kNightSetpoint);
    heading(thermo_text::kManual);
    setpoint(thermo_text::kManualSetpoint, kManualSetpoint);
    auto* programme = CommandButton(
        new QPushButton(QStr(LoadString(thermo_text::kWeekProgramme)), group), kWeekProgramme);
    // Push buttons in a dialog are auto-default, so without this the Enter key could open the
    // programme instead of confirming the window.
    programme->setAutoDefault(false);
    grid->addWidget(programme, row++, 0);
    grid->addWidget(Numbered(new QCheckBox(QStr(LoadString(thermo_text::kDaylightSaving)), group),
                             kDaylightSaving),
                    row++, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    return group;
}

// Values of the device for the service: the factory's labels.
QGridLayout* CHeizkoerperthermostatDlg::BuildDeviceValues() {
    auto* grid = new QGridLayout;
    const std::pair<const char*, int> fields[] = {
        {"HRV_Flags:", kHrvFlags},
        {"TimeBeforeAck:", kTimeBeforeAck},
        {"MotorInitOK:", kMotorInit},
        {"User WatchOffset:", kUserWatchOffset},
    };
    for (int i = 0; i < 4; ++i) {
        // Two fields share a line, each with its label to the left: i = 3 lands in row 1, with the
        // label in column 2 and the field in column 3.
        grid->addWidget(new QLabel(QString::fromUtf8(fields[i].first), this), i / 2, 2 * (i % 2));
        grid->addWidget(Edit(fields[i].second, this), i / 2, 2 * (i % 2) + 1);
    }
    // These two are for display: their values are exchanged, but WriteBack does not store them.
    Control(kMotorInit)->setEnabled(false);
    Control(kUserWatchOffset)->setEnabled(false);
    return grid;
}

bool CHeizkoerperthermostatDlg::OnInitDialog() {
    const CHeizVentil& v = comp->heizVentil;
    sendOwn_ = v.sendOwnTemperature;
    // The model holds tenths of a degree and the fields show degrees. StoredTenths makes the way
    // back in WriteBack.
    offset_ = ShownTenths(v.temperatureOffset);
    frost_ = ShownTenths(v.frostProtectionTemp);
    day_ = ShownTenths(v.daySetpoint);
    night_ = ShownTenths(v.nightSetpoint);
    manual_ = ShownTenths(v.manualSetpoint);
    daylight_ = v.autoDaylightSaving;
    // A stored 7 would be shown as 0. The substitute stays in the window, because this value is
    // not written back.
    motorInit_ = v.field22 >= 0 && v.field22 <= kMaxMotorInit ? v.field22 : 0;
    hrvFlags_ = v.hrvFlags;
    // This value lives in the component itself and not in heizVentil, so WriteBack and
    // CopyToMember treat it separately.
    timeBeforeAck_ = comp->aux24;
    heatingPause_ = v.heatingPause;
    userWatchOffset_ =
        v.field40 >= -kUserWatchOffsetLimit && v.field40 <= kUserWatchOffsetLimit ? v.field40 : 0;
    // One level feeds two controls: 0 clears the box, and any other value checks it and positions
    // the slider.
    const int level = v.GetWindowOpenSensitivity();
    windowOpen_ = level != 0 ? 1 : 0;
    // EditProgramme changes this copy, so cancelling the window drops the edits.
    programme_.CopyFrom(v.timeProgramme);
    DeviceDialog::OnInitDialog();

    ShowAssignment();
    // The step is looked up on a copy: the model keeps its own until OK.
    CHeizVentil steps;
    steps.CopyFrom(v);
    steps.FindSendStep();
    // MarkFilled comes after setValue here and at the window level, so that filling a slider does
    // not count as a change. ApplyMovedStep would otherwise replace the stored profile at OK.
    Control<QSlider>(kSendStep)->setValue(steps.profileStep);
    MarkFilled(Control(kSendStep));
    SetupTimeSliderUnclamped(Control<QSlider>(kCycleTime), Control<QLabel>(kCycleTimeText),
                             SecondsToSliderPos(kMinCycleTime), kMaxCycleTime, v.controlCycleTime);
    // The slider cannot show level 0 and rests at 1 instead.
    Control<QSlider>(kWindowLevel)->setValue(level != 0 ? level : 1);
    MarkFilled(Control(kWindowLevel));
    // The label gets the true level, 0 included. The call below replaces it with the slider's text
    // only when the box is checked.
    Control<QLabel>(kWindowText)->setText(QStr(CHeizVentil::GetWindowOpenText(level)));
    ApplyWindowOpenRules();
    return true;
}

void CHeizkoerperthermostatDlg::ShowAssignment() {
    std::uint32_t channel = 0;
    const CComp* device = AssignedDevice(*comp, *doc, channel);
    Control<QLabel>(kAssignedText)
        ->setText(QStr(device ? PartnerWithChannel(*device, static_cast<int>(channel))
                              : LoadString(thermo_text::kPleaseAssign)));
    // A selection has no single partner, so the assignment and the switch for the own temperature
    // are hidden.
    if (InSelectionMode()) {
        for (int id : {kAssignedCaption, kAssignedText, kSendOwnTemperature}) {
            Control(id)->hide();
        }
        // The members keep their own frost protection: the window says so.
        auto* leadOnly = Control<QLabel>(kFrostLeadOnly);
        leadOnly->setText(Text(thermo_text::kLeadOnly, comp->GetName()));
        leadOnly->show();
    }
    // With an assigned device the thermostat follows it: its own set points and programme rest.
    if (device) {
        // This includes the button for the week programme. For a selection, the assignment of the
        // opened thermostat alone decides, since `device` was looked up for it.
        Control(kAutonomousGroup)->setEnabled(false);
        // Only a room manager as partner locks this switch as well; with another device it stays
        // available.
        if (devicetypes::IsRoomManagerType(device->type))
            Control(kSendOwnTemperature)->setEnabled(false);
    }
}

void CHeizkoerperthermostatDlg::ApplyWindowOpenRules() {
    const bool on = Control<QCheckBox>(kWindowOpen)->isChecked();
    auto* level = Control<QSlider>(kWindowLevel);
    // The pause and its captions belong to the window-open function, so they follow the box
    // together with the level.
    SetEnabled({level, Control(kWindowText), Control(kHeatingPause), Control(kHeatingPauseCaption),
                Control(kHeatingPauseUnit)},
               on);
    // When the box is cleared, the label keeps its last text and is merely disabled; when it is
    // checked, the text is brought in line with the slider.
    if (on) {
        Control<QLabel>(kWindowText)
            ->setText(QStr(CHeizVentil::GetWindowOpenText(level->sliderPosition())));
    }
}

bool CHeizkoerperthermostatDlg::OnCommand(int id) {
    if (id == kWeekProgramme) {
        EditProgramme();
        return true;
    }
    return DeviceDialog::OnCommand(id);
}

// Every other thermostat's programme is offered under its thermostat's name, as a copy: the
// other thermostats stay as they are, whatever becomes of this dialog.
void CHeizkoerperthermostatDlg::EditProgramme() {
    WeekProgramOptions options;
    options.infoText = Format(LoadString(thermo_text::kWeekProgrammeInfo), comp->GetName());
    // Each copy is allocated on its own, because AddSource receives a reference to it: growing the
    // vector moves the pointers and not the programmes. The vector lives until the editor has
    // returned.
    std::vector<std::unique_ptr<CZeitprogramm>> sources;
    for (const auto& other : doc->comps) {
        // Skips empty slots, the thermostat being edited and other device types.
        if (!other || other.get() == comp || other->type != devicetypes::kRadiatorThermostat)
            continue;
        auto& source = sources.emplace_back(std::make_unique<CZeitprogramm>());
        source->CopyFrom(other->heizVentil.timeProgramme);
        source->name = other->GetName();
        options.AddSource(*source);
    }
    // Once set, the flag stays set, so cancelling a second edit does not undo an accepted first
    // one. CopyToMember uses it to decide whether the members get the programme.
    if (EditWeekProgram(programme_, options, this)) programmeEdited_ = true;
}

void CHeizkoerperthermostatDlg::DoDataExchange(DataExchange& dx) {
    dx.Check(kSendOwnTemperature, sendOwn_);
    ExchangeTemperature(dx, kOffset, offset_, &CHeizVentil::temperatureOffset, -kOffsetLimit,
                        kOffsetLimit);
    ExchangeTemperature(dx, kFrostProtection, frost_, &CHeizVentil::frostProtectionTemp, 0.0,
                        kMaxFrostProtection);
    // The three set points share one window of -50 to 150 degrees, which ExchangeTemperature
    // narrows to what each member can hold.
    const std::tuple<int, double*, std::int32_t CHeizVentil::*> setpoints[] = {
        {kDaySetpoint, &day_, &CHeizVentil::daySetpoint},
        {kNightSetpoint, &night_, &CHeizVentil::nightSetpoint},
        {kManualSetpoint, &manual_, &CHeizVentil::manualSetpoint},
    };
    for (auto [id, value, member] : setpoints) {
        ExchangeTemperature(dx, id, *value, member, kMinSetpoint, kMaxSetpoint);
    }
    dx.Check(kDaylightSaving, daylight_);
    // Has no range check, as the field is disabled and OnInitDialog has already limited the value
    // to 0..2.
    dx.Text(kMotorInit, motorInit_);
    dx.Text(kHrvFlags, hrvFlags_);
    dx.MinMax(hrvFlags_, 0, kMaxHrvFlags);
    dx.Text(kTimeBeforeAck, timeBeforeAck_);
    dx.MinMax(timeBeforeAck_, 0, kMaxTimeBeforeAck);
    dx.Text(kHeatingPause, heatingPause_);
    dx.MinMax(heatingPause_, 0, kMaxHeatingPause);
    dx.Text(kUserWatchOffset, userWatchOffset_);
    dx.Check(kWindowOpen, windowOpen_);
}

// The without-load flag stays as the button left it: "OK + Laden" loads the thermostat at once.
void CHeizkoerperthermostatDlg::WriteBack() {
    CHeizVentil& v = comp->heizVentil;
    v.sendOwnTemperature = sendOwn_;
    ApplyMovedStep(v);
    // Typed fields are stored outright, whether touched or not, since the exchange has already
    // checked range and step. Only the sliders need the question whether they were moved.
    v.temperatureOffset = StoredTenths(offset_);
    v.frostProtectionTemp = StoredTenths(frost_);
    // Set at each OK, even when no value was changed.
    v.acceptedFlag = 1;
    v.daySetpoint = StoredTenths(day_);
    v.nightSetpoint = StoredTenths(night_);
    v.manualSetpoint = StoredTenths(manual_);
    v.autoDaylightSaving = daylight_;
    const QSlider* cycle = Control<QSlider>(kCycleTime);
    // Without a move the stored time is kept, even if the slider could only show a neighbouring
    // one.
    v.controlCycleTime = TouchedValue(cycle, v.controlCycleTime, TimeSliderValue(cycle));
    v.hrvFlags = hrvFlags_;
    comp->aux24 = timeBeforeAck_;
    v.heatingPause = heatingPause_;
    // A window-open pair of no level stays until the user sets one.
    if (AnyTouched({Control(kWindowOpen), Control(kWindowLevel)})) {
        // Checking the box alone is enough: with level 0 stored, the slider rests at 1, so level 1
        // is set. Clearing the box sets 0, wherever the slider stands.
        v.SetWindowOpenSensitivity(windowOpen_ ? Control<QSlider>(kWindowLevel)->value() : 0);
    }
    v.timeProgramme.CopyFrom(programme_);

    // Has to come last, because CopyToMember reads the values just stored in `v` and in
    // comp->aux24.
    ApplyToGroup([this, &v](CComp& member) { CopyToMember(v, member); });
}

// The profile step of the slider if the user moved it, with the values it decides; otherwise the
// profile stays exactly as the thermostat holds it.
void CHeizkoerperthermostatDlg::ApplyMovedStep(CHeizVentil& v) {
    const QSlider* step = Control<QSlider>(kSendStep);
    // The list names the step and the four values that hang on it, so the helper can tell what
    // belongs to this slider. It works on the `v` passed in, which lets the opened thermostat and
    // each member go through the same code.
    ApplyTouchedSendSteps({{step,
                            {&v.profileStep, &v.profileValue1, &v.profileValue2, &v.profileValue3,
                             &v.profileValue4}}},
                          [&v, step] {
                              v.profileStep = step->value();
                              v.ApplySendStep();
                          });
}

// What a member takes: what the user changed, as the lead stored it; it keeps everything else.
void CHeizkoerperthermostatDlg::CopyToMember(const CHeizVentil& v, CComp& member) {
    // Frost protection and the own-temperature switch are not passed on: for a selection the
    // window hides the switch and shows a note beside the frost value.
    CHeizVentil& other = member.heizVentil;
    other.acceptedFlag = v.acceptedFlag;  // as its own window's OK, every member learns it
    ApplyMovedStep(other);
    // An untouched control assigns the member's own value back to it, so differences within the
    // group survive.
    auto take = [this](int id, std::int32_t& to, std::int32_t from) {
        to = TouchedValue(Control(id), to, from);
    };
    take(kOffset, other.temperatureOffset, v.temperatureOffset);
    take(kDaySetpoint, other.daySetpoint, v.daySetpoint);
    take(kNightSetpoint, other.nightSetpoint, v.nightSetpoint);
    take(kManualSetpoint, other.manualSetpoint, v.manualSetpoint);
    take(kDaylightSaving, other.autoDaylightSaving, v.autoDaylightSaving);
    take(kCycleTime, other.controlCycleTime, v.controlCycleTime);
    take(kHrvFlags, other.hrvFlags, v.hrvFlags);
    take(kTimeBeforeAck, member.aux24, comp->aux24);
    take(kHeatingPause, other.heatingPause, v.heatingPause);
    // The programme has no control whose touch could be asked, so the flag from EditProgramme
    // decides.
    if (programmeEdited_) other.timeProgramme.CopyFrom(v.timeProgramme);
    if (AnyTouched({Control(kWindowOpen), Control(kWindowLevel)})) {
        // Takes the level from `v`, not from the slider. WriteBack used the same touch test, so
        // `v` already holds the user's choice, including 0 for a cleared box.
        other.SetWindowOpenSensitivity(v.GetWindowOpenSensitivity());
    }
}

// --- OEM values --------------------------------------------------------------------------------

namespace {

// Names for the second column of kFields, so that the table reads without knowing what true and
// false mean there.
constexpr auto kNoLimit = false;
constexpr auto kLimit = true;

// Labels and units of the first sixteen fields, as the factory named them; the last six are the
// default time, laid out as a date and a time.
constexpr std::size_t kPlainFields = 16;
// The position must match the first sixteen entries of kFields: the constructor pairs label i with
// field i, so inserting a line in one table alone would shift the captions against the values.
constexpr std::pair<const char*, const char*> kPlainLabels[kPlainFields] = {
    {"M-Strom (Differenz):", ""},
    {"M-Strom (zu):", ""},
    {"M-Strom (zu-max):", ""},
    {"Impulse gesamt (min):", ""},
    {"Impulse gesamt (max):", ""},
    {"Impulse Start:", ""},
    {"Impulse Stop:", ""},
    {"BacklightTime:", ""},
    {"Proportional-Faktor:", "[%/K]"},
    {"Integral-Faktor (pos):", "[%/K]"},
    {"Integral-Faktor (neg):", "[%/K]"},
    {"min. Ventiländerung:", "[%]"},
    {"Strom-Faktor (Batterie):", "[mV/mA]"},
    {"M-Abschaltstrom:", "[mA]"},
    {"Spg-Faktor (Abschalt-I):", "[mA/V]"},
    {"WatchOffset:", ""},
};

}  // namespace

// The index ties everything together: entry i belongs to control kFirstField + i and to
// values_[i]. The constructor places 0 to 15 as plain rows and 16 to 21 as the default time. The
// zeros of a kNoLimit entry are never used as limits, since the exchange then asks ThermostatHeld.
const std::array<CHeizVentilOemDlg::Field, CHeizVentilOemDlg::kFieldCount>
    CHeizVentilOemDlg::kFields = {{
        {&CHeizVentil::field16, kNoLimit, 0, 0},   // motor current: difference
        {&CHeizVentil::field17, kNoLimit, 0, 0},   // closed
        {&CHeizVentil::field18, kNoLimit, 0, 0},   // closed, maximum
        {&CHeizVentil::field12, kNoLimit, 0, 0},   // pulses in all: minimum
        {&CHeizVentil::field13, kNoLimit, 0, 0},   // maximum
        {&CHeizVentil::field14, kNoLimit, 0, 0},   // pulses at the start
        {&CHeizVentil::field15, kNoLimit, 0, 0},   // at the stop
        {&CHeizVentil::field21, kLimit, 1, 100},   // backlight time
        {&CHeizVentil::field23, kNoLimit, 0, 0},   // proportional factor
        {&CHeizVentil::field24, kNoLimit, 0, 0},   // integral factor, rising
        {&CHeizVentil::field25, kNoLimit, 0, 0},   // falling
        {&CHeizVentil::field26, kNoLimit, 0, 0},   // least valve change
        {&CHeizVentil::field30, kLimit, 0, 100},   // current factor of the battery
        {&CHeizVentil::field37, kLimit, 10, 150},  // motor cut-off current
        {&CHeizVentil::field38, kLimit, 0, 100},   // voltage factor of the cut-off current
        {&CHeizVentil::field44, kLimit, -10, 10},  // watch offset
        {&CHeizVentil::field31, kLimit, 0, 99},    // default time: year
        {&CHeizVentil::field32, kLimit, 1, 12},    // month
        {&CHeizVentil::field33, kLimit, 1, 31},    // day
        {&CHeizVentil::field34, kLimit, 0, 6},     // weekday, Monday 0
        {&CHeizVentil::field35, kLimit, 0, 23},    // hour
        {&CHeizVentil::field36, kLimit, 0, 59},    // minute
    }};

CHeizVentilOemDlg::CHeizVentilOemDlg(QWidget* parent) : DeviceDialog(kResource, {}, parent) {
    auto* grid = new QGridLayout;
    auto edit = [this](std::size_t field) {
        // The id is derived from the field's index, by which DoDataExchange finds the control
        // again.
        auto* e = Numbered(new QLineEdit(this), kFirstField + static_cast<int>(field));
        e->setMaximumWidth(60);
        return e;
    };
    for (std::size_t i = 0; i < kPlainFields; ++i) {
        const int row = static_cast<int>(i);
        grid->addWidget(new QLabel(QString::fromUtf8(kPlainLabels[i].first), this), row, 0);
        grid->addWidget(edit(i), row, 1);
        grid->addWidget(new QLabel(QString::fromUtf8(kPlainLabels[i].second), this), row, 2);
    }
    // "Default-Zeit:" as a date, a weekday and a time of day, each field followed by its text;
    // the fields are named for their part, as the texts behind them tell it.
    struct Part {
        std::size_t field;
        const char* after;
        const char* name;
    };
    // The numbers are indexes into kFields: 16 to 18 for year, month and day, 19 for the weekday,
    // 20 and 21 for hour and minute.
    const std::vector<Part> lines[] = {
        {{16, ".", "Default-Zeit, Jahr"},
         {17, ".", "Default-Zeit, Monat"},
         {18, "(YY.MM.TT)", "Default-Zeit, Tag"}},
        {{19, "(0..6, Mo..So)", "Default-Zeit, Wochentag"}},
        {{20, ".", "Default-Zeit, Stunde"}, {21, "(HH.MM)", "Default-Zeit, Minute"}},
    };
    // Continues below the plain rows: the caption and the date share row 16, and the weekday and
    // the time follow in rows 17 and 18.
    int row = static_cast<int>(kPlainFields);
    grid->addWidget(new QLabel(QStringLiteral("Default-Zeit:"), this), row, 0);
    for (const auto& parts : lines) {
        auto* line = new QHBoxLayout;
        for (auto [field, after, name] : parts) {
            QLineEdit* part = edit(field);
            part->setAccessibleName(QString::fromUtf8(name));
            part->setMaximumWidth(40);
            line->addWidget(part);
            line->addWidget(new QLabel(QString::fromUtf8(after), this));
        }
        line->addStretch(1);
        grid->addLayout(line, row++, 1, 1, 2);
    }
    Body()->addLayout(grid);
    Body()->addStretch(1);
}

bool CHeizVentilOemDlg::OnInitDialog() {
    // Copies each model member through its member pointer before the base call, so that values_ is
    // filled when the fields are first shown.
    for (std::size_t i = 0; i < kFieldCount; ++i) values_[i] = comp->heizVentil.*kFields[i].member;
    DeviceDialog::OnInitDialog();
    setWindowTitle(QStr(comp->GetName()));
    return true;
}

void CHeizVentilOemDlg::DoDataExchange(DataExchange& dx) {
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        const Field& field = kFields[i];
        dx.Text(kFirstField + static_cast<int>(i), values_[i]);
        if (field.limited) {
            // Both ends are allowed: a month of 1 or 12 passes, while 0 and 13 are refused.
            dx.MinMax(values_[i], field.minimum, field.maximum);
        } else {
            // No range of the factory's own: what the device's byte or word keeps.
            const memberrows::HeldRange held = ThermostatHeld(field.member);
            dx.MinMax(values_[i], held.minimum, held.maximum);
        }
    }
}

void CHeizVentilOemDlg::WriteBack() {
    // Stores the whole table without asking what was touched, and for this thermostat only. The
    // exchange has limited each value beforehand.
    for (std::size_t i = 0; i < kFieldCount; ++i) comp->heizVentil.*kFields[i].member = values_[i];
}
