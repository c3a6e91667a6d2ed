/*
 * Checks the lookup functions of the device type model: names, version texts, kind predicates,
 * plan icons and memory layout. Two patterns recur. Table tests write the codes with a special
 * result as a short text, expand it with Codes or ValuesByCode, and then walk the probe codes, so
 * a code that is not listed is held to its fallback too. Case tests give single inputs, often on
 * both sides of a version step or with stray bits around a field. The tests share no mutable
 * state, so they can run in any order; a new device code has to be added to each table where its
 * result differs from the fallback.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/DeviceTypeLayout.h"
#include "model/DeviceTypes.h"
#include "model/LoadBlocks.h"
#include "model/VersionGates.h"

namespace device_types_test {

using namespace devicetypes;

namespace {

// Every code a component can carry, plus a few that no device has.
std::vector<int> AllProbeCodes() {
    std::vector<int> codes;
    // The dense range starts below zero and runs past 127, where a code kept in a signed byte
    // would turn negative. Together with the extremes added below it exercises lookups outside
    // their valid range, so a function under test must accept any int without indexing blindly.
    for (int code = -2; code <= 130; ++code) codes.push_back(code);
    codes.push_back(255);
    codes.push_back(INT_MIN);
    codes.push_back(INT_MAX);
    return codes;
}

// "1, 2, 16-29, 40" -> the set of codes.
std::set<int> Codes(const std::string& list) {
    std::set<int> codes;
    std::stringstream in(list);
    std::string item;
    // Splits at commas; std::stoi then skips the blank after each comma, so "1, 2" needs no
    // trimming. The first dash is taken as a range sign, which means negative codes cannot be
    // written: "-2" would leave an empty first number and std::stoi would throw.
    while (std::getline(in, item, ',')) {
        const auto dash = item.find('-');
        // Without a dash, find returns npos and substr takes the whole item, so "40" yields first
        // = last = 40. For "16-29" the two parts give 16 and 29.
        const int first = std::stoi(item.substr(0, dash));
        const int last = dash == std::string::npos ? first : std::stoi(item.substr(dash + 1));
        // Both ends are included, so "16-29" adds fourteen codes. A range written backwards adds
        // nothing and raises no error, and a repeated code is simply absorbed by the set.
        for (int code = first; code <= last; ++code) codes.insert(code);
    }
    return codes;
}

// "16, 18, 52: 8; 17: 9" -> code -> value.
std::map<int, int> ValuesByCode(const std::string& table) {
    std::map<int, int> values;
    std::stringstream in(table);
    std::string group;
    // Semicolons separate the groups, and the part before the colon is handed to Codes, so ranges
    // work here as well. "16, 18, 52: 8; 17: 9" becomes four entries, with 16, 18 and 52 mapped to
    // 8 and 17 mapped to 9. A semicolon at the very end adds no group.
    while (std::getline(in, group, ';')) {
        const auto colon = group.find(':');
        const int value = std::stoi(group.substr(colon + 1));
        // A code listed in two groups keeps the value of the later one without any warning, so
        // each code should stand in one group of a table.
        for (int code : Codes(group.substr(0, colon))) values[code] = value;
    }
    return values;
}

}  // namespace

// ---- Names -------------------------------------------------------------------------------------

TEST(DeviceTypeNames, EveryCodeHasItsThreeNames) {
    // One row holds the results of three functions; the last two columns are GetFixedTypeName
    // called with false and with true. They differ for codes 50 and 54 only, so those two rows are
    // what tells the flag's two settings apart.
    struct Row {
        int type;
        const char* typeName;
        const char* defaultName;
        const char* fixedName;
        const char* fixedNameVariant;
    };
    const Row rows[] = {
        {1, "Taster", "Taster", "Taster", "Taster"},
        {2, "Taster 2-fach", "Taster 2-fach", "Taster 2-fach", "Taster 2-fach"},
        {3, "Taster 4-fach", "Taster 4-fach", "Taster 4-fach", "Taster 4-fach"},
        {5, "Raumcontroller", "Raumcontroller", "Raumcontroller", "Raumcontroller"},
        {16, "Schaltaktor", "Schaltaktor", "Schaltaktor", "Schaltaktor"},
        {17, "Dimmaktor", "Dimmaktor", "Dimmaktor", "Dimmaktor"},
        {18, "Jalousieaktor", "Jalousieaktor", "Jalousieaktor", "Jalousieaktor"},
        {19, "Binäreingang 230V", "Bin 230", "Bin 230", "Bin 230"},
        {20, "Binäreingang Batterie", "Bin Batt", "Bin Batt", "Bin Batt"},
        {21, "Fernbedienung", "Fernbedienung", "Fernbedienung", "Fernbedienung"},
        {22, "Zevi Vavadur", "Zevi Vavadur", "Zevi Vavadur", "Zevi Vavadur"},
        {23, "Temperatursensor", "Temperatursensor", "Temperatursensor", "Temperatursensor"},
        {24, "Analogeingang", "Analogeingang", "Analogeingang", "Analogeingang"},
        {25, "Analogaktor", "Analogaktor", "Analogaktor", "Analogaktor"},
        {26, "Divo-Zovavez", "Divo-Zovavez", "Divo-Zovavez", "Divo-Zovavez"},
        {27, "Jalousieaktor", "Jalousieaktor", "Jalousieaktor", "Jalousieaktor"},
        {28, "Komm.-Schnittstelle", "Komm.-Schnittstelle", "Komm.-Schnittstelle",
         "Komm.-Schnittstelle"},
        {29, "Bewegungsmelder", "Bewegungsmelder", "Bewegungsmelder", "Bewegungsmelder"},
        {48, "FB 2-fach", "FB 2-fach", "Fernbedienung 2K", "Fernbedienung 2K"},
        {49, "FB 12-fach", "FB 12-fach", "Fernbedienung 12K", "Fernbedienung 12K"},
        {50, "FB Display", "FB Display", "Fernbedienung LCD", "FB Display"},
        {51, "RC Feuchte", "RC Feuchte", "Raumcontroller", "Raumcontroller"},
        {52, "Routingaktor", "Routingaktor", "Router", "Router"},
        {53, "Impulseingang", "Impulseingang", "Impulseingang", "Impulseingang"},
        {54, "Energiesensor", "Energiesensor", "EMS", "Energiesensor"},
        {55, "Heizungsaktor", "Heizungsaktor", "Heizungsaktor", "Heizungsaktor"},
        {56, "FB Alarmtaster", "FB Alarmtaster", "FB Alarmtaster", "FB Alarmtaster"},
        {57, "BOS/COS", "BOS/COS", "BOSCOS Interface", "BOSCOS Interface"},
        {58, "Testgerät", "Testgerät", "Testgerät", "Testgerät"},
        {59, "Aktor-Sensor-Kombination", "Aktor-Sensor-Kombination", "Aktor-Sensor-Kombination",
         "Aktor-Sensor-Kombination"},
        {60, "Generic Device", "Generic Device", "Generic device", "Generic device"},
        {61, "RF-CC1110", "RF-CC1110", "RF-CC1110", "RF-CC1110"},
        {62, "MEP", "MEP-Device", "MEP-Device", "MEP-Device"},
        {63, "Redir Irorodavev", "Redir Irorodavev", "Redir Irorodavev", "Redir Irorodavev"},
        {65, "Heizkörperthermostat", "Heizkörperthermostat", "Heizkörperthermostat",
         "Heizkörperthermostat"},
        {66, "Multi-Aktor 6fach", "Multi-Aktor 6fach", "Multi-Heizaktor 6-fach",
         "Multi-Heizaktor 6-fach"},
        {67, "Divo-Zovavez", "Divo-Zovavez", "Divo-Zovavez", "Divo-Zovavez"},
        {68, "Celvana-Sensor", "Celvana-Sensor", "Celvana-Sensor", "Celvana-Sensor"},
        {69, "Celvana-Router", "Celvana-Router", "Celvana-Router", "Celvana-Router"},
        {70, "Ethernet CI", "Ethernet CI", "Ethernet Communication Interface",
         "Ethernet Communication Interface"},
        {71, "Heizungsaktor 12fach", "Heizungsaktor 12fach", "Multi-Heizaktor 12-fach",
         "Multi-Heizaktor 12-fach"},
    };
    // Indexes the rows by code for the probe loop. The map holds pointers into the local array,
    // which outlives it. If two rows had the same code, the later one would win and the earlier
    // would go unchecked.
    std::map<int, const Row*> named;
    for (const Row& row : rows) named[row.type] = &row;

    // Walks the probe codes and not the rows, so a name that appears for a code without a row
    // fails as well.
    for (int code : AllProbeCodes()) {
        SCOPED_TRACE(code);
        const auto it = named.find(code);
        if (it == named.end()) {
            // The placeholder kinds 32..40 and every other code have no names at all.
            EXPECT_EQ(GetTypeNameById(code), "");
            EXPECT_EQ(GetDefaultTypeName(code), "");
            EXPECT_EQ(GetFixedTypeName(code, false), "");
            EXPECT_EQ(GetFixedTypeName(code, true), "");
            continue;
        }
        EXPECT_EQ(GetTypeNameById(code), it->second->typeName);
        EXPECT_EQ(GetDefaultTypeName(code), it->second->defaultName);
        EXPECT_EQ(GetFixedTypeName(code, false), it->second->fixedName);
        EXPECT_EQ(GetFixedTypeName(code, true), it->second->fixedNameVariant);
    }
}

// Four placeholder codes carry a letter in brackets; all other probed codes must give the plain
// text. That includes codes with a proper type name, such as 16, and also the placeholder code 40.
TEST(DeviceTypeNames, FoundDevicesStartAsUnknown) {
    const std::map<int, std::string> placeholders = {
        {32, "unbekannt (B)"}, {33, "unbekannt (N)"}, {36, "unbekannt (S)"}, {37, "unbekannt (A)"}};
    for (int code : AllProbeCodes()) {
        SCOPED_TRACE(code);
        const auto it = placeholders.find(code);
        EXPECT_EQ(GetFoundDeviceName(code), it == placeholders.end() ? "unbekannt" : it->second);
    }
}

// ---- Version texts -----------------------------------------------------------------------------

TEST(DeviceVersionText, SoftwareVersionByKind) {
    // The designated initialisers set only the fields that matter for a case and leave the rest at
    // their defaults. withSecond is the function's second argument, which asks for the second
    // version word; expected is the exact text.
    struct Case {
        VersionTextSources s;
        bool withSecond;
        const char* expected;
    };
    // The same version with a minor number on each side of the letter limit. Minor 5 is the sixth
    // letter counted from a = 0, giving "2f.1 (33)", while 30 is past z and stays a number, giving
    // "2.30.1 (33)".
    const FourPartVersion letterForm{2, 5, 1, 33};
    const FourPartVersion numberForm{2, 30, 1, 33};
    // A minor number of -1 means unknown and drops the dot and the digits, while 0 is a real value
    // and prints as "00"; known minors are padded to two digits. The second word is split into
    // bytes: 0x0214 has high byte 2 and low byte 0x14 = 20, hence "2.20". The swMajor of 99 on
    // code 26 must not show up, because that kind takes its text from the four-part version.
    const Case cases[] = {
        {{.type = 16, .swMajor = 7, .swMinor = -1}, false, "7"},
        {{.type = 16, .swMajor = 7, .swMinor = 3}, false, "7.03"},
        {{.type = 16, .swMajor = 7, .swMinor = 0}, false, "7.00"},
        {{.type = 4, .swMajor = 0, .swMinor = -1}, false, "0"},  // a code without a name
        // Placeholder kinds know nothing about their device.
        {{.type = 32, .swMajor = 7, .swMinor = 3}, false, "???"},
        {{.type = 36, .swMajor = 7, .swMinor = 3}, true, "???"},
        {{.type = 40}, false, "???"},
        // Analog and impulse inputs show their data's version byte, unpadded, even when the
        // component's minor number is known.
        {{.type = 24, .swMajor = 3, .swMinor = 7, .dataVersion = 5}, false, "3.5"},
        {{.type = 53, .swMajor = 1, .swMinor = -1, .dataVersion = 12}, false, "1.12"},
        // Four-part versions: a letter for minor numbers below 26.
        {{.type = 26, .swMajor = 99, .fourPart = letterForm}, false, "2f.1 (33)"},
        {{.type = 26, .swMajor = 99, .fourPart = numberForm}, false, "2.30.1 (33)"},
        {{.type = 67, .fourPart = {3, 0, 0, 1}}, false, "3a.0 (1)"},
        {{.type = 67, .fourPart = {3, 25, 0, 1}}, false, "3z.0 (1)"},
        {{.type = 50, .fourPart = {1, 26, 2, 7}}, false, "1.26.2 (7)"},
        // The second version word of the MEP and the Ethernet interface, high byte first.
        {{.type = 62, .swMajor = 2, .swMinor = 5, .secondVersionWord = 0x0103},
         true,
         "2.05 / 1.03"},
        {{.type = 70, .swMajor = 1, .swMinor = -1, .secondVersionWord = 0x0214}, true, "1 / 2.20"},
        {{.type = 70, .swMajor = 1, .swMinor = -1, .secondVersionWord = 0x0214}, false, "1"},
        // Other kinds never show a second version word.
        {{.type = 16, .swMajor = 1, .swMinor = 2, .secondVersionWord = 0x0214}, true, "1.02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(GetVersionText(c.s, c.withSecond), c.expected);
    }
}

TEST(DeviceVersionText, CorruptMinorNumberStaysPrintable) {
    // A negative minor from a damaged file must not become a control or non-letter character.
    EXPECT_EQ(FormatFourPartVersion({2, -1, 1, 33}), "2.-1.1 (33)");
    // In ASCII the letter a is 97, so adding -97 to it would give a NUL character in the middle of
    // the text. The letter form therefore needs a lower bound of 0 besides the upper bound of 25.
    EXPECT_EQ(FormatFourPartVersion({2, -97, 1, 33}), "2.-97.1 (33)");
}

TEST(DeviceVersionText, HardwareVersionByKind) {
    // hwWord1 171 = variant 21, low bits 3; hwWord2 154 = bits 6-7 = 2, bits 1-5 = 13, bit 0 clear.
    struct Case {
        // No flag is needed here: the kind, the two hardware words and the second four-part
        // version decide the form of the text.
        VersionTextSources s;
        const char* expected;
    };
    // With the words 171 and 154, V1 joins the low three bits of the first word with the top two
    // bits of the second byte: 3 * 4 + 2 = 14. The last case reads 30 in the same way: 30 = 3 * 8
    // + 6, so the variant is 3 and V1 is 6 * 4 + 0 = 24. Code 70 with 30 and 0 has to be
    // recognised before this unpacking, or it would print the same packed form instead of "30.00
    // LAN".
    const Case cases[] = {
        {{.type = 16, .hwWord1 = 4, .hwWord2 = -1}, "4"},
        {{.type = 16, .hwWord1 = 4, .hwWord2 = 2}, "4.02"},
        {{.type = 33, .hwWord1 = 4, .hwWord2 = 2}, "???"},
        {{.type = 26, .fourPart = {9, 9, 9, 9}, .secondFourPart = {1, 2, 3, 4}}, "1c.3 (4)"},
        {{.type = 50, .secondFourPart = {1, 40, 3, 4}}, "1.40.3 (4)"},
        {{.type = 70, .hwWord1 = 30, .hwWord2 = 0}, "30.00 LAN"},
        {{.type = 70, .hwWord1 = 171, .hwWord2 = 154}, "Var: 21;  V1: 14;  V2: 13"},
        {{.type = 62, .hwWord1 = 171, .hwWord2 = 154}, "Var: 21;  V1: 14;  V2: 13"},
        {{.type = 65, .hwWord1 = 171, .hwWord2 = 154}, "Var: 21;  V1: 14;  V2: 13"},
        {{.type = 66, .hwWord1 = 0, .hwWord2 = 0}, "Var: 0;  V1: 0;  V2: 0"},
        {{.type = 71, .hwWord1 = 171, .hwWord2 = 155}, "???"},  // hardware flag set
        {{.type = 65, .hwWord1 = 0, .hwWord2 = -1}, "???"},     // unknown second word
        // "30.00 LAN" belongs to the Ethernet interface only.
        {{.type = 16, .hwWord1 = 30, .hwWord2 = 0}, "30.00"},
        {{.type = 65, .hwWord1 = 30, .hwWord2 = 0}, "Var: 3;  V1: 24;  V2: 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(GetVersionTextWithHardware(c.s), c.expected);
    }
}

TEST(DeviceHardwareWords, FieldsArePackedAcrossBothWords) {
    // Builds the words from their fields, giving 171 and 155, so the shifts document the layout.
    // Version 1 is the one field that spans both words, which is why GetHwVersion1 takes two
    // arguments.
    const int word1 = (21 << 3) | 3;             // variant 21, version-1 high part 3
    const int word2 = (2 << 6) | (13 << 1) | 1;  // version-1 low part 2, version 2 = 13, flag
    EXPECT_EQ(GetHwVariant(word1), 21);
    // The high part is shifted up by the two bits that come from the second word, so the result is
    // 14.
    EXPECT_EQ(GetHwVersion1(word1, word2), 3 * 4 + 2);
    EXPECT_EQ(GetHwVersion2(word2), 13);
    EXPECT_FALSE(IsHardwareFlagClear(word2));
    EXPECT_TRUE(IsHardwareFlagClear(word2 & ~1));
    // Bits beyond each field do not leak in.
    EXPECT_EQ(GetHwVariant(0xFF00 | word1), 21);
    // The first word has all variant bits set and low bits 3; the second has all bits below bit 6
    // set and bits 6-7 clear. Only 3 * 4 + 0 = 12 may remain, so a missing mask on either word
    // would change the result.
    EXPECT_EQ(GetHwVersion1(0xF8 | 3, 0x3F), 12);
    EXPECT_EQ(GetHwVersion2(0xFFC0 | (13 << 1)), 13);
}

// ---- Kind predicates ---------------------------------------------------------------------------

TEST(DeviceKindPredicates, TypeOnlySetsOverEveryCode) {
    // trueFor lists the codes for which the predicate holds. Every other probed code must give
    // false, so a set that is too wide fails just like one that is too narrow.
    struct Rule {
        const char* name;
        std::function<bool(int)> predicate;
        const char* trueFor;
    };
    // The set for IsKnownType is the codes that have names plus the five placeholder codes 32, 33,
    // 36, 37 and 40. A known type may therefore still have no name, and callers cannot infer one
    // from the other. Gaps such as 4 and 64 belong to neither.
    const Rule rules[] = {
        {"IsKnownType", IsKnownType, "1, 2, 3, 5, 16-29, 32, 33, 36, 37, 40, 48-63, 65-71"},
        {"IsSpecialKind32To40", IsSpecialKind32To40, "32, 33, 36, 37, 40"},
        {"HasSensorTable", HasSensorTable,
         "16, 17, 18, 22, 25, 26, 27, 28, 52, 55, 58-61, 63, 65-67, 69-71"},
        {"IsMultiRoleKind", IsMultiRoleKind, "59, 60, 69, 70"},
        {"IsOutputActuator", IsOutputActuator, "16, 17, 18, 25, 27, 52"},
        {"HasTargetTable", HasTargetTable,
         "1, 2, 3, 5, 19-24, 26, 28, 29, 48-51, 53, 54, 56, 57, 59, 60, 62, 63, 65-71"},
        {"IsBinarySender", IsBinarySender,
         "1, 2, 3, 19-22, 26, 28, 29, 48-50, 56, 57, 59, 60, 62, 63, 66-71"},
        {"SendsDataPoints", SendsDataPoints,
         "5, 19, 20, 22, 23, 24, 26, 28, 29, 51, 53, 54, 57, 59, 60, 62, 63, 67, 68, 70"},
    };
    for (const Rule& rule : rules) {
        const std::set<int> expected = Codes(rule.trueFor);
        for (int code : AllProbeCodes()) {
            // Sets hold a code at most once, so count is 0 or 1 and can be compared with the
            // predicate's bool. The rule name is added to the message because one loop serves all
            // the predicates.
            EXPECT_EQ(rule.predicate(code), expected.count(code) == 1)
                << rule.name << " of " << code;
        }
    }
}

TEST(DeviceKindPredicates, VersionDependentSetsOverEveryCodeAndBoundary) {
    // Per code the first major version for which the predicate holds and the first for which
    // it no longer holds (INT_MAX: never ends).
    struct Span {
        // The interval is half open: from is included and until is not. {5, kNever} is thus false
        // at major 4 and true from 5 on, while below6 is true at 5 and false at 6.
        int from;
        int until;
    };
    struct Rule {
        const char* name;
        std::function<bool(int, int)> predicate;
        std::map<int, Span> spans;
    };
    // clang-format off
    constexpr int kAlways = INT_MIN;
    constexpr int kNever = INT_MAX;
    const Span below6{kAlways, 6}, below5{kAlways, 5};
    // A code missing from spans must be false at every tested version. IsOldInputFirmware takes a
    // third argument, so lambdas fix it to true and to false and let it share the two-argument
    // signature; the flag matters for code 19, which counts as old below 7 only when it is set,
    // and not for code 22.
    const Rule rules[] = {
        {"IsOldActuatorFirmware", IsOldActuatorFirmware,
         {{16, below6}, {17, below6}, {18, below6}, {22, below6}, {27, {kAlways, 7}}}},
        {"IsOldSensorFirmware", IsOldSensorFirmware,
         {{1, below5}, {2, below5}, {5, below5}, {20, below5}, {21, below5}, {23, below5},
          {24, below5}}},
        {"IsOldInputFirmware with flag",
         [](int type, int major) { return IsOldInputFirmware(type, major, true); },
         {{19, {kAlways, 7}}, {22, below6}}},
        {"IsOldInputFirmware without flag",
         [](int type, int major) { return IsOldInputFirmware(type, major, false); },
         {{22, below6}}},
        {"HasRoutingTable", HasRoutingTable,
         {{16, {kAlways, kNever}}, {17, {kAlways, kNever}}, {18, {kAlways, kNever}},
          {19, {kAlways, kNever}}, {25, {kAlways, kNever}}, {27, {kAlways, kNever}},
          {52, {kAlways, kNever}}, {53, {kAlways, kNever}}, {54, {kAlways, kNever}},
          {55, {kAlways, kNever}}, {58, {kAlways, kNever}}, {59, {kAlways, kNever}},
          {69, {kAlways, kNever}}, {70, {kAlways, kNever}}, {24, {6, kNever}}}},
        {"HasBlockAt84", HasBlockAt84,
         {{1, {128, kNever}}, {2, {128, kNever}}, {3, {128, kNever}}, {20, {5, kNever}},
          {29, {6, kNever}}, {65, {kAlways, kNever}}, {68, {kAlways, kNever}}}},
        {"IsNewRadioGeneration", IsNewRadioGeneration,
         {{1, {128, kNever}}, {2, {128, kNever}}, {3, {128, kNever}}, {16, {128, kNever}},
          {58, {kAlways, kNever}}, {59, {kAlways, kNever}}, {60, {kAlways, kNever}},
          {61, {kAlways, kNever}}, {62, {kAlways, kNever}}, {63, {kAlways, kNever}},
          {65, {kAlways, kNever}}, {66, {kAlways, kNever}}, {70, {kAlways, kNever}},
          {71, {kAlways, kNever}}}},
    };
    // Holds the values on both sides of each boundary used above: 4 and 5, 5 and 6, 6 and 7, 127
    // and 128. A rule with a new boundary needs its two neighbours added here, otherwise a step
    // that is off by one would go unnoticed.
    const int majors[] = {0, 4, 5, 6, 7, 8, 127, 128, 129, 255};
    // clang-format on
    for (const Rule& rule : rules) {
        for (int code : AllProbeCodes()) {
            const auto it = rule.spans.find(code);
            for (int major : majors) {
                // An absent code short-circuits to false before the iterator is dereferenced.
                const bool expected =
                    it != rule.spans.end() && major >= it->second.from && major < it->second.until;
                EXPECT_EQ(rule.predicate(code, major), expected)
                    << rule.name << " of " << code << " at major " << major;
            }
        }
    }
}

TEST(DeviceKindPredicates, PowerAndDelayClass) {
    EXPECT_TRUE(IsMainsPowered(7));
    // Battery value 7 is the single one that means mains power here; its neighbours 6 and 8 guard
    // against a range comparison in place of an equality.
    for (int battery : {0, 1, 4, 5, 6, 8}) EXPECT_FALSE(IsMainsPowered(battery)) << battery;

    struct Case {
        int battery;
        std::uint32_t readMask;
        bool foundOnRadio;
        bool expected;
    };
    // The first two cases show that bit 0x10 is enough whatever else has been read. Each of the
    // later ones breaks exactly one condition: the bit is missing, the device was found on the
    // radio, or the battery value is not 7. All three conditions must hold together.
    const Case cases[] = {
        {7, 0x10, false, true},
        {7, loadblocks::kAll, false, true},
        {7, loadblocks::kAll & ~0x10u, false, false},  // identification block not held
        {7, 0x10, true, false},                        // found on the radio
        {4, 0x10, false, false},                       // battery device
    };
    for (const Case& c : cases) {
        // std::hex stays in force for the rest of the message, so the battery value is written
        // before it and remains decimal.
        EXPECT_EQ(TakesDelayClass(c.battery, c.readMask, c.foundOnRadio), c.expected)
            << c.battery << " " << std::hex << c.readMask << " " << c.foundOnRadio;
    }
}

TEST(DeviceKindPredicates, CyclicSendingReadsTheKindsFlags) {
    // For these kinds each channel has its own flag: channel 0 reads the first and channel 1 the
    // second. The kinds in oneFlag read the first flag for both channels.
    const std::set<int> twoFlags = Codes("19, 20, 23, 24, 29, 51, 53, 57, 68");
    const std::set<int> oneFlag = Codes("5, 62");
    for (int code : AllProbeCodes()) {
        SCOPED_TRACE(code);
        for (int channel : {0, 1}) {
            for (bool first : {false, true}) {
                for (bool second : {false, true}) {
                    // Kinds outside the two sets ignore the flags and are off, except code 54,
                    // which is on for every combination. The sets share no code with each other or
                    // with 54, so the order of the three ifs does not matter.
                    bool expected = false;
                    if (code == 54) expected = true;
                    if (twoFlags.count(code)) expected = channel == 0 ? first : second;
                    if (oneFlag.count(code)) expected = first;
                    EXPECT_EQ(IsCyclicSendOn(code, channel, first, second), expected)
                        << "channel " << channel << " flags " << first << second;
                }
            }
        }
    }
}

TEST(DeviceKindPredicates, UsedChannelsDropToOneInModeThree) {
    struct Case {
        int type, slots, mode, expected;
    };
    // Both the kind and the mode must match before the count drops: 19 with two slots gives 1 in
    // mode 3 but 2 in mode 2, and kinds such as 57, 3 and 62 keep all their slots in mode 3.
    const Case cases[] = {
        {19, 2, 3, 1}, {20, 2, 3, 1}, {29, 2, 3, 1},   {68, 2, 3, 1},
        {19, 2, 2, 2}, {68, 2, 0, 2}, {57, 2, 3, 2},  // BOS/COS has no such mode
        {3, 4, 3, 4},  {16, 1, 0, 1}, {62, 45, 3, 45},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetUsedChannelCount(c.type, c.slots, c.mode), c.expected)
            << c.type << " mode " << c.mode;
    }
}

TEST(DeviceKindPredicates, IconIndexAndRoutingEntryQueries) {
    // The loop goes a few steps beyond 41 and 43 on each side, so both ends of the range are
    // tested as included.
    for (int icon = 38; icon <= 46; ++icon) {
        EXPECT_EQ(HasIconIndex41To43(icon), icon >= 41 && icon <= 43) << icon;
    }
    struct Case {
        int mode, withFlag8, withoutFlag8;
        bool expected;
    };
    // In these cases the mode acts like a mask: bit 4 looks at the entries with flag 8 and bit 2
    // at those without it. Mode 4 with counts 0 and 5 is therefore false, mode 2 with the same
    // kind of count is true, and 6 and 255 accept either. Modes 0 and 1 have neither bit and stay
    // false however many entries exist.
    const Case cases[] = {
        {255, 0, 0, false}, {255, 1, 0, true}, {255, 0, 1, true}, {4, 1, 0, true},
        {4, 0, 5, false},   {2, 0, 1, true},   {2, 5, 0, false},  {6, 0, 1, true},
        {6, 1, 0, true},    {6, 0, 0, false},  {1, 3, 3, false},  {0, 3, 3, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HasRoutingEntries(c.mode, c.withFlag8, c.withoutFlag8), c.expected)
            << "mode " << c.mode << ": " << c.withFlag8 << " with flag 8, " << c.withoutFlag8
            << " without";
    }
}

// ---- Plan icon ---------------------------------------------------------------------------------

TEST(DevicePlanIcon, TypeIconOfEveryCode) {
    // Icons that depend on the code alone. A code that is in neither this table nor the detailed
    // set must give 0.
    const std::map<int, int> plain = ValuesByCode(
        "1: 6; 2: 7; 3: 54; 16: 3; 17: 4; 18, 27: 5; 21: 21; 22: 22; 23: 23; 24: 26; 26: 31;"
        "28: 33; 29: 34; 36, 37: 1; 40: 2; 48: 38; 49: 39; 50: 40; 52: 44; 53: 45; 54: 46;"
        "55: 47; 56: 55; 57: 56; 58: 59; 59: 60; 60: 61; 61: 70; 62: 62; 63: 63; 65: 72;"
        "66: 76; 67: 67; 68: 68; 69: 69; 71: 77");
    const std::set<int> detailed = Codes("5, 19, 20, 25, 51, 70");
    for (int code : AllProbeCodes()) {
        // These kinds choose their icon by the detail value as well, so they are left to the case
        // table below. Adding a detail-dependent kind means moving it from the plain table to this
        // set.
        if (detailed.count(code)) continue;
        const auto it = plain.find(code);
        const int expected = it == plain.end() ? 0 : it->second;
        // The detail value must make no difference for plain kinds, so they are probed with
        // nothing set, one bit set and a full byte.
        for (int detail : {0, 1, 0xFF}) {
            EXPECT_EQ(GetTypeIconIndex(code, detail), expected) << code << " detail " << detail;
        }
    }

    struct Case {
        int type, detail, expected;
    };
    // For codes 19 and 20 the icon rises by three per detail step, 11, 14, 17 and 20, and values
    // outside 0 to 3 fall back to 11. For code 70 two bits decide: without 0x04 the icon is 73,
    // with 0x04 alone it is 71, and with 0x04 and 0x10 it is 74. Hence 0x0B, which lacks 0x04,
    // gives 73, while 0x1F gives 74 because its other bits are ignored.
    const Case cases[] = {
        {5, 0, 8},      {5, 1, 48},     {51, 0, 35},    {51, 1, 49},    {25, 0, 29},
        {25, 1, 30},    {19, 0, 11},    {19, 1, 14},    {19, 2, 17},    {19, 3, 20},
        {19, 4, 11},    {20, 3, 20},    {20, -1, 11},   {70, 0, 73},    {70, 0x10, 73},
        {70, 0x04, 71}, {70, 0x14, 74}, {70, 0x1F, 74}, {70, 0x0B, 73},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetTypeIconIndex(c.type, c.detail), c.expected) << c.type << " " << c.detail;
    }
}

TEST(DevicePlanIcon, StateDecidesBeforeType) {
    struct Case {
        IconState state;
        int expected;
    };
    const std::uint32_t all = loadblocks::kAll;
    // The flags are decided first: wrongPassword gives 2 even though nothing has been read. Next
    // the read mask must match the full set exactly, apart from the reachability bit, so both a
    // missing block and a foreign bit give 0. Only then does the type icon with its detail apply,
    // as in 74 for code 70 with 0x14.
    const Case cases[] = {
        {{.type = 16, .readMask = all}, 3},
        {{.type = 16, .readMask = all & ~loadblocks::kReachability}, 3},  // that bit counts as read
        {{.type = 16, .readMask = all & ~loadblocks::kParameters}, 0},    // a block still unread
        {{.type = 16, .readMask = all | 0x40000000u}, 0},  // a bit outside the working set
        {{.type = 16, .readMask = all, .foundOnRadio = true}, 2},
        {{.type = 16, .readMask = 0, .wrongPassword = true}, 2},
        {{.type = 16, .readMask = all, .badVersion = true}, 2},
        {{.type = 70, .typeDetail = 0x14, .readMask = all}, 74},
        {{.type = 4, .readMask = all}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetIconIndex(c.state), c.expected)
            << c.state.type << " mask " << std::hex << c.state.readMask;
    }
}

// ---- Memory layout -----------------------------------------------------------------------------

namespace {

// Checks one layout function over every code at one version; codes not in the table give
// otherValue (-1: the component's target slot count).
void ExpectForEveryCode(const char* name, const std::function<int(const DeviceKind&)>& layout,
                        DeviceKind kind, const std::string& table, int otherValue) {
    // The table is parsed once per call, and kind is a by-value copy whose type is overwritten in
    // the loop, so callers can pass a const device and reuse it for the next check.
    const std::map<int, int> values = ValuesByCode(table);
    for (int code : AllProbeCodes()) {
        kind.type = code;
        const auto it = values.find(code);
        // A table entry wins over the fallback. Since -1 is taken to mean the slot count, it
        // cannot serve as a literal fallback value; the real fallbacks used here are 0 or larger.
        const int expected =
            it != values.end() ? it->second : (otherValue == -1 ? kind.targetSlots : otherValue);
        EXPECT_EQ(layout(kind), expected)
            << name << " of " << code << " at " << kind.swMajor << "." << kind.swMinor;
    }
}

}  // namespace

TEST(DeviceMemoryLayout, EveryCodeAtOldAndNewVersions) {
    // Version 0.-1 lies below every version step, 200.0 above them; the Divo-Zovavez's own
    // version and the Ethernet interface's steps are tested on their own.
    const DeviceKind oldDevice{.swMajor = 0, .swMinor = -1, .targetSlots = 3};
    const DeviceKind newDevice{
        .swMajor = 200, .swMinor = 0, .targetSlots = 7, .roomManagerMajor = 50};

    // Between the old and the new device only codes 1, 2, 3 and 5 change their parameter block:
    // from 0 to 5 and from 11 to 35. The remaining kinds must keep their length, which is why both
    // tables are written out in full.
    ExpectForEveryCode("GetParameterBlockLength", GetParameterBlockLength, oldDevice,
                       "1, 2, 3: 0; 5: 11; 16, 18, 52: 8; 17: 9; 19, 20, 29, 57, 68: 10;"
                       "21, 48, 49, 56, 61: 0; 24: 51; 25, 27, 55: 15; 51: 35; 53: 12; 58: 250;"
                       "62: 102; 63: 54; 65: 115; 66, 71: 1; 69: 6; 70: 144",
                       21);
    ExpectForEveryCode("GetParameterBlockLength", GetParameterBlockLength, newDevice,
                       "1, 2, 3: 5; 5: 35; 16, 18, 52: 8; 17: 9; 19, 20, 29, 57, 68: 10;"
                       "21, 48, 49, 56, 61: 0; 24: 51; 25, 27, 55: 15; 51: 35; 53: 12; 58: 250;"
                       "62: 102; 63: 54; 65: 115; 66, 71: 1; 69: 6; 70: 144",
                       21);
    // These four functions must not depend on the version, so one table serves both devices.
    // GetTargetEntrySize takes no argument and is wrapped in a lambda to fit the helper's
    // signature.
    for (const DeviceKind& kind : {oldDevice, newDevice}) {
        ExpectForEveryCode("GetParameterBlockAddress", GetParameterBlockAddress, kind,
                           "58: 2200; 62, 63, 65, 66, 70, 71: 1200", 222);
        ExpectForEveryCode("GetSensorEntrySize", GetSensorEntrySize, kind,
                           "22, 26, 28, 59, 60, 62, 63, 65, 66, 67, 70, 71: 7", 31);
        ExpectForEveryCode("GetSensorCount", GetSensorCount, kind,
                           "22, 28, 59, 60, 63, 70: 100; 26, 67: 70; 66, 71: 60", 15);
        ExpectForEveryCode(
            "GetTargetEntrySize", [](const DeviceKind&) { return GetTargetEntrySize(); }, kind, "",
            10);
    }
    // The room controller's measurement block grows with version 10 to that of type 51.
    ExpectForEveryCode("GetBlockAt280Length", GetBlockAt280Length, oldDevice, "24: 16; 51: 10", 8);
    ExpectForEveryCode("GetBlockAt280Length", GetBlockAt280Length, newDevice,
                       "5: 10; 24: 16; 51: 10", 8);
    // Probes the step directly, one major below the gate and exactly on it, because the two
    // devices above are too far apart to show where the change happens.
    EXPECT_EQ(
        GetBlockAt280Length({.type = 5, .swMajor = version_gate::kRoomControllerTwoThresholds - 1}),
        8);
    EXPECT_EQ(
        GetBlockAt280Length({.type = 5, .swMajor = version_gate::kRoomControllerTwoThresholds}),
        10);
    // Kinds outside the table use the component's own slot count, 3 here and 7 below. Codes 26 and
    // 67 grow from 131 to 251 because of roomManagerMajor, not because of swMajor.
    ExpectForEveryCode("GetTargetCount", GetTargetCount, oldDevice,
                       "22, 28, 60, 63, 70: 100; 26, 67: 131; 50: 13; 59: 8; 62: 45; 65: 1;"
                       "66, 71: 2",
                       -1);
    ExpectForEveryCode("GetTargetCount", GetTargetCount, newDevice,
                       "22, 28, 60, 63, 70: 100; 26, 67: 251; 50: 13; 59: 8; 62: 45; 65: 1;"
                       "66, 71: 2",
                       -1);
    ExpectForEveryCode("GetTargetTableAddress", GetTargetTableAddress, oldDevice,
                       "22, 28, 60, 62, 63, 65, 66, 71: 2200; 26, 67: 2000; 70: 2200", 360);
    ExpectForEveryCode("GetTargetTableAddress", GetTargetTableAddress, newDevice,
                       "22, 28, 60, 62, 63, 65, 66, 71: 2200; 26, 67: 2000; 70: 2050", 360);
    ExpectForEveryCode("GetSensorTableAddress", GetSensorTableAddress, oldDevice,
                       "22, 28, 65: 6000; 26, 60, 62, 63, 66, 67, 71: 5000; 70: 5000", 1200);
    ExpectForEveryCode("GetSensorTableAddress", GetSensorTableAddress, newDevice,
                       "22, 28, 65: 6000; 26, 60, 62, 63, 66, 67, 71: 5000; 70: 3050", 1200);
    ExpectForEveryCode("GetRoutingTableAddress", GetRoutingTableAddress, oldDevice, "70: 500", 500);
    ExpectForEveryCode("GetRoutingTableAddress", GetRoutingTableAddress, newDevice, "70: 8192",
                       500);
    // A length of 0 means that the kind has no extra block at this version. The address tables
    // below list exactly the same codes and give 0 for the others, so length and address must
    // change at the same version step.
    ExpectForEveryCode("GetExtraBlockLength", GetExtraBlockLength, oldDevice,
                       "25: 14; 27: 15; 55: 8; 56: 3; 62: 12; 65: 26", 0);
    ExpectForEveryCode("GetExtraBlockLength", GetExtraBlockLength, newDevice,
                       "1, 2, 3: 1; 5, 51: 9; 16: 8; 25: 15; 27: 15; 54: 1; 55: 8; 56: 3;"
                       "62: 12; 65: 26",
                       0);
    ExpectForEveryCode("GetExtraBlockAddress", GetExtraBlockAddress, oldDevice,
                       "25, 27, 56: 252; 55: 260; 62: 270; 65: 222", 0);
    ExpectForEveryCode("GetExtraBlockAddress", GetExtraBlockAddress, newDevice,
                       "1, 2, 3: 252; 5, 51: 260; 16: 252; 25, 27, 56: 252; 54: 260; 55: 260;"
                       "62: 270; 65: 222",
                       0);
}

TEST(DeviceMemoryLayout, VersionStepsOfBlocks) {
    struct Case {
        int type, major, paramLength, extraLength, extraAddress;
    };
    // Pairs of rows sit on either side of a step, such as 136 and 137 for code 1. Code 5 has two
    // separate steps: at 10 the parameter block grows to 35, and only at 11 does the extra block
    // appear. The blocks stay apart: for code 5 the parameters start at 222 and end before 222 +
    // 35 = 257, below the extra block at 260.
    const Case cases[] = {
        {1, 136, 0, 0, 0}, {1, 137, 5, 1, 252}, {3, 137, 5, 1, 252},  {5, 9, 11, 0, 0},
        {5, 10, 35, 0, 0}, {5, 11, 35, 9, 260}, {51, 10, 35, 0, 0},   {51, 11, 35, 9, 260},
        {16, 5, 8, 0, 0},  {16, 6, 8, 8, 252},  {25, 6, 15, 14, 252}, {25, 7, 15, 15, 252},
        {54, 2, 21, 0, 0}, {54, 3, 21, 1, 260},
    };
    for (const Case& c : cases) {
        const DeviceKind kind{.type = c.type, .swMajor = c.major};
        SCOPED_TRACE(testing::Message() << c.type << " at major " << c.major);
        EXPECT_EQ(GetParameterBlockLength(kind), c.paramLength);
        EXPECT_EQ(GetExtraBlockLength(kind), c.extraLength);
        EXPECT_EQ(GetExtraBlockAddress(kind), c.extraAddress);
    }
}

TEST(DeviceMemoryLayout, DivoZovavezTargetTableFollowsItsOwnVersion) {
    struct Case {
        int type, roomManagerMajor, count, size;
    };
    // The count switches between 38 and 39, and the size follows at ten bytes per entry: 131 * 10
    // = 1310 and 251 * 10 = 2510. Even the larger table, starting at 2000, ends at 4510 and so
    // stays below the sensor table of these kinds at 5000.
    const Case cases[] = {{26, 0, 131, 1310},  {26, 38, 131, 1310}, {26, 39, 251, 2510},
                          {67, 38, 131, 1310}, {67, 39, 251, 2510}, {67, 200, 251, 2510}};
    for (const Case& c : cases) {
        // The component's own software version plays no part.
        for (int swMajor : {0, 38, 39, 255}) {
            // targetSlots is set to the larger count on purpose: a function that used it would
            // return 251 for the old versions as well and fail.
            const DeviceKind kind{.type = c.type,
                                  .swMajor = swMajor,
                                  .targetSlots = 251,
                                  .roomManagerMajor = c.roomManagerMajor};
            SCOPED_TRACE(testing::Message() << c.type << " version " << c.roomManagerMajor
                                            << " component major " << swMajor);
            EXPECT_EQ(GetTargetCount(kind), c.count);
            EXPECT_EQ(GetTargetTableSize(kind), c.size);
            EXPECT_EQ(GetTargetTableAddress(kind), 2000);
        }
    }
}

TEST(DeviceMemoryLayout, EthernetInterfaceTablesMoveWithItsVersion) {
    struct Case {
        int major, minor, targets, sensors, routing, fullRouting;
    };
    // Three layouts follow one another: below 0.100, from 0.100 on, and from major 1 on. An
    // unknown minor of -1 sorts below every step of major 0, but major 1 has the newest layout
    // even then. In the middle layout the tables adjoin: sensors 1350 + 700 = 2050, where the
    // targets start, and 2050 + 1000 = 3050, where routing starts. A change to one size or address
    // therefore affects its neighbour.
    const Case cases[] = {
        {0, -1, 2200, 5000, 500, 15},    {0, 99, 2200, 5000, 500, 15},
        {0, 100, 2050, 1350, 3050, 190}, {0, 120, 2050, 1350, 3050, 190},
        {1, -1, 2050, 3050, 8192, 255},  {1, 0, 2050, 3050, 8192, 255},
        {2, 150, 2050, 3050, 8192, 255},
    };
    for (const Case& c : cases) {
        const DeviceKind kind{.type = 70, .swMajor = c.major, .swMinor = c.minor};
        SCOPED_TRACE(testing::Message() << c.major << "." << c.minor);
        EXPECT_EQ(GetTargetTableAddress(kind), c.targets);
        EXPECT_EQ(GetSensorTableAddress(kind), c.sensors);
        EXPECT_EQ(GetRoutingTableAddress(kind), c.routing);
        EXPECT_EQ(GetMaxRoutingEntries(kind, false), c.fullRouting);
        // With the second argument true the limit stays at 15 in all three layouts; only the full
        // form grows with the version.
        EXPECT_EQ(GetMaxRoutingEntries(kind, true), 15);
        EXPECT_EQ(GetTargetTableSize(kind), 1000);
        EXPECT_EQ(GetSensorTableSize(kind), 700);
    }
}

TEST(DeviceMemoryLayout, TablesOfOtherKindsDoNotDependOnVersion) {
    // Only the Ethernet interface moves its routing table or enlarges it.
    for (int type : {16, 22, 52, 59, 69}) {
        for (int major : {0, 1, 200}) {
            // Minor 120 together with major 0 would select the middle layout if the kind were
            // ignored, and majors 1 and 200 would select the newest one.
            const DeviceKind kind{.type = type, .swMajor = major, .swMinor = 120};
            EXPECT_EQ(GetRoutingTableAddress(kind), 500) << type;
            EXPECT_EQ(GetMaxRoutingEntries(kind, false), 15) << type;
        }
    }
    // Table size is entry count times entry size, so the pairs must match per kind: 15 long
    // entries of 31 bytes, or 70 and 60 short ones of 7.
    EXPECT_EQ(GetSensorTableSize({.type = 16}), 15 * 31);
    EXPECT_EQ(GetSensorTableSize({.type = 26}), 70 * 7);
    EXPECT_EQ(GetSensorTableSize({.type = 66}), 60 * 7);
    EXPECT_EQ(GetTargetTableSize({.type = 3, .targetSlots = 4}), 40);
    // Code 62 has a fixed count of 45, so the 3 slots given here must be ignored: 45 * 10 = 450.
    // Code 3 above does use its slots, 4 * 10 = 40.
    EXPECT_EQ(GetTargetTableSize({.type = 62, .targetSlots = 3}), 450);
}

TEST(DeviceMemoryLayout, FreeRoutingEntries) {
    struct Case {
        DeviceKind kind;
        int mode, reserve, entries, withoutFlag8, expected;
    };
    const DeviceKind actuator{.type = 16, .swMajor = 6};
    const DeviceKind eci{.type = 70, .swMajor = version_gate::kEthernetTablesMajor};
    // One major below the gate with minor 120 selects the middle layout, whose full limit is 190
    // entries.
    const DeviceKind eciOld{
        .type = 70, .swMajor = version_gate::kEthernetTablesMajor - 1, .swMinor = 120};
    // Free entries are the limit minus the reserve minus the entries in use: 15 - 3 - 10 = 2 for
    // the actuator, and 255 - 2 - 100 = 153 for the newer interface in mode 2. In mode 1 the
    // entries without flag 8 must also fit the limit of 15, and the smaller result counts: 15 - 2
    // - 10 = 3 beats 153. With 250 entries the full side is tighter, 255 - 2 - 250 = 3 against 13.
    // Mode 255 applies the full limit alone: 190 - 3 - 20 = 167.
    const Case cases[] = {
        {actuator, 255, 3, 10, 10, 2},  {actuator, 1, 2, 10, 10, 3},
        {actuator, 255, 3, 13, 13, -1},  // over-full: callers compare with 0
        {eci, 2, 2, 100, 10, 153},      {eci, 1, 2, 100, 10, 3},  // the radio side is limited to 15
        {eci, 1, 2, 250, 0, 3},  // the full form is the tighter limit
        {eciOld, 255, 3, 20, 20, 167},  {eciOld, 1, 0, 20, 14, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetFreeRoutingEntries(c.kind, c.mode, c.reserve, c.entries, c.withoutFlag8),
                  c.expected)
            << c.kind.type << " mode " << c.mode << " entries " << c.entries;
    }
}

}  // namespace device_types_test
