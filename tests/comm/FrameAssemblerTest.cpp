#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "comm/FrameAssembler.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Bytes that arrive together at one moment.
struct Arrival {
    std::uint32_t atMs;
    Bytes bytes;
};

struct AssemblyCase {
    std::string name;
    std::vector<Arrival> arrivals;
    std::vector<Bytes> frames;  // expected, in order
};

// Each byte of `bytes` arriving `stepMs` after the previous one, from `startMs` on.
std::vector<Arrival> Spaced(std::uint32_t startMs, std::uint32_t stepMs, const Bytes& bytes) {
    std::vector<Arrival> arrivals;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        arrivals.push_back({startMs + static_cast<std::uint32_t>(i) * stepMs, {bytes[i]}});
    }
    return arrivals;
}

Bytes Frame(std::uint8_t type, Bytes body) {
    Bytes frame(body.size() + 4);
    frame[0] = 0x5A;
    frame[1] = static_cast<std::uint8_t>(frame.size());
    frame[2] = type;
    std::copy(body.begin(), body.end(), frame.begin() + 3);
    frame.back() = 0xA5;
    return frame;
}

Bytes Concat(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

const Bytes kDisconnect{0x5A, 0x05, 0x1A, 0x00, 0xA5};
const Bytes kAck{0x5A, 0x04, 0x39, 0xA5};

std::vector<AssemblyCase> Cases() {
    std::vector<AssemblyCase> cases;
    cases.push_back({"WholeFrameAtOnce", {{1000, kDisconnect}}, {kDisconnect}});
    cases.push_back({"BytesOneHundredFiftyMsApart", Spaced(1000, 150, kDisconnect), {kDisconnect}});
    cases.push_back(
        {"GapOfExactlyTwoHundredMsKeepsThePart", Spaced(1000, 200, kDisconnect), {kDisconnect}});
    // The tail after the gap holds no start byte, so nothing comes out; the next frame does.
    cases.push_back({"GapOfTwoHundredFiftyMsDropsThePart",
                     {{1000, {0x5A, 0x05}}, {1250, {0x1A, 0x00, 0xA5}}, {1260, kAck}},
                     {kAck}});
    cases.push_back({"NoiseBeforeTheStartByteIsSkipped",
                     {{1000, {0x00, 0xA5, 0x13, 0xFF}}, {1001, kAck}},
                     {kAck}});
    cases.push_back({"StartByteInsideAFrameIsData",
                     {{1000, Frame(0x02, {0x5A, 0x07})}},
                     {Frame(0x02, {0x5A, 0x07})}});
    // Length 12 with a wrong twelfth byte: dropped whole; the next start byte begins anew.
    cases.push_back({"WrongEndByteDropsTheFrame",
                     {{1000, {0x5A, 0x0C, 0x03, 1, 2, 3, 4, 5, 6, 7, 8, 0x00}}, {1001, kAck}},
                     {kAck}});
    cases.push_back(
        {"TwoFramesInOneRead", {{1000, Concat(kAck, kDisconnect)}}, {kAck, kDisconnect}});
    // The clock wraps at 2^32; the gap is measured across the wrap.
    cases.push_back({"GapAcrossTheClockWrapKeeps",
                     {{0xFFFFFFF0u, {0x5A, 0x05}}, {0x50, {0x1A, 0x00, 0xA5}}},
                     {kDisconnect}});
    cases.push_back({"LongGapAcrossTheClockWrapDrops",
                     {{0xFFFFFF00u, {0x5A, 0x05}}, {0x10, {0x1A, 0x00, 0xA5}}},
                     {}});
    return cases;
}

class FrameAssembly : public testing::TestWithParam<AssemblyCase> {};

TEST_P(FrameAssembly, DeliversExactlyTheCompleteFrames) {
    FrameAssembler assembler;
    std::vector<Bytes> frames;
    for (const Arrival& arrival : GetParam().arrivals) {
        for (Bytes& frame : assembler.PushBytes(arrival.bytes, arrival.atMs)) {
            frames.push_back(std::move(frame));
        }
    }
    EXPECT_EQ(frames, GetParam().frames);
    EXPECT_TRUE(assembler.Partial().empty());
}

INSTANTIATE_TEST_SUITE_P(FrameAssembler, FrameAssembly, testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

// A frame of 101 bytes is the longest that can be assembled; one byte more and the part is
// dropped before it completes, and the line recovers at the next start byte.
TEST(FrameAssembler, PartialFramesLongerThanOneHundredBytesAreDropped) {
    FrameAssembler assembler;
    const Bytes longest = Frame(0x03, Bytes(97, 0x11));
    ASSERT_EQ(longest.size(), 101u);
    EXPECT_EQ(assembler.PushBytes(longest, 10), std::vector<Bytes>{longest});

    const Bytes tooLong = Frame(0x03, Bytes(98, 0x11));
    EXPECT_TRUE(assembler.PushBytes(tooLong, 20).empty());
    EXPECT_TRUE(assembler.Partial().empty());
    EXPECT_EQ(assembler.PushBytes(kAck, 30), std::vector<Bytes>{kAck});
}

TEST(FrameAssembler, ResetForgetsThePartialFrame) {
    FrameAssembler assembler;
    assembler.PushBytes(Bytes{0x5A, 0x05, 0x1A}, 10);
    EXPECT_EQ(assembler.Partial().size(), 3u);
    assembler.Reset();
    EXPECT_TRUE(assembler.PushBytes(Bytes{0x00, 0xA5}, 11).empty());
}

}  // namespace
