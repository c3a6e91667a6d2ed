// The display remote's settings, output records and time-switch records.

#include <gtest/gtest.h>

#include <string>

#include "images/DeviceImageTestUtil.h"
#include "images/DisplayRemoteImage.h"
#include "model/LoadBlocks.h"
#include "support/TestServices.h"

namespace display_remote_image_test {

using namespace deviceimage;

namespace {

// Gives each test a fresh component of type 50 with default display contents, so that changes made
// by one test never reach another.
CComp DisplayRemote() {
    CComp c = Component(50);
    c.fbDisplay.ResetToDefaults(DefaultCodes::Bare());
    return c;
}

}  // namespace

// Pins the byte layout with a different value in neighbouring fields, so that a swapped or shifted
// field shows. The last records of both lists are used, which also checks the record sizes of 50
// and 120 bytes.
TEST(DisplayRemoteImage, SettingsAndRecordBytes) {
    CComp c = DisplayRemote();
    CFBDisplay& d = c.fbDisplay;
    d.autoDaylightSaving = 1;
    d.operatorCode = 9157;  // 0x23C5
    d.backlightSeconds = 300;
    d.alwaysAskCode = 1;
    CFB_LCDAusgang& out = *d.GetOutput(11);
    out.SetName("Küche");
    out.field2 = 2;
    out.field3 = 3;
    out.visible = 0;
    CFB_LCDSchaltuhr& clock = *d.GetTimeSwitch(2);
    clock.SetName("Heizung");
    clock.cyclicSend = 1;
    clock.assignedOutput = 11;
    // Times are held as minutes of the day: 6:30 is 390 and 22:00 is 1320.
    clock.timeProgramme.Range(0, 0).Set(6, 30, 22, 0);
    const Bytes image = Build(c, loadblocks::kParameters);

    // The code takes two bytes at 6001 and the seconds two at 6003, low byte first: 300 is 0x012C,
    // hence 2C 01. The filler at 6006 shows that the settings end there.
    EXPECT_EQ(Hex(Slice(image, 6000, 7)), Hex({1, 0xC5, 0x23, 0x2C, 0x01, 1, kFiller}));

    // A record marker that is not 0 says "in use" and stays as the image holds it.
    const std::size_t o = 7000 + 50 * 11;
    EXPECT_EQ(image[o], kFiller);
    EXPECT_EQ(Hex(Slice(image, o + 1, 6)), Hex({'K', 0xFC, 'c', 'h', 'e', 0}));
    // field3 comes before field2 in the record, the reverse of their numbering. The byte at offset
    // 24 is not written.
    EXPECT_EQ(Hex(Slice(image, o + 21, 4)), Hex({3, 2, 0, kFiller}));

    const std::size_t s = 8000 + 120 * 2;
    EXPECT_EQ(image[s], kFiller);
    EXPECT_EQ(ImageGetString(image, s + 1, 20), "Heizung");
    // Offset 21 follows the 20-byte name. The first day's start and end take four bytes, and the
    // 28 bytes up to offset 48 leave room for seven such pairs.
    EXPECT_EQ(Hex(Slice(image, s + 21, 4)), Hex(Cat({U16(390), U16(1320)})));
    EXPECT_EQ(Hex(Slice(image, s + 49, 3)), Hex({1, 11, kFiller}));
}

// Twelve outputs of 50 bytes from 7000 end at 7599, and three time switches of 120 bytes from 8000
// end at 8359. The names start one byte into each record, after the marker.
TEST(DisplayRemoteImage, RecordsFillTheirAreasAndNothingBeyond) {
    CComp c = DisplayRemote();
    const Bytes image = Build(c, loadblocks::kParameters);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(ImageGetString(image, 7001 + 50 * i, 20), c.fbDisplay.GetOutput(i)->name)
            << "output " << i;
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ImageGetString(image, 8001 + 120 * i, 20), c.fbDisplay.GetTimeSwitch(i)->name)
            << "time switch " << i;
    }
    // First byte past each area: one record too many would overwrite the filler here.
    EXPECT_EQ(image[7600], kFiller);
    EXPECT_EQ(image[8360], kFiller);
    EXPECT_EQ(Hex(Slice(image, 350, 9)), Hex(Bytes(9, kFiller))) << "reported by the device";
}

// Scans the whole image for bytes that no longer hold the filler. With the parameter block pending
// they must lie in the allowed addresses; with another block, or none, nothing but the name may
// change.
TEST(DisplayRemoteImage, BuildWritesOnlyItsRecordsAndOnlyForTheParameterBlock) {
    const auto allowed = [](std::size_t a) {
        return a == 49 || (a >= 6000 && a <= 6005) || (a >= 7000 && a < 7600) ||
               (a >= 8000 && a < 8360);
    };
    for (std::uint32_t pending : {loadblocks::kParameters, loadblocks::kExtraParameters, 0u}) {
        // A new component for each pass keeps the lists and image of one build from affecting the
        // next.
        CComp c = DisplayRemote();
        const Bytes image = Build(c, pending);
        for (std::size_t a = 0; a < image.size(); ++a) {
            if (a >= 50 && a < 72) continue;  // the name, written by every build
            if (image[a] == kFiller) continue;
            EXPECT_TRUE(pending == loadblocks::kParameters && allowed(a))
                << "pending " << pending << " @" << a;
        }
    }
}

// The name field is 20 bytes wide and its last byte is reserved for the zero, so 19 characters
// remain. Without that limit a long name would run into the field at offset 21.
TEST(DisplayRemoteImage, NamesKeepAtMost19Characters) {
    CComp c = DisplayRemote();
    c.fbDisplay.GetOutput(0)->SetName("Wohnzimmer Stehlampe 2");       // 22 characters
    c.fbDisplay.GetTimeSwitch(0)->SetName("Abendbeleuchtung Garten");  // 23
    const Bytes image = Build(c, loadblocks::kParameters);
    EXPECT_EQ(image[7001 + 19], 0);
    EXPECT_EQ(image[8001 + 19], 0);
    const CComp decoded = DecodedFrom(c, image);
    EXPECT_EQ(decoded.fbDisplay.GetOutput(0)->name, "Wohnzimmer Stehlamp");
    EXPECT_EQ(decoded.fbDisplay.GetTimeSwitch(0)->name, "Abendbeleuchtung Ga");
}

// Wide members are cut to one byte instead of being limited to 255: 0x1FF is stored as 0xFF and
// 0x10C as 0x0C. The neighbouring bytes are not used for the upper part.
TEST(DisplayRemoteImage, ValuesAboveAByteKeepTheirLowByte) {
    CComp c = DisplayRemote();
    c.fbDisplay.autoDaylightSaving = 0x101;
    c.fbDisplay.GetOutput(3)->field3 = 0x1FF;
    c.fbDisplay.GetTimeSwitch(1)->assignedOutput = 0x10C;
    const Bytes image = Build(c, loadblocks::kParameters);
    EXPECT_EQ(image[6000], 0x01);
    // Output 3 starts at 7150, so its field3 is at 7171.
    EXPECT_EQ(image[7021 + 150], 0xFF);
    // Time switch 1 starts at 8120, so its assigned output is at 8170.
    EXPECT_EQ(image[8050 + 120], 0x0C);
}

// Round trip through the image into a second component. Most values depend on the index, so a
// record decoded into the wrong entry gives a mismatch.
TEST(DisplayRemoteImage, DecodeRestoresTheSettingsAndEntries) {
    CComp source = DisplayRemote();
    CFBDisplay& d = source.fbDisplay;
    d.autoDaylightSaving = 1;
    d.operatorCode = 1234;
    d.backlightSeconds = 45;
    d.alwaysAskCode = 1;
    for (int i = 0; i < 12; ++i) {
        CFB_LCDAusgang& o = *d.GetOutput(i);
        o.SetName("Ausgang " + std::to_string(i));
        o.field2 = i;
        o.field3 = 20 + i;
        o.visible = i % 2;
    }
    for (int i = 0; i < 3; ++i) {
        CFB_LCDSchaltuhr& s = *d.GetTimeSwitch(i);
        s.SetName("Uhr " + std::to_string(i));
        s.cyclicSend = 1;
        s.assignedOutput = i + 4;
        // Each clock gets its range on a different day, which shows that days are kept apart as
        // well as records.
        s.timeProgramme.Range(i, 0).Set(5, 10 * i, 20 + i, 15);
    }
    CComp decoded = DisplayRemote();
    decoded.parameterImage = Build(source, loadblocks::kParameters);
    DecodeLcdRemoteImage(decoded);

    const CFBDisplay& r = decoded.fbDisplay;
    EXPECT_EQ(r.autoDaylightSaving, 1);
    EXPECT_EQ(r.operatorCode, 1234);
    EXPECT_EQ(r.backlightSeconds, 45);
    EXPECT_EQ(r.alwaysAskCode, 1);
    for (int i = 0; i < 12; ++i) {
        const CFB_LCDAusgang& o = *r.GetOutput(i);
        EXPECT_EQ(o.name, "Ausgang " + std::to_string(i));
        EXPECT_EQ(o.field2, i);
        EXPECT_EQ(o.field3, 20 + i);
        EXPECT_EQ(o.visible, i % 2);
    }
    for (int i = 0; i < 3; ++i) {
        const CFB_LCDSchaltuhr& s = *r.GetTimeSwitch(i);
        EXPECT_EQ(s.name, "Uhr " + std::to_string(i));
        // Build started from the filler and left the non-zero marker as it was, so decoding finds
        // the filler in that byte and puts it into copySource.
        EXPECT_EQ(s.copySource, kFiller) << "the record marker";
        EXPECT_EQ(s.cyclicSend, 1);
        EXPECT_EQ(s.assignedOutput, i + 4);
        const CBereich& range = s.timeProgramme.Range(i, 0);
        EXPECT_EQ(range.startMinute, 10 * i);
        EXPECT_EQ(range.endHour, 20 + i);
        EXPECT_EQ(range.endMinute, 15);
    }
}

// A marker of 0 is decoded as 0, but the next build turns it into 1, because a built record is in
// use. Other marker values are left alone by a build.
TEST(DisplayRemoteImage, ClearedMarkerReadsBackAndIsWrittenAgain) {
    CComp c = DisplayRemote();
    Bytes image = Build(c, loadblocks::kParameters);
    image[8000] = 0;
    c.parameterImage = image;
    DecodeLcdRemoteImage(c);
    EXPECT_EQ(c.fbDisplay.GetTimeSwitch(0)->copySource, 0);
    // BuildBlocks is called directly, since Build would first refill the image and wipe out the
    // cleared marker.
    EXPECT_EQ(BuildBlocks(c, loadblocks::kParameters)[8000], 1);
}

// A record whose probe byte reads 0 was not fetched: what the image holds there is the last
// build, not the device's settings.
TEST(DisplayRemoteImage, RecordsWithAZeroProbeByteAreNotDecoded) {
    CComp c = DisplayRemote();
    c.fbDisplay.GetOutput(1)->SetName("Licht");
    c.fbDisplay.GetTimeSwitch(2)->SetName("Abend");
    Bytes image = Build(c, loadblocks::kParameters);
    // These texts go into the name fields of output 1 and time switch 2, one byte after the
    // markers at 7050 and 8240. If the decoder ignored the markers, "alt" would replace the names.
    ImagePutString(image, "alt", 7051, 20);
    ImagePutString(image, "alt", 8241, 20);
    // Output 0 is the counter-check: its marker still holds the filler, so its new name must be
    // taken over.
    ImagePutString(image, "neu", 7001, 20);
    image[7050] = 0;
    image[8240] = 0;
    c.parameterImage = image;
    DecodeLcdRemoteImage(c);
    EXPECT_EQ(c.fbDisplay.GetOutput(1)->name, "Licht");
    EXPECT_EQ(c.fbDisplay.GetTimeSwitch(2)->name, "Abend");
    EXPECT_EQ(c.fbDisplay.GetOutput(0)->name, "neu");
}

// The nine bytes at 350 are split into four for secondVersion, one for field16 and four for
// softwareVersion. The text lists them in the same order, with a comma after each number and three
// blanks before the second group of four.
TEST(DisplayRemoteImage, VersionsAndTheirTextFromTheDevice) {
    CComp c = DisplayRemote();
    // The rest of the image is zero, so the record markers read 0 and the outputs and time
    // switches are not decoded.
    Bytes image(CComp::kImageSize, 0);
    const Bytes reported = {2, 1, 0, 7, 3, 2, 30, 1, 33};
    std::copy(reported.begin(), reported.end(), image.begin() + 350);
    c.parameterImage = image;
    DecodeParameterImage(TestServices(), c, loadblocks::kParameters);
    const CFBDisplay& d = c.fbDisplay;
    EXPECT_EQ(d.text, "2,1,0,7,3,   2,30,1,33,");
    const std::array<std::int32_t, 4> second{2, 1, 0, 7};
    const std::array<std::int32_t, 4> software{2, 30, 1, 33};
    EXPECT_EQ(d.secondVersion, second);
    EXPECT_EQ(d.field16, 3);
    EXPECT_EQ(d.softwareVersion, software);
}

// Building fills short lists up in the component itself, not just in the image. Added entries are
// named by position counted from 1, so index 11 becomes "Gerät 12" and index 2 becomes "Uhr 3".
TEST(DisplayRemoteImage, ShortListsGetTheirNumberedEntries) {
    CComp c = DisplayRemote();
    c.fbDisplay.outputs.resize(5);
    c.fbDisplay.timeSwitches.clear();
    const Bytes image = Build(c, loadblocks::kParameters);
    EXPECT_EQ(c.fbDisplay.outputs.size(), 12u);
    EXPECT_EQ(c.fbDisplay.timeSwitches.size(), 3u);
    EXPECT_EQ(ImageGetString(image, 7001 + 50 * 11, 20), "Gerät 12");
    EXPECT_EQ(ImageGetString(image, 8001 + 120 * 2, 20), "Uhr 3");

    CComp other = DisplayRemote();
    // Decoding must also cope with empty lists: the twelve outputs are created before their names
    // are filled in.
    other.fbDisplay.Clear();
    other.parameterImage = image;
    DecodeLcdRemoteImage(other);
    ASSERT_EQ(other.fbDisplay.outputs.size(), 12u);
    EXPECT_EQ(other.fbDisplay.GetOutput(11)->name, "Gerät 12");
}

}  // namespace display_remote_image_test
