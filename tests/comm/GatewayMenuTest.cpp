// The gateway menu of the live project end to end: "Verbinden", "Trennen", "Gateway Reset",
// "Test (Quality Settings)..." and "Alle Tabellen löschen", the gateway's battery reports, and
// telegrams sent through the link, against the simulated gateway over a pseudo-terminal.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <iostream>

#include "LinkTestSupport.h"
#include "comm/CommServices.h"
#include "comm/GatewayLink.h"
#include "comm/GatewayStringIds.h"
#include "comm/MsgSend.h"
#include "comm/ZinkoDocGateway.h"
#include "model/ModelServices.h"
#include "model/Msg.h"
#include "model/TelegramTypes.h"
#include "model/ZinkoDoc.h"
#include "platform/Clock.h"
#include "platform/ProgramServices.h"
#include "support/ArchiveTestUtil.h"
#include "support/TestServices.h"

namespace {

using sim::Bytes;

constexpr std::uint32_t kMenuDevice = 196700;

const std::vector<Bytes> kConnectFrames = {
    {0x5A, 4, 0x0B, 0xA5},           {0x5A, 4, 0x44, 0xA5},    {0x5A, 4, 0x42, 0xA5},
    {0x5A, 4, 0x22, 0xA5},           {0x5A, 5, 0x33, 1, 0xA5}, {0x5A, 5, 0x1A, 1, 0xA5},
    {0x5A, 6, 0x34, 255, 255, 0xA5}, {0x5A, 4, 0x31, 0xA5},    {0x5A, 4, 0x36, 0xA5}};

std::vector<std::string> HexAll(const std::vector<Bytes>& frames) {
    std::vector<std::string> texts;
    for (const Bytes& frame : frames) texts.push_back(Hex(frame));
    return texts;
}

class GatewayMenu : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        InstallGatewayLink(TestServices());
        doc = std::make_unique<CZinkoDoc>(false, TestServices());
    }
    void TearDown() override {
        SetLoadActive(TestState(), false);
        doc.reset();
        LinkTest::TearDown();
    }
    GatewayLink& Link() { return *GatewayLinkOf(*doc); }
    // Polls as the idle loop does, for `forMs`.
    void IdleFor(std::uint32_t forMs) {
        const std::uint32_t start = NowMs();
        while (NowMs() - start < forMs) PollGateway(*doc);
    }
    // Polls as the idle loop does until the message log holds `count` entries; false when a
    // minute passed first (a guard against a hang, far beyond any busy machine's delay).
    bool IdleUntilLogged(std::size_t count) {
        const auto start = SteadyClock::now();
        while (doc->messageLog.size() < count) {
            if (MillisSince(start) > 60 * 1000) return false;
            PollGateway(*doc);
        }
        return true;
    }

    std::unique_ptr<CZinkoDoc> doc;
};

TEST_F(GatewayMenu, ConnectSendsTheHandshakeThenCommandOneAndTheStatusRequest) {
    sim.SetVersion(4, 2);
    sim.SetName("Werkhalle");
    const auto start = SteadyClock::now();
    doc->OnConnectGateway();
    // Every command waits 20 ms before it goes out. Measured on this side: the simulator's
    // time stamps are taken when it gets round to reading, which a busy machine delays.
    EXPECT_GE(MillisSince(start), 20 * static_cast<std::int64_t>(kConnectFrames.size()));
    EXPECT_TRUE(doc->IsGatewayConnected());
    EXPECT_TRUE(GatewayIsOpen(TestState()));
    EXPECT_TRUE(ui.MessageIds().empty());
    EXPECT_EQ(HexAll(TakenFrames()), HexAll(kConnectFrames));
    EXPECT_EQ(Link().Link().versionMajor, 4);
    EXPECT_EQ(Link().Link().name, "Werkhalle");
    // The status asked for arrives later through the poll.
    ASSERT_TRUE(IdleUntilLogged(1));
    ASSERT_EQ(doc->messageLog.size(), 1u);
    EXPECT_EQ(doc->messageLog[0]->GetPayloadByte(0), kFrameBatteryStatus);
}

TEST_F(GatewayMenu, ConnectSetsTheSampleCaseFilterWhenACaseIsSet) {
    SetSampleCaseNumber(TestState(), 1);
    doc->OnConnectGateway();
    std::vector<Bytes> expected = kConnectFrames;
    expected.push_back(
        {0x5A, 0x0D, 0x39, 0x01, 0x1E, 0xF0, 0x00, 0x00, 0x3B, 0xF0, 0x00, 0x00, 0xA5});
    EXPECT_EQ(HexAll(TakenFrames()), HexAll(expected));
    EXPECT_EQ(sim.State().sampleFirst, 61470u);
}

TEST_F(GatewayMenu, AGatewayThatAnswersOnlyTheSecondTryIsConnectedAfterAPause) {
    GatewayTimingOf(TestState()).replyTimeoutMs = 0;  // the serial line's own reply wait, 500 ms
    sim.SetCommandFault(0x0B, sim::Fault::AnswerOnSecondTry);
    const auto start = SteadyClock::now();
    doc->OnConnectGateway();
    const long connectMs = MillisSince(start);
    EXPECT_TRUE(doc->IsGatewayConnected());
    EXPECT_TRUE(ui.MessageIds().empty());
    const auto codes = TakenCodes();
    ASSERT_GE(codes.size(), 2u);
    // The closed first try sent nothing more, not even the disconnect's radio mode.
    EXPECT_EQ(codes[0], 0x0B);
    EXPECT_EQ(codes[1], 0x0B);
    // The first identification waits out its reply, then 1000 ms pause and 300 ms line set-up
    // come before the second try. Measured on this side, where a busy machine can only add.
    EXPECT_GE(connectMs, 500 + 1000 + 300);
}

TEST_F(GatewayMenu, AGatewayThatNeverAnswersIsReportedAfterThreeTries) {
    ShortWaitsForUnansweredCommands();
    sim.SetCommandFault(0x0B, sim::Fault::NoAnswer);
    doc->OnConnectGateway();
    EXPECT_FALSE(doc->IsGatewayConnected());
    EXPECT_FALSE(GatewayIsOpen(TestState()));
    EXPECT_EQ(TakenCodes(), (std::vector<std::uint8_t>{0x0B, 0x0B, 0x0B}));
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{gateway_text::kNoConnection});
    const auto message = std::find_if(ui.calls.begin(), ui.calls.end(),
                                      [](const auto& call) { return call.kind == "message"; });
    ASSERT_NE(message, ui.calls.end());
    EXPECT_NE(message->text.find("( " + sim.PortPath() + " )"), std::string::npos);
}

// An unplugged gateway's port names no device: one message names the port and says that no
// gateway answers there, without blaming another program and without further tries.
TEST_F(GatewayMenu, AnUnpluggedGatewaysPortIsReportedOnceWithoutFurtherTries) {
    for (const std::string port : {"/dev/no-such-gateway-port", "COM25"}) {
        SCOPED_TRACE(port);
        ui.calls.clear();
        settings.SetString("com", port);
        doc->OnConnectGateway();
        EXPECT_FALSE(doc->IsGatewayConnected());
        EXPECT_EQ(ui.MessageIds(), std::vector<int>{gateway_text::kNoConnection});
        const auto message = std::find_if(ui.calls.begin(), ui.calls.end(),
                                          [](const auto& call) { return call.kind == "message"; });
        ASSERT_NE(message, ui.calls.end());
        EXPECT_NE(message->text.find("( " + port + " )"), std::string::npos);
        EXPECT_TRUE(sim.HostBytes().empty());
    }
}

// A port name the user gave that is no serial line at all (a file that is no terminal, a folder)
// has no gateway either, and no other program holds it: one message, naming the port.
TEST_F(GatewayMenu, APortThatIsNoSerialLineIsReportedOnceWithoutBlamingAnotherProgram) {
    for (const char* port : {"/dev/null", "/dev"}) {
        SCOPED_TRACE(port);
        ui.calls.clear();
        settings.SetString("com", port);
        doc->OnConnectGateway();
        EXPECT_FALSE(doc->IsGatewayConnected());
        EXPECT_EQ(ui.MessageIds(), std::vector<int>{gateway_text::kNoConnection});
    }
}

// A port that is there but held by another program is reported as such, as before.
TEST_F(GatewayMenu, APortAnotherProgramHoldsIsReportedAsUnavailable) {
    const int held = ::open(sim.PortPath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    doc->OnConnectGateway();
    ::close(held);
    EXPECT_FALSE(doc->IsGatewayConnected());
    EXPECT_EQ(ui.MessageIds(),
              (std::vector<int>{gateway_text::kPortUnavailable, gateway_text::kNoConnection}));
}

TEST_F(GatewayMenu, DisconnectSwitchesTheRadioOffAndCloses) {
    doc->OnConnectGateway();
    ASSERT_TRUE(sim.WaitUntilLineTaken());
    sim.ClearLog();

    SetLoadActive(TestState(), true);
    doc->OnDisconnectGateway();  // not during a load
    EXPECT_TRUE(doc->IsGatewayConnected());
    EXPECT_TRUE(GatewayIsOpen(TestState()));
    SetLoadActive(TestState(), false);

    ui.calls.clear();
    doc->OnDisconnectGateway();
    EXPECT_FALSE(doc->IsGatewayConnected());
    EXPECT_FALSE(GatewayIsOpen(TestState()));
    ASSERT_EQ(ui.calls.size(), 2u);  // under the wait cursor
    EXPECT_EQ(ui.calls.front().kind, "waitOn");
    EXPECT_EQ(ui.calls.back().kind, "waitOff");
    ASSERT_TRUE(sim.WaitUntilLineTaken());
    EXPECT_EQ(Hex(sim.HostBytes()), Hex({0x5A, 0x05, 0x1A, 0x00, 0xA5}));
    EXPECT_EQ(sim.State().radioMode, 0);
}

TEST_F(GatewayMenu, BatteryReportsAreShownOnlyWhileTheGatewayRunsOnItsBattery) {
    sim.SetBatteryStatus({4, 0, 1});  // empty, but on mains power
    doc->OnConnectGateway();
    ASSERT_TRUE(IdleUntilLogged(1));
    EXPECT_TRUE(ui.MessageIds().empty());
    EXPECT_TRUE(doc->IsGatewayConnected());

    sim.SetBatteryStatus({3, 0, 0});  // nearly empty on battery
    sim.SendBatteryStatus();
    ASSERT_TRUE(IdleUntilLogged(2));
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{gateway_text::kBatteryLow});
    EXPECT_TRUE(doc->IsGatewayConnected());

    sim.ClearLog();
    sim.SetBatteryStatus({4, 0, 0});  // empty on battery
    sim.SendBatteryStatus();
    ASSERT_TRUE(IdleUntilLogged(3));
    EXPECT_EQ(ui.MessageIds(),
              (std::vector<int>{gateway_text::kBatteryLow, gateway_text::kBatteryEmpty}));
    EXPECT_FALSE(doc->IsGatewayConnected());
    EXPECT_FALSE(GatewayIsOpen(TestState()));
    EXPECT_EQ(TakenCodes(), std::vector<std::uint8_t>{0x1A});
    EXPECT_EQ(doc->messageLog.size(), 3u);
}

TEST_F(GatewayMenu, GatewayResetResetsAndConnectsAgain) {
    ShortWaits();
    doc->OnConnectGateway();
    ASSERT_TRUE(sim.WaitUntilLineTaken());
    sim.ClearLog();

    SetLoadActive(TestState(), true);
    OnGatewayReset(*doc);
    SetLoadActive(TestState(), false);
    EXPECT_TRUE(TakenFrames().empty());

    OnGatewayReset(*doc);
    EXPECT_TRUE(doc->IsGatewayConnected());
    std::vector<Bytes> expected = {{0x5A, 4, 0x38, 0xA5}};
    expected.insert(expected.end(), kConnectFrames.begin(), kConnectFrames.end());
    EXPECT_EQ(HexAll(TakenFrames()), HexAll(expected));
    EXPECT_EQ(sim.State().resetCount, 1);
}

TEST_F(GatewayMenu, QualityTestReconnectsWithAllFiveValues) {
    ShortWaits();
    doc->OnConnectGateway();
    ASSERT_TRUE(sim.WaitUntilLineTaken());
    sim.ClearLog();

    // Without the dialog, or when it is cancelled, nothing happens.
    OnGatewayQualityTest(*doc);
    CommServicesOf(TestServices()).gatewayQualityDialog = [](CGateway&) { return false; };
    OnGatewayQualityTest(*doc);
    EXPECT_TRUE(TakenFrames().empty());

    CommServicesOf(TestServices()).gatewayQualityDialog = [](CGateway& link) {
        link.spikeThreshold = 40;
        link.preambleThreshold = 41;
        link.deltaDecibel = 5;
        link.violationCountMax = 20;
        link.violationCountMaxRx = 3;
        return true;
    };
    OnGatewayQualityTest(*doc);
    EXPECT_TRUE(doc->IsGatewayConnected());
    EXPECT_EQ(TakenCodes().front(), 0x0B);  // closed without the disconnect sequence
    EXPECT_EQ(Hex(sim.State().qualitySettings), Hex({40, 41, 5, 20, 3}));
    EXPECT_FALSE(Link().Link().extendedQuality);
}

TEST_F(GatewayMenu, DeleteAllTablesEmptiesAndMarksEveryTable) {
    struct Case {
        int type;
        std::uint32_t pending;
    };
    const Case cases[] = {{1, 0x2000}, {16, 0x1000 | 0x40}, {59, 0x2000 | 0x1000 | 0x40}, {32, 0}};
    for (const Case& c : cases) {
        doc->comps.push_back(
            std::make_unique<CComp>(TestServices(), c.type, kMenuDevice + c.type, true, 0));
        CComp& comp = *doc->comps.back();
        comp.pendingMask = 0;
        comp.sensorEntries.push_back(std::make_unique<CSensorEntry>());
        comp.routingEntries.push_back(std::make_unique<CRoutingEntry>());
        for (auto& target : comp.targetEntries) target->AdressTarget = 77;
        ASSERT_EQ(comp.HasTarget(-1), comp.HasTargetTable());
    }
    OnDeleteAllTables(*doc);
    EXPECT_EQ(doc->tablesCleared, 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const CComp& comp = *doc->comps[i];
        SCOPED_TRACE(comp.type);
        EXPECT_EQ(comp.pendingMask, cases[i].pending);
        EXPECT_EQ(comp.sensorEntries.empty(), comp.HasSensorTable());
        EXPECT_EQ(comp.routingEntries.empty(), comp.HasRoutingTable());
        EXPECT_FALSE(comp.HasTarget(-1));
    }
}

TEST_F(GatewayMenu, TelegramsTravelThroughTheLinkAndTheirAnswersComeBack) {
    doc->OnConnectGateway();
    ASSERT_TRUE(IdleUntilLogged(1));  // the status report
    sim.AddDevice(kMenuDevice);
    sim.SetDeviceMemory(kMenuDevice, 0x40, {1, 2, 3, 4});
    doc->comps.push_back(std::make_unique<CComp>(TestServices(), 16, kMenuDevice, true, 0));
    sim.ClearLog();

    // Through the document's port: command '0', then the wait for the answer.
    CMsg request(MSG_GET_EEPROM, 1, 1, 0, 4, 0, CMsg::kToolSerial, 0, kMenuDevice, 0, 0, 7, 120,
                 NO_DATA);
    request.SetMemoryPayload(MEMORY_REQ, 0, 0x40, 4, nullptr, -1);
    doc->DeleteReceivedTelegrams();
    ASSERT_TRUE(doc->gateway->SendTelegram(request, false));
    doc->ExpectAnswer(kMenuDevice, MSG_GET_EEPROM, 0x40, 0);
    EXPECT_TRUE(doc->gateway->WaitForAnswer(kPatientReplyMs));
    ASSERT_EQ(doc->answers.size(), 1u);
    EXPECT_EQ(doc->answers[0]->memoryAddress, 0x40);
    const auto& image = doc->comps.back()->parameterImage;
    ASSERT_GE(image.size(), 0x44u);
    EXPECT_EQ(Hex(Bytes(image.begin() + 0x40, image.begin() + 0x44)), Hex({1, 2, 3, 4}));
    EXPECT_EQ(TakenCodes(), std::vector<std::uint8_t>{0x30});

    // The components' requests go out as radio-telegram frames.
    EXPECT_EQ(ModelServicesOf(TestServices()).compSender, &Link());
    sim.ClearLog();
    ASSERT_TRUE(doc->comps.back()->SendStatusRequest(TestServices()));
    EXPECT_EQ(TakenCodes(), std::vector<std::uint8_t>{kFrameSendTelegram});

    // A repeat keeps the sequence number.
    ASSERT_TRUE(SendMsg(TestServices(), request, false, 0));
    ASSERT_TRUE(SendMsg(TestServices(), request, true, 0));
    const auto frames = TakenFrames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1][6] & 0x0F, frames[2][6] & 0x0F);
    EXPECT_EQ(Hex(frames[2]), Hex(request.BuildSendFrame()));
}

TEST_F(GatewayMenu, SendingNeedsAnOpenInterfaceAndHoldsBackBehindAReception) {
    CMsg msg(MSG_STATUS, 1, 1, 0, 4, 0, CMsg::kToolSerial, 0, kMenuDevice, 0, 0, 7, 120, NO_DATA);
    EXPECT_FALSE(SendMsg(TestServices(), msg, false, 0));
    CMsg invalid;
    OpenLine();
    EXPECT_FALSE(SendMsg(TestServices(), invalid, false, 0));

    // Nothing received yet: no wait, however long the gap asked for and however young the
    // program (the clock counts from its start).
    const OwnWaitClock unheld;
    EXPECT_TRUE(SendMsg(TestServices(), msg, false, 600000));
    EXPECT_LT(unheld.Ms(), 100);

    NoteRadioTelegramReceived(TestState(), NowMs());
    const auto start = SteadyClock::now();
    const OwnWaitClock held;
    EXPECT_TRUE(SendMsg(TestServices(), msg, false, 150));
    EXPECT_GE(MillisSince(start), 140);
    EXPECT_LT(held.Ms(), 400);
}

// The idle loop polls the connected gateway continuously; the serial poll's short wait for input
// must keep that from occupying a processor core.
TEST_F(GatewayMenu, IdlePollingWhileConnectedUsesLittleProcessorTime) {
    doc->OnConnectGateway();
    ASSERT_TRUE(doc->IsGatewayConnected());
    IdleFor(300);

    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const auto start = SteadyClock::now();
    IdleFor(2000);
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    const auto cpuUs = [](const rusage& r) {
        return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000000L + r.ru_utime.tv_usec +
               r.ru_stime.tv_usec;
    };
    const double share = double(cpuUs(after) - cpuUs(before)) / (MillisSince(start) * 1000.0);
    std::cout << "idle poll while connected: " << share * 100 << " % of one core\n";
    RecordProperty("IdleCpuPercent", std::to_string(share * 100));
    EXPECT_LT(share, 0.10);
}

}  // namespace
