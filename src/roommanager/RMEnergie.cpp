/*
 * Holds the settings of an energy input and derives its three data points from the device that
 * feeds it. A new input gets the common values and fixed starting data points. Once a feeding
 * device is known, SetDefaults resets the common values and then picks data points by feedingType
 * and, for a meter interface, by meterChannelFlags. Both members must therefore be set before that
 * call.
 */
#include "roommanager/RMEnergie.h"

#include "platform/Archive.h"
#include "roommanager/RMPartTexts.h"

ZK_IMPLEMENT_SERIAL(CRMEnergie, CObject)

namespace {

// Data points offered by the feeding devices.
constexpr std::int32_t kEnergyValue = 11;
constexpr std::int32_t kSensorSecond = 4;
constexpr std::int32_t kMeterFirst = 18;
constexpr std::int32_t kMeterSecond = 13;
constexpr std::int32_t kMeterThird = 20;

// Meter interface channel flags: bits 0/1 whole energy values, bit 2, 4 and 6 single channels.
constexpr std::int32_t kMeterEnergyBits = 0x03;
constexpr std::int32_t kMeterChannelBits = 0x7C;
constexpr std::int32_t kMeterBit2 = 0x04;
constexpr std::int32_t kMeterBit4 = 0x10;
constexpr std::int32_t kMeterBit6 = 0x40;

const char* const kDefaultUnit = "Wh ";
const char* const kDefaultCurrency = "EUR";
const char* const kDefaultSecondUnit = "kWh";
}  // namespace

// Here the reference starts as kNone, while a new input gets a kFlag reference.
CRMEnergie::CRMEnergie() : reference(CRMVar::kNone, 0, 0) {}

// feedingType stays 0, and the data points 0, 1 and 3 hold until SetDefaults replaces them.
CRMEnergie::CRMEnergie(int index) : reference(CRMVar::kFlag, 0, 0) {
    SetCommonValues(index);
    dataPoint1 = 0;
    value20 = 0;
    dataPoint2 = 1;
    value22 = 0;
    dataPoint3 = 3;
    value24 = 4;
    changed = 0;
    meterChannelFlags = 8;
}

std::string CRMEnergie::DefaultName(int index) {
    return RMDefaultName(IDS_RM_ENERGY_NAME, index);
}

// The values that a new input and a newly fed input share; the feeding type, the meter flags,
// the data points and values 20, 22 and 24 are left to the caller.
void CRMEnergie::SetCommonValues(int index) {
    name = DefaultName(index);
    unit = kDefaultUnit;
    currency = kDefaultCurrency;
    value4 = value6 = value7 = value8 = 0;
    value9 = 1;
    value10 = 1500;
    value11 = 0;
    value12 = 7;
    value13 = 7;
    value14 = value15 = value16 = value17 = value18 = 0;
    value25 = 0;
    value27 = 3;
    value29 = 0;
    value30 = 1;
    value31 = 0;
    secondUnit = kDefaultSecondUnit;
    reference = CRMVar(CRMVar::kFlag, 0, 0);
}

// Also resets the name, units and currency, so texts set earlier are lost. feedingType and
// meterChannelFlags are only read.
void CRMEnergie::SetDefaults(int index) {
    SetCommonValues(index);
    SetDataPointsByFeedingType();
    changed = 1;
}

void CRMEnergie::SetDataPointsByFeedingType() {
    if (feedingType == kFedByEnergySensor) {
        SetDataPoints(kEnergyValue, kSensorSecond, kEnergyValue, 0);
    } else if (feedingType == kFedByMeterInterface) {
        SetMeterInterfaceDataPoints();
    } else {
        // Other feeding types, 0 included, use the energy value for all three data points.
        SetDataPoints(kEnergyValue, kEnergyValue, kEnergyValue, 9);
    }
}

void CRMEnergie::SetMeterInterfaceDataPoints() {
    const std::int32_t flags = meterChannelFlags;
    // Bits 0 and 1 take precedence: flags 0x15 give 11, 11, 11 although bits 2 and 4 are set too.
    if (flags & kMeterEnergyBits) {
        SetDataPoints(kEnergyValue, kEnergyValue, kEnergyValue, 9);
        return;
    }
    // A meter without any usable channel keeps what the input had.
    if (!(flags & kMeterChannelBits)) return;
    // Bit 2 supplies the first data point and stands in for a missing second or third. Flags 0x14
    // give 18, 13, 18; flags 0x50 lack bit 2 and give 153, 13, 20.
    const std::int32_t fallback = (flags & kMeterBit2) ? kMeterFirst : kNoDataPoint;
    SetDataPoints(fallback, (flags & kMeterBit4) ? kMeterSecond : fallback,
                  (flags & kMeterBit6) ? kMeterThird : fallback, 9);
}

// Values 20 and 24 are the same for all feeding devices; only value 22 varies with the caller.
void CRMEnergie::SetDataPoints(std::int32_t first, std::int32_t second, std::int32_t third,
                               std::int32_t secondValue) {
    dataPoint1 = first;
    value20 = 1;
    dataPoint2 = second;
    value22 = secondValue;
    dataPoint3 = third;
    value24 = 5;
}

void CRMEnergie::CopyFrom(const CRMEnergie& other) {
    *this = other;
}

void CRMEnergie::Serialize(CArchive& ar) {
    ar.ReservedDwords(1);
    ar.Exchange(changed);
    ar.Exchange(value15);
    ar.Exchange(value16);

    ar.Exchange(name);
    ar.Exchange(unit);
    // The lists follow the record and not the member numbers: value25 comes between value6 and
    // value8. Sorting them would break the format.
    for (std::int32_t* value : {&value4, &value6, &value25, &value8, &value9}) ar.Exchange(*value);
    ar.Exchange(currency);
    for (std::int32_t* value : {&value10, &value12, &value7, &value17, &feedingType, &dataPoint1,
                                &value20, &dataPoint2, &value22, &dataPoint3, &value24}) {
        ar.Exchange(*value);
    }

    ar.ReservedTimes(1);
    for (std::int32_t* value : {&value27, &meterChannelFlags, &value18, &value14}) {
        ar.Exchange(*value);
    }

    ar.ReservedDwords(8);
    ar.ReservedStrings(4);
    ar.Exchange(secondUnit);
    for (std::int32_t* value : {&value11, &value13, &value30, &value29, &value31}) {
        ar.Exchange(*value);
    }
    ar.ReservedDwords(4);

    // The reference adds its own fields at the end of the record.
    reference.Serialize(ar);
}
