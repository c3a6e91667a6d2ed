// The serial gateway link end to end: the real port library and gateway operations against the
// simulated gateway behind a pseudo-terminal.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "LinkTestSupport.h"
#include "comm/CommState.h"
#include "comm/FrameAssembler.h"
#include "comm/GatewayTransport.h"
#include "comm/SerialPort.h"
#include "platform/Clock.h"
#include "sim/SimGateway.h"

namespace {

using sim::Bytes;

class SerialGateway : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_GE(GatewayOpenSerial(TestState(), sim_.PortPath()), 0);
        // The line as the connect sequence sets it up.
        const int port = GatewayPortHandle(TestState());
        ASSERT_EQ(PortSetTimeout(CommStateOf(TestState()), port, 0), 0);
        ASSERT_EQ(PortSetLine(CommStateOf(TestState()), port, 115200, 8, 'N', 1), 0);
        ASSERT_EQ(PortSetFlowControl(CommStateOf(TestState()), port, kFlowHardware), 0);
        ASSERT_EQ(PortPurge(CommStateOf(TestState()), port, 0), 0);
    }
    void TearDown() override { GatewayClosePort(TestState()); }

    // Frames that arrive within `forMs`, collected the way the receive poll does it: a byte at a
    // time with a 10 ms wait.
    std::vector<Bytes> ReceiveFrames(std::size_t wanted, std::uint32_t forMs) {
        std::vector<Bytes> frames;
        const std::uint32_t start = NowMs();
        std::uint8_t byte = 0;
        while (frames.size() < wanted && NowMs() - start < forMs) {
            if (PortReadByte(CommStateOf(TestState()), GatewayPortHandle(TestState()), &byte, 10) !=
                1)
                continue;
            if (auto frame = assembler_.PushByte(byte, NowMs())) frames.push_back(*frame);
        }
        return frames;
    }

    // A wait that only the awaited reply or frame ends: a busy machine may keep the simulated
    // gateway's thread from running for a long while. It runs out only on a hang.
    static constexpr int kPatientMs = 2 * 60 * 1000;

    Bytes Transact(Bytes frame, int wanted, int timeoutMs = kPatientMs) {
        const int got = GatewayTransact(TestServices(), frame, wanted, timeoutMs);
        EXPECT_EQ(got, static_cast<int>(frame.size()));
        return frame;
    }

    // A request telegram of the tool to a device, and the device's answer; none when it gave
    // none (looked for only briefly once everything the gateway had to send is on the line,
    // unless `expected`).
    std::optional<sim::Telegram> SendToDevice(std::uint8_t msgType, std::uint8_t dataType,
                                              std::uint32_t device, const Bytes& payload,
                                              bool expected) {
        sim::Telegram t;
        t.msgType = msgType;
        t.origin = 4;
        t.request = true;
        t.srcSerial = sim::kToolSerial;
        t.dstSerial = device;
        t.dataType = dataType;
        t.payload = payload;
        GatewayWriteFrame(TestServices(), sim::MakeFrame(0x1B, sim::EncodeTelegram(t)));
        EXPECT_TRUE(sim_.WaitUntilLineTaken());
        EXPECT_TRUE(sim_.WaitUntilSent());
        const std::vector<Bytes> frames = ReceiveFrames(1, expected ? kPatientMs : 200);
        if (frames.empty()) return std::nullopt;
        return sim::DecodeTelegram(Bytes(frames[0].begin() + 3, frames[0].end() - 5));
    }

    sim::SimGateway sim_;
    FrameAssembler assembler_;
};

std::uint32_t ReadLE32(const Bytes& bytes, std::size_t at) {
    return sim::GetLE(&bytes[at], 4);
}

Bytes LE32(std::uint32_t value) {
    Bytes out;
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return out;
}

TEST_F(SerialGateway, HandshakeAndIdentityReplies) {
    sim_.SetVersion(3, 12);
    sim_.SetName("Halle Nord");
    sim_.SetSerial(0x01020304);

    const Bytes id = Transact({0x5A, 0x04, 0x0B, 0xA5}, 24);
    ASSERT_EQ(id.size(), 24u);
    EXPECT_EQ(Bytes(id.begin(), id.begin() + 8), (Bytes{0x5A, 24, 0x0B, 0x5F, 0x2A, 0x5F, 3, 12}));
    EXPECT_EQ(id.back(), 0xA5);

    const Bytes name = Transact({0x5A, 0x04, 0x44, 0xA5}, 24);
    ASSERT_EQ(name.size(), 24u);
    EXPECT_EQ(std::string(name.begin() + 3, name.begin() + 13), "Halle Nord");
    EXPECT_EQ(name[13], 0);

    const Bytes serial = Transact({0x5A, 0x04, 0x42, 0xA5}, 8);
    EXPECT_EQ(serial, (Bytes{0x5A, 0x08, 0x42, 0x04, 0x03, 0x02, 0x01, 0xA5}));

    const Bytes config = Transact({0x5A, 0x04, 0x22, 0xA5}, 34);
    ASSERT_EQ(config.size(), 34u);
    EXPECT_EQ(Bytes(config.begin() + 3, config.end() - 1), sim_.Config());

    // The program's frames reached the gateway exactly as sent, nothing else with them.
    EXPECT_EQ(sim_.HostBytes(), (Bytes{0x5A, 0x04, 0x0B, 0xA5, 0x5A, 0x04, 0x44, 0xA5, 0x5A, 0x04,
                                       0x42, 0xA5, 0x5A, 0x04, 0x22, 0xA5}));
}

TEST_F(SerialGateway, WriteFrameAndCommandsWithoutReply) {
    EXPECT_EQ(GatewayWriteFrame(TestServices(), Bytes{0x5A, 0x05, 0x33, 0x01, 0xA5}), 5);
    EXPECT_EQ(GatewayWriteFrame(TestServices(), Bytes{0x5A, 0x05, 0x1A, 0x01, 0xA5}), 5);
    EXPECT_EQ(GatewayWriteFrame(TestServices(), Bytes{0x5A, 0x06, 0x34, 0xFF, 0xFF, 0xA5}), 6);
    EXPECT_EQ(GatewayWriteFrame(TestServices(), Bytes{}), -2);
    ASSERT_TRUE(sim_.WaitUntilLineTaken());
    const sim::GatewayState state = sim_.State();
    EXPECT_EQ(state.commandThree, 1);
    EXPECT_EQ(state.radioMode, 1);
    EXPECT_EQ(state.qualitySettings, (Bytes{0xFF, 0xFF}));
}

TEST_F(SerialGateway, SampleCaseFilterFrame) {
    // Sample case 1: serials 61470 to 61499.
    const Bytes ack =
        Transact({0x5A, 0x0D, 0x39, 0x01, 0x1E, 0xF0, 0, 0, 0x3B, 0xF0, 0, 0, 0xA5}, 4);
    EXPECT_EQ(ack, (Bytes{0x5A, 0x04, 0x39, 0xA5}));
    EXPECT_EQ(sim_.State().sampleFirst, 61470u);
    EXPECT_EQ(sim_.State().sampleLast, 61499u);
}

// Gateway memory: a 55-byte write in pieces of 54 and 1, read back, and its checksum.
TEST_F(SerialGateway, GatewayMemoryWriteReadAndChecksum) {
    Bytes data(55);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
    for (const auto& [offset, count] : {std::pair<std::size_t, std::size_t>{0, 54}, {54, 1}}) {
        Bytes body;
        sim::PutLE32(body, 0x1000 + static_cast<std::uint32_t>(offset));
        body.push_back(static_cast<std::uint8_t>(count));
        body.insert(body.end(), data.begin() + offset, data.begin() + offset + count);
        EXPECT_EQ(Transact(sim::MakeFrame(0x46, body), 4), (Bytes{0x5A, 0x04, 0x46, 0xA5}));
    }
    EXPECT_EQ(sim_.Memory(0x1000, 55), data);

    const Bytes read = Transact({0x5A, 0x09, 0x47, 0x00, 0x10, 0, 0, 54, 0xA5}, 54 + 9);
    ASSERT_EQ(read.size(), 63u);
    EXPECT_EQ(Bytes(read.begin() + 8, read.end() - 1), Bytes(data.begin(), data.begin() + 54));

    const Bytes sum =
        Transact({0x5A, 0x0E, 0x48, 0x00, 0x10, 0, 0, 55, 0, 0, 0, 0x34, 0x12, 0xA5}, 14);
    ASSERT_EQ(sum.size(), 14u);
    EXPECT_EQ(sim::GetLE(&sum[11], 2), sim::Crc16(data.data(), data.size(), 0x1234));
}

TEST_F(SerialGateway, TransactReturnsAsSoonAsTheWantedBytesAreIn) {
    // More bytes come well after the reply, long before the time-out would end the wait: the
    // transaction is over before the simulator has even sent them.
    sim_.SendBytes({0x5A, 0x04, 0x99, 0xA5}, 3000);
    Bytes frame{0x5A, 0x0D, 0x39, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xA5};
    EXPECT_EQ(GatewayTransact(TestServices(), frame, 4, 20000), 4);
    EXPECT_EQ(sim_.QueuedCount(), 1u) << "the transaction waited for later bytes";
    EXPECT_EQ(frame, (Bytes{0x5A, 0x04, 0x39, 0xA5}));
}

TEST_F(SerialGateway, TransactDiscardsBytesThatCameBefore) {
    sim_.SendBytes({0x5A, 0x05, 0x02, 0x07, 0xA5, 0x00});
    ASSERT_TRUE(sim_.WaitUntilSent());
    const Bytes id = Transact({0x5A, 0x04, 0x0B, 0xA5}, 24);
    ASSERT_EQ(id.size(), 24u);
    EXPECT_EQ(id[2], 0x0B);
}

TEST_F(SerialGateway, UnansweredTransactEndsAfterItsTimeOut) {
    sim_.SetCommandFault(0x0B, sim::Fault::NoAnswer);
    auto start = SteadyClock::now();
    Bytes frame{0x5A, 0x04, 0x0B, 0xA5};
    EXPECT_EQ(GatewayTransact(TestServices(), frame, 24, 0), 0);  // below 1: 500 ms
    EXPECT_GE(MillisSince(start), kSerialReplyTimeoutMs - 5);
    EXPECT_TRUE(frame.empty());

    start = SteadyClock::now();
    frame = {0x5A, 0x04, 0x0B, 0xA5};
    EXPECT_EQ(GatewayTransact(TestServices(), frame, 24, 80), 0);
    EXPECT_GE(MillisSince(start), 75);
}

TEST_F(SerialGateway, GatewayThatAnswersOnlyTheSecondTry) {
    sim_.SetCommandFault(0x0B, sim::Fault::AnswerOnSecondTry);
    Bytes frame{0x5A, 0x04, 0x0B, 0xA5};
    EXPECT_EQ(GatewayTransact(TestServices(), frame, 24, 100), 0);
    frame = {0x5A, 0x04, 0x0B, 0xA5};
    EXPECT_EQ(GatewayTransact(TestServices(), frame, 24, kPatientMs), 24);
    EXPECT_EQ(sim_.CommandCount(0x0B), 2);
}

TEST_F(SerialGateway, LateAnswerCountsOnlyWithinTheTimeOut) {
    sim_.SetCommandFault(0x42, sim::Fault::LateAnswer, 250);
    Bytes frame{0x5A, 0x04, 0x42, 0xA5};
    EXPECT_EQ(GatewayTransact(TestServices(), frame, 8, kPatientMs), 8);
    frame = {0x5A, 0x04, 0x42, 0xA5};
    EXPECT_EQ(GatewayTransact(TestServices(), frame, 8, 100), 0);
}

TEST_F(SerialGateway, GarbageBetweenFramesIsSkippedByTheAssembler) {
    sim_.AddDevice(196700);
    sim_.AddDevice(196701);
    sim_.SetGarbageBetweenFrames({0x00, 0xA5, 0x13, 0x11, 0xFF});
    sim_.Announce(196700);
    sim_.Announce(196701);
    const std::vector<Bytes> frames = ReceiveFrames(2, kPatientMs);
    ASSERT_EQ(frames.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(frames[i][2], 0x03);
        const Bytes telegram(frames[i].begin() + 3, frames[i].end() - 5);
        EXPECT_EQ(sim::Crc16(telegram.data(), telegram.size()), 0);
        EXPECT_EQ(sim::GetLE(&telegram[0], 2), sim::kMsgAlive);
        EXPECT_EQ(ReadLE32(telegram, 7), 196700 + i);
    }
}

// A device's memory through radio telegrams: write, then read back, each answered by a type-3
// frame that names the address.
TEST_F(SerialGateway, DeviceMemoryThroughTelegrams) {
    const std::uint32_t device = 197001;
    sim_.AddDevice(device, 4);
    sim::Telegram write;
    write.msgType = sim::kMsgSetEeprom;
    write.origin = 4;
    write.request = true;
    write.srcSerial = sim::kToolSerial;
    write.dstSerial = device;
    write.dataType = sim::kDataMemory;
    write.payload = {0x40, 0x01, 3, 0xAA, 0xBB, 0xCC};  // address 0x140, three bytes
    EXPECT_EQ(GatewayWriteFrame(TestServices(), sim::MakeFrame(0x1B, sim::EncodeTelegram(write))),
              26 + 4);

    std::vector<Bytes> frames = ReceiveFrames(1, kPatientMs);
    ASSERT_EQ(frames.size(), 1u);
    auto answer = sim::DecodeTelegram(Bytes(frames[0].begin() + 3, frames[0].end() - 5));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->msgType, sim::kMsgSetEeprom);
    EXPECT_EQ(answer->srcSerial, device);
    EXPECT_EQ(answer->batteryState, 4);
    EXPECT_EQ(answer->dataType, sim::kDataMemoryReq);
    EXPECT_EQ(answer->payload, (Bytes{0x40, 0x01, 3}));
    EXPECT_EQ(sim_.DeviceMemory(device, 0x13F, 5), (Bytes{0xFF, 0xAA, 0xBB, 0xCC, 0xFF}));

    sim::Telegram read = write;
    read.msgType = sim::kMsgGetEeprom;
    read.dataType = sim::kDataMemoryReq;
    read.payload = {0x41, 0x01, 2};
    GatewayWriteFrame(TestServices(), sim::MakeFrame(0x1B, sim::EncodeTelegram(read)));
    frames = ReceiveFrames(1, kPatientMs);
    ASSERT_EQ(frames.size(), 1u);
    answer = sim::DecodeTelegram(Bytes(frames[0].begin() + 3, frames[0].end() - 5));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->dataType, sim::kDataMemory);
    EXPECT_EQ(answer->payload, (Bytes{0x41, 0x01, 2, 0xBB, 0xCC}));
}

// A device's serial number is the u32 at 4 of its memory: a write of those four bytes that gives
// it a new number renumbers it, and the write's answer already comes from the new number, as does
// every answer after it; the old number is silent. A write of part of the number, of the number it
// has, or of another device's number leaves it as it was.
TEST_F(SerialGateway, ADeviceWrittenANewSerialNumberAnswersUnderIt) {
    enum class Number { New, Own, Other };
    const struct {
        const char* name;
        std::uint8_t address;
        std::uint8_t before;  // bytes written before the number
        std::uint8_t width;   // of the number written
        Number written;
    } cases[] = {
        {"the number alone", 4, 0, 4, Number::New},
        {"within a longer write", 2, 2, 4, Number::New},
        {"three of its bytes", 5, 0, 3, Number::New},
        {"the number it has", 4, 0, 4, Number::Own},
        {"another device's number", 4, 0, 4, Number::Other},
    };
    std::uint32_t own = 197010;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        own += 10;
        const std::uint32_t other = own + 1;
        const std::uint32_t fresh = own + 0x10000;  // differs from it in its upper bytes
        sim_.AddDevice(own);
        sim_.AddDevice(other);
        sim_.SetDeviceMemory(own, 4, LE32(own));
        const std::uint32_t value =
            c.written == Number::New ? fresh : c.written == Number::Own ? own : other;
        const bool renumbered = c.written == Number::New && c.width == 4;
        const std::uint32_t answerer = renumbered ? fresh : own;

        Bytes write{c.address, 0, static_cast<std::uint8_t>(c.before + c.width)};
        write.insert(write.end(), c.before, 9);
        const Bytes number = LE32(value);
        write.insert(write.end(), number.end() - c.width, number.end());
        const auto answer = SendToDevice(sim::kMsgSetEeprom, sim::kDataMemory, own, write, true);
        ASSERT_TRUE(answer.has_value()) << "the write went unanswered";
        EXPECT_EQ(answer->srcSerial, answerer);

        const Bytes read{4, 0, 4};
        EXPECT_EQ(SendToDevice(sim::kMsgGetEeprom, sim::kDataMemoryReq, own, read, !renumbered)
                      .has_value(),
                  !renumbered)
            << "under its old number";
        const auto underNew =
            SendToDevice(sim::kMsgGetEeprom, sim::kDataMemoryReq, fresh, read, renumbered);
        ASSERT_EQ(underNew.has_value(), renumbered) << "under the new number";
        if (underNew) {
            EXPECT_EQ(underNew->srcSerial, fresh);
            EXPECT_EQ(ReadLE32(underNew->payload, 3), fresh);
            EXPECT_EQ(sim_.DeviceRequests(fresh).size(), 2u) << "its requests went with it";
        }
        EXPECT_EQ(sim_.DeviceMemory(other, 4, 4), Bytes(4, 0xFF)) << "the other device";
    }
}

TEST_F(SerialGateway, DeviceFaults) {
    const std::uint32_t device = 197002;
    sim_.AddDevice(device);
    sim::Telegram read;
    read.msgType = sim::kMsgGetEeprom;
    read.request = true;
    read.srcSerial = sim::kToolSerial;
    read.dstSerial = device;
    read.dataType = sim::kDataMemoryReq;
    read.payload = {0x00, 0x00, 4};
    const Bytes request = sim::MakeFrame(0x1B, sim::EncodeTelegram(read));

    sim_.SetDeviceFault(device, sim::Fault::WrongCrc);
    GatewayWriteFrame(TestServices(), request);
    std::vector<Bytes> frames = ReceiveFrames(1, kPatientMs);
    ASSERT_EQ(frames.size(), 1u);
    const Bytes telegram(frames[0].begin() + 3, frames[0].end() - 5);
    EXPECT_NE(sim::Crc16(telegram.data(), telegram.size()), 0);

    sim_.SetDeviceFault(device, sim::Fault::NoAnswer);
    GatewayWriteFrame(TestServices(), request);
    // Whatever the gateway answers is on the line before the look.
    ASSERT_TRUE(sim_.WaitUntilLineTaken());
    ASSERT_TRUE(sim_.WaitUntilSent());
    EXPECT_TRUE(ReceiveFrames(1, 200).empty());

    // A telegram with a broken CRC reaches no device.
    sim_.ClearFaults();
    Bytes broken = request;
    broken[10] ^= 0x01;
    GatewayWriteFrame(TestServices(), broken);
    // Whatever the gateway answers is on the line before the look.
    ASSERT_TRUE(sim_.WaitUntilLineTaken());
    ASSERT_TRUE(sim_.WaitUntilSent());
    EXPECT_TRUE(ReceiveFrames(1, 200).empty());
    GatewayWriteFrame(TestServices(), request);
    EXPECT_EQ(ReceiveFrames(1, kPatientMs).size(), 1u);
}

TEST_F(SerialGateway, StatusRequestBringsABatteryFrameLater) {
    sim_.SetBatteryStatus({3, 0, 0, 21, 0, 3300});
    EXPECT_EQ(GatewayWriteFrame(TestServices(), Bytes{0x5A, 0x04, 0x36, 0xA5}), 4);
    const std::vector<Bytes> frames = ReceiveFrames(1, kPatientMs);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], (Bytes{0x5A, 13, 54, 0, 3, 0, 0, 21, 0, 0, 0xE4, 0x0C, 0xA5}));
}

TEST_F(SerialGateway, OneInterfaceAtATimeAndClose) {
    const int port = GatewayPortHandle(TestState());
    EXPECT_EQ(GatewayOpenTransport(TestState()), GatewayTransport::Serial);
    EXPECT_EQ(GatewayOpenSerial(TestState(), sim_.PortPath()), kPortAccessDenied);
    EXPECT_EQ(GatewayPortHandle(TestState()), port);

    GatewayClosePort(TestState());
    EXPECT_FALSE(GatewayIsOpen(TestState()));
    EXPECT_EQ(GatewayPortHandle(TestState()), -1);
    EXPECT_EQ(PortGetRecord(CommStateOf(TestState()), port), nullptr);
    EXPECT_EQ(GatewayWriteFrame(TestServices(), Bytes{0x5A, 0x04, 0x31, 0xA5}), kPortNotOpen);
    Bytes frame{0x5A, 0x04, 0x0B, 0xA5};
    EXPECT_EQ(GatewayTransact(TestServices(), frame, 24, 10), -1);

    // The exclusive open is gone with the close: the port opens again.
    EXPECT_EQ(GatewayOpenSerial(TestState(), sim_.PortPath()), port);
}

// While connected and idle, polling the line the way the idle loop does must not keep a
// processor busy: each poll turn sleeps in the port's 10 ms wait, so a silent line gives at most
// one turn per 10 ms (a busy machine gives fewer, never more).
TEST_F(SerialGateway, IdlePollingDoesNotSpin) {
    constexpr std::uint32_t kForMs = 600;
    int turns = 0;
    std::uint8_t byte = 0;
    const std::uint32_t start = NowMs();
    while (NowMs() - start < kForMs) {
        EXPECT_EQ(PortReadByte(CommStateOf(TestState()), GatewayPortHandle(TestState()), &byte, 10),
                  0);
        ++turns;
    }
    EXPECT_LE(turns, static_cast<int>(kForMs / 10) + 1);
}

}  // namespace
