// The main window opens as large as the screen leaves room for, its frame included: at a screen
// no larger than the window's largest opening size it fills the screen and leaves nothing unused,
// with a window manager drawing a frame around it and without one. Run by the desktop harness
// with openbox and without a window manager (ZK_DESKTOP_WM=none).
//
// The oracle is the X server's own account, read by the X tools: the screen's size, the window's
// place and size, and the frame the window manager announces.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QMargins>
#include <QRect>
#include <QRegularExpression>
#include <QStringList>

#include "DesktopSupport.h"
#include "app/MainFrame.h"
#include "app/ZinkoApp.h"
#include "support/ScriptedUi.h"
#include "support/qt/ProgramFixture.h"

namespace desktop_main_window {
namespace {

constexpr int kLargestOpeningWidth = 1280;
constexpr int kLargestOpeningHeight = 800;

// The numbers after "label:" in a tool's report, in order.
std::vector<int> Numbers(const std::string& report, const QString& label) {
    std::vector<int> numbers;
    const QRegularExpression line(QRegularExpression::escape(label) + R"(\s*([-\d, ]+))");
    const auto found = line.match(QString::fromStdString(report));
    if (!found.hasMatch()) return numbers;
    for (const QString& n : found.captured(1).split(',', Qt::SkipEmptyParts)) {
        numbers.push_back(n.trimmed().toInt());
    }
    return numbers;
}

int Single(const std::string& report, const QString& label) {
    const std::vector<int> n = Numbers(report, label);
    return n.empty() ? -1 : n.front();
}

// The window's own rectangle on the screen, as the X server has it.
QRect WindowOnServer(unsigned long window) {
    const std::string info = RunTool("xwininfo", {"-id", QString::number(window)});
    return QRect(Single(info, "Absolute upper-left X:"), Single(info, "Absolute upper-left Y:"),
                 Single(info, "Width:"), Single(info, "Height:"));
}

// The frame around the window as its window manager announces it: left, right, top, bottom;
// nothing where no window manager framed it.
QMargins AnnouncedFrame(unsigned long window) {
    const std::string extents =
        RunTool("xprop", {"-id", QString::number(window), "_NET_FRAME_EXTENTS"});
    const std::vector<int> n = Numbers(extents, "_NET_FRAME_EXTENTS(CARDINAL) =");
    if (n.size() != 4) return {};
    return QMargins(n[0], n[2], n[1], n[3]);
}

QRect OuterRect(unsigned long window) {
    return WindowOnServer(window).marginsAdded(AnnouncedFrame(window));
}

QSize ScreenOnServer() {
    const std::string root = RunTool("xwininfo", {"-root"});
    return QSize(Single(root, "Width:"), Single(root, "Height:"));
}

bool WindowManagerOnServer() {
    return RunTool("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") !=
           std::string::npos;
}

std::string Text(const QRect& r) {
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" +
           std::to_string(r.x()) + "+" + std::to_string(r.y());
}

TEST(DesktopMainWindow, OpensFillingAScreenThatLeavesItNoMoreRoom) {
    REQUIRE_DESKTOP();
    const bool bare = qgetenv("ZK_DESKTOP_WM") == "none";
    ASSERT_EQ(WindowManagerOnServer(), !bare) << "the desktop is not the one the run asked for";
    ScriptedUi ui;
    auto app = StartProgram(&ui, ProgramStart().Shown());
    ASSERT_NE(app, nullptr);
    const unsigned long window = XWindow(app->Frame());
    const QSize screen = ScreenOnServer();
    ASSERT_TRUE(screen.isValid());
    // Expected: the screen filled wherever the window's largest opening size with its frame
    // does not fit on it (the harness's screens are such).
    const auto expected = [&] {
        const QMargins frame = AnnouncedFrame(window);
        const QSize largest = QSize(kLargestOpeningWidth, kLargestOpeningHeight).grownBy(frame);
        return QRect(QPoint(0, 0), largest.boundedTo(screen));
    };
    ASSERT_EQ(expected().size(), screen) << "a screen larger than the harness's";
    const auto settled = [&] {
        const bool framed = bare || !AnnouncedFrame(window).isNull();
        return framed && OuterRect(window) == expected();
    };
    EXPECT_TRUE(ProcessUntil(settled))
        << "screen " << screen.width() << "x" << screen.height() << ", window with its frame "
        << Text(OuterRect(window)) << ", expected " << Text(expected());
    // It stays so once the window manager is done with it.
    RunLoop(300);
    EXPECT_EQ(Text(OuterRect(window)), Text(expected()));
}

}  // namespace
}  // namespace desktop_main_window
