// Routing-table rows and ways: defaults, flags, hop rules and their project-file records.
#include <gtest/gtest.h>

#include "model/ReceptionThresholds.h"
#include "model/RoutingRecords.h"
#include "support/ArchiveTestUtil.h"
#include "support/TestServices.h"

namespace {

// Appends one archived empty string per pass, so n gives the number of text fields that close a
// record; 0 gives no bytes.
Bytes EmptyStrings(int n) {
    Bytes out;
    for (int i = 0; i < n; ++i) out = Cat({out, ArString("")});
    return out;
}

// Shared by the record, round-trip and object-array tests. Kind 37 makes the constructor fill the
// function codes 32, 0, 33, 0, and the two flags together are the 0x4008 that the expected record
// holds. A change of a value here needs the same change there.
CSensorEntry FilledSensorEntry() {
    CSensorEntry e(0x00031234, 1, 2, 37,
                   CSensorEntry::kFlagInGroup | CSensorEntry::kFlagMainsPowered);
    // Each array gets a range of its own, so two swapped fields or slots would change the bytes.
    // The last slot, for instance, holds 14, 24, 8, 53 and 64.
    for (int i = 0; i < CSensorEntry::kSlots; ++i) {
        e.BZ[i] = 11 + i;
        e.EZ[i] = 21 + i;
        e.DSpeed[i] = 5 + i;
        e.DPreset[i] = 50 + i;
        e.Reserve[i] = 61 + i;
    }
    // The constructor leaves 0 here, so only a 1 shows that the field reaches the record.
    e.DAndimmen = 1;
    return e;
}

// Restores the wider thresholds that other tests expect.
class ThresholdGuard {
public:
    // As a destructor this also runs when a fatal assertion leaves the test early.
    ~ThresholdGuard() { ApplyGoodConnectionsOnly(TestState(), false); }
};

}  // namespace

// The constructor derives the four function codes from the kind: 37 and 36 fill slots 0 and 2, 10
// goes into slot 0 as it is, and 0 leaves all four at zero. The other slot fields get the same
// defaults whatever the kind, with speed 5 and preset 50 instead of zero.
TEST(RoutingRecordDefaults, SensorEntryKindFillsFunctionCodes) {
    const struct {
        std::int32_t kind;
        std::int32_t functions[4];
    } cases[] = {
        {37, {32, 0, 33, 0}},
        {36, {35, 0, 35, 0}},
        {10, {10, 0, 0, 0}},
        {0, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const CSensorEntry e(7, 1, 2, c.kind, 0x80);
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(e.Adress, 7u);
        EXPECT_EQ(e.ChannelSensor, 1u);
        EXPECT_EQ(e.ChannelAktor, 2u);
        EXPECT_EQ(e.Flags, 0x80u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(e.Funktion[i], c.functions[i]);
            EXPECT_EQ(e.BZ[i], 0);
            EXPECT_EQ(e.EZ[i], 0);
            EXPECT_EQ(e.DSpeed[i], 5);
            EXPECT_EQ(e.DPreset[i], 50);
            EXPECT_EQ(e.Reserve[i], 0);
        }
        EXPECT_EQ(e.DAndimmen, 0);
    }
    // The default constructor must set the same speed and preset as the full one; the last slot is
    // read to show that the fill reaches the end.
    const CSensorEntry loadedDefault;
    EXPECT_EQ(loadedDefault.DSpeed[3], 5);
    EXPECT_EQ(loadedDefault.DPreset[3], 50);
}

// The cases tell a test of bit 0x80 from a comparison of size: 0xFF has the bit and holds no
// target, while the larger 0x100 lacks it and does. A target address of 0 counts as none even with
// clear flags.
TEST(RoutingRecordDefaults, TargetSlotIsChangedAndHoldsATargetBelowFlag128) {
    // Both constructors mark a slot as changed; only a record that was read in can set this to 0.
    EXPECT_EQ(CTargetEntry(1, 2, 3, 0).Changed, 1u);
    EXPECT_EQ(CTargetEntry().Changed, 1u);
    const struct {
        std::uint32_t target;
        std::uint32_t flags;
        bool holds;
    } cases[] = {
        {5, 0, true},     {5, 0x7F, true},  {5, CTargetEntry::kFlagEmpty, false},
        {5, 0xFF, false}, {5, 0x100, true}, {0, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CTargetEntry(9, c.target, 1, c.flags).HoldsTarget(), c.holds)
            << c.target << " flags " << c.flags;
    }
}

// All arguments but the flags are plain numbers that the compiler would let a caller swap, so each
// has a different value here. The first device comes before the next one, unlike in the record,
// which starts with the next.
TEST(RoutingRecordDefaults, RoutingEntryConstructorOrder) {
    const CRoutingEntry e(0x10, 2, 0x20, 0x30, 4, CRoutingEntry::kFlagAnswer);
    EXPECT_EQ(e.AdressFirst, 0x10u);
    EXPECT_EQ(e.ChannelFirst, 2u);
    EXPECT_EQ(e.AdressNext, 0x20u);
    EXPECT_EQ(e.AdressLast, 0x30u);
    EXPECT_EQ(e.ChannelLast, 4u);
    EXPECT_EQ(e.Flags, 1u);
}

// An override of 0 means that none is set, and the measured value counts. Any other value replaces
// it in EffectiveRssi, while Rssi itself stays as measured.
TEST(NeighbourEntry, OverrideCountsInsteadOfMeasuredValue) {
    CNeighbourEntry e(0x00030001, 70);
    EXPECT_EQ(e.RssiOverride, 0);
    EXPECT_EQ(e.EffectiveRssi(), 70);
    e.RssiOverride = kRssiUnreachable;
    EXPECT_EQ(e.EffectiveRssi(), 120);
}

// A way starts with a hop for the source itself, with value 0, so first and last address agree and
// a way over n links has n + 1 hops. The hop counts in the tests below include this one.
TEST(Way, ConstructorMakesTheSourceHop) {
    const CWay way(0x00030001, 0, 3);
    ASSERT_EQ(way.Hops.size(), 1u);
    EXPECT_EQ(way.GetFirstHopAddress(), 0x00030001u);
    EXPECT_EQ(way.GetLastHopAddress(), 0x00030001u);
    EXPECT_EQ(way.Hops[0]->Rssi, 0);
    EXPECT_EQ(way.WorstRssi, 0);
    EXPECT_EQ(way.Extra, 3);
    EXPECT_EQ(way.HasLanHop, 0);

    // Without hops both address getters must answer 0 instead of reaching into an empty list.
    const CWay empty;
    EXPECT_EQ(empty.GetFirstHopAddress(), 0u);
    EXPECT_EQ(empty.GetLastHopAddress(), 0u);
}

// The hop stores the larger of measured value and minimum, but an override goes before both when
// the worst value and the LAN mark are set. With 50, override 30 and minimum 85 the hop stores 85,
// yet the worst value is 30 and the way counts as having a LAN hop. Higher values are worse.
TEST(Way, AddHopRaisesToMinimumAndTracksWorstAndLan) {
    const struct {
        const char* what;
        std::int32_t rssi;
        std::int32_t override;
        std::int32_t minimum;
        std::int32_t storedRssi;
        std::int32_t worst;
        std::int32_t lan;
    } cases[] = {
        {"raised to the minimum", 70, 0, 85, 85, 85, 0},
        {"minimum 0 keeps the value", 70, 0, 0, 70, 70, 0},
        {"above the minimum unchanged", 90, 0, 85, 90, 90, 0},
        {"override keeps counting", 50, 120, 85, 50, 120, 0},
        {"override below minimum", 50, 30, 85, 85, 30, 1},
        {"LAN link", 30, 0, 0, 30, 30, 1},
        {"LAN by override", 70, 30, 0, 70, 30, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CWay way(1, 0, 0);
        CNeighbourEntry entry(2, c.rssi);
        entry.RssiOverride = c.override;
        way.AddHop(entry, c.minimum);
        ASSERT_EQ(way.Hops.size(), 2u);
        EXPECT_EQ(way.Hops[1]->Adress, 2u);
        EXPECT_EQ(way.Hops[1]->Rssi, c.storedRssi);
        EXPECT_EQ(way.Hops[1]->RssiOverride, c.override);
        EXPECT_EQ(way.WorstRssi, c.worst);
        EXPECT_EQ(way.HasLanHop, c.lan);
        EXPECT_EQ(entry.Rssi, c.rssi) << "the way keeps a copy";
    }
}

// The 30 in the middle sets the LAN mark and the 60 after it must not clear it, just as neither
// may lower the worst value from 80.
TEST(Way, WorstNeverDropsAndLanStays) {
    CWay way(1, 0, 0);
    way.AddHop(CNeighbourEntry(2, 80), 0);
    way.AddHop(CNeighbourEntry(3, 30), 0);
    way.AddHop(CNeighbourEntry(4, 60), 0);
    EXPECT_EQ(way.WorstRssi, 80);
    EXPECT_EQ(way.HasLanHop, 1);
    EXPECT_EQ(way.GetLastHopAddress(), 4u);
}

// Hops are held by pointer, so a copy needs hop objects of its own; with shared ones the 99
// written below would show up in the original. Unlike a record, a copy also keeps the override.
TEST(Way, CopyIsDeep) {
    CWay way(1, 0, 2);
    way.AddHop(CNeighbourEntry(2, 60), 0);
    way.Hops[1]->RssiOverride = 30;
    CWay copy(way);
    ASSERT_EQ(copy.Hops.size(), 2u);
    EXPECT_NE(copy.Hops[1].get(), way.Hops[1].get());
    EXPECT_EQ(copy.Hops[1]->RssiOverride, 30);
    EXPECT_EQ(copy.Extra, 2);
    copy.Hops[1]->Rssi = 99;
    EXPECT_EQ(way.Hops[1]->Rssi, 60);

    CWay assigned;
    assigned = way;
    EXPECT_EQ(assigned.Hops.size(), 2u);
    // Still 60: the worst value is set when a hop is added, and an override written into a hop
    // afterwards does not recompute it.
    EXPECT_EQ(assigned.WorstRssi, 60);
}

// The limit depends on the number of hops, source included. With good connections only, 63 passes
// for 2 hops and 69 for 4, but 69 fails for 3, so the wider limit does not yet apply there.
// Without that setting the highest passing values are 67 and 75.
TEST(Way, GoodEnoughFollowsTheThresholds) {
    ThresholdGuard guard;
    // The hops are added with value 0 and the worst value is then written directly, so that hop
    // count and worst value vary independently.
    auto wayOf = [](int hops, std::int32_t worst) {
        CWay way(1, 0, 0);
        for (int i = 1; i < hops; ++i) way.AddHop(CNeighbourEntry(1 + i, 0), 0);
        way.WorstRssi = worst;
        return way;
    };
    const struct {
        bool goodOnly;
        int hops;
        std::int32_t worst;
        bool good;
    } cases[] = {
        {true, 2, 63, true},   {true, 2, 64, false},  {true, 4, 69, true},   {true, 3, 69, false},
        {true, 4, 70, false},  {false, 2, 67, true},  {false, 2, 68, false}, {false, 4, 75, true},
        {false, 4, 76, false}, {false, 3, 75, false},
    };
    for (const auto& c : cases) {
        ApplyGoodConnectionsOnly(TestState(), c.goodOnly);
        EXPECT_EQ(wayOf(c.hops, c.worst).IsGoodEnough(ReceptionThresholdsOf(TestState())), c.good)
            << "good only " << c.goodOnly << ", " << c.hops << " hops, worst " << c.worst;
    }
}

// The record has room for the measured 75 but not for the override 30, which therefore does not
// survive saving. Reading also resets an override already in the object, here 120, to 0.
TEST(RoutingRecordArchive, NeighbourEntryRecordDropsTheOverride) {
    CNeighbourEntry e(0x00031234, 75);
    e.RssiOverride = 30;
    const Bytes expected = Cat({Zeros(16), Dwords({0x00031234, 75}), Zeros(16), ArString("")});
    EXPECT_EQ(Hex(RecordBytes(e)), Hex(expected));

    CNeighbourEntry loaded;
    loaded.RssiOverride = 120;
    ReadRecord(loaded, expected);
    EXPECT_EQ(loaded.Adress, 0x00031234u);
    EXPECT_EQ(loaded.Rssi, 75);
    EXPECT_EQ(loaded.RssiOverride, 0);
}

// The last word of the target record is the changed mark, which the constructor does not take as
// an argument. The routing record puts the next address, 0x20, ahead of the first address and
// channel, 0x10 and 2.
TEST(RoutingRecordArchive, TargetAndRoutingEntryRecords) {
    const CTargetEntry target(0x00030001, 0x00030002, 3, 0x82);
    EXPECT_EQ(Hex(RecordBytes(target)),
              Hex(Cat({Zeros(16), Dwords({0x00030001, 0x00030002, 3, 0x82, 1}), Zeros(12),
                       ArString("")})));

    const CRoutingEntry routing(0x10, 2, 0x20, 0x30, 4, 17);
    EXPECT_EQ(Hex(RecordBytes(routing)),
              Hex(Cat({Zeros(16), Dwords({0x20, 0x10, 2, 0x30, 4, 17}), Zeros(20), ArString("")})));

    CTargetEntry loaded;
    ReadRecord(loaded, Cat({Zeros(16), Dwords({7, 8, 9, 0x80, 0}), Zeros(12), ArString("")}));
    EXPECT_EQ(loaded.AdressNext, 7u);
    EXPECT_EQ(loaded.AdressTarget, 8u);
    EXPECT_EQ(loaded.ChannelTarget, 9u);
    EXPECT_EQ(loaded.Flags, 0x80u);
    EXPECT_EQ(loaded.Changed, 0u);
}

// Function code, BZ and EZ of a slot stand together, while speeds, presets and sixth values follow
// as whole arrays. The gap is four words after slot 1 and one word after the others. The notes
// count slots from 1, so slot 3 with 33, 13, 23 is index 2 in the arrays.
TEST(RoutingRecordArchive, SensorEntryRecordInterleavesSlotsAndGaps) {
    const Bytes expected = Cat({
        Zeros(16),
        Dwords({0x00031234, 1, 2, 0x4008}),
        Dwords({32, 11, 21}),
        Zeros(16),  // slot 1, four reserved words
        Dwords({0, 12, 22}),
        Zeros(4),  // slot 2
        Dwords({33, 13, 23}),
        Zeros(4),  // slot 3
        Dwords({0, 14, 24}),
        Zeros(4),                  // slot 4
        Dwords({5, 6, 7, 8}),      // dimming speeds
        Dwords({50, 51, 52, 53}),  // presets
        Dwords({61, 62, 63, 64}),  // sixth slot values
        Dwords({1}),               // D-andimmen
        Zeros(12),
        Zeros(4),
        Zeros(16),  // reserved words, time, words
        EmptyStrings(2),
    });
    EXPECT_EQ(Hex(RecordBytes(FilledSensorEntry())), Hex(expected));

    CSensorEntry loaded;
    ReadRecord(loaded, expected);
    // Writing the loaded entry again compares all the recorded fields at once; the single checks
    // below show that values also landed at the right index.
    EXPECT_EQ(Hex(RecordBytes(loaded)), Hex(expected));
    EXPECT_EQ(loaded.Funktion[2], 33);
    EXPECT_EQ(loaded.EZ[3], 24);
    EXPECT_EQ(loaded.Reserve[0], 61);
}

// Only the summary of a way is saved: worst value 72, extra 4, and the LAN mark that the hop with
// 30 set.
TEST(RoutingRecordArchive, WayRecordHasNoHops) {
    CWay way(1, 0, 4);
    way.AddHop(CNeighbourEntry(2, 30), 0);
    way.AddHop(CNeighbourEntry(3, 72), 0);
    const Bytes expected =
        Cat({Zeros(16), Dwords({72, 4, 1}), Zeros(36), Zeros(8), Zeros(32), EmptyStrings(4)});
    EXPECT_EQ(Hex(RecordBytes(way)), Hex(expected));

    // Starts with other figures and a source hop of its own, so the checks show that reading
    // replaces the figures and leaves no hops behind.
    CWay loaded(9, 9, 9);
    ReadRecord(loaded, expected);
    EXPECT_EQ(loaded.WorstRssi, 72);
    EXPECT_EQ(loaded.Extra, 4);
    EXPECT_EQ(loaded.HasLanHop, 1);
    EXPECT_TRUE(loaded.Hops.empty());
}

// Addresses and flags with the top bit set and negative numbers must pass through in all 32 bits,
// without clamping or a change of sign.
TEST(RoutingRecordArchive, RoundTripsAreByteIdentical) {
    CNeighbourEntry neighbour(0xFFFFFFFF, -3);
    ExpectRoundTrip(neighbour);
    ExpectRoundTrip(CTargetEntry(0x80000001, 0x00030002, 255, 0xFFFFFFFF));
    ExpectRoundTrip(CRoutingEntry(1, 2, 3, 4, 5, 0x1F));
    ExpectRoundTrip(FilledSensorEntry());
    CWay way(1, -5, 7);
    ExpectRoundTrip(way);
}

TEST(RoutingRecordArchive, ObjectArraysCarryTheClassNames) {
    std::vector<std::unique_ptr<CSensorEntry>> sensors;
    sensors.push_back(std::make_unique<CSensorEntry>(FilledSensorEntry()));
    sensors.push_back(std::make_unique<CSensorEntry>(5, 1, 1, 36, 0));
    std::vector<std::unique_ptr<CNeighbourEntry>> neighbours;
    neighbours.push_back(std::make_unique<CNeighbourEntry>(0x00030001, 64));

    CArchive out;
    out.WriteObjectArray(sensors);
    out.WriteObjectArray(neighbours);
    // Built from a pair of iterators, so the zero bytes in the records do not cut the text short
    // before the class names.
    const std::string text(out.Bytes().begin(), out.Bytes().end());
    EXPECT_NE(text.find("CSensorEntry"), std::string::npos);
    EXPECT_NE(text.find("CNeighbourEntry"), std::string::npos);

    // The arrays must be read in the order and with the types in which they were written, since
    // both share one stream.
    CArchive in(out.Bytes());
    auto readSensors = in.ReadObjectArray<CSensorEntry>(false);
    auto readNeighbours = in.ReadObjectArray<CNeighbourEntry>(false);
    ASSERT_EQ(readSensors.size(), 2u);
    EXPECT_EQ(Hex(RecordBytes(*readSensors[0])), Hex(RecordBytes(*sensors[0])));
    EXPECT_EQ(readSensors[1]->Funktion[2], 35);
    ASSERT_EQ(readNeighbours.size(), 1u);
    EXPECT_EQ(readNeighbours[0]->Rssi, 64);
    // Nothing may be left over; a reader that takes fewer bytes than the writer put out would show
    // here.
    EXPECT_EQ(in.Remaining(), 0u);
}
