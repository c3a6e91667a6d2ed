/*
 * Lets the user edit a display remote on three pages: outputs, time switches and general options.
 * Data runs in a circle: OnInitDialog copies it from the component into page members,
 * DoDataExchange moves it between members and widgets, and OnOK writes it back. OnOK reads the
 * members without an exchange of its own, so one must have succeeded before. The output and time
 * switch pages also keep a flag for each row, which together with the touch state of the widgets
 * decides whether the row is marked as changed. Component and document are held by reference and
 * must outlive the pages.
 */
#include "dialogs/DisplayRemotePages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/DialogParts.h"
#include "dialogs/RemoteDialogTexts.h"
#include "dialogs/WeekProgramDlg.h"
#include "model/ChannelPartners.h"
#include "model/Comp.h"
#include "model/DisplayRemoteTexts.h"
#include "model/ZinkoDoc.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "routing/ConnectTexts.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/FieldName.h"
#include "ui/UiStrings.h"
#include "ui/UserTouch.h"

namespace {

QLabel* ColumnHeader(int id, QWidget* parent) {
    auto* label = new QLabel(Text(id), parent);
    label->setStyleSheet(QStringLiteral("font-weight: bold"));
    return label;
}

}  // namespace

// A caption given by the caller wins; an empty one falls back to the page's own text from the
// string table.
DisplayRemotePage::DisplayRemotePage(int resource, int ownCaption, const QString& caption,
                                     CComp& comp, CZinkoDoc& doc)
    : PropertyPage(resource, caption.isEmpty() ? Text(ownCaption) : caption),
      comp_(comp),
      doc_(doc) {}

// --- "Funktionen" --------------------------------------------------------------------------------

CPropPageFB_LCDAusgang::CPropPageFB_LCDAusgang(CComp& comp, CZinkoDoc& doc, const QString& caption)
    : DisplayRemotePage(kResource, remote_text::kFunctionsPage, caption, comp, doc) {}

void CPropPageFB_LCDAusgang::CreateControls() {
    auto* grid = new QGridLayout(this);
    grid->addWidget(ColumnHeader(remote_text::kName, this), 0, 0);
    grid->addWidget(ColumnHeader(remote_text::kVisibleForOperation, this), 0, 1);
    grid->addWidget(ColumnHeader(remote_text::kOutputActuator, this), 0, 2);
    // Grid row 0 holds the headers, so output i sits in row i + 1.
    for (int i = 0; i < kOutputs; ++i) {
        nameEdits_[i] = Named(new QLineEdit(this), QStringLiteral("name%1").arg(i));
        nameEdits_[i]->setMinimumWidth(170);
        visibleBoxes_[i] = Named(new QCheckBox(this), QStringLiteral("visible%1").arg(i));
        receivers_[i] = Named(new QLineEdit(this), QStringLiteral("receivers%1").arg(i));
        // The receivers are a description worked out from the document, not a value to edit; OnOK
        // does not read this field.
        receivers_[i]->setReadOnly(true);
        receivers_[i]->setMinimumWidth(260);
        grid->addWidget(nameEdits_[i], i + 1, 0);
        grid->addWidget(visibleBoxes_[i], i + 1, 1, Qt::AlignHCenter);
        grid->addWidget(receivers_[i], i + 1, 2);
        // A name takes the longer way through OnNameChanged, which may shorten it before the row
        // is flagged; the check box flags the row directly.
        OnUserChange(nameEdits_[i], [this, i] { OnNameChanged(i); });
        OnUserChange(visibleBoxes_[i], [this, i] { OnRowChanged(i); });
    }
    grid->setColumnStretch(2, 1);
    // The empty row below the last output takes the spare height and keeps the others together at
    // the top.
    grid->setRowStretch(kOutputs + 1, 1);
}

bool CPropPageFB_LCDAusgang::OnInitDialog() {
    for (int i = 0; i < kOutputs; ++i) {
        // An output can be missing. Its row then shows an empty name and a cleared box, and OnOK
        // skips it.
        const CFB_LCDAusgang* output = comp_.fbDisplay.GetOutput(i);
        names_[i] = output ? QStr(output->name) : QString();
        visible_[i] = output ? output->visible : 0;
        changed_[i] = false;
        receivers_[i]->setText(QStr(DescribeChannelReceivers(comp_, doc_, i)));
    }
    // The page does not push its members to the widgets itself, so they must be complete before
    // the base class takes over.
    return PropertyPage::OnInitDialog();
}

void CPropPageFB_LCDAusgang::DoDataExchange(DataExchange& dx) {
    for (int i = 0; i < kOutputs; ++i) {
        dx.Text(nameEdits_[i], names_[i]);
        // Limits the number of characters; the width on the display is a separate limit, applied
        // in OnNameChanged.
        dx.MaxChars(names_[i], lcd::kMaxNameChars);
        dx.Check(visibleBoxes_[i], visible_[i]);
    }
}

void CPropPageFB_LCDAusgang::OnNameChanged(int output) {
    // After a refused exchange names_ cannot be relied on, so the row is neither corrected nor
    // flagged.
    if (!UpdateData(true)) return;
    const std::string typed = StdStr(names_[output]);
    // Characters the display lacks go first, so that the width is measured on the text that would
    // really be shown. Dropping them is silent; only a name that is still too wide brings up the
    // message.
    std::string name = lcd::DropForeignCharacters(typed);
    if (lcd::LcdTextWidth(name) > lcd::kMaxNameWidth) {
        ShowMessage(UiOf(doc_.Services()), remote_text::kNameTooLong, MB_OK | MB_ICONWARNING);
        name = lcd::CutToDisplayWidth(name);
    }
    // Rewriting the field moves the cursor to its end, so an accepted name is left alone and
    // typing can go on in the middle of it.
    if (name != typed) {
        names_[output] = QStr(name);
        nameEdits_[output]->setText(names_[output]);
    }
    OnRowChanged(output);
}

void CPropPageFB_LCDAusgang::OnRowChanged(int output) {
    SetModified(true);
    // Records the edit on the page only; the component's own mark waits for OnOK.
    changed_[output] = true;
}

void CPropPageFB_LCDAusgang::OnOK() {
    for (int i = 0; i < kOutputs; ++i) {
        CFB_LCDAusgang* output = comp_.fbDisplay.GetOutput(i);
        if (!output) continue;
        // A name the user left alone stays byte for byte, also one the display cannot show.
        if (UserTouched(nameEdits_[i])) output->SetName(StdStr(names_[i]));
        output->visible = visible_[i];
        // A row brought back to how it opened is not sent again.
        if (changed_[i] && AnyTouched({nameEdits_[i], visibleBoxes_[i]})) output->changed = 1;
    }
}

// --- "Schaltuhren" -------------------------------------------------------------------------------

CPropPageFB_LCDSchaltuhr::CPropPageFB_LCDSchaltuhr(CComp& comp, CZinkoDoc& doc,
                                                   const QString& caption)
    : DisplayRemotePage(kResource, connect_text::kMenuTimeSwitches, caption, comp, doc) {}

void CPropPageFB_LCDSchaltuhr::CreateControls() {
    auto* grid = new QGridLayout(this);
    grid->addWidget(ColumnHeader(remote_text::kName, this), 0, 0);
    // Column 1 holds the programme buttons and needs no header, hence the jump from 0 to 2.
    grid->addWidget(ColumnHeader(remote_text::kTimeSwitchOutput, this), 0, 2);
    auto* cyclicCaption =
        Named(ColumnHeader(remote_text::kCyclicSending, this), QStringLiteral("cyclicCaption"));
    grid->addWidget(cyclicCaption, 0, 3);
    for (int i = 0; i < kTimeSwitches; ++i) {
        nameEdits_[i] = Named(new QLineEdit(this), QStringLiteral("switchName%1").arg(i));
        // Names of time switches are only shown on this page; no change handler is connected to
        // them.
        nameEdits_[i]->setEnabled(false);
        nameEdits_[i]->setMinimumWidth(150);
        auto* programme = Named(new QPushButton(Text(remote_text::kTimeProgramme), this),
                                QStringLiteral("programme%1").arg(i));
        // Push buttons in a QDialog are auto-default, so without this the Enter key could open a
        // week programme.
        programme->setAutoDefault(false);
        programme->setMinimumWidth(programme->sizeHint().width() + 12);
        outputLists_[i] = Named(new QComboBox(this), QStringLiteral("output%1").arg(i));
        outputLists_[i]->setMinimumWidth(180);
        cyclicBoxes_[i] = Named(new QCheckBox(this), QStringLiteral("cyclic%1").arg(i));
        grid->addWidget(nameEdits_[i], i + 1, 0);
        grid->addWidget(programme, i + 1, 1);
        grid->addWidget(outputLists_[i], i + 1, 2);
        grid->addWidget(cyclicBoxes_[i], i + 1, 3, Qt::AlignHCenter);
        OnUserChange(outputLists_[i], [this, i] { OnRowChanged(i); });
        OnUserChange(cyclicBoxes_[i], [this, i] { OnRowChanged(i); });
        // With the page as context object the connection ends when the page is destroyed; i is
        // captured by value because the loop variable is gone by the time of the click.
        QObject::connect(programme, &QPushButton::clicked, this, [this, i] { EditProgramme(i); });
    }
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(kTimeSwitches + 1, 1);
}

bool CPropPageFB_LCDSchaltuhr::OnInitDialog() {
    for (int i = 0; i < kTimeSwitches; ++i) {
        const CFB_LCDSchaltuhr* timeSwitch = comp_.fbDisplay.GetTimeSwitch(i);
        names_[i] = timeSwitch ? QStr(timeSwitch->name) : QString();
        cyclic_[i] = timeSwitch ? timeSwitch->cyclicSend : 0;
        changed_[i] = false;
        // A working copy: EditProgramme changes this one, and the component gets it only in OnOK.
        // For a missing time switch the copy stays as constructed.
        if (timeSwitch) programmes_[i].CopyFrom(timeSwitch->timeProgramme);
        FillOutputList(i);
    }
    return PropertyPage::OnInitDialog();
}

void CPropPageFB_LCDSchaltuhr::FillOutputList(int timeSwitch) {
    QComboBox* list = outputLists_[timeSwitch];
    list->clear();
    const std::vector<lcd::OutputChoice> choices = lcd::TimeSwitchOutputChoices(comp_);
    for (const lcd::OutputChoice& choice : choices) {
        // The output number travels as item data, because the position in the list need not equal
        // it. ChoiceIndexOf below goes the other way, from number to position.
        AddComboItem(list, QStr(choice.text), choice.output);
    }
    const CFB_LCDSchaltuhr* stored = comp_.fbDisplay.GetTimeSwitch(timeSwitch);
    const int assigned = stored ? stored->assignedOutput : CFB_LCDSchaltuhr::kNoOutput;
    list->setCurrentIndex(lcd::ChoiceIndexOf(choices, assigned));
    // Has to come after the selection is set: OnOK asks whether the user touched the list, and a
    // choice made by the program must not count.
    MarkFilled(list);
}

// The lists keep their selection themselves; OnOK reads it.
void CPropPageFB_LCDSchaltuhr::DoDataExchange(DataExchange& dx) {
    for (int i = 0; i < kTimeSwitches; ++i) {
        dx.Text(nameEdits_[i], names_[i]);
        dx.Check(cyclicBoxes_[i], cyclic_[i]);
    }
}

void CPropPageFB_LCDSchaltuhr::OnRowChanged(int timeSwitch) {
    SetModified(true);
    changed_[timeSwitch] = true;
}

void CPropPageFB_LCDSchaltuhr::EditProgramme(int timeSwitch) {
    WeekProgramOptions options;
    options.infoText = LoadString(remote_text::kTimeProgrammeInfo);
    for (int other = 0; other < kTimeSwitches; ++other) {
        const CFB_LCDSchaltuhr* source = comp_.fbDisplay.GetTimeSwitch(other);
        // Copy sources are the other existing time switches whose copySource is not 0; a switch is
        // never offered to itself.
        if (other == timeSwitch || !source || source->copySource == 0) continue;
        // The programme comes from the page's copy, so edits not yet confirmed with OK can be
        // copied too. Its name is overwritten with that of the time switch for the choice list;
        // OnOK keeps this out of the component.
        programmes_[other].name = source->name;
        options.AddSource(programmes_[other]);
    }
    EditWeekProgram(programmes_[timeSwitch], options, this);
}

void CPropPageFB_LCDSchaltuhr::OnOK() {
    for (int i = 0; i < kTimeSwitches; ++i) {
        CFB_LCDSchaltuhr* timeSwitch = comp_.fbDisplay.GetTimeSwitch(i);
        if (!timeSwitch) continue;
        if (UserTouched(nameEdits_[i])) timeSwitch->SetName(StdStr(names_[i]));
        timeSwitch->cyclicSend = cyclic_[i];
        // Read straight from the list, since DoDataExchange does not cover it.
        const int output = SelectedComboData(outputLists_[i]);
        // Without a usable selection, or when the user left the list alone, the stored assignment
        // stays, even one that is not among the choices.
        if (output >= 0 && UserTouched(outputLists_[i])) timeSwitch->assignedOutput = output;
        if (changed_[i] && AnyTouched({outputLists_[i], cyclicBoxes_[i]})) timeSwitch->changed = 1;
        // The page's copy may carry the name EditProgramme gave it for the choice list. The
        // programme's stored name is therefore saved before the copying and put back afterwards.
        const std::string programmeName = timeSwitch->timeProgramme.name;
        timeSwitch->timeProgramme.CopyFrom(programmes_[i]);
        timeSwitch->timeProgramme.name = programmeName;
    }
}

// --- "Diverses" ----------------------------------------------------------------------------------

CPropPageFB_LCDDiverses::CPropPageFB_LCDDiverses(CComp& comp, CZinkoDoc& doc,
                                                 const QString& caption)
    : DisplayRemotePage(kResource, remote_text::kMiscellaneousPage, caption, comp, doc) {}

void CPropPageFB_LCDDiverses::CreateControls() {
    auto* layout = new QVBoxLayout(this);
    daylightBox_ = Named(new QCheckBox(Text(remote_text::kDaylightSaving), this),
                         QStringLiteral("autoDaylightSaving"));
    layout->addWidget(daylightBox_);

    auto* grid = new QGridLayout;
    backlightEdit_ = Named(new QLineEdit(this), QStringLiteral("backlight"));
    backlightEdit_->setMaximumWidth(60);
    codeEdit_ = Named(new QLineEdit(this), QStringLiteral("operatorCode"));
    // Shows placeholder characters instead of the digits, also for the stored code that
    // OnInitDialog loads.
    codeEdit_->setEchoMode(QLineEdit::Password);
    codeEdit_->setMaximumWidth(60);
    auto* backlightCaption = new QLabel(Text(remote_text::kBacklight), this);
    // The buddy lets a shortcut in the label text move the focus to the field.
    backlightCaption->setBuddy(backlightEdit_);
    auto* codeCaption = new QLabel(Text(remote_text::kOperatorCode), this);
    codeCaption->setBuddy(codeEdit_);
    grid->addWidget(backlightCaption, 0, 0);
    grid->addWidget(backlightEdit_, 0, 1);
    grid->addWidget(codeCaption, 1, 0);
    grid->addWidget(codeEdit_, 1, 1);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);

    alwaysAskBox_ = Named(new QCheckBox(Text(remote_text::kAlwaysAskCode), this),
                          QStringLiteral("alwaysAskCode"));
    layout->addWidget(alwaysAskBox_);
    layout->addStretch(1);
    versionLine_ = Named(new QLabel(this), QStringLiteral("versionDetails"));
    layout->addWidget(versionLine_);

    // These controls share one handler and set no flag of their own; they only tell the sheet that
    // something was modified.
    for (QWidget* control :
         {static_cast<QWidget*>(daylightBox_), static_cast<QWidget*>(backlightEdit_),
          static_cast<QWidget*>(codeEdit_), static_cast<QWidget*>(alwaysAskBox_)}) {
        OnUserChange(control, [this] { SetModified(true); });
    }
}

bool CPropPageFB_LCDDiverses::OnInitDialog() {
    const CFBDisplay& d = comp_.fbDisplay;
    daylight_ = d.autoDaylightSaving;
    backlight_ = d.backlightSeconds;
    // Leading zeros are filled in, so a stored 42 appears as 0042 and has the four digits that
    // kCodeDigits names.
    code_ = QStr(FormatV("%04d", d.operatorCode));
    alwaysAsk_ = d.alwaysAskCode;
    // Composed once from hardware and software version; the label takes no part in the data
    // exchange.
    versionLine_->setText(QStr(Format(LoadString(remote_text::kVersionDetails),
                                      lcd::HardwareText(d), comp_.GetVersionText(false))));
    return PropertyPage::OnInitDialog();
}

void CPropPageFB_LCDDiverses::DoDataExchange(DataExchange& dx) {
    dx.Check(daylightBox_, daylight_);
    dx.Text(backlightEdit_, backlight_);
    dx.MinMax(backlight_, kMinBacklight, kMaxBacklight);
    dx.Text(codeEdit_, code_);
    // The code is typed unseen: what is no code is refused, named, instead of being stored as
    // something the user never typed.
    dx.DecimalCode(code_, kCodeDigits);
    dx.Check(alwaysAskBox_, alwaysAsk_);
}

void CPropPageFB_LCDDiverses::OnOK() {
    CFBDisplay& d = comp_.fbDisplay;
    d.autoDaylightSaving = daylight_;
    d.backlightSeconds = backlight_;
    // The stored code survives in two cases: the field was not touched, or its text does not
    // parse. The second fallback is needed because the arguments are worked out before
    // TouchedValue looks at the field.
    d.operatorCode = TouchedValue(codeEdit_, d.operatorCode,
                                 lcd::ParseOperatorCode(StdStr(code_)).value_or(d.operatorCode));
    d.alwaysAskCode = alwaysAsk_;
}
