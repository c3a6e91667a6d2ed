/*
 * Shows a sensor's sending parameters in two windows and stores them back on OK. In the settings
 * window, switches and calibration bytes pass through members filled by the data exchange, while
 * sliders are set and read directly and count only once the user has moved them, so stored values
 * without a matching slider position survive. OnInitDialog therefore loads the switches before the
 * base call and fills the sliders after it. WriteBack stores the opened sensor first, because the
 * group members then take touched values from it. The OEM window exchanges a single bounded
 * factor.
 */
#include "dialogs/EnergieMSDlg.h"

#include <algorithm>
#include <charconv>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include "dialogs/DeviceDialogTexts.h"
#include "model/Comp.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/FieldName.h"
#include "ui/TimeScale.h"
#include "ui/TimeSlider.h"
#include "ui/UiStrings.h"
#include "ui/UserTouch.h"

namespace {

// Data points 0..3 are the quantities' senders; a receiver on any of them fixes what is sent.
constexpr int kSentDataPoints = 4;

// Indexed by Sent, so the order must follow that enum. The entries become the first half of object
// names such as "powerTransmit" and "currentMaxText".
const char* const kQuantityNames[CEnergieMSDlg::kSentCount] = {"power", "voltage", "current"};
// The groups' captions by the names of the model: "Leistung", "Spannung", "Strom".
constexpr int kCaptionIndex[CEnergieMSDlg::kSentCount] = {1, 3, 2};

// The quantity's word comes first and `base` is appended: "Step" with kVoltage gives
// "voltageStep", and an empty base gives the bare word used for the group box.
QString QuantityName(const char* base, CEnergieMSDlg::Sent q) {
    return QString::fromLatin1(kQuantityNames[q]) + QLatin1String(base);
}

bool SendsToReceiver(const CComp& comp) {
    for (int dataPoint = 0; dataPoint < kSentDataPoints; ++dataPoint) {
        if (comp.IsDataPointInUse(dataPoint, CComp::kUseTargetSlots, false)) return true;
    }
    return false;
}

// The mask keeps the low eight bits, so a stored value outside 0..255 still gives two digits: 5
// shows as 0x05 and -1 as 0xff.
std::string CalibrationText(std::int32_t byte) {
    return FormatV("0x%.2x", static_cast<unsigned>(byte & 0xFF));
}

// The field as hexadecimal, with or without "0x"; false when it is no such number or does not
// fit a byte.
bool ParseHexByte(const QString& text, std::int32_t& byte) {
    std::string digits = StdStr(text.trimmed());
    // The size test wants something behind the prefix. A lone "0x" is left whole, from_chars stops
    // at the x, and the end check below refuses it.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.erase(0, 2);
    }
    unsigned value = 0;
    // from_chars skips no blanks and takes neither a sign for an unsigned value nor an "0x", hence
    // the trimming and the prefix removal before it.
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    // The whole text must be used up and the result must fit: "1G" ends early at the G, and "100"
    // parses to 256. `byte` is written only after this test, so a refused text leaves the caller's
    // value as it was.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        value > 0xFF)
        return false;
    byte = static_cast<std::int32_t>(value);
    return true;
}

}  // namespace

// Factor 1 has a text of its own, and 2 to 10 share one that takes 20 times the factor, so factor
// 3 inserts 60. Any other factor gives an empty string, which leaves the label blank.
std::string MaxCurrentText(int factor) {
    if (factor == 1) return LoadString(dlg_text::kMaxCurrentFactorOne);
    if (factor >= 2 && factor <= 10) return Format(LoadString(dlg_text::kMaxCurrent), 20 * factor);
    return {};
}

// The same scheme with 6 for each unit of the factor: 3 inserts 18 and 10 inserts 60.
std::string MaxPowerText(int factor) {
    if (factor == 1) return LoadString(dlg_text::kMaxPowerFactorOne);
    if (factor >= 2 && factor <= 10) return Format(LoadString(dlg_text::kMaxPower), 6 * factor);
    return {};
}

// --- settings ----------------------------------------------------------------------------------

CEnergieMSDlg::CEnergieMSDlg(QWidget* parent) : DeviceDialog(kResource, {}, parent) {
    Body()->addWidget(BuildEnergy());
    for (Sent q : {kPower, kVoltage, kCurrent}) Body()->addWidget(BuildQuantity(q));
    Body()->addWidget(BuildCalibration());
}

QGroupBox* CEnergieMSDlg::BuildEnergy() {
    auto* group = new QGroupBox(QStr(CEnergieMS::GetQuantityName(0)), this);
    group->setObjectName(QStringLiteral("energy"));
    auto* row = new QHBoxLayout(group);
    auto* caption = new QLabel(QStr(LoadString(dlg_text::kCyclicEvery)), group);
    caption->setObjectName(QStringLiteral("energyCaption"));
    // No range is set here; OnInitDialog passes the limits together with the stored interval.
    energyInterval_ = new QSlider(Qt::Horizontal, group);
    energyInterval_->setObjectName(QStringLiteral("energyInterval"));
    energyText_ = new QLabel(group);
    energyText_->setObjectName(QStringLiteral("energyIntervalText"));
    energyText_->setMinimumWidth(90);
    row->addWidget(caption);
    row->addWidget(energyInterval_, 1);
    row->addWidget(energyText_);
    return group;
}

QGroupBox* CEnergieMSDlg::BuildQuantity(Sent q) {
    auto* group = new QGroupBox(QStr(CEnergieMS::GetQuantityName(kCaptionIndex[q])), this);
    group->setObjectName(QuantityName("", q));
    auto* grid = new QGridLayout(group);
    Quantity& quantity = quantities_[q];
    quantity.transmit = new QCheckBox(QStr(LoadString(dlg_text::kTransmissionOn)), group);
    quantity.transmit->setObjectName(QuantityName("Transmit", q));
    quantity.step = MakeSendStepSlider(group, QuantityName("Step", q));
    grid->addWidget(quantity.transmit, 0, 0, 1, 3);
    grid->addWidget(quantity.step.maxCaption, 1, 0);
    grid->addWidget(quantity.step.slider, 1, 1);
    grid->addWidget(quantity.step.minCaption, 1, 2);
    // The voltage gets no such label. Its maxText stays null, which is why ApplyEnableRule tests
    // the pointer.
    if (q != kVoltage) {
        quantity.maxText = new QLabel(group);
        quantity.maxText->setObjectName(QuantityName("MaxText", q));
        grid->addWidget(quantity.maxText, 2, 1);
    }
    // The enable rule looks at transmit_ and not at the box, so the click has to be exchanged into
    // the members first. DoDataExchange takes the switches before the calibration bytes, so
    // transmit_ is current even when a calibration field is refused.
    OnUserChange(quantity.transmit, [this, q] {
        UpdateData(true);
        ApplyEnableRule(q);
    });
    return group;
}

// The measuring chip's calibration; the resource keeps the group hidden.
QGroupBox* CEnergieMSDlg::BuildCalibration() {
    calibrationGroup_ = new QGroupBox(QStr(LoadString(dlg_text::kCalibrationGroup)), this);
    calibrationGroup_->setObjectName(QStringLiteral("calibration"));
    auto* row = new QHBoxLayout(calibrationGroup_);
    for (std::size_t i = 0; i < calibration_.size(); ++i) {
        // Captions stand before the first two fields only; fields from index 2 on follow without
        // one.
        if (i == 0 || i == 1) {
            row->addWidget(new QLabel(
                QStr(LoadString(i == 0 ? dlg_text::kCalibrationCv : dlg_text::kCalibrationCi)),
                calibrationGroup_));
        }
        calibration_[i] = new QLineEdit(calibrationGroup_);
        calibration_[i]->setObjectName(QStringLiteral("calibration%1").arg(i));
        row->addWidget(calibration_[i]);
    }
    // Hidden fields still take part: OnInitDialog fills them and ReadCalibration parses them, so
    // an OK needs valid bytes in them.
    calibrationGroup_->hide();
    return calibrationGroup_;
}

// Returns a reference, so one mapping serves both reading and assigning. The default branch stands
// for kCurrent and would also catch kSentCount, so pass real quantities only.
std::int32_t& CEnergieMSDlg::Transmit(CEnergieMS& e, Sent q) {
    switch (q) {
        case kPower:
            return e.transmitPower;
        case kVoltage:
            return e.transmitVoltage;
        default:
            return e.transmitCurrent;
    }
}

// Asks the opened sensor first, then the group, and stops at the first hit. OnInitDialog keeps the
// answer in switchesLocked_, so clicks do not search the data points again.
bool CEnergieMSDlg::SwitchesLocked() const {
    if (SendsToReceiver(*comp)) return true;
    for (const CComp* member : GroupMembers()) {
        if (SendsToReceiver(*member)) return true;
    }
    return false;
}

// Looks at the members' stored switches, not at the boxes in the window, and is false when there
// are no members. The members are non-const because Transmit hands out a writable reference;
// nothing is written here.
bool CEnergieMSDlg::OffInSomeMember(Sent q) const {
    for (CComp* member : GroupMembers()) {
        if (Transmit(member->energieMS, q) == 0) return true;
    }
    return false;
}

bool CEnergieMSDlg::OnInitDialog() {
    CEnergieMS& e = comp->energieMS;
    // Loaded ahead of the base class, so that a transfer to the boxes from then on shows the
    // stored switches and not the initial zeros.
    for (Sent q : {kPower, kVoltage, kCurrent}) transmit_[q] = Transmit(e, q);
    DeviceDialog::OnInitDialog();

    // A stored parameter outside the table shows its step as 4; the model keeps its own until OK.
    CEnergieMS steps;
    steps.CopyFrom(e);
    steps.FindSendSteps();
    for (Sent q : {kPower, kVoltage, kCurrent}) {
        // The sliders are indexed by Sent, the model by kQuantityIndex: the voltage is Sent 1 but
        // reads sendStep[2]. MarkFilled has to follow setValue, so that this filling does not pass
        // for a move by the user.
        quantities_[q].step.slider->setValue(steps.sendStep[kQuantityIndex[q]]);
        MarkFilled(quantities_[q].step.slider);
    }
    for (std::size_t i = 0; i < calibration_.size(); ++i) {
        calibration_[i]->setText(QStr(CalibrationText(e.calibration[i])));
    }
    // One factor decides both texts: with a factor of 2 the current's text carries 40 and the
    // power's 12.
    quantities_[kCurrent].maxText->setText(QStr(MaxCurrentText(e.currentTransferFactor)));
    quantities_[kPower].maxText->setText(QStr(MaxPowerText(e.currentTransferFactor)));
    SetupTimeSliderUnclamped(energyInterval_, energyText_, kFirstIntervalPos, kMaxInterval,
                             e.secondValue[0], TimeScale::Coarse, FormatMinutes);

    // Must be known before the loop below, because ApplyEnableRule combines it with transmit_.
    switchesLocked_ = SwitchesLocked();
    for (Sent q : {kPower, kVoltage, kCurrent}) ApplyEnableRule(q);
    return true;
}

void CEnergieMSDlg::ApplyEnableRule(Sent q) {
    Quantity& quantity = quantities_[q];
    quantity.transmit->setEnabled(!switchesLocked_);
    // Unlocked, the box alone decides. Locked, a quantity that is on here but off in one group
    // member counts as not sent, so its slider and text are disabled.
    const bool sent = transmit_[q] != 0 && !(switchesLocked_ && OffInSomeMember(q));
    EnableSendStepSlider(quantity.step, sent);
    if (quantity.maxText) quantity.maxText->setEnabled(sent);
}

void CEnergieMSDlg::DoDataExchange(DataExchange& dx) {
    for (Sent q : {kPower, kVoltage, kCurrent}) dx.Check(quantities_[q].transmit, transmit_[q]);
    // Calibration moves only from the fields to the members here; the opposite direction is done
    // by hand in OnInitDialog.
    if (dx.Saving()) ReadCalibration(dx);
}

// Each calibration field must hold one byte in hexadecimal; otherwise the user is told which
// field and the exchange fails on it.
bool CEnergieMSDlg::ReadCalibration(DataExchange& dx) {
    for (std::size_t i = 0; i < calibration_.size(); ++i) {
        // A field the user left alone gives back the stored byte.
        QString text = QStr(CalibrationText(comp->energieMS.calibration[i]));
        dx.Text(calibration_[i], text);
        if (dx.Failed()) return false;
        // The parsed byte lands in calibrationBytes_, from where WriteBack takes it. The model
        // itself is not touched during the exchange.
        if (ParseHexByte(text, calibrationBytes_[i])) continue;
        // The limits are written by the same function as the fields, so the message names 0x00 and
        // 0xff in the form the user has to type.
        const QString message = FormatNumbered(
            QStr(LoadString(kStrIntRange)), QStr(CalibrationText(0)), QStr(CalibrationText(0xFF)));
        UiOf(ServicesOfDialog())
            .MessageBox(kStrIntRange, StdStr(NamedFieldMessage(calibration_[i], message)),
                        MB_OK | MB_ICONWARNING);
        // Failing the exchange and returning at the first bad field means one message at a time,
        // even when several fields are wrong.
        dx.Fail();
        return false;
    }
    return true;
}

void CEnergieMSDlg::WriteBack() {
    withoutLoad = 1;
    CEnergieMS& e = comp->energieMS;
    for (Sent q : {kPower, kVoltage, kCurrent}) Transmit(e, q) = transmit_[q];
    // An interval the slider cannot express is kept unless the user moved the slider.
    e.secondValue[0] =
        TouchedValue(energyInterval_, e.secondValue[0], TimeSliderValue(energyInterval_));
    ApplyMovedSteps(e);
    // Relies on a successful ReadCalibration before OK; until then the array holds zeros.
    std::copy(calibrationBytes_.begin(), calibrationBytes_.end(), std::begin(e.calibration));
    // A member takes what the user changed, as the lead stored it, and keeps everything else.
    ApplyToGroup([&e, this](CComp& member) {
        CEnergieMS& other = member.energieMS;
        // The value comes from `e`, which was updated above, so the group must be served after the
        // lead. The calibration is not passed on: each member keeps its own bytes.
        other.secondValue[0] =
            TouchedValue(energyInterval_, other.secondValue[0], e.secondValue[0]);
        for (Sent q : {kPower, kVoltage, kCurrent}) {
            Transmit(other, q) =
                TouchedValue(quantities_[q].transmit, Transmit(other, q), Transmit(e, q));
        }
        ApplyMovedSteps(other);
    });
}

// Each quantity's set keeps its parameters until the user moves its slider.
void CEnergieMSDlg::ApplyMovedSteps(CEnergieMS& e) const {
    std::vector<SendStepSet> sets;
    for (std::size_t i = 0; i < CEnergieMS::kQuantities; ++i) {
        // One set for each quantity of the model, at first without a slider. The loop below gives
        // sliders to indexes 1 to 3, so index 0, the energy, keeps the null pointer.
        sets.push_back(
            {nullptr,
             {&e.sendStep[i], &e.minInterval[i], &e.changeAmount[i], &e.secondChangeAmount[i]}});
    }
    for (Sent q : {kPower, kVoltage, kCurrent}) {
        sets[static_cast<std::size_t>(kQuantityIndex[q])].slider = quantities_[q].step.slider;
    }
    // The callback sets the three steps together and ApplySendSteps works on the whole object. The
    // sets tell the helper which four values belong to which slider, so a quantity whose slider
    // was not moved keeps its own.
    ApplyTouchedSendSteps(sets, [&e, this] {
        for (Sent q : {kPower, kVoltage, kCurrent}) {
            e.sendStep[kQuantityIndex[q]] = quantities_[q].step.slider->value();
        }
        e.ApplySendSteps();
    });
}

// --- OEM parameters ----------------------------------------------------------------------------

CEnergieMSOemDlg::CEnergieMSOemDlg(QWidget* parent)
    : DeviceDialog(kResource, {.offersOkAndLoad = true}, parent) {
    auto* row = new QHBoxLayout;
    auto* caption = new QLabel(QStr(LoadString(dlg_text::kTransferFactor)), this);
    factorEdit_ = new QLineEdit(this);
    factorEdit_->setObjectName(QStringLiteral("transferFactor"));
    caption->setBuddy(factorEdit_);
    row->addWidget(caption);
    row->addWidget(factorEdit_);
    Body()->addLayout(row);
    auto* note = new QLabel(QStr(LoadString(dlg_text::kKeptAfterReset)), this);
    note->setObjectName(QStringLiteral("keptAfterReset"));
    note->setWordWrap(true);
    Body()->addWidget(note);
    Body()->addStretch(1);
}

bool CEnergieMSOemDlg::OnInitDialog() {
    factor_ = comp->energieMS.currentTransferFactor;
    DeviceDialog::OnInitDialog();
    setWindowTitle(QStr(comp->GetName()));
    return true;
}

void CEnergieMSOemDlg::DoDataExchange(DataExchange& dx) {
    dx.Text(factorEdit_, factor_);
    // Checked after the text was read, so the limits apply to what was typed: 1 and 10 pass, 0 and
    // 11 are refused. These are the factors for which MaxCurrentText and MaxPowerText have a text.
    dx.MinMax(factor_, kMinFactor, kMaxFactor);
}

// Stores into this one sensor; unlike the settings window, it passes nothing to a group.
void CEnergieMSOemDlg::WriteBack() {
    comp->energieMS.currentTransferFactor = factor_;
}
