#pragma once
// Checks shared by the tests that every settings window fits a small screen: a notebook's
// 1280x800, with the window's own buttons inside it, and one size whatever the window shows.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QDialog>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QString>

namespace windowfit {

inline constexpr QSize kSmallScreen(1280, 800);

// Whether the control lies in a part of the window that scrolls (a page of a sheet).
inline bool Scrolls(const QWidget& window, const QWidget& control) {
    for (const QWidget* w = control.parentWidget(); w && w != &window; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(w)) return true;
    }
    return false;
}

// The window fits the screen and every button shown outside its scrolling parts lies inside it.
inline void ExpectFitsScreen(const QDialog& window, const QString& what) {
    SCOPED_TRACE(what.toStdString());
    const QRect frame = window.frameGeometry();
    EXPECT_LE(frame.width(), kSmallScreen.width());
    EXPECT_LE(frame.height(), kSmallScreen.height());
    if (const QScreen* screen = window.screen()) {
        EXPECT_TRUE(screen->availableGeometry().contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    }
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&window) || Scrolls(window, *button)) continue;
        const QRect place(button->mapTo(&window, QPoint(0, 0)), button->size());
        EXPECT_TRUE(window.rect().contains(place)) << button->text().toStdString();
    }
}

// With ZK_SNAPSHOT_DIR set the window is saved there as `file` to be looked at.
inline void Save(QWidget& window, const QString& file) {
    const QPixmap picture = window.grab();
    EXPECT_FALSE(picture.isNull());
    const QString folder = qEnvironmentVariable("ZK_SNAPSHOT_DIR");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(picture.save(folder + "/" + file));
    }
}

}  // namespace windowfit
