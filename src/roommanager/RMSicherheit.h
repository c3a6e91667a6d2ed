#pragma once
// One security input of the Divo-Zovavez (object numbers 170-179).

#include <cstdint>
#include <string>

#include "platform/Archive.h"
#include "platform/Object.h"
#include "roommanager/RMAlarmInput.h"

class CRMSicherheit : public CObject, public RMAlarmInput {
    ZK_DECLARE_SERIAL(CRMSicherheit)
public:
    CRMSicherheit() = default;
    // The defaults of security input number index + 1.
    explicit CRMSicherheit(int index);

    // The default name of the element with the zero-based index: its number is index + 1.
    static std::string DefaultName(int index);

    void CopyFrom(const CRMSicherheit& source);
    bool operator==(const CRMSicherheit&) const = default;
    void Serialize(CArchive& ar) override;

    std::int32_t delayed = 0;  // "Verzögert aktivieren"
    std::int32_t zone = 0;
};
