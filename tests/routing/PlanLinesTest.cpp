// The plan's lines worked out without drawing: the hit test, the connection points, the text
// width estimate and the lines of each view mode on a small project.

#include "platform/Ui.h"
#include "routing/Connection.h"
#include "routing/PlanLineSets.h"
#include "routing/RouteTestSupport.h"
#include "routing/TextWidth.h"
#include "support/TestServices.h"

namespace {

struct HitCase {
    const char* what;
    PlanPoint from, to, at;
    bool hit;
};

// clang-format off
const HitCase kHitCases[] = {
    {"on a flat line",                 {0, 0}, {100, 0},   {50, 0},   true},
    {"4 above a flat line",            {0, 0}, {100, 0},   {50, -4},  true},
    {"4 below a flat line",            {0, 0}, {100, 0},   {50, 4},   true},
    {"5 below a flat line",            {0, 0}, {100, 0},   {50, 5},   false},
    {"at the joint (an end point)",    {0, 0}, {100, 0},   {100, 0},  true},
    {"4 beyond the end",               {0, 0}, {100, 0},   {104, 0},  true},
    {"5 beyond the end",               {0, 0}, {100, 0},   {105, 0},  false},
    {"5 before the start",             {0, 0}, {100, 0},   {-5, 0},   false},
    {"diagonal, 4 below",              {0, 0}, {100, 100}, {50, 54},  true},
    {"diagonal, 5 below",              {0, 0}, {100, 100}, {50, 55},  false},
    {"slope 1.9, vertically 4 off",    {0, 0}, {100, 190}, {50, 99},  true},
    // From slope 2 on the distance is measured horizontally: 4 to the side is a hit although the
    // line is 8 away vertically.
    {"slope 2, 4 to the right",        {0, 0}, {50, 100},  {29, 50},  true},
    {"slope 2, 5 to the right",        {0, 0}, {50, 100},  {30, 50},  false},
    {"steep, 4 to the left",           {0, 0}, {10, 100},  {1, 50},   true},
    {"steep, 5 to the left",           {0, 0}, {10, 100},  {0, 50},   false},
    {"vertical, 4 to the side",        {0, 0}, {0, 100},   {4, 50},   true},
    {"vertical, 5 to the side",        {0, 0}, {0, 100},   {5, 50},   false},
    {"drawn backwards, 4 below",       {100, 0}, {0, 0},   {50, 4},   true},
    {"length zero, within its box",    {10, 10}, {10, 10}, {13, 12},  true},
    {"length zero, outside its box",   {10, 10}, {10, 10}, {15, 10},  false},
};
// clang-format on

TEST(PlanLineHitTest, FiveDotTolerance) {
    for (const HitCase& c : kHitCases) {
        EXPECT_EQ(IsLineHit(c.from, c.to, c.at), c.hit) << c.what;
    }
}

TEST(PlanLineHitTest, TextWidthEstimate) {
    const std::pair<const char*, int> cases[] = {
        {"", 0},        {"Il", 6},    {"Wm", 29},      {"Ä", 12},
        {"°C", 6 + 11}, {"{x}|", 32}, {"Licht 1", 53}, {"Küche", 11 + 9 + 9 + 9 + 8},
    };
    for (auto [text, width] : cases) EXPECT_EQ(EstimateTextWidth(text), width) << text;
}

}  // namespace

// --- lines of the view modes on a small project -------------------------------------------------

class PlanLinesTest : public RouteTest {
protected:
    void SetUp() override {
        RouteTest::SetUp();
        s = &Add(kButton, 0x10001, "S");
        s2 = &Add(2, 0x10002, "S2");  // two rockers: two channels
        r = &Add(kRouter, 0x30001, "R");
        a = &Add(kSwitch, 0x20001, "A");
        b = &Add(kSwitch, 0x20002, "B");
        int x = 100;
        for (const auto& comp : doc->comps) {
            items.push_back({comp.get(), PlanPoint{x, 100}});
            x += 100;
        }
    }
    PlanScene Scene() {
        PlanScene scene(items, false);
        scene.t1 = 88;
        scene.t2 = 76;
        return scene;
    }
    PlanPoint Centre(const CComp* comp, int channel = -1) {
        for (const PlanItem& item : items) {
            if (item.comp == comp)
                return ConnectionPoint(item.position, false, true, *comp, channel);
        }
        return {};
    }
    static std::vector<LinePen> Pens(const std::vector<PlanLine>& lines) {
        std::vector<LinePen> pens;
        for (const PlanLine& line : lines) pens.push_back(line.pen);
        return pens;
    }
    // The sensor entries of the fixture: S -> A plain, S2 left -> A manual, S2 right -> B bad.
    void Connect() {
        a->AddSensorEntry(UiOf(TestServices()), s, 0, 0, 10, 2);
        a->AddSensorEntry(UiOf(TestServices()), s2, 0, 0, 10, CSensorEntry::kFlagManualRouting);
        b->AddSensorEntry(UiOf(TestServices()), s2, 1, 0, 10, CSensorEntry::kFlagBadConn);
    }

    CComp* s = nullptr;
    CComp* s2 = nullptr;
    CComp* r = nullptr;
    CComp* a = nullptr;
    CComp* b = nullptr;
    std::vector<PlanItem> items;
};

TEST_F(PlanLinesTest, ConnectionPointsSitOnTheChannelsSide) {
    const PlanPoint at{100, 200};
    EXPECT_EQ(ConnectionPoint(at, false, false, *s, -1).x, 100);
    EXPECT_EQ(ConnectionPoint(at, false, true, *s, 0).x, 116);  // one channel: no shift
    EXPECT_EQ(ConnectionPoint(at, false, true, *s, 0).y, 216);
    EXPECT_EQ(ConnectionPoint(at, false, true, *s2, 0).x, 108);
    EXPECT_EQ(ConnectionPoint(at, false, true, *s2, 1).x, 124);
    EXPECT_EQ(ConnectionPoint(at, true, true, *s2, 1).x, 112);
    EXPECT_EQ(ConnectionPoint(at, true, true, *s2, -1).y, 208);
    CComp& multi = Add(66, 0x50001, "M");
    multi.targetSlots = 2;
    EXPECT_EQ(ConnectionPoint(at, false, true, multi, 1).x, 116);
}

TEST_F(PlanLinesTest, ConnectionsRunFromTheSensorsChannelWithTheirFlagsPen) {
    Connect();
    const std::vector<PlanLine> lines = CollectConnectionLines(Scene(), false);
    ASSERT_EQ(Pens(lines), (std::vector<LinePen>{LinePen::Connection, LinePen::ManualConnection,
                                                 LinePen::BadConnection}));
    EXPECT_EQ(lines[1].from.x, Centre(s2, 0).x);
    EXPECT_EQ(lines[2].from.x, Centre(s2, 1).x);
    EXPECT_EQ(lines[2].to.x, Centre(b).x);
    EXPECT_EQ(lines[2].owner, b);
    EXPECT_EQ(lines[2].entry, 0);
    // Mode 6 shows only the connections that need attention.
    EXPECT_EQ(Pens(CollectConnectionLines(Scene(), true)),
              (std::vector<LinePen>{LinePen::ManualConnection, LinePen::BadConnection}));
}

TEST_F(PlanLinesTest, HighlightAndPlanFilterRestrictConnections) {
    Connect();
    PlanScene scene = Scene();
    scene.highlighted = b;
    std::vector<PlanLine> lines = CollectConnectionLines(scene, false);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].owner, b);
    // A sensor that the area filter keeps off the plan draws nothing.
    items.erase(items.begin());
    EXPECT_EQ(CollectConnectionLines(Scene(), false).size(), 2u);
}

TEST_F(PlanLinesTest, PlaceholderTargetsGetALineButNoConnection) {
    CComp& unknown = Add(32, 0x40001, "?");
    items.push_back({&unknown, PlanPoint{700, 100}});
    s->SetTarget(TestState(), 0, unknown.id, unknown.id, 0, 0);
    const std::vector<PlanLine> lines = CollectConnectionLines(Scene(), false);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].entry, -1);
    EXPECT_EQ(lines[0].to.x, Centre(&unknown).x);
}

TEST_F(PlanLinesTest, RoutingPathsColourHopsByReception) {
    // S -> R -> A routed; R hears S badly (above the first threshold), A well.
    Link(*s, *r, 95);
    Link(*r, *a, 60);
    s->SetTarget(TestState(), 0, r->id, a->id, 0, 0);
    r->AddRoutingEntry(s->id, 0, a->id, a->id, 0, 0);
    a->AddSensorEntry(UiOf(TestServices()), s, 0, 0, 10, 2);
    // An emptied slot keeps its addresses but shows nothing.
    s2->SetTarget(TestState(), 1, r->id, b->id, 0, 0);
    s2->SetTarget(TestState(), 1, 0, 0, 0, 0);
    std::vector<PlanLine> lines = CollectRoutingPaths(Scene(), false);
    ASSERT_EQ(Pens(lines), (std::vector<LinePen>{LinePen::BadHop, LinePen::Hop}));
    EXPECT_EQ(lines[0].from.x, Centre(r).x);  // from the next device to the sender
    EXPECT_EQ(lines[0].to.x, Centre(s, 0).x);
    EXPECT_EQ(lines[1].from.x, Centre(a).x);
    EXPECT_EQ(lines[1].to.x, Centre(r).x);
    EXPECT_EQ(Pens(CollectRoutingPaths(Scene(), true)), std::vector<LinePen>{LinePen::BadHop});
}

TEST_F(PlanLinesTest, GroupRepeatersAndNetworkHops) {
    // A repeats S's telegram for B, which it hears within the first threshold.
    a->AddSensorEntry(UiOf(TestServices()), s, 0, 0, 10, CSensorEntry::kFlagResender);
    b->AddSensorEntry(UiOf(TestServices()), s, 0, 0, 10, 2);
    Link(*a, *b, 80);
    r->AddRoutingEntry(s->id, 0, b->id, b->id, 0, CRoutingEntry::kFlagLanRouting);
    const std::vector<PlanLine> lines = CollectRoutingPaths(Scene(), false);
    ASSERT_EQ(Pens(lines), (std::vector<LinePen>{LinePen::NetworkHop, LinePen::Repeater}));
    EXPECT_EQ(lines[1].from.x, Centre(b).x);
    EXPECT_EQ(lines[1].to.x, Centre(a).x);
    // Out of range the member gets no repeat line.
    Link(*a, *b, 89);
    EXPECT_EQ(CollectRoutingPaths(Scene(), false).size(), 1u);
}

TEST_F(PlanLinesTest, ReceptionTakesTheWorseDirectionAndItsClass) {
    struct Case {
        std::int32_t ab, ba;  // values each side lists (0: does not list the other)
        bool allShown;
        LinePen all;
        bool badShown;
        LinePen bad;
    };
    const Case cases[] = {
        {60, 76, true, LinePen::ReceptionGood, false, {}},
        {60, 77, true, LinePen::ReceptionFair, false, {}},
        {88, 70, true, LinePen::ReceptionFair, false, {}},
        {89, 60, true, LinePen::ReceptionPoor, true, LinePen::ReceptionPoor},
        {119, 60, true, LinePen::ReceptionPoor, true, LinePen::ReceptionPoor},
        {120, 60, false, {}, true, LinePen::ReceptionNone},
        {60, 0, false, {}, true, LinePen::ReceptionNone},  // B does not hear A
    };
    for (const Case& c : cases) {
        a->DeleteNeighbourEntries();
        b->DeleteNeighbourEntries();
        a->SetNeighbour(b->id, c.ab);
        if (c.ba) b->SetNeighbour(a->id, c.ba);
        items = {{a, PlanPoint{100, 100}}, {b, PlanPoint{300, 100}}};
        // A's own line (the first); B's line, when it lists A, is the same link.
        const std::vector<PlanLine> all = CollectReception(Scene(), false);
        ASSERT_EQ(!all.empty(), c.allShown) << c.ab << "/" << c.ba;
        if (c.allShown) {
            EXPECT_EQ(all[0].pen, c.all) << c.ab << "/" << c.ba;
            EXPECT_EQ(all[0].from.x, Centre(b).x);
        }
        const std::vector<PlanLine> bad = CollectReception(Scene(), true);
        ASSERT_EQ(!bad.empty(), c.badShown) << c.ab << "/" << c.ba;
        if (c.badShown) {
            EXPECT_EQ(bad[0].pen, c.bad) << c.ab << "/" << c.ba;
        }
    }
}

TEST_F(PlanLinesTest, ReceptionInSelectionModeStaysWithinTheSelection) {
    Link(*a, *b, 60);
    Link(*a, *r, 60);
    PlanScene scene = Scene();
    scene.selectionMode = true;
    scene.isSelected = [this](const CComp& c) { return &c == a || &c == b; };
    const std::vector<PlanLine> lines = CollectReception(scene, false);
    ASSERT_EQ(lines.size(), 2u);  // a-b from both sides, nothing to r
    for (const PlanLine& line : lines) EXPECT_NE(line.owner, r);
}

TEST_F(PlanLinesTest, RouteOfOneConnectionAndItsRepeaters) {
    // S -> R -> A, A repeats for B.
    Link(*s, *r, 60);
    Link(*r, *a, 85);
    Link(*a, *b, 70);
    s->SetTarget(TestState(), 0, r->id, a->id, 0, 0);
    r->AddRoutingEntry(s->id, 0, a->id, a->id, 0, 17);
    r->AddRoutingEntry(s2->id, 0, b->id, b->id, 0, 17);  // another sensor's: not shown
    a->AddSensorEntry(UiOf(TestServices()), s, 0, 0, 10, CSensorEntry::kFlagResender);
    b->AddSensorEntry(UiOf(TestServices()), s, 0, 0, 10, 2);
    const CConnection shown(a, 0, 0, *doc);
    ASSERT_EQ(shown.partner, s);
    std::vector<CComp*> repeaters;
    const std::vector<PlanLine> lines = CollectConnectionRoute(Scene(), shown, &repeaters);
    EXPECT_EQ(Pens(lines), (std::vector<LinePen>{LinePen::RouteHop, LinePen::RouteWeakHop,
                                                 LinePen::RouteRepeater}));
    EXPECT_EQ(repeaters, std::vector<CComp*>{a});
    // Without its devices on the plan (a new project, undo) the reference shows nothing.
    items.erase(items.begin());
    EXPECT_TRUE(CollectConnectionRoute(Scene(), shown, nullptr).empty());
}

TEST_F(PlanLinesTest, ARouteRepeaterReachesEveryReceiverOfTheSensor) {
    // A repeats S2's left rocker; B only listens to the right one.
    a->AddSensorEntry(UiOf(TestServices()), s2, 0, 0, 10, CSensorEntry::kFlagResender);
    b->AddSensorEntry(UiOf(TestServices()), s2, 1, 0, 10, 2);
    Link(*a, *b, 70);
    // The routing paths keep a group to its channel: no repeat line to B.
    EXPECT_TRUE(CollectRoutingPaths(Scene(), false).empty());
    // The route of the left rocker's connection shows B as reached by A's repeat.
    const CConnection shown(a, 0, 0, *doc);
    const std::vector<PlanLine> lines = CollectConnectionRoute(Scene(), shown, nullptr);
    ASSERT_EQ(Pens(lines), std::vector<LinePen>{LinePen::RouteRepeater});
    EXPECT_EQ(lines[0].from.x, Centre(b).x);
    EXPECT_EQ(lines[0].to.x, Centre(a).x);
}

TEST_F(PlanLinesTest, ConnectionReferenceCopiesItsEntry) {
    b->AddSensorEntry(UiOf(TestServices()), s2, 1, 0, 10, 2);
    const CConnection ref(b, 3, 0, *doc);
    EXPECT_EQ(ref.partner, s2);
    EXPECT_EQ(ref.sensorChannel, 1u);
    EXPECT_EQ(ref.kind, 3u);
    EXPECT_EQ(ref.flag, 0u);
    const CConnection outside(b, 0, 5, *doc);
    EXPECT_EQ(outside.partner, nullptr);
    EXPECT_EQ(outside.Entry(), nullptr);
    // Never made from a file.
    EXPECT_EQ(CRuntimeClass::FromName("CConnection"), nullptr);
}
