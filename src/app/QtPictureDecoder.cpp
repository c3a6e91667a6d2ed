/*
 * Turns the bytes of a picture file into a 32-bit bitmap by way of Qt. The file passes limits on
 * its length, format, side lengths and bitmap size in turn, and its pixels are decoded only once
 * these hold. Whichever check fails, the caller gets an empty optional without a reason.
 */
#include "app/QtPictureDecoder.h"

#include <cstring>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

std::optional<Bitmap> QtPictureDecoder::Decode(const std::vector<std::uint8_t>& fileBytes,
                                               std::size_t maxBytes) const {
    if (fileBytes.empty() || fileBytes.size() > kMaxPictureFileBytes) return std::nullopt;
    QByteArray data(reinterpret_cast<const char*>(fileBytes.data()),
                    static_cast<qsizetype>(fileBytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format().toLower();
    if (format != "bmp" && format != "jpeg" && format != "jpg" && format != "gif") return std::nullopt;
    // The size is checked before any pixel is decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxBitmapSide || size.height() > kMaxBitmapSide)
        return std::nullopt;
    const BitmapDescription description = Bitmap32Description(size.width(), size.height());
    const std::size_t bytes =
        static_cast<std::size_t>(description.bytesPerLine) * static_cast<std::size_t>(size.height());
    if (bytes > maxBytes || bytes > kMaxBitmapBytes) return std::nullopt;
    QImage image;
    // The limits and the buffer rest on the size announced beforehand, so a picture that decodes
    // to another size is refused before the copy relies on it.
    if (!reader.read(&image) || image.size() != size) return std::nullopt;
    image = image.convertToFormat(QImage::Format_RGB32);
    Bitmap bitmap;
    bitmap.description = description;
    bitmap.bits.resize(bytes);
    const auto line = static_cast<std::size_t>(description.bytesPerLine);
    // Copied row by row, since the two bitmaps may pad their lines differently.
    for (int y = 0; y < size.height(); ++y) {
        std::memcpy(bitmap.bits.data() + line * static_cast<std::size_t>(y), image.constScanLine(y), line);
    }
    return bitmap;
}
