/*
 * Checks what the object numbers 0 to 255 mean and what is done to the element behind a number.
 * The number alone gives the kind, the index and the direction; the software version decides
 * whether it exists, with a step at 37. SetObjectChanged marks the element and, for an energy
 * input, also removes it from the energy overview, by different rules below and from 37.
 * SetObjectName and SetDefaultName use the same numbers to write names and texts, and numbers
 * without a nameable element leave the configuration as it was.
 */
#include <gtest/gtest.h>

#include "roommanager/RoomManager.h"
#include "roommanager/RoomManagerObjects.h"
#include "roommanager/RoomManagerTestUtil.h"

namespace object_number_test {

using namespace rmconf;

namespace {

// One row per number, chosen at the edges of the blocks. Several blocks hold more than one number
// per element: window contacts have three per room from 140, so 148 gives 8 / 3 = 2 (room 3) and 8
// % 3 = 2 (contact 3). Energy inputs have six numbers each from 190, so 213 gives 23 / 6 = 3
// (input 4). Connections have five per room from 220, so 227 gives room 2 and connection 3.
struct NumberCase {
    int number;
    int kind;
    int index;  // of a non-zero kind
    bool receives;
    // Below 37 the number ranges are shorter: three rooms and shading groups, four energy inputs.
    // For the connections the limit falls inside a room: 231 exists and 232, also of room 3, does
    // not.
    bool existsBelow37;
    bool existsFrom37;
    bool sends;
    const char* text;  // with the default elements
};

// clang-format off
const NumberCase kNumberCases[] = {
    {0,   0,   0,  false, true,  true,  false, "Wippe links"},
    {1,   0,   0,  false, true,  true,  false, "Wippe rechts"},
    {2,   0,   0,  false, false, false, true,  ""},
    {10,  132, -1, true,  true,  true,  false, "Außentemperatur"},
    {11,  60,  0,  true,  true,  true,  false, "Betriebsart umschalten"},
    {12,  0,   0,  false, false, true,  false, "Isttemperatur"},
    {13,  0,   0,  false, false, true,  false, "Feuchtigkeit"},
    {14,  0,   0,  true,  true,  true,  false, "Uhrzeit"},
    {15,  0,   0,  false, false, false, true,  ""},
    {16,  0,   0,  false, true,  true,  false, "Summenanforderung Heizung"},
    {17,  0,   0,  false, true,  true,  false, "Summenanforderung Kühlung"},
    {30,  0,   0,  false, true,  true,  false, "Lüftungsanforderung: Lüftung 1"},
    {42,  40,  2,  false, true,  true,  false, "Schaltuhr: Schaltuhr 3"},
    {50,  50,  0,  false, true,  true,  true,  "Beschattung: Gruppe 1"},
    {52,  50,  2,  false, true,  true,  true,  "Beschattung: Gruppe 3"},
    {53,  50,  3,  false, false, true,  true,  "Beschattung: Gruppe 4"},
    {62,  0,   0,  false, true,  true,  false, "Heizanforderung: Raum 3"},
    {63,  0,   0,  false, false, true,  false, "Heizanforderung: Raum 4"},
    {75,  0,   0,  false, false, true,  false, "Kühlanforderung: Raum 6"},
    {82,  130, 2,  true,  true,  true,  false, "Raumtemperatur: Raum 3"},
    {83,  130, 3,  true,  false, true,  false, "Raumtemperatur: Raum 4"},
    {92,  0,   0,  true,  true,  true,  false, "Betriebsart vom Home-Manager: Raum 3"},
    {95,  0,   0,  true,  false, true,  false, "Betriebsart vom Home-Manager: Raum 6"},
    {109, 20,  9,  true,  true,  true,  false, "Eingang: Eingang 10"},
    {110, 0,   0,  false, false, false, true,  ""},
    {120, 10,  0,  false, true,  true,  true,  "Ausgang: Ausgang 1"},
    {129, 10,  9,  false, true,  true,  true,  "Ausgang: Ausgang 10"},
    {148, 0,   0,  true,  true,  true,  false, "Fensterkontakt 3 von Raum 3"},
    {149, 0,   0,  true,  false, true,  false, "Fensterkontakt 1 von Raum 4"},
    {152, 0,   0,  true,  false, true,  false, "Fensterkontakt 1 von Raum 5"},
    {162, 131, 2,  true,  true,  true,  false, "Raumfeuchte: Raum 3"},
    {163, 131, 3,  true,  false, true,  false, "Raumfeuchte: Raum 4"},
    {179, 80,  9,  true,  true,  true,  false, "Eingang Sicherheit: Sicherheit 10"},
    {184, 90,  4,  true,  true,  true,  false, "Rauchmelder Eingang: Rauchmelder 5"},
    {185, 0,   0,  false, false, false, true,  ""},
    {195, 100, 0,  true,  true,  true,  false, "Energie Eingang: Energie 1"},
    {196, 100, 1,  true,  true,  true,  false, "Energie Eingang: Energie 2"},
    {213, 100, 3,  true,  true,  true,  false, "Energie Eingang: Energie 4"},
    {214, 100, 4,  true,  false, true,  false, "Energie Eingang: Energie 5"},
    {219, 100, 4,  true,  false, true,  false, "Energie Eingang: Energie 5"},
    {227, 0,   0,  true,  true,  true,  false, "Anschluss 3 von Raum 2"},
    {231, 0,   0,  true,  true,  true,  false, "Anschluss 2 von Raum 3"},
    {232, 0,   0,  true,  false, true,  false, "Anschluss 3 von Raum 3"},
    {249, 0,   0,  true,  false, true,  false, "Anschluss 5 von Raum 6"},
    {250, 0,   0,  false, false, false, true,  ""},
    {255, 0,   0,  false, false, false, true,  ""},
};
// clang-format on

// An overview line that is switched on and shows `dataPoint` first.
CRMEnergieAllg::Line ShownLine(std::int32_t dataPoint, std::int32_t inUse = 0,
                               std::int32_t thirdValue = 0) {
    // The further slots keep the values of a new line, so a test that needs them has to set them
    // afterwards.
    CRMEnergieAllg::Line line;
    line.dataPoint = dataPoint;
    line.dataPointInUse = inUse;
    line.thirdValue = thirdValue;
    line.flag = 1;
    return line;
}

}  // namespace

TEST(ObjectNumbers, TableAtVersions36And37) {
    // The versions on both sides of the step are enough, as the table holds one column for each
    // side.
    for (const int version : {36, 37}) {
        const auto c = NewDivoZovavez();
        c->softwareVersion[0] = version;
        for (const NumberCase& k : kNumberCases) {
            SCOPED_TRACE(testing::Message() << "number " << k.number << ", version " << version);
            // The start value cannot be -1, because number 10 legitimately returns the index -1
            // and an untouched variable would look the same.
            int kind = -5;
            int index = -5;  // untouched for kind 0
            EXPECT_EQ(CRoomManager::GetKindAndIndex(k.number, kind, index), k.kind);
            EXPECT_EQ(kind, k.kind ? k.kind : -5);
            EXPECT_EQ(index, k.kind ? k.index : -5);

            // Starts as the opposite of the expected answer, so the next check fails if
            // IsReceivingNumber leaves it unwritten.
            bool exists = !(version < 37 ? k.existsBelow37 : k.existsFrom37);
            EXPECT_EQ(c->IsReceivingNumber(k.number, &exists), k.receives);
            EXPECT_EQ(exists, version < 37 ? k.existsBelow37 : k.existsFrom37);
            EXPECT_EQ(c->ObjectNumberExists(k.number), exists);
            EXPECT_EQ(IsRoomManagerSendingNumber(k.number), k.sends);
            // The text does not depend on the version: 83 is named after room 4 at version 36 as
            // well, although it does not exist there.
            EXPECT_EQ(RoomManagerPointText(*c, k.number), k.text);
        }
    }
}

TEST(ObjectNumbers, OnlyShadingOutputsAndUnnamedNumbersAreSent) {
    // Going through all numbers catches one at the edge of a block that the table leaves out.
    // Numbers without a meaning, such as 2 or 15, also count as sent.
    for (int n = 0; n <= 255; ++n) {
        const RMObject object = ClassifyObjectNumber(n).object;
        const bool expected = object == RMObject::None || object == RMObject::ShadingGroup ||
                              object == RMObject::Output;
        EXPECT_EQ(IsRoomManagerSendingNumber(n), expected) << n;
    }
}

TEST(ObjectNumbers, PointTextsFollowTheElementsNames) {
    const auto c = NewDivoZovavez();
    c->rooms[4]->name = "Schlafzimmer";
    c->energyInputs[3]->name = "PV-Anlage";
    // 152 is the twelfth number after 140, and 12 / 3 = 4 leads to the renamed room; 208 is 18
    // after 190, and 18 / 6 = 3 leads to the renamed input.
    EXPECT_EQ(RoomManagerPointText(*c, 152), "Fensterkontakt 1 von Schlafzimmer");
    EXPECT_EQ(RoomManagerPointText(*c, 208), "Energie Eingang: PV-Anlage");

    // A configuration without elements names no element data point, but the fixed ones.
    const CRoomManager empty;
    // One or two numbers from different blocks, so that each lookup meets an empty list and has to
    // return an empty text instead of reaching into it. The outdoor temperature needs no element
    // and keeps its text.
    for (const int n : {30, 40, 50, 80, 100, 120, 152, 170, 180, 190, 227}) {
        EXPECT_EQ(RoomManagerPointText(empty, n), "") << n;
    }
    EXPECT_EQ(RoomManagerPointText(empty, 10), "Außentemperatur");
}

TEST(ObjectNumbers, SetObjectChangedMarksTheObjectBehindTheNumber) {
    // The summed demands, 16 and 17, belong to no single room, so a change of either marks all
    // six.
    const std::vector<std::string> everyRoom = {"room 0", "room 1", "room 2",
                                                "room 3", "room 4", "room 5"};
    struct Case {
        int number;
        // The result tells whether the number counts as an object, not whether something was
        // marked: 10, 12 and 14 return true with an empty list, while 13 returns false.
        bool result;
        std::vector<std::string> marked;
    };
    const Case cases[] = {
        {0, false, {}},
        {13, false, {}},
        {15, false, {}},
        {250, false, {}},
        {10, true, {}},
        {12, true, {}},
        {14, true, {}},
        {16, true, everyRoom},
        {17, true, everyRoom},
        {30, true, {"ventilation 0"}},
        {41, true, {"timeSwitch 1"}},
        {55, true, {"shading 5"}},
        {61, true, {"room 1"}},
        {75, true, {"room 5"}},
        {84, true, {"room 4"}},
        {91, true, {"room 1"}},
        {100, true, {"input 0"}},
        {129, true, {"output 9"}},
        {157, true, {"room 5"}},
        {160, true, {"room 0"}},
        {170, true, {"security 0"}},
        {184, true, {"smoke 4"}},
        {201, true, {"energy 1"}},
        {249, true, {"room 5"}},
    };
    for (const Case& k : cases) {
        // Marks stay set, so each row needs its own configuration or it would also list the
        // elements of the rows before.
        const auto c = NewDivoZovavez();
        EXPECT_EQ(c->SetObjectChanged(k.number), k.result) << k.number;
        EXPECT_EQ(SetFlags(*c), k.marked) << k.number;
    }

    // An element beyond the array: still an object number, nothing to mark.
    const auto c = NewDivoZovavez();
    // With three rooms left, 85 asks for index 5, and 219 asks for input 5 of an empty list. Both
    // must be checked against the size before any access.
    c->rooms.resize(3);
    c->energyInputs.clear();
    EXPECT_TRUE(c->SetObjectChanged(85));
    EXPECT_TRUE(c->SetObjectChanged(219));
    EXPECT_TRUE(SetFlags(*c).empty());
}

// An overview slot as the device image carries it: kind * 256 + input index.
void SetSlot(std::int32_t& dataPoint, std::int32_t& kind, std::int32_t pair) {
    // The pair 0x0302 splits into input index 2, which is input 3, and kind 3. An empty slot is
    // 153 with kind 0.
    dataPoint = pair & 0xFF;
    kind = pair >> 8;
}
std::int32_t Slot(std::int32_t dataPoint, std::int32_t kind) {
    // The reverse of SetSlot: index 4 with kind 3 gives 0x0304.
    return kind * 256 + dataPoint;
}

TEST(ObjectNumbers, ChangedEnergyInputLeavesTheOverviewFromVersion37) {
    const auto c = NewDivoZovavez();
    c->softwareVersion[0] = 37;
    CRMEnergieAllg& e = c->energyGeneral;
    // Line 1 shows input 3 and, further, input 2: it stays on with input 2.
    e.lines[0] = ShownLine(153);
    // Replaces the empty slot that ShownLine has just set, so the main slot and the first further
    // slot now name different inputs.
    SetSlot(e.lines[0].dataPoint, e.lines[0].dataPointInUse, 0x0302);
    SetSlot(e.lines[0].furtherDataPoints[0], e.lines[0].furtherInUse[0], 0x0301);
    // Line 2 shows the costs of input 3 only: it is switched off.
    e.lines[1] = ShownLine(153, 0, 4);
    // The kind differs from the other slots, but the low byte 2 still names input 3, so the match
    // must not rest on one kind.
    SetSlot(e.lines[1].furtherDataPoints[3], e.lines[1].furtherInUse[3], 0x3002);
    // Line 3 adds input 3 to input 5.
    e.lines[2] = ShownLine(4, 3);
    SetSlot(e.lines[2].furtherDataPoints[2], e.lines[2].furtherInUse[2], 0x0302);
    SetSlot(e.graphicsDataPoint, e.graphicsDataPointInUse, 0x0102);
    e.value56 = 1;

    // (202 - 190) / 6 = 2, the index that the slots above carry in their low byte.
    EXPECT_TRUE(c->SetObjectChanged(202));  // a number of input 3

    EXPECT_EQ(c->energyInputs[2]->changed, 1);
    EXPECT_EQ(e.changed, 1);
    // The slot is emptied in place. The further slot with input 2 does not move up, and because it
    // is still filled the line stays on.
    EXPECT_EQ(Slot(e.lines[0].dataPoint, e.lines[0].dataPointInUse), 153);
    EXPECT_EQ(Slot(e.lines[0].furtherDataPoints[0], e.lines[0].furtherInUse[0]), 0x0301);
    EXPECT_EQ(e.lines[0].flag, 1);
    // This was the last filled slot of the line, so the line goes off; its thirdValue is left
    // alone, which is not so below version 37.
    EXPECT_EQ(Slot(e.lines[1].furtherDataPoints[3], e.lines[1].furtherInUse[3]), 153);
    EXPECT_EQ(e.lines[1].flag, 0);
    EXPECT_EQ(e.lines[1].thirdValue, 4);
    EXPECT_EQ(Slot(e.lines[2].dataPoint, e.lines[2].dataPointInUse), 0x0304);
    EXPECT_EQ(Slot(e.lines[2].furtherDataPoints[2], e.lines[2].furtherInUse[2]), 153);
    EXPECT_EQ(e.lines[2].flag, 1);
    // The graphics page loses its input but is still marked as shown, and value56 is not touched.
    EXPECT_EQ(Slot(e.graphicsDataPoint, e.graphicsDataPointInUse), 153);
    EXPECT_EQ(e.graphicsPageShown, 1);
    EXPECT_EQ(e.value56, 1);

    // An input that nothing shows changes nothing in the overview; the sum of all inputs on the
    // graphics page names none of them.
    const auto other = NewDivoZovavez();
    other->softwareVersion[0] = 37;
    CRMEnergieAllg& o = other->energyGeneral;
    o.lines[0] = ShownLine(1, 3);
    SetSlot(o.graphicsDataPoint, o.graphicsDataPointInUse, 0x0400);
    // 214 is the first number of input 5, which no slot names.
    EXPECT_TRUE(other->SetObjectChanged(214));
    // 190 belongs to input index 0, and the sum 0x0400 has 0 as its low byte too. Comparing the
    // low byte alone would wrongly clear the graphics slot, so kind 4 has to be excluded.
    EXPECT_TRUE(other->SetObjectChanged(190));
    EXPECT_EQ(o.changed, 0);
    EXPECT_EQ(Slot(o.lines[0].dataPoint, o.lines[0].dataPointInUse), 0x0301);
    EXPECT_EQ(Slot(o.graphicsDataPoint, o.graphicsDataPointInUse), 0x0400);
}

TEST(ObjectNumbers, ChangedEnergyInputSwitchesOffItsLineBelowVersion37) {
    const auto c = NewDivoZovavez();
    c->softwareVersion[0] = 36;
    CRMEnergieAllg& e = c->energyGeneral;
    e.lines[0] = ShownLine(1, 0, 1);      // input 2
    e.lines[0].furtherDataPoints[0] = 1;  // not shown below 37, left alone
    e.lines[1] = ShownLine(1, 3, 1);      // the pair 0x0301 is no input's index
    e.lines[2] = ShownLine(0, 0, 1);      // input 1
    e.graphicsDataPoint = 1;

    // (196 - 190) / 6 = 1. Below 37 a line matches if its main slot as a whole is 1, so the second
    // line with 0x0301 stays on although its low byte is 1.
    EXPECT_TRUE(c->SetObjectChanged(196));  // a number of input 2

    EXPECT_EQ(e.changed, 1);
    EXPECT_EQ(e.lines[0].dataPoint, 153);
    EXPECT_EQ(e.lines[0].dataPointInUse, 0);
    // Switching off here also sets thirdValue back to 0. The further slots and the graphics page
    // keep their 1, because they play no part in these versions.
    EXPECT_EQ(e.lines[0].flag, 0);
    EXPECT_EQ(e.lines[0].thirdValue, 0);
    EXPECT_EQ(e.lines[0].furtherDataPoints[0], 1);
    EXPECT_EQ(e.lines[1].dataPoint, 1);
    EXPECT_EQ(e.lines[1].flag, 1);
    EXPECT_EQ(e.lines[2].dataPoint, 0);
    EXPECT_EQ(e.lines[2].flag, 1);
    EXPECT_EQ(e.graphicsDataPoint, 1);
}

// Names are cut to 13 characters: "Wohnzimmer links oben" ends after "li". The third argument
// matters for an analog input, where its first three characters become both texts, so "°C ab"
// gives "°C " with the blank.
TEST(ObjectNumbers, ObjectNamesAreCutToWhatTheDeviceShows) {
    const auto c = NewDivoZovavez();
    // Has to be set before the naming calls below, since the kind of input decides what happens to
    // the texts.
    c->inputs[1]->analog = 1;
    c->inputs[0]->onText = "auf";

    c->SetObjectName(80, "Wohnzimmer links oben", "");
    c->SetObjectName(30, "Lüftung Keller", "");
    c->SetObjectName(42, "Küchenfensterkontakt", "");
    c->SetObjectName(50, "Süd", "");
    c->SetObjectName(129, "Licht", "");
    c->SetObjectName(202, "Zähler", "");
    c->SetObjectName(100, "Taster Flur", "EIN");
    c->SetObjectName(101, "Temperatursensor", "°C ab");
    c->SetObjectName(175, "Tür", "AUF");
    c->SetObjectName(181, "Melder", "x");
    c->SetObjectName(60, "Heizung", "");  // a room's other data points leave its name alone
    c->SetObjectName(13, "Feuchte", "");

    // Also shows that the later call for number 60, the heating demand of the same room, did not
    // replace the name.
    EXPECT_EQ(c->rooms[0]->name, "Wohnzimmer li");
    EXPECT_EQ(c->ventilations[0]->name, "Lüftung Kelle");
    EXPECT_EQ(c->timeSwitches[2]->name, "Küchenfenster");  // 13 characters, not bytes
    EXPECT_EQ(c->shadingGroups[0]->name, "Süd");
    EXPECT_EQ(c->outputs[9]->name, "Licht");
    EXPECT_EQ(c->energyInputs[2]->name, "Zähler");
    EXPECT_EQ(c->inputs[0]->name, "Taster Flur");
    // A digital input gets the fixed pair "Ein" and "Aus"; neither the passed "EIN" nor the
    // earlier "auf" survives.
    EXPECT_EQ(c->inputs[0]->onText, "Ein");
    EXPECT_EQ(c->inputs[0]->offText, "Aus");
    EXPECT_EQ(c->inputs[1]->onText, "°C ");
    EXPECT_EQ(c->inputs[1]->offText, "°C ");
    EXPECT_EQ(c->securityInputs[5]->name, "Tür");
    EXPECT_EQ(c->securityInputs[5]->onText, "Ein");
    EXPECT_EQ(c->smokeInputs[1]->name, "Melder");
    EXPECT_EQ(c->smokeInputs[1]->offText, "Aus");

    // Missing elements are ignored.
    CRoomManager empty;
    // The lists are empty, so each call has to find out that its index does not exist; the room
    // list must not grow to make space for the name.
    empty.SetObjectName(80, "Raum", "");
    empty.SetObjectName(100, "Eingang", "");
    empty.SetDefaultName(190);
    EXPECT_TRUE(empty.rooms.empty());
}

TEST(ObjectNumbers, DefaultNamesRestoreTheFactoryTexts) {
    const auto c = NewDivoZovavez();
    // The elements first get a foreign name, otherwise the checks below would pass even if
    // SetDefaultName did nothing.
    for (const int n : {82, 30, 41, 55, 121, 102, 172, 184, 208}) c->SetObjectName(n, "Gerät", "");
    c->inputs[2]->analog = 1;
    // Gives both texts of the analog input the unit "%", so their return to "Ein" and "Aus" can be
    // seen.
    c->SetObjectName(102, "Sensor", "%");
    c->SetObjectName(61, "Heizung", "");

    // The last three numbers have no name to restore: 61 is another data point of room 2, and 0
    // and 250 lead to no element. They must pass without effect.
    for (const int n : {82, 30, 41, 55, 121, 102, 172, 184, 208, 61, 0, 250}) c->SetDefaultName(n);

    EXPECT_EQ(c->rooms[2]->name, "Raum 3");
    EXPECT_EQ(c->ventilations[0]->name, "Lüftung 1");
    EXPECT_EQ(c->timeSwitches[1]->name, "Schaltuhr 2");
    EXPECT_EQ(c->shadingGroups[5]->name, "Gruppe 6");
    EXPECT_EQ(c->outputs[1]->name, "Ausgang 2");
    EXPECT_EQ(c->inputs[2]->name, "Eingang 3");
    EXPECT_EQ(c->inputs[2]->onText, "Ein");
    EXPECT_EQ(c->inputs[2]->offText, "Aus");
    EXPECT_EQ(c->securityInputs[2]->name, "Sicherheit 3");
    EXPECT_EQ(c->smokeInputs[4]->name, "Rauchmelder 5");
    // The restored text is not the "Energie 4" that a new configuration shows for this input, so
    // the two cannot be exchanged for each other.
    EXPECT_EQ(c->energyInputs[3]->name, "Energieeingang: 4");
    EXPECT_EQ(c->rooms[1]->name, "Raum 2");
}

}  // namespace object_number_test
