// The application object: start-up and exit with the settings file, the undo history behind the
// menu, the blank menu of long operations, opening and saving projects, help.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>

#include "app/AppSettings.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/PlanListCtrl.h"
#include "app/ShellStrings.h"
#include "app/ZinkoApp.h"
#include "app/ZinkoView.h"
#include "comm/GatewayStringIds.h"
#include "comm/GatewayTransport.h"
#include "model/DocServices.h"
#include "model/DocStringIds.h"
#include "model/LongOperations.h"
#include "model/ModelServices.h"
#include "model/ZinkoDoc.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "sim/SimGateway.h"
#include "support/OperationStates.h"
#include "support/ScriptedUi.h"
#include "support/ServiceSlot.h"
#include "support/TestPaths.h"
#include "support/TestServices.h"
#include "support/qt/ProgramFixture.h"
#include "ui/Controls.h"
#include "ui/IdleDriver.h"
#include "support/TestServices.h"

namespace {

// Whether the status bar shows the idle prompt (its label, not covered by a message).
bool IdlePromptShown(CZinkoApp& app) {
    const QString prompt = app.Frame()->IdlePrompt();
    for (const QLabel* label : app.Frame()->statusBar()->findChildren<QLabel*>()) {
        if (label->isVisible() && label->text() == prompt) return true;
    }
    return false;
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Lines(const QStringList& list) {
    return list.join('\n').toStdString();
}

QStringList StoredRecentFiles() {
    QSettings file(QSettings::NativeFormat, QSettings::UserScope, "zinko", "Tarvo RF-System");
    QStringList paths;
    for (int i = 1; i <= CZinkoApp::kRecentFileCount; ++i) {
        const QString path = file.value(QString("Recent File List/File%1").arg(i)).toString();
        if (!path.isEmpty()) paths << path;
    }
    return paths;
}

int StoredInt(const char* name) {
    QSettings file(QSettings::NativeFormat, QSettings::UserScope, "zinko", "Tarvo RF-System");
    return file.value(QString("zinko/") + name, -1).toInt();
}

class AppTest : public ::testing::Test {
protected:
    void SetUp() override { WriteSettings(0); }
    // Starts the program on the settings the test left, with the command line's arguments; a
    // start that fails fails the test.
    void Start(const QStringList& arguments = {}) {
        app = StartProgram(&ui, ProgramStart().OnSettingsLeft().WithArguments(arguments));
        started = app != nullptr;
        ASSERT_TRUE(started);
    }
    bool Enabled(int id) { return app->Router().Query(id).Enabled().value_or(false); }

    ScriptedUi ui;
    std::unique_ptr<CZinkoApp> app;
    bool started = false;
};

TEST_F(AppTest, WelcomesOnTheFirstStartOnlyAndWritesFirstBackAsZero) {
    ForgetSettings();
    Start();
    EXPECT_EQ(ui.CountMessages(shell_text::kWelcome), 1);
    app->ExitInstance();
    EXPECT_EQ(StoredInt("first"), 0);
    app.reset();
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "zinko", "Tarvo RF-System")
        .setValue("zinko/com", "/nonexistent/gateway");
    ui.calls.clear();
    Start();
    EXPECT_EQ(ui.CountMessages(shell_text::kWelcome), 0);
}

TEST_F(AppTest, SevenSnapshotsLeaveFiveUndosThenUndoIsGreyed) {
    Start();
    for (int i = 0; i < 7; ++i) PushUndoSnapshot(TestServices(), i == 0);
    int undone = 0;
    while (Enabled(cmd::kEditUndo) && undone < 10) {
        app->Router().Execute(cmd::kEditUndo);
        ++undone;
    }
    EXPECT_EQ(undone, 5);
    EXPECT_TRUE(Enabled(cmd::kEditRedo));
    // An edit after two redos drops the rest of the redo tail.
    app->Router().Execute(cmd::kEditRedo);
    app->Router().Execute(cmd::kEditRedo);
    PushUndoSnapshot(TestServices(), false);
    EXPECT_FALSE(Enabled(cmd::kEditRedo));
}

TEST_F(AppTest, UndoAndRedoAreGreyedWhileATransferRuns) {
    Start();
    PushUndoSnapshot(TestServices(), true);
    PushUndoSnapshot(TestServices(), false);
    ASSERT_TRUE(Enabled(cmd::kEditUndo));
    SetLoadActive(TestState(), true);
    EXPECT_FALSE(Enabled(cmd::kEditUndo));
    EXPECT_FALSE(app->Router().Execute(cmd::kEditUndo));
    SetLoadActive(TestState(), false);
    EXPECT_TRUE(Enabled(cmd::kEditUndo));
}

TEST_F(AppTest, BlankMenuStandsInForTheFullMenuDuringALongOperation) {
    Start();
    CMainFrame& frame = *app->Frame();
    frame.show();
    RunLoop(20);
    const int barHeight = frame.menuBar()->height();
    const QPoint viewAt = frame.View()->mapTo(&frame, QPoint(0, 0));
    const auto full = frame.ShownMenus();
    ASSERT_GE(full.size(), 6u);
    SetReadInActive(TestState(), true);
    frame.ShowFullMenu(false);
    RunLoop(20);
    // The window's content stays where it was.
    EXPECT_EQ(frame.menuBar()->height(), barHeight);
    EXPECT_EQ(frame.View()->mapTo(&frame, QPoint(0, 0)), viewAt);
    EXPECT_TRUE(frame.ShownMenus().empty());
    ASSERT_EQ(frame.menuBar()->actions().size(), 1);
    EXPECT_TRUE(frame.menuBar()->actions().front()->text().isEmpty());
    // The shortcuts stay with the window, and their commands are greyed meanwhile.
    QAction* save = frame.Action(cmd::kFileSave);
    EXPECT_TRUE(frame.actions().contains(save));
    EXPECT_FALSE(Enabled(cmd::kFileSave));
    SetReadInActive(TestState(), false);
    // The idle turns meanwhile began a read-in of their own; it ends with the flag.
    ResetOperationStates();
    frame.ShowFullMenu(true);
    EXPECT_EQ(frame.ShownMenus(), full);
    EXPECT_TRUE(Enabled(cmd::kFileSave));
}

// The frame's own commands are choosable as their menus open; what nothing carries out stays
// greyed rather than doing nothing, and so does "Aufzeichnen..." without a gateway (this program
// has none), since its monitor could record nothing.
TEST_F(AppTest, MenusOfferTheFrameCommandsAndGreyWhatNothingCarriesOut) {
    Start();
    CMainFrame& frame = *app->Frame();
    struct Case {
        const char* menu;
        int id;
        bool enabled;
    };
    const Case cases[] = {{"&Ansicht", cmd::kToolbarStandard, true},
                          {"&Ansicht", cmd::kToolbarLarge, true},
                          {"&Ansicht", cmd::kAreaBar, true},
                          {"&Gateway", cmd::kRecord, false},
                          {"&Gateway", cmd::kGatewaySoftwareUpdate, false}};
    for (const Case& c : cases) {
        QMenu* menu = frame.Popup(c.menu);
        ASSERT_NE(menu, nullptr) << c.menu;
        emit menu->aboutToShow();
        EXPECT_EQ(frame.Action(c.id)->isEnabled(), c.enabled) << c.id;
    }
    frame.Action(cmd::kToolbarLarge)->trigger();
    emit frame.Popup("&Ansicht")->aboutToShow();
    EXPECT_TRUE(frame.Action(cmd::kToolbarLarge)->isChecked());
    EXPECT_FALSE(frame.Action(cmd::kToolbarStandard)->isChecked());
    frame.Action(cmd::kToolbarStandard)->trigger();
}

TEST_F(AppTest, OpensTheProjectOnTheCommandLineAndSavesItByteIdentical) {
    const auto folder = TempFolder();
    const auto path = folder / "anlage.vyr";
    {
        Start();
        for (int i = 0; i < 12; ++i) {
            AddComp(*app->Document(), i % 2 ? 16 : 1, 60 + 90 * (i % 6), 40 + 90 * (i / 6),
                    "Gerät " + std::to_string(i + 1));
        }
        ASSERT_TRUE(app->Document()->WriteProjectFile(path));
        app.reset();
    }
    const auto written = ReadBytes(path);
    Start({QString::fromStdString(path.string())});
    ASSERT_TRUE(started);
    EXPECT_EQ(app->Document()->comps.size(), 12u);
    EXPECT_EQ(app->Frame()->View()->Plan()->ItemCount(), 12);
    EXPECT_EQ(app->RecentFiles().value(0).toStdString(), path.string());

    std::filesystem::remove(path);
    QAction* save = app->Frame()->Action(cmd::kFileSave);
    EXPECT_EQ(save->shortcut(), QKeySequence("Ctrl+S"));
    app->Frame()->UpdateCommandStates();
    save->trigger();
    EXPECT_EQ(ReadBytes(path), written);
}

// A file manager starts the program with the file: whatever is wrong with it is told, and the
// program goes on with an empty project in its window.
TEST_F(AppTest, AProjectOnTheCommandLineThatCannotBeOpenedIsToldAndAnEmptyProjectStarts) {
    const auto folder = TempFolder();
    const auto halfWritten = folder / "halb.vyr";
    {
        Start();
        AddComp(*app->Document(), 16, 60, 40, "Licht");
        ASSERT_TRUE(app->Document()->WriteProjectFile(halfWritten));
        app.reset();
        const auto bytes = ReadBytes(halfWritten);
        std::ofstream(halfWritten, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size() / 2));
    }
    struct Case {
        std::filesystem::path path;
        int message;
    };
    const Case cases[] = {
        {"/nonexistent/folder/plan.vyr", shell_text::kFileNotFound},
        {halfWritten, doc_text::kFileUnreadable},
        // An area map that stores one key twice and refers back to the area it replaced.
        {std::filesystem::path(ZK_FIXTURES_DIR) / "bad" / "areamap-dupkey-uaf.vyr",
         doc_text::kFileUnreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        ui.calls.clear();
        app = StartProgram(&ui, ProgramStart().OnSettingsLeft().Shown().WithArguments(
                                    {QString::fromStdString(c.path.string())}));
        ASSERT_NE(app, nullptr);
        EXPECT_EQ(ui.CountMessages(c.message), 1);
        EXPECT_TRUE(app->Frame()->isVisible());
        const CZinkoDoc& doc = *app->Document();
        EXPECT_TRUE(doc.comps.empty());
        EXPECT_TRUE(doc.pathName.empty());
        EXPECT_FALSE(doc.IsModified());
        EXPECT_FALSE(app->RecentFiles().contains(QString::fromStdString(c.path.string())));
        app->Frame()->hide();
        app.reset();
    }
}

// Opening the gateway may take seconds: a shown program puts its window up first, says in the
// status bar which interface it opens, and looks for the gateway once the window is painted. A
// gateway that does not answer is then told in its box, with the window behind it. The first
// start does not look for a gateway at all.
TEST_F(AppTest, TheWindowIsUpBeforeTheGatewaySearchWhichTheStatusBarAnnounces) {
    sim::SimGateway gateway;
    struct Case {
        const char* what;
        std::string port;
        bool firstStart;
        bool connects;
    };
    const Case cases[] = {
        {"a port that is not there", "/nonexistent/gateway", false, false},
        {"the simulated gateway", gateway.PortPath(), false, true},
        {"the first start", gateway.PortPath(), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSettings(c.firstStart ? 1 : 0);
        UseGatewayPort(c.port);
        gateway.ClearLog();
        ui.calls.clear();
        QString statusAtBox;
        bool windowAtBox = false;
        ui.onMessage = [&](const ScriptedUi::Call&) {
            // The welcome of a first start comes before the window is made.
            const CZinkoApp* running = TheApp(TestState());
            if (!running || !running->Frame()) return;
            statusAtBox = running->Frame()->statusBar()->currentMessage();
            windowAtBox = running->Frame()->isVisible();
        };
        app = StartProgram(&ui, ProgramStart().OnSettingsLeft().Shown().BeforeGatewaySearch());
        ASSERT_NE(app, nullptr);
        const QString searching =
            QStr(Format(LoadString(gateway_text::kSearching), c.port));
        EXPECT_TRUE(app->Frame()->isVisible());
        EXPECT_FALSE(GatewayIsOpen(TestState()));
        EXPECT_EQ(ui.CountMessages(gateway_text::kNoConnection), 0);
        if (c.firstStart) {
            EXPECT_FALSE(app->GatewaySearchPending());
            EXPECT_TRUE(app->Frame()->statusBar()->currentMessage().isEmpty());
        } else {
            EXPECT_TRUE(app->GatewaySearchPending());
            EXPECT_EQ(app->Frame()->statusBar()->currentMessage(), searching);
            EXPECT_FALSE(IdlePromptShown(*app)) << "the prompt is painted under the message";
        }
        AwaitGatewaySearch(*app);
        EXPECT_FALSE(app->GatewaySearchPending());
        EXPECT_EQ(app->Document()->IsGatewayConnected(), c.connects);
        EXPECT_EQ(gateway.HostFrames().empty(), !c.connects);
        EXPECT_TRUE(app->Frame()->statusBar()->currentMessage().isEmpty());
        EXPECT_TRUE(IdlePromptShown(*app));
        const bool toldNoConnection = !c.firstStart && !c.connects;
        EXPECT_EQ(ui.CountMessages(gateway_text::kNoConnection), toldNoConnection ? 1 : 0);
        if (toldNoConnection) {
            EXPECT_TRUE(windowAtBox);
            EXPECT_EQ(statusAtBox, searching);
        }
        ui.onMessage = nullptr;
        app->Frame()->hide();
        CloseProgram(app);
    }
}

// Runs the event loop until `done` holds; false when it did not within a failure guard.
bool RunUntilTrue(const std::function<bool()>& done) {
    for (int turn = 0; turn < 3000 && !done(); ++turn) RunLoop(10);
    return done();
}

// A serial line that is there and where nothing ever answers: the start's search for the gateway
// waits seconds on it.
class SilentLine {
public:
    SilentLine() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        if (const char* name = ptsname(master_)) path_ = name;
    }
    ~SilentLine() {
        if (master_ >= 0) close(master_);
    }
    SilentLine(const SilentLine&) = delete;
    SilentLine& operator=(const SilentLine&) = delete;
    const std::string& Path() const { return path_; }

private:
    int master_ = -1;
    std::string path_;
};

// Runs `act` once in the start's gateway search, while it has the port open; true once it ran.
// The search's waits handle the window's messages, so the timer's turns come inside it.
class InTheGatewaySearch {
public:
    InTheGatewaySearch(const CZinkoApp& app, std::function<void()> act) {
        QObject::connect(&watch_, &QTimer::timeout, [this, &app, act = std::move(act)] {
            if (ran || app.GatewaySearchPending() || !GatewayIsOpen(TestState())) return;
            ran = true;
            act();
        });
        watch_.start(1);
    }
    bool ran = false;

private:
    QTimer watch_;
};

class GatewaySearchClicks : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_FALSE(line.Path().empty());
        UseGatewayPort(line.Path());
        // The scripted Ui cannot sleep on the port: its pumps handle the window's events, as the
        // program's own Ui does, without idle turns.
        ui.onPump = [] {
            const IdlePause pause;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        };
        app = StartProgram(&ui, ProgramStart().OnSettingsLeft().Shown().BeforeGatewaySearch());
        ASSERT_NE(app, nullptr);
        ASSERT_TRUE(app->GatewaySearchPending());
    }
    void TearDown() override {
        ui.onPump = nullptr;
        if (app) app->Frame()->hide();
        CloseProgram(app);
    }
    SilentLine line;
};

// Closing the window while the start searches the gateway ends the search without its "no
// connection" message, lets the port go and ends the program.
TEST_F(GatewaySearchClicks, ClosingTheWindowEndsTheSearchAndTheProgram) {
    const InTheGatewaySearch close(*app, [this] { app->Frame()->close(); });
    // A search that ended before the close could come fails here instead of waiting.
    QObject::connect(app.get(), &CZinkoApp::gatewaySearchEnded, [&close] {
        if (!close.ran) QCoreApplication::exit(2);
    });
    QTimer giveUp;  // a program that does not end fails here instead of hanging
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    giveUp.start(60000);
    EXPECT_EQ(QApplication::exec(), 0);
    giveUp.stop();
    EXPECT_TRUE(close.ran);
    EXPECT_EQ(ui.CountMessages(gateway_text::kNoConnection), 0);
    EXPECT_FALSE(app->Frame()->isVisible());
    EXPECT_FALSE(app->GatewaySearchPending());
    EXPECT_FALSE(GatewayIsOpen(TestState()));
}

// A menu command clicked during the search is carried out then, unless it needs the gateway or
// would disturb the search: those are taken and wait until the search has ended (the status bar
// says which), so that nothing talks to the port while the search does, and no second search
// starts inside it. The last one chosen runs then, as the situation allows.
TEST_F(GatewaySearchClicks, AMenuClickIsHandledAndCommandsThatNeedThePortWait) {
    const int held[] = {cmd::kConnectGateway, cmd::kReadIn, cmd::kLoadAll, cmd::kFileNew};
    Program(TestState()).toolbar = 0;
    bool ranInSearch = false;
    QString status;
    const InTheGatewaySearch click(*app, [&] {
        TriggerEnabled(*app->Frame(), cmd::kToolbarLarge);
        AddComp(*app->Document(), 16, 100, 100, "Licht");
        app->Document()->SetModifiedFlag(false);
        app->Frame()->UpdateCommandStates();
        for (int id : held) {
            if (QAction* action = app->Frame()->Action(id); action->isEnabled()) action->trigger();
        }
        ranInSearch = IsReadInActive(TestState()) || IsLoadActive(TestState()) ||
                      app->Document()->comps.empty();
        status = app->Frame()->statusBar()->currentMessage();
    });
    QEventLoop searched;
    QObject::connect(app.get(), &CZinkoApp::gatewaySearchEnded, &searched, &QEventLoop::quit);
    searched.exec();
    EXPECT_TRUE(click.ran);
    EXPECT_EQ(Program(TestState()).toolbar, 1);
    EXPECT_FALSE(ranInSearch);
    EXPECT_TRUE(status.endsWith("Danach folgt 'Neu'.")) << status.toStdString();
    // One search, told once; the last command chosen, "Neu", runs after it.
    EXPECT_EQ(ui.CountMessages(gateway_text::kNoConnection), 1);
    EXPECT_TRUE(RunUntilTrue([&] { return app->Document()->comps.empty(); }));
    EXPECT_FALSE(IsReadInActive(TestState()));
    EXPECT_FALSE(IsLoadActive(TestState()));
    EXPECT_FALSE(GatewayIsOpen(TestState()));
    app->Frame()->UpdateCommandStates();
    EXPECT_TRUE(app->Frame()->Action(cmd::kConnectGateway)->isEnabled());
    EXPECT_TRUE(app->Frame()->Action(cmd::kFileNew)->isEnabled());
    Program(TestState()).toolbar = 0;
}

// The main window opens as large as the screen leaves room for with its title bar and borders,
// up to 1280 x 800.
TEST_F(AppTest, TheMainWindowOpensWithinTheScreenItsTitleBarIncluded) {
    Start();
    const CMainFrame& frame = *app->Frame();
    ASSERT_NE(frame.screen(), nullptr);
    const QRect available = frame.screen()->availableGeometry();
    EXPECT_LE(frame.width() + 12, available.width()) << frame.width();
    EXPECT_LE(frame.height() + 40, available.height()) << frame.height();
    EXPECT_EQ(CMainFrame::OpeningSize(QSize(1268, 730)), QSize(1268, 730));
    EXPECT_EQ(CMainFrame::OpeningSize(QSize(1900, 1000)), QSize(1280, 800));
}

TEST_F(AppTest, RecentFilesKeepTheLastFourNewestFirst) {
    Start();
    for (const char* name : {"a.vyr", "b.vyr", "c.vyr", "d.vyr", "e.vyr", "c.vyr"}) {
        app->AddToRecentFiles(name);
    }
    EXPECT_EQ(app->RecentFiles(), QStringList({"c.vyr", "e.vyr", "d.vyr", "b.vyr"}));
    app->ExitInstance();
    app.reset();
    Start();
    EXPECT_EQ(app->RecentFiles(), QStringList({"c.vyr", "e.vyr", "d.vyr", "b.vyr"}));
}

// A file that cannot be opened from the recent-file list leaves it, and the settings file at once.
TEST_F(AppTest, ARecentFileThatFailsToOpenLeavesTheListAndTheSettingsFile) {
    const auto folder = TempFolder();
    const auto good = folder / "gut.vyr";
    std::filesystem::copy_file(std::filesystem::path(ZK_FIXTURES_DIR) / "projects/v163-mixed.vyr",
                               good);
    const auto bytes = ReadBytes(good);
    const auto damaged = folder / "kaputt.vyr";
    std::ofstream(damaged, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size() / 2));
    const auto notProject = folder / "notiz.vyr";
    std::ofstream(notProject) << "Einkaufsliste: Batterien, Kabelbinder\n";
    const auto directory = folder / "ordner.vyr";
    std::filesystem::create_directory(directory);
    struct Case {
        std::filesystem::path path;
        int message;
    };
    const Case cases[] = {{folder / "fehlt.vyr", shell_text::kFileNotFound},
                          {damaged, doc_text::kFileUnreadable},
                          {notProject, doc_text::kFileUnreadable},
                          {directory, doc_text::kFileUnreadable}};
    ForgetSettings();
    WriteSettings(0);
    Start();
    CMainFrame& frame = *app->Frame();
    const QString goodPath = QString::fromStdString(good.string());
    for (const Case& c : cases) {
        const QString path = QString::fromStdString(c.path.string());
        app->AddToRecentFiles(goodPath);
        app->AddToRecentFiles(path);
        ui.calls.clear();
        emit frame.Popup("&Datei")->aboutToShow();
        frame.UpdateCommandStates();
        QAction* entry = frame.Action(cmd::kFileMru1);
        ASSERT_TRUE(entry->isVisible());
        ASSERT_TRUE(entry->text().endsWith(QString::fromStdString(c.path.filename().string())));
        entry->trigger();
        EXPECT_EQ(ui.CountMessages(c.message), 1) << c.path;
        EXPECT_EQ(Lines(app->RecentFiles()), good.string()) << c.path;
        EXPECT_EQ(Lines(StoredRecentFiles()), good.string()) << c.path;
    }
    // The project that did open stays listed.
    emit frame.Popup("&Datei")->aboutToShow();
    frame.Action(cmd::kFileMru1)->trigger();
    EXPECT_EQ(app->Document()->comps.size(), 5u);
    EXPECT_EQ(Lines(app->RecentFiles()), good.string());
}

// A project saved under a name joins the recent files, as an opened one does.
TEST_F(AppTest, SavingUnderANameAddsTheProjectToTheRecentFiles) {
    struct SavePathDialogs final : ProjectDialogs {
        std::filesystem::path answer;
        bool AskFoundDevicePassword(FoundDevicePasswordRequest&) override { return false; }
        bool AskProjectPassword(const std::string&, std::string&) override { return false; }
        bool AskSavePath(std::filesystem::path& path) override {
            path = answer;
            return true;
        }
        void ForgetComp(const CComp&) override {}
    } dialogs;
    const auto folder = TempFolder();
    Start();
    const ServiceSlot<ProjectDialogs*> inForce(&ModelServices::projectDialogs, &dialogs);
    AddComp(*app->Document(), 16, 100, 100, "Licht");
    for (const auto& [id, name] : {std::pair{cmd::kFileSave, "neu.vyr"}, {cmd::kFileSaveAs, "kopie.vyr"}}) {
        dialogs.answer = folder / name;
        app->Frame()->UpdateCommandStates();
        app->Frame()->Action(id)->trigger();
        ASSERT_TRUE(std::filesystem::exists(dialogs.answer)) << name;
        EXPECT_EQ(app->RecentFiles().value(0).toStdString(), dialogs.answer.string());
    }
    EXPECT_EQ(app->RecentFiles().value(1).toStdString(), (folder / "neu.vyr").string());
}

TEST(ToolkitTexts, AreGermanWhereTheTranslationIsInstalled) {
    if (!CZinkoApp::InstallToolkitTranslation()) GTEST_SKIP() << "no German toolkit texts here";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Abbrechen");
}

TEST(HelpPath, OnlyTheExtensionChanges) {
    const std::pair<QString, QString> cases[] = {
        {"/opt/Tarvo/Zinko.HLP", "/opt/Tarvo/Zinko.chm"},
        {"/opt/Tarvo/zinko.hlp", "/opt/Tarvo/zinko.chm"},
        {"/opt/Tarvo/Zinko.Hlp", "/opt/Tarvo/Zinko.chm"},
        {"/opt/Tarvo/Zinko.chm", "/opt/Tarvo/Zinko.chm"},
        {"/opt/Tarvo/HLP", "/opt/Tarvo/HLP"},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(CZinkoApp::HelpPathFor(path), expected) << path.toStdString();
}

TEST(HelpPath, RequestsMapToTheViewersCommands) {
    const std::pair<int, int> cases[] = {{1, 15}, {3, 2}, {11, 0}, {0, 1}, {4, 1}};
    for (auto [request, command] : cases) EXPECT_EQ(CZinkoApp::HelpViewerCommand(request), command);
}

TEST_F(AppTest, HelpWithoutItsFileSaysSoAndWithItOpensTheViewer) {
    Start();
    app->SetHelpPath("/nonexistent/Zinko.chm");
    QAction* help = app->Frame()->Action(cmd::kHelpFinder);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->shortcut(), QKeySequence(Qt::Key_F1));
    app->Frame()->UpdateCommandStates();
    help->trigger();
    ASSERT_FALSE(ui.calls.empty());
    EXPECT_EQ(ui.calls.back().text, "Die Hilfedatei wurde nicht gefunden:\n/nonexistent/Zinko.chm");

    const auto file = TempFolder() / "Zinko.chm";
    std::ofstream(file) << "help";
    int shownCommand = -1;
    app->SetHelpViewer([&](const QString&, int command, quintptr) {
        shownCommand = command;
        return true;
    });
    app->SetHelpPath(QString::fromStdString(file.string()));
    app->WinHelp(0, 1);
    EXPECT_EQ(shownCommand, 15);
}

TEST_F(AppTest, IdleTurnsRunTheStepsInOrderAndAskForMoreOnlyWithAnOpenGateway) {
    Start();
    std::string order;
    app->idleSteps.poll = [&](CZinkoDoc&) { order += "p"; };
    app->idleSteps.readIn = [&](CZinkoDoc&) { order += "r"; };
    app->idleSteps.load = [&](CZinkoDoc&) { order += "l"; };
    app->idleSteps.testOperation = [&](CZinkoDoc&) { order += "t"; };
    // Count 0 is the base work only.
    EXPECT_TRUE(app->OnIdle(0));
    EXPECT_EQ(order, "");
    // The test operation's step only while a device is under test.
    EXPECT_FALSE(app->OnIdle(1));
    EXPECT_EQ(order, "prl");
    CZinkoDoc& doc = *app->Document();
    doc.comps.push_back(std::make_unique<CComp>(doc.Services(), 16, 0x30001, true, 0));
    doc.comps.back()->testActive = 1;
    app->Idle().Kick();
    order.clear();
    EXPECT_FALSE(app->OnIdle(1));
    EXPECT_EQ(order, "prlt");
}

}  // namespace
