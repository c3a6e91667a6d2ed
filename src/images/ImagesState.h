#pragma once
// The images layer's part of the program state: whether an image's texts had characters replaced
// to fit the device's code page, and the watch of window commits over the whole project.

#include <string>
#include <vector>

#include "platform/ProgramServices.h"

struct ImagesState {
    static constexpr StateSlot kSlot = StateSlot::Images;

    // A text written into an image had characters the device cannot show.
    bool charactersReplaced = false;
    // Every window commit also checks the devices outside what its caller named; what it found.
    bool checkWholeProject = false;
    std::vector<std::string> outsideChanges;
};

// The images state of a program state.
ImagesState& ImagesStateOf(ProgramState& state);
