#pragma once
// What the temperature sensor and the room controller dialogs share: the conversions between the
// stored tenths and the values shown with one decimal, a row of caption, edit and unit, the radio
// pair of a sending mode, the send-step slider between "Genaueste Messung" and "Maximale
// Batterielebensdauer", the cyclic-send row on the minute scale, the room controllers' set points
// and the walk over the selection group.
//
// Every conversion works on double values and truncates toward zero, as the devices' settings
// have always been stored; where the 0.09 guard is added, a typed value whose binary form lies
// just below its tenth is not stored one tenth low.

#include <cstdint>

#include <QCheckBox>
#include <QRadioButton>
#include <QSlider>
#include <QString>
#include <QWidget>

#include "dialogs/DeviceDialog.h"
#include "dialogs/SendStepSlider.h"
#include "ui/UserTouch.h"

class DataExchange;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;

// --- conversions --------------------------------------------------------------------------------

// The integer part, toward zero; a value beyond a 32-bit field's range stops at its end, and
// one that is no number gives 0.
std::int32_t IntegerPart(double value);

// Degrees of a switch point stored as (°C + 50) × 10; the 16-bit form reads the low 16 bits signed.
double ShownSwitchPoint(std::int32_t stored);
double ShownSwitchPoint16(std::int32_t stored);
// The stored form of a switch point in degrees: with the guard, or plainly (the second switch
// point, the set points of the humidity controller and the OEM set points).
std::int32_t StoredSwitchPoint(double shown);
std::int32_t StoredSwitchPointPlain(double shown);
// Tenths of a degree or percent (hystereses and offsets).
double ShownTenths(std::int32_t stored);
std::int32_t StoredTenths(double shown);
std::int32_t StoredTenthsPlain(double shown);

// --- controls -----------------------------------------------------------------------------------

// A value with one decimal: caption, numbered edit and unit in one grid row (columns 0..2, the
// unit right behind the edit).
struct ValueRow {
    QLabel* caption = nullptr;
    QLineEdit* edit = nullptr;
    QLabel* unit = nullptr;
};
ValueRow AddValueRow(QGridLayout* grid, int row, QWidget* parent, int captionText, int editId,
                     int unitText);
void ShowRow(const ValueRow& row, bool show);
// Whether the row's edit is shown in `dialog` (also before the dialog itself appears).
bool RowShown(const ValueRow& row, const QWidget* dialog);
// Whether the row is shown in its own window.
bool RowShown(const ValueRow& row);
// Whether the user changed the row's value and the window still shows it.
bool RowChangedShown(const ValueRow& row);
// What the row's value is stored as: `typed` once the user changed the edit, while the window
// still shows it; a row the chosen mode hides keeps `stored`, whatever was typed before.
template <class T>
T ShownTouchedValue(const ValueRow& row, const T& stored, const T& typed) {
    return RowChangedShown(row) ? typed : stored;
}
// Loading shows the value with one decimal; saving reads it, checked against [minimum, maximum]
// and refused with the tenths beside it when typed finer. A row the window hides is not read:
// its value stays what the row showed.
void ExchangeTenths(DataExchange& dx, const ValueRow& row, double& value, double minimum,
                    double maximum);
// The same without a range (the OEM set points).
void ExchangeTenths(DataExchange& dx, const ValueRow& row, double& value);

// "Schaltbefehle senden" (index 0) and the value-sending button (index 1), numbered `firstId`
// and `firstId` + 1, one radio group of `owner`.
struct ModeRadios {
    QRadioButton* commands = nullptr;
    QRadioButton* values = nullptr;
};
ModeRadios MakeModeRadios(QWidget* owner, QWidget* parent, int firstId, int valuesText);
void ShowRadios(const ModeRadios& radios, bool show);
void EnableRadios(const ModeRadios& radios, bool enable);
bool RadiosShown(const ModeRadios& radios, const QWidget* dialog);

// The send-step slider with the captions of the temperature and humidity sensors, placed in one
// grid row (captions in columns 0 and 2).
SendStepSlider AddMeasuringSlider(QGridLayout* grid, int row, QWidget* parent, const QString& name);

// "zyklisch senden alle", the time slider on the minute scale and its value text in one grid row;
// named `name`, `name` + "Slider" and `name` + "Text".
struct CyclicRow {
    QCheckBox* check = nullptr;
    QSlider* slider = nullptr;
    QLabel* text = nullptr;
};
CyclicRow AddCyclicRow(QGridLayout* grid, int row, QWidget* parent, const QString& name);
void HideCyclicRow(const CyclicRow& row);
bool CyclicShown(const CyclicRow& row, const QWidget* dialog);

// A group member takes the lead's value only where the user changed the control that shows it,
// and only where the dialog shows that control (what a member's connection fixes is hidden and
// stays each member's own); it keeps everything else exactly as it holds it.
template <class T>
void TakeChanged(const QWidget* control, const QWidget* dialog, T& to, const T& from) {
    if (control && control->isVisibleTo(dialog) && UserTouched(control)) to = from;
}
template <class T>
void TakeChangedMode(const ModeRadios& mode, const QWidget* dialog, T& to, const T& from) {
    if (RadiosShown(mode, dialog) && AnyTouched({mode.commands, mode.values})) to = from;
}
// The slider of a send-step set as a member's copy sees it: none while it is hidden.
inline const QSlider* ShownSlider(const SendStepSlider& step, const QWidget* dialog) {
    return step.slider && step.slider->isVisibleTo(dialog) ? step.slider : nullptr;
}

// What a group member of a room controller takes of the send mode, the set points, the
// hysteresis and the cyclic sending (the edits that show the two set points in the current mode).
struct SwitchSettingControls {
    const ModeRadios& mode;
    const QWidget* setPoint1;
    const QWidget* setPoint2;
    const QWidget* hysteresis;
    const CyclicRow& cyclic;
};
template <class Controller>
void CopyChangedSwitchSettings(const Controller& from, Controller& to, const QWidget* dialog,
                               const SwitchSettingControls& c) {
    TakeChangedMode(c.mode, dialog, to.sendMode, from.sendMode);
    TakeChanged(c.setPoint1, dialog, to.setPoint1, from.setPoint1);
    TakeChanged(c.setPoint2, dialog, to.setPoint2, from.setPoint2);
    TakeChanged(c.hysteresis, dialog, to.hysteresis, from.hysteresis);
    TakeChanged(c.cyclic.check, dialog, to.cyclicSending, from.cyclicSending);
    TakeChanged(c.cyclic.slider, dialog, to.cyclicInterval, from.cyclicInterval);
}

// The range of a temperature switch point, and the limits of a hysteresis and (either way) of an
// offset of a measured value.
inline constexpr double kLowestSwitchPoint = -50.0;
inline constexpr double kHighestSwitchPoint = 150.0;
inline constexpr double kMinHysteresis = 0.2;
inline constexpr double kMaxHysteresis = 25.0;
inline constexpr double kMaxOffset = 10.0;

inline constexpr int kFirstCyclicPos = 10;  // the lowest position of every cyclic slider
inline constexpr int kMaxCyclicMinutes = 1080;
inline constexpr int kMaxHeatingCyclicMinutes = 60;  // as controller of a heating actuator

// The slider and its text enabled while `ticked`; the range runs from position 10 to the
// position of `maxMinutes`; the slider sits at the stored time and the text shows the stored time
// itself, also below the range.
void ApplyCyclicRule(const CyclicRow& row, bool ticked, int storedMinutes, int maxMinutes);
// A heating actuator's controller sends at least every hour.
int CappedCyclicTime(int storedMinutes, bool heatingActuator);
// The room controllers' temperature row: its check box is locked for a heating actuator's
// controller, whose stored time (the dialog's copy) is capped to an hour and whose range ends
// there.
void ApplyRoomCyclicRule(const CyclicRow& row, bool ticked, int& storedMinutes,
                         bool heatingActuator);

// "Heizungsaktor", "ext. Istwert" and "ext. Sollwert" of the room controllers: display only, in
// one grid row.
struct HeatingBoxes {
    QCheckBox* heating = nullptr;
    QCheckBox* externalActual = nullptr;
    QCheckBox* externalSetPoint = nullptr;
};
HeatingBoxes AddHeatingBoxes(QGridLayout* grid, int row, QWidget* parent);
// Always disabled; shown or hidden (they stand for one device, not for a group).
void ShowHeatingBoxes(const HeatingBoxes& boxes, bool show);

// The factory's internal view of the derived send parameters; created hidden and disabled.
QGroupBox* MakeInternalSendInfo(QWidget* parent);

// --- room controller set points ------------------------------------------------------------------

// Switch points 1 and 2 and, from the same stored values, the Comfort and ECO set points.
struct RoomSetPoints {
    double switch1 = 0;
    double switch2 = 0;
    double comfort = 0;
    double eco = 0;
};
inline constexpr double kMinSwitchPoint = 0.0;
inline constexpr double kMaxSwitchPoint = 40.0;
inline constexpr double kMinSetPoint = 5.0;
inline constexpr double kMaxSetPoint = 30.0;

// Fills `points` from the two stored points in degrees, as they are: a point outside the typing
// range is shown so and kept while the user leaves its field alone.
void LoadRoomSetPoints(double shown1, double shown2, RoomSetPoints& points);

// --- the selection group ------------------------------------------------------------------------

// Whether the component or another member of the selection group satisfies `test`.
template <class Test>
bool AnyInGroup(const DeviceDialog& dialog, Test test) {
    if (test(*dialog.comp)) return true;
    for (const CComp* member : dialog.GroupMembers()) {
        if (test(*member)) return true;
    }
    return false;
}

// Whether the members of the selection group (the component among them) differ in `value`.
template <class Value>
bool GroupDiffers(const DeviceDialog& dialog, Value value) {
    const auto own = value(*dialog.comp);
    for (const CComp* member : dialog.GroupMembers()) {
        if (value(*member) != own) return true;
    }
    return false;
}
