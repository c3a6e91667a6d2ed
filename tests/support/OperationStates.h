#pragma once
// Every test starts and ends without a long operation, read-in or load left over from another.

#include <string>

#include "model/LongOperations.h"
#include "model/TransferStates.h"
#include "support/TestServices.h"

inline void ResetOperationStates() {
    OperationState(TestState()) = LongOperationState{};
    ReadInProcess(TestState()) = ReadInState{};
    LoadProcess(TestState()) = LoadState{};
}

// What a test left of a long operation: its flags, a pending end turn or a state machine that is
// not at rest. Empty when nothing is left. A read-in left in its search state runs a search step
// in every idle turn of whatever test comes next.
inline std::string LeftoverOperationState() {
    std::string left;
    const auto note = [&left](bool isLeft, const char* what) {
        if (isLeft) left += std::string(left.empty() ? "" : ", ") + what;
    };
    const LongOperationState& op = OperationState(TestState());
    note(IsReadInActive(TestState()), "read-in flag set");
    note(IsLoadActive(TestState()), "load flag set");
    note(op.finishingPending, "end turn pending");
    note(op.skipRequested, "skip requested");
    note(op.phase != OperationPhase::None, "phase not none");
    note(ReadInProcess(TestState()).state != ReadInState::kIdle,
         ("read-in state " + std::to_string(ReadInProcess(TestState()).state)).c_str());
    return left;
}

// Clears the flags and states for the next test.
inline void EndAllOperations() {
    SetReadInActive(TestState(), false);
    SetLoadActive(TestState(), false);
    ResetOperationStates();
}
