#pragma once
// The send-step slider of the sensor dialogs: ten steps from "Max. Genauigkeit" (0) to
// "Min. Sendehäufigkeit" (9), with those two captions at its ends.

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
