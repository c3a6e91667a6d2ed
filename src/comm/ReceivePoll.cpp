#include "comm/ReceivePoll.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "comm/CommState.h"
#include "comm/FrameAssembler.h"
#include "comm/GatewayLink.h"
#include "comm/GatewaySearchWaits.h"
#include "comm/GatewayState.h"
#include "comm/GatewayTransport.h"
#include "comm/HidTransport.h"
#include "comm/LinkSettings.h"
#include "comm/SerialPort.h"
#include "comm/ZinkoDocGateway.h"
#include "model/LongOperations.h"
#include "model/ZinkoDoc.h"
#include "platform/Clock.h"
#include "platform/Ui.h"

namespace {

// The next frame from the HID gateway; nothing when no report is waiting, an empty frame for a
// report that carries none.
std::optional<std::vector<std::uint8_t>> ReadHidFrame(ProgramState& state) {
    const int slot = GatewayPortHandle(state);
    CommState& comm = CommStateOf(state);
    const int length = HidInputLength(comm, slot);
    if (length < 1) return std::nullopt;
    std::vector<std::uint8_t> report(static_cast<std::size_t>(length), 0);
    if (HidRead(comm, slot, report.data(), length, 0) != length) return std::nullopt;
    return FrameFromHidReport(report).value_or(std::vector<std::uint8_t>{});
}

// The next byte from the serial gateway, fed to the frame assembler; nothing when none came.
// The frame it completes, or an empty one.
std::optional<std::vector<std::uint8_t>> ReadSerialFrame(ProgramState& state, int waitMs) {
    std::uint8_t byte = 0;
    if (PortReadByte(CommStateOf(state), GatewayPortHandle(state), &byte, waitMs) != 1)
        return std::nullopt;
    return GatewayOf(state).assembler.PushByte(byte, NowMs()).value_or(std::vector<std::uint8_t>{});
}

bool CanPoll(ProgramState& state) {
    return GatewayIsOpen(state) && !GatewayOf(state).exchangeActive;
}

// Signed distance of two wrapping clock values: positive when `a` is later than `b`.
std::int32_t Later(std::uint32_t a, std::uint32_t b) {
    return static_cast<std::int32_t>(a - b);
}

}  // namespace

StoppableWaits::StoppableWaits(const ProgramServices& services, std::function<bool()> stopRequested,
                               LostDuring during)
    : services_(services),
      stopRequested_(std::move(stopRequested)),
      during_(during),
      outer_(CommStateOf(services.State()).stoppable) {
    CommStateOf(services_.State()).stoppable = this;
}

StoppableWaits::~StoppableWaits() {
    CommStateOf(services_.State()).stoppable = outer_;
    // The transfer is over: a gateway it lost is told now.
    if (!outer_) TellOfLostGateway(services_, during_);
}

bool AreWaitsStoppable(ProgramState& state) {
    return CommStateOf(state).stoppable != nullptr;
}

bool IsWaitStopRequested(ProgramState& state) {
    const StoppableWaits* waits = CommStateOf(state).stoppable;
    if (!waits) return false;
    return IsGatewayLost(state) || (waits->stopRequested_ && waits->stopRequested_());
}

std::optional<std::uint32_t> LastRadioTelegramMs(ProgramState& state) {
    return GatewayOf(state).lastRadioMs;
}
void NoteRadioTelegramReceived(ProgramState& state, std::uint32_t nowMs) {
    GatewayOf(state).lastRadioMs = nowMs;
}

bool IsGatewayExchangeActive(ProgramState& state) {
    return GatewayOf(state).exchangeActive;
}
void BeginGatewayExchange(ProgramState& state) {
    GatewayOf(state).exchangeActive = true;
}
void EndGatewayExchange(ProgramState& state) {
    GatewayOf(state).exchangeActive = false;
}

void ResetReceiveState(ProgramState& state) {
    GatewayState& gateway = GatewayOf(state);
    gateway.assembler.Reset();
    gateway.lastRadioMs.reset();
}

int PollGatewayFrames(ProgramState& state, const GatewayFrameHandler& handle,
                      const std::function<bool()>& done, int serialWaitMs) {
    int handed = 0;
    while (CanPoll(state)) {
        const bool hid = GatewayOpenTransport(state) == GatewayTransport::Hid;
        const auto frame = hid ? ReadHidFrame(state) : ReadSerialFrame(state, serialWaitMs);
        if (!frame) break;
        if (frame->empty()) continue;
        NoteGatewayFrame(state);
        ++handed;
        handle(*frame);
        if (done && done()) break;
    }
    return handed;
}

namespace {
int PollDocument(CZinkoDoc& doc, bool untilAnswered = false, int serialWaitMs = kSerialPollWaitMs) {
    return PollGatewayFrames(
        doc.State(),
        [&doc](const std::vector<std::uint8_t>& frame) { HandleGatewayFrame(doc, frame); },
        untilAnswered ? std::function<bool()>([&doc] { return doc.answered != 0; })
                      : std::function<bool()>(),
        serialWaitMs);
}
}  // namespace

void PollGateway(CZinkoDoc& doc, int serialWaitMs) {
    PollDocument(doc, false, serialWaitMs);
}

namespace {
// The longest sleep of a wait that pumps window messages: a lost gateway or a stop asked for
// from outside the window messages is seen within it.
constexpr int kLongestPumpedRestMs = 250;

// One turn of a wait: takes what the gateway sent and rests at most `restMs`. A wait that pumps
// window messages sleeps until a message or the gateway's input comes, where the window system
// can wait on the serial port as well, so a long wait (a battery device nobody actuates, a quiet
// radio) costs no processor time. Otherwise only the serial poll waits for input, and never past
// the deadline, so the wait ends on time; a short pause when nothing came keeps the wait from
// spinning a core; then the window messages are pumped.
void PollAndRest(CZinkoDoc& doc, bool untilAnswered, int restMs, bool pump) {
    ProgramState& state = doc.State();
    Ui& ui = UiOf(doc.Services());
    const bool serial = GatewayOpenTransport(state) == GatewayTransport::Serial;
    const int fd = serial ? GatewayInputDescriptor(state) : -1;
    if (pump && fd >= 0) {
        const bool took = PollDocument(doc, untilAnswered, 0) > 0;
        const bool sleep = !took && !GatewayHasUnreadInput(state) && restMs > 0;
        if (!sleep) {
            ui.PumpMessages();
            return;
        }
        if (ui.PumpMessagesUntilInput(fd, std::min(restMs, kLongestPumpedRestMs))) return;
    }
    const int serialWaitMs = std::clamp(restMs, 0, kSerialPollWaitMs);
    if (PollDocument(doc, untilAnswered, serialWaitMs) == 0 && !serial) DelayMs(1);
    if (pump) ui.PumpMessages();
}

// How long a turn of a wait may rest: up to the deadline, and in the modes with a cap never past
// the cap, which a reception that pushed the deadline back does not move.
int RestMs(int mode, std::uint32_t deadline, std::uint32_t now, std::uint32_t start,
           std::uint32_t capMs) {
    const std::int64_t toDeadline = Later(deadline, now);
    if (mode == kWaitForAnswer) return static_cast<int>(toDeadline);
    // The cap is passed one millisecond after it (see the check in WaitForGateway).
    const std::int64_t toCap = std::int64_t{capMs} + 1 - (now - start);
    return static_cast<int>(std::min(toDeadline, toCap));
}
}  // namespace

bool WaitForGateway(CZinkoDoc& doc, int mode, std::uint32_t ms, std::uint32_t capMs,
                    const bool* stopFlag) {
    if (ms == 0) return true;
    ProgramState& state = doc.State();
    // A wait for the radio starts once the gateway has had its quiet time, as it did when the
    // quiet time was slept at once.
    AwaitGatewayQuiet(doc.Services());
    const std::uint32_t start = NowMs();
    std::uint32_t base = start;
    for (;;) {
        // No answer can come through a gateway that went away.
        if (IsGatewayLost(state)) return true;
        const std::uint32_t now = NowMs();
        if (mode == kWaitForAnswer) {
            if (doc.answered) return false;
        } else if (now - start > capMs) {
            return false;
        }
        const std::optional<std::uint32_t> lastRadio = LastRadioTelegramMs(state);
        if (lastRadio && Later(*lastRadio, base) > 0) base = *lastRadio;

        const std::uint32_t deadline = base + ms;
        const bool transferRunning = IsTransferRunning(state);
        const bool pump = transferRunning || stopFlag || AreWaitsStoppable(state);
        PollAndRest(doc, mode == kWaitForAnswer, RestMs(mode, deadline, now, start, capMs), pump);
        // The user ended the read-in or load, or stopped the transfer: the wait is over, and it
        // counts as unanswered.
        if (transferRunning && IsAbortRequested(state)) return true;
        if (IsWaitStopRequested(state)) return true;
        if (!transferRunning && stopFlag && !*stopFlag) return true;
        // The last poll may come to the line after the deadline, when the program was kept busy
        // (by the window system, or by a loaded machine): an answer it took there counts.
        if (Later(now, deadline) >= 0) return !(mode == kWaitForAnswer && doc.answered);
    }
}
