/*
 * Connects area nodes with the items of a Qt tree. Each item made by InsertItem carries a plain
 * pointer to its node in the user role of column 0; AreaOf reads it back, and recaptioning and
 * searching walk the items with ForEachItem and rely on it. The items do not own the nodes, so a
 * node must outlive its item's use.
 */
#include "app/AreaTreeItems.h"

#include <algorithm>

#include <QPainter>
#include <QPixmap>
#include <QTreeWidget>

#include "ui/Controls.h"
#include "ui/QtUi.h"

QIcon AreaIcon(int image) {
    static const QColor colours[] = {QColor(70, 110, 170), QColor(220, 170, 60),
                                     QColor(120, 170, 90), QColor(170, 120, 170),
                                     QColor(150, 150, 150)};
    // Numbers out of range take the nearest end: 7 draws as 4, and -1 as 0.
    const int index = std::clamp(image, 0, 4);
    QPixmap pixmap(16, 16);
    // A new pixmap has undefined contents, so it is cleared before drawing.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(colours[index].darker(150));
    p.setBrush(colours[index]);
    // Image 0 is a house shape; the others share a folder shape and differ in colour.
    if (index == 0) {
        p.drawPolygon(
            QPolygon({QPoint(2, 8), QPoint(8, 2), QPoint(14, 8), QPoint(14, 14), QPoint(2, 14)}));
    } else {
        p.drawRoundedRect(QRect(1, 4, 14, 10), 2, 2);
        p.drawRect(QRect(1, 2, 6, 3));
    }
    return QIcon(pixmap);
}

AreaTreeControl::Item AreaTreeWidget::InsertItem(Item parent, const std::string& caption, int image,
                                                 int, CLevel* node) {
    // A null parent makes a top-level item.
    auto* item = parent ? new QTreeWidgetItem(static_cast<QTreeWidgetItem*>(parent))
                        : new QTreeWidgetItem(tree_);
    item->setText(0, QStr(caption));
    item->setIcon(0, AreaIcon(image));
    // Stored as void*, so it must be read as void* too; AreaOf does that.
    item->setData(0, Qt::UserRole, QVariant::fromValue<void*>(node));
    return item;
}

void AreaTreeWidget::Expand(Item item) {
    if (item) static_cast<QTreeWidgetItem*>(item)->setExpanded(true);
}

// Gives null for a null item and for an item without a stored node.
CLevel* AreaOf(const QTreeWidgetItem* item) {
    return item ? static_cast<CLevel*>(item->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

// Visits a parent before its children. The visitor must not delete the item it is given, because
// its children are read afterwards.
void ForEachItem(QTreeWidgetItem* item, const std::function<void(QTreeWidgetItem*)>& visit) {
    visit(item);
    for (int i = 0; i < item->childCount(); ++i) ForEachItem(item->child(i), visit);
}

void RecaptionAreaItems(QTreeWidget* tree, bool withIndices) {
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        ForEachItem(tree->topLevelItem(i), [withIndices](QTreeWidgetItem* item) {
            if (const CLevel* node = AreaOf(item))
                item->setText(0, QStr(node->GetCaption(withIndices)));
        });
    }
    tree->viewport()->update();
}

QTreeWidgetItem* ItemOfArea(QTreeWidget* tree, const CLevel* node) {
    QTreeWidgetItem* found = nullptr;
    for (int i = 0; i < tree->topLevelItemCount() && !found; ++i) {
        ForEachItem(tree->topLevelItem(i), [&](QTreeWidgetItem* item) {
            // ForEachItem cannot stop early, so the test of found keeps the first match while the
            // rest of that branch is still walked.
            if (!found && AreaOf(item) == node) found = item;
        });
    }
    return found;
}
