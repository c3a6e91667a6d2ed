// The device dialogs draw with their texts; with ZK_SNAPSHOT_DIR set each is saved as a PNG to be
// looked at.

#include <QPixmap>

#include "DeviceDialogFixture.h"

namespace {

using namespace devdlg;

class DeviceDialogRendering : public ProgramFixture {
protected:
    void Render(CComp& comp, bool oem, const char* name) {
        OpenSettings(
            comp,
            [name](DeviceDialog& d) {
                const QPixmap picture = d.grab();
                EXPECT_FALSE(picture.isNull()) << name;
                EXPECT_GT(d.width(), 100) << name;
                const QString folder = qEnvironmentVariable("ZK_SNAPSHOT_DIR");
                if (!folder.isEmpty()) {
                    EXPECT_TRUE(picture.save(folder + "/" + name + ".png"));
                }
                Press(d, IDCANCEL);
            },
            oem);
    }
};

}  // namespace

TEST_F(DeviceDialogRendering, TheImpulseInputAndEnergySensorDialogsDraw) {
    CComp& input = Place(53, "Impulseingang");
    input.impulsIn.sendOnB = 0;
    Render(input, false, "dialog1940");
    CComp& sensor = Place(54, "Energiesensor");
    sensor.energieMS.transmitCurrent = 1;
    Render(sensor, false, "dialog1942");
    Render(sensor, true, "dialog2042");
}
