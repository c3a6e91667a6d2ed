// The window of a plan note as the user meets it: made by "Projekt-Notiz", typed into, moved,
// sized, folded by a double click on its title and deleted by closing it.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <fstream>

#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/NotizDlg.h"
#include "app/OverviewTextIds.h"
#include "app/PlanListCtrl.h"
#include "app/PlanModes.h"
#include "app/ZinkoApp.h"
#include "app/ZinkoView.h"
#include "model/DocServiceTextIds.h"
#include "model/ModelServices.h"
#include "model/UndoHistory.h"
#include "model/ZinkoDoc.h"
#include "support/ScriptedUi.h"
#include "support/ServiceSlot.h"
#include "support/TestServices.h"
#include "support/qt/ProgramFixture.h"
#include "ui/QtUi.h"
#include "support/TestServices.h"

namespace {

class NoteWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = StartProgram(&ui);
        ASSERT_NE(app, nullptr);
        doc = app->Document();
        ShowMainWindow(*app);
        plan = app->Frame()->View()->Plan();
    }
    void TearDown() override { CloseProgram(app); }

    // "Projekt-Notiz" from the menu and a click on the plan at `at`.
    void InsertNoteAt(QPoint at) {
        std::function<void(int)> click = [&](int tries) {
            if (!Modes(TestState()).placement) {
                if (tries > 0) Soon([&, tries] { click(tries - 1); }, 10);
                return;
            }
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(plan->mapToGlobal(at)),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(plan, &press);
        };
        Soon([&] { click(300); }, 10);
        app->Frame()->UpdateCommandStates();
        QAction* action = app->Frame()->Action(cmd::kInsertNote);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        RunLoop(10);
    }
    // A note of the project with the text, shown.
    CNotiz& AddNote(const std::string& text, PlanRect rect) {
        doc->notes.push_back(std::make_unique<CNotiz>(plan));
        doc->notes.back()->text = text;
        doc->notes.back()->rect = rect;
        doc->ShowNotes(true);
        RunLoop(10);
        return *doc->notes.back();
    }
    static CNotizDlg* WindowOf(const CNotiz& note) {
        auto* window = dynamic_cast<NotizWindow*>(note.window.get());
        return window ? window->Dialog() : nullptr;
    }
    static void DoubleClickTitle(CNotizDlg* dialog) {
        QTest::mouseDClick(dialog, Qt::LeftButton, Qt::NoModifier,
                           dialog->CaptionRect().center() - QPoint(20, 0));
    }

    void Trigger(int id) {
        TriggerEnabled(*app->Frame(), id);
    }
    // The main window as the one the keyboard reaches.
    void ActivateMainWindow() {
        app->Frame()->activateWindow();
        QApplication::setActiveWindow(app->Frame());
        RunLoop(10);
    }

    ScriptedUi ui;
    std::unique_ptr<CZinkoApp> app;
    CZinkoDoc* doc = nullptr;
    CPlanListCtrl* plan = nullptr;
};

TEST_F(NoteWindowTest, ANewNoteOpensItsWindowWhereTheUserClickedAndTakesWhatIsTyped) {
    InsertNoteAt(QPoint(120, 80));
    ASSERT_EQ(doc->notes.size(), 1u);
    CNotiz& note = *doc->notes[0];
    CNotizDlg* window = WindowOf(note);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), "337");
    EXPECT_EQ(window->parentWidget(), plan);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->geometry().topLeft(), QPoint(120, 80));
    EXPECT_EQ(window->Edit()->toPlainText(), "Notiz");

    doc->SetModifiedFlag(false);
    window->Edit()->setFocus();
    window->Edit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(window->Edit(), " am Eingang");
    QTest::keyClick(window->Edit(), Qt::Key_Return);
    QTest::keyClicks(window->Edit(), "links");
    EXPECT_EQ(note.text, "Notiz am Eingang\r\nlinks");
    EXPECT_TRUE(doc->IsModified());
    Snapshot(plan->window(), "note-window-337");
}

TEST_F(NoteWindowTest, TextIsCutAt255Characters) {
    CNotiz& note = AddNote(std::string(256, 'x'), {40, 40, 240, 160});
    CNotizDlg* window = WindowOf(note);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Edit()->toPlainText().size(), 255);
    EXPECT_EQ(note.text.size(), 256u);  // unchanged until the user types

    window->Edit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(window->Edit(), "yz");
    EXPECT_EQ(note.text, std::string(255, 'x'));
}

TEST_F(NoteWindowTest, MovingAndSizingGoBackIntoTheNote) {
    CNotiz& note = AddNote("Zähler", {100, 100, 300, 200});
    CNotizDlg* window = WindowOf(note);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->geometry(), QRect(100, 100, 200, 100));
    doc->SetModifiedFlag(false);

    const QPoint title = window->CaptionRect().center() - QPoint(20, 0);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, title);
    QTest::mouseMove(window, title + QPoint(30, 20));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, title + QPoint(30, 20));
    EXPECT_EQ(note.rect, (PlanRect{130, 120, 330, 220}));
    EXPECT_TRUE(doc->IsModified());

    const QPoint corner(window->width() - 2, window->height() - 2);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, corner);
    QTest::mouseMove(window, corner + QPoint(40, 30));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, corner + QPoint(40, 30));
    EXPECT_EQ(note.rect, (PlanRect{130, 120, 370, 250}));
    EXPECT_EQ(window->Edit()->geometry().right(), window->width() - 1 - CNotizDlg::kSizingBorder);
}

TEST_F(NoteWindowTest, FoldingKeepsTheFullRectangleAndShowingAgainUnfolds) {
    CNotiz& note = AddNote("Zähler", {100, 100, 300, 200});
    CNotizDlg* window = WindowOf(note);
    ASSERT_NE(window, nullptr);
    DoubleClickTitle(window);
    EXPECT_TRUE(window->IsFolded());
    EXPECT_EQ(window->geometry(), QRect(100, 100, 200, CNotizDlg::kFoldedHeight));
    EXPECT_FALSE(window->Edit()->isVisible());
    EXPECT_EQ(note.rect, (PlanRect{100, 100, 300, 200}));

    // A folded window moved by its title leaves the note's place alone.
    const QPoint title = window->CaptionRect().center() - QPoint(20, 0);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, title);
    QTest::mouseMove(window, title + QPoint(50, 0));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, title + QPoint(50, 0));
    EXPECT_EQ(note.rect, (PlanRect{100, 100, 300, 200}));

    doc->ShowNotes(false);
    EXPECT_FALSE(window->isVisible());
    doc->ShowNotes(true);
    EXPECT_FALSE(window->IsFolded());
    EXPECT_TRUE(window->Edit()->isVisible());
    EXPECT_EQ(window->geometry(), QRect(100, 100, 200, 100));

    DoubleClickTitle(window);
    DoubleClickTitle(window);  // unfolds again
    EXPECT_FALSE(window->IsFolded());
    EXPECT_EQ(window->geometry(), QRect(100, 100, 200, 100));
}

// The question of Esc or the close box, asked while the title is dragged, takes the button's
// release for itself: the note does not follow the mouse afterwards.
TEST_F(NoteWindowTest, AQuestionAskedDuringADragEndsTheDrag) {
    CNotiz& note = AddNote("Zähler", {100, 100, 300, 200});
    CNotizDlg* window = WindowOf(note);
    ASSERT_NE(window, nullptr);
    const QPoint title = window->CaptionRect().center() - QPoint(20, 0);
    Mouse(window, QEvent::MouseButtonPress, title, Qt::LeftButton, Qt::LeftButton);
    Mouse(window, QEvent::MouseMove, title + QPoint(30, 20), Qt::NoButton, Qt::LeftButton);
    ASSERT_EQ(note.rect, (PlanRect{130, 120, 330, 220}));

    ui.Answer(IDNO);
    window->Edit()->setFocus();
    QTest::keyClick(window->Edit(), Qt::Key_Escape);
    ASSERT_EQ(ui.CountMessages(overview_text::kDeleteNoteQuestion), 1);
    ASSERT_EQ(doc->notes.size(), 1u);
    // The button went up over the question; the mouse then moves over the note.
    const QPoint over = window->CaptionRect().center();
    Mouse(window, QEvent::MouseMove, over + QPoint(40, 30), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(note.rect, (PlanRect{130, 120, 330, 220}));
    EXPECT_EQ(window->geometry().topLeft(), QPoint(130, 120));
}

TEST_F(NoteWindowTest, ClosingAsksAndOnlyYesDeletesTheNote) {
    CNotiz& note = AddNote("Zähler", {100, 100, 300, 200});
    CNotizDlg* window = WindowOf(note);
    ASSERT_NE(window, nullptr);
    doc->SetModifiedFlag(false);
    ui.calls.clear();

    ui.Answer(IDNO);
    window->CloseBox()->click();
    ASSERT_EQ(ui.MessageIds(), std::vector<int>({overview_text::kDeleteNoteQuestion}));
    EXPECT_EQ(ui.calls.back().text, "Wollen Sie diese Notiz wirklich unwiderruflich löschen?");
    EXPECT_EQ(ui.calls.back().caption, "Löschen");
    EXPECT_EQ(ui.calls.back().type & 0xF, static_cast<unsigned>(MB_YESNO));
    ASSERT_EQ(doc->notes.size(), 1u);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(doc->IsModified());

    // Esc in the text box asks the same; "Ja" takes the note out of the project.
    const int undoBefore = ModelServicesOf(TestServices()).undoHistory->UndoIndex();
    QPointer<CNotizDlg> watched(window);
    ui.Answer(IDYES);
    window->Edit()->setFocus();
    QTest::keyClick(window->Edit(), Qt::Key_Escape);
    EXPECT_EQ(ui.CountMessages(overview_text::kDeleteNoteQuestion), 2);
    EXPECT_TRUE(doc->notes.empty());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(ModelServicesOf(TestServices()).undoHistory->UndoIndex(), undoBefore + 1);
    RunLoop(10);
    EXPECT_TRUE(watched.isNull());
    doc->ShowNotes(true);  // nothing left to show
}

// Typed text is an undo step of its own: "Rückgängig" takes it back, "Wiederherstellen" returns
// it, and the project asks to be saved. The step ends when the text box loses the focus, or when
// the history moves while the focus is still in the box (a toolbar button takes none).
TEST_F(NoteWindowTest, TypedTextComesBackWithRedoAndTheProjectAsksToBeSaved) {
    ActivateMainWindow();
    for (const bool focusToPlan : {false, true}) {
        if (doc->IsModified()) ui.Answer(IDNO);
        Trigger(cmd::kFileNew);
        InsertNoteAt(QPoint(120, 80));
        ASSERT_EQ(doc->notes.size(), 1u);
        CNotizDlg* window = WindowOf(*doc->notes[0]);
        ASSERT_NE(window, nullptr);
        window->Edit()->setFocus();
        window->Edit()->selectAll();
        QTest::keyClicks(window->Edit(), "Sicherung F3");
        if (focusToPlan) plan->setFocus();

        Trigger(cmd::kEditUndo);
        ASSERT_EQ(doc->notes.size(), 1u) << focusToPlan;
        EXPECT_EQ(doc->notes[0]->text, "Notiz") << focusToPlan;
        Trigger(cmd::kEditRedo);
        ASSERT_EQ(doc->notes.size(), 1u) << focusToPlan;
        EXPECT_EQ(doc->notes[0]->text, "Sicherung F3") << focusToPlan;
        window = WindowOf(*doc->notes[0]);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->Edit()->toPlainText(), "Sicherung F3");

        const int asked = ui.CountMessages(docsvc_text::kAskToSave);
        ui.Answer(IDCANCEL);
        Trigger(cmd::kFileNew);
        EXPECT_EQ(ui.CountMessages(docsvc_text::kAskToSave), asked + 1) << focusToPlan;
        EXPECT_EQ(doc->notes.size(), 1u);
    }
    doc->SetModifiedFlag(false);
}

// In a focused note Strg+Y redoes in the text what Strg+Z undid there, as Strg+Shift+Z does;
// the project's history is left alone.
TEST_F(NoteWindowTest, StrgYRedoesInAFocusedNoteWhatStrgZUndid) {
    ActivateMainWindow();
    CNotiz& note = AddNote("Zähler", {100, 100, 300, 200});
    CNotizDlg* window = WindowOf(note);
    ASSERT_NE(window, nullptr);
    QPlainTextEdit* edit = window->Edit();
    edit->setFocus();
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, " Keller");
    ASSERT_EQ(note.text, "Zähler Keller");
    const int undoIndex = ModelServicesOf(TestServices()).undoHistory->UndoIndex();

    for (const auto redo : {QKeyCombination(Qt::ControlModifier, Qt::Key_Y),
                            QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z)}) {
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(note.text, "Zähler");
        QTest::keyClick(edit, redo.key(), redo.keyboardModifiers());
        EXPECT_EQ(edit->toPlainText(), "Zähler Keller") << redo.toCombined();
        EXPECT_EQ(note.text, "Zähler Keller") << redo.toCombined();
    }
    EXPECT_EQ(ModelServicesOf(TestServices()).undoHistory->UndoIndex(), undoIndex);
    doc->SetModifiedFlag(false);
}

// Once a note is closed, the keys reach the main window's commands again: Strg+S saves the
// project without the note.
TEST_F(NoteWindowTest, AfterClosingANoteStrgSSavesTheProject) {
    const auto path = TempFolder() / "notiz.vyr";
    CNotiz& note = AddNote("Zähler", {100, 100, 300, 200});
    ASSERT_TRUE(doc->OnSaveDocument(path));
    ActivateMainWindow();
    CNotizDlg* window = WindowOf(note);
    ASSERT_NE(window, nullptr);
    window->Edit()->setFocus();
    RunLoop(10);
    // The question is the program's own message box, which takes the focus while it is up.
    QtUi boxes(TestState());
    boxes.SetParentWindow(app->Frame());
    {
        const ServiceSlot<Ui*> inForce(&ProgramServices::ui, &boxes);
        WhenShown<QMessageBox>([](QMessageBox& question) {
            question.defaultButton()->click();  // "Ja"
        });
        QTest::keyClick(window->Edit(), Qt::Key_Escape);
    }
    ASSERT_TRUE(doc->notes.empty());
    RunLoop(50);

    // Where the keyboard's keys go: the focus widget, else the active window.
    QWidget* keys =
        QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    ASSERT_NE(keys, nullptr) << "the keys go nowhere";
    QTest::keyClick(keys, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(doc->IsModified());
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> saved{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    EXPECT_EQ(saved, doc->WriteProjectBytes());
}

}  // namespace
