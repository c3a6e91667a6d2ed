#pragma once
// The room controller (type 5): switch commands at one or two switch points or the temperature
// value, its hysteresis, send step, cyclic sending, temperature offset and the offset of its
// set-point dial. As the controller of a heating actuator it shows the Comfort and ECO set points
// and sends at least hourly. In selection mode it sets every room controller of the group.

#include "dialogs/RoomTemperatureChannel.h"

class CRaumcontroller;

class CRaumcontrollerDlg : public DeviceDialog {
    Q_OBJECT
public:
    static constexpr int kResource = 170;
    // The numbered controls.
    static constexpr int kSendCommands = 1300;  // radio pair: 1300 commands, 1301 values
    static constexpr int kSwitchPoint1 = 1302;
    static constexpr int kSwitchPoint2 = 1303;
    static constexpr int kComfort = 1304;
    static constexpr int kEco = 1305;
    static constexpr int kHysteresis = 1306;
    static constexpr int kDialOffset = 1307;
    static constexpr int kTemperatureOffset = 1308;
    static constexpr RoomTemperatureChannel::Ids kChannelIds{
        kSendCommands, kSwitchPoint1, kSwitchPoint2, kComfort,
        kEco,          kHysteresis,   kDialOffset,   kTemperatureOffset};
    // From this software version the controller has a second switch point and a dial offset.
    static constexpr int kSecondPointVersion = 10;

    explicit CRaumcontrollerDlg(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void WriteBack() override;
    void OnTimer(int timerId) override;

private:
    void ApplyVisibility();
    void ApplyMovedSteps(CRaumcontroller& r, bool member) const;
    void CopyToMember(CComp& member) const;

    RoomTemperatureChannel temperature_;
};
