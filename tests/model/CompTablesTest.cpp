// Component operations on the neighbour, sensor, target and routing tables, and the Divo-Zovavez
// questions answered from them.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/Comp.h"
#include "model/VersionGates.h"
#include "platform/Ui.h"
#include "support/ArchiveTestUtil.h"
#include "support/ScriptedUi.h"
#include "support/TestServices.h"

namespace {

// Builds CComp objects from a type number, a serial and a version, fills their neighbour, sensor,
// target and routing tables, and checks what the component's methods answer or change. Entries go
// in either through CComp's own methods or straight into its public vectors, where a test needs a
// state those methods would not produce. TestServices() supplies the surroundings of the
// components, and TestState() carries the routing mode that SetTarget consults. The last test runs
// a chain of edits on one table and compares FindNeighbour with a plain linear walk after each
// edit.
constexpr std::uint32_t kSensorId = 0x00040001;
constexpr std::uint32_t kOtherId = 0x00040002;

// Pushes the entry past SetNeighbour, which would update a known serial instead of appending. That
// makes duplicate serials possible and lets a test set an override. An override of 0 leaves the
// measured value in force.
void AddNeighbour(CComp& comp, std::uint32_t serial, std::int32_t rssi, std::int32_t override = 0) {
    auto entry = std::make_unique<CNeighbourEntry>(serial, rssi);
    entry->RssiOverride = override;
    comp.neighbourEntries.push_back(std::move(entry));
}

// Gives the serials in table order, so one comparison covers order, content and length.
std::vector<std::uint32_t> NeighbourOrder(const CComp& comp) {
    std::vector<std::uint32_t> order;
    for (const auto& e : comp.neighbourEntries) order.push_back(e->Adress);
    return order;
}

std::vector<std::int32_t> Functions(const CSensorEntry& e) {
    return {e.Funktion[0], e.Funktion[1], e.Funktion[2], e.Funktion[3]};
}

// A blind slot's run time is its end time, as the window and the device image read it.
std::vector<std::int32_t> RunTimes(const CSensorEntry& e) {
    return {e.EZ[0], e.EZ[1], e.EZ[2], e.EZ[3]};
}

// The comparison yields 0 or 1, so adding it counts the recorded beeps.
int Beeps(const ScriptedUi& ui) {
    int n = 0;
    for (const auto& call : ui.calls) n += call.kind == "beep";
    return n;
}

// The serials from 0x50000 upwards are distinct and differ from kSensorId and kOtherId, so these
// fillers don't match a later search for either. The results of the calls are not checked here;
// callers check the table size where it matters.
void AddSensorEntries(CComp& comp, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) comp.AppendSensorEntry(0x50000 + i, 0, 0);
}

// Each route needs its own target, because AddRoutingEntry updates a route it already has instead
// of appending. A failed ASSERT leaves only this helper, not the calling test.
void AddRoutes(CComp& comp, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) {
        ASSERT_TRUE(comp.AddRoutingEntry(0x60000 + i, 0, kOtherId, 0x70000, 0, 0));
    }
}

}  // namespace

// ---- neighbours ----

TEST(CompNeighbours, ValueOfUnknownSerialIsUnreachable) {
    CComp comp(TestServices(), 16, 1, true, 0);
    EXPECT_EQ(comp.GetNeighbourRssi(kSensorId), 120);
    EXPECT_FALSE(comp.IsNeighbour(kSensorId));
    EXPECT_EQ(comp.FindNeighbour(kSensorId), -1);
    // The limit of 200 is above the 120 reported for an unknown serial. A bare comparison of
    // values would say yes, so the answer has to depend on the entry being in the table.
    EXPECT_FALSE(comp.IsNeighbourWithin(kSensorId, 200));
}

TEST(CompNeighbours, OverrideCountsInsteadOfTheMeasuredValue) {
    CComp comp(TestServices(), 16, 1, true, 0);
    AddNeighbour(comp, kSensorId, 70);
    // The override equals the value for an unreachable device, while the measured 70 alone would
    // pass the limit of 100 checked below.
    AddNeighbour(comp, kOtherId, 70, 120);
    EXPECT_EQ(comp.GetNeighbourRssi(kSensorId), 70);
    EXPECT_EQ(comp.GetNeighbourRssi(kOtherId), 120);
    EXPECT_TRUE(comp.IsNeighbourWithin(kSensorId, 70));
    // The limit is inclusive: a value of 70 is within 70 but not within 69.
    EXPECT_FALSE(comp.IsNeighbourWithin(kSensorId, 69));
    EXPECT_FALSE(comp.IsNeighbourWithin(kOtherId, 100));
}

TEST(CompNeighbours, SetUpdatesAKnownNeighbourAndAppendsANewOne) {
    CComp comp(TestServices(), 16, 1, true, 0);
    comp.SetNeighbour(kSensorId, 80);
    comp.SetNeighbour(kOtherId, 60);
    // The serial is already in the table, so this call changes 80 to 75 in place and the size
    // stays at 2.
    comp.SetNeighbour(kSensorId, 75);
    ASSERT_EQ(comp.neighbourEntries.size(), 2u);
    EXPECT_EQ(comp.GetNeighbourRssi(kSensorId), 75);
    // Writing the value 120 doesn't remove the entry; the size is still 2 at the end.
    EXPECT_TRUE(comp.UpdateNeighbourRssi(kOtherId, 120));
    EXPECT_EQ(comp.GetNeighbourRssi(kOtherId), 120);
    // Unlike SetNeighbour, the update refuses an unknown serial and appends nothing.
    EXPECT_FALSE(comp.UpdateNeighbourRssi(0x99, 50));
    EXPECT_EQ(comp.neighbourEntries.size(), 2u);
}

TEST(CompNeighbours, ChangeSerialRenamesTheFirstEntryOnly) {
    CComp comp(TestServices(), 16, 1, true, 0);
    AddNeighbour(comp, kSensorId, 70);
    // A second entry with the same serial shows that renaming stops at the first match.
    AddNeighbour(comp, kSensorId, 90);
    EXPECT_TRUE(comp.ChangeNeighbourSerial(kSensorId, kOtherId));
    EXPECT_EQ(NeighbourOrder(comp), (std::vector<std::uint32_t>{kOtherId, kSensorId}));
    EXPECT_FALSE(comp.ChangeNeighbourSerial(0x99, 0x98));
}

TEST(CompNeighbours, DeleteChecksTheIndex) {
    CComp comp(TestServices(), 16, 1, true, 0);
    AddNeighbour(comp, kSensorId, 70);
    AddNeighbour(comp, kOtherId, 80);
    // With two entries, index 2 is one past the end.
    EXPECT_FALSE(comp.DeleteNeighbourEntry(2));
    EXPECT_FALSE(comp.DeleteNeighbourEntry(-1));
    EXPECT_TRUE(comp.DeleteNeighbourEntry(0));
    EXPECT_EQ(NeighbourOrder(comp), (std::vector<std::uint32_t>{kOtherId}));
}

TEST(CompNeighbours, SortIsAscendingByValueAndKeepsTiesInOrder) {
    CComp comp(TestServices(), 16, 1, true, 0);
    AddNeighbour(comp, 0xA, 80);
    AddNeighbour(comp, 0xB, 70);
    AddNeighbour(comp, 0xC, 80);
    AddNeighbour(comp, 0xD, 90, 60);  // counts with its override
    AddNeighbour(comp, 0xE, 70);
    comp.SortNeighbourEntries();
    // The values that count are A 80, B 70, C 80, D 60 and E 70. D comes first through its
    // override, then B before E and A before C, as they were added. An unstable sort could swap
    // either pair.
    EXPECT_EQ(NeighbourOrder(comp), (std::vector<std::uint32_t>{0xD, 0xB, 0xE, 0xA, 0xC}));
}

// ---- sensor table ----

TEST(CompSensorTable, FindMatchesBothChannelsWith255AsAny) {
    CComp sensor(TestServices(), 2, kSensorId, true, 0);
    CComp other(TestServices(), 2, kOtherId, true, 0);
    CComp actuator(TestServices(), 16, 1, true, 0);
    // The arguments after the serial are the sensor's channel and then the actuator's channel, in
    // the same order as in FindSensorEntry.
    actuator.AppendSensorEntry(kSensorId, 0, 0);
    actuator.AppendSensorEntry(kSensorId, 1, 3);
    EXPECT_EQ(actuator.FindSensorEntry(&sensor, 1, 3), 1);
    EXPECT_EQ(actuator.FindSensorEntry(&sensor, 255, 3), 1);
    EXPECT_EQ(actuator.FindSensorEntry(&sensor, 1, 255), 1);
    // With both channels left open, both entries match and the first one wins.
    EXPECT_EQ(actuator.FindSensorEntry(&sensor, 255, 255), 0);
    // Sensor channel 1 and actuator channel 0 both occur in the table, but in different entries.
    // Both must match in the same entry.
    EXPECT_EQ(actuator.FindSensorEntry(&sensor, 1, 0), -1);
    EXPECT_EQ(actuator.FindSensorEntry(&other, 255, 255), -1);
    EXPECT_EQ(actuator.FindSensorEntry(nullptr, 255, 255), -1);
}

TEST(CompSensorTable, AppendStopsAtTheDevicesCapacity) {
    CComp actuator(TestServices(), 16, 1, true, 0);  // 15 sensor entries
    AddSensorEntries(actuator, 14);
    // Fourteen of the fifteen places are taken, so one more entry fits and two don't.
    EXPECT_TRUE(actuator.HasRoomForSensorEntries(1));
    EXPECT_FALSE(actuator.HasRoomForSensorEntries(2));
    CSensorEntry* last = actuator.AppendSensorEntry(kSensorId, 1, 0);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->Funktion[0], 0);
    EXPECT_EQ(last->Flags, 0u);
    // The sixteenth entry is refused with a null pointer, so callers must check the result before
    // using it once the table may be full.
    EXPECT_EQ(actuator.AppendSensorEntry(kSensorId, 2, 0), nullptr);
    EXPECT_EQ(actuator.sensorEntries.size(), 15u);
}

TEST(CompSensorTable, AddToAnExistingEntryOnlyReplacesItsFlags) {
    ScriptedUi ui;
    CComp sensor(TestServices(), 1, kSensorId, true, 0);
    CComp actuator(TestServices(), 16, 1, true, 0);
    ASSERT_TRUE(actuator.AddSensorEntry(UiOf(TestServices()), &sensor, 0, 0, 10, 2));
    // A value that differs from the standard function shows whether the second call rewrites the
    // entry.
    actuator.sensorEntries[0]->Funktion[0] = 12;
    // The sensor and both channels are the same, so the existing entry is found. Its flags are
    // replaced, not merged: 2 followed by 0x1008 gives 0x1008 and not 0x100A.
    EXPECT_TRUE(actuator.AddSensorEntry(UiOf(TestServices()), &sensor, 0, 0, 10, 0x1008));
    ASSERT_EQ(actuator.sensorEntries.size(), 1u);
    EXPECT_EQ(actuator.sensorEntries[0]->Flags, 0x1008u);
    EXPECT_EQ(actuator.sensorEntries[0]->Funktion[0], 12);
    EXPECT_EQ(Beeps(ui), 1);  // only the new entry beeped
}

TEST(CompSensorTable, AddToAFullTableIsRefusedSilently) {
    ScriptedUi ui;
    CComp sensor(TestServices(), 1, kSensorId, true, 0);
    CComp actuator(TestServices(), 16, 1, true, 0);
    AddSensorEntries(actuator, 15);
    EXPECT_FALSE(actuator.AddSensorEntry(UiOf(TestServices()), &sensor, 0, 0, 10, 2));
    // A null sensor is refused as well, and neither refusal beeps or changes the table.
    EXPECT_FALSE(actuator.AddSensorEntry(UiOf(TestServices()), nullptr, 0, 0, 10, 2));
    EXPECT_EQ(actuator.sensorEntries.size(), 15u);
    EXPECT_EQ(Beeps(ui), 0);
}

TEST(CompSensorTable, NewEntryGetsTheStandardFunctionOfTheTwoKinds) {
    // One pairing of actuator type and sensor type, with the four function slots and four run
    // times expected in the new entry.
    struct Case {
        const char* what;
        int actuator;
        int sensor;
        int inputKind;  // operating mode of a binary-input-like sensor
        std::uint32_t channel;
        std::vector<std::int32_t> functions;
        std::vector<std::int32_t> runTimes;
    };
    // Every case asks for kind 10, and the pair of types decides what is stored. A mixed input
    // (mode 2) gives 15 on channel 0, like the push input, and 10 on channel 1, like the switch
    // input. For the blind actuators, types 18 and 27, each slot that gets a function also gets
    // the run time 600, so {32, 0, 33, 0} goes with {600, 0, 600, 0}.
    const Case cases[] = {
        {"switching, push button", 16, 1, 0, 0, {10, 0, 0, 0}, {0, 0, 0, 0}},
        {"switching, push input", 16, 19, 0, 0, {15, 0, 0, 0}, {0, 0, 0, 0}},
        {"switching, alarm remote", 52, 56, 0, 0, {15, 0, 0, 0}, {0, 0, 0, 0}},
        {"switching, switch input", 16, 19, 1, 0, {10, 0, 0, 0}, {0, 0, 0, 0}},
        {"switching, mixed input channel 0", 16, 20, 2, 0, {15, 0, 0, 0}, {0, 0, 0, 0}},
        {"switching, mixed input channel 1", 16, 20, 2, 1, {10, 0, 0, 0}, {0, 0, 0, 0}},
        {"dimming, push input", 17, 29, 0, 0, {14, 0, 0, 0}, {0, 0, 0, 0}},
        {"dimming, remote", 17, 21, 0, 0, {10, 0, 0, 0}, {0, 0, 0, 0}},
        {"blind, push button", 18, 1, 0, 0, {10, 0, 0, 0}, {600, 0, 0, 0}},
        {"blind, room controller", 18, 5, 0, 0, {32, 0, 33, 0}, {600, 0, 600, 0}},
        {"blind, analog input", 27, 24, 0, 0, {32, 0, 33, 0}, {600, 0, 600, 0}},
        {"blind, switch input", 27, 68, 1, 0, {35, 0, 35, 0}, {600, 0, 600, 0}},
        {"blind, push input", 18, 19, 0, 0, {35, 0, 0, 0}, {600, 0, 0, 0}},
        {"gateway, push button", 22, 1, 0, 0, {10, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CComp sensor(TestServices(), c.sensor, kSensorId, true, 0);
        // The mode goes into both configurations, so a case holds whichever of them its sensor
        // type reads.
        sensor.binareingang.operatingMode = c.inputKind;
        sensor.celvanaSensor.operatingMode = c.inputKind;
        CComp actuator(TestServices(), c.actuator, 1, true, 0);
        ASSERT_TRUE(actuator.AddSensorEntry(UiOf(TestServices()), &sensor, c.channel, 0, 10, 2));
        const CSensorEntry& e = *actuator.sensorEntries.back();
        EXPECT_EQ(Functions(e), c.functions);
        EXPECT_EQ(RunTimes(e), c.runTimes);
        EXPECT_EQ(e.Adress, kSensorId);
        EXPECT_EQ(e.ChannelSensor, c.channel);
        EXPECT_EQ(e.Flags, 2u);
        // The dimming speed and preset get the same defaults in every case, for blind and
        // switching actuators too.
        EXPECT_EQ(e.DSpeed[0], 5);
        EXPECT_EQ(e.DPreset[3], 50);
    }
}

TEST(CompSensorTable, BlindEntriesTakeTheActuatorsOwnRunTime) {
    CComp sensor(TestServices(), 5, kSensorId, true, 0);
    CComp actuator(TestServices(), 27, 1, true, 0);
    // The actuator's own 450 must replace the 600 seen in the cases above, and only in slots 0 and
    // 2, which hold a function.
    actuator.jalousie.runTime = 450;
    actuator.AddSensorEntry(UiOf(TestServices()), &sensor, 0, 0, 10, 0);
    EXPECT_EQ(RunTimes(*actuator.sensorEntries[0]), (std::vector<std::int32_t>{450, 0, 450, 0}));
    EXPECT_EQ(actuator.sensorEntries[0]->BZ[0], 0) << "the operation time is no run time";
    // A run time of 0 counts as not set, and new entries fall back to 600.
    actuator.jalousie.runTime = 0;
    // Channel 1 makes this a new entry. With channel 0 the call would only replace the flags of
    // the first one, whose run time is 450.
    actuator.AddSensorEntry(UiOf(TestServices()), &sensor, 1, 0, 10, 0);
    EXPECT_EQ(RunTimes(*actuator.sensorEntries[1]), (std::vector<std::int32_t>{600, 0, 600, 0}));
}

TEST(CompSensorTable, AnExplicitKindIsKept) {
    CComp sensor(TestServices(), 1, kSensorId, true, 0);
    CComp actuator(TestServices(), 16, 1, true, 0);
    // For the same two types, kind 10 gives {10, 0, 0, 0} in the cases above. Kind 37 isn't
    // swapped for that standard; it is stored as the pair 32 and 33 in slots 0 and 2.
    actuator.AddSensorEntry(UiOf(TestServices()), &sensor, 0, 0, 37, 0);
    EXPECT_EQ(Functions(*actuator.sensorEntries[0]), (std::vector<std::int32_t>{32, 0, 33, 0}));
}

TEST(CompSensorTable, ReplacePutsACopyInPlaceOfEveryEntryOfTheSensorChannel) {
    CComp actuator(TestServices(), 16, 1, true, 0);
    actuator.AppendSensorEntry(kSensorId, 0, 1);
    actuator.AppendSensorEntry(kSensorId, 1, 2);
    actuator.AppendSensorEntry(kOtherId, 0, 3);
    actuator.AppendSensorEntry(kSensorId, 0, 4);
    // The edited entry has actuator channel 9, which no entry in the table has, so a match can't
    // depend on that channel.
    CSensorEntry edited(kSensorId, 0, 9, 12, 0x200);
    actuator.ReplaceSensorEntry(edited);
    ASSERT_EQ(actuator.sensorEntries.size(), 4u);
    // Entries 0 and 3 share the sensor and its channel 0. Both are replaced although their
    // actuator channels were 1 and 4.
    for (int i : {0, 3}) {
        EXPECT_EQ(actuator.sensorEntries[i]->ChannelAktor, 9u);
        EXPECT_EQ(actuator.sensorEntries[i]->Funktion[0], 12);
    }
    // Each place owns its entry through a unique_ptr, so both need a copy of their own. One object
    // held in two places would be deleted twice.
    EXPECT_NE(actuator.sensorEntries[0].get(), actuator.sensorEntries[3].get());
    EXPECT_EQ(actuator.sensorEntries[1]->ChannelAktor, 2u);
    EXPECT_EQ(actuator.sensorEntries[2]->ChannelAktor, 3u);
}

TEST(CompSensorTable, ReplaceWithAnEntryOfTheTableItself) {
    CComp actuator(TestServices(), 16, 1, true, 0);
    actuator.AppendSensorEntry(kSensorId, 0, 1);
    actuator.AppendSensorEntry(kSensorId, 0, 2);
    actuator.sensorEntries[0]->Funktion[0] = 13;
    // The argument refers to an entry that the call itself replaces. Its values must be kept until
    // the last match is written, or entry 1 would be filled from an entry that is already gone.
    actuator.ReplaceSensorEntry(*actuator.sensorEntries[0]);
    EXPECT_EQ(actuator.sensorEntries[1]->Funktion[0], 13);
    EXPECT_EQ(actuator.sensorEntries[1]->ChannelAktor, 1u);
}

TEST(CompSensorTable, MarkForDeletionSetsFlag128) {
    CComp sensor(TestServices(), 1, kSensorId, true, 0);
    CComp actuator(TestServices(), 16, 1, true, 0);
    actuator.AppendSensorEntry(kSensorId, 0, 0);
    // The 255 accepts any actuator channel. The entry stays in the table and only gets the flag.
    EXPECT_TRUE(actuator.MarkSensorEntryForDeletion(&sensor, 0, 255));
    EXPECT_EQ(actuator.sensorEntries[0]->Flags, 128u);
    EXPECT_FALSE(actuator.MarkSensorEntryForDeletion(&sensor, 1, 255));
}

TEST(CompSensorTable, DeleteTellsWhetherTheEntryWasInAGroup) {
    CComp actuator(TestServices(), 16, 1, true, 0);
    // Only this entry has the bit 0x4000, and it is the one whose deletion answers true.
    actuator.AppendSensorEntry(kSensorId, 0, 0)->Flags = 0x4002;
    actuator.AppendSensorEntry(kSensorId, 1, 0)->Flags = 2;
    // A bad index also answers false, so false alone doesn't tell whether an entry was deleted.
    EXPECT_FALSE(actuator.DeleteSensorEntry(5));
    EXPECT_EQ(actuator.sensorEntries.size(), 2u);
    EXPECT_TRUE(actuator.DeleteSensorEntry(0));
    // The entry is deleted here although the answer is false: its flags are 2, without the group
    // bit. The empty table below is the proof.
    EXPECT_FALSE(actuator.DeleteSensorEntry(0));
    EXPECT_TRUE(actuator.sensorEntries.empty());
}

TEST(CompSensorTable, SafetyFunctionsCountOnlyForTheSecondBlindActuator) {
    CComp blind27(TestServices(), 27, 1, true, 0);
    CComp blind18(TestServices(), 18, 2, true, 0);
    EXPECT_FALSE(blind27.HasSensorFunction38Or39());
    // The type 27 actuator gets 39 and the type 18 actuator gets 38. Both numbers are ones the
    // method looks for, so the second answer is false because of the type.
    blind27.AppendSensorEntry(kSensorId, 0, 0)->Funktion[0] = 39;
    blind18.AppendSensorEntry(kSensorId, 0, 0)->Funktion[0] = 38;
    EXPECT_TRUE(blind27.HasSensorFunction38Or39());
    EXPECT_FALSE(blind18.HasSensorFunction38Or39());
}

TEST(CompSensorTable, FindSensorOfDataPointCountsFromZero) {
    CComp gateway(TestServices(), 22, 1, true, 0);
    // On the gateway the actuator's channel, the last argument, is the data point number. Data
    // point 7 has the sensors 0xA and 0xC, with the entry for point 9 between them.
    gateway.AppendSensorEntry(0xA, 1, 7);
    gateway.AppendSensorEntry(0xB, 2, 9);
    gateway.AppendSensorEntry(0xC, 3, 7);
    // A start value that no entry uses shows that the call really writes the sensor's channel.
    std::uint32_t channel = 99;
    EXPECT_EQ(gateway.FindSensorOfDataPoint(7, 0, channel), 0xAu);
    EXPECT_EQ(channel, 1u);
    EXPECT_EQ(gateway.FindSensorOfDataPoint(7, 1, channel), 0xCu);
    EXPECT_EQ(channel, 3u);
    // Point 7 has two sensors, so number 2 runs past the last one, and 0 stands for no sensor.
    EXPECT_EQ(gateway.FindSensorOfDataPoint(7, 2, channel), 0u);
    EXPECT_EQ(gateway.FindSensorOfDataPoint(8, 0, channel), 0u);
}

TEST(CompSensorTable, DataPointInUseBySensorEntryOrTargetSlot) {
    CComp gateway(TestServices(), 22, 1, true, 0);
    gateway.AppendSensorEntry(kSensorId, 0, 5);
    // Target slot 1 belongs to data point 1, as the cases below show. Slots 2 and 3 are then
    // written directly to get half-filled states.
    gateway.SetTarget(TestState(), 1, kOtherId, kOtherId, 0, 0);
    gateway.targetEntries[2]->AdressTarget = kOtherId;
    gateway.targetEntries[2]->Flags = 128;  // names a target but is marked empty
    gateway.targetEntries[3]->Flags = 0;    // not empty, but no target address

    struct Case {
        int point;
        // Bit 0x1000 asks the sensor entries and 0x2000 the target slots. 0x3000 asks both, and 0
        // asks neither, so even the linked point 1 is then not in use.
        int how;
        bool inUse;
    };
    // Point 5 is known only to a sensor entry and point 1 only to a target slot, so each answers
    // to its own bit alone. Points 2 and 3 show that a slot needs both a target address and a
    // cleared empty flag. The numbers 100 and -1 are accepted and answer false.
    const Case cases[] = {
        {5, 0x1000, true},    {5, 0x2000, false},  {5, 0x3000, true},  {1, 0x2000, true},
        {1, 0x1000, false},   {2, 0x3000, false},  {3, 0x3000, false}, {0, 0x3000, false},
        {100, 0x3000, false}, {-1, 0x3000, false}, {1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point << " how " << c.how);
        EXPECT_EQ(gateway.IsDataPointInUse(c.point, c.how, false), c.inUse);
    }
}

TEST(CompSensorTable, DivoZovavezRoomTemperatureIsInUseUnlessAskedOtherwise) {
    CComp rm(TestServices(), 67, 1, true, 0);
    // Nothing is linked here, yet point 80 is in use on type 67. The last argument switches this
    // exception off, and the type 22 gateway below doesn't have it.
    EXPECT_TRUE(rm.IsDataPointInUse(80, 0x3000, false));
    EXPECT_FALSE(rm.IsDataPointInUse(80, 0x3000, true));
    EXPECT_FALSE(rm.IsDataPointInUse(81, 0x3000, false));
    CComp gateway(TestServices(), 22, 2, true, 0);
    EXPECT_FALSE(gateway.IsDataPointInUse(80, 0x3000, false));
}

TEST(CompSensorTable, LinkedDeviceNamesOfADataPoint) {
    std::vector<std::unique_ptr<CComp>> comps;
    comps.push_back(std::make_unique<CComp>(TestServices(), 22, 1, true, 0));
    comps.push_back(std::make_unique<CComp>(TestServices(), 1, kSensorId, true, 0));
    comps.push_back(std::make_unique<CComp>(TestServices(), 16, kOtherId, true, 0));
    comps.push_back(std::make_unique<CComp>(TestServices(), 17, 0x40003, true, 0));
    // The reference stays valid because the vector holds pointers; the component itself doesn't
    // move.
    CComp& gateway = *comps[0];
    comps[1]->name = "Taster Flur";
    comps[2]->name = "Licht";
    comps[3]->name = "Dimmer";
    gateway.AppendSensorEntry(kSensorId, 0, 7);  // the push button sends to data point 7
    // The entry names the gateway by its serial 1 and the data point by the sensor channel, so
    // this link is found in the light's table and not in the gateway's.
    comps[2]->AppendSensorEntry(1, 7, 0);        // data point 7 switches the light
    comps[3]->AppendSensorEntry(1, 8, 0);
    comps[2]->AppendSensorEntry(1, 8, 0);
    gateway.AppendSensorEntry(kOtherId, 0, 8);  // the light is linked both ways: named once

    EXPECT_EQ(gateway.GetLinkedDeviceNamesText(7, comps), "{Taster Flur, Licht}");
    EXPECT_EQ(gateway.GetLinkedDeviceNamesText(8, comps), "{Licht, Dimmer}");
    // Without any link the text is empty, with no braces either.
    EXPECT_EQ(gateway.GetLinkedDeviceNamesText(9, comps), "");
    EXPECT_EQ(comps[2]->GetLinkedDeviceNamesText(0, comps), "");  // not a listing kind
}

TEST(CompSensorTable, LinkedDeviceNamesAreCutOnceFiftyCharactersAreReached) {
    std::vector<std::unique_ptr<CComp>> comps;
    comps.push_back(std::make_unique<CComp>(TestServices(), 70, 1, true, 0));
    for (std::uint32_t i = 0; i < 4; ++i) {
        comps.push_back(std::make_unique<CComp>(TestServices(), 16, 0x50000 + i, true, 0));
        // The ä is one character but two bytes in UTF-8, so each name has 20 characters in 21
        // bytes.
        comps.back()->name = std::string(19, 'a' + static_cast<char>(i)) + "ä";  // 20 characters
        comps.back()->AppendSensorEntry(1, 3, 0);
    }
    const std::string a(19, 'a'), b(19, 'b'), c(19, 'c');
    // Two names and their separator make 42 characters, still below fifty. The third brings the
    // list to 64, so it is kept whole and followed by the dots, and the fourth name is left out.
    EXPECT_EQ(comps[0]->GetLinkedDeviceNamesText(3, comps),
              "{" + a + "ä, " + b + "ä, " + c + "ä...}");
    // This keeps the interface and two devices. Their names stay below the limit, so no dots
    // appear.
    comps.resize(3);
    EXPECT_EQ(comps[0]->GetLinkedDeviceNamesText(3, comps), "{" + a + "ä, " + b + "ä}");
}

// ---- target table ----

TEST(CompTargetTable, SetTargetFillsTheSlotAndTellsWhetherItChanged) {
    CComp sensor(TestServices(), 2, kSensorId, true, 0);
    sensor.targetEntries[1]->Flags = 128;
    // The flags passed in contain the empty bit, 0x82 being 128 + 2. A slot that gets a target
    // loses that bit, whether it comes from the old flags or the new ones.
    EXPECT_TRUE(sensor.SetTarget(TestState(), 1, 0x60001, kOtherId, 4, 0x82));
    const CTargetEntry& slot = *sensor.targetEntries[1];
    EXPECT_EQ(slot.AdressNext, 0x60001u);
    EXPECT_EQ(slot.AdressTarget, kOtherId);
    EXPECT_EQ(slot.ChannelTarget, 4u);
    EXPECT_EQ(slot.Flags, 2u);  // "Empty" cleared
    // The slot already holds exactly these values, so the answer is false. False therefore also
    // means "nothing to do", not just a bad index as in the next two calls.
    EXPECT_FALSE(sensor.SetTarget(TestState(), 1, 0x60001, kOtherId, 4, 2));
    EXPECT_FALSE(sensor.SetTarget(TestState(), 2, 0x60001, kOtherId, 4, 2));
    EXPECT_FALSE(sensor.SetTarget(TestState(), -1, 0x60001, kOtherId, 4, 2));
}

TEST(CompTargetTable, WithoutTargetTheSlotIsOnlyMarkedEmpty) {
    CComp sensor(TestServices(), 2, kSensorId, true, 0);
    sensor.SetTarget(TestState(), 0, kOtherId, kOtherId, 1, 2);
    // Target address 0 clears the target by adding the empty bit to the old flags: 2 + 128 = 130.
    // The old addresses stay in the slot, so code that reads them must look at the flag first.
    EXPECT_TRUE(sensor.SetTarget(TestState(), 0, 0, 0, 0, 0));
    const CTargetEntry& slot = *sensor.targetEntries[0];
    EXPECT_EQ(slot.Flags, 130u);
    EXPECT_EQ(slot.AdressTarget, kOtherId);
    EXPECT_FALSE(sensor.HasTarget(0));
    // The slot is already marked empty, so the second call reports no change.
    EXPECT_FALSE(sensor.SetTarget(TestState(), 0, 0, 0, 0, 0));
}

TEST(CompTargetTable, MeterInterfaceTakesASlotWithoutTarget) {
    CComp meter(TestServices(), 62, kSensorId, true, 0);
    meter.targetEntries[5]->Flags = 128;
    // On type 62 a target address of 0 doesn't mean "no target": the next hop and channel are
    // stored and the empty flag is cleared. The type 2 sensor above would only have marked the
    // slot empty.
    EXPECT_TRUE(meter.SetTarget(TestState(), 5, 0x60001, 0, 3, 0));
    EXPECT_EQ(meter.targetEntries[5]->AdressNext, 0x60001u);
    EXPECT_EQ(meter.targetEntries[5]->ChannelTarget, 3u);
    EXPECT_EQ(meter.targetEntries[5]->Flags, 0u);
}

TEST(CompTargetTable, EthernetInterfaceMarksRoutedTargetsOverTheLan) {
    CComp eci(TestServices(), 70, kSensorId, true, 0);
    AddNeighbour(eci, 0x70001, 80, 30);  // a LAN link during the calculation
    AddNeighbour(eci, 0x70002, 30);      // the value counts, however it came
    eci.SetTarget(TestState(), 0, 0x70001, kOtherId, 0, 2);
    // The next hop is the target itself, so nothing is routed and the flags stay at 2. For slots 0
    // and 2 the next hop differs from the target and has the value 30, which adds 8: 2 + 8 = 10.
    eci.SetTarget(TestState(), 1, 0x70001, 0x70001, 0, 2);
    eci.SetTarget(TestState(), 2, 0x70002, kOtherId, 0, 2);
    EXPECT_EQ(eci.targetEntries[0]->Flags, 10u);
    EXPECT_EQ(eci.targetEntries[1]->Flags, 2u);
    EXPECT_EQ(eci.targetEntries[2]->Flags, 10u);

    // A type 2 sensor with the same neighbour and a routed target doesn't get the flag; it belongs
    // to the interface's type.
    CComp sensor(TestServices(), 2, kOtherId, true, 0);
    AddNeighbour(sensor, 0x70001, 80, 30);
    sensor.SetTarget(TestState(), 0, 0x70001, kSensorId, 0, 2);
    EXPECT_EQ(sensor.targetEntries[0]->Flags, 2u);
}

TEST(CompTargetTable, ManualRoutingModeAddsFlag16) {
    CComp sensor(TestServices(), 2, kSensorId, true, 0);
    // The mode lives in the shared TestState(), not in the component. It must be switched off
    // again, or SetTarget calls in later tests could get the extra flag too.
    CComp::SetManualRoutingMode(TestState(), true);
    sensor.SetTarget(TestState(), 0, kOtherId, kOtherId, 0, 2);
    CComp::SetManualRoutingMode(TestState(), false);
    sensor.SetTarget(TestState(), 1, kOtherId, kOtherId, 0, 2);
    // The mode adds 16 to the flags passed in: 2 + 16 = 18.
    EXPECT_EQ(sensor.targetEntries[0]->Flags, 18u);
    EXPECT_EQ(sensor.targetEntries[1]->Flags, 2u);
}

// ---- routing table ----

TEST(CompRoutingTable, FindUsesTheFurtherFieldsOnlyWhenGiven) {
    CComp router(TestServices(), 52, 1, true, 0);
    // Both routes have the same first two fields and differ in the other addresses and channels,
    // so only the optional fields can tell them apart.
    router.routingEntries.push_back(std::make_unique<CRoutingEntry>(0xA, 0, 0xB, 0xC, 4, 0));
    router.routingEntries.push_back(std::make_unique<CRoutingEntry>(0xA, 0, 0xD, 0xE, 5, 0));
    // A 0 in the last three arguments leaves that field out of the comparison. Both routes match
    // here, and the first one is returned.
    EXPECT_EQ(router.FindRoutingEntry(0xA, 0, 0, 0, 0), 0);
    EXPECT_EQ(router.FindRoutingEntry(0xA, 0, 0xD, 0, 0), 1);
    EXPECT_EQ(router.FindRoutingEntry(0xA, 0, 0, 0xE, 5), 1);
    // The address 0xE is in the second route, but with 5 and not 4. All fields given must match
    // the same route.
    EXPECT_EQ(router.FindRoutingEntry(0xA, 0, 0, 0xE, 4), -1);
    EXPECT_EQ(router.FindRoutingEntry(0xA, 1, 0, 0, 0), -1);
    EXPECT_EQ(router.FindRoutingEntry(0xF, 0, 0, 0, 0), -1);
}

TEST(CompRoutingTable, AddUpdatesTheFlagsOfAnExistingRoute) {
    CComp router(TestServices(), 52, 1, true, 0);
    EXPECT_TRUE(router.AddRoutingEntry(0xA, 0, 0xB, 0xC, 4, 1));
    // The first three arguments repeat the route above, so no entry is added. Only the flags
    // change, replaced rather than merged: 1 followed by 6 gives 6, not 7. The last address stays
    // 0xC although 0xE was passed.
    EXPECT_TRUE(router.AddRoutingEntry(0xA, 0, 0xB, 0xE, 5, 6));
    ASSERT_EQ(router.routingEntries.size(), 1u);
    const CRoutingEntry& e = *router.routingEntries[0];
    EXPECT_EQ(e.Flags, 6u);
    EXPECT_EQ(e.AdressLast, 0xCu);
    // A different second field makes this a route of its own.
    EXPECT_TRUE(router.AddRoutingEntry(0xA, 1, 0xB, 0xC, 4, 1));
    EXPECT_EQ(router.routingEntries.size(), 2u);
}

TEST(CompRoutingTable, AddStopsWhenTheTableIsFull) {
    CComp router(TestServices(), 16, 1, true, 0);
    AddRoutes(router, 15);
    EXPECT_FALSE(router.AddRoutingEntry(0x7F000, 0, kOtherId, 0x70000, 0, 0));
    EXPECT_EQ(router.routingEntries.size(), 15u);
}

TEST(CompRoutingTable, EthernetInterfaceKeepsLanRoutesBeyondTheRadioTable) {
    CComp eci(TestServices(), 70, 1, true, 0);
    eci.swMajor = version_gate::kEthernetTablesMajor;  // 255 entries, 15 of them over the radio
    AddNeighbour(eci, 0x70001, 85, 30);
    AddRoutes(eci, 15);
    // The next hop is no LAN neighbour, so this would be the sixteenth route over the radio. It is
    // refused although the table as a whole has plenty of room.
    EXPECT_FALSE(eci.AddRoutingEntry(0x7F000, 0, kOtherId, 0x70000, 0, 0));
    // The same target is accepted through the LAN neighbour, whose override is 30. The route gets
    // the LAN flag 8 in addition to the 4 passed in, which makes 12.
    EXPECT_TRUE(eci.AddRoutingEntry(0x7F000, 0, 0x70001, 0x70000, 0, 4));
    EXPECT_EQ(eci.routingEntries.back()->Flags, 12u);
    EXPECT_EQ(eci.routingEntries.size(), 16u);
}

TEST(CompRoutingTable, DeleteChecksTheIndex) {
    CComp router(TestServices(), 52, 1, true, 0);
    router.AddRoutingEntry(0xA, 0, 0xB, 0xC, 4, 1);
    EXPECT_FALSE(router.DeleteRoutingEntry(1));
    EXPECT_FALSE(router.DeleteRoutingEntry(-1));
    EXPECT_TRUE(router.DeleteRoutingEntry(0));
    EXPECT_TRUE(router.routingEntries.empty());
}

// ---- Divo-Zovavez blocks ----

TEST(CompRoomManagerBlocks, BlocksAreUsedWhenAnyOfTheirDataPointsIs) {
    CComp rm(TestServices(), 67, 1, true, 37);
    EXPECT_FALSE(rm.IsRoomManagerBlockUsed(10, 0));
    EXPECT_FALSE(rm.IsRoomManagerBlockUsed(20, 0));
    EXPECT_FALSE(rm.IsRoomManagerBlockUsed(50, 0));
    EXPECT_FALSE(rm.IsRoomManagerBlockUsed(131, 0));
    EXPECT_TRUE(rm.IsRoomManagerBlockUsed(130, 0));  // room 1's temperature always counts

    // The links sit away from the start of their ranges: outputs begin at data point 120 and
    // inputs at 100, as the next test uses them. Looking only at the first data point of a block
    // would miss them.
    rm.SetTarget(TestState(), 129, kOtherId, kOtherId, 0, 0);  // output 10 switches an actuator
    rm.AppendSensorEntry(kSensorId, 0, 105);      // input 6 listens to a sensor
    rm.AppendSensorEntry(kSensorId, 1, 55);       // shading group 6
    rm.AppendSensorEntry(kSensorId, 2, 165);      // humidity of room 6
    EXPECT_TRUE(rm.IsRoomManagerBlockUsed(10, 0));
    EXPECT_TRUE(rm.IsRoomManagerBlockUsed(20, 0));
    EXPECT_TRUE(rm.IsRoomManagerBlockUsed(50, 0));
    EXPECT_TRUE(rm.IsRoomManagerBlockUsed(131, 0));
    // Blocks 40 and 60 stay unused, so the four links don't spill over into other blocks.
    EXPECT_FALSE(rm.IsRoomManagerBlockUsed(40, 0));
    EXPECT_FALSE(rm.IsRoomManagerBlockUsed(60, 0));
}

TEST(CompRoomManagerBlocks, Option8CountsOnlyBinaryOutputsAndInputs) {
    CComp rm(TestServices(), 67, 1, true, 37);
    rm.SetTarget(TestState(), 120, kOtherId, kOtherId, 0, 0);
    rm.AppendSensorEntry(kSensorId, 0, 100);
    // Both links remain in place while their output and input turn analog. Option 8 then ignores
    // them, but option 4 still counts the output.
    rm.roomManager.outputs[0]->analog = 1;
    rm.roomManager.inputs[0]->analog = 1;
    EXPECT_FALSE(rm.IsRoomManagerBlockUsed(10, 8));
    EXPECT_FALSE(rm.IsRoomManagerBlockUsed(20, 8));
    EXPECT_TRUE(rm.IsRoomManagerBlockUsed(10, 4));
    // Turning the output binary again is enough for option 8 to count it, with no change to the
    // tables.
    rm.roomManager.outputs[0]->analog = 0;
    EXPECT_TRUE(rm.IsRoomManagerBlockUsed(10, 8));
}

TEST(CompRoomManagerBlocks, EnergyOptionPicksOneNumberOfEveryInput) {
    CComp rm(TestServices(), 67, 1, true, 37);
    // Energy inputs start at data point 190 and take six numbers each, so this is 190 + 24 + 2 =
    // 216. Option 2 finds it, while options 0 and 4 pick other numbers of the same input.
    rm.AppendSensorEntry(kSensorId, 0, 190 + 6 * 4 + 2);  // number 2 of energy input 5
    EXPECT_TRUE(rm.IsRoomManagerBlockUsed(100, 2));
    EXPECT_FALSE(rm.IsRoomManagerBlockUsed(100, 0));
    EXPECT_FALSE(rm.IsRoomManagerBlockUsed(100, 4));
}

TEST(CompRoomManagerBlocks, EnergyPartsAreAvailableByTheDevicesVersion) {
    std::vector<std::unique_ptr<CComp>> comps;
    comps.push_back(std::make_unique<CComp>(TestServices(), 16, 1, true, 0));
    comps.push_back(std::make_unique<CComp>(TestServices(), 67, 2, true, 36));
    comps.push_back(std::make_unique<CComp>(TestServices(), 26, 3, true, 37));
    // The two functions receive only a configuration part and the component list, so the version
    // that decides has to come from the component owning that part. The parts must therefore be
    // the owners' own objects, not copies.
    const CRoomManager& old = comps[1]->roomManager;
    const CRoomManager& recent = comps[2]->roomManager;
    // The version 36 device also holds all five inputs; the version decides only whether they are
    // available. The check also guards the indexes used below.
    ASSERT_EQ(old.energyInputs.size(), 5u);

    EXPECT_TRUE(IsEnergyInputAvailable(*old.energyInputs[3], comps));   // 208
    EXPECT_FALSE(IsEnergyInputAvailable(*old.energyInputs[4], comps));  // 214 needs 37
    EXPECT_TRUE(IsEnergyInputAvailable(*recent.energyInputs[4], comps));
    // This part belongs to no component in the list, so there is no version to judge it by and it
    // isn't available.
    CRMEnergie loose;
    EXPECT_FALSE(IsEnergyInputAvailable(loose, comps));

    EXPECT_TRUE(IsEnergyGeneralAvailable(old.energyGeneral, comps));
    // A configuration that is not live for its component's type does not count.
    EXPECT_FALSE(IsEnergyGeneralAvailable(comps[0]->roomManager.energyGeneral, comps));
    EXPECT_FALSE(IsEnergyGeneralAvailable(CRMEnergieAllg(), comps));
}

namespace {

// Where a linear walk of the table finds the serial's first entry.
int WalkedPlace(const CComp& comp, std::uint32_t serial) {
    for (std::size_t i = 0; i < comp.neighbourEntries.size(); ++i) {
        if (comp.neighbourEntries[i]->Adress == serial) return static_cast<int>(i);
    }
    return -1;
}

// A table long enough to be looked up through its index: serials 100, 101, ... with values
// falling, so that sorting turns it round.
void FillNeighbours(CComp& comp, int count, std::uint32_t first = 100) {
    // For twelve entries the values run from 90 down to 79.
    for (int i = 0; i < count; ++i) comp.SetNeighbour(first + static_cast<std::uint32_t>(i), 90 - i);
}

}  // namespace

// Guards the indexed lookup against going stale. Each way of changing the table must leave
// FindNeighbour agreeing with the table as it now stands, duplicates included.
TEST(CompNeighbours, FindingFollowsEveryEditOfTheTable) {
    CComp comp(TestServices(), 16, 1, true, 0);
    FillNeighbours(comp, 12);
    CComp other(TestServices(), 16, 2, true, 0);
    FillNeighbours(other, 12, 300);
    struct Edit {
        const char* what;
        // A plain function pointer takes only lambdas without captures, so both components are
        // handed in as arguments.
        void (*apply)(CComp& comp, const CComp& other);
    };
    // The edits build on each other, so their order matters. Renaming 103 leaves serial 110 at
    // places 3 and 10, and the first must be found. After the deletion and the sort, the other 110
    // comes first, because its value is 80 against 87.
    const Edit edits[] = {
        {"a new neighbour", [](CComp& c, const CComp&) { c.SetNeighbour(500, 60); }},
        {"a value changed", [](CComp& c, const CComp&) { c.UpdateNeighbourRssi(105, 40); }},
        {"a serial renamed to one the table has",
         [](CComp& c, const CComp&) { c.ChangeNeighbourSerial(103, 110); }},
        {"the first entry deleted", [](CComp& c, const CComp&) { c.DeleteNeighbourEntry(0); }},
        {"the table sorted", [](CComp& c, const CComp&) { c.SortNeighbourEntries(); }},
        {"the table emptied and filled again to its length",
         [](CComp& c, const CComp&) {
             // The length is read before the table is emptied. The refilled table is then just as
             // long but holds other serials, so an index checked by length alone would give old
             // places.
             const auto n = static_cast<int>(c.neighbourEntries.size());
             c.DeleteNeighbourEntries();
             FillNeighbours(c, n, 200);
         }},
        {"another device's tables copied in",
         [](CComp& c, const CComp& o) { c.CopyFrom(o, true); }},
        {"the device read from a file over its own",
         [](CComp& c, const CComp&) {
             CComp stored(TestServices(), 16, 1, true, 0);
             // The stored device has as many neighbours as the one it is read over, so here too
             // the length doesn't give the change away.
             FillNeighbours(stored, static_cast<int>(c.neighbourEntries.size()), 700);
             ReadRecord(c, RecordBytes(stored));
         }},
    };
    auto expectWalkedPlaces = [&](const CComp& c) {
        // The range covers the serials of every edit, the highest being 711, and many that are in
        // no table, which must give -1. A failed ASSERT leaves only this lambda, not the test.
        for (std::uint32_t serial = 0; serial < 800; ++serial)
            ASSERT_EQ(c.FindNeighbour(serial), WalkedPlace(c, serial)) << serial;
    };
    // Searching before the first edit matters: an index built now is one that the edits can make
    // stale.
    expectWalkedPlaces(comp);
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        edit.apply(comp, other);
        expectWalkedPlaces(comp);
        // A copy finds the same, and keeps finding after its own edit.
        CComp copy(comp);
        expectWalkedPlaces(copy);
        // No edit uses serial 600, so it is appended to the copy alone.
        copy.SetNeighbour(600, 50);
        expectWalkedPlaces(copy);
        // The original must still not find 600. If the copy shared its lookup data with the
        // original, the edit of the copy would show up here.
        expectWalkedPlaces(comp);
    }
}
