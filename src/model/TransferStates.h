#pragma once
// The state of the read-in and of the load beside the shared state of long operations: one set
// each, since at most one long operation runs at a time.

#include <cstdint>
#include <functional>
#include <set>
#include <string>

class CComp;
struct ProgramState;

// The read-in's state machine and its options.
struct ReadInState {
    enum Step : int {
        kIdle = 0,
        kStart = 1,
        kSearch = 2,
        kFinish = 3,
        kCleanUp = 4,
        kReception = 5,
        kReadTables = 6,
    };
    int state = kIdle;
    std::int32_t searchRound = 0;  // search rounds without a new device
    int subStep = 1;               // 1..3 inside the reception-quality state
    int knownCount = 0;            // devices with block 0x10 known when the turn was announced
    bool moreBatches = false;      // result of the last test-message batch release
    CComp* receptionTarget = nullptr;
    bool forgetReception = false;
    bool passwordSelective = false;
    bool alsoWithoutPassword = false;
    bool renameAfterwards = false;
    std::set<std::uint32_t> renameOffered;  // the devices whose rename box came up already
    bool noApplicationData = true;  // application data stay pending while the read-in runs
    bool receptionReadWhole = false;  // the reception-quality read read every table it wanted
    bool adviceShown = false;  // the status text says what to do next, not what is being done
};

ReadInState& ReadInProcess(ProgramState& state);

// The load's own counters beside the shared state.
struct LoadState {
    int pendingTotal = 0;  // pending components counted at the first turn
    int loadedTurns = 0;   // turns in a row that loaded a device
    int idleTurns = 0;     // turns in a row that loaded nothing

    bool IsFirstTurn() const { return loadedTurns == 0 && idleTurns == 0; }
};

LoadState& LoadProcess(ProgramState& state);

// Turn counters of the read-in wrap after this many turns and continue at 2.
constexpr std::uint32_t kTurnCounterWrap = 100000;
// Counts a read-in turn up, wrapping as the counter does.
void CountReadInTurn(ProgramState& state);

// Whether a component is selected on the plan, as the plan answers through the services. While
// the plan's selection mode is on only selected devices take part in a read-in.
