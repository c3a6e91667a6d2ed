// The plan's device context menu: built anew for every right click on a device icon from the
// component's kind, its state and whether the gateway is open, then the chosen command is carried
// out on that one component. Also the group edit of actuator functions for a sensor channel.

#include <algorithm>
#include <array>
#include <cstdint>
#include <ctime>

#include "app/ChoiceDialogs.h"
#include "app/ConnectionDialogs.h"
#include "app/DatapointListDialogs.h"
#include "app/DeviceMenuTextIds.h"
#include "app/MenuSituations.h"
#include "app/PlanListCtrl.h"
#include "app/PlanModes.h"
#include "app/ShellStrings.h"
#include "app/SwitchTelegrams.h"
#include "app/TextDialogs.h"
#include "app/TopologyPopupMenu.h"
#include "app/ValueDlg.h"
#include "comm/DocEciList.h"
#include "comm/DocReadIn.h"
#include "comm/FirmwareDownload.h"
#include "comm/ReceivePoll.h"
#include "dialogs/DeviceDialogRegistry.h"
#include "images/WindowCommit.h"
#include "model/DeviceActionTextIds.h"
#include "model/DeviceSettingsRules.h"
#include "model/DeviceTypes.h"
#include "model/Level.h"
#include "model/LoadBlocks.h"
#include "model/PlanDecorations.h"
#include "model/TelegramTypes.h"
#include "model/UndoHistory.h"
#include "model/ZinkoDoc.h"
#include "platform/Format.h"
#include "platform/Settings.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "routing/ConnectionUpkeep.h"
#include "ui/Commands.h"
#include "ui/Controls.h"

namespace ds = devicesettings;
namespace mt = devicemenu_text;

namespace {

// The menu's own command numbers. The area submenu's numbers carry the area path above the low
// byte, which is 99 + the area's level.
enum Command : int {
    kRemove = 3,
    kLoadBasicSettings,
    kClearPassword,
    kLoadPassword,
    kCopy,
    kRename,
    kNote,
    kConnectionWizard,
    kRouting,
    kClearRssiTable,
    kClearRoutingTable,
    kWriteProductionData,
    kShowProductionData,
    kContinuousSending,
    kCheckLockTimes,
    kTestData,
    kClearFlashLock,
    kReadAgain,
    kLoadAgain,
    kMeasureReception,
    kKill,
    kStatusRequest,
    kSlatsUp,
    kSlatsDown,
    kOpen,
    kClose,
    kStop,
    kOn,
    kOff,
    kBrightness,
    kTestOperation,
    kEndTestOperation,
    kRfParameters,
    kRfTest,
    kEditRoutingTable,
    kDebugLists,
    kReprogram,
    kClearTables,
    kEditReception,
    kShowReception,
    kShowConnections,
    kNewSoftware,
    kTimeAndDate,
    kDataPointList,
    kOemParameters,
    kShowEciList,
    kNetworkTest,
    kNetworkSettings,
    kInitialise,
    kSettings,
};

// Dialogs the menu opens through the registry.
constexpr int kServiceDataDialog = 177;
constexpr int kSoftwareDownloadDialog = 264;
constexpr int kTimeDateDialog = 265;
constexpr int kRoutingActuator = 52;
constexpr std::int32_t kOpenFlag = 0x8000;
constexpr std::uint32_t kTimeDateAckMs = 2000;
constexpr std::size_t kFlashLockAddress = 92;
// The switching telegrams of the menu: no resends.
constexpr std::int32_t kSwitchResends = 0;

bool IsOneOf(int kind, std::initializer_list<int> kinds) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// Everything the project holds of the device is known (the reception table, its test message and
// the deletion mark count as known).
bool IsFullyRead(const CComp& comp) {
    return comp.IsBlockRead(loadblocks::kAll, true);
}

bool OffersFullMenu(const CComp& comp) {
    return !comp.IsSpecialKind32To40() && comp.foundOnRadio == 0 && IsFullyRead(comp);
}

// --- building ------------------------------------------------------------------------------------

class DeviceMenuBuilder {
public:
    DeviceMenuBuilder(PopupMenu& menu, const CComp& comp, const CZinkoDoc& doc,
                      const CPlanListCtrl& plan)
        : menu_(menu), c_(comp), doc_(doc), plan_(plan) {}

    void Build() {
        Add(kRemove, "Entfernen");
        menu_.AddSeparator();
        if (!OffersFullMenu(c_)) {
            if (!Virtual()) Add(kReadAgain, "Gerät neu einlesen");
            return;
        }
        AddPasswordAndEditing();
        AddTables();
        if (!Virtual()) {
            AddProduction();
            AddTransfers();
            AddSwitching();
            Add(kRfParameters, "RF-Parameter");
            Add(kRfTest, "RF-Test");
            menu_.AddSeparator();
        }
        AddDiagnosis();
        AddSoftwareAndClock();
        AddDataPointList();
        AddAreaMenu();
        AddSettings();
    }

private:
    bool Virtual() const { return c_.planned != 0; }
    void Add(int id, const char* text, bool enabled = true, bool checked = false) {
        menu_.Add(id, QString::fromUtf8(text), enabled, checked);
    }

    void AddPasswordAndEditing() {
        if (!Virtual()) {
            Add(kLoadBasicSettings, "Grundeinstellungen laden");
            menu_.AddSeparator();
        }
        Add(kClearPassword, "Passwort löschen");
        if (!Virtual()) Add(kLoadPassword, "Passwort laden");
        menu_.AddSeparator();
        Add(kCopy, "Ausgewählte Geräte kopieren");
        menu_.AddSeparator();
        Add(kRename, "Umbenennen...");
        menu_.AddSeparator();
        Add(kNote, "Geräte-Notiz...");
        menu_.AddSeparator();
        if (c_.HasTargetTable()) {
            Add(kConnectionWizard, "Verbindungsassistent...");
            menu_.AddSeparator();
        }
        if (c_.HasRoutingTable()) {
            Add(kRouting, "RF-Routing?", true, c_.aux27 != 0);
            menu_.AddSeparator();
        }
    }

    void AddTables() {
        const bool mains = c_.IsMainsPowered();
        if (mains) Add(kClearRssiTable, "RSSI-Tabelle löschen");
        if (c_.HasRoutingTable()) Add(kClearRoutingTable, "Routingtabelle löschen");
        if (mains || c_.HasRoutingTable()) menu_.AddSeparator();
    }

    void AddProduction() {
        Add(kWriteProductionData, "Fertigungsdaten schreiben");
        menu_.AddSeparator();
        Add(kShowProductionData, "Fertigungsdaten anzeigen", HasDeviceDialog(doc_.State(), kServiceDataDialog));
        Add(kContinuousSending, "Dauersenden");
        Add(kCheckLockTimes, "Lockzeiten prüfen");
        Add(kTestData, "Testdaten");
        Add(kClearFlashLock, "Flash Lock löschen");
        menu_.AddSeparator();
        Add(kReadAgain, "Gerät neu einlesen");
    }

    void AddTransfers() {
        // Loading everything again only makes sense while the project holds everything.
        Add(kLoadAgain, "Gerät neu laden",
            (c_.readMask | loadblocks::kReachability) == loadblocks::kAll);
        Add(kMeasureReception, "Empfangsqualität neu ermitteln");
        menu_.AddSeparator();
        if (c_.IsMainsPowered()) {
            Add(kKill, "Rücksetzen");
            menu_.AddSeparator();
        }
        Add(kStatusRequest, c_.type == 22 ? "Gerät identifizieren" : "Status Request");
        menu_.AddSeparator();
    }

    void AddSwitching() {
        if (c_.HasSensorTable() && c_.type != kRoutingActuator) {
            if (IsOneOf(c_.type, {18, 27})) {
                Add(kSlatsUp, "Lamelle auf");
                Add(kSlatsDown, "Lamelle zu");
                Add(kOpen, "Öffnen");
                Add(kClose, "Schließen");
                Add(kStop, "Stop");
            } else if (!IsOneOf(c_.type, {22, 26, 28, 63, 65, 66, 67, 69, 70, 71})) {
                Add(kOn, "Ein");
                Add(kOff, "Aus");
            }
            if (IsOneOf(c_.type, {17, 25})) Add(kBrightness, "Gewünschte Helligkeit");
            menu_.AddSeparator();
        }
        const bool testRunning = doc_.HasCompsInTestOperation();
        Add(kTestOperation, "Testbetrieb", !testRunning);
        Add(kEndTestOperation, "Testbetrieb beenden", testRunning);
        menu_.AddSeparator();
    }

    void AddDiagnosis() {
        Add(kEditRoutingTable, "Edit Routing-Tabelle...");
        Add(kDebugLists, "Debug Lists...");
        menu_.AddSeparator();
        if (c_.IsNewRadioGeneration() && !Virtual()) {
            Add(kReprogram, "Gerät neu programmieren...");
            menu_.AddSeparator();
        }
        Add(kClearTables, "Tabellen löschen");
        menu_.AddSeparator();
        Add(kEditReception, "Edit Empfangsqualität...");
        menu_.AddSeparator();
        Add(kShowReception, "Empfangsqualität");
        Add(kShowConnections, "Verbindungen");
    }

    void AddSoftwareAndClock() {
        if (Virtual() || !IsOneOf(c_.type, {26, 67, 50, 65})) return;
        if (c_.type != 65) {
            menu_.AddSeparator();
            Add(kNewSoftware, "Neue Software laden...", HasDeviceDialog(doc_.State(), kSoftwareDownloadDialog));
        }
        menu_.AddSeparator();
        Add(kTimeAndDate, "Zeit+Datum laden...", HasDeviceDialog(doc_.State(), kTimeDateDialog));
    }

    void AddDataPointList() {
        if (!IsOneOf(c_.type, {22, 28, 59, 60, 62, 63, 70})) return;
        menu_.AddSeparator();
        Add(kDataPointList, "Datenpunktliste erstellen");
    }

    void AddAreaMenu() {
        if (!doc_.rootLevel || doc_.rootLevel->children.empty()) return;
        menu_.AddSeparator();
        AddAreaSubmenu(menu_, *doc_.rootLevel, &c_);
    }

    void AddSettings() {
        const bool oemKind = (c_.HasSensorTable() && c_.type != kRoutingActuator) ||
                             IsOneOf(c_.type, {1,  2,  3,  5,  19, 20, 21, 23, 24, 26, 29,
                                               49, 50, 51, 53, 54, 56, 57, 62, 67, 68});
        if (!oemKind) return;
        menu_.AddSeparator();
        Add(kOemParameters,
            devicetypes::IsRoomManagerType(c_.type) ? "EnergieArchiv-Debugger..." : "OEM Parameter",
            HasOemDialogFor(doc_.State(), c_));
        // The settings need the device's whole configuration; the extra block and the reception
        // quality may still be missing.
        const bool complete = (c_.readMask | loadblocks::kExtraParameters |
                               loadblocks::kReachability) == loadblocks::kAll;
        if (!complete || c_.type == 56 || c_.type == 61) return;
        menu_.AddSeparator();
        if (c_.type == devicetypes::kEthernetCi) {
            Add(kShowEciList, "ECI-Liste anzeigen...");
            Add(kNetworkTest, "Netzwerktest...");
            Add(kNetworkSettings, "Netzwerkeinstellungen");
        } else if (c_.type == devicetypes::kBasicController) {
            Add(kNetworkSettings, "Netzwerkeinstellungen");
        } else if (c_.type == devicetypes::kMeterInterface) {
            Add(kInitialise, "Initialisieren");
        }
        Add(kSettings, "Einstellungen", HasSettingsDialogFor(c_, doc_));
    }

    PopupMenu& menu_;
    const CComp& c_;
    const CZinkoDoc& doc_;
    const CPlanListCtrl& plan_;
};

}  // namespace

// --- the commands --------------------------------------------------------------------------------

// Carries out the chosen command on the component. A command that removes the component from the
// project leaves it dangling afterwards: nothing may touch it then.
class DeviceMenuCommands {
public:
    DeviceMenuCommands(CPlanListCtrl& plan, CZinkoDoc& doc, CComp& comp)
        : plan_(plan), doc_(doc), c_(comp) {}

    void Run(int value) {
        if (IsAreaCommand(value)) {
            AssignArea(value);
            return;
        }
        switch (value) {
            case kRemove:
                return Remove();
            case kLoadBasicSettings:
                return LoadBasicSettings();
            case kClearPassword:
                return ClearPassword();
            case kLoadPassword:
                return MarkAndLoad(loadblocks::kPassword, true);
            case kCopy:
                return Copy();
            case kRename:
                return Rename();
            case kNote:
                return EditNote();
            case kConnectionWizard:
                return ConnectionWizard();
            case kRouting:
                return ToggleRouting();
            case kClearRssiTable:
                return MarkAndLoad(loadblocks::kTableConfirmation, true);
            case kClearRoutingTable:
                return ClearRoutingTable();
            case kWriteProductionData:
                return MarkAndLoad(loadblocks::kSampleCase | loadblocks::kMeasurement, true);
            case kShowProductionData:
                return ShowProductionData();
            case kContinuousSending:
                return MarkAndLoad(loadblocks::kContinuousSending, false);
            case kCheckLockTimes:
                c_.readMask &= ~loadblocks::kLockTimes;
                return MarkAndLoad(loadblocks::kLockTimes, false);
            case kTestData:
                return plan_.OpenRadioTestValues(c_);
            case kClearFlashLock:
                return ClearFlashLock();
            case kReadAgain:
                c_.ClearReadBlocks();
                return Snapshot();
            case kLoadAgain:
                c_.MarkAllForLoad();
                return MarkAndLoad(0, true);
            case kMeasureReception:
                return MeasureReception();
            case kKill:
                c_.SendKill(doc_.Services());
                return;
            case kStatusRequest:
                return MarkAndLoad(loadblocks::kStatusRequest, false);
            case kSlatsUp:
                return Switch(80, 0);
            case kSlatsDown:
                return Switch(81, 0);
            case kOpen:
                return Switch(101, c_.jalousie.runTime | kOpenFlag);
            case kClose:
                return Switch(101, c_.jalousie.runTime);
            case kStop:
                return Switch(101, 0);
            case kOn:
                return Switch(80, 0);
            case kOff:
                return Switch(81, 0);
            case kBrightness:
                return AskAndSwitchBrightness();
            case kTestOperation:
                return plan_.OnTestOperation(c_);
            case kEndTestOperation:
                return plan_.OnEndTestOperation(c_);
            case kRfParameters:
                return plan_.OpenRfSettings(c_);
            case kRfTest:
                return plan_.OpenRfRegisters(c_);
            case kEditRoutingTable:
                return plan_.EditRoutingEntries(c_);
            case kDebugLists:
                return plan_.DeviceInfoText(c_);
            case kReprogram:
                return RunFirmwareDownloadDialog(doc_, &c_);
            case kClearTables:
                return ClearTables();
            case kEditReception:
                return plan_.EditLinkQuality(c_);
            case kShowReception:
                return ShowLines(kFilterReception);
            case kShowConnections:
                return ShowLines(kFilterAllConnections);
            case kNewSoftware:
                return ShowDialog(kSoftwareDownloadDialog);
            case kTimeAndDate:
                return LoadTimeAndDate();
            case kDataPointList:
                return CreateDatapointList(doc_, c_, &plan_);
            case kOemParameters:
                return plan_.OpenDeviceOemSettings(c_);
            case kShowEciList:
                return doc_.ShowEciList(&c_);
            case kNetworkTest:
                return StartNetworkTest(doc_, c_);
            case kNetworkSettings:
            case kInitialise:
                return plan_.InitNetworkDevice(c_);
            case kSettings:
                return plan_.OpenDeviceSettings(c_);
            default:
                return;
        }
    }

private:
    void Snapshot() { PushUndoSnapshot(doc_.Services(), false); }

    // Marks the blocks and arms the load of this one device; with `snapshot` an undo copy follows.
    // A new mark is kept in the project file: without the copy the project is marked modified.
    void MarkAndLoad(std::uint32_t bits, bool snapshot) {
        const std::uint32_t before = c_.pendingMask;
        c_.pendingMask |= bits;
        ds::ArmDeviceLoad(doc_, c_);
        if (snapshot) {
            Snapshot();
        } else if (c_.pendingMask != before) {
            doc_.SetModifiedFlag();
        }
    }

    int AskAboutComp(int id, unsigned type) const {
        return UiOf(doc_.Services())
            .CaptionedMessageBox(c_.name, id, Format(LoadString(id), c_.name), type);
    }

    // Removing or resetting the device changes the connections it takes part in: the user
    // confirms first. False when he declines.
    bool ConfirmConnectionChanges() {
        const int consequences = RecalcConnectionsOf(doc_, &c_, true, true, false);
        return consequences == 0 || plan_.ConfirmDeleteDevices(&c_, consequences);
    }

    // The device keeps nothing the installation relies on: no password, no tables, nothing of
    // its tables still to load.
    bool HoldsNothing() const {
        const bool passwordKnown = (c_.readMask & loadblocks::kPassword) != 0 &&
                                   (c_.pendingMask & loadblocks::kPassword) == 0;
        return passwordKnown && c_.password.empty() && IsFullyRead(c_) &&
               (c_.pendingMask & (loadblocks::kRoutingTable | loadblocks::kSensorTable |
                                  loadblocks::kTargetTable)) == 0 &&
               !c_.HasTarget(-1) && c_.sensorEntries.empty() && c_.routingEntries.empty();
    }

    void Remove() {
        if (c_.planned == 0 && !ConfirmConnectionChanges()) return;
        if (c_.foundOnRadio != 0) {
            plan_.DeleteComp(&c_, true, false);
        } else if (c_.planned != 0 || HoldsNothing()) {
            plan_.DeleteComp(&c_, true, true);
        } else {
            const bool password =
                !c_.password.empty() && (c_.readMask & loadblocks::kPassword) != 0;
            const int question = password ? mt::kAskClearPasswordFirst : mt::kAskLoadBasicFirst;
            if (AskAboutComp(question, MB_YESNO | MB_ICONQUESTION) == IDYES) {
                ResetBeforeRemoval();
            } else {
                plan_.DeleteComp(&c_, true, true);
            }
        }
        Snapshot();
        plan_.UpdateAllViews();
    }

    // The device is emptied first; it leaves the plan when that load has ended.
    void ResetBeforeRemoval() {
        c_.SetPassword("");
        c_.pendingMask |= loadblocks::kClearAreas | loadblocks::kPassword;
        doc_.selection.assign({&c_});
        doc_.pendingRemovals.push_back(&c_);
        ds::ArmDeviceLoad(doc_, c_);
    }

    void LoadBasicSettings() {
        if (!ConfirmConnectionChanges()) return;
        if ((RecalcConnectionsOf(doc_, &c_, true, false, false) & CZinkoDoc::kRecalcFailed) != 0) {
            ShowRouteFailures(doc_);
        }
        c_.ResetDeviceData();
        if (devicetypes::IsRoomManagerType(c_.type)) c_.roomManager.Reset(doc_.Codes());
        if (c_.type == 50) c_.fbDisplay.ResetToDefaults(doc_.Codes());
        MarkAndLoad(0, true);
        plan_.UpdateAllViews();
    }

    void ClearPassword() {
        c_.SetPassword("");
        c_.pendingMask |= loadblocks::kPassword;
        if (c_.planned == 0) ds::ArmDeviceLoad(doc_, c_);
        Snapshot();
    }

    void Copy() {
        int item = -1;
        if (!plan_.FindItemByCompId(c_.id, &item)) return;
        const QRect icon = plan_.ItemIconRect(item);
        PlanRect rect{icon.left(), icon.top(), icon.right() + 1, icon.bottom() + 1};
        if (Modes(doc_.State()).zoom50) ZoomRectToFull(rect);
        doc_.copyBuffer =
            CZinkoDoc::CopyBuffer{{c_.id}, {rect.left, rect.top}, rect.Width(), rect.Height()};
    }

    // The new name goes into the device with the next load, as a name typed on the plan does.
    void Rename() {
        CNameDlg dialog(&plan_);
        dialog.text = c_.name;
        if (dialog.DoModal() != IDOK || dialog.text.empty() || dialog.text == c_.name) return;
        c_.name = dialog.text;
        c_.pendingMask |= loadblocks::kName;
        int item = -1;
        if (plan_.FindItemByCompId(c_.id, &item)) plan_.EnsureLabelRoom(c_, item, dialog.text);
        Snapshot();
        plan_.UpdateAllViews();
    }

    void EditNote() {
        CTextEditDlg dialog(&plan_);
        dialog.title = Format(LoadString(mt::kNoteCaption), c_.name);
        dialog.text = c_.GetRemark();
        if (dialog.DoModal() != IDOK || dialog.text == c_.GetRemark()) return;
        c_.SetRemark(dialog.text);
        Snapshot();
    }

    // A room controller in value mode sends no switching telegrams the wizard could connect.
    int WizardChannel() {
        if (c_.targetSlots > 1) {
            CSensorChannelDlg dialog(UiOf(doc_.Services()), c_, doc_.comps, {},
                                     CSensorChannelDlg::kConfigurable, &plan_);
            return dialog.DoModal() == IDOK ? dialog.channel : -1;
        }
        if (c_.type == devicetypes::kRoomController && c_.raumcontroller.sendMode != 0) {
            ShowMessage(UiOf(doc_.Services()), shell_text::kNoAllowedChannel,
                        MB_OK | MB_ICONINFORMATION);
            return -1;
        }
        return 0;
    }

    void ConnectionWizard() {
        const int channel = WizardChannel();
        if (channel < 0) return;
        CConnectionAssistantDlg dialog(&plan_);
        dialog.doc = &doc_;
        dialog.sensor = &c_;
        dialog.sensorChannel = channel;
        if (dialog.DoModal() != IDOK) return;
        // The connections reach the devices as the windows' work does: marked where their bytes
        // changed, with an undo step only for a change. Connecting may route through any device.
        WindowCommit commit(doc_, WindowReach::WholeProject());
        ConnectChosen(channel, dialog.result);
        plan_.UpdateAllViews();
        if (dialog.configureDevices) plan_.EditGroupFunctions(c_, channel, &dialog.result);
        if (commit.CommitFinal()) Snapshot();
    }

    // The last chosen first; only the first chosen one may ask how to draw the connection. It
    // is connected last, with the user's behaviour back in force, so a behaviour the user picks
    // when that connection fails is the one that holds afterwards.
    void ConnectChosen(int channel, const std::vector<CComp*>& actuators) {
        Settings& settings = SettingsOf(doc_.Services());
        const int userMode = settings.GetInt("conmode", 0);
        for (std::size_t i = actuators.size(); i-- > 0;) {
            settings.SetInt("conmode", i == 0 ? userMode : 2);
            int senderChannel = channel;
            int receiverChannel = 0;
            CComp& actuator = *actuators[i];
            if (plan_.ConnectPair(c_, senderChannel, actuator, receiverChannel) < 0) {
                ShowMessage(UiOf(doc_.Services()), mt::kConnectFailed, MB_OK | MB_ICONWARNING,
                            c_.name, actuator.name);
            }
        }
    }

    void ToggleRouting() {
        if (c_.aux27 == 0) {
            c_.SetAux27(1);
            c_.pendingMask |= loadblocks::kParameters;
            ShowMessage(UiOf(doc_.Services()), mt::kRoutingEnabled, MB_OK | MB_ICONINFORMATION);
            Snapshot();
            return;
        }
        if (!c_.routingEntries.empty()) {
            const std::string text = Format(LoadString(mt::kRoutingChangeHead), c_.name) +
                                     LoadString(device_text::kDeleteRouter);
            if (UiOf(doc_.Services())
                    .MessageBox(mt::kRoutingChangeHead, text, MB_YESNO | MB_ICONQUESTION) != IDYES)
                return;
        }
        c_.SetAux27(0);
        c_.pendingMask |= loadblocks::kParameters;
        RecalcConnectionsVia(doc_, &c_, 0);
        ShowMessage(UiOf(doc_.Services()), mt::kRoutingDisabled, MB_OK | MB_ICONINFORMATION);
        Snapshot();
    }

    void ClearRoutingTable() {
        if (c_.routingEntries.empty()) return;
        c_.DeleteRoutingEntries();
        c_.pendingMask |= loadblocks::kRoutingTable;
        Snapshot();
    }

    // The window edits the measurement block in place: only bytes it changed are marked and
    // loaded, with an undo step.
    void ShowProductionData() {
        DeviceDialogRequest request{c_, doc_, &plan_, plan_.window()};
        WindowCommit commit(doc_, WindowReach::Devices({c_.id}));
        if (RunDeviceDialog(commit, kServiceDataDialog, request) == DialogEnd::Cancelled) {
            commit.Restore();
            return;
        }
        if (!commit.CommitFinal()) return;
        ds::ArmDeviceLoad(doc_, c_);
        Snapshot();
    }

    // The lock key's byte is emptied; the device takes it with its block at 92.
    void ClearFlashLock() {
        if (AskAboutComp(mt::kAskClearFlashLock, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
        c_.SetImageByte(0, kFlashLockAddress);
        MarkAndLoad(loadblocks::kFlashLock, true);
    }

    void MeasureReception() {
        ForgetReceptionOf(doc_, c_);
        c_.DeleteNeighbourEntries();
        c_.readMask &= ~loadblocks::kReachability;
        ds::ArmDeviceReadIn(doc_, c_);
        Snapshot();
    }

    void Switch(std::int32_t event, std::int32_t value) {
        doc_.SendSwitchCommand(c_, event, value, kSwitchResends, switch_telegram::kAnswerWait);
    }

    void AskAndSwitchBrightness() {
        int value = 0;
        if (AskBrightness(value, &plan_)) Switch(90, value);
    }

    void ClearTables() {
        if (c_.HasTargetTable()) {
            c_.ClearTargets();
            c_.pendingMask |= loadblocks::kTargetTable;
            c_.MarkTargetsChanged(CComp::kAllTargets);
        }
        if (c_.HasSensorTable()) {
            c_.DeleteSensorEntries();
            c_.pendingMask |= loadblocks::kSensorTable;
        }
        if (c_.HasRoutingTable()) {
            c_.DeleteRoutingEntries();
            c_.pendingMask |= loadblocks::kRoutingTable;
        }
        if (c_.planned == 0) ds::ArmDeviceLoad(doc_, c_);
        Snapshot();
    }

    void ShowLines(int filter) {
        for (const auto& comp : doc_.comps) comp->UpdateIconIndex();
        PlanState& plan = Plan(doc_.State());
        plan.viewFilter = filter;
        plan.highlighted = &c_;
        PlanModes& modes = Modes(doc_.State());
        modes.connection = false;
        modes.groupFrame = false;
        plan_.UpdateAllViews();
    }

    // A window that changes no record: it needs no commit.
    void ShowDialog(int resource) {
        DeviceDialogRequest request{c_, doc_, &plan_, plan_.window()};
        ShowDeviceDialog(resource, request);
    }

    // The display remote and the radiator thermostat take the chosen clock with their next load
    // (kept as its distance from the PC clock, so it runs on meanwhile); the Divo-Zovavez is
    // sent the chosen time and date at once.
    void LoadTimeAndDate() {
        TimeDateEntry entry;
        const auto opened = static_cast<std::int32_t>(std::time(nullptr));
        entry.date = entry.time = opened;
        DeviceDialogRequest request{c_, doc_, &plan_, plan_.window()};
        request.timeDate = &entry;
        if (ShowDeviceDialog(kTimeDateDialog, request) == DialogEnd::Cancelled) return;
        if (!devicetypes::IsRoomManagerType(c_.type)) {
            c_.clockTimeOffset = entry.time - opened;
            c_.clockDateOffset = entry.date - opened;
            MarkAndLoad(loadblocks::kClock, true);
            return;
        }
        const WaitCursor wait(UiOf(doc_.Services()));
        const bool sent = SendAndAwait([&] { return c_.SendTime(doc_.Services(), entry.time); }) &&
                          SendAndAwait([&] { return c_.SendDate(doc_.Services(), entry.date); });
        ShowMessage(UiOf(doc_.Services()), sent ? mt::kTimeDateSent : mt::kTimeDateFailed,
                    MB_OK | (sent ? MB_ICONINFORMATION : MB_ICONERROR));
    }

    template <class Send>
    bool SendAndAwait(Send send) {
        doc_.DeleteReceivedTelegrams();
        doc_.ExpectAnswer(c_.id, MSG_ACK, -1, 0);
        if (!send()) return false;
        return !WaitForGateway(doc_, kWaitForAnswer, kTimeDateAckMs, 0);
    }

    // The three area numbers follow the chosen level; the others are cleared.
    void AssignArea(int value) {
        ApplyAreaCommand(c_, value);
        plan_.UpdateAllViews();
        Snapshot();
    }

    CPlanListCtrl& plan_;
    CZinkoDoc& doc_;
    CComp& c_;
};

// --- the plan's members
// ---------------------------------------------------------------------------

// The builder decides what the device offers; the situation table greys what needs the gateway.
void CPlanListCtrl::BuildDeviceMenu(PopupMenu& menu, const CComp& comp, bool gatewayOpen) const {
    if (!doc_) return;
    DeviceMenuBuilder(menu, comp, *doc_, *this).Build();
    GreyRefusedEntries(*menu.Menu(), CommandMenu::Device, doc_->Services(), gatewayOpen);
}

// Each command marks the project modified itself where it changed it: a window's untouched OK,
// a command only sent to the device or a menu closed without a choice leave nothing to save.
void CPlanListCtrl::ShowDeviceMenu(CComp& comp, QPoint point) {
    if (!doc_) return;
    PopupMenu menu;
    BuildDeviceMenu(menu, comp, doc_->IsGatewayConnected());
    const int chosen = menu.Track(StateOfPlan(), mapToGlobal(point));
    if (chosen != 0) DeviceMenuCommands(*this, *doc_, comp).Run(chosen);
}

void CPlanListCtrl::EnsureLabelRoom(CComp& comp, int item, const std::string& newName) {
    if (ItemComp(item) != &comp || newName.empty()) return;
    const QPoint before = ItemPosition(item);
    EnsureLabelRoom(item);
    if (ItemPosition(item) == before) return;
    comp.placed = 1;
    UpdateAllViews();
}

namespace {

constexpr std::array<int, 5> kGroupActuatorKinds{16, 17, 25, 18, 27};

// For each actuator kind the selected actuator with the lowest software version that the sensor
// channel reaches (the first on a tie).
std::array<CComp*, 5> GroupRepresentatives(const std::vector<CComp*>& selection,
                                           const CComp& sensor, int channel) {
    std::array<CComp*, 5> found{};
    for (CComp* comp : selection) {
        if (!comp->HasSensorTable() ||
            comp->FindSensorEntry(&sensor, static_cast<std::uint32_t>(channel), 255) < 0)
            continue;
        const auto kind =
            std::find(kGroupActuatorKinds.begin(), kGroupActuatorKinds.end(), comp->type);
        if (kind == kGroupActuatorKinds.end()) continue;
        CComp*& slot = found[static_cast<std::size_t>(kind - kGroupActuatorKinds.begin())];
        if (!slot || comp->swMajor < slot->swMajor) slot = comp;
    }
    return found;
}

}  // namespace

// Each window reaches the devices through a commit of its own, as the settings window does: a
// Cancel gives its records back, an OK marks only the blocks whose bytes changed.
bool CPlanListCtrl::EditGroupFunctions(CComp& sensor, int channel,
                                       const std::vector<CComp*>* selection) {
    if (!doc_) return false;
    PlanModes& modes = Modes(StateOfPlan());
    const bool selectionModeBefore = modes.selection;
    modes.selection = true;
    if (selection) selection_ = *selection;
    const std::array<CComp*, 5> found = GroupRepresentatives(selection_, sensor, channel);
    bool changed = false;
    if (std::none_of(found.begin(), found.end(), [](const CComp* c) { return c != nullptr; })) {
        ShowMessage(UiOf(ServicesOfPlan()), shell_text::kNoValidActuator,
                    MB_OK | MB_ICONINFORMATION);
    } else {
        for (CComp* actuator : found) {
            if (!actuator) continue;
            const ds::SettingsRule* rule = ds::SettingsRuleOf(actuator->type);
            if (!rule) continue;
            DeviceDialogRequest request{*actuator, *doc_, this, window()};
            request.groupSensor = &sensor;
            request.groupChannel = channel;
            // The group's window sets up every selected device of the actuator's kind.
            std::vector<const CComp*> group(selection_.begin(), selection_.end());
            group.push_back(actuator);
            group.push_back(&sensor);
            WindowCommit commit(*doc_, DevicesAndLinked(*doc_, group));
            if (RunDeviceDialog(commit, rule->dialog, request) == DialogEnd::Cancelled) {
                commit.Restore();
            } else if (commit.CommitFinal()) {
                changed = true;
            }
        }
    }
    modes.selection = selectionModeBefore;
    if (selection) selection_.clear();
    return changed;
}
