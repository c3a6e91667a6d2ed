#pragma once
// General settings of the Divo-Zovavez's Bluetooth/SMS modem (a paired mobile phone): what may
// be done by SMS, the phone model, the SMS password, the Bluetooth passkey and a phone book of
// five destinations.

#include <array>
#include <cstdint>
#include <string>

#include "platform/Object.h"
#include "platform/SettingsReadOnce.h"

class CRMBluetoothAllg : public CObject {
    ZK_DECLARE_SERIAL(CRMBluetoothAllg)
public:
    static constexpr int kPhoneBookEntries = 5;
    // Maker and model item data meaning "none chosen".
    static constexpr std::int32_t kNoPhoneChoice = 0x9999;

    // The factory SMS password and Bluetooth passkey. They are program settings (with the
    // device's factory value as default), not literals; never log them.
    static std::string DefaultSmsPassword(const DefaultCodes& codes);
    static std::string DefaultPasskey(const DefaultCodes& codes);

    // Made bare (see DefaultCodes).
    CRMBluetoothAllg() : CRMBluetoothAllg(DefaultCodes::Bare()) {}
    explicit CRMBluetoothAllg(const DefaultCodes& codes);

    void CopyFrom(const CRMBluetoothAllg& other);
    bool operator==(const CRMBluetoothAllg&) const = default;
    void Serialize(CArchive& ar) override;

    // Phone-book entry i (0..4); other indexes read as empty and are not written.
    std::string PhoneBookName(int i) const;
    std::string PhoneBookNumber(int i) const;
    std::string GetContactName(int i) const { return PhoneBookName(i); }
    std::string GetContactNumber(int i) const { return PhoneBookNumber(i); }
    void SetTargetName(const std::string& name, int i);
    void SetTargetNumber(const std::string& number, int i);
    // An entry counts as present when its number has more than one character.
    bool IsPhoneBookEntryPresent(int i) const;

    const std::string& SmsPassword() const { return smsPassword; }
    void SetSmsPassword(const std::string& password) { smsPassword = password; }
    std::string GetSmsPassword() const { return smsPassword; }
    const std::string& Passkey() const { return passkey; }
    std::string GetPin() const { return passkey; }
    void SetPasskey(const std::string& key) { passkey = key; }

    struct PhoneBookEntry {
        std::string name;
        std::string number;
            bool operator==(const PhoneBookEntry&) const = default;
};

    std::int32_t smsControl = 0;        // control and queries by SMS allowed
    std::int32_t visible = 0;           // Bluetooth visibility on
    std::int32_t passkeyGenerated = 1;  // passkey generated automatically
    std::int32_t flagsBySms = 0;        // flags may be set and read by SMS
    std::int32_t shadingBySms = 0;      // shading may be controlled by SMS
    std::int32_t answerOnError = 0;     // answer SMS on bad syntax or password
    std::int32_t phoneChoice = 1;       // 0 automatic, 1 manual
    std::int32_t smsPerDay = 50;        // slider value; 100 means unlimited
    std::int32_t maker = kNoPhoneChoice;
    std::int32_t model = kNoPhoneChoice;
    std::string smsPassword;
    std::string passkey;
    std::array<PhoneBookEntry, kPhoneBookEntries> phoneBook;
    std::int32_t changed = 0;

private:
    static bool IsEntry(int i) { return i >= 0 && i < kPhoneBookEntries; }
};
