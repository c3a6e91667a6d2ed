// The temperature sensor and room controller dialogs draw with their texts; with ZK_SNAPSHOT_DIR
// set each is saved as a PNG to be looked at.

#include "support/qt/DeviceDialogFixture.h"

namespace sensor_dialog_rendering_test {

namespace {

using namespace devdlg;

// Each test places a device, sets its fields and calls RenderSettings, whose second argument is
// false for the settings dialog and true for the OEM one; the third names the picture.
class SensorDialogRendering : public ProgramFixture {};

TEST_F(SensorDialogRendering, TheTemperatureSensorDialogDraws) {
    CComp& sensor = Place(23, "Temperatursensor");
    sensor.tempSensor.sendModeB = 1;
    sensor.tempSensor.cyclicSendingA = 1;
    RenderSettings(sensor, false, "dialog164");
}

TEST_F(SensorDialogRendering, TheRoomControllerDialogDraws) {
    CComp& controller = Place(5, "Raumcontroller");
    controller.swMajor = 11;
    RenderSettings(controller, false, "dialog170");
    // The same controller is drawn a second time with just these two modes changed, under a name
    // of its own so that both states can be told apart.
    controller.raumcontroller.heatingActuatorMode = 1;
    controller.raumcontroller.sendMode = 1;
    RenderSettings(controller, false, "dialog170-heating");
}

TEST_F(SensorDialogRendering, TheRoomControllersOemDialogsDraw) {
    CComp& controller = Place(5, "Raumcontroller");
    controller.swMajor = 11;
    RenderSettings(controller, true, "dialog2026");
    CComp& humidity = Place(51, "RC Feuchte");
    humidity.swMajor = 11;
    RenderSettings(humidity, true, "dialog2018");
}

TEST_F(SensorDialogRendering, TheHumidityRoomControllerDialogDraws) {
    CComp& controller = Place(51, "RC Feuchte");
    controller.rcFeuchte.humiditySendMode = 1;
    controller.rcFeuchte.humidityCyclicSending = 1;
    RenderSettings(controller, false, "dialog273");
    controller.rcFeuchte.heatingActuatorMode = 1;
    controller.rcFeuchte.sendMode = 1;
    // Only the send mode goes back to 0; humidityCyclicSending keeps the 1 set for the first
    // picture, so the second is drawn with that combination.
    controller.rcFeuchte.humiditySendMode = 0;
    RenderSettings(controller, false, "dialog273-heating");
}

}  // namespace

}  // namespace sensor_dialog_rendering_test
