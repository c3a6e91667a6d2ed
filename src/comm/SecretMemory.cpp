#include "comm/SecretMemory.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "comm/Msg.h"
#include "comm/TelegramTypes.h"

namespace {

struct AddressRange {
    std::uint64_t first;
    std::uint64_t end;  // one past the last
};

constexpr std::array<AddressRange, 3> kSecretRanges{{
    {30, 49},        // the device password and its checksum
    {19813, 19815},  // the Divo-Zovavez's security code
    {21706, 21746},  // the Divo-Zovavez's SMS password and Bluetooth passkey
}};

constexpr std::uint8_t kMask = '*';
// The telegram's fixed header and addresses come before any payload.
constexpr std::size_t kPayloadEarliest = 16;

bool IsSecret(std::uint64_t address) {
    return std::any_of(
        kSecretRanges.begin(), kSecretRanges.end(),
        [address](const AddressRange& r) { return address >= r.first && address < r.end; });
}

}  // namespace

void MaskSecretMemoryBytes(CMsg& msg) {
    const bool wide = msg.dataType == MEMORY32;
    if (!msg.valid || (msg.dataType != MEMORY && !wide)) return;
    const std::size_t dataStart = wide ? 5 : 3;
    if (msg.payload.size() <= dataStart) return;
    std::uint64_t address = 0;
    for (std::size_t i = dataStart - 1; i-- > 0;) address = address << 8 | msg.payload[i];

    // Where the payload stands in the raw telegram, found before anything is changed.
    const auto inRaw = msg.raw.size() > kPayloadEarliest
                           ? std::search(msg.raw.begin() + kPayloadEarliest, msg.raw.end(),
                                         msg.payload.begin(), msg.payload.end())
                           : msg.raw.end();
    const bool rawHoldsPayload = inRaw != msg.raw.end();
    for (std::size_t k = dataStart; k < msg.payload.size(); ++k) {
        if (!IsSecret(address + (k - dataStart))) continue;
        msg.payload[k] = kMask;
        if (rawHoldsPayload) *(inRaw + static_cast<std::ptrdiff_t>(k)) = kMask;
    }
}
