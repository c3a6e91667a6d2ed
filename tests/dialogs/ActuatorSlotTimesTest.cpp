// The slot times of the switching, dimming and analog actuators: only a slider the user moved
// stores its time.

#include <QLabel>
#include <QSlider>

#include "ActuatorDialogFixture.h"
#include "DeviceTypeCodes.h"
#include "ui/TimeSlider.h"

namespace actuator_slot_times_test {

namespace {

using namespace devdlg;

class ActuatorSlotTimesTest : public ActuatorFixture {};

struct SlotTimesCase {
    int type;
    std::array<int, 4> functions;
    std::array<int, 4> times;
    std::array<int, 4> operationTimes;
};

// 11 s and 65 s lie between two slider steps, 1 s under the blink's least interval; an
// operation time of 0 under the slider's least second.
const SlotTimesCase kSlotTimesCases[] = {
    {kSwitchActuator, {11, 12, 13, 16}, {11, 65, 125, 1}, {0, 0, 0, 0}},
    {kSwitchActuator, {16, 11, 0, 12}, {1, 11, 0, 65}, {0, 0, 0, 7}},
    {kDimmer, {11, 12, 16, 13}, {11, 65, 1, 125}, {0, 0, 0, 0}},
    {kDimmer, {10, 0, 0, 0}, {11, 65, 1, 125}, {0, 0, 0, 0}},  // 1 to 3 locked
    {kAnalogActuator, {11, 12, 16, 13}, {11, 65, 1, 125}, {0, 0, 0, 0}},
};

void FillTimes(CSensorEntry& entry, const SlotTimesCase& c) {
    std::copy(c.times.begin(), c.times.end(), std::begin(entry.EZ));
    std::copy(c.operationTimes.begin(), c.operationTimes.end(), std::begin(entry.BZ));
    // The dimmers' own fields hold valid values, so that OK is not refused for them.
    std::fill(std::begin(entry.DSpeed), std::end(entry.DSpeed), 10);
    std::fill(std::begin(entry.DPreset), std::end(entry.DPreset), 50);
}

// Looking at every slot and pressing OK leaves the table as it was, also times the sliders
// cannot show.
TEST_F(ActuatorSlotTimesTest, LookingAtTheSlotsChangesNoTime) {
    for (const SlotTimesCase& c : kSlotTimesCases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.functions[0]);
        CComp& button = Place(kDoubleButton, "Taster");
        CComp& actuator = Place(c.type, "Aktor");
        FillTimes(Link(actuator, button, 0, c.functions), c);
        const auto before = Table(actuator);
        OpenSettings(actuator, [&](DeviceDialog& d) {
            for (int slot : {1, 2, 3, 0}) ClickSlot(d, slot);
            Press(d, DeviceDialog::kOkOnly);
        });
        EXPECT_EQ(Table(actuator), before);
    }
}

// Moving one slider stores its time and leaves the other slider's time alone.
TEST_F(ActuatorSlotTimesTest, EachSliderStoresOnlyItsOwnTime) {
    for (int type : {kSwitchActuator, kDimmer, kAnalogActuator}) {
        for (bool moveOperation : {false, true}) {
            SCOPED_TRACE(testing::Message() << type << (moveOperation ? " operation" : " time"));
            CComp& button = Place(kDoubleButton, "Taster");
            CComp& actuator = Place(type, "Aktor");
            const SlotTimesCase c{type, {11, 12, 0, 0}, {11, 65, 0, 0}, {0, 0, 0, 0}};
            FillTimes(Link(actuator, button, 0, c.functions), c);
            int movedTo = 0;
            OpenSettings(actuator, [&](DeviceDialog& d) {
                ClickSlot(d, 1);
                const char* name = moveOperation ? "operationTime" : "1019";
                auto* slider = moveOperation ? Named<QSlider>(d, "operationTime")
                                             : d.Control<QSlider>(1019);
                ASSERT_TRUE(slider->isVisibleTo(&d));
                MoveTo(d, name, slider->value() + 1);
                movedTo = TimeSliderValue(slider);
                ClickSlot(d, 0);
                Press(d, DeviceDialog::kOkOnly);
            });
            const CSensorEntry& stored = *actuator.sensorEntries[0];
            EXPECT_EQ(stored.EZ[0], 11);
            EXPECT_EQ(stored.EZ[1], moveOperation ? 65 : movedTo);
            EXPECT_EQ(stored.BZ[0], 0);
            EXPECT_EQ(stored.BZ[1], moveOperation ? movedTo : 0);
        }
    }
}

// A newly chosen function takes the time the slider shows where the stored one lies outside its
// range: the blink's least interval is 2 s.
TEST_F(ActuatorSlotTimesTest, ANewFunctionTakesTheShownTimeOutsideTheStoredOnesRange) {
    for (int type : {kSwitchActuator, kDimmer, kAnalogActuator}) {
        SCOPED_TRACE(type);
        CComp& button = Place(kDoubleButton, "Taster");
        CComp& actuator = Place(type, "Aktor");
        const SlotTimesCase c{type, {11, 12, 0, 0}, {0, 65, 0, 0}, {0, 0, 0, 0}};
        FillTimes(Link(actuator, button, 0, c.functions), c);
        OpenSettings(actuator, [&](DeviceDialog& d) {
            ASSERT_TRUE(Choose(d, 16));
            Press(d, DeviceDialog::kOkOnly);
        });
        const CSensorEntry& stored = *actuator.sensorEntries[0];
        EXPECT_EQ(stored.Funktion[0], 16);
        EXPECT_EQ(stored.EZ[0], 2);
        EXPECT_EQ(stored.EZ[1], 65);
    }
}

// A ticked "Verzögerungszeit" never stands at "keine Funktion": a delay chosen over a stored 0
// shows, and stores, the slider's first time, and the slider goes no lower. A slot merely looked
// at shows its stored 0 as it is and keeps it.
TEST_F(ActuatorSlotTimesTest, AChosenDelayNeverStandsAtNoFunction) {
    for (int type : {kSwitchActuator, kDimmer, kAnalogActuator}) {
        for (int code : {11, 12}) {
            SCOPED_TRACE(testing::Message() << type << " function " << code);
            CComp& button = Place(kDoubleButton, "Taster");
            CComp& actuator = Place(type, "Aktor");
            const SlotTimesCase c{type, {0, code, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
            FillTimes(Link(actuator, button, 0, c.functions), c);
            OpenSettings(actuator, [&](DeviceDialog& d) {
                ClickSlot(d, 1);
                EXPECT_EQ(d.Control<QLabel>(1021)->text(), "keine Funktion");  // as stored
                ClickSlot(d, 0);
                ASSERT_TRUE(Choose(d, code));
                auto* slider = d.Control<QSlider>(1019);
                ASSERT_TRUE(slider->isVisibleTo(&d));
                EXPECT_EQ(d.Control<QLabel>(1021)->text(), "1 Sekunden");
                slider->triggerAction(QAbstractSlider::SliderToMinimum);
                EXPECT_EQ(d.Control<QLabel>(1021)->text(), "1 Sekunden");
                Press(d, DeviceDialog::kOkOnly);
            });
            const CSensorEntry& stored = *actuator.sensorEntries[0];
            EXPECT_EQ(stored.Funktion[0], code);
            EXPECT_EQ(stored.EZ[0], 1);
            EXPECT_EQ(stored.EZ[1], 0);
        }
    }
}

}  // namespace

}  // namespace actuator_slot_times_test
