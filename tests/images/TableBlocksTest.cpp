/*
 * Pins down how a component's tables are packed into its 30000-byte parameter image and read back
 * out of it. Build tests fill records, call BuildBlocks for one table and compare single bytes at
 * fixed offsets; decode tests hand an image to a second component and check the records that
 * DecodeParameterImage makes from it. The two meet in round trips, where a value must survive its
 * packed form. The image is also the record of what the device holds, so several tests check that
 * a build leaves held bytes alone unless a record really changed. The targets add a step:
 * ApplyLoadRules has to run before BuildParameterImage there, because the rules mark the entries
 * and the pending table that the build then writes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DeviceImageTestUtil.h"
#include "ImageTestSupport.h"
#include "images/ImageEncoding.h"
#include "images/ParameterImage.h"
#include "images/TableBlocks.h"
#include "model/Comp.h"
#include "model/LoadBlocks.h"
#include "model/PercentToByte.h"
#include "support/ArchiveTestUtil.h"
#include "support/TestServices.h"

namespace {

using namespace loadblocks;

constexpr std::size_t kSensorAt = 1200;  // types below 22
// A long entry is a 7-byte head (sender channel, four address bytes, actuator channel, flags) and
// four function slots of 6 bytes: 7 + 4 * 6 = 31.
constexpr std::size_t kLongEntry = 31;

// An entry whose four function slots differ in every value.
std::unique_ptr<CSensorEntry> DistinctEntry(std::uint32_t address) {
    // The constructor takes address, sender channel, actuator channel, function and flags. The
    // loop below overwrites what the function argument sets in Funktion, so a swapped pair of
    // slots or fields shows up as a wrong number.
    auto e = std::make_unique<CSensorEntry>(address, 2, 1, 15, 0x08);
    for (int s = 0; s < CSensorEntry::kSlots; ++s) {
        e->Funktion[s] = 10 + s;
        e->BZ[s] = s + 1;
        e->EZ[s] = 1000 + s;
        e->DSpeed[s] = 20 + s;
        e->DPreset[s] = 30 + 10 * s;
    }
    return e;
}

// Compares with EXPECT rather than ASSERT, so one run reports every field that was lost, and the
// trace names the slot. Reserve and DAndimmen are compared too: a caller must clear them for a
// device version that does not carry them, or the comparison fails.
void ExpectSameSensorEntry(const CSensorEntry& a, const CSensorEntry& b) {
    EXPECT_EQ(a.Adress, b.Adress);
    EXPECT_EQ(a.ChannelSensor, b.ChannelSensor);
    EXPECT_EQ(a.ChannelAktor, b.ChannelAktor);
    EXPECT_EQ(a.Flags, b.Flags);
    for (int s = 0; s < CSensorEntry::kSlots; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(a.Funktion[s], b.Funktion[s]);
        EXPECT_EQ(a.BZ[s], b.BZ[s]);
        EXPECT_EQ(a.EZ[s], b.EZ[s]);
        EXPECT_EQ(a.DSpeed[s], b.DSpeed[s]);
        EXPECT_EQ(a.DPreset[s], b.DPreset[s]);
        EXPECT_EQ(a.Reserve[s], b.Reserve[s]);
    }
    EXPECT_EQ(a.DAndimmen, b.DAndimmen);
}

}  // namespace

// --- sensor table ---

TEST(ImageSensorTable, LongEntriesStoreTheirSlotsInTheOrderZeroTwoOneThree) {
    CComp c = deviceimage::Component(16);
    c.sensorEntries.push_back(DistinctEntry(0x30005));
    BuildBlocks(c, kSensorTable);
    const Bytes& img = c.parameterImage;
    // The head starts with the sender channel, not the address, which puts the address at the
    // unaligned offset 1. Tests that look for the sender therefore read at the entry's start plus
    // 1.
    EXPECT_EQ(Hex(Slice(img, kSensorAt, 7)), Hex(Cat({{2}, LE32(0x30005), {1, 0x08}})));
    struct Slot {
        std::size_t offset;
        int slot;
    };
    // Offset 13 holds slot 2 and offset 19 holds slot 1. Within a slot the function is byte 0, the
    // time byte 1 in tenths of BZ, the end time bytes 2..3 as they stand. For slot 2 at 1213 that
    // gives 12, then 10 * 3 = 30, then 1002.
    for (const Slot& k : {Slot{7, 0}, Slot{13, 2}, Slot{19, 1}, Slot{25, 3}}) {
        SCOPED_TRACE(k.slot);
        const std::size_t at = kSensorAt + k.offset;
        EXPECT_EQ(img[at], 10 + k.slot);
        EXPECT_EQ(img[at + 1], 10 * (k.slot + 1));
        EXPECT_EQ(ImageGetU16(img, at + 2), 1000 + k.slot);
        EXPECT_EQ(Hex(Slice(img, at + 4, 2)), Hex({0, 0}));  // a switching actuator has none
    }
}

// The slot after the last entry ends the device's table: it is emptied in every byte its type
// writes. The slots behind it are no part of the table and keep what the image holds.
TEST(ImageSensorTable, TheSlotAfterTheEntriesIsEmptiedAndTheSlotsBehindItKeepTheirBytes) {
    struct Case {
        int type;
        bool writesBytesFourAndFive;
    };
    // Types 1 and 16 do not write bytes 4 and 5 of a function slot, so emptying must leave those
    // two bytes as held; types 17 and 27 write all six.
    for (const Case& k : {Case{1, false}, Case{16, false}, Case{17, true}, Case{27, true}}) {
        SCOPED_TRACE(k.type);
        CComp c = deviceimage::Component(k.type);
        for (std::uint32_t a : {0x30005u, 0x30006u, 0x30007u}) {
            c.sensorEntries.push_back(DistinctEntry(a));
        }
        // The filler 0xEE tells a byte that was written as zero from one that was never touched.
        // It also makes the slot behind the entries look occupied, since its sender reads as
        // 0xEEEEEEEE, so the build has to empty it.
        std::fill(c.parameterImage.begin(), c.parameterImage.end(), std::uint8_t{0xEE});
        BuildBlocks(c, kSensorTable);
        const Bytes& img = c.parameterImage;
        EXPECT_EQ(ImageGetU32(img, kSensorAt + 2 * kLongEntry + 1), 0x30007u);
        const Bytes keep = k.writesBytesFourAndFive ? Zeros(2) : Bytes{0xEE, 0xEE};
        const Bytes emptySlot = Cat({Zeros(4), keep});
        const Bytes emptyEntry = Cat({Zeros(7), emptySlot, emptySlot, emptySlot, emptySlot});
        // Three entries fill 1200..1292, so the end slot is 1293..1323. The eleven slots checked
        // after it run from 1324 to 1664.
        EXPECT_EQ(Hex(Slice(img, kSensorAt + 3 * kLongEntry, kLongEntry)), Hex(emptyEntry));
        EXPECT_EQ(Hex(Slice(img, kSensorAt + 4 * kLongEntry, 11 * kLongEntry)),
                  Hex(Bytes(11 * kLongEntry, 0xEE)));
    }
}

// A table read from a device ends at a slot whose sender address is 0; whatever else that slot
// holds, the device reads it as the end, and the build leaves it so.
TEST(ImageSensorTable, AnEndSlotThatReadsAsEmptyStaysAsHeld) {
    CComp c = deviceimage::Component(17);
    c.sensorEntries.push_back(DistinctEntry(0x30005));
    std::fill(c.parameterImage.begin(), c.parameterImage.end(), std::uint8_t{0xEE});
    // Zeroes only the four sender bytes of the second slot, at 1232..1235; its other 27 bytes stay
    // 0xEE. A build that emptied the slot again would change those 27 bytes and write to the
    // device for nothing.
    ImagePutU32(c.parameterImage, 0, kSensorAt + kLongEntry + 1);
    const Bytes before = c.parameterImage;
    BuildBlocks(c, kSensorTable);
    EXPECT_EQ(Hex(Slice(c.parameterImage, kSensorAt + kLongEntry, 14 * kLongEntry)),
              Hex(Slice(before, kSensorAt + kLongEntry, 14 * kLongEntry)));
}

TEST(ImageSensorTable, ShortEntriesHoldOnlyTheHead) {
    CComp c = deviceimage::Component(22);  // 100 short entries at 6000
    // The flags value 0x2004 is wider than the single byte the entry has for it: the low byte 0x04
    // is what the image gets.
    c.sensorEntries.push_back(std::make_unique<CSensorEntry>(0x30009, 3, 120, 15, 0x2004));
    std::fill(c.parameterImage.begin(), c.parameterImage.end(), std::uint8_t{0xEE});
    BuildBlocks(c, kSensorTable);
    const Bytes& img = c.parameterImage;
    // The expected 15 bytes are one 7-byte entry, one emptied 7-byte end slot and the first byte
    // behind it, which must still be the filler.
    EXPECT_EQ(Hex(Slice(img, 6000, 15)),
              Hex(Cat({{3}, LE32(0x30009), {120, 0x04}, Zeros(7), {0xEE}})));
}

TEST(ImageSensorTable, DimmingAndAnalogActuatorsCarryFlagsSpeedAndPreset) {
    struct Case {
        int type;
        int swMajor;
        bool flags;
    };
    // The flags depend on type and major version together: type 17 has them at 6 but not at 5,
    // type 25 at 7 but not at 6. Speed and preset are expected in all four cases.
    for (const Case& k :
         {Case{17, 6, true}, Case{17, 5, false}, Case{25, 7, true}, Case{25, 6, false}}) {
        SCOPED_TRACE(testing::Message() << k.type << " V" << k.swMajor);
        CComp c = deviceimage::Component(k.type, k.swMajor);
        auto e = DistinctEntry(0x30005);
        e->Reserve[0] = 1;
        e->Reserve[3] = 1;
        e->DAndimmen = 1;
        // Without flag support the bits cannot come back from the image, so the source record has
        // to hold 0 for the round trip at the end to compare equal.
        if (!k.flags) {
            e->Reserve[0] = e->Reserve[3] = 0;
            e->DAndimmen = 0;
        }
        c.sensorEntries.push_back(std::move(e));
        BuildBlocks(c, kSensorTable);
        const Bytes& img = c.parameterImage;
        const std::size_t slot0 = kSensorAt + 7;
        const std::size_t slot3 = kSensorAt + 25;
        // The flags share the byte with the time. Reserve sets 0x80 in its own slot and DAndimmen
        // sets 0x40 in slot 0, so slot 0 holds 10 + 128 + 64 = 202 and slot 3 holds 40 + 128 =
        // 168. The decode has to strip these bits before it scales the time.
        EXPECT_EQ(img[slot0 + 1], k.flags ? 10 | 0x80 | 0x40 : 10);
        EXPECT_EQ(img[slot3 + 1], k.flags ? 40 | 0x80 : 40);
        EXPECT_EQ(img[slot0 + 4], 20);
        EXPECT_EQ(img[slot0 + 5], PercentToByte(30));

        // A fresh component of the same type and version gets nothing but the image, so whatever
        // it ends up with came through the bytes.
        CComp back = deviceimage::Component(k.type, k.swMajor);
        back.parameterImage = img;
        DecodeParameterImage(TestServices(), back, kSensorTable);
        ASSERT_EQ(back.sensorEntries.size(), 1u);
        ExpectSameSensorEntry(*back.sensorEntries[0], *c.sensorEntries[0]);
    }
}

TEST(ImageSensorTable, PresetPercentagesSurviveTheByteForm) {
    for (int base : {0, 60}) {  // 15 entries x 4 slots cover 0..59, then 60..100
        CComp c = deviceimage::Component(17, 6);
        for (int i = 0; i < 15; ++i) {
            auto e = std::make_unique<CSensorEntry>(0x30001 + i, 0, 0, 14, 0);
            for (int s = 0; s < CSensorEntry::kSlots; ++s) {
                // Each slot gets its own percentage: entry 9, slot 3 of the second pass is 60 + 36
                // + 3 = 99. From entry 10 on the sum reaches 100 and is capped there. A rounding
                // error in the percent-to-byte conversion or its inverse would show at one exact
                // value.
                e->DPreset[s] = std::min(100, base + 4 * i + s);
            }
            c.sensorEntries.push_back(std::move(e));
        }
        BuildBlocks(c, kSensorTable);
        CComp back = deviceimage::Component(17, 6);
        back.parameterImage = c.parameterImage;
        DecodeParameterImage(TestServices(), back, kSensorTable);
        ASSERT_EQ(back.sensorEntries.size(), 15u);
        for (std::size_t i = 0; i < 15; ++i) {
            for (int s = 0; s < CSensorEntry::kSlots; ++s) {
                EXPECT_EQ(back.sensorEntries[i]->DPreset[s], c.sensorEntries[i]->DPreset[s]);
            }
        }
    }
}

// The largest times the table keeps for each kind of slot come back from the device as they
// were given, flags set beside them or not; one more would not.
TEST(ImageSensorTable, TheLargestKeptSlotTimesSurviveTheLoad) {
    struct Case {
        int type;
        int swMajor;
    };
    for (const Case& k :
         {Case{16, 0}, Case{17, 6}, Case{17, 5}, Case{25, 7}, Case{18, 0}, Case{27, 0}}) {
        for (const bool flags : {false, true}) {
            SCOPED_TRACE(testing::Message() << k.type << " V" << k.swMajor << " " << flags);
            CComp c = deviceimage::Component(k.type, k.swMajor);
            auto e = DistinctEntry(0x30005);
            for (int s = 0; s < CSensorEntry::kSlots; ++s) {
                // The limits come from the same functions the program uses, not from numbers
                // written here. They depend on the component, and for BZ on the slot as well, so
                // the type and version must be set before they are asked.
                e->BZ[s] = LargestSlotTime(c, s);
                e->EZ[s] = LargestSlotEndTime(c);
                // Only type 17 at version 6 and type 25 at version 7 pass this condition. For them
                // the largest time has to fit beside the flag bits in the same byte; the other
                // cases run both passes with the flags at 0.
                e->Reserve[s] = flags && k.type != 27 && k.swMajor >= 6;
            }
            e->DAndimmen = flags && k.type != 27 && k.swMajor >= 6;
            c.sensorEntries.push_back(std::move(e));
            BuildBlocks(c, kSensorTable);
            CComp back = deviceimage::Component(k.type, k.swMajor);
            back.parameterImage = c.parameterImage;
            DecodeParameterImage(TestServices(), back, kSensorTable);
            ASSERT_EQ(back.sensorEntries.size(), 1u);
            for (int s = 0; s < CSensorEntry::kSlots; ++s) {
                EXPECT_EQ(back.sensorEntries[0]->BZ[s], c.sensorEntries[0]->BZ[s]) << s;
                EXPECT_EQ(back.sensorEntries[0]->EZ[s], c.sensorEntries[0]->EZ[s]) << s;
            }
        }
    }
}

TEST(ImageSensorTable, BlindRunTimes) {
    CComp c = deviceimage::Component(27);
    auto e = DistinctEntry(0x30005);
    // The end time counts tenths of a second, so 600 is 60 s. The record's 45000 is a marker
    // rather than a duration: the image holds 0xFFFF for it, and type 27 turns that back into
    // 45000.
    e->EZ[0] = 45000;  // endless
    e->EZ[1] = 0;      // reads back as the default run time
    e->BZ[2] = 300;    // beyond the time byte, kept in bytes 4..5
    c.sensorEntries.push_back(std::move(e));
    BuildBlocks(c, kSensorTable);
    const Bytes& img = c.parameterImage;
    EXPECT_EQ(ImageGetU16(img, kSensorAt + 7 + 2), 0xFFFF);
    // Offset 13 belongs to slot 2, whose BZ is 300. Scaled by ten it would not fit one byte, so
    // the plain value goes into bytes 4..5 of the slot.
    EXPECT_EQ(ImageGetU16(img, kSensorAt + 13 + 4), 300);

    CComp back = deviceimage::Component(27);
    back.parameterImage = img;
    DecodeParameterImage(TestServices(), back, kSensorTable);
    ASSERT_EQ(back.sensorEntries.size(), 1u);
    const CSensorEntry& r = *back.sensorEntries[0];
    EXPECT_EQ(r.EZ[0], 45000);
    EXPECT_EQ(r.EZ[1], 600);
    EXPECT_EQ(r.EZ[2], 1002);
    EXPECT_EQ(r.BZ[2], 300);

    // The same bytes are read as type 18 to show which rules belong to the type: both types turn 0
    // into 600, but type 18 hands 0xFFFF through unchanged.
    CComp blind18 = deviceimage::Component(18);
    blind18.parameterImage = img;
    DecodeParameterImage(TestServices(), blind18, kSensorTable);
    EXPECT_EQ(blind18.sensorEntries[0]->EZ[1], 600);
    EXPECT_EQ(blind18.sensorEntries[0]->EZ[0], 0xFFFF);  // only the type 27 knows "endless"
}

// A blind's end time of 0 reads back as the default run time; a record holding that default must
// still reach a device holding 0: a new link lands in an all-zero slot.
TEST(ImageSensorTable, ABlindsDefaultRunTimeReachesASlotHoldingZero) {
    for (const int type : {18, 27}) {
        SCOPED_TRACE(type);
        CComp c = deviceimage::Component(type);
        // Clears 1200..1399, which covers the first six long slots, so the new link meets a slot
        // with sender 0 and end times of 0. A build that compared only the values as read would
        // take 0 and 600 for equal and leave the 0 standing.
        std::fill(c.parameterImage.begin() + kSensorAt, c.parameterImage.begin() + 1400, 0);
        auto e = std::make_unique<CSensorEntry>(0x30005, 0, 0, 36, 0);
        e->EZ[0] = 600;
        e->EZ[2] = 600;
        c.sensorEntries.push_back(std::move(e));
        BuildBlocks(c, kSensorTable);
        // Slots 0, 2 and 1 at 7, 13 and 19.
        EXPECT_EQ(ImageGetU16(c.parameterImage, kSensorAt + 7 + 2), 600);
        EXPECT_EQ(ImageGetU16(c.parameterImage, kSensorAt + 13 + 2), 600);
        EXPECT_EQ(ImageGetU16(c.parameterImage, kSensorAt + 19 + 2), 0) << "slot 1 holds 0";
    }
}

namespace {

// A blind actuator 27 whose table was read in: entry A opens and closes without a run time
// ("Tastbetrieb", 0, read as 60 s), entry B for 30 s; both hold 0 in slots 1 and 3.
CComp BlindReadIn() {
    constexpr std::int32_t kOpenClose = 37;  // "Öffnen" in slot 0, "Schließen" in slot 2
    CComp device = deviceimage::Component(27);
    // Starting from all zeros makes every byte of the table known, which the exact
    // before-and-after lists further down rely on.
    device.parameterImage.assign(CComp::kImageSize, 0);
    for (const std::uint32_t sensor : {0x30005u, 0x30006u}) {
        device.sensorEntries.push_back(std::make_unique<CSensorEntry>(sensor, 0, 0, kOpenClose, 0));
    }
    CSensorEntry& b = *device.sensorEntries[1];
    // 300 tenths are 30 s and are stored low byte first as 44 and 1 (300 = 256 + 44). Entry A
    // keeps its 0.
    b.EZ[0] = b.EZ[2] = 300;
    BuildBlocks(device, kSensorTable);
    // The records are made by the decode and not copied from the device component. So A's end
    // times read 600 here while the image still holds 0, and that gap is what the tests using this
    // helper are about.
    CComp c = deviceimage::Component(27);
    c.parameterImage = device.parameterImage;
    DecodeParameterImage(TestServices(), c, kSensorTable);
    return c;
}

// The bytes of the first three table slots that differ, as "offset: before -> after".
std::vector<std::string> TableChanges(const Bytes& before, const Bytes& after) {
    std::vector<std::string> out;
    // The window is 3 * 31 = 93 bytes, offsets 0 to 92, enough for entries A and B and one new
    // link. Changes outside it are not reported.
    for (std::size_t at = kSensorAt; at < kSensorAt + 3 * kLongEntry; ++at) {
        if (before[at] == after[at]) continue;
        out.push_back(std::to_string(at - kSensorAt) + ": " + std::to_string(before[at]) + " -> " +
                      std::to_string(after[at]));
    }
    return out;
}

}  // namespace

// What a load of the table writes after a read-in: a function slot nobody changed keeps the bytes
// the device holds, though its 0 reads as 60 s; a changed slot and a new link get the record.
// Entry A at 0, B at 31, a third at 62; slot 0 at +7, slot 2 at +13; the end time at +2 in a slot.
TEST(ImageSensorTable, AFunctionSlotNobodyChangedKeepsTheDevicesBytes) {
    // Each case gives one change to the records and the complete list of bytes it may alter.
    // Multi-byte values show only the bytes that differ: 300 to 350 is 44, 1 to 94, 1, so just
    // offset 31 + 7 + 2 = 40 appears.
    const struct {
        const char* what;
        std::function<void(CComp&)> change;
        std::vector<std::string> written;
    } cases[] = {
        {"nothing", [](CComp&) {}, {}},
        {"B's run time 30 s -> 35 s",
         [](CComp& c) { c.sensorEntries[1]->EZ[0] = 350; },
         {"40: 44 -> 94"}},
        {"B's slot 2 moved to 60 s and back",
         [](CComp& c) {
             // Two assignments that cancel out must write nothing, so what counts is the value at
             // build time and not whether a field was ever assigned.
             c.sensorEntries[1]->EZ[2] = 600;
             c.sensorEntries[1]->EZ[2] = 300;
         },
         {}},
        {"A's slot 2 made \"Stop\": it gets the run time the window shows",
         [](CComp& c) { c.sensorEntries[0]->Funktion[2] = 34; },
         {"13: 33 -> 34", "15: 0 -> 88", "16: 0 -> 2"}},
        {"A deleted: B moves up with its bytes, its old place ends the table",
         [](CComp& c) { c.DeleteSensorEntry(0); },
         {"1: 5 -> 6", "9: 0 -> 44", "10: 0 -> 1", "15: 0 -> 44", "16: 0 -> 1", "32: 6 -> 0",
          "34: 3 -> 0", "38: 32 -> 0", "40: 44 -> 0", "41: 1 -> 0", "44: 33 -> 0", "46: 44 -> 0",
          "47: 1 -> 0"}},
        {"a new link with the default run time",
         [](CComp& c) {
             // The third entry starts at 62. Its sender 0x30007 shows as 7 at 63 and 3 at 65,
             // function 37 as 32 at 69 and 33 at 75, and the run time 600 as 88 and 2 (2 * 256 +
             // 88) at 71 and 72. Slot 2 was given no end time, so its 0 makes no line.
             c.sensorEntries.push_back(std::make_unique<CSensorEntry>(0x30007, 0, 0, 37, 0));
             c.sensorEntries[2]->EZ[0] = 600;
         },
         {"63: 0 -> 7", "65: 0 -> 3", "69: 0 -> 32", "71: 0 -> 88", "72: 0 -> 2", "75: 0 -> 33"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        CComp c = BlindReadIn();
        // The copy has to be taken before the change and the build, because BuildBlocks writes
        // into the component's own image.
        const Bytes read = c.parameterImage;
        k.change(c);
        BuildBlocks(c, kSensorTable);
        EXPECT_EQ(TableChanges(read, c.parameterImage), k.written);
    }
}

// The project file keeps no bytes beside the image: the image's table is the device's as last
// read in or loaded, so B's change alone is written after the project is opened again, whether
// the table was saved loaded or still waiting for the load of a change (made in the office,
// loaded on site).
TEST(ImageSensorTable, AProjectOpenedAgainKeepsWhatTheDeviceHolds) {
    for (const bool waiting : {false, true}) {
        SCOPED_TRACE(waiting ? "saved waiting for a load" : "saved loaded");
        CComp read = BlindReadIn();
        // The pending mask is part of what is saved. Neither state may change what counts as held
        // by the device: if A's zeros were treated as unsaved changes, its 600 would be written
        // and further offsets would join the list.
        read.pendingMask = waiting ? kSensorTable : 0;
        CComp opened;
        ReadRecord(opened, RecordBytes(read));
        const Bytes image = opened.parameterImage;
        opened.sensorEntries[1]->EZ[0] = 350;
        BuildBlocks(opened, kSensorTable);
        const std::vector<std::string> written = TableChanges(image, opened.parameterImage);
        EXPECT_EQ(written, std::vector<std::string>{"40: 44 -> 94"});
    }
}

TEST(ImageSensorTable, DecodeEndsAtTheFirstEmptySenderAndOnlyForSensorTableKinds) {
    Bytes image(30000, 0);
    // Slot 2 is left with sender 0 and slot 3 is filled behind it. The decode has to stop at the
    // gap, so entry 0x30013 must not appear.
    for (std::size_t slot : {0u, 1u, 3u}) {
        ImagePutByte(image, 4, kSensorAt + slot * kLongEntry);
        ImagePutU32(image, 0x30010 + slot, kSensorAt + slot * kLongEntry + 1);
    }
    CComp c = deviceimage::Component(16);
    // An entry that the image does not contain. It must be gone after the decode, since the table
    // read in replaces the list instead of adding to it.
    c.sensorEntries.push_back(DistinctEntry(0x39999));
    c.parameterImage = image;
    DecodeParameterImage(TestServices(), c, kSensorTable);
    ASSERT_EQ(c.sensorEntries.size(), 2u);
    EXPECT_EQ(c.sensorEntries[1]->Adress, 0x30011u);
    EXPECT_EQ(c.sensorEntries[1]->ChannelSensor, 4u);

    // Type 1 gets its table written by a build, as the emptied-slot test shows, yet a decode does
    // not take entries from it. Its own record survives although the image holds a readable table.
    CComp button = deviceimage::Component(1);
    button.sensorEntries.push_back(DistinctEntry(0x39999));
    button.parameterImage = image;
    DecodeParameterImage(TestServices(), button, kSensorTable);
    ASSERT_EQ(button.sensorEntries.size(), 1u);
    EXPECT_EQ(button.sensorEntries[0]->Adress, 0x39999u);
}

TEST(ImageSensorTable, FullShortTableOfARoomManagerRoundTrips) {
    CComp c = deviceimage::Component(67);
    for (int i = 0; i < 70; ++i) {
        c.sensorEntries.push_back(std::make_unique<CSensorEntry>(0x30100 + i, i, 100 + i, 15, 1));
    }
    BuildBlocks(c, kSensorTable);
    // Type 67 keeps 7-byte entries from 5000, so the last of the 70 starts at 5483 and its sender
    // at 5484.
    EXPECT_EQ(ImageGetU32(c.parameterImage, 5000 + 69 * 7 + 1), 0x30100u + 69);
    CComp back = deviceimage::Component(67);
    back.parameterImage = c.parameterImage;
    DecodeParameterImage(TestServices(), back, kSensorTable);
    ASSERT_EQ(back.sensorEntries.size(), 70u);
    EXPECT_EQ(back.sensorEntries[69]->ChannelAktor, 169u);
}

// --- routing table ---

TEST(ImageRoutingTable, EntriesThenZeroSlotsUpToTheMaximum) {
    CComp c = deviceimage::Component(16);
    c.routingEntries.push_back(
        std::make_unique<CRoutingEntry>(0x30001, 2, 0x30002, 0x30003, 4, 0x11));
    std::fill(c.parameterImage.begin(), c.parameterImage.end(), std::uint8_t{0xEE});
    BuildBlocks(c, kRoutingTable);
    const Bytes& img = c.parameterImage;
    // The order in the image differs from the constructor's: first channel, first address, next
    // address at offset 5, last channel, last address, flags, 15 bytes in all.
    EXPECT_EQ(Hex(Slice(img, 500, 15)),
              Hex(Cat({{2}, LE32(0x30001), LE32(0x30002), {4}, LE32(0x30003), {0x11}})));
    // Unlike the sensor table, every unused slot is zeroed and not just the one after the entries:
    // 14 slots from 515 to 724. Byte 725 is the first one behind the table and keeps its filler.
    EXPECT_EQ(Hex(Slice(img, 515, 14 * 15)), Hex(Zeros(14 * 15)));
    EXPECT_EQ(img[500 + 15 * 15], 0xEE);
}

TEST(ImageRoutingTable, DecodeEndsAtTheFirstEmptyNextAddress) {
    CComp source = deviceimage::Component(16);
    source.routingEntries.push_back(std::make_unique<CRoutingEntry>(1, 2, 3, 4, 5, 6));
    BuildBlocks(source, kRoutingTable);
    Bytes image = source.parameterImage;
    // This sets the next address at 535, in the slot starting at 530. The slot at 515 still has
    // next address 0 from the build, so the decode must end there and never reach this one.
    ImagePutU32(image, 0x30099, 500 + 2 * 15 + 5);  // a third slot behind the empty second

    CComp c = deviceimage::Component(16);
    c.routingEntries.push_back(std::make_unique<CRoutingEntry>(9, 9, 9, 9, 9, 9));
    c.parameterImage = image;
    DecodeParameterImage(TestServices(), c, kRoutingTable);
    ASSERT_EQ(c.routingEntries.size(), 1u);
    const CRoutingEntry& r = *c.routingEntries[0];
    EXPECT_EQ((std::array{r.AdressFirst, r.ChannelFirst, r.AdressNext, r.AdressLast, r.ChannelLast,
                          r.Flags}),
              (std::array<std::uint32_t, 6>{1, 2, 3, 4, 5, 6}));

    // For a type without a routing table the decode leaves the list as it is instead of clearing
    // it, so the entry made here has to remain.
    CComp sensor = deviceimage::Component(23);  // keeps no routing table
    sensor.routingEntries.push_back(std::make_unique<CRoutingEntry>(9, 9, 9, 9, 9, 9));
    sensor.parameterImage = image;
    DecodeParameterImage(TestServices(), sensor, kRoutingTable);
    EXPECT_EQ(sensor.routingEntries.size(), 1u);
}

// --- target table ---

TEST(ImageTargetTable, EntriesAtTheTableAddress) {
    CComp c = deviceimage::Component(3);  // four slots at 360
    c.targetEntries[1]->AdressNext = 0x30002;
    c.targetEntries[1]->AdressTarget = 0x30003;
    c.targetEntries[1]->ChannelTarget = 7;
    c.targetEntries[1]->Flags = 4;
    BuildBlocks(c, kTargetTable);
    // A target takes 10 bytes: next address, target channel, target address, flags. Entry 1
    // therefore lies at 370, and its position in the list decides its place in the image.
    EXPECT_EQ(Hex(Slice(c.parameterImage, 370, 10)),
              Hex(Cat({LE32(0x30002), {7}, LE32(0x30003), {4}})));
}

TEST(ImageTargetTable, RemovedTargetsAreEmptiedAndMarkedEvenWithNothingPending) {
    CComp c = deviceimage::Component(3);
    // Clearing the marks first means that a Changed of 1 on entry 2 can only come from the calls
    // below, and that entry 1 proves they mark nothing else.
    for (auto& e : c.targetEntries) e->Changed = 0;
    CTargetEntry& removed = *c.targetEntries[2];
    removed.AdressNext = 0x30002;
    removed.AdressTarget = 0x30003;
    removed.ChannelTarget = 5;
    // 0x84 has bit 7 set, which means an empty target, while the addresses are still filled in.
    // The rules reduce such an entry to zeros in all four fields.
    removed.Flags = 0x84;
    c.pendingMask = 0;
    ApplyLoadRules(TestServices(), c);
    BuildParameterImage(TestServices(), c);
    const CTargetEntry& e = *c.targetEntries[2];
    EXPECT_EQ((std::array{e.AdressNext, e.AdressTarget, e.ChannelTarget, e.Flags}),
              (std::array<std::uint32_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(e.Changed, 1u);
    EXPECT_EQ(c.targetEntries[1]->Changed, 0u);
    EXPECT_NE(c.pendingMask & kTargetTable, 0u);
    // Marked in the same build, so the emptied slot is written at once.
    EXPECT_EQ(Hex(Slice(c.parameterImage, 380, 10)), Hex(Zeros(10)));
}

// A slot the device holds with flag bit 7 set (empty to the device) is read in and built back as
// held; a slot the device holds as a target and the program then empties is cleared.
TEST(ImageTargetTable, OnlyASlotEmptiedInTheProgramIsClearedAfterARead) {
    struct Case {
        const char* what;
        std::uint8_t heldFlags;
        bool emptiedInProgram;
        std::uint32_t targetSetInProgram;  // 0: left as read
        bool cleared;
    };
    // Bit 7 alone does not decide. The first two cases have it set and match the image, so nothing
    // is written or marked; the last two no longer match what was read and are cleared. In the
    // fourth the new target address is dropped as well, because the flag still says empty.
    const Case cases[] = {
        {"held 0xFF, untouched", 0xFF, false, 0, false},
        {"held 0x84, untouched", 0x84, false, 0, false},
        {"held 0x04, emptied in the program", 0x04, true, 0, true},
        {"held 0x84, its target changed in the program", 0x84, false, 0x30004, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CComp c = deviceimage::Component(2);  // two slots at 360
        const Bytes held = Cat({LE32(0x30002), {5}, LE32(0x30003), {k.heldFlags}});
        std::copy(held.begin(), held.end(), c.parameterImage.begin() + 370);
        DecodeParameterImage(TestServices(), c, kTargetTable);
        CTargetEntry& e = *c.targetEntries[1];
        // The mark is reset after the decode, so its value at the end tells only what the load
        // rules did.
        e.Changed = 0;
        if (k.emptiedInProgram) e.Flags |= CTargetEntry::kFlagEmpty;
        if (k.targetSetInProgram != 0) e.AdressTarget = k.targetSetInProgram;
        c.pendingMask = 0;
        ApplyLoadRules(TestServices(), c);
        BuildParameterImage(TestServices(), c);
        EXPECT_EQ(Hex(Slice(c.parameterImage, 370, 10)), Hex(k.cleared ? Zeros(10) : held));
        EXPECT_EQ((c.pendingMask & kTargetTable) != 0, k.cleared);
        EXPECT_EQ(e.Changed, k.cleared ? 1u : 0u);
    }
}

TEST(ImageTargetTable, WritesNoMoreThanSlotsEntriesAndTheTypesCount) {
    struct Case {
        int type;
        int swMajor;
        int slots;
        std::size_t entries;
        std::size_t address;
        std::size_t written;
    };
    // The number written is the smallest of the slot count, the entry count and what the type and
    // version allow. Type 67 allows 131 targets at version 38 and 251 at 39. In the last case the
    // image is the limit: (30000 - 360) / 10 = 2964.
    const Case cases[] = {
        {2, 0, 2, 5, 360, 2},  // two slots, five entries
        {2, 0, 5, 2, 360, 2},  // five slots, two entries
        {67, 38, 251, 251, 2000, 131},
        {67, 39, 251, 251, 2000, 251},
        {22, 0, 300, 300, 2200, 100},
        // A slot count from a damaged file: the table stops at the end of the image.
        {2, 0, 5000, 5000, 360, (30000 - 360) / 10},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.type << " " << k.slots << "/" << k.entries);
        CComp c = deviceimage::Component(k.type, k.swMajor);
        // For type 67 the version is also set on the room manager part, so that both places agree
        // on which target count applies.
        if (k.type == 67) c.roomManager.softwareVersion[0] = k.swMajor;
        c.targetSlots = k.slots;
        c.targetEntries.clear();
        for (std::size_t i = 0; i < k.entries; ++i) {
            c.targetEntries.push_back(std::make_unique<CTargetEntry>(1, 1, 1, 1));
        }
        BuildBlocks(c, kTargetTable);
        ASSERT_EQ(c.parameterImage.size(), 30000u);
        const std::size_t last = k.address + (k.written - 1) * 10;
        EXPECT_EQ(ImageGetU32(c.parameterImage, last), 1u);
        // The slot behind the last one written must still read 0. With 2964 targets the last
        // starts at 29990 and no slot follows it, so the check is skipped to stay inside the
        // image.
        if (last + 10 + 10 <= 30000) {
            EXPECT_EQ(ImageGetU32(c.parameterImage, last + 10), 0u);
        }
    }
}

TEST(ImageTargetTable, DecodeMakesOneEntryPerSlotEmptyOnesIncluded) {
    CComp c = deviceimage::Component(2);
    ImagePutU32(c.parameterImage, 0x30002, 360);
    ImagePutByte(c.parameterImage, 3, 364);
    ImagePutU32(c.parameterImage, 0x30003, 365);
    // Byte 379 is the flags byte of the second slot, 370 + 9. Targets have no end marker: an empty
    // slot still becomes an entry, so that list index and slot number stay the same.
    ImagePutByte(c.parameterImage, 0x80, 379);
    DecodeParameterImage(TestServices(), c, kTargetTable);
    ASSERT_EQ(c.targetEntries.size(), 2u);
    const CTargetEntry& a = *c.targetEntries[0];
    EXPECT_EQ((std::array{a.AdressNext, a.ChannelTarget, a.AdressTarget, a.Flags}),
              (std::array<std::uint32_t, 4>{0x30002, 3, 0x30003, 0}));
    EXPECT_EQ(c.targetEntries[1]->AdressTarget, 0u);
    EXPECT_EQ(c.targetEntries[1]->Flags, 0x80u);

    CComp damaged = deviceimage::Component(2);
    // The slot count would reach far beyond the image. The decode must cut it to the 2964 slots
    // that fit, or it would read past the end of the buffer.
    damaged.targetSlots = 1000000;
    DecodeParameterImage(TestServices(), damaged, kTargetTable);
    EXPECT_EQ(damaged.targetEntries.size(), (30000u - 360) / 10);

    CComp actuator = deviceimage::Component(16);  // keeps no target table
    actuator.targetEntries.push_back(std::make_unique<CTargetEntry>(1, 1, 1, 1));
    DecodeParameterImage(TestServices(), actuator, kTargetTable);
    EXPECT_EQ(actuator.targetEntries.size(), 1u);
}

// --- neighbour list ---

TEST(ImageNeighbours, MainsPoweredDevicesReadTheListUpToTheFirstEmptyRecord) {
    Bytes image(30000, 0);
    // A neighbour record is 5 bytes, the address and then one byte for Rssi. The third record at
    // 910 stays zero and ends the list, so the one at 915 must not be read.
    ImagePutU32(image, 0x30001, 900);
    ImagePutByte(image, 70, 904);
    ImagePutU32(image, 0x30002, 905);
    ImagePutByte(image, 85, 909);
    ImagePutU32(image, 0x30003, 915);  // behind the empty third record
    // A batteryState of 7 stands for mains power here. With 4 the decode has to leave the existing
    // entry and its value of 100 alone.
    for (int battery : {7, 4}) {
        SCOPED_TRACE(battery);
        CComp c = deviceimage::Component(16);
        c.batteryState = battery;
        c.neighbourEntries.push_back(std::make_unique<CNeighbourEntry>(0x30002, 100));
        c.parameterImage = image;
        DecodeParameterImage(TestServices(), c, kReceptionTable);
        if (battery != 7) {
            ASSERT_EQ(c.neighbourEntries.size(), 1u);
            EXPECT_EQ(c.neighbourEntries[0]->Rssi, 100);
            continue;
        }
        ASSERT_EQ(c.neighbourEntries.size(), 2u);
        // The list read in is merged by address and does not replace what is there. 0x30002 keeps
        // its place at index 0 with the new value, and 0x30001, though first in the image, is
        // appended behind it.
        EXPECT_EQ(c.neighbourEntries[0]->Rssi, 85);  // known neighbour: value updated
        EXPECT_EQ(c.neighbourEntries[1]->Adress, 0x30001u);
        EXPECT_EQ(c.neighbourEntries[1]->Rssi, 70);
    }
}

TEST(ImageNeighbours, FiftyRecordsAtMost) {
    CComp c = deviceimage::Component(16);
    // Sixty records without a gap fill 900..1199, right up to the sensor table at 1200. Since no
    // empty record ends the list, only the limit of 50 can stop the decode, at 1150.
    for (int i = 0; i < 60; ++i) ImagePutU32(c.parameterImage, 0x30001 + i, 900 + 5 * i);
    DecodeParameterImage(TestServices(), c, kReceptionTable);
    EXPECT_EQ(c.neighbourEntries.size(), 50u);
}
