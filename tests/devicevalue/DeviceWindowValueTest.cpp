// Every device window of every type of the type table (its settings and its OEM parameters, as the
// program's rules of device windows offer them), at every version where the device's memory
// changes, read in from the simulated gateway: every number field reaches the device exactly as
// typed, or refuses by name with a range the device holds (DeviceValueSweep.h).

#include "DeviceValueFixture.h"

namespace device_window_value_test {

namespace {

using namespace devicevalue;
namespace ds = devicesettings;

class DeviceWindowValue : public DeviceValueFixture, public ::testing::WithParamInterface<int> {};

TEST_P(DeviceWindowValue, EveryNumberFieldReachesTheDeviceOrIsRefusedByName) {
    const int type = GetParam();
    for (const int version : roundtrip::LayoutVersions(type)) {
        for (const bool oem : {false, true}) {
            const std::string what = "type " + std::to_string(type) + " version " +
                                     std::to_string(version) + (oem ? " OEM" : " settings");
            if (!oem && roundtrip::IsRoomManager(type)) continue;  // its sheet: its own test
            if (!OffersWindow(type, version, oem, what)) continue;
            if (!Prepare(type, version)) continue;
            SweepWindow(what, oem);
            Discard();
            if (HasFatalFailure()) return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryType, DeviceWindowValue,
                         ::testing::ValuesIn(roundtrip::SweptTypes()));

}  // namespace

}  // namespace device_window_value_test
