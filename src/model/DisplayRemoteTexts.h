#pragma once
// What the display remote's settings pages compute: how wide a name is on the device's display,
// the hardware version line, the choice of outputs for a time switch and the operator code as
// typed.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CComp;
class CFBDisplay;

namespace lcd {

// The widest name the display shows in one line, in pixels.
inline constexpr int kMaxNameWidth = 127;
// Names take at most this many characters (the device's field holds one more byte for the end).
inline constexpr int kMaxNameChars = 19;

// Width in display pixels of one character in the device's single-byte code page (1252).
int LcdCharWidth(unsigned char c);
// Width of a text (UTF-8) in display pixels: the sum over its single-byte form; 0 when empty.
int LcdTextWidth(const std::string& text);
// Whether every character of the text has a place in the device's code page.
bool FitsDisplayCodePage(const std::string& text);
// The text without the characters the device's code page lacks.
std::string DropForeignCharacters(const std::string& text);
// The text with its last characters removed until it is narrower than kMaxNameWidth + 1.
std::string CutToDisplayWidth(const std::string& text);

// "  HW: 1c.3 (4.5)" from the five hardware numbers the device reported.
std::string HardwareText(const CFBDisplay& display);

// One entry of a time switch's output list: the output's name and index, or the dashes and
// CFB_LCDSchaltuhr::kNoOutput.
struct OutputChoice {
    std::string text;
    int output;
};
// The outputs whose channel has a target, in index order, then "no output".
std::vector<OutputChoice> TimeSwitchOutputChoices(const CComp& remote);
// The entry showing the stored output; the first one when it is no longer offered.
int ChoiceIndexOf(const std::vector<OutputChoice>& choices, int output);

// The operator code of the text typed: its digits as a number (an empty text: 0). A text with
// anything but digits, or with more digits than a code has, is no code: a code that only began
// with the digits typed would lock the user out of the device.
std::optional<std::int32_t> ParseOperatorCode(const std::string& text);

}  // namespace lcd
