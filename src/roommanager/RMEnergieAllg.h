#pragma once
// What the Divo-Zovavez shows of its energy inputs: an overview page of three lines (each one
// data point under a name, plus up to four data points added up) and a graphics page.
// Data points are the energy inputs' object numbers; kNoDataPoint means none.

#include <array>
#include <cstdint>
#include <string>

#include "platform/Object.h"
#include "roommanager/RMVar.h"

class CRMEnergieAllg : public CObject {
    ZK_DECLARE_SERIAL(CRMEnergieAllg)
public:
    static constexpr std::int32_t kNoDataPoint = 153;
    static constexpr int kLines = 3;
    static constexpr int kFurther = 4;
    static constexpr int kReferences = 4;

    // One line of the overview page. The further data point j pairs with furtherInUse[j].
    // Member numbers as the device image counts them, for lines 1 / 2 / 3: data point 1/5/9,
    // name 2/6/10, third value 3/7/11, flag 4/8/12, data point in use 14/19/24, further in use
    // 15-18 / 20-23 / 25-28, further data points 1..4 = 40..37 / 36..33 / 32..29.
    struct Line {
        std::int32_t dataPoint = kNoDataPoint;
        std::string name;
        std::int32_t thirdValue = 0;
        std::int32_t flag = 0;
        std::int32_t dataPointInUse = 0;
        std::array<std::int32_t, kFurther> furtherInUse{};
        std::array<std::int32_t, kFurther> furtherDataPoints{kNoDataPoint, kNoDataPoint,
                                                             kNoDataPoint, kNoDataPoint};
    };

    CRMEnergieAllg();

    void CopyFrom(const CRMEnergieAllg& other);
    void Serialize(CArchive& ar) override;

    // Forgets the data point `number` wherever a slot holds it (the energy input behind it was
    // disconnected); the graphics page is switched off when it shows that data point. Marks the
    // settings changed when anything matched and returns whether it did.
    bool RemoveReference(std::int32_t number);

    void SetLineName(int line, const std::string& text) {
        if (line >= 0 && line < kLines) lines[line].name = text;
    }
    void SetName(const std::string& text) { name = text; }

    std::array<Line, kLines> lines;
    std::int32_t changed = 0;
    std::array<std::int32_t, 4> fourValues{1, 1, 1, 1};  // members 41..44
    std::int32_t graphicsPageShown = 1;
    std::int32_t value46 = 0;
    std::int32_t value47 = 1;
    std::int32_t value49 = 22;
    std::int32_t value50 = 0;
    std::int32_t value51 = 4;
    std::int32_t graphicsDataPoint = kNoDataPoint;
    std::int32_t graphicsDataPointInUse = 0;
    std::string name;
    std::int32_t value55 = 0;
    std::int32_t value56 = 0;
    std::int32_t lowerLimit1 = -25000;
    std::int32_t lowerLimit2 = -1000;
    std::int32_t value59 = 0;
    std::int32_t upperLimit2 = 1000;
    std::int32_t upperLimit1 = 25000;
    std::array<CRMVar, kReferences> references;

private:
    static bool ClearSlot(std::int32_t& dataPoint, std::int32_t& inUse, std::int32_t number);
};
