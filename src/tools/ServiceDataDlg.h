#pragma once
// The service data of one device: what it reported about itself when it was read in (shown
// only) and its calibration values (edited; where they live depends on the device's type).

#include "dialogs/DeviceDialog.h"
#include "model/ServiceData.h"

class CServiceDataDlg : public DeviceDialog {
    Q_OBJECT
public:
    static constexpr int kResource = 177;
    // The fields; the numbers are this dialog's own.
    static constexpr int kOriginalSerial = 1000;
    static constexpr int kSampleCase = 1001;
    static constexpr int kProduction = 1002;
    static constexpr int kTestFlags = 1003;
    static constexpr int kMaxTemperatureBase = 1004;
    static constexpr int kMaxTemperatureProcessor = 1005;
    static constexpr int kOverloadErrors = 1006;
    static constexpr int kOffsetA = 1010;
    static constexpr int kSlopeA = 1011;
    static constexpr int kOffsetB = 1012;
    static constexpr int kSlopeB = 1013;
    static constexpr int kUserOffsetA = 1014;
    static constexpr int kUserOffsetB = 1015;
    static constexpr int kCal7 = 1016;  // .. kCal7 + 3 for "Cal 10"
    static constexpr int kPulseA = 1020;
    static constexpr int kPulseB = 1021;

    explicit CServiceDataDlg(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void WriteBack() override;

private:
    void ExchangeCalibration(DataExchange& dx, int id, servicedata::CalibrationField field,
                             std::int32_t& value, std::int32_t stored);

    servicedata::CalibrationValues values_;
    servicedata::CalibrationValues stored_;  // as the window opened
};
