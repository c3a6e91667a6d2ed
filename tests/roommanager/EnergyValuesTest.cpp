/*
 * Checks the conversions between the stored words of the energy settings and what the user sees or
 * types: money in hundredths, base values with a divisor, unit texts and the boundaries of the
 * four power ranges. Values are cut toward zero when stored, but one that came from a stored word
 * must return to exactly that word. Range boundaries are held as five ascending numbers whose
 * first and last are the outer limits, so the functions that take a boundary number accept 1 to 3
 * for the movable ones. Most tests are tables placed around the points where a result changes.
 */
#include <gtest/gtest.h>

#include "roommanager/EnergyValues.h"
#include "roommanager/RMEnergie.h"
#include "roommanager/RMEnergieAllg.h"

namespace energy_values_test {

using namespace energy;

TEST(EnergyMoney, EveryCentValueRoundTripsAndFractionsOfACentAreCut) {
    // Plain multiplication and truncation would not pass this loop: 0.29 * 100 is slightly below
    // 29 in a double and would be cut to 28. An assertion is used so that the first wrong value
    // ends the test instead of filling the log.
    for (int cents = 0; cents <= 9999; ++cents) {
        ASSERT_EQ(HundredthsOf(MoneyOf(cents)), cents) << cents;
        // What the user types is parsed from text, not computed from the stored word.
        const double typed = std::stod(std::to_string(cents / 100) + "." +
                                       (cents % 100 < 10 ? "0" : "") + std::to_string(cents % 100));
        // The text for 705 is built as "7." + "0" + "5"; without the added zero it would read 7.5
        // and stand for 750.
        ASSERT_EQ(HundredthsOf(typed), cents) << typed;
    }
    struct Case {
        double money;
        std::int32_t stored;
    };
    // The negative rows tell cutting toward zero from rounding down: -0.075 gives -7, not -8. The
    // lowest word is written as -2147483647 - 1 because 2147483648 does not fit an int literal.
    for (const Case& c : {Case{15.00, 1500}, Case{0.075, 7}, Case{0.29, 29}, Case{0.57, 57},
                          Case{0.0999, 9}, Case{1.005, 100}, Case{-1.50, -150},
                          Case{-0.29, -29}, Case{-0.075, -7}, Case{kHighestMoney, 2147483647},
                          Case{kLowestMoney, -2147483647 - 1}}) {
        EXPECT_EQ(HundredthsOf(c.money), c.stored) << c.money;
    }
}

TEST(EnergyMoney, OnlyWhatTheWordHoldsFits) {
    for (double money : {0.0, -1.5, kHighestMoney, kLowestMoney}) {
        EXPECT_TRUE(FitsHundredths(money)) << money;
    }
    // The first two values lie one hundredth outside the 32-bit range: 21474836.48 would need the
    // word 2147483648 and -21474836.49 the word -2147483649.
    for (double money : {21474836.48, -21474836.49, 3e7, 1e20, -1e20}) {
        EXPECT_FALSE(FitsHundredths(money)) << money;
    }
}

TEST(EnergyBaseValue, ScaledByTheCountConstantOnlyForPulsesPerUnit) {
    struct Case {
        std::int32_t format, countConstant;
        double divisor;
    };
    // The rows sit on both sides of each step: the divisor is 10 from 3, 100 from 30, 1000 from
    // 300, and falls back to 1 from 3000. With units per pulse a constant of 100 leaves it at 1.
    for (const Case& c :
         {Case{kPulsesPerUnit, 0, 1}, Case{kPulsesPerUnit, 2, 1}, Case{kPulsesPerUnit, 3, 10},
          Case{kPulsesPerUnit, 29, 10}, Case{kPulsesPerUnit, 30, 100},
          Case{kPulsesPerUnit, 299, 100}, Case{kPulsesPerUnit, 300, 1000},
          Case{kPulsesPerUnit, 2999, 1000}, Case{kPulsesPerUnit, 3000, 1},
          Case{kPulsesPerUnit, 65534, 1}, Case{kUnitsPerPulse, 100, 1}}) {
        EXPECT_EQ(BaseValueDivisor(c.format, c.countConstant), c.divisor) << c.countConstant;
    }
    EXPECT_DOUBLE_EQ(ShownBaseValue(54321, kPulsesPerUnit, 100), 543.21);
    EXPECT_EQ(StoredBaseValue(543.21, kPulsesPerUnit, 100), 54321);
    // 543.219 times 100 is 54321.9, and the fraction is dropped rather than rounded up.
    EXPECT_EQ(StoredBaseValue(543.219, kPulsesPerUnit, 100), 54321);
    // Values above 2^31 live in the unsigned word.
    const auto big = static_cast<std::int32_t>(4000000000u);
    // As a signed word the value is 4000000000 - 4294967296 = -294967296, so showing it must go
    // through the unsigned reading.
    EXPECT_DOUBLE_EQ(ShownBaseValue(big, kUnitsPerPulse, 1), 4e9);
    EXPECT_EQ(StoredBaseValue(4e9, kUnitsPerPulse, 1), big);
    // A constant of 100 tests the divisor 100 and a constant of 500 the divisor 1000. Small words
    // such as 29 and 57 are included because their shown values have no exact double.
    for (std::int32_t stored : {0, 1, 29, 57, 54321, 99999, 123456789}) {
        EXPECT_EQ(StoredBaseValue(ShownBaseValue(stored, kPulsesPerUnit, 100), kPulsesPerUnit, 100),
                  stored);
        EXPECT_EQ(StoredBaseValue(ShownBaseValue(stored, kPulsesPerUnit, 500), kPulsesPerUnit, 500),
                  stored);
    }
}

// Joining both texts with a bar compares them in one step and shows an empty total text as "m3|".
// The blank in "Wh " belongs to the unit text and must be kept.
TEST(EnergyUnits, TextsOfEachUnit) {
    EXPECT_EQ(UnitText(kKWh) + "|" + TotalUnitText(kKWh), "kWh|MWh");
    EXPECT_EQ(UnitText(kCubicMetres) + "|" + TotalUnitText(kCubicMetres), "m3|");
    EXPECT_EQ(UnitText(kLitres) + "|" + TotalUnitText(kLitres), "l|");
    EXPECT_EQ(UnitText(kWh) + "|" + TotalUnitText(kWh), "Wh |kWh");
    EXPECT_TRUE(IsVolumeUnit(kCubicMetres));
    EXPECT_TRUE(IsVolumeUnit(kLitres));
    EXPECT_FALSE(IsVolumeUnit(kKWh));
    EXPECT_FALSE(IsVolumeUnit(kWh));
}

TEST(EnergyRanges, SpreadPutsTheBoundariesInOrderForTheMode) {
    struct Case {
        RangeMode mode;
        std::int32_t b1, b2, b3;
        Boundaries expected;
    };
    // In the first row 1000 is kept, 500 is halfway between 0 and 1000, and 250 halfway between 0
    // and 500. The producer row works from the other end: -12500 is halfway between -25000 and 0,
    // then -6250 and -3125 halve what is left. In the odd case (-25000 + 1) / 2 = -12499.5 becomes
    // -12499.
    const Case cases[] = {
        // The stored defaults.
        {RangeMode::Consumer, -1000, 0, 1000, {0, 250, 500, 1000, 25000}},
        {RangeMode::Combined, -1000, 0, 1000, {-25000, -1000, 0, 1000, 25000}},
        // A consumer's ranges taken over by a producer source.
        {RangeMode::Producer, 250, 500, 1000, {-25000, -12500, -6250, -3125, 0}},
        // Ordered values stay.
        {RangeMode::Consumer, 100, 200, 300, {0, 100, 200, 300, 25000}},
        {RangeMode::Producer, -300, -200, -100, {-25000, -300, -200, -100, 0}},
        // Halving toward zero on odd sums.
        {RangeMode::Combined, -25000, 1, 1000, {-25000, -12499, 1, 1000, 25000}},
        {RangeMode::Combined, 5, 3, 24999, {-25000, -12498, 3, 12501, 25000}},
        {RangeMode::Consumer, 3, 3, 3, {0, 3, 6252, 12501, 25000}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SpreadRanges(c.mode, c.b1, c.b2, c.b3), c.expected)
            << c.b1 << " " << c.b2 << " " << c.b3;
    }
}

// The limits are absolute values, two watts inside the neighbours: boundary 2 of the consumer has
// 250 and 1000 beside it and may run from 252 to 998. For the producer the order turns round, so
// the neighbours -12500 and -3125 give 3127 to 12498. Next to a consumer's outer 0 the lowest
// value is 1.
TEST(EnergyRanges, AnUpperBoundaryMustStayBetweenItsNeighbours) {
    const Boundaries consumer{0, 250, 500, 1000, 25000};
    const Boundaries combined{-25000, -1000, 0, 1000, 25000};
    const Boundaries producer{-25000, -12500, -6250, -3125, 0};
    struct Case {
        // Points at one of the three constants above, which therefore have to outlive the table.
        const Boundaries* b;
        int n;
        std::int32_t value;
        bool ok;
        std::int32_t low, high;
    };
    // The limits named are taken; one watt past them is not.
    const Case cases[] = {
        {&consumer, 2, 700, true, 252, 998},
        {&consumer, 2, 998, true, 252, 998},
        {&consumer, 2, 999, false, 252, 998},
        {&consumer, 2, 252, true, 252, 998},
        {&consumer, 2, 251, false, 252, 998},
        {&consumer, 1, 100, true, 1, 498},
        {&consumer, 1, 1, true, 1, 498},
        {&consumer, 1, 0, false, 1, 498},
        {&consumer, 1, 499, false, 1, 498},
        {&consumer, 3, 24998, true, 502, 24998},
        {&consumer, 3, 24999, false, 502, 24998},
        {&consumer, 3, 501, false, 502, 24998},
        // Across the zero crossing a side sets no limit.
        {&combined, 1, -500, true, 0, 24999},
        {&combined, 2, -998, true, 0, 998},
        {&combined, 2, -999, false, 0, 998},
        {&combined, 2, 500, true, 0, 998},
        {&combined, 2, 998, true, 0, 998},
        {&combined, 2, 999, false, 0, 998},
        {&producer, 2, -5000, true, 3127, 12498},
        {&producer, 2, -3127, true, 3127, 12498},
        {&producer, 2, -3126, false, 3127, 12498},
        {&producer, 2, -12498, true, 3127, 12498},
        {&producer, 2, -12499, false, 3127, 12498},
    };
    for (const Case& c : cases) {
        // The limits are compared for refused values too, as they must not depend on the value
        // that was tried.
        const RangeCheck check = CheckUpperBoundary(*c.b, c.n, c.value);
        EXPECT_EQ(check.ok, c.ok) << c.n << " " << c.value;
        EXPECT_EQ(check.low, c.low) << c.n << " " << c.value;
        EXPECT_EQ(check.high, c.high) << c.n << " " << c.value;
    }
}

TEST(EnergySetters, UnitTextsCurrencyAndLineNames) {
    CRMEnergie input(0);
    input.SetUnit("m3");
    input.SetTotalUnit("");
    input.SetCurrency("CHF");
    EXPECT_EQ(input.unit, "m3");
    EXPECT_EQ(input.secondUnit, "");
    EXPECT_EQ(input.currency, "CHF");

    CRMEnergieAllg general;
    general.SetLine1Name("Strom");
    general.SetLine2Name("Gas");
    general.SetLine3Name("Wasser");
    EXPECT_EQ(general.lines[0].name, "Strom");
    EXPECT_EQ(general.lines[1].name, "Gas");
    EXPECT_EQ(general.lines[2].name, "Wasser");
}

}  // namespace energy_values_test

namespace energy_general_page {

using namespace energy;

// The rows fit one picture: the boundary with its sign turned must still lie between its
// neighbours. With -100 and 200, -100 can become 100, but 200 cannot become -200, which is below
// -100. With -1000 below it, 999 is refused for being 1 W away from the mirrored neighbour, while
// 998 leaves the needed 2 W.
TEST(EnergyRangeSigns, ASignMaySwitchOnlyNextToTheZeroCrossingWithRoomToBothNeighbours) {
    struct Case {
        Boundaries b;
        std::array<bool, 3> switchable;  // upper boundaries 1..3
    };
    const Case cases[] = {
        // The defaults: only the zero boundary lies between a produced and a consumed value, and
        // it has room to both sides.
        {{-25000, -1000, 0, 1000, 25000}, {false, true, false}},
        {{-25000, -1000, -500, 1000, 25000}, {false, true, false}},
        // All consumed: no crossing.
        {{0, 250, 500, 1000, 25000}, {false, false, false}},
        // The crossing in range 1 or range 4; the outer bounds count as the maximum.
        {{-25000, -100, 200, 300, 25000}, {true, false, false}},
        {{-25000, -3000, -2000, -1000, 25000}, {false, false, true}},
        // Less than 2 W to a neighbour's absolute value.
        {{-25000, -1000, 999, 1000, 25000}, {false, false, false}},
        {{-25000, -1000, 998, 1000, 25000}, {false, true, false}},
    };
    for (const Case& c : cases) {
        for (int n = 1; n <= 3; ++n) {
            // Boundaries are counted from 1, the expected flags from 0.
            EXPECT_EQ(CanSwitchSign(c.b, n), c.switchable[static_cast<std::size_t>(n - 1)])
                << c.b[1] << " " << c.b[2] << " " << c.b[3] << " n=" << n;
        }
    }
}

TEST(EnergyRangeSigns, LowerValuesAndSignsOfTheRanges) {
    const Boundaries b{-25000, -1000, -1, 1000, 25000};
    // Range 1 starts at the outer limit itself; a later range starts one above the boundary below
    // it, so -1000 leads to -999.
    EXPECT_EQ(RangeLower(b, 1), -25000);
    EXPECT_EQ(RangeLower(b, 2), -999);
    EXPECT_EQ(RangeLower(b, 3), 0);  // one above -1: no power, counted as consumed
    EXPECT_EQ(SignCode(RangeLower(b, 3)), kConsumedSign);
    EXPECT_EQ(SignCode(-1), kProducedSign);
    EXPECT_EQ(SignedWatts(700, kProducedSign), -700);
    EXPECT_EQ(SignedWatts(700, kConsumedSign), 700);
}

TEST(EnergyOverview, LineUsageMaskHasItsMarkOnlyWhenALineIsUsed) {
    EXPECT_EQ(LineUsageMask({false, false, false}), 0);
    EXPECT_EQ(LineUsageMask({true, false, false}), 0x81);
    EXPECT_EQ(LineUsageMask({false, true, true}), 0x86);
    EXPECT_EQ(LineUsageMask({true, true, true}), 0x87);
}

}  // namespace energy_general_page
