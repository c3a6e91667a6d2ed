// "Diverses", the last page of the Divo-Zovavez's sheet: general settings, the operator code, the
// switch-over source, the further functions, the display pages and the version details.

#include <QCheckBox>
#include <QLabel>
#include <QTimeEdit>

#include "RmSheetFixture.h"
#include "model/LoadBlocks.h"
#include "model/UndoHistory.h"
#include "rmpages/PropPageRMDiverses.h"
#include "rmpages/RmPageTexts.h"
#include "ui/UiStrings.h"

namespace diverses_page_test {

namespace {

using namespace rmsheet;
using Page = CPropPageRMDiverses;

// Opens the last page of the sheet and reaches its controls by id. The checks on `ui`, `captions`
// and the undo index rest on what the shared fixture records.
class DiversesPage : public RmSheetFixture {
protected:
    // Opens the sheet on "Diverses"; `act` works on the page, then the sheet is closed with
    // `button`.
    void OnPage(CComp& rm, std::function<void(Page&)> act, int button = IDOK) {
        OnPageOf<Page>(
            rm, [&act](Page& page, PropertySheet&) { act(page); }, button);
    }
    static QComboBox* Combo(Page& page, int id) { return page.Control<QComboBox>(id); }
    static QCheckBox* Box(Page& page, int id) { return page.Control<QCheckBox>(id); }
    static QString Label(Page& page, int id) { return page.Control<QLabel>(id)->text(); }
};

TEST_F(DiversesPage, TheOperatorCodeIsMaskedStoredAsItsNumberAndShownWithFourDigits) {
    CComp& rm = PlaceRoomManager(37);
    rm.roomManager.operatorCode = 7;
    OnPage(rm, [](Page& page) {
        auto* code = page.Control<QLineEdit>(Page::kOperatorCode);
        EXPECT_EQ(code->echoMode(), QLineEdit::Password);
        // The model holds the plain number 7; the field fills it up with zeros to four digits.
        EXPECT_EQ(code->text(), "0007");
        Type(code, "0012");
    });
    EXPECT_EQ(rm.roomManager.operatorCode, 12);
    // A new code marks the parameter block, and no other, as still to be loaded into the device.
    EXPECT_EQ(rm.pendingMask, loadblocks::kParameters);
    // Opened a second time to show that 12 comes back as "0012"; the cancel keeps this round from
    // writing.
    OnPage(
        rm,
        [](Page& page) { EXPECT_EQ(page.Control<QLineEdit>(Page::kOperatorCode)->text(), "0012"); },
        IDCANCEL);
}

// Every keystroke stays in the code field; OK takes four digits as their number and refuses
// anything else by the field's name (a shorter code too: the device asks for four digits, and
// "12" would silently become "0012"), with the typed text still there and nothing stored.
TEST_F(DiversesPage, AnOperatorCodeIsStoredAsTypedOrRefusedByName) {
    // Four digits give 0 to 9999, so -1 cannot be mistaken for a code that was stored.
    constexpr std::int32_t kRefused = -1;
    const struct {
        const char* typed;
        std::int32_t stored;
    } cases[] = {{"0000", 0},         {"12", kRefused},    {"0042", 42},       {"9999", 9999},
                 {"0", kRefused},     {"042", kRefused},   {"12o4", kRefused}, {"1,5", kRefused},
                 {"1e3", kRefused},   {"", kRefused},      {"NaN", kRefused},  {"-99999", kRefused},
                 {"12345", kRefused}, {"00000", kRefused}, {"+12", kRefused},  {" 12", kRefused}};
    for (const auto& t : cases) {
        SCOPED_TRACE(t.typed);
        CComp& rm = PlaceRoomManager(37);
        rm.roomManager.operatorCode = 7;
        // The mask is cleared after the set-up and the recorded messages are dropped, so the
        // checks below see only what this round's OK has done.
        rm.pendingMask = 0;
        ui.calls.clear();
        bool staysOpen = false;
        OnPageOf<Page>(
            rm,
            [&](Page& page, PropertySheet& sheet) {
                auto* code = page.Control<QLineEdit>(Page::kOperatorCode);
                Type(code, t.typed);
                EXPECT_EQ(code->text(), t.typed);
                // OK is pressed inside `act` so that the test can see whether the sheet stays
                // open. The IDCANCEL given to OnPageOf then closes a sheet that was refused.
                Button(sheet, IDOK);
                staysOpen = sheet.isVisible();
                // After an accepted code the sheet is closed, and the checks on the field make
                // sense only for a refusal.
                if (t.stored != kRefused) return;
                EXPECT_EQ(code->text(), t.typed);
                // The focus is on the refused field, so the user can correct the code at once.
                EXPECT_EQ(page.focusWidget(), code);
            },
            IDCANCEL);
        const bool refused = t.stored == kRefused;
        EXPECT_EQ(staysOpen, refused);
        // A refusal leaves the 7 from the set-up; otherwise the typed number is stored, 42 for
        // "0042".
        EXPECT_EQ(rm.roomManager.operatorCode, refused ? 7 : t.stored);
        if (refused) {
            // ASSERT and not EXPECT, because the next check reads calls[0] and needs a message to
            // be there.
            ASSERT_EQ(ui.MessageIds(), std::vector<int>{kStrCodeDigits});
            EXPECT_EQ(ui.calls[0].text,
                      "Bedienercode:\nGeben Sie bitte einen Code aus genau 4 Ziffern ein.");
            EXPECT_EQ(rm.pendingMask, 0u);
        } else {
            EXPECT_TRUE(ui.MessageIds().empty());
        }
    }
}

TEST_F(DiversesPage, WritesItsSettingsOnOkAndNothingOnCancel) {
    CComp& rm = PlaceRoomManager(37);
    CRoomManager& m = rm.roomManager;
    m.trendResetHour = 3;
    m.trendResetMinute = 45;
    m.backlightSeconds = 30;
    // Both rounds run the same steps. The clicks toggle, so had the cancelled round stored
    // something, the second round would switch it off again and the checks after OK would fail.
    auto edit = [](Page& page) {
        Box(page, Page::kSummerWinterTime)->click();
        Box(page, Page::kSendTime)->click();
        Box(page, Page::kTrendReset)->click();
        // The time can be edited once the trend reset is ticked, and it starts with the stored
        // 3:45.
        EXPECT_TRUE(page.Control<QTimeEdit>(Page::kResetTime)->isEnabled());
        EXPECT_EQ(page.Control<QTimeEdit>(Page::kResetTime)->time(), QTime(3, 45));
        page.Control<QTimeEdit>(Page::kResetTime)->setTime(QTime(22, 5));
        Type(page.Control<QLineEdit>(Page::kBacklight), "120");
    };
    // The cancelled round comes first, while the model still has its starting values to compare
    // with.
    OnPage(rm, edit, IDCANCEL);
    EXPECT_EQ(m.summerWinterTime, 0);
    EXPECT_EQ(m.backlightSeconds, 30);
    EXPECT_EQ(rm.pendingMask, 0u);

    OnPage(rm, edit, IDOK);
    EXPECT_EQ(m.summerWinterTime, 1);
    EXPECT_EQ(m.sendTime, 1);
    // Only "send" was clicked; taking the time is a setting of its own and stays off.
    EXPECT_EQ(m.takeTime, 0);
    EXPECT_EQ(m.trendReset, 1);
    EXPECT_EQ(m.trendResetHour, 22);
    EXPECT_EQ(m.trendResetMinute, 5);
    EXPECT_EQ(m.backlightSeconds, 120);
}

TEST_F(DiversesPage, ABacklightTimeAbove255KeepsTheSheetOpenAndWritesNothing) {
    CComp& rm = PlaceRoomManager(37);
    OpenSheet(rm, [&](PropertySheet& sheet) {
        Page* page = ShowPage<Page>(sheet, Page::kResource);
        // 256 is the first number above the range, which ends at 255.
        Type(page->Control<QLineEdit>(Page::kBacklight), "256");
        // A second, valid change on the same page: it must not be stored either while the
        // backlight time is refused.
        Box(*page, Page::kAskCode)->click();
        Button(sheet, IDOK);
        EXPECT_TRUE(sheet.isVisible());
    });
    // One message appears, and its text begins with the label of the refused field.
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{48103});
    EXPECT_EQ(ui.calls.back().text,
              "Beleuchtung aus nach :\nGeben Sie bitte eine ganze Zahl zwischen 0 und 255 ein.");
    EXPECT_EQ(rm.roomManager.askCode, 0);
    EXPECT_EQ(rm.pendingMask, 0u);
}

TEST_F(DiversesPage, FurtherFunctionsShowTheirHintAndTheirPagesOnlyNextTime) {
    CComp& rm = PlaceRoomManager(37);
    // Taken before the sheet opens, because the undo copy is made while it is opening.
    const int before = UndoIndex();
    OpenSheet(rm, [&](PropertySheet& sheet) {
        Page* page = ShowPage<Page>(sheet, Page::kResource);
        Box(*page, Page::kFurtherFunctions)->click();
        // Ticking the box is a change that OK stores, but it does not light the apply button.
        EXPECT_FALSE(sheet.Control<QPushButton>(kIdApply)->isEnabled());
        Button(sheet, IDOK);
    });
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{rm_text::kFurtherFunctionsHint});
    // The captions are those the sheet was opened with; ticking the box adds no page to a sheet
    // that is already open.
    EXPECT_EQ(captions, (QStringList{"Raum 1", "Bluetooth/SMS", "Alarme", "Textvorlagen", "Anrufe",
                                     "Diverses"}));
    EXPECT_EQ(rm.roomManager.furtherFunctions, 1);
    // The flag is no byte of the device's memory: nothing to load. The one undo copy is "Raum
    // 1"'s, shown when the sheet opened.
    EXPECT_EQ(rm.pendingMask, 0u);
    EXPECT_EQ(UndoIndex(), before + 1);

    // Opened without any steps, just to collect the captions: the three pages of the further
    // functions now stand after "Raum 1".
    OpenSheet(rm, [](PropertySheet&) {});
    EXPECT_EQ(captions,
              (QStringList{"Raum 1", "Anwesenheitssimulation", "Logikverknüpfungen", "Szenen",
                           "Bluetooth/SMS", "Alarme", "Textvorlagen", "Anrufe", "Diverses"}));
}

TEST_F(DiversesPage, FurtherFunctionsInUseCannotBeWithdrawn) {
    CComp& rm = PlaceRoomManager(37);
    // One logic link in use is enough to tick and lock the box, even though the flag itself is 0.
    rm.roomManager.logicLinks[0]->inUse = 1;
    OnPage(rm, [](Page& page) {
        EXPECT_TRUE(Box(page, Page::kFurtherFunctions)->isChecked());
        EXPECT_FALSE(Box(page, Page::kFurtherFunctions)->isEnabled());
    });
    // Shown ticked for what is in use, but not stored: the device keeps the flag it holds.
    EXPECT_EQ(rm.roomManager.furtherFunctions, 0);
}

TEST_F(DiversesPage, TheSwitchOverSource) {
    // `stored` is the source in the model before the page opens, `offered` the item data expected
    // in the list, and `shown` and `enabled` are checked separately: before version 27 the box is
    // hidden but not locked.
    struct Case {
        const char* what;
        int version;
        bool sensorOnDataPoint11;
        bool roomWithSensorButtons;
        std::int32_t stored;
        bool shown, enabled;
        std::vector<int> offered;
        int selected;  // item data, -1 none
    };
    const Case cases[] = {
        {"all three", 37, false, false, 1, true, true, {0, 1, 2}, 1},
        {"a sensor on 11 decides", 37, true, false, 0, true, false, {0, 1, 2}, 0},
        {"a room's sensor buttons are taken", 37, false, true, 2, true, true, {0}, -1},
        {"not before version 27", 26, false, false, 0, false, true, {0, 1, 2}, 0},
        {"from version 27", 27, false, false, 2, true, true, {0, 1, 2}, 2},
    };
    for (const Case& c : cases) {
        CComp& rm = PlaceRoomManager(c.version);
        if (c.sensorOnDataPoint11) Feed(rm, 19, 11, "Schalter");
        // A room with sensor buttons of its own uses them up, so sources 1 and 2 drop out and only
        // 0 is offered.
        rm.roomManager.rooms[4]->localKeys = c.roomWithSensorButtons ? 1 : 0;
        rm.roomManager.switchOverSource = c.stored;
        OnPage(rm, [&](Page& page) {
            QComboBox* combo = Combo(page, Page::kSwitchOverSource);
            EXPECT_EQ(!combo->isHidden(), c.shown) << c.what;
            EXPECT_EQ(combo->isEnabled(), c.enabled) << c.what;
            EXPECT_EQ(ItemData(combo), c.offered) << c.what;
            // In the third row the stored 2 is not in the list {0}, so nothing is selected and -1
            // is expected.
            EXPECT_EQ(SelectedComboData(combo), c.selected) << c.what;
        });
        // A source that is not offered is kept, never replaced by "nothing".
        EXPECT_EQ(rm.roomManager.switchOverSource, c.stored) << c.what;
    }
    // The counterpart to the rows above, where nobody touched the box: a source that is chosen is
    // written at OK.
    CComp& rm = PlaceRoomManager(37);
    OnPage(rm, [](Page& page) { Choose(Combo(page, Page::kSwitchOverSource), 2); });
    EXPECT_EQ(rm.roomManager.switchOverSource, 2);
}

TEST_F(DiversesPage, DisplayPagesAndAdditionalDisplaysFromVersion37) {
    CComp& old = PlaceRoomManager(36);
    // Version 36 hides these settings. Non-zero values are stored so that a loss at OK would show.
    old.roomManager.displayPageMask = 0b101;
    old.roomManager.additionalDisplay1 = CRMVar(CRMVar::kRoomTemperature, 0, 0);
    OnPage(old, [](Page& page) {
        for (int id : {Page::kShowOutside, Page::kShowTime, Page::kShowBattery, Page::kDisplay1Kind,
                       Page::kDisplay1Object, Page::kDisplay2Kind, Page::kDisplay2Object}) {
            EXPECT_TRUE(page.Control(id)->isHidden()) << id;
        }
        // A change to a visible setting, so that OK has something to store while the hidden
        // settings must stay as they are.
        Box(page, Page::kSummerWinterTime)->click();
    });
    EXPECT_EQ(old.roomManager.displayPageMask, 0b101);
    EXPECT_EQ(old.roomManager.additionalDisplay1.kind, CRMVar::kRoomTemperature);

    CComp& rm = PlaceRoomManager(37);
    // 0x7F8 has bits 3 to 10 set. The page's three boxes use the lower bits, so the upper ones
    // must pass through OK unchanged.
    rm.roomManager.displayPageMask = 0x7F8;  // bits 0..2 clear
    rm.roomManager.rooms[2]->name = "Bad";
    Feed(rm, 23, 82, "Fühler Bad");  // room 3's temperature
    Feed(rm, 51, 161, "Feuchte");    // room 2's humidity
    // Index 1 is the room whose humidity arrives on data point 161, so the stored choice can be
    // shown.
    rm.roomManager.additionalDisplay2 = CRMVar(CRMVar::kRoomHumidity, 1, 0);
    OnPage(rm, [](Page& page) {
        QComboBox* kind1 = Combo(page, Page::kDisplay1Kind);
        EXPECT_EQ(Items(kind1),
                  (QStringList{"Keine", "Min. Außentemperatur", "Raumtemperatur", "Raumfeuchte"}));
        // The two displays differ in their second entry: the first offers the minimum, the second
        // the maximum outside temperature.
        EXPECT_EQ(Combo(page, Page::kDisplay2Kind)->itemText(1), "Max. Außentemperatur");
        // Without the outside-temperature page the displays are locked.
        EXPECT_FALSE(kind1->isEnabled());
        Box(page, Page::kShowOutside)->click();
        EXPECT_TRUE(kind1->isEnabled());
        Choose(kind1, CRMVar::kRoomTemperature);
        // Room 1's temperature is always there.
        QComboBox* rooms = Combo(page, Page::kDisplay1Object);
        // Only rooms with a temperature are listed: "Raum 1" without a connection, and "Bad"
        // because of data point 82. The other rooms are left out.
        EXPECT_EQ(Items(rooms), (QStringList{"Raum 1", "Bad"}));
        EXPECT_TRUE(rooms->isEnabled());
        // Choose goes by the room's index, not by its place in the list: "Bad" is the second entry
        // but has index 2, which is the value stored.
        Choose(rooms, 2);
        // The second display was not touched and still shows its stored room, also after the page
        // was unlocked by the click above.
        EXPECT_EQ(SelectedComboData(Combo(page, Page::kDisplay2Object)), 1);
        Box(page, Page::kShowBattery)->click();
    });
    // Two boxes were ticked and the one for the time left alone, so 0x7F8 becomes 0x7FD.
    EXPECT_EQ(rm.roomManager.displayPageMask, 0x7F8 | 0b101);
    EXPECT_EQ(rm.roomManager.additionalDisplay1.kind, CRMVar::kRoomTemperature);
    EXPECT_EQ(rm.roomManager.additionalDisplay1.index, 2);
    EXPECT_EQ(rm.roomManager.additionalDisplay2.kind, CRMVar::kRoomHumidity);
    EXPECT_EQ(rm.roomManager.additionalDisplay2.index, 1);
}

TEST_F(DiversesPage, VersionDetailsOptionLineAndVersionCheck) {
    struct Case {
        std::array<std::int32_t, 5> hardware;
        const char* shown;
    };
    // The second number is shown as a letter counted from a = 0, so 2 becomes "c". 26 lies beyond
    // z and is shown as a number after a dot, giving "2.26.0".
    for (const Case& c : {Case{{1, 2, 3, 4, 5}, "  HW: 1c.3 (4.5)"},
                          Case{{2, 26, 0, 1, 0}, "  HW: 2.26.0 (1.0)"}}) {
        CComp& rm = PlaceRoomManager(37);
        // As the device reports it: writing the record takes the numbers from the text.
        std::string text;
        // For the first row the text becomes "1,2,3,4,5, 37": five hardware numbers, then the
        // version.
        for (const std::int32_t part : c.hardware) text += std::to_string(part) + ",";
        rm.roomManager.versionText = text + " 37";
        rm.roomManager.ParseVersionText();
        // Stops the test here if the numbers were not read from the text, since the details below
        // are built from them.
        ASSERT_EQ(rm.roomManager.hardwareVersion, c.hardware);
        OnPage(rm, [&](Page& page) {
            const QString details = Label(page, Page::kVersionDetails);
            EXPECT_TRUE(details.startsWith(QString("Versionsdetails:") + c.shown + " \n\t\tSW: "))
                << details.toStdString();
            // section() from field 1 returns everything after the first "SW: ", which must be the
            // room manager's own version text.
            EXPECT_EQ(details.section("SW: ", 1), QStr(rm.GetVersionText(false)));
            EXPECT_EQ(Label(page, Page::kOptionLine), "Bluetooth aktiv");
            EXPECT_EQ(Label(page, Page::kVersionStatus),
                      "Versionsprüfung wurde nicht durchgeführt (kein Gateway)");
        });
    }
}

TEST_F(DiversesPage, TheTimeIsTakenFromTheSenderOnDataPoint14) {
    CComp& rm = PlaceRoomManager(37);
    // Nothing is connected to data point 14 yet, so the line stays empty; the same room manager
    // then gets a sender and is opened again.
    OnPage(rm, [](Page& page) { EXPECT_EQ(Label(page, Page::kTimeTakenFrom), ""); });
    Feed(rm, 50, 14, "Display");
    OnPage(rm, [](Page& page) {
        // Only the start is compared, up to the sender's name; what the label adds after it is
        // left open.
        EXPECT_TRUE(
            Label(page, Page::kTimeTakenFrom).startsWith("Zeit/Datum wird übernommen von:Display"));
    });
}

}  // namespace

}  // namespace diverses_page_test
