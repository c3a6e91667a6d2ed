/*
 * Shows three groups, each with a name edit, six part edits and its own template entry, all tied
 * together by the same index t. On opening, the entries' texts are copied into members and the
 * exchange puts these into the edits. Typing changes no entry text and only touches the changed
 * flag of the entry concerned. On OK the exchange runs the other way, and the members are written
 * back into the entries.
 */
#include "rmpages/PropPageRMBluetoothTextvorlagen.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "model/Comp.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "rmpages/RmModemTexts.h"
#include "rmpages/RmPageNumbers.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/UserTouch.h"

CPropPageRMBluetoothTextvorlagen::CPropPageRMBluetoothTextvorlagen(const DevicePageRequest& request)
    : RmPage(kResource, modem_page_text::kTemplatesCaption, request) {}

// Gives the flag inside the entry itself, so an edit marks just its own template. The entry is
// looked up anew at each edit, and the result is null when place t holds none.
std::int32_t* CPropPageRMBluetoothTextvorlagen::Changed(int t) const {
    CRMBluetoothTextvorlagen* entry = RMElement(Rm().textTemplates, t);
    return entry ? &entry->changed : nullptr;
}

void CPropPageRMBluetoothTextvorlagen::CreateControls() {
    auto* layout = new QVBoxLayout(this);
    for (int t = 0; t < kTemplates; ++t) {
        auto* group = new QGroupBox(this);
        auto* grid = new QGridLayout(group);
        grid->addWidget(
            new QLabel(QStr(Format(LoadString(modem_page_text::kTemplateName), t + 1)), group), 0,
            0);
        auto* name = Numbered(new QLineEdit(group), kNameEdits[rm_page::At(t)]);
        grid->addWidget(name, 0, 1, 1, 2);
        OnUserChange(name, [this, t] { Touch(Changed(t)); });
        for (int p = 0; p < kParts; ++p) {
            auto* part = Numbered(new QLineEdit(group), kPartEdits[rm_page::At(t)][rm_page::At(p)]);
            // Row 0 holds the name, so the parts fill rows 1 and 2 with three columns each: part 4
            // lands in row 1 + 4 / 3 = 2, column 4 % 3 = 1.
            grid->addWidget(part, 1 + p / 3, p % 3);
            // The parts stand without captions; a message names them by their text and place.
            part->setAccessibleName(QStringLiteral("Text %1, Zeile %2, Spalte %3")
                                        .arg(t + 1)
                                        .arg(1 + p / 3)
                                        .arg(p % 3 + 1));
            OnUserChange(part, [this, t] { Touch(Changed(t)); });
        }
        layout->addWidget(group);
        if (t == 0) {
            // Row 3 lies just below the two rows of parts. The box exists in the first group only
            // and marks template 0, since its value is kept in that entry.
            auto* box = Numbered(new QCheckBox(Text(modem_page_text::kStatusIntroduction), group),
                                 kStatusIntroduction);
            grid->addWidget(box, 3, 0, 1, 3);
            OnUserChange(box, [this] { Touch(Changed(0)); });
        }
    }
    layout->addStretch(1);
}

void CPropPageRMBluetoothTextvorlagen::DoDataExchange(DataExchange& dx) {
    for (int t = 0; t < kTemplates; ++t) {
        dx.Text(kNameEdits[rm_page::At(t)], names_[rm_page::At(t)]);
        dx.MaxChars(names_[rm_page::At(t)], kNameChars);
        for (int p = 0; p < kParts; ++p) {
            dx.Text(kPartEdits[rm_page::At(t)][rm_page::At(p)],
                    parts_[rm_page::At(t)][rm_page::At(p)]);
            dx.MaxChars(parts_[rm_page::At(t)][rm_page::At(p)], kPartChars);
        }
    }
    dx.Check(kStatusIntroduction, statusIntroduction_);
}

bool CPropPageRMBluetoothTextvorlagen::OnInitDialog() {
    for (int t = 0; t < kTemplates; ++t) {
        const CRMBluetoothTextvorlagen* entry = RMElement(Rm().textTemplates, t);
        // A place without an entry keeps empty members, so its edits still appear but blank.
        if (!entry) continue;
        names_[rm_page::At(t)] = QStr(entry->Name());
        for (int p = 0; p < kParts; ++p)
            parts_[rm_page::At(t)][rm_page::At(p)] = QStr(entry->GetLine(p));
        if (t == 0) statusIntroduction_ = entry->eighthValue != 0 ? 1 : 0;
    }
    UpdateData(false);
    return true;
}

void CPropPageRMBluetoothTextvorlagen::OnOK() {
    // A failed exchange ends here, before any entry is written.
    if (!UpdateData(true)) return;
    if (CRMBluetoothTextvorlagen* first = RMElement(Rm().textTemplates, 0)) {
        // The stored value is passed along with the page's 0 or 1, because the box shows any
        // nonzero value as ticked and cannot give the original number back.
        first->eighthValue = TouchedValue(Control(kStatusIntroduction), first->eighthValue,
                                          statusIntroduction_ != 0 ? 1 : 0);
    }
    for (int t = 0; t < kTemplates; ++t) {
        CRMBluetoothTextvorlagen* entry = RMElement(Rm().textTemplates, t);
        if (!entry) continue;
        entry->SetName(StdStr(names_[rm_page::At(t)]));
        for (int p = 0; p < kParts; ++p)
            entry->SetPart(StdStr(parts_[rm_page::At(t)][rm_page::At(p)]), p);
    }
    // Asked for after the last entry is written, and on each successful OK, whether or not a text
    // was edited.
    RequestUndoSnapshot();
    RmPage::OnOK();
}
