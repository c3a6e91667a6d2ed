/*
 * Passes program-wide link values through to the settings, the program state and the services, and
 * keeps no state of its own.
 */
#include "comm/LinkSettings.h"

#include <cstdint>

#include "comm/CommServices.h"
#include "comm/CommState.h"
#include "comm/GatewayTransport.h"
#include "model/ModelState.h"
#include "platform/ProgramServices.h"
#include "platform/Settings.h"

namespace {

constexpr const char* kBeepOnErrorKey = "BeepOnError";

}  // namespace

bool BeepOnError(const ProgramServices& services) {
    return SettingsOf(services).GetInt(kBeepOnErrorKey, 0) != 0;
}
void SetBeepOnError(const ProgramServices& services, bool on) {
    SettingsOf(services).SetInt(kBeepOnErrorKey, on ? 1 : 0);
}

int SampleCaseNumber(ProgramState& state) {
    return CommStateOf(state).sampleCase;
}
void SetSampleCaseNumber(ProgramState& state, int n) {
    CommStateOf(state).sampleCase = n;
}

// Neighbouring ranges adjoin: case 1 starts at (3 + 6144) x 10 = 61470 and ends at 61499, case 2
// starts at 61500.
std::uint32_t SampleCaseFirstSerial(int n) {
    return (3u * static_cast<std::uint32_t>(n) + 6144u) * 10u;
}

bool IsPlanSelectionModeOn(const ProgramServices& services) {
    const std::function<bool()>& query = CommServicesOf(services).planSelectionModeQuery;
    // Calling an empty std::function would throw, so it is tested first.
    return query && query();
}

bool IsAbortRequested(ProgramState& state) {
    // A lost gateway ends the operation as "Abbrechen" does, at every step until it is over.
    return ModelStateOf(state).abortPressed || IsGatewayLost(state);
}
