// Decoding gateway frames: telegrams of every class field by field, gateway notices, and frames
// that do not hold what they claim.
#include <gtest/gtest.h>

#include <ctime>

#include "TelegramFrames.h"
#include "model/Msg.h"
#include "model/RoutingRecords.h"
#include "model/TelegramTypes.h"
#include "support/ArchiveTestUtil.h"
#include "support/TestServices.h"

namespace {

std::unique_ptr<CMsg> Decode(const Bytes& frame) {
    return CMsg::FromFrame(frame, false);
}

void ExpectRejected(const CMsg& msg) {
    EXPECT_FALSE(msg.valid);
    EXPECT_EQ(msg.msgType, 0);
    EXPECT_TRUE(msg.payload.empty());
    EXPECT_EQ(msg.hops, nullptr);
}

// clang-format off
// Class 1 answer of a memory read: 3 bytes from 0x0120.
const Bytes kClass1Memory = {
    0x30, 0x00, 0x1A, 0x15, 0xA0, 0x17,   // type 48, length 26, class 1 seq 5, answer, level 2 bat 7
    0x00, 0x34, 0x12, 0x03, 0x00,         // source 0x00031234
    0x00, 0x80, 0x00, 0x00, 0x00,         // destination: the tool
    0x06, 0x11,                           // MEMORY, qualifier
    0x20, 0x01, 0x03, 0xAA, 0xBB, 0xCC};  // address 0x0120, count 3, data

// Class 3 status with a type-112 array: nine payload bytes whatever the first one says.
const Bytes kClass3Status = {
    0x70, 0x00, 0x25, 0x30, 0x34, 0x3B,  // type 112, length 37, class 3 seq 0; cyclic, resent, E2E
    0x01, 0x44, 0x33, 0x22, 0x11,        // source prefix 1, 0x11223344
    0x02, 0x80, 0x00, 0x00, 0x00,        // destination prefix 2, 0x80
    0xDD, 0xCC, 0xBB, 0xAA,              // class-3 value 1
    0x04, 0x03, 0x02, 0x01,              // class-3 value 2
    0xF0, 0x07,                          // ARRAY, qualifier
    0x05, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};

// Class 5 acknowledge: the data-type byte (6) is ignored, the count byte too; the way list runs
// up to the CRC in whole entries.
const Bytes kClass5Ack = {
    0x01, 0x00, 0x20, 0x59, 0xA2, 0x07,  // type 1, length 32, class 5 seq 9, answer + confirm
    0x00, 0x05, 0x00, 0x03, 0x00,        // source 0x00030005
    0x00, 0x80, 0x00, 0x00, 0x00,        // destination 0x80
    0x06,                                // would be MEMORY, but an acknowledge has no payload
    0x01, 0xFF,                          // hop header, count byte
    0x06, 0x00, 0x03, 0x00, 0x07, 0x00, 0x03, 0x00,
    0xEE, 0xEE, 0xEE};                   // not a whole entry

// Class 4 with a counted payload: the hop part begins right after the payload's last byte.
const Bytes kClass4Memory32 = {
    0x31, 0x00, 0x23, 0x41, 0xA0, 0x07,  // type 49, length 35, class 4 seq 1
    0x00, 0x00,                          // routed value
    0x00, 0x10, 0x00, 0x03, 0x00,        // source 0x00030010
    0x00, 0x80, 0x00, 0x00, 0x00,        // destination 0x80
    0x1A, 0x00,                          // MEMORY32, qualifier
    0x00, 0x68, 0x01, 0x80, 0x02, 0xDE, 0xAD,  // address 0x80016800, count 2, data
    0x05, 0x01,                          // hop header, count
    0x11, 0x00, 0x03, 0x00};

// clang-format on

}  // namespace

TEST(TelegramDecode, Class1MemoryAnswer) {
    const Bytes telegram = WithCrc(kClass1Memory);
    auto msg = Decode(ReceivedFrame(telegram));
    ASSERT_TRUE(msg->valid);
    EXPECT_EQ(msg->msgType, 48);
    EXPECT_EQ(msg->length, 26);
    EXPECT_EQ(msg->msgClass, 1);
    EXPECT_EQ(msg->sequence, 5);
    EXPECT_EQ(msg->origin, kOriginAnswer);
    EXPECT_EQ(msg->requestFlag, 0);
    EXPECT_EQ(msg->confirmKind, 0);
    EXPECT_EQ(msg->resentFlag, 0);
    EXPECT_EQ(msg->batteryState, 7);
    EXPECT_EQ(msg->signalLevel, 2);
    EXPECT_EQ(msg->srcPrefix, 0);
    EXPECT_EQ(msg->srcSerial, 0x00031234u);
    EXPECT_EQ(msg->dstSerial, 0x80u);
    EXPECT_EQ(msg->class3Value1, 0x00031234u) << "class 1 repeats the source";
    EXPECT_EQ(msg->class3Value2, 0x80u) << "and the destination";
    EXPECT_EQ(msg->dataType, MEMORY);
    EXPECT_EQ(msg->qualifier, 0x11);
    EXPECT_EQ(Hex(msg->payload), Hex({0x20, 0x01, 0x03, 0xAA, 0xBB, 0xCC}));
    EXPECT_EQ(msg->memoryAddress, 0x0120);
    EXPECT_EQ(msg->hops, nullptr);
    EXPECT_EQ(Hex(msg->raw), Hex(telegram));
    EXPECT_EQ(msg->trailerTimeStamp, 0x1234);
    EXPECT_EQ(msg->trailerLevel, 0xFFFF - 0xFF9C);
    EXPECT_EQ(msg->receiveTime, 0);
}

TEST(TelegramDecode, Class3StatusArray) {
    auto msg = Decode(ReceivedFrame(WithCrc(kClass3Status)));
    ASSERT_TRUE(msg->valid);
    EXPECT_EQ(msg->msgType, MSG_STATUS);
    EXPECT_EQ(msg->msgClass, 3);
    EXPECT_EQ(msg->sequence, 0);
    EXPECT_EQ(msg->origin, kOriginCyclic);
    EXPECT_EQ(msg->resentFlag, 1);
    EXPECT_EQ(msg->confirmKind, kConfirmEndToEnd);
    EXPECT_EQ(msg->requestFlag, 0);
    EXPECT_EQ(msg->batteryState, 3);
    EXPECT_EQ(msg->signalLevel, 7);
    EXPECT_EQ(msg->srcPrefix, 1);
    EXPECT_EQ(msg->srcSerial, 0x11223344u);
    EXPECT_EQ(msg->dstPrefix, 2);
    EXPECT_EQ(msg->dstSerial, 0x80u);
    EXPECT_EQ(msg->class3Value1, 0xAABBCCDDu);
    EXPECT_EQ(msg->class3Value2, 0x01020304u);
    EXPECT_EQ(msg->dataType, ARRAY);
    EXPECT_EQ(msg->qualifier, 0x07);
    EXPECT_EQ(Hex(msg->payload), Hex({0x05, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}));
    EXPECT_EQ(msg->memoryAddress, -1);
}

TEST(TelegramDecode, Class4HopsBuildTheWay) {
    auto msg = Decode(ReceivedFrame(WithCrc(kClass4Allive)));
    ASSERT_TRUE(msg->valid);
    EXPECT_EQ(msg->msgType, MSG_ALLIVE);
    EXPECT_EQ(msg->msgClass, 4);
    EXPECT_EQ(msg->sequence, 3);
    EXPECT_EQ(msg->origin, kOriginUserEvent);
    EXPECT_EQ(msg->routedValue, 0x0102);
    EXPECT_EQ(msg->srcSerial, 0x00030001u);
    EXPECT_EQ(msg->dstSerial, 0u);
    EXPECT_EQ(msg->class3Value1, 0u);
    EXPECT_EQ(msg->class3Value2, 0u);
    EXPECT_EQ(msg->dataType, 9);
    EXPECT_EQ(msg->routeValue1, 75);
    EXPECT_EQ(msg->routeValue2, 16);
    // The hop part is appended to the payload as received.
    EXPECT_EQ(Hex(msg->payload),
              Hex({0x4B, 0x10, 0x07, 0x02, 0x02, 0x00, 0x03, 0x00, 0x03, 0x00, 0x03, 0x00}));
    ASSERT_NE(msg->hops, nullptr);
    ASSERT_EQ(msg->hops->Hops.size(), 2u);
    EXPECT_EQ(msg->hops->Hops[0]->Adress, 0x00030002u);
    EXPECT_EQ(msg->hops->Hops[1]->Adress, 0x00030003u);
    EXPECT_EQ(msg->hops->Hops[0]->Rssi, 75);
    EXPECT_EQ(msg->hops->Hops[1]->Rssi, 75);
    EXPECT_EQ(msg->hops->Extra, 7) << "the hop header byte";
    EXPECT_EQ(msg->hops->WorstRssi, 75);
}

TEST(TelegramDecode, Class5AcknowledgeWayListRunsToTheCrc) {
    auto msg = Decode(ReceivedFrame(WithCrc(kClass5Ack)));
    ASSERT_TRUE(msg->valid);
    EXPECT_EQ(msg->msgType, MSG_ACK);
    EXPECT_EQ(msg->msgClass, 5);
    EXPECT_EQ(msg->sequence, 9);
    EXPECT_EQ(msg->confirmKind, kConfirm);
    EXPECT_EQ(msg->dataType, NO_DATA);
    EXPECT_EQ(msg->qualifier, 0);
    EXPECT_EQ(msg->memoryAddress, -1);
    EXPECT_EQ(Hex(msg->payload), Hex({0x01, 0xFF, 0x06, 0x00, 0x03, 0x00, 0x07, 0x00, 0x03, 0x00}));
    ASSERT_NE(msg->hops, nullptr);
    ASSERT_EQ(msg->hops->Hops.size(), 2u);
    EXPECT_EQ(msg->hops->GetFirstHopAddress(), 0x00030006u);
    EXPECT_EQ(msg->hops->GetLastHopAddress(), 0x00030007u);
    EXPECT_EQ(msg->hops->WorstRssi, 0) << "no data-type-9 payload: link value 0";
}

TEST(TelegramDecode, CountedPayloadIsFollowedDirectlyByTheHopPart) {
    auto msg = Decode(ReceivedFrame(WithCrc(kClass4Memory32)));
    ASSERT_TRUE(msg->valid);
    EXPECT_EQ(msg->dataType, MEMORY32);
    EXPECT_EQ(static_cast<std::uint32_t>(msg->memoryAddress), 0x80016800u);
    EXPECT_EQ(Hex(msg->payload), Hex({0x00, 0x68, 0x01, 0x80, 0x02, 0xDE, 0xAD,  // payload
                                      0x05, 0x01, 0x11, 0x00, 0x03, 0x00}));     // hop part
    ASSERT_NE(msg->hops, nullptr);
    ASSERT_EQ(msg->hops->Hops.size(), 1u);
    EXPECT_EQ(msg->hops->Hops[0]->Adress, 0x00030011u);
    EXPECT_EQ(msg->hops->Extra, 5);
}

TEST(TelegramDecode, HopPartFollowsEveryCountedPayload) {
    // Data types 6 and 240 count their payload like 26 does; the hop part starts after it.
    const struct {
        const char* what;
        Bytes telegram;
        Bytes payload;
        std::uint32_t firstHop;
        std::size_t hops;
        int hopHeader;
    } cases[] = {
        {"class 4, MEMORY",
         {0x30, 0x00, 0x21, 0x41, 0xA0, 0x07,  // type 48, length 33, class 4 seq 1
          0x00, 0x00,                          // routed value
          0x00, 0x10, 0x00, 0x03, 0x00,        // source 0x00030010
          0x00, 0x80, 0x00, 0x00, 0x00,        // destination 0x80
          0x06, 0x00,                          // MEMORY, qualifier
          0x20, 0x01, 0x02, 0xAA, 0xBB,        // address 0x0120, count 2, data
          0x05, 0x01,                          // hop header, count
          0x11, 0x00, 0x03, 0x00},
         {0x20, 0x01, 0x02, 0xAA, 0xBB, 0x05, 0x01, 0x11, 0x00, 0x03, 0x00},
         0x00030011,
         1,
         5},
        {"class 5, ARRAY",
         {0x62, 0x00, 0x21, 0x52, 0x00, 0x07,  // type 98, length 33, class 5 seq 2
          0x00, 0x10, 0x00, 0x03, 0x00,        // source 0x00030010
          0x00, 0x80, 0x00, 0x00, 0x00,        // destination 0x80
          0xF0, 0x00,                          // ARRAY, qualifier
          0x02, 0xAA, 0xBB,                    // count 2, data
          0x03, 0x09,                          // hop header, count byte (not used)
          0x11, 0x00, 0x03, 0x00, 0x12, 0x00, 0x03, 0x00},
         {0x02, 0xAA, 0xBB, 0x03, 0x09, 0x11, 0x00, 0x03, 0x00, 0x12, 0x00, 0x03, 0x00},
         0x00030011,
         2,
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto msg = Decode(ReceivedFrame(WithCrc(c.telegram)));
        ASSERT_TRUE(msg->valid);
        EXPECT_EQ(Hex(msg->payload), Hex(c.payload));
        ASSERT_NE(msg->hops, nullptr);
        EXPECT_EQ(msg->hops->Hops.size(), c.hops);
        EXPECT_EQ(msg->hops->GetFirstHopAddress(), c.firstHop);
        EXPECT_EQ(msg->hops->Extra, c.hopHeader);
    }
}

TEST(TelegramDecode, PayloadLengthByDataType) {
    // Class-1 telegrams whose bytes after the qualifier are always the same twelve; the data
    // type decides how many of them are payload (the rest before the CRC is not looked at).
    const Bytes after = {0x03, 0x02, 0x01, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C};
    struct Case {
        int msgType;
        int requestFlag;
        int dataType;
        std::size_t payloadSize;  // 0: no qualifier either
    } cases[] = {
        {MSG_VALUE, 0, 1, 1},          {MSG_VALUE, 0, 12, 1}, {MSG_VALUE, 0, 3, 2},
        {MSG_VALUE, 0, 13, 2},         {MSG_VALUE, 0, 41, 2}, {MSG_VALUE, 0, 52, 2},
        {MSG_VALUE, 0, 9, 2},          {MSG_VALUE, 0, 7, 3},  {MSG_VALUE, 0, 25, 3},
        {MSG_VALUE, 0, 45, 3},         {MSG_VALUE, 0, 4, 4},  {MSG_VALUE, 0, 23, 4},
        {MSG_VALUE, 0, 40, 4},         {MSG_VALUE, 0, 53, 4}, {MSG_VALUE, 0, 56, 4},
        {MSG_VALUE, 0, 10, 5},         {MSG_VALUE, 0, 24, 5}, {MSG_VALUE, 0, 27, 5},
        {MSG_VALUE, 0, 6, 3 + 0x01},    // count at payload byte 2
        {MSG_VALUE, 0, 26, 5 + 0x05},   // count at payload byte 4
        {MSG_VALUE, 1, 54, 5 + 0x05},   // request: count at payload byte 4
        {MSG_VALUE, 0, 54, 2 + 0x02},   // answer: count at payload byte 1
        {MSG_VALUE, 0, 240, 1 + 0x03},  // count is payload byte 0
        {MSG_STATUS, 0, 240, 9},       {MSG_VALUE, 0, 5, 0},  {MSG_VALUE, 0, 8, 0},
        {MSG_VALUE, 0, 11, 0},         {MSG_VALUE, 0, 0, 0},  {MSG_VALUE, 0, 255, 0},
    };
    for (const auto& c : cases) {
        const Bytes telegram = Cat({{static_cast<std::uint8_t>(c.msgType), 0x00, 32, 0x11,
                                     static_cast<std::uint8_t>(c.requestFlag), 0x07},
                                    {0x00, 0x01, 0x00, 0x03, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00},
                                    {static_cast<std::uint8_t>(c.dataType), 0x5C},
                                    after});
        auto msg = Decode(ReceivedFrame(WithCrc(telegram)));
        SCOPED_TRACE(testing::Message() << "type " << c.msgType << " data type " << c.dataType);
        ASSERT_TRUE(msg->valid);
        EXPECT_EQ(msg->dataType, c.dataType);
        EXPECT_EQ(msg->qualifier, c.payloadSize ? 0x5C : 0);
        EXPECT_EQ(Hex(msg->payload), Hex(Bytes(after.begin(), after.begin() + c.payloadSize)));
    }
}

TEST(TelegramDecode, AcknowledgeNeverHasAPayload) {
    for (int byte : {0, 2, 6, 26, 240}) {
        const Bytes telegram = Cat({{0x01, 0x00, 0x17, 0x11, 0xA0, 0x07},
                                    {0x00, 0x01, 0x00, 0x03, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00},
                                    {static_cast<std::uint8_t>(byte), 0x01, 0x02, 0x03, 0x04}});
        auto msg = Decode(ReceivedFrame(WithCrc(telegram)));
        ASSERT_TRUE(msg->valid) << byte;
        EXPECT_EQ(msg->dataType, 0) << byte;
        EXPECT_TRUE(msg->payload.empty()) << byte;
    }
}

TEST(TelegramDecode, CrcFailureKeepsRawBytesAndTrailerOnly) {
    Bytes frame = ReceivedFrame(WithCrc(kClass1Memory), 0x0102, 0xFFF0);
    frame[3 + 20] ^= 0x01;
    auto msg = Decode(frame);
    ExpectRejected(*msg);
    EXPECT_EQ(msg->srcSerial, 0u);
    EXPECT_EQ(msg->length, 0);
    EXPECT_EQ(msg->raw.size(), 26u);
    EXPECT_EQ(msg->raw[20], frame[23]);
    EXPECT_EQ(msg->trailerTimeStamp, 0x0102);
    EXPECT_EQ(msg->trailerLevel, 0x000F);
}

TEST(TelegramDecode, TelegramsThatDoNotFitTheirFrameAreRejected) {
    // Every telegram here carries a correct CRC, so only the bounds can reject it.
    auto withLength = [](Bytes t, int length) {
        t[2] = static_cast<std::uint8_t>(length);
        return t;
    };
    auto truncated = [](const Bytes& t, std::size_t size) {
        Bytes cut(t.begin(), t.begin() + static_cast<long>(size));
        cut[2] = static_cast<std::uint8_t>(size + 2);
        return cut;
    };
    Bytes countTooLarge = kClass1Memory;
    countTooLarge[20] = 200;  // data bytes beyond the end
    Bytes hopCountTooLarge = kClass4Allive;
    hopCountTooLarge[23] = 5;  // five entries announced, two there

    const struct {
        const char* what;
        Bytes telegram;
    } cases[] = {
        {"length byte too large", withLength(kClass1Memory, 27)},
        {"length byte too small", withLength(kClass1Memory, 25)},
        {"length byte 255", withLength(kClass1Memory, 255)},
        {"header only", truncated(kClass1Memory, 6)},
        {"addresses cut short", truncated(kClass1Memory, 12)},
        {"no data-type byte", truncated(kClass1Memory, 16)},
        {"no qualifier", truncated(kClass1Memory, 17)},
        {"memory count byte missing", truncated(kClass1Memory, 20)},
        {"memory count beyond the end", countTooLarge},
        {"fixed payload cut short", truncated(kClass3Status, 30)},
        {"class-3 values cut short", truncated(kClass3Status, 20)},
        {"routed value cut short", truncated(kClass4Allive, 7)},
        {"class 4 without hop part", truncated(kClass4Allive, 22)},
        {"class 4 hop count beyond the end", hopCountTooLarge},
        {"class 5 without hop part", truncated(kClass5Ack, 17)},
        {"counted class-4 payload beyond the end", truncated(kClass4Memory32, 26)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectRejected(*Decode(ReceivedFrame(WithCrc(c.telegram))));
    }
}

TEST(TelegramDecode, MalformedFramesGiveAnEmptyMessage) {
    const Bytes good = ReceivedFrame(WithCrc(kClass1Memory));
    Bytes noEnd = good;
    noEnd.pop_back();
    noEnd.push_back(0x00);  // the trailer byte replaced
    Bytes badStart = good;
    badStart[0] = 0x5B;
    Bytes badLength = good;
    badLength[1] = static_cast<std::uint8_t>(good.size() - 1);
    Bytes cut = good;
    cut.pop_back();
    const Bytes cases[] = {
        noEnd,
        badStart,
        badLength,
        cut,
        {},
        {0x5A},
        {0x5A, 0x03, 0x03},
        {0x5A, 0x04, 0x03, 0xA5},                                      // no room for a trailer
        {0x5A, 0x08, 0x03, 0x00, 0x00, 0x00, 0x00, 0xA5},              // no telegram at all
        {0x5A, 0x0A, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA5},  // CRC of nothing
        {0x5A, 0x05, 0x02, 0x07, 0x00},                                // notice without end byte
    };
    for (const auto& frame : cases) {
        SCOPED_TRACE(Hex(frame));
        ExpectRejected(*Decode(frame));
    }
}

TEST(TelegramDecode, GatewayNoticesKeepTheirBytesFromTheFrameType) {
    const Bytes notices[] = {
        {0x5A, 0x06, 0x02, 0x33, 0x07, 0xA5},
        {0x5A, 0x10, 0x31, 3, 90, 100, 95, 110, 80, 4, 0, 12, 1, 1, 30, 40, 0xA5},
        {0x5A, 0x0D, 0x36, 0x00, 0x02, 0x01, 0x00, 0x17, 0x2D, 0x00, 0x40, 0x0F, 0xA5},
    };
    for (const auto& frame : notices) {
        SCOPED_TRACE(Hex(frame));
        Bytes exact = frame;
        exact[1] = static_cast<std::uint8_t>(exact.size());
        auto msg = Decode(exact);
        EXPECT_EQ(msg->msgType, kGatewayNoticeMsgType);
        EXPECT_EQ(Hex(msg->payload), Hex(Bytes(exact.begin() + 2, exact.end() - 1)));
        EXPECT_EQ(msg->trailerTimeStamp, 0);
        EXPECT_EQ(msg->trailerLevel, 0);
        EXPECT_FALSE(msg->valid);
    }
    // Any other frame type gives an empty message.
    auto other = Decode({0x5A, 0x06, 0x1B, 0x01, 0x02, 0xA5});
    ExpectRejected(*other);
    EXPECT_TRUE(other->raw.empty());
}

TEST(TelegramDecode, StampedMessagesCarryTheReceiveTime) {
    const Bytes frame = ReceivedFrame(WithCrc(kClass1Memory));
    const auto before = static_cast<std::int32_t>(std::time(nullptr));
    auto stamped = CMsg::FromFrame(frame, true);
    const auto after = static_cast<std::int32_t>(std::time(nullptr));
    EXPECT_GE(stamped->receiveTime, before);
    EXPECT_LE(stamped->receiveTime, after);
    EXPECT_EQ(CMsg::FromFrame(frame, false)->receiveTime, 0);
}

TEST(TelegramDecode, EncodedRequestDecodesToItsFields) {
    ResetSequenceCounter(TestState());
    CMsg request(MSG_SET_EEPROM, kClassAcknowledge, 1, kConfirm, kOriginEngineeringTool, 0,
                 CMsg::kToolSerial, 0, 0x00031234, 0, 0, kBatteryMainsPowered, 90, NO_DATA);
    const Bytes image = {0, 0, 0, 0, 0x10, 0x20, 0x30, 0x40};
    request.SetMemoryPayload(MEMORY32, 0x02, 4, 4, &image, -1);
    ASSERT_TRUE(request.Encode(TestState(), false));

    auto msg = Decode(ReceivedFrame(request.raw));
    ASSERT_TRUE(msg->valid);
    EXPECT_EQ(msg->msgType, request.msgType);
    EXPECT_EQ(msg->sequence, 1);
    EXPECT_EQ(msg->msgClass, request.msgClass);
    EXPECT_EQ(msg->requestFlag, 1);
    EXPECT_EQ(msg->confirmKind, kConfirm);
    EXPECT_EQ(msg->origin, kOriginEngineeringTool);
    EXPECT_EQ(msg->batteryState, kBatteryMainsPowered);
    EXPECT_EQ(msg->signalLevel, 4);
    EXPECT_EQ(msg->srcSerial, CMsg::kToolSerial);
    EXPECT_EQ(msg->dstSerial, 0x00031234u);
    EXPECT_EQ(msg->dataType, MEMORY32);
    EXPECT_EQ(msg->qualifier, 0x02);
    EXPECT_EQ(msg->payload, request.payload);
    EXPECT_EQ(msg->memoryAddress, 4);
    EXPECT_EQ(msg->raw, request.raw);
}
