#pragma once
// Network settings of the Ethernet communication interface and the image of its data-point
// list. The WLAN key is stored in the project file as the file format demands; it is never
// logged or shown.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/BasicController.h"
#include "platform/Object.h"

class CEthernetCI : public CObject {
    ZK_DECLARE_SERIAL(CEthernetCI)
public:
    static constexpr int kIpv6Groups = 8;
    // Flag bits of `flags`.
    static constexpr std::int32_t kFlagIpv6 = 0x1;
    static constexpr std::int32_t kFlagRoutingAllowed = 0x2;
    static constexpr std::int32_t kFlagEthernetNode = 0x4;

    void CopyFrom(const CEthernetCI& other);
    bool operator==(const CEthernetCI&) const = default;
    void Serialize(CArchive& ar) override;

    void SetIpAddress(const Ipv4Address& address) { ipAddress = address; }
    void SetSubnetMask(const Ipv4Address& mask) { subnetMask = mask; }
    void SetGateway(const Ipv4Address& address) { gateway = address; }
    void SetMacAddress(const std::array<std::uint8_t, 6>& mac) { macAddress = mac; }
    // Ignored for a group index outside 0..7.
    void SetIpv6Group(int index, std::uint16_t value);
    // Each keeps the other byte of the version word.
    void SetVersionLowByte(std::uint8_t value);
    void SetVersionHighByte(std::uint8_t value);
    std::string GetSsid() const { return ssid; }
    void SetSsid(std::string name) { ssid = std::move(name); }
    std::string GetNetworkKey() const { return networkKey; }
    void SetNetworkKey(std::string key) { networkKey = std::move(key); }

    // Every list version can be loaded into the interface.
    bool IsListVersionSupported(const std::vector<std::uint8_t>& /*listImage*/) const {
        return true;
    }

    std::vector<std::uint8_t> dataPointList;
    std::array<std::uint8_t, 6> macAddress{};
    std::int32_t versionWord = 0;  // 16-bit software version: low and high byte
    std::int32_t flags = kFlagRoutingAllowed;
    Ipv4Address ipAddress{};
    Ipv4Address subnetMask{};
    Ipv4Address gateway{};
    std::array<std::uint16_t, kIpv6Groups> ipv6Address{};
    std::int32_t prefixLength = 0;
    std::string ssid;
    std::string networkKey;
    std::int32_t encryption = 0;
};
