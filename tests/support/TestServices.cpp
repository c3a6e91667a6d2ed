#include "support/TestServices.h"

#include "platform/ProgramServices.h"

ProgramServices& TestServices() {
    return Services();
}

ProgramState& TestState() {
    return State();
}
