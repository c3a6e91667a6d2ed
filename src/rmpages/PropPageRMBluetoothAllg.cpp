/*
 * Loads the stored modem settings and phone data into members, lets the user change them and
 * writes them back on OK. OnInitDialog fills the members, DoDataExchange moves them to and from
 * most of the controls, and OnOK reads the controls and stores the result. Until then the handlers
 * change only members, controls and the changed marks of the stored records. The maker and model
 * lists carry indexes into the phone-maker tables, so the tables have to be read before the lists
 * are filled, and the makers before the models.
 */
#include "rmpages/PropPageRMBluetoothAllg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

#include "model/Comp.h"
#include "platform/ProgramServices.h"
#include "platform/Settings.h"
#include "platform/SettingsReadOnce.h"
#include "platform/Ui.h"
#include "platform/UserData.h"
#include "rmpages/RmModemTexts.h"
#include "rmpages/RmPageNumbers.h"
#include "roommanager/PhoneMakerData.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/UserTouch.h"

namespace {

const PhoneMakerData& Tables(ProgramState& state) {
    return PhoneMakerData::Instance(state);
}

}  // namespace

CPropPageRMBluetoothAllg::CPropPageRMBluetoothAllg(const DevicePageRequest& request)
    : RmPage(kResource, modem_page_text::kGeneralCaption, request) {}

void CPropPageRMBluetoothAllg::TouchSettings() {
    Touch(&Rm().modemSettings.changed);
}

// The choice of phone touches two records: maker and model are stored in the modem settings, the
// data derived from them in phoneData. Both marks are raised here, and OnOK carries the second one
// over its copy.
void CPropPageRMBluetoothAllg::TouchPhone() {
    TouchSettings();
    Rm().phoneData.changed = 1;
}

// --- layout --------------------------------------------------------------------------------------

void CPropPageRMBluetoothAllg::CreateControls() {
    auto* layout = new QVBoxLayout(this);
    auto* info = MakeLabel(modem_page_text::kGeneralInfo);
    info->setWordWrap(true);
    layout->addWidget(info);
    CreateOptions(layout);
    CreatePhone(layout);
    CreateTargets(layout);
    layout->addStretch(1);
}

void CPropPageRMBluetoothAllg::CreateOptions(QVBoxLayout* layout) {
    for (auto [id, text] : {std::pair{kSmsControl, modem_page_text::kSmsControl},
                            {kVisible, modem_page_text::kVisible},
                            {kFlagsBySms, modem_page_text::kFlagsBySms},
                            {kShadingBySms, modem_page_text::kShadingBySms},
                            {kAnswerOnError, modem_page_text::kAnswerOnError}}) {
        auto* box = Numbered(new QCheckBox(Text(text), this), id);
        layout->addWidget(box);
        // The handler only raises the mark; the new state of the box reaches its member when OnOK
        // calls UpdateData(true).
        OnUserChange(box, [this] { TouchSettings(); });
    }
    // The phone choice mode is kept as stored; the device decides it.
    auto* automatic =
        Numbered(new QRadioButton(Text(modem_page_text::kAutomatic), this), kAutomatic);
    auto* manual = Numbered(new QRadioButton(Text(modem_page_text::kManual), this), kManual);
    // Neither button gets a change handler: OnInitDialog hides both, and they only carry mode_
    // through the data exchange.
    MakeRadioGroup(this, {automatic, manual});

    auto* grid = new QGridLayout;
    auto* generated =
        Numbered(new QCheckBox(Text(modem_page_text::kPasskeyGenerated), this), kPasskeyGenerated);
    grid->addWidget(generated, 0, 0, 1, 3);
    // The member is updated at the click and not left to OnOK, because UpdateEnabling takes the
    // read-only state of the passkey field from passkeyGenerated_.
    OnUserChange(generated, [this, generated] {
        TouchSettings();
        passkeyGenerated_ = generated->isChecked() ? 1 : 0;
        UpdateEnabling();
    });
    grid->addWidget(MakeLabel(modem_page_text::kPasskey), 1, 0);
    auto* passkey = Numbered(new QLineEdit(this), kPasskey);
    passkey->setEchoMode(QLineEdit::Password);
    grid->addWidget(passkey, 1, 1);
    OnUserChange(passkey, [this] { TouchSettings(); });

    grid->addWidget(MakeLabel(modem_page_text::kSmsPassword), 2, 0);
    auto* password = Numbered(new QLineEdit(this), kSmsPassword);
    password->setEchoMode(QLineEdit::Password);
    grid->addWidget(password, 2, 1);
    hint_ = Numbered(MakeLabel(modem_page_text::kPasswordHint), kPasswordHint);
    grid->addWidget(hint_, 2, 2);
    OnUserChange(password, [this] { OnPasswordEdited(); });

    grid->addWidget(MakeLabel(modem_page_text::kSmsPerDay), 3, 0);
    slider_ = Numbered(new QSlider(Qt::Horizontal, this), kSmsPerDay);
    // The top position, 100, is no count: ShowSmsLimit shows it as the unlimited text, so 99 is
    // the highest limit shown as a number.
    slider_->setRange(0, kUnlimitedSms);
    grid->addWidget(slider_, 3, 1);
    grid->addWidget(Numbered(new QLabel(this), kSmsPerDayText), 3, 2);
    OnUserChange(slider_, [this] { OnSliderMoved(); });
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
}

void CPropPageRMBluetoothAllg::CreatePhone(QVBoxLayout* layout) {
    auto* row = new QHBoxLayout;
    row->addWidget(MakeLabel(modem_page_text::kMaker));
    maker_ = Numbered(new QComboBox(this), kMaker);
    row->addWidget(maker_, 1);
    row->addWidget(MakeLabel(modem_page_text::kModel));
    model_ = Numbered(new QComboBox(this), kModel);
    row->addWidget(model_, 1);
    row->addWidget(MakeLabel(modem_page_text::kFileVersion));
    row->addWidget(Numbered(new QLabel(this), kFileVersion));
    layout->addLayout(row);
    OnUserChange(maker_, [this] { OnMakerChosen(); });
    OnUserChange(model_, [this] { OnModelChosen(); });
}

void CPropPageRMBluetoothAllg::CreateTargets(QVBoxLayout* layout) {
    auto* grid = new QGridLayout;
    grid->addWidget(MakeLabel(modem_page_text::kTargetName), 0, 0);
    grid->addWidget(MakeLabel(modem_page_text::kTargetNumber), 0, 1);
    for (int i = 0; i < kTargets; ++i) {
        auto* name = Numbered(new QLineEdit(this), kTargetNames[rm_page::At(i)]);
        auto* number = Numbered(new QLineEdit(this), kTargetNumbers[rm_page::At(i)]);
        grid->addWidget(name, 1 + i, 0);
        grid->addWidget(number, 1 + i, 1);
        OnUserChange(name, [this] { TouchSettings(); });
        OnUserChange(number, [this] { TouchSettings(); });
    }
    layout->addLayout(grid);
}

// --- data ----------------------------------------------------------------------------------------

void CPropPageRMBluetoothAllg::DoDataExchange(DataExchange& dx) {
    dx.Check(kSmsControl, smsControl_);
    dx.Check(kVisible, visible_);
    dx.Check(kPasskeyGenerated, passkeyGenerated_);
    dx.Check(kFlagsBySms, flagsBySms_);
    dx.Check(kShadingBySms, shadingBySms_);
    dx.Check(kAnswerOnError, answerOnError_);
    dx.Radio(kAutomatic, mode_);
    dx.Text(kPasskey, passkey_);
    // MaxChars is given the member, not the control, so it has to follow the Text call that fills
    // that member.
    dx.MaxChars(passkey_, kPasskeyChars);
    dx.Text(kSmsPassword, password_);
    dx.MaxChars(password_, kPasswordChars);
    dx.Slider(kSmsPerDay, smsPerDay_);
    // The two label texts also go through the exchange, so ShowSmsLimit and the version lookup
    // must have run before UpdateData(false) shows them.
    dx.Text(kSmsPerDayText, smsLimitText_);
    dx.Text(kFileVersion, fileVersion_);
    for (int i = 0; i < kTargets; ++i) {
        dx.Text(kTargetNames[rm_page::At(i)], names_[rm_page::At(i)]);
        dx.MaxChars(names_[rm_page::At(i)], kTargetNameChars);
        dx.Text(kTargetNumbers[rm_page::At(i)], numbers_[rm_page::At(i)]);
        dx.MaxChars(numbers_[rm_page::At(i)], kTargetNumberChars);
    }
}

bool CPropPageRMBluetoothAllg::OnInitDialog() {
    const CRMBluetoothAllg& settings = Rm().modemSettings;
    for (int i = 0; i < kTargets; ++i) {
        names_[rm_page::At(i)] = QStr(settings.GetContactName(i));
        numbers_[rm_page::At(i)] = QStr(settings.GetContactNumber(i));
    }
    password_ = QStr(settings.GetSmsPassword());
    passkey_ = QStr(settings.GetPin());
    smsControl_ = settings.smsControl;
    visible_ = settings.visible;
    passkeyGenerated_ = settings.passkeyGenerated;
    flagsBySms_ = settings.flagsBySms;
    shadingBySms_ = settings.shadingBySms;
    answerOnError_ = settings.answerOnError;
    mode_ = settings.phoneChoice;
    smsPerDay_ = settings.smsPerDay;
    // From here on these two follow the user's choice, not the stored one: the handlers compare
    // against them to ignore the same entry chosen again, and FillMakers and FillModels select
    // them.
    storedMaker_ = settings.maker;
    storedModel_ = settings.model;
    phone_.CopyFrom(Rm().phoneData);
    // Needs smsPerDay_ from above; the text it builds reaches the label with UpdateData(false)
    // below.
    ShowSmsLimit();

    ProgramState& state = ServicesOfPage().State();
    // Reading comes first, since the version text, both lists and UpdateEnabling use the tables.
    // The returned notice is only kept here; OnSetActive shows it.
    fileNotice_ = PhoneMakerData::Instance(state).ReadPhoneMakerData(UserDataFolder(state));
    fileVersion_ = QStr(Tables(ServicesOfPage().State()).VersionText());
    FillMakers();
    // Takes the maker from the selection in the combo, so it must follow FillMakers.
    FillModels();
    // Hidden controls still take part in the data exchange, so their values come back unchanged on
    // OK.
    for (int id : {kVisible, kAutomatic, kManual}) ShowControl(this, id, false);
    UpdateEnabling();
    UpdateData(false);
    // Measures the text in the field, which is there only after UpdateData(false).
    ShowPasswordHint();
    return true;
}

bool CPropPageRMBluetoothAllg::OnSetActive() {
    if (!RmPage::OnSetActive()) return false;
    // Queued, so that the sheet is shown and the page laid out behind the message.
    if (fileNotice_ != 0) QTimer::singleShot(0, this, [this] { ShowFileNotice(); });
    return true;
}

void CPropPageRMBluetoothAllg::ShowFileNotice() {
    // The notice is cleared before the message opens. If the page was activated twice before the
    // queued calls ran, the second call finds 0 and shows nothing.
    const int notice = std::exchange(fileNotice_, 0);
    if (notice != 0) ShowMessage(UiOf(ServicesOfPage()), notice, MB_OK | MB_ICONINFORMATION);
}

void CPropPageRMBluetoothAllg::ShowSmsLimit() {
    // A value of 100 gives the unlimited text; 99 gives "99" and 0 gives "0".
    smsLimitText_ = smsPerDay_ == kUnlimitedSms ? Text(modem_page_text::kUnlimited)
                                                : QString::number(smsPerDay_);
}

void CPropPageRMBluetoothAllg::ShowPasswordHint() {
    const auto* password = Control<QLineEdit>(kSmsPassword);
    // Three characters show the hint, four hide it. The field is asked instead of password_, which
    // lags behind the typing until the next UpdateData(true).
    hint_->setVisible(password->text().size() < kPasswordMinimum);
}

// Makers and models by their index in the tables; only those with a name are offered.
void CPropPageRMBluetoothAllg::FillMakers() {
    maker_->clear();
    AddDashes(maker_, CRMBluetoothAllg::kNoPhoneChoice);
    const PhoneMakerData& tables = Tables(ServicesOfPage().State());
    if (tables.IsValid()) {
        for (int i = 0; i < tables.MakerCount(); ++i) {
            const std::string& name = tables.Maker(i)->name;
            // The table index is the item's data, because skipped names make list positions differ
            // from it: with maker 1 nameless, maker 2 stands directly after maker 0 but still
            // carries 2.
            if (!name.empty()) AddComboItem(maker_, QStr(name), i);
        }
    }
    SelectComboShowingCode(maker_, storedMaker_);
}

void CPropPageRMBluetoothAllg::FillModels() {
    model_->clear();
    AddDashes(model_, CRMBluetoothAllg::kNoPhoneChoice);
    const PhoneMakerData& tables = Tables(ServicesOfPage().State());
    // A null maker, from invalid tables or from the lookup, leaves the dashes as the only entry.
    const PhoneMaker* maker = tables.IsValid() ? tables.Maker(SelectedComboData(maker_)) : nullptr;
    if (maker) {
        for (std::size_t j = 0; j < maker->models.size(); ++j) {
            if (!maker->models[j].name.empty()) {
                AddComboItem(model_, QStr(maker->models[j].name), static_cast<int>(j));
            }
        }
    }
    SelectComboShowingCode(model_, storedModel_);
}

void CPropPageRMBluetoothAllg::UpdateEnabling() {
    // Two conditions act on the passkey: a generated one makes the field read-only, while a phone
    // that needs none disables both the field and the check box.
    Control<QLineEdit>(kPasskey)->setReadOnly(passkeyGenerated_ != 0);
    const bool phones = Tables(ServicesOfPage().State()).MakerCount() != 0;
    maker_->setEnabled(phones);
    model_->setEnabled(phones);
    const bool passkeyWanted = !phone_.NeedsNoPasskey();
    EnableControl(this, kPasskeyGenerated, passkeyWanted);
    EnableControl(this, kPasskey, passkeyWanted);
}

// --- handlers ------------------------------------------------------------------------------------

void CPropPageRMBluetoothAllg::OnPasswordEdited() {
    TouchSettings();
    ShowPasswordHint();
}

void CPropPageRMBluetoothAllg::OnSliderMoved() {
    // sliderPosition() follows the handle even while it is being dragged.
    smsPerDay_ = slider_->sliderPosition();
    ShowSmsLimit();
    // Only this label is set. UpdateData(false) would write all members to the controls and
    // overwrite entries the user has typed but OnOK has not read yet.
    Control<QLabel>(kSmsPerDayText)->setText(smsLimitText_);
    TouchSettings();
}

void CPropPageRMBluetoothAllg::OnMakerChosen() {
    const std::int32_t chosen = SelectedComboData(maker_);
    // Choosing the same maker again must not reset the model.
    if (chosen == storedMaker_) return;
    storedMaker_ = chosen;
    TouchPhone();
    // A model index counts within one maker and would mean another phone under the new one. It is
    // reset before FillModels, which selects storedModel_.
    storedModel_ = CRMBluetoothAllg::kNoPhoneChoice;
    FillModels();
}

void CPropPageRMBluetoothAllg::OnModelChosen() {
    const std::int32_t chosen = SelectedComboData(model_);
    if (chosen == storedModel_) return;
    storedModel_ = chosen;
    // The lookup uses storedModel_, so that is set first. The result goes to the working copy
    // phone_, not to the stored phone data.
    ApplyPhoneModel(Tables(ServicesOfPage().State()).Model(storedMaker_, storedModel_), phone_);
    if (phone_.NeedsNoPasskey()) {
        // The phone pairs without a passkey; the modem keeps its default one.
        const DefaultCodes codes(SettingsOf(ServicesOfPage()));
        passkey_ = QStr(CRMBluetoothAllg::DefaultPasskey(codes));
        passkeyGenerated_ = 0;
        // The controls are set along with the members, because OnOK reads them back with
        // UpdateData(true) and would otherwise restore the old values.
        Control<QLineEdit>(kPasskey)->setText(passkey_);
        Control<QCheckBox>(kPasskeyGenerated)->setChecked(false);
    }
    // phone_ has changed, and with it whether the passkey controls are enabled.
    UpdateEnabling();
    TouchPhone();
}

void CPropPageRMBluetoothAllg::OnOK() {
    // If an entry is rejected, nothing has been written yet and the base class is not called.
    if (!UpdateData(true)) return;
    CRoomManager& rm = Rm();
    CRMBluetoothAllg& settings = rm.modemSettings;
    for (int i = 0; i < kTargets; ++i) {
        settings.SetTargetName(StdStr(names_[rm_page::At(i)]), i);
        settings.SetTargetNumber(StdStr(numbers_[rm_page::At(i)]), i);
    }
    settings.SetPasskey(StdStr(passkey_));
    settings.SetSmsPassword(StdStr(password_));
    settings.smsControl = smsControl_;
    settings.visible = visible_ != 0 ? 1 : 0;
    // Read at every click; a box brought back keeps what the device holds.
    settings.passkeyGenerated =
        TouchedValue(Control(kPasskeyGenerated), settings.passkeyGenerated, passkeyGenerated_);
    settings.flagsBySms = flagsBySms_;
    settings.shadingBySms = shadingBySms_;
    settings.answerOnError = answerOnError_;
    settings.phoneChoice = mode_;
    settings.smsPerDay = smsPerDay_;
    StoreSelection(maker_, settings.maker);
    StoreSelection(model_, settings.model);
    // The mark is kept over the copy: phone_ was taken when the page opened, before TouchPhone
    // could raise the mark, so the value in the stored record is the one that counts.
    const std::int32_t phoneChanged = rm.phoneData.changed;
    rm.phoneData.CopyFrom(phone_);
    rm.phoneData.changed = phoneChanged;
    RequestUndoSnapshot();
    RmPage::OnOK();
}
