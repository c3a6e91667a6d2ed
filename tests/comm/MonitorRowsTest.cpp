// The message monitor's list without its window: the filter, which entries become rows and
// their seven texts, the text file and the automatic save's periods and names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "comm/MonitorRows.h"
#include "model/Msg.h"
#include "model/TelegramTypes.h"
#include "model/ZinkoDoc.h"
#include "platform/Decimal.h"
#include "platform/Format.h"
#include "support/ArchiveTestUtil.h"
#include "support/TestServices.h"

namespace {

namespace fs = std::filesystem;

// struct tm counts years from 1900 and months from 0, so October 2011 becomes tm_year 111 and
// tm_mon 9. Value initialisation leaves the seconds and the other fields at zero.
std::tm Local(int year, int month, int day, int hour, int minute) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    return t;
}

// Binary mode keeps line ends and single bytes as they are on disk, which the exact comparison of
// the written file needs. A file that cannot be opened gives an empty string.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(MonitorFilter, TextsAndValues) {
    // A text that names no message type is refused (nothing) and stays as typed.
    struct Case {
        std::string text;
        // 0 and no value are different answers: 0 is the filter that lets all types through, no
        // value means that the text was refused.
        std::optional<int> value;
        std::string rewritten;
    };
    // Digits are read as hexadecimal with or without 0x, so "51" gives 0x51. An accepted number
    // comes back in lower case with at least two digits (" 7 " becomes "0x07"), while 0 and the
    // empty text come back as "alle". The whole text has to be a number up to 0xFFFF: "10000" is
    // one too large and "51xyz" has a rest.
    const Case cases[] = {
        {"alle", 0, "alle"},
        {"gateway", 0xFFF0, "gateway"},
        {"nicht alle", 0, "nicht alle"},
        {"51", 0x51, "0x51"},
        {"0x51", 0x51, "0x51"},
        {" 7 ", 7, "0x07"},
        {"1F0", 0x1F0, "0x1f0"},
        {"ffff", 0xFFFF, "0xffff"},
        {"0", 0, "alle"},
        {"", 0, "alle"},
        {"Gate", std::nullopt, "Gate"},
        {"xyz", std::nullopt, "xyz"},
        {"zz,999999999999", std::nullopt, "zz,999999999999"},
        {"999999999999", std::nullopt, "999999999999"},
        {"10000", std::nullopt, "10000"},
        {"51xyz", std::nullopt, "51xyz"},
        {"0x", std::nullopt, "0x"},
        {"-1", std::nullopt, "-1"},
    };
    for (const Case& c : cases) {
        // The parser rewrites its argument, so it gets a copy and c.text still names the case in a
        // failure message.
        std::string text = c.text;
        EXPECT_EQ(ParseMonitorFilter(text), c.value) << c.text;
        EXPECT_EQ(text, c.rewritten) << c.text;
    }
    EXPECT_EQ(MonitorFilterText(0), "alle");
    EXPECT_EQ(MonitorFilterText(0xFFF0), "gateway");
    EXPECT_EQ(MonitorFilterText(0x51), "0x51");
}

class MonitorFeedTest : public testing::Test {
protected:
    // Serial 500 is the srcSerial that Receive uses, so the telegrams come from a known component.
    void SetUp() override {
        doc.comps.push_back(std::make_unique<CComp>(TestServices(), 16, 500, true, 0));
        doc.comps.back()->name = "Licht";
    }

    // A telegram from the component received at 3 October 2011 06:37:00 plus `seconds`.
    CMsg& Receive(int type, std::int32_t seconds, std::int32_t stamp, bool valid = true) {
        auto msg = std::make_unique<CMsg>();
        msg->valid = valid;
        msg->msgType = type;
        msg->msgClass = kClassDirect;
        msg->srcSerial = 500;
        msg->dstSerial = CMsg::kToolSerial;
        // The type comes first and 18 is 0x12, hence "00  00  12" in the row of a failed telegram.
        // The length matters too: three bytes give the 56 units of air time that
        // RowTextsAndColours subtracts.
        msg->raw = {static_cast<std::uint8_t>(type), 0, 18};
        msg->receiveTime = static_cast<std::int32_t>(std::mktime(&base)) + seconds;
        msg->trailerTimeStamp = stamp;
        // The level is held in tenths without its sign: 623 appears as "-62,3".
        msg->trailerLevel = 623;
        doc.messageLog.push_back(std::move(msg));
        // The log owns the entry through a pointer, so the reference survives further entries but
        // not DeleteMessageLog.
        return *doc.messageLog.back();
    }
    void Notice() { doc.LogGatewayEvent(51, 2); }

    std::vector<std::string> Messages(const std::vector<MonitorRow>& rows) {
        std::vector<std::string> texts;
        for (const MonitorRow& row : rows) texts.push_back(row.cells[kColumnMessage]);
        return texts;
    }

    std::tm base = Local(2011, 10, 3, 6, 37);
    CZinkoDoc doc{true, TestServices()};
    MonitorOptions options;
    MonitorView view;
    // The feed remembers between calls how far it has read the log, so the order of the NewRows
    // calls within a test matters.
    MonitorFeed feed;
};

TEST_F(MonitorFeedTest, FilterAndErrorsChooseTheRows) {
    Receive(MSG_ON, 0, 0);
    Receive(MSG_OFF, 1, 0);  // type 0x51
    Notice();
    Receive(0, 2, 0, false);  // a telegram that failed its check is not decoded
    struct Case {
        int filter;
        bool errors;
        std::vector<std::string> messages;
    };
    // Errors switched off hides both the gateway notice and the failed telegram. The gateway
    // filter 0xFFF0 does not override that: it yields the notice only with errors on. A type
    // filter drops notices and failed telegrams even with errors on.
    const Case cases[] = {
        {0, false, {"<ON> -> Gateway", "<OFF> -> Gateway"}},
        {0,
         true,
         {"<ON> -> Gateway", "<OFF> -> Gateway",
          "Beim Laden war(en) 2 Sendewiederholung(en) nötig. (51, 2)", "00  00  12  CRC Error"}},
        {0xFFF0, false, {}},
        {0xFFF0, true, {"Beim Laden war(en) 2 Sendewiederholung(en) nötig. (51, 2)"}},
        {0x51, true, {"<OFF> -> Gateway"}},
        {MSG_TOGGLE, true, {}},
    };
    for (const Case& c : cases) {
        options.showErrors = c.errors;
        view.filter = c.filter;
        // The fourth argument asks for a rebuild from the first entry. Without it the second case
        // would find no new entries.
        EXPECT_EQ(Messages(feed.NewRows(doc, options, view, true, false)), c.messages) << c.filter;
    }
}

// One stamp unit is 0.000104 seconds. The second telegram has stamp 20231, shown as "2,1040", and
// lies 19231 units after the first, shown as "+2,0000". Less the 56 units of air time, 19175 units
// remain, which is "+1,9942".
TEST_F(MonitorFeedTest, RowTextsAndColours) {
    Receive(MSG_ON, 0, 1000);
    Receive(MSG_OFF, 2, 1000 + 19231);
    Receive(MSG_ON, 32, 0);
    options.timeDifference = true;
    options.timeBetween = true;
    options.coloured = true;
    const std::vector<MonitorRow> rows = feed.NewRows(doc, options, view, true, false);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].cells,
              (std::array<std::string, kMonitorColumns>{
                  "3.10.2011", "06:37:02", "2,1040", "+2,0000",
                  "+" + DecimalText((19231 - 56) * 0.000104, 4), "<OFF> -> Gateway", "-62,3"}));
    // The first row has no predecessor to measure from.
    EXPECT_EQ(rows[0].cells[kColumnDifference], "+?");
    // The third telegram carries stamp 0, so the receive times are used instead: 32 - 2 = 30 whole
    // seconds.
    EXPECT_EQ(rows[2].cells[kColumnDifference], "+30 Sek");
    EXPECT_EQ(rows[0].colour, (MonitorColour{0, 0, 128}));

    // Options off: empty columns, no colour; the time reference is not moved.
    options = MonitorOptions{};
    // Date and time are on by default, unlike the differences and the colour, so they have to be
    // switched off by hand.
    options.showDate = false;
    options.showTime = false;
    const std::vector<MonitorRow> plain = feed.NewRows(doc, options, view, true, false);
    // Stamp, message and level do not depend on these options and stay filled.
    EXPECT_EQ(plain[1].cells, (std::array<std::string, kMonitorColumns>{
                                  "", "", "2,1040", "", "", "<OFF> -> Gateway", "-62,3"}));
    EXPECT_FALSE(plain[1].colour);

    view.format = kMonitorProtocol;
    EXPECT_EQ(feed.NewRows(doc, options, view, true, false)[0].cells[kColumnMessage],
              "TelNr:00, direkt, user event, Batterie:0, RSSI:0");
}

// The last two arguments of NewRows are rebuild and stopped. With both false a call returns just
// the entries added since the previous one.
TEST_F(MonitorFeedTest, OnlyNewEntriesAreExaminedAndStopHoldsThemBack) {
    Receive(MSG_ON, 0, 0);
    EXPECT_EQ(feed.NewRows(doc, options, view, true, false).size(), 1u);
    EXPECT_TRUE(feed.NewRows(doc, options, view, false, false).empty());
    Receive(MSG_OFF, 1, 0);
    Receive(MSG_ON, 2, 0);
    EXPECT_TRUE(feed.NewRows(doc, options, view, false, true).empty());  // stopped
    // The stopped call did not move the feed on, so both telegrams held back arrive now, in log
    // order.
    EXPECT_EQ(Messages(feed.NewRows(doc, options, view, false, false)),
              (std::vector<std::string>{"<OFF> -> Gateway", "<ON> -> Gateway"}));
    EXPECT_EQ(feed.NextIndex(), 3u);
    // A rebuild while stopped shows everything.
    EXPECT_EQ(feed.NewRows(doc, options, view, true, true).size(), 3u);
    // A log emptied elsewhere starts the feed afresh.
    doc.DeleteMessageLog();
    // The feed had gone through three entries and the log now holds one. Reading on from index 3
    // would miss it.
    Receive(MSG_OFF, 3, 0);
    EXPECT_EQ(Messages(feed.NewRows(doc, options, view, false, false)),
              (std::vector<std::string>{"<OFF> -> Gateway"}));
}

TEST_F(MonitorFeedTest, TheFileHoldsTheRowsTabSeparatedInTheSingleByteCodePage) {
    const fs::path dir = fs::temp_directory_path() / "zk_monitor_file";
    fs::create_directories(dir);
    const fs::path path = dir / "Monitor.txt";
    {
        // The older content is longer than a line of the new file, so remains of it would show up
        // in the comparison. The inner block closes the stream before the file is written again.
        std::ofstream old(path);
        old << "an older and longer file that is replaced completely\n";
    }
    const std::vector<std::array<std::string, kMonitorColumns>> rows = {
        {"3.10.2011", "06:37:00", "0,1040", "", "", "<ON> -> Gateway", "-62,3"},
        {"3.10.2011", "06:37:02", "2,1040", "+2,0000", "", "<GERÄTEZUSTAND> -> Küche", "-60,0"},
        {"", "", "0,0000", "", "", "Beim Laden war(en) 2 Sendewiederholung(en) nötig. (51, 2)",
         "-0,0"},
    };
    ASSERT_TRUE(WriteMonitorFile(path, rows));
    // Empty cells keep their tabs, so each line has six. Ä, ü and ö become the single bytes C4, FC
    // and F6. The literal is split after \xFC because the c of "che" is a hexadecimal digit and
    // would be taken into the escape.
    EXPECT_EQ(
        ReadAll(path),
        "3.10.2011\t06:37:00\t0,1040\t\t\t<ON> -> Gateway\t-62,3\n"
        "3.10.2011\t06:37:02\t2,1040\t+2,0000\t\t<GER\xC4TEZUSTAND> -> K\xFC"
        "che\t-60,0\n"
        "\t\t0,0000\t\t\tBeim Laden war(en) 2 Sendewiederholung(en) n\xF6tig. (51, 2)\t-0,0\n");
    // A missing directory is not created; the call reports failure.
    EXPECT_FALSE(WriteMonitorFile(dir / "missing" / "Monitor.txt", rows));
    fs::remove_all(dir);
}

TEST(MonitorAutoSave, PeriodsAndNames) {
    struct Case {
        int mode;
        int hour;
        int minute;
        bool holds;
    };
    // Modes 1 and 2 look at the minute: 6:35 fits mode 1, and 6:00 but not 6:37 fits mode 2. Modes
    // 3 to 5 go by the hour, so 6:37, 12:05 and 0:59 still hold. Mode 0 does not hold even at
    // midnight.
    const Case cases[] = {
        {1, 6, 35, true}, {1, 6, 37, false}, {2, 6, 0, true},  {2, 6, 37, false},
        {3, 6, 37, true}, {3, 7, 0, false},  {4, 12, 5, true}, {4, 6, 0, false},
        {5, 0, 59, true}, {5, 6, 0, false},  {0, 0, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AutoSavePeriodHolds(c.mode, Local(2011, 10, 3, c.hour, c.minute)), c.holds)
            << c.mode << " " << c.hour << ":" << c.minute;
    }
    const std::tm t = Local(2011, 10, 3, 6, 37);
    EXPECT_EQ(AutoSaveFileName("/home/a/mon.txt", t), "/home/a/mon_2011-10-03_06h37.txt");
    EXPECT_EQ(AutoSaveFileName("/home/a/mon", t), "/home/a/mon_2011-10-03_06h37");
    // A dot in a directory name does not start an extension, so the time goes to the end. In the
    // next case just the last dot counts and "mon.2" stays together.
    EXPECT_EQ(AutoSaveFileName("/home/a.b/mon", t), "/home/a.b/mon_2011-10-03_06h37");
    EXPECT_EQ(AutoSaveFileName("mon.2.txt", t), "mon.2_2011-10-03_06h37.txt");
}

TEST(MonitorAutoSave, OncePerPeriodAndNeverWithoutABaseName) {
    // Due keeps state between calls, so one object gets the times in ascending order.
    MonitorAutoSave save;
    const std::string base = "/tmp/mon.txt";
    // "alle 6 Stunden" at 06:37: at once, then not again in the same period.
    EXPECT_EQ(save.Due(3, base, Local(2011, 10, 3, 6, 37)), "/tmp/mon_2011-10-03_06h37.txt");
    EXPECT_FALSE(save.Due(3, base, Local(2011, 10, 3, 6, 38)));
    EXPECT_FALSE(save.Due(3, base, Local(2011, 10, 3, 6, 59)));
    EXPECT_FALSE(save.Due(3, base, Local(2011, 10, 3, 7, 0)));  // the period is over
    // Hour 12 opens a new period after the call at 7:00 fell outside one, so a file is due again.
    EXPECT_EQ(save.Due(3, base, Local(2011, 10, 3, 12, 0)), "/tmp/mon_2011-10-03_12h00.txt");

    // A fresh object, so an earlier save cannot be the reason for the empty results. The first
    // call fails for want of a name, the second because mode 0 is off.
    MonitorAutoSave unnamed;
    EXPECT_FALSE(unnamed.Due(2, "", Local(2011, 10, 3, 6, 0)));
    EXPECT_FALSE(unnamed.Due(0, base, Local(2011, 10, 3, 6, 0)));
}

}  // namespace
