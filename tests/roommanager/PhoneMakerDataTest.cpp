/*
 * Covers the path of a phone-maker file from its raw lines to the phone data record. The first
 * tests check line splitting and bounded numbers, the next ones parse whole files from string
 * streams, and the model tests apply a parsed or hand-made model to a CRMBluetoothHandyInfo. The
 * fixture tests load a real file from a temporary folder and count the messages shown. They share
 * one PhoneMakerData instance, which has to be forgotten before and after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Ui.h"
#include "platform/UserData.h"
#include "roommanager/PhoneMakerData.h"
#include "roommanager/RMBluetoothHandyInfo.h"
#include "roommanager/RMModemTexts.h"
#include "support/ScriptedUi.h"
#include "support/TestServices.h"

namespace {

// A phone-maker file: version line, optional version text, makers with their models.
struct FileBuilder {
    std::string text;
    // Returns the builder itself, so calls can be chained in the order of the file's lines.
    FileBuilder& Line(const std::string& line) {
        text += line + "\n";
        return *this;
    }
    // Writes the name and then one line per value. Version 1 files have 12 values for a model,
    // while the version 3 files here have 16.
    FileBuilder& Model(const std::string& name, int values) {
        Line(name);
        for (int i = 0; i < values; ++i) Line("v" + std::to_string(i));
        return *this;
    }
    // The model count is written before the models, whose names derive from the maker: Maker("A",
    // 2) gives "A-0" and "A-1".
    FileBuilder& Maker(const std::string& name, int models, int values = 16) {
        Line(name).Line(std::to_string(models));
        for (int j = 0; j < models; ++j) Model(name + "-" + std::to_string(j), values);
        return *this;
    }
};

// Version 3 has a version text between the version and the maker count, hence the extra line
// "V3.1".
std::string Makers(int count, int models = 1) {
    FileBuilder file;
    file.Line("3").Line("V3.1").Line(std::to_string(count));
    for (int i = 0; i < count; ++i) file.Maker("M" + std::to_string(i), models);
    return file.text;
}

// One row of the parse table. The maker count is the one expected after parsing, which is 0 for a
// file that is rejected.
struct ParseCase {
    const char* name;
    std::string file;
    PhoneMakerData::Outcome outcome;
    int makers;
};

class PhoneMakerFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the folder name, which keeps the tests of this fixture out of
        // each other's files.
        folder = std::filesystem::temp_directory_path() /
                 ("zk_phone_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        SetUserDataFolder(TestState(), folder);
        // The instance outlives a single test, so data and the read mark of an earlier test have
        // to go before this one starts.
        data().Forget();
    }
    void TearDown() override {
        data().Forget();
        // The user data folder is reset before the directory is deleted, so the shared state does
        // not keep pointing at a removed folder.
        SetUserDataFolder(TestState(), {});
        std::filesystem::remove_all(folder);
    }
    static PhoneMakerData& data() { return PhoneMakerData::Instance(TestState()); }
    void Write(const std::string& text) {
        // Binary mode keeps line feeds from being turned into CR LF on Windows. The temporary
        // stream closes at the end of the statement, so the text is on disk before a load follows.
        std::ofstream(folder / PhoneMakerData::kFileName, std::ios::binary) << text;
    }
    std::filesystem::path folder;
    ScriptedUi ui;
};

TEST(PhoneMakerLines, EndAtLineFeedOrTabDropCarriageReturnsAndSplitLongLines) {
    std::string longLine(150, 'a');
    // Cycling through the alphabet makes neighbouring characters differ, so the comparison shows
    // exactly where the line was split. Of the 150 characters the first call returns 101, index
    // 101 is dropped, and the second call returns the remaining 48.
    for (int i = 0; i < 150; ++i) longLine[i] = static_cast<char>('A' + i % 26);
    std::istringstream in("one\r\ntwo\tthree\n" + longLine + "\nlast");
    EXPECT_EQ(ReadFileLine(in), "one");
    EXPECT_EQ(ReadFileLine(in), "two");
    EXPECT_EQ(ReadFileLine(in), "three");
    EXPECT_EQ(ReadFileLine(in), longLine.substr(0, 101));
    EXPECT_EQ(ReadFileLine(in), longLine.substr(102));  // the 102nd character is lost
    EXPECT_EQ(ReadFileLine(in), "last");
    // Past the end of the stream a line reads as empty, without an error.
    EXPECT_EQ(ReadFileLine(in), "");
}

// A value beyond the limit comes back as limit + 1, or as its negative, so a caller can still tell
// that it was too large. With limit 50 the text "99999999999" gives 51 and "-99999999999" gives
// -51. Digits too many for 64 bits behave the same way. Leading blanks and trailing letters are
// ignored, and a text without a number gives 0.
TEST(PhoneMakerLines, NumbersNeverOverflow) {
    struct Case {
        const char* text;
        std::int64_t limit;
        std::int64_t expected;
    } cases[] = {
        {"50", 50, 50},
        {"51", 50, 51},
        {"99999999999", 50, 51},
        {"99999999999999999999999", 2147483647, 2147483648},
        {" 7x", 50, 7},
        {"", 50, 0},
        {"abc", 50, 0},
        {"-3", 50, -3},
        {"-99999999999", 50, -51},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadBoundedNumber(c.text, c.limit), c.expected) << c.text;
}

TEST(PhoneMakerParse, TableOfFiles) {
    using O = PhoneMakerData::Outcome;
    FileBuilder thirdMakerTooMany;
    // The first two makers are well formed and the fault comes at the third, so this case shows
    // that makers read before a fault are not kept.
    thirdMakerTooMany.Line("2").Line("4").Maker("A", 1).Maker("B", 2).Line("C").Line("201").Maker(
        "D", 1);
    const ParseCase cases[] = {
        {"version 2 without makers", "2\n0\n", O::Valid, 0},
        {"50 makers", Makers(50), O::Valid, 50},
        {"51 makers", Makers(51), O::Faulty, 0},
        {"huge maker count", "3\nV\n99999999999\n", O::Faulty, 0},
        {"negative maker count", "2\n-1\n", O::Faulty, 0},
        {"third maker with 201 models", thirdMakerTooMany.text, O::Faulty, 0},
        {"huge model count", "2\n1\nA\n99999999999\n", O::Faulty, 0},
        {"version 4", "4\n0\n", O::Outdated, 0},
        {"version 0", "0\n0\n", O::Outdated, 0},
        {"huge version", "99999999999\n0\n", O::Outdated, 0},
        {"negative version", "-2\n0\n", O::Outdated, 0},
        {"empty file", "", O::Outdated, 0},
    };
    for (const ParseCase& c : cases) {
        // A fresh object for each row keeps the makers of one file from hiding a wrong count in
        // the next.
        PhoneMakerData data;
        std::istringstream in(c.file);
        EXPECT_EQ(data.Parse(in), c.outcome) << c.name;
        EXPECT_EQ(data.MakerCount(), c.makers) << c.name;
        EXPECT_EQ(data.IsValid(), c.outcome == O::Valid) << c.name;
    }
}

TEST(PhoneMakerParse, VersionsGiveVersionTextAndValueCounts) {
    PhoneMakerData data;
    std::istringstream v3("3\nHandy V7\n1\nNokia\n2\n" + FileBuilder().Model("N1", 16).text +
                          FileBuilder().Model("N2", 16).text);
    ASSERT_EQ(data.Parse(v3), PhoneMakerData::Outcome::Valid);
    EXPECT_EQ(data.VersionText(), "Handy V7");
    ASSERT_NE(data.Model(0, 1), nullptr);
    EXPECT_EQ(data.Model(0, 1)->name, "N2");
    EXPECT_EQ(data.Model(0, 1)->values[15], "v15");

    // The same object parses again on purpose: the earlier model at this position had 16 values,
    // so an old "v12" must not show through where version 1 supplies only 12.
    std::istringstream v1("1\n1\nSiemens\n1\n" + FileBuilder().Model("S1", 12).text);
    ASSERT_EQ(data.Parse(v1), PhoneMakerData::Outcome::Valid);
    EXPECT_EQ(data.VersionText(), "Handy V7");  // version 1 keeps it
    const PhoneModel* model = data.Model(0, 0);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->values[11], "v11");
    EXPECT_EQ(model->values[12], "");
    EXPECT_FALSE(model->IsPresent(12));

    // Version 2 clears the version text, unlike version 1, which leaves the one from the previous
    // file.
    std::istringstream v2("2\n0\n");
    ASSERT_EQ(data.Parse(v2), PhoneMakerData::Outcome::Valid);
    EXPECT_EQ(data.VersionText(), "");
}

TEST(PhoneMakerParse, TextsAreSingleByteAndLinesCountBytes) {
    PhoneMakerData data;
    // "Gerät" in Windows-1252; a value of 101 "ä" fits its line although it takes 202 bytes here.
    const std::string longValue(101, '\xE4');
    std::istringstream in("3\nHandy-Datei f\xFCr V3\n1\nGer\xE4t\n1\nM\n" + longValue + "\n");
    ASSERT_EQ(data.Parse(in), PhoneMakerData::Outcome::Valid);
    EXPECT_EQ(data.VersionText(), "Handy-Datei für V3");
    EXPECT_EQ(data.Maker(0)->name, "Gerät");
    std::string umlauts;
    for (int i = 0; i < 101; ++i) umlauts += "ä";
    EXPECT_EQ(data.Model(0, 0)->values[0], umlauts);
    // Were the line limit applied to the converted text of 202 bytes, the rest of the line would
    // land in this next value.
    EXPECT_EQ(data.Model(0, 0)->values[1], "");
}

TEST(PhoneMakerParse, IndexesOutsideTheTablesNameNothing) {
    PhoneMakerData data;
    std::istringstream in(FileBuilder().Line("2").Line("1").Maker("A", 2).text);
    ASSERT_EQ(data.Parse(in), PhoneMakerData::Outcome::Valid);
    EXPECT_NE(data.Model(0, 1), nullptr);
    // The file has one maker with two models, so these pairs lie just past either table, below
    // zero, or far outside.
    for (auto [maker, model] : {std::pair{0, 2}, {1, 0}, {-1, 0}, {0, -1}, {0x9999, 0x9999}}) {
        EXPECT_EQ(data.Model(maker, model), nullptr) << maker << "/" << model;
    }
    EXPECT_EQ(data.Maker(-1), nullptr);
}

TEST(PhoneModelChoice, CopiesValuesAndDerivesNumbers) {
    PhoneModel model;
    model.name = "X";
    for (int i = 0; i < 16; ++i) {
        model.values[i] = "t" + std::to_string(i);
        // A value counts as present only when it is marked as read, so a hand-made model has to
        // set the marks itself.
        model.read[i] = true;
    }
    model.values[6] = "AT+Cxxx";
    model.values[13] = "7";
    model.values[7] = ".";  // a value beginning with "." counts as absent
    model.values[14] = "";  // an empty line counts as present
    CRMBluetoothHandyInfo phone;
    // The old number 99 shows that applying a model replaces what the phone data held.
    phone.SetValue1(13, 99);
    ApplyPhoneModel(&model, phone);
    EXPECT_EQ(phone.Text1(0), "t0");
    EXPECT_EQ(phone.Text1(15), "t15");
    // Number 6 depends on the text at the same index: "AT+Cxxx" gives 1 here and "xxxA" gives 0
    // below. Number 13 is the text read as a number. Numbers 7 and 14 show absence: 1 for the
    // value beginning with a dot, 0 for the empty but present line.
    EXPECT_EQ(phone.Value1(6), 1);
    EXPECT_EQ(phone.Value1(13), 7);
    EXPECT_EQ(phone.Value1(7), 1);
    EXPECT_EQ(phone.Value1(14), 0);

    model.values[6] = "xxxA";
    // The leading dot makes the value absent, so the number becomes 0 and is not parsed from the
    // digit behind it.
    model.values[13] = ".5";
    ApplyPhoneModel(&model, phone);
    EXPECT_EQ(phone.Value1(6), 0);
    EXPECT_EQ(phone.Value1(13), 0);

    model.values[13] = "99999999999";  // beyond 32 bits: stays the largest number
    ApplyPhoneModel(&model, phone);
    EXPECT_EQ(phone.Value1(13), INT32_MAX);
    model.values[13] = "-99999999999";
    ApplyPhoneModel(&model, phone);
    EXPECT_EQ(phone.Value1(13), INT32_MIN);

    // A null model is allowed and empties the sixteen texts.
    ApplyPhoneModel(nullptr, phone);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(phone.Text1(i), "") << i;
}

TEST(PhoneModelChoice, VersionOneModelLacksItsLastFourValues) {
    PhoneMakerData data;
    std::istringstream in("1\n1\nA\n1\n" + FileBuilder().Model("A1", 12).text);
    ASSERT_EQ(data.Parse(in), PhoneMakerData::Outcome::Valid);
    CRMBluetoothHandyInfo phone;
    // The old text has to disappear although the model has no value at index 12.
    phone.SetText1(12, "old");
    ApplyPhoneModel(data.Model(0, 0), phone);
    EXPECT_EQ(phone.Text1(12), "");
    EXPECT_EQ(phone.Value1(13), 0);
    // Value 14 was not in the file, so it is flagged as absent, whereas an empty line in the file
    // would give 0.
    EXPECT_EQ(phone.Value1(14), 1);
}

// A missing file does not count as read, so each load tries again and reports again. Once the file
// exists, the next load succeeds without a restart or a call to Forget.
TEST_F(PhoneMakerFile, MissingFileIsReportedAtEveryAttempt) {
    data().LoadPhoneMakerData(UiOf(TestServices()), UserDataFolder(TestState()));
    data().LoadPhoneMakerData(UiOf(TestServices()), UserDataFolder(TestState()));
    EXPECT_EQ(ui.CountMessages(modem_text::kPhoneFileMissing), 2);
    EXPECT_FALSE(data().HasBeenRead());
    EXPECT_FALSE(data().IsValid());

    // A maker without models is valid and still counts as a maker.
    Write("2\n1\nA\n0\n");
    data().LoadPhoneMakerData(UiOf(TestServices()), UserDataFolder(TestState()));
    EXPECT_TRUE(data().IsValid());
    EXPECT_EQ(data().MakerCount(), 1);
    EXPECT_EQ(ui.CountMessages(modem_text::kPhoneFileMissing), 2);
}

// Unlike a missing file, a rejected one counts as read, so the second load adds no message and the
// table stays empty.
TEST_F(PhoneMakerFile, FaultyAndOutdatedFilesAreReportedOncePerRun) {
    struct Case {
        std::string file;
        int message;
    } cases[] = {{Makers(51), modem_text::kPhoneFileFaulty},
                 {"99999999999\n", modem_text::kPhoneFileOutdated}};
    for (const Case& c : cases) {
        // Without this the read mark of the first file would keep the second one from being
        // loaded.
        data().Forget();
        Write(c.file);
        data().LoadPhoneMakerData(UiOf(TestServices()), UserDataFolder(TestState()));
        data().LoadPhoneMakerData(UiOf(TestServices()), UserDataFolder(TestState()));
        EXPECT_EQ(ui.CountMessages(c.message), 1) << c.message;
        EXPECT_TRUE(data().HasBeenRead());
        EXPECT_EQ(data().MakerCount(), 0);
    }
    EXPECT_NE(LoadString(modem_text::kPhoneFileOutdated).find("www."), std::string::npos);
}

}  // namespace
