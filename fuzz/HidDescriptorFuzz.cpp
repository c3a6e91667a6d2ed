// Feeds arbitrary bytes to the HID report-descriptor parser that gives the gateway's report
// lengths, and the same bytes as an input report to the frame extraction. A length that the
// parser gives is never beyond what the kernel's HID layer can hand over.
#include <cstddef>
#include <cstdint>
#include <span>

#include "comm/HidTransport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    if (const auto lengths = ParseHidReportLengths(bytes)) {
        for (const int length : {lengths->input, lengths->output}) {
            if (length < 0 || length > kHidMaxReportBytes + 1) __builtin_trap();
        }
        if (const auto report = BuildHidOutputReport(bytes.first(size / 2), lengths->output)) {
            if (report->size() != static_cast<std::size_t>(lengths->output)) __builtin_trap();
        }
    }
    if (const auto frame = FrameFromHidReport(bytes)) {
        if (frame->empty() || frame->size() + 1 > size) __builtin_trap();
    }
    return 0;
}
