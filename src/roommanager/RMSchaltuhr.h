#pragma once
// One time switch of the Divo-Zovavez (object numbers 40-42): a named week programme whose
// switching goes to the actuators connected to it.

#include <cstdint>
#include <string>

#include "platform/Archive.h"
#include "platform/Object.h"
#include "roommanager/Zeitprogramm.h"

class CRMSchaltuhr : public CObject {
    ZK_DECLARE_SERIAL(CRMSchaltuhr)
public:
    // For reading a record: empty name, the flags come from the record.
    CRMSchaltuhr() = default;
    // The defaults of time switch number index + 1.
    explicit CRMSchaltuhr(int index);

    // The default name of the element with the zero-based index: its number is index + 1.
    static std::string DefaultName(int index);

    void CopyFrom(const CRMSchaltuhr& source);
    bool operator==(const CRMSchaltuhr&) const = default;
    void SetName(const std::string& text) { name = text; }
    void Serialize(CArchive& ar) override;

    std::string name;
    std::int32_t changed = 0;
    std::int32_t cyclicSending = 0;        // "Zyklisch Senden aktivieren"
    CZeitprogramm programme{6, 0, 22, 0};  // its first value is the programme's changed flag
};
