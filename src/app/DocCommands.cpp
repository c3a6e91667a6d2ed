/*
 * Connects the document's menu commands to their actions and works out which of them are enabled
 * or checked. The constructor registers a handler per command, grouped by topic, and puts hooks
 * into the services and the plan that the destructor takes out again. The drawing modes live in
 * the shared program state, and the setters here keep connection, selection and group frame mode
 * from being on together. For the command states, the program and project are condensed into a
 * CommandContext, whose costly project scan is shared during a refresh. The remaining methods run
 * dialogs and copy their values back on OK.
 */
#include "app/DocCommands.h"

#include <optional>

#include "app/AppSettings.h"
#include "app/AppState.h"
#include "app/CommandIds.h"
#include "app/ConfigOverviewDlg.h"
#include "app/DeviceTransferCommands.h"
#include "app/MainFrame.h"
#include "app/OptionsDialogs.h"
#include "app/PlanListCtrl.h"
#include "app/ShellStrings.h"
#include "app/TextDialogs.h"
#include "app/TopologyDlg.h"
#include "app/ZinkoView.h"
#include "comm/CommServices.h"
#include "comm/DocEciList.h"
#include "comm/DocLoad.h"
#include "comm/DocReadIn.h"
#include "comm/GatewayLink.h"
#include "comm/GatewaySearchWaits.h"
#include "comm/GatewayTransport.h"
#include "comm/LinkSettings.h"
#include "comm/MonitorCommand.h"
#include "comm/ZinkoDocGateway.h"
#include "model/LoadBlocks.h"
#include "model/LongOperations.h"
#include "model/ModelServices.h"
#include "model/TransferStates.h"
#include "model/UndoHistory.h"
#include "model/ZinkoDoc.h"
#include "platform/ProgramServices.h"
#include "platform/Ui.h"
#include "routing/ConnectionUpkeep.h"
#include "routing/RoutingServices.h"
#include "ui/Controls.h"
#include "ui/FileDialogs.h"

namespace {

// Equals the number of serial numbers that CreateSampleCase sets aside per sample case, so one
// case cannot run into the next.
constexpr int kMaxSampleCaseComps = 30;
// Upper bounds, exclusive, for the router icons: 1 to 5 routing entries give icon 41, 6 to 12 give
// 42, and 13 or more give 43.
constexpr int kFewRoutes = 6;
constexpr int kManyRoutes = 13;

// Stops at the first component that passes the test and is false for an empty project.
bool AnyComp(const CZinkoDoc& doc, const std::function<bool(const CComp&)>& test) {
    return std::any_of(doc.comps.begin(), doc.comps.end(), [&](const auto& c) { return test(*c); });
}

bool HasUncomputedConnection(const CComp& comp) {
    return std::any_of(comp.sensorEntries.begin(), comp.sensorEntries.end(), [](const auto& e) {
        return (e->Flags & CSensorEntry::kFlagBadConn) != 0;
    });
}

// "Image-Files (*.bmp; ...)|*.bmp; ...||" -> "Image-Files (*.bmp *.jpg ...)".
QString QtSingleFileFilter(const std::string& filter) {
    // Skipping empty parts drops the closing "||", so a filter with one file type yields two
    // parts, the label and the patterns. With fewer parts the text is returned unchanged.
    const QStringList parts = QStr(filter).split('|', Qt::SkipEmptyParts);
    if (parts.size() < 2) return QStr(filter);
    QString patterns = parts[1];
    // Qt separates patterns by blanks. "*.bmp; *.jpg" first becomes "*.bmp", two blanks and
    // "*.jpg", and simplified() reduces them to one.
    patterns.replace(';', ' ');
    // The label is cut at its first bracket, because the patterns listed there are replaced by the
    // converted ones.
    return parts[0].section('(', 0, 0).trimmed() + " (" + patterns.simplified() + ")";
}

}  // namespace

namespace {

// Collects the facts about the project that need a walk over its components. The scan keeps the
// document's address, so that a cached result can be matched to its document.
ProjectScan ScanProject(const CZinkoDoc& doc) {
    ProjectScan scan;
    scan.doc = &doc;
    scan.compCount = static_cast<int>(doc.comps.size());
    // Planned components are passed over, so their pending blocks do not count here.
    scan.blocksPending = AnyComp(doc, [&doc](const CComp& comp) {
        return !comp.planned && comp.IsBlockPending(doc.State(), loadblocks::kAll);
    });
    scan.passwordWaiting = AnyComp(doc, [](const CComp& comp) { return comp.foundOnRadio != 0; });
    scan.passwordToRemove = doc.HasPasswordToRemove();
    scan.uncomputedConnections = AnyComp(doc, HasUncomputedConnection);
    return scan;
}

// Within a refresh (AppState::refreshScan) the scan is shared by every command state.
ProjectScan ProjectScanFor(const CZinkoDoc& doc) {
    AppState& app = AppStateOf(doc.State());
    // Outside a refresh nothing is cached, because the project may change between two calls.
    if (app.refreshDepth == 0) return ScanProject(doc);
    // The cached scan is reused for the same document alone. A request for another document
    // replaces it.
    if (!app.refreshScan || app.refreshScan->doc != &doc) app.refreshScan = ScanProject(doc);
    return *app.refreshScan;
}

}  // namespace

// Opens a refresh for as long as this object lives. Refreshes may nest: the depth counter lets the
// outermost one drop the cached scan, and inner ones go on using it. Project changes made in
// between do not show in the scan until the refresh ends.
CommandStateRefresh::CommandStateRefresh(ProgramState& state) : state_(state) {
    AppState& app = AppStateOf(state_);
    if (app.refreshDepth++ == 0) app.refreshScan.reset();
}

CommandStateRefresh::~CommandStateRefresh() {
    AppState& app = AppStateOf(state_);
    // The scan is dropped at the end as well, so that it does not outlive the refresh and its
    // pointer to the document is not kept.
    if (--app.refreshDepth == 0) app.refreshScan.reset();
}

// Gathers the facts that the command rules depend on. Without a document the program's part is
// still filled in, and the project fields keep their defaults.
CommandContext CurrentCommandContext(const ProgramServices& services, const CZinkoDoc* doc) {
    ProgramState& state = services.State();
    CommandContext c;
    // The interface itself, not the connected flag: a gateway that went away (USB removal,
    // serial hang-up) closed it without a "Trennen", and "Verbinden" must be offered again.
    c.gatewayOpen = GatewayIsOpen(state);
    c.readIn = IsReadInActive(state);
    c.receptionReadIn = c.readIn && OperationState(state).kind == OperationKind::ReceptionQuality;
    c.load = IsLoadActive(state);
    c.gatewaySearch = IsGatewaySearchRunning(state);
    c.modes = Modes(state);
    c.viewFilter = Plan(state).viewFilter;
    c.manualRoutingAllowed = Program(state).manualRouting;
    // Without an undo history, the undo index and redo count keep their initial values.
    if (const CUndoHistory* history = ModelServicesOf(services).undoHistory) {
        c.undoIndex = history->UndoIndex();
        c.redoCount = history->RedoCount();
    }
    if (!doc) return c;
    // The scan covers what needs a walk over the components. The fields after it are cheap enough
    // to be read directly each time.
    const ProjectScan scan = ProjectScanFor(*doc);
    c.compCount = scan.compCount;
    c.blocksPending = scan.blocksPending;
    c.passwordWaiting = scan.passwordWaiting;
    c.passwordToRemove = scan.passwordToRemove;
    c.uncomputedConnections = scan.uncomputedConnections;
    c.notesExist = !doc->notes.empty();
    c.notesVisible = doc->showNotes != 0;
    c.pictureLoaded = !doc->planPicture.path.empty();
    c.pictureVisible = doc->showPicture != 0;
    c.framesExist = !doc->frames.empty();
    c.framesVisible = doc->showFrames != 0;
    return c;
}

// Registers the handlers and then makes this object reachable from the services and the plan. The
// hooks capture `this`, so they must not outlive it, and the destructor removes them.
CDocCommands::CDocCommands(CZinkoDoc& doc, CMainFrame& frame) : doc_(doc), frame_(frame) {
    RegisterModeCommands();
    RegisterViewCommands();
    RegisterProjectCommands();
    RegisterTransferCommands();
    RegisterDeviceTransferCommands();
    RegisterDiagnosisCommands();
    RegisterStates();
    ProgramServices& services = doc_.Services();
    ModelServicesOf(services).transferDialogs = this;
    CommServicesOf(services).planSelectionQuery = [this](const CComp& comp) {
        return frame_.View()->Plan()->IsInSelection(&comp);
    };
    // The plan ends manual routing through this hook, since the menu command itself can only
    // switch the mode on.
    frame_.View()->Plan()->leaveManualRouting = [this] { SetManualRoutingMode(false); };
    frame_.View()->Plan()->runDocCommand = [this](int id) { RunCommand(id); };
}

// The hooks on the plan are cleared through the frame, so the frame, its view and the plan must
// still exist when this object is destroyed.
CDocCommands::~CDocCommands() {
    ProgramServices& services = doc_.Services();
    CommServicesOf(services).planSelectionQuery = nullptr;
    frame_.View()->Plan()->leaveManualRouting = nullptr;
    frame_.View()->Plan()->runDocCommand = nullptr;
    // The two dialog pointers are cleared if they still lead to this object, so that a
    // registration made by someone else stays in force.
    if (RoutingServicesOf(services).deviceTransferUi == transferUi_.get()) RoutingServicesOf(services).deviceTransferUi = nullptr;
    if (ModelServicesOf(services).transferDialogs == this) ModelServicesOf(services).transferDialogs = nullptr;
}

void CDocCommands::UpdateAllViews() {
    frame_.View()->UpdateAllViews();
}

// --- edit modes ---------------------------------------------------------------------------------

void CDocCommands::RegisterModeCommands() {
    OnCommand(cmd::kConnectionMode, [this] { ToggleConnectionMode(); });
    // Selection and group frame act as toggles: the handler reads the present mode when it runs
    // and asks for the opposite.
    OnCommand(cmd::kSelectionMode, [this] { SetSelectionMode(!Modes(doc_.State()).selection); });
    OnCommand(cmd::kInsertGroupFrame,
              [this] { SetGroupFrameMode(!Modes(doc_.State()).groupFrame); });
    OnCommand(cmd::kManualRouting, [this] { SetManualRoutingMode(true); });
    OnCommand(cmd::kZoom50, [this] { SetZoom50(true); });
    OnCommand(cmd::kZoom100, [this] { SetZoom50(false); });
}

// Switching off just clears the flag. Switching on ends the two competing modes, removes outdated
// neighbour entries and, the first time, deals with passwords.
void CDocCommands::ToggleConnectionMode() {
    PlanModes& modes = Modes(doc_.State());
    modes.connection = !modes.connection;
    if (!modes.connection) return;
    modes.groupFrame = false;
    // Selection mode is ended through its setter and not by the flag, because the plan has to give
    // up its multiple selection as well.
    if (modes.selection) SetSelectionMode(false);
    // Entering the mode changes the project only where it tidies or gives passwords: only then is
    // it modified and an undo step.
    const std::vector<std::uint8_t> before = doc_.WriteProjectBytes();
    // Neighbour entries of devices that left the project go.
    for (const auto& comp : doc_.comps) {
        // Counting down keeps the remaining indexes valid after a deletion. The index is a signed
        // int so that the loop can end below 0, which an unsigned one could not reach.
        for (int i = static_cast<int>(comp->neighbourEntries.size()) - 1; i >= 0; --i) {
            if (!doc_.FindCompById(comp->neighbourEntries[static_cast<std::size_t>(i)]->Adress))
                comp->DeleteNeighbourEntry(i);
        }
    }
    PlanState& plan = Plan(doc_.State());
    // The password step runs once for this PlanState, and later entries into the mode skip it.
    if (!plan.passwordHintGiven) {
        plan.passwordHintGiven = true;
        const std::string password = GetProjectPassword(doc_.State());
        Ui& ui = UiOf(doc_.Services());
        if (password.empty()) {
            ShowMessage(ui, shell_text::kNoPasswordHint, MB_OK | MB_ICONINFORMATION);
        } else if (AnyComp(doc_, [](const CComp& c) {
                       return c.password.empty() || (c.readMask & loadblocks::kPassword) == 0;
                   })) {
            ShowMessage(ui, shell_text::kPasswordGivenHint, MB_OK | MB_ICONINFORMATION);
            for (const auto& comp : doc_.comps) {
                if (!comp->password.empty() && (comp->readMask & loadblocks::kPassword) != 0)
                    continue;
                // The password goes to the components that fail this test, and the pending bit
                // marks the block as still to be loaded into the device.
                comp->SetPassword(password);
                comp->pendingMask |= loadblocks::kPassword;
            }
        }
    }
    // The project is compared in its saved form. If nothing was tidied and no password was given,
    // the bytes match and no undo step arises.
    if (doc_.WriteProjectBytes() != before) PushUndoSnapshot(doc_.Services(), false);
}

// Keeps the mode flag and the plan's selection behaviour in step, which is why the other modes
// call this instead of clearing the flag. Switching off also drops the current selection, so
// several items do not stay selected in single selection.
void CDocCommands::SetSelectionMode(bool on) {
    CPlanListCtrl* plan = frame_.View()->Plan();
    PlanModes& modes = Modes(doc_.State());
    modes.selection = on;
    if (on) {
        modes.connection = false;
        modes.groupFrame = false;
        plan->SetMultipleSelection(true);
    } else {
        plan->ClearItemSelection();
        plan->SetMultipleSelection(false);
    }
}

// Switching off clears the flag and touches nothing else. Switching on ends the other modes and
// makes the frames visible, since drawing a frame among hidden ones would show nothing.
void CDocCommands::SetGroupFrameMode(bool on) {
    PlanModes& modes = Modes(doc_.State());
    modes.groupFrame = on;
    if (!on) return;
    modes.connection = false;
    if (modes.selection) SetSelectionMode(false);
    doc_.showFrames = 1;
    for (const auto& frame : doc_.frames) frame->selected = 0;
    UpdateAllViews();
    // showFrames belongs to the document, so the project is marked as modified here as it is by
    // the command that shows or hides frames.
    doc_.SetModifiedFlag();
}

// An index outside the list is ignored. The views are not refreshed here, so that remains with the
// caller.
void CDocCommands::DeleteGroupFrame(int index) {
    if (index < 0 || index >= static_cast<int>(doc_.frames.size())) return;
    doc_.frames.erase(doc_.frames.begin() + index);
    doc_.SetModifiedFlag();
}

// Entering is refused without a message when no component has a target table, as there would be no
// route to edit. Both directions change the flag, the prompt and the cursor together, so an exit
// has to come through here too.
void CDocCommands::SetManualRoutingMode(bool on) {
    CPlanListCtrl* plan = frame_.View()->Plan();
    if (on) {
        if (!AnyComp(doc_, [](const CComp& c) { return c.HasTargetTable(); })) return;
        PlanModes& modes = Modes(doc_.State());
        modes.connection = false;
        modes.groupFrame = false;
        if (modes.selection) SetSelectionMode(false);
        // The picture and the frames lose their selection along with the other modes, which leaves
        // the plan to the route being picked.
        doc_.planPicture.selected = 0;
        for (const auto& frame : doc_.frames) frame->selected = 0;
        SetManualRoutingFlag(doc_.State(), true);
        frame_.SetIdlePrompt(shell_text::kManualRoutingPrompt);
        plan->setCursor(Qt::CrossCursor);
        return;
    }
    // The half-drawn route is discarded before the flag is cleared, and the redraw at the end
    // shows the plan without it.
    plan->ClearRouteSegments();
    SetManualRoutingFlag(doc_.State(), false);
    frame_.SetIdlePrompt(shell_text::kIdlePrompt);
    plan->unsetCursor();
    UpdateAllViews();
}

// Switches between half and full size and keeps the same part of the plan in view.
void CDocCommands::SetZoom50(bool on) {
    PlanModes& modes = Modes(doc_.State());
    // Asking for the present zoom must do nothing: a second pass would halve the scroll position
    // again and overwrite the remembered visibility of the notes.
    if (modes.zoom50 == on) return;
    CZinkoView* view = frame_.View();
    // The position is read before ApplyZoom, which changes the size it refers to. Position 400
    // becomes 200 at half size and 400 again on return; an odd value can come back one pixel off
    // through rounding.
    const QPoint scroll = view->ScrollPosition();
    PlanState& plan = Plan(doc_.State());
    if (on) {
        plan.zoomRemembered = true;
        // Remembered before the notes are hidden, so that the return to full size brings them back
        // only if they were showing.
        plan.notesVisibleBeforeZoom = doc_.showNotes != 0;
        modes.zoom50 = true;
        view->Plan()->ApplyZoom();
        view->SetScrollPosition(scroll / 2);
        for (const auto& note : doc_.notes) note->HideWindow();
    } else {
        modes.zoom50 = false;
        view->Plan()->ApplyZoom();
        view->SetScrollPosition(scroll * 2);
        if (plan.notesVisibleBeforeZoom) doc_.ShowNotes(true);
    }
    UpdateAllViews();
}

// --- view filters -------------------------------------------------------------------------------

void CDocCommands::RegisterViewCommands() {
    const std::pair<int, int> filters[] = {
        {cmd::kFilterNone, kFilterNoConnections},  {cmd::kFilterUnchecked, kFilterUncomputed},
        {cmd::kFilterAll, kFilterAllConnections},  {cmd::kFilterGoodRoutes, kFilterGoodRoutes},
        {cmd::kFilterBadRoutes, kFilterBadRoutes}, {cmd::kFilterReception, kFilterReception},
        {cmd::kFilterBadReception, kFilterBadReception}};
    for (auto [id, filter] : filters) OnCommand(id, [this, filter] { SetViewFilter(filter); });
    OnCommand(cmd::kRouterDisplay, [this] { ToggleRouterDisplay(); });
    // Notes, picture and frames follow one pattern: flip the document's flag, redraw, and mark the
    // project as modified because the flag is part of it.
    OnCommand(cmd::kShowNotes, [this] {
        doc_.ShowNotes(doc_.showNotes == 0);
        UpdateAllViews();
        doc_.SetModifiedFlag();
    });
    OnCommand(cmd::kShowPicture, [this] {
        doc_.showPicture = doc_.showPicture ? 0 : 1;
        UpdateAllViews();
        doc_.SetModifiedFlag();
    });
    OnCommand(cmd::kShowFrames, [this] {
        doc_.showFrames = doc_.showFrames ? 0 : 1;
        UpdateAllViews();
        doc_.SetModifiedFlag();
    });
}

// Recomputes the icons from the components. With keepRouters, those showing one of the router
// icons 41 to 43 are skipped, so the router display survives.
void CDocCommands::RefreshIcons(bool keepRouters) {
    for (const auto& comp : doc_.comps) {
        if (keepRouters && comp->HasIconIndex41To43()) continue;
        comp->UpdateIconIndex();
    }
}

// Changes what the plan draws without touching the project. The highlighted item is dropped, as it
// belongs to the previous display.
void CDocCommands::SetViewFilter(int filter) {
    RefreshIcons(Modes(doc_.State()).routerDisplay);
    PlanState& plan = Plan(doc_.State());
    plan.viewFilter = filter;
    plan.highlighted = nullptr;
    // The reception display ends connection and group frame mode. The other filters leave both as
    // they are.
    if (filter == kFilterReception) ClearDrawingModes();
    UpdateAllViews();
}

void CDocCommands::ClearDrawingModes() {
    PlanModes& modes = Modes(doc_.State());
    modes.connection = false;
    modes.groupFrame = false;
}

// The router display consists of nothing but changed icons, so it is laid over freshly computed
// ones and removed by computing them again.
void CDocCommands::ToggleRouterDisplay() {
    PlanModes& modes = Modes(doc_.State());
    modes.routerDisplay = !modes.routerDisplay;
    // Passing false also resets the router icons, which matters when the display is being switched
    // off.
    RefreshIcons(false);
    if (modes.routerDisplay) {
        for (const auto& comp : doc_.comps) {
            const int entries = static_cast<int>(comp->routingEntries.size());
            // Components without a routing table, with aux27 at 0 or without entries keep their
            // ordinary icon.
            if (!comp->HasRoutingTable() || comp->aux27 == 0 || entries == 0) continue;
            comp->iconIndex = entries < kFewRoutes    ? 41
                              : entries < kManyRoutes ? 42
                                                      : 43;
        }
    }
    ClearDrawingModes();
    Plan(doc_.State()).highlighted = nullptr;
    UpdateAllViews();
}

// --- project commands ---------------------------------------------------------------------------

void CDocCommands::RegisterProjectCommands() {
    OnCommand(cmd::kOverview, [this] { RunConfigOverview(doc_, &frame_); });
    OnCommand(cmd::kRecord, [this] {
        OnMonitor(doc_);
        UpdateAllViews();
    });
    // Saving waits until edits under way are finished, so that they reach the file, and is given
    // up if they cannot be ended. onSaved runs only after a successful save.
    OnCommand(cmd::kFileSave, [this] {
        if (!frame_.EndEditsUnderWay()) return;
        if (doc_.OnFileSave() && onSaved) onSaved(doc_.GetPathName());
    });
    OnCommand(cmd::kFileSaveAs, [this] { SaveAs(); });
    OnCommand(cmd::kInsertPicture, [this] { InsertPicture(); });
    OnCommand(cmd::kInsertNote, [this] { InsertNote(); });
    OnCommand(cmd::kOptions, [this] { RunOptions(); });
    OnCommand(cmd::kDefineTopology, [this] { RunTopologyDialog(doc_, frame_); });
    OnCommand(cmd::kConnectGateway, [this] { doc_.OnConnectGateway(); });
    OnCommand(cmd::kDisconnectGateway, [this] { doc_.OnDisconnectGateway(); });
    OnCommand(cmd::kGatewayReset, [this] { OnGatewayReset(doc_); });
    OnCommand(cmd::kGatewayQualityTest, [this] { OnGatewayQualityTest(doc_); });
    OnCommand(cmd::kGatewayRfSettings, [this] { OnGatewayRfSettings(doc_); });
    OnCommand(cmd::kGatewaySoftwareUpdate, [this] { OnGatewaySoftwareUpdate(doc_); });
    OnCommand(cmd::kDeleteAllTables, [this] {
        OnDeleteAllTables(doc_);
        UpdateAllViews();
    });
    OnCommand(cmd::kRecalcAll, [this] {
        RecalcAllConnectionsCommand(doc_);
        UpdateAllViews();
    });
    // The inner block ends the wait cursor before the views are redrawn.
    OnCommand(cmd::kDeleteRoutingTables, [this] {
        {
            const WaitCursor wait(UiOf(doc_.Services()));
            DeleteAutomaticRoutingTables(doc_);
        }
        UpdateAllViews();
    });
    OnCommand(cmd::kGlobalEciList, [this] { doc_.ShowEciList(nullptr); });
    OnCommand(cmd::kDefinePassword, [this] { doc_.OnDefinePassword(); });
    OnCommand(cmd::kRemovePassword, [this] { doc_.OnRemovePassword(); });
}

// --- loading and read-in -----------------------------------------------------------------------

void CDocCommands::RegisterTransferCommands() {
    // The commands only arm the operation; the idle steps do the work. The command states are
    // refreshed at once, so that the project's commands grey out before the first step.
    const std::pair<int, std::function<void(CZinkoDoc&)>> commands[] = {
        {cmd::kReadIn, [](CZinkoDoc& doc) { OnReadIn(doc); }},
        {cmd::kReadReception, [](CZinkoDoc& doc) { OnReadReceptionQuality(doc); }},
        {cmd::kLoadChanges, [](CZinkoDoc& doc) { OnLoadEveryChange(doc); }},
        {cmd::kLoadAll, [](CZinkoDoc& doc) { OnLoadAll(doc); }},
        {cmd::kResetAllDevices, [](CZinkoDoc& doc) { OnLoadBasicSettings(doc); }}};
    for (const auto& [id, arm] : commands) {
        // The function is copied into the handler because the table is local and gone by the time
        // the command runs.
        OnCommand(id, [this, arm = arm] {
            arm(doc_);
            frame_.UpdateCommandStates();
            UpdateAllViews();
        });
    }
}

// Presents a read-in request and writes the answers back into it. On cancel the request is left
// untouched and the result is false.
bool CDocCommands::AskReadInSettings(ReadInRequest& request) {
    CProjectSettingsDlg dialog(UiOf(doc_.Services()), &frame_);
    dialog.infoText = request.prompt;
    dialog.password = request.password;
    dialog.okIsReadIn = true;
    dialog.showNoAppData = true;
    // The box starts ticked whatever the request holds, and the request takes over the user's
    // answer below.
    dialog.noApplicationData = true;
    dialog.passwordSelective = request.fullReadIn;
    dialog.showRenameAfter = request.fullReadIn;
    if (dialog.DoModal() != IDOK) return false;
    request.password = dialog.password;
    // The options depend on one another: choosing by password and renaming count in a full read-in
    // alone, and including devices without a password counts only when choosing by password.
    // Outside a full read-in all three come out false, whatever the dialog holds.
    request.passwordSelective = request.fullReadIn && dialog.onlyMatching;
    request.alsoWithoutPassword = request.passwordSelective && dialog.alsoWithoutPassword;
    request.renameAfterwards = request.fullReadIn && dialog.renameAfterReadIn;
    request.noApplicationData = dialog.noApplicationData;
    return true;
}

// The views are refreshed and the dialog's offerForFurther is returned however the dialog was
// closed.
bool CDocCommands::RenameDevice(CComp& comp, CZinkoDoc& doc) {
    CRenameDeviceDlg dialog(comp, &doc, &frame_);
    dialog.DoModal();
    UpdateAllViews();
    return dialog.offerForFurther;
}

void CDocCommands::ShowUncheckedConnections() {
    SetViewFilter(kFilterUncomputed);
}

// Returns true only after the file has been written. An edit that cannot be ended, missing
// dialogs, a cancelled or empty choice and a failed save all give false.
bool CDocCommands::SaveAs() {
    if (!frame_.EndEditsUnderWay()) return false;
    ProjectDialogs* dialogs = ModelServicesOf(doc_.Services()).projectDialogs;
    // The current path serves as the proposal, and AskSavePath replaces it with the user's choice.
    std::filesystem::path path = doc_.GetPathName();
    if (!dialogs || !dialogs->AskSavePath(path) || path.empty()) return false;
    if (!doc_.OnSaveDocument(path)) return false;
    // A write-protected file made the user name another one.
    if (onSaved) onSaved(doc_.GetPathName());
    return true;
}

// The change is recorded only once the picture has loaded. A cancelled dialog or an unreadable
// file adds no undo step.
void CDocCommands::InsertPicture() {
    const QString file = OpenFileName(&frame_, "Hintergrundbild", QString(),
                                      QtSingleFileFilter(LoadString(shell_text::kPictureFilter)));
    if (file.isEmpty()) return;
    if (!doc_.planPicture.SetFromFile(doc_.Services(), file.toStdString())) {
        ShowMessage(UiOf(doc_.Services()), shell_text::kPictureNotLoaded, MB_OK | MB_ICONWARNING);
        return;
    }
    // The new picture's tracker has to learn the present zoom, because the zoom may have been
    // switched before the picture existed.
    doc_.planPicture.tracker.SetZoom(Modes(doc_.State()).zoom50);
    doc_.SetModifiedFlag();
    PushUndoSnapshot(doc_.Services(), false);
    UpdateAllViews();
}

// Lets the user pick a place on the plan and creates a note there. The placement flags are up
// while it waits, which makes a second call return at once.
void CDocCommands::InsertNote() {
    PlanModes& modes = Modes(doc_.State());
    if (modes.placement) return;  // one pick at a time
    CPlanListCtrl* plan = frame_.View()->Plan();
    modes.placement = true;
    modes.placingNote = true;
    // The states are refreshed after the flags are set and before the wait begins, so the menu
    // reflects the placement while it lasts.
    frame_.UpdateCommandStates();
    for (const auto& frame : doc_.frames) frame->selected = 0;
    UpdateAllViews();
    QPoint at;
    if (plan->WaitForPlacementClick(at, true)) plan->CreateNoteAt(at);
    // Both flags fall whether a place was picked or the pick was given up. Otherwise no further
    // note could be inserted.
    modes.placement = false;
    modes.placingNote = false;
}

// The dialog works on copies, so cancelling leaves program and project unchanged. After OK the
// order matters: old and new values are compared first, then stored, and then passed on to the
// parts that depend on them.
void CDocCommands::RunOptions() {
    ProgramSettings& settings = Program(doc_.State());
    COptionsDlg dialog(&frame_);
    dialog.settings = settings;
    // The sample case in force is kept in the program state, so it replaces the one copied with
    // the settings.
    dialog.settings.sampleCase = SampleCaseNumber(doc_.State());
    dialog.autoPathSearch = doc_.autoPathSearch;
    dialog.remotePathSearch = doc_.remotePathSearch;
    dialog.goodConnectionsOnly = doc_.goodConnectionsOnly;
    if (dialog.DoModal() != IDOK) return;
    const bool hasConnections =
        AnyComp(doc_, [](const CComp& c) { return !c.sensorEntries.empty(); });
    // The hint about changed path search is needed only if connections exist, and it must come
    // before the old value is overwritten.
    if (hasConnections && dialog.autoPathSearch != doc_.autoPathSearch) {
        ShowMessage(UiOf(doc_.Services()), shell_text::kAutoPathChanged,
                    MB_OK | MB_ICONINFORMATION);
    }
    // These three are saved with the project: a change of one is a change of the project.
    if (dialog.autoPathSearch != doc_.autoPathSearch ||
        dialog.remotePathSearch != doc_.remotePathSearch ||
        dialog.goodConnectionsOnly != doc_.goodConnectionsOnly) {
        doc_.SetModifiedFlag();
    }
    doc_.autoPathSearch = dialog.autoPathSearch;
    doc_.remotePathSearch = dialog.remotePathSearch;
    doc_.goodConnectionsOnly = dialog.goodConnectionsOnly;
    // `settings` refers to the program's own settings, so this assignment takes effect at once and
    // the calls below already work with the new values.
    settings = dialog.settings;
    PublishProgramSettings(SettingsOf(doc_.Services()), settings);
    doc_.ApplyQualityThresholds();
    SetSampleCaseNumber(doc_.State(), settings.sampleCase);
    // An open gateway connection has its own sample case filter, which is brought up to date here.
    // With no connection there is nothing to tell.
    if (GatewayLink* link = GatewayLinkOf(doc_); link && link->IsConnected()) {
        link->Link().SetSampleCaseFilter(settings.sampleCase);
    }
    // A negative number means that no sample case is to be created.
    if (dialog.sampleCaseCreate >= 0) CreateSampleCase(dialog.sampleCaseCreate);
    // The interfaces' new address type and their pending block live in the project file: closing
    // without saving would lose them, and the interfaces would never learn the new type.
    if (ApplyLanRoutingToEcis(doc_)) doc_.SetModifiedFlag();
}

// Gives the project's components consecutive serial numbers from the range of sample case n.
// Projects with more than 30 components are turned away before anything changes.
void CDocCommands::CreateSampleCase(int n) {
    if (static_cast<int>(doc_.comps.size()) > kMaxSampleCaseComps) {
        ShowMessage(UiOf(doc_.Services()), shell_text::kSampleCaseTooMany, MB_OK | MB_ICONWARNING,
                    kMaxSampleCaseComps);
        return;
    }
    // Neighbouring cases lie 30 numbers apart: case 0 starts at 61440 and ends at 61469 at the
    // latest, and case 1 starts at 61470.
    std::int32_t serial = (n * 3 + 6144) * 10;
    for (const auto& comp : doc_.comps) comp->SetSampleCaseSlot(n, serial++);
    // The devices' new serial numbers and their pending block are saved with the project.
    if (!doc_.comps.empty()) doc_.SetModifiedFlag();
    // The load is merely requested here, after the new numbers are in place, and is carried out
    // later.
    doc_.deferredLoadRequest = 1;
}

// --- command states -----------------------------------------------------------------------------

void CDocCommands::RegisterStates() {
    const int ids[] = {
        cmd::kConnectGateway,   cmd::kDisconnectGateway, cmd::kGatewayReset,      cmd::kReadIn,
        cmd::kReadReception,    cmd::kLoadChanges,       cmd::kRecord,            cmd::kGatewaySoftwareUpdate,
        cmd::kFileNew,          cmd::kFileOpen,          cmd::kFileSave,          cmd::kFileSaveAs,
        cmd::kAppAbout,         cmd::kFilePrint,         cmd::kFilePrintPreview,  cmd::kFilePrintSetup,
        cmd::kContextHelp,      cmd::kRecalcAll,         cmd::kResetAllDevices,   cmd::kLoadAll,
        cmd::kReplaceDevice,    cmd::kDeleteAllTables,   cmd::kDeleteRoutingTables,
        cmd::kDefinePassword,   cmd::kRemovePassword,    cmd::kDeviceList,        cmd::kOptions,
        cmd::kDefineTopology,   cmd::kInsertPicture,     cmd::kVirtualDevices,    cmd::kOverview,
        cmd::kConnectionMode,   cmd::kSelectionMode,     cmd::kInsertGroupFrame,  cmd::kInsertNote,
        cmd::kManualRouting,    cmd::kRouterDisplay,     cmd::kZoom50,            cmd::kZoom100,
        cmd::kShowNotes,        cmd::kShowPicture,       cmd::kShowFrames,        cmd::kFilterNone,
        cmd::kFilterAll,        cmd::kFilterReception,   cmd::kFilterUnchecked,   cmd::kFilterBadReception,
        cmd::kFilterGoodRoutes, cmd::kFilterBadRoutes,   cmd::kGlobalEciList,     cmd::kInsertFromProject,
        cmd::kAllHearEachOther, cmd::kNobodyHears,       cmd::kShowDelays};
    for (int id : ids) {
        // The context is built anew for each command, which is cheap within a CommandStateRefresh
        // because the project scan is shared.
        OnUpdate(id, [this, id](CmdUI& ui) {
            const CommandContext context = CurrentCommandContext(doc_.Services(), &doc_);
            const auto state = EvaluateCommandState(id, context);
            // A command without a rule is left as it is, neither enabled nor disabled.
            if (!state) return;
            // A command that nothing carries out yet stays grey whatever the rules allow.
            bool handled = HandlesCommand(id);
            if (CommandRouter* router = &frame_.Router()) {
                for (auto slot : {CommandRouter::View, CommandRouter::Frame, CommandRouter::App}) {
                    // The frame's handler of "Aufzeichnen..." is empty: the monitor is the
                    // document's to open.
                    if (id == cmd::kRecord && slot == CommandRouter::Frame) continue;
                    // One target that handles the command is enough. Empty slots are passed over.
                    if (CommandTarget* target = router->Target(slot))
                        handled = handled || target->HandlesCommand(id);
                }
            }
            // Both must hold: the rules allow the command in the present state, and some target
            // carries it out.
            ui.Enable(state->enabled && handled);
            // Commands without a checked value get no mark at all, which differs from being
            // unchecked.
            if (state->checked) {
                if (state->radio) {
                    ui.SetRadio(*state->checked);
                } else {
                    ui.SetCheck(*state->checked ? 1 : 0);
                }
            }
            if (state->removed) ui.Remove();
            // Connection mode holds only while the filter shows all connections. Another filter
            // ends the mode here, during the state update, so the filter commands need not do so
            // themselves.
            if (id == cmd::kConnectionMode && context.viewFilter != kFilterAllConnections)
                Modes(doc_.State()).connection = false;
        });
    }
    OnUpdate(cmd::kPanePassword,
             [this](CmdUI& ui) { ui.SetText(QStr(doc_.PasswordStatusText())); });
}

// --- the project's dialogs ----------------------------------------------------------------------

bool QtProjectDialogs::AskFoundDevicePassword(FoundDevicePasswordRequest& request) {
    // The request carries the prompt and the preset in and the answers out. Cancelling returns
    // false and leaves the request as it was.
    CProjectSettingsDlg dialog(ui_, frame_);
    dialog.infoText = request.prompt;
    dialog.showNewPasswordBox = true;
    dialog.showForgotten = true;
    dialog.useAsNewPassword = request.useAsProjectPassword;
    if (dialog.DoModal() != IDOK) return false;
    request.entry = dialog.password;
    request.useAsProjectPassword = dialog.useAsNewPassword;
    request.skipUnconfirmedDevices = dialog.passwordForgotten;
    return true;
}

// The password serves as the preset and is replaced only on OK, so a caller can go on using the
// old one after a cancel.
bool QtProjectDialogs::AskProjectPassword(const std::string& prompt, std::string& password) {
    CProjectSettingsDlg dialog(ui_, frame_);
    dialog.infoText = prompt;
    dialog.password = password;
    if (dialog.DoModal() != IDOK) return false;
    password = dialog.password;
    return true;
}

// The given path is the proposal and stays unchanged if the user cancels. The suffix helper adds
// "vyr" to a name that lacks it.
bool QtProjectDialogs::AskSavePath(std::filesystem::path& path) {
    const QString file = SaveFileName(frame_, "Speichern unter", QStr(path.string()),
                                      "Dateityp VYR (*.vyr)", AppendSuffixUnlessThere("vyr"));
    if (file.isEmpty()) return false;
    path = StdStr(file);
    return true;
}

// Passes the component on to the plan, so that it can drop its references to it. Without a frame
// there is no plan to tell.
void QtProjectDialogs::ForgetComp(const CComp& comp) {
    if (frame_) frame_->View()->Plan()->ForgetComp(comp);
}
