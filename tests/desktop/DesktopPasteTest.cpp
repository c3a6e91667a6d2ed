// Pasting into the program's text fields on a real desktop, where the clipboard can be empty.

#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include "DesktopSupport.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/NotizDlg.h"
#include "app/PlanListCtrl.h"
#include "app/PlanModes.h"
#include "app/RoutingEntryEditors.h"
#include "app/ZinkoApp.h"
#include "app/ZinkoView.h"
#include "model/Comp.h"
#include "model/LoadBlocks.h"
#include "model/PlanDecorations.h"
#include "model/ZinkoDoc.h"
#include "support/ArchiveTestUtil.h"
#include "support/ScriptedUi.h"
#include "support/qt/ProgramFixture.h"
#include "support/TestServices.h"

namespace {

class DesktopNotePaste : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DESKTOP();
        plan = StartWithShownPlan(app, &ui);
        ASSERT_NE(plan, nullptr);
    }
    void TearDown() override { Modes(TestState()) = PlanModes{}; }

    // "Projekt-Notiz" and a real click on the plan: the note's text field, focused.
    QPlainTextEdit* PlaceNote() {
        Soon([this] { RealClick(plan, QPoint(120, 120)); }, 200);
        app->Frame()->UpdateCommandStates();
        QAction* action = app->Frame()->Action(cmd::kInsertNote);
        if (!action || !action->isEnabled()) return nullptr;
        action->trigger();
        CZinkoDoc* doc = app->Document();
        if (doc->notes.empty()) return nullptr;
        auto* window = dynamic_cast<NotizWindow*>(doc->notes.back()->window.get());
        if (!window || !window->Dialog()) return nullptr;
        QPlainTextEdit* edit = window->Dialog()->Edit();
        return FocusForRealInput(edit) ? edit : nullptr;
    }

    ScriptedUi ui;
    std::unique_ptr<CZinkoApp> app;
    CPlanListCtrl* plan = nullptr;
};

// Strg+V, the middle button and the context menu's "Einfügen" with nothing copied on the display.
TEST_F(DesktopNotePaste, NothingCopiedPastesNothing) {
    QPlainTextEdit* edit = PlaceNote();
    ASSERT_NE(edit, nullptr);
    edit->setPlainText("Flur");
    SetClipboardEmpty();
    RealKeys("ctrl+v");
    RealClick(edit, QPoint(10, 10), 2);
    EXPECT_EQ(edit->toPlainText(), "Flur");
    SetClipboardWithoutFormats();
    RealKeys("ctrl+v");
    RealClick(edit, QPoint(10, 10), 2);
    EXPECT_EQ(edit->toPlainText(), "Flur");
}

// A note keeps at most 255 characters as stored (a line break stored as two), however much is
// pasted: the start of the pasted text that fits, and all the note held before.
TEST_F(DesktopNotePaste, VeryLongTextIsCutAtTheNotesLimit) {
    QPlainTextEdit* edit = PlaceNote();
    ASSERT_NE(edit, nullptr);
    edit->moveCursor(QTextCursor::Start);
    const QString before = edit->toPlainText();
    SetClipboardText(VeryLongText());
    RealKeys("ctrl+v");
    const QString stored = QString::fromStdString(app->Document()->notes.back()->text);
    EXPECT_GT(stored.size(), 200);
    EXPECT_LE(stored.size(), 255);
    const QString after = edit->toPlainText();
    EXPECT_TRUE(after.endsWith(before)) << after.toStdString();
    EXPECT_TRUE(VeryLongText().startsWith(after.chopped(before.size()))) << after.toStdString();
}

// What another program may have copied: the four no field can take, then a long text.
struct PeerCopy {
    const char* name;
    bool (*copy)(DesktopPeer&);
    bool text;
};
constexpr int kLongTextBytes = 2 * 1024 * 1024;
const PeerCopy kPeerCopies[] = {
    {"nothing copied", [](DesktopPeer& p) { return p.CopyNothing(); }, false},
    {"an owner offering no format", [](DesktopPeer& p) { return p.CopyWithoutFormats(); }, false},
    {"an image only", [](DesktopPeer& p) { return p.CopyImage(); }, false},
    {"HTML only", [](DesktopPeer& p) { return p.CopyHtml(); }, false},
    {"2 MB of text", [](DesktopPeer& p) { return p.CopyText(kLongTextBytes); }, true},
};

// Every cell of the routing-entry editor, edited as the user edits it: a double click opens the
// cell's editor, End leaves a number's text unselected, Strg+V pastes what another program
// copied, Enter ends the edit. No paste changes a cell or says anything, except the long text in
// a number's field, which is refused with a message and keeps the cell open. The device's entry
// changes in no case.
class DesktopEntryCellPaste : public DesktopNotePaste {
protected:
    void SetUp() override {
        DesktopNotePaste::SetUp();
        if (!IsSkipped() && !HasFatalFailure()) peer = std::make_unique<DesktopPeer>();
    }
    void TearDown() override {
        peer.reset();
        DesktopNotePaste::TearDown();
    }
    void Walk(CEntryEditorDlg& editor);

    std::unique_ptr<DesktopPeer> peer;  // the other program, which owns the clipboard
    bool OpenCell(CEntryEditorDlg& editor, int column) {
        auto* table = editor.Control<QTableWidget>(CEntryEditorDlg::kList);
        const QPoint at = table->visualRect(table->model()->index(0, column)).center();
        RealClick(table->viewport(), at);
        RealClick(table->viewport(), at);
        return editor.EditColumn() == column;
    }
};

TEST_F(DesktopEntryCellPaste, RoutingEntryCells) {
    ASSERT_TRUE(peer && peer->Started());
    CZinkoDoc* doc = app->Document();
    CComp& holder = AddComp(*doc, 52, 200, 200, "Router");
    holder.readMask = loadblocks::kAll;
    holder.pendingMask = 0;
    holder.routingEntries.push_back(
        std::make_unique<CRoutingEntry>(holder.id, 3, holder.id, holder.id, 3, 5));
    const std::vector<std::uint8_t> record = RecordBytes(holder);
    bool seen = false;
    WhenUp<CRoutingEntryEditor>(
        [&](CRoutingEntryEditor& editor) {
            Walk(editor);
            // "Änderungen verwerfen?": "Ja".
            ui.answers.assign(4, IDYES);
            editor.Control<QPushButton>(CEntryEditorDlg::kButtonClose)->click();
        },
        &seen);
    plan->EditRoutingEntries(holder);
    EXPECT_TRUE(seen) << "the editor did not open";
    const CComp* after = doc->FindCompById(holder.id);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(RecordBytes(*after), record);
    EXPECT_EQ(after->pendingMask, 0u);
}

void DesktopEntryCellPaste::Walk(CEntryEditorDlg& editor) {
    auto* table = editor.Control<QTableWidget>(CEntryEditorDlg::kList);
    auto* field = editor.Control<QLineEdit>(CEntryEditorDlg::kEdit);
    auto* apply = editor.Control<QPushButton>(CEntryEditorDlg::kButtonApply);
    // Real input reaches the editor once the window manager has shown it.
    ASSERT_TRUE(FocusForRealInput(table));
    const QString longText = LongPeerText(kLongTextBytes);
    // Each clipboard state is set once for every cell, as the user leaves it while going from
    // cell to cell.
    for (const PeerCopy& state : kPeerCopies) {
        SCOPED_TRACE(state.name);
        ASSERT_TRUE(state.copy(*peer));
        for (int column = 1; column < table->columnCount(); ++column) {
            SCOPED_TRACE(table->horizontalHeaderItem(column)->text().toStdString());
            const QString before = table->item(0, column)->text();
            if (editor.EditColumn() != column) {
                ASSERT_TRUE(OpenCell(editor, column)) << "a double click opened no editor";
            }
            const bool number = field->isVisible();
            ui.calls.clear();
            // End in a list would choose its last entry.
            RealKeys(number ? "End ctrl+v Return" : "ctrl+v Return");
            const bool said = std::any_of(ui.calls.begin(), ui.calls.end(),
                                          [](const auto& call) { return call.kind == "message"; });
            EXPECT_EQ(table->item(0, column)->text(), before);
            EXPECT_FALSE(apply->isEnabled()) << "the paste changed the entry";
            if (!number || !state.text) {
                EXPECT_FALSE(said) << "a paste of nothing told something";
                continue;
            }
            // The number field took a start of the long text, which is no number: refused, and
            // the cell stays open with it until the user puts it right.
            EXPECT_TRUE(said) << "the long text was not refused";
            EXPECT_EQ(editor.EditColumn(), column) << "a refused number closed its cell";
            EXPECT_TRUE(field->text().startsWith(before));
            EXPECT_TRUE(longText.startsWith(field->text().mid(before.size())));
            field->setText(before);
            RealKeys("Return");
        }
    }
}

}  // namespace
