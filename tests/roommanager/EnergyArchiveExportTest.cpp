/*
 * Checks how an energy archive buffer becomes text and how that text reaches a file. Archive
 * builds a ring of 63 entries with a chosen newest index, while EntryLine, Lines and kTail spell
 * out the text expected from it, so both sides must be changed together. The text tests call
 * EnergyArchiveText directly; the file tests run ExportEnergyArchive in a fresh folder and then
 * look at the file and at the messages recorded in ui.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "roommanager/EnergyArchiveExport.h"
#include "roommanager/RMPartTexts.h"
#include "support/ScriptedUi.h"
#include "support/TestServices.h"

namespace {

namespace fs = std::filesystem;

// An archive from 15.3.2024, 13 o'clock; entry i holds 1000 + i, except for a few that show
// the byte order and the unsigned form.
std::vector<std::uint8_t> Archive(std::uint8_t newestIndex) {
    std::vector<std::uint8_t> a(kEnergyArchiveBytes, 0);
    a[0] = 24;
    a[1] = 3;
    a[2] = 15;
    a[3] = 13;
    a[4] = a[5] = 0xEE;  // bytes the export does not read
    a[6] = newestIndex;
    for (int i = 0; i < kEnergyArchiveEntries; ++i) {
        const std::uint32_t v = 1000 + i;
        // The lowest byte goes first: entry 1 is 1001, or 0x3E9, and is stored as E9 03 00 00.
        for (int b = 0; b < 4; ++b) a[12 + 4 * i + b] = static_cast<std::uint8_t>(v >> (8 * b));
    }
    const std::uint8_t entry0[] = {0x10, 0x27, 0x00, 0x00};  // 10000
    const std::uint8_t entry5[] = {0xFF, 0xFF, 0xFF, 0xFF};  // 4294967295, not -1
    const std::uint8_t entry9[] = {0x01, 0x02, 0x03, 0x04};  // 0x04030201
    std::copy(std::begin(entry0), std::end(entry0), a.begin() + 12);
    std::copy(std::begin(entry5), std::end(entry5), a.begin() + 12 + 4 * 5);
    std::copy(std::begin(entry9), std::end(entry9), a.begin() + 12 + 4 * 9);
    return a;
}

std::string EntryLine(int i) {
    if (i == 0) return "10000\r\n";
    if (i == 5) return "4294967295\r\n";
    // Bytes 01 02 03 04 read lowest first give 67305985; the opposite order would give 16909060,
    // so this entry shows a swapped read.
    if (i == 9) return "67305985\r\n";
    return std::to_string(1000 + i) + "\r\n";
}

std::string Lines(int from, int to) {
    std::string out;
    for (int i = from; i <= to; ++i) out += EntryLine(i);
    return out;
}

// Expected from the header bytes in Archive: byte 2 is the day, byte 1 the month, byte 0 the year
// less 2000 and byte 3 the hour. The newest index follows directly, with no line end after it.
const std::string kTail = "Timestamp: 15:3:2024 13:00\r\nArchivIndex: ";

// Binary mode keeps the \r\n pairs as they are on disk, so comparisons see the exact bytes.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class EnergyArchiveFile : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep test runs in parallel from sharing a folder.
        dir = fs::temp_directory_path() /
              ("rm_archive_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
    ScriptedUi ui;
};

TEST(EnergyArchiveText, RingIsWrittenOldestFirst) {
    struct Case {
        int newest;
        std::string entries;
    };
    // The oldest entry is the one after the newest: with newest 30 the text runs from 31 to 62 and
    // then from 0 to 30. With 62 the next index wraps to 0, which leaves a single run.
    const Case cases[] = {
        {0, Lines(1, 62) + Lines(0, 0)},
        {62, Lines(0, 62)},
        {30, Lines(31, 62) + Lines(0, 30)},
        {61, Lines(62, 62) + Lines(0, 61)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.newest);
        const auto text = EnergyArchiveText(Archive(static_cast<std::uint8_t>(c.newest)));
        ASSERT_TRUE(text);
        EXPECT_EQ(*text, c.entries + kTail + std::to_string(c.newest));
    }
}

TEST(EnergyArchiveText, IndexOutsideTheRingOrShortBufferGivesNothing) {
    EXPECT_FALSE(EnergyArchiveText(Archive(63)));
    EXPECT_FALSE(EnergyArchiveText(Archive(255)));
    const auto full = Archive(0);
    // The ring ends at byte 12 + 63 * 4 = 264.
    EXPECT_TRUE(EnergyArchiveText(std::span(full).first(264)));
    EXPECT_FALSE(EnergyArchiveText(std::span(full).first(263)));
    EXPECT_FALSE(EnergyArchiveText({}));
}

TEST_F(EnergyArchiveFile, WritesTheFileReplacingAnOldOneAndSaysWhere) {
    const fs::path file = dir / "Energie Küche.txt";
    // The unnamed stream is closed at the end of the statement, so the old content is on disk
    // before the export opens the file.
    std::ofstream(file) << std::string(5000, 'x');  // longer than the export: must be truncated

    EXPECT_TRUE(ExportEnergyArchive(UiOf(TestServices()), Archive(0), file.string()));

    EXPECT_EQ(ReadFile(file), Lines(1, 62) + Lines(0, 0) + kTail + "0");
    ASSERT_EQ(ui.MessageIds(), std::vector<int>{IDS_RM_ARCHIVE_EXPORTED});
    EXPECT_EQ(ui.calls.back().text,
              "Die Energiedaten aus dem RM wurden in '" + file.string() + "' abgelegt.");
}

TEST_F(EnergyArchiveFile, BadRingIndexWritesNothingAndSaysSo) {
    const fs::path fresh = dir / "neu.txt";
    const fs::path old = dir / "alt.txt";
    std::ofstream(old) << "alte Daten";

    // The index has to be checked before the file is opened for writing; otherwise neu.txt would
    // appear and alt.txt would be emptied.
    EXPECT_FALSE(ExportEnergyArchive(UiOf(TestServices()), Archive(200), fresh.string()));
    EXPECT_FALSE(ExportEnergyArchive(UiOf(TestServices()), Archive(63), old.string()));

    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_EQ(ReadFile(old), "alte Daten");
    EXPECT_EQ(ui.MessageIds(),
              (std::vector<int>{IDS_RM_ARCHIVE_BAD_INDEX, IDS_RM_ARCHIVE_BAD_INDEX}));
    EXPECT_NE(ui.calls[0].text.find("(Archivindex 200)"), std::string::npos) << ui.calls[0].text;
}

TEST_F(EnergyArchiveFile, FileThatCannotBeCreatedIsAFailure) {
    const fs::path file = dir / "fehlt" / "archiv.txt";  // its folder does not exist

    EXPECT_FALSE(ExportEnergyArchive(UiOf(TestServices()), Archive(0), file.string()));

    EXPECT_EQ(ui.MessageIds(), std::vector<int>{IDS_RM_ARCHIVE_WRITE_FAILED});
    EXPECT_EQ(ui.calls[0].text.find("Die Datei '" + file.string() + "'"), 0u) << ui.calls[0].text;
}

}  // namespace
