/*
 * Turns numbers, texts, switching times, plan positions and passwords into the bytes of a device
 * memory image and back. Apart from the big-endian pair, the number accessors share one
 * little-endian writer and one reader, which do the bounds check. The compound formats are built
 * on those accessors, so a value beyond the end is dropped on writing and read as 0. Texts are cut
 * to their field by FieldText, which the password CRC uses too, so that it covers the bytes the
 * field holds. The replaced-characters flag is the one thing kept outside the image, in the
 * program state.
 */
#include "images/ImageEncoding.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "images/ImagesState.h"
#include "platform/Crc16.h"
#include "platform/TextCodec.h"
#include "roommanager/Zeitprogramm.h"

namespace {

// Little-endian bytes of the low `width` bytes of value.
bool PutLittleEndian(ImageBytes image, std::uint64_t value, std::size_t address,
                     std::size_t width) {
    // The whole width is checked before the first byte goes in, so a value at the end of the image
    // is never half written.
    if (!ImageFits(image, address, width)) return false;
    for (std::size_t i = 0; i < width; ++i) {
        // 0x1234 with width 2 puts 0x34 at address and 0x12 at address + 1. Bits above the width
        // are dropped, so a negative value leaves its two's complement bytes.
        image[address + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    return true;
}

std::uint64_t GetLittleEndian(ConstImageBytes image, std::size_t address, std::size_t width) {
    // A caller cannot tell this 0 from a stored zero; where that matters it has to ask ImageFits
    // first.
    if (!ImageFits(image, address, width)) return 0;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        // The byte is widened before the shift: as a plain int, a fourth byte of 0x80 or more
        // would run into the sign bit.
        value |= static_cast<std::uint64_t>(image[address + i]) << (8 * i);
    }
    return value;
}

// The single-byte form of the text as a field of `width` bytes keeps it.
std::string FieldText(const std::string& utf8, std::size_t width) {
    // Conversion comes first because the width counts single-byte characters, not UTF-8 bytes.
    std::string bytes = ToSingleByte(utf8);
    // Reading stops at the first zero byte, so anything behind one would be stored, and counted in
    // the password CRC, without ever being read back.
    const std::size_t zero = bytes.find('\0');
    if (zero != std::string::npos) bytes.resize(zero);
    // Without this test, width - 1 below would wrap round to a huge number and nothing would be
    // cut.
    if (width == 0) return {};
    // One byte stays free for the closing zero: a field of 17 keeps at most 16 characters.
    if (bytes.size() > width - 1) bytes.resize(width - 1);
    return bytes;
}

}  // namespace

bool ImageFits(ConstImageBytes image, std::size_t address, std::size_t width) {
    // Subtracting avoids address + width, which could wrap round; the first test keeps the
    // subtraction from going below zero. In a 10-byte image, width 2 fits at address 8 but not at
    // 9, and at address 10 only width 0 fits.
    return address <= image.size() && width <= image.size() - address;
}

// --- writers ---

bool ImagePutByte(ImageBytes image, std::int64_t value, std::size_t address) {
    return PutLittleEndian(image, static_cast<std::uint64_t>(value), address, 1);
}

bool ImagePutU16(ImageBytes image, std::int64_t value, std::size_t address) {
    return PutLittleEndian(image, static_cast<std::uint64_t>(value), address, 2);
}

bool ImagePutI16(ImageBytes image, std::int64_t value, std::size_t address) {
    // The bytes are the same as for an unsigned value: -2 is stored as FE FF. The sign matters
    // only on reading, where ImageGetI16 restores it.
    return PutLittleEndian(image, static_cast<std::uint64_t>(value), address, 2);
}

bool ImagePutU32(ImageBytes image, std::int64_t value, std::size_t address) {
    return PutLittleEndian(image, static_cast<std::uint64_t>(value), address, 4);
}

bool ImagePutDword(ImageBytes image, std::int64_t value, std::size_t address) {
    return ImagePutU32(image, value, address);
}

bool ImagePutFloat(ImageBytes image, float value, std::size_t address) {
    // The bit pattern of the float is stored, not its value converted to an integer.
    return PutLittleEndian(image, std::bit_cast<std::uint32_t>(value), address, 4);
}

bool ImagePutU16BigEndian(ImageBytes image, std::int64_t value, std::size_t address) {
    if (!ImageFits(image, address, 2)) return false;
    image[address] = static_cast<std::uint8_t>(value >> 8);
    image[address + 1] = static_cast<std::uint8_t>(value);
    return true;
}

void ImageClear(ImageBytes image, std::size_t address, std::size_t width) {
    if (address >= image.size()) return;
    // Unlike the writers, which refuse a field that does not fit, this clips it and zeros the part
    // inside the image.
    const std::size_t n = std::min(width, image.size() - address);
    std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(address), n, std::uint8_t{0});
}

bool ImagePutString(ImageBytes image, const std::string& utf8, std::size_t address,
                    std::size_t width) {
    if (width == 0 || !ImageFits(image, address, width)) return false;
    const std::string bytes = FieldText(utf8, width);
    // Clearing first removes the rest of a longer earlier text. The copy below is at most width -
    // 1 bytes, so the last byte of the field stays zero.
    ImageClear(image, address, width);
    std::memcpy(image.data() + address, bytes.data(), bytes.size());
    return true;
}

// --- readers ---

std::uint8_t ImageGetByte(ConstImageBytes image, std::size_t address) {
    return static_cast<std::uint8_t>(GetLittleEndian(image, address, 1));
}

std::int8_t ImageGetI8(ConstImageBytes image, std::size_t address) {
    // Going through the signed type of the same size extends the sign: 0xFF becomes -1.
    return static_cast<std::int8_t>(ImageGetByte(image, address));
}

std::uint16_t ImageGetU16(ConstImageBytes image, std::size_t address) {
    return static_cast<std::uint16_t>(GetLittleEndian(image, address, 2));
}

std::int16_t ImageGetI16(ConstImageBytes image, std::size_t address) {
    return static_cast<std::int16_t>(ImageGetU16(image, address));
}

std::uint32_t ImageGetU32(ConstImageBytes image, std::size_t address) {
    return static_cast<std::uint32_t>(GetLittleEndian(image, address, 4));
}

float ImageGetFloat(ConstImageBytes image, std::size_t address) {
    if (!ImageFits(image, address, 4)) return 0.0f;
    return std::bit_cast<float>(ImageGetU32(image, address));
}

std::uint16_t ImageGetU16BigEndian(ConstImageBytes image, std::size_t address) {
    if (!ImageFits(image, address, 2)) return 0;
    return static_cast<std::uint16_t>(image[address] << 8 | image[address + 1]);
}

std::string ImageGetString(ConstImageBytes image, std::size_t address, std::size_t width) {
    if (address >= image.size()) return {};
    const std::size_t n = std::min(width, image.size() - address);
    const auto* first = reinterpret_cast<const char*>(image.data() + address);
    // If there is no zero byte, find returns first + n, so a completely filled field gives all its
    // characters without reading past it.
    const auto* end = std::find(first, first + n, '\0');
    return FromSingleByte(std::string_view(first, static_cast<std::size_t>(end - first)));
}

// --- switching times and minutes of the day ---

bool ImagePutSwitchTime(ImageBytes image, std::int32_t hour, std::int32_t minute,
                        std::size_t address) {
    return ImagePutByte(image, SwitchTimeToByte(hour, minute), address);
}

void ImageGetSwitchTime(ConstImageBytes image, std::size_t address, std::int32_t& hour,
                        std::int32_t& minute) {
    SwitchTimeFromByte(ImageGetByte(image, address), hour, minute);
}

bool ImagePutMinuteOfDay(ImageBytes image, std::int32_t hour, std::int32_t minute,
                         std::size_t address) {
    // 23:59 becomes 1439. The end of the day as 24:00 becomes 1440 and also reads back as 24:00.
    return ImagePutU16(image, hour * 60 + minute, address);
}

void ImageGetMinuteOfDay(ConstImageBytes image, std::size_t address, std::int32_t& hour,
                         std::int32_t& minute) {
    const std::uint16_t value = ImageGetU16(image, address);
    // The hour is not limited to 23: a stored 0xFFFF, 65535, gives hour 1092 and minute 15.
    hour = value / 60;
    minute = value % 60;
}

// --- week timers ---

namespace {

// Calls f(range, offset of its pair) for each day and range of the programme in device order.
template <class Programme, class F>
void ForEachRange(Programme& programme, std::size_t pairWidth, F f) {
    // The offset runs on across the days and is not reset. With three ranges a day, the second day
    // starts at 6 for pairs of 2 bytes and at 12 for pairs of 4.
    std::size_t offset = 0;
    for (int day = 0; day < CZeitprogramm::kDays; ++day) {
        for (int r = 0; r < CZeitprogramm::kRangesPerDay; ++r) {
            f(programme.Range(day, r), offset);
            offset += pairWidth;
        }
    }
}

void EncodeSwitchTimes(ImageBytes image, const CZeitprogramm& p, std::size_t address) {
    // Each range takes two bytes, start then end, so the decoder below must use the same pair
    // width and order.
    ForEachRange(p, 2, [&](const CBereich& b, std::size_t o) {
        ImagePutSwitchTime(image, b.startHour, b.startMinute, address + o);
        ImagePutSwitchTime(image, b.endHour, b.endMinute, address + o + 1);
    });
}

void DecodeSwitchTimes(ConstImageBytes image, CZeitprogramm& p, std::size_t address) {
    ForEachRange(p, 2, [&](CBereich& b, std::size_t o) {
        ImageGetSwitchTime(image, address + o, b.startHour, b.startMinute);
        ImageGetSwitchTime(image, address + o + 1, b.endHour, b.endMinute);
    });
}

}  // namespace

void EncodeWeekTimer(ImageBytes image, const CZeitprogramm& p, std::size_t address) {
    EncodeSwitchTimes(image, p, address);
    for (int i = 0; i < CZeitprogramm::kLevels; ++i) {
        // The level bytes follow the 7 x 3 x 2 = 42 bytes of switching times, at offsets 42 to 44.
        ImagePutByte(image, p.levels[static_cast<std::size_t>(i)],
                     address + kWeekTimerShortBytes + static_cast<std::size_t>(i));
    }
}

void DecodeWeekTimer(ConstImageBytes image, CZeitprogramm& p, std::size_t address) {
    DecodeSwitchTimes(image, p, address);
    for (int i = 0; i < CZeitprogramm::kLevels; ++i) {
        p.levels[static_cast<std::size_t>(i)] =
            ImageGetByte(image, address + kWeekTimerShortBytes + static_cast<std::size_t>(i));
    }
}

void EncodeWeekTimerShort(ImageBytes image, const CZeitprogramm& p, std::size_t address) {
    EncodeSwitchTimes(image, p, address);
}

void DecodeWeekTimerShort(ConstImageBytes image, CZeitprogramm& p, std::size_t address) {
    DecodeSwitchTimes(image, p, address);
}

void EncodeWeekTimerRanges(ImageBytes image, const CZeitprogramm& p, std::size_t address) {
    // Here a pair is two 16-bit values, so the end lies 2 bytes after the start and the block
    // takes 7 x 3 x 4 = 84 bytes.
    ForEachRange(p, 4, [&](const CBereich& b, std::size_t o) {
        ImagePutMinuteOfDay(image, b.startHour, b.startMinute, address + o);
        ImagePutMinuteOfDay(image, b.endHour, b.endMinute, address + o + 2);
    });
}

void DecodeWeekTimerRanges(ConstImageBytes image, CZeitprogramm& p, std::size_t address) {
    ForEachRange(p, 4, [&](CBereich& b, std::size_t o) {
        ImageGetMinuteOfDay(image, address + o, b.startHour, b.startMinute);
        ImageGetMinuteOfDay(image, address + o + 2, b.endHour, b.endMinute);
    });
}

void EncodeWeekTimerMinutes(ImageBytes image, const CZeitprogramm& p, std::size_t address) {
    for (int day = 0; day < CZeitprogramm::kDays; ++day) {
        // Only the first range of the day has a place in this layout; the other ranges of the
        // programme are not stored.
        const CBereich& b = p.Range(day, 0);
        const std::size_t at = address + 4 * static_cast<std::size_t>(day);
        ImagePutMinuteOfDay(image, b.startHour, b.startMinute, at);
        ImagePutMinuteOfDay(image, b.endHour, b.endMinute, at + 2);
    }
}

void DecodeWeekTimerMinutes(ConstImageBytes image, CZeitprogramm& p, std::size_t address) {
    for (int day = 0; day < CZeitprogramm::kDays; ++day) {
        // Only the first range is overwritten. The day's other ranges keep what the programme held
        // before the call.
        CBereich& b = p.Range(day, 0);
        const std::size_t at = address + 4 * static_cast<std::size_t>(day);
        ImageGetMinuteOfDay(image, at, b.startHour, b.startMinute);
        ImageGetMinuteOfDay(image, at + 2, b.endHour, b.endMinute);
    }
}

// --- plan position and area record ---

PackedPosition PackPlanPosition(std::int32_t x, std::int32_t y) {
    // The last digit of the coordinate is lost here. For x = 3000 and y = 5000 the tenths are 300
    // (0x12C) and 500 (0x1F4), which gives lowX 0x2C, lowY 0xF4 and extension 0x11.
    const std::int32_t tenthX = x / 10;
    const std::int32_t tenthY = y / 10;
    PackedPosition p;
    p.lowX = static_cast<std::uint8_t>(tenthX);
    p.lowY = static_cast<std::uint8_t>(tenthY);
    if (tenthX > 255) p.extension |= static_cast<std::uint8_t>((tenthX >> 8) & 0x0F);
    if (tenthY > 255) p.extension |= static_cast<std::uint8_t>(((tenthY >> 8) & 0x0F) << 4);
    return p;
}

void UnpackPlanPosition(const PackedPosition& p, std::int32_t& tenthX, std::int32_t& tenthY) {
    tenthX = p.lowX;
    tenthY = p.lowY;
    // Taken as nibbles, 0xFF would add 3840 to both tenths, so it has to be caught first: lowX
    // 0x2C with 0xFF stays 44.
    if (p.extension == 0xFF) return;
    tenthX += (p.extension & 0x0F) * 256;
    // The masked nibble already stands 4 bits up, so times 16 completes the shift by 8: 0x10 adds
    // 256.
    tenthY += (p.extension & 0xF0) * 16;
}

void ImagePutAreaRecord(ImageBytes image, std::int32_t area1, std::int32_t area2,
                        std::int32_t area3, std::size_t address) {
    // Checking all 7 bytes at once means the record goes in whole or not at all.
    if (!ImageFits(image, address, kAreaRecordBytes)) return;
    // This also makes the zero bytes after each area number, at offsets 2, 4 and 6, which the
    // writes below leave out.
    ImageClear(image, address, kAreaRecordBytes);
    ImagePutByte(image, kAreaRecordMarker, address);
    ImagePutByte(image, area1, address + 1);
    ImagePutByte(image, area2, address + 3);
    ImagePutByte(image, area3, address + 5);
}

// --- password ---

std::uint16_t StoredPasswordCrc(const std::string& password) {
    // The CRC covers only the characters kept, without the zero padding. A password longer than 16
    // characters therefore has the same CRC as its first 16.
    const std::string bytes = FieldText(password, kPasswordWidth);
    return Crc16(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

std::uint16_t ImagePutPassword(ImageBytes image, const std::string& password, std::size_t address) {
    // Computed from the text and not from the image, so the result does not depend on what the
    // image has room for. Field and CRC together take 19 bytes.
    const std::uint16_t crc = StoredPasswordCrc(password);
    ImagePutString(image, password, address, kPasswordWidth);
    ImagePutU16(image, crc, address + kPasswordWidth);
    return crc;
}

// --- characters replaced ---

void ClearCharactersReplaced(ProgramState& state) {
    ImagesStateOf(state).charactersReplaced = false;
}
void SetCharactersReplaced(ProgramState& state) {
    // Nothing here lowers the flag again except ClearCharactersReplaced, so it gathers the
    // replacements of all texts written since then.
    ImagesStateOf(state).charactersReplaced = true;
}
bool WereCharactersReplaced(ProgramState& state) {
    return ImagesStateOf(state).charactersReplaced;
}
