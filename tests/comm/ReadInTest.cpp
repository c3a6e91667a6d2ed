// The read-in of an installation end to end against the simulated installation: the search of
// an empty project, the battery devices, the finish, arming that is cancelled, and the
// reception-quality read-in of one battery device.

#include <map>

#include "TransferTestSupport.h"
#include "comm/TelegramTypes.h"
#include "platform/Clock.h"

namespace {

constexpr std::uint32_t kSwitch = 196608;
constexpr std::uint32_t kInput = 196609;
constexpr std::uint32_t kRouter = 196610;
constexpr std::uint32_t kButton = 196620;
constexpr std::uint32_t kSensor = 196621;

class ReadIn : public TransferTest {
protected:
    void BuildInstallation() {
        installation.AddDevice(kSwitch, 16, 7, 0, 7, 1);
        installation.AddDevice(kInput, 19, 8, 0, 7, 2);
        installation.AddDevice(kRouter, 52, 7, 0, 7, 0);
        installation.AddDevice(kButton, 1, 5, 0, 4, 2);
        installation.AddDevice(kSensor, 23, 7, 0, 4, 1);
        installation.SetMesh({{kSwitch, kInput, 62},
                              {kSwitch, kRouter, 70},
                              {kInput, kRouter, 81},
                              {kButton, kSwitch, 75},
                              {kSensor, kRouter, 66}});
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
            n += (c->readMask | always) == CZinkoDoc::kLoadableBlocks ? 1 : 0;
        }
        return n;
    }
};

TEST_F(ReadIn, AnEmptyProjectFindsTheWholeInstallation) {
    BuildInstallation();
    settings.SetInt("rssi", 1);  // reception quality is read with the installation
    dialogs.answers.push_back(ReadInRequest{});
    doc->OnReadIn();
    EXPECT_EQ(OperationState().kind, OperationKind::ReadInWithCleanup);
    ASSERT_TRUE(IsReadInActive());
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_TRUE(dialogs.asked[0].fullReadIn);

    // The mains-powered devices answer the search and are read one per turn.
    ASSERT_TRUE(StepUntil([&] { return ReadComps() == 3; }));
    EXPECT_EQ(installation.AliveFilters().front(), 3);  // an empty project searches everything
    const auto* first = doc->FindCompById(kSwitch);
    ASSERT_NE(first, nullptr);
    const std::pair<int, int> firstPlace{first->x, first->y};

    // The battery devices are served in the battery phase once they were actuated.
    OperationState().phase = OperationPhase::Battery;
    installation.Actuate(kButton, true, 300);
    ASSERT_TRUE(StepUntil([&] { return ReadComps() == 4; }, 3));
    installation.Actuate(kSensor, true, 300);
    ASSERT_TRUE(StepUntil([&] { return ReadComps() == 5; }, 3));
    EXPECT_EQ(installation.SentToSleep(), (std::vector<std::uint32_t>{kButton, kSensor}));

    SetAbortRequested(true);  // "Beenden": the clean-up reads the reception tables
    ASSERT_TRUE(StepUntil([&] { return !IsReadInActive() && ReadInProcess().state == 0; }, 20));
    EXPECT_TRUE(windows.log.destroyed);
    EXPECT_EQ(history.Size(), 1);

    const std::map<std::uint32_t, int> types = {
        {kSwitch, 16}, {kInput, 19}, {kRouter, 52}, {kButton, 1}, {kSensor, 23}};
    ASSERT_EQ(doc->comps.size(), types.size());
    for (const auto& c : doc->comps) {
        EXPECT_EQ(c->type, types.at(c->id)) << c->id;
        EXPECT_EQ(c->foundOnRadio, 0) << c->id;
    }
    EXPECT_EQ(doc->FindCompById(kInput)->swMajor, 8);
    EXPECT_EQ(doc->FindCompById(kSwitch)->GetNeighbourRssi(kInput), 62);
    EXPECT_EQ(doc->FindCompById(kRouter)->GetNeighbourRssi(kSensor), 66);
    // A battery device takes the value its mains-powered neighbour measured.
    EXPECT_EQ(doc->FindCompById(kButton)->GetNeighbourRssi(kSwitch), 75);
    EXPECT_EQ(std::make_pair(first->x, first->y), firstPlace);
}

TEST_F(ReadIn, ACancelledPasswordDialogLeavesNothingBehind) {
    doc->OnReadIn();  // no answer scripted: the dialog is cancelled
    EXPECT_EQ(dialogs.asked.size(), 1u);
    EXPECT_FALSE(IsReadInActive());
    EXPECT_EQ(windows.windowsCreated, 0);
    EXPECT_EQ(doc->loader, nullptr);
    EXPECT_EQ(doc->singleTarget, nullptr);
    ReadInStep(*doc);
    EXPECT_EQ(ReadInProcess().state, 0);
}

TEST_F(ReadIn, APasswordSelectiveReadInKeepsItsPasswordOnlyWhileItRuns) {
    ReadInRequest answer;
    answer.password = "anders";
    answer.passwordSelective = true;
    dialogs.answers.push_back(answer);
    doc->OnReadIn();
    ASSERT_TRUE(IsReadInActive());
    ASSERT_TRUE(doc->loader->selectiveReadIn.has_value());
    EXPECT_EQ(doc->loader->selectiveReadIn->password, "anders");
    EXPECT_EQ(GetProjectPassword(), "");
    ui.Answer(IDNO);  // not taken as the project password
    SetAbortRequested(true);
    for (int i = 0; i < 5 && IsReadInActive(); ++i) ReadInStep(*doc);
    ReadInStep(*doc);
    EXPECT_FALSE(IsReadInActive());
    EXPECT_EQ(doc->readInPassword, "");
    EXPECT_EQ(GetProjectPassword(), "");
    for (const auto& call : ui.calls) EXPECT_EQ(call.text.find("anders"), std::string::npos);
}

TEST_F(ReadIn, ReceptionQualityOfABatteryDeviceReleasesNoOtherDevicesTestMessages) {
    CComp& mains = AddKnownDevice(kSwitch, 16, 7, true, 0);
    AddKnownDevice(kInput, 19, 8, true, 0);
    CComp& battery = AddKnownDevice(kButton, 1, 5, false, 0);
    doc->singleTarget = &battery;
    dialogs.answers.push_back(ReadInRequest{});
    doc->OnReadIn();
    ASSERT_TRUE(IsReadInActive());
    EXPECT_EQ(OperationState().kind, OperationKind::ReceptionQuality);
    EXPECT_FALSE(dialogs.asked[0].fullReadIn);
    // Start, then the mains-powered devices' tables are deleted.
    ASSERT_TRUE(StepUntil([&] { return ReadInProcess().subStep == 2; }, 10));
    EXPECT_EQ(ReadInProcess().receptionTarget, &battery);
    EXPECT_EQ(doc->CountOpenTasks(CZinkoDoc::kAllDevices, CZinkoDoc::kTaskTestMessage), 1);
    EXPECT_EQ((battery.readMask & CZinkoDoc::kTaskTestMessage), 0u);
    EXPECT_NE((mains.readMask & CZinkoDoc::kTaskTestMessage), 0u);
    EXPECT_EQ(doc->batchIndex, static_cast<int>(doc->comps.size()));
    EXPECT_TRUE(doc->batchWrapped);
    SetAbortRequested(true);
    ASSERT_TRUE(StepUntil([&] { return !IsReadInActive() && ReadInProcess().state == 0; }, 5));
    EXPECT_EQ(OperationState().kind, OperationKind::ReadInWithCleanup);
}

}  // namespace
