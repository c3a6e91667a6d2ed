#include "comm/NetworkPing.h"

namespace networkping {

Pass PlanPass(const std::vector<bool>& ticked, int offset, int end) {
    Pass pass;
    pass.offset = offset;
    pass.length = end - offset < 8 * kMaxMaskBytes ? (end - offset + 8) / 8 : kMaxMaskBytes;
    pass.mask.assign(static_cast<std::size_t>(pass.length), 0);
    for (int bit = 0; bit < 8 * pass.length; ++bit) {
        const int device = offset + bit;
        if (device < 0 || device >= static_cast<int>(ticked.size()) ||
            !ticked[static_cast<std::size_t>(device)]) {
            continue;
        }
        pass.mask[static_cast<std::size_t>(bit / 8)] |= static_cast<std::uint8_t>(1u << (bit % 8));
        pass.asked.push_back(device);
    }
    return pass;
}

std::vector<std::uint8_t> Payload(const Pass& pass) {
    std::vector<std::uint8_t> bytes{kPingCount, static_cast<std::uint8_t>(kPingTimeoutMs & 0xFF),
                                    static_cast<std::uint8_t>(kPingTimeoutMs >> 8),
                                    static_cast<std::uint8_t>(pass.offset),
                                    static_cast<std::uint8_t>(pass.length)};
    bytes.insert(bytes.end(), pass.mask.begin(), pass.mask.end());
    return bytes;
}

std::uint32_t AnswerWaitMs(std::size_t asked) {
    return static_cast<std::uint32_t>((asked * 5 + 300) * 20);
}

std::optional<int> ResultOf(std::span<const std::uint8_t> answer, int offset, int device) {
    if (answer.size() < 2 || answer[0] != static_cast<std::uint8_t>(offset)) return std::nullopt;
    const int relative = device - offset;
    if (relative < 0) return std::nullopt;
    const std::size_t byte = static_cast<std::size_t>(relative / 4);
    if (byte >= answer[1] || 2 + byte >= answer.size()) return std::nullopt;
    return (answer[2 + byte] >> (2 * (relative % 4))) & 3;
}

}  // namespace networkping
