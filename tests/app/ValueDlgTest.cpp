// The value dialog of "Gewünschte Helligkeit": a percentage 0..100.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

#include "app/ValueDlg.h"
#include "support/ScriptedUi.h"
#include "support/qt/ProgramFixture.h"

namespace {

// Opens the dialog as the menu does, types `typed`, presses OK (and Cancel when the value was
// refused); returns what AskBrightness gave.
bool Ask(const QString& typed, int& value, ScriptedUi& ui, QString* title = nullptr) {
    std::function<void()> answer = [&] {
        auto* dialog = qobject_cast<CValueDlg*>(QApplication::activeModalWidget());
        if (!dialog) {
            Soon(answer, 10);
            return;
        }
        if (title) *title = dialog->windowTitle();
        EXPECT_EQ(dialog->objectName(), "137");
        dialog->Control<QLineEdit>(CValueDlg::kEditValue)->setText(typed);
        const std::size_t before = ui.calls.size();
        dialog->Control<QPushButton>(IDOK)->click();
        if (ui.calls.size() > before) dialog->Control<QPushButton>(IDCANCEL)->click();
    };
    Soon(answer);
    // The menu gives its window, which lies in the test's program.
    QWidget owner;
    InTestProgram(owner);
    return AskBrightness(value, &owner);
}

TEST(ValueDialog, TakesAPercentageAndRefusesWhatIsOutsideItsRange) {
    ScriptedUi ui;
    const struct {
        const char* typed;
        bool taken;
        int result;
    } cases[] = {{"55", true, 55},   {"0", true, 0},    {"100", true, 100},
                 {"101", false, 30}, {"-1", false, 30}, {"abc", false, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ui.calls.clear();
        int value = 30;
        QString title;
        EXPECT_EQ(Ask(c.typed, value, ui, &title), c.taken);
        EXPECT_EQ(title, "Wert  eingeben");
        EXPECT_EQ(value, c.result);
        EXPECT_EQ(ui.calls.size(), c.taken ? 0u : 1u);  // the range message
    }
}

TEST(ValueDialog, ShowsTheStartValueWithAPercentSign) {
    CValueDlg dialog;
    InTestProgram(dialog);
    dialog.value = 42;
    dialog.UpdateData(false);
    EXPECT_EQ(dialog.Control<QLineEdit>(CValueDlg::kEditValue)->text(), "42");
    bool percent = false;
    for (QLabel* label : dialog.findChildren<QLabel*>()) percent = percent || label->text() == "%";
    EXPECT_TRUE(percent);
    Snapshot(&dialog, "value-137");
}

}  // namespace
