// The manual route: its segment rules, cutting it, and committing it into connections.

#include "model/LoadBlocks.h"
#include "platform/Ui.h"
#include "routing/ManualRoute.h"
#include "routing/PlanLineSets.h"
#include "routing/RouteTestSupport.h"
#include "support/TestServices.h"

namespace {

// Builds routes segment by segment from a sender over routers to receivers, then commits them and
// checks what lands in the devices. A chain runs from the sender to a segment that nothing
// continues, and a commit handles each chain as one connection. A successful one leaves a target
// entry at the sender, routing entries at the routers and a sensor entry at the receiver. The
// tests read these tables, the pending load blocks and the messages recorded by the UI, so both
// have to be cleared wherever earlier steps could have filled them.
constexpr int kTextTwoIntelligentDevices = 47700;
constexpr int kTextNoCommonFirstRouter = 47701;
constexpr int kTextConnectionsMade = 47702;

}  // namespace

class ManualRouteTest : public RouteTest {
protected:
    void SetUp() override {
        RouteTest::SetUp();
        // The mode is held in TestState(), not in the route, so TearDown has to switch it off
        // again for the tests that follow.
        CComp::SetManualRoutingMode(TestState(), true);
        s = &Add(kButton, 0x10001, "S");
        r = &Add(kRouter, 0x30001, "R");
        r2 = &Add(kRouter, 0x30002, "R2");
        a = &Add(kSwitch, 0x20001, "A");
        b = &Add(kSwitch, 0x20002, "B");
    }
    void TearDown() override {
        CComp::SetManualRoutingMode(TestState(), false);
        RouteTest::TearDown();
    }
    // Gives each segment as {from, to}: partner is the end nearer the sender and owner the end
    // nearer the receiver, so {s, r} reads as S to R.
    std::vector<std::pair<CComp*, CComp*>> Ends() const {
        std::vector<std::pair<CComp*, CComp*>> ends;
        for (const CConnection& segment : route.Segments())
            ends.push_back({segment.partner, segment.owner});
        return ends;
    }
    // Looks up the entry by sensor s on channel 0 and by the next device, so it only serves routes
    // that start at s. A negative index from the search becomes null, which the tests assert on
    // before reading the entry.
    const CRoutingEntry* RoutingEntry(const CComp& router, const CComp& next) const {
        const int i = router.FindRoutingEntry(s->id, 0, next.id, 0, 0);
        return i < 0 ? nullptr : router.routingEntries[static_cast<std::size_t>(i)].get();
    }
    // Empties the pending masks after the setup, so that blocks found pending later were marked by
    // the commit itself.
    void ClearPending() {
        for (const auto& comp : doc->comps) comp->pendingMask = 0;
    }

    ManualRoute route;
    CComp* s = nullptr;
    CComp* r = nullptr;
    CComp* r2 = nullptr;
    CComp* a = nullptr;
    CComp* b = nullptr;
};

// --- drawing the route --------------------------------------------------------------------------

TEST_F(ManualRouteTest, SegmentRules) {
    CComp& thermostat = Add(65, 0x60001, "T");
    CComp& battery = Add(kButton, 0x10009, "S9");
    EXPECT_FALSE(route.AddSegment(nullptr, 0, r, 0));
    EXPECT_FALSE(route.AddSegment(a, 0, r, 0)) << "the first segment starts at a sender";
    EXPECT_FALSE(route.AddSegment(&thermostat, 0, r, 0)) << "not at a radiator thermostat";
    EXPECT_FALSE(route.AddSegment(s, 0, &battery, 0)) << "battery devices do not route";
    ASSERT_TRUE(route.AddSegment(s, 0, r, 0));
    EXPECT_FALSE(route.AddSegment(s, 0, a, 0)) << "a later segment starts at a segment's end";
    // The last argument is the channel at the receiving end, read back below as actuatorChannel 1.
    ASSERT_TRUE(route.AddSegment(r, 0, a, 1));
    EXPECT_FALSE(route.AddSegment(a, 0, r, 0)) << "back to a device already in the route";
    EXPECT_FALSE(route.AddSegment(r, 0, a, 0)) << "a device ends one segment only";
    EXPECT_EQ(Ends(), (std::vector<std::pair<CComp*, CComp*>>{{s, r}, {r, a}}));
    EXPECT_EQ(route.Segments()[1].actuatorChannel, 1u);
}

TEST_F(ManualRouteTest, BranchesFollowTheRunTheyLeaveAndCuttingTakesWhatHangsBelow) {
    ASSERT_TRUE(route.AddSegment(s, 0, r, 0));
    ASSERT_TRUE(route.AddSegment(r, 0, r2, 0));
    ASSERT_TRUE(route.AddSegment(r2, 0, a, 0));
    ASSERT_TRUE(route.AddSegment(r, 0, b, 0));
    EXPECT_EQ(Ends(), (std::vector<std::pair<CComp*, CComp*>>{{s, r}, {r, r2}, {r2, a}, {r, b}}));
    const auto segments = route.Segments();
    // Segments 0 and 1 are continued from R and R2. Segment 2 ends a chain although another
    // follows it in the list, because that one leaves from R and not from A.
    EXPECT_FALSE(EndsChain(segments, 0));
    EXPECT_FALSE(EndsChain(segments, 1));
    EXPECT_TRUE(EndsChain(segments, 2));
    EXPECT_TRUE(EndsChain(segments, 3));

    route.RemoveSegment(1);  // R -> R2 and what follows R2
    EXPECT_EQ(Ends(), (std::vector<std::pair<CComp*, CComp*>>{{s, r}, {r, b}}));
    // Only two segments are left, so index 7 is out of range and must change nothing.
    route.RemoveSegment(7);
    EXPECT_EQ(route.Segments().size(), 2u);
    // Everything hangs below the sender, so cutting at S empties the whole route.
    route.RemoveSegmentsAt(s);
    EXPECT_TRUE(route.IsEmpty());
}

TEST_F(ManualRouteTest, AChainTakesOneNetworkHop) {
    CComp& e1 = Add(kEci, 0x70001, "E1");
    CComp& e2 = Add(kEci, 0x70002, "E2");
    CComp& e3 = Add(kEci, 0x70003, "E3");
    ASSERT_TRUE(route.AddSegment(s, 0, &e1, 0));
    ASSERT_TRUE(route.AddSegment(&e1, 0, &e2, 0));
    EXPECT_TRUE(route.Segments()[1].IsNetworkHop());
    // The hop from E1 to E2 already used up the one network hop of this chain. The radio hop from
    // E2 to A is still accepted.
    EXPECT_FALSE(route.AddSegment(&e2, 0, &e3, 0));
    ASSERT_TRUE(route.AddSegment(&e2, 0, a, 0));
    EXPECT_FALSE(route.Segments()[2].IsNetworkHop());
    // Without LAN routing the hop between interfaces is a radio hop.
    route.RemoveSegmentsAt(a);
    // Clearing the flag on E3 alone is enough, even though E2 still has its own.
    e3.ethernetCI.flags &= ~CEthernetCI::kFlagRoutingAllowed;
    ASSERT_TRUE(route.AddSegment(&e2, 0, &e3, 0));
    EXPECT_FALSE(route.Segments()[2].IsNetworkHop());
}

// --- commit -------------------------------------------------------------------------------------

TEST_F(ManualRouteTest, CommitEntersTargetRoutingAndSensorEntries) {
    ASSERT_TRUE(route.AddSegment(s, 0, r, 0));
    ASSERT_TRUE(route.AddSegment(r, 0, r2, 0));
    ASSERT_TRUE(route.AddSegment(r2, 0, a, 0));
    ClearPending();
    std::vector<std::string> checked;
    // The check is called once per chain with its two ends and their channels, not once per
    // segment, so the routers never appear in it. Returning 0 lets the connection through; the
    // refusal case further down returns -1.
    const int made = route.Commit(*doc, [&](CComp& sensor, int c, CComp& actuator, int ac) {
        checked.push_back(sensor.name + ">" + actuator.name + ":" + std::to_string(c) +
                          std::to_string(ac));
        return 0;
    });
    EXPECT_EQ(made, 1);
    EXPECT_EQ(checked, std::vector<std::string>{"S>A:00"});
    const CTargetEntry& target = *s->targetEntries[0];
    // The sender's entry names both the first hop, R, and the final receiver, A. With no router
    // between them AdressNext is the receiver itself.
    EXPECT_EQ(target.AdressNext, r->id);
    EXPECT_EQ(target.AdressTarget, a->id);
    EXPECT_TRUE(target.Flags & CTargetEntry::kFlagManualRouting);
    ASSERT_NE(RoutingEntry(*r, *r2), nullptr);
    EXPECT_EQ(RoutingEntry(*r, *r2)->Flags, 17u);  // next to the sensor
    EXPECT_EQ(RoutingEntry(*r, *r2)->AdressLast, a->id);
    ASSERT_NE(RoutingEntry(*r2, *a), nullptr);
    // R2 gets 16 without the lowest bit, since its telegrams come from R and not straight from the
    // sensor.
    EXPECT_EQ(RoutingEntry(*r2, *a)->Flags, 16u);
    const CSensorEntry* entry = Entry(*a, *s);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Flags & 0x2200u, 0x2200u);
    EXPECT_FALSE(entry->Flags & CSensorEntry::kFlagInGroup);
    EXPECT_TRUE(s->IsBlockPending(TestState(), loadblocks::kTargetTable));
    EXPECT_TRUE(r->IsBlockPending(TestState(), loadblocks::kRoutingTable));
    EXPECT_TRUE(r2->IsBlockPending(TestState(), loadblocks::kRoutingTable));
    EXPECT_TRUE(a->IsBlockPending(TestState(), loadblocks::kSensorTable));
    ASSERT_EQ(ui.MessageIds(), std::vector<int>{kTextConnectionsMade});
    EXPECT_EQ(ui.calls.back().text, "1 von 1 Verbindungen erfolgreich erstellt");
}

TEST_F(ManualRouteTest, ChainsThatFailAreCountedAndOnlyFailuresTellNothing) {
    CComp& input = Add(kInput, 0x40001, "X");  // mains-powered, keeps no sensor table
    ASSERT_TRUE(route.AddSegment(s, 0, r, 0));
    ASSERT_TRUE(route.AddSegment(r, 0, &input, 0));
    // An empty check function is allowed and refuses nothing; this chain fails because of its
    // receiver. The failure must leave no half-made connection, hence the looks at the target and
    // the routing entries below.
    EXPECT_EQ(route.Commit(*doc, {}), 0);
    EXPECT_TRUE(ui.MessageIds().empty());
    EXPECT_FALSE(s->HasTarget(0));
    EXPECT_TRUE(r->routingEntries.empty());

    // A failed commit keeps the route, so R is still a segment's end and can take a branch. The
    // route now holds two chains, X failing again and A succeeding, which gives "1 von 2".
    ASSERT_TRUE(route.AddSegment(r, 0, a, 0));
    EXPECT_EQ(route.Commit(*doc, {}), 1);
    ASSERT_EQ(ui.MessageIds(), std::vector<int>{kTextConnectionsMade});
    EXPECT_EQ(ui.calls.back().text, "1 von 2 Verbindungen erfolgreich erstellt");
}

TEST_F(ManualRouteTest, RefusedChainsChangeNothing) {
    struct Case {
        const char* what;
        std::function<void(CComp& sensor, CComp& router)> arrange;
        int checkResult;
        std::vector<int> messages;
    };
    const Case cases[] = {
        {"the connect rules refuse", [](CComp&, CComp&) {}, -1, {}},
        {"the router does not route", [](CComp&, CComp& router) { router.aux27 = 0; }, 0, {}},
        {"the router is full",
         [this](CComp&, CComp& router) {
             // Fills the router until AddRoutingEntry refuses. The sensor address changes with i
             // so that each call asks for a new entry.
             for (std::uint32_t i = 1; router.AddRoutingEntry(0x90000 + i, 0, b->id, b->id, 0, 0);
                  ++i) {
             }
         },
         0,
         {}},
        {"another first router",
         [this](CComp& sensor, CComp&) { sensor.SetTarget(TestState(), 0, r2->id, b->id, 0, 0); },
         0,
         {kTextNoCommonFirstRouter}},
    };
    // Counting up gives each case three new devices, so entries left by one case cannot influence
    // the next.
    std::uint32_t id = 0x100000;
    for (const Case& c : cases) {
        CComp& sensor = Add(kButton, ++id, "S");
        CComp& router = Add(kRouter, ++id, "R");
        CComp& actuator = Add(kSwitch, ++id, "A");
        c.arrange(sensor, router);
        // The route of the previous case survives its refused commit, and a new sender could not
        // be added to it.
        route.Clear();
        ASSERT_TRUE(route.AddSegment(&sensor, 0, &router, 0));
        ASSERT_TRUE(route.AddSegment(&router, 0, &actuator, 0));
        // Taken after arrange, because the full router already holds its filler entries by then.
        const std::size_t routes = router.routingEntries.size();
        ui.calls.clear();
        EXPECT_EQ(route.Commit(*doc, [&](CComp&, int, CComp&, int) { return c.checkResult; }), 0)
            << c.what;
        EXPECT_EQ(ui.MessageIds(), c.messages) << c.what;
        EXPECT_EQ(Entry(actuator, sensor), nullptr) << c.what;
        EXPECT_EQ(router.routingEntries.size(), routes) << c.what;
    }
}

TEST_F(ManualRouteTest, TwoIntelligentDevicesHaveNoClearDirection) {
    CComp& interface = Add(28, 0x80001, "CI");
    CComp& manager = Add(26, 0x80002, "DZ");
    manager.batteryState = 7;
    // Drawing this segment is allowed; the missing direction is only found, and reported, at the
    // commit.
    ASSERT_TRUE(route.AddSegment(&interface, 0, &manager, 0));
    EXPECT_EQ(route.Commit(*doc, {}), 0);
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{kTextTwoIntelligentDevices});
}

TEST_F(ManualRouteTest, OtherReceiversOfTheChannelMakeAGroup) {
    // B already listens to channel 0 of S before the route to A is drawn. B is not part of the
    // route, yet the commit has to flag its entry too and mark its sensor table for loading.
    b->AddSensorEntry(UiOf(TestServices()), s, 0, 0, 10, 2);
    ClearPending();
    ASSERT_TRUE(route.AddSegment(s, 0, a, 0));
    ASSERT_EQ(route.Commit(*doc, {}), 1);
    EXPECT_TRUE(Entry(*b, *s)->Flags & CSensorEntry::kFlagInGroup);
    EXPECT_TRUE(Entry(*a, *s)->Flags & CSensorEntry::kFlagInGroup);
    EXPECT_TRUE(b->IsBlockPending(TestState(), loadblocks::kSensorTable));
    EXPECT_EQ(s->targetEntries[0]->AdressNext, a->id);  // a direct first hop
}

TEST_F(ManualRouteTest, NetworkHopsAreMarkedAtTheirRouter) {
    CComp& e1 = Add(kEci, 0x70001, "E1");
    CComp& e2 = Add(kEci, 0x70002, "E2");
    ASSERT_TRUE(route.AddSegment(s, 0, &e1, 0));
    ASSERT_TRUE(route.AddSegment(&e1, 0, &e2, 0));
    ASSERT_TRUE(route.AddSegment(&e2, 0, a, 0));
    ASSERT_EQ(route.Commit(*doc, {}), 1);
    ASSERT_NE(RoutingEntry(e1, e2), nullptr);
    // The 8 marks the network hop and the 1 the router next to the sensor, 25 in total. E2 sends
    // on by radio and has plain 16.
    EXPECT_EQ(RoutingEntry(e1, e2)->Flags, 16u | 8u | 1u);
    ASSERT_NE(RoutingEntry(e2, *a), nullptr);
    EXPECT_EQ(RoutingEntry(e2, *a)->Flags, 16u);
    // The sender reaches E1 by radio, so the later network hop must not show in its own target
    // entry.
    EXPECT_FALSE(s->targetEntries[0]->Flags & CTargetEntry::kFlagLanRouting);
}

TEST_F(ManualRouteTest, ARouteWhoseDeviceLeftTheProjectIsDropped) {
    ASSERT_TRUE(route.AddSegment(s, 0, r, 0));
    ASSERT_TRUE(route.AddSegment(r, 0, a, 0));
    // The route still refers to A after it is gone from the project, so the commit has to notice
    // this before using the device. Unlike a refused chain, this empties the route.
    std::erase_if(doc->comps, [this](const auto& c) { return c.get() == a; });
    a = nullptr;
    EXPECT_EQ(route.Commit(*doc, {}), 0);
    EXPECT_TRUE(route.IsEmpty());
    EXPECT_FALSE(s->HasTarget(0));
    EXPECT_TRUE(ui.MessageIds().empty());
}
