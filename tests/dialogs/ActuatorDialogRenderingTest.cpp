// The actuator OEM dialogs and the heating actuator dialogs draw with their texts; with
// ZK_SNAPSHOT_DIR set each is saved as a PNG to be looked at.

#include "model/RoutingRecords.h"
#include "platform/Ui.h"
#include "support/TestServices.h"
#include "support/qt/DeviceDialogFixture.h"

namespace actuator_dialog_rendering_test {

namespace {

using namespace devdlg;

// Adds nothing to the base fixture but a suite name of its own. Apart from one null check, the
// tests assert nothing themselves, so what counts as drawn is decided in RenderSettings.
class ActuatorDialogRendering : public ProgramFixture {};

TEST_F(ActuatorDialogRendering, TheActuatorOemDialogsDraw) {
    RenderSettings(Place(16, "Schaltaktor"), true, "dialog159");
    RenderSettings(Place(17, "Dimmaktor"), true, "dialog162");
    // Types 18 and 27 share a dialog but not its state: 18 has the mode and safety controls
    // disabled, 27 has them enabled. Hence two renderings, with the type in the name to keep them
    // apart.
    RenderSettings(Place(18, "Jalousieaktor"), true, "dialog157-18");
    RenderSettings(Place(27, "Jalousieaktor"), true, "dialog157-27");
    RenderSettings(Place(25, "Analogaktor"), true, "dialog233");
}

TEST_F(ActuatorDialogRendering, TheHeatingActuatorDialogsDraw) {
    CComp& controller = Place(5, "Wohnzimmer");
    CComp& window = Place(19, "Fenster");
    CComp& heating = Place(55, "Heizungsaktor");
    heating.AddSensorEntry(UiOf(TestServices()), &controller, 0, 0, 10, 2);
    heating.AddSensorEntry(UiOf(TestServices()), &window, 1, 2, 10, 2);
    heating.heizungsaktor.assignedRcRcf = 1;
    // The same linked device is drawn twice; only the flag picks the OEM dialog over the normal
    // one.
    RenderSettings(heating, false, "dialog2008");
    RenderSettings(heating, true, "dialog2034");
}

TEST_F(ActuatorDialogRendering, TheAnalogActuatorDialogDraws) {
    CComp& button = Place(2, "Taster");
    CComp& analog = Place(25, "Analogaktor");
    analog.swMajor = 7;
    CSensorEntry* entry = analog.AppendSensorEntry(button.id, 0, 0);
    // Stops the test here on null, as the entry is dereferenced next.
    ASSERT_NE(entry, nullptr);
    entry->Funktion[0] = 20;
    RenderSettings(analog, false, "dialog232");
}

}  // namespace

}  // namespace actuator_dialog_rendering_test
