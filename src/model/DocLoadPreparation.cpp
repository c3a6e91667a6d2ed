// What a load of changes will touch: the count of components still to load and the marks on the
// plan that show them.

#include <algorithm>

#include "model/LoadBlocks.h"
#include "model/ZinkoDoc.h"
#include "platform/Ui.h"

namespace {

// Virtual devices are not there yet: nothing can be loaded into them.
bool HasBlocksToLoad(ProgramState& state, const CComp& c) {
    // A planned device is left out even when all its blocks are pending, so neither the count nor
    // the marks below include it.
    return c.IsBlockPending(state, loadblocks::kAll) && !c.planned;
}

}  // namespace

// A mode other than the two power kinds filters nothing, so an unknown value counts every device.
bool CZinkoDoc::FitsPowerMode(const CComp& c, int mode) {
    switch (mode) {
        case CZinkoDoc::kMainsDevices:
            return c.IsMainsPowered();
        case CZinkoDoc::kBatteryDevices:
            return !c.IsMainsPowered();
        default:
            return true;
    }
}

// A component counts when it passes all the tests. An empty selection stands for the whole
// project, and a null `excluded` leaves nothing out.
int CZinkoDoc::CountPendingComponents(int mode,
                                      bool (*excluded)(const CZinkoDoc&, const CComp&)) const {
    return static_cast<int>(std::count_if(comps.begin(), comps.end(), [&](const auto& c) {
        return HasBlocksToLoad(State(), *c) && FitsPowerMode(*c, mode) &&
               (selection.empty() || selection.Find(c.get()) >= 0) &&
               !(excluded && excluded(*this, *c));
    }));
}

void CZinkoDoc::PrepareLoadChanges() {
    SetModifiedFlag();
    for (const auto& c : comps) {
        if (!HasBlocksToLoad(State(), *c)) continue;
        // Without a single target every pending component is marked, whatever the selection holds.
        // With one, that component and the selected ones are marked.
        const bool touched =
            !singleTarget || singleTarget == c.get() || selection.Find(c.get()) >= 0;
        if (touched) c->MarkUnhandled();
    }
    // Redrawn once after the loop, so that the views show the finished set of marks.
    UiOf(Services()).RedrawViews();
}

// Looks only at the selected components, or at all of them when nothing is selected, and stops at
// the first bad entry.
bool CZinkoDoc::HasUncomputedConnections(bool onlyPending) const {
    for (const auto& c : comps) {
        if (!selection.empty() && selection.Find(c.get()) < 0) continue;
        if (onlyPending && !c->IsBlockPending(State(), loadblocks::kSensorTable)) continue;
        // The flag is masked out because an entry's Flags may carry other bits beside it.
        const bool bad =
            std::any_of(c->sensorEntries.begin(), c->sensorEntries.end(),
                        [](const auto& e) { return (e->Flags & CSensorEntry::kFlagBadConn) != 0; });
        if (bad) return true;
    }
    return false;
}

// Unlike the check above, this one ignores the selection and the state of the entries: one entry
// anywhere is enough.
bool CZinkoDoc::HasAnyConnections() const {
    return std::any_of(comps.begin(), comps.end(),
                       [](const auto& c) { return !c->sensorEntries.empty(); });
}
