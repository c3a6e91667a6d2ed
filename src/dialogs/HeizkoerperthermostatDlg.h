#pragma once
// The radiator thermostat (type 65): the device it works with, its measuring, control and
// window-open settings, and the set points and week time programme of its autonomous mode
// (settings, also for the selection group at once); and the valve drive's OEM values.

#include <array>
#include <cstdint>
#include <string>

#include "dialogs/DeviceDialog.h"
#include "model/HeizVentil.h"
#include "roommanager/Zeitprogramm.h"

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QSlider;

class CHeizkoerperthermostatDlg : public DeviceDialog {
    Q_OBJECT
public:
    static constexpr int kResource = 2129;

    // Control numbers.
    enum ControlId {
        kAssignedCaption = 1001,
        kAssignedText,
        kSendOwnTemperature,
        kSendStep,
        kCycleTime,
        kCycleTimeText,
        kOffset,
        kFrostProtection,
        kWindowOpen,
        kWindowLevel,
        kWindowText,
        kHeatingPause,
        kHeatingPauseCaption,
        kHeatingPauseUnit,
        kAutonomousGroup,
        kDaySetpoint,
        kNightSetpoint,
        kManualSetpoint,
        kWeekProgramme,
        kDaylightSaving,
        kHrvFlags,
        kTimeBeforeAck,
        kMotorInit,
        kUserWatchOffset,
        kFrostLeadOnly,  // the group window's note that only the lead takes the frost protection
    };

    // Cycle time range in seconds; the stored time is not clamped into it.
    static constexpr int kMinCycleTime = 300;
    static constexpr int kMaxCycleTime = 3600;
    static constexpr int kLastWindowLevel = 10;

    explicit CHeizkoerperthermostatDlg(QWidget* parent = nullptr);

    bool OnCommand(int id) override;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void WriteBack() override;

private:
    QWidget* BuildAssignment();
    QGridLayout* BuildMeasuring();
    QGroupBox* BuildAutonomous();
    QGridLayout* BuildDeviceValues();

    void ShowAssignment();
    // Enables the level slider, the heating pause and the text while detection is ticked.
    void ApplyWindowOpenRules();
    void EditProgramme();
    void ApplyMovedStep(CHeizVentil& v);
    void CopyToMember(const CHeizVentil& v, CComp& member);

    // What the controls exchange (temperatures in degrees).
    int sendOwn_ = 0;
    double offset_ = 0;
    double frost_ = 0;
    double day_ = 0;
    double night_ = 0;
    double manual_ = 0;
    int daylight_ = 0;
    int hrvFlags_ = 0;
    int timeBeforeAck_ = 0;
    int heatingPause_ = 0;
    int motorInit_ = 0;
    int userWatchOffset_ = 0;
    int windowOpen_ = 0;

    // The programme is edited on this copy; it reaches the thermostat only with OK.
    CZeitprogramm programme_;
    // The user closed the programme's editor with OK (group members take the programme then).
    bool programmeEdited_ = false;
};

// The valve drive's OEM values: motor currents, pulse counts, control factors, the display's
// backlight, the watch offset and the clock's default time.
class CHeizVentilOemDlg : public DeviceDialog {
    Q_OBJECT
public:
    static constexpr int kResource = 2147;
    static constexpr int kFirstField = 1001;  // fields numbered in the order of kFields

    // One value: the member of the thermostat it edits and its range, if it has one.
    struct Field {
        std::int32_t CHeizVentil::*member;
        bool limited;
        int minimum;
        int maximum;
    };
    static constexpr std::size_t kFieldCount = 22;
    static const std::array<Field, kFieldCount> kFields;

    explicit CHeizVentilOemDlg(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void WriteBack() override;

private:
    std::array<int, kFieldCount> values_{};
};
