#include "dialogs/TemperatureFields.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

#include "dialogs/DeviceDialogTexts.h"
#include "dialogs/DialogParts.h"
#include "dialogs/SensorDialogTexts.h"
#include "platform/Decimal.h"
#include "platform/StringTable.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/FieldLetters.h"
#include "ui/TimeScale.h"
#include "ui/TimeSlider.h"
#include "ui/UserTouch.h"

namespace {

constexpr double kEncodedZero = 50.0;  // the stored form counts from -50 °C
constexpr double kGuard = 0.09;

}  // namespace

std::int32_t IntegerPart(double value) {
    if (std::isnan(value)) return 0;
    constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(std::trunc(value), kLowest, kHighest));
}

// --- conversions --------------------------------------------------------------------------------

// Tenths are divided, not multiplied by 0.1: the quotient is the double nearest the tenth, which
// a field shows with its one decimal ("7,1", not "7,1000000000000005").
double ShownSwitchPoint(std::int32_t stored) {
    return (stored - 500) / 10.0;
}

double ShownSwitchPoint16(std::int32_t stored) {
    return ShownSwitchPoint(static_cast<std::int16_t>(static_cast<std::uint16_t>(stored)));
}

std::int32_t StoredSwitchPoint(double shown) {
    return IntegerPart((shown + kEncodedZero + kGuard) * 10);
}

std::int32_t StoredSwitchPointPlain(double shown) {
    return IntegerPart((shown + kEncodedZero) * 10);
}

double ShownTenths(std::int32_t stored) {
    return stored / 10.0;
}

std::int32_t StoredTenths(double shown) {
    return IntegerPart((shown >= 0 ? shown + kGuard : shown - kGuard) * 10);
}

std::int32_t StoredTenthsPlain(double shown) {
    return IntegerPart(shown * 10);
}

// --- controls -----------------------------------------------------------------------------------

namespace {

constexpr double kTenthsPerUnit = 10.0;

// A value as stored in tenths, with its one decimal ("21,5").
QString TenthsText(double value) {
    return QString::fromStdString(
        DecimalText(std::round(value * kTenthsPerUnit) / kTenthsPerUnit, 1));
}

// Loading shows the value with its one decimal; true when the exchange has nothing more to do
// (also when saving finds the row hidden: what was typed there before a choice hid it is
// neither judged nor taken).
bool LoadTenths(DataExchange& dx, const ValueRow& row, double& value) {
    if (dx.Failed()) return true;
    if (dx.Saving()) return !RowShown(row);
    row.edit->setText(TenthsText(value));
    MarkFilled(row.edit);
    // Filled here rather than by the exchange, so the field is made a number field here too: a
    // digit no code page holds is refused as no number, not as a letter.
    ExemptNumberField(row.edit);
    return true;
}

// A typed value between two tenths is refused with both; one taken is set to its tenth exactly,
// so that the stored forms, which cut toward zero, cannot fall one tenth short of it.
void TakeWholeTenths(DataExchange& dx, const QLineEdit* edit, double& value) {
    dx.InSteps(value, kTenthsPerUnit);
    if (!dx.Failed() && UserTouched(edit)) {
        value = std::round(value * kTenthsPerUnit) / kTenthsPerUnit;
    }
}

}  // namespace

ValueRow AddValueRow(QGridLayout* grid, int row, QWidget* parent, int captionText, int editId,
                     int unitText) {
    ValueRow r;
    r.caption = new QLabel(Text(captionText), parent);
    r.edit = Numbered(new QLineEdit(parent), editId);
    r.edit->setMaximumWidth(70);
    r.unit = new QLabel(Text(unitText), parent);
    r.caption->setBuddy(r.edit);
    // The unit stands right behind the value, whatever the width of the column.
    auto* value = new QHBoxLayout;
    value->addWidget(r.edit);
    value->addWidget(r.unit);
    value->addStretch(1);
    grid->addWidget(r.caption, row, 0);
    grid->addLayout(value, row, 1, 1, 2);
    return r;
}

void ShowRow(const ValueRow& row, bool show) {
    row.caption->setVisible(show);
    row.edit->setVisible(show);
    row.unit->setVisible(show);
}

bool RowShown(const ValueRow& row, const QWidget* dialog) {
    return row.edit->isVisibleTo(dialog);
}

bool RowShown(const ValueRow& row) {
    return RowShown(row, row.edit->window());
}

bool RowChangedShown(const ValueRow& row) {
    return RowShown(row) && UserTouched(row.edit);
}

// The field keeps what is typed: a value finer than a tenth is refused with the tenths beside it,
// also when the click on OK is what leaves the field; nothing is rounded behind the user's back.
void ExchangeTenths(DataExchange& dx, const ValueRow& row, double& value, double minimum,
                    double maximum) {
    if (LoadTenths(dx, row, value)) return;
    dx.Text(ControlId(row.edit), value);
    dx.MinMaxDouble(value, minimum, maximum);
    TakeWholeTenths(dx, row.edit, value);
}

void ExchangeTenths(DataExchange& dx, const ValueRow& row, double& value) {
    if (LoadTenths(dx, row, value)) return;
    dx.Text(ControlId(row.edit), value);
    TakeWholeTenths(dx, row.edit, value);
}

ModeRadios MakeModeRadios(QWidget* owner, QWidget* parent, int firstId, int valuesText) {
    ModeRadios r;
    r.commands = Numbered(new QRadioButton(Text(sensor_text::kSendCommands), parent), firstId);
    r.values = Numbered(new QRadioButton(Text(valuesText), parent), firstId + 1);
    MakeRadioGroup(owner, {r.commands, r.values});
    return r;
}

void ShowRadios(const ModeRadios& radios, bool show) {
    radios.commands->setVisible(show);
    radios.values->setVisible(show);
}

void EnableRadios(const ModeRadios& radios, bool enable) {
    radios.commands->setEnabled(enable);
    radios.values->setEnabled(enable);
}

bool RadiosShown(const ModeRadios& radios, const QWidget* dialog) {
    return radios.commands->isVisibleTo(dialog);
}

SendStepSlider AddMeasuringSlider(QGridLayout* grid, int row, QWidget* parent,
                                  const QString& name) {
    SendStepSlider s = MakeSendStepSlider(parent, name);
    s.maxCaption->setText(Text(sensor_text::kMostAccurate));
    s.minCaption->setText(Text(sensor_text::kLongestBatteryLife));
    grid->addWidget(s.maxCaption, row, 0);
    grid->addWidget(s.slider, row, 1);
    grid->addWidget(s.minCaption, row, 2);
    return s;
}

CyclicRow AddCyclicRow(QGridLayout* grid, int row, QWidget* parent, const QString& name) {
    CyclicRow r;
    r.check = new QCheckBox(Text(dlg_text::kCyclicEvery), parent);
    r.check->setObjectName(name);
    r.slider = new QSlider(Qt::Horizontal, parent);
    r.slider->setObjectName(name + QLatin1String("Slider"));
    r.slider->setMinimumWidth(120);
    r.text = new QLabel(parent);
    r.text->setObjectName(name + QLatin1String("Text"));
    r.text->setMinimumWidth(90);
    grid->addWidget(r.check, row, 0);
    grid->addWidget(r.slider, row, 1);
    grid->addWidget(r.text, row, 2);
    return r;
}

void HideCyclicRow(const CyclicRow& row) {
    row.check->hide();
    row.slider->hide();
    row.text->hide();
}

bool CyclicShown(const CyclicRow& row, const QWidget* dialog) {
    return row.check->isVisibleTo(dialog);
}

void ApplyCyclicRule(const CyclicRow& row, bool ticked, int storedMinutes, int maxMinutes) {
    row.slider->setEnabled(ticked);
    row.text->setEnabled(ticked);
    SetupCyclicTimeSlider(row.slider, row.text, row.check, kFirstCyclicPos, maxMinutes,
                          storedMinutes, TimeScale::Fine, FormatMinutes);
}

int CappedCyclicTime(int storedMinutes, bool heatingActuator) {
    return heatingActuator ? std::min(storedMinutes, kMaxHeatingCyclicMinutes) : storedMinutes;
}

void ApplyRoomCyclicRule(const CyclicRow& row, bool ticked, int& storedMinutes,
                         bool heatingActuator) {
    row.check->setEnabled(!heatingActuator);
    storedMinutes = CappedCyclicTime(storedMinutes, heatingActuator);
    ApplyCyclicRule(row, ticked, storedMinutes,
                    heatingActuator ? kMaxHeatingCyclicMinutes : kMaxCyclicMinutes);
}

namespace {

QCheckBox* DisplayBox(QWidget* parent, int text, const char* name) {
    auto* box = new QCheckBox(Text(text), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEnabled(false);
    return box;
}

}  // namespace

HeatingBoxes AddHeatingBoxes(QGridLayout* grid, int row, QWidget* parent) {
    HeatingBoxes b;
    b.heating = DisplayBox(parent, sensor_text::kHeatingActuator, "heatingActuator");
    b.externalActual = DisplayBox(parent, sensor_text::kExternalActual, "externalActual");
    b.externalSetPoint = DisplayBox(parent, sensor_text::kExternalSetPoint, "externalSetPoint");
    auto* line = new QHBoxLayout;
    for (QCheckBox* box : {b.heating, b.externalActual, b.externalSetPoint}) line->addWidget(box);
    line->addStretch(1);
    grid->addLayout(line, row, 0, 1, 3);
    return b;
}

void ShowHeatingBoxes(const HeatingBoxes& boxes, bool show) {
    for (QCheckBox* box : {boxes.heating, boxes.externalActual, boxes.externalSetPoint}) {
        box->setEnabled(false);
        box->setVisible(show);
    }
}

QGroupBox* MakeInternalSendInfo(QWidget* parent) {
    auto* group = new QGroupBox(Text(dlg_text::kInternalInfo), parent);
    group->setObjectName(QStringLiteral("internalInfo"));
    auto* grid = new QGridLayout(group);
    int row = 0;
    for (int caption : {sensor_text::kSendOnChange, sensor_text::kDegreeMinutes,
                        sensor_text::kMinimumInterval, sensor_text::kScanInterval}) {
        grid->addWidget(new QLabel(Text(caption), group), row, 0);
        auto* field = new QLineEdit(group);
        field->setReadOnly(true);
        grid->addWidget(field, row++, 1);
    }
    group->setEnabled(false);
    group->hide();
    return group;
}

// --- room controller set points ------------------------------------------------------------------

void LoadRoomSetPoints(double shown1, double shown2, RoomSetPoints& points) {
    points = {shown1, shown2, shown1, shown2};
}
