/*
 * Builds two read-only views of a remote control's receivers and one editable dialog for alarm
 * parameters. The receiver dialogs differ only in how they lay out the fields: their constructors
 * create them through ChannelField, and the shared OnInitDialog later fills them by channel
 * number. The alarm dialog copies the component's values into its own members, exchanges those
 * with the edit fields and puts them back into the component in WriteBack.
 */
#include "dialogs/RemoteControlDlgs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "dialogs/DeviceDialogTexts.h"
#include "dialogs/DialogParts.h"
#include "dialogs/RemoteDialogTexts.h"
#include "images/HeldRanges.h"
#include "model/ChannelPartners.h"
#include "model/Comp.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"

namespace {

// Two channels per key give 12, which must match RemoteReceiversDlg::kChannels: both layouts end
// at channel 11 (2 * 5 + 1 and 6 * 1 + 5).
constexpr int kKeys = 6;

}  // namespace

// --- receivers of the twelve channels -----------------------------------------------------------

RemoteReceiversDlg::RemoteReceiversDlg(int resource, QWidget* parent)
    : DeviceDialog(resource, {}, parent) {}

// The reference into fields_ makes the new edit field stay registered under its channel, where
// OnInitDialog looks it up. The channel is not checked and must be 0 to 11; owner matters on the
// first call only, as the Qt parent that deletes the field.
QLineEdit* RemoteReceiversDlg::ChannelField(QWidget* owner, int channel) {
    auto*& field = fields_[static_cast<std::size_t>(channel)];
    if (!field) {
        field = new QLineEdit(owner);
        field->setObjectName(QStringLiteral("channel%1").arg(channel));
        field->setReadOnly(true);
        field->setMinimumWidth(220);
    }
    return field;
}

bool RemoteReceiversDlg::OnInitDialog() {
    DeviceDialog::OnInitDialog();
    setWindowTitle(QStr(comp->GetName()));
    // With fewer than twelve target entries the remaining fields stay empty: 8 entries fill
    // channels 0 to 7. Each field reached here is used without a null check, so a derived
    // constructor has to create all twelve.
    const int channels = std::min<int>(kChannels, static_cast<int>(comp->targetEntries.size()));
    for (int c = 0; c < channels; ++c) {
        fields_[static_cast<std::size_t>(c)]->setText(
            QStr(DescribeChannelReceivers(*comp, *doc, c)));
    }
    return true;
}

CFernbedienungDlg::CFernbedienungDlg(QWidget* parent) : RemoteReceiversDlg(kResource, parent) {
    auto* grid = new QGridLayout;
    // Each key takes two grid rows, left above right. The fourth key (key = 3) uses rows 6 and 7
    // for channels 6 and 7, so here row and channel number are the same.
    for (int key = 0; key < kKeys; ++key) {
        const int row = 2 * key;
        grid->addWidget(new QLabel(Text(remote_text::kPreselectKey, key + 1), this), row, 0);
        grid->addWidget(new QLabel(Text(remote_text::kLeft), this), row, 1);
        grid->addWidget(ChannelField(this, 2 * key), row, 2);
        grid->addWidget(new QLabel(Text(remote_text::kRight), this), row + 1, 1);
        grid->addWidget(ChannelField(this, 2 * key + 1), row + 1, 2);
    }
    Body()->addLayout(grid);
    Body()->addStretch(1);
}

CFB12fachDlg::CFB12fachDlg(QWidget* parent) : RemoteReceiversDlg(kResource, parent) {
    auto* grid = new QGridLayout;
    // Row 0 holds the level headings, so the keys start at row 1. The fields of the two levels
    // stand in columns 1 and 3, and the key captions are added once, in column 0, for both. Key 3
    // on level 2 (key = 2, level = 1) is channel 8 in row 3, column 3.
    for (int level = 0; level < 2; ++level) {
        grid->addWidget(new QLabel(Text(remote_text::kLevel, level + 1), this), 0, 2 * level + 1);
        for (int key = 0; key < kKeys; ++key) {
            if (level == 0) {
                grid->addWidget(new QLabel(Text(remote_text::kKeyNumber, key + 1), this), key + 1,
                                0);
            }
            grid->addWidget(ChannelField(this, kKeys * level + key), key + 1, 2 * level + 1);
        }
    }
    Body()->addLayout(grid);
    Body()->addStretch(1);
}

// --- the alarm push button's OEM parameters ----------------------------------------------------

CFBAlarmtasterOemDlg::CFBAlarmtasterOemDlg(QWidget* parent)
    : DeviceDialog(kResource, {.offersOkAndLoad = true}, parent) {
    auto* grid = new QGridLayout;
    // Adds one line of caption, field and, where asked for, the unit, and returns the field so
    // that the caller can keep it for the data exchange.
    auto addRow = [&](int row, int caption, const char* name, bool seconds) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setMaximumWidth(70);
        auto* label = new QLabel(Text(caption), this);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        if (seconds) grid->addWidget(new QLabel(Text(remote_text::kSeconds), this), row, 2);
        return edit;
    };
    repetitions_ = addRow(0, remote_text::kRepetitions, "repetitions", false);
    pause_ = addRow(1, remote_text::kRepetitionPause, "repetitionPause", true);
    blinkTime_ = addRow(2, remote_text::kNoAnswerBlinkTime, "noAnswerBlinkTime", true);
    // The empty fourth column takes the spare width, which keeps the fields next to their
    // captions.
    grid->setColumnStretch(3, 1);
    Body()->addLayout(grid);
    auto* note = new QLabel(Text(dlg_text::kKeptAfterReset), this);
    note->setObjectName(QStringLiteral("keptAfterReset"));
    note->setWordWrap(true);
    Body()->addWidget(note);
    Body()->addStretch(1);
    OnUserChange(repetitions_, [this] { OnRepetitionsChanged(); });
}

bool CFBAlarmtasterOemDlg::OnInitDialog() {
    const CFBAlarm& alarm = comp->fbAlarm;
    repetitionsValue_ = alarm.repetitions;
    pauseValue_ = alarm.repetitionPause;
    blinkTimeValue_ = alarm.noAnswerBlinkTime;
    DeviceDialog::OnInitDialog();
    setWindowTitle(QStr(comp->GetName()));
    // Has to follow the filling of the fields, because it reads the text of the repetitions field
    // and not repetitionsValue_.
    OnRepetitionsChanged();
    return true;
}

// Follows what the field says while the user types; the range is checked at OK only.
void CFBAlarmtasterOemDlg::OnRepetitionsChanged() {
    bool number = false;
    const int repetitions = repetitions_->text().trimmed().toInt(&number);
    // Only a readable zero disables the pause. An empty or half-typed entry such as "-" is no
    // number and leaves it enabled, so the field doesn't lock while the user is retyping.
    pause_->setEnabled(!number || repetitions != 0);
}

// The pause is checked first, so its message comes before that of the repetitions.
void CFBAlarmtasterOemDlg::DoDataExchange(DataExchange& dx) {
    dx.Text(pause_, pauseValue_);
    dx.MinMax(pauseValue_, kMinPause, kMaxPause);
    dx.Text(repetitions_, repetitionsValue_);
    dx.MinMax(repetitionsValue_, 0, kMaxRepetitions);
    dx.Text(blinkTime_, blinkTimeValue_);
    // These limits come from the range held for the model's field, unlike the other two, which are
    // constants of the dialog.
    const memberrows::HeldRange blinkTime = AlarmRemoteHeld(&CFBAlarm::noAnswerBlinkTime);
    dx.MinMax(blinkTimeValue_, blinkTime.minimum, blinkTime.maximum);
}

// Takes the values last read by DoDataExchange, not the text of the fields. The pause is stored
// even when the repetitions are 0, so it is there again once repetitions are switched back on.
void CFBAlarmtasterOemDlg::WriteBack() {
    CFBAlarm& alarm = comp->fbAlarm;
    alarm.repetitions = repetitionsValue_;
    alarm.repetitionPause = pauseValue_;
    alarm.noAnswerBlinkTime = blinkTimeValue_;
}
