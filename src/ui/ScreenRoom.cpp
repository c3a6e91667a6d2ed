#include "ui/ScreenRoom.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct FreeXReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using XReply = std::unique_ptr<Reply, FreeXReply>;

xcb_atom_t XAtom(xcb_connection_t* connection, const char* name) {
    const XReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The window a window's WINDOW property names; none when it has no such property.
xcb_window_t WindowProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
    // A window that is gone answers with an error, taken here rather than reported.
    xcb_generic_error_t* error = nullptr;
    const XReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_WINDOW, 0, 1),
        &error));
    std::free(error);
    if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) < 4) {
        return XCB_WINDOW_NONE;
    }
    xcb_window_t named = XCB_WINDOW_NONE;
    std::memcpy(&named, xcb_get_property_value(reply.get()), sizeof named);
    return named;
}

// A window manager names a window of its own on the root window, which names itself in turn;
// a manager that ended leaves the root's entry naming a window that is gone.
bool ScreenHasWindowManager(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t check) {
    const xcb_window_t own = WindowProperty(connection, root, check);
    return own != XCB_WINDOW_NONE && WindowProperty(connection, own, check) == own;
}

}  // namespace

// Asked of the X server the program shows its windows on; unknown elsewhere.
std::optional<bool> WindowManagerRuns() {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                              : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return std::nullopt;
    const xcb_atom_t check = XAtom(connection, "_NET_SUPPORTING_WM_CHECK");
    if (check == XCB_ATOM_NONE) return false;  // no window manager ever announced itself
    for (auto roots = xcb_setup_roots_iterator(xcb_get_setup(connection)); roots.rem;
         xcb_screen_next(&roots)) {
        if (ScreenHasWindowManager(connection, roots.data->root, check)) return true;
    }
    return false;
}

bool FrameKnown(const QWidget& window) {
    return window.frameGeometry().size() != window.size();
}

// A window sized to the screen must not push its title bar off it. Before a window manager has
// framed the window its frame is not known: an allowance for a title bar and borders stands in.
// Without a window manager no frame comes at all. Where nobody can be asked (no X server), a frame
// the platform reports is no window manager's, and the allowance stays the least.
QSize FrameAround(const QWidget& window) {
    constexpr QSize kAllowance(12, 40);
    const std::optional<bool> manager = WindowManagerRuns();
    if (manager == false) return QSize(0, 0);
    if (!FrameKnown(window)) return kAllowance;
    const QSize frame = window.frameGeometry().size() - window.size();
    return manager.value_or(false) ? frame : frame.expandedTo(kAllowance);
}

QSize RoomOnScreen(const QWidget& window) {
    const QScreen* screen = window.screen();
    if (!screen) return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return screen->availableGeometry().size() - FrameAround(window);
}

QSize RoomForDialog(const QWidget& dialog) {
    return RoomOnScreen(dialog.parentWidget() ? *dialog.parentWidget()->window() : dialog);
}

// Scrolling one way needs room for the scroll bar the other way.
QSize WithScrollBarRoom(QSize wanted, const QSize& room, int bar) {
    const bool tall = wanted.height() > room.height();
    const bool wide = wanted.width() > room.width();
    if (tall) wanted.rwidth() += bar;
    if (wide) wanted.rheight() += bar;
    return wanted;
}
