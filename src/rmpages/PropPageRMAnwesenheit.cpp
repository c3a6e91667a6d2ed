/*
 * Edits a room manager's presence simulation: what releases it, its time programme and the outputs
 * taking part. OnInitDialog loads the record into the controls and into copies the page keeps. A
 * user's change sets the changed words at once, but the values themselves reach the record only in
 * OnOK. The release combos depend on each other from left to right: the kind decides the objects,
 * and kind and object decide the states, so they have to be filled in that order.
 */
#include "rmpages/PropPageRMAnwesenheit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/WeekProgramDlg.h"
#include "model/Comp.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "rmpages/RmPageNumbers.h"
#include "rmpages/RmPageTexts.h"
#include "roommanager/RoomManagerVersions.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/UserTouch.h"

CPropPageRMAnwesenheit::CPropPageRMAnwesenheit(const DevicePageRequest& request)
    : RmPage(kResource, rm_text::kPresence, request) {}

void CPropPageRMAnwesenheit::CreateControls() {
    auto* layout = new QVBoxLayout(this);

    auto* release = new QHBoxLayout;
    release->addWidget(MakeLabel(rm_text::kRelease));
    kind_ = Numbered(new QComboBox(this), kReleaseKind);
    object_ = Numbered(new QComboBox(this), kReleaseObject);
    state_ = Numbered(new QComboBox(this), kReleaseState);
    for (QComboBox* combo : {kind_, object_, state_}) release->addWidget(combo, 1);
    layout->addLayout(release);

    auto* range = new QHBoxLayout;
    range->addWidget(MakeLabel(rm_text::kTimeRange));
    programmeButton_ = MakeTimeProgrammeButton(this, kTimeProgramme);
    range->addWidget(programmeButton_);
    range->addStretch(1);
    layout->addLayout(range);

    auto* outputs = new QGroupBox(Text(rm_text::kTakingPart), this);
    auto* grid = new QGridLayout(outputs);
    for (int i = 0; i < kOutputs; ++i) {
        QCheckBox* box = Numbered(new QCheckBox(outputs), kOutputBoxes[static_cast<size_t>(i)]);
        outputBoxes_[static_cast<size_t>(i)] = box;
        // Five boxes to a column, filled downwards: index 7 goes to row 2 of column 1.
        grid->addWidget(box, i % 5, i / 5);
        OnUserChange(box, [this, i] {
            // Whether an output takes part is stored in the output's own record, so that record is
            // marked changed along with the simulation's.
            Touch(&Rm().presenceSimulation.changed);
            if (CRMAusgang* output = RMElement(Rm().outputs, i)) output->changed = 1;
        });
    }
    layout->addWidget(outputs);
    layout->addWidget(MakeShowPageBox(kShowPageBit));
    layout->addStretch(1);

    OnUserChange(kind_, [this] { OnKindChanged(); });
    // Looking at another object changes nothing yet; only its states follow.
    OnUserChange(object_, [this] { FillStates(); });
    OnUserChange(state_, [this] { Touch(&Rm().presenceSimulation.changed); });
}

void CPropPageRMAnwesenheit::DoDataExchange(DataExchange& dx) {
    for (int i = 0; i < kOutputs; ++i) {
        dx.Check(outputBoxes_[static_cast<size_t>(i)], takesPart_[static_cast<size_t>(i)]);
    }
    ExchangeShowPage(dx);
}

bool CPropPageRMAnwesenheit::OnInitDialog() {
    const CRoomManager& rm = Rm();
    LoadShowPageBit();
    for (int i = 0; i < kOutputs; ++i) {
        const CRMAusgang* output = RMElement(rm.outputs, i);
        QCheckBox* box = outputBoxes_[static_cast<size_t>(i)];
        box->setText(output ? QStr(output->Name()) : QString());
        // A mark on an output whose data point is not in use is shown unticked, and UpdateEnabling
        // disables its box. takesPart_ must be complete before the UpdateData(false) below carries
        // it to the boxes.
        takesPart_[static_cast<size_t>(i)] =
            output && output->presence != 0 && InUse(rm_page::kFirstOutput + i) ? 1 : 0;
    }
    // The page edits a copy, so the record keeps its own programme until OnOK copies this one
    // back.
    programme_.CopyFrom(rm.presenceSimulation.timeProgramme);
    FillKinds();
    FillObjects();
    FillStates();
    for (QWidget* combo : {kind_, object_, state_}) MarkFilled(combo);
    UpdateEnabling();
    UpdateData(false);
    return true;
}

int CPropPageRMAnwesenheit::SelectedKind() const {
    return SelectedComboData(kind_);
}

void CPropPageRMAnwesenheit::FillKinds() {
    kind_->clear();
    AddItem(kind_, rm_text::kNone, CRMVar::kNone);
    AddItem(kind_, rm_text::kStartFromMenuOnly, kStartFromMenu);
    // Asked with kBinaryOnly, in step with FillObjects, which leaves out inputs and outputs whose
    // analog is set.
    if (m_pComp->IsRoomManagerBlockUsed(CRMVar::kInput, rm_page::kBinaryOnly)) {
        AddItem(kind_, rm_text::kInputs, CRMVar::kInput);
    }
    if (m_pComp->IsRoomManagerBlockUsed(CRMVar::kOutput, rm_page::kBinaryOnly)) {
        AddItem(kind_, rm_text::kOutputs, CRMVar::kOutput);
    }
    AddItem(kind_, rm_text::kFlags, CRMVar::kFlag);
    if (InUse(rm_page::kSwitchOverDataPoint))
        AddItem(kind_, rm_text::kSwitchMode, CRMVar::kModeSwitchOver);
    if (VersionFrom(rm_version::kMoreObjects)) {
        AddItem(kind_, rm_text::kSensorButtons, CRMVar::kSensorButton);
    }
    SelectComboByData(kind_, Rm().presenceSimulation.release.kind);
}

void CPropPageRMAnwesenheit::FillObjects() {
    object_->clear();
    const CRoomManager& rm = Rm();
    auto addSwitching = [&](const auto& items, int firstPoint, int count) {
        for (int i = 0; i < count; ++i) {
            const auto* item = RMElement(items, i);
            if (item && InUse(firstPoint + i) && item->analog == 0) {
                // The item data is the element's index and not its row, since skipped elements
                // leave gaps: with only outputs 0 and 3 suitable, row 1 carries 3. The stored
                // release.index is looked up by this data.
                AddComboItem(object_, QStr(item->Name()), i);
            }
        }
    };
    switch (SelectedKind()) {
        case CRMVar::kNone:
        case kStartFromMenu:
            AddDashes(object_, 0);
            break;
        case CRMVar::kOutput:
            addSwitching(rm.outputs, rm_page::kFirstOutput, CRoomManager::kOutputs);
            break;
        case CRMVar::kInput:
            addSwitching(rm.inputs, rm_page::kFirstInput, CRoomManager::kInputs);
            break;
        case CRMVar::kFlag: {
            const int flags =
                VersionFrom(rm_version::kMoreObjects) ? rm_page::kManyFlags : rm_page::kFewFlags;
            for (int n = 0; n < flags; ++n) {
                // Flags are numbered from 1 for the user but from 0 in the record: the first flag
                // is shown with 1 and carries 0.
                AddComboItem(object_, QStr(Format(LoadString(rm_text::kFlagN), n + 1)), n);
            }
            break;
        }
        case CRMVar::kModeSwitchOver:
            AddItem(object_, rm_text::kExternalInput, 0);
            break;
        case CRMVar::kSensorButton:
            AddItem(object_, rm_text::kLeftSensorButton, 0);
            AddItem(object_, rm_text::kRightSensorButton, 1);
            break;
        default:
            break;
    }
    // A kind can end up without objects, for example when no input passes the tests above; dashes
    // then fill the list.
    if (object_->count() == 0) AddDashes(object_, kNoObject);
    // The stored index is looked up whatever kind is selected now. With index 5 stored, a switch
    // to the sensor buttons, which carry 0 and 1, finds no match and takes the first row.
    if (!SelectComboByData(object_, rm.presenceSimulation.release.index)) {
        object_->setCurrentIndex(0);
    }
}

void CPropPageRMAnwesenheit::FillStates() {
    state_->clear();
    switch (SelectedKind()) {
        case CRMVar::kNone:
        case kStartFromMenu:
            AddDashes(state_, 0);
            break;
        case CRMVar::kOutput:
        case CRMVar::kFlag:
        case CRMVar::kModeSwitchOver:
        case CRMVar::kSensorButton:
            AddItem(state_, rm_text::kOff, 0);
            AddItem(state_, rm_text::kOn, 1);
            break;
        case CRMVar::kInput:
            // An input has its own texts for the two states, so this list depends on the selected
            // object and must be refilled when that changes. If there is no such input, the list
            // stays empty.
            if (const CRMEingang* input = RMElement(Rm().inputs, SelectedComboData(object_));
                input && SelectedComboData(object_) < CRoomManager::kInputs) {
                AddComboItem(state_, QStr(input->OffText()), 0);
                AddComboItem(state_, QStr(input->OnText()), 1);
            }
            break;
        default:
            break;
    }
    const std::int32_t stored = Rm().presenceSimulation.release.sub;
    // The states are added in the order of their values, 0 then 1, so the stored value serves
    // directly as the row. A value outside the list, such as 2 or -1, selects row 0.
    state_->setCurrentIndex(stored >= 0 && stored < state_->count() ? stored : 0);
}

// With no release kind, everything but the kind combo is disabled. A start from the menu has no
// object or state to choose, yet its outputs and time programme remain editable. An output's box
// also needs its data point to be in use.
void CPropPageRMAnwesenheit::UpdateEnabling() {
    const int kind = SelectedKind();
    for (int i = 0; i < kOutputs; ++i) {
        outputBoxes_[static_cast<size_t>(i)]->setEnabled(InUse(rm_page::kFirstOutput + i) &&
                                                         kind != CRMVar::kNone);
    }
    programmeButton_->setEnabled(kind != CRMVar::kNone);
    const bool objects = kind != CRMVar::kNone && kind != kStartFromMenu;
    object_->setEnabled(objects);
    state_->setEnabled(objects);
}

void CPropPageRMAnwesenheit::OnKindChanged() {
    Touch(&Rm().presenceSimulation.changed);
    UpdateEnabling();
    FillObjects();
    // Must follow FillObjects: for an input, the state texts come from the object just selected
    // there.
    FillStates();
}

bool CPropPageRMAnwesenheit::OnCommand(int id) {
    if (id == kTimeProgramme) {
        EditProgramme();
        return true;
    }
    return RmPage::OnCommand(id);
}

// A programme changed on its own must still reach the device, which takes the simulation's
// record only while its changed word is set.
void CPropPageRMAnwesenheit::EditProgramme() {
    WeekProgramOptions options;
    options.infoText = LoadString(rm_text::kPresenceProgrammeInfo);
    options.minuteStep = kSwitchTimeMinuteStep;
    if (EditWeekProgram(programme_, options, this)) Touch(&Rm().presenceSimulation.changed);
}

void CPropPageRMAnwesenheit::OnOK() {
    // Brings the ticks into takesPart_, which the loop below reads. If it fails, nothing has been
    // stored yet and the page does not go on to the base class.
    if (!UpdateData(true)) return;
    CRoomManager& rm = Rm();
    CRMVar& release = rm.presenceSimulation.release;
    // The release's kind, object and state go together: all stored once the user changed one.
    if (AnyTouched({kind_, object_, state_})) {
        // An untouched release stays as it is in the record, even if the lists did not offer its
        // object and showed their first row instead.
        StoreSelection(kind_, release.kind);
        StoreSelection(object_, release.index);
        StoreSelection(state_, release.sub);
    }
    StoreShowPageBit();
    for (int i = 0; i < kOutputs; ++i) {
        // Untouched boxes are skipped because an unticked box may belong to a marked output that
        // is not in use; storing it would clear that mark.
        if (!UserTouched(outputBoxes_[static_cast<size_t>(i)])) continue;
        if (CRMAusgang* output = RMElement(rm.outputs, i)) {
            output->presence = takesPart_[static_cast<size_t>(i)] != 0 ? 1 : 0;
        }
    }
    // Needs no touch test: without an edit, programme_ still holds what OnInitDialog copied from
    // the record.
    rm.presenceSimulation.timeProgramme.CopyFrom(programme_);
    RequestUndoSnapshot();
    RmPage::OnOK();
}
