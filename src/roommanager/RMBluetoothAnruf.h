#pragma once
// The Divo-Zovavez's reaction to incoming calls (an action triggered by chosen callers) and the
// event it signals by calling a phone-book entry.

#include <array>
#include <cstdint>

#include "platform/Object.h"

class CRMBluetoothAnruf : public CObject {
    ZK_DECLARE_SERIAL(CRMBluetoothAnruf)
public:
    static constexpr int kCallers = 5;
    // A caller place or number to call that names no phone-book entry.
    static constexpr std::int32_t kNoEntry = -1;

    CRMBluetoothAnruf() = default;

    void CopyFrom(const CRMBluetoothAnruf& other);
    bool operator==(const CRMBluetoothAnruf&) const = default;
    void Serialize(CArchive& ar) override;

    // Caller place i (0..4): a phone-book entry 0..4 or kNoEntry. Other places read as
    // kNoEntry and are not written.
    std::int32_t Caller(int i) const { return IsPlace(i) ? callers[i] : kNoEntry; }
    void SetCaller(int i, std::int32_t entry) {
        if (IsPlace(i)) callers[i] = entry;
    }

    // The device's mark of an empty caller place; places read from the device carry it.
    static constexpr std::int32_t kEmptyPlace = 255;
    // Caller place i of the list the calls page edits (filled places first); any value that
    // names no phone-book entry reads as empty.
    std::int32_t GetCallListEntry(int i) const { return Caller(i); }
    void SetCallListEntry(int i, std::int32_t entry) { SetCaller(i, entry); }
    static bool IsPhoneBookIndex(std::int32_t entry) { return entry >= 0 && entry < kCallers; }

    std::int32_t actionEnabled = 0;
    std::array<std::int32_t, 3> actionSelections{};  // item data of what the action does
    std::array<std::int32_t, kCallers> callers{kNoEntry, kNoEntry, kNoEntry, kNoEntry, kNoEntry};
    std::int32_t duration = 0;  // minutes, 0..120
    std::int32_t signalEnabled = 0;
    std::array<std::int32_t, 3> eventSelections{};  // item data of the signalled event
    std::int32_t numberToCall = kNoEntry;
    std::int32_t changed = 0;

private:
    static bool IsPlace(int i) { return i >= 0 && i < kCallers; }
};
