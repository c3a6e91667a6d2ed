// The Qt Ui's sleep during a gateway wait: it ends on the port's input, and a window that a
// message opens meanwhile is not kept busy by input nobody reads while it is up.

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include "ui/QtUi.h"
#include "support/TestServices.h"

namespace {

// A pipe standing in for the gateway's line.
struct Line {
    Line() { EXPECT_EQ(pipe(fds), 0); }
    ~Line() {
        close(fds[0]);
        close(fds[1]);
    }
    void Send() const { EXPECT_EQ(write(fds[1], "x", 1), 1); }
    int In() const { return fds[0]; }
    int fds[2] = {-1, -1};
};

// Counts the wake-ups that input on a watched descriptor brings.
class InputWakes final : public QObject {
public:
    InputWakes() { QCoreApplication::instance()->installEventFilter(this); }
    ~InputWakes() override { QCoreApplication::instance()->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::SockAct) ++count;
        return false;
    }
};

TEST(QtUiWait, InputOnTheLineEndsTheSleep) {
    Line line;
    line.Send();
    QtUi ui(TestState());
    InputWakes wakes;
    // The hang guard of a minute is never reached: the input is there.
    EXPECT_TRUE(ui.PumpMessagesUntilInput(line.In(), 60000));
    EXPECT_EQ(wakes.count, 1);
}

// A message handled in the sleep opens a window with a loop of its own (a question, the help's
// box), and the gateway sends while it is up; the wait reads the line only once it goes on.
TEST(QtUiWait, AWindowOpenedInTheSleepIsNotWokenByTheLineOverAndOver) {
    Line line;
    QtUi ui(TestState());
    InputWakes wakes;
    int turns = 0;
    QEventLoop window;
    // Turns of the window's loop, each with a look at the descriptors; the first brings input.
    std::function<void()> turn = [&] {
        if (++turns == 1) line.Send();
        if (turns == 20) {
            window.quit();
            return;
        }
        QTimer::singleShot(0, turn);
    };
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, turn);
        window.exec();
    });
    EXPECT_TRUE(ui.PumpMessagesUntilInput(line.In(), 60000));
    EXPECT_EQ(turns, 20);
    EXPECT_EQ(wakes.count, 1);
}

// The waits of a transfer come one after the other, on the same line or, after a reconnect, on
// another: each ends on its own line's input, and a wait without a line at its rest.
TEST(QtUiWait, WaitsOneAfterAnotherEndOnTheirOwnLine) {
    Line first;
    Line second;
    first.Send();
    second.Send();
    QtUi ui(TestState());
    InputWakes wakes;
    for (const Line* line : {&first, &first, &second, &first}) {
        EXPECT_TRUE(ui.PumpMessagesUntilInput(line->In(), 60000));
    }
    EXPECT_EQ(wakes.count, 4);
    EXPECT_TRUE(ui.PumpMessagesUntilInput(-1, 1));
}

}  // namespace
