#pragma once
// A test device's telegram template field by field, as the telegram composer edits it, and the
// rules between those fields and the template's 45 bytes.
//
// Layout of a template: bytes 0-15 the header (type, length, class and number, flags, battery,
// source channel and address, target channel and address), bytes 16-23 the sender and receiver
// addresses of a routed telegram, then the data type (a zero byte after it unless it is 0), the
// payload and, from a length of 18 on, the CRC-16 over the first (length - 2) bytes. The
// telegram must end before byte 39: bytes 39-43 hold the send rules (delay, active flag,
// trigger), which a longer telegram would overwrite.

#include <array>
#include <cstdint>
#include <string>

#include "model/Testgerat.h"

namespace testtelegram {

inline constexpr int kHeaderSize = 16;
inline constexpr int kRoutedHeaderSize = 24;
inline constexpr int kTelegramBytes = 39;  // a template's room for the telegram and its CRC
inline constexpr int kMaxDataBytes = 8;    // the counted data bytes of MEMORY and MEMORY32
inline constexpr int kCrcMinLength = 18;
inline constexpr int kRoutedClass = 3;

// Every value as the composer's controls hold it; check boxes are 0 or 1, unselected combos 0.
struct Fields {
    // header
    int msgType = 0;
    int length = 0;
    int msgClass = 0;
    int telNumber = 0;
    int request = 0;
    int confirm = 0;
    int endToEnd = 0;
    int resend = 0;
    int origin = 0;
    int battery = 0;
    int sourceChannel = 0;
    std::uint32_t source = 0;
    int targetChannel = 0;
    std::uint32_t target = 0;
    std::uint32_t sender = 0;  // routed telegrams only
    std::uint32_t receiver = 0;
    int dataType = 0;

    // what the payload is made of, by data type
    int percent = 0;              // 1
    int byteValue = 0;            // 2, 12; the mode of 45
    int address16 = 0;            // 6, 7
    std::uint32_t address32 = 0;  // 26, 27
    int count = 0;                // 6, 7, 26, 27
    std::int32_t value = 0;   // the 16- and 32-bit numbers; the temperature of 23, set point of 45
    std::int32_t value2 = 0;  // the set-wheel of 23
    float real = 0;           // 4
    int hour = 0, minute = 0, second = 0, summerTime = 0;  // 30
    int day = 1, month = 1, year = 2000, weekday = 0;      // 31; weekday 0 is Monday
    std::array<int, kMaxDataBytes> dataBytes{};            // 6, 26 (counted), 32, 240

    // send rules
    int delay = 0;  // in units of 104 us
    int active = 0;
    int triggerOnSentOnly = 0;
    int fromTriggerNumber = 0;
    int triggerOffset = 0;
};

// The payload fields a data type carries, as bits; the data bytes go by DataBytesCarried.
enum PayloadField : unsigned {
    kPercentField = 1u << 0,
    kByteValueField = 1u << 1,
    kValueField = 1u << 2,
    kValue2Field = 1u << 3,
    kRealField = 1u << 4,
    kAddress16Field = 1u << 5,
    kAddress32Field = 1u << 6,
    kCountField = 1u << 7,
    kTimeFields = 1u << 8,  // hour, minute, second, summer time
    kDateFields = 1u << 9,  // day, month, year, weekday
};
unsigned PayloadFields(int dataType);
// How many of the eight data bytes the payload carries.
int DataBytesCarried(int dataType, int count);

// The values the number of the 16- and 32-bit types can take: its width and sign by data type;
// any 32 bits, signed or not, for a type that does not carry it.
struct ValueRange {
    long long minimum;
    long long maximum;
};
ValueRange NumberRange(int dataType);
// The count a data type takes: MEMORY and MEMORY32 count their data bytes (at most 8), the
// others carry it as a byte.
ValueRange CountRange(int dataType);

// The payload's size; counted types take min(count, 8) data bytes (none for a negative count).
int PayloadSize(int dataType, int count);
// The length the composer sets when the data type changes: header, data type, payload and CRC.
int AutomaticLength(int dataType, int count, int msgClass);
// The template bytes the telegram fills: up to the end of the payload, and of the CRC when the
// length asks for one.
int BytesNeeded(const Fields& fields);
// MEMORY and MEMORY32 carry at most 8 data bytes: a larger count is set back to 8. Returns
// whether the count was changed.
bool LimitCount(Fields& fields);
// The number the bits of the 16- or 32-bit value are for a data type: unsigned for the unsigned
// 32-bit types, signed otherwise.
long long NumberValue(std::int32_t bits, int dataType);
// A number the data type cannot carry (one kept for a wider type chosen before, read as the type
// `numberType` that last carried it) starts again at 0. Returns whether the number was changed.
bool LimitNumber(Fields& fields, int numberType);
// Whether the telegram fits into its template (its length and the bytes it needs).
bool FitsTemplate(const Fields& fields);

// "Request" goes with the message types that ask the device for something, "Confirm" with the
// switching and value telegrams.
bool RequestFor(int msgType);
bool ConfirmFor(int msgType);

// Rebuilds the template from the fields; the unused byte 44 stays as it was. False, with the
// template untouched, when the telegram does not fit.
bool BuildTemplate(const Fields& fields, CTestgerat::Template& bytes);
// Sets the fields that the template's bytes carry (those of its data type among the payload
// fields); the others keep their values.
void ReadTemplate(const CTestgerat::Template& bytes, Fields& fields);

// "No Delay (0)", "936 us (9)", "1,040 ms (10)", "6,815 s (65535)".
std::string DelayText(int position);
// The value the payload carries, as the preview shows it; empty for the types without one.
std::string PreviewText(const Fields& fields);

}  // namespace testtelegram
