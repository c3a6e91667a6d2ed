#pragma once
// Settings of the alarm push-button remote (its OEM dialog).

#include <cstdint>

#include "platform/Object.h"

class CFBAlarm : public CObject {
    ZK_DECLARE_SERIAL(CFBAlarm)
public:
    void CopyFrom(const CFBAlarm& other);
    bool operator==(const CFBAlarm&) const = default;
    void Serialize(CArchive& ar) override;

    std::int32_t repetitions = 0;        // "Anzahl der Wiederholungen:"
    std::int32_t repetitionPause = 5;    // "Pause zwischen Wiederholungen:", seconds
    std::int32_t noAnswerBlinkTime = 0;  // "Blinkzeit wenn keine Antwort empfangen wird:", seconds
};
