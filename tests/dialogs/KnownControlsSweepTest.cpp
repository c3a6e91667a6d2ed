// Every input control of every device window is known to the data exchange once the window is
// open: filled by it, or registered with what it showed at opening when the window filled it by
// hand. A control it does not know would count as touched, and an untouched OK would write what
// it shows instead of what the device holds. The kinds come from the type table, the windows from
// the plan's settings and OEM commands; every page of a sheet and every slot is looked at.

#include <string>
#include <vector>

#include <QWidget>

#include "model/DeviceTypes.h"
#include "support/qt/UntouchedSweep.h"
#include "ui/UserTouch.h"

namespace known_controls_sweep_test {

namespace {

using namespace untouched;

// Device kinds are one byte in the device's memory.
constexpr int kTypeCodes = 256;

std::vector<int> KindsWithWindows() {
    std::vector<int> kinds;
    for (int type = 0; type < kTypeCodes; ++type) {
        if (devicetypes::IsKnownType(type)) kinds.push_back(type);
    }
    return kinds;
}

// The input controls of the window (its pages included) the data exchange does not know.
std::vector<std::string> UnknownControls(const QWidget& window) {
    std::vector<std::string> unknown;
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        if (!IsInputControl(control) || KnownToExchange(control)) continue;
        unknown.push_back(control->metaObject()->className() + std::string(" '") +
                          control->objectName().toStdString() + "'");
    }
    return unknown;
}

class KnownControlsSweep : public UntouchedSweepFixture,
                           public ::testing::WithParamInterface<int> {};

TEST_P(KnownControlsSweep, EveryInputControlOfEveryWindowIsKnownToTheDataExchange) {
    const int type = GetParam();
    int windows = 0;
    for (const bool oem : {false, true}) {
        if (!OpensWindow(type, oem)) continue;
        for (int version : SweptVersions()) {
            SCOPED_TRACE((oem ? "oem " : "settings ") + std::to_string(type) + " version " +
                         std::to_string(version));
            CComp& comp = PlaceWith(type, version, StoredSets().front());
            OpenFromPlan(comp, oem, [&](Dialog& window) {
                ++windows;
                LookAround(window);
                EXPECT_EQ(UnknownControls(window), std::vector<std::string>{});
            });
        }
    }
    if (windows == 0) GTEST_SKIP() << "kind " << type << " opens no window";
}

INSTANTIATE_TEST_SUITE_P(EveryKnownKind, KnownControlsSweep,
                         ::testing::ValuesIn(KindsWithWindows()));

}  // namespace

}  // namespace known_controls_sweep_test
