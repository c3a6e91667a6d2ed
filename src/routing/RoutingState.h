#pragma once
// The routing layer's part of the program state: how many hops a route may take, and the route
// calculation scopes under way with the progress window they hold open.

#include "platform/ProgramServices.h"

class RouteCalculationState;

struct RoutingState {

    int hopLimit = 4;
    // The route calculation scopes: how many are open, whether they hold the progress window
    // open, and the innermost one's numbered devices and buffers (owned by its scope).
    int scopeDepth = 0;
    bool progressOpen = false;
    RouteCalculationState* calculation = nullptr;
};

// The routing state of a program state.
RoutingState& RoutingStateOf(ProgramState& state);
