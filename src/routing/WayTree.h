#pragma once
// The ways of one breadth-first way search, kept as a tree of hops: a way is its last hop, which
// names the hop before it. A search stage then copies no whole ways; only the result becomes a
// CWay. The choices between ways follow the rules of PickBetterWay and MergeWaysByLastHop.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "routing/ReceptionThresholds.h"
#include "routing/RoutingRecords.h"
#include "routing/WayChoice.h"

class CComp;

class WayTree {
public:
    struct Hop {
        std::uint32_t address = 0;  // the neighbour entry as its table holds it
        std::int32_t rssi = 0;
        std::int32_t rssiOverride = 0;
        std::int32_t minimum = 0;     // the value it was raised to when added
        int previous = -1;            // the hop before, -1 for the source
        const CComp* comp = nullptr;  // the device of this hop, when the project has it
        std::size_t hops = 1;         // hops of the way that ends here
        std::int32_t worst = 0;
        bool lanHop = false;
    };

    // The way of the source alone.
    int Start(std::uint32_t sourceId, const CComp* source) {
        Hop hop;
        hop.address = sourceId;
        hop.comp = source;
        hops_.push_back(hop);
        return static_cast<int>(hops_.size()) - 1;
    }
    // The way `from` extended by the entry, as CWay::AddHop extends a copy of it.
    int Extend(int from, const CNeighbourEntry& entry, std::int32_t minimum, const CComp* comp) {
        Hop hop;
        hop.address = entry.Adress;
        hop.rssi = entry.Rssi;
        hop.rssiOverride = entry.RssiOverride;
        hop.minimum = minimum;
        hop.previous = from;
        hop.comp = comp;
        const Hop& before = hops_[static_cast<std::size_t>(from)];
        const std::int32_t value = ValueOf(entry.Rssi, entry.RssiOverride, minimum);
        hop.hops = before.hops + 1;
        hop.worst = std::max(before.worst, value);
        hop.lanHop = before.lanHop || value == kRssiLanLink;
        hops_.push_back(hop);
        return static_cast<int>(hops_.size()) - 1;
    }
    const Hop& operator[](int i) const { return hops_[static_cast<std::size_t>(i)]; }

    bool HasHop(int way, std::uint32_t address) const {
        for (int i = way; i >= 0; i = hops_[static_cast<std::size_t>(i)].previous) {
            if (hops_[static_cast<std::size_t>(i)].address == address) return true;
        }
        return false;
    }
    std::uint32_t FirstAddress(int way) const {
        while (hops_[static_cast<std::size_t>(way)].previous >= 0)
            way = hops_[static_cast<std::size_t>(way)].previous;
        return hops_[static_cast<std::size_t>(way)].address;
    }
    // The effective value of the hop's value once added (an override keeps counting).
    std::int32_t LastValue(int way) const {
        const Hop& hop = hops_[static_cast<std::size_t>(way)];
        return ValueOf(hop.rssi, hop.rssiOverride, hop.minimum);
    }
    bool IsGoodEnough(int way) const {
        const ReceptionThresholds& t = CurrentReceptionThresholds();
        const Hop& hop = hops_[static_cast<std::size_t>(way)];
        return hop.worst < t.veryGood || (hop.hops >= 4 && hop.worst < t.good);
    }
    // A way one hop longer than `from`, not yet in the tree.
    struct Candidate {
        int from;
        const CNeighbourEntry* entry;
        std::int32_t minimum;
        const CComp* comp;
        std::int32_t worst;
        std::size_t hops;
    };
    Candidate Propose(int from, const CNeighbourEntry& entry, std::int32_t minimum,
                      const CComp* comp) const {
        const Hop& before = (*this)[from];
        const std::int32_t value = ValueOf(entry.Rssi, entry.RssiOverride, minimum);
        return {from, &entry, minimum, comp, std::max(before.worst, value), before.hops + 1};
    }
    // Keeps one candidate per device reached, as MergeWaysByLastHop keeps one way per last hop,
    // and makes the survivors hops of the tree: the new frontier.
    std::vector<int> TakeBestPerDevice(const std::vector<Candidate>& candidates) {
        slotOfAddress_.clear();
        std::vector<std::size_t> best;
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            const Candidate& c = candidates[i];
            const auto [it, added] = slotOfAddress_.emplace(c.entry->Adress, best.size());
            if (added) {
                best.push_back(i);
                continue;
            }
            const Candidate& kept = candidates[best[it->second]];
            if (SecondWayWins(kept.worst, kept.hops, c.worst, c.hops)) best[it->second] = i;
        }
        std::vector<int> frontier;
        frontier.reserve(best.size());
        for (std::size_t i : best) {
            const Candidate& c = candidates[i];
            frontier.push_back(Extend(c.from, *c.entry, c.minimum, c.comp));
        }
        return frontier;
    }
    // The best of ways that all end at the same device (on a full tie the later).
    int Best(const std::vector<int>& ways) const {
        int best = ways.front();
        for (int way : ways) {
            const Hop& kept = (*this)[best];
            const Hop& hop = (*this)[way];
            if (way != best && SecondWayWins(kept.worst, kept.hops, hop.worst, hop.hops))
                best = way;
        }
        return best;
    }
    std::unique_ptr<CWay> MakeWay(int way) const {
        std::vector<int> chain;
        for (int i = way; i >= 0; i = (*this)[i].previous) chain.push_back(i);
        const Hop& source = (*this)[chain.back()];
        auto result = std::make_unique<CWay>(source.address, 0, 0);
        for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) {
            const Hop& hop = (*this)[*it];
            CNeighbourEntry entry(hop.address, hop.rssi);
            entry.RssiOverride = hop.rssiOverride;
            result->AddHop(entry, hop.minimum);
        }
        return result;
    }

private:
    static std::int32_t ValueOf(std::int32_t rssi, std::int32_t rssiOverride,
                                std::int32_t minimum) {
        return rssiOverride != 0 ? rssiOverride : std::max(rssi, minimum);
    }

    std::vector<Hop> hops_;
    std::unordered_map<std::uint32_t, std::size_t> slotOfAddress_;
};
