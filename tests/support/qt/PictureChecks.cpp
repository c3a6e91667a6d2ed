/*
 * These checks compare a live widget tree with what it would have to show: its grabbed picture
 * against a blank widget, its text widths against the room in their controls, and its field
 * rectangles against the window's own. The small helpers decide which widgets count and how much
 * room a text needs or gets; the public functions walk the window's children with them and report
 * through gtest. Most findings are non-fatal, so one run can name several faulty controls. Nothing
 * is kept between calls.
 */
#include "support/qt/PictureChecks.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

#include "support/qt/WindowFitTest.h"

namespace {

// Labels and plain containers do not count. A QHeaderView does, since it derives from
// QAbstractItemView; inside a table it is then passed over as part of that table.
bool IsField(const QWidget& w) {
    return qobject_cast<const QAbstractButton*>(&w) || qobject_cast<const QLineEdit*>(&w) ||
           qobject_cast<const QComboBox*>(&w) || qobject_cast<const QAbstractSpinBox*>(&w) ||
           qobject_cast<const QAbstractSlider*>(&w) || qobject_cast<const QTextEdit*>(&w) ||
           qobject_cast<const QAbstractItemView*>(&w);
}

// A field that is part of another (a combo box's line edit, a spin box's buttons) goes with it.
bool InsideAnotherField(const QWidget& window, const QWidget& field) {
    // The walk stops before the window, so a window that is itself a field does not make its
    // children count as parts of it.
    for (const QWidget* w = field.parentWidget(); w && w != &window; w = w->parentWidget()) {
        if (IsField(*w)) return true;
    }
    return false;
}

// The widest line of the text as shown: a single "&" marks the shortcut letter and takes no room.
int ShownWidth(const QFontMetrics& metrics, QString text) {
    // Doubled ampersands are parked as U+001F so that the removal of single ones leaves them
    // alone: "A && &B" ends as "A & B".
    text.replace(QLatin1String("&&"), QString(QChar(0x1F)));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0x1F), QLatin1Char('&'));
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return widest;
}

// The status bar's message is cut as a narrow main window cuts it; the status bar's own tests
// check it at the window's opening size.
bool InStatusBar(const QWidget& window, const QWidget& control) {
    for (const QWidget* w = control.parentWidget(); w && w != &window; w = w->parentWidget()) {
        if (qobject_cast<const QStatusBar*>(w)) return true;
    }
    // The loop above never looks at the window itself, which may be the status bar under test.
    return qobject_cast<const QStatusBar*>(&window) != nullptr;
}

// Only text whose width can be measured as written qualifies: wrapped text needs no single-line
// room, and markup would be measured with its tags. Under the automatic format Qt's own guess
// decides.
bool IsPlainLabel(const QLabel& label) {
    if (label.wordWrap() || !label.pixmap().isNull() || label.text().isEmpty()) return false;
    if (label.textFormat() == Qt::RichText) return false;
    return label.textFormat() == Qt::PlainText || !Qt::mightBeRichText(label.text());
}

// The room a button leaves its text: a check box's or radio button's indicator takes its part,
// and so does an icon.
int TextRoom(const QAbstractButton& button) {
    const QStyle* style = button.style();
    int room = button.width();
    if (qobject_cast<const QCheckBox*>(&button)) {
        room -= style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &button) +
                style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, &button);
    } else if (qobject_cast<const QRadioButton*>(&button)) {
        room -= style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, &button) +
                style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, &button);
    }
    if (!button.icon().isNull()) room -= button.iconSize().width();
    return room;
}

// The folder must already exist, as QPixmap::save creates none; a failed save fails the test.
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
    // A null picture ends only this function; ExpectRendered still goes on to the other checks.
    ASSERT_FALSE(picture.isNull());
    QWidget empty;
    empty.setPalette(window.palette());
    empty.setAutoFillBackground(true);
    empty.resize(window.size());
    // QImage comparison also looks at the format, so both pictures need the same one; otherwise
    // they would differ even with equal pixels.
    const QImage drawn = picture.toImage().convertToFormat(QImage::Format_RGB32);
    const QImage blank = empty.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_NE(drawn, blank) << "the window draws nothing but its background";
    // Saved after a non-fatal check, so the picture of a window that failed it can be looked at
    // too.
    SavePicture(picture, name);
}

void ExpectFieldsInside(const QWidget& window, const QString& name) {
    SCOPED_TRACE(name.toStdString());
    const QRect inside = window.rect();
    for (const QWidget* field : window.findChildren<QWidget*>()) {
        // Visibility is asked relative to the window, so it need not be on screen; fields on a
        // hidden tab page are skipped.
        if (!IsField(*field) || !field->isVisibleTo(&window)) continue;
        if (windowfit::Scrolls(window, *field) || InsideAnotherField(window, *field)) continue;
        // Field positions are relative to their parents and must be mapped first. In a window 400
        // wide, a field at x 350 may be 50 wide but not 60.
        const QRect place(field->mapTo(&window, QPoint(0, 0)), field->size());
        EXPECT_TRUE(inside.contains(place))
            << field->metaObject()->className() << " '" << field->objectName().toStdString()
            << "' at " << place.x() << "," << place.y() << " " << place.width() << "x"
            << place.height() << " outside " << inside.width() << "x" << inside.height();
    }
}

void ExpectTextsShownWhole(const QWidget& window, const QString& name) {
    SCOPED_TRACE(name.toStdString());
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&window) || !IsPlainLabel(*label)) continue;
        if (InStatusBar(window, *label)) continue;
        // The margin applies on both sides, the indent on one. An indent of -1 counts as 0:
        // contents 100 wide with margin 2 leave 96.
        const int room =
            label->contentsRect().width() - 2 * label->margin() - std::max(label->indent(), 0);
        EXPECT_GE(room, ShownWidth(label->fontMetrics(), label->text()))
            << "label: " << label->text().toStdString();
    }
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&window) || button->text().isEmpty()) continue;
        if (const auto* tool = qobject_cast<const QToolButton*>(button);
            tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
            continue;  // the text is its tooltip
        EXPECT_GE(TextRoom(*button), ShownWidth(button->fontMetrics(), button->text()))
            << "button: " << button->text().toStdString();
    }
    // A column the user can widen by dragging its border loses no text; a fixed one must show
    // its caption.
    for (const QHeaderView* header : window.findChildren<QHeaderView*>()) {
        if (!header->isVisibleTo(&window) || header->orientation() != Qt::Horizontal) continue;
        const QAbstractItemModel* model = header->model();
        // The index is the logical one in every call here, so a moved column is still measured
        // against its own caption. A header without a model has nothing to check.
        for (int i = 0; model && i < header->count(); ++i) {
            if (header->isSectionHidden(i) || header->sectionResizeMode(i) != QHeaderView::Fixed)
                continue;
            const QString text = model->headerData(i, Qt::Horizontal).toString().trimmed();
            const int margin =
                header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            EXPECT_GE(header->sectionSize(i), ShownWidth(header->fontMetrics(), text) + 2 * margin)
                << "column: " << text.toStdString();
        }
    }
}

// The picture comes first because grabbing also lays out a window not yet shown, which settles the
// sizes the other two measure.
void ExpectRendered(QWidget& window, const QString& name) {
    ExpectDrawsMoreThanAnEmptyWindow(window, name);
    ExpectTextsShownWhole(window, name);
    ExpectFieldsInside(window, name);
}
