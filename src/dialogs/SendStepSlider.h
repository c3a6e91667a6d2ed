#pragma once
// The send-step slider of the sensor dialogs: ten steps from "Max. Genauigkeit" (0) to
// "Min. Sendehäufigkeit" (9), with those two captions at its ends.

#include <cstdint>
#include <functional>
#include <vector>

#include <QString>

class QLabel;
class QSlider;
class QWidget;

struct SendStepSlider {
    QSlider* slider = nullptr;
    QLabel* maxCaption = nullptr;  // "Max. Genauigkeit"
    QLabel* minCaption = nullptr;  // "Min. Sendehäufigkeit"
};

// The slider (range 0..9) and its captions, named `name`, `name` + "Max" and `name` + "Min".
SendStepSlider MakeSendStepSlider(QWidget* parent, const QString& name);
void ShowSendStepSlider(const SendStepSlider& s, bool show);
void EnableSendStepSlider(const SendStepSlider& s, bool enable);

// One send-parameter set of a model: the slider that shows its step (null: a set the window does
// not show) and the fields its step decides, the step among them.
struct SendStepSet {
    const QSlider* slider = nullptr;
    std::vector<std::int32_t*> fields;
};
// Runs `apply` (the model's routine that derives the send parameters from the steps) only when
// the user moved the slider of one of the sets; every set whose slider he did not move keeps its
// fields exactly, also a set that lies on no step.
void ApplyTouchedSendSteps(const std::vector<SendStepSet>& sets,
                           const std::function<void()>& apply);
