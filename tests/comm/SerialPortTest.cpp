/*
 * Checks the serial port layer without hardware. Listing devices and resolving names are tested
 * against a scratch folder and a made-up device list, and line settings against a termios value in
 * memory. The other tests run over a pseudo-terminal: the port opens the slave side by path, while
 * the test holds the master and plays the attached device, sending, collecting and hanging up. The
 * fixture opens that port exclusively before each test and afterwards closes every port index,
 * because the port records live in a shared test state and would otherwise stay occupied for the
 * next test.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LinkTestSupport.h"
#include "comm/CommState.h"
#include "comm/SerialPort.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// ---- names --------------------------------------------------------------------------------

TEST(SerialPortNames, DeviceListIsGroupedAndNumbered) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("serial-list-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // The last four names must be left out: "ttySX" and "ttyUSB" lack a number after the prefix,
    // "tty5" and "random" have a different prefix.
    for (const char* name : {"ttyS10", "ttyACM1", "ttyS2", "ttyUSB0", "ttyACM0", "ttyS0", "ttySX",
                             "tty5", "ttyUSB", "random"}) {
        // An ordinary file with one byte is enough, since the expected list depends on the names
        // alone.
        std::ofstream(dir / name).put('x');
    }
    const std::string d = dir.string();
    // Groups come in the order ttyS, ttyUSB, ttyACM, and numbers sort by value within a group:
    // ttyS2 precedes ttyS10, which a plain text sort would reverse.
    EXPECT_EQ(SerialDeviceList(d),
              (std::vector<std::string>{d + "/ttyS0", d + "/ttyS2", d + "/ttyS10", d + "/ttyUSB0",
                                        d + "/ttyACM0", d + "/ttyACM1"}));
    // With the folder gone, the listing must give an empty result instead of throwing.
    std::filesystem::remove_all(dir);
    EXPECT_TRUE(SerialDeviceList(d).empty());
}

// One name to resolve. The path is compared only where the expected result is 0.
struct NameCase {
    std::string name;
    int result;
    std::string path;
};

TEST(SerialPortNames, ComNamesAndPathsResolve) {
    std::vector<std::string> devices;
    // COMn stands for entry n - 1, so with twelve entries COM12 is the last that resolves and
    // COM13 is the first past the end.
    for (int i = 0; i < 12; ++i) devices.push_back("/dev/dev" + std::to_string(i));
    // One slash and 254 letters make 255 characters, one more than is accepted; cut to 254
    // characters, the same path passes.
    const std::string longPath = "/" + std::string(254, 'p');
    const NameCase cases[] = {
        {"COM1", 0, "/dev/dev0"},
        {"com3", 0, "/dev/dev2"},  // lower case is taken as upper case
        {"Com12", 0, "/dev/dev11"},
        {"COM12junk", 0, "/dev/dev11"},  // only the first five characters count
        {"COM13", kPortNotFound, ""},    // no such device
        {"COM0", kPortNotFound, ""},
        {"COM", kPortNotFound, ""},
        {"COMx", kPortNotFound, ""},
        {"LPT1", kPortNotFound, ""},
        {"HID", kPortNotFound, ""},
        {"", kPortNotFound, ""},
        {"/dev/pts/7", 0, "/dev/pts/7"},  // a path is taken as it stands
        {longPath.substr(0, 254), 0, longPath.substr(0, 254)},
        {longPath, kPortNotFound, ""},
    };
    for (const NameCase& c : cases) {
        std::string path;
        EXPECT_EQ(ResolvePortName(c.name, devices, path), c.result) << c.name;
        if (c.result == 0) {
            EXPECT_EQ(path, c.path) << c.name;
        }
    }
}

// ---- a port on a bare pseudo-terminal -----------------------------------------------------

class PseudoTerminal {
public:
    // A failure at any step leaves the path empty, which the fixture checks before it opens a
    // port. The slave can be opened only after grantpt and unlockpt. O_NONBLOCK keeps reads and
    // writes on the master from hanging a test, and O_NOCTTY keeps the terminal from becoming the
    // controlling one.
    PseudoTerminal() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        char name[128] = {};
        if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) {
            ptsname_r(master_, name, sizeof name);
        }
        path_ = name;
    }
    ~PseudoTerminal() { CloseMaster(); }
    const std::string& Path() const { return path_; }
    // A failed ASSERT only leaves this method, not the test that called it. Such an ASSERT also
    // requires the method to return void.
    void Send(const Bytes& bytes) {
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Everything the port has written so far.
    Bytes Received() {
        Bytes all;
        std::uint8_t buffer[4096];
        pollfd entry{master_, POLLIN, 0};
        // Collecting ends after 20 ms without new data, so bytes that arrive in several pieces
        // still come back as one block.
        while (poll(&entry, 1, 20) > 0 && (entry.revents & POLLIN)) {
            const ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0) break;
            all.insert(all.end(), buffer, buffer + n);
        }
        return all;
    }
    // Closing the master looks like an unplugged device to the port. Resetting the descriptor to
    // -1 lets the destructor call this again after a test has already done so.
    void CloseMaster() {
        if (master_ >= 0) close(master_);
        master_ = -1;
    }

private:
    int master_ = -1;
    std::string path_;
};

// Gives each test one exclusively opened port, with its index in port_. The pseudo-terminal is a
// member, so it outlives TearDown and the ports are closed before the master goes away.
class SerialPortOnPty : public testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT here makes the framework skip the test body, so no test runs with an
        // invalid port index.
        ASSERT_FALSE(pty_.Path().empty());
        port_ = PortOpen(CommStateOf(TestState()), pty_.Path(), true);
        ASSERT_GE(port_, 0);
    }
    void TearDown() override {
        // Goes through all indexes, since some tests open more ports than port_. Closing one that
        // is not open merely returns an error, which is ignored.
        for (int i = 0; i < kPortCount; ++i) PortClose(CommStateOf(TestState()), i);
    }
    // Asks the system through the port's descriptor, so the tests see what the device really uses
    // and not what the record says. The port must be open, as a closed one has no record to take
    // the descriptor from.
    termios Line() const {
        termios tio{};
        tcgetattr(PortGetRecord(CommStateOf(TestState()), port_)->fd, &tio);
        return tio;
    }
    PseudoTerminal pty_;
    int port_ = -1;
};

TEST_F(SerialPortOnPty, OpenSetsARawLineWithDefaults) {
    const PortRecord* record = PortGetRecord(CommStateOf(TestState()), port_);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->deviceName, pty_.Path());
    EXPECT_EQ(record->index, port_);
    EXPECT_EQ(record->timeoutMs, 1000);
    EXPECT_EQ(PortGetFlowControl(CommStateOf(TestState()), port_), kFlowNone);
    const termios tio = Line();
    EXPECT_FALSE(tio.c_lflag & (ICANON | ECHO | ISIG));
    EXPECT_FALSE(tio.c_oflag & OPOST);
    EXPECT_FALSE(tio.c_iflag & (IXON | IXOFF | ICRNL));
    EXPECT_FALSE(tio.c_cflag & CRTSCTS);
    // The start and stop characters are set even though software flow control is off.
    EXPECT_EQ(tio.c_cc[VSTART], 0x11);
    EXPECT_EQ(tio.c_cc[VSTOP], 0x13);

    // Bytes pass unchanged both ways (no CR/LF translation, no echo).
    const Bytes bytes{0x5A, 0x0D, 0x0A, 0x03, 0x11, 0x13, 0xA5};
    // On a line that is not raw, several of these bytes would be lost or changed: 0x0D and 0x0A by
    // newline translation, 0x03 as the interrupt character, 0x11 and 0x13 as flow control.
    EXPECT_EQ(PortWrite(CommStateOf(TestState()), port_, bytes.data(), 7), 7);
    EXPECT_EQ(pty_.Received(), bytes);
    pty_.Send(bytes);
    Bytes got;
    std::uint8_t byte;
    while (PortReadByte(CommStateOf(TestState()), port_, &byte, 50) == 1) got.push_back(byte);
    EXPECT_EQ(got, bytes);
}

TEST_F(SerialPortOnPty, ExclusiveOpenKeepsEveryoneElseOut) {
    // The fixture already holds the port exclusively, so even a shared open is refused.
    EXPECT_EQ(PortOpen(CommStateOf(TestState()), pty_.Path(), true), kPortAccessDenied);
    EXPECT_EQ(PortOpen(CommStateOf(TestState()), pty_.Path(), false), kPortAccessDenied);
    ASSERT_EQ(PortClose(CommStateOf(TestState()), port_), 0);
    const int shared = PortOpen(CommStateOf(TestState()), pty_.Path(), false);
    EXPECT_GE(shared, 0);
    EXPECT_GE(PortOpen(CommStateOf(TestState()), pty_.Path(), false), 0);  // shared opens coexist
    // The rule holds the other way round too: an exclusive open fails while shared ones exist.
    EXPECT_EQ(PortOpen(CommStateOf(TestState()), pty_.Path(), true), kPortAccessDenied);
}

TEST_F(SerialPortOnPty, TenRecordsAtMost) {
    // The fixture's port has to go first: it occupies a record, and its exclusive hold would
    // refuse the shared opens below.
    ASSERT_EQ(PortClose(CommStateOf(TestState()), port_), 0);
    std::vector<int> ports;
    for (int i = 0; i < kPortCount; ++i)
        ports.push_back(PortOpen(CommStateOf(TestState()), pty_.Path(), false));
    EXPECT_EQ(ports, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(PortOpen(CommStateOf(TestState()), pty_.Path(), false), kPortAllInUse);
    ASSERT_EQ(PortClose(CommStateOf(TestState()), 4), 0);
    EXPECT_EQ(PortOpen(CommStateOf(TestState()), pty_.Path(), false),
              4);  // the first free record is taken
}

TEST_F(SerialPortOnPty, BadIndexNotOpenAndMissingDevice) {
    std::uint8_t byte = 0;
    // kPortCount is the first index past the end and -1 lies just below the start. The index port_
    // + 1 used further down is in range but has no open port, hence the different error.
    EXPECT_EQ(PortReadByte(CommStateOf(TestState()), kPortCount, &byte, 0), kPortBadIndex);
    EXPECT_EQ(PortWrite(CommStateOf(TestState()), -1, &byte, 1), kPortBadIndex);
    EXPECT_EQ(PortClose(CommStateOf(TestState()), port_ + 1), kPortNotOpen);
    EXPECT_EQ(PortSetTimeout(CommStateOf(TestState()), port_ + 1, 5), kPortNotOpen);
    EXPECT_EQ(PortGetRecord(CommStateOf(TestState()), port_ + 1), nullptr);
    EXPECT_EQ(PortOpen(CommStateOf(TestState()), "/dev/no-such-serial-device", false),
              kPortNotFound);
    EXPECT_EQ(PortOpen(CommStateOf(TestState()), "LPT1", false), kPortNotFound);
    EXPECT_EQ(PortWrite(CommStateOf(TestState()), port_, nullptr, 3), kPortBadArgument);
}

TEST(SerialPortLine, SettingsChangeOnlyWhatIsGiven) {
    termios tio{};
    cfsetospeed(&tio, B19200);
    tio.c_cflag = CS8 | CREAD | CLOCAL;
    // Even parity sets PARENB alone, odd parity sets PARODD as well. CLOCAL is not among the
    // arguments and must survive.
    ASSERT_EQ(ChangeLineSettings(tio, 9600, 7, 'E', 2), 0);
    EXPECT_EQ(cfgetospeed(&tio), static_cast<speed_t>(B9600));
    EXPECT_EQ(cfgetispeed(&tio), static_cast<speed_t>(B9600));
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS7));
    EXPECT_EQ(tio.c_cflag & (PARENB | PARODD), static_cast<tcflag_t>(PARENB));
    EXPECT_TRUE(tio.c_cflag & CSTOPB);
    EXPECT_TRUE(tio.c_cflag & CLOCAL);

    ASSERT_EQ(ChangeLineSettings(tio, 0, 0, 'O', 0), 0);  // 0 keeps a value
    EXPECT_EQ(cfgetospeed(&tio), static_cast<speed_t>(B9600));
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS7));
    EXPECT_EQ(tio.c_cflag & (PARENB | PARODD), static_cast<tcflag_t>(PARENB | PARODD));
    EXPECT_TRUE(tio.c_cflag & CSTOPB);

    ASSERT_EQ(ChangeLineSettings(tio, 115200, 8, 'N', 1), 0);
    EXPECT_EQ(cfgetospeed(&tio), static_cast<speed_t>(B115200));
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_FALSE(tio.c_cflag & (PARENB | PARODD | CSTOPB));
}

TEST(SerialPortLine, BadArgumentsAreRefused) {
    struct BadLine {
        int baud, dataBits, parity, stopBits, result;
    };
    // Two errors are kept apart: a value outside the accepted arguments, and one that is accepted
    // but has no termios counterpart. Thus 9 data bits are a bad argument while 16 fail later.
    // Parity letters must be upper case, unlike port names.
    const BadLine cases[] = {
        {0, 4, 0, 0, kPortBadArgument},
        {0, 9, 0, 0, kPortBadArgument},
        {0, 0, 'X', 0, kPortBadArgument},
        {0, 0, 'n', 0, kPortBadArgument},
        {0, 0, 0, 3, kPortBadArgument},
        {-1, 0, 0, 0, kPortBadArgument},
        // Valid arguments that termios cannot express.
        {0, 16, 0, 0, kPortOsCallFailed},
        {12345, 0, 0, 0, kPortOsCallFailed},
    };
    for (const BadLine& c : cases) {
        termios tio{};
        tio.c_cflag = CS8;
        EXPECT_EQ(ChangeLineSettings(tio, c.baud, c.dataBits, c.parity, c.stopBits), c.result)
            << c.baud << " " << c.dataBits << " " << c.parity << " " << c.stopBits;
    }
}

// The record shows what the device took. (A pseudo-terminal keeps rate and stop bits but always
// runs 8 data bits without parity.)
TEST_F(SerialPortOnPty, LineSettingsReachTheDevice) {
    EXPECT_EQ(PortSetLine(CommStateOf(TestState()), port_, 115200, 8, 'N', 2), 0);
    const termios tio = Line();
    EXPECT_EQ(cfgetospeed(&tio), static_cast<speed_t>(B115200));
    EXPECT_TRUE(tio.c_cflag & CSTOPB);
    // A reference into the record, so the checks after each later PortSetLine read the updated
    // values without fetching the record again.
    const PortLineSettings& line = PortGetRecord(CommStateOf(TestState()), port_)->line;
    EXPECT_EQ(line.baud, 115200);
    EXPECT_EQ(line.stopBits, 2);

    EXPECT_EQ(PortSetLine(CommStateOf(TestState()), port_, 0, 0, 0, 1), 0);
    EXPECT_EQ(line.baud, 115200);
    EXPECT_EQ(line.stopBits, 1);
    // A refused change must leave the record as it was, here at 8 data bits.
    EXPECT_EQ(PortSetLine(CommStateOf(TestState()), port_, 0, 9, 0, 0), kPortBadArgument);
    EXPECT_EQ(line.dataBits, 8);
}

TEST_F(SerialPortOnPty, FlowControlModes) {
    EXPECT_EQ(PortSetFlowControl(CommStateOf(TestState()), port_, kFlowHardware), 0);
    EXPECT_TRUE(Line().c_cflag & CRTSCTS);
    EXPECT_EQ(PortGetFlowControl(CommStateOf(TestState()), port_), kFlowHardware);
    EXPECT_EQ(PortSetRts(CommStateOf(TestState()), port_, 0),
              kPortRtsRefused);  // the handshake drives RTS

    // Mode 2 is software flow control. It replaces the hardware handshake rather than adding to
    // it, so CRTSCTS must be cleared.
    EXPECT_EQ(PortSetFlowControl(CommStateOf(TestState()), port_, 2), 0);
    termios tio = Line();
    EXPECT_FALSE(tio.c_cflag & CRTSCTS);
    EXPECT_TRUE((tio.c_iflag & IXON) && (tio.c_iflag & IXOFF));

    EXPECT_EQ(PortSetFlowControl(CommStateOf(TestState()), port_, kFlowNone), 0);
    tio = Line();
    EXPECT_FALSE(tio.c_iflag & (IXON | IXOFF));
    // Refused modes must not disturb the current one, which is read back two lines below.
    EXPECT_EQ(PortSetFlowControl(CommStateOf(TestState()), port_, 4), kPortBadArgument);
    EXPECT_EQ(PortSetFlowControl(CommStateOf(TestState()), port_, -1), kPortBadArgument);
    EXPECT_EQ(PortGetFlowControl(CommStateOf(TestState()), port_), kFlowNone);

    // A pseudo-terminal has no modem lines: the call says that the system refused.
    EXPECT_EQ(PortSetDtr(CommStateOf(TestState()), port_, 1), kPortOsCallFailed);
    EXPECT_EQ(PortSetDtr(CommStateOf(TestState()), port_, 3), kPortBadArgument);
}

TEST_F(SerialPortOnPty, ReadByteWaitsOnlyAsLongAsAllowed) {
    std::uint8_t byte = 0;
    // A zero wait takes only what is there: a byte that comes later is left for the next read.
    std::thread later([this] {
        // The delay must be long enough for the zero-wait read to finish first, even on a busy
        // machine; the second read's 10 seconds leave ample room for the byte to arrive.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        pty_.Send({0x17});
    });
    EXPECT_EQ(PortReadByte(CommStateOf(TestState()), port_, &byte, 0), 0);
    EXPECT_EQ(PortReadByte(CommStateOf(TestState()), port_, &byte, 10000), 1);
    EXPECT_EQ(byte, 0x17);
    later.join();

    auto start = SteadyClock::now();
    EXPECT_EQ(PortReadByte(CommStateOf(TestState()), port_, &byte, 60), 0);
    // Allows 5 ms of tolerance below the requested 60 ms.
    EXPECT_GE(MillisSince(start), 55);

    pty_.Send({0x42});
    EXPECT_EQ(PortReadByte(CommStateOf(TestState()), port_, &byte, 500), 1);
    EXPECT_EQ(byte, 0x42);
}

TEST_F(SerialPortOnPty, ReadUntilStopsAtEndByteMaximumOrSilence) {
    // Silence ends a read after this time-out, so 50 ms instead of the default 1000 keeps the test
    // short.
    ASSERT_EQ(PortSetTimeout(CommStateOf(TestState()), port_, 50), 0);
    // Room for the largest maximum used here, 7 bytes, plus the terminating zero that
    // PortReadUntil adds.
    std::uint8_t buffer[8];
    pty_.Send({'a', 'b', 'c', '\r', 'd'});
    // The end byte is taken from the line but neither stored nor counted: four bytes are consumed,
    // 3 are reported, and the next read begins at 'd'.
    EXPECT_EQ(PortReadUntil(CommStateOf(TestState()), port_, buffer, 7, '\r'), 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer)), "abc");

    // 'd' is still there; then the line stays silent.
    EXPECT_EQ(PortReadUntil(CommStateOf(TestState()), port_, buffer, 7, '\r'), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer)), "d");

    pty_.Send({'1', '2', '3', '4', '5'});
    EXPECT_EQ(PortReadUntil(CommStateOf(TestState()), port_, buffer, 3, '\r'), 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer)), "123");
    // A maximum of 0 stores only the terminating zero, although '4' and '5' are still waiting.
    EXPECT_EQ(PortReadUntil(CommStateOf(TestState()), port_, buffer, 0, '\r'), 0);
    EXPECT_EQ(buffer[0], 0);
}

TEST_F(SerialPortOnPty, PurgeDiscardsReceivedBytes) {
    pty_.Send({1, 2, 3});
    std::uint8_t byte = 0;
    // Waiting for the first byte makes sure that data has arrived before the purge; otherwise the
    // purge could run on an empty line and prove nothing.
    ASSERT_EQ(PortReadByte(CommStateOf(TestState()), port_, &byte, 500),
              1);  // the rest waits in the ring
    EXPECT_EQ(PortPurge(CommStateOf(TestState()), port_, 0), 0);
    EXPECT_EQ(PortReadByte(CommStateOf(TestState()), port_, &byte, 20), 0);
    EXPECT_EQ(PortPurge(CommStateOf(TestState()), port_, 1), 0);
    EXPECT_EQ(PortPurge(CommStateOf(TestState()), port_, 2), kPortBadArgument);
}

// A write that the line does not take within its time-out reports what really went out.
TEST_F(SerialPortOnPty, WriteThatRunsOutOfTimeReportsTheBytesWritten) {
    // The time allowed for a write grows with its size and shrinks with the rate, so a high rate
    // keeps the test short. With the time-out set to 0, only that share remains.
    ASSERT_EQ(PortSetLine(CommStateOf(TestState()), port_, 4000000, 8, 'N', 1), 0);
    ASSERT_EQ(PortSetTimeout(CommStateOf(TestState()), port_, 0), 0);
    const Bytes block(100000, 0x55);  // far more than a pseudo-terminal buffers
    const auto start = SteadyClock::now();
    const int written =
        PortWrite(CommStateOf(TestState()), port_, block.data(), static_cast<int>(block.size()));
    EXPECT_GT(written, 0);
    EXPECT_LT(written, static_cast<int>(block.size()));
    // 100000 * 32000 / 4000000 gives 800 ms, less 5 ms of tolerance. The L suffix is needed
    // because the product, 3.2 billion, does not fit a 32-bit int.
    EXPECT_GE(MillisSince(start), 100000L * 32000 / 4000000 - 5);
    EXPECT_EQ(pty_.Received().size(), static_cast<std::size_t>(written));
}

TEST_F(SerialPortOnPty, VanishedDeviceClosesThePortAndSaysSoOnce) {
    std::vector<int> heard;
    PortSetHangUpNotice(CommStateOf(TestState()), [&](int port) { heard.push_back(port); });
    pty_.CloseMaster();
    std::uint8_t byte = 0;
    // The read that discovers the hang-up returns 0 like an ordinary time-out; only the next call
    // reports that the port is closed.
    EXPECT_EQ(PortReadByte(CommStateOf(TestState()), port_, &byte, 50), 0);
    EXPECT_EQ(PortGetRecord(CommStateOf(TestState()), port_), nullptr);
    EXPECT_EQ(PortReadByte(CommStateOf(TestState()), port_, &byte, 50), kPortNotOpen);
    // The notice refers to the local vector, so it has to be removed before the test returns.
    PortSetHangUpNotice(CommStateOf(TestState()), {});
    // Exactly one entry: the second read must not repeat the notice.
    EXPECT_EQ(heard, std::vector<int>{port_});
}

TEST_F(SerialPortOnPty, WritingToAVanishedDeviceClosesThePort) {
    std::vector<int> heard;
    PortSetHangUpNotice(CommStateOf(TestState()), [&](int port) { heard.push_back(port); });
    pty_.CloseMaster();
    const Bytes frame = {0x02, 0x04, 0x0B, 0x03};
    // A write that meets the hang-up reports 0 bytes written instead of an error, yet closes the
    // port and gives the notice just as a read does.
    EXPECT_EQ(
        PortWrite(CommStateOf(TestState()), port_, frame.data(), static_cast<int>(frame.size())),
        0);
    EXPECT_EQ(PortGetRecord(CommStateOf(TestState()), port_), nullptr);
    PortSetHangUpNotice(CommStateOf(TestState()), {});
    EXPECT_EQ(heard, std::vector<int>{port_});
}

}  // namespace
