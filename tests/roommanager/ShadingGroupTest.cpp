/*
 * Checks the record of a shading group against bytes built by hand, with the programme and the
 * release variable as nested records at its end. The release value is a float, but JaloRecord
 * takes its bit pattern, so the comparison is exact and free of rounding. One test carries special
 * bit patterns through reading, writing and copying.
 */
#include <gtest/gtest.h>

#include <bit>

#include "roommanager/PartRecordTestUtil.h"
#include "roommanager/RMJalo.h"

namespace shading_group_test {

using namespace rmtest;

namespace {

// Fields in record order: name, changed, cyclic sending, hysteresis, minimum time, release value
// bits, programme, release.
Bytes JaloRecord(const std::string& name, std::int64_t changed, std::int64_t cyclic,
                 std::int64_t hysteresis, std::int64_t minimumTime, std::uint32_t releaseBits,
                 const Bytes& programme, const Bytes& release, const Reserved& r = kClean) {
    // The release value stands alone between reserved words, apart from the other four numbers.
    return Cat({r.Words(4), ArString(name), r.Words(1),
                Dwords({changed, cyclic, hysteresis, minimumTime}), r.Words(1), r.Strings(1),
                r.Words(2), Dwords({releaseBits}), r.Words(1), r.Strings(2), programme, release});
}

}  // namespace

TEST(ShadingGroup, NewGroupRecord) {
    const CRMJalo group(5);
    EXPECT_EQ(group.name, "Gruppe 6");
    EXPECT_EQ(
        Hex(RecordBytes(group)),
        Hex(JaloRecord("Gruppe 6", 0, 0, 0, 0, 0, DefaultProgrammeRecord(), VarRecord(0, 0, 0))));
}

TEST(ShadingGroup, RecordFieldsLandInTheirMembers) {
    // 0x41C80000 is 25.0: the exponent field 131 gives 2^4 = 16 and the mantissa 1.5625, and 16 x
    // 1.5625 = 25.
    const CRMJalo group = ReadExpectingRewrite<CRMJalo>(
        JaloRecord("Süd", 1, 1, 5, 120, 0x41C80000, DefaultProgrammeRecord(1),
                   VarRecord(132, 0, 2, kJunk), kJunk),
        JaloRecord("Süd", 1, 1, 5, 120, 0x41C80000, DefaultProgrammeRecord(1),
                   VarRecord(132, 0, 2)));

    EXPECT_EQ(group.name, "Süd");
    EXPECT_EQ(group.changed, 1);
    EXPECT_EQ(group.cyclicSending, 1);
    EXPECT_EQ(group.hysteresis, 5);
    EXPECT_EQ(group.minimumTime, 120);
    EXPECT_EQ(group.releaseValue, 25.0f);
    EXPECT_EQ(group.programme.firstValue, 1);
    EXPECT_EQ(group.release.kind, 132);
    EXPECT_EQ(group.release.sub, 2);
    ExpectCopyWritesSameRecord(group);
}

TEST(ShadingGroup, ReleaseValueSurvivesBitExact) {
    // 21.5, minus zero, the smallest denormal, a signalling and a quiet NaN with payloads.
    for (std::uint32_t bits : {0x41AC0000u, 0x80000000u, 0x00000001u, 0x7FA00001u, 0xFFC12345u}) {
        SCOPED_TRACE(bits);
        const Bytes record =
            JaloRecord("G", 0, 0, 0, 0, bits, DefaultProgrammeRecord(), VarRecord(0, 0, 0));
        CRMJalo read;
        ReadRecord(read, record);
        // Compares bits and not floats, because a NaN is unequal to itself and minus zero equals
        // zero. Code that does arithmetic on the value on its way could turn the signalling NaN
        // into a quiet one.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(read.releaseValue), bits);
        EXPECT_EQ(Hex(RecordBytes(read)), Hex(record));

        // The copy must keep the bits too, so it is written and compared as bytes.
        CRMJalo copy;
        copy.CopyFrom(read);
        EXPECT_EQ(Hex(RecordBytes(copy)), Hex(record));
    }
}

}  // namespace shading_group_test
