// The conversions between stored tenths and the values the temperature dialogs show, and the
// room controllers' set points corrected on opening.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "dialogs/TemperatureFields.h"

TEST(TemperatureFieldsTest, StoredFormsTruncateTowardZeroWithOrWithoutTheGuard) {
    struct Case {
        double shown;
        std::int32_t guardedPoint;  // StoredSwitchPoint
        std::int32_t plainPoint;    // StoredSwitchPointPlain
        std::int32_t guardedTenths;
        std::int32_t plainTenths;
    };
    const Case cases[] = {
        {21.0, 710, 710, 210, 210},
        {-5.0, 450, 450, -50, -50},
        {0.7, 507, 507, 7, 7},
        {-0.3, 497, 497, -3, -3},
        {0.29, 503, 502, 3, 2},     // the guard lifts a value just below
                                    // its tenth
        {-0.29, 498, 497, -3, -2},  // toward zero on both sides
        {-50.0, 0, 0, -500, -500},
        {-60.0, -99, -100, -600, -600},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StoredSwitchPoint(c.shown), c.guardedPoint) << c.shown;
        EXPECT_EQ(StoredSwitchPointPlain(c.shown), c.plainPoint) << c.shown;
        EXPECT_EQ(StoredTenths(c.shown), c.guardedTenths) << c.shown;
        EXPECT_EQ(StoredTenthsPlain(c.shown), c.plainTenths) << c.shown;
    }
    // Far beyond any field's range the stored value stops at the field's end.
    EXPECT_EQ(StoredTenthsPlain(1e300), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(StoredSwitchPoint(-1e300), std::numeric_limits<std::int32_t>::min());
}

TEST(TemperatureFieldsTest, SwitchPointsReadPlainOrAsSigned16Bit) {
    EXPECT_DOUBLE_EQ(ShownSwitchPoint(450), -5.0);
    EXPECT_DOUBLE_EQ(ShownSwitchPoint(900), 40.0);
    EXPECT_DOUBLE_EQ(ShownSwitchPoint(0x10000 + 710), 6574.6);
    EXPECT_DOUBLE_EQ(ShownSwitchPoint16(0x10000 + 710), 21.0);
    EXPECT_DOUBLE_EQ(ShownSwitchPoint16(0xFFFF), -50.1);  // -1
    EXPECT_DOUBLE_EQ(ShownTenths(-150), -15.0);
}

TEST(TemperatureFieldsTest, AHeatingActuatorsControllerSendsAtLeastHourly) {
    EXPECT_EQ(CappedCyclicTime(120, true), 60);
    EXPECT_EQ(CappedCyclicTime(30, true), 30);
    EXPECT_EQ(CappedCyclicTime(120, false), 120);
}
