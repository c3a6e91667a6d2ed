// Single exchanges of the plan's device commands against the simulated installation: the version
// check before a settings sheet, and the key of an energy meter interface.

#include <algorithm>
#include <functional>

#include "TransferTestSupport.h"
#include "comm/DeviceServices.h"
#include "comm/DocEciList.h"
#include "comm/TransferStringIds.h"
#include "model/DeviceActionTextIds.h"
#include "model/DeviceInfoTexts.h"

namespace {

// The ids double as simulator addresses: a test registers a device under one of them in the
// project, then reads the simulator's record or memory through the same id.
constexpr std::uint32_t kRoomManagerId = 196608;
constexpr std::uint32_t kActuatorId = 196609;
constexpr std::uint32_t kMeterId = 196610;
constexpr std::uint32_t kSilentId = 300000;  // no such device answers

// Reads filters what the simulator received, while ProgressCalls filters what the scripted user
// interface was asked to show. Both records grow during a test, so an expected list or count
// covers everything since the start or the last clear.
class DeviceServices : public TransferTest {
protected:
    // Memory reads the device got, as "address,count".
    std::vector<std::string> Reads(std::uint32_t id) const {
        std::vector<std::string> out;
        for (const sim::Telegram& t : sim.DeviceRequests(id)) {
            // Type 49 is a write and would be misread here. A read carries a low-first 16-bit
            // address and then a count, so the bytes 99, 1, 4 become "355,4"; anything shorter
            // than three bytes cannot be such a request.
            if (t.msgType == 49 || t.payload.size() < 3) continue;
            out.push_back(std::to_string(sim::GetLE(t.payload.data(), 2)) + "," +
                          std::to_string(t.payload[2]));
        }
        return out;
    }
    int ProgressCalls(const char* kind) const {
        return static_cast<int>(std::count_if(ui.calls.begin(), ui.calls.end(),
                                              [kind](const auto& c) { return c.kind == kind; }));
    }
};

TEST_F(DeviceServices, TheVersionCheckReadsTheVersionAndComparesItWithTheProjects) {
    CComp& rm = AddKnownDevice(kRoomManagerId, 26, 37, true, 0);
    rm.roomManager.softwareVersion = {37, 0, 0, 0};
    // Four bytes are read, but the last two do not decide the result: 4 and 9 differ from the
    // project's zeros, and the check still reports no change once the first two bytes agree.
    sim.SetDeviceMemory(kRoomManagerId, 355, {37, 1, 4, 9});
    CComp& actuator = AddKnownDevice(kActuatorId, 16, 5, true, 0);
    actuator.swMinor = 2;
    sim.SetDeviceMemory(kActuatorId, 10, {5, 2});

    std::string version;
    EXPECT_EQ(CheckDeviceVersion(*doc, rm, version), kVersionChanged);
    // The second version byte appears as a letter for this device type, so 37 and 1 give "V37b";
    // the actuator below prints its two bytes as "V5.2".
    EXPECT_EQ(version, "V37b");
    EXPECT_EQ(Reads(kRoomManagerId), std::vector<std::string>{"355,4"});
    EXPECT_EQ(rm.roomManager.softwareVersion[1], 0);  // the project keeps its version

    rm.roomManager.softwareVersion[1] = 1;
    // Emptied first, so that the empty text below proves an unchanged version writes nothing into
    // it.
    version.clear();
    EXPECT_EQ(CheckDeviceVersion(*doc, rm, version), kVersionUnchanged);
    EXPECT_EQ(version, "");

    EXPECT_EQ(CheckDeviceVersion(*doc, actuator, version), kVersionUnchanged);
    EXPECT_EQ(Reads(kActuatorId), std::vector<std::string>{"10,2"});
    // Only the project side changes. The device still holds 5 and 2, and the text reports the
    // device's version, not the project's 4.
    actuator.swMajor = 4;
    EXPECT_EQ(CheckDeviceVersion(*doc, actuator, version), kVersionChanged);
    EXPECT_EQ(version, "V5.2");
    // Each read sits in the wait window, which closes again whatever came.
    EXPECT_EQ(ProgressCalls("progressOpen"), 4);
    EXPECT_EQ(ProgressCalls("progressClose"), 4);
}

TEST_F(DeviceServices, AVirtualDeviceOrAMissingGatewayIsNotCheckedAndNothingIsSent) {
    CComp& rm = AddKnownDevice(kRoomManagerId, 67, 37, true, 0);
    rm.planned = 1;
    std::string version;
    EXPECT_EQ(CheckDeviceVersion(*doc, rm, version), kVersionNotCheckedVirtual);
    // The component is still marked as planned, yet the answer changes, so a missing gateway takes
    // precedence over a virtual device.
    doc->OnDisconnectGateway();
    EXPECT_EQ(CheckDeviceVersion(*doc, rm, version), kVersionNotCheckedNoGateway);
    EXPECT_TRUE(sim.DeviceRequests(kRoomManagerId).empty());
    EXPECT_EQ(ProgressCalls("progressOpen"), 0);
}

TEST_F(DeviceServices, ASilentDeviceFailsTheCheckAndTheKeyWrite) {
    CComp& silent = AddKnownDevice(kSilentId, 62, 1, true, 0);
    sim.SetDeviceFault(kSilentId, sim::Fault::NoAnswer);
    std::string version;
    EXPECT_EQ(CheckDeviceVersion(*doc, silent, version), kVersionNoAnswer);
    // Counted before the key write, which may open a window of its own.
    EXPECT_EQ(ProgressCalls("progressClose"), 1);

    const MepKey key = *ParseMepKey("0123456789ABCDEF0011223344556677");
    EXPECT_FALSE(WriteMepKey(*doc, silent, key, false));
    // The list spans both calls: the failed version check shows no message itself, and the single
    // entry comes from the key write.
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{transfer_text::kNotAllLoaded});
}

// The version check, the interface-list comparison and the key write wait on the radio with
// a window that offers "Abbrechen": the windows are served during the wait, and the press ends it
// there, without a further try.
TEST_F(DeviceServices, EachSingleExchangeServesTheWindowsAndEndsOnAbbrechen) {
    const MepKey key = *ParseMepKey("0123456789ABCDEF0011223344556677");
    // Each entry reduces its exchange to a bool, so one loop can expect false from all three. The
    // version check has several results, of which only "no answer" counts as failure here.
    struct Exchange {
        const char* name;
        int type;
        std::function<bool(CComp&)> run;
    };
    const Exchange exchanges[] = {
        {"version check", 67,
         [this](CComp& c) {
             std::string version;
             return CheckDeviceVersion(*doc, c, version) != kVersionNoAnswer;
         }},
        {"interface list", 70, [this](CComp& c) { return CompareDeviceEciList(*doc, c); }},
        {"meter key", 62, [&](CComp& c) { return WriteMepKey(*doc, c, key, false); }},
    };
    std::uint32_t id = kSilentId;
    for (const Exchange& exchange : exchanges) {
        SCOPED_TRACE(exchange.name);
        // The id is raised before use, giving 300001 to 300003, so no exchange meets a component
        // or fault left by the previous one.
        CComp& silent = AddKnownDevice(++id, exchange.type, 1, true, 0);
        sim.SetDeviceFault(id, sim::Fault::NoAnswer);
        ui.calls.clear();
        ui.progressCancelled = false;
        ui.pumps = 0;
        // The press arrives during the second pump. An exchange that ignored it would keep pumping
        // and miss the count of exactly 2 below.
        ui.onPump = [this] {
            if (ui.pumps == 2) ui.progressCancelled = true;
        };
        EXPECT_FALSE(exchange.run(silent));
        ui.onPump = nullptr;
        EXPECT_EQ(ui.pumps, 2);  // served while waiting; no wait after the press
        EXPECT_EQ(ProgressCalls("progressCancelOffered"), 1);
        EXPECT_EQ(ProgressCalls("progressClose"), 1);
    }
}

TEST_F(DeviceServices, TheMeterKeyIsWrittenAsTypedToTheChosenKeysAddress) {
    AddKnownDevice(kMeterId, 62, 1, true, 0);
    CComp& meter = *doc->comps.back();
    const MepKey key = *ParseMepKey("0123456789ABCDEF0011223344556677");
    // The bytes keep the typed order: the first pair of digits, 01, lands at the lowest address.
    const sim::Bytes expected{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                              0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77};
    EXPECT_TRUE(WriteMepKey(*doc, meter, key, false));
    EXPECT_EQ(sim.DeviceMemory(kMeterId, kMepKeyMbkAddress, 16), expected);
    // Sixteen bytes take two telegrams, at 222 and 222 + 8 = 230. This is checked before the
    // second key write adds its own telegrams to the list.
    EXPECT_EQ(Writes(kMeterId), (std::vector<std::string>{"222,8", "230,8"}));  // 8 a telegram
    // The last argument picks the address: false wrote to kMepKeyMbkAddress, true writes to
    // kMepKeyMakAddress.
    EXPECT_TRUE(WriteMepKey(*doc, meter, key, true));
    EXPECT_EQ(sim.DeviceMemory(kMeterId, kMepKeyMakAddress, 16), expected);
    EXPECT_EQ(ui.MessageIds(),
              (std::vector<int>{device_text::kLoadSucceeded, device_text::kLoadSucceeded}));
    // Nothing of the key stays with the component.
    EXPECT_TRUE(meter.secondImage.empty());
    EXPECT_EQ(meter.pendingMask, 0u);
}

TEST(MeterKey, FourGroupsOfEightHexDigitsNoneOfThemZero) {
    const std::optional<MepKey> key = ParseMepKey("0123456789abcdef0011223344556677");
    ASSERT_TRUE(key);
    EXPECT_EQ((*key)[0], 0x01);
    EXPECT_EQ((*key)[7], 0xEF);
    EXPECT_EQ((*key)[15], 0x77);
    // A group is read up to its first character that is no hexadecimal digit.
    const std::optional<MepKey> cut = ParseMepKey("12G45678000000010000000100000001");
    ASSERT_TRUE(cut);
    EXPECT_EQ((std::vector<int>{(*cut)[0], (*cut)[1], (*cut)[2], (*cut)[3]}),
              (std::vector<int>{0, 0, 0, 0x12}));
    // In order: the third group is zero, the fourth group is missing, there is no text at all, and
    // the first group starts with G and therefore reads as zero.
    for (const char* refused : {"0123456789ABCDEF0000000044556677", "0123456789ABCDEF00112233", "",
                                "G123456789ABCDEF0011223344556677"}) {
        EXPECT_FALSE(ParseMepKey(refused)) << refused;
    }
}

}  // namespace
