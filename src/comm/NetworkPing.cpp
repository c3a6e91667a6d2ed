/*
 * Pings the ticked devices behind one interface in passes of up to 88 list indexes and reports
 * each device's state through a callback. RunPingLoop cuts the index range into windows with
 * PlanPass. PingPass sends a window's mask, waits, and turns the two-bit results into statuses.
 * The caller's `running` flag is shared with the window messages pumped in between, so it can turn
 * false in the middle of a pass. A pass without a complete, matching answer ends the whole loop.
 */
#include "comm/NetworkPing.h"
#include "comm/MsgSend.h"

#include <algorithm>

#include "comm/GatewayLink.h"
#include "comm/ReceivePoll.h"
#include "comm/ServiceStringIds.h"
#include "model/Msg.h"
#include "model/TelegramTypes.h"
#include "model/ZinkoDoc.h"
#include "platform/Ui.h"

namespace networkping {

Pass PlanPass(const std::vector<bool>& ticked, int offset, int end) {
    Pass pass;
    pass.offset = offset;
    // Rounds the inclusive range up to whole bytes: offset 3 and end 12 give (9 + 8) / 8 = 2
    // bytes, a window of devices 3 to 18.
    pass.length = end - offset < 8 * kMaxMaskBytes ? (end - offset + 8) / 8 : kMaxMaskBytes;
    pass.mask.assign(static_cast<std::size_t>(pass.length), 0);
    for (int bit = 0; bit < 8 * pass.length; ++bit) {
        const int device = offset + bit;
        // The last mask byte can reach past the end of the list, so such bits stay 0.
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
    std::vector<std::uint8_t> bytes(5 + pass.mask.size());
    bytes[0] = kPingCount;
    // The time-out goes low byte first: 1000 is sent as 0xE8, 0x03.
    bytes[1] = static_cast<std::uint8_t>(kPingTimeoutMs & 0xFF);
    bytes[2] = static_cast<std::uint8_t>(kPingTimeoutMs >> 8);
    bytes[3] = static_cast<std::uint8_t>(pass.offset);
    bytes[4] = static_cast<std::uint8_t>(pass.length);
    std::copy(pass.mask.begin(), pass.mask.end(), bytes.begin() + 5);
    return bytes;
}

std::uint32_t AnswerWaitMs(std::size_t asked) {
    // Six seconds plus 100 ms for each device: 10 devices give 7000 ms, a full window of 88 gives
    // 14800 ms.
    return static_cast<std::uint32_t>((asked * 5 + 300) * 20);
}

std::optional<int> ResultOf(std::span<const std::uint8_t> answer, int offset, int device) {
    // The offset is compared in its one-byte form, as Payload sent it.
    if (answer.size() < 2 || answer[0] != static_cast<std::uint8_t>(offset)) return std::nullopt;
    const int relative = device - offset;
    if (relative < 0) return std::nullopt;
    const std::size_t byte = static_cast<std::size_t>(relative / 4);
    // The byte must lie within both the length the answer states and the bytes that really came.
    if (byte >= answer[1] || 2 + byte >= answer.size()) return std::nullopt;
    // Four devices share a byte, lowest bits first: with offset 3, device 8 is relative 5, so its
    // result is in bits 2 and 3 of answer[3].
    return (answer[2 + byte] >> (2 * (relative % 4))) & 3;
}

// --- the loop ---

namespace {

// The ping request for a pass, from the tool to the interface.
std::unique_ptr<CMsg> PingRequest(std::uint32_t eciSerial, const Pass& pass) {
    auto msg = std::make_unique<CMsg>(
        kPingMsgType, kClassDirect, 1, kConfirmNone, kOriginEngineeringTool, 0, CMsg::kToolSerial,
        0, eciSerial, 0, 0, kBatteryMainsPowered, CMsg::kToolSignalValue, kPingDataType);
    const std::vector<std::uint8_t> payload = Payload(pass);
    msg->SetPayload(kPingDataType, 0, &payload);
    return msg;
}

// The interface's answer to the pass, when it came and covers every asked device.
const CMsg* AnswerTo(const CZinkoDoc& doc, std::uint32_t eciSerial, const Pass& pass) {
    if (!doc.answered || doc.answers.empty()) return nullptr;
    const CMsg& answer = *doc.answers.back();
    if (answer.srcSerial != eciSerial || answer.msgType != kPingMsgType ||
        answer.dataType != kPingDataType) {
        return nullptr;
    }
    // Checking every asked device before any result is reported keeps a short answer from being
    // half shown, and lets PingPass dereference ResultOf unchecked.
    for (const int device : pass.asked) {
        if (!ResultOf(answer.payload, pass.offset, device)) return nullptr;
    }
    return &answer;
}

// Sends the pass and waits for its answer; false when the loop is to stop.
bool PingPass(CZinkoDoc& doc, std::uint32_t eciSerial, const Pass& pass, bool& running,
              const PingStatusSink& status) {
    const auto request = PingRequest(eciSerial, pass);
    doc.DeleteReceivedTelegrams();
    if (!SendMsg(doc.Services(), *request, false, 0)) return false;
    doc.ExpectAnswer(eciSerial, kPingMsgType, -1, 0);
    // Passing `running` makes the wait pump window messages and end once the flag is cleared. The
    // return value is not needed, as AnswerTo decides whether a usable answer came. Radio
    // telegrams received meanwhile push the deadline back.
    WaitForGateway(doc, kWaitForAnswer, AnswerWaitMs(pass.asked.size()), 0, &running);
    const CMsg* answer = AnswerTo(doc, eciSerial, pass);
    if (!answer) return false;
    for (const int device : pass.asked) {
        const int result = *ResultOf(answer->payload, pass.offset, device);
        // Relies on the four result statuses standing in the order of the device's values: result
        // 2 becomes Sufficient.
        status(device, static_cast<PingStatus>(static_cast<int>(PingStatus::Unreachable) + result));
    }
    return true;
}

}  // namespace

int StatusTextId(PingStatus status) {
    switch (status) {
        case PingStatus::Empty:
            return 0;
        case PingStatus::Running:
            return service_text::kPingRunning;
        case PingStatus::Aborted:
            return service_text::kAborted;
        // The four result texts must have consecutive numbers in the order of the enum: Good is
        // kUnreachable + 3.
        default:
            return service_text::kUnreachable + static_cast<int>(status) -
                   static_cast<int>(PingStatus::Unreachable);
    }
}

void RunPingLoop(CZinkoDoc& doc, std::uint32_t eciSerial, const std::vector<bool>& ticked,
                 bool& running, const PingStatusSink& status) {
    int first = -1;
    int last = -1;
    for (std::size_t i = 0; i < ticked.size(); ++i) {
        if (!ticked[i]) continue;
        if (first < 0) first = static_cast<int>(i);
        last = static_cast<int>(i);
    }
    // With nothing ticked, `running` is left as the caller had it.
    if (first < 0) return;
    running = true;
    for (int offset = first; running && offset <= last;) {
        const Pass pass = PlanPass(ticked, offset, last);
        for (const int device : pass.asked) status(device, PingStatus::Running);
        // Pumping here may already clear `running`; the pass is then not sent and its devices go
        // straight to Aborted.
        UiOf(doc.Services()).PumpMessages();
        if (!pass.asked.empty() && running && !PingPass(doc, eciSerial, pass, running, status)) {
            running = false;
        }
        // Also reached when the flag was cleared while the answer came in: Aborted then replaces
        // the results just reported for this pass.
        if (!running) {
            for (const int device : pass.asked) status(device, PingStatus::Aborted);
        }
        // Windows adjoin without overlap: for ticks from 0 to 100, the first covers 0 to 87 and
        // the next starts at 88. A window with no ticked device sends nothing and is just stepped
        // over.
        offset += 8 * pass.length;
    }
    running = false;
    // A lost gateway ends the wait like a missing answer, so the user is told of it only here,
    // after the rows are updated and `running` is cleared.
    TellOfLostGateway(doc.Services(), LostDuring::DeviceExchange);
}

}  // namespace networkping
