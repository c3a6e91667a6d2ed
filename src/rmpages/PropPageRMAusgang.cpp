/*
 * Gives each of the ten outputs one grid row and carries its settings between the device model and
 * the controls. OnInitDialog reads the outputs into the member arrays, fills the state lists and
 * sets what is visible before UpdateData(false) runs, because DoDataExchange uses that visibility
 * to decide whether a value's range is checked. Changes by the user hand the output's changed
 * field to Touch, and OnStateChosen also shows or hides the value edit. OnOK writes back from the
 * arrays and the state lists. Row i, array index i and data point kFirstOutput + i all mean the
 * same output.
 */
#include "rmpages/PropPageRMAusgang.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "model/Comp.h"
#include "rmpages/RmPageNumbers.h"
#include "rmpages/RmPageTexts.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"

namespace {

namespace output_grid {
// Numbered from the left, starting at 0. The heading of the state column spans the value column
// too, so these two must stay neighbours.
enum Column { kNameColumn, kStateColumn, kValueColumn, kSmsColumn, kActuatorColumn };
}  // namespace output_grid

}  // namespace

CPropPageRMAusgang::CPropPageRMAusgang(const DevicePageRequest& request)
    : RmPage(kResource, rm_text::kOutputs, request) {}

// Looked up anew at each change instead of being kept; null when the device has no output i.
std::int32_t* CPropPageRMAusgang::Changed(int i) const {
    CRMAusgang* output = RMElement(Rm().outputs, i);
    return output ? &output->changed : nullptr;
}

void CPropPageRMAusgang::CreateControls() {
    auto* grid = new QGridLayout(this);
    auto* info = MakeLabel(rm_text::kOutputsInfo);
    info->setWordWrap(true);
    grid->addWidget(info, 0, 0, 1, 5);
    grid->addWidget(MakeLabel(rm_text::kName), 1, output_grid::kNameColumn);
    grid->addWidget(MakeLabel(rm_text::kPowerOnState), 1, output_grid::kStateColumn, 1, 2);
    grid->addWidget(Numbered(MakeLabel(rm_text::kSms), kSmsHeader), 1, output_grid::kSmsColumn);
    grid->addWidget(MakeLabel(rm_text::kOutputActuator), 1, output_grid::kActuatorColumn);
    for (int i = 0; i < kOutputs; ++i) {
        const Row& ids = kRows[static_cast<std::size_t>(i)];
        const int row = 2 + i;
        auto* name = Numbered(new QLineEdit(this), ids.name);
        auto* state = Numbered(new QComboBox(this), ids.state);
        auto* value = Numbered(new QLineEdit(this), ids.value);
        auto* sms = Numbered(new QCheckBox(this), ids.sms);
        auto* actuators = Numbered(new QLineEdit(this), ids.actuators);
        actuators->setReadOnly(true);
        value->setMaximumWidth(50);
        name->setMaximumWidth(130);
        actuators->setMinimumWidth(220);
        states_[static_cast<std::size_t>(i)] = state;
        valueEdits_[static_cast<std::size_t>(i)] = value;
        grid->addWidget(name, row, output_grid::kNameColumn);
        grid->addWidget(state, row, output_grid::kStateColumn);
        grid->addWidget(value, row, output_grid::kValueColumn);
        grid->addWidget(sms, row, output_grid::kSmsColumn, Qt::AlignHCenter);
        grid->addWidget(actuators, row, output_grid::kActuatorColumn);
        // The handlers capture i by value, since they run long after this loop has ended.
        for (QWidget* control : {static_cast<QWidget*>(name), static_cast<QWidget*>(value),
                                 static_cast<QWidget*>(sms)}) {
            OnUserChange(control, [this, i] { Touch(Changed(i)); });
        }
        OnUserChange(state, [this, i] { OnStateChosen(i); });
    }
    // Rows 0 and 1 hold the info text and the headings and the outputs take 2 to 11, so this box
    // lands in row 12 and the stretch in row 13.
    grid->addWidget(MakeShowPageBox(kShowPageBit), 2 + kOutputs, 0, 1, 5);
    grid->setColumnStretch(output_grid::kActuatorColumn, 1);
    grid->setRowStretch(3 + kOutputs, 1);
}

// Hidden edits and boxes are exchanged like visible ones; just the range check depends on
// visibility. A hidden 250 passes, while a shown value has to lie in 0 to 100.
void CPropPageRMAusgang::DoDataExchange(DataExchange& dx) {
    for (int i = 0; i < kOutputs; ++i) {
        const Row& ids = kRows[static_cast<std::size_t>(i)];
        const auto n = static_cast<std::size_t>(i);
        dx.Text(ids.name, names_[n]);
        dx.MaxChars(names_[n], rm_page::kNameChars);
        dx.Text(ids.value, values_[n]);
        // A hidden value is written back as it was, whatever it holds.
        if (ValueShown(i)) dx.MinMax(values_[n], 0, kMaxValue);
        dx.Check(ids.sms, sms_[n]);
        dx.Text(ids.actuators, actuators_[n]);
    }
    ExchangeShowPage(dx);
}

// isHidden() tells whether the edit itself was hidden. isVisible() would also be false while the
// page around it isn't on screen, and the range check would then be skipped.
bool CPropPageRMAusgang::ValueShown(int i) const {
    return !valueEdits_[static_cast<std::size_t>(i)]->isHidden();
}

bool CPropPageRMAusgang::OnInitDialog() {
    const bool modem = ModemOption();
    for (int i = 0; i < kOutputs; ++i) {
        const auto n = static_cast<std::size_t>(i);
        const CRMAusgang* output = RMElement(Rm().outputs, i);
        const bool inUse = InUse(rm_page::kFirstOutput + i);
        inUse_[n] = inUse;
        names_[n] = output ? QStr(output->Name()) : QString();
        actuators_[n] = QStr(ReceiversText(rm_page::kFirstOutput + i));
        FillStates(i);
        values_[n] = output ? output->startValue : 0;
        sms_[n] = output ? output->sms : 0;
        const Row& ids = kRows[n];
        for (int id : {ids.name, ids.state, ids.actuators}) ShowControl(this, id, inUse);
        // Needs a connected output whose stored start state is to send a value; later choices are
        // followed by OnStateChosen.
        ShowControl(this, ids.value,
                    inUse && output && output->startState == CRMAusgang::kStartSendValue);
        ShowControl(this, ids.sms, modem && inUse);
    }
    ShowControl(this, kSmsHeader, modem);
    LoadShowPageBit();
    UpdateData(false);
    return true;
}

// "Wert senden" only for outputs whose actuators take a value, unless it is chosen already.
void CPropPageRMAusgang::FillStates(int i) {
    QComboBox* combo = states_[static_cast<std::size_t>(i)];
    const CRMAusgang* output = RMElement(Rm().outputs, i);
    const std::int32_t stored = output ? output->startState : CRMAusgang::kStartUndefined;
    combo->clear();
    AddItem(combo, rm_text::kUndefined, CRMAusgang::kStartUndefined);
    AddItem(combo, rm_text::kOff, CRMAusgang::kStartOff);
    AddItem(combo, rm_text::kOn, CRMAusgang::kStartOn);
    // Without the second condition, a stored "send value" on an output with analog 0 would have no
    // entry to select.
    if ((output && output->analog != 0) || stored == CRMAusgang::kStartSendValue) {
        AddItem(combo, rm_text::kSendValue, CRMAusgang::kStartSendValue);
    }
    SelectComboByData(combo, stored);
}

// Hiding leaves the number in the edit, so a user who switches to off and back finds it again.
void CPropPageRMAusgang::OnStateChosen(int i) {
    const bool sendValue =
        SelectedComboData(states_[static_cast<std::size_t>(i)]) == CRMAusgang::kStartSendValue;
    valueEdits_[static_cast<std::size_t>(i)]->setVisible(sendValue);
    Touch(Changed(i));
}

void CPropPageRMAusgang::OnOK() {
    for (int i = 0; i < kOutputs; ++i) {
        CRMAusgang* output = RMElement(Rm().outputs, i);
        const auto n = static_cast<std::size_t>(i);
        // inUse_ dates from OnInitDialog, so the rows that were shown then are the ones stored.
        if (!output || !inUse_[n]) continue;
        output->SetName(StdStr(names_[n]));
        StoreSelection(states_[n], output->startState);
        output->startValue = values_[n];
        output->sms = sms_[n];
    }
    StoreShowPageBit();
    RequestUndoSnapshot();
    RmPage::OnOK();
}
