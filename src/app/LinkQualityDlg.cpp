/*
 * Lists a device's neighbours with their reception values and overwrites those values with a level
 * or a typed number. Each button press arrives in OnCommand, which works out the number and passes
 * it to WriteValue; that changes the component at once and fills the list again. The list may show
 * only part of the neighbour table, so rowEntries_ maps rows back to table entries and has to be
 * rebuilt together with the rows. The caller sets the public members before the dialog runs and
 * reads reverseDirection afterwards.
 */
#include "app/LinkQualityDlg.h"

#include <algorithm>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "model/ReceptionThresholds.h"
#include "model/ZinkoDoc.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "ui/ReportList.h"

namespace {

constexpr int kTextStrength = 62661;
constexpr int kTextName = 62660;
// The name column starts wider than its heading.
constexpr const char* kNamePadding = "                   ";

// One level button: `all` decides both the group it is placed in and whether a press writes every
// entry or just the selected rows.
struct LevelButton {
    int id;
    const char* caption;
    LinkLevel level;
    bool all;
};

// Serves both the layout and the command handling, so a button added here is created and handled
// without further code. For example, kAllBad yields the level Bad with `all` true, and OnCommand
// passes that on to WriteValue. Within a group the buttons stand in the order of this table.
constexpr LevelButton kLevelButtons[] = {
    {CLinkQualityDlg::kSelectedGood, "gut", LinkLevel::Good, false},
    {CLinkQualityDlg::kSelectedMedium, "mittel", LinkLevel::Medium, false},
    {CLinkQualityDlg::kSelectedBad, "schlecht", LinkLevel::Bad, false},
    {CLinkQualityDlg::kSelectedUnreachable, "unerreichbar", LinkLevel::Unreachable, false},
    {CLinkQualityDlg::kAllGood, "gut", LinkLevel::Good, true},
    {CLinkQualityDlg::kAllMedium, "mittel", LinkLevel::Medium, true},
    {CLinkQualityDlg::kAllBad, "schlecht", LinkLevel::Bad, true},
    {CLinkQualityDlg::kAllUnreachable, "unerreichbar", LinkLevel::Unreachable, true},
};

// Null for an id that is no level button, which lets OnCommand go on to its other cases. The
// pointer refers to the constant table and stays valid.
const LevelButton* FindLevelButton(int id) {
    const auto* it = std::find_if(std::begin(kLevelButtons), std::end(kLevelButtons),
                                  [id](const LevelButton& b) { return b.id == id; });
    return it == std::end(kLevelButtons) ? nullptr : it;
}

}  // namespace

CLinkQualityDlg::CLinkQualityDlg(QWidget* parent) : Dialog(kResource, parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("So gut verstehe ich die aufgelisteten Geräte:", this));
    list_ = Numbered(MakeReportList(this), kList);
    // Several rows can be marked at once; SelectedEntries collects them all for a single write.
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The values are written by the level buttons and "manuell" only: a value typed into the list
    // would stand there while the neighbour table kept the old one.
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setMinimumSize(300, 220);
    layout->addWidget(list_);
    layout->addLayout(MakeLevelGroups());
    layout->addWidget(Numbered(
        new QCheckBox("Alle Werte auch für die Gegenrichtung eintragen", this), kCheckReverse));
    layout->addLayout(MakeOkCancelRow());
}

// "Alle  ausgewählten:" with its levels and the typed value, beside "Alle:" with its levels.
QLayout* CLinkQualityDlg::MakeLevelGroups() {
    auto* selected = Numbered(new QGroupBox("Alle  ausgewählten:", this), kGroupSelected);
    auto* selectedGrid = new QGridLayout(selected);
    auto* all = Numbered(new QGroupBox("Alle:", this), kGroupAll);
    auto* allColumn = new QVBoxLayout(all);
    // Counts only the buttons of the left group: its four levels take rows 0 to 3, so "manuell"
    // and its field land in row 4.
    int row = 0;
    for (const LevelButton& b : kLevelButtons) {
        QWidget* owner = b.all ? all : selected;
        auto* button = CommandButton(new QPushButton(b.caption, owner), b.id);
        // Push buttons in a Qt dialog are auto-default unless told otherwise; Enter in the value
        // field could then press a level button and overwrite values.
        button->setAutoDefault(false);
        if (b.all) {
            allColumn->addWidget(button);
        } else {
            selectedGrid->addWidget(button, row++, 0);
        }
    }
    auto* manual = CommandButton(new QPushButton("manuell", selected), kSelectedManual);
    manual->setAutoDefault(false);
    selectedGrid->addWidget(manual, row, 0);
    auto* value = Numbered(new QLineEdit(selected), kEditValue);
    // A refusal names the field by the button beside it, which writes it.
    value->setAccessibleName("manuell");
    value->setMaximumWidth(60);
    selectedGrid->addWidget(value, row, 1);
    allColumn->addStretch(1);
    auto* groups = new QHBoxLayout;
    groups->addWidget(selected);
    groups->addWidget(all);
    return groups;
}

// The title and the rows depend on members the caller sets after construction, so they are filled
// here and not in the constructor. The columns must exist before FillList writes into them.
bool CLinkQualityDlg::OnInitDialog() {
    if (comp) setWindowTitle(QStr(comp->GetName()));
    InsertListColumn(list_, QStr(LoadString(kTextStrength)), 0);
    InsertListColumn(list_, QStr(LoadString(kTextName) + kNamePadding), 1);
    FillList();
    return Dialog::OnInitDialog();
}

// Also runs when "manuell" is pressed, through UpdateData(true), so the check box is exchanged
// then as well.
void CLinkQualityDlg::DoDataExchange(DataExchange& dx) {
    dx.Text(kEditValue, typedValue);
    dx.MinMax(typedValue, 0, 255);
    dx.Check(kCheckReverse, reverseDirection);
}

// Rebuilds the rows and rowEntries_ together; changing one without the other would make a write
// hit the wrong neighbour. Clearing the list also drops the user's selection. Without a component
// both stay empty.
void CLinkQualityDlg::FillList() {
    list_->clear();
    rowEntries_.clear();
    if (!comp) return;
    // Stays an empty function when there is no selection or no document to look addresses up in.
    // With a filter, an address for which the document finds no component is rejected.
    std::function<bool(std::uint32_t)> inSelection;
    if (selection && doc) {
        inSelection = [this](std::uint32_t address) {
            const CComp* neighbour = doc->FindCompById(address);
            return neighbour &&
                   std::find(selection->begin(), selection->end(), neighbour) != selection->end();
        };
    }
    for (int i : ListedNeighbours(*comp, inSelection)) {
        const CNeighbourEntry& entry = *comp->neighbourEntries[static_cast<std::size_t>(i)];
        auto* item = new QTreeWidgetItem(list_);
        item->setText(0, QString::number(entry.EffectiveRssi()));
        item->setText(1, doc ? QStr(doc->GetAddressName(entry.Adress)) : QString());
        // Keeps the entry's index in the neighbour table, which can differ from the row. If
        // entries 0, 2 and 5 are listed, rowEntries_ is {0, 2, 5}, and marking the second row
        // writes entry 2.
        rowEntries_.push_back(i);
    }
}

// Returns indexes into the neighbour table, not row numbers; empty when no row is marked.
std::vector<int> CLinkQualityDlg::SelectedEntries() const {
    std::vector<int> entries;
    for (int row = 0; row < list_->topLevelItemCount(); ++row) {
        if (list_->topLevelItem(row)->isSelected()) {
            entries.push_back(rowEntries_[static_cast<std::size_t>(row)]);
        }
    }
    return entries;
}

void CLinkQualityDlg::WriteValue(std::int32_t value, bool all) {
    if (!comp) return;
    if (all) {
        SetAllNeighbourValues(*comp, value);
    } else {
        // The selection has to be read before FillList below, which deletes the marked rows.
        SetNeighbourValues(*comp, SelectedEntries(), value);
    }
    FillList();
}

bool CLinkQualityDlg::OnCommand(int id) {
    if (const LevelButton* b = FindLevelButton(id)) {
        // The levels are those of the document's thresholds; without a document nothing is edited.
        if (doc) WriteValue(LinkLevelValue(ReceptionThresholdsOf(doc->State()), b->level), b->all);
        return true;
    }
    if (id == kSelectedManual) {
        // A typed value that fails the exchange, such as 300, writes nothing. The command counts
        // as handled either way.
        if (UpdateData(true)) WriteValue(typedValue, false);
        return true;
    }
    return Dialog::OnCommand(id);
}

void CLinkQualityDlg::OnCancel() {
    // Values already written into the component stay there after cancelling; clearing the flag
    // only keeps the caller from mirroring them into the other direction.
    reverseDirection = false;
    Dialog::OnCancel();
}
