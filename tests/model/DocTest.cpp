/*
 * Runs `CZinkoDoc` against a recorded gateway and a scripted user interface. The constructor flag
 * decides the role: false registers the live document and normally connects the gateway, true
 * makes a secondary document that leaves both alone. Live document, project password, plan
 * counters and reception thresholds sit in the shared `TestState()`, so many cases check who may
 * change them. Sending needs a live document, and its results are read from `gatewayLog`; places,
 * areas and copies mostly work on secondary documents.
 */
#include <gtest/gtest.h>

#include "model/DocStringIds.h"
#include "model/LoadBlocks.h"
#include "model/ReceptionThresholds.h"
#include "model/TelegramTypes.h"
#include "platform/Clock.h"
#include "support/ArchiveTestUtil.h"
#include "support/DocTestSupport.h"
#include "support/TestServices.h"

// ---- live and secondary documents ----

TEST_F(DocTest, LiveDocumentConnectsRegistersAndDisconnectsAtTheEnd) {
    {
        // The inner scope ends the document before the last checks, because the destructor is what
        // gives up the live role and disconnects.
        CZinkoDoc doc(false, TestServices());
        EXPECT_EQ(LiveDocument(TestState()), &doc);
        EXPECT_TRUE(doc.IsLive());
        EXPECT_EQ(gatewayLog.connects, 1);
        EXPECT_TRUE(doc.IsGatewayConnected());
        EXPECT_EQ(doc.dirtyMark, 0);
    }
    EXPECT_EQ(LiveDocument(TestState()), nullptr);
    EXPECT_EQ(gatewayLog.disconnects, 1);
}

TEST_F(DocTest, FirstStartKeepsTheGatewayClosed) {
    // With this setting the document still becomes the live one; only the connection is held back.
    settings.SetInt("first", 1);
    CZinkoDoc doc(false, TestServices());
    EXPECT_EQ(gatewayLog.connects, 0);
    EXPECT_EQ(LiveDocument(TestState()), &doc);
}

TEST_F(DocTest, SecondaryDocumentNeverTouchesGatewayOrLiveDocument) {
    CZinkoDoc live(false, TestServices());
    SetProjectPassword(TestState(), "geheim");
    {
        CZinkoDoc copy(true, TestServices());
        EXPECT_TRUE(copy.IsSecondary());
        EXPECT_EQ(copy.gateway, nullptr);
        EXPECT_EQ(copy.dirtyMark, 1);
        // Initialising a live document clears the shared project password, as the next test shows.
        // On a secondary one it must leave that password and the live registration as they are.
        copy.Initialise();
        EXPECT_EQ(LiveDocument(TestState()), &live);
    }
    // Checked again after the copy is destroyed: its destructor must not clear a registration that
    // belongs to another document.
    EXPECT_EQ(LiveDocument(TestState()), &live);
    EXPECT_EQ(GetProjectPassword(TestState()), "geheim");
    EXPECT_EQ(gatewayLog.connects, 1);
    EXPECT_EQ(gatewayLog.disconnects, 0);
}

// Everything is first set to a value other than its default, so each later check proves that the
// pair of calls really restored it.
TEST_F(DocTest, InitialisationSetsPatternsCountersAndEmptiesTheProject) {
    CZinkoDoc doc(false, TestServices());
    SetProjectPassword(TestState(), "alt");
    doc.password = "alt";
    AddComp(doc, 16, 200000);
    doc.loadedVersion = 163;
    doc.recording = 0;
    CComp::SetPlanPlaceCounters(TestState(), 500, 600);

    doc.ResetContents();
    doc.Initialise();

    // Same layout as the per-type pattern: a '*', four zero bytes and a '*' for each remaining
    // byte, here 15 in all.
    EXPECT_EQ(doc.emptySensorEntry,
              Bytes({'*', 0, 0, 0, 0, '*', '*', '*', '*', '*', '*', '*', '*', '*', '*'}));
    EXPECT_EQ(doc.emptyTargetEntry, Bytes({0, 0, 0, 0, '*'}));
    EXPECT_EQ(doc.zeroByte, Bytes({0}));
    EXPECT_TRUE(doc.comps.empty());
    EXPECT_EQ(doc.loadedVersion, -1);
    EXPECT_EQ(doc.recording, 1);
    EXPECT_EQ(doc.goodConnectionsOnly, 1);
    EXPECT_EQ(doc.remotePathSearch, 0);
    EXPECT_EQ(GetProjectPassword(TestState()), "");
    EXPECT_EQ(doc.password, "");
    EXPECT_EQ(CComp::NextPlanX(TestState()), 40);
    EXPECT_EQ(CComp::NextPlanY(TestState()), 10);
    ASSERT_NE(doc.rootLevel, nullptr);
    EXPECT_EQ(doc.rootLevel->number, 1);
    // The image has its full 24 bytes even though the project holds no components.
    EXPECT_EQ(doc.eciList.image.size(), 24u);
    // 80 is the limit that goes with `goodConnectionsOnly` being 1, so initialising also has to
    // apply the thresholds and not just set the flag.
    EXPECT_EQ(ReceptionThresholdsOf(TestState()).usable, 80);
    // Only a lower bound, so the test does not depend on how many resets construction and
    // initialisation add up to.
    EXPECT_GE(gatewayLog.resets, 1);
}

TEST_F(DocTest, ResetClearsThePlanIconList) {
    CZinkoDoc doc(false, TestServices());
    FakeView view;
    doc.view = &view;
    doc.ResetContents();
    EXPECT_EQ(view.iconListClears, 1);
    // A live document starts with 0 here, so the reset is what raised the mark.
    EXPECT_EQ(doc.dirtyMark, 1);
}

// ---- components by id and address names ----

TEST_F(DocTest, FindCompByIdNeverFindsIdZero) {
    CZinkoDoc doc(true, TestServices());
    // A component with id 0 is really in the list, so the null result below comes from the rule
    // for 0 and not from an empty search.
    AddComp(doc, 16, 0);
    CComp& first = AddComp(doc, 16, 200000);
    // A second component with the same id: the search must return the one that comes first in the
    // list.
    AddComp(doc, 17, 200000);
    EXPECT_EQ(doc.FindCompById(0), nullptr);
    EXPECT_EQ(doc.FindCompById(200000), &first);
    EXPECT_EQ(doc.FindCompById(4711), nullptr);
}

TEST_F(DocTest, AddressNames) {
    CZinkoDoc doc(true, TestServices());
    // The name is there to be passed over: address 128 must read "Gateway" even when a component
    // with that id has a name of its own.
    AddComp(doc, 16, 128).name = "Aktor 128";
    AddComp(doc, 16, 200000).name = "Flur";
    struct Case {
        std::uint32_t address;
        bool hex;
        std::string expected;
    };
    // The hex setting matters only where no name is found: 200000 stays "Flur", while 300 becomes
    // 0x12c (256 + 44). The largest address must print as unsigned, not as -1.
    for (const Case& c : std::vector<Case>{{0, false, "alle"},
                                           {128, false, "Gateway"},
                                           {200000, true, "Flur"},
                                           {300, false, "300"},
                                           {300, true, "0x12c"},
                                           {0xFFFFFFFF, false, "4294967295"}}) {
        SetAddressNamesInHex(TestState(), c.hex);
        EXPECT_EQ(doc.GetAddressName(c.address), c.expected) << c.address;
    }
}

TEST_F(DocTest, RadioDevices) {
    auto comp = MakeComp(16, 200000);
    comp->planned = 0;
    EXPECT_TRUE(CZinkoDoc::IsRadioDevice(comp.get(), true));
    // The second argument leaves out components with `planned` set, so the same component answers
    // true without it and false with it.
    comp->planned = 1;
    EXPECT_TRUE(CZinkoDoc::IsRadioDevice(comp.get(), false));
    EXPECT_FALSE(CZinkoDoc::IsRadioDevice(comp.get(), true));
    comp->planned = 0;
    // A set `foundOnRadio` makes the answer false even though `planned` is cleared and the
    // stricter argument is off.
    comp->foundOnRadio = 1;
    EXPECT_FALSE(CZinkoDoc::IsRadioDevice(comp.get(), false));
    // These types are refused by type alone; `foundOnRadio` is cleared so that it cannot be the
    // reason.
    for (int placeholder : {32, 33, 36, 37, 40}) {
        CComp unknown(TestServices(), placeholder, 200001, false, 0);
        unknown.foundOnRadio = 0;
        EXPECT_FALSE(CZinkoDoc::IsRadioDevice(&unknown, false)) << placeholder;
    }
    EXPECT_FALSE(CZinkoDoc::IsRadioDevice(nullptr, false));
}

// ---- logged gateway events ----

TEST_F(DocTest, LoggedEventIsANoticeFrameWithTheValueCappedAt255) {
    CZinkoDoc doc(true, TestServices());
    doc.LogGatewayEvent(51, 300);
    doc.LogGatewayEvent(50, 7);
    doc.LogGatewayEvent(50, -3);
    ASSERT_EQ(doc.messageLog.size(), 3u);
    EXPECT_EQ(doc.messageLog[0]->msgType, kGatewayNoticeMsgType);
    // The notice keeps the frame from its type byte to before the end mark.
    EXPECT_EQ(doc.messageLog[0]->payload, Bytes({2, 51, 255}));
    EXPECT_EQ(doc.messageLog[1]->payload, Bytes({2, 50, 7}));
    EXPECT_EQ(doc.messageLog[2]->payload, Bytes({2, 50, 0}));
    EXPECT_TRUE(gatewayLog.sent.empty());
}

// ---- places on the plan ----

class PlaceTest : public DocTest {
protected:
    CComp& Add(int type, std::uint32_t id, std::int32_t x, std::int32_t y, bool placed) {
        CComp& c = AddComp(doc, type, id);
        c.name = "A";
        c.x = x;
        c.y = y;
        c.placed = placed ? 1 : 0;
        return c;
    }
    CZinkoDoc doc{true, TestServices()};
};

TEST_F(PlaceTest, EmptyProjectRestartsThePlaceCounters) {
    // A live document of its own is needed here, since it is the live one that writes the shared
    // counters.
    CZinkoDoc live(false, TestServices());
    CComp::SetPlanPlaceCounters(TestState(), 300, 300);
    live.PlaceNewComp();
    EXPECT_EQ(CComp::NextPlanX(TestState()), 40);
    EXPECT_EQ(CComp::NextPlanY(TestState()), 10);
}

TEST_F(PlaceTest, ActuatorsAndOthersFillTheirOwnColumns) {
    CComp& a1 = Add(16, 1, 0, 0, false);
    CComp& button = Add(1, 2, 0, 0, false);
    CComp& a2 = Add(17, 3, 0, 0, false);
    FakeView view;
    doc.view = &view;
    doc.PlaceNewComp();
    EXPECT_EQ(std::make_pair(a1.x, a1.y), std::make_pair(40, 10));
    EXPECT_EQ(std::make_pair(button.x, button.y), std::make_pair(140, 10));
    // Each place in a column lies 15 to the right of and 60 below the one before: 40, 10 and then
    // 55, 70. The button between the two actuators uses its own column from 140, 10 and takes no
    // step from theirs.
    EXPECT_EQ(std::make_pair(a2.x, a2.y), std::make_pair(55, 70));
    EXPECT_EQ(view.scrollWidth, 0);  // no component had a place before
}

TEST_F(PlaceTest, LiveDocumentHandsTheActuatorColumnToTheCounters) {
    CZinkoDoc live(false, TestServices());
    live.comps.push_back(MakeComp(16, 1));
    live.comps.push_back(MakeComp(16, 2));
    // Cleared so that both components count as new and are given places.
    for (auto& c : live.comps) c->placed = 0;
    live.PlaceNewComp();
    // The two actuators took 40, 10 and 55, 70, so the counters must point at the next step, 70,
    // 130.
    EXPECT_EQ(CComp::NextPlanX(TestState()), 70);
    EXPECT_EQ(CComp::NextPlanY(TestState()), 130);
}

TEST_F(PlaceTest, TakenPlacesAreSkippedAndRejectedDevicesIgnored) {
    Add(16, 1, 40, 10, true);  // takes the first place of the actuator column
    CComp& rejected = Add(16, 2, 55, 70, true);
    rejected.wrongPassword = 1;  // stands on the second place but does not count
    CComp& fresh = Add(16, 3, 0, 0, false);
    doc.PlaceNewComp();
    // The first candidate is blocked by the placed actuator. The second is accepted although the
    // rejected device stands exactly there, and that device is not moved.
    EXPECT_EQ(std::make_pair(fresh.x, fresh.y), std::make_pair(55, 70));
    EXPECT_EQ(std::make_pair(rejected.x, rejected.y), std::make_pair(55, 70));
}

TEST_F(PlaceTest, ColumnWrapsBelowY350) {
    // Seven places down the column; the eighth starts a new column 200 to the right.
    std::vector<CComp*> placedNow;
    for (std::uint32_t i = 1; i <= 8; ++i) placedNow.push_back(&Add(16, i, 0, 0, false));
    doc.PlaceNewComp();
    // Six steps from the start give x = 40 + 6 * 15 = 130 and y = 10 + 6 * 60 = 370. The sixth
    // place, at y 310, was still within 350, so this one is allowed; 370 is beyond it, so the next
    // goes back to y 10 at x 130 + 200 = 330.
    EXPECT_EQ(std::make_pair(placedNow[6]->x, placedNow[6]->y), std::make_pair(130, 370));
    EXPECT_EQ(std::make_pair(placedNow[7]->x, placedNow[7]->y), std::make_pair(330, 10));
}

TEST_F(PlaceTest, NoFreePlaceLeavesTheComponentAndTellsTheUser) {
    // Each blocker covers two neighbouring candidates of the column; the new component gets
    // n + 2 = 6 tries, all taken.
    Add(1, 1, 47, 40, true);
    // Covers the third and fourth candidates, 70, 130 and 85, 190: both are 30 away in y and at
    // most 8 in x, inside the limits of 40 and 35. The other two blockers do the same for the
    // first and last pair.
    Add(1, 2, 77, 160, true);
    Add(1, 3, 107, 280, true);
    // Starts far from the column, so any move made in spite of the failure would show.
    CComp& homeless = Add(16, 4, 3000, 3000, false);
    doc.PlaceNewComp();
    EXPECT_EQ(std::make_pair(homeless.x, homeless.y), std::make_pair(3000, 3000));
    EXPECT_EQ(ui.CountMessages(doc_text::kNoFreePlace), 1);
}

TEST_F(PlaceTest, PlacedComponentsAreClampedAndSizeTheView) {
    CComp& longName = Add(1, 1, 2, 3, true);
    longName.name = "Taster Flur Ost";  // 15 characters: x at least (15 - 5) / 2 * 6 + 8 = 38
    CComp& shortName = Add(1, 2, 500, 1, true);
    shortName.name = "T1";
    FakeView view;
    doc.view = &view;
    doc.PlaceNewComp();
    EXPECT_EQ(std::make_pair(longName.x, longName.y), std::make_pair(38, 8));
    EXPECT_EQ(std::make_pair(shortName.x, shortName.y), std::make_pair(500, 8));
    // The view takes the largest x and the largest y after clamping. The y values were 3 and 1
    // before, so 8 shows that the clamping comes first.
    EXPECT_EQ(view.scrollWidth, 500);
    EXPECT_EQ(view.scrollHeight, 8);
}

TEST_F(PlaceTest, ClampMarksTheComponentPlacedOnlyWhenItsNameMovesIt) {
    CComp& c = Add(1, 1, 10, 20, false);
    c.name = "Umlaute äöü";  // 11 single-byte characters: x at least 26
    doc.ClampCompPlace(c);
    // (11 - 5) / 2 * 6 + 8 = 26. Counted in UTF-8 bytes the name would be 14 long and give 32, so
    // the length has to be taken in characters.
    EXPECT_EQ(c.x, 26);
    EXPECT_EQ(c.placed, 1);
    CComp& d = Add(1, 2, 1, 1, false);
    d.name = "Kurz";
    doc.ClampCompPlace(d);
    // A short name leaves just the general minimum of 8 for both coordinates. Being moved by that
    // minimum does not count as being placed.
    EXPECT_EQ(std::make_pair(d.x, d.y), std::make_pair(8, 8));
    EXPECT_EQ(d.placed, 0);
}

// A place is taken when another component lies less than 35 away in x and less than 40 away in y.
// 134, 139 is the last point still inside on both axes; one more in x, or exactly 40 in y, is
// free.
TEST_F(PlaceTest, PlaceIsFreeOutsideTheStrictNeighbourhood) {
    CComp& self = Add(16, 1, 100, 100, true);
    Add(16, 2, 100, 100, true);
    EXPECT_FALSE(doc.IsPlaceFree(self, 100, 100));
    EXPECT_FALSE(doc.IsPlaceFree(self, 134, 139));
    EXPECT_TRUE(doc.IsPlaceFree(self, 135, 100));  // x + 35 is not strictly above
    EXPECT_TRUE(doc.IsPlaceFree(self, 100, 60));   // y - 40 is not strictly below
    CZinkoDoc alone(true, TestServices());
    alone.comps.push_back(MakeComp(16, 1));
    // A component does not block itself, otherwise it could never stay where it is.
    EXPECT_TRUE(alone.IsPlaceFree(*alone.comps[0], alone.comps[0]->x, alone.comps[0]->y));
}

// ---- device counts of the read-in window ----

TEST_F(DocTest, DeviceCountLinesCountRealDevicesByKind) {
    CZinkoDoc doc(true, TestServices());
    AddComp(doc, 1, 1);
    AddComp(doc, 1, 2);
    AddComp(doc, 1, 3).planned = 1;
    AddComp(doc, 16, 4);
    AddComp(doc, 16, 5).wrongPassword = 1;
    AddComp(doc, 18, 6);
    AddComp(doc, 27, 7);
    AddComp(doc, 29, 8).badVersion = 1;
    AddComp(doc, 70, 9).readMask = loadblocks::kIdentification;
    AddComp(doc, 70, 10).readMask = 0;
    // Sets `planned` for the whole list, so the counts do not depend on what `AddComp` leaves in
    // it.
    for (auto& c : doc.comps) c->planned = c->id == 3 ? 1 : 0;  // one virtual device

    // The argument selects the list: false gives the buttons, true the actuators and the Ethernet
    // CI. Of three buttons the virtual one drops out, leaving 2.
    EXPECT_EQ(doc.DeviceCountLines(false), std::vector<std::string>({"Taster 1-fach: 2"}));
    // Types 18 and 27 share one line. Devices with a wrong password, a bad version or no
    // identification read are left out, so type 16 and type 70 count 1 each and type 29 adds
    // nothing.
    EXPECT_EQ(doc.DeviceCountLines(true),
              std::vector<std::string>({"Schaltaktor: 1", "Jalousieaktor: 2", "Ethernet CI: 1"}));
}

// ---- areas ----

TEST_F(DocTest, FindOrAddAreaNumbersFromTheDepthsBlock) {
    CZinkoDoc doc(true, TestServices());
    // Without permission to add, an unknown name gives -1 and leaves the document unmodified.
    EXPECT_EQ(doc.FindOrAddArea(2, "Erdgeschoss", false), -1);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.FindOrAddArea(2, "Erdgeschoss", true), 24577);
    EXPECT_TRUE(doc.IsModified());
    doc.SetModifiedFlag(false);
    // A known name returns its existing number and must not set the modified flag again.
    EXPECT_EQ(doc.FindOrAddArea(2, "Erdgeschoss", true), 24577);
    EXPECT_FALSE(doc.IsModified());
    // `areaMaps` counts from 0 while the depth counts from 1, so index 1 is the map for depth 2.
    EXPECT_EQ(doc.areaMaps[1].GetCount(), 1u);
    EXPECT_EQ(doc.FindOrAddArea(2, "Keller", true), 24578);
    // Each depth numbers from a block of its own: the first area of depth 1 is 16384 + 1, the
    // first of depth 2 is 24576 + 1.
    EXPECT_EQ(doc.FindOrAddArea(1, "Haus", true), 16385);
    // Only depths 1 to 3 exist, and a name must not be empty; both failures give -1 even when
    // adding is allowed.
    for (int bad : {0, 4, -1}) EXPECT_EQ(doc.FindOrAddArea(bad, "X", true), -1) << bad;
    EXPECT_EQ(doc.FindOrAddArea(3, "", true), -1);
}

TEST_F(DocTest, EnsureAreaPathRefreshesTheAreaBarOnlyWhenTheTreeGrows) {
    CZinkoDoc doc(true, TestServices());
    FakeView view;
    doc.view = &view;
    CComp& c = AddComp(doc, 16, 1);
    c.area1 = 2;
    c.area2 = 5;
    doc.EnsureAreaPath(c);
    // The path is 2 and below it 5; the 0 means that no third level is asked for.
    EXPECT_NE(doc.rootLevel->FindByPath(2, 5, 0), nullptr);
    EXPECT_EQ(view.areaBarRefreshes, 1);
    doc.EnsureAreaPath(c);
    EXPECT_EQ(view.areaBarRefreshes, 1);
}

// ---- switching telegrams ----

class SwitchTest : public DocTest {
protected:
    void SetUp() override {
        DocTest::SetUp();
        doc = std::make_unique<CZinkoDoc>(false, TestServices());
    }
    void TearDown() override {
        doc.reset();
        DocTest::TearDown();
    }
    std::unique_ptr<CZinkoDoc> doc;
};

// For this type the toggle is resolved from `switchState` before sending: 0 sends ON and becomes
// 1, 1 sends OFF and becomes 0. The stored state therefore decides what the device is told.
TEST_F(SwitchTest, ToggleOfABlindActuatorIsSentAsOnAndOff) {
    CComp& blind = AddComp(*doc, 18, 200000);
    blind.switchState = 0;
    doc->SendSwitchCommand(blind, MSG_TOGGLE, 0, 0, 200);
    EXPECT_EQ(blind.switchState, 1);
    doc->SendSwitchCommand(blind, MSG_TOGGLE, 0, 0, 200);
    EXPECT_EQ(blind.switchState, 0);
    ASSERT_EQ(gatewayLog.sent.size(), 2u);
    EXPECT_EQ(gatewayLog.sent[0].msgType, MSG_ON);
    EXPECT_EQ(gatewayLog.sent[1].msgType, MSG_OFF);
    EXPECT_EQ(gatewayLog.sent[0].dstSerial, 200000u);
    EXPECT_EQ(gatewayLog.sent[0].msgClass, 1);
    EXPECT_EQ(gatewayLog.sent[0].origin, 4);
    EXPECT_EQ(gatewayLog.waits, std::vector<std::uint32_t>({200, 200}));
    // The target's id is kept as the serial from which an answer is expected.
    EXPECT_EQ(doc->expectedSerial, 200000u);
}

TEST_F(SwitchTest, ToggleOfASwitchingActuatorKeepsTheToggle) {
    CComp& actuator = AddComp(*doc, 16, 200000);
    doc->SendSwitchCommand(actuator, MSG_TOGGLE, 0, 0, 200);
    ASSERT_EQ(gatewayLog.sent.size(), 1u);
    EXPECT_EQ(gatewayLog.sent[0].msgType, MSG_TOGGLE);
    // The telegram carries the toggle unchanged, but the document still keeps its own picture of
    // the state up to date.
    EXPECT_EQ(actuator.switchState, 1);
}

// Four components get the same command and only one telegram may go out. `foundOnRadio` stops the
// type 16 actuator but not type 70, which is one of the multi-role kinds.
TEST_F(SwitchTest, OnlyMultiRoleKindsAndConfirmedActuatorsAreSwitched) {
    AddComp(*doc, 1, 1);
    AddComp(*doc, 16, 2).foundOnRadio = 1;
    AddComp(*doc, 26, 3);  // keeps a target table
    CComp& multi = AddComp(*doc, 70, 4);
    multi.foundOnRadio = 1;
    for (auto& c : doc->comps) doc->SendSwitchCommand(*c, MSG_ON, 0, 0, 200);
    ASSERT_EQ(gatewayLog.sent.size(), 1u);
    EXPECT_EQ(gatewayLog.sent[0].dstSerial, 4u);
}

TEST_F(SwitchTest, SwitchStateFollowsTheEvent) {
    CComp& actuator = AddComp(*doc, 16, 200000);
    struct Case {
        std::int32_t event;
        std::int32_t value;
        std::int32_t before;
        std::int32_t after;
    };
    // FORCED takes its state from the value: non-zero is on, 0 is off. VALUE leaves the state
    // alone, which is why the same value 1 is tried from both states.
    for (const Case& c : std::vector<Case>{{MSG_ON, 0, 0, 1},
                                           {MSG_OFF, 0, 1, 0},
                                           {MSG_FORCED, 5, 0, 1},
                                           {MSG_FORCED, 0, 1, 0},
                                           {MSG_TOGGLE, 0, 1, 0},
                                           {MSG_VALUE, 1, 1, 1},
                                           {MSG_VALUE, 1, 0, 0}}) {
        actuator.switchState = c.before;
        doc->SendSwitchCommand(actuator, c.event, c.value, 0, 200);
        EXPECT_EQ(actuator.switchState, c.after) << c.event << " " << c.value;
    }
}

TEST_F(SwitchTest, PayloadsByEvent) {
    struct Case {
        int type;
        std::int32_t event;
        std::int32_t value;
        int dataType;
        Bytes payload;
    };
    // FORCED scales a percentage to a byte for types 17 and 25: 100 gives 255 and 50 gives 128,
    // while type 16 sends its 7 as it stands. Event 101 puts the top bit in the first byte and the
    // other 15 bits after it, low byte first: 0x8005 becomes 1, 5, 0. ON carries no payload, so
    // its value 99 is dropped.
    const std::vector<Case> cases = {
        {16, MSG_FORCED, 7, 1, {7}},
        {17, MSG_FORCED, 50, 1, {128}},  // a percentage for dimmers
        {25, MSG_FORCED, 100, 1, {255}},
        {16, 101, 0x8005, 25, {1, 5, 0}},
        {16, 101, 0x1234, 25, {0, 0x34, 0x12}},
        {16, MSG_VALUE, 1, 45, {24, 1, 3}},
        {16, MSG_VALUE, 0, 45, {150, 0, 4}},
        {16, MSG_ON, 99, 0, {}},
    };
    for (const Case& c : cases) {
        gatewayLog.sent.clear();
        // The list grows by one in each round, so its size gives every component a different id.
        CComp& comp = AddComp(*doc, c.type, 300000 + static_cast<std::uint32_t>(doc->comps.size()));
        doc->SendSwitchCommand(comp, c.event, c.value, 0, 100);
        ASSERT_EQ(gatewayLog.sent.size(), 1u);
        EXPECT_EQ(gatewayLog.sent[0].dataType, c.dataType) << c.event;
        EXPECT_EQ(Hex(gatewayLog.sent[0].payload), Hex(c.payload)) << c.type << " " << c.event;
    }
}

TEST_F(SwitchTest, ResendsRepeatUntilAnAnswerComes) {
    CComp& actuator = AddComp(*doc, 16, 200000);
    struct Case {
        std::int32_t resends;
        std::deque<bool> answers;
        std::vector<bool> repeats;
    };
    // `resends` counts the repeats after the first send: 2 without an answer makes three
    // telegrams, all but the first marked as a repeat. An answer ends the series, so {false, true}
    // stops after the second.
    for (const Case& c : std::vector<Case>{{0, {}, {false}},
                                           {0, {true}, {false}},
                                           {2, {}, {false, true, true}},
                                           {2, {false, true}, {false, true}}}) {
        gatewayLog.sent.clear();
        gatewayLog.answers = c.answers;
        // A leftover answer is put in on purpose. If it were still there when the send waits, it
        // could pass for the reply to the new telegram.
        doc->answers.push_back(std::make_unique<CMsg>());
        doc->SendSwitchCommand(actuator, MSG_ON, 0, c.resends, 200);
        std::vector<bool> repeats;
        for (const auto& s : gatewayLog.sent) repeats.push_back(s.repeat);
        EXPECT_EQ(repeats, c.repeats) << c.resends;
        EXPECT_TRUE(doc->answers.empty());  // emptied before each send
    }
}

// ---- test operation ----

TEST_F(SwitchTest, TestOperationAlternatesTheTwoEvents) {
    CComp& actuator = AddComp(*doc, 16, 200000);
    actuator.testActive = 1;
    actuator.testEvent1 = MSG_ON;
    actuator.testEvent2 = MSG_OFF;
    actuator.testInterval = 0;
    // Every step is due: the last send lies a moment back.
    const auto dueStep = [this] {
        doc->lastTestTelegramMs = NowMs() - 5;
        doc->TestOperationStep();
    };
    for (int i = 0; i < 3; ++i) dueStep();
    ASSERT_EQ(gatewayLog.sent.size(), 3u);
    EXPECT_EQ(gatewayLog.sent[0].msgType, MSG_OFF);  // the phase flips to 1 first
    EXPECT_EQ(gatewayLog.sent[1].msgType, MSG_ON);
    EXPECT_EQ(gatewayLog.sent[2].msgType, MSG_OFF);

    // After three steps the phase is 1. The next step flips it to 0 and sends the first event; the
    // one after flips it to 1, where the second event is 0, so the first is sent again. `sent[1]`
    // checks that replacement.
    actuator.testEvent2 = 0;
    gatewayLog.sent.clear();
    dueStep();
    dueStep();
    ASSERT_EQ(gatewayLog.sent.size(), 2u);
    EXPECT_EQ(gatewayLog.sent[1].msgType, MSG_ON);
}

TEST_F(SwitchTest, TestOperationWaitsItsIntervalAndStops) {
    CComp& actuator = AddComp(*doc, 16, 200000);
    actuator.testActive = 1;
    actuator.testInterval = 60000;
    // The interval counts from the last send, which is set to now, so nothing is due for another
    // minute.
    doc->lastTestTelegramMs = NowMs();
    doc->TestOperationStep();
    EXPECT_TRUE(gatewayLog.sent.empty());
    // An interval beyond the signed range is a long one, not a negative one that is always due.
    actuator.testInterval = static_cast<std::int32_t>(3000000000u);
    doc->lastTestTelegramMs = NowMs() - 100000;
    doc->TestOperationStep();
    EXPECT_TRUE(gatewayLog.sent.empty());
    actuator.testStop = 1;
    // A stop request is carried out by the step itself, which clears `testActive` and sends
    // nothing.
    doc->TestOperationStep();
    EXPECT_EQ(actuator.testActive, 0);
    doc->TestOperationStep();  // no component under test
    // With no component under test the step sets the time of the last send back to 0.
    EXPECT_EQ(doc->lastTestTelegramMs, 0u);
    EXPECT_TRUE(gatewayLog.sent.empty());
}

TEST_F(SwitchTest, TestOperationRestsWhileBusyOrDisconnected) {
    CComp& actuator = AddComp(*doc, 16, 200000);
    actuator.testActive = 1;
    actuator.testInterval = 0;
    // The step is due each time it is called below, so silence can only come from the guard being
    // tested. Load and read-in are switched off again in turn, so that each guard has to hold
    // alone.
    doc->lastTestTelegramMs = NowMs() - 100;
    SetLoadActive(TestState(), true);
    doc->TestOperationStep();
    SetLoadActive(TestState(), false);
    SetReadInActive(TestState(), true);
    doc->TestOperationStep();
    SetReadInActive(TestState(), false);
    doc->OnDisconnectGateway();
    doc->TestOperationStep();
    EXPECT_TRUE(gatewayLog.sent.empty());
}

// ---- quality thresholds ----

TEST_F(DocTest, ThresholdsFollowOnlyTheLiveDocument) {
    CZinkoDoc live(false, TestServices());
    live.goodConnectionsOnly = 0;
    live.ApplyQualityThresholds();
    EXPECT_EQ(ReceptionThresholdsOf(TestState()).usable, 88);
    EXPECT_EQ(ReceptionThresholdsOf(TestState()).good, 76);
    EXPECT_EQ(ReceptionThresholdsOf(TestState()).veryGood, 68);
    CZinkoDoc other(true, TestServices());
    other.goodConnectionsOnly = 1;
    other.ApplyQualityThresholds();
    EXPECT_EQ(ReceptionThresholdsOf(TestState()).usable, 88);
    live.goodConnectionsOnly = 1;
    live.ApplyQualityThresholds();
    EXPECT_EQ(ReceptionThresholdsOf(TestState()).usable, 80);
    EXPECT_EQ(ReceptionThresholdsOf(TestState()).good, 70);
    EXPECT_EQ(ReceptionThresholdsOf(TestState()).veryGood, 64);
}

// ---- deep copy ----

namespace {

// A project with something of everything the copy takes.
void FillProject(CZinkoDoc& doc) {
    auto actuator = std::make_unique<CComp>(TestServices(), 16, 200000, true, 0);
    actuator->name = "Licht Flur";
    auto entry = std::make_unique<CSensorEntry>();
    // Names the second component by its id, so the entry refers to a component that is in the
    // project.
    entry->Adress = 200001;
    actuator->sensorEntries.push_back(std::move(entry));
    doc.comps.push_back(std::move(actuator));
    doc.comps.push_back(std::make_unique<CComp>(TestServices(), 70, 200001, true, 0));
    doc.comps.back()->planned = 0;
    const std::int32_t house = doc.FindOrAddArea(1, "Haus", true);
    // The tree nodes carry only the area numbers; the names stay in the area maps, so a copy has
    // to take both.
    doc.rootLevel->AddChild(house)->AddChild(doc.FindOrAddArea(2, "EG", true));
    Bitmap bitmap{Bitmap32Description(2, 1), Bytes(8, 0x7F)};
    // Nothing can be loaded from this path, so a copy that went back to the file would end up
    // without a picture.
    doc.planPicture.SetBitmap(bitmap, "/nicht/da.bmp");
    doc.frames.push_back(std::make_unique<CGroupFrame>("Flur", PlanRect{10, 10, 200, 120},
                                                       MakeRgb(1, 2, 3), false, false));
    doc.notes.push_back(std::make_unique<CNotiz>());
    doc.notes.back()->text = "Achtung";
    // Comes after the components are added, because the list is built from the document as it
    // stands.
    doc.UpdateEciList();
    doc.password = "geheim";
}

}  // namespace

TEST_F(DocTest, CopyDocumentIsDeepAndIndependent) {
    CZinkoDoc source(true, TestServices());
    FillProject(source);
    CZinkoDoc copy(true, TestServices());
    AddComp(copy, 1, 5);  // replaced by the copy
    copy.messageLog.push_back(std::make_unique<CMsg>());

    copy.CopyDocument(source);

    ASSERT_EQ(copy.comps.size(), 2u);
    EXPECT_TRUE(copy.messageLog.empty());
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_NE(copy.comps[i].get(), source.comps[i].get());
        // Comparing the written records covers everything a component stores, its sensor entries
        // included, without naming each field. The pointer check beside it rules out that both
        // documents share one object.
        EXPECT_EQ(Hex(RecordBytes(*copy.comps[i])), Hex(RecordBytes(*source.comps[i])));
    }
    EXPECT_NE(copy.comps[0]->sensorEntries[0].get(), source.comps[0]->sensorEntries[0].get());
    EXPECT_NE(copy.rootLevel.get(), source.rootLevel.get());
    EXPECT_EQ(Hex(RecordBytes(*copy.rootLevel)), Hex(RecordBytes(*source.rootLevel)));
    EXPECT_NE(copy.rootLevel->GetFirstChild(), source.rootLevel->GetFirstChild());
    // Stops at depth 2: the project has no area at depth 3, so `begin()` of that map could not be
    // dereferenced.
    for (int depth = 1; depth <= 2; ++depth) {
        EXPECT_EQ(Hex(RecordBytes(*copy.AreaMap(depth))), Hex(RecordBytes(*source.AreaMap(depth))));
        EXPECT_NE(copy.AreaMap(depth)->areas.begin()->second.get(),
                  source.AreaMap(depth)->areas.begin()->second.get());
    }
    ASSERT_TRUE(copy.planPicture.HasBitmap());  // copied in memory, not read from the path
    EXPECT_EQ(copy.planPicture.bitmap->bits, source.planPicture.bitmap->bits);
    ASSERT_EQ(copy.frames.size(), 1u);
    EXPECT_NE(copy.frames[0].get(), source.frames[0].get());
    EXPECT_EQ(Hex(RecordBytes(*copy.frames[0])), Hex(RecordBytes(*source.frames[0])));
    ASSERT_EQ(copy.notes.size(), 1u);
    EXPECT_EQ(copy.notes[0]->text, "Achtung");
    EXPECT_EQ(copy.eciList.image, source.eciList.image);
    EXPECT_EQ(copy.eciList.entries, source.eciList.entries);
    EXPECT_EQ(copy.password, "geheim");

    // Editing the copy leaves the source as it was.
    const Bytes sourceComp = RecordBytes(*source.comps[0]);
    const Bytes sourceTree = RecordBytes(*source.rootLevel);
    copy.comps[0]->name = "anders";
    copy.comps[0]->sensorEntries[0]->Adress = 1;
    copy.rootLevel->GetFirstChild()->DeleteChild(1);
    copy.AreaMap(1)->areas.begin()->second->SetName("Halle");
    copy.frames[0]->caption = "Keller";
    copy.notes[0]->text = "neu";
    copy.planPicture.bitmap->bits[0] = 0;
    copy.eciList.ClearEntries(copy.EciAddressType());
    EXPECT_EQ(Hex(RecordBytes(*source.comps[0])), Hex(sourceComp));
    EXPECT_EQ(Hex(RecordBytes(*source.rootLevel)), Hex(sourceTree));
    EXPECT_EQ(source.AreaMap(1)->areas.begin()->second->name, "Haus");
    EXPECT_EQ(source.frames[0]->caption, "Flur");
    EXPECT_EQ(source.notes[0]->text, "Achtung");
    EXPECT_EQ(source.planPicture.bitmap->bits[0], 0x7F);
    EXPECT_EQ(source.eciList.entries.size(), 1u);
}

// Copying into the live document has to reach the shared project password too, not just the
// `password` field of the document.
TEST_F(DocTest, CopyIntoTheLiveDocumentSetsTheProjectPassword) {
    CZinkoDoc live(false, TestServices());
    CZinkoDoc source(true, TestServices());
    source.password = "neu";
    live.CopyDocument(source);
    EXPECT_EQ(GetProjectPassword(TestState()), "neu");
    EXPECT_EQ(live.CurrentPassword(), "neu");
}

TEST_F(DocTest, CopyDocumentForgetsTheLoadPicksOfTheComponentsItReplaces) {
    CZinkoDoc live(false, TestServices());
    CComp& picked = AddComp(live, 16, 200000);
    live.selection.push_back(&picked);
    live.pendingRemovals.push_back(&picked);
    live.singleTarget = &picked;
    CZinkoDoc source(true, TestServices());
    // The new component has the same id as the picked one. The picks must be dropped all the same
    // and not carried over to it.
    AddComp(source, 16, 200000);

    live.CopyDocument(source);

    // The old components are gone: a pick kept now would point at freed memory.
    EXPECT_TRUE(live.selection.empty());
    EXPECT_TRUE(live.pendingRemovals.empty());
    EXPECT_EQ(live.singleTarget, nullptr);
    ASSERT_EQ(live.comps.size(), 1u);
}
