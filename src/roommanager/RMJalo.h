#pragma once
// One shading group of the Divo-Zovavez: a week programme drives the blinds connected to the
// group, and within its time ranges a release condition may control them further.

#include <cstdint>
#include <string>

#include "platform/Archive.h"
#include "platform/Object.h"
#include "roommanager/RMVar.h"
#include "roommanager/Zeitprogramm.h"

class CRMJalo : public CObject {
    ZK_DECLARE_SERIAL(CRMJalo)
public:
    // For reading a record: empty name, the numbers come from the record.
    CRMJalo() = default;
    // The defaults of group number index + 1.
    explicit CRMJalo(int index);

    // The default name of the element with the zero-based index: its number is index + 1.
    static std::string DefaultName(int index);

    void CopyFrom(const CRMJalo& source);
    bool operator==(const CRMJalo&) const = default;
    void SetName(const std::string& text) { name = text; }
    void Serialize(CArchive& ar) override;

    std::string name;
    std::int32_t changed = 0;
    std::int32_t cyclicSending = 0;  // "Zyklisch Senden aktivieren"
    // Compared with the release source: degrees Celsius or the value of a chosen item. Kept as
    // its bit pattern through the record.
    float releaseValue = 0;
    std::int32_t hysteresis = 0;           // tenths of a degree
    std::int32_t minimumTime = 0;          // seconds
    CZeitprogramm programme{6, 0, 22, 0};  // its first value is the programme's changed flag
    CRMVar release;                        // "Freigabe:"
};
