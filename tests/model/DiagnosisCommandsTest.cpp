// The project-side diagnosis commands: forcing the radio neighbourhood, test components, the
// 1:N report and the radio test values of all devices.

#include <gtest/gtest.h>

#include "model/DeviceSettingsRules.h"
#include "model/DiagnosisTextIds.h"
#include "model/LoadBlocks.h"
#include "model/ModelServices.h"
#include "model/RoutingRecords.h"
#include "platform/ProgramServices.h"
#include "routing/DocDiagnosisServices.h"
#include "support/DocTestSupport.h"
#include "support/TestServices.h"

namespace {

// Runs the diagnosis commands on a small in-memory document and checks what they change in the
// devices, what text they show and how many undo snapshots they take. The fixture hands its own
// undo history to the shared test services, builds a fresh document and pushes one starting
// snapshot. Tests then add devices by hand, call a command and read back the document, the
// recorded UI calls and the history size.
constexpr int kSwitch = 16;
constexpr int kButton = 1;  // battery-powered
constexpr int kDivo = 26;
// Bit in readMask: set on a freshly added device, and cleared by a test to pose as a device that
// has been read in.
constexpr std::uint32_t kNeverRead = 0x10;

class DiagnosisTest : public DocTest {
protected:
    void SetUp() override {
        DocTest::SetUp();
        ModelServicesOf(TestServices()).undoHistory = &history;
        doc = std::make_unique<CZinkoDoc>(false, TestServices());
        // The starting snapshot makes Size() 1 before a test begins, so a single command brings it
        // to 2 and a second one to 3.
        history.PushSnapshot(TestState(), true);
    }
    void TearDown() override {
        doc.reset();
        DocTest::TearDown();
    }
    // Callers keep the returned reference while adding further devices, so it has to stay valid as
    // the document grows.
    CComp& Add(int type, std::uint32_t id, const char* name) {
        CComp& comp = AddComp(*doc, type, id);
        comp.name = name;
        return comp;
    }
    static void AddRoute(CComp& comp, std::uint32_t first, std::uint32_t channel) {
        auto entry = std::make_unique<CRoutingEntry>();
        entry->AdressFirst = first;
        entry->ChannelFirst = channel;
        comp.routingEntries.push_back(std::move(entry));
    }

    // googletest builds a new fixture object for each test, so snapshot counts don't carry over.
    // Declared before doc, it also outlives it.
    CUndoHistory history;
    std::unique_ptr<CZinkoDoc> doc;
};

TEST_F(DiagnosisTest, AllHearEachOtherCompletesTheNeverReadDevicesAndSetsGoodReception) {
    CComp& a = Add(kSwitch, 0x10001, "A");
    CComp& b = Add(kSwitch, 0x10002, "B");
    CComp& read = Add(kSwitch, 0x10003, "Gelesen");
    read.readMask &= ~kNeverRead;
    a.SetNeighbour(read.id, 90);  // an existing entry gets the value too
    OnAllHearEachOther(*doc);

    // One entry was there before (the read device, 90 raised to 64's common value) and one was
    // added for B.
    ASSERT_EQ(a.neighbourEntries.size(), 2u);
    EXPECT_TRUE(a.IsNeighbour(b.id));
    EXPECT_TRUE(b.IsNeighbour(a.id));
    EXPECT_FALSE(b.IsNeighbour(read.id)) << "a device read in keeps its measured neighbours";
    EXPECT_TRUE(read.neighbourEntries.empty());
    for (const auto& comp : doc->comps)
        for (const auto& n : comp->neighbourEntries) EXPECT_EQ(n->Rssi, 64);
    // However many devices and entries were touched, the command counts as a single undo step.
    EXPECT_EQ(history.Size(), 2);

    OnNobodyHears(*doc);
    for (const auto& comp : doc->comps)
        for (const auto& n : comp->neighbourEntries) EXPECT_EQ(n->Rssi, kRssiUnreachable);
    EXPECT_EQ(a.neighbourEntries.size(), 2u) << "nobody hears: no entry added or removed";
    EXPECT_EQ(history.Size(), 3);
}

TEST_F(DiagnosisTest, TestComponentsTakeTheNextFreeIdsAndTheirTypeAndVersion) {
    CComp* first = AddTestComponent(*doc, kDivo, 293);
    CComp* second = AddTestComponent(*doc, kSwitch, 6);
    ASSERT_EQ(doc->comps.size(), 2u);
    // 196608 is 0x30000, the first id handed out in an empty project; the second component gets
    // the next one up.
    EXPECT_EQ(first->id, 196608u);
    EXPECT_EQ(second->id, 196609u);
    EXPECT_EQ(first->type, kDivo);
    // The version passed in was 293 = 256 + 37, and only the 37 shows up as the major number; 6 is
    // below 256 and arrives unchanged.
    EXPECT_EQ(first->swMajor, 37);
    EXPECT_EQ(second->swMajor, 6);
    EXPECT_TRUE(first->IsNeighbour(second->id)) << "a new component hears the others";
    EXPECT_TRUE(second->IsNeighbour(first->id));
    EXPECT_EQ(history.Size(), 3);
}

TEST_F(DiagnosisTest, OneToNReportsTheLargestFanOutOfEachRoutingTable) {
    CComp& router = Add(kSwitch, 0x10001, "Router");
    ASSERT_TRUE(router.HasRoutingTable());
    AddRoute(router, 0x20000, 1);
    // Entries count together only if both first address and first channel match: 0x20000 on
    // channel 1 occurs three times, on channel 2 once, hence 1:3.
    AddRoute(router, 0x20000, 2);  // another channel: not the same distribution
    AddRoute(router, 0x20000, 1);
    AddRoute(router, 0x20000, 1);
    CComp& single = Add(kSwitch, 0x10002, "Einzeln");
    AddRoute(single, 0x20000, 1);
    // Two different addresses give a largest count of 1, which isn't a distribution, so this
    // device is missing from the report.
    AddRoute(single, 0x20001, 1);
    EXPECT_EQ(OneToNDistributionText(*doc), "Gerät: Router (1:3) \n");

    OnOneToN(*doc);
    EXPECT_EQ(ui.calls.back().text, "Gerät: Router (1:3) \n");

    // With the router's table empty, only the device with single entries remains, and the command
    // falls back to its "none found" message.
    router.routingEntries.clear();
    OnOneToN(*doc);
    EXPECT_EQ(ui.MessageIds().back(), diagnosis_text::kNoOneToN);
    EXPECT_EQ(ui.calls.back().text, "Keine 1:N - Verteilungen gefunden!");
}

TEST_F(DiagnosisTest, DelayListNamesEveryComponentWithItsClass) {
    Add(kSwitch, 0x10001, "Licht").SetDelayClass(40);
    Add(kButton, 0x10002, "Taster");
    EXPECT_EQ(DelayClassListText(*doc), "Licht: 40\nTaster: 0\n");
    // Shows the same list the text function builds, and adds one undo snapshot.
    OnCalculateDelays(*doc, 1);
    EXPECT_EQ(ui.calls.back().text, "Licht: 40\nTaster: 0\n");
    EXPECT_EQ(history.Size(), 2);
}

TEST_F(DiagnosisTest, RadioTestValuesGoToEveryDeviceBatteryDevicesOnlyTheAckTimeOut) {
    CComp& mains = Add(kSwitch, 0x10001, "Licht");
    CComp& battery = Add(kButton, 0x10002, "Taster");
    // Taken before the command runs, because the battery device must keep these values except for
    // the acknowledge timeout.
    const devicesettings::RadioTestValues before = devicesettings::RadioTestValuesOf(battery);
    devicesettings::RadioTestValues values{10, 20, 30, 40, 5, 2550};
    ApplyRadioTestValuesToAll(*doc, values);

    const auto m = devicesettings::RadioTestValuesOf(mains);
    EXPECT_EQ(std::tie(m.classSpacing, m.minWait, m.minRssiLearning, m.minRssiRouting, m.maxHops,
                       m.ackTimeout),
              std::make_tuple(10, 20, 30, 40, 5, 2550));
    const auto b = devicesettings::RadioTestValuesOf(battery);
    EXPECT_EQ(b.classSpacing, before.classSpacing);
    EXPECT_EQ(b.maxHops, before.maxHops);
    EXPECT_EQ(b.ackTimeout, 2550);
    EXPECT_TRUE(mains.pendingMask & loadblocks::kRadioTest);
    // Marked for loading even though just one of its values was set.
    EXPECT_TRUE(battery.pendingMask & loadblocks::kRadioTest);
    EXPECT_TRUE(doc->radioTestValuesChanged);
    EXPECT_EQ(history.Size(), 2);
}

TEST_F(DiagnosisTest, RadioTestValuesOfAnEmptyProjectOnlyTakeTheUndoCopy) {
    // The snapshot doesn't depend on there being a device to change: the size still goes from 1 to
    // 2.
    ApplyRadioTestValuesToAll(*doc, {});
    EXPECT_TRUE(doc->comps.empty());
    EXPECT_EQ(history.Size(), 2);
}

}  // namespace
