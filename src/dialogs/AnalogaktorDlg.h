#pragma once
// Settings of the analog actuator (type 25): the dimming actuator's dialog with the analog
// actuator's version thresholds and sensor classes, a "Fixwert soll angedimmt werden" flag per
// linked sensor, and its own settings (dimming limits, mains return, weak battery, the relay and
// the output's characteristic).

#include "dialogs/AnalogaktorOemDlg.h"
#include "dialogs/DimmerDlg.h"

class CAnalogaktorDlg : public CDimmerDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 232;
    // Devices of this software version or lower know no dimming steps, no last value and no
    // fixed value to dim to.
    static constexpr int kOldAnalogVersion = 6;

    explicit CAnalogaktorDlg(QWidget* parent = nullptr);

protected:
    bool IsOnOffSensor(const CChannel& row) const override;
    int OlderMemberVersion() const override { return kOldAnalogVersion; }
    bool OffersDimSteps() const override;
    bool OffersLastValue() const override;
    void LoadOwnSettings() override;
    void WriteOwnSettings() override;
    void CopyOwnSettings(CComp& member) const override;
    int PreWarningTime() const override;

    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void ApplyFunction(int code) override;
    bool CommitSlot(CSensorEntry& entry, int slot) override;
    void CopyToSelectedRow(const CSensorEntry& from, CSensorEntry& to) const override;
    void CopyToGroupMember(const CSensorEntry& from, CSensorEntry& to) const override;
    void ClearSlotControls() override;
    void OnRowShown() override;

private:
    void BuildOwnAnalogSettings();
    // The two flags show only on devices that know them; the fixed-value flag belongs to the
    // whole entry.
    void ShowNewerDeviceFlags(bool slotEditable);
    void EnableFactor();

    QCheckBox* fixValue_ = nullptr;
    QCheckBox* relaySwitchesAlong_ = nullptr;
    AnalogOutputControls output_;

    int fixValue = 0;
    int relaySwitchesAlong = 0;
    int outputRange = 0;
    int characteristic = 0;
    int factor = 0;
};
