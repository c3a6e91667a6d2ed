#pragma once
// A fixture for tests of the gateway link against the simulated gateway: fresh settings with the
// simulator's pseudo-terminal as the configured port, a scripted Ui, and every piece of
// program-wide link state put back afterwards (the test's services end with it).

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "comm/CommState.h"
#include "comm/Gateway.h"
#include "comm/GatewayTransport.h"
#include "comm/LinkSettings.h"
#include "comm/ReceivePoll.h"
#include "comm/SerialPort.h"
#include "model/LongOperations.h"
#include "model/ZinkoDoc.h"
#include "platform/Clock.h"
#include "platform/ProgramServices.h"
#include "platform/Settings.h"
#include "sim/SimGateway.h"
#include "support/OwnWaitClock.h"
#include "support/ScriptedUi.h"
#include "support/TestServices.h"

class LinkTest : public testing::Test {
protected:
    void SetUp() override {
        TestServices().settings = &settings;
        settings.SetString("com", sim.PortPath());
        settings.SetInt("first", 1);  // live documents do not connect on their own
        savedTiming = GatewayTimingOf(TestState());
        GatewayTimingOf(TestState()).replyTimeoutMs = kPatientReplyMs;
        ResetReceiveState(TestState());
    }
    void TearDown() override {
        GatewayClosePort(TestState());
        GatewayTimingOf(TestState()) = savedTiming;
        SetReadInActive(TestState(), false);
        SetLoadActive(TestState(), false);
        SetAbortRequested(TestState(), false);
        SetSampleCaseNumber(TestState(), 0);
        ResetReceiveState(TestState());
    }

    // Opens the simulator's port with the line set up as the connect sequence does it.
    void OpenLine() {
        ASSERT_GE(GatewayOpenSerial(TestState(), sim.PortPath()), 0);
        const int port = GatewayPortHandle(TestState());
        PortSetTimeout(CommStateOf(TestState()), port, 0);
        PortSetLine(CommStateOf(TestState()), port, 115200, 8, 'N', 1);
        PortSetFlowControl(CommStateOf(TestState()), port, kFlowHardware);
    }

    // A reply wait that only a reply ends: the simulated gateway's thread may be kept from
    // running for a long while on a busy machine, and a reply that came late would make the
    // program try again. It runs out only when the gateway never answers.
    static constexpr int kPatientReplyMs = 2 * 60 * 1000;
    // The reply wait of tests whose subject is a command the gateway leaves unanswered.
    static constexpr int kUnansweredReplyMs = 40;

    // Waits shortened for tests whose subject is not the length of the waits; every reply is
    // waited for patiently.
    static void ShortWaits() {
        GatewayTiming& t = GatewayTimingOf(TestState());
        t.commandPauseMs = 1;
        t.serialSettleMs = 1;
        t.serialRetryPauseMs = 5;
        t.reconnectPauseMs = 5;
        t.resetPauseMs = 5;
        t.replyTimeoutMs = kPatientReplyMs;
        t.roomManagerSettleMs = 5;
    }
    // Short waits, and a short reply wait too, for tests of commands that get no reply.
    static void ShortWaitsForUnansweredCommands() {
        ShortWaits();
        GatewayTimingOf(TestState()).replyTimeoutMs = kUnansweredReplyMs;
    }

    // Connects the document's gateway with a patient reply wait: on a loaded machine the
    // simulator may answer the handshake later than a short wait allows. The wait set before
    // holds again once connected.
    static void ConnectPatiently(CZinkoDoc& doc) {
        GatewayTiming& t = GatewayTimingOf(TestState());
        const int shortWait = t.replyTimeoutMs;
        t.replyTimeoutMs = kPatientReplyMs;
        doc.OnConnectGateway();
        t.replyTimeoutMs = shortWait;
    }

    // The frames the program sent, every one of them taken by the simulator.
    std::vector<sim::Bytes> TakenFrames() {
        EXPECT_TRUE(sim.WaitUntilLineTaken());
        return sim.HostFrames();
    }

    // The command codes sent, every frame taken by the simulator, so that a frame too many
    // shows. A failed command returns as soon as its reply time is out, which can be before the
    // simulator has read it.
    std::vector<std::uint8_t> TakenCodes() {
        EXPECT_TRUE(sim.WaitUntilLineTaken());
        return SentCodes();
    }

    // The command codes of the frames the program sent.
    std::vector<std::uint8_t> SentCodes() const {
        std::vector<std::uint8_t> codes;
        for (const sim::Bytes& frame : sim.HostFrames()) codes.push_back(frame[2]);
        return codes;
    }

    Settings settings;
    ScriptedUi ui;
    sim::SimGateway sim;
    GatewayTiming savedTiming;
};
