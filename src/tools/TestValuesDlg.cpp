#include "tools/TestValuesDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Ui.h"
#include "tools/FieldLimits.h"
#include "ui/Controls.h"

namespace {

struct TestValueField {
    int id;
    const char* label;
};

constexpr TestValueField kFields[] = {
    {CTestValuesDlg::kEditClassSpacing, "Klassenabstand [104us]  :"},
    {CTestValuesDlg::kEditMinWait, "Mindestwartezeit  [ms]  :"},
    {CTestValuesDlg::kEditMinRssiLearning, "Min-RSSI Lernen:"},
    {CTestValuesDlg::kEditMinRssiRouting, "Min-RSSI Routing:"},
    {CTestValuesDlg::kEditMaxHops, "Max Hops Routing:"},
    {CTestValuesDlg::kEditAckTimeout, "ACK-Timeout  [ms]  :"},
};

constexpr int kHopsMaximum = 5;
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
    if (onlyAckTimeout) {
        for (const TestValueField& field : kFields) {
            if (field.id != kEditAckTimeout) Control<QLineEdit>(field.id)->setReadOnly(true);
        }
    }
    return true;
}

void CTestValuesDlg::DoDataExchange(DataExchange& dx) {
    const struct {
        int id;
        std::int32_t& value;
        int maximum;
    } exchanges[] = {
        {kEditClassSpacing, values.classSpacing, kByteMaximum},
        {kEditMinWait, values.minWait, kByteMaximum},
        {kEditMinRssiLearning, values.minRssiLearning, kByteMaximum},
        {kEditMinRssiRouting, values.minRssiRouting, kByteMaximum},
        {kEditMaxHops, values.maxHops, kHopsMaximum},
        {kEditAckTimeout, values.ackTimeout, kAckTimeoutMaximum},
    };
    for (const auto& e : exchanges) {
        dx.Text(e.id, e.value);
        dx.MinMax(e.value, 0, e.maximum);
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
