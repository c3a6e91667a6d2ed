/*
 * Drives serial ports through termios, with all state in the port records of the comm state passed
 * to each call. PortOpen resolves a name to a device path, takes a free record, locks the device
 * and puts the line in raw mode; the index it returns selects that record in later calls. Reads
 * are served from the record's ring and go to the driver only when it is empty, while writes go
 * straight to the driver. A read or write that finds the device gone resets the record and tells
 * the hang-up receiver, so later calls on that index fail until it is opened again.
 */
#include "comm/SerialPort.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <tuple>
#include <utility>

#include "comm/CommState.h"

namespace {

// Termios speeds are symbolic constants rather than numbers, so both directions of the conversion
// search this table. A rate missing here cannot be set through PortSetLine.
constexpr std::pair<int, speed_t> kBaudRates[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

// On false `speed` is left unset, so the caller must not use it.
bool SpeedForBaud(int baud, speed_t& speed) {
    for (const auto& [rate, value] : kBaudRates) {
        if (rate == baud) {
            speed = value;
            return true;
        }
    }
    return false;
}

// Gives 0 for a speed outside the table; PortWrite must therefore not divide by the stored rate
// unchecked.
int BaudForSpeed(speed_t speed) {
    for (const auto& [rate, value] : kBaudRates) {
        if (value == speed) return rate;
    }
    return 0;
}

// The steady clock keeps write deadlines right when the system time is changed.
std::uint64_t MonotonicMs() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

// The record of an open port, or the code that says why there is none.
int CheckPort(CommState& comm, int port, PortRecord*& record) {
    // The range check comes before the array access. With a bad index `record` stays as the caller
    // set it, so callers start it at nullptr and use it only after a result of 0.
    if (port < 0 || port >= kPortCount) return kPortBadIndex;
    record = &comm.ports[port];
    return record->inUse ? 0 : kPortNotOpen;
}

// Reduces errno from open() to the library's codes. EBUSY is what Linux gives for a terminal that
// another program has marked with TIOCEXCL, so it counts as access denied, not as a missing
// device.
int OpenErrorCode(int error) {
    switch (error) {
        case ENOENT:
        case ENXIO:
        case ENODEV:
        case ENOTDIR:
            return kPortNotFound;
        case EACCES:
        case EPERM:
        case EBUSY:
        case EROFS:
        case EWOULDBLOCK:
            return kPortAccessDenied;
        case ENOMEM:
            return kPortNoMemory;
        default:
            return kPortOsCallFailed;
    }
}

// Reads errno, so it must come directly after the failed call; another system call in between
// could replace the cause.
int Fail(PortRecord& record, int code) {
    record.lastError = errno;
    return code;
}

// Raw binary line: no echo, no line editing, no character translation, reads return at once.
// Data bits, parity and stop bits stay as the device has them until PortSetLine.
void MakeRaw(termios& tio) {
    tio.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                     IXANY | IGNPAR);
    // With IGNPAR and PARMRK cleared above, a byte with a parity error is delivered as a 0 byte,
    // neither dropped nor marked by extra bytes. The error itself shows only in the driver's
    // counters, which PortGetErrors reads.
    tio.c_iflag |= INPCK;  // parity is checked whenever the line uses it
    tio.c_oflag &= ~OPOST;
    tio.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    tio.c_cflag &= ~CRTSCTS;
    // CLOCAL ignores the carrier line, so a device that never raises it still works; without CREAD
    // nothing would be received.
    tio.c_cflag |= CLOCAL | CREAD;
    // VMIN and VTIME both 0 make read() return at once with whatever is there, even nothing. All
    // waiting is left to poll() in WaitReady.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    tio.c_cc[VSTART] = 0x11;
    tio.c_cc[VSTOP] = 0x13;
}

void ReadLineSettings(const termios& tio, PortLineSettings& line) {
    line.baud = BaudForSpeed(cfgetospeed(&tio));
    switch (tio.c_cflag & CSIZE) {
        case CS5:
            line.dataBits = 5;
            break;
        case CS6:
            line.dataBits = 6;
            break;
        case CS7:
            line.dataBits = 7;
            break;
        default:
            line.dataBits = 8;
            break;
    }
    // PARODD has a meaning only while PARENB is set, so PARENB is tested first.
    line.parity = !(tio.c_cflag & PARENB) ? 'N' : (tio.c_cflag & PARODD) ? 'O' : 'E';
    line.stopBits = (tio.c_cflag & CSTOPB) ? 2 : 1;
    line.xonChar = tio.c_cc[VSTART];
    line.xoffChar = tio.c_cc[VSTOP];
}

// Sets or clears modem lines; the result of a pseudo-terminal (no modem lines) is ignored here.
void SetModemLines(int fd, int bits, bool on) {
    ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &bits);
}

// The ring never wraps: FillRing loads it from the start and PortReadByte advances ringRead up to
// ringFill. Resetting both to 0 drops any bytes not yet read.
void EmptyRing(PortRecord& record) {
    record.ringRead = record.ringFill = 0;
}

bool RingEmpty(const PortRecord& record) {
    return record.ringRead == record.ringFill;
}

// Also used for a half-opened record, hence the test of fd. The whole record returns to its
// defaults, including time-out, flow mode, line errors and lastError; only the index survives.
void CloseRecord(PortRecord& record) {
    if (record.fd >= 0) {
        // The exclusive mark lives on the terminal, not on our descriptor.
        if (record.exclusive) ioctl(record.fd, TIOCNXCL);
        close(record.fd);
    }
    const int index = record.index;
    record = PortRecord{};
    record.index = index;
}

// A device that has gone away (unplugged adapter, closed pseudo-terminal master) closes its
// port, as the driver's removal notice does on other platforms; later calls get kPortNotOpen.
void DeviceGone(CommState& comm, PortRecord& record, int error) {
    // The reset clears lastError, so the error is stored afterwards. It arrives by value because
    // close() may change errno.
    CloseRecord(record);
    record.lastError = error;
    // The notice comes last: its receiver may use the port functions.
    if (comm.hangUpNotice) comm.hangUpNotice(record.index);
}

bool IsDeviceGoneError(int error) {
    return error == EIO || error == ENODEV || error == ENXIO;
}

// Takes what the driver holds into the empty ring without waiting (a raw terminal read with no
// data returns 0 at once).
void FillRing(CommState& comm, PortRecord& record) {
    // Anything still unread would be lost here, so callers check RingEmpty first.
    EmptyRing(record);
    const ssize_t got = read(record.fd, record.ring.data(), record.ring.size());
    // A result of 0 is no error and leaves the ring empty; EAGAIN and EINTR are treated the same
    // way. Other errors are recorded, and those that mean a lost device also close the port, so
    // callers must look at inUse again afterwards.
    if (got > 0) {
        record.ringFill = static_cast<std::size_t>(got);
    } else if (got < 0 && errno != EAGAIN && errno != EINTR) {
        if (IsDeviceGoneError(errno)) {
            DeviceGone(comm, record, errno);
        } else {
            record.lastError = errno;
        }
    }
}

// HungUp is kept apart from Ready because bytes received before the hang-up may still be waiting
// in the driver.
enum class Readiness { Ready, TimedOut, HungUp };

// Waits until the port's descriptor is ready for `events` or `timeoutMs` has passed.
Readiness WaitReady(int fd, short events, int timeoutMs) {
    pollfd entry{fd, events, 0};
    int result;
    do {
        // poll() takes a negative time-out as "wait for ever", so it is raised to 0.
        result = poll(&entry, 1, std::max(timeoutMs, 0));
    } while (result < 0 && errno == EINTR);
    // A failed poll() is reported as a time-out too; callers then simply find no data or stop
    // writing.
    if (result <= 0) return Readiness::TimedOut;
    // A hung-up terminal also reports itself readable; its reads then bring nothing.
    if (entry.revents & (POLLHUP | POLLERR | POLLNVAL)) return Readiness::HungUp;
    return Readiness::Ready;
}

// TCSANOW applies the change without waiting for pending output. The record's line settings are
// updated only on success; PortWrite works out its time limit from the baud rate kept there.
int ApplySettings(PortRecord& record, termios& tio) {
    if (tcsetattr(record.fd, TCSANOW, &tio) != 0) return Fail(record, kPortOsCallFailed);
    ReadLineSettings(tio, record.line);
    return 0;
}

int SetModemLine(CommState& comm, int port, int state, int bit) {
    PortRecord* record = nullptr;
    if (const int code = CheckPort(comm, port, record)) return code;
    if (state < 0 || state > 2) return kPortBadArgument;
    // State 2 skips the change and only reads the line. After a change the state is read back, so
    // the result is what the driver reports, not what was asked for.
    if (state != 2 && ioctl(record->fd, state ? TIOCMBIS : TIOCMBIC, &bit) != 0) {
        return Fail(*record, kPortOsCallFailed);
    }
    int lines = 0;
    if (ioctl(record->fd, TIOCMGET, &lines) != 0) return Fail(*record, kPortOsCallFailed);
    return (lines & bit) ? 1 : 0;
}

// Locks the device against other openers: an exclusive open takes the lock alone, shared opens
// take it together. TIOCEXCL also keeps out programs that do not lock.
int LockDevice(PortRecord& record, bool exclusive) {
    // LOCK_NB makes a conflict fail at once instead of blocking until the other opener closes.
    if (flock(record.fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        return Fail(record, kPortAccessDenied);
    }
    if (exclusive && ioctl(record.fd, TIOCEXCL) != 0) return Fail(record, kPortOsCallFailed);
    // Set only once TIOCEXCL has succeeded, since CloseRecord uses it to decide whether there is a
    // mark to take back.
    record.exclusive = exclusive;
    return 0;
}

// The driver's overrun, buffer-overrun, parity and framing counters. Terminals without line
// counters (pseudo-terminals, some adapters) have none and so never report errors.
bool ReadErrorCounts(int fd, std::array<int, 4>& counts) {
    serial_icounter_struct icount{};
    // On failure `counts` is untouched, so a record without counters keeps its zeros.
    if (ioctl(fd, TIOCGICOUNT, &icount) != 0) return false;
    counts = {icount.overrun, icount.buf_overrun, icount.parity, icount.frame};
    return true;
}

int SetUpLine(PortRecord& record) {
    // Errors from before the open are not this program's concern.
    ReadErrorCounts(record.fd, record.errorCounts);
    termios tio{};
    // Fails for anything that is not a terminal, so a path to an ordinary file is turned away here
    // although open() accepted it.
    if (tcgetattr(record.fd, &tio) != 0) return Fail(record, kPortOsCallFailed);
    MakeRaw(tio);
    return ApplySettings(record, tio);
}

// True for an empty string as well; callers make sure there is at least one character. The
// unsigned char parameter matters because isdigit is undefined for negative values.
bool AllDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

struct DeviceGroup {
    const char* prefix;
    int rank;
};
// The rank decides the order of the groups in SerialDeviceList and with it the COM numbers. No
// prefix is the beginning of another, so ClassifyDevice can stop at the first match.
constexpr DeviceGroup kDeviceGroups[] = {{"ttyS", 0}, {"ttyUSB", 1}, {"ttyACM", 2}};

// Group rank and number of a serial device name; false for any other name.
bool ClassifyDevice(const std::string& name, int& rank, long& number) {
    for (const DeviceGroup& group : kDeviceGroups) {
        const std::string prefix = group.prefix;
        // A bare prefix such as "ttyS" has no number and is passed over. "ttyS12" gives rank 0 and
        // number 12, while "ttySAC0" fails the digit test below.
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        if (!AllDigits(digits)) return false;
        rank = group.rank;
        number = std::strtol(digits.c_str(), nullptr, 10);
        return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> SerialDeviceList(const std::string& deviceDir) {
    struct Entry {
        int rank;
        long number;
        std::string name;
    };
    std::vector<Entry> entries;
    // A directory that cannot be opened gives an empty list, so no COM name resolves.
    if (DIR* dir = opendir(deviceDir.c_str())) {
        while (const dirent* item = readdir(dir)) {
            Entry entry{0, 0, item->d_name};
            if (ClassifyDevice(entry.name, entry.rank, entry.number)) entries.push_back(entry);
        }
        closedir(dir);
    }
    // Sorting by number rather than by text puts ttyS2 before ttyS10. With ttyS0, ttyS1 and
    // ttyUSB0 present, "COM3" is ttyUSB0.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.rank, a.number) < std::tie(b.rank, b.number);
    });
    std::vector<std::string> paths;
    for (const Entry& entry : entries) paths.push_back(deviceDir + "/" + entry.name);
    return paths;
}

int ResolvePortName(const std::string& name, const std::vector<std::string>& devices,
                    std::string& path) {
    if (!name.empty() && name[0] == '/') {
        if (name.size() > kPortPathMaxLength) return kPortNotFound;
        path = name;
        return 0;
    }
    // Five characters leave room for two digits, so numbers end at 99. "com12" becomes "COM12" and
    // picks entry 11 of the list; "COM1:" is refused because of the colon.
    std::string head = name.substr(0, 5);
    std::transform(head.begin(), head.end(), head.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // At least four characters are needed, so that a digit follows "COM" and AllDigits never sees
    // an empty string.
    if (head.size() < 4 || head.compare(0, 3, "COM") != 0) return kPortNotFound;
    const std::string digits = head.substr(3);
    if (!AllDigits(digits)) return kPortNotFound;
    const long number = std::strtol(digits.c_str(), nullptr, 10);
    if (number < 1 || static_cast<std::size_t>(number) > devices.size()) return kPortNotFound;
    path = devices[static_cast<std::size_t>(number - 1)];
    return 0;
}

bool PortDeviceExists(const std::string& name) {
    std::string path;
    // A device path needs no list, so the directory scan is skipped for it.
    const bool isPath = !name.empty() && name[0] == '/';
    if (ResolvePortName(name, isPath ? std::vector<std::string>{} : SerialDeviceList(), path)) {
        return false;
    }
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

int PortOpen(CommState& comm, const std::string& name, bool exclusive) {
    std::string path;
    const bool isPath = !name.empty() && name[0] == '/';
    if (const int code =
            ResolvePortName(name, isPath ? std::vector<std::string>{} : SerialDeviceList(), path)) {
        return code;
    }
    auto& ports = comm.ports;
    auto free = std::find_if(ports.begin(), ports.end(),
                             [](const PortRecord& record) { return !record.inUse; });
    if (free == ports.end()) return kPortAllInUse;
    PortRecord& record = *free;
    const int index = static_cast<int>(free - ports.begin());
    // Clears what an earlier failed open left behind, such as its path and lastError.
    record = PortRecord{};
    record.index = index;
    record.deviceName = path;

    // O_NONBLOCK keeps open() from waiting for a carrier and lets PortWrite see a full driver
    // buffer as EAGAIN. O_NOCTTY stops the port from becoming the controlling terminal, and
    // O_CLOEXEC keeps child programs from inheriting the descriptor and, with it, the lock.
    record.fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (record.fd < 0) return Fail(record, OpenErrorCode(errno));
    int code = LockDevice(record, exclusive);
    if (code == 0) code = SetUpLine(record);
    if (code != 0) {
        // CloseRecord wipes the record, so the cause of the failure is carried across it.
        const int error = record.lastError;
        CloseRecord(record);
        record.lastError = error;
        return code;
    }
    // Set only after every step that can fail, so CheckPort never accepts a half-opened port and a
    // failed one stays free for the next open.
    record.inUse = true;
    SetModemLines(record.fd, TIOCM_DTR | TIOCM_RTS, true);
    return index;
}

// One receiver serves all ports; a new one replaces the old.
void PortSetHangUpNotice(CommState& comm, PortHangUpFn receiver) {
    comm.hangUpNotice = std::move(receiver);
}

int PortClose(CommState& comm, int port) {
    PortRecord* record = nullptr;
    if (const int code = CheckPort(comm, port, record)) return code;
    CloseRecord(*record);
    return 0;
}

int PortWrite(CommState& comm, int port, const std::uint8_t* bytes, int count) {
    PortRecord* record = nullptr;
    if (const int code = CheckPort(comm, port, record)) return code;
    if (count < 0 || (count > 0 && !bytes)) return kPortBadArgument;
    // An unknown rate is stored as 0, and the 1 avoids a division by zero.
    const int baud = record->line.baud > 0 ? record->line.baud : 1;
    // Allows 32 bit times per byte. At 9600 baud 1000 bytes get 3333 ms; 100 bytes would get 333
    // ms and are raised to the port's time-out, 1000 ms by default. The deadline covers the whole
    // call and is not extended by progress.
    const std::uint64_t timeoutMs =
        std::max<std::uint64_t>(std::uint64_t(count) * 32000 / baud, record->timeoutMs);
    const std::uint64_t deadline = MonotonicMs() + timeoutMs;
    int written = 0;
    while (written < count) {
        const ssize_t n =
            write(record->fd, bytes + written, static_cast<std::size_t>(count - written));
        if (n > 0) {
            written += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) {
            if (IsDeviceGoneError(errno)) {
                DeviceGone(comm, *record, errno);
            } else {
                record->lastError = errno;
            }
            break;
        }
        // Reached when the driver took nothing, normally because its buffer is full. A hang-up
        // seen while waiting ends the write like a time-out, without closing the port.
        const std::uint64_t now = MonotonicMs();
        if (now >= deadline ||
            WaitReady(record->fd, POLLOUT, static_cast<int>(deadline - now)) != Readiness::Ready) {
            break;
        }
    }
    // Only what the driver took counts: a caller must see a frame that went out short.
    return written;
}

int PortReadByte(CommState& comm, int port, std::uint8_t* buffer, int timeoutMs) {
    PortRecord* record = nullptr;
    if (const int code = CheckPort(comm, port, record)) return code;
    if (!buffer) return kPortBadArgument;
    // Bytes already in the ring are handed out without a system call. A negative time-out stops
    // after this one look at the driver, with no poll() at all.
    if (RingEmpty(*record)) FillRing(comm, *record);
    // A read that does not wait still looks whether the line hung up: a hung-up terminal
    // reports itself readable for ever, and whoever waits on its descriptor would never rest.
    if (record->inUse && RingEmpty(*record) && timeoutMs >= 0) {
        const Readiness readiness = WaitReady(record->fd, POLLIN, timeoutMs);
        if (readiness != Readiness::TimedOut) FillRing(comm, *record);
        // Bytes that came before the hang-up are still delivered.
        if (readiness == Readiness::HungUp && record->inUse && RingEmpty(*record)) {
            DeviceGone(comm, *record, EIO);
        }
    }
    // FillRing or the hang-up branch may have closed the port, so inUse is tested again. The call
    // that discovers the loss returns 0; the next one gets kPortNotOpen.
    if (!record->inUse || RingEmpty(*record)) return 0;
    *buffer = record->ring[record->ringRead++];
    return 1;
}

int PortReadUntil(CommState& comm, int port, std::uint8_t* buffer, int maximum,
                  std::uint8_t endByte) {
    PortRecord* record = nullptr;
    if (const int code = CheckPort(comm, port, record)) return code;
    if (!buffer || maximum < 0) return kPortBadArgument;
    int count = 0;
    // The time-out applies to each byte, not to the whole read. If the device goes away midway,
    // the loop ends and the bytes gathered so far are still returned.
    while (count < maximum && PortReadByte(comm, port, buffer + count, record->timeoutMs) == 1) {
        if (buffer[count] == endByte) break;
        ++count;
    }
    buffer[count] = 0;
    return count;
}

int PortSetFlowControl(CommState& comm, int port, int mode) {
    PortRecord* record = nullptr;
    if (const int code = CheckPort(comm, port, record)) return code;
    if (mode < kFlowNone || mode > kFlowHardware) return kPortBadArgument;
    termios tio{};
    if (tcgetattr(record->fd, &tio) != 0) return Fail(*record, kPortOsCallFailed);
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_cflag &= ~CRTSCTS;
    // The old flow-control bits are cleared first, so switching modes never leaves two kinds
    // active.
    if (mode == 1 || mode == 2) tio.c_iflag |= IXON | IXOFF;
    if (mode == kFlowHardware) tio.c_cflag |= CRTSCTS;
    if (const int code = ApplySettings(*record, tio)) return code;
    // Stored only after the terminal took the change; PortSetRts relies on it to know who drives
    // RTS.
    record->flowMode = mode;
    SetModemLines(record->fd, TIOCM_RTS | TIOCM_DTR, true);
    return 0;
}

int PortGetFlowControl(CommState& comm, int port) {
    PortRecord* record = nullptr;
    if (const int code = CheckPort(comm, port, record)) return code;
    return record->flowMode;
}

int PortSetTimeout(CommState& comm, int port, int ms) {
    PortRecord* record = nullptr;
    if (const int code = CheckPort(comm, port, record)) return code;
    if (ms < 0) return kPortBadArgument;
    record->timeoutMs = ms;
    return 0;
}

// Every check that can fail comes before the first change, so `tio` is unmodified whenever a code
// other than 0 is returned.
int ChangeLineSettings(termios& tio, int baud, int dataBits, int parity, int stopBits) {
    const bool dataOk = dataBits == 0 || (dataBits >= 5 && dataBits <= 8) || dataBits == 16;
    const bool parityOk = parity == 0 || parity == 'N' || parity == 'O' || parity == 'E';
    const bool stopOk = stopBits == 0 || stopBits == 1 || stopBits == 2;
    if (baud < 0 || !dataOk || !parityOk || !stopOk) return kPortBadArgument;
    // Sixteen data bits exist only as an argument; no termios device sends them.
    if (dataBits == 16) return kPortOsCallFailed;
    if (baud != 0) {
        speed_t speed;
        if (!SpeedForBaud(baud, speed)) return kPortOsCallFailed;
        cfsetispeed(&tio, speed);
        cfsetospeed(&tio, speed);
    }
    if (dataBits != 0) {
        static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
        // The valid sizes left here are 5 to 8, so the index runs from 0 to 3; 16 has already
        // returned above.
        tio.c_cflag = (tio.c_cflag & ~CSIZE) | kSizes[dataBits - 5];
    }
    if (parity == 'N') tio.c_cflag &= ~(PARENB | PARODD);
    if (parity == 'O') tio.c_cflag |= PARENB | PARODD;
    if (parity == 'E') tio.c_cflag = (tio.c_cflag | PARENB) & ~PARODD;
    if (stopBits == 1) tio.c_cflag &= ~CSTOPB;
    if (stopBits == 2) tio.c_cflag |= CSTOPB;
    return 0;
}

int PortSetLine(CommState& comm, int port, int baud, int dataBits, int parity, int stopBits) {
    PortRecord* record = nullptr;
    if (const int code = CheckPort(comm, port, record)) return code;
    termios tio{};
    // Starts from the terminal's present settings, which is how an argument of 0 keeps its value
    // and the raw mode from PortOpen survives.
    if (tcgetattr(record->fd, &tio) != 0) return Fail(*record, kPortOsCallFailed);
    if (const int code = ChangeLineSettings(tio, baud, dataBits, parity, stopBits)) return code;
    return ApplySettings(*record, tio);
}

int PortPurge(CommState& comm, int port, int side) {
    PortRecord* record = nullptr;
    if (const int code = CheckPort(comm, port, record)) return code;
    if (side != 0 && side != 1) return kPortBadArgument;
    if (tcflush(record->fd, side == 0 ? TCIFLUSH : TCOFLUSH) != 0) {
        return Fail(*record, kPortOsCallFailed);
    }
    // Received bytes can sit in the driver and in the ring, so both must go; otherwise the next
    // read would still deliver old data.
    if (side == 0) EmptyRing(*record);
    return 0;
}

int PortGetErrors(CommState& comm, int port) {
    PortRecord* record = nullptr;
    if (const int code = CheckPort(comm, port, record)) return code;
    std::array<int, 4> now{};
    if (ReadErrorCounts(record->fd, now)) {
        const std::array<int, 4>& before = record->errorCounts;
        // The counters only tell of errors by changing, so they are compared with the last ones
        // seen. A parity count going from 3 to 5 sets kLineParity once. The flags are not cleared
        // by reading; they last until the record is reset.
        if (now[0] != before[0] || now[1] != before[1]) record->lineErrors |= kLineOverrun;
        if (now[2] != before[2]) record->lineErrors |= kLineParity;
        if (now[3] != before[3]) record->lineErrors |= kLineFraming;
        record->errorCounts = now;
    }
    return static_cast<int>(record->lineErrors);
}

// The pointer leads into the comm state's own record, so its contents change with later calls and
// return to defaults when the port closes.
const PortRecord* PortGetRecord(CommState& comm, int port) {
    PortRecord* record = nullptr;
    return CheckPort(comm, port, record) == 0 ? record : nullptr;
}

int PortSetDtr(CommState& comm, int port, int state) {
    return SetModemLine(comm, port, state, TIOCM_DTR);
}

int PortSetRts(CommState& comm, int port, int state) {
    PortRecord* record = nullptr;
    if (const int code = CheckPort(comm, port, record)) return code;
    // Under hardware handshake even a mere query with state 2 is refused.
    if (record->flowMode == kFlowHardware) return kPortRtsRefused;
    return SetModemLine(comm, port, state, TIOCM_RTS);
}
