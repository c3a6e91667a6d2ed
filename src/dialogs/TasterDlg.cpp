/*
 * Builds and runs two dialogs for a push button: its settings and its OEM flag for LEDs. In both,
 * OnInitDialog copies the device's fields into members, DoDataExchange moves values between
 * members and controls, and WriteBack stores them in the device. The settings dialog creates its
 * controls before it looks at the device, then hides what the type, version or LED flag rules out.
 * Its two LED handlers read the controls, adjust the dependent members, reapply the enabling rule
 * and write the members out again. The flag stored by the OEM dialog decides whether the settings
 * dialog shows LED options.
 */
#include "dialogs/TasterDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include "dialogs/DeviceDialogTexts.h"
#include "dialogs/DialogParts.h"
#include "dialogs/RemoteDialogTexts.h"
#include "model/ChannelPartners.h"
#include "model/Comp.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/UserTouch.h"

CTasterDlg::CTasterDlg(QWidget* parent) : DeviceDialog(kResource, {}, parent) {
    Body()->addWidget(BuildAssignments());
    Body()->addWidget(BuildTransmitPower());
    // Adds its widgets to the body itself, unlike the two group builders, so it must be called at
    // the place where they should appear.
    BuildLedOptions();
    Body()->addStretch(1);
}

QGroupBox* CTasterDlg::BuildAssignments() {
    auto* group =
        Named(new QGroupBox(Text(remote_text::kAssignments), this), QStringLiteral("assignments"));
    auto* grid = new QGridLayout(group);
    // Creates the rows for the largest device; OnInitDialog hides those beyond RockerCount. Object
    // names count from 1, the arrays from 0.
    for (int r = 0; r < kRockers; ++r) {
        rockerCaptions_[r] =
            Named(new QLabel(QStr(Format(LoadString(remote_text::kRocker), r + 1)), group),
                  QStringLiteral("rockerCaption%1").arg(r + 1));
        rockers_[r] = Named(new QLineEdit(group), QStringLiteral("rocker%1").arg(r + 1));
        // The text is for display: DoDataExchange does not read these fields back.
        rockers_[r]->setReadOnly(true);
        rockers_[r]->setMinimumWidth(320);
        grid->addWidget(rockerCaptions_[r], r, 0);
        grid->addWidget(rockers_[r], r, 1);
    }
    return group;
}

QGroupBox* CTasterDlg::BuildTransmitPower() {
    transmitGroup_ = Named(new QGroupBox(Text(remote_text::kTransmitPower), this),
                           QStringLiteral("transmitPowerGroup"));
    auto* grid = new QGridLayout(transmitGroup_);
    transmitPower_ =
        Named(new QSlider(Qt::Horizontal, transmitGroup_), QStringLiteral("transmitPower"));
    transmitPower_->setRange(1, 4);
    // Qt's default page step of 10 would jump across the whole range of four steps.
    transmitPower_->setPageStep(1);
    transmitPower_->setTickPosition(QSlider::TicksBelow);
    grid->addWidget(transmitPower_, 0, 0, 1, 2);
    grid->addWidget(new QLabel(Text(remote_text::kMaxTransmitPower), transmitGroup_), 1, 0);
    auto* longest = new QLabel(Text(remote_text::kMaxBatteryLife), transmitGroup_);
    longest->setAlignment(Qt::AlignRight);
    grid->addWidget(longest, 1, 1);
    return transmitGroup_;
}

void CTasterDlg::BuildLedOptions() {
    ledOnKeyPress_ = Named(new QCheckBox(Text(remote_text::kLedOnKeyPress), this),
                           QStringLiteral("ledOnKeyPress"));
    durationCaption_ = Named(new QLabel(Text(remote_text::kLedDuration), this),
                             QStringLiteral("ledDurationCaption"));
    duration_ = Named(new QLineEdit(this), QStringLiteral("ledDuration"));
    duration_->setMaximumWidth(60);
    whilePressed_ = Named(new QCheckBox(Text(remote_text::kLedWhilePressed), this),
                          QStringLiteral("ledWhilePressed"));
    ledOnRadioAck_ = Named(new QCheckBox(Text(remote_text::kLedOnRadioAck), this),
                           QStringLiteral("ledOnRadioAck"));
    orientationLed_ = Named(new QCheckBox(Text(remote_text::kOrientationLed), this),
                            QStringLiteral("orientationLed"));

    auto* durationRow = new QHBoxLayout;
    durationRow->addSpacing(20);
    durationRow->addWidget(durationCaption_);
    durationRow->addWidget(duration_);
    durationRow->addWidget(whilePressed_);
    durationRow->addStretch(1);
    Body()->addWidget(ledOnKeyPress_);
    Body()->addLayout(durationRow);
    Body()->addWidget(ledOnRadioAck_);
    Body()->addWidget(orientationLed_);

    // These two boxes get handlers because other controls depend on them; the remaining boxes are
    // simply read by DoDataExchange.
    OnUserChange(ledOnKeyPress_, [this] { OnLedOnKeyPress(); });
    OnUserChange(whilePressed_, [this] { OnLedWhilePressed(); });
}

int CTasterDlg::RockerCount() const {
    switch (comp->type) {
        case 2:
            return 2;
        case 3:
            return 4;
        default:
            return 1;
    }
}

bool CTasterDlg::OnInitDialog() {
    const CTaster& t = comp->taster;
    // The device stores a code, the slider a step from 1 to 4. WriteBack converts back only once
    // the slider has been moved.
    position_ = CTaster::PositionForTransmitPower(t.transmitPower);
    TakeStoredLedTimes();
    ledOnKeyPressOn_ = t.ledOnKeyPress;
    ledOnRadioAckOn_ = t.ledOnRadioAck;
    orientationLedOn_ = t.orientationLed;

    const int rows = RockerCount();
    for (int r = 0; r < kRockers; ++r) {
        rockerCaptions_[r]->setVisible(r < rows);
        rockers_[r]->setVisible(r < rows);
    }
    // Entries beyond the four fields are ignored, and a device without entries leaves them empty.
    const int filled = std::min<int>(kRockers, static_cast<int>(comp->targetEntries.size()));
    for (int r = 0; r < filled; ++r) {
        rockers_[r]->setText(QStr(DescribeRockerReceivers(*doc, *comp, r)));
    }
    // Must follow the loading above, because ApplyLedRule reads ledOnKeyPressOn_ and
    // whilePressedOn_.
    ShowOptions();
    DeviceDialog::OnInitDialog();
    // The dialog edits this one push button, also in the plan's selection mode.
    setWindowTitle(QStr(comp->GetName()));
    return true;
}

// LED options need both the version and the flag. Version 136 shows neither group, while version
// 137 with flag 0 shows the transmit power but no LED options.
void CTasterDlg::ShowOptions() {
    const bool options = comp->swMajor >= kOptionsVersion;
    const bool leds = options && comp->taster.versionWithLed != 0;
    transmitGroup_->setVisible(options);
    for (QWidget* w :
         {static_cast<QWidget*>(ledOnKeyPress_), static_cast<QWidget*>(durationCaption_),
          static_cast<QWidget*>(duration_), static_cast<QWidget*>(whilePressed_),
          static_cast<QWidget*>(ledOnRadioAck_)}) {
        w->setVisible(leds);
    }
    // Kept in the device's data but not offered.
    orientationLed_->hide();
    if (leds) ApplyLedRule();
}

// Works from the members, not the boxes, so callers must bring the members up to date first. The
// duration can be edited only with the key-press LED on and "while pressed" off.
void CTasterDlg::ApplyLedRule() {
    const bool keyPress = ledOnKeyPressOn_ != 0;
    durationCaption_->setEnabled(keyPress);
    whilePressed_->setEnabled(keyPress);
    duration_->setEnabled(keyPress && whilePressedOn_ == 0);
}

// One device field holds either a duration or the special value kLedWhileKeyPressed. It is split
// here into a number and a flag, the number being 0 for the special value; WriteBack joins them
// again.
void CTasterDlg::TakeStoredLedTimes() {
    const bool whilePressed = comp->taster.ledDuration == CTaster::kLedWhileKeyPressed;
    durationValue_ = whilePressed ? 0 : comp->taster.ledDuration;
    whilePressedOn_ = whilePressed ? 1 : 0;
}

// Clearing the box clears the times it governs; clicked back to what it showed, they are as
// stored again.
void CTasterDlg::OnLedOnKeyPress() {
    // If the controls cannot be read, the handler stops before it changes a member or the
    // enabling.
    if (!UpdateData(true)) return;
    // With a stored duration of 20 and the LED on, clearing the box sets 0, and ticking it again
    // brings back 20. A box that was stored off and is now ticked takes neither branch, so the
    // times stay as they are.
    if (!UserTouched(ledOnKeyPress_)) {
        TakeStoredLedTimes();
    } else if (ledOnKeyPressOn_ == 0) {
        durationValue_ = 0;
        whilePressedOn_ = 0;
    }
    ApplyLedRule();
    UpdateData(false);
}

void CTasterDlg::OnLedWhilePressed() {
    if (!UpdateData(true)) return;
    // Ticking and unticking returns to the stored duration, not to one typed in between: stored
    // 20, typed 30, then two clicks give 20. If the box was stored on, unticking leaves 0 to be
    // edited.
    if (!UserTouched(whilePressed_)) {
        TakeStoredLedTimes();
    } else if (whilePressedOn_ != 0) {
        durationValue_ = 0;
    }
    ApplyLedRule();
    UpdateData(false);
}

void CTasterDlg::DoDataExchange(DataExchange& dx) {
    dx.Slider(transmitPower_, position_);
    dx.Check(ledOnKeyPress_, ledOnKeyPressOn_);
    // The range check belongs directly after this exchange, as it tests the value just read. It
    // asks isHidden, which reflects an explicit hide; isVisible would also be false while the
    // dialog itself is not yet on screen.
    dx.Text(duration_, durationValue_);
    // A hidden duration (a device without LEDs) keeps whatever it holds.
    if (!duration_->isHidden()) dx.MinMax(durationValue_, 0, kMaxLedDuration);
    dx.Check(whilePressed_, whilePressedOn_);
    dx.Check(ledOnRadioAck_, ledOnRadioAckOn_);
    dx.Check(orientationLed_, orientationLedOn_);
}

// The settings dialog never loads by itself. A device too old for the options shows none, so
// nothing of them is written either.
void CTasterDlg::WriteBack() {
    // Set before the version test so that it holds for old devices too.
    withoutLoad = 1;
    if (comp->swMajor < kOptionsVersion) return;
    CTaster& t = comp->taster;
    // A code the slider has no step for stays until the user moves it.
    t.transmitPower =
        TouchedValue(transmitPower_, t.transmitPower, CTaster::TransmitPowerForPosition(position_));
    // The reverse of TakeStoredLedTimes: the flag wins over whatever the duration holds.
    t.ledDuration = whilePressedOn_ != 0 ? CTaster::kLedWhileKeyPressed : durationValue_;
    t.ledOnKeyPress = ledOnKeyPressOn_;
    t.ledOnRadioAck = ledOnRadioAckOn_;
    // The box is never shown, so this carries on the value loaded in OnInitDialog.
    t.orientationLed = orientationLedOn_;
}

// --- OEM parameters ----------------------------------------------------------------------------

CTasterOemDlg::CTasterOemDlg(QWidget* parent)
    : DeviceDialog(kResource, {.offersOkAndLoad = true}, parent) {
    withLed_ = Named(new QCheckBox(Text(remote_text::kVersionWithLed), this),
                     QStringLiteral("versionWithLed"));
    Body()->addWidget(withLed_);
    auto* note =
        Named(new QLabel(Text(dlg_text::kKeptAfterReset), this), QStringLiteral("keptAfterReset"));
    note->setWordWrap(true);
    Body()->addWidget(note);
    Body()->addStretch(1);
}

// The box needs 0 or 1, so a stored 5 is shown as ticked; the member alone no longer tells 5 from
// 1, which is why WriteBack consults the stored value as well.
bool CTasterOemDlg::OnInitDialog() {
    withLedOn_ = comp->taster.versionWithLed != 0 ? 1 : 0;
    DeviceDialog::OnInitDialog();
    setWindowTitle(QStr(comp->GetName()));
    return true;
}

void CTasterOemDlg::DoDataExchange(DataExchange& dx) {
    dx.Check(withLed_, withLedOn_);
}

// A stored flag other than 0 and 1 stays as it is until the box is clicked.
void CTasterOemDlg::WriteBack() {
    // CTasterDlg::ShowOptions tests this flag for nonzero, so storing 0 removes the LED options
    // the next time the settings are opened.
    comp->taster.versionWithLed =
        TouchedValue(withLed_, comp->taster.versionWithLed, std::int32_t{withLedOn_});
}
