// The progress window of read-ins and loads as the document drives it, against a scripted
// window: opening and closing with the one-item menu, the buttons, the phase pictures and the
// device trees.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "comm/LinkSettings.h"
#include "model/ModelServices.h"
#include "model/ProgressEciText.h"
#include "model/TransferProgress.h"
#include "platform/ProgramServices.h"
#include "support/DocTestSupport.h"
#include "support/ScriptedTransferWindows.h"
#include "support/TestServices.h"

namespace {

// Drives a document's progress window against scripted windows that log every call. Phase, abort
// request and operation state live in the test state outside the fixture, so they are reset both
// before and after each test.
class TransferProgressTest : public DocTest {
protected:
    void SetUp() override {
        DocTest::SetUp();
        OperationState(TestState()) = LongOperationState{};
        SetAbortRequested(TestState(), false);
        ModelServicesOf(TestServices()).transferWindows = &windows;
    }
    void TearDown() override {
        // Closes the window while the scripted windows and the services still exist; without an
        // open one the call does nothing.
        doc.CloseProgressDialog();
        OperationState(TestState()) = LongOperationState{};
        SetAbortRequested(TestState(), false);
        DocTest::TearDown();
    }
    // Adds a named component to doc. The reference stays good until the component is removed from
    // doc.comps.
    CComp& AddNamed(int type, std::uint32_t id, const std::string& name) {
        CComp& c = AddComp(doc, type, id);
        c.name = name;
        c.planned = 0;
        return c;
    }
    // Leaves out the number each item carries; tests that need it look at the item's data.
    static std::vector<std::string> Texts(const std::vector<ProgressTreeItem>& items) {
        std::vector<std::string> texts;
        for (const auto& item : items) texts.push_back(item.text);
        return texts;
    }

    // Declared before doc and so destroyed after it: a window the document still holds never
    // outlives the object that logs for it.
    ScriptedTransferWindows windows;
    CZinkoDoc doc{true, TestServices()};
};

TEST_F(TransferProgressTest, OpeningShowsTheWindowShiftedWithTheOneItemMenuAndClosingUndoesIt) {
    OperationState(TestState()).phase = OperationPhase::Mains;
    doc.StartProgressDialog();
    ASSERT_TRUE(doc.progress);
    // One entry per menu switch: false when the window opens, true when it closes. A further entry
    // would mean a needless switch.
    EXPECT_EQ(windows.menus, std::vector<bool>{false});
    EXPECT_EQ(windows.log.movedX, 300);
    EXPECT_EQ(windows.log.movedY, 200);
    EXPECT_EQ(windows.log.barLow, 0);
    EXPECT_EQ(windows.log.barHigh, 100);
    EXPECT_EQ(windows.log.barPos, 0);
    EXPECT_TRUE(windows.log.trees[0].empty());
    EXPECT_TRUE(windows.log.trees[1].empty());
    // Others reach the bar through the document; it must be the open window's own, and null once
    // that is closed.
    EXPECT_EQ(doc.ProgressWindowBar(), &doc.progress->Bar());

    doc.CloseProgressDialog();
    EXPECT_FALSE(doc.progress);
    EXPECT_TRUE(windows.log.destroyed);
    EXPECT_EQ(windows.menus, (std::vector<bool>{false, true}));
    EXPECT_EQ(doc.ProgressWindowBar(), nullptr);
    doc.CloseProgressDialog();  // nothing left to close: the menu is not touched again
    EXPECT_EQ(windows.menus.size(), 2u);
}

TEST_F(TransferProgressTest, ThePhaseButtonNamesTheOtherPhaseAndShowsOnlyWhileAPhaseRuns) {
    struct Case {
        OperationPhase phase;
        bool visible;
        int text;
    };
    // The text names the phase the button leads to, not the running one. Without a phase the
    // battery text is set as well, but the button is hidden.
    const Case cases[] = {
        {OperationPhase::None, false, progress_text::kToBatteryPhase},
        {OperationPhase::Mains, true, progress_text::kToBatteryPhase},
        {OperationPhase::Battery, true, progress_text::kToMainsPhase},
    };
    for (const Case& c : cases) {
        OperationState(TestState()).phase = c.phase;
        // Opened again without closing in between; each call creates a window, hence the three
        // counted at the end.
        doc.StartProgressDialog();
        EXPECT_EQ(windows.log.buttonVisible, c.visible) << static_cast<int>(c.phase);
        EXPECT_EQ(windows.log.buttonText, LoadString(c.text)) << static_cast<int>(c.phase);
    }
    EXPECT_EQ(windows.windowsCreated, 3);
}

TEST_F(TransferProgressTest, EndingAsksTheStepToStopAndASecondPressChangesNothing) {
    OperationState(TestState()).phase = OperationPhase::Battery;
    SetLoadActive(TestState(), true);
    doc.StartProgressDialog();
    // Ending only requests the stop: it sets the abort flag, resets the phase and shows the stop
    // picture. The window must survive, since the running step still uses it.
    doc.progress->OnEnd();
    EXPECT_TRUE(IsAbortRequested(TestState()));
    EXPECT_EQ(OperationState(TestState()).phase, OperationPhase::None);
    EXPECT_EQ(windows.log.pictures, std::vector<int>{TransferProgress::kPictureStop});
    EXPECT_TRUE(doc.progress);  // the running step closes it
    EXPECT_FALSE(windows.log.destroyed);

    doc.progress->OnEnd();
    EXPECT_TRUE(IsAbortRequested(TestState()));
    EXPECT_EQ(OperationState(TestState()).phase, OperationPhase::None);
    EXPECT_EQ(windows.log.pictures.size(), 1u);  // no redraw for the same picture
}

TEST_F(TransferProgressTest, SkipIsLeftForTheReadInToConsume) {
    doc.StartProgressDialog();
    doc.progress->OnSkip();
    // The request stays set until the read-in picks it up. It must not look like an abort, which
    // would end the whole operation.
    EXPECT_TRUE(OperationState(TestState()).skipRequested);
    EXPECT_FALSE(IsAbortRequested(TestState()));
}

TEST_F(TransferProgressTest, ThePhaseButtonSwitchesPhasePictureAndTheLoadsTexts) {
    struct Case {
        OperationPhase from;
        bool load;
        OperationPhase to;
        int picture;
        int buttonText;
        bool mainsTexts;
    };
    // The phase always flips, and the picture and button text follow it. The search texts are
    // replaced only when a load goes to the mains phase; the first and third cases show that a
    // load going to battery and a read-in going to mains both keep them.
    const Case cases[] = {
        {OperationPhase::Mains, true, OperationPhase::Battery, 2, progress_text::kToMainsPhase,
         false},
        {OperationPhase::Battery, true, OperationPhase::Mains, 1, progress_text::kToBatteryPhase,
         true},
        {OperationPhase::Battery, false, OperationPhase::Mains, 1, progress_text::kToBatteryPhase,
         false},
    };
    for (const Case& c : cases) {
        // Phase and load flag are set before the window opens, so each case starts in its own
        // state whatever the previous one left.
        OperationState(TestState()).phase = c.from;
        SetLoadActive(TestState(), c.load);
        doc.StartProgressDialog();
        // A marker set after opening: if it is still there after the button, the heading was left
        // alone.
        doc.progress->texts.heading = "vorher";
        doc.progress->OnPhaseButton();
        EXPECT_EQ(OperationState(TestState()).phase, c.to);
        EXPECT_EQ(windows.log.pictures.back(), c.picture);
        EXPECT_EQ(windows.log.buttonText, LoadString(c.buttonText));
        EXPECT_TRUE(windows.log.buttonVisible);
        EXPECT_EQ(windows.log.texts.heading,
                  c.mainsTexts ? LoadString(progress_text::kSearchingMains) : "vorher");
        EXPECT_EQ(windows.log.texts.explanation,
                  c.mainsTexts ? LoadString(progress_text::kSearchingMainsHelp) : "");
    }
}

TEST_F(TransferProgressTest, PendingDevicesTreeIsRebuiltOnlyWhenTheDevicesChange) {
    CComp& kitchen = AddNamed(16, 101, "Küche");
    // A device marked as handled is no longer pending and must not appear in the tree.
    AddNamed(17, 102, "Flur").handledMark = 1;
    CComp& bath = AddNamed(18, 103, "Bad");
    kitchen.handledMark = 0;
    bath.handledMark = 0;
    doc.StartProgressDialog();
    // Planted leftovers: showing pending devices uses only the second tree, so the first has to be
    // emptied.
    windows.log.trees[0] = {{"alt", 0}};
    // Set before the refresh, which marks this device in bold and scrolls to it. Two head lines
    // come first, so Bad has index 3.
    doc.progress->SetCurrentComp(&bath);

    doc.RefreshProgressTrees(true);
    EXPECT_TRUE(windows.log.trees[0].empty());
    EXPECT_EQ(Texts(windows.log.trees[1]),
              (std::vector<std::string>{"Gesuchte Geräte:", "", "Küche", "Bad"}));
    EXPECT_EQ(windows.log.bold[1], (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(windows.log.scrolledToTop.back(), std::make_pair(1, 3));
    const int fills = windows.log.fills[1];

    // Nothing changed, so the tree is not filled again, yet the bold mark must still be there.
    doc.RefreshProgressTrees(true);  // the same devices in the same order
    EXPECT_EQ(windows.log.fills[1], fills);
    EXPECT_EQ(windows.log.bold[1][3], true);

    // Kitchen drops out of the pending devices. That changes the list, so exactly one more fill
    // follows.
    kitchen.handledMark = 1;
    doc.RefreshProgressTrees(true);
    EXPECT_EQ(windows.log.fills[1], fills + 1);
    EXPECT_EQ(Texts(windows.log.trees[1]),
              (std::vector<std::string>{"Gesuchte Geräte:", "", "Bad"}));
    // Each device line carries the device's number, by which the current one is found again; after
    // the rebuild Bad is at index 2.
    EXPECT_EQ(windows.log.trees[1][2].data, 103u);
}

TEST_F(TransferProgressTest, NoCurrentComponentLeavesEveryItemPlain) {
    AddNamed(16, 101, "Küche").handledMark = 0;
    doc.StartProgressDialog();
    doc.RefreshProgressTrees(true);
    doc.progress->SetCurrentComp(doc.comps[0].get());
    doc.progress->MarkCurrentDevice(true);
    EXPECT_TRUE(windows.log.bold[1][2]);
    // A device numbered 0 matches the number stored in the head lines. Looking for it must not
    // turn a head bold. The tree is not refreshed after it is added, so it keeps three items.
    const CComp* unnumbered = &AddNamed(16, 0, "Neu");
    for (const CComp* current : {static_cast<const CComp*>(nullptr), unnumbered}) {
        doc.progress->SetCurrentComp(current);  // none, or one without a number like the heads
        doc.progress->MarkCurrentDevice(true);
        EXPECT_EQ(windows.log.bold[1], (std::vector<bool>{false, false, false}));
    }
}

TEST_F(TransferProgressTest, CountTreesShowSendersAndReceiversByKind) {
    AddNamed(1, 201, "T1");
    AddNamed(1, 202, "T2");
    AddNamed(16, 203, "S1");
    doc.StartProgressDialog();
    // Set on the window's members only; the refresh of the trees also brings the texts to the
    // controls.
    doc.progress->texts.status = "Noch 3";
    doc.RefreshProgressTrees(false);
    // The first tree holds the senders, the second the receivers. Type 1 counts as a sender and
    // type 16 as a receiver.
    EXPECT_EQ(Texts(windows.log.trees[0]), doc.DeviceCountLines(false));
    EXPECT_EQ(Texts(windows.log.trees[1]), doc.DeviceCountLines(true));
    EXPECT_EQ(Texts(windows.log.trees[0]), std::vector<std::string>{"Taster 1-fach: 2"});
    EXPECT_EQ(windows.log.texts.status, "Noch 3");  // the controls follow the members
}

// A search refreshes the count trees at every turn; whatever changed a count since the last turn
// shows at the next one, however the counts were reached.
TEST_F(TransferProgressTest, CountTreesFollowEveryChangedCountFromTurnToTurn) {
    AddNamed(1, 201, "T1");
    CComp& actuator = AddNamed(16, 203, "S1");
    doc.StartProgressDialog();
    // One turn of a search: refresh, then read both trees as the user would see them.
    const auto turn = [this] {
        doc.RefreshProgressTrees(false);
        return std::make_pair(Texts(windows.log.trees[0]), Texts(windows.log.trees[1]));
    };
    using Lines = std::vector<std::string>;
    ASSERT_EQ(turn(), std::make_pair(Lines{"Taster 1-fach: 1"}, Lines{"Schaltaktor: 1"}));
    struct Step {
        const char* what;
        std::function<void()> change;
        Lines senders;
        Lines receivers;
    };
    // The steps build on each other and must stay in this order. The components are then T1, S1,
    // T2, J1, J2, which is why J1 is erased at index 3. Types 18 and 27 share one line, so the
    // second raises its count to 2 instead of adding a line. Clearing comes last, because it ends
    // the life of the device behind actuator.
    const Step steps[] = {
        {"the same counts again", [] {}, {"Taster 1-fach: 1"}, {"Schaltaktor: 1"}},
        {"a device of a kind counted", [this] { AddNamed(1, 202, "T2"); },
         {"Taster 1-fach: 2"}, {"Schaltaktor: 1"}},
        {"a kind not counted before", [this] { AddNamed(18, 204, "J1"); },
         {"Taster 1-fach: 2"}, {"Schaltaktor: 1", "Jalousieaktor: 1"}},
        {"the other type of the same line", [this] { AddNamed(27, 205, "J2"); },
         {"Taster 1-fach: 2"}, {"Schaltaktor: 1", "Jalousieaktor: 2"}},
        {"a device that stops counting", [&actuator] { actuator.wrongPassword = 1; },
         {"Taster 1-fach: 2"}, {"Jalousieaktor: 2"}},
        {"one back, one gone: the number of lines stays",
         [&] {
             actuator.wrongPassword = 0;
             doc.comps.erase(doc.comps.begin() + 3);  // J1
         },
         {"Taster 1-fach: 2"}, {"Schaltaktor: 1", "Jalousieaktor: 1"}},
        {"nothing counted", [this] { doc.comps.clear(); }, {}, {}},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(turn(), std::make_pair(step.senders, step.receivers)) << step.what;
    }
}

TEST_F(TransferProgressTest, WithoutAWindowRefreshesDoNothing) {
    AddNamed(16, 101, "Küche").handledMark = 0;
    // No window was opened: both kinds of refresh must return without creating one.
    doc.RefreshProgressTrees(true);
    doc.RefreshProgressTrees(false);
    EXPECT_EQ(windows.windowsCreated, 0);
    // Without a window provider the start leaves progress empty instead of failing, and the
    // document still answers with a null bar.
    ModelServicesOf(TestServices()).transferWindows = nullptr;
    doc.StartProgressDialog();  // nothing to open it with
    EXPECT_FALSE(doc.progress);
    EXPECT_EQ(doc.ProgressWindowBar(), nullptr);
}

}  // namespace
