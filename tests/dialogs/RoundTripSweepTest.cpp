// Every device type the read-in takes, at every version where its image changes, read in from
// the simulated gateway with every memory of the walk: the load image, every window's untouched
// OK and "Änderungen laden..." give the device back what it holds.

#include "RoundTripSweep.h"

namespace round_trip_sweep_test {

namespace {

using namespace roundtrip;

class RoundTripSweep : public RoundTripFixture, public ::testing::WithParamInterface<int> {};

TEST_P(RoundTripSweep, ReadInUntouchedOkAndLoadGiveBackWhatTheDeviceHolds) {
    const int type = GetParam();
    static const std::vector<Memory> memories = PatternMemories();
    for (const int version : LayoutVersions(type)) {
        for (const Memory& memory : memories) {
            RoundTrip(type, version, memory);
            if (HasFatalFailure()) return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryType, RoundTripSweep, ::testing::ValuesIn(SweptTypes()));

}  // namespace

}  // namespace round_trip_sweep_test
