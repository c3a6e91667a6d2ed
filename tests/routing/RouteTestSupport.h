#pragma once
// A live project for the route tests: small meshes of sensors, routers and actuators whose
// links are set in both directions, as a read-in finds them.

#include <string>
#include <vector>

#include "model/DeviceTypes.h"
#include "model/ReceptionThresholds.h"
#include "routing/RecalcRecord.h"
#include "routing/RouteCalculation.h"
#include "routing/RouteReport.h"
#include "routing/RouteSearch.h"
#include "routing/RoutingServices.h"
#include "support/DocTestSupport.h"
#include "support/ServiceSlot.h"
#include "support/TestServices.h"

// Records the information windows instead of showing them.
class RecordingInformationWindow final : public InformationWindow {
public:
    void ShowInformation(const InformationText& info) override { shown.push_back(info); }
    std::vector<InformationText> shown;

private:
    const ServiceSlot<InformationWindow*> inForce_{&RoutingServices::informationWindow, this};
};

class RouteTest : public DocTest {
protected:
    static constexpr int kButton = 1;   // battery sensor with one target slot
    static constexpr int kInput = 19;   // mains-powered binary input
    static constexpr int kSwitch = 16;  // switching actuator, routes
    static constexpr int kRouter = 52;  // routing actuator
    static constexpr int kEci = devicetypes::kEthernetCi;

    void SetUp() override {
        DocTest::SetUp();
        SetHopLimit(TestState(), 4);
        doc = std::make_unique<CZinkoDoc>(false, TestServices());
        doc->goodConnectionsOnly = 0;
        doc->ApplyQualityThresholds();
        doc->autoPathSearch = 0;
    }
    void TearDown() override {
        // The mesh the test made, its routes recalculated whole as the record has them.
        if (doc && !HasFailure()) recalcrecord::CompareWithRecord(*doc);
        doc.reset();
        ApplyGoodConnectionsOnly(TestState(), false);
        SetHopLimit(TestState(), 4);
        DocTest::TearDown();
    }

    // A device of the installation, read in: on the air, not a planned one.
    CComp& Add(int type, std::uint32_t id, const std::string& name) {
        CComp& c = AddComp(*doc, type, id);
        c.name = name;
        c.planned = 0;
        c.pendingMask = 0;
        return c;
    }
    static void Link(CComp& a, CComp& b, std::int32_t value) {
        a.SetNeighbour(b.id, value);
        b.SetNeighbour(a.id, value);
    }
    // The actuator's sensor entry for the sensor's channel 0, or null.
    static CSensorEntry* Entry(CComp& actuator, const CComp& sensor, std::uint32_t channel = 0) {
        const int i = actuator.FindSensorEntry(&sensor, channel, 255);
        return i < 0 ? nullptr : actuator.sensorEntries[static_cast<std::size_t>(i)].get();
    }
    int Connect(CComp& s, CComp& a, std::uint32_t channel = 0) {
        return CalculateConnection(*doc, &s, channel, &a, 0, true);
    }
    bool AnyOverrideLeft() const {
        for (const auto& comp : doc->comps) {
            for (const auto& e : comp->neighbourEntries) {
                if (e->RssiOverride != 0) return true;
            }
        }
        return false;
    }
    static std::vector<std::uint32_t> Nexts(const CComp& router) {
        std::vector<std::uint32_t> result;
        for (const auto& e : router.routingEntries) result.push_back(e->AdressNext);
        return result;
    }

    std::unique_ptr<CZinkoDoc> doc;
    RecordingInformationWindow info;
};
