// The read-in's bookkeeping on the project: which devices take part, their task bits (a clear
// bit is an open task), the test-message batches, the search rounds, and the clean-up of
// neighbour and sensor tables after the scan.

#include <algorithm>

#include "comm/DeviceLoader.h"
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
bool TakesPart(const CComp& c, int mode) {
    if (!CZinkoDoc::IsRadioDevice(&c, true) || !CZinkoDoc::FitsPowerMode(c, mode)) return false;
    return !IsPlanSelectionModeOn() || IsSelectedOnPlan(c);
}

int TestBatchSize(const CZinkoDoc& doc) {
    const bool large = doc.IsLargeOldInstallation();
    if (IsReceptionQualityRun()) return large ? 18 : 48;
    return large ? 10 : 40;
}

}  // namespace

bool IsSelectedOnPlan(const CComp& c) {
    const std::function<bool(const CComp&)>& query = Services().planSelectionQuery;
    return query && query(c);
}

int CZinkoDoc::CountOpenTasks(int mode, std::uint32_t bit) const {
    return static_cast<int>(std::count_if(comps.begin(), comps.end(), [&](const auto& c) {
        return TakesPart(*c, mode) && (c->readMask & bit) == 0;
    }));
}

int CZinkoDoc::CountKnownComps(int mode, std::uint32_t bit) const {
    return static_cast<int>(std::count_if(comps.begin(), comps.end(), [&](const auto& c) {
        return IsRadioDevice(c.get(), true) && FitsPowerMode(*c, mode) &&
               c->IsBlockRead(bit, false);
    }));
}

void CZinkoDoc::SetTaskBits(int mode, std::uint32_t bits, bool refresh, bool skipTarget) {
    for (const auto& c : comps) {
        if (!TakesPart(*c, mode) || (skipTarget && c.get() == singleTarget)) continue;
        c->readMask |= bits;
        if (refresh) c->MarkUnhandled();
    }
    CurrentUi().RedrawViews();
}

void CZinkoDoc::ClearTaskBits(int mode, std::uint32_t bits, bool refresh) {
    for (const auto& c : comps) {
        if (!TakesPart(*c, mode)) continue;
        c->readMask &= ~bits;
        if (refresh) c->UpdateIconIndex();
    }
    CurrentUi().RedrawViews();
}

int CZinkoDoc::CompleteTaskBits(int mode, std::uint32_t bits, bool refresh) {
    int completed = 0;
    for (const auto& c : comps) {
        if (!TakesPart(*c, mode) || (c->readMask & bits) == bits) continue;
        c->readMask |= bits;
        ++completed;
        if (refresh) c->UpdateIconIndex();
    }
    if (refresh) CurrentUi().RedrawViews();
    return completed;
}

bool CZinkoDoc::ReleaseTestBatch(int mode, std::uint32_t bit, bool refresh) {
    const int count = static_cast<int>(comps.size());
    const int start = std::clamp(batchIndex, 0, count);
    const int size = TestBatchSize(*this);
    int released = 0;
    int i = start;
    for (; i < count && released < size; ++i) {
        CComp& c = *comps[static_cast<std::size_t>(i)];
        if (!TakesPart(c, mode)) continue;
        c.readMask &= ~bit;
        // The plan's icon does not show an open test message, so the question mark is set
        // here: the device is still to be handled, and the mains phase waits for it.
        if (refresh) c.MarkUnhandled();
        ++released;
    }
    batchIndex = i;
    if (refresh) CurrentUi().RedrawViews();
    const bool remain = std::any_of(comps.begin() + i, comps.end(),
                                    [mode](const auto& c) { return TakesPart(*c, mode); });
    if (start != 0 || remain) return true;
    batchIndex = count;
    return false;
}

int CZinkoDoc::LastRadioCompIndex(int mode) const {
    for (int i = static_cast<int>(comps.size()) - 1; i >= 0; --i) {
        const CComp& c = *comps[static_cast<std::size_t>(i)];
        if (!IsRadioDevice(&c, true) || FitsPowerMode(c, mode)) return i;
    }
    return -1;
}

// The loader keeps the marks: the devices it counted as reached in the current search round.
void CZinkoDoc::SetRoundMarks(int mode, std::int32_t value) {
    if (!loader) return;
    for (const auto& c : comps) {
        if (!IsRadioDevice(c.get(), true) || !FitsPowerMode(*c, mode)) continue;
        if (value != 0) {
            loader->countedReachable.insert(c->id);
        } else {
            loader->countedReachable.erase(c->id);
        }
    }
}

bool CZinkoDoc::IsLargeOldInstallation() const {
    const std::size_t least = IsReceptionQualityRun() ? 18 : 10;
    if (comps.size() < least) return false;
    return std::any_of(comps.begin(), comps.end(), [](const auto& c) {
        return IsRadioDevice(c.get(), true) && c->IsMainsPowered() &&
               c->swMajor == version_gate::kOldMainsGeneration;
    });
}

bool CZinkoDoc::IsSearchRoundDone(std::int32_t round, bool moreBatches) const {
    if (round == 0) return false;
    const std::uint32_t handled = loader ? loader->reachableCount : 0;
    return moreBatches || handled > static_cast<std::uint32_t>(TestBatchSize(*this));
}

bool CZinkoDoc::IsSearchExhausted(std::int32_t round) const {
    if (OperationState().kind != OperationKind::ReadInWithCleanup) return false;
    const std::int32_t limit = OperationState().phase == OperationPhase::Mains ? 1500 : 7;
    return round >= limit;
}

bool CZinkoDoc::HasUnhandledMainsComp() const {
    return std::any_of(comps.begin(), comps.end(),
                       [](const auto& c) { return c->IsMainsPowered() && c->handledMark == 0; });
}

bool CZinkoDoc::MarkBugfixEntries(const CComp* comp) {
    bool undone = false;
    for (const auto& c : comps) {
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

bool CZinkoDoc::HasBugfixDoneEntries(bool mark) {
    bool found = false;
    for (const auto& c : comps) {
        const bool has = std::any_of(
            c->sensorEntries.begin(), c->sensorEntries.end(),
            [](const auto& e) { return (e->Flags & CSensorEntry::kFlagBugfixDone) != 0; });
        if (!has) continue;
        found = true;
        if (mark) c->pendingMask |= loadblocks::kSensorTable;
    }
    return found;
}

void CZinkoDoc::MarkSharedSensorEntries() {
    for (const auto& c : comps) {
        for (const auto& e : c->sensorEntries) {
            if ((e->Flags & CSensorEntry::kFlagResender) != 0) continue;
            const CComp* sensor = FindCompById(e->Adress);
            if (!sensor) continue;
            const bool shared = std::any_of(comps.begin(), comps.end(), [&](const auto& other) {
                return other != c && other->FindSensorEntry(sensor, e->ChannelSensor, 255) >= 0;
            });
            if (shared) e->Flags |= CSensorEntry::kFlagInGroup;
        }
    }
}

void CZinkoDoc::ForgetReceptionOf(const CComp& comp) {
    for (const auto& c : comps) {
        if (c.get() == &comp || !TakesPart(*c, kAllDevices)) continue;
        c->UpdateNeighbourRssi(comp.id, kRssiUnreachable);
    }
}

void CZinkoDoc::LinkKnownNeighbours() {
    std::vector<CComp*> known;
    for (const auto& c : comps) {
        if (c->IsBlockRead(loadblocks::kIdentification, false)) known.push_back(c.get());
    }
    for (CComp* a : known) {
        for (CComp* b : known) {
            if (a != b && !a->IsNeighbour(b->id)) a->SetNeighbour(b->id, kRssiUnreachable);
        }
    }
}

void CZinkoDoc::MirrorBatteryRssi() {
    for (const auto& battery : comps) {
        if (battery->IsMainsPowered()) continue;
        for (const auto& mains : comps) {
            if (!mains->IsMainsPowered() || !mains->IsNeighbour(battery->id)) continue;
            battery->UpdateNeighbourRssi(mains->id, mains->GetNeighbourRssi(battery->id));
        }
    }
}

void CZinkoDoc::MirrorNeighbourRssi(const CComp& comp) {
    for (const auto& c : comps) {
        if (c.get() == &comp || !TakesPart(*c, kAllDevices) || !comp.IsNeighbour(c->id)) continue;
        c->UpdateNeighbourRssi(comp.id, comp.GetNeighbourRssi(c->id));
    }
}

void CZinkoDoc::RemoveDanglingNeighbours() {
    for (const auto& c : comps) {
        if (std::erase_if(c->neighbourEntries,
                          [this](const auto& n) { return !FindCompById(n->Adress); }))
            c->NeighboursEdited();
    }
}

