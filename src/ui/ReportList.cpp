#include "ui/ReportList.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeWidget>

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
    if (list->columnCount() <= index) list->setColumnCount(index + 1);
    header->setText(index, heading);
    const int width =
        QFontMetrics(list->header()->font()).horizontalAdvance(heading) + kColumnPadding;
    list->setColumnWidth(index, width);
}

void InsertOrSetListItem(QTreeWidget* list, int row, int column, const QString& text,
                         const QColor& colour) {
    QTreeWidgetItem* item = list->topLevelItem(row);
    if (!item) item = new QTreeWidgetItem(list);
    item->setText(column, text);
    item->setForeground(column, colour);
}
