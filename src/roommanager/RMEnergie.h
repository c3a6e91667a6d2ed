#pragma once
// One of the five energy inputs of a Divo-Zovavez (object numbers 190 + 6 * i to 195 + 6 * i),
// fed by an energy sensor, an energy meter interface, a pulse input or a gateway.

#include <cstdint>
#include <string>

#include "platform/Object.h"
#include "roommanager/RMVar.h"

class CRMEnergie : public CObject {
    ZK_DECLARE_SERIAL(CRMEnergie)
public:
    // A data-point member holding this names no data point.
    static constexpr std::int32_t kNoDataPoint = 153;
    // The feeding devices whose data points differ: the type codes of the energy sensor and of
    // the energy meter interface (the device-type table checks that they agree with its own).
    static constexpr std::int32_t kFedByEnergySensor = 54;
    static constexpr std::int32_t kFedByMeterInterface = 62;

    // For the archive, which reads the values right after.
    CRMEnergie();
    // Energy input `index` (0..4) with the values of a new input; no feeding device yet.
    explicit CRMEnergie(int index);

    static std::string DefaultName(int index);

    // The settings for the device now feeding the input (feedingType, and meterChannelFlags for
    // an energy meter interface); marks the input changed. The connection step calls it.
    void SetDefaults(int index);
    void CopyFrom(const CRMEnergie& other);
    bool operator==(const CRMEnergie&) const = default;
    void Serialize(CArchive& ar) override;

    const std::string& Name() const { return name; }
    void SetName(const std::string& text) { name = text; }
    void SetUnit(const std::string& text) { unit = text; }
    void SetTotalUnit(const std::string& text) { secondUnit = text; }
    void SetCurrency(const std::string& text) { currency = text; }

    std::string name = "??";
    std::string unit;
    std::string currency;
    std::int32_t value4 = 0;
    std::int32_t feedingType = 0;  // device type code of the feeding device; 0 while none
    std::int32_t value6 = 0;
    std::int32_t value7 = 0;
    std::int32_t value8 = 0;
    std::int32_t value9 = 0;
    std::int32_t value10 = 0;
    std::int32_t value11 = 0;
    std::int32_t value12 = 0;
    std::int32_t value13 = 0;
    std::int32_t value14 = 0;
    std::int32_t value15 = 0;
    std::int32_t value16 = 0;
    std::int32_t value17 = 0;
    std::int32_t value18 = 0;
    std::int32_t dataPoint1 = 0;
    std::int32_t value20 = 0;
    std::int32_t dataPoint2 = 0;
    std::int32_t value22 = 0;
    std::int32_t dataPoint3 = 0;
    std::int32_t value24 = 0;
    std::int32_t value25 = 0;
    std::int32_t changed = 0;
    std::int32_t value27 = 0;
    std::int32_t meterChannelFlags = 0;  // channels of a feeding energy meter interface
    std::int32_t value29 = 0;
    std::int32_t value30 = 0;
    std::int32_t value31 = 0;
    std::string secondUnit;
    CRMVar reference;

private:
    void SetCommonValues(int index);
    void SetDataPointsByFeedingType();
    void SetMeterInterfaceDataPoints();
    void SetDataPoints(std::int32_t first, std::int32_t second, std::int32_t third,
                       std::int32_t secondValue);
};
