/*
 * Ties a slider to a time scale and a label. The scale is kept as a property of the slider, the
 * label and its text function in a child object. Set-up writes all of them and shows the given
 * time; after that a user's move goes from position to time to text, and reading the slider
 * converts its position the same way.
 */
#include "ui/TimeSlider.h"

#include <algorithm>

#include <QAbstractButton>
#include <QLabel>
#include <QSlider>

#include "ui/Controls.h"
#include "ui/TimeScale.h"
#include "ui/UserTouch.h"

// A time between two steps is not kept by the position: on the fine scale 130 gives position 27,
// and 27 gives back 120.
int TimeToSliderPos(TimeScale scale, int time) {
    switch (scale) {
        case TimeScale::Coarse:
            return SecondsToSliderPosCoarse(time);
        case TimeScale::SafetyCycle:
            return SecondsToSafetyCyclePos(time);
        default:
            return SecondsToSliderPos(time);
    }
}

int SliderPosToTime(TimeScale scale, int position) {
    switch (scale) {
        case TimeScale::Coarse:
            return SliderPosToSecondsCoarse(position);
        case TimeScale::SafetyCycle:
            return SafetyCyclePosToSeconds(position);
        default:
            return SliderPosToSeconds(position);
    }
}

namespace {

constexpr const char* kScaleProperty = "zkTimeScale";

// Remembers the label and the text of a set-up slider and keeps the label current while the user
// moves the slider. Child of the slider, found again on the next set-up.
class TimeSliderText : public QObject {
public:
    TimeSliderText(QSlider* slider) : QObject(slider), slider_(slider) {
        setObjectName(QStringLiteral("zkTimeSliderText"));
        // actionTriggered comes for user moves only (mouse, keys, wheel), not for setValue.
        connect(slider, &QSlider::actionTriggered, this,
                [this] { ShowTime(SliderPosToTime(Scale(), slider_->sliderPosition())); });
    }
    void Bind(QLabel* label, TimeText text) {
        label_ = label;
        text_ = text ? std::move(text) : TimeText(FormatSeconds);
    }
    void ShowTime(int time) {
        // Until Bind has run the label is null, which also keeps the still empty text_ from being
        // called.
        if (label_) label_->setText(QStr(text_(time)));
    }

private:
    TimeScale Scale() const {
        return static_cast<TimeScale>(slider_->property(kScaleProperty).toInt());
    }

    QSlider* slider_;
    QLabel* label_ = nullptr;
    TimeText text_;
};

// The class has no Q_OBJECT, so findChild picks it out by its name alone. Reusing the object keeps
// a repeated set-up from connecting the slider twice.
TimeSliderText* TextOf(QSlider* slider) {
    auto* text = slider->findChild<TimeSliderText*>(QStringLiteral("zkTimeSliderText"),
                                                    Qt::FindDirectChildrenOnly);
    return text ? text : new TimeSliderText(slider);
}

}  // namespace

namespace {

// The range is set before the value because setValue clamps to the range in force. MarkFilled
// comes last, so that the position set here becomes the baseline and does not look like a user's
// change.
void BindTimeSlider(QSlider* slider, QLabel* label, int lowPos, int highPos, int shownTime,
                    TimeScale scale, TimeText text) {
    slider->setProperty(kScaleProperty, static_cast<int>(scale));
    slider->setRange(lowPos, highPos);
    slider->setValue(TimeToSliderPos(scale, shownTime));
    TimeSliderText* binding = TextOf(slider);
    binding->Bind(label, std::move(text));
    binding->ShowTime(shownTime);
    MarkFilled(slider);
}

}  // namespace

void SetupTimeSlider(QSlider* slider, QLabel* label, int minimum, int maximum, int value,
                     TimeScale scale, TimeText text) {
    // The inner max keeps the bounds in order for std::clamp; with minimum 60 and maximum 30 the
    // result is 60.
    const int clamped = std::clamp(value, minimum, std::max(minimum, maximum));
    BindTimeSlider(slider, label, TimeToSliderPos(scale, minimum), TimeToSliderPos(scale, maximum),
                   clamped, scale, std::move(text));
}

void SetupTimeSliderUnclamped(QSlider* slider, QLabel* label, int minimumPos, int maximum,
                              int value, TimeScale scale, TimeText text) {
    BindTimeSlider(slider, label, minimumPos, TimeToSliderPos(scale, maximum), value, scale,
                   std::move(text));
}

void SetupCyclicTimeSlider(QSlider* slider, QLabel* label, const QWidget* cyclic, int minimumPos,
                           int maximum, int value, TimeScale scale, TimeText text) {
    SetupTimeSliderUnclamped(slider, label, minimumPos, maximum, value, scale, std::move(text));
    const auto* box = qobject_cast<const QAbstractButton*>(cyclic);
    if (value != 0 || !box || !box->isChecked() || !UserTouched(box)) return;
    slider->setValue(slider->minimum());
    ShowTimeSliderValue(slider);
    // With minimumPos at 0 or above, a time of 0 already stands at the range's start, so no change
    // of state shows and this mark alone makes the slider count as touched. It must follow the
    // set-up, which clears the mark.
    MarkTouched(slider);
}

int TimeSliderValue(const QSlider* slider) {
    const auto scale = static_cast<TimeScale>(slider->property(kScaleProperty).toInt());
    return SliderPosToTime(scale, slider->value());
}

void ShowTimeSliderValue(QSlider* slider) {
    TextOf(slider)->ShowTime(TimeSliderValue(slider));
}

void ShowTimeSliderControls(QWidget* dialog, bool show) {
    for (int id : {1019, 1021, 1092}) ShowControl(dialog, id, show);
}
