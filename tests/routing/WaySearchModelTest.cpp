// The way search against a plain model of its rules: whole ways copied hop by hop and merged by
// last hop, every device looked up by id, every value read from the tables at the moment. Random
// meshes, searches with and without first hop and group, and the changes that calculations make
// between searches (link overrides, sorted tables, entered routes) must give the same ways.

#include <algorithm>
#include <random>

#include "model/ReceptionThresholds.h"
#include "routing/Group.h"
#include "routing/RouteCalculation.h"
#include "routing/RouteKinds.h"
#include "routing/RouteTestSupport.h"
#include "routing/WayChoice.h"
#include "support/TestServices.h"

namespace {

std::unique_ptr<CWay> Copy(const CWay& way) {
    return std::make_unique<CWay>(way);
}

bool RunsFromTo(const CWay& way, const CComp& s, const CComp& t) {
    return way.GetFirstHopAddress() == s.id && way.GetLastHopAddress() == t.id;
}

// The extensions of one way by one stage.
void Extend(CZinkoDoc& doc, const CWay& way, const CComp& t, const CGroup* group, WayList& next) {
    CComp* last = doc.FindCompById(way.GetLastHopAddress());
    if (!last) return;
    const std::int32_t usable = ReceptionThresholdsOf(TestState()).usable;
    const bool lanOnlyDevice =
        IsLanRoutingEci(*last) && (last->aux27 == 0 || last->GetFreeRoutingEntries(1, 2) <= 0);
    const std::int32_t lastValue = way.Hops.back()->EffectiveRssi();
    for (const auto& e : last->neighbourEntries) {
        CComp* n = doc.FindCompById(e->Adress);
        std::int32_t q = e->EffectiveRssi();
        if (n) q = std::max(q, n->GetNeighbourRssi(last->id));
        if (q > usable) continue;
        if (q == kRssiLanLink && way.HasLanHop) continue;
        if (CGroup::WayHasHop(way, e->Adress)) continue;
        if (group && !group->Contains(e->Adress, CGroup::kReceivers, false)) continue;
        if (!n || (!CanRoute(*n) && n != &t)) continue;
        if (lanOnlyDevice && way.Hops.size() >= 2 && lastValue != kRssiLanLink &&
            q != kRssiLanLink) {
            continue;
        }
        auto longer = Copy(way);
        longer->AddHop(*e, q);
        next.push_back(std::move(longer));
    }
}

std::unique_ptr<CWay> ModelSearch(CZinkoDoc& doc, CComp& s, CComp& t, const CNeighbourEntry* first,
                                  const CGroup* group) {
    WayList frontier;
    frontier.push_back(std::make_unique<CWay>(s.id, 0, 0));
    int stage = 1;
    if (first) {
        frontier[0]->AddHop(*first, 0);
        stage = 2;
    }
    if (RunsFromTo(*frontier[0], s, t)) return Copy(*frontier[0]);
    WayList found;
    for (; stage <= HopLimit(TestState()); ++stage) {
        WayList next;
        for (const auto& way : frontier) Extend(doc, *way, t, group, next);
        const bool anything = !next.empty();
        MergeWaysByLastHop(ReceptionThresholdsOf(TestState()), next, frontier);
        bool goodEnough = false;
        for (auto it = frontier.begin(); it != frontier.end();) {
            if (!RunsFromTo(**it, s, t)) {
                ++it;
                continue;
            }
            goodEnough = goodEnough || (*it)->IsGoodEnough(ReceptionThresholdsOf(TestState()));
            found.push_back(std::move(*it));
            it = frontier.erase(it);
        }
        if (goodEnough || !anything) break;
    }
    if (found.empty()) return nullptr;
    WayList best;
    MergeWaysByLastHop(ReceptionThresholdsOf(TestState()), found, best);
    return std::move(best.front());
}

// A way as the addresses and values of its hops.
std::vector<std::int32_t> Figures(const CWay* way) {
    std::vector<std::int32_t> figures;
    if (!way) return figures;
    figures.push_back(way->WorstRssi);
    for (const auto& hop : way->Hops) {
        figures.push_back(static_cast<std::int32_t>(hop->Adress));
        figures.push_back(hop->EffectiveRssi());
    }
    return figures;
}

class WaySearchModelTest : public RouteTest {
protected:
    // Buttons, switches, routers and Ethernet interfaces on a random mesh: links of any value, some
    // heard one way only or with another value back, some routers full or not enabled.
    void BuildMesh(std::mt19937& random, int devices) {
        doc->comps.clear();
        const int types[] = {kButton, kSwitch, kRouter, kRouter, kSwitch, kEci};
        std::uniform_int_distribution<int> type(0, 5);
        std::uniform_int_distribution<int> percent(0, 99);
        std::uniform_int_distribution<std::int32_t> value(35, 95);
        for (int i = 0; i < devices; ++i) {
            CComp& c = Add(types[type(random)], 0x1000 + static_cast<std::uint32_t>(i), "D");
            if (c.type == kEci && percent(random) < 30) c.ethernetCI.flags = 0;
            if (c.type == kRouter && percent(random) < 10) c.aux27 = 0;
            if (c.type == kRouter && percent(random) < 10) Fill(c);
        }
        for (const auto& a : doc->comps) {
            for (const auto& b : doc->comps) {
                if (a->id >= b->id || percent(random) >= 20) continue;
                const int kind = percent(random);
                if (kind < 10) {
                    a->SetNeighbour(b->id, value(random));  // heard one way only
                } else if (kind < 25) {
                    a->SetNeighbour(b->id, value(random));
                    b->SetNeighbour(a->id, value(random));
                } else {
                    Link(*a, *b, value(random));
                }
            }
        }
        // Every pair of interfaces lists each other: the LAN links of a calculation.
        for (const auto& a : doc->comps) {
            for (const auto& b : doc->comps) {
                if (a->type == kEci && b->type == kEci && a->id < b->id && !a->IsNeighbour(b->id))
                    Link(*a, *b, kRssiUnreachable);
            }
        }
    }
    static void Fill(CComp& router) {
        for (std::uint32_t i = 1; router.GetFreeRoutingEntries(1, 2) > 0; ++i)
            router.AddRoutingEntry(0x90000 + i, 0, 0x90000, 0x90000, 0, 0);
    }
    CComp& Pick(std::mt19937& random) {
        std::uniform_int_distribution<std::size_t> index(0, doc->comps.size() - 1);
        return *doc->comps[index(random)];
    }
    // One search both ways; a trace names it when they differ.
    void Compare(std::mt19937& random, int& found) {
        CComp& s = Pick(random);
        CComp& t = Pick(random);
        const CNeighbourEntry* first = nullptr;
        if (!s.neighbourEntries.empty() && random() % 3 == 0)
            first = s.neighbourEntries[random() % s.neighbourEntries.size()].get();
        CGroup group;
        group.sensor = &s;
        const bool withGroup = random() % 4 == 0;
        if (withGroup) {
            for (int k = 0; k < 6; ++k) group.receivers.push_back(&Pick(random));
            group.receivers.push_back(&t);
        }
        const CGroup* g = withGroup ? &group : nullptr;
        const auto model = ModelSearch(*doc, s, t, first, g);
        const auto search = SearchWay(*doc, &s, 0, &t, 0, first, g);
        found += search ? 1 : 0;
        EXPECT_EQ(Figures(search.get()), Figures(model.get()))
            << std::hex << s.id << " to " << t.id << (first ? " with first hop" : "")
            << (withGroup ? " in a group" : "") << std::dec << ", hop limit "
            << HopLimit(TestState());
    }
};

TEST_F(WaySearchModelTest, SearchFindsTheWaysOfThePlainRules) {
    std::mt19937 random(20240611);
    int found = 0;
    for (int mesh = 0; mesh < 30; ++mesh) {
        BuildMesh(random, 25 + mesh % 3 * 10);
        SetHopLimit(TestState(), mesh % 3 == 0 ? 4 : mesh % 3 == 1 ? 8 : 20);
        ApplyGoodConnectionsOnly(TestState(), mesh % 2 == 0);
        for (int k = 0; k < 30; ++k) Compare(random, found);
    }
    EXPECT_GT(found, 100);  // the meshes do carry ways
}

TEST_F(WaySearchModelTest, SearchesOfOneCalculationSeeItsChangesBetweenThem) {
    // One scope over many searches, as a recalculation of all connections holds it, with the
    // changes a calculation makes between its searches.
    std::mt19937 random(77);
    int found = 0;
    for (int mesh = 0; mesh < 10; ++mesh) {
        BuildMesh(random, 30);
        SetHopLimit(TestState(), 8);
        const RouteCalculationScope scope(*doc);
        for (int k = 0; k < 60; ++k) {
            Compare(random, found);
            switch (random() % 5) {
                case 0:
                    SetLinkOverride(*doc, Pick(random), Pick(random),
                                    random() % 2 ? kRssiLanLink : kRssiUnreachable);
                    break;
                case 1:
                    ClearLinkOverrides(*doc);
                    break;
                case 2:
                    // Overrides, sorted tables and entered routes of a whole calculation.
                    CalculateConnection(*doc, &Pick(random), 0, &Pick(random), 0, true);
                    break;
                case 3: {
                    // A way entered fills the routers it passes.
                    CComp& s = Pick(random);
                    CComp& t = Pick(random);
                    if (const auto way = SearchWay(*doc, &s, 0, &t, 0, nullptr, nullptr)) {
                        for (int n = 0; n < 8; ++n)
                            EnterRoutedConnection(*doc, *way, &s, static_cast<std::uint32_t>(n), &t,
                                                  0, true);
                    }
                    break;
                }
                default:
                    RemoveRoutingEntriesEverywhere(*doc, Pick(random).id, 0, 0, 0);
                    break;
            }
        }
    }
    EXPECT_GT(found, 50);
}

TEST_F(WaySearchModelTest, TableEditsInsideOneScopeGiveTheWayOfAFreshSearch) {
    // S hears R1 and R2 well, both hear T; the way through R1 is the better one until an edit
    // of a table between two searches of one scope takes R1 out (or, for the last case, lets it
    // back in). The second search must find what a search of its own finds.
    struct EditCase {
        const char* what;
        bool r1FullAtStart;
        void (*edit)(CComp& r1, CComp& t);
    };
    const EditCase cases[] = {
        {"the link value changed on an existing entry", false,
         [](CComp& r1, CComp& t) { r1.SetNeighbour(t.id, 95); }},
        {"the link value updated", false,
         [](CComp& r1, CComp& t) { r1.UpdateNeighbourRssi(t.id, 95); }},
        {"the value at the other end changed", false,
         [](CComp& r1, CComp& t) { t.SetNeighbour(r1.id, 95); }},
        {"an entry replaced by one for another device", false,
         [](CComp& r1, CComp& t) { r1.ChangeNeighbourSerial(t.id, 0x7777); }},
        {"the router filled up", false, [](CComp& r1, CComp&) { Fill(r1); }},
        {"the router no longer enabled", false, [](CComp& r1, CComp&) { r1.SetAux27(0); }},
        {"a full router made room", true, [](CComp& r1, CComp&) { r1.DeleteRoutingEntry(0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        doc->comps.clear();
        CComp& s = Add(kButton, 0x10001, "S");
        CComp& r1 = Add(kRouter, 0x30001, "R1");
        CComp& r2 = Add(kRouter, 0x30002, "R2");
        CComp& t = Add(kSwitch, 0x20001, "T");
        Link(s, r1, 40);
        Link(r1, t, 40);
        Link(s, r2, 60);
        Link(r2, t, 60);
        if (c.r1FullAtStart) Fill(r1);

        const RouteCalculationScope scope(*doc);
        const auto before = SearchWay(*doc, &s, 0, &t, 0, nullptr, nullptr);
        ASSERT_NE(before, nullptr);
        EXPECT_EQ(before->Hops[1]->Adress, c.r1FullAtStart ? r2.id : r1.id);
        c.edit(r1, t);
        const auto after = SearchWay(*doc, &s, 0, &t, 0, nullptr, nullptr);
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after->Hops[1]->Adress, c.r1FullAtStart ? r1.id : r2.id);
        EXPECT_EQ(Figures(after.get()), Figures(ModelSearch(*doc, s, t, nullptr, nullptr).get()));
    }
}

}  // namespace
