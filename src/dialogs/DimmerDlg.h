#pragma once
// Settings of the dimming actuator (type 17): the dimming function of every event of its linked
// sensors with its times, target brightness and dimming time, and its own dimming limits,
// behaviour on mains return and weak battery.
//
// The analog actuator's dialog is this one with its own version thresholds, sensor classes and
// settings: it derives from it through the protected constructor and the hooks below.

#include "dialogs/SensorSlotDialog.h"

class QLineEdit;

class CDimmerDlg : public SensorSlotDialog {
    Q_OBJECT
public:
    static constexpr int kResource = 141;

    explicit CDimmerDlg(QWidget* parent = nullptr);

protected:
    CDimmerDlg(int resource, QWidget* parent);

    // --- what a dialog built on this one changes ---
    // Sensors that only switch on and off: no push dimming, no dimming steps.
    virtual bool IsOnOffSensor(const CChannel& row) const;
    // A group member with this software version or lower counts as older.
    virtual int OlderMemberVersion() const { return kOldVersion; }
    // "Dimmen heller" / "Dimmen dunkler" and the last-value memory need a newer device.
    virtual bool OffersDimSteps() const;
    virtual bool OffersLastValue() const;
    // The actuator's own settings in and out of the dialog's members.
    virtual void LoadOwnSettings();
    void WriteOwnSettings() override;
    void CopyOwnSettings(CComp& member) const override;
    // The pre-warning time that "Ein mit Aus-Vorwarnung" must exceed.
    virtual int PreWarningTime() const;

    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void FillFunctions() override;
    void ApplyFunction(int code) override;
    bool CommitSlot(CSensorEntry& entry, int slot) override;
    void CopyToSelectedRow(const CSensorEntry& from, CSensorEntry& to) const override;
    QString SlotCaption(const CSensorEntry& entry, int slot) const override;
    void PrepareForTable(CSensorEntry& entry) const override;
    void ClearSlotControls() override;
    bool CheckOwnSettings() override;

    // "Letztwertspeicher aktivieren", which a derived dialog may show only for newer devices.
    QCheckBox* LastValueBox() const { return lastValue_; }

    // Whether a member of the multi-switch group is older (see OlderMemberVersion).
    bool olderMember = false;
    // Values of the fields (the data exchange's members).
    int dimmingTime = 5;
    int desiredBrightness = 50;
    int lastValue = 0;
    int lowerLimit = 0;
    int upperLimit = 100;

    static constexpr int kOldVersion = 5;

    // Limits the device holds pass an untouched OK as they are; that they would be refused if
    // typed is said beside them.
    void NoteStoredLimits();

    // The limit edits (a group member takes a limit only where the user changed it).
    QLineEdit* lowerLimit_ = nullptr;
    QLineEdit* upperLimit_ = nullptr;

private:
    void BuildSlotControls();
    void BuildLimits();
    bool SlotLocked() const;
    void ShowDimmingControls(int code, bool locked);

    QLabel* dimmingTimeLabel_ = nullptr;
    QLineEdit* dimmingTime_ = nullptr;
    QLabel* dimmingTimeUnit_ = nullptr;
    QLabel* brightnessLabel_ = nullptr;
    QLineEdit* brightness_ = nullptr;
    QLabel* brightnessUnit_ = nullptr;
    QCheckBox* lastValue_ = nullptr;
    QLabel* limitsNote_ = nullptr;  // shown while the stored limits are not valid ones
};
