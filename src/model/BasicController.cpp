/*
 * Copies the network settings and reads or writes them in the fixed order of the project record.
 * The version number is exchanged but not consulted, so each record passes through the same
 * sequence of fields and reserved blocks.
 */
#include "model/BasicController.h"

#include "platform/Archive.h"

ZK_IMPLEMENT_SERIAL(CBasicController, CObject)

void ExchangeIpv4(CArchive& ar, Ipv4Address& address) {
    for (auto& byte : address) ar.Exchange(byte);
}

void CBasicController::CopyFrom(const CBasicController& other) {
    *this = other;
}

void CBasicController::Serialize(CArchive& ar) {
    std::int32_t version = 0;
    ar.Exchange(version);
    ar.ReservedDwords(3);
    ExchangeIpv4(ar, ipAddress);
    ExchangeIpv4(ar, subnetMask);
    ExchangeIpv4(ar, gateway);
    ar.Exchange(useDhcp);
    ar.Exchange(serverLogin);
    ar.Exchange(userName);
    ar.Exchange(password);
    ar.ReservedStrings(4);
    ar.ReservedBytes(16);
    ar.ReservedWords(32);
    ar.ReservedDwords(12);
    ar.ReservedTimes(2);
}
