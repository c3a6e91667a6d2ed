#include "model/TransferStates.h"

#include "model/LongOperations.h"
#include "model/ModelState.h"
#include "model/TransferDialogs.h"
#include "platform/ProgramServices.h"

ReadInState& ReadInProcess() {
    return ReadInProcess(State());
}
ReadInState& ReadInProcess(ProgramState& state) {
    return ModelStateOf(state).readIn;
}

LoadState& LoadProcess() {
    return LoadProcess(State());
}
LoadState& LoadProcess(ProgramState& state) {
    return ModelStateOf(state).load;
}

void CountReadInTurn() {
    CountReadInTurn(State());
}
void CountReadInTurn(ProgramState& state) {
    std::uint32_t& turn = OperationState(state).turnCount;
    turn = turn >= kTurnCounterWrap ? 2 : turn + 1;
}

TransferDialogs* CurrentTransferDialogs() {
    return Services().transferDialogs;
}

