#pragma once
// The linked-sensor list and the four event slots of the actuator dialogs (switching, dimming,
// blind and analog actuators), written once.
//
// Life: initialisation makes a working copy of every sensor entry of the component and one row
// per (sensor address, sensor channel) whose sensor is on the plan; a row edits the last copy of
// its pair. Only the working copies change while the dialog runs. A commit stores the shown
// slot's controls into the current row's entry and, with several rows selected and an edit
// pending (slot buttons, "Allen zuweisen", accepting), copies that entry's values into every
// selected row; it runs before every change of slot or row, on "Allen zuweisen" and on accept.
// Accepting puts every working copy into the component's table in the place of the entries of
// its sensor address and channel (CComp::ReplaceSensorEntry); "Abbrechen" drops the copies.
//
// A derived dialog supplies the functions of a slot, what choosing one does (show, lock, store),
// what a commit stores, the slot captions, how an entry goes into the table, and its own
// settings; the hooks are below.
//
// Selection mode: with a group sensor only that sensor's channel is listed and the actuator's own
// settings are hidden; OK copies the current entry into every group member holding an entry for
// that channel (blocks 5 and 12 each). Without one only the own settings show; OK copies them to
// every member (block 5 each).

#include <array>
#include <memory>
#include <vector>

#include "dialogs/DeviceDialog.h"
#include "dialogs/SensorSlotRules.h"
#include "model/LoadBlocks.h"
#include "ui/TimeSlider.h"

class CSensorEntry;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QRadioButton;
class QSlider;
class QToolButton;
class QVBoxLayout;

class SensorSlotDialog : public DeviceDialog {
    Q_OBJECT
public:
    static constexpr int kNoSlot = -1;

    // Function codes of an event slot that the switching, dimming and analog actuators share.
    static constexpr int kNone = 0;  // "keine Funktion"
    static constexpr int kStandard = 10;
    static constexpr int kOnDelayed = 11;
    static constexpr int kOffDelayed = 12;
    static constexpr int kOnWithWarning = 13;
    static constexpr int kPush = 14;
    static constexpr int kImpulse = 15;
    static constexpr int kBlink = 16;
    static constexpr int kDimUp = 17;
    static constexpr int kDimDown = 18;

    // The list's rows and their entries (the working copies), for the program and its tests.
    const std::vector<CChannel>& Rows() const { return rows_; }
    // Every working copy, listed or not, in table order.
    const std::vector<std::unique_ptr<CSensorEntry>>& WorkingEntries() const { return working_; }
    int CurrentRow() const { return current_; }
    int Slot() const { return slot_; }
    CSensorEntry* CurrentEntry() const;
    const CChannel* CurrentChannel() const;
    // Whether the current sensor's functions may be changed.
    bool Editable() const { return editable_; }

protected:
    SensorSlotDialog(int resource, QWidget* parent);
    ~SensorSlotDialog() override;

    // --- hooks of the derived dialogs -----------------------------------------------------------
    // Fills the function drop-down for Slot() with AddFunction, in the dialog's order.
    virtual void FillFunctions() = 0;
    // Chooses `code` for Slot() of the current entry: selects it (SelectFunction), stores it with
    // its consequences for the other slots, shows, locks and sets up the slot's controls, and
    // refreshes the captions.
    virtual void ApplyFunction(int code) = 0;
    // Stores the shown controls into `slot` of `entry`; false (the user was told) keeps the slot.
    virtual bool CommitSlot(CSensorEntry& entry, int slot) = 0;
    // What the current entry gives the other selected rows; the functions, operation times and
    // times unless the dialog says more.
    virtual void CopyToSelectedRow(const CSensorEntry& from, CSensorEntry& to) const;
    // What the current entry gives a group member's entry of the group sensor.
    virtual void CopyToGroupMember(const CSensorEntry& from, CSensorEntry& to) const {
        CopyToSelectedRow(from, to);
    }
    virtual QString SlotCaption(const CSensorEntry& entry, int slot) const = 0;
    // The clean-up of a working entry before it goes into the table.
    virtual void PrepareForTable(CSensorEntry& entry) const = 0;
    // No slot can be edited: hide or disable the dialog's own per-slot controls.
    virtual void ClearSlotControls() {}
    // A row is about to be shown (its slot 0 follows).
    virtual void OnRowShown() {}
    // The actuator's own settings: checked after the commit on accept, written back, and copied to
    // the members in selection mode without a group sensor.
    virtual bool CheckOwnSettings() { return true; }
    virtual void WriteOwnSettings() = 0;
    virtual void CopyOwnSettings(CComp& /*member*/) const {}
    virtual bool HasOwnGroupSettings() const { return true; }

    // --- services
    // --------------------------------------------------------------------------------- Whether
    // slot 0 holds a function that takes the other slots along; cleared whenever a row is shown, so
    // that showing slot 0 sets the other slots up again.
    bool slotZeroMemory = false;

    // Controls of the derived dialog's slot side (under the time sliders) and its own settings
    // (under the list; hidden while a group sensor is edited).
    QVBoxLayout* SlotArea() const { return slotArea_; }
    QVBoxLayout* OwnSettingsArea() const { return ownArea_; }
    QWidget* OwnSettingsBox() const { return ownBox_; }

    void AddFunction(const QString& text, int code);
    // Selects the code in the drop-down (nothing when it does not offer it).
    void SelectFunction(int code);
    void EnableFunction(bool enable);
    // The operation-time slider ("Bedienzeit", 1..5 s) and the time slider (1019, 1021, 1092).
    void ShowOperationTime(bool show);
    void ShowTime(bool show);
    // The delay, pre-warning and blink functions of the switching and dimming actuators (11, 12,
    // 13, 16) run on the time slider: shows it with its caption for `code` and returns its least
    // value (a pre-warning must have run out five seconds before the delay ends; a delay is at
    // least the slider's first time, since a ticked "Verzögerungszeit" never stands at "keine
    // Funktion").
    int ShowSwitchingTime(int code, int preWarningTime);
    // Sets up the time slider from `minimum` to its end at the slot's stored `time`, shown as
    // stored even where the slider cannot stand at it (a slot looked at keeps it); a function
    // the user then chooses shows the slider's time instead, which OK stores.
    void SetupSwitchingTime(int minimum, int time);
    QSlider* OperationSlider() const { return operation_; }
    QLabel* OperationText() const { return operationText_; }
    QCheckBox* OperationCaption() const { return operationCaption_; }
    QSlider* TimeSlider() const { return time_; }
    QLabel* TimeText() const { return timeText_; }
    QCheckBox* TimeCaption() const { return timeCaption_; }
    // Sets up the operation-time slider to 1..5 s with the slot's operation time (at least 1).
    void SetupOperationTime(int seconds);
    // What the user did to the shown slot, each slider on its own, and which stored times the
    // sliders as set up cannot show (outside their range). StartSlotEdits, after the sliders are
    // set up for a slot, forgets the edits; choosing a function marks it after ApplyFunction.
    struct SlotEdits {
        bool function = false;
        bool runTime = false;
        bool operationTime = false;
        bool runTimeOutOfRange = false;
        bool operationTimeOutOfRange = false;
    };
    void StartSlotEdits(int time, TimeScale timeScale, int operationTime, TimeScale operationScale);
    // Whether the slot takes the time its shown slider holds: the user moved it, or a new function
    // shows a time in place of a stored one the slider could not show. Otherwise the stored time
    // stays, also one between two steps or under the slider's least value.
    bool TakesTime() const;
    bool TakesOperationTime() const;
    // Whether the slider's range holds the position of `time`, so that it shows that time (as
    // near as its steps allow) rather than one of its ends.
    static bool SliderReaches(const QSlider* slider, TimeScale scale, int time);
    SlotEdits slotEdits;
    void RefreshCaptions();

    // The members of the selection group holding an entry for the group sensor's channel.
    std::vector<CComp*> MembersWithGroupEntry() const;

    // "Netzwiederkehr:" and "Bei schwacher Batterie blinken", for the dialogs that have them.
    void BuildPowerReturnControls();
    // What the user chose; the stored value while he left the control alone (also a code the
    // list does not hold).
    void LoadPowerReturn(int behaviour, int blink);
    int PowerReturn(int stored) const;
    int BlinkOnWeakBattery(int stored) const;

    // The texts of the switching functions 10 to 16 and of "keine Funktion" (0), which the
    // dimming and analog actuators share.
    static QString SwitchingFunctionText(int code);
    // A shared text, and a function text marked as the sensor's standard.
    static QString SharedText(int index);
    static QString Standard(const std::string& text);

    bool OnInitDialog() override;
    bool CheckValues() final;
    void WriteBack() final;

private:
    void BuildList(QVBoxLayout* column);
    void BuildSlots(QVBoxLayout* column);
    void BuildSliders(QVBoxLayout* column);
    void FillRows();
    void AddRow(const CComp& sensor, CSensorEntry* entry);
    void ApplySelectionModeLayout();
    void DisableEditing();
    void ReserveSlotCaptionRoom();

    void OnListSelection();
    void OnSlotButton(int slot);
    void OnAssignAll();
    void ShowRow();
    void SelectSlot(int slot);
    bool Commit();
    void SetSlotButton(int slot);

    void PrepareChangedSlots(CSensorEntry& entry) const;
    // The table's entry for the same sender channel, or null for a new one.
    const CSensorEntry* StoredEntry(const CSensorEntry& entry) const;
    void CopyToGroup(const CSensorEntry* current);
    void CopyOwnToGroup();

    std::vector<std::unique_ptr<CSensorEntry>> working_;
    std::vector<CChannel> rows_;
    std::vector<CSensorEntry*> rowEntries_;
    int current_ = -1;
    int selectedCount_ = 0;
    bool multi_ = false;
    int slot_ = kNoSlot;
    bool pending_ = false;
    bool editable_ = false;
    bool quiet_ = false;  // the program changes the list's selection

    QWidget* listSide_ = nullptr;
    QWidget* slotSide_ = nullptr;
    QLabel* noSensorNote_ = nullptr;  // shown while no sensor of the plan is linked
    QListWidget* list_ = nullptr;
    QPushButton* selectAll_ = nullptr;
    QPushButton* assignAll_ = nullptr;
    QButtonGroup* slotGroup_ = nullptr;
    std::array<QRadioButton*, sensorslots::kSlots> slotButtons_{};
    std::array<QToolButton*, sensorslots::kSlots> pictures_{};
    QLabel* functionLabel_ = nullptr;
    QComboBox* functions_ = nullptr;
    QCheckBox* operationCaption_ = nullptr;
    QSlider* operation_ = nullptr;
    QLabel* operationText_ = nullptr;
    QCheckBox* timeCaption_ = nullptr;
    QSlider* time_ = nullptr;
    QLabel* timeText_ = nullptr;
    QVBoxLayout* slotArea_ = nullptr;
    QWidget* ownBox_ = nullptr;
    QVBoxLayout* ownArea_ = nullptr;
    QLabel* powerReturnLabel_ = nullptr;
    QComboBox* powerReturn_ = nullptr;
    QCheckBox* batteryBlink_ = nullptr;
};
