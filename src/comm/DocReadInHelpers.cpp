// The read-in's bookkeeping on the project: which devices take part, their task bits (a clear
// bit is an open task), the test-message batches, the search rounds, and the clean-up of
// neighbour and sensor tables after the scan.

#include <algorithm>

#include "comm/DeviceLoader.h"
#include "comm/CommServices.h"
#include "comm/DocReadIn.h"
#include "comm/LinkSettings.h"
#include "comm/TransferSteps.h"
#include "model/LoadBlocks.h"
#include "model/LongOperations.h"
#include "model/TransferStates.h"
#include "model/VersionGates.h"
#include "model/ZinkoDoc.h"
#include "platform/ProgramServices.h"
#include "platform/Ui.h"

namespace {

// A radio device of the power mode; in the plan's selection mode only a selected one.
bool TakesPart(const CZinkoDoc& doc, const CComp& c, int mode) {
    // Both conditions come before the plan check, so the selection can only narrow the set of
    // fitting radio devices and never adds one.
    if (!CZinkoDoc::IsRadioDevice(&c, true) || !CZinkoDoc::FitsPowerMode(c, mode)) return false;
    return !IsPlanSelectionModeOn(doc.Services()) || IsSelectedOnPlan(doc.Services(), c);
}

int TestBatchSize(const CZinkoDoc& doc) {
    // The small batches apply once an old mains device is present and the project has at least
    // that many components: the 18 and 10 here match the thresholds in IsLargeOldInstallation.
    const bool large = IsLargeOldInstallation(doc);
    if (IsReceptionQualityRun(doc.State())) return large ? 18 : 48;
    return large ? 10 : 40;
}

}  // namespace

bool IsSelectedOnPlan(const ProgramServices& services, const CComp& c) {
    const std::function<bool(const CComp&)>& query = CommServicesOf(services).planSelectionQuery;
    // Without a registered query nothing counts as selected, so in selection mode TakesPart then
    // rejects every device and the counts and task changes come out empty.
    return query && query(c);
}

int CountOpenTasks(const CZinkoDoc& doc, int mode, std::uint32_t bit) {
    return static_cast<int>(std::count_if(doc.comps.begin(), doc.comps.end(), [&](const auto& c) {
        // Meant for a single bit. With several bits in the mask, a device counts as open only when
        // all of them are clear, whereas CompleteTaskBits already acts when one is missing.
        return TakesPart(doc, *c, mode) && (c->readMask & bit) == 0;
    }));
}

// Ignores the plan selection, unlike CountOpenTasks. In selection mode the two results therefore
// do not add up to one total.
int CountKnownComps(const CZinkoDoc& doc, int mode, std::uint32_t bit) {
    return static_cast<int>(std::count_if(doc.comps.begin(), doc.comps.end(), [&](const auto& c) {
        return CZinkoDoc::IsRadioDevice(c.get(), true) && CZinkoDoc::FitsPowerMode(*c, mode) &&
               c->IsBlockRead(bit, false);
    }));
}

void SetTaskBits(CZinkoDoc& doc, int mode, std::uint32_t bits, bool refresh, bool skipTarget) {
    for (const auto& c : doc.comps) {
        // The skipped single target keeps both its task bits and its mark, so its tasks stay open
        // while those of the others are closed.
        if (!TakesPart(doc, *c, mode) || (skipTarget && c.get() == doc.singleTarget)) continue;
        c->readMask |= bits;
        // Closing the tasks here still marks the device as unhandled. CompleteTaskBits closes
        // tasks too, but only updates the icon.
        if (refresh) c->MarkUnhandled();
    }
    UiOf(doc.Services()).RedrawViews();
}

void ClearTaskBits(CZinkoDoc& doc, int mode, std::uint32_t bits, bool refresh) {
    for (const auto& c : doc.comps) {
        if (!TakesPart(doc, *c, mode)) continue;
        // Clearing reopens the tasks, and CountOpenTasks will count these devices again for the
        // given bits.
        c->readMask &= ~bits;
        if (refresh) c->UpdateIconIndex();
    }
    UiOf(doc.Services()).RedrawViews();
}

// Returns how many devices it changed, not how many are complete. With bits 0x6, a readMask of 0x2
// becomes 0x6 and counts, while 0x7 is skipped because both bits are already set.
int CompleteTaskBits(CZinkoDoc& doc, int mode, std::uint32_t bits, bool refresh) {
    int completed = 0;
    for (const auto& c : doc.comps) {
        if (!TakesPart(doc, *c, mode) || (c->readMask & bits) == bits) continue;
        c->readMask |= bits;
        ++completed;
        if (refresh) c->UpdateIconIndex();
    }
    if (refresh) UiOf(doc.Services()).RedrawViews();
    return completed;
}

// Reopens the test-message task for the next group of devices and moves doc.batchIndex behind it.
// With 100 participating devices and a batch size of 40, calls starting at index 0 stop at 40, 80
// and 100. The result tells whether the devices need more than one batch, not whether some are
// left: it stays true for the last batch too.
bool ReleaseTestBatch(CZinkoDoc& doc, int mode, std::uint32_t bit, bool refresh) {
    const int count = static_cast<int>(doc.comps.size());
    // The index is kept in the project between calls, while the component list may have become
    // shorter, so it is clamped before it is used as a position.
    const int start = std::clamp(doc.batchIndex, 0, count);
    const int size = TestBatchSize(doc);
    int released = 0;
    int i = start;
    for (; i < count && released < size; ++i) {
        CComp& c = *doc.comps[static_cast<std::size_t>(i)];
        // Devices that do not take part use up no place in the batch, so the index can advance
        // further than the number released.
        if (!TakesPart(doc, c, mode)) continue;
        c.readMask &= ~bit;
        // The plan's icon does not show an open test message, so the question mark is set
        // here: the device is still to be handled, and the mains phase waits for it.
        if (refresh) c.MarkUnhandled();
        ++released;
    }
    doc.batchIndex = i;
    if (refresh) UiOf(doc.Services()).RedrawViews();
    const bool remain =
        std::any_of(doc.comps.begin() + i, doc.comps.end(),
                    [&doc, mode](const auto& c) { return TakesPart(doc, *c, mode); });
    // False means that the first batch already covered everyone. The index then moves to the end,
    // past trailing components that do not take part.
    if (start != 0 || remain) return true;
    doc.batchIndex = count;
    return false;
}

int LastRadioCompIndex(const CZinkoDoc& doc, int mode) {
    for (int i = static_cast<int>(doc.comps.size()) - 1; i >= 0; --i) {
        const CComp& c = *doc.comps[static_cast<std::size_t>(i)];
        if (!CZinkoDoc::IsRadioDevice(&c, true) || CZinkoDoc::FitsPowerMode(c, mode)) return i;
    }
    return -1;
}

// The loader keeps the marks: the devices it counted as reached in the current search round.
void SetRoundMarks(CZinkoDoc& doc, int mode, std::int32_t value) {
    // The marks live in the loader, so without one there is nothing to change.
    if (!doc.loader) return;
    for (const auto& c : doc.comps) {
        if (!CZinkoDoc::IsRadioDevice(c.get(), true) || !CZinkoDoc::FitsPowerMode(*c, mode))
            continue;
        // Only zero or non-zero matters, as the value itself is not stored. Inserting or erasing
        // twice does no harm.
        if (value != 0) {
            doc.loader->countedReachable.insert(c->id);
        } else {
            doc.loader->countedReachable.erase(c->id);
        }
    }
}

bool IsLargeOldInstallation(const CZinkoDoc& doc) {
    const std::size_t least = IsReceptionQualityRun(doc.State()) ? 18 : 10;
    // The size counts all components, including those that are not radio devices. One old mains
    // device is then enough for the small batches.
    if (doc.comps.size() < least) return false;
    return std::any_of(doc.comps.begin(), doc.comps.end(), [](const auto& c) {
        return CZinkoDoc::IsRadioDevice(c.get(), true) && c->IsMainsPowered() &&
               c->swMajor == version_gate::kOldMainsGeneration;
    });
}

bool IsSearchRoundDone(const CZinkoDoc& doc, std::int32_t round, bool moreBatches) {
    // Round 0 is never reported as done, whatever the counts are.
    if (round == 0) return false;
    const std::uint32_t handled = doc.loader ? doc.loader->reachableCount : 0;
    // Without further batches the loader must have reached more devices than one batch holds: with
    // a batch size of 40, 40 is not enough and 41 is.
    return moreBatches || handled > static_cast<std::uint32_t>(TestBatchSize(doc));
}

bool IsSearchExhausted(const CZinkoDoc& doc, std::int32_t round) {
    // The round limit ends the search only in a read-in with clean-up; for other operations this
    // function never does.
    if (OperationState(doc.State()).kind != OperationKind::ReadInWithCleanup) return false;
    const std::int32_t limit =
        OperationState(doc.State()).phase == OperationPhase::Mains ? 1500 : 7;
    return round >= limit;
}

bool HasUnhandledMainsComp(const CZinkoDoc& doc) {
    // Neither the plan selection nor the radio check applies here, so an unselected mains
    // component also counts.
    return std::any_of(doc.comps.begin(), doc.comps.end(),
                       [](const auto& c) { return c->IsMainsPowered() && c->handledMark == 0; });
}

// Flags sensor entries of old actuators as needing the bugfix. A null comp covers the whole
// project; otherwise only entries in comp's own table or pointing to comp are touched. Entries
// already done are flagged too, but only one not yet done makes the result true.
bool MarkBugfixEntries(CZinkoDoc& doc, const CComp* comp) {
    bool undone = false;
    for (const auto& c : doc.comps) {
        if (!c->IsOldActuatorFirmware() || !c->HasSensorTable()) continue;
        for (const auto& e : c->sensorEntries) {
            if ((e->Flags & CSensorEntry::kFlagAnswerInd) != 0 || e->ChannelSensor != 0) continue;
            if (comp && c.get() != comp && e->Adress != comp->id) continue;
            e->Flags |= CSensorEntry::kFlagBugfixNeeded;
            if ((e->Flags & CSensorEntry::kFlagBugfixDone) == 0) undone = true;
        }
    }
    return undone;
}

bool HasBugfixDoneEntries(CZinkoDoc& doc, bool mark) {
    bool found = false;
    for (const auto& c : doc.comps) {
        const bool has = std::any_of(
            c->sensorEntries.begin(), c->sensorEntries.end(),
            [](const auto& e) { return (e->Flags & CSensorEntry::kFlagBugfixDone) != 0; });
        if (!has) continue;
        found = true;
        // The loop does not stop at the first hit, because with mark set each table that has such
        // an entry must get its pending bit.
        if (mark) c->pendingMask |= loadblocks::kSensorTable;
    }
    return found;
}

// Only sets the group flag and never clears it, so an entry that is no longer shared keeps it.
void MarkSharedSensorEntries(CZinkoDoc& doc) {
    for (const auto& c : doc.comps) {
        for (const auto& e : c->sensorEntries) {
            if ((e->Flags & CSensorEntry::kFlagResender) != 0) continue;
            const CComp* sensor = doc.FindCompById(e->Adress);
            if (!sensor) continue;
            const bool shared =
                std::any_of(doc.comps.begin(), doc.comps.end(), [&](const auto& other) {
                    // The component itself is left out, since its own table holds the entry and
                    // would make each one look shared.
                    return other != c && other->FindSensorEntry(sensor, e->ChannelSensor, 255) >= 0;
                });
            if (shared) e->Flags |= CSensorEntry::kFlagInGroup;
        }
    }
}

void ForgetReceptionOf(CZinkoDoc& doc, const CComp& comp) {
    for (const auto& c : doc.comps) {
        if (c.get() == &comp || !TakesPart(doc, *c, CZinkoDoc::kAllDevices)) continue;
        // Only the other devices' values for comp are reset; comp's own neighbour table stays as
        // it is.
        c->UpdateNeighbourRssi(comp.id, kRssiUnreachable);
    }
}

void LinkKnownNeighbours(CZinkoDoc& doc) {
    std::vector<CComp*> known;
    for (const auto& c : doc.comps) {
        if (c->IsBlockRead(loadblocks::kIdentification, false)) known.push_back(c.get());
    }
    for (CComp* a : known) {
        for (CComp* b : known) {
            // The double loop visits both orders of a pair, so the link is made in both
            // directions. Existing neighbours are skipped, which keeps their measured values.
            if (a != b && !a->IsNeighbour(b->id)) a->SetNeighbour(b->id, kRssiUnreachable);
        }
    }
}

void MirrorBatteryRssi(CZinkoDoc& doc) {
    for (const auto& battery : doc.comps) {
        if (battery->IsMainsPowered()) continue;
        for (const auto& mains : doc.comps) {
            if (!mains->IsMainsPowered() || !mains->IsNeighbour(battery->id)) continue;
            // The value goes one way, from the mains device's table into the battery device's, and
            // only where the mains device lists the battery device.
            battery->UpdateNeighbourRssi(mains->id, mains->GetNeighbourRssi(battery->id));
        }
    }
}

void MirrorNeighbourRssi(CZinkoDoc& doc, const CComp& comp) {
    for (const auto& c : doc.comps) {
        if (c.get() == &comp || !TakesPart(doc, *c, CZinkoDoc::kAllDevices) ||
            !comp.IsNeighbour(c->id))
            continue;
        // Copies comp's reading of a neighbour into that neighbour's table, so both sides show the
        // same value.
        c->UpdateNeighbourRssi(comp.id, comp.GetNeighbourRssi(c->id));
    }
}

void RemoveDanglingNeighbours(CZinkoDoc& doc) {
    for (const auto& c : doc.comps) {
        // erase_if returns the number removed, so NeighboursEdited runs only for tables that
        // really changed.
        if (std::erase_if(c->neighbourEntries,
                          [&doc](const auto& n) { return !doc.FindCompById(n->Adress); }))
            c->NeighboursEdited();
    }
}
