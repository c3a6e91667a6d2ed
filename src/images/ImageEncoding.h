#pragma once
// The encodings of a device's parameter memory image: a byte array indexed by device memory
// address. Values are little-endian unless a function says big-endian; texts are fixed-width
// fields of single bytes (Windows code page) with at most width - 1 characters and zero padding.
//
// Every writer stays inside the image: a value whose last byte would lie beyond the end is not
// written at all (the writer returns false). Every reader yields 0 (0.0f, an empty or shortened
// text) for bytes beyond the end. Addresses and counts come from files and devices, so neither
// side trusts them.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class CZeitprogramm;
struct ProgramState;

using ImageBytes = std::span<std::uint8_t>;
using ConstImageBytes = std::span<const std::uint8_t>;

// Whether `width` bytes from `address` lie inside the image (overflow-safe).
bool ImageFits(ConstImageBytes image, std::size_t address, std::size_t width);

// --- writers: (image, value, address); false when the value would not fit ---
bool ImagePutByte(ImageBytes image, std::int64_t value, std::size_t address);  // low 8 bits
bool ImagePutU16(ImageBytes image, std::int64_t value, std::size_t address);
bool ImagePutI16(ImageBytes image, std::int64_t value, std::size_t address);
bool ImagePutU32(ImageBytes image, std::int64_t value, std::size_t address);
// The same 32-bit writer under the name the data-point list uses.
bool ImagePutDword(ImageBytes image, std::int64_t value, std::size_t address);
bool ImagePutFloat(ImageBytes image, float value, std::size_t address);
// High byte first: only where a device keeps a value that way.
bool ImagePutU16BigEndian(ImageBytes image, std::int64_t value, std::size_t address);
// Zeros `width` bytes (as much as fits).
void ImageClear(ImageBytes image, std::size_t address, std::size_t width);
// string(width): at most width - 1 characters of the text's single-byte form, then zeros up to
// `width` bytes; the field always ends in a zero byte. A field that does not fit is not written.
bool ImagePutString(ImageBytes image, const std::string& utf8, std::size_t address,
                    std::size_t width);

// --- readers ---
std::uint8_t ImageGetByte(ConstImageBytes image, std::size_t address);
std::int8_t ImageGetI8(ConstImageBytes image, std::size_t address);
std::uint16_t ImageGetU16(ConstImageBytes image, std::size_t address);
std::int16_t ImageGetI16(ConstImageBytes image, std::size_t address);
std::uint32_t ImageGetU32(ConstImageBytes image, std::size_t address);
float ImageGetFloat(ConstImageBytes image, std::size_t address);
std::uint16_t ImageGetU16BigEndian(ConstImageBytes image, std::size_t address);
// The characters up to the first zero byte, at most `width`, never beyond the end; as UTF-8.
std::string ImageGetString(ConstImageBytes image, std::size_t address, std::size_t width);

// --- tenths: a setting kept times ten, stored divided by ten (truncated toward zero) ---
constexpr std::int32_t ToTenths(std::int32_t setting) {
    return setting / 10;
}
constexpr std::int32_t FromTenths(std::int32_t stored) {
    return stored * 10;
}

// --- switching time: one byte, hour * 8 + minutes / 10 ---
bool ImagePutSwitchTime(ImageBytes image, std::int32_t hour, std::int32_t minute,
                        std::size_t address);
void ImageGetSwitchTime(ConstImageBytes image, std::size_t address, std::int32_t& hour,
                        std::int32_t& minute);

// --- minute of day: u16 of hour * 60 + minutes ---
bool ImagePutMinuteOfDay(ImageBytes image, std::int32_t hour, std::int32_t minute,
                         std::size_t address);
void ImageGetMinuteOfDay(ConstImageBytes image, std::size_t address, std::int32_t& hour,
                         std::int32_t& minute);

// --- week timers (7 days x 3 ranges of the week time programme) ---
// For each day and range: start and end switching time; then the three level bytes. 45 bytes.
constexpr std::size_t kWeekTimerBytes = 45;
void EncodeWeekTimer(ImageBytes image, const CZeitprogramm& programme, std::size_t address);
void DecodeWeekTimer(ConstImageBytes image, CZeitprogramm& programme, std::size_t address);
// The same without the level bytes. 42 bytes.
constexpr std::size_t kWeekTimerShortBytes = 42;
void EncodeWeekTimerShort(ImageBytes image, const CZeitprogramm& programme, std::size_t address);
void DecodeWeekTimerShort(ConstImageBytes image, CZeitprogramm& programme, std::size_t address);
// For each day and range: start and end minute of day. 84 bytes.
constexpr std::size_t kWeekTimerRangesBytes = 84;
void EncodeWeekTimerRanges(ImageBytes image, const CZeitprogramm& programme, std::size_t address);
void DecodeWeekTimerRanges(ConstImageBytes image, CZeitprogramm& programme, std::size_t address);
// For each day: start and end minute of day of its first range only. 28 bytes.
constexpr std::size_t kWeekTimerMinutesBytes = 28;
void EncodeWeekTimerMinutes(ImageBytes image, const CZeitprogramm& programme, std::size_t address);
void DecodeWeekTimerMinutes(ConstImageBytes image, CZeitprogramm& programme, std::size_t address);

// --- plan position: tenths of x and y, 12 bits each ---
// Low 8 bits of x/10 and y/10 as two bytes; the high 4 bits of x/10 in the low nibble and of
// y/10 in the high nibble of the extension byte, each only when that tenth exceeds 255.
struct PackedPosition {
    std::uint8_t lowX = 0;
    std::uint8_t lowY = 0;
    std::uint8_t extension = 0;
};
PackedPosition PackPlanPosition(std::int32_t x, std::int32_t y);
// The tenths from the packed bytes; the extension byte 0xFF means "no high bits".
void UnpackPlanPosition(const PackedPosition& packed, std::int32_t& tenthX, std::int32_t& tenthY);

// --- area record: marker 0x81, then the three area numbers, each followed by a zero byte ---
constexpr std::uint8_t kAreaRecordMarker = 0x81;
constexpr std::size_t kAreaRecordBytes = 7;
void ImagePutAreaRecord(ImageBytes image, std::int32_t area1, std::int32_t area2,
                        std::int32_t area3, std::size_t address);

// --- device password: string(17) and, right after it, the u16 CRC-16 of the stored text ---
constexpr std::size_t kPasswordWidth = 17;
// Writes the password field and its CRC at address + 17; returns the CRC written.
std::uint16_t ImagePutPassword(ImageBytes image, const std::string& password, std::size_t address);
// The CRC-16 of the text as the password field holds it (at most 16 single-byte characters).
std::uint16_t StoredPasswordCrc(const std::string& password);

// --- texts converted to a device's own character set ---
// Building an image may replace characters a device cannot show by blanks; the loader clears
// this flag of the program state before a load and tells the user afterwards when it is set.
void ClearCharactersReplaced(ProgramState& state);
void SetCharactersReplaced(ProgramState& state);
bool WereCharactersReplaced(ProgramState& state);
