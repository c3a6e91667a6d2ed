#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "model/UndoHistory.h"
#include "model/ModelServices.h"
#include "model/VersionGates.h"
#include "model/ZinkoDoc.h"
#include "platform/ProgramServices.h"
#include "support/DocTestSupport.h"
#include "support/TestPaths.h"
#include "support/TestServices.h"

// The live document's state k is told by its component count; snapshot k is taken with k
// components.
class UndoTest : public DocTest {
protected:
    void SetUp() override {
        DocTest::SetUp();
        ModelServicesOf(TestServices()).undoHistory = &history;
        live = std::make_unique<CZinkoDoc>(false, TestServices());
        live->view = &view;
    }
    void TearDown() override {
        live.reset();
        DocTest::TearDown();
    }
    // An edit: one more component, then the snapshot every edit takes.
    void Edit() {
        AddComp(*live, 16, 200000 + static_cast<std::uint32_t>(live->comps.size()));
        PushUndoSnapshot(TestServices(), false);
    }
    std::size_t State() const { return live->comps.size(); }

    CUndoHistory history;
    FakeView view;
    std::unique_ptr<CZinkoDoc> live;
};

TEST_F(UndoTest, ASeventhSnapshotDropsTheOldest) {
    PushUndoSnapshot(TestServices(), true);  // the opened project: state 0
    for (int i = 0; i < 6; ++i) Edit();
    EXPECT_EQ(history.Size(), 6);
    EXPECT_EQ(history.UndoIndex(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(UndoSteps(TestServices(), 1), 1) << i;
    EXPECT_EQ(State(), 1u);  // state 0 went with the seventh snapshot
    EXPECT_FALSE(history.CanUndo(::TestState()));
    EXPECT_EQ(UndoSteps(TestServices(), 1), 0);
    EXPECT_EQ(history.RedoCount(), 5);
}

TEST_F(UndoTest, UndoAndRedoRestoreTheProject) {
    PushUndoSnapshot(TestServices(), true);
    Edit();
    Edit();
    EXPECT_EQ(UndoSteps(TestServices(), 2), 2);
    EXPECT_EQ(State(), 0u);
    EXPECT_TRUE(history.CanRedo(::TestState()));
    EXPECT_EQ(RedoSteps(TestServices(), 1), 1);
    EXPECT_EQ(State(), 1u);
    EXPECT_EQ(RedoSteps(TestServices(), 5), 1);  // cut to the redo count
    EXPECT_EQ(State(), 2u);
    EXPECT_FALSE(history.CanRedo(::TestState()));
    EXPECT_EQ(RedoSteps(TestServices(), 1), 0);
}

TEST_F(UndoTest, AnEditAfterUndoDropsTheRedoTail) {
    PushUndoSnapshot(TestServices(), true);
    for (int i = 0; i < 3; ++i) Edit();
    UndoSteps(TestServices(), 1);
    UndoSteps(TestServices(), 1);
    EXPECT_EQ(history.RedoCount(), 2);
    Edit();
    EXPECT_EQ(history.RedoCount(), 0);
    EXPECT_FALSE(history.CanRedo(::TestState()));
    EXPECT_EQ(history.Size(), 3);
    EXPECT_EQ(history.UndoIndex(), 2);
}

TEST_F(UndoTest, StepsAreCutToTheIndex) {
    PushUndoSnapshot(TestServices(), true);
    for (int i = 0; i < 3; ++i) Edit();
    EXPECT_EQ(history.UndoIndex(), 3);
    EXPECT_EQ(UndoSteps(TestServices(), 10), 3);
    EXPECT_EQ(history.UndoIndex(), 0);
    EXPECT_EQ(State(), 0u);
    EXPECT_EQ(UndoSteps(TestServices(), 0), 0);
    EXPECT_EQ(RedoSteps(TestServices(), -2), 0);
}

TEST_F(UndoTest, RefusedWhileAReadInOrLoadRuns) {
    PushUndoSnapshot(TestServices(), true);
    Edit();
    Edit();
    UndoSteps(TestServices(), 1);
    using SetBusy = void (*)(ProgramState&, bool);
    for (SetBusy setBusy : std::initializer_list<SetBusy>{&SetReadInActive, &SetLoadActive}) {
        setBusy(::TestState(), true);
        EXPECT_EQ(UndoSteps(TestServices(), 1), 0);
        EXPECT_EQ(RedoSteps(TestServices(), 1), 0);
        EXPECT_FALSE(history.CanUndo(::TestState()));
        EXPECT_FALSE(history.CanRedo(::TestState()));
        EXPECT_EQ(State(), 1u);
        setBusy(::TestState(), false);
    }
    EXPECT_EQ(UndoSteps(TestServices(), 1), 1);
}

TEST_F(UndoTest, ClearFirstRestartsWithOneCopy) {
    PushUndoSnapshot(TestServices(), true);
    Edit();
    Edit();
    PushUndoSnapshot(TestServices(), true);
    EXPECT_EQ(history.Size(), 1);
    EXPECT_EQ(history.UndoIndex(), 0);
    ClearUndoHistory(TestServices());
    EXPECT_EQ(history.Size(), 0);
    EXPECT_EQ(history.UndoIndex(), -1);
    EXPECT_EQ(history.RedoCount(), 0);
    EXPECT_EQ(UndoSteps(TestServices(), 1), 0);
}

TEST_F(UndoTest, RestoringRefreshesTheAreaBarAndTheViews) {
    PushUndoSnapshot(TestServices(), true);
    Edit();
    UndoSteps(TestServices(), 1);
    EXPECT_EQ(view.areaBarRefreshes, 1);
    EXPECT_EQ(std::count_if(ui.calls.begin(), ui.calls.end(),
                            [](const auto& c) { return c.kind == "redraw"; }),
              1);
}

TEST_F(UndoTest, UndoBringsBackTheProjectPassword) {
    SetProjectPassword(::TestState(), "eins");
    PushUndoSnapshot(TestServices(), true);
    SetProjectPassword(::TestState(), "zwei");  // the password commands change the program-wide one
    PushUndoSnapshot(TestServices(), false);
    UndoSteps(TestServices(), 1);
    EXPECT_EQ(GetProjectPassword(::TestState()), "eins");
    RedoSteps(TestServices(), 1);
    EXPECT_EQ(GetProjectPassword(::TestState()), "zwei");
    EXPECT_EQ(live->password, "zwei");
}

TEST_F(UndoTest, CopiesAreSecondaryAndLeaveTheGatewayAlone) {
    PushUndoSnapshot(TestServices(), true);
    Edit();
    EXPECT_EQ(LiveDocument(::TestState()), live.get());
    EXPECT_EQ(gatewayLog.connects, 1);
    UndoSteps(TestServices(), 1);
    EXPECT_EQ(LiveDocument(::TestState()), live.get());
    EXPECT_EQ(gatewayLog.connects, 1);
    EXPECT_EQ(gatewayLog.disconnects, 0);
}

TEST_F(UndoTest, NewDocumentRestartsTheHistory) {
    PushUndoSnapshot(TestServices(), true);
    Edit();
    Edit();
    EXPECT_TRUE(live->OnNewDocument());
    EXPECT_EQ(history.Size(), 1);
    EXPECT_EQ(State(), 0u);
}

TEST(UndoWithoutHistory, CallsDoNothing) {
    PushUndoSnapshot(TestServices(), true);
    ClearUndoHistory(TestServices());
    EXPECT_EQ(UndoSteps(TestServices(), 1), 0);
    EXPECT_EQ(RedoSteps(TestServices(), 1), 0);
}

TEST(UndoWithoutLiveDocument, SnapshotTakesNothing) {
    CUndoHistory history;
    history.PushSnapshot(TestState(), false);
    EXPECT_EQ(history.Size(), 0);
    EXPECT_EQ(history.UndoIndex(), -1);
}

// --- a project just opened ---

// Opening keeps no copy of the project for the history; going back to it must still give the
// document exactly as opening left it: every component equal member by member and the same file
// bytes, with the old sensors' targets opening repaired, though the settings' codes that new
// components start from changed in between.
class UndoOpenedTest : public UndoTest {
protected:
    void TearDown() override {
        std::filesystem::remove(made);
        UndoTest::TearDown();
    }

    // A project of every kind of trouble opening deals with, written as a file.
    std::filesystem::path MadeProject() {
        CZinkoDoc source(true, TestServices());
        CComp& sensor = AddComp(source, 2, 300001);
        sensor.swMajor = version_gate::kSensorNewFirmware - 1;
        CComp& router = AddComp(source, 16, 300002);
        CComp& receiver = AddComp(source, 16, 300003);
        sensor.targetEntries[1]->AdressNext = router.id;
        sensor.targetEntries[1]->AdressTarget = router.id;
        sensor.targetEntries[1]->Changed = 0;
        router.routingEntries.push_back(
            std::make_unique<CRoutingEntry>(sensor.id, 1, receiver.id, receiver.id, 3, 0));
        receiver.sensorEntries.push_back(std::make_unique<CSensorEntry>(sensor.id, 1, 3, 10, 0));
        AddComp(source, 26, 300004);
        AddComp(source, 67, 300005);
        AddComp(source, 99, 300006);
        made = std::filesystem::temp_directory_path() /
               ("undo-opened-" + std::to_string(::getpid()) + ".vyr");
        EXPECT_TRUE(source.WriteProjectFile(made));
        return made;
    }

    void ExpectSameDocument(const CZinkoDoc& opened, const std::vector<std::uint8_t>& bytes,
                            const std::string& what) {
        ASSERT_EQ(live->comps.size(), opened.comps.size()) << what;
        for (std::size_t i = 0; i < opened.comps.size(); ++i)
            EXPECT_TRUE(*live->comps[i] == *opened.comps[i]) << what << ": component " << i;
        EXPECT_EQ(live->WriteProjectBytes(), bytes) << what;
        EXPECT_EQ(GetProjectPassword(::TestState()), opened.password) << what;
    }

    std::filesystem::path made;
};

TEST_F(UndoOpenedTest, GoingBackToAnOpenedProjectGivesItAsOpeningLeftIt) {
    const std::filesystem::path projects = std::filesystem::path(ZK_FIXTURES_DIR) / "projects";
    std::vector<std::filesystem::path> files = {MadeProject()};
    for (const auto& entry : std::filesystem::directory_iterator(projects))
        files.push_back(entry.path());
    for (const auto& file : files) {
        const std::string what = file.filename().string();
        settings.SetString("RM-Bedienercode", "1234");
        ASSERT_TRUE(live->OnOpenDocument(file)) << what;
        CZinkoDoc opened(true, TestServices());
        opened.CopyDocument(*live);
        const std::vector<std::uint8_t> bytes = live->WriteProjectBytes();
        EXPECT_EQ(history.Size(), 1) << what;

        settings.SetString("RM-Bedienercode", "4321");
        const std::size_t count = State();
        Edit();
        ASSERT_EQ(UndoSteps(TestServices(), 1), 1) << what;
        ExpectSameDocument(opened, bytes, what);
        // Forth and back again: the entry read once serves again.
        ASSERT_EQ(RedoSteps(TestServices(), 1), 1) << what;
        EXPECT_EQ(State(), count + 1) << what;
        ASSERT_EQ(UndoSteps(TestServices(), 1), 1) << what;
        ExpectSameDocument(opened, bytes, what);
    }
}

// Edits of every kind the history keeps, on a project opened with devices opening placed itself:
// going all the way back gives the file as opening left it (the places opening chose included)
// and the project password it opened with; going all the way forth gives the last edit again.
// The opened entry, once read again, keeps serving after an edit dropped the redo tail.
TEST_F(UndoOpenedTest, EditsOfEveryKindGoBackToTheOpenedProjectAndForthAgain) {
    CZinkoDoc source(true, TestServices());
    AddComp(source, 16, 310001).x = 40;
    for (std::uint32_t id = 310002; id < 310006; ++id)
        source.comps.push_back(
            std::make_unique<CComp>(source.Services(), id % 2 ? 16 : 2, id, false, 0));
    source.password = "Tor7";
    made = std::filesystem::temp_directory_path() /
           ("undo-kinds-" + std::to_string(::getpid()) + ".vyr");
    ASSERT_TRUE(source.WriteProjectFile(made));
    ASSERT_TRUE(live->OnOpenDocument(made));
    const std::vector<std::uint8_t> opened = live->WriteProjectBytes();
    ASSERT_EQ(GetProjectPassword(::TestState()), "Tor7");

    const std::vector<std::pair<const char*, std::function<void()>>> edits = {
        {"move", [this] { live->comps[2]->x += 300; }},
        {"note",
         [this] {
             live->notes.push_back(std::make_unique<CNotiz>());
             live->notes.back()->text = "Heizung prüfen";
             live->notes.back()->rect = {100, 100, 200, 160};
         }},
        {"frame",
         [this] {
             live->frames.push_back(std::make_unique<CGroupFrame>(
                 "Flur", PlanRect{20, 20, 300, 200}, 0x00FF00, false, false));
         }},
        {"area",
         [this] {
             const std::int32_t key = live->FindOrAddArea(1, "Halle 2", true);
             EXPECT_GE(key, 0);
             live->comps[1]->area1 = key;
         }},
        {"password", [] { SetProjectPassword(::TestState(), "neu"); }},
    };
    std::vector<std::vector<std::uint8_t>> after;
    for (const auto& [name, edit] : edits) {
        edit();
        PushUndoSnapshot(TestServices(), false);
        after.push_back(live->WriteProjectBytes());
        EXPECT_NE(after.back(), after.size() > 1 ? after[after.size() - 2] : opened) << name;
    }
    const int steps = static_cast<int>(edits.size());
    ASSERT_EQ(UndoSteps(TestServices(), steps), steps);
    EXPECT_EQ(live->WriteProjectBytes(), opened);
    EXPECT_EQ(GetProjectPassword(::TestState()), "Tor7");
    ASSERT_EQ(RedoSteps(TestServices(), steps), steps);
    EXPECT_EQ(live->WriteProjectBytes(), after.back());
    EXPECT_EQ(GetProjectPassword(::TestState()), "neu");
    // Back one step at a time, each state as its edit left it.
    for (int k = steps - 2; k >= 0; --k) {
        ASSERT_EQ(UndoSteps(TestServices(), 1), 1) << k;
        EXPECT_EQ(live->WriteProjectBytes(), after[static_cast<std::size_t>(k)]) << k;
    }
    ASSERT_EQ(UndoSteps(TestServices(), 1), 1);
    EXPECT_EQ(live->WriteProjectBytes(), opened);
    edits[0].second();
    PushUndoSnapshot(TestServices(), false);
    EXPECT_EQ(history.RedoCount(), 0);
    ASSERT_EQ(UndoSteps(TestServices(), 1), 1);
    EXPECT_EQ(live->WriteProjectBytes(), opened);
    EXPECT_EQ(GetProjectPassword(::TestState()), "Tor7");
}

// The file's bytes are kept from the opening: a file changed or gone on disk since does not
// change what going back gives.
TEST_F(UndoOpenedTest, GoingBackReadsTheBytesOfTheOpeningNotTheFileOnDisk) {
    const std::filesystem::path file = MadeProject();
    ASSERT_TRUE(live->OnOpenDocument(file));
    const std::vector<std::uint8_t> opened = live->WriteProjectBytes();
    const std::size_t count = State();
    for (const bool remove : {false, true}) {
        SCOPED_TRACE(remove ? "file removed" : "file replaced");
        Edit();
        if (remove) {
            std::filesystem::remove(file);
        } else {
            CZinkoDoc other(true, TestServices());
            AddComp(other, 16, 320001);
            ASSERT_TRUE(other.WriteProjectFile(file));
        }
        ASSERT_EQ(UndoSteps(TestServices(), 1), 1);
        EXPECT_EQ(State(), count);
        EXPECT_EQ(live->WriteProjectBytes(), opened);
        ASSERT_EQ(RedoSteps(TestServices(), 1), 1);
        ASSERT_EQ(UndoSteps(TestServices(), 1), 1);
    }
}

// The opened project is one of the six entries: past six edits it is gone, and opening another
// project or starting a new one leaves nothing of the earlier history to go back to.
TEST_F(UndoOpenedTest, TheOpenedEntryLeavesLikeAnyOther) {
    ASSERT_TRUE(live->OnOpenDocument(MadeProject()));
    const std::size_t count = State();
    for (int i = 0; i < CUndoHistory::kMaxCopies; ++i) Edit();
    EXPECT_EQ(UndoSteps(TestServices(), 100), CUndoHistory::kMaxCopies - 1);
    EXPECT_EQ(State(), count + 1);

    ASSERT_TRUE(live->OnOpenDocument(made));
    EXPECT_FALSE(history.CanUndo(::TestState()));
    EXPECT_FALSE(history.CanRedo(::TestState()));
    Edit();
    live->OnNewDocument();
    EXPECT_FALSE(history.CanUndo(::TestState()));
    EXPECT_EQ(UndoSteps(TestServices(), 1), 0);
}

// The address type of the project's ECI list follows the "LAN-Routing" setting when a project is
// read: a setting changed between opening and going back must not give the list another type
// (and another checksum) than opening gave it.
TEST_F(UndoOpenedTest, GoingBackKeepsTheEciListAsOpeningBuiltIt) {
    const std::filesystem::path file = MadeProject();
    settings.SetInt("LAN-Routing", 1);
    ASSERT_TRUE(live->OnOpenDocument(file));
    const std::vector<std::uint8_t> opened = live->WriteProjectBytes();
    const std::uint8_t flags = live->eciList.flags;
    const std::uint16_t checksum = live->eciList.checksum;
    settings.SetInt("LAN-Routing", 0);
    Edit();
    ASSERT_EQ(UndoSteps(TestServices(), 1), 1);
    EXPECT_EQ(live->eciList.flags, flags);
    EXPECT_EQ(live->eciList.checksum, checksum);
    EXPECT_EQ(live->WriteProjectBytes(), opened);
}
