// Heating actuator and radiator thermostat data.

#include <gtest/gtest.h>

#include <map>

#include "model/HeizVentil.h"
#include "model/Heizungsaktor.h"
#include "support/ArchiveTestUtil.h"

namespace {

// A week programme record: first value, reserved, levels 10, 10, 10, then 6:00-22:00 in the
// first range of each day.
Bytes DefaultProgrammeRecord() {
    Bytes out = Cat({Dwords({0, 0, 0, 0}), Zeros(2), Dwords({10, 10, 10})});
    for (int day = 0; day < 7; ++day) {
        // The four numbers are start hour, start minute, end hour and end minute of the day's
        // first range. The remaining bytes of the day are zero, so its other ranges are empty.
        out = Cat({out, Dwords({6, 0, 22, 0}), Zeros(16), Zeros(32), Zeros(32)});
    }
    return out;
}

// A radiator thermostat record of the given version, laid out as that version stored it,
// with the members given by number (1..44) and the defaults for the others.
Bytes ThermostatRecord(std::int64_t version, const std::map<int, std::int64_t>& values = {}) {
    // The index is the member number itself; entry 0 only fills the gap so that no lookup needs a
    // shift.
    static const std::int64_t defaults[45] = {
        0,  1,    4,    10,  60,   5, 25, 1,  220, 180,  220,  // [0] unused, members 1..10
        0,  1500, 1900, 200, 1600, 2, 15, 50, 1,   1800,       // 11..20
        5,  0,    0,    0,   0,    0, 0,  0,  0,   0,          // 21..30
        11, 4,    1,    4,   8,    0, 70, 10, 50,  0,          // 31..40
        0,  0,    5,    0};                                    // 41..44
    // A member given by the caller wins over the table, so a test names just the members it cares
    // about.
    auto m = [&](int n) {
        auto it = values.find(n);
        return it == values.end() ? defaults[n] : it->second;
    };
    // Members are written in the order listed, not by number, so the lists below are the record
    // layout. Changing the order of a list changes the format that the tests expect.
    auto members = [&](std::initializer_list<int> numbers) {
        Bytes out;
        for (int n : numbers) out = Cat({out, Dwords({m(n)})});
        return out;
    };
    // This block stands in records of every version, with members 1 to 10 in number order followed
    // by reserved zeros.
    Bytes out = Cat({Dwords({version, 0, 0, 0}), members({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),
                     Zeros(20 + 4 + 16), Zeros(2)});
    if (version >= 2) {
        // Member 13 stands at the very end of this block, after 30. Members 26, 28 and 29 are
        // absent because they arrive with the version 4 block.
        out =
            Cat({out, members({11, 12, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 27, 30, 13}),
                 Zeros(16)});
    }
    // A version 3 record therefore has no member 31, and loading one must supply its default of
    // 11.
    if (version >= 4) out = Cat({out, members({26, 28, 29, 31, 32, 33, 34, 35, 36})});
    // Versions 4 and 5 stop before this block, so members 37 to 44 have to come from defaults
    // there.
    if (version >= 6) out = Cat({out, members({37, 38, 39, 40, 41, 42, 43, 44}), Zeros(32)});
    // The programme comes last whichever blocks precede it: in a version 1 record it follows the
    // first block directly, in a version 9 record it follows member 44 and the reserved zeros.
    if (version >= 1) out = Cat({out, DefaultProgrammeRecord()});
    return out;
}

CHeizVentil LoadThermostat(const Bytes& record) {
    CHeizVentil v;
    ReadRecord(v, record);
    return v;
}

}  // namespace

// --- heating actuator ---

TEST(HeizungsaktorRecord, DefaultRecord) {
    // The sixth number, 2, is powerReturn, which is member 16 but stands among the first ones. The
    // values 120, 1, 680 and 600 appear a second time because the OEM members start with the same
    // defaults.
    const Bytes expected = Cat(
        {Dwords({1, 0, 0, 0}), Dwords({120, 1, 0, 680, 600, 2, 0, 0, 0, 0, 0, 120, 1, 680, 600, 0}),
         Zeros(12 + 4 + 16), Zeros(2)});
    EXPECT_EQ(Hex(RecordBytes(CHeizungsaktor())), Hex(expected));
}

TEST(HeizungsaktorRecord, FieldsStandInRecordOrder) {
    // Record order: 1, 2, 6, 4, 5, 16, 3, 7, 8, 9, 10, 11, 12, 13, 14, 15.
    const Bytes stored = Cat(
        {Dwords({1, 0, 0, 0}),
         Dwords({101, 102, 106, 104, 105, 116, 103, 107, 108, 109, 110, 111, 112, 113, 114, 115}),
         Zeros(32), Zeros(2)});
    CHeizungsaktor loaded;
    ReadRecord(loaded, stored);
    // The checks look at a copy of the loaded object, so a member that is lost in loading and one
    // that is forgotten in CopyFrom both fail here.
    CHeizungsaktor copy;
    copy.CopyFrom(loaded);
    // This list is in member number order, and each stored value is 100 plus its member number.
    // For example, powerDownTime is member 3: it stands seventh in the record, holds 103 and is
    // compared with 101 + 2.
    const std::int32_t members[] = {
        copy.comfortExtension,   copy.setpointSource,      copy.powerDownTime,
        copy.modeSetpoint,       copy.windowSetpoint,      copy.useAssignedActualTemp,
        copy.assignedRcRcf,      copy.assignedRm,          copy.assignedHm,
        copy.actualValuePresent, copy.oemComfortExtension, copy.oemSetpointSource,
        copy.oemModeSetpoint,    copy.oemWindowSetpoint,   copy.oemExternalSensor,
        copy.powerReturn};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(members[i], 101 + i) << "member " << i + 1;
    EXPECT_EQ(Hex(RecordBytes(copy)), Hex(stored));
}

TEST(HeizungsaktorRecord, VersionZeroIgnoresTheOemBlockInTheFile) {
    // The record is as long as one of version 1, and its five trailing 9s take the place of the
    // OEM members. Loading must step over them and set the defaults instead.
    const Bytes stored =
        Cat({Dwords({0, 0, 0, 0}), Dwords({300, 0, 1, 700, 650, 1, 45, 1, 0, 1, 1, 9, 9, 9, 9, 9}),
             Zeros(32), Zeros(2)});
    CHeizungsaktor loaded;
    // Setting a value other than the default shows that loading resets the OEM members rather than
    // leaving them untouched.
    loaded.oemExternalSensor = 1;
    ReadRecord(loaded, stored);
    EXPECT_EQ(loaded.comfortExtension, 300);
    EXPECT_EQ(loaded.setpointSource, 0);
    EXPECT_EQ(loaded.useAssignedActualTemp, 1);
    EXPECT_EQ(loaded.modeSetpoint, 700);
    EXPECT_EQ(loaded.windowSetpoint, 650);
    EXPECT_EQ(loaded.powerReturn, 1);
    EXPECT_EQ(loaded.powerDownTime, 45);
    EXPECT_EQ(loaded.actualValuePresent, 1);
    EXPECT_EQ(loaded.oemComfortExtension, 120);
    EXPECT_EQ(loaded.oemSetpointSource, 1);
    EXPECT_EQ(loaded.oemModeSetpoint, 680);
    EXPECT_EQ(loaded.oemWindowSetpoint, 600);
    EXPECT_EQ(loaded.oemExternalSensor, 0);
}

TEST(Heizungsaktor, InputNames) {
    // Inputs 2, 3 and 4 share one name, while 5 and -1 lie just outside the range of named inputs
    // on either side.
    const std::pair<int, const char*> cases[] = {
        {0, "Sollwertvorgabe"},
        {1, "Absenkung"},
        {2, "Fensterkontakt"},
        {3, "Fensterkontakt"},
        {4, "Fensterkontakt"},
        {5, ""},
        {-1, ""},
    };
    for (auto [index, name] : cases) EXPECT_EQ(CHeizungsaktor::GetInputName(index), name) << index;
}

// --- radiator thermostat ---

TEST(HeizVentilRecord, DefaultRecord) {
    // The 1900 at the end of the second block is member 13, out of number order; the block after
    // it starts with members 26, 28 and 29.
    const Bytes expected = Cat({
        Dwords({9, 0, 0, 0}),
        Dwords({1, 4, 10, 60, 5, 25, 1, 220, 180, 220}),
        Zeros(40),
        Zeros(2),
        Dwords({0, 1500, 200, 1600, 2, 15, 50, 1, 1800, 5, 0, 0, 0, 0, 0, 0, 1900}),
        Zeros(16),
        Dwords({0, 0, 0, 11, 4, 1, 4, 8, 0}),
        Dwords({70, 10, 50, 0, 0, 0, 5, 0}),
        Zeros(32),
        DefaultProgrammeRecord(),
    });
    EXPECT_EQ(Hex(RecordBytes(CHeizVentil())), Hex(expected));
    // The helper is checked against the bytes written out above, because the version tests below
    // rely on its table and block lists.
    EXPECT_EQ(Hex(ThermostatRecord(9)), Hex(expected));
}

TEST(HeizVentilRecord, EveryMemberComesBackFromItsPlace) {
    std::map<int, std::int64_t> numbered;
    // Values 1001 to 1044 are all different, so two swapped members cannot cancel out. Version 9
    // is used because its members are taken as stored, with no upgrade step changing 39 or 43.
    for (int n = 1; n <= 44; ++n) numbered[n] = 1000 + n;
    const CHeizVentil v = LoadThermostat(ThermostatRecord(9, numbered));
    // The position in this list is the member number less one, so a new entry in the middle would
    // shift the check for those after it.
    const std::int32_t got[] = {v.sendOwnTemperature,
                                v.profileStep,
                                v.profileValue1,
                                v.profileValue2,
                                v.profileValue3,
                                v.profileValue4,
                                v.acceptedFlag,
                                v.daySetpoint,
                                v.nightSetpoint,
                                v.manualSetpoint,
                                v.temperatureOffset,
                                v.field12,
                                v.field13,
                                v.field14,
                                v.field15,
                                v.field16,
                                v.field17,
                                v.field18,
                                v.autoDaylightSaving,
                                v.controlCycleTime,
                                v.field21,
                                v.field22,
                                v.field23,
                                v.field24,
                                v.field25,
                                v.field26,
                                v.hrvFlags,
                                v.field28,
                                v.field29,
                                v.field30,
                                v.field31,
                                v.field32,
                                v.field33,
                                v.field34,
                                v.field35,
                                v.field36,
                                v.field37,
                                v.field38,
                                v.frostProtectionTemp,
                                v.field40,
                                v.windowOpenTime,
                                v.windowOpenDrop,
                                v.heatingPause,
                                v.field44};
    for (int n = 1; n <= 44; ++n) EXPECT_EQ(got[n - 1], 1000 + n) << "member " << n;
}

TEST(HeizVentilRecord, WriteReadWriteKeepsTheProgrammeAndEveryField) {
    CHeizVentil v;
    // Day index 3 and range index 1 lie away from the first day and first range, so a programme
    // reader that handles only the first entries would be noticed.
    v.timeProgramme.Range(3, 1).Set(12, 30, 14, 0);
    v.timeProgramme.levels = {1, 2, 3};
    v.temperatureOffset = -15;
    v.field44 = 200;
    ExpectRoundTrip(v);
    // Two equal records would not show a value that is lost on writing, so some members are also
    // compared with what was set.
    const CHeizVentil loaded = LoadThermostat(RecordBytes(v));
    EXPECT_EQ(loaded.timeProgramme.Range(3, 1).startHour, 12);
    EXPECT_EQ(loaded.timeProgramme.levels[2], 3);
    EXPECT_EQ(loaded.temperatureOffset, -15);
}

TEST(HeizVentilRecord, OlderVersionsUpgrade) {
    // Both maps are keyed by member number: stored replaces defaults in the record, and expected
    // lists the members to check after loading.
    struct Case {
        const char* what;
        std::int64_t version;
        std::map<int, std::int64_t> stored;
        std::map<int, std::int32_t> expected;
    };
    // Member 39 shows the three upgrade stages: version 6 stores 80 but gets the default 50,
    // version 7 stores 5 whole degrees and gets 5 * 10 = 50 tenths, and from version 8 the 5 stays
    // 5. Member 43 is replaced by 5 below version 9 even though version 8 has a place for it. In
    // the version 2 case, members 19 to 25 and 27 go back to their defaults, while 12 from the
    // same block keeps its 1234.
    const Case cases[] = {
        {"v7 stored the frost temperature in whole degrees", 7, {{39, 5}}, {{39, 50}}},
        {"v8 keeps the frost temperature", 8, {{39, 5}}, {{39, 5}}},
        {"below v7 the frost temperature is 5.0 degrees", 6, {{39, 80}}, {{39, 50}}},
        {"below v9 the heating pause is 5 minutes", 8, {{43, 30}}, {{43, 5}}},
        {"v9 keeps the heating pause", 9, {{43, 30}, {39, 5}}, {{43, 30}, {39, 5}}},
        {"below v3 the summer-time and cycle fields get their defaults",
         2,
         {{19, 0}, {20, 600}, {21, 9}, {22, 7}, {23, 7}, {24, 7}, {25, 7}, {27, 7}, {12, 1234}},
         {{19, 1}, {20, 1800}, {21, 5}, {22, 0}, {23, 0}, {24, 0}, {25, 0}, {27, 0}, {12, 1234}}},
        {"v3 keeps them",
         3,
         {{19, 0}, {20, 600}, {21, 9}, {27, 7}},
         {{19, 0}, {20, 600}, {21, 9}, {27, 7}, {31, 11}, {37, 70}}},
        {"v5 reads the fourth block but not the sixth",
         5,
         {{31, 99}, {37, 99}, {44, 99}},
         {{31, 99}, {37, 70}, {44, 0}}},
        {"v1 has the first block and the programme only",
         1,
         {{8, 230}, {11, 99}},
         {{8, 230}, {11, 0}, {12, 1500}}},
        {"v0 has no programme", 0, {{10, 200}}, {{10, 200}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CHeizVentil loaded;
        // The version 1 case expects member 12 to be 1500 although its record lacks it. With 4242
        // in place beforehand, that value can only come from loading and not from the constructor.
        loaded.field12 = loaded.field31 = loaded.field37 = 4242;  // not a fresh object
        loaded.timeProgramme.firstValue = 4242;
        ReadRecord(loaded, ThermostatRecord(c.version, c.stored));
        // Only members named in some expected map are listed. A case that checks another member
        // needs an entry here first, because at() throws for an unknown key.
        const std::map<int, const std::int32_t*> members = {{8, &loaded.daySetpoint},
                                                            {10, &loaded.manualSetpoint},
                                                            {11, &loaded.temperatureOffset},
                                                            {12, &loaded.field12},
                                                            {19, &loaded.autoDaylightSaving},
                                                            {20, &loaded.controlCycleTime},
                                                            {21, &loaded.field21},
                                                            {22, &loaded.field22},
                                                            {23, &loaded.field23},
                                                            {24, &loaded.field24},
                                                            {25, &loaded.field25},
                                                            {27, &loaded.hrvFlags},
                                                            {31, &loaded.field31},
                                                            {37, &loaded.field37},
                                                            {39, &loaded.frostProtectionTemp},
                                                            {43, &loaded.heatingPause},
                                                            {44, &loaded.field44}};
        for (auto [member, value] : c.expected)
            EXPECT_EQ(*members.at(member), value) << "member " << member;
        // This holds for version 0 as well, where the record has no programme: loading must still
        // clear the 4242 set above.
        EXPECT_EQ(loaded.timeProgramme.firstValue, 0);
        EXPECT_EQ(loaded.timeProgramme.Range(0, 0).endHour, 22);
    }
}

TEST(HeizVentil, MeasuringProfileSteps) {
    CHeizVentil v;
    EXPECT_EQ((std::array{v.profileValue1, v.profileValue2, v.profileValue3, v.profileValue4}),
              (std::array<std::int32_t, 4>{10, 60, 5, 25}));
    // ApplySendStep copies the row of the step into the four values. Steps 0 and 9 are the ends of
    // the range; 10 and -1 fall outside, so the step itself becomes 4 and the values are those of
    // row 4, which are also the defaults.
    for (auto [step, used, values] :
         {std::tuple{0, 0, std::array<std::int32_t, 4>{2, 10, 1, 4}},
          std::tuple{9, 9, std::array<std::int32_t, 4>{60, 255, 30, 100}},
          std::tuple{10, 4, std::array<std::int32_t, 4>{10, 60, 5, 25}},
          std::tuple{-1, 4, std::array<std::int32_t, 4>{10, 60, 5, 25}}}) {
        v.profileStep = step;
        v.ApplySendStep();
        EXPECT_EQ(v.profileStep, used);
        EXPECT_EQ((std::array{v.GetProfileValue1(), v.GetProfileValue2(), v.GetProfileValue3(),
                              v.GetProfileValue4()}),
                  values)
            << "step " << step;
    }
    // The reverse search goes by the first value alone: 2 belongs to step 0, 50 to step 8 and 60
    // to step 9. A 9 stands in no row and gives step 4.
    for (auto [value1, step] :
         {std::pair{9, 4}, std::pair{2, 0}, std::pair{50, 8}, std::pair{60, 9}}) {
        // No case expects step 1, so a search that leaves the step unchanged cannot pass.
        v.profileStep = 1;
        v.SetProfileValue1(value1);
        v.FindSendStep();
        EXPECT_EQ(v.profileStep, step) << "value " << value1;
    }
}

TEST(HeizVentil, WindowOpenSensitivity) {
    CHeizVentil v;
    // The level is not kept as such: setting it writes a time and a drop, and reading it looks for
    // the level that has this pair. Each level from 0 to 10 must therefore have a pair of its own.
    for (int level = 0; level <= 10; ++level) {
        v.SetWindowOpenSensitivity(level);
        EXPECT_EQ(v.GetWindowOpenSensitivity(), level);
    }
    v.SetWindowOpenSensitivity(7);
    EXPECT_EQ(v.windowOpenTime, 6);
    EXPECT_EQ(v.windowOpenDrop, 15);
    for (int level : {11, -1}) {
        // Starting from level 5 makes sure that a level out of range clears both members instead
        // of leaving the old pair.
        v.SetWindowOpenSensitivity(5);
        v.SetWindowOpenSensitivity(level);
        EXPECT_EQ(v.windowOpenTime, 0);
        EXPECT_EQ(v.windowOpenDrop, 0);
        EXPECT_EQ(v.GetWindowOpenSensitivity(), 0);
    }
    // A pair must match exactly: 6 with 15 is level 7, but 6 with 9 belongs to no level and reads
    // as 0.
    for (auto [time, drop, level] :
         {std::tuple{3, 5, 1}, std::tuple{6, 9, 0}, std::tuple{12, 20, 10}}) {
        v.windowOpenTime = time;
        v.windowOpenDrop = drop;
        EXPECT_EQ(v.GetWindowOpenSensitivity(), level) << time << "/" << drop;
    }
}

TEST(HeizVentil, WindowOpenText) {
    // The time counts in steps of ten seconds and the drop in tenths of a degree: level 10 stands
    // for 12 and 20, shown as 120 s and 2,0 °C. Level 11 is out of range, so its text shows the
    // cleared pair.
    EXPECT_EQ(CHeizVentil::GetWindowOpenText(5),
              "Temperaturabfall mindestens 0,8 °C innerhalb 60 s");
    EXPECT_EQ(CHeizVentil::GetWindowOpenText(10),
              "Temperaturabfall mindestens 2,0 °C innerhalb 120 s");
    EXPECT_EQ(CHeizVentil::GetWindowOpenText(11),
              "Temperaturabfall mindestens 0,0 °C innerhalb 0 s");
}

TEST(HeizVentil, CopyTakesTheProgrammeAndEveryField) {
    CHeizVentil source;
    source.timeProgramme.Range(6, 2).Set(20, 0, 23, 50);
    source.timeProgramme.firstValue = 1;
    source.SetDaySetpoint(235);
    source.heatingPause = 17;
    source.field44 = -3;
    CHeizVentil copy;
    copy.CopyFrom(source);
    // Comparing whole records covers each stored member without naming them one by one.
    EXPECT_EQ(Hex(RecordBytes(copy)), Hex(RecordBytes(source)));
    // Changing the source afterwards shows that the copy has ranges of its own: its end minute
    // must stay 50.
    source.timeProgramme.Range(6, 2).Set(0, 0, 0, 0);
    EXPECT_EQ(copy.timeProgramme.Range(6, 2).endMinute, 50);
}

TEST(HeatingRecords, TruncatedRecordsFailToLoad) {
    // The object comes in by value, so the lambda can write its record and then load the shortened
    // one into the same object. One missing byte is enough, even though it belongs to the trailing
    // zeros: the load must throw instead of accepting a partial record.
    auto expectFails = [](auto obj) {
        Bytes bytes = RecordBytes(obj);
        bytes.pop_back();
        CArchive ar(bytes);
        EXPECT_THROW(obj.Serialize(ar), ArchiveError);
    };
    expectFails(CHeizungsaktor());
    expectFails(CHeizVentil());
}
