// Every device type the read-in takes, at every version where its image changes, read in from
// the simulated gateway with every memory of the walk: the load image, every window's untouched
// OK and "Änderungen laden..." give the device back what it holds.

#include <iostream>

#include "model/LoadBlocks.h"
#include "support/qt/RoundTripSweep.h"

namespace round_trip_sweep_test {

namespace {

using namespace roundtrip;

class RoundTripSweep : public RoundTripFixture, public ::testing::WithParamInterface<int> {};

// Every memory at every layout version; the Divo-Zovavez, whose large memory makes every read-in
// and load a long run of telegrams, takes each memory at one of its versions in turn (its two
// types in different turns, so each memory meets two versions) and all ones at every version.
bool Walks(int type, std::size_t versionIndex, std::size_t versions, std::size_t memoryIndex,
           const Memory& memory) {
    if (!IsRoomManager(type) || memory.name == "ones") return true;
    return (memoryIndex + static_cast<std::size_t>(type)) % versions == versionIndex;
}

TEST_P(RoundTripSweep, ReadInUntouchedOkAndLoadGiveBackWhatTheDeviceHolds) {
    const int type = GetParam();
    static const std::vector<Memory> memories = PatternMemories();
    const std::vector<int> versions = LayoutVersions(type);
    int trips = 0;
    for (std::size_t v = 0; v < versions.size(); ++v) {
        for (std::size_t m = 0; m < memories.size(); ++m) {
            if (!Walks(type, v, versions.size(), m, memories[m])) continue;
            RoundTrip(type, versions[v], memories[m]);
            ++trips;
            if (HasFatalFailure()) return;
        }
    }
    // One change in each window across the week at every version, with a random memory of the
    // walk in turn.
    int changes = 0;
    for (std::size_t v = 0; v < versions.size(); ++v) {
        const Memory& memory = memories[memories.size() - 1 - (v % 8)];
        changes += ExpectAChangeAcrossTheWeekWritesWhatOneSittingDoes(type, versions[v], memory);
        if (HasFatalFailure()) return;
    }
    std::cout << "[ SWEPT ] type " << type << ": " << changes << " windows changed across the week\n";
    std::cout << "[ SWEPT ] type " << type << ": " << versions.size() << " versions, " << trips
              << " round trips, " << layoutFieldsCompared
              << " fields compared by the device's layout, " << weeks
              << " projects saved and opened again\n";
}

INSTANTIATE_TEST_SUITE_P(EveryType, RoundTripSweep, ::testing::ValuesIn(SweptTypes()));

class RoundTripFixtures : public RoundTripFixture {};

TEST_F(RoundTripFixtures, EveryFixtureDeviceComesBackAsItWas) {
    for (const FixtureDevice& d : FixtureDevices()) {
        RoundTrip(d.type, d.version, d.memory);
        if (HasFatalFailure()) return;
    }
}

// The switching, dimming and analog actuators read in with all ones, every window closed with OK:
// the OK leaves nothing to load, and "Änderungen laden..." writes nothing.
TEST_F(RoundTripFixtures, ActuatorsWithOnesGetNoWriteFromAnUntouchedRoundTrip) {
    const Memory ones = Filled("ones", 0xFF);
    for (const int type : {16, 17, 25}) {
        for (const int version : LayoutVersions(type)) {
            SCOPED_TRACE("type " + std::to_string(type) + " version " + std::to_string(version));
            const std::uint32_t serial = nextSerial++;
            const Bytes held = AddDevice(serial, type, version, ones.bytes);
            CComp& comp = ReadIn(serial, type);
            ASSERT_EQ(readResult, 1);
            const std::size_t before = sim.DeviceRequests(serial).size();
            OpenEveryWindow(comp);
            EXPECT_EQ(comp.pendingMask, 0u) << "an untouched OK marks nothing";
            LoadChanges();
            EXPECT_EQ(ChangingWrites(serial, before, held), std::vector<std::string>{});
            EXPECT_EQ(MemoryWrites(serial, before), std::vector<std::string>{});
            Forget(comp);
        }
    }
}

// A switching actuator whose sensor table holds three entries, then a slot whose sender address is
// 0 (the end, its other bytes set), then slots that still hold senders (left from earlier entries,
// behind the end): the device reads three entries. The table is read in up to its end; an untouched
// load, one with an entry deleted and one with an entry added give the device exactly the
// project's entries and leave every byte behind the new end as the device holds it.
class SensorTableEnd : public RoundTripFixture {
protected:
    static constexpr int kType = 16;
    static constexpr std::uint32_t kFirstSender = 0x40001;

    static Bytes TableMemory(const CComp& layout) {
        Bytes memory(kMemoryBytes, 0xFF);
        for (std::size_t slot = 0; slot < 3; ++slot) {
            PutSender(memory, layout, slot, kFirstSender + static_cast<std::uint32_t>(slot));
        }
        PutSender(memory, layout, 3, 0);
        return memory;
    }
    static std::size_t SlotAddress(const CComp& c, std::size_t slot) {
        return static_cast<std::size_t>(c.GetSensorTableAddress()) +
               slot * static_cast<std::size_t>(c.GetSensorEntrySize());
    }
    static void PutSender(Bytes& memory, const CComp& c, std::size_t slot, std::uint32_t sender) {
        for (std::size_t i = 0; i < 4; ++i) {
            memory[SlotAddress(c, slot) + 1 + i] = static_cast<std::uint8_t>(sender >> (8 * i));
        }
    }
    // The senders of the device's table as the device reads it: up to the first slot whose
    // sender address is 0.
    std::vector<std::uint32_t> DeviceSenders(const CComp& c) const {
        const Bytes table = sim.DeviceMemory(c.id, SlotAddress(c, 0),
                                             static_cast<std::size_t>(c.GetSensorTableSize()));
        std::vector<std::uint32_t> senders;
        for (std::size_t at = 0; at + 5 <= table.size();
             at += static_cast<std::size_t>(c.GetSensorEntrySize())) {
            const std::uint32_t sender = sim::GetLE(table.data() + at + 1, 4);
            if (sender == 0) break;
            senders.push_back(sender);
        }
        return senders;
    }
};

TEST_F(SensorTableEnd, TheDeviceGetsTheProjectsEntriesAndKeepsWhatLiesBehindTheEnd) {
    struct Case {
        const char* change;
        std::function<void(CComp&)> apply;
        std::vector<std::uint32_t> senders;
        bool changesTable = true;
    };
    const std::vector<Case> cases{
        {"untouched", [](CComp&) {}, {0x40001, 0x40002, 0x40003}, false},
        {"second entry deleted", [](CComp& c) { c.DeleteSensorEntry(1); }, {0x40001, 0x40003}},
        {"entry added",
         [](CComp& c) { ASSERT_NE(c.AppendSensorEntry(0x40009, 1, 0), nullptr); },
         {0x40001, 0x40002, 0x40003, 0x40009}},
    };
    // Telegrams of 8 and of 24 bytes.
    const std::vector<int> versions = LayoutVersions(kType);
    for (const int version : {versions.front(), versions.back()}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.change) + ", version " + std::to_string(version));
            const std::uint32_t serial = nextSerial++;
            CComp layout(TestServices(), kType, serial, true, static_cast<std::uint16_t>(version));
            layout.swMajor = version;
            const Bytes held = AddDevice(serial, kType, version, TableMemory(layout));
            CComp& comp = ReadIn(serial, kType);
            ASSERT_EQ(readResult, 1);
            ASSERT_EQ(comp.sensorEntries.size(), 3u);
            const std::size_t before = sim.DeviceRequests(serial).size();
            k.apply(comp);
            comp.pendingMask |= loadblocks::kSensorTable;
            LoadChanges();
            EXPECT_EQ(DeviceSenders(comp), k.senders);
            if (!k.changesTable) {
                EXPECT_EQ(ChangingWrites(serial, before, held), std::vector<std::string>{});
            }
            const std::size_t end = SlotAddress(comp, k.senders.size() + 1);
            const std::size_t tableEnd =
                SlotAddress(comp, static_cast<std::size_t>(comp.GetSensorCount()));
            EXPECT_EQ(sim.DeviceMemory(serial, end, tableEnd - end),
                      Bytes(held.begin() + static_cast<std::ptrdiff_t>(end),
                            held.begin() + static_cast<std::ptrdiff_t>(tableEnd)))
                << "behind the end of the table";
            Forget(comp);
        }
    }
}

// A device of a version the program does not know is set aside by the read-in and never written.
TEST_F(RoundTripFixtures, AnUnknownVersionIsSetAsideAndNeverWritten) {
    const Memory ones = Filled("ones", 0xFF);
    for (const int type : SweptTypes()) {
        const int version = UnknownVersion(type);
        if (version < 0) continue;
        SCOPED_TRACE("type " + std::to_string(type) + " version " + std::to_string(version));
        const std::uint32_t serial = nextSerial++;
        AddDevice(serial, type, version, ones.bytes);
        CComp& comp = ReadIn(serial, type);
        EXPECT_NE(comp.badVersion, 0);
        comp.pendingMask |= loadblocks::kParameters;  // as if a window had marked it
        const std::size_t before = sim.DeviceRequests(serial).size();
        LoadChanges();
        EXPECT_EQ(MemoryWrites(serial, before), std::vector<std::string>{});
        Forget(comp);
    }
}

}  // namespace

}  // namespace round_trip_sweep_test
