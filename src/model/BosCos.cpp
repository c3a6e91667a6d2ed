/*
 * Copies the interface settings and exchanges them with the archive in one fixed order, in which
 * two reserved values stand between operatingMode and valueA.
 */
#include "model/BosCos.h"

#include "platform/Archive.h"

ZK_IMPLEMENT_SERIAL(CBosCos, CObject)

void CBosCos::CopyFrom(const CBosCos& other) {
    *this = other;
}

void CBosCos::Serialize(CArchive& ar) {
    std::int32_t version = 0;
    ar.Exchange(version);
    ar.ReservedDwords(3);
    ar.Exchange(operatingMode);
    ar.ReservedDwords(2);
    ar.Exchange(valueA);
    ar.Exchange(valueB);
    ar.Exchange(timeA);
    ar.Exchange(timeB);
    ar.ReservedDwords(6);
    ar.ReservedTimes(1);
    ar.ReservedDwords(4);
    ar.ReservedStrings(2);
}
