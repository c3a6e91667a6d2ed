/*
 * Talks to the gateway in frames of start byte, total length, command code, body and end byte,
 * over a serial port or USB HID. Open picks the transport from the port setting, opens it and runs
 * the handshake, and closes the port again when the handshake fails. The open port lives in the
 * shared ProgramState and not in the CGateway object, so a command first pauses and then checks
 * that the port is still open. Commands that only send go through SendCommand, while those that
 * wait for an answer mostly go through Request, which accepts a reply only with the expected size
 * and the same code. Memory transfers are cut into chunks, each acknowledged or answered before
 * the next one goes out.
 */
#include "comm/Gateway.h"

#include <algorithm>
#include <climits>

#include "comm/CommServices.h"
#include "comm/CommState.h"
#include "comm/GatewaySearchWaits.h"
#include "comm/GatewayStringIds.h"
#include "comm/GatewayTransport.h"
#include "comm/HidTransport.h"
#include "comm/LinkSettings.h"
#include "comm/ReceivePoll.h"
#include "comm/SerialPort.h"
#include "model/Msg.h"
#include "model/TelegramTypes.h"
#include "platform/Archive.h"
#include "platform/ProgramServices.h"
#include "platform/Settings.h"
#include "platform/TextCodec.h"
#include "platform/Ui.h"

ZK_IMPLEMENT_SERIAL(CGateway, CObject)

namespace {

using Bytes = std::vector<std::uint8_t>;

// Command codes of the gateway.
enum : std::uint8_t {
    // A reply carries the code of its request in byte 2, and that is how an answer is matched to
    // its command.
    kCmdIdentify = 0x0B,
    kCmdRadioMode = 0x1A,
    kCmdWriteConfig = 0x20,
    kCmdReadConfig = 0x22,
    kCmdSendTelegram = '0',
    kCmdOne = '1',
    kCmdThree = '3',
    kCmdQuality = '4',
    kCmdStatus = '6',
    kCmdReset = '8',
    kCmdSampleCase = '9',
    kCmdSwitch = 0x40,
    kCmdWriteSerial = 'A',
    kCmdReadSerial = 'B',
    kCmdWriteName = 'C',
    kCmdReadName = 'D',
    kCmdWriteMemory = 'F',
    kCmdReadMemory = 'G',
    kCmdChecksum = 'H',
};

// Frame head (start, length, code) and end byte around a body.
constexpr std::size_t kFrameOverhead = 4;
// The length is a single byte that counts the whole frame, so a body can hold at most 251 bytes.
constexpr std::size_t kMaxFrameSize = 255;
// Reply of the commands that only acknowledge: 5A 04 code A5.
constexpr std::size_t kAckSize = 4;
// The reply sizes count the whole frame, with three head bytes and the end byte. The serial number
// reply, for example, has 8 bytes: 3 of head, 4 of number and 1 of end.
constexpr std::size_t kIdentifySize = 24;
constexpr std::size_t kConfigReplySize = 34;
constexpr std::size_t kNameReplySize = 24;
constexpr std::size_t kSerialReplySize = 8;
constexpr std::size_t kChecksumReplySize = 14;
// A read-memory reply: 5A len 47 address(4) n data(n) A5.
constexpr std::size_t kReadMemoryOverhead = 9;
// Three head bytes, four address bytes and the count byte come before the data, which makes 8. The
// end byte brings the overhead to 9.
constexpr std::size_t kReadMemoryDataOffset = 8;

constexpr std::uint8_t kIdentifyMarker[] = {0x5F, 0x2A, 0x5F};  // "_*_"

constexpr int kGatewayBaud = 115200;
constexpr const char* kPortSettingKey = "com";
constexpr const char* kDefaultPort = "COM1";

// Appends the lowest byte first: 0x2000 becomes 00 20 00 00.
void PutLE32(Bytes& bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Reads from the highest byte down, so the bytes 34 12 with size 2 give 0x1234. There is no range
// check: the caller must know that at + size lies within the frame.
std::uint32_t GetLE(const Bytes& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

// Acts on an open serial transport only; with HID it does nothing.
void PurgeSerialReceiveSide(ProgramState& state) {
    if (GatewayOpenTransport(state) == GatewayTransport::Serial)
        PortPurge(CommStateOf(state), GatewayPortHandle(state), 0);
}

// The path of the USB gateway to open: empty for none, nothing when the user cancelled.
std::optional<std::string> ChooseHidPath(const ProgramServices& services) {
    std::vector<std::string> paths;
    HidEnumerate(services, kGatewayVendorId, kGatewayProductId, paths);
    if (paths.empty()) return std::string();
    if (paths.size() == 1) return paths.front();
    // Only gateways that report a serial number can be told apart in the list.
    std::vector<std::string> serials;
    // Maps a row of the chooser back to its index in paths. If the second of three gateways
    // reports no serial number, listed is {0, 2} and choice 1 opens paths[2].
    std::vector<std::size_t> listed;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        std::string serialNumber;
        if (!HidGetSerialNumber(services, paths[i], serialNumber)) continue;
        serials.push_back(serialNumber);
        listed.push_back(i);
    }
    const UsbGatewayChooser& chooser = CommServicesOf(services).usbGatewayChooser;
    // Without an installed chooser the first gateway in the list is taken.
    const std::optional<int> choice = chooser ? chooser(serials) : std::optional<int>(0);
    if (!choice) return std::nullopt;
    // This also covers an empty list, when no gateway gave a serial number. The empty path makes
    // Open return kOpenNoAnswer, while a cancelled choice returns kOpenFailed.
    if (*choice < 0 || static_cast<std::size_t>(*choice) >= listed.size()) return std::string();
    return paths[listed[static_cast<std::size_t>(*choice)]];
}

}  // namespace

// Returns a reference into the shared state, so a changed value applies to the commands that
// follow, from whichever CGateway object they come.
GatewayTiming& GatewayTimingOf(ProgramState& state) {
    return CommStateOf(state).gatewayTiming;
}

std::string PortNameOfSetting(const std::string& setting) {
    // Only an empty or all-blank setting falls back to the default port. Any other text is
    // returned as it is, with its blanks untrimmed.
    const bool blank = setting.find_first_not_of(" \t") == std::string::npos;
    return blank ? kDefaultPort : setting;
}

std::string GatewayPortName(const ProgramServices& services) {
    return PortNameOfSetting(SettingsOf(services).GetString(kPortSettingKey, kDefaultPort));
}

// The caller must keep the body within 251 bytes, because a larger total would be cut to its low
// byte in the length field. A body of 4 bytes gives the length 8.
Bytes CGateway::BuildFrame(std::uint8_t code, std::span<const std::uint8_t> body) {
    Bytes frame;
    frame.reserve(body.size() + kFrameOverhead);
    frame.push_back(kFrameStart);
    frame.push_back(static_cast<std::uint8_t>(body.size() + kFrameOverhead));
    frame.push_back(code);
    frame.insert(frame.end(), body.begin(), body.end());
    frame.push_back(kFrameEnd);
    return frame;
}

// --- opening ---

CGateway::CGateway(const ProgramServices& services) : services_(&services) {}

ProgramState& CGateway::State() const {
    return services_->State();
}

GatewayTiming& CGateway::Timing() const {
    return GatewayTimingOf(State());
}

int CGateway::Open() {
    // An existing connection is left untouched. The result is the same as for a cancelled choice
    // or a serial port that could not be opened; kOpenNoAnswer stands for a missing USB gateway or
    // a failed handshake.
    if (GatewayIsOpen(State())) return kOpenFailed;
    const std::string port = GatewayPortName(Services());
    if (IsHidPortName(port)) {
        const std::optional<std::string> path = ChooseHidPath(Services());
        if (!path) return kOpenFailed;
        if (path->empty() || GatewayOpenHid(Services(), *path) < 0) {
            GatewayClosePort(State());
            return kOpenNoAnswer;
        }
    } else if (!OpenSerial(port)) {
        return kOpenFailed;
    }
    // The transport is open from here on, so a failed handshake has to close it; otherwise the
    // next Open would be refused at its first check.
    if (Handshake()) return kOpenConnected;
    GatewayClosePort(State());
    return kOpenNoAnswer;
}

bool CGateway::OpenSerial(const std::string& port) {
    if (const int opened = GatewayOpenSerial(State(), port); opened < 0) {
        GatewayClosePort(State());
        // Only a port the system refuses us is one another program may hold; a port that names
        // no device (the adapter unplugged) or no serial line: the failed connection's own
        // message says that nothing answers there.
        if (opened == kPortAccessDenied) {
            ShowMessage(UiOf(Services()), gateway_text::kPortUnavailable, MB_OK | MB_ICONWARNING,
                        port);
        }
        return false;
    }
    CommState& comm = CommStateOf(State());
    const int handle = GatewayPortHandle(State());
    // Line settings, flow control and purge come before the pause, so the line is fully set up and
    // has settled when Handshake sends its first frame.
    PortSetTimeout(comm, handle, 0);
    PortSetLine(comm, handle, kGatewayBaud, 8, 'N', 1);
    PortSetFlowControl(comm, handle, kFlowHardware);
    PortPurge(comm, handle, 0);
    GatewayPauseMs(Services(), Timing().serialSettleMs);
    return true;
}

// Identification, serial number and configuration must succeed. The results of reading the name
// and of the three setting commands are ignored, so their failure does not prevent a connection.
bool CGateway::Handshake() {
    if (!Identify()) return false;
    ReadName();
    if (!ReadSerialWithRetries()) return false;
    if (!ReadConfig()) return false;
    SetCommand3(true);
    SetRadioMode(1);
    SendQualitySettings();
    return true;
}

// Does its own exchange instead of using Request, because it purges the serial line just before
// sending and also checks the marker in the reply.
bool CGateway::Identify() {
    GatewayCommandPauseMs(Services(), Timing().commandPauseMs);
    if (!GatewayIsOpen(State())) return false;
    PurgeSerialReceiveSide(State());
    Bytes frame = BuildFrame(kCmdIdentify);
    const int got = GatewayTransact(Services(), frame, static_cast<int>(kIdentifySize),
                                    Timing().replyTimeoutMs);
    // The frame sent is replaced by the reply. The size is compared first, so the bytes are looked
    // at only after a complete reply: marker in 3 to 5, version in 6 and 7.
    if (got != static_cast<int>(kIdentifySize) || frame[2] != kCmdIdentify ||
        !std::equal(std::begin(kIdentifyMarker), std::end(kIdentifyMarker), frame.begin() + 3)) {
        return false;
    }
    versionMajor = frame[6];
    versionMinor = frame[7];
    return true;
}

bool CGateway::ReadSerialWithRetries() {
    // The pause stands before each repeat, so neither the first try nor the final failure costs
    // extra time.
    for (int attempt = 0; attempt < kSerialReadTries; ++attempt) {
        if (attempt > 0) GatewayPauseMs(Services(), Timing().serialRetryPauseMs);
        if (ReadSerial()) return true;
    }
    return false;
}

// --- commands without a reply ---

bool CGateway::SendCommand(std::span<const std::uint8_t> frame) {
    // True means only that the whole frame was written; no answer is awaited.
    GatewayCommandPauseMs(Services(), Timing().commandPauseMs);
    if (!GatewayIsOpen(State())) return false;
    return GatewayWriteFrame(Services(), frame) == static_cast<int>(frame.size());
}

bool CGateway::SetRadioMode(int mode) {
    const Bytes body{static_cast<std::uint8_t>(mode)};
    if (!SendCommand(BuildFrame(kCmdRadioMode, body))) return false;
    // The gateway needs a moment to switch before the next frame; what comes before that frame
    // (or a wait for the radio) goes on meanwhile.
    KeepGatewayQuietMs(State(), Timing().commandPauseMs);
    return true;
}

bool CGateway::SetCommand3(bool on) {
    const Bytes body{static_cast<std::uint8_t>(on ? 1 : 0)};
    return SendCommand(BuildFrame(kCmdThree, body));
}

bool CGateway::SendQualitySettings() {
    Bytes body{static_cast<std::uint8_t>(spikeThreshold),
               static_cast<std::uint8_t>(preambleThreshold)};
    // The flag serves one call: the three extra values go out once and the flag is cleared, so the
    // next call sends the two thresholds alone unless it is set again.
    if (extendedQuality) {
        body.push_back(static_cast<std::uint8_t>(deltaDecibel));
        body.push_back(static_cast<std::uint8_t>(violationCountMax));
        body.push_back(static_cast<std::uint8_t>(violationCountMaxRx));
        extendedQuality = false;
    }
    return SendCommand(BuildFrame(kCmdQuality, body));
}

bool CGateway::SendCommand1() {
    GatewayExchange exchange(State());
    return SendCommand(BuildFrame(kCmdOne));
}

bool CGateway::RequestStatus() {
    GatewayExchange exchange(State());
    return SendCommand(BuildFrame(kCmdStatus));
}

bool CGateway::Reset() {
    GatewayExchange exchange(State());
    return SendCommand(BuildFrame(kCmdReset));
}

// --- commands with a reply ---

std::optional<Bytes> CGateway::Request(Bytes frame, std::size_t replySize, int timeoutMs) {
    // The code is saved first, because GatewayTransact overwrites the frame with the reply.
    const std::uint8_t code = frame[2];
    GatewayExchange exchange(State());
    GatewayCommandPauseMs(Services(), Timing().commandPauseMs);
    if (!GatewayIsOpen(State())) return std::nullopt;
    const int got = GatewayTransact(Services(), frame, static_cast<int>(replySize), timeoutMs);
    if (got != static_cast<int>(replySize) || frame[2] != code) return std::nullopt;
    return frame;
}

bool CGateway::RequestAck(Bytes frame) {
    return Request(std::move(frame), kAckSize, Timing().replyTimeoutMs).has_value();
}

bool CGateway::ReadConfig() {
    const auto reply =
        Request(BuildFrame(kCmdReadConfig), kConfigReplySize, Timing().replyTimeoutMs);
    if (!reply) return false;
    // Skips the three head bytes. After a failed request config keeps its previous content.
    config.assign(reply->begin() + 3, reply->begin() + 3 + kConfigSize);
    return true;
}

bool CGateway::WriteConfig() {
    // A longer config is cut to kConfigSize, and a shorter one is sent at its own length without
    // padding.
    const std::size_t size = std::min(config.size(), kConfigSize);
    return RequestAck(BuildFrame(kCmdWriteConfig, {config.data(), size}));
}

bool CGateway::SetSampleCaseFilter(int n) {
    // Zero sends an empty range with both ends 0. Otherwise the range starts at the first serial
    // number of case n and ends kSampleCaseSerialSpan above it.
    const std::uint32_t first = n == 0 ? 0 : SampleCaseFirstSerial(n);
    const std::uint32_t last = n == 0 ? 0 : first + kSampleCaseSerialSpan;
    Bytes body{static_cast<std::uint8_t>(n)};
    PutLE32(body, first);
    PutLE32(body, last);
    return RequestAck(BuildFrame(kCmdSampleCase, body));
}

bool CGateway::SendTelegram(const CMsg& msg) {
    // A telegram of 251 bytes just fits, since 251 + 4 = 255; with 252 the length byte would
    // overflow, so it is refused before anything is sent.
    if (msg.raw.empty() || msg.raw.size() + kFrameOverhead > kMaxFrameSize) return false;
    Bytes frame = BuildFrame(kCmdSendTelegram, msg.raw);
    GatewayExchange exchange(State());
    GatewayCommandPauseMs(Services(), Timing().commandPauseMs);
    if (!GatewayIsOpen(State())) return false;
    // The purge has to come after the pause and right before sending, which is why this command
    // does not use Request.
    PurgeSerialReceiveSide(State());
    const int got =
        GatewayTransact(Services(), frame, static_cast<int>(kAckSize), Timing().replyTimeoutMs);
    return got == static_cast<int>(kAckSize) && frame[2] == kCmdSendTelegram;
}

bool CGateway::WriteName() {
    // The name is cut to kNameSize and then filled up with zero bytes, so the body has the same
    // length for every name.
    std::string bytes = ToSingleByte(TruncateSingleByte(name, kNameSize));
    bytes.resize(kNameSize, '\0');
    const Bytes body(bytes.begin(), bytes.end());
    return RequestAck(BuildFrame(kCmdWriteName, body));
}

bool CGateway::ReadName() {
    const auto reply = Request(BuildFrame(kCmdReadName), kNameReplySize, Timing().replyTimeoutMs);
    if (!reply) return false;
    const auto begin = reply->begin() + 3;
    // A name that fills the whole field has no zero byte at its end; the search then stops at the
    // field's end and the full field is taken.
    const auto end = std::find(begin, begin + kNameSize, 0);
    name = FromSingleByte(std::string(begin, end));
    return true;
}

bool CGateway::WriteSerial() {
    Bytes body;
    PutLE32(body, serial);
    return RequestAck(BuildFrame(kCmdWriteSerial, body));
}

bool CGateway::ReadSerial() {
    const auto reply =
        Request(BuildFrame(kCmdReadSerial), kSerialReplySize, Timing().replyTimeoutMs);
    if (!reply) return false;
    serial = GetLE(*reply, 3, 4);
    return true;
}

bool CGateway::SetSwitch(bool on) {
    // Set before the exchange, so after a false result it tells what was requested and not what
    // the gateway confirmed.
    switchState = on;
    const Bytes body{2, static_cast<std::uint8_t>(on ? 1 : 0)};
    return RequestAck(BuildFrame(kCmdSwitch, body));
}

bool CGateway::SetSwitchOn() {
    return SetSwitch(true);
}
bool CGateway::SetSwitchOff() {
    return SetSwitch(false);
}

bool CGateway::WriteMemory(std::uint32_t address, std::span<const std::uint8_t> bytes,
                           GatewayProgress* progress) {
    // Nothing to write counts as a failure. If a later chunk fails, the chunks before it have
    // already been written to the gateway.
    if (bytes.empty()) return false;
    // Held across all chunks while Request creates another for each, so GatewayExchange must allow
    // nesting.
    GatewayExchange exchange(State());
    if (progress) progress->SetRange(static_cast<int>(bytes.size()));
    std::size_t done = 0;
    while (done < bytes.size()) {
        // The count goes into one byte, and five body bytes plus four frame bytes surround the
        // data. A chunk of up to 246 bytes therefore fits a frame, and the same limit holds for
        // the read reply.
        const std::size_t n = std::min(kMemoryChunk, bytes.size() - done);
        Bytes body;
        PutLE32(body, address + static_cast<std::uint32_t>(done));
        body.push_back(static_cast<std::uint8_t>(n));
        body.insert(body.end(), bytes.begin() + static_cast<long>(done),
                    bytes.begin() + static_cast<long>(done + n));
        if (!RequestAck(BuildFrame(kCmdWriteMemory, body))) return false;
        done += n;
        if (progress) progress->SetPos(static_cast<int>(done));
    }
    return true;
}

bool CGateway::ReadMemory(std::uint32_t address, std::size_t count, Bytes& out,
                          GatewayProgress* progress) {
    // The size of out is also the read position: the next address is the start plus the bytes
    // collected so far. After a failure out holds the chunks that did arrive.
    out.clear();
    if (count == 0) return false;
    GatewayExchange exchange(State());
    if (progress) progress->SetRange(static_cast<int>(count));
    while (out.size() < count) {
        const std::size_t n = std::min(kMemoryChunk, count - out.size());
        Bytes body;
        PutLE32(body, address + static_cast<std::uint32_t>(out.size()));
        body.push_back(static_cast<std::uint8_t>(n));
        const auto reply = Request(BuildFrame(kCmdReadMemory, body), n + kReadMemoryOverhead,
                                   Timing().replyTimeoutMs);
        if (!reply) return false;
        const auto data = reply->begin() + kReadMemoryDataOffset;
        out.insert(out.end(), data, data + static_cast<long>(n));
        if (progress) progress->SetPos(static_cast<int>(out.size()));
    }
    return true;
}

bool CGateway::Checksum(std::uint32_t address, std::uint32_t length, std::uint16_t& value) {
    // The start value travels in the request, and the result replaces it only on success.
    Bytes body;
    PutLE32(body, address);
    PutLE32(body, length);
    body.push_back(static_cast<std::uint8_t>(value));
    body.push_back(static_cast<std::uint8_t>(value >> 8));
    // The gateway needs time in proportion to the range it sums up.
    const int timeoutMs = static_cast<int>(std::min<std::uint32_t>(length / 2, INT_MAX / 2)) +
                          Timing().checksumExtraMs;
    // A length of 40000 allows 20000 ms plus the extra time. The cap at half of INT_MAX leaves
    // room for adding that extra without overflow.
    const auto reply = Request(BuildFrame(kCmdChecksum, body), kChecksumReplySize, timeoutMs);
    if (!reply) return false;
    // The result follows three head bytes, four address bytes and four length bytes, which puts it
    // at offset 11, low byte first.
    value = static_cast<std::uint16_t>(GetLE(*reply, 11, 2));
    return true;
}

// Only reserved fields pass through the archive; name, serial number and configuration are not
// stored here. The order and counts of these calls form the stored layout, so changing them would
// shift whatever is read afterwards.
void CGateway::Serialize(CArchive& ar) {
    ar.Exchange(reserved);
    ar.ReservedDwords(32);
    ar.ReservedTimes(2);
    ar.ReservedDwords(16);
    ar.ReservedStrings(8);
}
