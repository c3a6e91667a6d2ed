#pragma once
// Sending of the impulse input (type 53): per channel whether it sends and how often it sends
// cyclically. In selection mode it sets every impulse input of the group at once.

#include <array>

#include "dialogs/DeviceDialog.h"
#include "dialogs/SendStepSlider.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSlider;

class CImpulsInDlg : public DeviceDialog {
    Q_OBJECT
public:
    static constexpr int kResource = 1940;
    static constexpr int kChannels = 2;
    // The interval sliders' range, in minutes.
    static constexpr int kMinInterval = 10;
    static constexpr int kMaxInterval = 60;

    explicit CImpulsInDlg(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void WriteBack() override;

private:
    struct Channel {
        QCheckBox* sendOn = nullptr;
        QLabel* cyclicCaption = nullptr;
        QSlider* interval = nullptr;
        QLabel* intervalText = nullptr;
        SendStepSlider accuracy;  // hidden: the device's send step, never stored
    };

    QGroupBox* BuildChannel(int channel);
    QGroupBox* BuildInternalInfo();
    // The interval slider of the channel, enabled while the channel sends.
    void ApplyChannelRule(int channel);
    std::int32_t StoredInterval(int channel) const;

    std::array<Channel, kChannels> channels_;
    std::array<int, kChannels> sendOn_{};
    std::array<QLineEdit*, 3> internal_{};
};
