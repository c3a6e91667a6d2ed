// "Alle Verbindungen neu berechnen" on generated projects of hundreds and thousands of devices
// writes the routes the record holds (made with the linear search through the devices' tables);
// the route tests' own meshes are compared as each test ends.

#include "bench/support/BenchProject.h"
#include "model/EthernetCI.h"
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

}  // namespace
