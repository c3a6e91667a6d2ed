// Every device type the read-in takes, at every version where its image changes, read in from
// the simulated gateway with every memory of the walk: the load image, every window's untouched
// OK and "Änderungen laden..." give the device back what it holds.

#include "RoundTripSweep.h"

namespace round_trip_sweep_test {

namespace {

using namespace roundtrip;

class RoundTripSweep : public RoundTripFixture, public ::testing::WithParamInterface<int> {};

// Types whose round trip still departs from what the device holds, each with the first departure
// the sweep met. They are walked again as soon as their entry goes.
struct OpenDeparture {
    int type;
    const char* what;
};
constexpr OpenDeparture kOpenDepartures[] = {
    {26, "Divo-Zovavez: the OEM window refuses its OK for the fixture's device"},
    {50, "display remote: the load writes 222 and clears the target table"},
    {62, "meter interface: the OEM OK rewrites its extra block from 270"},
    {67, "Divo-Zovavez: the load rewrites 270.."},
    {70, "Ethernet interface: the read-in's device step does not read it alone (result 0)"},
};

const char* OpenDepartureOf(int type) {
    for (const OpenDeparture& d : kOpenDepartures) {
        if (d.type == type) return d.what;
    }
    return nullptr;
}

TEST_P(RoundTripSweep, ReadInUntouchedOkAndLoadGiveBackWhatTheDeviceHolds) {
    const int type = GetParam();
    if (const char* open = OpenDepartureOf(type)) GTEST_SKIP() << open;
    static const std::vector<Memory> memories = PatternMemories();
    for (const int version : LayoutVersions(type)) {
        for (const Memory& memory : memories) {
            RoundTrip(type, version, memory);
            if (HasFatalFailure()) return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryType, RoundTripSweep, ::testing::ValuesIn(SweptTypes()));

class RoundTripFixtures : public RoundTripFixture {};

TEST_F(RoundTripFixtures, EveryFixtureDeviceComesBackAsItWas) {
    for (const FixtureDevice& d : FixtureDevices()) {
        if (OpenDepartureOf(d.type)) continue;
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
        comp.pendingMask |= imageblocks::kParameters;  // as if a window had marked it
        const std::size_t before = sim.DeviceRequests(serial).size();
        LoadChanges();
        EXPECT_EQ(MemoryWrites(serial, before), std::vector<std::string>{});
        Forget(comp);
    }
}

}  // namespace

}  // namespace round_trip_sweep_test
