// "Szenen": the scenes shown by version, the kinds, objects and values offered for a start
// condition and for an action, the action list edited on a working copy, the time-switch notice,
// and what OK and "Abbrechen" leave in the model.

#include <QCheckBox>
#include <QListWidget>

#include "RmSheetFixture.h"
#include "model/LoadBlocks.h"
#include "rmpages/PropPageRMSzene.h"
#include "rmpages/RmLogicTexts.h"
#include "rmpages/RmSceneCombos.h"
#include "rmpages/RmSceneTexts.h"
#include "support/qt/UntouchedSweep.h"

namespace szene_page_test {

namespace {

using namespace rmsheet;
using Page = CPropPageRMSzene;

// Opens the scene page on a model prepared for each test, drives its controls as a user would, and
// compares the lists and the stored scenes with what is expected. A test places the device,
// connects objects and fills scenes before OnPage, because the page is built from the model at
// that moment. Checks inside the callback see the open page; checks after it see what the closing
// button left in the model. The last group also compares byte records of the device taken before
// and after, so a change outside the scenes shows up too. FormatAction and FillObjectCombo are
// further called without the page.
constexpr int kNoObject = 2457;

class SzenePage : public RmSheetFixture {
protected:
    // A Divo-Zovavez whose further functions are released, so that the sheet has the page.
    CComp& Device(int version) {
        CComp& rm = PlaceRoomManager(version);
        rm.roomManager.furtherFunctions = 1;
        return rm;
    }
    // The sheet is closed with OK unless a test says otherwise, so edits made in `act` reach the
    // model by default. Tests that are to leave the model alone pass IDCANCEL.
    void OnPage(CComp& rm, std::function<void(Page&, PropertySheet&)> act, int button = IDOK) {
        OnPageOf<Page>(rm, act, button);
    }
    static QComboBox* Combo(Page& p, int s, Page::Part part) {
        return p.Control<QComboBox>(Page::SceneId(s, part));
    }
    static QListWidget* List(Page& p, int s) {
        return p.Control<QListWidget>(Page::SceneId(s, Page::kActionList));
    }
    // Rows stand for the used actions, not for the slots: an empty slot in front of a used one
    // gives no row, so a row number need not be the slot number in `actions`.
    static QStringList Rows(Page& p, int s) {
        QStringList rows;
        for (int i = 0; i < List(p, s)->count(); ++i) rows << List(p, s)->item(i)->text();
        return rows;
    }
    // isHidden() asks whether the control itself was hidden. isVisible() would also be false when
    // a parent is not on screen, and would then say nothing about the version rules.
    static bool Shown(Page& p, int s, Page::Part part) {
        return !p.Control(Page::SceneId(s, part))->isHidden();
    }
    static bool Enabled(Page& p, int s, Page::Part part) {
        return p.Control(Page::SceneId(s, part))->isEnabled();
    }
    static void Click(Page& p, int s, Page::Part part) {
        p.Control<QAbstractButton>(Page::SceneId(s, part))->click();
    }
    // The reference points into the model, and tests keep it while the sheet is open and closed.
    // They rely on OK writing into the existing scene objects instead of replacing them.
    static CRMSzene& Scene(CComp& rm, int s) {
        return *rm.roomManager.scenes[static_cast<size_t>(s)];
    }
    // Indexes count from 0 while the page's texts count from 1: flag index 2 with sub 1 reads
    // "Merker 3 -> Ein". A failure is reported at these lines, so a loop needs a SCOPED_TRACE to
    // tell which element it was.
    static void ExpectVar(const CRMVar& v, int kind, int index, int sub) {
        EXPECT_EQ(v.kind, kind);
        EXPECT_EQ(v.index, index);
        EXPECT_EQ(v.sub, sub);
    }
};

TEST_F(SzenePage, VersionsGateScenesFlagsAndSensorButtons) {
    struct Case {
        int version;
        bool allScenes, sensorButtons;
        int flags;
    };
    // The versions lie on both sides of two steps: from 30 to 31 the flags grow from 5 to 10 and
    // the sensor buttons appear, from 36 to 37 the remaining scenes and the show box do.
    for (const Case& c : {Case{30, false, false, 5}, Case{31, false, true, 10},
                          Case{36, false, true, 10}, Case{37, true, true, 10}}) {
        SCOPED_TRACE(c.version);
        CComp& rm = Device(c.version);
        OnPage(
            rm,
            [&](Page& page, PropertySheet&) {
                for (int s = 0; s < Page::kScenes; ++s) {
                    const bool shown = s < 2 || c.allScenes;
                    for (Page::Part part :
                         {Page::kFrame, Page::kName, Page::kEnable, Page::kStartKind,
                          Page::kActionList, Page::kAddAction, Page::kStartLabel}) {
                        // An id of 0 means that the scene has no control for this part, so there
                        // is nothing to look up.
                        if (Page::SceneId(s, part) == 0) continue;
                        EXPECT_EQ(Shown(page, s, part), shown) << s << " " << part;
                    }
                }
                EXPECT_EQ(!page.Control(RmPage::kShowPage)->isHidden(), c.allScenes);
                const std::vector<int> start = ItemData(Combo(page, 0, Page::kStartKind));
                const bool buttons =
                    std::find(start.begin(), start.end(), CRMVar::kSensorButton) != start.end();
                EXPECT_EQ(buttons, c.sensorButtons);
                // Choosing the kind refills the object list, so its count is the number of flags
                // this version offers.
                Choose(Combo(page, 0, Page::kActionKind), CRMVar::kFlag);
                EXPECT_EQ(Combo(page, 0, Page::kActionObject)->count(), c.flags);
            },
            IDCANCEL);
    }
}

TEST_F(SzenePage, AtVersion36TheHiddenScenesAreWrittenBackAsLoaded) {
    CComp& rm = Device(36);
    Target(rm, 50);
    for (int s = 0; s < Page::kScenes; ++s) {
        CRMSzene& scene = Scene(rm, s);
        // Neighbouring scenes get different enable words and each its own name, so a scene written
        // into another one's place would be noticed.
        scene.inUse = s % 2;
        scene.SetName("Szene-" + std::to_string(s));
        // Blind group 5 and a start kind the start list does not offer: unchanged all the same.
        scene.release = CRMVar(CRMVar::kShading, 1, 16);
        scene.actions[0] = CRMVar(CRMVar::kShading, 4, 16);
        scene.actions[1] = CRMVar(CRMVar::kFlag, 2, 1);
    }
    // Scenes 0 and 1 are the ones shown at this version, so they get starts the page can display.
    // The blind group start stays in the hidden scenes, of which scene 4 is checked below.
    Scene(rm, 0).release = CRMVar(CRMVar::kFlag, 3, 1);
    Scene(rm, 1).release = CRMVar(CRMVar::kNone, 0, 0);
    OnPage(rm, [&](Page& page, PropertySheet&) {
        // Blind groups 4 to 6 do not exist below version 37.
        EXPECT_EQ(Rows(page, 0), (QStringList{"??? -> Öffnen", "Merker 3 -> Ein"}));
    });
    for (int s = 0; s < Page::kScenes; ++s) {
        SCOPED_TRACE(s);
        const CRMSzene& scene = Scene(rm, s);
        EXPECT_EQ(scene.inUse, s % 2);
        EXPECT_EQ(scene.name, "Szene-" + std::to_string(s));
        ExpectVar(scene.actions[0], CRMVar::kShading, 4, 16);
        ExpectVar(scene.actions[1], CRMVar::kFlag, 2, 1);
        ExpectVar(scene.actions[2], CRMVar::kNone, 0, 0);
        EXPECT_EQ(scene.changed, 0);
    }
    ExpectVar(Scene(rm, 0).release, CRMVar::kFlag, 3, 1);
    ExpectVar(Scene(rm, 1).release, CRMVar::kNone, 0, 0);
    ExpectVar(Scene(rm, 4).release, CRMVar::kShading, 1, 16);
}

TEST_F(SzenePage, ActionsAreAddedUpToSixAndRemovedFromTheMiddle) {
    CComp& rm = Device(37);
    Target(rm, 120);
    CRMSzene& full = Scene(rm, 0);
    full.inUse = 1;
    for (int i = 0; i < Page::kActions; ++i)
        full.actions[static_cast<size_t>(i)] = CRMVar(CRMVar::kFlag, i, 1);
    CRMSzene& three = Scene(rm, 1);
    three.inUse = 1;
    // The values run 0, 1, 0, so the middle row differs from its neighbours in number and value:
    // "Merker 2 -> Ein" between two "Aus" rows.
    for (int i = 0; i < 3; ++i)
        three.actions[static_cast<size_t>(i)] = CRMVar(CRMVar::kFlag, i, i % 2);
    OnPage(rm, [&](Page& page, PropertySheet&) {
        EXPECT_EQ(List(page, 0)->count(), 6);
        EXPECT_FALSE(Enabled(page, 0, Page::kAddAction));
        EXPECT_TRUE(Enabled(page, 0, Page::kRemoveAction));
        // The last row is selected on opening, so a removal without a choice takes the last
        // action.
        EXPECT_EQ(List(page, 0)->currentRow(), 5);
        Click(page, 0, Page::kRemoveAction);  // the last one
        EXPECT_TRUE(Enabled(page, 0, Page::kAddAction));
        // The object is not chosen here: the list starts at the connected output with index 0,
        // which is why slot 5 ends as output 0 with value 1.
        Choose(Combo(page, 0, Page::kActionKind), CRMVar::kOutput);
        Choose(Combo(page, 0, Page::kActionValue), 1);
        Click(page, 0, Page::kAddAction);
        EXPECT_FALSE(Enabled(page, 0, Page::kAddAction));

        List(page, 1)->setCurrentRow(1);
        Click(page, 1, Page::kRemoveAction);
        EXPECT_EQ(Rows(page, 1), (QStringList{"Merker 1 -> Aus", "Merker 3 -> Aus"}));
        // After a removal the selection stays on the same row, now holding the former third
        // action. The next click empties that row, and the one after works only if the selection
        // has moved up to row 0.
        EXPECT_EQ(List(page, 1)->currentRow(), 1);
        Click(page, 1, Page::kRemoveAction);
        Click(page, 1, Page::kRemoveAction);
        EXPECT_EQ(List(page, 1)->count(), 0);
        EXPECT_FALSE(Enabled(page, 1, Page::kRemoveAction));
        EXPECT_TRUE(Enabled(page, 1, Page::kAddAction));
    });
    ExpectVar(full.actions[4], CRMVar::kFlag, 4, 1);
    ExpectVar(full.actions[5], CRMVar::kOutput, 0, 1);
    // Slots behind the end of the list are cleared completely. Otherwise the three removed flags
    // would still be in the model.
    for (const CRMVar& action : three.actions) ExpectVar(action, CRMVar::kNone, 0, 0);
    EXPECT_EQ(full.changed, 1);
    EXPECT_EQ(three.changed, 1);
}

TEST_F(SzenePage, StartAndActionOfferTheirOwnKindsObjectsAndValues) {
    CComp& rm = Device(37);
    CRoomManager& m = rm.roomManager;
    // As the lists below show, 121 and 122 bring the outputs with index 1 and 2 into use, and 51
    // the blind group with index 1. Index 0 stays free in both, so an entry's data cannot be
    // mistaken for its row.
    Target(rm, 121);
    Target(rm, 122);
    Target(rm, 51);
    m.shadingGroups[1]->SetName("Markise");
    // Output 2 takes a percentage and is the first in use; output 1 does not but is unused.
    m.outputs[1]->analog = 1;
    Feed(rm, 19, 100, "Kontakt");
    Feed(rm, 24, 101, "Helligkeit");
    m.inputs[0]->SetOffText("Zu");
    m.inputs[0]->SetOnText("Offen");
    // An input that carries a value has no on and off to start a scene with, so the start list
    // below holds input 0 alone.
    m.inputs[1]->analog = 1;
    OnPage(rm, [&](Page& page, PropertySheet&) {
        EXPECT_EQ(ItemData(Combo(page, 0, Page::kStartKind)),
                  (std::vector<int>{0, 20, 40, 10, 30, 110}));
        // The order counts as well: outputs 10, blind groups 50, flags 30, sensor buttons 110. The
        // empty kind 0 belongs to the start, since an action without a kind would be an empty
        // slot.
        EXPECT_EQ(ItemData(Combo(page, 0, Page::kActionKind)), (std::vector<int>{10, 50, 30, 110}));
        // Outputs that carry a value cannot start a scene, but are set by an action.
        Choose(Combo(page, 0, Page::kStartKind), CRMVar::kOutput);
        EXPECT_EQ(ItemData(Combo(page, 0, Page::kStartObject)), std::vector<int>{2});
        EXPECT_EQ(Items(Combo(page, 0, Page::kStartValue)), (QStringList{"Aus", "Ein"}));
        Choose(Combo(page, 0, Page::kStartKind), CRMVar::kInput);
        EXPECT_EQ(ItemData(Combo(page, 0, Page::kStartObject)), std::vector<int>{0});
        EXPECT_EQ(Items(Combo(page, 0, Page::kStartValue)), (QStringList{"Zu", "Offen"}));
        // This choice has to outlast all the changes to the action boxes that follow; OK stores it
        // as input 0 with value 1.
        Choose(Combo(page, 0, Page::kStartValue), 1);

        // The values follow the output shown, from the start.
        EXPECT_EQ(ItemData(Combo(page, 0, Page::kActionObject)), (std::vector<int>{1, 2}));
        // The box is refilled in place when object or kind changes, so this pointer serves for all
        // the value lists below.
        QComboBox* values = Combo(page, 0, Page::kActionValue);
        ASSERT_EQ(values->count(), 101);
        EXPECT_EQ(values->itemText(100), "100 %");
        // A new action begins with the value 1, which is kept across changes of object and kind
        // wherever the new list has it. It means 1 % here and "Ein" for a switched output.
        EXPECT_EQ(values->currentData().toInt(), 1);
        Choose(Combo(page, 0, Page::kActionObject), 2);
        EXPECT_EQ(Items(values), (QStringList{"Aus", "Ein"}));
        // Blind group 2 only; the value 1 matches none of its values: "Stop".
        Choose(Combo(page, 0, Page::kActionKind), CRMVar::kShading);
        EXPECT_EQ(ItemData(Combo(page, 0, Page::kActionObject)), std::vector<int>{1});
        // The entries carry 0, 16 and 32. The held value 1 is none of them, so the first row is
        // taken and 0 is what gets stored.
        EXPECT_EQ(Items(values), (QStringList{"Stop", "Öffnen", "Schließen"}));
        EXPECT_EQ(values->currentIndex(), 0);
        // The scene must be switched on first: the add button is disabled until then, and click()
        // on a disabled button does nothing.
        Click(page, 0, Page::kEnable);
        Click(page, 0, Page::kAddAction);
        EXPECT_EQ(Rows(page, 0), QStringList{"Markise -> Stop"});
    });
    ExpectVar(Scene(rm, 0).release, CRMVar::kInput, 0, 1);
    ExpectVar(Scene(rm, 0).actions[0], CRMVar::kShading, 1, 0);
    EXPECT_EQ(Scene(rm, 0).inUse, 1);
}

TEST_F(SzenePage, StartFromTheMenuOnlyIsStoredEmpty) {
    CComp& rm = Device(37);
    Scene(rm, 2).release = CRMVar(CRMVar::kFlag, 4, 1);
    OnPage(rm, [&](Page& page, PropertySheet&) {
        Choose(Combo(page, 2, Page::kStartKind), CRMVar::kNone);
        EXPECT_EQ(Items(Combo(page, 2, Page::kStartObject)), QStringList{"-------------"});
        EXPECT_EQ(Items(Combo(page, 2, Page::kStartValue)), QStringList{"-------------"});
    });
    // The old index 4 and value 1 must go together with the kind, and nothing from the dashed
    // filler entries may be stored in their place.
    ExpectVar(Scene(rm, 2).release, CRMVar::kNone, 0, 0);
    EXPECT_EQ(Scene(rm, 2).changed, 1);
}

TEST_F(SzenePage, ObjectListsWithoutCandidatesOfferTheNoObjectCode) {
    CComp& rm = Device(37);
    Scene(rm, 0).release = CRMVar(CRMVar::kFlag, 0, 1);
    OnPage(rm, [&](Page& page, PropertySheet&) {
        // Nothing connected: the action kinds are the flags and the sensor buttons.
        EXPECT_EQ(ItemData(Combo(page, 0, Page::kActionKind)), (std::vector<int>{30, 110}));
        Choose(Combo(page, 0, Page::kStartKind), CRMVar::kTimeSwitch);
        EXPECT_EQ(Items(Combo(page, 0, Page::kStartObject)),
                  (QStringList{"Schaltuhr 1", "Schaltuhr 2", "Schaltuhr 3"}));
    });
    // The action kinds leave out whatever has no object, so the empty lists are reached by calling
    // the filling function directly. Using one box for all kinds also shows that each filling
    // removes the entry before it.
    QComboBox combo;
    for (int kind : {CRMVar::kOutput, CRMVar::kInput, CRMVar::kShading, CRMVar::kModeSwitchOver}) {
        rm_scene::FillObjectCombo(rm, &combo, kind, 0, 0);
        EXPECT_EQ(ItemData(&combo), std::vector<int>{kNoObject}) << kind;
    }
}

TEST_F(SzenePage, ChoosingATimeSwitchTellsOnceAndMarksItOnOk) {
    CComp& rm = Device(37);
    Scene(rm, 0).inUse = 1;
    // Drops whatever was recorded during the setup, so that the list compared below holds the
    // page's messages alone.
    ui.calls.clear();
    OnPage(rm, [&](Page& page, PropertySheet&) {
        Choose(Combo(page, 0, Page::kStartKind), CRMVar::kTimeSwitch);
        Choose(Combo(page, 0, Page::kStartObject), 1);
        Choose(Combo(page, 1, Page::kStartKind), CRMVar::kFlag);
        // A second scene turns to a time switch while the sheet is still open. The notice belongs
        // to the sheet's session, not to the scene, so one message stays the total.
        Choose(Combo(page, 1, Page::kStartKind), CRMVar::kTimeSwitch);
        Choose(Combo(page, 1, Page::kStartKind), CRMVar::kNone);
        EXPECT_EQ(ui.MessageIds(), std::vector<int>{rm_logic_text::kTimeSwitchNotice});
    });
    ExpectVar(Scene(rm, 0).release, CRMVar::kTimeSwitch, 1, 0);
    // The mark follows the start that is held at OK. Scene 1 visited the time switches too but
    // left them again, and so marks none.
    EXPECT_EQ(rm.roomManager.timeSwitches[1]->changed, 1);
    EXPECT_EQ(rm.roomManager.timeSwitches[0]->changed, 0);

    // The next opening has the time-switch page, and choosing one says nothing.
    ui.calls.clear();
    OnPage(
        rm,
        [&](Page& page, PropertySheet&) {
            EXPECT_TRUE(captions.contains("Schaltuhren"));
            Choose(Combo(page, 2, Page::kStartKind), CRMVar::kTimeSwitch);
        },
        IDCANCEL);
    EXPECT_TRUE(ui.MessageIds().empty());
}

TEST_F(SzenePage, CancelKeepsTheScenesAsTheyWereAndTheShowBoxIsBitSeven) {
    CComp& rm = Device(37);
    Target(rm, 120);
    rm.roomManager.displayPageMask = 0x7FF;
    OnPage(
        rm,
        [&](Page& page, PropertySheet&) {
            Click(page, 3, Page::kEnable);
            Type(page.Control<QLineEdit>(Page::SceneId(3, Page::kName)), "Abend");
            Click(page, 3, Page::kAddAction);
            page.Control<QCheckBox>(RmPage::kShowPage)->click();
        },
        IDCANCEL);
    EXPECT_EQ(Scene(rm, 3).inUse, 0);
    EXPECT_EQ(Scene(rm, 3).name, CRMSzene::DefaultName(3));
    ExpectVar(Scene(rm, 3).actions[0], CRMVar::kNone, 0, 0);
    // The changed word and the block the show box marked at its click are given back too.
    EXPECT_EQ(Scene(rm, 3).changed, 0);
    EXPECT_EQ(rm.roomManager.displayPageMask, 0x7FF);
    EXPECT_EQ(rm.pendingMask & loadblocks::kParameters, 0u);

    OnPage(rm, [&](Page& page, PropertySheet&) {
        EXPECT_FALSE(Enabled(page, 4, Page::kName));
        EXPECT_FALSE(Enabled(page, 4, Page::kAddAction));
        page.Control<QCheckBox>(RmPage::kShowPage)->click();
        Click(page, 4, Page::kEnable);
        EXPECT_TRUE(Enabled(page, 4, Page::kName));
        EXPECT_TRUE(Enabled(page, 4, Page::kAddAction));
        // Switching the scene on is not enough for removing: the list must also have a row.
        EXPECT_FALSE(Enabled(page, 4, Page::kRemoveAction));
    });
    // All eleven bits were set, so the click clears bit 7 and leaves 0x77F. The cancelled click
    // before must not count, or this one would set the bit again.
    EXPECT_EQ(rm.roomManager.displayPageMask, 0x7FF & ~0x80);
    EXPECT_EQ(Scene(rm, 4).inUse, 1);
}

TEST_F(SzenePage, FormatActionNamesWhatExistsAndMarksTheRest) {
    CComp& rm = Device(30);
    CRoomManager& m = rm.roomManager;
    m.outputs[0]->SetName("Licht");
    m.outputs[3]->SetName("Dimmer");
    m.outputs[3]->analog = 1;
    m.shadingGroups[2]->SetName("Süd");
    m.shadingGroups[5]->SetName("Nord");
    struct Case {
        int version, kind, index, value;
        std::string text;
    };
    for (const Case& c : {
             Case{30, CRMVar::kOutput, 0, 1, "Licht -> Ein"},
             Case{30, CRMVar::kOutput, 3, 40, "Dimmer -> 40 %"},
             Case{30, CRMVar::kOutput, 10, 0, "??? -> Aus"},
             Case{30, CRMVar::kFlag, 4, 7, "Merker 5 -> Ein"},
             Case{30, CRMVar::kFlag, 5, 0, "??? -> Aus"},
             Case{31, CRMVar::kFlag, 9, 0, "Merker 10 -> Aus"},
             Case{36, CRMVar::kShading, 2, 32, "Süd -> Schließen"},
             Case{36, CRMVar::kShading, 5, 16, "??? -> Öffnen"},
             Case{37, CRMVar::kShading, 5, 8, "Nord -> ???"},
             Case{37, CRMVar::kSensorButton, 1, 1, "Rechter Sensortaster -> Ein"},
             Case{37, CRMVar::kSensorButton, 2, 0, "??? -> Aus"},
             Case{37, CRMVar::kInput, 0, 1, "??? -> ???"},
         }) {
        // The version is swapped on the same device, so names and analog marks stay the same and a
        // different text comes from the version alone.
        m.softwareVersion[0] = c.version;
        EXPECT_EQ(rm_scene::FormatAction(m, c.kind, c.index, c.value), c.text)
            << c.version << " " << c.kind << " " << c.index;
    }
}

TEST_F(SzenePage, RendersTidily) {
    CComp& rm = Device(37);
    Target(rm, 120);
    Target(rm, 50);
    // One scene with a start and two kinds of action is drawn beside scenes left empty, so filled
    // and empty lists are both in the picture.
    CRMSzene& scene = Scene(rm, 0);
    scene.inUse = 1;
    scene.release = CRMVar(CRMVar::kFlag, 0, 1);
    scene.actions[0] = CRMVar(CRMVar::kOutput, 0, 1);
    scene.actions[1] = CRMVar(CRMVar::kShading, 0, 32);
    OnPage(
        rm, [&](Page&, PropertySheet& sheet) { ExpectPageDrawn(sheet, "sheet271.png"); }, IDCANCEL);
}

// Scenes read in as the device keeps them: an enable word of 2, an empty action slot before a
// used one (with leftovers in its index and value), a start on an output no longer connected, a
// start on a time switch. An untouched OK keeps every byte and marks no time switch.
TEST_F(SzenePage, AnUntouchedOkKeepsGapsEnableWordsAndStartsTheListsLack) {
    CComp& rm = Device(37);
    CRMSzene& first = Scene(rm, 0);
    first.inUse = 2;
    first.actions[0] = CRMVar(CRMVar::kNone, 3, 4);
    first.actions[1] = CRMVar(CRMVar::kFlag, 1, 1);
    first.release = CRMVar(CRMVar::kOutput, 6, 1);
    Scene(rm, 1).inUse = 1;
    Scene(rm, 1).release = CRMVar(CRMVar::kTimeSwitch, 2, 1);
    // Writing the record takes the version numbers back from the text. The two must agree before
    // the first record, or the comparison would report the version.
    VersionIntoText(rm);
    const untouched::Bytes before = untouched::Record(rm);
    OnPage(rm, [&](Page& page, PropertySheet&) {
        EXPECT_EQ(Rows(page, 0).size(), 1);
        // A stored code the list lacks appears as a number in the placeholder: 10 is the output
        // kind, missing because no output is connected, and 6 is the stored index.
        EXPECT_EQ(Combo(page, 0, Page::kStartKind)->placeholderText(), "10");
        EXPECT_EQ(Combo(page, 0, Page::kStartObject)->placeholderText(), "6");
    });
    EXPECT_EQ(untouched::FirstDifference(before, untouched::Record(rm)), "");
    EXPECT_EQ(first.inUse, 2);
    ExpectVar(first.actions[0], CRMVar::kNone, 3, 4);
    ExpectVar(first.release, CRMVar::kOutput, 6, 1);
    // Scene 1 starts on this time switch, but it was loaded that way and not chosen on the page,
    // so OK has no reason to mark it.
    EXPECT_EQ(rm.roomManager.timeSwitches[2]->changed, 0);
}

// An action added: the actions are written again, gap-free, and nothing else of the scene.
TEST_F(SzenePage, AnAddedActionRewritesOnlyTheActions) {
    CComp& rm = Device(37);
    CRMSzene& scene = Scene(rm, 0);
    scene.inUse = 2;
    scene.actions[0] = CRMVar(CRMVar::kNone, 3, 4);
    scene.actions[1] = CRMVar(CRMVar::kFlag, 1, 1);
    scene.release = CRMVar(CRMVar::kOutput, 6, 1);
    // A copy, not a reference, because OK rewrites the actions and the old ones are put back
    // further down.
    const auto stored = scene.actions;
    VersionIntoText(rm);
    const untouched::Bytes before = untouched::Record(rm);
    OnPage(rm, [&](Page& page, PropertySheet&) {
        Choose(Combo(page, 0, Page::kActionKind), CRMVar::kFlag);
        Choose(Combo(page, 0, Page::kActionObject), 4);
        Click(page, 0, Page::kAddAction);
    });
    // The empty slot with its leftovers 3 and 4 is dropped: flag 1 moves from slot 1 to slot 0,
    // the new flag 4 follows with the preset value 1, and slot 2 is cleared.
    ExpectVar(scene.actions[0], CRMVar::kFlag, 1, 1);
    ExpectVar(scene.actions[1], CRMVar::kFlag, 4, 1);
    ExpectVar(scene.actions[2], CRMVar::kNone, 0, 0);
    EXPECT_EQ(scene.changed, 1);
    // With the actions and the changed word put back, the record must equal the first one. Any
    // difference left would be something else that OK wrote, such as the enable word 2 or the
    // start on output 6.
    scene.actions = stored;
    scene.changed = 0;
    EXPECT_EQ(untouched::FirstDifference(before, untouched::Record(rm)), "");
}

}  // namespace

}  // namespace szene_page_test
