#include "support/qt/PictureChecks.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QTextEdit>
#include <QWidget>

#include "support/qt/WindowFitTest.h"

namespace {

bool IsField(const QWidget& w) {
    return qobject_cast<const QAbstractButton*>(&w) || qobject_cast<const QLineEdit*>(&w) ||
           qobject_cast<const QComboBox*>(&w) || qobject_cast<const QAbstractSpinBox*>(&w) ||
           qobject_cast<const QAbstractSlider*>(&w) || qobject_cast<const QTextEdit*>(&w) ||
           qobject_cast<const QAbstractItemView*>(&w);
}

// A field that is part of another (a combo box's line edit, a spin box's buttons) goes with it.
bool InsideAnotherField(const QWidget& window, const QWidget& field) {
    for (const QWidget* w = field.parentWidget(); w && w != &window; w = w->parentWidget()) {
        if (IsField(*w)) return true;
    }
    return false;
}

void SavePicture(const QPixmap& picture, const QString& name) {
    const QString folder = qEnvironmentVariable("ZK_SNAPSHOT_DIR");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(picture.save(folder + "/" + name + ".png"));
    }
}

}  // namespace

void ExpectDrawsMoreThanAnEmptyWindow(QWidget& window, const QString& name) {
    SCOPED_TRACE(name.toStdString());
    const QPixmap picture = window.grab();
    ASSERT_FALSE(picture.isNull());
    QWidget empty;
    empty.setPalette(window.palette());
    empty.setAutoFillBackground(true);
    empty.resize(window.size());
    const QImage drawn = picture.toImage().convertToFormat(QImage::Format_RGB32);
    const QImage blank = empty.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_NE(drawn, blank) << "the window draws nothing but its background";
    SavePicture(picture, name);
}

void ExpectFieldsInside(const QWidget& window, const QString& name) {
    SCOPED_TRACE(name.toStdString());
    const QRect inside = window.rect();
    for (const QWidget* field : window.findChildren<QWidget*>()) {
        if (!IsField(*field) || !field->isVisibleTo(&window)) continue;
        if (windowfit::Scrolls(window, *field) || InsideAnotherField(window, *field)) continue;
        const QRect place(field->mapTo(&window, QPoint(0, 0)), field->size());
        EXPECT_TRUE(inside.contains(place))
            << field->metaObject()->className() << " '" << field->objectName().toStdString()
            << "' at " << place.x() << "," << place.y() << " " << place.width() << "x"
            << place.height() << " outside " << inside.width() << "x" << inside.height();
    }
}

void ExpectRendered(QWidget& window, const QString& name) {
    ExpectDrawsMoreThanAnEmptyWindow(window, name);
    windowfit::ExpectTextsFit(window, name);
    ExpectFieldsInside(window, name);
}
