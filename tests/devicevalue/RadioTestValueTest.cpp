// "Testdaten" of a device's menu: the radio test values go to the device's header when "Laden" is
// clicked. Every number field reaches the device exactly as typed, or refuses by name with a range
// or the two values beside it that the device holds (DeviceValueSweep.h). The window comes from
// the program's device dialog registry, as the plan's command runs it, for a device of the first
// type of the type table that the read-in takes; it is the same window for every type.

#include <QApplication>
#include <QTimer>

#include "DeviceValueFixture.h"
#include "app/DeviceDialogRegistry.h"
#include "tools/TestValuesDlg.h"

namespace radio_test_value_test {

namespace {

using namespace devicevalue;

class RadioTestValue : public DeviceValueFixture {
protected:
    // "Testdaten" as the plan's device menu runs it; `act` works on the window once it is up.
    bool OpenTestData(const std::function<void(Dialog&, QWidget&)>& act) {
        CComp* comp = Device();
        if (!comp) return false;
        bool opened = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* window = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!window || opened) return;
            opened = true;
            act(*window, *window);
            if (window->isVisible()) static_cast<QDialog*>(window)->reject();
        });
        poll.start(0);
        plan->OpenRadioTestValues(*comp);
        poll.stop();
        return opened;
    }
};

TEST_F(RadioTestValue, EveryNumberFieldReachesTheDeviceOrIsRefusedByName) {
    ASSERT_TRUE(HasDeviceDialog(CTestValuesDlg::kResource));
    const int type = roundtrip::SweptTypes().front();
    const int version = roundtrip::LayoutVersions(type).back();
    ASSERT_TRUE(Prepare(type, version));
    ASSERT_TRUE(Device()->IsMainsPowered()) << "a battery device edits only its ACK time-out";
    const std::string what =
        "\"Testdaten\" of type " + std::to_string(type) + " version " + std::to_string(version);
    Window window = WindowOf(what, false);
    window.open = [this](int, const std::function<void(Dialog&, QWidget&)>& act) {
        return OpenTestData(act);
    };
    // "Laden" arms the load of the device the window was opened for: it runs first.
    window.loadAndReadBack = [this] {
        EXPECT_TRUE(IdleUntilLoaded());
        LoadAndReadBack();
    };
    Sweep sweep(window, ui);
    sweep.Run();
    std::cout << "[ SWEPT ] " << what << ": " << sweep.FieldCount() << " number fields, "
              << sweep.Loads() << " loads\n";
    EXPECT_EQ(sweep.FieldCount(), 6u);
    Discard();
}

}  // namespace

}  // namespace radio_test_value_test
