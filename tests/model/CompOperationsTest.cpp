// Component operations: telegrams received from the device, transfer retries, the block masks
// after a reset or for a full load, the sample case, areas, version tests and the requests a
// component sends to its device.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "model/Comp.h"
#include "model/CompSender.h"
#include "model/LoadBlocks.h"
#include "model/ModelServices.h"
#include "model/Msg.h"
#include "model/TelegramTypes.h"
#include "platform/Ui.h"
#include "support/ArchiveTestUtil.h"
#include "support/ServiceSlot.h"
#include "support/TestServices.h"

namespace {

constexpr std::uint32_t kDevice = 0x00031234;

// A telegram as the device sends it, decoded from the frame the gateway delivers.
struct Telegram {
    // The defaults describe a direct telegram without data; a test sets what it needs and leaves
    // the rest.
    int msgType = 0;
    int msgClass = kClassDirect;
    int battery = 3;
    int dataType = NO_DATA;
    Bytes payload;
    std::vector<std::uint32_t> hops;  // class 5: the way list
};

// Builds the telegram byte by byte, wraps it in a gateway frame and lets CMsg decode it, so the
// tests below also pass through the real decoder. The fixed part up to the data type is 17 bytes
// long.
std::unique_ptr<CMsg> Receive(const Telegram& t) {
    Bytes bytes = Cat({LE16(static_cast<std::uint16_t>(t.msgType)),
                       {0x00, static_cast<std::uint8_t>(t.msgClass << 4 | 1), 0xA0,
                        static_cast<std::uint8_t>(t.battery)},
                       {0x00},
                       LE32(kDevice),
                       {0x00},
                       LE32(0x80)});
    // A routed telegram carries a second pair of addresses before the data type.
    if (t.msgClass == kClassRouted) bytes = Cat({bytes, LE32(kDevice), LE32(0x80)});
    bytes = Cat({bytes, {static_cast<std::uint8_t>(t.dataType)}});
    // Without data the telegram goes on straight after the type byte; otherwise a qualifier byte
    // precedes the payload.
    if (t.dataType != NO_DATA) bytes = Cat({bytes, {0x00}, t.payload});
    if (!t.hops.empty()) {
        // The way list is a 0x07, the number of hops and then four bytes for each hop.
        bytes = Cat({bytes, {0x07, static_cast<std::uint8_t>(t.hops.size())}});
        for (std::uint32_t hop : t.hops) bytes = Cat({bytes, LE32(hop)});
    }
    // The length counts the two checksum bytes that are appended next: a plain 17-byte telegram
    // gets 19. It must be set before the checksum is computed, which covers this byte too.
    bytes[2] = static_cast<std::uint8_t>(bytes.size() + 2);
    bytes = Cat({bytes, LE16(CMsg::ComputeCrc(bytes))});
    // The second byte is the length of the whole frame. Three bytes in front, four behind the
    // telegram and the closing 0xA5 make the 8 that are added, so a 19-byte telegram gives 27.
    const Bytes frame = Cat({{0x5A, static_cast<std::uint8_t>(bytes.size() + 8), 0x03},
                             bytes,
                             LE16(0x1234),
                             LE16(0xFF9C),
                             {0xA5}});
    auto msg = CMsg::FromFrame(frame, false);
    // Reports a wrongly built frame here. Otherwise tests that expect nothing to change would pass
    // just because the telegram was dropped.
    EXPECT_TRUE(msg->valid);
    return msg;
}

// A direct telegram of a mains-powered device.
std::unique_ptr<CMsg> Direct(int msgType, int dataType, const Bytes& payload) {
    // The values follow the member order of Telegram; the 7 is the battery state.
    return Receive({msgType, kClassDirect, 7, dataType, payload, {}});
}

// A memory answer put together field by field, for payloads no decoder would let through.
std::unique_ptr<CMsg> RawAnswer(int dataType, Bytes payload) {
    auto msg = std::make_unique<CMsg>();
    // Has to be set by hand, because ProcessReceivedMsg ignores a telegram that is not valid and
    // the test would then prove nothing.
    msg->valid = true;
    msg->msgType = MSG_GET_EEPROM;
    msg->msgClass = kClassDirect;
    msg->dataType = dataType;
    msg->payload = std::move(payload);
    return msg;
}

Bytes Memory16(std::uint16_t address, const Bytes& data) {
    // Address, one count byte, then the data: three bytes at 0x0120 become 20 01 03 AA BB CC. The
    // count is a single byte, so data must stay below 256 bytes.
    return Cat({LE16(address), {static_cast<std::uint8_t>(data.size())}, data});
}

Bytes Memory32(std::uint32_t address, const Bytes& data) {
    // The longer address moves the count from index 2 to index 4, which the image test below
    // relies on when it takes the count out of the payload.
    return Cat({LE32(address), {static_cast<std::uint8_t>(data.size())}, data});
}

// Type 16 is a mains-powered kind, so SetRetries takes effect on it.
std::unique_ptr<CComp> Device(int type = 16) {
    auto comp = std::make_unique<CComp>(TestServices(), type, kDevice, true, 0);
    return comp;
}

// The caller must keep from + n within the image; the iterators are not checked.
Bytes Range(const std::vector<std::uint8_t>& image, std::size_t from, std::size_t n) {
    return Bytes(image.begin() + static_cast<std::ptrdiff_t>(from),
                 image.begin() + static_cast<std::ptrdiff_t>(from + n));
}

}  // namespace

// ---- received telegrams ----

TEST(CompReceive, BatteryStateAndRetriesComeFromDirectTelegramsAndOwnLastHop) {
    struct Case {
        const char* what;
        int msgClass;
        std::vector<std::uint32_t> hops;
        bool takenOver;
    };
    // For a way list the last hop decides: the list ending with the device counts, the one
    // starting with it does not, although the source address in the frame is the device in both.
    const Case cases[] = {
        {"direct", kClassDirect, {}, true},
        {"way list ending here", kClassWaylist, {0x40001, kDevice}, true},
        {"way list ending elsewhere", kClassWaylist, {kDevice, 0x40001}, false},
        {"routed without hops", kClassRouted, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto comp = Device();
        // Retries 5 and battery 7 differ from what an accepted telegram leaves behind, 0 and 2, so
        // both outcomes can be told apart.
        comp->SetRetries(5);
        comp->batteryState = 7;
        comp->ProcessReceivedMsg(*Receive({MSG_STATUS, c.msgClass, 2, NO_DATA, {}, c.hops}));
        EXPECT_EQ(comp->batteryState, c.takenOver ? 2 : 7);
        EXPECT_EQ(comp->retriesLeft, c.takenOver ? 0 : 5);
    }
}

TEST(CompReceive, InvalidTelegramChangesNothing) {
    auto comp = Device();
    auto msg = RawAnswer(MEMORY, Memory16(0x100, {1, 2, 3}));
    msg->valid = false;
    msg->batteryState = 1;
    comp->ProcessReceivedMsg(*msg);
    // 7 is what the new component started with; the 1 from the telegram must not arrive.
    EXPECT_EQ(comp->batteryState, 7);
    EXPECT_EQ(Range(comp->parameterImage, 0x100, 3), Bytes(3, 0));
}

TEST(CompReceive, NeighbourReportAddsOrUpdatesTheNeighbour) {
    auto comp = Device();
    // The payload is the neighbour's address in four bytes, low byte first, followed by one byte
    // of signal strength.
    comp->ProcessReceivedMsg(*Direct(20, 10, Cat({LE32(0x00045678), {72}})));
    ASSERT_EQ(comp->neighbourEntries.size(), 1u);
    EXPECT_EQ(comp->neighbourEntries[0]->Adress, 0x00045678u);
    EXPECT_EQ(comp->neighbourEntries[0]->Rssi, 72);

    comp->ProcessReceivedMsg(*Direct(20, 10, Cat({LE32(0x00045678), {91}})));
    // The address is already known, so the entry is updated and no second one is added.
    ASSERT_EQ(comp->neighbourEntries.size(), 1u);
    EXPECT_EQ(comp->neighbourEntries[0]->Rssi, 91);
}

TEST(CompReceive, ShortNeighbourReportNamesNobody) {
    auto comp = Device();
    // Four bytes hold the address but no strength. Such a report must be dropped as a whole, not
    // entered with a made-up value.
    auto msg = RawAnswer(10, LE32(0x00045678));
    msg->msgType = 20;
    comp->ProcessReceivedMsg(*msg);
    EXPECT_TRUE(comp->neighbourEntries.empty());
}

TEST(CompReceive, MemoryAnswerLandsInTheImageOnlyWhenItFits) {
    struct Case {
        const char* what;
        int dataType;
        Bytes payload;
        std::size_t address;
        bool written;
    };
    const Bytes ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // The cases sit around the image end at 30000: 29990 + 10 just fits, 29995 + 10 does not. For
    // 0xFFFFFFFF the end computed in 32 bits would wrap to 1 and look valid, so a check of the
    // plain sum is not enough.
    const Case cases[] = {
        {"16-bit address", MEMORY, Memory16(0x0120, {0xAA, 0xBB, 0xCC}), 0x0120, true},
        {"32-bit address", MEMORY32, Memory32(20000, ten), 20000, true},
        {"ends exactly at the image end", MEMORY32, Memory32(29990, ten), 29990, true},
        {"runs past the image end", MEMORY32, Memory32(29995, ten), 29995, false},
        {"beyond the image", MEMORY32, Memory32(40000, {1}), 0, false},
        {"address wraps around", MEMORY32, Memory32(0xFFFFFFFF, {1, 2}), 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto comp = Device();
        comp->ProcessReceivedMsg(*Direct(MSG_GET_EEPROM, c.dataType, c.payload));
        if (c.written) {
            const std::size_t count = c.payload[c.dataType == MEMORY ? 2 : 4];
            // The data are the last count bytes of the payload, whichever address width comes
            // before them.
            const Bytes data(c.payload.end() - static_cast<std::ptrdiff_t>(count), c.payload.end());
            EXPECT_EQ(Range(comp->parameterImage, c.address, count), data);
        } else {
            // An answer that does not fit is dropped completely; the part that would still lie
            // inside the image is not written either.
            EXPECT_EQ(comp->parameterImage, std::vector<std::uint8_t>(CComp::kImageSize, 0));
        }
        // The image must keep its size, so a write may not enlarge it.
        EXPECT_EQ(comp->parameterImage.size(), CComp::kImageSize);
    }
}

TEST(CompReceive, MemoryAnswerWhoseCountRunsPastItsBytesIsDropped) {
    auto comp = Device();
    // The count claims five bytes and three follow.
    comp->ProcessReceivedMsg(*RawAnswer(MEMORY, Cat({LE16(0x200), {5}, {1, 2, 3}})));
    // Here the payload ends after the address, so even the count byte is missing.
    comp->ProcessReceivedMsg(*RawAnswer(MEMORY32, Cat({LE32(0x200)})));
    EXPECT_EQ(comp->parameterImage, std::vector<std::uint8_t>(CComp::kImageSize, 0));
}

TEST(CompReceive, MemoryAnswerOfOtherDataTypesIsIgnored) {
    auto comp = Device();
    comp->ProcessReceivedMsg(*Direct(MSG_GET_EEPROM, MEMORY_REQ, Cat({LE16(0x10), {1}})));
    // The payload is a well-formed memory answer and only the data type is wrong, so the type
    // alone must decide.
    comp->ProcessReceivedMsg(*RawAnswer(DATA_TYPE_UCHAR, Memory16(0x10, {9})));
    EXPECT_EQ(comp->parameterImage, std::vector<std::uint8_t>(CComp::kImageSize, 0));
}

TEST(CompReceive, OpenReadWindowTakesAnswersStartingInsideIt) {
    auto comp = Device();
    // With eight bytes in secondImage the window covers addresses 1000 to 1007.
    comp->windowBase = 1000;
    comp->secondImage.assign(8, 0);

    // Starts inside: cut at the window's end; the image stays untouched.
    comp->ProcessReceivedMsg(*Direct(MSG_GET_EEPROM, MEMORY, Memory16(1004, {1, 2, 3, 4, 5, 6})));
    // Six bytes from 1004 would reach 1009. The first four land at indexes 4 to 7, and the 5 and 6
    // are discarded rather than passed on to the image.
    EXPECT_EQ(comp->secondImage, (std::vector<std::uint8_t>{0, 0, 0, 0, 1, 2, 3, 4}));
    EXPECT_EQ(Range(comp->parameterImage, 1000, 16), Bytes(16, 0));

    // Starts before the window: goes to the image as a whole.
    comp->ProcessReceivedMsg(*Direct(MSG_GET_EEPROM, MEMORY, Memory16(998, {7, 8, 9})));
    EXPECT_EQ(Range(comp->parameterImage, 998, 3), (Bytes{7, 8, 9}));
    // The answer also covers address 1000, the window's first byte, but the start address decides,
    // so the window stays unchanged.
    EXPECT_EQ(comp->secondImage[0], 0);

    // Starts right behind the window.
    comp->ProcessReceivedMsg(*Direct(MSG_GET_EEPROM, MEMORY32, Memory32(1008, {5})));
    EXPECT_EQ(comp->parameterImage[1008], 5);
}

TEST(CompReceive, ChecksumAnswerSetsTheDeviceChecksum) {
    auto a = Device();
    // After the address and the count, two data bytes are skipped; 0x34 and 0x12, low byte first,
    // give 0x1234.
    a->ProcessReceivedMsg(*Direct(MSG_GET_CRC, MEMORY, Memory16(0, {0, 0, 0x34, 0x12})));
    EXPECT_EQ(a->deviceCrc, 0x1234);

    auto b = Device();
    // With the 32-bit address four data bytes are skipped instead of two, so the checksum is in
    // the fifth and sixth.
    b->ProcessReceivedMsg(*Direct(MSG_GET_CRC, MEMORY32, Memory32(0, {0, 0, 0, 0, 0xCD, 0xAB})));
    EXPECT_EQ(b->deviceCrc, 0xABCD);
}

TEST(CompReceive, ChecksumAnswerWithoutItsBytesOrOfOtherTypeIsIgnored) {
    auto comp = Device();
    comp->deviceCrc = 77;
    // The third data byte is there but the fourth is missing, and half a checksum must not replace
    // the stored 77.
    comp->ProcessReceivedMsg(*Direct(MSG_GET_CRC, MEMORY, Memory16(0, {0, 0, 0x34})));
    comp->ProcessReceivedMsg(*Direct(MSG_GET_CRC, 10, {1, 2, 3, 4, 5}));
    EXPECT_EQ(comp->deviceCrc, 77);
}

// ---- transfer retries ----

TEST(CompRetries, OnlyMainsPoweredComponentsGetRetries) {
    CComp mains(TestServices(), 16, kDevice, true, 0);
    CComp battery(TestServices(), 1, kDevice, true, 0);
    mains.SetRetries(5);
    // Type 1 runs on battery, so the call is accepted but leaves the count at 0.
    battery.SetRetries(5);
    EXPECT_EQ(mains.retriesLeft, 5);
    EXPECT_TRUE(mains.HasRetries());
    EXPECT_EQ(battery.retriesLeft, 0);
    EXPECT_FALSE(battery.HasRetries());
}

TEST(CompRetries, CountDownStopsAtZero) {
    CComp comp(TestServices(), 16, kDevice, true, 0);
    comp.SetRetries(2);
    // The return value tells whether retries remain after the decrement: from 2 to 1 is true, from
    // 1 to 0 is false. At 0 the count stays there and does not go negative.
    EXPECT_TRUE(comp.DecrementRetries());
    EXPECT_FALSE(comp.DecrementRetries());
    EXPECT_FALSE(comp.DecrementRetries());
    EXPECT_EQ(comp.retriesLeft, 0);
}

// ---- masks and resets ----

TEST(CompMasks, ClearReadBlocksForgetsTheBlocksTheKindHolds) {
    struct Case {
        int type;
        std::uint32_t readMask;  // from loadblocks::kAll
    };
    // Type 33 has no tables and keeps all their bits. Against it type 1 loses 0x2000, type 16
    // loses 0x1000 and 0x40, and type 70 loses all three as well as 0x08000000. A cleared bit
    // means the block has to be read again.
    const Case cases[] = {
        {16, 0x3AD92488},  // sensor and routing tables
        {1, 0x3AD914C8},   // target table
        {70, 0x32D90488},  // all three tables and the data-point list
        {33, 0x3AD934C8},  // no tables
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        CComp comp(TestServices(), c.type, kDevice, true, 0);
        comp.ClearReadBlocks();
        EXPECT_EQ(comp.readMask, c.readMask);
    }
}

TEST(CompMasks, MarkAllForLoadMarksEveryBlockOfTheKind) {
    struct Case {
        int type;
        std::uint32_t pending;
    };
    // All three masks share 0x00440820. Type 1 adds 0x2000 for its targets; type 16 adds 0x1000,
    // 0x40 and 0x4000, the last being the delay class; type 70 has all of these and 0x08000000.
    const Case cases[] = {
        {1, 0x00442820},   // targets, always-loaded blocks
        {16, 0x00445860},  // sensors, routing, delay class
        {70, 0x08447860},  // everything, data-point list
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        CComp comp(TestServices(), c.type, kDevice, true, 0);
        // Cleared first so that the check after the call proves that MarkAllForLoad set the flags.
        // For a kind without target slots both loops simply do nothing.
        for (auto& slot : comp.targetEntries) slot->Changed = 0;
        comp.MarkAllForLoad();
        EXPECT_EQ(comp.pendingMask, c.pending);
        for (const auto& slot : comp.targetEntries) EXPECT_EQ(slot->Changed, 1u);
    }
}

TEST(CompMasks, MarkAllForLoadLeavesOutTheDelayClassOfFoundDevices) {
    // The false, the battery state 7 and the identification bit together set up the exception; the
    // same type created with true gets the delay class in the test above.
    CComp comp(TestServices(), 16, kDevice, false, 0);
    comp.batteryState = 7;
    comp.readMask |= loadblocks::kIdentification;
    comp.MarkAllForLoad();
    EXPECT_EQ(comp.pendingMask & loadblocks::kDelayClass, 0u);
}

TEST(CompMasks, MarkAllForLoadMarksTheEmbeddedData) {
    CComp rm(TestServices(), 26, kDevice, true, 0);
    // Cleared so that the flag checked below must come from MarkAllForLoad.
    rm.roomManager.outputs[3]->changed = 0;
    rm.MarkAllForLoad();
    EXPECT_NE(rm.roomManager.outputs[3]->changed, 0);

    CComp display(TestServices(), 50, kDevice, true, 0);
    display.MarkAllForLoad();
    for (const auto& output : display.fbDisplay.outputs) EXPECT_NE(output->changed, 0);

    CComp eci(TestServices(), 70, kDevice, true, 0);
    eci.ethernetCI.dataPointList.assign(48, 0x11);
    eci.MarkAllForLoad();
    // The list is emptied and not merely marked, so nothing of its old content remains.
    EXPECT_TRUE(eci.ethernetCI.dataPointList.empty());
}

TEST(CompMasks, ResetDeviceDataEmptiesTheProjectsViewOfTheDevice) {
    CComp sensor(TestServices(), 1, 0x40001, true, 0);
    // Type 19 has two target slots and can hold sensor and routing entries too, so one component
    // covers all the tables the reset has to empty.
    CComp comp(TestServices(), 19, kDevice, true, 0);
    comp.SetTarget(TestState(), 0, 0x50001, 0x50001, 2, 0);
    comp.AddSensorEntry(UiOf(TestServices()), &sensor, 0, 0, 10, 2);
    comp.AddRoutingEntry(0x40001, 0, 0x50001, 0x50002, 1, 0);
    comp.area1 = 1;
    comp.area2 = 2;
    comp.area3 = 3;
    // With every bit set beforehand the expected mask shows that the reset also drops pending
    // blocks instead of only adding some.
    comp.pendingMask = 0xFFFFFFFF;

    comp.ResetDeviceData();

    EXPECT_EQ(comp.targetEntries.size(), 2u);  // the slots stay
    // -1 asks for a target in any of the slots.
    EXPECT_FALSE(comp.HasTarget(-1));
    EXPECT_TRUE(comp.sensorEntries.empty());
    EXPECT_TRUE(comp.routingEntries.empty());
    // All three areas must be back at 0, after 1, 2 and 3 above.
    EXPECT_TRUE(comp.IsInArea(0, 0, 0));
    EXPECT_EQ(comp.pendingMask, 0xC0000087u);
    EXPECT_EQ(comp.readMask & loadblocks::kTargetTable, 0u);  // the tables are read again
    EXPECT_EQ(comp.readMask & loadblocks::kRoutingTable, 0u);
}

TEST(CompMasks, ResetDeviceDataGivesDivoZovavezObjectsTheirDefaultNames) {
    CComp comp(TestServices(), 26, kDevice, true, 0);
    comp.roomManager.outputs[0]->name = "Licht Flur";
    comp.roomManager.inputs[9]->name = "Tür";
    comp.ResetDeviceData();
    // The default names count from one: index 0 becomes "Ausgang 1" and index 9 "Eingang 10".
    EXPECT_EQ(comp.roomManager.outputs[0]->name, "Ausgang 1");
    EXPECT_EQ(comp.roomManager.inputs[9]->name, "Eingang 10");
}

TEST(CompMasks, ResetDeviceDataOfEthernetInterfaceReloadsItsList) {
    CComp comp(TestServices(), 70, kDevice, true, 0);
    comp.ethernetCI.dataPointList.assign(24, 1);
    comp.ResetDeviceData();
    EXPECT_TRUE(comp.ethernetCI.dataPointList.empty());
    // For this kind the reset leaves exactly two blocks pending, a different set from the one
    // expected for type 19 above.
    EXPECT_EQ(comp.pendingMask, (loadblocks::kClearAreas | loadblocks::kDataPointList));
}

// ---- sample case ----

TEST(CompSampleCase, SlotsCoverThirtySerialsEach) {
    // Slot n starts at 61470 + 30 * (n - 1), so slot 30 starts at 61470 + 870 = 62340 and ends 29
    // later, at 62369.
    const std::pair<int, std::int32_t> cases[] = {{1, 61470}, {2, 61500}, {30, 62340}};
    for (const auto& [slot, first] : cases) {
        SCOPED_TRACE(slot);
        CComp comp(TestServices(), 16, kDevice, true, 0);
        comp.SetSampleCaseSlot(slot, 61480);
        EXPECT_EQ(comp.sampleSlot, slot);
        EXPECT_EQ(comp.sampleFirst, first);
        EXPECT_EQ(comp.sampleLast, first + 29);
        EXPECT_EQ(comp.sampleSerial, 61480);
        // Entering a slot queues both the serial and the slot data for loading; a change of the
        // members alone would not reach the device.
        EXPECT_EQ(comp.pendingMask, (loadblocks::kSampleSerial | loadblocks::kSampleCase));
    }
}

TEST(CompSampleCase, LeavingTheSlotGivesBackTheOwnSerial) {
    CComp comp(TestServices(), 16, kDevice, true, 0);
    comp.SetSampleCaseSlot(3, 61560);
    comp.id = 61560;                   // the device took the slot's serial
    comp.SetSampleCaseSlot(4, 61590);  // a second slot keeps the first own serial
    // Cleared so that the mask checked at the end comes from leaving the slot and not from
    // entering it.
    comp.pendingMask = 0;
    comp.SetSampleCaseSlot(0, 0);
    // The id is 61560 by now, so the own serial cannot be taken from it. It has to be remembered
    // when the first slot is entered and kept when moving on to the second.
    EXPECT_EQ(comp.sampleSerial, static_cast<std::int32_t>(kDevice));
    EXPECT_EQ(comp.sampleSlot, 0);
    EXPECT_EQ(comp.sampleFirst, 0);
    EXPECT_EQ(comp.sampleLast, 0);
    EXPECT_EQ(comp.pendingMask, (loadblocks::kSampleSerial | loadblocks::kSampleCase));
}

TEST(CompSampleCase, LeavingWithoutSlotDoesNothing) {
    CComp comp(TestServices(), 16, kDevice, true, 0);
    // An arbitrary value that would be overwritten if leaving were carried out although no slot is
    // set.
    comp.sampleSerial = 5;
    comp.SetSampleCaseSlot(0, 0);
    EXPECT_EQ(comp.sampleSerial, 5);
    EXPECT_EQ(comp.pendingMask, 0u);
}

// ---- areas ----

TEST(CompAreas, IsInAreaTakesMinusOneAndMinusTwoAsAny) {
    // The last argument gives the three areas 1, 2 and 5.
    CComp comp(TestServices(), 16, kDevice, true, 0, {1, 2, 5});
    EXPECT_TRUE(comp.IsInArea(-1, -2, 5));
    EXPECT_TRUE(comp.IsInArea(1, 2, 5));
    EXPECT_TRUE(comp.IsInArea(-2, -2, -1));
    EXPECT_FALSE(comp.IsInArea(-1, -2, 4));
    // One area that differs is enough for false, whatever the others are: 3 does not match 2, even
    // with -1 in the last place.
    EXPECT_FALSE(comp.IsInArea(1, 3, -1));
}

TEST(CompAreas, IsInDifferentArea) {
    CComp a(TestServices(), 16, kDevice, true, 0, {1, 2, 3});
    CComp same(TestServices(), 17, kDevice + 1, true, 0, {1, 2, 3});
    CComp other(TestServices(), 17, kDevice + 2, true, 0, {1, 2, 4});
    EXPECT_EQ(a.IsInDifferentArea(&same), 0);
    EXPECT_EQ(a.IsInDifferentArea(&other), 1);
    // The result has three values: 0 for the same areas, 1 for different ones and -1 without a
    // component. Used as a plain condition, -1 would count as different.
    EXPECT_EQ(a.IsInDifferentArea(nullptr), -1);
}

// ---- versions and password ----

TEST(CompVersion, SupportedVersionsByKind) {
    struct Case {
        int type;
        int major;
        bool supported;
    };
    // Most limits are tested from both sides, sometimes with two types that share them, such as 5
    // with 13 and 51 with 14. Type 1 has two accepted ranges, one up to 5 and one from 128 on,
    // with 6 and 127 refused between them. Types 4 and 33 are refused even at 0.
    const Case cases[] = {
        {1, 5, true},    {1, 6, false},  {1, 127, false}, {1, 128, true},  {3, 138, true},
        {2, 139, false}, {5, 13, true},  {51, 14, false}, {16, 7, true},   {27, 8, false},
        {19, 8, true},   {19, 9, false}, {20, 6, true},   {57, 7, false},  {21, 250, true},
        {71, 99, true},  {22, 10, true}, {28, 11, false}, {24, 9, true},   {50, 10, false},
        {25, 8, true},   {25, 9, false}, {53, 11, true},  {53, 12, false}, {54, 4, true},
        {54, 5, false},  {55, 9, true},  {55, 10, false}, {62, 1, true},   {62, 2, false},
        {4, 0, false},   {33, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " major " << c.major);
        CComp comp(TestServices(), c.type, kDevice, true, 0);
        comp.swMajor = c.major;
        EXPECT_EQ(comp.IsVersionSupported(), c.supported);
    }
}

TEST(CompVersion, DivoZovavezIsJudgedByItsConfigurationsVersion) {
    CComp comp(TestServices(), 67, kDevice, true, 0);
    // swMajor is set against the expected result both times, 99 for the supported case and 1 for
    // the other, so a test that looked at it would fail.
    comp.swMajor = 99;
    comp.roomManager.softwareVersion[0] = 39;
    EXPECT_TRUE(comp.IsVersionSupported());
    comp.roomManager.softwareVersion[0] = 40;
    comp.swMajor = 1;
    EXPECT_FALSE(comp.IsVersionSupported());
}

TEST(CompVersion, MaxBytesPerTelegram) {
    struct Case {
        int type;
        int major;
        int minor;  // Divo-Zovavez configuration only
        int bytes;
    };
    // For type 67 the minor version counts as well: 37.0 still gives 8 bytes, while 37.1 and 38.0
    // give 24. Type 26 stays at 8 even with 40.5. Types 59 and 70 have 24 from version 0 on, and
    // type 19 has 8 even at 99.
    const Case cases[] = {
        {1, 137, 0, 8}, {2, 138, 0, 24}, {16, 6, 0, 8},  {18, 7, 0, 24},  {27, 7, 0, 24},
        {5, 12, 0, 8},  {51, 13, 0, 24}, {67, 37, 0, 8}, {67, 37, 1, 24}, {67, 38, 0, 24},
        {26, 40, 5, 8}, {59, 0, 0, 24},  {70, 0, 0, 24}, {19, 99, 0, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.major << "." << c.minor);
        CComp comp(TestServices(), c.type, kDevice, true, 0);
        comp.swMajor = c.major;
        // The major version goes into both places, so one loop serves the kinds judged by swMajor
        // and those judged by their configuration.
        comp.roomManager.softwareVersion[0] = c.major;
        comp.roomManager.softwareVersion[1] = c.minor;
        EXPECT_EQ(comp.GetMaxBytesPerTelegram(), c.bytes);
    }
}

TEST(CompPassword, MayHavePasswordUnlessTheReadImageHoldsNone) {
    struct Case {
        const char* what;
        bool blockRead;
        bool blockPending;
        std::uint8_t firstPasswordByte;
        bool mayHave;
    };
    // The answer is no only if the block was read, nothing is pending for it and its first byte is
    // 0. In the other cases the image cannot rule out a password, so the answer is yes.
    const Case cases[] = {
        {"read, not pending, empty", true, false, 0, false},
        {"read, not pending, set", true, false, 'a', true},
        {"pending, whatever the image holds", true, true, 0, true},
        {"not read", false, false, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CComp comp(TestServices(), 16, kDevice, true, 0);
        comp.readMask = c.blockRead ? loadblocks::kAll : loadblocks::kAll & ~loadblocks::kPassword;
        comp.pendingMask = c.blockPending ? loadblocks::kPassword : 0;
        // Byte 30 is where the password starts in the image; a 0 there means an empty text.
        comp.parameterImage[30] = c.firstPasswordByte;
        EXPECT_EQ(comp.MayHavePassword(TestState()), c.mayHave);
    }
}

TEST(CompPassword, SetPasswordKeepsTheText) {
    CComp comp(TestServices(), 16, kDevice, true, 0);
    comp.SetPassword("geheim");
    EXPECT_EQ(comp.password, "geheim");
}

// ---- requests to the own device ----

namespace {

// Keeps what every request looked like when it was handed over.
class RecordingSender : public CompSender {
public:
    struct Sent {
        int msgType;
        int msgClass;
        int requestFlag;
        int origin;
        int battery;
        std::uint32_t src;
        std::uint32_t dst;
        int dataType;
        Bytes payload;
        bool repeat;
        Bytes encoded;
    };
    bool Send(CMsg& msg, bool repeat) override {
        // Encoding comes first because it fills msg.raw, which is stored in the same record below.
        msg.Encode(TestState(), repeat);
        // The values follow the member order of Sent. They are copied, since the message belongs
        // to the caller and may be gone when the test looks at them.
        sent.push_back({msg.msgType, msg.msgClass, msg.requestFlag, msg.origin, msg.batteryState,
                        msg.srcSerial, msg.dstSerial, msg.dataType, msg.payload, repeat, msg.raw});
        return accept;
    }
    std::vector<Sent> sent;
    bool accept = true;

private:
    // Registers this object as the sender in use. As the last member it is destroyed first, so the
    // registration ends before the list does.
    const ServiceSlot<CompSender*> inForce_{&ModelServices::compSender, this};
};

}  // namespace

TEST(CompRequests, EachRequestGoesDirectlyFromTheToolToTheDevice) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, because the lambdas below capture nothing.
        bool (*send)(const CComp&);
        int msgType;
        int dataType;
        Bytes payload;
    };
    // Numbers travel with the low byte first: 1000 is 0x03E8 and becomes E8 03, followed by six
    // bytes of 0xFF; the time 0x5F5E1000 becomes 00 10 5E 5F.
    const Case cases[] = {
        {"factory reset",
         [](const CComp& c) { return c.SendFactoryReset(TestServices()); },
         68,
         NO_DATA,
         {}},
        {"kill", [](const CComp& c) { return c.SendKill(TestServices()); }, 67, NO_DATA, {}},
        {"status",
         [](const CComp& c) { return c.SendStatusRequest(TestServices()); },
         112,
         NO_DATA,
         {}},
        {"103", [](const CComp& c) { return c.SendCommand103(TestServices()); }, 103, NO_DATA, {}},
        {"18", [](const CComp& c) { return c.SendCommand18(TestServices()); }, 18, NO_DATA, {}},
        {"19",
         [](const CComp& c) { return c.SendCommand19(TestServices(), false); },
         19,
         NO_DATA,
         {}},
        {"102",
         [](const CComp& c) { return c.SendCommand102(TestServices(), 1000); },
         102,
         13,
         {0xE8, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"time",
         [](const CComp& c) { return c.SendTime(TestServices(), 0x5F5E1000); },
         55,
         14,
         {0x00, 0x10, 0x5E, 0x5F}},
        {"date",
         [](const CComp& c) { return c.SendDate(TestServices(), 0x01020304); },
         56,
         14,
         {0x04, 0x03, 0x02, 0x01}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new recorder for each case, so that exactly one request can be expected in it.
        RecordingSender sender;
        CComp comp(TestServices(), 16, kDevice, true, 0);
        EXPECT_TRUE(c.send(comp));
        ASSERT_EQ(sender.sent.size(), 1u);
        const auto& s = sender.sent[0];
        EXPECT_EQ(s.msgType, c.msgType);
        EXPECT_EQ(s.msgClass, kClassDirect);
        EXPECT_EQ(s.origin, kOriginEngineeringTool);
        EXPECT_EQ(s.battery, 7);
        // The same address that Receive uses as the destination of the device's telegrams.
        EXPECT_EQ(s.src, 0x80u);
        EXPECT_EQ(s.dst, kDevice);
        EXPECT_EQ(s.dataType, c.dataType);
        EXPECT_EQ(s.payload, c.payload);
        EXPECT_FALSE(s.repeat);
        // The encoded telegram carries the data: header, addresses, data type, qualifier, CRC.
        EXPECT_EQ(s.encoded.size(), 17u + (c.payload.empty() ? 0 : 1 + c.payload.size()) + 2);
    }
}

TEST(CompRequests, Command19PassesTheRepeatOn) {
    RecordingSender sender;
    CComp comp(TestServices(), 16, kDevice, true, 0);
    comp.SendCommand19(TestServices(), false);
    comp.SendCommand19(TestServices(), true);
    ASSERT_EQ(sender.sent.size(), 2u);
    EXPECT_TRUE(sender.sent[1].repeat);
    // Receive shows that this byte also holds the message class in its upper half. Both requests
    // are direct, so the comparison turns on the lower half.
    EXPECT_EQ(sender.sent[1].encoded[3], sender.sent[0].encoded[3]);  // same sequence number
}

TEST(CompRequests, WithoutSenderOrWhenSendingFailsTheRequestReportsFailure) {
    CComp comp(TestServices(), 16, kDevice, true, 0);
    // No recorder exists yet at this point, so the request finds no sender and must return false
    // instead of failing harder.
    EXPECT_FALSE(comp.SendKill(TestServices()));
    RecordingSender sender;
    sender.accept = false;
    // Now a sender is registered but refuses, and its false has to reach the caller.
    EXPECT_FALSE(comp.SendKill(TestServices()));
}
