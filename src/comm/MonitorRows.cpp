/*
 * Turns the document's message log into monitor rows and text files, and decides when an automatic
 * save is due. MonitorFeed keeps its place in the log, so NewRows examines only entries it has not
 * seen yet unless a rebuild is asked for, filters them and has BuildRow fill the cells. BuildRow
 * also remembers the entry the next time difference is measured from, so rows must be built in log
 * order. The save side is separate: AutoSavePeriodHolds tests the clock, and MonitorAutoSave adds
 * a latch so that one period gives one file name, but writes nothing itself.
 */
#include "comm/MonitorRows.h"

#include <charconv>
#include <cstdio>
#include <fstream>

#include "comm/CommServices.h"
#include "comm/CommState.h"
#include "model/Msg.h"
#include "model/TelegramTypes.h"
#include "model/ZinkoDoc.h"
#include "platform/Decimal.h"
#include "platform/Format.h"
#include "platform/ProgramServices.h"
#include "platform/TextCodec.h"

namespace {

// Counts the digits left after the blanks and "0x" are gone; leading zeros are fine within it, so
// "000a" reads as 10.
constexpr std::size_t kFilterTextLimit = 255;

std::tm LocalTime(std::int32_t seconds) {
    const std::time_t t = seconds;
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

// A time difference as the list shows it. Appending keeps GCC's optimiser from a false
// overlapping-copy warning that `"+" + text` draws in release builds.
std::string Plus(const std::string& text) {
    std::string cell = "+";
    cell += text;
    return cell;
}

}  // namespace

MonitorOptions& ProgramMonitorOptions(ProgramState& state) {
    return CommStateOf(state).monitorOptions;
}

namespace {

// A message type as typed: hexadecimal digits, "0x" before them allowed, blanks around; more
// than the 16-bit header word holds, or anything else, reads as no type.
std::optional<int> ReadFilterType(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    // Blank text means no filter, which is 0 and not a failure.
    if (first == std::string::npos) return 0;
    std::string digits = text.substr(first, text.find_last_not_of(" \t") + 1 - first);
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits.erase(0, 2);
    if (digits.empty() || digits.size() > kFilterTextLimit) return std::nullopt;
    unsigned long value = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value, 16);
    // The whole text must be consumed: "12g" stops at the "g" and is refused, and so is a bare
    // "0x", which stops at the "x".
    if (error != std::errc() || stop != end || value > kMonitorFilterLargest) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace

std::optional<int> ParseMonitorFilter(std::string& text) {
    // The two words are searched for anywhere in the text and leave it as typed; only a number is
    // rewritten, so "a" becomes "0x0a" and "0" becomes "alle".
    if (text.find("alle") != std::string::npos) return 0;
    if (text.find("gate") != std::string::npos) return kMonitorFilterGateway;
    const std::optional<int> value = ReadFilterType(text);
    if (!value) return std::nullopt;
    text = MonitorFilterText(*value);
    return value;
}

std::string MonitorFilterText(int filter) {
    if (filter == 0) return "alle";
    if (filter == kMonitorFilterGateway) return "gateway";
    return FormatV("0x%02x", static_cast<unsigned>(filter));
}

bool MonitorShowsEntry(const CMsg& msg, int filter, bool showErrors) {
    if (filter != 0 && filter != msg.msgType) return false;
    // A matching type is not enough: gateway notices and invalid telegrams also need the errors
    // option, even when the filter names their type.
    return showErrors || (!IsGatewayNoticeEntry(msg) && msg.valid);
}

// --- the feed ---

void MonitorFeed::Restart() {
    next_ = 0;
    lastShown_.reset();
}

std::vector<MonitorRow> MonitorFeed::NewRows(const CZinkoDoc& doc, const MonitorOptions& options,
                                             const MonitorView& view, bool rebuild, bool stopped) {
    // A log emptied behind the monitor's back counts as a fresh start, as "Löschen" does.
    if (rebuild || next_ > doc.messageLog.size()) Restart();
    std::vector<MonitorRow> rows;
    // Returning before the loop leaves next_ where it is, so entries logged while stopped appear
    // with the first call after the restart.
    if (stopped && !rebuild) return rows;
    for (; next_ < doc.messageLog.size(); ++next_) {
        const CMsg& msg = *doc.messageLog[next_];
        // A skipped entry is still passed for good, so a changed filter takes effect on older
        // entries only through a rebuild.
        if (!MonitorShowsEntry(msg, view.filter, options.showErrors)) continue;
        rows.push_back(BuildRow(doc, options, view, next_));
    }
    return rows;
}

MonitorRow MonitorFeed::BuildRow(const CZinkoDoc& doc, const MonitorOptions& options,
                                 const MonitorView& view, std::size_t index) {
    const CMsg& msg = *doc.messageLog[index];
    MonitorRow row;
    const std::tm received = LocalTime(msg.receiveTime);
    if (options.showDate) {
        row.cells[kColumnDate] =
            FormatV("%d.%d.%d", received.tm_mday, received.tm_mon + 1, received.tm_year + 1900);
    }
    if (options.showTime) {
        row.cells[kColumnTime] =
            FormatV("%02d:%02d:%02d", received.tm_hour, received.tm_min, received.tm_sec);
    }
    row.cells[kColumnStamp] = DecimalText(msg.trailerTimeStamp * 0.000104, 4);
    // Must be read before lastShown_ moves on to this entry, or the entry would be compared with
    // itself.
    const CMsg* previous = lastShown_ ? doc.messageLog[*lastShown_].get() : nullptr;
    if (options.timeDifference)
        row.cells[kColumnDifference] = Plus(MonitorTimeDifference(previous, msg, false));
    if (options.timeBetween)
        row.cells[kColumnBetween] = Plus(MonitorTimeDifference(previous, msg, true));
    // The reference moves only while a difference column is on. The first row after a restart has
    // no predecessor and shows "+?".
    if (options.timeDifference || options.timeBetween) lastShown_ = index;
    row.cells[kColumnQuality] = std::string("-").append(DecimalText(msg.trailerLevel * 0.1, 1));
    MonitorText text = MonitorMessageText(doc, msg, view.format);
    row.cells[kColumnMessage] = std::move(text.text);
    if (options.coloured) row.colour = text.colour;
    return row;
}

// --- files ---

std::string MonitorFileLine(const std::array<std::string, kMonitorColumns>& c) {
    return FormatV("%s\t%s\t%s\t%s\t%s\t%s\t%s\n", c[0].c_str(), c[1].c_str(), c[2].c_str(),
                   c[3].c_str(), c[4].c_str(), c[5].c_str(), c[6].c_str());
}

bool WriteMonitorFile(const std::filesystem::path& path,
                      const std::vector<std::array<std::string, kMonitorColumns>>& rows) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    for (const auto& cells : rows) out << ToSingleByte(MonitorFileLine(cells));
    // Closing flushes the buffered rest; testing before it would miss an error in the last write,
    // such as a full disk.
    out.close();
    return !out.fail();
}

// Modes 1 and 2 hold for one minute at a time (10:05 yes, 10:06 no), modes 3 to 5 for a whole
// hour, as 06:00 to 06:59 in mode 3.
bool AutoSavePeriodHolds(int mode, const std::tm& local) {
    switch (mode) {
        case 1:
            return local.tm_min % 5 == 0;
        case 2:
            return local.tm_min == 0;
        case 3:
            return local.tm_hour % 6 == 0;
        case 4:
            return local.tm_hour % 12 == 0;
        case 5:
            return local.tm_hour == 0;
        default:
            return false;
    }
}

std::string AutoSaveFileName(const std::string& base, const std::tm& local) {
    const std::string suffix =
        FormatV("_%4d-%02d-%02d_%02dh%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                local.tm_hour, local.tm_min);
    // Only a point in the file's own name starts an extension, not one in a folder's name.
    const std::size_t nameStart = base.find_last_of('/');
    // In "a.b/log" the last point lies before the slash, so the time goes to the end;
    // "a.b/log.txt" gets it before ".txt".
    const std::size_t point = base.find_last_of('.');
    const bool hasExtension =
        point != std::string::npos && (nameStart == std::string::npos || point > nameStart);
    if (!hasExtension) return base + suffix;
    return base.substr(0, point) + suffix + base.substr(point);
}

std::tm MonitorLocalNow(const ProgramServices& services) {
    const std::function<std::time_t()>& clock = CommServicesOf(services).monitorClock;
    const std::time_t now = clock ? clock() : std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::optional<std::string> MonitorAutoSave::Due(int mode, const std::string& base,
                                                const std::tm& local) {
    if (mode == 0) return std::nullopt;
    if (!AutoSavePeriodHolds(mode, local)) {
        // The latch opens only when a call sees the period over. In mode 1 a call at 10:05 gives a
        // name, a second one in that minute nothing, one at 10:06 reopens the latch and 10:10 is
        // due again.
        latch_ = false;
        return std::nullopt;
    }
    // An empty base name leaves the latch open, so a name entered later in the same period still
    // gets its save.
    if (latch_ || base.empty()) return std::nullopt;
    latch_ = true;
    return AutoSaveFileName(base, local);
}
