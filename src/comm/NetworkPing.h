#pragma once
// The network test's ping passes: which devices of an Ethernet interface's list one request asks
// for (a mask of at most 11 bytes from an index offset), the request's payload, how long to wait
// for the answer, and the two-bit results of the answer.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class CZinkoDoc;

namespace networkping {

inline constexpr int kMaxMaskBytes = 11;
inline constexpr std::uint8_t kPingCount = 3;
inline constexpr std::uint16_t kPingTimeoutMs = 1000;

struct Pass {
    int offset = 0;
    int length = 0;                  // mask bytes
    std::vector<std::uint8_t> mask;  // bit k of byte j: device offset + 8 j + k
    std::vector<int> asked;          // the device indexes asked, ascending
};

// The pass from `offset` up to at most `end`, taking the ticked devices (by index) in its window.
Pass PlanPass(const std::vector<bool>& ticked, int offset, int end);
// The request's payload: count, time-out, offset, mask length, mask.
std::vector<std::uint8_t> Payload(const Pass& pass);
// Milliseconds to wait for the answer to a pass asking `asked` devices.
std::uint32_t AnswerWaitMs(std::size_t asked);
// The device's result (0 unreachable .. 3 good) in an answer for the offset; none when the
// answer is for another offset or does not hold the device.
std::optional<int> ResultOf(std::span<const std::uint8_t> answer, int offset, int device);

// The ping telegram's message and data type.
inline constexpr int kPingMsgType = 98;
inline constexpr int kPingDataType = 54;

// What a device's row shows: nothing, "Ping läuft...", "Abgebrochen!" or a result 0..3.
enum class PingStatus { Empty, Running, Aborted, Unreachable, Poor, Sufficient, Good };
// The string-table number of a status' text; 0 for the empty one.
int StatusTextId(PingStatus status);

using PingStatusSink = std::function<void(int device, PingStatus status)>;

// The ping loop of the network test: pass after pass, from the first ticked device index to the
// last, the interface `eciSerial` is asked for the ticked devices of the pass' window, and every
// asked device gets its result. `running` is the stop flag: the loop sets it, a pumped window
// message may clear it (the loop then stops after the pass), and a missing or mismatching answer
// clears it too; the devices of the pass it stopped in show "Abgebrochen!".
void RunPingLoop(CZinkoDoc& doc, std::uint32_t eciSerial, const std::vector<bool>& ticked,
                 bool& running, const PingStatusSink& status);

}  // namespace networkping
