/*
 * Lays out and reads back the bootloader and the slot table that a firmware download works on, and
 * builds the files to download. The layout methods go through Read and Write, which pick the
 * gateway's memory or one device's by whether a serial number was given. Nothing is cached here,
 * so a query after a download sees what the download wrote.
 */
#include "sim/SimFirmware.h"

#include <cstdio>
#include <string>

namespace sim {

namespace {

constexpr std::uint32_t kSlotSize = 32;
constexpr std::uint8_t kActive = 0x40;
constexpr std::size_t kHeaderSize = 60;

// Slots count from 1 and the table's first 32 bytes come before them: slot 1 is at 8032, slot 4 at
// 8128.
std::uint32_t SlotAddress(int k) {
    return SimFirmwareMemory::kInfoTable + kSlotSize * static_cast<std::uint32_t>(k);
}

void PutHex(std::string& header, std::size_t pos, std::uint8_t value) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", value);
    header[pos] = digits[0];
    header[pos + 1] = digits[1];
}

}  // namespace

Bytes SimFirmwareMemory::Read(std::uint32_t address, std::size_t count) const {
    return device_ ? gateway_.DeviceMemory(*device_, address, count)
                   : gateway_.Memory(address, count);
}

void SimFirmwareMemory::Write(std::uint32_t address, const Bytes& bytes) {
    if (device_) {
        gateway_.SetDeviceMemory(*device_, address, bytes);
    } else {
        gateway_.SetMemory(address, bytes);
    }
}

void SimFirmwareMemory::InstallBootloader(const Bytes& code, std::optional<std::uint16_t> length,
                                          std::optional<std::uint16_t> checksum) {
    Bytes head;
    // The stored length includes these 4 head bytes, so 100 bytes of code give 104, while the
    // checksum is over the code alone.
    PutLE16(head, length.value_or(static_cast<std::uint16_t>(code.size() + 4)));
    PutLE16(head, checksum.value_or(Crc16(code.data(), code.size())));
    Write(kBootloader, head);
    Write(kBootloader + 4, code);
}

void SimFirmwareMemory::SetSlot(int k, bool active, std::uint32_t program,
                                std::uint32_t programLength) {
    Bytes slot(kSlotSize, 0);
    // SlotActive looks at the top two bits and wants 01; 0xC0 sets both and so reads as inactive.
    slot[0] = active ? kActive : 0xC0;
    Bytes address;
    PutLE32(address, program);
    std::copy(address.begin(), address.end(), slot.begin() + 8);
    Write(SlotAddress(k), slot);
    Bytes length;
    PutLE32(length, programLength);
    // The length word lies at the program's own address, not in the slot.
    Write(program, length);
}

bool SimFirmwareMemory::SlotActive(int k) const {
    return (Read(SlotAddress(k), 1)[0] & 0xC0) == kActive;
}

std::uint32_t SimFirmwareMemory::SlotProgram(int k) const {
    const Bytes address = Read(SlotAddress(k) + 8, 4);
    return GetLE(address.data(), 4);
}

Bytes SimFirmwareMemory::ControlBytes() const {
    return Read(kInfoTable, 8);
}

int SimFirmwareMemory::Restarts() const {
    return device_ ? gateway_.DeviceRestarts(*device_) : gateway_.State().resetCount;
}

Bytes MakeFirmwareFile(const FirmwareHeader& values, std::size_t imageLength) {
    std::string header(kHeaderSize, '.');
    const std::pair<std::size_t, std::uint8_t> fields[] = {
        {0, values.type},          {9, values.variant},      {12, values.version1Low},
        {15, values.version1High}, {18, values.version2Low}, {21, values.version2High}};
    for (const auto& [pos, value] : fields) PutHex(header, pos, value);
    header[kHeaderSize - 1] = '#';

    Bytes image(header.begin(), header.end());
    // Stops two bytes short to leave room for the CRC; a length of 62 gets no filler.
    for (std::size_t i = image.size(); i + 2 < imageLength; ++i)
        image.push_back(static_cast<std::uint8_t>(i * 7 + 3));
    PutLE16(image, Crc16(image.data(), image.size()));

    Bytes file;
    PutLE32(file, static_cast<std::uint32_t>(image.size()));
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

}  // namespace sim
