#pragma once
// The Divo-Zovavez's presence simulation: switches the outputs marked for it within a week time
// programme while released by a chosen condition. Which outputs take part is kept by each output.

#include <cstdint>

#include "platform/Object.h"
#include "roommanager/RMVar.h"
#include "roommanager/Zeitprogramm.h"

class CRMAnwesenheit : public CObject {
    ZK_DECLARE_SERIAL(CRMAnwesenheit)
public:
    CRMAnwesenheit() { Reset(); }

    // Back to the factory settings: runs all day on every day, never released.
    void Reset();
    void CopyFrom(const CRMAnwesenheit& other);
    bool operator==(const CRMAnwesenheit&) const = default;
    void Serialize(CArchive& ar) override;

    std::int32_t changed = 0;
    std::int32_t secondValue = 0;
    std::int32_t thirdValue = 0;
    CZeitprogramm timeProgramme{6, 0, 22, 0};
    CRMVar release;  // kind 0: never released
};
