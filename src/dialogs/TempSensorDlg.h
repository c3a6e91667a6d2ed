#pragma once
// The temperature sensor (type 23): per channel A and B whether it sends switch commands at a
// switch point with a hysteresis or the measured temperature, how finely it measures, whether it
// sends cyclically and its temperature offset. In selection mode it sets every temperature sensor
// of the group at once, leaving out what a connected channel fixes.

#include <array>
#include <cstdint>

#include "dialogs/TemperatureFields.h"

class CTempSensor;

class CTempSensorDlg : public DeviceDialog {
    Q_OBJECT
public:
    static constexpr int kResource = 164;
    static constexpr int kChannels = 2;
    // The numbered controls of channel A; channel B's are kChannelBOffset further.
    static constexpr int kSendCommandsA = 1100;  // radio pair: 1100 commands, 1101 values
    static constexpr int kSwitchPointA = 1102;
    static constexpr int kHysteresisA = 1103;
    static constexpr int kOffsetA = 1104;
    static constexpr int kChannelBOffset = 100;

    explicit CTempSensorDlg(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    bool CheckValues() override;
    void WriteBack() override;

private:
    struct Channel {
        ModeRadios mode;
        ValueRow switchPoint;
        ValueRow hysteresis;
        SendStepSlider step;
        CyclicRow cyclic;
        ValueRow offset;
    };
    // The dialog's values of a channel, in the units shown.
    struct Values {
        int mode = 0;
        int cyclic = 0;
        double switchPoint = 0;
        double hysteresis = 0;
        double offset = 0;
    };

    QWidget* BuildChannel(int channel);
    void ApplyVisibility();
    void ApplyGroupRules();
    void ApplyCyclicRule(int channel);
    int CyclicTime(int channel);
    void ApplyMovedSteps(CTempSensor& t, bool member) const;
    void CopyToMember(CComp& member) const;

    std::array<Channel, kChannels> channels_;
    std::array<Values, kChannels> values_;
};
