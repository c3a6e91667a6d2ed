#pragma once
// "Topologie": the bar at the left of the main window that shows the project's area tree. Choosing
// an area filters the plan to its devices; devices dragged from the plan onto an area are put
// into it; a right click opens the area's menu. The bar keeps its own copy of the tree, rebuilt
// whenever it is shown or the topology changed.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <QPersistentModelIndex>
#include <QPointer>
#include <QTreeWidget>
#include <QWidget>

#include "app/PlanListCtrl.h"
#include "app/ZinkoView.h"

class CLevel;
class CZinkoDoc;
class CZinkoView;
class QCheckBox;
class AreaDialogBar;

class AreaTreeCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit AreaTreeCtrl(AreaDialogBar& bar);

    // Makes the item of the path bold (a path ending in 0 or -1 stops at the level above);
    // -1, -1, -1 clears the bold state of every area.
    void MarkArea(std::int32_t area1, std::int32_t area2, std::int32_t area3);
    bool IsMarked(const CLevel* node) const;

    // The item a drag of devices points at (shown highlighted); null for none.
    void SetDropHighlight(QTreeWidgetItem* item);
    QTreeWidgetItem* DropHighlight() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    AreaDialogBar& bar_;
    QPersistentModelIndex dropIndex_;
};

class AreaDialogBar : public QWidget, public PlanDropTarget {
    Q_OBJECT
public:
    static constexpr int kResource = 339;
    static constexpr int kTree = 1000;
    static constexpr int kCheckIndices = 1001;
    static constexpr int kCheckSubAreaFrames = 1002;
    static constexpr int kCloseButton = 2790;

    AreaDialogBar(CZinkoView& view, QWidget* parent = nullptr);
    ~AreaDialogBar() override;

    AreaTreeCtrl* Tree() const { return tree_; }
    CZinkoView& View() const { return view_; }
    // The view frames the devices of the sub-areas too.
    bool ShowsSubAreaFrames() const;
    CLevel* SelectedNode() const;
    // The item of the node with the path (the project for 0, 0, 0).
    QTreeWidgetItem* ItemOfPath(std::int32_t area1, std::int32_t area2, std::int32_t area3) const;

    // The project's tree again (on show and after the topology changed).
    void RebuildTree();
    // The bar went out of sight: the plan shows every device again.
    void OnHidden();

    // --- PlanDropTarget ---
    bool DragOver(QPoint globalPoint) override;
    bool Drop(QPoint globalPoint, const std::vector<CComp*>& comps) override;
    void DragEnd() override;

    // The area menu of the item (right click).
    void ShowAreaMenu(QTreeWidgetItem* item, QPoint globalPoint);

private:
    void OnSelectionChanged();
    void MarkPlanSelection();
    QTreeWidgetItem* ItemAt(QPoint globalPoint) const;
    std::intptr_t FilterOwner() const { return reinterpret_cast<std::intptr_t>(this); }

    CZinkoView& view_;
    QPointer<CZinkoView> viewAlive_;
    AreaTreeCtrl* tree_;
    QCheckBox* indices_;
    QCheckBox* subAreaFrames_;
    std::unique_ptr<CLevel> treeCopy_;  // the bar's own copy of the project's tree
    std::unique_ptr<CLevel> noArea_;    // "Keine Zuweisung", below the copy's root
};
