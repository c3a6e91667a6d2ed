/*
 * Sets up the main energy page: a power source, three positions, a period and four power ranges
 * with an output each. The source decides the range mode, which in turn decides the text of
 * position 2 and the signs a boundary can carry, so a new source rebuilds the dependent lists in
 * order. The ranges live in b_ as signed boundaries; the edits show absolute values with sign
 * combos beside them, and ShowRanges redraws them after an accepted change. Typed boundaries are
 * checked when an edit or the page is left. OnOK leaves stored codes alone where the user chose
 * nothing that affects them.
 */
#include "rmpages/PropPageRMEnergieGeneral.h"

#include <cstdlib>
#include <optional>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "model/Comp.h"
#include "model/DeviceTypes.h"
#include "model/ZinkoDoc.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "rmpages/RmEnergyOverviewTexts.h"
#include "rmpages/RmEnergyPeriods.h"
#include "rmpages/RmEnergyTexts.h"
#include "rmpages/RmPageNumbers.h"
#include "rmpages/RmPageTexts.h"
#include "roommanager/RMEnergie.h"
#include "roommanager/RMEnergieAllg.h"
#include "roommanager/RoomManager.h"
#include "roommanager/RoomManagerObjects.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/FieldName.h"
#include "ui/UserTouch.h"

namespace {

namespace eo = rm_energy_overview_text;
namespace et = rm_energy_text;
using energy::kMaxPower;
using energy::RangeMode;

// The outer ends of the ranges are kMaxPower itself, so a boundary typed between them stops one
// below.
constexpr int kMaxShown = kMaxPower - 1;
constexpr int kFlags = 10;
constexpr int kTariffObject = 4;  // of an energy input's six numbers

// Position codes.
constexpr std::int32_t kCurrentPower = 4;
constexpr std::int32_t kMeterPower = 13;
constexpr std::int32_t kEnergy = 0;
constexpr std::int32_t kTariff = 20;
constexpr std::int32_t kOutside = 21;
constexpr std::int32_t kRoom = 22;
constexpr std::int32_t kRange = 23;


// A kind and index as one item: kind in the low byte, index in the high byte.
int KindLowItem(std::int32_t kind, std::int32_t index) {
    // Room index 2 gives 22 + 256 * 2 = 534, from which LowByte returns 22 and HighByte 2. The
    // energy overview page packs its source items the other way round.
    return kind + 256 * index;
}
int LowByte(int data) {
    return data & 0xFF;
}
int HighByte(int data) {
    return (data >> 8) & 0xFF;
}

QString Joined(const QString& first, const QString& separator, const QString& second) {
    return first + separator + second;
}

}  // namespace

CPropPageRMEnergieGeneral::CPropPageRMEnergieGeneral(const DevicePageRequest& request)
    : RmPage(kResource, eo::kGeneralCaption, request) {}

// n counts the ranges from 1, while the control arrays start at 0.
QLineEdit* CPropPageRMEnergieGeneral::UpperEdit(int n) const {
    return Control<QLineEdit>(kUpper[static_cast<std::size_t>(n - 1)]);
}

// --- controls ------------------------------------------------------------------------------------

void CPropPageRMEnergieGeneral::CreateControls() {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Numbered(new QCheckBox(Text(eo::kShowMainPage), this), kShowMainPage));
    auto* top = new QGridLayout;
    source_ = Numbered(new QComboBox(this), kSource);
    position1_ = Numbered(new QComboBox(this), kPosition1);
    position2_ = Numbered(new QComboBox(this), kPosition2);
    period_ = Numbered(new QComboBox(this), kPeriod);
    position3_ = Numbered(new QComboBox(this), kPosition3);
    top->addWidget(MakeLabel(rm_text::kName), 0, 0);
    top->addWidget(Numbered(new QLineEdit(this), kName), 0, 1);
    top->addWidget(MakeLabel(eo::kSource), 1, 0);
    top->addWidget(source_, 1, 1, 1, 2);
    top->addWidget(MakeLabel(eo::kPosition1), 2, 0);
    top->addWidget(position1_, 2, 1);
    top->addWidget(MakeLabel(eo::kPosition1 + 1), 3, 0);
    top->addWidget(position2_, 3, 1);
    top->addWidget(period_, 3, 2);
    top->addWidget(MakeLabel(eo::kPosition1 + 2), 4, 0);
    top->addWidget(position3_, 4, 1);
    top->setColumnStretch(1, 1);
    top->setColumnStretch(2, 1);
    layout->addLayout(top);

    auto* rangesBox = new QGroupBox(Text(eo::kRanges), this);
    auto* grid = new QGridLayout(rangesBox);
    grid->addWidget(Numbered(new QCheckBox(Text(eo::kRangesActive), rangesBox), kRangesActive), 0,
                    0, 1, 5);
    grid->addWidget(new QLabel(Text(eo::kRangeOutput), rangesBox), 0, 6);
    for (int range = 1; range <= 4; ++range) CreateRangeRow(grid, range);
    grid->setColumnStretch(6, 1);
    layout->addWidget(rangesBox);
    layout->addStretch(1);

    auto touch = [this] { Touch(); };
    for (int id : {kName, kShowMainPage}) OnUserChange(Control(id), touch);
    for (QComboBox* combo : {position1_, position2_, position3_, period_}) {
        OnUserChange(combo, touch);
    }
    for (QComboBox* combo : outputs_) OnUserChange(combo, touch);
    // The source has its own handler, because a new one changes the lists, signs and boundaries of
    // the page.
    OnUserChange(source_, [this] {
        Touch();
        OnSourceChanged();
    });
    OnUserChange(Control(kRangesActive), [this] {
        // The member must be up to date before FillPosition3, which offers the range display when
        // it is non-zero. A range display chosen earlier drops out of the list when the box is
        // cleared.
        rangesActive_ = Control<QCheckBox>(kRangesActive)->isChecked() ? 1 : 0;
        UpdateEnabling();
        FillPosition3(HeldCode(position3_, StoredPosition3()), KeepsUnlistedCode(position3_));
        Touch();
    });
}

void CPropPageRMEnergieGeneral::CreateRangeRow(QGridLayout* grid, int range) {
    const auto k = static_cast<std::size_t>(range - 1);
    QWidget* box = grid->parentWidget();
    lowerSign_[k] = Numbered(new QComboBox(box), kLowerSign[k]);
    upperSign_[k] = Numbered(new QComboBox(box), kUpperSign[k]);
    outputs_[k] = Numbered(new QComboBox(box), kOutput[k]);
    auto* lower = Numbered(new QLineEdit(box), kLower[k]);
    auto* upper = Numbered(new QLineEdit(box), kUpper[k]);
    for (QLineEdit* edit : {lower, upper})
        edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance("0000000000"));
    grid->addWidget(new QLabel(Text(eo::kRange1 + range - 1), box), range, 0);
    grid->addWidget(lowerSign_[k], range, 1);
    grid->addWidget(lower, range, 2);
    grid->addWidget(new QLabel("-", box), range, 3);
    grid->addWidget(upperSign_[k], range, 4);
    grid->addWidget(upper, range, 5);
    grid->addWidget(outputs_[k], range, 6);
    // The upper end of range 4 follows from the mode and takes no input, so it needs neither the
    // focus filter nor the change handlers. The lower edits have none either: ShowRanges derives
    // them.
    if (range == 4) return;
    upper->installEventFilter(this);
    // Marks text not yet checked; CheckUpper clears the mark once the value is accepted.
    OnUserChange(upper, [this, k] { typed_[k] = true; });
    OnUserChange(upperSign_[k], [this, range] { OnUpperSignChanged(range); });
}

// The outer ends are exchanged as text because they can show a word for the maximum; the six inner
// fields are numbers from 0 to kMaxShown. lower_ is shifted by one: lower_[0] belongs to range 2,
// as the lower end of range 1 is one of the texts.
void CPropPageRMEnergieGeneral::DoDataExchange(DataExchange& dx) {
    dx.Check(kShowMainPage, showMainPage_);
    dx.Text(kName, name_);
    dx.MaxChars(name_, rm_page::kNameChars);
    dx.Text(kLower[0], lowerEnd_);
    dx.MaxChars(lowerEnd_, 5);
    dx.Text(kUpper[3], upperEnd_);
    dx.MaxChars(upperEnd_, 5);
    dx.Check(kRangesActive, rangesActive_);
    for (std::size_t k = 0; k < 3; ++k) {
        dx.Text(kUpper[k], upper_[k]);
        dx.MinMax(upper_[k], 0, kMaxShown);
        dx.Text(kLower[k + 1], lower_[k]);
        dx.MinMax(lower_[k], 0, kMaxShown);
    }
}

bool CPropPageRMEnergieGeneral::OnInitDialog() {
    const CRMEnergieAllg& g = Rm().energyGeneral;
    name_ = QStr(g.name);
    rangesActive_ = g.value56 != 0 ? 1 : 0;
    // The order matters: the source gives the mode, position 2 needs the mode, the period needs
    // position 2, and position 3 needs the source and the ranges flag set above.
    FillSources(StoredSource(), true);
    mode_ = SourceMode();
    FillPosition1(g.value51, true);
    FillPosition2(g.value50, true);
    FillPeriod(g.value47, true);
    FillPosition3(StoredPosition3(), true);
    showMainPage_ = g.graphicsPageShown != 0 ? 1 : 0;
    for (int range = 1; range <= 4; ++range) {
        const CRMVar& output = g.references[static_cast<std::size_t>(range - 1)];
        FillOutputs(range, KindLowItem(output.kind, output.index));
    }
    // The sign lists must be filled before SetRanges selects in them. Just the three inner
    // boundaries are loaded, since the outer ends follow from the mode.
    FillSignCombos();
    SetRanges(g.lowerLimit2, g.value59, g.upperLimit2);
    UpdateData(false);
    // Marked after the last selection, so that later checks for a user's choice measure against
    // what loading left.
    for (QWidget* combo : FilledCombos()) MarkFilled(combo);
    UpdateEnabling();
    return true;
}

// The stored codes as the combos' item data.
int CPropPageRMEnergieGeneral::StoredSource() const {
    const CRMEnergieAllg& g = Rm().energyGeneral;
    return KindLowItem(g.graphicsDataPoint, g.graphicsDataPointInUse);
}

int CPropPageRMEnergieGeneral::StoredPosition3() const {
    const CRMEnergieAllg& g = Rm().energyGeneral;
    // A room needs its index besides the code: index 3 gives 22 + 3 * 256 = 790. The other codes
    // stand alone, as FillPosition3 lists them.
    return g.value49 == kRoom ? KindLowItem(kRoom, g.value46) : g.value49;
}

std::vector<QWidget*> CPropPageRMEnergieGeneral::FilledCombos() const {
    // A combo added to the page has to be added here too, or its loaded selection is not marked as
    // filled.
    std::vector<QWidget*> combos{source_, position1_, position2_, period_, position3_};
    for (const auto* row : {&lowerSign_, &upperSign_, &outputs_}) {
        combos.insert(combos.end(), row->begin(), row->end());
    }
    return combos;
}

// The combo still shows a stored code its list never held: a refill keeps it.
bool CPropPageRMEnergieGeneral::KeepsUnlistedCode(const QComboBox* combo) {
    return combo->currentIndex() < 0 && !UserTouched(combo);
}

// The shown boundaries and signs differ from the stored ones: the user typed, switched a sign or
// chose a source that put the ranges in order anew.
bool CPropPageRMEnergieGeneral::RangesTouched() const {
    for (std::size_t k = 0; k < 4; ++k) {
        if (AnyTouched({Control(kLower[k]), Control(kUpper[k]), lowerSign_[k], upperSign_[k]})) {
            return true;
        }
    }
    return false;
}

bool CPropPageRMEnergieGeneral::OnSetActive() {
    // An input page may have changed an input's name or mode meanwhile; a source left alone stays
    // the stored one.
    const bool keepStored = !UserTouched(source_);
    FillSources(keepStored ? StoredSource() : SelectedComboData(source_), keepStored);
    if (keepStored) MarkFilled(source_);
    return RmPage::OnSetActive();
}

bool CPropPageRMEnergieGeneral::OnKillActive() {
    if (!CheckTypedUppers()) return false;
    return RmPage::OnKillActive();
}

bool CPropPageRMEnergieGeneral::eventFilter(QObject* watched, QEvent* event) {
    // A focus taken by a popup or by another window is no leaving of the edit.
    const auto reason = [event] { return static_cast<QFocusEvent*>(event)->reason(); };
    // The event type is tested first, because the cast in reason() is valid for focus events
    // alone. The result of CheckUpper is not needed here: the focus has already gone, and a
    // refusal brings it back itself.
    if (event->type() == QEvent::FocusOut && reason() != Qt::PopupFocusReason &&
        reason() != Qt::ActiveWindowFocusReason) {
        for (int n = 1; n <= 3; ++n) {
            if (watched == UpperEdit(n)) CheckUpper(n);
        }
    }
    return RmPage::eventFilter(watched, event);
}

// --- sources and positions -----------------------------------------------------------------------

// Every input in use whose device sends its power, then the sum of them when there are two or more.
void CPropPageRMEnergieGeneral::FillSources(int data, bool keepStored) {
    source_->clear();
    int listed = 0;
    for (int i = 0; i < CRoomManager::kEnergyInputs; ++i) {
        const CRMEnergie* input = RMElement(Rm().energyInputs, i);
        if (!input || !InUse(RMEnergyInputNumber(i))) continue;
        std::uint32_t channel = 0;
        const CComp* feeder = m_pDoc->FindRmEnergyFeeder(*m_pComp, i, channel);
        if (!feeder || !CZinkoDoc::SendsPowerValue(*feeder, channel)) continue;
        const int text = input->value31 == rm_page::kProducerMode ? eo::kPowerMade : eo::kPowerUse;
        // The mark lies above the low byte, so LowByte still gives the input index, and HighByte
        // gives the mark when the item is stored.
        const int kind = feeder->type == devicetypes::kMeterInterface ? kMeterInterfaceSource : 0;
        AddComboItem(source_, Joined(Text(text), " - ", QStr(input->Name())), i + kind);
        ++listed;
    }
    if (listed >= 2)
        AddComboItem(source_, Joined(Text(eo::kPower), " ", Text(eo::kTotal)), kSumOfAll);
    SelectWish(source_, data, keepStored);
}

RangeMode CPropPageRMEnergieGeneral::SourceMode() const {
    const int data = SelectedComboData(source_);
    // The sum is tested before the low byte is read, since it stands for no single input. Without
    // a selection the page falls back to consumer ranges.
    if (data == kSumOfAll) return RangeMode::Combined;
    if (data < 0) return RangeMode::Consumer;
    const CRMEnergie* input = RMElement(Rm().energyInputs, LowByte(data));
    return input && input->value31 == rm_page::kProducerMode ? RangeMode::Producer : RangeMode::Consumer;
}

bool CPropPageRMEnergieGeneral::MeterInterfaceSource() const {
    const int data = SelectedComboData(source_);
    // The sum and a missing selection are ruled out before the bit test; a negative number such as
    // -1 would have the bit set.
    return data >= 0 && data != kSumOfAll && (data & kMeterInterfaceSource) != 0;
}

void CPropPageRMEnergieGeneral::FillPosition1(std::int32_t code, bool keepStored) {
    position1_->clear();
    // The list holds a single entry whose code depends on the source: 13 for a meter interface, 4
    // otherwise.
    AddItem(position1_, eo::kCurrentPower, MeterInterfaceSource() ? kMeterPower : kCurrentPower);
    SelectWish(position1_, code, keepStored);
}

void CPropPageRMEnergieGeneral::FillPosition2(std::int32_t code, bool keepStored) {
    position2_->clear();
    // Without a source there is no direction to name, so the list stays empty and the box can show
    // the stored code as a bare number.
    if (source_->currentIndex() < 0) {
        position2_->setPlaceholderText(keepStored ? QString::number(code) : QString());
        return;
    }
    // The mode changes the text; the code stays kEnergy in all three cases.
    switch (mode_) {
        case RangeMode::Consumer:
            AddItem(position2_, et::kEnergyUse, kEnergy);
            break;
        case RangeMode::Producer:
            AddItem(position2_, et::kEnergyMade, kEnergy);
            break;
        case RangeMode::Combined:
            AddComboItem(position2_, Joined(Text(et::kEnergyUse), " ", Text(eo::kCombined)),
                         kEnergy);
            break;
    }
    SelectWish(position2_, code, keepStored);
}

// The periods follow the position-2 code; without an entry there the stored code decides.
void CPropPageRMEnergieGeneral::FillPeriod(std::int32_t period, bool keepStored) {
    const std::int32_t code = position2_->currentIndex() >= 0 ? SelectedComboData(position2_)
                                                              : Rm().energyGeneral.value50;
    period_->clear();
    // Codes 4, 20, 21 and 22 take no period. Codes 2, 3 and 8 get the forecast periods, and the
    // rest, such as 0, the full list. FillPosition2 lists code 0 alone, so the other branches
    // serve a stored code.
    const bool none = code == 4 || code == kTariff || code == kOutside || code == kRoom;
    if (code == 2 || code == 3 || code == 8) {
        for (const auto& p : rm_energy_period::kForecast) AddItem(period_, p.text, p.code);
    } else if (!none) {
        for (const auto& p : rm_energy_period::kAll) AddItem(period_, p.text, p.code);
    }
    period_->setEnabled(!none);
    // Without periods the list stays empty.
    if (period_->count() > 0) SelectWish(period_, period, keepStored);
}

void CPropPageRMEnergieGeneral::FillPosition3(int data, bool keepStored) {
    position3_->clear();
    const int source = SelectedComboData(source_);
    // MeterInterfaceSource comes first and guarantees an item with an input index in its low byte;
    // the second test asks whether the tariff object, at offset 4 from the input's number, is in
    // use.
    if (MeterInterfaceSource() && InUse(RMEnergyInputNumber(LowByte(source)) + kTariffObject)) {
        AddItem(position3_, eo::kCurrentTariff, kTariff);
    }
    if (rangesActive_ != 0) AddItem(position3_, eo::kRangeDisplay, kRange);
    for (int k = 0; k < CRoomManager::kRooms; ++k) {
        if (!InUse(rm_page::kFirstRoomTemperature + k)) continue;
        const CRMRaum* room = RMElement(Rm().rooms, k);
        // A room without a model element is still offered, named by its number: k = 0 gives 1.
        const std::string text = room ? Format(LoadString(eo::kRoomTemperature), room->name.c_str())
                                      : Format(LoadString(eo::kRoomTemperatureNumber), k + 1);
        AddComboItem(position3_, QStr(text), KindLowItem(kRoom, k));
    }
    if (InUse(rm_page::kOutsideTemperature)) AddItem(position3_, eo::kOutsideTemperature, kOutside);
    SelectWish(position3_, data, keepStored);
}

// No output, the ten flags, then every output in use that switches (not those taking a value).
void CPropPageRMEnergieGeneral::FillOutputs(int range, int data) {
    QComboBox* combo = outputs_[static_cast<std::size_t>(range - 1)];
    combo->clear();
    AddDashes(combo, CRMVar::kNone);
    for (int n = 0; n < kFlags; ++n) {
        AddComboItem(combo, QStr(Format(LoadString(rm_text::kFlagN), n + 1)),
                     KindLowItem(CRMVar::kFlag, n));
    }
    for (int k = 0; k < CRoomManager::kOutputs; ++k) {
        const CRMAusgang* output = RMElement(Rm().outputs, k);
        if (output && output->analog == 0 && InUse(rm_page::kFirstOutput + k)) {
            AddComboItem(combo, QStr(output->Name()), KindLowItem(CRMVar::kOutput, k));
        }
    }
    SelectComboShowingCode(combo, data);
}

void CPropPageRMEnergieGeneral::OnSourceChanged() {
    // The typed values count with the signs beside them, read before the new mode refills them.
    const std::int32_t b1 = EditedBoundary(1);
    const std::int32_t b2 = EditedBoundary(2);
    const std::int32_t b3 = EditedBoundary(3);
    // The texts are now taken into b1 to b3, so a later loss of focus must not check them again.
    typed_ = {};
    mode_ = SourceMode();
    // Position 1 follows the new source; the others keep their choice where the new lists hold it
    // and a stored code no list held, else take their first entry.
    const CRMEnergieAllg& g = Rm().energyGeneral;
    FillPosition1(HeldCode(position1_, g.value51), false);
    FillPosition2(HeldCode(position2_, g.value50), KeepsUnlistedCode(position2_));
    FillPeriod(HeldCode(period_, g.value47), KeepsUnlistedCode(period_));
    FillPosition3(HeldCode(position3_, StoredPosition3()), KeepsUnlistedCode(position3_));
    FillSignCombos();
    // Comes after the sign lists are refilled, so that the signs of the newly spread boundaries
    // can be selected.
    SetRanges(b1, b2, b3);
    UpdateEnabling();
}

// --- ranges --------------------------------------------------------------------------------------

void CPropPageRMEnergieGeneral::FillSignCombos() {
    // Consumer ranges leave the consumed sign, producer ranges the produced one, and combined
    // ranges both. The earlier choice is selected again if the new list has it, otherwise the
    // first entry, so that no combo is left without a sign to read.
    for (auto combos : {&lowerSign_, &upperSign_}) {
        for (QComboBox* combo : *combos) {
            const int current = SelectedComboData(combo);
            combo->clear();
            if (mode_ != RangeMode::Consumer) AddItem(combo, eo::kProduced, energy::kProducedSign);
            if (mode_ != RangeMode::Producer) AddItem(combo, eo::kConsumed, energy::kConsumedSign);
            if (!SelectComboByData(combo, current)) combo->setCurrentIndex(0);
        }
    }
}

void CPropPageRMEnergieGeneral::SetRanges(std::int32_t b1, std::int32_t b2, std::int32_t b3) {
    // b_[1] to b_[3] are the upper ends of ranges 1 to 3; the mode has a say in how the given
    // boundaries are spread.
    b_ = energy::SpreadRanges(mode_, b1, b2, b3);
    ShowRanges();
}

// The edits show absolute values; the lower value of ranges 2..4 is one above the boundary below.
void CPropPageRMEnergieGeneral::ShowRanges() {
    const QString max = Text(eo::kMax);
    lowerEnd_ = mode_ == RangeMode::Consumer ? QString("0") : max;
    upperEnd_ = mode_ == RangeMode::Producer ? QString("0") : max;
    Control<QLineEdit>(kLower[0])->setText(lowerEnd_);
    Control<QLineEdit>(kUpper[3])->setText(upperEnd_);
    SelectComboByData(lowerSign_[0],
                      mode_ == RangeMode::Consumer ? energy::kConsumedSign : energy::kProducedSign);
    SelectComboByData(upperSign_[3],
                      mode_ == RangeMode::Producer ? energy::kProducedSign : energy::kConsumedSign);
    // One boundary feeds two rows. With b_[1] = 500, range 1 ends at 500 and range 2 begins at
    // 501; with -500 they show 500 and 499, both with the produced sign.
    for (int n = 1; n <= 3; ++n) {
        const auto k = static_cast<std::size_t>(n - 1);
        const std::int32_t upper = b_[static_cast<std::size_t>(n)];
        const std::int32_t lower = energy::RangeLower(b_, n + 1);
        upper_[k] = std::abs(upper);
        lower_[k] = std::abs(lower);
        UpperEdit(n)->setText(QString::number(upper_[k]));
        Control<QLineEdit>(kLower[k + 1])->setText(QString::number(lower_[k]));
        SelectComboByData(upperSign_[k], energy::SignCode(upper));
        SelectComboByData(lowerSign_[k + 1], energy::SignCode(lower));
    }
}

// Upper boundary n as the edit and its sign combo show it; what the last check took when the
// edit holds no number.
std::int32_t CPropPageRMEnergieGeneral::EditedBoundary(int n) const {
    const std::optional<std::int32_t> shown = ShownUpper(n);
    if (!shown) return b_[static_cast<std::size_t>(n)];
    return energy::SignedWatts(*shown,
                               SelectedComboData(upperSign_[static_cast<std::size_t>(n - 1)]));
}

// The absolute value upper edit n shows, read as the data exchange reads it; none when the edit
// holds no number of its range.
std::optional<std::int32_t> CPropPageRMEnergieGeneral::ShownUpper(int n) const {
    long long shown = 0;
    // The number stays a long long until the range test has passed, so that a large one cannot
    // wrap when it is narrowed to 32 bits.
    if (!ReadInteger(UpperEdit(n)->text(), shown) || shown < 0 || shown > kMaxShown) return {};
    return static_cast<std::int32_t>(shown);
}

// A boundary that breaks the order of the ranges is refused by its field's name; the field keeps
// what was typed and the focus, and is checked again each time it is left.
bool CPropPageRMEnergieGeneral::CheckUpper(int n) {
    const auto k = static_cast<std::size_t>(n - 1);
    // Without typing, the edit shows a value already accepted, so leaving it needs no check.
    if (!typed_[k]) return true;
    // What is no number of the edit's range is the data exchange's to refuse.
    const std::optional<std::int32_t> shown = ShownUpper(n);
    if (!shown) return true;
    const std::int32_t value = energy::SignedWatts(*shown, SelectedComboData(upperSign_[k]));
    // The check needs b_ as last accepted, so the new value is put into it after this and not
    // before.
    const energy::RangeCheck check = energy::CheckUpperBoundary(b_, n, value);
    if (!check.ok) {
        RefuseUpper(n, check);
        return false;
    }
    typed_[k] = false;
    // Retyping the number already held leaves the page unmodified.
    if (value != b_[static_cast<std::size_t>(n)]) Touch();
    b_[static_cast<std::size_t>(n)] = value;
    // Also renews the lower value of the next range, which depends on this boundary; the enabling
    // of the sign combos depends on it as well.
    ShowRanges();
    UpdateEnabling();
    return true;
}

void CPropPageRMEnergieGeneral::RefuseUpper(int n, const energy::RangeCheck& check) {
    QLineEdit* edit = UpperEdit(n);
    // The limits shown are those the check worked out for this boundary.
    const QString message = QStr(Format(LoadString(eo::kOutsideLimits), check.low, check.high));
    UiOf(ServicesOfPage())
        .MessageBox(eo::kOutsideLimits, StdStr(NamedFieldMessage(edit, message)),
                    MB_OK | MB_ICONWARNING);
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}

bool CPropPageRMEnergieGeneral::CheckTypedUppers() {
    bool ok = true;
    // The call stands before ok, because ok && CheckUpper(n) would skip the remaining fields after
    // the first refusal.
    for (int n = 1; n <= 3; ++n) ok = CheckUpper(n) && ok;
    return ok;
}

void CPropPageRMEnergieGeneral::OnUpperSignChanged(int n) {
    const auto at = static_cast<std::size_t>(n);
    // Works on the accepted value and not on the edit's text: 500 switched to produced becomes
    // -500, and ShowRanges then moves the next lower value along.
    b_[at] = energy::SignedWatts(std::abs(b_[at]), SelectedComboData(upperSign_[at - 1]));
    ShowRanges();
    UpdateEnabling();
    Touch();
}

// Lower values and their signs stay disabled, as they follow from the boundary below or from the
// mode. An upper sign can be switched in combined mode alone, and CanSwitchSign must agree for the
// present boundaries.
void CPropPageRMEnergieGeneral::UpdateEnabling() {
    const bool active = Control<QCheckBox>(kRangesActive)->isChecked();
    for (std::size_t k = 0; k < 4; ++k) {
        lowerSign_[k]->setEnabled(false);
        EnableControl(this, kLower[k], false);
        outputs_[k]->setEnabled(active);
        const int n = static_cast<int>(k) + 1;
        const bool inner = n <= 3;
        EnableControl(this, kUpper[k], active && inner);
        upperSign_[k]->setEnabled(active && inner && mode_ == RangeMode::Combined &&
                                  energy::CanSwitchSign(b_, n));
    }
}

// --- OK ------------------------------------------------------------------------------------------

void CPropPageRMEnergieGeneral::OnOK() {
    // Reads the edits into upper_, which StoreRanges uses; a refusal ends the call with the model
    // unchanged.
    if (!UpdateData(true)) return;
    CRMEnergieAllg& g = Rm().energyGeneral;
    g.SetName(StdStr(name_));
    // A position follows a new source, the third also the ranges box; else only its own choice.
    const bool sourceChosen = UserTouched(source_);
    const auto chosen = [sourceChosen](const QWidget* combo, const QWidget* other = nullptr) {
        return sourceChosen || UserTouched(combo) || (other && UserTouched(other));
    };
    if (chosen(position1_)) StoreSelection(position1_, g.value51);
    if (chosen(position2_)) StoreSelection(position2_, g.value50);
    // Without a selected entry the data is negative, and its low byte would be stored as a code.
    if (chosen(position3_, Control(kRangesActive)) && position3_->currentIndex() >= 0) {
        const int data = SelectedComboData(position3_);
        g.value49 = LowByte(data);
        // The room index is written for a room alone; other choices leave the previous one in
        // place.
        if (g.value49 == kRoom) g.value46 = HighByte(data);
    }
    // The period list depends on position 2, so a choice there counts as one for the period.
    if (chosen(period_, position2_)) StoreSelection(period_, g.value47);
    g.graphicsPageShown =
        TouchedValue(Control(kShowMainPage), g.graphicsPageShown, std::int32_t{showMainPage_});
    g.value56 = TouchedValue(Control(kRangesActive), g.value56, std::int32_t{rangesActive_});
    if (sourceChosen && source_->currentIndex() >= 0) {
        const int data = SelectedComboData(source_);
        g.graphicsDataPoint = LowByte(data);
        g.graphicsDataPointInUse = HighByte(data);
    }
    // A new source can change the mode and with it the outer ends, even when the user typed no
    // boundary.
    if (sourceChosen || RangesTouched()) StoreRanges(g);
    for (std::size_t k = 0; k < 4; ++k) {
        if (!UserTouched(outputs_[k]) || outputs_[k]->currentIndex() < 0) continue;
        const int data = SelectedComboData(outputs_[k]);
        g.references[k] = CRMVar(LowByte(data), HighByte(data), 1);
    }
    if (IsModified()) {
        g.changed = 1;
        RequestUndoSnapshot();
    }
    RmPage::OnOK();
}

// The five boundaries as the page shows them.
void CPropPageRMEnergieGeneral::StoreRanges(CRMEnergieAllg& g) const {
    const auto sign = [](const QComboBox* combo) { return SelectedComboData(combo); };
    // The outer ends follow the signs at the edges: consumer ranges run from 0 to kMaxPower,
    // producer ranges from -kMaxPower to 0, and combined ones from -kMaxPower to kMaxPower.
    g.lowerLimit1 = sign(lowerSign_[0]) == energy::kProducedSign ? -kMaxPower : 0;
    // upper_[0] to upper_[2] go to the same fields, in the same order, from which OnInitDialog
    // loads the boundaries.
    g.lowerLimit2 = energy::SignedWatts(upper_[0], sign(upperSign_[0]));
    g.value59 = energy::SignedWatts(upper_[1], sign(upperSign_[1]));
    g.upperLimit2 = energy::SignedWatts(upper_[2], sign(upperSign_[2]));
    g.upperLimit1 = sign(upperSign_[3]) == energy::kProducedSign ? 0 : kMaxPower;
}
