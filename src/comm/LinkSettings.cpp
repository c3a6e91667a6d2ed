#include "comm/LinkSettings.h"

#include <cstdint>

#include "comm/CommState.h"
#include "comm/GatewayTransport.h"
#include "platform/ProgramServices.h"
#include "platform/Settings.h"

namespace {

constexpr const char* kBeepOnErrorKey = "BeepOnError";

}  // namespace

bool BeepOnError() {
    return CurrentSettings().GetInt(kBeepOnErrorKey, 0) != 0;
}
void SetBeepOnError(bool on) {
    CurrentSettings().SetInt(kBeepOnErrorKey, on ? 1 : 0);
}

int SampleCaseNumber() {
    return CommStateInForce().sampleCase;
}
void SetSampleCaseNumber(int n) {
    CommStateInForce().sampleCase = n;
}

std::uint32_t SampleCaseFirstSerial(int n) {
    return (3u * static_cast<std::uint32_t>(n) + 6144u) * 10u;
}

bool IsPlanSelectionModeOn() {
    const std::function<bool()>& query = Services().planSelectionModeQuery;
    return query && query();
}

bool IsAbortRequested() {
    // A lost gateway ends the operation as "Abbrechen" does, at every step until it is over.
    return IsAbortPressed() || IsGatewayLost();
}
