// The service dialogs of the device context menu, opened by a right click on the device's icon of
// a program connected to the simulated gateway: what they send, store and tell the user.

#include <QDateTimeEdit>
#include <QMouseEvent>
#include <QPushButton>

#include "ToolsTestSupport.h"
#include "app/PlanListCtrl.h"
#include "app/ZinkoView.h"
#include "dialogs/RMTimeDateDlg.h"
#include "ui/Commands.h"

namespace {

constexpr std::uint32_t kAllBlocks = 0x3FFFFFF8;

// The number of the entry at `path` ("Service/RF-Parameter"), 0 when it is not offered enabled.
int EnabledEntry(const PopupMenu& menu, const QStringList& path) {
    for (const PopupMenu::Entry& e : menu.Entries()) {
        if (e.separator || e.text != path.front()) continue;
        if (path.size() == 1) return e.enabled ? e.id : 0;
        return e.submenu ? EnabledEntry(*e.submenu, path.mid(1)) : 0;
    }
    return 0;
}

class ServiceDialogs : public ConnectedProgram {
protected:
    void SetUp() override {
        ConnectedProgram::SetUp();
        if (HasFatalFailure()) return;
        app->Frame()->resize(900, 600);
        app->Frame()->show();
        RunLoop(10);
    }
    void TearDown() override {
        PopupMenu::SetTrackHook({});
        ConnectedProgram::TearDown();
    }

    CPlanListCtrl* Plan() { return app->Frame()->View()->Plan(); }

    // A device read in completely; `onRadio`: the simulated gateway answers for it.
    CComp& Device(int type, bool onRadio, int swMajor = 140) {
        const int x = 100 + 90 * static_cast<int>(doc->comps.size() % 8);
        CComp& comp = AddComp(*doc, type, x, 100, "Gerät");
        comp.planned = 0;
        comp.readMask = kAllBlocks;
        comp.pendingMask = 0;
        comp.batteryState = 7;
        comp.swMajor = swMajor;
        if (onRadio) gateway->AddDevice(comp.id);
        app->Frame()->View()->UpdateAllViews();
        return comp;
    }

    // Right click on the device's icon and choose the entry at `path`.
    void Command(const CComp& comp, const QString& path) {
        bool offered = false;
        PopupMenu::SetTrackHook([&](const PopupMenu& menu) {
            const int id = EnabledEntry(menu, path.split('/'));
            offered = id != 0;
            return id;
        });
        int item = -1;
        ASSERT_TRUE(Plan()->FindItemByCompId(comp.id, &item));
        const QPoint at = QRect(Plan()->ItemPosition(item), QSize(32, 32)).center();
        const QPointF global(Plan()->mapToGlobal(at));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(Plan(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::RightButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Plan(), &release);
        EXPECT_TRUE(offered) << path.toStdString();
    }

    // The telegrams the program sent to the device.
    std::vector<sim::Telegram> SentTo(const CComp& comp) const {
        std::vector<sim::Telegram> sent;
        for (const sim::LoggedFrame& f : gateway->Log()) {
            if (!f.fromHost || f.bytes.size() < 8) continue;
            const auto t = sim::DecodeTelegram(sim::Bytes(f.bytes.begin() + 3, f.bytes.end() - 1));
            if (t && t->dstSerial == comp.id) sent.push_back(*t);
        }
        return sent;
    }

    // Runs `work` on the dialog of type D once it is up.
    template <class D>
    void WhenUp(int resource, std::function<void(D&)> work) {
        seen = false;
        Soon(
            [this, resource, work] {
                auto* dialog = RunningDialog<D>(resource);
                ASSERT_NE(dialog, nullptr);
                seen = true;
                work(*dialog);
            },
            20);
    }

    bool seen = false;
};

std::uint32_t Le32(const sim::Bytes& bytes, std::size_t at) {
    if (bytes.size() < at + 4) return 0;
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           std::uint32_t{bytes[at + 3]} << 24;
}

// ---- "Zeit+Datum laden..." ---------------------------------------------------------------------

TEST_F(ServiceDialogs, TimeAndDateGoToTheRoomManagerTimeFirst) {
    CComp& manager = Device(26, true);
    const QDateTime chosenDate(QDate(2031, 5, 17), QTime(8, 0, 0));
    const QDateTime chosenTime(QDate::currentDate(), QTime(13, 45, 30));
    WhenUp<CRMTimeDateDlg>(CRMTimeDateDlg::kResource, [&](CRMTimeDateDlg& d) {
        Snapshot(&d, "dialog265");
        auto* date = FindControl<QDateTimeEdit>(&d, CRMTimeDateDlg::kDatePicker);
        auto* time = FindControl<QDateTimeEdit>(&d, CRMTimeDateDlg::kTimePicker);
        date->setDate(chosenDate.date());
        time->setTime(chosenTime.time());
        FindControl<QPushButton>(&d, IDOK)->click();
    });
    gateway->ClearLog();
    Command(manager, "Zeit+Datum laden...");
    EXPECT_TRUE(seen);
    const auto sent = SentTo(manager);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].msgType, sim::kMsgTime);
    EXPECT_EQ(sent[1].msgType, sim::kMsgDate);
    const QDateTime sentTime = QDateTime::fromSecsSinceEpoch(Le32(sent[0].payload, 0));
    const QDateTime sentDate = QDateTime::fromSecsSinceEpoch(Le32(sent[1].payload, 0));
    EXPECT_EQ(sentTime.time(), chosenTime.time());
    EXPECT_EQ(sentDate.date(), chosenDate.date());
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{62524});
    EXPECT_EQ(manager.pendingMask, 0u);
}

TEST_F(ServiceDialogs, TimeAndDateWithoutAnAnswerIsReportedAsFailed) {
    CComp& manager = Device(67, false);
    WhenUp<CRMTimeDateDlg>(CRMTimeDateDlg::kResource,
                           [](CRMTimeDateDlg& d) { FindControl<QPushButton>(&d, IDOK)->click(); });
    ui.calls.clear();
    Command(manager, "Zeit+Datum laden...");
    EXPECT_TRUE(seen);
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{62523});
}

TEST_F(ServiceDialogs, TimeAndDateOfDisplayRemoteAndThermostatWaitForTheirLoad) {
    for (const int type : {50, 65}) {
        CComp& device = Device(type, true);
        gateway->ClearLog();
        WhenUp<CRMTimeDateDlg>(CRMTimeDateDlg::kResource, [](CRMTimeDateDlg& d) {
            FindControl<QPushButton>(&d, IDOK)->click();
        });
        Command(device, "Zeit+Datum laden...");
        EXPECT_TRUE(seen) << type;
        EXPECT_EQ(device.pendingMask, 1u << 27) << type;
        for (const auto& t : SentTo(device)) {
            EXPECT_NE(t.msgType, sim::kMsgTime) << type;
        }
    }
}

TEST_F(ServiceDialogs, CancellingTimeAndDateSendsAndMarksNothing) {
    CComp& display = Device(50, true);
    WhenUp<CRMTimeDateDlg>(CRMTimeDateDlg::kResource, [](CRMTimeDateDlg& d) {
        FindControl<QPushButton>(&d, IDCANCEL)->click();
    });
    gateway->ClearLog();
    ui.calls.clear();
    Command(display, "Zeit+Datum laden...");
    EXPECT_TRUE(seen);
    EXPECT_EQ(display.pendingMask, 0u);
    EXPECT_TRUE(SentTo(display).empty());
    EXPECT_TRUE(ui.MessageIds().empty());
}

}  // namespace
