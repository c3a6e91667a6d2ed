#pragma once
// "Anrufe": what the Divo-Zovavez does when one of up to five phone-book numbers calls it (an
// object switched to a state, for some minutes), and the event it reports by a short call to one
// number.

#include <array>

#include "rmpages/RmPage.h"
#include "roommanager/RMBluetoothAnruf.h"

class QComboBox;
class QListWidget;

class CPropPageRMBluetoothAnruf : public RmPage {
public:
    static constexpr int kResource = 1968;
    static constexpr int kActionEnable = 2547;
    static constexpr int kActionKind = 2557;
    static constexpr int kActionObject = 2559;
    static constexpr int kActionState = 2561;
    static constexpr int kDuration = 1990;
    static constexpr int kCallerList = 1002;
    static constexpr int kCallerChoice = 2544;
    static constexpr int kAddNumber = 1693;
    static constexpr int kRemoveNumber = 1697;
    static constexpr int kEventEnable = 2555;
    static constexpr int kEventKind = 2549;
    static constexpr int kEventObject = 2551;
    static constexpr int kEventState = 2553;
    static constexpr int kNumberToCall = 2562;
    static constexpr int kMaxDuration = 120;
    static constexpr int kCallers = CRMBluetoothAnruf::kCallers;

    explicit CPropPageRMBluetoothAnruf(const DevicePageRequest& request);

    bool OnCommand(int id) override;
    void OnOK() override;

    // The caller places as the page holds them (255 for an empty place).
    const std::array<std::int32_t, kCallers>& Callers() const { return callers_; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    // One "kind, object, state" row.
    struct Choice {
        QComboBox* kind = nullptr;
        QComboBox* object = nullptr;
        QComboBox* state = nullptr;
    };

    void TouchCalls();
    bool OutputSwitchableBySms(int i) const;
    void FillKinds(const Choice& c, std::int32_t wish);
    // `keepStored`: a wish the combo does not list is shown and kept (at the opening); otherwise
    // the first item stands in (after the user chose another kind or object).
    void FillObjects(const Choice& c, std::int32_t wish, bool keepStored);
    void FillStates(const Choice& c, std::int32_t wish, bool keepStored);
    void DrawCallers();
    void UpdateEnabling();
    void AddCaller();
    void RemoveCaller();

    Choice action_;
    Choice event_;
    QComboBox* callerChoice_ = nullptr;
    QComboBox* numberToCall_ = nullptr;
    QListWidget* callerList_ = nullptr;
    int actionEnabled_ = 0;
    int eventEnabled_ = 0;
    int duration_ = 0;
    std::array<std::int32_t, kCallers> callers_{};
    // The caller list as the page showed it first: unchanged, the stored entries stay as they are.
    std::array<std::int32_t, kCallers> shownCallers_{};
};
