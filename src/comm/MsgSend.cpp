#include "comm/MsgSend.h"

#include "comm/GatewayTransport.h"
#include "comm/ReceivePoll.h"
#include "model/Msg.h"
#include "platform/Clock.h"
#include "platform/ProgramServices.h"

namespace {

// The longest hold-back of a telegram behind the last reception.
constexpr std::uint32_t kMaxGapWaitMs = 3000;

// Waits until `minGapMs` have passed since the last radio reception, at most kMaxGapWaitMs.
// Before the first reception nothing is waited for.
void HoldBackBehindReception(ProgramState& state, std::uint32_t minGapMs) {
    const std::optional<std::uint32_t> last = LastRadioTelegramMs(state);
    if (!last) return;
    const std::uint32_t start = NowMs();
    while (NowMs() - *last < minGapMs && NowMs() - start < kMaxGapWaitMs) DelayMs(1);
}

}  // namespace

bool SendMsg(const ProgramServices& services, CMsg& msg, bool repeat, int minGapMs) {
    ProgramState& state = services.State();
    if (!GatewayIsOpen(state)) return false;
    if (!msg.Encode(state, repeat)) return false;
    const std::vector<std::uint8_t> frame = msg.BuildSendFrame();
    if (minGapMs > 0) HoldBackBehindReception(state, static_cast<std::uint32_t>(minGapMs));
    return GatewayWriteFrame(services, frame) == static_cast<int>(frame.size());
}
