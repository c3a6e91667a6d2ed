// "Löschen" of a connection line: refused while a Divo-Zovavez function uses an end, and the
// energy overview of a Divo-Zovavez forgetting exactly the input whose feed went; and the
// reception value as the lists show it in percent.

#include "RouteTestSupport.h"
#include "model/DeviceTypes.h"
#include "model/LoadBlocks.h"
#include "platform/Ui.h"
#include "roommanager/RMLogik.h"
#include "roommanager/RMSzene.h"
#include "routing/PlanDisconnect.h"
#include "routing/PlanMenuTextIds.h"
#include "support/TestServices.h"

namespace {

constexpr int kRoomManager = 26;
using devicetypes::kEnergySensor;
constexpr std::int32_t kEmpty = CRMEnergieAllg::kNoDataPoint;

class PlanDisconnectTest : public RouteTest {
protected:
    // A direct connection of the sensor's channel into the receiver's data point.
    static void Enter(CComp& sensor, std::uint32_t channel, CComp& receiver, std::uint32_t point) {
        ASSERT_TRUE(receiver.AddSensorEntry(UiOf(TestServices()), &sensor, channel, point, 0, 0));
        sensor.SetTarget(TestState(), static_cast<int>(channel), receiver.id, receiver.id, point,
                         0);
    }
};

TEST(ReceptionToPercent, MapsTheReceptionValueOntoThePercentShown) {
    const std::pair<std::int32_t, int> cases[] = {
        {-5, 100}, {50, 100}, {51, 98}, {70, 60}, {99, 2}, {100, 1}, {119, 1}, {120, 0}, {200, 0},
    };
    for (auto [value, percent] : cases) EXPECT_EQ(ReceptionToPercent(value), percent) << value;
}

TEST_F(PlanDisconnectTest, TheEnergyInputsOverviewSlotsEmptyAndNoOthers) {
    CComp& rm = Add(kRoomManager, 196608, "RM");
    CComp& meter = Add(kEnergySensor, 196609, "Zähler");
    Enter(meter, 0, rm, 196);  // energy input 1, the second one
    CRMEnergieAllg& overview = rm.roomManager.energyGeneral;
    overview.lines[0].dataPoint = 1;
    overview.lines[0].dataPointInUse = 3;
    overview.lines[1].dataPoint = 0;
    overview.lines[1].dataPointInUse = 3;
    overview.lines[2].furtherDataPoints[1] = 1;
    overview.lines[2].furtherInUse[1] = 3;
    overview.lines[2].furtherDataPoints[2] = 2;
    overview.changed = 0;
    rm.pendingMask = 0;

    ASSERT_TRUE(DeletePlanConnection(*doc, meter, 0, rm, 196));
    EXPECT_EQ(rm.FindSensorEntry(&meter, 0, 196), -1);
    EXPECT_EQ(overview.lines[0].dataPoint, kEmpty);
    EXPECT_EQ(overview.lines[0].dataPointInUse, 0);
    EXPECT_EQ(overview.lines[2].furtherDataPoints[1], kEmpty);
    EXPECT_EQ(overview.lines[1].dataPoint, 0);
    EXPECT_EQ(overview.lines[1].dataPointInUse, 3);
    EXPECT_EQ(overview.lines[2].furtherDataPoints[2], 2);
    EXPECT_EQ(overview.changed, 1);
    EXPECT_NE(rm.pendingMask & loadblocks::kParameters,
              0u);  // the Divo-Zovavez's block goes out with the load
}

TEST_F(PlanDisconnectTest, AConnectionOutsideTheEnergyInputsLeavesTheOverview) {
    CComp& rm = Add(kRoomManager, 196608, "RM");
    CComp& button = Add(kButton, 196609, "Taster");
    Enter(button, 0, rm, 100);  // an input, not an energy input
    rm.roomManager.energyGeneral.lines[0].dataPoint = 0;
    rm.pendingMask = 0;
    ASSERT_TRUE(DeletePlanConnection(*doc, button, 0, rm, 100));
    EXPECT_EQ(rm.roomManager.energyGeneral.lines[0].dataPoint, 0);
    EXPECT_EQ(rm.pendingMask & loadblocks::kParameters, 0u);
}

TEST_F(PlanDisconnectTest, AnOutputUsedInALogicLinkKeepsItsConnection) {
    CComp& rm = Add(kRoomManager, 196608, "RM");
    CComp& light = Add(kSwitch, 196609, "Licht");
    Enter(rm, 120, light, 0);  // the Divo-Zovavez's first output switches the light
    ASSERT_FALSE(rm.roomManager.logicLinks.empty());
    CRMLogik& link = *rm.roomManager.logicLinks[0];
    link.inUse = 1;
    link.target = CRMVar(CRMVar::kOutput, 0, 0);

    EXPECT_TRUE(IsConnectionUsedByRoomManager(rm, 120, light, 0));
    EXPECT_FALSE(DeletePlanConnection(*doc, rm, 120, light, 0));
    EXPECT_GE(light.FindSensorEntry(&rm, 120, 0), 0);
    ASSERT_EQ(ui.MessageIds(), std::vector<int>{plan_menu_text::kConnectionUsedByRoomManager});
    EXPECT_TRUE(ui.calls.back().text.starts_with(
        "Das Löschen dieser Verbindung ist nicht möglich, weil die verbundene Komponente im Room "
        "Manager verwendet ist"));

    // Switched off, the link no longer holds the output.
    link.inUse = 0;
    EXPECT_TRUE(DeletePlanConnection(*doc, rm, 120, light, 0));
    EXPECT_EQ(light.FindSensorEntry(&rm, 120, 0), -1);
}

TEST_F(PlanDisconnectTest, AnInputThatReleasesAnActiveSceneKeepsItsConnection) {
    CComp& rm = Add(kRoomManager, 196608, "RM");
    CComp& button = Add(kButton, 196609, "Taster");
    Enter(button, 0, rm, 100);
    ASSERT_FALSE(rm.roomManager.scenes.empty());
    auto& scene = *rm.roomManager.scenes[0];
    scene.inUse = 1;
    scene.release = CRMVar(CRMVar::kInput, 0, 0);
    EXPECT_FALSE(DeletePlanConnection(*doc, button, 0, rm, 100));
    EXPECT_GE(rm.FindSensorEntry(&button, 0, 100), 0);
}

}  // namespace
