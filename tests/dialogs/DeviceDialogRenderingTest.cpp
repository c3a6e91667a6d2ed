// The device dialogs draw with their texts; with ZK_SNAPSHOT_DIR set each is saved as a PNG to be
// looked at.

#include "model/VersionGates.h"
#include "support/qt/DeviceDialogFixture.h"

namespace device_dialog_rendering_test {

namespace {

using namespace devdlg;

class DeviceDialogRendering : public ProgramFixture {};

TEST_F(DeviceDialogRendering, TheImpulseInputAndEnergySensorDialogsDraw) {
    CComp& input = Place(53, "Impulseingang");
    input.impulsIn.sendOnB = 0;
    RenderSettings(input, false, "dialog1940");
    CComp& sensor = Place(54, "Energiesensor");
    sensor.energieMS.transmitCurrent = 1;
    // The first version with the OEM window.
    sensor.swMajor = version_gate::kEnergySensorExtraBlock;
    RenderSettings(sensor, false, "dialog1942");
    RenderSettings(sensor, true, "dialog2042");
}

// The actuator dialogs with four linked sensors of different kinds.
TEST_F(DeviceDialogRendering, TheActuatorDialogsDrawWithFourRows) {
    CComp& rocker = Place(2, "Taster Flur");
    CComp& remote = Place(21, "Fernbedienung");
    CComp& input = Place(19, "Binäreingang");
    CComp& controller = Place(5, "Raumcontroller");
    for (int type : {16, 17, 27}) {
        CComp& actuator = Place(type, "Aktor");
        for (const auto& [sensor, channel] :
             {std::pair<CComp*, int>{&rocker, 1}, {&remote, 2}, {&input, 0}, {&controller, 0}}) {
            CSensorEntry* e = actuator.AppendSensorEntry(sensor->id, channel, 0);
            e->Funktion[0] = 10;
        }
        RenderSettings(actuator, false, ("dialog" + std::to_string(type)).c_str());
    }
}

}  // namespace

}  // namespace device_dialog_rendering_test
