/*
 * Looks up the images layer's services in a set, writable or read-only.
 */
#include "images/ImagesServices.h"

ImagesServices& ImagesServicesOf(ProgramServices& services) {
    return services.Layer<ImagesServices>();
}

const ImagesServices& ImagesServicesOf(const ProgramServices& services) {
    return services.Layer<ImagesServices>();
}
