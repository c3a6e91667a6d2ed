/*
 * Checks the records of security inputs and window contacts against bytes built by hand. Each type
 * is written once in its new state, then read from a record with junk in the reserved places,
 * which must be written back clean with the values unchanged. The copy is checked on the object
 * that was read, since its values differ from those of a new one.
 */
#include <gtest/gtest.h>

#include "roommanager/PartRecordTestUtil.h"
#include "roommanager/RMSiFenster.h"
#include "roommanager/RMSicherheit.h"

namespace security_test {

using namespace rmtest;

namespace {

// Fields in record order: changed, name, on and off texts, alarm state, value E, delayed,
// cyclic reception, zone, value F.
Bytes SicherheitRecord(std::int64_t changed, const std::string& name, const std::string& on,
                       const std::string& off, std::int64_t alarm, std::int64_t e,
                       std::int64_t delayed, std::int64_t cyclic, std::int64_t zone, std::int64_t f,
                       const Reserved& r = kClean) {
    // Reserved words and strings surround the fields, and r decides whether they are clean or
    // junk. Moving one of these blocks shifts all fields behind it.
    return Cat({r.Words(1), Dwords({changed}), r.Words(2), ArString(name), ArString(on),
                ArString(off), Dwords({alarm, e, delayed, cyclic, zone, f}), r.Words(1),
                r.Strings(1), r.Words(4), r.Strings(2)});
}

// Fields in record order: changed, closed and open texts, values H and G, value I, cyclic
// reception, value J.
Bytes SiFensterRecord(std::int64_t changed, const std::string& closed, const std::string& open,
                      std::int64_t h, std::int64_t g, std::int64_t i, std::int64_t cyclic,
                      std::int64_t j, const Reserved& r = kClean) {
    // Value H is stored before value G, and a reserved word separates the two from value I.
    return Cat({r.Words(1), Dwords({changed}), ArString(closed), ArString(open), Dwords({h, g}),
                r.Words(1), Dwords({i, cyclic, j}), r.Words(1), r.Strings(1), r.Words(5),
                r.Strings(2)});
}

}  // namespace

// Index 9 gives "Sicherheit 10". A new input starts with alarm state 1, value E 1, cyclic
// reception 20 and zone 1.
TEST(SecurityInput, NewInputRecord) {
    const CRMSicherheit input(9);
    EXPECT_EQ(input.name, "Sicherheit 10");
    EXPECT_EQ(Hex(RecordBytes(input)),
              Hex(SicherheitRecord(0, "Sicherheit 10", "Ein", "Aus", 1, 1, 0, 20, 1, 0)));
}

TEST(SecurityInput, RecordFieldsLandInTheirMembersAndCopyKeepsThem) {
    // The neighbouring numbers 7, 1, 45, 3 and 9 differ from each other, so exchanged fields show.
    const CRMSicherheit input = ReadExpectingRewrite<CRMSicherheit>(
        SicherheitRecord(1, "Haustür", "auf", "zu", 0, 7, 1, 45, 3, 9, kJunk),
        SicherheitRecord(1, "Haustür", "auf", "zu", 0, 7, 1, 45, 3, 9));

    EXPECT_EQ(input.changed, 1);
    EXPECT_EQ(input.name, "Haustür");
    EXPECT_EQ(input.onText, "auf");
    EXPECT_EQ(input.offText, "zu");
    EXPECT_EQ(input.alarmState, 0);
    EXPECT_EQ(input.valueE, 7);
    EXPECT_EQ(input.delayed, 1);
    EXPECT_EQ(input.cyclicReception, 45);
    EXPECT_EQ(input.zone, 3);
    EXPECT_EQ(input.valueF, 9);

    // The target is built as another input, so its value F of 9 can only come from the copy.
    CRMSicherheit copy(0);
    copy.CopyFrom(input);
    EXPECT_EQ(copy.valueF, 9);
    ExpectCopyWritesSameRecord(input);
}

// Unlike security inputs, window contacts have no name made from their index, so index 0 and index
// 2 must write the same bytes.
TEST(WindowContact, NewContactsAreAlikeWhateverTheirIndex) {
    const Bytes expected = SiFensterRecord(0, "zu", "offen", 0, 2457, 0, 20, 1);
    for (int index : {0, 2}) {
        EXPECT_EQ(Hex(RecordBytes(CRMSiFenster(index))), Hex(expected)) << index;
    }
    // A contact built for reading starts with the same value G.
    EXPECT_EQ(CRMSiFenster().valueG, 2457);
}

TEST(WindowContact, RecordFieldsLandInTheirMembersAndCopyKeepsThem) {
    // H is 4 and G is 1 here, which would show if the two were read in exchanged order.
    const CRMSiFenster contact = ReadExpectingRewrite<CRMSiFenster>(
        SiFensterRecord(1, "geschl.", "gekippt", 4, 1, 5, 60, 6, kJunk),
        SiFensterRecord(1, "geschl.", "gekippt", 4, 1, 5, 60, 6));

    EXPECT_EQ(contact.changed, 1);
    EXPECT_EQ(contact.closedText, "geschl.");
    EXPECT_EQ(contact.openText, "gekippt");
    EXPECT_EQ(contact.valueH, 4);
    EXPECT_EQ(contact.valueG, 1);
    EXPECT_EQ(contact.valueI, 5);
    EXPECT_EQ(contact.cyclicReception, 60);
    EXPECT_EQ(contact.valueJ, 6);
    ExpectCopyWritesSameRecord(contact);
}

}  // namespace security_test
