#pragma once
// The analog input (type 24): per channel the measuring range (a voltage or current range mapped
// onto a value range, or a PT 1000 probe with an offset), what it sends (switch commands at a
// switch point with a hysteresis, the measured value or a percentage of the range) and its cyclic
// sending. In selection mode it sets every analog input of the group at once, as far as their
// connections and software versions allow.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include <QString>

#include "dialogs/CyclicSendControls.h"
#include "dialogs/DeviceDialog.h"
#include "dialogs/SendStepSlider.h"
#include "model/AnalogIn.h"
#include "model/AnalogUnits.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// How the dialog stores a channel's switch point, hysteresis and offset; how it shows the first
// two is the model's (model/AnalogUnits.h).
namespace analog_units {

std::int32_t StoredSwitchPoint(int rangeType, double minimum, double maximum, double shown);
// The device units a shown switch point stands for, before they are made whole.
double SwitchPointUnits(int rangeType, double minimum, double maximum, double shown);
// At least 1 on the voltage and current ranges.
std::int32_t StoredHysteresis(int rangeType, double minimum, double maximum, double shown);
double ShownOffset(std::int32_t stored);

// A channel's measuring range as the window shows it.
struct ChannelRange {
    int type = 0;
    double minimum = 0;
    double maximum = 0;
};
std::int32_t StoredOffset(double shown);

}  // namespace analog_units

class CAnalogInDlg : public DeviceDialog {
    Q_OBJECT
public:
    static constexpr int kResource = 231;
    static constexpr int kChannels = 2;

    explicit CAnalogInDlg(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    // The range, switch-point, hysteresis, percentage and old-firmware cyclic checks; a refusal
    // writes nothing.
    bool CheckValues() override;
    void WriteBack() override;

private:
    struct Channel {
        QComboBox* range = nullptr;
        QLabel* valueRangeCaption = nullptr;  // "Messwert:"
        QLineEdit* minimum = nullptr;
        QLabel* rangeTo = nullptr;  // "bis"
        QLineEdit* maximum = nullptr;
        QButtonGroup* sendMode = nullptr;
        std::array<QRadioButton*, 3> sendModes{};  // switch commands, value, percentage
        QLabel* switchPointCaption = nullptr;
        QLineEdit* switchPoint = nullptr;
        QLabel* hysteresisCaption = nullptr;
        QLineEdit* hysteresis = nullptr;
        SendStepSlider step;
        QLabel* percentMinCaption = nullptr;
        QLineEdit* percentMin = nullptr;
        QLabel* percentMaxCaption = nullptr;
        QLineEdit* percentMax = nullptr;
        QCheckBox* invert = nullptr;
        QLabel* offsetCaption = nullptr;
        QLineEdit* offset = nullptr;
        CyclicSendControls cyclic;
    };
    // The values as the edits show them.
    struct Shown {
        // Doubles: the range as it was typed (stored as floats), the others in its units, so
        // that an untouched OK stores every value again as it was.
        double minimum = 0;
        double maximum = 0;
        double switchPoint = 0;
        double hysteresis = 0;
        int percentMin = 0;
        int percentMax = 0;
        int invert = 0;
        double offset = 0;
        int cyclic = 0;
        int step = 0;
    };
    // What the members of the selection group use on one channel.
    struct GroupUse {
        bool connected = false;
        bool pt1000 = false;
        std::array<bool, 3> sendModes{};
    };

    QGroupBox* BuildChannel(int channel);
    void LoadShown(int channel);

    bool NewFirmware() const;
    int SelectedRange(int channel) const;
    int SelectedSendMode(int channel) const;
    void OnRangeChosen(int channel);
    void ShowHeldInChosenRange(int channel);
    void ShowMovedValue(QLineEdit* edit, const QString& text);
    void GiveBackMovedValues(int channel);
    void ApplyVisibility();
    void ApplyChannelVisibility(int channel);
    void ApplyGroupRules();
    void HideForGroup(int channel, const GroupUse& use, bool locked);
    std::array<GroupUse, kChannels> UseInGroup(bool& mixedVersions) const;

    bool CheckChannel(int channel) const;
    bool CheckSwitchPointHeld(int channel) const;
    bool CheckHysteresisHeld(int channel) const;
    // Whether the device would get another hysteresis: a typed one, or a stored one measured in a
    // new range.
    bool HysteresisChanges(int channel) const;
    // Whether the user chose the range or typed one of its ends.
    bool RangeTouched(int channel) const;
    bool ChannelTouched(int channel) const;
    // The settings as the controls give them.
    CAnalogIn Values() const;
    // What the user changed among the controls the window shows: one a later choice hid is left
    // as it was stored.
    bool ChangedShown(const QWidget* w) const;
    bool AnyChangedShown(std::initializer_list<const QWidget*> controls) const;
    // The range end the user typed, if any.
    QLineEdit* TypedRangeEnd(int channel) const;
    bool CopiesRangeEnds(int channel) const;
    bool CopiesSwitchPoint(int channel) const;
    bool CopiesHysteresis(int channel) const;
    analog_units::ChannelRange RangeAfterCopy(int channel, const CAnalogIn& lead, const CAnalogIn& member) const;
    bool CheckMembersHold() const;
    void RefuseForMember(QLineEdit* field, int text, const CComp& member,
                         const analog_units::ChannelRange& range) const;
    void CopyToMember(CComp& member) const;
    void CopyChannelToMember(int channel, CAnalogIn& m) const;
    bool Visible(const QWidget* w) const;
    bool Exchanged(const DataExchange& dx, const QWidget* field) const;

    std::array<Channel, kChannels> channels_;
    std::array<Shown, kChannels> shown_{};
    // A switch point or hysteresis the window moved into a newly chosen range's units while the
    // user had left it alone: what it showed before and what the window put in.
    struct MovedValue {
        QLineEdit* edit;
        QString opening;
        QString shown;
    };
    std::vector<MovedValue> moved_;
};
