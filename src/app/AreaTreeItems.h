#pragma once
// Tree widgets that show an area tree: one item per node, carrying its node, with the icon of its
// depth (0 project, 1..3 areas, 4 the node of devices without an area).

#include <functional>

#include <QIcon>

#include "model/Level.h"

class QTreeWidget;
class QTreeWidgetItem;

QIcon AreaIcon(int image);

class AreaTreeWidget final : public AreaTreeControl {
public:
    explicit AreaTreeWidget(QTreeWidget* tree) : tree_(tree) {}
    Item InsertItem(Item parent, const std::string& caption, int image, int selectedImage,
                    CLevel* node) override;
    void Expand(Item item) override;

private:
    QTreeWidget* tree_;
};

// The node the item carries; null for none.
CLevel* AreaOf(const QTreeWidgetItem* item);
// The item and everything below it, parents first.
void ForEachItem(QTreeWidgetItem* item, const std::function<void(QTreeWidgetItem*)>& visit);
// Every item's caption again, with or without the area numbers.
void RecaptionAreaItems(QTreeWidget* tree, bool withIndices);
// The item that carries the node; null when none does.
QTreeWidgetItem* ItemOfArea(QTreeWidget* tree, const CLevel* node);
