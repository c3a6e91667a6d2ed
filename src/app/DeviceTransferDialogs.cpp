/*
 * Builds the contents and reactions of three dialogs over the components in doc_.comps: a sortable
 * table of the devices, a choice of an old and a new device, and a pairing of planned devices with
 * real ones. Rows and combo entries carry an index into comps, which is checked against its size
 * when a selection is turned back into a component, so comps must keep its order while a dialog is
 * open. Results leave by component id instead. The replacement dialog hands two ids to its caller,
 * while the transfer dialog collects pairs in a third list and carries them out itself on OK.
 */
#include "app/DeviceTransferDialogs.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/TreeRows.h"
#include "model/DeviceTransferTextIds.h"
#include "model/ZinkoDoc.h"
#include "platform/Format.h"
#include "platform/Ui.h"
#include "routing/DeviceTransfer.h"
#include "ui/DeviceIcons.h"
#include "ui/ReportList.h"

namespace {

// Builds an empty list whose column widths come from the heading texts alone, so a caller can
// widen a column by padding its heading with spaces, as the device list does. The last section
// must not stretch, or it would take up the free space and ignore the width set for it here.
QTreeWidget* MakeList(QWidget* owner, int id, const QStringList& headings) {
    auto* list = Numbered(new QTreeWidget(owner), id);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setHeaderLabels(headings);
    list->header()->setSectionsClickable(true);
    list->header()->setSortIndicatorShown(false);
    list->header()->setStretchLastSection(false);
    // A column is as wide as its heading.
    const QFontMetrics metrics(list->header()->font());
    int total = 0;
    for (int i = 0; i < headings.size(); ++i) {
        const int width = metrics.horizontalAdvance(headings[i]) + 16;
        list->setColumnWidth(i, width);
        total += width;
    }
    list->setMinimumWidth(total + 4);
    return list;
}

// After filling: every column as wide as its heading or its widest text, whichever is wider, and
// the list wide enough to show them all (within the screen).
void FitColumnsToTexts(QTreeWidget* list) {
    int total = 0;
    for (int i = 0; i < list->columnCount(); ++i) {
        // On the first call this is the heading's width from MakeList. It has to be read before
        // resizeColumnToContents overwrites it.
        const int heading = list->columnWidth(i);
        list->resizeColumnToContents(i);
        list->setColumnWidth(i, std::max(heading, list->columnWidth(i)));
        total += list->columnWidth(i);
    }
    // The vertical scroll bar's extent is counted in, so that its appearance does not cover part
    // of the last column.
    const int frame = 2 * list->frameWidth() + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QScreen* screen = list->screen();
    // The cap is nine tenths of the screen: 1920 pixels give 1728. Without a screen the full width
    // is taken and nothing is capped.
    const int room = screen ? screen->availableGeometry().width() * 9 / 10 : total + frame;
    // The outer max keeps a larger minimum set earlier, such as the 620 pixels of the device list.
    list->setMinimumWidth(std::max(list->minimumWidth(), std::min(total + frame, room)));
}

// Appends a row that carries `data`, in these dialogs a component index or a packed pair of them,
// under kRowData in column 0, where RowData finds it again. The tree takes ownership of the item,
// so clearing the list or deleting the item is enough to remove it.
QTreeWidgetItem* AddRow(QTreeWidget* list, const QStringList& texts, int data) {
    auto* item = new QTreeWidgetItem(texts);
    item->setData(0, kRowData, data);
    list->addTopLevelItem(item);
    return item;
}

// Hands SortListRows the comparison of CompareDeviceListTexts, with `numeric` fixed for the whole
// sort.
void SortRows(QTreeWidget* list, int column, bool numeric, bool ascending) {
    SortListRows(
        list, column,
        [numeric](const std::string& a, const std::string& b) {
            return CompareDeviceListTexts(a, b, numeric);
        },
        ascending);
}

// Finds the level that holds the component and returns its caption. The result is empty when the
// project has no root level, when the component is in no level, and when it sits directly in the
// root (depth 0).
std::string AreaNameOf(const CZinkoDoc& doc, const CComp& comp) {
    const CLevel* level = doc.rootLevel ? doc.rootLevel->FindCompLevel(&comp) : nullptr;
    if (!level || level->depth == 0) return {};
    std::string caption = level->GetCaption(false);
    // Leading blanks are cut. A caption of blanks alone becomes empty, because find_first_not_of
    // then returns npos and erase removes the whole text.
    caption.erase(0, caption.find_first_not_of(' '));
    return caption;
}

// The order of these three texts has to match the headings of the transfer lists and the widths
// that TransferColumnWidths measures by position.
QStringList DeviceRow(const CZinkoDoc& doc, const CComp& comp) {
    return {QStr(comp.GetName()), QStr(comp.GetTypeName()), QStr(AreaNameOf(doc, comp))};
}

// The widths of the name, type and area columns that show those texts of every radio device of
// the project whole (and the headings), so that the transfer lists keep one width whichever
// devices they come to show.
std::array<int, 3> TransferColumnWidths(const CZinkoDoc& doc, const QTreeWidget* list) {
    constexpr int kCellPadding = 16;
    std::array<int, 3> widths{};
    const QFontMetrics heading(list->header()->font());
    // The headings give the starting widths, measured in the header's own font, which may differ
    // from the rows' font used below.
    for (int i = 0; i < 3; ++i)
        widths[std::size_t(i)] = heading.horizontalAdvance(list->headerItem()->text(i)) + kCellPadding;
    const QFontMetrics metrics(list->font());
    for (const auto& comp : doc.comps) {
        // The same device test as in the virtual and real lists, so a device that could appear
        // there is measured here too.
        if (!CZinkoDoc::IsRadioDevice(comp.get(), false)) continue;
        const QStringList texts = DeviceRow(doc, *comp);
        for (int i = 0; i < 3; ++i) {
            int& width = widths[std::size_t(i)];
            width = std::max(width, metrics.horizontalAdvance(texts[i]) + kCellPadding);
        }
    }
    return widths;
}

// Sets the columns (name, type, area, then name and type again) and opens the list wide enough
// for them, up to `screenShare` of the screen's width.
void SetTransferColumns(QTreeWidget* list, const std::array<int, 3>& widths, double screenShare) {
    int total = 0;
    for (int i = 0; i < list->columnCount(); ++i) {
        // The remainder maps the five result columns onto three widths: columns 0 to 2 take name,
        // type and area, and columns 3 and 4 take name and type again.
        const int width = widths[std::size_t(i % 3)];
        list->setColumnWidth(i, width);
        total += width;
    }
    const int frame = 2 * list->frameWidth() + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QScreen* screen = list->screen();
    // With a share of 0.4 a screen 1920 pixels wide allows 768. Without a screen the list gets the
    // width it wants.
    const int room = screen ? int(screen->availableGeometry().width() * screenShare) : total + frame;
    list->setMinimumWidth(std::max(list->minimumWidth(), std::min(total + frame, room)));
}

}  // namespace

int CompareDeviceListTexts(const std::string& a, const std::string& b, bool numeric) {
    // atoll reads the leading digits and yields 0 for a text without any, so "9" sorts before "10"
    // and texts that start with the same number count as equal. Comparing instead of subtracting
    // rules out overflow.
    if (numeric) {
        const long long x = std::atoll(a.c_str());
        const long long y = std::atoll(b.c_str());
        return x < y ? -1 : x > y ? 1 : 0;
    }
    // Byte by byte as unsigned characters.
    const int result = std::strcmp(a.c_str(), b.c_str());
    // strcmp promises no more than the sign of its result, so it is brought to -1, 0 or 1 like the
    // numeric branch.
    return result < 0 ? -1 : result > 0 ? 1 : 0;
}

// --- the device list ---------------------------------------------------------------------------

CDeviceListDlg::CDeviceListDlg(const CZinkoDoc& doc, QWidget* parent)
    : Dialog(kResource, parent), doc_(doc) {
    setWindowTitle("Liste aller Geräte");
    // The trailing blanks reserve room: MakeList measures the headings with them, so the name and
    // type columns open wider than their words.
    auto* list = MakeList(this, kList,
                          {QString("Gerätename") + QString(24, ' '),
                           QString("Gerätetype") + QString(28, ' '), "Seriennummer", "Version"});
    list->setMinimumSize(620, 320);
    connect(list->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { SortByColumn(column); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list);
    layout->addLayout(MakeOkCancelRow());
}

ProgramServices& CDeviceListDlg::Program() const {
    return doc_.Services();
}

QTreeWidget* CDeviceListDlg::List() const {
    return Control<QTreeWidget>(kList);
}

// The rows must be in place before the dialog is shown, since Fill also sets the list's minimum
// width.
bool CDeviceListDlg::OnInitDialog() {
    Fill();
    return Dialog::OnInitDialog();
}

// Lists the components in project order, whatever sort the last opening left behind. The
// remembered sort takes effect at the next click on a heading.
void CDeviceListDlg::Fill() {
    QTreeWidget* list = List();
    list->clear();
    for (std::size_t i = 0; i < doc_.comps.size(); ++i) {
        const CComp& comp = *doc_.comps[i];
        AddRow(list,
               {QStr(comp.GetName()), QStr(comp.GetTypeName()), QStr(FormatV("%u", comp.id)),
                QStr(comp.GetVersionText(false))},
               static_cast<int>(i));
    }
    FitColumnsToTexts(list);
}

// The column and direction are kept in the program's AppState, not in the dialog, so they outlive
// it. A different column starts ascending and the same one flips: serial, serial, name gives
// ascending, descending, ascending, if another column was sorted before.
void CDeviceListDlg::SortByColumn(int column) {
    ListSortState& sort = AppStateOf(doc_.State()).deviceListSort;
    // The comparison needs the previous column, so the direction is settled before sort.column is
    // overwritten.
    sort.ascending = column != sort.column ? true : !sort.ascending;
    sort.column = column;
    SortRows(List(), column, column == kSerial || column == kVersion, sort.ascending);
}

// Reads the rows as they stand, so the result follows the sort that was applied last.
std::vector<std::string> CDeviceListDlg::ColumnTexts(int column) const {
    std::vector<std::string> texts;
    for (int i = 0; i < List()->topLevelItemCount(); ++i)
        texts.push_back(StdStr(List()->topLevelItem(i)->text(column)));
    return texts;
}

int CDeviceListDlg::LastSortColumn(ProgramState& state) {
    return AppStateOf(state).deviceListSort.column;
}
bool CDeviceListDlg::SortAscending(ProgramState& state) {
    return AppStateOf(state).deviceListSort.ascending;
}
void CDeviceListDlg::ResetSortState(ProgramState& state) {
    AppStateOf(state).deviceListSort = {};
}

// --- replacement of one device -----------------------------------------------------------------

CReplaceDeviceDlg::CReplaceDeviceDlg(CZinkoDoc& doc, QWidget* parent)
    : Dialog(kResource, parent), doc_(doc) {
    setWindowTitle("Gerät austauschen");
    auto* procedure =
        Numbered(new QLabel(QStr(LoadString(transfer_text::kReplaceProcedure)), this), kProcedure);
    auto* oldBox = Numbered(new QComboBox(this), kComboOld);
    auto* newBox = Numbered(new QComboBox(this), kComboNew);
    oldBox->setMinimumWidth(260);
    newBox->setMinimumWidth(260);
    auto* form = new QFormLayout;
    form->addRow("Altes Gerät:", oldBox);
    form->addRow("Neues Gerät:", newBox);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(procedure);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CommandButton(new QPushButton("Info", this), kButtonInfo));
    buttons->addLayout(MakeOkCancelRow(), 1);
    layout->addLayout(buttons);
    // Qt emits `activated` for a choice by the user and not for setCurrentIndex, so filling and
    // resetting the boxes in code does not run these handlers.
    connect(oldBox, &QComboBox::activated, this, [this] { ChooseOld(); });
    connect(newBox, &QComboBox::activated, this, [this] { UpdateOk(); });
}

ProgramServices& CReplaceDeviceDlg::Program() const {
    return doc_.Services();
}

// Fills the first box alone. The second stays disabled until an old device is chosen, because its
// entries depend on that device.
bool CReplaceDeviceDlg::OnInitDialog() {
    auto* oldBox = Control<QComboBox>(kComboOld);
    for (std::size_t i = 0; i < doc_.comps.size(); ++i) {
        const CComp& comp = *doc_.comps[i];
        if (CZinkoDoc::IsRadioDevice(&comp, true))
            AddComboItem(oldBox, QStr(comp.GetName()), static_cast<int>(i));
    }
    // Qt selects the first entry added to an empty box, so the selection is taken back to make the
    // user choose deliberately.
    oldBox->setCurrentIndex(-1);
    EnableControl(this, kComboNew, false);
    EnableControl(this, IDOK, false);
    return Dialog::OnInitDialog();
}

// Turns the chosen entry into its component. It returns null when nothing is selected or the index
// lies outside comps, and callers use that as the test for a missing choice.
CComp* CReplaceDeviceDlg::Selected(int comboId) const {
    const int index = SelectedComboData(Control<QComboBox>(comboId));
    if (index < 0 || static_cast<std::size_t>(index) >= doc_.comps.size()) return nullptr;
    return doc_.comps[static_cast<std::size_t>(index)].get();
}

// Rebuilds the second box for the old device just chosen, so an earlier choice of a new device is
// lost. The candidates come from the whole project and have to pass IsReplacementCandidate against
// the old one.
void CReplaceDeviceDlg::ChooseOld() {
    auto* newBox = Control<QComboBox>(kComboNew);
    newBox->clear();
    if (const CComp* old = Selected(kComboOld)) {
        for (std::size_t i = 0; i < doc_.comps.size(); ++i) {
            const CComp& candidate = *doc_.comps[i];
            if (CZinkoDoc::IsRadioDevice(&candidate, true) &&
                IsReplacementCandidate(*old, candidate))
                AddComboItem(newBox, QStr(candidate.GetName()), static_cast<int>(i));
        }
    }
    newBox->setCurrentIndex(-1);
    const bool any = newBox->count() > 0;
    newBox->setEnabled(any);
    // The buttons are brought up to date before the message, so OK is already grey while the user
    // reads that there is no candidate.
    UpdateOk();
    if (!any)
        ShowMessage(UiOf(doc_.Services()), transfer_text::kNoReplacementCandidate,
                    MB_OK | MB_ICONINFORMATION);
}

bool CReplaceDeviceDlg::OnCommand(int id) {
    if (id == kButtonInfo) {
        ShowMessage(UiOf(doc_.Services()), transfer_text::kReplaceInfo, MB_OK | MB_ICONINFORMATION);
        return true;
    }
    return Dialog::OnCommand(id);
}

void CReplaceDeviceDlg::UpdateOk() {
    EnableControl(this, IDOK, Selected(kComboOld) && Selected(kComboNew));
}

// The pair is checked once more through CheckReplacementPair, which is given the user interface.
// If it refuses, the dialog stays open and the ids keep their 0.
void CReplaceDeviceDlg::OnOK() {
    const CComp* old = Selected(kComboOld);
    const CComp* replacement = Selected(kComboNew);
    if (!old || !replacement || !CheckReplacementPair(UiOf(doc_.Services()), *old, *replacement))
        return;
    // Ids are handed out rather than indexes, since an index would stop naming the same device
    // once components are removed. The replacement itself is left to the caller.
    oldId = old->id;
    newId = replacement->id;
    EndDialog(IDOK);
}

// --- transfer of virtual devices ---------------------------------------------------------------

CTransferVirtualDevicesDlg::CTransferVirtualDevicesDlg(CZinkoDoc& doc, QWidget* parent)
    : Dialog(kResource, parent), doc_(doc) {
    setWindowTitle("Funktionen virtueller Geräte übertragen");
    const QStringList device = {"Gerätename", "Gerätetype", "Bereichsname"};
    auto* virtualList = MakeList(this, kListVirtual, device);
    auto* realList = MakeList(this, kListReal, device);
    auto* result = MakeList(this, kListResult, device + QStringList{"Gerätename", "Gerätetype"});
    auto* picture = Numbered(new QLabel(this), kPicture);
    picture->setFixedSize(kLargeIconSize + 8, kLargeIconSize + 8);
    auto* add = Numbered(new QToolButton(this), kButtonAdd);
    add->setArrowType(Qt::RightArrow);
    add->setText(">>");
    auto* remove = Numbered(new QToolButton(this), kButtonRemove);
    remove->setArrowType(Qt::LeftArrow);
    remove->setText("<<");
    auto* reception = Numbered(
        new QCheckBox("Empfangsqualitäten virtueller Geräte übertragen", this), kCheckReception);

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel("Virtuelle Geräte:", this));
    left->addWidget(virtualList);
    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(picture);
    middle->addWidget(add);
    middle->addWidget(remove);
    middle->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel("Reale Geräte:", this));
    right->addWidget(realList);
    auto* lists = new QHBoxLayout;
    lists->addLayout(left);
    lists->addLayout(middle);
    lists->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addWidget(new QLabel("Resultat der Funktionsübertragung:", this));
    layout->addWidget(result);
    layout->addWidget(reception);
    layout->addLayout(MakeOkCancelRow());

    // The arrow buttons go through OnCommand, so a click and a command id sent from elsewhere take
    // the same path.
    connect(add, &QToolButton::clicked, this, [this] { OnCommand(kButtonAdd); });
    connect(remove, &QToolButton::clicked, this, [this] { OnCommand(kButtonRemove); });
    // A change of the virtual selection refills the real list. The other two lists affect the
    // arrow buttons alone.
    connect(virtualList, &QTreeWidget::itemSelectionChanged, this, [this] { ChooseVirtual(); });
    connect(realList, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(result, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(virtualList->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { SortList(kListVirtual, column); });
    connect(realList->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { SortList(kListReal, column); });
}

ProgramServices& CTransferVirtualDevicesDlg::Program() const {
    return doc_.Services();
}

QTreeWidget* CTransferVirtualDevicesDlg::List(int listId) const {
    return Control<QTreeWidget>(listId);
}

// A null result covers both the -1 of an empty selection and an index past the end of comps.
CComp* CTransferVirtualDevicesDlg::CompAt(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= doc_.comps.size()) return nullptr;
    return doc_.comps[static_cast<std::size_t>(index)].get();
}

int CTransferVirtualDevicesDlg::SelectedIndex(int listId) const {
    const auto selected = List(listId)->selectedItems();
    return selected.isEmpty() ? -1 : RowData(selected.front());
}

// Lists the planned radio devices. The real list stays empty until one of them is selected, so its
// widths cannot be taken from its rows and are measured over the project instead.
bool CTransferVirtualDevicesDlg::OnInitDialog() {
    for (std::size_t i = 0; i < doc_.comps.size(); ++i) {
        const CComp& comp = *doc_.comps[i];
        if (CZinkoDoc::IsRadioDevice(&comp, false) && comp.planned)
            AddRow(List(kListVirtual), DeviceRow(doc_, comp), static_cast<int>(i));
    }
    const std::array<int, 3> widths = TransferColumnWidths(doc_, List(kListVirtual));
    // The two upper lists stand side by side, so each may ask for 40 percent of the screen, which
    // leaves a fifth for the arrows between them. The result list has a row to itself and may take
    // 85 percent.
    SetTransferColumns(List(kListVirtual), widths, 0.4);
    SetTransferColumns(List(kListReal), widths, 0.4);
    SetTransferColumns(List(kListResult), widths, 0.85);
    UpdateButtons();
    return Dialog::OnInitDialog();
}

// Tells whether a real device already belongs to a pair, so that it is not offered a second time.
bool CTransferVirtualDevicesDlg::IsUsedInResult(int realIndex) const {
    QTreeWidget* result = List(kListResult);
    for (int i = 0; i < result->topLevelItemCount(); ++i) {
        // The remainder is the real device's index in the packed value that AddPair stores.
        if (RowData(result->topLevelItem(i)) % 65536 == realIndex) return true;
    }
    return false;
}

// Runs on each change of the virtual selection, including its loss. Then current_ becomes -1, the
// picture is cleared and FillReal leaves the real list empty.
void CTransferVirtualDevicesDlg::ChooseVirtual() {
    current_ = SelectedIndex(kListVirtual);
    auto* picture = Control<QLabel>(kPicture);
    if (const CComp* comp = CompAt(current_)) {
        picture->setPixmap(DeviceIconPixmap(DeviceIconIndex(*comp), kLargeIconSize, true));
    } else {
        picture->clear();
    }
    FillReal();
}

// Rebuilds the real list from current_ and from the pairs in the result list. Whoever changes
// either of them has to call this afterwards.
void CTransferVirtualDevicesDlg::FillReal() {
    QTreeWidget* real = List(kListReal);
    real->clear();
    if (const CComp* old = CompAt(current_)) {
        for (std::size_t i = 0; i < doc_.comps.size(); ++i) {
            const CComp& candidate = *doc_.comps[i];
            const int index = static_cast<int>(i);
            // A candidate has to be a real radio device, fit the chosen virtual one and be free of
            // an existing pair.
            if (CZinkoDoc::IsRadioDevice(&candidate, false) && !candidate.planned &&
                IsReplacementCandidate(*old, candidate) && !IsUsedInResult(index))
                AddRow(real, DeviceRow(doc_, candidate), index);
        }
    }
    UpdateButtons();
}

void CTransferVirtualDevicesDlg::UpdateButtons() {
    EnableControl(this, kButtonAdd, !List(kListReal)->selectedItems().isEmpty());
    EnableControl(this, kButtonRemove, !List(kListResult)->selectedItems().isEmpty());
}

bool CTransferVirtualDevicesDlg::OnCommand(int id) {
    if (id == kButtonAdd) {
        AddPair();
        return true;
    }
    if (id == kButtonRemove) {
        RemovePair();
        return true;
    }
    return Dialog::OnCommand(id);
}

// Moves the selected virtual and real device into one result row. Nothing changes in the project
// yet, so RemovePair can undo the step. If a selection is missing or CheckReplacementPair refuses,
// the lists stay as they are.
void CTransferVirtualDevicesDlg::AddPair() {
    const int v = SelectedIndex(kListVirtual);
    const int r = SelectedIndex(kListReal);
    const CComp* planned = CompAt(v);
    const CComp* real = CompAt(r);
    if (!planned || !real || !CheckReplacementPair(UiOf(doc_.Services()), *planned, *real)) return;
    // The row's data packs both indexes into one int: virtual 3 and real 7 give 3 * 65536 + 7 =
    // 196615, and dividing by 65536 returns 3 with remainder 7. This needs real indexes below
    // 65536 and virtual ones below 32768.
    AddRow(
        List(kListResult),
        DeviceRow(doc_, *planned) + QStringList{QStr(real->GetName()), QStr(real->GetTypeName())},
        v * 65536 + r);
    // The real row goes first. Deleting the selected virtual row can change that list's selection,
    // and ChooseVirtual would then rebuild the real list and leave no selected row for front().
    // The result row already exists, so such a rebuild leaves the paired device out.
    delete List(kListReal)->selectedItems().front();
    delete List(kListVirtual)->selectedItems().front();
    UpdateButtons();
}

// Dissolves the selected pair. The virtual device returns to its list, and the real one reappears
// if it fits the virtual device selected at the moment.
void CTransferVirtualDevicesDlg::RemovePair() {
    const auto selected = List(kListResult)->selectedItems();
    if (selected.isEmpty()) return;
    const int v = RowData(selected.front()) / 65536;
    // The pair has to be gone before FillReal runs, or IsUsedInResult would still count its real
    // device as taken.
    delete selected.front();
    InsertVirtualRow(v);
    FillReal();
}

// Back at its place in project order: before the first row of a later component.
void CTransferVirtualDevicesDlg::InsertVirtualRow(int index) {
    const CComp* comp = CompAt(index);
    if (!comp) return;
    QTreeWidget* list = List(kListVirtual);
    // With rows for components 1, 4 and 9, component 6 passes two of them and is inserted at
    // position 2. If no later component is listed, it goes to the end.
    int at = 0;
    while (at < list->topLevelItemCount() && RowData(list->topLevelItem(at)) < index) ++at;
    auto* item = new QTreeWidgetItem(DeviceRow(doc_, *comp));
    item->setData(0, kRowData, index);
    list->insertTopLevelItem(at, item);
}

// One column and direction serve both upper lists. Their columns hold names, so the comparison is
// by text.
void CTransferVirtualDevicesDlg::SortList(int listId, int column) {
    ascending_ = column != sortColumn_ ? true : !ascending_;
    sortColumn_ = column;
    SortRows(List(listId), column, false, ascending_);
}

void CTransferVirtualDevicesDlg::OnOK() {
    // The pairs name components by index; transfers remove components, so take the ids first.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    QTreeWidget* result = List(kListResult);
    for (int i = 0; i < result->topLevelItemCount(); ++i) {
        const int data = RowData(result->topLevelItem(i));
        const CComp* planned = CompAt(data / 65536);
        const CComp* real = CompAt(data % 65536);
        // Pairs whose indexes no longer lead to a component are left out.
        if (planned && real) pairs.emplace_back(planned->id, real->id);
    }
    // The choice applies to the whole batch, so it is read once before the first transfer.
    const bool reception = Control<QCheckBox>(kCheckReception)->isChecked();
    for (const auto& [plannedId, realId] : pairs)
        TransferVirtualDevice(doc_, plannedId, realId, reception);
    EndDialog(IDOK);
}
