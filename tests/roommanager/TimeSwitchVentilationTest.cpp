/*
 * Checks the records of time switches and ventilations, two parts that consist of little more than
 * a name, a changed flag and a programme. The expected bytes come from SchaltuhrRecord and
 * LuftungRecord, with the programme record appended at the end. Records with junk in the reserved
 * places must be written back clean.
 */
#include <gtest/gtest.h>

#include "roommanager/PartRecordTestUtil.h"
#include "roommanager/RMLuftung.h"
#include "roommanager/RMSchaltuhr.h"

namespace time_switch_ventilation_test {

using namespace rmtest;

namespace {

// Cyclic sending directly follows the changed flag, and three reserved words follow it.
Bytes SchaltuhrRecord(const std::string& name, std::int64_t changed, std::int64_t cyclic,
                      const Bytes& programme, const Reserved& r = kClean) {
    return Cat({r.Words(4), ArString(name), r.Words(1), Dwords({changed, cyclic}), r.Words(3),
                r.Strings(1), r.Words(4), r.Strings(2), programme});
}

// There is no cyclic sending here: four reserved words follow the changed flag, so both layouts
// have the same length for the same name.
Bytes LuftungRecord(const std::string& name, std::int64_t changed, const Bytes& programme,
                    const Reserved& r = kClean) {
    return Cat({r.Words(4), ArString(name), r.Words(1), Dwords({changed}), r.Words(4), r.Strings(1),
                r.Words(4), r.Strings(2), programme});
}

}  // namespace

TEST(TimeSwitch, NewTimeSwitchRecords) {
    // Two indices show that only the number in the name depends on the index.
    for (int index : {0, 2}) {
        const std::string name = "Schaltuhr " + std::to_string(index + 1);
        EXPECT_EQ(Hex(RecordBytes(CRMSchaltuhr(index))),
                  Hex(SchaltuhrRecord(name, 0, 0, DefaultProgrammeRecord())));
    }
}

TEST(TimeSwitch, RecordFieldsLandInTheirMembersAndCopyKeepsThem) {
    const CRMSchaltuhr timeSwitch = ReadExpectingRewrite<CRMSchaltuhr>(
        SchaltuhrRecord("Garten", 1, 1, DefaultProgrammeRecord(1), kJunk),
        SchaltuhrRecord("Garten", 1, 1, DefaultProgrammeRecord(1)));
    EXPECT_EQ(timeSwitch.name, "Garten");
    EXPECT_EQ(timeSwitch.changed, 1);
    EXPECT_EQ(timeSwitch.cyclicSending, 1);
    EXPECT_EQ(timeSwitch.programme.firstValue, 1);

    // The record read above holds a default programme apart from its first value, so a changed
    // time range is copied separately. Set takes start and end as hour and minute, here 20:10 to
    // 23:50.
    CRMSchaltuhr source(0);
    source.programme.Range(0, 2).Set(20, 10, 23, 50);
    CRMSchaltuhr copy;
    copy.CopyFrom(source);
    EXPECT_EQ(copy.programme.Range(0, 2).endMinute, 50);
    ExpectCopyWritesSameRecord(timeSwitch);
}

TEST(Ventilation, NewVentilationRecord) {
    // "Lüftung 1" in the file's single-byte form.
    const Bytes name = {9, 'L', 0xFC, 'f', 't', 'u', 'n', 'g', ' ', '1'};
    // Spelled out without LuftungRecord, so the string form is checked too: a length byte of 9,
    // then one byte per character, with ü as 0xFC.
    EXPECT_EQ(Hex(RecordBytes(CRMLuftung(0))),
              Hex(Cat({Zeros(16), name, Zeros(4), Zeros(4), Zeros(16), Zeros(1), Zeros(16),
                       Zeros(2), DefaultProgrammeRecord()})));
}

TEST(Ventilation, RecordFieldsLandInTheirMembersAndCopyKeepsThem) {
    const CRMLuftung ventilation =
        ReadExpectingRewrite<CRMLuftung>(LuftungRecord("Bad", 1, DefaultProgrammeRecord(1), kJunk),
                                         LuftungRecord("Bad", 1, DefaultProgrammeRecord(1)));
    EXPECT_EQ(ventilation.name, "Bad");
    EXPECT_EQ(ventilation.changed, 1);
    EXPECT_EQ(ventilation.programme.firstValue, 1);
    ExpectCopyWritesSameRecord(ventilation);
}

}  // namespace time_switch_ventilation_test
