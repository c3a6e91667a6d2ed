#pragma once
// The push buttons (types 1, 2 and 3): what each rocker is assigned to, the transmit power and
// the LED behaviour (settings), and whether the device has LEDs at all (OEM parameters).

#include <array>

#include "dialogs/DeviceDialog.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSlider;

class CTasterDlg : public DeviceDialog {
    Q_OBJECT
public:
    static constexpr int kResource = 2054;
    static constexpr int kRockers = 4;
    // Older devices cannot take the options: only the assignments are shown.
    static constexpr std::int32_t kOptionsVersion = 137;
    static constexpr int kMaxLedDuration = 250;

    explicit CTasterDlg(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void WriteBack() override;

private:
    QGroupBox* BuildAssignments();
    QGroupBox* BuildTransmitPower();
    void BuildLedOptions();
    // How many rocker rows the device type has.
    int RockerCount() const;
    void ShowOptions();
    // The duration edit follows the two LED boxes.
    void ApplyLedRule();
    // The LED duration and the while-pressed box as the device holds them.
    void TakeStoredLedTimes();
    void OnLedOnKeyPress();
    void OnLedWhilePressed();

    std::array<QLabel*, kRockers> rockerCaptions_{};
    std::array<QLineEdit*, kRockers> rockers_{};
    QGroupBox* transmitGroup_ = nullptr;
    QSlider* transmitPower_ = nullptr;
    QCheckBox* ledOnKeyPress_ = nullptr;
    QLabel* durationCaption_ = nullptr;
    QLineEdit* duration_ = nullptr;
    QCheckBox* whilePressed_ = nullptr;
    QCheckBox* ledOnRadioAck_ = nullptr;
    QCheckBox* orientationLed_ = nullptr;

    int position_ = 1;
    int ledOnKeyPressOn_ = 0;
    int durationValue_ = 0;
    int whilePressedOn_ = 0;
    int ledOnRadioAckOn_ = 0;
    int orientationLedOn_ = 0;
};

class CTasterOemDlg : public DeviceDialog {
    Q_OBJECT
public:
    static constexpr int kResource = 2061;

    explicit CTasterOemDlg(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void WriteBack() override;

private:
    QCheckBox* withLed_ = nullptr;
    int withLedOn_ = 0;
};
