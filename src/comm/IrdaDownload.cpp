/*
 * Loads a software file, checks it against the target device and sends it over a serial port, one
 * acknowledged 256-byte block at a time. The parser turns the bytes into a header and one or two
 * parts; a part then becomes the slot list, whose first slot is built from the part's text. Run
 * drives it in a fixed order: open the port, read the file, handshake, send the slots, close. The
 * second part of a two-part file repeats that whole order on a newly opened port. The open port is
 * kept in the comm state's downloadPort, where -1 means that no download is running, so every way
 * out of Run has to reset it.
 */
#include "comm/IrdaDownload.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

#include "comm/CommState.h"
#include "comm/FirmwareDownload.h"
#include "comm/IrdaStringIds.h"
#include "comm/SerialPort.h"
#include "model/Comp.h"
#include "model/DeviceTypes.h"
#include "platform/Crc16.h"
#include "platform/Ui.h"

namespace {

constexpr std::size_t kAddressSize = 4;
// One block as it stands in the file: 4 address bytes and 256 data bytes, 260 in all.
constexpr std::size_t kBlockRecordSize = kAddressSize + irda::kBlockSize;
// No valid file is larger: the header, two texts and two parts of full slots with the end block.
constexpr std::size_t kMaxFileSize =
    irda::kHeaderSize + 2 * (1 + 255) + 2 * (irda::kSlotCount + 1) * kBlockRecordSize;
// A device at this version or above does not take a file below it; CheckAgainstDevice compares
// both sides with this number.
constexpr int kFirstVersionWithoutDowngrade = 37;

// Header byte k is the hexadecimal pair at characters 3k and 3k + 1.
std::uint8_t HeaderByte(std::span<const std::uint8_t> bytes, std::size_t k) {
    // Each pair is followed by one more character, hence the step of 3: byte 8 is at characters 24
    // and 25. The caller must have checked that the header is complete, since nothing is checked
    // here.
    return HexPairToByte(static_cast<char>(bytes[3 * k]), static_cast<char>(bytes[3 * k + 1]));
}

// The highest byte used is 9, at characters 27 and 28, well inside the 60 characters that
// ParseSoftwareFile requires before it calls this.
SoftwareHeader DecodeHeader(std::span<const std::uint8_t> bytes) {
    SoftwareHeader header;
    header.version = HeaderByte(bytes, 0);
    header.configMarker = HeaderByte(bytes, 2);
    header.deviceKind = HeaderByte(bytes, 4);
    header.twoParts = HeaderByte(bytes, 5);
    header.lowestHardware = HeaderByte(bytes, 8);
    header.highestHardware = HeaderByte(bytes, 9);
    return header;
}

// Reads one part from `pos`: its text, then blocks until the end of the file or, for the first
// part of a two-part file, through the end block (read, not kept). `reachedEnd` tells which.
SoftwareFileError ParsePart(std::span<const std::uint8_t> bytes, std::size_t& pos,
                            bool stopAtEndBlock, SoftwarePart& part, bool& reachedEndBlock) {
    reachedEndBlock = false;
    if (pos >= bytes.size()) return SoftwareFileError::Damaged;
    const std::size_t textLength = bytes[pos++];
    // Subtracting on this side keeps the check free of overflow: pos never exceeds the size, so
    // the unsigned difference cannot wrap. The loop below relies on the same rule.
    if (bytes.size() - pos < textLength) return SoftwareFileError::Damaged;
    part.text.assign(bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                     bytes.begin() + static_cast<std::ptrdiff_t>(pos + textLength));
    pos += textLength;
    // A partial address is the end of the file.
    while (bytes.size() - pos >= kAddressSize) {
        SoftwareBlock block;
        // The file stores addresses with the low byte first: 00 DF 03 00 gives 0x3DF00. The frames
        // carry them the other way round, see PutFrameHead.
        for (std::size_t i = 0; i < kAddressSize; ++i)
            block.address |= static_cast<std::uint32_t>(bytes[pos + i]) << (8 * i);
        pos += kAddressSize;
        // Once an address is complete its 256 data bytes must follow, while one to three stray
        // bytes at the end of the file are ignored. The address limit of 0xFFFFFF also ensures
        // that the three address bytes of a frame lose nothing.
        if (bytes.size() - pos < irda::kBlockSize || block.address > irda::kMaxAddress)
            return SoftwareFileError::Damaged;
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(pos), irda::kBlockSize,
                    block.data.begin());
        pos += irda::kBlockSize;
        // Tested before the block count, so a first part may hold the full 1033 data blocks and
        // its end block as well. In a one-part file or a second part, a block at this address is
        // ordinary data.
        if (stopAtEndBlock && block.address == irda::kFirstPartEnd) {
            reachedEndBlock = true;
            return SoftwareFileError::None;
        }
        // Together with the information block, 1033 data blocks make up the 1034 slots; the next
        // block is refused instead of being dropped.
        if (part.blocks.size() == static_cast<std::size_t>(irda::kMaxDataBlocks))
            return SoftwareFileError::TooManyBlocks;
        part.blocks.push_back(block);
    }
    return SoftwareFileError::None;
}

bool ContainsOk(const std::string& reply) {
    std::string upper = reply;
    // The lambda takes an unsigned char because toupper is undefined for negative values, which a
    // received byte above 127 would give where char is signed.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper.find("OK") != std::string::npos;
}

bool BeginsWithOk(const std::string& reply) {
    return reply.size() >= 2 && std::toupper(static_cast<unsigned char>(reply[0])) == 'O' &&
           std::toupper(static_cast<unsigned char>(reply[1])) == 'K';
}

// The decimal number that makes up all of `digits`; false for anything else.
bool ParseSerialNumber(const std::string& digits, std::uint32_t& value) {
    // Ten digits are enough for the largest 32-bit value, 4294967295, and keep the sum far inside
    // 64 bits. 4294967296 also has ten digits and is caught by the range check after the loop.
    if (digits.empty() || digits.size() > 10) return false;
    std::uint64_t number = 0;
    for (const char c : digits) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (number > 0xFFFFFFFFu) return false;
    value = static_cast<std::uint32_t>(number);
    return true;
}

void Warn(Ui& ui, int id) {
    ShowMessage(ui, id, MB_OK | MB_ICONWARNING);
}

void ClosePort(CommState& comm) {
    // A reference, so that the -1 below lands in the shared comm state and frees it for the next
    // download. A second call finds -1 and does nothing, which lets Run call this after a run that
    // has already closed its port.
    int& port = comm.downloadPort;
    if (port < 0) return;
    PortPurge(comm, port, 0);
    PortClose(comm, port);
    port = -1;
}

}  // namespace

IrdaDeviceKind IrdaTarget::Kind() const {
    if (devicetypes::IsRoomManagerType(type)) return IrdaDeviceKind::RoomManager;
    if (type == 50) return IrdaDeviceKind::DisplayRemote;
    return IrdaDeviceKind::Other;
}

// For a device of any other kind the version stays 0 and the text empty; CheckAgainstDevice
// refuses such a target.
IrdaTarget IrdaTargetOf(const CComp& comp) {
    IrdaTarget target{comp.type, comp.id, 0, {}};
    if (target.Kind() == IrdaDeviceKind::RoomManager) {
        target.softwareVersion = comp.roomManager.SoftwareVersion();
        target.infoText = comp.roomManager.versionText;
    } else if (target.Kind() == IrdaDeviceKind::DisplayRemote) {
        target.softwareVersion = comp.fbDisplay.softwareVersion[0];
        target.infoText = comp.fbDisplay.text;
    }
    return target;
}

SoftwareFileError ParseSoftwareFile(std::span<const std::uint8_t> bytes, SoftwareFile& file) {
    file = {};
    // The length is tested first, so that the '#' at character 59 and the header bytes can be
    // read. An empty file ends here too.
    if (bytes.size() < irda::kHeaderSize || bytes[irda::kHeaderSize - 1] != '#')
        return SoftwareFileError::BadHeader;
    file.header = DecodeHeader(bytes);
    const bool twoParts = file.header.twoParts != 0;
    std::size_t pos = irda::kHeaderSize;
    bool reachedEndBlock = false;
    file.parts.emplace_back();
    // On an error the parts read so far stay in `file`, so its content counts only when the result
    // is None.
    SoftwareFileError error = ParsePart(bytes, pos, twoParts, file.parts[0], reachedEndBlock);
    if (error != SoftwareFileError::None || !twoParts) return error;
    // The second part follows the end block; a file that announces it must hold it.
    if (!reachedEndBlock) return SoftwareFileError::Damaged;
    file.parts.emplace_back();
    return ParsePart(bytes, pos, false, file.parts[1], reachedEndBlock);
}

bool ParseHardwareIndices(const std::string& text, int& first, int& second) {
    int numbers[2] = {0, 0};
    int done = 0;
    for (const char c : text) {
        // Only commas separate; characters other than digits are skipped without ending a number.
        // "12,3,7," gives 12 and 3, whereas "12,3" fails because its second number is not ended.
        // Leaving at the second comma also keeps the index into `numbers` at 0 or 1.
        if (c == ',') {
            if (++done == 2) break;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            // Reducing after each digit gives the same result as reducing the whole number, and
            // long digit runs cannot overflow: "300," goes 3, 30, 300 and ends as 44.
            numbers[done] = (numbers[done] * 10 + (c - '0')) % 256;
        }
    }
    if (done < 2) return false;
    // The outputs are written only on success; a caller's values survive a text that does not
    // parse.
    first = numbers[0];
    second = numbers[1];
    return true;
}

std::uint16_t IrdaBlockCrc(const std::uint8_t* buffer, int first, int last) {
    if (first > last) return 0;
    return Crc16(buffer + first, static_cast<std::size_t>(last - first + 1));
}

namespace {

// Fills bytes 0 to 7, so the frame must already have its full size. Address and length go out high
// byte first: address 0x3DF00 becomes 03 DF 00, length 256 becomes 01 00.
void PutFrameHead(std::vector<std::uint8_t>& frame, std::uint8_t command, std::uint32_t address,
                  std::uint16_t length) {
    frame[0] = 0xAA;
    frame[1] = 0xAA;
    frame[2] = command;
    frame[3] = static_cast<std::uint8_t>(address >> 16);
    frame[4] = static_cast<std::uint8_t>(address >> 8);
    frame[5] = static_cast<std::uint8_t>(address);
    frame[6] = static_cast<std::uint8_t>(length >> 8);
    frame[7] = static_cast<std::uint8_t>(length);
}

// Call this last, as the CRC covers everything from the command byte to the end of the data. In a
// 266-byte block frame it is taken over bytes 2 to 263 and stored at 264 and 265, low byte first,
// unlike address and length. The two leading 0xAA bytes are not covered.
void PutFrameCrc(std::vector<std::uint8_t>& frame) {
    const int crcAt = static_cast<int>(frame.size()) - 2;
    const std::uint16_t crc = IrdaBlockCrc(frame.data(), 2, crcAt - 1);
    frame[static_cast<std::size_t>(crcAt)] = static_cast<std::uint8_t>(crc);
    frame[static_cast<std::size_t>(crcAt) + 1] = static_cast<std::uint8_t>(crc >> 8);
}

}  // namespace

// The 266 bytes are 8 of head, 256 of data and 2 of CRC. The fixed extent of the span rules out a
// block of another length at compile time.
std::vector<std::uint8_t> BuildBlockFrame(std::uint8_t command, std::uint32_t address,
                                          std::span<const std::uint8_t, irda::kBlockSize> data) {
    std::vector<std::uint8_t> frame(irda::kBlockFrameSize);
    PutFrameHead(frame, command, address, static_cast<std::uint16_t>(irda::kBlockSize));
    std::copy(data.begin(), data.end(), frame.begin() + 8);
    PutFrameCrc(frame);
    return frame;
}

// A frame without data: address and length are 0, and the CRC in bytes 8 and 9 covers bytes 2 to
// 7.
std::vector<std::uint8_t> BuildClosingFrame(std::uint8_t command) {
    std::vector<std::uint8_t> frame(irda::kClosingFrameSize);
    PutFrameHead(frame, command, 0, 0);
    PutFrameCrc(frame);
    return frame;
}

int IrdaDownloadPort(ProgramState& state) {
    return CommStateOf(state).downloadPort;
}

// ---- the services ---------------------------------------------------------------------------

Ui& IrdaSoftwareDownload::UserUi() const {
    return UiOf(services_);
}

CommState& IrdaSoftwareDownload::Comm() const {
    return CommStateOf(services_.State());
}

// ---- the file ------------------------------------------------------------------------------

bool IrdaSoftwareDownload::LoadFile(SoftwareFile& file) const {
    std::ifstream in(fileName_, std::ios::binary);
    if (!in) {
        ShowMessage(UserUi(), kIrdaFileNotOpened, MB_OK | MB_ICONWARNING, fileName_);
        return false;
    }
    // Read no more than a valid file can hold; anything longer is refused as too many blocks.
    std::vector<std::uint8_t> bytes(kMaxFileSize + kBlockRecordSize);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the buffer puts the stream into its fail state, which is the normal case
    // here; gcount tells how many bytes really arrived.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    switch (ParseSoftwareFile(bytes, file)) {
        case SoftwareFileError::None:
            return true;
        case SoftwareFileError::BadHeader:
            ShowMessage(UserUi(), kIrdaBadHeader, MB_OK | MB_ICONWARNING, fileName_);
            return false;
        case SoftwareFileError::Damaged:
            ShowMessage(UserUi(), kIrdaFileDamaged, MB_OK | MB_ICONWARNING, fileName_);
            return false;
        case SoftwareFileError::TooManyBlocks:
            ShowMessage(UserUi(), kIrdaTooManyBlocks, MB_OK | MB_ICONWARNING, fileName_,
                        irda::kMaxDataBlocks);
            return false;
    }
    return false;
}

// Decides whether the file may go to this device, and tells the user why not, except for an
// unsupported kind or when the user declines the question.
bool IrdaSoftwareDownload::CheckAgainstDevice(const SoftwareHeader& header) const {
    const IrdaDeviceKind kind = target_.Kind();
    if (kind == IrdaDeviceKind::Other) return false;
    const bool roomManager = kind == IrdaDeviceKind::RoomManager;
    const int mismatch = roomManager ? kIrdaWrongRoomManagerSoftware : kIrdaWrongDisplaySoftware;
    int h1 = 0;
    int h2 = 0;
    // The order matters: h1 and h2 are set only once ParseHardwareIndices has succeeded. Only the
    // first index is held against the file's range, both ends included; a device that gives 255
    // for both indices fits any range.
    const bool fits =
        header.deviceKind == (roomManager ? 0 : 1) &&
        ParseHardwareIndices(target_.infoText, h1, h2) &&
        ((header.lowestHardware <= h1 && h1 <= header.highestHardware) || (h1 == 255 && h2 == 255));
    if (!fits) {
        Warn(UserUi(), mismatch);
        return false;
    }
    // The user's answer is the result here; No ends the download without another message.
    if (header.configMarker >= 6 && header.configMarker <= 254)
        return ShowMessage(UserUi(), kIrdaConfigurationErased, MB_YESNO | MB_ICONQUESTION) == IDYES;
    // Versions below 37 may replace each other: a device at 36 takes 30, but one at 40 does not
    // take 36.
    if (roomManager && target_.softwareVersion >= kFirstVersionWithoutDowngrade &&
        header.version < kFirstVersionWithoutDowngrade) {
        Warn(UserUi(), kIrdaDowngrade);
        return false;
    }
    return true;
}

void IrdaSoftwareDownload::FillSlots(const SoftwarePart& part) {
    // Starts the list afresh with slot 0, so nothing of the part sent before remains.
    slots_.assign(1, SoftwareBlock{irda::kInfoAddress, {}});
    // The information block: the text length, the text, zeros after it.
    slots_[0].data[0] = static_cast<std::uint8_t>(part.text.size());
    std::copy(part.text.begin(), part.text.end(), slots_[0].data.begin() + 1);
    slots_.insert(slots_.end(), part.blocks.begin(), part.blocks.end());
}

bool IrdaSoftwareDownload::ReadSoftwareFile(int part) {
    const WaitCursor wait(UserUi());
    SoftwareFile file;
    if (!LoadFile(file) || !CheckAgainstDevice(file.header)) return false;
    // Set anew by each read. The file is read again for the second part and may have changed in
    // between, which is why Run tests this flag again after that read.
    secondPart_ = file.parts.size() == 2;
    // Asking for part 1 of a one-part file still returns true but leaves the slots as they were;
    // callers must look at HasSecondPart as well.
    if (part == 0 || secondPart_) FillSlots(file.parts[part == 0 ? 0 : 1]);
    return true;
}

// ---- the line ------------------------------------------------------------------------------

std::string IrdaSoftwareDownload::ReadReply(int port) const {
    // Returns what came up to the carriage return or the 100-byte limit; a time-out and a failed
    // read both give an empty string, which callers take as no answer.
    std::uint8_t buffer[irda::kMaxReplyLength + 1] = {};
    const int count = PortReadUntil(Comm(), port, buffer, irda::kMaxReplyLength, '\r');
    if (count <= 0) return {};
    return std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(count));
}

// Accepts a reply that begins with OK without comparing numbers. Otherwise the text before the
// first '#' must be the device's id in decimal: "4711#OK" passes for id 4711 only, and "#OK" fails
// for lack of a number.
bool IrdaSoftwareDownload::CheckSerialNumber(const std::string& reply) const {
    if (BeginsWithOk(reply)) return true;
    const std::size_t hash = reply.find('#');
    std::uint32_t serial = 0;
    if (hash != std::string::npos && hash > 0 && ParseSerialNumber(reply.substr(0, hash), serial) &&
        serial == target_.id)
        return true;
    if (target_.Kind() == IrdaDeviceKind::RoomManager) Warn(UserUi(), kIrdaWrongRoomManagerSerial);
    if (target_.Kind() == IrdaDeviceKind::DisplayRemote) Warn(UserUi(), kIrdaWrongDisplaySerial);
    return false;
}

// Two exchanges must succeed before blocks may be sent: the greeting, whose reply also identifies
// the device, and the program command. Each needs an OK somewhere in its reply, in upper or lower
// case.
bool IrdaSoftwareDownload::Handshake(int port) {
    const WaitCursor wait(UserUi());
    PortSetTimeout(Comm(), port, replyTimeoutMs_);
    // Purged before the greeting, so that bytes left on the line are not taken for its reply.
    PortPurge(Comm(), port, 0);
    static const std::string kGreeting = "IRDA-DOWNLOAD\r";
    static const std::string kProgram = "PROGRAMM\r";
    PortWrite(Comm(), port, reinterpret_cast<const std::uint8_t*>(kGreeting.data()),
              static_cast<int>(kGreeting.size()));
    const std::string reply = ReadReply(port);
    if (!ContainsOk(reply)) {
        WarnUnanswered(port, kIrdaInitAborted);
        return false;
    }
    if (!CheckSerialNumber(reply)) return false;
    PortWrite(Comm(), port, reinterpret_cast<const std::uint8_t*>(kProgram.data()),
              static_cast<int>(kProgram.size()));
    if (!ContainsOk(ReadReply(port))) {
        WarnUnanswered(port, kIrdaInitAborted);
        return false;
    }
    return true;
}

void IrdaSoftwareDownload::WarnUnanswered(int port, int textId) const {
    // An adapter pulled from its port hangs the line up, which closes the port.
    if (PortGetRecord(Comm(), port)) {
        Warn(UserUi(), textId);
    } else {
        ShowMessage(UserUi(), kIrdaPortLost, MB_OK | MB_ICONWARNING, portName_);
    }
}

bool IrdaSoftwareDownload::SendSlot(int port, std::uint8_t command,
                                    const SoftwareBlock& slot) const {
    const std::vector<std::uint8_t> frame = BuildBlockFrame(command, slot.address, slot.data);
    const int written = PortWrite(Comm(), port, frame.data(), static_cast<int>(frame.size()));
    // After a short write no reply is awaited, which saves the full time-out; the empty string
    // then takes the same path as a device that stays silent.
    const std::string reply =
        written == static_cast<int>(frame.size()) ? ReadReply(port) : std::string();
    if (reply.empty()) {
        WarnUnanswered(port, kIrdaNoAnswer);
        return false;
    }
    if (!ContainsOk(reply)) {
        Warn(UserUi(), kIrdaWrongAnswer);
        return false;
    }
    return true;
}

// Sends the slots as last filled by ReadSoftwareFile and expects a completed handshake. All slots
// are written before the first is verified, and the first slot without an OK ends the run, with no
// repeat and no closing frames.
bool IrdaSoftwareDownload::SendBlocks(int port, bool verify) {
    // Full slots with verification give 1034 * 2 = 2068 steps.
    const int range = BlockCount() * (verify ? 2 : 1);
    if (progress_) progress_(0, range);
    PortSetTimeout(Comm(), port, replyTimeoutMs_);
    PortPurge(Comm(), port, 0);
    int acknowledged = 0;
    for (const std::uint8_t command : {irda::kWrite, irda::kVerify}) {
        if (command == irda::kVerify && !verify) break;
        for (const SoftwareBlock& slot : slots_) {
            if (!SendSlot(port, command, slot)) return false;
            if (progress_) progress_(acknowledged, range);
            ++acknowledged;
        }
    }
    const std::vector<std::uint8_t> end = BuildClosingFrame(irda::kEnd);
    PortWrite(Comm(), port, end.data(), static_cast<int>(end.size()));
    ReadReply(port);  // what the device says to the end frame does not matter
    const std::vector<std::uint8_t> close = BuildClosingFrame(irda::kClose);
    // No reply is read after the close frame; once every slot has been acknowledged the result is
    // true whatever becomes of the two closing frames.
    PortWrite(Comm(), port, close.data(), static_cast<int>(close.size()));
    return true;
}

// ---- the run -------------------------------------------------------------------------------

bool IrdaSoftwareDownload::OpenPort(const std::string& portName) const {
    const int port = PortOpen(Comm(), portName, true);
    if (port < 0) {
        Warn(UserUi(), kIrdaPortNotAvailable);
        return false;
    }
    // Recorded before the line is set up; from here on the port counts as in use, and ClosePort
    // must release it.
    Comm().downloadPort = port;
    // Only a starting value: Handshake and SendBlocks set the reply time-out before they wait for
    // the device.
    PortSetTimeout(Comm(), port, 0);
    PortSetLine(Comm(), port, 115200, 8, 'N', 1);
    PortSetFlowControl(Comm(), port, kFlowHardware);
    PortPurge(Comm(), port, 0);
    return true;
}

// A display remote gets the same text after either part; for the other devices the text depends on
// whether an application part is still to come.
int IrdaSoftwareDownload::SuccessMessage(bool firstOfTwo) const {
    if (target_.Kind() == IrdaDeviceKind::DisplayRemote) return kIrdaDisplayDone;
    return firstOfTwo ? kIrdaTextInfoDone : kIrdaRoomManagerDone;
}

void IrdaSoftwareDownload::Run(const std::string& portName, bool verify) {
    const WaitCursor wait(UserUi());
    // One download at a time for each program state; this returns before the port of the running
    // one is touched.
    if (Comm().downloadPort != -1) {
        Warn(UserUi(), kIrdaPortInUse);
        return;
    }
    portName_ = portName;
    if (!OpenPort(portName)) return;
    bool firstDone = false;
    // The file is checked before the handshake, so a refused file sends nothing to the device. If
    // either step fails the user has already been told or has declined, and the port is closed at
    // the end of the function.
    if (ReadSoftwareFile(0) && Handshake(Comm().downloadPort)) {
        firstDone = SendBlocks(Comm().downloadPort, verify);
        // Closed before the message is shown, so the port is not held while the user reads it, and
        // OpenPort can open it again for the second part.
        ClosePort(Comm());
        if (firstDone)
            ShowMessage(UserUi(), SuccessMessage(secondPart_), MB_OK | MB_ICONINFORMATION);
        else
            Warn(UserUi(), kIrdaDownloadFailed);
    }
    // The second part is sent only after the first went through completely, and needs its own
    // handshake on the reopened port.
    if (firstDone && secondPart_ && OpenPort(portName)) {
        if (ReadSoftwareFile(1) && secondPart_ && Handshake(Comm().downloadPort)) {
            const bool done = SendBlocks(Comm().downloadPort, verify);
            ClosePort(Comm());
            if (done)
                ShowMessage(UserUi(), SuccessMessage(false), MB_OK | MB_ICONINFORMATION);
            else
                Warn(UserUi(), kIrdaDownloadFailed);
        }
    }
    // Catches the paths on which a read or handshake failed with the port still open; after a
    // finished run it does nothing.
    ClosePort(Comm());
}
