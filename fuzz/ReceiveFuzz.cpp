// Feeds arbitrary input to the gateway's receive path of a project whose components hold sensor,
// target, routing and neighbour tables: either as a serial byte stream through the frame
// assembler, or as HID input reports through the open HID gateway and the receive poll, and from
// there to HandleGatewayFrame. Layout of the input: see fuzz::LineBytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>

#include "FuzzServices.h"
#include "FuzzSupport.h"
#include "comm/CommServices.h"
#include "comm/FrameAssembler.h"
#include "comm/GatewayTransport.h"
#include "comm/HidTransport.h"
#include "comm/ReceivePoll.h"
#include "comm/ZinkoDocGateway.h"
#include "model/ZinkoDoc.h"
#include "platform/ProgramServices.h"

namespace {

using fuzz::Bytes;

constexpr std::size_t kReportLength = 65;  // the descriptor's 64 bytes and the id byte

// The USB gateway: hands out the input in reports as hidraw does (without the id byte).
class ScriptedDevice : public HidDevice {
public:
    explicit ScriptedDevice(std::deque<Bytes>& reports) : reports_(reports) {}
    int Read(std::uint8_t* data, std::size_t length, int) override {
        if (reports_.empty()) return 0;
        const Bytes report = std::move(reports_.front());
        reports_.pop_front();
        const std::size_t n = std::min(length, report.size());
        std::copy_n(report.begin(), n, data);
        return static_cast<int>(n);
    }
    int Write(const std::uint8_t*, std::size_t length) override { return static_cast<int>(length); }

private:
    std::deque<Bytes>& reports_;
};

class ScriptedBackend : public HidBackend {
public:
    std::deque<Bytes> reports;
    std::vector<HidDeviceInfo> Enumerate(std::uint16_t, std::uint16_t) override { return {}; }
    std::optional<Bytes> ReadReportDescriptor(const std::string&) override {
        return fuzz::GatewayReportDescriptor();
    }
    std::unique_ptr<HidDevice> Open(const std::string&) override {
        return std::make_unique<ScriptedDevice>(reports);
    }
};

// Reports of the report length without the id byte; the last one may be short.
std::deque<Bytes> SplitIntoReports(const Bytes& line) {
    std::deque<Bytes> reports;
    for (std::size_t at = 0; at < line.size(); at += kReportLength - 1) {
        const std::size_t n = std::min(kReportLength - 1, line.size() - at);
        reports.emplace_back(line.begin() + static_cast<long>(at),
                             line.begin() + static_cast<long>(at + n));
    }
    return reports;
}

void ReceiveOverHid(CZinkoDoc& doc, const Bytes& line) {
    static ScriptedBackend backend;
    ProgramServices services = FuzzServices();
    CommServicesOf(services).hidBackend = &backend;
    backend.reports = SplitIntoReports(line);
    if (GatewayOpenHid(services, "fuzz") < 0) __builtin_trap();
    PollGateway(doc);
    GatewayClosePort(services.State());
}

// The serial poll's way: byte by byte through the assembler, time advancing so that both the
// silence rule and the pile-up rule come into play.
void ReceiveOverSerial(CZinkoDoc& doc, const Bytes& line) {
    FrameAssembler assembler;
    std::uint32_t now = 0;
    for (const std::uint8_t byte : line) {
        now += byte == 0xEE ? 250 : 1;
        if (auto frame = assembler.PushByte(byte, now)) HandleGatewayFrame(doc, *frame);
    }
}

void SetUpRequestState(CZinkoDoc& doc, std::uint8_t header) {
    doc.announcementWanted = (header & fuzz::kAnnouncements) ? 1 : 0;
    doc.ExpectAnswer(fuzz::kSerials[1], 0, -1, (header >> fuzz::kMatchModeShift) & 3);
    if (header & fuzz::kReadWindow) {
        CComp& first = *doc.comps[0];
        first.windowBase = 0x100;
        first.secondImage.assign(40, 0);
    }
}

// The project is built once: its components are costly to construct (every one embeds the data
// of every device kind). What the receive path changes is put back before every run.
class Project {
public:
    Project() {
        fuzz::AddComponentsWithTables(doc);
        for (const auto& comp : doc.comps) neighbours.push_back(CopyOf(comp->neighbourEntries));
    }
    CZinkoDoc& Fresh() {
        doc.comps.resize(neighbours.size());  // placeholders of announced devices go
        for (std::size_t i = 0; i < neighbours.size(); ++i) {
            CComp& comp = *doc.comps[i];
            comp.neighbourEntries = CopyOf(neighbours[i]);
            comp.windowBase = -1;
            comp.secondImage.clear();
        }
        doc.messageLog.clear();
        doc.answers.clear();
        doc.answered = 0;
        return doc;
    }

private:
    using Neighbours = std::vector<std::unique_ptr<CNeighbourEntry>>;
    static Neighbours CopyOf(const Neighbours& entries) {
        Neighbours copies;
        for (const auto& entry : entries) {
            copies.push_back(std::make_unique<CNeighbourEntry>());
            copies.back()->CopyFrom(*entry);
        }
        return copies;
    }
    CZinkoDoc doc{true, FuzzServices()};
    std::vector<Neighbours> neighbours;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t header = data[0];
    const Bytes line = fuzz::LineBytes(header, std::span(data + 1, size - 1));

    static Project project;
    CZinkoDoc& doc = project.Fresh();
    SetUpRequestState(doc, header);
    if (header & fuzz::kHid) {
        ReceiveOverHid(doc, line);
    } else {
        ReceiveOverSerial(doc, line);
    }
    return 0;
}
