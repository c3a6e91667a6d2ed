// A waiting program uses no processor time: left idle, with every pick its menus start waiting for
// its click, with a read-in waiting for answers, with a load waiting for a battery device and with
// a monitor open on a quiet radio. Measured on the program's own CPU time, which the machine's load
// does not change.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "DesktopSupport.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/OptionsDialogs.h"
#include "app/PlanListCtrl.h"
#include "app/PlanModes.h"
#include "app/ZinkoApp.h"
#include "app/ZinkoView.h"
#include "comm/GatewayTransport.h"
#include "comm/LinkSettings.h"
#include "model/Comp.h"
#include "model/Level.h"
#include "model/LoadBlocks.h"
#include "model/LongOperations.h"
#include "model/ZinkoDoc.h"
#include "sim/SimGateway.h"
#include "support/OperationStates.h"
#include "support/ScriptedUi.h"
#include "support/TestServices.h"
#include "support/qt/ProgramFixture.h"
#include "ui/Commands.h"
#include "ui/Dialog.h"
#include "support/TestServices.h"

namespace {

class DesktopCpu : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DESKTOP();
        app = StartProgram(&ui);
        ASSERT_NE(app, nullptr);
        Show();
    }
    void TearDown() override { CloseProgram(app); }

    void Show() {
        ShowMainWindow(*app);
        plan = app->Frame()->View()->Plan();
        ASSERT_TRUE(ProcessUntil([&] { return plan->isVisible(); }));
    }

    ScriptedUi ui;
    std::unique_ptr<CZinkoApp> app;
    CPlanListCtrl* plan = nullptr;
};

TEST_F(DesktopCpu, IdleProgramSleeps) {
    EXPECT_LT(CpuSecondsIdle(), kMaxWaitingCpuSecondsPerSecond);
}

// "Projekt-Notiz" waits for the click on the plan; the user has gone for a coffee.
TEST_F(DesktopCpu, PickWaitingForItsClickSleeps) {
    app->Frame()->UpdateCommandStates();
    QAction* action = app->Frame()->Action(cmd::kInsertNote);
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled());
    bool waited = false;
    const double cpu = CpuSecondsDuringWait([&] { action->trigger(); },
                                            [&] {
                                                waited = Modes(TestState()).placement;
                                                QTest::keyClick(plan, Qt::Key_Escape);
                                            });
    EXPECT_TRUE(waited) << "the pick was not waiting";
    EXPECT_LT(cpu, kMaxWaitingCpuSecondsPerSecond);
}

constexpr int kSleepSpanMs = 2000;  // long enough for a poll of a few milliseconds to add up

// At most the share of a core a sleeping wait may take, over the span.
double SleepingWaitCpu(int spanMs) {
    return kMaxSleepingWaitCpuShare * spanMs / 1000.0;
}

// Every pick the program's menus start, found by running every enabled entry of the plan's menus
// (a device's, the empty plan's) and of the main menu, with each window answered as a user who
// goes on: OK, and the project file to open or import. A pick is left waiting for a while, then
// ended with Escape.
class DesktopPickCpu : public DesktopCpu {
protected:
    void SetUp() override {
        DesktopCpu::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        frame = app->Frame();
        doc = app->Document();
        // A close is refused, so that the walk goes on.
        realCanClose = frame->canClose;
        frame->canClose = [] { return false; };
        // The project to open or import: an empty one, which no project refuses to take in.
        // Kept apart from the file the project is saved in, which the walk's saves change.
        folder = TempFolder();
        projectFile = folder / "picks-empty.vyr";
        ASSERT_TRUE(doc->comps.empty());
        ASSERT_TRUE(doc->OnSaveDocument(folder / "picks.vyr"));
        std::filesystem::copy_file(folder / "picks.vyr", projectFile);
        AddComp(*doc, 16, 200, 200, "Licht");
        QObject::connect(&attendant, &QTimer::timeout, [this] { Attend(); });
        attendant.start(10);
    }
    void TearDown() override {
        attendant.stop();
        if (frame) frame->canClose = realCanClose;
        DesktopCpu::TearDown();
    }

    void Attend() {
        if (Modes(TestState()).placement) {
            if (measured.count(current) == 0) {
                MeasurePick();
            } else {
                QTest::keyClick(plan, Qt::Key_Escape);
            }
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || answering) return;
        answering = true;
        // Answered from a timer of its own: an answer that starts a pick waits in it, and this
        // timer must go on meanwhile. A window that closed before its answer leaves the next one
        // to be answered all the same.
        QTimer::singleShot(0, &attendant, [this, modal = QPointer<QWidget>(modal)] {
            if (modal) Answer(modal);
            answering = false;
        });
    }

    // The pick's CPU time over the span, this timer stopped meanwhile. What the pick's start left
    // to do (a closed window's part of the plan to draw, sent late by a busy X server) is no
    // part of its waiting.
    // A wait that polls uses its share in every span; a one-off (a font or a picture loaded
    // for the first time, the sanitizer's bookkeeping) lands in one. So the pick is measured
    // over two spans in a row and judged by the quieter one.
    void MeasurePick() {
        measured.insert(current);
        attendant.stop();
        CatchUpWithServer();
        const double begin = ProcessCpuSeconds();
        QTimer::singleShot(kSleepSpanMs, plan, [this, begin] {
            const double middle = ProcessCpuSeconds();
            QTimer::singleShot(kSleepSpanMs, plan, [this, begin, middle] {
                const double end = ProcessCpuSeconds();
                picks.emplace_back(current, std::min(middle - begin, end - middle));
                QTest::keyClick(plan, Qt::Key_Escape);
                attendant.start(10);
            });
        });
    }

    void Answer(QWidget* modal) {
        if (qEnvironmentVariableIsSet("ZK_SWEEP_LOG")) {
            std::fprintf(stderr, "  answers %s\n", modal->metaObject()->className());
        }
        if (++answers > 20) {  // a window that does not take its OK
            modal->close();
            return;
        }
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            if (files->acceptMode() == QFileDialog::AcceptOpen) {
                // A copy of its own: a save meanwhile may have written into the one opened before.
                const std::filesystem::path copy =
                    folder / ("picks-" + std::to_string(++copies) + ".vyr");
                std::filesystem::copy_file(projectFile, copy,
                                           std::filesystem::copy_options::overwrite_existing);
                AcceptFileDialog(*files, copy);
            } else {
                files->reject();
            }
            return;
        }
        if (auto* dialog = qobject_cast<Dialog*>(modal)) {
            auto* ok = dialog->Control<QPushButton>(IDOK);
            if (ok && ok->isEnabled() && ok->isVisible()) {
                ok->click();
                return;
            }
        }
        modal->close();
    }

    void Run(const std::string& what, const std::function<void()>& command) {
        current = what;
        if (qEnvironmentVariableIsSet("ZK_SWEEP_LOG")) std::fprintf(stderr, "- %s\n", what.c_str());
        answers = 0;
        ui.answers.assign(8, IDOK);
        std::set<QWidget*> shownBefore;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible()) shownBefore.insert(w);
        }
        ui.calls.clear();
        command();
        RunLoop(1);
        if (qEnvironmentVariableIsSet("ZK_SWEEP_LOG")) {
            for (const auto& call : ui.calls) {
                if (call.kind == "message")
                    std::fprintf(stderr, "  says %d %s\n", call.stringId, call.text.c_str());
            }
        }
        Modes(TestState()) = PlanModes{};
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && !shownBefore.count(w) && !qobject_cast<QMenu*>(w)) w->close();
        }
    }

    CComp& Device() {
        for (const auto& comp : doc->comps) {
            if (comp->type == 16) return *comp;
        }
        return AddComp(*doc, 16, 200, 200, "Licht");
    }
    void RightClickAt(QPoint at) {
        Mouse(plan, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
        Mouse(plan, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    }
    void RightClickOnDevice() {
        const std::uint32_t id = Device().id;
        frame->View()->UpdateAllViews();
        int item = -1;
        ASSERT_TRUE(plan->FindItemByCompId(id, &item));
        RightClickAt(QRect(plan->ItemPosition(item), QSize(32, 32)).center());
    }
    void RunPlanMenu(const std::string& name, const std::function<void()>& open) {
        std::vector<std::pair<std::string, int>> entries;
        PopupMenu::SetTrackHook(TestState(), [&](const PopupMenu& menu) {
            EnabledPopupEntries(menu, name, entries);
            return 0;
        });
        open();
        PopupMenu::SetTrackHook(TestState(), {});
        ASSERT_FALSE(entries.empty()) << name << " did not open";
        for (const auto& [path, chosen] : entries) {
            Run(path, [&, chosen = chosen] {
                PopupMenu::SetTrackHook(TestState(),
                                        [chosen](const PopupMenu&) { return chosen; });
                open();
                PopupMenu::SetTrackHook(TestState(), {});
            });
        }
    }

    void OpenAreaMenu(const std::function<void(QMenu&)>& act) {
        ::OpenAreaMenu(*doc, *frame, Device(), act);
    }
    // Every entry of the area bar's menu that is enabled when its turn comes: its copy comes
    // before its paste, which then waits for the place on the plan.
    void RunAreaMenu() {
        std::vector<QString> entries;
        OpenAreaMenu([&](QMenu& menu) {
            for (QAction* action : menu.actions()) {
                if (!action->isSeparator()) entries.push_back(PlainMenuText(action->text()));
            }
            menu.close();
        });
        for (const QString& text : entries) {
            Run("Bereichsmenü/" + text.toStdString(), [&] {
                OpenAreaMenu([&](QMenu& menu) {
                    for (QAction* action : menu.actions()) {
                        if (PlainMenuText(action->text()) != text || !action->isEnabled()) continue;
                        menu.setActiveAction(action);
                        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                        QApplication::sendEvent(&menu, &enter);
                        return;
                    }
                    menu.close();
                });
            });
        }
        frame->ShowAreaBar(false);
    }

    CMainFrame* frame = nullptr;
    CZinkoDoc* doc = nullptr;
    std::function<bool()> realCanClose;
    std::filesystem::path folder;
    std::filesystem::path projectFile;
    QTimer attendant;
    bool answering = false;
    int answers = 0;
    int copies = 0;
    std::string current;
    std::set<std::string> measured;
    std::vector<std::pair<std::string, double>> picks;  // the entry and its pick's CPU time
};

TEST_F(DesktopPickCpu, EveryPickSleeps) {
    RunPlanMenu("Gerätemenü", [&] { RightClickOnDevice(); });  // copies the device, too
    RunPlanMenu("Planmenü", [&] { RightClickAt(QPoint(plan->width() - 20, plan->height() - 20)); });
    RunAreaMenu();
    frame->UpdateCommandStates();
    for (const auto& [path, action] : MainMenuEntries(*frame)) {
        for (QMenu* menu : frame->findChildren<QMenu*>()) emit menu->aboutToShow();
        if (action->isEnabled()) Run(path, [action = action] { action->trigger(); });
    }
    for (const auto& [entry, cpu] : picks) {
        std::printf("%s: %.1f ms CPU in %d ms\n", entry.c_str(), cpu * 1000, kSleepSpanMs);
        EXPECT_LT(cpu, SleepingWaitCpu(kSleepSpanMs)) << entry;
    }
    // The note, importing, virtual devices and the area's paste pick at least.
    EXPECT_GE(picks.size(), 4u);
    EXPECT_TRUE(std::any_of(picks.begin(), picks.end(), [](const auto& pick) {
        return pick.first == "Bereichsmenü/Kopierte Geräte einfügen";
    })) << "the area's paste did not pick";
}

// With the simulated gateway connected.
class DesktopCpuWithGateway : public DesktopCpu {
protected:
    void SetUp() override {
        REQUIRE_DESKTOP();
        // The program's own Ui: its waits take the window system's events through it, and that
        // is what is measured here.
        app = StartProgram(nullptr, ProgramStart().WithPort(sim.PortPath()));
        ASSERT_NE(app, nullptr);
        Show();
        if (!GatewayIsOpen(TestState())) app->Document()->OnConnectGateway();
        ASSERT_TRUE(ProcessUntil([] { return GatewayIsOpen(TestState()); }));
    }
    void TearDown() override {
        if (IsTransferRunning(TestState())) {
            SetAbortRequested(TestState(), true);
            ProcessUntil([] { return !IsTransferRunning(TestState()); }, 30000);
        }
        // The read-in left waiting for answers goes with the program; its state must not reach
        // the next test's idle turns.
        CloseProgram(app);
        DesktopCpu::TearDown();
    }

    sim::SimGateway sim;
};

// A read-in searches the radio where no device answers: it waits for answers.
TEST_F(DesktopCpuWithGateway, ReadInWaitingForAnswersSleeps) {
    // The read-in's first question, the project's settings, is taken as it stands.
    WhenShown<CProjectSettingsDlg>(
        [](CProjectSettingsDlg& dialog) { dialog.Control<QPushButton>(IDOK)->click(); });
    TriggerEnabled(*app->Frame(), cmd::kReadIn);
    ASSERT_TRUE(ProcessUntil([] { return IsReadInActive(TestState()); }));
    EXPECT_LT(CpuSecondsIdle(), kMaxWaitingCpuSecondsPerSecond);
    EXPECT_TRUE(IsReadInActive(TestState()));
}

// "Änderungen laden..." for a battery device that nobody actuates: the load waits for it to
// announce itself.
TEST_F(DesktopCpuWithGateway, LoadWaitingForABatteryDeviceSleeps) {
    CComp& button = AddComp(*app->Document(), 1, 100, 100, "Taster");
    button.swMajor = 7;
    button.planned = 0;
    button.batteryState = 4;
    button.readMask = loadblocks::kAll;
    button.pendingMask |= loadblocks::kName;
    TriggerEnabled(*app->Frame(), cmd::kLoadChanges);
    ASSERT_TRUE(ProcessUntil(
        [] {
            return IsLoadActive(TestState()) &&
                   OperationState(TestState()).phase == OperationPhase::Battery;
        },
        30000));
    const double cpu = CpuSecondsIdle(kSleepSpanMs);
    std::printf("the battery wait: %.1f ms CPU in %d ms\n", cpu * 1000, kSleepSpanMs);
    EXPECT_LT(cpu, SleepingWaitCpu(kSleepSpanMs));
    EXPECT_TRUE(IsLoadActive(TestState()));
}

// "Aufzeichnen..." open, and nothing on the radio: once its window is up and has the focus, it has
// nothing to do until a frame comes, so over a stretch of seconds it uses a small part of what
// any waiting program may.
TEST_F(DesktopCpuWithGateway, MonitorWithoutTrafficSleeps) {
    constexpr int kStretchMs = 3000;
    // Half of what a sleeping wait may take: a tick every few tens of milliseconds uses several
    // times that, while the sanitizer build's idle turns of the event loop stay well below it.
    constexpr double kMaxCpuSecondsPerSecond = kMaxSleepingWaitCpuShare / 2;
    constexpr int kGuardMs = 120000;  // a hang guard only
    std::set<QWidget*> before;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible()) before.insert(w);
    }
    const auto opened = [&]() -> QWidget* {
        if (QWidget* modal = QApplication::activeModalWidget()) return modal;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && !before.count(w) && !qobject_cast<QMenu*>(w)) return w;
        }
        return nullptr;
    };
    QWidget* monitor = nullptr;
    bool ended = false;
    // The program's CPU time at the start and at the end of each of two stretches in a row: a
    // tick uses its share in both, a one-off (the sanitizer's bookkeeping) in one.
    std::vector<double> marks;
    QEventLoop open;
    const auto finish = [&] {
        if (monitor) monitor->close();
        ended = true;
        open.quit();
    };
    // Looks for the window until the window manager has given it the focus; the stretch begins
    // once the events of its opening are handled. The timers go with the test.
    QTimer settled;
    QTimer stretch;
    QTimer guard;
    stretch.setSingleShot(true);
    guard.setSingleShot(true);
    QTimer::connect(&settled, &QTimer::timeout, [&] {
        QWidget* window = opened();
        if (!window || QApplication::activeWindow() != window) return;
        settled.stop();
        monitor = window;
        stretch.start(0);
    });
    QTimer::connect(&stretch, &QTimer::timeout, [&] {
        marks.push_back(ProcessCpuSeconds());
        if (marks.size() < 3) {
            stretch.start(kStretchMs);
        } else {
            finish();
        }
    });
    QTimer::connect(&guard, &QTimer::timeout, [&] { finish(); });
    settled.start(50);
    guard.start(kGuardMs);
    TriggerEnabled(*app->Frame(), cmd::kRecord);
    if (!ended) open.exec();  // a window of its own: the program runs on
    ASSERT_NE(monitor, nullptr) << "no monitor window got the focus";
    ASSERT_EQ(marks.size(), 3u) << "the stretches did not end";
    const double cpu = std::min(marks[1] - marks[0], marks[2] - marks[1]);
    std::printf("the open monitor: %.1f ms CPU in %d ms\n", cpu * 1000, kStretchMs);
    EXPECT_LT(cpu, kMaxCpuSecondsPerSecond * kStretchMs / 1000) << "CPU seconds used";
}

}  // namespace
