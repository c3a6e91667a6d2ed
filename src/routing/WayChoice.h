#pragma once
// Choosing between radio ways that end at the same device.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "model/ReceptionThresholds.h"
#include "model/RoutingRecords.h"

using WayList = std::vector<std::unique_ptr<CWay>>;

// The rule of PickBetterWay on the two figures that decide it, at the good threshold: true when
// the second way (worst value, hop count) is the better one, also on a full tie.
inline bool SecondWayWinsAt(std::int32_t good, std::int32_t worstFirst, std::size_t hopsFirst,
                            std::int32_t worstSecond, std::size_t hopsSecond) {
    const bool byHops =
        (worstFirst <= good && worstSecond <= good) || std::abs(worstFirst - worstSecond) <= 3;
    if (!byHops) return worstSecond < worstFirst;
    if (hopsFirst != hopsSecond) return hopsSecond < hopsFirst;
    if (worstFirst != worstSecond) return worstSecond < worstFirst;
    return true;
}

// Returns i or j, whichever names the better way: between two ways whose worst link is good,
// fewer hops win; otherwise a worst link more than 3 better wins; then fewer hops, then the
// smaller worst link; on a full tie j.
std::size_t PickBetterWay(const ReceptionThresholds& t, const WayList& ways, std::size_t i,
                          std::size_t j);

// Index of the best way (on a full tie the earlier one); the list must not be empty.
std::size_t PickBestWay(const ReceptionThresholds& t, const WayList& ways);

// Empties `frontier`, then keeps one way per last hop of `ways` (the better one; on a full tie the
// later) and moves a copy of each survivor into `frontier`. `ways` is left empty.
void MergeWaysByLastHop(const ReceptionThresholds& t, WayList& ways, WayList& frontier);
