// Commands whose outcome lies in the devices, run in the whole program against the simulated
// installation: "Alle Geräte rücksetzen..." and "Zeit+Datum laden..." of a display remote. After
// the command the device holds what the project says, or the block is still pending.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDateTime>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QTimeEdit>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/PlanListCtrl.h"
#include "app/ZinkoApp.h"
#include "app/ZinkoView.h"
#include "comm/DocLoad.h"
#include "comm/GatewayTransport.h"
#include "comm/LinkSettings.h"
#include "dialogs/RMTimeDateDlg.h"
#include "images/ParameterImage.h"
#include "model/LoadBlocks.h"
#include "model/ModelServices.h"
#include "model/LongOperations.h"
#include "model/TelegramTypes.h"
#include "model/TransferStates.h"
#include "model/UndoHistory.h"
#include "model/ZinkoDoc.h"
#include "platform/Ui.h"
#include "sim/SimGateway.h"
#include "sim/SimInstallation.h"
#include "support/OperationStates.h"
#include "support/ScriptedUi.h"
#include "support/TestServices.h"
#include "support/qt/ProgramFixture.h"
#include "ui/Commands.h"
#include "support/TestServices.h"

namespace {

constexpr std::uint32_t kActuatorId = 196608;
constexpr std::uint32_t kButtonId = 196620;
constexpr std::uint32_t kRemoteId = 196630;

class DeviceCommandsOnTheRadio : public ::testing::Test {
protected:
    void SetUp() override {
        app = StartProgram(&ui, ProgramStart().WithPort(sim.PortPath()));
        ASSERT_NE(app, nullptr);
        doc = app->Document();
        plan = app->Frame()->View()->Plan();
        ShowMainWindow(*app);
        ASSERT_TRUE(doc->IsGatewayConnected());
    }
    void TearDown() override { CloseProgram(app); }

    // A device of the installation that the project knows completely.
    CComp& Device(std::uint32_t id, int type, std::uint8_t major, bool mains, int x) {
        installation.AddDevice(id, static_cast<std::uint16_t>(type), major, 0, mains ? 7 : 4);
        CComp& c = AddComp(*doc, type, x, 100, "Gerät");
        c.id = id;
        c.planned = 0;
        c.foundOnRadio = 0;
        c.swMajor = major;
        c.batteryState = mains ? 7 : 4;
        c.readMask = loadblocks::kAll;
        c.pendingMask = 0;
        return c;
    }
    // The device holds what the project's image says in the range.
    void AsLoaded(CComp& c, std::uint32_t address, std::size_t length) {
        ApplyLoadRules(TestServices(), c);
        BuildParameterImage(TestServices(), c);
        ASSERT_LE(address + length, c.parameterImage.size());
        sim.SetDeviceMemory(c.id, address,
                            sim::Bytes(c.parameterImage.begin() + address,
                                       c.parameterImage.begin() + address + length));
    }
    bool DeviceHoldsTheImage(CComp& c, std::uint32_t address, std::size_t length) {
        ApplyLoadRules(TestServices(), c);
        BuildParameterImage(TestServices(), c);
        if (address + length > c.parameterImage.size()) return false;
        const sim::Bytes image(c.parameterImage.begin() + address,
                               c.parameterImage.begin() + address + length);
        return sim.DeviceMemory(c.id, address, length) == image;
    }
    bool Enabled(int id) {
        app->Frame()->UpdateCommandStates();
        return app->Router().Query(id).Enabled().value_or(false);
    }
    // Idle turns of the program until `done` holds or the load is over.
    void IdleUntil(const std::function<bool()>& done, int maxTurns = 300) {
        for (int turn = 0; turn < maxTurns && !done(); ++turn) {
            app->OnIdle(1);
            QApplication::processEvents();
        }
    }
    bool LoadOver() const {
        return !IsLoadActive(TestState()) && !OperationState(TestState()).finishingPending &&
               !doc->deferredLoadRequest;
    }
    // The telegrams of this type the device got, as their four-byte values.
    std::vector<std::int64_t> ClockValues(std::uint32_t id, int msgType) const {
        std::vector<std::int64_t> values;
        for (const sim::Telegram& t : sim.DeviceRequests(id)) {
            if (t.msgType != msgType || t.payload.size() < 4) continue;
            values.push_back(static_cast<std::int32_t>(sim::GetLE(t.payload.data(), 4)));
        }
        return values;
    }
    // Right click on the device's icon and the menu entry.
    void Command(const CComp& comp, const QString& entry) {
        bool seen = false;
        PopupMenu::SetTrackHook(TestState(), [&](const PopupMenu& menu) {
            seen = true;
            return FindEntry(menu, entry);
        });
        int item = -1;
        ASSERT_TRUE(plan->FindItemByCompId(comp.id, &item));
        const QPoint at = QRect(plan->ItemPosition(item), QSize(32, 32)).center();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(plan->mapToGlobal(at)),
                          Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(plan, &press);
        PopupMenu::SetTrackHook(TestState(), {});
        EXPECT_TRUE(seen);
    }

    sim::SimGateway sim;
    sim::SimInstallation installation{sim};
    ScriptedUi ui;
    std::unique_ptr<CZinkoApp> app;
    CZinkoDoc* doc = nullptr;
    CPlanListCtrl* plan = nullptr;
};

// ---- "Alle Geräte rücksetzen..." -------------------------------------------------------------

class ResetAllDevices : public DeviceCommandsOnTheRadio {
protected:
    void SetUp() override {
        DeviceCommandsOnTheRadio::SetUp();
        actuator = &Device(kActuatorId, 16, 7, true, 100);
        button = &Device(kButtonId, 1, 5, false, 300);
        doc->AssignDelayClasses(1);
        ASSERT_TRUE(actuator->AddSensorEntry(UiOf(TestServices()), button, 0, 0, 0, 0));
        button->SetTarget(TestState(), 0, kActuatorId, kActuatorId, 0, 0);
        actuator->pendingMask = button->pendingMask = 0;
        // Both devices hold the connection, as loaded earlier.
        AsLoaded(*actuator, actuator->GetSensorTableAddress(), actuator->GetSensorTableSize());
        AsLoaded(*button, button->GetTargetTableAddress(), button->GetTargetTableSize());
        SetProjectPassword(TestState(), "geheim");
        doc->password = "geheim";
        app->Frame()->View()->UpdateAllViews();
    }

    CComp* actuator = nullptr;
    CComp* button = nullptr;
};

TEST_F(ResetAllDevices, WithoutTheGatewayTheCommandIsGreyedAndEmptiesNothing) {
    EXPECT_TRUE(Enabled(cmd::kResetAllDevices));
    doc->OnDisconnectGateway();
    ASSERT_FALSE(doc->IsGatewayConnected());
    ui.calls.clear();
    EXPECT_FALSE(Enabled(cmd::kResetAllDevices));
    ui.Answer(IDYES);
    OnLoadBasicSettings(*doc);  // as a stale shortcut would
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{});
    EXPECT_EQ(actuator->sensorEntries.size(), 1u);
    EXPECT_TRUE(button->HasTarget(0));
    EXPECT_EQ(GetProjectPassword(TestState()), "geheim");
    EXPECT_EQ(doc->deferredLoadRequest, 0);
}

// "Nein" to the question changes nothing: no mark, no undo step, no load, the tables and the
// password stay.
TEST_F(ResetAllDevices, AnsweredNoItLeavesTheProjectAsItWas) {
    doc->SetModifiedFlag(false);
    const int undo = ModelServicesOf(TestServices()).undoHistory->UndoIndex();
    ui.Answer(IDNO);
    ASSERT_TRUE(Enabled(cmd::kResetAllDevices));
    app->Frame()->Action(cmd::kResetAllDevices)->trigger();
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(ModelServicesOf(TestServices()).undoHistory->UndoIndex(), undo);
    EXPECT_EQ(doc->deferredLoadRequest, 0);
    EXPECT_EQ(actuator->sensorEntries.size(), 1u);
    EXPECT_TRUE(button->HasTarget(0));
    EXPECT_EQ(GetProjectPassword(TestState()), "geheim");
}

TEST_F(ResetAllDevices, TheProjectKeepsWhatTheResetDevicesHoldAndTheUnreachedStayPending) {
    ui.Answer(IDYES);
    ASSERT_TRUE(Enabled(cmd::kResetAllDevices));  // as when the user opens the menu
    app->Frame()->Action(cmd::kResetAllDevices)->trigger();
    ASSERT_EQ(doc->deferredLoadRequest, 1);
    IdleUntil([&] {
        return IsLoadActive(TestState()) &&
               !actuator->IsBlockPending(TestState(), loadblocks::kAll) &&
               actuator->readMask == loadblocks::kAll;
    });
    SetAbortRequested(TestState(), true);  // "Beenden": the push button is never pressed
    IdleUntil([&] { return LoadOver(); });
    ASSERT_TRUE(LoadOver());

    // The actuator was reset before anything was read from it again.
    const std::vector<sim::Telegram> requests = sim.DeviceRequests(kActuatorId);
    const auto reset = std::find_if(requests.begin(), requests.end(),
                                    [](const sim::Telegram& t) { return t.msgType == MSG_FACTORY; });
    ASSERT_NE(reset, requests.end());
    EXPECT_TRUE(std::none_of(requests.begin(), reset, [](const sim::Telegram& t) {
        return t.msgType == sim::kMsgGetEeprom;
    }));
    EXPECT_TRUE(actuator->sensorEntries.empty());
    EXPECT_EQ(actuator->pendingMask & loadblocks::kAll, 0u);
    EXPECT_EQ(actuator->readMask, loadblocks::kAll);
    EXPECT_TRUE(DeviceHoldsTheImage(*actuator, actuator->GetSensorTableAddress(),
                                    actuator->GetSensorTableSize()));

    // The push button was not reached: its reset waits for the next load.
    EXPECT_FALSE(button->HasTarget(0));
    EXPECT_TRUE(button->IsBlockPending(TestState(), loadblocks::kClearAreas));
    EXPECT_EQ(GetProjectPassword(TestState()), "");
}

// ---- "Zeit+Datum laden..." -------------------------------------------------------------------

TEST_F(DeviceCommandsOnTheRadio, ADisplayRemoteGetsTheChosenDateAndTimeWithItsLoad) {
    CComp& remote = Device(kRemoteId, 50, 2, true, 100);
    remote.fbDisplay.ResetToDefaults(DefaultCodes::Bare());
    app->Frame()->View()->UpdateAllViews();
    const QDate chosenDate(2031, 5, 4);
    const QTime chosenTime = QTime::currentTime().addSecs(5 * 3600);  // far from the PC clock
    std::int64_t time = 0;
    std::int64_t date = 0;
    Soon([&] {
        auto* dialog = qobject_cast<CRMTimeDateDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->Control<QDateEdit>(CRMTimeDateDlg::kDatePicker)->setDate(chosenDate);
        dialog->Control<QTimeEdit>(CRMTimeDateDlg::kTimePicker)->setTime(chosenTime);
        dialog->Control<QPushButton>(IDOK)->click();
        date = dialog->date;
        time = dialog->time;
    });
    Command(remote, "Zeit+Datum laden...");
    ASSERT_EQ(QDateTime::fromSecsSinceEpoch(date).date(), chosenDate);
    ASSERT_EQ(QDateTime::fromSecsSinceEpoch(time).time().hour(), chosenTime.hour());
    EXPECT_TRUE(remote.IsBlockPending(TestState(), loadblocks::kClock));
    IdleUntil(
        [&] { return LoadOver() && !remote.IsBlockPending(TestState(), loadblocks::kClock); });
    ASSERT_FALSE(remote.IsBlockPending(TestState(), loadblocks::kClock));

    // What the pickers showed, run on since: nearer the choice than the PC clock.
    const std::int64_t now = QDateTime::currentSecsSinceEpoch();
    const std::vector<std::int64_t> times = ClockValues(kRemoteId, MSG_TIME);
    const std::vector<std::int64_t> dates = ClockValues(kRemoteId, MSG_DATE);
    ASSERT_EQ(times.size(), 1u);
    ASSERT_EQ(dates.size(), 1u);
    EXPECT_GE(times[0], time);
    EXPECT_LT(times[0] - time, std::abs(times[0] - now));
    EXPECT_GE(dates[0], date);
    EXPECT_LT(dates[0] - date, std::abs(dates[0] - now));

    // The choice went with that load; a later clock load takes the PC clock.
    EXPECT_EQ(remote.clockTimeOffset, 0);
    EXPECT_EQ(remote.clockDateOffset, 0);
}

}  // namespace
