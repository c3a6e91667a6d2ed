// Building, encoding and archiving telegrams: CRC, sequence numbers, payload setters, levels.
#include <gtest/gtest.h>

#include <string>

#include "model/Msg.h"
#include "model/TelegramTypes.h"
#include "support/ArchiveTestUtil.h"
#include "support/TestServices.h"

namespace {

// A request as the tool sends it: origin 4, from the gateway address, battery 7, signal 120.
CMsg ToolRequest(int msgType, int msgClass, int requestFlag, int confirmKind,
                 std::uint32_t destination) {
    // Battery 7 and signal 120 make header byte 5 equal 0x07: the signal gives level 0 for bits
    // 3-5, the battery fills the low bits. The data type starts as NO_DATA, so a test that wants a
    // payload calls one of the setters before Encode.
    return CMsg(msgType, msgClass, requestFlag, confirmKind, kOriginEngineeringTool, 0,
                CMsg::kToolSerial, 0, destination, 0, 0, kBatteryMainsPowered, 120, NO_DATA);
}

// Lets the layout tests write out header, addresses and payload by hand without working out a CRC
// as well. The telegram must hold at least its two CRC bytes, or the iterator range is invalid.
Bytes WithoutCrc(const Bytes& telegram) {
    return Bytes(telegram.begin(), telegram.end() - 2);
}

}  // namespace

TEST(TelegramCrc, KnownCheckValueAndSelfCheck) {
    const std::string text = "123456789";
    // 0x2189 is the usual check value of CRC-16/KERMIT for this text. That variant starts from 0
    // and has no final xor, which is why the empty input below gives 0 as well.
    EXPECT_EQ(CMsg::ComputeCrc(Bytes(text.begin(), text.end())), 0x2189);
    EXPECT_EQ(CMsg::ComputeCrc(Bytes{}), 0);

    // The sequence counter lives in the shared test state and outlasts a single test. Resetting it
    // keeps the encoded bytes independent of the tests that ran earlier.
    ResetSequenceCounter(TestState());
    CMsg msg = ToolRequest(MSG_STAY_ONLINE, kClassDirect, 1, 0, 0);
    ASSERT_TRUE(msg.Encode(TestState(), false));
    EXPECT_EQ(CMsg::ComputeCrc(msg.raw), 0) << "a telegram with its own CRC checks to 0";
}

TEST(TelegramCrc, EveryFlippedBitFailsTheFrameCheck) {
    ResetSequenceCounter(TestState());
    CMsg msg = ToolRequest(MSG_GET_EEPROM, kClassAcknowledge, 1, 1, 0x00031234);
    // A request has no bytes to copy, so there is no source. The payload is only the address and
    // the count, 20 01 08, which makes a telegram of 23 bytes with its CRC.
    msg.SetMemoryPayload(MEMORY_REQ, 0, 0x0120, 8, nullptr, -1);
    ASSERT_TRUE(msg.Encode(TestState(), false));
    // A received frame: head, telegram, two trailer words, end byte.
    Bytes frame = Cat({{0x5A, static_cast<std::uint8_t>(msg.raw.size() + 8), 0x03},
                       msg.raw,
                       {0x10, 0x20, 0x30, 0x40, 0xA5}});
    ASSERT_TRUE(CMsg::CheckCrc(frame));
    // Index 3 is the first telegram byte after the frame head, and the range ends before the
    // trailer words. It takes in the two CRC bytes, so damage to the checksum itself must be
    // noticed too: 23 bytes give 184 flips.
    for (std::size_t i = 3; i < 3 + msg.raw.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            // Each round starts from a fresh copy, so exactly one bit differs from the frame that
            // passed above.
            Bytes flipped = frame;
            flipped[i] ^= static_cast<std::uint8_t>(1 << bit);
            EXPECT_FALSE(CMsg::CheckCrc(flipped)) << "byte " << i << " bit " << bit;
        }
    }
}

TEST(TelegramCrc, FrameTooShortToHoldACrcDoesNotCheck) {
    // An empty telegram part would check to 0 by itself.
    EXPECT_FALSE(CMsg::CheckCrc(Bytes{0x5A, 0x08, 0x03, 0x00, 0x00, 0x00, 0x00, 0xA5}));
    // A frame needs eight bytes around its telegram, three before and five after. These two inputs
    // are shorter than that, so there is no telegram part to take from them at all.
    EXPECT_FALSE(CMsg::CheckCrc(Bytes{0x5A, 0x04, 0x03, 0xA5}));
    EXPECT_FALSE(CMsg::CheckCrc(Bytes{}));
}

TEST(TelegramEncode, FirstRequestAfterStartIsExact) {
    ResetSequenceCounter(TestState());
    CMsg msg = ToolRequest(MSG_STAY_ONLINE, kClassDirect, 1, 0, 0);
    EXPECT_EQ(msg.sequence, 0) << "the constructor takes the counter as it stands";
    ASSERT_TRUE(msg.Encode(TestState(), false));
    // Reading the bytes: type 9, length 0x13 = 19, class 1 with sequence 1, then 0x81 for origin 4
    // (4 << 5) with the request bit. After 0x07 come source and destination, each a flag byte and
    // a serial with its low byte first, then data type 0 and the CRC. That is 6 + 5 + 5 + 1 + 2 =
    // 19.
    const Bytes expected = {0x09, 0x00, 0x13, 0x11, 0x81, 0x07, 0x00, 0x80, 0x00, 0x00,
                            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xB1, 0xA1};
    EXPECT_EQ(Hex(msg.raw), Hex(expected));
    EXPECT_EQ(msg.length, 19);
    EXPECT_EQ(msg.sequence, 1);
    // The frame handed to the transport: start, length + 4, "send telegram", telegram, end.
    EXPECT_EQ(Hex(msg.BuildSendFrame()), Hex(Cat({{0x5A, 0x17, 0x1B}, expected, {0xA5}})));
}

TEST(TelegramEncode, SequenceWrapsAfterFifteenAndRepeatsKeepTheirNumber) {
    ResetSequenceCounter(TestState());
    std::vector<int> numbers;
    // The number has four bits in the low half of header byte 3. Encode advances the counter
    // before using it, so sixteen telegrams get 1 to 15 and then 0.
    for (int i = 0; i < 16; ++i) {
        CMsg msg = ToolRequest(MSG_STAY_ONLINE, kClassDirect, 1, 0, 0);
        ASSERT_TRUE(msg.Encode(TestState(), false));
        numbers.push_back(msg.sequence);
        EXPECT_EQ(msg.raw[3] & 0x0F, msg.sequence);
    }
    EXPECT_EQ(numbers.front(), 1);
    EXPECT_EQ(numbers.back(), 0) << "the sixteenth telegram after start";

    // The loop has left the counter at 0, so this telegram gets 1 and the one after the repeat
    // must get 2.
    CMsg first = ToolRequest(MSG_GET_EEPROM, kClassAcknowledge, 1, 1, 7);
    ASSERT_TRUE(first.Encode(TestState(), false));
    const Bytes firstTry = first.raw;
    // The second argument marks a repeat: Encode then keeps the number the message already has
    // instead of taking a new one.
    ASSERT_TRUE(first.Encode(TestState(), true));
    EXPECT_EQ(first.sequence, 1);
    EXPECT_EQ(Hex(first.raw), Hex(firstTry)) << "a resend is the same telegram";

    CMsg next = ToolRequest(MSG_GET_EEPROM, kClassAcknowledge, 1, 1, 7);
    ASSERT_TRUE(next.Encode(TestState(), false));
    EXPECT_EQ(next.sequence, 2) << "a repeat does not advance the counter";
}

TEST(TelegramEncode, MemoryRequestLayout) {
    ResetSequenceCounter(TestState());
    CMsg msg = ToolRequest(MSG_GET_EEPROM, kClassAcknowledge, 1, 1, 0x00031234);
    msg.SetMemoryPayload(MEMORY_REQ, 0x05, 0x0120, 8, nullptr, -1);
    ASSERT_TRUE(msg.Encode(TestState(), false));
    // Header: type 48, length 23, class 2 seq 1, origin 4 | confirm 1 | request, level 0 | 7.
    const Bytes expected = {0x30, 0x00, 0x17, 0x21, 0x83, 0x07,
                            0x00, 0x80, 0x00, 0x00, 0x00,   // source
                            0x00, 0x34, 0x12, 0x03, 0x00,   // destination
                            0x07, 0x05, 0x20, 0x01, 0x08};  // data type, qualifier, address, count
    // The length byte in the header counts the CRC as well, so it says 23 although only 21 bytes
    // are compared here.
    EXPECT_EQ(Hex(WithoutCrc(msg.raw)), Hex(expected));
    EXPECT_EQ(CMsg::ComputeCrc(msg.raw), 0);
}

TEST(TelegramEncode, BroadcastCarriesRoutedValueButNoHopsOrClass3Values) {
    ResetSequenceCounter(TestState());
    // The two hop values are filled with conspicuous patterns. If a class 4 telegram wrote them,
    // they would show up in the bytes and lengthen it beyond 6 + 2 + 5 + 5 + 3 + 2 = 23.
    CMsg msg(MSG_ON, kClassBroadcast, 0, 0, kOriginUserEvent, 0x01, 0x00030001, 0x02, 0x00030002,
             0xAAAAAAAA, 0xBBBBBBBB, BATTERIE_VOLL, 81, DATA_TYPE_UCHAR);
    // The routed value goes between the six header bytes and the source, low byte first. It moves
    // both addresses two bytes back compared with the class 1 and class 2 telegrams above.
    msg.routedValue = 0x0102;
    msg.SetPayloadByte(DATA_TYPE_UCHAR, 0x09, 0x64);
    ASSERT_TRUE(msg.Encode(TestState(), false));
    const Bytes expected = {0x50, 0x00, 0x17, 0x41, 0x00, 0x2C,  // level 5, battery 4
                            0x02, 0x01,                          // routed value
                            0x01, 0x01, 0x00, 0x03, 0x00,        // source
                            0x02, 0x02, 0x00, 0x03, 0x00,        // destination
                            0x02, 0x09, 0x64};
    EXPECT_EQ(Hex(WithoutCrc(msg.raw)), Hex(expected));
}

TEST(TelegramEncode, DataTypeZeroIsOneByteWithoutQualifierOrPayload) {
    ResetSequenceCounter(TestState());
    CMsg msg = ToolRequest(MSG_KILL, kClassDirect, 1, 0, 5);
    // The fields are set directly so that the message holds a qualifier and payload while its data
    // type stays 0. Encode must go by the data type and drop both: the type byte sits at 6 + 5 + 5
    // = 16, and the CRC ends the telegram at 19.
    msg.qualifier = 0x33;
    msg.payload = {1, 2, 3};
    ASSERT_TRUE(msg.Encode(TestState(), false));
    EXPECT_EQ(msg.raw.size(), 19u);
    EXPECT_EQ(msg.raw[16], 0x00);
}

TEST(TelegramEncode, RefusesInvalidOrOversizedMessagesWithoutSideEffects) {
    ResetSequenceCounter(TestState());
    // A default-constructed message is not valid for encoding. The two bytes put into raw show
    // that a refusal leaves the old content alone.
    CMsg empty;
    empty.raw = {0xDE, 0xAD};
    EXPECT_FALSE(empty.Encode(TestState(), false));
    EXPECT_EQ(empty.raw, (Bytes{0xDE, 0xAD}));

    // Data type 54 takes any payload, but the telegram must still fit a gateway frame.
    CMsg big = ToolRequest(MSG_SET_EEPROM, kClassAcknowledge, 1, 1, 5);
    // The 20 bytes beside the payload are 16 of header and addresses, data type, qualifier and two
    // CRC bytes. The frame's length byte is the telegram size plus 4, so 255 below means a limit
    // of 251 bytes, and one payload byte more could not be expressed.
    const Bytes fits(kMaxTelegramSize - 20, 0x11);
    big.SetPayload(54, 0, &fits);
    ASSERT_TRUE(big.Encode(TestState(), false));
    EXPECT_EQ(big.raw.size(), kMaxTelegramSize);
    EXPECT_EQ(big.BuildSendFrame()[1], 255);
    const Bytes tooBig(kMaxTelegramSize - 19, 0x11);
    big.SetPayload(54, 0, &tooBig);
    // Taken after SetPayload, so the comparison covers what the refused Encode does and nothing
    // else.
    const Bytes before = big.raw;
    EXPECT_FALSE(big.Encode(TestState(), false));
    EXPECT_EQ(big.raw, before);

    CMsg next = ToolRequest(MSG_STAY_ONLINE, kClassDirect, 1, 0, 0);
    ASSERT_TRUE(next.Encode(TestState(), false));
    EXPECT_EQ(next.sequence, 2) << "refused encodings take no sequence number";
}

TEST(TelegramPayload, SetPayloadAcceptsOneToEightBytesOrAnyForType54) {
    const Bytes eight(8, 0x01), nine(9, 0x02), none;
    struct Case {
        int dataType;
        const Bytes* bytes;
        bool accepted;
    } cases[] = {
        {DATA_TYPE_UCHAR, &eight, true},
        {DATA_TYPE_UCHAR, &nine, false},
        {DATA_TYPE_UCHAR, &none, false},
        {DATA_TYPE_UCHAR, nullptr, false},
        {54, &nine, true},
        {54, &none, true},
        {54, nullptr, false},
    };
    for (const auto& c : cases) {
        CMsg msg = ToolRequest(MSG_VALUE, kClassDirect, 0, 0, 5);
        // A marker byte: after a refused call it must still be there, and the data type must still
        // be the NO_DATA from ToolRequest. A refusal therefore changes neither of them.
        msg.payload = {0xEE};
        msg.SetPayload(c.dataType, 0x42, c.bytes);
        SCOPED_TRACE(testing::Message() << "type " << c.dataType << " size "
                                        << (c.bytes ? static_cast<int>(c.bytes->size()) : -1));
        if (c.accepted) {
            EXPECT_EQ(msg.dataType, c.dataType);
            EXPECT_EQ(msg.qualifier, 0x42);
            // An accepted payload is replaced, not appended to the marker. The pointer can be
            // followed here because both rows with a null pointer expect a refusal.
            EXPECT_EQ(msg.payload, *c.bytes);
        } else {
            EXPECT_EQ(msg.dataType, NO_DATA);
            EXPECT_EQ(msg.payload, (Bytes{0xEE}));
        }
    }
}

TEST(TelegramPayload, MemoryPayloadAddressWidthsAndSourceCopy) {
    const Bytes source = {0x10, 0x11, 0x12, 0x13};
    struct Case {
        int dataType;
        std::uint32_t address;
        int count;
        const Bytes* source;
        int sourceStart;
        Bytes expected;
    } cases[] = {
        {MEMORY32_REQ, 0x80016800, 4, nullptr, -1, {0x00, 0x68, 0x01, 0x80, 0x04}},
        {MEMORY_REQ, 0x80016800, 4, nullptr, -1, {0x00, 0x68, 0x04}},
        // From source[address + i]; copying stops at the end of the source.
        {MEMORY, 2, 3, &source, -1, {0x02, 0x00, 0x03, 0x12, 0x13}},
        // From source[sourceStart + i].
        {MEMORY, 2, 3, &source, 0, {0x02, 0x00, 0x03, 0x10, 0x11, 0x12}},
        {MEMORY32, 0x100, 2, &source, 1, {0x00, 0x01, 0x00, 0x00, 0x02, 0x11, 0x12}},
        // An address far beyond the source copies nothing.
        {MEMORY32, 0x80016800, 2, &source, -1, {0x00, 0x68, 0x01, 0x80, 0x02}},
    };
    for (const auto& c : cases) {
        CMsg msg;
        // MEMORY32 types write four address bytes, the others only the low two: 0x80016800 becomes
        // 00 68. The count byte keeps the requested number even when fewer bytes are copied, as
        // with address 2 and count 3, where a four-byte source has only 12 13 left.
        msg.SetMemoryPayload(c.dataType, 0x01, c.address, c.count, c.source, c.sourceStart);
        EXPECT_EQ(Hex(msg.payload), Hex(c.expected)) << "type " << c.dataType;
        EXPECT_EQ(msg.dataType, c.dataType);
        EXPECT_EQ(msg.qualifier, 0x01);
    }
}

TEST(TelegramPayload, PayloadByteBeyondTheEndIsZero) {
    CMsg msg;
    msg.SetPayloadByte(PROZENT, 0, 0x7F);
    EXPECT_EQ(msg.GetPayloadSize(), 1u);
    EXPECT_EQ(msg.GetPayloadByte(0), 0x7F);
    EXPECT_EQ(msg.GetPayloadByte(1), 0);
    EXPECT_EQ(msg.GetPayloadByte(1000), 0);
}

TEST(TelegramHelpers, ReadU32LE) {
    const Bytes bytes = {0x78, 0x56, 0x34, 0x12, 0xAB};
    EXPECT_EQ(ReadU32LE(bytes, 0), 0x12345678u);
    // Offset 1 leaves exactly four bytes, the last position that can be read. From offset 2 on the
    // result is 0 and not a partial value, so a caller cannot tell it from a stored zero.
    EXPECT_EQ(ReadU32LE(bytes, 1), 0xAB123456u);
    EXPECT_EQ(ReadU32LE(bytes, 2), 0u) << "fewer than four bytes";
    EXPECT_EQ(ReadU32LE(bytes, 5), 0u);
    EXPECT_EQ(ReadU32LE(bytes, 100), 0u);
}

TEST(TelegramHelpers, SignalQualityLevelBoundaries) {
    // The pairs stand on both sides of every step. Levels 1 to 6 are five values wide, level 0
    // takes 106 and above, and level 7 takes 75 and below.
    const std::pair<int, int> cases[] = {
        {120, 0}, {106, 0}, {105, 1}, {101, 1}, {100, 2}, {96, 2}, {95, 3}, {91, 3},
        {90, 4},  {86, 4},  {85, 5},  {81, 5},  {80, 6},  {76, 6}, {75, 7}, {0, 7},
    };
    for (const auto& [value, level] : cases) {
        EXPECT_EQ(SignalQualityLevel(value), level) << "value " << value;
    }
    // The request constructor stores the level, which lands in bits 3-5 of header byte 5.
    CMsg msg(MSG_ON, kClassDirect, 0, 0, 0, 0, 1, 0, 2, 0, 0, BATTERIE_MITTEL, 81, NO_DATA);
    EXPECT_EQ(msg.signalLevel, 5);
    ASSERT_TRUE(msg.Encode(TestState(), false));
    EXPECT_EQ(msg.raw[5], (5 << 3) | 2);
}

TEST(TelegramArchive, RecordKeepsTypeAndLengthOnly) {
    ResetSequenceCounter(TestState());
    CMsg msg = ToolRequest(MSG_STAY_ONLINE, kClassDirect, 1, 0, 0);
    ASSERT_TRUE(msg.Encode(TestState(), false));
    // Type 9 and length 19, then 33 + 2 + 16 = 51 zero dwords and eight empty strings. Origin 4,
    // battery 7 and the sequence number do not appear, although the message has them.
    Bytes expected = Cat({Dwords({9, 19}), Zeros(33 * 4), Zeros(2 * 4), Zeros(16 * 4)});
    for (int i = 0; i < 8; ++i) expected = Cat({expected, ArString("")});
    EXPECT_EQ(Hex(RecordBytes(msg)), Hex(expected));

    CMsg loaded;
    // Reads the bytes built by hand rather than the writer's output, so an error that writer and
    // reader share would still be noticed.
    ReadRecord(loaded, expected);
    EXPECT_EQ(loaded.msgType, 9);
    EXPECT_EQ(loaded.length, 19);
    EXPECT_TRUE(loaded.raw.empty());
    ExpectRoundTrip(msg);
}
