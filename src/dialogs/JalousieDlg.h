#pragma once
// Settings of the blind actuators (types 18 and 27): which blind action each event of the linked
// sensors triggers and for how long, which sensors are safety objects (type 27, at most two) and
// the blind's safety position.

#include <string>

#include "dialogs/SensorSlotDialog.h"
#include "ui/TimeSlider.h"

class CJalousieDlg : public SensorSlotDialog {
    Q_OBJECT
public:
    static constexpr int kResource = 142;
    // Run times above this many seconds mean that the blind never stops by itself; the slider's
    // last step (4500 s) stands for that, stored as the device's "endless".
    static constexpr int kLongestRunTime = 3600;
    static constexpr int kEndlessRunTime = 4500;
    static constexpr int kMaxSafetyObjects = 2;

    explicit CJalousieDlg(QWidget* parent = nullptr);

    // "Tastbetrieb", seconds or minutes, or "keine automatische Abschaltung".
    static std::string FormatRunTime(int seconds);
    // "Kein zyklischer Empfang nötig" for 0, else as FormatSeconds.
    static std::string FormatSafetyCycle(int seconds);

protected:
    bool OnInitDialog() override;
    void FillFunctions() override;
    void ApplyFunction(int code) override;
    bool CommitSlot(CSensorEntry& entry, int slot) override;
    QString SlotCaption(const CSensorEntry& entry, int slot) const override;
    void PrepareForTable(CSensorEntry& entry) const override;
    void ClearSlotControls() override;
    bool CheckOwnSettings() override;
    void WriteOwnSettings() override;
    bool HasOwnGroupSettings() const override { return false; }

private:
    // Type 27 has safety objects and the push operation.
    bool IsSafetyActuator() const;
    // The blind or shutter mode that marks its function "(Standard)".
    int BlindMode() const;
    // Whether the current sensor may leave the run time at 0 ("Tastbetrieb") on this slot.
    bool AllowsPushOperation(int slot) const;
    bool SlotLocked() const;
    void SetupSliders(const CSensorEntry& e, int code);

    QLabel* safetyLabel_ = nullptr;
    QComboBox* safetyPosition_ = nullptr;
    // The last run time (tenths) the user set, which the actuator takes as its own; -1: none.
    int lastRunTime_ = -1;
};
