#pragma once
// The temperature channel of the room controller's and the humidity room controller's windows:
// the send mode, switch points 1 and 2 or, for a heating actuator's controller, the Comfort and
// ECO set points from the same stored values, the hysteresis, send step and cyclic sending, the
// dial and temperature offsets and the heating boxes. Each window places the channel, converts
// its stored values its own way (RoomTemperatureChannel::Conversions), checks the offsets in its
// own order and keeps its own send-step sets and further fields; what both windows do alike with
// the channel is here.

#include <array>
#include <cstdint>

#include "dialogs/TemperatureFields.h"
#include "model/RoomTemperatureSettings.h"

class DataExchange;
class QGridLayout;

struct RoomTemperatureChannel {
    // The numbered controls.
    struct Ids {
        int sendCommands, switchPoint1, switchPoint2, comfort, eco, hysteresis, dialOffset,
            temperatureOffset;
    };
    // Rows 8 to 10 of the channel's grid, in the order the window lists them.
    enum class LowerRow { DialOffset, TemperatureOffset, Cyclic };
    struct Layout {
        int comfortText;
        int hysteresisText;
        std::array<LowerRow, 3> lowerRows;
    };
    // How a window shows its stored switch points and stores the typed first switch point (the
    // Comfort set point with it) and its tenths; the second point is always stored plainly.
    struct Conversions {
        double (*shownSwitchPoint)(std::int32_t stored);
        std::int32_t (*storedSwitchPoint1)(double shown);
        std::int32_t (*storedTenths)(double shown);
    };

    // Fills rows 0 to 11 of `grid` with controls of `parent`, in row order (the order of the
    // focus chain); the mode radios are one group of `owner`.
    void Build(QGridLayout* grid, QWidget* owner, QWidget* parent, const Ids& ids,
               const Layout& layout);
    // The values data exchange shows: the channel's stored ones and the temperature offset
    // (tenths), which the windows keep in different places.
    void Load(const RoomTemperatureSettings& r, std::int32_t temperatureOffsetTenths,
              const Conversions& conversions);

    // Which rows the chosen mode shows; the second switch point and the dial offset only where
    // the device has them (`secondPoint`).
    void ApplyVisibility(bool selectionMode, bool secondPoint);
    // In selection mode: once a member's channel (target `slot`, -1: any) is connected, its mode
    // is fixed and the mode radios go; where the modes then differ, the rows of either mode go;
    // where the heating-actuator flags differ, the set points, the dial offset and the cyclic row.
    // `withoutSecondPoint`: a member lacks the second switch point and the dial offset.
    template <class Controller>
    void ApplyGroupRules(const DeviceDialog& dialog, Controller CComp::*record, int slot,
                         bool withoutSecondPoint);
    // A heating actuator's controller sends at least hourly.
    void ApplyCyclicRule();

    // The mode, the cyclic and heating boxes, the switch and set points and the hysteresis, in
    // this order (every field is read and checked, shown or not); the window checks the offsets.
    void Exchange(DataExchange& dx);
    // What the user changed reaches the record; fields left alone keep their stored values, also
    // ones outside the typing range. The send steps are the window's.
    void Store(RoomTemperatureSettings& r, const Conversions& conversions) const;
    // The stored temperature offset, or what the user typed into its shown row.
    std::int32_t StoredTemperatureOffset(std::int32_t stored, const Conversions& conversions) const;
    // What a group member takes of the channel: what the user changed, as the lead stored it,
    // where the window shows it. The temperature offset and the send steps are the window's.
    void CopyChanged(const RoomTemperatureSettings& from, RoomTemperatureSettings& to,
                     const QWidget* dialog) const;

    bool HeatingActuator() const { return heating != 0; }

    ModeRadios mode;
    ValueRow switch1, switch2, comfort, eco, hysteresis, dialOffset, temperatureOffset;
    SendStepSlider step;
    CyclicRow cyclic;
    HeatingBoxes heatingBoxes;

    // What data exchange holds. The stored cyclic time is the window's copy (a heating
    // actuator's controller at most an hour); it reaches the record with OK.
    int modeValue = 0, cyclicValue = 0, heating = 0, storedCyclicTime = 0;
    RoomSetPoints points;
    double hysteresisValue = 0, dialOffsetValue = 0, temperatureOffsetValue = 0;

private:
    static bool AnyConnected(const DeviceDialog& dialog, int slot);
    void HideForGroup(bool connected, bool mixedModes, bool mixedHeating, bool withoutSecondPoint);

    int modeId_ = 0;
};

template <class Controller>
void RoomTemperatureChannel::ApplyGroupRules(const DeviceDialog& dialog, Controller CComp::*record,
                                             int slot, bool withoutSecondPoint) {
    const bool mixedModes =
        GroupDiffers(dialog, [record](const CComp& m) { return (m.*record).sendMode; });
    const bool mixedHeating =
        GroupDiffers(dialog, [record](const CComp& m) { return (m.*record).heatingActuatorMode; });
    HideForGroup(AnyConnected(dialog, slot), mixedModes, mixedHeating, withoutSecondPoint);
}
