#pragma once
// The heating actuator (type 55): its comfort extension, where its set point comes from, its two
// set points and its behaviour on mains return, with the devices assigned to its inputs (main
// settings, also for the selection group at once); and the second set of the same values that
// the device keeps over a reset to its delivery state (OEM parameters).
//
// The actual-temperature check and the set-point source change only the dialog until OK (ticking
// the check chooses the assigned device as the source); "Abbrechen" leaves the actuator as it was.

#include <cstdint>

#include "dialogs/DeviceDialog.h"

class CComp;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSlider;

namespace heating {

// The comfort extension's range in minutes.
inline constexpr int kMinComfort = 10;
inline constexpr int kMaxComfort = 1080;
// The range of a set point, °C.
inline constexpr double kMinSetPoint = 5.0;
inline constexpr double kMaxSetPoint = 30.0;

// Who feeds a heating actuator, as its connections recorded it.
struct Assignments {
    bool roomController = false;  // RC/RCF
    bool roomManager = false;     // RM
    bool central = false;         // HM
    bool actualValue = false;

    static Assignments Of(const CComp& actuator);
    bool Any() const { return roomController || roomManager || central; }
    // The assigned device can give the actual temperature.
    bool OffersActualTemperature() const {
        return roomController || (roomManager && actualValue) || central;
    }
};

}  // namespace heating

class CHeizungsaktorDlg : public DeviceDialog {
    Q_OBJECT
public:
    static constexpr int kResource = 2008;
    // "Netzwiederkehr:" entries' item data.
    static constexpr int kBackupMode = 1;
    static constexpr int kOldValue = 2;

    explicit CHeizungsaktorDlg(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void WriteBack() override;

private:
    // What selection mode shows, decided over the whole selection group.
    struct GroupView {
        bool actualTemperature = true;
        bool source = true;
        bool comfortCaption = true;
        bool modeGroup = true;
        bool windowGroup = true;
    };

    QWidget* BuildSource();
    QGroupBox* BuildSetPointGroup(const char* title, const char* caption, const char* name,
                                  QLabel*& text, QLineEdit*& setPoint);
    QWidget* BuildAssignments();
    void FillAssignedTexts();
    void ApplyEnableRules();
    void ApplyGroupRules();
    GroupView GroupViewOfMembers() const;
    void OnActualTemperatureClicked();
    void CopyToMember(CComp& member) const;

    QSlider* comfort_ = nullptr;
    QLabel* comfortText_ = nullptr;
    QLabel* comfortCaption_ = nullptr;
    QButtonGroup* source_ = nullptr;
    QCheckBox* useActual_ = nullptr;
    QLabel* assignedCaption_ = nullptr;
    QLabel* assignedText_ = nullptr;
    QGroupBox* modeGroup_ = nullptr;
    QLabel* modeText_ = nullptr;
    QLineEdit* modeSetPoint_ = nullptr;
    QGroupBox* windowGroup_ = nullptr;
    QLabel* windowText_ = nullptr;
    QLineEdit* windowSetPoint_ = nullptr;
    QComboBox* powerReturn_ = nullptr;
    QWidget* assignments_ = nullptr;
    QCheckBox* assignedRc_ = nullptr;
    QCheckBox* assignedRm_ = nullptr;
    QCheckBox* assignedHm_ = nullptr;
    QCheckBox* actualPresent_ = nullptr;
    QLabel* powerDownCaption_ = nullptr;
    QLineEdit* powerDown_ = nullptr;

    heating::Assignments assigned_;
    GroupView groupView_;
    int sourceIndex_ = 0;
    int useActualValue_ = 0;
    double modeSetPointValue_ = 0;
    double windowSetPointValue_ = 0;
    int powerDownValue_ = 0;
};

class CHeizungsaktorOemDlg : public DeviceDialog {
    Q_OBJECT
public:
    static constexpr int kResource = 2034;

    explicit CHeizungsaktorOemDlg(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void WriteBack() override;

private:
    void OnExternalSensorClicked();
    void EnableSourceRadios();

    QSlider* comfort_ = nullptr;
    QLabel* comfortText_ = nullptr;
    QButtonGroup* source_ = nullptr;
    QCheckBox* externalSensor_ = nullptr;
    QLineEdit* modeSetPoint_ = nullptr;
    QLineEdit* windowSetPoint_ = nullptr;

    int sourceIndex_ = 0;
    int externalSensorValue_ = 0;
    double modeSetPointValue_ = 0;
    double windowSetPointValue_ = 0;
};
