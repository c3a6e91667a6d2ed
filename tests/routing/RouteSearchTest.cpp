// The route search and entering a connection on small meshes.

#include <algorithm>

#include "model/LoadBlocks.h"
#include "model/VersionGates.h"
#include "platform/Ui.h"
#include "routing/Group.h"
#include "routing/RouteCalculation.h"
#include "routing/RouteTestSupport.h"
#include "support/TestServices.h"

namespace {

struct LinkCase {
    const char* what;
    bool goodOnly;
    std::int32_t value;
    int result;
};

}  // namespace

TEST_F(RouteTest, DirectLinkIsUsedUpToTheUsableThreshold) {
    const LinkCase cases[] = {
        {"88 is usable", false, 88, 0},
        {"89 is not", false, 89, CZinkoDoc::kRouteNoWay},
        {"good only: 80 is usable", true, 80, 0},
        {"good only: 81 is not", true, 81, CZinkoDoc::kRouteNoWay},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        doc->comps.clear();
        ApplyGoodConnectionsOnly(TestState(), c.goodOnly);
        CComp& s = Add(kButton, 0x10001, "S");
        CComp& a = Add(kSwitch, 0x20001, "A");
        Link(s, a, c.value);
        EXPECT_EQ(Connect(s, a), c.result);
        if (c.result == 0) {
            EXPECT_EQ(s.targetEntries[0]->AdressNext, a.id);
            EXPECT_EQ(s.targetEntries[0]->AdressTarget, a.id);
            ASSERT_NE(Entry(a, s), nullptr);
            EXPECT_NE(s.pendingMask & loadblocks::kTargetTable, 0u);
        } else {
            // A connection that cannot be made leaves no sensor entry behind.
            EXPECT_EQ(Entry(a, s), nullptr);
        }
    }
}

TEST_F(RouteTest, ReverseValueCountsToo) {
    CComp& s = Add(kButton, 0x10001, "S");
    CComp& a = Add(kSwitch, 0x20001, "A");
    s.SetNeighbour(a.id, 60);
    a.SetNeighbour(s.id, 95);  // the actuator hears the sensor too badly
    EXPECT_EQ(Connect(s, a), CZinkoDoc::kRouteNoWay);
}

TEST_F(RouteTest, DirectWayWinsWhenBothAreGood) {
    CComp& s = Add(kButton, 0x10001, "S");
    CComp& a = Add(kSwitch, 0x20001, "A");
    CComp& r = Add(kRouter, 0x30001, "R");
    Link(s, a, 70);
    Link(s, r, 50);
    Link(r, a, 50);
    ASSERT_EQ(Connect(s, a), 0);
    EXPECT_EQ(s.targetEntries[0]->AdressNext, a.id);
    EXPECT_TRUE(r.routingEntries.empty());
}

TEST_F(RouteTest, WorstValuesFarApartBeatFewerHops) {
    struct Case {
        std::int32_t direct, routed;
        bool viaRouter;
    };
    const Case cases[] = {{85, 78, true}, {85, 83, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direct * 100 + c.routed);
        doc->comps.clear();
        CComp& s = Add(kButton, 0x10001, "S");
        CComp& a = Add(kSwitch, 0x20001, "A");
        CComp& r = Add(kRouter, 0x30001, "R");
        Link(s, a, c.direct);
        Link(s, r, c.routed);
        Link(r, a, c.routed);
        ASSERT_EQ(Connect(s, a), 0);
        EXPECT_EQ(s.targetEntries[0]->AdressNext, c.viaRouter ? r.id : a.id);
        EXPECT_EQ(s.targetEntries[0]->AdressTarget, a.id);
        if (c.viaRouter) {
            ASSERT_EQ(r.routingEntries.size(), 1u);
            const CRoutingEntry& e = *r.routingEntries[0];
            EXPECT_EQ(e.AdressFirst, s.id);
            EXPECT_EQ(e.AdressNext, a.id);
            EXPECT_EQ(e.AdressLast, a.id);
            // The first router answers; without automatic path search it only searches.
            EXPECT_EQ(e.Flags, CRoutingEntry::kFlagAnswer | CRoutingEntry::kFlagSearch);
            EXPECT_NE(r.pendingMask & loadblocks::kRoutingTable, 0u);
        } else {
            EXPECT_TRUE(r.routingEntries.empty());
        }
    }
}

TEST_F(RouteTest, LongChainsNeedTheLargerHopLimits) {
    struct Case {
        int links;
        int limitLeft;
    };
    for (const Case c : {Case{3, 4}, Case{5, 8}, Case{9, 20}}) {
        SCOPED_TRACE(c.links);
        doc->comps.clear();
        SetHopLimit(TestState(), 4);
        CComp* previous = &Add(kButton, 0x10001, "S");
        std::vector<CComp*> chain{previous};
        for (int i = 1; i < c.links; ++i) {
            CComp& r = Add(kRouter, 0x30000 + static_cast<std::uint32_t>(i), "R");
            Link(*previous, r, 60);
            chain.push_back(&r);
            previous = &r;
        }
        CComp& a = Add(kSwitch, 0x20001, "A");
        Link(*previous, a, 60);
        chain.push_back(&a);
        ASSERT_EQ(Connect(*chain.front(), a), 0);
        EXPECT_EQ(HopLimit(TestState()), c.limitLeft);
        // Every router passes the telegram on to the next device of the chain.
        for (std::size_t k = 1; k + 1 < chain.size(); ++k)
            EXPECT_EQ(Nexts(*chain[k]), std::vector<std::uint32_t>{chain[k + 1]->id});
        EXPECT_EQ(chain.front()->targetEntries[0]->AdressNext, chain[1]->id);
    }
}

TEST_F(RouteTest, SearchGivenItsFirstHopReachesAsFarAsTheHopLimit) {
    // S, its given first hop F, four routers and T in a row: six links. From the fifth stage on a
    // search makes sure it can still reach T, here with the links left after the first hop.
    CComp& s = Add(kButton, 0x10001, "S");
    CComp* previous = &Add(kRouter, 0x30001, "F");
    Link(s, *previous, 60);
    for (std::uint32_t i = 2; i <= 5; ++i) {
        CComp& r = Add(kRouter, 0x30000 + i, "R");
        Link(*previous, r, 60);
        previous = &r;
    }
    CComp& t = Add(kSwitch, 0x20001, "T");
    Link(*previous, t, 60);
    const CNeighbourEntry* first = s.neighbourEntries.front().get();
    for (const int limit : {6, 5}) {
        SCOPED_TRACE(limit);
        SetHopLimit(TestState(), limit);
        const auto way = SearchWay(*doc, &s, 0, &t, 0, first, nullptr);
        ASSERT_EQ(way != nullptr, limit == 6);
        if (way) {
            EXPECT_EQ(way->Hops.size(), 7u);
        }
    }
}

TEST_F(RouteTest, ChainTooLongForAnyLimitFails) {
    CComp* previous = &Add(kButton, 0x10001, "S");
    CComp& s = *previous;
    for (int i = 1; i < 21; ++i) {
        CComp& r = Add(kRouter, 0x30000 + static_cast<std::uint32_t>(i), "R");
        Link(*previous, r, 60);
        previous = &r;
    }
    CComp& a = Add(kSwitch, 0x20001, "A");
    Link(*previous, a, 60);
    EXPECT_EQ(Connect(s, a), CZinkoDoc::kRouteNoWay);
    EXPECT_EQ(HopLimit(TestState()), 20);
}

TEST_F(RouteTest, LanLinkBetweenInterfacesIsUsedOnceAndFlagged) {
    // S - E1 =LAN= E2 - A: the interfaces list each other but cannot hear each other by radio.
    CComp& s = Add(kButton, 0x10001, "S");
    CComp& e1 = Add(kEci, 0x70001, "E1");
    CComp& e2 = Add(kEci, 0x70002, "E2");
    CComp& a = Add(kSwitch, 0x20001, "A");
    Link(s, e1, 60);
    Link(e1, e2, 120);
    Link(e2, a, 60);
    ASSERT_EQ(Connect(s, a), 0);
    EXPECT_EQ(s.targetEntries[0]->AdressNext, e1.id);
    ASSERT_EQ(e1.routingEntries.size(), 1u);
    EXPECT_EQ(e1.routingEntries[0]->AdressNext, e2.id);
    EXPECT_NE(e1.routingEntries[0]->Flags & CRoutingEntry::kFlagLanRouting, 0u);
    ASSERT_EQ(e2.routingEntries.size(), 1u);
    EXPECT_EQ(e2.routingEntries[0]->Flags & CRoutingEntry::kFlagLanRouting, 0u);
    EXPECT_FALSE(AnyOverrideLeft());
}

TEST_F(RouteTest, NoWayTakesTwoLanLinks) {
    // E1 and E3 do not list each other: the only way would cross the LAN twice.
    CComp& s = Add(kButton, 0x10001, "S");
    CComp& e1 = Add(kEci, 0x70001, "E1");
    CComp& e2 = Add(kEci, 0x70002, "E2");
    CComp& e3 = Add(kEci, 0x70003, "E3");
    CComp& a = Add(kSwitch, 0x20001, "A");
    Link(s, e1, 60);
    Link(e1, e2, 120);
    Link(e2, e3, 120);
    Link(e3, a, 60);
    EXPECT_EQ(Connect(s, a), CZinkoDoc::kRouteNoWay);
    EXPECT_FALSE(AnyOverrideLeft());
}

TEST_F(RouteTest, AreasWithAreaInterfacesAreSeparated) {
    // S in area 1 hears A in area 2 directly, but areas with their own interfaces talk over
    // the LAN between those interfaces only.
    CComp& s = Add(kButton, 0x10001, "S");
    CComp& a = Add(kSwitch, 0x20001, "A");
    CComp& e1 = Add(kEci, 0x70001, "E1");
    CComp& e2 = Add(kEci, 0x70002, "E2");
    s.area1 = e1.area1 = 1;
    a.area1 = e2.area1 = 2;
    for (CComp* c : {&s, &a, &e1, &e2}) doc->EnsureAreaPath(*c);
    Link(s, a, 50);
    Link(s, e1, 60);
    Link(e1, e2, 120);
    Link(e2, a, 60);

    ASSERT_EQ(Connect(s, a), 0);  // without area interfaces the direct link wins
    EXPECT_EQ(s.targetEntries[0]->AdressNext, a.id);

    e1.ethernetCI.flags |= CEthernetCI::kFlagEthernetNode;
    e2.ethernetCI.flags |= CEthernetCI::kFlagEthernetNode;
    ASSERT_EQ(CalculateConnection(*doc, &s, 0, &a, 0, false), 0);
    EXPECT_EQ(s.targetEntries[0]->AdressNext, e1.id);
    EXPECT_EQ(Nexts(e1), std::vector<std::uint32_t>{e2.id});
    EXPECT_EQ(Nexts(e2), std::vector<std::uint32_t>{a.id});
    EXPECT_FALSE(AnyOverrideLeft());
}

TEST_F(RouteTest, ReceiverHeardOnlyOverTheLanGetsAGroupOfItsOwn) {
    CComp& s = Add(kButton, 0x10001, "S");
    CComp& e1 = Add(kEci, 0x70001, "E1");
    CComp& e2 = Add(kEci, 0x70002, "E2");
    CComp& a = Add(kSwitch, 0x20001, "A");
    Link(s, e1, 50);
    Link(s, e2, 70);
    Link(s, a, 70);
    Link(e1, a, 60);
    Link(e1, e2, 120);
    SetLinkOverride(*doc, e1, e2, kRssiLanLink);
    CGroup group;
    group.sensor = &s;
    group.receivers = {&e1, &e2, &a};
    for (CComp* r : group.receivers) r->AddSensorEntry(UiOf(TestServices()), &s, 0, 0, 10, 2);
    CGroup rest;
    EXPECT_EQ(SplitGroup(*doc, group, rest), 1u);
    EXPECT_EQ(group.master, &e1);
    EXPECT_EQ(group.receivers, (std::vector<CComp*>{&e1, &a}));
    EXPECT_EQ(rest.receivers, std::vector<CComp*>{&e2});
    ClearLinkOverrides(*doc);
}

TEST_F(RouteTest, GroupOfReceiversIsMarkedAndRouted) {
    CComp& s = Add(kButton, 0x10001, "S");
    CComp& a1 = Add(kSwitch, 0x20001, "A1");
    CComp& a2 = Add(kSwitch, 0x20002, "A2");
    Link(s, a1, 50);
    Link(a1, a2, 60);
    ASSERT_EQ(Connect(s, a1), 0);
    ASSERT_EQ(Connect(s, a2), 0);
    // One group: A1, the master, gets the telegram and A2 hears it from A1.
    EXPECT_EQ(s.targetEntries[0]->AdressTarget, a1.id);
    const std::uint32_t f1 = Entry(a1, s)->Flags;
    const std::uint32_t f2 = Entry(a2, s)->Flags;
    EXPECT_NE(f1 & CSensorEntry::kFlagGroupMaster, 0u);
    EXPECT_NE(f1 & CSensorEntry::kFlagInGroup, 0u);
    EXPECT_NE(f2 & CSensorEntry::kFlagInGroup, 0u);
    EXPECT_EQ(f2 & CSensorEntry::kFlagGroupMaster, 0u);
    EXPECT_NE(f1 & CSensorEntry::kFlagCalculated, 0u);
    EXPECT_NE(f2 & CSensorEntry::kFlagCalculated, 0u);
}

TEST_F(RouteTest, GroupsWithoutCommonFirstRouterFail) {
    // A1 and A2 cannot hear each other, and no neighbour of S reaches both.
    CComp& s = Add(kButton, 0x10001, "S");
    CComp& a1 = Add(kSwitch, 0x20001, "A1");
    CComp& a2 = Add(kSwitch, 0x20002, "A2");
    Link(s, a1, 50);
    Link(s, a2, 50);
    ASSERT_EQ(Connect(s, a1), 0);
    EXPECT_EQ(Connect(s, a2), CZinkoDoc::kRouteNoFirstRouter);
    // The entry of the failed connection went again; the first one is untouched.
    EXPECT_EQ(Entry(a2, s), nullptr);
    EXPECT_EQ(s.targetEntries[0]->AdressTarget, a1.id);
}

TEST_F(RouteTest, CommonFirstRouterServesBothGroups) {
    // R is heard by S and reaches both receivers, which cannot hear each other: two groups
    // whose telegrams R distributes.
    CComp& s = Add(kButton, 0x10001, "S");
    CComp& a1 = Add(kSwitch, 0x20001, "A1");
    CComp& a2 = Add(kSwitch, 0x20002, "A2");
    CComp& r = Add(kRouter, 0x30001, "R");
    Link(s, r, 50);
    Link(r, a1, 50);
    Link(r, a2, 50);
    ASSERT_EQ(Connect(s, a1), 0);
    ASSERT_EQ(Connect(s, a2), 0);
    EXPECT_EQ(s.targetEntries[0]->AdressNext, r.id);
    EXPECT_EQ(Nexts(r), (std::vector<std::uint32_t>{a1.id, a2.id}));
    // With several groups the routers neither search nor broadcast; the first one answers.
    for (const auto& e : r.routingEntries) EXPECT_EQ(e->Flags, CRoutingEntry::kFlagAnswer);
    EXPECT_NE(Entry(a1, s)->Flags & CSensorEntry::kFlagGroupMaster, 0u);
    EXPECT_NE(Entry(a2, s)->Flags & CSensorEntry::kFlagGroupMaster, 0u);
}

TEST_F(RouteTest, PlaceholderIsNoRouter) {
    CComp& s = Add(kButton, 0x10001, "S");
    CComp& p = Add(37, 0x30001, "P");
    CComp& a = Add(kSwitch, 0x20001, "A");
    Link(s, p, 50);
    Link(p, a, 50);
    EXPECT_EQ(Connect(s, a), CZinkoDoc::kRouteNoWay);
}

TEST_F(RouteTest, SearchTextsGoThroughTheProgressWindow) {
    CComp& s = Add(kButton, 0x10001, "S");
    CComp& a = Add(kSwitch, 0x20001, "A");
    Link(s, a, 60);
    ASSERT_EQ(Connect(s, a), 0);
    std::vector<std::string> texts;
    for (const auto& call : ui.calls) {
        if (call.kind == "progressText") texts.push_back(call.text);
    }
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Weg von S nach A in 1 Hops wird berechnet.");
    EXPECT_EQ(texts[1], "Weg von S nach A in 1 Hops wird berechnet. 1 Wege gefunden.");
}

TEST_F(RouteTest, AWindowWithoutTextGetsNoSearchTextsAndTheSameRoute) {
    ui.progressShowsText = false;
    CComp& s = Add(kButton, 0x10001, "S");
    CComp& r = Add(kSwitch, 0x20002, "R");
    CComp& a = Add(kSwitch, 0x20001, "A");
    Link(s, r, 60);
    Link(r, a, 60);
    ASSERT_EQ(Connect(s, a), 0);
    EXPECT_EQ(s.targetEntries[0]->AdressNext, r.id);
    int opened = 0;
    for (const auto& call : ui.calls) {
        EXPECT_NE(call.kind, "progressText") << call.text;
        opened += call.kind == "progressOpen" ? 1 : 0;
    }
    EXPECT_EQ(opened, 1);  // the window still opens once for the calculation
}

TEST_F(RouteTest, CelvanaSensorGoesStraightToItsRouter) {
    CComp& s = Add(68, 0x68001, "C");
    CComp& r = Add(69, 0x69001, "CR");
    EXPECT_EQ(Connect(s, r), 0);  // no neighbours needed
    ASSERT_NE(Entry(r, s), nullptr);
    EXPECT_EQ(s.targetEntries[0]->AdressTarget, r.id);
}

TEST_F(RouteTest, FullRouterRefusesTheWayAndPathSearchFlagsFollowTheOptions) {
    CComp& s = Add(kButton, 0x10001, "S");
    CComp& r = Add(kRouter, 0x30001, "R");
    CComp& a = Add(kSwitch, 0x20001, "A");
    CWay way(s.id, 0, 0);
    way.AddHop(CNeighbourEntry(r.id, 50), 0);
    way.AddHop(CNeighbourEntry(a.id, 50), 0);

    doc->autoPathSearch = 1;
    ASSERT_TRUE(EnterRoutedConnection(*doc, way, &s, 0, &a, 0, false));
    EXPECT_EQ(s.targetEntries[0]->Flags, CTargetEntry::kFlagBroadcast);
    EXPECT_EQ(r.routingEntries[0]->Flags, CRoutingEntry::kFlagAnswer | CRoutingEntry::kFlagSearch |
                                              CRoutingEntry::kFlagBroadcast);

    for (std::uint32_t i = 1; r.routingEntries.size() < 15; ++i)
        r.AddRoutingEntry(0x50000 + i, 0, a.id, a.id, 0, 0);
    EXPECT_FALSE(EnterRoutedConnection(*doc, way, &s, 1, &a, 0, false));
}

TEST_F(RouteTest, RouterWithoutRoomWhileEnteringStopsWithTheSpecialErrorAndLeavesNoRoutes) {
    // E2 passes telegrams from the LAN on by radio, but its radio routing table is full: the
    // search may use it, entering the way cannot.
    CComp& s = Add(kButton, 0x10001, "S");
    CComp& e1 = Add(kEci, 0x70001, "E1");
    CComp& e2 = Add(kEci, 0x70002, "E2");
    CComp& a = Add(kSwitch, 0x20001, "A");
    Link(s, e1, 60);
    Link(e1, e2, 120);
    Link(e2, a, 60);
    // A large table, of which only the first entries can be radio routes.
    e2.swMajor = version_gate::kEthernetTablesMajor;
    for (std::uint32_t i = 1; e2.GetFreeRoutingEntries(1, 0) > 0; ++i)
        e2.routingEntries.push_back(
            std::make_unique<CRoutingEntry>(0x50000 + i, 0, a.id, a.id, 0, 0));
    ASSERT_GT(e2.GetFreeRoutingEntries(2, 2), 0);
    const std::size_t before = e2.routingEntries.size();

    EXPECT_EQ(Connect(s, a), CZinkoDoc::kRouteNoFirstRouter);
    // Every hop limit's run meets the same router and says so.
    ASSERT_EQ(ui.CountMessages(62669), 3);
    std::string text;
    for (const auto& call : ui.calls) {
        if (call.kind == "message" && call.stringId == 62669) text = call.text;
    }
    EXPECT_EQ(
        text.rfind("Special Error Info [Code: 1564]\nDie Berechnung der Verbindungen, die von <S ",
                   0),
        0u)
        << text;
    // The entry made stays, marked bad; no routing entry of the sensor channel is left.
    ASSERT_NE(Entry(a, s), nullptr);
    EXPECT_NE(Entry(a, s)->Flags & CSensorEntry::kFlagBadConn, 0u);
    EXPECT_TRUE(e1.routingEntries.empty());
    EXPECT_EQ(e2.routingEntries.size(), before);
    EXPECT_FALSE(AnyOverrideLeft());
}

TEST_F(RouteTest, AreaGroupThatSplitsIntoAMasterlessRestServesTheRestAndReportsIt) {
    // Area 1: S, its interface E1 and A1. Area 2: interface E2, A2 and A3, which nobody hears.
    CComp& s = Add(kButton, 0x10001, "S");
    CComp& e1 = Add(kEci, 0x70001, "E1");
    CComp& a1 = Add(kSwitch, 0x20001, "A1");
    CComp& e2 = Add(kEci, 0x70002, "E2");
    CComp& a2 = Add(kSwitch, 0x20002, "A2");
    CComp& a3 = Add(kSwitch, 0x20003, "A3");
    s.area1 = e1.area1 = a1.area1 = 1;
    e2.area1 = a2.area1 = a3.area1 = 2;
    for (CComp* c : {&e1, &e2}) c->ethernetCI.flags |= CEthernetCI::kFlagEthernetNode;
    for (const auto& c : doc->comps) doc->EnsureAreaPath(*c);
    Link(s, e1, 50);
    Link(e1, a1, 50);
    Link(e1, e2, 120);
    Link(e2, a2, 50);
    for (CComp* r : {&a1, &a2, &a3}) r->AddSensorEntry(UiOf(TestServices()), &s, 0, 0, 10, 2);

    // The group without master is left out and the others are served, but the channel is not
    // served whole: the longer hop limits were tried, and the failure is reported.
    EXPECT_EQ(CalculateConnection(*doc, &s, 0, &a1, 0, false), CZinkoDoc::kRouteGroupFailed);
    EXPECT_EQ(HopLimit(TestState()), 20);
    EXPECT_EQ(s.targetEntries[0]->AdressNext, e1.id);
    EXPECT_EQ(Nexts(e1), (std::vector<std::uint32_t>{a1.id, e2.id}));
    EXPECT_EQ(Nexts(e2), std::vector<std::uint32_t>{a2.id});
    EXPECT_NE(Entry(a3, s)->Flags & CSensorEntry::kFlagBadConn, 0u);
    EXPECT_EQ(Entry(a2, s)->Flags & CSensorEntry::kFlagBadConn, 0u);
    EXPECT_FALSE(AnyOverrideLeft());
}

namespace {

// S and A1 in area 1, A2 in area 2, five links from S: S - R1 - E1 =LAN= E2 - R3 - A2. E1 and E2
// are area interfaces; E1 sits in a sub-area, so whether area 1 counts as an area with its own
// interface (and the calculation separates the areas) depends on E0 alone, which lies on no way.
class AreaMeshTest : public RouteTest {
protected:
    void Build(bool areaBitOnE0) {
        s = &Add(kButton, 0x10001, "S");
        r1 = &Add(kRouter, 0x30001, "R1");
        a1 = &Add(kSwitch, 0x20001, "A1");
        e0 = &Add(kEci, 0x70000, "E0");
        e1 = &Add(kEci, 0x70001, "E1");
        e2 = &Add(kEci, 0x70002, "E2");
        r3 = &Add(kRouter, 0x30003, "R3");
        a2 = &Add(kSwitch, 0x20002, "A2");
        for (CComp* c : {s, r1, a1, e0, e1}) c->area1 = 1;
        e1->area2 = 1;
        for (CComp* c : {e2, r3, a2}) c->area1 = 2;
        for (CComp* c : {e1, e2}) c->ethernetCI.flags |= CEthernetCI::kFlagEthernetNode;
        if (areaBitOnE0) e0->ethernetCI.flags |= CEthernetCI::kFlagEthernetNode;
        Link(*s, *r1, 50);
        Link(*r1, *a1, 50);
        Link(*s, *a1, 60);
        Link(*r1, *e1, 50);
        Link(*e1, *e2, 120);
        Link(*e2, *r3, 50);
        Link(*r3, *a2, 50);
    }
    // A receiver in area `area` that nobody hears; a new area gets an area interface of its own.
    CComp& AddUnreachable(std::int32_t area) {
        if (area != 1 && area != 2) {
            CComp& e = Add(kEci, 0x70003, "E3");
            e.area1 = area;
            e.ethernetCI.flags |= CEthernetCI::kFlagEthernetNode;
        }
        CComp& a3 = Add(kSwitch, 0x20003, "A3");
        a3.area1 = area;
        return a3;
    }
    void PlaceInAreas() {
        for (const auto& c : doc->comps) doc->EnsureAreaPath(*c);
    }
    // Every routing entry and target slot of the project, to compare before and after.
    std::vector<std::vector<std::uint32_t>> Routes() const {
        std::vector<std::vector<std::uint32_t>> rows;
        for (const auto& c : doc->comps) {
            for (const auto& e : c->routingEntries)
                rows.push_back({c->id, e->AdressFirst, e->ChannelFirst, e->AdressNext,
                                e->AdressLast, e->ChannelLast, e->Flags});
            for (const auto& t : c->targetEntries)
                rows.push_back({c->id, t->AdressNext, t->AdressTarget, t->Flags});
        }
        return rows;
    }
    // The whole way to A2 is entered.
    void ExpectA2Routed() const {
        EXPECT_EQ(s->targetEntries[0]->AdressNext, r1->id);
        const std::vector<std::uint32_t> fromR1 = Nexts(*r1);
        EXPECT_NE(std::find(fromR1.begin(), fromR1.end(), e1->id), fromR1.end());
        EXPECT_EQ(Nexts(*e1), std::vector<std::uint32_t>{e2->id});
        EXPECT_EQ(Nexts(*e2), std::vector<std::uint32_t>{r3->id});
        EXPECT_EQ(Nexts(*r3), std::vector<std::uint32_t>{a2->id});
        ASSERT_NE(Entry(*a2, *s), nullptr);
        EXPECT_EQ(Entry(*a2, *s)->Flags & CSensorEntry::kFlagBadConn, 0u);
    }

    CComp *s = nullptr, *r1 = nullptr, *a1 = nullptr, *e0 = nullptr, *e1 = nullptr;
    CComp *e2 = nullptr, *r3 = nullptr, *a2 = nullptr;
};

TEST_F(AreaMeshTest, ReceiverJoiningNextToTheSensorKeepsTheLongWayOfTheOther) {
    for (const bool areaBit : {false, true}) {
        SCOPED_TRACE(areaBit ? "areas separated" : "one mesh");
        doc->comps.clear();
        Build(areaBit);
        PlaceInAreas();
        ASSERT_EQ(Connect(*s, *a2), 0);
        ASSERT_EQ(HopLimit(TestState()), 8);
        ExpectA2Routed();

        EXPECT_EQ(Connect(*s, *a1), 0);
        EXPECT_EQ(HopLimit(TestState()), 8);
        ExpectA2Routed();
        EXPECT_EQ(Nexts(*r1), (std::vector<std::uint32_t>{a1->id, e1->id}));
        ASSERT_NE(Entry(*a1, *s), nullptr);
        EXPECT_NE(Entry(*a1, *s)->Flags & CSensorEntry::kFlagGroupMaster, 0u);
        EXPECT_EQ(Entry(*a1, *s)->Flags & CSensorEntry::kFlagBadConn, 0u);
        EXPECT_FALSE(AnyOverrideLeft());
    }
}

TEST_F(AreaMeshTest, UnreachableNewReceiverIsRefusedAndLeavesTheOthersAsTheyWere) {
    struct Case {
        const char* what;
        bool areaBit;
        std::int32_t area;  // of the new receiver
    };
    for (const Case c : {Case{"beside the reachable one, areas separated", true, 2},
                         Case{"beside the reachable one, one mesh", false, 2},
                         Case{"in an area of its own", true, 3}}) {
        SCOPED_TRACE(c.what);
        doc->comps.clear();
        Build(c.areaBit);
        CComp& a3 = AddUnreachable(c.area);
        PlaceInAreas();
        ASSERT_EQ(Connect(*s, *a2), 0);
        ASSERT_EQ(Connect(*s, *a1), 0);
        const auto before = Routes();
        for (const auto& comp : doc->comps) comp->pendingMask = 0;

        EXPECT_EQ(Connect(*s, a3), CZinkoDoc::kRouteGroupFailed);
        EXPECT_EQ(HopLimit(TestState()), 20);
        EXPECT_EQ(Entry(a3, *s), nullptr);
        EXPECT_EQ(Routes(), before);
        for (const auto& comp : doc->comps)
            EXPECT_EQ(comp->pendingMask & loadblocks::kRoutingTable, 0u) << comp->name;
        ExpectA2Routed();
        EXPECT_FALSE(AnyOverrideLeft());
    }
}

TEST_F(AreaMeshTest, RecalculationKeepsTheRoutesOfAReceiverItCannotServe) {
    // A2 was routed while the mesh allowed it; now R3 no longer hears A2. A1 is still served,
    // A2's routes stay as they were and the run reports the failure.
    Build(true);
    PlaceInAreas();
    ASSERT_EQ(Connect(*s, *a2), 0);
    ASSERT_EQ(Connect(*s, *a1), 0);
    r3->neighbourEntries.clear();
    a2->neighbourEntries.clear();

    EXPECT_EQ(CalculateConnection(*doc, s, 0, a1, 0, false), CZinkoDoc::kRouteGroupFailed);
    EXPECT_EQ(HopLimit(TestState()), 20);
    EXPECT_EQ(Nexts(*r3), std::vector<std::uint32_t>{a2->id});
    EXPECT_NE(Entry(*a2, *s)->Flags & CSensorEntry::kFlagBadConn, 0u);
    ASSERT_FALSE(Nexts(*r1).empty());
    EXPECT_EQ(s->targetEntries[0]->AdressTarget, a1->id);
}

}  // namespace
