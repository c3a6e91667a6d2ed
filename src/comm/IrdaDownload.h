#pragma once
// Software download over infrared: new device software from an .rm or .fb file into a
// Divo-Zovavez (types 26, 67) or a display remote (type 50) through an infrared adapter on a
// serial port, not through the radio gateway.
//
// The file is read and checked completely before a byte goes out: its header, its parts, and the
// number of blocks of each part against the 1034 slots. A run then greets the device with a text
// handshake, sends the slots as block frames that the device acknowledges one by one (a second
// pass with the verify command when asked), and closes with two short frames. A file of two
// parts (text information, then the application) is sent in two runs.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

struct CommState;
struct ProgramServices;
struct ProgramState;
class Ui;

class CComp;

namespace irda {
inline constexpr std::size_t kHeaderSize = 60;
inline constexpr std::size_t kBlockSize = 256;
inline constexpr int kMaxDataBlocks = 1033;
inline constexpr int kSlotCount = kMaxDataBlocks + 1;  // the information block and the data
inline constexpr std::uint32_t kInfoAddress = 0xFFFFFF;
inline constexpr std::uint32_t kMaxAddress = 0xFFFFFF;
// In a two-part file the first part ends with the block at this address, which is not sent.
inline constexpr std::uint32_t kFirstPartEnd = 0x3DF00;
inline constexpr std::size_t kBlockFrameSize = 266;
inline constexpr std::size_t kClosingFrameSize = 10;
inline constexpr int kReplyTimeoutMs = 5000;
inline constexpr int kMaxReplyLength = 100;

enum Command : std::uint8_t { kWrite = 1, kVerify = 2, kEnd = 3, kClose = 4 };
}  // namespace irda

enum class IrdaDeviceKind { Other, RoomManager, DisplayRemote };

// What the download needs to know of the device to be loaded.
struct IrdaTarget {
    int type = 0;
    std::uint32_t id = 0;
    int softwareVersion = 0;
    // Decimal numbers, each ended by ","; the first two are the hardware indices.
    std::string infoText;

    IrdaDeviceKind Kind() const;
};
IrdaTarget IrdaTargetOf(const CComp& comp);

// The bytes of the 60-character header that the download uses.
struct SoftwareHeader {
    std::uint8_t version = 0;
    std::uint8_t configMarker = 0;  // 6..254: the configuration must be erased first
    std::uint8_t deviceKind = 0;    // 0 Divo-Zovavez, 1 display remote
    std::uint8_t twoParts = 0;
    std::uint8_t lowestHardware = 0;
    std::uint8_t highestHardware = 0;
};

struct SoftwareBlock {
    std::uint32_t address = 0;
    std::array<std::uint8_t, irda::kBlockSize> data{};
};

struct SoftwarePart {
    std::vector<std::uint8_t> text;
    std::vector<SoftwareBlock> blocks;
};

struct SoftwareFile {
    SoftwareHeader header;
    std::vector<SoftwarePart> parts;  // one or two
};

enum class SoftwareFileError { None, BadHeader, Damaged, TooManyBlocks };

// Parses a whole software file; every length and count is checked against what is there.
SoftwareFileError ParseSoftwareFile(std::span<const std::uint8_t> bytes, SoftwareFile& file);

// The first two numbers of a device information text, each taken modulo 256; false when the text
// has fewer than two numbers ended by ",".
bool ParseHardwareIndices(const std::string& text, int& first, int& second);

// The CRC-16 over buffer[first..last], both inclusive; 0 when first > last.
std::uint16_t IrdaBlockCrc(const std::uint8_t* buffer, int first, int last);
std::vector<std::uint8_t> BuildBlockFrame(std::uint8_t command, std::uint32_t address,
                                          std::span<const std::uint8_t, irda::kBlockSize> data);
std::vector<std::uint8_t> BuildClosingFrame(std::uint8_t command);

// The port of the running download, -1 when none is open (one for each program state).
int IrdaDownloadPort(ProgramState& state);

class IrdaSoftwareDownload {
public:
    // The progress of the block passes: position and the range (slots times passes).
    using ProgressFn = std::function<void(int position, int range)>;

    // The download opens its port in the services' program state and talks to the user through
    // their Ui.
    IrdaSoftwareDownload(const ProgramServices& services, IrdaTarget target)
        : services_(services), target_(std::move(target)) {}

    void SetFileName(std::string fileName) { fileName_ = std::move(fileName); }
    const std::string& FileName() const { return fileName_; }
    void SetProgress(ProgressFn progress) { progress_ = std::move(progress); }
    // How long the device may take for each reply line.
    void SetReplyTimeoutMs(int ms) { replyTimeoutMs_ = ms; }

    // "Software laden...": opens the port, sends the file's first part and, for a two-part file,
    // the second part in a run of its own; tells the user how it went.
    void Run(const std::string& portName, bool verify);

    // Reads and checks the file and fills the slots with part 0 or 1.
    bool ReadSoftwareFile(int part);
    bool Handshake(int port);
    bool SendBlocks(int port, bool verify);

    int BlockCount() const { return static_cast<int>(slots_.size()); }
    bool HasSecondPart() const { return secondPart_; }
    const SoftwareBlock& Slot(int index) const {
        return slots_.at(static_cast<std::size_t>(index));
    }

private:
    bool LoadFile(SoftwareFile& file) const;
    bool CheckAgainstDevice(const SoftwareHeader& header) const;
    void FillSlots(const SoftwarePart& part);
    bool CheckSerialNumber(const std::string& reply) const;
    bool OpenPort(const std::string& portName) const;
    bool SendSlot(int port, std::uint8_t command, const SoftwareBlock& slot) const;
    std::string ReadReply(int port) const;
    // The warning of a reply that did not come; the lost adapter's own when its port is gone.
    void WarnUnanswered(int port, int textId) const;
    int SuccessMessage(bool firstOfTwo) const;
    Ui& UserUi() const;
    CommState& Comm() const;

    const ProgramServices& services_;
    IrdaTarget target_;
    std::string fileName_;
    std::string portName_;
    ProgressFn progress_;
    int replyTimeoutMs_ = irda::kReplyTimeoutMs;
    std::vector<SoftwareBlock> slots_;
    bool secondPart_ = false;
};
