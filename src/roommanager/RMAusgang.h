#pragma once
// One of the ten outputs of a Divo-Zovavez (object numbers 120-129): its name, its state after
// power-up, the kind of actuators connected to it and whether it takes part in the presence
// simulation or reports changes by SMS.

#include <cstdint>
#include <string>

#include "platform/Object.h"

class CRMAusgang : public CObject {
    ZK_DECLARE_SERIAL(CRMAusgang)
public:
    // Start states after power-up.
    enum : std::int32_t {
        kStartUndefined = 0,
        kStartOff = 10,
        kStartOn = 20,
        kStartSendValue = 30
    };

    // For the archive, which reads the values right after.
    CRMAusgang() = default;
    // Output `index` (0..9) with its defaults.
    explicit CRMAusgang(int index);

    static std::string DefaultName(int index);

    void CopyFrom(const CRMAusgang& other);
    bool operator==(const CRMAusgang&) const = default;
    void Serialize(CArchive& ar) override;

    const std::string& Name() const { return name; }
    void SetName(const std::string& text) { name = text; }

    std::string name = "??";
    std::int32_t startState = 0;
    std::int32_t startValue = 0;    // sent at power-up in start state kStartSendValue
    std::int32_t actuatorType = 0;  // device type shared by the connected actuators, 0 if mixed
    std::int32_t analog = 0;        // carries a value instead of on/off
    std::int32_t changed = 0;
    std::int32_t presence = 0;  // switched by the presence simulation
    std::int32_t sms = 0;       // changes are reported by SMS
};
