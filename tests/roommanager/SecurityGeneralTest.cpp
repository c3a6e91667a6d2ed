/*
 * Checks the general security settings: their factory values, their record and their copy.
 * DistinctSecuritySettings and DistinctSecurityRecord describe the same state once as members and
 * once as bytes, so a change to one needs the same change in the other. The factory security code
 * is taken from the settings store in force, which is why the tests on factory values first put a
 * ScopedSettings in place. The low battery beeper stands apart: it is copied, but neither stored
 * in the record nor reset by SetDefaults.
 */
#include <gtest/gtest.h>

#include "roommanager/PartRecordTestUtil.h"
#include "roommanager/RMSicherheitAllg.h"
#include "roommanager/ScopedSettings.h"
#include "support/ArchiveTestUtil.h"

namespace {

using rmtest::VarRecord;

// One arming source in the record: a leading zero, the four values, then six zero dwords and two
// zero bytes.
Bytes SourceRecord(std::int64_t type, std::int64_t source, std::int64_t activeAt,
                   std::int64_t zone) {
    return Cat({Dwords({0, type, source, activeAt, zone}), Zeros(4 * 6), Zeros(2)});
}

// Every member a different value, so that the record order shows.
CRMSicherheitAllg DistinctSecuritySettings() {
    // The security code set by the constructor is overwritten below, so the result does not depend
    // on the settings store.
    CRMSicherheitAllg s;
    s.securityCode = 1234;
    s.codeChangeable = 2;
    s.startPresenceSimulation = 3;
    s.presenceSimulationDelay = 4;
    s.alarmOutput1 = 5;
    s.alarmOutput2 = 6;
    s.alarmBeeper = 7;
    s.armingOutput = 8;
    s.alarmOutput1Minutes = 9;
    s.alarmOutput2Minutes = 10;
    s.beeperMinutes = 11;
    s.alarmOutput1ForGood = 12;
    s.alarmOutput2ForGood = 13;
    s.beeperForGood = 14;
    s.valueO = 15;
    s.changed = 16;
    s.lowBatteryBeeper = 17;
    s.valueR = 18;
    // For i = 2 this gives the source 22, 32, 42 in zone 3 and the reference to output 2 with sub
    // 52. The zone is 3 in all three sources.
    for (int i = 0; i < 3; ++i) {
        s.armingSources[i] = CRMSicherheitVar(20 + i, 30 + i, 40 + i, 3);
        s.references[i] = CRMVar(CRMVar::kOutput, i, 50 + i);
    }
    return s;
}

// The record does not follow the numbering of the members: value R (18) stands before the security
// code, changed (16) and value O (15) before the alarm outputs, and the arming output (8) behind
// the three minute values. The low battery beeper (17) does not appear.
Bytes DistinctSecurityRecord() {
    return Cat({Dwords({0, 18, 0, 0, 1234, 2, 3, 4, 16, 15, 5, 6, 7, 9, 10, 11, 8, 12, 13, 14}),
                Dwords({0, 0, 0, 0, 0}), Zeros(2), SourceRecord(20, 30, 40, 3),
                SourceRecord(21, 31, 41, 3), SourceRecord(22, 32, 42, 3), VarRecord(10, 0, 50),
                VarRecord(10, 1, 51), VarRecord(10, 2, 52)});
}

void ExpectFactorySettings(const CRMSicherheitAllg& s) {
    EXPECT_EQ(s.securityCode, 9173);
    EXPECT_EQ(s.codeChangeable, 1);
    EXPECT_EQ(s.startPresenceSimulation, 0);
    EXPECT_EQ(s.presenceSimulationDelay, 10);
    EXPECT_EQ(s.alarmOutput1 + s.alarmOutput2 + s.alarmBeeper + s.armingOutput, 0);
    EXPECT_EQ(s.alarmOutput1Minutes, 3);
    EXPECT_EQ(s.alarmOutput2Minutes, 3);
    EXPECT_EQ(s.beeperMinutes, 3);
    EXPECT_EQ(s.alarmOutput1ForGood, 0);
    EXPECT_EQ(s.alarmOutput2ForGood, 1);
    EXPECT_EQ(s.beeperForGood, 0);
    EXPECT_EQ(s.valueO, 20);
    EXPECT_EQ(s.valueR, 3);
    EXPECT_EQ(s.changed, 0);
    // A new arming source is empty except for its zone, which starts at 1.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CRMSicherheitVar& src = s.armingSources[i];
        EXPECT_EQ((std::vector<int>{src.type, src.source, src.activeAt, src.zone}),
                  (std::vector<int>{0, 0, 0, 1}));
        const CRMVar& ref = s.references[i];
        EXPECT_EQ((std::vector<int>{ref.kind, ref.index, ref.sub}), (std::vector<int>{0, 0, 0}));
    }
}

}  // namespace

TEST(RMSicherheitAllg, NewSettingsHoldTheFactoryValues) {
    rmtest::ScopedSettings settings;
    ExpectFactorySettings(CRMSicherheitAllg());
}

TEST(RMSicherheitAllg, FactorySecurityCodeComesFromTheSettings) {
    rmtest::ScopedSettings settings;
    // The store must be filled before DefaultCodes reads it, since the code is picked up at that
    // moment.
    settings.store.SetInt("RM-Sicherheitscode", 4321);
    EXPECT_EQ(CRMSicherheitAllg(DefaultCodes(settings.store)).securityCode, 4321);
}

TEST(RMSicherheitAllg, SetDefaultsRestoresAllButTheLowBatteryBeeper) {
    rmtest::ScopedSettings settings;
    CRMSicherheitAllg s = DistinctSecuritySettings();
    s.SetDefaults(DefaultCodes(settings.store));
    ExpectFactorySettings(s);
    // 17 is the value from DistinctSecuritySettings, so SetDefaults has left this member alone.
    EXPECT_EQ(s.lowBatteryBeeper, 17);
}

TEST(RMSicherheitAllg, DefaultRecordMatchesHandLayout) {
    rmtest::ScopedSettings settings;
    const Bytes expected =
        Cat({Dwords({0, 3, 0, 0, 9173, 1, 0, 10, 0, 20, 0, 0, 0, 3, 3, 3, 0, 0, 1, 0}),
             Dwords({0, 0, 0, 0, 0}), Zeros(2), SourceRecord(0, 0, 0, 1), SourceRecord(0, 0, 0, 1),
             SourceRecord(0, 0, 0, 1), VarRecord(0, 0, 0), VarRecord(0, 0, 0), VarRecord(0, 0, 0)});
    EXPECT_EQ(Hex(RecordBytes(CRMSicherheitAllg())), Hex(expected));
}

TEST(RMSicherheitAllg, RecordOrderWithDistinctValues) {
    EXPECT_EQ(Hex(RecordBytes(DistinctSecuritySettings())), Hex(DistinctSecurityRecord()));
    ExpectRoundTrip(DistinctSecuritySettings());
}

TEST(RMSicherheitAllg, ReadingRestoresEveryMemberButKeepsTheLowBatteryBeeper) {
    CRMSicherheitAllg read;
    // Set before reading, so that a reader resetting the member would show.
    read.lowBatteryBeeper = 1;
    ReadRecord(read, DistinctSecurityRecord());
    EXPECT_EQ(read.lowBatteryBeeper, 1);
    read.lowBatteryBeeper = 17;  // the only member the record does not carry
    CRMSicherheitAllg expected = DistinctSecuritySettings();
    EXPECT_EQ(Hex(RecordBytes(read)), Hex(RecordBytes(expected)));
    EXPECT_EQ(read.changed, 16);
    EXPECT_EQ(read.armingSources[2].activeAt, 42);
    EXPECT_EQ(read.references[1].sub, 51);
}

TEST(RMSicherheitAllg, CopyTakesEveryMemberWithTheLowBatteryBeeper) {
    CRMSicherheitAllg copy;
    copy.CopyFrom(DistinctSecuritySettings());
    EXPECT_EQ(Hex(RecordBytes(copy)), Hex(DistinctSecurityRecord()));
    // Needs its own check, because the byte comparison above cannot see a member missing from the
    // record.
    EXPECT_EQ(copy.lowBatteryBeeper, 17);
}

TEST(RMSicherheitVar, RecordAndCopy) {
    const CRMSicherheitVar src(CRMSicherheitVar::kSensorButton, 4, 1, CRMSicherheitVar::kZone2);
    // In the record kSensorButton appears as 110 and kZone2 as 2.
    EXPECT_EQ(Hex(RecordBytes(src)), Hex(SourceRecord(110, 4, 1, 2)));
    ExpectRoundTrip(src);
    CRMSicherheitVar copy;
    copy.CopyFrom(src);
    EXPECT_EQ(Hex(RecordBytes(copy)), Hex(SourceRecord(110, 4, 1, 2)));
}
