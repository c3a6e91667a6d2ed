// The program's message boxes as the window manager shows them at the screen's size: a port's
// path in the text ("an der richtigen Schnittstelle ( /dev/ttyUSB0 )") stands on one line of the
// box, whatever the width the box takes; the lines break at the text's spaces only.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <string>

#include "DesktopSupport.h"
#include "comm/GatewayStringIds.h"
#include "model/DocStringIds.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "support/TestServices.h"
#include "ui/QtUi.h"
#include "ui/UiState.h"

namespace desktop_message_box {
namespace {

// The line of the label's text that holds the character at `at`, as the label lays it out (its
// document at the label's width); -1 when the label has none.
int LineOf(const QLabel& label, qsizetype at) {
    const auto* document = label.findChild<QTextDocument*>();
    if (!document) return -1;
    int before = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        const qsizetype inBlock = at - block.position();
        if (inBlock >= 0 && inBlock < block.length() && layout) {
            const QTextLine line = layout->lineForTextPosition(static_cast<int>(inBlock));
            return line.isValid() ? before + line.lineNumber() : -1;
        }
        before += layout ? layout->lineCount() : 1;
    }
    return -1;
}

struct Shown {
    int pathStartLine = -1;
    int pathEndLine = -1;
    int lines = 0;
    bool onScreen = false;
};

// Shows the program's box with the text and reads how its label lays the port's path out.
Shown ShowAndRead(const std::string& text, const std::string& path) {
    Shown shown;
    bool read = false;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (read || !box || !box->isVisible() || !box->isActiveWindow()) return;
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (!label || !label->isVisible()) return;
        read = true;
        const QString content = label->text();
        const qsizetype start = content.indexOf(QStringLiteral("( ") + QChar(path.front())) + 2;
        const qsizetype end = content.indexOf(QStringLiteral(" )"), start) - 1;
        shown.pathStartLine = LineOf(*label, start);
        shown.pathEndLine = LineOf(*label, end);
        const auto* document = label->findChild<QTextDocument*>();
        shown.lines = document ? static_cast<int>(document->size().height() /
                                                  label->fontMetrics().lineSpacing())
                               : 0;
        shown.onScreen = ScreenRect().contains(FrameOnScreen(box));
        box->done(0);
    });
    look.start();
    QtUi::ShowBox(UiStateOf(TestState()), nullptr, QString(), QString::fromStdString(text),
                  MB_OK | MB_ICONWARNING);
    return shown;
}

TEST(DesktopMessageBox, APortsPathStandsOnOneLineOfTheBox) {
    REQUIRE_DESKTOP();
    const std::string ports[] = {
        "/dev/ttyUSB0",
        "/dev/ttyS0",
        // As Linux names a USB adapter for good: longer than a line of the box at its width.
        "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0",
    };
    for (const int message : {gateway_text::kNoConnection, gateway_text::kPortUnavailable}) {
        for (const std::string& port : ports) {
            SCOPED_TRACE(std::to_string(message) + " " + port);
            const Shown shown = ShowAndRead(Format(LoadString(message), port), port);
            ASSERT_GE(shown.pathStartLine, 0) << "the box's text was not read";
            EXPECT_EQ(shown.pathEndLine, shown.pathStartLine) << "the path breaks";
            EXPECT_GT(shown.lines, 1) << "the text is not wrapped at all";
            EXPECT_TRUE(shown.onScreen);
        }
    }
}

// The notice of the remarks a project file held with letters its code page cannot keep lists a
// line for each device: for a project with many such remarks the box still fits the screen, its
// OK button on it to be clicked.
TEST(DesktopMessageBox, ANoticeListingManyDevicesKeepsItsButtonOnTheScreen) {
    REQUIRE_DESKTOP();
    std::string lines;
    for (int i = 0; i < 60; ++i) {
        if (!lines.empty()) lines += "\n";
        lines += "Gerät " + std::to_string(i) +
                 ": „Ventil ? zu“ (in der Datei „Ventil → zu“, Zeichen „→“)";
    }
    const std::string text = Format(LoadString(doc_text::kRemarksNotKept), 1252, lines);
    bool read = false;
    QRect frame;
    QRect button;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (read || !box || !box->isVisible() || !box->isActiveWindow()) return;
        read = true;
        frame = FrameOnScreen(box);
        if (QAbstractButton* ok = box->buttons().value(0)) {
            button = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
        }
        box->done(0);
    });
    look.start();
    QtUi::ShowBox(UiStateOf(TestState()), nullptr, QString(), QString::fromStdString(text),
                  MB_OK | MB_ICONWARNING);
    ASSERT_TRUE(read) << "the box was not shown";
    EXPECT_TRUE(ScreenRect().contains(frame))
        << "box " << frame.y() << "+" << frame.height() << " on a screen " << ScreenRect().height()
        << " high";
    EXPECT_TRUE(ScreenRect().contains(button)) << "OK at y " << button.y();
}

}  // namespace
}  // namespace desktop_message_box
