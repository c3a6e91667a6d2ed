#pragma once
// Settings of the BOS/COS interface (two sensors).

#include <cstdint>

#include "platform/Object.h"

class CBosCos : public CObject {
    ZK_DECLARE_SERIAL(CBosCos)
public:
    void CopyFrom(const CBosCos& other);
    bool operator==(const CBosCos&) const = default;
    void Serialize(CArchive& ar) override;

    // The interface never adds anything to its cyclic send time.
    std::int32_t GetIntervalAddend(bool /*mainsPowered*/) const { return 0; }

    std::int32_t operatingMode = 1;
    std::int32_t valueA = 0;
    std::int32_t valueB = 0;
    std::int32_t timeA = 120;
    std::int32_t timeB = 120;
};
