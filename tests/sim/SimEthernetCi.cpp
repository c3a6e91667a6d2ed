/*
 * Records each ping request addressed to its serial and, unless it is silent or the payload's
 * length is wrong, queues an answer of packed 2-bit qualities; the gateway's lock guards the
 * recorded list.
 */
#include "sim/SimEthernetCi.h"

namespace sim {

bool EthernetCiPings::OnRadio(SimGateway& gateway, const Telegram& request) {
    if (request.dstSerial != serial_ || request.msgType != kPingType) return false;
    // Recorded before the checks below, so a silent interface still shows what it was asked.
    requests_.push_back(request);
    const Bytes& p = request.payload;
    // Count, time-out (2), offset, mask length, mask.
    if (silent || p.size() < 5 || p.size() != 5u + p[4]) return true;
    gateway.QueueDeviceTelegramLocked(Answer(p), 5);
    return true;
}

// Offset, number of result bytes (four 2-bit results each), the results.
Telegram EthernetCiPings::Answer(const Bytes& request) const {
    Telegram answer;
    answer.msgType = kPingType;
    answer.origin = kOriginAnswer;
    answer.srcSerial = serial_;
    answer.dstSerial = kToolSerial;
    answer.dataType = kPingData;
    const int offset = request[3];
    // A mask byte stands for eight devices at 2 bits each, hence two result bytes per mask byte.
    const int resultBytes = 2 * request[4];
    answer.payload = {static_cast<std::uint8_t>(offset + (wrongOffset ? 1 : 0)),
                      static_cast<std::uint8_t>(resultBytes)};
    answer.payload.resize(2 + static_cast<std::size_t>(resultBytes), 0);
    for (const auto& [device, quality] : qualities) {
        // With offset 8, device 13 is relative 5: second result byte, shifted left by 2.
        const int relative = device - offset;
        if (relative < 0 || relative >= 4 * resultBytes) continue;
        answer.payload[2 + static_cast<std::size_t>(relative / 4)] |=
            static_cast<std::uint8_t>(quality << (2 * (relative % 4)));
    }
    return answer;
}

std::vector<Telegram> EthernetCiPings::Requests(SimGateway& gateway) {
    std::vector<Telegram> copy;
    gateway.WithLock([&] { copy = requests_; });
    return copy;
}

}  // namespace sim
