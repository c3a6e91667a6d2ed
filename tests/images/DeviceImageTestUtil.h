#pragma once
// Helpers of the device-type block tests: components of a type and software version, building
// selected blocks into an image that starts with a recognisable filler, and decoding an image
// into a second component.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ImageTestSupport.h"
#include "images/ImageEncoding.h"
#include "images/ParameterImage.h"
#include "model/Comp.h"
#include "model/LoadBlocks.h"
#include "support/ArchiveTestUtil.h"
#include "support/TestServices.h"

namespace deviceimage {

inline CComp Component(int type, std::int32_t swMajor = 0) {
    CComp c(TestServices(), type, 0x30000, true, 0);
    c.swMajor = swMajor;
    return c;
}

// Fills the image with kFiller, builds the given blocks and returns the image.
inline Bytes Build(CComp& c, std::uint32_t pending) {
    c.parameterImage.assign(CComp::kImageSize, kFiller);
    return BuildBlocks(c, pending);
}

// A component of the same type and version that decodes the given image in the given modes.
inline CComp DecodedFrom(const CComp& source, const Bytes& image,
                         std::vector<std::uint32_t> modes = {loadblocks::kParameters,
                                                             loadblocks::kExtraParameters}) {
    CComp c = Component(source.type, source.swMajor);
    c.batteryState = source.batteryState;
    c.parameterImage = image;
    for (std::uint32_t mode : modes) DecodeParameterImage(TestServices(), c, mode);
    return c;
}

// Little-endian bytes of a 16-bit value.
inline Bytes U16(std::int64_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
}

}  // namespace deviceimage
