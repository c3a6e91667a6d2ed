// The Divo-Zovavez's image: bytes at fixed addresses, the blocks each software version has, the
// use bytes and what the parser leaves alone, and the look-ups the builder asks the project.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "images/RoomManagerImage.h"
#include "images/RoomManagerImageTestUtil.h"
#include "support/TestServices.h"

namespace room_manager_image_test {

using namespace rmimagetest;

namespace {

// Checks the image of one device against literal bytes and addresses, working from both ends. The
// builder tests fill records and link data points, run the build over an image preset with a
// filler byte, then look at the bytes. The parser tests take a finished image, put differing
// values into the records of a device and parse over them, so that a kept value can be told from
// one read in. The last tests ask the document's look-ups directly and then find their answers in
// the built bytes. Order matters throughout: links and record values must be in place before the
// build, and the version byte in the image before the parse.
struct ByteCase {
    const char* what;
    std::int32_t version;
    // Runs on the records before the build, so it can only influence the image through what the
    // builder writes.
    std::function<void(CRoomManager&)> setUp;
    std::size_t address;
    // Its length also decides how many bytes are compared, and how many are zeroed first when
    // fromZero is set.
    Bytes expected;
    // The image holds 0 there before the build: a byte that is not 0 already says what a flag
    // says and stays.
    bool fromZero = false;
};

// Pads with zeros up to the field's width. A text as long as the width would get no closing zero,
// so the names here have at most 19 characters for a field of 20: "Wohnzimmer Fenster " is 18
// characters and the space, then one zero.
Bytes Text(const std::string& s, std::size_t width) {
    Bytes b(s.begin(), s.end());
    b.resize(width, 0);
    return b;
}

// Numbers of two bytes lie low byte first: 9157 is 0x23C5 and gives C5 23, and -15 is 0xFFF1 and
// gives F1 FF. A time takes one byte with the minutes rounded down to tens: 7:30 is 7 * 8 + 3 =
// 59, and 21:59 is 21 * 8 + 5 = 173.
const ByteCase kByteCases[] = {
    {"operator code", 37, [](CRoomManager& c) { c.operatorCode = 9157; }, 6007, {0xC5, 0x23}},
    {"display page mask",
     37,
     [](CRoomManager& c) { c.displayPageMask = 2047; },
     6021,
     {0xFF, 0x07}},
    {"security code",
     37,
     [](CRoomManager& c) { c.securityGeneral.securityCode = 9173; },
     19813,
     {0xD5, 0x23}},
    {"a flag is 1 for any value but 0",
     37,
     [](CRoomManager& c) { c.securityGeneral.codeChangeable = 5; },
     19815,
     {0x01},
     true},
    {"19 characters fill the field up to its zero", 37,
     [](CRoomManager& c) { c.inputs[0]->name = "Wohnzimmer Fenster1"; }, 7001,
     Text("Wohnzimmer Fenster1", 20)},
    {"a longer name is cut to 19 characters", 37,
     [](CRoomManager& c) { c.inputs[0]->name = "Wohnzimmer Fenster links"; }, 7001,
     Text("Wohnzimmer Fenster ", 20)},
    {"unit and second unit share the units field",
     37,
     [](CRoomManager& c) {
         // Both texts keep their closing zero inside the ten bytes: "Wh" takes 0 to 2, "kWh" 3 to
         // 6, and the rest is zero. The second unit therefore has no fixed address; it starts
         // behind the first one's zero.
         c.energyInputs[0]->unit = "Wh";
         c.energyInputs[0]->secondUnit = "kWh";
     },
     24300 + 21,
     {0x57, 0x68, 0x00, 0x6B, 0x57, 0x68, 0x00, 0x00, 0x00, 0x00}},
    {"a unit of nine characters leaves no room", 37,
     [](CRoomManager& c) {
         // Nine characters and their zero use up all ten bytes, so the second unit is dropped
         // rather than cut into the first.
         c.energyInputs[0]->unit = "kWh/Monat";
         c.energyInputs[0]->secondUnit = "MWh";
     },
     24300 + 21, Text("kWh/Monat", 10)},
    {"below 37 the unit stands alone", 36,
     [](CRoomManager& c) {
         // The second input at version 36 lies 100 bytes behind 21050, not at 24300. The second
         // unit is set all the same, so that its absence from the bytes shows the version's rule
         // and not an empty record.
         c.energyInputs[1]->unit = "Wh";
         c.energyInputs[1]->secondUnit = "kWh";
     },
     21150 + 21, Text("Wh", 10)},
    {"a negative offset is two's complement",
     37,
     [](CRoomManager& c) { c.rooms[0]->actualTemperatureOffset = -15; },
     14084,
     {0xF1, 0xFF}},
    {"week ranges: hour * 8 + minutes / 10",
     37,
     [](CRoomManager& c) { c.presenceSimulation.timeProgramme.Range(0, 0).Set(7, 30, 21, 59); },
     6906,
     {59, 173}},
    {"a further overview slot is kind * 256 + index",
     37,
     [](CRoomManager& c) {
         // The kind becomes the high byte and the index the low one; with the low byte first, kind
         // 0x30 and index 2 read 02 30.
         c.energyGeneral.lines[0].furtherInUse[1] = 0x30;
         c.energyGeneral.lines[0].furtherDataPoints[1] = 2;
     },
     20975,
     {0x02, 0x30}},
    {"a logic link not in use is written in full", 37,
     [](CRoomManager& c) {
         // Only the first byte tells that the link is off. The name from 16001 and the operator at
         // 16021 are still expected, unlike a rule that would stop at the use byte.
         c.logicLinks[0]->inUse = 0;
         c.logicLinks[0]->name = "Licht";
         c.logicLinks[0]->logicOperator = 20;
     },
     16000, Cat({{0x00}, Text("Licht", 20), {20}})},
    {"a window contact of no room is not in use",
     37,
     [](CRoomManager& c) { c.windowContacts[1]->valueG = 0x999; },
     19470,
     {0x00}},
    {"callers: an empty place gives 255",
     37,
     [](CRoomManager& c) {
         // -1 does not fit an unsigned byte and lands as 255, which therefore stands for "nobody"
         // in the image, while 0 is a real caller.
         c.callSettings.callers = {0, -1, 2, -1, 4};
     },
     22631,
     {0, 255, 2, 255, 4}},
};

TEST_F(RoomManagerImageTest, BytesAtTheirAddresses) {
    for (const ByteCase& k : kByteCases) {
        // A new device for each case keeps the fields set by one case out of the bytes of the
        // next.
        CComp& rm = RoomManager(k.version);
        k.setUp(rm.roomManager);
        // Must come before the build: a flag byte still holding the filler would be left as it is,
        // and the expected 1 would not appear.
        if (k.fromZero) ZeroImage(rm, k.address, k.expected.size());
        BuildRoomManagerImage(TestServices(), rm);
        EXPECT_EQ(Hex(ImageBytesAt(rm, k.address, k.expected.size())), Hex(k.expected)) << k.what;
    }
}

// Which records a version writes: the first and last byte of each record change, the byte after
// the last record keeps the filler.
struct PlacementCase {
    std::int32_t version;
    const char* block;
    std::size_t first;
    // 0 for a block that has a single record, or none.
    std::size_t stride;
    std::size_t length;
    // 0 skips the record checks, leaving a row that only proves the range untouched; length - 1 is
    // then not evaluated.
    int records;
    std::size_t untouchedFrom;  // first byte behind the block that keeps the filler
    // Inclusive. For the version 36 rows the range reaches over places where version 37 has
    // further records: rooms 4 to 6 start at 14600, 14800 and 15000, all within 14508 to 15199.
    std::size_t untouchedTo;
};

// clang-format off
const PlacementCase kPlacementCases[] = {
    {36, "rooms",           14000, 200, 108, 3, 14400 + 108, 15199},
    {36, "shading groups",  11000, 120, 75,  3, 11240 + 75,  11714},
    {36, "logic links",     16000, 50,  39,  3, 16100 + 39,  16238},
    {36, "scenes",          17000, 100, 42,  2, 17100 + 42,  17441},
    {36, "energy inputs",   21050, 100, 79,  4, 21350 + 79,  21449},
    {36, "energy general",  20900, 0,   132, 1, 21032,       21049},
    {36, "no inputs at 24300", 24300, 0, 0,  0, 24300,       24985},
    {37, "rooms",           14000, 200, 108, 6, 15000 + 108, 15199},
    {37, "shading groups",  11000, 120, 75,  6, 11600 + 75,  11719},
    {37, "logic links",     16000, 50,  39,  5, 16200 + 39,  16249},
    {37, "scenes",          17000, 100, 42,  5, 17400 + 42,  17499},
    {37, "energy inputs",   24300, 150, 86,  5, 24900 + 86,  25049},
    {37, "energy general",  20900, 0,   155, 1, 21055,       21099},
    {37, "nothing at 21050's old inputs", 21100, 0, 0, 0, 21100, 21149},
};
// clang-format on

TEST_F(RoomManagerImageTest, EachVersionWritesItsOwnNumberOfRecords) {
    for (const PlacementCase& k : kPlacementCases) {
        CComp& rm = RoomManager(k.version);
        // Nothing is linked here, yet the last byte of each record is expected to change too: a
        // record that is not in use is still written to its full length.
        BuildRoomManagerImage(TestServices(), rm);
        const std::string what = std::to_string(k.version) + " " + k.block;
        for (int i = 0; i < k.records; ++i) {
            const std::size_t at = k.first + k.stride * static_cast<std::size_t>(i);
            EXPECT_NE(rm.parameterImage[at], kFiller) << what << " record " << i;
            EXPECT_NE(rm.parameterImage[at + k.length - 1], kFiller) << what << " record " << i;
        }
        for (std::size_t a = k.untouchedFrom; a <= k.untouchedTo; ++a) {
            // An ASSERT leaves the whole test at the first wrong byte, so one misplaced block does
            // not report hundreds of addresses; the remaining rows are then not checked.
            ASSERT_EQ(rm.parameterImage[a], kFiller) << what << " at " << a;
        }
    }
}

TEST_F(RoomManagerImageTest, UseBytesFollowTheConnectedDataPoints) {
    CComp& rm = RoomManager(37);
    Connect(rm, 103);  // input 4
    Connect(rm, 181);  // smoke detector 2: also the general smoke settings
    Connect(rm, 202);  // energy input 3: also the energy general settings
    rm.roomManager.timeSwitches[2]->name = "Uhr";
    rm.roomManager.scenes[0]->inUse = 1;
    // No data point is linked to the time switch; being the target of a scene's action is enough.
    // Index 2 counts from 0, so the byte expected to be 1 is 10000 + 2 * 120 = 10240, while the
    // first switch at 10000 stays 0.
    rm.roomManager.scenes[0]->actions[1] = CRMVar(CRMVar::kTimeSwitch, 2, 1);  // uses switch 3
    // The presence simulation has no link either; the variable that releases it is the only thing
    // set for it, and 6900 is expected to be 1.
    rm.roomManager.presenceSimulation.release = CRMVar(CRMVar::kInput, 1, 0);

    struct Use {
        std::size_t address;
        std::uint8_t value;
    };
    // Each used record is paired with an unused neighbour or block, so a builder that marked
    // everything would fail as well. Data point 103 is input 4 and gives 7000 + 3 * 100, and input
    // 3 at 7200 stays 0.
    const Use uses[] = {
        {7000 + 300, 1},      {7000 + 200, 0}, {20000 + 100, 1}, {20000, 0},       {20800, 1},
        {24300 + 2 * 150, 1}, {24300, 0},      {20900, 1},       {10000 + 240, 1}, {10000, 0},
        {19800, 0},           {6900, 1},       {17000, 1},       {17100, 0}};
    // A device that said "not in use" everywhere; the filler would already say "in use".
    for (const Use& u : uses) rm.parameterImage[u.address] = 0;
    BuildRoomManagerImage(TestServices(), rm);
    for (const Use& u : uses) EXPECT_EQ(rm.parameterImage[u.address], u.value) << u.address;
    // A use byte that is not 0 says "in use" as well and stays; one that says it wrongly does not.
    rm.parameterImage[7000 + 300] = 76;
    rm.parameterImage[7000 + 200] = 76;
    // Builds on top of the first result with unchanged links, so 76 survives at input 4 and is
    // cleared at input 3 only because of what the links say.
    BuildRoomManagerImage(TestServices(), rm);
    EXPECT_EQ(rm.parameterImage[7000 + 300], 76);
    EXPECT_EQ(rm.parameterImage[7000 + 200], 0);
}

TEST_F(RoomManagerImageTest, ConnectedDataPointsOfTheGeneralSettings) {
    CComp& rm = RoomManager(37);
    Connect(rm, 10);
    Connect(rm, 14);  // a sensor entry is no target: 6016 stays 0
    Connect(rm, 17);
    rm.roomManager.askCode = 0;
    // Covers 6011 to 6019, the whole span compared below; with the filler left in, a missing link
    // could not be told from a present one.
    ZeroImage(rm, 6011, 9);
    BuildRoomManagerImage(TestServices(), rm);
    EXPECT_EQ(Hex(ImageBytesAt(rm, 6011, 1)), "01");
    EXPECT_EQ(Hex(ImageBytesAt(rm, 6015, 5)), Hex({0, 0, 0, 0, 1}));
}

TEST_F(RoomManagerImageTest, RoomFeatureBits) {
    CComp& rm = RoomManager(37);
    Connect(rm, 61);   // room 2's heating demand
    Connect(rm, 17);   // total cooling demand
    Connect(rm, 92);   // room 3's operating mode
    Connect(rm, 233);  // room 3's connection 4
    // Stands in for a link: a valve alone gives room 4 the bits 0x07 without a data point of its
    // own connected.
    rm.roomManager.rooms[3]->heatingValve = 2;
    rm.parameterImage[14800 + 86] = 0;  // the filler would already say "free"
    BuildRoomManagerImage(TestServices(), rm);
    // Room 1's temperature always counts as connected; it is not connected as such (bit 4).
    EXPECT_EQ(rm.parameterImage[14000], 0x05);
    // Bit 0x02 is the heating demand from data point 61, and 0x04 is added by the total cooling
    // demand.
    EXPECT_EQ(rm.parameterImage[14200], 0x06);  // heating demand, then cooling demand by 17
    // No 0x04 here although data point 17 is linked: in this set-up the cooling bit appears in
    // rooms 1, 2 and 4, which already have a temperature or heating bit, and not in room 3 or in
    // the empty room 5.
    EXPECT_EQ(rm.parameterImage[14400], 0x08);
    EXPECT_EQ(rm.parameterImage[14400 + 86], 0);  // its operating mode is connected
    // One bit for each connection of the room, counted from 0: data point 233 is connection 4,
    // hence 1 << 3.
    EXPECT_EQ(rm.parameterImage[14400 + 107], 0x08);
    EXPECT_EQ(rm.parameterImage[14600], 0x07);  // a heating valve
    EXPECT_EQ(rm.parameterImage[14600 + 106], 0x02);
    EXPECT_EQ(rm.parameterImage[14800], 0x00);
    EXPECT_EQ(rm.parameterImage[14800 + 86], 1);
}

// --- what the parser leaves alone ---

// The image a device of that version would hold: built from `source`, then its identification.
Bytes DeviceImage(CComp& source, std::int32_t version) {
    BuildRoomManagerImage(TestServices(), source);
    Bytes image = source.parameterImage;
    // The parser goes by the version byte in the image, not by the version set in the records, so
    // it has to be put in after the build. Without it the filler would be taken for the version
    // and open the wrong blocks.
    image[355] = static_cast<std::uint8_t>(version);
    image[359] = static_cast<std::uint8_t>(source.roomManager.characterSet);
    return image;
}

TEST_F(RoomManagerImageTest, AnUnusedRecordLeavesItsElementAlone) {
    CComp& source = RoomManager(37);
    // Data point 102 is input 3, the one record here that the parser may take over; it shows that
    // the parse ran at all.
    Connect(source, 102);
    source.roomManager.inputs[2]->name = "Taster";
    source.roomManager.inputs[3]->name = "Fenster";  // input 4: not connected
    source.roomManager.windowContacts[0]->closedText = "geschlossen";
    source.roomManager.windowContacts[0]->valueG = 0x999;
    source.roomManager.logicLinks[1]->inUse = 0;
    const Bytes image = DeviceImage(source, 37);

    CComp& device = RoomManager(37);
    device.parameterImage = image;
    // The device's own values differ from the source's, so a parser that read on past a use byte
    // of 0 would overwrite them visibly.
    device.roomManager.inputs[3]->name = "Eigener Name";
    device.roomManager.inputs[3]->analog = 1;
    device.roomManager.windowContacts[0]->closedText = "zu";
    device.roomManager.logicLinks[1]->inUse = 1;
    device.roomManager.logicLinks[1]->name = "Eigene Logik";
    ParseRoomManagerImage(TestServices(), device);

    EXPECT_EQ(device.roomManager.inputs[2]->name, "Taster");
    EXPECT_EQ(device.roomManager.inputs[3]->name, "Eigener Name");
    EXPECT_EQ(device.roomManager.inputs[3]->analog, 1);
    EXPECT_EQ(device.roomManager.windowContacts[0]->closedText, "zu");
    // The in-use byte is taken before it gates: the link is switched off, its name stays.
    EXPECT_EQ(device.roomManager.logicLinks[1]->inUse, 0);
    EXPECT_EQ(device.roomManager.logicLinks[1]->name, "Eigene Logik");
}

TEST_F(RoomManagerImageTest, CallersWithoutTheActionAndPhoneDataWithoutAPhone) {
    CComp& source = RoomManager(37);
    source.roomManager.callSettings.actionEnabled = 0;
    source.roomManager.callSettings.callers = {0, 1, 2, 3, 4};
    // This maker stands for no chosen phone. The modem settings themselves are still read, as the
    // maker coming back shows; only the phone data are held back.
    source.roomManager.modemSettings.maker = 0x9999;
    source.roomManager.modemSettings.model = 7;
    source.roomManager.phoneData.text1[0] = "AT+CMGS";
    const Bytes image = DeviceImage(source, 37);

    CComp& device = RoomManager(37);
    device.parameterImage = image;
    device.roomManager.callSettings.callers = {4, 3, 2, 1, 0};
    device.roomManager.phoneData.text1[0] = "eigene Daten";
    ParseRoomManagerImage(TestServices(), device);

    EXPECT_EQ(device.roomManager.callSettings.actionEnabled, 0);
    // Differs from the other unused records: without the action the callers are not left at 4, 3,
    // 2, 1, 0 but reset to 255, the value of an empty place.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(device.roomManager.callSettings.callers[i], 255) << i;
    EXPECT_EQ(device.roomManager.modemSettings.maker, 0x9999);
    EXPECT_EQ(device.roomManager.phoneData.text1[0], "eigene Daten");
}

TEST_F(RoomManagerImageTest, ANineCharacterUnitReadsWithoutSecondUnit) {
    CComp& device = RoomManager(37);
    // Puts the record in use; otherwise the parser would skip it and the old second unit would
    // stay.
    Connect(device, 190);
    device.roomManager.energyInputs[0]->unit = "kWh/Monat";
    const Bytes image = DeviceImage(device, 37);
    // Set after the image was taken, so the empty text expected below can only come from the parse
    // clearing it.
    device.roomManager.energyInputs[0]->secondUnit = "alt";
    device.parameterImage = image;
    ParseRoomManagerImage(TestServices(), device);
    EXPECT_EQ(device.roomManager.energyInputs[0]->unit, "kWh/Monat");
    EXPECT_EQ(device.roomManager.energyInputs[0]->secondUnit, "");
}

TEST_F(RoomManagerImageTest, TheSlotNibbleOfTheHeatingValveByteIsNotKept) {
    CComp& device = RoomManager(39);
    device.parameterImage.assign(CComp::kImageSize, 0);
    device.parameterImage[355] = 39;
    // The room's first byte must not be 0, or its record would be passed over and the valve never
    // read.
    device.parameterImage[14000] = 1;
    // The high nibble 3 is the slot and the low nibble 5 the valve, so a reader without the mask
    // would give 53.
    device.parameterImage[14000 + 106] = 0x35;
    ParseRoomManagerImage(TestServices(), device);
    EXPECT_EQ(device.roomManager.rooms[0]->heatingValve, 5);

    // Below 39 the byte is not read at all.
    device.parameterImage[355] = 38;
    // 9 differs from the 5 in the image, so it shows whether the byte was read. The records still
    // say version 39; the 38 in the image decides.
    device.roomManager.rooms[0]->heatingValve = 9;
    ParseRoomManagerImage(TestServices(), device);
    EXPECT_EQ(device.roomManager.rooms[0]->heatingValve, 9);
}

// Which blocks a version reads: one representative field each.
TEST_F(RoomManagerImageTest, TheParserReadsTheBlocksTheVersionHas) {
    struct Gate {
        std::int32_t version;
        bool security;
        bool energy;
        bool modem;
        bool phoneData;
    };
    // Neighbouring versions on both sides of each step: security from 28, energy from 29, modem
    // from 30 and phone data from 32, with 31 proving that the modem block does not bring the
    // phone data along.
    const Gate gates[] = {{27, false, false, false, false}, {28, true, false, false, false},
                          {29, true, true, false, false},   {30, true, true, true, false},
                          {31, true, true, true, false},    {32, true, true, true, true}};
    for (const Gate& g : gates) {
        CComp& source = RoomManager(g.version);
        Connect(source, 170);
        Connect(source, 190);
        source.roomManager.securityInputs[0]->name = "Tür";
        source.roomManager.energyInputs[0]->name = "Strom";
        source.roomManager.modemSettings.smsPerDay = 12;
        // A maker and a model have to be chosen, or the phone data would be withheld for that
        // reason and not because of the version.
        source.roomManager.modemSettings.maker = 1;
        source.roomManager.modemSettings.model = 2;
        source.roomManager.phoneData.text1[3] = "ATD";
        const Bytes image = DeviceImage(source, g.version);

        CComp& device = RoomManager(g.version);
        device.parameterImage = image;
        ParseRoomManagerImage(TestServices(), device);
        const CRoomManager& d = device.roomManager;
        // Comparing two truth values checks both directions: the name must arrive where the
        // version has the block and must not where it lacks it.
        EXPECT_EQ(d.securityInputs[0]->name == "Tür", g.security) << g.version;
        EXPECT_EQ(d.energyInputs[0]->name == "Strom", g.energy) << g.version;
        EXPECT_EQ(d.modemSettings.smsPerDay == 12, g.modem) << g.version;
        EXPECT_EQ(d.phoneData.text1[3] == "ATD", g.phoneData) << g.version;
    }
}

// The display page mask and the two additional displays (6021-6026) are shown from 37 on; a
// device of any version gets back the bytes it holds there when nothing was changed.
TEST_F(RoomManagerImageTest, TheDisplayBytesGoBackAsTheDeviceHoldsThem) {
    const Bytes held{0x34, 0x92, 0x09, 0xFE, 0x00, 0x77};
    for (const std::int32_t version : {27, 36, 37}) {
        CComp& device = RoomManager(version);
        device.parameterImage[355] = static_cast<std::uint8_t>(version);
        std::copy(held.begin(), held.end(), device.parameterImage.begin() + 6021);
        ParseRoomManagerImage(TestServices(), device);
        // Wipes the bytes between parse and build. Without this, bytes the builder never touched
        // would pass as restored; now they have to come from the records.
        std::fill(device.parameterImage.begin() + 6000, device.parameterImage.begin() + 6027,
                  std::uint8_t{0});
        BuildRoomManagerImage(TestServices(), device);
        EXPECT_EQ(ImageBytesAt(device, 6021, held.size()), held) << version;
    }
}

TEST_F(RoomManagerImageTest, IdentificationGivesVersionsCharacterSetAndVersionText) {
    CComp& device = RoomManager(30);
    // Laid out as five hardware numbers (350 to 354), four software numbers (355 to 358) and the
    // character set (359). The text joins the first nine, with three spaces before the software
    // part and a comma at the end; the 15 is not in it.
    const Bytes id = {1, 2, 3, 4, 5, 38, 1, 0, 7, 15};
    std::copy(id.begin(), id.end(), device.parameterImage.begin() + 350);
    ParseRoomManagerImage(TestServices(), device);
    const CRoomManager& d = device.roomManager;
    EXPECT_EQ(d.versionText, "1,2,3,4,5,   38,1,0,7,");
    EXPECT_EQ(d.hardwareVersion, (std::array<std::int32_t, 5>{1, 2, 3, 4, 5}));
    EXPECT_EQ(d.softwareVersion, (std::array<std::int32_t, 4>{38, 1, 0, 7}));
    EXPECT_EQ(d.characterSet, 15);
}

TEST_F(RoomManagerImageTest, AShortImageIsNeitherReadNorWrittenBeyondItsEnd) {
    CComp& rm = RoomManager(37);
    Connect(rm, 190);
    // Cuts the first energy input's 86 bytes, 24300 to 24385, after the first 40, so both build
    // and parse meet the end in the middle of a record.
    rm.parameterImage.assign(24340, kFiller);
    rm.parameterImage[24300] = 0;
    BuildRoomManagerImage(TestServices(), rm);
    EXPECT_EQ(rm.parameterImage.size(), 24340u);
    EXPECT_EQ(rm.parameterImage[24300], 1);  // the first energy input's use byte still fits

    rm.parameterImage[355] = 37;
    // The record is in use and therefore read; fields past the end come back as 0 and do not keep
    // their 77.
    rm.roomManager.energyInputs[0]->value6 = 77;  // its bytes lie beyond the end
    rm.roomManager.energyInputs[0]->value9 = 77;
    ParseRoomManagerImage(TestServices(), rm);
    EXPECT_EQ(rm.roomManager.energyInputs[0]->value6, 0);
    EXPECT_EQ(rm.roomManager.energyInputs[0]->value9, 0);
}

// --- the look-ups in the project ---

TEST_F(RoomManagerImageTest, RoomTwosSlotNibbleComesFromItsThermostat) {
    CComp& rm = RoomManager(39);
    CComp& thermostat = AddComp(65);
    CComp& other = AddComp(65);
    other.heizVentil.sendOwnTemperature = 0;
    Connect(rm, 225, other.id);       // room 2, connection 1: not sending its temperature
    Connect(rm, 227, 0x777777);       // connection 3: no such device
    Connect(rm, 228, thermostat.id);  // connection 4
    rm.roomManager.rooms[1]->heatingValve = 0x13;  // only the low nibble is the valve's
    // The build joins both nibbles: slot 4 from the look-up and valve 3 from 0x13 give 0x43, and
    // the stray high nibble 1 is lost.
    BuildRoomManagerImage(TestServices(), rm);
    // The room is counted from 0 and the slot from 1. Connection 1 is passed over for not sending
    // its temperature and connection 3 for its missing device, which leaves 4.
    EXPECT_EQ(doc->FindRmOutputSensorSlot(rm, 1), 4);
    EXPECT_EQ(rm.parameterImage[14200 + 106], 0x43);
    EXPECT_EQ(rm.parameterImage[14200] & 0x10, 0x10);
}

TEST_F(RoomManagerImageTest, FindingTheRoomSensorSlot) {
    CComp& rm = RoomManager(39);
    CComp& thermostat = AddComp(65);
    CComp& sensor = AddComp(23);
    Connect(rm, 220, thermostat.id);                   // room 1
    Connect(rm, 235, sensor.id);                       // room 4, connection 1: a temperature sensor
    Connect(rm, 236, thermostat.id);                   // room 4, connection 2
    Connect(rm, 244, thermostat.id);                   // room 5, connection 5
    Connect(rm, 84);                                   // room 5 has its own temperature sensor
    Connect(rm, 249, thermostat.id);                   // room 6, connection 5
    EXPECT_EQ(doc->FindRmOutputSensorSlot(rm, 0), 0);  // room 1's temperature always counts
    // Connection 1 holds a device of another type and is skipped without ending the search. Each
    // room has five connections from 220 on, so room 4 starts at 235.
    EXPECT_EQ(doc->FindRmOutputSensorSlot(rm, 3), 2);
    // A temperature sensor of its own outranks the thermostat on connection 5; room 6, with the
    // same thermostat and no sensor, gives 5.
    EXPECT_EQ(doc->FindRmOutputSensorSlot(rm, 4), 0);
    EXPECT_EQ(doc->FindRmOutputSensorSlot(rm, 5), 5);
    // Indices outside the six rooms, and a device that is not of this kind, answer 0 like a room
    // without a slot, so a caller cannot tell these apart.
    EXPECT_EQ(doc->FindRmOutputSensorSlot(rm, 6), 0);
    EXPECT_EQ(doc->FindRmOutputSensorSlot(rm, -1), 0);
    EXPECT_EQ(doc->FindRmOutputSensorSlot(thermostat, 3), 0);
}

struct FeedCase {
    const char* what;
    // What the energy input's record claims; deviceType is what is really linked. The last case
    // lets them disagree and expects no feed.
    int feedingType;
    int deviceType;
    std::uint32_t channel;
    bool powerOn;
    bool fed;
};

const FeedCase kFeedCases[] = {
    {"energy sensor sending power", 54, 54, 0, true, true},
    {"energy sensor without power", 54, 54, 0, false, false},
    {"meter interface on a power channel", 62, 62, 13, true, true},
    {"meter interface on an energy channel", 62, 62, 15, true, false},
    {"meter interface without power", 62, 62, 11, false, false},
    {"pulse input", 53, 53, 0, true, false},
    {"feeding type of another device", 62, 54, 12, true, false},
};

TEST_F(RoomManagerImageTest, EnergyFeedDecidesTheGraphicsPage) {
    for (const FeedCase& k : kFeedCases) {
        CComp& rm = RoomManager(37);
        CComp& feeder = AddComp(k.deviceType);
        // Both device kinds get the switch, since which of the two is looked at depends on the
        // type.
        feeder.energieMS.transmitPower = k.powerOn;
        feeder.mepDevice.powerActive = k.powerOn;
        // Index 2 is the third energy input, the one data point 202 belongs to; type and link have
        // to meet on the same input.
        rm.roomManager.energyInputs[2]->feedingType = k.feedingType;
        Connect(rm, 202, feeder.id, k.channel);
        EXPECT_EQ(doc->HasRmEnergyFeed(rm), k.fed) << k.what;

        BuildRoomManagerImage(TestServices(), rm);
        EXPECT_EQ(rm.parameterImage[21023], k.fed ? 1 : 0) << k.what;
        // The image alone: the record keeps the user's choice.
        EXPECT_EQ(rm.roomManager.energyGeneral.graphicsPageShown, 1) << k.what;
    }
    // Without any energy input in use the setting stays.
    CComp& rm = RoomManager(37);
    BuildRoomManagerImage(TestServices(), rm);
    EXPECT_EQ(rm.roomManager.energyGeneral.graphicsPageShown, 1);
}

}  // namespace

}  // namespace room_manager_image_test
