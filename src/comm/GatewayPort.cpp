/*
 * Holds the one open gateway connection and passes frames over it, by serial line or USB HID
 * alike. Opening records transport, handle and port name in shared state, from which the write and
 * exchange functions pick their path. A close on purpose clears the loss record; a hang-up or
 * removal closes the same way and then records a loss, which stays until the next close or
 * successful open.
 */
#include "comm/GatewayPort.h"

#include <strings.h>

#include "comm/HidTransport.h"
#include "comm/SerialPort.h"

namespace {

// Negative while nothing is open. SetOpen changes it together with g_transport, so -1 and None go
// together.
int g_handle = -1;
GatewayTransport g_transport = GatewayTransport::None;
std::string g_openPortName;

struct GatewayLoss {
    bool lost = false;
    bool told = false;
    std::string port;
};
GatewayLoss g_loss;

// A negative handle means a failed open or a close: no transport remains, the name is stored all
// the same, and a loss on record stays untouched.
void SetOpen(GatewayTransport transport, int handle, const std::string& portName) {
    g_transport = handle >= 0 ? transport : GatewayTransport::None;
    g_handle = handle >= 0 ? handle : -1;
    g_openPortName = portName;
    if (handle >= 0) g_loss = GatewayLoss{};
}

void CloseAsLost() {
    const std::string port = g_openPortName;
    GatewayClosePort();
    // Must follow GatewayClosePort, which clears g_loss and would wipe the new record.
    g_loss = GatewayLoss{true, false, port};
}

// The frame's size when its report went out whole, -1 when it does not fit the report, else 0.
int HidWriteFrame(std::span<const std::uint8_t> frame) {
    const auto report = BuildHidOutputReport(frame, HidOutputLength(g_handle));
    if (!report) return -1;
    const int length = static_cast<int>(report->size());
    return HidWrite(g_handle, report->data(), length) == length ? static_cast<int>(frame.size())
                                                                : 0;
}

// `frame` carries the command in and the reply out; after a failed write it still holds the
// command. The wait applies to each byte, not to the whole reply: with 5 bytes wanted and 3
// received, the fourth read runs out its wait and 3 is returned.
int SerialTransact(std::vector<std::uint8_t>& frame, int wanted, int timeoutMs) {
    PortPurge(g_handle, 0);
    const int size = static_cast<int>(frame.size());
    if (PortWrite(g_handle, frame.data(), size) != size) return -1;
    frame.clear();
    const int waitMs = timeoutMs < 1 ? kSerialReplyTimeoutMs : timeoutMs;
    std::uint8_t byte = 0;
    while (static_cast<int>(frame.size()) < wanted && PortReadByte(g_handle, &byte, waitMs) == 1) {
        frame.push_back(byte);
    }
    return static_cast<int>(frame.size());
}

int HidTransact(std::vector<std::uint8_t>& frame, int timeoutMs) {
    // A short write (0) and a frame too big for the report (-1) both differ from the frame's size,
    // which GatewayTransact has checked to be above 0.
    if (HidWriteFrame(frame) != static_cast<int>(frame.size())) return -1;
    frame.clear();
    const int length = HidInputLength(g_handle);
    std::vector<std::uint8_t> report(static_cast<std::size_t>(length), 0);
    const int waitMs = timeoutMs < 1 ? kHidReplyTimeoutMs : timeoutMs;
    // No full report in time gives 0 with an empty frame, distinct from the -1 of a command that
    // did not go out.
    if (length < 1 || HidRead(g_handle, report.data(), length, waitMs) != length) return 0;
    if (auto reply = FrameFromHidReport(report)) frame = std::move(*reply);
    return static_cast<int>(frame.size());
}

}  // namespace

bool IsHidPortName(const std::string& portName) {
    return portName == kHidPortName;
}

int GatewayPortHandle() {
    return g_handle;
}

GatewayTransport GatewayOpenTransport() {
    return g_transport;
}

bool GatewayIsOpen() {
    return g_handle >= 0;
}

int GatewayInputDescriptor() {
    if (g_transport != GatewayTransport::Serial) return -1;
    const PortRecord* record = PortGetRecord(g_handle);
    return record ? record->fd : -1;
}

bool GatewayHasUnreadInput() {
    if (g_transport != GatewayTransport::Serial) return false;
    const PortRecord* record = PortGetRecord(g_handle);
    // Bytes already taken into the port's ring are found here, not by waiting on the descriptor.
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
    switch (g_transport) {
        case GatewayTransport::Serial:
            return PortWrite(g_handle, frame.data(), static_cast<int>(frame.size()));
        case GatewayTransport::Hid:
            return HidWriteFrame(frame);
        case GatewayTransport::None:
            break;
    }
    return kPortNotOpen;
}

int GatewayTransact(std::vector<std::uint8_t>& frame, int wanted, int timeoutMs) {
    if (frame.empty() || wanted < 1) return -2;
    switch (g_transport) {
        case GatewayTransport::Serial:
            return SerialTransact(frame, wanted, timeoutMs);
        case GatewayTransport::Hid:
            // `wanted` plays no part here: the reply's length comes from the report, so the caller
            // has to check it.
            return HidTransact(frame, timeoutMs);
        case GatewayTransport::None:
            break;
    }
    return -1;
}

void GatewayClosePort() {
    if (g_transport == GatewayTransport::Serial) {
        PortPurge(g_handle, 0);
        PortClose(g_handle);
    } else if (g_transport == GatewayTransport::Hid) {
        HidClose(g_handle);
    }
    SetOpen(GatewayTransport::None, -1, g_openPortName);
    g_loss = GatewayLoss{};  // closed on purpose: nothing is lost any more
}

bool IsGatewayLost() {
    return g_loss.lost;
}

const std::string& LostGatewayPort() {
    return g_loss.port;
}

bool TakeGatewayLossToTell() {
    if (!g_loss.lost || g_loss.told) return false;
    // Lets one caller per loss report it: the first call returns true, later ones false, while
    // IsGatewayLost stays true.
    g_loss.told = true;
    return true;
}

bool GatewayPortHungUp(int port) {
    // A notice for another port, or one that comes after the close, changes nothing.
    if (g_transport == GatewayTransport::Serial && g_handle == port) CloseAsLost();
    return true;
}

bool GatewayDeviceRemoved(const std::string& interfaceName) {
    if (g_transport == GatewayTransport::Hid &&
        strcasecmp(interfaceName.c_str(), HidGetPath(g_handle).c_str()) == 0) {
        CloseAsLost();
    }
    return true;
}
