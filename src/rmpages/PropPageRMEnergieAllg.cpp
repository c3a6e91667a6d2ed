/*
 * Lets the user assemble the lines of an energy overview from the energy and cost values the
 * inputs offer. A source combo holds items that pack a value kind and an input index into one
 * number, and its list depends on what the line's other combos currently show. Refresh therefore
 * runs after loading, on activation and after a source change: it sets what is visible for the
 * device version, refills the source lists and then updates the enabling. Fills are marked as
 * such, so that OnOK can tell a source the user chose from a stored one and leave the latter
 * alone.
 */
#include "rmpages/PropPageRMEnergieAllg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "model/Comp.h"
#include "model/DeviceTypes.h"
#include "model/ZinkoDoc.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "rmpages/RmEnergyOverviewTexts.h"
#include "rmpages/RmEnergyPeriods.h"
#include "rmpages/RmEnergyTexts.h"
#include "rmpages/RmPageNumbers.h"
#include "rmpages/RmPageTexts.h"
#include "roommanager/EnergyValues.h"
#include "roommanager/RMEnergie.h"
#include "roommanager/RMEnergieAllg.h"
#include "roommanager/RoomManager.h"
#include "roommanager/RoomManagerObjects.h"
#include "roommanager/RoomManagerVersions.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/UserTouch.h"

namespace {

namespace eo = rm_energy_overview_text;
namespace et = rm_energy_text;

constexpr int kPulseInput = 53;

using rm_energy_period::Period;

// Listed in display order; the number is the code stored for the line, so entries can be moved but
// a code must stay with its text. The hour, for example, comes first but has code 9.
constexpr Period kFullPeriods[] = {
    {et::kHour, 9},           {et::k24Hours, 0},     {et::kSinceMidnight, 1},   {et::k7Days, 2},
    {et::kSinceWeekStart, 3}, {et::k30Days, 4},      {et::kSinceMonthStart, 5}, {et::k1Year, 10},
    {et::kSinceYearStart, 6}, {et::kTotalEnergy, 7}, {et::kAllTime, 8}};
constexpr Period kOldPeriods[] = {{et::k24Hours, 0}, {et::kSinceMidnight, 1}};

// Kind 48 with index 2 gives 48 * 256 + 2 = 12290, from which KindOf gets 48 and IndexOf 2. The
// no-source item 153 decodes as kind 0 and index 153, so it has to be told apart before its kind
// is looked at.
int ItemOf(int kind, int index) {
    return kind * 256 + index;
}
int KindOf(int item) {
    return (item >> 8) & 0xFF;
}
int IndexOf(int item) {
    return item & 0xFF;
}

// The stored source s of a line: the first one, or further one s - 1.
std::int32_t& SourceIndex(CRMEnergieAllg::Line& line, int s) {
    return s == 0 ? line.dataPoint : line.furtherDataPoints[static_cast<std::size_t>(s - 1)];
}
std::int32_t& SourceKind(CRMEnergieAllg::Line& line, int s) {
    return s == 0 ? line.dataPointInUse : line.furtherInUse[static_cast<std::size_t>(s - 1)];
}

// The graph-page flags are stored line 3 first; the flag of the page follows them.
std::int32_t& GraphFlag(CRMEnergieAllg& g, int line) {
    return g.fourValues[static_cast<std::size_t>(2 - line)];
}
std::int32_t& ShowOverviewFlag(CRMEnergieAllg& g) {
    return g.fourValues[3];
}

QString Named(const QString& text, const CRMEnergie& input) {
    return text + " " + QStr(input.Name());
}

}  // namespace

CPropPageRMEnergieAllg::CPropPageRMEnergieAllg(const DevicePageRequest& request)
    : RmPage(kResource, eo::kOverviewCaption, request) {}

QComboBox* CPropPageRMEnergieAllg::Source(int line, int source) const {
    return sources_[static_cast<std::size_t>(line)][static_cast<std::size_t>(source)];
}

// --- controls ------------------------------------------------------------------------------------

void CPropPageRMEnergieAllg::CreateControls() {
    auto* layout = new QVBoxLayout(this);
    // Both texts are built here; ShowForVersion shows the one that fits the device version.
    for (int id : {kInfo, kInfoSums}) {
        auto* info = Numbered(
            new QLabel(Text(id == kInfo ? eo::kOverviewInfo : eo::kOverviewInfoSums), this), id);
        info->setWordWrap(true);
        layout->addWidget(info);
    }
    auto* grid = new QGridLayout;
    grid->addWidget(Numbered(MakeLabel(rm_text::kName), kNameLabel), 0, 1);
    grid->addWidget(MakeLabel(eo::kEnergyData), 0, 2);
    grid->addWidget(MakeLabel(eo::kPeriod), 0, 3);
    grid->addWidget(Numbered(MakeLabel(eo::kShowGraph), kGraphLabel), 0, 5);
    // A line takes five grid rows for its stacked sources, so the lines begin at rows 1, 6 and 11,
    // while name, period and boxes stand beside the first source.
    int row = 1;
    for (int line = 0; line < kLines; ++line) {
        const auto n = static_cast<std::size_t>(line);
        grid->addWidget(MakeLabel(et::kLine1 + line), row, 0);
        grid->addWidget(Numbered(new QLineEdit(this), kLineName[n]), row, 1);
        periods_[n] = Numbered(new QComboBox(this), kPeriod[n]);
        grid->addWidget(periods_[n], row, 3);
        grid->addWidget(Numbered(new QCheckBox(Text(eo::kTrend), this), kTrend[n]), row, 4);
        grid->addWidget(Numbered(new QCheckBox(this), kGraph[n]), row, 5, Qt::AlignHCenter);
        for (int s = 0; s < kSourcesPerLine; ++s) {
            auto* combo = Numbered(new QComboBox(this), SourceId(line, s));
            sources_[n][static_cast<std::size_t>(s)] = combo;
            grid->addWidget(combo, row + s, 2);
            // A choice in one box can withdraw the energy or cost items from the others of its
            // line, hence the refill after a change.
            OnUserChange(combo, [this] {
                Touch();
                Refresh();
            });
        }
        row += kSourcesPerLine;
    }
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);
    layout->addWidget(Numbered(new QCheckBox(Text(rm_text::kShowPage), this), kShowOverview));
    layout->addStretch(1);

    auto touch = [this] { Touch(); };
    for (int line = 0; line < kLines; ++line) {
        const auto n = static_cast<std::size_t>(line);
        // Control finds the widgets by number, so this runs after the loop that numbered them.
        for (int id : {kLineName[n], kTrend[n], kGraph[n]}) OnUserChange(Control(id), touch);
        OnUserChange(periods_[n], touch);
    }
    OnUserChange(Control(kShowOverview), touch);
}

// The combos take no part here: the fill methods and OnOK handle them directly through their item
// data.
void CPropPageRMEnergieAllg::DoDataExchange(DataExchange& dx) {
    for (std::size_t n = 0; n < kLines; ++n) {
        dx.Text(kLineName[n], names_[n]);
        dx.MaxChars(names_[n], rm_page::kNameChars);
        dx.Check(kTrend[n], trend_[n]);
        dx.Check(kGraph[n], graph_[n]);
    }
    dx.Check(kShowOverview, showOverview_);
}

// The source boxes follow their contents from their first filling on. Empty, a box measures the
// same under either policy, and the sheet measures pages it has not shown: set while building,
// the policy would build each box's list there already.
void CPropPageRMEnergieAllg::AdjustSourcesToContents() {
    for (const auto& line : sources_) {
        for (QComboBox* combo : line) combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    }
}

bool CPropPageRMEnergieAllg::OnInitDialog() {
    AdjustSourcesToContents();
    CRMEnergieAllg& g = Rm().energyGeneral;
    for (int line = 0; line < kLines; ++line) {
        const auto n = static_cast<std::size_t>(line);
        CRMEnergieAllg::Line& stored = g.lines[n];
        names_[n] = QStr(stored.name);
        for (int s = 0; s < kSourcesPerLine; ++s) {
            // While source s is filled for the first time, the later boxes of the line are still
            // empty and count as no content. The Refresh at the end fills them all again with the
            // whole line known.
            FillSource(line, s, StoredSource(line, s), true);
            MarkFilled(Source(line, s));
        }
        FillPeriod(line, stored.thirdValue);
        trend_[n] = stored.flag != 0 ? 1 : 0;
        graph_[n] = GraphFlag(g, line) != 0 ? 1 : 0;
    }
    showOverview_ = ShowOverviewFlag(g) != 0 ? 1 : 0;
    UpdateData(false);
    // Follows the data exchange, because it can clear the graph box of a cost line and that tick
    // must not be set again from the member.
    Refresh();
    return true;
}

bool CPropPageRMEnergieAllg::OnSetActive() {
    // An input page may have changed an input, its name, unit or mode meanwhile.
    Refresh();
    return RmPage::OnSetActive();
}

// --- sources -------------------------------------------------------------------------------------

CPropPageRMEnergieAllg::LineContent CPropPageRMEnergieAllg::OtherSources(int line,
                                                                         int source) const {
    LineContent content;
    for (int s = 0; s < kSourcesPerLine; ++s) {
        const int item = SelectedComboData(Source(line, s));
        // The no-source item must be skipped: its high byte is 0, which equals kOldEnergyKind, so
        // an empty box would count as energy and keep costs off the line.
        if (s == source || item < 0 || item == kNoSource) continue;
        const int kind = KindOf(item);
        content.energy |= kind == kOldEnergyKind || kind == kEnergyKind;
        content.cost |= kind == kCostKind;
    }
    return content;
}

CPropPageRMEnergieAllg::LineContent CPropPageRMEnergieAllg::Content(int line) const {
    // No source has the number -1, so none is left out.
    return OtherSources(line, -1);
}

bool CPropPageRMEnergieAllg::SourceTouched(int line) const {
    for (int s = 0; s < kSourcesPerLine; ++s) {
        if (UserTouched(Source(line, s))) return true;
    }
    return false;
}

int CPropPageRMEnergieAllg::StoredSource(int line, int source) const {
    CRMEnergieAllg::Line& stored = Rm().energyGeneral.lines[static_cast<std::size_t>(line)];
    return ItemOf(SourceKind(stored, source), SourceIndex(stored, source));
}

bool CPropPageRMEnergieAllg::LineUsed(int line) const {
    for (int s = 0; s < kSourcesPerLine; ++s) {
        const int item = SelectedComboData(Source(line, s));
        // A box without a selected item, such as one showing a stored code its list lacks, does
        // not make the line used.
        if (item >= 0 && item != kNoSource) return true;
    }
    return false;
}

// Every input in use with the device that feeds it; the other sources of the line decide
// whether energy or cost values are offered.
void CPropPageRMEnergieAllg::FillSource(int line, int source, int data, bool keepStored) {
    QComboBox* combo = Source(line, source);
    // Reads the boxes as they stand, so the others must hold their own choice before this one is
    // filled; what this box shows is ignored.
    const LineContent others = OtherSources(line, source);
    const bool full = VersionFrom(rm_version::kFullCapacity);
    combo->clear();
    AddDashes(combo, kNoSource);
    for (int i = 0; i < CRoomManager::kEnergyInputs; ++i) {
        const CRMEnergie* input = RMElement(Rm().energyInputs, i);
        if (!input || !InUse(RMEnergyInputNumber(i))) continue;
        // Set by the search for the feeder; for a meter interface it tells the totals from the
        // tariffs.
        std::uint32_t channel = 0;
        const CComp* feeder = m_pDoc->FindRmEnergyFeeder(*m_pComp, i, channel);
        if (!feeder) continue;
        const bool producer = input->value31 == rm_page::kProducerMode;
        const auto add = [&](const QString& text, int kind) {
            AddComboItem(combo, Named(text, *input), ItemOf(kind, i));
        };
        const QString cost = Text(producer ? et::kIncome : et::kCost);
        // Total channels offer an energy value and no cost. Here and below, an energy item is
        // withheld as soon as another box holds a cost, and a cost as soon as one holds energy,
        // which keeps the line to one sort.
        if (feeder->type == devicetypes::kMeterInterface &&
            channel >= rm_page::kFirstTotalChannel && channel <= rm_page::kLastTotalChannel) {
            if (!others.cost && feeder->mepDevice.IsEnergyValueActive() != 0) {
                add(Text(producer ? eo::kTotalMade : eo::kTotalUse), kEnergyKind);
            }
        } else if (feeder->type == devicetypes::kMeterInterface) {
            // Two channels in a row belong to one tariff: offsets 0 and 1 from the first tariff
            // channel give tariff 0, offsets 4 and 5 give tariff 2, which is shown as number 3.
            const int tariff = (static_cast<int>(channel) - rm_page::kFirstTariffChannel) / 2;
            if (feeder->mepDevice.IsTariffEnergyActive(tariff) == 0) continue;
            if (!others.cost) {
                add(QStr(Format(LoadString(producer ? eo::kTariffMade : eo::kTariffUse),
                                tariff + 1)),
                    kEnergyKind);
            }
            if (!others.energy) add(cost, kCostKind);
        } else {
            // A pulse input counting volumes has no energy to show.
            const bool energy = feeder->type != kPulseInput || input->value27 == energy::kKWh ||
                                input->value27 == energy::kWh;
            if (!others.cost && energy) {
                // Below full capacity the value carries the old kind 0, and the cost item that
                // follows is left out.
                add(Text(producer ? et::kEnergyMade : et::kEnergyUse),
                    full ? kEnergyKind : kOldEnergyKind);
            }
            if (full && !others.energy) add(cost, kCostKind);
        }
    }
    SelectWish(combo, data, keepStored);
}

void CPropPageRMEnergieAllg::FillSources() {
    // The boxes are refilled one after the other, so a box that loses its choice already counts as
    // changed for those after it.
    for (int line = 0; line < kLines; ++line) {
        for (int s = 0; s < kSourcesPerLine; ++s) {
            // Asked before the refill changes what the combo shows.
            const bool keepStored = !UserTouched(Source(line, s));
            FillSource(line, s,
                       keepStored ? StoredSource(line, s) : SelectedComboData(Source(line, s)),
                       keepStored);
            // A new name of the input the source shows is no choice of the user's.
            if (keepStored) MarkFilled(Source(line, s));
        }
    }
}

void CPropPageRMEnergieAllg::FillPeriod(int line, std::int32_t period) {
    QComboBox* combo = periods_[static_cast<std::size_t>(line)];
    combo->clear();
    // Devices below full capacity get two periods, with the same codes as in the full list.
    if (VersionFrom(rm_version::kFullCapacity)) {
        for (const Period& p : kFullPeriods) AddItem(combo, p.text, p.code);
    } else {
        for (const Period& p : kOldPeriods) AddItem(combo, p.text, p.code);
    }
    SelectComboShowingCode(combo, period);
}

// --- rules ---------------------------------------------------------------------------------------

// The enabling follows the refilled sources, which lose an item that is no longer offered.
void CPropPageRMEnergieAllg::Refresh() {
    ShowForVersion();
    FillSources();
    UpdateLineEnabling();
}

void CPropPageRMEnergieAllg::ShowForVersion() {
    const bool full = VersionFrom(rm_version::kFullCapacity);
    ShowControl(this, kInfo, !full);
    for (int id : {kInfoSums, kNameLabel, kGraphLabel, kShowOverview}) ShowControl(this, id, full);
    for (int line = 0; line < kLines; ++line) {
        const auto n = static_cast<std::size_t>(line);
        ShowControl(this, kTrend[n], !full);
        for (int id : {kLineName[n], kGraph[n]}) ShowControl(this, id, full);
        // Source 0 stays visible in either layout, as a line below full capacity has just that
        // one.
        for (int s = 1; s < kSourcesPerLine; ++s) Source(line, s)->setVisible(full);
    }
}

// An empty line has nothing to name or to show over time; a cost line has no graph page.
void CPropPageRMEnergieAllg::UpdateLineEnabling() {
    for (int line = 0; line < kLines; ++line) {
        const auto n = static_cast<std::size_t>(line);
        const bool used = LineUsed(line);
        for (int id : {kLineName[n], kPeriod[n], kTrend[n]}) EnableControl(this, id, used);
        auto* graph = Control<QCheckBox>(kGraph[n]);
        const bool cost = Content(line).cost;
        graph->setEnabled(used && !cost);
        // The box is cleared as well as disabled, so that the exchange in OnOK reads 0 for a line
        // whose sources were changed to costs.
        if (used && cost) graph->setChecked(false);
    }
}

// --- OK ------------------------------------------------------------------------------------------

void CPropPageRMEnergieAllg::OnOK() {
    // A refused field ends the call before anything is written to the model.
    if (!UpdateData(true)) return;
    CRMEnergieAllg& g = Rm().energyGeneral;
    g.SetLine1Name(StdStr(names_[0]));
    g.SetLine2Name(StdStr(names_[1]));
    g.SetLine3Name(StdStr(names_[2]));
    std::array<bool, kLines> used{};
    bool sourcesChosen = false;
    for (int line = 0; line < kLines; ++line) {
        const auto n = static_cast<std::size_t>(line);
        CRMEnergieAllg::Line& stored = g.lines[n];
        sourcesChosen |= SourceTouched(line);
        for (int s = 0; s < kSourcesPerLine; ++s) {
            QComboBox* combo = Source(line, s);
            // An untouched box leaves the stored pair alone, even a code the list could not offer.
            // Choosing the dashes stores index 153 with kind 0.
            if (!UserTouched(combo) || combo->currentIndex() < 0) continue;
            const int item = SelectedComboData(combo);
            SourceIndex(stored, s) = IndexOf(item);
            SourceKind(stored, s) = KindOf(item);
        }
        used[n] = LineUsed(line);
        StoreSelection(periods_[n], stored.thirdValue);
        stored.flag = trend_[n];
        // The stored flag goes in as well, so that a box the user left alone keeps it; loading
        // shows any non-zero flag as 1.
        GraphFlag(g, line) = TouchedValue(Control(kGraph[n]), GraphFlag(g, line), graph_[n]);
    }
    // The mask is worked out from the boxes, which can lack a stored source; without a choice of
    // the user's the stored mask stays.
    if (sourcesChosen) g.value55 = energy::LineUsageMask(used);
    ShowOverviewFlag(g) = TouchedValue(Control(kShowOverview), ShowOverviewFlag(g), showOverview_);
    if (IsModified()) {
        g.changed = 1;
        RequestUndoSnapshot();
    }
    RmPage::OnOK();
}
