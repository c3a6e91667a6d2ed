/*
 * Hands out references to the per-program read-in and load states and counts read-in turns.
 */
#include "model/TransferStates.h"

#include "model/LongOperations.h"
#include "model/ModelState.h"
#include "model/TransferDialogs.h"
#include "platform/ProgramServices.h"

ReadInState& ReadInProcess(ProgramState& state) {
    return ModelStateOf(state).readIn;
}

LoadState& LoadProcess(ProgramState& state) {
    return ModelStateOf(state).load;
}

void CountReadInTurn(ProgramState& state) {
    std::uint32_t& turn = OperationState(state).turnCount;
    // 99999 goes to 100000, then to 2, so counting never returns to 0 or 1.
    turn = turn >= kTurnCounterWrap ? 2 : turn + 1;
}
