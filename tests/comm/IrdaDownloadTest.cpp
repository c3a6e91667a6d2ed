// Software download over infrared: the frames and their CRCs, the file reader as a table of good
// and bad files, the checks against the device, and whole runs against a simulated infrared
// device on a pseudo-terminal that logs every byte.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ScratchFiles.h"
#include "comm/CommState.h"
#include "comm/IrdaDownload.h"
#include "comm/IrdaStringIds.h"
#include "comm/SerialPort.h"
#include "platform/Crc16.h"
#include "sim/SimIrdaDevice.h"
#include "support/ScriptedUi.h"
#include "support/ServiceSlot.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kDeviceId = 1234;

// What a test file holds; the defaults fit a Divo-Zovavez of hardware index 3.
struct FileLayout {
    std::uint8_t version = 40;
    // Values 6 and 254 make the download ask before the configuration is erased; 0, 5 and 255 do
    // not.
    std::uint8_t configMarker = 0;
    std::uint8_t kind = 0;
    std::uint8_t twoParts = 0;
    std::uint8_t lowestHardware = 1;
    std::uint8_t highestHardware = 5;
    std::string text = "Info";
    std::vector<std::uint32_t> addresses = {0x1000, 0x1100};
    std::string secondText = "App";
    std::vector<std::uint32_t> secondAddresses = {};
};

// Takes the second address byte plus the position, modulo 256, so neighbouring blocks 0x100 apart
// hold different data and a mixed-up block shows. For 0x3DE00 and i = 3 it gives 0xDE + 3 = 0xE1.
std::uint8_t DataByte(std::uint32_t address, std::size_t i) {
    return static_cast<std::uint8_t>((address >> 8) + i);
}

// The file stores the address in four bytes, low byte first: 0x3DE00 becomes 00 DE 03 00. The
// frames sent to the device carry it in three bytes, high byte first.
void AppendBlock(Bytes& out, std::uint32_t address) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(address >> (8 * i)));
    for (std::size_t i = 0; i < irda::kBlockSize; ++i) out.push_back(DataByte(address, i));
}

// A part is one length byte, the text and then its blocks, so the text may have at most 255 bytes.
// No block count is stored; a part ends with the file or, for the first of two parts, with the
// block at irda::kFirstPartEnd.
void AppendPart(Bytes& out, const std::string& text, const std::vector<std::uint32_t>& addresses) {
    out.push_back(static_cast<std::uint8_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    for (const std::uint32_t address : addresses) AppendBlock(out, address);
}

// The header is 20 values, written as two hex digits and one separator, 60 bytes in all. The last
// separator is '#', at offset 19 * 3 + 2 = 59, which the tests for a bad header overwrite. Values
// not set here stay 0.
Bytes MakeFile(const FileLayout& layout) {
    std::uint8_t header[20] = {};
    header[0] = layout.version;
    header[2] = layout.configMarker;
    header[4] = layout.kind;
    header[5] = layout.twoParts;
    header[8] = layout.lowestHardware;
    header[9] = layout.highestHardware;
    Bytes out;
    for (int k = 0; k < 20; ++k) {
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02X", header[k]);
        out.push_back(static_cast<std::uint8_t>(pair[0]));
        out.push_back(static_cast<std::uint8_t>(pair[1]));
        out.push_back(k == 19 ? '#' : ' ');
    }
    AppendPart(out, layout.text, layout.addresses);
    if (layout.twoParts) AppendPart(out, layout.secondText, layout.secondAddresses);
    return out;
}

std::vector<std::uint32_t> Addresses(int count, std::uint32_t first = 0x1000) {
    std::vector<std::uint32_t> addresses;
    for (int i = 0; i < count; ++i)
        addresses.push_back(first + 0x100 * static_cast<std::uint32_t>(i));
    return addresses;
}

// A two-part file: the first part ends with the block at 0x3DF00.
FileLayout TwoPartLayout() {
    FileLayout layout;
    layout.twoParts = 1;
    // The reader takes the last of these addresses as the end mark, so the first part keeps two
    // data blocks.
    layout.addresses = {0x3DD00, 0x3DE00, irda::kFirstPartEnd};
    layout.secondAddresses = {0x2000, 0x2100, 0x2200};
    return layout;
}

// The folder of the files this test writes.
const std::string kIrdaFolder = "zk-irda-";

// Type 26 goes with software of kind 0. The first two numbers of the text are the hardware
// indices, here 3 and 0.
IrdaTarget RoomManager(int softwareVersion = 40, std::string info = "3,0,0,0,0,   40,1,0,0,") {
    return IrdaTarget{26, kDeviceId, softwareVersion, std::move(info)};
}

IrdaTarget DisplayRemote(std::string info = "3,0,0,0,   2,0,0,0,") {
    return IrdaTarget{50, kDeviceId, 2, std::move(info)};
}

Bytes Ascii(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// ---- frames --------------------------------------------------------------------------------

TEST(IrdaFrames, ClosingFramesAreExact) {
    // A closing frame is laid out like a block frame without data: two preamble bytes, the
    // command, three zero address bytes, two zero length bytes and the CRC, 10 bytes together.
    EXPECT_EQ(BuildClosingFrame(irda::kEnd),
              (Bytes{0xAA, 0xAA, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x7D, 0x0C}));
    EXPECT_EQ(BuildClosingFrame(irda::kClose),
              (Bytes{0xAA, 0xAA, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0xAC, 0x10}));
}

TEST(IrdaFrames, BlockFrameCarriesAddressLengthDataAndCrcOverBytesTwoTo263) {
    std::array<std::uint8_t, irda::kBlockSize> data{};
    // Because 7 is odd, i * 7 modulo 256 takes 256 different values, so a byte out of place cannot
    // go unnoticed. For example, i = 37 gives 259 - 256 = 3.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
    const Bytes frame = BuildBlockFrame(irda::kVerify, 0x03DE40, data);
    ASSERT_EQ(frame.size(), 266u);
    // Address and length go high byte first, 0x01 0x00 being 256, while the CRC at the end goes
    // low byte first.
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 8),
              (Bytes{0xAA, 0xAA, 0x02, 0x03, 0xDE, 0x40, 0x01, 0x00}));
    EXPECT_EQ(Bytes(frame.begin() + 8, frame.begin() + 264), Bytes(data.begin(), data.end()));
    // Of the 266 bytes the two preamble bytes and the two CRC bytes are left out, which leaves
    // 262. IrdaBlockCrc takes the first and the last index, both included, so 2 to 263 is the same
    // range; a last index before the first gives 0.
    const std::uint16_t crc = Crc16(frame.data() + 2, 262);
    EXPECT_EQ(frame[264], crc & 0xFF);
    EXPECT_EQ(frame[265], crc >> 8);
    // The preamble is outside the CRC.
    EXPECT_EQ(IrdaBlockCrc(frame.data(), 2, 263), crc);
    EXPECT_NE(IrdaBlockCrc(frame.data(), 0, 263), crc);
    EXPECT_EQ(IrdaBlockCrc(frame.data(), 5, 4), 0);
}

// ---- device information text ---------------------------------------------------------------

TEST(IrdaHardwareIndices, FirstTwoNumbersWithBounds) {
    struct Case {
        const char* text;
        bool found;
        int first;
        int second;
    };
    const Case cases[] = {
        {"255,255,", true, 255, 255},
        {"3,0,0,0,0,   40,1,0,0,", true, 3, 0},
        {"300,2,", true, 44, 2},  // each taken modulo 256
        {"5", false, 0, 0},       // a device never read in
        {"5,6", false, 0, 0},     // the second number has no ","
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        int first = -1;
        int second = -1;
        EXPECT_EQ(ParseHardwareIndices(c.text, first, second), c.found) << c.text;
        if (c.found) {
            EXPECT_EQ(first, c.first) << c.text;
            EXPECT_EQ(second, c.second) << c.text;
        }
    }
}

// ---- the file ------------------------------------------------------------------------------

TEST(IrdaSoftwareFile, ReaderAcceptsOrRefusesFiles) {
    // This file has 60 header bytes, 1 + 4 for the text and 2 * 260 for the blocks, 585 in all.
    // The offsets at which the bad files are cut from it follow from this layout.
    const Bytes good = MakeFile({});
    FileLayout full;
    // The addresses run from 0x1000 to 0x41800 and pass 0x3DF00 on the way. In a one-part file
    // that address is an ordinary block, so the full 1033 must be counted.
    full.addresses = Addresses(irda::kMaxDataBlocks);
    FileLayout overfull;
    overfull.addresses = Addresses(irda::kMaxDataBlocks + 1);
    FileLayout overfullSecond = TwoPartLayout();
    overfullSecond.secondAddresses = Addresses(irda::kMaxDataBlocks + 1);
    FileLayout noEndBlock = TwoPartLayout();
    // Without the end block nothing marks where the second part begins. Read as a block address,
    // its first bytes 03 41 70 70 would be 0x70704103, beyond 24 bits.
    noEndBlock.addresses = {0x3DD00};
    Bytes noHash = good;
    noHash[59] = ' ';
    Bytes partialAddress = good;
    // Two bytes cannot hold a block address and are taken as the end of the file, not as damage. A
    // block whose address is complete but whose data lacks one byte is damage.
    partialAddress.insert(partialAddress.end(), {0x00, 0x30});
    Bytes shortBlock = good;
    shortBlock.resize(shortBlock.size() - 1);
    Bytes textBeyondEnd = Bytes(good.begin(), good.begin() + 62);
    Bytes hugeAddress = Bytes(good.begin(), good.begin() + 65);
    // The 65 bytes kept are the header and the text with no block after them. This address needs
    // 25 bits, but a frame has room for 24.
    AppendBlock(hugeAddress, 0x01000000);

    struct Case {
        const char* name;
        Bytes bytes;
        SoftwareFileError error;
        std::size_t firstBlocks;
    };
    const Case cases[] = {
        {"good", good, SoftwareFileError::None, 2},
        {"header only 59 bytes", Bytes(good.begin(), good.begin() + 59),
         SoftwareFileError::BadHeader, 0},
        {"no # at 59", noHash, SoftwareFileError::BadHeader, 0},
        {"1033 blocks", MakeFile(full), SoftwareFileError::None, 1033},
        {"1034 blocks", MakeFile(overfull), SoftwareFileError::TooManyBlocks, 0},
        {"1034 blocks in the second part", MakeFile(overfullSecond),
         SoftwareFileError::TooManyBlocks, 0},
        {"two parts without the end block", MakeFile(noEndBlock), SoftwareFileError::Damaged, 0},
        {"partial address ends the file", partialAddress, SoftwareFileError::None, 2},
        {"short block", shortBlock, SoftwareFileError::Damaged, 0},
        {"text beyond the end", textBeyondEnd, SoftwareFileError::Damaged, 0},
        {"address beyond 24 bits", hugeAddress, SoftwareFileError::Damaged, 0},
    };
    for (const Case& c : cases) {
        SoftwareFile file;
        EXPECT_EQ(ParseSoftwareFile(c.bytes, file), c.error) << c.name;
        if (c.error == SoftwareFileError::None) {
            ASSERT_FALSE(file.parts.empty()) << c.name;
            EXPECT_EQ(file.parts[0].blocks.size(), c.firstBlocks) << c.name;
        }
    }
}

TEST(IrdaSoftwareFile, TwoPartFileKeepsTheEndBlockOutOfBothParts) {
    SoftwareFile file;
    ASSERT_EQ(ParseSoftwareFile(MakeFile(TwoPartLayout()), file), SoftwareFileError::None);
    ASSERT_EQ(file.parts.size(), 2u);
    EXPECT_EQ(file.parts[0].blocks.size(), 2u);
    EXPECT_EQ(file.parts[1].blocks.size(), 3u);
    EXPECT_EQ(Bytes(file.parts[1].text), Ascii("App"));
    for (const SoftwarePart& part : file.parts)
        for (const SoftwareBlock& block : part.blocks)
            EXPECT_NE(block.address, irda::kFirstPartEnd);
}

TEST(IrdaSoftwareFile, SlotsHoldTheInformationBlockFirstWithZerosAfterTheText) {
    ScriptedUi ui;
    IrdaSoftwareDownload download(TestServices(), RoomManager());
    download.SetFileName(
        WriteScratchFile(kIrdaFolder, "slots.rm", MakeFile(TwoPartLayout())).string());
    ASSERT_TRUE(download.ReadSoftwareFile(0));
    // Reading part 0 fills the slots with the information block, built from the part's text,
    // followed by its data blocks: 1 + 2 = 3.
    ASSERT_EQ(download.BlockCount(), 3);
    const SoftwareBlock& info = download.Slot(0);
    EXPECT_EQ(info.address, irda::kInfoAddress);
    EXPECT_EQ(Bytes(info.data.begin(), info.data.begin() + 5), (Bytes{4, 'I', 'n', 'f', 'o'}));
    EXPECT_TRUE(std::all_of(info.data.begin() + 5, info.data.end(), [](auto b) { return b == 0; }));
    EXPECT_EQ(download.Slot(1).address, 0x3DD00u);
    EXPECT_EQ(download.Slot(2).data[3], DataByte(0x3DE00, 3));

    // Reading the second part replaces what the slots held, so there are now 1 + 3 = 4 blocks and
    // slot 0 starts with the length of "App".
    ASSERT_TRUE(download.ReadSoftwareFile(1));
    EXPECT_TRUE(download.HasSecondPart());
    ASSERT_EQ(download.BlockCount(), 4);
    EXPECT_EQ(download.Slot(0).data[0], 3);
    EXPECT_EQ(download.Slot(1).address, 0x2000u);
}

TEST(IrdaSoftwareFile, FileProblemsAreReported) {
    FileLayout overfull;
    overfull.addresses = Addresses(irda::kMaxDataBlocks + 1);
    Bytes badHeader = MakeFile({});
    badHeader[59] = '-';
    Bytes damaged = MakeFile({});
    damaged.resize(damaged.size() - 10);
    struct Case {
        const char* name;
        std::string path;
        int message;
    };
    const Case cases[] = {
        {"missing", "/nonexistent/folder/x.rm", kIrdaFileNotOpened},
        {"bad header", WriteScratchFile(kIrdaFolder, "header.rm", badHeader).string(),
         kIrdaBadHeader},
        {"damaged", WriteScratchFile(kIrdaFolder, "damaged.rm", damaged).string(),
         kIrdaFileDamaged},
        {"1034 blocks", WriteScratchFile(kIrdaFolder, "overfull.rm", MakeFile(overfull)).string(),
         kIrdaTooManyBlocks},
    };
    for (const Case& c : cases) {
        // The ui is not passed to the download, yet it collects its messages; a fresh one for each
        // case keeps the lists apart.
        ScriptedUi ui;
        IrdaSoftwareDownload download(TestServices(), RoomManager());
        download.SetFileName(c.path);
        EXPECT_FALSE(download.ReadSoftwareFile(0)) << c.name;
        EXPECT_EQ(ui.MessageIds(), std::vector<int>{c.message}) << c.name;
        ASSERT_FALSE(ui.calls.empty());
    }
}

// ---- checks against the device -------------------------------------------------------------

TEST(IrdaSoftwareChecks, KindHardwareVersionAndConfigurationQuestion) {
    struct Case {
        const char* name;
        IrdaTarget target;
        FileLayout layout;
        int answer;  // to the configuration question, 0: none expected
        bool accepted;
        std::vector<int> messages;
    };
    auto layout = [](auto change) {
        FileLayout s;
        change(s);
        return s;
    };
    // Markers 6 and 254 bring the erase question, and the answer then decides: with IDYES version
    // 36 goes onto a device at 37, while marker 5 leaves the same pair to the version check and
    // ends in kIrdaDowngrade. A device at 36 takes version 30 without a message. For type 50 the
    // version is not compared, so version 1 goes onto a device at 2. Type 20 is refused silently.
    const Case cases[] = {
        {"fits", RoomManager(), {}, 0, true, {}},
        {"display software for a Divo-Zovavez",
         RoomManager(),
         layout([](FileLayout& s) { s.kind = 1; }),
         0,
         false,
         {kIrdaWrongRoomManagerSoftware}},
        {"hardware above the bounds",
         RoomManager(40, "6,0,"),
         {},
         0,
         false,
         {kIrdaWrongRoomManagerSoftware}},
        {"hardware below the bounds",
         RoomManager(40, "0,0,"),
         {},
         0,
         false,
         {kIrdaWrongRoomManagerSoftware}},
        {"255,255 passes any bounds", RoomManager(40, "255,255,"), {}, 0, true, {}},
        {"info text without two numbers",
         RoomManager(40, "5"),
         {},
         0,
         false,
         {kIrdaWrongRoomManagerSoftware}},
        {"downgrade below 37",
         RoomManager(37),
         layout([](FileLayout& s) { s.version = 36, s.configMarker = 5; }),
         0,
         false,
         {kIrdaDowngrade}},
        {"older device may take older software",
         RoomManager(36),
         layout([](FileLayout& s) { s.version = 30; }),
         0,
         true,
         {}},
        {"erase question instead of the version check",
         RoomManager(37),
         layout([](FileLayout& s) { s.version = 36, s.configMarker = 6; }),
         IDYES,
         true,
         {kIrdaConfigurationErased}},
        {"erase question answered No",
         RoomManager(),
         layout([](FileLayout& s) { s.configMarker = 254; }),
         IDNO,
         false,
         {kIrdaConfigurationErased}},
        {"marker 255 asks nothing",
         RoomManager(),
         layout([](FileLayout& s) { s.configMarker = 255; }),
         0,
         true,
         {}},
        {"display remote", DisplayRemote(), layout([](FileLayout& s) { s.kind = 1; }), 0, true, {}},
        {"display remote: no version check",
         DisplayRemote(),
         layout([](FileLayout& s) { s.kind = 1, s.version = 1; }),
         0,
         true,
         {}},
        {"Divo-Zovavez software for a display",
         DisplayRemote(),
         {},
         0,
         false,
         {kIrdaWrongDisplaySoftware}},
        {"display hardware out of bounds",
         DisplayRemote("9,9,"),
         layout([](FileLayout& s) { s.kind = 1; }),
         0,
         false,
         {kIrdaWrongDisplaySoftware}},
        {"display erase question",
         DisplayRemote(),
         layout([](FileLayout& s) { s.kind = 1, s.configMarker = 6; }),
         IDNO,
         false,
         {kIrdaConfigurationErased}},
        {"other type: silent", IrdaTarget{20, kDeviceId, 40, "3,0,"}, {}, 0, false, {}},
    };
    for (const Case& c : cases) {
        ScriptedUi ui;
        if (c.answer) ui.Answer(c.answer);
        IrdaSoftwareDownload download(TestServices(), c.target);
        download.SetFileName(
            WriteScratchFile(kIrdaFolder, "check.rm", MakeFile(c.layout)).string());
        EXPECT_EQ(download.ReadSoftwareFile(0), c.accepted) << c.name;
        EXPECT_EQ(ui.MessageIds(), c.messages) << c.name;
    }
}

// ---- runs against the simulated device -----------------------------------------------------

// A reply wait that only the reply ends: a busy machine may keep the simulated device's thread from
// running for a long while. It is reached only when the device stays silent (or a run that should
// notice its pulled adapter does not, and ends with "no answer" instead of the lost port).
constexpr int kPatientReplyMs = 2 * 60 * 1000;
// The reply wait of a run whose device falls silent: the replies before the silence come within
// it however busy the machine.
constexpr int kSilenceMs = 1500;

// Waits until the device has taken `count` bytes (the last frame goes out without a reply); gives
// up only on a hang.
Bytes WaitForBytes(const sim::SimIrdaDevice& device, std::size_t count) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (device.Received().size() < count && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Gives back what has arrived even when the wait ran out, so a short result has to be caught
    // by the checks in the test.
    return device.Received();
}

// Members are built in this order, so the ui is in place before the download exists and is still
// there when the download goes. The progress callback holds the address of this object, so a run
// must stay where it was built.
struct DownloadRun {
    ScriptedUi ui;
    std::vector<std::pair<int, int>> progress;
    IrdaSoftwareDownload download;

    DownloadRun(IrdaTarget target, const Bytes& file)
        : download(TestServices(), std::move(target)) {
        download.SetFileName(WriteScratchFile(kIrdaFolder, "run.rm", file).string());
        download.SetReplyTimeoutMs(kPatientReplyMs);
        download.SetProgress([this](int pos, int range) { progress.emplace_back(pos, range); });
    }
};

// Two lines of 14 and 9 bytes with their carriage returns make up the 23 bytes counted in the
// sizes below.
Bytes Handshake() {
    return Ascii("IRDA-DOWNLOAD\rPROGRAMM\r");
}

TEST(IrdaRun, OnePartFileIsSentAsHandshakeBlockFramesAndClosingFrames) {
    sim::SimIrdaDevice device;
    DownloadRun run(RoomManager(), MakeFile({}));
    run.download.Run(device.PortPath(), false);

    // Handshake, three block frames, the two closing frames.
    const Bytes bytes = WaitForBytes(device, 23 + 3 * 266 + 20);
    ASSERT_EQ(bytes.size(), 23u + 3 * 266 + 20);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 23), Handshake());
    const auto frames = device.Frames();
    ASSERT_EQ(frames.size(), 5u);
    Bytes infoData(irda::kBlockSize, 0);
    infoData[0] = 4;
    std::copy_n("Info", 4, infoData.begin() + 1);
    EXPECT_EQ(Bytes(frames[0].begin(), frames[0].begin() + 8),
              (Bytes{0xAA, 0xAA, 0x01, 0xFF, 0xFF, 0xFF, 0x01, 0x00}));
    EXPECT_EQ(Bytes(frames[0].begin() + 8, frames[0].begin() + 264), infoData);
    // The expected frame is put together by hand, not with BuildBlockFrame, so a mistake in the
    // layout made by that function cannot cancel itself out.
    Bytes block = {0xAA, 0xAA, 0x01, 0x00, 0x11, 0x00, 0x01, 0x00};
    for (std::size_t i = 0; i < irda::kBlockSize; ++i) block.push_back(DataByte(0x1100, i));
    const std::uint16_t crc = Crc16(block.data() + 2, 262);
    block.push_back(static_cast<std::uint8_t>(crc));
    block.push_back(static_cast<std::uint8_t>(crc >> 8));
    EXPECT_EQ(frames[2], block);
    EXPECT_EQ(frames[3], BuildClosingFrame(irda::kEnd));
    EXPECT_EQ(frames[4], BuildClosingFrame(irda::kClose));

    EXPECT_EQ(run.ui.MessageIds(), std::vector<int>{kIrdaRoomManagerDone});
    // The position is the index of the block, starting from 0, so a run over 3 blocks ends at 2 of
    // 3 rather than 3 of 3.
    EXPECT_EQ(run.progress.front(), std::make_pair(0, 3));
    EXPECT_EQ(run.progress.back(), std::make_pair(2, 3));
    // Here -1 means that no download port is held: the run has given its port back before
    // returning.
    EXPECT_EQ(IrdaDownloadPort(TestState()), -1);
}

TEST(IrdaRun, VerifyDoublesTheRangeAndSendsEveryBlockAgainWithCommandTwo) {
    sim::SimIrdaDevice device;
    DownloadRun run(DisplayRemote(), MakeFile([] {
                        FileLayout s;
                        s.kind = 1;
                        return s;
                    }()));
    run.download.Run(device.PortPath(), true);
    WaitForBytes(device, 23 + 6 * 266 + 20);
    const auto frames = device.Frames();
    ASSERT_EQ(frames.size(), 8u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(frames[i][2], irda::kWrite);
        EXPECT_EQ(frames[i + 3][2], irda::kVerify);
        // The comparison starts at the address and stops before the CRC, because the command byte
        // differs between write and verify and the CRC covers it.
        EXPECT_EQ(Bytes(frames[i + 3].begin() + 3, frames[i + 3].begin() + 264),
                  Bytes(frames[i].begin() + 3, frames[i].begin() + 264));
    }
    EXPECT_EQ(run.progress.front(), std::make_pair(0, 6));
    EXPECT_EQ(run.progress.back(), std::make_pair(5, 6));
    EXPECT_EQ(run.ui.MessageIds(), std::vector<int>{kIrdaDisplayDone});
}

TEST(IrdaRun, TwoPartFileGoesInTwoRunsWithoutTheEndBlock) {
    sim::SimIrdaDevice device;
    DownloadRun run(RoomManager(), MakeFile(TwoPartLayout()));
    run.download.Run(device.PortPath(), false);
    // The first run sends the information block and 2 data blocks, the second the information
    // block and 3, which gives 3 + 4 frames of 266 bytes. The handshake and the pair of closing
    // frames occur twice.
    WaitForBytes(device, 2 * 23 + (3 + 4) * 266 + 2 * 20);
    EXPECT_EQ(device.Lines().size(), 4u);  // a handshake for each run
    const auto frames = device.Frames();
    ASSERT_EQ(frames.size(), 3u + 2 + 4 + 2);
    for (const Bytes& frame : frames) {
        // The address is rebuilt high byte first from bytes 3 to 5. Closing frames give 0 and so
        // pass this check too.
        const std::uint32_t address = frame[3] << 16 | frame[4] << 8 | frame[5];
        EXPECT_NE(address, irda::kFirstPartEnd);
    }
    // Frames 0 to 2 are the first part and 3 and 4 its closing frames, so 5 is the second
    // information block, whose data starts at byte 8.
    EXPECT_EQ(frames[5][8], 3);  // the second part's text length
    EXPECT_EQ(run.ui.MessageIds(), (std::vector<int>{kIrdaTextInfoDone, kIrdaRoomManagerDone}));
    EXPECT_EQ(IrdaDownloadPort(TestState()), -1);
}

TEST(IrdaRun, SerialNumberInTheGreetingReply) {
    struct Case {
        const char* reply;
        IrdaTarget target;
        std::vector<int> messages;
    };
    // A number in front of "#" has to be 1234; a letter inside it or too many digits count as a
    // wrong serial number. A reply that begins with OK, in capitals or not, passes without a
    // number. With the right number but ERR in place of OK the run is given up with
    // kIrdaInitAborted, not with a serial number message.
    const Case cases[] = {
        {"1234#OK\r", RoomManager(), {kIrdaRoomManagerDone}},
        {"4321#OK\r", RoomManager(), {kIrdaWrongRoomManagerSerial}},
        {"OK#4321\r", RoomManager(), {kIrdaRoomManagerDone}},
        {"ok\r", RoomManager(), {kIrdaRoomManagerDone}},
        {"xOK\r", RoomManager(), {kIrdaWrongRoomManagerSerial}},
        {"12a4#OK\r", RoomManager(), {kIrdaWrongRoomManagerSerial}},
        {"99999999999999#OK\r", RoomManager(), {kIrdaWrongRoomManagerSerial}},
        {"4321#OK\r", DisplayRemote(), {kIrdaWrongDisplaySerial}},
        {"1234#ERR\r", RoomManager(), {kIrdaInitAborted}},
    };
    for (const Case& c : cases) {
        sim::IrdaDeviceScript script;
        script.greetingReply = c.reply;
        sim::SimIrdaDevice device(script);
        FileLayout layout;
        layout.kind = c.target.type == 50 ? 1 : 0;
        DownloadRun run(c.target, MakeFile(layout));
        run.download.Run(device.PortPath(), false);
        EXPECT_EQ(run.ui.MessageIds(), c.messages) << c.reply;
        const bool sent = c.messages[0] == kIrdaRoomManagerDone;
        EXPECT_EQ(device.Frames().empty(), !sent) << c.reply;
    }
}

TEST(IrdaRun, RefusedFileSendsNothing) {
    sim::SimIrdaDevice device;
    FileLayout overfull;
    // One block over the limit makes the reader refuse the file, and the run ends there: one
    // message, no handshake and no port held.
    overfull.addresses = Addresses(irda::kMaxDataBlocks + 1);
    DownloadRun run(RoomManager(), MakeFile(overfull));
    run.download.Run(device.PortPath(), false);
    EXPECT_EQ(run.ui.MessageIds(), std::vector<int>{kIrdaTooManyBlocks});
    ASSERT_TRUE(device.WaitUntilLineTaken());
    EXPECT_TRUE(device.Received().empty());
    EXPECT_EQ(IrdaDownloadPort(TestState()), -1);
}

TEST(IrdaRun, SilenceAndWrongRepliesEndTheRun) {
    struct Case {
        const char* name;
        sim::IrdaDeviceScript script;
        std::vector<int> messages;
    };
    sim::IrdaDeviceScript silentGreeting;
    silentGreeting.greetingReply = "";
    sim::IrdaDeviceScript silentProgram;
    silentProgram.programReply = "";
    sim::IrdaDeviceScript silentBlock;
    silentBlock.silentBlock = 1;
    sim::IrdaDeviceScript wrongBlock;
    wrongBlock.wrongBlock = 2;
    sim::IrdaDeviceScript pulled;
    pulled.unplugAtBlock = 1;
    // Trouble before the blocks gives one message, kIrdaInitAborted. Once blocks are being sent
    // there are two, first the cause and then kIrdaDownloadFailed.
    const Case cases[] = {
        {"no greeting reply", silentGreeting, {kIrdaInitAborted}},
        {"no reply to PROGRAMM", silentProgram, {kIrdaInitAborted}},
        {"no block reply", silentBlock, {kIrdaNoAnswer, kIrdaDownloadFailed}},
        {"ERR to a block", wrongBlock, {kIrdaWrongAnswer, kIrdaDownloadFailed}},
        {"adapter pulled", pulled, {kIrdaPortLost, kIrdaDownloadFailed}},
    };
    for (const Case& c : cases) {
        sim::SimIrdaDevice device(c.script);
        DownloadRun run(RoomManager(), MakeFile({}));
        // A pulled adapter is noticed at once, not after the reply time.
        const bool pulled = c.script.unplugAtBlock >= 0;
        const bool silent = c.script.greetingReply.empty() || c.script.programReply.empty() ||
                            c.script.silentBlock >= 0;
        // The wrong answer and the pulled adapter end their runs without a timeout, so those cases
        // keep the long wait.
        if (silent) run.download.SetReplyTimeoutMs(kSilenceMs);
        run.download.Run(device.PortPath(), false);
        EXPECT_EQ(run.ui.MessageIds(), c.messages) << c.name;
        EXPECT_EQ(IrdaDownloadPort(TestState()), -1) << c.name;
        // The pulled adapter's port is named.
        if (!pulled) continue;
        for (const auto& call : run.ui.calls) {
            if (call.stringId != kIrdaPortLost) continue;
            EXPECT_NE(call.text.find("( " + device.PortPath() + " )"), std::string::npos);
        }
    }
}

// Takes the adapter's port away while the user reads the first run's message.
class PortTakingUi final : public SilentUi {
public:
    explicit PortTakingUi(std::string path) : path_(std::move(path)) {}
    ~PortTakingUi() override {
        // held_ is still -1 when the message did not come or the open failed. Otherwise the port
        // must be closed here, as it lives in the shared test state and would stay taken after the
        // test.
        if (held_ >= 0) PortClose(CommStateOf(TestState()), held_);
    }
    int MessageBox(int stringId, const std::string&, unsigned) override {
        messages.push_back(stringId);
        // The first run must have given the port back before it shows this message; otherwise this
        // open could not take it and the second run would not find it missing.
        if (stringId == kIrdaTextInfoDone) held_ = PortOpen(CommStateOf(TestState()), path_, true);
        return IDOK;
    }

    std::vector<int> messages;

private:
    std::string path_;
    int held_ = -1;
    // Makes this object the ui in use for as long as it lives. As the last member it is set up
    // after the others are ready and undone before they go.
    const ServiceSlot<Ui*> inForce_{&ProgramServices::ui, this};
};

TEST(IrdaRun, SecondPartPortThatCannotBeOpenedIsReported) {
    sim::SimIrdaDevice device;
    // A DownloadRun brings its own ScriptedUi, which would compete with this one for the messages,
    // so the download is set up by hand.
    PortTakingUi ui(device.PortPath());
    IrdaSoftwareDownload download(TestServices(), RoomManager());
    download.SetFileName(
        WriteScratchFile(kIrdaFolder, "taken.rm", MakeFile(TwoPartLayout())).string());
    download.SetReplyTimeoutMs(kPatientReplyMs);
    download.Run(device.PortPath(), false);
    EXPECT_EQ(ui.messages, (std::vector<int>{kIrdaTextInfoDone, kIrdaPortNotAvailable}));
    // A full two-part run gives four lines, so two show that the second run stopped before its
    // handshake.
    EXPECT_EQ(device.Lines().size(), 2u);  // only the first run's handshake
    EXPECT_EQ(IrdaDownloadPort(TestState()), -1);
}

TEST(IrdaRun, PortThatCannotBeOpenedIsReported) {
    ScriptedUi ui;
    IrdaSoftwareDownload download(TestServices(), RoomManager());
    // The file is a good one, so the port is the sole reason to fail. No kIrdaDownloadFailed
    // follows, since no block was under way.
    download.SetFileName(WriteScratchFile(kIrdaFolder, "port.rm", MakeFile({})).string());
    download.Run("/nonexistent/ttyIR0", false);
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{kIrdaPortNotAvailable});
}

}  // namespace
