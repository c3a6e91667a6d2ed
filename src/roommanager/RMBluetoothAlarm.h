#pragma once
// One SMS alarm of the Divo-Zovavez: when an event occurs, send an SMS and optionally wait for a
// confirmation before trying further numbers.

#include <array>
#include <cstdint>

#include "platform/Object.h"

class CRMBluetoothAlarm : public CObject {
    ZK_DECLARE_SERIAL(CRMBluetoothAlarm)
public:
    CRMBluetoothAlarm() = default;

    // The stored waiting time for a time entered in minutes (0..120): the device waits 30 s
    // when 0 minutes are set.
    static std::int32_t WaitingSeconds(std::int32_t minutes);

    void CopyFrom(const CRMBluetoothAlarm& other);
    bool operator==(const CRMBluetoothAlarm&) const = default;
    void Serialize(CArchive& ar) override;

    std::int32_t enabled = 0;
    std::array<std::int32_t, 5> selections{};  // item data of the "Wenn" ... "Dann" selections
    std::int32_t firstWaitForConfirmation = 0;
    std::int32_t firstWaitingSeconds = 300;
    std::int32_t firstFurtherNumber = 0;  // item data of the number tried without confirmation
    std::int32_t secondWaitForConfirmation = 0;
    std::int32_t secondWaitingSeconds = 300;
    std::int32_t secondFurtherNumber = 0;
    std::int32_t changed = 0;
};
