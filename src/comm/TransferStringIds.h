#pragma once
// String-table numbers of the texts of loading and read-in.

namespace transfer_text {
inline constexpr int kCharactersReplaced = 63026;
// Loading.
inline constexpr int kNothingToLoad = 47300;
inline constexpr int kUncomputedConnections = 47301;  // yes/no
inline constexpr int kShowUncheckedConnections = 47302;
inline constexpr int kEciListInvalid = 47303;
inline constexpr int kDevicesToLoad = 47306;  // %d
inline constexpr int kNotAllLoaded = 47307;
inline constexpr int kLoadAllQuestion = 47308;
inline constexpr int kLoadAllRefused = 47309;
inline constexpr int kLoadAllWaitsForGateway = 47314;
inline constexpr int kAllLoaded = 47333;
// Added to kAllLoaded: planned devices whose data wait for a real device (their names).
inline constexpr int kPlannedNotLoaded = 47336;
inline constexpr int kBatteryHeading = 47310;
inline constexpr int kBatteryExplanation = 47311;
inline constexpr int kTransferHeading = 47312;
inline constexpr int kTransferExplanation = 47313;
// Read-in.
inline constexpr int kReadInPasswordPrompt = 47320;
inline constexpr int kKeepReceptionQuestion = 47321;
inline constexpr int kSearchHeading = 47322;
inline constexpr int kSearchExplanation = 47323;
inline constexpr int kCleanUpHeading = 47324;
inline constexpr int kCleanUpExplanation = 47325;
inline constexpr int kTablesToRead = 47326;   // %d
inline constexpr int kTablesToDelete = 47327;  // %d
inline constexpr int kTestsToSend = 47328;    // %d
inline constexpr int kTakeReadInPassword = 47329;
inline constexpr int kBugfixNotWritten = 47330;
inline constexpr int kAllDevicesRead = 47331;
inline constexpr int kMainsDevicesRead = 47334;
inline constexpr int kMainsDevicesLeft = 47335;
inline constexpr int kReceptionRead = 47332;
}  // namespace transfer_text
