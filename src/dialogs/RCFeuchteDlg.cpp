/*
 * Edits a controller for room temperature and humidity, alone or for a group of components.
 * OnInitDialog turns the stored values into shown ones, DoDataExchange ties them to the controls,
 * and the visibility rules pick the rows that fit the send modes. WriteBack first stores
 * everything in the lead component and then copies the user's changes to each group member, so its
 * order matters. The temperature half is left largely to the shared `temperature_` channel, while
 * the humidity half is handled here. Send steps are not taken from the model as stored but found
 * again from the send parameters.
 */
#include "dialogs/RCFeuchteDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

#include "dialogs/SensorDialogTexts.h"
#include "model/Comp.h"
#include "platform/StringTable.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/TimeSlider.h"
#include "ui/UserTouch.h"

namespace {

namespace t = sensor_text;

// The dial offset may go from -15.0 to +15.0; DoDataExchange negates this limit for the lower end.
constexpr double kMaxDialOffset = 15.0;
constexpr double kMinHumidity = 0.0;
constexpr double kMaxHumidity = 100.0;

// The cyclic row right below the send step, the dial offset last.
constexpr RoomTemperatureChannel::Layout kHumidityControllerLayout{
    t::kComfortShort,
    t::kHysteresisBoth,
    {RoomTemperatureChannel::LowerRow::Cyclic, RoomTemperatureChannel::LowerRow::TemperatureOffset,
     RoomTemperatureChannel::LowerRow::DialOffset}};

// The switch points read from their low 16 bits; everything typed stored plainly.
constexpr RoomTemperatureChannel::Conversions kHumidityControllerConversions{
    &ShownSwitchPoint16, &StoredSwitchPointPlain, &StoredTenthsPlain};

QGroupBox* Group(QWidget* parent, int caption, const char* name) {
    auto* group = new QGroupBox(QStr(LoadString(caption)), parent);
    group->setObjectName(QString::fromLatin1(name));
    return group;
}

}  // namespace

CRCFeuchteDlg::CRCFeuchteDlg(QWidget* parent)
    : DeviceDialog(kResource, {.deferredCheck = true}, parent) {
    auto* row = new QHBoxLayout;
    row->addWidget(BuildTemperature());
    row->addWidget(BuildHumidity(), 0, Qt::AlignTop);
    Body()->addLayout(row);
    Body()->addStretch(1);

    const RoomTemperatureChannel& channel = temperature_;
    // Radios and check boxes are different types, so the casts give the list one common type.
    // These buttons decide which rows are shown.
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(channel.mode.commands),
                                    static_cast<QAbstractButton*>(channel.mode.values),
                                    static_cast<QAbstractButton*>(humidityMode_.commands),
                                    static_cast<QAbstractButton*>(humidityMode_.values),
                                    static_cast<QAbstractButton*>(channel.heatingBoxes.heating)}) {
        // The rules read members, not controls, so UpdateData has to run before them.
        // ApplyVisibility ends with the cyclic rules, so these buttons need no second call.
        OnUserChange(button, [this] {
            UpdateData(true);
            ApplyVisibility();
        });
    }
    // A cyclic box changes no row's visibility, so only the cyclic rules are applied again.
    for (QCheckBox* box : {channel.cyclic.check, humidityCyclic_.check}) {
        OnUserChange(box, [this] {
            UpdateData(true);
            ApplyCyclicRules();
        });
    }
}

QWidget* CRCFeuchteDlg::BuildTemperature() {
    QGroupBox* group = Group(this, t::kTemperatureGroup, "temperature");
    auto* grid = new QGridLayout(group);
    temperature_.Build(grid, this, group, kChannelIds, kHumidityControllerLayout);
    // Row 12 takes the spare height, which keeps the channel's rows together at the top.
    grid->setRowStretch(12, 1);
    return group;
}

// Builds the rows of both send modes at once; ApplyVisibility later shows either switch point and
// hysteresis or the send step. The rows have fixed numbers, so a new row means moving the stretch
// in row 7 as well.
QWidget* CRCFeuchteDlg::BuildHumidity() {
    QGroupBox* group = Group(this, t::kHumidityGroup, "humidity");
    auto* grid = new QGridLayout(group);
    humidityMode_ = MakeModeRadios(this, group, kHumiditySendCommands, t::kSendHumidity);
    grid->addWidget(humidityMode_.commands, 0, 0, 1, 3);
    grid->addWidget(humidityMode_.values, 1, 0, 1, 3);
    humiditySwitch_ =
        AddValueRow(grid, 2, group, t::kSwitchPoint, kHumiditySwitchPoint, t::kPercent);
    humidityHysteresis_ =
        AddValueRow(grid, 3, group, t::kHysteresis, kHumidityHysteresis, t::kPercent);
    humidityStep_ = AddMeasuringSlider(grid, 4, group, QStringLiteral("humidityStep"));
    humidityCyclic_ = AddCyclicRow(grid, 5, group, QStringLiteral("humidityCyclic"));
    humidityOffset_ = AddValueRow(grid, 6, group, t::kHumidityOffset, kHumidityOffset, t::kPercent);
    grid->setRowStretch(7, 1);
    return group;
}

// The shown values are prepared before the base initialisation. The sliders are set after it, and
// the visibility comes last because it needs the modes and, in a group, the members' settings.
bool CRCFeuchteDlg::OnInitDialog() {
    const CRCFeuchte& h = comp->rcFeuchte;
    temperature_.Load(h, h.temperatureOffset, kHumidityControllerConversions);
    humidityModeValue_ = h.humiditySendMode;
    humidityCyclicValue_ = h.humidityCyclicSending;
    humiditySwitchValue_ = ShownTenths(h.humiditySwitchPoint);
    humidityHysteresisValue_ = ShownTenths(h.humidityHysteresis);
    humidityOffsetValue_ = ShownTenths(h.humidityOffset);
    DeviceDialog::OnInitDialog();

    // The steps follow from the stored send parameters; the model keeps its own until OK.
    CRCFeuchte steps;
    steps.CopyFrom(h);
    // Works on the copy, so merely opening the dialog does not change the steps held in the
    // component.
    steps.FindSendSteps();
    temperature_.step.slider->setValue(steps.sendStep);
    humidityStep_.slider->setValue(steps.humiditySendStep);
    // Marked after setValue, so that the position set here does not count as a move by the user;
    // otherwise WriteBack would rewrite send parameters nobody touched.
    MarkFilled(temperature_.step.slider);
    MarkFilled(humidityStep_.slider);
    // A connected channel's mode is fixed: slot 0 sends the temperature, slot 1 the humidity.
    EnableRadios(temperature_.mode, !comp->HasTarget(0));
    EnableRadios(humidityMode_, !comp->HasTarget(1));
    ApplyVisibility();
    return true;
}

void CRCFeuchteDlg::ApplyVisibility() {
    temperature_.ApplyVisibility(InSelectionMode(), true);
    // Mode 0 sends switching commands and needs switch point and hysteresis; any other mode sends
    // values and needs the send step.
    const bool humidityCommands = humidityModeValue_ == 0;
    ShowRow(humiditySwitch_, humidityCommands);
    ShowRow(humidityHysteresis_, humidityCommands);
    ShowSendStepSlider(humidityStep_, !humidityCommands);
    // Has to follow the rows above: the group rules for humidity only hide, so the mode's own
    // choice must be in place first.
    if (InSelectionMode()) ApplyGroupRules();
    ApplyCyclicRules();
}

void CRCFeuchteDlg::ApplyGroupRules() {
    temperature_.ApplyGroupRules(*this, &CComp::rcFeuchte, 0, false);
    const bool humidityConnected = AnyInGroup(*this, [](const CComp& m) { return m.HasTarget(1); });
    const bool mixedHumidityModes =
        GroupDiffers(*this, [](const CComp& m) { return m.rcFeuchte.humiditySendMode; });
    // With a connected member the mode cannot be chosen, so the radios go. If the members' modes
    // are also mixed, say 0 and 1, neither set of rows fits them all and the three are hidden.
    // Mixed modes without a connection hide nothing here, as the user may still choose one mode.
    if (humidityConnected) {
        ShowRadios(humidityMode_, false);
        if (mixedHumidityModes) {
            ShowRow(humiditySwitch_, false);
            ShowRow(humidityHysteresis_, false);
            ShowSendStepSlider(humidityStep_, false);
        }
    }
}

// The temperature as the room controller's; the humidity always up to 18 hours.
void CRCFeuchteDlg::ApplyCyclicRules() {
    temperature_.ApplyCyclicRule();
    // The box's state comes from the member, the interval from the component and not from the
    // slider.
    ApplyCyclicRule(humidityCyclic_, humidityCyclicValue_ != 0,
                    comp->rcFeuchte.humidityCyclicInterval, kMaxCyclicMinutes);
}

// Every field is read and checked, shown or not; the humidity's choices first, as its radios and
// boxes are read whatever a temperature field says.
void CRCFeuchteDlg::DoDataExchange(DataExchange& dx) {
    // The value is the position in the pair that starts at this id: 0 for commands, 1 for values,
    // as ApplyVisibility expects.
    dx.Radio(kHumiditySendCommands, humidityModeValue_);
    dx.Check(humidityCyclic_.check, humidityCyclicValue_);
    RoomTemperatureChannel& channel = temperature_;
    channel.Exchange(dx);
    // The two temperature offsets are exchanged here and not by the channel, with this dialog's
    // own limits.
    ExchangeTenths(dx, channel.temperatureOffset, channel.temperatureOffsetValue, -kMaxOffset,
                   kMaxOffset);
    ExchangeTenths(dx, channel.dialOffset, channel.dialOffsetValue, -kMaxDialOffset,
                   kMaxDialOffset);
    ExchangeTenths(dx, humiditySwitch_, humiditySwitchValue_, kMinHumidity, kMaxHumidity);
    ExchangeTenths(dx, humidityHysteresis_, humidityHysteresisValue_, kMinHysteresis,
                   kMaxHysteresis);
    ExchangeTenths(dx, humidityOffset_, humidityOffsetValue_, -kMaxOffset, kMaxOffset);
}

// The lead is complete before ApplyToGroup runs, since CopyToMember reads the new values from it.
// Moving the group copy up would hand the members old values.
void CRCFeuchteDlg::WriteBack() {
    withoutLoad = 1;
    CRCFeuchte& h = comp->rcFeuchte;
    temperature_.Store(h, kHumidityControllerConversions);
    h.temperatureOffset =
        temperature_.StoredTemperatureOffset(h.temperatureOffset, kHumidityControllerConversions);
    h.humiditySendMode = humidityModeValue_;
    // Old and typed value are both passed in, so a field the user left alone keeps its stored
    // number and not one rebuilt from the rounded text.
    h.humiditySwitchPoint = ShownTouchedValue(humiditySwitch_, h.humiditySwitchPoint,
                                              StoredTenthsPlain(humiditySwitchValue_));
    h.humidityHysteresis = ShownTouchedValue(humidityHysteresis_, h.humidityHysteresis,
                                             StoredTenthsPlain(humidityHysteresisValue_));
    h.humidityOffset = ShownTouchedValue(humidityOffset_, h.humidityOffset,
                                         StoredTenthsPlain(humidityOffsetValue_));
    h.humidityCyclicSending = humidityCyclicValue_;
    h.humidityCyclicInterval = TouchedValue(humidityCyclic_.slider, h.humidityCyclicInterval,
                                            TimeSliderValue(humidityCyclic_.slider));
    // Comes after the plain fields and before the group copy; the lead uses its sliders whether
    // they are shown or not.
    ApplyMovedSteps(h, false);
    ApplyToGroup([this](CComp& member) { CopyToMember(member); });
}

// The steps of the sliders the user moved, with the parameters they decide; the scan intervals
// follow both steps; every other set, the OEM set among them, stays as the controller holds it.
// A group member takes only what a shown slider says.
void CRCFeuchteDlg::ApplyMovedSteps(CRCFeuchte& h, bool member) const {
    auto slider = [&](const SendStepSlider& step) {
        return member ? ShownSlider(step, this) : step.slider;
    };
    // Each entry names a slider and the four fields it decides. The last has no slider, so no move
    // can change the OEM fields; the scan intervals are in no entry and keep what the
    // recalculation gives.
    const std::vector<SendStepSet> sets{
        {slider(temperature_.step),
         {&h.sendStep, &h.sendParameter1, &h.sendParameter2, &h.sendParameter3}},
        {slider(humidityStep_),
         {&h.humiditySendStep, &h.humiditySendParameter1, &h.humiditySendParameter2,
          &h.humiditySendParameter3}},
        {nullptr,
         {&h.secondSendStep, &h.secondSendParameter1, &h.secondSendParameter2,
          &h.secondSendParameter3}}};
    // FindSendSteps must come first, as it would overwrite the slider positions set after it;
    // ApplySendSteps then derives the parameters. If only the humidity slider moved, both steps
    // are still set here, and the list above lets the temperature's fields stay as they were.
    ApplyTouchedSendSteps(sets, [&h, this] {
        h.FindSendSteps();
        h.sendStep = temperature_.step.slider->value();
        h.humiditySendStep = humidityStep_.slider->value();
        h.ApplySendSteps();
    });
}

// What a member takes: what the user changed, as the lead stored it; it keeps everything else.
void CRCFeuchteDlg::CopyToMember(CComp& member) const {
    // WriteBack has already stored the user's entries in the lead, so `from` holds them in their
    // stored form.
    const CRCFeuchte& from = comp->rcFeuchte;
    CRCFeuchte& to = member.rcFeuchte;
    temperature_.CopyChanged(from, to, this);
    // Both offsets reach a member even where the dialog hides them.
    to.temperatureOffset = TouchedValue(temperature_.temperatureOffset.edit, to.temperatureOffset,
                                        from.temperatureOffset);
    to.humidityOffset = TouchedValue(humidityOffset_.edit, to.humidityOffset, from.humidityOffset);
    // The mode is taken before the steps, and a member keeps its own when the user left the radios
    // alone.
    TakeChangedMode(humidityMode_, this, to.humiditySendMode, from.humiditySendMode);
    TakeChanged(humiditySwitch_.edit, this, to.humiditySwitchPoint, from.humiditySwitchPoint);
    TakeChanged(humidityHysteresis_.edit, this, to.humidityHysteresis, from.humidityHysteresis);
    // Box and interval are taken separately: if only the interval was changed, a member with
    // cyclic sending off stays off.
    TakeChanged(humidityCyclic_.check, this, to.humidityCyclicSending, from.humidityCyclicSending);
    TakeChanged(humidityCyclic_.slider, this, to.humidityCyclicInterval,
                from.humidityCyclicInterval);
    // Runs on the member's own parameters, so a slider that is hidden or was not moved leaves that
    // member's send settings as they are.
    ApplyMovedSteps(to, true);
}
