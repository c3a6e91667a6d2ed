// The two targets of a firmware download: a radio device through its own device loader, and the
// gateway through its memory commands.

#include "comm/DeviceLoader.h"
#include "comm/FirmwareDownload.h"
#include "comm/Gateway.h"
#include "model/Comp.h"
#include "model/LongOperations.h"
#include "model/ZinkoDoc.h"

namespace {

// Device memory from 0x10000 on is reached with 32-bit addresses only.
bool NeedsWideAddress(std::uint64_t address, std::uint64_t length) {
    // The sum is formed in 64 bits, so it cannot wrap near the top of the 32-bit range. A block
    // that ends exactly at the limit still counts as narrow: 0xFF00 plus 0x100 gives false, 0xFF00
    // plus 0x101 gives true.
    return address + length > 0x10000;
}

// Each instance owns its loader but keeps the component only as a reference, so the component must
// outlive the target.
class DeviceTarget final : public FirmwareTarget {
public:
    DeviceTarget(CZinkoDoc& doc, CComp& comp) : loader_(doc), comp_(comp) {}

    const CComp* Component() const override { return &comp_; }
    std::uint32_t PieceSize() const override {
        return static_cast<std::uint32_t>(comp_.GetMaxBytesPerTelegram());
    }
    bool Read(std::uint32_t address, std::uint32_t count, std::vector<std::uint8_t>& out,
              ProgressBar* bar) override {
        return loader_.ReadMemory(&comp_, &out, address, count, bar,
                                  NeedsWideAddress(address, count));
    }
    bool Write(std::uint32_t address, std::span<const std::uint8_t> bytes) override {
        // The loader takes a pointer to a vector, so the span is copied first. The copy stays
        // alive until WriteMemory returns. Writes pass no progress bar.
        const std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
        return loader_.WriteMemory(&comp_, &copy, address, static_cast<std::uint32_t>(copy.size()),
                                   nullptr, NeedsWideAddress(address, copy.size()));
    }
    bool Checksum(std::uint32_t address, std::uint32_t length, std::uint16_t& value) override {
        return loader_.ReadMemoryCrc(&comp_, address, length, &value, address > 0xFFFF);
    }
    // The restart goes out through the component itself, with the services of the document the
    // loader was built with, and not through the loader's memory functions.
    bool Restart() override { return comp_.SendKill(loader_.document.Services()); }

private:
    CDeviceLoader loader_;
    CComp& comp_;
};

// The gateway counts its progress in bytes from 0.
class GatewayProgressOnBar final : public GatewayProgress {
public:
    // Keeps the bar as a reference, so it must not outlive it. Read in GatewayTarget makes one on
    // the stack for a single call.
    explicit GatewayProgressOnBar(ProgressBar& bar) : bar_(bar) {}
    void SetRange(int total) override { bar_.SetRange(0, total); }
    void SetPos(int done) override { bar_.SetPos(done); }

private:
    ProgressBar& bar_;
};

class GatewayTarget final : public FirmwareTarget {
public:
    explicit GatewayTarget(CGateway& gateway) : gateway_(gateway) {}

    // Null marks the gateway: BytesPerMinute in the base class then picks 96000 instead of 2400.
    const CComp* Component() const override { return nullptr; }
    std::uint32_t PieceSize() const override { return CGateway::kMemoryChunk; }
    bool Read(std::uint32_t address, std::uint32_t count, std::vector<std::uint8_t>& out,
              ProgressBar* bar) override {
        if (!bar) return gateway_.ReadMemory(address, count, out);
        GatewayProgressOnBar progress(*bar);
        return gateway_.ReadMemory(address, count, out, &progress);
    }
    bool Write(std::uint32_t address, std::span<const std::uint8_t> bytes) override {
        return gateway_.WriteMemory(address, bytes);
    }
    bool Checksum(std::uint32_t address, std::uint32_t length, std::uint16_t& value) override {
        return gateway_.Checksum(address, length, value);
    }
    bool Restart() override { return gateway_.Reset(); }

private:
    CGateway& gateway_;
};

}  // namespace

std::unique_ptr<FirmwareTarget> MakeDeviceFirmwareTarget(CZinkoDoc& doc, CComp& comp) {
    return std::make_unique<DeviceTarget>(doc, comp);
}

std::unique_ptr<FirmwareTarget> MakeGatewayFirmwareTarget(CGateway& gateway) {
    return std::make_unique<GatewayTarget>(gateway);
}
