// What the actuator dialogs know of a linked sensor channel: its caption, its slots, their
// pictures and tooltips.

#include <gtest/gtest.h>

#include "dialogs/SensorSlotRules.h"
#include "model/Comp.h"
#include "support/TestServices.h"

namespace sensor_slot_rules_test {

namespace {

using namespace sensorslots;

// Takes the channel before the kind, while the constructor wants the kind first, so the two swap
// places here. The id is the one the caption test gives its sensor.
CChannel Row(int type, int channel, int kind = 0) {
    return CChannel(196608, type, kind, channel, 0);
}

TEST(SensorSlotRules, RowCaptionsNameTheSensorsChannel) {
    struct Case {
        int type;
        int channel;
        int kind;
        const char* caption;
    };
    // Channels count from 0, but many captions count from 1: channel 2 of type 3 is "Wippe 3" and
    // channel 4 of type 50 is "Kanal 5", while type 22 shows its channel 7 unchanged. Type 21 has
    // two rockers to a preselection, so channel 5 gives 5 / 2 + 1 = 3 and, being odd, the right
    // one. The kind matters too: type 57, channel 1 is "Schalter B" with kind 1 but the bare name
    // with kind 0. Blanks and brackets are compared exactly.
    const Case cases[] = {
        {1, 0, 0, "S"},
        {2, 0, 0, "S\n(linke Wippe)"},
        {48, 1, 0, "S\n(rechte Wippe)"},
        {3, 2, 0, "S\n(Wippe 3)"},
        {19, 1, 0, "S\n(Taster B)"},
        {20, 0, 1, "S\n(Schalter A)"},
        {29, 0, 2, "S\nTaster A"},
        {68, 1, 2, "S\nSchalter B"},
        {19, 0, 3, "S"},
        {57, 1, 1, "S\n(Schalter B)"},
        {57, 1, 0, "S"},
        {21, 5, 0, "S\n(VW=3, rechte Wippe)"},
        {22, 7, 0, "S\n(Datenpunkt 7)"},
        {23, 1, 0, "S\n(Kanal B)"},
        {24, 0, 0, "S\n(Kanal A)"},
        {49, 13, 0, "S \n(Vorwahl:2, Ebene:3)"},
        {50, 4, 0, "S \n(Kanal 5)"},
        {51, 0, 0, "S\n( Temperatur, Stellrad)"},
        {51, 1, 0, "S\n( Luftfeuchtigkeit)"},
        {5, 0, 0, "S"},
    };
    for (const Case& c : cases) {
        // The sensor is built with the row's own type, since the caption joins the sensor's name
        // with a suffix that depends on type, channel and kind.
        CComp sensor(TestServices(), c.type, 196608, true, 0);
        sensor.name = "S";
        EXPECT_EQ(RowCaption(sensor, Row(c.type, c.channel, c.kind)), c.caption)
            << "type " << c.type << " channel " << c.channel << " kind " << c.kind;
    }
}

// Slot 1 needs long presses, slot 2 a second side, slot 3 both.
TEST(SensorSlotRules, VisibleSlotsFollowTheSensorClasses) {
    struct Case {
        CChannel row;
        std::array<bool, 4> visible;
        bool pulse;
    };
    // The pulse rows are exactly those that show slots 0 and 1 alone. Kind 2 mixes both contacts,
    // so the channel decides: type 20 shows slots 0 and 1 on channel 0, a push contact, but slots
    // 0 and 2 on channel 1, a switch.
    const Case cases[] = {
        {Row(2, 0), {true, true, true, true}, false},
        {Row(5, 0), {true, false, true, false}, false},      // room controller
        {Row(24, 1), {true, false, true, false}, false},     // analog input
        {Row(19, 0, 0), {true, true, false, false}, true},   // push contacts
        {Row(19, 1, 1), {true, false, true, false}, false},  // switches
        {Row(20, 0, 2), {true, true, false, false}, true},   // A push contact
        {Row(20, 1, 2), {true, false, true, false}, false},  // B switch
        {Row(29, 0, 3), {true, true, true, true}, false},    // rocker
        {Row(56, 0), {true, true, false, false}, true},      // alarm remote
        {Row(62, 3), {true, true, true, true}, false},       // meter interface
        {Row(32, 0), {true, false, true, false}, false},     // unknown kind
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VisibleSlots(c.row), c.visible)
            << "type " << c.row.sensorType << " kind " << c.row.sensorMode;
        EXPECT_EQ(IsPulse(c.row), c.pulse) << "type " << c.row.sensorType;
    }
}

TEST(SensorSlotRules, SlotPicturesAndTooltipsFollowTheSensorKind) {
    using P = SlotPicture;
    struct Case {
        CChannel row;
        const char* tooltip0;
        const char* tooltip2;
        P picture0;
        P picture1;
    };
    // A slot without a function has an empty tooltip: the push contact of type 19 has no second
    // side, so slot 2 gives "", and channel 2 of the mixed kind is neither push contact nor
    // switch, so it gets no texts and neutral pictures. For type 51 the channel picks the
    // quantity, with channel 1 being humidity.
    const Case cases[] = {
        {Row(21, 0), "Kurzer Tastendruck oben", "Kurzer Tastendruck unten", P::ShortUpper,
         P::LongUpper},
        {Row(23, 0), "Funktion bei Unterschreitung der eingestellten Temperatur",
         "Funktion bei Überschreitung der eingestellten Temperatur", P::BelowTemperature,
         P::Neutral},
        {Row(51, 1), "Funktion bei Unterschreitung der eingestellten Luftfeuchtigkeit",
         "Funktion bei Überschreitung der eingestellten Luftfeuchtigkeit", P::BelowHumidity,
         P::Neutral},
        {Row(24, 0), "Einschalten", "Ausschalten", P::SwitchOn, P::Neutral},
        {Row(57, 1, 2), "Einschalten", "Ausschalten", P::SwitchOn, P::Neutral},
        {Row(19, 0, 0), "Kurzer Tastendruck", "", P::ShortUpper, P::LongUpper},
        {Row(20, 2, 2), "", "", P::Neutral, P::Neutral},
        {Row(68, 0, 3), "Kurzer Tastendruck oben", "Kurzer Tastendruck unten", P::ShortUpper,
         P::LongUpper},
        {Row(26, 40), "Einschaltbefehl (wie kurzer Tastendruck oben)",
         "Ausschaltbefehl (wie kurzer Tastendruck unten)", P::ShortUpper, P::LongUpper},
        {Row(53, 0), "", "", P::Neutral, P::Neutral},
    };
    for (const Case& c : cases) {
        const auto hints = SlotHints(c.row);
        EXPECT_EQ(hints[0].tooltip, c.tooltip0) << "type " << c.row.sensorType;
        EXPECT_EQ(hints[2].tooltip, c.tooltip2) << "type " << c.row.sensorType;
        EXPECT_EQ(hints[0].picture, c.picture0) << "type " << c.row.sensorType;
        EXPECT_EQ(hints[1].picture, c.picture1) << "type " << c.row.sensorType;
    }
    // Slot 3 is the long press of the lower side, which the loop above does not read; for type 26
    // its text names the dim or drive command.
    EXPECT_EQ(SlotHints(Row(26, 0))[3].tooltip,
              "Dimm bzw. Fahrbefehl (wie langer Tastendruck unten)");
}

}  // namespace

}  // namespace sensor_slot_rules_test
