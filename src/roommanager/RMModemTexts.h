#pragma once
// String-table numbers of the Divo-Zovavez's Bluetooth/SMS modem texts (res/strings/rm_modem.txt).

namespace modem_text {

// The phone-maker file.
inline constexpr int kPhoneFileMissing = 49450;
inline constexpr int kPhoneFileOutdated = 49451;
inline constexpr int kPhoneFileFaulty = 49452;

}  // namespace modem_text
