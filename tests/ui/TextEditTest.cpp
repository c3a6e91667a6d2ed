// The program's multi-line text field takes from a paste or a drop only what carries a format:
// data without any (an empty clipboard on the desktop) inserts nothing and does not end the
// program.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>

#include "ui/Controls.h"
#include "ui/TextEdit.h"

namespace {

class PlainTextEditPaste : public ::testing::Test {
protected:
    void SetUp() override {
        edit.setPlainText("Flur");
        edit.moveCursor(QTextCursor::End);
    }
    void TearDown() override { QGuiApplication::clipboard()->clear(); }

    static void Copy(QMimeData* data) { QGuiApplication::clipboard()->setMimeData(data); }

    PlainTextEdit edit;
};

TEST_F(PlainTextEditPaste, DataWithoutFormatsInsertsNothingWhicheverWay) {
    Copy(new QMimeData);
    EXPECT_FALSE(edit.canPaste());  // the context menu's "Einfügen" is greyed
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    edit.paste();
    QMimeData nothing;
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &nothing, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit.viewport(), &drop);
    EXPECT_EQ(edit.toPlainText(), "Flur");
}

TEST_F(PlainTextEditPaste, TextIsPastedAsBefore) {
    auto* text = new QMimeData;
    text->setText(" Licht");
    Copy(text);
    EXPECT_TRUE(edit.canPaste());
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.toPlainText(), "Flur Licht");
}

// A limited field keeps its limit whatever is pasted: a line break counts two, as stored.
TEST_F(PlainTextEditPaste, LimitHoldsForAVeryLongText) {
    LimitText(&edit, 40);
    auto* text = new QMimeData;
    text->setText(QString("Zeile\n").repeated(10000));
    Copy(text);
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    const QString kept = edit.toPlainText();
    EXPECT_LE(kept.size() + kept.count('\n'), 40);
    EXPECT_TRUE(kept.startsWith("FlurZeile\n"));
}

}  // namespace
