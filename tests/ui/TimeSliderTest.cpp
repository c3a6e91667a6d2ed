#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QSlider>

#include "ui/Controls.h"
#include "ui/TimeScale.h"
#include "ui/TimeSlider.h"

TEST(TimeSlider, SetupSetsRangePositionAndTextOfTheClampedTime) {
    struct Case {
        int minimum, maximum, value;
        int rangeLow, rangeHigh, position;
        const char* text;
        int stored;
    };
    const Case cases[] = {
        {0, 64800, 11, 0, 79, 10, "11 Sekunden", 10},  // shown at the lower step, stored as it
        {0, 64800, 13, 0, 79, 11, "13 Sekunden", 12},
        {0, 64800, 90000, 0, 79, 79, "18:00 Stunden", 64800},
        {2, 3600, 0, 2, 51, 2, "2 Sekunden", 2},  // below the minimum: clamped up
        {0, 64800, 0, 0, 79, 0, "keine Funktion", 0},
    };
    for (const Case& c : cases) {
        QSlider slider(Qt::Horizontal);
        QLabel label;
        SetupTimeSlider(&slider, &label, c.minimum, c.maximum, c.value);
        EXPECT_EQ(slider.minimum(), c.rangeLow) << c.value;
        EXPECT_EQ(slider.maximum(), c.rangeHigh) << c.value;
        EXPECT_EQ(slider.value(), c.position) << c.value;
        EXPECT_EQ(label.text(), c.text) << c.value;
        EXPECT_EQ(TimeSliderValue(&slider), c.stored) << c.value;
    }
}

// The text follows the user's moves only; a position set by the program leaves it alone.
TEST(TimeSlider, UserMovesUpdateTheText) {
    QSlider slider(Qt::Horizontal);
    QLabel label;
    SetupTimeSlider(&slider, &label, 0, 64800, 60);
    slider.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(label.text(), "1:15 Minuten");
    EXPECT_EQ(TimeSliderValue(&slider), 75);
    slider.setValue(0);
    EXPECT_EQ(label.text(), "1:15 Minuten");
    slider.triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(label.text(), "18:00 Stunden");
}

TEST(TimeSlider, CoarseMinuteSliderWithItsOwnScaleAndText) {
    QSlider slider(Qt::Horizontal);
    QLabel label;
    SetupTimeSlider(&slider, &label, 10, 60, 45, TimeScale::Coarse, FormatMinutes);
    EXPECT_EQ(slider.minimum(), 10);
    EXPECT_EQ(slider.maximum(), 20);
    EXPECT_EQ(slider.value(), SecondsToSliderPosCoarse(45));
    EXPECT_EQ(label.text(), "45 Minuten");
    slider.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(label.text(), "50 Minuten");
    EXPECT_EQ(TimeSliderValue(&slider), 50);

    // Set up again with another text: the new one applies, no second text follows the moves.
    SetupTimeSlider(&slider, &label, 0, 3600, 0, TimeScale::Fine,
                    [](int t) { return t == 0 ? std::string("Tastbetrieb") : FormatSeconds(t); });
    EXPECT_EQ(label.text(), "Tastbetrieb");
    slider.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(label.text(), "1 Sekunden");
    EXPECT_EQ(slider.findChildren<QObject*>("zkTimeSliderText").size(), 1);
}

TEST(TimeSlider, SecondSliderGroupShowsAndHidesTogether) {
    QWidget dialog;
    auto* slider = Numbered(new QSlider(&dialog), 1019);
    auto* text = Numbered(new QLabel(&dialog), 1021);
    auto* caption = Numbered(new QCheckBox("Verzögerungszeit", &dialog), 1092);
    auto* other = Numbered(new QSlider(&dialog), 1018);
    ShowTimeSliderControls(&dialog, false);
    EXPECT_TRUE(slider->isHidden() && text->isHidden() && caption->isHidden());
    EXPECT_FALSE(other->isHidden());
    ShowTimeSliderControls(&dialog, true);
    EXPECT_FALSE(slider->isHidden() || text->isHidden() || caption->isHidden());
}

// The sensors' cyclic sliders start at a position and show the stored time as it is, even where
// the slider cannot reach it; what is stored after OK is the time of the position.
TEST(TimeSlider, UnclampedSetupShowsTheStoredTimeAndStoresThePositionsTime) {
    struct Case {
        int minimumPos, maximum, value;
        int rangeLow, rangeHigh, position;
        const char* text;
        int stored;
    };
    const Case cases[] = {
        {10, 1080, 5, 10, 42, 10, "5 Minuten", 10},              // below the range
        {1, 1080, 5, 1, 42, 5, "5 Minuten", 5},                  // contact A starts at 1
        {10, 1080, 100, 10, 42, 25, "1:40 Stunden", 90},         // between two steps
        {10, 60, 2000, 10, 23, 23, "33:20 Stunden", 60},         // above the range
        {10, 1080, 0, 10, 42, 10, "keine Funktion", 10},
    };
    for (const Case& c : cases) {
        QSlider slider(Qt::Horizontal);
        QLabel label;
        SetupTimeSliderUnclamped(&slider, &label, c.minimumPos, c.maximum, c.value,
                                 TimeScale::Fine, FormatMinutes);
        EXPECT_EQ(slider.minimum(), c.rangeLow) << c.value;
        EXPECT_EQ(slider.maximum(), c.rangeHigh) << c.value;
        EXPECT_EQ(slider.value(), c.position) << c.value;
        EXPECT_EQ(label.text(), c.text) << c.value;
        EXPECT_EQ(TimeSliderValue(&slider), c.stored) << c.value;
    }
}
