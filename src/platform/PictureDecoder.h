#pragma once
// Decoding of image files (bmp, jpg, jpeg, gif) into bitmaps, as a service of the platform: the
// Qt program installs a decoder built on Qt's image reader, the core tests a fake.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The description of a bitmap as the project file stores it.
struct BitmapDescription {
    std::uint32_t type = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bytesPerLine = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitsPerPixel = 0;

    bool IsEmpty() const {
        return width == 0 && height == 0 && bytesPerLine == 0 && planes == 0 && bitsPerPixel == 0;
    }
    bool operator==(const BitmapDescription&) const = default;
};

// A bitmap: its description and bytesPerLine * height bytes of pixel bits, top row first.
struct Bitmap {
    BitmapDescription description;
    std::vector<std::uint8_t> bits;
};

// Limits of the bitmaps the program holds, for decoded pictures and for pictures read from files.
inline constexpr std::int32_t kMaxBitmapSide = 16384;
inline constexpr std::size_t kMaxBitmapBytes = std::size_t{256} * 1024 * 1024;
// Image files larger than this are not decoded.
inline constexpr std::size_t kMaxPictureFileBytes = std::size_t{64} * 1024 * 1024;

// True when the description can be backed by bits: one plane, 1, 4, 8, 16, 24 or 32 bits per
// pixel, a line length that holds the width's pixels and is padded to at most a 4-byte boundary,
// and a size within the limits above.
bool IsSupportedBitmapDescription(const BitmapDescription& description);

// A 32-bit bitmap (one plane, 4 bytes per pixel in the order blue, green, red, unused).
BitmapDescription Bitmap32Description(std::int32_t width, std::int32_t height);

class PictureDecoder {
public:
    virtual ~PictureDecoder() = default;
    // Decodes the whole content of an image file into a 32-bit bitmap (Bitmap32Description);
    // nothing when the bytes are not a picture it reads or the picture would exceed maxBytes.
    virtual std::optional<Bitmap> Decode(const std::vector<std::uint8_t>& fileBytes,
                                         std::size_t maxBytes) const = 0;
};
