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

void SetOpen(GatewayState& gateway, GatewayTransport transport, int handle,
             const std::string& portName) {
    gateway.transport = handle >= 0 ? transport : GatewayTransport::None;
    gateway.handle = handle >= 0 ? handle : -1;
    gateway.openPortName = portName;
    // A port opened anew has carried no frame: the first command pauses in full.
    gateway.pauseFrom.reset();
    if (handle >= 0) {
        gateway.loss = GatewayLoss{};
        KeepSleepsOfThisThreadPrecise();
    }
}

void CloseAsLost(GatewayState& gateway) {
    const std::string port = gateway.openPortName;
    GatewayClosePort();
    gateway.loss = GatewayLoss{true, false, port};
}

// The frame's size when its report went out whole, -1 when it does not fit the report, else 0.
int HidWriteFrame(const GatewayState& gateway, std::span<const std::uint8_t> frame) {
    const auto report = BuildHidOutputReport(frame, HidOutputLength(gateway.handle));
    if (!report) return -1;
    const int length = static_cast<int>(report->size());
    return HidWrite(gateway.handle, report->data(), length) == length
               ? static_cast<int>(frame.size())
               : 0;
}

// One byte of a serial reply, waited for up to `waitMs`. During the start's pumped search the
// wait handles window messages, and a stopped search or a port closed meanwhile ends it.
bool ReadReplyByte(const GatewayState& gateway, std::uint8_t* byte, int waitMs) {
    if (!IsGatewaySearchRunning()) return PortReadByte(gateway.handle, byte, waitMs) == 1;
    const std::uint32_t deadline = NowMs() + static_cast<std::uint32_t>(waitMs);
    for (;;) {
        if (gateway.handle < 0 || IsGatewaySearchStopped()) return false;
        if (PortReadByte(gateway.handle, byte, 0) == 1) return true;
        const auto left = static_cast<std::int32_t>(deadline - NowMs());
        if (left <= 0) return false;
        AwaitInputPumped(GatewayInputDescriptor(), left);
    }
}

int SerialTransact(const GatewayState& gateway, std::vector<std::uint8_t>& frame, int wanted,
                   int timeoutMs) {
    PortPurge(gateway.handle, 0);
    const int size = static_cast<int>(frame.size());
    if (PortWrite(gateway.handle, frame.data(), size) != size) return -1;
    frame.clear();
    const int waitMs = timeoutMs < 1 ? kSerialReplyTimeoutMs : timeoutMs;
    std::uint8_t byte = 0;
    while (static_cast<int>(frame.size()) < wanted && ReadReplyByte(gateway, &byte, waitMs)) {
        frame.push_back(byte);
    }
    return static_cast<int>(frame.size());
}

int HidTransact(const GatewayState& gateway, std::vector<std::uint8_t>& frame, int timeoutMs) {
    if (HidWriteFrame(gateway, frame) != static_cast<int>(frame.size())) return -1;
    frame.clear();
    const int length = HidInputLength(gateway.handle);
    std::vector<std::uint8_t> report(static_cast<std::size_t>(length), 0);
    const int waitMs = timeoutMs < 1 ? kHidReplyTimeoutMs : timeoutMs;
    if (length < 1 || HidRead(gateway.handle, report.data(), length, waitMs) != length) return 0;
    if (auto reply = FrameFromHidReport(report)) frame = std::move(*reply);
    return static_cast<int>(frame.size());
}

}  // namespace

GatewayState& GatewayInForce() {
    return GatewayOf(State());
}

GatewayState& GatewayOf(ProgramState& state) {
    std::shared_ptr<GatewayState>& gateway = state.gateway;
    if (!gateway) gateway = std::make_shared<GatewayState>();
    return *gateway;
}

bool IsHidPortName(const std::string& portName) {
    return portName == kHidPortName;
}

int GatewayPortHandle() {
    return GatewayPortHandle(State());
}
int GatewayPortHandle(ProgramState& state) {
    return GatewayOf(state).handle;
}

GatewayTransport GatewayOpenTransport() {
    return GatewayOpenTransport(State());
}
GatewayTransport GatewayOpenTransport(ProgramState& state) {
    return GatewayOf(state).transport;
}

bool GatewayIsOpen() {
    return GatewayIsOpen(State());
}
bool GatewayIsOpen(ProgramState& state) {
    return GatewayOf(state).handle >= 0;
}

int GatewayInputDescriptor() {
    return GatewayInputDescriptor(State());
}
int GatewayInputDescriptor(ProgramState& state) {
    const GatewayState& gateway = GatewayOf(state);
    if (gateway.transport != GatewayTransport::Serial) return -1;
    const PortRecord* record = PortGetRecord(gateway.handle);
    return record ? record->fd : -1;
}

bool GatewayHasUnreadInput() {
    return GatewayHasUnreadInput(State());
}
bool GatewayHasUnreadInput(ProgramState& state) {
    const GatewayState& gateway = GatewayOf(state);
    if (gateway.transport != GatewayTransport::Serial) return false;
    const PortRecord* record = PortGetRecord(gateway.handle);
    return record && record->ringRead < record->ringFill;
}

int GatewayOpenHid(const std::string& path) {
    GatewayState& gateway = GatewayInForce();
    if (gateway.handle >= 0) return kHidNoFreeSlot;
    const int slot = HidOpen(path);
    SetOpen(gateway, GatewayTransport::Hid, slot, kHidPortName);
    return slot;
}

int GatewayOpenSerial(const std::string& name) {
    GatewayState& gateway = GatewayInForce();
    if (gateway.handle >= 0) return kPortAccessDenied;
    const int port = PortOpen(name, true);
    SetOpen(gateway, GatewayTransport::Serial, port, name);
    return port;
}

int GatewayWriteFrame(std::span<const std::uint8_t> frame) {
    if (frame.empty()) return -2;
    AwaitGatewayQuiet();
    const GatewayState& gateway = GatewayInForce();
    int written = kPortNotOpen;
    switch (gateway.transport) {
        case GatewayTransport::Serial:
            written = PortWrite(gateway.handle, frame.data(), static_cast<int>(frame.size()));
            break;
        case GatewayTransport::Hid:
            written = HidWriteFrame(gateway, frame);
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
    const GatewayState& gateway = GatewayInForce();
    int got = -1;
    switch (gateway.transport) {
        case GatewayTransport::Serial:
            got = SerialTransact(gateway, frame, wanted, timeoutMs);
            break;
        case GatewayTransport::Hid:
            got = HidTransact(gateway, frame, timeoutMs);
            break;
        case GatewayTransport::None:
            return -1;
    }
    // The request went out, and the reply (or its time-out) came after it.
    NoteGatewayFrame();
    return got;
}

void GatewayClosePort() {
    GatewayState& gateway = GatewayInForce();
    if (gateway.transport == GatewayTransport::Serial) {
        PortPurge(gateway.handle, 0);
        PortClose(gateway.handle);
    } else if (gateway.transport == GatewayTransport::Hid) {
        HidClose(gateway.handle);
    }
    SetOpen(gateway, GatewayTransport::None, -1, gateway.openPortName);
    gateway.loss = GatewayLoss{};  // closed on purpose: nothing is lost any more
}

bool IsGatewayLost() {
    return IsGatewayLost(State());
}
bool IsGatewayLost(ProgramState& state) {
    return GatewayOf(state).loss.lost;
}

const std::string& LostGatewayPort() {
    return LostGatewayPort(State());
}
const std::string& LostGatewayPort(ProgramState& state) {
    return GatewayOf(state).loss.port;
}

bool TakeGatewayLossToTell() {
    return TakeGatewayLossToTell(State());
}
bool TakeGatewayLossToTell(ProgramState& state) {
    GatewayLoss& loss = GatewayOf(state).loss;
    if (!loss.lost || loss.told) return false;
    loss.told = true;
    return true;
}

bool GatewayPortHungUp(int port) {
    GatewayState& gateway = GatewayInForce();
    if (gateway.transport == GatewayTransport::Serial && gateway.handle == port)
        CloseAsLost(gateway);
    return true;
}

bool GatewayDeviceRemoved(const std::string& interfaceName) {
    GatewayState& gateway = GatewayInForce();
    if (gateway.transport == GatewayTransport::Hid &&
        strcasecmp(interfaceName.c_str(), HidGetPath(gateway.handle).c_str()) == 0) {
        CloseAsLost(gateway);
    }
    return true;
}
