#pragma once
// Report-view columns of a list: a column as wide as its heading's text plus a margin, and the
// width settings that hide a column (width 0) or show it again.

#include <QString>

class QTreeWidget;

// Inserts a column with the heading at `index`; its width is the heading's text width plus
// 15 pixels. (A list that is to get only such columns starts with setColumnCount(0).)
void InsertListColumn(QTreeWidget* list, const QString& heading, int index);

// Sets the column's width; 0 hides the column, any other width shows it.
void SetListColumnWidth(QTreeWidget* list, int index, int width);
