#include "routing/RoutingState.h"

RoutingState& RoutingStateInForce() {
    return RoutingStateOf(State());
}

RoutingState& RoutingStateOf(ProgramState& state) {
    return state.Layer<RoutingState>();
}
