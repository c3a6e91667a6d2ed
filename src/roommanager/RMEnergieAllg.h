#pragma once
// What the Divo-Zovavez shows of its energy inputs: an overview page of three lines (each one
// data point under a name, plus up to four data points added up) and a graphics page.
// A slot is a pair of members: its data point holds the energy input's index 0..4 (kNoDataPoint
// means none) and its in-use member the source kind (the overview lines: 0, 3 or 48; the
// graphics page: 0, 1 or kSumOfAllInputs). The device image carries them as kind * 256 + index.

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
    // The graphics source that adds up every input; it names none of them.
    static constexpr std::int32_t kSumOfAllInputs = 4;

    // Whether a slot's data point names energy input `input` (its low four bits).
    static bool SlotShowsInput(std::int32_t dataPoint, int input) {
        return (dataPoint & 0x0F) == input;
    }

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
            bool operator==(const Line&) const = default;
};

    CRMEnergieAllg();

    void CopyFrom(const CRMEnergieAllg& other);
    bool operator==(const CRMEnergieAllg&) const = default;
    void Serialize(CArchive& ar) override;

    // Forgets energy input `input` (0..4) wherever a slot shows it (the input was disconnected);
    // the graphics page is switched off when it shows that input. Marks the settings changed
    // when anything matched and returns whether it did.
    bool RemoveReference(int input);

    void SetLineName(int line, const std::string& text) {
        if (line >= 0 && line < kLines) lines[line].name = text;
    }
    void SetLine1Name(const std::string& text) { SetLineName(0, text); }
    void SetLine2Name(const std::string& text) { SetLineName(1, text); }
    void SetLine3Name(const std::string& text) { SetLineName(2, text); }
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
    static bool ClearSlot(std::int32_t& dataPoint, std::int32_t& inUse, int input);
};
