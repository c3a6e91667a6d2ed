#include "ui/UserTouch.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>

namespace {

constexpr const char* kFilledState = "zkFilledState";
constexpr const char* kTouched = "zkTouched";
constexpr const char* kWatched = "zkTouchWatched";

// What the user can change of the control, in one comparable text.
QString StateOf(const QWidget* control) {
    if (auto* line = qobject_cast<const QLineEdit*>(control)) return line->text();
    if (auto* combo = qobject_cast<const QComboBox*>(control)) {
        return QString::number(combo->currentIndex()) + QLatin1Char('|') + combo->currentText();
    }
    if (auto* box = qobject_cast<const QCheckBox*>(control)) {
        return QString::number(box->checkState()) + QLatin1Char('|') + box->text();
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(control)) {
        return QString::number(button->isChecked()) + QLatin1Char('|') + button->text();
    }
    if (auto* slider = qobject_cast<const QAbstractSlider*>(control)) {
        return QString::number(slider->value());
    }
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(control)) return spin->text();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(control)) return plain->toPlainText();
    if (auto* rich = qobject_cast<const QTextEdit*>(control)) return rich->toPlainText();
    return control->property("text").toString();
}

// Signals that only user actions send set the mark.
void WatchUserSignals(QWidget* control) {
    if (control->property(kWatched).toBool()) return;
    control->setProperty(kWatched, true);
    auto touch = [control] { MarkTouched(control); };
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        QObject::connect(line, &QLineEdit::textEdited, control, touch);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        QObject::connect(combo, &QComboBox::activated, control, touch);
        if (QLineEdit* edit = combo->lineEdit()) {
            QObject::connect(edit, &QLineEdit::textEdited, control, touch);
        }
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        QObject::connect(button, &QAbstractButton::clicked, control, touch);
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(control)) {
        QObject::connect(slider, &QAbstractSlider::actionTriggered, control, touch);
        QObject::connect(slider, &QAbstractSlider::sliderMoved, control, touch);
    }
    // Spin boxes and multi-line edits: a step or an edit changes their text, which the state
    // comparison sees.
}

}  // namespace

void MarkFilled(QWidget* control) {
    if (!control) return;
    WatchUserSignals(control);
    control->setProperty(kTouched, false);
    control->setProperty(kFilledState, StateOf(control));
}

bool UserTouched(const QWidget* control) {
    if (!control) return true;
    const QVariant filled = control->property(kFilledState);
    if (!filled.isValid()) return true;
    return control->property(kTouched).toBool() || filled.toString() != StateOf(control);
}

void MarkTouched(QWidget* control) {
    if (control) control->setProperty(kTouched, true);
}
