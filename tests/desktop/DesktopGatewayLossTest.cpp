// The gateway pulled on a real desktop, with the program's real message boxes: while the program
// sits idle, at "Verbinden", at "Gateway Reset" and during each transfer (read-in, load, gateway
// firmware download, data-point list, RF settings, test operation, monitor). The user is told
// once, naming the port: one message box with the text for what ended, or while nothing ran a
// status-bar line; never a second box nor one that blames another program. Run under openbox
// against the simulated gateway behind its pseudo-terminal, whose end closes the line as an
// unplugged adapter does.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DesktopSupport.h"
#include "app/CommandIds.h"
#include "app/DataPointListSettingsDlg.h"
#include "app/DatapointListDialogs.h"
#include "app/FirmwareDownloadDlg.h"
#include "app/MainFrame.h"
#include "app/OptionsDialogs.h"
#include "app/PlanListCtrl.h"
#include "app/ShellStrings.h"
#include "app/ZinkoApp.h"
#include "app/ZinkoView.h"
#include "comm/Gateway.h"
#include "comm/GatewayStringIds.h"
#include "comm/GatewayTransport.h"
#include "comm/LinkSettings.h"
#include "model/Comp.h"
#include "model/LoadBlocks.h"
#include "model/LongOperations.h"
#include "model/TransferStates.h"
#include "model/ZinkoDoc.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "sim/SimFirmware.h"
#include "sim/SimGateway.h"
#include "sim/SimInstallation.h"
#include "sim/SimTelegram.h"
#include "support/GatewayStatus.h"
#include "support/OperationStates.h"
#include "support/TestServices.h"
#include "support/qt/ProgramFixture.h"
#include "tools/MonitorDlg.h"
#include "tools/RfSettingsDlg.h"
#include "tools/TestOperationDlg.h"
#include "ui/Commands.h"

namespace desktop_gateway_loss {
namespace {

constexpr std::uint8_t kIdentifyCommand = 0x0B;  // the first command of every connect try
constexpr int kGuardMs = 20000;                  // a failure guard only, never a measure

// Notes every message box as it opens, with its text, and answers it as the user would: "Ja" to
// the load's question, OK or "Nein" to anything else.
class BoxWatch final : public QObject {
public:
    BoxWatch() { qApp->installEventFilter(this); }
    ~BoxWatch() override { qApp->removeEventFilter(this); }

    std::vector<std::string> texts;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* box = qobject_cast<QMessageBox*>(object);
        if (!box || event->type() != QEvent::Show) return false;
        // As the user reads it: the joiners that keep a port's path on one line are unseen.
        texts.push_back(box->text().remove(QChar(0x2060)).toStdString());
        QTimer::singleShot(0, box, [box] { Answer(*box); });
        return false;
    }

private:
    static void Answer(QMessageBox& box) {
        QAbstractButton* choice = nullptr;
        for (QAbstractButton* button : box.buttons()) {
            const auto role = box.buttonRole(button);
            if (role == QMessageBox::YesRole) choice = button;
            if (!choice && (role == QMessageBox::AcceptRole || role == QMessageBox::NoRole)) {
                choice = button;
            }
        }
        (choice ? choice : box.buttons().first())->click();
    }
};

class DesktopGatewayLoss : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DESKTOP();
        GatewayTimingOf(TestState()).serialSettleMs = 20;
        GatewayTimingOf(TestState()).resetPauseMs = 20;
        // The simulated gateway answers every command while it is plugged; a pulled one ends the
        // wait by hanging up. Its reply time is a hang guard only, so that a busy machine keeping
        // its thread waiting is no lost reply.
        GatewayTimingOf(TestState()).replyTimeoutMs = kGuardMs;
        // The real message boxes.
        app = StartProgram(nullptr, ProgramStart().WithPort(gateway->StablePath()).Shown());
        ASSERT_NE(app, nullptr);
        doc = app->Document();
        ASSERT_TRUE(
            RunUntil([&] { return app->Frame()->isVisible() && ShowsConnected(); }, kGuardMs));
        ASSERT_TRUE(RunUntil([&] { return GatewayStatusesTaken(*doc) > 0; }, kGuardMs));
        watch = std::make_unique<BoxWatch>();
        attendant.setInterval(20);
        QObject::connect(&attendant, &QTimer::timeout, [this] { Attend(); });
        attendant.start();
    }
    void TearDown() override {
        attendant.stop();
        watch.reset();
        if (IsTransferRunning(TestState())) {
            SetAbortRequested(TestState(), true);
            RunUntil([] { return !IsTransferRunning(TestState()); }, kGuardMs);
        }
        if (doc) doc->SetModifiedFlag(false);
        CloseProgram(app);
    }

    // The gateway back on the line and the program connected to it, after a case that pulled it.
    void ConnectAgain() {
        if (!GatewayIsOpen(TestState())) {
            gateway->Replug();
            TriggerEnabled(*app->Frame(), cmd::kConnectGateway);
        }
        ASSERT_TRUE(ShowsConnected());
    }

    // The window the user works in just now, given to the test's answer for it. A window the
    // answer leaves up past the guard fails the test and is closed, so that a case whose box never
    // comes ends in a failure rather than in a modal loop nobody leaves.
    void Attend() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && qobject_cast<QMessageBox*>(modal)) return;  // the watch answers those
        if (answer) answer(modal);
        if (GuardRanOut(QApplication::activeModalWidget())) CloseStuck();
    }
    bool GuardRanOut(QWidget* modal) {
        if (modal != inFront) {
            inFront = modal;
            inFrontSince.start();
        }
        return modal && inFrontSince.elapsed() > kGuardMs;
    }
    void CloseStuck() {
        std::string seen;
        for (const std::string& text : watch->texts) seen += "\n  " + text;
        ADD_FAILURE() << inFront->metaObject()->className() << " stayed up; boxes seen:" << seen;
        SetAbortRequested(TestState(), true);
        if (auto* dialog = qobject_cast<QDialog*>(inFront.data())) dialog->reject();
        inFront = nullptr;
    }

    bool Enabled(int id) const { return app->Frame()->Action(id)->isEnabled(); }
    bool ShowsClosed() const {
        app->Frame()->UpdateCommandStates();
        return Enabled(cmd::kConnectGateway) && !Enabled(cmd::kDisconnectGateway);
    }
    bool ShowsConnected() const {
        app->Frame()->UpdateCommandStates();
        return !Enabled(cmd::kConnectGateway) && Enabled(cmd::kDisconnectGateway);
    }
    bool TransferOver() const {
        return !IsTransferRunning(TestState()) && doc->progress == nullptr;
    }
    std::string Port() const { return gateway->StablePath(); }
    std::string Expected(int message) const { return Format(LoadString(message), Port()); }
    // Boxes that name the gateway's port.
    std::vector<std::string> BoxesNamingThePort() const {
        std::vector<std::string> naming;
        for (const std::string& text : watch->texts) {
            if (text.find("( " + Port() + " )") != std::string::npos) naming.push_back(text);
        }
        return naming;
    }
    bool Told() const { return !BoxesNamingThePort().empty(); }
    // Told once, with the text for what ended and the port.
    void ExpectToldOnce(int message) const {
        EXPECT_EQ(BoxesNamingThePort(), std::vector<std::string>{Expected(message)});
        EXPECT_FALSE(GatewayIsOpen(TestState()));
        EXPECT_TRUE(ShowsClosed());
    }
    // Mains devices of the installation that the project holds as read in completely.
    std::vector<CComp*> InstalledDevices(int type = 16) {
        std::vector<CComp*> devices;
        for (std::uint32_t id : {196608u, 196609u, 196610u}) {
            installation.AddDevice(id, static_cast<std::uint16_t>(type), 7, 0, 7, 1);
            CComp& c = AddComp(*doc, type, 100 + static_cast<int>(id % 8) * 80, 100, "Raum");
            c.swMajor = 7;
            c.planned = 0;
            c.batteryState = 7;
            c.readMask = loadblocks::kAll;
            devices.push_back(&c);
        }
        app->Frame()->View()->UpdateAllViews();
        return devices;
    }

    std::unique_ptr<sim::SimGateway> gateway = std::make_unique<sim::SimGateway>();
    sim::SimInstallation installation{*gateway};
    std::unique_ptr<CZinkoApp> app;
    CZinkoDoc* doc = nullptr;
    std::unique_ptr<BoxWatch> watch;
    QTimer attendant;
    std::function<void(QWidget* modal)> answer;  // what the user does in the window in front
    QPointer<QWidget> inFront;                    // the window in front at the last look
    QElapsedTimer inFrontSince;                   // a failure guard only, never a measure
};

// Nothing runs: the status bar tells it with the port until the next "Verbinden", in a short
// line with the whole text as its tip; no box.
TEST_F(DesktopGatewayLoss, WhileIdleTheStatusBarTellsIt) {
    gateway->Unplug();
    ASSERT_TRUE(RunUntil([&] { return ShowsClosed(); }, kGuardMs));
    for (const char* when : {"at once", "a while later"}) {
        SCOPED_TRACE(when);
        // The port by its path, or by the last part of it where the whole path has no room
        // beside the idle prompt and the other panes.
        const std::string line = app->Frame()->GatewayLossLine().toStdString();
        const std::string lastPart =
            QFileInfo(QString::fromStdString(Port())).fileName().toStdString();
        EXPECT_TRUE(line == Expected(shell_text::kGatewayLostPane) ||
                    line == Format(LoadString(shell_text::kGatewayLostPane), lastPart))
            << line;
        EXPECT_EQ(app->Frame()->GatewayLossPane()->toolTip().toStdString(),
                  Expected(gateway_text::kConnectionLostIdle));
        EXPECT_TRUE(app->Frame()->GatewayLossPane()->isVisible());
        EXPECT_TRUE(watch->texts.empty());
        RunLoop(300);  // it stays
    }
    ASSERT_NO_FATAL_FAILURE(ConnectAgain());
    EXPECT_TRUE(RunUntil([&] { return app->Frame()->GatewayLossPane()->isHidden(); }, kGuardMs));
}

// "Verbinden" and "Gateway Reset" reaching a gateway pulled as they talk to it.
TEST_F(DesktopGatewayLoss, AtVerbindenOrGatewayResetOneBoxTellsIt) {
    struct Case {
        const char* name;
        int command;
        std::uint8_t pulledAt;
        int message;
        // The gateway pulled at the reset goes when its thread takes the frame: the pause after
        // the reset leaves it that long on a busy machine, so the reset finds the port gone.
        std::uint32_t resetPauseMs = 20;
    };
    const Case cases[] = {
        {"Verbinden", cmd::kConnectGateway, kIdentifyCommand, gateway_text::kConnectionLostIdle},
        {"Gateway Reset", cmd::kGatewayReset, sim::kCmdReset, gateway_text::kConnectionLostReset,
         2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(ConnectAgain());
        GatewayTimingOf(TestState()).resetPauseMs = c.resetPauseMs;
        if (c.command == cmd::kConnectGateway)
            TriggerEnabled(*app->Frame(), cmd::kDisconnectGateway);
        watch->texts.clear();
        gateway->UnplugAtCommand(c.pulledAt, 1);
        TriggerEnabled(*app->Frame(), c.command);
        RunUntil([&] { return Told() && !QApplication::activeModalWidget(); }, kGuardMs);
        ExpectToldOnce(c.message);
    }
}

// "Einlesen...": the search under way when the gateway goes.
TEST_F(DesktopGatewayLoss, DuringAReadIn) {
    installation.AddDevice(196608u, 16, 7, 0, 7, 1);
    answer = [&](QWidget* modal) {
        auto* settings = qobject_cast<CProjectSettingsDlg*>(modal);
        if (!settings) return;
        // The read-in's settings are taken; whatever its end asks is cancelled.
        settings->Control<QPushButton>(IsReadInActive(TestState()) ? IDCANCEL : IDOK)->click();
    };
    TriggerEnabled(*app->Frame(), cmd::kReadIn);
    ASSERT_TRUE(RunUntil([] { return IsReadInActive(TestState()); }, kGuardMs));
    RunLoop(300);  // the search is under way
    gateway->Unplug();
    EXPECT_TRUE(RunUntil([&] { return Told() && TransferOver(); }, kGuardMs));
    ExpectToldOnce(gateway_text::kConnectionLost);
}

// "Alle Geräte laden...", pulled at its twelfth telegram.
TEST_F(DesktopGatewayLoss, DuringALoad) {
    InstalledDevices();
    gateway->UnplugAtCommand(sim::kFrameSendTelegram, 12);
    TriggerEnabled(*app->Frame(), cmd::kLoadAll);  // its question is answered "Ja"
    EXPECT_TRUE(RunUntil([&] { return Told() && TransferOver(); }, kGuardMs));
    ExpectToldOnce(gateway_text::kConnectionLost);
}

// "Gateway SW-Update...", pulled while the new software goes in.
TEST_F(DesktopGatewayLoss, DuringTheGatewaysFirmwareDownload) {
    sim::SimFirmwareMemory memory{*gateway};
    const PatientChecksum patient;
    memory.InstallBootloader(sim::Bytes(1700, 0x3C));
    memory.SetSlot(1, true, 0x2000, 600);
    const sim::Bytes bytes = sim::MakeFirmwareFile({}, 1000);
    const std::filesystem::path file = TempFolder() / "gateway.rfp";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    gateway->UnplugAtCommand(sim::kCmdWriteMemory, 5);
    bool loading = false;
    std::string status;  // what the window said last, for a download that never starts
    answer = [&](QWidget* modal) {
        auto* dialog = qobject_cast<CFirmwareDownloadDlg*>(modal);
        if (!dialog) return;
        status = dialog->Control<QLabel>(CFirmwareDownloadDlg::kStatus)->text().toStdString();
        if (!loading && dialog->Control(CFirmwareDownloadDlg::kChooseButton)->isEnabled()) {
            loading = true;
            dialog->chooseFile = [file] { return file; };
            dialog->Control<QPushButton>(CFirmwareDownloadDlg::kChooseButton)->click();
            dialog->Control<QPushButton>(CFirmwareDownloadDlg::kLoadButton)->click();
        } else if (Told()) {
            dialog->Control<QPushButton>(IDCANCEL)->click();
        }
    };
    ASSERT_NE(app->Router().Target(CommandRouter::Document), nullptr);
    app->Router().Target(CommandRouter::Document)->RunCommand(cmd::kGatewaySoftwareUpdate);
    EXPECT_TRUE(loading) << "the download did not start; the window said: " << status;
    ExpectToldOnce(gateway_text::kLostDuringSoftwareDownload);
}

// "Datenpunktliste erstellen" loading the list into a device by radio.
TEST_F(DesktopGatewayLoss, DuringADataPointListDownload) {
    CComp& device = *InstalledDevices(60).front();
    CComp& light = AddComp(*doc, 16, 120, 300, "Licht");
    ASSERT_TRUE(device.SetTarget(TestState(), 0, light.id, light.id, 2, 0));
    light.AppendSensorEntry(device.id, 0, 2);
    gateway->UnplugAtCommand(sim::kFrameSendTelegram, 3);
    bool chosen = false;
    answer = [&](QWidget* modal) {
        auto* settings = qobject_cast<CDataPointListSettingsDlg*>(modal);
        if (!settings || chosen) return;
        chosen = true;
        settings->Control<QRadioButton>(CDataPointListSettingsDlg::kRadioSaveAsFile + 1)->click();
        settings->Control<QPushButton>(IDOK)->click();
    };
    CreateDatapointList(*doc, device, app->Frame()->View()->Plan());
    EXPECT_TRUE(chosen);
    RunUntil([&] { return Told() && !QApplication::activeModalWidget(); }, kGuardMs);
    ExpectToldOnce(gateway_text::kLostDuringDatapointList);
}

// "Gateway RF Settings..." confirmed after the gateway went.
TEST_F(DesktopGatewayLoss, DuringTheGatewaysRfSettings) {
    bool confirmed = false;
    answer = [&](QWidget* modal) {
        auto* dialog = qobject_cast<CRfSettingsDlg*>(modal);
        if (!dialog || confirmed) return;
        confirmed = true;
        gateway->Unplug();
        dialog->Control<QPushButton>(IDOK)->click();
    };
    TriggerEnabled(*app->Frame(), cmd::kGatewayRfSettings);
    EXPECT_TRUE(confirmed);
    RunUntil([&] { return Told() && !QApplication::activeModalWidget(); }, kGuardMs);
    ExpectToldOnce(gateway_text::kLostDuringRfSettings);
}

// "Aufzeichnen..." open, with or without a device in test operation, when the gateway goes: the
// monitor stays open with what it recorded, and the box tells what ended.
TEST_F(DesktopGatewayLoss, DuringTheMonitorAndTheTestOperation) {
    struct Case {
        const char* name;
        bool testOperation;
        int message;
    };
    const Case cases[] = {
        {"monitor", false, gateway_text::kLostDuringMonitor},
        {"test operation", true, gateway_text::kLostDuringTestOperation},
    };
    CComp& actuator = AddComp(*doc, 16, 100, 100, "Licht Flur");
    gateway->AddDevice(actuator.id);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(ConnectAgain());
        watch->texts.clear();
        if (c.testOperation) {
            answer = [](QWidget* modal) {
                auto* settings = qobject_cast<CTestOperationDlg*>(modal);
                if (!settings) return;
                settings->Control<QLineEdit>(CTestOperationDlg::kEditInterval)->setText("300");
                settings->Control<QPushButton>(IDOK)->click();
            };
            app->Frame()->View()->Plan()->OnTestOperation(actuator);
            ASSERT_EQ(actuator.testActive, 1);
        }
        bool pulled = false;
        bool closed = false;
        answer = [&](QWidget* modal) {
            auto* monitor = qobject_cast<CMonitorDlg*>(modal);
            if (!monitor) return;
            if (!pulled) {
                pulled = true;
                gateway->Unplug();
            } else if (Told() && actuator.testActive == 0 && !closed) {
                closed = true;
                monitor->Control<QPushButton>(IDOK)->click();
            }
        };
        TriggerEnabled(*app->Frame(), cmd::kRecord);
        RunUntil([&] { return closed; }, kGuardMs);
        EXPECT_TRUE(pulled) << "the monitor did not open";
        ExpectToldOnce(c.message);
    }
}

}  // namespace
}  // namespace desktop_gateway_loss
