#pragma once
// The state of the long device operations (read-in, reception-quality read-in, loading changes,
// all data or basic settings). While a read-in or a load of devices runs the project must not be
// edited behind its back: undo, redo, connections, import and area moves refuse. The transfer
// operations set and clear the flags; at most one operation runs at a time, so there is one set.

#include <cstdint>

struct ProgramState;

bool IsReadInActive(ProgramState& state);
void SetReadInActive(ProgramState& state, bool active);
bool IsLoadActive(ProgramState& state);
void SetLoadActive(ProgramState& state, bool active);

inline bool IsTransferRunning(ProgramState& state) {
    return IsReadInActive(state) || IsLoadActive(state);
}

// Phase of a load: which devices are looked for.
enum class OperationPhase : std::int32_t { None = 0, Mains = 1, Battery = 2 };

// Kind of the running operation.
enum class OperationKind : std::int32_t {
    ReadInWithCleanup = 0,  // read-in that clears the reception tables first
    LoadOrPlainReadIn = 2,  // a load, or a read-in without the clean-up
    ReceptionQuality = 3,   // read-in of reception quality
};

// The abort the user requested for the running long operation: set by the progress window's
// "Beenden" and "Abbrechen", cleared when an operation is armed and by the step that acts on it.
// The gateway waits read it together with a lost gateway (IsAbortRequested in the link settings).
bool IsAbortPressed(ProgramState& state);
void SetAbortRequested(ProgramState& state, bool requested);

// The rest of the shared state.
struct LongOperationState {
    bool skipRequested = false;     // "überspringen" pressed; the read-in's task states consume it
    bool finishingPending = false;  // the next load step runs the end turn
    OperationPhase phase = OperationPhase::None;
    OperationKind kind = OperationKind::ReadInWithCleanup;
    std::uint32_t resendCount = 0;  // telegram repetitions of the running operation
    std::uint32_t deviceCount = 0;  // devices handled by the running load
    std::uint32_t turnCount = 0;    // read-in turns; after 100000 it continues at 2
    // Ethernet interfaces that a detected version change reset to their basic state.
    std::uint32_t changedVersionCount = 0;
};

LongOperationState& OperationState(ProgramState& state);

// A progress bar that a transfer advances: the progress window's bar, or none. Positions are
// device memory addresses or percentages, whatever range the caller set.
class ProgressBar {
public:
    virtual ~ProgressBar() = default;
    virtual void SetRange(std::int64_t lowest, std::int64_t highest) = 0;
    virtual void SetPos(std::int64_t pos) = 0;
};
