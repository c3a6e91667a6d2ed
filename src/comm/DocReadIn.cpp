// The read-in of an installation: the commands that arm it, the idle step's states (search,
// test-message batches, reception tables, clean-up, reception quality) and the finish.

#include "comm/DocReadIn.h"

#include <algorithm>
#include <utility>

#include "comm/DeviceLoader.h"
#include "comm/DocEciList.h"
#include "comm/DocLoad.h"
#include "comm/GatewayLink.h"
#include "comm/GatewayTransport.h"
#include "comm/LinkSettings.h"
#include "comm/TransferSteps.h"
#include "comm/TransferStringIds.h"
#include "images/ParameterImage.h"
#include "model/DevicePasswordState.h"
#include "model/LoadBlocks.h"
#include "model/LongOperations.h"
#include "model/ModelServices.h"
#include "model/TransferDialogs.h"
#include "model/TransferProgress.h"
#include "model/TransferStates.h"
#include "model/UndoHistory.h"
#include "model/ZinkoDoc.h"
#include "platform/Format.h"
#include "platform/Settings.h"
#include "platform/Ui.h"
#include "routing/ConnectionUpkeep.h"

namespace {

// Number under which AbortSearch logs how many resends the search needed. The entry is written
// only when that count is not zero.
constexpr std::uint8_t kEventReadInResends = 50;
// Rounds without a find between two announcements while no phase is set. ReadTables also writes
// this value into searchRound, so that the search it returns to counts its next turn as an
// announced one.
constexpr int kAnnounceEveryRounds = 3;
constexpr int kAnnounceEveryRoundsMains = 100;
// The search turn's filter: all devices of an empty project, the first turn, the later turns.
constexpr int kSearchEmptyProject = 3;
constexpr int kSearchFirstTurn = 1;
constexpr int kSearchLaterTurn = 2;
constexpr std::uint32_t kReadMaskAll = loadblocks::kAll;
constexpr std::uint32_t kBatteryKnownBlocks = loadblocks::kAll & ~loadblocks::kReachability;

void SystemBeeps(Ui& ui) {
    ui.Beep(0);
    ui.Beep(0);
}

// While set, the loader's reception-table read first writes back the sensor entries that need the
// firmware fix.
void SetReceptionTablePhase(CZinkoDoc& doc, bool on) {
    // Both callers pass true and nothing here switches the flag off again. It lives in the loader,
    // and OnReadIn makes a new loader for each read-in, so the flag cannot carry over into the
    // next one.
    if (doc.loader) doc.loader->receptionTablePhase = on;
}

// The loaded text serves as the format string, so a text passed here needs a place for the number.
void SetCountStatus(CZinkoDoc& doc, int textId, int count) {
    SetStatusText(doc, Format(LoadString(textId), count));
}

// The turn, and in the search the devices reached in the current round.
void ShowTurn(CZinkoDoc& doc, bool withRound) {
    const int turn = static_cast<int>(OperationState(doc.State()).turnCount);
    if (!withRound) {
        SetCounter(doc, turn);
        return;
    }
    SetCounters(doc, turn, doc.loader ? static_cast<int>(doc.loader->reachableCount) : 0);
}

// Hands one turn to the loader. Without a loader the result is 0, which SearchTurn reads as
// "nothing found" and the other callers ignore.
int NextStep(CZinkoDoc& doc, bool firstTurn, bool mainsOnly, bool loadFirst, int value, int mode) {
    return doc.loader ? doc.loader->LoadNextDevice(firstTurn, mainsOnly, loadFirst, value, mode)
                      : 0;
}

// Reads the request and resets it in one go, so that one press of the button ends one step and not
// the following ones as well.
bool TakeSkip(ProgramState& state) {
    bool& skip = OperationState(state).skipRequested;
    if (!skip) return false;
    skip = false;
    return true;
}

// Consumes the request as TakeSkip does. Search and ReceptionQuality ask at the start of a turn,
// before any radio work; CleanUp and ReadTables ask after their step, and only while tables are
// still open.
bool TakeAbort(ProgramState& state) {
    if (!IsAbortRequested(state)) return false;
    SetAbortRequested(state, false);
    return true;
}

// The neighbour entries of every device, or of the selected ones in the plan's selection mode.
void ForgetAllReception(CZinkoDoc& doc) {
    for (const auto& c : doc.comps) {
        if (c->planned) continue;
        if (IsPlanSelectionModeOn(doc.Services())) {
            // What the other selected devices heard of this one; unselected ones keep theirs.
            if (IsSelectedOnPlan(doc.Services(), *c)) ForgetReceptionOf(doc, *c);
        } else {
            // Outside the selection mode each device that is not merely planned loses its own
            // list, so what the others heard of it goes in the same pass.
            c->DeleteNeighbourEntries();
        }
    }
}

// Clears both directions for one device: what it heard itself and what the others hold about it.
// Dropping only its own list would leave its entries standing at the others.
void ForgetReceptionOfTarget(CZinkoDoc& doc, CComp& target) {
    target.DeleteNeighbourEntries();
    ForgetReceptionOf(doc, target);
}

// --- states ---

void Start(CZinkoDoc& doc) {
    // Runs for a single turn: it resets the counters and chooses the branch. An ordinary read-in
    // goes on to the search, a reception quality run to sub-step 1, the deletion of the tables.
    ReadInState& r = ReadInProcess(doc.State());
    OperationState(doc.State()).turnCount = 0;
    OperationState(doc.State()).resendCount = 0;
    SendStayOnline(doc);
    ShowHints(doc, TransferProgress::kPictureMains, transfer_text::kTransferHeading,
              transfer_text::kTransferExplanation);
    // A batchIndex at or beyond the number of devices means that the batches are through. A value
    // left from an earlier run would make ReadTablesStep take its first batch for the last one.
    doc.batchIndex = 0;
    if (doc.loader) doc.loader->reachableCount = 0;
    doc.batchWrapped = false;
    if (!IsReceptionQualityRun(doc.State())) {
        r.state = ReadInState::kSearch;
        return;
    }
    r.state = ReadInState::kReception;
    r.subStep = 1;
    // A set bit in readMask means the task is done, so clearing it opens the task.
    // DeleteTablesStep then works until no open task is left; CompleteTaskBits goes the other way
    // and gives up what remains.
    ClearTaskBits(doc, CZinkoDoc::kMainsDevices, CZinkoDoc::kTaskDeleteTable, true);
    // Battery devices send no test message.
    SetTaskBits(doc, CZinkoDoc::kBatteryDevices, CZinkoDoc::kTaskTestMessage, false, false);
    // The target moves to receptionTarget for the rest of the run. With singleTarget empty,
    // UpdateReadInProgress shows real percentages instead of its fixed 1. For a whole installation
    // both are null.
    r.receptionTarget = doc.singleTarget;
    doc.singleTarget = nullptr;
    MarkBugfixEntries(doc, r.receptionTarget);
}

// The user's end of the search. A plain read-in goes straight to the finish; the other kinds pass
// through the clean-up first, which reads the tables of the mains-powered devices once more.
void AbortSearch(CZinkoDoc& doc) {
    SystemBeeps(UiOf(doc.Services()));
    const std::uint32_t resends = OperationState(doc.State()).resendCount;
    if (resends != 0) doc.LogGatewayEvent(kEventReadInResends, static_cast<std::int32_t>(resends));
    if (OperationState(doc.State()).kind == OperationKind::LoadOrPlainReadIn) {
        ReadInProcess(doc.State()).state = ReadInState::kFinish;
        return;
    }
    // Opens the table task again for tables already read during the search. With their bits still
    // set, CleanUp would count them as done and could finish without reading them.
    ClearTaskBits(doc, CZinkoDoc::kMainsDevices, CZinkoDoc::kTaskReadTable, true);
    SetProgress(doc, 1);
    ReadInProcess(doc.State()).state = ReadInState::kCleanUp;
}

// Whether this search turn is announced (a broadcast asks the devices to report), with the texts.
bool AnnounceSearchTurn(CZinkoDoc& doc) {
    const std::int32_t round = ReadInProcess(doc.State()).searchRound;
    const bool firstTurn = OperationState(doc.State()).turnCount == 1;
    switch (OperationState(doc.State()).phase) {
        case OperationPhase::None: {
            // Announced are turn 1 and then rounds 3, 6, 9 and so on. The test for 0 is needed
            // because 0 % 3 is 0 too: SearchTurn resets the round after each find, and every find
            // would otherwise bring on another announcement.
            const bool announced = firstTurn || (round != 0 && round % kAnnounceEveryRounds == 0);
            if (announced && !doc.singleTarget)
                ShowHints(doc, TransferProgress::kPictureMains, transfer_text::kSearchHeading,
                          transfer_text::kSearchExplanation);
            return announced;
        }
        case OperationPhase::Mains:
            // The texts are not tied to the announcement here: they appear from the first round
            // without a find on, while the announcement itself waits for round 100, 200 and so on.
            if (round != 0 && !doc.singleTarget)
                ShowHints(doc, TransferProgress::kPictureMains, transfer_text::kSearchHeading,
                          transfer_text::kSearchExplanation);
            return firstTurn || (round != 0 && round % kAnnounceEveryRoundsMains == 0);
        case OperationPhase::Battery:
            // Never announced, not even on the first turn, so SearchTurn keeps the later turns'
            // filter and its old knownCount throughout this phase.
            return false;
    }
    return false;
}

// Whether the device was read completely, or cannot be read (a wrong password, a version this
// program does not know). A battery device is asked for its reachability anew at every press;
// one that announced itself and gave no answer holds only the marks of a device just found.
bool IsDoneReading(const CComp& c) {
    if (c.planned || c.wrongPassword || c.badVersion) return true;
    return c.IsMainsPowered() ? c.readMask == kReadMaskAll
                              : c.IsBlockRead(kBatteryKnownBlocks, true);
}

// With mainsOnly, battery devices pass without being looked at. The result is also true when there
// is nothing to check, so ReadInAdvice tests for an empty project or missing mains-powered devices
// itself.
bool AllDoneReading(const CZinkoDoc& doc, bool mainsOnly) {
    return std::all_of(doc.comps.begin(), doc.comps.end(), [mainsOnly](const auto& c) {
        return (mainsOnly && !c->IsMainsPowered()) || IsDoneReading(*c);
    });
}

bool AnyMainsDevice(const CZinkoDoc& doc) {
    return std::any_of(doc.comps.begin(), doc.comps.end(),
                       [](const auto& c) { return !c->planned && c->IsMainsPowered(); });
}

// What the user does next, by the phase: the mains-powered devices are searched first; once those
// found are read, the window offers the battery phase (or the end, where there are none); in the
// battery phase, once everything found is read, it says to actuate more or to end.
std::string ReadInAdvice(const CZinkoDoc& doc) {
    switch (OperationState(doc.State()).phase) {
        case OperationPhase::Mains:
            if (!AnyMainsDevice(doc) || !AllDoneReading(doc, true)) return {};
            return LoadString(transfer_text::kMainsDevicesRead);
        case OperationPhase::Battery:
            // Mains-powered devices left unread come first: the user must not be told that
            // everything is read while one of them is open.
            if (!AllDoneReading(doc, true)) return LoadString(transfer_text::kMainsDevicesLeft);
            if (doc.comps.empty() || !AllDoneReading(doc, false)) return {};
            return LoadString(transfer_text::kAllDevicesRead);
        case OperationPhase::None:
            break;
    }
    return {};
}

// A read-in searches on until the user ends it: the window says what to do next while no device
// is being read (a device's transfer takes the advice away, ShowTransferHints).
void ShowReadInAdvice(CZinkoDoc& doc) {
    if (doc.singleTarget) return;
    const std::string advice = ReadInAdvice(doc);
    // An empty advice is written as well, which clears a text from an earlier turn that no longer
    // applies.
    SetStatusText(doc, advice);
    ReadInProcess(doc.State()).adviceShown = !advice.empty();
}

void SearchTurn(CZinkoDoc& doc, bool announced) {
    ReadInState& r = ReadInProcess(doc.State());
    // Unannounced turns go on with the later turns' filter.
    int mode = kSearchLaterTurn;
    if (announced) {
        // Renewed on announced turns only. UpdateReadInProgress takes this count off both the
        // known devices and the total, so the bar measures the progress made since the last
        // announcement.
        r.knownCount = CountKnownComps(doc, CZinkoDoc::kAllDevices, 0x10);
        // The empty project is tested before the first turn: with no devices the filter is 3 even
        // on turn 1. With devices present, turn 1 takes 1 and later announced turns take 2.
        mode = doc.comps.empty()                            ? kSearchEmptyProject
               : OperationState(doc.State()).turnCount == 1 ? kSearchFirstTurn
                                                            : kSearchLaterTurn;
    }
    const int found = NextStep(doc, announced, false, false, mode, 0);
    UpdateReadInProgress(doc, 2, r.knownCount);
    // Any find sets the round back to 0, so searchRound counts consecutive turns without a find.
    // The announcements and both end tests in Search are given this number.
    if (found != 0) {
        r.searchRound = 0;
        doc.PlaceNewComp();
    } else {
        ++r.searchRound;
    }
}

void Search(CZinkoDoc& doc) {
    ReadInState& r = ReadInProcess(doc.State());
    // Has to come before AnnounceSearchTurn: Start leaves turnCount at 0, and the announcement and
    // the filter both recognise the first turn by the value 1.
    CountReadInTurn(doc.State());
    if (TakeAbort(doc.State())) {
        AbortSearch(doc);
        return;
    }
    const bool announced = AnnounceSearchTurn(doc);
    ShowTurn(doc, true);
    ShowReadInAdvice(doc);
    doc.RefreshProgressTrees(false);
    // A turn does one of three things. A finished round opens the table reading, an exhausted
    // search releases the next batch of test messages, and otherwise the search goes on. The
    // finished round is tested first and uses moreBatches as the last release left it.
    if (IsSearchRoundDone(doc, r.searchRound, r.moreBatches)) {
        if (doc.loader) doc.loader->reachableCount = 0;
        ClearTaskBits(doc, CZinkoDoc::kMainsDevices, CZinkoDoc::kTaskReadTable, true);
        r.state = ReadInState::kReadTables;
        r.moreBatches = false;
        SetRoundMarks(doc, CZinkoDoc::kAllDevices, 0);
    } else if (IsSearchExhausted(doc, r.searchRound)) {
        if (!doc.singleTarget) MarkBugfixEntries(doc, nullptr);
        r.moreBatches =
            ReleaseTestBatch(doc, CZinkoDoc::kMainsDevices, CZinkoDoc::kTaskTestMessage, false);
        NextStep(doc, false, false, false, 1, 1);
        r.searchRound = 0;
        // All devices have had their turn in a batch, so the next release begins again with the
        // first one. A search has no end of its own and may pass through the batches repeatedly.
        if (doc.batchIndex >= static_cast<int>(doc.comps.size())) {
            doc.batchIndex = 0;
            doc.batchWrapped = false;
        }
    } else {
        SearchTurn(doc, announced);
    }
}

// One turn of the last table reading after an aborted search. It repeats until no mains-powered
// device has an open table or the user gives up the rest; both ways lead to the finish.
void CleanUp(CZinkoDoc& doc) {
    ReadInState& r = ReadInProcess(doc.State());
    SetReceptionTablePhase(doc, true);
    CountReadInTurn(doc.State());
    ShowHints(doc, TransferProgress::kPictureStop, transfer_text::kCleanUpHeading,
              transfer_text::kCleanUpExplanation);
    ShowPhaseButton(doc, false);
    SetCountStatus(doc, transfer_text::kTablesToRead,
                   CountOpenTasks(doc, CZinkoDoc::kMainsDevices, CZinkoDoc::kTaskReadTable));
    doc.RefreshProgressTrees(true);
    ShowSkipAsAbort(doc);
    r.renameAfterwards = false;
    // The only call with mainsOnly set: no table is read from a battery device, so none of them
    // should hold up the clean-up.
    NextStep(doc, false, true, false, 1, 0);
    ShowTurn(doc, false);
    UpdateReadInProgress(doc, 1, 0);
    // Counted again after the step, so reading the last table ends the state in the same turn.
    // Without open tables at the start the clean-up lasts one turn.
    if (CountOpenTasks(doc, CZinkoDoc::kMainsDevices, CZinkoDoc::kTaskReadTable) == 0) {
        r.state = ReadInState::kFinish;
    } else if (TakeSkip(doc.State()) || TakeAbort(doc.State())) {
        // An abort asked for while the clean-up began (a second "Beenden") ends it too: the
        // loader would otherwise read no table while the flag stands.
        CompleteTaskBits(doc, CZinkoDoc::kMainsDevices, CZinkoDoc::kTaskReadTable, true);
        r.state = ReadInState::kFinish;
    }
}

// Marks the tasks of all three sub-steps as done, whichever was running, so that no open task is
// left behind, and goes to the finish.
void AbortReceptionQuality(CZinkoDoc& doc) {
    SystemBeeps(UiOf(doc.Services()));
    SetStatusText(doc, {});
    CompleteTaskBits(doc, CZinkoDoc::kMainsDevices, CZinkoDoc::kTaskDeleteTable, true);
    CompleteTaskBits(doc, CZinkoDoc::kAllDevices, CZinkoDoc::kTaskTestMessage, true);
    CompleteTaskBits(doc, CZinkoDoc::kAllDevices, CZinkoDoc::kTaskReadTable, true);
    // Must follow the completion above, which covers battery devices too. It leaves their test
    // message open, just as the regular end in ReadTablesStep does.
    ClearTaskBits(doc, CZinkoDoc::kBatteryDevices, CZinkoDoc::kTaskTestMessage, false);
    ReadInProcess(doc.State()).state = ReadInState::kFinish;
}

// The test messages of the released batch: the mains-powered devices first while some are
// still to be handled.
void BeginTestMessages(CZinkoDoc& doc) {
    ReadInProcess(doc.State()).subStep = 2;
    OperationState(doc.State()).phase =
        HasUnhandledMainsComp(doc) ? OperationPhase::Mains : OperationPhase::Battery;
    ShowPhaseButton(doc, true);
}

// After the tables were deleted: the first test messages, and known reception data go when the
// user chose so.
void AfterTablesDeleted(CZinkoDoc& doc) {
    // Prepares sub-step 2. Reception data is given up only now, when the deletion is through.
    ReadInState& r = ReadInProcess(doc.State());
    CComp* target = r.receptionTarget;
    if (target && !target->IsMainsPowered()) {
        // A battery device is heard by the others only: no other device's batch is released.
        target->readMask &= ~CZinkoDoc::kTaskTestMessage;
        target->MarkUnhandled();
        UiOf(doc.Services()).RedrawViews();
        // Puts the batch index at the end, so that ReadTablesStep treats the coming table reading
        // as the last one and finishes instead of releasing test messages of other devices.
        doc.batchWrapped = true;
        doc.batchIndex = static_cast<int>(doc.comps.size());
    } else {
        ReleaseTestBatch(doc, CZinkoDoc::kAllDevices, CZinkoDoc::kTaskTestMessage, true);
    }
    // For a single target this is the first deletion of its data; at the arming only the flag was
    // set. If the run is aborted during the table deletion, CloseReadIn drops the flag and the old
    // values stay.
    if (r.forgetReception) {
        r.forgetReception = false;
        if (target) {
            ForgetReceptionOfTarget(doc, *target);
        } else {
            ForgetAllReception(doc);
        }
    }
    BeginTestMessages(doc);
}

// Sub-step 1, one turn. The count is taken anew after the loader's step because that step can
// close a task. A skip only marks the rest as done; the next turn then finds nothing open and
// moves on.
void DeleteTablesStep(CZinkoDoc& doc) {
    const auto open = [&doc] {
        return CountOpenTasks(doc, CZinkoDoc::kMainsDevices, CZinkoDoc::kTaskDeleteTable);
    };
    SetCountStatus(doc, transfer_text::kTablesToDelete, open());
    NextStep(doc, false, false, false, 1, 1);
    UpdateReadInProgress(doc, 4, 0);
    if (open() == 0) {
        AfterTablesDeleted(doc);
    } else if (TakeSkip(doc.State())) {
        ShowSkipButton(doc, false);
        CompleteTaskBits(doc, CZinkoDoc::kMainsDevices, CZinkoDoc::kTaskDeleteTable, true);
    }
}

void TestMessagesStep(CZinkoDoc& doc) {
    ReadInState& r = ReadInProcess(doc.State());
    const auto open = [&doc] {
        return CountOpenTasks(doc, CZinkoDoc::kAllDevices, CZinkoDoc::kTaskTestMessage);
    };
    SetCountStatus(doc, transfer_text::kTestsToSend, open());
    NextStep(doc, false, false, false, 1, 0);
    // The change from mains-powered to battery devices happens once per batch, as soon as no
    // mains-powered device is left unhandled. The window's phase button is refreshed along with
    // it.
    if (OperationState(doc.State()).phase == OperationPhase::Mains && !HasUnhandledMainsComp(doc)) {
        OperationState(doc.State()).phase = OperationPhase::Battery;
        ShowPhaseButton(doc, true);
    }
    UpdateReadInProgress(doc, 3, 0);
    // With all messages of the batch sent or skipped, the tables of the mains-powered devices are
    // opened for reading, since they hold what was heard. Opening them earlier would give sub-step
    // 3 results from before the messages.
    if (open() == 0) {
        ClearTaskBits(doc, CZinkoDoc::kMainsDevices, CZinkoDoc::kTaskReadTable, true);
        r.subStep = 3;
        ShowPhaseButton(doc, false);
        OperationState(doc.State()).phase = OperationPhase::Mains;
    } else if (TakeSkip(doc.State())) {
        ShowSkipButton(doc, false);
        CompleteTaskBits(doc, CZinkoDoc::kAllDevices, CZinkoDoc::kTaskTestMessage, true);
    }
}

// Whether the project holds a device that can be reached: planned devices have none yet.
bool AnyDeviceOnTheAir(const CZinkoDoc& doc) {
    return std::any_of(doc.comps.begin(), doc.comps.end(),
                       [](const auto& c) { return CZinkoDoc::IsRadioDevice(c.get(), true); });
}

void ReadTablesStep(CZinkoDoc& doc) {
    ReadInState& r = ReadInProcess(doc.State());
    const int count = static_cast<int>(doc.comps.size());
    // Only once the last batch is out. In earlier passes the tables are read without writing back
    // sensor entries.
    if (doc.batchIndex >= count) SetReceptionTablePhase(doc, true);
    const auto open = [&doc] {
        return CountOpenTasks(doc, CZinkoDoc::kMainsDevices, CZinkoDoc::kTaskReadTable);
    };
    SetCountStatus(doc, transfer_text::kTablesToRead, open());
    NextStep(doc, false, false, false, 1, 1);
    UpdateReadInProgress(doc, 1, 0);
    if (open() == 0) {
        // More devices are waiting: the next batch is released and the run returns to sub-step 2.
        // The tables are not deleted again, so sub-steps 2 and 3 alternate until batchIndex
        // reaches the number of devices.
        if (doc.batchIndex < count) {
            ReleaseTestBatch(doc, CZinkoDoc::kAllDevices, CZinkoDoc::kTaskTestMessage, true);
            BeginTestMessages(doc);
        } else {
            SetStatusText(doc, {});
            ClearTaskBits(doc, CZinkoDoc::kBatteryDevices, CZinkoDoc::kTaskTestMessage, false);
            // Set only at this regular end, so an aborted run does not bring the closing message
            // in Finish. A run for one device, or a project of planned devices only, does not
            // count as a whole installation.
            r.receptionReadWhole = !r.receptionTarget && AnyDeviceOnTheAir(doc);
            r.state = ReadInState::kFinish;
        }
    } else if (TakeSkip(doc.State())) {
        ShowSkipButton(doc, false);
        CompleteTaskBits(doc, CZinkoDoc::kMainsDevices, CZinkoDoc::kTaskReadTable, true);
    }
}

// One turn of the reception quality run. An abort is handled before anything is sent. The skip
// button is shown ahead of the step because the step hides it again after a press; it returns with
// the next turn.
void ReceptionQuality(CZinkoDoc& doc) {
    ReadInState& r = ReadInProcess(doc.State());
    CountReadInTurn(doc.State());
    if (TakeAbort(doc.State())) {
        AbortReceptionQuality(doc);
        return;
    }
    ShowSkipButton(doc, true);
    switch (r.subStep) {
        case 1:
            DeleteTablesStep(doc);
            break;
        case 2:
            TestMessagesStep(doc);
            break;
        default:
            ReadTablesStep(doc);
            break;
    }
    ShowTurn(doc, false);
    doc.RefreshProgressTrees(true);
}

// An interlude of the search: once the open tables are read, control goes back to Search. An abort
// that arrives with the last table is not consumed here but stays pending, and Search takes it at
// the start of its next turn.
void ReadTables(CZinkoDoc& doc) {
    ReadInState& r = ReadInProcess(doc.State());
    CountReadInTurn(doc.State());
    const auto open = [&doc] {
        return CountOpenTasks(doc, CZinkoDoc::kMainsDevices, CZinkoDoc::kTaskReadTable);
    };
    SetCountStatus(doc, transfer_text::kTablesToRead, open());
    doc.RefreshProgressTrees(true);
    NextStep(doc, false, false, false, 1, 1);
    UpdateReadInProgress(doc, 1, 0);
    if (open() == 0) {
        ShowReadInAdvice(doc);
        // Round 3 is an announced round, so without a phase the search resumes with an
        // announcement instead of waiting for three empty turns.
        if (OperationState(doc.State()).phase == OperationPhase::None)
            r.searchRound = kAnnounceEveryRounds;
        r.state = ReadInState::kSearch;
    } else if (TakeAbort(doc.State())) {
        // Unlike an abort in Search, this goes to the finish without a clean-up, whatever the kind
        // of read-in.
        CompleteTaskBits(doc, CZinkoDoc::kMainsDevices, CZinkoDoc::kTaskReadTable, true);
        r.state = ReadInState::kFinish;
    }
}

// --- finish ---

void CloseReadIn(CZinkoDoc& doc) {
    ReadInState& r = ReadInProcess(doc.State());
    if (r.receptionTarget) r.receptionTarget->UpdateIconIndex();
    // Otherwise the next ordinary read-in would find this kind still set, and ChooseKindAndPhase
    // would leave it as a reception quality run.
    if (IsReceptionQualityRun(doc.State()))
        OperationState(doc.State()).kind = OperationKind::ReadInWithCleanup;
    SetReadInActive(doc.State(), false);
    CloseTransfer(doc);
    doc.selection.clear();
    doc.pendingRemovals.clear();
    r.receptionTarget = nullptr;
    r.forgetReception = false;
    doc.removeMarkedCompsRequest = 0;
    doc.removeMarkedCompsCompanion = 0;
    UiOf(doc.Services()).RedrawViews();
}

void SettlePasswords(CZinkoDoc& doc) {
    ReadInState& r = ReadInProcess(doc.State());
    // Only a selective read-in keeps its password apart from the project's; in the other case
    // AskReadInSettings has already made it the document password. The question is therefore asked
    // only when the two differ.
    if (r.passwordSelective && doc.readInPassword != doc.CurrentPassword()) {
        if (ShowMessage(UiOf(doc.Services()), transfer_text::kTakeReadInPassword,
                        MB_YESNO | MB_ICONQUESTION) == IDYES) {
            SetDocumentPassword(doc, doc.readInPassword);
        }
        // Called after either answer, not just after a yes.
        doc.OnDefinePassword();
    }
    r.passwordSelective = false;
    r.renameAfterwards = false;
    // The read-in's password is not kept beyond the read-in.
    doc.readInPassword.clear();
    SetSelectiveReadInPassword(doc.State(), std::nullopt);
}

void Finish(CZinkoDoc& doc) {
    Ui& ui = UiOf(doc.Services());
    ReadInState& r = ReadInProcess(doc.State());
    // Comes first, so that the transfer window and the loader are gone before the messages and
    // questions below appear. It leaves passwordSelective and readInPassword alone, because
    // SettlePasswords still needs them.
    CloseReadIn(doc);
    TellOfLostGateway(doc.Services());
    doc.UpdatePrcNumbers();
    doc.CheckEciComps();
    RemoveRejectedDevices(doc);
    AskPasswordOfFoundDevices(doc);
    SettlePasswords(doc);
    LinkKnownNeighbours(doc);
    ResolveDeviceLinks(doc);
    MirrorBatteryRssi(doc);
    doc.CheckBinaryInputCyclicSend(nullptr);
    doc.CheckTempSensorCyclicSend(nullptr);
    doc.CheckAnalogInCyclicSend(nullptr);
    doc.RepairOldSensorTargets(nullptr, true);
    if (HasBugfixDoneEntries(doc, true))
        ShowMessage(ui, transfer_text::kBugfixNotWritten, MB_OK | MB_ICONWARNING);
    ShowEciVersionMessage(doc);
    MarkSharedSensorEntries(doc);
    doc.CheckUnknownDeviceTypes();
    r.state = ReadInState::kIdle;
    // Idle emptied the undo history when the read-in began. Taken after the links, checks and
    // repairs, this snapshot holds the finished result and not a state in between.
    PushUndoSnapshot(doc.Services(), true);
    // The reception quality of the whole installation is what routes are found from: the user is
    // told that it is there and what comes next.
    if (std::exchange(r.receptionReadWhole, false) && !IsGatewayLost(doc.State()))
        ShowMessage(ui, transfer_text::kReceptionRead, MB_OK | MB_ICONINFORMATION);
}

void Idle(CZinkoDoc& doc) {
    ReadInState& r = ReadInProcess(doc.State());
    r.searchRound = 0;
    // A request that had to wait is taken up here. It is reset before the call, so a cancelled
    // dialog does not bring it back on the next idle step.
    if (doc.deferredReadInRequest) {
        doc.deferredReadInRequest = 0;
        OnReadIn(doc);
    }
    // OnReadIn may return without arming anything, so the flag decides. The undo history is given
    // up only when a read-in really starts.
    if (!IsReadInActive(doc.State())) return;
    ClearUndoHistory(doc.Services());
    r.state = ReadInState::kStart;
}

// The arming's choice of kind and phase; false when nothing is to be armed.
void ChooseKindAndPhase(CZinkoDoc& doc) {
    LongOperationState& op = OperationState(doc.State());
    // A run for the whole installation keeps the kind and phase that OnReadReceptionQuality has
    // set.
    if (IsReceptionQualityRun(doc.State()) && !doc.singleTarget) return;
    op.phase = OperationPhase::Mains;
    op.kind = SettingsOf(doc.Services()).GetInt("rssi", 0) != 0 ? OperationKind::ReadInWithCleanup
                                                                : OperationKind::LoadOrPlainReadIn;
    CComp* target = doc.singleTarget;
    if (!target) return;
    // The OR makes the test message bit irrelevant: a target that has all other bits counts as
    // fully read whether or not this one is set. Nothing is left to read from it, so the command
    // turns into a reception quality run for that device.
    if ((target->readMask | CZinkoDoc::kTaskTestMessage) == kReadMaskAll) {
        op.phase = OperationPhase::None;
        op.kind = OperationKind::ReceptionQuality;
        return;
    }
    // A single device that is not fully read gets a plain read-in whatever the "rssi" setting
    // says, so ending it does not start a clean-up over the whole installation.
    op.kind = OperationKind::LoadOrPlainReadIn;
    op.phase = target->IsMainsPowered() ? OperationPhase::Mains : OperationPhase::Battery;
    target->MarkUnhandled();
    UiOf(doc.Services()).RedrawViews();
}

bool AskReadInSettings(CZinkoDoc& doc) {
    TransferDialogs* dialogs = ModelServicesOf(doc.Services()).transferDialogs;
    ReadInRequest request;
    request.prompt = LoadString(transfer_text::kReadInPasswordPrompt);
    request.password = doc.CurrentPassword();
    request.fullReadIn = !IsReceptionQualityRun(doc.State()) && !doc.singleTarget;
    // A missing dialog service counts as a cancel. Up to here only the local request was filled,
    // so neither the read-in state nor a password has changed when this returns false.
    if (!dialogs || !dialogs->AskReadInSettings(request)) return false;
    ReadInState& r = ReadInProcess(doc.State());
    r.passwordSelective = request.passwordSelective;
    r.alsoWithoutPassword = request.alsoWithoutPassword;
    r.renameAfterwards = request.renameAfterwards;
    r.renameOffered.clear();
    r.adviceShown = false;
    r.noApplicationData = request.noApplicationData;
    // A selective password is kept beside the project's until SettlePasswords asks about it. Any
    // other changed password becomes the document password at once, even if the read-in is aborted
    // later.
    if (r.passwordSelective) {
        doc.readInPassword = request.password;
        SetSelectiveReadInPassword(doc.State(), request.password);
    } else if (request.password != doc.CurrentPassword()) {
        SetDocumentPassword(doc, request.password);
    }
    return true;
}

void ChooseReceptionForgetting(CZinkoDoc& doc) {
    ReadInState& r = ReadInProcess(doc.State());
    r.forgetReception = false;
    // A single device is not asked about: its old values always go, but only after the tables are
    // deleted (AfterTablesDeleted).
    if (doc.singleTarget) {
        r.forgetReception = true;
        return;
    }
    if (ShowMessage(UiOf(doc.Services()), transfer_text::kKeepReceptionQuestion,
                    MB_YESNO | MB_ICONQUESTION) == IDYES)
        return;
    r.forgetReception = true;
    ForgetAllReception(doc);
}

}  // namespace

// ==== commands ==================================================================================

void OnReadIn(CZinkoDoc& doc) {
    // Only arms the read-in; the work happens in ReadInStep. Without a connected gateway, or while
    // a load is running, the command does nothing.
    if (!doc.IsGatewayConnected() || IsLoadActive(doc.State())) return;
    // Must precede the dialog: whether the request is a full read-in depends on the kind chosen
    // here.
    ChooseKindAndPhase(doc);
    if (!AskReadInSettings(doc)) {
        // After a cancel the choice is taken back, so that the next command does not inherit the
        // target or a reception quality run.
        doc.singleTarget = nullptr;
        OperationState(doc.State()).kind = OperationKind::ReadInWithCleanup;
        return;
    }
    if (IsReceptionQualityRun(doc.State())) ChooseReceptionForgetting(doc);
    doc.SetModifiedFlag();
    doc.StartProgressDialog();
    SetProgress(doc, 0);
    if (doc.singleTarget) ShowPhaseButton(doc, false);
    // Requests left from an earlier operation would end or skip the new one on its first turns.
    SetAbortRequested(doc.State(), false);
    OperationState(doc.State()).skipRequested = false;
    SetReadInActive(doc.State(), true);
    const ReadInState& r = ReadInProcess(doc.State());
    // Every pending test of the loader and the image builders reads this mode.
    CComp::SetLoadingMode(doc.State(), r.noApplicationData ? 1 : 0);
    doc.loader = std::make_unique<CDeviceLoader>(doc);
    if (r.passwordSelective)
        doc.loader->selectiveReadIn = SelectiveReadIn{doc.readInPassword, r.alsoWithoutPassword};
}

void OnReadReceptionQuality(CZinkoDoc& doc) {
    doc.singleTarget = nullptr;
    OperationState(doc.State()).kind = OperationKind::ReceptionQuality;
    OperationState(doc.State()).phase = OperationPhase::None;
    OnReadIn(doc);
}

// Percentage for the window by kind: 1 tables read, 4 tables deleted, 2 devices known in the
// search, 3 test messages sent. A single target shows a fixed 1. Divisions round down: 3 of 7
// mains-powered devices give 42.
void UpdateReadInProgress(CZinkoDoc& doc, int kind, int n) {
    if (doc.comps.empty() || !doc.progress) return;
    if (doc.singleTarget) {
        SetProgress(doc, 1);
        return;
    }
    const auto countWhere = [&doc](auto pred) {
        return static_cast<int>(std::count_if(doc.comps.begin(), doc.comps.end(),
                                              [&](const auto& c) { return pred(*c); }));
    };
    const auto shareOfMains = [&](std::uint32_t bit) {
        const int mains = countWhere([](const CComp& c) { return c.IsMainsPowered(); });
        const int done = countWhere(
            [bit](const CComp& c) { return c.IsMainsPowered() && (c.readMask & bit) != 0; });
        return mains == 0 ? 100 : done * 100 / mains;
    };
    int percent = 0;
    switch (kind) {
        case 1:
            percent = shareOfMains(CZinkoDoc::kTaskReadTable);
            break;
        case 4:
            percent = shareOfMains(CZinkoDoc::kTaskDeleteTable);
            break;
        case 2: {
            int known = countWhere([](const CComp& c) {
                const bool read = c.IsMainsPowered() ? c.readMask == kReadMaskAll
                                                     : c.IsBlockRead(kBatteryKnownBlocks, false);
                return read || c.wrongPassword || c.badVersion;
            });
            int total = static_cast<int>(doc.comps.size());
            // With 12 devices, 9 of them known and n = 4, this leaves 5 of 8, so 62 percent. If n
            // reaches the total nothing is subtracted, which keeps the divisor above zero; a known
            // count below n is raised to 0 further down.
            if (n < total) {
                known -= n;
                total -= n;
            }
            percent = total <= 0 ? 100 : std::max(known, 0) * 100 / total;
            break;
        }
        case 3: {
            int done = countWhere(
                [](const CComp& c) { return (c.readMask & CZinkoDoc::kTaskTestMessage) != 0; });
            const int batch = IsLargeOldInstallation(doc)
                                  ? (IsReceptionQualityRun(doc.State()) ? 18 : 10)
                                  : (IsReceptionQualityRun(doc.State()) ? 48 : 40);
            const int total = std::min(static_cast<int>(doc.comps.size()), batch);
            const int stillToDo =
                CountOpenTasks(doc, CZinkoDoc::kAllDevices, CZinkoDoc::kTaskTestMessage);
            // done counts the whole project, the total at most one batch. With 100 devices, a
            // batch of 48, 60 bits set and 12 tasks open, 48 - 60 is less than 12, so done becomes
            // 36 and the bar shows 75 percent.
            if (total - done < stillToDo) done = total - stillToDo;
            percent = total <= 0 ? 100 : std::clamp(done * 100 / total, 0, 100);
            break;
        }
        default:
            return;
    }
    SetProgress(doc, std::clamp(percent, 0, 100));
}

// Collects the devices first, because RemoveComp takes them out of the project and would disturb a
// loop running over doc.comps.
void RemoveMarkedComps(CZinkoDoc& doc) {
    std::vector<CComp*> marked;
    for (const auto& c : doc.comps) {
        if (c->foundOnRadio) marked.push_back(c.get());
    }
    for (CComp* c : marked) {
        RemoveComp(doc, c, true, true);
        UiOf(doc.Services()).RedrawViews();
    }
}

// ==== idle step =================================================================================

void ReadInStep(CZinkoDoc& doc) {
    // Runs one state per call, and the handler itself sets the next one. Idle leads to Start and
    // then to the search or the reception run. The search alternates with the table reading and
    // ends through the clean-up or directly in the finish, which returns to idle.
    ReadInState& r = ReadInProcess(doc.State());
    switch (r.state) {
        case ReadInState::kIdle:
            Idle(doc);
            break;
        case ReadInState::kStart:
            Start(doc);
            break;
        case ReadInState::kSearch:
            Search(doc);
            break;
        case ReadInState::kFinish:
            Finish(doc);
            break;
        case ReadInState::kCleanUp:
            CleanUp(doc);
            break;
        case ReadInState::kReception:
            ReceptionQuality(doc);
            break;
        case ReadInState::kReadTables:
            ReadTables(doc);
            break;
        default:
            r.state = ReadInState::kIdle;
            break;
    }
}
