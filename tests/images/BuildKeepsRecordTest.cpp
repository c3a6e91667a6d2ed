// Building a device's image writes the image and nothing else: the component's record (what the
// project file keeps), the order of its sensor entries and the sensor table held as the device
// holds it are as before, for every type the read-in takes, at every version where its image
// changes, with every block pending. What a load changes of the record (ApplyLoadRules) it
// changes before it builds.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "images/ImageEncoding.h"
#include "images/ParameterImage.h"
#include "model/Comp.h"
#include "model/LoadBlocks.h"
#include "model/ZinkoDoc.h"
#include "platform/Archive.h"
#include "support/RoundTripWalk.h"
#include "support/TestServices.h"

namespace build_keeps_record_test {

namespace {

using namespace roundtrip;

// The component as the project file keeps it, with the images of `imagesOf` in place of its own.
Bytes RecordBeside(const CComp& comp, const CComp& imagesOf) {
    CComp copy(comp);
    copy.parameterImage = imagesOf.parameterImage;
    copy.thirdImage = imagesOf.thirdImage;
    CArchive ar;
    ar.fileVersion = CZinkoDoc::kFileVersion;
    copy.Serialize(ar);
    return ar.Bytes();
}

std::vector<CSensorEntry> EntriesOf(const CComp& comp) {
    std::vector<CSensorEntry> entries;
    for (const auto& e : comp.sensorEntries) entries.push_back(*e);
    return entries;
}

// A device read in from a random memory, its table saved waiting for its load (the held entries
// still to be read from the held bytes), with two entries the load writes in the other order,
// no password of its own (the project has one) and a target slot removed in the program.
CComp ReadInWaitingForItsLoad(int type, int version) {
    CComp comp(TestServices(), type, 0x30000, true, static_cast<std::uint16_t>(version));
    std::mt19937 random(static_cast<std::uint32_t>(type * 1000 + version));
    for (auto& b : comp.parameterImage) b = static_cast<std::uint8_t>(random() & 0xFF);
    ImagePutU16(comp.parameterImage, type, imageaddr::kType);
    ImagePutByte(comp.parameterImage, version, imageaddr::kSwMajor);
    ImagePutByte(comp.parameterImage, 2, imageaddr::kTargetSlots);
    comp.swMajor = version;
    comp.targetSlots = 2;
    DecodeEveryBlock(comp);
    comp.planned = 0;
    if (comp.HasSensorTable() && comp.GetSensorCount() >= 2) {
        // First in the record; the load writes the second first.
        const std::uint32_t inGroup = CSensorEntry::kFlagHomemanager | CSensorEntry::kFlagInGroup;
        auto& entries = comp.sensorEntries;
        entries.insert(entries.begin(),
                       std::make_unique<CSensorEntry>(0x31002, 1, 0, 10,
                                                      CSensorEntry::kFlagHomemanager));
        entries.insert(entries.begin(),
                       std::make_unique<CSensorEntry>(0x31001, 1, 0, 10, inGroup));
        comp.heldSensorTable.entries.clear();
        comp.heldSensorTable.entriesFromBytes = true;
    }
    comp.password.clear();
    if (!comp.targetEntries.empty()) {
        CTargetEntry& removed = *comp.targetEntries.front();
        removed.AdressTarget += 1;  // not as the device holds it
        removed.Flags |= CTargetEntry::kFlagEmpty;
    }
    comp.pendingMask = loadblocks::kAll;
    return comp;
}

class BuildKeepsRecord : public ::testing::TestWithParam<int> {};

TEST_P(BuildKeepsRecord, OnlyTheImageChanges) {
    const int type = GetParam();
    SetProjectPassword(TestState(), "geheim");
    for (const int version : LayoutVersions(type)) {
        SCOPED_TRACE("type " + std::to_string(type) + " version " + std::to_string(version));
        CComp comp = ReadInWaitingForItsLoad(type, version);
        const CComp before(comp);
        const Bytes record = RecordBeside(before, before);
        BuildParameterImage(TestServices(), comp);
        EXPECT_EQ(RecordBeside(comp, before), record) << "the record changed";
        EXPECT_EQ(EntriesOf(comp), EntriesOf(before)) << "the sensor entries changed";
        EXPECT_EQ(comp.heldSensorTable, before.heldSensorTable) << "the held table changed";
        EXPECT_EQ(comp.pendingMask, before.pendingMask);
        EXPECT_EQ(comp.password, "");
    }
}

// The load's own changes happen before the build, on the record: the entries in load order, the
// project's password taken, the removed slot emptied; a build after them finds nothing to change.
TEST(BuildKeepsRecordAfterTheLoadRules, TheLoadRulesChangeTheRecordBeforeTheBuild) {
    SetProjectPassword(TestState(), "geheim");
    // A thermostat keeps a sensor table and a target table.
    CComp comp = ReadInWaitingForItsLoad(65, LayoutVersions(65).back());
    ASSERT_FALSE(comp.targetEntries.empty());
    ASSERT_GE(comp.sensorEntries.size(), 2u);
    ApplyLoadRules(TestServices(), comp);
    EXPECT_EQ(comp.password, "geheim");
    EXPECT_EQ(comp.targetEntries.front()->AdressTarget, 0u);
    EXPECT_EQ(comp.sensorEntries[0]->Adress, 0x31002u);
    EXPECT_EQ(comp.sensorEntries[1]->Adress, 0x31001u);
    const CComp before(comp);
    BuildParameterImage(TestServices(), comp);
    EXPECT_EQ(RecordBeside(comp, before), RecordBeside(before, before));
}

INSTANTIATE_TEST_SUITE_P(EveryType, BuildKeepsRecord, ::testing::ValuesIn(SweptTypes()));

}  // namespace

}  // namespace build_keeps_record_test
