#include "dialogs/AnalogInDlg.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>

#include "dialogs/DeviceDialogTexts.h"
#include "dialogs/DialogParts.h"
#include "dialogs/InputDialogTexts.h"
#include "dialogs/TemperatureFields.h"
#include "model/Comp.h"
#include "model/ZinkoDoc.h"
#include "platform/Decimal.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/TimeSlider.h"
#include "ui/UserTouch.h"

// ==== units ======================================================================================

namespace analog_units {

std::int32_t StoredSwitchPoint(int rangeType, double minimum, double maximum, double shown) {
    if (rangeType == kPt1000) return IntegerPart((shown + 50.0 + 0.09) * 10.0);
    const DeviceUnits u = UnitsOf(rangeType);
    // Rounded to the nearest unit on both sides of zero: a value below the range's start has
    // negative units, which a cut towards zero would move by one.
    return IntegerPart(
        std::floor((shown - minimum) * u.scale / (maximum - minimum) + u.base + 0.5));
}

double SwitchPointUnits(int rangeType, double minimum, double maximum, double shown) {
    if (rangeType == kPt1000) return (shown + 50.0) * 10.0;
    const DeviceUnits u = UnitsOf(rangeType);
    return (shown - minimum) * u.scale / (maximum - minimum) + u.base;
}

std::int32_t StoredHysteresis(int rangeType, double minimum, double maximum, double shown) {
    if (rangeType == kPt1000) return StoredTenths(shown);
    const double units = shown * UnitsOf(rangeType).scale / (maximum - minimum);
    return std::max<std::int32_t>(1, IntegerPart(units + 0.5));
}

double ShownOffset(std::int32_t stored) {
    return stored / 10.0;
}

std::int32_t StoredOffset(double shown) {
    return StoredTenths(shown);
}

}  // namespace analog_units

// ==== the dialog =================================================================================

namespace {

using namespace analog_units;

constexpr int kRangeTypes = 4;
constexpr int kSendSwitching = 0;
constexpr int kSendValue = 1;
constexpr int kSendPercentage = 2;
// Above this software version the device knows the PT 1000 and the percentage.
constexpr std::int32_t kLastOldFirmware = 5;

constexpr double kMaxInputOffset = 99.0;
// The PT 1000's offset and hysteresis are kept in tenths of a degree.
constexpr double kTenthsPerDegree = 10.0;

// Where a channel's settings live in the model.
struct ChannelFields {
    std::int32_t CAnalogIn::*rangeType;
    std::int32_t CAnalogIn::*sendMode;
    std::int32_t CAnalogIn::*switchPoint;
    std::int32_t CAnalogIn::*hysteresis;
    std::int32_t CAnalogIn::*step;
    std::int32_t CAnalogIn::*percentMin;
    std::int32_t CAnalogIn::*percentMax;
    std::int32_t CAnalogIn::*invert;
    std::int32_t CAnalogIn::*offset;
    std::int32_t CAnalogIn::*cyclic;
    std::int32_t CAnalogIn::*cyclicTime;
    float CAnalogIn::*minimum;
    float CAnalogIn::*maximum;
};

constexpr ChannelFields kFields[CAnalogInDlg::kChannels] = {
    {&CAnalogIn::field20, &CAnalogIn::field1, &CAnalogIn::field9, &CAnalogIn::field7,
     &CAnalogIn::sendStepA, &CAnalogIn::field26, &CAnalogIn::field27, &CAnalogIn::field28,
     &CAnalogIn::field29, &CAnalogIn::field3, &CAnalogIn::field5, &CAnalogIn::field22,
     &CAnalogIn::field23},
    {&CAnalogIn::field21, &CAnalogIn::field2, &CAnalogIn::field10, &CAnalogIn::field8,
     &CAnalogIn::sendStepB, &CAnalogIn::field30, &CAnalogIn::field31, &CAnalogIn::field32,
     &CAnalogIn::field33, &CAnalogIn::field4, &CAnalogIn::field6, &CAnalogIn::field24,
     &CAnalogIn::field25},
};

template <class W>
W* Make(W* widget, const char* base, int channel) {
    widget->setObjectName(ChannelName(base, channel));
    return widget;
}

QLabel* ChannelCaption(int text, QWidget* parent, const char* base, int channel) {
    return Make(Caption(text, parent), base, channel);
}

QLineEdit* Edit(QWidget* parent, const char* base, int channel) {
    auto* edit = Make(new QLineEdit(parent), base, channel);
    edit->setMaximumWidth(90);
    return edit;
}

void SetShown(std::initializer_list<QWidget*> widgets, bool show) {
    for (QWidget* w : widgets) w->setVisible(show);
}

// The ends of a measuring range are stored as floats: a value a float cannot hold as typed is
// refused with the nearest ones it can.
void ExchangeRangeEnd(DataExchange& dx, QLineEdit* edit, double& shown) {
    auto stored = static_cast<float>(shown);
    dx.Text(edit, stored);
    if (dx.Saving() && !dx.Failed()) shown = ShortestDecimal(stored);
}

ChannelRange RangeOf(const CAnalogIn& a, int channel) {
    const ChannelFields& f = kFields[channel];
    return {a.*f.rangeType, ShortestDecimal(a.*f.minimum), ShortestDecimal(a.*f.maximum)};
}

bool SameRange(const ChannelRange& a, const ChannelRange& b) {
    return a.type == b.type &&
           (a.type == kPt1000 || (a.minimum == b.minimum && a.maximum == b.maximum));
}

// The whole units that show `shown` exactly in `range` and lie within `bounds`; none when the
// range has no such units (an empty range has none at all).
template <class ShownOf>
std::optional<std::int32_t> UnitsShowing(const ChannelRange& range, double units, double shown,
                                         UnitBounds bounds, ShownOf shownOf) {
    if (range.type != kPt1000 && !(range.minimum < range.maximum)) return std::nullopt;
    if (!std::isfinite(units)) return std::nullopt;
    const std::int32_t whole = IntegerPart(std::round(units));
    if (whole < bounds.lowest || whole > bounds.highest || shownOf(whole) != shown)
        return std::nullopt;
    return whole;
}

std::optional<std::int32_t> SwitchPointIn(const ChannelRange& r, double shown) {
    return UnitsShowing(r, SwitchPointUnits(r.type, r.minimum, r.maximum, shown), shown,
                        SwitchPointBounds(r.type), [&](std::int32_t whole) {
                            return ShownSwitchPoint(r.type, r.minimum, r.maximum, whole);
                        });
}

std::optional<std::int32_t> HysteresisIn(const ChannelRange& r, double shown) {
    if (shown == 0) return 0;  // none stays none in any range
    const double units = r.type == kPt1000
                             ? shown * kTenthsPerDegree
                             : shown * UnitsOf(r.type).scale / (r.maximum - r.minimum);
    return UnitsShowing(r, units, shown, HysteresisBounds(r.type), [&](std::int32_t whole) {
        return ShownHysteresis(r.type, r.minimum, r.maximum, whole);
    });
}

// The lead's switch point as a member with `target` stores it: the same units in the same range,
// else the units that show the same value there.
std::optional<std::int32_t> MemberSwitchPoint(const CAnalogIn& lead, int channel,
                                              const ChannelRange& target) {
    const ChannelRange own = RangeOf(lead, channel);
    const std::int32_t units = lead.*kFields[channel].switchPoint;
    if (SameRange(own, target)) return units;
    return SwitchPointIn(target, ShownSwitchPoint(own.type, own.minimum, own.maximum, units));
}

std::optional<std::int32_t> MemberHysteresis(const CAnalogIn& lead, int channel,
                                             const ChannelRange& target) {
    const ChannelRange own = RangeOf(lead, channel);
    const std::int32_t units = lead.*kFields[channel].hysteresis;
    if (SameRange(own, target)) return units;
    return HysteresisIn(target, ShownHysteresis(own.type, own.minimum, own.maximum, units));
}

}  // namespace

CAnalogInDlg::CAnalogInDlg(QWidget* parent)
    : DeviceDialog(kResource, {.deferredCheck = true}, parent) {
    auto* row = new QHBoxLayout;
    row->addWidget(BuildChannel(0));
    row->addWidget(BuildChannel(1));
    Body()->addLayout(row);
    Body()->addStretch(1);
}

QGroupBox* CAnalogInDlg::BuildChannel(int channel) {
    auto* group = new QGroupBox(
        QStr(LoadString(channel == 0 ? dlg_text::kChannelA : dlg_text::kChannelB)), this);
    group->setObjectName(ChannelName("channel", channel));
    auto* grid = new QGridLayout(group);
    Channel& c = channels_[channel];

    c.range = Make(new QComboBox(group), "range", channel);
    grid->addWidget(c.range, 0, 0, 1, 4);

    c.valueRangeCaption = ChannelCaption(input_text::kValueRange, group, "valueRange", channel);
    c.minimum = Edit(group, "minimum", channel);
    c.rangeTo = ChannelCaption(input_text::kRangeTo, group, "rangeTo", channel);
    c.maximum = Edit(group, "maximum", channel);
    grid->addWidget(c.valueRangeCaption, 1, 0);
    grid->addWidget(c.minimum, 1, 1);
    grid->addWidget(c.rangeTo, 1, 2);
    grid->addWidget(c.maximum, 1, 3);

    c.sendMode = new QButtonGroup(group);
    const int modeTexts[] = {input_text::kSendSwitching, input_text::kSendValue,
                             input_text::kSendPercentage};
    const char* modeNames[] = {"sendSwitching", "sendValue", "sendPercentage"};
    for (int mode = 0; mode < 3; ++mode) {
        auto* radio = Make(new QRadioButton(QStr(LoadString(modeTexts[mode])), group),
                           modeNames[mode], channel);
        c.sendModes[static_cast<std::size_t>(mode)] = radio;
        c.sendMode->addButton(radio, mode);
        grid->addWidget(radio, 2 + mode, 0, 1, 4);
        OnUserChange(radio, [this] { ApplyVisibility(); });
    }

    c.switchPointCaption =
        ChannelCaption(input_text::kSwitchPoint, group, "switchPointCaption", channel);
    c.switchPoint = Edit(group, "switchPoint", channel);
    c.hysteresisCaption =
        ChannelCaption(input_text::kHysteresis, group, "hysteresisCaption", channel);
    c.hysteresis = Edit(group, "hysteresis", channel);
    grid->addWidget(c.switchPointCaption, 5, 0);
    grid->addWidget(c.switchPoint, 5, 1);
    grid->addWidget(c.hysteresisCaption, 5, 2);
    grid->addWidget(c.hysteresis, 5, 3);

    c.step = MakeSendStepSlider(group, ChannelName("step", channel));
    grid->addWidget(c.step.maxCaption, 6, 0);
    grid->addWidget(c.step.slider, 6, 1, 1, 2);
    grid->addWidget(c.step.minCaption, 6, 3);

    c.percentMinCaption =
        ChannelCaption(input_text::kPercentMin, group, "percentMinCaption", channel);
    c.percentMin = Edit(group, "percentMin", channel);
    c.percentMaxCaption =
        ChannelCaption(input_text::kPercentMax, group, "percentMaxCaption", channel);
    c.percentMax = Edit(group, "percentMax", channel);
    c.invert = Make(new QCheckBox(QStr(LoadString(input_text::kInvert)), group), "invert", channel);
    grid->addWidget(c.percentMinCaption, 7, 0);
    grid->addWidget(c.percentMin, 7, 1);
    grid->addWidget(c.percentMaxCaption, 7, 2);
    grid->addWidget(c.percentMax, 7, 3);
    grid->addWidget(c.invert, 8, 0, 1, 4);

    c.offsetCaption = ChannelCaption(input_text::kOffset, group, "offsetCaption", channel);
    c.offset = Edit(group, "offset", channel);
    grid->addWidget(c.offsetCaption, 9, 0);
    grid->addWidget(c.offset, 9, 1);

    auto* cyclicRow = new QGridLayout;
    c.cyclic = MakeCyclicSendControls(group, cyclicRow, 0, ChannelName("cyclic", channel));
    grid->addLayout(cyclicRow, 10, 0, 1, 4);
    grid->setRowStretch(11, 1);

    OnUserChange(c.range, [this, channel] { OnRangeChosen(channel); });
    OnUserChange(c.cyclic.cyclic, [this, channel] {
        ApplyCyclicRule(channels_[channel].cyclic, comp->analogIn.*kFields[channel].cyclicTime);
    });
    return group;
}

bool CAnalogInDlg::NewFirmware() const {
    return comp->swMajor > kLastOldFirmware;
}

void CAnalogInDlg::LoadShown(int channel) {
    const CAnalogIn& a = comp->analogIn;
    const ChannelFields& f = kFields[channel];
    Shown& s = shown_[channel];
    const int range = a.*f.rangeType;
    s.minimum = ShortestDecimal(a.*f.minimum);
    s.maximum = ShortestDecimal(a.*f.maximum);
    s.switchPoint = ShownSwitchPoint(range, s.minimum, s.maximum, a.*f.switchPoint);
    s.hysteresis = ShownHysteresis(range, s.minimum, s.maximum, a.*f.hysteresis);
    s.percentMin = a.*f.percentMin;
    s.percentMax = a.*f.percentMax;
    s.invert = a.*f.invert;
    s.offset = ShownOffset(a.*f.offset);
    s.cyclic = a.*f.cyclic;
}

bool CAnalogInDlg::OnInitDialog() {
    for (int channel = 0; channel < kChannels; ++channel) LoadShown(channel);
    // The levels are looked up on a copy: opening changes nothing.
    CAnalogIn levels;
    levels.CopyFrom(comp->analogIn);
    levels.FindSliderLevels();
    shown_[0].step = levels.sendStepA;
    shown_[1].step = levels.sendStepB;
    DeviceDialog::OnInitDialog();

    const int rangeTypes = NewFirmware() ? kRangeTypes : kRangeTypes - 1;
    for (int channel = 0; channel < kChannels; ++channel) {
        Channel& c = channels_[channel];
        const ChannelFields& f = kFields[channel];
        for (int range = 0; range < rangeTypes; ++range)
            c.range->addItem(QStr(LoadString(input_text::kFirstRange + range)));
        const int stored = comp->analogIn.*f.rangeType;
        c.range->setCurrentIndex(stored >= 0 && stored < rangeTypes ? stored : -1);
        if (QAbstractButton* mode = c.sendMode->button(comp->analogIn.*f.sendMode))
            mode->setChecked(true);
        c.range->setPlaceholderText(QString::number(stored));
        MarkFilled(c.range);
        // A connected channel keeps what it sends.
        for (QRadioButton* radio : c.sendModes) {
            radio->setEnabled(!comp->HasTarget(channel));
            MarkFilled(radio);
        }
    }
    ApplyVisibility();
    return true;
}

void CAnalogInDlg::DoDataExchange(DataExchange& dx) {
    for (int channel = 0; channel < kChannels; ++channel) {
        Channel& c = channels_[channel];
        Shown& s = shown_[channel];
        if (Exchanged(dx, c.minimum)) {
            ExchangeRangeEnd(dx, c.minimum, s.minimum);
            ExchangeRangeEnd(dx, c.maximum, s.maximum);
        }
        if (Exchanged(dx, c.switchPoint)) {
            dx.Text(c.switchPoint, s.switchPoint);
            dx.Text(c.hysteresis, s.hysteresis);
        }
        if (Exchanged(dx, c.percentMin)) {
            dx.Text(c.percentMin, s.percentMin);
            dx.MinMax(s.percentMin, 0, kMaxPercent);
            dx.Text(c.percentMax, s.percentMax);
            dx.MinMax(s.percentMax, 0, kMaxPercent);
        }
        dx.Check(c.invert, s.invert);
        if (Exchanged(dx, c.offset)) {
            dx.Text(c.offset, s.offset);
            dx.MinMaxDouble(s.offset, -kMaxInputOffset, kMaxInputOffset);
            dx.InSteps(s.offset, kTenthsPerDegree);
        }
        dx.Check(c.cyclic.cyclic, s.cyclic);
        dx.Slider(c.step.slider, s.step);
    }
}

// A field the chosen range or send mode hides is not read at OK: what the user typed there
// before choosing is neither judged nor stored, and the field keeps what it showed at opening.
bool CAnalogInDlg::Exchanged(const DataExchange& dx, const QWidget* field) const {
    return !dx.Saving() || Visible(field);
}

int CAnalogInDlg::SelectedRange(int channel) const {
    const int index = channels_[channel].range->currentIndex();
    return index >= 0 ? index : comp->analogIn.*kFields[channel].rangeType;
}

int CAnalogInDlg::SelectedSendMode(int channel) const {
    const int mode = channels_[channel].sendMode->checkedId();
    return mode >= 0 ? mode : comp->analogIn.*kFields[channel].sendMode;
}

// The PT 1000 sends no percentage.
void CAnalogInDlg::OnRangeChosen(int channel) {
    Channel& c = channels_[channel];
    if (SelectedRange(channel) == kPt1000 && SelectedSendMode(channel) == kSendPercentage)
        c.sendModes[kSendSwitching]->setChecked(true);
    ShowHeldInChosenRange(channel);
    ApplyVisibility();
}

// The switch point and the hysteresis keep their numbers in a newly chosen range; where its units
// do not hold them they show at once what OK will store, not change unseen at OK. Once the range
// and its ends are back as stored, what the window moved and the user left alone shows again as
// it opened, and keeps its stored value.
void CAnalogInDlg::ShowHeldInChosenRange(int channel) {
    Channel& c = channels_[channel];
    if (!RangeTouched(channel)) {
        GiveBackMovedValues(channel);
        return;
    }
    const int range = SelectedRange(channel);
    double minimum = 0, maximum = 0, value = 0;
    if (range != kPt1000 && !(ReadDecimal(c.minimum->text(), minimum) &&
                              ReadDecimal(c.maximum->text(), maximum) && minimum < maximum))
        return;
    const auto held = [](double units) { return QString::fromStdString(DecimalText(units)); };
    if (ReadDecimal(c.switchPoint->text(), value)) {
        const std::int32_t units = StoredSwitchPoint(range, minimum, maximum, value);
        ShowMovedValue(c.switchPoint, held(ShownSwitchPoint(range, minimum, maximum, units)));
    }
    if (ReadDecimal(c.hysteresis->text(), value)) {
        const std::int32_t units = StoredHysteresis(range, minimum, maximum, value);
        ShowMovedValue(c.hysteresis, held(ShownHysteresis(range, minimum, maximum, units)));
    }
}

// Shows the value the window moved into the chosen range; remembers what the field showed while
// the user had not touched it.
void CAnalogInDlg::ShowMovedValue(QLineEdit* edit, const QString& text) {
    if (text == edit->text()) return;
    const auto it = std::find_if(moved_.begin(), moved_.end(),
                                 [edit](const MovedValue& m) { return m.edit == edit; });
    if (it == moved_.end()) {
        if (!UserTouched(edit)) moved_.push_back({edit, edit->text(), text});
    } else if (it->shown == edit->text()) {
        it->shown = text;
    } else {
        moved_.erase(it);  // typed since: the user's
    }
    edit->setText(text);
}

void CAnalogInDlg::GiveBackMovedValues(int channel) {
    Channel& c = channels_[channel];
    for (auto it = moved_.begin(); it != moved_.end();) {
        const bool ours = it->edit == c.switchPoint || it->edit == c.hysteresis;
        if (!ours) {
            ++it;
            continue;
        }
        if (it->edit->text() == it->shown) it->edit->setText(it->opening);
        it = moved_.erase(it);
    }
}

void CAnalogInDlg::ApplyVisibility() {
    for (int channel = 0; channel < kChannels; ++channel) ApplyChannelVisibility(channel);
    if (InSelectionMode()) ApplyGroupRules();
    for (int channel = 0; channel < kChannels; ++channel)
        ApplyCyclicRule(channels_[channel].cyclic, comp->analogIn.*kFields[channel].cyclicTime);
}

void CAnalogInDlg::ApplyChannelVisibility(int channel) {
    Channel& c = channels_[channel];
    const int mode = SelectedSendMode(channel);
    const bool pt1000 = SelectedRange(channel) == kPt1000;
    c.range->show();
    c.sendModes[kSendSwitching]->show();
    c.sendModes[kSendValue]->show();
    c.sendModes[kSendPercentage]->setVisible(NewFirmware() && !pt1000);
    SetShown({c.switchPointCaption, c.switchPoint, c.hysteresisCaption, c.hysteresis},
             mode == kSendSwitching);
    ShowSendStepSlider(c.step, mode == kSendValue || mode == kSendPercentage);
    SetShown({c.percentMinCaption, c.percentMin, c.percentMaxCaption, c.percentMax, c.invert},
             mode == kSendPercentage && !pt1000);
    SetShown({c.valueRangeCaption, c.minimum, c.rangeTo, c.maximum},
             (mode == kSendSwitching || mode == kSendValue) && !pt1000);
    SetShown({c.offsetCaption, c.offset}, pt1000);
}

std::array<CAnalogInDlg::GroupUse, CAnalogInDlg::kChannels> CAnalogInDlg::UseInGroup(
    bool& mixedVersions) const {
    std::vector<CComp*> group = GroupMembers();
    group.push_back(comp);
    std::array<GroupUse, kChannels> use{};
    bool oldFirmware = false;
    bool newFirmware = false;
    for (const CComp* member : group) {
        oldFirmware = oldFirmware || member->swMajor <= kLastOldFirmware;
        newFirmware = newFirmware || member->swMajor > kLastOldFirmware;
        for (int channel = 0; channel < kChannels; ++channel) {
            const ChannelFields& f = kFields[channel];
            GroupUse& u = use[static_cast<std::size_t>(channel)];
            u.connected = u.connected || member->HasTarget(channel);
            u.pt1000 = u.pt1000 || member->analogIn.*f.rangeType == kPt1000;
            const int mode = member->analogIn.*f.sendMode;
            if (mode >= 0 && mode < 3) u.sendModes[static_cast<std::size_t>(mode)] = true;
        }
    }
    mixedVersions = oldFirmware && newFirmware;
    return use;
}

// Settings some member cannot take are hidden, and hidden settings are not copied.
void CAnalogInDlg::ApplyGroupRules() {
    bool mixed = false;
    const auto use = UseInGroup(mixed);
    for (int channel = 0; channel < kChannels; ++channel) {
        Channel& c = channels_[channel];
        const GroupUse& u = use[static_cast<std::size_t>(channel)];
        bool locked = false;
        if (!mixed && u.connected) c.sendModes[kSendPercentage]->hide();
        if (mixed) {
            // Old members know neither the PT 1000 nor the percentage.
            SetShown({c.range, c.sendModes[kSendPercentage], c.percentMinCaption, c.percentMin,
                      c.percentMaxCaption, c.percentMax, c.invert, c.offsetCaption, c.offset},
                     false);
            if (u.pt1000 || u.sendModes[kSendPercentage])
                SetShown({c.valueRangeCaption, c.minimum, c.rangeTo, c.maximum}, false);
            locked = u.sendModes[kSendPercentage];
        }
        HideForGroup(channel, u, locked);
    }
}

void CAnalogInDlg::HideForGroup(int channel, const GroupUse& use, bool locked) {
    Channel& c = channels_[channel];
    const bool fixed = use.connected || locked;
    c.sendModes[kSendSwitching]->setVisible(!fixed);
    c.sendModes[kSendValue]->setVisible(!fixed);
    if (!fixed) return;
    const auto& modes = use.sendModes;
    if (modes[kSendValue] || modes[kSendPercentage])
        SetShown({c.switchPointCaption, c.switchPoint, c.hysteresisCaption, c.hysteresis}, false);
    if (modes[kSendSwitching]) ShowSendStepSlider(c.step, false);
    if (modes[kSendSwitching] || modes[kSendValue])
        SetShown({c.percentMinCaption, c.percentMin, c.percentMaxCaption, c.percentMax, c.invert},
                 false);
}

// ---- accepting ----------------------------------------------------------------------------------

bool CAnalogInDlg::CheckChannel(int channel) const {
    if (SelectedSendMode(channel) != kSendSwitching) return true;
    const Shown& s = shown_[channel];
    const Channel& c = channels_[channel];
    // A value shown as stored goes back unchanged: only a typed one, or one a typed range
    // measures anew, is checked.
    const bool pointTyped = ChangedShown(c.switchPoint) || RangeTouched(channel);
    const bool hysteresisTyped = HysteresisChanges(channel);
    if (SelectedRange(channel) == kPt1000) {
        if (pointTyped &&
            (s.switchPoint < kLowestSwitchPoint || s.switchPoint > kHighestSwitchPoint)) {
            RefuseFields(UiOf(Program()), {c.switchPoint},
                         input_text::kBadTemperatureSwitchPointA + channel, MB_OK | MB_ICONWARNING);
            return false;
        }
        if (hysteresisTyped && (s.hysteresis < kMinHysteresis || s.hysteresis > kMaxHysteresis)) {
            RefuseFields(UiOf(Program()), {c.hysteresis}, input_text::kBadHysteresisA + channel,
                         MB_OK | MB_ICONWARNING);
            return false;
        }
        return CheckSwitchPointHeld(channel) && CheckHysteresisHeld(channel);
    }
    if (pointTyped && (s.switchPoint < s.minimum || s.switchPoint > s.maximum)) {
        RefuseFields(UiOf(Program()), {c.switchPoint, c.minimum, c.maximum},
                     input_text::kBadSwitchPointA + channel, MB_OK | MB_ICONWARNING);
        return false;
    }
    if (hysteresisTyped && (s.hysteresis < 0 || s.hysteresis > s.maximum - s.minimum)) {
        RefuseFields(UiOf(Program()), {c.hysteresis, c.minimum, c.maximum},
                     input_text::kBadHysteresisA + channel, MB_OK | MB_ICONWARNING);
        return false;
    }
    return CheckSwitchPointHeld(channel) && CheckHysteresisHeld(channel);
}

namespace {

// The two values nearest `units` that the device's whole units (from `lowest` up) hold, as a
// field shows them; none when `shown` is such a value.
struct HeldNeighbours {
    bool held = true;
    QString below, above;
};

// A decimal text's value as its significant digits and a power of ten ("-12,30" is "-123e-1"),
// read from the digits themselves; none for what is no decimal.
std::optional<std::string> DecimalDigits(const QString& text) {
    static const QRegularExpression decimal(
        QStringLiteral("^([+-]?)([0-9]*)(?:[.,]([0-9]*))?(?:[eE]([+-]?[0-9]{1,5}))?$"));
    const QRegularExpressionMatch match = decimal.match(text.trimmed());
    if (!match.hasMatch() || match.captured(2).size() + match.captured(3).size() == 0)
        return std::nullopt;
    QString digits = match.captured(2) + match.captured(3);
    long long exponent = match.captured(4).toLongLong() - match.captured(3).size();
    digits.remove(QRegularExpression(QStringLiteral("^0+")));
    while (digits.endsWith(QLatin1Char('0'))) {
        digits.chop(1);
        ++exponent;
    }
    if (digits.isEmpty()) return std::string("0");
    const bool negative = match.captured(1) == QLatin1String("-");
    return std::string(negative ? "-" : "")
        .append(digits.toStdString())
        .append("e")
        .append(std::to_string(exponent));
}

// Whether the typed text is the held value to the last digit typed: a digit far behind the
// value, which the double the text became cannot tell from it, is not.
bool TypedAsHeld(const QString& typed, double held) {
    const std::optional<std::string> digits = DecimalDigits(typed);
    if (!digits || *digits == "0") return digits.has_value() && held == 0;
    const long long exponent = std::stoll(digits->substr(digits->find('e') + 1));
    const int places = static_cast<int>(std::clamp(-exponent, 0LL, 30LL));
    return DecimalDigits(QString::fromStdString(DecimalText(held, places))) == digits;
}

// The two whole units within `bounds` that lie nearest `units`, one below the other.
std::pair<std::int32_t, std::int32_t> UnitsBeside(double units, UnitBounds bounds) {
    const auto within = [&](double u) {
        return std::clamp(IntegerPart(u), bounds.lowest, bounds.highest);
    };
    std::int32_t below = within(std::floor(units));
    std::int32_t above = within(std::ceil(units));
    if (below == above) {
        if (above < bounds.highest) {
            ++above;
        } else {
            --below;
        }
    }
    return {below, above};
}

// The held value nearest the typed one, or the two whole units beside it within `bounds` (the
// units the device takes), which the field then takes as offered.
template <class ShownOf>
HeldNeighbours NearestHeld(const QString& typed, double shown, double units, UnitBounds bounds,
                           ShownOf shownOf) {
    const std::int32_t nearest = IntegerPart(std::round(units));
    // What the arithmetic of the conversion leaves over: within a millionth of a unit and within
    // the value's own last digits (a unit far wider than the value would pass any value); and
    // every digit typed is the held value's.
    const double unit = std::fabs(shownOf(nearest + 1) - shownOf(nearest));
    const double slack = std::min(unit * 1e-6, 1e-12 * std::max(1.0, std::fabs(shown)));
    if (nearest >= bounds.lowest && nearest <= bounds.highest &&
        std::fabs(shownOf(nearest) - shown) <= slack && TypedAsHeld(typed, shownOf(nearest)))
        return {};
    const auto [below, above] = UnitsBeside(units, bounds);
    const auto text = [&](std::int32_t whole) {
        return QString::fromStdString(DecimalText(shownOf(whole)));
    };
    return {false, text(below), text(above)};
}

// A typed value is refused by its own field's name. One the user left alone that a typed range
// end (`rangeEnd`, none when the range was chosen) moved off the units is refused by the name of
// that range field, saying which value it is.
bool RefuseUnlessHeld(Ui& ui, QLineEdit* field, bool typed, QLineEdit* rangeEnd, int movedText,
                      const HeldNeighbours& nearest) {
    if (nearest.held) return true;
    if (typed || !rangeEnd) {
        RefuseInexact(ui, field, nearest.below, nearest.above);
        return false;
    }
    const std::string text = Format(LoadString(movedText), StdStr(field->text()).c_str(),
                                    StdStr(nearest.below).c_str(), StdStr(nearest.above).c_str());
    RefuseField(ui, rangeEnd, movedText, QStr(text));
    return false;
}

}  // namespace

// A switch point and a hysteresis the device's units do not hold are refused with the two nearest
// values they hold: typed ones, and shown ones whose units a typed range end would move.
bool CAnalogInDlg::CheckSwitchPointHeld(int channel) const {
    const Shown& s = shown_[channel];
    const Channel& c = channels_[channel];
    if (!ChangedShown(c.switchPoint) && !RangeTouched(channel)) return true;
    const int range = SelectedRange(channel);
    const HeldNeighbours nearest = NearestHeld(
        c.switchPoint->text(), s.switchPoint,
        SwitchPointUnits(range, s.minimum, s.maximum, s.switchPoint),
        SwitchPointBounds(range),
        [&](std::int32_t units) { return ShownSwitchPoint(range, s.minimum, s.maximum, units); });
    return RefuseUnlessHeld(UiOf(Program()), c.switchPoint, ChangedShown(c.switchPoint),
                            TypedRangeEnd(channel), input_text::kSwitchPointMoved, nearest);
}

// On the voltage and current ranges the device keeps at least one unit of hysteresis: less is
// refused too, not stored as one unit.
bool CAnalogInDlg::CheckHysteresisHeld(int channel) const {
    const Shown& s = shown_[channel];
    const Channel& c = channels_[channel];
    if (!HysteresisChanges(channel)) return true;
    const int range = SelectedRange(channel);
    const bool pt1000 = range == kPt1000;
    const double units = pt1000 ? s.hysteresis * kTenthsPerDegree
                                : s.hysteresis * UnitsOf(range).scale / (s.maximum - s.minimum);
    const HeldNeighbours nearest = NearestHeld(
        c.hysteresis->text(), s.hysteresis, units, HysteresisBounds(range),
        [&](std::int32_t whole) { return ShownHysteresis(range, s.minimum, s.maximum, whole); });
    return RefuseUnlessHeld(UiOf(Program()), c.hysteresis, ChangedShown(c.hysteresis),
                            TypedRangeEnd(channel), input_text::kHysteresisMoved, nearest);
}

// No hysteresis stays none in any range: only a typed one, or one a new range measures anew,
// reaches the device changed.
bool CAnalogInDlg::HysteresisChanges(int channel) const {
    const Channel& c = channels_[channel];
    if (ChangedShown(c.hysteresis)) return true;
    return RangeTouched(channel) && comp->analogIn.*kFields[channel].hysteresis != 0;
}

bool CAnalogInDlg::RangeTouched(int channel) const {
    const Channel& c = channels_[channel];
    return AnyChangedShown({c.range, c.minimum, c.maximum});
}

QLineEdit* CAnalogInDlg::TypedRangeEnd(int channel) const {
    const Channel& c = channels_[channel];
    if (ChangedShown(c.minimum)) return c.minimum;
    return ChangedShown(c.maximum) ? c.maximum : nullptr;
}

// What the user typed or chose on the channel: its checks apply only then.
bool CAnalogInDlg::ChannelTouched(int channel) const {
    const Channel& c = channels_[channel];
    return AnyChangedShown({c.range, c.minimum, c.maximum, c.switchPoint, c.hysteresis, c.percentMin,
                       c.percentMax, c.sendModes[0], c.sendModes[1], c.sendModes[2]});
}

bool CAnalogInDlg::CheckValues() {
    for (int channel = 0; channel < kChannels; ++channel) {
        const Shown& s = shown_[channel];
        const Channel& c = channels_[channel];
        // The switch point and hysteresis are kept in units of the range: typed ones need one.
        if (AnyChangedShown({c.minimum, c.maximum, c.switchPoint, c.hysteresis}) &&
            !(s.minimum < s.maximum)) {
            RefuseFields(UiOf(Program()), {channels_[channel].minimum, channels_[channel].maximum},
                         input_text::kBadRangeA + channel, MB_OK | MB_ICONWARNING);
            return false;
        }
    }
    for (int channel = 0; channel < kChannels; ++channel) {
        if (ChannelTouched(channel) && !CheckChannel(channel)) return false;
    }
    if (!CheckMembersHold()) return false;
    for (int channel = 0; channel < kChannels; ++channel) {
        const Shown& s = shown_[channel];
        if (ChannelTouched(channel) && NewFirmware() &&
            SelectedSendMode(channel) == kSendPercentage && s.percentMax < s.percentMin) {
            RefuseFields(UiOf(Program()),
                         {channels_[channel].percentMin, channels_[channel].percentMax},
                         input_text::kBadPercentRangeA + channel, MB_OK | MB_ICONWARNING);
            return false;
        }
    }
    const CyclicSendControls& a = channels_[0].cyclic;
    const CyclicSendControls& b = channels_[1].cyclic;
    if (!doc || !AnyTouched({a.cyclic, a.time, b.cyclic, b.time})) return true;
    // Old firmware sends both channels cyclically only at one common time.
    CComp trial(*comp);
    trial.analogIn.CopyFrom(Values());
    const bool timesDiffer =
        trial.analogIn.*kFields[0].cyclicTime != trial.analogIn.*kFields[1].cyclicTime;
    return !(doc->CheckAnalogInCyclicSend(&trial) && timesDiffer);
}

CAnalogIn CAnalogInDlg::Values() const {
    CAnalogIn v;
    v.CopyFrom(comp->analogIn);
    for (int channel = 0; channel < kChannels; ++channel) {
        const ChannelFields& f = kFields[channel];
        const Shown& s = shown_[channel];
        const Channel& c = channels_[channel];
        // What the user left alone keeps its stored value, also one the controls cannot show;
        // the switch point and the hysteresis follow the range they are stored in.
        const int range = SelectedRange(channel);
        const bool rangeTouched = RangeTouched(channel);
        if (ChangedShown(c.range)) v.*f.rangeType = range;
        if (ChangedShown(c.minimum)) v.*f.minimum = static_cast<float>(s.minimum);
        if (ChangedShown(c.maximum)) v.*f.maximum = static_cast<float>(s.maximum);
        if (AnyChangedShown({c.sendModes[0], c.sendModes[1], c.sendModes[2]})) {
            v.*f.sendMode = SelectedSendMode(channel);
        }
        v.*f.cyclic = s.cyclic;
        v.*f.percentMin = s.percentMin;
        v.*f.percentMax = s.percentMax;
        v.*f.invert = s.invert;
        if (ChangedShown(c.offset)) v.*f.offset = StoredOffset(s.offset);
        if (rangeTouched || ChangedShown(c.switchPoint)) {
            v.*f.switchPoint = StoredSwitchPoint(range, s.minimum, s.maximum, s.switchPoint);
        }
        if (HysteresisChanges(channel)) {
            v.*f.hysteresis = StoredHysteresis(range, s.minimum, s.maximum, s.hysteresis);
        }
        const QSlider* time = c.cyclic.time;
        v.*f.cyclicTime = TouchedValue(time, v.*f.cyclicTime, TimeSliderValue(time));
    }
    // A channel's send parameters stay as stored until the user moves its slider.
    const std::vector<SendStepSet> sets{
        {channels_[0].step.slider, {&v.sendStepA, &v.sendParam1A, &v.sendParam2A, &v.sendParam3A}},
        {channels_[1].step.slider, {&v.sendStepB, &v.sendParam1B, &v.sendParam2B, &v.sendParam3B}}};
    ApplyTouchedSendSteps(sets, [&v, this] {
        v.sendStepA = shown_[0].step;
        v.sendStepB = shown_[1].step;
        v.ApplySliderLevels();
    });
    return v;
}

void CAnalogInDlg::WriteBack() {
    withoutLoad = 1;
    comp->analogIn.CopyFrom(Values());
    ApplyToGroup([this](CComp& member) { CopyToMember(member); });
}

bool CAnalogInDlg::Visible(const QWidget* w) const {
    return w->isVisibleTo(this);
}

// What a member takes: of what the window shows, what the user changed, as the lead stored it
// (a new range carries the values given in its units along); it keeps everything else.
void CAnalogInDlg::CopyToMember(CComp& member) const {
    CAnalogIn& m = member.analogIn;
    const CAnalogIn& a = comp->analogIn;
    for (int channel = 0; channel < kChannels; ++channel) CopyChannelToMember(channel, m);
    auto shownStep = [this](int channel) -> const QSlider* {
        const QSlider* slider = channels_[channel].step.slider;
        return Visible(slider) ? slider : nullptr;
    };
    const std::vector<SendStepSet> sets{
        {shownStep(0), {&m.sendStepA, &m.sendParam1A, &m.sendParam2A, &m.sendParam3A}},
        {shownStep(1), {&m.sendStepB, &m.sendParam1B, &m.sendParam2B, &m.sendParam3B}}};
    ApplyTouchedSendSteps(sets, [&m, &a] {
        m.FindSliderLevels();
        m.sendStepA = a.sendStepA;
        m.sendStepB = a.sendStepB;
        m.ApplySliderLevels();
    });
}

bool CAnalogInDlg::ChangedShown(const QWidget* w) const {
    return w && Visible(w) && UserTouched(w);
}

bool CAnalogInDlg::AnyChangedShown(std::initializer_list<const QWidget*> controls) const {
    return std::any_of(controls.begin(), controls.end(),
                       [this](const QWidget* w) { return ChangedShown(w); });
}

bool CAnalogInDlg::CopiesRangeEnds(int channel) const {
    const Channel& c = channels_[channel];
    return ChangedShown(c.range) || ChangedShown(c.minimum) || ChangedShown(c.maximum);
}

// A member whose range the lead's replaces takes the switch point and hysteresis measured in it
// too, so that it shows what the lead shows.
bool CAnalogInDlg::CopiesSwitchPoint(int channel) const {
    const Channel& c = channels_[channel];
    return ChangedShown(c.range) || ChangedShown(c.switchPoint) ||
           (CopiesRangeEnds(channel) && Visible(c.switchPoint));
}

bool CAnalogInDlg::CopiesHysteresis(int channel) const {
    const Channel& c = channels_[channel];
    return ChangedShown(c.range) || ChangedShown(c.hysteresis) ||
           (CopiesRangeEnds(channel) && Visible(c.hysteresis));
}

// A member's range after the copy: the lead's where the user changed it, else its own.
ChannelRange CAnalogInDlg::RangeAfterCopy(int channel, const CAnalogIn& lead,
                                          const CAnalogIn& member) const {
    const ChannelFields& f = kFields[channel];
    CAnalogIn after;
    after.CopyFrom(member);
    if (ChangedShown(channels_[channel].range)) after.*f.rangeType = lead.*f.rangeType;
    if (CopiesRangeEnds(channel)) {
        after.*f.minimum = lead.*f.minimum;
        after.*f.maximum = lead.*f.maximum;
    }
    return RangeOf(after, channel);
}

// A switch point or hysteresis the group takes must show the same value in every member's
// range: one a member's range cannot hold is refused by the field, naming the member.
bool CAnalogInDlg::CheckMembersHold() const {
    const std::vector<CComp*> members = GroupMembers();
    if (members.empty()) return true;
    const CAnalogIn lead = Values();
    for (const CComp* member : members) {
        for (int channel = 0; channel < kChannels; ++channel) {
            const Channel& c = channels_[channel];
            const ChannelRange target = RangeAfterCopy(channel, lead, member->analogIn);
            if (CopiesSwitchPoint(channel) && !MemberSwitchPoint(lead, channel, target)) {
                RefuseForMember(c.switchPoint, input_text::kSwitchPointNotInMember, *member, target);
                return false;
            }
            if (CopiesHysteresis(channel) && !MemberHysteresis(lead, channel, target)) {
                RefuseForMember(c.hysteresis, input_text::kHysteresisNotInMember, *member, target);
                return false;
            }
        }
    }
    return true;
}

void CAnalogInDlg::RefuseForMember(QLineEdit* field, int text, const CComp& member,
                                   const ChannelRange& range) const {
    const bool pt1000 = range.type == kPt1000;
    const std::string low = DecimalText(pt1000 ? kLowestSwitchPoint : range.minimum);
    const std::string high = DecimalText(pt1000 ? kHighestSwitchPoint : range.maximum);
    const std::string message = Format(LoadString(text), StdStr(field->text()).c_str(),
                                       member.GetName().c_str(), low.c_str(), high.c_str());
    RefuseField(UiOf(Program()), field, text, QStr(message));
}

void CAnalogInDlg::CopyChannelToMember(int channel, CAnalogIn& m) const {
    const CAnalogIn& a = comp->analogIn;
    const ChannelFields& f = kFields[channel];
    const Channel& c = channels_[channel];
    auto changed = [this](const QWidget* w) { return ChangedShown(w); };
    const bool newRange = changed(c.range);
    if (newRange) m.*f.rangeType = a.*f.rangeType;
    if (changed(c.offset)) m.*f.offset = a.*f.offset;
    if (CopiesRangeEnds(channel)) {
        m.*f.minimum = a.*f.minimum;
        m.*f.maximum = a.*f.maximum;
    }
    const ChannelRange target = RangeOf(m, channel);
    const bool modeChanged = std::any_of(c.sendModes.begin(), c.sendModes.end(), changed);
    if (modeChanged && Visible(c.sendModes[kSendValue]) &&
        (a.*f.sendMode != kSendPercentage || Visible(c.sendModes[kSendPercentage]))) {
        m.*f.sendMode = a.*f.sendMode;
    }
    // Checked before: the member's range holds them (CheckMembersHold).
    if (CopiesSwitchPoint(channel))
        m.*f.switchPoint = MemberSwitchPoint(a, channel, target).value_or(m.*f.switchPoint);
    if (CopiesHysteresis(channel))
        m.*f.hysteresis = MemberHysteresis(a, channel, target).value_or(m.*f.hysteresis);
    if (changed(c.percentMin)) m.*f.percentMin = a.*f.percentMin;
    if (changed(c.percentMax)) m.*f.percentMax = a.*f.percentMax;
    if (changed(c.invert)) m.*f.invert = a.*f.invert;
    if (changed(c.cyclic.cyclic)) m.*f.cyclic = a.*f.cyclic;
    if (changed(c.cyclic.time)) m.*f.cyclicTime = a.*f.cyclicTime;
}
