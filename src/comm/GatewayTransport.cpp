#include "comm/GatewayTransport.h"

#include <strings.h>

#include "comm/GatewaySearchWaits.h"
#include "comm/GatewayState.h"
#include "comm/HidTransport.h"
#include "comm/SerialPort.h"
#include "platform/Clock.h"
#include "platform/ProgramServices.h"

namespace {

using GatewayLoss = GatewayState::Loss;

void SetOpen(GatewayTransport transport, int handle, const std::string& portName) {
    GatewayInForce().transport = handle >= 0 ? transport : GatewayTransport::None;
    GatewayInForce().handle = handle >= 0 ? handle : -1;
    GatewayInForce().openPortName = portName;
    // A port opened anew has carried no frame: the first command pauses in full.
    GatewayInForce().pauseFrom.reset();
    if (handle >= 0) {
        GatewayInForce().loss = GatewayLoss{};
        KeepSleepsOfThisThreadPrecise();
    }
}

void CloseAsLost() {
    const std::string port = GatewayInForce().openPortName;
    GatewayClosePort();
    GatewayInForce().loss = GatewayLoss{true, false, port};
}

// The frame's size when its report went out whole, -1 when it does not fit the report, else 0.
int HidWriteFrame(std::span<const std::uint8_t> frame) {
    const auto report = BuildHidOutputReport(frame, HidOutputLength(GatewayInForce().handle));
    if (!report) return -1;
    const int length = static_cast<int>(report->size());
    return HidWrite(GatewayInForce().handle, report->data(), length) == length
               ? static_cast<int>(frame.size())
               : 0;
}

// One byte of a serial reply, waited for up to `waitMs`. During the start's pumped search the
// wait handles window messages, and a stopped search or a port closed meanwhile ends it.
bool ReadReplyByte(std::uint8_t* byte, int waitMs) {
    if (!IsGatewaySearchRunning()) return PortReadByte(GatewayInForce().handle, byte, waitMs) == 1;
    const std::uint32_t deadline = NowMs() + static_cast<std::uint32_t>(waitMs);
    for (;;) {
        if (!GatewayIsOpen() || IsGatewaySearchStopped()) return false;
        if (PortReadByte(GatewayInForce().handle, byte, 0) == 1) return true;
        const auto left = static_cast<std::int32_t>(deadline - NowMs());
        if (left <= 0) return false;
        AwaitInputPumped(GatewayInputDescriptor(), left);
    }
}

int SerialTransact(std::vector<std::uint8_t>& frame, int wanted, int timeoutMs) {
    PortPurge(GatewayInForce().handle, 0);
    const int size = static_cast<int>(frame.size());
    if (PortWrite(GatewayInForce().handle, frame.data(), size) != size) return -1;
    frame.clear();
    const int waitMs = timeoutMs < 1 ? kSerialReplyTimeoutMs : timeoutMs;
    std::uint8_t byte = 0;
    while (static_cast<int>(frame.size()) < wanted && ReadReplyByte(&byte, waitMs)) {
        frame.push_back(byte);
    }
    return static_cast<int>(frame.size());
}

int HidTransact(std::vector<std::uint8_t>& frame, int timeoutMs) {
    if (HidWriteFrame(frame) != static_cast<int>(frame.size())) return -1;
    frame.clear();
    const int length = HidInputLength(GatewayInForce().handle);
    std::vector<std::uint8_t> report(static_cast<std::size_t>(length), 0);
    const int waitMs = timeoutMs < 1 ? kHidReplyTimeoutMs : timeoutMs;
    if (length < 1 || HidRead(GatewayInForce().handle, report.data(), length, waitMs) != length)
        return 0;
    if (auto reply = FrameFromHidReport(report)) frame = std::move(*reply);
    return static_cast<int>(frame.size());
}

}  // namespace

GatewayState& GatewayInForce() {
    std::shared_ptr<GatewayState>& gateway = State().gateway;
    if (!gateway) gateway = std::make_shared<GatewayState>();
    return *gateway;
}

bool IsHidPortName(const std::string& portName) {
    return portName == kHidPortName;
}

int GatewayPortHandle() {
    return GatewayInForce().handle;
}

GatewayTransport GatewayOpenTransport() {
    return GatewayInForce().transport;
}

bool GatewayIsOpen() {
    return GatewayInForce().handle >= 0;
}

int GatewayInputDescriptor() {
    if (GatewayInForce().transport != GatewayTransport::Serial) return -1;
    const PortRecord* record = PortGetRecord(GatewayInForce().handle);
    return record ? record->fd : -1;
}

bool GatewayHasUnreadInput() {
    if (GatewayInForce().transport != GatewayTransport::Serial) return false;
    const PortRecord* record = PortGetRecord(GatewayInForce().handle);
    return record && record->ringRead < record->ringFill;
}

int GatewayOpenHid(const std::string& path) {
    if (GatewayIsOpen()) return kHidNoFreeSlot;
    const int slot = HidOpen(path);
    SetOpen(GatewayTransport::Hid, slot, kHidPortName);
    return slot;
}

int GatewayOpenSerial(const std::string& name) {
    if (GatewayIsOpen()) return kPortAccessDenied;
    const int port = PortOpen(name, true);
    SetOpen(GatewayTransport::Serial, port, name);
    return port;
}

int GatewayWriteFrame(std::span<const std::uint8_t> frame) {
    if (frame.empty()) return -2;
    AwaitGatewayQuiet();
    int written = kPortNotOpen;
    switch (GatewayInForce().transport) {
        case GatewayTransport::Serial:
            written =
                PortWrite(GatewayInForce().handle, frame.data(), static_cast<int>(frame.size()));
            break;
        case GatewayTransport::Hid:
            written = HidWriteFrame(frame);
            break;
        case GatewayTransport::None:
            return kPortNotOpen;
    }
    NoteGatewayFrame();
    return written;
}

int GatewayTransact(std::vector<std::uint8_t>& frame, int wanted, int timeoutMs) {
    if (frame.empty() || wanted < 1) return -2;
    AwaitGatewayQuiet();
    int got = -1;
    switch (GatewayInForce().transport) {
        case GatewayTransport::Serial:
            got = SerialTransact(frame, wanted, timeoutMs);
            break;
        case GatewayTransport::Hid:
            got = HidTransact(frame, timeoutMs);
            break;
        case GatewayTransport::None:
            return -1;
    }
    // The request went out, and the reply (or its time-out) came after it.
    NoteGatewayFrame();
    return got;
}

void GatewayClosePort() {
    if (GatewayInForce().transport == GatewayTransport::Serial) {
        PortPurge(GatewayInForce().handle, 0);
        PortClose(GatewayInForce().handle);
    } else if (GatewayInForce().transport == GatewayTransport::Hid) {
        HidClose(GatewayInForce().handle);
    }
    SetOpen(GatewayTransport::None, -1, GatewayInForce().openPortName);
    GatewayInForce().loss = GatewayLoss{};  // closed on purpose: nothing is lost any more
}

bool IsGatewayLost() {
    return GatewayInForce().loss.lost;
}

const std::string& LostGatewayPort() {
    return GatewayInForce().loss.port;
}

bool TakeGatewayLossToTell() {
    if (!GatewayInForce().loss.lost || GatewayInForce().loss.told) return false;
    GatewayInForce().loss.told = true;
    return true;
}

bool GatewayPortHungUp(int port) {
    if (GatewayInForce().transport == GatewayTransport::Serial && GatewayInForce().handle == port)
        CloseAsLost();
    return true;
}

bool GatewayDeviceRemoved(const std::string& interfaceName) {
    if (GatewayInForce().transport == GatewayTransport::Hid &&
        strcasecmp(interfaceName.c_str(), HidGetPath(GatewayInForce().handle).c_str()) == 0) {
        CloseAsLost();
    }
    return true;
}
