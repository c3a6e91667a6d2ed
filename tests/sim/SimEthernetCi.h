#pragma once
// An Ethernet communication interface on the simulated radio that answers the network test's
// ping requests (message type 98, data type 54) with the qualities it is given for the asked
// devices (0 for the others). It may echo a wrong index offset or stay silent.

#include <cstdint>
#include <map>
#include <vector>

#include "sim/SimGateway.h"

namespace sim {

class EthernetCiPings final : public RadioBehaviour {
public:
    static constexpr std::uint16_t kPingType = 98;
    static constexpr std::uint8_t kPingData = 54;

    explicit EthernetCiPings(std::uint32_t serial) : serial_(serial) {}

    bool OnHostFrame(SimGateway&, const Bytes&) override { return false; }
    bool OnRadio(SimGateway& gateway, const Telegram& request) override;

    // Set before the program sends; read through Requests().
    std::map<int, int> qualities;  // device index -> 0..3
    bool wrongOffset = false;
    bool silent = false;

    // The ping requests taken so far (with the gateway's lock, so from any thread).
    std::vector<Telegram> Requests(SimGateway& gateway);

private:
    Telegram Answer(const Bytes& request) const;

    std::uint32_t serial_;
    std::vector<Telegram> requests_;
};

}  // namespace sim
