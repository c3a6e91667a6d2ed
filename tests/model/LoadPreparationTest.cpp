// What a load of changes counts and marks, the component password checks, and the read-in's
// bookkeeping of task bits, batches and rounds.

#include "comm/DocReadIn.h"
#include "model/LoadBlocks.h"
#include "model/TransferStates.h"
#include "model/VersionGates.h"
#include "support/DocTestSupport.h"
#include "support/TestServices.h"

namespace {

// googletest builds a new fixture for each test, so every test starts with its own document and
// adds the devices it needs through Device.
class LoadPreparationTest : public DocTest {
protected:
    // Adds a real device (planned 0) and sets the fields that loading looks at. Mains devices get
    // battery state 7, battery devices 4. The icon index 5 is a marker: a test sees that
    // PrepareLoadChanges touched a device when the 5 has become 0. Tests hold several of the
    // returned references while adding further devices, so adding a component must not move the
    // earlier ones.
    CComp& Device(std::uint32_t id, bool mains, std::uint32_t pending) {
        CComp& c = AddComp(doc, mains ? 16 : 1, id);
        c.planned = 0;
        c.batteryState = mains ? 7 : 4;
        c.pendingMask = pending;
        c.iconIndex = 5;
        return c;
    }

    CZinkoDoc doc{true, TestServices()};
};

TEST_F(LoadPreparationTest, CountsOnlyLoadableBlocksOfRealDevicesByPowerMode) {
    Device(196608, true, loadblocks::kParameters);
    Device(196609, false, loadblocks::kPassword);
    Device(196610, true, 0x7);                 // blocks 0 to 2 are no memory blocks
    Device(196611, false, 0xC0000000);         // nor are 30 and 31
    Device(196612, true, loadblocks::kSensorTable).planned = 1;  // a virtual device is never loaded
    struct Case {
        int mode;
        int expected;
    } cases[] = {{CZinkoDoc::kAllDevices, 2},
                 {CZinkoDoc::kMainsDevices, 1},
                 {CZinkoDoc::kBatteryDevices, 1}};
    // Only 196608 (mains, parameters) and 196609 (battery, password) count, which gives 2 for all
    // and 1 for each power mode. The other three fail on their block bits or on being planned.
    for (const Case& c : cases) EXPECT_EQ(doc.CountPendingComponents(c.mode), c.expected) << c.mode;
}

TEST_F(LoadPreparationTest, ASelectionLimitsTheCount) {
    CComp& a = Device(196608, true, loadblocks::kParameters);
    Device(196609, true, loadblocks::kParameters);
    Device(196610, true, loadblocks::kParameters);
    CComp& idle = Device(196611, true, 0);
    // The selected idle device has nothing pending and the two unselected devices do, so a device
    // must be both selected and pending to count. That leaves device a.
    doc.selection.assign({&a, &idle});
    EXPECT_EQ(doc.CountPendingComponents(CZinkoDoc::kAllDevices), 1);
}

TEST_F(LoadPreparationTest, PreparationMarksWhatTheLoadTouches) {
    CComp& target = Device(196608, true, loadblocks::kParameters);
    CComp& chosen = Device(196609, true, loadblocks::kParameters);
    CComp& other = Device(196610, true, loadblocks::kParameters);
    CComp& loaded = Device(196611, true, 0);
    doc.singleTarget = &target;
    // The chosen device is not the single target but is selected, and it is marked as well, so a
    // single target does not narrow the selection.
    doc.selection.assign({&target, &chosen});
    doc.PrepareLoadChanges();
    EXPECT_EQ(target.iconIndex, 0);
    EXPECT_EQ(chosen.iconIndex, 0);
    EXPECT_EQ(other.iconIndex, 5);
    EXPECT_EQ(loaded.iconIndex, 5);
    EXPECT_TRUE(doc.IsModified());

    // With neither target nor selection the preparation covers the whole document. The loaded
    // device still keeps its 5, because its pending mask is 0.
    doc.singleTarget = nullptr;
    doc.selection.clear();
    doc.PrepareLoadChanges();
    EXPECT_EQ(other.iconIndex, 0);
    EXPECT_EQ(loaded.iconIndex, 5);
}

TEST_F(LoadPreparationTest, UncomputedConnectionsCountOnlyWherePendingWhenAsked) {
    CComp& receiver = Device(196608, true, 0);
    // The bad-connection flag on a sensor entry is what makes the connection count as uncomputed.
    // Asked with true, the receiver counts only while its sensor table block is pending.
    receiver.AppendSensorEntry(196609, 0, 0)->Flags = CSensorEntry::kFlagBadConn;
    EXPECT_TRUE(doc.HasUncomputedConnections(false));
    EXPECT_FALSE(doc.HasUncomputedConnections(true));
    receiver.pendingMask = loadblocks::kSensorTable;
    EXPECT_TRUE(doc.HasUncomputedConnections(true));
}

TEST_F(LoadPreparationTest, ConfirmingAFoundDeviceGivesItTheProjectPassword) {
    CComp& found = Device(196608, true, 0);
    found.foundOnRadio = 1;
    found.password = "alt";
    // A wrong password must leave the device as it was: still marked as found on the radio and
    // with nothing pending.
    EXPECT_FALSE(found.ConfirmPassword("falsch", "neu"));
    EXPECT_EQ(found.foundOnRadio, 1);
    EXPECT_EQ(found.pendingMask, 0u);

    // The right password is replaced by the project's, and the password block becomes pending
    // because the device itself still has to receive the new one.
    EXPECT_TRUE(found.ConfirmPassword("alt", "neu"));
    EXPECT_TRUE(found.HasPassword("neu"));
    EXPECT_EQ(found.pendingMask, loadblocks::kPassword);
    EXPECT_EQ(found.foundOnRadio, 0);
}

// --- read-in bookkeeping ---

class ReadInHelpersTest : public LoadPreparationTest {
protected:
    // Puts the operation state into a read-in with cleanup in its mains phase, which the batch and
    // round limits depend on. Tests that need another kind or phase overwrite it after this.
    void SetUp() override {
        LoadPreparationTest::SetUp();
        OperationState(TestState()).kind = OperationKind::ReadInWithCleanup;
        OperationState(TestState()).phase = OperationPhase::Mains;
    }
    // Resets the operation state, which is reached through TestState() and not through doc, so
    // that no kind, phase or turn count carries over into the next test.
    void TearDown() override {
        OperationState(TestState()) = LongOperationState{};
        LoadPreparationTest::TearDown();
    }
};

TEST_F(ReadInHelpersTest, TestBatchesReleaseFortyAtATimeAndWrap) {
    // A set bit in readMask means that the task is done, so kAll starts the devices with nothing
    // open. Releasing a batch opens the test message task again.
    for (std::uint32_t i = 0; i < 50; ++i) Device(196608 + i, true, 0).readMask = loadblocks::kAll;
    EXPECT_TRUE(ReleaseTestBatch(doc, CZinkoDoc::kAllDevices, CZinkoDoc::kTaskTestMessage, false));
    EXPECT_EQ(CountOpenTasks(doc, CZinkoDoc::kAllDevices, CZinkoDoc::kTaskTestMessage), 40);
    EXPECT_EQ(doc.batchIndex, 40);
    // The second call opens the remaining 10 of the 50 devices. It still returns true although
    // none is left, so the result tells that the installation needs more than one batch, not that
    // another one follows.
    EXPECT_TRUE(ReleaseTestBatch(doc, CZinkoDoc::kAllDevices, CZinkoDoc::kTaskTestMessage, false));
    EXPECT_EQ(CountOpenTasks(doc, CZinkoDoc::kAllDevices, CZinkoDoc::kTaskTestMessage), 50);
    EXPECT_EQ(doc.batchIndex, 50);
}

TEST_F(ReadInHelpersTest, ASmallInstallationIsOneBatch) {
    for (std::uint32_t i = 0; i < 3; ++i) Device(196608 + i, true, 0).readMask = loadblocks::kAll;
    EXPECT_FALSE(ReleaseTestBatch(doc, CZinkoDoc::kAllDevices, CZinkoDoc::kTaskTestMessage, false));
    EXPECT_EQ(doc.batchIndex, 3);
}

TEST_F(ReadInHelpersTest, LargeOldInstallationsUseSmallBatches) {
    for (std::uint32_t i = 0; i < 12; ++i) Device(196608 + i, true, 0).readMask = loadblocks::kAll;
    // One old mains device among the twelve is enough to bring the batch down from 40 to 10.
    doc.comps[3]->swMajor = version_gate::kOldMainsGeneration;
    ReleaseTestBatch(doc, CZinkoDoc::kAllDevices, CZinkoDoc::kTaskTestMessage, false);
    EXPECT_EQ(CountOpenTasks(doc, CZinkoDoc::kAllDevices, CZinkoDoc::kTaskTestMessage), 10);
    OperationState(TestState()).kind = OperationKind::ReceptionQuality;  // needs 18 devices then
    EXPECT_FALSE(IsLargeOldInstallation(doc));
}

TEST_F(ReadInHelpersTest, SearchRoundsEndBySevenOrFifteenHundred) {
    // Outside a phase the search ends at round 7, in the mains phase at 1500. A plain read-in is
    // not ended by the round count, even at 100000 and with the phase still set to mains.
    OperationState(TestState()).phase = OperationPhase::None;
    EXPECT_FALSE(IsSearchExhausted(doc, 6));
    EXPECT_TRUE(IsSearchExhausted(doc, 7));
    OperationState(TestState()).phase = OperationPhase::Mains;
    EXPECT_FALSE(IsSearchExhausted(doc, 1499));
    EXPECT_TRUE(IsSearchExhausted(doc, 1500));
    OperationState(TestState()).kind = OperationKind::LoadOrPlainReadIn;
    EXPECT_FALSE(IsSearchExhausted(doc, 100000));
}

TEST_F(ReadInHelpersTest, TheTurnCounterContinuesAtTwoAfterOneHundredThousand) {
    OperationState(TestState()).turnCount = 99999;
    CountReadInTurn(TestState());
    EXPECT_EQ(OperationState(TestState()).turnCount, 100000u);
    // The turn after 100000 is 2, so the values 0 and 1 do not come back when the counter starts
    // over.
    CountReadInTurn(TestState());
    EXPECT_EQ(OperationState(TestState()).turnCount, 2u);
}

TEST_F(ReadInHelpersTest, CompletingTaskBitsCountsOnlyOpenOnes) {
    Device(196608, true, 0).readMask = 0;
    Device(196609, true, 0).readMask = CZinkoDoc::kTaskReadTable;
    Device(196610, false, 0).readMask = 0;
    // Of the two mains devices only 196608 has the bit clear, so one task is completed. The
    // battery device lies outside the mode and keeps its task open, which is the 1 counted next.
    EXPECT_EQ(CompleteTaskBits(doc, CZinkoDoc::kMainsDevices, CZinkoDoc::kTaskReadTable, false), 1);
    EXPECT_EQ(CountOpenTasks(doc, CZinkoDoc::kAllDevices, CZinkoDoc::kTaskReadTable), 1);
}

TEST_F(ReadInHelpersTest, BatteryDevicesTakeTheValuesTheirMainsNeighboursMeasured) {
    CComp& mains = Device(196608, true, 0);
    CComp& battery = Device(196609, false, 0);
    // Both sides hold a value for the same link. Mirroring overwrites the battery device's 120
    // with the 61 measured by the mains device.
    mains.SetNeighbour(battery.id, 61);
    battery.SetNeighbour(mains.id, 120);
    MirrorBatteryRssi(doc);
    EXPECT_EQ(battery.GetNeighbourRssi(mains.id), 61);
}

TEST_F(ReadInHelpersTest, KnownDevicesBecomeNeighboursAndDanglingOnesGo) {
    CComp& a = Device(196608, true, 0);
    CComp& b = Device(196609, true, 0);
    // The identification bit marks both devices as known. Linking enters them with each other,
    // using 120 where no measured value exists. Id 777 belongs to no component of the document, so
    // the cleanup drops it.
    a.readMask = b.readMask = loadblocks::kIdentification;
    a.SetNeighbour(777, 50);
    LinkKnownNeighbours(doc);
    EXPECT_EQ(a.GetNeighbourRssi(b.id), 120);
    EXPECT_TRUE(b.IsNeighbour(a.id));
    RemoveDanglingNeighbours(doc);
    EXPECT_FALSE(a.IsNeighbour(777));
}

}  // namespace
