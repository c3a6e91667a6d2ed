#pragma once
// "Zeit und Datum in den Divo-Zovavez laden": a date and a time of day chosen to be loaded into a
// device. The caller reads both back after "Laden" and decides what happens with them.

#include <cstdint>

#include "ui/Dialog.h"

class CRMTimeDateDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 265;
    static constexpr int kDatePicker = 1000;
    static constexpr int kTimePicker = 1001;

    explicit CRMTimeDateDlg(QWidget* parent = nullptr);

    // Time values (seconds since 1970); the pickers start at them and "Laden" takes them back.
    std::int32_t date = 0;
    std::int32_t time = 0;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
};
