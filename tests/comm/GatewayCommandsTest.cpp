// The gateway's own commands, each against the simulated gateway over a pseudo-terminal: the
// exact frames sent, the replies taken, and what a missing or wrong reply does.

#include <algorithm>
#include <functional>
#include <string>

#include "LinkTestSupport.h"
#include "comm/Gateway.h"
#include "comm/MsgSend.h"
#include "model/Msg.h"
#include "model/TelegramTypes.h"
#include "platform/Clock.h"
#include "support/ArchiveTestUtil.h"
#include "support/TestServices.h"

namespace {

using sim::Bytes;

class GatewayCommands : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        OpenLine();
    }

    // The handshake against a gateway with `fault` on the command `code`. Its replies are waited
    // for as briefly as the fault wants, so on a busy machine a reply the gateway gives can come
    // too late and end the handshake before `code`: then it is tried again, as the connect
    // sequence does. The result of the first try that sent `code`, with the log of that try.
    bool HandshakeReaching(std::uint8_t code, sim::Fault fault) {
        bool result = false;
        for (int attempt = 0; attempt < 10; ++attempt) {
            sim.ClearFaults();
            sim.SetCommandFault(code, fault);
            sim.ClearLog();
            result = gateway.Handshake();
            EXPECT_TRUE(sim.WaitUntilLineTaken());
            if (sim.CommandCount(code) > 0) break;
        }
        return result;
    }

    CGateway gateway{TestServices()};
};

struct NoReplyCase {
    const char* name;
    std::function<bool(CGateway&)> command;
    Bytes frame;
};

TEST_F(GatewayCommands, CommandsWithoutReplySendExactlyTheirFrame) {
    const std::vector<NoReplyCase> cases = {
        {"radio mode 1", [](CGateway& g) { return g.SetRadioMode(1); }, {0x5A, 5, 0x1A, 1, 0xA5}},
        {"radio mode 0", [](CGateway& g) { return g.SetRadioMode(0); }, {0x5A, 5, 0x1A, 0, 0xA5}},
        {"'3' on", [](CGateway& g) { return g.SetCommand3(true); }, {0x5A, 5, 0x33, 1, 0xA5}},
        {"'3' off", [](CGateway& g) { return g.SetCommand3(false); }, {0x5A, 5, 0x33, 0, 0xA5}},
        {"'4' short",
         [](CGateway& g) { return g.SendQualitySettings(); },
         {0x5A, 6, 0x34, 255, 255, 0xA5}},
        {"'1'", [](CGateway& g) { return g.SendCommand1(); }, {0x5A, 4, 0x31, 0xA5}},
        {"'6'", [](CGateway& g) { return g.RequestStatus(); }, {0x5A, 4, 0x36, 0xA5}},
        {"'8'", [](CGateway& g) { return g.Reset(); }, {0x5A, 4, 0x38, 0xA5}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_TRUE(cases[i].command(gateway));
        const auto frames = TakenFrames();
        ASSERT_EQ(frames.size(), i + 1);
        EXPECT_EQ(Hex(frames[i]), Hex(cases[i].frame));
    }
    EXPECT_FALSE(IsGatewayExchangeActive(TestState()));
}

TEST_F(GatewayCommands, ExtendedQualitySettingsGoOutOnceWithAllFiveValues) {
    gateway.spikeThreshold = 10;
    gateway.preambleThreshold = 11;
    gateway.deltaDecibel = 4;
    gateway.violationCountMax = 13;
    gateway.violationCountMaxRx = 2;
    gateway.extendedQuality = true;
    EXPECT_TRUE(gateway.SendQualitySettings());
    EXPECT_FALSE(gateway.extendedQuality);
    EXPECT_TRUE(gateway.SendQualitySettings());
    const auto frames = TakenFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(Hex(frames[0]), Hex({0x5A, 9, 0x34, 10, 11, 4, 13, 2, 0xA5}));
    EXPECT_EQ(Hex(frames[1]), Hex({0x5A, 6, 0x34, 10, 11, 0xA5}));
}

// After a radio-mode switch the gateway takes nothing for 20 ms: whatever comes next (the next
// command with its own pause, a radio telegram, a wait for the radio) comes that much later. The
// least time from the switch's start: 20 ms after it and what the next step waits itself (the
// switch's own pause counts from the frame before it, and may have run out before the start).
TEST_F(GatewayCommands, RadioModeKeepsTheGatewayQuietBeforeWhatComesNext) {
    CZinkoDoc doc(true, TestServices());
    struct Next {
        const char* name;
        std::function<void()> step;
        int leastMs;
        std::size_t frames;
    };
    const std::vector<Next> cases = {
        {"the next command", [this] { EXPECT_TRUE(gateway.SendCommand1()); }, 40, 2},
        {"a radio telegram",
         [] {
             CMsg msg(MSG_STATUS, 1, 1, 0, 4, 0, CMsg::kToolSerial, 0, 4711, 0, 0, 7, 120, NO_DATA);
             EXPECT_TRUE(SendMsg(TestServices(), msg, false, 0));
         },
         20, 2},
        {"a wait for the radio", [&doc] { WaitForGateway(doc, 0, 10, 10); }, 30, 1},
    };
    for (const Next& next : cases) {
        SCOPED_TRACE(next.name);
        sim.ClearLog();
        const auto start = SteadyClock::now();
        EXPECT_TRUE(gateway.SetRadioMode(1));
        next.step();
        EXPECT_GE(MillisSince(start), next.leastMs);
        const auto frames = TakenFrames();
        ASSERT_EQ(frames.size(), next.frames);
        EXPECT_EQ(Hex(frames[0]), Hex({0x5A, 5, 0x1A, 1, 0xA5}));
    }
}

// A command's pause counts from the last frame on the line, whichever way it went, or from the end
// of a radio-mode switch's quiet time: what the program did since counts towards it, and the
// command never reaches the gateway sooner. Each case first lets the pause after an earlier frame
// run out (the program busy for longer than a pause), then puts a frame on the line; the next
// command must reach the gateway at least a pause after it (two after a switch). The bound is
// taken on the simulated gateway's log, from a time no later than that frame: the program's clock
// before it sent it, or the gateway's own stamp on a frame it sent.
TEST_F(GatewayCommands, CommandPauseCountsFromTheLastFrameOnTheLine) {
    CZinkoDoc doc(true, TestServices());
    const auto nowUs = [] {
        return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                              SteadyClock::now().time_since_epoch())
                                              .count());
    };
    const auto lastFromGatewayUs = [this] {
        const auto log = sim.Log();
        const auto last = std::find_if(log.rbegin(), log.rend(),
                                       [](const sim::LoggedFrame& f) { return !f.fromHost; });
        EXPECT_TRUE(last != log.rend());
        return last == log.rend() ? std::uint64_t{0} : last->timeUs;
    };
    const std::uint64_t pauseUs = GatewayTimingOf(TestState()).commandPauseMs * 1000ULL;
    struct Case {
        const char* name;
        std::function<std::uint64_t()> lastFrame;  // no later than the frame the pause counts from
        std::uint64_t leastUs;
    };
    const std::vector<Case> cases = {
        {"a radio telegram sent",
         [&] {
             const std::uint64_t before = nowUs();
             CMsg msg(MSG_STATUS, 1, 1, 0, 4, 0, CMsg::kToolSerial, 0, 4711, 0, 0, 7, 120, NO_DATA);
             EXPECT_TRUE(SendMsg(TestServices(), msg, false, 0));
             return before;
         },
         pauseUs},
        {"a reply that came late",
         [&] {
             sim.SetCommandFault(sim::kCmdReadConfig, sim::Fault::LateAnswer, 30);
             EXPECT_TRUE(gateway.ReadConfig());
             sim.ClearFaults();
             return lastFromGatewayUs();
         },
         pauseUs},
        {"a frame the receive poll took",
         [&] {
             sim.SendBatteryStatus();
             EXPECT_TRUE(sim.WaitUntilSent());
             const std::size_t logged = doc.messageLog.size();
             const auto start = SteadyClock::now();
             while (doc.messageLog.size() == logged && MillisSince(start) < 60 * 1000) {
                 PollGateway(doc, 1);
             }
             EXPECT_GT(doc.messageLog.size(), logged);
             return lastFromGatewayUs();
         },
         pauseUs},
        {"a radio-mode switch whose quiet time a wait took",
         [&] {
             const std::uint64_t before = nowUs();
             EXPECT_TRUE(gateway.SetRadioMode(1));
             WaitForGateway(doc, 0, 10, 10);
             return before;
         },
         2 * pauseUs},
        {"the port opened anew",
         [&] {
             GatewayClosePort(TestState());
             const std::uint64_t before = nowUs();
             OpenLine();
             return before;
         },
         pauseUs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(gateway.SendCommand1());
        DelayMs(2 * GatewayTimingOf(TestState()).commandPauseMs);  // the program busy meanwhile
        const std::uint64_t from = c.lastFrame();
        EXPECT_TRUE(gateway.SendCommand1());
        ASSERT_TRUE(sim.WaitUntilLineTaken());
        const auto log = sim.Log();
        ASSERT_FALSE(log.empty());
        ASSERT_TRUE(log.back().fromHost);
        EXPECT_EQ(Hex(log.back().bytes), Hex({0x5A, 4, 0x31, 0xA5}));
        EXPECT_GE(log.back().timeUs, from + c.leastUs);
    }
}

TEST_F(GatewayCommands, HandshakeTakesTheGatewaysIdentity) {
    sim.SetVersion(3, 12);
    sim.SetName("Halle Nord");
    sim.SetSerial(0x01020304);
    Bytes config(30);
    for (std::size_t i = 0; i < config.size(); ++i) config[i] = static_cast<std::uint8_t>(100 + i);
    sim.SetConfig(config);

    EXPECT_TRUE(gateway.Handshake());
    EXPECT_EQ(gateway.versionMajor, 3);
    EXPECT_EQ(gateway.versionMinor, 12);
    EXPECT_EQ(gateway.name, "Halle Nord");
    EXPECT_EQ(gateway.serial, 0x01020304u);
    EXPECT_EQ(gateway.config, config);
    const auto frames = TakenFrames();
    ASSERT_EQ(frames.size(), 7u);
    const std::vector<Bytes> expected = {{0x5A, 4, 0x0B, 0xA5},          {0x5A, 4, 0x44, 0xA5},
                                         {0x5A, 4, 0x42, 0xA5},          {0x5A, 4, 0x22, 0xA5},
                                         {0x5A, 5, 0x33, 1, 0xA5},       {0x5A, 5, 0x1A, 1, 0xA5},
                                         {0x5A, 6, 0x34, 255, 255, 0xA5}};
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Hex(frames[i]), Hex(expected[i]));
}

TEST_F(GatewayCommands, HandshakeFailsWithoutIdentificationOrConfiguration) {
    ShortWaitsForUnansweredCommands();
    sim.SetCommandFault(0x0B, sim::Fault::NoAnswer);
    EXPECT_FALSE(gateway.Handshake());
    EXPECT_EQ(gateway.versionMajor, CGateway::kUnknownVersion);
    EXPECT_EQ(TakenCodes(), (std::vector<std::uint8_t>{0x0B}));

    EXPECT_FALSE(HandshakeReaching(0x22, sim::Fault::NoAnswer));
    // Without the configuration nothing is switched on. The serial number may have been asked
    // for more than once, when a busy machine made its reply late.
    std::vector<std::uint8_t> codes = SentCodes();
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    EXPECT_EQ(codes, (std::vector<std::uint8_t>{0x0B, 0x44, 0x42, 0x22}));
}

TEST_F(GatewayCommands, HandshakeAsksForTheSerialNumberUpToTwentyTimes) {
    ShortWaitsForUnansweredCommands();
    EXPECT_FALSE(HandshakeReaching(0x42, sim::Fault::NoAnswer));
    EXPECT_EQ(sim.CommandCount(0x42), CGateway::kSerialReadTries);
    EXPECT_EQ(sim.CommandCount(0x22), 0);
}

TEST_F(GatewayCommands, SerialNumberReadsArePausedHalfASecond) {
    GatewayTimingOf(TestState()).replyTimeoutMs = 0;  // the serial line's own reply wait, 500 ms
    const auto start = SteadyClock::now();
    EXPECT_TRUE(HandshakeReaching(0x42, sim::Fault::AnswerOnSecondTry));
    // The first read waits out its reply time-out (500 ms), then the 500 ms pause follows before
    // the second. Measured on this side, where a busy machine can only add; a third read is
    // allowed when the second one's reply came late.
    EXPECT_GE(MillisSince(start), 500 + 500);
    EXPECT_GE(sim.CommandCount(0x42), 2);
}

TEST_F(GatewayCommands, SampleCaseFilterFrames) {
    EXPECT_TRUE(gateway.SetSampleCaseFilter(1));
    EXPECT_TRUE(gateway.SetSampleCaseFilter(0));
    const auto frames = TakenFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(Hex(frames[0]),
              Hex({0x5A, 0x0D, 0x39, 0x01, 0x1E, 0xF0, 0x00, 0x00, 0x3B, 0xF0, 0x00, 0x00, 0xA5}));
    EXPECT_EQ(Hex(frames[1]), Hex({0x5A, 0x0D, 0x39, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xA5}));
}

TEST_F(GatewayCommands, NameIsWrittenAsTwentySingleBytesAndReadBack) {
    struct NameCase {
        std::string name;
        Bytes bytes;  // before the zero padding
        std::string readBack;
    };
    const std::vector<NameCase> cases = {
        {"Halle", {'H', 'a', 'l', 'l', 'e'}, "Halle"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ",
         {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J',
          'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T'},
         "ABCDEFGHIJKLMNOPQRST"},
        {"Küche", {'K', 0xFC, 'c', 'h', 'e'}, "Küche"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        sim.ClearLog();
        gateway.name = c.name;
        ASSERT_TRUE(gateway.WriteName());
        Bytes body = c.bytes;
        body.resize(20, 0);
        EXPECT_EQ(Hex(TakenFrames().at(0)), Hex(sim::MakeFrame(0x43, body)));
        gateway.name.clear();
        ASSERT_TRUE(gateway.ReadName());
        EXPECT_EQ(gateway.name, c.readBack);
    }
}

TEST_F(GatewayCommands, SerialNumberConfigurationAndSwitch) {
    gateway.serial = 0xA1B2C3D4;
    ASSERT_TRUE(gateway.WriteSerial());
    EXPECT_EQ(sim.Serial(), 0xA1B2C3D4u);
    gateway.serial = 0;
    ASSERT_TRUE(gateway.ReadSerial());
    EXPECT_EQ(gateway.serial, 0xA1B2C3D4u);

    gateway.config.assign(32, 7);  // only 30 bytes are the configuration
    ASSERT_TRUE(gateway.WriteConfig());
    EXPECT_EQ(sim.Config(), Bytes(30, 7));

    ASSERT_TRUE(gateway.SetSwitchOn());
    EXPECT_TRUE(gateway.switchState);
    EXPECT_TRUE(sim.State().switchOn);
    ASSERT_TRUE(gateway.SetSwitchOff());
    EXPECT_FALSE(gateway.switchState);
    const auto frames = sim.HostFrames();
    EXPECT_EQ(Hex(frames.at(0)), Hex({0x5A, 8, 0x41, 0xD4, 0xC3, 0xB2, 0xA1, 0xA5}));
    EXPECT_EQ(frames.at(2).size(), 34u);
    EXPECT_EQ(Hex(frames.at(3)), Hex({0x5A, 6, 0x40, 2, 1, 0xA5}));
    EXPECT_EQ(Hex(frames.at(4)), Hex({0x5A, 6, 0x40, 2, 0, 0xA5}));
}

class RecordingProgress : public GatewayProgress {
public:
    void SetRange(int total) override { range = total; }
    void SetPos(int done) override {
        positions.push_back(done);
        exchangeHeld = exchangeHeld && IsGatewayExchangeActive(TestState());
    }
    int range = -1;
    std::vector<int> positions;
    bool exchangeHeld = true;
};

TEST_F(GatewayCommands, MemoryWriteGoesOutInChunksOfFiftyFour) {
    Bytes data(55);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(3 * i + 1);
    RecordingProgress progress;
    ASSERT_TRUE(gateway.WriteMemory(0x00012000, data, &progress));

    const auto frames = TakenFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].size(), 54u + 9);
    EXPECT_EQ(Hex(Bytes(frames[0].begin(), frames[0].begin() + 8)),
              Hex({0x5A, 63, 0x46, 0x00, 0x20, 0x01, 0x00, 54}));
    EXPECT_EQ(Hex(frames[1]), Hex({0x5A, 10, 0x46, 0x36, 0x20, 0x01, 0x00, 1, data[54], 0xA5}));
    EXPECT_EQ(sim.Memory(0x00012000, 55), data);
    EXPECT_EQ(progress.range, 55);
    EXPECT_EQ(progress.positions, (std::vector<int>{54, 55}));
    EXPECT_TRUE(progress.exchangeHeld);
    EXPECT_FALSE(IsGatewayExchangeActive(TestState()));
}

TEST_F(GatewayCommands, MemoryReadAndChecksum) {
    Bytes data(60);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(200 - i);
    sim.SetMemory(0x3000, data);

    Bytes out{1, 2, 3};
    ASSERT_TRUE(gateway.ReadMemory(0x3000, 60, out));
    EXPECT_EQ(out, data);
    const auto frames = TakenFrames();
    EXPECT_EQ(Hex(frames.at(0)), Hex({0x5A, 9, 0x47, 0x00, 0x30, 0, 0, 54, 0xA5}));
    EXPECT_EQ(Hex(frames.at(1)), Hex({0x5A, 9, 0x47, 0x36, 0x30, 0, 0, 6, 0xA5}));

    // The reply's wait grows with the range (half a millisecond a byte): a range of a few bytes
    // would leave the simulated gateway's thread too little time on a busy machine.
    constexpr std::uint32_t kSummed = 0x1000;
    const Bytes summed = sim.Memory(0x3000, kSummed);
    std::uint16_t value = 0x1234;
    ASSERT_TRUE(gateway.Checksum(0x3000, kSummed, value));
    EXPECT_EQ(value, sim::Crc16(summed.data(), summed.size(), 0x1234));
    EXPECT_EQ(Hex(sim.HostFrames().at(2)),
              Hex({0x5A, 0x0E, 0x48, 0x00, 0x30, 0, 0, 0x00, 0x10, 0, 0, 0x34, 0x12, 0xA5}));
}

TEST_F(GatewayCommands, EmptyMemoryTransfersSendNothingAndFail) {
    Bytes out{9};
    EXPECT_FALSE(gateway.ReadMemory(0x3000, 0, out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(gateway.WriteMemory(0x3000, {}));
    EXPECT_TRUE(TakenFrames().empty());
}

TEST_F(GatewayCommands, AFailedChunkEndsTheTransfer) {
    ShortWaitsForUnansweredCommands();
    sim.SetCommandFault(0x46, sim::Fault::AnswerOnSecondTry);
    EXPECT_FALSE(gateway.WriteMemory(0x100, Bytes(120, 5)));
    EXPECT_EQ(TakenCodes(), (std::vector<std::uint8_t>{0x46}));
}

TEST_F(GatewayCommands, WrongOrMissingRepliesFailTheCommand) {
    ShortWaitsForUnansweredCommands();
    sim.SetCommandFault(0x44, sim::Fault::NoAnswer);
    sim.SetCommandFault(0x39, sim::Fault::NoAnswer);
    gateway.name = "vorher";
    EXPECT_FALSE(gateway.ReadName());
    EXPECT_EQ(gateway.name, "vorher");
    EXPECT_FALSE(gateway.SetSampleCaseFilter(2));

    // A reply of the wanted length with another code is no reply.
    sim.ClearFaults();
    sim.SetCommandFault(0x42, sim::Fault::NoAnswer);
    sim.SendFrame({0x5A, 8, 0x99, 1, 2, 3, 4, 0xA5}, 30);
    gateway.serial = 5;
    EXPECT_FALSE(gateway.ReadSerial());
    EXPECT_EQ(gateway.serial, 5u);
    EXPECT_FALSE(IsGatewayExchangeActive(TestState()));
}

TEST_F(GatewayCommands, TelegramHandOverCarriesTheEncodedBytes) {
    CMsg msg(MSG_STATUS, 1, 1, 0, 4, 0, CMsg::kToolSerial, 0, 4711, 0, 0, 7, 120, NO_DATA);
    ASSERT_TRUE(msg.Encode(TestState(), false));
    EXPECT_TRUE(gateway.SendTelegram(msg));
    Bytes expected{0x5A, static_cast<std::uint8_t>(msg.raw.size() + 4), 0x30};
    expected.insert(expected.end(), msg.raw.begin(), msg.raw.end());
    expected.push_back(0xA5);
    EXPECT_EQ(Hex(TakenFrames().at(0)), Hex(expected));

    CMsg empty;
    EXPECT_FALSE(gateway.SendTelegram(empty));
}

TEST_F(GatewayCommands, NothingIsSentWithoutAnOpenInterface) {
    GatewayClosePort(TestState());
    std::uint16_t value = 0;
    Bytes out;
    CMsg msg(MSG_STATUS, 1, 1, 0, 4, 0, CMsg::kToolSerial, 0, 4711, 0, 0, 7, 120, NO_DATA);
    msg.Encode(TestState(), false);
    const std::vector<std::function<bool()>> commands = {
        [&] { return gateway.Handshake(); },
        [&] { return gateway.SetRadioMode(1); },
        [&] { return gateway.SetCommand3(true); },
        [&] { return gateway.SendQualitySettings(); },
        [&] { return gateway.SendCommand1(); },
        [&] { return gateway.RequestStatus(); },
        [&] { return gateway.Reset(); },
        [&] { return gateway.ReadConfig(); },
        [&] { return gateway.WriteConfig(); },
        [&] { return gateway.SetSampleCaseFilter(1); },
        [&] { return gateway.SendTelegram(msg); },
        [&] { return gateway.WriteName(); },
        [&] { return gateway.ReadName(); },
        [&] { return gateway.WriteSerial(); },
        [&] { return gateway.ReadSerial(); },
        [&] { return gateway.SetSwitchOn(); },
        [&] { return gateway.WriteMemory(0, Bytes{1}); },
        [&] { return gateway.ReadMemory(0, 1, out); },
        [&] { return gateway.Checksum(0, 1, value); },
    };
    for (std::size_t i = 0; i < commands.size(); ++i) {
        EXPECT_FALSE(commands[i]()) << "command " << i;
    }
    ASSERT_TRUE(sim.WaitUntilLineTaken());
    EXPECT_TRUE(sim.HostBytes().empty());
}

TEST(GatewayRecord, KeepsOnlyItsReservedValue) {
    CGateway gateway(TestServices());
    gateway.reserved = 0x01020304;
    gateway.name = "Halle";
    gateway.versionMajor = 3;
    const ::Bytes expected =
        Cat({Dwords({0x01020304}), Zeros(4 * (32 + 2 + 16)), ArString(""), ArString(""),
             ArString(""), ArString(""), ArString(""), ArString(""), ArString(""), ArString("")});
    EXPECT_EQ(Hex(RecordBytes(gateway)), Hex(expected));

    CGateway read(TestServices());
    ReadRecord(read, expected);
    EXPECT_EQ(read.reserved, 0x01020304u);
    EXPECT_EQ(read.name, "undefiniert");
    EXPECT_EQ(read.versionMajor, CGateway::kUnknownVersion);
    EXPECT_EQ(read.serial, 0x10203040u);
}

}  // namespace
