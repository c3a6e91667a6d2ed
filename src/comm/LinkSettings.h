#pragma once
// Program-wide values that the gateway link reads but other parts of the program set: the
// monitor's "Beep on error" option, the sample-case number of the options dialog, the plan's
// selection mode and the abort request of a running read-in or load.

#include <cstdint>
#include <functional>

#include "model/LongOperations.h"

struct ProgramServices;
struct ProgramState;

// Each value is the given services' or program state's.

// "Beep on error" of the message monitor (a program setting, off by default): type-2 notices of
// the gateway then beep twice.
bool BeepOnError(const ProgramServices& services);
void SetBeepOnError(const ProgramServices& services, bool on);

// The sample-case number (0: none). It is kept in memory only, never with the project. While it
// is set, the gateway passes only telegrams from the case's serial range and the receive poll
// drops any other.
int SampleCaseNumber(ProgramState& state);
void SetSampleCaseNumber(ProgramState& state, int n);
// The serial range of sample case n: (3n + 6144) x 10 up to 29 above.
std::uint32_t SampleCaseFirstSerial(int n);
constexpr std::uint32_t kSampleCaseSerialSpan = 29;

// Whether the plan's selection mode is on (then a user event at a device does not select its
// icon). The plan answers through the services; without an answer the mode counts as off.
bool IsPlanSelectionModeOn(const ProgramServices& services);

// The abort request of the running long operation: the one the user gave (IsAbortPressed,
// SetAbortRequested), and a lost gateway (IsGatewayLost) requests it too, until an interface is
// opened again.
bool IsAbortRequested(ProgramState& state);
