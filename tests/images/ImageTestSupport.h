#pragma once
// Helpers of the image tests: the filler an image holds before a build, a piece of an image, and
// building blocks into a component's image.

#include <cstddef>
#include <cstdint>

#include "images/ParameterImage.h"
#include "model/Comp.h"
#include "support/ArchiveTestUtil.h"
#include "support/TestServices.h"

// What the image holds before a build, so that untouched bytes show.
inline constexpr std::uint8_t kFiller = 0xA5;

// The n bytes of the image from `at`.
inline Bytes Slice(const Bytes& image, std::size_t at, std::size_t n) {
    return Bytes(image.begin() + static_cast<std::ptrdiff_t>(at),
                 image.begin() + static_cast<std::ptrdiff_t>(at + n));
}

// Builds the given blocks into the component's image as a load does (its rules applied to the
// record first) and returns the image.
inline Bytes BuildBlocks(CComp& c, std::uint32_t pending) {
    c.pendingMask = pending;
    ApplyLoadRules(TestServices(), c);
    BuildParameterImage(TestServices(), c);
    return c.parameterImage;
}
