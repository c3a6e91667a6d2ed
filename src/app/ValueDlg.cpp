#include "app/ValueDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/Ui.h"

namespace {

constexpr int kTitle = 47970;
constexpr int kPercent = 47971;
// What a window manager's title bar takes beside the title: icon, buttons and margins.
constexpr int kTitleBarRoom = 140;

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
    // Refusals name the field by the title, so the title bar must show it whole.
    setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + kTitleBarRoom);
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
