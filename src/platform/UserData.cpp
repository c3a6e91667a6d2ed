#include "platform/UserData.h"

#include <cstdlib>

namespace {

std::filesystem::path& OverrideFolder() {
    static std::filesystem::path folder;
    return folder;
}

std::filesystem::path StandardDataHome() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return xdg;
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local" / "share";
}

}  // namespace

std::filesystem::path UserDataFolder() {
    if (!OverrideFolder().empty()) return OverrideFolder();
    return StandardDataHome() / "zinko" / "Tarvo RF-System";
}

void SetUserDataFolder(const std::filesystem::path& folder) {
    OverrideFolder() = folder;
}
