#include "routing/WayChoice.h"

#include <unordered_map>

std::size_t PickBetterWay(const ReceptionThresholds& t, const WayList& ways, std::size_t i,
                          std::size_t j) {
    const CWay& a = *ways[i];
    const CWay& b = *ways[j];
    return SecondWayWinsAt(t.good, a.WorstRssi, a.Hops.size(), b.WorstRssi, b.Hops.size()) ? j : i;
}

std::size_t PickBestWay(const ReceptionThresholds& t, const WayList& ways) {
    std::size_t best = 0;
    for (std::size_t k = 0; k < ways.size(); ++k) best = PickBetterWay(t, ways, k, best);
    return best;
}

void MergeWaysByLastHop(const ReceptionThresholds& t, WayList& ways, WayList& frontier) {
    frontier.clear();
    // The ways of each last hop in index order, the hops in the order they first appear. Folding
    // each list from its first way is the pairwise comparison in index order, without comparing
    // every way with every other (a stage can bring thousands).
    std::unordered_map<std::uint32_t, std::size_t> listOfHop;
    std::vector<std::vector<std::size_t>> lists;
    for (std::size_t i = 0; i < ways.size(); ++i) {
        if (!ways[i]) continue;
        const auto [it, added] = listOfHop.emplace(ways[i]->GetLastHopAddress(), lists.size());
        if (added) lists.emplace_back();
        lists[it->second].push_back(i);
    }
    for (const auto& list : lists) {
        std::size_t best = list.front();
        for (std::size_t k = 1; k < list.size(); ++k) best = PickBetterWay(t, ways, best, list[k]);
        frontier.push_back(std::move(ways[best]));
    }
    ways.clear();
}
