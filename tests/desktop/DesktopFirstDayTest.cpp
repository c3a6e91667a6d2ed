// A new installer's first day on a real desktop, against the simulated gateway behind its
// pseudo-terminal, with the program's real windows and message boxes: a new project, "Einlesen...",
// the devices placed, a connection drawn, "Empfangsqualität einlesen...", the load. Following only
// what the program says gives the connection its route.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DesktopSupport.h"
#include "app/ChoiceDialogs.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/OptionsDialogs.h"
#include "app/PlanListCtrl.h"
#include "app/TextDialogs.h"
#include "app/TransferProgressDlg.h"
#include "app/ZinkoApp.h"
#include "app/ZinkoView.h"
#include "comm/Gateway.h"
#include "comm/LinkSettings.h"
#include "dialogs/DeviceDialog.h"
#include "model/Comp.h"
#include "model/LoadBlocks.h"
#include "model/LongOperations.h"
#include "model/TransferProgress.h"
#include "model/TransferStates.h"
#include "model/ZinkoDoc.h"
#include "platform/Settings.h"
#include "platform/Ui.h"
#include "sim/SimGateway.h"
#include "sim/SimInstallation.h"
#include "support/TestServices.h"
#include "support/qt/ProgramFixture.h"
#include "ui/Dialog.h"

namespace desktop_first_day {
namespace {

constexpr int kGuardMs = 30000;  // a failure guard only, never a measure
constexpr std::uint32_t kInput = 196608;     // "Binäreingang 230V", the sensor
constexpr std::uint32_t kActuator = 196609;  // "Schaltaktor"
constexpr std::uint32_t kRouter = 196610;    // "Routingaktor" between them
constexpr std::uint32_t kButton = 196611;    // a battery-powered push button
constexpr std::uint32_t kSensor = 196612;    // a battery-powered sensor

// The read-in window's words: what it says once the mains-powered devices are read, and once
// every device found is read in the battery phase.
const QString kMainsRead = "Alle gefundenen netzversorgten Geräte sind eingelesen.";
const QString kAllRead = "Alle gefundenen Geräte sind eingelesen.";
const QString kToBattery = "Weiter zu den batterieversorgten Geräten...";

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class DesktopFirstDay : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DESKTOP();
        GatewayTimingOf(TestState()).replyTimeoutMs = kGuardMs;
        installation.AddDevice(kInput, 19, 8, 0, 7, 2);
        installation.AddDevice(kActuator, 16, 7, 0, 7, 1);
        installation.AddDevice(kRouter, 52, 7, 0, 7, 0);
        // The sensor and the actuator hear each other only through the router.
        installation.SetMesh({{kInput, kRouter, 60}, {kRouter, kActuator, 64}});
        // The real message boxes.
        app = StartProgram(nullptr, ProgramStart().WithPort(gateway.PortPath()).Shown());
        ASSERT_NE(app, nullptr);
        doc = app->Document();
        main = app->Frame();
        ASSERT_TRUE(RunUntil([&] { return main->isVisible(); }, kGuardMs));
        qApp->installEventFilter(&boxes);
        attendant.setInterval(20);
        QObject::connect(&attendant, &QTimer::timeout, [this] { Attend(); });
        attendant.start();
    }
    void TearDown() override {
        attendant.stop();
        if (qApp) qApp->removeEventFilter(&boxes);
        if (IsTransferRunning(TestState())) {
            SetAbortRequested(TestState(), true);
            RunUntil([] { return !IsTransferRunning(TestState()); }, kGuardMs);
        }
        if (doc) doc->SetModifiedFlag(false);
        CloseProgram(app);
    }

    // Notes the text of every message box as it shows.
    class BoxTexts final : public QObject {
    public:
        std::vector<std::string> texts;

    protected:
        bool eventFilter(QObject* object, QEvent* event) override {
            auto* box = qobject_cast<QMessageBox*>(object);
            if (box && event->type() == QEvent::Show) texts.push_back(box->text().toStdString());
            return false;
        }
    };

    // The window in front is answered once, as a newcomer answers it: a box with its default
    // button, as Enter gives it; the read-in's settings and the drawing behaviour as they come.
    void Attend() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        // A device's window is worked by the test itself.
        if (qobject_cast<DeviceDialog*>(modal)) return;
        if (std::find(handled.begin(), handled.end(), modal) != handled.end()) return;
        handled.push_back(modal);
        QTimer::singleShot(0, modal, [this, w = QPointer<QWidget>(modal)] {
            if (!w) return;
            if (auto* box = qobject_cast<QMessageBox*>(w.data())) {
                QAbstractButton* button =
                    box->defaultButton() ? box->defaultButton() : box->buttons().first();
                if (realClicks) {
                    // As the user sees it: up in front, taking the input.
                    ASSERT_TRUE(ProcessUntil(
                        [&] { return !w || (button->isVisible() && box->isActiveWindow()); },
                        kGuardMs))
                        << "the box never became the active window";
                    if (!w) return;
                    RealClick(button, button->rect().center());
                } else {
                    button->click();
                }
            } else if (auto* settings = qobject_cast<CProjectSettingsDlg*>(w.data())) {
                settings->Control<QCheckBox>(CProjectSettingsDlg::kCheckRename)
                    ->setChecked(renameAfterReadIn);
                settings->Control<QPushButton>(IDOK)->click();
            } else if (auto* rename = qobject_cast<CRenameDeviceDlg*>(w.data())) {
                AnswerRenameBox(*rename);
            } else if (qobject_cast<CConnectDrawModeDlg*>(w.data())) {
                // The read-in's settings and the first line's drawing behaviour, as they come.
                static_cast<Dialog*>(w.data())->Control<QPushButton>(IDOK)->click();
            } else {
                ADD_FAILURE() << "a window the test does not answer: "
                              << w->metaObject()->className();
                w->close();
            }
        });
    }

    // The first rename box is typed into through the X server: the letter `refusedKeys` names
    // first, which the project file cannot keep, and the letters after it, which all reach the
    // field; then "Bad"; the others are taken as they come.
    void AnswerRenameBox(CRenameDeviceDlg& rename) {
        QPointer<CRenameDeviceDlg> box(&rename);
        if (refusedKeys && renameBoxes++ == 0) {
            auto* edit = rename.Control<QLineEdit>(CRenameDeviceDlg::kEditName);
            ASSERT_TRUE(FocusForRealInput(edit));
            edit->end(false);
            const QString before = edit->text();
            RealKeys(refusedKeys);
            // The refusal's box comes once the keys rest, and is answered with its OK.
            ASSERT_TRUE(ProcessUntil(
                [&] { return !box || (BoxSaid("Ł") && QApplication::activeModalWidget() == box); },
                kGuardMs));
            ASSERT_TRUE(box);
            typedAfterRefusal = edit->text().mid(before.size()).toStdString();
            ASSERT_TRUE(FocusForRealInput(edit));
            RealKeys("ctrl+a B a d");
            ASSERT_TRUE(box);
            typedName = edit->text().toStdString();
            auto* take = rename.Control<QPushButton>(IDOK);
            RealClick(take, take->rect().center());
            return;
        }
        if (box) box->Control<QPushButton>(IDOK)->click();
        ++renameBoxes;
    }

    CTransferProgressDlg* ProgressWindow() const {
        return doc->progress ? dynamic_cast<CTransferProgressDlg*>(&doc->progress->Window())
                             : nullptr;
    }
    QString ProgressStatus() const {
        CTransferProgressDlg* window = ProgressWindow();
        return window ? window->Control<QLabel>(CTransferProgressDlg::kStatus)->text() : QString();
    }
    bool TransferOver() const {
        return !IsTransferRunning(TestState()) && doc->progress == nullptr;
    }
    bool BoxSaid(const std::string& part) const {
        return std::any_of(boxes.texts.begin(), boxes.texts.end(),
                           [&](const std::string& text) { return Contains(text, part); });
    }
    // "Beenden" clicked through the X server, as the user clicks it.
    void ClickBeenden() { ClickProgressButton(IDOK); }
    // A button of the progress window clicked through the X server.
    void ClickProgressButton(int button) {
        CTransferProgressDlg* window = ProgressWindow();
        ASSERT_NE(window, nullptr);
        QPushButton* end = window->Control<QPushButton>(button);
        ASSERT_TRUE(ProcessUntil([&] { return end->isVisible() && !QApplication::activeModalWidget(); },
                                 kGuardMs));
        // The window manager has given the window back its focus once the box before it is gone
        // from the screen: a click sent earlier may still reach the box's place.
        const std::string id = std::to_string(window->window()->winId());
        ASSERT_TRUE(ProcessUntil(
            [&] { return QString::fromStdString(RunTool("xdotool", {"getwindowfocus"})).trimmed() ==
                         QString::fromStdString(id); },
            kGuardMs))
            << "focus at " << RunTool("xdotool", {"getwindowfocus"}) << ", window " << id;
        RealClick(end, end->rect().center());
    }
    // The progress window's advice lies below its counters, as wide as the window's contents,
    // and shows whole.
    void ExpectAdviceOnItsOwnLines() {
        CTransferProgressDlg* window = ProgressWindow();
        ASSERT_NE(window, nullptr);
        const QLabel* status = window->Control<QLabel>(CTransferProgressDlg::kStatus);
        const QWidget* counter = window->Control<QWidget>(CTransferProgressDlg::kCounter);
        const QWidget* tree = window->Control<QWidget>(CTransferProgressDlg::kTreeFirst);
        EXPECT_GE(status->geometry().top(), counter->geometry().bottom());
        EXPECT_LE(status->geometry().bottom(), tree->geometry().top());
        EXPECT_GE(status->width(), window->contentsRect().width() * 9 / 10);
        // A new text is laid out with the layout's next pass: whole once that has run.
        EXPECT_TRUE(ProcessUntil(
            [&] { return status->height() >= status->heightForWidth(status->width()); }, kGuardMs))
            << status->height() << " < " << status->heightForWidth(status->width());
        EXPECT_TRUE(status->isVisible());
    }
    // A new installation with two battery-powered devices beside the three mains-powered ones,
    // read in as the window says, up to "Beenden": once the mains-powered devices are read the
    // window leads to the battery-powered ones (it never offers the end for every device before),
    // its phase button goes there, the devices actuated are read, and the window then says that
    // every device found is read and that "Beenden" ends the read-in. The advice has the window's
    // width below the counters. A test of what the day brings next starts from here.
    void ReadInMainsAndBatteryDevicesByTheWindowsWords() {
        installation.AddDevice(kButton, 1, 5, 0, 4, 2);
        installation.AddDevice(kSensor, 23, 7, 0, 4, 1);
        installation.SetMesh({{kInput, kRouter, 60},
                              {kRouter, kActuator, 64},
                              {kButton, kActuator, 75},
                              {kSensor, kRouter, 66}});
        TriggerEnabled(*main, cmd::kFileNew);
        TriggerEnabled(*main, cmd::kReadIn);
        std::vector<QString> mainsPhaseTexts;
        ASSERT_TRUE(RunUntil(
            [&] {
                const QString status = ProgressStatus();
                if (OperationState(TestState()).phase == OperationPhase::Mains &&
                    !status.isEmpty() &&
                    (mainsPhaseTexts.empty() || mainsPhaseTexts.back() != status))
                    mainsPhaseTexts.push_back(status);
                return status.startsWith(kMainsRead);
            },
            kGuardMs))
            << doc->comps.size() << " devices: " << Masks() << " status '"
            << ProgressStatus().toStdString() << "'";
        for (const QString& text : mainsPhaseTexts)
            EXPECT_FALSE(text.startsWith(kAllRead))
                << "before the battery phase: " << text.toStdString();
        EXPECT_TRUE(ProgressStatus().contains("'" + kToBattery + "'"));
        EXPECT_EQ(doc->comps.size(), 3u);
        ExpectAdviceOnItsOwnLines();
        Snapshot(ProgressWindow(), "readin-mains-read");
        CTransferProgressDlg* window = ProgressWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->Control<QPushButton>(CTransferProgressDlg::kPhaseButton)->text(),
                  kToBattery);

        // As the window says: on to the battery-powered devices, which are actuated when it asks.
        installation.ActuateWhenAsked({kButton, kSensor});
        // What the window says as the click has been taken: the mains phase's advice, which names
        // the button just clicked, is gone with its phase.
        QString saidAtTheClick = "(no click)";
        QPushButton* phaseButton = window->Control<QPushButton>(CTransferProgressDlg::kPhaseButton);
        const QMetaObject::Connection atClick = QObject::connect(
            phaseButton, &QPushButton::clicked, [&] { saidAtTheClick = ProgressStatus(); });
        ClickProgressButton(CTransferProgressDlg::kPhaseButton);
        ASSERT_TRUE(ProcessUntil([&] { return saidAtTheClick != "(no click)"; }, kGuardMs));
        QObject::disconnect(atClick);
        EXPECT_FALSE(saidAtTheClick.contains(kToBattery))
            << "the battery phase began with: " << saidAtTheClick.toStdString();
        const auto batteryRead = [&](std::uint32_t id) {
            const CComp* c = Device(id);
            // Its reachability is asked anew at every press: that block never counts as read.
            return c && (c->readMask | loadblocks::kReachability) == loadblocks::kAll;
        };
        ASSERT_TRUE(RunUntil(
            [&] {
                return batteryRead(kButton) && batteryRead(kSensor) &&
                       ProgressStatus().startsWith(kAllRead);
            },
            kGuardMs))
            << doc->comps.size() << " devices: " << Masks() << " status '"
            << ProgressStatus().toStdString() << "'";
        EXPECT_TRUE(ProgressStatus().contains("'Beenden'"));
        ExpectAdviceOnItsOwnLines();
        Snapshot(ProgressWindow(), "readin-all-read");
        ClickBeenden();
        ASSERT_TRUE(RunUntil([&] { return TransferOver(); }, kGuardMs));
    }
    std::string Masks() const {
        std::string text;
        for (const auto& c : doc->comps) {
            char line[64];
            std::snprintf(line, sizeof line, " %u:%08x", c->id, c->readMask);
            text += line;
        }
        return text;
    }
    CComp* Device(std::uint32_t id) const { return doc->FindCompById(id); }
    // Opens the device's settings through the plan; `act` works on the real window once it is up
    // and ends it.
    void WorkDeviceWindow(CComp& comp, const std::function<void(DeviceDialog&)>& act) {
        bool seen = false;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* window = qobject_cast<DeviceDialog*>(QApplication::activeModalWidget());
            if (!window || !window->isVisible()) return;
            look.stop();
            seen = true;
            act(*window);
        });
        look.start(10);
        main->View()->Plan()->OpenDeviceSettings(comp);
        EXPECT_TRUE(seen);
    }
    // What the X server shows of the plan becomes what a whole paint of it draws (with
    // ZK_SNAPSHOT_DIR set, both are saved there as <name>-screen.png and <name>-whole.png).
    void ExpectTheScreenShowsAWholePaint(const char* name) {
        CPlanListCtrl* plan = main->View()->Plan();
        const QRect shown = plan->visibleRegion().boundingRect();
        ASSERT_FALSE(shown.isEmpty());
        const QPoint origin = plan->mapTo(main, shown.topLeft());
        const auto onScreen = [&] {
            return main->screen()
                ->grabWindow(main->winId(), origin.x(), origin.y(), shown.width(), shown.height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        };
        // Both taken anew while the program still paints what came before (a box going away).
        QImage screen;
        QImage whole;
        EXPECT_TRUE(ProcessUntil(
            [&] {
                screen = onScreen();
                whole = plan->grab(shown).toImage().convertToFormat(QImage::Format_RGB32);
                return screen == whole;
            },
            kGuardMs))
            << name << ": the screen shows what a whole paint does not";
        const QString folder = qEnvironmentVariable("ZK_SNAPSHOT_DIR");
        if (folder.isEmpty()) return;
        screen.save(folder + "/" + name + "-screen.png");
        whole.save(folder + "/" + name + "-whole.png");
    }
    bool HasRoute() const {
        const CComp* actuator = Device(kActuator);
        const CComp* input = Device(kInput);
        return actuator && input && actuator->FindSensorEntry(input, 255, 255) >= 0;
    }

    sim::SimGateway gateway;
    sim::SimInstallation installation{gateway};
    std::unique_ptr<CZinkoApp> app;
    CZinkoDoc* doc = nullptr;
    CMainFrame* main = nullptr;
    BoxTexts boxes;
    QTimer attendant;
    std::vector<QPointer<QWidget>> handled;  // a window is answered once
    bool renameAfterReadIn = false;
    const char* refusedKeys = nullptr;
    bool realClicks = false;  // message boxes answered by a click through the X server
    int renameBoxes = 0;      // the rename boxes answered
    std::string typedAfterRefusal;  // what the field took of the keys after the refused letter
    std::string typedName;
};

// New project, "Einlesen...": the window says when the mains-powered devices are read, and that
// "Beenden" ends it where there are no battery-powered devices, as here. The line drawn then finds
// no route, and the message names "Empfangsqualität einlesen..."; after it, the program says to
// draw the line again, which gives the route, and to load, which loads it.
TEST_F(DesktopFirstDay, FollowingTheProgramsAdviceGivesTheConnectionItsRoute) {
    TriggerEnabled(*main, cmd::kFileNew);
    TriggerEnabled(*main, cmd::kReadIn);
    ASSERT_TRUE(RunUntil([&] { return ProgressStatus().startsWith(kMainsRead); }, kGuardMs))
        << doc->comps.size() << " devices: " << Masks() << " status '"
        << ProgressStatus().toStdString() << "' state " << ReadInProcess(TestState()).state;
    EXPECT_EQ(doc->comps.size(), 3u);
    EXPECT_TRUE(
        ProgressStatus().contains("gibt es keine, schließen Sie mit 'Beenden' das "
                                  "Einlesen ab."));
    ClickBeenden();
    ASSERT_TRUE(RunUntil([&] { return TransferOver(); }, kGuardMs));
    ASSERT_TRUE(Device(kInput) && Device(kActuator));

    // Placed by the read-in; the line from the input to the actuator.
    main->View()->Plan()->connectDevices(*Device(kInput), false, *Device(kActuator), false);
    ASSERT_TRUE(RunUntil([&] { return BoxSaid("Es ist keine brauchbare Funkverbindung"); },
                         kGuardMs));
    EXPECT_FALSE(HasRoute());
    EXPECT_TRUE(BoxSaid("Lesen Sie die Empfangsqualität mit 'Empfangsqualität einlesen...'"))
        << boxes.texts.back();

    // As the message says.
    TriggerEnabled(*main, cmd::kReadReception);
    ASSERT_TRUE(RunUntil([&] { return BoxSaid("Die Empfangsqualität ist eingelesen."); },
                         kGuardMs));
    ASSERT_TRUE(RunUntil([&] { return TransferOver() && !QApplication::activeModalWidget(); },
                         kGuardMs));
    EXPECT_TRUE(BoxSaid("Zeichnen Sie Verbindungen, für die kein Funkweg gefunden wurde, jetzt "
                        "erneut"));
    const std::size_t before = boxes.texts.size();
    main->View()->Plan()->connectDevices(*Device(kInput), false, *Device(kActuator), false);
    EXPECT_TRUE(HasRoute());
    for (std::size_t i = before; i < boxes.texts.size(); ++i)
        EXPECT_FALSE(Contains(boxes.texts[i], "keine brauchbare Funkverbindung")) << boxes.texts[i];

    // "Danach laden Sie die Geräte mit 'Änderungen laden...'".
    TriggerEnabled(*main, cmd::kLoadChanges);
    ASSERT_TRUE(RunUntil([&] { return BoxSaid("Alle Daten sind in die Geräte geladen."); },
                         kGuardMs));
    EXPECT_EQ(doc->CountPendingComponents(CZinkoDoc::kAllDevices), 0);
}

// After the first day's connection has its route, the real windows of the input and of the
// actuator, OK'd untouched and with a box of each ticked, leave the plan on the screen as a whole
// paint draws it: the devices, their names and the line between them.
TEST_F(DesktopFirstDay, AfterADeviceWindowsOkTheScreenShowsThePlanAsAWholePaintDrawsIt) {
    TriggerEnabled(*main, cmd::kFileNew);
    TriggerEnabled(*main, cmd::kReadIn);
    ASSERT_TRUE(RunUntil([&] { return ProgressStatus().startsWith(kMainsRead); }, kGuardMs));
    ClickBeenden();
    ASSERT_TRUE(RunUntil([&] { return TransferOver(); }, kGuardMs));
    TriggerEnabled(*main, cmd::kReadReception);
    ASSERT_TRUE(RunUntil([&] { return BoxSaid("Die Empfangsqualität ist eingelesen."); },
                         kGuardMs));
    ASSERT_TRUE(RunUntil([&] { return TransferOver() && !QApplication::activeModalWidget(); },
                         kGuardMs));
    ASSERT_TRUE(Device(kInput) && Device(kActuator));
    // The line, entered as the connection gesture's release enters it and draws the plan.
    main->View()->Plan()->connectDevices(*Device(kInput), false, *Device(kActuator), false);
    main->View()->UpdateAllViews();
    ASSERT_TRUE(HasRoute());
    ASSERT_TRUE(RunUntil([&] { return !QApplication::activeModalWidget(); }, kGuardMs));
    ExpectTheScreenShowsAWholePaint("plan-before");

    const auto ok = [](DeviceDialog& window) {
        window.Control<QPushButton>(DeviceDialog::kOkOnly)->click();
    };
    const auto tickAndOk = [](DeviceDialog& window) {
        for (QCheckBox* box : window.findChildren<QCheckBox*>()) {
            if (box->isVisible() && box->isEnabled()) {
                box->click();
                break;
            }
        }
        window.Control<QPushButton>(DeviceDialog::kOkOnly)->click();
    };
    const struct {
        const char* name;
        std::uint32_t device;
        std::function<void(DeviceDialog&)> act;
    } steps[] = {{"input-untouched", kInput, ok},
                 {"input-ticked", kInput, tickAndOk},
                 {"actuator-untouched", kActuator, ok},
                 {"actuator-ticked", kActuator, tickAndOk}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        WorkDeviceWindow(*Device(step.device), step.act);
        ASSERT_TRUE(RunUntil([&] { return !QApplication::activeModalWidget(); }, kGuardMs));
        ExpectTheScreenShowsAWholePaint(step.name);
    }
}

// A read-in with renaming: a letter refused in the first rename box, in the middle of a word whose
// other letters the box keeps, a valid name typed after it, and "Beenden" clicked once every
// device was renamed, while the read-in still runs, ends it.
TEST_F(DesktopFirstDay, BeendenEndsAReadInAfterALetterWasRefusedInTheRenameBox) {
    // "Ł" gets a key of its own first: xdotool would otherwise map one for the moment of the
    // press and take it back, and the program may read the key after the mapping went.
    RunTool("xmodmap", {"-e", "keycode 255 = Lstroke"});
    renameAfterReadIn = true;
    refusedKeys = "Lstroke a z i e n k a";
    realClicks = true;
    TriggerEnabled(*main, cmd::kFileNew);
    TriggerEnabled(*main, cmd::kReadIn);
    ASSERT_TRUE(
        RunUntil([&] { return renameBoxes == 3 && !QApplication::activeModalWidget(); }, kGuardMs))
        << renameBoxes << " rename boxes";
    ASSERT_TRUE(BoxSaid("Ł"));
    EXPECT_EQ(typedAfterRefusal, "azienka");
    EXPECT_EQ(typedName, "Bad");
    ClickBeenden();
    EXPECT_TRUE(RunUntil([&] { return TransferOver(); }, kGuardMs))
        << "status '" << ProgressStatus().toStdString() << "'";
}

// The read-in of mains-powered and battery-powered devices, by the window's words, ends with all
// five devices read.
TEST_F(DesktopFirstDay, TheReadInLeadsToTheBatteryDevicesBeforeItOffersTheEnd) {
    ReadInMainsAndBatteryDevicesByTheWindowsWords();
    if (HasFatalFailure()) return;
    EXPECT_EQ(doc->comps.size(), 5u);
    for (std::uint32_t id : {kInput, kActuator, kRouter, kButton, kSensor})
        EXPECT_NE(Device(id), nullptr) << id;
}


// A battery device pressed in the battery phase that announces itself and then does not answer is
// sent back to sleep unread: it waits with its question mark, and the window must not say that
// every device found is read. Pressed again it is read, the window says so, and the read-in ends
// with exactly the devices read.
TEST_F(DesktopFirstDay, ABatteryDeviceThatAnnouncedItselfWithoutAnsweringIsNotCalledRead) {
    installation.AddDevice(kButton, 1, 5, 0, 4, 2);
    TriggerEnabled(*main, cmd::kFileNew);
    TriggerEnabled(*main, cmd::kReadIn);
    ASSERT_TRUE(RunUntil([&] { return ProgressStatus().startsWith(kMainsRead); }, kGuardMs));
    ClickProgressButton(CTransferProgressDlg::kPhaseButton);
    // No battery device found yet: every one found is read.
    ASSERT_TRUE(RunUntil([&] { return ProgressStatus().startsWith(kAllRead); }, kGuardMs));

    installation.ActuateWhenAsked({kButton}, 0, false);
    ASSERT_TRUE(RunUntil([&] { return !installation.SentToSleep().empty(); }, kGuardMs));
    ASSERT_NE(Device(kButton), nullptr);
    EXPECT_NE(Device(kButton)->handledMark, 1) << "an unread device counts as handled";
    // The turn after it, which says what to do next.
    const std::uint32_t turn = OperationState(TestState()).turnCount;
    ASSERT_TRUE(
        RunUntil([&] { return OperationState(TestState()).turnCount > turn; }, kGuardMs));
    EXPECT_FALSE(ProgressStatus().startsWith(kAllRead))
        << "with the pressed device unread: " << Masks();

    installation.ActuateWhenAsked({kButton});
    ASSERT_TRUE(RunUntil(
        [&] {
            const CComp* button = Device(kButton);
            return button && (button->readMask | loadblocks::kReachability) == loadblocks::kAll &&
                   ProgressStatus().startsWith(kAllRead);
        },
        kGuardMs))
        << Masks() << " status '" << ProgressStatus().toStdString() << "'";
    ClickBeenden();
    ASSERT_TRUE(RunUntil([&] { return TransferOver(); }, kGuardMs));
    EXPECT_EQ(doc->comps.size(), 4u) << Masks();
    EXPECT_EQ(Device(kButton)->type, 1);
}


// With "Empfangsqualität immer gleich mit einlesen", "Beenden" lets the clean-up read every
// reception table. "überspringen" has nothing to skip while devices are searched: it is not
// offered there, and a click on it there (where it is offered) must not cut the clean-up short.
TEST_F(DesktopFirstDay, SkipInTheSearchLeavesTheCleanUpReadingEveryReceptionTable) {
    SettingsOf(TestServices()).SetInt("rssi", 1);
    TriggerEnabled(*main, cmd::kFileNew);
    TriggerEnabled(*main, cmd::kReadIn);
    ASSERT_TRUE(RunUntil([&] { return ProgressStatus().startsWith(kMainsRead); }, kGuardMs));
    CTransferProgressDlg* window = ProgressWindow();
    ASSERT_NE(window, nullptr);
    const bool offered =
        window->Control<QPushButton>(CTransferProgressDlg::kSkipButton)->isVisible();
    EXPECT_FALSE(offered) << "\"überspringen\" offered while the devices are searched";
    if (offered) ClickProgressButton(CTransferProgressDlg::kSkipButton);
    ClickBeenden();
    ASSERT_TRUE(RunUntil([&] { return TransferOver() && !QApplication::activeModalWidget(); },
                         kGuardMs));
    ASSERT_TRUE(Device(kInput) && Device(kRouter) && Device(kActuator));
    EXPECT_EQ(Device(kInput)->GetNeighbourRssi(kRouter), 60);
    EXPECT_EQ(Device(kRouter)->GetNeighbourRssi(kInput), 60);
    EXPECT_EQ(Device(kRouter)->GetNeighbourRssi(kActuator), 64);
    EXPECT_EQ(Device(kActuator)->GetNeighbourRssi(kRouter), 64);
}


// A project planned before the devices are in: its devices are virtual, and neither the load nor
// the reception read says that it did for them what no device could take. "Alle Geräte laden..."
// names the planned devices whose data wait, as the end of a load does; "Empfangsqualität
// einlesen..." reads nothing and does not say that the reception quality is read.
TEST_F(DesktopFirstDay, APlannedProjectIsNotToldThatItsDevicesAreLoadedOrMeasured) {
    TriggerEnabled(*main, cmd::kFileNew);
    AddComp(*doc, 16, 100, 100, "Licht Küche");
    AddComp(*doc, 1, 300, 100, "Taster Küche");
    main->View()->UpdateAllViews();
    // The boxes a command brought, once it has ended and the boxes of its end are answered.
    const auto boxesAfter = [&](int command, const std::function<bool()>& ended) {
        const std::size_t before = boxes.texts.size();
        TriggerEnabled(*main, command);
        EXPECT_TRUE(RunUntil(
            [&] { return ended() && TransferOver() && !QApplication::activeModalWidget(); },
            kGuardMs));
        return std::vector<std::string>(boxes.texts.begin() + static_cast<long>(before),
                                        boxes.texts.end());
    };

    // The question, then how the load ended.
    const std::vector<std::string> load =
        boxesAfter(cmd::kLoadAll, [&] { return BoxSaid("Nichts zum Laden"); });
    ASSERT_FALSE(load.empty());
    EXPECT_TRUE(Contains(load.back(), "Nicht geladen sind die Daten der geplanten (virtuellen) "
                                      "Geräte 'Licht Küche', 'Taster Küche'"))
        << load.back();

    const std::vector<std::string> reception = boxesAfter(cmd::kReadReception, [] {
        return !IsReadInActive(TestState()) &&
               ReadInProcess(TestState()).state == ReadInState::kIdle;
    });
    for (const std::string& text : reception)
        EXPECT_FALSE(Contains(text, "Die Empfangsqualität ist eingelesen.")) << text;
}

}  // namespace
}  // namespace desktop_first_day
