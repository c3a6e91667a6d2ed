/*
 * Turns hand-picked reception levels into numbers and writes them into a component's neighbour
 * table. Indices from ListedNeighbours fit SetNeighbourValues only while the table keeps its
 * order.
 */
#include "routing/LinkQuality.h"

#include "model/Comp.h"
#include "model/ReceptionThresholds.h"

std::int32_t LinkLevelValue(const ReceptionThresholds& t, LinkLevel level) {
    switch (level) {
        case LinkLevel::Good:
            // A threshold of 60 would give 59.
            return t.veryGood - 1;
        case LinkLevel::Medium:
            return t.good - 1;
        case LinkLevel::Bad:
            return t.usable - 1;
        case LinkLevel::Unreachable:
            break;
    }
    return kRssiUnreachable;
}

std::vector<int> ListedNeighbours(const CComp& comp,
                                  const std::function<bool(std::uint32_t)>& accept) {
    std::vector<int> listed;
    for (std::size_t i = 0; i < comp.neighbourEntries.size(); ++i) {
        // An empty filter must be tested first, since calling an empty std::function throws.
        if (!accept || accept(comp.neighbourEntries[i]->Adress))
            listed.push_back(static_cast<int>(i));
    }
    return listed;
}

void SetNeighbourValues(CComp& comp, std::span<const int> indices, std::int32_t value) {
    for (int i : indices) {
        if (i >= 0 && static_cast<std::size_t>(i) < comp.neighbourEntries.size()) {
            comp.neighbourEntries[static_cast<std::size_t>(i)]->Rssi = value;
        }
    }
    // Called once after the loop, even when no index was in range.
    comp.NeighboursEdited();
}

void SetAllNeighbourValues(CComp& comp, std::int32_t value) {
    for (const auto& entry : comp.neighbourEntries) entry->Rssi = value;
    comp.NeighboursEdited();
}
