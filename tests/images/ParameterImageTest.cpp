/*
 * Checks how a component's record is written into its parameter image and read back. A build takes
 * its blocks from the pending mask, after the load rules have had a chance to add to it, while a
 * decode is given one block per call and reads the image the component itself holds. The tests
 * therefore either set fields, build and compare bytes at fixed addresses, or plant bytes, decode
 * and compare fields. Several first set a field to a value the decode must replace. Project and
 * read-in passwords live in the shared test state and have to be reset after use.
 */
#include "images/ParameterImage.h"

#include <gtest/gtest.h>

#include "ImageTestSupport.h"
#include "images/ImageEncoding.h"
#include "images/ImagesServices.h"
#include "model/Comp.h"
#include "model/LoadBlocks.h"
#include "model/ZinkoDoc.h"
#include "support/ArchiveTestUtil.h"
#include "support/ServiceSlot.h"
#include "support/TestServices.h"

namespace {

using namespace loadblocks;

// Installs a project password for one test and removes it afterwards.
class ProjectPassword {
public:
    // The lambda keeps its own copy of the password, so the string passed in need not outlive the
    // constructor.
    explicit ProjectPassword(std::string password)
        : source_(&ImagesServices::projectPasswordSource, [password] { return password; }) {}
    // The tests may set a read-in password while this object lives; it is cleared here so that it
    // cannot decide what a later test regards as foreign.
    ~ProjectPassword() { SetSelectiveReadInPassword(TestState(), std::nullopt); }

private:
    // The source stays installed as long as this member lives, so the object has to be a named
    // local; an unnamed temporary would be gone at the end of its statement.
    const ServiceSlot<std::function<std::string()>> source_;
};

// The tests count on a fresh component having a full image in which the bytes they look at are
// zero; an unwritten block is recognised by that.
CComp Placed(int type, std::uint16_t version = 0) {
    return CComp(TestServices(), type, 0x30000, true, version);
}

}  // namespace

// --- the name and the password ---

TEST(ImageName, WrittenAtFiftyWhateverIsPending) {
    // The name's field is 50 to 71, 22 bytes including the terminating zero, so 21 characters fit.
    // The third name has 22 and loses its last; the fourth is cut just before "für".
    struct Case {
        std::string name;
        std::string stored;
    };
    const Case cases[] = {
        {"Licht", "Licht"},
        {"123456789012345678901", "123456789012345678901"},
        {"1234567890123456789012", "123456789012345678901"},
        {"Ein sehr langer Name für den Flur", "Ein sehr langer Name "},
    };
    for (const Case& k : cases) {
        CComp c = Placed(16);
        c.name = k.name;
        // No block is pending here, and the name must be written all the same.
        const Bytes image = BuildBlocks(c, 0);
        EXPECT_EQ(ImageGetString(image, 50, 22), k.stored) << k.name;
        EXPECT_EQ(image[71], 0);
        // 72 lies just outside the field and must not be touched by a long name.
        EXPECT_EQ(image[72], 0);
    }
}

TEST(ImagePassword, StoredWithCrcWhenItsBlockIsPending) {
    CComp c = Placed(16);
    c.password = "123456789";
    Bytes image = BuildBlocks(c, 0);
    EXPECT_EQ(Hex(Slice(image, 30, 19)), Hex(Zeros(19)));  // not pending: untouched

    // BuildBlocks replaces the pending mask, so the same component can be built again with the
    // password block now included.
    image = BuildBlocks(c, kPassword);
    EXPECT_EQ(ImageGetString(image, 30, 17), "123456789");
    // The CRC follows the 17-byte password field, low byte first: 0x2189 is stored as 89 21. For
    // these nine digits it is the well-known check value of CRC-16/KERMIT.
    EXPECT_EQ(Hex(Slice(image, 47, 2)), Hex({0x89, 0x21}));
    // The build also leaves the CRC in the component's own record.
    EXPECT_EQ(c.aux4, 0x2189);
}

TEST(ImagePassword, EmptyDevicePasswordAdoptsTheProjectsWhenLinksOrNameAreLoaded) {
    ProjectPassword project("geheim");
    struct Case {
        std::uint32_t pending;
        bool adopts;
    };
    // Loading one of the three link tables or the name makes a component without a password adopt
    // the project's. The radio test block or an empty mask does not.
    const Case cases[] = {{kSensorTable, true}, {kRoutingTable, true}, {kTargetTable, true},
                          {kName, true},        {kRadioTest, false},   {0, false}};
    for (const Case& k : cases) {
        CComp c = Placed(16);
        const Bytes image = BuildBlocks(c, k.pending);
        SCOPED_TRACE(k.pending);
        EXPECT_EQ(c.password, k.adopts ? "geheim" : "");
        // The load rules add the password block to the mask before the image is built, so the
        // adopted password reaches the image in the same call.
        EXPECT_EQ((c.pendingMask & kPassword) != 0, k.adopts);
        EXPECT_EQ(ImageGetString(image, 30, 17), k.adopts ? "geheim" : "");
    }
    // A password the component already has is neither replaced nor made pending, even when the
    // name is loaded.
    CComp own = Placed(16);
    own.password = "eigenes";
    BuildBlocks(own, kName);
    EXPECT_EQ(own.password, "eigenes");
    EXPECT_EQ(own.pendingMask & kPassword, 0u);
}

TEST(ImagePassword, WithoutAnInstalledSourceTheLiveProjectsPasswordCounts) {
    // No ProjectPassword object is used here, so the password comes from the shared test state. It
    // is set back to empty at the end by hand.
    SetProjectPassword(TestState(), "live");
    CComp c = Placed(16);
    const Bytes image = BuildBlocks(c, kName);
    EXPECT_EQ(c.password, "live");
    EXPECT_EQ(ImageGetString(image, 30, 17), "live");

    CComp read = Placed(16);
    // Starting from 1 shows that the decode really clears the mark and does not merely leave it
    // alone.
    read.foundOnRadio = 1;
    read.parameterImage = image;
    DecodeParameterImage(TestServices(), read, kPassword);
    EXPECT_EQ(read.foundOnRadio, 0);  // the project's own password is not foreign
    SetProjectPassword(TestState(), "");
}

TEST(ImagePassword, DecodeMarksForeignPasswords) {
    ProjectPassword project("projekt");
    struct Case {
        std::string inImage;
        std::optional<std::string> readIn;
        int foundOnRadio;
    };
    // An empty password and the project's own are not foreign. Others are, unless they equal the
    // password given for the read-in, so "fremd" is accepted with "fremd" and marked with
    // "anders".
    const Case cases[] = {
        {"", std::nullopt, 0},
        {"projekt", std::nullopt, 0},
        {"fremd", std::nullopt, 1},
        {"fremd", std::string("fremd"), 0},
        {"fremd", std::string("anders"), 1},
    };
    for (const Case& k : cases) {
        CComp c = Placed(16);
        // The mark starts at the opposite of the expected value, so the decode has to write it in
        // both directions.
        c.foundOnRadio = 1 - k.foundOnRadio;
        ImagePutString(c.parameterImage, k.inImage, 30, 17);
        // Set anew for each case; nullopt removes what the case before has left.
        SetSelectiveReadInPassword(TestState(), k.readIn);
        DecodeParameterImage(TestServices(), c, kPassword);
        EXPECT_EQ(c.password, k.inImage);
        EXPECT_EQ(c.foundOnRadio, k.foundOnRadio) << k.inImage;
        // The test plants only the string and not the two CRC bytes at 47, so the value has to be
        // computed from the password.
        EXPECT_EQ(c.aux4, Crc16OfString(k.inImage));
    }
}

// --- byte 49 and the other bits of the parameter block ---

TEST(ImageParameterBlock, ByteFortyNineCarriesAux27) {
    struct Case {
        int type;
        int aux27;
        std::uint8_t at49;
    };
    // A non-zero aux27 is written as 0x55, even when it is 5, and zero as 0xAA. Type 55 does not
    // write this byte, so it stays 0 for both values.
    const Case cases[] = {
        {16, 1, 0x55}, {16, 0, 0xAA}, {23, 5, 0x55}, {55, 1, 0x00}, {55, 0, 0x00}};
    for (const Case& k : cases) {
        CComp c = Placed(k.type);
        c.aux27 = k.aux27;
        const Bytes image = BuildBlocks(c, kParameters);
        EXPECT_EQ(image[49], k.at49) << k.type << "/" << k.aux27;
    }
    // A new component writes 0x55, so its aux27 starts out non-zero.
    CComp fresh = Placed(16);
    EXPECT_EQ(BuildBlocks(fresh, kParameters)[49], 0x55);
}

TEST(ImageParameterBlock, DecodeOfByteFortyNineAndTheThermostatsByteSeventyTwo) {
    struct Case {
        int type;
        std::uint8_t at49;
        std::uint8_t at234;
        int aux27;
    };
    // The heating actuator keeps its flag at 234 and ignores byte 49.
    const Case cases[] = {
        {16, 0xAA, 0, 0}, {16, 0x55, 0, 1}, {16, 0x00, 0, 1}, {55, 0xAA, 1, 1}, {55, 0x55, 0, 0}};
    for (const Case& k : cases) {
        CComp c = Placed(k.type);
        // 7 is no expected result, so a decode that skipped the field would be noticed.
        c.aux27 = 7;
        c.parameterImage[49] = k.at49;
        c.parameterImage[234] = k.at234;
        DecodeParameterImage(TestServices(), c, kParameters);
        EXPECT_EQ(c.aux27, k.aux27) << k.type << "/" << int(k.at49);
    }
    CComp thermostat = Placed(65);
    thermostat.aux24 = 42;
    BuildBlocks(thermostat, kParameters);
    EXPECT_EQ(thermostat.parameterImage[72], 42);
    // The field is cleared between build and decode, so that 42 can only come back from the image.
    thermostat.aux24 = 0;
    DecodeParameterImage(TestServices(), thermostat, kParameters);
    EXPECT_EQ(thermostat.aux24, 42);

    // For another type the same aux24 must not reach byte 72.
    CComp other = Placed(16);
    other.aux24 = 42;
    EXPECT_EQ(BuildBlocks(other, kParameters)[72], 0);
}

// --- position and areas ---

TEST(ImageAreas, RecordAtOneHundredTwenty) {
    struct Case {
        std::uint32_t pending;
        Bytes record;
    };
    // The record is the marker 0x81 and three areas of two bytes, low byte first. When clearing
    // and writing are both pending, clearing wins and the seven bytes are zero.
    const Case cases[] = {
        {kPositionAndAreas, {0x81, 3, 0, 7, 0, 200, 0}},
        {kPositionAndAreas | kClearAreas, Zeros(7)},
        {kClearAreas, Zeros(7)},
        {0, Zeros(7)},
    };
    for (const Case& k : cases) {
        CComp c = Placed(16);
        c.area1 = 3;
        c.area2 = 7;
        c.area3 = 200;
        // Positions are stored in tenths: 2560 gives 256, which is 0 in byte 26 with a carry of 1
        // in the low half of byte 129; 120 gives 12 in byte 27.
        c.x = 2560;
        c.y = 120;
        // An old record is planted for the clearing case, since zeros in a fresh image would prove
        // nothing.
        if (k.pending == kClearAreas) {
            c.parameterImage[120] = 0x81;
            c.parameterImage[121] = 9;
        }
        const Bytes image = BuildBlocks(c, k.pending);
        EXPECT_EQ(Hex(Slice(image, 120, 7)), Hex(k.record)) << k.pending;
        // The position is written even when the areas are cleared in the same build; clearing
        // alone does not write it.
        const bool position = (k.pending & kPositionAndAreas) != 0;
        EXPECT_EQ(Hex({image[26], image[27], image[129]}),
                  Hex(position ? Bytes{0, 12, 1} : Bytes{0, 0, 0}));
    }
}

TEST(ImageAreas, DecodeAcceptsOnlyAProperMarker) {
    struct Case {
        std::uint8_t marker;
        std::uint8_t extension;
        std::array<int, 3> areas;
        int x, y, placed;
    };
    // Image: areas 4, 5, 6; position bytes 26 = 44, 27 = 55.
    const Case cases[] = {
        {0x81, 0x00, {4, 5, 6}, 440, 550, 1},
        {0x81, 0x21, {4, 5, 6}, 3000, 5670, 1},  // tenths 300, 567
        {0x81, 0xFF, {4, 5, 6}, 440, 550, 1},    // no extension
        {0x82, 0x00, {1, 2, 3}, 440, 550, 1},    // higher record kind: areas stay
        {0x80, 0x21, {0, 0, 0}, 440, 550, 1},    // low nibble 0: extension ignored
        {0x41, 0x21, {0, 0, 0}, 440, 550, 1},    // top bits not 10
        {0x81, 0x08, {4, 5, 6}, 7, 7, 0},        // tenth x 2092: out of the plan
        {0x81, 0x40, {4, 5, 6}, 7, 7, 0},        // tenth y 1079
    };
    for (const Case& k : cases) {
        CComp c = Placed(16);
        // Areas 1, 2, 3 differ both from the image's values and from zero, so "kept", "read" and
        // "cleared" can be told apart.
        c.area1 = 1;
        c.area2 = 2;
        c.area3 = 3;
        c.x = c.y = 7;
        c.placed = 1;
        Bytes& img = c.parameterImage;
        img[26] = 44;
        img[27] = 55;
        img[120] = k.marker;
        img[121] = 4;
        img[123] = 5;
        img[125] = 6;
        img[129] = k.extension;
        DecodeParameterImage(TestServices(), c, kPositionAndAreas);
        SCOPED_TRACE(testing::Message() << std::hex << int(k.marker) << " " << int(k.extension));
        EXPECT_EQ((std::array<int, 3>{c.area1, c.area2, c.area3}), k.areas);
        EXPECT_EQ(c.x, k.x);
        EXPECT_EQ(c.y, k.y);
        EXPECT_EQ(c.placed, k.placed);
    }
    // With bytes 26, 27 and 129 at zero the component counts as not placed, but its old
    // coordinates remain.
    CComp zero = Placed(16);
    zero.x = 90;
    zero.placed = 1;
    zero.parameterImage[120] = 0x81;
    DecodeParameterImage(TestServices(), zero, kPositionAndAreas);  // tenths 0: not a place
    EXPECT_EQ(zero.placed, 0);
    EXPECT_EQ(zero.x, 90);
}

// --- the other common blocks ---

TEST(ImageCommonBlocks, HeaderTailSampleCaseAndDelayClassAtTheirAddresses) {
    CComp c = Placed(16);
    c.sampleSerial = 0x11223344;
    c.delayClassCode = 760;
    c.Aux(9) = 1;
    c.Aux(8) = 2;
    c.Aux(10) = 3;
    // The stored value is the whole number of tens, 159 / 10 = 15; the remainder is lost.
    c.Aux(14) = 159;  // tenths: 15
    c.Aux(11) = 4;
    c.Aux(12) = 5;
    c.Aux(13) = 6;
    c.aux1 = 0x0A0B0C0D;
    c.aux2 = -1;
    // Only the low byte is stored: 108 holds 0xFE, and 109 stays 0.
    c.aux3 = 0x1FE;
    c.sampleSlot = 2;
    c.sampleFirst = 61500;
    c.sampleLast = 61529;
    c.ownSerial = 0x00030001;
    c.aux28 = 61;
    c.aux29 = 51;
    c.aux30 = 1;
    c.Aux(15) = 0x0203;
    for (std::size_t i = 0; i < 20; ++i) c.thirdImage[i] = static_cast<std::uint8_t>(100 + i);
    const Bytes image =
        BuildBlocks(c, kSampleSerial | kDelayClass | kRadioTest | kTail | kSampleCase);
    EXPECT_EQ(Hex(Slice(image, 4, 4)), Hex({0x44, 0x33, 0x22, 0x11}));
    EXPECT_EQ(Hex(Slice(image, 16, 2)), Hex({0xF8, 0x02}));
    // The order in the image is not the order of the indices: Aux(9) comes first at 18, then
    // Aux(8) and Aux(10).
    EXPECT_EQ(Hex(Slice(image, 18, 8)), Hex({1, 2, 3, 15, 0, 4, 5, 6}));
    EXPECT_EQ(Hex(Slice(image, 100, 10)),
              Hex({0x0D, 0x0C, 0x0B, 0x0A, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0}));
    // One byte for the slot, three four-byte numbers, three single bytes and a two-byte number,
    // low byte first, make up the 18 bytes.
    EXPECT_EQ(Hex(Slice(image, 300, 18)),
              Hex(Cat({{2}, LE32(61500), LE32(61529), LE32(0x00030001), {61, 51, 1}, {3, 2}})));
    // The 20 bytes of thirdImage go to 320 up to 339, so the last one is 100 + 19 = 119.
    EXPECT_EQ(image[320], 100);
    EXPECT_EQ(image[339], 119);
}

TEST(ImageCommonBlocks, DecodeOfEachBlockRestoresWhatTheBuildWrote) {
    CComp source = Placed(16);
    source.delayClassCode = 780;
    source.Aux(9) = 200;
    source.Aux(8) = 1;
    source.Aux(10) = 2;
    // A multiple of ten survives the storage in tenths; 159 would come back as 150.
    source.Aux(14) = 150;
    source.Aux(11) = 3;
    source.Aux(12) = 4;
    // In this block a byte is read back as unsigned, so 255 must not turn into -1.
    source.Aux(13) = 255;
    source.aux1 = -5;
    source.aux2 = 0x7FFFFFFF;
    source.aux3 = 9;
    source.sampleSlot = 30;
    source.sampleFirst = 62340;
    source.sampleLast = 62369;
    source.ownSerial = 123456;
    source.aux28 = 0;
    source.aux29 = 255;
    source.aux30 = 7;
    source.Aux(15) = 65535;
    source.thirdImage[5] = 77;
    // 19990 is 1999 tenths, 0x7CF, and 9990 is 999, 0x3E7. Both need the extension byte, which
    // becomes 0x37.
    source.x = 19990;
    source.y = 9990;
    source.area1 = 1;
    source.area2 = 2;
    source.area3 = 3;
    const std::uint32_t blocks = kDelayClass | kRadioTest | kTail | kSampleCase | kPositionAndAreas;
    BuildBlocks(source, blocks);

    CComp c = Placed(16);
    c.parameterImage = source.parameterImage;
    // The blocks are decoded one by one, because a mode names a single block; a combination of
    // bits is not decoded.
    for (std::uint32_t mode : {kDelayClass, kRadioTest, kTail, kSampleCase, kPositionAndAreas}) {
        DecodeParameterImage(TestServices(), c, mode);
    }
    EXPECT_EQ(c.delayClassCode, 780);
    EXPECT_EQ(c.aux8to23, source.aux8to23);
    EXPECT_EQ(c.aux1, -5);
    EXPECT_EQ(c.aux2, 0x7FFFFFFF);
    EXPECT_EQ(c.aux3, 9);
    EXPECT_EQ(c.sampleSlot, 30);
    EXPECT_EQ(c.sampleFirst, 62340);
    EXPECT_EQ(c.sampleLast, 62369);
    EXPECT_EQ(c.ownSerial, 123456);
    EXPECT_EQ((std::array{c.aux28, c.aux29, c.aux30}), (std::array{0, 255, 7}));
    EXPECT_EQ(c.thirdImage, source.thirdImage);
    EXPECT_EQ((std::array{c.x, c.y, c.placed}), (std::array{19990, 9990, 1}));
    EXPECT_EQ((std::array{c.area1, c.area2, c.area3}), (std::array{1, 2, 3}));
}

TEST(ImageMeasurementBlock, LayoutByType) {
    struct Case {
        int type;
        int swMajor;
        Bytes bytes;  // 280..295
    };
    // aux16..aux23 = -1, -2, -300, 4, 5, 600, 7000, 8000; limits 10, -20, 30, 40; aux25/26.
    const Case cases[] = {
        {51, 0, Cat({{0xFE}, LE16(0xFED4), LE16(7000), LE16(8000), {10}, LE16(0xFFEC), Zeros(6)})},
        {5, 10, Cat({{0xFE}, LE16(0xFED4), LE16(7000), LE16(8000), {10}, LE16(0xFFEC), Zeros(6)})},
        {5, 9, Cat({{0xFF, 0xFE}, LE16(0xFED4), LE16(7000), LE16(8000), Zeros(8)})},
        {24, 0,
         Cat({{0xFF, 0xFE},
              LE16(0xFED4),
              {4, 5},
              LE16(600),
              LE16(10),
              LE16(0xFFEC),
              LE16(30),
              LE16(40)})},
        {53, 0, Cat({LE32(0x12345678), LE32(0xCAFE), Zeros(8)})},
        {54, 0, Cat({LE32(0x12345678), {10, 0xEC, 30}, Zeros(9)})},
        {16, 0, Cat({{0xFF, 0xFE}, LE16(0xFED4), {4, 5}, LE16(600), Zeros(8)})},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type);
        CComp c = Placed(k.type);
        c.swMajor = k.swMajor;
        const std::array<int, 8> aux{-1, -2, -300, 4, 5, 600, 7000, 8000};
        for (int i = 0; i < 8; ++i) c.Aux(16 + i) = aux[static_cast<std::size_t>(i)];
        c.limit1 = 10;
        c.limit2 = -20;
        c.limit3 = 30;
        c.limit4 = 40;
        c.aux25 = 0x12345678;
        c.aux26 = 0xCAFE;
        const Bytes image = BuildBlocks(c, kMeasurement);
        EXPECT_EQ(Hex(Slice(image, 280, 16)), Hex(k.bytes));

        // Decoding into a fresh component and building again gives the same bytes.
        CComp back = Placed(k.type);
        back.swMajor = k.swMajor;
        back.parameterImage = image;
        DecodeParameterImage(TestServices(), back, kMeasurement);
        // The image is wiped before the second build, so equal bytes can only come from the
        // decoded fields.
        back.parameterImage.assign(back.parameterImage.size(), 0);
        EXPECT_EQ(Hex(Slice(BuildBlocks(back, kMeasurement), 280, 16)), Hex(k.bytes));
        // Equal bytes would not show a lost sign, so -300 and -20 are also checked as numbers.
        if (k.type == 24) {
            EXPECT_EQ((std::array{back.Aux(18), back.Aux(21), back.limit2}),
                      (std::array{-300, 600, -20}));
        }
    }
}

TEST(ImageMeasurementBlock, OneByteFieldsKeepTheirLowBits) {
    CComp c = Placed(16);
    // 128 is stored as 0x80 and read as a signed byte, which gives -128; one-byte fields of this
    // block hold -128 to 127.
    c.Aux(16) = 128;
    BuildBlocks(c, kMeasurement);
    c.Aux(16) = 0;
    DecodeParameterImage(TestServices(), c, kMeasurement);
    EXPECT_EQ(c.Aux(16), -128);
}

// --- identification and name ---

TEST(ImageIdentification, TypeVersionsSlotsAndTheReadMaskOfMissingTables) {
    struct Case {
        int type;
        int battery;
        std::uint8_t major;
        std::uint32_t addedToReadMask;
    };
    // Bits are added for the tables a type lacks. Type 24 lacks the routing table with major
    // version 5 but not with 6. In these rows 0x8 goes with battery state 4.
    const Case cases[] = {
        {16, 7, 7, kTargetTable},                        // actuator: no target table
        {1, 4, 5, kSensorTable | kRoutingTable | 0x8},   // push button on battery
        {24, 4, 5, kSensorTable | kRoutingTable | 0x8},  // analog input below 6
        {24, 4, 6, kSensorTable | 0x8},                  // from 6 it routes
        {19, 7, 7, kSensorTable},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type);
        // The type starts as 0, so the decode has to establish it from byte 8 before it can choose
        // what belongs to that type.
        CComp c(TestServices(), 0, 0x30001, false, 0);
        c.batteryState = k.battery;
        // From an empty mask, the result shows exactly the bits the decode adds.
        c.readMask = 0;
        Bytes& img = c.parameterImage;
        img[8] = static_cast<std::uint8_t>(k.type);
        img[9] = 0;
        img[10] = k.major;
        img[11] = 3;
        img[12] = 0x21;
        img[13] = 0x42;
        img[14] = 2;
        DecodeParameterImage(TestServices(), c, kIdentification);
        EXPECT_EQ(c.type, k.type);
        EXPECT_EQ(c.swMajor, k.major);
        EXPECT_EQ(c.swMinor, 3);
        EXPECT_EQ(c.hwWord1, 0x21);
        EXPECT_EQ(c.hwWord2, 0x42);
        EXPECT_EQ(c.targetSlots, 2);
        EXPECT_EQ(c.readMask, k.addedToReadMask);
        if (k.type == 24) {
            // This copy takes the minor version from byte 11, not the major one from byte 10.
            EXPECT_EQ(c.analogIn.softwareVersion, 3);
        }
    }
}

TEST(ImageIdentification, RoomManagerAndDisplayRemoteGetTheirDefaultObjects) {
    for (int type : {26, 67}) {
        CComp c(TestServices(), 0, 0x30001, false, 0);
        c.parameterImage[8] = static_cast<std::uint8_t>(type);
        // The rooms have to be missing beforehand, otherwise finding them after the decode would
        // prove nothing.
        ASSERT_TRUE(c.roomManager.rooms.empty());
        DecodeParameterImage(TestServices(), c, kIdentification);
        EXPECT_FALSE(c.roomManager.rooms.empty()) << type;
    }
    CComp remote(TestServices(), 0, 0x30001, false, 0);
    remote.parameterImage[8] = 50;
    DecodeParameterImage(TestServices(), remote, kIdentification);
    EXPECT_EQ(remote.fbDisplay.outputs.size(), 12u);
}

TEST(ImageName, DecodeTurnsTheFixedNameIntoTheDefaultName) {
    struct Case {
        int type;
        std::string inImage;
        std::uint32_t readMask;
        int foundOnRadio;
        std::string name;
        bool pending;
    };
    // The fixed name is replaced only when the identification has been read and the device was not
    // found on the radio. The name then becomes pending so that the new one gets loaded; if both
    // names are equal, nothing is pending.
    const Case cases[] = {
        {52, "Router", kIdentification, 0, "Routingaktor", true},
        {50, "FB Display", kIdentification, 0, "FB Display", false},  // equal already
        {50, "Fernbedienung LCD", kIdentification, 0, "FB Display", true},
        {52, "Router", 0, 0, "Router", false},  // not identified yet
        {52, "Router", kIdentification, 1, "Router", false},
        {52, "Küchenrouter", kIdentification, 0, "Küchenrouter", false},
        {36, "", kIdentification, 0, "unbekannt (S)", false},  // placeholder kind
        // No stored name: a device found on the radio is "unbekannt" once its kind is known; a
        // name the project gave stays.
        {16, "", kIdentification, 0, "unbekannt", false},
    };
    for (const Case& k : cases) {
        CComp c = Placed(k.type);
        c.readMask = k.readMask;
        c.foundOnRadio = k.foundOnRadio;
        if (k.inImage.empty()) c.name = "unbekannt (N)";  // as the search created it
        ImagePutString(c.parameterImage, k.inImage, 50, 22);
        DecodeParameterImage(TestServices(), c, kName);
        EXPECT_EQ(c.name, k.name) << k.inImage;
        EXPECT_EQ((c.pendingMask & kName) != 0, k.pending) << k.inImage;
    }
    // With a name from the project, an empty name in the image must not overwrite it.
    CComp named = Placed(16);
    named.readMask = kIdentification;
    named.name = "Licht Flur";
    ImagePutString(named.parameterImage, "", 50, 22);
    DecodeParameterImage(TestServices(), named, kName);
    EXPECT_EQ(named.name, "Licht Flur");
}

// --- the frame ---

TEST(ImageFrame, BuildingTouchesOnlyThePendingBlocksAndTheName) {
    // The fields of many blocks are given values here, so that a block written without being
    // pending would differ from the 0xEE fill.
    CComp c = Placed(16);
    c.name = "A";
    c.password = "pw";
    c.Aux(9) = 9;
    c.aux1 = 1;
    c.x = 500;
    c.area1 = 1;
    c.Aux(16) = 16;
    c.sampleSlot = 3;
    c.delayClassCode = 720;
    c.sampleSerial = 77;
    c.sensorEntries.push_back(std::make_unique<CSensorEntry>(0x30005, 1, 0, 15, 0));
    c.routingEntries.push_back(std::make_unique<CRoutingEntry>(1, 2, 3, 4, 5, 6));
    std::fill(c.parameterImage.begin(), c.parameterImage.end(), std::uint8_t{0xEE});
    const Bytes before = c.parameterImage;
    const Bytes after = BuildBlocks(c, 0);
    for (std::size_t i = 0; i < after.size(); ++i) {
        // 50 to 71 is the name's field, the one part a build writes with nothing pending.
        if (i >= 50 && i < 72) continue;
        ASSERT_EQ(after[i], before[i]) << "address " << i;
    }
    EXPECT_EQ(after[50], 'A');
    // The load rules must not add a block either; the component has a password, so none is
    // adopted.
    EXPECT_EQ(c.pendingMask, 0u);
}

TEST(ImageFrame, UnknownModesLeaveTheComponentUnchanged) {
    CComp c = Placed(16);
    // Planted so that decoding the identification or the name by mistake would change the type or
    // the name.
    c.parameterImage[8] = 99;
    c.parameterImage[50] = 'X';
    // The last mode joins two blocks that are valid singly; together they must be ignored as well.
    for (std::uint32_t mode : {0u, 0x8u, 0x100u, 0x200u, 0x80u, 0x400u, 0x2000000u, 0x8000000u,
                               0x10000000u, kName | kPassword}) {
        DecodeParameterImage(TestServices(), c, mode);
    }
    const CComp fresh = Placed(16);
    EXPECT_EQ(c.type, 16);
    EXPECT_EQ(c.name, fresh.name);
    EXPECT_EQ(c.readMask, fresh.readMask);
    EXPECT_EQ(c.pendingMask, fresh.pendingMask);
}

TEST(ImageFrame, ComponentWithoutImageIsNeitherWrittenNorGrown) {
    CComp c;  // as the archive creates it, before the record is read
    c.type = 16;
    // With everything pending, any write would land outside the empty image, so both the rules and
    // the build have to cope with its size of zero.
    c.pendingMask = loadblocks::kAll;
    ApplyLoadRules(TestServices(), c);
    BuildParameterImage(TestServices(), c);
    EXPECT_TRUE(c.parameterImage.empty());
    DecodeParameterImage(TestServices(), c, kName);
    EXPECT_EQ(c.name, "");
}
