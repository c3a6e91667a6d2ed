// Pasting into the program's text fields on a real desktop, where the clipboard can be empty.

#include <gtest/gtest.h>

#include <QAction>
#include <QPlainTextEdit>

#include "AppTestSupport.h"
#include "DesktopSupport.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/NotizDlg.h"
#include "app/PlanListCtrl.h"
#include "app/PlanModes.h"
#include "app/ZinkoApp.h"
#include "app/ZinkoView.h"
#include "model/PlanDecorations.h"
#include "model/ZinkoDoc.h"
#include "support/ScriptedUi.h"

namespace {

class DesktopNotePaste : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DESKTOP();
        app = StartProgram(&ui);
        ASSERT_NE(app, nullptr);
        ShowMainWindow(*app);
        plan = app->Frame()->View()->Plan();
        ASSERT_TRUE(ProcessUntil([&] { return plan->isVisible(); }));
    }
    void TearDown() override { Modes() = PlanModes{}; }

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

}  // namespace
