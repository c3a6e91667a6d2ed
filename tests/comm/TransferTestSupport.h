#pragma once
// A live project connected to the simulated installation over a pseudo-terminal, with scripted
// windows and dialogs, for tests of the read-in and the load.

#include <deque>
#include <memory>

#include "LinkTestSupport.h"
#include "comm/DeviceLoader.h"
#include "comm/GatewayLink.h"
#include "comm/TransferSteps.h"
#include "model/LoadBlocks.h"
#include "model/ModelServices.h"
#include "model/TransferDialogs.h"
#include "model/TransferStates.h"
#include "model/UndoHistory.h"
#include "model/ZinkoDoc.h"
#include "platform/ProgramServices.h"
#include "sim/SimInstallation.h"
#include "support/OperationStates.h"
#include "support/ScriptedTransferWindows.h"
#include "support/TestServices.h"

class ScriptedTransferDialogs final : public TransferDialogs {
public:
    bool AskReadInSettings(ReadInRequest& request) override {
        asked.push_back(request);
        if (answers.empty()) return false;
        const ReadInRequest answer = answers.front();
        answers.pop_front();
        request.password = answer.password;
        request.passwordSelective = answer.passwordSelective;
        request.alsoWithoutPassword = answer.alsoWithoutPassword;
        request.renameAfterwards = answer.renameAfterwards;
        request.noApplicationData = answer.noApplicationData;
        return true;
    }
    bool RenameDevice(CComp& comp, CZinkoDoc&) override {
        renamed.push_back(comp.id);
        return true;
    }
    void ShowUncheckedConnections() override { ++uncheckedShown; }

    std::deque<ReadInRequest> answers;  // each an OK with these entries; none left: cancel
    std::vector<ReadInRequest> asked;
    std::vector<std::uint32_t> renamed;  // the devices whose rename box came up, in turn
    int uncheckedShown = 0;
};

class TransferTest : public LinkTest {
protected:
    static constexpr std::size_t kConnectFrameCount = 9;

    void SetUp() override {
        LinkTest::SetUp();
        ShortWaits();
        ProgramServices& services = TestServices();
        InstallGatewayLink(services);
        ModelServicesOf(services).transferWindows = &windows;
        ModelServicesOf(services).transferDialogs = &dialogs;
        ModelServicesOf(services).undoHistory = &history;
        ResetOperationStates();
        doc = std::make_unique<CZinkoDoc>(false, TestServices());
        ConnectPatiently(*doc);
        ASSERT_TRUE(doc->IsGatewayConnected());
        // The connect sequence's nine frames have reached the simulator.
        ASSERT_TRUE(sim.WaitForHostFrames(kConnectFrameCount, sim::SimGateway::kHangGuardMs));
    }
    void TearDown() override {
        SetAbortRequested(TestState(), false);
        SetLoadActive(TestState(), false);
        SetReadInActive(TestState(), false);
        doc.reset();
        ResetOperationStates();
        LinkTest::TearDown();
    }

    // A device of the project whose memory the project knows, and its simulated device.
    CComp& AddKnownDevice(std::uint32_t id, int type, std::uint8_t major, bool mains,
                          std::uint32_t pending) {
        installation.AddDevice(id, static_cast<std::uint16_t>(type), major, 0, mains ? 7 : 4);
        doc->comps.push_back(std::make_unique<CComp>(TestServices(), type, id, true, major));
        CComp& c = *doc->comps.back();
        c.planned = 0;
        c.foundOnRadio = 0;
        c.batteryState = mains ? 7 : 4;
        c.readMask = loadblocks::kAll;
        c.pendingMask = pending;
        return c;
    }

    // Idle turns of the load until it ended (or `maxTurns` passed); the number of turns.
    int RunLoad(int maxTurns = 50) {
        int turns = 0;
        while ((IsLoadActive(TestState()) || OperationState(TestState()).finishingPending) &&
               turns < maxTurns) {
            LoadDevicesStep(*doc);
            ++turns;
        }
        return turns;
    }

    // The radio-mode commands (0x1A) the program sent, by value.
    std::vector<int> RadioModes() const {
        std::vector<int> modes;
        for (const sim::Bytes& f : sim.HostFrames()) {
            if (f.size() == 5 && f[2] == sim::kCmdRadioMode) modes.push_back(f[3]);
        }
        return modes;
    }

    // The devices sent to sleep, once the simulator has taken `count` such telegrams (the
    // program does not wait for them); the minute is only a guard against a hang, since a busy
    // machine can keep the simulator's thread from taking them for a while.
    std::vector<std::uint32_t> SentToSleep(std::size_t count) const {
        const auto start = SteadyClock::now();
        while (installation.SentToSleep().size() < count && MillisSince(start) < 60000) DelayMs(5);
        return installation.SentToSleep();
    }

    // Memory writes the device got, as "address,count".
    std::vector<std::string> Writes(std::uint32_t id) const {
        std::vector<std::string> out;
        for (const sim::Telegram& t : sim.DeviceRequests(id)) {
            if (t.msgType != 49 || t.payload.size() < 3) continue;
            out.push_back(std::to_string(sim::GetLE(t.payload.data(), 2)) + "," +
                          std::to_string(t.payload[2]));
        }
        return out;
    }

    sim::SimInstallation installation{sim};
    ScriptedTransferWindows windows;
    ScriptedTransferDialogs dialogs;
    CUndoHistory history;
    std::unique_ptr<CZinkoDoc> doc;
};
