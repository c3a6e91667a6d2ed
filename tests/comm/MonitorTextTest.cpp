// The message monitor's texts of log entries: the three display formats, the decoded payloads
// by sender type, the gateway notices, the time differences, bounded reads of short payloads,
// and the secret memory bytes.
#include <gtest/gtest.h>

#include "TelegramFrames.h"
#include "comm/MonitorText.h"
#include "comm/SecretMemory.h"
#include "comm/ZinkoDocGateway.h"
#include "model/Msg.h"
#include "model/RoutingRecords.h"
#include "model/TelegramTypes.h"
#include "model/ZinkoDoc.h"
#include "platform/Decimal.h"
#include "platform/Format.h"
#include "support/ArchiveTestUtil.h"
#include "support/TestServices.h"

namespace {

constexpr std::uint32_t kSensor = 0x00030001;
constexpr std::uint32_t kRouter = 0x00030002;
// In decimal this is 196611, the number that the expected texts show where no name is found.
constexpr std::uint32_t kStranger = 0x00030003;  // no component

// The length byte counts the whole frame: start byte, itself, type, body and end byte. A body of
// {51, 3} with type 2 gives 5A 06 02 33 03 A5. The cast to one byte limits the body to 251 bytes.
Bytes NoticeFrame(std::uint8_t type, const Bytes& body) {
    return Cat({{0x5A, static_cast<std::uint8_t>(body.size() + 4), type}, body, {0xA5}});
}

class MonitorTextTest : public testing::Test {
protected:
    void SetUp() override {
        Add(1, kSensor, "Taster Flur");
        Add(52, kRouter, "Router");
    }
    // The switch belongs to TestState() and not to this fixture, so it is put back after each
    // test, even one that stopped at a failed assertion. Otherwise later tests would see
    // hexadecimal addresses.
    void TearDown() override { SetAddressNamesInHex(TestState(), false); }

    CComp& Add(int type, std::uint32_t id, const std::string& name) {
        doc.comps.push_back(std::make_unique<CComp>(TestServices(), type, id, true, 0));
        doc.comps.back()->name = name;
        // doc.comps owns the component through a pointer, so the reference outlives the adding of
        // further ones.
        return *doc.comps.back();
    }

    // A valid class-1 telegram as the decoder receives it.
    static std::unique_ptr<CMsg> Telegram(int type, std::uint32_t src, std::uint32_t dst,
                                          int dataType, Bytes payload) {
        auto msg = std::make_unique<CMsg>();
        // Set by hand, because a message built here does not pass through FromFrame and its check.
        msg->valid = true;
        msg->msgType = type;
        msg->msgClass = kClassDirect;
        msg->srcSerial = src;
        msg->dstSerial = dst;
        msg->dataType = dataType;
        msg->payload = std::move(payload);
        return msg;
    }

    // Drops the colour; tests that need it call MonitorMessageText.
    std::string Decoded(const CMsg& msg) const { return MonitorDecodedText(doc, msg).text; }

    CZinkoDoc doc{true, TestServices()};
};

TEST_F(MonitorTextTest, AClass4TelegramInTheThreeFormats) {
    // The telegram is 34 bytes long with its check bytes, which are the last two, at index 32 and
    // 33.
    const Bytes telegram = WithCrc(kClass4Allive);
    auto msg = CMsg::FromFrame(ReceivedFrame(telegram), false);
    ASSERT_TRUE(msg->valid);

    const MonitorText text = MonitorMessageText(doc, *msg, kMonitorText);
    // No component has the serial 196611, so its number stands in place of a name.
    EXPECT_EQ(text.text, "<ALLIVE> -> alle, Rssi=258, Hops=2, Router => 196611 (Alle)");
    EXPECT_EQ(text.colour, (MonitorColour{0, 128, 0}));

    EXPECT_EQ(MonitorMessageText(doc, *msg, kMonitorProtocol).text,
              "TelNr:03, broadcast, user event, Batterie:4, RSSI:5");

    const std::string bytes = MonitorMessageText(doc, *msg, kMonitorBytes).text;
    EXPECT_EQ(bytes.substr(0, 24), "11  00  22  43  00  2c  ");
    // Each byte takes four characters, two hexadecimal digits and two spaces, so 34 bytes give
    // 136. The first 24 characters are therefore six bytes and the last 8 are two.
    EXPECT_EQ(bytes.size(), telegram.size() * 4);
    EXPECT_EQ(bytes.substr(bytes.size() - 8), FormatV("%02x  %02x  ", telegram[32], telegram[33]));

    // Unknown addresses in hexadecimal when the monitor asks for it.
    SetAddressNamesInHex(TestState(), true);
    // 0x30003 is the same 196611. The switch changes how the nameless address is written and
    // leaves the rest of the text alone.
    EXPECT_EQ(Decoded(*msg), "<ALLIVE> -> alle, Rssi=258, Hops=2, Router => 0x30003 (Alle)");
}

// The same message type reads differently by sender, so one component of each needed type is added
// first. As a destination 0x80 is written as "Gateway" and 0 as "alle"; others go by component
// name, such as 502 for "Jalousie".
TEST_F(MonitorTextTest, DecodedTextsBySenderAndType) {
    Add(23, 500, "Temp");
    Add(22, 501, "Zevi");
    Add(18, 502, "Jalousie");
    Add(16, 503, "Schalter");
    Add(26, 504, "RM");
    Add(5, 505, "RC");
    Add(55, 506, "HK");
    Add(70, 507, "ECI");
    Add(62, 508, "Zähler");
    struct Case {
        int type;
        std::uint32_t src;
        std::uint32_t dst;
        // Selects how the payload bytes are read: FB FF as SSHORT_1KOMMA is -5 with one decimal,
        // "-0,5", while 39 30 as USHORT_3KOMMA is 12345 with three, "12,345".
        int dataType;
        // Numbers of several bytes start with the lowest: D7 00 is 215 and becomes 21,5, F6 FF is
        // -10 and becomes -1,0.
        Bytes payload;
        std::string expected;
    };
    // In memory telegrams two address bytes, or four for MEMORY32, come before the count: 20 01 03
    // is address 288 and length 3, and 00 68 01 80 is 0x80016800. Secret bytes are masked one by
    // one, so a read of three bytes from 29 shows the first and stars for 30 and 31. A status of
    // five bytes where the full form has nine gives the bare "<GERÄTEZUSTAND>". In the first case
    // the wheel value 0x64 is 100, an offset of 2.496 shown as "2,5".
    const Case cases[] = {
        {134, kStranger, 0x80, RC_DATEN, {0xD7, 0x00, 0x64, 0x00}, "<RC: 21,5°, 2,5 > -> Gateway"},
        {0x7B, kStranger, 0x80, 0, {}, "0x7b -> Gateway"},
        {MSG_VALUE,
         500,
         0x80,
         SSHORT_1KOMMA,
         {0xD7, 0x00},
         "<MESSWERT>: 21,5 (Kanal A) -> Gateway"},
        {MSG_ZU_KALT,
         500,
         0x80,
         SSHORT_1KOMMA,
         {0xF6, 0xFF},
         "<ZU_KALT>: -1,0 (Kanal A) -> Gateway"},
        {MSG_VALUE, 501, 0, USHORT_NO_KOMMA, {0xD2, 0x04}, "<MESSWERT>: 1234 (DP: 0) -> alle"},
        {MSG_VALUE, 501, 0, SSHORT_1KOMMA, {0xFB, 0xFF}, "<MESSWERT>: -0,5 (DP: 0) -> alle"},
        {MSG_VALUE, 501, 0, USHORT_3KOMMA, {0x39, 0x30}, "<MESSWERT>: 12,345 (DP: 0) -> alle"},
        {MSG_VALUE, 501, 0, DATA_TYPE_SLONG_2KOMMA, LE32(static_cast<std::uint32_t>(-12345)),
         "<MESSWERT>: -123,45 (DP: 0) -> alle"},
        {MSG_VALUE,
         501,
         0,
         DIMPLEX_DATEN,
         {0xD7, 0x00, 0x03},
         "<Sollwert, Mode>: 21,5°C,  Eco-Mode (DP: 0) -> alle"},
        {MSG_VALUE,
         505,
         0,
         RC_DATEN,
         {0xD7, 0x00, 0x0F, 0x00},
         "<Temperatur/Stellrad>: 21,5°C, 1,5K -> alle"},
        {MSG_VALUE, 508, 0, DATA_TYPE_UCHAR, {0x02}, "<Tarifinfo>: 2 (Tarif-Ausgang 1) -> alle"},
        {101,
         kStranger,
         502,
         25,
         {0x01, 0x1E, 0x00},
         "<STELLBEFEHL> -> Jalousie ( 'auf' für 30 Sekunden )"},
        {101,
         kStranger,
         502,
         25,
         {0x00, 0x05, 0x00},
         "<STELLBEFEHL> -> Jalousie ( 'zu' für 5 Sekunden )"},
        {MSG_FORCED, 0x80, 503, PROZENT, {0x32}, "<PROZENTWERT> -> Schalter ( 50 )"},
        {MSG_STATUS,
         503,
         0x80,
         ARRAY,
         {10, 20, 0x01, 0x02, 45, 50, 1, 0, 0},
         "<GERÄTEZUSTAND> -> Gateway ( Idle: -10 dB, LastMsg: -20 dB, Zustand=01, Status=02, "
         "Hotspot: 45 °C, Prozessor: 50 °C, Lernmode=1 )"},
        {MSG_STATUS,
         507,
         0x80,
         ARRAY,
         {10, 20, 0x01, 0x0B, 45, 50, 0, 0, 0},
         "<GERÄTEZUSTAND> (DP:0) -> Gateway ( Idle: -10 dB, LastMsg: -20 dB, Condition=01, "
         "Status=0b (Temp. critical, LAN connected, SD-Card missing), Hotspot: 45 °C, "
         "Processor: 50 °C, Learnmode=0 )"},
        {MSG_STATUS,
         504,
         0x80,
         ARRAY,
         {10, 20, 0xD7, 0x00, 0, 0, 0, 0, 0},
         "<GERÄTEZUSTAND> (0) -> Gateway ( Idle: -10 dB, LastMsg: -20 dB, ADC-Wert der "
         "Innentemperatur = 21,5 )"},
        {MSG_STATUS,
         506,
         0x80,
         ARRAY,
         {0xD7, 0x00, 2, 0x40, 0x05, 10, 20, 0, 0},
         "<GERÄTEZUSTAND> -> Gateway ( HK-Soll: 21,5, Comfort-Mode, HK-PWM-Wert=40, "
         "Komfortverl.:=05, Idle: -10 dB, LastMsg: -20 dB )"},
        {MSG_STATUS, 503, 0x80, ARRAY, {10, 20, 1, 2, 3}, "<GERÄTEZUSTAND> -> Gateway"},
        {MSG_STATUS_APPL,
         503,
         0x80,
         ARRAY,
         {0x0A, 0xFF},
         "<APPL-STATUS> -> Gateway, Daten: 0a,ff,"},
        {MSG_GET_EEPROM,
         503,
         0x80,
         MEMORY,
         {0x20, 0x01, 0x03, 0xAA, 0xBB, 0xCC},
         "<GET_EEPROM> -> Gateway (Adr: 288, Len: 3, Daten: aa,bb,cc,)"},
        {MSG_GET_EEPROM,
         0x80,
         503,
         MEMORY_REQ,
         {0x20, 0x01, 0x03},
         "<GET_EEPROM> -> Schalter (Adr: 288, Len: 3)"},
        // A count that claims more data than there is shows what is there.
        {MSG_GET_EEPROM,
         503,
         0x80,
         MEMORY,
         {0x20, 0x01, 0x0A, 0xAA},
         "<GET_EEPROM> -> Gateway (Adr: 288, Len: 10, Daten: aa,)"},
        {MSG_SET_EEPROM,
         0x80,
         503,
         MEMORY32,
         {0x00, 0x68, 0x01, 0x80, 0x01, 0x5A},
         "<SET_EEPROM> -> Schalter (Adr: 2147575808 (0x80016800), Len: 1, Daten: 5a,)"},
        // The device password is never shown, whatever device answers.
        {MSG_GET_EEPROM,
         503,
         0x80,
         MEMORY,
         {29, 0x00, 0x03, 0x41, 0x42, 0x43},
         "<GET_EEPROM> -> Gateway (Adr: 29, Len: 3, Daten: 41,**,**,)"},
        {MSG_SET_EEPROM,
         0x80,
         508,
         MEMORY,
         {222, 0x00, 0x02, 0x11, 0x22},
         "<SET_EEPROM> -> Zähler (Adr: 222, Len: 2, Daten: **,**,)"},
        // The meter key is a secret of the meter interface only.
        {MSG_SET_EEPROM,
         0x80,
         503,
         MEMORY,
         {222, 0x00, 0x01, 0x11},
         "<SET_EEPROM> -> Schalter (Adr: 222, Len: 1, Daten: 11,)"},
        {MSG_GET_EEPROM,
         503,
         0x80,
         MEMORY,
         {118, 0x00, 0x02, 0x07, 0x09},
         "<GET_EEPROM> -> Gateway (Adr: 118, Len: 2, Daten: 07,09,) ( Lock-Results: Tx = 7, "
         "Rx = 9 )"},
        {MSG_GET_CRC,
         503,
         0x80,
         MEMORY,
         {0x00, 0x01, 0x04, 0x10, 0x00, 0x34, 0x12},
         "<GET_CRC> -> Gateway (Adr: 256 (0x0100), Len: 16 (0x0010), CRC: 0x1234)"},
        {MSG_GET_CRC,
         0x80,
         503,
         MEMORY,
         {0x00, 0x01, 0x04, 0x10, 0x00, 0x00, 0x00},
         "<GET_CRC> -> Schalter (Adr: 256 (0x0100), Len: 16 (0x0010))"},
        {MSG_TIME, 0x80, 503, DATA_TYPE_TIME, {6, 37, 5, 0}, "<Uhrzeit> -> Schalter ( 06:37:05 )"},
    };
    for (const Case& c : cases) {
        auto msg = Telegram(c.type, c.src, c.dst, c.dataType, c.payload);
        EXPECT_EQ(Decoded(*msg), c.expected) << c.type;
    }
}

// One message is changed step by step, so a field set earlier still counts later unless it is
// reset.
TEST_F(MonitorTextTest, PiecesAfterThePayload) {
    auto msg = Telegram(MSG_ON, kSensor, kRouter, 0, {});
    msg->resentFlag = 1;
    msg->msgClass = kClassRouted;
    // The two values are printed in this order as the way of the telegram: the first has a
    // component and gives "Router", the second has none and gives its number.
    msg->class3Value1 = kRouter;
    msg->class3Value2 = kStranger;
    EXPECT_EQ(Decoded(*msg), "<ON> (resend) -> Router ( Router => 196611 )");
    // Class 6, confirm kind 3 and origin 7 have no name of their own, so each gets its "unknown"
    // text instead of being left out. With requestFlag set the word "request" appears between
    // them.
    msg->msgClass = 6;
    msg->resentFlag = 0;
    msg->requestFlag = 1;
    msg->confirmKind = 3;
    msg->origin = 7;
    msg->batteryState = 5;
    EXPECT_EQ(MonitorHeaderText(*msg),
              "TelNr:00, unknown TelType, request, unknown confirm, unknown klasse, "
              "Batterie:5RSSI:0");
}

TEST_F(MonitorTextTest, TheRoomControllerWheelOffset) {
    // Between the limits the offset is (256 - value) * 0.016, so 100 gives 156 * 0.016 = 2.496.
    // Around the middle it is zero: 207 would otherwise give 0.784. The values 40 and 472 give a
    // fixed 3.1 and -3.1, although the formula one step further in, at 41, yields 3.44; so this is
    // not the formula cut off at 3.1.
    const std::pair<unsigned, double> cases[] = {{40, 3.1},   {41, (256.0 - 41) * 0.016},
                                                 {472, -3.1}, {471, (256.0 - 471) * 0.016},
                                                 {250, 0.0},  {207, 0.0},
                                                 {305, 0.0},  {100, 2.496}};
    // The offsets are products of binary fractions, so they are compared within a tolerance.
    for (const auto& [value, offset] : cases)
        EXPECT_NEAR(SetWheelOffset(value), offset, 1e-9) << value;
}

TEST_F(MonitorTextTest, GatewayNotices) {
    struct Case {
        std::uint8_t type;
        Bytes body;
        // Expected in both the text and the protocol format, as notices have no telegram header to
        // show.
        std::string text;
        // The bytes format lists the body in decimal without the frame bytes, and shows just what
        // arrived: {7} gives "7," although the text prints (7, 0).
        std::string raw;
    };
    // In type 54 the fifth byte is a signed temperature, so F6 is -10°, and the last two bytes are
    // millivolts: D0 0F is 4048, shown as "4,048 V". The shorter second body ends before them and
    // shows 0,000 V. In type 49 the last two bytes count tens of microseconds, so 12 becomes 120
    // us.
    const Case cases[] = {
        {2,
         {51, 3},
         "Beim Laden war(en) 3 Sendewiederholung(en) nötig. (51, 3)",
         "GW-Info (dez.) : 51, 3,"},
        {2,
         {50, 1},
         "Beim Scannen war(en) 1 Sendewiederholung(en) nötig. (50, 1)",
         "GW-Info (dez.) : 50, 1,"},
        {2, {99, 4}, "undefined error-id (99, 4)", "GW-Info (dez.) : 99, 4,"},
        {2, {39, 0}, "GW-Info: BIOS_ERR_CC1000_RX_CRC (39, 0)", "GW-Info (dez.) : 39, 0,"},
        {2, {7}, "GW-Info: ERR_PROCESS_GETUART_COMAND (7, 0)", "GW-Info (dez.) : 7,"},
        {54,
         {0, 2, 1, 0, 25, 30, 0, 0xD0, 0x0F},
         "Status: ok, Spannung: 4,048 V, Temperatur: 25°, Batteriebetrieb, Ladevorgang läuft "
         "(Dauer: 30 Minuten) ",
         "GW-Akku (dez.) : 0, 2, 1, 0, 25, 30, 0, 208, 15,"},
        {54,
         {0, 9, 0, 1, 0xF6},
         "Status: ???, Spannung: 0,000 V, Temperatur: -10°, Netzbetrieb,  ",
         "GW-Akku (dez.) : 0, 9, 0, 1, 246,"},
        {49,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
         "delta= 1 dB, avg= -2 dB, avgIdle= -3 dB (range: -4 bis -5), Spikes: 7 (worst=-6 dB), "
         "Preamble Errors:10, violationCountMaxRx= 11, violationCountMax= 9, Lock RxTx= 120 us, "
         "LockTxRx= 130 us",
         "GW-Quality (dez.) : 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,"},
    };
    for (const Case& c : cases) {
        auto msg = CMsg::FromFrame(NoticeFrame(c.type, c.body), true);
        // Stops the test if the frame was not taken as a notice, since the texts below would then
        // compare something else.
        ASSERT_EQ(msg->msgType, kGatewayNoticeMsgType);
        EXPECT_EQ(MonitorMessageText(doc, *msg, kMonitorText).text, c.text);
        EXPECT_EQ(MonitorMessageText(doc, *msg, kMonitorProtocol).text, c.text);
        EXPECT_EQ(MonitorMessageText(doc, *msg, kMonitorBytes).text, c.raw);
        EXPECT_FALSE(MonitorMessageText(doc, *msg, kMonitorText).colour);
    }
    // The program's own event goes the same way.
    doc.LogGatewayEvent(51, 300);
    // 300 does not fit the single byte of a notice and is held at 255; plain truncation would have
    // given 44.
    EXPECT_EQ(Decoded(*doc.messageLog.back()),
              "Beim Laden war(en) 255 Sendewiederholung(en) nötig. (51, 255)");
}

TEST_F(MonitorTextTest, ATelegramThatFailedItsCheckShowsItsBytesInRed) {
    Bytes telegram = WithCrc(kClass4Allive);
    // Turning over the bits of the last check byte is certain to make it wrong, while the rest of
    // the telegram stays readable.
    telegram.back() ^= 0xFF;
    auto msg = CMsg::FromFrame(ReceivedFrame(telegram), true);
    ASSERT_FALSE(msg->valid);
    // The format makes no difference to a failed telegram: its content cannot be relied on, so all
    // three show the raw bytes.
    for (int format : {kMonitorText, kMonitorBytes, kMonitorProtocol}) {
        const MonitorText text = MonitorMessageText(doc, *msg, format);
        EXPECT_EQ(text.text, MonitorRawText(*msg) + "CRC Error");
        EXPECT_EQ(text.text.substr(0, 8), "11  00  ");
        EXPECT_EQ(text.colour, (MonitorColour{255, 0, 0}));
    }
}

// Every kind of sender and message with payloads cut short at every length: the decoder reads
// only what is there (the sanitizer build watches every read).
TEST_F(MonitorTextTest, ShortPayloadsDecodeWithoutReadingPastThem) {
    // 15 sender types, 256 message types, 22 data types and 5 lengths make 422400 messages.
    const int senderTypes[] = {1, 5, 22, 23, 24, 26, 27, 51, 53, 54, 55, 62, 65, 67, 70};
    const int dataTypes[] = {0,  2,  3,  4,  6,  7,  13, 23, 25, 26, 27,
                             32, 37, 41, 45, 46, 50, 53, 54, 55, 56, 240};
    // Add counts id upwards, so the serials 1000 to 1014 stand for the sender types in order and
    // id ends as the loop limit.
    std::uint32_t id = 1000;
    for (int type : senderTypes) Add(type, id++, "X");
    const Bytes full = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    for (std::uint32_t sender = 1000; sender < id; ++sender) {
        for (int msgType = 0; msgType < 256; ++msgType) {
            for (int dataType : dataTypes) {
                for (std::size_t size : {0, 1, 2, 3, 5}) {
                    auto msg = std::make_unique<CMsg>();
                    msg->valid = true;
                    msg->msgType = msgType;
                    msg->msgClass = kClassWaylist;
                    msg->srcSerial = sender;
                    // Lengths 1, 3 and 5 run as requests, 0 and 2 as answers, so both branches are
                    // reached without another loop.
                    msg->requestFlag = size % 2;
                    msg->dataType = dataType;
                    // The bytes live at the end of a larger block, so a read past them is caught.
                    msg->payload.assign(full.begin(), full.begin() + static_cast<long>(size));
                    // Gives back spare capacity, which could hide a read past the last byte. The
                    // standard makes this a request, not a guarantee.
                    msg->payload.shrink_to_fit();
                    // The text just has to exist, since some of these combinations carry no
                    // meaning. What counts is that decoding ends without a bad read.
                    EXPECT_FALSE(MonitorDecodedText(doc, *msg).text.empty());
                }
            }
        }
    }
    // A notice frame with nothing after its type.
    auto notice = CMsg::FromFrame({0x5A, 4, 54, 0xA5}, false);
    // Missing bytes count as 0, which is why an empty body still yields a temperature of 0° and
    // "Batteriebetrieb".
    EXPECT_EQ(GatewayNoticeText(*notice),
              "Status: ???, Spannung: 0,000 V, Temperatur: 0°, Batteriebetrieb,  ");
    EXPECT_EQ(GatewayNoticeRawText(*notice), "GW-Akku (dez.) :");
}

TEST_F(MonitorTextTest, TimeDifferences) {
    // Builds an entry by its distance from a fixed second, so the results do not depend on the
    // time zone. The stamp is given separately because it takes precedence over the receive time.
    const auto at = [](std::int32_t seconds, std::int32_t stamp, int type = MSG_ON) {
        auto msg = std::make_unique<CMsg>();
        msg->valid = true;
        msg->msgType = type;
        msg->receiveTime = 1317616620 + seconds;
        msg->trailerTimeStamp = stamp;
        // 20 bytes make 192 units of air time. Together with the 56 units for 3 bytes in the row
        // tests this fits 8 units per byte plus 32.
        msg->raw.assign(20, 0);
        return msg;
    };
    struct Case {
        std::int32_t seconds;
        std::int32_t stamp;
        // Stamps come first: 86402 seconds apart but 50 units later still gives "0,0052". With
        // stamp 0 the receive times decide, in seconds at 4:59 ("299 Sek") and in minutes at 7:00.
        // An entry received before its predecessor gives "?".
        std::string plain;
        // 19231 - 192 = 19039 units give 1,9801. Stamps wrap at 65536: 400 after 1000 is 64936
        // units, or 6,7533, before the air time is taken off.
        std::string airTime;
    };
    // The previous entry: second 0, stamp 1000, a telegram of 20 bytes (192 units of air time).
    const Case cases[] = {
        {2, 1000 + 19231, "2,0000", DecimalText((19231 - 192) * 0.000104, 4)},
        {0, 1000 + 100, "0,0104", "0,0104"},  // shorter than the air time: left as it is
        {1, 400, DecimalText((65536 - 600) * 0.000104, 4),
         DecimalText((65536 - 600 - 192) * 0.000104, 4)},  // the stamp wrapped
        {30, 0, "30 Sek", "30 Sek"},
        {7 * 60, 0, "7 Min", "7 Min"},
        {4 * 60 + 59, 0, "299 Sek", "299 Sek"},
        {86400 + 2, 1000 + 50, "0,0052", "0,0052"},
        {-1, 0, "?", "?"},
    };
    auto previous = at(0, 1000);
    for (const Case& c : cases) {
        auto entry = at(c.seconds, c.stamp);
        EXPECT_EQ(MonitorTimeDifference(previous.get(), *entry, false), c.plain) << c.seconds;
        EXPECT_EQ(MonitorTimeDifference(previous.get(), *entry, true), c.airTime) << c.seconds;
    }
    auto entry = at(2, 0);
    EXPECT_EQ(MonitorTimeDifference(nullptr, *entry, false), "?");
    // A gateway notice gives no difference on either side, as the entry or as the one before it,
    // although both have receive times.
    auto notice = at(2, 0, kGatewayNoticeMsgType);
    EXPECT_EQ(MonitorTimeDifference(previous.get(), *notice, false), "?");
    EXPECT_EQ(MonitorTimeDifference(notice.get(), *entry, false), "?");
}

TEST(SecretMemory, RangesByDeviceType) {
    struct Case {
        int type;
        std::uint64_t address;
        bool secret;
    };
    // The cases sit on both sides of the range ends, which are inclusive: for type 16 address 29
    // is open, 30 to 48 are secret and 49 is open again. Address 222 is secret for type 62 but not
    // for 16. With kAnyDeviceType it counts as secret, so a caller that does not know the device
    // still masks it.
    const Case cases[] = {
        {16, 29, false},
        {16, 30, true},
        {16, 48, true},
        {16, 49, false},
        {62, 221, false},
        {62, 222, true},
        {62, 237, true},
        {62, 238, false},
        {62, 246, true},
        {62, 261, true},
        {62, 262, false},
        {16, 222, false},
        {70, 1281, true},
        {70, 1343, true},
        {70, 1344, false},
        {63, 1234, true},
        {63, 1253, true},
        {63, 1254, false},
        {50, 6001, true},
        {50, 6002, true},
        {26, 6007, true},
        {67, 6008, true},
        {67, 19813, true},
        {26, 21706, true},
        {26, 21745, true},
        {26, 21746, false},
        {16, 19813, true},
        {kAnyDeviceType, 222, true},
        {kAnyDeviceType, 21706, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSecretMemoryByte(c.type, c.address), c.secret) << c.type << " " << c.address;
    }
}

TEST_F(MonitorTextTest, TheLogKeepsNoSecretOfAMeterItWritesTo) {
    // The component has to exist with type 62 before the frame arrives, because address 222 is not
    // secret for a type such as 16. Its serial 600 is 0x258, the 58 02 00 00 in the telegram.
    Add(62, 600, "Zähler");
    // The tool's write of two key bytes at 222 as the gateway reports it.
    const Bytes telegram = WithCrc({0x31, 0x00, 0x19, 0x11, 0x81, 0x3F,  // type 49, length 25
                                    0x00, 0x80, 0x00, 0x00, 0x00,        // source: the tool
                                    0x00, 0x58, 0x02, 0x00, 0x00,        // destination: 600
                                    0x06, 0x00, 222,  0x00, 0x02, 0x5E, 0x17});
    // This goes through the gateway's own entry point instead of a message built by hand, as the
    // masking is expected on the way into the log.
    HandleGatewayFrame(doc, ReceivedFrame(telegram));
    ASSERT_EQ(doc.messageLog.size(), 1u);
    const CMsg& logged = *doc.messageLog.back();
    // A telegram that failed its check would not have a decoded payload to compare.
    ASSERT_TRUE(logged.valid);
    // The stored payload itself holds the stars, not just its display. Address and count stay
    // readable: 222, 0 is the address and 2 the number of bytes.
    EXPECT_EQ(Hex(logged.payload), Hex({222, 0, 2, '*', '*'}));
    // The raw bytes are kept beside the payload and have to be masked as well. The search is in
    // lower case because the raw text writes its digits that way.
    EXPECT_EQ(MonitorRawText(logged).find("5e"), std::string::npos);
    EXPECT_EQ(Decoded(logged), "<SET_EEPROM> -> Zähler (Adr: 222, Len: 2, Daten: **,**,)");
}

}  // namespace
