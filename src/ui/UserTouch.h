#pragma once
// Which controls the user changed since the program last filled them.
//
// A control the user did not touch writes back the value it was filled from, exactly, whatever it
// can show: a time between two slider steps, a code its list lacks, a number outside its typing
// range. Checks apply to what the user typed or moved only.
//
// Loading data exchange marks every control it fills; a window that fills a control itself (a
// slider set up from a stored time, a slot switch) marks it with MarkFilled, and its OK asks
// UserTouched before reading the control:
//
//   SetupTimeSliderUnclamped(slider, label, first, last, stored);
//   MarkFilled(slider);
//   ...
//   if (UserTouched(slider)) stored = TimeSliderValue(slider);
//
// A control counts as touched while its state differs from the one it was filled with: what the
// user typed, chose, clicked, moved or stepped, or what the program changed on the user's behalf
// (a button that puts in defaults). A control the user brought back to what it showed is
// untouched again: a box shown ticked from a stored 255 and clicked twice keeps the 255. A change
// that leaves the state as filled counts only through MarkTouched. A control never marked counts
// as touched: it is read as before; windows register every input control once they are filled
// (RegisterOpeningStates), so this holds only for a control made after the opening.
//
// A window that reads its controls on every click has already stored the user's first change
// when the control comes back: the data exchange remembers what each control showed at opening
// and the value it was filled from (RememberOpening), and once a change was read (MarkRead) a
// control showing its opening state again gives that value back (ReturnToOpening). So a box shown
// ticked from a stored 255, clicked twice, keeps 255 whatever was read between the clicks.

#include <initializer_list>
#include <optional>

class QVariant;
class QWidget;

// The program has just filled `control` from its stored value: untouched from now on.
void MarkFilled(QWidget* control);
// Whether the user changed `control` since it was last filled (true for one never filled).
bool UserTouched(const QWidget* control);
// Whether the user changed any of the controls: a window's own check of several values together
// applies only then.
bool AnyTouched(std::initializer_list<const QWidget*> controls);
// Counts `control` as changed by the user (a change the program made on the user's behalf that
// leaves the control's state as it was filled).
void MarkTouched(QWidget* control);

// After a window filled its controls (the data exchange and its own code): every input control
// the data exchange was not told about counts as filled with what it shows now, so that a control
// a window fills by hand is untouched until the user changes it, and untouched again once the
// user brings it back.
void RegisterOpeningStates(QWidget* window);
// Whether the control takes input from the user (edits, boxes, radios, lists, sliders, spin
// boxes); the parts of such a control (a combo box's line edit, a scroll bar) and the cell
// editors a window places over its list's cells do not count.
bool IsInputControl(const QWidget* control);
// Whether the data exchange knows the control: filled by it, marked filled or registered.
bool KnownToExchange(const QWidget* control);

// The control was filled from `value`: until a change of the user's is read from it, its state
// and that value are what it showed at opening. Without a value only the state is taken.
void RememberOpening(QWidget* control, const std::optional<QVariant>& value);
// A change of the user's was read from the control into its value.
void MarkRead(QWidget* control);
// Whether a control whose change was read shows its opening state again.
bool IsBackAtOpening(const QWidget* control);
// The value the control opened with; the control counts as untouched again (call only when
// IsBackAtOpening).
QVariant ReturnToOpening(QWidget* control);

// The window's work was taken (a sheet's "Übernehmen"): the stored values now hold what the
// controls show, and the window goes on as if it had just opened with them. A control the user
// changed counts as filled with what it shows, so that bringing it back to how the window first
// showed it is a change again; a control left alone or brought back keeps what it opened with.
void StartOverFromShown(QWidget* window);

// What a window's OK stores for a value it shows in `control`: `fromControl` (what the control
// says) once the user touched the control, else `stored` as it was.
template <class T>
T TouchedValue(const QWidget* control, const T& stored, const T& fromControl) {
    return UserTouched(control) ? fromControl : stored;
}
