#pragma once
// The Divo-Zovavez's parameter memory, written down once.
//
// The address map says where each block of element records lies and how many records it has for
// a software version v. Each record is a table of fields (offset, encoding, the member it
// carries and the versions it exists in); the builder and the parser read the same tables, so
// they cannot drift apart.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>

#include "images/ImageEncoding.h"
#include "roommanager/RMVar.h"
#include "roommanager/RoomManagerVersions.h"
#include "roommanager/Zeitprogramm.h"

class CComp;
class CRoomManager;
class CZinkoDoc;
struct ProgramState;

namespace rmimage {

// --- the address map ---

enum class Block : std::uint8_t {
    General,
    Presence,
    Inputs,
    Outputs,
    TimeSwitches,
    ShadingGroups,
    Ventilation,
    Rooms,
    LogicLinks,
    Scenes,
    SecurityInputs,
    WindowContacts,
    SecurityGeneral,
    SmokeDetectors,
    SmokeGeneral,
    EnergyGeneral,
    EnergyInputsBefore37,
    EnergyInputs,
    ModemSettings,
    ModemAlarms,
    TextTemplates,
    CallActions,
    PhoneData,
};

struct BlockPlace {
    Block block;
    std::size_t first;  // address of record 0
    std::size_t stride;
    int recordsBefore37;
    int recordsFrom37;
    std::size_t lengthBefore37;
    std::size_t lengthFrom37;
    std::int32_t parsedFrom;  // the parser reads the block only from this version on

    int Records(std::int32_t v) const {
        return v >= rm_version::kFullCapacity ? recordsFrom37 : recordsBefore37;
    }
    std::size_t Length(std::int32_t v) const {
        return v >= rm_version::kFullCapacity ? lengthFrom37 : lengthBefore37;
    }
    std::size_t RecordAddress(int i) const { return first + stride * static_cast<std::size_t>(i); }
};

// In the order the builder writes them.
// clang-format off
inline constexpr BlockPlace kBlockPlaces[] = {
    {Block::General,              6000,  0,   1,  1,  27,  27,  0},
    {Block::Presence,             6900,  0,   1,  1,  48,  48,  0},
    {Block::Inputs,               7000,  100, 10, 10, 65,  65,  0},
    {Block::Outputs,              9000,  50,  10, 10, 27,  27,  0},
    {Block::TimeSwitches,         10000, 120, 3,  3,  64,  64,  0},
    {Block::ShadingGroups,        11000, 120, 3,  6,  75,  75,  0},
    {Block::Ventilation,          12000, 0,   1,  1,  63,  63,  0},
    {Block::Rooms,                14000, 200, 3,  6,  108, 108, 0},
    {Block::LogicLinks,           16000, 50,  3,  5,  39,  39,  0},
    {Block::Scenes,               17000, 100, 2,  5,  42,  42,  0},
    {Block::SecurityInputs,       18000, 100, 10, 10, 67,  67, rm_version::kSecurity},
    {Block::WindowContacts,       19400, 70,  3,  3,  46,  46, rm_version::kSecurity},
    {Block::SecurityGeneral,      19800, 0,   1,  1,  40,  40, rm_version::kSecurity},
    {Block::SmokeDetectors,       20000, 100, 5,  5,  65,  65, rm_version::kSecurity},
    {Block::SmokeGeneral,         20800, 0,   1,  1,  9,   9, rm_version::kSecurity},
    {Block::EnergyGeneral,        20900, 0,   1,  1,  132, 155, rm_version::kEnergy},
    {Block::EnergyInputsBefore37, 21050, 100, 4,  0,  79,  79, rm_version::kEnergy},
    {Block::EnergyInputs,         24300, 150, 0,  5,  86,  86, rm_version::kEnergy},
    {Block::ModemSettings,        21500, 0,   1,  1,  258, 258, rm_version::kModem},
    {Block::ModemAlarms,          21800, 50,  3,  3,  14,  14, rm_version::kModem},
    {Block::TextTemplates,        22000, 200, 3,  3,  148, 148, rm_version::kModem},
    {Block::CallActions,          22600, 0,   1,  1,  36,  36, rm_version::kModem},
    {Block::PhoneData,            22800, 50,  30, 30, 49,  49, rm_version::kPhoneData},
};
// clang-format on

// Identification bytes, read only: five hardware numbers, four software numbers (the first is
// the version), the character-set variant.
constexpr std::size_t kHardwareVersionAddress = 350;
constexpr std::size_t kSoftwareVersionAddress = 355;
constexpr std::size_t kCharacterSetAddress = 359;

// --- what a record's fields see ---

struct Context {
    CComp& comp;
    CRoomManager& config;
    ImageBytes image;
    std::int32_t version;
    std::int32_t variant;
    const CZinkoDoc* doc;  // the project the component belongs to; may be null
    ProgramState& state;   // notes the characters replaced while texts are written

    // Data-point use by the sensor table or a target slot.
    bool InUse(int dataPoint) const;
    bool InSensorTable(int dataPoint) const;
    bool Targeted(int dataPoint) const;
    int OutputSensorSlot(int room) const;
};

// --- fields ---

enum class Enc : std::uint8_t {
    Byte,  // low 8 bits
    U16,   // low 16 bits
    I16,   // two's complement
    U32,
    F32,
    Flag,          // 1 when the member is not 0; read back as 0 or 1
    ByteFlag,      // the member's low byte; read back as 0 or 1
    DeviceText,    // the device's character set, `width` bytes
    PlainText,     // the text's bytes unchanged, `width` bytes
    Week,          // 42 bytes of switching times
    WeekValues,    // the same and the three values: 45 bytes
    Var,           // kind, index, sub
    KindIndex,     // kind, index
    Pair,          // u16: member * 256 + second member; read back split
    ByteClearing,  // the member's byte; reading it sets the second member to 0
    SlotNibble,    // computed high nibble, the member's low nibble; read back: the low nibble
    Units,         // unit, and the second unit packed behind it when both fit into 10 bytes
    Computed,      // a byte the builder works out; never read
    ComputedFlag,  // a yes/no byte the builder works out as 1 or 0; never read
    Constant,      // a fixed byte; never read
};

constexpr std::int32_t kNeverRead = INT_MAX;

template <class T>
struct Field {
    std::size_t offset = 0;
    Enc enc = Enc::Byte;
    std::size_t width = 0;
    std::int32_t& (*number)(T&) = nullptr;
    std::int32_t& (*second)(T&) = nullptr;
    float& (*real)(T&) = nullptr;
    std::string& (*text)(T&) = nullptr;
    std::string& (*secondText)(T&) = nullptr;
    CRMVar& (*var)(T&) = nullptr;
    CZeitprogramm& (*programme)(T&) = nullptr;
    std::int64_t (*computed)(const Context&, int element, T&) = nullptr;
    std::int64_t constant = 0;
    std::int32_t writtenFrom = 0;  // the field exists from this version on
    std::int32_t readFrom = 0;     // the parser takes it back from this version on
    std::int32_t below = INT_MAX;  // and only below this version

    constexpr bool WrittenAt(std::int32_t v) const { return v >= writtenFrom && v < below; }
    constexpr bool ReadAt(std::int32_t v) const {
        return readFrom != kNeverRead && v >= readFrom && v < below;
    }
    constexpr Field From(std::int32_t v) const {
        Field f = *this;
        f.writtenFrom = v;
        f.readFrom = v;
        return f;
    }
    constexpr Field ReadFrom(std::int32_t v) const {
        Field f = *this;
        f.readFrom = v;
        return f;
    }
    constexpr Field Below(std::int32_t v) const {
        Field f = *this;
        f.below = v;
        return f;
    }
};

// --- member access: At<&Class::member, index or &Inner::member, ...> ---

template <class M>
struct MemberClass;
template <class C, class V>
struct MemberClass<V C::*> {
    using type = C;
};

template <class V>
constexpr auto& Walk(V& v) {
    return v;
}
template <auto Step, auto... Rest, class V>
constexpr auto& Walk(V& v) {
    if constexpr (std::is_member_object_pointer_v<decltype(Step)>) {
        return Walk<Rest...>(v.*Step);
    } else {
        return Walk<Rest...>(v[Step]);
    }
}
template <auto First, auto... Rest>
constexpr auto& Reach(typename MemberClass<decltype(First)>::type& e) {
    return Walk<Rest...>(e.*First);
}
// A function that reaches the member from the record's object.
template <auto First, auto... Rest>
inline constexpr auto At = &Reach<First, Rest...>;
// The same for a record whose class inherits the member: At would take the base class.
template <class Record, auto First, auto... Rest>
constexpr auto& ReachIn(Record& e) {
    return Walk<Rest...>(e.*First);
}
template <class Record, auto First, auto... Rest>
inline constexpr auto AtIn = &ReachIn<Record, First, Rest...>;

// --- field makers ---

template <class T>
using IntAt = std::int32_t& (*)(T&);
template <class T>
using TextAt = std::string& (*)(T&);

template <class T>
constexpr Field<T> NumberField(std::size_t at, Enc enc, IntAt<T> m) {
    Field<T> f;
    f.offset = at;
    f.enc = enc;
    f.number = m;
    return f;
}
template <class T>
constexpr Field<T> Byte(std::size_t at, IntAt<T> m) {
    return NumberField(at, Enc::Byte, m);
}
template <class T>
constexpr Field<T> U16(std::size_t at, IntAt<T> m) {
    return NumberField(at, Enc::U16, m);
}
template <class T>
constexpr Field<T> I16(std::size_t at, IntAt<T> m) {
    return NumberField(at, Enc::I16, m);
}
template <class T>
constexpr Field<T> U32(std::size_t at, IntAt<T> m) {
    return NumberField(at, Enc::U32, m);
}
template <class T>
constexpr Field<T> Flag(std::size_t at, IntAt<T> m) {
    return NumberField(at, Enc::Flag, m);
}
template <class T>
constexpr Field<T> ByteFlag(std::size_t at, IntAt<T> m) {
    return NumberField(at, Enc::ByteFlag, m);
}
template <class T>
constexpr Field<T> Pair(std::size_t at, IntAt<T> high, IntAt<T> low) {
    Field<T> f = NumberField(at, Enc::Pair, high);
    f.second = low;
    return f;
}
template <class T>
constexpr Field<T> ByteClearing(std::size_t at, IntAt<T> m, IntAt<T> cleared) {
    Field<T> f = NumberField(at, Enc::ByteClearing, m);
    f.second = cleared;
    return f;
}
template <class T>
constexpr Field<T> SlotNibble(std::size_t at, IntAt<T> low,
                              std::int64_t (*high)(const Context&, int, T&)) {
    Field<T> f = NumberField(at, Enc::SlotNibble, low);
    f.computed = high;
    return f;
}
template <class T>
constexpr Field<T> F32(std::size_t at, float& (*m)(T&)) {
    Field<T> f;
    f.offset = at;
    f.enc = Enc::F32;
    f.real = m;
    return f;
}
template <class T>
constexpr Field<T> TextField(std::size_t at, Enc enc, std::size_t width, TextAt<T> m) {
    Field<T> f;
    f.offset = at;
    f.enc = enc;
    f.width = width;
    f.text = m;
    return f;
}
template <class T>
constexpr Field<T> DeviceText(std::size_t at, std::size_t width, TextAt<T> m) {
    return TextField(at, Enc::DeviceText, width, m);
}
template <class T>
constexpr Field<T> PlainText(std::size_t at, std::size_t width, TextAt<T> m) {
    return TextField(at, Enc::PlainText, width, m);
}
template <class T>
constexpr Field<T> Units(std::size_t at, TextAt<T> unit, TextAt<T> secondUnit) {
    Field<T> f = TextField(at, Enc::Units, 10, unit);
    f.secondText = secondUnit;
    return f;
}
template <class T>
constexpr Field<T> Var(std::size_t at, CRMVar& (*m)(T&)) {
    Field<T> f;
    f.offset = at;
    f.enc = Enc::Var;
    f.var = m;
    return f;
}
template <class T>
constexpr Field<T> KindIndex(std::size_t at, CRMVar& (*m)(T&)) {
    Field<T> f = Var(at, m);
    f.enc = Enc::KindIndex;
    return f;
}
template <class T>
constexpr Field<T> ProgrammeField(std::size_t at, Enc enc, CZeitprogramm& (*m)(T&)) {
    Field<T> f;
    f.offset = at;
    f.enc = enc;
    f.programme = m;
    return f;
}
template <class T>
constexpr Field<T> Week(std::size_t at, CZeitprogramm& (*m)(T&)) {
    return ProgrammeField(at, Enc::Week, m);
}
template <class T>
constexpr Field<T> WeekValues(std::size_t at, CZeitprogramm& (*m)(T&)) {
    return ProgrammeField(at, Enc::WeekValues, m);
}
template <class T>
constexpr Field<T> Computed(std::size_t at, std::int64_t (*value)(const Context&, int, T&)) {
    Field<T> f;
    f.offset = at;
    f.enc = Enc::Computed;
    f.computed = value;
    f.readFrom = kNeverRead;
    return f;
}
template <class T>
constexpr Field<T> ComputedFlag(std::size_t at, std::int64_t (*value)(const Context&, int, T&)) {
    Field<T> f = Computed(at, value);
    f.enc = Enc::ComputedFlag;
    return f;
}
template <class T>
constexpr Field<T> Constant(std::size_t at, std::int64_t value) {
    Field<T> f;
    f.offset = at;
    f.enc = Enc::Constant;
    f.constant = value;
    f.readFrom = kNeverRead;
    return f;
}

// --- records ---

template <class T>
struct Record {
    std::span<const Field<T>> fields;
    // The parser leaves the element as it is when the record's first byte (its use byte) is 0;
    // a field at offset 0 is still taken, so a stored in-use flag switches the element off.
    bool gated = true;
};

// One field at `base` + its offset (RoomManagerImage.cpp, the only place that codes records).
template <class T>
void PutField(const Context& x, T& e, int element, const Field<T>& f, std::size_t base);
template <class T>
void GetField(const Context& x, T& e, const Field<T>& f, std::size_t base);

template <class T>
void PutRecord(const Context& x, T& e, int element, const Record<T>& r, std::size_t base) {
    for (const Field<T>& f : r.fields) {
        if (f.WrittenAt(x.version)) PutField(x, e, element, f, base);
    }
}

// False when the record was skipped.
template <class T>
bool GetRecord(const Context& x, T& e, const Record<T>& r, std::size_t base) {
    const bool skipped = r.gated && ImageGetByte(x.image, base) == 0;
    for (const Field<T>& f : r.fields) {
        if (skipped && f.offset != 0) continue;
        if (f.ReadAt(x.version)) GetField(x, e, f, base);
    }
    return !skipped;
}

}  // namespace rmimage
