/*
 * Checks when the idle driver gives turns to a handler and when it holds them back: after input,
 * under a wait policy, inside modal loops and while events are pumped. Most tests build an App,
 * start its driver, let the event loop run for some milliseconds and then compare the recorded
 * counts or steps. Turns come from the running loop, so nothing is recorded until a test runs it.
 * The last two tests look at the base idle work and the activity count by themselves.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPushButton>
#include <QTimerEvent>
#include <QWidget>

#include "UiTestSupport.h"
#include "support/ScriptedUi.h"
#include "ui/Dialog.h"
#include "ui/IdleDriver.h"
#include "ui/QtUi.h"
#include "support/TestServices.h"

namespace {

// An application idle handler in the usual shape: the base work first, then its own steps.
struct App {
    explicit App(bool wantsMore = false) : wantsMore(wantsMore) {
        idle.AddUiUpdater([this] { ++uiUpdates; });
        // At count 0 BaseIdle runs the updaters and returns true, which asks for another turn
        // without a step. From count 1 on it returns false and the handler steps, so a handler
        // wanting no more sees exactly the counts 0 and 1.
        idle.SetHandler([this](long count) {
            counts.push_back(count);
            if (idle.BaseIdle(count)) return true;
            ++steps;
            // Runs before the answer is given, so a step can change wantsMore for its own turn.
            if (onStep) onStep();
            // The constructor's parameter hides the member of the same name; this-> reaches the
            // member, which tests change later.
            return this->wantsMore;
        });
    }
    IdleDriver idle;
    std::vector<long> counts;
    std::function<void()> onStep;
    int uiUpdates = 0;
    int steps = 0;
    bool wantsMore;
};

// Stands in for user input. The event is queued, so it takes effect when the loop next runs.
void PostInput() {
    QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::User));
}

}  // namespace

TEST(IdleDriver, OneBurstPerInputThenSilence) {
    App app;
    app.idle.Start();
    RunLoop(50);
    EXPECT_EQ(app.counts, (std::vector<long>{0, 1}));
    EXPECT_EQ(app.uiUpdates, 1);
    EXPECT_EQ(app.steps, 1);

    PostInput();
    RunLoop(50);
    EXPECT_EQ(app.counts, (std::vector<long>{0, 1, 0, 1}));
    EXPECT_EQ(app.uiUpdates, 2);
}

TEST(IdleDriver, CountsOnWhileTheHandlerAsksForMore) {
    App app(true);
    // Step n runs at count n: steps 1 to 4 leave wantsMore true, step 5 makes it false, and the
    // burst ends at count 5.
    app.onStep = [&] { app.wantsMore = app.steps < 5; };
    app.idle.Start();
    RunLoop(50);
    EXPECT_EQ(app.counts, (std::vector<long>{0, 1, 2, 3, 4, 5}));
}

TEST(IdleDriver, NothingRunsBeforeStartOrAfterStop) {
    App app;
    RunLoop(20);
    EXPECT_TRUE(app.counts.empty());
    app.idle.Start();
    RunLoop(20);
    app.idle.Stop();
    const auto seen = app.counts.size();
    PostInput();
    RunLoop(20);
    EXPECT_EQ(app.counts.size(), seen);
}

// A handler that always wants more (an open gateway) under a wait policy sleeps between turns
// instead of spinning.
TEST(IdleDriver, WaitPolicyKeepsAnEndlessRequestFromSpinning) {
    App app(true);
    // No descriptor (-1) and a 25 ms time-out: 200 ms leave room for about 8 turns. The bounds of
    // 3 and 12 allow for a slow machine, while a spinning loop would go far past 12.
    app.idle.SetWaitPolicy([] { return IdleDriver::Wait{-1, 25}; });
    app.idle.Start();
    RunLoop(200);
    EXPECT_GE(app.steps, 3);
    EXPECT_LE(app.steps, 12);
}

// With a time-out and with none (a serial gateway at rest): the descriptor's data ends the wait.
TEST(IdleDriver, DataOnTheDescriptorEndsTheWait) {
    for (const int timeoutMs : {10000, IdleDriver::kUntilReadable}) {
        SCOPED_TRACE(timeoutMs);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        App app(true);
        app.onStep = [&] {
            char buffer[16];
            // The pipe is empty at step 1, where a read would block the test. Step 2 must take the
            // byte, or the descriptor would stay readable and end the next wait at once.
            if (app.steps > 1) (void)!read(fds[0], buffer, sizeof buffer);
        };
        app.idle.SetWaitPolicy([&] { return IdleDriver::Wait{fds[0], timeoutMs}; });
        app.idle.Start();
        RunLoop(50);
        EXPECT_EQ(app.steps, 1);
        EXPECT_TRUE(app.idle.Waiting());

        (void)!write(fds[1], "x", 1);
        // The limit of 1000 ms lies well below the 10000 ms time-out, so a turn within it comes
        // from the byte and not from the clock.
        EXPECT_TRUE(RunLoopUntil([&] { return app.steps == 2; }, 1000));
        RunLoop(50);
        EXPECT_EQ(app.steps, 2);  // the data was read: waiting again
        EXPECT_TRUE(app.idle.Waiting());
        // The driver stops before the descriptors it waits on are closed.
        app.idle.Stop();
        close(fds[0]);
        close(fds[1]);
    }
}

TEST(IdleDriver, InputEndsTheWaitAndStartsAtCountZero) {
    App app(true);
    app.idle.SetWaitPolicy([] { return IdleDriver::Wait{-1, 10000}; });
    app.idle.Start();
    RunLoop(30);
    ASSERT_TRUE(app.idle.Waiting());
    PostInput();
    RunLoop(30);
    // The second burst starts again at 0, refreshing the interface, instead of going on with count
    // 2.
    EXPECT_EQ(app.counts, (std::vector<long>{0, 1, 0, 1}));
}

// Our own dialogs and foreign modal loops (file dialogs run as plain QDialogs) alike.
TEST(IdleDriver, PausedWhileAModalDialogRuns) {
    for (bool ours : {true, false}) {
        App app(true);
        app.idle.Start();
        RunLoop(10);
        Dialog dialog(0);
        InTestProgram(dialog);
        std::size_t before = 0;
        std::size_t during = 0;
        bool paused = false;
        // Queued first but delayed, so it runs inside the loop of the dialog opened below. The
        // posted input would start a burst if the driver were not paused.
        Soon(
            [&] {
                before = app.counts.size();
                paused = app.idle.Paused();
                PostInput();
                RunLoop(50);
                during = app.counts.size();
                dialog.EndDialog(IDOK);
            },
            10);
        Soon([&] { ours ? dialog.DoModal() : dialog.QDialog::exec(); });
        // during stays 0 until the check inside the dialog has finished, so this waits for both
        // the check and the closing.
        RunLoopUntil([&] { return during > 0 && !dialog.isVisible(); });
        EXPECT_TRUE(paused) << ours;
        EXPECT_EQ(during, before) << ours;
        const std::size_t after = app.counts.size();
        PostInput();
        RunLoop(30);
        EXPECT_GT(app.counts.size(), after) << ours;  // back in the main loop: turns resume
    }
}

TEST(IdleDriver, PausedWhileAMessageBoxIsOpen) {
    App app(true);
    app.idle.Start();
    QtUi ui(TestState());
    std::size_t before = 0;
    std::size_t during = 0;
    Soon(
        [&] {
            before = app.counts.size();
            RunLoop(40);
            during = app.counts.size();
            auto* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            PressKey(box, Qt::Key_Escape);
        },
        10);
    // Blocks until the queued check presses Escape, so both counts are set by the time it returns.
    EXPECT_EQ(ui.MessageBox(0, "Nichts zum Laden, alle Geräte haben die aktuellen Daten.", MB_OK),
              IDOK);
    EXPECT_EQ(during, before);
}

// A wait that pumps events must not run idle steps, not even a turn that was already due.
TEST(IdleDriver, PumpedWaitsNeverRunIdleSteps) {
    App app(true);
    QtUi ui(TestState());
    app.idle.Start();
    // Starts at a value that fails the test, in case the check inside the loop never runs.
    std::size_t during = 99;
    Soon(
        [&] {
            const std::size_t before = app.counts.size();
            PostInput();
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < 50) ui.PumpMessages();
            during = app.counts.size() - before;
        },
        10);
    RunLoop(100);
    EXPECT_EQ(during, 0u);
}

// Arming code calls the handler with count 0 itself: that only refreshes, and steps nothing.
TEST(IdleDriver, BaseIdleRefreshesOnCountZeroOnly) {
    IdleDriver idle;
    int updates = 0;
    idle.AddUiUpdater([&] { ++updates; });
    EXPECT_TRUE(idle.BaseIdle(0));
    EXPECT_FALSE(idle.BaseIdle(1));
    EXPECT_FALSE(idle.BaseIdle(7));
    EXPECT_EQ(updates, 1);
}

// What is worked out from the program's data holds while the activity count stands: input and
// others' timers move it, a mouse merely passing and painting do not.
TEST(IdleDriver, ActivityCountsWhatCouldChangeTheData) {
    App app;
    app.idle.Start();
    // Lets the first burst finish, so that its turns do not mix with the cases below.
    RunLoop(20);
    QWidget widget;
    QObject other;
    // The buttons held tell a passing mouse from a drag: both are the same MouseMove event.
    auto mouse = [&widget](QEvent::Type type, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &event);
    };
    struct Case {
        const char* what;
        std::function<void()> happen;
        bool counts;
    };
    const Case cases[] = {
        {"a mouse passing", [&] { mouse(QEvent::MouseMove, Qt::NoButton); }, false},
        {"a paint",
         [&] {
             QPaintEvent event(QRect(0, 0, 5, 5));
             QCoreApplication::sendEvent(&widget, &event);
         },
         false},
        {"a drag", [&] { mouse(QEvent::MouseMove, Qt::LeftButton); }, true},
        {"a click", [&] { mouse(QEvent::MouseButtonPress, Qt::LeftButton); }, true},
        {"a key",
         [&] {
             QKeyEvent event(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
             QCoreApplication::sendEvent(&widget, &event);
         },
         true},
        {"another object's timer",
         [&] {
             QTimerEvent event(1);
             QCoreApplication::sendEvent(&other, &event);
         },
         true},
        {"posted work",
         [&] {
             QEvent event(QEvent::User);
             QCoreApplication::sendEvent(&other, &event);
         },
         true},
        {"a kick", [&] { app.idle.Kick(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Events are sent directly, not posted, so their effect shows at once without running the
        // loop. The comparison asks whether the count moved, not by how much.
        const std::uint64_t before = app.idle.Activity();
        c.happen();
        EXPECT_EQ(app.idle.Activity() != before, c.counts);
    }
}
