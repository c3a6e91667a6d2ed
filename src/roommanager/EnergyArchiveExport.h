#pragma once
// Export of the energy archive that the device transfer reads from a Divo-Zovavez into a text
// file: the ring's 63 entries oldest first, one unsigned number a line, then the archive's time
// stamp and the ring index.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

class Ui;

// Size of the archive buffer of a Divo-Zovavez configuration.
inline constexpr std::size_t kEnergyArchiveBytes = 10000;
// Entries in the archive's ring.
inline constexpr int kEnergyArchiveEntries = 63;

// The text of the export file, or nothing when the archive's ring index lies outside the ring
// (the device sent something else) or the buffer is too short to hold the ring.
std::optional<std::string> EnergyArchiveText(std::span<const std::uint8_t> archive);

// Writes the archive's text into the file `path` (created, or truncated when it exists) and tells
// the user where it went. A bad ring index writes nothing; a file that cannot be written is
// reported. Returns whether the file was written completely.
bool ExportEnergyArchive(Ui& ui, std::span<const std::uint8_t> archive, const std::string& path);
