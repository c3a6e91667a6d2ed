/*
 * Lays out the temperature rows that two windows share, moves their values between a settings
 * record and the controls, and decides which rows show. Load fills the plain values that Exchange
 * swaps with the controls. Store then writes the mode and the check boxes as they stand, and the
 * other fields only where the user touched them; CopyChanged passes such changes on to a group
 * member. ApplyVisibility turns rows both on and off, while the group rules only hide, so they
 * have to run after it.
 */
#include "dialogs/RoomTemperatureChannel.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QString>

#include "dialogs/SensorDialogTexts.h"
#include "model/Comp.h"
#include "ui/DataExchange.h"
#include "ui/TimeSlider.h"
#include "ui/UserTouch.h"

void RoomTemperatureChannel::Build(QGridLayout* grid, QWidget* owner, QWidget* parent,
                                   const Ids& ids, const Layout& layout) {
    namespace t = sensor_text;
    modeId_ = ids.sendCommands;
    mode = MakeModeRadios(owner, parent, ids.sendCommands, t::kSendTemperature);
    grid->addWidget(mode.commands, 0, 0, 1, 3);
    grid->addWidget(mode.values, 1, 0, 1, 3);
    switch1 = AddValueRow(grid, 2, parent, t::kSwitchPoint1, ids.switchPoint1, t::kDegrees);
    switch2 = AddValueRow(grid, 3, parent, t::kSwitchPoint2, ids.switchPoint2, t::kDegrees);
    comfort = AddValueRow(grid, 4, parent, layout.comfortText, ids.comfort, t::kDegrees);
    eco = AddValueRow(grid, 5, parent, t::kEco, ids.eco, t::kDegrees);
    hysteresis = AddValueRow(grid, 6, parent, layout.hysteresisText, ids.hysteresis, t::kDegrees);
    step = AddMeasuringSlider(grid, 7, parent, QStringLiteral("step"));
    // The three lower rows take grid rows 8, 9 and 10 in the order the layout lists them. The
    // heating boxes stay at row 11, so a longer list would run into them.
    int row = 8;
    for (LowerRow lower : layout.lowerRows) {
        switch (lower) {
            case LowerRow::DialOffset:
                dialOffset =
                    AddValueRow(grid, row, parent, t::kDialOffset, ids.dialOffset, t::kDegrees);
                break;
            case LowerRow::TemperatureOffset:
                temperatureOffset = AddValueRow(grid, row, parent, t::kTemperatureOffset,
                                                ids.temperatureOffset, t::kDegrees);
                break;
            case LowerRow::Cyclic:
                cyclic = AddCyclicRow(grid, row, parent, QStringLiteral("cyclic"));
                break;
        }
        ++row;
    }
    heatingBoxes = AddHeatingBoxes(grid, 11, parent);
}

void RoomTemperatureChannel::Load(const RoomTemperatureSettings& r,
                                  std::int32_t temperatureOffsetTenths,
                                  const Conversions& conversions) {
    modeValue = r.sendMode;
    cyclicValue = r.cyclicSending;
    heating = r.heatingActuatorMode;
    hysteresisValue = ShownTenths(r.hysteresis);
    // Both stored points go through the window's own conversion before they are spread over the
    // switch-point and set-point values, which share them.
    LoadRoomSetPoints(conversions.shownSwitchPoint(r.setPoint1),
                      conversions.shownSwitchPoint(r.setPoint2), points);
    temperatureOffsetValue = ShownTenths(temperatureOffsetTenths);
    dialOffsetValue = ShownTenths(r.wheelOffset);
    storedCyclicTime = r.cyclicInterval;
}

void RoomTemperatureChannel::ApplyVisibility(bool selectionMode, bool secondPoint) {
    ShowHeatingBoxes(heatingBoxes, !selectionMode);
    // Mode 0 sends switching commands and needs switch points and a hysteresis; the other mode
    // sends values and needs the send step instead.
    const bool commands = modeValue == 0;
    ShowRow(switch1, commands);
    ShowRow(hysteresis, commands);
    ShowSendStepSlider(step, !commands);
    ShowRow(switch2, commands && secondPoint);
    ShowRow(comfort, HeatingActuator());
    ShowRow(eco, HeatingActuator());
    // With a second point and no heating actuator, mode 0 shows switch point 2 and mode 1 shows
    // the dial offset, so these two rows are not seen together.
    ShowRow(dialOffset, secondPoint && !commands && !HeatingActuator());
}

bool RoomTemperatureChannel::AnyConnected(const DeviceDialog& dialog, int slot) {
    return AnyInGroup(dialog, [slot](const CComp& m) { return m.HasTarget(slot); });
}

// Hides rows and shows none, so ApplyVisibility must have set the rows first; run the other way
// round, it would bring back what was hidden here.
void RoomTemperatureChannel::HideForGroup(bool connected, bool mixedModes, bool mixedHeating,
                                          bool withoutSecondPoint) {
    if (connected) ShowRadios(mode, false);
    // Differing modes matter only once a member is connected: until then the mode radios stay, and
    // the rows follow the mode chosen there.
    const bool modeFixedApart = connected && mixedModes;
    if (modeFixedApart) {
        ShowRow(switch1, false);
        ShowRow(hysteresis, false);
        ShowSendStepSlider(step, false);
    }
    if (withoutSecondPoint || modeFixedApart) {
        ShowRow(switch2, false);
        ShowRow(dialOffset, false);
    }
    if (mixedHeating) {
        ShowRow(comfort, false);
        ShowRow(eco, false);
        ShowRow(dialOffset, false);
        HideCyclicRow(cyclic);
    }
}

void RoomTemperatureChannel::ApplyCyclicRule() {
    // The rule gets the window's copy of the cyclic time, not the record's, so a changed time
    // stays in the window until Store.
    ApplyRoomCyclicRule(cyclic, cyclicValue != 0, storedCyclicTime, HeatingActuator());
}

void RoomTemperatureChannel::Exchange(DataExchange& dx) {
    dx.Radio(modeId_, modeValue);
    dx.Check(cyclic.check, cyclicValue);
    dx.Check(heatingBoxes.heating, heating);
    ExchangeTenths(dx, switch1, points.switch1, kMinSwitchPoint, kMaxSwitchPoint);
    ExchangeTenths(dx, switch2, points.switch2, kMinSwitchPoint, kMaxSwitchPoint);
    ExchangeTenths(dx, comfort, points.comfort, kMinSetPoint, kMaxSetPoint);
    ExchangeTenths(dx, eco, points.eco, kMinSetPoint, kMaxSetPoint);
    ExchangeTenths(dx, hysteresis, hysteresisValue, kMinHysteresis, kMaxHysteresis);
}

// With the heating-actuator flag, mode 0 shows a switch point beside the set point that keeps the
// same stored value: what the user typed into either is stored (the set point first).
void RoomTemperatureChannel::Store(RoomTemperatureSettings& r,
                                   const Conversions& conversions) const {
    r.sendMode = modeValue;
    r.cyclicSending = cyclicValue;
    r.setPoint1 =
        ShownTouchedValue(switch1, r.setPoint1, conversions.storedSwitchPoint1(points.switch1));
    r.setPoint2 = ShownTouchedValue(switch2, r.setPoint2, StoredSwitchPointPlain(points.switch2));
    // The fallback here is the record's value as the lines above left it, so this block must come
    // second. With stored value A and B typed as switch point 1, an untouched Comfort row keeps B,
    // while C typed there replaces it.
    if (HeatingActuator()) {
        r.setPoint1 =
            ShownTouchedValue(comfort, r.setPoint1, conversions.storedSwitchPoint1(points.comfort));
        r.setPoint2 = ShownTouchedValue(eco, r.setPoint2, StoredSwitchPointPlain(points.eco));
    }
    r.hysteresis =
        ShownTouchedValue(hysteresis, r.hysteresis, conversions.storedTenths(hysteresisValue));
    r.wheelOffset =
        ShownTouchedValue(dialOffset, r.wheelOffset, conversions.storedTenths(dialOffsetValue));
    // The fallback is the record's own interval, not storedCyclicTime, so a time that was only
    // limited for display does not reach the record unless the slider was touched.
    r.cyclicInterval =
        TouchedValue(cyclic.slider, r.cyclicInterval, TimeSliderValue(cyclic.slider));
    r.heatingActuatorMode = heating;
}

std::int32_t RoomTemperatureChannel::StoredTemperatureOffset(std::int32_t stored,
                                                             const Conversions& conversions) const {
    // Returns the value instead of writing it, because the windows keep this offset in different
    // places.
    return ShownTouchedValue(temperatureOffset, stored,
                             conversions.storedTenths(temperatureOffsetValue));
}

void RoomTemperatureChannel::CopyChanged(const RoomTemperatureSettings& from,
                                         RoomTemperatureSettings& to, const QWidget* dialog) const {
    CopyChangedSwitchSettings(from, to, dialog,
                              {mode, (HeatingActuator() ? comfort : switch1).edit,
                               (HeatingActuator() ? eco : switch2).edit, hysteresis.edit, cyclic});
    // The target comes before the source in this call, the reverse of the call above; swapping
    // them would overwrite the lead's value.
    TakeChanged(dialOffset.edit, dialog, to.wheelOffset, from.wheelOffset);
}
