// The windows of long operations and the Ethernet-interface list in the program: the progress
// window with its numbered controls and buttons, the input that reaches only it during a
// transfer's waits, the global list from the gateway menu, the LAN-routing option applied on
// "Optionen..." OK, and the settings dialog of data-point list transfers.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QTreeWidget>
#include <QUrl>

#include "app/AppSettings.h"
#include "app/CommandIds.h"
#include "app/DataPointListSettingsDlg.h"
#include "app/MainFrame.h"
#include "app/OptionsDialogs.h"
#include "app/PlanListCtrl.h"
#include "app/ShellStrings.h"
#include "app/TextDialogs.h"
#include "app/TransferProgressDlg.h"
#include "app/ZinkoApp.h"
#include "app/ZinkoView.h"
#include "comm/LinkSettings.h"
#include "model/LoadBlocks.h"
#include "model/ProgressEciText.h"
#include "model/ZinkoDoc.h"
#include "platform/ProgramServices.h"
#include "platform/Settings.h"
#include "platform/Ui.h"
#include "support/ScriptedUi.h"
#include "support/TestServices.h"
#include "support/qt/ProgramFixture.h"
#include "ui/QtUi.h"
#include "ui/UiState.h"

namespace {

// Counts the events of one type that reach a widget.
class EventCounter final : public QObject {
public:
    EventCounter(QObject* target, QEvent::Type type) : type_(type) {
        target->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == type_) ++count;
        return false;
    }

private:
    QEvent::Type type_;
};

void PostClick(QWidget* target, QEvent::Type type, QPoint at) {
    for (QEvent::Type t : {type, QEvent::MouseButtonRelease}) {
        QCoreApplication::postEvent(
            target,
            new QMouseEvent(
                t, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::LeftButton,
                t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton),
                Qt::NoModifier));
    }
}

class TransferWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = StartProgram(&ui);
        ASSERT_NE(app, nullptr);
        doc = app->Document();
    }
    void TearDown() override { CloseProgram(app); }
    CTransferProgressDlg* ProgressDialog() const {
        return doc->progress ? dynamic_cast<CTransferProgressDlg*>(&doc->progress->Window())
                             : nullptr;
    }
    // Arms a load's window as the loading command does.
    CTransferProgressDlg& OpenLoadWindow(OperationPhase phase) {
        OperationState(TestState()).phase = phase;
        doc->StartProgressDialog();
        SetLoadActive(TestState(), true);
        app->Frame()->UpdateCommandStates();
        return *ProgressDialog();
    }
    CComp& AddEci(int x, const char* name) {
        CComp& comp = AddComp(*doc, 70, x, 60, name);
        comp.planned = 0;
        comp.ethernetCI.ipAddress = {10, 0, 0, static_cast<std::uint8_t>(x)};
        // an address of either kind, whichever the options of earlier tests left chosen
        comp.ethernetCI.ipv6Address = {0xfd00, 0, 0, 0, 0, 0, 0, static_cast<std::uint16_t>(x)};
        return comp;
    }

    ScriptedUi ui;
    std::unique_ptr<CZinkoApp> app;
    CZinkoDoc* doc = nullptr;
};

TEST_F(TransferWindowsTest, ProgressWindowOpensModelessWithItsControlsAndTheOneItemMenu) {
    CTransferProgressDlg& dialog = OpenLoadWindow(OperationPhase::Mains);
    EXPECT_EQ(dialog.objectName(), "173");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.isModal());
    EXPECT_EQ(dialog.parentWidget(), nullptr);
    // Moved away from where it appeared, as far as the screen keeps it whole.
    EXPECT_GT(dialog.pos().x(), 0);
    EXPECT_GT(dialog.pos().y(), 0);
    EXPECT_TRUE(dialog.screen()->availableGeometry().contains(dialog.frameGeometry()));
    EXPECT_FALSE(app->Frame()->IsFullMenuShown());
    for (int id : {2885, 2882, 1725, 1523, 1031, 1544, 1033, 1549, 1701, 1704, 1708, 1756, 1532,
                   1539, 1724, 1727, int{IDOK}, int{IDCANCEL}}) {
        EXPECT_NE(dialog.Control(id), nullptr) << id;
    }
    EXPECT_EQ(dialog.Control<QPushButton>(IDOK)->text(), "Beenden");
    EXPECT_EQ(dialog.Control<QPushButton>(IDCANCEL)->text(), "Abbrechen");
    EXPECT_EQ(dialog.Control<QPushButton>(1727)->text(), "überspringen");
    EXPECT_TRUE(dialog.Control(1724)->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.Control<QPushButton>(1724)->text(),
              "Weiter zu den batterieversorgten Geräten...");
    auto* bar = dialog.Control<QProgressBar>(1725);
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(bar->value(), 0);
    doc->ProgressWindowBar()->SetPos(40);
    EXPECT_EQ(bar->value(), 40);
    // A transfer into the interfaces' list counts its 32-bit device addresses.
    constexpr std::int64_t kListStart = 0x80016800;
    doc->ProgressWindowBar()->SetRange(kListStart, kListStart + 48);
    doc->ProgressWindowBar()->SetPos(kListStart + 24);
    EXPECT_EQ(bar->maximum() - bar->minimum(), 48);
    EXPECT_EQ(bar->value() - bar->minimum(), 24);
    doc->ProgressWindowBar()->SetRange(0, 100);

    doc->progress->texts = {"Geräte werden gesucht...", 3, "Küche", 7, "Bitte warten"};
    doc->progress->UpdateControls();
    EXPECT_EQ(dialog.Control<QLabel>(1523)->text(), "Geräte werden gesucht...");
    EXPECT_EQ(dialog.Control<QLineEdit>(1031)->text(), "3");
    EXPECT_EQ(dialog.Control<QLabel>(1544)->text(), "Küche");
    EXPECT_EQ(dialog.Control<QLineEdit>(1033)->text(), "7");
    EXPECT_EQ(dialog.Control<QLabel>(1549)->text(), "Bitte warten");

    doc->CloseProgressDialog();
    EXPECT_TRUE(app->Frame()->IsFullMenuShown());
    EXPECT_EQ(TransferInputWindow(UiStateOf(TestState())), nullptr);
}

// The window has no parent, yet it belongs to the program that opens it: its messages go to that
// program's Ui.
TEST_F(TransferWindowsTest, ProgressWindowBelongsToTheProgramThatOpensIt) {
    CTransferProgressDlg& dialog = OpenLoadWindow(OperationPhase::Mains);
    EXPECT_EQ(&dialog.Program(), &app->Services());
    EXPECT_EQ(&UiOf(dialog.Program()), &ui);
    doc->CloseProgressDialog();
}

TEST_F(TransferWindowsTest, ButtonsEndSkipAndSwitchThePhaseWhileTheWindowStays) {
    CTransferProgressDlg& dialog = OpenLoadWindow(OperationPhase::Battery);
    dialog.Control<QPushButton>(1724)->click();
    EXPECT_EQ(OperationState(TestState()).phase, OperationPhase::Mains);
    EXPECT_TRUE(dialog.Control(1701)->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.Control(1704)->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.Control<QLabel>(1523)->text(),
              "Zu ladende netzversorgte Geräte werden gesucht...");
    EXPECT_EQ(dialog.Control<QPushButton>(1724)->text(),
              "Weiter zu den batterieversorgten Geräten...");

    dialog.Control<QPushButton>(1727)->click();
    EXPECT_TRUE(OperationState(TestState()).skipRequested);

    for (int button : {IDCANCEL, IDOK}) {
        dialog.Control<QPushButton>(button)->click();
        EXPECT_TRUE(IsAbortRequested(TestState()));
        EXPECT_EQ(OperationState(TestState()).phase, OperationPhase::None);
        EXPECT_TRUE(dialog.Control(1708)->isVisibleTo(&dialog));
        EXPECT_FALSE(dialog.Control(1701)->isVisibleTo(&dialog));
        EXPECT_TRUE(dialog.isVisible());  // the running step closes it
    }
    dialog.close();  // the close box is "Abbrechen" too
    EXPECT_TRUE(doc->progress);
}

// The first counter shows the turns, the second the devices of the round: each label names its
// counter.
TEST_F(TransferWindowsTest, EachCounterIsLabelledWithWhatItCounts) {
    CTransferProgressDlg& dialog = OpenLoadWindow(OperationPhase::Mains);
    const std::pair<int, const char*> labels[] = {{1532, "Durchgang:"}, {1539, "Geräte:"}};
    for (const auto& [id, text] : labels) EXPECT_EQ(dialog.Control<QLabel>(id)->text(), text);
    // Each label stands right before its counter.
    const auto before = [&](int label, int counter) {
        return dialog.Control(label)->geometry().right() < dialog.Control(counter)->geometry().left();
    };
    dialog.adjustSize();
    EXPECT_TRUE(before(1532, 1031));
    EXPECT_TRUE(before(1539, 1033));
    EXPECT_LT(dialog.Control(1031)->geometry().left(), dialog.Control(1539)->geometry().left());
}

// In a read-in's clean-up one "Abbrechen" is left, and Escape or the close box do what it does:
// they end the clean-up instead of asking for an abort that the clean-up does not serve.
TEST_F(TransferWindowsTest, TheCleanUpShowsOneCancelButtonThatEndsIt) {
    CTransferProgressDlg& dialog = OpenLoadWindow(OperationPhase::None);
    doc->progress->ShowSkipAsAbort();
    QStringList shown;
    for (auto* button : dialog.findChildren<QPushButton*>()) {
        if (button->isVisibleTo(&dialog)) shown << button->text();
    }
    EXPECT_EQ(shown, QStringList{"Abbrechen"});
    EXPECT_EQ(dialog.Control<QPushButton>(1727)->text(), "Abbrechen");
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(OperationState(TestState()).skipRequested);
    EXPECT_FALSE(IsAbortRequested(TestState()));
    OperationState(TestState()).skipRequested = false;
    dialog.close();
    EXPECT_TRUE(OperationState(TestState()).skipRequested);
    EXPECT_TRUE(dialog.isVisible());  // the clean-up's step closes it
}

TEST_F(TransferWindowsTest, TreesListTheDevicesStillToDoAndRefuseSelection) {
    CComp& kitchen = AddComp(*doc, 16, 60, 60, "Küche");
    CComp& hall = AddComp(*doc, 17, 180, 60, "Flur");
    for (CComp* c : {&kitchen, &hall}) {
        c->handledMark = 0;
        c->planned = 0;
    }
    CTransferProgressDlg& dialog = OpenLoadWindow(OperationPhase::Mains);
    doc->progress->SetCurrentComp(&hall);
    doc->RefreshProgressTrees(true);
    auto* tree = dialog.Control<QTreeWidget>(2882);
    ASSERT_EQ(tree->topLevelItemCount(), 4);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "Gesuchte Geräte:");
    EXPECT_EQ(tree->topLevelItem(2)->text(0), "Küche");
    EXPECT_TRUE(tree->topLevelItem(3)->font(0).bold());
    EXPECT_FALSE(tree->topLevelItem(2)->font(0).bold());
    QTreeWidgetItem* first = tree->topLevelItem(2);
    doc->RefreshProgressTrees(true);
    EXPECT_EQ(tree->topLevelItem(2), first);  // not rebuilt

    tree->show();
    const QRect row = tree->visualItemRect(first);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(row.center()),
                      QPointF(tree->viewport()->mapToGlobal(row.center())), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &press);
    EXPECT_TRUE(tree->selectedItems().isEmpty());

    doc->RefreshProgressTrees(false);
    ASSERT_GE(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "Schaltaktor: 1");
    EXPECT_EQ(dialog.Control<QTreeWidget>(2885)->topLevelItemCount(), 0);  // no senders
}

// A read-in's turn shows the counts by kind, and its device step then the devices still to do. With
// every device handled, that tree holds its heading alone, whatever the counts before it showed:
// two receiver kinds are two lines, as many as the heading and its empty line, and those lines
// must not stay beside an emptied sender tree as if only the actuators had been read.
TEST_F(TransferWindowsTest, WithEveryDeviceHandledTheTreeOfDevicesStillToDoShowsOnlyItsHeading) {
    const struct {
        const char* what;
        std::vector<int> types;
    } cases[] = {
        {"two receiver kinds, as many lines as the heading's", {19, 16, 52}},
        {"one receiver kind", {19, 16}},
        {"three receiver kinds", {19, 16, 52, 17}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        doc->comps.clear();
        int x = 60;
        for (int type : c.types) {
            CComp& comp = AddComp(*doc, type, x, 60, "Gerät");
            comp.planned = 0;
            comp.handledMark = 1;
            x += 120;
        }
        CTransferProgressDlg& dialog = OpenLoadWindow(OperationPhase::Battery);
        SetLoadActive(TestState(), false);  // the window stays; no load turn runs in the waits
        auto* senders = dialog.Control<QTreeWidget>(2885);
        auto* stillToDo = dialog.Control<QTreeWidget>(2882);
        doc->RefreshProgressTrees(false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return senders->topLevelItemCount() == 1; }, 5000));
        doc->RefreshProgressTrees(true);
        const auto rows = [stillToDo] {
            QStringList texts;
            for (int i = 0; i < stillToDo->topLevelItemCount(); ++i)
                texts << stillToDo->topLevelItem(i)->text(0);
            return texts;
        };
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return rows() == QStringList({"Gesuchte Geräte:", ""}); }, 5000))
            << rows().join(" | ").toStdString();
        EXPECT_EQ(senders->topLevelItemCount(), 0);
        doc->CloseProgressDialog();
    }
}

// A search turns many times a second: what a turn only counts on is written at most once a
// second, the latest at the calm refresh, while any other text shows at once and takes the
// waiting counters with it.
TEST_F(TransferWindowsTest, TurnCountersFollowCalmlyAndShowAtOnceWithAnyOtherText) {
    CTransferProgressDlg& dialog = OpenLoadWindow(OperationPhase::Mains);
    SetLoadActive(TestState(), false);  // the window stays; no load turn runs in the waits below
    auto* turns = dialog.Control<QLineEdit>(1031);
    auto* devices = dialog.Control<QLineEdit>(1033);
    doc->progress->texts = {"Geräte werden gesucht...", 1, "Küche", 2, "Bitte warten"};
    doc->progress->UpdateControls();
    ASSERT_EQ(turns->text(), "1");

    doc->progress->texts.counter = 2;
    doc->progress->UpdateControls();
    doc->progress->texts.counter = 3;
    doc->progress->texts.counter2 = 4;
    doc->progress->UpdateControls();
    EXPECT_TRUE(QTest::qWaitFor([&] { return turns->text() == "3"; }, 5000));
    EXPECT_EQ(devices->text(), "4");

    doc->progress->texts.counter = 5;
    doc->progress->UpdateControls();
    doc->progress->texts.status = "Flur";
    doc->progress->UpdateControls();
    EXPECT_EQ(dialog.Control<QLabel>(1544)->text(), "Flur");
    EXPECT_EQ(turns->text(), "5");
}

// The device of a turn shows bold at once; put plain while no other device is marked, it stays
// bold until the calm refresh (the next turn mostly marks it again), and a device marked after it
// takes the mark from it at once.
TEST_F(TransferWindowsTest, TheCurrentDeviceIsMarkedAtOnceAndUnmarkedCalmly) {
    CComp& kitchen = AddComp(*doc, 16, 60, 60, "Küche");
    CComp& hall = AddComp(*doc, 17, 180, 60, "Flur");
    for (CComp* c : {&kitchen, &hall}) {
        c->handledMark = 0;
        c->planned = 0;
    }
    CTransferProgressDlg& dialog = OpenLoadWindow(OperationPhase::Mains);
    SetLoadActive(TestState(), false);  // the window stays; no load turn runs in the waits below
    doc->RefreshProgressTrees(true);
    auto* tree = dialog.Control<QTreeWidget>(2882);
    ASSERT_EQ(tree->topLevelItemCount(), 4);
    const auto bold = [tree](int row) { return tree->topLevelItem(row)->font(0).bold(); };
    const auto mark = [this](const CComp* comp) {
        doc->progress->SetCurrentComp(comp);
        doc->progress->MarkCurrentDevice(comp != nullptr);
    };

    mark(&hall);
    EXPECT_TRUE(bold(3));
    mark(nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bold(3); }, 5000));

    mark(&hall);
    mark(nullptr);
    mark(&kitchen);
    EXPECT_TRUE(bold(2));
    EXPECT_FALSE(bold(3));
}

// A search's turn shows the devices counted, then those still to do: a filling a tree had a
// moment ago waits for the calm refresh, while the rows counted are already the new ones; a new
// filling (a device found) shows at once.
TEST_F(TransferWindowsTest, TreesFilledAgainWithARecentFillingFollowCalmly) {
    CTransferProgressDlg& dialog = OpenLoadWindow(OperationPhase::Mains);
    SetLoadActive(TestState(), false);  // the window stays; no load turn runs in the waits below
    TransferProgressWindow& window = doc->progress->Window();
    auto* tree = dialog.Control<QTreeWidget>(2882);
    const std::vector<ProgressTreeItem> counted = {{"Schaltaktor: 1", 0}};
    const std::vector<ProgressTreeItem> toDo = {{"Gesuchte Geräte:", 0}, {"", 0}, {"Küche", 7}};
    const std::vector<ProgressTreeItem> found = {{"Schaltaktor: 2", 0}};
    const auto first = [tree] { return tree->topLevelItem(0)->text(0); };

    window.FillTree(TransferProgressWindow::kSecondTree, counted);
    window.FillTree(TransferProgressWindow::kSecondTree, toDo);
    EXPECT_EQ(first(), "Gesuchte Geräte:");
    window.FillTree(TransferProgressWindow::kSecondTree, counted);
    EXPECT_EQ(window.TreeItemData(TransferProgressWindow::kSecondTree),
              std::vector<std::uint32_t>{0});
    EXPECT_TRUE(QTest::qWaitFor([&] { return first() == "Schaltaktor: 1"; }, 5000));

    window.FillTree(TransferProgressWindow::kSecondTree, toDo);
    window.FillTree(TransferProgressWindow::kSecondTree, found);
    EXPECT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(first(), "Schaltaktor: 2");

    // A device marked in a tree whose filling waits is marked in that filling, at once.
    window.FillTree(TransferProgressWindow::kSecondTree, toDo);
    window.FillTree(TransferProgressWindow::kSecondTree, found);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first() == "Schaltaktor: 2"; }, 5000));
    window.FillTree(TransferProgressWindow::kSecondTree, toDo);
    window.SetItemBold(TransferProgressWindow::kSecondTree, 2, true);
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_TRUE(tree->topLevelItem(2)->font(0).bold());
}

// A tree filled again with the rows it shows is left as it is; one that does not show them as a
// filling leaves them (scrolled away from the top, a row still bold) is filled anew, at the
// latest at the calm refresh. The refresh comes after a calm of its own length, which a loaded
// machine stretches: the waits end with it, the cap only ends a wait that would never end.
constexpr int kCalmRefreshCapMs = 60000;

TEST_F(TransferWindowsTest, ATreeFilledWithWhatItShowsIsPutRightWhereItLooksOtherwise) {
    CTransferProgressDlg& dialog = OpenLoadWindow(OperationPhase::Mains);
    SetLoadActive(TestState(), false);  // the window stays; no load turn runs in the waits below
    TransferProgressWindow& window = doc->progress->Window();
    constexpr int kTree = TransferProgressWindow::kSecondTree;
    auto* tree = dialog.Control<QTreeWidget>(2882);
    QScrollBar* scroll = tree->verticalScrollBar();
    std::vector<ProgressTreeItem> rows;
    for (std::uint32_t id = 1; id <= 60; ++id) rows.push_back({"Gerät " + std::to_string(id), id});
    window.FillTree(kTree, rows);
    // A mark on the first row tells it from a row made anew (which may take the same address).
    constexpr int kMarkRole = Qt::UserRole + 77;
    tree->topLevelItem(0)->setData(0, kMarkRole, true);
    const auto firstRowKept = [&] { return tree->topLevelItem(0)->data(0, kMarkRole).isValid(); };
    window.FillTree(kTree, rows);
    EXPECT_TRUE(firstRowKept());  // not rebuilt

    ASSERT_TRUE(QTest::qWaitFor([&] { return scroll->maximum() > 0; }, 5000));
    scroll->setValue(scroll->maximum());
    window.FillTree(kTree, rows);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !firstRowKept(); }, kCalmRefreshCapMs));

    scroll->setValue(0);
    window.SetItemBold(kTree, 5, true);
    ASSERT_TRUE(tree->topLevelItem(5)->font(0).bold());
    window.FillTree(kTree, rows);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !tree->topLevelItem(5)->font(0).bold(); }, kCalmRefreshCapMs));
    EXPECT_EQ(tree->topLevelItemCount(), 60);
}

TEST_F(TransferWindowsTest, DuringATransfersWaitOnlyTheProgressWindowTakesInput) {
    AddComp(*doc, 16, 60, 60, "Küche");
    app->Frame()->resize(800, 500);
    app->Frame()->show();
    app->Frame()->View()->UpdateAllViews();
    RunLoop(20);
    CPlanListCtrl* plan = app->Frame()->View()->Plan();
    const QPoint device = plan->ItemIconRect(0).center();
    EventCounter doubleClicks(plan, QEvent::MouseButtonDblClick);
    CTransferProgressDlg& dialog = OpenLoadWindow(OperationPhase::Mains);
    QtUi waits(TestState());

    PostClick(plan, QEvent::MouseButtonDblClick, device);
    auto* end = dialog.Control<QPushButton>(IDOK);
    PostClick(end, QEvent::MouseButtonPress, end->rect().center());
    waits.PumpMessages();
    EXPECT_EQ(doubleClicks.count, 0);  // nothing reaches the plan: no telegram, no edit
    EXPECT_TRUE(IsAbortRequested(TestState()));  // the progress window's button acts

    SetLoadActive(TestState(), false);  // outside a transfer the same wait lets the input through
    PostClick(plan, QEvent::MouseButtonDblClick, device);
    waits.PumpMessages();
    EXPECT_EQ(doubleClicks.count, 1);
}

// The user closes the main window while a transfer waits for a device: nothing is asked inside
// the wait, and the question to stop comes at the next idle turn.
TEST_F(TransferWindowsTest, TheMainWindowClosedDuringATransfersWaitIsAskedAboutAfterIt) {
    app->idleSteps = {};  // the load's own turns are not what is looked at here
    app->Frame()->show();
    OpenLoadWindow(OperationPhase::Mains);
    ui.calls.clear();  // the start's failed connect
    QtUi waits(TestState());
    Soon([this] {
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);  // as the window manager's close comes
        QApplication::instance()->notify(app->Frame(), &close);
    });
    waits.PumpMessages();
    EXPECT_TRUE(ui.MessageIds().empty());
    EXPECT_TRUE(app->Frame()->isVisible());

    ui.Answer(IDNO);  // the transfer goes on
    app->OnIdle(1);
    RunLoop(20);
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{shell_text::kStopTransferToClose});
    EXPECT_TRUE(app->Frame()->isVisible());
    EXPECT_TRUE(IsLoadActive(TestState()));
    EXPECT_FALSE(IsAbortRequested(TestState()));
}

// A project file dropped onto the main window during a transfer is not opened: the transfer's
// devices would go from under it.
TEST_F(TransferWindowsTest, AProjectDroppedDuringATransferIsNotOpened) {
    const std::filesystem::path file = TempFolder() / "Anderes.vyr";
    ASSERT_TRUE(doc->OnSaveDocument(file));  // a project without devices
    AddComp(*doc, 16, 60, 60, "Küche");
    doc->SetModifiedFlag(false);
    OpenLoadWindow(OperationPhase::Mains);
    ui.calls.clear();
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(app->Frame(), &enter);
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(app->Frame(), &drop);
    EXPECT_EQ(doc->comps.size(), 1u);
    EXPECT_TRUE(ui.MessageIds().empty());
    EXPECT_NE(doc->progress, nullptr);
}

TEST_F(TransferWindowsTest, TextComposedDuringATransfersWaitReachesNoOtherWindow) {
    QLineEdit other;  // any window but the progress window, e.g. a name being edited
    other.show();
    OpenLoadWindow(OperationPhase::Mains);
    QtUi waits(TestState());
    auto postCommit = [&](const QString& text) {
        auto* event = new QInputMethodEvent;
        event->setCommitString(text);
        QCoreApplication::postEvent(&other, event);
        waits.PumpMessages();
    };
    postCommit("x");
    EXPECT_EQ(other.text().toStdString(), "");

    SetLoadActive(TestState(), false);  // outside a transfer the same text arrives
    postCommit("y");
    EXPECT_EQ(other.text().toStdString(), "y");
}

TEST_F(TransferWindowsTest, GlobalListOpensFromTheGatewayMenuEvenDuringATransfer) {
    AddEci(60, "Netzknoten");
    doc->UpdateEciList();
    OpenLoadWindow(OperationPhase::Mains);
    doc->CloseProgressDialog();  // the menu again, the load flag still set
    app->Frame()->UpdateCommandStates();
    QAction* action = app->Frame()->Action(cmd::kGlobalEciList);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), "Globale ECI-Liste anzeigen...");
    EXPECT_TRUE(app->Router().Query(cmd::kGlobalEciList).Enabled().value_or(false));

    QString shown;
    QString dialogId;
    Soon([&] {
        auto* dialog = qobject_cast<CInformationDlg*>(QApplication::activeModalWidget());
        if (!dialog) return;
        dialogId = dialog->objectName();
        shown = dialog->Control<QPlainTextEdit>(CInformationDlg::kEditText)->toPlainText();
        Snapshot(dialog, "dlg_eci_list");
        dialog->Control<QPushButton>(IDOK)->click();
    });
    action->trigger();
    EXPECT_EQ(dialogId, "244");
    EXPECT_TRUE(shown.startsWith("Global ECI-List\nvalid\n")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("(Netzknoten)"));
}

TEST_F(TransferWindowsTest, OptionsOkBringsTheInterfacesInLineWithLanRouting) {
    CComp& eci = AddEci(60, "Netzknoten");
    doc->UpdateEciList();
    eci.pendingMask = 0;
    doc->SetModifiedFlag(false);
    Soon([] {
        auto* dialog = qobject_cast<COptionsDlg*>(QApplication::activeModalWidget());
        if (!dialog) return;
        dialog->Control<QRadioButton>(COptionsDlg::kRadioLan + 1)->setChecked(true);
        dialog->Control<QPushButton>(IDOK)->click();
    });
    app->Frame()->UpdateCommandStates();
    app->Frame()->Action(cmd::kOptions)->trigger();
    EXPECT_EQ(SettingsOf(TestServices()).GetInt("LAN-Routing", 0), 1);
    EXPECT_EQ(eci.ethernetCI.flags & 1, 1);
    EXPECT_TRUE(eci.pendingMask & loadblocks::kParameters);
    EXPECT_EQ(doc->eciList.flags & 1, 1);
    EXPECT_TRUE(doc->IsModified());  // closing must not lose the interfaces' new type
    Program(TestState()).lanRouting = 0;
    PublishProgramSettings(SettingsOf(TestServices()), Program(TestState()));
}

TEST_F(TransferWindowsTest, PicturesOfTheWindows) {
    for (int i = 0; i < 3; ++i) AddComp(*doc, 16 + i, 60 + 100 * i, 60, "Gerät").handledMark = 0;
    CTransferProgressDlg& dialog = OpenLoadWindow(OperationPhase::Mains);
    doc->progress->texts = {"Zu ladende netzversorgte Geräte werden gesucht...", 3,
                            "Gerät wird geladen", 1,
                            LoadString(progress_text::kSearchingMainsHelp)};
    doc->progress->SetPhasePicture(TransferProgress::kPictureMains);
    doc->progress->SetCurrentComp(doc->comps[1].get());
    doc->RefreshProgressTrees(true);
    doc->ProgressWindowBar()->SetPos(35);
    RunLoop(20);
    Snapshot(&dialog, "dlg_transfer_progress");

    CDataPointListSettingsDlg settings(UiOf(TestServices()));
    InTestProgram(settings);
    settings.listKind = 1;
    settings.address = 0x8000;
    settings.estimate = "Geschätzte Dauer: 12 s";
    settings.Initialize();
    settings.show();
    RunLoop(20);
    Snapshot(&settings, "dlg_dp_list_settings");
}

// ---- "Einstellungen DP-Liste" ----

TEST(DataPointListSettings, ListKindAndAddressRightSetTheChecks) {
    ScriptedUi ui;
    struct Case {
        int kind;
        std::uint8_t editable;
        bool extended, extendedEnabled, manual, manualEnabled;
    };
    const Case cases[] = {
        {0, 1, false, false, true, true},
        {1, 1, true, true, true, true},
        {2, 0, true, false, false, false},
    };
    for (const Case& c : cases) {
        CDataPointListSettingsDlg dialog(UiOf(TestServices()));
        InTestProgram(dialog);
        dialog.listKind = c.kind;
        dialog.addressEditable = c.editable;
        dialog.address = 0x1A2B;
        dialog.Initialize();
        using D = CDataPointListSettingsDlg;
        EXPECT_EQ(dialog.Control<QCheckBox>(D::kCheckExtendedHeader)->isChecked(), c.extended);
        EXPECT_EQ(dialog.Control(D::kCheckExtendedHeader)->isEnabled(), c.extendedEnabled);
        EXPECT_EQ(dialog.Control<QCheckBox>(D::kCheckManualAddress)->isChecked(), c.manual);
        EXPECT_EQ(dialog.Control(D::kCheckManualAddress)->isEnabled(), c.manualEnabled);
        EXPECT_EQ(dialog.Control(D::kEditAddress)->isEnabled(), c.manual);
        EXPECT_EQ(dialog.Control(D::kEditName)->isEnabled(), c.extended);
        EXPECT_EQ(dialog.Control<QLineEdit>(D::kEditAddress)->text(), "00001a2b");
        EXPECT_EQ(dialog.Control<QLineEdit>(D::kEditMaxSize)->text(), "1800");
        EXPECT_TRUE(dialog.Control<QRadioButton>(D::kRadioSaveAsFile + 1)->isChecked());
    }
}

TEST(DataPointListSettings, SavingAsFileHidesTheRadioSettingsAndClearsTheManualAddress) {
    ScriptedUi ui;
    using D = CDataPointListSettingsDlg;
    D dialog(UiOf(TestServices()));
    InTestProgram(dialog);
    dialog.Initialize();
    dialog.Control<QRadioButton>(D::kRadioSaveAsFile)->click();
    for (int id : {D::kCheckManualAddress, D::kEditAddress, D::kHexPrefix, D::kEditMaxSize,
                   D::kRadioGroupBox, D::kEstimate}) {
        EXPECT_FALSE(dialog.Control(id)->isVisibleTo(&dialog)) << id;
    }
    EXPECT_FALSE(dialog.Control<QCheckBox>(D::kCheckManualAddress)->isChecked());
    dialog.Control<QRadioButton>(D::kRadioSaveAsFile + 1)->click();
    EXPECT_TRUE(dialog.Control(D::kEditAddress)->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.Control(D::kEditAddress)->isEnabled());  // manual address is off now
    dialog.Control<QCheckBox>(D::kCheckManualAddress)->click();
    EXPECT_TRUE(dialog.Control(D::kEditAddress)->isEnabled());
    EXPECT_TRUE(dialog.Control(D::kEditMaxSize)->isEnabled());
}

TEST(DataPointListSettings, OkReadsTheAddressAsHexadecimalAndChecksTheFields) {
    ScriptedUi ui;
    using D = CDataPointListSettingsDlg;
    D dialog(UiOf(TestServices()));
    InTestProgram(dialog);
    dialog.listKind = 1;
    dialog.address = 0x10;
    Soon([&] {
        dialog.Control<QLineEdit>(D::kEditMaxSize)->setText("70000");
        dialog.Control<QPushButton>(IDOK)->click();  // refused: above 65535
        dialog.Control<QLineEdit>(D::kEditMaxSize)->setText("2048");
        dialog.Control<QLineEdit>(D::kEditAddress)->setText("1F00");
        dialog.Control<QLineEdit>(D::kEditName)->setText("Wohnzimmer");
        dialog.Control<QPushButton>(IDOK)->click();
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(ui.MessageIds().size(), 1u);
    EXPECT_EQ(dialog.address, 0x1F00u);
    EXPECT_EQ(dialog.maxSize, 2048);
    EXPECT_EQ(dialog.name, "Wohnzimmer");
    EXPECT_EQ(dialog.transfer, D::kLoadByRadio);
    EXPECT_EQ(dialog.Control<QLineEdit>(D::kEditName)->maxLength(), 11);
    // "0x" and leading zeros make a typed address longer than its eight digits: none is cut.
    EXPECT_GE(dialog.Control<QLineEdit>(D::kEditAddress)->maxLength(), 10);
}

}  // namespace
