/*
 * Edits the second set of the analog actuator's settings through a buffer, values_, so the
 * component stays unchanged until WriteBack. OnInitDialog fills the buffer from the component
 * before the base class initialises the controls, DoDataExchange moves it to and from the controls
 * and checks the ranges, and WriteBack stores it. The output rows are built and exchanged by
 * AnalogOutputControls, which holds only pointers to widgets parented to the dialog. The
 * last-value flag depends on the software version both when loading and when storing.
 */
#include "dialogs/AnalogaktorOemDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "dialogs/ActuatorDialogParts.h"
#include "dialogs/DeviceDialogTexts.h"
#include "model/Comp.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"

// --- the output rows ---------------------------------------------------------------------------

void AnalogOutputControls::Build(QWidget* owner, QGridLayout* grid, int row) {
    rangeCaption = new QLabel(QStringLiteral("Ausgang:"), owner);
    range0To10 = MakeNamedRadio(owner, "0 - 10 Volt", "range0To10");
    range1To10 = MakeNamedRadio(owner, "1 - 10 Volt", "range1To10");
    // The order of the list gives the index that is stored: 0 for 0 - 10 Volt, 1 for 1 - 10 Volt.
    range = MakeRadioGroup(owner, {range0To10, range1To10});
    grid->addWidget(rangeCaption, row, 0);
    grid->addWidget(range0To10, row, 1);
    grid->addWidget(range1To10, row, 2);

    // The two radios need no members of their own, because callers reach them through the
    // characteristic group. The row's caption has none either, since this row is never hidden.
    QRadioButton* linear = MakeNamedRadio(owner, "linear", "linear");
    QRadioButton* logarithmic = MakeNamedRadio(owner, "logarithmisch", "logarithmic");
    characteristic = MakeRadioGroup(owner, {linear, logarithmic});
    grid->addWidget(new QLabel(QStringLiteral("Kennlinie:"), owner), row + 1, 0);
    grid->addWidget(linear, row + 1, 1);
    grid->addWidget(logarithmic, row + 1, 2);

    factorCaption = new QLabel(QStringLiteral("Faktor:"), owner);
    factor = new QLineEdit(owner);
    factor->setObjectName(QStringLiteral("factor"));
    factor->setMaximumWidth(80);
    factorCaption->setBuddy(factor);
    grid->addWidget(factorCaption, row + 2, 0);
    grid->addWidget(factor, row + 2, 1);
}

void AnalogOutputControls::Exchange(DataExchange& dx, int& rangeIndex, int& characteristicIndex,
                                    int& factorValue) {
    ExchangeRadio(dx, range, rangeIndex);
    ExchangeRadio(dx, characteristic, characteristicIndex);
    dx.Text(factor, factorValue);
    // Has to follow the Text line, so that it judges the number just read: 127 passes, 128 does
    // not.
    dx.MinMax(factorValue, -kMaxFactor, kMaxFactor);
}

// --- the dialog --------------------------------------------------------------------------------

CAnalogaktorOemDlg::CAnalogaktorOemDlg(QWidget* parent) : DeviceDialog(kResource, {}, parent) {
    // Created without a parent and handed to Body() at the end, which then owns it. The widgets
    // get the dialog as their parent explicitly.
    auto* grid = new QGridLayout;
    preWarningTime_ =
        AddValueRow(this, grid, 0, "Vorwarnzeit vor Ausschalten:", "Sekunden", "preWarningTime");
    blinks_ = AddValueRow(this, grid, 1, "Blinkvorgänge bei Vorwarnung:", "x blinken",
                          "preWarningBlinks");
    pwmRestart_ = AddCheckRow(this, grid, 2, "PWM-Intervall neu starten bei neuer PWM-Vorgabe ",
                              "pwmRestart");
    blinkWhenLearning_ = AddCheckRow(this, grid, 3, "Blinken beim Lernen", "blinkWhenLearning");
    blinkOnWeakBattery_ =
        AddCheckRow(this, grid, 4, "Bei schwacher Batterie blinken", "blinkOnWeakBattery");

    auto* limits = new QHBoxLayout;
    lowerLimit_ = new QLineEdit(this);
    lowerLimit_->setObjectName(QStringLiteral("lowerLimit"));
    upperLimit_ = new QLineEdit(this);
    upperLimit_->setObjectName(QStringLiteral("upperLimit"));
    for (auto [caption, edit] : {std::pair{"Min.", lowerLimit_}, std::pair{"Max.", upperLimit_}}) {
        edit->setMaximumWidth(50);
        limits->addWidget(new QLabel(QString::fromLatin1(caption), this));
        limits->addWidget(edit);
        limits->addWidget(new QLabel(QStringLiteral("%"), this));
    }
    limits->addStretch(1);
    grid->addWidget(new QLabel(QStringLiteral("Dimmgrenzen:"), this), 5, 0);
    // Spans columns 1 to 3, so the two limits with their percent signs do not widen the column of
    // the other edits.
    grid->addLayout(limits, 5, 1, 1, 3);

    relayPresent_ = AddCheckRow(this, grid, 6, "Relais vorhanden", "relayPresent");
    relaySwitchesAlong_ =
        AddCheckRow(this, grid, 7, "Relais soll mitschalten", "relaySwitchesAlong");
    lastValue_ = AddCheckRow(this, grid, 8, "Letztwert im Basic-Mode", "lastValueInBasicMode");
    // Takes rows 9 to 11. A row added above has to shift this number, or the controls would share
    // cells.
    output_.Build(this, grid, 9);
    grid->setColumnStretch(3, 1);
    Body()->addLayout(grid);
    Body()->addWidget(AddNote(this, dlg_text::kKeptAfterReset, "valuesKeptOnReset"));
    Body()->addStretch(1);
}

// The same boundary as in CAnalogaktorDlg, written the other way round: at least 7 here, above 6
// there.
bool CAnalogaktorOemDlg::KeepsLastValue() const {
    return comp->swMajor >= kLastValueVersion;
}

bool CAnalogaktorOemDlg::OnInitDialog() {
    // The buffer has to be complete before DeviceDialog::OnInitDialog, or the controls would start
    // from the zeros of Values.
    const CAnalogaktor& a = comp->analogaktor;
    values_.preWarningTime = a.secondPreWarningTime;
    values_.blinks = a.secondPreWarningBlinks;
    values_.pwmRestart = a.secondPwmRestart;
    values_.blinkWhenLearning = a.secondBlinkWhenLearning;
    values_.blinkOnWeakBattery = a.secondBlinkOnWeakBattery;
    values_.lowerLimit = a.secondLowerLimit;
    values_.upperLimit = a.secondUpperLimit;
    values_.relayPresent = a.secondRelayPresent;
    values_.relaySwitchesAlong = a.secondRelaySwitchesAlong;
    // A device below version 7 starts with the box unchecked, whatever the component has stored.
    values_.lastValue = KeepsLastValue() ? a.secondLastValueInBasicMode : 0;
    values_.outputRange = a.secondOutputRange;
    values_.characteristic = a.secondCharacteristic;
    values_.factor = a.secondCharacteristicFactor;
    DeviceDialog::OnInitDialog();
    setWindowTitle(QStr(comp->GetName()));
    return true;
}

void CAnalogaktorOemDlg::DoDataExchange(DataExchange& dx) {
    Values& v = values_;
    dx.Text(preWarningTime_, v.preWarningTime);
    // Each limit check stands right behind the Text line of its own value, so a rejected number
    // belongs to the edit just read. Keep the pairs together when adding fields.
    dx.MinMax(v.preWarningTime, 0, kMaxPreWarningTime);
    dx.Text(blinks_, v.blinks);
    dx.MinMax(v.blinks, 0, kMaxBlinks);
    dx.Check(pwmRestart_, v.pwmRestart);
    dx.Check(blinkWhenLearning_, v.blinkWhenLearning);
    dx.Check(blinkOnWeakBattery_, v.blinkOnWeakBattery);
    dx.Text(lowerLimit_, v.lowerLimit);
    dx.MinMax(v.lowerLimit, 0, kMaxPercent);
    dx.Text(upperLimit_, v.upperLimit);
    dx.MinMax(v.upperLimit, 0, kMaxPercent);
    dx.Check(relayPresent_, v.relayPresent);
    dx.Check(relaySwitchesAlong_, v.relaySwitchesAlong);
    dx.Check(lastValue_, v.lastValue);
    output_.Exchange(dx, v.outputRange, v.characteristic, v.factor);
}

void CAnalogaktorOemDlg::WriteBack() {
    CAnalogaktor& a = comp->analogaktor;
    const Values& v = values_;
    a.secondPreWarningTime = v.preWarningTime;
    a.secondPreWarningBlinks = v.blinks;
    a.secondPwmRestart = v.pwmRestart;
    a.secondBlinkWhenLearning = v.blinkWhenLearning;
    a.secondBlinkOnWeakBattery = v.blinkOnWeakBattery;
    a.secondLowerLimit = v.lowerLimit;
    a.secondUpperLimit = v.upperLimit;
    a.secondRelayPresent = v.relayPresent;
    a.secondRelaySwitchesAlong = v.relaySwitchesAlong;
    // Below version 7 the buffer was forced to 0 on loading; writing it back would wipe the stored
    // flag.
    if (KeepsLastValue()) a.secondLastValueInBasicMode = v.lastValue;
    // A radio left without a choice (a stored value outside 0/1) keeps what was stored.
    if (v.outputRange >= 0) a.secondOutputRange = v.outputRange;
    // The index is negative if neither radio is chosen, for instance after loading a stored 5;
    // skipping the line then preserves that 5.
    if (v.characteristic >= 0) a.secondCharacteristic = v.characteristic;
    a.secondCharacteristicFactor = v.factor;
}
