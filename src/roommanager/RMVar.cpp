/*
 * Exchanges a reference's three numbers with the archive and leaves the check of its usability to
 * the configuration it points into.
 */
#include "roommanager/RMVar.h"

#include "roommanager/RoomManager.h"

ZK_IMPLEMENT_SERIAL(CRMVar, CObject)

void CRMVar::Copy(const CRMVar& source) {
    *this = source;
}

void CRMVar::Serialize(CArchive& ar) {
    ar.Exchange(kind);
    ar.Exchange(index);
    ar.Exchange(sub);
    ar.ReservedDwords(5);
}

bool CRMVar::IsValid(const CRoomManager& configuration) const {
    return configuration.IsValidReference(*this);
}
