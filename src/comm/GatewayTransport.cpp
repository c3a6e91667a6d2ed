/*
 * Carries frames to the gateway and back over the transport that was opened, serial or USB HID.
 * The two open functions fill the state's GatewayState record through SetOpen, and the write and
 * transact functions pick their path from the transport kept there. Both first sleep out an owed
 * quiet time and note the frame afterwards, so that the next command's pause counts from it. A
 * vanished device arrives as a hang-up or removal notice, which closes the port and leaves a loss
 * record that is handed out for telling once.
 */
#include "comm/GatewayTransport.h"

#include <strings.h>

#include "comm/CommState.h"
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
    // A failed open passes its negative code in here. It is stored as None and -1, so a transport
    // other than None goes with a handle of 0 or more.
    gateway.transport = handle >= 0 ? transport : GatewayTransport::None;
    gateway.handle = handle >= 0 ? handle : -1;
    gateway.openPortName = portName;
    // A port opened anew has carried no frame: the first command pauses in full.
    gateway.pauseFrom.reset();
    // Only a successful open clears an earlier loss here; after a failed one the record still says
    // lost.
    if (handle >= 0) {
        gateway.loss = GatewayLoss{};
        KeepSleepsOfThisThreadPrecise();
    }
}

void CloseAsLost(ProgramState& state) {
    GatewayState& gateway = GatewayOf(state);
    const std::string port = gateway.openPortName;
    GatewayClosePort(state);
    // Set after the close, because GatewayClosePort clears the loss record.
    gateway.loss = GatewayLoss{true, false, port};
}

// The frame's size when its report went out whole, -1 when it does not fit the report, else 0.
int HidWriteFrame(CommState& comm, const GatewayState& gateway,
                  std::span<const std::uint8_t> frame) {
    const auto report = BuildHidOutputReport(frame, HidOutputLength(comm, gateway.handle));
    if (!report) return -1;
    const int length = static_cast<int>(report->size());
    return HidWrite(comm, gateway.handle, report->data(), length) == length
               ? static_cast<int>(frame.size())
               : 0;
}

// One byte of a serial reply, waited for up to `waitMs`. During the start's pumped search the
// wait handles window messages, and a stopped search or a port closed meanwhile ends it.
bool ReadReplyByte(const ProgramServices& services, std::uint8_t* byte, int waitMs) {
    ProgramState& state = services.State();
    const GatewayState& gateway = GatewayOf(state);
    CommState& comm = CommStateOf(state);
    // Without a pumped search the read itself blocks for the whole wait.
    if (!IsGatewaySearchRunning(state))
        return PortReadByte(comm, gateway.handle, byte, waitMs) == 1;
    // The signed difference taken from this deadline stays right when the millisecond counter
    // wraps: a deadline of 5 seen at 0xFFFFFFFB leaves 10 ms.
    const std::uint32_t deadline = NowMs() + static_cast<std::uint32_t>(waitMs);
    for (;;) {
        // Checked again in each round, because messages handled during the wait may close the port
        // or stop the search.
        if (gateway.handle < 0 || IsGatewaySearchStopped(state)) return false;
        // Reads without waiting before any sleep, since bytes already taken into the port's ring
        // would not wake a wait on the descriptor.
        if (PortReadByte(comm, gateway.handle, byte, 0) == 1) return true;
        const auto left = static_cast<std::int32_t>(deadline - NowMs());
        if (left <= 0) return false;
        AwaitInputPumped(services, GatewayInputDescriptor(state), left);
    }
}

int SerialTransact(const ProgramServices& services, std::vector<std::uint8_t>& frame, int wanted,
                   int timeoutMs) {
    CommState& comm = CommStateOf(services.State());
    const int handle = GatewayOf(services.State()).handle;
    PortPurge(comm, handle, 0);
    const int size = static_cast<int>(frame.size());
    if (PortWrite(comm, handle, frame.data(), size) != size) return -1;
    // Emptied only after the whole request went out, so a caller that gets -1 still holds its
    // frame.
    frame.clear();
    const int waitMs = timeoutMs < 1 ? kSerialReplyTimeoutMs : timeoutMs;
    std::uint8_t byte = 0;
    // The time-out starts anew for each byte. With wanted 8 and the default 500 ms, silence ends
    // the loop after 500 ms with 0, while a slow reply may take nearly 4 seconds. A short reply is
    // returned as its length, not as an error.
    while (static_cast<int>(frame.size()) < wanted && ReadReplyByte(services, &byte, waitMs)) {
        frame.push_back(byte);
    }
    return static_cast<int>(frame.size());
}

int HidTransact(CommState& comm, const GatewayState& gateway, std::vector<std::uint8_t>& frame,
                int timeoutMs) {
    // The request is not empty here, so both failure results of HidWriteFrame, -1 and 0, differ
    // from its size and become -1.
    if (HidWriteFrame(comm, gateway, frame) != static_cast<int>(frame.size())) return -1;
    frame.clear();
    const int length = HidInputLength(comm, gateway.handle);
    std::vector<std::uint8_t> report(static_cast<std::size_t>(length), 0);
    const int waitMs = timeoutMs < 1 ? kHidReplyTimeoutMs : timeoutMs;
    // A length below 1 means that the device declares no input report or the slot is closed.
    if (length < 1 || HidRead(comm, gateway.handle, report.data(), length, waitMs) != length)
        return 0;
    // A report that carries no frame leaves the vector empty, so the caller sees 0, as after a
    // time-out.
    if (auto reply = FrameFromHidReport(report)) frame = std::move(*reply);
    return static_cast<int>(frame.size());
}

}  // namespace

GatewayState& GatewayOf(ProgramState& state) {
    return state.Layer<GatewayState>();
}

bool IsHidPortName(const std::string& portName) {
    return portName == kHidPortName;
}

int GatewayPortHandle(ProgramState& state) {
    return GatewayOf(state).handle;
}

GatewayTransport GatewayOpenTransport(ProgramState& state) {
    return GatewayOf(state).transport;
}

bool GatewayIsOpen(ProgramState& state) {
    return GatewayOf(state).handle >= 0;
}

int GatewayInputDescriptor(ProgramState& state) {
    const GatewayState& gateway = GatewayOf(state);
    if (gateway.transport != GatewayTransport::Serial) return -1;
    const PortRecord* record = PortGetRecord(CommStateOf(state), gateway.handle);
    return record ? record->fd : -1;
}

bool GatewayHasUnreadInput(ProgramState& state) {
    const GatewayState& gateway = GatewayOf(state);
    if (gateway.transport != GatewayTransport::Serial) return false;
    const PortRecord* record = PortGetRecord(CommStateOf(state), gateway.handle);
    // Unread bytes lie from ringRead up to ringFill; equal positions mean that all were taken.
    return record && record->ringRead < record->ringFill;
}

int GatewayOpenHid(const ProgramServices& services, const std::string& path) {
    GatewayState& gateway = GatewayOf(services.State());
    // An open interface of either kind refuses the call and leaves the record untouched.
    if (gateway.handle >= 0) return kHidNoFreeSlot;
    const int slot = HidOpen(services, path);
    SetOpen(gateway, GatewayTransport::Hid, slot, kHidPortName);
    return slot;
}

int GatewayOpenSerial(ProgramState& state, const std::string& name) {
    GatewayState& gateway = GatewayOf(state);
    if (gateway.handle >= 0) return kPortAccessDenied;
    const int port = PortOpen(CommStateOf(state), name, true);
    SetOpen(gateway, GatewayTransport::Serial, port, name);
    return port;
}

int GatewayWriteFrame(const ProgramServices& services, std::span<const std::uint8_t> frame) {
    if (frame.empty()) return -2;
    AwaitGatewayQuiet(services);
    ProgramState& state = services.State();
    const GatewayState& gateway = GatewayOf(state);
    CommState& comm = CommStateOf(state);
    int written = kPortNotOpen;
    // The transport is read after the quiet wait, because messages handled during that wait may
    // have closed the port.
    switch (gateway.transport) {
        case GatewayTransport::Serial:
            written = PortWrite(comm, gateway.handle, frame.data(), static_cast<int>(frame.size()));
            break;
        case GatewayTransport::Hid:
            written = HidWriteFrame(comm, gateway, frame);
            break;
        case GatewayTransport::None:
            return kPortNotOpen;
    }
    // Noted after a failed write too; only a closed interface returns without moving the start of
    // the next pause.
    NoteGatewayFrame(state);
    return written;
}

int GatewayTransact(const ProgramServices& services, std::vector<std::uint8_t>& frame, int wanted,
                    int timeoutMs) {
    if (frame.empty() || wanted < 1) return -2;
    AwaitGatewayQuiet(services);
    ProgramState& state = services.State();
    const GatewayState& gateway = GatewayOf(state);
    int got = -1;
    switch (gateway.transport) {
        case GatewayTransport::Serial:
            got = SerialTransact(services, frame, wanted, timeoutMs);
            break;
        case GatewayTransport::Hid:
            got = HidTransact(CommStateOf(state), gateway, frame, timeoutMs);
            break;
        case GatewayTransport::None:
            return -1;
    }
    // The request went out, and the reply (or its time-out) came after it.
    NoteGatewayFrame(state);
    return got;
}

void GatewayClosePort(ProgramState& state) {
    GatewayState& gateway = GatewayOf(state);
    CommState& comm = CommStateOf(state);
    if (gateway.transport == GatewayTransport::Serial) {
        PortPurge(comm, gateway.handle, 0);
        PortClose(comm, gateway.handle);
    } else if (gateway.transport == GatewayTransport::Hid) {
        HidClose(comm, gateway.handle);
    }
    // With a handle of -1 SetOpen keeps the loss record, so it has to be cleared separately. The
    // port name stays for later readers.
    SetOpen(gateway, GatewayTransport::None, -1, gateway.openPortName);
    gateway.loss = GatewayLoss{};  // closed on purpose: nothing is lost any more
}

bool IsGatewayLost(ProgramState& state) {
    return GatewayOf(state).loss.lost;
}

const std::string& LostGatewayPort(ProgramState& state) {
    return GatewayOf(state).loss.port;
}

bool TakeGatewayLossToTell(ProgramState& state) {
    GatewayLoss& loss = GatewayOf(state).loss;
    if (!loss.lost || loss.told) return false;
    // Only the telling is used up: IsGatewayLost stays true until the record is cleared.
    loss.told = true;
    return true;
}

bool GatewayPortHungUp(ProgramState& state, int port) {
    const GatewayState& gateway = GatewayOf(state);
    // The port index is compared so that a notice for another port does not close the one in use.
    if (gateway.transport == GatewayTransport::Serial && gateway.handle == port) CloseAsLost(state);
    return true;
}

bool GatewayDeviceRemoved(ProgramState& state, const std::string& interfaceName) {
    const GatewayState& gateway = GatewayOf(state);
    if (gateway.transport == GatewayTransport::Hid &&
        strcasecmp(interfaceName.c_str(), HidGetPath(CommStateOf(state), gateway.handle).c_str()) ==
            0) {
        CloseAsLost(state);
    }
    return true;
}
