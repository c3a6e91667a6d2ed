#pragma once
// The port library: serial ports over POSIX termios, ten port records, plain functions. The
// records are the comm state's (CommState::ports) that every function is given.
//
// A port is named "COMn" (any case; the n-th device of SerialDeviceList) or by a device path
// beginning with '/', which is opened as it stands. All reading and writing happens on the
// caller's thread: a read takes bytes from the record's 512-byte ring and refills it from the
// driver, waiting with poll() only as long as the caller allows, so no helper thread is needed.
//
// Results: a port index (0..9), 0 or a positive count on success, or one of the codes below.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct CommState;
struct termios;

constexpr int kPortCount = 10;

constexpr int kPortAccessDenied = -1;  // the port is in use or may not be opened
constexpr int kPortNotFound = -2;      // no such device, or a name that names no port
constexpr int kPortNoMemory = -3;
constexpr int kPortNotOpen = -4;
constexpr int kPortBadArgument = -5;
constexpr int kPortAllInUse = -8;     // all ten records are taken
constexpr int kPortBadIndex = -19;    // index outside 0..9
constexpr int kPortRtsRefused = -20;  // RTS is driven by the hardware handshake (mode 3)
constexpr int kPortOsCallFailed = -27;

// Flow-control modes of PortSetFlowControl.
constexpr int kFlowNone = 0;
constexpr int kFlowXonXoff = 1;   // 2 means the same
constexpr int kFlowHardware = 3;  // CTS output flow control with RTS handshake

// Line-error flags of PortGetErrors.
constexpr unsigned kLineOverrun = 2;  // receive overflow or overrun
constexpr unsigned kLineParity = 4;
constexpr unsigned kLineFraming = 8;

constexpr std::size_t kPortRingSize = 512;
constexpr int kPortDefaultTimeoutMs = 1000;
constexpr std::size_t kPortPathMaxLength = 254;

struct PortLineSettings {
    int baud = 0;
    int dataBits = 8;
    char parity = 'N';  // 'N', 'O' or 'E'
    int stopBits = 1;
    std::uint8_t xonChar = 0x11;
    std::uint8_t xoffChar = 0x13;
};

struct PortRecord {
    std::string deviceName;  // the device path that was opened
    int index = 0;
    int fd = -1;
    bool inUse = false;
    bool exclusive = false;
    int lastError = 0;  // errno of the last failed system call
    PortLineSettings line;
    std::array<std::uint8_t, kPortRingSize> ring{};
    std::size_t ringRead = 0;
    std::size_t ringFill = 0;
    unsigned lineErrors = 0;  // accumulated kLine* flags
    std::array<int, 4>
        errorCounts{};  // the driver's overrun, buffer overrun, parity, framing counts
    int timeoutMs = kPortDefaultTimeoutMs;
    int flowMode = kFlowNone;
};

// The machine's serial devices in a stable order: /dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM*, each
// group by number. "COMn" names entry n - 1. `deviceDir` is "/dev" but for tests.
std::vector<std::string> SerialDeviceList(const std::string& deviceDir = "/dev");

// The device path that a port name stands for: a path beginning with '/' (at most 254
// characters) as it stands; otherwise the first five characters, upper-cased, must be "COM" and a
// number n >= 1 that has an entry in `devices`. Returns 0, or kPortNotFound.
int ResolvePortName(const std::string& name, const std::vector<std::string>& devices,
                    std::string& path);

// Whether the port's name still names a device of the machine (an adapter that was pulled, or a
// pseudo-terminal that was closed, does not).
bool PortDeviceExists(const std::string& name);

// Opens a port: 1000 ms time-out, no flow control, raw binary line, DTR and RTS on. `exclusive`
// keeps every other opener out; otherwise other non-exclusive openers may share it.
int PortOpen(CommState& comm, const std::string& name, bool exclusive);
int PortClose(CommState& comm, int port);
// A port whose device went away (adapter unplugged, the far end of a pseudo-terminal closed) is
// closed by the read or write that finds it gone; the receiver then hears the port's index.
// An empty receiver ends the notices.
using PortHangUpFn = std::function<void(int port)>;
void PortSetHangUpNotice(CommState& comm, PortHangUpFn receiver);
// Writes `count` bytes, waiting up to count * 32000 / baud ms (at least the port's time-out).
// Returns the number of bytes the driver took, which is less than `count` when the time ran out.
int PortWrite(CommState& comm, int port, const std::uint8_t* bytes, int count);
// Delivers the next received byte: 1, or 0 when none came within `timeoutMs` (0: do not wait).
int PortReadByte(CommState& comm, int port, std::uint8_t* buffer, int timeoutMs);
// Reads bytes until none comes within the port's time-out, `endByte` arrives or `maximum` bytes
// are in; then stores a 0 at the position reached (over the end byte when it came), so `buffer`
// must hold maximum + 1 bytes. Returns the number of bytes before that 0.
int PortReadUntil(CommState& comm, int port, std::uint8_t* buffer, int maximum,
                  std::uint8_t endByte);
int PortSetFlowControl(CommState& comm, int port, int mode);
int PortGetFlowControl(CommState& comm, int port);
int PortSetTimeout(CommState& comm, int port, int ms);
// Line settings; 0 keeps a value. Data bits 5..8 (16 is accepted but no device here takes it),
// parity 'N', 'O' or 'E', stop bits 1 or 2; anything else kPortBadArgument.
int PortSetLine(CommState& comm, int port, int baud, int dataBits, int parity, int stopBits);
// PortSetLine's checks and changes on a terminal setting, without applying it: 0,
// kPortBadArgument, or kPortOsCallFailed for a rate or size that termios cannot express.
int ChangeLineSettings(termios& tio, int baud, int dataBits, int parity, int stopBits);
// side 0: discards received bytes (driver and ring); side 1: discards bytes not yet sent.
int PortPurge(CommState& comm, int port, int side);
// Collects the driver's line errors into the record and returns the accumulated kLine* flags.
int PortGetErrors(CommState& comm, int port);
// The record of an open port; nullptr otherwise.
const PortRecord* PortGetRecord(CommState& comm, int port);
// state 1 on, 0 off, 2 only reports; returns the line's state (1/0) or a code.
int PortSetDtr(CommState& comm, int port, int state);
int PortSetRts(CommState& comm, int port, int state);
