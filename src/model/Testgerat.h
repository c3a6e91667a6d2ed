#pragma once
// The test device's data: five telegram templates that the device sends on its own, each a
// complete radio telegram followed by its send rules (delay, active flag, trigger).

#include <array>
#include <cstdint>

#include "platform/Object.h"

class CTestgerat : public CObject {
    ZK_DECLARE_SERIAL(CTestgerat)
public:
    static constexpr int kTemplateCount = 5;
    static constexpr int kTemplateSize = 45;
    using Template = std::array<std::uint8_t, kTemplateSize>;

    // Every template starts as an "ON" telegram of 19 bytes, class 1, telegram number 1, with
    // the confirm flag and a full battery.
    CTestgerat();

    void CopyFrom(const CTestgerat& other);
    bool operator==(const CTestgerat&) const = default;
    void Serialize(CArchive& ar) override;

    std::array<Template, kTemplateCount> templates{};
};
