#include "routing/WayChoice.h"

#include <cstdlib>

#include "routing/ReceptionThresholds.h"

namespace {

std::size_t FewerHopsThenSmallerWorst(const CWay& a, const CWay& b, std::size_t i, std::size_t j) {
    if (a.Hops.size() != b.Hops.size()) return a.Hops.size() < b.Hops.size() ? i : j;
    if (a.WorstRssi != b.WorstRssi) return a.WorstRssi < b.WorstRssi ? i : j;
    return j;
}

}  // namespace

std::size_t PickBetterWay(const WayList& ways, std::size_t i, std::size_t j) {
    const CWay& a = *ways[i];
    const CWay& b = *ways[j];
    const std::int32_t good = CurrentReceptionThresholds().good;
    if (a.WorstRssi <= good && b.WorstRssi <= good) return FewerHopsThenSmallerWorst(a, b, i, j);
    if (std::abs(a.WorstRssi - b.WorstRssi) > 3) return a.WorstRssi < b.WorstRssi ? i : j;
    return FewerHopsThenSmallerWorst(a, b, i, j);
}

std::size_t PickBestWay(const WayList& ways) {
    std::size_t best = 0;
    for (std::size_t k = 0; k < ways.size(); ++k) best = PickBetterWay(ways, k, best);
    return best;
}

void MergeWaysByLastHop(WayList& ways, WayList& frontier) {
    frontier.clear();
    for (std::size_t i = 0; i < ways.size(); ++i) {
        if (!ways[i]) continue;
        std::size_t best = i;
        for (std::size_t j = 0; j < ways.size(); ++j) {
            if (j == best || !ways[j] ||
                ways[j]->GetLastHopAddress() != ways[best]->GetLastHopAddress()) {
                continue;
            }
            const std::size_t winner = PickBetterWay(ways, best, j);
            ways[winner == best ? j : best].reset();
            best = winner;
        }
        frontier.push_back(std::make_unique<CWay>(*ways[best]));
        ways[best].reset();
    }
    ways.clear();
}
