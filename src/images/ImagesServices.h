#pragma once
// The images layer's part of the program's services: where the image codec takes the project
// password from.

#include <functional>
#include <string>

#include "platform/ProgramServices.h"

struct ImagesServices {
    // The project password as the image codec sees it (empty: the project's own).
    std::function<std::string()> projectPasswordSource;
};

// The images services of a set; a set read only answers with empty ones when it holds none.
ImagesServices& ImagesServicesOf(ProgramServices& services);
const ImagesServices& ImagesServicesOf(const ProgramServices& services);
