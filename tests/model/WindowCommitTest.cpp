// The one way a window's work reaches the devices: what a load would write, compared before and
// after the window, marks the blocks; a Cancel gives the records back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "images/ParameterImage.h"
#include "images/WindowCommit.h"
#include "model/Comp.h"
#include "model/LoadBlocks.h"
#include "model/RoutingRecords.h"
#include "model/ZinkoDoc.h"
#include "platform/Archive.h"
#include "roommanager/RMAusgang.h"
#include "roommanager/RMRaum.h"
#include "roommanager/RoomManager.h"
#include "support/TestServices.h"

namespace {

using namespace loadblocks;

constexpr int kHeatingActuator = 55;
constexpr int kBlind = 18;

std::vector<std::uint8_t> RecordOf(CComp& comp) {
    CArchive ar;
    ar.fileVersion = CZinkoDoc::kFileVersion;
    comp.Serialize(ar);
    return ar.Bytes();
}

// What a load of every block would write.
std::vector<std::uint8_t> ImageOf(const CComp& comp) {
    CComp copy(comp);
    copy.pendingMask = kAll;
    ApplyLoadRules(TestServices(), copy);
    BuildParameterImage(TestServices(), copy);
    copy.parameterImage.insert(copy.parameterImage.end(), copy.thirdImage.begin(),
                               copy.thirdImage.end());
    return copy.parameterImage;
}

class WindowCommitTest : public ::testing::Test {
protected:
    CComp& Add(int type, std::uint32_t id) {
        doc.comps.push_back(std::make_unique<CComp>(TestServices(), type, id, true, 0));
        CComp& comp = *doc.comps.back();
        comp.pendingMask = 0;
        return comp;
    }
    CZinkoDoc doc{true, TestServices()};
};

// The blocks the window's change makes the load write differently, whatever the window marked.
TEST_F(WindowCommitTest, MarksExactlyTheBlocksWhoseBytesChange) {
    struct Case {
        std::string what;
        std::function<void(CComp&)> change;
        std::uint32_t marked;  // what the window marks at its clicks
        std::uint32_t expected;
        bool recordChanged;
    };
    const std::vector<Case> cases{
        {"nothing changed, parameters marked", [](CComp&) {}, kParameters, 0, false},
        {"power return changed", [](CComp& c) { c.heizungsaktor.powerReturn ^= 3; }, kParameters,
         kParameters, true},
        {"power return changed, nothing marked", [](CComp& c) { c.heizungsaktor.powerReturn ^= 3; },
         0, kParameters, true},
        {"name changed", [](CComp& c) { c.name = "Bad"; }, 0, kName, true},
        {"a note no load writes", [](CComp& c) { c.description = "neu"; }, kParameters, 0, true},
    };
    // An Apply's commit and the last one, at OK, mark alike.
    for (const bool final : {false, true}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(k.what + (final ? ", last commit" : ""));
            doc.comps.clear();
            CComp& comp = Add(kHeatingActuator, 0x20001);
            comp.heizungsaktor.powerReturn = 1;
            comp.pendingMask = kExtraParameters;  // marked before the window: stays
            WindowCommit commit(doc, WindowReach::WholeProject());
            k.change(comp);
            comp.pendingMask |= k.marked;
            const bool changed = final ? commit.CommitFinal() : commit.Commit();
            EXPECT_EQ(changed, k.recordChanged);
            EXPECT_EQ(comp.pendingMask, kExtraParameters | k.expected);
        }
    }
}

// Every member of a group window is compared on its own: a member the window left as it was
// keeps its marks.
TEST_F(WindowCommitTest, EachDeviceIsComparedOnItsOwn) {
    CComp& lead = Add(kHeatingActuator, 0x20001);
    CComp& member = Add(kHeatingActuator, 0x20002);
    lead.heizungsaktor.powerReturn = 1;
    member.heizungsaktor.powerReturn = 2;
    WindowCommit commit(doc, WindowReach::WholeProject());
    lead.heizungsaktor.powerReturn = 2;
    lead.pendingMask |= kParameters;
    member.pendingMask |= kParameters;
    EXPECT_TRUE(commit.Commit());
    EXPECT_EQ(lead.pendingMask, kParameters);
    EXPECT_EQ(member.pendingMask, 0u);
    EXPECT_FALSE(WindowCommit(doc, WindowReach::WholeProject()).Commit())
        << "a window that changed nothing";
}

// The router's WH factor is not in the record the project file keeps, but the load writes it: a
// change of it alone marks the block that carries it, and one put back marks nothing.
TEST_F(WindowCommitTest, AMemberTheFileDoesNotKeepMarksTheBlockItReaches) {
    constexpr int kRouter = 69;
    struct Case {
        const char* what;
        std::int32_t whFactor;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"changed", 150, kParameters},
        {"set to what it was", 31, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        doc.comps.clear();
        CComp& router = Add(kRouter, 0x20003);
        router.celvanaRouter.whFactor = 31;
        WindowCommit commit(doc, WindowReach::WholeProject());
        commit.About(router);  // the router's own window
        router.celvanaRouter.whFactor = k.whFactor;
        EXPECT_EQ(commit.Commit(), k.expected != 0);
        EXPECT_EQ(router.pendingMask, k.expected);
    }
}

// A block the load sends from members the image builder does not build (the transceiver's
// settings, copied from the record's memory image; the Ethernet interface's list of interfaces)
// is marked where those members changed, and never because the window marked it.
TEST_F(WindowCommitTest, ABlockNotBuiltFromTheImageIsMarkedWhereItsMembersChanged) {
    constexpr int kPushButton = 1;
    constexpr int kEthernetInterface = 70;
    constexpr std::uint32_t kNotBuilt = kRadioRegisters | kRadioParameters | kDataPointList;
    struct Case {
        std::string what;
        int type;
        std::function<void(CComp&)> change;
        std::uint32_t marked;  // what the window marks itself
        std::uint32_t expected;
    };
    const std::vector<Case> cases{
        {"a transceiver register", kHeatingActuator,
         [](CComp& c) { c.parameterImage[177 + 29] ^= 0x10; }, 0, kRadioRegisters},
        {"a firmware setting", kHeatingActuator, [](CComp& c) { c.parameterImage[84 + 7] ^= 1; }, 0,
         kRadioParameters},
        {"a battery threshold", kPushButton, [](CComp& c) { c.parameterImage[216 + 3] ^= 1; }, 0,
         kRadioParameters},
        {"the byte of a threshold the kind does not have", kHeatingActuator,
         [](CComp& c) { c.parameterImage[216] ^= 1; }, 0, 0},
        {"the name, both transceiver blocks marked", kHeatingActuator,
         [](CComp& c) { c.name = "Bad"; }, kRadioRegisters | kRadioParameters, 0},
        {"the interface's address", kEthernetInterface,
         [](CComp& c) { c.ethernetCI.ipAddress[3] ^= 1; }, 0, kDataPointList},
        {"the interface's name, its list marked", kEthernetInterface,
         [](CComp& c) { c.name = "Keller"; }, kDataPointList, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        doc.comps.clear();
        CComp& comp = Add(k.type, 0x20001);
        comp.swMajor = 200;
        WindowCommit commit(doc, WindowReach::WholeProject());
        k.change(comp);
        comp.pendingMask |= k.marked;
        EXPECT_TRUE(commit.CommitFinal());
        EXPECT_EQ(comp.pendingMask & kNotBuilt, k.expected);
    }
}

// A blind's run time the user set to the default reaches a slot holding 0, which reads as the
// default too: the bytes differ, so the sensor table is marked.
TEST_F(WindowCommitTest, ARunTimeSetOverAZeroSlotMarksTheTable) {
    CComp& blind = Add(kBlind, 0x20003);
    auto entry = std::make_unique<CSensorEntry>(0x10001, 0, 0, 36, 0);
    blind.sensorEntries.push_back(std::move(entry));
    WindowCommit commit(doc, WindowReach::WholeProject());
    blind.sensorEntries[0]->EZ[0] = 600;
    commit.Commit();
    EXPECT_EQ(blind.pendingMask & kSensorTable, kSensorTable);
}

// A Cancel gives back the record and the marks as they were at opening, or at the last Apply.
TEST_F(WindowCommitTest, RestoreGivesBackTheRecordAsAtTheLastCommit) {
    CComp& comp = Add(kHeatingActuator, 0x20001);
    comp.heizungsaktor.powerReturn = 1;
    comp.pendingMask = kTail;
    const std::vector<std::uint8_t> opened = RecordOf(comp);
    WindowCommit commit(doc, WindowReach::WholeProject());
    comp.heizungsaktor.powerReturn = 2;
    comp.name = "Flur";
    comp.pendingMask |= kParameters;
    commit.Restore();
    EXPECT_EQ(RecordOf(comp), opened);
    EXPECT_EQ(comp.pendingMask, kTail);

    comp.heizungsaktor.powerReturn = 2;
    commit.Commit();  // an Apply
    const std::vector<std::uint8_t> applied = RecordOf(comp);
    comp.heizungsaktor.powerReturn = 1;
    commit.Restore();
    EXPECT_EQ(RecordOf(comp), applied);
    EXPECT_EQ(&comp, doc.comps.front().get()) << "the device stays the same object";
}

// The Divo-Zovavez writes an element only while its change word is set. The window sets the
// word of every element it touched; the commit keeps it on the elements whose bytes a load would
// change and gives back the others, and a word set before the window stays.
TEST_F(WindowCommitTest, ARoomManagerKeepsTheWordsOfTheElementsWhoseBytesChange) {
    constexpr int kRoomManager = 26;
    constexpr int kRooms = 3;  // every version has them
    struct Case {
        const char* what;
        std::function<void(CRoomManager&)> change;
        std::vector<int> marked;  // the rooms whose word is set after the commit
    };
    const std::vector<Case> cases{
        {"nothing changed", [](CRoomManager&) {}, {2}},
        {"the first room's set point",
         [](CRoomManager& m) { m.rooms[0]->heatingComfort += 5; },
         {0, 2}},
        {"the first room's set point, the second's and back",
         [](CRoomManager& m) {
             m.rooms[0]->heatingComfort += 5;
             m.rooms[1]->heatingComfort += 5;
             m.rooms[1]->heatingComfort -= 5;
         },
         {0, 2}},
        {"the second and third rooms' set points",
         [](CRoomManager& m) {
             m.rooms[1]->heatingComfort += 5;
             m.rooms[2]->heatingComfort += 5;
         },
         {1, 2}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        doc.comps.clear();
        CRoomManager& m = Add(kRoomManager, 0x20004).roomManager;
        for (std::int32_t* word : m.ChangeFlags()) *word = 0;
        m.rooms[2]->changed = 1;  // marked before the window
        WindowCommit commit(doc, WindowReach::WholeProject());
        for (int room = 0; room < kRooms; ++room)
            m.rooms[static_cast<std::size_t>(room)]->changed = 1;
        m.outputs[0]->changed = 1;
        k.change(m);
        commit.Commit();
        for (int room = 0; room < kRooms; ++room) {
            const bool marked = std::find(k.marked.begin(), k.marked.end(), room) != k.marked.end();
            EXPECT_EQ(m.rooms[static_cast<std::size_t>(room)]->changed != 0, marked)
                << "room " << room;
        }
        EXPECT_EQ(m.outputs[0]->changed, 0) << "an output the window did not change";
    }
}

// A window that edits in place may change a member the file does not keep (the router's WH
// factor): a Cancel after an Apply gives back what the Apply left, that member included, and
// leaves the marks as the Apply made them.
TEST_F(WindowCommitTest, RestoreGivesBackAMemberTheFileDoesNotKeep) {
    constexpr int kRouter = 69;
    CComp& router = Add(kRouter, 0x20003);
    router.celvanaRouter.whFactor = 31;
    WindowCommit commit(doc, WindowReach::WholeProject());
    router.celvanaRouter.whFactor = 40;
    router.pendingMask |= kParameters;
    commit.Commit();  // an Apply
    const std::uint32_t applied = router.pendingMask;
    router.celvanaRouter.whFactor = 150;
    commit.Restore();
    EXPECT_EQ(router.celvanaRouter.whFactor, 40);
    EXPECT_EQ(router.pendingMask, applied);
    EXPECT_EQ(&router, doc.comps.front().get()) << "the device stays the same object";
}

// The router's WH factor is not in the file but goes into the image: a window about the router
// that changes it takes an undo step (the commit reports the change) also when the router's
// parameters were already marked before the window, and a change back is one too.
TEST_F(WindowCommitTest, AMemberTheFileDoesNotKeepCountsWhileItsBlockIsAlreadyMarked) {
    constexpr int kRouter = 69;
    struct Case {
        const char* what;
        std::uint32_t markedBefore;
        std::int32_t from;
        std::int32_t to;
        bool changed;
    };
    const Case cases[] = {
        {"not marked before", 0, 31, 150, true},
        {"parameters marked before", kParameters, 31, 150, true},
        {"changed back while marked from an earlier window", kParameters, 150, 31, true},
        {"untouched while marked", kParameters, 31, 31, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        doc.comps.clear();
        CComp& router = Add(kRouter, 0x20003);
        router.celvanaRouter.whFactor = k.from;
        router.pendingMask = k.markedBefore;
        WindowCommit commit(doc, WindowReach::WholeProject());
        commit.About(router);
        router.celvanaRouter.whFactor = k.to;
        router.pendingMask |= kParameters;  // the router's window marks at every OK
        EXPECT_EQ(commit.CommitFinal(), k.changed);
        EXPECT_EQ(router.celvanaRouter.whFactor, k.to);
        EXPECT_EQ(router.pendingMask, k.changed ? (k.markedBefore | kParameters) : k.markedBefore);
    }
}

// A window's commit holds only the devices its caller named: another device's change is neither
// marked nor given back, and with the whole-project check on it is recorded as a fault.
TEST_F(WindowCommitTest, ADeviceOutsideTheReachIsLeftAloneAndReportedUnderTheCheck) {
    CComp& named = Add(kHeatingActuator, 0x20001);
    CComp& other = Add(kHeatingActuator, 0x20002);
    for (const bool check : {false, true}) {
        SCOPED_TRACE(check ? "check on" : "check off");
        WindowCommit::SetCheckWholeProject(TestState(), check);
        named.heizungsaktor.powerReturn = 1;
        other.heizungsaktor.powerReturn = 1;
        WindowCommit commit(doc, WindowReach::Devices({named.id}));
        named.heizungsaktor.powerReturn = 2;
        EXPECT_TRUE(commit.Commit());
        EXPECT_EQ(named.pendingMask, kParameters);
        EXPECT_TRUE(WindowCommit::TakeOutsideChanges(TestState()).empty())
            << "only the named device changed";
        other.heizungsaktor.powerReturn = 2;
        named.heizungsaktor.powerReturn = 3;
        commit.Restore();
        EXPECT_EQ(named.heizungsaktor.powerReturn, 2) << "given back as the Apply left it";
        EXPECT_EQ(other.heizungsaktor.powerReturn, 2) << "not held, not given back";
        EXPECT_EQ(other.pendingMask, 0u);
        EXPECT_EQ(WindowCommit::TakeOutsideChanges(TestState()).size(), check ? 1u : 0u);
        named.pendingMask = 0;
    }
    WindowCommit::SetCheckWholeProject(TestState(), false);
}

// The devices linked with a device either way are in its reach; an unlinked one is not.
TEST_F(WindowCommitTest, TheLinkedReachFollowsLinksBothWays) {
    CComp& actuator = Add(kBlind, 0x20001);
    CComp& sender = Add(2, 0x20002);       // in the actuator's sensor entries
    CComp& target = Add(kBlind, 0x20003);  // the actuator's target
    CComp& naming = Add(2, 0x20004);       // names the actuator among its targets
    CComp& unlinked = Add(kBlind, 0x20005);
    actuator.AppendSensorEntry(sender.id, 0, 0);
    actuator.targetEntries.push_back(std::make_unique<CTargetEntry>(0, target.id, 0, 0));
    naming.targetEntries.push_back(std::make_unique<CTargetEntry>(0, actuator.id, 0, 0));
    const std::vector<std::uint32_t> ids = DeviceAndLinked(doc, actuator).ids;
    for (const CComp* linked : {&actuator, &sender, &target, &naming}) {
        EXPECT_NE(std::find(ids.begin(), ids.end(), linked->id), ids.end()) << linked->id;
    }
    EXPECT_EQ(std::find(ids.begin(), ids.end(), unlinked.id), ids.end());
}


// A Cancel gives back every member of a device the window changed, not only what the file keeps:
// the members outside the record (the router's WH factor, the low-battery beeper, the sensor
// table the device is known to hold, the clock chosen for the next clock load) come back with
// the rest. The device afterwards equals the copy taken at opening member by member, and its
// record and what a load would write are the opening's too.
TEST_F(WindowCommitTest, ACancelGivesBackEveryMemberTheWindowChanged) {
    constexpr int kRouter = 69;
    constexpr int kRoomManager = 26;
    struct Case {
        const char* what;
        int type;
        std::function<void(CComp&)> change;
    };
    const std::vector<Case> cases{
        {"the router's WH factor", kRouter, [](CComp& c) { c.celvanaRouter.whFactor += 9; }},
        {"the low-battery beeper", kRoomManager,
         [](CComp& c) { c.roomManager.securityGeneral.lowBatteryBeeper ^= 1; }},
        {"the held sensor table", kBlind,
         [](CComp& c) {
             c.AppendSensorEntry(0x20009, 1, 1);
             c.HoldSensorTable();
         }},
        {"the clock of the next clock load", kHeatingActuator,
         [](CComp& c) { c.clockTimeOffset = 3600; }},
        {"a room's set point", kRoomManager,
         [](CComp& c) { c.roomManager.rooms[0]->heatingComfort += 5; }},
        {"a target slot", kBlind,
         [](CComp& c) { c.SetTarget(TestState(), 0, 0x20009, 0x20009, 1, 0); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        doc.comps.clear();
        CComp& comp = Add(k.type, 0x20001);
        comp.pendingMask = kTail;
        const CComp opened(comp);
        const std::vector<std::uint8_t> openedRecord = RecordOf(comp);
        WindowCommit commit(doc, WindowReach::WholeProject());
        comp.name = "Flur";  // what the file keeps changes as well
        k.change(comp);
        commit.Restore();
        EXPECT_EQ(RecordOf(comp), openedRecord);
        EXPECT_EQ(ImageOf(comp), ImageOf(opened));
        // The edit counts go on counting: a way search must take the tables again.
        CComp expected(opened);
        expected.neighbourEdits = comp.neighbourEdits;
        expected.routingEdits = comp.routingEdits;
        EXPECT_TRUE(comp == expected) << "a member was not given back";
        EXPECT_GT(comp.routingEdits, opened.routingEdits);
    }
}

}  // namespace
