// What the plan's device commands decide without their dialogs: the pages of the Divo-Zovavez's
// sheet, the OEM bits, the energy-archive transfer, the radio test values and the Divo-Zovavez's
// input/output flag.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/Comp.h"
#include "model/DeviceSettingsRules.h"
#include "model/LoadBlocks.h"
#include "model/ZinkoDoc.h"
#include "support/TestServices.h"

namespace {

namespace ds = devicesettings;
namespace page = devicesettings::page;

// Checks the decisions behind the device dialogs without opening one. Most of it concerns
// RoomManagerSheet, which picks the property pages from the component's version, its settings and
// its connections: the fixture builds a component in a document, wires it through Feed and Target,
// and compares the resulting page list in order. The remaining tests call the rule functions
// directly: page lists of other sheets, kinds without a rule, arming an energy-archive transfer,
// radio test values and the input/output flag.
constexpr std::uint32_t kRoomManagerId = 0x30000;
constexpr std::uint32_t kFeederId = 0x30100;

// A page as "resource" or "resource:caption" for a compact expectation.
std::vector<std::string> Pages(const ds::SheetPlan& plan) {
    std::vector<std::string> out;
    for (const ds::SheetPage& p : plan.pages) {
        out.push_back(std::to_string(p.resource) + (p.caption.empty() ? "" : ":" + p.caption));
    }
    return out;
}

class RoomManagerSheetTest : public ::testing::Test {
protected:
    // The reference survives later additions to doc.comps, because the vector holds pointers and
    // its growth does not move the component.
    CComp& MakeRoomManager(int version) {
        doc.comps.push_back(
            std::make_unique<CComp>(TestServices(), 26, kRoomManagerId, true, version));
        return *doc.comps.back();
    }
    // A device of the project entered in the Divo-Zovavez's sensor table at the data point.
    CComp& Feed(CComp& rm, int type, int dataPoint, std::uint32_t channel = 0) {
        // The id comes from the current count, so devices added one after another differ: with the
        // room manager alone in the document the first feeder gets 0x30101.
        const auto id = kFeederId + static_cast<std::uint32_t>(doc.comps.size());
        doc.comps.push_back(std::make_unique<CComp>(TestServices(), type, id, true, 0));
        rm.AppendSensorEntry(id, channel, static_cast<std::uint32_t>(dataPoint));
        return *doc.comps.back();
    }
    // The address belongs to no device in the document, so pages that follow from it rest on the
    // slot being occupied, not on what it points to. The index is unchecked; the data point must
    // exist in the target table.
    static void Target(CComp& rm, int dataPoint) {
        rm.targetEntries[static_cast<std::size_t>(dataPoint)]->AdressTarget = 0x40000;
    }

    // GoogleTest builds a new fixture for each test, but tests that loop over cases share this
    // document between rounds and have to clear it themselves.
    CZinkoDoc doc{true, TestServices()};
};

// Room 1 and the closing page are there without any connection. The modem pages depend on the last
// argument, and HasModemOption is a separate question about the component.
TEST_F(RoomManagerSheetTest,
       TheSmallestSheetIsTheFirstRoomAndDiversesWithTheModemPagesOnlyByOption) {
    CComp& rm = MakeRoomManager(37);
    EXPECT_EQ(Pages(ds::RoomManagerSheet(rm, doc, false)),
              (std::vector<std::string>{"106:Raum 1", "257"}));
    const ds::SheetPlan plan = ds::RoomManagerSheet(rm, doc, true);
    EXPECT_EQ(Pages(plan),
              (std::vector<std::string>{"106:Raum 1", "1957", "1964", "1961", "1968", "257"}));
    EXPECT_EQ(plan.versionCheckPage, page::kMiscellaneous);
    EXPECT_FALSE(plan.timeSwitchPagePresent);
    EXPECT_TRUE(ds::HasModemOption(rm));
}

// Both versions get the same connections, so the version alone explains the difference. Room 5
// stays out even from 37 on, because its thermostat does not send its temperature, and room 6
// keeps its own number rather than moving up to 5.
TEST_F(RoomManagerSheetTest, RoomsFollowTheirConnectionsUpToThreeBelowVersion37AndSixFrom37) {
    struct Case {
        int version;
        std::vector<std::string> rooms;
    };
    for (const Case& c :
         {Case{36, {"106:Raum 1", "106:Raum 2", "106:Raum 3"}},
          Case{37, {"106:Raum 1", "106:Raum 2", "106:Raum 3", "106:Raum 4", "106:Raum 6"}}}) {
        // Destroys the components of the previous round, including the one its rm referred to, and
        // lets the feeder ids start again.
        doc.comps.clear();
        CComp& rm = MakeRoomManager(c.version);
        // Room temperatures start at data point 80 for room 1, so 81 is room 2. The targets count
        // alike: 62 is room 3 and 73 is room 4.
        Feed(rm, 23, 81);   // room 2: its temperature
        Target(rm, 62);     // room 3: its heating demand goes to an actuator
        Target(rm, 73);     // room 4: its cooling demand
        Feed(rm, 65, 242);  // room 5: a thermostat that keeps its temperature to itself ...
        doc.comps.back()->heizVentil.sendOwnTemperature = 0;
        Feed(rm, 65, 247);  // room 6: ... and one that sends it
        std::vector<std::string> pages = Pages(ds::RoomManagerSheet(rm, doc, false));
        pages.pop_back();  // "Diverses"
        EXPECT_EQ(pages, c.rooms) << c.version;
        // The loop binds to the pages member of the temporary plan, which keeps the whole plan
        // alive until the loop ends.
        for (const ds::SheetPage& p : ds::RoomManagerSheet(rm, doc, false).pages) {
            if (p.resource == page::kRoom) {
                // The index counts rooms from 0 and the caption from 1; both have to skip a room
                // without a page in the same way.
                EXPECT_EQ(p.caption, "Raum " + std::to_string(p.index + 1));
            }
        }
    }
}

// Connects one data point for each function and expects the sheet's own fixed order, which does
// not follow the resource numbers: 252 comes before 248, and 257 closes the sheet after the modem
// pages.
TEST_F(RoomManagerSheetTest, EachFunctionPageComesWithItsDataPointsInTheSheetsOrder) {
    CComp& rm = MakeRoomManager(37);
    Feed(rm, 23, 30);   // ventilation
    Target(rm, 52);     // shading
    Feed(rm, 19, 105);  // inputs
    Target(rm, 129);    // outputs
    Feed(rm, 1, 93);    // operating mode of a room
    Target(rm, 41);     // a time switch
    rm.roomManager.furtherFunctions = 1;
    Feed(rm, 20, 175);  // a security input
    Feed(rm, 20, 182);  // a smoke detector
    const ds::SheetPlan plan = ds::RoomManagerSheet(rm, doc, true);
    EXPECT_EQ(Pages(plan),
              (std::vector<std::string>{"106:Raum 1", "246", "250", "252", "248", "256", "254",
                                        "267", "269", "271", "285", "1918", "1923", "1957", "1964",
                                        "1961", "1968", "257"}));
    EXPECT_TRUE(plan.timeSwitchPagePresent);
}

TEST_F(RoomManagerSheetTest, PagesThatOtherSettingsCallFor) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything and work
        // on the component they are given.
        void (*arrange)(CComp&);
        std::vector<int> added;
    };
    // No case has a connection, so added pages come from settings alone. A logic link in use
    // brings three pages, and its time switch operand adds the fourth. The last two cases expect
    // nothing: a window contact assigned to a room, and an output reference whose alarm flag is
    // not set.
    const Case cases[] = {
        {"switch-over source",
         [](CComp& rm) { rm.roomManager.switchOverSource = 2; },
         {page::kModeSwitchOver}},
        {"time switch in a logic link",
         [](CComp& rm) {
             CRMLogik& link = *rm.roomManager.logicLinks[0];
             link.inUse = 1;
             link.operand1 = CRMVar(CRMVar::kTimeSwitch, 2, 0);
         },
         {page::kTimeSwitches, page::kPresence, page::kLogic, page::kScenes}},
        {"armed by a sensor button",
         [](CComp& rm) {
             rm.roomManager.securityGeneral.armingSources[1].type = CRMSicherheitVar::kSensorButton;
         },
         {page::kSecurityGeneral, page::kSecurityInputs}},
        {"an alarm output",
         [](CComp& rm) {
             rm.roomManager.securityGeneral.alarmOutput2 = 1;
             rm.roomManager.securityGeneral.references[1] = CRMVar(CRMVar::kOutput, 3, 0);
         },
         {page::kSecurityGeneral, page::kSecurityInputs}},
        {"a window contact assigned to a room",
         [](CComp& rm) { rm.roomManager.windowContacts[2]->valueG = 1; },
         {}},
        {"an output reference without its flag",
         [](CComp& rm) {
             rm.roomManager.securityGeneral.references[2] = CRMVar(CRMVar::kOutput, 3, 0);
         },
         {}},
    };
    for (const Case& c : cases) {
        doc.comps.clear();
        CComp& rm = MakeRoomManager(37);
        c.arrange(rm);
        std::vector<int> added;
        for (const ds::SheetPage& p : ds::RoomManagerSheet(rm, doc, false).pages) {
            // Room and closing pages belong to the smallest sheet as well, so leaving them out
            // keeps just what the setting added.
            if (p.resource != page::kRoom && p.resource != page::kMiscellaneous) {
                added.push_back(p.resource);
            }
        }
        EXPECT_EQ(added, c.added) << c.what;
    }
}

// The feeder's type picks the page of the energy input, and page 1954 follows once there is one.
// Page 2100 needs version 37 and a source of power: an energy sensor with its transmit flag set,
// or a meter on channel 12. The meter on channel 15 does not get it, although its flag is set too.
TEST_F(RoomManagerSheetTest, EnergyPagesFollowTheFeedingDevicesKind) {
    struct Case {
        const char* what;
        int version;
        int feederType;
        std::uint32_t channel;
        bool sendsPower;
        std::vector<std::string> energyPages;
    };
    const Case cases[] = {
        {"energy sensor sending power", 37, 54, 0, true, {"1948:Energy-Eingang 2", "2100", "1954"}},
        {"the same below version 37", 36, 54, 0, true, {"1948:Energy-Eingang 2", "1954"}},
        {"energy sensor without power", 37, 54, 0, false, {"1948:Energy-Eingang 2", "1954"}},
        {"meter on a power channel", 37, 62, 12, true, {"2096:Energy-Eingang 2", "2100", "1954"}},
        {"meter on a tariff channel", 37, 62, 15, true, {"2096:Energy-Eingang 2", "1954"}},
        {"impulse input", 37, 53, 0, false, {"1945:Energy-Eingang 2", "1954"}},
        {"Ethernet CI", 37, 70, 0, false, {"1951:Energy-Eingang 2", "1954"}},
        {"a switching actuator", 37, 16, 0, false, {}},
    };
    for (const Case& c : cases) {
        doc.comps.clear();
        CComp& rm = MakeRoomManager(c.version);
        // Energy input 2 (data point 196); "Energy aktiv" plays no part.
        CComp& feeder = Feed(rm, c.feederType, 196, c.channel);
        // Both flags are set whatever the feeder's type, which lets one column of the table serve
        // sensor and meter.
        feeder.energieMS.transmitPower = c.sendsPower ? 1 : 0;
        feeder.mepDevice.powerActive = c.sendsPower ? 1 : 0;
        std::vector<std::string> pages = Pages(ds::RoomManagerSheet(rm, doc, false));
        // Cuts off room 1 in front and the closing page behind. The range is valid only while the
        // sheet has at least these two pages; with no others it is empty.
        const std::vector<std::string> energy(pages.begin() + 1, pages.end() - 1);
        EXPECT_EQ(energy, c.energyPages) << c.what;
    }
}

// The version check sits on a different page here than in the room manager's sheet, on
// kMeterGeneral. Type 71 has one page more than type 66, placed between the other two.
TEST(DeviceSettingsSheets, TheOtherSheetsPagesInOrder) {
    EXPECT_EQ(Pages(ds::DisplayRemoteSheet()), (std::vector<std::string>{"1928", "1932", "1936"}));
    const ds::SheetPlan meter = ds::MeterSheet();
    EXPECT_EQ(Pages(meter), (std::vector<std::string>{"323", "2085", "2090", "2117", "2093"}));
    EXPECT_EQ(meter.versionCheckPage, page::kMeterGeneral);
    EXPECT_EQ(Pages(ds::HeatingSheet(66)), (std::vector<std::string>{"2141", "2145"}));
    EXPECT_EQ(Pages(ds::HeatingSheet(71)), (std::vector<std::string>{"2141", "2143", "2145"}));
}

// A null rule is how a kind without such a dialog is reported, so callers must test the pointer
// before using it.
TEST(DeviceSettingsRules, KindsWithoutSettingsOrOemParametersOpenNothing) {
    for (int kind : {4, 6, 15, 30, 48, 52, 56, 59, 60, 61, 64, 72}) {
        EXPECT_EQ(ds::SettingsRuleOf(kind), nullptr) << kind;
    }
    for (int kind : {19, 21, 22, 50, 53, 63, 70}) EXPECT_EQ(ds::OemRuleOf(kind), nullptr) << kind;
}

// A read wins when both are requested, as the first case shows. It is armed by clearing the
// kParameters bit in readMask, so the block counts as not yet read, while a send sets the same bit
// in pendingMask. Either one also raises its deferred request in the document and makes the
// component the single target.
TEST(DeviceSettingsRules, TheEnergyArchiveDialogArmsAReadASendOrNothing) {
    struct Case {
        std::uint8_t read, send;
        bool readArmed, loadArmed;
    };
    for (const Case& c :
         {Case{1, 1, true, false}, Case{0, 1, false, true}, Case{0, 0, false, false}}) {
        CZinkoDoc doc(true, TestServices());
        CComp rm(TestServices(), 67, kRoomManagerId, true, 37);
        // Cleared so that a kParameters bit found afterwards can only come from the call. readMask
        // is left alone: the cases that arm no read rely on the constructor having set that bit.
        rm.pendingMask = 0;
        rm.roomManager.archiveExportRequest = c.read;
        rm.roomManager.archiveState = c.send;
        ds::ArmEnergyArchiveTransfer(doc, rm);
        EXPECT_EQ((rm.readMask & loadblocks::kParameters) == 0, c.readArmed);
        EXPECT_EQ(doc.deferredReadInRequest != 0, c.readArmed);
        EXPECT_EQ((rm.pendingMask & loadblocks::kParameters) != 0, c.loadArmed);
        EXPECT_EQ(doc.deferredLoadRequest != 0, c.loadArmed);
        EXPECT_EQ(doc.singleTarget, c.readArmed || c.loadArmed ? &rm : nullptr);
    }
}

TEST(DeviceSettingsRules, ABatteryDeviceTakesOnlyTheAckTimeOut) {
    // Six different numbers, so two swapped fields would show in the round trip.
    const ds::RadioTestValues values{30, 40, 50, 60, 4, 1200};
    CComp mains(TestServices(), 16, 1, true, 0);
    ds::TakeRadioTestValues(mains, values);
    const ds::RadioTestValues taken = ds::RadioTestValuesOf(mains);
    EXPECT_EQ((std::vector<int>{taken.classSpacing, taken.minWait, taken.minRssiLearning,
                                taken.minRssiRouting, taken.maxHops, taken.ackTimeout}),
              (std::vector<int>{30, 40, 50, 60, 4, 1200}));
    // They are the header fields the image writes at 18..25.
    EXPECT_EQ(mains.Aux(9), 30);
    EXPECT_EQ(mains.Aux(8), 40);
    EXPECT_EQ(mains.Aux(14), 1200);

    CComp battery(TestServices(), 20, 2, true, 0);
    ASSERT_FALSE(battery.IsMainsPowered());
    // A value other than the one being taken proves that the field is left untouched, not merely
    // written with the same number.
    battery.Aux(9) = 7;
    ds::TakeRadioTestValues(battery, values);
    EXPECT_EQ(battery.Aux(9), 7);
    EXPECT_EQ(battery.Aux(13), 0);
    EXPECT_EQ(battery.Aux(14), 1200);
}

// Inputs start at data point 100 and outputs at 120, so inputs[3] answers at 103 and outputs[9] at
// 129. 120 gives 0 although outputs[0] has its changed word set, since only analog counts. 99, 110
// and 130 lie just outside the two blocks of ten and give 0 instead of reaching into a
// neighbouring element.
TEST(DeviceSettingsRules, TheInputOutputFlagIsTheAnalogWordOfInputsAndOutputsOnly) {
    CComp rm(TestServices(), 26, kRoomManagerId, true, 37);
    rm.roomManager.inputs[3]->analog = 1;
    rm.roomManager.outputs[9]->analog = 1;
    rm.roomManager.outputs[0]->changed = 1;
    struct Case {
        int dataPoint;
        int flag;
    };
    for (const Case& c : {Case{103, 1}, Case{100, 0}, Case{129, 1}, Case{120, 0}, Case{99, 0},
                          Case{110, 0}, Case{130, 0}, Case{80, 0}}) {
        EXPECT_EQ(GetRoomManagerIoFlag(rm, c.dataPoint), c.flag) << c.dataPoint;
    }
}

}  // namespace
