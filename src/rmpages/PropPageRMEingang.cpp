/*
 * Builds a grid with one row per input and moves the texts and the SMS flag of each input between
 * the model and the controls. OnInitDialog copies the model into member arrays and hides what does
 * not apply, DoDataExchange carries the arrays to and from the controls, and OnOK writes them
 * back. The control numbers, the arrays and the model elements share the input's index. The in-use
 * state read while loading decides later which inputs are written.
 */
#include "rmpages/PropPageRMEingang.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "model/Comp.h"
#include "rmpages/RmPageNumbers.h"
#include "rmpages/RmPageTexts.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"

namespace {

namespace input_grid {
enum Column { kNameColumn, kOnColumn, kOffColumn, kSmsColumn, kSensorColumn, kColumns };
}  // namespace input_grid

}  // namespace

CPropPageRMEingang::CPropPageRMEingang(const DevicePageRequest& request)
    : RmPage(kResource, rm_text::kInputs, request) {}

// A missing input counts as no value input, so its texts get the state text limit and callers need
// no check beforehand.
bool CPropPageRMEingang::IsValueInput(int i) const {
    const CRMEingang* input = RMElement(Rm().inputs, i);
    return input && input->analog > 0;
}

void CPropPageRMEingang::CreateControls() {
    auto* grid = new QGridLayout(this);
    auto* info = MakeLabel(rm_text::kInputsInfo);
    info->setWordWrap(true);
    grid->addWidget(info, 0, 0, 1, input_grid::kColumns);
    grid->addWidget(MakeLabel(rm_text::kDisplayText), 1, input_grid::kOnColumn, 1, 2);
    grid->addWidget(MakeLabel(rm_text::kName), 2, input_grid::kNameColumn);
    grid->addWidget(MakeLabel(rm_text::kOnOrUnit), 2, input_grid::kOnColumn);
    grid->addWidget(MakeLabel(rm_text::kOffColumn), 2, input_grid::kOffColumn);
    grid->addWidget(Numbered(MakeLabel(rm_text::kSms), kSmsHeader), 2, input_grid::kSmsColumn);
    grid->addWidget(MakeLabel(rm_text::kInputSensor), 2, input_grid::kSensorColumn);
    for (int i = 0; i < kInputs; ++i) {
        const Row& ids = kRows[static_cast<std::size_t>(i)];
        const int row = 3 + i;
        auto* sensor = Numbered(new QLineEdit(this), ids.sensor);
        sensor->setReadOnly(true);
        QWidget* edits[] = {
            Numbered(new QLineEdit(this), ids.name), Numbered(new QLineEdit(this), ids.onText),
            Numbered(new QLineEdit(this), ids.offText), Numbered(new QCheckBox(this), ids.sms)};
        // The array order must match the Column values from name to SMS, because the column number
        // is also the index into it. The sensor edit stays out of this loop: it is read only and
        // needs no change handler.
        for (int column = input_grid::kNameColumn; column <= input_grid::kSmsColumn; ++column) {
            QWidget* control = edits[column];
            grid->addWidget(control, row, column,
                            column == input_grid::kSmsColumn ? Qt::AlignHCenter : Qt::Alignment());
            OnUserChange(control, [this, i] {
                // The element is looked up at the time of the change instead of being captured,
                // and a missing one passes a null flag to Touch.
                CRMEingang* input = RMElement(Rm().inputs, i);
                Touch(input ? &input->changed : nullptr);
            });
        }
        edits[input_grid::kNameColumn]->setMaximumWidth(130);
        edits[input_grid::kOnColumn]->setMaximumWidth(90);
        edits[input_grid::kOffColumn]->setMaximumWidth(90);
        sensor->setMinimumWidth(220);
        grid->addWidget(sensor, row, input_grid::kSensorColumn);
    }
    grid->addWidget(MakeShowPageBox(kShowPageBit), 3 + kInputs, 0, 1, input_grid::kColumns);
    grid->setColumnStretch(input_grid::kSensorColumn, 1);
    // With ten inputs the rows fill 3 to 12, the show-page box sits in 13 and the empty row 14
    // takes the spare height.
    grid->setRowStretch(4 + kInputs, 1);
}

// The text limits follow the input's kind as the model has it now.
void CPropPageRMEingang::DoDataExchange(DataExchange& dx) {
    for (int i = 0; i < kInputs; ++i) {
        const Row& ids = kRows[static_cast<std::size_t>(i)];
        const auto n = static_cast<std::size_t>(i);
        const int limit = IsValueInput(i) ? kUnitChars : kStateTextChars;
        dx.Text(ids.name, names_[n]);
        dx.MaxChars(names_[n], rm_page::kNameChars);
        dx.Text(ids.onText, onTexts_[n]);
        dx.MaxChars(onTexts_[n], limit);
        dx.Text(ids.offText, offTexts_[n]);
        dx.MaxChars(offTexts_[n], limit);
        dx.Check(ids.sms, sms_[n]);
        dx.Text(ids.sensor, sensors_[n]);
    }
    ExchangeShowPage(dx);
}

bool CPropPageRMEingang::OnInitDialog() {
    const bool modem = ModemOption();
    for (int i = 0; i < kInputs; ++i) {
        const auto n = static_cast<std::size_t>(i);
        const CRMEingang* input = RMElement(Rm().inputs, i);
        const bool inUse = InUse(rm_page::kFirstInput + i);
        // Kept for OnOK, which skips the rows hidden here.
        inUse_[n] = inUse;
        names_[n] = input ? QStr(input->Name()) : QString();
        offTexts_[n] = input ? QStr(input->OffText()) : QString();
        onTexts_[n] = input ? QStr(input->OnText()) : QString();
        sensors_[n] = QStr(SenderText(rm_page::kFirstInput + i));
        sms_[n] = input ? input->sms : 0;
        const Row& ids = kRows[n];
        for (int id : {ids.name, ids.onText, ids.sensor}) ShowControl(this, id, inUse);
        // Hiding the edit does not drop its text: the array still holds it and OnOK hands it back
        // with the others.
        ShowControl(this, ids.offText, inUse && !IsValueInput(i));
        ShowControl(this, ids.sms, modem && inUse);
    }
    ShowControl(this, kSmsHeader, modem);
    LoadShowPageBit();
    // Comes after the loop, since it puts the filled arrays into the controls.
    UpdateData(false);
    return true;
}

void CPropPageRMEingang::OnOK() {
    for (int i = 0; i < kInputs; ++i) {
        const auto n = static_cast<std::size_t>(i);
        // Both conditions are needed: the element can be missing, and an unused row must keep its
        // stored texts.
        if (CRMEingang* input = RMElement(Rm().inputs, i); input && inUse_[n]) {
            input->SetName(StdStr(names_[n]));
            input->SetOffText(StdStr(offTexts_[n]));
            input->SetOnText(StdStr(onTexts_[n]));
            input->sms = sms_[n];
        }
    }
    StoreShowPageBit();
    RequestUndoSnapshot();
    RmPage::OnOK();
}
