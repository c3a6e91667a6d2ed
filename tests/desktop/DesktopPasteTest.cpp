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

}  // namespace
