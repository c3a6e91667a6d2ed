#pragma once
// Settings of the Celvana router.

#include <cstdint>

#include "platform/Object.h"

class CCelvanaRouter : public CObject {
    ZK_DECLARE_SERIAL(CCelvanaRouter)
public:
    void CopyFrom(const CCelvanaRouter& other);
    bool operator==(const CCelvanaRouter&) const = default;
    // The WH factor is not part of the record: loading leaves it as it was.
    void Serialize(CArchive& ar) override;

    std::int32_t delayFactor = 1;  // 1, 0..255
    std::int32_t timeBase = 1000;  // 2, ms 1..30000
    std::int32_t whFactor = 31;    // 3, 0..255
};
