/*
 * Finds the user's data folder: the one set in the platform state, else one below the standard
 * data home. No folder is created here.
 */
#include "platform/UserData.h"

#include <cstdlib>

#include "platform/PlatformState.h"

namespace {

std::filesystem::path StandardDataHome() {
    // A relative XDG_DATA_HOME is ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return xdg;
    const char* home = std::getenv("HOME");
    // With HOME unset or empty, the path starts at the current directory.
    return std::filesystem::path(home && *home ? home : ".") / ".local" / "share";
}

}  // namespace

std::filesystem::path UserDataFolder(ProgramState& state) {
    const std::filesystem::path& chosen = PlatformStateOf(state).userDataFolder;
    if (!chosen.empty()) return chosen;
    return StandardDataHome() / "zinko" / "Tarvo RF-System";
}

void SetUserDataFolder(ProgramState& state, const std::filesystem::path& folder) {
    PlatformStateOf(state).userDataFolder = folder;
}
