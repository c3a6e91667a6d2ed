#pragma once
// The message monitor's texts of one log entry: the raw bytes ("Byte's"), the header fields
// ("Protokoll") and the decoded telegram ("Text") with its colour, plus the time difference of
// two entries. Every payload byte is read through bounds that the bytes actually there set: a
// short or malformed telegram gives a shorter text, never a read past its end.

#include <cstdint>
#include <optional>
#include <string>

class CMsg;
class CZinkoDoc;

struct MonitorColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const MonitorColour&) const = default;
};

struct MonitorText {
    std::string text;
    std::optional<MonitorColour> colour;  // none: the list's default
};

// The monitor's display formats (the radio group "Text", "Byte's", "Protokoll").
enum MonitorFormat : int { kMonitorText = 0, kMonitorBytes = 1, kMonitorProtocol = 2 };

bool IsGatewayNoticeEntry(const CMsg& msg);

// Gateway notices (types 2, 49 and 54): the frame bytes, and their meaning.
std::string GatewayNoticeRawText(const CMsg& msg);
std::string GatewayNoticeText(const CMsg& msg);

// "Byte's": each telegram byte as "%02x  "; a notice in its raw form.
std::string MonitorRawText(const CMsg& msg);
// "Protokoll": the header fields; a notice in its text form.
std::string MonitorHeaderText(const CMsg& msg);
// "Text": the kind label, the payload by sender type, the addresses and the type's own tail.
MonitorText MonitorDecodedText(const CZinkoDoc& doc, const CMsg& msg);

// The entry's message text in one of the formats; a telegram that failed its check shows its
// raw bytes and "CRC Error" in red whatever the format.
MonitorText MonitorMessageText(const CZinkoDoc& doc, const CMsg& msg, int format);

// The time from `previous` to `entry` without the leading "+": "?" when it cannot be told,
// whole minutes from 5 minutes, seconds from the gateway's time stamps below 5 seconds
// (optionally without the previous telegram's air time), whole seconds otherwise.
std::string MonitorTimeDifference(const CMsg* previous, const CMsg& entry, bool airTime);

// The set-wheel offset of a room controller's 16-bit value.
double SetWheelOffset(unsigned value);
