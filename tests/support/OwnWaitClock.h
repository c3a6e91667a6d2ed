#pragma once
// Clocks for tests that bound a time on a busy machine.

#include <chrono>
#include <fstream>

using SteadyClock = std::chrono::steady_clock;

inline long MillisSince(SteadyClock::time_point start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start).count());
}

// Milliseconds this thread spent since its start other than waiting for a processor: running, or
// sleeping in a wait of the code under test. A busy machine keeps the thread queued for a
// processor and stretches the wall clock, not this, so an upper bound on it fails only when the
// code itself waited too long. Where the kernel keeps no scheduler statistics it is the wall clock.
class OwnWaitClock {
public:
    OwnWaitClock() : start_(SteadyClock::now()), queuedStartNs_(QueuedNs()) {}
    long Ms() const {
        return MillisSince(start_) - static_cast<long>((QueuedNs() - queuedStartNs_) / 1000000);
    }

private:
    // The second figure of the thread's schedstat: nanoseconds spent runnable but not running.
    static long long QueuedNs() {
        std::ifstream in("/proc/thread-self/schedstat");
        long long runNs = 0;
        long long queuedNs = 0;
        return (in >> runNs >> queuedNs) ? queuedNs : 0;
    }

    SteadyClock::time_point start_;
    long long queuedStartNs_;
};
