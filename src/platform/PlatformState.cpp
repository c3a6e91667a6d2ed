#include "platform/PlatformState.h"

PlatformState& PlatformStateInForce() {
    return State().Layer<PlatformState>();
}
