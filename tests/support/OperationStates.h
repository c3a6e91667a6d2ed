#pragma once
// Every test starts and ends without a long operation, read-in or load left over from another.

#include "model/LongOperations.h"
#include "model/TransferStates.h"

inline void ResetOperationStates() {
    OperationState() = LongOperationState{};
    ReadInProcess() = ReadInState{};
    LoadProcess() = LoadState{};
}
