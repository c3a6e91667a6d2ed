/*
 * Converts single data members to and from the stored form a table row describes, and works out
 * which member values survive that trip. On writing, ToStored scales the member and PutValue
 * stores it, unless PutMember finds bytes that already mean the same. On reading, GetValue extends
 * the sign by width and FromStored undoes the scale. Held must stay in step with both conversions,
 * because its range is what they give back unchanged.
 */
#include "images/MemberRows.h"

#include "model/Dimmer.h"
#include "model/PercentToByte.h"

namespace memberrows {

namespace {

struct StoredBounds {
    std::int64_t lowest;
    std::int64_t highest;
};

StoredBounds BoundsOf(Width width) {
    switch (width) {
        case Width::U8:
            return {0, 0xFF};
        case Width::I8:
            return {-0x80, 0x7F};
        case Width::U16:
            return {0, 0xFFFF};
        case Width::I16:
            return {-0x8000, 0x7FFF};
    }
    return {0, 0};
}

}  // namespace

HeldRange Held(Width width, Scale scale) {
    const auto [lowest, highest] = BoundsOf(width);
    switch (scale) {
        case Scale::None:
            return {lowest, highest};
        case Scale::Times2:
            // Halving keeps the doubled value inside the width: U8 allows up to 127, stored as
            // 254.
            return {lowest / 2, highest / 2};
        case Scale::Per100:
            // U8 gives 0 to 25500 in steps of 100, because the last two digits are cut on storing.
            return {lowest * 100, highest * 100, 100};
        case Scale::Times60:
            // U16 allows up to 1092, stored as 65520; 1093 would need 65580.
            return {lowest / 60, highest / 60};
        case Scale::Percent:
            return {0, 100};
    }
    return {lowest, highest};
}

std::int64_t ToStored(Scale scale, std::int32_t member) {
    switch (scale) {
        case Scale::None:
            return member;
        case Scale::Times2:
            // Widened before multiplying, so a large member cannot overflow 32 bits.
            return static_cast<std::int64_t>(member) * 2;
        case Scale::Per100:
            return member / 100;
        case Scale::Times60:
            return static_cast<std::int64_t>(member) * 60;
        case Scale::Percent:
            return PercentToByte(member);
    }
    return member;
}

std::int32_t FromStored(Scale scale, std::int64_t stored) {
    const auto value = static_cast<std::int32_t>(stored);
    switch (scale) {
        case Scale::None:
            return value;
        case Scale::Times2:
            return value / 2;
        case Scale::Per100:
            return value * 100;
        case Scale::Times60:
            return value / 60;
        case Scale::Percent:
            return CDimmer::ByteToPercent(value);
    }
    return value;
}

void PutValue(ImageBytes image, Width width, std::int64_t value, std::size_t address) {
    switch (width) {
        case Width::U8:
        case Width::I8:
            ImagePutByte(image, value, address);
            break;
        case Width::U16:
            ImagePutU16(image, value, address);
            break;
        case Width::I16:
            ImagePutI16(image, value, address);
            break;
    }
}

void PutMember(ImageBytes image, Width width, Scale scale, std::int32_t member,
               std::size_t address) {
    const std::size_t bytes = width == Width::U8 || width == Width::I8 ? 1 : 2;
    // A byte of 7 under Times2 reads back as 3. If the member is still 3, the 7 stays; writing
    // would turn it into 6.
    const bool held = ImageFits(image, address, bytes) &&
                      FromStored(scale, GetValue(image, width, address)) == member;
    if (!held) PutValue(image, width, ToStored(scale, member), address);
}

std::int64_t GetValue(ConstImageBytes image, Width width, std::size_t address) {
    switch (width) {
        case Width::U8:
            return ImageGetByte(image, address);
        case Width::I8:
            return ImageGetI8(image, address);
        case Width::U16:
            return ImageGetU16(image, address);
        case Width::I16:
            return ImageGetI16(image, address);
    }
    return 0;
}

}  // namespace memberrows
