#pragma once
// Background pictures decoded with Qt's image reader: bmp, jpg, jpeg and gif, into the 32-bit
// bitmaps the project keeps, never larger than the caller allows.

#include "platform/PictureDecoder.h"

class QtPictureDecoder final : public PictureDecoder {
public:
    std::optional<Bitmap> Decode(const std::vector<std::uint8_t>& fileBytes,
                                 std::size_t maxBytes) const override;
};
