// The Divo-Zovavez's sheet draws every page with its texts; with ZK_SNAPSHOT_DIR set each page is
// saved as a PNG to be looked at.

#include <QPixmap>

#include "RmSheetFixture.h"
#include "roommanager/RMEnergie.h"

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
    Feed(rm, 53, 190, "Impulszähler Gas");
    Feed(rm, 54, 196, "Energiesensor Küche");
    Feed(rm, 63, 202, "Gateway Strom");
    Feed(rm, 62, 208, "Zählerschnittstelle", 17);
    for (const auto& [k, type] : {std::pair{1, 54}, std::pair{2, 63}, std::pair{3, 62}}) {
        m.energyInputs[k]->feedingType = type;
        m.energyInputs[k]->SetDefaults(k);
    }
    m.modemSettings.SetTargetName("Hausmeister", 0);
    m.modemSettings.SetTargetNumber("0171 2345678", 0);
    m.modemSettings.SetTargetName("Nachbar", 1);
    m.modemSettings.SetTargetNumber("089 123456", 1);
    // The modem pages drawn with their controls in use.
    CRMBluetoothAlarm& alarm = *m.alarms[0];
    alarm.enabled = 1;
    alarm.firstWaitForConfirmation = 1;
    alarm.secondWaitForConfirmation = 1;
    alarm.selections[4] = 112;
    m.callSettings.actionEnabled = 1;
    m.callSettings.signalEnabled = 1;
    m.callSettings.callers = {0, 1, 255, 255, 255};
    m.textTemplates[0]->SetPart("Alarm im Haus", 0);
    const QString folder = qEnvironmentVariable("ZK_SNAPSHOT_DIR");
    OpenSheet(rm, [&](PropertySheet& sheet) {
        for (int resource : {106, 246, 250, 254, 248, 252, 256, 267, 257, 1945, 1948, 1951, 2096,
                             1957, 1964, 1961, 1968}) {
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
