// A device image decoded into a component and built again with nothing changed gives back every
// byte of every block the read-in decodes, whatever the bytes are: every type the read-in takes,
// at every version where its image changes, with every memory of the round-trip walk.

#include <gtest/gtest.h>

#include "images/ImageEncoding.h"
#include "support/RoundTripWalk.h"

namespace decode_build_round_trip_test {

namespace {

using namespace roundtrip;

class DecodeThenBuild : public ::testing::TestWithParam<int> {};

// The device image decoded into a fresh component of the type and version, and built again with
// the blocks the windows give to the load.
void ExpectDecodeThenBuildGivesBack(int type, int version, const Memory& memory) {
    SCOPED_TRACE("type " + std::to_string(type) + " version " + std::to_string(version) +
                 " memory " + memory.name);
    CComp comp(type, 0x30000, true, static_cast<std::uint16_t>(version));
    comp.parameterImage = memory.bytes;
    comp.swMajor = version;
    comp.targetSlots = 2;
    // The identification as the device gives it: the type and version the walk names.
    ImagePutU16(comp.parameterImage, type, imageaddr::kType);
    ImagePutByte(comp.parameterImage, version, imageaddr::kSwMajor);
    ImagePutByte(comp.parameterImage, 0, imageaddr::kSwMinor);
    ImagePutByte(comp.parameterImage, 2, imageaddr::kTargetSlots);
    DecodeEveryBlock(comp);
    comp.planned = 0;  // read from the device
    const Bytes decoded = comp.parameterImage;
    comp.pendingMask = RoundTripBlocks(type);
    BuildParameterImage(comp);
    EXPECT_EQ(Departures(RoundTripRanges(comp), AfterProgramRules(comp, decoded),
                         comp.parameterImage),
              "");
}

TEST_P(DecodeThenBuild, GivesBackEveryByte) {
    const int type = GetParam();
    static const std::vector<Memory> memories = PatternMemories();
    for (const int version : LayoutVersions(type)) {
        for (const Memory& memory : memories) ExpectDecodeThenBuildGivesBack(type, version, memory);
    }
}

TEST(DecodeThenBuildFixtures, EveryFixtureDevicesImageComesBack) {
    const std::vector<FixtureDevice> devices = FixtureDevices();
    EXPECT_GE(devices.size(), 13u);
    for (const FixtureDevice& d : devices) {
        ExpectDecodeThenBuildGivesBack(d.type, d.version, d.memory);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryType, DecodeThenBuild, ::testing::ValuesIn(SweptTypes()));

}  // namespace

}  // namespace decode_build_round_trip_test
