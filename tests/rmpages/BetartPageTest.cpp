// "Betriebsart umschalten": the modes all rooms take on the switch-over source's off and on, the
// source shown, and the rooms the Home-Manager sets.

#include <QCheckBox>
#include <QLabel>

#include "RmSheetFixture.h"
#include "rmpages/PropPageRMBetart.h"

namespace betart_page_test {

namespace {

using namespace rmsheet;
using Page = CPropPageRMBetart;

// Passes a test's steps to the page and leaves out the sheet, which most of these tests don't
// need. `act` may be captured by reference because OnPageOf runs it before returning.
class BetartPage : public RmSheetFixture {
protected:
    void OnPage(CComp& rm, std::function<void(Page&)> act, int button = IDOK) {
        OnPageOf<Page>(rm, [&act](Page& page, PropertySheet&) { act(page); }, button);
    }
    static QString Shown(Page& page, int id) { return page.Control<QLineEdit>(id)->text(); }
    // isHidden() reports whether the control itself was hidden, so the answer doesn't depend on
    // whether its parents are on screen.
    static bool Visible(Page& page, int id) { return !page.Control(id)->isHidden(); }
};

TEST_F(BetartPage, TheSourceIsTheSensorOnDataPoint11OrTheChosenSensorButton) {
    CComp& rm = PlaceRoomManager(37);
    // No sensor is connected to data point 11, so the stored choice decides: 2 is the right sensor
    // button.
    rm.roomManager.switchOverSource = 2;
    OnPage(rm, [](Page& page) {
        EXPECT_EQ(Shown(page, Page::kSourceText), "Rechter Sensortaster");
        EXPECT_TRUE(Visible(page, Page::kOffMode));
        EXPECT_TRUE(page.findChild<QLabel*>("warning")->isVisibleTo(&page));
        EXPECT_FALSE(Visible(page, Page::kHomeManagerText));
    });

    CComp& other = PlaceRoomManager(37);
    // Now the sensor on data point 11 is the source, shown by its name followed by the description
    // of its channel 1.
    const CComp& sensor = Feed(other, 19, 11, "Schalter Flur", 1);
    OnPage(other, [&](Page& page) {
        EXPECT_EQ(Shown(page, Page::kSourceText),
                  QStr("Schalter Flur " + CZinkoDoc::DescribeChannel(&sensor, 1)));
    });
}

TEST_F(BetartPage, OnlyTheHomeManagerLineWhenOnlyItsRoomsAreConnected) {
    CComp& rm = PlaceRoomManager(37);
    rm.roomManager.rooms[0]->name = "Wohnen";
    rm.roomManager.rooms[2]->name = "Bad";
    // Data points 90 and 92 belong to rooms[0] and rooms[2], which is why the line names "Wohnen,
    // Bad". Either direction of connection counts. With nothing on data point 11 and no sensor
    // button chosen, there is no source to show.
    Target(rm, 90);
    Feed(rm, 1, 92, "Home-Manager");
    OpenSheet(rm, [&](PropertySheet& sheet) {
        EXPECT_TRUE(captions.contains("Betriebsart umschalten"));
        Page* page = ShowPage<Page>(sheet, Page::kResource);
        EXPECT_EQ(Shown(*page, Page::kHomeManagerText),
                  "Die Betriebsart für Wohnen, Bad wird vom Home-Manager vorgegeben");
        EXPECT_TRUE(Visible(*page, Page::kHomeManagerText));
        for (int id : {Page::kSourceText, Page::kOffMode, Page::kOffModes, Page::kOnMode,
                       Page::kOnModes, Page::kSmsControl}) {
            EXPECT_FALSE(Visible(*page, id)) << id;
        }
        EXPECT_FALSE(page->findChild<QLabel*>("warning")->isVisibleTo(page));
    });
}

TEST_F(BetartPage, OkStoresTheFourModesAndKeepsTheHiddenSmsFlag) {
    CComp& rm = PlaceRoomManager(37);
    // Gives the page a source; without one the mode boxes would be hidden, as in the test above.
    Feed(rm, 19, 11, "Schalter");
    CRoomManager& m = rm.roomManager;
    m.smsControl = 1;
    m.switchOffMode = 60;
    m.switchOnModes = 77;  // none of the codes: no selection, and kept
    OnPage(rm, [](Page& page) {
        QComboBox* offMode = page.Control<QComboBox>(Page::kOffMode);
        EXPECT_EQ(Items(offMode), (QStringList{"keine", "Automatik", "Komfort", "Standby", "Nacht",
                                               "Frost- / Hitzeschutz", "Aus"}));
        EXPECT_EQ(SelectedComboData(offMode), 60);
        EXPECT_EQ(page.Control<QComboBox>(Page::kOnModes)->currentIndex(), -1);
        // Choose picks by item data, and the same code is what the model holds after OK: 30, 20
        // and 50 arrive unchanged.
        Choose(offMode, 30);
        Choose(page.Control<QComboBox>(Page::kOffModes), 20);
        Choose(page.Control<QComboBox>(Page::kOnMode), 50);
        EXPECT_TRUE(page.IsModified());
    });
    EXPECT_EQ(m.switchOffMode, 30);
    EXPECT_EQ(m.switchOffModes, 20);
    EXPECT_EQ(m.switchOnMode, 50);
    // The box had no selection and was left alone, so OK must not write an empty choice over the
    // 77.
    EXPECT_EQ(m.switchOnModes, 77);
    EXPECT_EQ(m.smsControl, 1);
}

}  // namespace

}  // namespace betart_page_test
