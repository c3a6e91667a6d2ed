/*
 * Edits a room manager's shading groups on one dialog page, with a box for each group. Opening
 * copies each group into rows_ and programmes_ and fills the release combos directly; UpdateData
 * then moves rows_ to and from the plain fields. The combos stay outside that exchange and depend
 * on one another, from kind to object to value and direction, so a choice refills the lists behind
 * it and ends in UpdateControls. A user change marks its group as changed at once, but the values
 * reach the model only in OnOK.
 */
#include "rmpages/PropPageRMJalo.h"

#include <algorithm>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/WeekProgramDlg.h"
#include "model/Comp.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "rmpages/RmPageNumbers.h"
#include "rmpages/RmPageTexts.h"
#include "rmpages/RmReleaseCombos.h"
#include "rmpages/RmRoomTexts.h"
#include "roommanager/RoomManagerVersions.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/UserTouch.h"

namespace {

namespace rt = rm_room_text;

// The limit for versions below kFullCapacity, to which UpdateControls fits the info text shown.
constexpr int kFewGroups = 3;

}  // namespace

CPropPageRMJalo::CPropPageRMJalo(const DevicePageRequest& request)
    : RmPage(kResource, rt::kShading, request) {}

QComboBox* CPropPageRMJalo::Combo(int g, Part part) const {
    return Control<QComboBox>(RowId(g, part));
}

// The smaller of the version's limit and the groups the model holds: six groups under an older
// version give 3, four under the full version give 4. Loops that dereference RMElement without a
// null check are bounded by this count.
int CPropPageRMJalo::Groups() const {
    const int groups = VersionFrom(rm_version::kFullCapacity) ? kRows : kFewGroups;
    return std::min(groups, static_cast<int>(Rm().shadingGroups.size()));
}

// Each call that fills the object combo passes these flags, so a refill offers the same choice of
// objects as the first fill.
int CPropPageRMJalo::ObjectFlags() const {
    return VersionFrom(rm_version::kFullCapacity) ? 0 : rm_release::kSwitchingOnly;
}

// Reads what the combos show now, which may differ from the stored release until OK. The third
// part stays 0 because value and direction are read from their own combos.
CRMVar CPropPageRMJalo::SelectedReference(int g) const {
    return CRMVar(SelectedComboData(Combo(g, kKind)), SelectedComboData(Combo(g, kObject)), 0);
}

// The handlers are connected for all kRows rows, including those the model has no group for, hence
// the null check.
void CPropPageRMJalo::Changed(int g) {
    CRMJalo* group = RMElement(Rm().shadingGroups, g);
    Touch(group ? &group->changed : nullptr);
}

// --- controls ------------------------------------------------------------------------------------

void CPropPageRMJalo::CreateControls() {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Numbered(MakeLabel(rt::kShadingInfoThree), kInfoThree));
    layout->addWidget(Numbered(MakeLabel(rt::kShadingInfoSix), kInfoSix));
    layout->addWidget(Numbered(MakeLabel(rt::kShadingReleaseHint), kReleaseHint));
    for (int id : {kInfoThree, kInfoSix, kReleaseHint}) Control<QLabel>(id)->setWordWrap(true);
    // All rows are built whatever the version, so that a RowId lookup finds its control in any
    // row; UpdateControls hides the unused ones.
    for (int g = 0; g < kRows; ++g) {
        auto* box = Numbered(new QGroupBox(QStr(Format(LoadString(rt::kGroupN), g + 1)), this),
                             RowId(g, kGroupBox));
        BuildRow(new QGridLayout(box), g);
        layout->addWidget(box);
    }
    layout->addWidget(MakeShowPageBox(kShowPageBit));
    layout->addStretch(1);
}

// Numbers each control with RowId, which leaves 20 numbers to a row: kObject, part 7, of row 2 is
// 1100 + 40 + 7 = 1147. The other methods find the controls by these numbers alone.
void CPropPageRMJalo::BuildRow(QGridLayout* grid, int g) {
    QWidget* box = grid->parentWidget();
    auto label = [&](int textId, Part part) {
        return Numbered(new QLabel(Text(textId), box), RowId(g, part));
    };
    auto edit = [&](Part part) { return Numbered(new QLineEdit(box), RowId(g, part)); };
    auto combo = [&](Part part) { return Numbered(new QComboBox(box), RowId(g, part)); };
    grid->addWidget(edit(kName), 0, 0, 1, 2);
    grid->addWidget(MakeTimeProgrammeButton(box, RowId(g, kTimeProgramme)), 0, 2);
    auto* receivers = edit(kReceivers);
    // Display only: LoadRow sets the text, and neither DoDataExchange nor OnOK reads it back.
    receivers->setReadOnly(true);
    receivers->setPlaceholderText(Text(rt::kShadingReceivers));
    grid->addWidget(receivers, 0, 3, 1, 4);
    grid->addWidget(Numbered(new QCheckBox(Text(rt::kCyclicSending), box), RowId(g, kCyclic)), 0, 7,
                    1, 3);

    grid->addWidget(label(rm_text::kRelease, kReleaseLabel), 1, 0);
    grid->addWidget(combo(kKind), 1, 1);
    grid->addWidget(combo(kObject), 1, 2);
    // Combo and edit field share one grid cell. UpdateControls shows the edit field only while the
    // combo has no entries.
    grid->addWidget(combo(kValueCombo), 1, 3);
    grid->addWidget(edit(kValueEdit), 1, 3);
    // The unit text is a starting value that UpdateUnitTexts replaces with the unit of the
    // selected object.
    grid->addWidget(label(rt::kDegrees, kValueUnit), 1, 4);
    grid->addWidget(combo(kDirection), 1, 5);
    grid->addWidget(label(rt::kHysteresis, kHysteresisLabel), 1, 6);
    grid->addWidget(edit(kHysteresis), 1, 7);
    grid->addWidget(label(rt::kDegrees, kHysteresisUnit), 1, 8);
    grid->addWidget(label(rt::kMinimumTime, kMinimumTimeLabel), 1, 9);
    grid->addWidget(edit(kMinimumTime), 1, 10);
    grid->addWidget(label(rt::kSecondsShort, kSeconds), 1, 11);
    for (Part part : {kValueEdit, kHysteresis, kMinimumTime}) {
        Control(RowId(g, part))->setMaximumWidth(70);
    }

    // No other list depends on these fields, so marking the group is enough. Kind and object get
    // handlers of their own because the lists behind them must be refilled.
    for (Part part :
         {kName, kValueEdit, kHysteresis, kMinimumTime, kCyclic, kValueCombo, kDirection}) {
        OnUserChange(Control(RowId(g, part)), [this, g] { Changed(g); });
    }
    OnUserChange(Control(RowId(g, kKind)), [this, g] { OnKindChanged(g); });
    OnUserChange(Control(RowId(g, kObject)), [this, g] { OnObjectChanged(g); });
}

// Serves both directions: UpdateData(false) shows rows_, UpdateData(true) reads the fields back
// and checks their limits. Rows that were not loaded take part with the defaults of Row.
void CPropPageRMJalo::DoDataExchange(DataExchange& dx) {
    for (int g = 0; g < kRows; ++g) {
        Row& row = rows_[static_cast<size_t>(g)];
        dx.Text(RowId(g, kName), row.name);
        dx.MaxChars(row.name, rm_page::kNameChars);
        dx.Check(RowId(g, kCyclic), row.cyclic);
        dx.Text(RowId(g, kValueEdit), row.value);
        dx.MinMaxFloat(row.value, rm_page::kValueMin, rm_page::kValueMax);
        dx.Text(RowId(g, kHysteresis), row.hysteresis);
        dx.MinMaxDouble(row.hysteresis, 0, rm_page::kHysteresisMax);
        // The model keeps tenths, so an entry such as 1.25 has no stored form.
        dx.InSteps(row.hysteresis, rm_page::kTenthsPerUnit);
        dx.Text(RowId(g, kMinimumTime), row.minimumTime);
        dx.MinMax(row.minimumTime, 0, rm_page::kMinimumTimeMax);
    }
    ExchangeShowPage(dx);
}

// --- initialisation ------------------------------------------------------------------------------

bool CPropPageRMJalo::OnInitDialog() {
    LoadShowPageBit();
    // The rows are loaded before UpdateData(false), which shows what is in rows_, and before
    // UpdateControls, which looks at the filled combos to decide what is visible.
    for (int g = 0; g < Groups(); ++g) LoadRow(g);
    UpdateData(false);
    UpdateControls();
    return true;
}

// Fills the combos from kind to object to value and direction, as each filler reads the selection
// made before it.
void CPropPageRMJalo::LoadRow(int g) {
    const CRMJalo& group = *RMElement(Rm().shadingGroups, g);
    Row& row = rows_[static_cast<size_t>(g)];
    row.name = QStr(group.name);
    row.cyclic = group.cyclicSending;
    // The week programme dialog edits this copy; the group's own programme stays as it is until
    // OnOK.
    programmes_[static_cast<size_t>(g)].CopyFrom(group.programme);
    Control<QLineEdit>(RowId(g, kReceivers))
        ->setText(QStr(ReceiversText(rm_page::kFirstShading + g)));
    rm_release::FillKindCombo(*m_pComp, Combo(g, kKind), true, group.release.kind);
    FillStoredObject(g);
    FillValueAndDirection(g, true);
    // Stored tenths become units: 25 is shown as 2.5.
    row.hysteresis = group.hysteresis / 10.0;
    row.minimumTime = group.minimumTime;
    // With entries in the value combo the edit field is hidden and row.value stays 0, so
    // StoreRelease must not write it unasked.
    if (Combo(g, kValueCombo)->count() == 0) row.value = group.releaseValue;
    // Comes after the last fill, because StoreRelease asks these same combos whether the user
    // touched them.
    for (QWidget* combo : ReleaseCombos(g)) MarkFilled(combo);
}

// The objects of the selected kind with the stored one shown, listed or not.
void CPropPageRMJalo::FillStoredObject(int g) {
    const std::int32_t stored = RMElement(Rm().shadingGroups, g)->release.index;
    rm_release::FillObjectCombo(*m_pComp, Combo(g, kObject), SelectedComboData(Combo(g, kKind)),
                                stored, ObjectFlags());
    ShowStoredCode(Combo(g, kObject), stored);
}

// Whether the kind and object combos show the stored release's kind and object.
bool CPropPageRMJalo::ShowsStoredObject(int g) const {
    const CRMVar& stored = RMElement(Rm().shadingGroups, g)->release;
    // HeldCode also recognises a stored object that is shown without being in the list, which the
    // plain selection would miss.
    return SelectedComboData(Combo(g, kKind)) == stored.kind &&
           HeldCode(Combo(g, kObject), stored.index) == stored.index;
}

// The value and direction lists of the object shown. `asStored` (at opening, and while the
// stored object is shown again): they show the stored value and direction, whether their lists
// hold them or not; another object starts at the entries the fillers choose.
void CPropPageRMJalo::FillValueAndDirection(int g, bool asStored) {
    const CRMJalo& group = *RMElement(Rm().shadingGroups, g);
    const CRMVar selected = SelectedReference(g);
    // An unlisted stored object cannot be relied on as a selection, so the stored release itself
    // is asked while it is the one shown.
    const bool analog = rm_release::IsAnalog(*m_pComp, asStored ? group.release : selected);
    QComboBox* values = Combo(g, kValueCombo);
    QComboBox* direction = Combo(g, kDirection);
    // release.sub has two uses: the direction for an analog release, the required state for the
    // others. Both lists are first filled from it.
    rm_release::FillValueCombo(*m_pComp, values, selected.kind, selected.index, group.release.sub);
    if (asStored) ShowStoredCode(values, group.release.sub);
    rm_release::FillDirectionCombo(direction, group.release.sub, !analog);
    if (asStored) ShowStoredCode(direction, group.release.sub);
    // For an analog release with a value list the number is in releaseValue and not in sub, so the
    // list is filled again with it. The fraction is cut off: 42.5 looks for 42.
    if (values->count() > 0 && rm_release::IsAnalog(*m_pComp, group.release)) {
        const int percentage = static_cast<int>(group.releaseValue);
        rm_release::FillValueCombo(*m_pComp, values, selected.kind, selected.index, percentage);
        if (asStored) ShowStoredCode(values, percentage);
    }
}

// LoadRow marks these combos and StoreRelease tests them. A release combo missing here would not
// be stored if it were the only one the user changed.
std::array<QWidget*, 4> CPropPageRMJalo::ReleaseCombos(int g) const {
    return {Combo(g, kKind), Combo(g, kObject), Combo(g, kValueCombo), Combo(g, kDirection)};
}

bool CPropPageRMJalo::OnSetActive() {
    // Names changed on other pages appear.
    for (int g = 0; g < Groups(); ++g) {
        const int kind = SelectedComboData(Combo(g, kKind));
        // Only the object list is rebuilt; the kind combo is left alone, so its selection can be
        // read once before the refill.
        RefillKeeping(Combo(g, kObject), RMElement(Rm().shadingGroups, g)->release.index,
                      [&](std::int32_t index) {
                          rm_release::FillObjectCombo(*m_pComp, Combo(g, kObject), kind, index,
                                                      ObjectFlags());
                      });
    }
    UpdateUnitTexts();
    return RmPage::OnSetActive();
}

// --- reactions -----------------------------------------------------------------------------------

// Another kind starts at its first object; the stored kind chosen again offers the stored
// release as it opened.
void CPropPageRMJalo::OnKindChanged(int g) {
    const int kind = SelectedComboData(Combo(g, kKind));
    if (kind == RMElement(Rm().shadingGroups, g)->release.kind) {
        FillStoredObject(g);
    } else {
        rm_release::FillObjectCombo(*m_pComp, Combo(g, kObject), kind, -1, ObjectFlags());
    }
    // Called directly so that value list, direction, units and visibility follow the new object
    // list.
    OnObjectChanged(g);
}

void CPropPageRMJalo::OnObjectChanged(int g) {
    Changed(g);
    // Must precede UpdateControls, which chooses between value combo and edit field by the number
    // of entries.
    FillValueAndDirection(g, ShowsStoredObject(g));
    UpdateControls();
}

// Threshold and hysteresis measure the same object and therefore share its unit.
void CPropPageRMJalo::UpdateUnitTexts() {
    for (int g = 0; g < kRows; ++g) {
        const CRMVar selected = SelectedReference(g);
        const QString unit = QStr(rm_release::UnitText(*m_pComp, selected.kind, selected.index));
        Control<QLabel>(RowId(g, kValueUnit))->setText(unit);
        Control<QLabel>(RowId(g, kHysteresisUnit))->setText(unit);
    }
}

// Three version steps count here: kMoreObjects brings the release condition, kFullCapacity the
// direction, hysteresis and minimum time, and kCyclicSending its check box.
void CPropPageRMJalo::UpdateControls() {
    UpdateUnitTexts();
    const bool release = VersionFrom(rm_version::kMoreObjects);
    const bool analogReleases = VersionFrom(rm_version::kFullCapacity);
    Control(kInfoThree)->setVisible(!analogReleases);
    Control(kInfoSix)->setVisible(analogReleases);
    Control(kReleaseHint)->setVisible(release);
    for (int g = 0; g < kRows; ++g) {
        // A row counts as used only if it is within Groups() and its number is in use in the
        // device.
        const bool used = g < Groups() && InUse(rm_page::kFirstShading + g);
        const bool valueCombo = Combo(g, kValueCombo)->count() > 0;
        const bool analog = rm_release::IsAnalog(*m_pComp, SelectedReference(g));
        auto show = [&](Part part, bool visible) { Control(RowId(g, part))->setVisible(visible); };
        for (Part part : {kGroupBox, kName, kTimeProgramme, kReceivers}) show(part, used);
        show(kCyclic, used && VersionFrom(rm_version::kCyclicSending));
        for (Part part : {kReleaseLabel, kKind, kObject}) show(part, used && release);
        show(kValueCombo, used && release && valueCombo);
        for (Part part : {kHysteresisLabel, kHysteresis, kMinimumTimeLabel, kMinimumTime, kSeconds,
                          kDirection}) {
            show(part, used && analogReleases);
        }
        // The row's use is not asked here: the field and its unit are children of the group box,
        // and Qt shows no child of a hidden parent.
        show(kValueEdit, release && !valueCombo);
        show(kValueUnit, release && !valueCombo);
        Control(RowId(g, kHysteresis))->setEnabled(analog);
        show(kHysteresisUnit, used && analogReleases && release && analog);
    }
}

// --- storing -------------------------------------------------------------------------------------

void CPropPageRMJalo::OnOK() {
    // If the fields cannot be taken over, the method ends before any value has been written to the
    // model.
    if (!UpdateData(true)) return;
    StoreShowPageBit();
    for (int g = 0; g < Groups(); ++g) {
        CRMJalo& group = *RMElement(Rm().shadingGroups, g);
        const Row& row = rows_[static_cast<size_t>(g)];
        group.SetName(StdStr(row.name));
        group.cyclicSending = row.cyclic;
        // Needs the rows_ just read by UpdateData, since a typed threshold is taken from there.
        StoreRelease(g);
        group.hysteresis = rm_page::Tenths(row.hysteresis);
        group.minimumTime = row.minimumTime;
        group.programme.CopyFrom(programmes_[static_cast<size_t>(g)]);
    }
    RequestUndoSnapshot();
    RmPage::OnOK();
}

// The release condition is stored as a whole once the user changed any of its choices; a typed
// threshold alone changes only the value.
void CPropPageRMJalo::StoreRelease(int g) {
    CRMJalo& group = *RMElement(Rm().shadingGroups, g);
    const Row& row = rows_[static_cast<size_t>(g)];
    const std::array<QWidget*, 4> combos = ReleaseCombos(g);
    if (std::none_of(combos.begin(), combos.end(), UserTouched)) {
        // Written only when typed: for a release with a value list row.value is still 0 and would
        // replace a stored percentage of 40.
        if (UserTouched(Control(RowId(g, kValueEdit)))) {
            group.releaseValue = row.value;
        }
        return;
    }
    // Kind and object are stored first, because the IsAnalog test below must judge the new release
    // and not the previous one.
    StoreSelection(Combo(g, kKind), group.release.kind);
    StoreSelection(Combo(g, kObject), group.release.index);
    QComboBox* values = Combo(g, kValueCombo);
    if (values->count() > 0) {
        if (rm_release::IsAnalog(*m_pComp, group.release)) {
            // A percentage between the entries, shown as the one below it, stays while only the
            // direction was chosen.
            if (values->currentIndex() >= 0 &&
                AnyTouched({Combo(g, kKind), Combo(g, kObject), values})) {
                group.releaseValue = static_cast<float>(SelectedComboData(values));
            }
            StoreSelection(Combo(g, kDirection), group.release.sub);
        } else {
            // For a release that is not analog, sub takes the required state and the direction
            // combo is ignored.
            StoreSelection(values, group.release.sub);
        }
    } else {
        // Without a value list the threshold comes from the edit field, and sub takes the
        // direction.
        group.releaseValue = row.value;
        StoreSelection(Combo(g, kDirection), group.release.sub);
    }
}

// --- week programmes -----------------------------------------------------------------------------

bool CPropPageRMJalo::OnCommand(int id) {
    for (int g = 0; g < kRows; ++g) {
        if (id == RowId(g, kTimeProgramme)) {
            OnTimeProgram(g);
            return true;
        }
    }
    return RmPage::OnCommand(id);
}

// The other groups' programmes are offered as named copies.
void CPropPageRMJalo::OnTimeProgram(int g) {
    WeekProgramOptions options;
    options.infoText = LoadString(rt::kShadingProgrammeInfo);
    options.minuteStep = kSwitchTimeMinuteStep;
    std::vector<CZeitprogramm> sources;
    // At most five copies are added, the group itself being skipped, so the vector does not
    // reallocate and no copy moves after it was passed to options.
    sources.reserve(kRows);
    for (int j = 0; j < Groups(); ++j) {
        if (j == g || !InUse(rm_page::kFirstShading + j)) continue;
        CZeitprogramm& copy = sources.emplace_back();
        // Taken from the model, so the copies carry the programmes and names as last stored,
        // without edits on this page that still wait for OK.
        copy.CopyFrom(RMElement(Rm().shadingGroups, j)->programme);
        copy.name = RMElement(Rm().shadingGroups, j)->name;
        options.AddSource(copy);
    }
    // The edit changes the working copy; a true result marks the group, and OnOK stores the
    // programme.
    if (EditWeekProgram(programmes_[static_cast<size_t>(g)], options, this)) Changed(g);
}
