// Feeds a firmware file and the memory of the target it goes into to the firmware download: the
// file check (length word, header, hardware values, image checksum) and, for a file that passes,
// the bootloader check and the whole download against an in-memory target whose bootloader head,
// info-header table and program length words come from the input, with one memory operation
// failing where the input says. An image that the download accepted must lie in the target as
// the file held it, with its slot active.
//
// Input: flags (bit 0 fallback, bit 1 gateway, bits 2-7 the operation that fails, 0 none), the
// start address (4 bytes LE), the length m of the target part (2 bytes LE), m bytes of target
// memory (4 at 6000, 160 at 8000, then the length words of the active slots' programs), then the
// file.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "FuzzServices.h"
#include "ScratchFile.h"
#include "comm/FirmwareDownload.h"
#include "model/Comp.h"
#include "model/LongOperations.h"
#include "platform/Crc16.h"
#include "platform/ProgramServices.h"
#include "platform/Ui.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class MemoryTarget final : public FirmwareTarget {
public:
    MemoryTarget(const CComp* comp, int failAt) : comp_(comp), failAt_(failAt) {}

    const CComp* Component() const override { return comp_; }
    std::uint32_t PieceSize() const override { return 54; }
    bool Read(std::uint32_t address, std::uint32_t count, Bytes& out, ProgressBar*) override {
        if (Fails()) return false;
        for (std::uint32_t i = 0; i < count; ++i) out.push_back(At(address + i));
        return true;
    }
    bool Write(std::uint32_t address, std::span<const std::uint8_t> bytes) override {
        if (Fails()) return false;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            memory[address + static_cast<std::uint32_t>(i)] = bytes[i];
        return true;
    }
    bool Checksum(std::uint32_t address, std::uint32_t length, std::uint16_t& value) override {
        if (Fails() || length > 0x10000) return false;
        Bytes range;
        for (std::uint32_t i = 0; i < length; ++i) range.push_back(At(address + i));
        value = Crc16(range.data(), range.size(), value);
        return true;
    }
    bool Restart() override { return !Fails(); }

    std::uint8_t At(std::uint32_t address) const {
        const auto it = memory.find(address);
        return it == memory.end() ? 0xFF : it->second;
    }

    std::map<std::uint32_t, std::uint8_t> memory;

private:
    bool Fails() { return ++operations_ == failAt_; }

    const CComp* comp_;
    int failAt_;
    int operations_ = 0;
};

class QuietView final : public FirmwareDownloadView {
public:
    class QuietBar final : public ProgressBar {
    public:
        void SetRange(std::int64_t, std::int64_t) override {}
        void SetPos(std::int64_t) override {}
    };
    void SetStatus(const std::string&) override {}
    ProgressBar& Bar() override { return bar_; }
    bool StopRequested() override { return false; }

private:
    QuietBar bar_;
};

std::uint32_t Le32(const std::uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void Fill(MemoryTarget& target, const std::uint8_t* part, std::size_t size) {
    std::size_t at = 0;
    auto place = [&](std::uint32_t address, std::size_t count) {
        for (std::size_t i = 0; i < count && at < size; ++i, ++at)
            target.memory[address + static_cast<std::uint32_t>(i)] = part[at];
    };
    place(firmware::kBootloaderAddress, 4);
    place(firmware::kInfoTableAddress, firmware::kInfoTableSize);
    for (int slot = 1; slot <= firmware::kSlotCount; ++slot) {
        const std::uint32_t entry = firmware::kInfoTableAddress + firmware::kSlotSize * slot;
        if ((target.At(entry) & 0xC0) != firmware::kSlotActive) continue;
        std::uint8_t program[4];
        for (int i = 0; i < 4; ++i)
            program[i] = target.At(entry + firmware::kSlotProgramOffset + i);
        place(Le32(program), 4);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 7) return 0;
    const std::uint8_t flags = data[0];
    const std::uint32_t start = Le32(data + 1);
    const std::size_t targetSize = std::min<std::size_t>(data[5] | data[6] << 8, size - 7);
    const std::uint8_t* targetPart = data + 7;
    const std::uint8_t* file = targetPart + targetSize;
    const std::size_t fileSize = size - 7 - targetSize;
    const fuzz::ScratchFile scratch("firmware-fuzz", "");
    scratch.Write(file, fileSize);

    static CComp comp(FuzzServices(), 16, 0x10001, true, 7);
    const bool gateway = flags & 2;
    const CComp* device = gateway ? nullptr : &comp;
    // No Ui: every question takes its first answer.
    Ui& ui = UiOf(FuzzServices());
    FirmwareFile checked;
    std::string duration;
    if (!CheckFirmwareFile(ui, scratch.Path(), device, gateway ? 96000 : 2400, checked, duration))
        return 0;

    MemoryTarget target(device, flags >> 2);
    Fill(target, targetPart, targetSize);
    QuietView view;
    CheckBootloader(target, view);
    const FirmwareDownloadSettings settings{start, (flags & 1) != 0};
    if (!DownloadFirmware(ui, checked, target, settings, view)) return 0;

    // Accepted: the file lies at the start address and its slot is active.
    for (std::size_t i = 0; i < fileSize; ++i) {
        if (target.At(start + static_cast<std::uint32_t>(i)) != file[i]) __builtin_trap();
    }
    const std::uint32_t slot =
        firmware::kInfoTableAddress +
        firmware::kSlotSize * (settings.fallback ? firmware::kFallbackSlot : firmware::kNormalSlot);
    if ((target.At(slot) & 0xC0) != firmware::kSlotActive) __builtin_trap();
    return 0;
}
