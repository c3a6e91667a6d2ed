// Every actuator window with the linked-sensor list and the four event slots, opened for an
// actuator that no sensor of the plan is linked with, says why nothing can be set and shows the
// list and the slot side greyed; once a sensor is linked the note is gone and the slots work.

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

#include "ActuatorDialogFixture.h"
#include "DeviceTypeCodes.h"
#include "dialogs/ActuatorDialogTexts.h"
#include "model/DeviceSettingsRules.h"
#include "platform/StringTable.h"
#include "support/TypeTable.h"

namespace actuator_without_sensor_test {

namespace {

using namespace devdlg;
namespace ds = devicesettings;

constexpr int kNewestVersion = 200;

class ActuatorWithoutSensor : public ActuatorFixture {
protected:
    static QLabel* Note(const Dialog& d) { return Named<QLabel>(d, "noSensorNote"); }
    // Whether the kind's settings window is one with sensor slots (opened once to see).
    bool HasSensorSlots(int type) {
        const ds::SettingsRule* rule = ds::SettingsRuleOf(type);
        if (!rule || rule->form != ds::SettingsForm::Dialog) return false;
        CComp& comp = Place(type, "Probe");
        comp.swMajor = kNewestVersion;
        bool hasSlots = false;
        OpenSettings(comp, [&](DeviceDialog& d) {
            hasSlots = dynamic_cast<SensorSlotDialog*>(&d) != nullptr;
            Press(d, IDCANCEL);
        });
        return hasSlots;
    }
};

TEST_F(ActuatorWithoutSensor, TheWindowSaysWhyNothingCanBeSetAndShowsTheSlotsGreyed) {
    const QString note = QStr(LoadString(act_text::kNoSensorLinked));
    ASSERT_FALSE(note.isEmpty());
    std::vector<int> walked;
    for (const int type : typetable::NamedTypes()) {
        if (!HasSensorSlots(type)) continue;
        SCOPED_TRACE("type " + std::to_string(type));
        walked.push_back(type);
        CComp& actuator = Place(type, "Aktor");
        actuator.swMajor = kNewestVersion;
        OpenSettings(actuator, [&](DeviceDialog& d) {
            ASSERT_NE(Note(d), nullptr);
            EXPECT_TRUE(Note(d)->isVisible());
            EXPECT_EQ(Note(d)->text(), note);
            EXPECT_FALSE(List(d)->isEnabled());
            EXPECT_FALSE(Functions(d)->isEnabled());
            EXPECT_FALSE(Named<QLabel>(d, "functionLabel")->isEnabled());
            for (int slot = 0; slot < 4; ++slot) EXPECT_FALSE(SlotButton(d, slot)->isEnabled());
            Press(d, IDCANCEL);
        });
        CComp& sensor = Place(kDoubleButton, "Taster");
        Link(actuator, sensor, 0);
        OpenSettings(actuator, [&](DeviceDialog& d) {
            EXPECT_FALSE(Note(d)->isVisible());
            EXPECT_TRUE(List(d)->isEnabled());
            EXPECT_TRUE(Functions(d)->isEnabled());
            EXPECT_TRUE(SlotButton(d, 0)->isEnabled());
            Press(d, IDCANCEL);
        });
    }
    // The switching, dimming, blind and analog actuators at least.
    for (int type : {kSwitchActuator, kDimmer, kBlind, kAnalogActuator, kSafetyBlind}) {
        EXPECT_NE(std::find(walked.begin(), walked.end(), type), walked.end()) << type;
    }
}

}  // namespace

}  // namespace actuator_without_sensor_test
