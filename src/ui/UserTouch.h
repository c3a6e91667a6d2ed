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
// as touched: it is read as before.

#include <initializer_list>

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

// What a window's OK stores for a value it shows in `control`: `fromControl` (what the control
// says) once the user touched the control, else `stored` as it was.
template <class T>
T TouchedValue(const QWidget* control, const T& stored, const T& fromControl) {
    return UserTouched(control) ? fromControl : stored;
}
