#pragma once
// The table of an entry editor worked as the user works it: a click on a cell selects its row, a
// click into the selected row opens the cell's editor.

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QTableWidget>
#include <QTest>

#include "app/RoutingEntryEditors.h"

// For the fixtures of the tests that edit entries in the table.
struct EntryEditorCells {
    static QTableWidget* List(CEntryEditorDlg& editor) {
        return editor.Control<QTableWidget>(CEntryEditorDlg::kList);
    }
    static void ClickCell(CEntryEditorDlg& editor, int row, int column) {
        QTableWidget* list = List(editor);
        const QModelIndex index = list->model()->index(row, column);
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    }
    // One click into the selected row opens the cell's editor; a second would land on it.
    static void OpenCell(CEntryEditorDlg& editor, int row, int column) {
        if (!List(editor)->selectionModel()->isRowSelected(row, {})) ClickCell(editor, row, column);
        ClickCell(editor, row, column);
    }
};
