#pragma once
// Texts in the Divo-Zovavez's own character set. The device shows its texts through a font whose
// layout depends on its character-set variant (read from the device): a text goes from UTF-8 into
// the variant's Windows code page and then through the variant's byte table. Characters the
// device's fonts use for other letters ( ( ) [ ] ^ _ { } ) become blanks, and the program-wide
// characters-replaced flag tells the loader to warn the user.

#include <cstddef>
#include <cstdint>
#include <string>

#include "images/ImageEncoding.h"
#include "platform/TextCodec.h"

class CComp;
struct ProgramState;

// The code page a variant's texts are written in before its byte table applies.
CodePage DeviceTextCodePage(std::int32_t variant);

// A device text field of `width` bytes: at most width - 1 characters, then zeros. `version` is
// the device's software version (older versions of variant 3 place two letters elsewhere).
// Nothing is written when the field does not fit into the image.
// A character the device cannot show becomes a blank and is noted in `state`
// (WereCharactersReplaced).
bool ImagePutDeviceText(ProgramState& state, ImageBytes image, const std::string& utf8,
                        std::size_t address, std::size_t width, std::int32_t variant,
                        std::int32_t version);
// The text up to the first zero byte, at most `width` characters, never beyond the image.
std::string ImageGetDeviceText(ConstImageBytes image, std::size_t address, std::size_t width,
                               std::int32_t variant, std::int32_t version);
// Divo-Zovavez texts of the component in the device's character set `variant`; the conversion
// depends on the component's Divo-Zovavez software version.
bool ImagePutDeviceString(ProgramState& state, const CComp& comp, std::int32_t variant,
                          ImageBytes image, const std::string& text, std::size_t address,
                          std::size_t width);
std::string ImageGetDeviceString(const CComp& comp, std::int32_t variant, ConstImageBytes image,
                                 std::size_t address, std::size_t width);
// The number of bytes the text takes in the device's character set.
std::size_t DeviceTextLength(const std::string& utf8, std::int32_t variant);
