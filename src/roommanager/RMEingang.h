#pragma once
// One of the ten inputs of a Divo-Zovavez (object numbers 100-109): its name, the texts shown
// for its two states (or its unit when it carries a value), the type of the connected sensor
// and whether changes are reported by SMS.

#include <cstdint>
#include <string>

#include "platform/Object.h"

class CRMEingang : public CObject {
    ZK_DECLARE_SERIAL(CRMEingang)
public:
    // For the archive, which reads the values right after.
    CRMEingang() = default;
    // Input `index` (0..9) with its defaults.
    explicit CRMEingang(int index);

    static std::string DefaultName(int index);
    static std::string DefaultOnText();
    static std::string DefaultOffText();

    void CopyFrom(const CRMEingang& other);
    bool operator==(const CRMEingang&) const = default;
    void Serialize(CArchive& ar) override;

    const std::string& Name() const { return name; }
    void SetName(const std::string& text) { name = text; }
    const std::string& OnText() const { return onText; }
    void SetOnText(const std::string& text) { onText = text; }
    const std::string& OffText() const { return offText; }
    void SetOffText(const std::string& text) { offText = text; }

    std::string name = "??";
    std::string onText;           // text of the state Ein, or the unit of an analog input
    std::string offText;          // text of the state Aus
    std::int32_t sensorType = 0;  // device type of the connected sensor
    std::int32_t analog = 0;      // carries a value instead of on/off
    std::int32_t sixthValue = 0;  // kept for the device image only
    std::int32_t changed = 0;
    std::int32_t sms = 0;  // changes are reported by SMS
};
