#include "routing/RoutingState.h"

RoutingState& RoutingStateInForce() {
    return State().Layer<RoutingState>();
}
