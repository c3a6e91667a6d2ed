// A device image decoded into a component and built again with nothing changed gives back every
// byte of every block the read-in decodes, whatever the bytes are: every type the read-in takes,
// at every version where its image changes, with every memory of the round-trip walk, and with a
// seeded random memory whose fields are set one at a time to 0 and to their width's maximum.
// Saved in a project and opened again, the component builds the same image of every block.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <memory>
#include <random>
#include <string>

#include "images/ImageEncoding.h"
#include "model/ZinkoDoc.h"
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
    comp.pendingMask = RoundTripBlocks(type);
    BuildParameterImage(TestServices(), comp);
    EXPECT_EQ(
        Departures(RoundTripRanges(comp), AfterProgramRules(comp, decoded), comp.parameterImage),
        "");
}

TEST_P(DecodeThenBuild, GivesBackEveryByte) {
    const int type = GetParam();
    static const std::vector<Memory> memories = PatternMemories();
    for (const int version : LayoutVersions(type)) {
        for (const Memory& memory : memories) ExpectDecodeThenBuildGivesBack(type, version, memory);
    }
}

// A seeded random memory of the type and version, with one field at a time (a byte, a word) at
// 0 and at its width's maximum: the bytes next to it hold what the seed gave them. The seed is
// named on a failure; the first failing field of a version ends its walk.
TEST_P(DecodeThenBuild, GivesBackEveryFieldAtItsEnds) {
    const int type = GetParam();
    for (const int version : LayoutVersions(type)) {
        const auto seed = static_cast<std::uint32_t>(type * 1000 + version);
        std::mt19937 random(seed);
        Bytes base(kMemoryBytes);
        for (auto& b : base) b = static_cast<std::uint8_t>(random() & 0xFF);
        // The identification as the device gives it, so that the layout is the walked one.
        ImagePutU16(base, type, imageaddr::kType);
        ImagePutByte(base, version, imageaddr::kSwMajor);
        ImagePutByte(base, 2, imageaddr::kTargetSlots);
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
