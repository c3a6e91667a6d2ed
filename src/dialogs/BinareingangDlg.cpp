/*
 * Two device dialogs that set up cyclic sending, one for binary inputs with two contacts and one
 * for the BOS/COS interface with two sensors. OnInitDialog loads buffers from the component before
 * the base class initialises the controls; the times have no buffer and are read from their
 * sliders when the values are stored. For binary inputs the operating mode decides which contact
 * groups are visible, and Values assembles the result for both CheckValues and WriteBack.
 * WriteBack stores the lead component first, because group members then copy the touched settings
 * from it.
 */
#include "dialogs/BinareingangDlg.h"

#include <algorithm>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

#include "dialogs/DialogParts.h"
#include "dialogs/InputDialogTexts.h"
#include "dialogs/SensorSlotRules.h"
#include "model/Comp.h"
#include "model/DeviceSettingsRules.h"
#include "model/ZinkoDoc.h"
#include "platform/StringTable.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/TimeSlider.h"
#include "ui/UserTouch.h"

namespace {

constexpr int kBinaryInput230V = 19;
constexpr int kBinaryInputBattery = 20;
constexpr int kMotionDetector = 29;

QLabel* Label(int text, QWidget* parent, const char* name) {
    auto* label = new QLabel(QStr(LoadString(text)), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

}  // namespace

// ==== binary inputs ============================================================================

CBinareingangDlg::CBinareingangDlg(QWidget* parent)
    : DeviceDialog(kResource, {.deferredCheck = true}, parent) {
    Body()->addWidget(BuildMode());
    Body()->addWidget(BuildContact(0));
    Body()->addWidget(BuildContact(1));
    Body()->addWidget(BuildOpening());
    Body()->addWidget(BuildDelayFields());
    Body()->addStretch(1);
}

QWidget* CBinareingangDlg::BuildMode() {
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    modeCaption_ = Label(input_text::kModeCaption, box, "modeCaption");
    mode_ = new QComboBox(box);
    mode_->setObjectName(QStringLiteral("mode"));
    // The position in the list is the operating mode itself, as SelectedMode returns it unchanged.
    // The texts therefore have to follow one another from kFirstMode on, in mode order.
    for (int m = 0; m < kModes; ++m) mode_->addItem(QStr(LoadString(input_text::kFirstMode + m)));
    modeNote_ = Label(input_text::kModeLockedNote, box, "modeNote");
    modeNote_->setWordWrap(true);
    grid->addWidget(modeCaption_, 0, 0);
    grid->addWidget(mode_, 0, 1);
    grid->addWidget(modeNote_, 1, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    // Another mode can turn a contact from a button into a switch contact or back, so the contact
    // groups are shown or hidden anew.
    OnUserChange(mode_, [this] { ApplyVisibility(); });
    return box;
}

QGroupBox* CBinareingangDlg::BuildContact(int contact) {
    Contact& c = contacts_[contact];
    c.group = new QGroupBox(
        QStr(LoadString(contact == 0 ? input_text::kContactA : input_text::kContactB)), this);
    c.group->setObjectName(ChannelName("contact", contact));
    auto* grid = new QGridLayout(c.group);
    auto* breakContact = new QRadioButton(QStr(LoadString(input_text::kBreakContact)), c.group);
    auto* makeContact = new QRadioButton(QStr(LoadString(input_text::kMakeContact)), c.group);
    breakContact->setObjectName(ChannelName("breakContact", contact));
    makeContact->setObjectName(ChannelName("makeContact", contact));
    c.kind = new QButtonGroup(c.group);
    // The ids are the stored contact kinds: OnInitDialog finds the button by the stored number and
    // Values reads checkedId back.
    c.kind->addButton(breakContact, 0);
    c.kind->addButton(makeContact, 1);
    // The device decides the contact kind by itself; the setting is only carried along.
    breakContact->hide();
    makeContact->hide();
    grid->addWidget(breakContact, 0, 0);
    grid->addWidget(makeContact, 0, 1);
    c.cyclic = MakeCyclicSendControls(c.group, grid, 1, ChannelName("cyclic", contact));
    OnUserChange(c.cyclic.cyclic, [this, contact] {
        // Brings the new check state into cyclic_ before the rule adjusts the controls. The
        // contact number is captured by value because the handler outlives this method.
        UpdateData(true);
        ApplyContactCyclicRule(contact);
    });
    return c.group;
}

QGroupBox* CBinareingangDlg::BuildOpening() {
    openingGroup_ = new QGroupBox(QStr(LoadString(input_text::kOpeningGroup)), this);
    openingGroup_->setObjectName(QStringLiteral("openingGroup"));
    auto* row = new QHBoxLayout(openingGroup_);
    opening_ = new QSlider(Qt::Horizontal, openingGroup_);
    opening_->setObjectName(QStringLiteral("opening"));
    opening_->setRange(kMinOpening, kMaxOpening);
    opening_->setPageStep(1);
    opening_->setTickPosition(QSlider::TicksBelow);
    // The left end, kMinOpening, stands for the fastest reaction and the right end, kMaxOpening,
    // for the longest battery life.
    row->addWidget(Label(input_text::kFastestReaction, openingGroup_, "openingFast"));
    row->addWidget(opening_, 1);
    row->addWidget(Label(input_text::kLongestBatteryLife, openingGroup_, "openingSlow"));
    return openingGroup_;
}

// Never shown: the edits only carry the component's values through the dialog; the window's
// commit marks their blocks where a value changed.
QWidget* CBinareingangDlg::BuildDelayFields() {
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    const int captions[] = {input_text::kDelay, input_text::kMinimumWait, input_text::kDelayClass};
    const char* names[] = {"delay", "minimumWait", "delayClass"};
    // The loop runs over delays_, so captions and names need an entry for each of its elements, in
    // the order in which OnInitDialog and WriteBack use them: delay, minimum wait, delay class.
    for (std::size_t i = 0; i < delays_.size(); ++i) {
        DelayField& f = delays_[i];
        f.caption = new QLabel(QStr(LoadString(captions[i])), box);
        f.edit = new QLineEdit(box);
        f.edit->setObjectName(QString::fromLatin1(names[i]));
        grid->addWidget(f.caption, static_cast<int>(i), 0);
        grid->addWidget(f.edit, static_cast<int>(i), 1);
        f.caption->hide();
        f.edit->hide();
    }
    return box;
}

std::int32_t CBinareingangDlg::StoredCyclicTime(int contact) const {
    return contact == 0 ? comp->binareingang.cyclicTimeA : comp->binareingang.cyclicTimeB;
}

// Only types 20 and 29 have the opening slider; ApplyVisibility additionally asks for at least one
// switch contact.
bool CBinareingangDlg::HasOpeningBehaviour() const {
    return comp->type == kBinaryInputBattery || comp->type == kMotionDetector;
}

bool CBinareingangDlg::OnInitDialog() {
    // The buffers have to be filled before the base initialisation, which puts them into the
    // controls. Mode, contact kinds and times are not part of the exchange and are set separately.
    const CBinareingang& b = comp->binareingang;
    cyclic_ = {b.cyclicSendA, b.cyclicSendB};
    openingLevel_ = b.openBehaviourLevel;
    delays_[0].value = comp->delayClassCode;
    delays_[1].value = comp->Aux(8);
    delays_[2].value = comp->Aux(9);
    DeviceDialog::OnInitDialog();

    // A stored mode outside the list selects nothing and appears as a bare number in the
    // placeholder. SelectedMode then falls back to the stored value, so confirming the dialog does
    // not change it.
    mode_->setCurrentIndex(b.operatingMode >= 0 && b.operatingMode < kModes ? b.operatingMode : -1);
    mode_->setPlaceholderText(QString::number(b.operatingMode));
    MarkFilled(mode_);
    // A contact that is no switch contact shows no time; its slider stays untouched all the same.
    for (const Contact& contact : contacts_) MarkFilled(contact.cyclic.time);
    const std::int32_t kinds[2] = {b.contactAKind, b.contactBKind};
    for (int contact = 0; contact < 2; ++contact) {
        // A kind other than 0 or 1 has no button, so none gets checked; Values then sees a
        // checkedId of -1 and keeps the stored kind.
        if (QAbstractButton* button = contacts_[contact].kind->button(kinds[contact]))
            button->setChecked(true);
    }
    // While the input is connected the mode is locked: the note appears and the box is disabled.
    const bool connected = comp->HasTarget(-1);
    modeNote_->setVisible(connected);
    mode_->setEnabled(!connected);
    // Has to come after the note's setVisible above, which could otherwise bring it back for a
    // connected motion detector.
    if (comp->type == kMotionDetector) {
        for (QWidget* w : {static_cast<QWidget*>(modeNote_), static_cast<QWidget*>(mode_),
                           static_cast<QWidget*>(modeCaption_)}) {
            w->hide();
        }
    }
    ApplyVisibility();
    // Runs after ApplyVisibility because it only hides contact groups and would be undone by it. A
    // later mode change runs ApplyVisibility alone, which is enough: the mode box is visible only
    // if nothing in the group is connected, and then no contact is hidden here.
    if (InSelectionMode()) ApplyGroupRules();
    return true;
}

void CBinareingangDlg::DoDataExchange(DataExchange& dx) {
    // Covers just the buffered values. Mode, contact kinds and times are missing because Values
    // takes them directly from the controls.
    for (int contact = 0; contact < 2; ++contact) {
        dx.Check(contacts_[contact].cyclic.cyclic, cyclic_[contact]);
    }
    dx.Slider(opening_, openingLevel_);
    for (DelayField& f : delays_) dx.Text(f.edit, f.value);
}

// Returns the chosen mode, or the stored one if nothing is selected, so callers get the
// component's own mode even when the list does not know it.
std::int32_t CBinareingangDlg::SelectedMode() const {
    const int index = mode_->currentIndex();
    return index >= 0 ? index : comp->binareingang.operatingMode;
}

// Shows a contact group only if the mode makes that contact a switch contact. In mode 2 contact A
// is a button and B is not: A's group disappears, B's stays, and the opening slider remains on
// devices that have one. In mode 0 both are buttons and the slider goes as well.
void CBinareingangDlg::ApplyVisibility() {
    const std::int32_t mode = SelectedMode();
    bool anyContact = false;
    for (int contact = 0; contact < 2; ++contact) {
        const bool show = sensorslots::IsSwitchContact(contact, mode);
        contacts_[contact].group->setVisible(show);
        if (show) ApplyContactCyclicRule(contact);
        anyContact = anyContact || show;
    }
    openingGroup_->setVisible(HasOpeningBehaviour() && anyContact);
}

void CBinareingangDlg::ApplyContactCyclicRule(int contact) {
    ApplyCyclicRule(contacts_[contact].cyclic, StoredCyclicTime(contact));
}

void CBinareingangDlg::ApplyGroupRules() {
    std::vector<CComp*> group = GroupMembers();
    // The lead is added by hand, so that its mode and connection count like those of the other
    // members.
    group.push_back(comp);
    bool connected = false;
    bool contactAIsButton = false;  // some member in mode 0, 2 or 3
    bool contactBIsButton = false;  // some member in mode 0 or 3
    // The conditions are gathered over the whole group and may come from different members. If one
    // is connected in mode 1 and another, unconnected, is in mode 2, contact A is hidden for all
    // of them. The stored modes are used here, not the one selected in the box.
    for (const CComp* member : group) {
        const std::int32_t mode = member->binareingang.operatingMode;
        connected = connected || member->HasTarget(-1);
        contactAIsButton = contactAIsButton || !sensorslots::IsSwitchContact(0, mode);
        contactBIsButton = contactBIsButton || !sensorslots::IsSwitchContact(1, mode);
    }
    const bool motion = comp->type == kMotionDetector;
    // In a group the note replaces the mode box instead of standing beside a disabled one; a
    // motion detector shows neither.
    modeNote_->setVisible(!motion && connected);
    mode_->setVisible(!motion && !connected);
    modeCaption_->setVisible(!motion && !connected);
    if (connected && contactAIsButton) contacts_[0].group->hide();
    if (connected && contactBIsButton) contacts_[1].group->hide();
}

// Builds the record as it would be stored, without touching the component. It starts from a copy
// of the stored one, so fields the dialog does not handle survive.
CBinareingang CBinareingangDlg::Values() const {
    CBinareingang v;
    v.CopyFrom(comp->binareingang);
    // Has to be set before the times, which depend on the new mode.
    v.operatingMode = SelectedMode();
    const int kindA = contacts_[0].kind->checkedId();
    const int kindB = contacts_[1].kind->checkedId();
    if (kindA >= 0) v.contactAKind = kindA;
    if (kindB >= 0) v.contactBKind = kindB;
    v.cyclicSendA = cyclic_[0];
    v.cyclicSendB = cyclic_[1];
    v.openBehaviourLevel = openingLevel_;
    const QSlider* timeA = contacts_[0].cyclic.time;
    const QSlider* timeB = contacts_[1].cyclic.time;
    // The time is taken from the slider only if the contact is a switch contact in the new mode
    // and the slider was moved. After a change to mode 2, A's stored time stays, even if its
    // slider had been moved before.
    if (sensorslots::IsSwitchContact(0, v.operatingMode))
        v.cyclicTimeA = TouchedValue(timeA, v.cyclicTimeA, TimeSliderValue(timeA));
    if (sensorslots::IsSwitchContact(1, v.operatingMode))
        v.cyclicTimeB = TouchedValue(timeB, v.cyclicTimeB, TimeSliderValue(timeB));
    return v;
}

// Only a cyclic sending the user set up is checked; stored settings pass as they are.
bool CBinareingangDlg::CheckValues() {
    const CyclicSendControls& a = contacts_[0].cyclic;
    const CyclicSendControls& b = contacts_[1].cyclic;
    // The mode counts too, since changing it can alter which contacts send cyclically. Without a
    // document there is nothing to check against and the values pass.
    if (!doc || !AnyTouched({mode_, a.cyclic, a.time, b.cyclic, b.time})) return true;
    // The check runs on a copy carrying the new values, so a rejected input leaves the real
    // component as it was. The document's answer is negated: true from it means that the values
    // are refused.
    CComp trial(*comp);
    trial.binareingang.CopyFrom(Values());
    return !doc->CheckBinaryInputCyclicSend(&trial);
}

void CBinareingangDlg::WriteBack() {
    withoutLoad = 1;
    // The lead is stored before ApplyToGroup further down, because CopyToMember reads the final
    // values from it.
    comp->binareingang.CopyFrom(Values());
    comp->delayClassCode = delays_[0].value;
    comp->Aux(8) = delays_[1].value;
    comp->Aux(9) = delays_[2].value;
    comp->UpdateIconIndex();
    if (!InSelectionMode()) return;
    // In a group the mode can only have changed if its box is shown, so the lead's icon on the
    // plan is left alone otherwise.
    if (plan && Shown(mode_)) plan->UpdateCompIcon(*comp);
    ApplyToGroup([this](CComp& member) { CopyToMember(member); });
}

bool CBinareingangDlg::Shown(const QWidget* w) const {
    // Asks whether the widget would be visible once the dialog is, so the answer does not depend
    // on the dialog itself being open. A control inside a hidden contact group counts as not
    // shown.
    return w->isVisibleTo(this);
}

// What a member takes: what the user changed where the window shows it, as the lead stored it;
// it keeps everything else.
void CBinareingangDlg::CopyToMember(CComp& member) const {
    // The delay, the minimum wait and the delay class are not handed on to members, as their edits
    // are never shown.
    const CBinareingang& b = comp->binareingang;
    CBinareingang& m = member.binareingang;
    if (Shown(mode_) && UserTouched(mode_)) {
        m.operatingMode = b.operatingMode;
        // The icon depends on the component's settings, so it is refreshed after the new mode is
        // in place, and only then on the plan.
        member.UpdateIconIndex();
        if (plan) plan->UpdateCompIcon(member);
    }
    auto take = [this](const QWidget* control, std::int32_t& to, std::int32_t from) {
        if (Shown(control) && UserTouched(control)) to = from;
    };
    // True if a visible radio of the contact was changed. BuildContact hides both radios, so as
    // long as that stays so the member keeps its own contact kind.
    auto kindTouched = [this](int contact) {
        const QList<QAbstractButton*> buttons = contacts_[contact].kind->buttons();
        return std::any_of(buttons.begin(), buttons.end(), [this](const QAbstractButton* button) {
            return Shown(button) && UserTouched(button);
        });
    };
    // In a hidden contact group the slider is not shown either, so the contact is skipped as a
    // whole and the member keeps its settings for it.
    if (Shown(contacts_[0].cyclic.time)) {
        if (kindTouched(0)) m.contactAKind = b.contactAKind;
        take(contacts_[0].cyclic.cyclic, m.cyclicSendA, b.cyclicSendA);
        take(contacts_[0].cyclic.time, m.cyclicTimeA, b.cyclicTimeA);
    }
    if (Shown(contacts_[1].cyclic.time)) {
        if (kindTouched(1)) m.contactBKind = b.contactBKind;
        take(contacts_[1].cyclic.cyclic, m.cyclicSendB, b.cyclicSendB);
        take(contacts_[1].cyclic.time, m.cyclicTimeB, b.cyclicTimeB);
    }
    take(opening_, m.openBehaviourLevel, b.openBehaviourLevel);
}

// ==== BOS/COS interface ==========================================================================

CBosCosDlg::CBosCosDlg(QWidget* parent) : DeviceDialog(kResource, {}, parent) {
    // Both sensors get the same controls and handlers. There is no operating mode here, so neither
    // group is ever hidden.
    for (int sensor = 0; sensor < 2; ++sensor) {
        auto* group = new QGroupBox(
            QStr(LoadString(sensor == 0 ? input_text::kSensorA : input_text::kSensorB)), this);
        group->setObjectName(ChannelName("sensor", sensor));
        auto* grid = new QGridLayout(group);
        sensors_[sensor] = MakeCyclicSendControls(group, grid, 0, ChannelName("cyclic", sensor));
        OnUserChange(sensors_[sensor].cyclic, [this, sensor] {
            // As with the binary inputs, cyclic_ is brought up to date before the rule works on
            // the controls.
            UpdateData(true);
            ApplyCyclicRule(sensors_[sensor], StoredCyclicTime(sensor));
        });
        Body()->addWidget(group);
    }
    Body()->addStretch(1);
}

std::int32_t CBosCosDlg::StoredCyclicTime(int sensor) const {
    return sensor == 0 ? comp->bosCos.timeA : comp->bosCos.timeB;
}

bool CBosCosDlg::OnInitDialog() {
    // Loaded before the base initialisation, which fills the checkboxes from it; the cyclic rule
    // follows afterwards, once they show the stored state.
    cyclic_ = {comp->bosCos.valueA, comp->bosCos.valueB};
    DeviceDialog::OnInitDialog();
    for (int sensor = 0; sensor < 2; ++sensor)
        ApplyCyclicRule(sensors_[sensor], StoredCyclicTime(sensor));
    return true;
}

void CBosCosDlg::DoDataExchange(DataExchange& dx) {
    for (int sensor = 0; sensor < 2; ++sensor) dx.Check(sensors_[sensor].cyclic, cyclic_[sensor]);
}

void CBosCosDlg::WriteBack() {
    withoutLoad = 1;
    CBosCos& b = comp->bosCos;
    b.valueA = cyclic_[0];
    b.valueB = cyclic_[1];
    // An untouched slider leaves the stored time exactly as it is; the slider's own value is used
    // only after the user has moved it.
    b.timeA = TouchedValue(sensors_[0].time, b.timeA, TimeSliderValue(sensors_[0].time));
    b.timeB = TouchedValue(sensors_[1].time, b.timeB, TimeSliderValue(sensors_[1].time));
    // A member takes what the user changed, as the lead stored it, and keeps everything else.
    ApplyToGroup([&b, this](CComp& member) {
        CBosCos& m = member.bosCos;
        m.valueA = TouchedValue(sensors_[0].cyclic, m.valueA, b.valueA);
        m.valueB = TouchedValue(sensors_[1].cyclic, m.valueB, b.valueB);
        m.timeA = TouchedValue(sensors_[0].time, m.timeA, b.timeA);
        m.timeB = TouchedValue(sensors_[1].time, m.timeB, b.timeB);
    });
}
