/*
 * Fills in the default SMS password and passkey, moves the modem settings through an archive and
 * guards access to the phone book. Both constructors take the two codes from a DefaultCodes
 * object, and reading a record afterwards replaces them. The phone-book methods share the IsEntry
 * check before they touch the array.
 */
#include "roommanager/RMBluetoothAllg.h"

#include "platform/Archive.h"
#include "platform/SettingsReadOnce.h"
#include "platform/TextCodec.h"

ZK_IMPLEMENT_SERIAL(CRMBluetoothAllg, CObject)

namespace {
// The device leaves the factory with the same four digits as SMS password and passkey.
const char* const kFactoryModemCode = "9517";
const char* const kSmsPasswordSetting = "RM-SMS-Passwort";
const char* const kPasskeySetting = "RM-BT-Passkey";
}  // namespace

std::string CRMBluetoothAllg::DefaultSmsPassword(const DefaultCodes& codes) {
    // The constant is the default passed along with the setting's name.
    return codes.Text(kSmsPasswordSetting, kFactoryModemCode);
}

std::string CRMBluetoothAllg::DefaultPasskey(const DefaultCodes& codes) {
    return codes.Text(kPasskeySetting, kFactoryModemCode);
}

CRMBluetoothAllg::CRMBluetoothAllg(const DefaultCodes& codes)
    : smsPassword(DefaultSmsPassword(codes)), passkey(DefaultPasskey(codes)) {}

void CRMBluetoothAllg::CopyFrom(const CRMBluetoothAllg& other) {
    *this = other;
}

void CRMBluetoothAllg::Serialize(CArchive& ar) {
    ar.ReservedDwords(1);
    ar.Exchange(changed);
    ar.ReservedDwords(2);
    // Name and number alternate, entry by entry, so kPhoneBookEntries also fixes the record's
    // length.
    for (auto& entry : phoneBook) {
        ar.Exchange(entry.name);
        ar.Exchange(entry.number);
    }
    ar.ReservedStrings(16);
    ar.Exchange(smsPassword);
    ar.Exchange(passkey);
    ar.ReservedStrings(4);
    // shadingBySms is stored last although it is declared beside flagsBySms; the list follows the
    // record, not the members.
    for (std::int32_t* value :
         {&smsControl, &visible, &passkeyGenerated, &flagsBySms, &answerOnError, &smsPerDay,
          &phoneChoice, &maker, &model, &shadingBySms}) {
        ar.Exchange(*value);
    }
    ar.ReservedDwords(4);
    ar.ReservedTimes(2);
    ar.ReservedDwords(8);
    ar.ReservedStrings(10);
}

std::string CRMBluetoothAllg::PhoneBookName(int i) const {
    return IsEntry(i) ? phoneBook[i].name : std::string();
}

std::string CRMBluetoothAllg::PhoneBookNumber(int i) const {
    return IsEntry(i) ? phoneBook[i].number : std::string();
}

void CRMBluetoothAllg::SetTargetName(const std::string& name, int i) {
    if (IsEntry(i)) phoneBook[i].name = name;
}

void CRMBluetoothAllg::SetTargetNumber(const std::string& number, int i) {
    if (IsEntry(i)) phoneBook[i].number = number;
}

bool CRMBluetoothAllg::IsPhoneBookEntryPresent(int i) const {
    // IsEntry must stay on the left, as it keeps a bad index away from the array.
    return IsEntry(i) && SingleByteLength(phoneBook[i].number) > 1;
}
