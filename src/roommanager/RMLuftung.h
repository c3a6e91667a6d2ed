#pragma once
// The ventilation of the Divo-Zovavez (object number 30): a named week programme.

#include <cstdint>
#include <string>

#include "platform/Archive.h"
#include "platform/Object.h"
#include "roommanager/Zeitprogramm.h"

class CRMLuftung : public CObject {
    ZK_DECLARE_SERIAL(CRMLuftung)
public:
    // For reading a record: empty name, the flag comes from the record.
    CRMLuftung() = default;
    // The defaults of ventilation number index + 1.
    explicit CRMLuftung(int index);

    // The default name of the element with the zero-based index: its number is index + 1.
    static std::string DefaultName(int index);

    void CopyFrom(const CRMLuftung& source);
    bool operator==(const CRMLuftung&) const = default;
    void SetName(const std::string& text) { name = text; }
    void Serialize(CArchive& ar) override;

    std::string name;
    std::int32_t changed = 0;
    CZeitprogramm programme{6, 0, 22, 0};  // its first value is the programme's changed flag
};
