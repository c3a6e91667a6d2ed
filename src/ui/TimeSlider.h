#pragma once
// Time sliders of the device dialogs: a slider whose position indexes one of the two time scales
// (TimeScale.h) and a static beside it that shows the time in words. The model always stores the
// time, never the position.

#include <functional>
#include <string>

class QLabel;
class QSlider;
class QWidget;

// SafetyCycle: the blind actuators' cyclic-reception scale (TimeScale.h).
enum class TimeScale { Fine, Coarse, SafetyCycle };
// The value text of a time (FormatSeconds, FormatMinutes, or a dialog's own variant).
using TimeText = std::function<std::string(int time)>;

// Sets the slider's range to the positions of `minimum` .. `maximum`, clamps `value` into that
// range, moves the slider to its position and writes its text into `label`. From then on, every
// move of the slider by the user writes the text of the time at the new position.
void SetupTimeSlider(QSlider* slider, QLabel* label, int minimum, int maximum, int value,
                     TimeScale scale = TimeScale::Fine, TimeText text = {});
// The cyclic sliders of the sensors: the range runs from position `minimumPos` (a position, not
// a time) to the position of `maximum`; the slider sits at the position of the stored `value`
// (at the range's end when outside it) and the text shows `value` itself, unclamped. Moves by the
// user write the text of the time at the new position, as above.
void SetupTimeSliderUnclamped(QSlider* slider, QLabel* label, int minimumPos, int maximum,
                              int value, TimeScale scale = TimeScale::Fine, TimeText text = {});
// The time at the slider's position, on the scale it was set up with.
int TimeSliderValue(const QSlider* slider);
// Writes the text of the time at the slider's position, where it showed a stored time the
// slider cannot stand at and the slider's time now counts.
void ShowTimeSliderValue(QSlider* slider);
// A cyclic slider set up as above beside its check box `cyclic`. A stored time of 0 means no
// sending at all ("keine Funktion"): once the user has ticked the box over it, the slider stands
// at its first time, the text names that time and the slider counts as moved by the user, so that
// the window shows, and OK stores, the time the device will send at.
void SetupCyclicTimeSlider(QSlider* slider, QLabel* label, const QWidget* cyclic, int minimumPos,
                           int maximum, int value, TimeScale scale = TimeScale::Fine,
                           TimeText text = {});

// Shows or hides an actuator dialog's second time slider (1019) with its value text (1021) and its
// caption check box (1092).
void ShowTimeSliderControls(QWidget* dialog, bool show);

// Position and time conversions of a scale.
int TimeToSliderPos(TimeScale scale, int time);
int SliderPosToTime(TimeScale scale, int position);
