#include <gtest/gtest.h>

#include "roommanager/PartRecordTestUtil.h"
#include "roommanager/RoomManager.h"
#include "roommanager/RoomManagerTestUtil.h"

namespace room_manager_record_test {

using namespace rmconf;

namespace {

Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// The tag of the first object of a class in an archive: new-class marker, schema 1, class name.
Bytes NewClassTag(const std::string& name) {
    return Cat({LE16(0xFFFF), LE16(1), LE16(static_cast<std::uint16_t>(name.size())), Text(name)});
}
// The tag of a further object of the class stored under `classIndex`.
Bytes ClassTag(std::uint16_t classIndex) {
    return LE16(0x8000 | classIndex);
}

// Header of a record: schema, the values as the record orders them, the version text.
Bytes Header(std::int64_t schema, const std::string& versionText) {
    return Cat({Dwords({schema, 0, 0, 0,
                        // switch-over modes 'AUS', 'EIN'
                        101, 102, 103, 104,
                        // summer/winter, take time, send time, operator code, backlight
                        106, 107, 108, 1234, 110,
                        // trend reset flag, minute, hour; ask code; further functions; source
                        111, 112, 113, 114, 140, 115,
                        // reserved ones, SMS control, reserved A and B, character set, page mask
                        1, 1, 1, 105, 116, 117, 146, 118, 0}),
                ArString(""), Dwords({0, 0, 0, 0}), ArString(versionText), ArString("")});
}

void SetHeaderValues(CRoomManager& c) {
    c.switchOffMode = 101;
    c.switchOffModes = 102;
    c.switchOnMode = 103;
    c.switchOnModes = 104;
    c.smsControl = 105;
    c.summerWinterTime = 106;
    c.takeTime = 107;
    c.sendTime = 108;
    c.operatorCode = 1234;
    c.backlightSeconds = 110;
    c.trendReset = 111;
    c.trendResetMinute = 112;
    c.trendResetHour = 113;
    c.askCode = 114;
    c.switchOverSource = 115;
    c.batteryWarning = 116;
    c.batteryWarningTarget = 117;
    c.displayPageMask = 118;
    c.furtherFunctions = 140;
    c.characterSet = 146;
}

void ExpectHeaderValues(const CRoomManager& c) {
    EXPECT_EQ(c.switchOffMode, 101);
    EXPECT_EQ(c.switchOffModes, 102);
    EXPECT_EQ(c.switchOnMode, 103);
    EXPECT_EQ(c.switchOnModes, 104);
    EXPECT_EQ(c.smsControl, 105);
    EXPECT_EQ(c.summerWinterTime, 106);
    EXPECT_EQ(c.takeTime, 107);
    EXPECT_EQ(c.sendTime, 108);
    EXPECT_EQ(c.operatorCode, 1234);
    EXPECT_EQ(c.backlightSeconds, 110);
    EXPECT_EQ(c.trendReset, 111);
    EXPECT_EQ(c.trendResetMinute, 112);
    EXPECT_EQ(c.trendResetHour, 113);
    EXPECT_EQ(c.askCode, 114);
    EXPECT_EQ(c.switchOverSource, 115);
    EXPECT_EQ(c.batteryWarning, 116);
    EXPECT_EQ(c.batteryWarningTarget, 117);
    EXPECT_EQ(c.displayPageMask, 118);
    EXPECT_EQ(c.furtherFunctions, 140);
    EXPECT_EQ(c.characterSet, 146);
}

// Reads a record of possibly another schema; what follows the groups of that schema is left.
void ReadPrefix(CRoomManager& c, const Bytes& bytes) {
    CArchive ar(bytes);
    ar.fileVersion = 163;
    c.Serialize(ar);
}

}  // namespace

TEST(RoomManagerRecord, HeaderThenGroupsInRecordOrder) {
    CRoomManager c;
    SetHeaderValues(c);
    c.versionText = "1,2,3,4,5, 2,5,1,33";
    c.outputs.push_back(std::make_unique<CRMAusgang>(0));
    c.outputs.push_back(std::make_unique<CRMAusgang>(1));
    c.rooms.push_back(std::make_unique<CRMRaum>(0));
    c.additionalDisplay1 = CRMVar(10, 2, 0);
    c.additionalDisplay2 = CRMVar(131, 5, 1);

    const Bytes expected = Cat({
        Header(8, "1,2,3,4,5, 2,5,1,33"),
        // Outputs: the class is named once, then referred to by its index 1 (object 2 is the
        // first output).
        LE16(2),
        NewClassTag("CRMAusgang"),
        RecordBytes(*c.outputs[0]),
        ClassTag(1),
        RecordBytes(*c.outputs[1]),
        LE16(0),  // inputs
        LE16(1),
        NewClassTag("CRMRaum"),
        RecordBytes(*c.rooms[0]),
        LE16(0),
        LE16(0),
        LE16(0),  // shading groups, time switches, ventilation
        RecordBytes(c.presenceSimulation),
        LE16(0),
        LE16(0),  // logic links, scenes
        // schema 4
        LE16(0),
        LE16(0),
        RecordBytes(c.securityGeneral),
        LE16(0),
        RecordBytes(c.smokeGeneral),
        // schema 5
        RecordBytes(c.energyGeneral),
        LE16(0),
        // schema 6
        RecordBytes(c.modemSettings),
        LE16(0),
        LE16(0),
        RecordBytes(c.callSettings),
        // schema 7
        RecordBytes(c.phoneData),
        // schema 8
        rmtest::VarRecord(10, 2, 0),
        rmtest::VarRecord(131, 5, 1),
    });
    EXPECT_EQ(Hex(RecordBytes(c)), Hex(expected));

    // Writing parsed the version text, so the record and the configuration agree.
    EXPECT_EQ(c.hardwareVersion, (std::array<std::int32_t, 5>{1, 2, 3, 4, 5}));
    EXPECT_EQ(c.softwareVersion, (std::array<std::int32_t, 4>{2, 5, 1, 33}));
}

TEST(RoomManagerRecord, FullConfigurationWrittenReadAndWrittenAgainIsIdentical) {
    const auto source = CustomisedDivoZovavez();
    source->SetAllChanged();
    const Bytes written = RecordBytes(*source);

    CRoomManager read;  // as a component of another type: no elements before reading
    ReadRecord(read, written);
    EXPECT_EQ(Hex(RecordBytes(read)), Hex(written));

    EXPECT_EQ(read.softwareVersion, (std::array<std::int32_t, 4>{37, 1, 0, 2}));
    EXPECT_EQ(read.outputs[9]->name, "Markise");
    EXPECT_EQ(read.shadingGroups[1]->releaseValue, 21.5f);
    EXPECT_EQ(read.logicLinks[4]->operand2.index, 2);
    EXPECT_EQ(ChangedFlags(read), ChangedFlags(*source));
}

TEST(RoomManagerRecord, Schema3RecordKeepsLaterPartsAndIsFilledUp) {
    CRMAusgang output(0);
    output.name = "Pumpe";
    CRMRaum kitchen(0), bath(1), hall(2);
    kitchen.name = "Küche";
    bath.name = "Bad";
    hall.name = "Flur";
    CRMAnwesenheit presence;
    presence.secondValue = 42;

    const Bytes record = Cat({
        Header(3, "2,1,0,7,3,   2,30,1,33,"),
        LE16(1),
        NewClassTag("CRMAusgang"),
        RecordBytes(output),
        LE16(0),
        // Three rooms of a small device: class index 3 (objects 1 and 2 are the output's).
        LE16(3),
        NewClassTag("CRMRaum"),
        RecordBytes(kitchen),
        ClassTag(3),
        RecordBytes(bath),
        ClassTag(3),
        RecordBytes(hall),
        LE16(0),
        LE16(0),
        LE16(0),
        RecordBytes(presence),
        LE16(0),
        LE16(0),
    });

    CRoomManager c;
    c.securityGeneral.securityCode = 4321;
    c.smokeGeneral.actionMinutes = 9;
    c.energyGeneral.value46 = 7;
    c.modemSettings.smsPerDay = 77;
    c.callSettings.duration = 45;
    c.phoneData.version = 3;
    c.additionalDisplay1 = CRMVar(10, 1, 0);
    ReadRecord(c, record);

    ExpectHeaderValues(c);
    EXPECT_EQ(c.hardwareVersion, (std::array<std::int32_t, 5>{2, 1, 0, 7, 3}));
    EXPECT_EQ(c.softwareVersion, (std::array<std::int32_t, 4>{2, 30, 1, 33}));
    EXPECT_EQ(c.presenceSimulation.secondValue, 42);

    // What the schema does not carry keeps its value.
    EXPECT_EQ(c.securityGeneral.securityCode, 4321);
    EXPECT_EQ(c.smokeGeneral.actionMinutes, 9);
    EXPECT_EQ(c.energyGeneral.value46, 7);
    EXPECT_EQ(c.modemSettings.smsPerDay, 77);
    EXPECT_EQ(c.callSettings.duration, 45);
    EXPECT_EQ(c.phoneData.version, 3);
    EXPECT_EQ(c.additionalDisplay1.kind, 10);

    // Every array is filled up to its default count.
    ASSERT_EQ(c.outputs.size(), 10u);
    EXPECT_EQ(c.outputs[0]->name, "Pumpe");
    EXPECT_EQ(c.outputs[1]->name, "Ausgang 2");
    ASSERT_EQ(c.rooms.size(), 6u);
    EXPECT_EQ(c.rooms[0]->name, "Küche");
    EXPECT_EQ(c.rooms[2]->name, "Flur");
    EXPECT_EQ(c.rooms[3]->name, "Raum 4");
    EXPECT_EQ(c.rooms[5]->name, "Raum 6");
    EXPECT_EQ(c.shadingGroups.size(), 6u);
    EXPECT_EQ(c.securityInputs.size(), 10u);
    EXPECT_EQ(c.windowContacts.size(), 3u);
    EXPECT_EQ(c.smokeInputs.size(), 5u);
    ASSERT_EQ(c.energyInputs.size(), 5u);
    EXPECT_EQ(c.energyInputs[4]->name, "Energie 5");
    EXPECT_EQ(c.alarms.size(), 3u);
    ASSERT_EQ(c.textTemplates.size(), 3u);
    EXPECT_EQ(c.textTemplates[2]->name, "Textvorlage 3");
}

TEST(RoomManagerRecord, SchemaGatesTheLaterGroups) {
    const auto source = CustomisedDivoZovavez();
    const Bytes written = RecordBytes(*source);
    struct Case {
        std::int64_t schema;
        bool security;  // 4
        bool energy;    // 5
        bool modem;     // 6
        bool phone;     // 7
        bool displays;  // 8
    };
    const Case cases[] = {
        {4, true, false, false, false, false},
        {5, true, true, false, false, false},
        {6, true, true, true, false, false},
        {7, true, true, true, true, false},
        {8, true, true, true, true, true},
        {9, true, true, true, true, true},  // a later schema is read as far as 8 reaches
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "schema " << k.schema);
        Bytes record = written;
        const Bytes schema = Dwords({k.schema});
        std::copy(schema.begin(), schema.end(), record.begin());

        CRoomManager c;
        ReadPrefix(c, record);
        EXPECT_EQ(c.logicLinks[4]->inUse, 1);
        EXPECT_EQ(c.securityGeneral.securityCode == 4321, k.security);
        EXPECT_EQ(c.securityInputs[9]->zone == 2, k.security);
        EXPECT_EQ(c.smokeInputs[4]->valueF == 6, k.security);
        EXPECT_EQ(c.energyGeneral.value46 == 7, k.energy);
        EXPECT_EQ(c.energyInputs[4]->feedingType == 62, k.energy);
        EXPECT_EQ(c.modemSettings.smsPerDay == 77, k.modem);
        EXPECT_EQ(c.alarms[2]->enabled == 1, k.modem);
        EXPECT_EQ(c.callSettings.duration == 45, k.modem);
        EXPECT_EQ(c.phoneData.version == 3, k.phone);
        EXPECT_EQ(c.additionalDisplay1.kind == 10, k.displays);
    }
}

TEST(RoomManagerRecord, DamagedRecordsFailTheRead) {
    const Bytes header = Header(8, "");
    const Bytes full = RecordBytes(*NewDivoZovavez());
    struct Case {
        const char* name;
        Bytes record;
    };
    const Case cases[] = {
        {"a missing output", Cat({header, LE16(1), LE16(0)})},
        {"an input among the outputs",
         Cat({header, LE16(1), NewClassTag("CRMEingang"), RecordBytes(CRMEingang(0))})},
        {"an unknown class", Cat({header, LE16(1), NewClassTag("CRMNichts"), Dwords({0})})},
        {"more outputs than bytes", Cat({header, LE16(0xFFFF), Dwords({100000})})},
        {"a cut record", Bytes(full.begin(), full.end() - 1)},
        {"a cut header", Bytes(header.begin(), header.begin() + 40)},
    };
    for (const Case& k : cases) {
        CRoomManager c;
        CArchive ar(k.record);
        EXPECT_THROW(c.Serialize(ar), ArchiveError) << k.name;
    }
}

TEST(RoomManagerRecord, VersionTextGivesHardwareAndSoftwareNumbers) {
    using Hw = std::array<std::int32_t, 5>;
    using Sw = std::array<std::int32_t, 4>;
    struct Case {
        const char* text;
        Hw hardware;
        Sw software;
    };
    const Case cases[] = {
        {"1,2,3,4,5, 2,5,1,33", {1, 2, 3, 4, 5}, {2, 5, 1, 33}},
        {"1,2,3,4,5, 37,1,0,2", {1, 2, 3, 4, 5}, {37, 1, 0, 2}},
        {"2,1,0,7,3,   2,30,1,33,", {2, 1, 0, 7, 3}, {2, 30, 1, 33}},  // as read from a device
        {"1,2,3,4,5,6,7,8,9", {1, 2, 3, 4, 5}, {6, 7, 8, 9}},
        {"", {0, 0, 0, 0, 0}, {0, 0, 0, 0}},
        {"12", {12, 0, 0, 0, 0}, {0, 0, 0, 0}},
        // No character is checked: each adds its code minus '0'.
        {"A,,,,, 1", {17, 0, 0, 0, 0}, {1, 0, 0, 0}},
        {" 1,0,0,0,0, 0,0,0,0", {-159, 0, 0, 0, 0}, {0, 0, 0, 0}},
        // The single byte of 'ä' (228) counts as unsigned.
        {"ä,0,0,0,0, 0,0,0,0", {180, 0, 0, 0, 0}, {0, 0, 0, 0}},
        // Too many digits wrap around instead of overflowing.
        {"99999999999,0,0,0,0, 0,0,0,0", {1215752191, 0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& k : cases) {
        CRoomManager c;
        c.hardwareVersion = {9, 9, 9, 9, 9};
        c.softwareVersion = {9, 9, 9, 9};
        c.versionText = k.text;
        c.ParseVersionText();
        EXPECT_EQ(c.hardwareVersion, k.hardware) << k.text;
        EXPECT_EQ(c.softwareVersion, k.software) << k.text;
    }
}

}  // namespace room_manager_record_test
