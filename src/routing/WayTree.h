#pragma once
// The ways of one breadth-first way search, kept as a tree of hops: a way is its last hop, which
// names the hop before it. A search stage then copies no whole ways; only the result becomes a
// CWay. The choices between ways follow the rules of PickBetterWay and MergeWaysByLastHop.
// A device is known to the tree by a small number (its key); one tree serves search after search
// (Reset), so its buffers are allocated once and never cleared.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/ReceptionThresholds.h"
#include "model/RoutingRecords.h"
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
        int key = -1;                 // the device's number
        int addressKey = -1;          // the number of the device the address names
        std::uint32_t first = 0;      // address of the way's first hop
        std::size_t hops = 1;         // hops of the way that ends here
        std::int32_t worst = 0;
        bool lanHop = false;
    };

    // What a hop takes over from its neighbour entry.
    struct Step {
        std::uint32_t address = 0;
        std::int32_t rssi = 0;
        std::int32_t rssiOverride = 0;
    };
    static Step StepOf(const CNeighbourEntry& entry) {
        return {entry.Adress, entry.Rssi, entry.RssiOverride};
    }

    // Forgets every way, keeping the buffers.
    void Reset() {
        hops_.clear();
        trail_.clear();
    }
    // The way of the source alone.
    // `key` numbers the source itself, `addressKey` the device its id names (the same but for a
    // source outside the project or one whose id an earlier device has).
    int Start(std::uint32_t sourceId, const CComp* source, int key = -1, int addressKey = -1) {
        Hop hop;
        hop.address = sourceId;
        hop.comp = source;
        hop.key = key;
        hop.addressKey = addressKey;
        hop.first = sourceId;
        return Add(hop);
    }
    // The way `from` extended by the entry, as CWay::AddHop extends a copy of it; `key` numbers
    // the device that the entry's address names.
    int Extend(int from, const CNeighbourEntry& entry, std::int32_t minimum, const CComp* comp,
               int key = -1) {
        return Extend(from, StepOf(entry), minimum, comp, key);
    }
    int Extend(int from, const Step& step, std::int32_t minimum, const CComp* comp, int key) {
        Hop hop;
        hop.address = step.address;
        hop.rssi = step.rssi;
        hop.rssiOverride = step.rssiOverride;
        hop.minimum = minimum;
        hop.previous = from;
        hop.comp = comp;
        hop.key = key;
        hop.addressKey = key;
        const Hop& before = hops_[static_cast<std::size_t>(from)];
        hop.first = before.first;
        const std::int32_t value = ValueOf(step.rssi, step.rssiOverride, minimum);
        hop.hops = before.hops + 1;
        hop.worst = std::max(before.worst, value);
        hop.lanHop = before.lanHop || value == kRssiLanLink;
        return Add(hop);
    }
    const Hop& operator[](int i) const { return hops_[static_cast<std::size_t>(i)]; }

    // Marks the devices on the way, so that OnMarkedWay tells whether the way already has a hop
    // to a device without walking it. A mark lasts until the next MarkWay.
    void MarkWay(int way) {
        ++wayMark_;
        for (int i = way; i >= 0; i = trail_[static_cast<std::size_t>(i)].previous) {
            const int key = trail_[static_cast<std::size_t>(i)].addressKey;
            if (key < 0) continue;
            if (static_cast<std::size_t>(key) >= wayMarkOfKey_.size())
                wayMarkOfKey_.resize(static_cast<std::size_t>(key) + 1, 0);
            wayMarkOfKey_[static_cast<std::size_t>(key)] = wayMark_;
        }
    }
    bool OnMarkedWay(int key) const {
        const auto k = static_cast<std::size_t>(key);
        return k < wayMarkOfKey_.size() && wayMarkOfKey_[k] == wayMark_;
    }
    std::uint32_t FirstAddress(int way) const { return hops_[static_cast<std::size_t>(way)].first; }
    // The effective value of the hop's value once added (an override keeps counting).
    std::int32_t LastValue(int way) const {
        const Hop& hop = hops_[static_cast<std::size_t>(way)];
        return ValueOf(hop.rssi, hop.rssiOverride, hop.minimum);
    }
    // `t`: the reception thresholds of the search, here and below.
    bool IsGoodEnough(const ReceptionThresholds& t, int way) const {
        const Hop& hop = hops_[static_cast<std::size_t>(way)];
        return hop.worst < t.veryGood || (hop.hops >= 4 && hop.worst < t.good);
    }
    // A stage offers the ways one hop longer than the frontier's; the tree keeps one per device
    // reached, as MergeWaysByLastHop keeps one way per last hop: the better one, on a full tie the
    // later. The choice is made as the ways come, so a stage holds no more than one way per device.
    void BeginStage(const ReceptionThresholds& t) {
        ++round_;
        best_.clear();
        offered_ = 0;
        good_ = t.good;
    }
    // A way one hop longer than `from`, not yet in the tree, to the device numbered `key`
    // (not negative; the device of the entry's address).
    void Offer(int from, const Step& step, std::int32_t minimum, const CComp* comp, int key) {
        ++offered_;
        const Hop& before = (*this)[from];
        const std::int32_t value = ValueOf(step.rssi, step.rssiOverride, minimum);
        const Candidate c{from, step, minimum, comp, key, std::max(before.worst, value),
                          before.hops + 1};
        const auto k = static_cast<std::size_t>(key);
        if (k >= roundOfKey_.size()) {
            roundOfKey_.resize(k + 1, 0);
            slotOfKey_.resize(k + 1, 0);
        }
        if (roundOfKey_[k] != round_) {
            roundOfKey_[k] = round_;
            slotOfKey_[k] = best_.size();
            best_.push_back(c);
            return;
        }
        Candidate& kept = best_[slotOfKey_[k]];
        if (SecondWayWinsAt(good_, kept.worst, kept.hops, c.worst, c.hops)) kept = c;
    }
    // How many ways the stage offered.
    std::size_t Offered() const { return offered_; }
    // Makes the stage's survivors hops of the tree: `frontier`, in the order the devices were
    // first offered.
    void TakeBestPerDevice(std::vector<int>& frontier) {
        frontier.clear();
        for (const Candidate& c : best_)
            frontier.push_back(Extend(c.from, c.step, c.minimum, c.comp, c.key));
    }
    // The best of ways that all end at the same device (on a full tie the later).
    int Best(const ReceptionThresholds& t, const std::vector<int>& ways) const {
        int best = ways.front();
        for (int way : ways) {
            const Hop& kept = (*this)[best];
            const Hop& hop = (*this)[way];
            if (way != best && SecondWayWinsAt(t.good, kept.worst, kept.hops, hop.worst, hop.hops))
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

    struct Candidate {
        int from;
        Step step;
        std::int32_t minimum;
        const CComp* comp;
        int key;
        std::int32_t worst;
        std::size_t hops;
    };

    int Add(const Hop& hop) {
        hops_.push_back(hop);
        trail_.push_back({hop.previous, hop.addressKey});
        return static_cast<int>(hops_.size()) - 1;
    }

    // The part of a hop that MarkWay walks, kept apart so that the walk reads little memory.
    struct Trail {
        int previous;
        int addressKey;
    };

    std::vector<Hop> hops_;
    std::vector<Trail> trail_;  // one per hop
    // Per device key: the stage that last offered a way to it, and its slot in `best_`.
    std::vector<std::uint32_t> roundOfKey_;
    std::vector<std::size_t> slotOfKey_;
    std::vector<Candidate> best_;
    std::size_t offered_ = 0;
    std::int32_t good_ = 0;  // the good threshold of the stage
    std::uint32_t round_ = 0;
    std::vector<std::uint32_t> wayMarkOfKey_;
    std::uint32_t wayMark_ = 0;
};
