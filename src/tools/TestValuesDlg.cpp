/*
 * Lets the user edit six radio values in the dialog's own copy. EditRadioTestValues copies the
 * caller's values in, runs the dialog and copies them back only after IDOK. One table builds the
 * fields, and a second one in DoDataExchange ties the same control numbers to the members and
 * their limits, so a new value needs a row in both.
 */
#include "tools/TestValuesDlg.h"

#include <algorithm>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "images/ParameterImage.h"
#include "platform/Ui.h"
#include "tools/FieldLimits.h"
#include "ui/Controls.h"

namespace {

struct TestValueField {
    int id;
    const char* label;
};

// The order of the rows is the order on screen.
constexpr TestValueField kFields[] = {
    {CTestValuesDlg::kEditClassSpacing, "Klassenabstand [104us]  :"},
    {CTestValuesDlg::kEditMinWait, "Mindestwartezeit  [ms]  :"},
    {CTestValuesDlg::kEditMinRssiLearning, "Min-RSSI Lernen:"},
    {CTestValuesDlg::kEditMinRssiRouting, "Min-RSSI Routing:"},
    {CTestValuesDlg::kEditMaxHops, "Max Hops Routing:"},
    {CTestValuesDlg::kEditAckTimeout, "ACK-Timeout  [ms]  :"},
};

constexpr int kHopsMaximum = 5;
// A byte of ten-millisecond steps ends at 255 * 10 = 2550.
constexpr int kAckTimeoutMaximum = 2550;

}  // namespace

CTestValuesDlg::CTestValuesDlg(QWidget* parent) : Dialog(kResource, parent) {
    setWindowTitle("Testwerte");
    auto* grid = new QGridLayout;
    int row = 0;
    for (const TestValueField& field : kFields) {
        grid->addWidget(new QLabel(QString::fromUtf8(field.label), this), row, 0);
        auto* edit = Numbered(new QLineEdit(this), field.id);
        edit->setMaximumWidth(80);
        edit->setAlignment(Qt::AlignRight);
        grid->addWidget(edit, row++, 1);
    }
    // Carries IDOK, the result EditRadioTestValues checks for, although its text is not OK.
    auto* load = CommandButton(new QPushButton("Laden", this), IDOK);
    load->setDefault(true);
    auto* cancel = CommandButton(new QPushButton("Abbrechen", this), IDCANCEL);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(load);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

bool CTestValuesDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    // The flag is looked at only here, so it must be set before DoModal. The five locked fields
    // still run through DoDataExchange with their checks.
    if (onlyAckTimeout) {
        for (const TestValueField& field : kFields) {
            if (field.id != kEditAckTimeout) Control<QLineEdit>(field.id)->setReadOnly(true);
        }
    }
    return true;
}

// Each value within the field's range and what the device's header keeps of it (one byte, the
// ACK time-out in tens of milliseconds): a value between those steps is refused with the two
// beside it.
void CTestValuesDlg::DoDataExchange(DataExchange& dx) {
    using Values = devicesettings::RadioTestValues;
    const struct {
        int id;
        std::int32_t Values::*member;
        int maximum;
    } exchanges[] = {
        {kEditClassSpacing, &Values::classSpacing, kByteMaximum},
        {kEditMinWait, &Values::minWait, kByteMaximum},
        {kEditMinRssiLearning, &Values::minRssiLearning, kByteMaximum},
        {kEditMinRssiRouting, &Values::minRssiRouting, kByteMaximum},
        {kEditMaxHops, &Values::maxHops, kHopsMaximum},
        {kEditAckTimeout, &Values::ackTimeout, kAckTimeoutMaximum},
    };
    for (const auto& e : exchanges) {
        std::int32_t& value = values.*e.member;
        // What the header field can hold for this member; where no range is given, kWholeMember
        // stands in.
        const memberrows::HeldRange held = HeaderFieldHeld(devicesettings::RadioTestAux(e.member))
                                               .value_or(memberrows::kWholeMember);
        dx.Text(e.id, value);
        // The narrower limit wins on both sides, and the lower one is at least 0: a hop field that
        // could hold 255 still ends at 5.
        dx.MinMax(value, std::max<long long>(0, held.minimum),
                  std::min<long long>(e.maximum, held.maximum));
        // With a step of 10, an ACK time-out of 125 is refused, while 120 or 130 passes.
        dx.MultipleOf(value, held.step);
    }
}

bool EditRadioTestValues(devicesettings::RadioTestValues& values, QWidget* parent,
                         bool onlyAckTimeout) {
    CTestValuesDlg dialog(parent);
    dialog.values = values;
    dialog.onlyAckTimeout = onlyAckTimeout;
    if (dialog.DoModal() != IDOK) return false;
    values = dialog.values;
    return true;
}
