// Feeds arbitrary bytes to the Divo-Zovavez image parser as the memory read back from a device:
// the input chooses the software version, the character set and every use byte. The first byte
// says whether the image is the input as it stands (usually shorter than the layout) or a full
// image with the input repeated over it. Building the image again afterwards must stay inside it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzServices.h"
#include "images/RoomManagerImage.h"
#include "model/Comp.h"
#include "platform/ProgramServices.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const bool fullImage = (data[0] & 1) != 0;
    std::vector<std::uint8_t> image(data + 1, data + size);
    if (fullImage) {
        // Doubling the repeated input keeps the copying short.
        while (image.size() < CComp::kImageSize) {
            const std::size_t n = image.size();
            image.resize(std::min(2 * n, CComp::kImageSize));
            std::copy_n(image.begin(), image.size() - n,
                        image.begin() + static_cast<std::ptrdiff_t>(n));
        }
    }
    // One component for all runs; each run starts from a new device's configuration.
    static CComp comp(FuzzServices(), 67, 0x30000, true, 0);
    static const CComp pristine(FuzzServices(), 67, 0x30000, true, 0);
    comp.roomManager.CopyFrom(pristine.roomManager);
    comp.parameterImage = image;
    ParseRoomManagerImage(FuzzServices(), comp);
    BuildRoomManagerImage(FuzzServices(), comp);
    if (comp.parameterImage.size() != image.size()) __builtin_trap();
    return 0;
}
