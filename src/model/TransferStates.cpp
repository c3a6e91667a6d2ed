#include "model/TransferStates.h"

#include "model/LongOperations.h"
#include "model/TransferDialogs.h"
#include "platform/ProgramServices.h"

ReadInState& ReadInProcess() {
    static ReadInState state;
    return state;
}

LoadState& LoadProcess() {
    static LoadState state;
    return state;
}

void CountReadInTurn() {
    std::uint32_t& turn = OperationState().turnCount;
    turn = turn >= kTurnCounterWrap ? 2 : turn + 1;
}

TransferDialogs* CurrentTransferDialogs() {
    return Services().transferDialogs;
}

