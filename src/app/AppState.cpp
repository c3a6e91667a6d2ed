#include "app/AppState.h"

AppState& AppStateInForce() {
    return State().Layer<AppState>();
}
