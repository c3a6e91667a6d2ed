// A device image decoded into a component and built again with nothing changed gives back every
// byte of every block the read-in decodes, whatever the bytes are: every type the read-in takes,
// at every version where its image changes, with every memory of the round-trip walk, and with a
// seeded random memory whose fields are set one at a time to 0 and to their width's maximum.
// Saved in a project and opened again, the component builds the same image of every block.
//
// The read-in also takes every field as the tests' own memory reader (support/DeviceMemoryReader)
// reads it: each field of the reader's layout of the type and version, set in a seeded memory to
// a small value (or 0) and to one with its top bit set, comes into the component (as its record
// keeps it) as the reader's value, with the reader's width, sign, scale and flags. The fields
// this cannot compare are printed with the reason: no member of the record changes with them
// (bytes the read-in does not take, members the project file does not keep) or more than one
// does (a week's times, pairs of members in one word).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "images/ImageEncoding.h"
#include "model/ZinkoDoc.h"
#include "platform/Archive.h"
#include "support/DeviceMemoryReader.h"
#include "support/RoundTripWalk.h"
#include "support/TestServices.h"

namespace decode_build_round_trip_test {

namespace {

using namespace roundtrip;

class DecodeThenBuild : public ::testing::TestWithParam<int> {};

// The memory in the component's image, with the identification as the device gives it: the type
// and version the walk names.
void HoldMemory(CComp& comp, int type, int version, const Memory& memory) {
    comp.parameterImage = memory.bytes;
    comp.swMajor = version;
    comp.targetSlots = 2;
    ImagePutU16(comp.parameterImage, type, imageaddr::kType);
    ImagePutByte(comp.parameterImage, version, imageaddr::kSwMajor);
    ImagePutByte(comp.parameterImage, 0, imageaddr::kSwMinor);
    ImagePutByte(comp.parameterImage, 2, imageaddr::kTargetSlots);
}

// The device image decoded into a fresh component of the type and version, and built again with
// the blocks the windows give to the load.
void ExpectDecodeThenBuildGivesBack(int type, int version, const Memory& memory) {
    SCOPED_TRACE("type " + std::to_string(type) + " version " + std::to_string(version) +
                 " memory " + memory.name);
    CComp comp(TestServices(), type, 0x30000, true, static_cast<std::uint16_t>(version));
    HoldMemory(comp, type, version, memory);
    DecodeEveryBlock(comp);
    comp.planned = 0;  // read from the device
    const Bytes decoded = comp.parameterImage;
    comp.pendingMask = RoundTripBlocks(comp);
    ApplyLoadRules(TestServices(), comp);
    BuildParameterImage(TestServices(), comp);
    const Bytes ruled =
        AfterWalkedBlockEncodingRules(comp, AfterProgramRules(comp, decoded), comp.parameterImage);
    EXPECT_EQ(Departures(RoundTripRanges(comp), ruled, comp.parameterImage), "");
}

TEST_P(DecodeThenBuild, GivesBackEveryByte) {
    const int type = GetParam();
    static const std::vector<Memory> memories = PatternMemories();
    for (const int version : LayoutVersions(type)) {
        for (const Memory& memory : memories) ExpectDecodeThenBuildGivesBack(type, version, memory);
    }
}

// A seeded memory of the device: random bytes, and the identification of the type and version
// as the device gives it (and the Divo-Zovavez's own version at 355), so that the layout is the
// walked one.
Bytes SeededMemory(int type, int version, std::uint32_t seed) {
    std::mt19937 random(seed);
    Bytes memory(kMemoryBytes);
    for (auto& b : memory) b = static_cast<std::uint8_t>(random() & 0xFF);
    ImagePutU16(memory, type, imageaddr::kType);
    ImagePutByte(memory, version, imageaddr::kSwMajor);
    ImagePutByte(memory, 2, imageaddr::kTargetSlots);
    if (IsRoomManager(type)) {
        memory[kRoomManagerVersionAddress] = static_cast<std::uint8_t>(version);
    }
    return memory;
}

// A seeded random memory of the type and version, with one field at a time (a byte, a word) at
// 0 and at its width's maximum: the bytes next to it hold what the seed gave them. The seed is
// named on a failure; the first failing field of a version ends its walk.
TEST_P(DecodeThenBuild, GivesBackEveryFieldAtItsEnds) {
    const int type = GetParam();
    for (const int version : LayoutVersions(type)) {
        const auto seed = static_cast<std::uint32_t>(type * 1000 + version);
        const Bytes base = SeededMemory(type, version, seed);
        CComp layout(TestServices(), type, 0x30000, true, static_cast<std::uint16_t>(version));
        layout.parameterImage = base;
        layout.swMajor = version;
        layout.targetSlots = 2;
        DecodeEveryBlock(layout);
        for (const MemoryRange& range : RoundTripRanges(layout)) {
            for (std::size_t at = range.first; at < range.first + range.count; ++at) {
                for (const std::size_t width : {std::size_t{1}, std::size_t{2}}) {
                    for (const std::uint8_t end : {std::uint8_t{0x00}, std::uint8_t{0xFF}}) {
                        if (at + width > range.first + range.count) continue;
                        Memory memory{"seed " + std::to_string(seed) + ", " +
                                          std::to_string(width) + " byte(s) at " +
                                          std::to_string(at) + " = " + std::to_string(end),
                                      base};
                        std::fill_n(memory.bytes.begin() + static_cast<std::ptrdiff_t>(at), width,
                                    end);
                        ExpectDecodeThenBuildGivesBack(type, version, memory);
                        if (HasFailure()) return;
                    }
                }
            }
        }
    }
}

// --- the read-in against the tests' own memory reader -------------------------------------------

namespace dm = devicememory;

// What the read-in makes of the memory: the component decoded from it, as its record keeps it
// without its images and marks; the version its memory is laid out by; and the memory as the
// program's own rules after a read-in make it (what the component is to hold).
struct Decoded {
    Bytes record;
    int memoryVersion = 0;
    Bytes ruled;
};

Decoded DecodeIntoRecord(int type, int version, const Bytes& memory) {
    CComp comp(TestServices(), type, 0x30000, true, static_cast<std::uint16_t>(version));
    comp.parameterImage = memory;
    comp.swMajor = version;
    comp.targetSlots = 2;
    using namespace loadblocks;
    for (std::uint32_t block : {kIdentification, kDelayClass, kRadioTest, kSampleCase, kMeasurement,
                                kParameters, kExtraParameters}) {
        DecodeParameterImage(TestServices(), comp, block);
    }
    Decoded out;
    out.memoryVersion = MemoryVersion(comp);
    out.ruled = AfterProgramRules(comp, memory);
    comp.parameterImage.clear();
    comp.thirdImage.clear();
    comp.pendingMask = 0;
    // Where a new component is put and what it is called change from one to the next.
    comp.name.clear();
    comp.x = 0;
    comp.y = 0;
    CArchive ar;
    ar.fileVersion = CZinkoDoc::kFileVersion;
    comp.Serialize(ar);
    out.record = ar.TakeBytes();
    return out;
}

// The field's bytes holding `value` in the field's coding (a float a fraction off it, so that
// its bytes differ from the next value's in every place).
void PutField(Bytes& memory, const dm::FieldValue& field, std::int64_t value) {
    auto bits = static_cast<std::uint32_t>(value);
    if (field.coding == dm::Coding::F32) {
        const auto real = static_cast<float>(value) + (value < 0 ? -0.3F : 0.7F);
        std::memcpy(&bits, &real, sizeof bits);
    }
    for (std::size_t i = 0; i < field.width; ++i) {
        const std::size_t shift = field.coding == dm::Coding::Be16 ? field.width - 1 - i : i;
        memory[field.offset + i] = static_cast<std::uint8_t>(bits >> (8 * shift));
    }
}

// A small positive value and one with the top bit set. At any scale their members differ in the
// lowest byte, and the small one's upper bytes are 0: the bytes of the record that change between
// the two are the member's, from its lowest on. (A flag, which gates what follows it, is on.)
std::int64_t SmallProbe(const dm::FieldValue& field) {
    return field.width == 2 ? 60 : 2;
}
std::int64_t HighProbe(const dm::FieldValue& field) {
    if (field.coding == dm::Coding::F32) return -81;
    return field.width == 1 ? 0xAF : field.width == 2 ? 0xAF3D : 0xAFAFAF3D;
}

// Where two records differ: the first and last byte; none when they do not. Equal stretches are
// passed over a block at a time.
std::optional<std::pair<std::size_t, std::size_t>> ChangedSpan(const Bytes& a, const Bytes& b) {
    if (a.size() != b.size()) return std::pair<std::size_t, std::size_t>{0, a.size()};
    constexpr std::size_t kBlock = 256;
    const std::uint8_t* x = a.data();
    const std::uint8_t* y = b.data();
    const std::size_t size = a.size();
    std::size_t first = 0;
    while (first + kBlock <= size && std::memcmp(x + first, y + first, kBlock) == 0)
        first += kBlock;
    while (first < size && x[first] == y[first]) ++first;
    if (first == size) return std::nullopt;
    std::size_t end = size;
    while (end - first >= kBlock && std::memcmp(x + end - kBlock, y + end - kBlock, kBlock) == 0) {
        end -= kBlock;
    }
    while (x[end - 1] == y[end - 1]) --end;
    return std::pair{first, end - 1};
}

// The member the record holds in the changed bytes: a whole word sign-extended, fewer bytes (a
// member whose upper bytes stayed 0, or one byte of a member that packs several) unsigned.
std::int64_t MemberIn(const Bytes& record, std::pair<std::size_t, std::size_t> span) {
    std::uint32_t bits = 0;
    for (std::size_t i = span.first; i <= span.second; ++i) {
        bits |= std::uint32_t{record[i]} << (8 * (i - span.first));
    }
    if (span.second - span.first == 3) return static_cast<std::int32_t>(bits);
    return bits;
}

// Whether the member holds the field as the reader reads it: the reader's value (a scale's
// fraction dropped or rounded), a four-byte number in its 32 bits, a float whole or as a float.
bool HoldsAsRead(std::int64_t member, const dm::FieldValue& read) {
    if (read.coding == dm::Coding::F32) {
        float real = 0;
        const auto bits = static_cast<std::uint32_t>(member);
        std::memcpy(&real, &bits, sizeof real);
        return member == read.stored || std::trunc(real) == static_cast<float>(read.stored);
    }
    if (read.width == 4) {
        return static_cast<std::uint32_t>(member) == static_cast<std::uint32_t>(read.stored);
    }
    return std::abs(static_cast<double>(member) - read.value) < 1.0;
}

// How the read-in's member compares with the reader's reading of a field.
enum class Verdict { Agrees, Disagrees, KeptNowhere, Spread };

// The records of the memories before and after a field's change: the member that changed holds
// both values as the reader reads them (in the memory the program's rules make of it). A
// disagreement is told in `why`.
Verdict Compare(const Decoded& below, const Decoded& high, const dm::FieldValue& field,
                std::string& why) {
    const auto span = ChangedSpan(below.record, high.record);
    if (!span) return Verdict::KeptNowhere;
    if (span->second - span->first >= 4) return Verdict::Spread;
    const dm::FieldValue readBelow = dm::Reread(field, below.ruled);
    const dm::FieldValue readHigh = dm::Reread(field, high.ruled);
    const std::int64_t memberBelow = MemberIn(below.record, *span);
    const std::int64_t memberHigh = MemberIn(high.record, *span);
    if (HoldsAsRead(memberBelow, readBelow) && HoldsAsRead(memberHigh, readHigh)) {
        return Verdict::Agrees;
    }
    why = " " + dm::Describe(field) + ": the reader reads " + std::to_string(readBelow.stored) +
          " and " + std::to_string(readHigh.stored) + ", the read-in makes " +
          std::to_string(memberBelow) + " and " + std::to_string(memberHigh) + ";";
    return Verdict::Disagrees;
}

struct Agreement {
    std::string disagreements;
    std::vector<std::string> keptNowhere;
    std::vector<std::string> spread;
};

// The record of the memory with the field set to `value`.
Decoded WithField(int type, int version, const Bytes& memory, const dm::FieldValue& field,
                  std::int64_t value) {
    Bytes changed = memory;
    PutField(changed, field, value);
    return DecodeIntoRecord(type, version, changed);
}

// Every field of the reader's layout, set alone to the high probe in a seeded memory whose
// fields all hold the small one. Where that changes no member (a byte taken as on or off) or
// changes one otherwise than the reader reads it, the field is set from 0 to the high probe as
// well: that may change no member at all, or several (bytes two blocks read).
Agreement CompareWithTheReader(int type, int version) {
    Agreement out;
    Bytes base = SeededMemory(type, version, static_cast<std::uint32_t>(type * 1000 + version));
    const int memoryVersion = DecodeIntoRecord(type, version, base).memoryVersion;
    const std::vector<dm::FieldValue> fields = dm::ReadDeviceMemory(type, memoryVersion, base);
    for (const dm::FieldValue& field : fields) PutField(base, field, SmallProbe(field));
    const Decoded small = DecodeIntoRecord(type, version, base);
    for (const dm::FieldValue& field : fields) {
        const Decoded high = WithField(type, version, base, field, HighProbe(field));
        std::string why;
        Verdict verdict = Compare(small, high, field, why);
        if (verdict == Verdict::KeptNowhere || verdict == Verdict::Disagrees) {
            std::string fromZeroWhy;
            const Verdict fromZero =
                Compare(WithField(type, version, base, field, 0), high, field, fromZeroWhy);
            if (verdict == Verdict::KeptNowhere || fromZero == Verdict::Spread) verdict = fromZero;
            if (why.empty()) why = fromZeroWhy;
        }
        if (verdict == Verdict::Disagrees) out.disagreements += why;
        if (verdict == Verdict::KeptNowhere) out.keptNowhere.push_back(dm::Describe(field));
        if (verdict == Verdict::Spread) out.spread.push_back(dm::Describe(field));
    }
    return out;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
    return out;
}

TEST_P(DecodeThenBuild, TakesEveryFieldAsTheMemoryReaderReadsIt) {
    const int type = GetParam();
    if (!dm::LaysOut(type)) GTEST_SKIP() << "the memory reader does not lay out type " << type;
    for (const int version : LayoutVersions(type)) {
        SCOPED_TRACE("type " + std::to_string(type) + " version " + std::to_string(version));
        const Agreement agreement = CompareWithTheReader(type, version);
        EXPECT_EQ(agreement.disagreements, "");
        if (!agreement.keptNowhere.empty()) {
            std::cout << "type " << type << " version " << version
                      << ": not compared, the record keeps no member the bytes change: "
                      << Joined(agreement.keptNowhere) << "\n";
        }
        if (!agreement.spread.empty()) {
            std::cout << "type " << type << " version " << version
                      << ": not compared, the bytes change more than one member: "
                      << Joined(agreement.spread) << "\n";
        }
    }
}

// The image a load of every block writes, built on a copy of the component.
Bytes ImageOfEveryBlock(const CComp& comp) {
    CComp copy(comp);
    copy.MarkAllForLoad();
    copy.pendingMask = loadblocks::kAll;
    BuildParameterImage(TestServices(), copy);
    return copy.parameterImage;
}

// The device read in from the memory (decoded as the read-in decodes it), its project saved and
// opened again: the image a load of every block writes is the one built before the save, byte
// for byte.
void ExpectSaveAndOpeningBuildTheSameImage(int type, int version, const Memory& memory) {
    SCOPED_TRACE("type " + std::to_string(type) + " version " + std::to_string(version) +
                 " memory " + memory.name);
    CZinkoDoc project(true, TestServices());
    project.comps.push_back(std::make_unique<CComp>(TestServices(), type, 0x30000, true,
                                                    static_cast<std::uint16_t>(version)));
    CComp& comp = *project.comps.back();
    HoldMemory(comp, type, version, memory);
    if (IsRoomManager(type)) {
        ImagePutByte(comp.parameterImage, version, kRoomManagerVersionAddress);
    }
    DecodeEveryBlock(TestServices(), comp, true);
    comp.planned = 0;
    comp.readMask = loadblocks::kAll;
    const Bytes before = ImageOfEveryBlock(comp);
    ASSERT_TRUE(project.ReadProjectBytes(project.WriteProjectBytes(), "woche.vyr"));
    ASSERT_EQ(project.comps.size(), 1u);
    EXPECT_EQ(Departures({{0, before.size()}}, before, ImageOfEveryBlock(*project.comps[0])), "");
}

// Every type at every layout version, the Divo-Zovavez at every version it supports, each with
// every memory of the walk.
TEST_P(DecodeThenBuild, ASaveAndAnOpeningBuildTheSameImage) {
    const int type = GetParam();
    static const std::vector<Memory> memories = PatternMemories();
    std::vector<int> versions = LayoutVersions(type);
    if (IsRoomManager(type)) {
        versions.clear();
        for (int version = 0; version <= 255; ++version) {
            if (Supports(type, version)) versions.push_back(version);
        }
    }
    for (const int version : versions) {
        for (const Memory& memory : memories) {
            ExpectSaveAndOpeningBuildTheSameImage(type, version, memory);
            if (HasFatalFailure()) return;
        }
    }
    std::cout << "[ SWEPT ] type " << type << ": " << versions.size() << " versions, "
              << versions.size() * memories.size() << " projects saved and opened again\n";
}

TEST(DecodeThenBuildFixtures, EveryFixtureDevicesImageComesBack) {
    const std::vector<FixtureDevice> devices = FixtureDevices();
    EXPECT_GE(devices.size(), 13u);
    for (const FixtureDevice& d : devices) {
        ExpectDecodeThenBuildGivesBack(d.type, d.version, d.memory);
        ExpectSaveAndOpeningBuildTheSameImage(d.type, d.version, d.memory);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryType, DecodeThenBuild, ::testing::ValuesIn(SweptTypes()));

}  // namespace

}  // namespace decode_build_round_trip_test
