#include <gtest/gtest.h>

#include "platform/ProgramServices.h"
#include "support/DocTestSupport.h"

// The live document's state k is told by its component count; snapshot k is taken with k
// components.
class UndoTest : public DocTest {
protected:
    void SetUp() override {
        DocTest::SetUp();
        Services().undoHistory = &history;
        live = std::make_unique<CZinkoDoc>(false);
        live->view = &view;
    }
    void TearDown() override {
        live.reset();
        DocTest::TearDown();
    }
    // An edit: one more component, then the snapshot every edit takes.
    void Edit() {
        AddComp(*live, 16, 200000 + static_cast<std::uint32_t>(live->comps.size()));
        PushUndoSnapshot(false);
    }
    std::size_t State() const { return live->comps.size(); }

    CUndoHistory history;
    FakeView view;
    std::unique_ptr<CZinkoDoc> live;
};

TEST_F(UndoTest, ASeventhSnapshotDropsTheOldest) {
    PushUndoSnapshot(true);  // the opened project: state 0
    for (int i = 0; i < 6; ++i) Edit();
    EXPECT_EQ(history.Size(), 6);
    EXPECT_EQ(history.UndoIndex(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(UndoSteps(1), 1) << i;
    EXPECT_EQ(State(), 1u);  // state 0 went with the seventh snapshot
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(UndoSteps(1), 0);
    EXPECT_EQ(history.RedoCount(), 5);
}

TEST_F(UndoTest, UndoAndRedoRestoreTheProject) {
    PushUndoSnapshot(true);
    Edit();
    Edit();
    EXPECT_EQ(UndoSteps(2), 2);
    EXPECT_EQ(State(), 0u);
    EXPECT_TRUE(history.CanRedo());
    EXPECT_EQ(RedoSteps(1), 1);
    EXPECT_EQ(State(), 1u);
    EXPECT_EQ(RedoSteps(5), 1);  // cut to the redo count
    EXPECT_EQ(State(), 2u);
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(RedoSteps(1), 0);
}

TEST_F(UndoTest, AnEditAfterUndoDropsTheRedoTail) {
    PushUndoSnapshot(true);
    for (int i = 0; i < 3; ++i) Edit();
    UndoSteps(1);
    UndoSteps(1);
    EXPECT_EQ(history.RedoCount(), 2);
    Edit();
    EXPECT_EQ(history.RedoCount(), 0);
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.Size(), 3);
    EXPECT_EQ(history.UndoIndex(), 2);
}

TEST_F(UndoTest, StepsAreCutToTheIndex) {
    PushUndoSnapshot(true);
    for (int i = 0; i < 3; ++i) Edit();
    EXPECT_EQ(history.UndoIndex(), 3);
    EXPECT_EQ(UndoSteps(10), 3);
    EXPECT_EQ(history.UndoIndex(), 0);
    EXPECT_EQ(State(), 0u);
    EXPECT_EQ(UndoSteps(0), 0);
    EXPECT_EQ(RedoSteps(-2), 0);
}

TEST_F(UndoTest, RefusedWhileAReadInOrLoadRuns) {
    PushUndoSnapshot(true);
    Edit();
    Edit();
    UndoSteps(1);
    for (auto setBusy : {&SetReadInActive, &SetLoadActive}) {
        setBusy(true);
        EXPECT_EQ(UndoSteps(1), 0);
        EXPECT_EQ(RedoSteps(1), 0);
        EXPECT_FALSE(history.CanUndo());
        EXPECT_FALSE(history.CanRedo());
        EXPECT_EQ(State(), 1u);
        setBusy(false);
    }
    EXPECT_EQ(UndoSteps(1), 1);
}

TEST_F(UndoTest, ClearFirstRestartsWithOneCopy) {
    PushUndoSnapshot(true);
    Edit();
    Edit();
    PushUndoSnapshot(true);
    EXPECT_EQ(history.Size(), 1);
    EXPECT_EQ(history.UndoIndex(), 0);
    ClearUndoHistory();
    EXPECT_EQ(history.Size(), 0);
    EXPECT_EQ(history.UndoIndex(), -1);
    EXPECT_EQ(history.RedoCount(), 0);
    EXPECT_EQ(UndoSteps(1), 0);
}

TEST_F(UndoTest, RestoringRefreshesTheAreaBarAndTheViews) {
    PushUndoSnapshot(true);
    Edit();
    UndoSteps(1);
    EXPECT_EQ(view.areaBarRefreshes, 1);
    EXPECT_EQ(std::count_if(ui.calls.begin(), ui.calls.end(),
                            [](const auto& c) { return c.kind == "redraw"; }),
              1);
}

TEST_F(UndoTest, UndoBringsBackTheProjectPassword) {
    SetProjectPassword("eins");
    PushUndoSnapshot(true);
    SetProjectPassword("zwei");  // the password commands change the program-wide one
    PushUndoSnapshot(false);
    UndoSteps(1);
    EXPECT_EQ(GetProjectPassword(), "eins");
    RedoSteps(1);
    EXPECT_EQ(GetProjectPassword(), "zwei");
    EXPECT_EQ(live->password, "zwei");
}

TEST_F(UndoTest, CopiesAreSecondaryAndLeaveTheGatewayAlone) {
    PushUndoSnapshot(true);
    Edit();
    EXPECT_EQ(LiveDocument(), live.get());
    EXPECT_EQ(gatewayLog.connects, 1);
    UndoSteps(1);
    EXPECT_EQ(LiveDocument(), live.get());
    EXPECT_EQ(gatewayLog.connects, 1);
    EXPECT_EQ(gatewayLog.disconnects, 0);
}

TEST_F(UndoTest, NewDocumentRestartsTheHistory) {
    PushUndoSnapshot(true);
    Edit();
    Edit();
    EXPECT_TRUE(live->OnNewDocument());
    EXPECT_EQ(history.Size(), 1);
    EXPECT_EQ(State(), 0u);
}

TEST(UndoWithoutHistory, CallsDoNothing) {
    PushUndoSnapshot(true);
    ClearUndoHistory();
    EXPECT_EQ(UndoSteps(1), 0);
    EXPECT_EQ(RedoSteps(1), 0);
}

TEST(UndoWithoutLiveDocument, SnapshotTakesNothing) {
    CUndoHistory history;
    history.PushSnapshot(false);
    EXPECT_EQ(history.Size(), 0);
    EXPECT_EQ(history.UndoIndex(), -1);
}
