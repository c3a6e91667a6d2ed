// Feeds arbitrary bytes to the telegram decoder, both as a whole gateway frame and as a telegram
// with a correct CRC and length byte inside a well-formed frame (so the input gets past the CRC
// to the payload, hop and way-list bounds), and masks the copy kept for the message log.
// Nothing may read past the input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "comm/Msg.h"
#include "comm/SecretMemory.h"
#include "routing/RoutingRecords.h"

namespace {

void CheckDecoded(const CMsg& msg, const std::vector<std::uint8_t>& frame) {
    if (!msg.valid) return;
    // A decoded telegram never holds more than its frame carried.
    if (msg.raw.size() + 8 != frame.size()) __builtin_trap();
    if (msg.payload.size() > msg.raw.size()) __builtin_trap();
    if (msg.hops && msg.hops->Hops.size() * 4 > msg.raw.size()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    CheckDecoded(*CMsg::FromFrame(bytes, false), bytes);

    if (size >= 3 && size + 10 <= 255) {
        const std::vector<std::uint8_t> frame = fuzz::FrameAroundTelegram(bytes);
        auto msg = CMsg::FromFrame(frame, false);
        CheckDecoded(*msg, frame);
        // The message log's copy: masking keeps every size and stays inside the telegram.
        const std::size_t payloadSize = msg->payload.size();
        const std::size_t rawSize = msg->raw.size();
        MaskSecretMemoryBytes(*msg);
        if (msg->payload.size() != payloadSize || msg->raw.size() != rawSize) __builtin_trap();
        if (msg->valid) msg->Encode(true);
    }
    return 0;
}
