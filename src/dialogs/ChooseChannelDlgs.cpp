/*
 * Asks for a channel with one button group per question and leaves the answer in public members
 * for the caller. The three dialogs work alike: the constructor builds the buttons under
 * consecutive numbers, OnInitDialog puts the device's name in the title, and DoDataExchange links
 * each group to an index counted from 0. The component is held by reference, so it has to outlive
 * the dialog.
 */
#include "dialogs/ChooseChannelDlgs.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <vector>

#include "model/Comp.h"

namespace {

// Push-like buttons of one exclusive group numbered from firstId; `first` on the group.
QButtonGroup* PushGroup(QWidget* owner, int firstId, int count, int firstLabel) {
    // Three counts run side by side: control numbers from firstId, group indexes from 0 and labels
    // from firstLabel. For the rockers these are 1000 to 1003, 0 to 3 and "1" to "4". The group
    // itself carries the number of its first button, by which the data exchange names it.
    auto* group = new QButtonGroup(owner);
    SetControlId(group, firstId);
    for (int i = 0; i < count; ++i) {
        auto* button =
            Numbered(new QPushButton(QString::number(firstLabel + i), owner), firstId + i);
        // Push buttons are not checkable by default, and an exclusive group has an effect only on
        // checkable ones.
        button->setCheckable(true);
        button->setMinimumSize(40, 32);
        group->addButton(button, i);
    }
    return group;
}

}  // namespace

// --- CChooseRockerDlg ---------------------------------------------------------------------------

CChooseRockerDlg::CChooseRockerDlg(const CComp& comp, QWidget* parent)
    : Dialog(kResource, parent), comp_(comp) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Bitte die gewünschte Wippe auswählen:", this));
    auto* row = new QHBoxLayout;
    // PushGroup creates the buttons but puts them in no layout, so each caller places them itself.
    for (QAbstractButton* button : PushGroup(this, kRadioRocker, 4, 1)->buttons())
        row->addWidget(button);
    layout->addLayout(row);
    layout->addLayout(MakeOkCancelRow());
}

bool CChooseRockerDlg::OnInitDialog() {
    setWindowTitle(QStr(comp_.GetName()));
    return Dialog::OnInitDialog();
}

void CChooseRockerDlg::DoDataExchange(DataExchange& dx) {
    // The member starts at 0, so the first rocker is the answer until another is chosen.
    dx.Radio(kRadioRocker, rocker);
}

// --- CChooseRockerChannelDlg --------------------------------------------------------------------

CChooseRockerChannelDlg::CChooseRockerChannelDlg(const CComp& comp, QWidget* parent)
    : Dialog(kResource, parent), comp_(comp) {
    auto* keys = new QGroupBox("Vorwahltaste", this);
    auto* keyLayout = new QVBoxLayout(keys);
    std::vector<QRadioButton*> buttons;
    for (int i = 0; i < 6; ++i) {
        buttons.push_back(
            Numbered(new QRadioButton(QString("Vorwahltaste %1").arg(i + 1), keys), kRadioKey + i));
        keyLayout->addWidget(buttons.back());
    }
    // Keys and rockers need separate groups, since one choice of each makes up the answer.
    auto* keyGroup = new QButtonGroup(this);
    SetControlId(keyGroup, kRadioKey);
    for (int i = 0; i < 6; ++i) keyGroup->addButton(buttons[static_cast<std::size_t>(i)], i);

    auto* rockers = new QGroupBox("Wippe", this);
    auto* rockerLayout = new QVBoxLayout(rockers);
    auto* left = Numbered(new QRadioButton("Wippe links", rockers), kRadioRocker);
    auto* right = Numbered(new QRadioButton("Wippe rechts", rockers), kRadioRocker + 1);
    rockerLayout->addWidget(left);
    rockerLayout->addWidget(right);
    rockerLayout->addStretch(1);
    MakeRadioGroup(this, {left, right});

    auto* columns = new QHBoxLayout;
    columns->addWidget(keys);
    columns->addWidget(rockers);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(MakeOkCancelRow());
}

bool CChooseRockerChannelDlg::OnInitDialog() {
    setWindowTitle(QStr(comp_.GetName()));
    return Dialog::OnInitDialog();
}

void CChooseRockerChannelDlg::DoDataExchange(DataExchange& dx) {
    // Both indexes together give the channel: "Vorwahltaste 3" is key 2, and with the right rocker
    // Channel() returns 2 * 2 + 1 = 5.
    dx.Radio(kRadioKey, key);
    dx.Radio(kRadioRocker, rocker);
}

// --- CChoosePreselectKeyDlg ---------------------------------------------------------------------

CChoosePreselectKeyDlg::CChoosePreselectKeyDlg(const CComp& comp, QWidget* parent)
    : Dialog(kResource, parent), comp_(comp) {
    QButtonGroup* group = PushGroup(this, kRadioKey, 12, 1);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Ebene 1:", this), 0, 0);
    grid->addWidget(new QLabel("Ebene 2:", this), 1, 0);
    // Six keys to a level, with column 0 left to the captions. Index 8, labelled "9", goes to row
    // 1, column 3.
    for (int i = 0; i < 12; ++i) grid->addWidget(group->button(i), i / 6, 1 + i % 6);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(MakeOkCancelRow());
}

bool CChoosePreselectKeyDlg::OnInitDialog() {
    setWindowTitle(QStr(comp_.GetName()));
    return Dialog::OnInitDialog();
}

void CChoosePreselectKeyDlg::DoDataExchange(DataExchange& dx) {
    // The channel is the button's index, one less than its label: "7", the first key of level 2,
    // gives 6.
    dx.Radio(kRadioKey, channel);
}
