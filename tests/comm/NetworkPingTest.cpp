// The network test's ping passes and the results of their answers, and the ping loop against an
// emulated Ethernet interface behind the simulated gateway.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <map>

#include "LinkTestSupport.h"
#include "comm/NetworkPing.h"
#include "model/ZinkoDoc.h"
#include "sim/SimEthernetCi.h"
#include "support/TestServices.h"

namespace {

using namespace networkping;

std::vector<bool> Ticked(std::initializer_list<int> devices, int size = 128) {
    std::vector<bool> ticked(static_cast<std::size_t>(size), false);
    for (const int d : devices) ticked[static_cast<std::size_t>(d)] = true;
    return ticked;
}

TEST(NetworkPing, PassesCoverAtMostElevenMaskBytes) {
    const auto ticked = Ticked({3, 5, 100});
    const Pass first = PlanPass(ticked, 3, 100);
    EXPECT_EQ(first.length, 11);
    EXPECT_EQ(first.asked, (std::vector<int>{3, 5}));
    std::vector<std::uint8_t> mask(11, 0);
    mask[0] = 0x05;
    EXPECT_EQ(first.mask, mask);
    EXPECT_EQ(AnswerWaitMs(first.asked.size()), 6200u);
    const auto payload = Payload(first);
    EXPECT_EQ(std::vector<std::uint8_t>(payload.begin(), payload.begin() + 6),
              (std::vector<std::uint8_t>{3, 0xE8, 0x03, 3, 11, 0x05}));
    EXPECT_EQ(payload.size(), 5u + 11u);

    const Pass second = PlanPass(ticked, first.offset + 8 * first.length, 100);
    EXPECT_EQ(second.offset, 91);
    EXPECT_EQ(second.length, 2);
    EXPECT_EQ(second.mask, (std::vector<std::uint8_t>{0x00, 0x02}));
    EXPECT_EQ(second.asked, std::vector<int>{100});
}

TEST(NetworkPing, ASingleDeviceNeedsOneByte) {
    const Pass pass = PlanPass(Ticked({7}), 7, 7);
    EXPECT_EQ(pass.length, 1);
    EXPECT_EQ(pass.mask, std::vector<std::uint8_t>{0x01});
}

TEST(NetworkPing, ResultsAreTwoBitsPerDeviceFromTheOffset) {
    // Offset 3: devices 3..6 in byte 0, 7..10 in byte 1.
    const std::vector<std::uint8_t> answer{3, 2, 0b11100100, 0b00000010};
    EXPECT_EQ(ResultOf(answer, 3, 3), 0);
    EXPECT_EQ(ResultOf(answer, 3, 4), 1);
    EXPECT_EQ(ResultOf(answer, 3, 5), 2);
    EXPECT_EQ(ResultOf(answer, 3, 6), 3);
    EXPECT_EQ(ResultOf(answer, 3, 7), 2);
    EXPECT_EQ(ResultOf(answer, 3, 11), std::nullopt);  // beyond the result bytes
    EXPECT_EQ(ResultOf(answer, 4, 5), std::nullopt);   // answer for another offset
    EXPECT_EQ(ResultOf(std::vector<std::uint8_t>{3, 5, 0}, 3, 8), std::nullopt);  // cut short
    EXPECT_EQ(ResultOf(std::vector<std::uint8_t>{3}, 3, 3), std::nullopt);
}

constexpr std::uint32_t kEci = 0x00700001;

class PingLoop : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        OpenLine();
        sim.SetRadioBehaviour(&eci);
    }
    void TearDown() override {
        sim.SetRadioBehaviour(nullptr);
        LinkTest::TearDown();
    }

    // Runs the loop; the last status each device was given, and every status in order.
    void Run(const std::vector<bool>& ticked) {
        RunPingLoop(doc, kEci, ticked, running, [this](int device, PingStatus status) {
            shown[device] = status;
            history.emplace_back(device, status);
        });
    }

    // The requests the interface got, once the simulator has taken `count` frames and every
    // frame sent after them (the simulator takes them on its own thread).
    std::vector<sim::Telegram> Requests(std::size_t count) {
        EXPECT_TRUE(sim.WaitForHostFrames(count, sim::SimGateway::kHangGuardMs));
        EXPECT_TRUE(sim.WaitUntilLineTaken());
        return eci.Requests(sim);
    }

    sim::EthernetCiPings eci{kEci};
    CZinkoDoc doc{true, TestServices()};
    bool running = false;
    std::map<int, PingStatus> shown;
    std::vector<std::pair<int, PingStatus>> history;
};

TEST_F(PingLoop, TwoPassesAskTheTickedDevicesAndShowTheirQualities) {
    eci.qualities = {{3, 3}, {5, 1}, {100, 2}};
    Run(Ticked({3, 5, 100}));
    EXPECT_FALSE(running);
    const auto requests = Requests(2);
    ASSERT_EQ(requests.size(), 2u);
    const sim::Telegram& first = requests[0];
    EXPECT_TRUE(first.request);
    EXPECT_EQ(first.srcSerial, sim::kToolSerial);
    EXPECT_EQ(first.origin, 4);
    EXPECT_EQ(first.dataType, kPingDataType);
    sim::Bytes payload{3, 0xE8, 0x03, 3, 11, 0x05};
    payload.resize(16, 0);
    EXPECT_EQ(first.payload, payload);
    EXPECT_EQ(requests[1].payload, (sim::Bytes{3, 0xE8, 0x03, 91, 2, 0x00, 0x02}));
    EXPECT_EQ(shown,
              (std::map<int, PingStatus>{
                  {3, PingStatus::Good}, {5, PingStatus::Poor}, {100, PingStatus::Sufficient}}));
    // Each pass first shows its devices as running.
    ASSERT_GE(history.size(), 3u);
    EXPECT_EQ(history[0], std::make_pair(3, PingStatus::Running));
    EXPECT_EQ(history[1], std::make_pair(5, PingStatus::Running));
    EXPECT_EQ(StatusTextId(shown[3]), 49209);
    EXPECT_EQ(StatusTextId(PingStatus::Unreachable), 49206);
    EXPECT_EQ(StatusTextId(PingStatus::Aborted), 49205);
}

TEST_F(PingLoop, AnAnswerForAnotherOffsetEndsTheTestInItsPass) {
    eci.wrongOffset = true;
    Run(Ticked({3, 5, 100}));
    EXPECT_EQ(Requests(1).size(), 1u);  // the second pass is never sent
    EXPECT_EQ(shown,
              (std::map<int, PingStatus>{{3, PingStatus::Aborted}, {5, PingStatus::Aborted}}));
    EXPECT_FALSE(running);
}

long CpuMicroseconds() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000000L + r.ru_utime.tv_usec +
           r.ru_stime.tv_usec;
}

TEST_F(PingLoop, NoAnswerEndsTheTestAfterAWaitThatLeavesTheProcessorAlone) {
    eci.silent = true;
    const long cpuBefore = CpuMicroseconds();
    const auto start = SteadyClock::now();
    Run(Ticked({7}));
    // One device: (5 + 300) * 20 ms.
    const long elapsedMs = MillisSince(start);
    EXPECT_GE(elapsedMs, 6050);  // the clock counts whole milliseconds
    EXPECT_EQ(shown, (std::map<int, PingStatus>{{7, PingStatus::Aborted}}));
    const double share = double(CpuMicroseconds() - cpuBefore) / (elapsedMs * 1000.0);
    EXPECT_LT(share, 0.10) << share * 100 << " % of one core";
}

TEST_F(PingLoop, ClearingTheFlagWhilePumpingStopsAfterThePass) {
    eci.silent = true;
    // The user presses "A&bbrechen" while the first pass waits for its answer.
    ui.onPump = [this] {
        if (ui.pumps == 2) running = false;
    };
    Run(Ticked({3, 100}));
    // The flag, not the pass's own wait for an answer, ended it: a wait that went on would pump on.
    EXPECT_EQ(ui.pumps, 2);
    EXPECT_EQ(Requests(1).size(), 1u);
    EXPECT_EQ(shown, (std::map<int, PingStatus>{{3, PingStatus::Aborted}}));
}

TEST_F(PingLoop, NothingTickedSendsNothing) {
    Run(Ticked({}));
    EXPECT_TRUE(Requests(0).empty());
    EXPECT_TRUE(history.empty());
}

}  // namespace
