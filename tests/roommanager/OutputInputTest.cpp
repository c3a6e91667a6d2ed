/*
 * Compares the records of outputs and inputs with byte sequences laid out by hand. Default objects
 * fix the layout and the start values, while the two Distinct builders supply objects whose fields
 * differ, so that a changed field order shows up in the bytes. The same hand-made bytes are then
 * read back and checked member by member. The copy tests compare records instead of members, so
 * they cover what the record holds.
 */
#include <gtest/gtest.h>

#include "roommanager/RMAusgang.h"
#include "roommanager/RMEingang.h"
#include "support/ArchiveTestUtil.h"

namespace {

// Record tail shared by both classes: a time value, four words and two empty strings.
Bytes TimeFourWordsTwoStrings() {
    // Five zero dwords take 20 bytes and an empty string is a single zero byte, so the tail is 22
    // bytes long.
    return Cat({Dwords({0, 0, 0, 0, 0}), Zeros(2)});
}

CRMAusgang DistinctOutput() {
    CRMAusgang out(0);
    out.name = "Außenlicht";
    out.startState = CRMAusgang::kStartSendValue;
    out.startValue = 77;
    out.actuatorType = 17;
    out.analog = 1;
    out.changed = 6;  // distinct from presence so that the record order shows
    out.presence = 5;
    out.sms = 8;
    return out;
}

// The numbers 23, 1, 66, 7 and 8 all differ, so two swapped fields cannot cancel out. The umlaut
// and the degree sign also take the texts through the character conversion of the record.
CRMEingang DistinctInput() {
    CRMEingang in(0);
    in.name = "Fenster Süd";
    in.onText = "°C";
    in.offText = "zu";
    in.sensorType = 23;
    in.analog = 1;
    in.sixthValue = 66;
    in.changed = 7;
    in.sms = 8;
    return in;
}

}  // namespace

TEST(RMAusgang, NewOutputHasIndexedNameAndStartStateOff) {
    const CRMAusgang out(2);
    EXPECT_EQ(out.name, "Ausgang 3");
    EXPECT_EQ(out.startState, 10);
    EXPECT_EQ(out.startValue + out.actuatorType + out.analog + out.changed + out.presence + out.sms,
              0);
    EXPECT_EQ(CRMAusgang().name, "??");
}

TEST(RMAusgang, DefaultRecordMatchesHandLayout) {
    const Bytes expected = Cat({Dwords({0, 0, 0, 0}), ArString("Ausgang 3"),
                                Dwords({10, 0, 0, 0, 0}), Dwords({0}), TimeFourWordsTwoStrings()});
    EXPECT_EQ(Hex(RecordBytes(CRMAusgang(2))), Hex(expected));
}

TEST(RMAusgang, RecordPutsPresenceBeforeChangedAndAnalogBeforeType) {
    // 0, presence, changed, 0, name, start state, start value, analog, type, SMS, tail.
    const Bytes expected =
        Cat({Dwords({0, 5, 6, 0}), ArString("Außenlicht"), Dwords({30, 77, 1, 17, 8}), Dwords({0}),
             TimeFourWordsTwoStrings()});
    EXPECT_EQ(Hex(RecordBytes(DistinctOutput())), Hex(expected));

    CRMAusgang read;
    ReadRecord(read, expected);
    EXPECT_EQ(read.name, "Außenlicht");
    EXPECT_EQ(read.presence, 5);
    EXPECT_EQ(read.changed, 6);
    EXPECT_EQ(read.startState, 30);
    EXPECT_EQ(read.startValue, 77);
    EXPECT_EQ(read.analog, 1);
    EXPECT_EQ(read.actuatorType, 17);
    EXPECT_EQ(read.sms, 8);
    ExpectRoundTrip(DistinctOutput());
}

TEST(RMAusgang, CopyTakesEveryMember) {
    // Index 9 gives the target a name of its own, which the copy has to replace.
    CRMAusgang copy(9);
    copy.CopyFrom(DistinctOutput());
    EXPECT_EQ(Hex(RecordBytes(copy)), Hex(RecordBytes(DistinctOutput())));
}

TEST(RMEingang, NewInputHasIndexedNameStateTextsAndPushButtonSensor) {
    const CRMEingang in(2);
    EXPECT_EQ(in.name, "Eingang 3");
    EXPECT_EQ(in.onText, "Ein");
    EXPECT_EQ(in.offText, "Aus");
    EXPECT_EQ(in.sensorType, 1);
    EXPECT_EQ(in.analog + in.sixthValue + in.changed + in.sms, 0);
    EXPECT_EQ(CRMEingang().name, "??");
}

TEST(RMEingang, DefaultRecordMatchesHandLayout) {
    // The sensor type is the only nonzero number in a default input record: the 1 comes directly
    // after the three texts.
    const Bytes expected =
        Cat({Dwords({0, 0, 0, 0}), ArString("Eingang 3"), ArString("Ein"), ArString("Aus"),
             Dwords({1, 0, 0, 0}), Dwords({0, 0}), TimeFourWordsTwoStrings()});
    EXPECT_EQ(Hex(RecordBytes(CRMEingang(2))), Hex(expected));
}

TEST(RMEingang, RecordOrderWithDistinctValues) {
    // 0, changed, 0, 0, name, on, off, type, analog, sixth, SMS, two words, tail.
    const Bytes expected =
        Cat({Dwords({0, 7, 0, 0}), ArString("Fenster Süd"), ArString("°C"), ArString("zu"),
             Dwords({23, 1, 66, 8}), Dwords({0, 0}), TimeFourWordsTwoStrings()});
    EXPECT_EQ(Hex(RecordBytes(DistinctInput())), Hex(expected));

    CRMEingang read;
    ReadRecord(read, expected);
    EXPECT_EQ(read.name, "Fenster Süd");
    EXPECT_EQ(read.onText, "°C");
    EXPECT_EQ(read.offText, "zu");
    EXPECT_EQ(read.sensorType, 23);
    EXPECT_EQ(read.analog, 1);
    EXPECT_EQ(read.sixthValue, 66);
    EXPECT_EQ(read.changed, 7);
    EXPECT_EQ(read.sms, 8);
    ExpectRoundTrip(DistinctInput());
}

TEST(RMEingang, CopyTakesEveryMember) {
    CRMEingang copy(4);
    copy.CopyFrom(DistinctInput());
    EXPECT_EQ(Hex(RecordBytes(copy)), Hex(RecordBytes(DistinctInput())));
}
