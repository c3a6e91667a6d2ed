// The device loader end to end: memory access, the block plan and the Divo-Zovavez's and display
// remote's blocks against the simulated gateway and its devices over a pseudo-terminal.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "LinkTestSupport.h"
#include "comm/CommServices.h"
#include "comm/DeviceLoader.h"
#include "comm/MemoryStrings.h"
#include "comm/MsgSend.h"
#include "images/ParameterImage.h"
#include "model/CompSender.h"
#include "model/LoadBlocks.h"
#include "model/ModelServices.h"
#include "model/Msg.h"
#include "model/TelegramTypes.h"
#include "model/ZinkoDoc.h"
#include "support/ServiceSlot.h"
#include "support/TestServices.h"

namespace {

using sim::Bytes;

// 196608 is 0x30000, the spelling the serial number message expects further down. Tests that need
// a second device at this number's side use kLoadedDevice + 1 or higher, so the request lists of
// the devices stay apart.
constexpr std::uint32_t kLoadedDevice = 196608;

// Sends the components' own requests straight through the gateway.
class DirectSender final : public CompSender {
public:
    bool Send(CMsg& msg, bool repeat) override { return SendMsg(TestServices(), msg, repeat, 0); }
};

// Common ground for the loader tests: one simulated gateway line, one project document and one
// loader bound to it. Tests act on the loader and then judge it by the requests the simulated
// device recorded, the component's image and masks, and the user interface calls.
class DeviceLoaderTest : public LinkTest {
protected:
    // The base set-up comes first because the line is opened on what it prepares. The operation
    // state is replaced as a whole before its kind is set; the other way round the fresh state
    // would wipe the kind again.
    void SetUp() override {
        LinkTest::SetUp();
        OpenLine();
        // Points at a member of the fixture, so it has to be set anew for each test object.
        // Requests that components send themselves, such as SendCommand18, then reach the same
        // simulated line as the loader's own telegrams.
        ModelServicesOf(TestServices()).compSender = &sender;
        // Telegrams carry a sequence number. Starting the counter afresh makes a frame
        // reproducible byte for byte, whichever test ran before.
        ResetSequenceCounter(TestState());
        OperationState(TestState()) = LongOperationState{};
        // The kind steers what the loader does with several blocks, for instance 16 and 28. Tests
        // about another kind of operation overwrite this default before they call the loader.
        OperationState(TestState()).kind = OperationKind::ReadInWithCleanup;
    }
    // The state lives in the shared test services and not in the fixture, so a kind or a resend
    // count left here would reach the next test.
    void TearDown() override {
        OperationState(TestState()) = LongOperationState{};
        LinkTest::TearDown();
    }

    // version: major in the low byte.
    CComp& AddComp(int type, std::uint16_t version = 0, std::uint32_t id = kLoadedDevice) {
        // The document owns the component through a unique_ptr, so the returned reference stays
        // valid when later calls make the vector grow. The same number is registered with the
        // simulator; both sides must agree on it for a request to find its device.
        doc.comps.push_back(std::make_unique<CComp>(TestServices(), type, id, true, version));
        sim.AddDevice(id);
        return *doc.comps.back();
    }

    // The memory requests the device got, as "address,count" (checksums as "crc address").
    std::vector<std::string> Pieces(std::uint32_t id = kLoadedDevice, std::size_t from = 0) const {
        std::vector<std::string> pieces;
        const auto requests = sim.DeviceRequests(id);
        // The start index counts requests of every message type, not just the memory ones. That is
        // why a value taken from RequestCount() beforehand can be passed in to see what came after
        // it.
        for (std::size_t i = from; i < requests.size(); ++i) {
            const sim::Telegram& t = requests[i];
            if (t.msgType != MSG_GET_EEPROM && t.msgType != MSG_SET_EEPROM) continue;
            // The data type decides how wide the address is: four bytes for the two 32-bit kinds,
            // otherwise two. The count byte follows directly. A payload 2C 01 08 is thus address
            // 0x012C and count 8, shown as "300,8".
            const bool wide = t.dataType == MEMORY32 || t.dataType == MEMORY32_REQ;
            const std::size_t a = wide ? 4 : 2;
            // A payload that ends with the address has no count byte, and reading t.payload[a]
            // would run past its end.
            if (t.payload.size() <= a) continue;
            pieces.push_back(std::to_string(sim::GetLE(t.payload.data(), a)) + "," +
                             std::to_string(t.payload[a]));
        }
        return pieces;
    }
    std::vector<int> MessageTypes(std::uint32_t id = kLoadedDevice) const {
        std::vector<int> types;
        for (const sim::Telegram& t : sim.DeviceRequests(id)) types.push_back(t.msgType);
        return types;
    }
    // Counts requests of all message types, including those Pieces() leaves out, so zero here
    // means the device heard nothing whatever.
    std::size_t RequestCount(std::uint32_t id = kLoadedDevice) const {
        return sim.DeviceRequests(id).size();
    }

    DirectSender sender;
    // Declared before the loader, which is constructed with it. Members are destroyed in reverse
    // order, so the document also outlives the loader.
    CZinkoDoc doc{true, TestServices()};
    CDeviceLoader loader{doc};
};

// Builds the list Pieces() should give for a range cut into telegrams. Range(30, 19, 8) yields
// "30,8", "38,8" and "46,3": the last piece takes what is left. A length of zero yields an empty
// list.
std::vector<std::string> Range(int address, int length, int piece) {
    std::vector<std::string> out;
    for (int at = address; at < address + length; at += piece) {
        out.push_back(std::to_string(at) + "," +
                      std::to_string(std::min(piece, address + length - at)));
    }
    return out;
}

// ---- memory access -----------------------------------------------------------------------------

TEST_F(DeviceLoaderTest, AReadOfEightBytesIsExactlyThisFrame) {
    CComp& comp = AddComp(16, 6);
    comp.SendCommand18(TestServices());  // the first telegram after the start
    ASSERT_TRUE(loader.TransferBlock(&comp, 8, 8, nullptr, nullptr, false));
    const std::vector<Bytes> frames = sim.HostFrames();
    ASSERT_GE(frames.size(), 2u);
    // Index 1, because frame 0 is the command sent just before. Ahead of the last three bytes
    // stand 08 00 08: address 8 with the low byte first, then the count 8. The comparison covers
    // the whole frame, so it relies on the sequence counter having been reset in SetUp.
    EXPECT_EQ(frames[1], (Bytes{0x5A, 0x1B, 0x1B, 0x30, 0x00, 0x17, 0x12, 0x81, 0x07,
                                0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03,
                                0x00, 0x07, 0x00, 0x08, 0x00, 0x08, 0x22, 0x91, 0xA5}));
}

TEST_F(DeviceLoaderTest, RangesGoInPiecesOfOneTelegramWithAShortLastOne) {
    // Same type, different version: version 6 gets 8 data bytes a telegram and version 7 gets 24.
    // Eleven bytes therefore split into 8 and 3, and thirty into 24 and 6.
    CComp& narrow = AddComp(16, 6);
    CComp& wide = AddComp(16, 7, kLoadedDevice + 1);
    sim.SetDeviceMemory(kLoadedDevice, 300, Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    ASSERT_TRUE(loader.TransferBlock(&narrow, 300, 11, nullptr, nullptr, false));
    EXPECT_EQ(Pieces(), (std::vector<std::string>{"300,8", "308,3"}));
    EXPECT_EQ(Bytes(narrow.parameterImage.begin() + 300, narrow.parameterImage.begin() + 311),
              (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));

    // WriteBlock takes its bytes from the component's own parameter image, so the device memory is
    // compared with the image and not with a separate buffer.
    ASSERT_TRUE(loader.WriteBlock(&wide, 300, 30, nullptr, false, nullptr, false));
    EXPECT_EQ(Pieces(kLoadedDevice + 1), (std::vector<std::string>{"300,24", "324,6"}));
    EXPECT_EQ(sim.DeviceMemory(kLoadedDevice + 1, 300, 30),
              Bytes(wide.parameterImage.begin() + 300, wide.parameterImage.begin() + 330));
}

TEST_F(DeviceLoaderTest, ZeroBytesSendNothingAndBadArgumentsFail) {
    CComp& comp = AddComp(16, 6);
    // An empty block transfer counts as done, even at address 40000, which lies past the end of
    // the image. The calls with a caller's buffer or checksum below take the opposite view and
    // fail on a length of zero.
    EXPECT_TRUE(loader.TransferBlock(&comp, 100, 0, nullptr, nullptr, false));
    EXPECT_TRUE(loader.WriteBlock(&comp, 100, 0, nullptr, false, nullptr, false));
    EXPECT_TRUE(loader.TransferBlock(&comp, 40000, 0, nullptr, nullptr, false));
    std::vector<std::uint8_t> out;
    EXPECT_FALSE(loader.ReadMemory(&comp, &out, 100, 0, nullptr, false));
    EXPECT_FALSE(loader.ReadMemory(&comp, nullptr, 100, 4, nullptr, false));
    // 0x10000 needs a 17th bit, and the last argument asks for the narrow address form, so the
    // request is refused before a telegram is built.
    EXPECT_FALSE(loader.TransferBlock(&comp, 0x10000, 4, nullptr, nullptr, false));
    EXPECT_FALSE(loader.TransferBlock(nullptr, 100, 4, nullptr, nullptr, false));
    std::uint16_t crc = 0;
    EXPECT_FALSE(loader.ReadMemoryCrc(&comp, 100, 0, &crc, false));
    EXPECT_FALSE(loader.ReadMemoryCrc(&comp, 100, 4, nullptr, false));
    // A write whose bytes the image does not hold is refused rather than sent short.
    EXPECT_FALSE(loader.WriteBlock(&comp, 29998, 8, nullptr, false, nullptr, false));
    // Waits until the simulator has taken what is on the line. Counting earlier could miss a
    // telegram still under way and let the zero pass wrongly.
    ASSERT_TRUE(sim.WaitUntilLineTaken());
    EXPECT_EQ(RequestCount(), 0u);
}

TEST_F(DeviceLoaderTest, ADroppedAnswerIsRepeatedWithTheSameSequenceNumberAndCounted) {
    CComp& comp = AddComp(16, 6);
    sim.SetDeviceFault(kLoadedDevice, sim::Fault::AnswerOnSecondTry);
    ASSERT_TRUE(loader.TransferBlock(&comp, 8, 8, nullptr, nullptr, false));
    const auto requests = sim.DeviceRequests(kLoadedDevice);
    ASSERT_EQ(requests.size(), 2u);
    // The repeat must carry the number of the first try, which marks both as one request. The
    // resend count tallies repeats and not tries: two requests give one.
    EXPECT_EQ(requests[0].sequence, requests[1].sequence);
    EXPECT_EQ(OperationState(TestState()).resendCount, 1u);
}

TEST_F(DeviceLoaderTest, TriesAndWaitsByKindOfRequest) {
    CComp& comp = AddComp(16, 6);
    sim.SetDeviceFault(kLoadedDevice, sim::Fault::NoAnswer);
    // One row per kind of request, with the number of tries expected when nobody answers and the
    // least wait after each try. The function runs the request itself, so the loop below can treat
    // reads and writes alike.
    struct Case {
        const char* what;
        std::function<bool()> run;
        std::size_t tries;
        long gapMs;
    };
    const Bytes four{1, 2, 3, 4};
    const Case cases[] = {
        {"read", [&] { return loader.TransferBlock(&comp, 8, 4, nullptr, nullptr, false); }, 2,
         1000},
        {"write", [&] { return loader.WriteBlock(&comp, 8, 4, nullptr, false, nullptr, false); }, 2,
         1000},
        {"windowed write", [&] { return loader.WriteMemory(&comp, &four, 8, 4, nullptr, false); },
         4, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Requests pile up in the simulator across the cases, so each case is judged by the
        // difference. The resend count is set back for the same reason.
        const std::size_t before = RequestCount();
        OperationState(TestState()).resendCount = 0;
        const auto start = SteadyClock::now();
        EXPECT_FALSE(c.run());
        const long took = MillisSince(start);
        ASSERT_TRUE(sim.WaitUntilLineTaken());
        EXPECT_EQ(RequestCount() - before, c.tries);
        // The first try is no resend: two tries count 1, four tries count 3. In time, two waits of
        // 1000 ms need at least 1998 ms here and four waits of 500 ms at least 1996 ms, one
        // millisecond being allowed per wait.
        EXPECT_EQ(OperationState(TestState()).resendCount, c.tries - 1);
        // Each wait counts whole milliseconds.
        EXPECT_GE(took, static_cast<long>(c.tries) * (c.gapMs - 1));
    }
}

TEST_F(DeviceLoaderTest, ASingleTryRequestIsNotRepeated) {
    CComp& comp = AddComp(16, 6);
    sim.SetDeviceFault(kLoadedDevice, sim::Fault::NoAnswer);
    {
        // The inner braces end the scope object's life before the checks. While it lives a request
        // gets one try; the check after the block shows that the mode is off again once it is
        // gone.
        const SingleTryScope single(TestState());
        EXPECT_FALSE(loader.TransferBlock(&comp, 8, 8, nullptr, nullptr, false));
    }
    EXPECT_FALSE(IsSingleTryOn(TestState()));
    EXPECT_EQ(RequestCount(), 1u);
    EXPECT_EQ(OperationState(TestState()).resendCount, 0u);
}

TEST_F(DeviceLoaderTest, WithoutAnOpenInterfaceARequestFailsAtOnce) {
    CComp& comp = AddComp(16, 6);
    GatewayClosePort(TestState());
    const OwnWaitClock clock;
    EXPECT_FALSE(loader.TransferBlock(&comp, 8, 8, nullptr, nullptr, false));
    // 500 ms is the shortest reply wait in the table of tries above. Staying below it shows that
    // the loader gave up without waiting for an answer that cannot come.
    EXPECT_LT(clock.Ms(), 500);
    EXPECT_EQ(OperationState(TestState()).resendCount, 0u);
}

TEST_F(DeviceLoaderTest, TableTransfersStopAtTheFirstEmptyRecord) {
    // The routing table (15-byte records) of an actuator of version 7, 24 bytes a telegram.
    CComp& comp = AddComp(16, 7);
    // The address is asked of the component rather than written down, since the expected pieces
    // are relative to it. The length covers 15 records of 15 bytes, 225 in all.
    const auto address = static_cast<std::uint32_t>(comp.GetRoutingTableAddress());
    const std::uint32_t length = 15 * 15;
    Bytes used(15, 0x11);
    Bytes empty(15, 0x33);
    std::fill(empty.begin() + 1, empty.begin() + 5, 0);

    sim.SetDeviceMemory(kLoadedDevice, address, empty);
    ASSERT_TRUE(
        loader.TransferBlock(&comp, address, length, &doc.emptySensorEntry, nullptr, false));
    // The first telegram brings 24 bytes and so the whole first record. That record already
    // matches the empty pattern, and the other nine telegrams of the table are saved.
    EXPECT_EQ(Pieces().size(), 1u);

    // Three used records, the fourth empty (bytes 45..59): the telegram that carries byte 59.
    for (std::uint32_t r = 0; r < 3; ++r)
        sim.SetDeviceMemory(kLoadedDevice, address + 15 * r, used);
    sim.SetDeviceMemory(kLoadedDevice, address + 45, empty);
    const std::size_t before = RequestCount();
    ASSERT_TRUE(
        loader.TransferBlock(&comp, address, length, &doc.emptySensorEntry, nullptr, false));
    // The pieces cover bytes 0 to 23, 24 to 47 and 48 to 71. The empty record begins in the second
    // piece but ends in the third, so the loader can recognise it only after that one.
    EXPECT_EQ(Pieces(kLoadedDevice, before),
              (std::vector<std::string>{std::to_string(address) + ",24",
                                        std::to_string(address + 24) + ",24",
                                        std::to_string(address + 48) + ",24"}));

    // A record that differs in one byte that is not a wildcard does not match: all of it goes.
    Bytes almost = empty;
    // Byte 2 lies among bytes 1 to 4, whose zeros make the record match; the 0x33 in the remaining
    // bytes did not hinder the match above. One value other than zero there is enough to keep the
    // record in use.
    almost[2] = 1;
    for (std::uint32_t r = 0; r < 15; ++r)
        sim.SetDeviceMemory(kLoadedDevice, address + 15 * r, almost);
    const std::size_t before2 = RequestCount();
    ASSERT_TRUE(
        loader.TransferBlock(&comp, address, length, &doc.emptySensorEntry, nullptr, false));
    EXPECT_EQ(Pieces(kLoadedDevice, before2).size(), 10u);  // 225 bytes in pieces of 24
}

TEST_F(DeviceLoaderTest, ReadAndWriteMemoryGoThroughTheWindow) {
    CComp& comp = AddComp(70);
    const Bytes bytes{9, 8, 7, 6, 5};
    // The address does not fit 16 bits, so the last argument asks for the wide form. The bytes
    // come from the caller's buffer, and the component's parameter image is not what is being
    // sent.
    ASSERT_TRUE(loader.WriteMemory(&comp, &bytes, 0x80016800, 5, nullptr, true));
    EXPECT_EQ(sim.DeviceMemory(kLoadedDevice, 0x80016800, 5), bytes);
    // The vector starts with one byte on purpose: ReadMemory appends to what the caller passes and
    // does not replace it, so the 1 must still stand in front of the five bytes read.
    std::vector<std::uint8_t> out{1};
    ASSERT_TRUE(loader.ReadMemory(&comp, &out, 0x80016800, 5, nullptr, true));
    EXPECT_EQ(out, (Bytes{1, 9, 8, 7, 6, 5}));
    // The window is in place for the length of one call. Afterwards its base is back at -1 and its
    // buffer is empty, so a later block transfer works on the parameter image again.
    EXPECT_EQ(comp.windowBase, -1);
    EXPECT_TRUE(comp.secondImage.empty());
}

TEST_F(DeviceLoaderTest, TheDeviceChecksumIsSeededWithTheStartValue) {
    CComp& comp = AddComp(16, 6);
    const Bytes data{0x10, 0x20, 0x30, 0x40, 0x50};
    sim.SetDeviceMemory(kLoadedDevice, 500, data);
    std::uint16_t crc = 0x1234;
    // The checksum variable serves both ways: it carries the start value in and the result out. A
    // caller can thus chain ranges, but must set it before the first call, as is done again with 7
    // for the second device.
    ASSERT_TRUE(loader.ReadMemoryCrc(&comp, 500, 5, &crc, false));
    EXPECT_EQ(crc, sim::Crc16(data.data(), data.size(), 0x1234));

    CComp& eci = AddComp(70, 0, kLoadedDevice + 1);
    sim.SetDeviceMemory(kLoadedDevice + 1, 0x80016800, data);
    crc = 7;
    ASSERT_TRUE(loader.ReadMemoryCrc(&eci, 0x80016800, 5, &crc, true));
    EXPECT_EQ(crc, sim::Crc16(data.data(), data.size(), 7));
}

TEST_F(DeviceLoaderTest, AnUnansweredSerialNumberWriteNamesBothNumbers) {
    CComp& comp = AddComp(16, 6);
    // 196700 is 0x3005C. The image gets it low byte first at addresses 4 to 7, as 5C 00 03 00,
    // which is the four-byte write "4,4" that the device records.
    comp.sampleSerial = 196700;
    // The image holds the new number, as the load's image build leaves it.
    for (std::size_t i = 0; i < 4; ++i) comp.parameterImage[4 + i] = (196700 >> (8 * i)) & 0xFF;
    sim.SetDeviceFault(kLoadedDevice, sim::Fault::NoAnswer);
    EXPECT_FALSE(loader.LoadDeviceConfig(comp, 10));
    // Without an answer the component keeps its old number. The program cannot tell which of the
    // two the device now has, and so the message has to name both.
    EXPECT_EQ(comp.id, kLoadedDevice);
    ASSERT_EQ(ui.CountMessages(memory_text::kSerialChangeUnanswered), 1);
    const std::string& text = ui.calls.back().text;
    const std::string name = comp.GetName();
    EXPECT_EQ(text, "Achtung! '" + name +
                        "' hat auf das Laden der Seriennummer keine Antwort "
                        "geliefert. '" +
                        name +
                        "' hat nun entweder die alte Seriennummer '196608' "
                        "(= 0x30000 ) oder die neue Seriennummer '196700' (= 0x3005c).");
    // The first try reached the device, which took the new number and only its answer went
    // missing; the repeat to the old number reached no device.
    EXPECT_EQ(Pieces(196700), std::vector<std::string>{"4,4"});
    EXPECT_EQ(Pieces(), std::vector<std::string>{});
}

// ---- the block plan ----------------------------------------------------------------------------

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST_F(DeviceLoaderTest, PiecesPerTypeVersionAndBit) {
    // One row is one block transfer: device type, version, block bit and direction, then the
    // memory requests expected in their order. An empty list means that the call succeeds without
    // a memory telegram, as with the write of bit 4.
    struct Case {
        int type;
        std::uint16_t version;
        int bit;
        bool write;
        std::vector<std::string> pieces;
    };
    // Direction can change the cut. Type 23 writes 280 and 284 as single bytes and leaves those
    // between alone, while its read fetches 280 to 284 in one piece. Type 65 at version 10 steps
    // by 24 bytes from 1200: four full pieces and one of 19.
    const Case cases[] = {
        // The switching actuator below version 7: the lead-in byte, then its 8-byte block.
        {16, 6, 5, true, {"49,1", "222,8"}},
        {16, 6, 5, false, {"49,1", "222,8"}},
        // "Küche" and its terminating zero lie in the first telegram.
        {16, 6, 11, true, {"50,8"}},
        {16, 6, 4, false, {"8,8"}},
        {16, 6, 4, true, {}},
        {16, 6, 14, true, {"16,2"}},
        {16, 6, 15, false, {"100,8", "108,1"}},
        {16, 6, 17, true, Range(300, 40, 8)},
        {16, 6, 18, false, Range(30, 19, 8)},
        {16, 6, 19, false, {"118,2"}},
        {16, 6, 21, true, {"18,8"}},
        {16, 6, 22, true, {"26,2", "120,8", "128,2"}},
        {16, 6, 25, true, {"92,1"}},
        {16, 6, 25, false, {}},
        {16, 6, 29, true, {}},
        // The room controller from version 10 has ten measurement bytes at 280.
        {5, 10, 24, true, {"280,8", "288,2"}},
        {5, 9, 24, false, {"280,8"}},
        {5, 9, 5, true, Join({{"49,1"}, Range(222, 11, 8), {"280,1"}})},
        {23, 1, 5, true, Join({{"49,1"}, Range(222, 21, 8), {"280,1", "284,1"}})},
        {23, 1, 5, false, Join({{"49,1"}, Range(222, 21, 8), {"280,5"}})},
        {55, 1, 5, true, Range(222, 15, 8)},
        {65, 10, 5, false, Join({{"49,1", "72,1"}, Range(1200, 115, 24), {"270,2"}})},
    };
    std::uint32_t id = kLoadedDevice;
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " v" + std::to_string(c.version) + " bit " +
                     std::to_string(c.bit) + (c.write ? " W" : " R"));
        // Raising the number first gives each case a device of its own with an empty request list,
        // so Pieces(id) needs no start index and no case sees the traffic of another.
        CComp& comp = AddComp(c.type, c.version, ++id);
        comp.name = "Küche";
        // Rules first, then the image, since the write cases send their bytes out of that image.
        ApplyLoadRules(TestServices(), comp);
        BuildParameterImage(TestServices(), comp);
        sim.SetDeviceMemory(id, 50, Bytes{'K', 0xFC, 'c', 'h', 'e', 0});
        EXPECT_TRUE(c.write ? loader.LoadDeviceConfig(comp, c.bit)
                            : loader.ReadDeviceBlock(comp, c.bit));
        EXPECT_EQ(Pieces(id), c.pieces);
    }
}

// Covers block numbers without a transfer behind them as well as -1 and 32, which lie outside a
// 32-bit mask. Both directions must return false, and the final count shows that no telegram went
// out for them.
TEST_F(DeviceLoaderTest, NoBlockBitsFailInBothDirections) {
    CComp& comp = AddComp(16, 6);
    for (const int bit : {0, 1, 2, 30, 31, -1, 32}) {
        EXPECT_FALSE(loader.LoadDeviceConfig(comp, bit)) << bit;
        EXPECT_FALSE(loader.ReadDeviceBlock(comp, bit)) << bit;
    }
    EXPECT_FALSE(loader.LoadDeviceConfig(comp, 16));  // the reception table is read only
    EXPECT_EQ(RequestCount(), 0u);
}

TEST_F(DeviceLoaderTest, CommandBlocksAwaitNoAnswer) {
    CComp& comp = AddComp(16, 6);
    sim.SetDeviceFault(kLoadedDevice, sim::Fault::NoAnswer);
    // The device is mute, and still each call returns true, because these blocks are plain
    // commands whose answer nobody waits for. The order of the bits is the order of the message
    // types expected below: 3 gives 19, 19 gives 103, 20 gives 102 and 23 gives 112.
    for (const int bit : {3, 19, 20, 23}) EXPECT_TRUE(loader.LoadDeviceConfig(comp, bit)) << bit;
    ASSERT_TRUE(sim.WaitUntilLineTaken());
    EXPECT_EQ(MessageTypes(), (std::vector<int>{19, 103, 102, 112}));
    const auto requests = sim.DeviceRequests(kLoadedDevice);
    EXPECT_EQ(requests[2].dataType, 13);
    // The third request belongs to bit 20. Its payload begins with 1000 as two bytes, low byte
    // first: E8 03.
    EXPECT_EQ(sim::GetLE(requests[2].payload.data(), 2), 1000u);
}

TEST_F(DeviceLoaderTest, FactoryResetWaitsForTheDevicesAcknowledge) {
    CComp& comp = AddComp(16, 6);
    // The acknowledge comes 600 ms late, yet a single MSG_FACTORY is expected. A shorter wait
    // would have sent the reset twice. The two memory writes at 120 and 128 go ahead of it.
    sim.SetFactoryResetDelay(kLoadedDevice, 600);
    EXPECT_TRUE(loader.LoadDeviceConfig(comp, 7));
    EXPECT_EQ(MessageTypes(), (std::vector<int>{MSG_SET_EEPROM, MSG_SET_EEPROM, MSG_FACTORY}));
    EXPECT_EQ(Pieces(), (std::vector<std::string>{"120,8", "128,2"}));
}

TEST_F(DeviceLoaderTest, ClockBlockSendsTimeAndDateEachAcknowledged) {
    CComp& remote = AddComp(65, 10);
    EXPECT_TRUE(loader.LoadDeviceConfig(remote, 27));
    EXPECT_EQ(MessageTypes(), (std::vector<int>{MSG_TIME, MSG_DATE}));
    CComp& actuator = AddComp(16, 6, kLoadedDevice + 1);
    // An actuator of type 16 has no clock to set. The block still counts as done, so a walk over
    // the pending blocks would not stop at it.
    EXPECT_TRUE(loader.LoadDeviceConfig(actuator, 27));
    EXPECT_TRUE(MessageTypes(kLoadedDevice + 1).empty());
}

TEST_F(DeviceLoaderTest, ChangedTargetsStopAtTheFirstFailedWrite) {
    CComp& comp = AddComp(22, 6);
    while (comp.targetEntries.size() < 6)
        comp.targetEntries.push_back(std::make_unique<CTargetEntry>());
    ASSERT_GE(comp.GetTargetCount(), 6);
    for (const auto& e : comp.targetEntries) e->Changed = 0;
    for (int i = 0; i < 6; ++i) comp.targetEntries[static_cast<std::size_t>(i)]->Changed = 1;
    const int table = comp.GetTargetTableAddress();
    // Entries are ten bytes apart, so offset 30 is the start of the fourth one. The device ignores
    // requests to that address and answers the others.
    sim.SetDeafAddress(kLoadedDevice, static_cast<std::uint32_t>(table + 30));
    comp.pendingMask = loadblocks::kTargetTable;

    EXPECT_FALSE(loader.LoadPendingBlocks(comp, true));
    for (int i = 0; i < 6; ++i) {
        // A flag is cleared as soon as its own entry has been written. Entries 0 to 2 are through,
        // entry 3 failed, and 4 and 5 were not tried, so those three keep their flags and a later
        // load can take up there.
        EXPECT_EQ(comp.targetEntries[static_cast<std::size_t>(i)]->Changed, i < 3 ? 0u : 1u) << i;
    }
    EXPECT_TRUE(comp.IsBlockPending(TestState(), loadblocks::kTargetTable));
    const std::string t = std::to_string(table);
    // Each ten-byte entry goes as 8 and 2 bytes. The last two pieces are equal because the
    // unanswered write to the fourth entry is tried twice before the walk ends.
    EXPECT_EQ(Pieces(), (std::vector<std::string>{
                            t + ",8", std::to_string(table + 8) + ",2",
                            std::to_string(table + 10) + ",8", std::to_string(table + 18) + ",2",
                            std::to_string(table + 20) + ",8", std::to_string(table + 28) + ",2",
                            std::to_string(table + 30) + ",8", std::to_string(table + 30) + ",8"}));
}

TEST_F(DeviceLoaderTest, LoadWalkClearsLoadedBitsAndStopsAtAPendingReceptionTable) {
    CComp& comp = AddComp(16, 6);
    // Three pending blocks around the stopping point: the delay class is written and its bit
    // cleared, the reception table cannot be loaded and ends the walk, and the sample case is not
    // reached. Both later bits therefore stay set, the result is false and the closing beep is
    // missing.
    comp.pendingMask =
        loadblocks::kDelayClass | loadblocks::kReceptionTable | loadblocks::kSampleCase;
    EXPECT_FALSE(loader.LoadPendingBlocks(comp, false));
    EXPECT_EQ(comp.pendingMask, loadblocks::kReceptionTable | loadblocks::kSampleCase);
    EXPECT_EQ(Pieces(), (std::vector<std::string>{"16,2"}));
    EXPECT_EQ(std::count_if(ui.calls.begin(), ui.calls.end(),
                            [](const auto& c) { return c.kind == "beep"; }),
              0);
}

TEST_F(DeviceLoaderTest, LoadWalkWithNothingPendingStillBeepsAndRestartsWhenABlockNeedsIt) {
    CComp& comp = AddComp(16, 6);
    comp.pendingMask = 0;
    EXPECT_TRUE(loader.LoadPendingBlocks(comp, false));
    ASSERT_TRUE(sim.WaitUntilLineTaken());
    EXPECT_EQ(RequestCount(), 0u);
    EXPECT_EQ(ui.calls.back().kind, "beep");

    // Radio registers take effect with a restart, so the walk ends with MSG_KILL after the block
    // itself, and the mask is empty by then.
    comp.pendingMask = loadblocks::kRadioRegisters;
    EXPECT_TRUE(loader.LoadPendingBlocks(comp, true));
    ASSERT_TRUE(sim.WaitUntilLineTaken());
    EXPECT_EQ(MessageTypes().back(), MSG_KILL);
    EXPECT_EQ(comp.pendingMask, 0u);
}

TEST_F(DeviceLoaderTest, AnAbortStopsLoadingButTheRestartStillGoes) {
    CComp& comp = AddComp(16, 6);
    comp.pendingMask = loadblocks::kRadioRegisters | loadblocks::kDelayClass;
    comp.resetMark = 1;  // the device is to restart after this load
    // Requested before the walk starts, so no block is sent and both bits stay pending. The
    // restart noted in resetMark is still carried out and the mark cleared, and the abort is not
    // reported as a failure: the result is true.
    SetAbortRequested(TestState(), true);
    EXPECT_TRUE(loader.LoadPendingBlocks(comp, true));
    ASSERT_TRUE(sim.WaitUntilLineTaken());
    EXPECT_EQ(comp.pendingMask, loadblocks::kRadioRegisters | loadblocks::kDelayClass);
    EXPECT_EQ(MessageTypes(), (std::vector<int>{MSG_KILL}));
    EXPECT_EQ(comp.resetMark, 0);
}

TEST_F(DeviceLoaderTest, ReadWalkTakesThePasswordBeforeTheParametersAndLogsNoPasswordByte) {
    CComp& comp = AddComp(16, 6);
    const Bytes password{'g', 'e', 'h', 'e', 'i', 'm', 'X', 'Y', 'Z'};
    sim.SetDeviceMemory(kLoadedDevice, 8, Bytes{16, 0, 6, 0});  // type 16, version 6
    sim.SetDeviceMemory(kLoadedDevice, 30, password);
    // A set bit means already read. Everything but three blocks is marked, which leaves the walk
    // with identification, password and parameters to fetch.
    comp.readMask = loadblocks::kAll & ~(loadblocks::kIdentification | loadblocks::kParameters |
                                         loadblocks::kPassword);
    ASSERT_TRUE(loader.ReadUnreadBlocks(comp, true));
    // The order matters: identification at 8, then the password at 30 to 48, then the parameters
    // at 49 and 222. The password has to be known before the parameters because a selective
    // read-in decides by it whether they are read at all.
    EXPECT_EQ(Pieces(), Join({{"8,8"}, Range(30, 19, 8), {"49,1", "222,8"}}));
    EXPECT_EQ(comp.readMask, loadblocks::kAll);
    EXPECT_EQ(comp.password.substr(0, 6), "geheim");

    bool logged = false;
    for (const auto& msg : doc.messageLog) {
        // Looks for the first three password bytes in both forms a message is kept in, the payload
        // and the raw frame. Masking one of them alone would still leave the text in the log.
        for (const auto* bytes : {&msg->payload, &msg->raw}) {
            logged |= std::search(bytes->begin(), bytes->end(), password.begin(),
                                  password.begin() + 3) != bytes->end();
        }
    }
    EXPECT_FALSE(logged);
    // Without this the search above would also pass on an empty log and prove nothing.
    EXPECT_FALSE(doc.messageLog.empty());
}

TEST_F(DeviceLoaderTest, ARoomManagersSecretsAreMaskedInTheLogOnly) {
    CComp& comp = AddComp(16, 6);
    sim.SetDeviceMemory(kLoadedDevice, 19810, Bytes{1, 2, 3, 4, 5, 6, 7, 8});
    // The component is of type 16 and not of the type used for the Divo-Zovavez below, so the
    // masking goes by the address. Of the eight bytes at 19810 the fourth and fifth, at 19813 and
    // 19814, are starred in the log, while the image keeps the real values.
    ASSERT_TRUE(loader.TransferBlock(&comp, 19810, 8, nullptr, nullptr, false));
    EXPECT_EQ(Bytes(comp.parameterImage.begin() + 19810, comp.parameterImage.begin() + 19818),
              (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_EQ(doc.messageLog.size(), 1u);
    const CMsg& logged = *doc.messageLog.front();
    // Skips two address bytes and the count byte, so that the data alone is compared.
    EXPECT_EQ(Bytes(logged.payload.begin() + 3, logged.payload.end()),
              (Bytes{1, 2, 3, '*', '*', 6, 7, 8}));
    const Bytes& raw = logged.raw;
    // The masked payload must be found inside the raw frame as well, so both copies in the log
    // carry the same stars.
    EXPECT_NE(std::search(raw.begin(), raw.end(), logged.payload.begin(), logged.payload.end()),
              raw.end());
}

TEST_F(DeviceLoaderTest, AReachableDeviceIsCountedOnce) {
    CComp& comp = AddComp(16, 6);
    // Asked twice on purpose: the second answer from the same device must not raise the count to
    // 2.
    EXPECT_TRUE(loader.ReadDeviceBlock(comp, 28));
    EXPECT_TRUE(loader.ReadDeviceBlock(comp, 28));
    EXPECT_EQ(loader.reachableCount, 1u);
    sim.SetDeviceFault(kLoadedDevice, sim::Fault::NoAnswer);
    EXPECT_FALSE(loader.ReadDeviceBlock(comp, 28));
    // In a load the block is not asked for, and its write fails only there.
    OperationState(TestState()).kind = OperationKind::LoadOrPlainReadIn;
    EXPECT_FALSE(loader.LoadDeviceConfig(comp, 28));
    OperationState(TestState()).kind = OperationKind::ReceptionQuality;
    // The device is still mute. A load reports that as a failure, whereas under ReceptionQuality
    // the same call on the same block returns true.
    EXPECT_TRUE(loader.LoadDeviceConfig(comp, 28));
}

TEST_F(DeviceLoaderTest, ReceptionTableReadIsSingleTryAndConfirmed) {
    CComp& comp = AddComp(16, 6);
    Bytes first(5, 0);
    first[4] = 80;
    sim.SetDeviceMemory(kLoadedDevice, 900, Bytes{1, 2, 3, 4, 90});
    // Records here have five bytes. The second one has four zeros in front and counts as the end
    // of the table although its last byte is 80. It lies at 905 to 909, so the telegram from 908
    // completes it and no third one is asked for.
    sim.SetDeviceMemory(kLoadedDevice, 905, first);
    EXPECT_TRUE(loader.ReadDeviceBlock(comp, 16));
    EXPECT_EQ(Pieces(), (std::vector<std::string>{"900,8", "908,8"}));
    EXPECT_EQ(MessageTypes().back(), 19);
    EXPECT_TRUE(comp.readMask & loadblocks::kTableConfirmation);

    // During a load only the mask changes.
    OperationState(TestState()).kind = OperationKind::LoadOrPlainReadIn;
    comp.readMask = 0;
    const std::size_t before = RequestCount();
    EXPECT_TRUE(loader.ReadDeviceBlock(comp, 16));
    EXPECT_EQ(RequestCount(), before);
    // Compared as a whole: during a load the table's own bit is set, but not the confirmation bit,
    // as no confirming telegram was sent either.
    EXPECT_EQ(comp.readMask, loadblocks::kReceptionTable);
}

// Records what the loader reports instead of drawing it, so that the order and the values of the
// steps can be compared.
class PositionsBar final : public ProgressBar {
public:
    void SetRange(std::int64_t lowest, std::int64_t highest) override { range = {lowest, highest}; }
    void SetPos(std::int64_t pos) override { positions.push_back(pos); }
    std::pair<std::int64_t, std::int64_t> range;
    std::vector<std::int64_t> positions;
};

TEST_F(DeviceLoaderTest, TheProgressBarFollowsThePieces) {
    CComp& comp = AddComp(16, 6);
    PositionsBar bar;
    ASSERT_TRUE(loader.TransferBlock(&comp, 300, 20, nullptr, &bar, false));
    EXPECT_EQ(bar.range, (std::pair<std::int64_t, std::int64_t>{300, 320}));
    // Positions are addresses and not byte counts. The bar starts at 300, moves on after each
    // piece and ends at 320, the upper end of its range, although the last piece is just four
    // bytes long.
    EXPECT_EQ(bar.positions, (std::vector<std::int64_t>{300, 308, 316, 320}));
}

TEST_F(DeviceLoaderTest, ARangeThatLeavesSixteenBitAddressingIsRefusedWithoutATelegram) {
    CComp& comp = AddComp(16, 6);
    // Marks the bottom of the memory. A write of 16 bytes from 0xFFF8 would reach 0x10008, and
    // with 16-bit addresses its second half would wrap round to 0 to 7. The check after the
    // refused calls shows that these bytes were not touched.
    sim.SetDeviceMemory(kLoadedDevice, 0, Bytes(8, 0x11));
    const Bytes bytes(16, 0x77);
    EXPECT_FALSE(loader.WriteMemory(&comp, &bytes, 0xFFF8, 16, nullptr, false));
    std::vector<std::uint8_t> out;
    EXPECT_FALSE(loader.ReadMemory(&comp, &out, 0xFFF8, 16, nullptr, false));
    std::uint16_t crc = 0;
    EXPECT_FALSE(loader.ReadMemoryCrc(&comp, 0, 0x10000, &crc, false));
    ASSERT_TRUE(sim.WaitUntilLineTaken());
    EXPECT_EQ(RequestCount(), 0u);
    EXPECT_EQ(sim.DeviceMemory(kLoadedDevice, 0, 8), Bytes(8, 0x11));
    // The last 16-bit address itself is fine.
    EXPECT_TRUE(loader.WriteMemory(&comp, &bytes, 0xFFF0, 16, nullptr, false));
}

TEST_F(DeviceLoaderTest, AReadBeyondTheImageFailsWithoutATelegram) {
    CComp& comp = AddComp(16, 6);
    // Starts four bytes before the end of the image and asks for eight, so half of the answer
    // would have no place. The request is refused before sending and not after the answer has
    // come.
    EXPECT_FALSE(loader.TransferBlock(&comp, CComp::kImageSize - 4, 8, nullptr, nullptr, false));
    ASSERT_TRUE(sim.WaitUntilLineTaken());
    EXPECT_EQ(RequestCount(), 0u);
}

TEST_F(DeviceLoaderTest, MarkedSensorEntriesGetTheirFlagByteAlone) {
    CComp& comp = AddComp(16, 6);
    // The three entries cover the cases by their flag bits: 0x8000 marks an entry, 0x0100 says its
    // byte has been written, and the low byte holds the plain flags. The first is marked and
    // unwritten, the second unmarked, the third marked and written.
    comp.AppendSensorEntry(1001, 0, 0)->Flags = 0x8005;
    comp.AppendSensorEntry(1002, 0, 0)->Flags = 0x0005;
    comp.AppendSensorEntry(1003, 0, 0)->Flags = 0x8105;  // already written
    // The flag byte is the seventh byte of a record. The 0x77 put into the image there is a value
    // the test can see being replaced.
    const int at = comp.GetSensorTableAddress() + 6;
    comp.parameterImage[static_cast<std::size_t>(at)] = 0x77;
    EXPECT_TRUE(loader.ReadDeviceBlock(comp, 3));
    EXPECT_EQ(Pieces(), (std::vector<std::string>{std::to_string(at) + ",1"}));
    // Device and image differ by design: the device gets 0x07, the plain flags 0x05 with 0x02
    // added, while the image keeps 0x05. The entry's own flags go from 0x8005 to 0x8105, which
    // keeps the byte from being sent again in this phase.
    EXPECT_EQ(sim.DeviceMemory(kLoadedDevice, static_cast<std::uint32_t>(at), 1), Bytes{0x07});
    EXPECT_EQ(comp.parameterImage[static_cast<std::size_t>(at)], 0x05);
    EXPECT_EQ(comp.sensorEntries[0]->Flags, 0x8105u);
    EXPECT_EQ(MessageTypes().back(), 19);
    EXPECT_TRUE(comp.readMask & loadblocks::kTableConfirmation);

    // In the reception-table phase every marked entry's plain flags go and the marks are cleared.
    loader.receptionTablePhase = true;
    const std::size_t before = RequestCount();
    EXPECT_TRUE(loader.ReadDeviceBlock(comp, 16));
    // Third entry, two record sizes on. The unmarked second entry is passed over in both phases,
    // so the first two requests after the switch go to the first and the third record. This time
    // the device gets the plain 0x05, without the added bit.
    const int third = at + 2 * comp.GetSensorEntrySize();
    EXPECT_EQ(Pieces(kLoadedDevice, before).front(), std::to_string(at) + ",1");
    EXPECT_EQ(Pieces(kLoadedDevice, before)[1], std::to_string(third) + ",1");
    EXPECT_EQ(sim.DeviceMemory(kLoadedDevice, static_cast<std::uint32_t>(third), 1), Bytes{0x05});
    EXPECT_EQ(comp.sensorEntries[0]->Flags, 0x5u);
    EXPECT_EQ(comp.sensorEntries[2]->Flags, 0x5u);
}

TEST_F(DeviceLoaderTest, AnUnknownVersionEndsTheReadWalkWithTheDeviceSetAside) {
    CComp& comp = AddComp(16, 6);
    sim.SetDeviceMemory(kLoadedDevice, 8, Bytes{16, 0, 99, 0});  // version 99 is unknown
    // Nothing counts as read, so the walk has every block ahead of it. It ends after the
    // identification all the same, as that is the last memory request, and returns true: a device
    // set aside is not a failed transfer.
    comp.readMask = 0;
    EXPECT_TRUE(loader.ReadUnreadBlocks(comp, false));
    EXPECT_EQ(comp.badVersion, 1);
    EXPECT_EQ(Pieces().back(), "8,8");
    EXPECT_EQ(comp.readMask & loadblocks::kPassword, 0u);
    EXPECT_EQ(ui.calls.back().kind, "redraw");
}

TEST_F(DeviceLoaderTest, ASelectiveReadInSetsAsideDevicesWithAnotherPassword) {
    // What the device holds as its password, whether devices without one are accepted too, and
    // whether the device is to be set aside. The wanted password is "Haus" in all rows, so the
    // empty one passes in the last row alone.
    struct Case {
        const char* device;
        bool alsoWithoutPassword;
        bool setAside;
    };
    const Case cases[] = {
        {"Haus", false, false},
        {"Garten", false, true},
        {"", false, true},
        {"", true, false},
    };
    std::uint32_t id = kLoadedDevice;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device) + (c.alsoWithoutPassword ? " +empty" : ""));
        CComp& comp = AddComp(16, 6, ++id);
        // Nineteen zero bytes, the size of the password block, with the text copied to the front.
        // The remaining zeros end the text, and an all-zero block stands for no password.
        Bytes password(19, 0);
        std::copy_n(c.device, std::strlen(c.device), password.begin());
        sim.SetDeviceMemory(id, 8, Bytes{16, 0, 6, 0});
        sim.SetDeviceMemory(id, 30, password);
        loader.selectiveReadIn = SelectiveReadIn{"Haus", c.alsoWithoutPassword};
        comp.readMask = loadblocks::kAll & ~(loadblocks::kIdentification | loadblocks::kPassword |
                                             loadblocks::kParameters);
        EXPECT_TRUE(loader.ReadUnreadBlocks(comp, true));
        EXPECT_EQ(comp.wrongPassword != 0, c.setAside);
        // For a device set aside the parameters' bit must stay clear, which shows that the walk
        // stopped after the password. The call itself returned true in both outcomes.
        EXPECT_EQ((comp.readMask & loadblocks::kParameters) == 0, c.setAside)
            << "parameters not read";
    }
}

TEST_F(DeviceLoaderTest, AZeviVavadursEntryIsLoadedFirstAmongTheFlaggedOnes) {
    CComp& vavadur = AddComp(22, 6, 5000);
    CComp& button = AddComp(1, 0, 5001);
    CComp& comp = AddComp(16, 6);
    // Two flagged entries with an unflagged one between them. The vavadur's stands last and must
    // move to the front, while the two entries of the button follow. The pending mask is empty, so
    // the sorting does not depend on a block being loaded.
    comp.AppendSensorEntry(button.id, 0, 0)->Flags = 4;
    comp.AppendSensorEntry(button.id, 1, 0)->Flags = 0;
    comp.AppendSensorEntry(vavadur.id, 0, 0)->Flags = 4;
    comp.pendingMask = 0;
    EXPECT_TRUE(loader.LoadPendingBlocks(comp, true));
    EXPECT_EQ(comp.sensorEntries[0]->Adress, vavadur.id);
    EXPECT_EQ(comp.sensorEntries[1]->Adress, button.id);
    EXPECT_EQ(comp.sensorEntries[2]->Adress, button.id);

    // A flagged sender that is not in the project leaves the order as it is.
    CComp& other = AddComp(16, 6, kLoadedDevice + 1);
    other.AppendSensorEntry(777, 0, 0)->Flags = 4;
    other.AppendSensorEntry(vavadur.id, 0, 0)->Flags = 4;
    other.pendingMask = 0;
    EXPECT_TRUE(loader.LoadPendingBlocks(other, true));
    // 777 has no component in the document, so the type of that flagged sender cannot be looked
    // up. The order then stays untouched, even though the vavadur's flagged entry would otherwise
    // have moved up.
    EXPECT_EQ(other.sensorEntries[0]->Adress, 777u);
}

TEST_F(DeviceLoaderTest, AnOldSendersTargetTableGivesItsReceiversTheirEntries) {
    CComp& receiver = AddComp(16, 6, 5000);
    CComp& sender = AddComp(1, 2);
    ASSERT_TRUE(sender.IsOldSensorFirmware());
    ASSERT_TRUE(sender.SetTarget(TestState(), 0, receiver.id, receiver.id, 0, 0));
    sender.pendingMask = loadblocks::kTargetTable;
    // Builds the target table through the sender's own image and copies it into the simulated
    // device, so that the device holds exactly what a load would have written there.
    ApplyLoadRules(TestServices(), sender);
    BuildParameterImage(TestServices(), sender);
    const auto table = static_cast<std::size_t>(sender.GetTargetTableAddress());
    const auto size = static_cast<std::size_t>(sender.GetTargetTableSize());
    sim.SetDeviceMemory(kLoadedDevice, static_cast<std::uint32_t>(table),
                        Bytes(sender.parameterImage.begin() + static_cast<long>(table),
                              sender.parameterImage.begin() + static_cast<long>(table + size)));
    // Wipes the targets in the project. Whatever the sender has after the read can then come from
    // the device alone.
    sender.ClearTargets();
    sender.readMask = loadblocks::kAll & ~loadblocks::kTargetTable;
    ASSERT_TRUE(loader.ReadUnreadBlocks(sender, true));
    EXPECT_TRUE(sender.HasTarget(0));
    // The read works in both directions: the sender gets its target back, and the receiver, which
    // was never asked itself, gains a sensor entry for that sender.
    EXPECT_GE(receiver.FindSensorEntry(&sender, 0, 0), 0);
}

// ---- the Ethernet-interface list
// -------------------------------------------------------------------

class EciListTransfer : public DeviceLoaderTest {
protected:
    void SetUp() override {
        DeviceLoaderTest::SetUp();
        for (std::uint32_t i = 0; i < 2; ++i) {
            CComp& eci = AddComp(70, 0, 300000 + i);
            eci.ethernetCI.SetIpAddress({192, 168, 1, static_cast<std::uint8_t>(10 + i)});
            eci.planned = 0;  // a device of the installation, not a planned one
        }
        doc.UpdateEciList();
        // 72 bytes are a header of 24 and two records of 24, one for each interface added above.
        // The offsets in the tests below rest on this size.
        ASSERT_EQ(doc.eciList.image.size(), 72u);
        target = doc.comps.front().get();
    }
    CComp* target = nullptr;
    // Lies beyond 16 bits, so requests to it carry a four-byte address. Pieces() recognises that
    // by the data type.
    static constexpr std::uint32_t kList = 0x80016800;
};

TEST_F(EciListTransfer, LoadZeroesTheHeaderStartFirstAndRestoresItLast) {
    ASSERT_TRUE(loader.LoadDeviceConfig(*target, 27));
    EXPECT_EQ(Pieces(300000),
              (std::vector<std::string>{
                  std::to_string(kList) + ",24", std::to_string(kList + 24) + ",24",
                  std::to_string(kList + 48) + ",24", std::to_string(kList) + ",8"}));
    const auto requests = sim.DeviceRequests(300000);
    // Four address bytes and the count come first, so the data begins at offset 5. Its first eight
    // bytes are zero in the first telegram, and the fourth telegram puts the real ones in place
    // after the records have arrived.
    EXPECT_EQ(Bytes(requests[0].payload.begin() + 5, requests[0].payload.begin() + 13),
              Bytes(8, 0));
    EXPECT_EQ(sim.DeviceMemory(300000, kList, 72), doc.eciList.image);
    EXPECT_EQ(target->ethernetCI.dataPointList, doc.eciList.image);

    // Unchanged records are not sent again.
    const std::size_t before = RequestCount(300000);
    ASSERT_TRUE(loader.LoadDeviceConfig(*target, 27));
    // Two telegrams instead of four: with the device's list known from the first load, the
    // unchanged records are left out.
    EXPECT_EQ(Pieces(300000, before).size(), 2u);
}

TEST_F(EciListTransfer, AnInterruptedLoadLeavesTheHeaderStartZeroed) {
    sim.SetDeviceMemory(300000, kList, Bytes(8, 0x55));
    // The third telegram fails, after the first has already zeroed the start of the header. The
    // old 0x55 bytes must be gone, so that a half-written list cannot pass for a complete one.
    sim.SetDeafAddress(300000, kList + 48);
    EXPECT_FALSE(loader.LoadDeviceConfig(*target, 27));
    EXPECT_EQ(sim.DeviceMemory(300000, kList, 8), Bytes(8, 0));
    // The component takes over the list as the device's content only after a complete load.
    // Keeping it after a failure would make the next load leave out records that never arrived.
    EXPECT_TRUE(target->ethernetCI.dataPointList.empty());
}

TEST_F(EciListTransfer, ReadRefusesANewerListVersion) {
    Bytes header = Bytes(doc.eciList.image.begin(), doc.eciList.image.begin() + 24);
    // Byte 6 carries the list version. The header alone is placed in the device, as the read has
    // to stop on the version before it follows the records.
    header[6] = 2;
    sim.SetDeviceMemory(300000, kList, header);
    EXPECT_FALSE(loader.ReadDeviceBlock(*target, 27));
    ASSERT_EQ(ui.CountMessages(memory_text::kEciListVersionUnsupported), 1);
    EXPECT_EQ(ui.calls.back().text,
              "Die Version dieser ECI-Liste kann mit diesem VYR-Tool nicht bearbeitet werden!\n"
              "Nehmen Sie mit dem Hersteller Kontakt auf um eine aktuelle VYR-Version zu "
              "erhalten.");
}

// Without a check of its own installed, a list read from an interface is merged into the
// project's: an interface the project does not know joins it, and the block is done.
TEST_F(EciListTransfer, ReadMergesAnotherListIntoTheProjectByDefault) {
    CECIList device;
    // Starts from the project's list and adds a third interface. The image has to be parsed into
    // entries before one can be added, and the header rebuilt afterwards so that it describes
    // three records.
    device.image = doc.eciList.image;
    device.ParseDataPointImage();
    EciEntry entry;
    entry.serial = 300007;
    entry.ipv4 = {192, 168, 1, 77};
    ASSERT_GE(device.AddEntry(entry), 0);
    device.RebuildHeader(900, doc.EciAddressType());
    sim.SetDeviceMemory(300000, kList, device.image);
    target->pendingMask = loadblocks::kDataPointList;

    EXPECT_TRUE(loader.ReadDeviceBlock(*target, 27));
    const CComp* joined = doc.FindCompById(300007);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->type, 70);
    EXPECT_EQ(doc.eciList.entries.size(), 3u);
    EXPECT_EQ(target->pendingMask, 0u);
}

TEST_F(EciListTransfer, ReadTakesTheDeviceListAndChecksIt) {
    // The project's own list: its records are taken from the project.
    sim.SetDeviceMemory(300000, kList, doc.eciList.image);
    ASSERT_TRUE(loader.ReadDeviceBlock(*target, 27));
    EXPECT_EQ(target->ethernetCI.dataPointList, doc.eciList.image);
    // One telegram, the header. It equals that of the project's list, so the records need not be
    // read from the device and are copied from the project.
    EXPECT_EQ(Pieces(300000).size(), 1u);

    // Another list: its records are read and handed to the document's check.
    Bytes other = doc.eciList.image;
    other[2] ^= 1;  // another time stamp
    sim.SetDeviceMemory(300000, kList, other);
    std::vector<std::uint8_t> checked;
    {
        // The check is replaced while this object lives, and the braces restore the former one.
        // The list handed over must be complete, header and records, and the return value 1 lets
        // the block count as done, which clears its pending bit.
        const ServiceSlot<DeviceEciListCheck> inForce(
            &CommServices::deviceEciListCheck,
            [&](CZinkoDoc&, const std::vector<std::uint8_t>& list) {
                checked = list;
                return 1;
            });
        target->pendingMask = loadblocks::kDataPointList;
        EXPECT_TRUE(loader.ReadDeviceBlock(*target, 27));
    }
    EXPECT_EQ(checked, other);
    EXPECT_EQ(target->pendingMask, 0u);

    // A header whose records do not lie where they belong is not followed.
    other[20] = 0x20;
    sim.SetDeviceMemory(300000, kList, other);
    EXPECT_FALSE(loader.ReadDeviceBlock(*target, 27));
    // Puts back 24, the offset directly behind the header, so that the next refusal is due to byte
    // 8 alone. 47 is no multiple of the 24-byte record size.
    other[20] = 0x18;
    other[8] = 47;
    sim.SetDeviceMemory(300000, kList, other);
    EXPECT_FALSE(loader.ReadDeviceBlock(*target, 27));
}

// ---- Divo-Zovavez and display remote -----------------------------------------------------------

template <class T>
void ClearFlags(RMArray<T>& items) {
    for (auto& e : items) e->changed = 0;
}
template <class T>
void ClearFlagsAndProgrammes(RMArray<T>& items) {
    // An element with a time programme has a second mark in the programme's firstValue. Either of
    // the two makes the loader write the element, so both must be cleared for it to count as
    // unchanged.
    for (auto& e : items) e->changed = e->programme.firstValue = 0;
}

// Brings the whole room manager to the unchanged state. A test then sets single marks, and
// whatever is written beyond the fixed part is due to those.
void ClearAllChangeFlags(CRoomManager& m) {
    ClearFlags(m.inputs);
    ClearFlags(m.outputs);
    ClearFlagsAndProgrammes(m.timeSwitches);
    ClearFlagsAndProgrammes(m.shadingGroups);
    ClearFlagsAndProgrammes(m.ventilations);
    ClearFlagsAndProgrammes(m.rooms);
    ClearFlags(m.logicLinks);
    ClearFlags(m.scenes);
    ClearFlags(m.securityInputs);
    ClearFlags(m.windowContacts);
    ClearFlags(m.smokeInputs);
    ClearFlags(m.energyInputs);
    ClearFlags(m.alarms);
    ClearFlags(m.textTemplates);
    m.presenceSimulation.changed = m.presenceSimulation.timeProgramme.firstValue = 0;
    m.securityGeneral.changed = m.smokeGeneral.changed = m.energyGeneral.changed = 0;
    m.modemSettings.changed = m.callSettings.changed = m.phoneData.changed = 0;
}

class RoomManagerTransfer : public DeviceLoaderTest {
protected:
    // A Divo-Zovavez of version v whose device holds no optional element (probe bytes 0).
    CComp& RoomManager(int v, std::uint32_t id = kLoadedDevice) {
        CComp& comp = AddComp(67, 0, id);
        // The first number is the major version, by which the loader decides how many elements and
        // which later rows it walks through.
        comp.roomManager.softwareVersion = {v, 0, 0, 0};
        // Fills 6000 to 29999 with zeros. The loader reads the first byte of an optional element
        // and fetches the rest when that byte is not zero, so a test makes an element exist by
        // setting one byte.
        sim.SetDeviceMemory(id, 6000, Bytes(24000, 0));
        return comp;
    }
    // The one-byte reads among the pieces that lie in [from, to).
    int ProbesIn(int from, int to, std::uint32_t id = kLoadedDevice) const {
        int n = 0;
        for (const std::string& p : Pieces(id)) {
            // std::stoi stops at the comma, so "7100,1" gives the address 7100. The ending ",1"
            // picks single-byte reads; a count such as 11 does not end that way.
            const int address = std::stoi(p);
            n += address >= from && address < to && p.ends_with(",1");
        }
        return n;
    }
    bool AnyReadFrom(int from) const {
        const auto pieces = Pieces();
        return std::any_of(pieces.begin(), pieces.end(),
                           [from](const std::string& p) { return std::stoi(p) >= from; });
    }
};

TEST_F(RoomManagerTransfer, ElementCountsFollowTheVersion) {
    for (const int v : {36, 37}) {
        SCOPED_TRACE(v);
        // A number of its own for each version, so that the probes of the two runs are not added
        // up.
        const std::uint32_t id = kLoadedDevice + static_cast<std::uint32_t>(v);
        CComp& comp = RoomManager(v, id);
        ASSERT_TRUE(loader.ReadRoomManagerBlocks(comp));
        // Counts of probes equal counts of elements, as each possible element is probed once
        // whether it is used or not. From 36 to 37 the shading groups and rooms double, and the
        // energy inputs move from the area at 21050 to the one at 24300.
        const int k = v == 36 ? 3 : 6;
        EXPECT_EQ(ProbesIn(11000, 12000, id), k) << "shading groups";
        EXPECT_EQ(ProbesIn(14000, 15200, id), k) << "rooms";
        EXPECT_EQ(ProbesIn(16000, 16300, id), v == 36 ? 3 : 5) << "logic links";
        EXPECT_EQ(ProbesIn(17000, 17500, id), v == 36 ? 2 : 5) << "scenes";
        EXPECT_EQ(ProbesIn(21050, 21450, id), v == 36 ? 4 : 0) << "old energy inputs";
        EXPECT_EQ(ProbesIn(24300, 25100, id), v == 36 ? 0 : 5) << "energy inputs";
    }
}

// The fifth version byte is the character-set variant that the device's texts are built with.
TEST_F(RoomManagerTransfer, TheParameterReadTakesTheCharacterSetFromTheDevice) {
    CComp& comp = RoomManager(37);
    comp.roomManager.characterSet = 255;
    // The ten bytes cover 350 to 359. The five from 355 on are 37, 1, 4, 9 and 8: four version
    // numbers and the character set. The 255 set before makes sure that the 8 came from the
    // device.
    sim.SetDeviceMemory(kLoadedDevice, 350, Bytes{2, 1, 0, 7, 3, 37, 1, 4, 9, 8});
    ASSERT_TRUE(loader.ReadDeviceBlock(comp, 5));
    const auto pieces = Pieces();
    EXPECT_NE(std::find(pieces.begin(), pieces.end(), "355,5"), pieces.end());
    EXPECT_EQ(comp.roomManager.characterSet, 8);
    EXPECT_EQ(comp.roomManager.softwareVersion, (std::array<std::int32_t, 4>{37, 1, 4, 9}));
}

TEST_F(RoomManagerTransfer, AProbeOfZeroCostsOneTelegramAndAFetchedOneTheRecord) {
    CComp& comp = RoomManager(27);
    sim.SetDeviceMemory(kLoadedDevice, 7100, Bytes{1});  // input 2 is used
    ASSERT_TRUE(loader.ReadRoomManagerBlocks(comp));
    const auto pieces = Pieces();
    EXPECT_EQ(std::count(pieces.begin(), pieces.end(), "7000,1"), 1);
    EXPECT_EQ(std::count(pieces.begin(), pieces.end(), "7000,8"), 0);
    const auto second = std::find(pieces.begin(), pieces.end(), "7100,1");
    ASSERT_NE(second, pieces.end());
    // The record follows its probe directly and is read from its start again. 65 bytes make eight
    // pieces of 8 and one of 1, nine requests, hence the span from second + 1 to second + 10.
    EXPECT_EQ(std::vector<std::string>(second + 1, second + 10), Range(7100, 65, 8));
    // Version 27 has rows 1 to 10 only: 6900 is the last block read.
    EXPECT_FALSE(AnyReadFrom(18000));
    EXPECT_EQ(pieces.back(), "6940,8");
}

TEST_F(RoomManagerTransfer, LaterRowsComeWithTheVersion) {
    CComp& comp = RoomManager(29);
    ASSERT_TRUE(loader.ReadRoomManagerBlocks(comp));
    const auto pieces = Pieces();
    auto has = [&](const std::string& p) {
        return std::find(pieces.begin(), pieces.end(), p) != pieces.end();
    };
    EXPECT_TRUE(has("20800,8") && has("20808,1")) << "smoke general settings, 9 bytes";
    EXPECT_TRUE(has("29000,8"));
    // The general energy settings depend on the inputs: they are fetched only if at least one
    // energy input was in use. The second half of the test sets one probe byte and expects them.
    EXPECT_FALSE(has("20900,8")) << "no energy input was read";
    EXPECT_FALSE(AnyReadFrom(21500) && has("21500,1")) << "modem from version 30";

    const std::size_t before = RequestCount();
    sim.SetDeviceMemory(kLoadedDevice, 21150, Bytes{1});  // energy input 2
    ASSERT_TRUE(loader.ReadRoomManagerBlocks(comp));
    const auto again = Pieces(kLoadedDevice, before);
    EXPECT_NE(std::find(again.begin(), again.end(), "20900,8"), again.end());
}

TEST_F(RoomManagerTransfer, WritesOnlyChangedElementsAndClearsTheirFlags) {
    CComp& comp = RoomManager(30);
    CRoomManager& m = comp.roomManager;
    ClearAllChangeFlags(m);
    ASSERT_TRUE(loader.WriteRoomManagerBlocks(comp));
    // The 27 bytes at 6000 go out in each run, changed or not. They are the fixed part in front of
    // the optional elements, so they also lead the next expected list.
    EXPECT_EQ(Pieces(), Range(6000, 27, 8));

    std::size_t before = RequestCount();
    m.smokeGeneral.changed = 1;
    // The mark in the time programme alone is enough to send the room, and it is the whole record
    // of 108 bytes that goes. Four marks give five ranges here, because one of the elements is
    // written in two separate parts.
    m.rooms[1]->programme.firstValue = 1;
    m.callSettings.changed = 1;
    m.phoneData.changed = 1;
    m.phoneData.SetText1(2, "AT+CMGS");
    ASSERT_TRUE(loader.WriteRoomManagerBlocks(comp));
    EXPECT_EQ(Pieces(kLoadedDevice, before),
              Join({Range(6000, 27, 8), Range(14200, 108, 8), Range(20800, 9, 8),
                    Range(22600, 5, 8), Range(22625, 11, 8), Range(22900, 49, 8)}));
    EXPECT_EQ(m.smokeGeneral.changed, 0);
    EXPECT_EQ(m.rooms[1]->programme.firstValue, 0);
    EXPECT_EQ(m.callSettings.changed, 0);
    EXPECT_EQ(m.phoneData.changed, 0);

    // A failed write ends the walk; what was written stays clear.
    before = RequestCount();
    m.inputs[0]->changed = m.inputs[1]->changed = 1;
    // 7100 is the second input. The first one is written and its flag cleared before the failure;
    // the second keeps its flag and is due again at the next write.
    sim.SetDeafAddress(kLoadedDevice, 7100);
    EXPECT_FALSE(loader.WriteRoomManagerBlocks(comp));
    EXPECT_EQ(m.inputs[0]->changed, 0);
    EXPECT_EQ(m.inputs[1]->changed, 1);
}

TEST_F(RoomManagerTransfer, TheEnergyArchivePageOnRequest) {
    CComp& comp = RoomManager(37);
    CRoomManager& m = comp.roomManager;
    m.softwareVersion[1] = 1;  // 37.1: 24 bytes a telegram
    ClearAllChangeFlags(m);
    m.archiveExportRequest = 1;
    m.archiveChannel = 2;
    m.archiveValueC = 2;  // archive type "Monate": the channel's third page
    m.archiveValueD = 1;  // archive choice "Ertragsarchiv": the second bank
    // A channel's pages start at 39864 + 1056 per channel before it, so 40920 for channel 2. The
    // second bank lies 6600 further on and a page has 264 bytes: 40920 + 6600 + 528 is 48048.
    const std::uint32_t page = 40920 + 6600 + 2 * 264;
    Bytes archive(264);
    for (std::size_t i = 0; i < archive.size(); ++i) archive[i] = static_cast<std::uint8_t>(i);
    sim.SetDeviceMemory(kLoadedDevice, page, archive);
    ASSERT_TRUE(loader.ReadRoomManagerBlocks(comp));
    EXPECT_EQ(Bytes(m.energyArchive.begin(), m.energyArchive.begin() + 264), archive);
    EXPECT_EQ(m.archiveExportRequest, 0);
    // The page lies far beyond the parameter image and goes to the archive buffer instead. The
    // image must not have grown to make room for it.
    EXPECT_EQ(comp.parameterImage.size(), CComp::kImageSize);
    const auto pieces = Pieces();
    EXPECT_EQ(std::count_if(pieces.begin(), pieces.end(),
                            [&](const std::string& p) { return std::stoi(p) >= 47000; }),
              11);  // 264 bytes in pieces of 24

    // A page beyond the device's address space is refused without a telegram.
    m.archiveExportRequest = 1;
    // 40920 + 6600 + 100 * 264 is 73920, more than 16 bits can address. The rows before the
    // archive are still read, and the walk then ends with false.
    m.archiveValueC = 100;
    const std::size_t before = RequestCount();
    EXPECT_FALSE(loader.ReadRoomManagerBlocks(comp));
    EXPECT_EQ(Pieces(kLoadedDevice, before).back(), "29048,16") << "stopped at the archive row";
}

TEST_F(RoomManagerTransfer, TheEnergyArchivePageSentIsTheOnePreparedInTheBuffer) {
    CComp& comp = RoomManager(37);
    CRoomManager& m = comp.roomManager;
    ClearAllChangeFlags(m);
    m.archiveState = 1;  // the send request
    m.archiveChannel = 1;
    m.archiveValueC = 1;  // "Tage"
    m.archiveValueD = 0;  // "Verbrauchsarchiv"
    Bytes page(264);
    for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(i + 1);
    std::copy(page.begin(), page.end(), m.energyArchive.begin());
    // Channel 1 starts at 39864 and its second page 264 bytes further on. The bytes sent are those
    // placed at the front of the archive buffer, which the caller must fill before setting the
    // request.
    const std::uint32_t address = 39864 + 264;
    ASSERT_TRUE(loader.WriteRoomManagerBlocks(comp));
    EXPECT_EQ(sim.DeviceMemory(kLoadedDevice, address, page.size()), page);
    // The request is cleared once the page is through, so the next write does not send it again.
    EXPECT_EQ(m.archiveState, 0);
    EXPECT_EQ(comp.parameterImage.size(), CComp::kImageSize);
}

TEST_F(DeviceLoaderTest, DisplayRemoteBlocks) {
    CComp& comp = AddComp(50, 2);
    sim.SetDeviceMemory(kLoadedDevice, 6000, Bytes(3000, 0));
    sim.SetDeviceMemory(kLoadedDevice, 7050, Bytes{1});
    ASSERT_TRUE(loader.ReadDisplayRemoteBlocks(comp));
    std::vector<std::string> probes;
    for (int i = 0; i < 12; ++i) {
        // Twelve outputs lie 50 bytes apart, and each costs one probe. The second has its byte
        // set, so its 24-byte record follows its own probe in three pieces before the walk goes on
        // to the third.
        probes.push_back(std::to_string(7000 + 50 * i) + ",1");
        if (i == 1) {
            const auto record = Range(7050, 24, 8);
            probes.insert(probes.end(), record.begin(), record.end());
        }
    }
    EXPECT_EQ(Pieces(), Join({{"6000,6"}, probes, {"8000,1", "8120,1", "8240,1"}}));

    std::size_t before = RequestCount();
    for (auto& o : comp.fbDisplay.outputs) o->changed = 0;
    for (auto& t : comp.fbDisplay.timeSwitches) t->changed = t->timeProgramme.firstValue = 0;
    comp.fbDisplay.outputs[4]->changed = 1;
    comp.fbDisplay.timeSwitches[2]->timeProgramme.firstValue = 1;
    ASSERT_TRUE(loader.WriteDisplayRemoteBlocks(comp));
    // Output index 4 lies at 7000 + 4 * 50 and time switch index 2 at 8000 + 2 * 120. As with the
    // rooms above, the mark in the time programme alone is enough to send the switch.
    EXPECT_EQ(Pieces(kLoadedDevice, before),
              Join({{"6000,6"}, Range(7200, 24, 8), Range(8240, 51, 8)}));
    EXPECT_EQ(comp.fbDisplay.outputs[4]->changed, 0);
    EXPECT_EQ(comp.fbDisplay.timeSwitches[2]->timeProgramme.firstValue, 0);

    // Its parameter block: the versions, the blocks, then the byte that activates them.
    before = RequestCount();
    ASSERT_TRUE(loader.LoadDeviceConfig(comp, 5));
    EXPECT_EQ(Pieces(kLoadedDevice, before), (std::vector<std::string>{"49,1", "6000,6", "222,1"}));
}

// A link whose answers come half a second after the read's reply wait: each piece is asked
// twice and both answers come, the second one while the program already waits for the next
// piece (a busy machine may stretch the program's own waits enough to spare a repeat). Every
// piece must still land at its own place in the image, with the device's bytes.
TEST_F(DeviceLoaderTest, LateAnswersOfARepeatedRequestLandAtTheirOwnPiece) {
    CComp& comp = AddComp(16, 6);
    const auto piece = static_cast<std::uint32_t>(comp.GetMaxBytesPerTelegram());
    const std::uint32_t address = 8;
    const std::uint32_t length = 2 * piece;
    Bytes device(length);
    // Rising values make each byte of the two pieces different, so a piece stored at the other's
    // place would show up in the comparison.
    for (std::size_t i = 0; i < device.size(); ++i) device[i] = static_cast<std::uint8_t>(0x40 + i);
    sim.SetDeviceMemory(kLoadedDevice, address, device);
    // The read waits 1000 ms and the answer takes 1500. The repeat goes out at 1000 and the first
    // answer arrives at 1500; the answer to the repeat follows at about 2500, when the second
    // piece is already being waited for and must not be filled with it.
    sim.SetDeviceFault(kLoadedDevice, sim::Fault::LateAnswer, 1500);
    ASSERT_TRUE(loader.TransferBlock(&comp, address, length, nullptr, nullptr, false));
    const Bytes read(comp.parameterImage.begin() + address,
                     comp.parameterImage.begin() + address + length);
    EXPECT_EQ(read, device);
}

}  // namespace
