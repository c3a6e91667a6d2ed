#include "comm/GatewaySearchWaits.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

#include "comm/CommState.h"
#include "comm/GatewayState.h"
#include "platform/Clock.h"
#include "platform/Ui.h"

namespace {

// A Ui that cannot sleep on a descriptor is pumped at this interval instead.
constexpr int kSearchPumpSliceMs = 10;

// Sleeps at most `ms` until a window message or input on `fd` (-1: none) comes.
void RestPumping(int fd, int ms) {
    if (CurrentUi().PumpMessagesUntilInput(fd, ms)) return;
    CurrentUi().PumpMessages();
    DelayMs(static_cast<std::uint32_t>(std::clamp(ms, 0, kSearchPumpSliceMs)));
}

// Milliseconds left until `deadline`; 0 once it passed.
int SearchMsLeft(std::uint32_t deadline) {
    const auto left = static_cast<std::int32_t>(deadline - NowMs());
    return std::max(left, 0);
}

}  // namespace

PumpedGatewaySearch::PumpedGatewaySearch(std::function<bool()> stopRequested)
    : stopRequested_(std::move(stopRequested)), outer_(CommStateInForce().pumpedSearch) {
    CommStateInForce().pumpedSearch = this;
}

PumpedGatewaySearch::~PumpedGatewaySearch() {
    CommStateInForce().pumpedSearch = outer_;
}

bool IsGatewaySearchRunning() {
    return CommStateInForce().pumpedSearch != nullptr;
}

bool IsGatewaySearchStopped() {
    const PumpedGatewaySearch* search = CommStateInForce().pumpedSearch;
    return search && search->stopRequested_ && search->stopRequested_();
}

namespace {

// What is left of the owed quiet time, rounded up to whole milliseconds, and the debt cleared.
std::uint32_t TakeQuietLeftMs() {
    std::optional<std::chrono::steady_clock::time_point>& until = GatewayInForce().quietUntil;
    if (!until) return 0;
    const auto left = *until - std::chrono::steady_clock::now();
    until.reset();
    if (left <= std::chrono::steady_clock::duration::zero()) return 0;
    return static_cast<std::uint32_t>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

}  // namespace

void KeepGatewayQuietMs(std::uint32_t ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::optional<std::chrono::steady_clock::time_point>& owed = GatewayInForce().quietUntil;
    if (!owed || *owed < until) owed = until;
}

void AwaitGatewayQuiet() {
    if (GatewayInForce().quietUntil) GatewayPauseMs(0);
}

void GatewayPauseMs(std::uint32_t ms) {
    ms += TakeQuietLeftMs();
    if (ms == 0) return;
    if (!IsGatewaySearchRunning()) {
        DelayMs(ms);
        return;
    }
    const std::uint32_t deadline = NowMs() + ms;
    for (int left = SearchMsLeft(deadline); left > 0 && !IsGatewaySearchStopped();
         left = SearchMsLeft(deadline)) {
        RestPumping(-1, left);
    }
}

bool AwaitInputPumped(int fd, int ms) {
    if (!IsGatewaySearchRunning()) return false;
    if (ms > 0 && !IsGatewaySearchStopped()) RestPumping(fd, ms);
    return true;
}
