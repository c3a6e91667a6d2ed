/*
 * Fetches the routing layer's part from a service set, changeable or read only.
 */
#include "routing/RoutingServices.h"

RoutingServices& RoutingServicesOf(ProgramServices& services) {
    return services.Layer<RoutingServices>();
}

const RoutingServices& RoutingServicesOf(const ProgramServices& services) {
    return services.Layer<RoutingServices>();
}
