/*
 * Runs the page with the general security settings: the code, the presence simulation, the sources
 * that arm the security function, the timed alarm actions and the arming output. OnInitDialog
 * copies the room manager's general security record into members and combos, and OnOK writes them
 * back. Numbers and check boxes travel through DoDataExchange, while the combos are filled and
 * read directly. Some lists depend on other controls: a source's kind decides its objects and both
 * decide its states, and an action's box decides its output list, so each is refilled when its
 * master changes. In between, the record keeps its values apart from the changed flag, and the
 * handlers rely on this to bring stored choices back.
 */
#include "rmpages/PropPageRMSicherheitAllg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "model/Comp.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "rmpages/PropPageRMSicherheit.h"
#include "rmpages/RmLogicTexts.h"
#include "rmpages/RmPageTexts.h"
#include "rmpages/RmSceneCombos.h"
#include "rmpages/RmSceneTexts.h"
#include "roommanager/RoomManagerVersions.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/UserTouch.h"

namespace {

namespace st = rm_scene_text;
namespace lt = rm_logic_text;

// Zero is outside the range, so a cleared code of 0 does not count as a valid entry, whereas the
// minute fields below all start at 0.
constexpr int kCodeMin = 1;
constexpr int kCodeMax = 9999;
constexpr int kPresenceDelayMax = 240;
constexpr int kBeeperMinutesMax = 30;
// The device keeps an action's minutes in one byte.
constexpr int kActionMinutesMax = 255;
constexpr int kNumberWidth = 60;

}  // namespace

CPropPageRMSicherheitAllg::CPropPageRMSicherheitAllg(const DevicePageRequest& request)
    : RmPage(kResource, st::kSecurityGeneral, request) {}

QComboBox* CPropPageRMSicherheitAllg::Combo(int id) const {
    return Control<QComboBox>(id);
}

bool CPropPageRMSicherheitAllg::Checked(int id) const {
    return Control<QCheckBox>(id)->isChecked();
}

// Passes on the address of the record's changed flag, not a flag of the page. The other change
// handlers call this first and then refresh the dependent controls; fields without dependants are
// connected to it directly.
void CPropPageRMSicherheitAllg::Changed() {
    Touch(&Rm().securityGeneral.changed);
}

// --- controls ------------------------------------------------------------------------------------

void CPropPageRMSicherheitAllg::CreateControls() {
    // Builds the widgets first and connects the lists and most boxes at the end, because
    // Control(id) needs the widget to exist under its number. A new control needs its number, its
    // connection here and, for text or a check box, its line in DoDataExchange.
    auto* layout = new QVBoxLayout(this);
    // Number fields are connected as they are made, since their edits have no effect on other
    // controls.
    auto number = [this](int id) {
        auto* edit = Numbered(new QLineEdit(this), id);
        edit->setMaximumWidth(kNumberWidth);
        OnUserChange(edit, [this] { Changed(); });
        return edit;
    };
    // Boxes are left unconnected here: they react in different ways, so the loops at the end of
    // CreateControls connect them by number.
    auto box = [this](int textId, int id) {
        return Numbered(new QCheckBox(Text(textId), this), id);
    };

    auto* top = new QGridLayout;
    top->addWidget(MakeLabel(st::kCode), 0, 0);
    // The code arms and disarms the security function: it is never shown in clear.
    QLineEdit* code = number(kCode);
    code->setEchoMode(QLineEdit::Password);
    top->addWidget(code, 0, 1);
    top->addWidget(box(st::kCodeChangeable, kCodeChangeable), 0, 2, 1, 2);
    top->addWidget(box(st::kStartPresence, kStartPresence), 1, 0, 1, 4);
    top->addWidget(MakeLabel(st::kPresenceDelay), 2, 0);
    top->addWidget(number(kPresenceDelay), 2, 1);
    top->addWidget(MakeLabel(st::kMinutes), 2, 2);
    // Column 3 holds no widget of its own, just the ends of spanning boxes, so it takes the spare
    // width and the narrow fields stay next to their labels.
    top->setColumnStretch(3, 1);
    layout->addLayout(top);

    auto* sources = new QGroupBox(Text(st::kArmingSources), this);
    // The layout is installed on the group box by its constructor. BuildSources depends on that,
    // as it takes the parent for its widgets from the grid.
    BuildSources(new QGridLayout(sources));
    layout->addWidget(sources);

    auto* actions = new QGroupBox(Text(st::kAlarmActions), this);
    auto* grid = new QGridLayout(actions);
    BuildActions(grid);
    layout->addWidget(actions);

    auto* arming = new QHBoxLayout;
    arming->addWidget(box(st::kArmingAction, kArming));
    arming->addWidget(Numbered(new QComboBox(this), kArmingOutput), 1);
    arming->addStretch(1);
    layout->addLayout(arming);
    layout->addWidget(box(st::kLowBatteryBeeper, kLowBatteryBeeper));
    layout->addStretch(1);

    // The handler captures the table entry by reference, so kOutputActions has to outlive the
    // page's connections. Looping over copies instead would leave the handlers with a dangling
    // reference.
    for (const OutputAction& action : kOutputActions) {
        OnUserChange(Control(action.box), [this, &action] { OnActionSwitched(action); });
        OnUserChange(Control(action.output), [this] { Changed(); });
    }
    // The beeper's box is handled here and not with the output actions because it has no output
    // list to refill; switching it just enables or disables its fields.
    for (int id : {kAlarm1ForGood, kAlarm2ForGood, kBeeperForGood, kBeeper}) {
        OnUserChange(Control(id), [this] { OnForGoodOrBeeper(); });
    }
    for (int id : {kCodeChangeable, kStartPresence, kLowBatteryBeeper}) {
        OnUserChange(Control(id), [this] { Changed(); });
    }
}

void CPropPageRMSicherheitAllg::BuildSources(QGridLayout* grid) {
    // Gives a null parent if the grid has not been installed on a widget yet.
    QWidget* frame = grid->parentWidget();
    int column = 0;
    // The order of the headings has to match the values of SourcePart, since the combos below use
    // the part itself as their column.
    for (int textId : {st::kSourceType, st::kSourceInput, st::kActiveAt, lt::kZone}) {
        grid->addWidget(new QLabel(Text(textId), frame), 0, column++);
    }
    for (int source = 0; source < kSources; ++source) {
        for (SourcePart part : {kKind, kObject, kValue, kZone}) {
            // Row 0 holds the headings, so source 0 sits in grid row 1. SourceId gives each combo
            // its own number, under which the other methods find it again.
            auto* combo = Numbered(new QComboBox(frame), SourceId(source, part));
            combo->setMinimumContentsLength(12);
            grid->addWidget(combo, source + 1, part);
        }
        // Kind and object have handlers of their own because other lists depend on them. State and
        // zone are the ends of the chain and merely mark the record as changed.
        OnUserChange(Combo(source, kKind), [this, source] { OnSourceKindChanged(source); });
        OnUserChange(Combo(source, kObject), [this, source] { OnSourceObjectChanged(source); });
        for (SourcePart part : {kValue, kZone}) {
            OnUserChange(Combo(source, part), [this] { Changed(); });
        }
    }
}

void CPropPageRMSicherheitAllg::BuildActions(QGridLayout* grid) {
    QWidget* frame = grid->parentWidget();
    // An output of 0 means the row has no output list. All fields are plain numbers, so a swapped
    // pair would compile; note that Timed in UpdateControls has minutes and forGood the other way
    // round.
    struct Row {
        int box, output, minutes, forGood;
    };
    const Row rows[] = {{kAlarm1, kAlarm1Output, kAlarm1Minutes, kAlarm1ForGood},
                        {kAlarm2, kAlarm2Output, kAlarm2Minutes, kAlarm2ForGood},
                        {kBeeper, 0, kBeeperMinutes, kBeeperForGood}};
    int r = 0;
    for (const Row& row : rows) {
        // The row index doubles as the action's number: rows 0 and 1 read as action 1 and 2. The
        // beeper must therefore stay behind the numbered actions, or they would be counted
        // wrongly.
        const QString text =
            row.box == kBeeper ? Text(st::kBeeper) : QStr(Format(LoadString(st::kActionN), r + 1));
        grid->addWidget(Numbered(new QCheckBox(text, frame), row.box), r, 0);
        if (row.output != 0) {
            auto* output = Numbered(new QComboBox(frame), row.output);
            output->setMinimumContentsLength(14);
            grid->addWidget(output, r, 1);
        }
        grid->addWidget(new QLabel(Text(st::kOffAfter), frame), r, 2);
        auto* minutes = Numbered(new QLineEdit(frame), row.minutes);
        minutes->setMaximumWidth(kNumberWidth);
        OnUserChange(minutes, [this] { Changed(); });
        grid->addWidget(minutes, r, 3);
        grid->addWidget(new QLabel(Text(st::kMinutes), frame), r, 4);
        grid->addWidget(Numbered(new QCheckBox(Text(st::kForGood), frame), row.forGood), r, 5);
        ++r;
    }
    grid->setColumnStretch(6, 1);
}

// One routine serves both directions: UpdateData(false) shows the members, UpdateData(true) reads
// the controls into them. Each range check follows the transfer of its own field, so it tests the
// value just read.
void CPropPageRMSicherheitAllg::DoDataExchange(DataExchange& dx) {
    dx.Text(kCode, code_);
    dx.MinMax(code_, kCodeMin, kCodeMax);
    dx.Check(kCodeChangeable, codeChangeable_);
    dx.Check(kStartPresence, startPresence_);
    dx.Text(kPresenceDelay, presenceDelay_);
    dx.MinMax(presenceDelay_, 0, kPresenceDelayMax);
    dx.Check(kAlarm1, alarm1_);
    dx.Check(kAlarm2, alarm2_);
    dx.Check(kBeeper, beeper_);
    dx.Check(kArming, arming_);
    dx.Text(kAlarm1Minutes, alarm1Minutes_);
    dx.MinMax(alarm1Minutes_, 0, kActionMinutesMax);
    dx.Text(kAlarm2Minutes, alarm2Minutes_);
    dx.MinMax(alarm2Minutes_, 0, kActionMinutesMax);
    dx.Text(kBeeperMinutes, beeperMinutes_);
    dx.MinMax(beeperMinutes_, 0, kBeeperMinutesMax);
    dx.Check(kAlarm1ForGood, alarm1ForGood_);
    dx.Check(kAlarm2ForGood, alarm2ForGood_);
    dx.Check(kBeeperForGood, beeperForGood_);
    dx.Check(kLowBatteryBeeper, lowBatteryBeeper_);
}

// --- initialisation ------------------------------------------------------------------------------

bool CPropPageRMSicherheitAllg::OnInitDialog() {
    const CRMSicherheitAllg& s = Rm().securityGeneral;
    code_ = s.securityCode;
    codeChangeable_ = s.codeChangeable;
    startPresence_ = s.startPresenceSimulation;
    presenceDelay_ = s.presenceSimulationDelay;
    for (int source = 0; source < kSources; ++source) {
        const CRMSicherheitVar& stored = s.armingSources[static_cast<std::size_t>(source)];
        // The order matters: the object list is built from the kind shown, and the state list from
        // the kind and object shown. Each stored value must be selected before the next list is
        // filled, or that list would belong to the wrong choice.
        FillSourceKindCombo(Combo(source, kKind), stored.type);
        FillSourceObjects(source);
        SelectComboShowingCode(Combo(source, kObject), stored.source);
        FillSourceValues(source);
        SelectComboShowingCode(Combo(source, kValue), stored.activeAt);
        CPropPageRMSicherheit::FillZoneCombo(Combo(source, kZone), stored.zone);
    }
    alarm1_ = s.alarmOutput1;
    alarm2_ = s.alarmOutput2;
    beeper_ = s.alarmBeeper;
    arming_ = s.armingOutput;
    alarm1Minutes_ = s.alarmOutput1Minutes;
    alarm2Minutes_ = s.alarmOutput2Minutes;
    beeperMinutes_ = s.beeperMinutes;
    alarm1ForGood_ = s.alarmOutput1ForGood;
    alarm2ForGood_ = s.alarmOutput2ForGood;
    beeperForGood_ = s.beeperForGood;
    lowBatteryBeeper_ = s.lowBatteryBeeper;
    // Has to come before the output lists are filled: FillOutputs and ShowStoredOutput look at the
    // check boxes themselves, not at the members, and would still find them unset.
    UpdateData(false);
    for (const OutputAction& action : kOutputActions) {
        FillOutputs(action);
        ShowStoredOutput(action);
        MarkFilled(Control(action.output));
    }
    UpdateControls();
    return true;
}

// The kinds on offer depend on the project: inputs need a switching input in use, sensor buttons a
// room manager version that supports them. A stored kind that is not offered is still shown
// through its code.
void CPropPageRMSicherheitAllg::FillSourceKindCombo(QComboBox* combo, int kind) {
    combo->clear();
    AddItem(combo, rm_text::kNone, CRMSicherheitVar::kNone);
    if (m_pComp->IsRoomManagerBlockUsed(CRMVar::kInput, rm_scene::kSwitchingOnly)) {
        AddItem(combo, rm_text::kInputs, CRMSicherheitVar::kInput);
    }
    if (VersionFrom(rm_version::kSensorButtonArming)) {
        AddItem(combo, rm_text::kSensorButtons, CRMSicherheitVar::kSensorButton);
    }
    SelectComboShowingCode(combo, kind);
}

void CPropPageRMSicherheitAllg::FillSourceObjects(int source) {
    const CRMSicherheitVar& stored =
        Rm().securityGeneral.armingSources[static_cast<std::size_t>(source)];
    rm_scene::FillObjectCombo(*m_pComp, Combo(source, kObject),
                              HeldCode(Combo(source, kKind), stored.type), stored.source,
                              rm_scene::kSwitchingOnly);
}

void CPropPageRMSicherheitAllg::FillSourceValues(int source) {
    const CRMSicherheitVar& stored =
        Rm().securityGeneral.armingSources[static_cast<std::size_t>(source)];
    rm_scene::FillValueCombo(*m_pComp, Combo(source, kValue),
                             HeldCode(Combo(source, kKind), stored.type),
                             HeldCode(Combo(source, kObject), stored.source), stored.activeAt, 0);
}

// While its action is off an output list offers only "-------------".
void CPropPageRMSicherheitAllg::FillOutputs(const OutputAction& action) {
    const CRMVar& stored =
        Rm().securityGeneral.references[static_cast<std::size_t>(action.reference)];
    // The box on the page decides, not the stored flag, so the list follows the user's click
    // before anything is stored.
    rm_scene::FillObjectCombo(*m_pComp, Combo(action.output),
                              Checked(action.box) ? CRMVar::kOutput : CRMVar::kNone, stored.index,
                              0);
}

// A stored output the list lacks shows as its number while its action is on as stored: at
// opening, and when the user brings the action back.
void CPropPageRMSicherheitAllg::ShowStoredOutput(const OutputAction& action) {
    const CRMSicherheitAllg& s = Rm().securityGeneral;
    // Indexed by the action's reference, so the order must stay alarm output 1, alarm output 2,
    // arming output, in step with the record's references.
    const std::int32_t storedOn[] = {s.alarmOutput1, s.alarmOutput2, s.armingOutput};
    const auto at = static_cast<std::size_t>(action.reference);
    // The bounds test stands before the array access and also catches a negative reference, which
    // becomes a huge number as size_t. An action stored as off gets no stored output, even if the
    // user has just switched it on.
    if (!Checked(action.box) || at >= std::size(storedOn) || storedOn[at] == 0) return;
    SelectComboShowingCode(Combo(action.output), s.references[at].index);
}

void CPropPageRMSicherheitAllg::UpdateControls() {
    for (int source = 0; source < kSources; ++source) {
        const bool chosen = SelectedComboData(Combo(source, kKind)) != CRMSicherheitVar::kNone;
        for (SourcePart part : {kObject, kValue, kZone}) Combo(source, part)->setEnabled(chosen);
    }
    // Field order differs from Row in BuildActions: here forGood comes before minutes.
    struct Timed {
        int box, output, forGood, minutes;
    };
    for (const Timed& row : {Timed{kAlarm1, kAlarm1Output, kAlarm1ForGood, kAlarm1Minutes},
                             Timed{kAlarm2, kAlarm2Output, kAlarm2ForGood, kAlarm2Minutes},
                             Timed{kBeeper, 0, kBeeperForGood, kBeeperMinutes}}) {
        const bool on = Checked(row.box);
        if (row.output != 0) Control(row.output)->setEnabled(on);
        Control(row.forGood)->setEnabled(on);
        // Minutes have a meaning just for an action that ends by itself. With alarm 1 on and its
        // "for good" box set, the output list and that box are enabled while the minutes are
        // greyed; clearing the box frees them again.
        Control(row.minutes)->setEnabled(on && !Checked(row.forGood));
    }
    Control(kArmingOutput)->setEnabled(Checked(kArming));
}

// --- reactions -----------------------------------------------------------------------------------

// The stored kind chosen again shows the stored object, and with it the stored state, listed or
// not, as at opening.
void CPropPageRMSicherheitAllg::OnSourceKindChanged(int source) {
    Changed();
    const CRMSicherheitVar& stored =
        Rm().securityGeneral.armingSources[static_cast<std::size_t>(source)];
    FillSourceObjects(source);
    // For another kind the stored object number would point into a different list, so it is not
    // selected then.
    if (SelectedComboData(Combo(source, kKind)) == stored.type) {
        SelectComboShowingCode(Combo(source, kObject), stored.source);
    }
    FillStoredSourceValues(source);
    UpdateControls();
}

void CPropPageRMSicherheitAllg::OnSourceObjectChanged(int source) {
    Changed();
    // UpdateControls is not needed here, as enabling depends on the kind alone.
    FillStoredSourceValues(source);
}

// The states of the source's object; while kind and object are the stored ones, the stored
// state is shown, listed or not.
void CPropPageRMSicherheitAllg::FillStoredSourceValues(int source) {
    const CRMSicherheitVar& stored =
        Rm().securityGeneral.armingSources[static_cast<std::size_t>(source)];
    FillSourceValues(source);
    // Both must match, because a state belongs to one particular object. If object 3 is stored
    // with state 1, choosing object 5 and then 3 again brings back state 1, even if another state
    // was picked in between.
    if (HeldCode(Combo(source, kKind), stored.type) == stored.type &&
        HeldCode(Combo(source, kObject), stored.source) == stored.source) {
        SelectComboShowingCode(Combo(source, kValue), stored.activeAt);
    }
}

// Reading the page shows a range message of another field at once, as leaving the page would.
void CPropPageRMSicherheitAllg::OnActionSwitched(const OutputAction& action) {
    Changed();
    // The result is not tested: the steps below read the boxes directly, so the list and the
    // enabling follow the click even while another field is out of range.
    UpdateData(true);
    FillOutputs(action);
    ShowStoredOutput(action);
    UpdateControls();
}

void CPropPageRMSicherheitAllg::OnForGoodOrBeeper() {
    Changed();
    // Refreshes the members, not the record; UpdateControls below reads the boxes themselves.
    UpdateData(true);
    UpdateControls();
}

// --- storing -------------------------------------------------------------------------------------

void CPropPageRMSicherheitAllg::OnOK() {
    // A failed check leaves before the first assignment, so the record is never half written and
    // no undo snapshot is requested.
    if (!UpdateData(true)) return;
    CRMSicherheitAllg& s = Rm().securityGeneral;
    s.securityCode = code_;
    s.codeChangeable = codeChangeable_;
    s.startPresenceSimulation = startPresence_;
    s.presenceSimulationDelay = presenceDelay_;
    for (int source = 0; source < kSources; ++source) {
        CRMSicherheitVar& stored = s.armingSources[static_cast<std::size_t>(source)];
        // The combos are not part of DoDataExchange, so their selections go straight from the
        // control into the record.
        StoreSelection(Combo(source, kKind), stored.type);
        StoreSelection(Combo(source, kObject), stored.source);
        StoreSelection(Combo(source, kValue), stored.activeAt);
        StoreSelection(Combo(source, kZone), stored.zone);
    }
    s.alarmOutput1 = alarm1_;
    s.alarmOutput2 = alarm2_;
    s.alarmBeeper = beeper_;
    s.armingOutput = arming_;
    s.alarmOutput1Minutes = alarm1Minutes_;
    s.alarmOutput2Minutes = alarm2Minutes_;
    s.beeperMinutes = beeperMinutes_;
    s.alarmOutput1ForGood = alarm1ForGood_;
    s.alarmOutput2ForGood = alarm2ForGood_;
    s.beeperForGood = beeperForGood_;
    s.lowBatteryBeeper = lowBatteryBeeper_;
    for (const OutputAction& action : kOutputActions) {
        // The reference follows its action once the user switched the action or chose an output.
        if (!AnyTouched({Control(action.box), Control(action.output)})) continue;
        CRMVar& reference = s.references[static_cast<std::size_t>(action.reference)];
        // Switching an action off also clears the kind of its reference, so flag and reference
        // agree. An action nobody touched skips this and keeps its stored reference as it was.
        reference.kind = Checked(action.box) ? CRMVar::kOutput : CRMVar::kNone;
        StoreSelection(Combo(action.output), reference.index);
    }
    // Comes after the last write to the record and before the base class finishes the page.
    RequestUndoSnapshot();
    RmPage::OnOK();
}
