/*
 * Both overloads look up the model layer's entry by type in the given set.
 */
#include "model/ModelServices.h"

ModelServices& ModelServicesOf(ProgramServices& services) {
    return services.Layer<ModelServices>();
}

const ModelServices& ModelServicesOf(const ProgramServices& services) {
    return services.Layer<ModelServices>();
}
