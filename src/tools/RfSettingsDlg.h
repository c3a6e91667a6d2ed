#pragma once
// "RF-Settings": the transceiver registers, firmware parameters, serial number and battery
// thresholds of one device, with the frequency calculator of its transceiver family; its gateway
// form edits the gateway's configuration block, name and serial number and switches continuous
// sending.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include "comm/GatewayRfSettings.h"
#include "dialogs/DeviceDialog.h"
#include "model/RfSettings.h"
#include "ui/Dialog.h"

class CComp;
class QKeyEvent;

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
    CRfSettingsDlg(const ProgramServices& services, CComp& comp, QWidget* parent = nullptr);
    // The gateway form: the dialog reads and changes `gateway`, and marks there what to write.
    CRfSettingsDlg(const ProgramServices& services, GatewayRfSettings& gateway,
                   QWidget* parent = nullptr);

    bool OnCommand(int id) override;
    // Set when the dialog ended with "Später laden": store, but do not load now.
    bool later = false;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    // Enter in the gateway form, opened as often only to look, writes nothing into the gateway.
    void keyPressEvent(QKeyEvent* event) override;

private:
    CRfSettingsDlg(const ProgramServices& services, CComp* comp, GatewayRfSettings* gateway,
                   QWidget* parent);
    void BuildControls();
    void ShowComponent();
    void ShowGateway();
    void ShowThresholds();
    void RememberOpened();
    void Calculate();
    // "Ser.Nr. laden": false when the number is not acceptable (the user was told).
    bool LoadSerial();
    // "GW F. laden", "Dauersend EIN" and "Dauersend AUS": mark the gateway write and close.
    void MarkGatewayAction(int id);
    // "Laden" of the gateway form with another serial number typed: the user is told to use
    // "Ser.Nr. laden" or to type the shown number again.
    void RefuseGatewaySerial();
    // Before `button` runs its own action and closes the window: when a field that the button
    // does not load was changed, the user is asked whether to go on; false to stay.
    bool ConfirmOthersDropped(int button, const std::vector<int>& own);
    // The label of the first loadable field, other than those in `own`, that no longer reads as
    // it did when the window opened; empty when there is none.
    QString FirstChangedField(const std::vector<int>& own) const;
    bool ReadsAsOpened(int id) const;
    // Takes the values; false when they are not acceptable (the user was told).
    bool TakeValues();
    // Each reads its fields; a bad one is named to the user and gives false.
    std::optional<long long> ReadField(int id, const QString& label, int base, long long minimum,
                                       long long maximum);
    bool ReadRegisters(RfTransceiverSettings& rf);
    bool ReadFirmware(RfTransceiverSettings& rf);
    bool ReadThresholds(RfTransceiverSettings& rf);
    bool ReadFrequencies(rfsettings::FrequencyInput& in);
    std::optional<std::uint32_t> ReadSerial();
    bool NewGeneration() const;
    bool HasThresholds() const;
    // The serial number shown when the dialog opened.
    std::uint32_t SubjectSerial() const;

    const ProgramServices& services_;        // the set the dialog runs under
    CComp* comp_;                            // the component form's
    GatewayRfSettings* gateway_;             // the gateway form's
    RfTransceiverSettings rf_;               // as the device or the gateway holds them
    std::array<QString, 4> thresholdTexts_;  // as shown
    struct Opened {
        int id;
        QString label;
        QString text;
    };
    std::vector<Opened> opened_;  // the loadable fields as the window opened, in its order
    std::uint32_t serial_ = 0;
};

// "RF-Test": the nine bytes of the device's tail record, which the older transceiver takes as
// its test and calibration registers.
class CRfRegisterDlg : public DeviceDialog {
    Q_OBJECT
public:
    static constexpr int kResource = 166;
    static constexpr int kFirstField = 1000;  // TEST 0 .. 6, CAL 0 .. 1
    static constexpr int kFields = 9;

    explicit CRfRegisterDlg(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    bool CheckValues() override;
    void WriteBack() override;

private:
    static QString FieldLabel(int i);
    TailRecord record_{};
};
