// Channel suffixes and function texts of connections, as lists and the overview show them.

#include <gtest/gtest.h>

#include "model/ZinkoDoc.h"
#include "support/TestServices.h"

namespace {

// Checks the German texts that CZinkoDoc builds for a connection: the channel suffix of a
// component and the description of one function slot of a sensor entry. Both halves are
// table-driven: a row of plain values becomes a fresh CComp, for functions also a CSensorEntry,
// and the returned text is compared whole, blanks included. The function rows come from the
// builders Case, Timed, Dimmed and Safety, which build on one another and leave the remaining
// fields at their defaults. A null component and slots outside the entry have tests of their own.
struct ChannelCase {
    int type;
    int channel;
    const char* expected;
    int slots = 0;  // 0: the type's own number of target slots
};

class DescribeChannelTest : public testing::TestWithParam<ChannelCase> {};

TEST_P(DescribeChannelTest, SuffixByTypeAndChannel) {
    const ChannelCase& c = GetParam();
    CComp comp(TestServices(), c.type, 200000, true, 0);
    // The slot count decides whether a suffix appears at all, so a row can override the
    // constructor's count: type 2, channel 1 gives " (rechts)" by default and an empty text once
    // the count is 1.
    if (c.slots != 0) comp.targetSlots = c.slots;
    // GoogleTest has no printer for ChannelCase and would show a failing row as raw bytes, so the
    // message names type and channel.
    EXPECT_EQ(CZinkoDoc::DescribeChannel(&comp, c.channel), c.expected)
        << "type " << c.type << " channel " << c.channel;
}

// Channels count from 0, while several texts count from 1. For type 21, channel / 2 + 1 is the VW
// number and the remainder the side: 3 gives VW=2 rechts, 4 gives VW=3 links. For type 49 the rows
// fit six channels to an Ebene: 7 = 6 + 1 gives Vorwahl 2, Ebene 2. Types 22 and 71 show the raw
// number.
INSTANTIATE_TEST_SUITE_P(
    Table, DescribeChannelTest,
    testing::Values(
        ChannelCase{2, 0, " (links)"}, ChannelCase{2, 1, " (rechts)"},
        ChannelCase{48, 1, " (rechts)"}, ChannelCase{3, 2, " (Kanal 3)"},
        ChannelCase{19, 0, " (Kanal A)"}, ChannelCase{68, 1, " (Kanal B)"},
        ChannelCase{57, 1, " (Kanal B)"},
        // the side text brings its own blank into the brackets
        ChannelCase{21, 3, " (VW=2,  (rechts))"}, ChannelCase{21, 4, " (VW=3,  (links))"},
        ChannelCase{22, 17, " (DP: 17)"}, ChannelCase{71, 0, " (DP: 0)"},
        ChannelCase{26, 80, " (Raumtemperatur: Raum 1)"},
        ChannelCase{67, 2, " ()"},  // a number without an object names nothing
        ChannelCase{49, 7, " (Vorwahl:2, Ebene:2)"}, ChannelCase{49, 11, " (Vorwahl:6, Ebene:2)"},
        ChannelCase{50, 11, " (Kanal: 12)"}, ChannelCase{51, 0, " Temperatur, Stellrad"},
        ChannelCase{51, 1, " Luftfeuchtigkeit"}, ChannelCase{54, 0, " Energie"},
        ChannelCase{54, 1, " Leistung"}, ChannelCase{54, 2, " Strom"},
        ChannelCase{54, 3, " Spannung"}, ChannelCase{54, 4, ""},
        ChannelCase{55, 1, " (Absenkung)", 5}, ChannelCase{62, 0, " (Tarif-Ausgang 1)"},
        ChannelCase{16, 1, "", 2},  // a type without channel names
        // one target slot: no suffix whatever the type
        ChannelCase{55, 1, ""}, ChannelCase{2, 1, "", 1}, ChannelCase{21, 3, "", 1}));

// A null component is a permitted argument and yields the empty text.
TEST(DescribeChannel, NoComponentNoSuffix) {
    EXPECT_EQ(CZinkoDoc::DescribeChannel(nullptr, 0), "");
}

// The expected text stands last, behind the defaulted fields, so a positional brace list would
// have to spell out all of them; the builders below spare the rows that.
struct FunctionCase {
    int type;  // the actuator's
    int slot;
    int function;
    int time = 0;       // the slot's time: seconds, tenths for blinds
    int operation = 0;  // the slot's long-press time, or the blinds' cyclic-reception seconds
    int dimming = 5;
    int brightness = 50;
    int safetyPosition = 0;
    const char* expected = "";
};

class DescribeFunctionTest : public testing::TestWithParam<FunctionCase> {};

TEST_P(DescribeFunctionTest, TextOfOneSlot) {
    const FunctionCase& c = GetParam();
    CComp actuator(TestServices(), c.type, 200001, true, 0);
    // The safety position is read from the actuator, whereas function, times, dimming speed and
    // brightness come from the sensor entry's slot.
    actuator.jalousie.safetyPosition = c.safetyPosition;
    CSensorEntry entry(200002, 0, 0, 0, 0);
    // Other slots carry values of their own so that a wrong slot index shows.
    for (int k = 0; k < CSensorEntry::kSlots; ++k) {
        // 11 is a real function code with a text of its own, so reading a wrong slot also shows in
        // rows that expect an empty text.
        entry.Funktion[k] = 11;
        entry.EZ[k] = 999;
        entry.BZ[k] = 9;
        entry.DSpeed[k] = 99;
        entry.DPreset[k] = 99;
    }
    // Has to follow the loop, which fills the tested slot with the decoy values too.
    entry.Funktion[c.slot] = c.function;
    entry.EZ[c.slot] = c.time;
    entry.BZ[c.slot] = c.operation;
    entry.DSpeed[c.slot] = c.dimming;
    entry.DPreset[c.slot] = c.brightness;
    EXPECT_EQ(CZinkoDoc::DescribeFunction(actuator, entry, c.slot), c.expected)
        << "type " << c.type << " slot " << c.slot << " function " << c.function;
}

FunctionCase Case(int type, int slot, int function, const char* expected) {
    FunctionCase c;
    c.type = type;
    c.slot = slot;
    c.function = function;
    c.expected = expected;
    return c;
}

// Passes the time on unconverted, so its unit depends on the type: 30 with type 16 reads as 30
// seconds, 600 with type 18 as 60 seconds.
FunctionCase Timed(int type, int slot, int function, int time, int operation,
                   const char* expected) {
    FunctionCase c = Case(type, slot, function, expected);
    c.time = time;
    c.operation = operation;
    return c;
}

// Leaves the slot's time at 0, because the Dimmzeit in these texts comes from the dimming speed.
FunctionCase Dimmed(int type, int slot, int function, int operation, int dimming, int brightness,
                    const char* expected) {
    FunctionCase c = Timed(type, slot, function, 0, operation, expected);
    c.dimming = dimming;
    c.brightness = brightness;
    return c;
}

// Fixed to slot 0: a safety function in another slot gives an empty text, as the last row of the
// Blind table shows.
FunctionCase Safety(int type, int function, int tenths, int cyclicSeconds, int position,
                    const char* expected) {
    FunctionCase c = Timed(type, 0, function, tenths, cyclicSeconds, expected);
    c.safetyPosition = position;
    return c;
}

// Slots 0 to 3 give the prefixes Oben, Oben lang, Unten and Unten lang. The two long ones also
// state the operation value as the press time, so slot 1 with operation 2 starts "Oben lang für 2
// Sek".
INSTANTIATE_TEST_SUITE_P(
    Switching, DescribeFunctionTest,
    testing::Values(Case(16, 0, 10, "Ein / Aus (Standard)"),
                    Case(52, 0, 10, "Ein / Aus (Standard)"),
                    Case(16, 2, 10, ""),  // the standard function speaks for slot 0 only
                    Case(5, 0, 10, ""),   // no standard function for this type
                    Case(16, 1, 0, ""), Case(16, 3, 0, ""),
                    Timed(16, 0, 11, 30, 0, "Oben: Ein / Einschaltverzögerung ( 30 Sek.) "),
                    Timed(16, 1, 12, 45, 2,
                          "Oben lang für 2 Sek: Aus / Ein m. Ausschaltverzögerung ( 45 Sek.) "),
                    Timed(16, 0, 13, 60, 0, "Oben: Ein mit Aus-Vorwarnung ( 60 Sek.) "),
                    Case(16, 2, 14, "Unten: Tastfunktion"), Case(16, 2, 15, "Unten: Stromstoss"),
                    Timed(16, 3, 16, 4, 3, "Unten lang für 3 Sek: Blinken ( 4 Sek.) "),
                    Case(16, 0, 19, "Oben: "),  // an unknown code keeps its prefix
                    Case(16, 0, 38, "Sicherheit bei EIN"), Case(16, 3, 39, "")));

// Of these rows only function 20 shows the brightness, as 75%; the others carry 50 and must not
// mention it.
INSTANTIATE_TEST_SUITE_P(
    Dimming, DescribeFunctionTest,
    testing::Values(
        Dimmed(17, 0, 10, 0, 5, 50, "Ein / Aus / Dimmen (Standard) Dimmzeit: 5 Sek."),
        Dimmed(25, 0, 10, 0, 7, 50, "Ein / Aus / Dimmen (Standard) Dimmzeit: 7 Sek."),
        Dimmed(17, 0, 20, 0, 8, 75, "Oben: Gewünschte Helligkeit (75%) Dimmzeit: 8 Sek."),
        Dimmed(17, 1, 17, 1, 3, 50, "Oben lang für 1 Sek: Dimmen (heller) Dimmzeit: 3 Sek."),
        Dimmed(25, 3, 18, 2, 4, 50, "Unten lang für 2 Sek: Dimmen (dunkler) Dimmzeit: 4 Sek."),
        Dimmed(17, 2, 0, 0, 5, 50, ""), Dimmed(17, 2, 10, 0, 5, 50, "")));

// Tenths are cut to whole seconds: 305 gives 30, and 9 gives 0, which reads as Tastbetrieb just
// like a time of 0. 36000 still prints 3600 seconds, 36010 already means no automatic switch-off.
// Cyclic seconds are cut to minutes in the same way, 659 to 10, and 0 means no reception is
// needed. Safety positions 0, 1 and 2 read Oben, Unten and Stop.
INSTANTIATE_TEST_SUITE_P(
    Blind, DescribeFunctionTest,
    testing::Values(
        Timed(18, 0, 10, 600, 0, "Jalousie (Standard) Laufzeit: 60 Sek."),
        Timed(18, 0, 32, 0, 0, "Oben: Öffnen Tastbetrieb"),
        Timed(18, 0, 30, 305, 0, "Oben: Rollladen mit Öffnen Laufzeit: 30 Sek."),
        Timed(27, 1, 31, 10, 1, "Oben lang für 1 Sek: Rollladen Laufzeit: 1 Sek."),
        Timed(27, 2, 33, 36000, 0, "Unten: Schließen Laufzeit: 3600 Sek."),
        Timed(27, 2, 33, 36010, 0, "Unten: Schließen keine automatische Abschaltung"),
        Timed(18, 2, 34, 50, 0, "Unten: Stop Laufzeit: 5 Sek."),
        Timed(18, 0, 35, 50, 0, "Oben: Folgesteuerung Laufzeit: 5 Sek."),
        Timed(18, 2, 36, 50, 0, "Unten: Folgesteuerung Laufzeit: 5 Sek."),
        Timed(18, 0, 37, 50, 0, "Oben: Öffnen / Schließen Laufzeit: 5 Sek."),
        Timed(18, 2, 40, 600, 0, "Unten: Sicherheit quittieren "),  // no run time
        Safety(18, 38, 600, 0, 1,
               "Sicherheit bei EIN Laufzeit: 60 Sek., Kein zyklischer Empfang nötig, "
               "Sicherheitsposition: Unten"),
        Safety(27, 39, 9, 1800, 2,
               "Sicherheit bei AUS Tastbetrieb, Zyklischer Empfang alle 30 Minuten nötig, "
               "Sicherheitsposition: Stop"),
        Safety(18, 38, 36010, 659, 0,
               "Sicherheit bei EIN keine automatische Abschaltung, Zyklischer Empfang alle 10 "
               "Minuten nötig, Sicherheitsposition: Oben"),
        Timed(18, 1, 38, 600, 0, "")));

// 4 and -1 lie directly beside the valid slots 0 to 3 on either side.
TEST(DescribeFunction, SlotOutsideTheEntryGivesNothing) {
    CComp actuator(TestServices(), 16, 200001, true, 0);
    CSensorEntry entry(200002, 0, 0, 11, 0);
    EXPECT_EQ(CZinkoDoc::DescribeFunction(actuator, entry, 4), "");
    EXPECT_EQ(CZinkoDoc::DescribeFunction(actuator, entry, -1), "");
}

}  // namespace
