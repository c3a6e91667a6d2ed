#pragma once
// The per-user data folder: where files live that the program keeps for the user (the library of
// area names). Never the program's own folder, which the user may not be allowed to write.

#include <filesystem>

struct ProgramState;

// $XDG_DATA_HOME/zinko/Tarvo RF-System, or ~/.local/share/zinko/Tarvo RF-System; the folder set
// with SetUserDataFolder when there is one. The folder need not exist yet.
std::filesystem::path UserDataFolder(ProgramState& state);
// Puts the data folder elsewhere (tests); an empty path restores the standard one.
void SetUserDataFolder(ProgramState& state, const std::filesystem::path& folder);
