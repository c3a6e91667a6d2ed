/*
 * Turns radio telegrams into bytes and back. A request is built by the long constructor and a
 * payload setter, encoded into raw by Encode, then wrapped by BuildSendFrame, which relies on raw
 * being filled. Received frames enter through FromFrame, which sorts notices from telegrams and
 * tests the CRC before the Decode methods walk the bytes with a shared position. That position
 * never passes the start of the CRC, so each length test can subtract without wrapping. Sequence
 * numbers come from one counter in the program state, shared by the messages encoded against it.
 */
#include "model/Msg.h"

#include "platform/Crc16.h"

#include <ctime>
#include <map>
#include <optional>

#include "model/ModelState.h"
#include "model/RoutingRecords.h"
#include "model/TelegramTypes.h"
#include "platform/Archive.h"

ZK_IMPLEMENT_SERIAL(CMsg, CObject)

namespace {

// Shared by every telegram the program sends (ModelState::sequenceCounter); the first encoded one
// carries 1.
int NextSequenceNumber(ProgramState& state) {
    int& counter = ModelStateOf(state).sequenceCounter;
    // The mask keeps the number within the four header bits it is sent in, so 15 is followed by 0.
    counter = (counter + 1) & 0x0F;
    return counter;
}

// Frame layout: 0x5A, length, type, body, 0xA5; a received telegram is followed by two 16-bit
// trailer values before the end byte.
constexpr std::size_t kTelegramOffset = 3;
constexpr std::size_t kTrailerSize = 4;
// A telegram of n bytes arrives in a frame of n + 8: three bytes before it, four trailer bytes and
// the end byte after it.
constexpr std::size_t kReceivedFrameOverhead = kTelegramOffset + kTrailerSize + 1;
constexpr std::size_t kCrcSize = 2;
constexpr std::size_t kHopEntrySize = 4;

std::uint16_t ReadU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t ReadU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void AppendU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The length byte counts the whole frame, start and end bytes included. The minimum of four
// guarantees that the type byte at index 2 exists, so callers may read it unchecked.
bool IsWellFormedFrame(const std::vector<std::uint8_t>& frame) {
    return frame.size() >= 4 && frame.front() == kFrameStart && frame[1] == frame.size() &&
           frame.back() == kFrameEnd;
}

bool IsNoticeFrameType(int type) {
    return type == kFrameInfoNotice || type == kFrameQualityReport || type == kFrameBatteryStatus;
}

// How a receiver finds a data type's payload: a fixed part, plus the value of the byte at
// countIndex (within the payload) when the payload is counted.
struct PayloadRule {
    std::size_t fixed;
    // Negative means that the payload is not counted and fixed is its whole length.
    int countIndex = -1;
};

// Payload lengths of the received data types that are not counted.
const std::map<int, std::size_t> kFixedPayloadLengths = {
    {1, 1},  {2, 1},  {12, 1},                                               // 1 byte
    {3, 2},  {13, 2}, {41, 2}, {42, 2}, {43, 2}, {50, 2}, {51, 2}, {52, 2},  // 2 bytes
    {9, 2},                                                                  // route values
    {7, 3},  {25, 3}, {45, 3},                                               // 3 bytes
    {4, 4},  {23, 4}, {30, 4}, {31, 4}, {32, 4}, {37, 4}, {38, 4}, {39, 4},  // 4 bytes
    {40, 4}, {46, 4}, {47, 4}, {48, 4}, {49, 4}, {53, 4}, {55, 4}, {56, 4},  //
    {10, 5}, {24, 5}, {27, 5},                                               // 5 bytes
};

// The payload rule of a received data type; none for the types without qualifier and payload.
std::optional<PayloadRule> ReceivedPayloadRule(int dataType, int msgType, int requestFlag) {
    // The count byte itself belongs to the fixed part. A MEMORY payload has two address bytes and
    // the count at index 2, so a count of 4 announces 3 + 4 = 7 bytes. Type 54 and ARRAY change
    // their layout with the request flag and the message type, which must therefore be decoded
    // first.
    switch (dataType) {
        case MEMORY:
            return PayloadRule{3, 2};
        case MEMORY32:
            return PayloadRule{5, 4};
        case 54:
            return requestFlag ? PayloadRule{5, 4} : PayloadRule{2, 1};
        case ARRAY:
            return msgType == MSG_STATUS ? PayloadRule{9} : PayloadRule{1, 0};
        default:
            break;
    }
    const auto it = kFixedPayloadLengths.find(dataType);
    if (it == kFixedPayloadLengths.end()) return std::nullopt;
    return PayloadRule{it->second};
}

// The payload length that the bytes at p (avail of them) announce; none when the count byte
// itself is missing.
std::optional<std::size_t> PayloadLength(const PayloadRule& rule, const std::uint8_t* p,
                                         std::size_t avail) {
    if (rule.countIndex < 0) return rule.fixed;
    const auto index = static_cast<std::size_t>(rule.countIndex);
    // Only the count byte is checked here; the announced length may still exceed avail, and
    // DecodePayload tests for that.
    if (index >= avail) return std::nullopt;
    return rule.fixed + p[index];
}

}  // namespace

void ResetSequenceCounter(ProgramState& state) {
    ModelStateOf(state).sequenceCounter = 0;
}

std::uint32_t ReadU32LE(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    // Subtracting after the first test avoids the overflow that offset + 4 could run into with a
    // very large offset.
    if (offset > bytes.size() || bytes.size() - offset < 4) return 0;
    return ReadU32(bytes.data() + offset);
}

// The limits are exclusive: 105 gives level 1 and 106 gives level 0. Level 6 covers 76 to 80, and
// everything below 76 is level 7. The tool's own signal value of 120 therefore becomes level 0.
int SignalQualityLevel(int value) {
    if (value > 105) return 0;
    if (value > 100) return 1;
    if (value > 95) return 2;
    if (value > 90) return 3;
    if (value > 85) return 4;
    if (value > 80) return 5;
    if (value < 76) return 7;
    return 6;
}

// --- construction ---

CMsg::CMsg() = default;

// The message is valid from the start, since Encode refuses any other. The open sequence flag lets
// Encode tell a request that never had a number from one that is being repeated.
CMsg::CMsg(int msgType, int msgClass, int requestFlag, int confirmKind, int origin, int srcPrefix,
           std::uint32_t srcSerial, int dstPrefix, std::uint32_t dstSerial,
           std::uint32_t class3Value1, std::uint32_t class3Value2, int batteryState,
           int signalValue, int dataType, int /*unused*/)
    : msgType(msgType),
      msgClass(msgClass),
      requestFlag(requestFlag),
      confirmKind(confirmKind),
      origin(origin),
      batteryState(batteryState),
      signalLevel(SignalQualityLevel(signalValue)),
      dataType(dataType),
      valid(true),
      srcPrefix(srcPrefix),
      srcSerial(srcSerial),
      dstPrefix(dstPrefix),
      dstSerial(dstSerial),
      class3Value1(class3Value1),
      class3Value2(class3Value2),
      sequenceOpen_(true) {}

// Defined here because destroying the hops pointer needs the complete CWay type, which the header
// only declares.
CMsg::~CMsg() = default;

// --- payload ---

void CMsg::SetPayload(int newDataType, int newQualifier, const std::vector<std::uint8_t>* bytes) {
    if (!bytes) return;
    // A rejected array leaves the data type, the qualifier and the old payload as they were.
    if ((bytes->empty() || bytes->size() > 8) && newDataType != 54) return;
    dataType = newDataType;
    qualifier = newQualifier;
    payload = *bytes;
}

void CMsg::SetPayloadByte(int newDataType, int newQualifier, std::uint8_t value) {
    dataType = newDataType;
    qualifier = newQualifier;
    payload.assign(1, value);
}

void CMsg::SetMemoryPayload(int newDataType, int newQualifier, std::uint32_t address, int count,
                            const std::vector<std::uint8_t>* source, int sourceStart) {
    dataType = newDataType;
    qualifier = newQualifier;
    payload.clear();
    payload.push_back(static_cast<std::uint8_t>(address));
    payload.push_back(static_cast<std::uint8_t>(address >> 8));
    // The wide types carry four address bytes, so their count moves from index 2 to index 4.
    // Address 0x1234 with count 2 starts 34 12 02 in the narrow form and 34 12 00 00 02 in the
    // wide one.
    if (newDataType == MEMORY32 || newDataType == MEMORY32_REQ) {
        payload.push_back(static_cast<std::uint8_t>(address >> 16));
        payload.push_back(static_cast<std::uint8_t>(address >> 24));
    }
    payload.push_back(static_cast<std::uint8_t>(count));
    if (!source || count <= 0) return;
    // 64 bits hold every 32-bit address as a positive number and keep start + count from
    // overflowing.
    const std::int64_t start = sourceStart == -1 ? static_cast<std::int64_t>(address) : sourceStart;
    if (start < 0) return;
    for (std::int64_t i = start; i < start + count && i < static_cast<std::int64_t>(source->size());
         ++i) {
        payload.push_back((*source)[static_cast<std::size_t>(i)]);
    }
}

std::uint8_t CMsg::GetPayloadByte(std::size_t i) const {
    return i < payload.size() ? payload[i] : 0;
}

// --- encoding ---

bool CMsg::Encode(ProgramState& state, bool repeat) {
    if (!valid) return false;
    const bool broadcast = msgClass == kClassBroadcast;
    // 16 is the six header bytes plus two addresses of five bytes each; the single 1 is the
    // data-type byte. A request with a data type and one payload byte thus takes 16 + 1 + 2 + 2 =
    // 21 bytes. Both refusals come before the counter is touched, so a failed call uses up no
    // sequence number.
    const std::size_t size =
        16 + (broadcast ? 2 : 0) + 1 + (dataType != 0 ? 1 + payload.size() : 0) + kCrcSize;
    if (size > kMaxTelegramSize) return false;  // its length would not fit the frame's byte
    if (!repeat) {
        sequence = NextSequenceNumber(state);
    } else if (sequenceOpen_) {
        // Takes the counter's current value without advancing it. A request that already has a
        // number skips both branches and keeps it.
        sequence = ModelStateOf(state).sequenceCounter;
    }
    sequenceOpen_ = false;

    raw.clear();
    raw.push_back(static_cast<std::uint8_t>(msgType));
    raw.push_back(static_cast<std::uint8_t>(msgType >> 8));
    raw.push_back(0xFF);  // length, filled in below
    // Class in the high half, sequence in the low half: class 1 with sequence 7 gives 0x17.
    // DecodeHeader takes these bytes apart again, so the shifts must match there.
    raw.push_back(static_cast<std::uint8_t>((msgClass & 0x0F) << 4 | (sequence & 0x0F)));
    raw.push_back(
        static_cast<std::uint8_t>((origin & 7) << 5 | (confirmKind & 3) << 1 | (requestFlag & 1)));
    raw.push_back(static_cast<std::uint8_t>((signalLevel & 7) << 3 | (batteryState & 7)));
    if (broadcast) {
        raw.push_back(static_cast<std::uint8_t>(routedValue));
        raw.push_back(static_cast<std::uint8_t>(routedValue >> 8));
    }
    raw.push_back(static_cast<std::uint8_t>(srcPrefix));
    AppendU32(raw, srcSerial);
    raw.push_back(static_cast<std::uint8_t>(dstPrefix));
    AppendU32(raw, dstSerial);
    raw.push_back(static_cast<std::uint8_t>(dataType));
    // Data type 0 ends the telegram at its type byte; a qualifier or payload that was set is not
    // sent.
    if (dataType != 0) {
        raw.push_back(static_cast<std::uint8_t>(qualifier));
        raw.insert(raw.end(), payload.begin(), payload.end());
    }
    // Room for the CRC, so that the length taken next already counts it.
    raw.push_back(0);
    raw.push_back(0);

    length = static_cast<std::int32_t>(raw.size());
    raw[2] = static_cast<std::uint8_t>(length);
    // The CRC covers the length byte, so this must follow the line that fills it in, and it leaves
    // out its own two bytes. It is stored low byte first, which is what makes a check over
    // telegram and CRC together come out as 0.
    const std::uint16_t crc = ComputeCrc(raw.data(), raw.size() - kCrcSize);
    raw[raw.size() - 2] = static_cast<std::uint8_t>(crc);
    raw[raw.size() - 1] = static_cast<std::uint8_t>(crc >> 8);
    return true;
}

std::vector<std::uint8_t> CMsg::BuildSendFrame() const {
    std::vector<std::uint8_t> frame;
    frame.reserve(raw.size() + 4);
    frame.push_back(kFrameStart);
    // Start, length, type and end byte make up the four, so a 21-byte telegram is announced as 25.
    // Encode's size limit keeps the sum within one byte.
    frame.push_back(static_cast<std::uint8_t>(raw.size() + 4));
    frame.push_back(kFrameSendTelegram);
    frame.insert(frame.end(), raw.begin(), raw.end());
    frame.push_back(kFrameEnd);
    return frame;
}

// --- CRC ---

std::uint16_t CMsg::ComputeCrc(const std::uint8_t* bytes, std::size_t size) {
    return Crc16(bytes, size);
}

std::uint16_t CMsg::ComputeCrc(const std::vector<std::uint8_t>& bytes) {
    return ComputeCrc(bytes.data(), bytes.size());
}

bool CMsg::CheckCrc(const std::vector<std::uint8_t>& frame) {
    // Without room for a CRC the check of an empty range would pass.
    if (frame.size() < kReceivedFrameOverhead + kCrcSize) return false;
    return ComputeCrc(frame.data() + kTelegramOffset, frame.size() - kReceivedFrameOverhead) == 0;
}

// --- decoding ---

std::unique_ptr<CMsg> CMsg::FromFrame(const std::vector<std::uint8_t>& frame, bool stampTime) {
    auto msg = std::make_unique<CMsg>();
    if (IsWellFormedFrame(frame)) {
        const int type = frame[2];
        if (IsNoticeFrameType(type)) {
            msg->DecodeNotice(frame);
        } else if (type == kFrameReceivedTelegram && frame.size() >= kReceivedFrameOverhead) {
            // A failed CRC skips decoding and leaves the message not valid, while a good CRC with
            // a bad layout replaces the half-filled message by an empty one. In both cases the raw
            // bytes and the trailer are still stored below, so the telegram can be shown or passed
            // to ReadDespiteCrc.
            if (CheckCrc(frame) && !msg->DecodeTelegram(frame.data() + kTelegramOffset,
                                                        frame.size() - kReceivedFrameOverhead)) {
                msg = std::make_unique<CMsg>();  // drop what was decoded before the fault
            }
            msg->TakeFrameTelegram(frame);
        }
    }
    // Done last so that a replaced message gets its time too.
    if (stampTime) msg->receiveTime = static_cast<std::int32_t>(std::time(nullptr));
    return msg;
}

std::unique_ptr<CMsg> CMsg::ReadDespiteCrc(const std::vector<std::uint8_t>& telegram) {
    auto msg = std::make_unique<CMsg>();
    if (telegram.size() > kMaxTelegramSize ||
        !msg->DecodeTelegram(telegram.data(), telegram.size())) {
        // The decode marks the message valid on its layout alone, and the receive time and trailer
        // values keep their defaults.
        return nullptr;
    }
    msg->raw = telegram;
    return msg;
}

void CMsg::DecodeNotice(const std::vector<std::uint8_t>& frame) {
    msgType = kGatewayNoticeMsgType;
    // The payload begins with the frame's type byte, so payload[0] tells the notices apart. The
    // message stays not valid, as it is no telegram.
    payload.assign(frame.begin() + 2, frame.end() - 1);
}

void CMsg::TakeFrameTelegram(const std::vector<std::uint8_t>& frame) {
    const std::size_t trailer = frame.size() - kTrailerSize - 1;
    raw.assign(frame.begin() + kTelegramOffset, frame.begin() + static_cast<long>(trailer));
    trailerTimeStamp = ReadU16(frame.data() + trailer);
    // The level arrives inverted: 0xFF9B becomes 100, which is 10.0 dB below reference.
    trailerLevel = 0xFFFF - ReadU16(frame.data() + trailer + 2);
}

bool CMsg::DecodeTelegram(const std::uint8_t* t, std::size_t size) {
    // The length byte must name exactly the bytes the frame holds.
    if (size < 6 + kCrcSize || t[2] != size) return false;
    const std::size_t end = size - kCrcSize;  // the CRC
    // The header comes first because its class, type and request flag decide how the later parts
    // are laid out.
    DecodeHeader(t);
    std::size_t pos = 6;
    if (!DecodeAddresses(t, pos, end)) return false;
    if (pos >= end) return false;  // the data-type byte is always there
    if (msgType == MSG_ACK) {
        // Only the data-type byte is stepped over, so dataType stays 0 and a hop part, if the
        // class has one, is read from the next byte.
        ++pos;  // an acknowledge carries no payload, whatever stands here
    } else {
        dataType = t[pos++];
        if (!DecodePayload(t, pos, end)) return false;
    }
    // The hop part follows the payload directly, for counted payloads too.
    if (msgClass == kClassBroadcast || msgClass == kClassWaylist) {
        if (!DecodeHopPart(t, pos, end)) return false;
    }
    valid = true;
    return true;
}

void CMsg::DecodeHeader(const std::uint8_t* t) {
    msgType = ReadU16(t);
    length = t[2];
    msgClass = t[3] >> 4;
    sequence = t[3] & 0x0F;
    origin = t[4] >> 5;
    resentFlag = (t[4] >> 4) & 1;
    confirmKind = (t[4] >> 1) & 3;
    requestFlag = t[4] & 1;
    signalLevel = (t[5] >> 3) & 7;
    batteryState = t[5] & 7;
}

bool CMsg::DecodeAddresses(const std::uint8_t* t, std::size_t& pos, std::size_t end) {
    // The order here is fixed by the telegram: the broadcast value stands before the addresses,
    // the two routed values after them. pos moves only past bytes that were tested to be there.
    if (msgClass == kClassBroadcast) {
        if (end - pos < 2) return false;
        routedValue = ReadU16(t + pos);
        pos += 2;
    }
    if (end - pos < 10) return false;
    srcPrefix = t[pos];
    srcSerial = ReadU32(t + pos + 1);
    dstPrefix = t[pos + 5];
    dstSerial = ReadU32(t + pos + 6);
    pos += 10;
    if (msgClass == kClassDirect) {
        // Direct telegrams carry no such values, so the addresses stand in for them.
        class3Value1 = srcSerial;
        class3Value2 = dstSerial;
    } else if (msgClass == kClassRouted) {
        if (end - pos < 8) return false;
        class3Value1 = ReadU32(t + pos);
        class3Value2 = ReadU32(t + pos + 4);
        pos += 8;
    }
    return true;
}

bool CMsg::DecodePayload(const std::uint8_t* t, std::size_t& pos, std::size_t end) {
    const auto rule = ReceivedPayloadRule(dataType, msgType, requestFlag);
    // Types without a rule leave pos where it is, so the hop part may begin right after the
    // data-type byte.
    if (!rule) return true;
    if (pos >= end) return false;
    qualifier = t[pos++];
    const auto size = PayloadLength(*rule, t + pos, end - pos);
    // The length comes from the received bytes and is tested before anything is copied.
    if (!size || *size > end - pos) return false;
    payload.assign(t + pos, t + pos + *size);
    pos += *size;

    // The payload lengths set by the rules above guarantee the bytes that are read here.
    if (dataType == MEMORY || dataType == MEMORY_REQ) {
        memoryAddress = ReadU16(payload.data());
    } else if (dataType == MEMORY32 || dataType == MEMORY32_REQ) {
        memoryAddress = static_cast<std::int32_t>(ReadU32(payload.data()));
    } else if (dataType == 9) {
        // Must be set before DecodeHopPart runs, which gives the first value to each hop entry.
        routeValue1 = payload[0];
        routeValue2 = payload[1];
    }
    return true;
}

bool CMsg::DecodeHopPart(const std::uint8_t* t, std::size_t pos, std::size_t end) {
    if (end - pos < 2) return false;
    const int hopHeader = t[pos];
    const std::size_t count = t[pos + 1];
    const std::size_t first = pos + 2;
    std::size_t entries = (end - first) / kHopEntrySize;  // a way list runs up to the CRC
    if (msgClass == kClassBroadcast) {
        // A broadcast's count must fit before the CRC, but may leave bytes over. A way list
        // ignores its count: with 14 bytes left, (14 - 2) / 4 gives three entries, and a remainder
        // under four bytes is dropped.
        if (count > entries) return false;
        entries = count;
    }
    for (std::size_t i = 0; i < entries; ++i) {
        AddHopEntry(ReadU32(t + first + i * kHopEntrySize), hopHeader);
    }
    // Header, count and entries are appended to the payload, so its size can exceed what the data
    // type announced.
    payload.insert(payload.end(), t + pos, t + first + entries * kHopEntrySize);
    return true;
}

void CMsg::AddHopEntry(std::uint32_t serial, int hopHeader) {
    if (!hops) {
        // The first entry creates the way and alone passes on the hop header; with no entries hops
        // stays null.
        hops = std::make_unique<CWay>(serial, routeValue1, hopHeader);
    } else {
        hops->AddHop(CNeighbourEntry(serial, routeValue1), 0);
    }
}

// --- archive ---

void CMsg::Serialize(CArchive& ar) {
    // Only the type and the length are exchanged with the archive. The reserved calls hold the
    // places of the record's other fields, so their counts and order are part of the stored
    // format.
    ar.Exchange(msgType);
    ar.Exchange(length);
    ar.ReservedDwords(33);
    ar.ReservedTimes(2);
    ar.ReservedDwords(16);
    ar.ReservedStrings(8);
}
