/*
 * Shows the project's components on a scrollable plan. OnDraw empties the plan, refills it with
 * the components that pass ShowsComp and then builds the area frames, which the document holds;
 * the frames come last because their bounds are taken from the icons on the plan. The area tree is
 * reached through hooks that may be unset, so each is tested before its call. During a drag,
 * AutoScrollTowards sets direction and pace, and a timer repeats ScrollStep until StopAutoScroll.
 */
#include "app/ZinkoView.h"

#include <QScrollBar>

#include "app/CommandIds.h"
#include "app/PlanListCtrl.h"
#include "app/PlanModes.h"
#include "model/Level.h"

namespace {
constexpr int kAreaFrameLift = 16;
constexpr std::uint32_t kAreaFrameColour = 0x0080FF;  // orange, blue-green-red order
constexpr int kScrollRestStep = 5;
constexpr int kScrollRestInterval = 500;
constexpr int kScrollFastInterval = 2;
constexpr int kScrollMaxStep = 40;
}  // namespace

// The plan is built before the members declared after it, so its constructor must not reach into
// the view's scroll state.
CZinkoView::CZinkoView(ProgramServices& services, QWidget* parent)
    : QScrollArea(parent), services_(services), plan_(new CPlanListCtrl(this)) {
    setWidget(plan_);
    setWidgetResizable(false);
    setFrameShape(QFrame::NoFrame);
    setBackgroundRole(QPalette::Base);
    scrollTimer_.setSingleShot(false);
    connect(&scrollTimer_, &QTimer::timeout, this, [this] { ScrollStep(); });
    OnCommand(cmd::kEnlargeWindow, [this] { SetPlanScrollSizes(0, 0); });
}

CZinkoView::~CZinkoView() {
    // The document may have another view by now; only a link that still points here is cut.
    if (doc_ && doc_->view == this) doc_->view = nullptr;
}

// Null just detaches the view. The document is not owned, so it must be detached before it is
// destroyed.
void CZinkoView::SetDocument(CZinkoDoc* doc) {
    if (doc_ && doc_->view == this) doc_->view = nullptr;
    doc_ = doc;
    plan_->SetDocument(doc);
    if (doc_) doc_->view = this;
}

void CZinkoView::OnInitialUpdate() {
    // Only the first call switches the half zoom off; later ones leave the mode alone and just
    // reset cursor and scroll position.
    if (firstUpdate_) {
        firstUpdate_ = false;
        Modes(Services().State()).zoom50 = false;
        plan_->ApplyZoom();
    }
    plan_->unsetCursor();
    SetScrollPosition(QPoint(0, 0));
}

// --- drawing ------------------------------------------------------------------------------------

bool CZinkoView::PassesAreaFilter(const CComp& comp) const {
    // Several area filters add up: a component must pass each of them. Other kinds are ignored
    // here, and without an area filter everything passes.
    for (const auto& object : planObjects_) {
        if (object->kind == CPlanFilter::kAreaFilter && !object->Passes(comp)) return false;
    }
    return true;
}

bool CZinkoView::ShowsComp(const CComp& comp) const {
    return !comp.wrongPassword && !comp.badVersion && PassesAreaFilter(comp);
}

CLevel* CZinkoView::FirstFramedArea() const {
    if (!areaBarFlag || !areaBarFlag() || !selectedAreaNode) return nullptr;
    CLevel* node = selectedAreaNode();
    if (!node) return nullptr;
    const bool treeVisible = areaBarVisible && areaBarVisible();
    // A chosen node numbered 0 is framed itself, along with the siblings after it, while the tree
    // is visible; otherwise the walk starts at the node's first child, which is null for a node
    // without children.
    return node->number == 0 && treeVisible ? node : node->GetFirstChild();
}

bool CZinkoView::InFramedArea(const CComp& comp) const {
    for (CLevel* area = FirstFramedArea(); area; area = area->nextSibling) {
        if (area->HoldsComp(comp, false)) return true;
    }
    return false;
}

void CZinkoView::ClearAreaMarks() {
    if (areaBarVisible && areaBarVisible() && clearAreaMarks) clearAreaMarks();
}

void CZinkoView::OnDraw() {
    plan_->RemoveAllComps();
    ClearAreaMarks();
    if (!doc_) return;
    const bool selecting = Modes(doc_->State()).selection;
    const std::vector<CComp*> selected = plan_->Selection();
    for (const auto& comp : doc_->comps) {
        if (!ShowsComp(*comp)) continue;
        plan_->AddComp(comp.get());
        if (selecting && std::find(selected.begin(), selected.end(), comp.get()) != selected.end()) {
            plan_->SelectItem(plan_->ItemCount() - 1, true);
        }
    }
    // AddAreaFrames only appends, so the last drawing's frames must go first or they would pile
    // up.
    doc_->DeleteAreaFrames();
    AddAreaFrames();
}

// Orange frames around the devices of each area below the node chosen in the area-tree bar.
void CZinkoView::AddAreaFrames() {
    for (CLevel* area = FirstFramedArea(); area; area = area->nextSibling) {
        std::vector<CComp*> comps;
        area->CollectComps(comps, -1, false);
        QRect bounds;
        for (CComp* comp : comps) {
            int index = -1;
            // Devices the filter kept off the plan are not found and do not widen the frame.
            if (plan_->FindItemByCompId(comp->id, &index)) bounds = bounds.united(plan_->ItemIconRect(index));
        }
        if (bounds.isNull()) continue;
        // Leaves room above the icons, but never beyond the plan's top: 50 becomes 34, 10 becomes
        // 0.
        bounds.setTop(std::max(bounds.top() - kAreaFrameLift, 0));
        // QRect's right and bottom are inclusive, hence the 1: left 10 and width 20 give right()
        // 29, stored as 30.
        const PlanRect rect{bounds.left(), bounds.top(), bounds.right() + 1, bounds.bottom() + 1};
        const std::uint32_t colour = MakeRgb(kAreaFrameColour & 0xFF, (kAreaFrameColour >> 8) & 0xFF,
                                             (kAreaFrameColour >> 16) & 0xFF);
        doc_->areaFrames.push_back(
            std::make_unique<CGroupFrame>(area->GetCaption(true), rect, colour, false, true));
    }
}

void CZinkoView::UpdateAllViews() {
    plan_->ForgetPictureImage();
    OnDraw();
    plan_->update();
    viewport()->update();
}

// --- plan objects -------------------------------------------------------------------------------

void CZinkoView::AddPlanObject(std::unique_ptr<CPlanFilter> object) {
    if (object) planObjects_.push_back(std::move(object));
}

void CZinkoView::DeletePlanObjects(std::intptr_t owner) {
    // Walks backwards; erase returns the position behind the removed element, so the next
    // decrement lands on the one before it.
    for (auto it = planObjects_.end(); it != planObjects_.begin();) {
        --it;
        if (owner == 0 || (*it)->owner == owner) it = planObjects_.erase(it);
    }
}

// --- scrolling ----------------------------------------------------------------------------------

QPoint CZinkoView::ScrollPosition() const {
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void CZinkoView::SetScrollPosition(QPoint position) {
    horizontalScrollBar()->setValue(position.x());
    verticalScrollBar()->setValue(position.y());
}

QRect CZinkoView::VisiblePlanRect() const {
    return QRect(ScrollPosition(), viewport()->size());
}

void CZinkoView::AutoScrollTowards(QPoint point) {
    const QRect area = viewport()->rect();
    QPoint target = ScrollPosition();
    const int s = scrollStep_;
    if (point.x() >= area.right() - s) target.rx() += s;
    if (point.x() < area.left() + s) target.rx() -= s;
    if (point.y() >= area.bottom() - s) target.ry() += s;
    if (point.y() < area.top() + s) target.ry() -= s;
    target.setX(std::clamp(target.x(), 0, horizontalScrollBar()->maximum()));
    target.setY(std::clamp(target.y(), 0, verticalScrollBar()->maximum()));
    // Either the point is away from the edges or the plan is at its end; stopping also resets the
    // pace.
    if (target == ScrollPosition()) {
        StopAutoScroll();
        return;
    }
    // Holds the offset of one tick, not a position.
    scrollTarget_ = target - ScrollPosition();
    // Each call shortens the interval: 500, 450 and so on down to 50, then straight to 2 ms, where
    // the tick count starts afresh.
    if (scrollInterval_ > 50) {
        scrollInterval_ -= 50;
    } else if (scrollInterval_ != kScrollFastInterval) {
        scrollInterval_ = kScrollFastInterval;
        scrollTicks_ = 0;
    }
    // At full speed the step grows by 5 after more than 100 ticks, up to 40; it also widens the
    // edge zone tested above.
    if (scrollInterval_ == kScrollFastInterval && scrollTicks_ > 100) {
        scrollStep_ = std::min(scrollStep_ + 5, kScrollMaxStep);
        scrollTicks_ = 0;
    }
    scrollTimer_.start(scrollInterval_);
}

void CZinkoView::ScrollStep() {
    ++scrollTicks_;
    const QPoint before = ScrollPosition();
    SetScrollPosition(before + scrollTarget_);
    // The scroll bars clamp the position, so the plan is told the distance really moved, which may
    // be shorter than the offset.
    plan_->FollowAutoScroll(ScrollPosition() - before);
}

void CZinkoView::StopAutoScroll() {
    scrollTimer_.stop();
    scrollInterval_ = kScrollRestInterval;
    scrollStep_ = kScrollRestStep;
}

// --- DocumentView -------------------------------------------------------------------------------

void CZinkoView::ClearIconList() {
    plan_->ForgetAllComps();
}

// The plan keeps its fixed size; the arguments do not matter.
void CZinkoView::SetPlanScrollSizes(std::int32_t, std::int32_t) {
    plan_->ApplyZoom();
}

NoteWindowParent* CZinkoView::NoteParent() {
    return plan_;
}

// The note windows are children of the plan and scroll with it: nothing to add.
PlanPoint CZinkoView::ScrollOffset() const {
    return {};
}

void CZinkoView::RefreshAreaBar() {
    if (refreshAreaTree) refreshAreaTree();
}

void CZinkoView::TitleChanged() {
    if (refreshTitle) refreshTitle();
}
