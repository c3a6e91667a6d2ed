#pragma once
// Device-type blocks described as tables: each row names an image address, how the value is
// stored there and the data-class member it comes from. One table serves both directions, so
// what the builder writes and what the decoder reads back cannot drift apart.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>

#include "images/ImageEncoding.h"

namespace memberrows {

// How many bytes a value takes and whether reading it back extends its sign.
enum class Width : std::uint8_t { U8, I8, U16, I16 };
// Short names for the widths, as the row tables write them.
inline constexpr Width U8 = Width::U8;
inline constexpr Width I8 = Width::I8;
inline constexpr Width U16 = Width::U16;
inline constexpr Width I16 = Width::I16;

// The conversion between the member and the stored number.
enum class Scale : std::uint8_t {
    None,
    Times2,   // stored as member * 2; read back halved
    Per100,   // stored as member / 100 (truncated); read back * 100
    Times60,  // stored as member * 60; read back / 60 (truncated)
    Percent,  // stored through PercentToByte; read back through CDimmer::ByteToPercent
};

template <class T>
struct Row {
    std::size_t address;
    std::int32_t T::*member;
    Width width = Width::U8;
    Scale scale = Scale::None;
    // The row exists only on devices of this major software version and above.
    std::int32_t fromSwMajor = 0;
    // Some bytes are written for the device but never taken back from it.
    bool readBack = true;
};

// The member values a row's bytes give back exactly: `minimum` to `maximum` in steps of `step`
// (a member between two steps reaches the device as one of them).
struct HeldRange {
    std::int64_t minimum = 0;
    std::int64_t maximum = 0;
    std::int64_t step = 1;

    bool Holds(std::int64_t member) const {
        return member >= minimum && member <= maximum && member % step == 0;
    }
};

HeldRange Held(Width width, Scale scale);
// Where no row carries the member: whatever its 32 bits keep.
inline constexpr HeldRange kWholeMember{INT32_MIN, INT32_MAX};

std::int64_t ToStored(Scale scale, std::int32_t member);
std::int32_t FromStored(Scale scale, std::int64_t stored);

void PutValue(ImageBytes image, Width width, std::int64_t value, std::size_t address);
std::int64_t GetValue(ConstImageBytes image, Width width, std::size_t address);

// The rows' class is taken from the data, so a plain array of rows can be passed.
template <class T>
using Rows = std::type_identity_t<std::span<const Row<T>>>;

// The range of the row that carries `member`; none when no row of `rows` does.
template <class T>
std::optional<HeldRange> HeldBy(Rows<T> rows, std::int32_t T::*member) {
    for (const Row<T>& row : rows) {
        if (row.member == member) return Held(row.width, row.scale);
    }
    return std::nullopt;
}

// The range of the first of `tables` with a row carrying `member`; kWholeMember when none has.
template <class T, class... Tables>
HeldRange HeldIn(std::int32_t T::*member, const Tables&... tables) {
    std::optional<HeldRange> held;
    ((held = held ? held : HeldBy<T>(tables, member)), ...);
    return held.value_or(kWholeMember);
}

// Writes the member's stored form, unless the bytes there already read back as the member: a
// value read from the device and not changed goes back as the device holds it, also where the
// conversion cannot make those bytes (an odd doubled count, seconds between whole minutes).
void PutMember(ImageBytes image, Width width, Scale scale, std::int32_t member,
               std::size_t address);

template <class T>
void PutRows(ImageBytes image, const T& data, Rows<T> rows, std::int32_t swMajor) {
    for (const Row<T>& row : rows) {
        if (swMajor < row.fromSwMajor) continue;
        PutMember(image, row.width, row.scale, data.*row.member, row.address);
    }
}

template <class T>
void GetRows(ConstImageBytes image, T& data, Rows<T> rows, std::int32_t swMajor) {
    for (const Row<T>& row : rows) {
        if (swMajor < row.fromSwMajor || !row.readBack) continue;
        data.*row.member = FromStored(row.scale, GetValue(image, row.width, row.address));
    }
}

}  // namespace memberrows
