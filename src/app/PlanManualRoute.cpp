// The manual route on the plan: drawing its segments, cutting it with the right button, and ENTER
// and ESC of manual routing mode; and where the right button leads otherwise.

#include <QKeyEvent>
#include <QPainter>

#include "app/PlanListCtrl.h"
#include "app/PlanModes.h"
#include "model/LongOperations.h"
#include "model/UndoHistory.h"
#include "model/ZinkoDoc.h"

bool CPlanListCtrl::AddRouteSegment(CComp* from, int fromChannel, CComp* to, int toChannel) {
    return route_.AddSegment(from, fromChannel, to, toChannel);
}

void CPlanListCtrl::ClearRouteSegments() {
    route_.Clear();
    update();
}

void CPlanListCtrl::RemoveRouteSegment(int index) {
    route_.RemoveSegment(index);
    update();
}

void CPlanListCtrl::RemoveRouteSegmentsAt(const CComp* device) {
    route_.RemoveSegmentsAt(device);
    update();
}

void CPlanListCtrl::CommitManualRoute() {
    if (doc_) route_.Commit(*doc_, checkConnection);
}

void CPlanListCtrl::DrawManualRoute(QPainter& p) const {
    if (route_.IsEmpty()) return;
    DrawLineSet(p, CollectRouteSegments(Scene(), route_.Segments()));
}

int CPlanListCtrl::DrawManualRoute(QPoint at) {
    const std::vector<PlanLine> lines = CollectRouteSegments(Scene(), route_.Segments());
    const std::vector<const PlanLine*> hits = LinesAt(lines, PlanPoint{at.x(), at.y()});
    if (hits.empty()) return -1;
    if (hits.size() == 1) return hits.front()->entry;
    const int chosen = ChooseLine(hits, true);
    return chosen < 0 ? -1 : hits[static_cast<std::size_t>(chosen)]->entry;
}

// --- right button and keys ----------------------------------------------------------------------

bool CPlanListCtrl::RightButtonDown(QPoint point) {
    const PlanModes& modes = Modes(StateOfPlan());
    if (dragItem_ >= 0) {
        CancelDrag();
        UpdateAllViews();
        return true;
    }
    // A tracker or a rubber band the left button still holds ends here, and no menu opens: its
    // commands could delete the frame the tracker holds.
    if (tracking_ != Tracking::None || band_ || pendingMultiDrag_ >= 0) {
        CancelLeftGesture();
        return true;
    }
    if (connectSource_ >= 0 || modes.groupFrame) return true;
    if (!modes.selection) {
        lastRightClick_ = point;
        setFocus();
    }
    if (modes.manualRouting) {
        // A click on the route cuts it there: the segment and everything after it go.
        const int segment = DrawManualRoute(point);
        if (segment >= 0) {
            RemoveRouteSegment(segment);
            UpdateAllViews();
        }
        return true;
    }
    if (IsTransferRunning(StateOfPlan())) return true;
    const int item = HitTest(point);
    // The menus' commands mark the project themselves where they change it; a menu closed
    // without a choice leaves nothing to save.
    if (item < 0) {
        ShowPlanMenus(point);
    } else if (modes.selection) {
        OpenSelectionMenu(*ItemComp(item), point);
    } else {
        ShowDeviceMenu(*ItemComp(item), point);
    }
    return true;
}

bool CPlanListCtrl::ManualRoutingKey(int key) {
    if (key != Qt::Key_Escape && key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    // A gesture still under way ends with the mode.
    EndConnectGesture();
    if (key == Qt::Key_Escape) {
        LeaveManualRouting();
        return true;
    }
    CommitManualRoute();
    LeaveManualRouting();
    if (doc_) doc_->SetModifiedFlag();
    PushUndoSnapshot(ServicesOfPlan(), false);
    return true;
}

void CPlanListCtrl::LeaveManualRouting() {
    if (leaveManualRouting) {
        leaveManualRouting();
        return;
    }
    SetManualRoutingFlag(StateOfPlan(), false);
    ClearRouteSegments();
    UpdateAllViews();
}
