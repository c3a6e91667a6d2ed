#pragma once
// The command texts and values with which the Divo-Zovavez drives the chosen phone model:
// 30 records of three texts and two values, and the version of the phone data they came from.

#include <array>
#include <cstdint>
#include <string>

#include "platform/Object.h"

class CRMBluetoothHandyInfo : public CObject {
    ZK_DECLARE_SERIAL(CRMBluetoothHandyInfo)
public:
    static constexpr int kRecords = 30;

    CRMBluetoothHandyInfo() = default;

    // The chosen phone needs no Bluetooth passkey (its record 12 says "NOKEY"); the modem's
    // passkey then goes back to its default.
    bool NeedsNoPasskey() const;

    void CopyFrom(const CRMBluetoothHandyInfo& other);
    bool operator==(const CRMBluetoothHandyInfo&) const = default;
    void Serialize(CArchive& ar) override;

    // Record i (0..29). Other indexes read as empty or 0 and are not written.
    std::string Text1(int i) const { return IsRecord(i) ? text1[i] : std::string(); }
    std::string Text2(int i) const { return IsRecord(i) ? text2[i] : std::string(); }
    std::string Text3(int i) const { return IsRecord(i) ? text3[i] : std::string(); }
    std::int32_t Value1(int i) const { return IsRecord(i) ? value1[i] : 0; }
    std::int32_t Value2(int i) const { return IsRecord(i) ? value2[i] : 0; }
    std::string GetText1(int i) const { return Text1(i); }
    std::int32_t GetValue1(int i) const { return Value1(i); }
    void SetText1(int i, const std::string& text) { Set(text1, i, text); }
    void SetText2(int i, const std::string& text) { Set(text2, i, text); }
    void SetText3(int i, const std::string& text) { Set(text3, i, text); }
    void SetValue1(int i, std::int32_t value) { Set(value1, i, value); }
    void SetValue2(int i, std::int32_t value) { Set(value2, i, value); }

    std::array<std::string, kRecords> text1;
    std::array<std::string, kRecords> text2;
    std::array<std::string, kRecords> text3;
    std::array<std::int32_t, kRecords> value1{};
    std::array<std::int32_t, kRecords> value2{};
    std::int32_t version = 0;
    // The records must go into the device at the next load. Kept in memory only: the record
    // format has no place for it.
    std::int32_t changed = 0;

private:
    static bool IsRecord(int i) { return i >= 0 && i < kRecords; }
    template <class T, class V>
    static void Set(std::array<T, kRecords>& column, int i, const V& value) {
        if (IsRecord(i)) column[i] = value;
    }
};
