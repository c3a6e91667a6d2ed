#pragma once
// Collects gateway frames (0x5A, total length, type, body, 0xA5) from a serial byte stream.
//
// The serial line gives no frame boundaries, so a frame is recognised by its start byte and its
// length byte. A partial frame is dropped when the line stays silent for more than 200 ms or when
// more than 100 bytes have piled up, so that a lost byte costs at most one frame.
// The caller supplies the receive time of every byte; nothing here reads a clock.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class FrameAssembler {
public:
    static constexpr std::uint8_t kStartByte = 0x5A;
    static constexpr std::uint8_t kEndByte = 0xA5;
    // A partial frame older than this many milliseconds (since its last byte) is dropped.
    static constexpr std::uint32_t kMaxGapMs = 200;
    // A partial frame holding more than this many bytes is dropped.
    static constexpr std::size_t kMaxPartialBytes = 100;

    // Takes one byte received at `nowMs` (a wrapping millisecond clock); returns the frame that
    // this byte completes, if any.
    std::optional<std::vector<std::uint8_t>> PushByte(std::uint8_t byte, std::uint32_t nowMs);

    // Takes several bytes received at the same moment; returns the frames they complete, in order.
    std::vector<std::vector<std::uint8_t>> PushBytes(std::span<const std::uint8_t> bytes,
                                                     std::uint32_t nowMs);

    // The frame under assembly (empty between frames).
    const std::vector<std::uint8_t>& Partial() const { return partial_; }

    // Forgets the frame under assembly.
    void Reset() { partial_.clear(); }

private:
    std::vector<std::uint8_t> partial_;
    std::uint32_t lastByteMs_ = 0;
};
