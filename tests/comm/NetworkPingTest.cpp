// The network test's ping passes and the results of their answers.

#include <gtest/gtest.h>

#include "comm/NetworkPing.h"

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

}  // namespace
