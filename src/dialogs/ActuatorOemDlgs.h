#pragma once
// OEM parameters of the switching (type 16), dimming (17) and blind actuators (18, 27): the
// pre-warning before switching off, blinking, the PWM restart, the blind's times and its
// basic-mode and safety defaults. Opened by the plan's OEM command; none of them sets the
// without-load flag itself, so "OK + Laden" (shown by the dimmer's dialog only) loads at once.

#include <array>
#include <cstdint>

#include "dialogs/DeviceDialog.h"

class CJalousie;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;

// The pre-warning and blink rows the switching and the dimming actuator share.
class PreWarningRows {
public:
    static constexpr int kMaxTime = 65535;  // seconds
    static constexpr int kMaxBlinks = 127;

    struct Values {
        int time = 0;
        int blinks = 0;
        int blinkWhenLearning = 0;
        int pwmRestart = 0;
    };

    // Adds the four rows to the grid from row `row` on.
    void Build(QWidget* owner, QGridLayout* grid, int row);
    void Exchange(DataExchange& dx);
    // Which rows the user changed, in the order of Values.
    std::array<bool, 4> Touched() const;

    Values values;

private:
    QLineEdit* time_ = nullptr;
    QLineEdit* blinks_ = nullptr;
    QCheckBox* blinkWhenLearning_ = nullptr;
    QCheckBox* pwmRestart_ = nullptr;
};

class CSchaltaktorOemDlg : public DeviceDialog {
    Q_OBJECT
public:
    static constexpr int kResource = 159;
    // Devices from this software version keep their values in the second set.
    static constexpr std::int32_t kSecondSetVersion = 6;

    explicit CSchaltaktorOemDlg(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void WriteBack() override;

private:
    PreWarningRows rows_;
    QCheckBox* basicModePush_ = nullptr;
    int basicModePushValue_ = 0;
};

class CDimmerOemDlg : public DeviceDialog {
    Q_OBJECT
public:
    static constexpr int kResource = 162;

    explicit CDimmerOemDlg(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void WriteBack() override;

private:
    PreWarningRows rows_;
};

class CJalousieOemDlg : public DeviceDialog {
    Q_OBJECT
public:
    static constexpr int kResource = 157;
    // The blind actuator with basic-mode and safety defaults; type 18 has only the times.
    static constexpr int kSecondGeneration = 27;
    static constexpr int kMaxTime = 25500;              // ms
    static constexpr int kMaxCounterRunTime = 6553500;  // ms
    static constexpr int kMaxRunTime = 3600;            // seconds
    static constexpr int kEndlessRunTime = 9999;        // as typed; stored as 65535

    // The modes of "Funktion" in their radio order.
    enum Mode { kBlind, kShutter, kShutterWithOpening };

    explicit CJalousieOemDlg(QWidget* parent = nullptr);

    // Radio index of a stored mode code, -1 for an unknown code; and back.
    static int ModeIndex(std::int32_t code);
    static std::int32_t ModeCode(int index);
    // The basic-mode run time as shown (seconds) from the stored tenths, and back.
    static int ShownRunTime(std::int32_t tenths);
    static std::int32_t StoredRunTime(int seconds);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    bool CheckValues() override;
    void WriteBack() override;

private:
    struct Times {
        int reversalPause = 0;
        int stepDuration = 0;
        int counterRunTime = 0;
        int pushModeTime = 0;
        int blinkWhenLearning = 0;
    };

    bool IsSecondGeneration() const;
    std::int32_t RunTimeTenths() const;
    // One of the four times, typed in ms and kept by the device in its own steps: a value
    // between them is refused with the two beside it.
    void ExchangeTime(DataExchange& dx, QLineEdit* field, int& value,
                      std::int32_t CJalousie::*first, std::int32_t CJalousie::*second, int maximum);
    QWidget* BuildTimes();
    QWidget* BuildBasicMode();
    QWidget* BuildSafety();

    QLabel* keptNote_ = nullptr;
    QLabel* lostWarning_ = nullptr;
    QLineEdit* reversalPause_ = nullptr;
    QLineEdit* stepDuration_ = nullptr;
    QLineEdit* counterRunTime_ = nullptr;
    QLineEdit* pushModeTime_ = nullptr;
    QCheckBox* blinkWhenLearning_ = nullptr;
    QButtonGroup* mode_ = nullptr;
    QLineEdit* runTime_ = nullptr;
    QComboBox* safetyPosition_ = nullptr;
    QButtonGroup* safetyLink_ = nullptr;
    QCheckBox* cycleExpired_ = nullptr;
    QCheckBox* resetSafety_ = nullptr;
    QWidget* basicMode_ = nullptr;
    QWidget* safety_ = nullptr;

    Times times_;
    int modeIndex_ = -1;
    int runTimeValue_ = 0;
    int safetyIndex_ = -1;
    int safetyLinkIndex_ = 0;
    int cycleExpiredValue_ = 0;
    int resetSafetyValue_ = 0;
};
