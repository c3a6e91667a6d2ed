#pragma once
// "Testwerte": the six radio test values (delay-class spacing, minimum wait, the two reception
// limits, the hop count and the ACK time-out). Its only accepting button is "Laden".

#include "model/DeviceSettingsRules.h"
#include "ui/Dialog.h"

class CTestValuesDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 224;
    // The fields in their order; the numbers are this dialog's own.
    static constexpr int kEditClassSpacing = 1000;
    static constexpr int kEditMinWait = 1001;
    static constexpr int kEditMinRssiLearning = 1002;
    static constexpr int kEditMinRssiRouting = 1003;
    static constexpr int kEditMaxHops = 1004;
    static constexpr int kEditAckTimeout = 1005;

    explicit CTestValuesDlg(QWidget* parent = nullptr);

    devicesettings::RadioTestValues values;
    // A battery device takes only the ACK time-out: the other five are shown, not edited.
    bool onlyAckTimeout = false;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
};

// Shows the values; true and the edited values after "Laden". `onlyAckTimeout`: the values are a
// battery device's, which keeps only its ACK time-out.
bool EditRadioTestValues(devicesettings::RadioTestValues& values, QWidget* parent,
                         bool onlyAckTimeout = false);
