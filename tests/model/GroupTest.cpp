/*
 * Builds small meshes of linked components and checks which receivers of a group become routers
 * and which ways are found between them. A Mesh owns the components, while a CGroup only points at
 * them, so the mesh has to outlive its group. Links are added after the group is made and before
 * the group is asked, because selection and way searches work from the neighbour entries. Some
 * tests run SelectRouters as a whole; others fill routers and toReach by hand and call one step
 * alone. The reception limits come from the shared TestState(), so tests that depend on them set
 * it first.
 */
#include "routing/Group.h"

#include <gtest/gtest.h>

#include "model/Comp.h"
#include "model/ReceptionThresholds.h"
#include "support/TestServices.h"

namespace {

// A small mesh: components by number, links set on both sides.
struct Mesh {
    // Holding each component by unique_ptr keeps the raw pointers from Add valid when the vector
    // grows, since only the owners move.
    std::vector<std::unique_ptr<CComp>> comps;

    CComp* Add(std::uint32_t id) {
        comps.push_back(std::make_unique<CComp>(TestServices(), 16, id, true, 0));
        return comps.back().get();
    }
    static void Link(CComp* a, CComp* b, std::int32_t value) {
        // Each side stores the other's number with the same value, so a search finds the link from
        // either end.
        a->neighbourEntries.push_back(std::make_unique<CNeighbourEntry>(b->id, value));
        b->neighbourEntries.push_back(std::make_unique<CNeighbourEntry>(a->id, value));
    }
    // A group of `count` receivers whose first is the sensor.
    CGroup Group(std::size_t count) {
        // Numbers run from 100 up, so receivers[1] is 101. The count must be at least 1 because
        // front() needs an element, and a second group from the same mesh would repeat the
        // numbers.
        CGroup group;
        for (std::size_t i = 0; i < count; ++i) group.receivers.push_back(Add(100 + i));
        group.sensor = group.receivers.front();
        return group;
    }
};

std::vector<std::uint32_t> Ids(const std::vector<CComp*>& list) {
    std::vector<std::uint32_t> ids;
    for (const CComp* c : list) ids.push_back(c->id);
    return ids;
}

TEST(Group, MembershipByKind) {
    Mesh mesh;
    CGroup group = mesh.Group(3);
    group.routers.push_back(group.receivers[1]);
    group.toReach.push_back(group.receivers[2]);
    // Component 101 is both receiver and router: the last argument decides whether being a router
    // rules it out as a receiver.
    EXPECT_FALSE(group.Contains(101, CGroup::kNonRouterReceivers, true));
    EXPECT_TRUE(group.Contains(101, CGroup::kNonRouterReceivers, false));
    EXPECT_TRUE(group.Contains(101, CGroup::kRouters, false));
    EXPECT_TRUE(group.Contains(102, CGroup::kToReach, false));
    EXPECT_FALSE(group.Contains(102, 14, false));
}

TEST(Group, SmallGroupsAndTheStartOfLargeOnes) {
    ApplyGoodConnectionsOnly(TestState(), false);
    // Without a single link, one receiver gets no router, while groups of two and five take all
    // their receivers.
    const std::pair<std::size_t, std::size_t> cases[] = {{1, 0}, {2, 2}, {5, 5}};
    for (const auto& [receivers, routers] : cases) {
        Mesh mesh;
        CGroup group = mesh.Group(receivers);
        group.SelectRouters(ReceptionThresholdsOf(TestState()));
        EXPECT_EQ(group.routers.size(), routers) << receivers;
    }
    Mesh mesh;
    CGroup group = mesh.Group(6);
    for (std::size_t i = 1; i < 6; ++i) Mesh::Link(group.sensor, group.receivers[i], 50);
    group.SelectRouters(ReceptionThresholdsOf(TestState()));
    ASSERT_FALSE(group.routers.empty());
    EXPECT_EQ(group.routers.front(), group.sensor);  // the sensor is the first router
    EXPECT_TRUE(group.toReach.empty());              // every receiver hears the sensor well
}

TEST(Group, WayRoutersAreTheInnerHops) {
    Mesh mesh;
    CGroup group = mesh.Group(3);
    // The start counts as a hop, so 100-101 has no inner hop to add. Appending 102 to a copy makes
    // 101 the inner one.
    CWay twoHops(100, 0, 0);
    twoHops.AddHop(CNeighbourEntry(101, 50), 0);
    EXPECT_FALSE(group.AddWayRouters(twoHops));
    CWay threeHops(twoHops);
    threeHops.AddHop(CNeighbourEntry(102, 50), 0);
    EXPECT_TRUE(group.AddWayRouters(threeHops));
    EXPECT_EQ(Ids(group.routers), (std::vector<std::uint32_t>{101}));
    EXPECT_FALSE(group.AddWayRouters(threeHops));  // already a router
}

TEST(Group, BestRouterSkipsWeakAndMissingLinks) {
    Mesh mesh;
    CGroup group = mesh.Group(4);
    CComp* target = mesh.Add(999);
    Mesh::Link(group.receivers[0], target, 119);  // never counts
    Mesh::Link(group.receivers[1], target, 40);   // below the minimum
    Mesh::Link(group.receivers[2], target, 70);
    Mesh::Link(group.receivers[3], target, 70);
    // Receivers 2 and 3 tie at 70, and the earlier one wins as long as neither is a router.
    EXPECT_EQ(group.FindBestRouter(999, 50), group.receivers[2]);
    group.routers.push_back(group.receivers[2]);
    EXPECT_EQ(group.FindBestRouter(999, 50), group.receivers[3]);  // a tie prefers a non-router
    EXPECT_EQ(group.FindBestRouter(999, 80), nullptr);
}

TEST(Group, LowestDelayClass) {
    Mesh mesh;
    CGroup group = mesh.Group(3);
    group.receivers[0]->SetDelayClass(0);
    group.receivers[1]->SetDelayClass(3);
    group.receivers[2]->SetDelayClass(2);
    // The argument is a lower bound: from classes 0, 3 and 2, a bound of 1 skips 0 and picks 2.
    EXPECT_EQ(group.LowestDelayClass(1), group.receivers[2]);
    EXPECT_EQ(group.LowestDelayClass(3), group.receivers[1]);
    EXPECT_EQ(group.LowestDelayClass(4), nullptr);
}

TEST(Group, RelaxesWhenNoRouterMeetsTheVeryGoodLimit) {
    ApplyGoodConnectionsOnly(TestState(), false);  // limits 88, 76, 68
    Mesh mesh;
    CGroup group = mesh.Group(6);
    CComp* hub = group.receivers[1];
    Mesh::Link(group.sensor, hub, 72);  // above 68: usable only after relaxing
    // The other receivers have no link to the sensor, so the hub is their only way to it.
    for (std::size_t i = 2; i < 6; ++i) Mesh::Link(hub, group.receivers[i], 72);
    group.SelectRouters(ReceptionThresholdsOf(TestState()));
    ASSERT_GE(group.routers.size(), 2u);
    EXPECT_EQ(group.routers[1], hub);  // found on the relaxed ways, before any fallback
}

TEST(Group, FallsBackToNeighboursWhenNothingIsUsable) {
    ApplyGoodConnectionsOnly(TestState(), false);
    Mesh mesh;
    CGroup group = mesh.Group(6);
    // A chain 1-2-3-4-5 hangs on the sensor, and its links of 100 lie beyond even the widest limit
    // of 88.
    for (std::size_t i = 1; i + 1 < 6; ++i) Mesh::Link(group.receivers[i], group.receivers[i + 1], 100);
    Mesh::Link(group.sensor, group.receivers[1], 100);
    group.SelectRouters(ReceptionThresholdsOf(TestState()));
    EXPECT_EQ(group.routers.size(), 6u);  // every receiver that neighbours one still to reach
}

// Sensor S, router R and X still to reach: X hears S directly but weakly, and R well.
struct DirectAndRoutedWay : testing::Test {
    // Members initialise in this order: group needs mesh, and the three pointers need group.
    Mesh mesh;
    CGroup group = mesh.Group(3);
    CComp* sensor = group.receivers[0];
    CComp* router = group.receivers[1];
    CComp* x = group.receivers[2];

    void SetUp() override {
        ApplyGoodConnectionsOnly(TestState(), false);  // limits 88, 76, 68
        group.routers = {sensor, router};
        group.toReach = {x};
        // The link from X to the sensor is left to each test, as its value decides the outcome.
        Mesh::Link(x, router, 60);
        Mesh::Link(router, sensor, 60);
    }
};

TEST_F(DirectAndRoutedWay, LaterPassesRunAfterTheFirstWayIsFound) {
    Mesh::Link(x, sensor, 72);
    WayList ways;
    EXPECT_EQ(group.WaysOfAllReceivers(ReceptionThresholdsOf(TestState()), ways, CGroup::kRouters,
                                       76, 4, x),
              2u);
    ASSERT_EQ(ways.size(), 2u);
    EXPECT_EQ(ways[0]->Hops.size(), 2u);  // X, S
    EXPECT_EQ(ways[1]->Hops.size(), 3u);  // X, R, S
}

TEST_F(DirectAndRoutedWay, LongerButStrongerWayIsTheBest) {
    // Lower values are stronger here: 80 is within the limit of 88, yet loses to a way whose links
    // are both 60.
    Mesh::Link(x, sensor, 80);  // more than 3 worse than the routed way's links
    auto best = group.SearchWays(ReceptionThresholdsOf(TestState()), x, CWay(x->id, 0, 0),
                                 CGroup::kReceivers, 88, 4, nullptr);
    ASSERT_NE(best, nullptr);
    ASSERT_EQ(best->Hops.size(), 3u);
    EXPECT_EQ(best->Hops[1]->Adress, router->id);
}

TEST_F(DirectAndRoutedWay, WayThroughARouterThinsOutTheComponent) {
    Mesh::Link(x, sensor, 72);  // too weak to count as a direct link on its own
    EXPECT_TRUE(group.ThinOutToReach(ReceptionThresholdsOf(TestState()), 76, 3));
    EXPECT_TRUE(group.toReach.empty());
}

TEST(Group, RecordIsAPlaceholder) {
    CGroup group;
    CArchive ar;
    group.Serialize(ar);
    EXPECT_EQ(ar.Bytes().size(), 36u * 4 + 2 * 4 + 16 * 4 + 8);
    // Loading from the written bytes must use up all 224 of them, so reading and writing agree on
    // the length.
    CArchive in(ar.Bytes());
    group.Serialize(in);
    EXPECT_EQ(in.Remaining(), 0u);
}

}  // namespace
