#pragma once
// The room manager layer's part of the program state: the phone makers' data, read from its file
// when first needed.

#include "platform/ProgramServices.h"
#include "roommanager/PhoneMakerData.h"

struct RoomManagerState {

    PhoneMakerData phoneMakers;
};
