#pragma once
// Idle turns. The application's idle work runs when the event queue has run dry, as it always has:
// the handler is called with an idle count 0, 1, 2, ... for as long as it asks for more and nothing
// else happens; user input (or work posted to the queue) starts a new burst at count 0.
//
// Idle turns run only in the program's main event loop: never inside a modal dialog, a message
// box, a tracked popup menu, an open menu, a drag, or a pumped wait (IdlePause). They resume once
// the main loop is reached again.
//
// A handler that keeps asking for turns while it has nothing to do (the gateway is open and the
// port is polled between window messages) would spin a processor core. The wait policy, asked
// after every such turn, lets the loop sleep until the port's descriptor has data or a short time
// has passed; user input ends the sleep at once.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QObject>
#include <QPoint>
#include <QTimer>

class QSocketNotifier;

class IdleDriver : public QObject {
    Q_OBJECT
public:
    // Returns true to ask for further idle turns.
    using Handler = std::function<bool(long count)>;
    // How to wait before the next turn after the handler asked for more: no wait when timeoutMs is
    // 0 or less; otherwise until `fd` (when 0 or more) is readable or timeoutMs have passed. With
    // kUntilReadable only the descriptor (or input) ends the wait.
    static constexpr int kUntilReadable = -1;
    struct Wait {
        int fd = -1;
        int timeoutMs = 0;
    };
    using WaitPolicy = std::function<Wait()>;

    explicit IdleDriver(QObject* parent = nullptr);
    ~IdleDriver() override;

    // The application's idle override; without one, BaseIdle runs.
    void SetHandler(Handler handler) { handler_ = std::move(handler); }
    void SetWaitPolicy(WaitPolicy policy) { waitPolicy_ = std::move(policy); }
    const WaitPolicy& GetWaitPolicy() const { return waitPolicy_; }
    // Work of the first turn of every burst: refreshing the command states of toolbars and panes.
    void AddUiUpdater(std::function<void()> updater) { updaters_.push_back(std::move(updater)); }

    // The idle work every application does first: count 0 runs the UI updaters and asks for more
    // time; later counts have nothing to do.
    bool BaseIdle(long count);

    // Drives idle turns from the event loop that runs next; call right before the main loop.
    void Start();
    void Stop();
    // Starts a new burst at count 0, as new input would.
    void Kick();

    // Counts whatever could have changed the program's data: every event but those that cannot
    // (a mouse moving with no button down, hovering, painting, the driver's own timers and port
    // watch), every Kick, and what the idle work notes itself. While the count stands still, what
    // was worked out from the data still holds.
    std::uint64_t Activity() const { return activity_; }
    void NoteActivity() { ++activity_; }

    // The count the next turn will get.
    long NextCount() const { return count_; }
    bool Paused() const;
    bool Waiting() const { return waiting_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool EndsIdleness(const QEvent* event);
    bool LeavesDataAlone(const QObject* watched, const QEvent* event) const;
    void MaybeSchedule();
    void RunTurn();
    void BeginWait(const Wait& wait);
    void EndWait();

    Handler handler_;
    WaitPolicy waitPolicy_;
    std::vector<std::function<void()>> updaters_;
    QTimer turnTimer_;
    QTimer waitTimer_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QPoint lastMousePos_;
    int outerLoopLevel_ = 1;
    long count_ = 0;
    std::uint64_t activity_ = 0;
    bool started_ = false;
    bool wanted_ = false;
    bool inTurn_ = false;
    bool waiting_ = false;
};

// Keeps idle turns from running while it lives: pumped waits and the program's own modal loops.
class IdlePause {
public:
    IdlePause() { ++depth_; }
    ~IdlePause() { --depth_; }
    IdlePause(const IdlePause&) = delete;
    IdlePause& operator=(const IdlePause&) = delete;
    static bool Active() { return depth_ > 0; }

private:
    // The pauses now living. The event loop they hold back is the process's one loop, so the
    // count is the process's too; only the pauses themselves change it, so it is 0 when none
    // lives.
    static inline int depth_ = 0;
};
