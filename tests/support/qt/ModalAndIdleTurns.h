#pragma once
// Event-loop turns the application tests take: acting on a modal window while the command that
// opens it runs, and idling the program until a load has run its course.

#include <chrono>
#include <functional>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "app/ZinkoApp.h"
#include "model/LongOperations.h"
#include "model/ZinkoDoc.h"
#include "support/TestServices.h"

// Runs `act` on the first modal window of type W that comes up while `start` runs (with W =
// QWidget, on whichever modal window comes up first); whether one came up. The window is closed
// afterwards if `act` left it open.
template <class W>
bool WithModal(const std::function<void()>& start, const std::function<void(W&)>& act) {
    bool opened = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* window = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!window || opened) return;
        opened = true;
        act(*window);
        if (window->isVisible()) window->close();
    });
    poll.start(0);
    start();
    poll.stop();
    return opened;
}

// Idle turns until `done` holds; false when it still does not once `giveUp` has passed.
inline bool IdleUntil(CZinkoApp& app, const std::function<bool()>& done,
                      std::chrono::seconds giveUp = std::chrono::seconds(60)) {
    const auto until = std::chrono::steady_clock::now() + giveUp;
    do {
        app.OnIdle(1);
        QApplication::processEvents();
        if (done()) return true;
    } while (std::chrono::steady_clock::now() < until);
    return false;
}

// Idle turns until no load is armed or running any more; false when one still is once `giveUp`
// has passed.
inline bool IdleUntilLoaded(CZinkoApp& app, const CZinkoDoc& doc,
                            std::chrono::seconds giveUp = std::chrono::seconds(60)) {
    return IdleUntil(
        app,
        [&doc] {
            return !IsLoadActive(TestState()) && !OperationState(TestState()).finishingPending &&
                   !doc.deferredLoadRequest;
        },
        giveUp);
}
