/*
 * Adds heading-sized columns to a tree widget and sets column widths, treating a width of 0 as
 * hidden.
 */
#include "ui/ListColumns.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeWidget>

namespace {
constexpr int kHeadingMargin = 15;
}  // namespace

void InsertListColumn(QTreeWidget* list, const QString& heading, int index) {
    QTreeWidgetItem* header = list->headerItem();
    QStringList headings;
    for (int i = 0; i < list->columnCount(); ++i) headings << header->text(i);
    headings.insert(index, heading);
    list->setColumnCount(static_cast<int>(headings.size()));
    list->setHeaderLabels(headings);
    // Without this the header's own minimum could make a column with a short heading wider than
    // asked.
    list->header()->setMinimumSectionSize(0);
    const QFontMetrics metrics(list->header()->font());
    list->setColumnWidth(index, metrics.horizontalAdvance(heading) + kHeadingMargin);
}

void SetListColumnWidth(QTreeWidget* list, int index, int width) {
    list->setColumnHidden(index, width == 0);
    // A negative width only unhides the column, at the width it had.
    if (width > 0) list->setColumnWidth(index, width);
}
