/*
 * Pins down the stored record of an energy input and the values that SetDefaults picks for it. The
 * byte images are laid out by hand, so that writer and reader are not merely checked against each
 * other, and distinct member values make two swapped fields show. Copying and resetting are then
 * judged by comparing whole records. The defaults depend on the feeding type and, for the meter,
 * on its channel flags, so both must be set before SetDefaults runs.
 */
#include <gtest/gtest.h>

#include "roommanager/PartRecordTestUtil.h"
#include "roommanager/RMEnergie.h"
#include "support/ArchiveTestUtil.h"

namespace {

using rmtest::VarRecord;

// Every numeric member N holds 100 + N, so that the record order shows.
CRMEnergie DistinctEnergyInput() {
    // The table below is indexed by member number, so changed at place 26 gets 126 and
    // meterChannelFlags at place 28 gets 128. Places 0 to 3 hold null pointers, which is why the
    // loop has to start at 4.
    CRMEnergie e(0);
    e.name = "Zähler Haus";
    e.unit = "kW";
    e.currency = "€";
    // clang-format off
    std::int32_t* byNumber[] = {
        nullptr,      nullptr,      nullptr,      nullptr,       &e.value4,     &e.feedingType,
        &e.value6,    &e.value7,    &e.value8,    &e.value9,     &e.value10,    &e.value11,
        &e.value12,   &e.value13,   &e.value14,   &e.value15,    &e.value16,    &e.value17,
        &e.value18,   &e.dataPoint1, &e.value20,  &e.dataPoint2, &e.value22,    &e.dataPoint3,
        &e.value24,   &e.value25,   &e.changed,   &e.value27,    &e.meterChannelFlags,
        &e.value29,   &e.value30,   &e.value31};
    // clang-format on
    for (int n = 4; n <= 31; ++n) *byNumber[n] = 100 + n;
    e.secondUnit = "MWh";
    e.reference = CRMVar(CRMVar::kOutput, 2, 7);
    return e;
}

// The six members that follow from the feeding device, in record order, so a row such as {11, 1,
// 4, 0, 11, 5} reads as three pairs of a data point and the value after it.
struct Feed {
    std::int32_t dataPoint1, value20, dataPoint2, value22, dataPoint3, value24;
    bool operator==(const Feed&) const = default;
};

Feed FeedOf(const CRMEnergie& e) {
    return {e.dataPoint1, e.value20, e.dataPoint2, e.value22, e.dataPoint3, e.value24};
}

// Lets a failed comparison print 11/1/4/0/11/5 instead of raw bytes. It sits in the namespace of
// Feed so that argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& os, const Feed& f) {
    return os << f.dataPoint1 << "/" << f.value20 << "/" << f.dataPoint2 << "/" << f.value22 << "/"
              << f.dataPoint3 << "/" << f.value24;
}

}  // namespace

TEST(RMEnergie, NewInputIsNamedByIndexAndHasNoFeedingDevice) {
    const CRMEnergie e(1);
    EXPECT_EQ(e.name, "Energie 2");
    EXPECT_EQ(e.feedingType, 0);
    EXPECT_EQ(e.reference.kind, CRMVar::kFlag);
    EXPECT_EQ(CRMEnergie().name, "??");
    EXPECT_EQ(CRMEnergie().unit, "");
    EXPECT_EQ(CRMEnergie().reference.kind, CRMVar::kNone);
}

// An empty string takes one zero byte, hence Zeros(4) for four of them, while Zeros(4 * 8) is
// eight words of four bytes.
TEST(RMEnergie, DefaultRecordMatchesHandLayout) {
    // clang-format off
    const Bytes expected = Cat({
        Dwords({0, 0, 0, 0}),                                   // 0, changed, 15, 16
        ArString("Energie 2"), ArString("Wh "),                 // name, unit
        Dwords({0, 0, 0, 0, 1}),                                // 4, 6, 25, 8, 9
        ArString("EUR"),                                        // currency
        Dwords({1500, 7, 0, 0, 0, 0, 0, 1, 0, 3, 4}),           // 10, 12, 7, 17, 5, 19..24
        Dwords({0, 3, 8, 0, 0}),                                // time, 27, 28, 18, 14
        Zeros(4 * 8), Zeros(4), ArString("kWh"),                // eight 0, four empty, 32
        Dwords({0, 7, 1, 0, 0}), Zeros(4 * 4),                  // 11, 13, 30, 29, 31, four 0
        VarRecord(30, 0, 0),
    });
    // clang-format on
    EXPECT_EQ(Hex(RecordBytes(CRMEnergie(1))), Hex(expected));
}

TEST(RMEnergie, RecordOrderWithDistinctValues) {
    // clang-format off
    const Bytes expected = Cat({
        Dwords({0, 126, 115, 116}),
        ArString("Zähler Haus"), ArString("kW"),
        Dwords({104, 106, 125, 108, 109}),
        ArString("€"),
        Dwords({110, 112, 107, 117, 105, 119, 120, 121, 122, 123, 124}),
        Dwords({0, 127, 128, 118, 114}),
        Zeros(4 * 8), Zeros(4), ArString("MWh"),
        Dwords({111, 113, 130, 129, 131}), Zeros(4 * 4),
        VarRecord(10, 2, 7),
    });
    // clang-format on
    EXPECT_EQ(Hex(RecordBytes(DistinctEnergyInput())), Hex(expected));

    // Writing the record again after reading it shows a number that the reader put into the wrong
    // member, because the numeric values differ from each other.
    CRMEnergie read;
    ReadRecord(read, expected);
    EXPECT_EQ(read.currency, "€");
    EXPECT_EQ(read.feedingType, 105);
    EXPECT_EQ(read.meterChannelFlags, 128);
    EXPECT_EQ(read.reference.sub, 7);
    EXPECT_EQ(Hex(RecordBytes(read)), Hex(expected));
}

// The target starts as another element with its own name and defaults, so a member skipped by
// CopyFrom would show in the record.
TEST(RMEnergie, CopyTakesEveryMember) {
    CRMEnergie copy(4);
    copy.CopyFrom(DistinctEnergyInput());
    EXPECT_EQ(Hex(RecordBytes(copy)), Hex(RecordBytes(DistinctEnergyInput())));
}

// For type 62, bit 0 or 1 gives 11 for all three data points. Without them bit 2 offers 18, bit 4
// offers 13 for the second and bit 6 offers 20 for the third. With 16 + 64 the first finds nothing
// and becomes 153; with 4 + 64 the second falls back to 18.
TEST(RMEnergie, DefaultsByFeedingTypeAndMeterFlags) {
    // What a new input has before the defaults run: kept when the meter offers nothing usable.
    const Feed kept{0, 0, 1, 0, 3, 4};
    // clang-format off
    const struct {
        std::int32_t type, flags;
        Feed feed;
    } cases[] = {
        {54, 8, {11, 1, 4, 0, 11, 5}},             // energy sensor, flags not looked at
        {62, 1, {11, 1, 11, 9, 11, 5}},            // meter with energy bit 0
        {62, 2, {11, 1, 11, 9, 11, 5}},            // ... bit 1
        {62, 1 + 4 + 16, {11, 1, 11, 9, 11, 5}},   // the energy bits win over channels
        {62, 4, {18, 1, 18, 9, 18, 5}},
        {62, 16 + 64, {153, 1, 13, 9, 20, 5}},
        {62, 4 + 16, {18, 1, 13, 9, 18, 5}},
        {62, 4 + 64, {18, 1, 18, 9, 20, 5}},
        {62, 8, {153, 1, 153, 9, 153, 5}},         // bit 3 only: no channel of use
        {62, 0, kept},
        {62, 128, kept},                           // no bit 0..6
        {53, 0, {11, 1, 11, 9, 11, 5}},            // pulse input
        {28, 0, {11, 1, 11, 9, 11, 5}},
        {70, 4, {11, 1, 11, 9, 11, 5}},            // flags only count for the meter
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + ", flags " + std::to_string(c.flags));
        // Each row needs a fresh input, because the kept rows expect the constructor's values.
        CRMEnergie e(0);
        e.feedingType = c.type;
        e.meterChannelFlags = c.flags;
        e.SetDefaults(0);
        EXPECT_EQ(FeedOf(e), c.feed);
        EXPECT_EQ(e.changed, 1);
        EXPECT_EQ(e.feedingType, c.type);
        EXPECT_EQ(e.meterChannelFlags, c.flags);
    }
}

TEST(RMEnergie, DefaultsResetTheOtherMembersAndKeepTheFeedingDevice) {
    // The flags value 77 has bit 0 set, yet the second data point becomes 4 and not 11, since type
    // 54 does not look at the flags.
    CRMEnergie e = DistinctEnergyInput();
    e.feedingType = 54;
    e.meterChannelFlags = 77;
    e.SetDefaults(3);
    CRMEnergie expected(3);
    expected.feedingType = 54;
    expected.meterChannelFlags = 77;
    expected.dataPoint1 = 11;
    expected.value20 = 1;
    expected.dataPoint2 = 4;
    expected.value22 = 0;
    expected.dataPoint3 = 11;
    expected.value24 = 5;
    expected.changed = 1;
    EXPECT_EQ(Hex(RecordBytes(e)), Hex(RecordBytes(expected)));
    EXPECT_EQ(e.name, "Energie 4");
}
