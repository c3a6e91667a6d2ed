// The windows with number fields that the device-value sweep does not walk yet, each with why:
// printed by every run, so that none is left out unseen.

#include <iostream>

#include <gtest/gtest.h>

namespace device_value_left_out_test {

namespace {

struct LeftOut {
    const char* windows;
    const char* why;
};

const LeftOut kLeftOut[] = {
    {"the tools' windows the device's menu opens with a gateway connected (\"RF-Parameter\", "
     "\"RF-Test\"), the gateway menu's windows, the telegram composer and the monitor",
     "what they take goes out at once as a telegram or a gateway command, or (\"RF-Parameter\") "
     "is loaded by its own buttons; the tools' program types into them with the simulated "
     "gateway and device as the oracle, this program walks the windows whose OK a load takes to "
     "the device's memory"},
    {"the routing and target entry editors' cells",
     "walked, but they hold no typed numbers: addresses, channels and flags are chosen from "
     "lists"},
    {"a sensor entry editor's cells the device's table has no place for",
     "they do not open (printed per type as the walk meets them)"},
};

TEST(DeviceValueLeftOut, EveryWindowNotWalkedIsNamedWithItsReason) {
    for (const LeftOut& left : kLeftOut) {
        std::cout << "[ LEFT OUT ] " << left.windows << ": " << left.why << "\n";
    }
    GTEST_SKIP() << "windows the device-value sweep does not walk yet, printed above";
}

}  // namespace

}  // namespace device_value_left_out_test
