// "Alarme" and "Anrufe": what they offer from the phone book, the templates and the connected
// data points, how waiting times and caller lists are stored, and that showing a page again
// writes nothing.

#include <QCheckBox>
#include <QListWidget>

#include "RmSheetFixture.h"
#include "model/UndoHistory.h"
#include "rmpages/PropPageRMBluetoothAlarme.h"
#include "rmpages/PropPageRMBluetoothAnruf.h"
#include "rmpages/PropPageRMBluetoothTextvorlagen.h"
#include "rmpages/RmModemTexts.h"

namespace modem_alarms_calls_page_test {

namespace {

using namespace rmsheet;
using Alarms = CPropPageRMBluetoothAlarme;
using Calls = CPropPageRMBluetoothAnruf;

// The fixture adds a filled phone book and short control lookups to the shared sheet fixture. The
// tests set stored values directly, open one page through OnPage, work its controls in the
// callback, and then check the stored values once the sheet has closed.
class ModemPages : public RmSheetFixture {
protected:
    // A Divo-Zovavez whose phone book has entries 0 and 2 and, in 1, a one-character number.
    CComp& PlaceWithPhoneBook(int version = 37) {
        CComp& rm = PlaceRoomManager(version);
        CRMBluetoothAllg& book = rm.roomManager.modemSettings;
        book.SetTargetName("Anna", 0);
        book.SetTargetNumber("0171", 0);
        // A one-character number makes entry 1 count as unusable. The combos offer entries 0 and 2
        // only, so a mix-up of list row and phone book index shows up: Bert is row 1 but index 2.
        book.SetTargetName("Kurz", 1);
        book.SetTargetNumber("1", 1);
        book.SetTargetName("Bert", 2);
        book.SetTargetNumber("0172", 2);
        return rm;
    }
    // P must be named at the call, since a lambda does not let the compiler deduce it through
    // std::function. The default IDOK closes the sheet and stores, so checks after the call see
    // saved values; tests that must leave the data alone pass IDCANCEL.
    template <class P>
    void OnPage(CComp& rm, std::function<void(P&, PropertySheet&)> act, int button = IDOK) {
        OnPageOf<P>(rm, act, button);
    }
    static const Alarms::Row& Row(int a) { return Alarms::kRows[static_cast<std::size_t>(a)]; }
    static QComboBox* Combo(QWidget& page, int id) { return FindControl<QComboBox>(&page, id); }
    static QLineEdit* Edit(QWidget& page, int id) { return FindControl<QLineEdit>(&page, id); }
    static QCheckBox* Box(QWidget& page, int id) { return FindControl<QCheckBox>(&page, id); }
};

// --- alarms
// ----------------------------------------------------------------------------------------

TEST_F(ModemPages, AlarmWaitingTimesAreStoredInSecondsWithThirtyForZero) {
    CComp& rm = PlaceWithPhoneBook();
    CRMBluetoothAlarm& alarm = *rm.roomManager.alarms[0];
    alarm.enabled = 1;
    alarm.firstWaitForConfirmation = 1;
    // 90 seconds is no whole minute and shows as 1, the fraction being cut off; 30 seconds shows
    // as 0. Writing the shown minutes back would therefore turn 90 into 60 and 30 into 0, which
    // the checks after OK would catch.
    alarm.firstWaitingSeconds = 90;
    alarm.secondWaitingSeconds = 30;
    OnPage<Alarms>(rm, [](Alarms& page, PropertySheet&) {
        EXPECT_EQ(Edit(page, Row(0).minutes1)->text(), "1");
        EXPECT_EQ(Edit(page, Row(0).minutes2)->text(), "0");
    });
    // Untouched, the stored seconds stay as they are.
    EXPECT_EQ(alarm.firstWaitingSeconds, 90);
    EXPECT_EQ(alarm.secondWaitingSeconds, 30);

    // Typing the minute shown again is no change.
    OnPage<Alarms>(rm,
                   [](Alarms& page, PropertySheet&) { Type(Edit(page, Row(0).minutes1), "1"); });
    // The text is compared as minutes with what the stored seconds show: 90 shows 1, so typing 1
    // keeps 90. Only a different minute replaces the seconds, as 2 gives 120 in the next step.
    EXPECT_EQ(alarm.firstWaitingSeconds, 90);
    OnPage<Alarms>(rm,
                   [](Alarms& page, PropertySheet&) { Type(Edit(page, Row(0).minutes1), "2"); });
    EXPECT_EQ(alarm.firstWaitingSeconds, 120);

    OnPage<Alarms>(rm,
                   [](Alarms& page, PropertySheet&) { Type(Edit(page, Row(0).minutes1), "0"); });
    // Zero minutes is stored as 30 seconds, not 0. That matches the display, where 30 seconds
    // reads as 0 minutes.
    EXPECT_EQ(alarm.firstWaitingSeconds, 30);

    OnPage<Alarms>(rm, [](Alarms& page, PropertySheet& sheet) {
        Type(Edit(page, Row(0).minutes1), "121");
        // OK is pressed inside the callback, because the refused value has to keep the sheet open.
        // The text is then corrected to the upper limit of 120, so that the OK given by OnPage can
        // close the sheet and store 120 * 60 = 7200.
        Button(sheet, IDOK);
        EXPECT_TRUE(sheet.isVisible());  // refused by the range check
        Type(Edit(page, Row(0).minutes1), "120");
    });
    EXPECT_EQ(alarm.firstWaitingSeconds, 7200);
}

// The two waits form a chain: the second needs the first, and the first is locked while the second
// is on. The test unwinds it from the end, second wait, first wait, then the alarm itself, because
// a box further up cannot be clicked before the one below it is cleared.
TEST_F(ModemPages, AlarmEnablingFollowsTheWaits) {
    CComp& rm = PlaceWithPhoneBook();
    CRMBluetoothAlarm& alarm = *rm.roomManager.alarms[1];
    alarm.enabled = 1;
    alarm.firstWaitForConfirmation = 1;
    alarm.secondWaitForConfirmation = 1;
    OnPage<Alarms>(rm, [](Alarms& page, PropertySheet&) {
        const Alarms::Row& ids = Row(1);
        EXPECT_FALSE(Box(page, ids.wait1)->isEnabled());
        EXPECT_TRUE(Combo(page, ids.target3)->isEnabled());
        Box(page, ids.wait2)->click();
        EXPECT_TRUE(Box(page, ids.wait1)->isEnabled());
        // Without the second wait there is no third target to go on to, so its combo and the
        // second waiting time are disabled together.
        EXPECT_FALSE(Combo(page, ids.target3)->isEnabled());
        EXPECT_FALSE(Edit(page, ids.minutes2)->isEnabled());
        Box(page, ids.wait1)->click();
        EXPECT_FALSE(Box(page, ids.wait2)->isEnabled());
        EXPECT_FALSE(Combo(page, ids.target2)->isEnabled());
        Box(page, ids.enable)->click();
        EXPECT_FALSE(Combo(page, ids.whenKind)->isEnabled());
        EXPECT_FALSE(Box(page, ids.wait1)->isEnabled());
    });
    EXPECT_EQ(alarm.enabled, 0);
    EXPECT_EQ(alarm.changed, 1);
    // Each alarm has its own changed flag. Editing alarm 1 must not mark alarm 0, although both
    // are shown on the same page.
    EXPECT_EQ(rm.roomManager.alarms[0]->changed, 0);
}

TEST_F(ModemPages, AlarmCombosOfferPhoneBookKindsAndTemplates) {
    CComp& rm = PlaceWithPhoneBook();
    rm.roomManager.textTemplates[1]->SetName("Einbruch");
    // The four selections of an alarm are, in order, the kind and object of the condition and the
    // kind and object of the action. Index 2 is thus the action's kind, and the template combo
    // below is filled to suit it.
    rm.roomManager.alarms[0]->selections[2] = 110;  // "Sende SMS"
    Target(rm, 175);
    OnPage<Alarms>(rm, [](Alarms& page, PropertySheet&) {
        const Alarms::Row& ids = Row(0);
        // The first target has the extra entry "verzögert" in front of the phone book; the further
        // targets and the battery target hold just the usable entries.
        EXPECT_EQ(Items(Combo(page, ids.target1)),
                  (QStringList{"verzögert", "Anna [0171]", "Bert [0172]"}));
        EXPECT_EQ(ItemData(Combo(page, ids.target2)), (std::vector<int>{0, 2}));
        EXPECT_EQ(ItemData(Combo(page, Alarms::kBatteryTarget)), (std::vector<int>{0, 2}));
        EXPECT_EQ(ItemData(Combo(page, ids.whenKind)), (std::vector<int>{0, 40, 30, 115}));
        EXPECT_EQ(Items(Combo(page, ids.thenKind)), QStringList{"Sende SMS"});
        // "Status" has its own code 111 and comes before the templates, whose item data is their
        // zero-based index. A template without a name appears as "Textvorlage" with a one-based
        // number, so index 0 reads "Textvorlage 1" and index 2 "Textvorlage 3".
        EXPECT_EQ(Items(Combo(page, ids.thenObject)),
                  (QStringList{"Status", "Textvorlage 1", "Einbruch", "Textvorlage 3"}));
        EXPECT_EQ(ItemData(Combo(page, ids.thenObject)), (std::vector<int>{111, 0, 1, 2}));
        Choose(Combo(page, ids.whenKind), 30);
        EXPECT_EQ(Combo(page, ids.whenObject)->count(), 10);
        Choose(Combo(page, ids.target2), 2);
    });
    EXPECT_EQ(rm.roomManager.alarms[0]->selections[0], 30);
    // The item data is stored, not the row: Bert is the second item, yet the alarm receives phone
    // book index 2.
    EXPECT_EQ(rm.roomManager.alarms[0]->firstFurtherNumber, 2);
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{});
}

// Kind 40 brings up the hint when the sheet has no time-switch page. Choosing it on three rows in
// one opening gives one message, and a second opening gives one more, hence 2 and not 6.
// Cancelling leaves the stored kinds untouched, so both rounds start alike.
TEST_F(ModemPages, TimeSwitchHintOncePerOpeningWithoutTheTimeSwitchPage) {
    CComp& rm = PlaceWithPhoneBook();
    for (int round = 0; round < 2; ++round) {
        OnPage<Alarms>(
            rm,
            [](Alarms& page, PropertySheet&) {
                for (int a = 0; a < 3; ++a) {
                    Choose(Combo(page, Row(a).whenKind), 40);
                    // Going back to 0 makes the selection of 40 on the next row a separate event
                    // while no other row still holds it.
                    Choose(Combo(page, Row(a).whenKind), 0);
                }
            },
            IDCANCEL);
    }
    EXPECT_EQ(ui.CountMessages(modem_page_text::kTimeSwitchHint), 2);

    // The recorded messages are cleared so that the final count of 0 covers only the opening with
    // the time-switch page.
    ui.calls.clear();
    Target(rm, 40);  // now the sheet has the time-switch page
    OnPage<Alarms>(
        rm, [](Alarms& page, PropertySheet&) { Choose(Combo(page, Row(0).whenKind), 40); },
        IDCANCEL);
    EXPECT_EQ(ui.CountMessages(modem_page_text::kTimeSwitchHint), 0);
}

TEST_F(ModemPages, ShowingTheAlarmsPageAgainAndCancellingChangesNothing) {
    CComp& rm = PlaceWithPhoneBook();
    // 600 seconds would show as 10 minutes. If the page reloaded from the alarm when shown again,
    // the field would read 10 instead of the typed 3.
    rm.roomManager.alarms[2]->firstWaitingSeconds = 600;
    const int before = UndoIndex();
    OpenSheet(rm, [&](PropertySheet& sheet) {
        auto* page = ShowPage<Alarms>(sheet, Alarms::kResource);
        ASSERT_NE(page, nullptr);
        // The alarm starts switched off, so it is enabled first and its wait second; the controls
        // below depend on these boxes.
        Box(*page, Row(2).enable)->click();
        Box(*page, Row(2).wait1)->click();
        Type(Edit(*page, Row(2).minutes1), "3");
        ASSERT_NE(ShowPage(sheet, CPropPageRMBluetoothTextvorlagen::kResource), nullptr);
        ASSERT_NE(ShowPage(sheet, Alarms::kResource), nullptr);
        EXPECT_EQ(Edit(*page, Row(2).minutes1)->text(), "3");  // its own values kept
        Button(sheet, IDCANCEL);
    });
    EXPECT_EQ(rm.roomManager.alarms[2]->firstWaitingSeconds, 600);
    EXPECT_EQ(rm.roomManager.alarms[2]->enabled, 0);
    EXPECT_EQ(rm.roomManager.alarms[2]->firstWaitForConfirmation, 0);
    // An unchanged undo index shows that neither switching pages nor cancelling left a step in the
    // history, even one that restores equal values.
    EXPECT_EQ(UndoIndex(), before);
}

TEST_F(ModemPages, ARenamedTemplateIsOfferedOnTheAlarmsPageAfterApply) {
    CComp& rm = PlaceWithPhoneBook();
    rm.roomManager.alarms[0]->selections[2] = 110;  // "Sende SMS"
    rm.roomManager.alarms[0]->selections[3] = 1;
    OpenSheet(rm, [&](PropertySheet& sheet) {
        // The alarms page is shown before the rename, so its combo is already filled with the old
        // name and has to be refreshed later.
        auto* alarms = ShowPage<Alarms>(sheet, Alarms::kResource);
        ASSERT_NE(alarms, nullptr);
        auto* templates = ShowPage(sheet, CPropPageRMBluetoothTextvorlagen::kResource);
        Type(Edit(*templates, CPropPageRMBluetoothTextvorlagen::kNameEdits[1]), "Wasser");
        ASSERT_NE(ShowPage(sheet, Alarms::kResource), nullptr);
        // A name that is typed but not applied stays on the templates page. The alarms page reads
        // the stored templates, where index 1 has no name yet and so reads "Textvorlage 2".
        EXPECT_EQ(Combo(*alarms, Row(0).thenObject)->currentText(), "Textvorlage 2");
        ASSERT_NE(ShowPage(sheet, CPropPageRMBluetoothTextvorlagen::kResource), nullptr);
        // Apply is pressed with the templates page in front, so the alarms page is shown anew
        // afterwards and its combo picks up the stored name.
        Button(sheet, kIdApply);
        ASSERT_NE(ShowPage(sheet, Alarms::kResource), nullptr);
        EXPECT_EQ(Combo(*alarms, Row(0).thenObject)->currentText(), "Wasser");
        Button(sheet, IDOK);
    });
    // The alarm refers to its template by index, so renaming changes the displayed text but not
    // the selection.
    EXPECT_EQ(rm.roomManager.alarms[0]->selections[3], 1);
}

// --- calls
// -----------------------------------------------------------------------------------------

TEST_F(ModemPages, CallersAreAddedOnceAndRemovedMovingTheRestForward) {
    CComp& rm = PlaceWithPhoneBook();
    CRMBluetoothAnruf& calls = rm.roomManager.callSettings;
    calls.actionEnabled = 1;
    // Both 255 and -1 mean an empty slot. The list takes the used slots in order, so 0 and 2
    // become rows 0 and 1.
    calls.callers = {0, 255, 2, -1, 255};  // gaps from an older file close up
    OnPage<Calls>(rm, [](Calls& page, PropertySheet&) {
        auto* list = page.Control<QListWidget>(Calls::kCallerList);
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(1)->text(), "Bert [0172]");
        // Removing needs a current row, and none is selected when the page opens.
        EXPECT_FALSE(page.Control(Calls::kRemoveNumber)->isEnabled());
        Choose(Combo(page, Calls::kCallerChoice), 2);
        page.Control<QPushButton>(Calls::kAddNumber)->click();  // already listed
        EXPECT_EQ(list->count(), 2);
        EXPECT_TRUE(page.IsModified());
        list->setCurrentRow(0);
        page.Control<QPushButton>(Calls::kRemoveNumber)->click();
        EXPECT_EQ(list->count(), 1);
    });
    // Saving writes the list from the front and fills the remaining slots with 255, so the -1
    // disappears too. After row 0 is removed, caller 2 moves from slot 2 to slot 0.
    EXPECT_EQ(calls.callers, (std::array<std::int32_t, 5>{2, 255, 255, 255, 255}));
    EXPECT_EQ(calls.changed, 1);
}

TEST_F(ModemPages, RemovingTheSecondOfThreeCallers) {
    CComp& rm = PlaceWithPhoneBook();
    CRMBluetoothAllg& book = rm.roomManager.modemSettings;
    book.SetTargetNumber("0173", 3);
    CRMBluetoothAnruf& calls = rm.roomManager.callSettings;
    calls.actionEnabled = 1;
    // Three callers let a removal from the middle be told apart from one at either end: without
    // row 1, caller 3 moves up from slot 2 to slot 1 and caller 0 stays.
    calls.callers = {0, 2, 3, 255, 255};
    OnPage<Calls>(rm, [](Calls& page, PropertySheet&) {
        page.Control<QListWidget>(Calls::kCallerList)->setCurrentRow(1);
        page.Control<QPushButton>(Calls::kRemoveNumber)->click();
    });
    EXPECT_EQ(calls.callers, (std::array<std::int32_t, 5>{0, 3, 255, 255, 255}));
}

TEST_F(ModemPages, FiveCallersDisableAdding) {
    CComp& rm = PlaceWithPhoneBook();
    CRMBluetoothAnruf& calls = rm.roomManager.callSettings;
    calls.actionEnabled = 1;
    // Entry 1 has a one-character number and entry 3 is not filled here, yet both count as listed
    // callers. The phone book limits what can be added, not what is already stored.
    calls.callers = {0, 1, 2, 3, 255};
    OnPage<Calls>(rm, [](Calls& page, PropertySheet&) {
        EXPECT_TRUE(page.Control(Calls::kAddNumber)->isEnabled());
        Choose(Combo(page, Calls::kCallerChoice), 0);
        page.Control<QPushButton>(Calls::kAddNumber)->click();
        // Adding caller 0 a second time is ignored, so the list stays at 4 and the fifth slot
        // remains free. Adding is disabled only when five callers are stored.
        EXPECT_TRUE(page.Control(Calls::kAddNumber)->isEnabled());
        EXPECT_EQ(page.Control<QListWidget>(Calls::kCallerList)->count(), 4);
    });
    calls.callers = {0, 1, 2, 3, 4};
    OnPage<Calls>(rm, [](Calls& page, PropertySheet&) {
        EXPECT_FALSE(page.Control(Calls::kAddNumber)->isEnabled());
        Box(page, Calls::kActionEnable)->click();
        EXPECT_FALSE(page.Control(Calls::kCallerList)->isEnabled());
    });
    EXPECT_EQ(calls.actionEnabled, 0);
}

TEST_F(ModemPages, CallKindsObjectsAndStates) {
    CComp& rm = PlaceWithPhoneBook(30);
    CRoomManager& m = rm.roomManager;
    Target(rm, 121);
    Target(rm, 122);
    Target(rm, 123);
    // An output is offered as an event object only if it has its SMS flag and is not analog.
    // Output 3 is given both flags, so the object combo holds output 2 alone.
    m.outputs[2]->sms = 1;
    m.outputs[3]->sms = 1;
    m.outputs[3]->analog = 1;
    // The event is stored as kind, object and state: kind 10, output 2 and state 2, which is the
    // third entry, "umschalten".
    m.callSettings.eventSelections = {10, 2, 2};
    OnPage<Calls>(rm, [](Calls& page, PropertySheet&) {
        EXPECT_EQ(ItemData(Combo(page, Calls::kEventKind)), (std::vector<int>{10, 30}));
        EXPECT_EQ(ItemData(Combo(page, Calls::kEventObject)), std::vector<int>{2});
        EXPECT_EQ(Items(Combo(page, Calls::kEventState)),
                  (QStringList{"Aus", "Ein", "umschalten"}));
        EXPECT_EQ(Combo(page, Calls::kEventState)->currentIndex(), 2);
        Choose(Combo(page, Calls::kActionKind), 30);
        // The number of flags depends on the device version: 5 here with version 30, against 10 on
        // the alarms page with version 37.
        EXPECT_EQ(Combo(page, Calls::kActionObject)->count(), 5);  // five flags up to 30
        Choose(Combo(page, Calls::kNumberToCall), 2);
    });
    EXPECT_EQ(m.callSettings.actionSelections[0], 30);
    EXPECT_EQ(m.callSettings.numberToCall, 2);

    // Output 3 still has its SMS flag: "Ausgänge" stays offered, but a value-capable output is
    // no object to switch.
    m.outputs[2]->sms = 0;
    OnPage<Calls>(
        rm,
        [](Calls& page, PropertySheet&) {
            EXPECT_EQ(ItemData(Combo(page, Calls::kEventKind)), (std::vector<int>{10, 30}));
            EXPECT_EQ(Items(Combo(page, Calls::kEventObject)), QStringList{"-------------"});
        },
        IDCANCEL);

    // No output is offered any more: the stored kind shows as its code and is kept.
    m.outputs[3]->sms = 0;
    OnPage<Calls>(rm, [](Calls& page, PropertySheet&) {
        QComboBox* kind = Combo(page, Calls::kEventKind);
        EXPECT_EQ(ItemData(kind), std::vector<int>{30});
        // With kind 10 gone from the list, no item is current and the code appears as placeholder
        // text. The sheet is closed with OK on purpose: storing must not replace the kind, object
        // or state that the combos could not show.
        EXPECT_EQ(kind->currentIndex(), -1);
        EXPECT_EQ(kind->placeholderText(), "10");
        EXPECT_EQ(Items(Combo(page, Calls::kEventObject)), QStringList{"-------------"});
    });
    EXPECT_EQ(m.callSettings.eventSelections, (std::array<std::int32_t, 3>{10, 2, 2}));
}

TEST_F(ModemPages, WithoutPhoneBookEntriesTheCallsPageWarnsAtEveryOpening) {
    CComp& rm = PlaceRoomManager(37);
    // The only entry has a one-character number, so the phone book is not empty but offers no
    // usable number. Both combos stay empty and the warning comes once per opening, 2 in total.
    rm.roomManager.modemSettings.SetTargetNumber("5", 0);
    for (int round = 0; round < 2; ++round) {
        OnPage<Calls>(
            rm,
            [](Calls& page, PropertySheet&) {
                EXPECT_EQ(Combo(page, Calls::kNumberToCall)->count(), 0);
                EXPECT_EQ(Combo(page, Calls::kCallerChoice)->count(), 0);
            },
            IDCANCEL);
    }
    EXPECT_EQ(ui.CountMessages(modem_page_text::kNoCallers), 2);
}

}  // namespace

}  // namespace modem_alarms_calls_page_test
