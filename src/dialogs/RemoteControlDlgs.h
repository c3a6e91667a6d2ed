#pragma once
// The remote controls without display: which devices receive each of the twelve channels of the
// remote control (type 21) and of the 12-key remote (type 49), shown only; and the alarm push
// button's OEM parameters (type 56).

#include <array>

#include "dialogs/DeviceDialog.h"

class QGridLayout;
class QLabel;
class QLineEdit;

// The twelve read-only receiver fields of a remote; field c shows channel c.
class RemoteReceiversDlg : public DeviceDialog {
    Q_OBJECT
public:
    static constexpr int kChannels = 12;

protected:
    explicit RemoteReceiversDlg(int resource, QWidget* parent);

    bool OnInitDialog() override;
    // Nothing is edited, so nothing is written.
    void WriteBack() override {}

    // The field of channel c, made on first use; the derived dialog places it.
    QLineEdit* ChannelField(QWidget* owner, int channel);

private:
    std::array<QLineEdit*, kChannels> fields_{};
};

// Remote control: six preselect keys, each a rocker with a left and a right channel
// (channel = 2 × (key − 1) + rocker).
class CFernbedienungDlg : public RemoteReceiversDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 241;
    explicit CFernbedienungDlg(QWidget* parent = nullptr);
};

// 12-key remote: keys 1..6 on two levels (channel = 6 × (level − 1) + key − 1).
class CFB12fachDlg : public RemoteReceiversDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 282;
    explicit CFB12fachDlg(QWidget* parent = nullptr);
};

class CFBAlarmtasterOemDlg : public DeviceDialog {
    Q_OBJECT
public:
    static constexpr int kResource = 2066;
    static constexpr int kMinPause = 5;
    static constexpr int kMaxPause = 180;
    static constexpr int kMaxRepetitions = 20;

    explicit CFBAlarmtasterOemDlg(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void WriteBack() override;

private:
    // The pause between repetitions only matters when the alarm is repeated.
    void OnRepetitionsChanged();

    QLineEdit* repetitions_ = nullptr;
    QLineEdit* pause_ = nullptr;
    QLineEdit* blinkTime_ = nullptr;
    int repetitionsValue_ = 0;
    int pauseValue_ = 0;
    int blinkTimeValue_ = 0;
};
