// The network settings of the Redir Irorodavev and of the Ethernet CI, in their parameter block
// from 1200. The server password and the WLAN key go into the image as the devices need them;
// nothing here logs or reports them.

#include <cstddef>

#include "images/DeviceTypeCodecs.h"
#include "images/ImageEncoding.h"
#include "model/Comp.h"

namespace {

// Element i goes to at + i, so the first part of the address sits at the lowest byte. GetAddress
// reads in the same order; changing just one of them would turn addresses around between a load
// and a read-back.
void PutAddress(ImageBytes image, const Ipv4Address& address, std::size_t at) {
    for (std::size_t i = 0; i < address.size(); ++i) ImagePutByte(image, address[i], at + i);
}

Ipv4Address GetAddress(ConstImageBytes image, std::size_t at) {
    Ipv4Address address{};
    for (std::size_t i = 0; i < address.size(); ++i) address[i] = ImageGetByte(image, at + i);
    return address;
}

// --- Redir Irorodavev ---

namespace redir {
constexpr std::size_t kIpAddress = 1200;
constexpr std::size_t kSubnetMask = 1204;
constexpr std::size_t kGateway = 1208;
constexpr std::size_t kDhcp = 1212;
constexpr std::size_t kServerLogin = 1213;
constexpr std::size_t kUserName = 1214;
constexpr std::size_t kPassword = 1234;
// Both login strings share this width: the user name fills 1214 to 1233 and the password 1234 to
// 1253. A larger value would let the user name run into the password.
constexpr std::size_t kLoginWidth = 20;
}  // namespace redir

// The image is a view of the component's own buffer, so the writes land there directly and nothing
// is copied back. The record itself stays unchanged.
void BuildRedir(CComp& c) {
    const CBasicController& b = c.basicController;
    ImageBytes image = c.parameterImage;
    PutAddress(image, b.ipAddress, redir::kIpAddress);
    PutAddress(image, b.subnetMask, redir::kSubnetMask);
    PutAddress(image, b.gateway, redir::kGateway);
    ImagePutByte(image, b.useDhcp, redir::kDhcp);
    ImagePutByte(image, b.serverLogin, redir::kServerLogin);
    ImagePutString(image, b.GetUserName(), redir::kUserName, redir::kLoginWidth);
    ImagePutString(image, b.GetPassword(), redir::kPassword, redir::kLoginWidth);
}

void DecodeRedir(CComp& c) {
    CBasicController& b = c.basicController;
    ConstImageBytes image = c.parameterImage;
    b.SetIpAddress(GetAddress(image, redir::kIpAddress));
    b.SetSubnetMask(GetAddress(image, redir::kSubnetMask));
    b.SetGateway(GetAddress(image, redir::kGateway));
    b.SetDhcp(ImageGetByte(image, redir::kDhcp));
    b.SetServerLogin(ImageGetByte(image, redir::kServerLogin));
    b.SetUserName(ImageGetString(image, redir::kUserName, redir::kLoginWidth));
    b.SetPassword(ImageGetString(image, redir::kPassword, redir::kLoginWidth));
}

// --- Ethernet CI ---

namespace eci {
// The MAC address and the version word beside it come from the device: read, never written.
constexpr std::size_t kMacAddress = 1200;
constexpr std::size_t kVersionWord = 1206;  // high byte first
// Addresses 1209 to 1214 and 1244 to 1247 belong to no field named here; the build leaves them as
// the image has them.
constexpr std::size_t kFlags = 1208;
constexpr std::size_t kPrefixLength = 1215;
constexpr std::size_t kIpv6Address = 1216;  // eight groups, each high byte first
constexpr std::size_t kIpAddress = 1232;
constexpr std::size_t kSubnetMask = 1236;
constexpr std::size_t kGateway = 1240;
constexpr std::size_t kSsid = 1248;
// The SSID fills 1248 to 1279, right up to the encryption byte at 1280, and the key after it runs
// from 1281 to 1343. The widths and the start addresses therefore have to change together.
constexpr std::size_t kSsidWidth = 32;
constexpr std::size_t kEncryption = 1280;
constexpr std::size_t kNetworkKey = 1281;
constexpr std::size_t kNetworkKeyWidth = 63;
}  // namespace eci

void BuildEthernet(CComp& c) {
    const CEthernetCI& e = c.ethernetCI;
    ImageBytes image = c.parameterImage;
    ImagePutByte(image, e.flags, eci::kFlags);
    ImagePutByte(image, e.prefixLength, eci::kPrefixLength);
    // Group k starts at 1216 + 2k. Group 3 with the value 0x20AB puts 0x20 at 1222 and 0xAB at
    // 1223; group 7 ends at 1231, just before the IPv4 address.
    for (std::size_t k = 0; k < e.ipv6Address.size(); ++k) {
        ImagePutU16BigEndian(image, e.ipv6Address[k], eci::kIpv6Address + 2 * k);
    }
    PutAddress(image, e.ipAddress, eci::kIpAddress);
    PutAddress(image, e.subnetMask, eci::kSubnetMask);
    PutAddress(image, e.gateway, eci::kGateway);
    ImagePutString(image, e.GetSsid(), eci::kSsid, eci::kSsidWidth);
    ImagePutByte(image, e.encryption, eci::kEncryption);
    ImagePutString(image, e.GetNetworkKey(), eci::kNetworkKey, eci::kNetworkKeyWidth);
}

void DecodeEthernet(CComp& c) {
    CEthernetCI& e = c.ethernetCI;
    ConstImageBytes image = c.parameterImage;
    // The six bytes are collected first because the setter takes the whole address at once. The
    // version word, in contrast, is handed over as two separate halves, 1206 and then 1207.
    std::array<std::uint8_t, 6> mac{};
    for (std::size_t i = 0; i < mac.size(); ++i) mac[i] = ImageGetByte(image, eci::kMacAddress + i);
    e.SetMacAddress(mac);
    e.SetVersionHighByte(ImageGetByte(image, eci::kVersionWord));
    e.SetVersionLowByte(ImageGetByte(image, eci::kVersionWord + 1));
    e.flags = ImageGetByte(image, eci::kFlags);
    e.prefixLength = ImageGetByte(image, eci::kPrefixLength);
    // The group count has to agree with the size of the array that BuildEthernet walks, or the two
    // directions would cover different parts of the address.
    for (int k = 0; k < CEthernetCI::kIpv6Groups; ++k) {
        e.SetIpv6Group(k, ImageGetU16BigEndian(image, eci::kIpv6Address + 2 * std::size_t(k)));
    }
    e.SetIpAddress(GetAddress(image, eci::kIpAddress));
    e.SetSubnetMask(GetAddress(image, eci::kSubnetMask));
    e.SetGateway(GetAddress(image, eci::kGateway));
    e.SetSsid(ImageGetString(image, eci::kSsid, eci::kSsidWidth));
    e.encryption = ImageGetByte(image, eci::kEncryption);
    e.SetNetworkKey(ImageGetString(image, eci::kNetworkKey, eci::kNetworkKeyWidth));
}

}  // namespace

// The build function comes first and the decode function second. Both take a CComp& and return
// nothing, so the compiler would accept them swapped.
const BlockCodec kRedirIrorodavevParameters{BuildRedir, DecodeRedir};
const BlockCodec kEthernetInterfaceParameters{BuildEthernet, DecodeEthernet};
