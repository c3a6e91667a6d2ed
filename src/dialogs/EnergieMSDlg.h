#pragma once
// The energy sensor (type 54): how often and how precisely it sends energy, power, voltage and
// current (settings, also for the selection group at once), and the transfer factor of its
// current measurement (OEM parameters).

#include <array>
#include <string>

#include "dialogs/DeviceDialog.h"
#include "dialogs/SendStepSlider.h"
#include "model/EnergieMS.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSlider;

// The texts under the current and the power slider for a transfer factor; empty for a factor
// outside 1..10.
std::string MaxCurrentText(int factor);
std::string MaxPowerText(int factor);

class CEnergieMSDlg : public DeviceDialog {
    Q_OBJECT
public:
    static constexpr int kResource = 1942;
    // The energy interval slider: from position 10 to the position of 60 minutes.
    static constexpr int kFirstIntervalPos = 10;
    static constexpr int kMaxInterval = 60;

    // The three quantities with a switch and a send step, and their index in the model: the
    // device sends quantity 2 with the voltage's switch and 3 with the current's, whatever the
    // model's names of the indexes say.
    enum Sent { kPower, kVoltage, kCurrent, kSentCount };
    static constexpr std::array<int, kSentCount> kQuantityIndex = {1, 2, 3};

    explicit CEnergieMSDlg(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    bool ReadCalibration(DataExchange& dx);
    void WriteBack() override;

private:
    struct Quantity {
        QCheckBox* transmit = nullptr;  // "Übertragung aktiv"
        SendStepSlider step;
        QLabel* maxText = nullptr;  // power and current only
    };

    QGroupBox* BuildEnergy();
    QGroupBox* BuildQuantity(Sent q);
    QGroupBox* BuildCalibration();
    // Whether the switches are locked because the sensor (or a group member) sends to a receiver
    // on data points 0..3; the quantities switched off in any member are locked then too.
    bool SwitchesLocked() const;
    bool OffInSomeMember(Sent q) const;
    void ApplyEnableRule(Sent q);
    void ApplyMovedSteps(CEnergieMS& e) const;
    static std::int32_t& Transmit(CEnergieMS& e, Sent q);

    QSlider* energyInterval_ = nullptr;
    QLabel* energyText_ = nullptr;
    std::array<Quantity, kSentCount> quantities_;
    std::array<int, kSentCount> transmit_{};
    std::array<QLineEdit*, CEnergieMS::kCalibrationBytes> calibration_{};
    std::array<std::int32_t, CEnergieMS::kCalibrationBytes> calibrationBytes_{};
    QGroupBox* calibrationGroup_ = nullptr;
    bool switchesLocked_ = false;
};

class CEnergieMSOemDlg : public DeviceDialog {
    Q_OBJECT
public:
    static constexpr int kResource = 2042;
    static constexpr int kMinFactor = 1;
    static constexpr int kMaxFactor = 10;

    explicit CEnergieMSOemDlg(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void WriteBack() override;

private:
    QLineEdit* factorEdit_ = nullptr;
    int factor_ = 1;
};
