/*
 * Checks how a CComp is built, copied, queried and archived, with the expected values written out
 * by hand. Components are constructed from a type code and a version word, changed through their
 * fields, and then asked for masks, addresses or texts. The archive tests turn a component into
 * bytes, sometimes patch the record version in byte 0, and read the bytes into a bare component to
 * compare fields or bytes. Plan place counters and loading mode live in the shared TestState and
 * the device codes in the settings, so tests that depend on them set them first and reset read
 * counters just before the step they measure.
 */
#include "model/Comp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "model/LoadBlocks.h"
#include "model/VersionGates.h"
#include "model/ZinkoDoc.h"
#include "platform/OwnedProgram.h"
#include "platform/ProgramServices.h"
#include "platform/Settings.h"
#include "support/ArchiveTestUtil.h"
#include "support/ServiceSlot.h"
#include "support/TestServices.h"

namespace {

// Every type code the program names, plus the placeholders of unknown devices.
const int kAllTypes[] = {1,  2,  3,  5,  16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,
                         29, 32, 33, 36, 37, 40, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58,
                         59, 60, 61, 62, 63, 65, 66, 67, 68, 69, 70, 71};

// Starts from a default-built component, so what a test finds in the result comes from the bytes
// or from that constructor's defaults. The file version decides which device data the reader
// expects; it has to match the version the bytes were written with, or the two sides disagree
// about where the record ends.
std::unique_ptr<CComp> ReadComp(const Bytes& bytes, int fileVersion = 163) {
    auto comp = std::make_unique<CComp>();
    ReadRecord(*comp, bytes, fileVersion);
    return comp;
}

}  // namespace

// Walks the type codes row by row and compares the constructed state with the table. The arguments
// are type, id, placed flag and version word; placed is true here, which is what gives a component
// its target slots. A new device kind needs its code in one of these rows.
TEST(CompConstruction, PlacedComponentsGetSlotsBatteryAndMasks) {
    // One row per group of the construction table; battery 4 where the table sets none (the
    // room controllers and codes outside it), which the first telegram replaces.
    struct Row {
        std::vector<int> types;
        int slots;
        // The slot count and the entry objects are separate things. Type 16 reports one slot but
        // holds no entry, while type 3 reports four and holds four, so code must not index
        // targetEntries by targetSlots alone.
        bool createsEntries;
        int battery;
    };
    const Row rows[] = {
        {{1}, 1, true, 4},
        {{2}, 2, true, 4},
        {{3}, 4, true, 4},
        {{5}, 1, true, 4},
        {{16, 17, 18, 25, 27, 52}, 1, false, 7},
        {{19}, 2, true, 7},
        {{20, 23, 24, 29, 48, 68}, 2, true, 4},
        {{21, 49, 50}, 12, true, 4},
        {{22, 28, 60, 63, 70}, 100, true, 7},
        {{26, 67}, 251, true, 7},
        {{51}, 2, true, 4},
        {{53, 57, 66, 71}, 2, true, 7},
        {{54}, 4, true, 7},
        {{55, 58, 61, 69}, 1, true, 7},
        {{56, 65}, 1, true, 4},
        {{59}, 8, true, 7},
        {{62}, 45, true, 7},
        {{0, 4, 32, 33, 36, 37, 40, 64, 72, 255}, 0, false, 4},
    };
    for (const Row& row : rows) {
        for (int type : row.types) {
            SCOPED_TRACE(type);
            CComp comp(TestServices(), type, 0, true, 0);
            EXPECT_EQ(comp.targetSlots, row.slots);
            // With createsEntries set, the list must be as long as the slot count, for example 12
            // entries for type 21. Otherwise it must be empty, and the loop below then has nothing
            // to check.
            EXPECT_EQ(comp.targetEntries.size(),
                      row.createsEntries ? static_cast<std::size_t>(row.slots) : 0u);
            for (const auto& entry : comp.targetEntries) {
                EXPECT_EQ((std::vector<std::uint32_t>{entry->AdressNext, entry->AdressTarget,
                                                      entry->ChannelTarget, entry->Flags}),
                          (std::vector<std::uint32_t>{0, 0, 0, 0}));
            }
            EXPECT_EQ(comp.batteryState, row.battery);
            // A component placed by hand counts as fully read with nothing pending, since there is
            // no device yet whose blocks could be outstanding.
            EXPECT_EQ(comp.readMask, loadblocks::kAll);
            EXPECT_EQ(comp.pendingMask, 0u);
            EXPECT_EQ(comp.planned, 1);
            EXPECT_EQ(comp.foundOnRadio, 0);
            EXPECT_EQ(comp.parameterImage.size(), CComp::kImageSize);
            EXPECT_EQ(comp.iconIndex, comp.ComputeIconIndex());
        }
    }
}

// The fourth argument is false here, which marks a device that announced itself instead of one
// placed on the plan. Even type 16, which has a proper name when placed, is then called
// "unbekannt", and the version word 0x0205 does not show up in the name.
TEST(CompConstruction, AnnouncedDevicesGetPlaceholderNamesAndNoSlots) {
    const std::pair<int, const char*> cases[] = {
        {16, "unbekannt"},     {32, "unbekannt (B)"}, {33, "unbekannt (N)"},
        {36, "unbekannt (S)"}, {37, "unbekannt (A)"},
    };
    for (const auto& [type, name] : cases) {
        SCOPED_TRACE(type);
        CComp comp(TestServices(), type, 0x123456, false, 0x0205, {0, 0, 0}, -1);
        EXPECT_EQ(comp.name, name);
        EXPECT_TRUE(comp.targetEntries.empty());
        EXPECT_EQ(comp.targetSlots, 0);
        // Only a few blocks count as read for an announced device, so the rest still has to be
        // fetched. Type 32 differs from the other four by one extra bit, the table confirmation.
        EXPECT_EQ(comp.readMask, type == 32
                                     ? (loadblocks::kTableConfirmation |
                                        loadblocks::kReceptionTable | loadblocks::kLockTimes |
                                        loadblocks::kStatusRequest | loadblocks::kFlashLock)
                                     : (loadblocks::kReceptionTable | loadblocks::kLockTimes |
                                        loadblocks::kStatusRequest | loadblocks::kFlashLock));
        // The condition groups as (type == 36 || type == 37) ? 0 : 1, so these two types are
        // expected not to be marked as found on the radio although they go through the same
        // constructor call.
        EXPECT_EQ(comp.foundOnRadio, type == 36 || type == 37 ? 0 : 1);
        EXPECT_EQ(comp.planned, 0);
    }
}

// The version word carries the major number in its low byte and the minor in its high byte: 0x0205
// is major 5, minor 2, and the name shows the minor with two digits as "V5.02". A name number of
// -1 asks for the version suffix instead of a number.
TEST(CompConstruction, VersionWordAndNameNumber) {
    CComp a(TestServices(), 16, 0, true, 0x0205, {0, 0, 0}, -1);
    EXPECT_EQ(a.name, "Schaltaktor_V5.02");
    EXPECT_EQ(a.swMajor, 5);
    EXPECT_EQ(a.swMinor, 2);
    // With a high byte of 0 there is no minor number: swMinor becomes -1 and not 0, and the name
    // stops after the major.
    CComp b(TestServices(), 16, 0, true, 5, {0, 0, 0}, -1);
    EXPECT_EQ(b.name, "Schaltaktor_V5");
    EXPECT_EQ(b.swMinor, -1);
    // A positive name number is appended after an underscore, giving "Bin 230_3". The next case
    // passes 0 and gets the plain name.
    CComp c(TestServices(), 19, 0, true, 0, {0, 0, 0}, 3);
    EXPECT_EQ(c.name, "Bin 230_3");
    CComp d(TestServices(), 62, 0, true, 0, {1, 2, 3}, 0);
    EXPECT_EQ(d.name, "MEP-Device");
    EXPECT_EQ(d.area2, 2);
}

TEST(CompConstruction, TypeDefaultsAndPlanPlaces) {
    // Each placed component takes the next place from counters kept in the shared state, so they
    // are set to known values first. Constructing another component between first and second would
    // shift the expected differences of 15 and 60.
    CComp::SetPlanPlaceCounters(TestState(), 40, 10);
    CComp first(TestServices(), 16, 0, true, 0);
    CComp second(TestServices(), 17, 0, true, 0);
    EXPECT_EQ(second.x - first.x, 15);
    EXPECT_EQ(second.y - first.y, 60);
    EXPECT_EQ(first.x, 40);

    CComp energy(TestServices(), 54, 0, true, 0);
    EXPECT_EQ((std::vector<int>{energy.limit1, energy.limit2, energy.limit3, energy.limit4}),
              (std::vector<int>{128, 128, 128, 0}));
    // Version 11 is used on purpose: besides the limits of type 51 it switches on the OEM heating
    // flag, which the same type does not get at version 10.
    CComp humidity(TestServices(), 51, 0, true, 11);
    EXPECT_EQ((std::vector<int>{humidity.limit1, humidity.limit3}), (std::vector<int>{0, 4000}));
    EXPECT_EQ(humidity.rcFeuchte.oemHeatingVariant, 1);
    EXPECT_EQ(CComp(TestServices(), 55, 0, true, 0).aux27, 0);
    EXPECT_EQ(CComp(TestServices(), 29, 0, true, 0).binareingang.contactAKind, 1);
}

// Covers the construction steps that depend on the version word as well as on the type. The flag
// and the icon are checked together because the icon is derived from the flag: type 5 goes from
// icon 8 to 48 between versions 10 and 11.
TEST(CompConstruction, PerTypeStepsFollowTheVersion) {
    // The room controllers' OEM flag (and with it the plan icon) from major version 11 on.
    struct Case {
        int type;
        std::uint16_t version;
        int flag;
        int icon;
    };
    // The threshold looks at the major number alone: 0x050B has low byte 11 and high byte 5, so it
    // behaves like plain 11. Version 0 stands below the threshold and leaves the flag at 0.
    const Case cases[] = {{5, 10, 0, 8}, {5, 11, 1, 48}, {5, 0x050B, 1, 48},
                          {51, 10, 0, 35}, {51, 11, 1, 49}, {5, 0, 0, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " version " << c.version);
        CComp comp(TestServices(), c.type, 0, true, c.version);
        EXPECT_EQ(c.type == 5 ? comp.raumcontroller.oemHeatingVariant
                              : comp.rcFeuchte.oemHeatingVariant,
                  c.flag);
        EXPECT_EQ(comp.iconIndex, c.icon);
    }

    // The Divo-Zovavez takes the version into its configuration, where its layout reads it.
    CComp manager(TestServices(), 67, 0, true, 0x0227);
    // 0x0227 splits into 0x27 = 39 and 2. Major 39 selects the larger table of 251 targets, and
    // the 2 appears in the text as the letter "c", counting from "a" = 0.
    EXPECT_EQ(manager.roomManager.softwareVersion[0], 39);
    EXPECT_EQ(manager.roomManager.softwareVersion[1], 2);
    EXPECT_EQ(manager.GetTargetCount(), 251);
    EXPECT_EQ(manager.GetVersionText(false), "39c.0 (0)");
    // A found device keeps its configuration as built.
    EXPECT_EQ(CComp(TestServices(), 26, 1, false, 0x0227).roomManager.softwareVersion[0], 0);

    CComp display(TestServices(), 50, 0, true, 0);
    EXPECT_EQ(display.fbDisplay.outputs.size(), 12u);
    EXPECT_EQ(display.fbDisplay.timeSwitches.size(), 3u);
}

TEST(CompVersionTexts, ByKind) {
    CComp actuator(TestServices(), 16, 0, true, 0);
    actuator.swMajor = 7;
    actuator.swMinor = 3;
    EXPECT_EQ(actuator.GetVersionText(false), "7.03");
    actuator.swMinor = -1;
    EXPECT_EQ(actuator.GetVersionText(false), "7");

    CComp unknown(TestServices(), 36, 0, false, 0);
    EXPECT_EQ(unknown.GetVersionText(false), "???");

    CComp manager(TestServices(), 26, 0, true, 0);
    // The first five numbers of the text do not enter the result; the version starts at the sixth.
    // ParseVersionText has to be called after each change of versionText, because GetVersionText
    // works from the parsed numbers.
    manager.roomManager.versionText = "1,2,3,4,5, 2,5,1,33";
    manager.roomManager.ParseVersionText();
    EXPECT_EQ(manager.GetVersionText(false), "2f.1 (33)");
    // The second version number is written as a letter while one exists for it: 5 gives "f" in
    // "2f.1". 30 lies beyond the alphabet, so it is written as a number with a dot in front,
    // "2.30.1".
    manager.roomManager.versionText = "1,2,3,4,5, 2,30,1,33";
    manager.roomManager.ParseVersionText();
    EXPECT_EQ(manager.GetVersionText(false), "2.30.1 (33)");
}

// The table layout is worked out from the current version each time it is asked for. The same
// manager object therefore changes from 131 to 251 targets as soon as its version text is replaced
// and parsed again.
TEST(CompLayout, TableAddressesFollowTheVersion) {
    CComp manager(TestServices(), 26, 0, true, 0);
    manager.roomManager.versionText = "1,2,3,4,5, 38,0,0,0";
    manager.roomManager.ParseVersionText();
    EXPECT_EQ(manager.GetTargetCount(), 131);
    // Ten bytes per target: 131 * 10 = 1310.
    EXPECT_EQ(manager.GetTargetTableSize(), 1310);
    manager.roomManager.versionText = "1,2,3,4,5, 39,0,0,0";
    manager.roomManager.ParseVersionText();
    EXPECT_EQ(manager.GetTargetCount(), 251);
    EXPECT_EQ(manager.GetTargetTableAddress(), 2000);

    CComp eci(TestServices(), 70, 0, true, 0);
    // One below the gate, with a high minor number: 120 must not lift the device into the new
    // layout, since the major number decides.
    eci.swMajor = version_gate::kEthernetTablesMajor - 1;
    eci.swMinor = 120;
    EXPECT_EQ((std::vector<int>{eci.GetTargetTableAddress(), eci.GetSensorTableAddress(),
                                eci.GetRoutingTableAddress()}),
              (std::vector<int>{2050, 1350, 3050}));
    eci.swMajor = version_gate::kEthernetTablesMajor;
    // From the gate on, the target table stays at 2050, but 3050 changes its meaning. It held the
    // routing table before and now holds the sensor table, while routing moves to 8192. Using an
    // address from the wrong layout would hit a different table.
    EXPECT_EQ((std::vector<int>{eci.GetTargetTableAddress(), eci.GetSensorTableAddress(),
                                eci.GetRoutingTableAddress()}),
              (std::vector<int>{2050, 3050, 8192}));
}

// Covers two separate questions: which blocks have been read, answered from readMask, and which
// still wait to be loaded, answered for the target table from the Changed flags of its entries.
TEST(CompMasks, ReadAndPendingTests) {
    CComp comp(TestServices(), 16, 0, true, 0);
    EXPECT_TRUE(comp.IsBlockRead(loadblocks::kAll, false));
    comp.readMask &= ~loadblocks::kParameters;
    // kAll is a special case. Although the second argument asks for any of the blocks and many
    // bits are still set, one missing bit makes the answer false. The mixed mask below shows the
    // ordinary any-of rule.
    EXPECT_FALSE(comp.IsBlockRead(loadblocks::kAll, false));
    EXPECT_TRUE(comp.IsBlockRead((loadblocks::kIdentification | loadblocks::kParameters),
                                 false));  // any of
    EXPECT_FALSE(
        comp.IsBlockRead((loadblocks::kIdentification | loadblocks::kParameters), true));  // all of
    comp.readMask = 0;
    EXPECT_TRUE(comp.IsBlockRead(
        (loadblocks::kTableConfirmation | loadblocks::kReceptionTable | loadblocks::kReachability),
        true));  // always counted as read

    CComp button(TestServices(), 1, 0, true, 0);
    // The flag is cleared first so that the 1 checked below can only come from SetBlocksPending,
    // which passes the request for the target table on to the entries.
    button.targetEntries[0]->Changed = 0;
    button.SetBlocksPending(loadblocks::kTargetTable, CComp::kAllTargets);
    EXPECT_EQ(button.targetEntries[0]->Changed, 1u);
    EXPECT_TRUE(button.IsBlockPending(TestState(), loadblocks::kTargetTable));
    CComp::SetLoadingMode(TestState(), 1);
    // not counted while loading mode 1
    EXPECT_FALSE(button.IsBlockPending(TestState(), loadblocks::kTargetTable));
    // The loading mode belongs to the state and not to the button, so it is put back once the
    // check is done. While it was 1, the entry kept its Changed flag; only the query ignored it.
    CComp::SetLoadingMode(TestState(), 0);
}

TEST(CompMisc, DelayClassCrcAndTargets) {
    CComp comp(TestServices(), 1, 0, true, 0);
    // The class is stored as a code, not as the number itself: class 3 is kept as 760, and
    // GetDelayClass has to translate it back to 3.
    comp.SetDelayClass(3);
    EXPECT_EQ(comp.delayClassCode, 760);
    EXPECT_EQ(comp.GetDelayClass(), 3);
    comp.SetDelayClass(0);
    EXPECT_EQ(comp.GetDelayClass(), 0);
    // The string "123456789" is the customary input for comparing CRC variants, so another
    // polynomial or bit order would show up here. Empty input leaves the starting value 0.
    EXPECT_EQ(Crc16OfString("123456789"), 0x2189);
    EXPECT_EQ(Crc16OfString(""), 0);

    EXPECT_FALSE(comp.HasAnyLink());
    comp.targetEntries[0]->AdressTarget = 5;
    // Next hop and target are equal, so the target is reached directly and does not count as
    // routed. Changing the next hop to 6 while the target stays 5 makes it a routed one.
    comp.targetEntries[0]->AdressNext = 5;
    EXPECT_TRUE(comp.HasTarget(0));
    EXPECT_FALSE(comp.HasRoutedTarget(0));
    comp.targetEntries[0]->AdressNext = 6;
    // Index -1 asks about the whole list instead of one entry.
    EXPECT_TRUE(comp.HasRoutedTarget(-1));
    // Flag value 128 takes the entry out of use: its addresses are still 6 and 5, yet HasTarget no
    // longer counts it.
    comp.targetEntries[0]->Flags = 128;
    EXPECT_FALSE(comp.HasTarget(-1));
    comp.ClearTargets();
    // Clearing resets the entry but keeps it in the list, because the number of entries is fixed
    // by the device type and the tables are built on it.
    EXPECT_EQ(comp.targetEntries.size(), 1u);
    EXPECT_EQ(comp.targetEntries[0]->AdressTarget, 0u);
}

// Compares the two ways of copying. The copy constructor takes everything including the id, and
// CopyFrom with false takes the type and leaves out the id, the sensor entries and the
// description.
TEST(CompCopy, DeepAndIdentityOnlyOnRequest) {
    CComp original(TestServices(), 3, 0x4711, true, 0x0105, {0, 0, 0}, -1);
    original.description = "Flur";
    original.parameterImage[10] = 7;
    original.sensorEntries.push_back(std::make_unique<CSensorEntry>());
    original.schaltaktor.powerReturn = 0;

    CComp copy(original);
    EXPECT_EQ(copy.id, 0x4711u);
    EXPECT_EQ(copy.description, "Flur");
    ASSERT_EQ(copy.targetEntries.size(), 4u);
    // The entries are held by pointer, so a copy that shared them would let a change in one
    // component reach the other. The writes below touch an entry, the image and a device data
    // object to show that each is separate.
    EXPECT_NE(copy.targetEntries[0].get(), original.targetEntries[0].get());
    copy.targetEntries[0]->AdressTarget = 99;
    copy.parameterImage[10] = 8;
    copy.schaltaktor.powerReturn = 1;
    EXPECT_EQ(original.targetEntries[0]->AdressTarget, 0u);
    EXPECT_EQ(original.parameterImage[10], 7);
    EXPECT_EQ(original.schaltaktor.powerReturn, 0);

    CComp other(TestServices(), 16, 0x99, true, 0);
    other.CopyFrom(original, false);
    EXPECT_EQ(other.type, 3);
    EXPECT_EQ(other.id, 0x99u);  // identity stays
    EXPECT_TRUE(other.sensorEntries.empty());
    EXPECT_TRUE(other.description.empty());
}

// The first 24 bytes are six 32-bit words: record version 13, three zero words, then type and id.
// Tests that imitate older records rely on the version standing in byte 0.
TEST(CompRecord, StartsWithVersionAndReservedWords) {
    CComp comp(TestServices(), 16, 0x30001, true, 0);
    const Bytes bytes = RecordBytes(comp);
    EXPECT_EQ(Hex(Bytes(bytes.begin(), bytes.begin() + 24)),
              Hex(Dwords({13, 0, 0, 0, 16, 0x30001})));
}

// Each type gets values in its strings, masks, image and neighbour list before it is written and
// read back, so a field that is skipped or read in the wrong order has something to disturb.
TEST(CompRecord, EveryTypeRoundTrips) {
    for (int type : kAllTypes) {
        SCOPED_TRACE(type);
        // 0x0389 gives major 0x89 = 137 and minor 3. Major 137 is where push buttons begin to
        // store their own settings, so types 1 and 2 take that data through the round trip too.
        CComp comp(TestServices(), type, 0x30000 + static_cast<std::uint32_t>(type), true, 0x0389,
                   {1, 2, 3}, -1);
        comp.password = "geheim";
        comp.description = "Küche";
        comp.pendingMask = loadblocks::kParameters;
        // The last byte of the 30000-byte image; it would be lost if the image were cut short
        // anywhere.
        comp.parameterImage[29999] = 0xAB;
        comp.neighbourEntries.push_back(std::make_unique<CNeighbourEntry>(7, 80));
        ExpectRoundTrip(comp);
        const auto read = ReadComp(RecordBytes(comp));
        EXPECT_EQ(read->name, comp.name);
        EXPECT_EQ(read->password, "geheim");
        EXPECT_EQ(read->targetEntries.size(), comp.targetEntries.size());
        EXPECT_EQ(read->parameterImage[29999], 0xAB);
    }
}

namespace {

// Every archived field of a switching actuator holds a value of its own, so the record shows by
// its bytes which field stands where.
CComp NumberedActuator() {
    CComp comp(TestServices(), 16, 0x1004, true, 0);
    comp.name = "Name";
    comp.password = "Pw";
    comp.aux1 = 11, comp.aux2 = 12, comp.aux3 = 13;
    comp.targetSlots = 14;
    comp.batteryState = 15;
    comp.x = 16, comp.y = 17;
    comp.hwWord1 = 18;
    comp.swMajor = 19;
    comp.sampleSerial = 20;
    comp.delayClassCode = 21;
    comp.sampleFirst = 22, comp.sampleLast = 23;
    comp.sampleSlot = 24;
    comp.foundOnRadio = 25;
    comp.Aux(8) = 26, comp.Aux(9) = 27;
    comp.aux28 = 28, comp.aux29 = 29, comp.aux30 = 30;
    comp.readMask = 31;  // blocks missing: the computed icon is 0
    // The expected record has 32 at this place, which keeps the run of numbers going between
    // readMask at 31 and aux4 at 33. The test therefore also pins the numeric value of
    // kParameters.
    comp.pendingMask = loadblocks::kParameters;
    comp.aux4 = 33;
    comp.placed = 34;
    for (int n = 11; n <= 23; ++n) comp.Aux(n) = 30 + n;  // 41 .. 53
    comp.limit1 = 61, comp.limit2 = 62, comp.limit3 = 63, comp.limit4 = 64;
    comp.aux27 = 65;
    comp.swMinor = 66;
    comp.Aux(10) = 67;
    comp.area1 = 68, comp.area2 = 69, comp.area3 = 70;
    comp.hwWord2 = 71;
    comp.planned = 72;
    comp.aux24 = 73;
    comp.lastLoaded = 74;
    comp.aux25 = 75, comp.aux26 = 76;
    comp.description = "Notiz";
    // Two bytes instead of the full image keep the expected record short. The writer stores the
    // length the image has, and the reader later fills it up to 30000.
    comp.parameterImage = {0xAA, 0xBB};
    for (std::uint8_t i = 0; i < CComp::kThirdImageSize; ++i) comp.thirdImage[i] = 0xC0 + i;
    return comp;
}

// The record of NumberedActuator, item by item; `secondTime` is the copy of lastLoaded.
Bytes NumberedActuatorRecord(std::int64_t secondTime) {
    Bytes third;
    for (std::uint8_t i = 0; i < CComp::kThirdImageSize; ++i) third.push_back(0xC0 + i);
    // NumberedActuator leaves its device data objects as constructed, so a default component can
    // supply the bytes of the six that end the record.
    const CComp defaults;
    // The lone 0 after 16 and 17 is the icon index, which is computed while writing. lastLoaded is
    // stored twice, and the parameter secondTime sets the second of the two so that a test can
    // make them differ.
    const Bytes fields = Cat({
        Dwords({13, 0, 0, 0, 16, 0x1004}), ArString("Name"), ArString("Pw"),  // items 1 to 6
        Dwords({11, 12, 13, 14, 15, 16, 17, 0, 18, 19, 20, 21, 22, 23, 24, 25}),  // 7 to 18
        Dwords({26, 27, 28, 29, 30, 31, 32, 33, 34}),                            // 19 to 24
        Dwords({41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53}),            // 25
        Dwords({61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73}),            // 26 to 33
        Dwords({74, secondTime, 75, 76}), Zeros(14 * 4),                         // 34 to 37
        ArString("Notiz"), Zeros(7),                                             // 38, 39
    });
    // Each image is preceded by its length in 16 bits, here 2 and 20. The four zero words after
    // them are empty counts; type 16 creates no target entries and none of the lists has been
    // filled.
    const Bytes imagesAndTables = Cat({LE16(2), Bytes{0xAA, 0xBB}, LE16(20), third,  // 40, 41
                                       LE16(0), LE16(0), LE16(0), LE16(0)});         // 42 to 45
    return Cat({fields, imagesAndTables, RecordBytes(defaults.schaltaktor),
                RecordBytes(defaults.jalousie), RecordBytes(defaults.dimmer),
                RecordBytes(defaults.binareingang), RecordBytes(defaults.tempSensor),
                RecordBytes(defaults.raumcontroller)});
}

}  // namespace

// Compares the written bytes with the hand-built record, then reads a record back and writes it
// again. The byte comparison catches two swapped fields, which a plain round trip would miss if
// writer and reader swapped them alike.
TEST(CompRecord, FieldsStandInRecordOrder) {
    EXPECT_EQ(Hex(RecordBytes(NumberedActuator())), Hex(NumberedActuatorRecord(74)));

    // Reading puts each value back into its own field; the second time value is dropped.
    const auto read = ReadComp(NumberedActuatorRecord(99));
    // The record read here holds 74 and then 99. Keeping 74 shows that the first value wins, and
    // writing the component again puts 74 in both places.
    EXPECT_EQ(read->lastLoaded, 74);
    EXPECT_EQ(read->aux28, 28);
    EXPECT_EQ(read->Aux(10), 67);
    EXPECT_EQ(read->hwWord2, 71);
    EXPECT_EQ(read->description, "Notiz");
    ASSERT_EQ(read->parameterImage.size(), CComp::kImageSize);
    EXPECT_EQ(read->parameterImage[1], 0xBB);
    read->parameterImage.resize(2);  // as stored, before it grew
    EXPECT_EQ(Hex(RecordBytes(*read)), Hex(NumberedActuatorRecord(74)));
}

// Which device-type record follows the six fixed ones, by type, file version and software version.
TEST(CompRecord, FurtherDeviceDataByTypeAndFileVersion) {
    using RecordOf = Bytes (*)(const CComp&, int);
    struct Case {
        int type;
        int swMajor;
        // The gate itself is the last file version without the object. With 147, a file of version
        // 147 lacks it and one of version 148 has it.
        int gate;  // present only in files above this version; 0: in every file
        RecordOf record;
        // Entry arrays inside the object refer to classes by the stream's own numbering, which
        // differs in a record of its own: only the size can be compared.
        bool tagged = false;
    };
    // Each row names the type, the software version it needs, the gate and the object expected at
    // the end of the record. Types 26, 67 and 50 are marked as tagged, so their bytes are not
    // compared, only their length.
    const Case cases[] = {
        {24, 0, 0, [](const CComp& c, int p) { return RecordBytes(c.analogIn, p); }},
        {25, 0, 0, [](const CComp& c, int p) { return RecordBytes(c.analogaktor, p); }},
        {26, 0, 0, [](const CComp& c, int p) { return RecordBytes(c.roomManager, p); }, true},
        {67, 0, 0, [](const CComp& c, int p) { return RecordBytes(c.roomManager, p); }, true},
        {51, 0, 0, [](const CComp& c, int p) { return RecordBytes(c.rcFeuchte, p); }},
        {50, 0, 0, [](const CComp& c, int p) { return RecordBytes(c.fbDisplay, p); }, true},
        {53, 0, 0, [](const CComp& c, int p) { return RecordBytes(c.impulsIn, p); }},
        {54, 0, 0, [](const CComp& c, int p) { return RecordBytes(c.energieMS, p); }},
        {55, 0, 147, [](const CComp& c, int p) { return RecordBytes(c.heizungsaktor, p); }},
        {1, 137, 148, [](const CComp& c, int p) { return RecordBytes(c.taster, p); }},
        {2, 137, 148, [](const CComp& c, int p) { return RecordBytes(c.taster, p); }},
        {3, 200, 148, [](const CComp& c, int p) { return RecordBytes(c.taster, p); }},
        {56, 0, 149, [](const CComp& c, int p) { return RecordBytes(c.fbAlarm, p); }},
        {57, 0, 149, [](const CComp& c, int p) { return RecordBytes(c.bosCos, p); }},
        {58, 0, 150, [](const CComp& c, int p) { return RecordBytes(c.testgerat, p); }},
        {62, 0, 151, [](const CComp& c, int p) { return RecordBytes(c.mepDevice, p); }},
        {63, 0, 152, [](const CComp& c, int p) { return RecordBytes(c.basicController, p); }},
        {68, 0, 158, [](const CComp& c, int p) { return RecordBytes(c.celvanaSensor, p); }},
        {69, 0, 158, [](const CComp& c, int p) { return RecordBytes(c.celvanaRouter, p); }},
        {70, 0, 160, [](const CComp& c, int p) { return RecordBytes(c.ethernetCI, p); }},
        {65, 0, 160, [](const CComp& c, int p) { return RecordBytes(c.heizVentil, p); }},
        {66, 0, 162, [](const CComp& c, int p) { return RecordBytes(c.mch, p); }},
        {71, 0, 162, [](const CComp& c, int p) { return RecordBytes(c.mch, p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CComp comp(TestServices(), c.type, 1, true, 0);
        comp.swMajor = c.swMajor;
        // The same component under a type without further data: the record without the object.
        CComp bare(comp);
        // Type 0 has no further data, and everything else is copied from comp. The difference in
        // length between the two records is then the size of the device object alone. Their bytes
        // are not compared, since the stored type differs.
        bare.type = 0;
        const int absentIn = c.gate;
        // Tries the first file version that holds the object and version 163. Type 55 with gate
        // 147 is written for 148 and 163; ungated types are written for 119 and 163.
        for (int p : {c.gate > 0 ? c.gate + 1 : 119, 163}) {
            SCOPED_TRACE(p);
            const Bytes with = RecordBytes(comp, p);
            const Bytes object = c.record(comp, p);
            ASSERT_EQ(with.size(), RecordBytes(bare, p).size() + object.size());
            if (!c.tagged) {
                // The object is the last item of the record, so its bytes must match the tail of
                // the same length.
                EXPECT_TRUE(std::equal(object.begin(), object.end(),
                                       with.end() - static_cast<long>(object.size())));
            }
            ReadComp(with, p);  // and reading takes exactly that much
        }
        if (absentIn > 0) {
            // At the gate version itself the object must be missing, which makes the record as
            // long as that of the bare component. The reader has to apply the same rule, or it
            // would run past the end.
            EXPECT_EQ(RecordBytes(comp, absentIn).size(), RecordBytes(bare, absentIn).size());
            ReadComp(RecordBytes(comp, absentIn), absentIn);
        }
    }
    // The push buttons carry their data only from software version 137.
    CComp button(TestServices(), 2, 1, true, 0);
    button.swMajor = version_gate::kPushButtonSettings - 1;
    CComp bare(button);
    bare.type = 0;
    EXPECT_EQ(RecordBytes(button).size(), RecordBytes(bare).size());
}

TEST(CompRecord, StoredIconIsTheComputedOne) {
    CComp comp(TestServices(), 16, 1, true, 0);
    // 55 is a deliberately wrong icon. Writing stores the computed index without changing the
    // component, so a stale value does not travel into the file.
    comp.iconIndex = 55;
    const Bytes bytes = RecordBytes(comp);
    EXPECT_EQ(comp.iconIndex, 55);  // the component keeps its own
    EXPECT_EQ(ReadComp(bytes)->iconIndex, comp.ComputeIconIndex());
}

// An old record is read with the current layout, but some fields did not carry their present
// meaning and are replaced: minor 3 becomes -1, area1 4 becomes 0, aux24 5 becomes 70. Each is
// given a different value first so that the replacement is visible.
TEST(CompRecord, VersionZeroRecordIsUpgraded) {
    CComp comp(TestServices(), 16, 1, true, 0x0305);
    comp.readMask = 0;
    comp.aux27 = 0;
    comp.area1 = 4;
    comp.hwWord2 = 3;
    comp.description = "x";
    comp.aux24 = 5;
    Bytes bytes = RecordBytes(comp);
    // The version is a little-endian 32-bit word holding 13, so changing its lowest byte is
    // enough.
    bytes[0] = 0;  // record version 0: the same layout, older meaning
    const auto read = ReadComp(bytes);
    EXPECT_EQ(read->readMask,
              loadblocks::kExtraParameters | loadblocks::kDataPointList | loadblocks::kReserved);
    EXPECT_EQ(read->aux27, 1);
    EXPECT_EQ(read->swMinor, -1);
    EXPECT_EQ(read->area1, 0);
    EXPECT_EQ(read->hwWord2, -1);
    EXPECT_TRUE(read->description.empty());
    EXPECT_EQ(read->planned, 0);
    EXPECT_EQ(read->aux24, 70);
}

TEST(CompRecord, OldTargetTablesTakeTheirChangedFlagFromThePendingBit) {
    CComp comp(TestServices(), 3, 1, true, 0);
    comp.pendingMask = loadblocks::kTargetTable;
    // With the flags at 0 in the entries, the 1 found after reading can only have been derived
    // from the pending bit of the component.
    for (auto& e : comp.targetEntries) e->Changed = 0;
    Bytes bytes = RecordBytes(comp);
    bytes[0] = 10;
    const auto pendingRead = ReadComp(bytes);
    for (const auto& e : pendingRead->targetEntries) EXPECT_EQ(e->Changed, 1u);
    // The record alone decides: a read-in keeping the application data back changes nothing.
    CComp::SetLoadingMode(TestState(), 1);
    // In loading mode 1 IsBlockPending denies that the target table is pending. A reader that used
    // that query instead of the stored mask would leave the flags at 0 here.
    const auto readDuringReadIn = ReadComp(bytes);
    for (const auto& e : readDuringReadIn->targetEntries) EXPECT_EQ(e->Changed, 1u);
    comp.pendingMask = 0;
    bytes = RecordBytes(comp);
    bytes[0] = 10;
    const auto loadedRead = ReadComp(bytes);
    for (const auto& e : loadedRead->targetEntries) EXPECT_EQ(e->Changed, 0u);
}

// Both conditions must hold for the data to be stored: software version 137 in the button and a
// file version above 148. The last check has the first without the second and gets the short
// record.
TEST(CompRecord, PushButtonDataOnlyFromVersion137) {
    CComp button(TestServices(), 1, 1, true, 0);
    button.swMajor = version_gate::kPushButtonSettings - 1;
    const std::size_t without = RecordBytes(button).size();
    button.swMajor = version_gate::kPushButtonSettings;
    const std::size_t with = RecordBytes(button).size();
    EXPECT_GT(with, without);
    EXPECT_EQ(RecordBytes(button, 148).size(), without);  // and only in files above 148
}

TEST(CompRecord, ShortImageGrowsTo30000) {
    CComp comp(TestServices(), 16, 1, true, 0);
    comp.parameterImage.assign(100, 0x11);
    const auto read = ReadComp(RecordBytes(comp));
    ASSERT_EQ(read->parameterImage.size(), CComp::kImageSize);
    // Index 99 is the last stored byte and 100 the first one added, which has to be zero.
    EXPECT_EQ(read->parameterImage[99], 0x11);
    EXPECT_EQ(read->parameterImage[100], 0);
}

TEST(CompRecord, ThirdImageStaysAsStored) {
    for (std::size_t size : {0u, 5u}) {
        SCOPED_TRACE(size);
        CComp comp(TestServices(), 16, 1, true, 0);
        comp.thirdImage.assign(size, 0x22);
        const Bytes stored = RecordBytes(comp);
        const auto read = ReadComp(stored);
        EXPECT_EQ(read->thirdImage, Bytes(size, 0x22));  // not padded to its usual 20 bytes
        EXPECT_EQ(Hex(RecordBytes(*read)), Hex(stored));
    }
}

TEST(CompRecord, TruncatedOrNullEntriesFail) {
    CComp comp(TestServices(), 3, 1, true, 0);
    Bytes bytes = RecordBytes(comp);
    // The first cut ends inside the third header word, the second halfway through, and the third
    // lacks one byte at the very end. Each must raise an ArchiveError instead of leaving a partly
    // filled component that looks complete.
    for (std::size_t cut : {std::size_t{10}, bytes.size() / 2, bytes.size() - 1}) {
        CComp read;
        CArchive ar(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
        ar.fileVersion = 163;
        EXPECT_THROW(read.Serialize(ar), ArchiveError);
    }
}

// The flag fields have different names and places in each kind's data, so each row supplies two
// functions that return a reference to them. The test can then set and clear the flags the same
// way for each kind.
TEST(CompKinds, CyclicSendingReadsTheChannelsOwnFlag) {
    // Per kind the data field that holds each channel's flag; one field serves both channels
    // of the kinds with a single flag.
    using FlagOf = std::int32_t& (*)(CComp&);
    struct Case {
        int type;
        FlagOf channel0;
        FlagOf channel1;
    };
    const Case cases[] = {
        {5, [](CComp& c) -> std::int32_t& { return c.raumcontroller.cyclicSending; },
         [](CComp& c) -> std::int32_t& { return c.raumcontroller.cyclicSending; }},
        {62, [](CComp& c) -> std::int32_t& { return c.mepDevice.hourlyOutputSending; },
         [](CComp& c) -> std::int32_t& { return c.mepDevice.hourlyOutputSending; }},
        {19, [](CComp& c) -> std::int32_t& { return c.binareingang.cyclicSendA; },
         [](CComp& c) -> std::int32_t& { return c.binareingang.cyclicSendB; }},
        {20, [](CComp& c) -> std::int32_t& { return c.binareingang.cyclicSendA; },
         [](CComp& c) -> std::int32_t& { return c.binareingang.cyclicSendB; }},
        {29, [](CComp& c) -> std::int32_t& { return c.binareingang.cyclicSendA; },
         [](CComp& c) -> std::int32_t& { return c.binareingang.cyclicSendB; }},
        {23, [](CComp& c) -> std::int32_t& { return c.tempSensor.cyclicSendingA; },
         [](CComp& c) -> std::int32_t& { return c.tempSensor.cyclicSendingB; }},
        {24, [](CComp& c) -> std::int32_t& { return c.analogIn.field3; },
         [](CComp& c) -> std::int32_t& { return c.analogIn.field4; }},
        {51, [](CComp& c) -> std::int32_t& { return c.rcFeuchte.cyclicSending; },
         [](CComp& c) -> std::int32_t& { return c.rcFeuchte.humidityCyclicSending; }},
        {53, [](CComp& c) -> std::int32_t& { return c.impulsIn.sendOnA; },
         [](CComp& c) -> std::int32_t& { return c.impulsIn.sendOnB; }},
        {57, [](CComp& c) -> std::int32_t& { return c.bosCos.valueA; },
         [](CComp& c) -> std::int32_t& { return c.bosCos.valueB; }},
        {68, [](CComp& c) -> std::int32_t& { return c.celvanaSensor.cyclicSendA; },
         [](CComp& c) -> std::int32_t& { return c.celvanaSensor.cyclicSendB; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CComp comp(TestServices(), c.type, 1, true, 0);
        // Both flags are cleared first because a constructor may have set one, and the checks
        // should depend on the values written here.
        c.channel0(comp) = 0;
        c.channel1(comp) = 0;
        EXPECT_FALSE(comp.IsCyclicSendOn(0));
        EXPECT_FALSE(comp.IsCyclicSendOn(1));
        c.channel0(comp) = 1;
        EXPECT_TRUE(comp.IsCyclicSendOn(0));
        // Comparing the addresses tells whether both channels share one field. For type 5 they do,
        // so channel 1 follows channel 0 and is on; for type 19 they are separate and channel 1
        // stays off.
        EXPECT_EQ(comp.IsCyclicSendOn(1), &c.channel0(comp) == &c.channel1(comp));
        c.channel0(comp) = 0;
        c.channel1(comp) = 1;
        EXPECT_TRUE(comp.IsCyclicSendOn(1));
        EXPECT_EQ(comp.IsCyclicSendOn(0), &c.channel0(comp) == &c.channel1(comp));
    }
    // The energy sensor always sends cyclically; other kinds never, whatever their flags hold.
    EXPECT_TRUE(CComp(TestServices(), 54, 4, true, 0).IsCyclicSendOn(0));
    // The actuator holds the data objects of other kinds as well, so their flags can be set. The
    // answer must come from the type and ignore them.
    CComp actuator(TestServices(), 16, 5, true, 0);
    actuator.binareingang.cyclicSendA = 1;
    actuator.raumcontroller.cyclicSending = 1;
    EXPECT_FALSE(actuator.IsCyclicSendOn(0));
}

namespace {

// Counts the reads of the settings, which a copy must not make: a window copies every
// component it can change.
class CountedSettings : public Settings {
public:
    std::string GetString(const std::string& key, const std::string& defaultValue) const override {
        ++reads;
        return Settings::GetString(key, defaultValue);
    }
    // Mutable because GetString is const and still has to count. Tests set it back to 0 after
    // their preparations, which read settings too.
    mutable int reads = 0;
};

}  // namespace

TEST(CompCopy, ACopyReadsNoSettingAndKeepsTheCodesItWasGiven) {
    CountedSettings settings;
    // Puts the counting settings in the place of the program's own for this scope. It is declared
    // after the settings object and therefore destroyed before it.
    const ServiceSlot<Settings*> inForce{&ProgramServices::settings, &settings};
    settings.SetString("RM-Bedienercode", "4711");
    settings.SetString("RM-Sicherheitscode", "2580");
    settings.SetString("RM-SMS-Passwort", "1234");
    settings.SetString("RM-BT-Passkey", "5678");
    settings.SetString("FB-Display-Bedienercode", "8642");
    for (const int type : {26, 67, 36}) {
        SCOPED_TRACE(type);
        const CComp original(TestServices(), type, 196608, true, 0);
        // Building the original has already read the codes, so the count starts again here and
        // covers the copy alone.
        settings.reads = 0;
        const CComp copy(original);
        EXPECT_EQ(settings.reads, 0);
        EXPECT_EQ(copy.roomManager.operatorCode, original.roomManager.operatorCode);
        EXPECT_EQ(copy.roomManager.securityGeneral.securityCode,
                  original.roomManager.securityGeneral.securityCode);
        EXPECT_EQ(copy.roomManager.modemSettings.smsPassword,
                  original.roomManager.modemSettings.smsPassword);
        EXPECT_EQ(copy.roomManager.modemSettings.passkey,
                  original.roomManager.modemSettings.passkey);
        EXPECT_EQ(copy.fbDisplay.operatorCode, original.fbDisplay.operatorCode);
        // Equal records extend the comparison from the five codes checked above to all the
        // archived data.
        EXPECT_EQ(RecordBytes(copy), RecordBytes(original));
    }
    // A new configuration still takes the codes from the settings.
    const CComp placed(TestServices(), 26, 196609, true, 0);
    EXPECT_EQ(placed.roomManager.operatorCode, 4711);
    EXPECT_EQ(placed.roomManager.securityGeneral.securityCode, 2580);
    EXPECT_EQ(placed.roomManager.modemSettings.passkey, "5678");
}

// Reading a project makes every component anew: the codes its configurations start with are read
// from the settings once for the whole project, and a code changed in the settings afterwards is
// what the next project read or new component starts with.
TEST(CompCopy, AProjectReadReadsEachCodeOnceAndSeesAChangedCodeNextTime) {
    CountedSettings settings;
    const ServiceSlot<Settings*> inForce{&ProgramServices::settings, &settings};
    settings.SetString("RM-Bedienercode", "4711");
    CZinkoDoc source(true, TestServices());
    for (std::uint32_t i = 0; i < 20; ++i) {
        // Alternates types 50 and 26, ten of each, because both take a code from the settings and
        // would each read it again without sharing.
        source.comps.push_back(
            std::make_unique<CComp>(TestServices(), i % 2 ? 26 : 50, 196608 + i, true, 0));
    }
    const std::vector<std::uint8_t> bytes = source.WriteProjectBytes();
    settings.reads = 0;
    CZinkoDoc read(true, TestServices());
    ASSERT_TRUE(read.ReadProjectBytes(bytes, "codes.vyr"));
    // One read for each of the 20 components would already reach 20, so a count below that
    // requires the codes to be shared between components while the project is read.
    EXPECT_LT(settings.reads, 20) << "each code read once, not once for every component";
    settings.SetString("RM-Bedienercode", "1357");
    // The document read before is still alive at this point, so codes kept for its reading must
    // not reach a component made afterwards.
    EXPECT_EQ(CComp(TestServices(), 26, 196700, true, 0).roomManager.operatorCode, 1357);
}

// Two programs with different codes: each new component takes the codes of the program that
// makes it, and a record made bare (to take an archive's or another's values) reads no setting.
TEST(CompCodes, ANewComponentTakesTheCodesOfItsOwnProgramAndABareOneReadsNone) {
    OwnedProgram first;
    OwnedProgram second;
    CountedSettings firstSettings;
    CountedSettings secondSettings;
    first.services.settings = &firstSettings;
    second.services.settings = &secondSettings;
    firstSettings.SetString("RM-Bedienercode", "1111");
    firstSettings.SetString("FB-Display-Bedienercode", "2222");
    secondSettings.SetString("RM-Bedienercode", "3333");
    secondSettings.SetString("FB-Display-Bedienercode", "4444");

    EXPECT_EQ(CComp(first.services, 26, 196608, true, 0).roomManager.operatorCode, 1111);
    EXPECT_EQ(CComp(second.services, 26, 196608, true, 0).roomManager.operatorCode, 3333);
    EXPECT_EQ(CComp(first.services, 50, 196609, true, 0).fbDisplay.operatorCode, 2222);
    EXPECT_EQ(CComp(second.services, 50, 196609, true, 0).fbDisplay.operatorCode, 4444);

    firstSettings.reads = secondSettings.reads = 0;
    // The default constructor is passed no services, so it has no program whose settings it could
    // ask; it falls back to fixed codes.
    const CComp bare;
    EXPECT_EQ(firstSettings.reads + secondSettings.reads, 0);
    EXPECT_EQ(bare.roomManager.operatorCode, 9157);  // the device's factory code
}
