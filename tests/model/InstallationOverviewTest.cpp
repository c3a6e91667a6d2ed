// The installation overview's rows, its settings summary and its text export.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "model/InstallationOverview.h"
#include "model/Level.h"
#include "model/ZinkoDoc.h"
#include "support/TestPaths.h"
#include "support/TestServices.h"

namespace {

// --- settings summary ---

struct SettingsCase {
    // Shown when a case fails, to tell the rows of the table apart.
    const char* what;
    int type;
    // May be empty, which checks a component with its default settings.
    std::function<void(CComp&)> set;
    const char* expected;
    // Stands last with a default, so cases whose text does not depend on the version can leave it
    // out.
    int swMajor = 0;
};

class DescribeSettingsTest : public testing::TestWithParam<SettingsCase> {};

TEST_P(DescribeSettingsTest, TextByTypeAndSettings) {
    const SettingsCase& c = GetParam();
    CComp comp(TestServices(), c.type, 1000, true, 0);
    comp.swMajor = c.swMajor;
    // Calling an empty std::function would throw, hence the test before the call.
    if (c.set) c.set(comp);
    EXPECT_EQ(DescribeSettings(comp), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, DescribeSettingsTest,
    testing::Values(
        SettingsCase{"switching actuator, blink on, power return on", 16,
                     [](CComp& c) { c.schaltaktor.powerReturn = 1; },
                     "Blinken beim schwacher Batterie im Sensor. Netzwiederkehr: Ein."},
        SettingsCase{"switching actuator, blink off, unknown power return", 16,
                     [](CComp& c) {
                         // Switching the blink text off removes the sentence but not the blank
                         // after it, so the expected text begins with a space.
                         c.schaltaktor.blinkOnWeakBattery = 0;
                         // A power return value without a name is shown as question marks rather
                         // than left out.
                         c.schaltaktor.powerReturn = 7;
                     },
                     " Netzwiederkehr: ???."},
        SettingsCase{"dimming actuator", 17,
                     [](CComp& c) {
                         // The limits are printed as percentages just as they are stored. The
                         // left-out blink text leaves two blanks behind the comma, and this type's
                         // text ends without a full stop.
                         c.dimmer.lowerLimit = 10;
                         c.dimmer.upperLimit = 90;
                         c.dimmer.blinkOnWeakBattery = 0;
                         c.dimmer.powerReturn = 0;
                     },
                     "Dimmgrenzen: 10-90%,  Netzwiederkehr: Aus"},
        SettingsCase{"analog actuator, logarithmic, 1-10 V, relay", 25,
                     [](CComp& c) {
                         // The dimming limits are not set, so the text shows their defaults of 20
                         // and 100. The factor appears only with the logarithmic characteristic
                         // and keeps its sign.
                         c.analogaktor.relaySwitchesAlong = 1;
                         c.analogaktor.outputRange = 1;
                         c.analogaktor.characteristic = 1;
                         c.analogaktor.characteristicFactor = -12;
                     },
                     "Dimmgrenzen: 20-100%, Blinken beim schwacher Batterie im Sensor. "
                     "Netzwiederkehr: Alter Wert. Bereich:1 bis 10 Volt. Relais schaltet mit. "
                     "Kennlinie logarithmisch (Faktor -12)."},
        SettingsCase{"analog actuator, linear, 0-10 V, no relay", 25,
                     [](CComp& c) {
                         // A relay that does not switch along gives no sentence, which leaves two
                         // blanks before the characteristic.
                         c.analogaktor.relaySwitchesAlong = 0;
                         c.analogaktor.outputRange = 0;
                         c.analogaktor.characteristic = 0;
                     },
                     "Dimmgrenzen: 20-100%, Blinken beim schwacher Batterie im Sensor. "
                     "Netzwiederkehr: Alter Wert. Bereich:0 bis 10 Volt.  Kennlinie linear."},
        SettingsCase{"binary input 230 V, two switches, both cyclic, no reaction time", 19,
                     [](CComp& c) {
                         // Stored modes count from 0 and shown ones from 1, so 1 reads as Mode 2.
                         // Times are whole minutes.
                         c.binareingang.operatingMode = 1;
                         c.binareingang.cyclicSendA = 1;
                         c.binareingang.cyclicTimeA = 30;
                         c.binareingang.cyclicSendB = 1;
                         c.binareingang.cyclicTimeB = 60;
                     },
                     "Mode 2: A,B = Schalter. Kontakt A zyklisch senden alle 30 Min. Kontakt B "
                     "zyklisch senden alle 60 Min. "},
        SettingsCase{"battery binary input, A push button: only B sends cyclically", 20,
                     [](CComp& c) {
                         // In this mode contact A is a push button, so its cyclic flag is set but
                         // must not show. Contact B uses the default time of 120.
                         c.binareingang.operatingMode = 2;
                         c.binareingang.cyclicSendA = 1;
                         c.binareingang.cyclicSendB = 1;
                         // Shown for type 20 but not for type 19 above, which is why the earlier
                         // case has no reaction time.
                         c.binareingang.openBehaviourLevel = 7;
                     },
                     "Mode 3: A = Taster, B = Schalter.  Kontakt B zyklisch senden alle 120 Min. "
                     "Reaktionszeit (1-20): 7."},
        SettingsCase{"motion detector, push buttons: nothing cyclic", 29,
                     [](CComp& c) {
                         // With the default mode 0 both contacts are push buttons, so neither flag
                         // may appear. The blanks between the omitted parts remain.
                         c.binareingang.cyclicSendA = 1;
                         c.binareingang.cyclicSendB = 1;
                     },
                     "Mode 1: A,B = Taster.   "},
        SettingsCase{"binary input, rocker", 19, [](CComp& c) { c.binareingang.operatingMode = 3; },
                     "Mode 4: Wippe (A = oben, B = unten).   "},
        SettingsCase{"branded sensor shows its reaction time", 68,
                     [](CComp& c) {
                         // Type 68 reads its mode and reaction step from a member of its own, not
                         // from binareingang.
                         c.celvanaSensor.operatingMode = 1;
                         c.celvanaSensor.reactionStep = 12;
                     },
                     "Mode 2: A,B = Schalter.   Reaktionszeit (1-20): 12."},
        SettingsCase{"BOS/COS with two switches", 57,
                     [](CComp& c) {
                         // For this type valueB is the flag for cyclic sending of contact B, and
                         // timeB is the interval. The mode is already 1 by default, hence Mode 2.
                         c.bosCos.valueB = 1;
                         c.bosCos.timeB = 15;
                     },
                     "Mode 2: A,B = Schalter.  Kontakt B zyklisch senden alle 15 Min. "},
        SettingsCase{"BOS/COS in any other mode", 57, [](CComp& c) { c.bosCos.operatingMode = 0; },
                     "???.   "},
        SettingsCase{
            "room controller, threshold, offset", 5,
            [](CComp& c) {
                // Temperatures are stored in tenths of a degree with 500 added: 715 - 500 = 215,
                // shown as 21,5. Hysteresis and offsets are tenths without the 500.
                c.raumcontroller.setPoint1 = 715;
                c.raumcontroller.hysteresis = 5;
                // The temperature offset is kept in the auxiliary values, not in raumcontroller:
                // -15 becomes -1,5.
                c.Aux(16) = -15;
                c.raumcontroller.wheelOffset = 20;  // shown from version 10 only
            },
            "Modus: Schaltschwelle (Schwelle: 21,5°, Hysterese +/- 0,5°).   Offset: -1,5°.", 9},
        SettingsCase{"room controller from version 10: two thresholds and the dial offset", 5,
                     [](CComp& c) {
                         // From version 10 the text names both thresholds. They are left at their
                         // defaults here, 21,0 and 18,0.
                         c.raumcontroller.cyclicSending = 1;
                         c.raumcontroller.cyclicInterval = 10;
                         c.raumcontroller.wheelOffset = 20;
                     },
                     "Modus: Schaltschwelle (Schwelle 1: 21,0°, Schwelle 2: 18,0°, Hysterese +/- "
                     "1,0°).  Zyklisch senden alle 10 Min.  Offset Stellrad: 2,0°.",
                     10},
        SettingsCase{"room controller measuring: accuracy is the send step + 1", 5,
                     [](CComp& c) {
                         // Measuring replaces the threshold text altogether, so no set point or
                         // hysteresis is expected.
                         c.raumcontroller.sendMode = 1;
                         c.raumcontroller.sendStep = 0;
                     },
                     "Modus: Temperaturmessung. Genauigkeit (1-10): 1.  ", 10},
        SettingsCase{"temperature sensor, A threshold, B measuring", 23,
                     [](CComp& c) {
                         // Only channel B is changed, so channel A shows the default threshold
                         // text. This keeps the two channels from being mixed up unnoticed.
                         c.tempSensor.sendModeB = 1;
                         c.tempSensor.sendStepB = 9;
                         c.tempSensor.cyclicSendingB = 1;
                         // One offset follows the texts of both channels: 3 tenths, shown as 0,3.
                         c.Aux(19) = 3;
                     },
                     "Kanal A: Modus: Schaltschwelle (Schwelle: 21,0°, Hysterese +/- 1,0°).    "
                     "Kanal B: Modus: Temperaturmessung. Genauigkeit (1-10): 10. Zyklisch senden "
                     "alle 120 Min. Offset: 0,3°."},
        SettingsCase{"analog input, A threshold in 4-20 mA, B measured value", 24,
                     [](CComp& c) {
                         c.analogIn.field20 = 2;
                         // The current scale starts at 4 mA, which is 800 units: 1200 - 800 = 400,
                         // and 400 / 3200 of the range 0 to 100 is 12,5.
                         c.analogIn.field9 = 1200;  // 400 of 3200 units above 4 mA
                         // A hysteresis is a difference, so no start value is taken off: 35 / 3200
                         // * 100 is about 1,09, rounded to 1,1.
                         c.analogIn.field7 = 35;
                         // From here on channel B is set up: measured values over 0 to 20 mA, with
                         // the range ends taken from fields 24 and 25.
                         c.analogIn.field2 = 1;
                         c.analogIn.field21 = 1;
                         c.analogIn.field24 = -5.0f;
                         c.analogIn.field25 = 45.5f;
                         // The accuracy is the step plus one, so 4 is shown as 5.
                         c.analogIn.sendStepB = 4;
                         c.analogIn.field4 = 1;
                         c.analogIn.field6 = 90;
                     },
                     "Kanal A: 4 bis 20 mA (Bereich 0,0 bis 100,0), Modus: Schaltschwelle "
                     "(Schwelle: 12,5, Hysterese +/- 1,1).   Kanal B: 0 bis 20 mA (-5,0 bis "
                     "45,5), Modus: Messwert. Genauigkeit (1-10): 5. Zyklisch senden alle 90 Min."},
        SettingsCase{"analog input, both thresholds: a voltage range and a PT 1000", 24,
                     [](CComp& c) {
                         // For 0 to 10 V the full scale is 4000 units: 2000 gives 50,0 and a
                         // hysteresis of 40 gives 1,0.
                         c.analogIn.field9 = 2000;
                         c.analogIn.field7 = 40;
                         // This input kind has no range name in the text, so question marks stand
                         // there. Its threshold is still read as a temperature: 715 becomes 21,5.
                         c.analogIn.field21 = 3;
                         c.analogIn.field10 = 715;
                         c.analogIn.field8 = 5;
                     },
                     "Kanal A: 0 bis 10 Volt (Bereich 0,0 bis 100,0), Modus: Schaltschwelle "
                     "(Schwelle: 50,0, Hysterese +/- 1,0).   Kanal B: ??? (0,0 bis 100,0), Modus: "
                     "Schaltschwelle (Schwelle: 21,5, Hysterese +/- 0,5).  "},
        SettingsCase{"humidity room controller, both thresholds, offsets", 51,
                     [](CComp& c) {
                         // Both offsets are in tenths, one shown in degrees and one in percent.
                         // The version is 0 here, yet two temperature thresholds appear, unlike
                         // for type 5.
                         c.rcFeuchte.temperatureOffset = -10;
                         c.rcFeuchte.humidityOffset = 25;
                     },
                     "Modus Temperatur: Schaltschwelle (Schwelle1: 21,0°, Schwelle2: 18,0°, "
                     "Hysterese +/- 1,0°).   Offset Temperatur: -1,0°.  Modus Luftfeuchte: "
                     "Schaltschwelle (Schwelle: 50,0%,  Hysterese +/- 5,0%).   Offset Feuchte: "
                     "2,5%."},
        SettingsCase{"humidity room controller, both measuring", 51,
                     [](CComp& c) {
                         // The temperature step is not set and its default gives accuracy 5, while
                         // the humidity step 2 gives 3.
                         c.rcFeuchte.sendMode = 1;
                         c.rcFeuchte.humiditySendMode = 1;
                         c.rcFeuchte.humiditySendStep = 2;
                         c.rcFeuchte.humidityCyclicSending = 1;
                         // Shown although the version is 0; for type 5 the dial offset needs
                         // version 10.
                         c.rcFeuchte.wheelOffset = 5;
                     },
                     "Modus: Temperaturmessung Genauigkeit (1-10): 5.   Offset Stellrad: 0,5°. "
                     "Modus: Feuchtemessung Genauigkeit (1-10): 3. Zyklisch senden alle 120 "
                     "Min. "},
        SettingsCase{"heating actuator", 55, [](CComp& c) { c.heizungsaktor.powerReturn = 1; },
                     "Netzwiederkehr: Backup-Mode."},
        SettingsCase{"heating actuator, old value", 55, nullptr, "Netzwiederkehr: alter Wert."},
        SettingsCase{"heating actuator, unknown", 55,
                     [](CComp& c) { c.heizungsaktor.powerReturn = 0; }, "Netzwiederkehr: ???."},
        SettingsCase{"Ethernet CI routing over IPv6, a node", 70,
                     [](CComp& c) {
                         c.ethernetCI.ipAddress = {192, 168, 0, 17};
                         // Each group is written with four hex digits, so 0x1 becomes 0001, and
                         // runs of zeros are not shortened.
                         c.ethernetCI.ipv6Address = {0xfe80, 0, 0, 0, 0x1, 0x2ab, 0xcdef, 0x10};
                         c.ethernetCI.prefixLength = 64;
                         // Together with the two cases below, this shows the flags at work: 0x2
                         // turns routing on, 0x1 makes it IPv6 but does nothing alone, and 0x4
                         // marks a node.
                         c.ethernetCI.flags = 0x7;
                     },
                     "IPv4-Adresse: 192.168.0.17,  IPv6-Adresse: "
                     "fe80:0000:0000:0000:0001:02ab:cdef:0010/64,  Ethernet-Routing: ja über "
                     "IPv6,  Ethernet-Knoten: ja"},
        SettingsCase{"Ethernet CI without LAN routing", 70,
                     [](CComp& c) { c.ethernetCI.flags = 0x1; },
                     "IPv4-Adresse: 0.0.0.0,  IPv6-Adresse: "
                     "0000:0000:0000:0000:0000:0000:0000:0000/0,  Ethernet-Routing: nein,  "
                     "Ethernet-Knoten: nein"},
        SettingsCase{"Ethernet CI routing over IPv4", 70,
                     [](CComp& c) { c.ethernetCI.flags = 0x2; },
                     "IPv4-Adresse: 0.0.0.0,  IPv6-Adresse: "
                     "0000:0000:0000:0000:0000:0000:0000:0000/0,  Ethernet-Routing: ja über "
                     "IPv4,  Ethernet-Knoten: nein"},
        SettingsCase{"blind actuator: nothing to summarise", 18, nullptr, ""},
        SettingsCase{"Divo-Zovavez: nothing to summarise", 67, nullptr, ""},
        SettingsCase{"a type the summary does not know", 33, nullptr, "???"}));

// --- rows ---

class OverviewTest : public ::testing::Test {
protected:
    // The reference stays valid when more components are added, because the document holds them by
    // pointer.
    CComp& Add(int type, std::uint32_t id, const std::string& name) {
        doc.comps.push_back(std::make_unique<CComp>(TestServices(), type, id, true, 0));
        doc.comps.back()->name = name;
        return *doc.comps.back();
    }
    static void Connect(CComp& sensor, CComp& actuator, std::uint32_t sensorChannel,
                        std::int32_t function) {
        // The link is stored on the actuator only, and the sensor is named by its number. The
        // sensor component itself is not changed.
        actuator.sensorEntries.push_back(
            std::make_unique<CSensorEntry>(sensor.id, sensorChannel, 0, function, 0));
    }
    CZinkoDoc doc{true, TestServices()};
};

TEST(AreaIndex, StopsAtTheFirstZero) {
    // A zero on the second or third level ends the text there, so 3, 0, 5 is just 3. The first
    // level is written even when it is 0, and it does not end the text: 0, 4, 1 gives all three
    // levels.
    const struct {
        std::int32_t a1, a2, a3;
        const char* expected;
    } cases[] = {
        {3, 0, 5, "3"}, {3, 2, 0, "3.2"}, {1, 2, 3, "1.2.3"}, {0, 0, 0, "0"}, {0, 4, 1, "0.4.1"}};
    for (const auto& c : cases) {
        CComp comp(TestServices(), 16, 1, true, 0, {c.a1, c.a2, c.a3});
        EXPECT_EQ(AreaIndexText(comp), c.expected) << c.a1 << c.a2 << c.a3;
    }
}

TEST(AreaIndex, ComparesLevelByLevelAsNumbers) {
    // As plain text 2.9 would sort after 10, and 3.2.9 after 3.2.10. Levels that are absent count
    // as 0, which makes 3.0.0 equal to 3.
    EXPECT_LT(CompareAreaIndexTexts("2.9", "10"), 0);
    EXPECT_LT(CompareAreaIndexTexts("3", "3.1"), 0);
    EXPECT_LT(CompareAreaIndexTexts("3.2.9", "3.2.10"), 0);
    EXPECT_EQ(CompareAreaIndexTexts("3.0.0", "3"), 0);
    EXPECT_GT(CompareAreaIndexTexts("4.1", "3.7.7"), 0);
}

TEST_F(OverviewTest, DeviceRowTakesTheAreaNameAndPutsTheRemarkOnOneLine) {
    const std::int32_t key = doc.FindOrAddArea(1, "Keller", true);
    CLevel* named = doc.rootLevel->AddChild(key);
    // A key of -1 gives a level without a name, which must lead to a blank area name further down.
    CLevel* unnamed = doc.rootLevel->AddChild(-1);
    ASSERT_TRUE(named && unnamed);
    CComp& a = Add(16, 4711, "Licht Flur");
    a.area1 = named->number;
    // Each line break character becomes one space, so the pair \r\n leaves two and a lone \n
    // leaves one.
    a.description = "Zeile 1\r\nZeile 2\nZeile 3";
    a.swMajor = 3;
    // The minor version is padded to two digits, giving 3.07.
    a.swMinor = 7;
    CComp& b = Add(1, 10, "Taster");
    b.area1 = unnamed->number;

    // The index counts from 0, but the row number shown counts from 1.
    const OverviewDeviceRow row = DescribeDeviceRow(doc, 0);
    EXPECT_EQ(row.number, 1);
    EXPECT_EQ(row.name, "Licht Flur");
    EXPECT_EQ(row.type, "Schaltaktor");
    EXPECT_EQ(row.serial, 4711u);
    EXPECT_EQ(row.version, "3.07");
    EXPECT_EQ(row.areaIndex, std::to_string(named->number));
    EXPECT_EQ(row.areaName, "Keller");
    EXPECT_EQ(row.remark, "Zeile 1  Zeile 2 Zeile 3");
    EXPECT_EQ(DescribeDeviceRow(doc, 1).areaName, "");  // an area without a name
}

TEST_F(OverviewTest, ConnectionsLeaveOutMissingSensorsAndJoinTheSlotFunctions) {
    CComp& button = Add(2, 100, "Taster");
    CComp& light = Add(16, 200, "Licht");
    // Of the three entries in this test only this one may give a row: the next names a sensor that
    // does not exist, and the last belongs to a button.
    Connect(button, light, 1, 15);
    light.sensorEntries.push_back(std::make_unique<CSensorEntry>(999, 0, 0, 15, 0));   // gone
    button.sensorEntries.push_back(std::make_unique<CSensorEntry>(200, 0, 0, 15, 0));  // no table

    const std::vector<OverviewConnectionRow> rows = DescribeConnections(doc);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].connection, "Taster (rechts) => Licht");
    const CSensorEntry& entry = *light.sensorEntries[0];
    std::string expected = CZinkoDoc::DescribeFunction(light, entry, 0);
    // The slots are joined in the order 0, 1, 3, 2. The break with two tabs goes only between two
    // texts that both have content, so an empty slot leaves no blank line.
    for (int slot : {1, 3, 2}) {
        const std::string part = CZinkoDoc::DescribeFunction(light, entry, slot);
        if (!expected.empty() && !part.empty()) expected += "\n\t\t";
        expected += part;
    }
    EXPECT_EQ(rows[0].function, expected);
    // Without this, the comparison above would also pass if both sides came out empty.
    EXPECT_FALSE(expected.empty());
}

TEST_F(OverviewTest, ReorderTakesOnlyAPermutation) {
    CComp* a = &Add(16, 1, "A");
    CComp* b = &Add(16, 2, "B");
    CComp* c = &Add(16, 3, "C");
    // One order repeats an index, one names a fourth component and one has a negative index. Each
    // must be refused, as must the order below that is too short.
    const int bad[][3] = {{0, 1, 1}, {0, 1, 3}, {-1, 0, 1}};
    for (const auto& order : bad) EXPECT_FALSE(ReorderComps(doc, order));
    EXPECT_FALSE(ReorderComps(doc, std::vector<int>{1, 0}));
    // A refused order must leave the components where they were.
    EXPECT_EQ(doc.comps[0].get(), a);
    // Each entry is the old position of the component that moves to this place: 2, 0, 1 puts C
    // first, then A, then B.
    const int order[] = {2, 0, 1};
    EXPECT_TRUE(ReorderComps(doc, order));
    EXPECT_EQ(doc.comps[0].get(), c);
    EXPECT_EQ(doc.comps[1].get(), a);
    EXPECT_EQ(doc.comps[2].get(), b);
}

// --- export ---

std::string ReadFile(const std::filesystem::path& path) {
    // Binary mode keeps line ends and single-byte letters as they are, so the files are compared
    // byte for byte.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class OverviewExportTest : public OverviewTest {
protected:
    void SetUp() override {
        doc.title = "Bürohaus";
        const std::int32_t key = doc.FindOrAddArea(1, "Erdgeschoß", true);
        CLevel* area = doc.rootLevel->AddChild(key);
        // A fatal failure in SetUp makes the test framework skip the test body, so area is not
        // used when it is null.
        ASSERT_NE(area, nullptr);
        CComp& button = Add(2, 9, "Taster Tür");
        button.area1 = area->number;
        CComp& light = Add(16, 10, "Licht");
        light.area1 = area->number;
        light.area3 = 5;  // behind a 0: not shown
        light.description = "Über der Tür\r\nzweite Zeile";
        light.swMajor = 2;
        light.swMinor = 4;
        // This device is given no area, so the export also covers a row without one.
        CComp& dimmer = Add(17, 70000, "Dimmer");
        Connect(button, light, 0, 15);
        Connect(button, dimmer, 1, 14);
        dimmer.sensorEntries.back()->Funktion[3] = 15;  // a second function: a line of its own
    }
    // Day, month, year, hour and minute, with single digits chosen so that the padding to two
    // digits shows.
    const OverviewStamp stamp{3, 7, 2026, 9, 5};
};

TEST_F(OverviewExportTest, MatchesTheGoldenFileAndNamesNoPassword) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "zk-overview-export-test.txt";
    ASSERT_TRUE(WriteOverviewExport(path, OverviewExportText(doc, stamp, true)));
    // The file is read and removed before the checks, so a failed comparison does not leave it
    // behind.
    const std::string written = ReadFile(path);
    std::filesystem::remove(path);
    EXPECT_EQ(written, ReadFile(std::filesystem::path(ZK_TEST_DATA_DIR) / "overview-export.txt"));
    // Only the fact that a password is set appears in the text, since the export is told no more
    // than true or false.
    EXPECT_NE(written.find("Passwort: gesetzt\n\n"), std::string::npos);
    // The hex escape ends at the r because that is not a hex digit. A letter from a to f there
    // would be taken as part of the number.
    EXPECT_NE(written.find("B\xFCrohaus"), std::string::npos);  // single-byte text
}

TEST_F(OverviewExportTest, LeavesThePasswordLineOutWithoutAPassword) {
    // The same text still holds the title as written in the source, so the change to single bytes
    // takes place in WriteOverviewExport.
    const std::string text = OverviewExportText(doc, stamp, false);
    EXPECT_EQ(text.find("Passwort"), std::string::npos);
    EXPECT_TRUE(
        text.starts_with("Anlagenkonfiguration:Bürohaus\n\nerzeugt am: 03.07.2026 um 09:05\n\n"
                         "Liste aller Geräte:\n\n"));
}

TEST_F(OverviewExportTest, AFileThatCannotBeCreatedIsReported) {
    // The parent folder does not exist, so the file cannot be opened; the failure comes back as
    // false and not as an exception.
    EXPECT_FALSE(WriteOverviewExport("/nonexistent-folder/overview.txt", "x"));
}

}  // namespace
