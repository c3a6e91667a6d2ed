// The windows of a device's context menu whose number fields a load takes to the device:
// "Testdaten" (the radio test values, into the device's header, when "Laden" is clicked) and
// "Fertigungsdaten anzeigen" (the calibration, into the measurement block, on OK). Each is chosen
// from the menu as the user chooses it, for a device read in from the simulated gateway: every
// number field reaches the device exactly as typed, or refuses by name with a range or the two
// values beside it that the device holds (DeviceValueSweep.h).

#include "DeviceValueFixture.h"
#include "dialogs/DeviceDialogRegistry.h"
#include "support/TestServices.h"
#include "tools/ServiceDataDlg.h"
#include "tools/TestValuesDlg.h"

namespace menu_window_value_test {

namespace {

using namespace devicevalue;

class MenuWindowValue : public DeviceValueFixture, public ::testing::WithParamInterface<int> {
protected:
    void SweepMenuWindow(int type, const char* entry) {
        const int version = roundtrip::LayoutVersions(type).back();
        if (!Prepare(type, version)) return;
        const std::string what = "\"" + std::string(entry) + "\" of type " +
                                 std::to_string(type) + " version " + std::to_string(version);
        Sweep sweep(MenuWindowOf(what, QString::fromUtf8(entry)), ui);
        sweep.Run();
        std::cout << "[ SWEPT ] " << what << ": " << sweep.FieldCount() << " number fields, "
                  << sweep.Loads() << " loads\n";
        Discard();
    }
};

// The same window for every type: the first type of the type table the read-in takes.
TEST_F(MenuWindowValue, EveryTestDataFieldReachesTheDeviceOrIsRefusedByName) {
    ASSERT_TRUE(HasDeviceDialog(TestState(), CTestValuesDlg::kResource));
    const int type = roundtrip::SweptTypes().front();
    SweepMenuWindow(type, "Testdaten");
}

// Its calibration fields are the type's.
TEST_P(MenuWindowValue, EveryProductionDataFieldReachesTheDeviceOrIsRefusedByName) {
    ASSERT_TRUE(HasDeviceDialog(TestState(), CServiceDataDlg::kResource));
    SweepMenuWindow(GetParam(), "Fertigungsdaten anzeigen");
}

INSTANTIATE_TEST_SUITE_P(EveryType, MenuWindowValue, ::testing::ValuesIn(roundtrip::SweptTypes()));

}  // namespace

}  // namespace menu_window_value_test
