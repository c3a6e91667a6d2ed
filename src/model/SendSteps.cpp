/*
 * Turns a send step into a table row of send parameters and finds the step again from the first
 * parameter. The step is passed by reference, so an out-of-range value is also corrected in the
 * caller's variable.
 */
#include "model/SendSteps.h"

const SendStepTable kSharedSendSteps = {{
    {2, 10, 2, 4},
    {3, 20, 4, 8},
    {5, 30, 5, 12},
    {7, 40, 8, 18},
    {10, 60, 10, 25},
    {20, 80, 16, 35},
    {30, 100, 24, 45},
    {40, 150, 32, 60},
    {50, 200, 46, 80},
    {60, 255, 60, 100},
}};

void NormalizeSendStep(std::int32_t& step) {
    if (step < 0 || step > 9) step = kDefaultSendStep;
}

const SendStepRow& SendStepRowFor(const SendStepTable& table, std::int32_t& step) {
    NormalizeSendStep(step);
    return table[static_cast<std::size_t>(step)];
}

void ApplySendSteps(const SendStepTable& table, std::int32_t& step, std::int32_t* column1,
                    std::int32_t* column2, std::int32_t* column3, std::int32_t* column4) {
    // Step 12 first becomes 4; with the shared table the fields then get 10, 60, 10 and 25.
    const SendStepRow& row = SendStepRowFor(table, step);
    std::int32_t* fields[] = {column1, column2, column3, column4};
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (fields[i]) *fields[i] = row[i];
    }
}

// With the shared table 20 gives step 5, while 25 matches no row and gives 4.
std::int32_t FindSendSteps(const SendStepTable& table, std::int32_t firstParameter) {
    for (std::size_t step = 0; step < table.size(); ++step) {
        if (table[step][0] == firstParameter) return static_cast<std::int32_t>(step);
    }
    return kDefaultSendStep;
}
