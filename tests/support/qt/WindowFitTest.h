#pragma once
// Checks shared by the tests that every settings window fits a small screen: a notebook's
// 1280x800, with the window's own buttons inside it, and one size whatever the window shows.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QStyle>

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

// Every text shown has its room: labels and buttons their size hint's width (a word-wrapped
// label breaks its lines instead), header sections their caption's width. Parts that scroll
// count as well, since their controls have the room they ask for.
inline void ExpectTextsFit(const QWidget& window, const QString& what) {
    SCOPED_TRACE(what.toStdString());
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&window) || label->text().isEmpty() || label->wordWrap()) continue;
        if (label->textFormat() == Qt::RichText || !label->pixmap().isNull()) continue;
        EXPECT_GE(label->width(), label->minimumSizeHint().width()) << label->text().toStdString();
    }
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&window) || button->text().isEmpty()) continue;
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    }
    for (const QHeaderView* header : window.findChildren<QHeaderView*>()) {
        if (!header->isVisibleTo(&window) || header->orientation() != Qt::Horizontal) continue;
        const QAbstractItemModel* model = header->model();
        for (int i = 0; model && i < header->count(); ++i) {
            if (header->isSectionHidden(i)) continue;
            // Blanks after a heading (that widen a column as it opens) need no room.
            const QString text = model->headerData(i, Qt::Horizontal).toString().trimmed();
            if (text.isEmpty()) continue;
            const int margin =
                header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            EXPECT_GE(header->sectionSize(i),
                      header->fontMetrics().horizontalAdvance(text) + 2 * margin)
                << text.toStdString();
        }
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
