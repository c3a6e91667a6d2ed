#include "model/DisplayRemoteTexts.h"

#include "model/Comp.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/TextCodec.h"

namespace lcd {

namespace {

// Texts of res/strings/remote_dialogs.txt.
constexpr int kHardwareDotted = 49022;
constexpr int kHardwareLettered = 49023;
constexpr int kNoOutputText = 49024;

// The display's font is drawn for code page 1252, whatever the files use.
constexpr CodePage kDisplayCodePage = CodePage::Cp1252;

// The minor hardware number is shown as a letter while there is one for it.
constexpr int kLetters = 26;

struct WidthClass {
    int width;
    const char* characters;  // in code page 1252
};

// Characters not listed are 9 pixels wide.
constexpr int kDefaultWidth = 9;
constexpr WidthClass kWidths[] = {
    {3, ",.:;Iil"},
    {5, "!()/j"},
    {6, "\xB0\"*-=rt"},
    {7, "fu"},
    {8, " #$eksvxz{|}"},
    {10, "EPSXZy"},
    {11, "\xD6\xDC" "BCDGHKNOQTUY"},
    {12, "\xC4&AMRV"},
    {13, "m"},
    {14, "w"},
    {16, "%W"},
};

}  // namespace

int LcdCharWidth(unsigned char c) {
    for (const WidthClass& w : kWidths) {
        for (const char* p = w.characters; *p; ++p) {
            if (static_cast<unsigned char>(*p) == c) return w.width;
        }
    }
    return kDefaultWidth;
}

int LcdTextWidth(const std::string& text) {
    int width = 0;
    for (char c : ToSingleByte(text, kDisplayCodePage)) {
        width += LcdCharWidth(static_cast<unsigned char>(c));
    }
    return width;
}

bool FitsDisplayCodePage(const std::string& text) {
    return FromSingleByte(ToSingleByte(text, kDisplayCodePage), kDisplayCodePage) == text;
}

std::string DropForeignCharacters(const std::string& text) {
    const std::string bytes = ToSingleByte(text, kDisplayCodePage);
    const std::string back = FromSingleByte(bytes, kDisplayCodePage);
    if (back == text) return text;
    // Character by character: a '?' the user typed stays, one the conversion made goes.
    std::string kept;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t n = 1;
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xF0) {
            n = 4;
        } else if (lead >= 0xE0) {
            n = 3;
        } else if (lead >= 0xC0) {
            n = 2;
        }
        const std::string one = text.substr(i, n);
        if (FitsDisplayCodePage(one)) kept += one;
        i += n;
    }
    return kept;
}

std::string CutToDisplayWidth(const std::string& text) {
    std::string bytes = ToSingleByte(text, kDisplayCodePage);
    while (!bytes.empty() && LcdTextWidth(FromSingleByte(bytes, kDisplayCodePage)) > kMaxNameWidth) {
        bytes.pop_back();
    }
    return FromSingleByte(bytes, kDisplayCodePage);
}

std::string HardwareText(const CFBDisplay& display) {
    const auto& h = display.secondVersion;
    const std::int32_t h4 = display.field16;
    // A number without a letter (also a negative one) is shown as it stands.
    if (h[1] < 0 || h[1] >= kLetters) {
        return Format(LoadString(kHardwareDotted), h[0], h[1], h[2], h[3], h4);
    }
    return Format(LoadString(kHardwareLettered), h[0], static_cast<int>('a' + h[1]), h[2], h[3],
                  h4);
}

std::vector<OutputChoice> TimeSwitchOutputChoices(const CComp& remote) {
    std::vector<OutputChoice> choices;
    for (int i = 0; i < CFBDisplay::kOutputs; ++i) {
        const CFB_LCDAusgang* output = remote.fbDisplay.GetOutput(i);
        if (output && remote.HasTarget(i)) choices.push_back({output->name, i});
    }
    choices.push_back({LoadString(kNoOutputText), CFB_LCDSchaltuhr::kNoOutput});
    return choices;
}

int ChoiceIndexOf(const std::vector<OutputChoice>& choices, int output) {
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (choices[i].output == output) return static_cast<int>(i);
    }
    return 0;
}

std::optional<std::int32_t> ParseOperatorCode(const std::string& text) {
    constexpr std::size_t kMostDigits = 9;  // any such number fits the stored word
    if (text.size() > kMostDigits) return std::nullopt;
    std::int32_t code = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        code = code * 10 + (c - '0');
    }
    return code;
}

}  // namespace lcd
