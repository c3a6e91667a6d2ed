/*
 * Builds and runs two dialogs for the energy meter interface: one takes a 32-digit hexadecimal key
 * and its kind, MBK or MAK, the other edits the repetition and output confirmation settings. Both
 * hide the plain "OK" and send its command down the way of "OK + Laden". The key dialog is run by
 * Open, which sets it up, runs it and, unless it was cancelled, moves the key into the opener's
 * entry and wipes the dialog's own. The parameters dialog instead works on copies of the
 * component's values and writes them back in WriteBack.
 */
#include "dialogs/MepDialogs.h"

#include <algorithm>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "dialogs/DialogParts.h"
#include "dialogs/NetworkDeviceTexts.h"
#include "dialogs/RemoteDialogTexts.h"
#include "model/Comp.h"
#include "model/DeviceDataTextIds.h"
#include "platform/Format.h"
#include "platform/Settings.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"

namespace {

// The key the meters are delivered with.
constexpr const char* kDeliveryKey = "5E2A9C71D04F8B36E1A7C2905D3F6B84";

// Accepts upper-case letters only, so NormaliseKey has to convert the key before testing it: 'A'
// passes, 'a' does not.
bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// "OK + Laden" is the only accept: the hidden "OK" and Enter take its way.
int AcceptAsOkAndLoad(int id) {
    // Every other command, cancelling included, passes through unchanged.
    return id == DeviceDialog::kOkOnly ? DeviceDialog::kOkAndLoad : id;
}

}  // namespace

// --- key entry -----------------------------------------------------------------------------------

CMepInitDlg::CMepInitDlg(QWidget* parent)
    : DeviceDialog(kResource, {.offersOkAndLoad = true, .okAndLoadNeedsGateway = false}, parent) {
    Control<QPushButton>(kOkOnly)->hide();
    auto* note = new QLabel(Text(net_text::kMeterInitNote), this);
    note->setWordWrap(true);
    Body()->addWidget(note);
    auto* radios = new QHBoxLayout;
    mbkRadio_ = new QRadioButton(QStringLiteral("MBK"), this);
    mbkRadio_->setObjectName(QStringLiteral("mbk"));
    makRadio_ = new QRadioButton(QStringLiteral("MAK"), this);
    makRadio_->setObjectName(QStringLiteral("mak"));
    MakeRadioGroup(this, {mbkRadio_, makRadio_});
    radios->addWidget(mbkRadio_);
    radios->addWidget(makRadio_);
    radios->addStretch(1);
    Body()->addLayout(radios);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(Text(net_text::kEnterKey), this));
    row->addWidget(new QLabel(QStringLiteral("0x"), this));
    keyEdit_ = new QLineEdit(this);
    keyEdit_->setObjectName(QStringLiteral("key"));
    keyEdit_->setEchoMode(QLineEdit::Password);
    keyEdit_->setMinimumWidth(380);
    // This stops input beyond 32 characters; a shorter key can still be typed and is refused by
    // CheckValues.
    LimitText(keyEdit_, kKeyDigits);
    row->addWidget(keyEdit_, 1);
    Body()->addLayout(row);
    Body()->addStretch(1);
}

// Covers the ends on which TakeKey does not run, such as cancelling; after TakeKey it finds the
// key already empty. The edit field still exists here, because Qt deletes child widgets later, in
// the base class's destructor.
CMepInitDlg::~CMepInitDlg() {
    Wipe();
}

std::string CMepInitDlg::DefaultKey() const {
    return SettingsOf(ServicesOfDialog()).GetString(kKeySetting, kDeliveryKey);
}

bool CMepInitDlg::NormaliseKey(std::string& key) {
    // The length is tested before anything is changed: a key of the wrong length comes back as
    // typed, one with a wrong character comes back in upper case.
    if (key.size() != kKeyDigits) return false;
    std::transform(key.begin(), key.end(), key.begin(), [](char c) {
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    });
    return std::all_of(key.begin(), key.end(), IsHexDigit);
}

// Without an entry to receive the key the request ends as cancelled, and no dialog is shown.
DialogEnd CMepInitDlg::Open(DeviceDialogRequest& request) {
    if (!request.mepKey) return DialogEnd::Cancelled;
    CMepInitDlg dialog(request.parent);
    dialog.Setup(request);
    const DialogEnd end = dialog.Run();
    // Cancelling skips this, so the opener's key and kind stay as they were.
    if (end != DialogEnd::Cancelled) dialog.TakeKey(*request.mepKey);
    return end;
}

bool CMepInitDlg::OnCommand(int id) {
    return DeviceDialog::OnCommand(AcceptAsOkAndLoad(id));
}

bool CMepInitDlg::OnInitDialog() {
    // The starting key has to be in key_ before the base class initialises the dialog, because
    // DoDataExchange fills the field from this member.
    key_ = QStr(DefaultKey());
    DeviceDialog::OnInitDialog();
    setWindowTitle(Text(net_text::kMeterInitTitle));
    // MBK is preselected at each opening, so mak_ becomes true only when the user picks the other
    // button.
    mbkRadio_->setChecked(true);
    return true;
}

void CMepInitDlg::DoDataExchange(DataExchange& dx) {
    dx.Text(keyEdit_, key_);
}

// Puts the normalised text back into the field whether or not it is valid, so a refused key stays
// there to be corrected, with the focus on it.
bool CMepInitDlg::CheckValues() {
    std::string key = StdStr(key_);
    const bool valid = NormaliseKey(key);
    key_ = QStr(key);
    keyEdit_->setText(key_);
    // This string is a further copy of the key which Wipe does not reach, so it is overwritten
    // here, ahead of both returns.
    std::fill(key.begin(), key.end(), '\0');
    if (valid) return true;
    ShowMessage(UiOf(ServicesOfDialog()), net_text::kBadKeyFormat, MB_OK | MB_ICONERROR);
    keyEdit_->setFocus(Qt::OtherFocusReason);
    return false;
}

// The key stays in the dialog until the opener takes it.
void CMepInitDlg::WriteBack() {
    mak_ = makRadio_->isChecked();
}

// Hands over kind and key, then empties the dialog. The kind comes from WriteBack, so this belongs
// after a run that was accepted.
void CMepInitDlg::TakeKey(MepKeyEntry& entry) {
    entry.mak = mak_;
    entry.key = StdStr(key_);
    Wipe();
}

// The characters are filled with zeros first, because clear() alone gives up the buffer without
// overwriting it.
void CMepInitDlg::Wipe() {
    key_.fill(QChar(u'0'));
    key_.clear();
    if (keyEdit_) keyEdit_->clear();
}

// --- communication parameters --------------------------------------------------------------------

CMepCommParamsDlg::CMepCommParamsDlg(QWidget* parent)
    : DeviceDialog(kResource, {.offersOkAndLoad = true, .okAndLoadNeedsGateway = false}, parent) {
    Control<QPushButton>(kOkOnly)->hide();

    auto* repeat = new QGroupBox(Text(net_text::kRepeatGroup), this);
    auto* repeatGrid = new QGridLayout(repeat);
    repetitionsEdit_ = new QLineEdit(repeat);
    repetitionsEdit_->setObjectName(QStringLiteral("repetitions"));
    waitEdit_ = new QLineEdit(repeat);
    waitEdit_->setObjectName(QStringLiteral("repetitionWait"));
    repeatGrid->addWidget(new QLabel(Text(remote_text::kRepetitions), repeat), 0, 0);
    repeatGrid->addWidget(repetitionsEdit_, 0, 1);
    repeatGrid->addWidget(new QLabel(Text(net_text::kRepetitionWait), repeat), 1, 0);
    repeatGrid->addWidget(waitEdit_, 1, 1);
    repeatGrid->addWidget(new QLabel(Text(remote_text::kSeconds), repeat), 1, 2);
    Body()->addWidget(repeat);

    auto* confirm = new QGroupBox(Text(net_text::kConfirmGroup), this);
    auto* confirmRow = new QHBoxLayout(confirm);
    for (std::size_t o = 0; o < confirmBoxes_.size(); ++o) {
        // Captions and object names count from 1, the array from 0: confirmBoxes_[0] is named
        // "confirm1".
        confirmBoxes_[o] = new QCheckBox(
            QStr(Format(LoadString(device_text::kTariffOutput), static_cast<int>(o) + 1)), confirm);
        confirmBoxes_[o]->setObjectName(QStringLiteral("confirm%1").arg(o + 1));
        confirmRow->addWidget(confirmBoxes_[o]);
    }
    Body()->addWidget(confirm);

    // The meter's polling intervals: shown, but the interface keeps no setting for them, so
    // nothing can be typed that would not be stored.
    auto* intervals = new QGroupBox(Text(net_text::kMeterIntervalsGroup), this);
    auto* intervalGrid = new QGridLayout(intervals);
    int row = 0;
    for (int caption : {net_text::kPriorityA, net_text::kPriorityB}) {
        auto* interval = new QLineEdit(intervals);
        interval->setReadOnly(true);
        intervalGrid->addWidget(new QLabel(Text(caption), intervals), row, 0);
        intervalGrid->addWidget(interval, row, 1);
        // row goes up only in the last call of a pass, so caption, field and unit share one grid
        // row: 0 for the first priority, 1 for the second.
        intervalGrid->addWidget(new QLabel(Text(remote_text::kSeconds), intervals), row++, 2);
    }
    Body()->addWidget(intervals);
    Body()->addStretch(1);
}

bool CMepCommParamsDlg::OnCommand(int id) {
    return DeviceDialog::OnCommand(AcceptAsOkAndLoad(id));
}

bool CMepCommParamsDlg::OnInitDialog() {
    // The fields edit copies of the device's values; until WriteBack the device keeps its own.
    const CMepDevice& m = comp->mepDevice;
    repetitions_ = m.repetitionCount;
    wait_ = m.repetitionWait;
    for (std::size_t o = 0; o < confirm_.size(); ++o) confirm_[o] = m.outputConfirmation[o];
    DeviceDialog::OnInitDialog();
    setWindowTitle(Text(net_text::kCommParamsTitle));
    return true;
}

// Each range test stands directly behind the exchange of its own field: 0 to 10 repetitions, 0 to
// 60 seconds of waiting.
void CMepCommParamsDlg::DoDataExchange(DataExchange& dx) {
    dx.Text(repetitionsEdit_, repetitions_);
    dx.MinMax(repetitions_, 0, kMaxRepetitions);
    dx.Text(waitEdit_, wait_);
    dx.MinMax(wait_, 0, kMaxWait);
    for (std::size_t o = 0; o < confirm_.size(); ++o) dx.Check(confirmBoxes_[o], confirm_[o]);
}

// Copies the members without testing them again, so the exchange with its range tests has to come
// first.
void CMepCommParamsDlg::WriteBack() {
    CMepDevice& m = comp->mepDevice;
    m.repetitionCount = repetitions_;
    m.repetitionWait = wait_;
    for (std::size_t o = 0; o < confirm_.size(); ++o) m.outputConfirmation[o] = confirm_[o] != 0;
}
