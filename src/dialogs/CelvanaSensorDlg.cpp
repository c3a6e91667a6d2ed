/*
 * Edits a sensor's mode, its two contacts and its reaction to opening, for one device or a whole
 * selection. OnInitDialog copies the component into members, the base class starts the dialog, and
 * then the sliders and the visibility rules are set, since they depend on the controls' contents.
 * Text, combo, radio and check values travel through DoDataExchange; the sliders are read directly
 * in WriteBack, which keeps a stored value until the user moves its slider. In selection mode
 * WriteBack stores the lead first and then copies to the members what is both shown and changed.
 */
#include "dialogs/CelvanaSensorDlg.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

#include "dialogs/DeviceDialogTexts.h"
#include "dialogs/DialogParts.h"
#include "dialogs/SensorSlotRules.h"
#include "dialogs/ThermostatCelvanaTexts.h"
#include "model/Comp.h"
#include "platform/StringTable.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/TimeScale.h"
#include "ui/TimeSlider.h"
#include "ui/UserTouch.h"

namespace {

constexpr int kModes = 4;
constexpr int kMaxPrcId = 255;

}  // namespace

CCelvanaSensorDlg::CCelvanaSensorDlg(QWidget* parent)
    : DeviceDialog(kResource, {.deferredCheck = true}, parent) {
    auto* top = new QGridLayout;
    top->addWidget(Caption(thermo_text::kPrcId, this), 0, 0);
    auto* prc = Numbered(new QLineEdit(this), kPrcId);
    // The number is shown only: it takes part in the data exchange, but WriteBack does not store
    // it.
    prc->setEnabled(false);
    prc->setMaximumWidth(60);
    top->addWidget(prc, 0, 1, Qt::AlignLeft);
    top->addWidget(Numbered(Caption(thermo_text::kOperatingMode, this), kModeCaption), 1, 0);
    auto* mode = Numbered(new QComboBox(this), kMode);
    // The combo's index is the stored mode value, so the texts need consecutive ids in the order
    // of the modes.
    for (int m = 0; m < kModes; ++m)
        mode->addItem(QStr(LoadString(thermo_text::kFirstModeText + m)));
    top->addWidget(mode, 1, 1);
    auto* locked = Numbered(Caption(thermo_text::kModeLocked, this), kModeLocked);
    locked->setWordWrap(true);
    top->addWidget(locked, 2, 0, 1, 2);
    top->setColumnStretch(1, 1);
    Body()->addLayout(top);
    auto* contacts = new QHBoxLayout;
    for (int c = 0; c < kContacts; ++c) contacts->addWidget(BuildContact(c));
    Body()->addLayout(contacts);
    Body()->addWidget(BuildOpeningBehaviour());
    BuildHiddenDelays();
    Body()->addStretch(1);
    // ApplyModeLayout finds the contact and opening groups by number, so it can run only once all
    // of them are built.
    OnUserChange(mode, [this] { ApplyModeLayout(); });
}

// All numbers derive from the contact. Contact 1 (B) gets group 1021, radio buttons 1032 and 1033,
// check box 1041, slider 1043 and text 1045. The radio buttons need a step of two because each
// contact has a pair.
QWidget* CCelvanaSensorDlg::BuildContact(int contact) {
    auto* group = Numbered(
        new QGroupBox(
            QStr(LoadString(contact == 0 ? thermo_text::kContactA : thermo_text::kContactB)), this),
        kContactGroup + contact);
    auto* grid = new QGridLayout(group);
    // The contact's kind stays hidden: the device decides it.
    auto* breaks = Numbered(new QRadioButton(QStr(LoadString(thermo_text::kBreakContact)), group),
                            kBreakContact + 2 * contact);
    auto* makes = Numbered(new QRadioButton(QStr(LoadString(thermo_text::kMakeContact)), group),
                           kBreakContact + 2 * contact + 1);
    MakeRadioGroup(group, {breaks, makes});
    breaks->hide();
    makes->hide();
    auto* cyclic =
        Numbered(new QCheckBox(QStr(LoadString(dlg_text::kCyclicEvery)), group), kCyclic + contact);
    auto* interval = Numbered(new QSlider(Qt::Horizontal, group), kInterval + contact);
    interval->setMinimumWidth(140);
    auto* text = Numbered(new QLabel(group), kIntervalText + contact);
    text->setMinimumWidth(90);
    grid->addWidget(cyclic, 0, 0, 1, 2);
    grid->addWidget(interval, 1, 0);
    grid->addWidget(text, 1, 1);
    OnUserChange(cyclic, [this, contact] { ApplyContactRule(contact); });
    return group;
}

QWidget* CCelvanaSensorDlg::BuildOpeningBehaviour() {
    auto* group = Numbered(new QGroupBox(QStr(LoadString(thermo_text::kOpeningBehaviour)), this),
                           kOpeningGroup);
    auto* row = new QHBoxLayout(group);
    auto* reaction = Numbered(new QSlider(Qt::Horizontal, group), kReaction);
    reaction->setRange(kMinReaction, kMaxReaction);
    reaction->setPageStep(1);
    reaction->setTickPosition(QSlider::TicksBelow);
    row->addWidget(Caption(thermo_text::kFastestReaction, group));
    row->addWidget(reaction, 1);
    row->addWidget(Caption(thermo_text::kMaxBatteryLife, group));
    return group;
}

// The component's delay values travel hidden with the dialog; the window's commit marks their
// blocks where a value changed.
void CCelvanaSensorDlg::BuildHiddenDelays() {
    auto* row = new QHBoxLayout;
    const struct {
        const char* caption;
        int captionId;
        int id;
    } fields[] = {
        {"Delay [104us]:", kDelayCaption, kDelay},
        {"Mindestwartezeit [ms]:", kMinWaitCaption, kMinWait},
        {"Delayklasse:", kDelayClassCaption, kDelayClass},
    };
    // The edits must exist although they are never shown, because DoDataExchange carries their
    // values by control number.
    for (const auto& f : fields) {
        auto* caption = Numbered(new QLabel(QString::fromUtf8(f.caption), this), f.captionId);
        auto* edit = Numbered(new QLineEdit(this), f.id);
        caption->hide();
        edit->hide();
        row->addWidget(caption);
        row->addWidget(edit);
    }
    Body()->addLayout(row);
}

std::int32_t CCelvanaSensorDlg::StoredInterval(int contact) const {
    const CCelvanaSensor& s = comp->celvanaSensor;
    return contact == 0 ? s.cyclicIntervalA : s.cyclicIntervalB;
}

bool CCelvanaSensorDlg::OnInitDialog() {
    const CCelvanaSensor& s = comp->celvanaSensor;
    prcId_ = s.prcNumber;
    mode_ = s.operatingMode;
    kind_ = {s.contactAKind, s.contactBKind};
    cyclic_ = {s.cyclicSendA, s.cyclicSendB};
    delay_ = comp->delayClassCode;
    // WriteBack stores to the same two Aux places, so the indexes 8 and 9 have to stay alike in
    // both methods.
    minWait_ = comp->Aux(8);
    delayClass_ = comp->Aux(9);
    DeviceDialog::OnInitDialog();

    // The slider has no line in DoDataExchange and is filled by hand. It is marked afterwards
    // because WriteBack must be able to tell this value from one the user set.
    Control<QSlider>(kReaction)->setValue(s.reactionStep);
    MarkFilled(Control(kReaction));
    const bool connected = comp->HasTarget(-1);
    Control(kModeLocked)->setVisible(connected);
    Control(kMode)->setEnabled(!connected);
    // Needs the combo and the check boxes filled, hence its place after the base class call. The
    // selection rules must follow it, because it shows both contact groups again and would undo
    // their hiding.
    ApplyModeLayout();
    if (InSelectionMode()) ApplySelectionLayout();
    return true;
}

void CCelvanaSensorDlg::ApplyModeLayout() {
    for (int c = 0; c < kContacts; ++c) {
        Control(kContactGroup + c)->show();
        ApplyContactRule(c);
    }
    const int mode = Control<QComboBox>(kMode)->currentIndex();
    // With no mode selected the index is -1, and the opening group stays hidden.
    Control(kOpeningGroup)->setVisible(mode == 1 || mode == 2);
}

void CCelvanaSensorDlg::ApplyContactRule(int contact) {
    const bool cyclic = Control<QCheckBox>(kCyclic + contact)->isChecked();
    auto* slider = Control<QSlider>(kInterval + contact);
    auto* text = Control<QLabel>(kIntervalText + contact);
    // Clearing the check box only disables the interval. Its value is kept, and WriteBack stores
    // it whether or not the contact sends cyclically.
    slider->setEnabled(cyclic);
    text->setEnabled(cyclic);
    SetupCyclicTimeSlider(slider, text, Control(kCyclic + contact), kFirstIntervalPos[contact],
                          kMaxInterval, StoredInterval(contact), TimeScale::Fine, FormatMinutes);
}

// The time the interval text names: the slider's once the user moved it; until then the stored
// one, which the text shows as it is even where it lies between two steps of the slider or
// outside its range (the knob then stands at the nearest place it can).
std::int32_t CCelvanaSensorDlg::ShownInterval(int contact) const {
    const auto* slider = Control<QSlider>(kInterval + contact);
    return TouchedValue(slider, StoredInterval(contact), TimeSliderValue(slider));
}

void CCelvanaSensorDlg::ApplySelectionLayout() {
    // The lead counts like the members: one connected device among them is enough to fix the mode
    // for the whole window.
    std::vector<const CComp*> sensors{comp};
    for (const CComp* member : GroupMembers()) sensors.push_back(member);
    const auto some = [&sensors](auto test) {
        return std::any_of(sensors.begin(), sensors.end(), test);
    };
    // Without any connection the layout made by ApplyModeLayout stands, and the mode can be set
    // for all devices.
    if (!some([](const CComp* s) { return s->HasTarget(-1); })) return;
    // Hiding the combo also keeps the user from changing the mode here, which would run
    // ApplyModeLayout and bring the hidden contact groups back.
    Control(kMode)->hide();
    Control(kModeCaption)->hide();
    Control(kModeLocked)->show();
    for (int c = 0; c < kContacts; ++c) {
        // A single device whose mode does not make this contact a switch hides it for all. If two
        // of three sensors use B as a switch and the third does not, B is hidden.
        if (some([c](const CComp* s) {
                return !sensorslots::IsSwitchContact(c, s->celvanaSensor.operatingMode);
            }))
            Control(kContactGroup + c)->hide();
    }
}

bool CCelvanaSensorDlg::Shows(int id) const {
    // Asks about visibility relative to the dialog, so the answer does not depend on the window
    // being on screen. A control inside a hidden group counts as hidden, which lets WriteBack test
    // a contact group by its slider.
    return Control(id)->isVisibleTo(this);
}

// The reaction and interval sliders are absent here on purpose of precision: WriteBack needs to
// know whether they were moved, not just where they stand.
void CCelvanaSensorDlg::DoDataExchange(DataExchange& dx) {
    dx.Text(kPrcId, prcId_);
    dx.MinMax(prcId_, 0, kMaxPrcId);
    dx.ComboIndex(kMode, mode_);
    for (int c = 0; c < kContacts; ++c) {
        dx.Radio(kBreakContact + 2 * c, kind_[c]);
        dx.Check(kCyclic + c, cyclic_[c]);
    }
    dx.Text(kDelay, delay_);
    dx.Text(kMinWait, minWait_);
    dx.Text(kDelayClass, delayClass_);
}

// Never loads. A mode or contact kind that no control could show (a value from elsewhere) is
// kept as it was rather than stored as "none".
void CCelvanaSensorDlg::WriteBack() {
    withoutLoad = 1;
    CCelvanaSensor& s = comp->celvanaSensor;
    if (mode_ >= 0) s.operatingMode = mode_;
    if (kind_[0] >= 0) s.contactAKind = kind_[0];
    if (kind_[1] >= 0) s.contactBKind = kind_[1];
    s.cyclicSendA = cyclic_[0];
    s.cyclicSendB = cyclic_[1];
    // A slider limits its position to its range, so an untouched one may stand elsewhere than the
    // stored value. A stored step of 0 shows at 1 but is still 0 after accepting.
    s.reactionStep =
        TouchedValue(Control(kReaction), s.reactionStep, Control<QSlider>(kReaction)->value());
    s.cyclicIntervalA = ShownInterval(0);
    s.cyclicIntervalB = ShownInterval(1);
    comp->delayClassCode = delay_;
    comp->Aux(8) = minWait_;
    comp->Aux(9) = delayClass_;
    // Comes after the mode has been stored, so that the icon is worked out from the new one.
    comp->UpdateIconIndex();
    if (!InSelectionMode()) return;

    // What the window shows is the same for all members, so it is determined once, before the
    // copying starts.
    const bool mode = Shows(kMode);
    const bool contactA = Shows(kInterval);
    const bool contactB = Shows(kInterval + 1);
    const bool reaction = Shows(kReaction);
    if (mode) plan->UpdateCompIcon(*comp);
    // The lead must be complete by now, because CopyToMember reads the values from its component
    // and not from the controls.
    ApplyToGroup([&](CComp& member) { CopyToMember(member, mode, contactA, contactB, reaction); });
}

// Two conditions must hold for a value to be copied: its part of the window is shown, and its
// control was touched. If the user only changes interval A to 120 minutes, each member gets 120
// there and keeps its own cyclic flag and reaction step. The hidden delay values are not copied.
void CCelvanaSensorDlg::CopyToMember(CComp& member, bool mode, bool contactA, bool contactB,
                                     bool reaction) {
    // Of what the window shows, a member takes what the user changed, as the lead stored it.
    const CCelvanaSensor& s = comp->celvanaSensor;
    CCelvanaSensor& other = member.celvanaSensor;
    // For an untouched control the member's own value is assigned back to it, so nothing changes.
    auto take = [this](int id, std::int32_t& to, std::int32_t from) {
        to = TouchedValue(Control(id), to, from);
    };
    auto kindTouched = [this](int contact) {
        // The kind is spread over two buttons, and a touch on either of them counts.
        return AnyTouched(
            {Control(kBreakContact + 2 * contact), Control(kBreakContact + 2 * contact + 1)});
    };
    // The icon is updated in the component first and then in the plan, and only for members that
    // really take the mode.
    if (mode && UserTouched(Control(kMode))) {
        other.operatingMode = s.operatingMode;
        member.UpdateIconIndex();
        plan->UpdateCompIcon(member);
    }
    if (contactA) {
        if (kindTouched(0)) other.contactAKind = s.contactAKind;
        take(kCyclic, other.cyclicSendA, s.cyclicSendA);
        take(kInterval, other.cyclicIntervalA, s.cyclicIntervalA);
    }
    if (contactB) {
        if (kindTouched(1)) other.contactBKind = s.contactBKind;
        take(kCyclic + 1, other.cyclicSendB, s.cyclicSendB);
        take(kInterval + 1, other.cyclicIntervalB, s.cyclicIntervalB);
    }
    if (reaction) take(kReaction, other.reactionStep, s.reactionStep);
}
