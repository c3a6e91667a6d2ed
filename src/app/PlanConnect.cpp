// The plan's part of connecting devices: the gesture runs the connect operation, whose menus
// open at the device's icon and whose questions are the choice dialogs.

#include <QMenu>

#include "app/AppSettings.h"
#include "app/ChoiceDialogs.h"
#include "app/PlanListCtrl.h"
#include "dialogs/ChooseChannelDlgs.h"
#include "dialogs/ChooseDatapointDlg.h"
#include "model/ZinkoDoc.h"
#include "platform/ProgramServices.h"
#include "platform/Settings.h"
#include "platform/TextCodec.h"
#include "platform/Ui.h"
#include "routing/ChannelMenus.h"
#include "routing/ConnectChoices.h"
#include "routing/ConnectOperation.h"
#include "routing/RoutingServices.h"
#include "routing/TextWidth.h"

namespace {

// Calls itself for nested menus. An entry with a submenu merely opens it, and its own value is not
// used; a leaf carries its value as the action's data, where TrackMenu picks it up.
void AddEntries(QMenu& menu, const ChoiceMenu& entries) {
    for (const ChoiceMenuEntry& entry : entries) {
        if (!entry.submenu.empty()) {
            AddEntries(*menu.addMenu(QStr(entry.text)), entry.submenu);
            continue;
        }
        menu.addAction(QStr(entry.text))->setData(entry.value);
    }
}

// Answers the connect operation's questions with modal windows on the plan. An empty optional
// means the user cancelled, which keeps it apart from a real answer of 0. The plan holds this
// object in connectChoices_, so the reference back to it stays valid.
class PlanConnectChoices final : public ConnectChoices {
public:
    explicit PlanConnectChoices(CPlanListCtrl& plan) : plan_(plan) {}

    // Returns 0 when the menu is dismissed, so a selectable entry needs a value other than 0 to be
    // told apart from that.
    int TrackMenu(const CComp& at, const ChoiceMenu& entries) override {
        QMenu menu(&plan_);
        AddEntries(menu, entries);
        int item = -1;
        // The middle of the plan is the fallback for a device that has no item there.
        QPoint where = plan_.rect().center();
        if (plan_.FindItemByCompId(at.id, &item)) where = plan_.ItemIconRect(item).center();
        const QAction* chosen = menu.exec(plan_.mapToGlobal(where));
        // The action belongs to the local menu, so its value has to be read before the function
        // returns.
        return chosen ? chosen->data().toInt() : 0;
    }
    std::optional<int> ChooseTransferDirection(const CComp& a, const CComp& b) override {
        CTransferDirectionDlg dlg(&a, &b, &plan_);
        if (dlg.DoModal() != IDOK) return std::nullopt;
        return dlg.direction;
    }
    std::optional<int> ChooseRocker(const CComp& pushButton) override {
        CChooseRockerDlg dlg(pushButton, &plan_);
        if (dlg.DoModal() != IDOK) return std::nullopt;
        return dlg.rocker;
    }
    std::optional<int> ChooseRockerChannel(const CComp& remote) override {
        CChooseRockerChannelDlg dlg(remote, &plan_);
        if (dlg.DoModal() != IDOK) return std::nullopt;
        return dlg.Channel();
    }
    std::optional<int> ChoosePreselectKey(const CComp& remote) override {
        CChoosePreselectKeyDlg dlg(remote, &plan_);
        if (dlg.DoModal() != IDOK) return std::nullopt;
        return dlg.channel;
    }
    // Both the question's device and the plan's document are dereferenced and must exist. The
    // three flags have to be set before DoModal, as they shape the running dialog.
    std::optional<int> ChooseDataPoint(const DataPointQuestion& question) override {
        CChooseDatapointDlg dlg(*question.comp, *plan_.Document(), &plan_);
        dlg.reserveZero = question.reserveZero;
        dlg.checkSensorTable = question.checkSensorTable;
        dlg.checkUsedFlags = question.checkUsedFlags;
        if (dlg.DoModal() != IDOK) return std::nullopt;
        return dlg.dataPoint;
    }
    void OfferConnectDrawMode() override {
        CConnectDrawModeDlg dlg(&plan_);
        dlg.mode = Program(plan_.StateOfPlan()).conmode;
        if (dlg.DoModal() != IDOK) return;
        // The new mode goes into the settings in force, so it applies at once, and into the stored
        // settings under "conmode". Cancelling leaves both as they were.
        Program(plan_.StateOfPlan()).conmode = dlg.mode;
        SettingsOf(plan_.ServicesOfPlan()).SetInt("conmode", dlg.mode);
    }
    int TextWidth(const std::string& text) override { return EstimateTextWidth(text); }

private:
    CPlanListCtrl& plan_;
};

// The plan's choices are the ones of the services while its operation runs.
class ChoicesInForce {
public:
    // Remembers the previous choices before replacing them, so nested uses unwind in the right
    // order. The choices are not owned and must outlive this object.
    ChoicesInForce(ProgramServices& services, ConnectChoices& choices)
        : services_(services), previous_(RoutingServicesOf(services).connectChoices) {
        RoutingServicesOf(services_).connectChoices = &choices;
    }
    // Restoring in the destructor covers early returns and exceptions too; otherwise the services
    // would keep pointing at the plan's choices.
    ~ChoicesInForce() { RoutingServicesOf(services_).connectChoices = previous_; }
    // A copy would restore the old choices a second time, possibly over newer ones.
    ChoicesInForce(const ChoicesInForce&) = delete;
    ChoicesInForce& operator=(const ChoicesInForce&) = delete;

private:
    ProgramServices& services_;
    ConnectChoices* previous_;
};

}  // namespace

// Must run before ConnectPair or RecalcConnection is used with a document, because they
// dereference connectChoices_. Both callbacks capture the plan itself and look up doc_ at the time
// of the call, so they follow a change of document.
void CPlanListCtrl::InstallConnectOperation() {
    connectChoices_ = std::make_unique<PlanConnectChoices>(*this);
    connectDevices = [this](CComp& a, bool aRight, CComp& b, bool bRight) {
        if (!doc_) return;
        const ChoicesInForce inForce(doc_->Services(), *connectChoices_);
        // The side of the device becomes its channel: 1 for right, 0 for left. Being local, the
        // two numbers are not reported back to the gesture.
        int aChannel = aRight ? 1 : 0;
        int bChannel = bRight ? 1 : 0;
        ConnectDevices(*doc_, a, aChannel, b, bChannel, false);
    };
    // The manual route asks the same rules for every chain before it enters anything.
    checkConnection = [this](CComp& sensor, int sensorChannel, CComp& actuator,
                             int actuatorChannel) {
        if (!doc_) return kConnectRefused;
        const ChoicesInForce inForce(doc_->Services(), *connectChoices_);
        // The last argument, true here and false in the calls that connect, makes this the
        // checking run.
        return ConnectDevices(*doc_, sensor, sensorChannel, actuator, actuatorChannel, true);
    };
}

// Like the gesture, but for a caller that names the channels itself and gets the result code. The
// channels are references, so a change made to them during the operation reaches the caller.
int CPlanListCtrl::ConnectPair(CComp& sender, int& senderChannel, CComp& receiver,
                               int& receiverChannel) {
    if (!doc_) return kConnectRefused;
    const ChoicesInForce inForce(doc_->Services(), *connectChoices_);
    return ConnectDevices(*doc_, sender, senderChannel, receiver, receiverChannel, false);
}

int CPlanListCtrl::FindAssignmentNumber(const CComp& device) const {
    // The leading :: is needed here and in the methods below, since the plain name would find the
    // member itself. Without a document the answer is -1.
    return doc_ ? ::FindAssignmentNumber(*doc_, device) : -1;
}

bool CPlanListCtrl::HasSensorOfType(const CComp& comp, int type) const {
    return doc_ && ::HasSensorOfType(*doc_, comp, type);
}

CComp* CPlanListCtrl::FindSensorCompOfType(const CComp& comp, int type) const {
    return doc_ ? ::FindSensorCompOfType(*doc_, comp, type) : nullptr;
}

int CPlanListCtrl::FindSensorDataPointOfType(const CComp& comp, int type) const {
    return doc_ ? ::FindSensorDataPointOfType(*doc_, comp, type) : -1;
}

bool CPlanListCtrl::RecalcConnection(CComp& sender, std::uint32_t channel, CComp& receiver,
                                     std::uint32_t dataPoint) {
    if (!doc_) return false;
    const ChoicesInForce inForce(doc_->Services(), *connectChoices_);
    // The result is kept so that the views can be refreshed first, which happens whether or not
    // the recalculation succeeded.
    const bool done = ::RecalcConnection(*doc_, sender, channel, receiver, dataPoint);
    UpdateAllViews();
    return done;
}
