// "Alle Verbindungen neu berechnen" on generated projects of hundreds and thousands of devices
// writes the routes the record holds (made with the linear search through the devices' tables);
// the route tests' own meshes are compared as each test ends. What the recalculation keeps from
// one calculation to the next (the LAN links' values, the groups of routers) gives the routes that
// calculating each connection on its own gives.

#include <sstream>

#include "bench/support/BenchProject.h"
#include "model/EthernetCI.h"
#include "routing/ConnectionUpkeep.h"
#include "routing/RouteKinds.h"
#include "routing/RouteTestSupport.h"

namespace {

class WholeRecalculationTest : public RouteTest {
protected:
    void FreshDoc() {
        doc = std::make_unique<CZinkoDoc>(false, TestServices());
        doc->goodConnectionsOnly = 0;
        doc->ApplyQualityThresholds();
        doc->autoPathSearch = 0;
    }
};

void KeepInterfacesOffTheLan(CZinkoDoc& doc) {
    for (auto& comp : doc.comps) {
        if (comp->type == devicetypes::kEthernetCi)
            comp->ethernetCI.flags &= ~CEthernetCI::kFlagRoutingAllowed;
    }
}

TEST_F(WholeRecalculationTest, GeneratedProjectsGetTheRecordedRoutes) {
    struct Case {
        const char* name;
        void (*make)(CZinkoDoc&);
    };
    const Case cases[] = {
        {"project of 300 devices", [](CZinkoDoc& d) { benchproject::MakeProject(d, 300); }},
        {"mesh of 1000 connections",
         [](CZinkoDoc& d) { benchproject::MakeDenseMesh(d, UiOf(d.Services())); }},
        {"project of 1000 devices, no interface routing over the LAN",
         [](CZinkoDoc& d) {
             benchproject::MakeProject(d, 1000);
             KeepInterfacesOffTheLan(d);
         }},
        {"project of 2000 devices", [](CZinkoDoc& d) { benchproject::MakeProject(d, 2000); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshDoc();
        c.make(*doc);
        recalcrecord::CompareWithRecord(*doc, std::string("generated.") + c.name);
        // A second run over the routes the first one wrote writes them again.
        recalcrecord::CompareWithRecord(*doc, std::string("generated again.") + c.name);
    }
}

// Every other interface leaves the LAN.
void TakeEveryOtherInterfaceOffTheLan(CZinkoDoc& doc) {
    bool off = false;
    for (auto& comp : doc.comps) {
        if (comp->type != devicetypes::kEthernetCi) continue;
        if (off) comp->ethernetCI.flags &= ~CEthernetCI::kFlagRoutingAllowed;
        off = !off;
    }
}

// The devices' target, routing and sensor tables as text, for a comparison that names the first
// difference.
std::string TablesOf(const CZinkoDoc& doc) {
    std::ostringstream out;
    for (const auto& comp : doc.comps) {
        out << comp->id << ":";
        for (const auto& t : comp->targetEntries)
            out << " t" << t->AdressNext << "/" << t->AdressTarget << "/" << t->ChannelTarget << "/"
                << t->Flags;
        for (const auto& r : comp->routingEntries)
            out << " r" << r->AdressFirst << "/" << r->ChannelFirst << "/" << r->AdressNext << "/"
                << r->AdressLast << "/" << r->ChannelLast << "/" << r->Flags;
        for (const auto& e : comp->sensorEntries)
            out << " s" << e->Adress << "/" << e->ChannelSensor << "/" << e->ChannelAktor << "/"
                << e->Flags;
        out << "\n";
    }
    return out.str();
}

// The connections calculated one by one, each in a calculation of its own, in the order of the
// whole recalculation; the sensor and receiver ids of those that failed, as the recalculation
// lists them.
std::vector<std::uint32_t> CalculateEachOnItsOwn(CZinkoDoc& doc) {
    std::vector<std::uint32_t> failed;
    for (const auto& comp : doc.comps) {
        for (std::size_t i = 0; i < comp->sensorEntries.size(); ++i) {
            CSensorEntry& e = *comp->sensorEntries[i];
            CComp* sensor = doc.FindCompById(e.Adress);
            if (!IsRealComp(sensor) || (e.Flags & CSensorEntry::kFlagCalculated)) continue;
            e.Flags |= CSensorEntry::kFlagCalculated;
            if (CalculateConnection(doc, sensor, e.ChannelSensor, comp.get(), e.ChannelAktor,
                                    false) == 0)
                continue;
            failed.push_back(sensor->id);
            failed.push_back(comp->id);
        }
    }
    return failed;
}

TEST_F(WholeRecalculationTest, RecalculationWritesWhatEachCalculationAloneWrites) {
    // Interfaces on and off the LAN: a connection that ends at one off the LAN links the LAN
    // interfaces differently, and the next one links them as before.
    FreshDoc();
    std::unique_ptr<CZinkoDoc> alone = std::move(doc);
    FreshDoc();
    for (CZinkoDoc* d : {doc.get(), alone.get()}) {
        d->autoPathSearch = 1;  // no interface's broadcast mark to clear at the end
        benchproject::MakeProject(*d, 300);
        TakeEveryOtherInterfaceOffTheLan(*d);
        ClearCalculatedFlags(*d);
    }
    const bool failed = RecalcAllConnections(*doc);
    const std::vector<std::uint32_t> failedAlone = CalculateEachOnItsOwn(*alone);
    ASSERT_FALSE(failedAlone.empty());  // the project has connections without a way
    EXPECT_TRUE(failed);
    EXPECT_EQ(doc->routeFailureDevices, failedAlone);
    EXPECT_EQ(TablesOf(*doc), TablesOf(*alone));
    EXPECT_FALSE(AnyOverrideLeft());
}

TEST_F(WholeRecalculationTest, LongWaysOverTheLanAreFoundBeforeAndAfterAnInterfaceOffIt) {
    // S1 and S3 reach their receivers only through three routers, the LAN link of E1 and E2
    // (which do not hear each other by radio) and a router: seven hops, more than the first hop
    // limit, so each search asks at its fifth stage whether it can still reach its receiver. In
    // between, S2 talks to E3, an interface off the LAN.
    CComp& s1 = Add(kButton, 0x10001, "S1");
    CComp& s2 = Add(kButton, 0x10002, "S2");
    CComp& s3 = Add(kButton, 0x10003, "S3");
    CComp& r1 = Add(kRouter, 0x50001, "R1");
    CComp& r2 = Add(kRouter, 0x50002, "R2");
    CComp& r3 = Add(kRouter, 0x50003, "R3");
    CComp& e1 = Add(kEci, 0x70001, "E1");
    CComp& e2 = Add(kEci, 0x70002, "E2");
    CComp& r4 = Add(kRouter, 0x50004, "R4");
    // The receivers in the order the recalculation takes them.
    CComp& a1 = Add(kSwitch, 0x20001, "A1");
    CComp& e3 = Add(kEci, 0x70003, "E3");
    CComp& a3 = Add(kSwitch, 0x20003, "A3");
    e3.ethernetCI.flags &= ~CEthernetCI::kFlagRoutingAllowed;
    Link(s1, r1, 60);
    Link(s3, r1, 60);
    Link(r1, r2, 60);
    Link(r2, r3, 60);
    Link(r3, e1, 60);
    Link(e1, e2, 120);
    Link(e2, r4, 60);
    Link(r4, a1, 60);
    Link(r4, a3, 60);
    Link(s2, e3, 50);
    Ui& ui = UiOf(TestServices());
    for (auto [sensor, receiver] :
         {std::pair{&s1, &a1}, std::pair{&s2, &e3}, std::pair{&s3, &a3}}) {
        ASSERT_TRUE(receiver->AddSensorEntry(ui, sensor, 0, 0, 10, 2));
    }
    SetHopLimit(TestState(), 8);

    ClearCalculatedFlags(*doc);
    EXPECT_FALSE(RecalcAllConnections(*doc)) << doc->routeFailureText;
    for (CComp* sensor : {&s1, &s3}) {
        EXPECT_EQ(sensor->targetEntries[0]->AdressNext, r1.id) << sensor->name;
        EXPECT_GE(e1.FindRoutingEntry(sensor->id, 0, e2.id, 0, 0), 0) << sensor->name;
    }
    EXPECT_EQ(s2.targetEntries[0]->AdressTarget, e3.id);
    EXPECT_FALSE(AnyOverrideLeft());
}

}  // namespace
