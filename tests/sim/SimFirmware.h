#pragma once
// What a firmware download meets in a simulated device or in the simulated gateway: a
// bootloader at 6000 (its length and checksum in front of its code) and the info-header table at
// 8000 (8 control bytes, then four slots of 32 bytes whose first byte says active with 0x40 and
// whose bytes 8-11 hold the address of the slot's program). Also builds RFP files.

#include <cstdint>
#include <optional>

#include "sim/SimGateway.h"

namespace sim {

class SimFirmwareMemory {
public:
    static constexpr std::uint32_t kBootloader = 6000;
    static constexpr std::uint32_t kInfoTable = 8000;

    // The gateway's own memory.
    explicit SimFirmwareMemory(SimGateway& gateway) : gateway_(gateway) {}
    // The memory of the simulated device with this serial number.
    SimFirmwareMemory(SimGateway& gateway, std::uint32_t device)
        : gateway_(gateway), device_(device) {}

    // A bootloader of this code, with a matching length and checksum (or the given ones).
    void InstallBootloader(const Bytes& code, std::optional<std::uint16_t> length = {},
                           std::optional<std::uint16_t> checksum = {});
    // Slot k (1..4): active or not, its program at `program` with this length word there.
    void SetSlot(int k, bool active, std::uint32_t program, std::uint32_t programLength);
    bool SlotActive(int k) const;
    std::uint32_t SlotProgram(int k) const;
    Bytes ControlBytes() const;  // the table's first 8 bytes
    int Restarts() const;        // 67 to the device, '8' to the gateway

    Bytes Read(std::uint32_t address, std::size_t count) const;
    void Write(std::uint32_t address, const Bytes& bytes);

private:
    SimGateway& gateway_;
    std::optional<std::uint32_t> device_;
};

// The header values of an RFP file: device type, hardware variant, the two hardware-version
// ranges.
struct FirmwareHeader {
    std::uint8_t type = 16;
    std::uint8_t variant = 0;
    std::uint8_t version1Low = 0;
    std::uint8_t version1High = 31;
    std::uint8_t version2Low = 0;
    std::uint8_t version2High = 31;
};

// An RFP file: the length word L, then an image of L bytes: the 60-character header, filler, and
// the CRC-16 that makes the image's own CRC come out 0. L is at least 62.
Bytes MakeFirmwareFile(const FirmwareHeader& header, std::size_t imageLength);

}  // namespace sim
