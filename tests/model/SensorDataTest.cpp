/*
 * Pins the record layout of the temperature and energy sensors, and how their send steps and
 * parameters follow from each other. Members() lists a sensor's fields in a fixed order,
 * NumberMembers fills them by that order, and the expected records name the same numbers in
 * archive order, so two swapped fields show as a difference. Loading alone does not restore every
 * step: FindSendSteps derives it from the stored parameters.
 */
#include <gtest/gtest.h>

#include "NumberedFields.h"
#include "model/EncodedTemperature.h"
#include "model/EnergieMS.h"
#include "model/TempSensor.h"

namespace {

// The position in this list, counted from 1, is the number the expected records use: sendStepA is
// 17, sendStepB 18, sendParameter4 19. Moving an entry means renumbering the records below.
MemberList Members(CTempSensor& t) {
    return {&t.sendModeA,       &t.sendModeB,       &t.cyclicSendingA,  &t.cyclicSendingB,
            &t.cyclicIntervalA, &t.cyclicIntervalB, &t.hysteresisA,     &t.hysteresisB,
            &t.switchPointA,    &t.switchPointB,    &t.sendParameter1A, &t.sendParameter1B,
            &t.sendParameter2A, &t.sendParameter2B, &t.sendParameter3A, &t.sendParameter3B,
            &t.sendStepA,       &t.sendStepB,       &t.sendParameter4};
}

// Numbers each group of four in full before the next: firstValue gets 1 to 4, secondValue 5 to 8,
// up to sendStep with 21 to 24. The transmit and calibration members take 25 to 34, the transfer
// factor 35.
MemberList Members(CEnergieMS& e) {
    MemberList members;
    for (auto* group : {&e.firstValue, &e.secondValue, &e.minInterval, &e.changeAmount,
                        &e.secondChangeAmount, &e.sendStep}) {
        for (auto& value : *group) members.push_back(&value);
    }
    members.insert(members.end(), {&e.transmitPower, &e.transmitVoltage, &e.transmitCurrent});
    for (auto& byte : e.calibration) members.push_back(&byte);
    members.push_back(&e.currentTransferFactor);
    return members;
}

// The record goes quantity by quantity while Members() goes group by group, so quantity 0 reads 1,
// 5, 9, 13, 17, 21, the first entry of each group. Number 35 stands ahead of them, after the
// version and two zero words.
Bytes EnergySensorRecord(std::int64_t version) {
    return Cat({Dwords({version, 0, 0}), Numbered({35}),
                Numbered({1, 5, 9,  13, 17, 21, 2, 6, 10, 14, 18, 22,
                          3, 7, 11, 15, 19, 23, 4, 8, 12, 16, 20, 24}),
                NumberedRun(25, 34), Zeros(8 + 40), EmptyStrings(4)});
}

}  // namespace

TEST(EncodedTemperature, FiftyDegreesOffsetInTenths) {
    EXPECT_EQ(EncodeTemperature(21.0), 710);
    EXPECT_EQ(EncodeTemperature(18.0), 680);
    EXPECT_EQ(EncodeTemperature(-50.0), 0);
    EXPECT_EQ(EncodeTemperature(22.5), 725);
    EXPECT_EQ(EncodeTemperature(-0.3), 497);
    EXPECT_DOUBLE_EQ(DecodeTemperature(710), 21.0);
    EXPECT_DOUBLE_EQ(DecodeTemperature(2000), 150.0);
    // A tenth comes back as the double its decimal reads as (the literal), not one beside it.
    const std::pair<std::int32_t, double> tenths[] = {
        {681, 18.1}, {601, 10.1}, {499, -0.1}, {503, 0.3}, {1999, 149.9}, {0, -50.0}};
    // 181 / 10.0 rounds straight to the double of 18.1, but 68.1 - 50 carries the rounding error
    // of 68.1 along. EXPECT_EQ shows that difference, while EXPECT_DOUBLE_EQ tolerates a few units
    // in the last place.
    for (const auto& [encoded, celsius] : tenths) {
        EXPECT_EQ(DecodeTemperature(encoded), celsius) << encoded;
    }
}

// --- temperature sensor ---

TEST(TempSensorRecord, DefaultRecord) {
    // 710 is the switch point 21.0 °C in the encoding above; 10, 60, 5 and 25 are the parameters
    // of row 4, the default step.
    const Bytes expected =
        Cat({Dwords({0, 0, 0, 0}),
             Dwords({0, 0, 0, 0, 120, 120, 10, 10, 710, 710, 10, 10, 60, 60, 5, 5}),
             Dwords({25, 4}), Zeros(20 + 4 + 16), EmptyStrings(2)});
    EXPECT_EQ(Hex(RecordBytes(CTempSensor())), Hex(expected));
}

TEST(TempSensorRecord, FieldsStandInRecordOrderAndBsStepIsNotStored) {
    const Bytes expected = Cat(
        {Dwords({0, 0, 0, 0}), NumberedRun(1, 16), Numbered({19, 17}), Zeros(40), EmptyStrings(2)});
    CTempSensor numbered;
    NumberMembers(Members(numbered));
    EXPECT_EQ(Hex(RecordBytes(numbered)), Hex(expected));

    CTempSensor loaded;
    // Differs from the default 4, so it survives only if loading leaves the field alone.
    loaded.sendStepB = 7;
    ReadRecord(loaded, expected);
    ExpectNumbered(Members(loaded), {18});
    EXPECT_EQ(loaded.sendStepB, 7);

    CTempSensor copy;
    copy.CopyFrom(numbered);
    ExpectNumbered(Members(copy));
}

TEST(TempSensor, SendStepsOfBothChannelsAndTheSharedFourthParameter) {
    struct Case {
        std::int32_t a, b;
        std::array<std::int32_t, 3> paramsA, paramsB;
        std::int32_t fourth;
    };
    const Case cases[] = {
        {0, 9, {2, 10, 1}, {60, 255, 30}, 25},
        {3, 4, {7, 40, 4}, {10, 60, 5}, 18},
        {12, -1, {10, 60, 5}, {10, 60, 5}, 25},
        {9, 8, {60, 255, 30}, {50, 200, 23}, 80},
    };
    for (const Case& c : cases) {
        CTempSensor t;
        t.sendStepA = c.a;
        t.sendStepB = c.b;
        t.ApplySendSteps();
        EXPECT_EQ((std::array{t.sendParameter1A, t.sendParameter2A, t.sendParameter3A}), c.paramsA)
            << c.a;
        EXPECT_EQ((std::array{t.sendParameter1B, t.sendParameter2B, t.sendParameter3B}), c.paramsB)
            << c.b;
        // The fourth parameter follows channel A: with A at step 0 and B at 9 it is 25, with A at
        // 9 it is 80.
        EXPECT_EQ(t.sendParameter4, c.fourth) << c.a << "/" << c.b;
    }
}

TEST(TempSensor, LoadedStepOfBShowsOnlyAfterFind) {
    CTempSensor stored;
    stored.sendStepA = 2;
    stored.sendStepB = 9;
    stored.ApplySendSteps();

    CTempSensor loaded;
    ReadRecord(loaded, RecordBytes(stored));
    EXPECT_EQ(loaded.sendStepA, 2);
    // 4 is the default, since B's step is not in the record; B's first parameter, 60, then leads
    // FindSendSteps to row 9.
    EXPECT_EQ(loaded.sendStepB, 4);
    loaded.FindSendSteps();
    EXPECT_EQ(loaded.sendStepB, 9);

    loaded.sendParameter1A = 4;  // in no row
    loaded.FindSendSteps();
    EXPECT_EQ(loaded.sendStepA, 4);
    EXPECT_EQ(loaded.sendStepB, 9);
}

TEST(TempSensor, ApplyThenFindRoundTripsEveryRow) {
    for (std::int32_t row = 0; row < 10; ++row) {
        CTempSensor t;
        t.sendStepA = row;
        // 9 - row never equals row, so a mix-up of the two channels fails.
        t.sendStepB = 9 - row;
        t.ApplySendSteps();
        t.sendStepA = t.sendStepB = -1;
        t.FindSendSteps();
        EXPECT_EQ(t.sendStepA, row);
        EXPECT_EQ(t.sendStepB, 9 - row);
    }
}

// --- energy sensor ---

TEST(EnergieMSRecord, DefaultRecord) {
    const Bytes expected =
        Cat({Dwords({1, 0, 0, 1}), Dwords({0, 60, 10, 60, 10, 4}), Dwords({0, 120, 10, 60, 10, 4}),
             Dwords({0, 120, 10, 60, 10, 4}), Dwords({0, 120, 10, 60, 10, 4}),
             Dwords({1, 1, 0, 64, 32, 0, 128, 128, 0, 0}), Zeros(8 + 40), EmptyStrings(4)});
    EXPECT_EQ(Hex(RecordBytes(CEnergieMS())), Hex(expected));
}

TEST(EnergieMSRecord, QuantityBlockIsInterleavedAndCopied) {
    CEnergieMS numbered, loaded, copy;
    NumberMembers(Members(numbered));
    EXPECT_EQ(Hex(RecordBytes(numbered)), Hex(EnergySensorRecord(1)));
    ReadRecord(loaded, EnergySensorRecord(1));
    ExpectNumbered(Members(loaded));
    copy.CopyFrom(numbered);
    ExpectNumbered(Members(copy));
}

TEST(EnergieMSRecord, FlagIsSetOnlyForVersion0) {
    struct Case {
        int version;
        std::int32_t flag;
    };
    // Both records hold number 35 in the flag's place; version 0 still yields 1, version 1 keeps
    // the stored value. The check of the other members therefore skips 35.
    for (const Case c : {Case{0, 1}, Case{1, NumberedValue(35)}}) {
        CEnergieMS loaded;
        ReadRecord(loaded, EnergySensorRecord(c.version));
        EXPECT_EQ(loaded.currentTransferFactor, c.flag) << c.version;
        ExpectNumbered(Members(loaded), {35});
    }
}

TEST(EnergieMS, SendStepsPerQuantity) {
    CEnergieMS fresh;
    for (int q = 0; q < 4; ++q) {
        EXPECT_EQ(
            (std::array{fresh.minInterval[q], fresh.changeAmount[q], fresh.secondChangeAmount[q]}),
            (std::array{10, 60, 10}));
    }

    CEnergieMS e;
    e.sendStep = {10, -1, 0, 9};
    e.ApplySendSteps();
    EXPECT_EQ(e.sendStep, (CEnergieMS::PerQuantity{4, 4, 0, 9}));
    EXPECT_EQ(e.minInterval, (CEnergieMS::PerQuantity{10, 10, 2, 60}));
    EXPECT_EQ(e.changeAmount, (CEnergieMS::PerQuantity{60, 60, 10, 255}));
    EXPECT_EQ(e.secondChangeAmount, (CEnergieMS::PerQuantity{10, 10, 2, 60}));

    // Quantity 1 still holds 60 from row 4 in changeAmount, yet its minInterval of 3 alone leads
    // to row 1.
    e.minInterval = {9, 3, 60, 2};  // 9 is in no row
    e.FindSendSteps();
    EXPECT_EQ(e.sendStep, (CEnergieMS::PerQuantity{4, 1, 9, 0}));
}

TEST(EnergieMS, ApplyThenFindRoundTripsEveryRow) {
    for (std::int32_t row = 0; row < 10; ++row) {
        CEnergieMS e;
        for (int q = 0; q < 4; ++q) e.sendStep[q] = (row + q) % 10;
        e.ApplySendSteps();
        e.sendStep = {-1, -1, -1, -1};
        e.FindSendSteps();
        for (int q = 0; q < 4; ++q) EXPECT_EQ(e.sendStep[q], (row + q) % 10);
    }
}

TEST(EnergieMS, QuantityNames) {
    // The index runs energy, power, current, voltage, while the transmit members run power,
    // voltage, current, so the two orders do not map onto each other.
    EXPECT_EQ(CEnergieMS::GetQuantityName(0), "Energie");
    EXPECT_EQ(CEnergieMS::GetQuantityName(1), "Leistung");
    EXPECT_EQ(CEnergieMS::GetQuantityName(2), "Strom");
    EXPECT_EQ(CEnergieMS::GetQuantityName(3), "Spannung");
    EXPECT_EQ(CEnergieMS::GetQuantityName(4), "");
    EXPECT_EQ(CEnergieMS::GetQuantityName(-1), "");
}
