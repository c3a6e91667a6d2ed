#pragma once
// What a security input and a smoke-detector input of the Divo-Zovavez keep alike: the name and
// the two state texts the device shows, which state means alarm, the values E and F, the cyclic
// reception time and the changed flag. Each record stores its own fields between the alarm
// state and the reserved tail, in an order of its own.

#include <cstdint>
#include <string>

#include "platform/Archive.h"

// Every input record of the Divo-Zovavez (the inputs, the security and the smoke-detector inputs)
// opens with a reserved word, the changed flag, two reserved words, the name and the two state
// texts.
void ExchangeInputRecordHead(CArchive& ar, std::int32_t& changed, std::string& name,
                             std::string& onText, std::string& offText);

struct RMAlarmInput {
    bool operator==(const RMAlarmInput&) const = default;

    // For reading a record: empty texts, the numbers come from the record.
    RMAlarmInput() = default;
    // The defaults of a new input named `defaultName`.
    explicit RMAlarmInput(std::string defaultName);

    void SetName(const std::string& text) { name = text; }
    void SetOnText(const std::string& text) { onText = text; }
    void SetOffText(const std::string& text) { offText = text; }

    std::string name;
    std::string onText;           // state 'EIN'
    std::string offText;          // state 'AUS'
    std::int32_t alarmState = 0;  // 1: 'EIN' means alarm, 0: 'AUS' does
    std::int32_t valueE = 0;
    std::int32_t valueF = 0;
    std::int32_t cyclicReception = 0;  // minutes
    std::int32_t changed = 0;

protected:
    // Both records open with the input records' head and the alarm state ...
    void ExchangeHead(CArchive& ar);
    // ... and close with a reserved time, string, four words and two strings.
    static void SkipReservedTail(CArchive& ar);
};
