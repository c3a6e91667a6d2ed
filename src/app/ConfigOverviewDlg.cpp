/*
 * Shows the project's devices and connections in two lists, lets the user reorder the devices and
 * exports a text file. The filling methods turn rows described by the model into list items, and
 * each device item carries its index in doc_.comps. Sorting and moving only rearrange the items,
 * so the project keeps its order until ApplyOrder hands the carried indices to ReorderComps. A
 * successful reorder must be followed by a refill, because the old indices no longer fit. The sort
 * state lives in AppState, not in the dialog, and so outlasts it.
 */
#include "app/ConfigOverviewDlg.h"

#include <optional>
#include <span>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/DeviceTransferDialogs.h"
#include "app/TreeRows.h"
#include "model/DocStringIds.h"
#include "model/InstallationOverview.h"
#include "model/UndoHistory.h"
#include "model/ZinkoDoc.h"
#include "platform/Format.h"
#include "platform/Ui.h"
#include "ui/FileDialogs.h"
#include "ui/ReportList.h"

namespace {

struct Column {
    const char* heading;
    int width;
};
// The position in this table is the column number. It must match the DeviceColumn enum and the
// order of the texts in FillDevices: "Bereichsindex" is entry 6, as is kAreaIndex, by which
// DeviceColumnCompare picks its comparison.
constexpr Column kDeviceColumns[] = {
    {"Nr.", 30},       {"Gerätename", 120}, {"Gerätetype", 120},   {"Basiskonfiguration", 1000},
    {"SNr.", 60},      {"SW-Version", 120}, {"Bereichsindex", 40}, {"Bereichsname", 100},
    {"Anmerkung", 120}};
constexpr Column kConnectionColumns[] = {{"Verbindung", 200}, {"Funktion + Einstellung", 1000}};

QTreeWidget* MakeList(QWidget* owner, int id, std::span<const Column> columns) {
    auto* list = Numbered(MakeReportList(owner), id);
    // Several rows can be selected at once, so whatever acts on a single device has to check the
    // number of selected rows itself, as MoveSelected and UpdateMoveButtons do.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    QStringList headings;
    for (const Column& c : columns) headings << QString::fromUtf8(c.heading);
    list->setHeaderLabels(headings);
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
        list->setColumnWidth(i, columns[static_cast<std::size_t>(i)].width);
    // Without clickable sections the header sends no sectionClicked, on which the sorting in both
    // lists depends.
    list->header()->setSectionsClickable(true);
    return list;
}

QPushButton* ArrowButton(QWidget* owner, QStyle::StandardPixmap arrow, const char* name) {
    auto* button = new QPushButton(owner->style()->standardIcon(arrow), QString(), owner);
    button->setToolTip(QString::fromUtf8(name));
    button->setAccessibleName(QString::fromUtf8(name));
    // Push buttons in a Qt dialog are auto-default, so after a click on an arrow the Enter key
    // would move the device again instead of reaching OK.
    button->setAutoDefault(false);
    return button;
}

// Number and serial number share the comparison with the flag set, the area index has a comparison
// of its own, and the remaining columns compare with the flag off. A new column falls into that
// last group unless it gets a case here.
int DeviceColumnCompare(int column, const std::string& a, const std::string& b) {
    switch (column) {
        case CConfigOverviewDlg::kNumber:
        case CConfigOverviewDlg::kSerial:
            return CompareDeviceListTexts(a, b, true);
        case CConfigOverviewDlg::kAreaIndex:
            return CompareAreaIndexTexts(a, b);
        default:
            return CompareDeviceListTexts(a, b, false);
    }
}

std::optional<std::string> AskExportPath(QWidget* parent) {
    FileDialogOptions options;
    options.defaultSuffix = "txt";
    options.offeredName = "Anlagenkonfiguration";
    const QString file = SaveFileName(parent, "Speichern unter", QString(),
                                      "Textfiles (*.txt);;All Files (*.*)", {}, options);
    // An empty file name means that no file was chosen; Export then ends without writing or
    // showing a message.
    if (file.isEmpty()) return std::nullopt;
    return StdStr(file);
}

}  // namespace

CConfigOverviewDlg::CConfigOverviewDlg(CZinkoDoc& doc, QWidget* parent)
    : Dialog(kResource, parent), doc_(doc) {
    setWindowTitle("Übersicht Anlagenkonfiguration");
    auto* devices = MakeList(this, kDeviceList, kDeviceColumns);
    auto* connections = MakeList(this, kConnectionList, kConnectionColumns);
    devices->setMinimumSize(900, 260);
    connections->setMinimumSize(900, 180);
    connect(devices->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { SortList(kDeviceList, column); });
    connect(connections->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { SortList(kConnectionList, column); });
    connect(devices, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateMoveButtons(); });

    auto* arrows = new QVBoxLayout;
    arrows->addWidget(CommandButton(ArrowButton(this, QStyle::SP_ArrowUp, "Auf"), kButtonUp));
    arrows->addWidget(CommandButton(ArrowButton(this, QStyle::SP_ArrowDown, "Ab"), kButtonDown));
    arrows->addStretch(1);
    auto* deviceRow = new QHBoxLayout;
    deviceRow->addWidget(devices, 1);
    deviceRow->addLayout(arrows);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CommandButton(new QPushButton("Export...", this), kButtonExport));
    buttons->addWidget(
        CommandButton(new QPushButton("Reihenfolge übernehmen", this), kButtonApplyOrder));
    buttons->addStretch(1);
    auto* ok = CommandButton(new QPushButton("OK", this), IDOK);
    ok->setDefault(true);
    buttons->addWidget(ok);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(deviceRow, 3);
    layout->addWidget(connections, 2);
    layout->addLayout(buttons);
}

ProgramServices& CConfigOverviewDlg::Program() const {
    return doc_.Services();
}

QTreeWidget* CConfigOverviewDlg::List(int listId) const {
    return Control<QTreeWidget>(listId);
}

bool CConfigOverviewDlg::OnInitDialog() {
    FillDevices();
    // The freshly filled list mirrors the project's order, so there is nothing to take over yet.
    EnableControl(this, kButtonApplyOrder, false);
    FillConnections();
    UpdateMoveButtons();
    return Dialog::OnInitDialog();
}

bool CConfigOverviewDlg::OnCommand(int id) {
    switch (id) {
        case kButtonExport:
            Export();
            return true;
        case kButtonUp:
            MoveSelected(-1);
            return true;
        case kButtonDown:
            MoveSelected(1);
            return true;
        case kButtonApplyOrder:
            ApplyOrder();
            return true;
        default:
            return Dialog::OnCommand(id);
    }
}

void CConfigOverviewDlg::FillDevices() {
    QTreeWidget* list = List(kDeviceList);
    list->clear();
    for (std::size_t i = 0; i < doc_.comps.size(); ++i) {
        const OverviewDeviceRow r = DescribeDeviceRow(doc_, i);
        auto* item = new QTreeWidgetItem(
            QStringList{QString::number(r.number), QStr(r.name), QStr(r.type), QStr(r.settings),
                        QStr(FormatV("%u", r.serial)), QStr(r.version), QStr(r.areaIndex),
                        QStr(r.areaName), QStr(r.remark)});
        // The index in doc_.comps travels with the item through sorting and moving. OrderChanged
        // and ApplyOrder rely on it, since the row number alone says nothing about the device once
        // the list is rearranged.
        item->setData(0, kRowData, static_cast<int>(i));
        list->addTopLevelItem(item);
    }
}

void CConfigOverviewDlg::FillConnections() {
    QTreeWidget* list = List(kConnectionList);
    list->clear();
    // These rows carry no index, because nothing in this dialog leads from a connection row back
    // to the project.
    for (const OverviewConnectionRow& row : DescribeConnections(doc_))
        list->addTopLevelItem(
            new QTreeWidgetItem(QStringList{QStr(row.connection), QStr(row.function)}));
}

void CConfigOverviewDlg::SortList(int listId, int column) {
    AppState& app = AppStateOf(doc_.State());
    ListSortState& state =
        listId == kDeviceList ? app.overviewDeviceSort : app.overviewConnectionSort;
    // A click on another column starts ascending, a click on the same column turns the direction.
    // With column 1 ascending, a click on 1 gives descending and a click on 4 then gives
    // ascending. The old column is needed for this, so it is overwritten only afterwards.
    state.ascending = column != state.column ? true : !state.ascending;
    state.column = column;
    if (listId == kDeviceList) {
        SortListRows(
            List(listId), column,
            [column](const std::string& a, const std::string& b) {
                return DeviceColumnCompare(column, a, b);
            },
            state.ascending);
    } else {
        SortListRows(
            List(listId), column,
            [](const std::string& a, const std::string& b) {
                return CompareDeviceListTexts(a, b, false);
            },
            state.ascending);
    }
}

void CConfigOverviewDlg::MoveSelected(int step) {
    QTreeWidget* list = List(kDeviceList);
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    // With no row or several rows selected the move does nothing; the same goes for a target
    // beyond either end of the list.
    if (selected.size() != 1) return;
    const int row = list->indexOfTopLevelItem(selected.front());
    const int target = row + step;
    if (target < 0 || target >= list->topLevelItemCount()) return;
    QTreeWidgetItem* item = list->takeTopLevelItem(row);
    // The target also holds after the item has been taken out. In a list of five, moving row 2
    // down leaves four rows, and inserting at 3 puts the item one place below its old one.
    list->insertTopLevelItem(target, item);
    // Taking the item out loses its selection. It is selected again so that repeated clicks on an
    // arrow keep moving the same device.
    list->clearSelection();
    list->setCurrentItem(item);
    item->setSelected(true);
    list->scrollToItem(item);
    UpdateMoveButtons();
    // The whole list is compared, not just this step: in an unsorted list, moving a device down
    // and up again greys the button.
    EnableControl(this, kButtonApplyOrder, OrderChanged());
}

void CConfigOverviewDlg::UpdateMoveButtons() {
    QTreeWidget* list = List(kDeviceList);
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    // Row -1 stands for "not exactly one selected" and greys both arrows. In a list of five, row 0
    // allows only down and row 4 only up.
    const int row = selected.size() == 1 ? list->indexOfTopLevelItem(selected.front()) : -1;
    EnableControl(this, kButtonUp, row > 0);
    EnableControl(this, kButtonDown, row >= 0 && row < list->topLevelItemCount() - 1);
}

bool CConfigOverviewDlg::OrderChanged() const {
    QTreeWidget* list = List(kDeviceList);
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        // In the project's order each row carries its own number, so the first mismatch is enough.
        if (RowData(list->topLevelItem(row)) != row) return true;
    }
    return false;
}

void CConfigOverviewDlg::ApplyOrder() {
    QTreeWidget* list = List(kDeviceList);
    std::vector<int> order;
    // Entry k is the old index of the device that shall stand at place k. If the last of three
    // devices was moved to the top, the order is 2, 0, 1.
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        order.push_back(RowData(list->topLevelItem(row)));
    if (!ReorderComps(doc_, order)) return;
    // The items still carry the indices from before the reorder. Refilling numbers them anew;
    // otherwise the next comparison or reorder would start from wrong places.
    FillDevices();
    EnableControl(this, kButtonApplyOrder, false);
    UpdateMoveButtons();
    doc_.SetModifiedFlag();
    // The snapshot is taken after the reorder and the modified flag, so it holds the new order. A
    // refused reorder returns earlier and leaves no snapshot.
    PushUndoSnapshot(doc_.Services(), false);
}

void CConfigOverviewDlg::Export() {
    const std::optional<std::string> path = AskExportPath(this);
    if (!path) return;
    const std::string text =
        OverviewExportText(doc_, CurrentOverviewStamp(), !GetProjectPassword(doc_.State()).empty());
    Ui& ui = UiOf(doc_.Services());
    // The result is kept outside the block so that the wait cursor is gone before the message box
    // waits for the user.
    bool written = false;
    {
        const WaitCursor wait(ui);
        written = WriteOverviewExport(*path, text);
    }
    if (!written) ShowMessage(ui, doc_text::kFileNotSaved, MB_OK | MB_ICONWARNING, *path);
}

std::vector<std::string> CConfigOverviewDlg::ColumnTexts(int listId, int column) const {
    std::vector<std::string> texts;
    QTreeWidget* list = List(listId);
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts.push_back(StdStr(list->topLevelItem(i)->text(column)));
    return texts;
}

void CConfigOverviewDlg::ResetSortState(ProgramState& state) {
    AppState& app = AppStateOf(state);
    app.overviewDeviceSort = {};
    app.overviewConnectionSort = {};
}

void RunConfigOverview(CZinkoDoc& doc, QWidget* parent) {
    CConfigOverviewDlg dialog(doc, parent);
    dialog.DoModal();
}
