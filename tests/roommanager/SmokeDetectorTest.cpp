/*
 * Checks the records of a smoke detector input and of the general smoke detector settings against
 * bytes built by hand. Both are read from a record with junk in the reserved places and must write
 * it back clean with the values unchanged. The general settings hold a nested variable, the action
 * target, at the end of their record, and their Reset must lead back to the state of a new object.
 */
#include <gtest/gtest.h>

#include "roommanager/PartRecordTestUtil.h"
#include "roommanager/RMRauchAllg.h"
#include "roommanager/RMRauchEingang.h"

namespace smoke_detector_test {

using namespace rmtest;

namespace {

// Fields in record order: changed, name, on and off texts, alarm state, value E, cyclic
// reception, value F.
Bytes RauchEingangRecord(std::int64_t changed, const std::string& name, const std::string& on,
                         const std::string& off, std::int64_t alarm, std::int64_t e,
                         std::int64_t cyclic, std::int64_t f, const Reserved& r = kClean) {
    // The layout is close to that of a security input, but a reserved string follows the alarm
    // state and there are no fields for delay and zone.
    return Cat({r.Words(1), Dwords({changed}), r.Words(2), ArString(name), ArString(on),
                ArString(off), Dwords({alarm}), r.Strings(1), Dwords({e, cyclic, f}), r.Words(1),
                r.Strings(1), r.Words(4), r.Strings(2)});
}

// Fields in record order: action on, beeper on, action minutes, beeper minutes, beeper on
// faults, changed, action target.
Bytes RauchAllgRecord(std::int64_t action, std::int64_t beeper, std::int64_t actionMinutes,
                      std::int64_t beeperMinutes, std::int64_t faults, std::int64_t changed,
                      const Bytes& target, const Reserved& r = kClean) {
    // The changed flag comes last of the six numbers here, whereas in the input's record it stands
    // near the start.
    return Cat({r.Words(4), Dwords({action, beeper, actionMinutes, beeperMinutes, faults, changed}),
                r.Strings(1), r.Words(4), r.Strings(2), target});
}

}  // namespace

// Index 2 gives "Rauchmelder 3". Alarm state and value E start at 1 and cyclic reception at 20.
TEST(SmokeDetectorInput, NewInputRecord) {
    const CRMRauchEingang input(2);
    EXPECT_EQ(input.name, "Rauchmelder 3");
    EXPECT_EQ(Hex(RecordBytes(input)),
              Hex(RauchEingangRecord(0, "Rauchmelder 3", "Ein", "Aus", 1, 1, 20, 0)));
}

TEST(SmokeDetectorInput, RecordFieldsLandInTheirMembersAndCopyKeepsThem) {
    const CRMRauchEingang input = ReadExpectingRewrite<CRMRauchEingang>(
        RauchEingangRecord(1, "Flur OG", "Alm", "ok", 0, 5, 90, 11, kJunk),
        RauchEingangRecord(1, "Flur OG", "Alm", "ok", 0, 5, 90, 11));

    EXPECT_EQ(input.changed, 1);
    EXPECT_EQ(input.name, "Flur OG");
    EXPECT_EQ(input.onText, "Alm");
    EXPECT_EQ(input.offText, "ok");
    EXPECT_EQ(input.alarmState, 0);
    EXPECT_EQ(input.valueE, 5);
    EXPECT_EQ(input.cyclicReception, 90);
    EXPECT_EQ(input.valueF, 11);

    // A new input has value F 0, so 11 shows that the copy took it.
    CRMRauchEingang copy(0);
    copy.CopyFrom(input);
    EXPECT_EQ(copy.valueF, 11);
    ExpectCopyWritesSameRecord(input);
}

// Both durations start at 3 minutes, and the action target is an empty variable.
TEST(SmokeDetectorGeneral, NewSettingsRecord) {
    EXPECT_EQ(Hex(RecordBytes(CRMRauchAllg())),
              Hex(RauchAllgRecord(0, 0, 3, 3, 0, 0, VarRecord(0, 0, 0))));
}

TEST(SmokeDetectorGeneral, RecordFieldsLandInTheirMembersAndResetRestoresDefaults) {
    CRMRauchAllg settings = ReadExpectingRewrite<CRMRauchAllg>(
        RauchAllgRecord(1, 1, 7, 9, 1, 1, VarRecord(10, 4, 0, kJunk), kJunk),
        RauchAllgRecord(1, 1, 7, 9, 1, 1, VarRecord(10, 4, 0)));
    EXPECT_EQ(settings.actionOn, 1);
    EXPECT_EQ(settings.beeperOn, 1);
    EXPECT_EQ(settings.actionMinutes, 7);
    EXPECT_EQ(settings.beeperMinutes, 9);
    EXPECT_EQ(settings.beeperOnFaults, 1);
    EXPECT_EQ(settings.changed, 1);
    EXPECT_EQ(settings.actionTarget.kind, 10);
    EXPECT_EQ(settings.actionTarget.index, 4);
    ExpectCopyWritesSameRecord(settings);

    // Reset must also clear the changed flag and the action target. The durations 7 and 9 go back
    // to 3.
    settings.Reset();
    EXPECT_EQ(Hex(RecordBytes(settings)), Hex(RecordBytes(CRMRauchAllg())));
}

}  // namespace smoke_detector_test
