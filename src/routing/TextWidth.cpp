#include "routing/TextWidth.h"

#include <array>
#include <cstdint>
#include <string>

#include "platform/TextCodec.h"

namespace {

constexpr int kUnlistedWidth = 9;

// Widths of the single-byte characters (Windows-1252) that differ from the usual 9.
constexpr std::array<int, 256> MakeWidthTable() {
    std::array<int, 256> widths{};
    for (int& w : widths) w = kUnlistedWidth;
    auto set = [&widths](int width, std::string_view chars) {
        for (char c : chars) widths[static_cast<std::uint8_t>(c)] = width;
    };
    set(3, ",.:;Iil");
    set(5, "!()/j");
    set(6, "\"*-=rt");
    set(7, "fu");
    set(8, " #$eksvxz{}|");
    set(10, "EPSXZy");
    set(11, "BCDGHKNOQTUY");
    set(12, "&AMRV");
    set(13, "m");
    set(14, "w");
    set(16, "%W");
    widths[0xB0] = 6;   // degree sign
    widths[0xD6] = 11;  // O umlaut
    widths[0xDC] = 11;  // U umlaut
    widths[0xC4] = 12;  // A umlaut
    return widths;
}

constexpr std::array<int, 256> kWidths = MakeWidthTable();

}  // namespace

int EstimateTextWidth(std::string_view utf8) {
    int width = 0;
    // The table is that of the German system's code page, whatever the files use.
    for (char c : ToSingleByte(utf8, CodePage::Cp1252))
        width += kWidths[static_cast<std::uint8_t>(c)];
    return width;
}
