/*
 * Shows a date picker and a time picker side by side, both filled from seconds-since-1970 values
 * and read back into them when the user confirms. The constructor only builds the controls;
 * OnInitDialog fills them from date and time, so the caller must set both before opening the
 * dialog. OnOK is the way back and closes the dialog.
 */
#include "dialogs/RMTimeDateDlg.h"

#include <QDateEdit>
#include <QDateTime>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "platform/Ui.h"

namespace {

// Shown in the computer's local time zone: 0 appears as 1 January 1970, 01:00 where local time was
// UTC+1.
QDateTime FromTimeValue(std::int32_t value) {
    return QDateTime::fromSecsSinceEpoch(value);
}

std::int32_t ToTimeValue(const QDateTimeEdit* picker) {
    return static_cast<std::int32_t>(picker->dateTime().toSecsSinceEpoch());
}

}  // namespace

CRMTimeDateDlg::CRMTimeDateDlg(QWidget* parent) : Dialog(kResource, parent) {
    setWindowTitle("Zeit und Datum in den Divo-Zovavez laden");
    auto* datePicker = Numbered(new QDateEdit(this), kDatePicker);
    datePicker->setCalendarPopup(true);
    datePicker->setDisplayFormat("dd.MM.yyyy");
    auto* timePicker = Numbered(new QTimeEdit(this), kTimePicker);
    timePicker->setDisplayFormat("HH:mm:ss");
    auto* pickers = new QHBoxLayout;
    pickers->addWidget(datePicker);
    pickers->addWidget(timePicker);

    auto* load = CommandButton(new QPushButton("Laden", this), IDOK);
    load->setDefault(true);
    auto* cancel = CommandButton(new QPushButton("Abbrechen", this), IDCANCEL);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(load);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pickers);
    layout->addLayout(buttons);
}

bool CRMTimeDateDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    // The pickers keep the whole time value, so each one changes only its own part of it.
    Control<QDateTimeEdit>(kDatePicker)->setDateTime(FromTimeValue(date));
    Control<QDateTimeEdit>(kTimePicker)->setDateTime(FromTimeValue(time));
    return true;
}

void CRMTimeDateDlg::OnOK() {
    if (!UpdateData(true)) return;
    // Both results are full time values. Moving the date picker one day on usually adds 86400 to
    // date and leaves time on its old day, so the day counts from date and the time of day from
    // time. They are set before EndDialog so that the caller finds them.
    date = ToTimeValue(Control<QDateTimeEdit>(kDatePicker));
    time = ToTimeValue(Control<QDateTimeEdit>(kTimePicker));
    EndDialog(IDOK);
}
