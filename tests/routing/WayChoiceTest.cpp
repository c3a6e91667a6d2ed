#include "routing/WayChoice.h"

#include <gtest/gtest.h>

#include "routing/ReceptionThresholds.h"

namespace {
// A way from 1 over the given hop values; the last hop goes to `last`.
std::unique_ptr<CWay> Way(std::vector<std::int32_t> values, std::uint32_t last) {
    auto way = std::make_unique<CWay>(1, 0, 0);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::uint32_t address = i + 1 == values.size() ? last : 50 + static_cast<std::uint32_t>(i);
        way->AddHop(CNeighbourEntry(address, values[i]), 0);
    }
    return way;
}
}  // namespace

TEST(WayChoice, PickBetterWay) {
    ApplyGoodConnectionsOnly(false);  // good = 76
    struct Case {
        std::vector<std::int32_t> a, b;
        std::size_t winner;
    };
    const Case cases[] = {
        {{60, 60}, {70}, 1},       // both good: fewer hops
        {{60}, {70}, 0},           // both good, same hops: smaller worst
        {{60}, {60}, 1},           // full tie: j
        {{80}, {60, 60}, 1},       // not both good, more than 3 apart: smaller worst
        {{80}, {78, 78}, 0},       // within 3: fewer hops
    };
    for (const auto& c : cases) {
        WayList ways;
        ways.push_back(Way(c.a, 9));
        ways.push_back(Way(c.b, 9));
        EXPECT_EQ(PickBetterWay(ways, 0, 1), c.winner);
    }
}

TEST(WayChoice, MergeKeepsOneWayPerLastHop) {
    ApplyGoodConnectionsOnly(false);
    WayList ways;
    ways.push_back(Way({70, 70}, 9));
    ways.push_back(Way({60}, 9));
    ways.push_back(Way({65}, 8));
    WayList frontier;
    frontier.push_back(Way({10}, 7));
    MergeWaysByLastHop(ways, frontier);
    ASSERT_EQ(frontier.size(), 2u);
    EXPECT_EQ(frontier[0]->GetLastHopAddress(), 9u);
    EXPECT_EQ(frontier[0]->Hops.size(), 2u);
    EXPECT_EQ(frontier[1]->GetLastHopAddress(), 8u);
    EXPECT_TRUE(ways.empty());
    WayList three;
    three.push_back(Way({70}, 9));
    three.push_back(Way({60}, 9));
    three.push_back(Way({60}, 9));
    EXPECT_EQ(PickBestWay(three), 1u);  // earlier on a full tie
}

TEST(WayChoice, FullTieMergeKeepsTheLaterWay) {
    ApplyGoodConnectionsOnly(false);
    WayList ways;
    for (std::uint32_t via : {50u, 51u, 52u}) {
        auto way = std::make_unique<CWay>(1, 0, 0);
        way->AddHop(CNeighbourEntry(via, 60), 0);
        way->AddHop(CNeighbourEntry(9, 60), 0);
        ways.push_back(std::move(way));
    }
    WayList frontier;
    MergeWaysByLastHop(ways, frontier);
    ASSERT_EQ(frontier.size(), 1u);
    EXPECT_EQ(frontier[0]->Hops[1]->Adress, 52u);
}
