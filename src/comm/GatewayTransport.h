#pragma once
// The gateway's interface: one open transport for each program state, the USB HID gateway or a
// serial port, and the three operations every gateway exchange uses (write a frame, write a frame
// and read its reply, close).
//
// The transport is chosen when the interface is opened and kept with the handle, so a change of
// the configured port name while connected cannot send a frame down the wrong transport.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct ProgramServices;
struct ProgramState;

enum class GatewayTransport { None, Hid, Serial };

// The configured port name that selects the USB HID gateway.
inline constexpr const char* kHidPortName = "HID";

// Default reply time-outs of GatewayTransact when the caller passes less than 1 ms.
constexpr int kSerialReplyTimeoutMs = 500;
constexpr int kHidReplyTimeoutMs = 2000;

// True when a configured port name selects the HID transport.
bool IsHidPortName(const std::string& portName);

// The open interface's handle (HID slot or port index), -1 when none is open. Each query reads
// the given program state's gateway.
int GatewayPortHandle(ProgramState& state);
GatewayTransport GatewayOpenTransport(ProgramState& state);
bool GatewayIsOpen(ProgramState& state);
// What a caller that waits for the gateway's input can wait on: the serial port's file
// descriptor, -1 for the USB gateway (no descriptor of ours) or no open interface.
int GatewayInputDescriptor(ProgramState& state);
// Bytes already taken from the serial port and not yet polled: waiting on the descriptor would
// not see them.
bool GatewayHasUnreadInput(ProgramState& state);

// Opens the HID gateway at `path` (its report lengths are read first; an open fails when they
// cannot be read). Returns the slot or HidOpen's code; -1 too while an interface is open.
int GatewayOpenHid(const ProgramServices& services, const std::string& path);
// Opens the serial port `name` exclusively. Returns the port index or PortOpen's code;
// kPortAccessDenied while an interface is open. The line is set up by the caller.
int GatewayOpenSerial(ProgramState& state, const std::string& name);

// Writes one frame. Serial: PortWrite's result. HID: the frame's size when the whole report went
// out, -1 for a frame too long for the report, else 0. -2 for an empty frame; kPortNotOpen
// while no interface is open.
int GatewayWriteFrame(const ProgramServices& services, std::span<const std::uint8_t> frame);

// Writes `frame` and reads the reply into it. Returns the reply's length, -2 for an empty frame
// or wanted below 1, -1 when the frame was not written whole (or no interface is open).
// Serial: the receive side is purged first; bytes are read one by one, each waited for up to
// timeoutMs (500 when below 1), until one does not come or `wanted` bytes are in.
// HID: one input report is read (time-out timeoutMs, 2000 when below 1); a full-length report
// that carries a frame gives the reply.
int GatewayTransact(const ProgramServices& services, std::vector<std::uint8_t>& frame, int wanted,
                    int timeoutMs);

// Closes the open interface (serial: received bytes are discarded first); the handle becomes -1
// and a lost gateway is forgotten.
void GatewayClosePort(ProgramState& state);

// A gateway that went away under the program (a port hang-up, a removed USB gateway, a read or
// write that found its device gone) closes the interface and is remembered as lost, with the name
// of its port ("HID" for the USB gateway), until an interface is opened or closed again (a connect
// try, the program's end). Every transfer ends on it: the running read-in or load counts it as its
// abort, gateway waits end at once, and stoppable waits stop. A "Trennen" or a reset is no loss.
bool IsGatewayLost(ProgramState& state);
const std::string& LostGatewayPort(ProgramState& state);
// True once per loss, for whoever tells the user of it.
bool TakeGatewayLossToTell(ProgramState& state);

// A device-removal notice: while a HID gateway is open and `interfaceName` is its path (in any
// case), the interface is closed as lost. Always returns true.
bool GatewayDeviceRemoved(ProgramState& state, const std::string& interfaceName);

// A hang-up notice of the port library: while the serial gateway is open on `port`, the interface
// is closed as lost, as for a removed USB gateway. Always returns true.
bool GatewayPortHungUp(ProgramState& state, int port);
