#pragma once
// "zyklisch senden alle" of the sensor dialogs: a check box, a slider on the minute scale from
// 10 minutes to 18 hours and the time in words beside it.

#include <QString>

class QCheckBox;
class QGridLayout;
class QLabel;
class QSlider;
class QWidget;

struct CyclicSendControls {
    static constexpr int kFirstPosition = 10;  // 10 minutes
    static constexpr int kMaxMinutes = 1080;

    QCheckBox* cyclic = nullptr;
    QSlider* time = nullptr;
    QLabel* timeText = nullptr;
};

// The three controls, named `name`, `name` + "Time" and `name` + "Text", put into `grid` at `row`.
CyclicSendControls MakeCyclicSendControls(QWidget* parent, QGridLayout* grid, int row,
                                          const QString& name);
// The slider and its text are enabled exactly while the box is ticked; both show the stored time
// (the text unclamped, the slider at the range's end when the time lies outside it).
void ApplyCyclicRule(const CyclicSendControls& c, int storedMinutes);
void ShowCyclicSendControls(const CyclicSendControls& c, bool show);
