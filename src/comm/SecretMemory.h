#pragma once
// Device memory that holds secrets: the device password of every device, the meter key of the
// energy-meter interface, the network key and server password of the network interfaces, the
// operator codes, and the Divo-Zovavez's security code, SMS password and Bluetooth passkey.
// Memory telegrams carry them in the clear, as the devices need; the copies kept for the message
// log, the monitor and its files must not.

#include <cstddef>
#include <cstdint>
#include <optional>

class CMsg;

// The device type whose memory a telegram's secrets are judged by when the device is not known:
// every range of every type counts.
constexpr int kAnyDeviceType = -1;

// Whether the byte at this device memory address of a device of this type holds a secret.
bool IsSecretMemoryByte(int deviceType, std::uint64_t address);

// Where the data of a memory telegram (data types 6 and 26) stands in its payload.
struct MemoryPayload {
    std::uint64_t address = 0;
    std::size_t count = 0;      // as the telegram announces it
    std::size_t dataStart = 0;  // payload index of the first data byte
    std::size_t available = 0;  // data bytes actually there (never more than the count)
};
std::optional<MemoryPayload> MemoryPayloadOf(const CMsg& msg);

// The device whose memory a memory telegram reads or writes: the receiver of what the tool
// sends, otherwise the sender.
std::uint32_t MemoryOwnerOf(const CMsg& msg);

// Overwrites, in a memory telegram kept for display, every data byte whose device address holds
// a secret (payload and raw bytes alike). Other telegrams stay as they are.
void MaskSecretMemoryBytes(CMsg& msg, int deviceType = kAnyDeviceType);

// A telegram whose CRC failed, kept for display: when its bytes still read as a memory telegram,
// or no longer read as a telegram at all, everything after the fixed header is masked (the
// spoilt byte may be the memory address itself). Other damaged telegrams stay as they are.
void MaskSecretsOfDamagedTelegram(CMsg& msg);
