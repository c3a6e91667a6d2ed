#pragma once
// The model layer's part of the program state: the telegram sequence, the modes components are
// made and loaded in, the area tree being built, the reception thresholds, and the long device
// operations with their read-in and load records.

#include <cstdint>

#include "model/LongOperations.h"
#include "model/TransferStates.h"
#include "platform/ProgramServices.h"

class AreaTreeOwner;
class CZinkoDoc;

struct ModelState {
    // The live document: the one the gateway and the plan belong to (null: none).
    CZinkoDoc* liveDocument = nullptr;

    // The sequence number of the last telegram made (4 bits).
    int sequenceCounter = 0;
    // New target entries are marked as set by hand.
    bool manualRoutingMode = false;
    // Device addresses are named in hex.
    bool addressNamesInHex = false;
    // Where the next component placed without a position goes on the plan.
    std::int32_t nextPlanX = 40;
    std::int32_t nextPlanY = 10;
    // How components read from a project file take their data (CComp::SetLoadingMode).
    int loadingMode = 0;
    // The document whose area tree is being built; the areas made meanwhile belong to it.
    AreaTreeOwner* liveOwner = nullptr;
    // Only good connections count (the stricter reception thresholds).
    bool goodConnectionsOnly = false;

    // The long device operations.
    bool readInActive = false;
    bool loadActive = false;
    bool abortPressed = false;
    LongOperationState operation;
    ReadInState readIn;
    LoadState load;
};

ModelState& ModelStateOf(ProgramState& state);
