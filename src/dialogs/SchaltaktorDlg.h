#pragma once
// Settings of the switching actuator (type 16): the switching function of every event of its
// linked sensors, and its own behaviour on mains return and weak battery.

#include "dialogs/SensorSlotDialog.h"

class CSchaltaktorDlg : public SensorSlotDialog {
    Q_OBJECT
public:
    static constexpr int kResource = 145;

    explicit CSchaltaktorDlg(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void FillFunctions() override;
    void ApplyFunction(int code) override;
    bool CommitSlot(CSensorEntry& entry, int slot) override;
    QString SlotCaption(const CSensorEntry& entry, int slot) const override;
    void PrepareForTable(CSensorEntry& entry) const override;
    void WriteOwnSettings() override;
    void CopyOwnSettings(CComp& member) const override;

private:
    // The pre-warning time of the device's parameter set (the second set from version 6).
    int PreWarningTime() const;
    bool SlotLocked() const;
};
