/*
 * Turns the raw archive buffer into text and saves it, telling the user how it went. The text is
 * built completely before the file is opened, so a bad archive leaves an existing file untouched.
 */
#include "roommanager/EnergyArchiveExport.h"

#include <filesystem>
#include <fstream>

#include "platform/Format.h"
#include "platform/Ui.h"
#include "roommanager/RMPartTexts.h"

namespace {

// Layout of the archive buffer.
constexpr std::size_t kYearOffset = 0;  // year minus 2000
constexpr std::size_t kMonthOffset = 1;
constexpr std::size_t kDayOffset = 2;
constexpr std::size_t kHourOffset = 3;
constexpr std::size_t kNewestIndexOffset = 6;
constexpr std::size_t kEntriesOffset = 12;
// 12 + 4 * 63 = 264 bytes are needed for the whole ring.
constexpr std::size_t kRingEnd = kEntriesOffset + 4 * kEnergyArchiveEntries;

// Reads four bytes, lowest first. It checks no bounds, so the caller must have compared the size
// with kRingEnd. The top byte is widened before the shift because 0x80 or more would not fit a
// signed int.
std::uint32_t Entry(std::span<const std::uint8_t> archive, int i) {
    const std::size_t at = kEntriesOffset + 4 * static_cast<std::size_t>(i);
    return archive[at] | archive[at + 1] << 8 | archive[at + 2] << 16 |
           static_cast<std::uint32_t>(archive[at + 3]) << 24;
}

void AppendEntry(std::string& text, std::span<const std::uint8_t> archive, int i) {
    text += FormatV("%u\r\n", Entry(archive, i));
}

// A buffer too short to hold the index gives -1, which the range check rejects and the error
// message shows.
int NewestIndex(std::span<const std::uint8_t> archive) {
    return archive.size() > kNewestIndexOffset ? archive[kNewestIndexOffset] : -1;
}

bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the stream, so a failure on the last bytes still shows in the test below.
    out.close();
    return !out.fail();
}

}  // namespace

std::optional<std::string> EnergyArchiveText(std::span<const std::uint8_t> archive) {
    const int newest = NewestIndex(archive);
    if (archive.size() < kRingEnd || newest < 0 || newest >= kEnergyArchiveEntries) {
        return std::nullopt;
    }
    // The ring is written oldest first: the entries after the newest one, then up to it.
    std::string text;
    // With the newest entry at 2, this loop writes 3 to 62 and the next one 0 to 2; with 62 it
    // writes nothing.
    for (int i = newest + 1; i < kEnergyArchiveEntries; ++i) AppendEntry(text, archive, i);
    for (int i = 0; i <= newest; ++i) AppendEntry(text, archive, i);
    text += FormatV("Timestamp: %d:%d:%d %d:00\r\n", archive[kDayOffset], archive[kMonthOffset],
                    2000 + archive[kYearOffset], archive[kHourOffset]);
    text += FormatV("ArchivIndex: %d", newest);
    return text;
}

bool ExportEnergyArchive(Ui& ui, std::span<const std::uint8_t> archive, const std::string& path) {
    const std::optional<std::string> text = EnergyArchiveText(archive);
    if (!text) {
        ShowMessage(ui, IDS_RM_ARCHIVE_BAD_INDEX, MB_OK | MB_ICONERROR, NewestIndex(archive));
        return false;
    }
    if (!WriteFile(path, *text)) {
        ShowMessage(ui, IDS_RM_ARCHIVE_WRITE_FAILED, MB_OK | MB_ICONERROR, path);
        return false;
    }
    ShowMessage(ui, IDS_RM_ARCHIVE_EXPORTED, MB_OK | MB_ICONINFORMATION, path);
    return true;
}
