#include "comm/SecretMemory.h"

#include <algorithm>
#include <array>
#include <memory>

#include "model/Msg.h"
#include "model/TelegramTypes.h"

namespace {

struct SecretRange {
    int deviceType;  // kAnyDeviceType: every device
    std::uint64_t first;
    std::uint64_t end;  // one past the last
};

// Addresses of the device images (the parameter image is the device's memory).
constexpr std::array<SecretRange, 9> kSecretRanges{{
    {kAnyDeviceType, 30, 49},  // the device password and its checksum
    {62, 222, 238},            // the meter key
    {62, 246, 262},            // the meter key's second half
    {63, 1234, 1254},          // the Redir Irorodavev's server password
    {70, 1281, 1344},          // the Ethernet CI's network key
    {50, 6001, 6003},          // the display remote's operator code
    {26, 6007, 6009},          // the Divo-Zovavez's operator code
    // The Divo-Zovavez's security code, SMS password and Bluetooth passkey: no other device has
    // memory this high, so these count for any device.
    {kAnyDeviceType, 19813, 19815},
    {kAnyDeviceType, 21706, 21746},
}};

// The second Divo-Zovavez type shares the first one's memory layout.
int SameLayout(int deviceType) {
    return deviceType == 67 ? 26 : deviceType;
}

constexpr std::uint8_t kMask = '*';
// The telegram's fixed header and addresses come before any payload.
constexpr std::size_t kPayloadEarliest = 16;

}  // namespace

bool IsSecretMemoryByte(int deviceType, std::uint64_t address) {
    const int layout = SameLayout(deviceType);
    return std::any_of(kSecretRanges.begin(), kSecretRanges.end(), [&](const SecretRange& r) {
        const bool applies =
            r.deviceType == kAnyDeviceType || layout == kAnyDeviceType || r.deviceType == layout;
        return applies && address >= r.first && address < r.end;
    });
}

std::optional<MemoryPayload> MemoryPayloadOf(const CMsg& msg) {
    const bool wide = msg.dataType == MEMORY32;
    if (msg.dataType != MEMORY && !wide) return std::nullopt;
    const std::size_t dataStart = wide ? 5 : 3;
    if (msg.payload.size() < dataStart) return std::nullopt;
    MemoryPayload p;
    for (std::size_t i = dataStart - 1; i-- > 0;) p.address = p.address << 8 | msg.payload[i];
    p.count = msg.payload[dataStart - 1];
    p.dataStart = dataStart;
    p.available = std::min(p.count, msg.payload.size() - dataStart);
    return p;
}

std::uint32_t MemoryOwnerOf(const CMsg& msg) {
    return msg.srcSerial == CMsg::kToolSerial ? msg.dstSerial : msg.srcSerial;
}

void MaskSecretMemoryBytes(CMsg& msg, int deviceType) {
    if (!msg.valid) return;
    const std::optional<MemoryPayload> memory = MemoryPayloadOf(msg);
    if (!memory || msg.payload.size() <= memory->dataStart) return;

    // Where the payload stands in the raw telegram, found before anything is changed.
    const auto inRaw = msg.raw.size() > kPayloadEarliest
                           ? std::search(msg.raw.begin() + kPayloadEarliest, msg.raw.end(),
                                         msg.payload.begin(), msg.payload.end())
                           : msg.raw.end();
    const bool rawHoldsPayload = inRaw != msg.raw.end();
    for (std::size_t k = memory->dataStart; k < msg.payload.size(); ++k) {
        if (!IsSecretMemoryByte(deviceType, memory->address + (k - memory->dataStart))) continue;
        msg.payload[k] = kMask;
        if (rawHoldsPayload) *(inRaw + static_cast<std::ptrdiff_t>(k)) = kMask;
    }
}

void MaskSecretsOfDamagedTelegram(CMsg& msg) {
    if (msg.valid || msg.raw.size() <= kPayloadEarliest) return;
    // Any byte of it may be the spoilt one, the memory address too: the data of a memory
    // telegram cannot be judged by its address, so all of it is hidden.
    const std::unique_ptr<CMsg> readable = CMsg::ReadDespiteCrc(msg.raw);
    const bool memory = !readable || readable->msgType == MSG_GET_EEPROM ||
                        readable->msgType == MSG_SET_EEPROM || MemoryPayloadOf(*readable);
    if (!memory) return;
    std::fill(msg.raw.begin() + kPayloadEarliest, msg.raw.end(), kMask);
    msg.payload.clear();
}
