// The transceiver settings: battery thresholds by device kind, where a component keeps them, the
// frequency calculator of both transceiver families and the register names.

#include <gtest/gtest.h>

#include "model/Comp.h"
#include "model/LoadBlocks.h"
#include "model/RfSettings.h"
#include "support/TestServices.h"

namespace {

using namespace rfsettings;
using Registers = std::array<std::uint8_t, RfTransceiverSettings::kRegisters>;

TEST(RfSettings, BatteryThresholdsToRawAndBack) {
    struct Case {
        int type, version;
        std::int32_t mv, raw, shown;
    };
    const Case cases[] = {
        {20, 5, 3000, 199, 3000},  // binary input from version 5
        {29, 5, 3400, 175, 3420},
        {68, 0, 2300, 260, 2301},  // below 2400: the curve rises again
        {20, 4, 3000, 0, 0},       // older inputs have none
        {65, 0, 5000, 597, 7970},
        {65, 0, 4550, 255, 4550},
        {65, 0, 2000, 0, 2000},
        {65, 0, 1999, 0, 2000},
        {1, 137, 2500, 177, 2504},
        {3, 137, 1990, 140, 1986},  // below 2000 the division truncates toward zero
        {2, 136, 2500, 0, 0},
        {16, 200, 3000, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MillivoltsToRaw(c.type, c.version, c.mv), c.raw) << c.type << " " << c.mv;
        EXPECT_EQ(RawToMillivolts(c.type, c.version, c.raw), c.shown) << c.type << " " << c.mv;
    }
    EXPECT_TRUE(HasBatteryThresholds(1, 137));
    EXPECT_FALSE(HasBatteryThresholds(1, 136));
    EXPECT_FALSE(HasBatteryThresholds(16, 140));
}

TEST(RfSettings, OlderFamilyDefaultsWithTheMeasuredFrequencyOnTarget) {
    FrequencyInput in;
    in.measured = in.transmit;
    Registers r{};
    ASSERT_TRUE(CalculateOlderFamily(in, r));
    // fref 1080 (R = 5): receive 868148 kHz, transmit 868298 - 32 kHz.
    EXPECT_EQ(r[kFreq2A], 0x62);
    EXPECT_EQ(r[kFreq1A], 0x00);
    EXPECT_EQ(r[kFreq0A], 0x00);
    EXPECT_EQ(r[kFreq2B], 0x62);
    EXPECT_EQ(r[kFreq1B], 0x03);
    EXPECT_EQ(r[kFreq0B], 0x70);
    EXPECT_EQ(r[kFsep1], 0x01);
    EXPECT_EQ(r[kFsep0], 0xDA);  // 474
    EXPECT_EQ(r[kPll], 40);
}

TEST(RfSettings, OlderFamilyMovesTheReceiveFrequencyOnlyBeyondTheTolerance) {
    // Measured 10 kHz too high: only the transmit word moves; 50 kHz: both move.
    FrequencyInput small;
    small.measured = small.transmit + 10;
    Registers a{};
    ASSERT_TRUE(CalculateOlderFamily(small, a));
    FrequencyInput large;
    large.measured = large.transmit + 50;
    Registers b{};
    ASSERT_TRUE(CalculateOlderFamily(large, b));
    const auto word = [](const Registers& r, int high) {
        return r[high] << 16 | r[high + 1] << 8 | r[high + 2];
    };
    EXPECT_EQ(word(a, kFreq2A), 6422528);
    EXPECT_EQ(word(a, kFreq2B), (868256 * 1000 / 1080) * 8 - 8192);
    EXPECT_EQ(word(b, kFreq2A), (868098 * 1000 / 1080) * 8 - 8192);
    EXPECT_EQ(word(b, kFreq2B), (868216 * 1000 / 1080) * 8 - 8192);
}

TEST(RfSettings, OlderFamilyWithoutAFittingDividerChangesNothing) {
    FrequencyInput in;
    in.measured = in.transmit;
    in.receive = 100;  // far below the word range
    Registers r{};
    r[kPll] = 7;
    EXPECT_FALSE(CalculateOlderFamily(in, r));
    EXPECT_EQ(r[kPll], 7);
    EXPECT_EQ(r[kFreq2A], 0);
}

TEST(RfSettings, NewGenerationCorrectsTheFrequencyWordTowardZero) {
    Registers r{};
    r[kFreq2] = 0x21;
    r[kFreq1] = 0x62;
    r[kFreq0] = 0x76;
    FrequencyInput in;
    in.transmit = 868300;
    in.measured = 868310;  // 10 kHz too high: -25.2 steps, truncated to -25
    EXPECT_TRUE(CalculateNewGeneration(in, true, r));
    EXPECT_EQ(r[kFreq2] << 16 | r[kFreq1] << 8 | r[kFreq0], 0x216276 - 25);
    in.measured = 868290;  // 24 MHz gateway: +27.3 steps
    EXPECT_TRUE(CalculateNewGeneration(in, false, r));
    EXPECT_EQ(r[kFreq2] << 16 | r[kFreq1] << 8 | r[kFreq0], 0x216276 - 25 + 27);
}

TEST(RfSettings, ZeroFrequenciesAreRefused) {
    FrequencyInput in;
    EXPECT_TRUE(HasValidFrequencies(in));
    for (auto field : {&FrequencyInput::receive, &FrequencyInput::transmit,
                       &FrequencyInput::measured, &FrequencyInput::deviation}) {
        FrequencyInput zero;
        zero.*field = 0;
        EXPECT_FALSE(HasValidFrequencies(zero));
    }
}

// The frequencies are bounded, so the calculators never overflow, and a correction that would
// leave the 24-bit frequency word changes nothing.
TEST(RfSettings, AbsurdFrequenciesChangeNoRegister) {
    struct Case {
        std::int64_t transmit, measured, deviation, tolerance;
    };
    const Case cases[] = {
        {kMaxFrequencyKHz + 1, 868300, 64, 40},
        {868300, 9223372036854775807, 64, 40},
        {868300, -5, 64, 40},
        {868300, 868300, 256, 40},
        {868300, 868300, 64, -1},
        {kMaxFrequencyKHz, 1, 64, 40},  // in range, but the word would leave its 24 bits
    };
    for (const Case& c : cases) {
        FrequencyInput in;
        in.transmit = c.transmit;
        in.measured = c.measured;
        in.deviation = c.deviation;
        in.tolerance = c.tolerance;
        Registers r{};
        r[kFreq2] = 0x21;
        const Registers before = r;
        EXPECT_FALSE(CalculateNewGeneration(in, true, r)) << c.transmit << " " << c.measured;
        EXPECT_FALSE(CalculateOlderFamily(in, r)) << c.transmit << " " << c.measured;
        EXPECT_EQ(r, before);
    }
}

TEST(RfSettings, ThresholdsTakeTheMillivoltsThatFitTheDevicesByte) {
    struct Case {
        int type, version;
        std::int32_t lowest, highest;
    };
    const Case cases[] = {
        {65, 0, 2000, 4550},  // byte 0 is 2000 mV; from 4551 mV the raw value would be 597
        {1, 137, 26, 3596},   // push buttons: byte n is 14 n + 26 mV
        {68, 0, 2346, 3382},  // the stepped curve reads back exactly only from 2346 to 3382 mV
    };
    for (const Case& c : cases) {
        const MillivoltRange range = ThresholdRange(c.type, c.version);
        EXPECT_EQ(range.lowest, c.lowest) << c.type;
        EXPECT_EQ(range.highest, c.highest) << c.type;
        EXPECT_TRUE(ThresholdFits(c.type, c.version, c.lowest)) << c.type;
        EXPECT_TRUE(ThresholdFits(c.type, c.version, c.highest)) << c.type;
        EXPECT_FALSE(ThresholdFits(c.type, c.version, c.highest + 1)) << c.type;
        EXPECT_FALSE(ThresholdFits(c.type, c.version, -1)) << c.type;
    }
    EXPECT_GT(ThresholdRange(16, 100).lowest, ThresholdRange(16, 100).highest);
}

// The thermostat's byte counts in 10 mV: every value it takes gives back what was typed, and
// each of the 256 bytes has exactly one.
TEST(RfSettings, EveryThermostatThresholdTakenReadsBackAsTyped) {
    int taken = 0;
    for (std::int32_t mv = -10; mv <= 12000; ++mv) {
        if (!ThresholdFits(65, 3, mv)) continue;
        ++taken;
        const std::int32_t raw = MillivoltsToRaw(65, 3, mv);
        ASSERT_GE(raw, 0) << mv;
        ASSERT_LE(raw, 255) << mv;
        EXPECT_EQ(RawToMillivolts(65, 3, raw), mv);
    }
    EXPECT_EQ(taken, 256);
}

// Every threshold taken on the push-button and stepped curves reads back as given, so that the
// device gets what the user typed; the neighbours of one refused are both taken.
TEST(RfSettings, EveryCurveThresholdTakenReadsBackAsGiven) {
    for (const auto& [type, version] : {std::pair{1, 137}, std::pair{20, 5}, std::pair{68, 0}}) {
        SCOPED_TRACE(type);
        const MillivoltRange range = ThresholdRange(type, version);
        for (std::int32_t mv = range.lowest; mv <= range.highest; ++mv) {
            if (ThresholdFits(type, version, mv)) {
                EXPECT_EQ(RawToMillivolts(type, version, MillivoltsToRaw(type, version, mv)), mv);
                continue;
            }
            const MillivoltRange nearest = NearestThresholds(type, version, mv);
            EXPECT_LT(nearest.lowest, mv);
            EXPECT_GT(nearest.highest, mv);
            EXPECT_TRUE(ThresholdFits(type, version, nearest.lowest)) << mv;
            EXPECT_TRUE(ThresholdFits(type, version, nearest.highest)) << mv;
        }
    }
    EXPECT_FALSE(ThresholdFits(1, 137, 3000));  // byte 212 stands for 2994
}

// Registers at 177, firmware parameters at 84, thresholds at 216 of the device's memory image;
// taking them marks blocks 8 and 9.
TEST(RfSettings, AComponentKeepsThemInItsImage) {
    CComp thermostat(TestServices(), 65, 0x30001, true, 3);
    thermostat.parameterImage[177] = 0x21;
    thermostat.parameterImage[206] = 0xA5;
    thermostat.parameterImage[91] = 7;
    thermostat.parameterImage[219] = 44;
    RfTransceiverSettings s = SettingsOf(thermostat);
    EXPECT_EQ(s.registers[0], 0x21);
    EXPECT_EQ(s.registers[29], 0xA5);
    EXPECT_EQ(s.firmwareParameters[7], 7);
    EXPECT_EQ(s.batteryThresholds[3], 44);

    s.registers[1] = 0x62;
    s.firmwareParameters[0] = 9;
    s.batteryThresholds[0] = 255;
    TakeSettings(thermostat, s);
    EXPECT_EQ(thermostat.parameterImage[178], 0x62);
    EXPECT_EQ(thermostat.parameterImage[84], 9);
    EXPECT_EQ(thermostat.parameterImage[216], 255);
    EXPECT_EQ(thermostat.parameterImage[207], 0);

    // A device whose block has no thresholds keeps its bytes at 216 as they are.
    CComp actuator(TestServices(), 16, 0x30002, true, 7);
    actuator.parameterImage[216] = 0x5A;
    TakeSettings(actuator, s);
    EXPECT_EQ(actuator.parameterImage[216], 0x5A);
    EXPECT_FALSE(KeepsBatteryThresholds(actuator));
    EXPECT_TRUE(KeepsBatteryThresholds(thermostat));
}

TEST(RfSettings, TheTailRecordIsAux1Aux2AndTheLowByteOfAux3) {
    CComp comp(TestServices(), 16, 0x30003, true, 7);
    comp.aux1 = 0x04030201;
    comp.aux2 = -2;
    comp.aux3 = 0x1A9;
    EXPECT_EQ(TailRecordOf(comp), (TailRecord{1, 2, 3, 4, 0xFE, 0xFF, 0xFF, 0xFF, 0xA9}));
    TakeTailRecord(comp, TailRecord{0x3F, 0, 0, 0x80, 5, 6, 7, 8, 0xA0});
    EXPECT_EQ(comp.aux1, static_cast<std::int32_t>(0x8000003F));
    EXPECT_EQ(comp.aux2, 0x08070605);
    EXPECT_EQ(comp.aux3, 0x1A0);  // its upper bits are no part of the record
}

TEST(RfSettings, RegisterNamesFollowTheFamily) {
    EXPECT_STREQ(RegisterName(false, 12), "PLL");
    EXPECT_STREQ(RegisterName(true, 1), "FREQ2");
    EXPECT_STREQ(RegisterName(true, 25), "TEST1 *");
    EXPECT_STREQ(RegisterName(false, 29), "RSSI-Delta");
    EXPECT_STREQ(RegisterName(true, 30), "");
}

}  // namespace
