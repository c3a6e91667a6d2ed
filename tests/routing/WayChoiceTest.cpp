/*
 * Checks how one way is chosen among several to the same device: between two, as the best of a
 * list, and in a merge that leaves one survivor per last hop. The rule for two ways is not
 * transitive, so the order of comparisons is part of the result. The last test therefore plays the
 * rule out step by step and holds both the merge and the search tree to the same survivors in the
 * same order. The thresholds are shared state that the choice depends on, so each test sets them
 * first.
 */
#include "routing/WayChoice.h"

#include <gtest/gtest.h>

#include "model/ReceptionThresholds.h"
#include "routing/WayTree.h"
#include "support/TestServices.h"

namespace {
// A way from 1 over the given hop values; the last hop goes to `last`.
std::unique_ptr<CWay> Way(std::vector<std::int32_t> values, std::uint32_t last) {
    // Hops before the last get the addresses 50, 51 and so on: the values 60, 60 with last 9 give
    // the way 1, 50, 9. The minimum 0 keeps the values as given.
    auto way = std::make_unique<CWay>(1, 0, 0);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::uint32_t address =
            i + 1 == values.size() ? last : 50 + static_cast<std::uint32_t>(i);
        way->AddHop(CNeighbourEntry(address, values[i]), 0);
    }
    return way;
}
}  // namespace

TEST(WayChoice, PickBetterWay) {
    ApplyGoodConnectionsOnly(TestState(), false);  // good = 76
    struct Case {
        std::vector<std::int32_t> a, b;
        std::size_t winner;
    };
    // The winner is an index into the list. On a full tie it is the second index passed, so the
    // order of the arguments matters to callers.
    const Case cases[] = {
        {{60, 60}, {70}, 1},  // both good: fewer hops
        {{60}, {70}, 0},      // both good, same hops: smaller worst
        {{60}, {60}, 1},      // full tie: j
        {{80}, {60, 60}, 1},  // not both good, more than 3 apart: smaller worst
        {{80}, {78, 78}, 0},  // within 3: fewer hops
    };
    for (const auto& c : cases) {
        WayList ways;
        ways.push_back(Way(c.a, 9));
        ways.push_back(Way(c.b, 9));
        EXPECT_EQ(PickBetterWay(ReceptionThresholdsOf(TestState()), ways, 0, 1), c.winner);
    }
}

// Of the two ways to 9 the one with a single link wins, as both are good. Survivors stand in the
// order in which their last hops first appear, 9 before 8.
TEST(WayChoice, MergeKeepsOneWayPerLastHop) {
    ApplyGoodConnectionsOnly(TestState(), false);
    WayList ways;
    ways.push_back(Way({70, 70}, 9));
    ways.push_back(Way({60}, 9));
    ways.push_back(Way({65}, 8));
    WayList frontier;
    // This way to 7 must vanish: the merge replaces the content of the frontier and does not
    // append to it.
    frontier.push_back(Way({10}, 7));
    MergeWaysByLastHop(ReceptionThresholdsOf(TestState()), ways, frontier);
    ASSERT_EQ(frontier.size(), 2u);
    EXPECT_EQ(frontier[0]->GetLastHopAddress(), 9u);
    EXPECT_EQ(frontier[0]->Hops.size(), 2u);
    EXPECT_EQ(frontier[1]->GetLastHopAddress(), 8u);
    EXPECT_TRUE(ways.empty());
    // Picking the best of a list settles a full tie the other way round from the merge: of the
    // equal ways 1 and 2 the earlier stays.
    WayList three;
    three.push_back(Way({70}, 9));
    three.push_back(Way({60}, 9));
    three.push_back(Way({60}, 9));
    EXPECT_EQ(PickBestWay(ReceptionThresholdsOf(TestState()), three), 1u);  // earlier on a full tie
}

// The winner so far is compared with each next way and loses every tie, so 51 replaces 50 and 52
// replaces 51. The different middle hops make the survivor recognisable.
TEST(WayChoice, FullTieMergeKeepsTheLaterWay) {
    ApplyGoodConnectionsOnly(TestState(), false);
    WayList ways;
    for (std::uint32_t via : {50u, 51u, 52u}) {
        auto way = std::make_unique<CWay>(1, 0, 0);
        way->AddHop(CNeighbourEntry(via, 60), 0);
        way->AddHop(CNeighbourEntry(9, 60), 0);
        ways.push_back(std::move(way));
    }
    WayList frontier;
    MergeWaysByLastHop(ReceptionThresholdsOf(TestState()), ways, frontier);
    ASSERT_EQ(frontier.size(), 1u);
    EXPECT_EQ(frontier[0]->Hops[1]->Adress, 52u);
}

namespace {
// The rule as first written: for each way in order, compare it with every other remaining way
// of the same last hop in index order, dropping the loser each time.
std::vector<std::size_t> MergeOneByOne(const WayList& ways) {
    std::vector<bool> gone(ways.size(), false);
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < ways.size(); ++i) {
        if (gone[i]) continue;
        std::size_t best = i;
        // Starting at 0 is harmless, as the ways before i are already gone. When the best changes,
        // the loop goes on from j and does not start again, which decides the outcome in
        // intransitive cases.
        for (std::size_t j = 0; j < ways.size(); ++j) {
            if (j == best || gone[j] ||
                ways[j]->GetLastHopAddress() != ways[best]->GetLastHopAddress()) {
                continue;
            }
            const std::size_t winner =
                PickBetterWay(ReceptionThresholdsOf(TestState()), ways, best, j);
            gone[winner == best ? j : best] = true;
            best = winner;
        }
        kept.push_back(best);
        // The survivor may stand after i; unless it is marked too, the outer loop would reach it
        // and keep it twice.
        gone[best] = true;
    }
    return kept;
}
}  // namespace

TEST(WayChoice, GroupedMergeAndTheSearchTreeChooseAsTheRuleOneByOne) {
    // Values close together make full ties and the rule's intransitive cases (within 3 on one
    // pair, more than 3 apart on another) frequent.
    ApplyGoodConnectionsOnly(TestState(), false);
    // A fixed seed makes a failing round repeatable. The generator relies on unsigned wrap-around
    // and hands out the upper bits, because its low bits repeat after short periods.
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    WayTree tree;  // one tree for every round, as one serves search after search
    for (int round = 0; round < 500; ++round) {
        WayList ways;
        tree.Reset();
        const int root = tree.Start(1, nullptr);
        // Holds the last link of each way until it is offered to the tree, so that way and tree
        // work from the same values.
        std::vector<std::unique_ptr<CNeighbourEntry>> entries;
        struct Offer {
            int from;
            std::uint32_t last;
        };
        std::vector<Offer> offers;
        // Up to eight ways share three last hops, 9 to 11, so groups of several ways are common.
        const std::size_t count = 1 + next(8);
        for (std::size_t k = 0; k < count; ++k) {
            const std::uint32_t last = 9 + next(3);
            const std::size_t links = 1 + next(4);
            auto way = std::make_unique<CWay>(1, 0, 0);
            int from = root;
            for (std::size_t h = 0; h + 1 < links; ++h) {
                // The address is unique to way and position, 121 for k = 2 and h = 1, so equal
                // address lists mean the same way.
                const CNeighbourEntry via(100 + static_cast<std::uint32_t>(k * 10 + h),
                                          72 + static_cast<std::int32_t>(next(14)));
                way->AddHop(via, 0);
                from = tree.Extend(from, via, 0, nullptr);
            }
            entries.push_back(
                std::make_unique<CNeighbourEntry>(last, 72 + static_cast<std::int32_t>(next(14))));
            way->AddHop(*entries.back(), 0);
            offers.push_back({from, last});
            ways.push_back(std::move(way));
        }
        const std::vector<std::size_t> expected = MergeOneByOne(ways);

        std::vector<const CWay*> expectedWays;
        for (std::size_t i : expected) expectedWays.push_back(ways[i].get());
        auto addresses = [](const CWay& w) {
            std::vector<std::uint32_t> result;
            for (const auto& hop : w.Hops) result.push_back(hop->Adress);
            return result;
        };
        // The addresses are copied out now because the merge at the end empties the list of ways;
        // the pointers in expectedWays must not be used after it.
        std::vector<std::vector<std::uint32_t>> expectedHops;
        for (const CWay* w : expectedWays) expectedHops.push_back(addresses(*w));

        // The tree keeps the same survivors, in the same order.
        tree.BeginStage(ReceptionThresholdsOf(TestState()));
        // Offered in the order of the list, since ties and intransitive cases depend on it.
        for (std::size_t k = 0; k < offers.size(); ++k)
            tree.Offer(offers[k].from, WayTree::StepOf(*entries[k]), 0, nullptr,
                       static_cast<int>(offers[k].last));
        EXPECT_EQ(tree.Offered(), offers.size());
        std::vector<int> frontier;
        tree.TakeBestPerDevice(frontier);
        ASSERT_EQ(frontier.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(addresses(*tree.MakeWay(frontier[i])), expectedHops[i]) << round;
        }

        WayList frontierWays;
        MergeWaysByLastHop(ReceptionThresholdsOf(TestState()), ways, frontierWays);
        ASSERT_EQ(frontierWays.size(), expectedHops.size());
        for (std::size_t i = 0; i < frontierWays.size(); ++i)
            EXPECT_EQ(addresses(*frontierWays[i]), expectedHops[i]) << round;
    }
}
