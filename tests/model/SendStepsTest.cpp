/*
 * Checks the send step tables, ten rows of four parameters each, and the two functions that move
 * between a step and its row. ApplySendSteps turns a step into parameter values, and FindSendSteps
 * goes back from the first parameter to the step. Both end at row 4 when nothing fits, so an
 * unknown value shows up as step 4.
 */
#include <gtest/gtest.h>

#include "model/RCFeuchte.h"
#include "model/Raumcontroller.h"
#include "model/SendSteps.h"
#include "model/TempSensor.h"

TEST(SendSteps, OutOfRangeStepFallsBackToRowFour) {
    for (std::int32_t bad : {-1, 10, 1000, INT32_MIN}) {
        SCOPED_TRACE(bad);
        std::int32_t step = bad, a = 0, b = 0, c = 0, d = 0;
        ApplySendSteps(kSharedSendSteps, step, &a, &b, &c, &d);
        // The step is passed by reference and corrected too, so the caller's field agrees with the
        // parameters it got.
        EXPECT_EQ(step, 4);
        EXPECT_EQ((SendStepRow{a, b, c, d}), (SendStepRow{10, 60, 10, 25}));
    }
}

TEST(SendSteps, NullFieldsAreLeftAlone) {
    std::int32_t step = 9, a = -7, c = -7;
    ApplySendSteps(kSharedSendSteps, step, &a, nullptr, &c);
    EXPECT_EQ(a, 60);
    EXPECT_EQ(c, 60);
    std::int32_t b = -7;
    ApplySendSteps(kSharedSendSteps, step, nullptr, &b, nullptr);
    EXPECT_EQ(b, 255);
}

TEST(SendSteps, FindReturnsFirstMatchingRowElseFour) {
    // Row 4 starts with 8, so the 4 expected for 6 is the fallback index and no match; the 5 in
    // rows 1 and 2 yields the earlier row.
    const SendStepTable duplicateFirstColumn = {{{1, 0, 0, 0},
                                                 {5, 1, 0, 0},
                                                 {5, 2, 0, 0},
                                                 {7, 0, 0, 0},
                                                 {8, 0, 0, 0},
                                                 {9, 0, 0, 0},
                                                 {11, 0, 0, 0},
                                                 {12, 0, 0, 0},
                                                 {13, 0, 0, 0},
                                                 {14, 0, 0, 0}}};
    EXPECT_EQ(FindSendSteps(duplicateFirstColumn, 5), 1);
    EXPECT_EQ(FindSendSteps(duplicateFirstColumn, 14), 9);
    EXPECT_EQ(FindSendSteps(duplicateFirstColumn, 6), 4);
    EXPECT_EQ(FindSendSteps(kSharedSendSteps, 9), 4);
    EXPECT_EQ(FindSendSteps(kSharedSendSteps, 2), 0);
}

TEST(SendSteps, ApplyThenFindRoundTripsEveryRowOfEveryTable) {
    const std::pair<const char*, const SendStepTable*> tables[] = {
        {"shared", &kSharedSendSteps},
        {"room controller", &CRaumcontroller::kSendSteps},
        {"humidity", &CRCFeuchte::kHumiditySendSteps},
        {"temperature sensor", &CTempSensor::kSendSteps},
    };
    for (auto [name, table] : tables) {
        for (std::int32_t row = 0; row < 10; ++row) {
            std::int32_t step = row, first = 0, second = 0, third = 0, fourth = 0;
            ApplySendSteps(*table, step, &first, &second, &third, &fourth);
            EXPECT_EQ((SendStepRow{first, second, third, fourth}), (*table)[row])
                << name << " " << row;
            // Holds only while no table repeats a value in its first column, since the search
            // stops at the earlier row.
            EXPECT_EQ(FindSendSteps(*table, first), row) << name;
        }
    }
}
