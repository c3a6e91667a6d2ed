#pragma once
// Small helpers for the device-type records, which list their 32-bit fields in an order of
// their own and open with a version word.

#include <cstdint>
#include <initializer_list>

#include "platform/Archive.h"

// Writes or reads the fields in the given order.
inline void ExchangeFields(CArchive& ar, std::initializer_list<std::int32_t*> fields) {
    for (std::int32_t* field : fields) ar.Exchange(*field);
}

// Writes `current` as the record version, or reads and returns the stored one.
inline std::int32_t ExchangeRecordVersion(CArchive& ar, std::int32_t current) {
    std::int32_t version = current;
    ar.Exchange(version);
    return version;
}
