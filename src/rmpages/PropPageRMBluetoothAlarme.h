#pragma once
// "Alarme": three SMS alarms of the Divo-Zovavez (when an event occurs, send the status or a text
// template to a first number, optionally wait for a confirmation and try a second and a third
// number) and the SMS warning on weak batteries.
//
// The page writes only in OnOK. When it is shown again it offers the phone book and the text
// templates as they are now in the configuration, keeping its own choices.

#include <array>

#include "rmpages/RmPage.h"

class QCheckBox;
class QComboBox;
class QGridLayout;

class CPropPageRMBluetoothAlarme : public RmPage {
public:
    static constexpr int kResource = 1964;
    static constexpr int kAlarms = 3;
    struct Row {
        int enable, whenKind, whenObject, thenKind, thenObject, target1, wait1, minutes1, target2,
            wait2, minutes2, target3;
    };
    static constexpr std::array<Row, kAlarms> kRows = {{
        {2500, 2502, 2503, 2504, 2505, 2506, 2507, 1988, 2509, 2508, 2007, 2510},
        {2514, 2511, 2516, 2517, 2518, 2512, 2515, 2017, 2513, 2519, 2025, 2520},
        {2524, 2521, 2526, 2527, 2528, 2522, 2525, 2033, 2523, 2529, 2041, 2530},
    }};
    static constexpr int kBatteryWarning = 2532;
    static constexpr int kBatteryTarget = 2531;
    static constexpr int kMaxMinutes = 120;

    // Kinds of their own beside the object kinds.
    static constexpr int kSecurityAlarm = 115;
    static constexpr int kSmokeAlarm = 116;
    static constexpr int kSendSms = 110;
    static constexpr int kStatus = 111;
    static constexpr int kDelayed = 112;

    explicit CPropPageRMBluetoothAlarme(const DevicePageRequest& request);

    bool OnSetActive() override;
    void OnOK() override;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    struct Controls {
        QComboBox* whenKind = nullptr;
        QComboBox* whenObject = nullptr;
        QComboBox* thenKind = nullptr;
        QComboBox* thenObject = nullptr;
        std::array<QComboBox*, 3> targets{};
    };
    struct Values {
        int enabled = 0;
        int wait1 = 0;
        int wait2 = 0;
        int minutes1 = 0;
        int minutes2 = 0;
    };

    void CreateAlarm(QGridLayout* grid, int a);
    std::int32_t* Changed(int a) const;
    void FillWhenKinds(int a);
    void FillThenKinds(int a);
    // `keepStored`: a wish the combo does not list is shown and kept; otherwise the first item
    // stands in (after the user chose another kind).
    void FillObjects(QComboBox* combo, int kind, std::int32_t wish, bool switchingOnly,
                     bool keepStored = true);
    void FillTargets(int a, const std::array<std::int32_t, 3>& wishes);
    void FillBatteryTarget(std::int32_t wish);
    void UpdateEnabling(int a);
    void UpdateAllEnabling();
    void OnEnableOrWaitClicked(int a);
    void OnWhenKindChosen(int a);
    void OnThenKindChosen(int a);
    void OnBatteryClicked();
    bool AnyInUse(int first, int last) const;

    std::array<Controls, kAlarms> controls_{};
    std::array<Values, kAlarms> values_{};
    QComboBox* batteryTarget_ = nullptr;
    int batteryWarning_ = 0;
    // The time-switch hint is shown once per opening.
    bool timeSwitchHintDue_ = true;
};
