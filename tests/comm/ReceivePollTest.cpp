// The receive side: the poll over the simulated gateway's line, the document's handling of each
// frame, the matching of expected answers, and the waits.

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "LinkTestSupport.h"
#include "comm/CommServices.h"
#include "comm/CommState.h"
#include "comm/GatewaySearchWaits.h"
#include "comm/GatewayState.h"
#include "comm/GatewayStringIds.h"
#include "comm/ZinkoDocGateway.h"
#include "model/Msg.h"
#include "model/TelegramTypes.h"
#include "model/ZinkoDoc.h"
#include "platform/Clock.h"
#include "support/ArchiveTestUtil.h"
#include "support/ServiceSlot.h"
#include "support/TestServices.h"

namespace {

using sim::Bytes;

constexpr std::uint32_t kPolledDevice = 196700;

Bytes RadioFrame(std::uint32_t src, std::uint16_t msgType, std::uint8_t origin = kOriginAnswer,
                 std::uint8_t battery = 7) {
    sim::Telegram t;
    t.msgType = msgType;
    t.origin = origin;
    t.batteryState = battery;
    t.srcSerial = src;
    t.dstSerial = CMsg::kToolSerial;
    return sim::ReceivedTelegramFrame(sim::EncodeTelegram(t), 1000, 500);
}

Bytes BatteryFrame(std::uint8_t status, std::uint8_t powerSource) {
    return sim::MakeFrame(54, {0, status, 0, powerSource, 25, 0, 0, 0x04, 0x10});
}

// A gateway port that only counts disconnects.
class CountingPort final : public GatewayPort {
public:
    explicit CountingPort(int& disconnects) : disconnects_(disconnects) {}
    bool Connect() override { return true; }
    void Disconnect() override { ++disconnects_; }
    bool IsConnected() const override { return true; }
    void Reset() override {}
    bool SendTelegram(CMsg&, bool) override { return true; }
    bool WaitForAnswer(std::uint32_t) override { return false; }

private:
    int& disconnects_;
};

// A Ui whose message pumping runs a test's action (the way a button press reaches a wait).
class PumpingUi final : public SilentUi {
public:
    explicit PumpingUi(std::function<void()> onPump) : onPump_(std::move(onPump)) {}
    void PumpMessages() override {
        ++pumps;
        if (onPump_) onPump_();
    }
    // With `sleeps`, the Ui waits on the line as a window system does: until input or the rest's
    // end, each rest noted.
    bool PumpMessagesUntilInput(int fd, int ms) override {
        if (!sleeps) return false;
        ++pumps;
        rests.push_back(ms);
        if (messageEveryUs > 0) {
            // a message comes long before the rest's end, and ends the sleep
            std::this_thread::sleep_for(std::chrono::microseconds(messageEveryUs));
            return true;
        }
        pollfd line{fd, POLLIN, 0};
        poll(&line, 1, ms);
        return true;
    }
    int pumps = 0;
    bool sleeps = false;
    int messageEveryUs = 0;  // with `sleeps`: a window message this often (0: none)
    std::vector<int> rests;

private:
    std::function<void()> onPump_;
    const ServiceSlot<Ui*> inForce_{&ProgramServices::ui, this};
};

class FrameHandling : public LinkTest {
protected:
    int Beeps() const {
        int n = 0;
        for (const auto& call : ui.calls) n += call.kind == "beep";
        return n;
    }
    bool Selected(std::uint32_t id) const {
        for (const auto& call : ui.calls) {
            if (call.kind == "select" && call.text == std::to_string(id)) return true;
        }
        return false;
    }
    CComp& AddComp(std::uint32_t id, int type = 16) {
        doc.comps.push_back(std::make_unique<CComp>(TestServices(), type, id, true, 0));
        return *doc.comps.back();
    }

    CZinkoDoc doc{true, TestServices()};
};

TEST_F(FrameHandling, NoticesAreLoggedAndInfoNoticesBeepOnlyWhenAsked) {
    HandleGatewayFrame(doc, sim::MakeFrame(2, {7, 1}));
    HandleGatewayFrame(doc, sim::MakeFrame(49, Bytes(13, 1)));
    HandleGatewayFrame(doc, BatteryFrame(2, 1));
    HandleGatewayFrame(doc, sim::MakeFrame(7, {1, 2}));  // no notice
    HandleGatewayFrame(doc, {0x5A, 3, 2});               // too short
    ASSERT_EQ(doc.messageLog.size(), 3u);
    for (const auto& msg : doc.messageLog) {
        EXPECT_EQ(msg->msgType, kGatewayNoticeMsgType);
        EXPECT_NE(msg->receiveTime, 0);
    }
    EXPECT_TRUE(doc.answers.empty());
    EXPECT_EQ(Beeps(), 0);

    SetBeepOnError(TestServices(), true);
    HandleGatewayFrame(doc, sim::MakeFrame(2, {7, 1}));
    EXPECT_EQ(Beeps(), 2);
    HandleGatewayFrame(doc, sim::MakeFrame(49, Bytes(13, 1)));
    EXPECT_EQ(Beeps(), 2);
}

TEST_F(FrameHandling, GatewayBatteryIsReportedOnlyWhileItRunsOnIt) {
    struct Case {
        std::uint8_t status;
        std::uint8_t powerSource;
        int message;
        int disconnects;
    };
    const Case cases[] = {
        {3, 0, gateway_text::kBatteryLow, 0},
        {4, 0, gateway_text::kBatteryEmpty, 1},
        {3, 1, 0, 0},
        {4, 1, 0, 0},
        {4, 255, 0, 0},
        {2, 0, 0, 0},
        {5, 0, 0, 0},
        {1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "status " << int(c.status) << " power " << int(c.powerSource));
        int disconnects = 0;
        doc.gateway = std::make_unique<CountingPort>(disconnects);
        ui.calls.clear();
        HandleGatewayFrame(doc, BatteryFrame(c.status, c.powerSource));
        EXPECT_EQ(ui.MessageIds(), c.message ? std::vector<int>{c.message} : std::vector<int>{});
        EXPECT_EQ(disconnects, c.disconnects);
        doc.gateway.reset();
    }
    // A battery frame cut before its power-source byte says nothing.
    HandleGatewayFrame(doc, {0x5A, 6, 54, 0, 4, 0xA5});
    EXPECT_TRUE(ui.MessageIds().empty());
}

TEST_F(FrameHandling, TelegramGoesToLogAnswersAndItsComponent) {
    CComp& comp = AddComp(kPolledDevice);
    CComp& other = AddComp(kPolledDevice + 1);
    comp.batteryState = 7;
    other.batteryState = 7;
    const std::uint32_t before = NowMs();
    HandleGatewayFrame(doc, RadioFrame(kPolledDevice, MSG_ON, kOriginAnswer, 3));
    const std::uint32_t after = NowMs();

    ASSERT_EQ(doc.messageLog.size(), 1u);
    ASSERT_EQ(doc.answers.size(), 1u);
    EXPECT_NE(doc.messageLog[0]->receiveTime, 0);
    EXPECT_EQ(doc.answers[0]->receiveTime, 0);
    EXPECT_EQ(doc.answers[0]->srcSerial, kPolledDevice);
    EXPECT_EQ(comp.batteryState, 3);
    EXPECT_EQ(other.batteryState, 7);
    ASSERT_TRUE(LastRadioTelegramMs(TestState()).has_value());
    EXPECT_LE(*LastRadioTelegramMs(TestState()) - before, after - before) << "stamped when it came";
    EXPECT_FALSE(Selected(kPolledDevice));  // an answer is no user event
}

TEST_F(FrameHandling, UserEventSelectsTheIconUnlessTheSelectionModeIsOn) {
    AddComp(kPolledDevice);
    HandleGatewayFrame(doc, RadioFrame(kPolledDevice, MSG_ON, kOriginUserEvent));
    EXPECT_TRUE(Selected(kPolledDevice));

    ui.calls.clear();
    CommServicesOf(TestServices()).planSelectionModeQuery = [] { return true; };
    HandleGatewayFrame(doc, RadioFrame(kPolledDevice, MSG_ON, kOriginUserEvent));
    EXPECT_FALSE(Selected(kPolledDevice));
}

TEST_F(FrameHandling, TelegramWithABadCrcIsOnlyLoggedAndBeepedAt) {
    CComp& comp = AddComp(kPolledDevice);
    comp.batteryState = 7;
    doc.ExpectAnswer(0, 0, -1, 0);
    Bytes frame = RadioFrame(kPolledDevice, MSG_ON, kOriginUserEvent, 2);
    frame[10] ^= 0x01;
    HandleGatewayFrame(doc, frame);
    EXPECT_EQ(doc.messageLog.size(), 1u);
    EXPECT_FALSE(doc.messageLog[0]->valid);
    EXPECT_TRUE(doc.answers.empty());
    EXPECT_EQ(Beeps(), 3);
    EXPECT_EQ(comp.batteryState, 7);
    EXPECT_EQ(doc.answered, 0);
    EXPECT_FALSE(Selected(kPolledDevice));
}

TEST_F(FrameHandling, SampleCaseLetsOnlyItsOwnDevicesThrough) {
    SetSampleCaseNumber(TestState(), 1);  // serials 61470 to 61499
    for (const std::uint32_t serial : {61469u, 61470u, 61499u, 61500u}) {
        HandleGatewayFrame(doc, RadioFrame(serial, MSG_ON));
    }
    EXPECT_EQ(doc.messageLog.size(), 4u);
    ASSERT_EQ(doc.answers.size(), 2u);
    EXPECT_EQ(doc.answers[0]->srcSerial, 61470u);
    EXPECT_EQ(doc.answers[1]->srcSerial, 61499u);
}

TEST_F(FrameHandling, UnknownSendersBecomePlaceholdersWhileAnnouncementsAreWanted) {
    AddComp(kPolledDevice);
    HandleGatewayFrame(doc, RadioFrame(kPolledDevice + 1, MSG_ALLIVE));
    EXPECT_EQ(doc.comps.size(), 1u);  // not asked for

    doc.announcementWanted = 1;
    HandleGatewayFrame(doc, RadioFrame(kPolledDevice, MSG_ALLIVE));      // known
    HandleGatewayFrame(doc, RadioFrame(kPolledDevice + 1, MSG_ALLIVE));  // announced
    HandleGatewayFrame(doc, RadioFrame(kPolledDevice + 1, MSG_ALLIVE));  // now known
    HandleGatewayFrame(doc, RadioFrame(kPolledDevice + 2, MSG_ON));      // not awaited
    doc.ExpectAnswer(0, MSG_ON, -1, 1);
    HandleGatewayFrame(doc, RadioFrame(kPolledDevice + 3, MSG_ON, kOriginUserEvent, 4));  // awaited
    doc.ExpectAnswer(0, MSG_ON, -1, 2);
    HandleGatewayFrame(doc, RadioFrame(kPolledDevice + 4, MSG_ON, kOriginUserEvent, 4));  // mode 2

    ASSERT_EQ(doc.comps.size(), 3u);
    EXPECT_EQ(doc.comps[1]->id, kPolledDevice + 1);
    EXPECT_EQ(doc.comps[1]->type, 33);
    EXPECT_EQ(doc.comps[2]->id, kPolledDevice + 3);
    EXPECT_EQ(doc.comps[2]->type, 32);
    EXPECT_EQ(doc.comps[2]->batteryState, 4);  // and it took the telegram at once
    EXPECT_TRUE(std::any_of(ui.calls.begin(), ui.calls.end(),
                            [](const auto& c) { return c.kind == "redraw"; }));
}

struct MatchCase {
    const char* name;
    std::uint32_t serial;
    std::int32_t msgType;
    std::int32_t address;
    std::int32_t mode;
    bool matches;
};

TEST_F(FrameHandling, ExpectedAnswerMatching) {
    // The telegram: MSG_GET_EEPROM from kPolledDevice, memory address 0x120, a user event of a
    // battery device.
    const MatchCase cases[] = {
        {"anything", 0, 0, -1, 0, true},
        {"its sender", kPolledDevice, 0, -1, 0, true},
        {"another sender", kPolledDevice + 1, 0, -1, 0, false},
        {"its type", 0, MSG_GET_EEPROM, -1, 0, true},
        {"another type", 0, MSG_SET_EEPROM, -1, 0, false},
        {"its address", 0, 0, 0x120, 0, true},
        {"another address", 0, 0, 0x121, 0, false},
        {"battery user event", 0, 0, -1, 1, true},
        {"user event", 0, 0, -1, 2, true},
        {"unknown mode", 0, 0, -1, 3, false},
    };
    CMsg msg;
    msg.valid = true;
    msg.msgType = MSG_GET_EEPROM;
    msg.srcSerial = kPolledDevice;
    msg.srcPrefix = 1;
    msg.dstPrefix = 2;
    msg.dstSerial = 0x80;
    msg.memoryAddress = 0x120;
    msg.origin = kOriginUserEvent;
    msg.batteryState = 4;
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        doc.ExpectAnswer(c.serial, c.msgType, c.address, c.mode);
        EXPECT_EQ(IsExpectedAnswer(doc, msg), c.matches);
    }

    // Mode 1 wants a battery device, modes 1 and 2 a user event.
    const struct {
        int origin;
        int battery;
        int mode;
        bool matches;
    } origins[] = {{kOriginAnswer, 4, 0, true},
                   {kOriginAnswer, 4, 1, false},
                   {kOriginAnswer, 4, 2, false},
                   {kOriginUserEvent, 7, 1, false},
                   {kOriginUserEvent, 7, 2, true}};
    for (const auto& o : origins) {
        msg.origin = o.origin;
        msg.batteryState = o.battery;
        doc.ExpectAnswer(0, 0, -1, o.mode);
        EXPECT_EQ(IsExpectedAnswer(doc, msg), o.matches)
            << "origin " << o.origin << " battery " << o.battery << " mode " << o.mode;
    }
}

TEST_F(FrameHandling, AMatchNarrowsTheExpectationToThatAnswer) {
    doc.ExpectAnswer(0, 0, -1, 0);
    HandleGatewayFrame(doc, RadioFrame(kPolledDevice, MSG_ON));
    EXPECT_EQ(doc.answered, 1);
    EXPECT_EQ(doc.expectedSerial, kPolledDevice);
    EXPECT_EQ(doc.expectedMsgType, MSG_ON);
    EXPECT_EQ(doc.answerDstSerial, CMsg::kToolSerial);

    doc.answered = 0;
    HandleGatewayFrame(doc, RadioFrame(kPolledDevice + 1, MSG_ON));
    HandleGatewayFrame(doc, RadioFrame(kPolledDevice, MSG_OFF));
    EXPECT_EQ(doc.answered, 0);
    EXPECT_EQ(doc.answers.size(), 3u);  // every telegram is kept, awaited or not
}

// --- the poll over the line ---

class Polling : public FrameHandling {
protected:
    void SetUp() override {
        FrameHandling::SetUp();
        OpenLine();
    }
    // Polls for `forMs`, collecting the frames.
    std::vector<Bytes> PollFor(std::uint32_t forMs) {
        std::vector<Bytes> frames;
        const std::uint32_t start = NowMs();
        while (NowMs() - start < forMs) {
            PollGatewayFrames(TestState(), [&](const Bytes& frame) { frames.push_back(frame); });
        }
        return frames;
    }
    // Polls until the simulated gateway has sent all it was given, and a little longer for the
    // last bytes to arrive: the end is the sending's, not a time span's.
    std::vector<Bytes> PollUntilSent() {
        std::vector<Bytes> frames;
        while (sim.QueuedCount() != 0) {
            PollGatewayFrames(TestState(), [&](const Bytes& frame) { frames.push_back(frame); });
        }
        for (const Bytes& frame : PollFor(100)) frames.push_back(frame);
        return frames;
    }
};

// The gap rule itself is the assembler's (tested with given times); here the poll hands it the
// bytes as they arrive, with pauses far on either side of its limit.
TEST_F(Polling, FramesAreAssembledAcrossPausesAndNoiseIsSkipped) {
    const Bytes frame = sim::MakeFrame(2, {9, 1});
    sim.SendBytes({0x00, 0xA5, 0x13});
    sim.SendBytes({frame[0], frame[1], frame[2]}, 20);
    sim.SendBytes({frame[3], frame[4], frame[5]}, 70);  // 50 ms after the first part
    std::vector<Bytes> frames = PollUntilSent();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], frame);

    // A pause of 600 ms drops the part received; the rest alone is no frame.
    sim.SendBytes({frame[0], frame[1], frame[2]});
    sim.SendBytes({frame[3], frame[4], frame[5]}, 600);
    EXPECT_TRUE(PollUntilSent().empty());

    // A wrong end byte drops the frame; the next one comes through.
    Bytes broken = frame;
    broken.back() = 0x00;
    sim.SendBytes(broken);
    sim.SendFrame(sim::MakeFrame(2, {10, 1}), 10);
    frames = PollUntilSent();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0][3], 10);
}

// A poll of a program state other than the one in force notes its frames against that state's
// gateway (the next command's pause there counts from them) and leaves the one in force alone.
TEST_F(FrameHandling, APollNotesItsFramesAgainstTheStateItPolls) {
    ProgramState apart;
    ASSERT_GE(GatewayOpenSerial(apart, sim.PortPath()), 0);
    CommState& comm = CommStateOf(apart);
    PortSetLine(comm, GatewayPortHandle(apart), 115200, 8, 'N', 1);
    PortSetFlowControl(comm, GatewayPortHandle(apart), kFlowHardware);
    sim.SendFrame(sim::MakeFrame(2, {9, 1}));
    ASSERT_TRUE(sim.WaitUntilSent());
    int handled = 0;
    while (handled == 0) handled = PollGatewayFrames(apart, [](const Bytes&) {});
    EXPECT_TRUE(GatewayOf(apart).pauseFrom.has_value());
    EXPECT_FALSE(GatewayOf(TestState()).pauseFrom.has_value());
    GatewayClosePort(apart);
}

TEST_F(Polling, ThePollLeavesTheLineToAGatewayCommand) {
    sim.SendFrame(sim::MakeFrame(2, {9, 1}));
    ASSERT_TRUE(sim.WaitUntilSent());
    BeginGatewayExchange(TestState());
    EXPECT_TRUE(PollFor(100).empty());
    EndGatewayExchange(TestState());
    EXPECT_EQ(PollUntilSent().size(), 1u);
}

TEST_F(Polling, APollStopsWhenAFrameClosedTheInterface) {
    sim.SendFrame(sim::MakeFrame(2, {1, 1}));
    sim.SendFrame(sim::MakeFrame(2, {2, 1}));
    ASSERT_TRUE(sim.WaitUntilSent());
    int handled = 0;
    EXPECT_EQ(PollGatewayFrames(TestState(),
                                [&](const Bytes&) {
                                    ++handled;
                                    GatewayClosePort(TestState());
                                }),
              1);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(PollGatewayFrames(TestState(), [&](const Bytes&) { ++handled; }), 0);
}

TEST_F(Polling, APollStopsAfterTheFrameThatEndsIt) {
    sim.SendFrame(sim::MakeFrame(2, {1, 1}));
    sim.SendFrame(sim::MakeFrame(2, {2, 1}));
    ASSERT_TRUE(sim.WaitUntilSent());
    int handled = 0;
    EXPECT_EQ(PollGatewayFrames(
                  TestState(), [&](const Bytes&) { ++handled; }, [&] { return handled == 1; }),
              1);
    EXPECT_EQ(PollGatewayFrames(TestState(), [&](const Bytes&) { ++handled; }), 1);
}

TEST_F(Polling, TheDocumentsPollHandsFramesToTheDocument) {
    AddComp(kPolledDevice);
    sim.AddDevice(kPolledDevice);
    sim.Announce(kPolledDevice);
    sim.SendFrame(BatteryFrame(2, 1));
    const std::uint32_t start = NowMs();
    while (doc.messageLog.size() < 2 && NowMs() - start < 20000) PollGateway(doc);
    ASSERT_EQ(doc.messageLog.size(), 2u);
    EXPECT_EQ(doc.answers.size(), 1u);
}

// --- waits ---

TEST_F(Polling, AZeroWaitReturnsAtOnceWithoutPolling) {
    sim.SendFrame(sim::MakeFrame(2, {1, 1}));
    ASSERT_TRUE(sim.WaitUntilSent());
    EXPECT_TRUE(WaitForGateway(doc, kWaitForAnswer, 0, 0));
    EXPECT_TRUE(doc.messageLog.empty());
}

TEST_F(Polling, AnswerModeEndsOnTheAnswerWithFalse) {
    doc.ExpectAnswer(kPolledDevice, 0, -1, 0);
    sim.SendFrame(RadioFrame(kPolledDevice + 1, MSG_ON), 50);
    sim.SendFrame(RadioFrame(kPolledDevice, MSG_ON), 100);
    // Another device's telegram long after: the wait is over before it comes.
    sim.SendFrame(RadioFrame(kPolledDevice + 2, MSG_ON), 1900);
    EXPECT_FALSE(WaitForGateway(doc, kWaitForAnswer, 2000, 0));
    EXPECT_EQ(doc.answers.size(), 2u);
    EXPECT_EQ(sim.QueuedCount(), 1u);
}

TEST_F(Polling, AnswerModeWithoutAnAnswerTimesOutWithTrue) {
    doc.ExpectAnswer(kPolledDevice, 0, -1, 0);
    const auto start = SteadyClock::now();
    const OwnWaitClock clock;
    EXPECT_TRUE(WaitForGateway(doc, kWaitForAnswer, 150, 0));
    // The wait ends on its deadline; the millisecond clock counts whole milliseconds.
    EXPECT_GE(MillisSince(start), 149);
    EXPECT_LT(clock.Ms(), 400);
}

// The program is kept from the line past the deadline (here by its message pump) while the answer
// waits there: the poll that follows takes it, and the wait ends answered, so the request is not
// sent again. A late answer ends no wait that is already over (AnswerModeEndsOnTheAnswerWithFalse).
TEST_F(Polling, AnAnswerWaitingOnTheLineWhenTheDeadlinePassesCounts) {
    constexpr std::uint32_t kWaitMs = 50;
    doc.ExpectAnswer(kPolledDevice, 0, -1, 0);
    bool running = true;  // a stop flag makes the wait pump
    PumpingUi pumping([&] {
        if (pumping.pumps > 1) return;
        // The wait started before its first pump.
        const std::uint32_t start = NowMs();
        sim.SendFrame(RadioFrame(kPolledDevice, MSG_ON));
        ASSERT_TRUE(sim.WaitUntilSent());
        pollfd line{GatewayInputDescriptor(TestState()), POLLIN, 0};
        ASSERT_EQ(poll(&line, 1, sim::SimGateway::kHangGuardMs), 1);
        // The pump returns only once the deadline is behind it.
        while (ElapsedMs(start) <= kWaitMs + 1) DelayMs(1);
    });
    EXPECT_FALSE(WaitForGateway(doc, kWaitForAnswer, kWaitMs, 0, &running));
    EXPECT_EQ(doc.answered, 1);
    EXPECT_EQ(doc.answers.size(), 1u);
}

// The telegrams come far more often than the quiet the waits below ask for: a busy machine that
// keeps the simulated gateway's thread from running for a while makes no quiet of its own.
constexpr std::uint32_t kTelegramEveryMs = 50;
constexpr std::uint32_t kQuietMs = 1000;

TEST_F(Polling, EveryReceptionPushesTheDeadlineBack) {
    doc.ExpectAnswer(kPolledDevice, 0, -1, 0);
    constexpr std::uint32_t kLastMs = 600;
    for (std::uint32_t at = kTelegramEveryMs; at <= kLastMs; at += kTelegramEveryMs) {
        sim.SendFrame(RadioFrame(kPolledDevice + 1, MSG_ON), at);
    }
    sim.SendFrame(RadioFrame(kPolledDevice + 1, MSG_ON), kLastMs + 4 * kQuietMs);
    const auto start = SteadyClock::now();
    EXPECT_TRUE(WaitForGateway(doc, kWaitForAnswer, kQuietMs, 0));
    EXPECT_GE(MillisSince(start), kLastMs + kQuietMs - 20);
    // The deadline follows the last telegram: the twelve were read, the late one ends no wait.
    EXPECT_EQ(doc.messageLog.size(), kLastMs / kTelegramEveryMs);
    EXPECT_EQ(sim.QueuedCount(), 1u);
}

TEST_F(Polling, OtherModesWaitForQuietAtMostUpToTheirCap) {
    auto start = SteadyClock::now();
    const OwnWaitClock quiet;
    // True: the quiet ended the wait, not its cap.
    EXPECT_TRUE(WaitForGateway(doc, 0, 150, 20000));
    EXPECT_GE(MillisSince(start), 149);
    EXPECT_LT(quiet.Ms(), 400);

    // Telegrams for twice the cap: only the cap can end the wait, long before the last.
    constexpr std::uint32_t kCapMs = 2 * kQuietMs;
    for (std::uint32_t at = kTelegramEveryMs; at <= 2 * kCapMs; at += kTelegramEveryMs) {
        sim.SendFrame(RadioFrame(kPolledDevice, MSG_ON), at);
    }
    doc.ExpectAnswer(0, 0, -1, 0);
    start = SteadyClock::now();
    EXPECT_FALSE(WaitForGateway(doc, 0, kQuietMs, kCapMs));
    EXPECT_GE(MillisSince(start), kCapMs - 1);
    EXPECT_GT(sim.QueuedCount(), 0u);
    // Answers came, and still only the cap ended the wait.
    EXPECT_EQ(doc.answered, 1);
}

// A load's pause (quiet as long as its cap) sleeping on the line: telegrams up to just before
// the cap push its quiet back, and still the cap ends it, as it ends the pause that polls.
TEST_F(Polling, ASleepingWaitEndsAtItsCapThoughTelegramsPushItsQuietBack) {
    constexpr std::uint32_t kCapMs = 600;
    for (std::uint32_t at = kTelegramEveryMs; at < kCapMs; at += kTelegramEveryMs) {
        sim.SendFrame(RadioFrame(kPolledDevice, MSG_ON), at);
    }
    SetLoadActive(TestState(), true);
    PumpingUi sleeping(nullptr);
    sleeping.sleeps = true;
    const OwnWaitClock clock;
    EXPECT_FALSE(WaitForGateway(doc, 0, kCapMs, kCapMs));
    // A rest that ran on from the last telegram would end the pause up to a quarter second late.
    EXPECT_LT(clock.Ms(), static_cast<long>(kCapMs) + 100);
    EXPECT_FALSE(sleeping.rests.empty());
}

TEST_F(Polling, PumpingOnlyDuringTransfersOrWithAStopFlag) {
    PumpingUi pumping(nullptr);
    WaitForGateway(doc, kWaitForAnswer, 50, 0);
    EXPECT_EQ(pumping.pumps, 0);

    bool running = true;
    WaitForGateway(doc, kWaitForAnswer, 50, 0, &running);
    EXPECT_GT(pumping.pumps, 0);

    pumping.pumps = 0;
    SetLoadActive(TestState(), true);
    WaitForGateway(doc, kWaitForAnswer, 50, 0);
    EXPECT_GT(pumping.pumps, 0);
}

// The three pauses the gateway is given, each of `ms`: a plain pause, a command's pause after a
// frame, and the quiet time after a radio-mode switch.
struct GatewayPause {
    const char* name;
    std::function<void()> sleep;
};
std::vector<GatewayPause> GatewayPausesOf(std::uint32_t ms) {
    return {
        {"a pause", [ms] { GatewayPauseMs(TestServices(), ms); }},
        {"a command's pause after a frame",
         [ms] {
             NoteGatewayFrame(TestState());
             GatewayCommandPauseMs(TestServices(), ms);
         }},
        {"a quiet time",
         [ms] {
             KeepGatewayQuietMs(TestState(), ms);
             AwaitGatewayQuiet(TestServices());
         }},
    };
}

// The gateway's pauses during a transfer handle window messages while they sleep, as the
// transfer's waits do (the progress window is painted inside them), and still last their full
// length; outside a transfer they only sleep.
TEST_F(Polling, GatewayPausesPumpOnlyDuringTransfersAndLastTheirLength) {
    const std::vector<GatewayPause> pauses = GatewayPausesOf(30);
    PumpingUi pumping(nullptr);
    pumping.sleeps = true;
    for (const bool transfer : {false, true}) {
        SetLoadActive(TestState(), transfer);
        for (const GatewayPause& pause : pauses) {
            SCOPED_TRACE(std::string(pause.name) + (transfer ? " during a load" : ""));
            pumping.pumps = 0;
            pumping.rests.clear();
            const auto start = SteadyClock::now();
            pause.sleep();
            EXPECT_GE(MillisSince(start), 30);
            EXPECT_EQ(pumping.pumps > 0, transfer);
            for (const int rest : pumping.rests) EXPECT_LE(rest, 30);
        }
    }
}

// During the start's gateway search the pauses handle window messages, and messages may come at
// any moment: one that wakes the pause in the millisecond it is due in must not end it before it
// is due. Each pause starts late in a millisecond of the program's clock, where that wake would
// end it up to a millisecond early.
TEST_F(Polling, APumpedSearchsPausesLastTheirFullLengthWhateverMessagesWakeThem) {
    const std::vector<GatewayPause> pauses = GatewayPausesOf(20);
    PumpingUi busy(nullptr);
    busy.sleeps = true;
    busy.messageEveryUs = 100;
    const PumpedGatewaySearch search(TestState(), [] { return false; });
    for (const GatewayPause& pause : pauses) {
        SCOPED_TRACE(pause.name);
        for (int attempt = 0; attempt < 5; ++attempt) {
            const std::uint32_t tick = NowMs();
            while (NowMs() == tick) {
            }
            const auto tickStart = SteadyClock::now();
            while (SteadyClock::now() - tickStart < std::chrono::microseconds(800)) {
            }
            busy.pumps = 0;
            const auto start = SteadyClock::now();
            pause.sleep();
            const auto slept = SteadyClock::now() - start;
            EXPECT_GT(busy.pumps, 0);
            EXPECT_GE(slept, std::chrono::milliseconds(20))
                << std::chrono::duration_cast<std::chrono::microseconds>(slept).count() << " us";
        }
    }
}

TEST_F(Polling, AClearedStopFlagEndsTheWait) {
    bool running = true;
    PumpingUi pumping([&] { running = pumping.pumps < 3; });
    // The flag, not the deadline, ends it: a wait that went on would pump on.
    EXPECT_TRUE(WaitForGateway(doc, kWaitForAnswer, 5000, 0, &running));
    EXPECT_EQ(pumping.pumps, 3);
}

TEST_F(Polling, TheUsersAbortEndsAWaitWithinOnePollTurnAsUnanswered) {
    SetLoadActive(TestState(), true);
    PumpingUi pumping([] { SetAbortRequested(TestState(), true); });
    for (const int mode : {kWaitForAnswer, 0}) {
        SCOPED_TRACE(mode);
        SetAbortRequested(TestState(), false);
        pumping.pumps = 0;
        doc.ExpectAnswer(kPolledDevice, 0, -1, 0);
        const OwnWaitClock clock;
        EXPECT_TRUE(WaitForGateway(doc, mode, 5000, 10000));
        EXPECT_EQ(pumping.pumps, 1);
        EXPECT_LT(clock.Ms(), 200);
    }
    // Outside a read-in or load a stale request does not cut waits short.
    SetLoadActive(TestState(), false);
    SetAbortRequested(TestState(), true);
    const auto start = SteadyClock::now();
    EXPECT_TRUE(WaitForGateway(doc, kWaitForAnswer, 100, 0));
    EXPECT_GE(MillisSince(start), 99);
}

// A wait that pumps window messages sleeps on the line where its Ui can: it wakes for each
// telegram, not every few milliseconds (a load waiting for a battery device would otherwise keep a
// processor busy), and still ends on the answer.
TEST_F(Polling, APumpedWaitSleepsUntilTheLineHasInput) {
    SetLoadActive(TestState(), true);
    PumpingUi pumping(nullptr);
    pumping.sleeps = true;
    doc.ExpectAnswer(kPolledDevice, 0, -1, 0);
    sim.SendFrame(RadioFrame(kPolledDevice + 1, MSG_ON), 300);
    sim.SendFrame(RadioFrame(kPolledDevice, MSG_ON), 600);
    EXPECT_FALSE(WaitForGateway(doc, kWaitForAnswer, 60000, 0));
    EXPECT_EQ(doc.answered, 1);
    EXPECT_EQ(doc.answers.size(), 2u);
    // A rest at most a quarter of a second, woken by each telegram: a handful of turns (a wait
    // that polled every 10 ms would take sixty).
    EXPECT_LE(pumping.pumps, 12);
}

// On a quiet line the rests add up to the deadline and no further, each short enough for a lost
// gateway or a stop to be seen soon.
TEST_F(Polling, APumpedWaitOnAQuietLineRestsUpToItsDeadline) {
    bool running = true;
    PumpingUi pumping(nullptr);
    pumping.sleeps = true;
    doc.ExpectAnswer(kPolledDevice, 0, -1, 0);
    const auto start = SteadyClock::now();
    EXPECT_TRUE(WaitForGateway(doc, kWaitForAnswer, 700, 0, &running));
    EXPECT_GE(MillisSince(start), 699);
    ASSERT_FALSE(pumping.rests.empty());
    EXPECT_LE(*std::max_element(pumping.rests.begin(), pumping.rests.end()), 250);
    int rested = 0;
    for (int rest : pumping.rests) rested += rest;
    EXPECT_LE(rested, 700);
    EXPECT_GE(pumping.rests.size(), 3u);
}

}  // namespace
