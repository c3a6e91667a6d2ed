/*
 * Shows a copy of the project's area tree and links it with the plan in both directions. Choosing
 * an item puts a filter for its node on the plan, and selecting devices on the plan sets their
 * areas in bold. Items and filter point to nodes of the bar's copy without owning them, so the
 * filter has to leave the plan before the copy is replaced or destroyed. The view holds callbacks
 * and a drop target that refer to the bar; the destructor takes them back if the view still
 * exists.
 */
#include "app/AreaDialogBar.h"
#include "app/MenuSituations.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/AreaTreeItems.h"
#include "app/PlanModes.h"
#include "app/ZinkoView.h"
#include "comm/GatewayTransport.h"
#include "model/LongOperations.h"
#include "model/PlanFilter.h"
#include "model/Topology.h"
#include "model/UndoHistory.h"
#include "model/ZinkoDoc.h"
#include "routing/AreaMenuCommands.h"
#include "ui/Controls.h"
#include "ui/QtUi.h"

namespace {

// The index of the last colour in AreaIcon, used for the entry of devices without an area.
constexpr int kNoAreaImage = 4;

void SetBold(QTreeWidgetItem* item, bool bold) {
    QFont font = item->font(0);
    // Skips items already in the wanted state, so they are not changed and repainted for nothing.
    if (font.bold() == bold) return;
    font.setBold(bold);
    item->setFont(0, font);
}

// Maps an entry by its contents: one with a submenu recurses, one with command 0 becomes a
// separator, and the rest become actions. The command number travels in the action's data, where
// ShowAreaMenu reads it back after the choice.
void AddEntries(QMenu& menu, const std::vector<AreaMenuEntry>& entries) {
    for (const AreaMenuEntry& entry : entries) {
        if (!entry.submenu.empty()) {
            AddEntries(*menu.addMenu(QStr(entry.text)), entry.submenu);
        } else if (entry.command == 0) {
            menu.addSeparator();
        } else {
            QAction* action = menu.addAction(QStr(entry.text));
            action->setData(entry.command);
            action->setEnabled(entry.enabled);
            // Only an entry that is ticked now is made checkable; the others stay plain actions
            // without a check box.
            action->setCheckable(entry.checked);
            action->setChecked(entry.checked);
        }
    }
}

}  // namespace

// ==== AreaTreeCtrl ==============================================================================

AreaTreeCtrl::AreaTreeCtrl(AreaDialogBar& bar) : QTreeWidget(&bar), bar_(bar) {
    SetControlId(this, AreaDialogBar::kTree);
    setHeaderHidden(true);
}

// Marks add up: a call with a path makes one more item bold and clears none, so a caller that
// wants a fresh set first passes -1 three times. Nodes of depth 0 are left out both ways, which
// keeps the project's own item from turning bold when a path leads no further than the root.
void AreaTreeCtrl::MarkArea(std::int32_t area1, std::int32_t area2, std::int32_t area3) {
    if (area1 == -1 && area2 == -1 && area3 == -1) {
        for (int i = 0; i < topLevelItemCount(); ++i) {
            ForEachItem(topLevelItem(i), [](QTreeWidgetItem* item) {
                if (const CLevel* node = AreaOf(item); node && node->depth > 0)
                    SetBold(item, false);
            });
        }
        return;
    }
    QTreeWidgetItem* item = bar_.ItemOfPath(area1, area2, area3);
    if (const CLevel* node = AreaOf(item); node && node->depth > 0) SetBold(item, true);
}

// The search compares pointers, so the node must come from the bar's copy of the tree; a node of
// the document itself is not found and counts as unmarked. The const_cast is there because
// ItemOfArea takes a non-const tree, though it only reads it.
bool AreaTreeCtrl::IsMarked(const CLevel* node) const {
    const QTreeWidgetItem* item = ItemOfArea(const_cast<AreaTreeCtrl*>(this), node);
    return item && item->font(0).bold();
}

// The highlight is held as a persistent index: a rebuild of the tree (undo, redo, a new or opened
// project) deletes the items, and the index then points nowhere instead of at a freed item.
void AreaTreeCtrl::SetDropHighlight(QTreeWidgetItem* item) {
    QTreeWidgetItem* shown = DropHighlight();
    if (item == shown) return;
    // An empty brush gives the item back its normal background; this must come before dropIndex_
    // is overwritten, which is the only record of the old item.
    if (shown) shown->setBackground(0, QBrush());
    dropIndex_ = item ? QPersistentModelIndex(indexFromItem(item)) : QPersistentModelIndex();
    if (item) item->setBackground(0, palette().highlight());
}

QTreeWidgetItem* AreaTreeCtrl::DropHighlight() const {
    return dropIndex_.isValid() ? itemFromIndex(dropIndex_) : nullptr;
}

// A right click is not passed on to QTreeWidget but handled here in full; on empty space it does
// nothing.
void AreaTreeCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::RightButton) {
        QTreeWidget::mousePressEvent(event);
        return;
    }
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    // While a pick waits, the area's commands would change the project it belongs to.
    ProgramState& state = bar_.View().Services().State();
    if (!item || IsTransferRunning(state) || IsPicking(Modes(state))) return;
    // Making the item current first filters the plan to that area, so the plan already shows what
    // the menu will act on.
    setCurrentItem(item);
    bar_.ShowAreaMenu(item, event->globalPosition().toPoint());
}

// ==== AreaDialogBar =============================================================================

AreaDialogBar::AreaDialogBar(CZinkoView& view, QWidget* parent)
    : QWidget(parent), view_(view), viewAlive_(&view), tree_(new AreaTreeCtrl(*this)) {
    SetControlId(this, kResource);
    indices_ = Numbered(new QCheckBox("Zeige Bereichs-Indizes", this), kCheckIndices);
    subAreaFrames_ =
        Numbered(new QCheckBox("Zeige Rahmen untergeordneter Bereiche", this), kCheckSubAreaFrames);
    // Set before the signal is connected, so this does not refresh the views during construction.
    subAreaFrames_->setChecked(true);
    auto* close = Numbered(new QToolButton(this), kCloseButton);
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setAutoRaise(true);
    close->setToolTip("Ausblenden");

    auto* head = new QHBoxLayout;
    head->addWidget(indices_, 1);
    head->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(head);
    layout->addWidget(subAreaFrames_);
    layout->addWidget(tree_, 1);

    // The one handler of the button: the bar's dock goes out of sight, and with it the filter.
    connect(close, &QToolButton::clicked, this, [this] {
        if (QWidget* dock = parentWidget()) dock->hide();
    });
    // Only the captions change; the tree is not rebuilt, so selection, expansion and bold marks
    // stay.
    connect(indices_, &QCheckBox::toggled, this,
            [this](bool on) { RecaptionAreaItems(tree_, on); });
    connect(subAreaFrames_, &QCheckBox::toggled, this, [this] { view_.UpdateAllViews(); });
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { OnSelectionChanged(); });
    // These callbacks and the drop target hold a plain pointer to the bar, so each one set here
    // must be reset in the destructor.
    view_.selectedAreaNode = [this] { return SelectedNode(); };
    view_.clearAreaMarks = [this] { tree_->MarkArea(-1, -1, -1); };
    view_.Plan()->dropTarget = this;
    connect(view_.Plan(), &CPlanListCtrl::selectionChanged, this, [this] { MarkPlanSelection(); });
}

AreaDialogBar::~AreaDialogBar() {
    // The tree goes after this object; what it signals then must not reach the bar.
    tree_->disconnect(this);
    // The main window may have taken the view down first.
    if (!viewAlive_) return;
    // The area filter points into the tree copy that goes with the bar.
    view_.DeletePlanObjects(FilterOwner());
    view_.Plan()->dropTarget = nullptr;
    view_.selectedAreaNode = nullptr;
    view_.clearAreaMarks = nullptr;
}

bool AreaDialogBar::ShowsSubAreaFrames() const {
    return subAreaFrames_->isChecked();
}

CLevel* AreaDialogBar::SelectedNode() const {
    return AreaOf(tree_->currentItem());
}

// Walks down from the project item one level per number and stops at the first number that is 0 or
// less, or that has no matching child. For 2, 5, 0 it goes to area 2, then to its child 5, and
// returns that item. If area 2 had no child 5, the item of area 2 would be returned, so a result
// does not prove that the whole path exists. The result is null only when the tree is empty.
QTreeWidgetItem* AreaDialogBar::ItemOfPath(std::int32_t area1, std::int32_t area2,
                                           std::int32_t area3) const {
    QTreeWidgetItem* item = tree_->topLevelItem(0);
    for (std::int32_t number : {area1, area2, area3}) {
        if (!item || number <= 0) break;
        QTreeWidgetItem* found = nullptr;
        for (int i = 0; i < item->childCount() && !found; ++i) {
            const CLevel* node = AreaOf(item->child(i));
            if (node && node->number == number) found = item->child(i);
        }
        if (!found) break;
        item = found;
    }
    return item;
}

// Signals stay blocked throughout, because clearing and refilling the tree would otherwise run
// OnSelectionChanged while nodes are being replaced. It is therefore called by hand at the end,
// once the new project item is current.
void AreaDialogBar::RebuildTree() {
    CZinkoDoc* doc = view_.Document();
    const QSignalBlocker quiet(tree_);
    // The plan's area filter points into the copy that goes now.
    view_.DeletePlanObjects(FilterOwner());
    tree_->clear();
    // noArea_ was built with the copy's root as its parent, so it goes first; the declaration
    // order in the class gives the same sequence on destruction.
    noArea_.reset();
    treeCopy_.reset();
    if (!doc || !doc->rootLevel) return;
    AreaTreeWidget control(tree_);
    treeCopy_ = doc->rootLevel->CloneTree(&control, nullptr, nullptr, indices_->isChecked());
    noArea_ = std::make_unique<CLevel>(CLevel::kNoAreaNumber, 1, 0, treeCopy_.get(), nullptr);
    noArea_->ownerDocument = treeCopy_->ownerDocument;
    if (QTreeWidgetItem* project = tree_->topLevelItem(0)) {
        auto* item = new QTreeWidgetItem;
        item->setText(0, QStr(noArea_->GetCaption(false)));
        item->setIcon(0, AreaIcon(kNoAreaImage));
        item->setData(0, Qt::UserRole, QVariant::fromValue<void*>(noArea_.get()));
        // Position 0 puts the entry above the project's areas.
        project->insertChild(0, item);
        project->setExpanded(true);
    }
    tree_->setCurrentItem(tree_->topLevelItem(0));
    OnSelectionChanged();
}

// Can still be called while the main window is being taken down, hence the check that the view is
// alive.
void AreaDialogBar::OnHidden() {
    if (!viewAlive_) return;
    view_.DeletePlanObjects(FilterOwner());
    view_.UpdateAllViews();
}

// The plan shows the chosen area; in selection mode the selection starts anew.
void AreaDialogBar::OnSelectionChanged() {
    // Removing by owner before adding keeps at most one filter from this bar on the plan. With no
    // current item none is added, and the plan is no longer restricted by the bar.
    view_.DeletePlanObjects(FilterOwner());
    if (const CLevel* node = SelectedNode())
        view_.AddPlanObject(std::make_unique<CAreaPlanFilter>(node, FilterOwner()));
    if (Modes(view_.Services().State()).selection) view_.Plan()->ClearItemSelection();
    view_.UpdateAllViews();
}

// The bar shows where the devices chosen on the plan lie.
void AreaDialogBar::MarkPlanSelection() {
    // A hidden bar leaves its marks as they are.
    if (!isVisible()) return;
    tree_->MarkArea(-1, -1, -1);
    CPlanListCtrl* plan = view_.Plan();
    for (int i = 0; i < plan->ItemCount(); ++i) {
        if (!plan->IsItemSelected(i)) continue;
        const CComp* comp = plan->ItemComp(i);
        tree_->MarkArea(comp->area1, comp->area2, comp->area3);
    }
}

// --- dragging devices onto an area --------------------------------------------------------------

QTreeWidgetItem* AreaDialogBar::ItemAt(QPoint globalPoint) const {
    // itemAt expects viewport coordinates, unlike the rect tests in DragOver and Drop, which use
    // those of the whole tree widget.
    return tree_->itemAt(tree_->viewport()->mapFromGlobal(globalPoint));
}

// Returns whether the point lies on the visible tree, not whether it hits an area: over blank
// space the highlight is cleared but the result is still true.
bool AreaDialogBar::DragOver(QPoint globalPoint) {
    if (!isVisible() || !tree_->rect().contains(tree_->mapFromGlobal(globalPoint))) {
        tree_->SetDropHighlight(nullptr);
        return false;
    }
    tree_->SetDropHighlight(ItemAt(globalPoint));
    return true;
}

// True means the drop landed on the tree and is used up, even if it hit no item or no device was
// assigned. Only a real assignment marks the document modified, refreshes the views and then takes
// the undo snapshot, which so contains the new areas.
bool AreaDialogBar::Drop(QPoint globalPoint, const std::vector<CComp*>& comps) {
    if (!isVisible() || !tree_->rect().contains(tree_->mapFromGlobal(globalPoint))) return false;
    const CLevel* node = AreaOf(ItemAt(globalPoint));
    CZinkoDoc* doc = view_.Document();
    if (node && doc && AssignDroppedDevices(UiOf(doc->Services()), *node, comps)) {
        doc->SetModifiedFlag();
        view_.UpdateAllViews();
        PushUndoSnapshot(doc->Services(), false);
    }
    return true;
}

void AreaDialogBar::DragEnd() {
    tree_->SetDropHighlight(nullptr);
}

// --- the area menu ------------------------------------------------------------------------------

void AreaDialogBar::ShowAreaMenu(QTreeWidgetItem* item, QPoint globalPoint) {
    CLevel* node = AreaOf(item);
    CZinkoDoc* doc = view_.Document();
    if (!node || !doc) return;
    const bool gatewayOpen = GatewayIsOpen(doc->State());
    const std::vector<AreaMenuEntry> entries = BuildAreaMenu(*doc, *node, gatewayOpen);
    if (entries.empty()) return;
    QMenu menu(tree_);
    AddEntries(menu, entries);
    // Runs after the menu is filled, since it works on the finished entries.
    GreyRefusedEntries(menu, CommandMenu::AreaBar, doc->Services(), gatewayOpen);
    const QAction* chosen = menu.exec(globalPoint);
    // Closing the menu without a choice gives null and runs no command.
    if (!chosen) return;
    CPlanListCtrl* plan = view_.Plan();
    const bool half = Modes(doc->State()).zoom50;
    // The copy buffer keeps full-size plan rectangles.
    auto iconRect = [plan, half](const CComp& comp) {
        int index = -1;
        QRect r = plan->FindItemByCompId(comp.id, &index) ? plan->ItemIconRect(index)
                                                          : QRect(comp.x, comp.y, 1, 1);
        // Converts from the half-size plan: a 32 by 32 icon at (100, 60) becomes one of 64 by 64
        // at (192, 112).
        if (half) r = QRect(r.topLeft() * 2 - QPoint(8, 8), r.size() * 2);
        // QRect's right and bottom are the last pixels inside, so 1 is added to get exclusive
        // edges; the example gives 192, 112, 256, 176.
        return PlanRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    };
    RunAreaMenuCommand(*doc, *node, chosen->data().toInt(), iconRect);
    view_.UpdateAllViews();
}
