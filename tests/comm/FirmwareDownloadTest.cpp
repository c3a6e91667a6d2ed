// Firmware download: the hex digits and the file check as tables of good and bad files, the
// bootloader check, and whole downloads into a simulated device and into the simulated gateway,
// with failures half-way and a cancel.

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ScratchFiles.h"
#include "TransferTestSupport.h"
#include "comm/FirmwareDownload.h"
#include "comm/FirmwareStringIds.h"
#include "comm/GatewayLink.h"
#include "sim/SimFirmware.h"

namespace {

namespace fs = std::filesystem;
using namespace firmware_text;

constexpr std::uint32_t kFirmwareDevice = 196608;
// This lies 32 bytes above 0x1fe0, the lowest start that the refusal text further down allows, so
// a slot can still be placed just below the image.
constexpr std::uint32_t kImageStart = 0x2000;

// The folder of the files this test writes.
const std::string kFirmwareFolder = "zk-firmware-";

// Keeps just the latest range and position, whereas the view below collects its whole status
// history.
class RecordingBar final : public ProgressBar {
public:
    void SetRange(std::int64_t lowest, std::int64_t highest) override { range = {lowest, highest}; }
    void SetPos(std::int64_t p) override { pos = p; }
    std::pair<std::int64_t, std::int64_t> range{};
    std::int64_t pos = 0;
};

class RecordingView final : public FirmwareDownloadView {
public:
    void SetStatus(const std::string& text) override { statuses.push_back(text); }
    ProgressBar& Bar() override { return bar; }
    // A negative stopAfter ends the expression early, so asks are not even counted. With stopAfter
    // at 10, the first ten asks return false and the eleventh returns true.
    bool StopRequested() override { return stopAfter >= 0 && ++stopAsks > stopAfter; }
    // Yields an empty text when no status was set, so a failing assertion can print it without
    // touching an empty vector.
    std::string Last() const { return statuses.empty() ? std::string() : statuses.back(); }

    std::vector<std::string> statuses;
    RecordingBar bar;
    int stopAfter = -1;  // the user stops at the ask after this many
    int stopAsks = 0;
};

// --- hex digits, duration --------------------------------------------------------------------

TEST(FirmwareHexPair, DecodesDigitsAndTreatsInvalidOnesAsTheRuleSays) {
    // The two positions are treated differently. An invalid first digit only loses its own share,
    // so ' ' and '5' give 5, but an invalid second digit discards a valid first one, so '5' and
    // '\0' give 0 and not 0x50.
    const struct {
        char c1, c2;
        int expected;
    } cases[] = {
        {'1', 'G', 0},  // invalid second digit: the whole value is 0
        {'G', '1', 1},  // invalid first digit counts as 0
        {'0', '0', 0},    {'f', 'F', 255}, {'A', 'b', 0xAB},
        {'9', '9', 0x99}, {' ', '5', 5},   {'5', '\0', 0},
    };
    for (const auto& c : cases) EXPECT_EQ(HexPairToByte(c.c1, c.c2), c.expected) << c.c1 << c.c2;
}

TEST(FirmwareDuration, DeviceAndGatewayRates) {
    EXPECT_EQ(DownloadDurationText(4800, firmware::kDeviceBytesPerMinute), "2 Min. 0 Sek.");
    EXPECT_EQ(DownloadDurationText(4800, firmware::kGatewayBytesPerMinute), "3 Sek.");
    // Parts of a second are dropped: at 2400 bytes a minute 2500 bytes take 62.5 seconds, shown as
    // 1 minute 2. In the same way 39 bytes take 0.975 seconds and show as 0. The minutes are left
    // out when they are zero.
    EXPECT_EQ(DownloadDurationText(2500, firmware::kDeviceBytesPerMinute), "1 Min. 2 Sek.");
    EXPECT_EQ(DownloadDurationText(39, firmware::kDeviceBytesPerMinute), "0 Sek.");
}

TEST(FirmwareStartAddress, HexDigitsOnlyAtMostEight) {
    std::uint32_t a = 0;
    EXPECT_TRUE(ParseStartAddress("00002000", a));
    EXPECT_EQ(a, 0x2000u);
    // Surrounding spaces are accepted, and so is a 0x prefix further down, but at least one digit
    // must remain: blanks alone and a bare "0x" are refused. Nine digits are refused because the
    // address has 32 bits.
    EXPECT_TRUE(ParseStartAddress(" 80000000 ", a));
    EXPECT_EQ(a, 0x80000000u);
    EXPECT_TRUE(ParseStartAddress("0x2a00", a));
    EXPECT_EQ(a, 0x2A00u);
    for (const char* bad : {"", "   ", "12g4", "100000000", "0x", "-1"})
        EXPECT_FALSE(ParseStartAddress(bad, a)) << bad;
}

// --- the file check ----------------------------------------------------------------------------

class FirmwareFileCheck : public testing::Test {
protected:
    // The component is of type 16, matching the header that Fitting() returns. Its hardware data
    // must be set by hand, since the file check compares it with the header's variant and version
    // ranges.
    FirmwareFileCheck() : comp(TestServices(), 16, kFirmwareDevice, true, 7) {
        // Hardware variant 2, version 1 = 5, version 2 = 3.
        comp.hwWord1 = (2 << 3) | 1;
        // Version 1 is split over both words, with one of its set bits in each, while version 2
        // sits above bit 0 of this word. Changing one word alone therefore can alter two of the
        // values.
        comp.hwWord2 = (1 << 6) | (3 << 1);
    }
    // The ranges enclose the component above: version 1 may be 4 to 6 and is 5, version 2 may only
    // be 3 and is 3. Each bad case can thus break a single condition.
    sim::FirmwareHeader Fitting() const { return {16, 2, 4, 6, 3, 3}; }

    ScriptedUi ui;
    CComp comp;
};

TEST_F(FirmwareFileCheck, GoodAndBadFiles) {
    // The size counts the bytes after the four-byte length word, so this file has 304 bytes in
    // all.
    const sim::Bytes good = sim::MakeFirmwareFile(Fitting(), 300);
    // Builds a whole new file from the changed header instead of patching bytes in the good one,
    // so the image check has no cause of its own to fail.
    auto with = [&](auto change) {
        sim::FirmwareHeader h = Fitting();
        change(h);
        return sim::MakeFirmwareFile(h, 300);
    };
    sim::Bytes longer = good;
    // The length word still states the old size, which is now one byte short.
    longer.push_back(0);
    sim::Bytes noMark = good;
    // The header follows the four-byte length word and is 60 bytes long, so its last byte, the end
    // mark, is at offset 4 + 59 = 63.
    noMark[4 + 59] = '.';
    sim::Bytes brokenImage = good;
    // Offset 100 is past the header, which ends at 63, so the header checks pass and only the
    // image checksum fails.
    brokenImage[100] ^= 1;
    // Two bytes more than the 60-byte header, the smallest size that passes in the table below.
    const sim::Bytes shortHeader = sim::MakeFirmwareFile(Fitting(), 62);
    // The length word says 40 and the file has 4 + 40 = 44 bytes, so the length check passes and
    // the short header is what fails.
    sim::Bytes tooShortForHeader = {40, 0, 0, 0};
    tooShortForHeader.resize(44, '#');

    // The flags show the order of the checks. A wrong length fails before the duration is worked
    // out; a short or unmarked header fails after it, still without a message; type, hardware and
    // checksum errors each show their own message.
    const struct {
        const char* name;
        sim::Bytes bytes;
        bool passes;
        int message;  // 0: none
        bool durationShown;
    } cases[] = {
        {"good", good, true, 0, true},
        {"length word one short of the size", longer, false, 0, false},
        {"three bytes", {1, 0, 0}, false, 0, false},
        {"header shorter than 60", tooShortForHeader, false, 0, true},
        {"no end mark", noMark, false, 0, true},
        {"smallest image", shortHeader, true, 0, true},
        {"type", with([](auto& h) { h.type = 17; }), false, kWrongType, true},
        {"variant", with([](auto& h) { h.variant = 3; }), false, kWrongVariant, true},
        {"v1 above", with([](auto& h) { h.version1High = 4; }), false, kVersion1TooHigh, true},
        {"v1 below", with([](auto& h) { h.version1Low = 6; }), false, kVersion1TooLow, true},
        {"v2 above", with([](auto& h) { h.version2High = 2; }), false, kVersion2TooHigh, true},
        {"v2 below", with([](auto& h) { h.version2Low = 4; }), false, kVersion2TooLow, true},
        {"broken image checksum", brokenImage, false, kBadImageChecksum, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The interface is shared by all cases, so messages of the previous one must go before
        // MessageIds is compared.
        ui.calls.clear();
        FirmwareFile file;
        std::string duration;
        const bool passed = CheckFirmwareFile(
            UiOf(TestServices()), WriteScratchFile(kFirmwareFolder, "case.rfp", c.bytes), &comp,
            firmware::kDeviceBytesPerMinute, file, duration);
        EXPECT_EQ(passed, c.passes);
        // The stream stays open only after a pass, because the download goes on with the same
        // FirmwareFile; a refused file leaves nothing open.
        EXPECT_EQ(file.stream.is_open(), c.passes);
        EXPECT_EQ(ui.MessageIds(), c.message ? std::vector<int>{c.message} : std::vector<int>{});
        EXPECT_EQ(!duration.empty(), c.durationShown);
    }
}

TEST_F(FirmwareFileCheck, NoFileNoMessageAndTheGatewayChecksOnlyLengthAndHeader) {
    FirmwareFile file;
    std::string duration;
    // An empty path and a path that cannot be opened both fail without a message.
    EXPECT_FALSE(CheckFirmwareFile(UiOf(TestServices()), {}, &comp, 2400, file, duration));
    EXPECT_FALSE(
        CheckFirmwareFile(UiOf(TestServices()), "/nonexistent/x.rfp", &comp, 2400, file, duration));
    EXPECT_TRUE(ui.calls.empty());

    // 4800 bytes in all: the gateway takes any type and hardware.
    const fs::path other = WriteScratchFile(kFirmwareFolder, "other.rfp",
                                            sim::MakeFirmwareFile({99, 9, 9, 9, 9, 9}, 4796));
    // Passing no component skips the type and hardware comparison, so a header full of nines
    // passes.
    ASSERT_TRUE(CheckFirmwareFile(UiOf(TestServices()), other, nullptr,
                                  firmware::kGatewayBytesPerMinute, file, duration));
    EXPECT_EQ(duration, "ungefähre Download-Dauer: 3 Sek.");
    // The same file now fails on its type, yet the duration is already replaced by the one for the
    // device rate, since it is worked out before the header is compared.
    EXPECT_FALSE(CheckFirmwareFile(UiOf(TestServices()), other, &comp,
                                   firmware::kDeviceBytesPerMinute, file, duration));
    EXPECT_EQ(duration, "ungefähre Download-Dauer: 2 Min. 0 Sek.");
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{kWrongType});
}

// --- against the simulator -----------------------------------------------------------------

class FirmwareDownloadSim : public TransferTest {
protected:
    void SetUp() override {
        TransferTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this test
        // the code below would go on with a half-built fixture.
        if (HasFatalFailure()) return;
        sim.WatchWrites(30, 48);  // the device's password block
        // Memory commands are answered at once; a busy test machine must not turn a late reply
        // into a failed download.
        GatewayTimingOf(TestState()).replyTimeoutMs = 1000;
        // The battery status that the connect asked for comes a little later; taken now, it
        // cannot arrive in place of a memory command's reply.
        ASSERT_TRUE(sim.WaitUntilLineTaken());
        ASSERT_TRUE(sim.WaitUntilSent());
        // Takes the waiting battery status off the link. It has to follow both waits, because
        // before them the status may not have arrived yet.
        PollGateway(*doc);
    }

    // The restarts the target has seen once the simulator took every frame sent so far.
    int Restarts(const sim::SimFirmwareMemory& memory) {
        EXPECT_TRUE(sim.WaitUntilLineTaken());
        return memory.Restarts();
    }

    CComp& Device() {
        CComp& c = AddKnownDevice(kFirmwareDevice, 16, 7, true, 0);
        // Zero hardware words match the all-zero variant and version ranges that CheckedFile puts
        // into its header, so the file fits this device.
        c.hwWord1 = 0;
        c.hwWord2 = 0;
        return c;
    }

    // A checked file of `imageLength` bytes after the length word, for a type-16 device.
    FirmwareFile CheckedFile(std::size_t imageLength, const CComp* target = nullptr) {
        FirmwareFile file;
        std::string duration;
        // The bytes are kept for comparison with the target's memory, and the path for the test
        // that lengthens the file after its check. fileBytes is four bytes longer than imageLength
        // because it includes the length word.
        fileBytes = sim::MakeFirmwareFile({16, 0, 0, 0, 0, 0}, imageLength);
        path = WriteScratchFile(kFirmwareFolder, "image.rfp", fileBytes);
        // The returned file is open and ready for DownloadFirmware. Without a target the check
        // skips type and hardware, as the gateway download needs.
        EXPECT_TRUE(CheckFirmwareFile(UiOf(TestServices()), path, target, 2400, file, duration));
        return file;
    }

    std::size_t RadioRequests() const { return sim.DeviceRequests(kFirmwareDevice).size(); }

    sim::SimFirmwareMemory deviceMemory{sim, kFirmwareDevice};
    // Constructed without a device id, this one stands for the gateway's own memory.
    sim::SimFirmwareMemory gatewayMemory{sim};
    RecordingView view;
    sim::Bytes fileBytes;
    fs::path path;
};

TEST_F(FirmwareDownloadSim, BootloaderCheckOfTheGateway) {
    auto target = MakeGatewayFirmwareTarget(GatewayLinkOf(*doc)->Link());
    const sim::Bytes code(500, 0x5C);
    const struct {
        const char* name;
        // An empty length or checksum leaves that value to InstallBootloader; a given one
        // overrides it to make the bootloader bad.
        std::optional<std::uint16_t> length;
        std::optional<std::uint16_t> checksum;
        bool ok;
    } cases[] = {
        {"sound", {}, {}, true},
        {"checksum off", {}, 0x1234, false},
        {"length of the header only", 4, 0, false},
        {"length 1797", 1797, {}, false},
        {"length below its header", 2, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gatewayMemory.InstallBootloader(code, c.length, c.checksum);
        // The view outlives each case, so without this the first status would still be that of an
        // earlier case.
        view.statuses.clear();
        EXPECT_EQ(CheckBootloader(*target, view), c.ok);
        EXPECT_EQ(view.statuses.front(), "Bootloader wird überprüft...");
        EXPECT_EQ(view.Last(), c.ok ? "Bootloader OK."
                                    : "Bootloader-Check fehlgeschlagen! SW-Update nicht möglich.");
    }
}

TEST_F(FirmwareDownloadSim, ADeviceGetsItsSoftwareVerifiedActivatedAndRestarted) {
    CComp& comp = Device();
    deviceMemory.InstallBootloader(sim::Bytes(300, 0x11));
    // The file takes 1004 bytes, from 0x2000 up to and including 0x23EB. The four slots are placed
    // around that range to show which of them get switched off.
    deviceMemory.SetSlot(1, true, kImageStart, 900);      // the old program: overwritten
    deviceMemory.SetSlot(2, true, 0x6000, 0x100);         // lies above the new image
    deviceMemory.SetSlot(3, true, kImageStart - 8, 4);    // ends just before it
    deviceMemory.SetSlot(4, true, kImageStart + 400, 8);  // inside it: the fallback question
    auto target = MakeDeviceFirmwareTarget(*doc, comp);
    ASSERT_TRUE(CheckBootloader(*target, view));

    FirmwareFile file = CheckedFile(1000, &comp);
    // Queued beforehand, because the question comes up inside DownloadFirmware. It concerns slot
    // 4, whose start 0x2190 lies within the new image.
    ui.Answer(IDYES);
    ASSERT_TRUE(DownloadFirmware(UiOf(TestServices()), file, *target, {kImageStart, false}, view))
        << view.Last();

    // The whole file is stored, length word included, so the program starts with its own length at
    // the start address.
    EXPECT_EQ(deviceMemory.Read(kImageStart, fileBytes.size()), fileBytes);
    EXPECT_TRUE(deviceMemory.SlotActive(1));
    EXPECT_EQ(deviceMemory.SlotProgram(1), kImageStart);
    EXPECT_TRUE(deviceMemory.SlotActive(2));
    EXPECT_TRUE(deviceMemory.SlotActive(3));
    // Slot 4 was overwritten with the user's consent and stays off. Slot 1 was overlapped as well,
    // but is active again because it now describes the new program.
    EXPECT_FALSE(deviceMemory.SlotActive(4));
    // There are two bytes a slot: a download into slot 1 sets the first pair, the fallback
    // download in the next test sets the last. The pairs of slots 2 and 3 read zero although both
    // slots are still active.
    EXPECT_EQ(deviceMemory.ControlBytes(), (sim::Bytes{3, 3, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Restarts(deviceMemory), 1);
    EXPECT_FALSE(sim.WatchedRangeWritten());
    EXPECT_EQ(ui.MessageIds(), (std::vector<int>{kFallbackWouldBeLost, kLoadSucceeded}));
    // The order matters for a download that breaks off: the slot headers are reset before the
    // first data goes out, and the new header is written only after the checksum is determined, so
    // a partial image is not marked active.
    const std::vector<std::string> expected = {"Bootloader wird überprüft...",
                                               "Bootloader OK.",
                                               "File wird eingelesen...",
                                               "Info-Header wird eingelesen...",
                                               "Info-Header werden rückgesetzt...",
                                               "Daten werden übertragen...",
                                               "CRC wird ermittelt...",
                                               "Info-Header wird geschrieben...",
                                               "Bootloader wird gestartet...",
                                               "Software erfolgreich geladen!"};
    EXPECT_EQ(view.statuses, expected);
}

TEST_F(FirmwareDownloadSim, AFallbackDownloadGoesIntoSlotFourWithoutAsking) {
    CComp& comp = Device();
    deviceMemory.SetSlot(1, true, 0x9000, 0x800);
    // The old fallback overlaps the new image, but since the fallback itself is being replaced, no
    // question is asked.
    deviceMemory.SetSlot(4, true, 0x80000000, 0x2000);  // 32-bit addresses
    auto target = MakeDeviceFirmwareTarget(*doc, comp);
    FirmwareFile file = CheckedFile(200, &comp);
    // The second member of the place selects the fallback slot; the other downloads pass false and
    // end up in slot 1.
    ASSERT_TRUE(DownloadFirmware(UiOf(TestServices()), file, *target, {0x80000000, true}, view))
        << view.Last();
    EXPECT_EQ(deviceMemory.Read(0x80000000, fileBytes.size()), fileBytes);
    EXPECT_TRUE(deviceMemory.SlotActive(4));
    EXPECT_EQ(deviceMemory.SlotProgram(4), 0x80000000u);
    EXPECT_TRUE(deviceMemory.SlotActive(1));
    // Only the last pair is set, the one that belongs to slot 4.
    EXPECT_EQ(deviceMemory.ControlBytes(), (sim::Bytes{0, 0, 0, 0, 0, 0, 3, 3}));
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{kLoadSucceeded});
}

TEST_F(FirmwareDownloadSim, BadFilesAndPlacesAreRefusedBeforeAnyTelegram) {
    CComp& comp = Device();
    auto target = MakeDeviceFirmwareTarget(*doc, comp);
    const struct {
        const char* name;
        std::uint32_t start;
        bool growFile;
        std::string status;
    } cases[] = {
        {"ends above 0x10000", 0x10000 - 1000, false,
         "Datenmenge zu groß. Programm-Download abgebrochen!"},
        {"ends above the 32-bit window", 0x80010000 - 1000, false,
         "Datenmenge zu groß. Programm-Download abgebrochen!"},
        {"over the info-header table", 8000, false,
         "Die Software würde Bootloader oder Info-Header überschreiben: sie darf erst ab Adresse "
         "00001fe0 beginnen. Programm-Download abgebrochen!"},
        {"file grew after the check", kImageStart, true,
         "Dateilänge stimmt nicht überein. Programm-Download abgebrochen!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FirmwareFile file = CheckedFile(1000, &comp);
        if (c.growFile) {
            // The file was checked and is still open when one byte is appended, so the download
            // has to compare the length again by itself.
            std::ofstream(path, std::ios::binary | std::ios::app).put('\0');
            FirmwareFile again;
            std::string duration;
            // Drops earlier calls, so that the empty list below speaks for the second check alone.
            ui.calls.clear();
            EXPECT_FALSE(
                CheckFirmwareFile(UiOf(TestServices()), path, &comp, 2400, again, duration));
            EXPECT_TRUE(ui.calls.empty());  // the check beforehand fails silently
        }
        EXPECT_FALSE(DownloadFirmware(UiOf(TestServices()), file, *target, {c.start, false}, view));
        EXPECT_EQ(view.Last(), c.status);
        // The count covers all cases so far, so not even a read of the slot table has gone out for
        // any of them.
        EXPECT_EQ(RadioRequests(), 0u);
    }
}

TEST_F(FirmwareDownloadSim, NoToTheFallbackQuestionStopsBeforeAnythingIsWritten) {
    CComp& comp = Device();
    // The slot starts 16 bytes into the new image, which forces the question.
    deviceMemory.SetSlot(4, true, kImageStart + 16, 8);
    auto target = MakeDeviceFirmwareTarget(*doc, comp);
    FirmwareFile file = CheckedFile(500, &comp);
    ui.Answer(IDNO);
    EXPECT_FALSE(DownloadFirmware(UiOf(TestServices()), file, *target, {kImageStart, false}, view));
    EXPECT_EQ(view.Last(), "Programm-Download durch Benutzer abgebrochen!");
    EXPECT_TRUE(deviceMemory.SlotActive(4));
    // Requests as such are allowed, since the slots must be read to know that the question is
    // needed; only writes, type 49, are ruled out.
    for (const sim::Telegram& t : sim.DeviceRequests(kFirmwareDevice)) EXPECT_NE(t.msgType, 49);
}

// A device or gateway that goes silent half-way, or a user who stops: the run says so, the slot
// that the image overlapped stays off, and the target is not restarted.
TEST_F(FirmwareDownloadSim, FailuresHalfWayAreReportedAndLeaveTheOldSlotOff) {
    CComp& comp = Device();
    const struct {
        const char* name;
        // Run just before the download, so that the points of failure are counted from there and
        // not from the preparation.
        std::function<void()> arrange;
        const char* status;
    } cases[] = {
        {"device silent", [&] { sim.SetDeviceSilentFrom(kFirmwareDevice, 20); },
         "Ladevorgang nicht erfolgreich!"},
        {"gateway gone",
         [&] { installation.VanishAtTelegram(installation.RadioTelegramCount() + 20); },
         "Ladevorgang nicht erfolgreich!"},
        {"user stops", [&] { view.stopAfter = 10; },
         "Programm-Download durch Benutzer abgebrochen!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one installation, so the silent device or vanished gateway of the
        // previous case must be undone before a new file and target are prepared.
        sim.ClearFaults();
        installation.Reappear();
        // A new view also puts stopAfter back to -1.
        view = RecordingView{};
        // The previous case left this slot off. Without switching it on again, the assertion that
        // it ends up off would prove nothing.
        deviceMemory.SetSlot(1, true, kImageStart, 900);
        auto target = MakeDeviceFirmwareTarget(*doc, comp);
        FirmwareFile file = CheckedFile(1000, &comp);
        // Taken as a baseline, because the simulator's counter is not reset between cases.
        const int restartsBefore = deviceMemory.Restarts();
        ui.calls.clear();
        c.arrange();
        EXPECT_FALSE(
            DownloadFirmware(UiOf(TestServices()), file, *target, {kImageStart, false}, view));
        EXPECT_EQ(view.Last(), c.status);
        EXPECT_FALSE(deviceMemory.SlotActive(1));
        // A restart sent by mistake has reached the simulator once it took the line.
        ASSERT_TRUE(sim.WaitUntilLineTaken());
        EXPECT_EQ(deviceMemory.Restarts(), restartsBefore);
        // The failure appears as a status only. There is no fallback question either, since the
        // overlapped slot is slot 1 and not slot 4.
        EXPECT_TRUE(ui.calls.empty());
    }
}

TEST_F(FirmwareDownloadSim, TheGatewayGetsItsSoftwareThroughItsMemoryCommands) {
    CGateway& link = GatewayLinkOf(*doc)->Link();
    gatewayMemory.InstallBootloader(sim::Bytes(1000, 0x42));
    gatewayMemory.SetSlot(1, true, kImageStart, 3000);
    auto target = MakeGatewayFirmwareTarget(link);
    ASSERT_TRUE(CheckBootloader(*target, view));
    // No target is passed: the gateway has no component whose type or hardware could be compared
    // with the header.
    FirmwareFile file = CheckedFile(3000);
    ASSERT_TRUE(DownloadFirmware(UiOf(TestServices()), file, *target, {kImageStart, false}, view))
        << testing::PrintToString(view.statuses);
    // The image is 3004 bytes long with its length word, and it is read back whole, so a chunk
    // that was lost or misplaced on the way would show.
    EXPECT_EQ(gatewayMemory.Read(kImageStart, fileBytes.size()), fileBytes);
    EXPECT_TRUE(gatewayMemory.SlotActive(1));
    EXPECT_EQ(gatewayMemory.ControlBytes(), (sim::Bytes{3, 3, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Restarts(gatewayMemory), 1);
    EXPECT_FALSE(sim.WatchedRangeWritten());
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{kLoadSucceeded});

    // Gone after 10 more chunks of a second download.
    gatewayMemory.SetSlot(1, true, kImageStart, 3000);
    sim.SetCommandSilentFrom(sim::kCmdWriteMemory, 10);
    // The second run gets its own freshly checked file, as the first one has been read through by
    // the download before.
    FirmwareFile second = CheckedFile(3000);
    EXPECT_FALSE(
        DownloadFirmware(UiOf(TestServices()), second, *target, {kImageStart, false}, view));
    EXPECT_EQ(view.Last(), "Ladevorgang nicht erfolgreich!");
    EXPECT_FALSE(gatewayMemory.SlotActive(1));
    ASSERT_TRUE(sim.WaitUntilLineTaken());  // a restart sent by mistake has arrived by then
    // The one restart belongs to the first download; the broken second one must not add to it.
    EXPECT_EQ(gatewayMemory.Restarts(), 1);
}

}  // namespace
