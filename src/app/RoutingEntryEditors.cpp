#include "app/RoutingEntryEditors.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "images/WindowCommit.h"
#include "model/ZinkoDoc.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "routing/EntryTableEdit.h"
#include "ui/DataExchange.h"
#include "ui/FieldLetters.h"

namespace {

constexpr int kTextDiscardChanges = 48550;
constexpr int kRowHeight = 18;

}  // namespace

CEntryEditorDlg::CEntryEditorDlg(QWidget* parent) : Dialog(kResource, parent) {
    setWindowTitle("Einträge editieren");
    resize(760, 360);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeList());
    MakeCellEditors();
    layout->addLayout(MakeButtonRow());
}

QTableWidget* CEntryEditorDlg::MakeList() {
    list_ = Numbered(new QTableWidget(this), kList);
    list_->setShowGrid(true);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->verticalHeader()->hide();
    list_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list_->verticalHeader()->setDefaultSectionSize(kRowHeight);
    list_->horizontalHeader()->setHighlightSections(false);
    list_->viewport()->installEventFilter(this);
    list_->installEventFilter(this);
    connect(list_, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previousRow, int) {
                if (row != previousRow) LeaveEditedRow();
            });
    const auto clicked = [this](int row, int column) {
        if (pressedOnSelectedRow_ && column > 0) StartCellEdit(row, column);
    };
    connect(list_, &QTableWidget::cellClicked, this, clicked);
    // A double click into a row not selected before selects it with its first click; the list
    // reports no click for the second, which is a click into the selected row all the same.
    connect(list_, &QTableWidget::cellDoubleClicked, this, clicked);
    return list_;
}

// The cell editors live in the list and are placed over the cell being edited.
void CEntryEditorDlg::MakeCellEditors() {
    combo_ = Numbered(new QComboBox(list_->viewport()), kCombo);
    combo_->hide();
    numberEdit_ = Numbered(new QLineEdit(list_->viewport()), kEdit);
    // A cell takes a number, which no code page stores: what is no number is refused as such.
    KeepFieldsUnencoded(numberEdit_);
    numberEdit_->hide();
    connect(combo_, &QComboBox::activated, this, [this](int index) { TakeComboChoice(index); });
    connect(numberEdit_, &QLineEdit::editingFinished, this, [this] { TakeTypedNumber(); });
}

QLayout* CEntryEditorDlg::MakeButtonRow() {
    auto* buttons = new QHBoxLayout;
    buttonRow_ = buttons;
    const struct {
        int id;
        const char* caption;
    } commands[] = {{kButtonDelete, "Eintrag &löschen"},
                    {kButtonNew, "&Neuer Eintrag"},
                    {kButtonApply, "&Übernehmen"},
                    {kButtonClose, "Schli&eßen"}};
    for (const auto& c : commands) {
        auto* button = CommandButton(new QPushButton(c.caption, this), c.id);
        button->setAutoDefault(false);
        buttons->addWidget(button);
        if (c.id == kButtonApply) buttons->addStretch(1);
    }
    return buttons;
}

// The window's own teardown takes the focus from an open cell editor, which ends its edit: the
// cells' handlers must not run on what is left of the window then.
CEntryEditorDlg::~CEntryEditorDlg() {
    for (QObject* sender : {static_cast<QObject*>(numberEdit_), static_cast<QObject*>(combo_),
                            static_cast<QObject*>(list_)}) {
        disconnect(sender, nullptr, this, nullptr);
    }
    list_->viewport()->removeEventFilter(this);
    list_->removeEventFilter(this);
}

bool CEntryEditorDlg::OnInitDialog() {
    setWindowTitle(Caption());
    if (doc && comp) edit_ = MakeEdit();
    EnableControl(this, kButtonApply, false);
    if (!edit_) return Dialog::OnInitDialog();
    // The editors write the device's own tables and nothing else.
    commit_ = std::make_unique<WindowCommit>(*doc, WindowReach::Devices({comp->id}));
    commit_->About(*comp);
    AddOtherTableButtons();
    list_->setColumnCount(edit_->ColumnCount());
    QStringList headings;
    for (int c = 0; c < edit_->ColumnCount(); ++c) headings << QStr(edit_->Heading(c));
    list_->setHorizontalHeaderLabels(headings);
    list_->setRowCount(edit_->RowCount());
    for (int row = 0; row < edit_->RowCount(); ++row) FillRow(row);
    RenumberRows();
    list_->resizeColumnsToContents();
    return Dialog::OnInitDialog();
}

void CEntryEditorDlg::FillRow(int row) {
    // The "Index" column is numbered when rows are added and on "Übernehmen" only.
    for (int c = 1; c < edit_->ColumnCount(); ++c) {
        auto* item = list_->item(row, c);
        if (!item) {
            item = new QTableWidgetItem;
            list_->setItem(row, c, item);
        }
        item->setText(QStr(edit_->CellText(row, c)));
    }
}

void CEntryEditorDlg::RenumberRows() {
    for (int row = 0; row < list_->rowCount(); ++row) {
        list_->setItem(row, 0, new QTableWidgetItem(QStr(edit_->CellText(row, 0))));
    }
}

bool CEntryEditorDlg::eventFilter(QObject* watched, QEvent* event) {
    const bool press =
        event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if (watched == list_->viewport() && press) {
        // Only a click into the row that was selected before opens a cell's editor.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const int row = list_->rowAt(mouse->position().toPoint().y());
        pressedOnSelectedRow_ = row >= 0 && list_->selectionModel()->isRowSelected(row, {});
    }
    if (watched == list_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        DeleteEntry();
        return true;
    }
    return Dialog::eventFilter(watched, event);
}

void CEntryEditorDlg::StartCellEdit(int row, int column) {
    // A click into another cell of the edited row leaves the cell as Enter does: a refused number
    // keeps its cell open.
    if (!TakeTypedNumber()) {
        ReturnToRefusedCell();
        return;
    }
    HideCellEditors();
    if (!edit_) return;
    const EntryCellKind kind = edit_->Kind(column);
    if (!edit_->Editable(column)) return;
    editRow_ = row;
    editColumn_ = column;
    if (kind == EntryCellKind::Number) {
        refusedText_.reset();
        numberEdit_->setText(QString::number(edit_->CellValue(row, column)));
        // The name a refusal gives the cell: its column's heading and its row.
        numberEdit_->setAccessibleName(
            QStringLiteral("%1, Zeile %2").arg(QStr(edit_->Heading(column))).arg(row + 1));
        numberEdit_->selectAll();
        PlaceOver(numberEdit_, row, column);
        return;
    }
    combo_->clear();
    for (const EntryChoice& choice : edit_->Choices(row, column)) {
        combo_->addItem(QStr(choice.text), QVariant::fromValue<qlonglong>(choice.value));
    }
    combo_->setCurrentIndex(
        combo_->findData(QVariant::fromValue<qlonglong>(edit_->CellValue(row, column))));
    PlaceOver(combo_, row, column);
}

void CEntryEditorDlg::PlaceOver(QWidget* editor, int row, int column) {
    const QRect cell = list_->visualRect(list_->model()->index(row, column));
    editor->setGeometry(cell.x(), cell.y(), std::max(cell.width(), 60),
                        std::max(cell.height(), editor->sizeHint().height()));
    editor->show();
    editor->raise();
    editor->setFocus();
}

void CEntryEditorDlg::HideCellEditors() {
    editRow_ = editColumn_ = -1;  // first, so that the edit's focus loss takes nothing
    combo_->hide();
    numberEdit_->hide();
}

// Moving to another row (Tab from the last cell, the arrow keys) ends the cell's edit as Enter
// does: a typed number is taken, and one refused keeps the cell open on its row.
void CEntryEditorDlg::LeaveEditedRow() {
    if (editRow_ >= 0 && numberEdit_->isVisible() && !TakeTypedNumber()) {
        const QSignalBlocker quiet(list_);
        list_->setCurrentCell(editRow_, editColumn_);
        ReturnToRefusedCell();
        return;
    }
    HideCellEditors();
}

void CEntryEditorDlg::TakeComboChoice(int index) {
    const int row = editRow_;
    const int column = editColumn_;
    if (row < 0 || index < 0) return;
    const qlonglong value = combo_->itemData(index).toLongLong();
    HideCellEditors();
    // The value the cell holds chosen again is no change: nothing to ask about or load.
    if (value != edit_->CellValue(row, column) && edit_->SetCell(row, column, value)) {
        FillRow(row);
        CellChanged();
    }
}

bool CEntryEditorDlg::TakeTypedNumber() {
    const int row = editRow_;
    const int column = editColumn_;
    if (row < 0 || !numberEdit_->isVisible()) return true;
    if (refusingNumber_) return false;
    if (numberEdit_->text() == refusedText_) return false;  // told already
    long long value = 0;
    if (!ReadTypedNumber(column, value)) return false;
    HideCellEditors();
    if (edit_->SetCell(row, column, value)) {
        FillRow(row);
        CellChanged();
    }
    return true;
}

// What is no number, or a number the cell's field cannot hold, is told the user with the cell's
// name; the cell editor stays open with what was typed, selected, so that the user corrects it.
bool CEntryEditorDlg::ReadTypedNumber(int column, long long& value) {
    const EntryRange range = edit_->Range(column);
    refusingNumber_ = true;
    DataExchange dx(UiOf(Program()), this, true);
    dx.Text(numberEdit_, value);
    dx.MinMax(value, range.lowest, range.highest);
    refusingNumber_ = false;
    if (dx.Failed()) refusedText_ = numberEdit_->text();
    return !dx.Failed();
}

void CEntryEditorDlg::CellChanged() {
    EnableControl(this, kButtonApply, true);
}

// Before the table's own buttons, each greyed where the device keeps no such table.
void CEntryEditorDlg::AddOtherTableButtons() {
    if (!LeadsToOtherTables()) return;
    const struct {
        int id;
        const char* caption;
        bool kept;
    } tables[] = {{kButtonSensorEntries, "&Sensor-Einträge...", comp->HasSensorTable()},
                  {kButtonTargetEntries, "&Target-Einträge...", comp->HasTargetTable()}};
    int at = 0;
    for (const auto& t : tables) {
        auto* button = CommandButton(new QPushButton(t.caption, this), t.id);
        button->setAutoDefault(false);
        button->setEnabled(t.kept);
        buttonRow_->insertWidget(at++, button);
    }
    buttonRow_->insertSpacing(at, 16);
}

// The other table's editor over this one, on the same device; what it applied counts as applied
// here, so that the caller takes its undo step, and this editor's commit starts over from it.
void CEntryEditorDlg::EditOtherTable(int id) {
    std::unique_ptr<CEntryEditorDlg> editor;
    if (id == kButtonSensorEntries) {
        editor = std::make_unique<CSensorEntryEditor>(this);
    } else {
        editor = std::make_unique<CTargetEntryEditor>(this);
    }
    editor->doc = doc;
    editor->comp = comp;
    editor->DoModal();
    if (editor->Applied()) {
        applied_ = true;
        CommitApplied();
    }
    if (editor->ChangedRecord()) changedRecord_ = true;
}

bool CEntryEditorDlg::OnCommand(int id) {
    switch (id) {
        case kButtonSensorEntries:
        case kButtonTargetEntries:
            if (LeadsToOtherTables() && edit_) EditOtherTable(id);
            return true;
        case kButtonNew:
            NewEntry();
            return true;
        case kButtonDelete:
            DeleteEntry();
            return true;
        case kButtonApply:
            ApplyChanges();
            return true;
        default:
            return Dialog::OnCommand(id);
    }
}

void CEntryEditorDlg::NewEntry() {
    if (!TakeTypedNumber()) {
        ReturnToRefusedCell();
        return;
    }
    if (!edit_ || !edit_->AppendRow()) return;
    HideCellEditors();
    const int row = list_->rowCount();
    list_->insertRow(row);
    list_->setItem(row, 0, new QTableWidgetItem(QStr(edit_->CellText(row, 0))));
    FillRow(row);
    CellChanged();
}

void CEntryEditorDlg::DeleteEntry() {
    const int row = list_->currentRow();
    if (!edit_ || row < 0 || !list_->selectionModel()->isRowSelected(row, {})) return;
    HideCellEditors();
    if (!edit_->DeleteRow(row)) return;
    list_->removeRow(row);
    CellChanged();
}

bool CEntryEditorDlg::ApplyChanges() {
    if (!edit_ || !TakeTypedNumber()) return false;
    HideCellEditors();
    edit_->Apply();
    applied_ = true;
    CommitApplied();
    RenumberRows();
    EnableControl(this, kButtonApply, false);
    return true;
}

void CEntryEditorDlg::CommitApplied() {
    if (commit_ && commit_->Commit()) changedRecord_ = true;
}

void CEntryEditorDlg::OnOK() {
    if (editRow_ >= 0 && numberEdit_->isVisible()) TakeTypedNumber();
}

// Changes the user keeps are applied before the window closes; while a cell holds a refused
// number, nothing is applied and the window stays open on that cell with every change in it.
void CEntryEditorDlg::OnCancel() {
    Ui& ui = UiOf(doc->Services());
    if (edit_ && (edit_->Changed() || CellTyped()) &&
        ShowMessage(ui, kTextDiscardChanges, MB_YESNO | MB_ICONQUESTION) != IDYES &&
        !ApplyChanges()) {
        ReturnToRefusedCell();
        return;
    }
    HideCellEditors();
    edit_.reset();
    Dialog::OnCancel();
}

// A number typed into the open cell is a change as well, though the cell takes it only when it is
// left: the window's close box and Escape leave it where it is.
bool CEntryEditorDlg::CellTyped() const {
    return editRow_ >= 0 && numberEdit_->isVisible() &&
           numberEdit_->text() != QString::number(edit_->CellValue(editRow_, editColumn_));
}

void CEntryEditorDlg::ReturnToRefusedCell() {
    if (!numberEdit_->isVisible()) return;
    numberEdit_->setFocus(Qt::OtherFocusReason);
    numberEdit_->selectAll();
}

std::unique_ptr<EntryTableEdit> CRoutingEntryEditor::MakeEdit() const {
    return MakeRoutingEntryEdit(*doc, *comp);
}

std::unique_ptr<EntryTableEdit> CSensorEntryEditor::MakeEdit() const {
    return MakeSensorEntryEdit(*doc, *comp);
}

std::unique_ptr<EntryTableEdit> CTargetEntryEditor::MakeEdit() const {
    return MakeTargetEntryEdit(*doc, *comp);
}
