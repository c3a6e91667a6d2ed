#pragma once
// String-table numbers of the service tools (res/strings/service.txt).

namespace service_text {

inline constexpr int kWrongFrequencies = 49200;
inline constexpr int kEmptyRfParameters = 49201;
inline constexpr int kGatewayWriteFailed = 49202;
inline constexpr int kNetworkTestTitle = 49203;
inline constexpr int kPingRunning = 49204;
inline constexpr int kAborted = 49205;
inline constexpr int kUnreachable = 49206;   // .. kUnreachable + 3 "gute Verbindung"
inline constexpr int kBadField = 49211;      // the field's label, the lowest and the highest value
inline constexpr int kBadFieldStep = 49212;  // .. and the step between the values taken
inline constexpr int kBadFilter = 49218;     // the monitor filter's label and its type range
// The serial number's label and the gateway's number: "Laden" does not write a typed one.
inline constexpr int kGatewaySerialNotLoaded = 49219;
// The changed field's label and the button: the button does not load that change (Yes/No).
inline constexpr int kChangesNotLoaded = 49220;

}  // namespace service_text
