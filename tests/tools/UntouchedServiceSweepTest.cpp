// The service windows that write back, opened from the device's context menu or the main menu of
// a program connected to the simulated gateway and closed without touching anything: they change
// no byte of the component nor of its device image, write the gateway's configuration as it was,
// and say nothing. Walked over every device type that offers them, the radio generations and
// stored sets a device can hold (a new device; its memory read in with every byte 0, at its
// highest and with its sign bit set).

#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>
#include <cstring>

#include "ToolsTestSupport.h"
#include "app/CommandIds.h"
#include "app/PlanListCtrl.h"
#include "app/ZinkoView.h"
#include "dialogs/DeviceDialog.h"
#include "images/ParameterImage.h"
#include "model/LoadBlocks.h"
#include "model/LongOperations.h"
#include "support/ArchiveTestUtil.h"
#include "support/OperationStates.h"
#include "support/TestServices.h"
#include "support/TypeTable.h"
#include "tools/RfSettingsDlg.h"
#include "tools/ServiceDataDlg.h"
#include "ui/Commands.h"
#include "support/TypeTable.h"

namespace untouched_service_sweep_test {

namespace {

// The older and the newer radio generation of the push buttons and switching actuators.
constexpr int kVersions[] = {10, 140};

struct StoredSet {
    const char* name;
    bool readIn;
    std::uint8_t fill;
};

constexpr StoredSet kStoredSets[] = {
    {"new device", false, 0},
    {"every byte 0 read in", true, 0x00},
    {"every byte at its highest read in", true, 0xFF},
};

// A service window of the device's context menu and the button that closes it as "OK".
struct ServiceWindow {
    const char* entry;
    int resource;
    int okButton;
};

constexpr ServiceWindow kWindows[] = {
    {"RF-Parameter", CRfSettingsDlg::kResource, IDOK},
    {"RF-Parameter", CRfSettingsDlg::kResource, CRfSettingsDlg::kLoadLater},
    {"RF-Test", CRfRegisterDlg::kResource, DeviceDialog::kOkOnly},
    {"Fertigungsdaten anzeigen", CServiceDataDlg::kResource, DeviceDialog::kOkOnly},
};

// The component as the project stores it, its marks for loading aside.
Bytes Stored(CComp& comp) {
    const std::uint32_t pending = comp.pendingMask;
    comp.pendingMask = 0;
    Bytes bytes = RecordBytes(comp);
    comp.pendingMask = pending;
    return bytes;
}

// The device image of every block.
Bytes Image(CComp& comp) {
    const std::uint32_t pending = comp.pendingMask;
    comp.pendingMask = ~std::uint32_t{0};
    ApplyLoadRules(TestServices(), comp);
    BuildParameterImage(TestServices(), comp);
    comp.pendingMask = pending;
    return comp.parameterImage;
}

// The first byte where the two differ, as text; empty when they are alike.
std::string FirstDifference(const Bytes& before, const Bytes& after) {
    if (before.size() != after.size()) {
        return "size " + std::to_string(before.size()) + " -> " + std::to_string(after.size());
    }
    const auto [a, b] = std::mismatch(before.begin(), before.end(), after.begin());
    if (a == before.end()) return {};
    return "byte " + std::to_string(a - before.begin()) + ": " + std::to_string(*a) + " -> " +
           std::to_string(*b);
}

void ReadIn(CComp& comp, std::uint8_t fill) {
    using namespace loadblocks;
    std::memset(comp.parameterImage.data(), fill, comp.parameterImage.size());
    for (std::uint32_t block : {kTail, kSampleCase, kMeasurement, kParameters, kExtraParameters}) {
        DecodeParameterImage(TestServices(), comp, block);
    }
}

class UntouchedServiceSweep : public ConnectedProgram {
protected:
    void SetUp() override {
        ConnectedProgram::SetUp();
        if (HasFatalFailure()) return;
        app->Frame()->resize(900, 600);
        app->Frame()->show();
        RunLoop(10);
    }
    void TearDown() override {
        looking = false;
        RunLoop(20);  // a look still queued ends
        // A load that a service window's "Laden" started ends with the program it ran in; the
        // flags and states are the process's, so the next program would find it running.
        EndAllOperations();
        PopupMenu::SetTrackHook(TestState(), {});
        ConnectedProgram::TearDown();
    }

    // A device the project holds in full, alone on the plan.
    CComp& Device(int type, int swMajor) {
        doc->comps.clear();
        CComp& comp = AddComp(*doc, type, 100, 100, "Gerät");
        comp.planned = 0;
        comp.readMask = loadblocks::kAll;
        comp.pendingMask = 0;
        comp.batteryState = 7;
        comp.swMajor = swMajor;
        app->Frame()->View()->UpdateAllViews();
        return comp;
    }

    // Right click on the device's icon and choose the entry; false when it is not offered.
    bool Choose(const CComp& comp, const QString& entry) {
        bool offered = false;
        PopupMenu::SetTrackHook(TestState(), [&](const PopupMenu& menu) {
            const int id = FindEntry(menu, entry);
            offered = id != 0;
            return id;
        });
        CPlanListCtrl* plan = app->Frame()->View()->Plan();
        int item = -1;
        if (!plan->FindItemByCompId(comp.id, &item)) return false;
        const QPoint at = QRect(plan->ItemPosition(item), QSize(32, 32)).center();
        Mouse(plan, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
        Mouse(plan, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
        return offered;
    }

    // Presses the button of the window numbered `resource` once it is up; `closed`: it went.
    // The look ends when the window was seen or `looking` was cleared.
    void PressWhenUp(int resource, int button) {
        seen = false;
        closed = false;
        looking = true;
        look_ = [this, resource, button] {
            if (!looking) return;
            auto* window = RunningDialog<Dialog>(resource);
            if (!window) {
                Soon([this] { look_(); }, 5);
                return;
            }
            looking = false;
            seen = true;
            window->Control<QAbstractButton>(button)->click();
            closed = !window->isVisible();
            if (!closed) static_cast<QDialog*>(window)->reject();
        };
        Soon([this] { look_(); });
    }

    bool seen = false;
    bool closed = false;
    bool looking = false;

private:
    std::function<void()> look_;
};

TEST_F(UntouchedServiceSweep, AnUntouchedServiceWindowChangesNoByteAndRefusesNothing) {
    int opened = 0;
    for (const ServiceWindow& w : kWindows) {
        for (const int type : typetable::NamedTypes()) {
            for (int version : kVersions) {
                for (const StoredSet& set : kStoredSets) {
                    const std::string what = std::string(w.entry) + " " +
                                             std::to_string(w.okButton) + ", type " +
                                             std::to_string(type) + " version " +
                                             std::to_string(version) + ", " + set.name;
                    SCOPED_TRACE(what);
                    CComp& comp = Device(type, version);
                    if (set.readIn) ReadIn(comp, set.fill);
                    Image(comp);  // what a build settles
                    comp.pendingMask = 0;
                    const Bytes storedBefore = Stored(comp);
                    const Bytes imageBefore = Image(comp);
                    ui.calls.clear();
                    PressWhenUp(w.resource, w.okButton);
                    const bool offered = Choose(comp, QString::fromUtf8(w.entry));
                    looking = false;
                    if (!offered) break;
                    ++opened;
                    EXPECT_TRUE(seen);
                    EXPECT_TRUE(closed) << "OK refused";
                    EXPECT_EQ(ui.MessageIds(), std::vector<int>{});
                    EXPECT_EQ(FirstDifference(storedBefore, Stored(comp)), "") << "record";
                    EXPECT_EQ(FirstDifference(imageBefore, Image(comp)), "") << "image";
                }
            }
        }
    }
    EXPECT_GT(opened, 0);
}

// "Gateway RF Settings..." writes the gateway's configuration block as the window closes: closed
// untouched, the gateway holds what it held.
TEST_F(UntouchedServiceSweep, TheUntouchedGatewayFormWritesTheConfigurationAsItWas) {
    const sim::Bytes config = gateway->Config();
    ui.calls.clear();
    PressWhenUp(CRfSettingsDlg::kResource, IDOK);
    QAction* entry = app->Frame()->Action(cmd::kGatewayRfSettings);
    ASSERT_NE(entry, nullptr);
    app->Frame()->UpdateCommandStates();
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
    looking = false;
    EXPECT_TRUE(seen);
    EXPECT_TRUE(closed) << "OK refused";
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{});
    EXPECT_EQ(gateway->Config(), config);
}

}  // namespace

}  // namespace untouched_service_sweep_test
