/*
 * Looks up the comm layer's services in a program's service set.
 */
#include "comm/CommServices.h"

CommServices& CommServicesOf(ProgramServices& services) {
    return services.Layer<CommServices>();
}

const CommServices& CommServicesOf(const ProgramServices& services) {
    return services.Layer<CommServices>();
}
