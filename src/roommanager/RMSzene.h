#pragma once
// One scene of the Divo-Zovavez: once released, it carries out up to six actions.

#include <array>
#include <cstdint>
#include <string>

#include "platform/Archive.h"
#include "platform/Object.h"
#include "roommanager/RMVar.h"

class CRMSzene : public CObject {
    ZK_DECLARE_SERIAL(CRMSzene)
public:
    static constexpr int kActionCount = 6;

    // For reading a record: empty name, the numbers come from the record.
    CRMSzene() = default;
    // The default scene number index + 1.
    explicit CRMSzene(int index);

    // The default name of the element with the zero-based index: its number is index + 1.
    static std::string DefaultName(int index);

    void CopyFrom(const CRMSzene& source);
    bool operator==(const CRMSzene&) const = default;
    void SetName(const std::string& text) { name = text; }
    void Serialize(CArchive& ar) override;

    std::int32_t inUse = 0;  // "Freigeben"
    std::string name;
    std::int32_t changed = 0;
    std::array<CRMVar, kActionCount> actions;  // "Aktion:"
    CRMVar release;                            // "Freigabe:"
};
