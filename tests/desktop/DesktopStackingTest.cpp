// Every window and message box the program opens while the user reads in (renaming the devices),
// loads, and answers the save and close questions stands in front of the window it belongs to,
// names that window as its owner to the window manager (WM_TRANSIENT_FOR), stays in front of it
// while other windows come and go, and lies inside the screen. Run under openbox with the real
// message boxes, against the simulated gateway.
//
// The window a new one belongs to is the test's own bookkeeping: the window in front of the user
// (the last one opened that is still shown) when the new one opens.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <vector>

#include "DesktopSupport.h"
#include "app/CommandIds.h"
#include "app/DataPointListSettingsDlg.h"
#include "app/FirmwareDownloadDlg.h"
#include "app/MainFrame.h"
#include "app/OptionsDialogs.h"
#include "app/PlanListCtrl.h"
#include "app/TextDialogs.h"
#include "app/TransferProgressDlg.h"
#include "app/ZinkoApp.h"
#include "app/ZinkoView.h"
#include "comm/Gateway.h"
#include "comm/GatewayTransport.h"
#include "comm/LinkSettings.h"
#include "model/Comp.h"
#include "model/LoadBlocks.h"
#include "model/LongOperations.h"
#include "model/TransferStates.h"
#include "model/ZinkoDoc.h"
#include "sim/SimFirmware.h"
#include "sim/SimGateway.h"
#include "sim/SimInstallation.h"
#include "support/GatewayStatus.h"
#include "support/TestServices.h"
#include "support/qt/ProgramFixture.h"
#include "ui/Commands.h"
#include "support/TestServices.h"

namespace desktop_stacking {
namespace {

constexpr int kWindowManagerMs = 60000;  // a hang guard for the window manager's answer

bool IsManaged(const QWidget* window) {
    const std::vector<unsigned long> order = StackingOrder();
    return std::find(order.begin(), order.end(), XWindow(window)) != order.end();
}

// A window of the program's own that the user sees: a dialog, a message box, the main window.
bool IsProgramWindow(const QWidget* w) {
    return w->isWindow() && (w->windowType() == Qt::Dialog || w->windowType() == Qt::Window);
}

// Notes each program window as it opens, with the window in front of the user at that moment.
class WindowWatch final : public QObject {
public:
    struct Opened {
        QPointer<QWidget> window;
        QPointer<QWidget> owner;
        std::string what;
        bool checked = false;
    };

    explicit WindowWatch(QWidget* main) : front_{main} { qApp->installEventFilter(this); }
    ~WindowWatch() override { qApp->removeEventFilter(this); }

    std::vector<Opened> opened;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* w = qobject_cast<QWidget*>(object);
        if (!w || !IsProgramWindow(w)) return false;
        if (event->type() == QEvent::Show &&
            std::find(front_.begin(), front_.end(), w) == front_.end()) {
            opened.push_back({w, InFront(), What(w)});
            front_.push_back(w);
        } else if (event->type() == QEvent::Hide) {
            std::erase_if(front_, [w](const QPointer<QWidget>& f) { return f == w || !f; });
        }
        return false;
    }

private:
    QWidget* InFront() const {
        for (auto it = front_.rbegin(); it != front_.rend(); ++it) {
            if (*it && (*it)->isVisible()) return *it;
        }
        return nullptr;
    }
    static std::string What(const QWidget* w) {
        const std::string title = w->windowTitle().toStdString();
        return std::string(w->metaObject()->className()) + " '" + title + "'";
    }

    std::vector<QPointer<QWidget>> front_;
};

// Answers every modal window as the user would, and checks each window the watch saw opening
// once the window manager has it.
class DesktopStacking : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DESKTOP();
        // The real message boxes.
        app = StartProgram(nullptr, ProgramStart().WithPort(gateway.PortPath()).Shown());
        ASSERT_NE(app, nullptr);
        doc = app->Document();
        main = app->Frame();
        ASSERT_TRUE(
            ProcessUntil([&] { return main->isVisible() && IsManaged(main); }, kWindowManagerMs));
        watch = std::make_unique<WindowWatch>(main);
        attendant = std::make_unique<QObject>();
        Attend();
    }
    void TearDown() override {
        attendant.reset();
        watch.reset();
        if (doc) doc->SetModifiedFlag(false);
        CloseProgram(app);
    }

    // One look: the windows opened since, those answered that went, then the modal window in
    // front. Looks nest: a check's own wait runs the program, which may open the next window.
    void Attend() {
        // The next look, a timer of its own, comes also while this one waits.
        QTimer::singleShot(20, attendant.get(), [this] { Attend(); });
        Look();
    }
    void Look() {
        for (std::size_t i = 0; i < watch->opened.size(); ++i) {
            if (watch->opened[i].checked) continue;
            const WindowWatch::Opened o = watch->opened[i];  // the list grows meanwhile
            if (!o.window || !o.window->isVisible()) continue;
            watch->opened[i].checked = true;
            CheckOpened(o);
            done.push_back(o.window);
        }
        std::vector<QPointer<QWidget>> gone;
        std::erase_if(closing, [&gone](const QPointer<QWidget>& w) {
            if (w && w->isVisible()) return false;
            gone.push_back(w);
            return true;
        });
        for (const QPointer<QWidget>& w : gone) CheckStillInFront(w);
        QWidget* modal = QApplication::activeModalWidget();
        const bool seen = std::find(answered.begin(), answered.end(), modal) != answered.end();
        const bool looked = std::find(done.begin(), done.end(), modal) != done.end();
        if (modal && modal->isVisible() && looked && !seen) {
            answered.push_back(modal);
            closing.push_back(modal);
            // Answered from the event loop: the answer may open the next window, whose own
            // loop runs the next look.
            QTimer::singleShot(0, modal, [this, modal] { Answer(modal); });
        }
    }

    // The window, once managed: named owner, in front of it, inside the screen.
    void CheckOpened(const WindowWatch::Opened& o) {
        SCOPED_TRACE(o.what);
        ASSERT_TRUE(
            ProcessUntil([&] { return !o.window || IsManaged(o.window); }, kWindowManagerMs))
            << "not managed";
        if (!o.window || !o.window->isVisible()) return;
        ASSERT_TRUE(o.owner) << "opened with nothing in front";
        const unsigned long ownerId = XWindow(o.owner);
        const std::optional<unsigned long> transientFor = TransientFor(o.window);
        // The program runs on while the X tool asks: a window that went meanwhile has no hint
        // left to read, and is not counted as looked at.
        if (!o.window || !o.window->isVisible()) return;
        EXPECT_EQ(transientFor, ownerId)
            << "owner should be " << o.owner->metaObject()->className();
        EXPECT_TRUE(ProcessUntil([&] { return !o.window || StackedAbove(o.window, o.owner); },
                                 kWindowManagerMs))
            << "behind " << o.owner->metaObject()->className();
        if (o.window) {
            const QRect frame = FrameOnScreen(o.window);
            EXPECT_TRUE(ScreenRect().contains(frame))
                << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                << frame.height();
        }
        ++checkedWindows;
        if (o.window && onChecked) onChecked(o.window);
    }

    // After `closed` went: every window still open stands in front of the one it belongs to.
    void CheckStillInFront(const QPointer<QWidget>& closed) {
        if (closed) ProcessUntil([&] { return !closed || !IsManaged(closed); }, kWindowManagerMs);
        for (std::size_t i = 0; i < watch->opened.size(); ++i) {
            const WindowWatch::Opened o = watch->opened[i];  // the list grows meanwhile
            if (!o.window || !o.owner || !o.window->isVisible() || !o.owner->isVisible()) continue;
            EXPECT_TRUE(ProcessUntil(
                [&] { return !o.window || !o.owner || StackedAbove(o.window, o.owner); },
                kWindowManagerMs))
                << o.what << " went behind " << o.owner->metaObject()->className();
        }
    }

    // As the user answers: the read-in settings with renaming, every rename taken, every other
    // question with its "no" or its cancel.
    void Answer(QWidget* modal) {
        if (auto* settings = qobject_cast<CProjectSettingsDlg*>(modal)) {
            auto* ok = settings->Control<QPushButton>(IDOK);
            if (ok->text() == "Einlesen") {
                auto* rename = settings->Control<QCheckBox>(CProjectSettingsDlg::kCheckRename);
                if (!rename->isChecked()) rename->click();
                ok->click();
            } else {
                settings->Control<QPushButton>(IDCANCEL)->click();
            }
            return;
        }
        if (auto* list = qobject_cast<CDataPointListSettingsDlg*>(modal)) {
            // Loaded by radio, as it comes: its progress window and the message at its end.
            list->Control<QPushButton>(IDOK)->click();
            return;
        }
        if (auto* rename = qobject_cast<CRenameDeviceDlg*>(modal)) {
            // The first name is typed on the keyboard, as the user types it into the box.
            if (++renameBoxes == 1) {
                auto* name = rename->Control<QLineEdit>(CRenameDeviceDlg::kEditName);
                EXPECT_TRUE(FocusForRealInput(name));
                RunTool("xdotool", {"type", "--delay", "20", "Flurlicht"});
                RealKeys("shift");  // taken once the program took what came before
                typedName = name->text();
            }
            rename->Control<QPushButton>(IDOK)->click();
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            QAbstractButton* choice = nullptr;
            for (QAbstractButton* button : box->buttons()) {
                const auto role = box->buttonRole(button);
                if (role == boxAnswer) choice = button;
                if (!choice && (role == QMessageBox::NoRole || role == QMessageBox::RejectRole))
                    choice = button;
            }
            (choice ? choice : box->buttons().first())->click();
            return;
        }
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            files->reject();
            return;
        }
        if (auto* firmware = qobject_cast<CFirmwareDownloadDlg*>(modal);
            firmware && !firmwareFile.empty()) {
            // Once the bootloader is checked: the file chosen, "Software laden...".
            QPushButton* load = firmware->Control<QPushButton>(CFirmwareDownloadDlg::kLoadButton);
            if (!firmware->Control(CFirmwareDownloadDlg::kChooseButton)->isEnabled()) {
                // A failed check leaves the button grey for good: give up after half a minute.
                if (++firmwareWaits > 3000) {
                    ADD_FAILURE() << "the bootloader check did not pass";
                    modal->close();
                    return;
                }
                QTimer::singleShot(10, modal, [this, modal] { Answer(modal); });
                return;
            }
            firmware->chooseFile = [path = firmwareFile] { return path; };
            firmwareFile.clear();
            firmware->Control<QPushButton>(CFirmwareDownloadDlg::kChooseButton)->click();
            load->click();
            return;
        }
        if (auto* dialog = qobject_cast<Dialog*>(modal)) {
            QPushButton* cancel = dialog->Control<QPushButton>(IDCANCEL);
            QPushButton* button = cancel ? cancel : dialog->Control<QPushButton>(IDOK);
            if (button) button->click();
            return;
        }
        ADD_FAILURE() << "a window the test cannot answer: " << modal->metaObject()->className();
        modal->close();
    }

    // The device answers once the progress window was looked at, and the program waits for it:
    // a short transfer would otherwise end between two looks, its window never seen.
    void AnswerOnceTheProgressWindowWasSeen(std::uint32_t serial) {
        GatewayTimingOf(TestState()).deviceAnswerExtraMs = sim::SimGateway::kHangGuardMs;
        gateway.HoldDeviceAnswers(serial);
        onChecked = [this, serial](QWidget* window) {
            if (qobject_cast<CDownloadProgressDlg*>(window)) gateway.ReleaseDeviceAnswers(serial);
        };
    }

    // The windows opened so far, for a failure's message.
    std::string Opened() const {
        std::string list;
        for (const WindowWatch::Opened& o : watch->opened) list += o.what + "; ";
        return list;
    }
    CTransferProgressDlg* ProgressWindow() const {
        return doc->progress ? dynamic_cast<CTransferProgressDlg*>(&doc->progress->Window())
                             : nullptr;
    }
    bool TransferOver() const {
        return !IsTransferRunning(TestState()) && doc->progress == nullptr;
    }

    // A device on the plan, read in completely, with its twin in the installation.
    CComp& Device(std::uint32_t id, int type, int x) {
        installation.AddDevice(id, static_cast<std::uint16_t>(type), 7, 0, 7, 1);
        CComp& c = AddComp(*doc, type, x, 100, "Gerät");
        c.id = id;
        c.swMajor = 7;
        c.planned = 0;
        c.batteryState = 7;
        c.readMask = loadblocks::kAll;
        main->View()->UpdateAllViews();
        return c;
    }
    // The entry of the device's context menu, chosen as the user chooses it.
    void DeviceCommand(CComp& comp, const QString& entry) {
        bool offered = false;
        PopupMenu::SetTrackHook(TestState(), [&](const PopupMenu& menu) {
            for (const PopupMenu::Entry& e : menu.Entries()) {
                if (e.separator || e.text != entry || !e.enabled) continue;
                offered = true;
                return e.id;
            }
            return 0;
        });
        CPlanListCtrl* plan = main->View()->Plan();
        int item = -1;
        ASSERT_TRUE(plan->FindItemByCompId(comp.id, &item));
        plan->ShowDeviceMenu(comp, plan->ItemPosition(item) + QPoint(16, 16));
        PopupMenu::SetTrackHook(TestState(), {});
        EXPECT_TRUE(offered) << entry.toStdString() << " not offered";
    }

    sim::SimGateway gateway;
    sim::SimInstallation installation{gateway};
    std::unique_ptr<CZinkoApp> app;
    CZinkoDoc* doc = nullptr;
    CMainFrame* main = nullptr;
    std::unique_ptr<WindowWatch> watch;
    std::unique_ptr<QObject> attendant;       // the looks' timers end with it
    std::vector<QPointer<QWidget>> answered;  // a destroyed window's place may be taken again
    std::vector<QPointer<QWidget>> done;      // checked: the user may answer them now
    std::vector<QPointer<QWidget>> closing;   // answered, to look at once they went
    QMessageBox::ButtonRole boxAnswer = QMessageBox::NoRole;
    int renameBoxes = 0;
    QString typedName;  // what the first rename box held after the typing
    int checkedWindows = 0;
    std::function<void(QWidget*)> onChecked;  // after each window that was looked at
    std::filesystem::path firmwareFile;       // chosen in the download window once it is there
    int firmwareWaits = 0;                    // turns the download window's check has taken so far
};

// "Einlesen..." with "Geräte nach dem Einlesen sofort umbenennen": the settings, the progress
// window, a rename box per device (the first name typed on the keyboard) and the questions at
// the end, then "Beenden".
TEST_F(DesktopStacking, ReadInWithRenaming) {
    installation.AddDevice(196608u, 16, 7, 0, 7, 1);
    installation.AddDevice(196609u, 19, 8, 0, 7, 2);
    installation.AddDevice(196610u, 52, 7, 0, 7, 0);
    installation.SetMesh({{196608u, 196609u, 62}, {196608u, 196610u, 70}, {196609u, 196610u, 81}});
    TriggerEnabled(*main, cmd::kReadIn);
    ASSERT_TRUE(RunUntil([&] { return renameBoxes == 3 && !QApplication::activeModalWidget(); },
                         kWindowManagerMs))
        << renameBoxes << " rename boxes; opened: " << Opened() << " devices " << doc->comps.size()
        << " renaming " << ReadInProcess(TestState()).renameAfterwards;
    // The old name came selected: the typing replaced it.
    EXPECT_EQ(typedName, "Flurlicht");
    CTransferProgressDlg* progress = ProgressWindow();
    ASSERT_NE(progress, nullptr);
    // The user can still reach the progress window's buttons: it is in front of the main window.
    EXPECT_TRUE(ProcessUntil([&] { return StackedAbove(progress, main); }, kWindowManagerMs));
    progress->Control<QPushButton>(IDOK)->click();  // "Beenden"
    ASSERT_TRUE(RunUntil([&] { return TransferOver(); }, kWindowManagerMs));
    Look();
    EXPECT_GE(checkedWindows, 5);  // settings, progress window, three rename boxes
}

// "Änderungen laden..." for devices whose names changed: the progress window and whatever the
// load tells at its end.
TEST_F(DesktopStacking, LoadChanges) {
    // Enough devices for the progress window to stay while the X tools look at it.
    for (std::uint32_t id : {196608u, 196609u, 196610u, 196611u, 196612u, 196613u}) {
        installation.AddDevice(id, 16, 7, 0, 7, 1);
        CComp& c = AddComp(*doc, 16, 100 + static_cast<int>(id % 8) * 80, 100, "Raum");
        c.swMajor = 7;
        c.planned = 0;
        c.batteryState = 7;
        c.readMask = loadblocks::kAll;
        c.pendingMask |= loadblocks::kName;
    }
    TriggerEnabled(*main, cmd::kLoadChanges);
    ASSERT_TRUE(RunUntil([&] { return TransferOver(); }, kWindowManagerMs));
    Look();
    EXPECT_GE(checkedWindows, 1);
}

// "Neu" with unsaved work: the save question, "Ja", and the file dialog for the name.
TEST_F(DesktopStacking, SaveQuestionAndItsFileDialog) {
    AddComp(*doc, 16, 100, 100, "Licht");
    doc->SetModifiedFlag();
    boxAnswer = QMessageBox::YesRole;
    TriggerEnabled(*main, cmd::kFileNew);
    Look();
    EXPECT_GE(checkedWindows, 2);  // the question and the file dialog
}

// "Gateway SW-Update...": the download window while it checks the bootloader and loads, and the
// message at its end.
TEST_F(DesktopStacking, GatewayFirmwareDownload) {
    sim::SimFirmwareMemory memory{gateway};
    const PatientChecksum patient;
    memory.InstallBootloader(sim::Bytes(1700, 0x3C));
    memory.SetSlot(1, true, 0x2000, 600);
    const sim::Bytes bytes = sim::MakeFirmwareFile({}, 1000);
    firmwareFile = TempFolder() / "gateway.rfp";
    std::ofstream(firmwareFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    ASSERT_TRUE(ProcessUntil([&] { return GatewayStatusesTaken(*doc) > 0; }, kWindowManagerMs));
    ASSERT_NE(app->Router().Target(CommandRouter::Document), nullptr);
    app->Router().Target(CommandRouter::Document)->RunCommand(cmd::kGatewaySoftwareUpdate);
    Look();
    EXPECT_TRUE(firmwareFile.empty()) << "the download window did not come; opened: " << Opened();
    EXPECT_EQ(memory.Read(0x2000, bytes.size()), bytes);
    EXPECT_GE(checkedWindows, 2);  // the download window and the message at its end
}

// "Änderungen laden..." for a battery device that nobody actuates: the progress window waits in
// front of the main window, and its "Beenden" ends the wait.
TEST_F(DesktopStacking, LoadWaitingForABatteryDevice) {
    installation.AddDevice(196608u, 1, 7, 0, 4, 0);
    CComp& button = AddComp(*doc, 1, 100, 100, "Taster");
    button.swMajor = 7;
    button.planned = 0;
    button.batteryState = 4;
    button.readMask = loadblocks::kAll;
    button.pendingMask |= loadblocks::kName;
    TriggerEnabled(*main, cmd::kLoadChanges);
    ASSERT_TRUE(RunUntil(
        [] {
            return IsLoadActive(TestState()) &&
                   OperationState(TestState()).phase == OperationPhase::Battery;
        },
        kWindowManagerMs));
    CTransferProgressDlg* progress = ProgressWindow();
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(ProcessUntil([&] { return StackedAbove(progress, main); }, kWindowManagerMs));
    Look();
    progress->Control<QPushButton>(IDOK)->click();  // "Beenden"
    ASSERT_TRUE(RunUntil([&] { return TransferOver(); }, kWindowManagerMs));
    Look();
    EXPECT_GE(checkedWindows, 1);
}

// "Gateway RF Settings" with the gateway connected.
TEST_F(DesktopStacking, GatewayRfSettings) {
    if (!GatewayIsOpen(TestState())) doc->OnConnectGateway();
    ASSERT_TRUE(GatewayIsOpen(TestState()));
    ASSERT_NE(app->Router().Target(CommandRouter::Document), nullptr);
    app->Router().Target(CommandRouter::Document)->RunCommand(cmd::kGatewayRfSettings);
    Look();
    EXPECT_GE(checkedWindows, 1) << "opened: " << Opened();
}

// "Datenpunktliste erstellen" of a list device's menu, loaded by radio: the settings, the
// progress window while the list goes to the device, and the message at its end.
TEST_F(DesktopStacking, DataPointList) {
    if (!GatewayIsOpen(TestState())) doc->OnConnectGateway();
    ASSERT_TRUE(GatewayIsOpen(TestState()));
    CComp& list = Device(196608u, 60, 100);
    Device(196609u, 16, 200);
    AnswerOnceTheProgressWindowWasSeen(list.id);
    DeviceCommand(list, "Datenpunktliste erstellen");
    Look();
    EXPECT_GE(checkedWindows, 3) << "opened: " << Opened();
}

// "Gerät neu programmieren..." of a device of the new radio generation: the download window.
TEST_F(DesktopStacking, DeviceFirmwareDownload) {
    if (!GatewayIsOpen(TestState())) doc->OnConnectGateway();
    ASSERT_TRUE(GatewayIsOpen(TestState()));
    CComp& device = Device(196608u, 70, 100);
    DeviceCommand(device, "Gerät neu programmieren...");
    Look();
    EXPECT_GE(checkedWindows, 1) << "opened: " << Opened();
}

// A second "Änderungen laden..." after the first ended: its windows stand in front as the
// first's did.
TEST_F(DesktopStacking, SecondTransfer) {
    std::vector<CComp*> devices;
    for (std::uint32_t id : {196608u, 196609u, 196610u, 196611u, 196612u, 196613u})
        devices.push_back(&Device(id, 16, 100 + static_cast<int>(id % 8) * 80));
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        for (CComp* c : devices) c->pendingMask |= loadblocks::kName;
        const int before = checkedWindows;
        TriggerEnabled(*main, cmd::kLoadChanges);
        ASSERT_TRUE(RunUntil([&] { return TransferOver(); }, kWindowManagerMs));
        Look();
        EXPECT_GT(checkedWindows, before) << "opened: " << Opened();
    }
}

// Closing the main window with unsaved work: the question, answered with "Abbrechen".
TEST_F(DesktopStacking, CloseQuestion) {
    AddComp(*doc, 16, 100, 100, "Licht");
    doc->SetModifiedFlag();
    boxAnswer = QMessageBox::RejectRole;
    EXPECT_FALSE(main->close());
    Look();
    EXPECT_GE(checkedWindows, 1);
    EXPECT_TRUE(main->isVisible());
}

}  // namespace
}  // namespace desktop_stacking
