/*
 * Edits the room manager's logic links, one row each: operand A, an operator, operand B or a fixed
 * value, and a target with its action. LoadRow fills the combos from the stored link, where the
 * operator decides which kinds, objects and values the operands may offer. A change of kind or
 * object refills the lists behind it; a change of operator refills both operands from chosen_,
 * which remembers the user's last choice even while the lists cannot show it. Plain fields pass
 * through rows_ by UpdateData, and OnOK writes the shown rows back to the model.
 */
#include "rmpages/PropPageRMLogik.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "model/Comp.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "rmpages/RmLogicTexts.h"
#include "rmpages/RmPageNumbers.h"
#include "rmpages/RmReleaseCombos.h"
#include "rmpages/RmRoomTexts.h"
#include "roommanager/RoomManagerVersions.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/LengthSizedCombo.h"
#include "ui/UserTouch.h"

namespace {

namespace rt = rm_room_text;
namespace lt = rm_logic_text;
namespace rel = rm_release;

// Rows 4 and 5 exist from the full version on.
constexpr int kFewRows = 3;

// The operator's stored code and whether it is offered only from kFullCapacity on.
struct OperatorEntry {
    std::int32_t code;
    bool fromFullVersion;
};
// The order is tied to the string table: LoadRow takes the text number as lt::kOr plus the
// position, so kGreater at position 2 gets lt::kOr + 2. A moved or inserted entry needs its text
// at the same place.
constexpr OperatorEntry kOperators[] = {
    {CRMLogik::kOr, false},  {CRMLogik::kAnd, false},  {CRMLogik::kGreater, true},
    {CRMLogik::kLess, true}, {CRMLogik::kEqual, true},
};

// What was typed (its range checked), to the nearest tenth: a float or a cut-off product would
// store 0.7 as 6 tenths and take a tenth off a stored value at every OK.
std::int32_t TypedTenths(double value) {
    return static_cast<std::int32_t>(std::lround(value * 10.0));
}

// Gives access to the link's own member, not a copy: StoreRow writes through it, the handlers read
// the stored codes from it. Any operand other than A and B means the target.
CRMVar& Reference(CRMLogik& link, CPropPageRMLogik::Operand operand) {
    switch (operand) {
        case CPropPageRMLogik::kA:
            return link.operand1;
        case CPropPageRMLogik::kB:
            return link.operand2;
        default:
            return link.target;
    }
}

}  // namespace

CPropPageRMLogik::CPropPageRMLogik(const DevicePageRequest& request)
    : RmPage(kResource, lt::kLogicLinks, request) {}

// Lets one set of filling and storing code serve both operands and the target, whose action combo
// stands in the place of the value combo.
CPropPageRMLogik::OperandParts CPropPageRMLogik::PartsOf(Operand operand) {
    switch (operand) {
        case kA:
            return {kAKind, kAObject, kAValue};
        case kB:
            return {kBKind, kBObject, kBValue};
        default:
            return {kTargetKind, kTargetObject, kAction};
    }
}

QComboBox* CPropPageRMLogik::Combo(int r, Part part) const {
    return Control<QComboBox>(RowId(r, part));
}

// The rows the model has a link for. They are loaded and refilled even if the version does not
// show them.
int CPropPageRMLogik::Rows() const {
    return std::min(kRows, static_cast<int>(Rm().logicLinks.size()));
}

// The rows that are visible and stored. With five links in the model, a version below
// kFullCapacity loads five but shows and stores three.
int CPropPageRMLogik::ShownRows() const {
    return std::min(Rows(), VersionFrom(rm_version::kFullCapacity) ? kRows : kFewRows);
}

// Or and And join states, so their operands get the restricted lists; the comparisons get the
// wider ones.
bool CPropPageRMLogik::IsRestricted(int r) const {
    const int code = SelectedComboData(Combo(r, kOperator));
    return code == CRMLogik::kOr || code == CRMLogik::kAnd;
}

// Below kFullCapacity each row is restricted, whichever operator its combo shows.
bool CPropPageRMLogik::Restricted(int r) const {
    return !VersionFrom(rm_version::kFullCapacity) || IsRestricted(r);
}

// The flags depend on the operator selected at the moment of the call, so the operator combo must
// be set before an operand is filled. The target is not restricted.
int CPropPageRMLogik::ObjectFlags(int r, Operand operand) const {
    return operand != kTarget && Restricted(r) ? rel::kRestricted : 0;
}

int CPropPageRMLogik::ValueFlags(int r, Operand operand) const {
    if (operand == kTarget) return rel::kTargetAction;
    return Restricted(r) ? rel::kRestrictedOperand : rel::kComparisonOperand;
}

// A and B add a flag of their own to the object flags, so their kind lists can differ under the
// same operator.
int CPropPageRMLogik::KindFlags(int r, Operand operand) const {
    switch (operand) {
        case kA:
            return ObjectFlags(r, operand) | rel::kOperandA;
        case kB:
            return ObjectFlags(r, operand) | rel::kOperandB;
        default:
            return rel::kShadingAllowed;
    }
}

// Takes the plain selections. NoteChoice uses HeldCode instead, because it must also keep stored
// codes that the lists do not hold.
CRMVar CPropPageRMLogik::Selected(int r, Operand operand) const {
    const OperandParts parts = PartsOf(operand);
    return CRMVar(SelectedComboData(Combo(r, parts.kind)),
                  SelectedComboData(Combo(r, parts.object)),
                  SelectedComboData(Combo(r, parts.value)));
}

// Rows without a link in the model have connected handlers too, so the link may be null here.
void CPropPageRMLogik::Changed(int r) {
    CRMLogik* link = RMElement(Rm().logicLinks, r);
    Touch(link ? &link->changed : nullptr);
}

// --- controls ------------------------------------------------------------------------------------

void CPropPageRMLogik::CreateControls() {
    auto* layout = new QVBoxLayout(this);
    // Builds all rows for any version; UpdateControls hides the frames beyond ShownRows().
    for (int r = 0; r < kRows; ++r) {
        auto* frame = Numbered(new QGroupBox(QString::number(r + 1), this), RowId(r, kFrame));
        BuildRow(new QGridLayout(frame), r);
        layout->addWidget(frame);
    }
    layout->addWidget(MakeShowPageBox(kShowPageBit));
    layout->addStretch(1);
}

// Lays a row out in three lines: release, name and timing; the condition; the target with its
// action. Handlers are connected last, when the controls they look up by number exist.
void CPropPageRMLogik::BuildRow(QGridLayout* grid, int r) {
    QWidget* frame = grid->parentWidget();
    auto label = [&](int textId, Part part) {
        return Numbered(new QLabel(Text(textId), frame), RowId(r, part));
    };
    auto edit = [&](Part part, int width) {
        auto* control = Numbered(new QLineEdit(frame), RowId(r, part));
        control->setMaximumWidth(width);
        return control;
    };
    auto combo = [&](Part part) { return Numbered(new QComboBox(frame), RowId(r, part)); };
    // Wide enough for the longest kind ("Außentemperatur") and a 13-character name.
    auto wideCombo = [&](Part part) {
        return Numbered(new LengthSizedCombo(15, frame), RowId(r, part));
    };

    grid->addWidget(Numbered(new QCheckBox(Text(lt::kRelease), frame), RowId(r, kRelease)), 0, 0);
    grid->addWidget(edit(kName, 150), 0, 1);
    grid->addWidget(label(rt::kHysteresis, kHysteresisLabel), 0, 4, Qt::AlignRight);
    grid->addWidget(edit(kHysteresis, 70), 0, 5);
    grid->addWidget(label(rt::kMinimumTime, kMinimumTimeLabel), 0, 6, Qt::AlignRight);
    grid->addWidget(edit(kMinimumTime, 70), 0, 7);
    grid->addWidget(label(rt::kSecondsShort, kSeconds), 0, 8);

    grid->addWidget(label(lt::kIf, kIfLabel), 1, 0);
    grid->addWidget(wideCombo(kAKind), 1, 1);
    grid->addWidget(wideCombo(kAObject), 1, 2);
    grid->addWidget(combo(kAValue), 1, 3);
    grid->addWidget(combo(kOperator), 1, 4);
    grid->addWidget(wideCombo(kBKind), 1, 5);
    grid->addWidget(wideCombo(kBObject), 1, 6, 1, 2);
    // Shares its cells with operand B's object combo; UpdateControls shows one of the two,
    // depending on whether B is a fixed value.
    grid->addWidget(edit(kValueEdit, 100), 1, 6, 1, 2);
    grid->addWidget(combo(kBValue), 1, 8);
    // The rows' frames carry only their number: the number fields name their row.
    for (auto [part, textId] : {std::pair{kHysteresis, rt::kHysteresis},
                                {kMinimumTime, rt::kMinimumTime},
                                {kValueEdit, lt::kFixedValue}}) {
        NameInRow(Control(RowId(r, part)), Text(textId), r);
    }

    grid->addWidget(label(lt::kThen, kThenLabel), 2, 0);
    grid->addWidget(wideCombo(kTargetKind), 2, 1);
    grid->addWidget(wideCombo(kTargetObject), 2, 2);
    grid->addWidget(combo(kAction), 2, 3);

    OnUserChange(Control(RowId(r, kRelease)), [this, r] { OnReleaseClicked(r); });
    OnUserChange(Control(RowId(r, kOperator)), [this, r] { OnOperatorChanged(r); });
    for (Operand operand : {kA, kB, kTarget}) {
        const OperandParts parts = PartsOf(operand);
        OnUserChange(Control(RowId(r, parts.kind)),
                     [this, r, operand] { OnKindChanged(r, operand); });
        OnUserChange(Control(RowId(r, parts.object)),
                     [this, r, operand] { OnObjectChanged(r, operand); });
    }
    // The action needs no note in chosen_, as an operator change refills only A and B.
    for (Part part : {kName, kValueEdit, kHysteresis, kMinimumTime, kAction}) {
        OnUserChange(Control(RowId(r, part)), [this, r] { Changed(r); });
    }
    // A value picked by hand is also noted, so that it comes back when a change of operator
    // rebuilds the lists.
    for (Operand operand : {kA, kB}) {
        OnUserChange(Control(RowId(r, PartsOf(operand).value)), [this, r, operand] {
            Changed(r);
            NoteChoice(r, operand);
        });
    }
}

// Moves the plain fields in both directions and checks their limits when reading. The combos are
// not included; StoreRow reads them itself.
void CPropPageRMLogik::DoDataExchange(DataExchange& dx) {
    for (int r = 0; r < kRows; ++r) {
        Row& row = rows_[static_cast<size_t>(r)];
        dx.Check(RowId(r, kRelease), row.released);
        dx.Text(RowId(r, kName), row.name);
        dx.MaxChars(row.name, rm_page::kNameChars);
        dx.Text(RowId(r, kValueEdit), row.value);
        dx.MinMaxFloat(row.value, rm_page::kValueMin, rm_page::kValueMax);
        dx.Text(RowId(r, kHysteresis), row.hysteresis);
        dx.MinMaxDouble(row.hysteresis, 0, rm_page::kHysteresisMax);
        dx.InSteps(row.hysteresis, rm_page::kTenthsPerUnit);
        dx.Text(RowId(r, kMinimumTime), row.minimumTime);
        dx.MinMax(row.minimumTime, 0, rm_page::kMinimumTimeMax);
    }
    ExchangeShowPage(dx);
}

// --- filling -------------------------------------------------------------------------------------

bool CPropPageRMLogik::OnInitDialog() {
    // rows_ must be filled before UpdateData(false) shows it, and the combos before UpdateControls
    // counts their entries.
    for (int r = 0; r < Rows(); ++r) LoadRow(r);
    LoadShowPageBit();
    UpdateData(false);
    UpdateControls();
    return true;
}

void CPropPageRMLogik::LoadRow(int r) {
    const CRMLogik& link = *RMElement(Rm().logicLinks, r);
    Row& row = rows_[static_cast<size_t>(r)];
    row.name = QStr(link.name);
    row.released = link.inUse;
    // A row already in use has had its first release, so clicking it off and on does not turn its
    // operator into a comparison.
    firstReleaseDone_[static_cast<size_t>(r)] = link.inUse != 0;
    QComboBox* operators = Combo(r, kOperator);
    operators->clear();
    for (const OperatorEntry& entry : kOperators) {
        // Skipping an entry does not shift the texts of the others, since the text number comes
        // from the position in kOperators and not from that in the combo.
        if (entry.fromFullVersion && !VersionFrom(rm_version::kFullCapacity)) continue;
        AddItem(operators, lt::kOr + static_cast<int>(&entry - kOperators), entry.code);
    }
    // A code this version does not offer is shown as it is and kept on OK.
    SelectComboShowingCode(operators, link.logicOperator);
    // Follows the operator's selection, from which the operands' fill flags are taken.
    FillOperand(r, kA, link.operand1);
    FillOperand(r, kB, link.operand2);
    FillOperand(r, kTarget, link.target);
    // Until the user chooses something else, the stored references are what a change of operator
    // brings back.
    chosen_[static_cast<size_t>(r)] = {link.operand1, link.operand2, link.target};
    MarkFilled(operators);
    // Stored in tenths: 7 is shown as 0.7, and TypedTenths turns it back into 7 on OK.
    row.hysteresis = link.hysteresis / 10.0;
    row.minimumTime = static_cast<int>(link.minimumTime);
    // For other kinds of operand B the value stays at its default and StoreRow does not store it.
    if (link.operand2.kind == CRMVar::kFixedValue) row.value = link.fixedValue;
}

// Works from kind to object to value, since each list depends on the selection before it. After a
// fill, ShowStoredCode brings up a stored object or value that the list lacks.
void CPropPageRMLogik::FillOperand(int r, Operand operand, const CRMVar& reference) {
    const OperandParts parts = PartsOf(operand);
    rel::FillLogicKindCombo(*m_pComp, Combo(r, parts.kind), KindFlags(r, operand), reference.kind);
    const int kind = SelectedComboData(Combo(r, parts.kind));
    rel::FillLogicObjectCombo(*m_pComp, Combo(r, parts.object), kind, reference.index,
                              ObjectFlags(r, operand));
    ShowStoredCode(Combo(r, parts.object), reference.index);
    rel::FillLogicValueCombo(*m_pComp, Combo(r, parts.value), kind,
                             SelectedComboData(Combo(r, parts.object)), reference.sub,
                             ValueFlags(r, operand));
    ShowStoredCode(Combo(r, parts.value), reference.sub);
    // Marked after the last fill, so that OperandTouched can later tell the user's choices from
    // what was filled in here.
    for (Part part : {parts.kind, parts.object, parts.value}) MarkFilled(Combo(r, part));
}

// One touched combo is enough, as the three together make up the reference.
bool CPropPageRMLogik::OperandTouched(int r, Operand operand) const {
    const OperandParts parts = PartsOf(operand);
    return AnyTouched({Combo(r, parts.kind), Combo(r, parts.object), Combo(r, parts.value)});
}

// Names edited on other pages appear.
bool CPropPageRMLogik::OnSetActive() {
    for (int r = 0; r < Rows(); ++r) {
        CRMLogik& link = *RMElement(Rm().logicLinks, r);
        for (Operand operand : {kA, kB}) {
            const OperandParts parts = PartsOf(operand);
            QComboBox* objects = Combo(r, parts.object);
            const int kind = SelectedComboData(Combo(r, parts.kind));
            // The filler is handed over as a function, so RefillKeeping can rebuild the list for
            // the index it wants selected.
            RefillKeeping(objects, Reference(link, operand).index, [&](std::int32_t index) {
                rel::FillLogicObjectCombo(*m_pComp, objects, kind, index, ObjectFlags(r, operand));
            });
        }
    }
    // The rebuilt lists may have gained or lost entries, and UpdateControls enables an object
    // combo only if it has some.
    UpdateControls();
    return RmPage::OnSetActive();
}

// --- reactions -----------------------------------------------------------------------------------

// The first release of a row starts it as a comparison, where the version has them, and warns
// once that the device's display of the link may differ from the actuator's real state. A row
// released when the window opened is no first release: clicked off and on, it keeps what it
// stored. A first release clicked off again before the user chose another operator takes its
// comparison back, so that the row is as stored.
void CPropPageRMLogik::OnReleaseClicked(int r) {
    Changed(r);
    const auto at = static_cast<size_t>(r);
    const bool released = Control<QCheckBox>(RowId(r, kRelease))->isChecked();
    // UpdateControls reads the release from rows_ and not from the check box, so the new state is
    // written there at once.
    rows_[at].released = released ? 1 : 0;
    QComboBox* operators = Combo(r, kOperator);
    if (released && !firstReleaseDone_[at]) {
        // findData gives -1 where the version does not offer the comparison; the row then keeps
        // its operator, and only the hint follows.
        if (const int greater = operators->findData(CRMLogik::kGreater); greater >= 0) {
            operatorBeforeRelease_[at] = operators->currentIndex();
            operators->setCurrentIndex(greater);
            // The operand lists were filled for the previous operator and must be rebuilt for the
            // comparison.
            OnOperatorChanged(r);
        }
        firstReleaseDone_[at] = true;
        // Kept apart from firstReleaseDone_, which may be reset below: a row clicked on, off and
        // on again becomes a comparison twice but gives the hint once.
        if (!releaseHintGiven_[at])
            ShowMessage(UiOf(ServicesOfPage()), lt::kFirstReleaseHint, MB_OK | MB_ICONINFORMATION);
        releaseHintGiven_[at] = true;
    } else if (!released && operatorBeforeRelease_[at] >= 0) {
        // Taking the index out and leaving -1 allows one way back for each first release; a later
        // click off finds nothing to restore.
        const int before = std::exchange(operatorBeforeRelease_[at], -1);
        // Another operator means that the user has decided, and that choice stays.
        if (SelectedComboData(operators) == CRMLogik::kGreater) {
            operators->setCurrentIndex(before);
            OnOperatorChanged(r);
            // The row is as before its release, so the next click on counts as a first release
            // again. A stored, unused Or row thus goes from Or to greater, back to Or, and to
            // greater once more.
            firstReleaseDone_[at] = false;
        }
    }
    // Also needed where the operator did not change, because the release alone enables or disables
    // the row's controls.
    UpdateControls();
}

// The operands' lists follow the operator; each offers again what the user chose last, or the
// stored reference as it opened, so that an operator brought back gives back the stored row.
void CPropPageRMLogik::OnOperatorChanged(int r) {
    Changed(r);
    // The target is left out, since none of its fill flags depends on the operator.
    for (Operand operand : {kA, kB}) RefillOperand(r, operand);
    UpdateControls();
}

// Leaves chosen_ untouched: if And cannot offer a kind chosen under a comparison, the choice is
// still remembered and returns with the comparison.
void CPropPageRMLogik::RefillOperand(int r, Operand operand) {
    const OperandParts parts = PartsOf(operand);
    const CRMVar& stored = Reference(*RMElement(Rm().logicLinks, r), operand);
    const CRMVar& wanted = chosen_[static_cast<size_t>(r)][operand];
    QComboBox* objects = Combo(r, parts.object);
    QComboBox* values = Combo(r, parts.value);
    rel::FillLogicKindCombo(*m_pComp, Combo(r, parts.kind), KindFlags(r, operand), wanted.kind);
    const int kind = SelectedComboData(Combo(r, parts.kind));
    rel::FillLogicObjectCombo(*m_pComp, objects, kind, wanted.index, ObjectFlags(r, operand));
    const bool storedKind = HeldCode(Combo(r, parts.kind), stored.kind) == stored.kind;
    // A stored object missing from the list is shown only if it is also the one wanted; otherwise
    // it would displace the user's later choice.
    if (storedKind && wanted.index == stored.index) ShowStoredCode(objects, stored.index);
    rel::FillLogicValueCombo(*m_pComp, values, kind, SelectedComboData(objects), wanted.sub,
                             ValueFlags(r, operand));
    // The stored value belongs to the stored kind and object, so all three must match before it is
    // shown unlisted.
    if (storedKind && HeldCode(objects, stored.index) == stored.index && wanted.sub == stored.sub) {
        ShowStoredCode(values, stored.sub);
    }
}

// What the operand's lists show now, as the user left them: a list showing a stored code it
// does not hold counts as that code.
void CPropPageRMLogik::NoteChoice(int r, Operand operand) {
    const OperandParts parts = PartsOf(operand);
    const CRMVar& stored = Reference(*RMElement(Rm().logicLinks, r), operand);
    chosen_[static_cast<size_t>(r)][operand] =
        CRMVar(HeldCode(Combo(r, parts.kind), stored.kind),
               HeldCode(Combo(r, parts.object), stored.index),
               HeldCode(Combo(r, parts.value), stored.sub));
}

// The stored kind chosen again offers the stored object, listed or not.
void CPropPageRMLogik::OnKindChanged(int r, Operand operand) {
    const OperandParts parts = PartsOf(operand);
    const int kind = SelectedComboData(Combo(r, parts.kind));
    const CRMVar& stored = Reference(*RMElement(Rm().logicLinks, r), operand);
    QComboBox* objects = Combo(r, parts.object);
    const bool asStored = kind == stored.kind;
    // For another kind the filler gets the code selected in the old list, which is read before the
    // list is rebuilt.
    rel::FillLogicObjectCombo(*m_pComp, objects, kind,
                              asStored ? stored.index : SelectedComboData(objects),
                              ObjectFlags(r, operand));
    if (asStored) ShowStoredCode(objects, stored.index);
    // The value list depends on the object, so a new kind runs through the object handler as well,
    // which also notes the choice and updates the controls.
    OnObjectChanged(r, operand);
    if (operand != kTarget) NoteTimeSwitchChoice(operand, kind);
}

// A time switch nobody used had no page in this sheet; the page appears next time.
void CPropPageRMLogik::NoteTimeSwitchChoice(Operand, int kind) {
    if (kind != CRMVar::kTimeSwitch || timeSwitchPagePresent_ || timeSwitchNoticeGiven_) return;
    // One flag serves all rows and both operands, so the notice appears once for the page.
    timeSwitchNoticeGiven_ = true;
    ShowMessage(UiOf(ServicesOfPage()), lt::kTimeSwitchNotice, MB_OK | MB_ICONINFORMATION);
}

// While the stored kind and object are shown, the value list shows the stored value as at
// opening, listed or not.
void CPropPageRMLogik::OnObjectChanged(int r, Operand operand) {
    Changed(r);
    const OperandParts parts = PartsOf(operand);
    const CRMVar& stored = Reference(*RMElement(Rm().logicLinks, r), operand);
    const int kind = SelectedComboData(Combo(r, parts.kind));
    QComboBox* objects = Combo(r, parts.object);
    // HeldCode counts a stored object that is shown but not listed as still chosen.
    const bool asStored = kind == stored.kind && HeldCode(objects, stored.index) == stored.index;
    QComboBox* values = Combo(r, parts.value);
    rel::FillLogicValueCombo(*m_pComp, values, kind, SelectedComboData(objects),
                             asStored ? stored.sub : SelectedComboData(values),
                             ValueFlags(r, operand));
    if (asStored) ShowStoredCode(values, stored.sub);
    // Noted after the value list is rebuilt, so that kind, object and value in chosen_ belong
    // together.
    NoteChoice(r, operand);
    UpdateControls();
}

// Runs over all rows. The release enables a row's controls, while version and kind of operand B
// decide which of them are visible.
void CPropPageRMLogik::UpdateControls() {
    const bool full = VersionFrom(rm_version::kFullCapacity);
    for (int r = 0; r < kRows; ++r) {
        const bool released = rows_[static_cast<size_t>(r)].released != 0;
        auto enable = [&](Part part, bool enabled) {
            Control(RowId(r, part))->setEnabled(enabled);
        };
        for (Part part : {kName, kOperator, kAKind, kBKind, kTargetKind, kTargetObject, kAction,
                          kMinimumTime, kValueEdit}) {
            enable(part, released);
        }
        for (Part part : {kAObject, kAValue, kBObject, kBValue}) {
            // An empty list offers nothing to choose, so its combo stays disabled even in a
            // released row.
            enable(part, released && Combo(r, part)->count() > 0);
        }
        const CRMVar b = Selected(r, kB);
        // The hysteresis needs a valid object as operand B. The check uses 0 as the third part, so
        // the selected value has no influence on it.
        enable(kHysteresis, released && CRMVar(b.kind, b.index, 0).IsValid(Rm()));

        Control(RowId(r, kFrame))->setVisible(r < ShownRows());
        for (Part part :
             {kHysteresisLabel, kHysteresis, kMinimumTimeLabel, kMinimumTime, kSeconds}) {
            Control(RowId(r, part))->setVisible(full);
        }
        // Only the full version shows the edit field for a fixed value; in all other cases the
        // object combo takes the place.
        const bool fixedValue = full && b.kind == CRMVar::kFixedValue;
        Control(RowId(r, kBObject))->setVisible(!fixedValue);
        Control(RowId(r, kValueEdit))->setVisible(fixedValue);
    }
}

// --- storing -------------------------------------------------------------------------------------

void CPropPageRMLogik::OnOK() {
    // Leaves the links as they are if a field cannot be taken over.
    if (!UpdateData(true)) return;
    // Rows loaded but hidden by the version are not written, so their links keep their content.
    for (int r = 0; r < ShownRows(); ++r) StoreRow(r);
    StoreShowPageBit();
    RequestUndoSnapshot();
    RmPage::OnOK();
}

// A combo without a selection (a code this version does not offer, or one the lists lack, shown
// as its number) keeps the stored value.
void CPropPageRMLogik::StoreRow(int r) {
    CRMLogik& link = *RMElement(Rm().logicLinks, r);
    const Row& row = rows_[static_cast<size_t>(r)];
    link.SetName(StdStr(row.name));
    link.inUse = row.released;
    StoreSelection(Combo(r, kOperator), link.logicOperator);
    for (Operand operand : {kTarget, kA, kB}) {
        const OperandParts parts = PartsOf(operand);
        CRMVar& reference = Reference(link, operand);
        StoreSelection(Combo(r, parts.kind), reference.kind);
        StoreSelection(Combo(r, parts.object), reference.index);
        // The value of operand B waits for the test below, because a fixed value is kept in
        // fixedValue and not in sub.
        if (operand != kB) StoreSelection(Combo(r, parts.value), reference.sub);
    }
    // The kind has just been stored, so the user's new choice decides here, not the kind the row
    // was opened with.
    if (link.operand2.kind == CRMVar::kFixedValue) {
        // A value neither typed nor newly chosen stays as the device holds it, bit for bit.
        if (UserTouched(Control(RowId(r, kValueEdit))) || OperandTouched(r, kB)) {
            // Choosing the fixed value as B counts as well, so that a number left untyped in the
            // field is stored with the new kind.
            link.fixedValue = row.value;
        }
    } else {
        // StoreSelection leaves sub alone if the combo has no selection, as for the other combos.
        StoreSelection(Combo(r, kBValue), link.operand2.sub);
    }
    // A time switch that the user chose as an operand is loaded with the link.
    for (Operand operand : {kA, kB}) {
        const CRMVar& chosen = Reference(link, operand);
        // The touch test keeps a time switch that was already stored as operand from being marked
        // by every OK.
        if (!OperandTouched(r, operand) || chosen.kind != CRMVar::kTimeSwitch) continue;
        // The index may lie outside the time switches, for instance if no object was selected, so
        // it is checked before the element is looked up.
        if (chosen.index >= 0 && chosen.index < CRoomManager::kTimeSwitches) {
            if (CRMSchaltuhr* timeSwitch = RMElement(Rm().timeSwitches, chosen.index)) {
                timeSwitch->changed = 1;
            }
        }
    }
    link.hysteresis = TypedTenths(row.hysteresis);
    link.minimumTime = row.minimumTime;
}
