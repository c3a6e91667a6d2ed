#pragma once
// Lists in report view (a row per item, columns with headings) as the device dialogs fill them.

#include <functional>
#include <string>

#include <QColor>
#include <QString>

class QTreeWidget;
class QWidget;

// A report-view list without tree decoration, sorting or editing.
QTreeWidget* MakeReportList(QWidget* parent);
// Inserts a column with the heading at `index` (the columns from there on move right); its width
// is the heading's text width plus 15 pixels.
void InsertListColumn(QTreeWidget* list, const QString& heading, int index);
// Sets the column's width; 0 hides the column, any other width shows it.
void SetListColumnWidth(QTreeWidget* list, int index, int width);
// Sets the text of (row, column) in the given colour; row == the row count appends a row.
void InsertOrSetListItem(QTreeWidget* list, int row, int column, const QString& text,
                         const QColor& colour = Qt::black);

// Re-orders the list's rows stably by `compare` on the column's texts (<0, 0, >0); ascending false
// inverts it. The rows leave and re-enter the list quietly: the selected rows stay selected and no
// selection change is reported, so that sorting hundreds of rows does not refill what follows it.
using ListTextCompare = std::function<int(const std::string&, const std::string&)>;
void SortListRows(QTreeWidget* list, int column, const ListTextCompare& compare, bool ascending);
