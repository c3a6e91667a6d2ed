// The Divo-Zovavez's sheet draws every page with its texts; with ZK_SNAPSHOT_DIR set each page is
// saved as a PNG to be looked at.

#include <QPixmap>

#include "RmSheetFixture.h"

namespace {

using namespace rmsheet;

class RmPagesRendering : public RmSheetFixture {};

TEST_F(RmPagesRendering, EveryPageDraws) {
    CComp& rm = PlaceRoomManager(37);
    CRoomManager& m = rm.roomManager;
    for (int i = 0; i < 4; ++i) Target(rm, 120 + i);
    m.outputs[1]->analog = 1;
    m.outputs[1]->startState = CRMAusgang::kStartSendValue;
    m.outputs[1]->startValue = 60;
    CComp& lamp = Place(16, "Lampe Flur");
    lamp.AppendSensorEntry(rm.id, 120, 0);
    Feed(rm, 19, 100, "Fensterkontakt", 0);
    Feed(rm, 24, 101, "Außenfühler", 0);
    m.inputs[1]->analog = 1;
    Feed(rm, 19, 11, "Umschalter");
    Target(rm, 90);
    m.furtherFunctions = 1;
    m.presenceSimulation.release = CRMVar(CRMVar::kFlag, 1, 1);
    Feed(rm, 50, 14, "Display");
    Target(rm, 60);
    Target(rm, 50);
    Target(rm, 40);
    Target(rm, 30);
    Target(rm, 51);
    Feed(rm, 24, 10, "Außenfühler");
    m.shadingGroups[1]->release = CRMVar(CRMVar::kOutsideTemperature, 0, 0);
    Target(rm, 70);
    Feed(rm, 19, 140, "Fensterkontakt Süd");
    Feed(rm, 19, 180, "Rauchmelder Flur");
    Target(rm, 182);
    m.smokeGeneral.actionOn = 1;
    const QString folder = qEnvironmentVariable("ZK_SNAPSHOT_DIR");
    OpenSheet(rm, [&](PropertySheet& sheet) {
        for (int resource : {106, 246, 250, 254, 248, 252, 256, 267, 257, 1923}) {
            ASSERT_NE(ShowPage(sheet, resource), nullptr) << resource;
            const QPixmap picture = sheet.grab();
            const QWidget* page = sheet.ActivePage();
            // Nothing of the page is cut off.
            EXPECT_GE(page->width(), page->sizeHint().width()) << resource;
            EXPECT_GE(page->height(), page->sizeHint().height()) << resource;
            EXPECT_FALSE(picture.isNull()) << resource;
            if (!folder.isEmpty()) {
                EXPECT_TRUE(picture.save(folder + QString("/sheet%1.png").arg(resource)));
            }
        }
    });
}

}  // namespace
