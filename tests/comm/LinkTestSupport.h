#pragma once
// A fixture for tests of the gateway link against the simulated gateway: fresh settings with the
// simulator's pseudo-terminal as the configured port, a scripted Ui, and every piece of
// program-wide link state put back afterwards.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <vector>

#include "comm/Gateway.h"
#include "comm/GatewayPort.h"
#include "comm/LinkSettings.h"
#include "comm/ReceivePoll.h"
#include "comm/SerialPort.h"
#include "platform/Clock.h"
#include "model/LongOperations.h"
#include "model/ZinkoDoc.h"
#include "platform/Settings.h"
#include "sim/SimGateway.h"
#include "support/ScriptedUi.h"

class LinkTest : public testing::Test {
protected:
    void SetUp() override {
        SetCurrentSettings(&settings);
        settings.SetString("com", sim.PortPath());
        settings.SetInt("first", 1);  // live documents do not connect on their own
        savedTiming = CurrentGatewayTiming();
        ResetReceiveState();
    }
    void TearDown() override {
        GatewayClosePort();
        CurrentGatewayTiming() = savedTiming;
        SetReadInActive(false);
        SetLoadActive(false);
        SetAbortRequested(false);
        SetSampleCaseNumber(0);
        SetPlanSelectionModeQuery({});
        ResetReceiveState();
        SetCurrentSettings(nullptr);
    }

    // Opens the simulator's port with the line set up as the connect sequence does it.
    void OpenLine() {
        ASSERT_GE(GatewayOpenSerial(sim.PortPath()), 0);
        const int port = GatewayPortHandle();
        PortSetTimeout(port, 0);
        PortSetLine(port, 115200, 8, 'N', 1);
        PortSetFlowControl(port, kFlowHardware);
    }

    // Waits shortened for tests whose subject is not the length of the waits.
    static void ShortWaits() {
        GatewayTiming& t = CurrentGatewayTiming();
        t.commandPauseMs = 1;
        t.serialSettleMs = 1;
        t.serialRetryPauseMs = 5;
        t.reconnectPauseMs = 5;
        t.resetPauseMs = 5;
        t.replyTimeoutMs = 40;
        t.roomManagerSettleMs = 5;
    }

    // Connects the document's gateway with a patient reply wait: on a loaded machine the
    // simulator may answer the handshake later than the short waits allow. The short wait holds
    // again once connected.
    static void ConnectPatiently(CZinkoDoc& doc) {
        GatewayTiming& t = CurrentGatewayTiming();
        const int shortWait = t.replyTimeoutMs;
        t.replyTimeoutMs = 1000;
        doc.OnConnectGateway();
        t.replyTimeoutMs = shortWait;
    }

    // The frames the program sent, once the simulator has taken `count` of them.
    std::vector<sim::Bytes> HostFrames(std::size_t count) {
        EXPECT_TRUE(sim.WaitForHostFrames(count, 2000));
        return sim.HostFrames();
    }

    // The command codes sent, once the simulator has taken `count` frames and the line has
    // stayed quiet a little longer, so that a frame too many would show. A failed command
    // returns as soon as its reply time is out, which can be before the simulator has logged it.
    std::vector<std::uint8_t> SettledCodes(std::size_t count) {
        EXPECT_TRUE(sim.WaitForHostFrames(count, 2000));
        DelayMs(50);
        return SentCodes();
    }

    // The command codes of the frames the program sent.
    std::vector<std::uint8_t> SentCodes() const {
        std::vector<std::uint8_t> codes;
        for (const sim::Bytes& frame : sim.HostFrames()) codes.push_back(frame[2]);
        return codes;
    }

    // How much later than sent the simulator may stamp a frame on a busy machine; gaps between
    // stamps are checked with this much allowance.
    static constexpr std::int64_t kStampJitterMs = 50;

    // When the program sent its n-th frame with this code (the simulator's clock), -1 if never.
    std::int64_t SentAt(std::uint8_t code, int n) const {
        for (const sim::LoggedFrame& f : sim.Log()) {
            if (f.fromHost && f.bytes.size() > 2 && f.bytes[2] == code && n-- == 0) {
                return static_cast<std::int64_t>(f.timeMs);
            }
        }
        return -1;
    }

    Settings settings;
    ScriptedUi ui;
    sim::SimGateway sim;
    GatewayTiming savedTiming;
};

using SteadyClock = std::chrono::steady_clock;

inline long MillisSince(SteadyClock::time_point start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start).count());
}

// Milliseconds this thread spent since its start other than waiting for a processor: running, or
// sleeping in a wait of the code under test. A busy machine keeps the thread queued for a
// processor and stretches the wall clock, not this, so an upper bound on it fails only when the
// code itself waited too long. Where the kernel keeps no scheduler statistics it is the wall clock.
class OwnWaitClock {
public:
    OwnWaitClock() : start_(SteadyClock::now()), queuedStartNs_(QueuedNs()) {}
    long Ms() const {
        return MillisSince(start_) - static_cast<long>((QueuedNs() - queuedStartNs_) / 1000000);
    }

private:
    // The second figure of the thread's schedstat: nanoseconds spent runnable but not running.
    static long long QueuedNs() {
        std::ifstream in("/proc/thread-self/schedstat");
        long long runNs = 0;
        long long queuedNs = 0;
        return (in >> runNs >> queuedNs) ? queuedNs : 0;
    }

    SteadyClock::time_point start_;
    long long queuedStartNs_;
};
