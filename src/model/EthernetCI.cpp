/*
 * Changes single parts of the network settings and exchanges them all with the archive. The
 * setters replace one address group or one version byte and leave the rest as it was. Serialize
 * uses one field order for both directions and splits only at the data-point list, after which a
 * loaded older record is brought up to date.
 */
#include "model/EthernetCI.h"

#include "platform/Archive.h"

ZK_IMPLEMENT_SERIAL(CEthernetCI, CObject)

void CEthernetCI::CopyFrom(const CEthernetCI& other) {
    *this = other;
}

void CEthernetCI::SetIpv6Group(int index, std::uint16_t value) {
    if (index >= 0 && index < kIpv6Groups) ipv6Address[static_cast<std::size_t>(index)] = value;
}

void CEthernetCI::SetVersionLowByte(std::uint8_t value) {
    // 0x0102 with the value 7 becomes 0x0107.
    versionWord =
        static_cast<std::int32_t>((static_cast<std::uint32_t>(versionWord) & ~0xFFu) | value);
}

void CEthernetCI::SetVersionHighByte(std::uint8_t value) {
    // 0x0102 with the value 3 becomes 0x0302.
    versionWord = static_cast<std::int32_t>((static_cast<std::uint32_t>(versionWord) & ~0xFF00u) |
                                            (static_cast<std::uint32_t>(value) << 8));
}

void CEthernetCI::Serialize(CArchive& ar) {
    std::int32_t version = 2;
    ar.Exchange(version);
    ar.ReservedDwords(3);
    ar.Exchange(versionWord);
    ar.Exchange(flags);
    ar.Exchange(prefixLength);
    ar.ReservedDwords(3);
    ExchangeIpv4(ar, ipAddress);
    ExchangeIpv4(ar, subnetMask);
    ExchangeIpv4(ar, gateway);
    for (auto& group : ipv6Address) ar.Exchange(group);
    for (auto& byte : macAddress) ar.Exchange(byte);
    ar.Exchange(ssid);
    ar.Exchange(networkKey);
    ar.Exchange(encryption);
    ar.ReservedStrings(4);
    ar.ReservedBytes(22);
    ar.ReservedWords(32);
    ar.ReservedDwords(12);
    ar.ReservedTimes(2);
    if (ar.IsStoring()) {
        ar.WriteByteArray(dataPointList);
        return;
    }
    dataPointList = ar.ReadByteArray();
    // Interfaces of older records were always allowed to route.
    if (version < 1) flags |= kFlagRoutingAllowed;
    // Whatever an older record held in this place is dropped.
    if (version < 2) prefixLength = 0;
}
