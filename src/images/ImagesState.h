#pragma once
// The images layer's part of the program state: whether an image's texts had characters replaced
// to fit the device's code page, the watch of window commits over the whole project, and the
// password of a password-selective read-in.

#include <optional>
#include <string>
#include <vector>

#include "platform/ProgramServices.h"

struct ImagesState {
    // A text written into an image had characters the device cannot show.
    bool charactersReplaced = false;
    // Every window commit also checks the devices outside what its caller named; what it found.
    bool checkWholeProject = false;
    std::vector<std::string> outsideChanges;
    // The password given for a password-selective read-in while one runs.
    std::optional<std::string> selectiveReadInPassword;
};

// The images state of a program state.
ImagesState& ImagesStateOf(ProgramState& state);
