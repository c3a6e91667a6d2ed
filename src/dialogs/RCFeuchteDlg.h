#pragma once
// The room controller with humidity measurement (type 51). "Temperatur:" (target slot 0) is built
// like the room controller's settings, with two switch points, the Comfort and ECO set points of
// a heating actuator's controller, the dial and temperature offsets; "Feuchte:" (target slot 1)
// sends switch commands at a humidity switch point or the humidity value. In selection mode it
// sets every such controller of the group.

#include "dialogs/RoomTemperatureChannel.h"

class CRCFeuchte;

class CRCFeuchteDlg : public DeviceDialog {
    Q_OBJECT
public:
    static constexpr int kResource = 273;
    // The numbered controls of the temperature group.
    static constexpr int kSendCommands = 1400;  // radio pair: 1400 commands, 1401 values
    static constexpr int kSwitchPoint1 = 1402;
    static constexpr int kSwitchPoint2 = 1403;
    static constexpr int kComfort = 1404;
    static constexpr int kEco = 1405;
    static constexpr int kHysteresis = 1406;
    static constexpr int kDialOffset = 1407;
    static constexpr int kTemperatureOffset = 1408;
    static constexpr RoomTemperatureChannel::Ids kChannelIds{
        kSendCommands, kSwitchPoint1, kSwitchPoint2, kComfort,
        kEco,          kHysteresis,   kDialOffset,   kTemperatureOffset};
    // ... and of the humidity group.
    static constexpr int kHumiditySendCommands = 1420;  // 1420 commands, 1421 values
    static constexpr int kHumiditySwitchPoint = 1422;
    static constexpr int kHumidityHysteresis = 1423;
    static constexpr int kHumidityOffset = 1424;

    explicit CRCFeuchteDlg(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void WriteBack() override;

private:
    QWidget* BuildTemperature();
    QWidget* BuildHumidity();
    void ApplyVisibility();
    void ApplyGroupRules();
    void ApplyCyclicRules();
    void ApplyMovedSteps(CRCFeuchte& h, bool member) const;
    void CopyToMember(CComp& member) const;

    RoomTemperatureChannel temperature_;
    // Humidity.
    ModeRadios humidityMode_;
    ValueRow humiditySwitch_, humidityHysteresis_, humidityOffset_;
    SendStepSlider humidityStep_;
    CyclicRow humidityCyclic_;

    int humidityModeValue_ = 0;
    int humidityCyclicValue_ = 0;
    double humiditySwitchValue_ = 0;
    double humidityHysteresisValue_ = 0;
    double humidityOffsetValue_ = 0;
};
