#include "comm/FrameAssembler.h"

std::optional<std::vector<std::uint8_t>> FrameAssembler::PushByte(std::uint8_t byte,
                                                                  std::uint32_t nowMs) {
    // Unsigned difference: correct across the wrap of the millisecond clock.
    if (nowMs - lastByteMs_ > kMaxGapMs) partial_.clear();
    lastByteMs_ = nowMs;
    if (partial_.size() > kMaxPartialBytes) partial_.clear();
    // A frame always begins with the start byte; anything before it is line noise.
    if (!partial_.empty() || byte == kStartByte) partial_.push_back(byte);

    if (partial_.size() <= 2 || partial_[1] != partial_.size()) return std::nullopt;
    std::optional<std::vector<std::uint8_t>> frame;
    if (partial_.back() == kEndByte) frame = std::move(partial_);
    // A frame with a wrong end byte is dropped whole; the next start byte begins a new one.
    partial_.clear();
    return frame;
}

std::vector<std::vector<std::uint8_t>> FrameAssembler::PushBytes(
    std::span<const std::uint8_t> bytes, std::uint32_t nowMs) {
    std::vector<std::vector<std::uint8_t>> frames;
    for (std::uint8_t byte : bytes) {
        if (auto frame = PushByte(byte, nowMs)) frames.push_back(std::move(*frame));
    }
    return frames;
}
