#pragma once
// "RF-Settings": the transceiver registers, firmware parameters, serial number and battery
// thresholds of one device, with the frequency calculator of its transceiver family; its gateway
// form edits the gateway's configuration block, name and serial number and switches continuous
// sending. "CC1000 Test": the nine test and calibration registers of the older family.

#include <array>
#include <cstdint>

#include "comm/GatewayRfSettings.h"
#include "model/RfSettings.h"
#include "ui/Dialog.h"

class CComp;

class CRfSettingsDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 136;
    static constexpr int kFirstRegister = 1000;  // .. + 29, left column first
    static constexpr int kFirstFirmware = 1040;  // "Bios-Param 0" .. + 7
    static constexpr int kDelayClass = 1050;
    static constexpr int kTrim = 1051;
    static constexpr int kHwVersion = 1052;
    static constexpr int kSwVersion = 1053;
    static constexpr int kSerial = 1054;
    static constexpr int kFirstThreshold = 1060;  // "Batterieschwelle1" .. + 3
    static constexpr int kTransmit = 1070;
    static constexpr int kReceive = 1071;
    static constexpr int kMeasured = 1072;
    static constexpr int kDeviation = 1073;
    static constexpr int kTolerance = 1074;
    static constexpr int kCalculate = 1080;
    static constexpr int kLoadLater = 1081;
    static constexpr int kLoadSerial = 1082;
    // The gateway's own buttons and its name ("GW  Fertigung:").
    static constexpr int kGatewayName = 1055;
    static constexpr int kLoadGatewayName = 1083;  // "GW F. laden"
    static constexpr int kSendingOn = 1084;        // "Dauersend EIN"
    static constexpr int kSendingOff = 1085;       // "Dauersend AUS"

    // The component form.
    CRfSettingsDlg(CComp& comp, QWidget* parent = nullptr);
    // The gateway form: the dialog reads and changes `gateway`, and marks there what to write.
    CRfSettingsDlg(GatewayRfSettings& gateway, QWidget* parent = nullptr);

    bool OnCommand(int id) override;
    // Set when the dialog ended with "Später laden": store, but do not load now.
    bool later = false;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void OnOK() override;

private:
    CRfSettingsDlg(CComp* comp, GatewayRfSettings* gateway, QWidget* parent);
    void BuildControls();
    void ShowComponent();
    void ShowGateway();
    void Calculate();
    void LoadSerial();
    // "GW F. laden", "Dauersend EIN" and "Dauersend AUS": mark the gateway write and close.
    void MarkGatewayAction(int id);
    // Takes the values; false when they are not acceptable (the user was told).
    bool TakeValues();
    void TakeComponentValues(const RfTransceiverSettings& taken);
    bool NewGeneration() const;
    bool HasThresholds() const;
    // The serial number shown when the dialog opened.
    std::uint32_t SubjectSerial() const;

    CComp* comp_;                 // the component form's
    GatewayRfSettings* gateway_;  // the gateway form's
    RfTransceiverSettings rf_;
    std::array<std::int32_t, 4> thresholdsMv_{};
    std::uint32_t serial_ = 0;
    rfsettings::FrequencyInput frequencies_;
};

class CRfRegisterDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 166;
    static constexpr int kFirstField = 1000;  // TEST 0 .. 6, CAL 0 .. 1
    static constexpr int kOkOnly = 1049;

    CRfRegisterDlg(CComp& comp, QWidget* parent = nullptr);

    bool OnCommand(int id) override;
    bool withoutLoad = false;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CComp& comp_;
};
