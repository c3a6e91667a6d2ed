/*
 * Checks the phone data record, a version and thirty entries of three texts and two numbers each,
 * against bytes built by hand. DistinctPhoneData fills the entries with values derived from their
 * index, so that a shifted or swapped entry is noticed. Further tests cover copying, indexes
 * outside the table and the passkey rule.
 */
#include <gtest/gtest.h>

#include "roommanager/RMBluetoothHandyInfo.h"
#include "support/ArchiveTestUtil.h"

namespace {

CRMBluetoothHandyInfo DistinctPhoneData() {
    CRMBluetoothHandyInfo info;
    info.version = 7;
    for (int i = 0; i < CRMBluetoothHandyInfo::kRecords; ++i) {
        info.SetText1(i, "AT+" + std::to_string(i));
        // Empty and filled texts alternate, so the entries differ in length and a reader cannot
        // rely on fixed offsets.
        info.SetText2(i, i % 2 ? "B" : "");
        info.SetText3(i, "C" + std::to_string(i));
        info.SetValue1(i, i);
        info.SetValue2(i, -i);
    }
    return info;
}

Bytes Tail() {
    // The tail is 16 + 4 * 25 + 10 = 126 zero bytes.
    return Cat({Zeros(16), Zeros(4 * (15 + 2 + 8)), Zeros(10)});
}

}  // namespace

TEST(RMBluetoothHandyInfo, DefaultRecordMatchesHandLayout) {
    Bytes expected = Dwords({0, 0, 0, 0});
    // A default entry takes 11 bytes: three empty strings of one byte each and two dwords.
    for (int i = 0; i < 30; ++i) expected = Cat({expected, Zeros(3), Dwords({0, 0})});
    expected = Cat({expected, Tail()});
    EXPECT_EQ(Hex(RecordBytes(CRMBluetoothHandyInfo())), Hex(expected));
}

TEST(RMBluetoothHandyInfo, RecordHoldsVersionThenThirtyRecordsOfFiveFields) {
    Bytes expected = Dwords({0, 7, 0, 0});
    for (int i = 0; i < 30; ++i) {
        expected = Cat({expected, ArString("AT+" + std::to_string(i)), ArString(i % 2 ? "B" : ""),
                        ArString("C" + std::to_string(i)), Dwords({i, -i})});
    }
    expected = Cat({expected, Tail()});
    EXPECT_EQ(Hex(RecordBytes(DistinctPhoneData())), Hex(expected));

    CRMBluetoothHandyInfo read;
    ReadRecord(read, expected);
    EXPECT_EQ(read.version, 7);
    EXPECT_EQ(read.Text3(29), "C29");
    EXPECT_EQ(read.Value2(13), -13);
    ExpectRoundTrip(DistinctPhoneData());
}

TEST(RMBluetoothHandyInfo, CopyTakesEveryRecord) {
    CRMBluetoothHandyInfo copy;
    copy.CopyFrom(DistinctPhoneData());
    EXPECT_EQ(Hex(RecordBytes(copy)), Hex(RecordBytes(DistinctPhoneData())));
}

TEST(RMBluetoothHandyInfo, RecordIndexOutsideTheThirtyIsIgnored) {
    CRMBluetoothHandyInfo info = DistinctPhoneData();
    const Bytes before = RecordBytes(info);
    // Valid indexes run from 0 to 29, so 30 and -1 are the nearest ones outside. Setters leave the
    // record unchanged there, and getters return an empty text or 0.
    info.SetText1(30, "x");
    info.SetValue2(-1, 5);
    EXPECT_EQ(Hex(RecordBytes(info)), Hex(before));
    EXPECT_EQ(info.Text1(30), "");
    EXPECT_EQ(info.Value1(-1), 0);
}

TEST(RMBluetoothHandyInfo, PhoneNeedsNoPasskeyWhenRecordTwelveSaysNokey) {
    CRMBluetoothHandyInfo info;
    EXPECT_FALSE(info.NeedsNoPasskey());
    // The index is zero-based and only entry 12 counts, so the same text in entry 11 has no
    // effect. The match is exact: a trailing space is enough to make it fail.
    info.SetText1(11, "NOKEY");
    EXPECT_FALSE(info.NeedsNoPasskey());
    info.SetText1(12, "NOKEY");
    EXPECT_TRUE(info.NeedsNoPasskey());
    info.SetText1(12, "NOKEY ");
    EXPECT_FALSE(info.NeedsNoPasskey());
}
