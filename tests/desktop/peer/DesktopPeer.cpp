// A second program on the desktop tests' X server: it owns the clipboard and the middle-button
// selection with what it is told, and starts drags from a small window of its own, so that the
// program under test meets both as they come from another program, through the X server.
//
// One command a line on standard input, each answered with one line on standard output:
//   own none          owns both selections and offers no format at all       -> "ok"
//   own image         an image only (image/png)                              -> "ok"
//   own html          HTML only (text/html)                                  -> "ok"
//   own text BYTES    a plain text of that many bytes, in lines              -> "ok"
//   release           owns nothing: nothing is copied on the display         -> "ok"
//   drag KIND [PATH]  shows its drag handle; a press on it drags a text, an image or the file or
//                     folder PATH as a link ("text", "image", "url")         -> "at X Y"
//                     and, once the drag ended, "dropped ACTION" (0: refused)
// The program ends when its standard input closes.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QAbstractEventDispatcher>
#include <QDrag>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <unistd.h>
#include <xcb/xcb.h>

#include "PeerText.h"

namespace {

void Answer(const QByteArray& line) {
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QByteArray PngImage() {
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The data of "own ..." and "drag ...": a new object each time, the clipboard takes it over.
QMimeData* MakeData(const QList<QByteArray>& words) {
    auto* data = new QMimeData;
    const QByteArray kind = words.value(1);
    if (kind == "image") {
        data->setData("image/png", PngImage());
    } else if (kind == "html") {
        data->setData("text/html", "<p><b>Flur</b> Licht</p>");
    } else if (kind == "text") {
        const qsizetype bytes = words.size() > 2 ? words[2].toLongLong() : 16;
        data->setText(QString::fromUtf8(PeerLongText(bytes)));
    } else if (kind == "url") {
        data->setUrls({QUrl::fromLocalFile(QString::fromLocal8Bit(words.value(2)))});
    }
    return data;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const auto cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

xcb_window_t OwnerOf(xcb_connection_t* connection, xcb_atom_t selection) {
    const auto cookie = xcb_get_selection_owner(connection, selection);
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(connection, cookie, nullptr);
    const xcb_window_t owner = reply ? reply->owner : XCB_NONE;
    std::free(reply);
    return owner;
}

// Sets the owner of both selections at the server's present time. Qt stamps its requests with
// the time of the last event this program received, which the server ignores when another program
// took the selection since; a program that only sits there receives no newer one.
void SetOwnerNow(xcb_window_t owner) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return;
    xcb_connection_t* connection = x11->connection();
    for (const char* name : {"CLIPBOARD", "PRIMARY"}) {
        const xcb_atom_t atom = Atom(connection, name);
        if (atom != XCB_ATOM_NONE)
            xcb_set_selection_owner(connection, owner, atom, XCB_CURRENT_TIME);
    }
    xcb_flush(connection);
}

// Takes in every event the server sent before now. The program under test empties the
// selections before it tells us to take them: their clearing brings the time of that, and a take
// with an older time of ours the server would refuse.
void CatchUpWithServer() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return;
    xcb_connection_t* connection = x11->connection();
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    for (int pass = 0; pass < 10; ++pass) {
        QCoreApplication::sendPostedEvents();
        if (!QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents)) return;
    }
}

// The window Qt owns the selections with, as the server names it after Qt's first take.
xcb_window_t QtSelectionWindow() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? OwnerOf(x11->connection(), Atom(x11->connection(), "CLIPBOARD")) : XCB_NONE;
}

// The drag handle: a small window that stays on top in the screen's lower right corner. It takes
// no focus, as a dock or a panel the user drags from: the program's window stays active, and an
// edit open in it stays open through the drag.
class DragHandle : public QWidget {
public:
    DragHandle() {
        setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint |
                       Qt::WindowDoesNotAcceptFocus);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFixedSize(40, 40);
        setStyleSheet("background: darkGreen");
    }
    QList<QByteArray> what;
    std::function<void()> shown;  // called once the handle is on the screen

protected:
    void paintEvent(QPaintEvent*) override {
        if (shown) std::exchange(shown, {})();
    }
    void mousePressEvent(QMouseEvent*) override {
        auto* drag = new QDrag(this);
        drag->setMimeData(MakeData(what));
        // Said from within the drag's own loop: the drag has the pointer by then.
        QTimer::singleShot(0, this, [] { Answer("dragging"); });
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
        Answer("dropped " + QByteArray::number(static_cast<int>(action)));
    }
};

class Peer {
public:
    Peer() : input_(STDIN_FILENO, QSocketNotifier::Read) {
        QObject::connect(&input_, &QSocketNotifier::activated, [this] { ReadLine(); });
        // Taken once at the start, while Qt's time is new, to learn Qt's window for them.
        QApplication::clipboard()->setMimeData(new QMimeData, QClipboard::Clipboard);
        selectionWindow_ = QtSelectionWindow();
        QApplication::clipboard()->clear(QClipboard::Clipboard);
    }

private:
    void ReadLine() {
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            QApplication::quit();
            return;
        }
        pending_.append(buffer, got);
        for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
            const QByteArray line = pending_.left(end).trimmed();
            pending_.remove(0, end + 1);
            Run(line.split(' '));
        }
    }

    void Run(const QList<QByteArray>& words) {
        QClipboard* clipboard = QApplication::clipboard();
        const QByteArray command = words.value(0);
        if (command == "own") {
            CatchUpWithServer();
            clipboard->setMimeData(MakeData(words), QClipboard::Clipboard);
            clipboard->setMimeData(MakeData(words), QClipboard::Selection);
            if (selectionWindow_ != XCB_NONE) SetOwnerNow(selectionWindow_);
            Answer("ok");
        } else if (command == "release") {
            clipboard->clear(QClipboard::Clipboard);
            clipboard->clear(QClipboard::Selection);
            SetOwnerNow(XCB_NONE);
            Answer("ok");
        } else if (command == "drag") {
            handle_.what = words;
            const QRect screen = QApplication::primaryScreen()->geometry();
            const QPoint corner(screen.right() - 60, screen.bottom() - 60);
            handle_.move(corner);
            // Where it was put: its geometry reads the window manager's frame until that settles.
            handle_.shown = [this, corner] {
                const QPoint at = corner + handle_.rect().center();
                Answer("at " + QByteArray::number(at.x()) + " " + QByteArray::number(at.y()));
            };
            handle_.show();
            handle_.raise();
            handle_.update();
        } else {
            Answer("unknown command");
        }
    }

    QSocketNotifier input_;
    QByteArray pending_;
    xcb_window_t selectionWindow_ = XCB_NONE;
    DragHandle handle_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Peer peer;
    return QApplication::exec();
}
