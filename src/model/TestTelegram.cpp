/*
 * Converts the fields of a test telegram into the byte template of a test device and back, and
 * formats the payload as preview text. BuildTemplate first checks the size, then writes header,
 * data type, payload and CRC in sequence and the sending rules at fixed offsets; ReadTemplate
 * follows the same layout. PayloadSize, WritePayload and ReadPayload must agree on the byte count
 * of each data type, because the size check is the only protection of the unchecked Writer.
 * AutomaticLength computes a matching length, but the length in the fields may differ from it.
 */
#include "model/TestTelegram.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "model/Dimmer.h"
#include "model/PercentToByte.h"
#include "model/TelegramTypes.h"
#include "platform/Crc16.h"
#include "platform/Decimal.h"
#include "platform/Format.h"
#include "platform/StringTable.h"

namespace testtelegram {

namespace {

// Offsets of the template.
constexpr int kMsgType = 0;
constexpr int kLength = 2;
constexpr int kClassAndNumber = 3;
constexpr int kFlags = 4;
constexpr int kBattery = 5;
constexpr int kSourceChannel = 6;
constexpr int kSource = 7;
constexpr int kTargetChannel = 11;
constexpr int kTarget = 12;
// Sender and receiver exist only in routed telegrams; in the other classes the data type already
// stands at byte 16.
constexpr int kSender = 16;
constexpr int kReceiver = 20;
// From here on the bytes are sending rules. They stay at these offsets however short the telegram
// is, and the CRC does not cover them.
constexpr int kDelay = 39;
constexpr int kSendFlags = 41;
constexpr int kTriggerFromNumber = 42;
constexpr int kTriggerOffset = 43;
constexpr int kRulesEnd = 44;  // byte 44 is not used

constexpr int kCrcSize = 2;
constexpr int kActiveBit = 0x80;
constexpr int kSentOnlyBit = 0x40;
constexpr int kStrMonday = 48500;  // the weekday names, Monday to Sunday

// These two types carry data bytes behind the count. Their request counterparts send a count too,
// but no data follows it.
bool IsCounted(int dataType) {
    return dataType == MEMORY || dataType == MEMORY32;
}

int DataBytes(int count) {
    // Bounds each loop over the data bytes: a count of -1 gives 0, and a count of 255 read from a
    // template gives kMaxDataBytes.
    return std::clamp(count, 0, kMaxDataBytes);
}

int HeaderSize(int msgClass) {
    return msgClass == kRoutedClass ? kRoutedHeaderSize : kHeaderSize;
}

// Where the payload starts: after the data type and, unless it is 0, its zero byte.
int PayloadStart(int msgClass, int dataType) {
    // With the plain header ending at byte 16, the data type is at 16, the zero byte at 17 and the
    // payload at 18. With NO_DATA the zero byte is missing and the end is at 17.
    return HeaderSize(msgClass) + (dataType != NO_DATA ? 2 : 1);
}

// Writes little-endian values one after the other.
class Writer {
public:
    // Positions are not checked against the template's size, so FitsTemplate must have succeeded
    // before anything is written.
    Writer(CTestgerat::Template& bytes, int at) : bytes_(bytes), at_(at) {}
    // The mask keeps the low byte only, which lets the wider writers pass shifted values without
    // trimming them: U16(0x1234) stores 34 12.
    void U8(std::uint32_t v) { bytes_[static_cast<std::size_t>(at_++)] = v & 0xFF; }
    void U16(std::uint32_t v) {
        U8(v);
        U8(v >> 8);
    }
    void U32(std::uint32_t v) {
        U16(v);
        U16(v >> 16);
    }
    int At() const { return at_; }

private:
    CTestgerat::Template& bytes_;
    int at_;
};

// Reads them back.
class Reader {
public:
    Reader(const CTestgerat::Template& bytes, int at) : bytes_(bytes), at_(at) {}
    std::uint32_t U8() { return bytes_[static_cast<std::size_t>(at_++)]; }
    std::uint32_t U16() {
        // The low byte is read in its own statement because C++ does not fix the order in which
        // the operands of | are evaluated, and each read moves the position.
        const std::uint32_t low = U8();
        return low | U8() << 8;
    }
    std::uint32_t U32() {
        const std::uint32_t low = U16();
        return low | U16() << 16;
    }
    // The narrowing cast restores the sign: the bytes F6 FF are 0xFFF6 and become -10.
    std::int32_t S16() { return static_cast<std::int16_t>(U16()); }

private:
    const CTestgerat::Template& bytes_;
    int at_;
};

// Each case must write exactly the bytes that PayloadSize reports for the type, since the CRC is
// placed directly behind them.
void WritePayload(const Fields& f, Writer& w) {
    switch (f.dataType) {
        case PROZENT:
            w.U8(PercentToByte(f.percent));
            break;
        case DATA_TYPE_UCHAR:
        case ALLIVE_FILTER:
            w.U8(static_cast<std::uint32_t>(f.byteValue));
            break;
        case SSHORT_1KOMMA:
        case USHORT_NO_KOMMA:
        case USHORT_1KOMMA:
        case USHORT_2KOMMA:
        case USHORT_3KOMMA:
        case DATA_TYPE_SSHORT_NO_KOMMA:
        case DATA_TYPE_SSHORT_2KOMMA:
        case DATA_TYPE_SSHORT_3KOMMA:
            // Signed and unsigned types share this case because only the low 16 bits are stored:
            // -5 becomes FB FF. The difference matters only when reading.
            w.U16(static_cast<std::uint32_t>(f.value));
            break;
        case ANSI_FLOAT: {
            std::uint32_t bits = 0;
            // Copies the bit pattern of the float; a cast would convert the number to an integer
            // and lose the fraction.
            std::memcpy(&bits, &f.real, sizeof bits);
            w.U32(bits);
            break;
        }
        case MEMORY:
        case MEMORY_REQ:
        case MEMORY32:
        case MEMORY32_REQ: {
            const bool wide = f.dataType == MEMORY32 || f.dataType == MEMORY32_REQ;
            if (wide) {
                w.U32(f.address32);
            } else {
                w.U16(static_cast<std::uint32_t>(f.address16));
            }
            // A request names how many bytes it wants, so its count is stored as it is, up to 255,
            // and is not limited to the data bytes a telegram can hold.
            if (!IsCounted(f.dataType)) {
                w.U8(static_cast<std::uint32_t>(f.count));
                break;
            }
            // The limited count is written as well as used, so that the count byte always matches
            // the number of bytes behind it.
            const int n = DataBytes(f.count);
            w.U8(static_cast<std::uint32_t>(n));
            for (int i = 0; i < n; ++i) w.U8(static_cast<std::uint32_t>(f.dataBytes[i]));
            break;
        }
        case RC_DATEN:
            w.U16(static_cast<std::uint32_t>(f.value));
            w.U16(static_cast<std::uint32_t>(f.value2));
            break;
        case DATA_TYPE_TIME:
            for (int v : {f.hour, f.minute, f.second, f.summerTime})
                w.U8(static_cast<std::uint32_t>(v));
            break;
        case DATA_TYPE_DATE:
            w.U8(static_cast<std::uint32_t>(f.day));
            // Month in the low half, weekday in the high half: month 12 and weekday 3 give 0x3C.
            w.U8(static_cast<std::uint32_t>((f.month & 0x0F) | (f.weekday & 0x0F) << 4));
            // The year takes two bytes, century first: 2024 is stored as 20 and 24.
            w.U8(static_cast<std::uint32_t>(f.year / 100));
            w.U8(static_cast<std::uint32_t>(f.year % 100));
            break;
        case DATA_TYPE_PAKET:
            for (int i = 0; i < 4; ++i) w.U8(static_cast<std::uint32_t>(f.dataBytes[i]));
            break;
        case DATA_TYPE_UNSIGNED_LONG:
        case DATA_TYPE_ULONG_1KOMMA:
        case DATA_TYPE_ULONG_2KOMMA:
        case DATA_TYPE_ULONG_3KOMMA:
        case DATA_TYPE_SLONG_NO_KOMMA:
        case DATA_TYPE_SLONG_1KOMMA:
        case DATA_TYPE_SLONG_2KOMMA:
        case DATA_TYPE_SLONG_3KOMMA:
            w.U32(static_cast<std::uint32_t>(f.value));
            break;
        case DIMPLEX_DATEN:
            w.U16(static_cast<std::uint32_t>(f.value));
            w.U8(static_cast<std::uint32_t>(f.byteValue));
            break;
        case ARRAY:
            for (int b : f.dataBytes) w.U8(static_cast<std::uint32_t>(b));
            break;
        // Types without a payload, NO_DATA among them, write nothing, in line with the 0 from
        // PayloadSize.
        default:
            break;
    }
}

// Needs f.dataType to be set already. Fields that the type does not carry keep the values they had
// before the call.
void ReadPayload(Reader& r, Fields& f) {
    switch (f.dataType) {
        case PROZENT:
            f.percent = CDimmer::ByteToPercent(static_cast<std::int32_t>(r.U8()));
            break;
        case DATA_TYPE_UCHAR:
        case ALLIVE_FILTER:
            f.byteValue = static_cast<int>(r.U8());
            break;
        case SSHORT_1KOMMA:
        case DATA_TYPE_SSHORT_NO_KOMMA:
        case DATA_TYPE_SSHORT_2KOMMA:
        case DATA_TYPE_SSHORT_3KOMMA:
            // These types are signed, so FB FF must come back as -5; the unsigned types below read
            // the same bytes as 65531.
            f.value = r.S16();
            break;
        case USHORT_NO_KOMMA:
        case USHORT_1KOMMA:
        case USHORT_2KOMMA:
        case USHORT_3KOMMA:
            f.value = static_cast<std::int32_t>(r.U16());
            break;
        case ANSI_FLOAT: {
            const std::uint32_t bits = r.U32();
            std::memcpy(&f.real, &bits, sizeof bits);
            break;
        }
        case MEMORY:
        case MEMORY_REQ:
            f.address16 = static_cast<int>(r.U16());
            f.count = static_cast<int>(r.U8());
            break;
        case MEMORY32:
        case MEMORY32_REQ:
            f.address32 = r.U32();
            f.count = static_cast<int>(r.U8());
            break;
        case RC_DATEN:
            f.value = r.S16();
            f.value2 = r.S16();
            break;
        case DATA_TYPE_TIME:
            for (int* v : {&f.hour, &f.minute, &f.second, &f.summerTime})
                *v = static_cast<int>(r.U8());
            break;
        case DATA_TYPE_DATE: {
            f.day = static_cast<int>(r.U8());
            const int monthAndWeekday = static_cast<int>(r.U8());
            f.month = monthAndWeekday & 0x0F;
            f.weekday = monthAndWeekday >> 4;
            // Read separately so that the sum below contains a single read and does not depend on
            // evaluation order.
            const int century = static_cast<int>(r.U8());
            f.year = century * 100 + static_cast<int>(r.U8());
            break;
        }
        case DATA_TYPE_PAKET:
            for (int i = 0; i < 4; ++i) f.dataBytes[i] = static_cast<int>(r.U8());
            break;
        case DATA_TYPE_UNSIGNED_LONG:
        case DATA_TYPE_ULONG_1KOMMA:
        case DATA_TYPE_ULONG_2KOMMA:
        case DATA_TYPE_ULONG_3KOMMA:
        case DATA_TYPE_SLONG_NO_KOMMA:
        case DATA_TYPE_SLONG_1KOMMA:
        case DATA_TYPE_SLONG_2KOMMA:
        case DATA_TYPE_SLONG_3KOMMA:
            // Only the bits are kept: an unsigned value above INT32_MAX appears negative here
            // until NumberValue or Unsigned32 interprets it.
            f.value = static_cast<std::int32_t>(r.U32());
            break;
        case DIMPLEX_DATEN:
            f.value = r.S16();
            f.byteValue = static_cast<int>(r.U8());
            break;
        case ARRAY:
            for (int& b : f.dataBytes) b = static_cast<int>(r.U8());
            break;
        default:
            break;
    }
    // The data bytes follow address and count, so they are read last. The loop stops at
    // kMaxDataBytes even if the count byte says more; f.count keeps the stored number.
    if (IsCounted(f.dataType)) {
        for (int i = 0; i < DataBytes(f.count); ++i) f.dataBytes[i] = static_cast<int>(r.U8());
    }
}

// The number with `decimals` places after the comma; the sign stands once, in front.
std::string Decimal(long long value, int decimals) {
    long long scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    // Sign and magnitude are separated because -5 / 10 is 0 and would lose the minus: -5 with one
    // place gives "-0,5".
    const long long magnitude = std::llabs(value);
    // The remainder is padded with zeros to the number of places, so 5 with three places gives
    // "0,005" and not "0,5".
    return FormatV("%s%lld,%0*lld", value < 0 ? "-" : "", magnitude / scale, decimals,
                   magnitude % scale);
}

std::int32_t Signed16(std::int32_t value) {
    return static_cast<std::int16_t>(value & 0xFFFF);
}
std::int32_t Unsigned16(std::int32_t value) {
    return value & 0xFFFF;
}
// The bits of -1 become 4294967295, which Decimal's wider parameter takes as a positive number.
std::uint32_t Unsigned32(std::int32_t value) {
    return static_cast<std::uint32_t>(value);
}

std::string WeekdayName(int weekday) {
    // The weekday comes from four bits and can reach 15; values from 7 up have no name and must
    // not index the string table.
    return weekday >= 0 && weekday < 7 ? LoadString(kStrMonday + weekday) : std::string();
}

}  // namespace

// Returns the set of input fields that a type uses, as combined bits. LimitNumber and NumberRange
// rely on it to know whether the type carries the number at all.
unsigned PayloadFields(int dataType) {
    switch (dataType) {
        case PROZENT:
            return kPercentField;
        case DATA_TYPE_UCHAR:
        case ALLIVE_FILTER:
            return kByteValueField;
        case ANSI_FLOAT:
            return kRealField;
        case MEMORY:
        case MEMORY_REQ:
            return kAddress16Field | kCountField;
        case MEMORY32:
        case MEMORY32_REQ:
            return kAddress32Field | kCountField;
        case RC_DATEN:
            return kValueField | kValue2Field;
        case DATA_TYPE_TIME:
            return kTimeFields;
        case DATA_TYPE_DATE:
            return kDateFields;
        case DIMPLEX_DATEN:
            return kValueField | kByteValueField;
        case NO_DATA:
        case DATA_TYPE_PAKET:
        case ARRAY:
            // Packet and array do have a payload, but it consists of data bytes, which
            // DataBytesCarried reports.
            return 0;
        default:
            // The remaining types with a payload consist of one number. A new type added to
            // PayloadSize lands here unless it gets a case of its own.
            return PayloadSize(dataType, 0) > 0 ? unsigned{kValueField} : 0u;
    }
}

// For the memory types the count decides; packet and array have a fixed number of data bytes and
// ignore it.
int DataBytesCarried(int dataType, int count) {
    switch (dataType) {
        case MEMORY:
        case MEMORY32:
            return DataBytes(count);
        case DATA_TYPE_PAKET:
            return 4;
        case ARRAY:
            return kMaxDataBytes;
        default:
            return 0;
    }
}

ValueRange NumberRange(int dataType) {
    switch (dataType) {
        case USHORT_NO_KOMMA:
        case USHORT_1KOMMA:
        case USHORT_2KOMMA:
        case USHORT_3KOMMA:
            return {0, UINT16_MAX};
        case DATA_TYPE_UNSIGNED_LONG:
        case DATA_TYPE_ULONG_1KOMMA:
        case DATA_TYPE_ULONG_2KOMMA:
        case DATA_TYPE_ULONG_3KOMMA:
            // The upper limit does not fit into the 32-bit signed field, so compare with it only
            // after NumberValue has widened the bits.
            return {0, UINT32_MAX};
        case DATA_TYPE_SLONG_NO_KOMMA:
        case DATA_TYPE_SLONG_1KOMMA:
        case DATA_TYPE_SLONG_2KOMMA:
        case DATA_TYPE_SLONG_3KOMMA:
            return {INT32_MIN, INT32_MAX};
        default:
            // A type without the number leaves it out of the telegram: any 32 bits do.
            if ((PayloadFields(dataType) & kValueField) == 0) return {INT32_MIN, UINT32_MAX};
            // Left over are the signed 16-bit numbers, including the first value of RC_DATEN and
            // DIMPLEX_DATEN.
            return {INT16_MIN, INT16_MAX};
    }
}

// Counts the payload alone, without data type, zero byte and CRC. For the memory types the fixed
// part is the address plus one count byte: 2 + 1 = 3, or 4 + 1 = 5.
int PayloadSize(int dataType, int count) {
    switch (dataType) {
        case PROZENT:
        case DATA_TYPE_UCHAR:
        case ALLIVE_FILTER:
            return 1;
        case SSHORT_1KOMMA:
        case USHORT_NO_KOMMA:
        case USHORT_1KOMMA:
        case USHORT_2KOMMA:
        case USHORT_3KOMMA:
        case DATA_TYPE_SSHORT_NO_KOMMA:
        case DATA_TYPE_SSHORT_2KOMMA:
        case DATA_TYPE_SSHORT_3KOMMA:
            return 2;
        case MEMORY_REQ:
        case DIMPLEX_DATEN:
            return 3;
        case MEMORY:
            return 3 + DataBytes(count);
        case MEMORY32_REQ:
            return 5;
        case MEMORY32:
            return 5 + DataBytes(count);
        case ANSI_FLOAT:
        case RC_DATEN:
        case DATA_TYPE_TIME:
        case DATA_TYPE_DATE:
        case DATA_TYPE_PAKET:
        case DATA_TYPE_UNSIGNED_LONG:
        case DATA_TYPE_ULONG_1KOMMA:
        case DATA_TYPE_ULONG_2KOMMA:
        case DATA_TYPE_ULONG_3KOMMA:
        case DATA_TYPE_SLONG_NO_KOMMA:
        case DATA_TYPE_SLONG_1KOMMA:
        case DATA_TYPE_SLONG_2KOMMA:
        case DATA_TYPE_SLONG_3KOMMA:
            return 4;
        case ARRAY:
            return kMaxDataBytes;
        default:
            return 0;
    }
}

// A plain telegram with SSHORT_1KOMMA has its payload at 18, two bytes of it and two of CRC, which
// makes 22.
int AutomaticLength(int dataType, int count, int msgClass) {
    return PayloadStart(msgClass, dataType) + PayloadSize(dataType, count) + kCrcSize;
}

// Computes what BuildTemplate will really write. f.length only decides whether a CRC is added,
// since the payload is written in full even when the length is shorter.
int BytesNeeded(const Fields& f) {
    const int payloadEnd = PayloadStart(f.msgClass, f.dataType) + PayloadSize(f.dataType, f.count);
    return payloadEnd + (f.length >= kCrcMinLength ? kCrcSize : 0);
}

ValueRange CountRange(int dataType) {
    // An uncounted type is limited only by the one byte that stores its count.
    return {0, IsCounted(dataType) ? kMaxDataBytes : UINT8_MAX};
}

// Returns true when it changed the count, so that the caller can tell. Request counts above
// kMaxDataBytes are left alone.
bool LimitCount(Fields& f) {
    if (!IsCounted(f.dataType) || f.count <= kMaxDataBytes) return false;
    f.count = kMaxDataBytes;
    return true;
}

long long NumberValue(std::int32_t bits, int dataType) {
    const ValueRange range = NumberRange(dataType);
    // Only the unsigned 32-bit types meet both conditions: the bits of -1 then count as
    // 4294967295. For the others the signed value is already right.
    return range.minimum >= 0 && range.maximum > INT32_MAX
               ? static_cast<long long>(static_cast<std::uint32_t>(bits))
               : bits;
}

// numberType is the type under which the value was entered, f.dataType the one it must fit now. An
// entered -5 does not fit USHORT_NO_KOMMA and becomes 0; true reports the change.
bool LimitNumber(Fields& f, int numberType) {
    // A type without the number leaves the value untouched, so it is still there when a type with
    // a number is chosen again.
    if ((PayloadFields(f.dataType) & kValueField) == 0) return false;
    const ValueRange range = NumberRange(f.dataType);
    const long long number = NumberValue(f.value, numberType);
    if (number >= range.minimum && number <= range.maximum) return false;
    f.value = 0;
    return true;
}

bool FitsTemplate(const Fields& f) {
    // Both tests are needed because the length is independent of the payload: it bounds the bytes
    // the CRC reads, while BytesNeeded bounds those written.
    return f.length <= kTelegramBytes && BytesNeeded(f) <= kTelegramBytes;
}

bool RequestFor(int msgType) {
    return msgType == MSG_ALLIVE || msgType == MSG_STAY_ONLINE || msgType == MSG_GET_EEPROM ||
           msgType == MSG_GET_CRC;
}

bool ConfirmFor(int msgType) {
    // Keeps request and confirm exclusive, even if a message type is later added to both lists.
    if (RequestFor(msgType)) return false;
    // The range relies on the numbering: 80 to 87 covers on, off, the switch commands and the up
    // and down keys.
    return (msgType >= MSG_ON && msgType <= MSG_DOWN_RELEASED) || msgType == MSG_SINGLE_ON ||
           msgType == MSG_VALUE;
}

bool BuildTemplate(const Fields& f, CTestgerat::Template& bytes) {
    // Rejected before the first write, so on false the template still holds its previous content.
    if (!FitsTemplate(f)) return false;
    // Removes the remains of a longer earlier telegram. It must come before the CRC, which can
    // cover bytes behind the payload when the length exceeds the automatic one.
    std::fill(bytes.begin(), bytes.begin() + kRulesEnd, std::uint8_t{0});

    Writer header(bytes, kMsgType);
    header.U16(static_cast<std::uint32_t>(f.msgType));
    header.U8(static_cast<std::uint32_t>(f.length));
    // Class 3 with telegram number 5 gives 0x35; a larger number is cut to its low four bits.
    header.U8(static_cast<std::uint32_t>((f.msgClass & 0x0F) << 4 | (f.telNumber & 0x0F)));
    // Each flag is masked to its own width so that no value spills into a neighbour: a request
    // with origin 4 gives 0x81.
    header.U8(static_cast<std::uint32_t>((f.request & 1) | (f.confirm & 1) << 1 |
                                         (f.endToEnd & 1) << 3 | (f.resend & 1) << 4 |
                                         (f.origin & 7) << 5));
    header.U8(static_cast<std::uint32_t>(f.battery & 7));
    header.U8(static_cast<std::uint32_t>(f.sourceChannel));
    header.U32(f.source);
    header.U8(static_cast<std::uint32_t>(f.targetChannel));
    header.U32(f.target);
    // Moves the end of the header from byte 16 to 24, and with it everything up to the CRC.
    if (f.msgClass == kRoutedClass) {
        header.U32(f.sender);
        header.U32(f.receiver);
    }

    // Continues where the header ended, which must equal HeaderSize for the class, as ReadTemplate
    // looks for the data type there.
    Writer data(bytes, header.At());
    data.U8(static_cast<std::uint32_t>(f.dataType));
    if (f.dataType != NO_DATA) data.U8(0);
    WritePayload(f, data);
    if (f.length >= kCrcMinLength) {
        // The CRC covers the first f.length - 2 bytes but is stored directly behind the payload.
        // The two places meet when f.length equals AutomaticLength. Header and payload must be
        // complete before this step.
        const auto covered = static_cast<std::size_t>(f.length - kCrcSize);
        data.U16(Crc16(bytes.data(), covered));
    }

    Writer rules(bytes, kDelay);
    rules.U16(static_cast<std::uint32_t>(f.delay));
    rules.U8(static_cast<std::uint32_t>((f.active ? kActiveBit : 0) |
                                        (f.triggerOnSentOnly ? kSentOnlyBit : 0)));
    rules.U8(f.fromTriggerNumber ? 1u : 0u);
    rules.U8(static_cast<std::uint32_t>(f.triggerOffset));
    return true;
}

// Neither length nor CRC is checked. Sender and receiver keep their old values unless the class is
// routed, and so do payload fields the data type does not use.
void ReadTemplate(const CTestgerat::Template& bytes, Fields& f) {
    Reader header(bytes, kMsgType);
    f.msgType = static_cast<int>(header.U16());
    f.length = bytes[kLength];
    f.msgClass = bytes[kClassAndNumber] >> 4;
    f.telNumber = bytes[kClassAndNumber] & 0x0F;
    const int flags = bytes[kFlags];
    f.request = flags & 1;
    // The shift binds tighter than the &, so this takes bit 1 of the flags.
    f.confirm = flags >> 1 & 1;
    f.endToEnd = flags >> 3 & 1;
    f.resend = flags >> 4 & 1;
    f.origin = flags >> 5;
    f.battery = bytes[kBattery] & 7;
    f.sourceChannel = bytes[kSourceChannel];
    f.source = Reader(bytes, kSource).U32();
    f.targetChannel = bytes[kTargetChannel];
    f.target = Reader(bytes, kTarget).U32();
    if (f.msgClass == kRoutedClass) {
        f.sender = Reader(bytes, kSender).U32();
        f.receiver = Reader(bytes, kReceiver).U32();
    }
    // The class must be known to find the data type, and the data type to find the payload, so
    // these steps cannot be reordered.
    const int dataTypeAt = HeaderSize(f.msgClass);
    f.dataType = bytes[static_cast<std::size_t>(dataTypeAt)];
    Reader payload(bytes, PayloadStart(f.msgClass, f.dataType));
    ReadPayload(payload, f);

    f.delay = static_cast<int>(Reader(bytes, kDelay).U16());
    f.active = bytes[kSendFlags] & kActiveBit ? 1 : 0;
    f.triggerOnSentOnly = bytes[kSendFlags] & kSentOnlyBit ? 1 : 0;
    f.fromTriggerNumber = bytes[kTriggerFromNumber] != 0 ? 1 : 0;
    f.triggerOffset = bytes[kTriggerOffset];
}

std::string DelayText(int position) {
    // One step is 104 microseconds: 9 gives "936 us (9)", 10 gives "1,040 ms (10)" and 10000 gives
    // "1,040 s (10000)". The wide type keeps the product from overflowing.
    const long long us = static_cast<long long>(position) * 104;
    if (us == 0) return FormatV("No Delay (%d)", position);
    if (us < 1000) return FormatV("%lld us (%d)", us, position);
    if (us < 1000000) return FormatV("%lld,%03lld ms (%d)", us / 1000, us % 1000, position);
    // The remainder is cut to whole milliseconds, not rounded: 65535 is 6815640 us and shows as
    // 6,815 s.
    return FormatV("%lld,%03lld s (%d)", us / 1000000, us % 1000000 / 1000, position);
}

// Shows numbers as the telegram would carry them, reduced to the type's width and sign: 70000 as
// USHORT_NO_KOMMA appears as 4464.
std::string PreviewText(const Fields& f) {
    switch (f.dataType) {
        case PROZENT:
            return FormatV("%3d%%", f.percent);
        case DATA_TYPE_UCHAR:
            return FormatV("%3d", f.byteValue & 0xFF);
        case SSHORT_1KOMMA:
            return Decimal(Signed16(f.value), 1);
        case ANSI_FLOAT:
            return DecimalText(static_cast<double>(f.real), 6);  // as the monitor shows it
        case USHORT_NO_KOMMA:
            return FormatV("%d", Unsigned16(f.value));
        case RC_DATEN:
            return "Temp: " + Decimal(Signed16(f.value), 1) +
                   " °C  Stellrad: " + Decimal(Signed16(f.value2), 1);
        case DATA_TYPE_TIME:
            return FormatV("%02d:%02d:%02d%s", f.hour, f.minute, f.second,
                           f.summerTime ? " +1h" : "");
        case DATA_TYPE_DATE:
            return FormatV("%s, %2d.%2d.%4d", WeekdayName(f.weekday).c_str(), f.day, f.month,
                           f.year);
        case DATA_TYPE_UNSIGNED_LONG:
            return FormatV("%u", Unsigned32(f.value));
        case DATA_TYPE_ULONG_1KOMMA:
            return Decimal(Unsigned32(f.value), 1);
        case DATA_TYPE_ULONG_2KOMMA:
            return Decimal(Unsigned32(f.value), 2);
        case DATA_TYPE_ULONG_3KOMMA:
            return Decimal(Unsigned32(f.value), 3);
        case USHORT_1KOMMA:
            return Decimal(Unsigned16(f.value), 1);
        case USHORT_2KOMMA:
            return Decimal(Unsigned16(f.value), 2);
        case USHORT_3KOMMA:
            return Decimal(Unsigned16(f.value), 3);
        case DIMPLEX_DATEN:
            return "SW " + Decimal(Signed16(f.value), 1) +
                   FormatV(" °C  Mode %d", f.byteValue & 0xFF);
        case DATA_TYPE_SLONG_NO_KOMMA:
            return FormatV("%d", f.value);
        case DATA_TYPE_SLONG_1KOMMA:
            return Decimal(f.value, 1);
        case DATA_TYPE_SLONG_2KOMMA:
            return Decimal(f.value, 2);
        case DATA_TYPE_SLONG_3KOMMA:
            return Decimal(f.value, 3);
        case DATA_TYPE_SSHORT_NO_KOMMA:
            return FormatV("%d", Signed16(f.value));
        case DATA_TYPE_SSHORT_2KOMMA:
            return Decimal(Signed16(f.value), 2);
        case DATA_TYPE_SSHORT_3KOMMA:
            return Decimal(Signed16(f.value), 3);
        case MEMORY:
        case MEMORY32:
            // Only a negative count is marked; otherwise the memory types have no preview, like
            // the types in the default case.
            return f.count < 0 ? "???" : std::string();
        default:
            return {};
    }
}

}  // namespace testtelegram
