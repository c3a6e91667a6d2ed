// Device replacement and transfer, the settings that travel by type, paste, virtual devices and
// the import of another project.

#include <stdlib.h>

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>

#include "model/DeviceTransferTextIds.h"
#include "model/LoadBlocks.h"
#include "model/ModelServices.h"
#include "model/ReceptionThresholds.h"
#include "model/TypeSettingsCopy.h"
#include "platform/Archive.h"
#include "platform/Ui.h"
#include "routing/ConnectionUpkeep.h"
#include "routing/DeviceTransfer.h"
#include "routing/RoutingServices.h"
#include "support/DocTestSupport.h"
#include "support/ServiceSlot.h"
#include "support/TestPaths.h"
#include "support/TestServices.h"

namespace device_transfer_test {

namespace fs = std::filesystem;
using namespace transfer_text;

namespace {

// Read here only as input. Tests that need a changed or damaged project write their own copy into
// a TempDirForImport.
const fs::path kProjects = fs::path(ZK_FIXTURES_DIR) / "projects";

// Stands in for the user: each question is answered from a prepared member. The point and path
// queues are consumed from the front, and an empty queue counts as the user cancelling, so a test
// that expects a pick or a path has to queue one for every call it triggers.
class ScriptedTransferUi final : public DeviceTransferUi {
public:
    // The options are handed over even when optionsOk is false, so the caller has to go by the
    // return value, not by whether o was filled.
    bool AskImportOptions(ImportOptions& o) override {
        o = options;
        return optionsOk;
    }
    // Taking the path off the queue keeps a second import in the same test from silently reusing
    // the first file.
    bool AskImportPath(fs::path& p) override {
        if (paths.empty()) return false;
        p = paths.front();
        paths.pop_front();
        return true;
    }
    // The prompt is recorded first, so a cancelled pick still shows up in prompts. duringPick then
    // runs before the queue is looked at, which lets a callback change the project, or the queue
    // itself, while the caller is waiting for its point.
    bool PickPlanPoint(PlanPoint& p, int promptId) override {
        prompts.push_back(promptId);
        if (duringPick) duringPick();
        if (points.empty()) return false;
        p = points.front();
        points.pop_front();
        return true;
    }
    bool IsPlanAtHalf() const override { return half; }
    PlanRect PlanViewRect() const override { return viewRect; }
    bool ChooseVirtualDevices(VirtualDeviceChoice& c) override {
        c = choice;
        return true;
    }
    // With no replacement scripted the dialog counts as cancelled and both ids are left as the
    // caller passed them.
    bool ChooseReplacement(CZinkoDoc&, std::uint32_t& oldId, std::uint32_t& newId) override {
        if (!replacement) return false;
        oldId = replacement->first;
        newId = replacement->second;
        return true;
    }
    // Does the work of the dialog itself: each pair names the virtual id first and the real one
    // second, and pairs are transferred in the order given. It reports success for an empty list
    // too.
    bool TransferVirtualDevices(CZinkoDoc& doc) override {
        for (auto [v, r] : virtualPairs) TransferVirtualDevice(doc, v, r, true);
        return true;
    }
    void UpdateAllViews() override { ++viewUpdates; }

    ImportOptions options;
    bool optionsOk = true;
    std::deque<fs::path> paths;
    std::deque<PlanPoint> points;
    // What the user does meanwhile (the event loop runs during the real pick).
    std::function<void()> duringPick;
    std::vector<int> prompts;
    bool half = false;
    // The plan area against which the fit limits of the paste, insert and import tests are worked
    // out. Changing it moves boundary values such as 19940 in
    // VirtualDevicesNeedRoomAtThePickedPoint.
    PlanRect viewRect{0, 0, 20000, 10000};
    VirtualDeviceChoice choice;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> replacement;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> virtualPairs;
    int viewUpdates = 0;

private:
    // Puts this object into the deviceTransferUi service, which is how the commands under test
    // reach it. As the last member it is built after the scripted answers and destroyed before
    // them, so keep it at the end.
    const ServiceSlot<DeviceTransferUi*> inForce_{&RoutingServices::deviceTransferUi, this};
};

// Adds the scripted transfer dialogs to the document test. GoogleTest builds a new fixture object
// for each test, so queued points, paths and recorded prompts do not carry over from one test to
// the next.
class DeviceTransferTest : public DocTest {
protected:
    ScriptedTransferUi transferUi;
};

// A directory of its own for files a test writes, removed with everything in it when the object
// goes out of scope. It therefore has to be declared before, and outlive, the use of those files.
class TempDirForImport {
public:
    TempDirForImport() {
        // mkdtemp replaces the six trailing X characters in place and returns that same buffer, so
        // the pattern has to be a writable string and not a literal.
        std::string pattern = (fs::temp_directory_path() / "import.XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDirForImport() { fs::remove_all(path); }
    fs::path path;
};

// Keeps the order of the project, so comparing two results checks the order of the components as
// well as which ones are there.
std::vector<std::uint32_t> Ids(const CZinkoDoc& doc) {
    std::vector<std::uint32_t> ids;
    for (const auto& c : doc.comps) ids.push_back(c->id);
    return ids;
}

// Checks the two rules of a neighbour table: no entry names the component itself and no address
// occurs twice. Merging two devices can break both. If a table lists 1000 and 2000 and 1000 is
// simply renamed to 2000, 2000 stands there twice; in the table of device 2000 it would be an
// entry for itself.
bool ListsTwiceOrItself(const CComp& c) {
    std::set<std::uint32_t> seen;
    for (const auto& n : c.neighbourEntries) {
        if (n->Adress == c.id || !seen.insert(n->Adress).second) return true;
    }
    return false;
}

// --- ids ---------------------------------------------------------------------------------------

TEST_F(DeviceTransferTest, NextFreeCompIdIsTheLowestUnusedIdFromTheStartAndNeverBelowTheFloor) {
    // The floor is 196608. A start below it is raised to it, so 0, 1 and 5 all begin the search
    // there. With 196608 and 196610 taken, the gap 196609 is the answer. A start above the floor
    // is kept: from 500000 the result is 500000 although 196609 is free as well, and from a taken
    // 300000 the search goes on to 300001.
    struct Case {
        std::vector<std::uint32_t> used;
        std::uint32_t start;
        std::uint32_t expected;
    } cases[] = {
        {{}, 0, 196608},
        {{196608, 196609}, 0, 196610},
        {{196609, 196608}, 1, 196610},  // order of the project does not matter
        {{196608, 196610}, 0, 196609},
        {{300000}, 300000, 300001},
        {{1000}, 5, 196608},
        {{196608}, 500000, 500000},
    };
    for (const Case& c : cases) {
        // A new project for each row, since ids left from the row before would change the lowest
        // free one.
        CZinkoDoc doc(true, TestServices());
        for (std::uint32_t id : c.used) AddComp(doc, 16, id);
        EXPECT_EQ(NextFreeCompId(doc, c.start), c.expected) << c.start;
    }
}

// --- settings that travel by type ----------------------------------------------------------------

TEST_F(DeviceTransferTest, CopyTypeSettingsTakesEachTypesFieldsAndMarksTheConfigurationBlock) {
    // Each row changes a source, copies it to a destination of default values and looks at three
    // things: what arrived, what did not, and whether the parameter block is now pending. The
    // values set on the source must differ from the defaults; otherwise a check would pass without
    // any copying.
    struct Case {
        const char* what;
        int sourceType;
        int destinationType;
        std::function<void(CComp&)> setSource;
        std::function<bool(const CComp&)> travelled;  // the fields that must travel did
        // Mostly compares with the constructor's default, such as preWarningBlinks 2 or runTime
        // 600. If a default in the model changes, the number here has to change with it.
        std::function<bool(const CComp&)> stayed;     // a field outside the row stayed
        // Expected state of the kParameters bit in the destination's pendingMask. It is a separate
        // fact: a row may copy fields without setting the bit, or set the bit without copying a
        // field.
        bool marked;
    } cases[] = {
        {"switching actuator 3, 4, 6", 16, 16,
         [](CComp& s) {
             // Three fields are expected to travel. preWarningBlinks is changed as well so that a
             // copy of the whole structure would be caught: the destination must still show 2, not
             // 77.
             s.schaltaktor.blinkOnWeakBattery = 0;
             s.schaltaktor.preWarningTime = 99;
             s.schaltaktor.powerReturn = 1;
             s.schaltaktor.preWarningBlinks = 77;
         },
         [](const CComp& d) {
             return d.schaltaktor.blinkOnWeakBattery == 0 && d.schaltaktor.preWarningTime == 99 &&
                    d.schaltaktor.powerReturn == 1;
         },
         [](const CComp& d) { return d.schaltaktor.preWarningBlinks == 2; }, true},
        {"blind 18 takes nothing", 18, 18,
         [](CComp& s) {
             // Nothing is to arrive, so the travelled check is trivially true and the stayed check
             // carries the row: both fields were changed at the source and both must still have
             // their defaults at the destination.
             s.jalousie.safetyPosition = 2;
             s.jalousie.runTime = 1;
         },
         [](const CComp&) { return true; },
         [](const CComp& d) { return d.jalousie.safetyPosition == 0 && d.jalousie.runTime == 600; },
         false},
        {"blind 27 takes field 9 only", 18, 27,
         [](CComp& s) {
             // The same source type and the same values as in the row above. Here safetyPosition
             // arrives, because the destination is a 27: the destination's type, not the source's
             // alone, decides which fields are taken.
             s.jalousie.safetyPosition = 2;
             s.jalousie.runTime = 1;
         },
         [](const CComp& d) { return d.jalousie.safetyPosition == 2; },
         [](const CComp& d) { return d.jalousie.runTime == 600; }, true},
        {"dimmer 4, 5, 6, 13", 17, 17,
         [](CComp& s) {
             // value7 is the field outside the row: 9 at the source, still 5 at the destination.
             s.dimmer.lowerLimit = 33;
             s.dimmer.powerReturn = 0;
             s.dimmer.value7 = 9;
         },
         [](const CComp& d) { return d.dimmer.lowerLimit == 33 && d.dimmer.powerReturn == 0; },
         [](const CComp& d) { return d.dimmer.value7 == 5; }, true},
        {"analog actuator 17 and 18", 25, 25,
         [](CComp& s) {
             // The characteristic and its factor belong together and are checked as a pair, while
             // relayPresent keeps the destination's own 1.
             s.analogaktor.characteristic = 4;
             s.analogaktor.characteristicFactor = 5;
             s.analogaktor.relayPresent = 0;
         },
         [](const CComp& d) {
             return d.analogaktor.characteristic == 4 && d.analogaktor.characteristicFactor == 5;
         },
         [](const CComp& d) { return d.analogaktor.relayPresent == 1; }, true},
        {"temperature sensor with the component's offsets", 23, 23,
         [](CComp& s) {
             // The two offsets are not in tempSensor but in numbered fields of the component,
             // reached through Aux. A copy of the sensor fields alone would miss them, so they are
             // set and checked separately.
             s.tempSensor.switchPointA = 800;
             s.tempSensor.sendParameter4 = 7;
             s.tempSensor.sendStepA = 1;
             s.Aux(16) = -5;
             s.Aux(19) = 6;
         },
         [](const CComp& d) {
             return d.tempSensor.switchPointA == 800 && d.tempSensor.sendParameter4 == 7 &&
                    d.Aux(16) == -5 && d.Aux(19) == 6;
         },
         [](const CComp& d) { return d.tempSensor.sendStepA == 4; }, true},
        {"room controller from a humidity controller", 51, 5,
         [](CComp& s) {
             // The two controller types keep the same settings in different structures. The
             // temperature offset even changes its kind of place: -7 in rcFeuchte must turn up in
             // Aux(16) of the room controller.
             s.rcFeuchte.hysteresis = 21;
             s.rcFeuchte.sendParameter3 = 8;
             s.rcFeuchte.temperatureOffset = -7;
         },
         [](const CComp& d) {
             return d.raumcontroller.hysteresis == 21 && d.raumcontroller.sendParameter3 == 8 &&
                    d.Aux(16) == -7;
         },
         [](const CComp& d) { return d.raumcontroller.wheelOffset == 0; }, true},
        {"humidity controller from a room controller", 5, 51,
         [](CComp& s) {
             // The opposite direction of the row above: the 9 from Aux(16) must land in
             // rcFeuchte.temperatureOffset. humiditySwitchPoint has no counterpart set here and
             // keeps its 500.
             s.raumcontroller.setPoint1 = 650;
             s.raumcontroller.sendParameter1 = 3;
             s.Aux(16) = 9;
         },
         [](const CComp& d) {
             return d.rcFeuchte.setPoint1 == 650 && d.rcFeuchte.sendParameter1 == 3 &&
                    d.rcFeuchte.temperatureOffset == 9;
         },
         [](const CComp& d) { return d.rcFeuchte.humiditySwitchPoint == 500; }, true},
        {"energy sensor without the block mark", 54, 54,
         [](CComp& s) {
             // Two elements of one array are treated differently: index 1 travels and index 0 does
             // not, so the array cannot be copied as a whole.
             s.energieMS.minInterval[1] = 11;
             s.energieMS.minInterval[0] = 12;
         },
         [](const CComp& d) { return d.energieMS.minInterval[1] == 11; },
         [](const CComp& d) { return d.energieMS.minInterval[0] != 12; }, false},
        {"network interface login", 63, 63, [](CComp& s) { s.basicController.userName = "hans"; },
         [](const CComp& d) { return d.basicController.userName == "hans"; },
         [](const CComp&) { return true; }, false},
        {"Ethernet CI network", 70, 70, [](CComp& s) { s.ethernetCI.ssid = "netz"; },
         [](const CComp& d) { return d.ethernetCI.ssid == "netz"; },
         [](const CComp& d) { return d.ethernetCI.prefixLength == 0; }, false},
        {"motion detector 1, 4-8", 29, 29,
         [](CComp& s) {
             // Type 29 keeps its settings in the binareingang structure, so the motion detector is
             // checked through that member.
             s.binareingang.operatingMode = 3;
             s.binareingang.cyclicTimeB = 600;
             s.binareingang.contactBKind = 1;
         },
         [](const CComp& d) {
             return d.binareingang.operatingMode == 3 && d.binareingang.cyclicTimeB == 600;
         },
         [](const CComp& d) { return d.binareingang.contactBKind == 0; }, true},
        {"analog input 1-16, 19-25", 24, 24,
         [](CComp& s) {
             // 2.5 has an exact binary form, which is why the float can be compared with == here
             // and in the room manager test.
             s.analogIn.field22 = 2.5f;
             s.analogIn.sendParam3B = 4;
             s.analogIn.field26 = 9;
         },
         [](const CComp& d) { return d.analogIn.field22 == 2.5f && d.analogIn.sendParam3B == 4; },
         [](const CComp& d) { return d.analogIn.field26 == 0; }, true},
        {"impulse input 1-10", 53, 53,
         [](CComp& s) {
             // The send parameter arrives but the send step does not, although both describe
             // sending. The check is written as not 1, so it does not depend on the default.
             s.impulsIn.sendParam3B = 6;
             s.impulsIn.sendStepA = 1;
         },
         [](const CComp& d) { return d.impulsIn.sendParam3B == 6; },
         [](const CComp& d) { return d.impulsIn.sendStepA != 1; }, true},
        {"BOS/COS 2-5", 57, 57,
         [](CComp& s) {
             // operatingMode is set to 0 because the destination starts with 1. With 1 at the
             // source, a wrongly copied mode could not be told from one left alone.
             s.bosCos.timeB = 30;
             s.bosCos.operatingMode = 0;
         },
         [](const CComp& d) { return d.bosCos.timeB == 30; },
         [](const CComp& d) { return d.bosCos.operatingMode == 1; }, true},
        {"Celvana sensor 2, 5-9", 68, 68,
         [](CComp& s) {
             // prcNumber must keep the destination's 0, so that copying settings does not carry
             // the source's number along.
             s.celvanaSensor.reactionStep = 1;
             s.celvanaSensor.prcNumber = 7;
         },
         [](const CComp& d) { return d.celvanaSensor.reactionStep == 1; },
         [](const CComp& d) { return d.celvanaSensor.prcNumber == 0; }, true},
        {"meter interface without the block mark", 62, 62,
         [](CComp& s) {
             // The serial number travels here, yet the parameter block stays unmarked;
             // repetitionWait remains at its 5.
             s.mepDevice.serialNumber = "Z123";
             s.mepDevice.repetitionWait = 9;
         },
         [](const CComp& d) { return d.mepDevice.serialNumber == "Z123"; },
         [](const CComp& d) { return d.mepDevice.repetitionWait == 5; }, false},
        {"radiator thermostat with its programme", 65, 65,
         [](CComp& s) {
             // The programme is a nested object and has to be copied with its contents. Minute 15
             // arrives as 15, unlike in the room manager, where minutes are made coarser on the
             // way.
             s.heizVentil.nightSetpoint = 150;
             s.heizVentil.timeProgramme.Range(0, 0).Set(7, 15, 21, 45);
             s.heizVentil.frostProtectionTemp = 80;
         },
         [](const CComp& d) {
             return d.heizVentil.nightSetpoint == 150 &&
                    d.heizVentil.timeProgramme.Range(0, 0).startMinute == 15;
         },
         [](const CComp& d) { return d.heizVentil.frostProtectionTemp == 50; }, false},
        {"display remote outputs", 50, 50,
         [](CComp& s) { s.fbDisplay.outputs[3]->name = "Garage"; },
         [](const CComp& d) { return d.fbDisplay.outputs[3]->name == "Garage"; },
         [](const CComp& d) { return d.fbDisplay.outputs[4]->name != "Garage"; }, true},
        {"router 52 as a switching actuator", 16, 52,
         [](CComp& s) { s.schaltaktor.powerReturn = 0; },
         [](const CComp& d) { return d.schaltaktor.powerReturn == 0; },
         [](const CComp&) { return true; }, true},
        {"Zevi Vavadur takes nothing", 22, 22, [](CComp&) {}, [](const CComp&) { return true; },
         [](const CComp&) { return true; }, false},
        {"test device only the mark", 58, 58, [](CComp&) {}, [](const CComp&) { return true; },
         [](const CComp&) { return true; }, true},
    };
    // Source and destination are built anew for each row, with different ids and version 0, so
    // that pendingMask shows the effect of this one copy.
    for (const Case& c : cases) {
        CComp source(TestServices(), c.sourceType, 1, true, 0);
        CComp destination(TestServices(), c.destinationType, 2, true, 0);
        c.setSource(source);
        CopyTypeSettings(source, destination);
        EXPECT_TRUE(c.travelled(destination)) << c.what;
        EXPECT_TRUE(c.stayed(destination)) << c.what;
        // The masked value is turned into a bool first, as the bit itself would not compare equal
        // to true unless it were bit 0.
        EXPECT_EQ((destination.pendingMask & loadblocks::kParameters) != 0, c.marked) << c.what;
    }
}

// The flag is compared as zero or non-zero. Type 18 is used because no blind field travels between
// two devices of that type, so whatever appears in pendingMask comes from the flag.
TEST_F(DeviceTransferTest, FeatureFlagTravelsAsZeroOrOneAndMarksTheConfigurationBlock) {
    CComp source(TestServices(), 18, 1, true, 0);
    CComp destination(TestServices(), 18, 2, true, 0);
    source.aux27 = 0;
    CopyTypeSettings(source, destination);
    EXPECT_EQ(destination.aux27, 0);
    EXPECT_EQ(destination.pendingMask & loadblocks::kParameters, loadblocks::kParameters);

    CComp keeps(TestServices(), 18, 3, true, 0);
    // The destination starts with 1. The source's 5 counts as the same state, so the destination
    // keeps its 1 instead of taking the 5, and there is nothing to load.
    source.aux27 = 5;  // both non-zero: nothing changes
    CopyTypeSettings(source, keeps);
    EXPECT_EQ(keeps.aux27, 1);
    // The whole mask is compared, not just kParameters: a copy that changes nothing must not queue
    // any block.
    EXPECT_EQ(keeps.pendingMask, 0u);
}

// --- Divo-Zovavez
// ---------------------------------------------------------------------------------

std::unique_ptr<CComp> RoomManagerOfVersion(std::uint32_t id, std::uint16_t version) {
    // Type 26 is fixed and the version is the last constructor argument. The version gates of
    // CopyTypeSettings look at it, so it has to be given at construction.
    return std::make_unique<CComp>(TestServices(), 26, id, true, version);
}

// One byte cannot hold each of the 1440 minutes of a day, so times passing through it lose
// precision. 6:37 becomes 6:30 and 22:05 becomes 22:00: minutes go down to a coarser step, not to
// the nearest one.
TEST_F(DeviceTransferTest, RoomManagerTimesTravelThroughTheSwitchingTimeByte) {
    auto source = RoomManagerOfVersion(1, 37);
    auto destination = RoomManagerOfVersion(2, 37);
    source->roomManager.timeSwitches[0]->programme.Range(2, 0).Set(6, 37, 22, 5);
    source->roomManager.timeSwitches[0]->name = "Licht";
    CopyTypeSettings(*source, *destination);
    const CBereich& r = destination->roomManager.timeSwitches[0]->programme.Range(2, 0);
    // Four values in one vector, so that a failure shows the complete time range and not just the
    // first part that differs.
    EXPECT_EQ(std::vector<int>({r.startHour, r.startMinute, r.endHour, r.endMinute}),
              std::vector<int>({6, 30, 22, 0}));
    EXPECT_EQ(destination->roomManager.timeSwitches[0]->name, "Licht");
    EXPECT_EQ(destination->pendingMask & loadblocks::kParameters, loadblocks::kParameters);
    EXPECT_EQ(destination->roomManager.timeSwitches[0]->changed, 1);  // all change flags set
}

// The settings fall into groups that travel from different versions on. The rows fit a rule by the
// lower of the two versions: 37 gives everything, 36 and 29 give security and energy, 28 gives
// security only, and 27 gives none of the three.
TEST_F(DeviceTransferTest, RoomManagerVersionGatesKeepTheDestinationsOwnSettings) {
    struct Case {
        std::uint16_t sourceVersion;
        std::uint16_t destinationVersion;
        bool full, security, energy;
    } cases[] = {
        {37, 37, true, true, true},   {36, 37, false, true, true},   {37, 29, false, true, true},
        {28, 37, false, true, false}, {27, 37, false, false, false},
    };
    for (const Case& c : cases) {
        auto s = RoomManagerOfVersion(1, c.sourceVersion);
        auto d = RoomManagerOfVersion(2, c.destinationVersion);
        CRoomManager& a = s->roomManager;
        // One or more marks from each group. None of them may equal the default, because the
        // checks below also demand that the value is absent when its group stays behind.
        a.displayPageMask = 5;
        // The arguments are kind, index and sub, in that order. The sub gets the 7 so that the
        // check further down can tell that it was left out.
        a.additionalDisplay1 = CRMVar(10, 3, 7);
        a.shadingGroups[0]->releaseValue = 4.5f;
        a.logicLinks[0]->fixedValue = 2.5f;
        a.energyGeneral.lines[0].name = "Strom";
        a.energyGeneral.lines[0].thirdValue = 6;
        a.securityGeneral.securityCode = 4321;
        a.smokeGeneral.beeperMinutes = 9;
        a.energyInputs[0]->value4 = 3;
        a.modemSettings.changed = 0;
        a.rooms[0]->name = "Bad";
        CopyTypeSettings(*s, *d);
        const CRoomManager& b = d->roomManager;
        const std::string what =
            std::to_string(c.sourceVersion) + "->" + std::to_string(c.destinationVersion);
        // Comparing the bool with the expectation tests both directions: in a row with full set
        // the value must arrive, in the others it must not.
        EXPECT_EQ(b.displayPageMask == 5, c.full) << what;
        EXPECT_EQ(b.additionalDisplay1.kind == 10 && b.additionalDisplay1.index == 3, c.full)
            << what;
        EXPECT_NE(b.additionalDisplay1.sub, 7) << what;  // the sub never travels
        EXPECT_EQ(b.shadingGroups[0]->releaseValue == 4.5f, c.full) << what;
        EXPECT_EQ(b.logicLinks[0]->fixedValue == 2.5f, c.full) << what;
        // The name and the thirdValue of one and the same line belong to different groups. From 36
        // to 37 the 6 arrives while the name stays behind.
        EXPECT_EQ(b.energyGeneral.lines[0].name == "Strom", c.full) << what;
        EXPECT_EQ(b.energyGeneral.lines[0].thirdValue == 6, c.energy) << what;
        EXPECT_EQ(b.securityGeneral.securityCode == 4321, c.security) << what;
        EXPECT_EQ(b.smokeGeneral.beeperMinutes == 9, c.security) << what;
        EXPECT_EQ(b.energyInputs[0]->value4 == 3, c.energy) << what;
        // The test does not give the source a value15. The 165 appears at the destination exactly
        // when the energy group travels, so it is a result of the copying and not of the setup.
        EXPECT_EQ(b.energyInputs[0]->value15 == 165, c.energy) << what;
        // Outside the groups: the room name is expected in every row, even for 27 to 37.
        EXPECT_EQ(b.rooms[0]->name, "Bad") << what;
    }
}

// Both sides have version 39, above the 37 at which the groups of the test before travel
// completely. What stays behind here is therefore left out on purpose and not held back by a
// version gate.
TEST_F(DeviceTransferTest, RoomManagerBluetoothPartsNeverTravel) {
    auto s = RoomManagerOfVersion(1, 39);
    auto d = RoomManagerOfVersion(2, 39);
    s->roomManager.modemSettings.smsPerDay = 7;
    s->roomManager.phoneData.version = 77;
    CopyTypeSettings(*s, *d);
    EXPECT_NE(d->roomManager.modemSettings.smsPerDay, 7);
    EXPECT_NE(d->roomManager.phoneData.version, 77);
}

// --- replacement -------------------------------------------------------------------------------

TEST_F(DeviceTransferTest, RemoteControlBecomesTwelveKeyRemoteWithReorderedTargetsAndMappedKeys) {
    CZinkoDoc doc(true, TestServices());
    CComp& remote = AddComp(doc, 21, 1000);
    CComp& remote12 = AddComp(doc, 49, 2000);
    CComp& actuator = AddComp(doc, 16, 3000);
    CComp& router = AddComp(doc, 52, 4000);
    // Each entry is stamped with its own index, so the order after the replacement shows directly
    // which old slot ended up where.
    for (std::uint32_t k = 0; k < 12; ++k) remote.targetEntries[k]->ChannelTarget = k;
    remote.targetEntries[3]->AdressTarget = 3000;
    remote.targetEntries[3]->AdressNext = 4000;
    // Key 3 is inside the range of twelve keys and must be renumbered. The next entry's channel 12
    // lies just outside it and must not be.
    actuator.sensorEntries.push_back(std::make_unique<CSensorEntry>(1000, 3, 0, 15, 0));
    actuator.sensorEntries.push_back(std::make_unique<CSensorEntry>(1000, 12, 0, 15, 0));
    // The first address is where the telegram starts, followed by its channel and the two
    // forwarding addresses. In this entry the remote is the origin; in the next one it is the
    // destination, so there the channel 4 belongs to device 5000.
    router.routingEntries.push_back(std::make_unique<CRoutingEntry>(1000, 4, 3000, 3000, 0, 0));
    router.routingEntries.push_back(std::make_unique<CRoutingEntry>(5000, 4, 1000, 1000, 1, 0));
    // Both remotes hear the actuator; the actuator hears both.
    remote.SetNeighbour(3000, 40);
    // The old remote hears its own successor. Taken over unchanged, this entry would make device
    // 2000 its own neighbour. The actuator's two entries below set up the other trap, the same
    // address twice.
    remote.SetNeighbour(2000, 50);
    remote12.SetNeighbour(3000, 60);
    actuator.SetNeighbour(1000, 40);
    actuator.SetNeighbour(2000, 60);

    const int count = ReplaceComp(doc, 1000, 2000, true);

    ASSERT_EQ(doc.FindCompById(1000), nullptr);
    CComp* result = doc.FindCompById(2000);
    ASSERT_NE(result, nullptr);
    std::vector<std::uint32_t> order;
    for (const auto& t : result->targetEntries) order.push_back(t->ChannelTarget);
    // Even keys fill slots 0 to 5 and odd keys slots 6 to 11, so an even key k moves to k / 2 and
    // an odd one to 6 + (k - 1) / 2. The channels in the other devices' tables must follow the
    // same rule, or key 3 would operate the wrong target: it now lies in slot 7.
    EXPECT_EQ(order, std::vector<std::uint32_t>({0, 2, 4, 6, 8, 10, 1, 3, 5, 7, 9, 11}));
    EXPECT_EQ(actuator.sensorEntries[0]->Adress, 2000u);
    EXPECT_EQ(actuator.sensorEntries[0]->ChannelSensor, 7u);   // odd key 3 -> 6 + 1
    EXPECT_EQ(actuator.sensorEntries[1]->ChannelSensor, 12u);  // above 11 stays
    EXPECT_EQ(router.routingEntries[0]->AdressFirst, 2000u);
    EXPECT_EQ(router.routingEntries[0]->ChannelFirst, 2u);  // even key 4 -> 2
    EXPECT_EQ(router.routingEntries[1]->AdressNext, 2000u);
    EXPECT_EQ(router.routingEntries[1]->AdressLast, 2000u);
    EXPECT_EQ(router.routingEntries[1]->ChannelFirst, 4u);  // not the remote's own entry
    EXPECT_EQ(count, 5);  // 2 sensor entries, 1 + 2 routing addresses; no target points at it
    // Changing a table in the model is not enough: each device whose table was touched must have
    // that table pending, so that it is loaded into the device.
    EXPECT_TRUE(actuator.pendingMask & loadblocks::kSensorTable);
    EXPECT_TRUE(router.pendingMask & loadblocks::kRoutingTable);
    // Checked on all remaining components, as the merge touches the neighbour table of the new
    // device as well as those of the devices that heard the old one.
    for (const auto& c : doc.comps) EXPECT_FALSE(ListsTwiceOrItself(*c)) << c->id;
    EXPECT_TRUE(result->IsNeighbour(3000));
}

TEST_F(DeviceTransferTest, ReplaceMovesPlaceTablesAndDelayClassAndRepointsTargets) {
    CZinkoDoc doc(true, TestServices());
    CComp& old = AddComp(doc, 16, 1000);
    CComp& fresh = AddComp(doc, 16, 2000);
    CComp& button = AddComp(doc, 1, 3000);
    old.x = 500;
    old.y = 700;
    old.area1 = 2;
    old.description = "Flur";
    old.readMask |= loadblocks::kIdentification;
    fresh.batteryState = 7;
    old.SetDelayClass(40);
    // Both the target and the next hop are 1000, a direct connection without a router. Each of the
    // two addresses has to be changed.
    button.SetTarget(TestState(), 0, 1000, 1000, 0, 0);
    old.sensorEntries.push_back(std::make_unique<CSensorEntry>(3000, 0, 0, 15, 0));

    // The 2 counts the button's two addresses, AdressTarget and AdressNext. The sensor entry that
    // moves from the old device to the new one is not counted, since it names the button. From
    // here on old is no longer used, as that component has left the project.
    EXPECT_EQ(ReplaceComp(doc, 1000, 2000, false), 2);

    EXPECT_EQ(std::vector<int>({fresh.x, fresh.y, fresh.area1}), std::vector<int>({500, 700, 2}));
    EXPECT_EQ(fresh.description, "Flur");
    // The new device takes over a place on the plan, so it must count as placed, and its position
    // block has to be loaded again.
    EXPECT_EQ(fresh.placed, 1);
    EXPECT_EQ(fresh.sensorEntries.size(), 1u);
    EXPECT_EQ(fresh.GetDelayClass(), 40);
    EXPECT_TRUE(fresh.pendingMask & loadblocks::kPositionAndAreas);
    EXPECT_EQ(button.targetEntries[0]->AdressTarget, 2000u);
    EXPECT_EQ(button.targetEntries[0]->AdressNext, 2000u);
    EXPECT_TRUE(button.pendingMask & loadblocks::kTargetTable);
    EXPECT_EQ(ReplaceComp(doc, 1000, 2000, false), -1);  // the old one is gone
}

// The replacement is scripted from the start, so the first refusal cannot be mistaken for a
// cancelled choice. The unknown device takes no part in it; its mere presence in the project
// blocks both commands.
TEST_F(DeviceTransferTest, ReplaceCommandIsRefusedWithUnknownDevicesAndReportsTheCount) {
    CZinkoDoc doc(true, TestServices());
    AddComp(doc, 16, 1000);
    AddComp(doc, 16, 2000);
    doc.comps.push_back(std::make_unique<CComp>(TestServices(), 32, 9000, false, 0));
    transferUi.replacement = std::pair<std::uint32_t, std::uint32_t>{1000, 2000};
    OnReplaceDevice(doc);
    EXPECT_EQ(ui.MessageIds(), std::vector<int>({kUnknownCompsPresent}));
    EXPECT_EQ(doc.comps.size(), 3u);
    OnTransferVirtualDevices(doc);
    // The message list goes on growing, so the second refusal shows as a count of 2.
    EXPECT_EQ(ui.CountMessages(kUnknownCompsPresent), 2);

    // The unknown component was added last, so removing the last one lifts the block and leaves
    // everything else as it was.
    doc.comps.pop_back();
    OnReplaceDevice(doc);
    ASSERT_EQ(ui.CountMessages(kReplaceDone), 1);
    // Zero is right here: the two actuators have no connections, so no table names device 1000.
    // The replacement still takes place, as the id list below shows.
    EXPECT_EQ(ui.calls.back().text, "Vorgang abgeschlossen, es wurden 0 Einträge geändert.");
    EXPECT_EQ(Ids(doc), std::vector<std::uint32_t>({2000}));
}

TEST_F(DeviceTransferTest, VirtualDeviceTransferMovesConnectionsAndReceptionOntoTheRealDevice) {
    CZinkoDoc doc(true, TestServices());
    CComp& planned = AddComp(doc, 16, 196608);
    CComp& real = AddComp(doc, 16, 5000);
    // Clearing planned makes this the existing device of the pair. The other one has the lowest id
    // that NextFreeCompId gives out.
    real.planned = 0;
    CComp& button = AddComp(doc, 1, 3000);
    button.SetTarget(TestState(), 0, 196608, 196608, 0, 0);
    planned.SetNeighbour(3000, 30);
    transferUi.virtualPairs = {{196608, 5000}};
    OnTransferVirtualDevices(doc);
    // The planned device is gone and the remaining two keep their order. The button must now aim
    // at 5000, and the reception of 30 measured for the planned device belongs to the real one.
    EXPECT_EQ(Ids(doc), std::vector<std::uint32_t>({5000, 3000}));
    EXPECT_EQ(button.targetEntries[0]->AdressTarget, 5000u);
    EXPECT_EQ(real.GetNeighbourRssi(3000), 30);
    EXPECT_EQ(transferUi.viewUpdates, 1);
}

// The relation has a direction: 18 may become 27 and 26 may become 67, but not the other way
// round, whereas 5 and 51 may replace each other. Some pairs that fit by type are then refused
// because of what the old device holds.
TEST_F(DeviceTransferTest, CompatibleReplacementsFollowTheTypeTableAndTheirConditions) {
    struct Case {
        const char* what;
        int oldType;
        int newType;
        std::function<void(CComp& old, CComp& candidate)> prepare;
        bool compatible;
    } cases[] = {
        {"room controller by humidity controller", 5, 51, {}, true},
        {"humidity controller by room controller", 51, 5, {}, true},
        {"blind 18 by blind 27", 18, 27, {}, true},
        {"blind 27 not by blind 18", 27, 18, {}, false},
        {"remote by twelve-key remote", 21, 49, {}, true},
        {"Divo-Zovavez 26 by 67", 26, 67, {}, true},
        {"Divo-Zovavez 67 not by 26", 67, 26, {}, false},
        {"switching actuator by dimmer", 16, 17, {}, false},
        {"Ethernet CI with more routes than the new one holds", 70, 70,
         [](CComp& old, CComp& candidate) {
             // The limit is asked from the candidate, since it has to hold the routes. The loop
             // runs up to and including max and so adds one entry too many; the next row stops at
             // max and must be accepted.
             const int max = candidate.GetMaxRoutingEntries(false);
             for (int i = 0; i <= max; ++i)
                 old.routingEntries.push_back(std::make_unique<CRoutingEntry>());
         },
         false},
        {"Ethernet CI with as many routes as the new one holds", 70, 70,
         [](CComp& old, CComp& candidate) {
             const int max = candidate.GetMaxRoutingEntries(false);
             for (int i = 0; i < max; ++i)
                 old.routingEntries.push_back(std::make_unique<CRoutingEntry>());
         },
         true},
        {"humidity controller with a target in slot 1 by room controller", 51, 5,
         [](CComp& old, CComp&) { old.SetTarget(TestState(), 1, 7, 7, 0, 0); }, false},
        {"room controller with both sensor options by one without the first", 5, 5,
         [](CComp& old, CComp&) {
             // Both options are on in the old device and the candidate has neither, so the pair is
             // refused although the types are equal.
             old.raumcontroller.furtherSetting6 = 1;
             old.raumcontroller.furtherSetting7 = 1;
         },
         false},
        {"humidity controller with both options by room controller with the first", 51, 5,
         [](CComp& old, CComp& candidate) {
             // Settings 12 and 13 of the humidity controller play the part of 6 and 7 in the room
             // controller. The candidate has just the first option and is accepted, so the second
             // one is not demanded.
             old.rcFeuchte.furtherSetting12 = 1;
             old.rcFeuchte.furtherSetting13 = 1;
             candidate.raumcontroller.furtherSetting6 = 1;
         },
         true},
    };
    for (const Case& c : cases) {
        CComp old(TestServices(), c.oldType, 1, true, 0);
        CComp candidate(TestServices(), c.newType, 2, true, 0);
        // Rows without preparation hold an empty std::function, and calling that would throw.
        if (c.prepare) c.prepare(old, candidate);
        EXPECT_EQ(IsReplacementCandidate(old, candidate), c.compatible) << c.what;
    }
    // Equal type alone would make a device its own replacement, so the identity has to be ruled
    // out separately.
    CComp self(TestServices(), 16, 1, true, 0);
    EXPECT_FALSE(IsReplacementCandidate(self, self));
}

// A replacement of version 5 is refused for a dimmer of version 6 but accepted for one of version
// 5, so it is the step down that counts, not the low version as such. The analog actuator is tried
// the same way with 7 and 6.
TEST_F(DeviceTransferTest, PairChecksRefuseANonEmptyDeviceAndOlderDimmerOrAnalogActuator) {
    struct Case {
        int type;
        int oldVersion;
        int newVersion;
        bool newHasLink;
        int message;  // 0: accepted
    } cases[] = {
        {16, 5, 5, true, kNewDeviceNotEmpty},
        {17, 6, 5, false, kNewerDimmer},
        {17, 6, 6, false, 0},
        {17, 5, 5, false, 0},
        {25, 7, 6, false, kNewerAnalogActuator},
        {25, 7, 7, false, 0},
    };
    for (const Case& c : cases) {
        // A message recorder for this row alone, so that each row is compared with just its own
        // messages and not with those of earlier rows.
        ScriptedUi local;
        CComp old(TestServices(), c.type, 1, true, static_cast<std::uint16_t>(c.oldVersion));
        CComp replacement(TestServices(), c.type, 2, true,
                          static_cast<std::uint16_t>(c.newVersion));
        // The old device has a link in every row, which must not matter: only links in the new
        // device lead to kNewDeviceNotEmpty.
        old.sensorEntries.push_back(std::make_unique<CSensorEntry>(9, 0, 0, 15, 0));
        if (c.newHasLink)
            replacement.sensorEntries.push_back(std::make_unique<CSensorEntry>(9, 0, 0, 15, 0));
        EXPECT_EQ(CheckReplacementPair(UiOf(TestServices()), old, replacement), c.message == 0)
            << c.type;
        EXPECT_EQ(local.MessageIds(),
                  c.message ? std::vector<int>({c.message}) : std::vector<int>())
            << c.type;
    }
}

// --- paste -------------------------------------------------------------------------------------

class PasteTest : public DeviceTransferTest {
protected:
    // Builds a sensor connected to two actuators, of which only the first is on the copy list with
    // it. The connection to the outsider is there to show that a copy does not take along links
    // leading out of the copied group. The ids run from 196608 to 196610, so the first copy gets
    // 196611.
    void SetUp() override {
        DeviceTransferTest::SetUp();
        sensor = &AddComp(doc, 1, 196608);
        actuator = &AddComp(doc, 16, 196609);
        outsider = &AddComp(doc, 16, 196610);
        sensor->x = 100;
        sensor->y = 100;
        actuator->x = 200;
        actuator->y = 160;
        EnterConnection(*sensor, *actuator);
        EnterConnection(*sensor, *outsider);
        doc.copyBuffer.ids = {sensor->id, actuator->id};
        // The corner from which offsets are measured, here the sensor's own position. A copy lies
        // at the picked point plus its source's distance from this corner.
        doc.copyBuffer.reference = {100, 100};
        // The size decides whether the group fits: picked at x 19900, a width of 150 reaches 20050
        // and leaves the 20000 wide plan.
        doc.copyBuffer.width = 150;
        doc.copyBuffer.height = 100;
    }
    // Enters the link at the receiving side only. The sensor's target table stays untouched, so a
    // target entry found on a copy was made by the paste.
    static void EnterConnection(CComp& s, CComp& a) {
        a.sensorEntries.push_back(std::make_unique<CSensorEntry>(s.id, 0, 0, 15, 0));
    }
    CZinkoDoc doc{true, TestServices()};
    // These point into doc and end with the component they name. After a deletion or a new reading
    // of the project, components have to be looked up by id.
    CComp* sensor = nullptr;
    CComp* actuator = nullptr;
    CComp* outsider = nullptr;
};

TEST_F(PasteTest, CopiesGetFreshIdsAndOnlyTheirConnectionAmongThemselves) {
    transferUi.points = {{1000, 500}};
    // Without a given point the command has to ask for one, which is why exactly one prompt is
    // expected below.
    PasteCopiedDevices(doc, nullptr, nullptr);
    ASSERT_EQ(doc.comps.size(), 5u);
    const CComp& sensorCopy = *doc.comps[3];
    const CComp& actuatorCopy = *doc.comps[4];
    EXPECT_EQ(sensorCopy.id, 196611u);
    EXPECT_EQ(actuatorCopy.id, 196612u);
    // The sensor lands on the picked point itself. The actuator lies 100 to the right of and 60
    // below the reference, so it comes to 1000 + 100 and 500 + 60.
    EXPECT_EQ(std::vector<int>({sensorCopy.x, sensorCopy.y, actuatorCopy.x, actuatorCopy.y}),
              std::vector<int>({1000, 500, 1100, 560}));
    ASSERT_EQ(actuatorCopy.sensorEntries.size(), 1u);
    EXPECT_EQ(actuatorCopy.sensorEntries[0]->Adress, sensorCopy.id);
    EXPECT_TRUE(actuatorCopy.sensorEntries[0]->Flags & CSensorEntry::kFlagBadConn);
    EXPECT_EQ(sensorCopy.targetEntries[0]->AdressTarget, actuatorCopy.id);
    EXPECT_EQ(outsider->sensorEntries.size(), 1u);  // the outsider got no connection to a copy
    EXPECT_TRUE(doc.copyBuffer.ids.empty());
    EXPECT_EQ(transferUi.prompts, std::vector<int>({kPastePickPoint}));
    EXPECT_EQ(sensorCopy.GetNeighbourRssi(actuatorCopy.id), 120);  // neighbour fill-up
}

TEST_F(PasteTest, ASingleDeviceIsPastedWithoutAnyConnection) {
    // The source does have a sensor entry, but its partner is not on the list, so the copy must
    // start with an empty table.
    doc.copyBuffer.ids = {actuator->id};
    const PlanPoint at{300, 300};
    // A point handed in replaces the pick, so no prompt may appear.
    PasteCopiedDevices(doc, nullptr, &at);
    ASSERT_EQ(doc.comps.size(), 4u);
    EXPECT_TRUE(doc.comps[3]->sensorEntries.empty());
    EXPECT_TRUE(transferUi.prompts.empty());
}

// A copy is a device of its own: out of any sample-case slot, with its own id as its own serial
// number and no serial number waiting to be loaded. The settings a record does not keep come
// with it from a source saved and opened again (the router's WH factor).
TEST_F(PasteTest, ACopyTakesTheSettingsButNotTheSerialNumberOrTheSampleCaseSlot) {
    CComp& router = AddComp(doc, 69, 196620);
    router.celvanaRouter.whFactor = 100;
    actuator->SetSampleCaseSlot(2, 61500);
    // Confirms the starting point: before saving, the device's own serial number equals its id
    // despite the slot set above. The check after the reading relies on this.
    ASSERT_EQ(actuator->ownSerial, 196609);
    // Reading replaces the components of doc, so actuator, router and the other pointers must not
    // be used from here on. The copy list is therefore filled with plain ids.
    ASSERT_TRUE(doc.ReadProjectBytes(doc.WriteProjectBytes(), "woche.vyr"));
    doc.copyBuffer.ids = {196609, 196620};
    const PlanPoint at{300, 300};
    PasteCopiedDevices(doc, nullptr, &at);
    ASSERT_EQ(doc.comps.size(), 6u);
    const CComp& actuatorCopy = *doc.comps[4];
    const CComp& routerCopy = *doc.comps[5];
    EXPECT_EQ(routerCopy.celvanaRouter.whFactor, 100);
    EXPECT_EQ(doc.FindCompById(196609)->ownSerial, 196609) << "the source after the opening";
    EXPECT_EQ(actuatorCopy.sampleSlot, 0);
    EXPECT_EQ(actuatorCopy.sampleFirst, 0);
    EXPECT_EQ(actuatorCopy.sampleSerial, 0);
    // The own serial number must follow the copy's new id. Taking over the source's 196609 would
    // give two devices the same one.
    EXPECT_EQ(actuatorCopy.ownSerial, static_cast<std::int32_t>(actuatorCopy.id));
    EXPECT_EQ(actuatorCopy.pendingMask & loadblocks::kSampleSerial, 0u);
}

TEST_F(PasteTest, RefusalsEmptyTheListButACancelledPickKeepsIt) {
    // A cancelled pick is no refusal: the user may want to try again, so both ids stay on the
    // list.
    PasteCopiedDevices(doc, nullptr, nullptr);  // no point scripted: the pick is cancelled
    EXPECT_EQ(ui.MessageIds(), std::vector<int>({kPasteCancelled}));
    EXPECT_EQ(doc.copyBuffer.ids.size(), 2u);

    transferUi.points = {{19900, 100}};
    PasteCopiedDevices(doc, nullptr, nullptr);
    EXPECT_EQ(ui.CountMessages(kPasteNoRoom), 1);
    EXPECT_TRUE(doc.copyBuffer.ids.empty());

    doc.comps.push_back(std::make_unique<CComp>(TestServices(), 33, 9000, false, 0));
    // The refusal before emptied the list, so it is filled again. No point is queued: a pick would
    // have been cancelled and would have kept the list, so the unknown device must be noticed
    // before the pick.
    doc.copyBuffer.ids = {sensor->id, doc.comps.back()->id};
    PasteCopiedDevices(doc, nullptr, nullptr);
    EXPECT_EQ(ui.CountMessages(kPasteUnknownDevice), 1);
    EXPECT_TRUE(doc.copyBuffer.ids.empty());
    EXPECT_EQ(doc.comps.size(), 4u);
}

TEST_F(PasteTest, AtHalfZoomThePointIsTakenAtFullSizeAndAnAreaNodeGivesTheAreas) {
    CLevel* area = doc.rootLevel->AddChild(-1);
    ASSERT_NE(area, nullptr);
    transferUi.half = true;
    // At half size the point stands for twice the plan position, 1008 and 508. The copy is
    // expected at 1000 and 500, so the position is also brought down to a round value.
    transferUi.points = {{504, 254}};
    PasteCopiedDevices(doc, area, nullptr);
    ASSERT_EQ(doc.comps.size(), 5u);
    EXPECT_EQ(doc.comps[3]->x, 1000);
    EXPECT_EQ(doc.comps[3]->y, 500);
    EXPECT_EQ(doc.comps[3]->area1, area->number);
}

// The pick runs the event loop: what was copied, and the area, are looked up again after it.
TEST_F(PasteTest, ACopiedDeviceRemovedDuringThePickStopsThePasteWithNothingDone) {
    transferUi.points = {{1000, 500}};
    // Deletes one of the two copied devices while the paste waits. The sensor is still there and a
    // point is still delivered, yet nothing may be pasted: two components remain, not three.
    transferUi.duringPick = [&] { DeleteComp(doc, actuator); };
    PasteCopiedDevices(doc, nullptr, nullptr);
    EXPECT_EQ(doc.comps.size(), 2u);
}

TEST_F(PasteTest, AnAreaDeletedDuringThePickStopsThePasteWithNothingDone) {
    CLevel* area = doc.rootLevel->AddChild(-1);
    ASSERT_NE(area, nullptr);
    // Read before the paste, because the node no longer exists once the callback has deleted it.
    // The paste must likewise not follow its area pointer after the pick without looking the area
    // up again.
    const int number = area->number;
    transferUi.points = {{1000, 500}};
    transferUi.duringPick = [&] { doc.rootLevel->DeleteChild(number); };
    PasteCopiedDevices(doc, area, nullptr);
    EXPECT_EQ(doc.comps.size(), 3u);
}

TEST_F(PasteTest, ADeletedComponentLeavesTheCopyList) {
    DeleteComp(doc, actuator);
    EXPECT_EQ(doc.copyBuffer.ids, std::vector<std::uint32_t>({sensor->id}));
}

// --- virtual devices ---------------------------------------------------------------------------

// Each device gets a name of its own, so that messages and lists tell them apart.
TEST_F(DeviceTransferTest, VirtualDevicesLieInColumnsOfTenWithFreshIdsAndNames) {
    CZinkoDoc doc(true, TestServices());
    AddComp(doc, 16, 196608);
    // Type, main version and number of devices. Without a prototype, InsertDevices asks for these
    // through ChooseVirtualDevices.
    transferUi.choice = {17, 5, 25};
    transferUi.points = {{100, 50}};
    InsertDevices(doc, nullptr, 0);
    ASSERT_EQ(doc.comps.size(), 26u);
    std::map<int, int> columns;
    for (std::size_t i = 1; i < doc.comps.size(); ++i) {
        const CComp& c = *doc.comps[i];
        ++columns[c.x];
        EXPECT_EQ(c.id, 196608u + i);
        EXPECT_EQ(c.type, 17);
        EXPECT_EQ(c.planned, 1);
        EXPECT_EQ(c.swMajor, 5);
        // The first takes the default name of its kind, the others a number beside it.
        EXPECT_EQ(c.name, i == 1 ? "Dimmaktor_V5" : "Dimmaktor_V5_" + std::to_string(i)) << i;
    }
    // 25 devices fill two columns of ten and start a third with five; the columns lie 100 apart.
    EXPECT_EQ(columns, (std::map<int, int>{{100, 10}, {200, 10}, {300, 5}}));
    // Index 0 is the device that was there before, so index 11 is the eleventh new one, at the top
    // of the second column, and index 20 is the last one in it, nine steps of 60 further down.
    EXPECT_EQ(doc.comps[11]->y, 50);
    EXPECT_EQ(doc.comps[20]->y, 50 + 9 * 60);
}

TEST_F(DeviceTransferTest, VirtualDevicesForAnAreaDeletedDuringThePickAreNotInserted) {
    CZinkoDoc doc(true, TestServices());
    CLevel* area = doc.rootLevel->AddChild(-1);
    ASSERT_NE(area, nullptr);
    // Kept apart from the node, which is gone when DeleteChild returns.
    const int number = area->number;
    transferUi.choice = {17, 5, 3};
    transferUi.points = {{100, 50}};
    transferUi.duringPick = [&] { doc.rootLevel->DeleteChild(number); };
    InsertDevices(doc, nullptr, 0, area);
    EXPECT_TRUE(doc.comps.empty());
    // With the area still there they go into it.
    area = doc.rootLevel->AddChild(-1);
    // The first call used up its point although nothing was inserted, so another one has to be
    // queued.
    transferUi.points = {{100, 50}};
    transferUi.duringPick = nullptr;
    InsertDevices(doc, nullptr, 0, area);
    ASSERT_EQ(doc.comps.size(), 3u);
    EXPECT_EQ(doc.comps[0]->area1, area->number);
}

TEST_F(DeviceTransferTest, VirtualDevicesOfVersionZeroGetNoSuffix) {
    CZinkoDoc doc(true, TestServices());
    // A prototype takes the place of the choice dialog. Its version 0 must leave the bare type
    // name, where version 5 adds a suffix as in Dimmaktor_V5.
    CComp prototype(TestServices(), 18, 0, true, 0);
    transferUi.points = {{100, 50}};
    InsertDevices(doc, &prototype, 1);
    ASSERT_EQ(doc.comps.size(), 1u);
    EXPECT_EQ(doc.comps[0]->name, doc.comps[0]->GetDefaultTypeName());
}

// The last device must lie below 20000 - 60 and 10000 - 60, and the first not before 40 and 10.
// Eleven devices need a second column: from 19839 it lies at 19939 and fits, from 19840 at 19940
// and does not. Ten devices reach 9 * 60 = 540 further down: from 9399 to 9939, which fits, from
// 9400 to 9940, which does not.
TEST_F(DeviceTransferTest, VirtualDevicesNeedRoomAtThePickedPoint) {
    struct Case {
        PlanPoint at;
        int count;
        bool fits;
    } cases[] = {
        {{39, 50}, 1, false},     {{40, 9}, 1, false},    {{40, 10}, 1, true},
        {{19940, 10}, 1, false},  {{19939, 10}, 1, true}, {{19839, 10}, 11, true},
        {{19840, 10}, 11, false}, {{40, 9399}, 10, true}, {{40, 9400}, 10, false},
        {{40, 9939}, 1, true},    {{40, 9940}, 1, false},
    };
    for (const Case& c : cases) {
        ScriptedUi local;
        CZinkoDoc doc(true, TestServices());
        CComp prototype(TestServices(), 16, 0, true, 0);
        transferUi.points = {c.at};
        InsertDevices(doc, &prototype, c.count);
        // All or nothing: where the last device does not fit, none may be inserted.
        EXPECT_EQ(doc.comps.size(), c.fits ? std::size_t(c.count) : 0u) << c.at.x << "," << c.at.y;
        EXPECT_EQ(local.CountMessages(kInsertNoRoom), c.fits ? 0 : 1) << c.at.x << "," << c.at.y;
    }
}

// --- import ------------------------------------------------------------------------------------

class ImportTest : public DeviceTransferTest {
protected:
    // The open project has one device with an id the fixture does not use, and the same password
    // as the fixture, so a plain import raises no message. Two points are queued because some
    // tests import twice; the first import lands at 100, 100 and the second at 200, 200.
    void SetUp() override {
        DeviceTransferTest::SetUp();
        doc = std::make_unique<CZinkoDoc>(false, TestServices());
        AddComp(*doc, 16, 987654321);
        SetProjectPassword(TestState(), "geheim");
        transferUi.points = {{100, 100}, {200, 200}};
    }
    // Queues the file as the answer to the path question, then runs the import, so each call needs
    // just one path.
    void Import(const fs::path& file, bool asTemplate, bool frames = true, bool notes = true) {
        transferUi.paths.push_back(file);
        ImportProject(*doc, asTemplate, frames, notes);
    }
    std::unique_ptr<CZinkoDoc> doc;
};

TEST_F(ImportTest, RealDevicesKeepTheirIdsAndTheSameProjectTwiceIsRefused) {
    CUndoHistory history;
    const ServiceSlot<CUndoHistory*> inForce(&ModelServices::undoHistory, &history);
    // One snapshot is there beforehand. The import must add exactly one more, giving 2, and the
    // refused second import none.
    history.PushSnapshot(TestState(), true);
    // A second, independent reading of the same file serves as the measure for what was imported.
    CZinkoDoc other(true, TestServices());
    ASSERT_TRUE(other.ReadProjectFile(kProjects / "v163-mixed.vyr"));
    Import(kProjects / "v163-mixed.vyr", false);
    EXPECT_EQ(history.Size(), 2);  // one undo step
    ASSERT_EQ(doc->comps.size(), other.comps.size() + 1);
    for (std::size_t i = 0; i < other.comps.size(); ++i) {
        const CComp& c = *doc->comps[i + 1];
        EXPECT_EQ(c.id, other.comps[i]->id);
        // Index 0 is the open project's own device, hence the shift by one. Every imported
        // position is moved by the picked point.
        EXPECT_EQ(c.x, other.comps[i]->x + 100);
        EXPECT_EQ(c.y, other.comps[i]->y + 100);
        EXPECT_TRUE(c.pendingMask & loadblocks::kPositionAndAreas);
        EXPECT_EQ(c.area1, 0) << "the open project has no areas";
    }
    EXPECT_EQ(doc->frames.size(), other.frames.size());
    EXPECT_EQ(doc->notes.size(), other.notes.size());
    EXPECT_TRUE(doc->planPicture.path.empty());
    EXPECT_EQ(doc->rootLevel->GetFirstChild(), nullptr);  // neither the area tree
    for (const CAreaMap& map : doc->areaMaps) EXPECT_EQ(map.areas.size(), 0u);  // nor its areas
    EXPECT_TRUE(ui.MessageIds().empty());

    const auto before = Ids(*doc);
    // Real devices keep their ids, so the second import would bring each id in twice. It has to be
    // refused as a whole.
    Import(kProjects / "v163-mixed.vyr", false);
    EXPECT_EQ(ui.MessageIds(), std::vector<int>({kImportRefused}));
    EXPECT_EQ(Ids(*doc), before);
    EXPECT_EQ(history.Size(), 2);
}

TEST_F(ImportTest, TemplateGivesEveryComponentANewIdUniqueInBothProjects) {
    CZinkoDoc other(true, TestServices());
    ASSERT_TRUE(other.ReadProjectFile(kProjects / "v163-mixed.vyr"));
    // The first import leaves out frames and notes, so those counted below come from the template
    // import alone and their numbers can be compared directly.
    Import(kProjects / "v163-mixed.vyr", false, false, false);
    Import(kProjects / "v163-mixed.vyr", true, true, true);
    ASSERT_EQ(doc->comps.size(), 1 + 2 * other.comps.size());
    std::set<std::uint32_t> ids;
    for (const auto& c : doc->comps) {
        EXPECT_GE(c->id, 196608u);
        EXPECT_TRUE(ids.insert(c->id).second) << c->id;
    }
    for (std::size_t i = 0; i < other.comps.size(); ++i) {
        // The template's copies follow the open project's device and the real devices of the first
        // import, in the order of the file.
        const CComp& copy = *doc->comps[1 + other.comps.size() + i];
        EXPECT_EQ(other.FindCompById(copy.id), nullptr);
        EXPECT_EQ(copy.type, other.comps[i]->type);
        EXPECT_EQ(copy.x, other.comps[i]->x + 200);
        // References inside the template name the new ids.
        for (const auto& e : copy.sensorEntries) EXPECT_EQ(other.FindCompById(e->Adress), nullptr);
    }
    ASSERT_EQ(doc->frames.size(), other.frames.size());
    // The counts could agree at zero, so this makes sure there is a first frame to look at.
    ASSERT_FALSE(other.frames.empty());
    EXPECT_EQ(doc->frames[0]->tracker.rect.left, other.frames[0]->tracker.rect.left + 200);
    ASSERT_EQ(doc->notes.size(), other.notes.size());
    ASSERT_FALSE(other.notes.empty());
    EXPECT_EQ(doc->notes[0]->rect.top, other.notes[0]->rect.top + 200);
}

// A device of the other project sits in sample-case slot 2. Imported as a template, its
// renumbered copy is a device of its own: no slot, its new id as its own serial number, no serial
// number waiting. Imported as the real device, it keeps its slot and its own serial number.
TEST_F(ImportTest, ATemplateCopyLeavesTheSampleCaseSlotButTheRealDeviceKeepsIt) {
    TempDirForImport dir;
    const fs::path file = dir.path / "koffer.vyr";
    {
        CZinkoDoc other(true, TestServices());
        CComp& inSlot = AddComp(other, 16, 196700);
        inSlot.SetSampleCaseSlot(2, 61500);
        // Emptied before saving, so that a waiting sample serial number found after the import
        // could only come from the import itself.
        inSlot.pendingMask = 0;
        ASSERT_TRUE(other.WriteProjectFile(file));
    }
    struct Case {
        bool asTemplate;
        bool ownIdentity;
    };
    // Both imports go into the same project. The template comes first and takes a new id, so
    // 196700 is still free when the real device follows.
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.asTemplate ? "template" : "real devices");
        Import(file, c.asTemplate, false, false);
        // Imported devices are appended, so the last component is the one from this round.
        const CComp& imported = *doc->comps.back();
        ASSERT_EQ(imported.type, 16);
        EXPECT_EQ(imported.id == 196700u, c.ownIdentity);
        const auto newId = static_cast<std::int32_t>(imported.id);
        EXPECT_EQ(imported.ownSerial, c.ownIdentity ? 196700 : newId);
        EXPECT_EQ(imported.sampleSlot, c.ownIdentity ? 2 : 0);
        EXPECT_EQ(imported.sampleSerial, c.ownIdentity ? 61500 : 0);
        EXPECT_EQ(imported.pendingMask & loadblocks::kSampleSerial, 0u);
    }
}

// The open project's password wins. The devices take it over and have their password block
// pending, since a device still holding the old one could not be reached with the project's.
TEST_F(ImportTest, DifferingPasswordsGiveTheImportedDevicesTheOpenProjectsPassword) {
    SetProjectPassword(TestState(), "anders");
    Import(kProjects / "v163-mixed.vyr", false);
    EXPECT_EQ(ui.MessageIds(), std::vector<int>({kImportPasswordTaken}));
    EXPECT_EQ(GetProjectPassword(TestState()), "anders");
    for (std::size_t i = 1; i < doc->comps.size(); ++i) {
        EXPECT_EQ(doc->comps[i]->password, "anders");
        EXPECT_TRUE(doc->comps[i]->pendingMask & loadblocks::kPassword);
    }
}

// The project as its file would hold it.
std::vector<std::uint8_t> ProjectBytes(CZinkoDoc& doc) {
    // Serializing gives one value to compare for everything the project saves, without listing the
    // fields one by one.
    CArchive out;
    doc.Serialize(out);
    return out.Bytes();
}

// The mixed fixture project, changed, as a file in the directory.
fs::path WriteChangedFixture(const fs::path& dir, const std::string& name,
                             const std::function<void(CZinkoDoc&)>& change) {
    CZinkoDoc other(true, TestServices());
    const fs::path fixture = kProjects / "v163-mixed.vyr";
    if (!other.ReadProjectFile(fixture)) {
        // The changes need the fixture's devices: without them nothing is written.
        ADD_FAILURE() << "the fixture " << fixture << " cannot be read";
        // The path is returned even though no file was written. ADD_FAILURE has already failed the
        // test without leaving it, and the caller still needs a value.
        return dir / name;
    }
    change(other);
    CArchive out;
    other.Serialize(out);
    out.SaveTo(dir / name);
    return dir / name;
}

TEST_F(ImportTest, RefusalsLeaveTheOpenProjectAsItWas) {
    TempDirForImport dir;
    const fs::path broken = dir.path / "broken.vyr";
    {
        // The inner block closes both streams, so the half-length file is completely written
        // before an import opens it.
        std::ifstream in(kProjects / "v163-mixed.vyr", std::ios::binary);
        std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
        std::ofstream out(broken, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
    }
    // Other route-search limits than the open project's, a placeholder of an unknown device, a
    // device so far right that the fit check's sum leaves the 32-bit range.
    const fs::path strictRoutes = WriteChangedFixture(
        dir.path, "strict.vyr", [](CZinkoDoc& d) { d.goodConnectionsOnly = 1; });
    const fs::path unknown = WriteChangedFixture(dir.path, "unknown.vyr", [](CZinkoDoc& d) {
        // Goes one step further than the strict project: the limits differ and the import is
        // refused after reading. The open project's limits must be in force again in this case as
        // well.
        d.comps.back()->type = 32;
        d.goodConnectionsOnly = 1;
    });
    const fs::path farRight = WriteChangedFixture(dir.path, "far.vyr", [](CZinkoDoc& d) {
        // Moving this x by the picked 100 gives more than a signed 32-bit number can hold. A sum
        // in that width would wrap to a negative value and seem to fit, so the check has to
        // calculate wider.
        d.comps.front()->x = std::numeric_limits<std::int32_t>::max() - 10;
    });
    // The rows stop the import at different stages: while reading, on examining the devices, at
    // the pick and at the fit check. At each stage the open project must come out unchanged. A
    // missing file raises no message at this interface, hence the 0.
    struct Case {
        fs::path file;
        std::deque<PlanPoint> points;
        int message;  // 0: none
    } cases[] = {
        {kProjects / "v119-basic.vyr", {{100, 100}}, kImportBadVersion},
        {broken, {{100, 100}}, kImportBadVersion},
        {dir.path / "missing.vyr", {{100, 100}}, 0},
        {unknown, {{100, 100}}, kImportRefused},
        {kProjects / "v163-mixed.vyr", {}, kImportCancelled},
        {strictRoutes, {}, kImportCancelled},
        {kProjects / "v163-mixed.vyr", {{19950, 100}}, kImportTooBig},
        {farRight, {{100, 100}}, kImportTooBig},
    };
    // Sets the opposite of the value in the changed files and puts it into effect. Otherwise
    // limits left over from a rejected file would look the same as the open project's own.
    doc->goodConnectionsOnly = 0;
    doc->ApplyQualityThresholds();
    const int usable = ReceptionThresholdsOf(TestState()).usable;
    // Taken after the setting above, so that this change is part of the state to be kept.
    const auto before = ProjectBytes(*doc);
    const bool modified = doc->IsModified();
    for (const Case& c : cases) {
        ScriptedUi local;
        // Replaces the queue instead of adding to it, since a row refused before the pick leaves
        // its point unused.
        transferUi.points = c.points;
        Import(c.file, false);
        EXPECT_EQ(ProjectBytes(*doc), before) << c.file;
        EXPECT_EQ(doc->IsModified(), modified) << c.file;
        EXPECT_EQ(GetProjectPassword(TestState()), "geheim") << c.file;
        // The limits in force are kept in the test state, outside the project's bytes, so the byte
        // comparison alone would not notice a change.
        EXPECT_EQ(ReceptionThresholdsOf(TestState()).usable, usable) << c.file;
        EXPECT_EQ(local.MessageIds(),
                  c.message ? std::vector<int>({c.message}) : std::vector<int>())
            << c.file;
    }
}

TEST_F(ImportTest, AComponentWhoseAreaPathExistsKeepsIt) {
    CZinkoDoc other(true, TestServices());
    ASSERT_TRUE(other.ReadProjectFile(kProjects / "v163-mixed.vyr"));
    const CComp* withArea = nullptr;
    for (const auto& c : other.comps) {
        if (c->area1 != 0) withArea = c.get();
    }
    ASSERT_NE(withArea, nullptr) << "the fixture has components in areas";
    // Gives the open project the same area tree before the import. Without it the path would not
    // be found and area1 would come in as 0, as in the first import test.
    doc->rootLevel->CopyFrom(*other.rootLevel);
    Import(kProjects / "v163-mixed.vyr", false);
    // Imported as a real device, so it can be found under the id it has in the file.
    const CComp* imported = doc->FindCompById(withArea->id);
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(imported->area1, withArea->area1);
}

}  // namespace

}  // namespace device_transfer_test
