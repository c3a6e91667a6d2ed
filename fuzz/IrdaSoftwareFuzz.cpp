// Feeds bytes as a software file for the infrared download (`ParseSoftwareFile`). A file that
// parses must keep what the download relies on: one part, or two when the header says so; at most
// 1033 data blocks per part, each with an address of at most 24 bits; a part text that fits the
// information block beside its length byte; no block at the first part's end address in that part.
// Every kept block is framed as the download frames it, and the part texts and the whole input go
// through the device information parser, whose indices stay within a byte.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "comm/IrdaDownload.h"

namespace {

void CheckIndices(const std::string& text) {
    int first = -1;
    int second = -1;
    if (!ParseHardwareIndices(text, first, second)) return;
    if (first < 0 || first > 255 || second < 0 || second > 255) __builtin_trap();
}

void CheckPart(const SoftwarePart& part, bool firstOfTwo) {
    if (part.blocks.size() > static_cast<std::size_t>(irda::kMaxDataBlocks)) __builtin_trap();
    if (part.text.size() >= irda::kBlockSize) __builtin_trap();
    for (const SoftwareBlock& block : part.blocks) {
        if (block.address > irda::kMaxAddress) __builtin_trap();
        if (firstOfTwo && block.address == irda::kFirstPartEnd) __builtin_trap();
        const auto frame = BuildBlockFrame(irda::kWrite, block.address, block.data);
        if (frame.size() != irda::kBlockFrameSize) __builtin_trap();
    }
    CheckIndices(std::string(part.text.begin(), part.text.end()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckIndices(std::string(reinterpret_cast<const char*>(data), size));
    SoftwareFile file;
    if (ParseSoftwareFile(std::span<const std::uint8_t>(data, size), file) !=
        SoftwareFileError::None)
        return 0;
    const bool twoParts = file.header.twoParts != 0;
    if (file.parts.size() != (twoParts ? 2u : 1u)) __builtin_trap();
    for (std::size_t i = 0; i < file.parts.size(); ++i)
        CheckPart(file.parts[i], twoParts && i == 0);
    return 0;
}
