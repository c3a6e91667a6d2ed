/*
 * Builds flat QTreeWidget lists in which each row is a top-level item and the headings are the
 * texts of the header item. Columns are inserted first, then cells are written by row and column.
 * Sorting takes the items out and puts the same items back, so pointers to them stay valid.
 */
#include "ui/ReportList.h"

#include <algorithm>
#include <vector>

#include <QFontMetrics>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTreeWidget>

#include "ui/Controls.h"

namespace {
constexpr int kColumnPadding = 15;
}  // namespace

QTreeWidget* MakeReportList(QWidget* parent) {
    auto* list = new QTreeWidget(parent);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setColumnCount(0);
    list->header()->setStretchLastSection(false);
    return list;
}

void InsertListColumn(QTreeWidget* list, const QString& heading, int index) {
    QTreeWidgetItem* header = list->headerItem();
    QStringList headings;
    for (int i = 0; i < list->columnCount(); ++i) headings << header->text(i);
    headings.insert(index, heading);
    list->setColumnCount(static_cast<int>(headings.size()));
    list->setHeaderLabels(headings);
    // The style's minimum section size would otherwise widen a short column.
    list->header()->setMinimumSectionSize(0);
    const QFontMetrics metrics(list->header()->font());
    list->setColumnWidth(index, metrics.horizontalAdvance(heading) + kColumnPadding);
}

void SetListColumnWidth(QTreeWidget* list, int index, int width) {
    // A negative width shows the column and leaves its width as it was.
    list->setColumnHidden(index, width == 0);
    if (width > 0) list->setColumnWidth(index, width);
}

void InsertOrSetListItem(QTreeWidget* list, int row, int column, const QString& text,
                         const QColor& colour) {
    QTreeWidgetItem* item = list->topLevelItem(row);
    // An item made with the list as parent goes to the end: with 3 rows, asking for row 7 makes
    // row 3.
    if (!item) item = new QTreeWidgetItem(list);
    item->setText(column, text);
    item->setForeground(column, colour);
}

void SortListRows(QTreeWidget* list, int column, const ListTextCompare& compare, bool ascending) {
    const QSignalBlocker quiet(list);
    // Noted before the rows leave, since a removed item drops out of the selection.
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    struct Row {
        std::string text;
        QTreeWidgetItem* item;
    };
    std::vector<Row> rows;
    for (QTreeWidgetItem* item : list->invisibleRootItem()->takeChildren())
        rows.push_back({StdStr(item->text(column)), item});
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        const int result = compare(a.text, b.text);
        // Swapping the test instead of reversing the sorted rows keeps equal rows in their order
        // both ways.
        return ascending ? result < 0 : result > 0;
    });
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (const Row& row : rows) items.push_back(row.item);
    list->addTopLevelItems(items);
    for (QTreeWidgetItem* item : selected) item->setSelected(true);
}
