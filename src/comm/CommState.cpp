/*
 * Closes leftover serial ports and hands out the program state's comm layer.
 */
#include "comm/CommState.h"

#include <unistd.h>

CommState::~CommState() {
    for (PortRecord& port : ports) {
        if (port.fd >= 0) ::close(port.fd);
    }
}

CommState& CommStateOf(ProgramState& state) {
    return state.Layer<CommState>();
}
