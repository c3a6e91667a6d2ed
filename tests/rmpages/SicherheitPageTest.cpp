// "Sicherheit": the security input rows by connection, the window-contact rows with their
// rooms, the alarm-state combos named by the typed texts, and what OK and "Abbrechen" leave in
// the configuration.

#include <QCheckBox>

#include "RmSheetFixture.h"
#include "model/LoadBlocks.h"
#include "rmpages/PropPageRMSicherheit.h"

namespace sicherheit_page_test {

namespace {

using namespace rmsheet;
using Page = CPropPageRMSicherheit;

// Stands for "no room" both in the combo's data and in a window contact's valueG.
constexpr int kNone = RmPage::kNoObject;

class SicherheitPage : public RmSheetFixture {
protected:
    // A Divo-Zovavez whose security is armed by a sensor button, so that the sheet has this
    // page with no input connected.
    CComp& Zentrale(int version) {
        CComp& rm = PlaceRoomManager(version);
        // The arming source replaces a connected input as the reason for the page. Tests can then
        // connect exactly the inputs they want to see.
        rm.roomManager.securityGeneral.armingSources[0].type = CRMSicherheitVar::kSensorButton;
        return rm;
    }
    void OnPage(CComp& rm, std::function<void(Page&, PropertySheet&)> act, int button = IDOK) {
        OnPageOf<Page>(rm, act, button);
    }
    // The row tables are indexed by size_t, so the int index of the tests is cast here. It must
    // not be negative.
    static const Page::InputIds& In(int i) { return Page::kInputRows[static_cast<size_t>(i)]; }
    static const Page::WindowIds& Win(int w) { return Page::kWindowRowIds[static_cast<size_t>(w)]; }
    // Asks whether the control would show if the page did, so the answer doesn't depend on whether
    // the page is in front.
    static bool Shown(Page& p, int id) { return p.Control(id)->isVisibleTo(&p); }
    // Both helpers return the device's own records, so a test can prepare them before the sheet
    // opens and read the result after it.
    static CRMSicherheit& Input(CComp& rm, int i) { return *rm.roomManager.securityInputs[i]; }
    static CRMSiFenster& Window(CComp& rm, int w) { return *rm.roomManager.windowContacts[w]; }
};

TEST_F(SicherheitPage, OnlyConnectedInputsHaveRows) {
    for (int version : {36, 37}) {
        SCOPED_TRACE(version);
        CComp& rm = Zentrale(version);
        // Security inputs start at object 170, so 173 is row 3 and the 171 below is row 1.
        Feed(rm, 19, 173, "Glasbruch", 1);
        rm.AppendSensorEntry(0xBEEF, 0, 171);  // its sender is no longer in the project
        OnPage(
            rm,
            [&](Page& page, PropertySheet&) {
                for (int i = 0; i < Page::kInputs; ++i) {
                    const auto& ids = In(i);
                    // A row shows or hides as a whole, so all eight of its controls are checked.
                    for (int id : {ids.name, ids.onText, ids.offText, ids.alarmState, ids.delayed,
                                   ids.minutes, ids.zone, ids.sensor}) {
                        EXPECT_EQ(Shown(page, id), i == 1 || i == 3) << i << " " << id;
                    }
                }
                EXPECT_TRUE(page.Control<QLineEdit>(In(3).sensor)->text().startsWith("Glasbruch"));
                // The entry alone keeps row 1 on the page; with its sender gone there is just no
                // name to show.
                EXPECT_EQ(page.Control<QLineEdit>(In(1).sensor)->text(), "");
                // Window rows don't depend on a connection: all are shown, but locked until a room
                // is chosen.
                for (int w = 0; w < Page::kWindowRows; ++w) {
                    EXPECT_TRUE(Shown(page, Win(w).room));
                    // Without a room the row has nothing to edit; the alarm state is only shown.
                    EXPECT_FALSE(page.Control(Win(w).closedText)->isEnabled());
                    EXPECT_FALSE(page.Control(Win(w).alarmState)->isEnabled());
                }
                EXPECT_TRUE(Shown(page, Page::kArmingDelay));
                // The arming delay shows in both versions, the show box only from 37.
                EXPECT_EQ(Shown(page, RmPage::kShowPage), version >= 37);
            },
            IDCANCEL);
    }
}

// Rows 0, 1 and 2 share the rooms. A room chosen in one row must vanish from the others and come
// back when it is released.
TEST_F(SicherheitPage, ARoomIsWatchedByOneWindowRowAtATime) {
    struct Case {
        int version;
        std::vector<int> offered;
    };
    // Only rooms with a connected window contact are offered. The contact in room 4, index 3,
    // counts from version 37 on; the earlier versions leave it out.
    for (const Case& c : {Case{30, {kNone, 0, 1}}, Case{31, {kNone, 0, 1}}, Case{36, {kNone, 0, 1}},
                          Case{37, {kNone, 0, 1, 3}}}) {
        SCOPED_TRACE(c.version);
        CComp& rm = Zentrale(c.version);
        Feed(rm, 19, 140, "Fenster Küche");  // room 1
        Feed(rm, 19, 145, "Fenster Bad");    // room 2, third contact
        Feed(rm, 19, 149, "Fenster Kind");   // room 4
        rm.roomManager.rooms[0]->name = "Küche";
        // The third row already watches the room with index 1 when the page opens.
        Window(rm, 2).valueG = 1;
        OnPage(rm, [&](Page& page, PropertySheet&) {
            auto rooms = [&](int w) { return page.Control<QComboBox>(Win(w).room); };
            // What the other rows may offer is the full list without the room held by row 2. For
            // version 37 that is none, 0 and 3.
            std::vector<int> others = c.offered;
            std::erase(others, 1);
            EXPECT_EQ(ItemData(rooms(0)), others);
            // The row that holds a room must still list it, or it could not show its own choice.
            EXPECT_EQ(ItemData(rooms(2)), c.offered);
            EXPECT_EQ(SelectedComboData(rooms(2)), 1);

            Choose(rooms(0), 0);
            // Entry 0 is "no room", so the first room is entry 1. It carries the typed room name.
            EXPECT_EQ(Items(rooms(0))[1], "Küche");
            std::erase(others, 0);
            // Now rows 0 and 2 hold a room each. Row 1 is left with none, and on version 37 also
            // with 3.
            EXPECT_EQ(ItemData(rooms(1)), others);
            EXPECT_TRUE(page.Control(Win(0).closedText)->isEnabled());
            EXPECT_TRUE(page.Control(Win(0).zone)->isEnabled());
            // The alarm state stays locked even with a room; the text, the zone and the minutes
            // are what a chosen room unlocks.
            EXPECT_FALSE(page.Control(Win(0).alarmState)->isEnabled());

            Choose(rooms(2), kNone);
            EXPECT_FALSE(page.Control(Win(2).minutes)->isEnabled());
            // Row 2 has let go of room 1, so row 1 may offer it again: none, 1 and 3 on version
            // 37. Room 0 is still held by row 0.
            std::vector<int> freed = c.offered;
            std::erase(freed, 0);
            EXPECT_EQ(ItemData(rooms(1)), freed);
        });
        EXPECT_EQ(Window(rm, 0).valueG, 0);
        EXPECT_EQ(Window(rm, 1).valueG, kNone);
        EXPECT_EQ(Window(rm, 2).valueG, kNone);
        EXPECT_EQ(Window(rm, 0).changed, 1);
        // The lists of row 1 were rebuilt several times, but nobody chose anything there, so it
        // must not count as changed.
        EXPECT_EQ(Window(rm, 1).changed, 0);
    }
}

// The combos list the off text, the on text and a dash entry for no alarm. Typing in a text field
// must rename the entry at once and keep the selection.
TEST_F(SicherheitPage, AlarmStatesAreNamedByTheTypedTexts) {
    CComp& rm = Zentrale(37);
    Feed(rm, 19, 170, "Tür");
    Feed(rm, 19, 140, "Fenster");
    Input(rm, 0).alarmState = 0;
    Window(rm, 0).valueG = 0;
    // The state 1 selects the second entry, "zu", while the input above starts on the first one.
    Window(rm, 0).valueH = 1;
    OnPage(rm, [&](Page& page, PropertySheet&) {
        auto* states = page.Control<QComboBox>(In(0).alarmState);
        EXPECT_EQ(Items(states), (QStringList{"Aus", "Ein", "-------------"}));
        Type(page.Control<QLineEdit>(In(0).onText), "Alarm");
        EXPECT_EQ(Items(states), (QStringList{"Aus", "Alarm", "-------------"}));
        // The rename must not move the selection: the data is still 0, although the entry next to
        // it has a new text.
        EXPECT_EQ(SelectedComboData(states), 0);
        // With the dashes selected, the off text is renamed as well. The selection must stay on
        // the last entry.
        Choose(states, Page::kNoAlarm);
        Type(page.Control<QLineEdit>(In(0).offText), "Ruhe");
        EXPECT_EQ(Items(states), (QStringList{"Ruhe", "Alarm", "-------------"}));
        EXPECT_EQ(SelectedComboData(states), Page::kNoAlarm);

        auto* window = page.Control<QComboBox>(Win(0).alarmState);
        EXPECT_EQ(Items(window), (QStringList{"offen", "zu", "-------------"}));
        Type(page.Control<QLineEdit>(Win(0).closedText), "dicht");
        EXPECT_EQ(Items(window), (QStringList{"offen", "dicht", "-------------"}));
        EXPECT_EQ(SelectedComboData(window), 1);
    });
    EXPECT_EQ(Input(rm, 0).onText, "Alarm");
    EXPECT_EQ(Input(rm, 0).offText, "Ruhe");
    EXPECT_EQ(Input(rm, 0).alarmState, Page::kNoAlarm);
    EXPECT_EQ(Input(rm, 0).changed, 1);
    EXPECT_EQ(Window(rm, 0).closedText, "dicht");
    // Only the closed text was typed. The window's state is the same 1 as before, now named
    // "dicht".
    EXPECT_EQ(Window(rm, 0).valueH, 1);
    EXPECT_EQ(Window(rm, 0).changed, 1);
}

TEST_F(SicherheitPage, OkStoresTheRowsAndTheGeneralSettings) {
    CComp& rm = Zentrale(37);
    // The objects give input rows 2 and 5, and 143 is a window contact of the second room, which
    // row 1 chooses below as index 1.
    Feed(rm, 19, 172, "Bewegung");
    Feed(rm, 19, 175, "Tür");
    Feed(rm, 19, 143, "Fenster");
    CRMSicherheitAllg& general = rm.roomManager.securityGeneral;
    // 6 is binary 110, so bit 0 is clear and two others are set. The show box must change only the
    // lowest one.
    general.valueR = 6;
    Input(rm, 5).zone = 7;        // no zone the page knows: kept
    Input(rm, 9).alarmState = 9;  // not connected: left alone
    const int before = UndoIndex();
    OnPage(rm, [&](Page& page, PropertySheet&) {
        // The combo has no entry for zone 7 and stays without a selection. OK must not turn that
        // into a zone.
        EXPECT_EQ(page.Control<QComboBox>(In(5).zone)->currentIndex(), -1);
        Type(page.Control<QLineEdit>(In(2).name), "Flur");
        page.Control<QCheckBox>(In(2).delayed)->click();
        Type(page.Control<QLineEdit>(In(2).minutes), "45");
        Choose(page.Control<QComboBox>(In(2).zone), 3);
        // The room comes first, as the zone, the minutes and the delay box of a window row are
        // locked without one.
        Choose(page.Control<QComboBox>(Win(1).room), 1);
        Choose(page.Control<QComboBox>(Win(1).zone), 2);
        // 240 is the highest value accepted; the next test shows 241 being refused.
        Type(page.Control<QLineEdit>(Win(1).minutes), "240");
        page.Control<QCheckBox>(Win(1).delayed)->click();
        Type(page.Control<QLineEdit>(Page::kArmingDelay), "30");
        // On this page the box sets bit 0 of valueR: 6 becomes 7.
        page.Control<QCheckBox>(RmPage::kShowPage)->click();
    });
    const CRMSicherheit& input = Input(rm, 2);
    EXPECT_EQ(input.name, "Flur");
    EXPECT_EQ(input.delayed, 1);
    EXPECT_EQ(input.cyclicReception, 45);
    EXPECT_EQ(input.zone, 3);
    EXPECT_EQ(input.changed, 1);
    EXPECT_EQ(Input(rm, 5).zone, 7);
    EXPECT_EQ(Input(rm, 9).alarmState, 9);
    const CRMSiFenster& window = Window(rm, 1);
    EXPECT_EQ(window.valueG, 1);
    EXPECT_EQ(window.valueJ, 2);
    EXPECT_EQ(window.valueI, 1);
    EXPECT_EQ(window.cyclicReception, 240);
    EXPECT_EQ(general.valueO, 30);
    EXPECT_EQ(general.valueR, 7);  // bit 0 set, the others kept
    EXPECT_EQ(general.changed, 1);
    // The page-visibility word and the load mark are not this box's.
    EXPECT_EQ(rm.pendingMask, loadblocks::kParameters);
    // Two input rows, a window row and the general settings went into one OK and take a single
    // undo copy.
    EXPECT_EQ(UndoIndex(), before + 1);
}

TEST_F(SicherheitPage, MinutesAndSecondsAboveFourHoursAreRefused) {
    // One round puts the value into the minutes of the first input row, the other into the arming
    // delay. Both have the same limit.
    for (bool seconds : {false, true}) {
        SCOPED_TRACE(seconds);
        CComp& rm = Zentrale(37);
        Feed(rm, 19, 170, "Tür");
        ui.calls.clear();
        OpenSheet(rm, [&](PropertySheet& sheet) {
            Page* page = ShowPage<Page>(sheet, Page::kResource);
            Type(page->Control<QLineEdit>(seconds ? Page::kArmingDelay : In(0).minutes), "241");
            // A valid edit on the same page, made after the bad one. The refused OK must not store
            // it, so the name keeps its default.
            Type(page->Control<QLineEdit>(In(0).name), "Haustür");
            Button(sheet, IDOK);
            EXPECT_TRUE(sheet.isVisible());
        });
        // Exactly one message is expected. The list was cleared at the start of the round, so the
        // first round's message can't count here.
        EXPECT_EQ(ui.MessageIds(), std::vector<int>{48103});
        // The message names the field and then the range. Rows are counted from 1 in the text, so
        // index 0 reads "Zeile 1".
        EXPECT_EQ(ui.calls.back().text,
                  (seconds ? std::string("Verzögerungszeit \"aktivieren\" bei Verlassen/Betreten "
                                         "(Eingänge und Fensterkontakte):")
                           : std::string("Zykl. Empfang erwartet in Minuten, Zeile 1:")) +
                      "\nGeben Sie bitte eine ganze Zahl zwischen 0 und 240 ein.");
        EXPECT_EQ(Input(rm, 0).name, CRMSicherheit::DefaultName(0));
        // Both numbers are still the 20 they had before, whichever field held the 241.
        EXPECT_EQ(Input(rm, 0).cyclicReception, 20);
        EXPECT_EQ(rm.roomManager.securityGeneral.valueO, 20);
    }
}

// A Cancel gives back the changed words the typing set too: the next load writes nothing.
TEST_F(SicherheitPage, CancelLeavesEverythingAsItWas) {
    // Touches an input text, a window room and the arming delay, one for each of the three kinds
    // of record the page writes.
    CComp& rm = Zentrale(37);
    Feed(rm, 19, 170, "Tür");
    Feed(rm, 19, 140, "Fenster");
    OnPage(
        rm,
        [&](Page& page, PropertySheet&) {
            Type(page.Control<QLineEdit>(In(0).onText), "auf");
            Choose(page.Control<QComboBox>(Win(0).room), 0);
            Type(page.Control<QLineEdit>(Page::kArmingDelay), "5");
        },
        IDCANCEL);
    EXPECT_EQ(Input(rm, 0).onText, "Ein");
    EXPECT_EQ(Window(rm, 0).valueG, kNone);
    EXPECT_EQ(rm.roomManager.securityGeneral.valueO, 20);
    // The values and the changed words are checked separately: a word left set would cause a load
    // even though the values are back.
    EXPECT_EQ(Input(rm, 0).changed, 0);
    EXPECT_EQ(Window(rm, 0).changed, 0);
    EXPECT_EQ(rm.roomManager.securityGeneral.changed, 0);
    EXPECT_EQ(rm.pendingMask, 0u);
}

TEST_F(SicherheitPage, Draws) {
    CComp& rm = Zentrale(37);
    // Connects rows 0, 1 and 4, so the drawing has a gap between the shown rows. The names count
    // from 1: 1, 2 and 5.
    for (int i : {0, 1, 4}) Feed(rm, 19, 170 + i, "Fensterkontakt " + std::to_string(i + 1));
    Feed(rm, 19, 140, "Fenster Küche");
    Feed(rm, 19, 143, "Fenster Bad");
    // Gives the first window row the kitchen's room, so that one row is drawn unlocked and the
    // others locked.
    Window(rm, 0).valueG = 0;
    OnPage(
        rm, [&](Page&, PropertySheet& sheet) { ExpectPageDrawn(sheet, "sheet1918.png"); },
        IDCANCEL);
}

}  // namespace

}  // namespace sicherheit_page_test
