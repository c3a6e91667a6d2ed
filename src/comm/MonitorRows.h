#pragma once
// The message monitor's list without its window: which log entries it shows, the seven texts of
// a row, the message filter, the program-wide options, the text file and the automatic save.

#include <array>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "comm/MonitorText.h"

class CMsg;
class CZinkoDoc;
struct ProgramServices;
struct ProgramState;

// The options that outlive the monitor for the program's run (never stored). "hexadezimal" and
// "Beep on error" are the program-wide flags of the address names and the receive side.
struct MonitorOptions {
    bool showDate = true;
    bool showTime = true;
    bool coloured = false;
    bool timeDifference = false;  // "Zeitdiff. Msg - Msg"
    bool timeBetween = false;     // "Zeit zw. 2 Msg"
    bool showErrors = false;
    int autoSaveMode = 0;  // 0 off, 1 every 5 minutes, 2 hourly, 3/4/5 every 6/12/24 hours
    std::string autoSaveBase;
};
// The options of the given program state.
MonitorOptions& ProgramMonitorOptions(ProgramState& state);

// Filter values: 0 shows everything, this one only gateway notices, any other one message type.
constexpr int kMonitorFilterGateway = 0xFFF0;
// The largest message type a filter can name (the telegram header's 16-bit word).
constexpr int kMonitorFilterLargest = 0xFFFF;
// Reads the filter text ("alle", "...gate...", a hexadecimal type; empty or 0 means "alle") and
// rewrites it as it is understood ("0x%02x" or "alle"). A text that names no type leaves the
// text as typed and gives nothing.
std::optional<int> ParseMonitorFilter(std::string& text);
std::string MonitorFilterText(int filter);

// Whether the list shows the entry under the filter and the "Errors anzeigen" option.
bool MonitorShowsEntry(const CMsg& msg, int filter, bool showErrors);

enum MonitorColumn : int {
    kColumnDate,
    kColumnTime,
    kColumnStamp,
    kColumnDifference,
    kColumnBetween,
    kColumnMessage,
    kColumnQuality,
    kMonitorColumns
};

struct MonitorRow {
    std::array<std::string, kMonitorColumns> cells;
    std::optional<MonitorColour> colour;
};

// What the rows show besides the program-wide options.
struct MonitorView {
    int format = kMonitorText;
    int filter = 0;
};

// Walks the document's log from the first entry not yet examined. The time differences refer
// to the last entry shown.
class MonitorFeed {
public:
    // Rows for the entries added since the last call; with `rebuild` from the log's start. While
    // stopped only a rebuild yields rows.
    std::vector<MonitorRow> NewRows(const CZinkoDoc& doc, const MonitorOptions& options,
                                    const MonitorView& view, bool rebuild, bool stopped);
    // The log was emptied: start at its beginning again.
    void Restart();
    std::size_t NextIndex() const { return next_; }

private:
    MonitorRow BuildRow(const CZinkoDoc& doc, const MonitorOptions& options,
                        const MonitorView& view, std::size_t index);

    std::size_t next_ = 0;
    std::optional<std::size_t> lastShown_;
};

// One row of a monitor file: the seven texts separated by tabs, ended by a line feed.
std::string MonitorFileLine(const std::array<std::string, kMonitorColumns>& cells);
// Creates (or replaces) the file with one line per row in the single-byte code page; false when
// the file could not be written completely.
bool WriteMonitorFile(const std::filesystem::path& path,
                      const std::vector<std::array<std::string, kMonitorColumns>>& rows);

// Whether the local time lies in a saving period of the automatic-save mode.
bool AutoSavePeriodHolds(int mode, const std::tm& local);
// The base name with the time "_YYYY-MM-DD_HHhMM" before the file name's extension, or appended
// when the file name has none.
std::string AutoSaveFileName(const std::string& base, const std::tm& local);

// The local time the automatic save goes by; tests put a fixed clock in the services.
std::tm MonitorLocalNow(const ProgramServices& services);

// Once per period: the file name to save under when a save is due now (the period's latch is
// then set, whether the save works or not), nothing otherwise. Without a base name nothing is
// ever due.
class MonitorAutoSave {
public:
    std::optional<std::string> Due(int mode, const std::string& base, const std::tm& local);

private:
    bool latch_ = false;
};
