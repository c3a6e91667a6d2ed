#pragma once
// Send steps: a sensor's slider from "Max. Genauigkeit" (0) to "Min. Sendehäufigkeit" (9) picks
// one row of a ten-row table of four send parameters. Each sensor kind has its own table and
// its own fields; these helpers work on any table and on the fields the caller passes.

#include <array>
#include <cstdint>

using SendStepRow = std::array<std::int32_t, 4>;
using SendStepTable = std::array<SendStepRow, 10>;

// The step that an out-of-range step falls back to, and the one a lookup without a match gives.
inline constexpr std::int32_t kDefaultSendStep = 4;

// The table of the energy sensor, shared with the impulse input and the analog input.
// Columns: minimum interval, send-on-change amount, second send-on-change amount, fourth value.
extern const SendStepTable kSharedSendSteps;

// Sets a step outside 0..9 to kDefaultSendStep.
void NormalizeSendStep(std::int32_t& step);

// Normalizes the step and returns its row.
const SendStepRow& SendStepRowFor(const SendStepTable& table, std::int32_t& step);

// Normalizes the step and copies columns 1 to 4 of its row into the given fields; a null field
// is left alone (most kinds use only the first three columns).
void ApplySendSteps(const SendStepTable& table, std::int32_t& step, std::int32_t* column1,
                    std::int32_t* column2, std::int32_t* column3, std::int32_t* column4 = nullptr);

// The first step whose column 1 equals firstParameter; kDefaultSendStep when no row matches.
std::int32_t FindSendSteps(const SendStepTable& table, std::int32_t firstParameter);
