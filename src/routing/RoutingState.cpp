/*
 * Fetches the routing layer's part of the program state, open to changes.
 */
#include "routing/RoutingState.h"

RoutingState& RoutingStateOf(ProgramState& state) {
    return state.Layer<RoutingState>();
}
