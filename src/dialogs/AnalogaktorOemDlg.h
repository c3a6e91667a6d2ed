#pragma once
// OEM parameters of the analog actuator (type 25): the second set of its settings, which the
// device keeps over a reset to its delivery state. Opened by the plan's OEM command; only "OK"
// sets the without-load flag.

#include <cstdint>

#include "dialogs/DeviceDialog.h"

class QButtonGroup;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QRadioButton;

// "Ausgang:" with "0 - 10 Volt" / "1 - 10 Volt", "Kennlinie:" with "linear" / "logarithmisch"
// and "Faktor:", which both analog actuator dialogs have.
struct AnalogOutputControls {
    QLabel* rangeCaption = nullptr;
    QRadioButton* range0To10 = nullptr;
    QRadioButton* range1To10 = nullptr;
    QButtonGroup* range = nullptr;
    QButtonGroup* characteristic = nullptr;
    QLabel* factorCaption = nullptr;
    QLineEdit* factor = nullptr;

    static constexpr int kMaxFactor = 127;

    // Three grid rows from `row` on.
    void Build(QWidget* owner, QGridLayout* grid, int row);
    // The range, the characteristic and the factor (-127..127).
    void Exchange(DataExchange& dx, int& rangeIndex, int& characteristicIndex, int& factorValue);
};

class CAnalogaktorOemDlg : public DeviceDialog {
    Q_OBJECT
public:
    static constexpr int kResource = 233;
    // Devices from this software version keep the last value in basic mode.
    static constexpr std::int32_t kLastValueVersion = 7;
    static constexpr int kMaxPreWarningTime = 65535;  // seconds
    static constexpr int kMaxBlinks = 127;
    static constexpr int kMaxPercent = 100;

    explicit CAnalogaktorOemDlg(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void WriteBack() override;

private:
    struct Values {
        int preWarningTime = 0;
        int blinks = 0;
        int pwmRestart = 0;
        int blinkWhenLearning = 0;
        int blinkOnWeakBattery = 0;
        int lowerLimit = 0;
        int upperLimit = 0;
        int relayPresent = 0;
        int relaySwitchesAlong = 0;
        int lastValue = 0;
        int outputRange = 0;
        int characteristic = 0;
        int factor = 0;
    };

    bool KeepsLastValue() const;

    QLineEdit* preWarningTime_ = nullptr;
    QLineEdit* blinks_ = nullptr;
    QCheckBox* pwmRestart_ = nullptr;
    QCheckBox* blinkWhenLearning_ = nullptr;
    QCheckBox* blinkOnWeakBattery_ = nullptr;
    QLineEdit* lowerLimit_ = nullptr;
    QLineEdit* upperLimit_ = nullptr;
    QCheckBox* relayPresent_ = nullptr;
    QCheckBox* relaySwitchesAlong_ = nullptr;
    QCheckBox* lastValue_ = nullptr;
    AnalogOutputControls output_;

    Values values_;
};
