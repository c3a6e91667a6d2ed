#include "comm/GatewaySearchWaits.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

#include "comm/CommState.h"
#include "comm/GatewayState.h"
#include "model/LongOperations.h"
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

PumpedGatewaySearch::PumpedGatewaySearch(ProgramState& state, std::function<bool()> stopRequested)
    : state_(state),
      stopRequested_(std::move(stopRequested)),
      outer_(CommStateOf(state).pumpedSearch) {
    CommStateOf(state_).pumpedSearch = this;
}

PumpedGatewaySearch::~PumpedGatewaySearch() {
    CommStateOf(state_).pumpedSearch = outer_;
}

bool IsGatewaySearchRunning(ProgramState& state) {
    return CommStateOf(state).pumpedSearch != nullptr;
}

bool IsGatewaySearchStopped(ProgramState& state) {
    const PumpedGatewaySearch* search = CommStateOf(state).pumpedSearch;
    return search && search->stopRequested_ && search->stopRequested_();
}

namespace {

using SteadyClock = std::chrono::steady_clock;

// Sleeps until `until`. During a pumped search it handles window messages meanwhile and returns
// early once the search is stopped.
void SleepUntil(const ProgramServices& services, SteadyClock::time_point until) {
    ProgramState& state = services.State();
    if (!IsGatewaySearchRunning(state)) {
        // A transfer's progress window is painted meanwhile, as in the transfer's waits, rather
        // than after the pause in the next wait; the pause ends when due all the same.
        if (IsTransferRunning(state)) {
            for (auto left = until - SteadyClock::now(); left >= std::chrono::milliseconds(1);
                 left = until - SteadyClock::now()) {
                const auto ms = std::chrono::floor<std::chrono::milliseconds>(left).count();
                if (!UiOf(services).PumpMessagesUntilInput(-1, static_cast<int>(ms))) break;
            }
        }
        DelayUntil(until);
        return;
    }
    const auto left = until - SteadyClock::now();
    if (left <= SteadyClock::duration::zero()) return;
    const std::uint32_t deadline =
        NowMs() +
        static_cast<std::uint32_t>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
    for (int ms = SearchMsLeft(deadline); ms > 0 && !IsGatewaySearchStopped(state);
         ms = SearchMsLeft(deadline)) {
        RestPumping(UiOf(services), -1, ms);
    }
    // The millisecond clock reaches the deadline up to a millisecond before `until`: a message
    // that woke the last rest then ended the loop early, and the rest of the pause is slept.
    if (!IsGatewaySearchStopped(state)) DelayUntil(until);
}

// The end of the quiet time still owed, and the debt cleared; nothing when none is owed.
std::optional<SteadyClock::time_point> TakeQuietUntil(GatewayState& gateway) {
    std::optional<SteadyClock::time_point>& owed = gateway.quietUntil;
    const std::optional<SteadyClock::time_point> until = owed;
    owed.reset();
    return until;
}

void CountPauseFrom(GatewayState& gateway, SteadyClock::time_point from) {
    std::optional<SteadyClock::time_point>& pauseFrom = gateway.pauseFrom;
    if (!pauseFrom || *pauseFrom < from) pauseFrom = from;
}

}  // namespace

void KeepGatewayQuietMs(ProgramState& state, std::uint32_t ms) {
    const auto until = SteadyClock::now() + std::chrono::milliseconds(ms);
    GatewayState& gateway = GatewayOf(state);
    std::optional<SteadyClock::time_point>& owed = gateway.quietUntil;
    if (!owed || *owed < until) owed = until;
    CountPauseFrom(gateway, until);
}

void AwaitGatewayQuiet(const ProgramServices& services) {
    if (const auto until = TakeQuietUntil(GatewayOf(services.State()))) {
        SleepUntil(services, *until);
    }
}

void NoteGatewayFrame(ProgramState& state) {
    CountPauseFrom(GatewayOf(state), SteadyClock::now());
}

void GatewayPauseMs(const ProgramServices& services, std::uint32_t ms) {
    const auto now = SteadyClock::now();
    const auto quiet = TakeQuietUntil(GatewayOf(services.State()));
    const auto from = quiet ? std::max(*quiet, now) : now;
    SleepUntil(services, from + std::chrono::milliseconds(ms));
}

void GatewayCommandPauseMs(const ProgramServices& services, std::uint32_t ms) {
    GatewayState& gateway = GatewayOf(services.State());
    // A quiet time still owed ends before the pause starts: pauseFrom is no earlier than its end.
    TakeQuietUntil(gateway);
    const auto from = gateway.pauseFrom.value_or(SteadyClock::now());
    SleepUntil(services, from + std::chrono::milliseconds(ms));
}

bool AwaitInputPumped(const ProgramServices& services, int fd, int ms) {
    ProgramState& state = services.State();
    if (!IsGatewaySearchRunning(state)) return false;
    if (ms > 0 && !IsGatewaySearchStopped(state)) RestPumping(UiOf(services), fd, ms);
    return true;
}
