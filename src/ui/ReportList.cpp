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
    QStringList headings;
    for (int i = 0; i < list->columnCount(); ++i) headings << header->text(i);
    headings.insert(index, heading);
    list->setColumnCount(static_cast<int>(headings.size()));
    list->setHeaderLabels(headings);
    list->header()->setMinimumSectionSize(0);
    const QFontMetrics metrics(list->header()->font());
    list->setColumnWidth(index, metrics.horizontalAdvance(heading) + kColumnPadding);
}

void SetListColumnWidth(QTreeWidget* list, int index, int width) {
    list->setColumnHidden(index, width == 0);
    if (width > 0) list->setColumnWidth(index, width);
}

void InsertOrSetListItem(QTreeWidget* list, int row, int column, const QString& text,
                         const QColor& colour) {
    QTreeWidgetItem* item = list->topLevelItem(row);
    if (!item) item = new QTreeWidgetItem(list);
    item->setText(column, text);
    item->setForeground(column, colour);
}
