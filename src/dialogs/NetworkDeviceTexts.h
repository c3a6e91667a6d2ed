#pragma once
// String-table numbers of the network settings of the Redir Irorodavev and the Ethernet CI and of
// the key and communication dialogs of the energy meter interface
// (res/strings/network_devices.txt).

namespace net_text {

// The Redir Irorodavev.
inline constexpr int kBasicControllerTitle = 49300;
inline constexpr int kAddressGroup = 49301;
inline constexpr int kIpAddress = 49302;
inline constexpr int kSubnetMask = 49303;
inline constexpr int kGateway = 49304;
inline constexpr int kUseDhcp = 49305;
inline constexpr int kServerGroup = 49306;
inline constexpr int kServerLogin = 49307;
inline constexpr int kUserName = 49308;
inline constexpr int kPassword = 49309;
inline constexpr int kBadIpv4 = 49310;

// The Ethernet CI.
inline constexpr int kEthernetTitle = 49311;
inline constexpr int kMacAddress = 49312;
inline constexpr int kDigiVersion = 49313;
inline constexpr int kRfVersion = 49314;
inline constexpr int kIpv4Group = 49315;
inline constexpr int kIpv6Group = 49316;
inline constexpr int kAddress = 49317;
inline constexpr int kPrefixLength = 49318;
inline constexpr int kWlanGroup = 49319;
inline constexpr int kSsid = 49320;
inline constexpr int kNetworkKey = 49321;
inline constexpr int kEncryption = 49322;
inline constexpr int kEncryptionNone = 49323;
inline constexpr int kRoutingAllowed = 49324;
inline constexpr int kEthernetNode = 49325;
inline constexpr int kRoutingChangeQuestion = 49326;
inline constexpr int kBadIpv6 = 49327;
inline constexpr int kVariantExternalSupply = 49328;  // variants 0..2 follow in order

// The energy meter interface.
inline constexpr int kMeterInitTitle = 49331;
inline constexpr int kMeterInitNote = 49332;
inline constexpr int kEnterKey = 49333;
inline constexpr int kBadKeyFormat = 49334;
inline constexpr int kCommParamsTitle = 49335;
inline constexpr int kRepeatGroup = 49336;
inline constexpr int kRepetitionWait = 49337;
inline constexpr int kConfirmGroup = 49338;
inline constexpr int kMeterIntervalsGroup = 49339;
inline constexpr int kPriorityA = 49340;
inline constexpr int kPriorityB = 49341;

}  // namespace net_text
