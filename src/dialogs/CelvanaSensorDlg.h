#pragma once
// The Celvana sensor (type 68): its operating mode, per contact the cyclic sending and its
// interval, and how fast it reacts when a contact opens (also for the selection group at once).
// Accepting never loads.

#include <array>

#include "dialogs/DeviceDialog.h"

class CCelvanaSensorDlg : public DeviceDialog {
    Q_OBJECT
public:
    static constexpr int kResource = 2121;
    static constexpr int kContacts = 2;  // A and B

    enum ControlId {
        kPrcId = 1001,
        kModeCaption,
        kMode,
        kModeLocked,  // the hint that connections fix the mode
        kOpeningGroup,
        kReaction,
        kDelay,  // hidden: the component's delay values
        kMinWait,
        kDelayClass,
        kDelayCaption,
        kMinWaitCaption,
        kDelayClassCaption,
        kContactGroup = 1020,  // + contact
        kBreakContact = 1030,  // + 2 contact ("Öffner"; "Schließer" follows, both hidden)
        kCyclic = 1040,        // + contact
        kInterval = 1042,      // + contact
        kIntervalText = 1044,  // + contact
    };

    // The interval sliders run from these positions (A, B) to the position of 18 hours.
    static constexpr std::array<int, kContacts> kFirstIntervalPos = {1, 10};
    static constexpr int kMaxInterval = 1080;  // minutes
    static constexpr int kMinReaction = 1;
    static constexpr int kMaxReaction = 20;

    explicit CCelvanaSensorDlg(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void WriteBack() override;

private:
    QWidget* BuildContact(int contact);
    QWidget* BuildOpeningBehaviour();
    void BuildHiddenDelays();

    std::int32_t StoredInterval(int contact) const;
    std::int32_t ShownInterval(int contact) const;
    // Both contact groups with their interval sliders; the opening group for modes 1 and 2.
    void ApplyModeLayout();
    // The interval slider of the contact, enabled while the contact sends cyclically.
    void ApplyContactRule(int contact);
    // A group whose connections fix the mode shows only what all its members can use.
    void ApplySelectionLayout();
    bool Shows(int id) const;
    void CopyToMember(CComp& member, bool mode, bool contactA, bool contactB, bool reaction);

    int prcId_ = 0;
    int mode_ = 0;
    std::array<int, kContacts> kind_{};
    std::array<int, kContacts> cyclic_{};
    int delay_ = 0;
    int minWait_ = 0;
    int delayClass_ = 0;
};
