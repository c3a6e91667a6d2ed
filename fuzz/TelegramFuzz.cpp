// Feeds arbitrary bytes to the telegram decoder, both as a whole gateway frame and as a telegram
// with a correct CRC and length byte inside a well-formed frame (so the input gets past the CRC
// to the payload, hop and way-list bounds), masks the copy kept for the message log, and turns it
// into the message monitor's texts with the sender and receiver as components of a type the
// input chooses. Nothing may read past the input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzServices.h"
#include "FuzzSupport.h"
#include "comm/MonitorText.h"
#include "comm/SecretMemory.h"
#include "model/Msg.h"
#include "model/RoutingRecords.h"
#include "model/ZinkoDoc.h"

namespace {

void CheckDecoded(const CMsg& msg, const std::vector<std::uint8_t>& frame) {
    if (!msg.valid) return;
    // A decoded telegram never holds more than its frame carried.
    if (msg.raw.size() + 8 != frame.size()) __builtin_trap();
    if (msg.payload.size() > msg.raw.size()) __builtin_trap();
    if (msg.hops && msg.hops->Hops.size() * 4 > msg.raw.size()) __builtin_trap();
}

// Device types whose telegrams the monitor decodes in a way of their own.
constexpr int kSenderTypes[] = {1, 5, 16, 22, 23, 24, 26, 27, 51, 53, 54, 55, 62, 63, 65, 67, 70};

void MonitorTexts(const CMsg& msg, std::uint8_t choice) {
    static CZinkoDoc doc(true, FuzzServices());
    doc.comps.clear();
    const int type = kSenderTypes[choice % std::size(kSenderTypes)];
    for (std::uint32_t id : {msg.srcSerial, msg.dstSerial}) {
        if (id != 0 && !doc.FindCompById(id))
            doc.comps.push_back(std::make_unique<CComp>(doc.Services(), type, id, true, 0));
    }
    for (int format : {kMonitorText, kMonitorBytes, kMonitorProtocol})
        MonitorMessageText(doc, msg, format);
    MonitorTimeDifference(&msg, msg, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    auto whole = CMsg::FromFrame(bytes, false);
    CheckDecoded(*whole, bytes);
    if (size > 0) MonitorTexts(*whole, bytes[0]);  // gateway notices of any length among them

    if (size >= 3 && size + 10 <= 255) {
        const std::vector<std::uint8_t> frame = fuzz::FrameAroundTelegram(bytes);
        auto msg = CMsg::FromFrame(frame, false);
        CheckDecoded(*msg, frame);
        // The message log's copy: masking keeps every size and stays inside the telegram.
        const std::size_t payloadSize = msg->payload.size();
        const std::size_t rawSize = msg->raw.size();
        MaskSecretMemoryBytes(*msg);
        if (msg->payload.size() != payloadSize || msg->raw.size() != rawSize) __builtin_trap();
        MonitorTexts(*msg, bytes[0]);
        if (msg->valid) msg->Encode(FuzzServices().State(), true);
    }
    return 0;
}
