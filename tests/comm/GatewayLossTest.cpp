// A gateway pulled off the line during each kind of transfer, against the simulated gateway behind
// its pseudo-terminal: the transfer ends within seconds, the user is told once with the port's
// name, nothing read or still to be loaded is lost, and after plugging it back "Verbinden" and a
// new load finish the work.

#include <iterator>
#include <map>
#include <set>
#include <string>

#include "TransferTestSupport.h"
#include "comm/DocLoad.h"
#include "comm/DocReadIn.h"
#include "comm/GatewayLink.h"
#include "comm/GatewayStringIds.h"
#include "comm/NetworkPing.h"
#include "comm/TransferStringIds.h"
#include "images/ParameterImage.h"
#include "model/Comp.h"
#include "model/LoadBlocks.h"
#include "platform/Clock.h"
#include "platform/StringTable.h"
#include "sim/SimEthernetCi.h"
#include "support/TestServices.h"

namespace gateway_loss_test {

constexpr std::uint32_t kFirstMains = 196608;
// Messages pumped while the gateway is off the line: a transfer that notices the loss at once
// pumps a handful; one that waits for its answers' time-outs pumps in every turn of every wait.
// A loaded machine runs fewer turns, never more.
constexpr int kFewPumps = 50;

class GatewayLoss : public TransferTest {
protected:
    void SetUp() override {
        TransferTest::SetUp();
        // The port by a name that stays when the gateway is plugged back.
        doc->OnDisconnectGateway();
        settings.SetString("com", sim.StablePath());
        ConnectPatiently(*doc);
        ASSERT_TRUE(doc->IsGatewayConnected());
        ui.onPump = [this] { CountPumpWhilePulled(); };
    }

    void CountPumpWhilePulled() {
        if (!sim.IsPlugged()) ++pumpsWhilePulled;
    }
    int pumpsWhilePulled = 0;

    // Mains devices with a new name each, waiting for the load.
    std::vector<CComp*> DevicesWithNewNames(int count) {
        std::vector<CComp*> devices;
        for (int i = 0; i < count; ++i) {
            const auto id = kFirstMains + static_cast<std::uint32_t>(i);
            CComp& c = AddKnownDevice(id, 16, 7, true, loadblocks::kName);
            c.name = "Raum " + std::to_string(i + 1);
            devices.push_back(&c);
        }
        // The delay classes that the load's first turn gives are there already: only the names
        // wait.
        doc->AssignDelayClasses(1);
        for (CComp* c : devices) c->pendingMask = loadblocks::kName;
        return devices;
    }

    // Whether the device holds the name block of the component's image.
    bool NameInDevice(CComp& c) const {
        ApplyLoadRules(TestServices(), c);
        BuildParameterImage(TestServices(), c);
        const auto first = c.parameterImage.begin() + imageaddr::kName;
        const sim::Bytes image(first, first + imageaddr::kNameWidth);
        return sim.DeviceMemory(c.id, imageaddr::kName, imageaddr::kNameWidth) == image;
    }

    // The user was told once that the gateway behind its port went away.
    void ExpectToldOnce(int message = gateway_text::kConnectionLost) const {
        EXPECT_EQ(ui.CountMessages(message), 1);
        for (const auto& call : ui.calls) {
            if (call.stringId != message) continue;
            EXPECT_NE(call.text.find("( " + sim.StablePath() + " )"), std::string::npos)
                << call.text;
        }
    }

    void PlugBackAndConnect() {
        sim.Replug();
        ConnectPatiently(*doc);
        ASSERT_TRUE(doc->IsGatewayConnected());
    }

    // Read-in steps until it has ended; false when it has not after `maxSteps`.
    bool ReadInEnds(int maxSteps) {
        for (int i = 0; i < maxSteps; ++i) {
            if (!IsReadInActive(TestState()) &&
                ReadInProcess(TestState()).state == ReadInState::kIdle)
                return true;
            ReadInStep(*doc);
        }
        return !IsReadInActive(TestState()) &&
               ReadInProcess(TestState()).state == ReadInState::kIdle;
    }
};

TEST_F(GatewayLoss, ALoadEndsKeepsTheUnwrittenBlocksAndResumesOncePluggedBack) {
    const std::vector<CComp*> devices = DevicesWithNewNames(3);
    std::map<std::uint32_t, std::uint32_t> before;
    for (CComp* c : devices) before[c->id] = c->pendingMask;
    // The stay-online telegram, the first device's name, and at the next telegram the gateway
    // is pulled.
    sim.UnplugAtCommand(sim::kFrameSendTelegram, 3);
    OnLoadChanges(*doc);
    ASSERT_TRUE(IsLoadActive(TestState()));
    RunLoad(20);
    EXPECT_LT(pumpsWhilePulled, kFewPumps);
    EXPECT_FALSE(IsLoadActive(TestState()));
    EXPECT_FALSE(OperationState(TestState()).finishingPending);
    EXPECT_TRUE(windows.log.destroyed);
    EXPECT_EQ(CComp::LoadingMode(TestState()), 0);
    ExpectToldOnce();
    EXPECT_EQ(ui.CountMessages(transfer_text::kNotAllLoaded), 0);  // the loss says it already
    EXPECT_FALSE(doc->IsGatewayConnected());

    // Pending are the blocks from before, less the ones that reached a device.
    int written = 0;
    for (CComp* c : devices) {
        const bool inDevice = NameInDevice(*c);
        written += inDevice ? 1 : 0;
        EXPECT_EQ(c->pendingMask, inDevice ? before[c->id] & ~loadblocks::kName : before[c->id])
            << c->id;
    }
    EXPECT_GE(written, 1);
    EXPECT_LT(written, 3);

    PlugBackAndConnect();
    OnLoadChanges(*doc);
    RunLoad();
    EXPECT_FALSE(IsLoadActive(TestState()));
    for (CComp* c : devices) {
        EXPECT_TRUE(NameInDevice(*c)) << c->id;
        EXPECT_EQ(c->pendingMask & loadblocks::kAll, 0u) << c->id;
    }
    EXPECT_EQ(ui.CountMessages(gateway_text::kConnectionLost), 1);
    EXPECT_EQ(ui.CountMessages(transfer_text::kNotAllLoaded), 0);
}

// A read-in with the clean-up of the reception tables: the devices found so far stay in the
// project with what was read of them.
TEST_F(GatewayLoss, AReadInEndsAndKeepsWhatItHasRead) {
    for (int i = 0; i < 3; ++i)
        installation.AddDevice(kFirstMains + static_cast<std::uint32_t>(i), 16, 7, 0, 7, 1);
    settings.SetInt("rssi", 1);
    dialogs.answers.push_back(ReadInRequest{});
    OnReadIn(*doc);
    ASSERT_TRUE(IsReadInActive(TestState()));
    // Devices identified so far (the ones only announced are placeholders of type 32).
    std::map<std::uint32_t, std::uint32_t> readMasks;
    for (int i = 0; i < 100 && readMasks.size() < 2; ++i) {
        ReadInStep(*doc);
        readMasks.clear();
        for (const auto& c : doc->comps)
            if (c->type == 16) readMasks[c->id] = c->readMask;
    }
    ASSERT_GE(readMasks.size(), 2u);

    sim.Unplug();
    EXPECT_TRUE(ReadInEnds(10));
    EXPECT_LT(pumpsWhilePulled, kFewPumps);
    EXPECT_TRUE(windows.log.destroyed);
    EXPECT_EQ(CComp::LoadingMode(TestState()), 0);
    ExpectToldOnce();
    for (const auto& [id, mask] : readMasks) {
        const CComp* c = doc->FindCompById(id);
        ASSERT_NE(c, nullptr) << id;
        // The blocks read stay read; only task bits may be marked done.
        EXPECT_EQ(c->readMask & mask, mask) << id;
    }

    PlugBackAndConnect();
    dialogs.answers.push_back(ReadInRequest{});
    OnReadIn(*doc);
    EXPECT_TRUE(IsReadInActive(TestState()));
    SetAbortRequested(TestState(), true);
    EXPECT_TRUE(ReadInEnds(20));
}

TEST_F(GatewayLoss, AReceptionQualityReadInEnds) {
    AddKnownDevice(kFirstMains, 16, 7, true, 0);
    AddKnownDevice(kFirstMains + 1, 19, 8, true, 0);
    dialogs.answers.push_back(ReadInRequest{});
    ui.Answer(IDYES);  // known reception data are kept
    OnReadReceptionQuality(*doc);
    ASSERT_TRUE(IsReadInActive(TestState()));
    ReadInStep(*doc);  // the start
    sim.UnplugAtCommand(sim::kCmdTelegram, 1);
    EXPECT_TRUE(ReadInEnds(10));
    EXPECT_LT(pumpsWhilePulled, kFewPumps);
    EXPECT_TRUE(windows.log.destroyed);
    ExpectToldOnce();
    EXPECT_EQ(doc->comps.size(), 2u);
}

// Devices in test operation: their test ends, as the user would end it, and the user hears why.
TEST_F(GatewayLoss, TheTestOperationEnds) {
    std::vector<CComp*> devices = DevicesWithNewNames(2);
    for (CComp* c : devices) {
        c->testActive = 1;
        c->testInterval = 1;
        c->testAnswerWait = 20;
    }
    sim.UnplugAtCommand(sim::kCmdTelegram, 2);
    // Idle turns: the poll, then the test operation's step. Counted in turns, so that a slow
    // machine cannot make it fail.
    int turnsWhilePulled = 0;
    for (int turn = 0; devices[0]->testActive && turn < 100000; ++turn) {
        PollGateway(*doc, 0);
        doc->TestOperationStep();
        if (!sim.IsPlugged()) ++turnsWhilePulled;
        DelayMs(2);
    }
    EXPECT_LT(turnsWhilePulled, 3) << "the first turn after the pull ends the test";
    for (CComp* c : devices) EXPECT_EQ(c->testActive, 0) << c->id;
    ExpectToldOnce(gateway_text::kLostDuringTestOperation);
}

// The network test waits for the interface's answer for seconds: the loss ends the wait at once.
TEST_F(GatewayLoss, TheNetworkTestEndsItsWait) {
    constexpr std::uint32_t kEci = 0x00700001;
    sim::EthernetCiPings eci{kEci};
    eci.silent = true;
    sim.SetRadioBehaviour(&eci);
    ui.onPump = [this] {
        CountPumpWhilePulled();
        if (ui.pumps == 3) sim.Unplug();
    };
    std::vector<bool> ticked(128, false);
    ticked[7] = true;
    std::map<int, networkping::PingStatus> shown;
    bool running = false;
    networkping::RunPingLoop(*doc, kEci, ticked, running,
                             [&](int device, networkping::PingStatus s) { shown[device] = s; });
    sim.SetRadioBehaviour(&installation);
    // A silent interface alone keeps the wait for more than six seconds.
    EXPECT_LT(pumpsWhilePulled, kFewPumps);
    EXPECT_FALSE(running);
    EXPECT_EQ(shown,
              (std::map<int, networkping::PingStatus>{{7, networkping::PingStatus::Aborted}}));
    ExpectToldOnce(gateway_text::kLostDuringDeviceExchange);
}

// Only a load or a read-in is resumed by "Änderungen laden...": the message after any other
// transfer says what to do for that one, and every one names the port.
TEST(GatewayLossMessages, EachTransferNamesWhatToDoNext) {
    const LostDuring all[] = {LostDuring::LoadOrReadIn,     LostDuring::DatapointList,
                              LostDuring::SoftwareDownload, LostDuring::RfSettings,
                              LostDuring::TestOperation,    LostDuring::Monitor,
                              LostDuring::DeviceExchange};
    std::set<int> texts;
    for (const LostDuring during : all) {
        const std::string text = LoadString(LossMessageOf(during));
        texts.insert(LossMessageOf(during));
        EXPECT_NE(text.find("( %s )"), std::string::npos) << text;
        EXPECT_EQ(text.find("....."), std::string::npos) << text;
        const bool resumedByLoad = during == LostDuring::LoadOrReadIn;
        EXPECT_EQ(text.find("Änderungen laden") != std::string::npos, resumedByLoad) << text;
    }
    EXPECT_EQ(texts.size(), std::size(all));
}

}  // namespace gateway_loss_test
