// The first seconds after the start, on a real desktop with the simulated gateway: the main window
// is up while the program looks for its gateway, and takes what the user does meanwhile through
// the X server: the "Datei" menu opens, Ctrl+O and a project file dropped from another program are
// carried out once the search has ended (the status bar says so until then), and a start that
// finds no gateway says so in the status bar after its message, as a gateway that went away does.
// A project given on the command line says what its opening has to say over the main window.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DesktopSupport.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/PlanListCtrl.h"
#include "app/ShellStrings.h"
#include "app/ZinkoApp.h"
#include "app/ZinkoView.h"
#include "comm/Gateway.h"
#include "comm/GatewaySearchWaits.h"
#include "comm/LinkSettings.h"
#include "model/DocServiceTextIds.h"
#include "model/ZinkoDoc.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "sim/SimGateway.h"
#include "support/TestServices.h"
#include "support/qt/ProgramFixture.h"

namespace desktop_start {
namespace {

constexpr int kGuardMs = 30000;  // a failure guard only, never a measure

// Whether the X server shows the window (mapped, and every window it lies in too).
bool Viewable(const QWidget* window) {
    return RunTool("xwininfo", {"-id", QString::number(XWindow(window))}).find("IsViewable") !=
           std::string::npos;
}

// With ZK_SNAPSHOT_DIR set, saves the whole screen as the user sees it there as <name>.png.
void SnapshotScreen(const char* name) {
    const QString folder = qEnvironmentVariable("ZK_SNAPSHOT_DIR");
    if (folder.isEmpty()) return;
    QGuiApplication::primaryScreen()->grabWindow(0).save(folder + "/" + name + ".png");
}

class DesktopStart : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DESKTOP();
        GatewayTimingOf(TestState()).replyTimeoutMs = kGuardMs;
        // A project of one device, to be opened.
        project = TempFolder() / "Haus.vyr";
        {
            CZinkoDoc made(true, TestServices());
            AddComp(made, 16, 200, 150, "Licht");
            ASSERT_TRUE(made.WriteProjectFile(project));
        }
        // Every message box is answered with its default button, as Enter gives it.
        attendant.setInterval(20);
        QObject::connect(&attendant, &QTimer::timeout, [this] { AnswerBox(); });
        attendant.start();
    }
    void TearDown() override {
        attendant.stop();
        if (app) app->Document()->SetModifiedFlag(false);
        CloseProgram(app);
    }

    void AnswerBox() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == answered) return;
        answered = box;
        boxTexts.push_back(box->text().toStdString());
        if (onBox) onBox(*box);
        QTimer::singleShot(0, box, [box] {
            QAbstractButton* button =
                box->defaultButton() ? box->defaultButton() : box->buttons().first();
            button->click();
        });
    }

    // Starts the shown program on `port` and runs `during` inside its gateway search, once the
    // search has sent its first command: the gateway's answers wait until `during` returned.
    // Returns once the search has ended.
    void StartAndActDuringSearch(const std::string& port, const std::function<void()>& during) {
        gateway.HoldCommandAnswers();
        app = StartProgram(nullptr, ProgramStart().WithPort(port).Shown().BeforeGatewaySearch());
        ASSERT_NE(app, nullptr);
        ASSERT_TRUE(app->GatewaySearchPending());
        bool ran = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (ran || !IsGatewaySearchRunning(TestState()) || !gateway.WaitForHostFrames(1, 0))
                return;
            ran = true;
            watch.stop();
            during();
            gateway.ReleaseCommandAnswers();
        });
        watch.start(5);
        AwaitGatewaySearch(*app);
        watch.stop();
        gateway.ReleaseCommandAnswers();
        EXPECT_TRUE(ran) << "the search ended before the test could act in it";
    }

    QString StatusMessage() const { return app->Frame()->statusBar()->currentMessage(); }
    QFileDialog* OpenFileDialog() const {
        return qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    }

    sim::SimGateway gateway;
    std::filesystem::path project;
    std::unique_ptr<CZinkoApp> app;
    QTimer attendant;
    QPointer<QMessageBox> answered;
    std::vector<std::string> boxTexts;
    // Looks at each box before it is answered.
    std::function<void(QMessageBox&)> onBox;
};

// A click on "Datei" opens the menu during the search; Ctrl+O is taken, the status bar says that
// "Öffnen" follows, and the file dialog opens once the search has ended.
TEST_F(DesktopStart, MenusAndKeysDuringTheGatewaySearchAreTaken) {
    bool menuOpened = false;
    QString waiting;
    StartAndActDuringSearch(gateway.PortPath(), [&] {
        CMainFrame* frame = app->Frame();
        QMenu* file = frame->Popup("&Datei");
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(FocusForRealInput(frame->View()->Plan()));
        QMenuBar* bar = frame->menuBar();
        RealClick(bar, bar->actionGeometry(file->menuAction()).center());
        menuOpened = ProcessUntil([&] { return file->isVisible(); }, kGuardMs);
        RealKeys("Escape");
        ASSERT_TRUE(ProcessUntil([&] { return !file->isVisible(); }, kGuardMs));
        ASSERT_TRUE(FocusForRealInput(frame->View()->Plan()));
        RealKeys("ctrl+o");
        EXPECT_EQ(OpenFileDialog(), nullptr) << "the file dialog opened during the search";
        waiting = StatusMessage();
    });
    EXPECT_TRUE(menuOpened) << "a click on \"Datei\" did not open the menu during the search";
    EXPECT_TRUE(waiting.endsWith("Danach folgt 'Öffnen...'.")) << waiting.toStdString();
    EXPECT_TRUE(app->Document()->IsGatewayConnected());
    // The file dialog, once the search has ended; closed again as it came.
    bool dialogShown = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QFileDialog* files = OpenFileDialog(); files && files->isVisible()) {
            dialogShown = true;
            files->reject();
        }
    });
    closer.start(20);
    EXPECT_TRUE(
        RunUntil([&] { return dialogShown && !QApplication::activeModalWidget(); }, kGuardMs))
        << "Ctrl+O opened nothing after the search";
}

// A project file dropped from another program on the plan during the search is opened, as
// "Öffnen" opens one, once the search has ended: the project under the search stays until then.
TEST_F(DesktopStart, AFileDroppedDuringTheGatewaySearchOpensAfterIt) {
    DesktopPeer peer;
    ASSERT_TRUE(peer.Started());
    bool replacedInSearch = true;
    QString waiting;
    StartAndActDuringSearch(gateway.PortPath(), [&] {
        CPlanListCtrl* plan = app->Frame()->View()->Plan();
        const QPoint middle = plan->visibleRegion().boundingRect().center();
        const auto action =
            peer.DragTo("url", QString::fromStdString(project.string()), plan, middle);
        ASSERT_TRUE(action.has_value()) << "the drop did not end";
        // The drop's own handling is over once the peer heard its end.
        RunLoop(1);
        replacedInSearch = !app->Document()->pathName.empty() || !app->Document()->comps.empty();
        waiting = StatusMessage();
    });
    EXPECT_FALSE(replacedInSearch) << "the drop replaced the project during the search";
    EXPECT_TRUE(waiting.endsWith("Danach wird 'Haus.vyr' geöffnet.")) << waiting.toStdString();
    ASSERT_TRUE(RunUntil([&] { return app->Document()->pathName == project; }, kGuardMs))
        << "the dropped file was not opened after the search";
    EXPECT_EQ(app->Document()->comps.size(), 1u);
    EXPECT_TRUE(app->Document()->IsGatewayConnected());
    EXPECT_TRUE(app->Frame()->GatewayLossPane()->isHidden());
}

// While the search looks for the gateway there is none to talk to: what needs it is greyed in the
// menus and the toolbar (it would be promised for after the search, which may find none), and is
// offered once the search has connected the gateway.
TEST_F(DesktopStart, WhatNeedsTheGatewayIsOfferedOnceTheSearchConnectedIt) {
    const int needGateway[] = {cmd::kReadIn, cmd::kDisconnectGateway, cmd::kGatewayReset,
                               cmd::kGatewayRfSettings, cmd::kRecord};
    std::vector<std::string> offeredInSearch;
    StartAndActDuringSearch(gateway.PortPath(), [&] {
        CMainFrame* frame = app->Frame();
        frame->UpdateCommandStates();
        for (int id : needGateway) {
            QAction* action = frame->Action(id);
            ASSERT_NE(action, nullptr) << id;
            if (action->isEnabled()) offeredInSearch.push_back(action->text().toStdString());
        }
    });
    EXPECT_TRUE(offeredInSearch.empty())
        << "offered before a gateway was connected: " << ::testing::PrintToString(offeredInSearch);
    ASSERT_TRUE(app->Document()->IsGatewayConnected());
    app->Frame()->UpdateCommandStates();
    for (int id : needGateway)
        EXPECT_TRUE(app->Frame()->Action(id)->isEnabled()) << app->Frame()->Action(id)->text().toStdString();
}

// A start whose search finds no gateway tells it in a box; after the box the status bar keeps
// saying it, as it does for a gateway that went away.
TEST_F(DesktopStart, AStartWithoutGatewaySaysSoInTheStatusBarAfterItsBox) {
    const std::string port = (TempFolder() / "kein-gateway").string();
    app = StartProgram(nullptr, ProgramStart().WithPort(port).Shown());
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(RunUntil([&] { return !QApplication::activeModalWidget(); }, kGuardMs));
    ASSERT_EQ(boxTexts.size(), 1u);
    EXPECT_EQ(boxTexts[0].rfind("Keine Verbindung zum Gateway hergestellt...", 0), 0u)
        << boxTexts[0];
    QLabel* pane = app->Frame()->GatewayLossPane();
    ASSERT_TRUE(RunUntil([&] { return pane->isVisible(); }, kGuardMs))
        << "nothing on screen says that no gateway is connected";
    EXPECT_TRUE(app->Frame()->GatewayLossLine().contains("kein-gateway"))
        << app->Frame()->GatewayLossLine().toStdString();
    EXPECT_TRUE(pane->toolTip().startsWith("Keine Verbindung zum Gateway hergestellt..."));
    Snapshot(app->Frame(), "start-without-gateway");
}

// A project given on the command line is opened with the main window on screen: the opening's
// first notice stands in front of the window, which owns it, and not on an empty screen. The
// start's gateway search follows once the notice is answered; a file that cannot be opened leaves
// the window with an empty project.
TEST_F(DesktopStart, AProjectOnTheCommandLineSpeaksOverTheMainWindow) {
    const std::filesystem::path missing = TempFolder() / "Fehlt.vyr";
    struct Case {
        const char* what;
        std::filesystem::path file;
        std::string notice;
        const char* snapshot;
    };
    const Case cases[] = {
        {"a project", project, LoadString(docsvc_text::kOverwriteNotice),
         "command-line-project-notice"},
        {"a file that is not there", missing,
         Format(LoadString(shell_text::kFileNotFound), missing.string()),
         "command-line-missing-file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxTexts.clear();
        bool windowShown = false;
        bool inFront = false;
        bool owned = false;
        bool searchUnderNotice = true;
        onBox = [&](QMessageBox& box) {
            if (boxTexts.size() != 1) return;
            const QPointer<QMessageBox> notice(&box);
            CMainFrame* frame = TheApp(TestState())->Frame();
            searchUnderNotice = IsGatewaySearchRunning(TestState());
            windowShown = ProcessUntil([&] { return Viewable(frame); }, kGuardMs);
            inFront = windowShown &&
                      ProcessUntil([&] { return notice && StackedAbove(notice, frame); }, kGuardMs);
            owned = notice && TransientFor(notice) == XWindow(frame);
            SnapshotScreen(c.snapshot);
        };
        app = StartProgram(nullptr, ProgramStart().WithPort(gateway.PortPath()).Shown().WithArguments(
                                        {QString::fromStdString(c.file.string())}));
        onBox = nullptr;
        ASSERT_NE(app, nullptr);
        ASSERT_FALSE(boxTexts.empty());
        EXPECT_EQ(boxTexts[0], c.notice);
        EXPECT_TRUE(windowShown) << "the notice came before the main window was on screen";
        EXPECT_TRUE(inFront) << "the notice does not stand in front of the main window";
        EXPECT_TRUE(owned) << "the notice does not name the main window as its owner";
        EXPECT_FALSE(searchUnderNotice) << "the gateway search ran under the opening's notice";
        const bool opens = c.file == project;
        EXPECT_EQ(app->Document()->pathName, opens ? project : std::filesystem::path());
        EXPECT_EQ(app->Document()->comps.size(), opens ? 1u : 0u);
        EXPECT_FALSE(app->Document()->IsModified());
        EXPECT_TRUE(app->Document()->IsGatewayConnected());
        EXPECT_TRUE(app->Frame()->isVisible());
        CloseProgram(app);
    }
}

// The very first start shows its welcome and leaves the gateway closed: the status bar says from
// the start that no gateway is connected and how to connect one, as after a start that found none;
// "Gateway" → "Verbinden" connects it and the line goes.
TEST_F(DesktopStart, TheFirstStartSaysThatNoGatewayIsConnected) {
    WriteSettings(1);
    UseGatewayPort(gateway.PortPath());
    app = StartProgram(nullptr, ProgramStart().OnSettingsLeft().Shown());
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(RunUntil([&] { return !QApplication::activeModalWidget(); }, kGuardMs));
    ASSERT_EQ(boxTexts.size(), 1u);
    EXPECT_EQ(boxTexts[0].rfind("Herzlich Willkommen", 0), 0u) << boxTexts[0];
    EXPECT_FALSE(app->Document()->IsGatewayConnected());
    QLabel* pane = app->Frame()->GatewayLossPane();
    ASSERT_TRUE(RunUntil([&] { return pane->isVisible(); }, kGuardMs))
        << "nothing on screen says that no gateway is connected";
    EXPECT_TRUE(app->Frame()->GatewayLossLine().contains("'Verbinden'"))
        << app->Frame()->GatewayLossLine().toStdString();
    TriggerEnabled(*app->Frame(), cmd::kConnectGateway);
    ASSERT_TRUE(RunUntil([&] { return app->Document()->IsGatewayConnected(); }, kGuardMs));
    EXPECT_TRUE(RunUntil([&] { return pane->isHidden(); }, kGuardMs));
}

}  // namespace
}  // namespace desktop_start
