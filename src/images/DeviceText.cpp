/*
 * Converts texts between UTF-8 and the single-byte characters of a device font. Writing turns the
 * text into the variant's code page, cuts it at an embedded zero and sends each byte through an
 * encoder table into a zero-padded image field; reading stops at the first zero, applies a decoder
 * table and converts back to UTF-8. Both directions take the code page from DeviceTextCodePage, so
 * the two must be called with the same variant and version. The lookup tables are shared, built on
 * first use and chosen by variant and by whether the version lies below
 * rm_version::kCharacterMapping.
 */
#include "images/DeviceText.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "model/Comp.h"
#include "roommanager/RoomManagerVersions.h"

namespace {

// One letter of a variant's font: its byte in the Windows code page and in the device.
struct Pair {
    // The index into the lookup table: a code-page byte in the encoder lists, but a device byte in
    // the decoder lists, where the two roles are swapped.
    std::uint8_t from;
    std::uint8_t to;
};

// clang-format off
constexpr Pair kVariant3[] = {
    {138, 149}, {141, 151}, {142, 123}, {154, 150}, {157, 152}, {158, 125}, {200, 137},
    {204, 139}, {207, 142}, {210, 144}, {216, 147}, {217, 153}, {232, 141}, {236, 140},
    {239, 138}, {242, 145}, {248, 148}, {249, 154},
};
// Before version 36 the fonts of variant 3 kept these two letters on the bracket bytes.
constexpr Pair kVariant3Before36[] = {{207, 41}, {232, 40}};
// Three of these letters land on reserved bytes (202 on 93, 230 on 91, 241 on 94), which is why
// ImagePutDeviceText asks the table before it tests for reserved characters.
constexpr Pair kVariant7[] = {
    {140, 245}, {143, 155}, {156, 247}, {159, 156}, {163, 227}, {165, 157}, {175, 135},
    {179, 234}, {185, 158}, {191, 134}, {198, 161}, {202, 93},  {209, 240}, {230, 91},
    {234, 213}, {241, 94},
};
constexpr Pair kVariant8[] = {{198, 161}};
constexpr Pair kVariant9[] = {{213, 244}, {219, 136}, {245, 95}, {251, 133}};
constexpr Pair kVariant10[] = {{170, 164}, {186, 251}, {195, 159}, {222, 254}, {227, 160},
                               {254, 255}};
constexpr Pair kVariant12[] = {
    {140, 180}, {156, 181}, {159, 171}, {202, 178}, {212, 175}, {219, 173}, {234, 179},
    {244, 177}, {251, 174}, {255, 172},
};
constexpr Pair kVariant14[] = {{170, 164}, {186, 251}, {208, 162}, {221, 219}, {240, 163},
                               {253, 222}};
constexpr Pair kVariant15[] = {{168, 159}, {170, 160}, {175, 161}, {179, 200}, {184, 195},
                               {186, 199}, {191, 201}};

// Device byte -> code-page byte for every variant but 15 (bytes below 40 stay as they are).
constexpr Pair kMergedDecoder[] = {
    {91, 230},  {93, 202},  {94, 241},  {95, 245},  {123, 142}, {125, 158}, {133, 251},
    {135, 175}, {136, 219}, {137, 200}, {138, 239}, {139, 204}, {140, 236}, {141, 232},
    {142, 207}, {144, 210}, {145, 242}, {147, 216}, {148, 248}, {149, 138}, {150, 154},
    {151, 141}, {152, 157}, {153, 217}, {154, 249}, {155, 143}, {156, 159}, {157, 165},
    {158, 185}, {159, 195}, {160, 227}, {161, 198}, {162, 208}, {163, 240}, {164, 170},
    {171, 159}, {172, 255}, {173, 219}, {174, 251}, {175, 212}, {177, 244}, {178, 202},
    {179, 234}, {180, 140}, {181, 156}, {213, 234}, {219, 221}, {222, 253}, {227, 163},
    {234, 179}, {240, 209}, {244, 213}, {245, 140}, {247, 156}, {251, 186}, {254, 222},
    {255, 254},
};
constexpr Pair kMergedDecoderBefore36[] = {{40, 232}, {41, 207}};
constexpr Pair kVariant15Decoder[] = {
    {155, 221}, {156, 221}, {157, 222}, {158, 223}, {159, 168}, {160, 170}, {161, 175},
    {174, 238}, {175, 237}, {177, 238}, {191, 255}, {192, 255}, {193, 254}, {194, 255},
    {195, 184}, {199, 186}, {200, 179}, {201, 191},
};
// clang-format on

// A run of consecutive bytes that moves by a fixed amount.
struct Shift {
    std::uint8_t first;
    std::uint8_t last;
    int by;
};
// The runs cover 192 to 255 without a gap: 192 becomes 127 and 223 becomes 158, 224 becomes 162,
// 238 becomes 177 and 255 becomes 194. The targets 159 to 161 between the first two runs are used
// by kVariant15.
constexpr Shift kVariant15Encoder[] = {{192, 223, -65}, {224, 237, -62}, {238, 255, -61}};
constexpr Shift kVariant15DecoderRuns[] = {{127, 154, 65}, {162, 173, 62}, {178, 190, 61}};

// -1: the byte has no entry of its own.
using ByteTable = std::array<int, 256>;

ByteTable EmptyTable() {
    ByteTable t;
    // The filler has to be negative: users of the table test for >= 0, so a 0 would count as an
    // entry and put a terminator into the text.
    t.fill(-1);
    return t;
}

void Add(ByteTable& t, std::span<const Pair> pairs) {
    // A later list overwrites earlier entries for the same byte, so the order of the Add calls
    // matters where lists overlap.
    for (const Pair& p : pairs) t[p.from] = p.to;
}

void Add(ByteTable& t, std::span<const Shift> runs) {
    for (const Shift& s : runs) {
        // The counter is an int because a run may end at 255, where an 8-bit counter would wrap to
        // 0 and never leave the loop.
        for (int b = s.first; b <= s.last; ++b) t[static_cast<std::size_t>(b)] = b + s.by;
    }
}

ByteTable EncoderTable(std::int32_t variant, std::int32_t version) {
    ByteTable t = EmptyTable();
    switch (variant) {
        case 3:
            Add(t, kVariant3);
            // Has to follow kVariant3, whose entries it replaces: 207 then gives 41 instead of
            // 142, and 232 gives 40 instead of 141.
            if (version < rm_version::kCharacterMapping) Add(t, kVariant3Before36);
            break;
        case 7:
            Add(t, kVariant7);
            break;
        case 8:
            Add(t, kVariant8);
            break;
        case 9:
            Add(t, kVariant9);
            break;
        case 10:
            Add(t, kVariant10);
            break;
        case 12:
            Add(t, kVariant12);
            break;
        case 14:
            Add(t, kVariant14);
            break;
        case 15:
            Add(t, kVariant15);
            Add(t, kVariant15Encoder);
            break;
        default:
            break;
    }
    return t;
}

ByteTable DecoderTable(std::int32_t variant, std::int32_t version) {
    ByteTable t = EmptyTable();
    if (variant == 15) {
        Add(t, kVariant15DecoderRuns);
        Add(t, kVariant15Decoder);
    } else {
        // One list can serve all these variants because no device byte occurs in it twice. Two
        // device bytes may still give the same letter: 93 from variant 7 and 178 from variant 12
        // both return to 202.
        Add(t, kMergedDecoder);
        if (version < rm_version::kCharacterMapping) Add(t, kMergedDecoderBefore36);
    }
    return t;
}

// The tables never change: each is built once, on first use.
constexpr int kVariantsWithTables = 16;  // 0..15; the variants above have none

const ByteTable& EncoderTableOf(std::int32_t variant, std::int32_t version) {
    static const auto tables = [] {
        std::array<std::array<ByteTable, 2>, kVariantsWithTables> t{};
        for (int v = 0; v < kVariantsWithTables; ++v) {
            // Two versions stand for all of them, since EncoderTable only asks whether the version
            // is below the limit. Slot 0 holds the table from the limit on, slot 1 the older one;
            // a second version limit would need another slot.
            t[v][0] = EncoderTable(v, rm_version::kCharacterMapping);
            t[v][1] = EncoderTable(v, rm_version::kCharacterMapping - 1);
        }
        return t;
    }();
    static const ByteTable none = EmptyTable();
    // Checked before the variant is used as an index. The empty table leaves the code-page bytes
    // untranslated, though reserved characters still become blanks.
    if (variant < 0 || variant >= kVariantsWithTables) return none;
    return tables[static_cast<std::size_t>(variant)]
                 [version < rm_version::kCharacterMapping ? 1 : 0];
}

const ByteTable& DecoderTableOf(std::int32_t variant, std::int32_t version) {
    static const std::array<ByteTable, 3> tables = {
        DecoderTable(15, rm_version::kCharacterMapping),
        DecoderTable(0, rm_version::kCharacterMapping),
        DecoderTable(0, rm_version::kCharacterMapping - 1)};
    // Any other variant shares the merged tables, so no range check is needed here; the 0 passed
    // above merely means "not 15".
    if (variant == 15) return tables[0];
    return tables[version < rm_version::kCharacterMapping ? 2 : 1];
}

// The device fonts show other letters on these bytes.
bool IsReservedCharacter(std::uint8_t b) {
    return std::string_view("()[]^_{}").find(static_cast<char>(b)) != std::string_view::npos;
}

// The text in the variant's code page, without anything after an embedded zero.
std::string CodePageBytes(const std::string& utf8, std::int32_t variant) {
    std::string bytes = ToSingleByte(utf8, DeviceTextCodePage(variant));
    // Reading stops at the first zero byte, so anything behind one could never come back; cutting
    // here also keeps it out of DeviceTextLength.
    const std::size_t zero = bytes.find('\0');
    if (zero != std::string::npos) bytes.resize(zero);
    return bytes;
}

}  // namespace

CodePage DeviceTextCodePage(std::int32_t variant) {
    switch (variant) {
        case 3:
        case 7:
        case 9:
        case 10:  // its letters are the Romanian ones of 1250
            return CodePage::Cp1250;
        case 14:
            return CodePage::Cp1254;
        case 15:
            return CodePage::Cp1251;
        default:
            return kFileCodePage;
    }
}

std::size_t DeviceTextLength(const std::string& utf8, std::int32_t variant) {
    // The byte tables replace one byte by one byte, so the length is already final before they
    // apply. It is the uncut length: a text of 20 bytes loses its last one in a field of width 20.
    return CodePageBytes(utf8, variant).size();
}

bool ImagePutDeviceText(ProgramState& state, ImageBytes image, const std::string& utf8,
                        std::size_t address, std::size_t width, std::int32_t variant,
                        std::int32_t version) {
    // A width of 0 must be refused here, because width - 1 below would wrap around to a huge
    // number.
    if (width == 0 || !ImageFits(image, address, width)) return false;
    std::string bytes = CodePageBytes(utf8, variant);
    if (bytes.size() > width - 1) bytes.resize(width - 1);
    const ByteTable& table = EncoderTableOf(variant, version);
    // Clears the whole field first, so a shorter text leaves no tail of the previous one and the
    // last byte remains as terminator.
    ImageClear(image, address, width);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        auto b = static_cast<std::uint8_t>(bytes[i]);
        // A translated letter is written as the table says, even on a reserved byte.
        if (table[b] >= 0) {
            b = static_cast<std::uint8_t>(table[b]);
        } else if (IsReservedCharacter(b)) {
            b = ' ';
            // Only untranslated reserved characters raise the flag; a text cut to the width does
            // not, and the function returns true in both cases.
            SetCharactersReplaced(state);
        }
        image[address + i] = b;
    }
    return true;
}

std::string ImageGetDeviceText(ConstImageBytes image, std::size_t address, std::size_t width,
                               std::int32_t variant, std::int32_t version) {
    if (address >= image.size()) return {};
    // The address is known to lie inside the image here, so the subtraction cannot wrap, and a
    // field reaching past the end is read only up to it.
    const std::size_t n = std::min(width, image.size() - address);
    const ByteTable& table = DecoderTableOf(variant, version);
    std::string bytes;
    for (std::size_t i = 0; i < n && image[address + i] != 0; ++i) {
        const std::uint8_t b = image[address + i];
        // A byte without an entry passes unchanged. A blank that replaced a reserved character
        // stays a blank, so such a text does not come back as it was written.
        bytes.push_back(static_cast<char>(table[b] >= 0 ? table[b] : b));
    }
    return FromSingleByte(bytes, DeviceTextCodePage(variant));
}

// --- the component's device-text operations: the version is its Divo-Zovavez's ---

bool ImagePutDeviceString(ProgramState& state, const CComp& comp, std::int32_t variant,
                          ImageBytes image, const std::string& text, std::size_t address,
                          std::size_t width) {
    // The variant comes from the caller but the version from the component, so a changed software
    // version can select another table for the same text.
    return ImagePutDeviceText(state, image, text, address, width, variant,
                              comp.roomManager.SoftwareVersion());
}

std::string ImageGetDeviceString(const CComp& comp, std::int32_t variant, ConstImageBytes image,
                                 std::size_t address, std::size_t width) {
    return ImageGetDeviceText(image, address, width, variant, comp.roomManager.SoftwareVersion());
}
