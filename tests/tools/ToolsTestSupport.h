#pragma once
// A running program connected to the simulated gateway behind a pseudo-terminal, for tests that
// open the tools the way the user does; devices that acknowledge switching telegrams.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include <QApplication>
#include <QEvent>
#include <QSettings>
#include <QTimer>

#include "app/AppSettings.h"
#include "app/MainFrame.h"
#include "app/ZinkoApp.h"
#include "comm/Gateway.h"
#include "comm/GatewayTransport.h"
#include "model/ZinkoDoc.h"
#include "sim/SimGateway.h"
#include "support/ScriptedUi.h"
#include "support/qt/ProgramFixture.h"

// How long a wait for an event gives up after: only a hang gets there.
constexpr int kHangGuardMs = 2 * 60 * 1000;

// Runs the event loop until `done` holds; false when it still does not after `ms`.
inline bool RunUntil(const std::function<bool()>& done, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        RunLoop(5);
    }
    return true;
}

// Counts, while it lives, how often the program wakes up: timer expiries and descriptor
// notifications anywhere in the application. A loop that spins wakes thousands of times a second;
// a loop that waits wakes no more often than its timers say, and on a busy machine less often.
// `TicksOf(ms)` counts the expiries of repeating timers with that interval alone.
class WakeUpCounter final : public QObject {
public:
    WakeUpCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~WakeUpCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    int WakeUps() const { return wakeUps_; }
    int TicksOf(int intervalMs) const {
        const auto it = ticks_.find(intervalMs);
        return it == ticks_.end() ? 0 : it->second;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::SockAct) ++wakeUps_;
        if (event->type() != QEvent::Timer) return false;
        ++wakeUps_;
        if (auto* timer = qobject_cast<QTimer*>(watched); timer && !timer->isSingleShot())
            ++ticks_[timer->interval()];
        return false;
    }

private:
    int wakeUps_ = 0;
    std::map<int, int> ticks_;
};

// The modal dialog numbered `id` that runs now, or null.
template <class T>
T* RunningDialog(int id) {
    auto* widget = QApplication::activeModalWidget();
    if (!widget || widget->objectName() != QString::number(id)) return nullptr;
    return qobject_cast<T*>(widget);
}

// Devices that acknowledge every switching telegram (on, off, value, toggle, set value).
class AcknowledgingDevices final : public sim::RadioBehaviour {
public:
    bool OnHostFrame(sim::SimGateway&, const sim::Bytes&) override { return false; }
    bool OnRadio(sim::SimGateway& gateway, const sim::Telegram& request) override {
        if (!gateway.HasDeviceLocked(request.dstSerial)) return false;
        if (request.msgType < 80 || request.msgType > 98) return false;
        sim::Telegram ack;
        ack.msgType = sim::kMsgAck;
        ack.sequence = request.sequence;
        ack.origin = sim::kOriginAnswer;
        ack.srcSerial = request.dstSerial;
        ack.dstSerial = sim::kToolSerial;
        gateway.QueueDeviceTelegramLocked(ack, 5);
        return true;
    }
};

class ConnectedProgram : public ::testing::Test {
protected:
    void SetUp() override {
        GatewayTimingOf(TestState()).serialSettleMs = 20;
        gateway->SetRadioBehaviour(&devices);
        app = StartProgram(&ui, ProgramStart().WithPort(gateway->PortPath()));
        ASSERT_NE(app, nullptr);
        ASSERT_TRUE(GatewayIsOpen(TestState()));
        doc = app->Document();
    }
    void TearDown() override {
        CloseProgram(app);
        if (gateway) gateway->SetRadioBehaviour(nullptr);
    }

    ScriptedUi ui;
    AcknowledgingDevices devices;
    std::unique_ptr<sim::SimGateway> gateway = std::make_unique<sim::SimGateway>();
    std::unique_ptr<CZinkoApp> app;
    CZinkoDoc* doc = nullptr;
};
