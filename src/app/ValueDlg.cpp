#include "app/ValueDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/Ui.h"

namespace {

constexpr int kTitle = 47970;
constexpr int kPercent = 47971;

}  // namespace

CValueDlg::CValueDlg(QWidget* parent) : Dialog(kResource, parent) {
    setWindowTitle(QStr(LoadString(kTitle)));
    auto* edit = Numbered(new QLineEdit(this), kEditValue);
    edit->setMaximumWidth(70);
    edit->setAlignment(Qt::AlignRight);
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    row->addWidget(new QLabel(QStr(LoadString(kPercent)), this));
    row->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(MakeOkCancelRow());
}

void CValueDlg::DoDataExchange(DataExchange& dx) {
    dx.Text(kEditValue, value);
    dx.MinMax(value, kMinimum, kMaximum);
}

bool AskBrightness(int& value, QWidget* parent) {
    CValueDlg dialog(parent);
    dialog.value = value;
    if (dialog.DoModal() != IDOK) return false;
    value = dialog.value;
    return true;
}
