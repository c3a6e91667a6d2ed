#include <gtest/gtest.h>

#include "roommanager/RMAnwesenheit.h"
#include "support/ArchiveTestUtil.h"

namespace {

Bytes ProgrammeRecord(std::int64_t firstEndHour) {
    Bytes out = Cat({Dwords({0, 0, 0, 0}), Zeros(2), Dwords({10, 10, 10})});
    for (int day = 0; day < 7; ++day) {
        out = Cat({out, Dwords({0, 0, firstEndHour, 0}), Zeros(16), Zeros(32), Zeros(32)});
    }
    return out;
}

Bytes Head(std::int64_t changed, std::int64_t second, std::int64_t third) {
    return Cat({Dwords({0, 0, 0, 0}), Zeros(1), Dwords({changed, second, third}),
                Dwords({0, 0, 0, 0, 0, 0, 0, 0}), Zeros(2)});
}

}  // namespace

TEST(RMAnwesenheit, NewSimulationRunsAllDayEveryDayAndIsNeverReleased) {
    const CRMAnwesenheit p;
    EXPECT_EQ(p.changed, 0);
    EXPECT_EQ(p.secondValue, 15);
    EXPECT_EQ(p.thirdValue, 60);
    EXPECT_EQ(p.release.kind, 0);
    for (int day = 0; day < 7; ++day) {
        SCOPED_TRACE(day);
        const CBereich& r = p.timeProgramme.Range(day, 0);
        EXPECT_EQ((std::vector<int>{r.startHour, r.startMinute, r.endHour, r.endMinute}),
                  (std::vector<int>{0, 0, 24, 0}));
        EXPECT_EQ(p.timeProgramme.Range(day, 1).endHour, 0);
    }
}

TEST(RMAnwesenheit, DefaultRecordMatchesHandLayout) {
    const Bytes expected =
        Cat({Head(0, 15, 60), Dwords({0, 0, 0}), Zeros(20), ProgrammeRecord(24)});
    EXPECT_EQ(Hex(RecordBytes(CRMAnwesenheit())), Hex(expected));
}

TEST(RMAnwesenheit, RecordHasTheReleaseBeforeTheTimeProgramme) {
    CRMAnwesenheit p;
    p.changed = 1;
    p.secondValue = 20;
    p.thirdValue = 45;
    p.release = CRMVar(CRMVar::kInput, 3, 1);
    for (int day = 0; day < 7; ++day) p.timeProgramme.Range(day, 0).Set(0, 0, 23, 0);
    const Bytes expected =
        Cat({Head(1, 20, 45), Dwords({20, 3, 1}), Zeros(20), ProgrammeRecord(23)});
    EXPECT_EQ(Hex(RecordBytes(p)), Hex(expected));

    CRMAnwesenheit read;
    ReadRecord(read, expected);
    EXPECT_EQ(read.release.kind, CRMVar::kInput);
    EXPECT_EQ(read.release.index, 3);
    EXPECT_EQ(read.timeProgramme.Range(6, 0).endHour, 23);
    EXPECT_EQ(Hex(RecordBytes(read)), Hex(expected));
}

TEST(RMAnwesenheit, ResetRestoresTheFactorySettings) {
    CRMAnwesenheit p;
    p.changed = 1;
    p.secondValue = 1;
    p.thirdValue = 2;
    p.release = CRMVar(CRMVar::kOutput, 2, 0);
    p.timeProgramme.Range(3, 0).Set(8, 0, 9, 0);
    p.Reset();
    EXPECT_EQ(Hex(RecordBytes(p)), Hex(RecordBytes(CRMAnwesenheit())));
}

TEST(RMAnwesenheit, CopyIsDeep) {
    CRMAnwesenheit source;
    source.changed = 1;
    source.secondValue = 20;
    source.thirdValue = 45;
    source.release = CRMVar(CRMVar::kFlag, 5, 1);
    source.timeProgramme.Range(2, 1).Set(18, 0, 20, 30);
    source.timeProgramme.firstValue = 1;
    CRMAnwesenheit copy;
    copy.CopyFrom(source);
    const Bytes expected = RecordBytes(source);
    EXPECT_EQ(Hex(RecordBytes(copy)), Hex(expected));

    source.timeProgramme.Range(2, 1).Set(0, 0, 0, 0);
    source.release.index = 0;
    EXPECT_EQ(Hex(RecordBytes(copy)), Hex(expected));
}
