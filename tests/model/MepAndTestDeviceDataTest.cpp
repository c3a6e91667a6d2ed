// Energy meter interface and test device data, and the percentage byte.

#include <gtest/gtest.h>

#include "model/MepDevice.h"
#include "model/PercentToByte.h"
#include "model/Testgerat.h"
#include "support/ArchiveTestUtil.h"

// --- energy meter interface ---

TEST(MepDeviceRecord, DefaultRecord) {
    // The output matrix takes 100 words, ten rows of ten, with ones on and above the diagonal of
    // its first four rows and columns. The tariff block after it likewise has room for ten tariffs
    // of four words: four are filled with 1, 30, 0, 30 and the 24 words behind them stay zero.
    const Bytes expected = Cat({
        Dwords({1}),
        Zeros(20),
        Dwords({0, 0}),
        Zeros(4),
        Dwords({1}),  // version, configured, hourly
        Dwords({1, 1, 1, 1}),
        Zeros(24),
        Dwords({0, 1, 1, 1}),
        Zeros(24),
        Dwords({0, 0, 1, 1}),
        Zeros(24),
        Dwords({0, 0, 0, 1}),  // tariff output matrix
        Zeros(66 * 4),
        Dwords({1, 30, 0, 30, 1, 30, 0, 30, 1, 30, 0, 30, 1, 30, 0, 30}),
        Zeros(24 * 4),
        Dwords({1, 30, 1, 30, 4, 0, 30, 0, 30, 4, 1, 30, 3, 5}),
        Zeros(8),
        Dwords({0, 0, 0, 0}),
        Zeros(24),
        Dwords({10, 60, 10, 10, 60, 10}),
        Zeros(8),
        Zeros(4),
        Zeros(20),
        Bytes{3, '?', '?', '?'},
        Zeros(3),
    });
    EXPECT_EQ(Hex(RecordBytes(CMepDevice())), Hex(expected));
}

// Gives each field a value of its own, so that two swapped fields show up in the bytes. A round
// trip alone would miss a swap made in both reading and writing.
TEST(MepDeviceRecord, FieldsStandInRecordOrder) {
    // Item 10 of the record: fields 16, 12, 15, 11, 2, 14, 10, 13, 9, 1, 17, 18, 60, 59;
    // item 14: fields 4, 6, 8, 3, 5, 7.
    CMepDevice source;
    // The value is 100 plus the field number listed above: field 16 becomes 116, field 12 becomes
    // 112.
    source.energyActive = 116;
    source.energyInterval = 112;
    source.powerActive = 115;
    source.furtherIntervals = {109, 110, 111};
    source.sendStepB = 102;
    source.furtherSettings = {113, 114};
    source.sendStepA = 101;
    source.tariffInfoActive = 117;
    source.tariffInfoInterval = 118;
    source.repetitionCount = 160;
    source.repetitionWait = 159;
    source.sendParam1A = 103;
    source.sendParam1B = 104;
    source.sendParam2A = 105;
    source.sendParam2B = 106;
    source.sendParam3A = 107;
    source.sendParam3B = 108;
    source.meterVersion = 154;
    // Assigned directly, because SetConfigured would turn 152 into 1 and the field could no longer
    // be told apart.
    source.configured = 152;
    source.outputConfirmation = {155, 156, 157, 158};
    for (int t = 0; t < 4; ++t) {
        source.tariffEnergyActive[t] = 131 + t;
        source.tariffEnergyIntervals[t] = 123 + t;
        source.furtherTariffFlags[t] = 127 + t;
        source.furtherTariffIntervals[t] = 119 + t;
    }
    const Bytes bytes = RecordBytes(source);
    // Reads the little-endian word at a word index, not a byte offset. This works as long as only
    // 4-byte values stand before it, so it must not be used behind the serial number string at the
    // end.
    auto dwordAt = [&](std::size_t index) {
        return static_cast<std::int64_t>(bytes[index * 4] | bytes[index * 4 + 1] << 8 |
                                         bytes[index * 4 + 2] << 16 | bytes[index * 4 + 3] << 24);
    };
    EXPECT_EQ(dwordAt(6), 154);
    EXPECT_EQ(dwordAt(7), 152);
    // Word 110: ten words of header, then the 100 words of the output matrix, split here after its
    // last one (34 + 66).
    const std::size_t tariffBlock = 1 + 5 + 2 + 1 + 1 + 34 + 66;
    // Each tariff takes four consecutive words that come from four different arrays. Tariff 1
    // starts at word 114 with 132, 124, 128, 120.
    for (std::size_t t = 0; t < 4; ++t) {
        EXPECT_EQ(dwordAt(tariffBlock + 4 * t), 131 + static_cast<std::int64_t>(t));
        EXPECT_EQ(dwordAt(tariffBlock + 4 * t + 1), 123 + static_cast<std::int64_t>(t));
        EXPECT_EQ(dwordAt(tariffBlock + 4 * t + 2), 127 + static_cast<std::int64_t>(t));
        EXPECT_EQ(dwordAt(tariffBlock + 4 * t + 3), 119 + static_cast<std::int64_t>(t));
    }
    // Word 150, behind the four filled tariffs (16 words) and the six empty ones (24 words).
    const std::size_t sendBlock = tariffBlock + 16 + 24;
    // The further intervals and settings are stored interleaved and from the highest index down:
    // 111, 114, 110, 113, 109. A change to the order of the array members would therefore break
    // existing records.
    const std::int64_t sendOrder[] = {116, 112, 115, 111, 102, 114, 110,
                                      113, 109, 101, 117, 118, 160, 159};
    for (std::size_t i = 0; i < 14; ++i) EXPECT_EQ(dwordAt(sendBlock + i), sendOrder[i]) << i;
    // The 14 words above are followed by two zero words, so the confirmations start at 16. Six
    // more zero words put the send parameters at 26.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(dwordAt(sendBlock + 16 + i), 155 + static_cast<std::int64_t>(i));
    // The three B parameters stand before the three A parameters.
    const std::int64_t paramOrder[] = {104, 106, 108, 103, 105, 107};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(dwordAt(sendBlock + 26 + i), paramOrder[i]) << i;

    // Goes through reading, copying and writing again, so a field forgotten in any of the three
    // shows up in the final comparison.
    CMepDevice loaded;
    ReadRecord(loaded, bytes);
    CMepDevice copy;
    copy.CopyFrom(loaded);
    EXPECT_EQ(copy.furtherIntervals, source.furtherIntervals);
    EXPECT_EQ(copy.tariffEnergyIntervals, source.tariffEnergyIntervals);
    EXPECT_EQ(copy.sendParam3B, 108);
    EXPECT_EQ(Hex(RecordBytes(copy)), Hex(bytes));
}

TEST(MepDeviceRecord, MatrixAndSerialRoundTrip) {
    CMepDevice mep;
    // The mirrored entries (3, 0) and (0, 3) get opposite values, so indexes swapped in just the
    // setter or just the getter would be noticed.
    mep.SetTariffOutputState(3, 0, 1);
    mep.SetTariffOutputState(0, 3, 0);
    mep.SetMeterSerial("12345678");
    mep.SetVersionHigh(2);
    mep.SetVersionLow(7);
    ExpectRoundTrip(mep);
    CMepDevice loaded;
    ReadRecord(loaded, RecordBytes(mep));
    EXPECT_EQ(loaded.GetTariffOutputState(3, 0), 1);
    EXPECT_EQ(loaded.GetTariffOutputState(0, 3), 0);
    EXPECT_EQ(loaded.GetMeterSerial(), "12345678");
    EXPECT_EQ(loaded.GetVersionHigh(), 2);
    EXPECT_EQ(loaded.GetVersionLow(), 7);
}

TEST(MepDevice, DatapointNames) {
    // Tariffs 1 to 4 take index pairs from 15 on, consumption first and generation second: tariff
    // 4 has 15 + 2 * 3 = 21 and 22. General outputs are numbered index - 34. The rows with
    // question marks test the edges of the gaps between the ranges.
    const std::pair<int, const char*> cases[] = {
        {0, "Tarif-Ausgang 1"},
        {3, "Tarif-Ausgang 4"},
        {4, "???"},
        {5, "???"},
        {10, "Aktueller Tarif"},
        {11, "Energieverbrauch gesamt"},
        {12, "Energieerzeugung gesamt"},
        {13, "Leistungsverbrauch gesamt"},
        {14, "Leistungserzeugung gesamt"},
        {15, "Energieverbrauch Tarif 1"},
        {16, "Energieerzeugung Tarif 1"},
        {21, "Energieverbrauch Tarif 4"},
        {22, "Energieerzeugung Tarif 4"},
        {23, "???"},
        {34, "???"},
        {35, "Allgemeiner Ausgang 1"},
        {44, "Allgemeiner Ausgang 10"},
        {45, "???"},
        {-1, "???"},
    };
    for (auto [index, name] : cases) EXPECT_EQ(CMepDevice::GetDatapointName(index), name) << index;
}

TEST(MepDevice, AccessorsBoundIndexesAndNormalizeFlags) {
    CMepDevice mep;
    mep.SetTariffOutputState(4, 0, 1);
    mep.SetTariffOutputState(1, -1, 1);
    mep.SetTariffEnergyActive(4, 0);
    mep.SetTariffEnergyInterval(-1, 99);
    // The record has room for ten tariffs, so a write to index 4 could land in a stored word
    // without any crash. Comparing the whole record with a default one proves that nothing was
    // written.
    EXPECT_EQ(Hex(RecordBytes(mep)), Hex(RecordBytes(CMepDevice())));
    EXPECT_EQ(mep.GetTariffOutputState(4, 0), 0);
    EXPECT_EQ(mep.GetTariffOutputState(0, 4), 0);
    EXPECT_EQ(mep.IsTariffEnergyActive(4), 0);
    EXPECT_EQ(mep.GetTariffEnergyInterval(-1), 0);

    // Any non-zero flag is stored as 1, so the records hold 0 or 1 whatever a caller passes.
    mep.SetTariffOutputState(1, 0, 5);
    mep.SetTariffEnergyActive(2, 9);
    mep.SetConfigured(7);
    mep.SetCyclicOutputSend(0);
    mep.SetPowerValueActive(3);
    EXPECT_EQ(mep.GetTariffOutputState(1, 0), 1);
    EXPECT_EQ(mep.IsTariffEnergyActive(2), 1);
    EXPECT_EQ(mep.IsConfigured(), 1);
    EXPECT_EQ(mep.GetCyclicOutputSend(), 0);
    EXPECT_EQ(mep.IsPowerValueActive(), 1);
}

TEST(MepDevice, SerialNumberIsCutToThirtyCharacters) {
    CMepDevice mep;
    mep.SetMeterSerial(std::string(40, '7'));
    EXPECT_EQ(mep.GetMeterSerial(), std::string(30, '7'));
    // 33 characters in 36 bytes. The cut keeps the 3 umlauts and 27 of the 30 x; counting bytes
    // would leave just 24 x.
    mep.SetMeterSerial("ÄÖÜ" + std::string(30, 'x'));  // characters, not UTF-8 bytes
    EXPECT_EQ(mep.GetMeterSerial(), "ÄÖÜ" + std::string(27, 'x'));
}

TEST(MepDevice, SendSteps) {
    CMepDevice mep;
    // 10 is no valid step, so applying it falls back to step 4 with its parameters 10, 60, 10.
    // Step 9 is valid and gives 60, 255, 60.
    mep.sendStepA = 10;
    mep.sendStepB = 9;
    mep.ApplySendSteps();
    EXPECT_EQ(mep.sendStepA, 4);
    EXPECT_EQ((std::array{mep.sendParam1A, mep.sendParam2A, mep.sendParam3A}),
              (std::array<std::int32_t, 3>{10, 60, 10}));
    EXPECT_EQ((std::array{mep.sendParam1B, mep.sendParam2B, mep.sendParam3B}),
              (std::array<std::int32_t, 3>{60, 255, 60}));
    // The way back goes from parameters to steps by the first parameter: B still has 255 and 60
    // from step 9, yet 3 gives step 1. An exact match is not needed, since 9 still finds step 4,
    // whose value is 10.
    mep.sendParam1A = 9;
    mep.sendParam1B = 3;
    mep.FindSendSteps();
    EXPECT_EQ(mep.sendStepA, 4);
    EXPECT_EQ(mep.sendStepB, 1);
}

// --- test device ---

TEST(TestgeratRecord, DefaultRecord) {
    Bytes slots;
    // A slot has 62 bytes: a template of 45 (six set bytes and 39 zeros) and 17 more that are zero
    // by default.
    for (int i = 0; i < 5; ++i) slots = Cat({slots, Bytes{80, 0, 19, 17, 2, 4}, Zeros(39 + 17)});
    const Bytes expected = Cat({Zeros(40), Zeros(4), Zeros(16), Zeros(4), slots, Zeros(124)});
    EXPECT_EQ(Hex(RecordBytes(CTestgerat())), Hex(expected));
}

TEST(TestgeratRecord, ReadingKeepsOnlyTheTemplates) {
    Bytes stored = Cat({Bytes(40, 0x11), Bytes(4, 0x22), Bytes(16, 0x33), Zeros(4)});
    for (int i = 0; i < 5; ++i) {
        Bytes slot(62, 0x44);
        // Numbers the template bytes through all slots, up to 4 * 45 + 44 = 224, which still fits
        // a byte. No value occurs twice, so a shifted slot or offset is noticed.
        for (int b = 0; b < 45; ++b) slot[b] = static_cast<std::uint8_t>(i * 45 + b);
        stored = Cat({stored, slot});
    }
    stored = Cat({stored, Bytes(124, 0x55)});
    CTestgerat loaded;
    ReadRecord(loaded, stored);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(loaded.templates[i][0], i * 45);
        EXPECT_EQ(loaded.templates[i][44], i * 45 + 44);
    }
    CTestgerat copy;
    copy.CopyFrom(loaded);
    EXPECT_EQ(copy.templates, loaded.templates);
    ExpectRoundTrip(copy);
}

TEST(PercentToByte, ComputedExactly) {
    // The result is percent * 255 / 100 rounded to the nearest integer, with halves going up: 1
    // gives 2.55 and so 3, 50 gives 127.5 and so 128, 99 gives 252.45 and so 252. Input below 0 or
    // above 100 is clamped.
    const std::pair<std::int32_t, int> cases[] = {
        {-5, 0}, {0, 0}, {1, 3}, {2, 5}, {50, 128}, {99, 252}, {100, 255}, {150, 255},
    };
    for (auto [percent, byte] : cases) EXPECT_EQ(PercentToByte(percent), byte) << percent;
}
