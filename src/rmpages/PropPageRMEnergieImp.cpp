/*
 * Edits one energy input of a room manager: name, costs, limit supervision, three display lines
 * and, where the features ask for them, counting, CO2, mode and text messages. OnInitDialog copies
 * the CRMEnergie record into members and combos, UpdateData moves the members to and from the
 * edits and check boxes through DoDataExchange, and OnOK writes back once the checks have passed.
 * The combos bypass DoDataExchange: they are filled in dependent order and their selections are
 * stored directly. The features given to the constructor decide which controls exist, so optional
 * combo pointers can stay null and are tested before use.
 */
#include "rmpages/PropPageRMEnergieImp.h"

#include <algorithm>
#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "images/HeldRanges.h"
#include "images/RoomManagerLayout.h"
#include "model/Comp.h"
#include "model/ZinkoDoc.h"
#include "platform/Decimal.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "rmpages/RmEnergyPeriods.h"
#include "rmpages/RmEnergyTexts.h"
#include "rmpages/RmPageNumbers.h"
#include "rmpages/RmPageTexts.h"
#include "roommanager/EnergyValues.h"
#include "roommanager/RMEnergie.h"
#include "roommanager/RoomManager.h"
#include "roommanager/RoomManagerObjects.h"
#include "roommanager/RoomManagerVersions.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/FieldName.h"
#include "ui/UserTouch.h"

namespace {

namespace et = rm_energy_text;
using rm_energy_period::Period;

constexpr int kMaxPercent = 100;

// Bounds the supervised limit and also the base value on pages that keep it unscaled.
constexpr int kMaxLimit = 9999999;
constexpr int kMaxCountConstant = 65534;
constexpr double kMaxBaseValue = 4e9;
constexpr double kMaxStoredBaseValue = 4294967295.0;

// Shown in this order; the codes are what value17 stores and do not follow the order, so entries
// are found by code and not by position.
constexpr Period kLimitPeriods[] = {
    {et::kHour, 9}, {et::k24Hours, 0}, {et::k7Days, 2}, {et::k30Days, 4}};

// Returns a reference so that the fillers can read and StoreLines can write through the same
// mapping. Lines count from 0, and a number other than 0 or 1 gives the third line.
std::int32_t& LineData(CRMEnergie& e, int line) {
    return line == 0 ? e.dataPoint1 : line == 1 ? e.dataPoint2 : e.dataPoint3;
}
// The period belonging to the same line number as in LineData; the two mappings must stay in step,
// or a line would be saved with another line's period.
std::int32_t& LinePeriod(CRMEnergie& e, int line) {
    return line == 0 ? e.value20 : line == 1 ? e.value22 : e.value24;
}

QLineEdit* Edit(QWidget* parent, int id, bool readOnly = false) {
    auto* edit = Numbered(new QLineEdit(parent), id);
    edit->setReadOnly(readOnly);
    return edit;
}

// A label and its control (and what stands after it) in the grid's next row.
void AddRow(QGridLayout* grid, QLabel* label, QWidget* control, QWidget* after = nullptr) {
    // An empty QGridLayout already reports one row, so the first pair lands in row 1 and row 0
    // stays empty. Each call then reads the grown count, so the order of the calls is the order on
    // the page.
    const int row = grid->rowCount();
    grid->addWidget(label, row, 0);
    grid->addWidget(control, row, 1);
    if (after) grid->addWidget(after, row, 2);
}

}  // namespace

CPropPageRMEnergieImp::CPropPageRMEnergieImp(const DevicePageRequest& request)
    : CPropPageRMEnergieImp(kResource, Features{}, request) {}

// The features are fixed here, before any control exists, and are read again by creation, exchange
// and storing. A feature that creates a control must therefore also guard its exchange and its
// store.
CPropPageRMEnergieImp::CPropPageRMEnergieImp(int resource, const Features& features,
                                             const DevicePageRequest& request)
    : RmPage(resource, et::kConnectedDevice, request), features_(features) {}

// Looked up anew on each call, not kept in a member. The result can be null: OnInitDialog, OnOK
// and the touch handlers test for it, while the fillers and the divisor methods dereference it and
// need an existing input.
CRMEnergie* CPropPageRMEnergieImp::Input() const {
    return RMElement(Rm().energyInputs, Index());
}

// Below the full version the device knows consumers only; the gateway page has no mode.
std::int32_t CPropPageRMEnergieImp::SelectedMode() const {
    if (!mode_ || mode_->currentIndex() < 0) return kConsumer;
    // The combo exists on such a device but is hidden, and it may still hold a stored producer
    // code. Ignoring it here keeps the line texts and the CO2 edit on the consumer rules.
    if (features_.mode == ModeShown::FromFullVersion && !VersionFrom(rm_version::kFullCapacity)) {
        return kConsumer;
    }
    return SelectedComboData(mode_);
}

// A page without a unit combo works in kWh, which also settles its limit label and its CO2 rule.
std::int32_t CPropPageRMEnergieImp::SelectedUnit() const {
    return unit_ ? SelectedComboData(unit_) : energy::kKWh;
}

std::int32_t CPropPageRMEnergieImp::SelectedLimitPeriod() const {
    return SelectedComboData(limitPeriod_);
}

// The limit as typed; before the controls are filled, as stored.
bool CPropPageRMEnergieImp::LimitSet() const {
    // OnInitDialog calls UpdateEnabling before UpdateData(false) has filled the edit, so the
    // stored limit has to answer at that point. Once typed text is read, an empty edit or text
    // that is no whole number converts to 0 and counts as no limit.
    if (auto* edit = FindControl<QLineEdit>(this, kLimit); edit && isVisible()) {
        return edit->text().trimmed().toLongLong() != 0;
    }
    return limit_ != 0;
}

// --- controls ------------------------------------------------------------------------------------

void CPropPageRMEnergieImp::CreateControls() {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    CreateTopRows(top);
    top->setColumnStretch(1, 1);
    layout->addLayout(top);
    CreateLimitBox(layout);
    CreateLinesBox(layout);
    if (features_.mode != ModeShown::Never) {
        layout->addWidget(Numbered(new QCheckBox(Text(et::kShowTextPage), this), kTextPage));
        layout->addWidget(Numbered(new QCheckBox(Text(et::kShowGraphPage), this), kGraphPage));
    }
    if (features_.textMessages) {
        layout->addWidget(Numbered(new QCheckBox(Text(et::kTextMessages), this), kTextMessages));
    }
    layout->addStretch(1);
    // Comes last because the handlers are attached to controls found by number or through the
    // combo pointers set above; a control created after this call would get no handler.
    ConnectHandlers();
}

void CPropPageRMEnergieImp::CreateTopRows(QGridLayout* top) {
    AddRow(top, MakeLabel(rm_text::kName), Edit(this, kName));
    AddRow(top, MakeLabel(et::kConnectedDevice), Edit(this, kDevice, true));
    AddRow(top, MakeLabel(et::kCurrency), Edit(this, kCurrency));
    // Both labels repeat the currency, one beside the basic cost and one beside the tariff.
    // OnInitDialog fills them and the currency edit's handler keeps them in step while the user
    // types.
    currencyLabels_ = {new QLabel(this), new QLabel(this)};
    AddRow(top, MakeLabel(et::kBasicCost), Edit(this, kBasicCost), currencyLabels_[0]);
    AddRow(top, MakeLabel(et::kTariff), Edit(this, kTariff), currencyLabels_[1]);
    if (features_.incomeEdits) {
        // The device has no income values of its own yet: the edits stay hidden.
        for (const auto& [textId, id] : {std::pair{et::kIncomeBasic, kIncomeBasic},
                                         std::pair{et::kIncomeTariff, kIncomeTariff}}) {
            QLabel* label = MakeLabel(textId);
            QLineEdit* edit = Edit(this, id);
            AddRow(top, label, edit);
            label->hide();
            edit->hide();
        }
    }
    if (features_.mode != ModeShown::Never) AddRow(top, MakeLabel(et::kCo2), Edit(this, kCo2));
    if (features_.counting) {
        unit_ = Numbered(new QComboBox(this), kUnit);
        for (std::int32_t unit :
             {energy::kKWh, energy::kCubicMetres, energy::kLitres, energy::kWh}) {
            AddComboItem(unit_, QStr(energy::UnitText(unit)), unit);
        }
        AddRow(top, MakeLabel(et::kUnit), unit_);
        AddRow(top, MakeLabel(et::kBaseValue), Edit(this, kBaseValue));
        format_ = Numbered(new QComboBox(this), kFormat);
        AddItem(format_, et::kPulsesPerUnit, energy::kPulsesPerUnit);
        AddItem(format_, et::kUnitsPerPulse, energy::kUnitsPerPulse);
        AddRow(top, MakeLabel(et::kCountFormat), format_);
        // The typed number stands beside the kCountValue text, while the kCountConstant text
        // labels the read-only sentence that UpdateCountText builds. The control number
        // kCountConstant means the typed edit, not the one with the label of that name.
        AddRow(top, MakeLabel(et::kCountValue), Edit(this, kCountConstant));
        AddRow(top, MakeLabel(et::kCountConstant), Edit(this, kCountText, true));
    }
    if (features_.mode != ModeShown::Never) {
        mode_ = Numbered(new QComboBox(this), kMode);
        AddItem(mode_, et::kConsumer, kConsumer);
        AddItem(mode_, et::kProducer, kProducer);
        top->addWidget(mode_, top->rowCount(), 1);
    }
}

void CPropPageRMEnergieImp::CreateLimitBox(QVBoxLayout* layout) {
    auto* limitBox = new QGroupBox(Text(et::kLimitSupervision), this);
    auto* limit = new QGridLayout(limitBox);
    limitPeriod_ = Numbered(new QComboBox(limitBox), kLimitPeriod);
    limit->addWidget(MakeLabel(et::kLimit), 0, 0);
    limit->addWidget(Edit(limitBox, kLimit), 0, 1);
    limit->addWidget(Numbered(new QLabel(limitBox), kLimitUnitLabel), 0, 2);
    limit->addWidget(limitPeriod_, 0, 3);
    target_ = Numbered(new QComboBox(limitBox), kTarget);
    value_ = Numbered(new QComboBox(limitBox), kValue);
    limit->addWidget(MakeLabel(et::kOnExceeding), 1, 0);
    // With flags as the sole targets there is no kind to choose: kind_ stays null, the target
    // combo moves from column 2 to column 1, and the other methods take a null kind_ to mean a
    // flag.
    if (!features_.flagsOnly) {
        kind_ = Numbered(new QComboBox(limitBox), kKind);
        limit->addWidget(kind_, 1, 1);
    }
    limit->addWidget(target_, 1, features_.flagsOnly ? 1 : 2);
    limit->addWidget(MakeLabel(et::kTo), 1, 3);
    limit->addWidget(value_, 1, 4);
    limit->addWidget(Numbered(new QCheckBox(Text(et::kShowAlarm), limitBox), kAlarm), 2, 0, 1, 3);
    layout->addWidget(limitBox);
}

void CPropPageRMEnergieImp::CreateLinesBox(QVBoxLayout* layout) {
    auto* linesBox = new QGroupBox(Text(et::kDisplay), this);
    auto* lines = new QGridLayout(linesBox);
    for (int line = 0; line < 3; ++line) {
        const auto n = static_cast<std::size_t>(line);
        lineData_[n] = Numbered(new QComboBox(linesBox), kLineData[n]);
        linePeriod_[n] = Numbered(new QComboBox(linesBox), kLinePeriod[n]);
        // Relies on the three line captions having consecutive text numbers that start at kLine1.
        lines->addWidget(MakeLabel(et::kLine1 + line), line, 0);
        lines->addWidget(lineData_[n], line, 1);
        lines->addWidget(linePeriod_[n], line, 2);
        OnUserChange(lineData_[n], [this, line] {
            // Which periods are offered depends on the value just chosen, so the list is rebuilt.
            // The stored period is selected again if the new list has it; a period picked since
            // the page opened but not stored is not carried over.
            FillLinePeriod(line, Input() ? LinePeriod(*Input(), line) : 0);
            Touch(Input() ? &Input()->changed : nullptr);
        });
        OnUserChange(linePeriod_[n], [this] { Touch(Input() ? &Input()->changed : nullptr); });
    }
    layout->addWidget(linesBox);
}

void CPropPageRMEnergieImp::ConnectHandlers() {
    auto touch = [this] { Touch(Input() ? &Input()->changed : nullptr); };
    for (int id : {kName, kBasicCost, kTariff, kBaseValue, kCo2, kAlarm, kTextPage, kGraphPage,
                   kTextMessages}) {
        // Several of these numbers exist just with certain features, so a missing control is
        // skipped here.
        if (QWidget* control = FindControl(this, id)) OnUserChange(control, touch);
    }
    OnUserChange(value_, touch);
    OnUserChange(limitPeriod_, [this, touch] {
        touch();
        UpdateLimitUnit();
    });
    OnUserChange(FindControl(this, kCurrency), [this, touch] {
        touch();
        const QString text = FindControl<QLineEdit>(this, kCurrency)->text();
        for (QLabel* label : currencyLabels_) label->setText(text);
    });
    OnUserChange(FindControl(this, kLimit), [this, touch] {
        touch();
        UpdateEnabling();
    });
    if (features_.counting) {
        for (QWidget* control :
             {FindControl(this, kCountConstant), static_cast<QWidget*>(format_)}) {
            OnUserChange(control, [this, touch] {
                touch();
                UpdateCountText();
            });
        }
        // Three things depend on the unit: the count sentence, the unit beside the limit, and the
        // CO2 edit, which is open for kWh and Wh but not for volumes.
        OnUserChange(unit_, [this, touch] {
            touch();
            UpdateCountText();
            UpdateLimitUnit();
            UpdateEnabling();
        });
    }
    if (kind_) {
        OnUserChange(kind_, [this, touch] {
            touch();
            // The targets must be refilled before the values, because FillValues looks at the
            // selected target to decide between percentages and off/on.
            FillTargets();
            FillValues();
            UpdateEnabling();
        });
    }
    OnUserChange(target_, [this, touch] {
        touch();
        FillValues();
        UpdateEnabling();
    });
    if (mode_) {
        OnUserChange(mode_, [this, touch] {
            touch();
            OnModeChanged();
        });
    }
}

// Runs in both directions, for filling the controls and for saving. The combos are not exchanged
// here; OnOK stores their selections itself.
void CPropPageRMEnergieImp::DoDataExchange(DataExchange& dx) {
    dx.Text(kName, name_);
    dx.MaxChars(name_, rm_page::kNameChars);
    dx.Text(kDevice, device_);
    dx.Text(kCurrency, currency_);
    dx.Text(kLimit, limit_);
    dx.MinMax(limit_, 0, kMaxLimit);
    if (features_.counting) {
        // Has to be exchanged before the base value: CheckBaseValue derives its divisor from
        // countConstant_, and in the other order would check against the previous constant.
        dx.Text(kCountConstant, countConstant_);
        dx.MinMax(countConstant_, 0, kMaxCountConstant);
    }
    dx.Text(kTariff, tariff_);
    CheckMoney(dx, tariff_, et::kTariff, EnergyInputHeld(rmimage::At<&CRMEnergie::value12>));
    dx.Text(kBasicCost, basicCost_);
    CheckMoney(dx, basicCost_, et::kBasicCost, EnergyInputHeld(rmimage::At<&CRMEnergie::value10>));
    // The same control serves two forms: a decimal number that is scaled for storing, or a whole
    // number stored as it is. Just one of baseValue_ and wholeBaseValue_ is exchanged, and
    // StoreCounting makes the same choice.
    if (features_.counting && features_.scaledBaseValue) {
        dx.Text(kBaseValue, baseValue_);
        CheckBaseValue(dx);
    } else if (features_.counting) {
        dx.Text(kBaseValue, wholeBaseValue_);
        dx.MinMax(wholeBaseValue_, 0, kMaxLimit);
    }
    dx.Check(kAlarm, alarm_);
    if (features_.mode != ModeShown::Never) {
        dx.Text(kCo2, co2_);
        const memberrows::HeldRange co2 = EnergyInputHeld(rmimage::At<&CRMEnergie::value14>);
        dx.MinMax(co2_, co2.minimum, co2.maximum);
        dx.Check(kTextPage, textPage_);
        dx.Check(kGraphPage, graphPage_);
    }
    if (features_.textMessages) dx.Check(kTextMessages, textMessages_);
    if (features_.counting) dx.Text(kCountText, countText_);
}

// Money is kept in hundredths in the device's word (`held`): what does not fit is refused, naming
// the field as the user finds it (the energy input's page among the others) and the range the
// device keeps, and so are fractions of a hundredth.
void CPropPageRMEnergieImp::CheckMoney(DataExchange& dx, double money, int captionId,
                                       const memberrows::HeldRange& held) const {
    // Filling needs no check, and after an earlier failure a further message would only hide the
    // first one, so a save reports one refused field at a time.
    if (!dx.Saving() || dx.Failed()) return;
    // Two ranges apply at once and the narrower end wins on each side. The held range counts
    // hundredths, so it is divided first: a word that held at most 65535 would allow amounts up to
    // 655.35.
    const double lowest = std::max(energy::kLowestMoney, held.minimum / 100.0);
    const double highest = std::min(energy::kHighestMoney, held.maximum / 100.0);
    if (!energy::FitsHundredths(money) || money < lowest || money > highest) {
        // The field name found for the control is preferred; the plain caption stands in when none
        // is found, so the message names a field either way.
        const QString name = FieldName(dx.LastControl());
        const std::string text =
            Format(LoadString(et::kMoneyRange),
                   name.isEmpty() ? LoadString(captionId).c_str() : StdStr(name).c_str(),
                   DecimalText(lowest, 2).c_str(), DecimalText(highest, 2).c_str());
        UiOf(ServicesOfPage()).MessageBox(et::kMoneyRange, text, MB_OK | MB_ICONWARNING);
        dx.Fail();
        return;
    }
    // A third decimal is refused with the nearest values the hundredths keep, not cut at OK.
    dx.InSteps(money, 100);
}

// The base value is stored times its scale in an unsigned 32-bit word: the range shrinks with
// the scale the count constant and format just typed choose, and what falls between the steps is
// refused. A new scale rewrites the word also for a base value the user left alone, so the value
// shown is checked then as well: a meter reading is never cut to the new steps without a word.
void CPropPageRMEnergieImp::CheckBaseValue(DataExchange& dx) const {
    const double divisor = NewBaseValueDivisor();
    // With an unchanged divisor an untouched base value keeps its stored word and needs no check.
    // With a new one StoreCounting will rewrite the word, so the value shown must fit the new
    // scale.
    if (divisor != StoredBaseValueDivisor()) dx.CheckKeptValue();
    // The stored word is the value times the divisor, so its limit is divided back. Divisor 1
    // leaves 4000000000 as the smaller bound; divisor 1000 allows 4294967295 / 1000 = 4294967.295.
    dx.MinMaxDouble(baseValue_, 0, std::min(kMaxBaseValue, kMaxStoredBaseValue / divisor));
    dx.InSteps(baseValue_, divisor);
}

// Uses the format and constant still in the input, so it tells the old scale only until
// StoreCounting overwrites value8 and value9.
double CPropPageRMEnergieImp::StoredBaseValueDivisor() const {
    return energy::BaseValueDivisor(Input()->value8, Input()->value9);
}

// The scale of the format chosen and the count constant as exchanged last.
double CPropPageRMEnergieImp::NewBaseValueDivisor() const {
    return energy::BaseValueDivisor(HeldCode(format_, Input()->value8), countConstant_);
}

bool CPropPageRMEnergieImp::OnInitDialog() {
    const CRMEnergie* input = Input();
    // Without an input the page stays unfilled; OnOK makes the same test and stores nothing.
    if (!input) return true;
    feeder_ = m_pDoc->FindRmEnergyFeeder(*m_pComp, Index(), feederChannel_);
    name_ = QStr(input->Name());
    device_ = QStr(SenderText(RMEnergyInputNumber(Index())));
    basicCost_ = energy::MoneyOf(input->value10);
    tariff_ = energy::MoneyOf(input->value12);
    currency_ = QStr(input->currency);
    for (QLabel* label : currencyLabels_) label->setText(currency_);
    co2_ = input->value14;
    limit_ = input->value7;
    if (features_.counting) LoadCounting(*input);
    // The mode must be selected before the display lines are filled, since FillLineData takes the
    // producer or the consumer texts from it.
    if (mode_) SelectComboByData(mode_, input->value31);
    for (const auto& p : kLimitPeriods) AddItem(limitPeriod_, p.text, p.code);
    if (features_.activePower) AddItem(limitPeriod_, et::kActivePower, kActivePowerPeriod);
    SelectComboByData(limitPeriod_, input->value17);
    // Each of these three reads the selection the one before it made: the kind decides the
    // targets, and kind and target decide the values.
    FillKinds();
    FillTargets();
    FillValues();
    for (int line = 0; line < 3; ++line) {
        FillLineData(line);
        FillLinePeriod(line, LinePeriod(*Input(), line));
    }
    textPage_ = input->value30;
    graphPage_ = input->value29;
    textMessages_ = input->value25;
    alarm_ = input->value18;
    // Comes after all lists are filled, because refilling a list would drop an entry added for an
    // unlisted code, and before UpdateEnabling, which reads the selections.
    ShowStoredCodes(*Input());
    UpdateEnabling();
    UpdateLimitUnit();
    UpdateData(false);
    // Needs the count constant edit already filled by UpdateData(false), because the sentence is
    // built from the edit's text.
    if (features_.counting) UpdateCountText();
    return true;
}

// The word value6 is loaded in both forms, scaled back for display and as it stands;
// DoDataExchange later uses the one that fits the page.
void CPropPageRMEnergieImp::LoadCounting(const CRMEnergie& input) {
    countConstant_ = input.value9;
    baseValue_ = energy::ShownBaseValue(input.value6, input.value8, input.value9);
    wholeBaseValue_ = input.value6;
    SelectComboByData(unit_, input.value27);
    SelectComboByData(format_, input.value8);
}

// A stored code a list lacks shows as its number and is kept; the fillers above chose a stand-in.
void CPropPageRMEnergieImp::ShowStoredCodes(CRMEnergie& input) {
    for (auto [combo, code] : {std::pair{mode_, input.value31},
                               {unit_, input.value27},
                               {format_, input.value8},
                               {limitPeriod_, input.value17},
                               {kind_, input.reference.kind},
                               {target_, input.reference.index},
                               {value_, input.reference.sub}}) {
        // The mode, unit, format and kind combos are null on pages whose features leave them out.
        if (!combo) continue;
        SelectComboShowingCode(combo, code);
        MarkFilled(combo);
    }
    for (int line = 0; line < 3; ++line) {
        const auto n = static_cast<std::size_t>(line);
        SelectComboShowingCode(lineData_[n], LineData(input, line));
        // A line without periods keeps its empty list.
        if (linePeriod_[n]->count() > 0) {
            SelectComboShowingCode(linePeriod_[n], LinePeriod(input, line));
        }
    }
}

// --- limit supervision ---------------------------------------------------------------------------

void CPropPageRMEnergieImp::FillKinds() {
    if (!kind_) return;
    kind_->clear();
    AddItem(kind_, rm_text::kNone, CRMVar::kNone);
    // Outputs are offered just when the device uses its output block; none and flags are always
    // there.
    if (m_pComp->IsRoomManagerBlockUsed(CRMVar::kOutput, 0)) {
        AddItem(kind_, rm_text::kOutputs, CRMVar::kOutput);
    }
    AddItem(kind_, rm_text::kFlags, CRMVar::kFlag);
    SelectComboByData(kind_, Input()->reference.kind);
}

void CPropPageRMEnergieImp::FillFlags(std::int32_t noneData) {
    const bool many = features_.allFlags || VersionFrom(rm_version::kMoreObjects);
    // Where a kind combo exists its "none" entry serves to switch the reaction off. Without one,
    // the dashes in the target list take that part and carry noneData.
    if (features_.flagsOnly) AddDashes(target_, noneData);
    for (int n = 0; n < (many ? rm_page::kManyFlags : rm_page::kFewFlags); ++n) {
        // The text counts from 1 and the item data from 0: the entry with data 0 shows number 1.
        AddComboItem(target_, QStr(Format(LoadString(rm_text::kFlagN), n + 1)), n);
    }
}

void CPropPageRMEnergieImp::FillTargets() {
    target_->clear();
    const int kind = kind_ ? SelectedComboData(kind_) : CRMVar::kFlag;
    if (kind == CRMVar::kOutput) {
        for (int k = 0; k < CRoomManager::kOutputs; ++k) {
            const CRMAusgang* output = RMElement(Rm().outputs, k);
            // Unused outputs are left out, so positions in the list and output indexes can differ;
            // the item data k is what gets stored.
            if (output && InUse(rm_page::kFirstOutput + k))
                AddComboItem(target_, QStr(output->Name()), k);
        }
    } else if (kind == CRMVar::kFlag) {
        FillFlags(kNoObject);
    }
    // Reached for the kind "none" and when no output is in use. One entry keeps the combo from
    // being empty, so the selection below always finds something.
    if (target_->count() == 0) AddDashes(target_, 0);
    // The stored index is tried whatever the kind now is. If flag index 3 was stored and the user
    // switches to outputs, output index 3 is preselected if it is listed, otherwise the first
    // entry.
    if (!SelectComboByData(target_, Input()->reference.index)) target_->setCurrentIndex(0);
}

void CPropPageRMEnergieImp::FillValues() {
    value_->clear();
    const int kind = kind_ ? SelectedComboData(kind_) : CRMVar::kFlag;
    const CRMAusgang* output =
        kind == CRMVar::kOutput ? RMElement(Rm().outputs, SelectedComboData(target_)) : nullptr;
    if (kind == CRMVar::kNone || kind < 0) {
        // The dashes carry 0, the same data as "off" and 0 %.
        AddDashes(value_, 0);
    } else if (output && output->analog != 0) {
        // An analog output takes a percentage, giving 101 entries from 0 to 100 whose data is the
        // percentage itself. Flags and outputs that are not analog get off and on below.
        for (int v = 0; v <= kMaxPercent; ++v) AddComboItem(value_, QString("%1 %").arg(v), v);
    } else {
        AddItem(value_, rm_text::kOff, 0);
        AddItem(value_, rm_text::kOn, 1);
    }
    // Changing the target can change the value list. A stored 75 for an analog output is not found
    // among off and on, so the first entry, off, is taken.
    if (!SelectComboByData(value_, Input()->reference.sub)) value_->setCurrentIndex(0);
}

// --- display lines -------------------------------------------------------------------------------

void CPropPageRMEnergieImp::AddLineItems(QComboBox* combo, bool producer) {
    AddPulseLineItems(combo, producer);
}

void CPropPageRMEnergieImp::AddPulseLineItems(QComboBox* combo, bool producer) {
    // The version decides the codes as well as the entries: the first two values are 11 and 12
    // from the full version and 0 and 1 below it, where the dashes are missing too. Producer and
    // consumer entries share their codes and differ in text, except that a producer has no CO2
    // entries.
    const bool full = VersionFrom(rm_version::kFullCapacity);
    if (full) AddDashes(combo, kNoLine);
    AddItem(combo, producer ? et::kEnergyMade : et::kEnergyUse, full ? 11 : 0);
    AddItem(combo, producer ? et::kIncome : et::kCost, full ? 12 : 1);
    if (!producer) AddItem(combo, et::kCo2Use, kCo2Line);
    AddItem(combo, producer ? et::kMadeForecast : et::kUseForecast, kForecastUse);
    AddItem(combo, producer ? et::kIncomeForecast : et::kCostForecast, kForecastCost);
    if (!producer) AddItem(combo, et::kCo2Forecast, kForecastCo2);
}

// The current values (4, 5, 6) of the energy sensor have no period either.
CPropPageRMEnergieImp::LinePeriods CPropPageRMEnergieImp::PeriodsOf(std::int32_t data) const {
    switch (data) {
        case kForecastUse:
        case kForecastCost:
        case kForecastCo2:
            return LinePeriods::Forecast;
        case kNoLine:
        case 4:
        case 5:
        case 6:
            return LinePeriods::None;
        // A code without a case of its own gets the full period list, so a new value without
        // periods, or with the forecast ones, must be added above.
        default:
            return LinePeriods::Full;
    }
}

void CPropPageRMEnergieImp::FillLineData(int line) {
    QComboBox* combo = lineData_[static_cast<std::size_t>(line)];
    // On the first fill the combo is empty and the stored value counts. On a later refill, after a
    // mode change, the present selection is carried over so that an unsaved choice is not lost. It
    // must be read before clear().
    const std::int32_t current =
        combo->currentIndex() >= 0 ? SelectedComboData(combo) : LineData(*Input(), line);
    combo->clear();
    AddLineItems(combo, SelectedMode() == kProducer);
    SelectComboByData(combo, current);
}

void CPropPageRMEnergieImp::FillLinePeriod(int line, std::int32_t period) {
    QComboBox* combo = linePeriod_[static_cast<std::size_t>(line)];
    // Reads the value selected for the same line, so FillLineData has to run first.
    const LinePeriods periods =
        PeriodsOf(SelectedComboData(lineData_[static_cast<std::size_t>(line)]));
    combo->clear();
    if (periods == LinePeriods::Forecast) {
        for (const auto& p : rm_energy_period::kForecast) AddItem(combo, p.text, p.code);
    } else if (periods == LinePeriods::Full) {
        for (const auto& p : rm_energy_period::kAll) AddItem(combo, p.text, p.code);
    }
    // A value without periods leaves the list empty and disabled; the count test below keeps it
    // from selecting an entry that does not exist.
    combo->setEnabled(periods != LinePeriods::None);
    if (!SelectComboByData(combo, period) && combo->count() > 0) combo->setCurrentIndex(0);
}

// --- rules ---------------------------------------------------------------------------------------

void CPropPageRMEnergieImp::UpdateEnabling() {
    const bool shown =
        features_.mode == ModeShown::Always ||
        (features_.mode == ModeShown::FromFullVersion && VersionFrom(rm_version::kFullCapacity));
    for (int id : {kMode, kTextPage, kGraphPage}) {
        if (FindControl(this, id)) ShowControl(this, id, shown);
    }
    const bool limitSet = LimitSet();
    // Without a kind combo the target is a flag or "-------------".
    const bool targetChosen =
        kind_ ? SelectedComboData(kind_) != CRMVar::kNone : SelectedComboData(target_) != kNoObject;
    // Without a kind combo the target stays usable while it shows the dashes, because choosing a
    // flag there is the one way to leave them. With a kind combo, "none" locks target and value
    // alike.
    target_->setEnabled(limitSet && (kind_ ? targetChosen : true));
    value_->setEnabled(limitSet && targetChosen);
    for (int id : {kLimitPeriod, kLimitUnitLabel, kKind, kAlarm}) {
        if (FindControl(this, id)) EnableControl(this, id, limitSet);
    }
    if (FindControl(this, kCo2)) {
        const std::int32_t unit = SelectedUnit();
        // Open for a consumer counted in kWh or Wh. Disabling does not clear the number: OnOK
        // still writes co2_ as it was exchanged.
        EnableControl(this, kCo2,
                      (unit == energy::kKWh || unit == energy::kWh) && SelectedMode() == kConsumer);
    }
    // Runs after the rules above, so whatever it sets on one of the same controls is what stays.
    UpdateExtraEnabling();
}

void CPropPageRMEnergieImp::UpdateCountText() {
    auto* edit = FindControl<QLineEdit>(this, kCountText);
    // Taken from the edit and not from countConstant_, so the sentence follows each keystroke.
    // Text that is no number counts as 0.
    const long long constant = FindControl<QLineEdit>(this, kCountConstant)->text().toLongLong();
    const int textId = SelectedComboData(format_) == energy::kUnitsPerPulse
                           ? et::kUnitsPerPulseText
                           : et::kPulsesPerUnitText;
    countText_ = QStr(Format(LoadString(textId), static_cast<int>(constant),
                             energy::UnitText(SelectedUnit()).c_str()));
    edit->setText(countText_);
}

QString CPropPageRMEnergieImp::LimitUnitText() const {
    return QStr(Format(LoadString(et::kLimitUnit), energy::UnitText(SelectedUnit()).c_str()));
}

void CPropPageRMEnergieImp::UpdateLimitUnit() {
    FindControl<QLabel>(this, kLimitUnitLabel)->setText(LimitUnitText());
}

void CPropPageRMEnergieImp::OnModeChanged() {
    for (int line = 0; line < 3; ++line) {
        FillLineData(line);
        FillLinePeriod(line, LinePeriod(*Input(), line));
    }
    UpdateEnabling();
    // Compared with the stored mode, not with the previous selection: going from consumer to
    // producer and back before OK leaves this false, so nothing is cleared and no second warning
    // appears.
    modeChanged_ = SelectedMode() != Input()->value31;
    if (modeChanged_) {
        UiOf(ServicesOfPage())
            .MessageBox(et::kModeChanged, LoadString(et::kModeChanged), MB_OK | MB_ICONWARNING);
    }
}

// --- OK ------------------------------------------------------------------------------------------

void CPropPageRMEnergieImp::StoreCounting(CRMEnergie& input) {
    // The unit texts follow a unit the user chose; a stored unit left alone keeps its texts.
    if (UserTouched(unit_)) {
        // The code is stored first because both unit texts are derived from the value27 just
        // written.
        StoreSelection(unit_, input.value27);
        input.SetUnit(energy::UnitText(input.value27));
        input.SetTotalUnit(energy::TotalUnitText(input.value27));
    }
    // A base value left alone under its old scale stays the word it was.
    const bool rescaled =
        UserTouched(Control(kBaseValue)) || NewBaseValueDivisor() != StoredBaseValueDivisor();
    if (!features_.scaledBaseValue) {
        input.value6 = wholeBaseValue_;
    } else if (rescaled) {
        input.value6 =
            energy::StoredBaseValue(baseValue_, HeldCode(format_, input.value8), countConstant_);
    }
    input.value9 = countConstant_;
    StoreSelection(format_, input.value8);
}

void CPropPageRMEnergieImp::StoreLimitTarget(CRMEnergie& input) const {
    // Pages without a kind combo leave the stored kind untouched here and write just the target
    // and the value.
    if (kind_) StoreSelection(kind_, input.reference.kind);
    StoreSelection(target_, input.reference.index);
    StoreSelection(value_, input.reference.sub);
}

void CPropPageRMEnergieImp::StoreLines(CRMEnergie& input) const {
    for (int line = 0; line < 3; ++line) {
        const auto n = static_cast<std::size_t>(line);
        StoreSelection(lineData_[n], LineData(input, line));
        StoreSelection(linePeriod_[n], LinePeriod(input, line));
    }
}

void CPropPageRMEnergieImp::OnOK() {
    CRMEnergie* input = Input();
    // UpdateData(true) runs the checks of DoDataExchange. When one of them refuses a value, the
    // method returns before the first write, so the input is not left half updated.
    if (!input || !UpdateData(true)) return;
    input->SetName(StdStr(name_));
    // Money goes back to hundredths, so 12.34 is stored as 1234.
    input->value10 = energy::HundredthsOf(basicCost_);
    // The reserved word beside the money is cleared, and the second tariff word set to the tariff,
    // once the user typed money; a device's own words stay otherwise.
    if (AnyTouched({Control(kBasicCost), Control(kTariff)})) input->value11 = 0;
    input->SetCurrency(StdStr(currency_));
    if (UserTouched(Control(kTariff))) {
        input->value12 = input->value13 = energy::HundredthsOf(tariff_);
    }
    input->value7 = limit_;
    if (features_.counting) StoreCounting(*input);
    StoreSelection(limitPeriod_, input->value17);
    StoreLimitTarget(*input);
    StoreLines(*input);
    if (features_.mode != ModeShown::Never) {
        input->value14 = co2_;
        // On a page that shows the mode from the full version on, an older device keeps its stored
        // mode, since the combo was hidden from the user.
        if (features_.mode == ModeShown::Always || VersionFrom(rm_version::kFullCapacity)) {
            StoreSelection(mode_, input->value31);
        }
        input->value30 = textPage_;
        input->value29 = graphPage_;
    }
    if (features_.textMessages) input->value25 = textMessages_;
    input->value18 = alarm_;
    // Both words are set for a switch between consumer and producer. The flag is then reset, so
    // applying the page again without another switch does not ask for the clearing twice.
    if (modeChanged_) {
        input->value15 = input->value16 = kClearArchive;
        modeChanged_ = false;
    }
    // Stands after the writes above, so the input already has its new values when the undo
    // snapshot is requested.
    if (IsModified()) {
        input->changed = 1;
        RequestUndoSnapshot();
    }
    // The overview and general pages write their sources too, maybe after this page: an input the
    // user gave a volume unit leaves them once every page has written.
    if (features_.volumeLeavesGeneral && UserTouched(unit_) &&
        energy::IsVolumeUnit(input->value27)) {
        // The call is deferred and captures this page, from which it reads the room manager and
        // the index when it runs, so the page object must still exist then.
        AfterAllPagesApplied([this] { Rm().energyGeneral.RemoveReference(Index()); });
    }
    RmPage::OnOK();
}
