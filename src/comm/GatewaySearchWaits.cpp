#include "comm/GatewaySearchWaits.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

#include "comm/CommState.h"
#include "comm/GatewayState.h"
#include "platform/Clock.h"
#include "platform/ProgramServices.h"
#include "platform/Ui.h"

namespace {

// A Ui that cannot sleep on a descriptor is pumped at this interval instead.
constexpr int kSearchPumpSliceMs = 10;

// Sleeps at most `ms` until a window message or input on `fd` (-1: none) comes.
void RestPumping(Ui& ui, int fd, int ms) {
    if (ui.PumpMessagesUntilInput(fd, ms)) return;
    ui.PumpMessages();
    DelayMs(static_cast<std::uint32_t>(std::clamp(ms, 0, kSearchPumpSliceMs)));
}

// Milliseconds left until `deadline`; 0 once it passed.
int SearchMsLeft(std::uint32_t deadline) {
    const auto left = static_cast<std::int32_t>(deadline - NowMs());
    return std::max(left, 0);
}

}  // namespace

PumpedGatewaySearch::PumpedGatewaySearch(std::function<bool()> stopRequested)
    : PumpedGatewaySearch(State(), std::move(stopRequested)) {}

PumpedGatewaySearch::PumpedGatewaySearch(ProgramState& state, std::function<bool()> stopRequested)
    : state_(state),
      stopRequested_(std::move(stopRequested)),
      outer_(CommStateOf(state).pumpedSearch) {
    CommStateOf(state_).pumpedSearch = this;
}

PumpedGatewaySearch::~PumpedGatewaySearch() {
    CommStateOf(state_).pumpedSearch = outer_;
}

bool IsGatewaySearchRunning() {
    return IsGatewaySearchRunning(State());
}
bool IsGatewaySearchRunning(ProgramState& state) {
    return CommStateOf(state).pumpedSearch != nullptr;
}

bool IsGatewaySearchStopped() {
    return IsGatewaySearchStopped(State());
}
bool IsGatewaySearchStopped(ProgramState& state) {
    const PumpedGatewaySearch* search = CommStateOf(state).pumpedSearch;
    return search && search->stopRequested_ && search->stopRequested_();
}

namespace {

// What is left of the owed quiet time, rounded up to whole milliseconds, and the debt cleared.
std::uint32_t TakeQuietLeftMs(ProgramState& state) {
    std::optional<std::chrono::steady_clock::time_point>& until = GatewayOf(state).quietUntil;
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
    AwaitGatewayQuiet(Services());
}
void AwaitGatewayQuiet(const ProgramServices& services) {
    if (GatewayOf(services.State()).quietUntil) GatewayPauseMs(services, 0);
}

void GatewayPauseMs(std::uint32_t ms) {
    GatewayPauseMs(Services(), ms);
}
void GatewayPauseMs(const ProgramServices& services, std::uint32_t ms) {
    ProgramState& state = services.State();
    ms += TakeQuietLeftMs(state);
    if (ms == 0) return;
    if (!IsGatewaySearchRunning(state)) {
        DelayMs(ms);
        return;
    }
    const std::uint32_t deadline = NowMs() + ms;
    for (int left = SearchMsLeft(deadline); left > 0 && !IsGatewaySearchStopped(state);
         left = SearchMsLeft(deadline)) {
        RestPumping(UiOf(services), -1, left);
    }
}

bool AwaitInputPumped(int fd, int ms) {
    if (!IsGatewaySearchRunning()) return false;
    if (ms > 0 && !IsGatewaySearchStopped()) RestPumping(CurrentUi(), fd, ms);
    return true;
}
