#include "model/LongOperations.h"

namespace {
bool g_readInActive = false;
bool g_loadActive = false;
}  // namespace

bool IsReadInActive() {
    return g_readInActive;
}
void SetReadInActive(bool active) {
    g_readInActive = active;
}
bool IsLoadActive() {
    return g_loadActive;
}
void SetLoadActive(bool active) {
    g_loadActive = active;
}

LongOperationState& OperationState() {
    static LongOperationState state;
    return state;
}
