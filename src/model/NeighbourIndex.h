#pragma once
// Where the first entry of each serial stands in a device's neighbour table, so that a neighbour
// is found without walking the table. The index holds for the table as it was when made: the
// table's edit count, its length and its storage tell when it is out of date, and it is made
// again at the next look-up. A copy of a device starts without one; the index never counts in a
// comparison.

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "model/RoutingRecords.h"
#include "platform/OwningVector.h"

class NeighbourIndex {
public:
    using Table = OwningVector<CNeighbourEntry>;

    NeighbourIndex() = default;
    NeighbourIndex(const NeighbourIndex&) {}
    NeighbourIndex& operator=(const NeighbourIndex&) {
        Forget();
        return *this;
    }
    bool operator==(const NeighbourIndex&) const { return true; }

    // The place of the serial's first entry in the table; -1 when none has it.
    int Find(const Table& table, std::uint32_t edits, std::uint32_t serial) {
        if (!Fits(table, edits)) Make(table, edits);
        const auto it = std::lower_bound(places_.begin(), places_.end(), serial,
                                         [](const Place& p, std::uint32_t s) { return p.first < s; });
        return it != places_.end() && it->first == serial ? it->second : -1;
    }

private:
    using Place = std::pair<std::uint32_t, int>;  // serial, place of its first entry

    bool Fits(const Table& table, std::uint32_t edits) const {
        return made_ && edits_ == edits && size_ == table.size() && storage_ == table.data();
    }
    void Make(const Table& table, std::uint32_t edits) {
        places_.clear();
        places_.reserve(table.size());
        for (std::size_t i = 0; i < table.size(); ++i)
            places_.emplace_back(table[i]->Adress, static_cast<int>(i));
        // By serial, and for a serial its first place first: that one stays.
        std::sort(places_.begin(), places_.end());
        places_.erase(std::unique(places_.begin(), places_.end(),
                                  [](const Place& a, const Place& b) { return a.first == b.first; }),
                      places_.end());
        made_ = true;
        edits_ = edits;
        size_ = table.size();
        storage_ = table.data();
    }
    void Forget() {
        made_ = false;
        places_.clear();
    }

    std::vector<Place> places_;
    bool made_ = false;
    std::uint32_t edits_ = 0;
    std::size_t size_ = 0;
    const void* storage_ = nullptr;
};
