// The test telegrams of the diagnosis menu, as the simulated gateway receives them.

#include <gtest/gtest.h>

#include "LinkTestSupport.h"
#include "comm/TestTelegrams.h"
#include "model/Msg.h"
#include "sim/SimTelegram.h"

namespace {

using sim::Bytes;

class TestTelegrams : public LinkTest {};

TEST_F(TestTelegrams, EachEntryLeavesTheGatewayAsItsRow) {
    struct Row {
        std::uint16_t type;
        int request, confirm, origin;
        std::uint32_t source, target;
        std::uint8_t battery, dataType;
        Bytes payload;
    };
    // The position of a row is the index passed to SendTestTelegram, so the rows must stay in the
    // order of the test telegrams.
    const Row rows[kTestTelegramCount] = {
        {89, 0, 1, 0, 0x100DC, 0x10052, 7, 1, {80}},
        {20, 1, 0, 4, 0x80, 0x443322A, 7, 24, {0xCC, 0xDD, 0xEE, 0xFF, 0x00}},
        {101, 0, 1, 0, 0xFFEEDDCC, 0x443322A, 7, 25, {0, 0, 0}},
        {80, 0, 1, 1, 0x100DC, 65536, 7, 23, {200, 0, 0, 0}},
        {112, 1, 0, 4, 0x80, 0x10004, 7, 0, {}},
        {80, 0, 1, 0, 0x50047, 0x50013, 1, 0, {}},
    };
    // The line must be open before the first send; without a gateway SendTestTelegram returns
    // false, as the next test shows.
    OpenLine();
    for (int i = 0; i < kTestTelegramCount; ++i)
        ASSERT_TRUE(SendTestTelegram(TestServices(), i)) << i;
    const std::vector<Bytes> frames = TakenFrames();
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(kTestTelegramCount));
    for (int i = 0; i < kTestTelegramCount; ++i) {
        SCOPED_TRACE(i);
        const Row& row = rows[i];
        // Cuts off the three head bytes and the end byte of the frame. What remains is the
        // telegram with its CRC.
        const Bytes telegram(frames[i].begin() + 3, frames[i].end() - 1);
        const auto t = sim::DecodeTelegram(telegram);
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(t->msgType, row.type);
        EXPECT_EQ(t->msgClass, 1);
        EXPECT_EQ(t->request, row.request != 0);
        // Confirm is read from the raw header, bits 1 and 2 of byte 4: 0x83 gives (0x83 >> 1) & 3
        // = 1.
        EXPECT_EQ((telegram[4] >> 1) & 3, row.confirm);
        EXPECT_EQ(t->origin, row.origin);
        EXPECT_EQ(t->srcSerial, row.source);
        EXPECT_EQ(t->dstSerial, row.target);
        EXPECT_EQ(t->batteryState, row.battery);
        EXPECT_EQ(t->signalLevel, SignalQualityLevel(120));
        EXPECT_EQ(t->dataType, row.dataType);
        EXPECT_EQ(t->qualifier, 0);
        EXPECT_EQ(t->payload, row.payload);
    }
}

TEST_F(TestTelegrams, WithoutAGatewayNothingIsSentAndNothingFails) {
    for (int i = 0; i < kTestTelegramCount; ++i) EXPECT_FALSE(SendTestTelegram(TestServices(), i));
    // The count itself is one past the last valid index. An index outside the range gives false
    // here and a null pointer from BuildTestTelegram, so whoever builds a telegram must check the
    // result before using it.
    EXPECT_FALSE(SendTestTelegram(TestServices(), kTestTelegramCount));
    EXPECT_EQ(BuildTestTelegram(-1), nullptr);
    EXPECT_TRUE(sim.HostFrames().empty());
}

}  // namespace
