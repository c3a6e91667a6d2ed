// The groups of routers that tell a recalculation of every connection at once that a target is out
// of reach.

#include "routing/RouteGraph.h"
#include "routing/RouteTestSupport.h"

namespace {

TEST_F(RouteTest, RouterGroupsJoinRoutersByLinksUsableBothWaysAndFollowChangedValues) {
    CComp& a = Add(kRouter, 0x30001, "A");
    CComp& b = Add(kRouter, 0x30002, "B");
    CComp& c = Add(kRouter, 0x30003, "C");
    CComp& off = Add(kRouter, 0x30004, "Off");
    CComp& s = Add(kButton, 0x10001, "S");
    off.aux27 = 0;  // routes no more
    Link(a, b, 60);
    c.SetNeighbour(b.id, 60);   // heard well one way,
    b.SetNeighbour(c.id, 100);  // above the usable value the other
    Link(c, off, 60);
    Link(off, a, 60);
    Link(s, a, 60);
    const std::int32_t usable = ReceptionThresholdsOf(TestState()).usable;
    RouteGraph graph(*doc);
    auto group = [&](const CComp& comp) {
        return graph.RouterGroupOf(graph.NodeOf(comp.id), usable);
    };
    EXPECT_GE(group(a), 0);
    EXPECT_EQ(group(a), group(b));
    EXPECT_NE(group(c), group(a));
    EXPECT_EQ(group(off), -1);
    EXPECT_EQ(group(s), -1);
    // A value the calculation gives in place joins them once the graph hears of it.
    b.neighbourEntries[static_cast<std::size_t>(b.FindNeighbour(c.id))]->RssiOverride =
        kRssiLanLink;
    graph.ValuesChanged();
    EXPECT_EQ(group(c), group(a));
}

}  // namespace
