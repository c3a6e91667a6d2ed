#pragma once
// The Divo-Zovavez's reaction to a smoke alarm, common to all smoke-detector inputs: switch an
// output and sound the beeper, each for a number of minutes.

#include <cstdint>

#include "platform/Archive.h"
#include "platform/Object.h"
#include "roommanager/RMVar.h"

class CRMRauchAllg : public CObject {
    ZK_DECLARE_SERIAL(CRMRauchAllg)
public:
    CRMRauchAllg() { Reset(); }

    // Back to the factory settings.
    void Reset();
    void CopyFrom(const CRMRauchAllg& source);
    bool operator==(const CRMRauchAllg&) const = default;
    void Serialize(CArchive& ar) override;

    std::int32_t actionOn = 0;       // "Aktion bei Raucherkennung:"
    std::int32_t beeperOn = 0;       // "Beeper Divo-Zovavez"
    std::int32_t actionMinutes = 0;  // the output is switched off after these minutes
    std::int32_t beeperMinutes = 0;  // the beeper stops after these minutes
    std::int32_t changed = 0;
    std::int32_t beeperOnFaults = 0;  // unknown inputs or weak batteries sound the beeper
    CRMVar actionTarget;              // the output switched on smoke detection
};
