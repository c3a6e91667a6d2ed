// The firmware download dialog reached through "Gateway SW-Update..." with the program connected
// to the simulated gateway, and the download progress window behind the way search's texts.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/CommandIds.h"
#include "app/FirmwareDownloadDlg.h"
#include "app/MainFrame.h"
#include "app/ZinkoApp.h"
#include "comm/FirmwareStringIds.h"
#include "comm/Gateway.h"
#include "comm/GatewayStringIds.h"
#include "comm/GatewayTransport.h"
#include "comm/ReceivePoll.h"
#include "comm/ZinkoDocGateway.h"
#include "model/Comp.h"
#include "model/ZinkoDoc.h"
#include "platform/Clock.h"
#include "platform/StringTable.h"
#include "routing/RouteSearch.h"
#include "sim/SimFirmware.h"
#include "support/ScriptedUi.h"
#include "support/ServiceSlot.h"
#include "support/qt/ProgramFixture.h"
#include "support/TestServices.h"
#include "ui/UiState.h"

namespace {

using Dlg = CFirmwareDownloadDlg;

// Whether the dialog still checks the bootloader (it does so once it is up).
bool Checking(const Dlg& dialog) {
    return dialog.Control<QLabel>(Dlg::kStatus)->text() == "Bootloader wird überprüft...";
}

// A reply wait this long ends only by what the test does, never by its timer: an hour, far past
// the time the test program may run.
constexpr int kLongerThanTheRunMs = 3600 * 1000;

class GatewaySoftwareUpdate : public ::testing::Test {
protected:
    void SetUp() override {
        memory.InstallBootloader(sim::Bytes(400, 0x3C));
        memory.SetSlot(1, true, 0x2000, 600);
        app = StartProgram(&ui, ProgramStart().WithPort(sim.PortPath()));
        ASSERT_NE(app, nullptr);
        doc = app->Document();
        ASSERT_TRUE(doc->IsGatewayConnected());
        // The battery status that the connect asked for comes a little later; taken now, it
        // cannot arrive in place of a memory command's reply.
        ASSERT_TRUE(sim.WaitUntilLineTaken());
        ASSERT_TRUE(sim.WaitUntilSent());
        PollGateway(*doc);
    }
    void TearDown() override { CloseProgram(app); }

    sim::SimGateway sim;
    sim::SimFirmwareMemory memory{sim};
    ScriptedUi ui;
    std::unique_ptr<CZinkoApp> app;
    CZinkoDoc* doc = nullptr;
};

TEST_F(GatewaySoftwareUpdate, TheGreyedCommandsHandlerOpensTheDialogThatLoadsTheGateway) {
    const sim::Bytes bytes = sim::MakeFirmwareFile({}, 1000);
    const std::filesystem::path path = TempFolder() / "gateway.rfp";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));

    QAction* action = app->Frame()->Action(cmd::kGatewaySoftwareUpdate);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), "Gateway SW-Update...");
    app->Frame()->UpdateCommandStates();
    EXPECT_FALSE(action->isEnabled());  // never offered in the menu

    bool seen = false;
    std::function<void()> use = [&] {
        auto* dialog = qobject_cast<Dlg*>(QApplication::activeModalWidget());
        if (!dialog || Checking(*dialog)) {
            Soon(use, 10);
            return;
        }
        seen = true;
        EXPECT_EQ(dialog->objectName(), "318");
        EXPECT_EQ(dialog->windowTitle(), "USB-Gateway neue Software laden...");
        EXPECT_EQ(dialog->Control<QLabel>(Dlg::kStatus)->text(), "Bootloader OK.");
        EXPECT_EQ(dialog->Control<QLabel>(Dlg::kFileName)->text(), "Zuerst File auswählen...");
        EXPECT_EQ(dialog->Control<QLineEdit>(Dlg::kEditAddress)->text(), "00002000");
        EXPECT_FALSE(dialog->Control(Dlg::kCheckBootloader)->isVisibleTo(dialog));
        EXPECT_FALSE(dialog->Control(Dlg::kLoadButton)->isEnabled());
        EXPECT_TRUE(dialog->Control(Dlg::kChooseButton)->isEnabled());
        EXPECT_EQ(dialog->Control<QPushButton>(Dlg::kChooseButton)->text(), "Software wählen...");
        EXPECT_EQ(dialog->Control<QPushButton>(Dlg::kLoadButton)->text(), "Software laden...");
        EXPECT_EQ(dialog->Control<QPushButton>(Dlg::kInfoButton)->text(), "Info");
        EXPECT_EQ(dialog->Control<QPushButton>(IDCANCEL)->text(), "Beenden");

        dialog->chooseFile = [&path] { return path; };
        dialog->Control<QPushButton>(Dlg::kChooseButton)->click();
        EXPECT_EQ(dialog->Control<QLabel>(Dlg::kDuration)->text(),
                  "ungefähre Download-Dauer: 0 Sek.");
        EXPECT_TRUE(dialog->Control(Dlg::kLoadButton)->isEnabled());
        Snapshot(dialog, "firmware-download-318");
        dialog->Control<QPushButton>(Dlg::kLoadButton)->click();  // runs and ends the dialog
        if (dialog->isVisible()) {  // a failed run keeps it open: end it, the test fails below
            ADD_FAILURE() << StdStr(dialog->Control<QLabel>(Dlg::kStatus)->text());
            dialog->Control<QPushButton>(IDCANCEL)->click();
        }
    };
    Soon(use);
    ASSERT_NE(app->Router().Target(CommandRouter::Document), nullptr);
    EXPECT_TRUE(
        app->Router().Target(CommandRouter::Document)->RunCommand(cmd::kGatewaySoftwareUpdate));
    ASSERT_TRUE(seen);
    EXPECT_EQ(memory.Read(0x2000, bytes.size()), bytes);
    EXPECT_TRUE(memory.SlotActive(1));
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{firmware_text::kLoadSucceeded});
}

TEST_F(GatewaySoftwareUpdate, ABrokenBootloaderLeavesNothingToChoose) {
    memory.InstallBootloader(sim::Bytes(400, 0x3C), {}, 0x1234);
    bool seen = false;
    std::function<void()> look = [&] {
        auto* dialog = qobject_cast<Dlg*>(QApplication::activeModalWidget());
        if (!dialog || Checking(*dialog)) {
            Soon(look, 10);
            return;
        }
        seen = true;
        EXPECT_EQ(dialog->Control<QLabel>(Dlg::kStatus)->text(),
                  "Bootloader-Check fehlgeschlagen! SW-Update nicht möglich.");
        EXPECT_FALSE(dialog->Control(Dlg::kChooseButton)->isEnabled());
        EXPECT_FALSE(dialog->Control(Dlg::kLoadButton)->isEnabled());
        dialog->Control<QPushButton>(IDCANCEL)->click();
    };
    Soon(look);
    OnGatewaySoftwareUpdate(*doc);
    EXPECT_TRUE(seen);
}

// A device that does not answer: the dialog is up while its bootloader is checked, the windows
// are served during every wait of the check, and "Beenden" ends the check at the wait it is in
// and closes the dialog.
TEST_F(GatewaySoftwareUpdate, ADeviceThatDoesNotAnswerCanBeLeftWhileItIsChecked) {
    CComp& comp = AddComp(*doc, 16, 100, 60, "Licht");
    sim.AddDevice(comp.id);
    sim.SetDeviceSilentFrom(comp.id, 1);
    int pumpsWhileUp = 0;
    QString statusWhileUp;
    ui.onPump = [&] {
        auto* dialog = qobject_cast<Dlg*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        if (++pumpsWhileUp < 3) return;
        statusWhileUp = dialog->Control<QLabel>(Dlg::kStatus)->text();
        if (pumpsWhileUp == 3) dialog->Control<QPushButton>(IDCANCEL)->click();
    };
    // Should the dialog stay after the check, it is ended here and the test fails below.
    bool stayedOpen = false;
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<Dlg*>(QApplication::activeModalWidget());
        if (!dialog || Checking(*dialog)) return;
        stayedOpen = true;
        dialog->Control<QPushButton>(IDCANCEL)->click();
    });
    guard.start(10);
    RunFirmwareDownloadDialog(*doc, &comp);
    ui.onPump = nullptr;
    EXPECT_EQ(pumpsWhileUp, 3);  // the wait ended in the turn "Beenden" was pressed
    EXPECT_EQ(statusWhileUp, "Bootloader wird überprüft...");
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The gateway pulled off the line while its new software goes in: the download ends at the write
// that finds it gone, the dialog stays with the failure, and the user is told with the port's name.
TEST_F(GatewaySoftwareUpdate, AGatewayPulledDuringTheDownloadIsToldWithItsPort) {
    const sim::Bytes bytes = sim::MakeFirmwareFile({}, 1000);
    const std::filesystem::path path = TempFolder() / "gateway.rfp";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    sim.UnplugAtCommand(sim::kCmdWriteMemory, 5);
    // The write's reply wait outlasts the whole run: only the pulled line can end the download.
    GatewayTimingOf(TestState()).replyTimeoutMs = kLongerThanTheRunMs;
    bool seen = false;
    std::function<void()> use = [&] {
        auto* dialog = qobject_cast<Dlg*>(QApplication::activeModalWidget());
        if (!dialog || Checking(*dialog)) {
            Soon(use, 10);
            return;
        }
        seen = true;
        dialog->chooseFile = [&path] { return path; };
        dialog->Control<QPushButton>(Dlg::kChooseButton)->click();
        dialog->Control<QPushButton>(Dlg::kLoadButton)->click();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(StdStr(dialog->Control<QLabel>(Dlg::kStatus)->text()),
                  LoadString(firmware_text::kLoadFailed));
        dialog->Control<QPushButton>(IDCANCEL)->click();
    };
    Soon(use);
    OnGatewaySoftwareUpdate(*doc);
    ASSERT_TRUE(seen);
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{gateway_text::kLostDuringSoftwareDownload});
    ASSERT_FALSE(ui.calls.empty());
    EXPECT_NE(ui.calls.back().text.find("( " + sim.PortPath() + " )"), std::string::npos);
    EXPECT_FALSE(doc->IsGatewayConnected());
}

// For a device (as its context menu will open it): its name in the caption; without a gateway
// the bootloader cannot be checked, so nothing can be chosen.
TEST(FirmwareDownloadDialog, ForADeviceWithoutGatewayNothingCanBeChosen) {
    ScriptedUi ui;
    CZinkoDoc doc(true, TestServices());
    CComp comp(TestServices(), 16, 196608, true, 7);
    comp.name = "Licht Küche";
    Dlg dialog(doc, &comp);
    dialog.Initialize();
    QCoreApplication::processEvents();  // the check runs once the dialog is up
    EXPECT_EQ(dialog.windowTitle(), "'Licht Küche' neue Software laden...");
    EXPECT_EQ(dialog.Control<QLabel>(Dlg::kStatus)->text(),
              "Bootloader-Check fehlgeschlagen! SW-Update nicht möglich.");
    EXPECT_FALSE(dialog.Control(Dlg::kChooseButton)->isEnabled());
    EXPECT_FALSE(dialog.Control(Dlg::kLoadButton)->isEnabled());
    EXPECT_TRUE(ui.calls.empty());
}

// The way search shows its texts in the download progress window, as the program sets it up.
TEST(DownloadProgressWindow, ShowsTheSearchTextsAndGoesAwayAfterwards) {
    QtUi qtUi(TestState());
    // The program's main window, which lies in the test's program.
    QWidget mainWindow;
    InTestProgram(mainWindow);
    qtUi.SetParentWindow(&mainWindow);
    InstallDownloadProgressWindow(qtUi);
    const ServiceSlot<Ui*> inForce(&ProgramServices::ui, &qtUi);
    auto findWindow = [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == "2139" && w->isVisible())
                return qobject_cast<CDownloadProgressDlg*>(w);
        }
        return static_cast<CDownloadProgressDlg*>(nullptr);
    };
    CZinkoDoc doc(true, TestServices());
    {
        RouteCalculationScope scope(doc);
        ShowSearchText(TestServices(), "Weg wird gesucht...");
        CDownloadProgressDlg* window = findWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->Control<QLabel>(CDownloadProgressDlg::kText)->text(),
                  "Weg wird gesucht...");
        qtUi.ProgressSetRange(10);
        qtUi.ProgressSetPos(4);
        auto* bar = window->Control<QProgressBar>(CDownloadProgressDlg::kProgressBar);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(bar->value(), 4);
        Snapshot(window, "download-progress-2139");
    }
    EXPECT_EQ(findWindow(), nullptr);

    CDownloadProgressDlg fresh(UiStateOf(TestState()), &mainWindow);
    EXPECT_FALSE(fresh.isVisible());  // created hidden
    EXPECT_EQ(fresh.Control<QLabel>(CDownloadProgressDlg::kText)->text(), "Download läuft...");
}

// Work that stops on "Abbrechen" (a data-point list download) gets the button; a press, handled
// by a pump of the work's waits, stops them. Meanwhile the window alone takes the input.
TEST(DownloadProgressWindow, OffersAbbrechenToWorkThatStopsOnIt) {
    QtUi qtUi(TestState());
    // The program's main window, which lies in the test's program.
    QWidget mainWindow;
    InTestProgram(mainWindow);
    qtUi.SetParentWindow(&mainWindow);
    InstallDownloadProgressWindow(qtUi);
    const ServiceSlot<Ui*> inForce(&ProgramServices::ui, &qtUi);
    qtUi.ProgressOpen({});
    CDownloadProgressDlg* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == "2139" && w->isVisible())
            window = qobject_cast<CDownloadProgressDlg*>(w);
    }
    ASSERT_NE(window, nullptr);
    auto* cancel = window->Control<QPushButton>(IDCANCEL);
    EXPECT_FALSE(cancel->isVisible());  // offered only to work that stops on it
    qtUi.ProgressOfferCancel();
    EXPECT_TRUE(cancel->isVisible());
    EXPECT_EQ(cancel->text(), "Abbrechen");
    EXPECT_EQ(TransferInputWindow(UiStateOf(TestState())), window);
    {
        const StoppableWaits waits(TestServices(), [&qtUi] { return qtUi.ProgressCancelled(); });
        EXPECT_FALSE(IsWaitStopRequested(TestState()));
        QMetaObject::invokeMethod(cancel, "click", Qt::QueuedConnection);
        qtUi.PumpMessages();
        EXPECT_TRUE(IsWaitStopRequested(TestState()));
    }
    qtUi.ProgressClose();
    EXPECT_EQ(TransferInputWindow(UiStateOf(TestState())), nullptr);
}

}  // namespace
