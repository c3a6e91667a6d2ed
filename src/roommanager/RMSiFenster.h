#pragma once
// One window contact of the Divo-Zovavez's security function (it has no name of its own).

#include <cstdint>
#include <string>

#include "platform/Archive.h"
#include "platform/Object.h"

class CRMSiFenster : public CObject {
    ZK_DECLARE_SERIAL(CRMSiFenster)
public:
    // For reading a record: empty texts; value G as for a new contact, the rest from the record.
    CRMSiFenster() = default;
    // The defaults of a new contact; every contact starts alike, whatever its index.
    explicit CRMSiFenster(int index);

    // Value G of a contact that is assigned to nothing.
    static constexpr std::int32_t kUnassigned = 0x999;

    void CopyFrom(const CRMSiFenster& source);
    bool operator==(const CRMSiFenster&) const = default;
    bool IsAssigned() const { return valueG != kUnassigned; }
    void SetClosedText(const std::string& text) { closedText = text; }
    void SetOpenText(const std::string& text) { openText = text; }
    void Serialize(CArchive& ar) override;

    std::string closedText;
    std::string openText;
    std::int32_t valueH = 0;
    std::int32_t valueG = kUnassigned;
    std::int32_t valueI = 0;
    std::int32_t cyclicReception = 0;  // minutes
    std::int32_t valueJ = 0;
    std::int32_t changed = 0;
};
