// The read-in of an installation end to end against the simulated installation: the search of
// an empty project, the battery devices, the finish, arming that is cancelled, and the
// reception-quality read-in of one battery device.

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "TransferTestSupport.h"
#include "comm/CommServices.h"
#include "comm/DocReadIn.h"
#include "comm/LinkSettings.h"
#include "comm/TransferStringIds.h"
#include "model/DocServiceTextIds.h"
#include "model/LoadBlocks.h"
#include "model/TelegramTypes.h"
#include "platform/Clock.h"
#include "platform/StringTable.h"
#include "support/ServiceSlot.h"
#include "support/TestServices.h"

namespace {

constexpr std::uint32_t kSwitch = 196608;
constexpr std::uint32_t kInput = 196609;
constexpr std::uint32_t kReadInRouter = 196610;
constexpr std::uint32_t kButton = 196620;
constexpr std::uint32_t kReadInSensor = 196621;
constexpr std::uint32_t kStoredNameAddress = 50;  // the device's name, 22 bytes

class ReadIn : public TransferTest {
protected:
    void BuildInstallation() {
        installation.AddDevice(kSwitch, 16, 7, 0, 7, 1);
        installation.AddDevice(kInput, 19, 8, 0, 7, 2);
        installation.AddDevice(kReadInRouter, 52, 7, 0, 7, 0);
        installation.AddDevice(kButton, 1, 5, 0, 4, 2);
        installation.AddDevice(kReadInSensor, 23, 7, 0, 4, 1);
        installation.SetMesh({{kSwitch, kInput, 62},
                              {kSwitch, kReadInRouter, 70},
                              {kInput, kReadInRouter, 81},
                              {kButton, kSwitch, 75},
                              {kReadInSensor, kReadInRouter, 66}});
    }
    // Read-in steps until `done` holds, at most `maxSteps`.
    template <class Done>
    bool StepUntil(Done done, int maxSteps = 200) {
        for (int i = 0; i < maxSteps; ++i) {
            if (done()) return true;
            ReadInStep(*doc);
        }
        return done();
    }
    // Devices whose blocks are all read; a battery device's reachability is asked anew on
    // every visit, so its block 28 never counts as read.
    int ReadComps() const {
        int n = 0;
        for (const auto& c : doc->comps) {
            const std::uint32_t always = c->IsMainsPowered() ? 0 : 1u << 28;
            n += (c->readMask | always) == loadblocks::kAll ? 1 : 0;
        }
        return n;
    }
};

TEST_F(ReadIn, AnEmptyProjectFindsTheWholeInstallation) {
    BuildInstallation();
    const std::string switchName = "Licht Flur";
    sim.SetDeviceMemory(kSwitch, kStoredNameAddress,
                        sim::Bytes(switchName.begin(), switchName.end()));
    settings.SetInt("rssi", 1);  // reception quality is read with the installation
    dialogs.answers.push_back(ReadInRequest{});
    OnReadIn(*doc);
    EXPECT_EQ(OperationState(TestState()).kind, OperationKind::ReadInWithCleanup);
    ASSERT_TRUE(IsReadInActive(TestState()));
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_TRUE(dialogs.asked[0].fullReadIn);

    // The mains-powered devices answer the search and are read one per turn.
    ASSERT_TRUE(StepUntil([&] { return ReadComps() == 3; }));
    EXPECT_EQ(installation.AliveFilters().front(), 3);  // an empty project searches everything
    const auto* first = doc->FindCompById(kSwitch);
    ASSERT_NE(first, nullptr);
    const std::pair<int, int> firstPlace{first->x, first->y};

    // The battery devices are served in the battery phase once they were actuated.
    OperationState(TestState()).phase = OperationPhase::Battery;
    installation.Actuate(kButton, true, 300);
    ASSERT_TRUE(StepUntil([&] { return ReadComps() == 4; }, 3));
    installation.Actuate(kReadInSensor, true, 300);
    ASSERT_TRUE(StepUntil([&] { return ReadComps() == 5; }, 3));
    EXPECT_EQ(SentToSleep(2), (std::vector<std::uint32_t>{kButton, kReadInSensor}));

    SetAbortRequested(TestState(), true);  // "Beenden": the clean-up reads the reception tables
    ASSERT_TRUE(StepUntil(
        [&] { return !IsReadInActive(TestState()) && ReadInProcess(TestState()).state == 0; }, 20));
    EXPECT_TRUE(windows.log.destroyed);
    EXPECT_EQ(history.Size(), 1);

    const std::map<std::uint32_t, int> types = {
        {kSwitch, 16}, {kInput, 19}, {kReadInRouter, 52}, {kButton, 1}, {kReadInSensor, 23}};
    ASSERT_EQ(doc->comps.size(), types.size());
    for (const auto& c : doc->comps) {
        EXPECT_EQ(c->type, types.at(c->id)) << c->id;
        EXPECT_EQ(c->foundOnRadio, 0) << c->id;
        // Devices that never got a name keep the one of a device found on the radio.
        EXPECT_EQ(c->name, c->id == kSwitch ? switchName : "unbekannt") << c->id;
    }
    EXPECT_EQ(doc->FindCompById(kInput)->swMajor, 8);
    EXPECT_EQ(doc->FindCompById(kSwitch)->GetNeighbourRssi(kInput), 62);
    EXPECT_EQ(doc->FindCompById(kReadInRouter)->GetNeighbourRssi(kReadInSensor), 66);
    // A battery device takes the value its mains-powered neighbour measured.
    EXPECT_EQ(doc->FindCompById(kButton)->GetNeighbourRssi(kSwitch), 75);
    EXPECT_EQ(std::make_pair(first->x, first->y), firstPlace);
}

// The window says what to do next by the phase: with the mains-powered devices read it offers the
// battery phase (or the end where there are none), never the end of the whole read-in; in the
// battery phase a mains-powered device still unread sends the user back, and with every device
// found read it offers the end. A device being read takes the advice away while it is read.
TEST_F(ReadIn, TheAdviceFollowsThePhases) {
    BuildInstallation();
    dialogs.answers.push_back(ReadInRequest{});
    OnReadIn(*doc);
    const std::string& status = windows.log.texts.status;
    ASSERT_TRUE(StepUntil([&] { return ReadComps() == 3; }));
    ReadInStep(*doc);
    EXPECT_EQ(status, LoadString(transfer_text::kMainsDevicesRead));

    // The battery phase, with a block of a mains-powered device unread: the advice goes while the
    // battery device actuated is read.
    CComp* sw = doc->FindCompById(kSwitch);
    ASSERT_NE(sw, nullptr);
    sw->readMask &= ~loadblocks::kReachability;
    OperationState(TestState()).phase = OperationPhase::Battery;
    installation.Actuate(kButton, true, 300);
    ReadInStep(*doc);
    EXPECT_EQ(ReadComps(), 3);  // the button is read; the switch is not
    EXPECT_EQ(status, "");
    ReadInStep(*doc);
    EXPECT_EQ(status, LoadString(transfer_text::kMainsDevicesLeft));

    // Back to the mains-powered devices; then in the battery phase with everything found read.
    OperationState(TestState()).phase = OperationPhase::Mains;
    ASSERT_TRUE(StepUntil([&] { return sw->readMask == loadblocks::kAll; }, 20));
    OperationState(TestState()).phase = OperationPhase::Battery;
    ReadInStep(*doc);
    EXPECT_EQ(status, LoadString(transfer_text::kAllDevicesRead));
    SetAbortRequested(TestState(), true);
    ASSERT_TRUE(StepUntil(
        [&] { return !IsReadInActive(TestState()) && ReadInProcess(TestState()).state == 0; }, 20));
}

// With "Geräte nach dem Einlesen sofort umbenennen" the rename box comes once for each device,
// also for a battery device that is read again at each of its presses.
TEST_F(ReadIn, TheRenameBoxComesOncePerDeviceHoweverOftenABatteryDeviceIsPressed) {
    BuildInstallation();
    ReadInRequest answer;
    answer.renameAfterwards = true;
    dialogs.answers.push_back(answer);
    OnReadIn(*doc);
    ASSERT_TRUE(StepUntil([&] { return ReadComps() == 3; }));

    OperationState(TestState()).phase = OperationPhase::Battery;
    for (std::size_t press = 1; press <= 3; ++press) {
        installation.Actuate(kButton, true, 300);
        ASSERT_TRUE(StepUntil([&] { return installation.SentToSleep().size() == press; }, 10))
            << press;
    }
    std::vector<std::uint32_t> renamed = dialogs.renamed;
    std::sort(renamed.begin(), renamed.end());
    EXPECT_EQ(renamed, (std::vector<std::uint32_t>{kSwitch, kInput, kReadInRouter, kButton}));
    SetAbortRequested(TestState(), true);
    ASSERT_TRUE(StepUntil(
        [&] { return !IsReadInActive(TestState()) && ReadInProcess(TestState()).state == 0; }, 20));
}

// "Beenden" starts the clean-up; pressing it (or the window's "Abbrechen") once more before the
// buttons changed must not leave the clean-up waiting for tables that are never read.
TEST_F(ReadIn, ASecondEndDuringTheCleanUpEndsTheReadIn) {
    BuildInstallation();
    settings.SetInt("rssi", 1);  // the read-in with the clean-up of the reception tables
    dialogs.answers.push_back(ReadInRequest{});
    OnReadIn(*doc);
    ASSERT_TRUE(StepUntil([&] { return ReadComps() == 3; }));
    ASSERT_TRUE(
        StepUntil([&] { return ReadInProcess(TestState()).state == ReadInState::kSearch; }));
    doc->progress->OnEnd();  // "Beenden" while searching: the clean-up follows
    ASSERT_TRUE(
        StepUntil([&] { return ReadInProcess(TestState()).state == ReadInState::kCleanUp; }, 1));
    doc->progress->OnEnd();
    ReadInStep(*doc);
    EXPECT_EQ(windows.log.skipText, "Abbrechen");
    EXPECT_TRUE(windows.log.skipVisible);
    EXPECT_FALSE(windows.log.endVisible);
    EXPECT_FALSE(windows.log.cancelVisible);
    EXPECT_TRUE(StepUntil([&] { return !IsReadInActive(TestState()); }, 3));
    EXPECT_TRUE(windows.log.destroyed);
}

TEST_F(ReadIn, ACancelledPasswordDialogLeavesNothingBehind) {
    OnReadIn(*doc);  // no answer scripted: the dialog is cancelled
    EXPECT_EQ(dialogs.asked.size(), 1u);
    EXPECT_FALSE(IsReadInActive(TestState()));
    EXPECT_EQ(windows.windowsCreated, 0);
    EXPECT_EQ(doc->loader, nullptr);
    EXPECT_EQ(doc->singleTarget, nullptr);
    ReadInStep(*doc);
    EXPECT_EQ(ReadInProcess(TestState()).state, 0);
}

TEST_F(ReadIn, APasswordSelectiveReadInKeepsItsPasswordOnlyWhileItRuns) {
    ReadInRequest answer;
    answer.password = "anders";
    answer.passwordSelective = true;
    dialogs.answers.push_back(answer);
    OnReadIn(*doc);
    ASSERT_TRUE(IsReadInActive(TestState()));
    ASSERT_TRUE(doc->loader->selectiveReadIn.has_value());
    EXPECT_EQ(doc->loader->selectiveReadIn->password, "anders");
    EXPECT_EQ(GetProjectPassword(TestState()), "");
    ui.Answer(IDNO);  // not taken as the project password
    SetAbortRequested(TestState(), true);
    for (int i = 0; i < 5 && IsReadInActive(TestState()); ++i) ReadInStep(*doc);
    ReadInStep(*doc);
    EXPECT_FALSE(IsReadInActive(TestState()));
    EXPECT_EQ(doc->readInPassword, "");
    EXPECT_EQ(GetProjectPassword(TestState()), "");
    for (const auto& call : ui.calls) EXPECT_EQ(call.text.find("anders"), std::string::npos);
}

// A device with pending parameter, target-table, delay-class and place blocks, met by a
// password-selective read-in: with "Während dem Einlesen keine Applikationsdaten laden" ticked
// only the delay class goes into it; without, every pending block goes as in a load.
TEST_F(ReadIn, WithoutApplicationDataOnlyTheDelayClassIsWrittenDuringTheReadIn) {
    constexpr std::uint32_t kParameters = 0x20;
    constexpr std::uint32_t kApplicationData =
        kParameters | loadblocks::kTargetTable | loadblocks::kPositionAndAreas;
    for (const bool noApplicationData : {true, false}) {
        SCOPED_TRACE(noApplicationData ? "option ticked" : "option cleared");
        doc->comps.clear();
        const std::uint32_t id = noApplicationData ? kSwitch : kInput;
        CComp& lamp = AddKnownDevice(id, 16, 7, true, kApplicationData | loadblocks::kDelayClass);
        lamp.name = "Licht Flur";
        lamp.SetPassword("Werkstatt");
        ReadInRequest answer;
        answer.password = "Werkstatt";
        answer.passwordSelective = true;
        answer.noApplicationData = noApplicationData;
        dialogs.answers.push_back(answer);
        OnReadIn(*doc);
        ASSERT_TRUE(IsReadInActive(TestState()));
        ASSERT_TRUE(StepUntil([&] { return !Writes(id).empty(); }, 20));
        ReadInStep(*doc);
        const std::uint32_t written =
            ~lamp.pendingMask & (kApplicationData | loadblocks::kDelayClass);
        EXPECT_EQ(written, noApplicationData ? loadblocks::kDelayClass
                                             : kApplicationData | loadblocks::kDelayClass);
        std::set<int> addresses;
        for (const std::string& w : Writes(id)) addresses.insert(std::stoi(w));
        // The parameter block (49, 222..) and the place and areas (26, 120..).
        for (const int address : {49, 26, 120}) {
            EXPECT_EQ(addresses.count(address), noApplicationData ? 0u : 1u) << address;
        }
        SetAbortRequested(TestState(), true);
        ASSERT_TRUE(StepUntil(
            [&] { return !IsReadInActive(TestState()) && ReadInProcess(TestState()).state == 0; },
            20));
        EXPECT_EQ(CComp::LoadingMode(TestState()), 0);
        ui.calls.clear();
    }
}

// Old push buttons read in with a router as their target get the final receiver at the end of
// the read-in, to be loaded, and the user is told which.
TEST_F(ReadIn, TheEndPreparesTheTargetsOfOldSendersForTheNextLoad) {
    CComp& button = AddKnownDevice(kButton, 2, 4, false, 0);
    CComp& router = AddKnownDevice(kReadInRouter, 16, 7, true, 0);
    CComp& lamp = AddKnownDevice(kSwitch, 16, 7, true, 0);
    button.name = "Taster alt";
    button.SetTarget(TestState(), 1, router.id, router.id, 0, 0);
    router.routingEntries.push_back(
        std::make_unique<CRoutingEntry>(button.id, 1, lamp.id, lamp.id, 3, 0));
    lamp.sensorEntries.push_back(std::make_unique<CSensorEntry>(button.id, 1, 3, 10, 0));
    dialogs.answers.push_back(ReadInRequest{});
    OnReadIn(*doc);
    ASSERT_TRUE(IsReadInActive(TestState()));
    SetAbortRequested(TestState(), true);
    ASSERT_TRUE(StepUntil(
        [&] { return !IsReadInActive(TestState()) && ReadInProcess(TestState()).state == 0; }, 20));
    EXPECT_EQ(button.targetEntries[1]->AdressTarget, kSwitch);
    EXPECT_TRUE(button.IsBlockPending(TestState(), loadblocks::kTargetTable));
    ASSERT_EQ(ui.CountMessages(docsvc_text::kSensorDataPrepared), 1);
    for (const auto& call : ui.calls) {
        if (call.stringId == docsvc_text::kSensorDataPrepared) {
            EXPECT_NE(call.text.find("Taster alt\n"), std::string::npos);
        }
    }
}

// In the plan's selection mode only what the selected devices heard of each other is forgotten.
TEST_F(ReadIn, ForgettingReceptionInSelectionModeKeepsWhatOthersHeard) {
    CComp& a = AddKnownDevice(kSwitch, 16, 7, true, 0);
    CComp& b = AddKnownDevice(kInput, 19, 8, true, 0);
    CComp& c = AddKnownDevice(kReadInRouter, 52, 7, true, 0);
    for (CComp* x : {&a, &b, &c}) {
        for (CComp* y : {&a, &b, &c}) {
            if (x != y) x->SetNeighbour(y->id, 60);
        }
    }
    const ServiceSlot<std::function<bool()>> selectionMode(&CommServices::planSelectionModeQuery,
                                                           [] { return true; });
    const ServiceSlot<std::function<bool(const CComp&)>> selection(
        &CommServices::planSelectionQuery, [&](const CComp& x) { return &x == &a || &x == &b; });
    dialogs.answers.push_back(ReadInRequest{});
    ui.Answer(IDNO);  // known reception data are not kept
    OnReadReceptionQuality(*doc);
    ASSERT_TRUE(IsReadInActive(TestState()));
    EXPECT_EQ(a.GetNeighbourRssi(kInput), 120);
    EXPECT_EQ(b.GetNeighbourRssi(kSwitch), 120);
    EXPECT_EQ(a.GetNeighbourRssi(kReadInRouter), 60);
    EXPECT_EQ(b.GetNeighbourRssi(kReadInRouter), 60);
    EXPECT_EQ(c.GetNeighbourRssi(kSwitch), 60);
    EXPECT_EQ(c.GetNeighbourRssi(kInput), 60);
    SetAbortRequested(TestState(), true);
    StepUntil([&] { return !IsReadInActive(TestState()) && ReadInProcess(TestState()).state == 0; },
              20);
}

TEST_F(ReadIn, ReceptionQualityOfABatteryDeviceReleasesNoOtherDevicesTestMessages) {
    CComp& mains = AddKnownDevice(kSwitch, 16, 7, true, 0);
    AddKnownDevice(kInput, 19, 8, true, 0);
    CComp& battery = AddKnownDevice(kButton, 1, 5, false, 0);
    doc->singleTarget = &battery;
    dialogs.answers.push_back(ReadInRequest{});
    OnReadIn(*doc);
    ASSERT_TRUE(IsReadInActive(TestState()));
    EXPECT_EQ(OperationState(TestState()).kind, OperationKind::ReceptionQuality);
    EXPECT_FALSE(dialogs.asked[0].fullReadIn);
    // Start, then the mains-powered devices' tables are deleted.
    ASSERT_TRUE(StepUntil([&] { return ReadInProcess(TestState()).subStep == 2; }, 10));
    EXPECT_EQ(ReadInProcess(TestState()).receptionTarget, &battery);
    EXPECT_EQ(CountOpenTasks(*doc, CZinkoDoc::kAllDevices, CZinkoDoc::kTaskTestMessage), 1);
    EXPECT_EQ((battery.readMask & CZinkoDoc::kTaskTestMessage), 0u);
    EXPECT_NE((mains.readMask & CZinkoDoc::kTaskTestMessage), 0u);
    EXPECT_EQ(doc->batchIndex, static_cast<int>(doc->comps.size()));
    EXPECT_TRUE(doc->batchWrapped);
    SetAbortRequested(TestState(), true);
    ASSERT_TRUE(StepUntil(
        [&] { return !IsReadInActive(TestState()) && ReadInProcess(TestState()).state == 0; }, 5));
    EXPECT_EQ(OperationState(TestState()).kind, OperationKind::ReadInWithCleanup);
}

// The reception-quality read-in of the whole installation, known to the project.
class ReceptionQuality : public ReadIn {
protected:
    void SetUp() override {
        ReadIn::SetUp();
        sw = &AddKnownDevice(kSwitch, 16, 7, true, 0);
        input = &AddKnownDevice(kInput, 19, 8, true, 0);
        router = &AddKnownDevice(kReadInRouter, 52, 7, true, 0);
        button = &AddKnownDevice(kButton, 1, 5, false, 0);
        sensor = &AddKnownDevice(kReadInSensor, 23, 7, false, 0);
        installation.SetMesh({{kSwitch, kInput, 62},
                              {kSwitch, kReadInRouter, 70},
                              {kInput, kReadInRouter, 81},
                              {kButton, kSwitch, 75},
                              {kReadInSensor, kReadInRouter, 66}});
        dialogs.answers.push_back(ReadInRequest{});
        ui.Answer(IDYES);  // known reception data are kept
        OnReadReceptionQuality(*doc);
    }
    // The test messages (a probe, type 18) each device got.
    int Probes(std::uint32_t id) const {
        int n = 0;
        for (const sim::Telegram& t : sim.DeviceRequests(id)) n += t.msgType == 18 ? 1 : 0;
        return n;
    }
    // Reads of the reception table the device got.
    int TableReads(std::uint32_t id) const {
        int n = 0;
        for (const sim::Telegram& t : sim.DeviceRequests(id))
            n += t.msgType == 48 && sim::GetLE(t.payload.data(), 2) == 900 ? 1 : 0;
        return n;
    }
    static bool Done(const CComp* c, std::uint32_t bit) { return (c->readMask & bit) != 0; }
    int Open(int mode, std::uint32_t bit) const { return CountOpenTasks(*doc, mode, bit); }

    CComp* sw = nullptr;
    CComp* input = nullptr;
    CComp* router = nullptr;
    CComp* button = nullptr;
    CComp* sensor = nullptr;
};

TEST_F(ReceptionQuality, TestMessagesGoMainsFirstThenBatteryThenTheTablesAreRead) {
    ASSERT_TRUE(IsReadInActive(TestState()));
    EXPECT_EQ(OperationState(TestState()).kind, OperationKind::ReceptionQuality);
    ASSERT_TRUE(StepUntil([&] { return ReadInProcess(TestState()).subStep == 2; }, 10));
    // The tables were deleted; the installation is one batch of test messages.
    EXPECT_EQ(Open(CZinkoDoc::kAllDevices, CZinkoDoc::kTaskTestMessage), 5);
    EXPECT_EQ(doc->batchIndex, 5);
    EXPECT_EQ(OperationState(TestState()).phase, OperationPhase::Mains);
    EXPECT_TRUE(windows.log.buttonVisible);

    // Sub-step 2: one mains-powered device a turn sends its test message, in project order.
    for (const CComp* c : {sw, input, router}) {
        ReadInStep(*doc);
        EXPECT_TRUE(Done(c, CZinkoDoc::kTaskTestMessage)) << c->id;
        EXPECT_EQ(Probes(c->id), 1) << c->id;
        EXPECT_EQ(windows.log.texts.status.rfind("Noch ", 0), 0u);
    }
    EXPECT_EQ(Probes(kReadInRouter), 1);
    // With the mains-powered devices done the battery devices follow, when actuated.
    EXPECT_EQ(OperationState(TestState()).phase, OperationPhase::Battery);
    EXPECT_TRUE(windows.log.buttonVisible);
    EXPECT_EQ(windows.log.buttonText, "Zurück zu den netzversorgten Geräten...");
    EXPECT_EQ(Open(CZinkoDoc::kAllDevices, CZinkoDoc::kTaskTestMessage), 2);
    installation.Actuate(kButton, true, 300);
    ReadInStep(*doc);
    EXPECT_TRUE(Done(button, CZinkoDoc::kTaskTestMessage));
    EXPECT_GE(Probes(kButton), 1);
    installation.Actuate(kReadInSensor, true, 300);
    ReadInStep(*doc);
    EXPECT_TRUE(Done(sensor, CZinkoDoc::kTaskTestMessage));

    // None left: the tables of the mains-powered devices are to be read.
    EXPECT_EQ(ReadInProcess(TestState()).subStep, 3);
    EXPECT_EQ(OperationState(TestState()).phase, OperationPhase::Mains);
    EXPECT_FALSE(windows.log.buttonVisible);
    EXPECT_EQ(Open(CZinkoDoc::kMainsDevices, CZinkoDoc::kTaskReadTable), 3);
    EXPECT_EQ(Open(CZinkoDoc::kBatteryDevices, CZinkoDoc::kTaskReadTable), 0);

    // Sub-step 3: one table a turn, with the whole batch heard: the firmware fix may be written.
    for (const CComp* c : {sw, input, router}) {
        ReadInStep(*doc);
        ASSERT_NE(doc->loader, nullptr);
        EXPECT_TRUE(doc->loader->receptionTablePhase);
        EXPECT_TRUE(Done(c, CZinkoDoc::kTaskReadTable)) << c->id;
        EXPECT_EQ(TableReads(c->id), 1) << c->id;
    }
    EXPECT_EQ(TableReads(kButton), 0);
    EXPECT_EQ(ReadInProcess(TestState()).state, ReadInState::kFinish);
    EXPECT_EQ(windows.log.texts.status, "");
    // Battery devices send no test message of their own: their task is open again.
    EXPECT_FALSE(Done(button, CZinkoDoc::kTaskTestMessage));
    EXPECT_FALSE(Done(sensor, CZinkoDoc::kTaskTestMessage));
    EXPECT_TRUE(Done(sw, CZinkoDoc::kTaskTestMessage));

    ReadInStep(*doc);  // the finish
    EXPECT_FALSE(IsReadInActive(TestState()));
    EXPECT_EQ(sw->GetNeighbourRssi(kInput), 62);
    EXPECT_EQ(router->GetNeighbourRssi(kReadInSensor), 66);
    EXPECT_EQ(button->GetNeighbourRssi(kSwitch), 75);  // what its mains neighbour heard
    EXPECT_EQ(OperationState(TestState()).kind, OperationKind::ReadInWithCleanup);
}

TEST_F(ReceptionQuality, SkippingMarksTheOpenTasksOfTheSubStepDone) {
    ASSERT_TRUE(StepUntil([&] { return ReadInProcess(TestState()).subStep == 2; }, 10));
    ReadInStep(*doc);  // the switch's test message
    OperationState(TestState()).skipRequested = true;
    ReadInStep(*doc);  // the input's; then the rest count as sent, the battery devices' too
    EXPECT_FALSE(OperationState(TestState()).skipRequested);
    EXPECT_FALSE(windows.log.skipVisible);
    EXPECT_EQ(Probes(kReadInRouter), 0);
    EXPECT_EQ(Open(CZinkoDoc::kAllDevices, CZinkoDoc::kTaskTestMessage), 0);
    ReadInStep(*doc);
    ASSERT_EQ(ReadInProcess(TestState()).subStep, 3);
    EXPECT_TRUE(sim.DeviceRequests(kButton).empty());  // no battery device was waited for

    ReadInStep(*doc);  // the switch's table
    OperationState(TestState()).skipRequested = true;
    ReadInStep(*doc);  // the input's; the router's counts as read
    EXPECT_EQ(TableReads(kReadInRouter), 0);
    EXPECT_EQ(Open(CZinkoDoc::kMainsDevices, CZinkoDoc::kTaskReadTable), 0);
    ReadInStep(*doc);
    EXPECT_EQ(ReadInProcess(TestState()).state, ReadInState::kFinish);
}

// A larger installation is heard batch by batch: once the tables of one batch are read, the next
// batch sends its test messages.
TEST_F(ReceptionQuality, TheNextBatchFollowsOnceTheTablesAreRead) {
    ASSERT_TRUE(StepUntil([&] { return ReadInProcess(TestState()).subStep == 2; }, 10));
    // As if the first batch had ended at the router.
    doc->batchIndex = 3;
    button->readMask |= CZinkoDoc::kTaskTestMessage;
    sensor->readMask |= CZinkoDoc::kTaskTestMessage;
    ASSERT_TRUE(StepUntil([&] { return ReadInProcess(TestState()).subStep == 3; }, 5));
    for (int i = 0; i < 3; ++i) {
        ReadInStep(*doc);
        // Not the whole installation heard yet: sensor entries are not yet written back.
        EXPECT_FALSE(doc->loader->receptionTablePhase);
    }
    EXPECT_EQ(ReadInProcess(TestState()).state, ReadInState::kReception);
    EXPECT_EQ(ReadInProcess(TestState()).subStep, 2);
    EXPECT_EQ(doc->batchIndex, 5);
    EXPECT_FALSE(Done(button, CZinkoDoc::kTaskTestMessage));
    EXPECT_FALSE(Done(sensor, CZinkoDoc::kTaskTestMessage));
    EXPECT_TRUE(Done(sw, CZinkoDoc::kTaskTestMessage));
    EXPECT_TRUE(windows.log.buttonVisible);
    SetAbortRequested(TestState(), true);
    ASSERT_TRUE(StepUntil(
        [&] { return !IsReadInActive(TestState()) && ReadInProcess(TestState()).state == 0; }, 3));
}

}  // namespace
