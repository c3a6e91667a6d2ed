// Loading into devices end to end against the simulated installation: what is written, the
// phases, the battery devices, the back-off of silent devices, an interrupted load, and the
// commands around it.

#include <poll.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "TransferTestSupport.h"
#include "comm/DocEciList.h"
#include "comm/DocLoad.h"
#include "comm/DocReadIn.h"
#include "comm/TransferStringIds.h"
#include "images/ImageEncoding.h"
#include "images/ParameterImage.h"
#include "model/DocServiceTextIds.h"
#include "model/LoadBlocks.h"
#include "model/ProgressEciText.h"
#include "model/TelegramTypes.h"
#include "platform/Clock.h"
#include "platform/Ui.h"
#include "support/ServiceSlot.h"
#include "support/TestServices.h"

namespace {

constexpr std::uint32_t kMainsA = 196608;
constexpr std::uint32_t kMainsB = 196609;
constexpr std::uint32_t kMainsC = 196610;
constexpr std::uint32_t kBattery = 196620;
constexpr std::uint32_t kUnknownId = 300000;
constexpr std::uint32_t kEciList = 0x80016800;

using LoadDevices = TransferTest;

TEST_F(LoadDevices, OnlyThePendingBlocksAreWrittenThenNothingIsLeft) {
    CComp& edited = AddKnownDevice(kMainsA, 16, 7, true, 0);
    CComp& other = AddKnownDevice(kMainsB, 16, 7, true, 0);
    // The delay classes that the load's first turn gives are there already.
    doc->AssignDelayClasses(1);
    edited.pendingMask = loadblocks::kName;
    other.pendingMask = 0;
    edited.name = "Küche";
    OnLoadChanges(*doc);
    ASSERT_TRUE(IsLoadActive(TestState()));
    EXPECT_EQ(windows.windowsCreated, 1);
    RunLoad();
    EXPECT_FALSE(IsLoadActive(TestState()));
    EXPECT_EQ(Writes(kMainsA), std::vector<std::string>{"50,22"});
    EXPECT_TRUE(sim.DeviceRequests(kMainsB).empty());
    EXPECT_EQ(edited.pendingMask & loadblocks::kAll, 0u);
    EXPECT_TRUE(windows.log.destroyed);
    EXPECT_EQ(history.Size(), 1);  // the end turn's snapshot starts the history afresh
    EXPECT_EQ(ui.CountMessages(transfer_text::kNotAllLoaded), 0);

    OnLoadChanges(*doc);
    EXPECT_FALSE(IsLoadActive(TestState()));
    EXPECT_EQ(ui.CountMessages(transfer_text::kNothingToLoad), 1);
    EXPECT_EQ(windows.windowsCreated, 1);
}

TEST_F(LoadDevices, TheFirstTurnSendsTheStayOnlineTelegramBetweenRadioModes) {
    AddKnownDevice(kMainsA, 16, 7, true, loadblocks::kName);
    OnLoadChanges(*doc);
    const std::size_t before = TakenFrames().size();
    LoadDevicesStep(*doc);
    const std::vector<sim::Bytes> all = sim.HostFrames();
    const std::vector<sim::Bytes> frames(all.begin() + static_cast<long>(before), all.end());
    ASSERT_GE(frames.size(), 3u);
    EXPECT_EQ(frames[0], (sim::Bytes{0x5A, 5, 0x1A, 0, 0xA5}));
    EXPECT_EQ(frames[1][2], sim::kCmdTelegram);   // handed over with the gateway's command '0'
    EXPECT_EQ(sim::GetLE(&frames[1][3], 2), 9u);  // the stay-online telegram
    EXPECT_EQ(frames[2], (sim::Bytes{0x5A, 5, 0x1A, 1, 0xA5}));
}

TEST_F(LoadDevices, ThePhaseFollowsWhatIsPending) {
    AddKnownDevice(kBattery, 1, 5, false, loadblocks::kName);
    OnLoadChanges(*doc);
    EXPECT_EQ(OperationState(TestState()).phase, OperationPhase::Battery);
    EXPECT_FALSE(windows.log.buttonVisible);
    SetAbortRequested(TestState(), true);
    RunLoad();

    AddKnownDevice(kMainsA, 16, 7, true, loadblocks::kName);
    OnLoadChanges(*doc);
    EXPECT_EQ(OperationState(TestState()).phase, OperationPhase::Mains);
    EXPECT_TRUE(windows.log.buttonVisible);
    LoadDevicesStep(*doc);  // loads the mains-powered device
    EXPECT_EQ(OperationState(TestState()).phase, OperationPhase::Battery);
    SetAbortRequested(TestState(), true);
    RunLoad();
}

TEST_F(LoadDevices, BatteryDevicesAreServedOnlyAfterAnnouncingAndAcknowledging) {
    CComp& battery = AddKnownDevice(kBattery, 1, 5, false, loadblocks::kName);
    OnLoadChanges(*doc);

    // A stranger announces itself: the wait starts again.
    installation.Actuate(kUnknownId, true, 1000);
    const auto start = SteadyClock::now();
    const OwnWaitClock clock;
    LoadDevicesStep(*doc);
    EXPECT_GE(MillisSince(start), 5900);
    EXPECT_LT(clock.Ms(), 8000);
    const std::vector<int> modes = RadioModes();
    EXPECT_EQ(std::count(modes.begin(), modes.end(), 5), 2);
    EXPECT_TRUE(installation.SentToSleep().empty());

    // The device announces itself but does not acknowledge: back to sleep, not loaded.
    installation.Actuate(kBattery, false, 200);
    LoadDevicesStep(*doc);
    EXPECT_EQ(installation.SentToSleep(), std::vector<std::uint32_t>{kBattery});
    EXPECT_NE(battery.pendingMask & loadblocks::kName, 0u);
    EXPECT_TRUE(IsLoadActive(TestState()));

    installation.Actuate(kBattery, true, 200);
    LoadDevicesStep(*doc);
    EXPECT_EQ(battery.pendingMask & loadblocks::kName, 0u);
    EXPECT_EQ(SentToSleep(2).size(), 2u);
    RunLoad();
    EXPECT_FALSE(IsLoadActive(TestState()));
}

TEST_F(LoadDevices, ASilentMainsDeviceWaitsOutFourHundredVisits) {
    CComp& silent = AddKnownDevice(kMainsA, 16, 7, true, loadblocks::kName);
    sim.SetDeviceFault(kMainsA, sim::Fault::NoAnswer);
    OperationState(TestState()).phase = OperationPhase::Mains;
    OperationState(TestState()).kind = OperationKind::LoadOrPlainReadIn;
    CDeviceLoader loader(*doc);
    EXPECT_FALSE(loader.LoadComponent(silent, true, true));
    const std::size_t tried = sim.DeviceRequests(kMainsA).size();
    for (int visit = 1; visit < 400; ++visit)
        ASSERT_FALSE(loader.LoadComponent(silent, true, true));
    EXPECT_EQ(sim.DeviceRequests(kMainsA).size(), tried);
    sim.ClearFaults();
    EXPECT_TRUE(loader.LoadComponent(silent, true, true));
    EXPECT_GT(sim.DeviceRequests(kMainsA).size(), tried);

    // As the single target it is tried at once.
    silent.pendingMask |= loadblocks::kName;
    silent.SetRetries(400);
    doc->singleTarget = &silent;
    EXPECT_TRUE(loader.LoadComponent(silent, true, true));
}

TEST_F(LoadDevices, ASelectionCyclesAndKeepsTheDeviceThatNeverAnswers) {
    CComp& a = AddKnownDevice(kMainsA, 16, 7, true, loadblocks::kName);
    CComp& b = AddKnownDevice(kMainsB, 16, 7, true, loadblocks::kName);
    CComp& c = AddKnownDevice(kMainsC, 16, 7, true, loadblocks::kName);
    sim.SetDeviceFault(kMainsB, sim::Fault::NoAnswer);
    doc->selection.assign({&a, &b, &c});
    doc->singleTarget = &a;
    OnLoadChanges(*doc);
    for (int turn = 0; turn < 6 && IsLoadActive(TestState()); ++turn) LoadDevicesStep(*doc);
    EXPECT_TRUE(IsLoadActive(TestState()));
    EXPECT_EQ(doc->selection.size(), 1u);
    EXPECT_EQ(doc->selection.front(), &b);
    EXPECT_EQ(a.pendingMask & loadblocks::kName, 0u);
    EXPECT_EQ(c.pendingMask & loadblocks::kName, 0u);
    SetAbortRequested(TestState(), true);
    RunLoad();
    EXPECT_FALSE(IsLoadActive(TestState()));
    EXPECT_TRUE(doc->selection.empty());
}

// A device that no further pass can load stays pending, the others are loaded, and the load
// ends by itself with the notice that not everything was loaded.
TEST_F(LoadDevices, ADeviceThatNoPassCanLoadDoesNotKeepTheLoadRunning) {
    struct Case {
        const char* what;
        void (*spoil)(CComp& device);
        bool eci;
        std::uint32_t leftPending;
    };
    const Case cases[] = {
        {"an interface without address: the project's list is invalid", [](CComp&) {}, true,
         loadblocks::kDataPointList},
        {"a device whose password the read-in refused", [](CComp& c) { c.wrongPassword = 1; },
         false, loadblocks::kName},
        {"a device of an unsupported version", [](CComp& c) { c.badVersion = 1; }, false,
         loadblocks::kName},
    };
    std::uint32_t id = kUnknownId;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        doc->comps.clear();
        ui.calls.clear();
        CComp& device =
            AddKnownDevice(++id, k.eci ? 70 : 16, k.eci ? 1 : 7, true,
                           loadblocks::kName | (k.eci ? loadblocks::kDataPointList : 0));
        CComp& other = AddKnownDevice(id + 100, 16, 7, true, loadblocks::kName);
        doc->UpdateEciList();
        k.spoil(device);
        ASSERT_EQ(k.eci, doc->eciList.ValidateDataPointList(doc->EciAddressType()) != 0);

        OnLoadChanges(*doc);
        ASSERT_TRUE(IsLoadActive(TestState()));
        RunLoad();
        EXPECT_FALSE(IsLoadActive(TestState()));
        EXPECT_FALSE(OperationState(TestState()).finishingPending);
        EXPECT_EQ(other.pendingMask & loadblocks::kAll, 0u);
        EXPECT_EQ(device.pendingMask & (loadblocks::kName | loadblocks::kDataPointList),
                  k.leftPending);
        EXPECT_EQ(ui.CountMessages(transfer_text::kEciListInvalid), k.eci ? 1 : 0);
        EXPECT_EQ(ui.CountMessages(transfer_text::kNotAllLoaded), 1);
    }
}

TEST_F(LoadDevices, AVanishedGatewayLeavesExactlyTheUnwrittenBlocksPending) {
    CComp& input =
        AddKnownDevice(kMainsA, 19, 8, true, loadblocks::kName | loadblocks::kTargetTable);
    ASSERT_EQ(input.targetEntries.size(), 2u);
    input.name = "Flur";
    input.SetTarget(TestState(), 0, 0, kMainsB, 0, 0);
    input.SetTarget(TestState(), 1, 0, kMainsB, 1, 0);
    input.MarkTargetsChanged(CComp::kAllTargets);
    // The stay-online telegram, the name in one telegram, the first entry: then the gateway is
    // gone.
    const int piece = input.GetMaxBytesPerTelegram();
    installation.VanishAtTelegram(1 + 1 + (10 + piece - 1) / piece + 1);
    OnLoadChanges(*doc);
    LoadDevicesStep(*doc);
    EXPECT_EQ(input.pendingMask & loadblocks::kName, 0u);
    EXPECT_NE(input.pendingMask & loadblocks::kTargetTable, 0u);
    EXPECT_EQ(input.targetEntries[0]->Changed, 0u);
    EXPECT_NE(input.targetEntries[1]->Changed, 0u);
    SetAbortRequested(TestState(), true);  // "Abbrechen"
    RunLoad();
    EXPECT_FALSE(IsLoadActive(TestState()));
    EXPECT_EQ(ui.CountMessages(transfer_text::kNotAllLoaded), 1);
    EXPECT_NE(input.pendingMask & loadblocks::kTargetTable, 0u);

    installation.Reappear();
    doc->OnDisconnectGateway();
    doc->OnConnectGateway();
    input.SetRetries(0);
    OnLoadChanges(*doc);
    RunLoad();
    EXPECT_EQ(input.pendingMask & loadblocks::kAll, 0u);
    EXPECT_EQ(input.targetEntries[1]->Changed, 0u);
}

TEST_F(LoadDevices, ResendsAreLoggedAtTheEndNeverSent) {
    AddKnownDevice(kMainsA, 16, 7, true, loadblocks::kName);
    sim.SetDeviceFault(kMainsA, sim::Fault::AnswerOnSecondTry);
    OnLoadChanges(*doc);
    RunLoad();
    const CMsg& last = *doc->messageLog.back();
    EXPECT_EQ(last.payload, (std::vector<std::uint8_t>{0x02, 0x33, 0x01}));  // 5A 06 02 33 01 A5
    for (const sim::Bytes& f : sim.HostFrames()) EXPECT_NE(f[2], 0x02);
}

TEST_F(LoadDevices, LoadingAllIsRefusedWhileADeviceIsNotFullyKnown) {
    CComp& known = AddKnownDevice(kMainsA, 16, 7, true, 0);
    CComp& found = AddKnownDevice(kMainsB, 16, 7, true, 0);
    found.readMask &= ~loadblocks::kSensorTable;
    ui.Answer(IDYES);
    OnLoadAll(*doc);
    EXPECT_EQ(ui.CountMessages(transfer_text::kLoadAllRefused), 1);
    EXPECT_EQ(known.pendingMask, 0u);
    EXPECT_EQ(doc->deferredLoadRequest, 0);

    found.readMask = loadblocks::kAll;
    ui.Answer(IDYES);
    OnLoadAll(*doc);
    EXPECT_EQ(known.pendingMask &
                  (loadblocks::kName | loadblocks::kParameters | loadblocks::kRoutingTable |
                   loadblocks::kPassword | loadblocks::kPositionAndAreas),
              loadblocks::kName | 0x20 | 0x40 | 0x40000 | 0x400000);
    EXPECT_EQ(doc->deferredLoadRequest, 1);
}

TEST_F(LoadDevices, ResettingAllDevicesEmptiesTheProjectPasswordBeforeTheLoad) {
    AddKnownDevice(kMainsA, 16, 7, true, 0);
    SetProjectPassword(TestState(), "geheim");
    doc->password = "geheim";
    ui.Answer(IDYES);
    OnLoadBasicSettings(*doc);
    EXPECT_EQ(GetProjectPassword(TestState()), "");
    EXPECT_EQ(doc->password, "");
    EXPECT_EQ(doc->deferredLoadRequest, 1);
    LoadDevicesStep(*doc);  // the deferred request arms the load
    EXPECT_TRUE(IsLoadActive(TestState()));
    SetAbortRequested(TestState(), true);
    RunLoad();
}

// An old push button addresses the final receiver itself; the load puts its target right and
// the device gets the slot the project now holds.
TEST_F(LoadDevices, AnOldSendersTargetIsPutRightAndLoadedWithItsOtherChanges) {
    CComp& button = AddKnownDevice(kMainsA, 2, 4, true, 0);
    CComp& router = AddKnownDevice(kMainsB, 16, 7, true, 0);
    CComp& lamp = AddKnownDevice(kMainsC, 16, 7, true, 0);
    doc->AssignDelayClasses(1);
    button.SetTarget(TestState(), 1, router.id, router.id, 0, 0);
    router.routingEntries.push_back(
        std::make_unique<CRoutingEntry>(button.id, 1, lamp.id, lamp.id, 3, 0));
    lamp.sensorEntries.push_back(std::make_unique<CSensorEntry>(button.id, 1, 3, 10, 0));
    button.targetEntries[1]->Changed = 0;
    button.pendingMask = loadblocks::kName;
    router.pendingMask = lamp.pendingMask = 0;
    OnLoadChanges(*doc);
    RunLoad();
    EXPECT_EQ(button.targetEntries[1]->AdressTarget, lamp.id);
    EXPECT_EQ(button.targetEntries[1]->AdressNext, router.id);
    EXPECT_EQ(button.pendingMask & loadblocks::kAll, 0u);
    ApplyLoadRules(TestServices(), button);
    BuildParameterImage(TestServices(), button);
    const std::uint32_t slot = button.GetTargetTableAddress() + CComp::GetTargetEntrySize();
    const sim::Bytes image(button.parameterImage.begin() + slot,
                           button.parameterImage.begin() + slot + 10);
    EXPECT_EQ(sim.DeviceMemory(kMainsA, slot, 10), image);
    EXPECT_EQ(ui.CountMessages(docsvc_text::kSensorDataPrepared), 0);  // the load tells nothing
}

// The comparison of an interface's list header reads it through a loader of its own.
TEST_F(LoadDevices, AnInterfacesListHeaderIsComparedWithTheProjects) {
    CComp& eci = AddKnownDevice(kUnknownId, 70, 1, true, 0);
    doc->UpdateEciList();
    constexpr std::uint32_t kList = 0x80016800;
    sim.SetDeviceMemory(kUnknownId, kList, doc->eciList.image);
    EXPECT_TRUE(CompareDeviceEciList(*doc, eci));
    std::vector<std::uint8_t> other = doc->eciList.image;
    other[9] ^= 1;  // another length
    sim.SetDeviceMemory(kUnknownId, kList, other);
    EXPECT_FALSE(CompareDeviceEciList(*doc, eci));
}

// Memory reads the device got.
int Reads(const sim::SimGateway& sim, std::uint32_t id) {
    int n = 0;
    for (const sim::Telegram& t : sim.DeviceRequests(id)) n += t.msgType == 48 ? 1 : 0;
    return n;
}

// A Divo-Zovavez whose texts hold characters that its fonts show otherwise: they go as blanks,
// and the user is told once for the device, whatever number of blocks it loads.
TEST_F(LoadDevices, ReplacedCharactersAreReportedOnceAfterTheDevicesLoad) {
    CComp& rm = AddKnownDevice(kMainsA, 67, 3, true, loadblocks::kName | loadblocks::kPassword);
    rm.roomManager.softwareVersion[0] = 37;
    rm.roomManager.characterSet = 255;
    rm.roomManager.outputs[0]->name = "Licht [Flur]";
    CComp& plain = AddKnownDevice(kMainsB, 67, 3, true, loadblocks::kName);
    plain.roomManager.softwareVersion[0] = 37;
    plain.roomManager.characterSet = 255;
    OnLoadChanges(*doc);
    RunLoad();
    EXPECT_FALSE(IsLoadActive(TestState()));
    EXPECT_EQ(rm.pendingMask & loadblocks::kAll, 0u);
    EXPECT_EQ(plain.pendingMask & loadblocks::kAll, 0u);
    EXPECT_EQ(ui.CountMessages(transfer_text::kCharactersReplaced), 1);
    EXPECT_EQ(ui.CountMessages(transfer_text::kNotAllLoaded), 0);

    // The flag is the build's own: a later load of a clean device says nothing.
    SetCharactersReplaced(TestState());
    plain.pendingMask |= loadblocks::kName;
    OnLoadChanges(*doc);
    RunLoad();
    EXPECT_EQ(ui.CountMessages(transfer_text::kCharactersReplaced), 1);
}

// The radio telegrams the program sent, with the simulator's time of each.
std::vector<std::pair<sim::Telegram, std::uint64_t>> SentTelegrams(const sim::SimGateway& sim) {
    std::vector<std::pair<sim::Telegram, std::uint64_t>> sent;
    for (const sim::LoggedFrame& f : sim.Log()) {
        if (!f.fromHost || f.bytes.size() < 4) continue;
        if (f.bytes[2] != sim::kFrameSendTelegram && f.bytes[2] != sim::kCmdTelegram) continue;
        const auto t = sim::DecodeTelegram(sim::Bytes(f.bytes.begin() + 3, f.bytes.end() - 1));
        if (t) sent.emplace_back(*t, f.timeMs);
    }
    return sent;
}

// A Divo-Zovavez takes its new parameters in once the block's last write, its activation byte
// (222), has come: the program leaves it its settle time of 3 s before the next telegram.
TEST_F(LoadDevices, ADivoZovavezHasThreeSecondsToSettleAfterItsParameterBlock) {
    constexpr std::uint64_t kSettleMs = 3000;  // the device's own time
    GatewayTimingOf(TestState()).roomManagerSettleMs = GatewayTiming{}.roomManagerSettleMs;
    CComp& rm = AddKnownDevice(kMainsA, 67, 3, true, loadblocks::kParameters);
    rm.roomManager.softwareVersion[0] = 37;
    AddKnownDevice(kMainsB, 16, 7, true, loadblocks::kName);  // loaded after it
    OnLoadChanges(*doc);
    RunLoad();
    ASSERT_FALSE(IsLoadActive(TestState()));
    EXPECT_EQ(rm.pendingMask & loadblocks::kParameters, 0u);
    const auto sent = SentTelegrams(sim);
    const auto activation = std::find_if(sent.begin(), sent.end(), [](const auto& s) {
        const sim::Telegram& t = s.first;
        return t.dstSerial == kMainsA && t.msgType == sim::kMsgSetEeprom && t.payload.size() >= 3 &&
               sim::GetLE(t.payload.data(), 2) == 222;
    });
    ASSERT_NE(activation, sent.end()) << "no activation write";
    ASSERT_NE(activation + 1, sent.end()) << "no telegram after it";
    // The wait counts whole ticks of the program's millisecond clock, the first of which may come
    // just after the wait began: a millisecond less on the simulator's clock at most.
    EXPECT_GE((activation + 1)->second - activation->second, kSettleMs - 1);
}

// An Ethernet interface reads its identification first; a software version of another class
// (1 and above, 0.100 to 0.255, below 0.100) means another memory layout: its connections are
// calculated anew, its device data start afresh and the end of the load says so.
TEST_F(LoadDevices, AnEthernetInterfaceOfAnotherVersionClassStartsAfresh) {
    struct Case {
        int storedMajor, storedMinor;
        std::uint8_t deviceMajor, deviceMinor;
        bool knownBefore;
        bool reset;
    };
    const Case cases[] = {
        {0, 50, 0, 99, true, false}, {0, 120, 0, 100, true, false}, {1, 0, 2, 5, true, false},
        {0, 99, 0, 100, true, true}, {0, 150, 1, 0, true, true},    {3, 0, 0, 20, true, true},
        {0, 50, 1, 0, false, false},
    };
    std::uint32_t id = kUnknownId;
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.storedMajor) + "." + std::to_string(k.storedMinor) + " -> " +
                     std::to_string(k.deviceMajor) + "." + std::to_string(k.deviceMinor));
        ++id;
        CComp& eci = AddKnownDevice(id, 70, 0, true, loadblocks::kName);
        installation.AddDevice(id, 70, k.deviceMajor, k.deviceMinor);
        doc->UpdateEciList();
        sim.SetDeviceMemory(id, kEciList, doc->eciList.image);
        eci.swMajor = k.storedMajor;
        eci.swMinor = k.storedMinor;
        if (!k.knownBefore) eci.readMask &= ~loadblocks::kIdentification;
        ASSERT_TRUE(eci.AddRoutingEntry(kMainsA, 0, kMainsB, 0, 0, 0));
        OperationState(TestState()) = LongOperationState{};
        OperationState(TestState()).phase = OperationPhase::Mains;
        OperationState(TestState()).kind = OperationKind::LoadOrPlainReadIn;
        CDeviceLoader loader(*doc);
        loader.LoadComponent(eci, true, true);
        EXPECT_EQ(OperationState(TestState()).changedVersionCount, k.reset ? 1u : 0u);
        // Started afresh, everything is read anew; otherwise only the identification (read a
        // second time by the read walk when it had not been read before).
        if (k.reset) {
            EXPECT_GT(Reads(sim, id), 2);
        } else {
            EXPECT_EQ(Reads(sim, id), k.knownBefore ? 1 : 2);
        }
        if (!k.reset) {
            EXPECT_EQ(eci.routingEntries.size(), 1u);
        }
        EXPECT_EQ(eci.swMajor, k.deviceMajor);  // the identification is taken in every case
        EXPECT_EQ(eci.swMinor, k.deviceMinor);
        ShowEciVersionMessage(*doc);
        EXPECT_EQ(ui.CountMessages(eci_text::kOneEciReset), k.reset ? 1 : 0);
        EXPECT_EQ(OperationState(TestState()).changedVersionCount, 0u);
        ui.calls.clear();
        doc->comps.pop_back();
    }
}

TEST_F(LoadDevices, TheEndOfALoadCountsTheInterfacesThatStartedAfresh) {
    for (std::uint32_t id : {kUnknownId, kUnknownId + 1}) {
        CComp& eci = AddKnownDevice(id, 70, 0, true, loadblocks::kName);
        installation.AddDevice(id, 70, 1, 0);
        eci.swMajor = 0;
        eci.swMinor = 40;
    }
    doc->UpdateEciList();
    for (std::uint32_t id : {kUnknownId, kUnknownId + 1})
        sim.SetDeviceMemory(id, kEciList, doc->eciList.image);
    OnLoadChanges(*doc);
    for (int turn = 0; turn < 6 && OperationState(TestState()).changedVersionCount < 2; ++turn)
        LoadDevicesStep(*doc);
    EXPECT_EQ(OperationState(TestState()).changedVersionCount, 2u);
    // Read afresh, the interfaces carry no address yet, so their list cannot be loaded.
    SetAbortRequested(TestState(), true);
    RunLoad();
    EXPECT_FALSE(IsLoadActive(TestState()));
    EXPECT_EQ(ui.CountMessages(eci_text::kEcisReset), 1);
    EXPECT_EQ(ui.CountMessages(eci_text::kOneEciReset), 0);
    EXPECT_EQ(OperationState(TestState()).changedVersionCount, 0u);
}

// Test operation: a mains-powered device that waits to announce itself is acknowledged when it
// does, sent back to rest, and loaded only by a later turn; battery devices are served as ever.
TEST_F(LoadDevices, InTestOperationAnAnnouncingMainsDeviceIsAcknowledgedNotLoaded) {
    CComp& mains = AddKnownDevice(kMainsA, 16, 7, true, loadblocks::kName);
    mains.awaitingAnnouncement = 1;
    CComp& battery = AddKnownDevice(kBattery, 1, 5, false, loadblocks::kName);
    doc->testOperationLoad = 1;
    OperationState(TestState()).phase = OperationPhase::Mains;
    OperationState(TestState()).kind = OperationKind::LoadOrPlainReadIn;
    SetLoadActive(TestState(), true);
    CDeviceLoader loader(*doc);
    sim.Announce(kMainsA);  // before the battery wait: it waits in the line
    installation.Actuate(kBattery, true, 400);
    EXPECT_EQ(loader.LoadNextDevice(false, false, true, 1, 0), 1);
    SetLoadActive(TestState(), false);

    std::vector<sim::Telegram> toMains = sim.DeviceRequests(kMainsA);
    ASSERT_EQ(toMains.size(), 1u);  // the acknowledge; nothing loaded yet
    const sim::Telegram& ack = toMains[0];
    EXPECT_EQ(ack.msgType, MSG_ACK);
    EXPECT_EQ(ack.msgClass, 2);
    EXPECT_FALSE(ack.request);
    EXPECT_EQ(ack.origin, 5);
    EXPECT_EQ(ack.srcSerial, kMainsA);  // the announcer's address, as the answer match kept it
    EXPECT_EQ(ack.dstSerial, kMainsA);
    EXPECT_EQ(mains.awaitingAnnouncement, 0);
    EXPECT_NE(mains.pendingMask & loadblocks::kName, 0u);
    EXPECT_EQ(SentToSleep(2), (std::vector<std::uint32_t>{kMainsA, kBattery}));
    EXPECT_EQ(battery.pendingMask & loadblocks::kName, 0u);

    // Now it is an ordinary mains-powered device.
    EXPECT_EQ(loader.LoadNextDevice(false, false, true, 1, 0), 1);
    EXPECT_EQ(mains.pendingMask & loadblocks::kName, 0u);
}

TEST_F(LoadDevices, OutsideTestOperationAnAnnouncingMainsDeviceIsNotHeard) {
    CComp& mains = AddKnownDevice(kMainsA, 16, 7, true, 0);
    mains.awaitingAnnouncement = 1;
    CComp& battery = AddKnownDevice(kBattery, 1, 5, false, loadblocks::kName);
    OperationState(TestState()).phase = OperationPhase::Battery;
    OperationState(TestState()).kind = OperationKind::LoadOrPlainReadIn;
    CDeviceLoader loader(*doc);
    sim.Announce(kMainsA);
    installation.Actuate(kBattery, true, 300);
    EXPECT_EQ(loader.LoadNextDevice(false, false, true, 1, 0), 1);
    EXPECT_TRUE(sim.DeviceRequests(kMainsA).empty());
    EXPECT_EQ(mains.awaitingAnnouncement, 1);
    EXPECT_EQ(SentToSleep(1), std::vector<std::uint32_t>{kBattery});
    EXPECT_EQ(battery.pendingMask & loadblocks::kName, 0u);
}

}  // namespace

namespace {

// The fixture's scripted Ui, whose rests sleep as a window system's do. The first rest inside a
// gateway pause (a rest that waits on no line) runs the user's action, as a click handled while
// the pause pumps the window messages.
class PausePumpingUi final : public Ui {
public:
    explicit PausePumpingUi(ScriptedUi& inner) : inner_(inner) {}
    int MessageBox(int id, const std::string& text, unsigned type) override {
        return inner_.MessageBox(id, text, type);
    }
    void Beep(unsigned type) override { inner_.Beep(type); }
    void PumpMessages() override { inner_.PumpMessages(); }
    bool PumpMessagesUntilInput(int fd, int ms) override {
        if (fd < 0 && action) std::exchange(action, nullptr)();
        pollfd line{fd, POLLIN, 0};
        poll(&line, 1, ms);
        return true;
    }
    void RedrawViews() override { inner_.RedrawViews(); }
    void SelectComponent(std::uint32_t id) override { inner_.SelectComponent(id); }
    void ProgressOpen(const std::string& title) override { inner_.ProgressOpen(title); }
    void ProgressSetText(const std::string& text) override { inner_.ProgressSetText(text); }
    void ProgressSetRange(int maximum) override { inner_.ProgressSetRange(maximum); }
    void ProgressSetPos(int pos) override { inner_.ProgressSetPos(pos); }
    void ProgressClose() override { inner_.ProgressClose(); }

    std::function<void()> action;  // what the user does inside the next pause; run once

private:
    ScriptedUi& inner_;
    const ServiceSlot<Ui*> inForce_{&ProgramServices::ui, this};
};

}  // namespace

// What the user does while a load's gateway pause handles the window messages: the progress
// window's buttons act once the pause is over, and an undo or a read-in is refused. The load then goes on or ends as it would after a wait; each block
// is written once.
TEST_F(LoadDevices, WhatTheUserDoesInsideAGatewayPauseActsOnceOrIsRefused) {
    struct Case {
        const char* name;
        std::function<void(CZinkoDoc&)> act;
        bool ends;  // the load ends without writing
    };
    const std::vector<Case> cases = {
        {"Abbrechen", [](CZinkoDoc& d) { d.progress->OnEnd(); }, true},
        {"überspringen", [](CZinkoDoc& d) { d.progress->OnSkip(); }, false},
        {"Rückgängig", [](CZinkoDoc&) { EXPECT_EQ(UndoSteps(TestServices(), 1), 0); }, false},
        {"a read-in", [](CZinkoDoc& d) { OnReadIn(d); }, false},
    };
    GatewayTimingOf(TestState()).commandPauseMs = 20;  // long enough to pump in
    PausePumpingUi pumping(ui);
    CComp& edited = AddKnownDevice(kMainsA, 16, 7, true, 0);
    doc->AssignDelayClasses(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edited.name = std::string("Küche ") + c.name;
        edited.pendingMask = loadblocks::kName;
        PushUndoSnapshot(TestServices(), false);
        const std::size_t writesBefore = Writes(kMainsA).size();
        const int windowsBefore = windows.windowsCreated;
        bool acted = false;
        OnLoadChanges(*doc);
        ASSERT_TRUE(IsLoadActive(TestState()));
        pumping.action = [&] {
            acted = true;
            c.act(*doc);
        };
        RunLoad();
        EXPECT_TRUE(acted);
        EXPECT_FALSE(IsLoadActive(TestState()));
        EXPECT_FALSE(IsReadInActive(TestState()));
        EXPECT_EQ(windows.windowsCreated, windowsBefore + 1);
        EXPECT_EQ(edited.name, std::string("Küche ") + c.name);
        const std::size_t written = Writes(kMainsA).size() - writesBefore;
        if (c.ends) {
            EXPECT_LE(written, 1u);
            // a block not written stays pending
            if (written == 0) {
                EXPECT_NE(edited.pendingMask & loadblocks::kName, 0u);
            }
        } else {
            EXPECT_EQ(written, 1u);
            EXPECT_EQ(edited.pendingMask & loadblocks::kAll, 0u);
        }
        SetAbortRequested(TestState(), false);
        pumping.action = nullptr;
    }
}
