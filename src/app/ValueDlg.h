#pragma once
// "Wert  eingeben" (the title has two blanks): one percentage 0..100, as the device menu's
// "Gewünschte Helligkeit" asks for the brightness to switch a dimming or analog actuator to.

#include "ui/Dialog.h"

class CValueDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 137;
    static constexpr int kEditValue = 1046;
    static constexpr int kMinimum = 0;
    static constexpr int kMaximum = 100;

    explicit CValueDlg(QWidget* parent = nullptr);

    int value = 0;

protected:
    void DoDataExchange(DataExchange& dx) override;
};

// Asks for the wanted brightness, starting from `value`; true and the new value on OK.
bool AskBrightness(int& value, QWidget* parent = nullptr);
