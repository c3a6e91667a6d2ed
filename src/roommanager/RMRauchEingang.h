#pragma once
// One smoke-detector input of the Divo-Zovavez (object numbers 180-184).

#include <string>

#include "platform/Archive.h"
#include "platform/Object.h"
#include "roommanager/RMAlarmInput.h"

class CRMRauchEingang : public CObject, public RMAlarmInput {
    ZK_DECLARE_SERIAL(CRMRauchEingang)
public:
    CRMRauchEingang() = default;
    // The defaults of smoke-detector input number index + 1.
    explicit CRMRauchEingang(int index);

    // The default name of the element with the zero-based index: its number is index + 1.
    static std::string DefaultName(int index);

    void CopyFrom(const CRMRauchEingang& source);
    bool operator==(const CRMRauchEingang&) const = default;
    void Serialize(CArchive& ar) override;
};
