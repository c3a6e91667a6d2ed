#pragma once
// String-table numbers of device transfer, paste, insertion, import and the device list.

namespace transfer_text {
inline constexpr int kReplaceDone = 62397;          // "Vorgang abgeschlossen, es wurden %d ..."
inline constexpr int kUnknownCompsPresent = 62472;  // replacing needs every device known
inline constexpr int kImportPickPoint = 62924;
inline constexpr int kImportBadVersion = 62925;
inline constexpr int kImportRefused = 62926;  // unknown devices or duplicate serial numbers
inline constexpr int kImportPasswordTaken = 62927;
inline constexpr int kImportCancelled = 62934;
inline constexpr int kImportTooBig = 62935;
inline constexpr int kPasteUnknownDevice = 63095;
inline constexpr int kPastePickPoint = 63102;
inline constexpr int kPasteCancelled = 63103;
inline constexpr int kPasteNoRoom = 63104;
inline constexpr int kInsertNoRoom = 63147;
// The replacement dialogs' checks and texts.
inline constexpr int kNewDeviceNotEmpty = 48200;
inline constexpr int kNewerDimmer = 48201;
inline constexpr int kNewerAnalogActuator = 48202;
inline constexpr int kNoReplacementCandidate = 48203;
inline constexpr int kReplaceProcedure = 48204;
inline constexpr int kReplaceInfo = 48205;  // the help behind "Info" of the replacement dialog
}  // namespace transfer_text
