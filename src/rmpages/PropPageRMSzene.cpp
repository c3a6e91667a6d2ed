/*
 * Builds one group per scene, loads the stored scenes into it and writes them back on OK.
 * LoadScene copies name, box and actions into scenes_ and fills the start combos straight from the
 * model. The reactions then change only the working copy, the combos and the change marks; the
 * model's contents stay as stored until OnOK runs StoreScene. The action combos are a mere picker
 * whose choice counts once OnAddAction copies it into the working copy. UpdateControls derives
 * visibility and enabling from the working copy, so it has to run after each change to a scene's
 * box or action count.
 */
#include "rmpages/PropPageRMSzene.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/Comp.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "rmpages/RmLogicTexts.h"
#include "rmpages/RmPageNumbers.h"
#include "rmpages/RmPageTexts.h"
#include "rmpages/RmSceneCombos.h"
#include "rmpages/RmSceneTexts.h"
#include "roommanager/RoomManagerVersions.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/UserTouch.h"

namespace {

namespace st = rm_scene_text;

constexpr int kFewScenes = 2;
// The action list shows three lines; more scroll.
constexpr int kListHeight = 64;

// Only the frames and labels of the first two scenes have the number 0. They cannot be looked up
// by number, and UpdateControls skips them; that is harmless because these two scenes are shown on
// every device version.
template <class W>
W* NumberedIfAny(W* control, int id) {
    return id != 0 ? Numbered(control, id) : control;
}

}  // namespace

CPropPageRMSzene::CPropPageRMSzene(const DevicePageRequest& request)
    : RmPage(kResource, st::kScenes, request) {}

QComboBox* CPropPageRMSzene::Combo(int s, Part part) const {
    return Control<QComboBox>(SceneId(s, part));
}

QListWidget* CPropPageRMSzene::List(int s) const {
    return Control<QListWidget>(SceneId(s, kActionList));
}

// Governs storing as well as display: on an older device OnOK calls StoreScene for indexes 0 and 1
// only, although all five scenes were loaded.
int CPropPageRMSzene::ShownScenes() const {
    return VersionFrom(rm_version::kFullCapacity) ? kScenes : kFewScenes;
}

// The result can be null, so callers test it before they read from it; FillStartValues relies on
// its own callers for that test.
CRMSzene* CPropPageRMSzene::Model(int s) const {
    return RMElement(Rm().scenes, s);
}

void CPropPageRMSzene::Changed(int s) {
    CRMSzene* scene = Model(s);
    Touch(scene ? &scene->changed : nullptr);
}

// --- controls ------------------------------------------------------------------------------------

void CPropPageRMSzene::CreateControls() {
    auto* layout = new QVBoxLayout(this);
    // All five scenes are built whatever the device's version, so that loading, data exchange and
    // lookups by number need no version check. UpdateControls hides the surplus ones.
    for (int s = 0; s < kScenes; ++s) layout->addWidget(BuildScene(s));
    layout->addWidget(MakeShowPageBox(kShowPageBit));
    layout->addStretch(1);
}

QGroupBox* CPropPageRMSzene::BuildScene(int s) {
    auto* frame = NumberedIfAny(new QGroupBox(QStr(Format(LoadString(st::kSceneN), s + 1)), this),
                                SceneId(s, kFrame));
    auto* grid = new QGridLayout(frame);
    auto combo = [&](Part part) {
        auto* box = Numbered(new QComboBox(frame), SceneId(s, part));
        // Keeps an empty box or one with short entries at a usable width; fitting to the contents
        // can only widen it from there.
        box->setMinimumContentsLength(12);
        return box;
    };
    // The buttons get no reaction of their own below: their clicks arrive as numbers in OnCommand.
    auto button = [&](int textId, Part part) {
        return CommandButton(new QPushButton(Text(textId), frame), SceneId(s, part));
    };

    auto* enable = Numbered(new QCheckBox(Text(st::kEnable), frame), SceneId(s, kEnable));
    grid->addWidget(enable, 0, 0);
    grid->addWidget(Numbered(new QLineEdit(frame), SceneId(s, kName)), 0, 1, 1, 2);
    grid->addWidget(
        NumberedIfAny(new QLabel(Text(rm_text::kRelease), frame), SceneId(s, kStartLabel)), 1, 0);
    grid->addWidget(
        NumberedIfAny(new QLabel(Text(st::kActionLabel), frame), SceneId(s, kActionLabel)), 2, 0);
    // The column comes from the enum's order, so the three parts must stay consecutive:
    // kStartObject is 3 and kStartKind 2, which gives column 1 + 3 - 2 = 2. The action row below
    // depends on its parts in the same way.
    for (Part part : {kStartKind, kStartObject, kStartValue}) {
        grid->addWidget(combo(part), 1, 1 + part - kStartKind);
    }
    for (Part part : {kActionKind, kActionObject, kActionValue}) {
        grid->addWidget(combo(part), 2, 1 + part - kActionKind);
    }
    grid->addWidget(button(st::kAddAction, kAddAction), 1, 4);
    grid->addWidget(button(st::kRemoveAction, kRemoveAction), 2, 4);
    auto* list = Numbered(new QListWidget(frame), SceneId(s, kActionList));
    list->setFixedHeight(kListHeight);
    list->setMinimumWidth(220);
    grid->addWidget(list, 0, 5, 3, 1);
    grid->setColumnStretch(5, 1);

    // The lambdas take s by value, since they run long after this call has returned.
    OnUserChange(enable, [this, s] { OnEnableClicked(s); });
    // Nothing else on the page depends on the name or the start value, so marking the scene is
    // enough. The action value has no reaction at all, being read only when an action is added.
    for (Part part : {kName, kStartValue}) {
        OnUserChange(Control(SceneId(s, part)), [this, s] { Changed(s); });
    }
    OnUserChange(Control(SceneId(s, kStartKind)), [this, s] { OnStartKindChanged(s); });
    OnUserChange(Control(SceneId(s, kStartObject)), [this, s] { OnStartObjectChanged(s); });
    OnUserChange(Control(SceneId(s, kActionKind)), [this, s] { OnActionKindChanged(s); });
    OnUserChange(Control(SceneId(s, kActionObject)), [this, s] { OnActionObjectChanged(s); });
    return frame;
}

// Covers only the box and the name. Combos and lists are filled and read directly, so UpdateData
// neither refreshes nor collects them.
void CPropPageRMSzene::DoDataExchange(DataExchange& dx) {
    for (int s = 0; s < kScenes; ++s) {
        Scene& scene = scenes_[static_cast<std::size_t>(s)];
        dx.Check(SceneId(s, kEnable), scene.enabled);
        dx.Text(SceneId(s, kName), scene.name);
        dx.MaxChars(scene.name, rm_page::kNameChars);
    }
    ExchangeShowPage(dx);
}

// --- initialisation ------------------------------------------------------------------------------

// The boxes follow their contents from their first filling on. Empty, a box measures the same
// under either policy, and the sheet measures pages it has not shown: set while building, the
// policy would build each box's list there already.
void CPropPageRMSzene::AdjustCombosToContents() {
    for (int s = 0; s < kScenes; ++s) {
        for (Part part :
             {kStartKind, kStartObject, kStartValue, kActionKind, kActionObject, kActionValue}) {
            Combo(s, part)->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        }
    }
}

bool CPropPageRMSzene::OnInitDialog() {
    // The order matters: the size policy precedes the first filling, LoadScene sets the working
    // copies that UpdateData(false) then shows, and UpdateControls comes last because it reads the
    // box state, the action count and the list's current row.
    AdjustCombosToContents();
    LoadShowPageBit();
    for (int s = 0; s < kScenes; ++s) LoadScene(s);
    UpdateData(false);
    UpdateControls();
    return true;
}

void CPropPageRMSzene::LoadScene(int s) {
    const CRMSzene* model = Model(s);
    // Without a model the working copy keeps its empty defaults, and UpdateControls leaves the
    // scene's controls disabled.
    if (!model) return;
    Scene& scene = scenes_[static_cast<std::size_t>(s)];
    scene.name = QStr(model->name);
    scene.enabled = model->inUse != 0 ? 1 : 0;
    // The actions are kept gap-free, so that the list's rows are the slots and a new action
    // never lands on a stored one.
    scene.actions = {};
    scene.count = 0;
    // Stored slots holding output, none, output become slots 0 and 1 with a count of 2.
    for (const CRMVar& action : model->actions) {
        if (action.kind != CRMVar::kNone)
            scene.actions[static_cast<std::size_t>(scene.count++)] = action;
    }
    FillActionList(s);
    // Marked after the filling, so that the filling itself does not count as a user change when
    // StoreScene asks.
    MarkFilled(List(s));

    const CRMVar& start = model->release;
    // The three boxes are filled in a chain, each from the selection of the one before, so the
    // order cannot change. The stored codes are shown separately because a filtered list, such as
    // the one limited to switching objects, may lack them.
    rm_scene::FillKindCombo(*m_pComp, Combo(s, kStartKind), rm_scene::kStartCondition, start.kind);
    const int startKind = SelectedComboData(Combo(s, kStartKind));
    rm_scene::FillObjectCombo(*m_pComp, Combo(s, kStartObject), startKind, start.index,
                              rm_scene::kSwitchingOnly);
    ShowStoredCode(Combo(s, kStartObject), start.index);
    rm_scene::FillValueCombo(*m_pComp, Combo(s, kStartValue), startKind,
                             SelectedComboData(Combo(s, kStartObject)), start.sub, 0);
    ShowStoredCode(Combo(s, kStartValue), start.sub);
    for (Part part : {kStartKind, kStartObject, kStartValue}) MarkFilled(Combo(s, part));

    // The action row has no stored state and starts on outputs. Calling the reaction directly
    // fills its other two boxes and leaves the scene unmarked.
    rm_scene::FillKindCombo(*m_pComp, Combo(s, kActionKind), rm_scene::kAction, CRMVar::kOutput);
    OnActionKindChanged(s);
}

void CPropPageRMSzene::FillActionList(int s) {
    QListWidget* list = List(s);
    list->clear();
    const Scene& scene = scenes_[static_cast<std::size_t>(s)];
    for (const CRMVar& action : scene.actions) {
        if (action.kind == CRMVar::kNone) continue;
        list->addItem(QStr(rm_scene::FormatAction(Rm(), action.kind, action.index, action.sub)));
    }
    // Selects the last action. With an empty list this is row -1, no selection, and UpdateControls
    // then disables the remove button.
    list->setCurrentRow(scene.count - 1);
}

void CPropPageRMSzene::UpdateControls() {
    for (int s = 0; s < kScenes; ++s) {
        const bool shown = s < ShownScenes();
        for (int part = 0; part < kParts; ++part) {
            const int id = SceneId(s, static_cast<Part>(part));
            if (id != 0) Control(id)->setVisible(shown);
        }
        const Scene& scene = scenes_[static_cast<std::size_t>(s)];
        const bool enabled = scene.enabled != 0 && Model(s);
        // The enable box itself is left out of this list; otherwise a scene switched off could not
        // be switched on again.
        for (Part part : {kName, kStartKind, kStartObject, kStartValue, kActionKind, kActionObject,
                          kActionValue, kActionList}) {
            Control(SceneId(s, part))->setEnabled(enabled);
        }
        Control(SceneId(s, kAddAction))->setEnabled(enabled && scene.count < kActions);
        Control(SceneId(s, kRemoveAction))
            ->setEnabled(enabled && scene.count > 0 && List(s)->currentRow() >= 0);
    }
}

// The time-switch page appears only when the sheet is opened again; say so once per opening.
void CPropPageRMSzene::NoteTimeSwitchChoice(int kind) {
    if (kind != CRMVar::kTimeSwitch || timeSwitchPagePresent_ || !timeSwitchNoticePending_) return;
    ShowMessage(UiOf(ServicesOfPage()), rm_logic_text::kTimeSwitchNotice, MB_OK);
    timeSwitchNoticePending_ = false;
}

// --- reactions -----------------------------------------------------------------------------------

void CPropPageRMSzene::OnStartKindChanged(int s) {
    Changed(s);
    // The release still holds the stored condition here, because only StoreScene writes it.
    // Returning to the stored kind therefore brings the stored object back.
    const CRMSzene* model = Model(s);
    if (!model) return;
    const int kind = SelectedComboData(Combo(s, kStartKind));
    rm_scene::FillObjectCombo(*m_pComp, Combo(s, kStartObject), kind, model->release.index,
                              rm_scene::kSwitchingOnly);
    // The stored kind chosen again shows the stored object, listed or not, as at opening.
    if (kind == model->release.kind) ShowStoredCode(Combo(s, kStartObject), model->release.index);
    FillStartValues(s);
    NoteTimeSwitchChoice(kind);
}

void CPropPageRMSzene::OnStartObjectChanged(int s) {
    Changed(s);
    if (Model(s)) FillStartValues(s);
}

// The start condition's values for the kind and object shown; while they are the stored ones,
// the stored value is shown, listed or not.
void CPropPageRMSzene::FillStartValues(int s) {
    const CRMVar& start = Model(s)->release;
    const int kind = SelectedComboData(Combo(s, kStartKind));
    QComboBox* objects = Combo(s, kStartObject);
    rm_scene::FillValueCombo(*m_pComp, Combo(s, kStartValue), kind, SelectedComboData(objects),
                             start.sub, 0);
    // A stored value has a meaning only together with its kind and object, so for any other pair
    // the box keeps what the filling selected.
    if (kind == start.kind && HeldCode(objects, start.index) == start.index) {
        ShowStoredCode(Combo(s, kStartValue), start.sub);
    }
}

// Looking at an action changes nothing until it is added.
void CPropPageRMSzene::OnActionKindChanged(int s) {
    rm_scene::FillObjectCombo(*m_pComp, Combo(s, kActionObject),
                              SelectedComboData(Combo(s, kActionKind)), 0, 0);
    OnActionObjectChanged(s);
}

// The values follow the object shown, so that an output that takes a percentage offers them
// even when it is not the first output.
void CPropPageRMSzene::OnActionObjectChanged(int s) {
    // Passes 1 as the value to preselect, in the place where the start condition passes its stored
    // code.
    rm_scene::FillValueCombo(
        *m_pComp, Combo(s, kActionValue), SelectedComboData(Combo(s, kActionKind)),
        SelectedComboData(Combo(s, kActionObject)), 1, rm_scene::kPercentForAnalog);
}

void CPropPageRMSzene::OnEnableClicked(int s) {
    Changed(s);
    // Brings the new box state into scene.enabled first; UpdateControls reads it there and would
    // otherwise act on the old state.
    UpdateData(true);
    UpdateControls();
}

void CPropPageRMSzene::OnAddAction(int s) {
    Changed(s);
    // The list is changed by code, not by the user's hand, so it is marked explicitly; StoreScene
    // would otherwise skip the actions.
    MarkTouched(List(s));
    Scene& scene = scenes_[static_cast<std::size_t>(s)];
    // A seventh action would be written past the end of the array. Duplicates are not rejected.
    if (scene.count >= kActions) return;
    scene.actions[static_cast<std::size_t>(scene.count++)] =
        CRMVar(SelectedComboData(Combo(s, kActionKind)), SelectedComboData(Combo(s, kActionObject)),
               SelectedComboData(Combo(s, kActionValue)));
    FillActionList(s);
    UpdateControls();
}

void CPropPageRMSzene::OnRemoveAction(int s) {
    Changed(s);
    MarkTouched(List(s));
    Scene& scene = scenes_[static_cast<std::size_t>(s)];
    const int row = List(s)->currentRow();
    if (row < 0 || row >= scene.count) return;
    int slot = row;
    // Closes the gap by moving later actions up, until the next slot is empty or the array ends.
    // With four actions and row 1 removed, slot 2 moves to 1 and 3 to 2; slot 3 is then cleared
    // and the count drops to 3.
    for (; slot + 1 < kActions && scene.actions[static_cast<std::size_t>(slot + 1)].kind != 0;
         ++slot) {
        scene.actions[static_cast<std::size_t>(slot)] =
            scene.actions[static_cast<std::size_t>(slot + 1)];
    }
    scene.actions[static_cast<std::size_t>(slot)] = CRMVar(CRMVar::kNone, 0, 0);
    --scene.count;
    FillActionList(s);
    UpdateControls();
}

bool CPropPageRMSzene::OnCommand(int id) {
    for (int s = 0; s < kScenes; ++s) {
        if (id == SceneId(s, kAddAction)) {
            OnAddAction(s);
            return true;
        }
        if (id == SceneId(s, kRemoveAction)) {
            OnRemoveAction(s);
            return true;
        }
    }
    // Numbers that belong to no scene's buttons are left to the base class.
    return RmPage::OnCommand(id);
}

// --- storing -------------------------------------------------------------------------------------

void CPropPageRMSzene::OnOK() {
    // When the exchange fails, nothing has been stored yet and the base class's OnOK is not
    // reached.
    if (!UpdateData(true)) return;
    StoreShowPageBit();
    for (int s = 0; s < ShownScenes(); ++s) StoreScene(s);
    RequestUndoSnapshot();
    RmPage::OnOK();
}

void CPropPageRMSzene::StoreScene(int s) {
    CRMSzene* model = Model(s);
    if (!model) return;
    const Scene& scene = scenes_[static_cast<std::size_t>(s)];
    model->SetName(StdStr(scene.name));
    // A box left alone keeps the exact stored number: an inUse of 5 loads as 1 but is still 5
    // after OK.
    model->inUse =
        TouchedValue(Control(SceneId(s, kEnable)), model->inUse, scene.enabled != 0 ? 1 : 0);
    // The start condition is stored as a whole once the user changed any of its combos; one
    // left alone keeps what it holds, a code no combo lists included.
    if (AnyTouched({Combo(s, kStartKind), Combo(s, kStartObject), Combo(s, kStartValue)})) {
        // All three parts must be stored before MarkTimeSwitchUsed, which reads the new kind and
        // index from the model.
        StoreSelection(Combo(s, kStartKind), model->release.kind);
        StoreSelection(Combo(s, kStartObject), model->release.index);
        StoreSelection(Combo(s, kStartValue), model->release.sub);
        MarkTimeSwitchUsed(model->release);
    }
    // The list shows the actions gap-free; stored ones are rewritten only once the user added
    // or removed one.
    if (UserTouched(List(s))) model->actions = scene.actions;
}

// A time switch that starts a scene is sent to the device with the configuration, and the sheet
// shows its page from the next opening on.
void CPropPageRMSzene::MarkTimeSwitchUsed(const CRMVar& start) {
    if (start.kind != CRMVar::kTimeSwitch) return;
    // An index without an element, or one at or above kTimeSwitches, marks nothing.
    if (CRMSchaltuhr* timeSwitch = RMElement(Rm().timeSwitches, start.index);
        timeSwitch && start.index < CRoomManager::kTimeSwitches) {
        timeSwitch->changed = 1;
    }
}
