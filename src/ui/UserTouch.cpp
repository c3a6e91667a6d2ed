/*
 * Tells a control's content as filled by the program from what the user made of it, with snapshots
 * kept as properties on the control itself. MarkFilled records the baseline, and UserTouched
 * compares the present state with it or finds an explicit mark. A second snapshot, taken by
 * RememberOpening before MarkRead, pairs the opening state with its value. When a control that was
 * read shows that state again, IsBackAtOpening says so and ReturnToOpening hands the value back.
 */
#include "ui/UserTouch.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>

namespace {

constexpr const char* kFilledState = "zkFilledState";
constexpr const char* kTouched = "zkTouched";
constexpr const char* kOpeningState = "zkOpeningState";
constexpr const char* kOpeningValue = "zkOpeningValue";
constexpr const char* kRead = "zkRead";

// What the user can change of the control, in one comparable text.
QString StateOf(const QWidget* control) {
    if (auto* line = qobject_cast<const QLineEdit*>(control)) return line->text();
    if (auto* combo = qobject_cast<const QComboBox*>(control)) {
        // Index and text together catch both a typed text that leaves the index alone and a switch
        // between two entries of the same text.
        return QString::number(combo->currentIndex()) + QLatin1Char('|') + combo->currentText();
    }
    // Tested before QAbstractButton, from which QCheckBox derives: isChecked() cannot tell a
    // partly checked box from a checked one.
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
    // A widget without a text property gives an empty string each time, so only MarkTouched can
    // make it count as touched.
    return control->property("text").toString();
}

}  // namespace

// Call it after the content is set; a later change by the program would look like the user's.
void MarkFilled(QWidget* control) {
    if (!control) return;
    control->setProperty(kTouched, false);
    control->setProperty(kFilledState, StateOf(control));
}

// A null control or one never marked as filled counts as touched. An edit taken back does not:
// filled with 5, changed to 6 and back to 5, the control is untouched unless it was marked.
bool UserTouched(const QWidget* control) {
    if (!control) return true;
    const QVariant filled = control->property(kFilledState);
    if (!filled.isValid()) return true;
    return control->property(kTouched).toBool() || filled.toString() != StateOf(control);
}

// One null or never filled control makes the answer true; an empty list gives false.
bool AnyTouched(std::initializer_list<const QWidget*> controls) {
    for (const QWidget* control : controls) {
        if (UserTouched(control)) return true;
    }
    return false;
}

namespace {

// A window's cell editor lies over its list's cells: it is filled by hand for each cell it opens
// and read as typed, never as a control the window filled at opening.
bool IsCellEditor(const QWidget* control) {
    const QWidget* parent = control->parentWidget();
    const auto* view =
        qobject_cast<const QAbstractItemView*>(parent ? parent->parentWidget() : nullptr);
    // The view's other direct children, such as its header, are not the viewport, so what lies in
    // them is no cell editor.
    return view && view->viewport() == parent;
}

}  // namespace

bool IsInputControl(const QWidget* control) {
    if (!control) return false;
    const QWidget* parent = control->parentWidget();
    // The line edit inside a combo box or spin box is part of its parent, whose state already
    // holds the text.
    if (qobject_cast<const QComboBox*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent)) {
        return false;
    }
    if (IsCellEditor(control)) return false;
    // A scroll bar is a QAbstractSlider too and has to be ruled out before that test below.
    if (qobject_cast<const QScrollBar*>(control)) return false;
    if (auto* button = qobject_cast<const QAbstractButton*>(control)) return button->isCheckable();
    return qobject_cast<const QLineEdit*>(control) || qobject_cast<const QComboBox*>(control) ||
           qobject_cast<const QAbstractSlider*>(control) ||
           qobject_cast<const QAbstractSpinBox*>(control) ||
           qobject_cast<const QPlainTextEdit*>(control) || qobject_cast<const QTextEdit*>(control);
}

bool KnownToExchange(const QWidget* control) {
    // A control filled with an empty text is known as well, since a QVariant holding an empty
    // string is valid.
    return control && control->property(kFilledState).isValid();
}

void RegisterOpeningStates(QWidget* window) {
    if (!window) return;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        // Controls already filled keep their baseline; marking them again would hide what the user
        // has changed since.
        if (IsInputControl(control) && !KnownToExchange(control)) MarkFilled(control);
    }
}

void MarkTouched(QWidget* control) {
    if (control) control->setProperty(kTouched, true);
}

// Once the control is read, the opening is frozen until ReturnToOpening or StartOverFromShown
// clears the mark. Without a value only the state is renewed, and a value from an earlier call
// stays.
void RememberOpening(QWidget* control, const std::optional<QVariant>& value) {
    if (!control || control->property(kRead).toBool()) return;
    control->setProperty(kOpeningState, StateOf(control));
    if (value) control->setProperty(kOpeningValue, *value);
}

void MarkRead(QWidget* control) {
    if (control) control->setProperty(kRead, true);
}

bool IsBackAtOpening(const QWidget* control) {
    if (!control || !control->property(kRead).toBool()) return false;
    const QVariant opening = control->property(kOpeningState);
    return opening.isValid() && control->property(kOpeningValue).isValid() &&
           opening.toString() == StateOf(control);
}

// The control must not be null. Its shown state becomes the new baseline, so it counts as
// untouched, and RememberOpening works on it again.
QVariant ReturnToOpening(QWidget* control) {
    control->setProperty(kRead, false);
    MarkFilled(control);
    return control->property(kOpeningValue);
}

void StartOverFromShown(QWidget* window) {
    if (!window) return;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (!IsInputControl(control) || !KnownToExchange(control)) continue;
        // Controls neither touched nor read keep their opening state and value.
        if (!UserTouched(control) && !control->property(kRead).toBool()) continue;
        control->setProperty(kRead, false);
        // Setting an invalid QVariant removes the property, so IsBackAtOpening stays false until a
        // new opening is remembered.
        control->setProperty(kOpeningState, QVariant());
        control->setProperty(kOpeningValue, QVariant());
        MarkFilled(control);
    }
}
