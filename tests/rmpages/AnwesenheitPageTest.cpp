// "Anwesenheitssimulation": the release (kind, object, state), the outputs taking part and the
// week programme, which is stored only with the sheet's OK.

#include <QCheckBox>

#include "RmSheetFixture.h"
#include "dialogs/WeekProgramDlg.h"
#include "rmpages/PropPageRMAnwesenheit.h"

namespace anwesenheit_page_test {

namespace {

using namespace rmsheet;
using Page = CPropPageRMAnwesenheit;

// Opens the page on a room manager the test has placed. `act` runs while the sheet is open and
// `button` closes it afterwards, so what OK stores can only be checked after OnPage has returned.
class AnwesenheitPage : public RmSheetFixture {
protected:
    // The flag has to be set before the sheet opens: the sheet offers this page only when the
    // further functions are on.
    CComp& PlaceWithFurtherFunctions(int version) {
        CComp& rm = PlaceRoomManager(version);
        rm.roomManager.furtherFunctions = 1;
        return rm;
    }
    void OnPage(CComp& rm, std::function<void(Page&, PropertySheet&)> act, int button = IDOK) {
        OnPageOf<Page>(rm, act, button);
    }
    static QComboBox* Kind(Page& p) { return p.Control<QComboBox>(Page::kReleaseKind); }
    static QComboBox* Object(Page& p) { return p.Control<QComboBox>(Page::kReleaseObject); }
    static QComboBox* State(Page& p) { return p.Control<QComboBox>(Page::kReleaseState); }
    // The box at position i stands for outputs[i]; i runs from 0 to 9.
    static QCheckBox* Output(Page& p, int i) {
        return p.Control<QCheckBox>(Page::kOutputBoxes[static_cast<std::size_t>(i)]);
    }
    // Presses "Zeitprogramm..." and lets the week programme start Monday's first range at 7:00.
    static void EditProgramme(Page& page) {
        // Queued before the click below, because that click opens a modal dialog and returns only
        // when the dialog has closed. The queued steps run inside the dialog's own event loop.
        Soon([] {
            auto* dialog = qobject_cast<WeekProgramDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            QLineEdit* hour = dialog->Control<QLineEdit>(
                WeekProgramDlg::TimeField(0, 0, WeekProgramDlg::kStartHour));
            hour->setText("7");
            // The dialog's OK hands the programme to the page only; the model gets it with the
            // sheet's OK.
            dialog->Control<QAbstractButton>(IDOK)->click();
        });
        page.Control<QPushButton>(Page::kTimeProgramme)->click();
    }
};

TEST_F(AnwesenheitPage, KindKeineLocksEverythingAndStoresObjectAndStateZero) {
    CComp& rm = PlaceWithFurtherFunctions(37);
    // Data point 121 belongs to outputs[1]: the number is 120 plus the index. This connection is
    // what makes box 1 usable at first.
    Target(rm, 121);
    // Index 3 and state 1 are both non-zero, so the zeros checked at the end must come from
    // choosing "keine".
    rm.roomManager.presenceSimulation.release = CRMVar(CRMVar::kFlag, 3, 1);
    OnPage(rm, [](Page& page, PropertySheet&) {
        EXPECT_TRUE(Output(page, 1)->isEnabled());
        Choose(Kind(page), CRMVar::kNone);
        // The lock covers all ten boxes, including box 1, which was enabled a moment ago.
        for (int i = 0; i < 10; ++i) EXPECT_FALSE(Output(page, i)->isEnabled()) << i;
        EXPECT_FALSE(page.Control(Page::kTimeProgramme)->isEnabled());
        EXPECT_FALSE(Object(page)->isEnabled());
        EXPECT_FALSE(State(page)->isEnabled());
        // The locked object list shows a single dashed line instead of the ten flags.
        EXPECT_EQ(Items(Object(page)), QStringList{"-------------"});
    });
    const CRMVar& release = rm.roomManager.presenceSimulation.release;
    EXPECT_EQ(release.kind, CRMVar::kNone);
    EXPECT_EQ(release.index, 0);
    EXPECT_EQ(release.sub, 0);
    EXPECT_EQ(rm.roomManager.presenceSimulation.changed, 1);
}

TEST_F(AnwesenheitPage, TheKindsAndObjectsOfferedFollowConnectionsAndVersion) {
    struct Case {
        const char* what;
        int version;
        std::vector<int> kinds;
        int kind;
        QStringList objects;
    };
    // `kinds` are the item data expected in the kind list, `kind` is the one then chosen, and
    // `objects` are the texts this choice must bring up. In the last four rows the kinds stay the
    // same and only the choice differs.
    const Case cases[] = {
        {"five flags up to version 30",
         30,
         {0, 5, 20, 10, 30, 60},
         30,
         {"Merker 1", "Merker 2", "Merker 3", "Merker 4", "Merker 5"}},
        {"ten flags and the sensor buttons from 31",
         31,
         {0, 5, 20, 10, 30, 60, 110},
         30,
         {"Merker 1", "Merker 2", "Merker 3", "Merker 4", "Merker 5", "Merker 6", "Merker 7",
          "Merker 8", "Merker 9", "Merker 10"}},
        {"switching inputs", 37, {0, 5, 20, 10, 30, 60, 110}, 20, {"Tür"}},
        {"switching outputs", 37, {0, 5, 20, 10, 30, 60, 110}, 10, {"Licht"}},
        {"the switch-over", 37, {0, 5, 20, 10, 30, 60, 110}, 60, {"(externer Eingang)"}},
        {"sensor buttons",
         37,
         {0, 5, 20, 10, 30, 60, 110},
         110,
         {"Linker Sensortaster", "Rechter Sensortaster"}},
    };
    for (const Case& c : cases) {
        CComp& rm = PlaceWithFurtherFunctions(c.version);
        CRoomManager& m = rm.roomManager;
        m.inputs[2]->name = "Tür";
        m.inputs[4]->analog = 1;  // a value input is no release
        m.outputs[1]->name = "Licht";
        // Outputs follow the same rule as inputs: outputs[3] is connected below through data point
        // 123, but as a value output it must not appear.
        m.outputs[3]->analog = 1;
        // Inputs count from data point 100, so 102 is inputs[2] and 104 is inputs[4]. Both are
        // connected, and only the switching one, "Tür", may be offered.
        Feed(rm, 19, 102, "Kontakt");
        Feed(rm, 24, 104, "Analog");
        Target(rm, 121);
        Target(rm, 123);
        // Data point 11 carries the switch-over; its sensor is offered as "(externer Eingang)" and
        // not by its name.
        Feed(rm, 19, 11, "Umschalter");
        OnPage(
            rm,
            [&](Page& page, PropertySheet&) {
                // The kinds are read before the choice, the objects after it, because the object
                // list is filled from the chosen kind.
                EXPECT_EQ(ItemData(Kind(page)), c.kinds) << c.what;
                Choose(Kind(page), c.kind);
                EXPECT_EQ(Items(Object(page)), c.objects) << c.what;
            },
            IDCANCEL);
    }
}

TEST_F(AnwesenheitPage, AnInputReleaseShowsTheInputsTextsAndNoSwitchingInputMeansNoObject) {
    CComp& rm = PlaceWithFurtherFunctions(37);
    CRoomManager& m = rm.roomManager;
    m.inputs[2]->SetOnText("offen");
    m.inputs[2]->SetOffText("zu");
    Feed(rm, 19, 102, "Kontakt");
    // The third value is the state. The list shows the off text first, so state 1 selects "offen".
    m.presenceSimulation.release = CRMVar(CRMVar::kInput, 2, 1);
    OnPage(rm, [](Page& page, PropertySheet&) {
        EXPECT_EQ(Items(State(page)), (QStringList{"zu", "offen"}));
        EXPECT_EQ(State(page)->currentIndex(), 1);
    });
    EXPECT_EQ(m.presenceSimulation.release.index, 2);

    // The input now carries a value: inputs are no longer offered, nothing can be chosen.
    m.inputs[2]->analog = 1;
    OnPage(rm, [](Page& page, PropertySheet&) {
        // The stored kind is no longer in the list. The page then selects nothing instead of
        // moving to another kind, and so has no states to offer.
        EXPECT_EQ(Kind(page)->currentIndex(), -1);
        EXPECT_EQ(ItemData(Object(page)), std::vector<int>{2457});
        EXPECT_EQ(State(page)->count(), 0);
    });
    // A release the user left alone keeps what was stored.
    EXPECT_EQ(m.presenceSimulation.release.kind, CRMVar::kInput);
    // The sheet was closed with OK, yet the empty selection has not overwritten the stored
    // release.
    EXPECT_EQ(m.presenceSimulation.release.index, 2);
    EXPECT_EQ(m.presenceSimulation.release.sub, 1);
}

TEST_F(AnwesenheitPage, LookingAtAnotherObjectLightsNoApplyButtonAStateDoes) {
    CComp& rm = PlaceWithFurtherFunctions(37);
    rm.roomManager.presenceSimulation.release = CRMVar(CRMVar::kFlag, 0, 0);
    OnPage(rm, [&](Page& page, PropertySheet& sheet) {
        // Choosing an object only changes which states are listed. The release becomes a change
        // once a state is chosen, and object and state are then stored together.
        Choose(Object(page), 4);
        EXPECT_FALSE(sheet.Control<QPushButton>(kIdApply)->isEnabled());
        // The model is checked while the sheet is still open: looking around must not have marked
        // the simulation as changed.
        EXPECT_EQ(rm.roomManager.presenceSimulation.changed, 0);
        Choose(State(page), 1);
        EXPECT_TRUE(sheet.Control<QPushButton>(kIdApply)->isEnabled());
    });
    EXPECT_EQ(rm.roomManager.presenceSimulation.release.index, 4);
    EXPECT_EQ(rm.roomManager.presenceSimulation.release.sub, 1);
}

TEST_F(AnwesenheitPage, OnlyConnectedOutputsAreOfferedAndOnlyABoxClickedIsStored) {
    CComp& rm = PlaceWithFurtherFunctions(37);
    CRoomManager& m = rm.roomManager;
    // A release of kind kNone would lock the boxes, so another kind is stored first.
    m.presenceSimulation.release = CRMVar(5, 0, 0);
    // All ten outputs carry the mark, although only outputs[6] gets a connection (data point 126).
    // This separates what a box shows from what is stored.
    for (auto& output : m.outputs) output->presence = 1;
    m.outputs[6]->name = "Stehlampe";
    Target(rm, 126);
    OnPage(rm, [](Page& page, PropertySheet&) {
        EXPECT_EQ(Output(page, 6)->text(), "Stehlampe");
        EXPECT_TRUE(Output(page, 6)->isChecked());
        // An output without a connection is shown unticked in spite of its stored mark, so writing
        // back every box at OK would clear nine marks.
        EXPECT_FALSE(Output(page, 0)->isChecked());
        EXPECT_FALSE(Output(page, 0)->isEnabled());
        // Two clicks lead back to the ticked state, yet the box counts as clicked and is stored.
        Output(page, 6)->click();
        Output(page, 6)->click();
    });
    // The box clicked stores what it shows; the others, left alone, keep their stored mark.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(m.outputs[static_cast<std::size_t>(i)]->presence, 1) << i;
    // Clicked back to what it showed, the output has nothing new for the device: its changed
    // word, set at the click, is given back at OK.
    EXPECT_EQ(m.outputs[6]->changed, 0);
    EXPECT_EQ(m.outputs[0]->changed, 0);
}

TEST_F(AnwesenheitPage, TheProgrammeIsStoredWithOkOnlyAndMarksTheSimulationChanged) {
    CComp& rm = PlaceWithFurtherFunctions(37);
    CRoomManager& m = rm.roomManager;
    m.presenceSimulation.release = CRMVar(5, 0, 0);
    const std::int32_t stored = m.presenceSimulation.timeProgramme.Range(0, 0).startHour;
    // If the programme already started at 7, the edit would change nothing and the checks below
    // would prove nothing.
    ASSERT_NE(stored, 7);
    OnPage(
        rm,
        [](Page& page, PropertySheet&) {
            EditProgramme(page);
            // The page edits its own copy: Programme() already has the new hour while the model,
            // checked after the cancel, still has the old one.
            EXPECT_EQ(page.Programme().Range(0, 0).startHour, 7);
        },
        IDCANCEL);
    EXPECT_EQ(m.presenceSimulation.timeProgramme.Range(0, 0).startHour, stored);

    // Read after the cancelled round, so the difference at the end counts only the round closed
    // with OK.
    const int before = UndoIndex();
    OnPage(rm, [](Page& page, PropertySheet& sheet) {
        EditProgramme(page);
        EXPECT_TRUE(sheet.Control<QPushButton>(kIdApply)->isEnabled());
    });
    EXPECT_EQ(m.presenceSimulation.timeProgramme.Range(0, 0).startHour, 7);
    EXPECT_EQ(m.presenceSimulation.changed, 1);
    // Opening the sheet, editing the programme and pressing OK make one undo step together.
    EXPECT_EQ(UndoIndex(), before + 1);
}

}  // namespace

}  // namespace anwesenheit_page_test
