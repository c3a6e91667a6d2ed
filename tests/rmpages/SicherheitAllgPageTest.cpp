// "Sicherheit Allgemein": the arming sources built from the scene page's lists, the action rows
// with their outputs, minutes and "ewig", the range checks, the masked code, and what OK and
// "Abbrechen" leave in the model.

#include <QCheckBox>

#include "RmSheetFixture.h"
#include "rmpages/PropPageRMSicherheitAllg.h"
#include "rmpages/PropPageRMSzene.h"

namespace sicherheit_allg_page_test {

namespace {

using namespace rmsheet;
using Page = CPropPageRMSicherheitAllg;

// The helpers reach the page's controls by id and the settings by reference, so a check after the
// sheet has closed reads the device's current values.
class SicherheitAllgPage : public RmSheetFixture {
protected:
    // A Divo-Zovavez with a security input connected, so that the sheet has the page.
    CComp& Device(int version) {
        CComp& rm = PlaceRoomManager(version);
        Feed(rm, 19, 170, "Magnetkontakt");
        return rm;
    }
    // Opens the sheet on this page, runs act and ends with the given button; OK is the default, so
    // the edits are stored unless a test asks for Cancel.
    void OnPage(CComp& rm, std::function<void(Page&, PropertySheet&)> act, int button = IDOK) {
        OnPageOf<Page>(rm, act, button);
    }
    static QComboBox* Combo(Page& p, int id) { return p.Control<QComboBox>(id); }
    // Each arming source is a row of four combos: kind, object, value and zone. SourceId turns the
    // row and the part into the control's id.
    static QComboBox* Source(Page& p, int source, Page::SourcePart part) {
        return Combo(p, Page::SourceId(source, part));
    }
    static void Click(Page& p, int id) { p.Control<QCheckBox>(id)->click(); }
    static bool Enabled(Page& p, int id) { return p.Control(id)->isEnabled(); }
    // Returns the device's own record, not a copy: tests prepare it before the sheet opens and
    // check it through the same reference.
    static CRMSicherheitAllg& Settings(CComp& rm) { return rm.roomManager.securityGeneral; }
};

// Covers three rows at once: row 0 is set and then switched to none, row 1 is filled from empty,
// and row 2 holds a zone the combo doesn't offer.
TEST_F(SicherheitAllgPage, ASourceOfKindNoneIsStoredEmptyWithItsZone) {
    CComp& rm = Device(37);
    Feed(rm, 19, 100, "Schlüsselschalter");
    Feed(rm, 24, 101, "Helligkeit");
    // Turns the second input into an analog one, so the object list of the arming source must
    // leave it out.
    rm.roomManager.inputs[1]->analog = 1;
    rm.roomManager.inputs[0]->SetOffText("Unscharf");
    rm.roomManager.inputs[0]->SetOnText("Scharf");
    // Input 0, active at its on state, zone 3. The value and zone combos below must open on 1 and
    // 3.
    Settings(rm).armingSources[0] = CRMSicherheitVar(CRMSicherheitVar::kInput, 0, 1, 3);
    Settings(rm).armingSources[2].zone = 7;  // no such zone: shown unselected, kept
    OnPage(rm, [&](Page& page, PropertySheet&) {
        // Kind 0 is none, 20 an input and 110 a sensor button. The 20 is offered because a usable
        // input is connected.
        EXPECT_EQ(ItemData(Source(page, 0, Page::kKind)), (std::vector<int>{0, 20, 110}));
        // Only inputs that report a state arm the function.
        EXPECT_EQ(ItemData(Source(page, 0, Page::kObject)), std::vector<int>{0});
        // The values carry the input's own texts, off before on, so data 1 is "Scharf".
        EXPECT_EQ(Items(Source(page, 0, Page::kValue)), (QStringList{"Unscharf", "Scharf"}));
        EXPECT_EQ(Source(page, 0, Page::kValue)->currentData().toInt(), 1);
        EXPECT_EQ(Items(Source(page, 0, Page::kZone)),
                  (QStringList{"Zone 1", "Zone 2", "Zone 1+2"}));
        EXPECT_EQ(Source(page, 0, Page::kZone)->currentData().toInt(), 3);
        // Zone 7 matches no entry. The combo shows nothing rather than the first zone, which OK
        // would then store.
        EXPECT_EQ(Source(page, 2, Page::kZone)->currentIndex(), -1);
        // Row 0 has a kind and can be edited. Row 1 has none, so its other three combos are
        // locked.
        for (Page::SourcePart part : {Page::kObject, Page::kValue, Page::kZone}) {
            EXPECT_TRUE(Source(page, 0, part)->isEnabled());
            EXPECT_FALSE(Source(page, 1, part)->isEnabled());
        }
        Choose(Source(page, 0, Page::kKind), CRMSicherheitVar::kNone);
        for (Page::SourcePart part : {Page::kObject, Page::kValue, Page::kZone}) {
            EXPECT_FALSE(Source(page, 0, part)->isEnabled());
        }
        // The kind must be chosen first: only then are the object, value and zone of this row
        // enabled and filled.
        Choose(Source(page, 1, Page::kKind), CRMSicherheitVar::kSensorButton);
        Choose(Source(page, 1, Page::kObject), 1);
        Choose(Source(page, 1, Page::kValue), 1);
        Choose(Source(page, 1, Page::kZone), 2);
    });
    // Switching to none clears type, source and value but leaves zone 3, so the zone is still
    // there if a kind is chosen later.
    const CRMSicherheitVar& none = Settings(rm).armingSources[0];
    EXPECT_EQ(none.type, 0);
    EXPECT_EQ(none.source, 0);
    EXPECT_EQ(none.activeAt, 0);
    EXPECT_EQ(none.zone, 3);
    const CRMSicherheitVar& button = Settings(rm).armingSources[1];
    EXPECT_EQ(button.type, CRMSicherheitVar::kSensorButton);
    EXPECT_EQ(button.source, 1);
    EXPECT_EQ(button.activeAt, 1);
    EXPECT_EQ(button.zone, 2);
    // The row was never touched and its combo had no selection, yet the 7 must come through OK
    // unchanged.
    EXPECT_EQ(Settings(rm).armingSources[2].zone, 7);
    EXPECT_EQ(Settings(rm).changed, 1);
}

// Follows the first alarm output through off, on and off again, and gives the other two actions an
// output in the same sheet.
TEST_F(SicherheitAllgPage, AnActionSwitchedOffOffersNoOutputAndStoresNone) {
    CComp& rm = Device(37);
    // Objects 120 and 122 are outputs with index 0 and 2. The combos must offer just these two,
    // with the index as data.
    Target(rm, 120);
    Target(rm, 122);
    CRMSicherheitAllg& s = Settings(rm);
    // Each action has a switch and a reference: slot 0 belongs to the first alarm output, slot 1
    // to the second and slot 2 to the arming output.
    s.alarmOutput1 = 1;
    s.references[0] = CRMVar(CRMVar::kOutput, 2, 0);
    s.armingOutput = 1;
    s.references[2] = CRMVar(CRMVar::kOutput, 0, 0);
    OnPage(rm, [&](Page& page, PropertySheet&) {
        QComboBox* output = Combo(page, Page::kAlarm1Output);
        EXPECT_EQ(ItemData(output), (std::vector<int>{0, 2}));
        EXPECT_EQ(output->currentData().toInt(), 2);
        // An action that is off offers only the dashes and is locked, though two outputs are
        // connected.
        EXPECT_EQ(Items(Combo(page, Page::kAlarm2Output)), QStringList{"-------------"});
        EXPECT_FALSE(Enabled(page, Page::kAlarm2Output));
        Click(page, Page::kAlarm1);
        EXPECT_EQ(Items(output), QStringList{"-------------"});
        EXPECT_FALSE(Enabled(page, Page::kAlarm1Output));
        EXPECT_FALSE(Enabled(page, Page::kAlarm1ForGood));
        // Switching on again within the same sheet has to bring back the list and the earlier
        // choice, output 2.
        Click(page, Page::kAlarm1);
        EXPECT_EQ(ItemData(output), (std::vector<int>{0, 2}));
        EXPECT_EQ(output->currentData().toInt(), 2);
        // The third click leaves the first alarm off: 1 at the start, then 0, 1 and 0. That last
        // state is what OK stores.
        Click(page, Page::kAlarm1);
        Click(page, Page::kAlarm2);
        // Both this action and the arming output take index 2; the page lets two actions share one
        // output.
        Choose(Combo(page, Page::kAlarm2Output), 2);
        Choose(Combo(page, Page::kArmingOutput), 2);
    });
    EXPECT_EQ(s.alarmOutput1, 0);
    // With the action off, its reference is emptied as well: kind none and index 0, although the
    // combo last held output 2.
    EXPECT_EQ(s.references[0].kind, CRMVar::kNone);
    EXPECT_EQ(s.references[0].index, 0);
    EXPECT_EQ(s.alarmOutput2, 1);
    EXPECT_EQ(s.references[1].kind, CRMVar::kOutput);
    EXPECT_EQ(s.references[1].index, 2);
    EXPECT_EQ(s.references[2].kind, CRMVar::kOutput);
    EXPECT_EQ(s.references[2].index, 2);
}

TEST_F(SicherheitAllgPage, ForGoodDisablesTheMinutesAndKeepsThem) {
    CComp& rm = Device(37);
    Target(rm, 120);
    CRMSicherheitAllg& s = Settings(rm);
    s.alarmOutput2ForGood = 0;
    OnPage(rm, [&](Page& page, PropertySheet&) {
        // Both actions are off at first, so neither their minutes nor their "ewig" box can be
        // used.
        for (int id : {Page::kAlarm1Minutes, Page::kAlarm1ForGood, Page::kBeeperMinutes,
                       Page::kBeeperForGood}) {
            EXPECT_FALSE(Enabled(page, id)) << id;
        }
        // Switching the actions on is what unlocks the minutes; it has to come before the typing.
        Click(page, Page::kAlarm1);
        Click(page, Page::kBeeper);
        EXPECT_TRUE(Enabled(page, Page::kAlarm1Minutes));
        EXPECT_TRUE(Enabled(page, Page::kBeeperMinutes));
        // The minutes are typed before "ewig" is ticked, as the tick locks the field.
        Type(page.Control<QLineEdit>(Page::kAlarm1Minutes), "255");  // the most its byte keeps
        Type(page.Control<QLineEdit>(Page::kBeeperMinutes), "30");
        Click(page, Page::kAlarm1ForGood);
        Click(page, Page::kBeeperForGood);
        EXPECT_FALSE(Enabled(page, Page::kAlarm1Minutes));
        EXPECT_FALSE(Enabled(page, Page::kBeeperMinutes));
        // The locked field still shows its number, so unticking "ewig" would bring the old
        // duration back into use.
        EXPECT_EQ(page.Control<QLineEdit>(Page::kAlarm1Minutes)->text(), "255");
        Click(page, Page::kLowBatteryBeeper);
    });
    EXPECT_EQ(s.alarmOutput1, 1);
    // The minutes and the "ewig" flag are stored side by side. The flag doesn't replace the number
    // with 0.
    EXPECT_EQ(s.alarmOutput1Minutes, 255);
    EXPECT_EQ(s.alarmOutput1ForGood, 1);
    EXPECT_EQ(s.alarmBeeper, 1);
    EXPECT_EQ(s.beeperMinutes, 30);
    EXPECT_EQ(s.beeperForGood, 1);
    EXPECT_EQ(s.lowBatteryBeeper, 1);
}

// Both pages offer the sensor button as a source, but each has its own version gate. Version 31
// lies between the two, 32 past both.
TEST_F(SicherheitAllgPage, SensorButtonsArmFromVersion32WhileScenesStartFrom31) {
    for (int version : {31, 32}) {
        SCOPED_TRACE(version);
        CComp& rm = Device(version);
        // The scene page comes with the further functions, so they are needed to have both pages
        // in one sheet.
        rm.roomManager.furtherFunctions = 1;
        OpenSheet(rm, [&](PropertySheet& sheet) {
            auto* security = ShowPage<Page>(sheet, Page::kResource);
            ASSERT_NE(security, nullptr);
            const std::vector<int> kinds = ItemData(Source(*security, 0, Page::kKind));
            // No ordinary input is connected, so the input kind is missing in both rounds. Version
            // 31 is left with none only, version 32 adds 110.
            EXPECT_EQ(kinds, version > 31 ? (std::vector<int>{0, 110}) : std::vector<int>{0});
            auto* scenes = ShowPage<CPropPageRMSzene>(sheet, CPropPageRMSzene::kResource);
            ASSERT_NE(scenes, nullptr);
            const std::vector<int> start = ItemData(scenes->Control<QComboBox>(
                CPropPageRMSzene::SceneId(0, CPropPageRMSzene::kStartKind)));
            // The scene's start kinds must hold the sensor button in both rounds, which rules out
            // one shared gate at 32.
            EXPECT_NE(std::find(start.begin(), start.end(), CRMVar::kSensorButton), start.end());
        });
    }
}

TEST_F(SicherheitAllgPage, OutOfRangeValuesKeepThePageAndTheModel) {
    struct Case {
        int id;
        const char* text;
    };
    // The values lie just past the edges that the other tests accept: 9999 for the code, 30 beeper
    // minutes, 240 for the delay and 255 alarm minutes. The code 0 and the minutes -1 test the
    // lower end.
    for (const Case& c : {Case{Page::kCode, "0"}, Case{Page::kCode, "10000"},
                          Case{Page::kBeeperMinutes, "31"}, Case{Page::kPresenceDelay, "241"},
                          Case{Page::kAlarm1Minutes, "256"}, Case{Page::kAlarm1Minutes, "-1"}}) {
        SCOPED_TRACE(c.text);
        CComp& rm = Device(37);
        // The values are read before the sheet opens, so the test needs no knowledge of their
        // defaults.
        const std::int32_t code = Settings(rm).securityCode;
        const std::int32_t alarm1Minutes = Settings(rm).alarmOutput1Minutes;
        const std::int32_t alarm2Minutes = Settings(rm).alarmOutput2Minutes;
        // Clears the messages of the round before, as the check below wants exactly one.
        ui.calls.clear();
        OnPage(
            rm,
            [&](Page& page, PropertySheet& sheet) {
                // A valid change goes along with the bad value. It must not be stored either: the
                // flag stays 1 although its box was clicked.
                Click(page, Page::kCodeChangeable);
                // The beeper and the first alarm are switched on because their minutes are locked
                // otherwise.
                Click(page, Page::kBeeper);
                Click(page, Page::kAlarm1);
                Type(page.Control<QLineEdit>(c.id), c.text);
                // This OK is refused and the sheet stays open; the Cancel passed to OnPage closes
                // it afterwards.
                Button(sheet, IDOK);
                EXPECT_TRUE(sheet.isVisible());
            },
            IDCANCEL);
        EXPECT_EQ(ui.MessageIds().size(), 1u);
        EXPECT_EQ(Settings(rm).securityCode, code);
        EXPECT_EQ(Settings(rm).codeChangeable, 1);
        // The beeper was switched on in the page, so a 0 here shows that the refused OK wrote no
        // part of it.
        EXPECT_EQ(Settings(rm).alarmBeeper, 0);
        EXPECT_EQ(Settings(rm).presenceSimulationDelay, 10);
        EXPECT_EQ(Settings(rm).beeperMinutes, 3);
        EXPECT_EQ(Settings(rm).alarmOutput1Minutes, alarm1Minutes);
        EXPECT_EQ(Settings(rm).alarmOutput2Minutes, alarm2Minutes);
    }
}

// Opens the sheet twice on one device: Cancel must leave the old code and its settings alone, OK
// must store the new ones.
TEST_F(SicherheitAllgPage, TheCodeIsMaskedAndStoredOnOkOnly) {
    CComp& rm = Device(37);
    Settings(rm).securityCode = 4711;
    OnPage(
        rm,
        [&](Page& page, PropertySheet& sheet) {
            auto* code = page.Control<QLineEdit>(Page::kCode);
            // The field hides the characters on screen only; text() still gives the real code, as
            // the next check shows.
            EXPECT_EQ(code->echoMode(), QLineEdit::Password);
            EXPECT_EQ(code->text(), "4711");
            Type(code, "1234");
            Click(page, Page::kStartPresence);
            Type(page.Control<QLineEdit>(Page::kPresenceDelay), "240");
            // The code must not turn up in the window title either, where it could be read in
            // spite of the masked field.
            EXPECT_FALSE(sheet.windowTitle().contains("1234"));
        },
        IDCANCEL);
    EXPECT_EQ(Settings(rm).securityCode, 4711);
    EXPECT_EQ(Settings(rm).startPresenceSimulation, 0);
    EXPECT_EQ(Settings(rm).changed, 0);  // a Cancel gives back the changed word too

    OnPage(rm, [&](Page& page, PropertySheet&) {
        // 9999 is the highest code the page takes, just as 240 is the longest delay. Both have to
        // be stored as typed.
        Type(page.Control<QLineEdit>(Page::kCode), "9999");
        Click(page, Page::kStartPresence);
        Type(page.Control<QLineEdit>(Page::kPresenceDelay), "240");
    });
    EXPECT_EQ(Settings(rm).securityCode, 9999);
    EXPECT_EQ(Settings(rm).startPresenceSimulation, 1);
    EXPECT_EQ(Settings(rm).presenceSimulationDelay, 240);
}

// Prepares a filled arming source and an alarm action with its output, so that the drawing has
// enabled combos as well as locked ones.
TEST_F(SicherheitAllgPage, RendersTidily) {
    CComp& rm = Device(37);
    Target(rm, 120);
    Feed(rm, 19, 100, "Schlüsselschalter");
    CRMSicherheitAllg& s = Settings(rm);
    s.armingSources[0] = CRMSicherheitVar(CRMSicherheitVar::kInput, 0, 1, 1);
    s.alarmOutput1 = 1;
    s.references[0] = CRMVar(CRMVar::kOutput, 0, 0);
    // Ends with Cancel, as the drawing is all that matters and nothing should be stored.
    OnPage(
        rm, [&](Page&, PropertySheet& sheet) { ExpectPageDrawn(sheet, "sheet285.png"); }, IDCANCEL);
}

}  // namespace

}  // namespace sicherheit_allg_page_test
