// "Rauchmelder": which rows show, state combos that follow the typed state texts, the output
// switched on smoke, the minutes checked, and the show box kept in the security settings.

#include <QCheckBox>

#include "RmSheetFixture.h"
#include "model/LoadBlocks.h"
#include "rmpages/PropPageRMRauchmelder.h"

namespace rauchmelder_page_test {

namespace {

using namespace rmsheet;
using Page = CPropPageRMRauchmelder;

// The tests build a CComp with connections, open the sheet through OnPage, act on live controls
// there, and read the device model after the sheet has closed. Rows count from 0 and belong to
// connections 180 + row, so 183 is row 3, shown to the user as "Rauchmelder 4".
class RauchmelderPage : public RmSheetFixture {
protected:
    // The button ends the sheet after act has run. With the default IDOK the edits reach the
    // device; IDCANCEL is for tests that only look, or that press OK themselves inside act.
    void OnPage(CComp& rm, std::function<void(Page&, PropertySheet&)> act, int button = IDOK) {
        OnPageOf<Page>(rm, act, button);
    }
    static QLineEdit* Edit(Page& p, int r, Page::Part part) {
        return p.Control<QLineEdit>(Page::RowId(r, part));
    }
    static QComboBox* State(Page& p, int r) {
        return p.Control<QComboBox>(Page::RowId(r, Page::kAlarmState));
    }
    static QComboBox* Output(Page& p) { return p.Control<QComboBox>(Page::kOutput); }
    // isHidden() reports the control's own hidden flag, so a control does not count as hidden
    // merely because a parent is not on screen.
    static bool Shown(Page& p, int id) { return !p.Control(id)->isHidden(); }
    // Fetches the input anew on each call, so a look after OK reads what the device holds then.
    static CRMRauchEingang& Input(CComp& rm, int r) { return *rm.roomManager.smokeInputs[r]; }
    // Outputs 1..3 connected, the second one analog.
    void ConnectOutputs(CComp& rm) {
        // Connections 120 to 122 are the outputs with index 0 to 2, the numbers the combo carries
        // as item data.
        for (int i = 0; i < 3; ++i) Target(rm, 120 + i);
        rm.roomManager.outputs[1]->analog = 1;
    }
};

TEST_F(RauchmelderPage, TheSheetHasThePageOnlyWithASmokeInputConnected) {
    // The device without connections comes first, when no sheet of this test can have left the
    // caption behind.
    CComp& none = PlaceRoomManager(37);
    OpenSheet(none, [](PropertySheet&) {});
    EXPECT_FALSE(captions.contains("Rauchmelder"));
    CComp& rm = PlaceRoomManager(37);
    // 184 is the fifth row: one connection is enough for the page, and it need not be on the first
    // row.
    Target(rm, 184);
    OpenSheet(rm, [](PropertySheet&) {});
    EXPECT_TRUE(captions.contains("Rauchmelder"));
}

TEST_F(RauchmelderPage, OnlyConnectedRowsShowWithTheirSender) {
    CComp& rm = PlaceRoomManager(37);
    // Feed connects a named sender and Target one without a name, so row 0 has a source text to
    // show and row 3 an empty one.
    Feed(rm, 19, 180, "Melder Flur");
    Target(rm, 183);
    OnPage(rm, [&](Page& page, PropertySheet&) {
        for (int r = 0; r < Page::kRows; ++r) {
            SCOPED_TRACE(r);
            const bool connected = r == 0 || r == 3;
            // Runs over the row's parts up to kParts, so a part added between the two enumerators
            // is checked as well.
            for (int part = Page::kDisplayText; part < Page::kParts; ++part) {
                EXPECT_EQ(Shown(page, Page::RowId(r, static_cast<Page::Part>(part))), connected);
            }
        }
        EXPECT_TRUE(Edit(page, 0, Page::kSource)->text().startsWith("Melder Flur "));
        EXPECT_EQ(Edit(page, 3, Page::kSource)->text(), "");
        EXPECT_EQ(Edit(page, 3, Page::kDisplayText)->text(), "Rauchmelder 4");
        EXPECT_EQ(Edit(page, 3, Page::kCyclic)->text(), "20");
        EXPECT_EQ(Items(State(page, 3)), QStringList({"Aus", "Ein"}));
        EXPECT_EQ(SelectedComboData(State(page, 3)), 1);
    });
}

TEST_F(RauchmelderPage, TypedStateTextsRenameTheAlarmStatesAtOnceAndKeepTheSelection) {
    CComp& rm = PlaceRoomManager(37);
    Target(rm, 181);
    // Starts on state 0, so that typing the off text renames the very entry that is selected.
    Input(rm, 1).alarmState = 0;
    OnPage(rm, [&](Page& page, PropertySheet&) {
        Type(Edit(page, 1, Page::kOffText), "Offen");
        EXPECT_EQ(Items(State(page, 1)), QStringList({"Offen", "Ein"}));
        // The selection is compared by item data, not by text, as the text has just changed from
        // "Aus" to "Offen".
        EXPECT_EQ(SelectedComboData(State(page, 1)), 0);
        Choose(State(page, 1), 1);
        Type(Edit(page, 1, Page::kOnText), "Rauch");
        EXPECT_EQ(Items(State(page, 1)), QStringList({"Offen", "Rauch"}));
        EXPECT_EQ(SelectedComboData(State(page, 1)), 1);
        Type(Edit(page, 1, Page::kDisplayText), "Küche");
        // 240 is the largest value the field takes; 241 is refused in
        // MinutesOutOfRangeKeepThePage.
        Type(Edit(page, 1, Page::kCyclic), "240");
    });
    EXPECT_EQ(Input(rm, 1).offText, "Offen");
    EXPECT_EQ(Input(rm, 1).onText, "Rauch");
    EXPECT_EQ(Input(rm, 1).alarmState, 1);
    EXPECT_EQ(Input(rm, 1).name, "Küche");
    EXPECT_EQ(Input(rm, 1).cyclicReception, 240);
    EXPECT_EQ(Input(rm, 1).changed, 1);
    // Editing row 1 must mark neither its neighbour nor the general smoke settings as changed.
    EXPECT_EQ(Input(rm, 0).changed, 0);
    EXPECT_EQ(rm.roomManager.smokeGeneral.changed, 0);
}

// A stored target stays while the action is left alone; switching the action stores its state.
TEST_F(RauchmelderPage, WithTheActionOffTheOutputIsNoneAndStoredAsKindZero) {
    CComp& rm = PlaceRoomManager(37);
    Target(rm, 180);
    ConnectOutputs(rm);
    // Output index 2 is stored while actionOn is still 0, so the combo has a target it does not
    // show.
    rm.roomManager.smokeGeneral.actionTarget = CRMVar(CRMVar::kOutput, 2, 0);
    OnPage(rm, [&](Page& page, PropertySheet&) {
        EXPECT_EQ(Items(Output(page)), QStringList{"-------------"});
        EXPECT_FALSE(Output(page)->isEnabled());
        EXPECT_FALSE(page.Control(Page::kActionMinutes)->isEnabled());
        // An edit elsewhere on the page gives OK something to store; the hidden target must
        // survive that too.
        Type(Edit(page, 0, Page::kDisplayText), "Flur");
    });
    EXPECT_EQ(rm.roomManager.smokeGeneral.actionOn, 0);
    EXPECT_EQ(rm.roomManager.smokeGeneral.actionTarget.kind, CRMVar::kOutput);
    EXPECT_EQ(rm.roomManager.smokeGeneral.actionTarget.index, 2);

    OnPage(rm, [&](Page& page, PropertySheet&) {
        auto* action = page.Control<QCheckBox>(Page::kAction);
        action->click();
        action->click();
    });
    // Clicked round to what it showed, the box is untouched: the target stays as it was.
    EXPECT_EQ(rm.roomManager.smokeGeneral.actionOn, 0);
    EXPECT_EQ(rm.roomManager.smokeGeneral.actionTarget.kind, CRMVar::kOutput);
    EXPECT_EQ(rm.roomManager.smokeGeneral.actionTarget.index, 2);
}

TEST_F(RauchmelderPage, AStoredActionOffersEveryOutputAClickOnlyTheSwitchingOnes) {
    CComp& rm = PlaceRoomManager(37);
    Target(rm, 180);
    ConnectOutputs(rm);
    // This reference is taken before the sheet opens and read after OK, so it relies on
    // smokeGeneral being updated in place.
    CRMRauchAllg& general = rm.roomManager.smokeGeneral;
    general.actionOn = 1;
    // Index 1 is the analog output. As the stored action is on, it is listed and selected all the
    // same.
    general.actionTarget = CRMVar(CRMVar::kOutput, 1, 0);
    OnPage(rm, [&](Page& page, PropertySheet&) {
        EXPECT_EQ(ItemData(Output(page)), (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(SelectedComboData(Output(page)), 1);
        EXPECT_TRUE(Output(page)->isEnabled());
        auto* action = page.Control<QCheckBox>(Page::kAction);
        action->click();
        EXPECT_EQ(Items(Output(page)), QStringList{"-------------"});
        EXPECT_FALSE(Output(page)->isEnabled());
        action->click();
        // Switching the action on by a click rebuilds the list without the analog output: {0, 1,
        // 2} becomes {0, 2}, and the former target 1 can no longer be picked.
        EXPECT_EQ(ItemData(Output(page)), (std::vector<int>{0, 2}));
        EXPECT_TRUE(page.Control(Page::kActionMinutes)->isEnabled());
        Choose(Output(page), 2);
        Type(page.Control<QLineEdit>(Page::kActionMinutes), "10");
    });
    EXPECT_EQ(general.actionOn, 1);
    EXPECT_EQ(general.actionTarget.kind, CRMVar::kOutput);
    EXPECT_EQ(general.actionTarget.index, 2);
    EXPECT_EQ(general.actionMinutes, 10);
    EXPECT_EQ(general.changed, 1);
}

TEST_F(RauchmelderPage, TheBeeperBoxesAndTheirMinutes) {
    CComp& rm = PlaceRoomManager(37);
    Target(rm, 180);
    OnPage(rm, [&](Page& page, PropertySheet&) {
        EXPECT_FALSE(page.Control(Page::kBeeperMinutes)->isEnabled());
        page.Control<QCheckBox>(Page::kBeeper)->click();
        EXPECT_TRUE(page.Control(Page::kBeeperMinutes)->isEnabled());
        Type(page.Control<QLineEdit>(Page::kBeeperMinutes), "7");
        page.Control<QCheckBox>(Page::kBeeperOnFaults)->click();
    });
    const CRMRauchAllg& general = rm.roomManager.smokeGeneral;
    EXPECT_EQ(general.beeperOn, 1);
    EXPECT_EQ(general.beeperMinutes, 7);
    EXPECT_EQ(general.beeperOnFaults, 1);
    // The action's minutes keep their default of 3, which shows that the two minute fields are
    // stored separately.
    EXPECT_EQ(general.actionMinutes, 3);
    EXPECT_EQ(general.changed, 1);
}

// The device keeps the switch-off times in a byte: a larger one is refused rather than cut.
TEST_F(RauchmelderPage, MinutesOutOfRangeKeepThePage) {
    struct Case {
        int id;
        const char* text;
        const char* message;  // none: accepted
    };
    const Case cases[] = {
        {Page::RowId(0, Page::kCyclic), "241",
         "Zykl. Empfang erwartet in Minuten, Zeile 1:\n"
         "Geben Sie bitte eine ganze Zahl zwischen 0 und 240 ein."},
        {Page::RowId(0, Page::kCyclic), "-1",
         "Zykl. Empfang erwartet in Minuten, Zeile 1:\n"
         "Geben Sie bitte eine ganze Zahl zwischen 0 und 240 ein."},
        {Page::kActionMinutes, "256",
         "aus nach:\nGeben Sie bitte eine ganze Zahl zwischen 0 und 255 ein."},
        {Page::kBeeperMinutes, "256",
         "Beeper Divo-Zovavez aus nach:\nGeben Sie bitte eine ganze Zahl zwischen 0 und 255 ein."},
        {Page::kActionMinutes, "255", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Messages pile up in ui.calls, and the count and calls[0] below must belong to this case
        // alone.
        ui.calls.clear();
        const bool refused = c.message != nullptr;
        CComp& rm = PlaceRoomManager(37);
        Target(rm, 180);
        // Both switches are on because the minute fields are disabled without them.
        rm.roomManager.smokeGeneral.actionOn = 1;
        rm.roomManager.smokeGeneral.beeperOn = 1;
        OnPage(
            rm,
            [&](Page& page, PropertySheet& sheet) {
                Type(page.Control<QLineEdit>(c.id), c.text);
                // OK is pressed inside act, while the sheet can still be asked whether it stayed
                // open and where the focus went. The closing IDCANCEL then gets rid of a refused
                // sheet.
                Button(sheet, IDOK);
                EXPECT_EQ(sheet.isVisible(), refused);
                if (refused) {
                    EXPECT_EQ(ControlId(page.focusWidget()), c.id);
                }
            },
            IDCANCEL);
        // An assertion rather than an expectation, since calls[0] is read next.
        ASSERT_EQ(ui.MessageIds().size(), refused ? 1u : 0u);
        if (refused) {
            EXPECT_EQ(ui.calls[0].text, c.message);
        }
        EXPECT_EQ(Input(rm, 0).cyclicReception, 20);
        // A refused value leaves the default 3; the one accepted case types 255 into this same
        // field.
        EXPECT_EQ(rm.roomManager.smokeGeneral.actionMinutes, refused ? 3 : 255);
    }
}

TEST_F(RauchmelderPage, TheShowBoxIsBitOneOfTheSecurityFlagsAndMarksThemNotTheBlock) {
    // 36 and 37 lie on either side of the version from which the show box appears.
    for (int version : {36, 37}) {
        CComp& rm = PlaceRoomManager(version);
        Target(rm, 180);
        OnPage(
            rm,
            [&](Page& page, PropertySheet&) {
                EXPECT_EQ(Shown(page, RmPage::kShowPage), version > 36);
            },
            IDCANCEL);
    }
    CComp& rm = PlaceRoomManager(37);
    Target(rm, 180);
    CRMSicherheitAllg& security = rm.roomManager.securityGeneral;
    // 3 sets bits 0 and 1. The box stands for bit 1, so unticking it leaves 3 - 2 = 1, and bit 0
    // must survive.
    security.valueR = 3;
    // Kept for comparison at the end: this box must not touch the display page mask.
    const std::int32_t pages = rm.roomManager.displayPageMask;
    // Cancel has to come first: it leaves valueR at 3, so the box is ticked again for the OK
    // round. After OK it would be 1 and the box clear.
    for (int button : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(button);
        // Both marks are cleared before each round, so what is found afterwards comes from this
        // sheet alone.
        rm.pendingMask = 0;
        security.changed = 0;
        OnPage(
            rm,
            [&](Page& page, PropertySheet&) {
                EXPECT_TRUE(page.Control<QCheckBox>(RmPage::kShowPage)->isChecked());
                page.Control<QCheckBox>(RmPage::kShowPage)->click();
            },
            button);
        // A Cancel gives back the changed word the click set.
        EXPECT_EQ(security.changed, button == IDOK ? 1 : 0);
        EXPECT_EQ(security.valueR, button == IDOK ? 1 : 3);
        // Only the sheet's OK marks the configuration block.
        EXPECT_EQ(rm.pendingMask & loadblocks::kParameters,
                  button == IDOK ? loadblocks::kParameters : 0u);
    }
    EXPECT_EQ(rm.roomManager.displayPageMask, pages);
}

}  // namespace

}  // namespace rauchmelder_page_test
