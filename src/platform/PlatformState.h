#pragma once
// The platform layer's part of the program state: the settings of a program that gives none, and
// the user data folder a test or option names instead of the standard one.

#include <filesystem>

#include "platform/ProgramServices.h"
#include "platform/Settings.h"

struct PlatformState {

    // What SettingsOf(services) gives when the services name no settings.
    Settings memorySettings;
    // Empty: the standard folder under the user's data home.
    std::filesystem::path userDataFolder;
};

PlatformState& PlatformStateOf(ProgramState& state);
