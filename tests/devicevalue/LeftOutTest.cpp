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
    {"the table editors (\"Sensor-Einträge editieren\", \"Target-Einträge editieren\", the "
     "routing table)",
     "their number cells are typed through a cell editor that exists only while the cell is "
     "edited; their typed-cell sweep checks the project's table, not yet the device read back"},
    {"the tools' windows (radio test values, radio settings, service data, network test)",
     "opened from the device menu and the gateway menu with a connected gateway; their typed-"
     "value sweeps check what the window keeps and sends, not yet the device read back"},
};

TEST(DeviceValueLeftOut, EveryWindowNotWalkedIsNamedWithItsReason) {
    for (const LeftOut& left : kLeftOut) {
        std::cout << "[ LEFT OUT ] " << left.windows << ": " << left.why << "\n";
    }
    GTEST_SKIP() << "windows the device-value sweep does not walk yet, printed above";
}

}  // namespace

}  // namespace device_value_left_out_test
