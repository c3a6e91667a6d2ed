// The actuators' functions as read from the device: an untouched OK writes them back as they
// were, also in slots that the function of slot 0 makes unused; a function the user chose makes
// the entry ready for the table again.

#include "ActuatorDialogFixture.h"
#include "DeviceTypeCodes.h"
#include "support/qt/UntouchedSweep.h"

namespace actuator_slots_as_read_test {

namespace {

using namespace devdlg;

class ActuatorSlotsAsRead : public ActuatorFixture {};

TEST_F(ActuatorSlotsAsRead, AnUntouchedOkKeepsEveryFunctionAsRead) {
    const struct {
        int type;
        std::array<int, 4> read;
    } cases[] = {
        {kSwitchActuator, {10, 0, 10, 0}},   {kDimmer, {10, 10, 10, 10}},
        {kAnalogActuator, {10, 10, 10, 10}}, {kBlind, {10, 165, 238, 84}},
        {kSafetyBlind, {30, 48, 52, 134}},   {kSafetyBlind, {31, 10, 0, 38}},
    };
    CComp& button = Place(kDoubleButton, "Taster");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        CComp& actuator = Place(c.type, "Aktor");
        actuator.swMajor = 7;
        Link(actuator, button, 0, c.read);
        const Bytes image = untouched::Image(actuator);
        OpenSettings(actuator, [&](DeviceDialog& d) {
            for (int slot = 0; slot < 4; ++slot) {
                if (SlotButton(d, slot)->isEnabled()) ClickSlot(d, slot);
            }
            Press(d, DeviceDialog::kOkOnly);
        });
        ASSERT_EQ(actuator.sensorEntries.size(), 1u);
        EXPECT_EQ(FunctionsOf(*actuator.sensorEntries[0]), c.read);
        EXPECT_EQ(untouched::Image(actuator), image);
    }
}

// Choosing a function, even the one shown, on slot 0 makes that slot ready for the table; a slot
// the user did not change stays as the device holds it (the blind's window clears the slots its
// mode leaves unused as the user chooses it).
TEST_F(ActuatorSlotsAsRead, AChosenFunctionLeavesTheSlotsTheUserDidNotChange) {
    const struct {
        int type;
        std::array<int, 4> read;
        std::array<int, 4> stored;
    } cases[] = {
        {kSwitchActuator, {15, 0, 10, 0}, {10, 0, 10, 0}},
        {kDimmer, {15, 10, 10, 10}, {10, 10, 10, 10}},
        {kBlind, {11, 165, 238, 84}, {10, 0, 0, 0}},
    };
    CComp& button = Place(kDoubleButton, "Taster");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        CComp& actuator = Place(c.type, "Aktor");
        actuator.swMajor = 7;
        Link(actuator, button, 0, c.read);
        OpenSettings(actuator, [&](DeviceDialog& d) {
            ClickSlot(d, 0);
            ASSERT_TRUE(Choose(d, 10));
            Press(d, DeviceDialog::kOkOnly);
        });
        ASSERT_EQ(actuator.sensorEntries.size(), 1u);
        EXPECT_EQ(FunctionsOf(*actuator.sensorEntries[0]), c.stored);
    }
}

}  // namespace

}  // namespace actuator_slots_as_read_test
