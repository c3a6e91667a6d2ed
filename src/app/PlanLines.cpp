// The plan's lines: the connections, routing paths, reception qualities and the route of one
// connection, as the view filter asks, the rubber line of a gesture, and finding the connection
// under the mouse.

#include <QPainter>

#include "app/ConnectionDialogs.h"
#include "app/PlanListCtrl.h"
#include "app/PlanModes.h"
#include "model/ReceptionThresholds.h"
#include "model/ZinkoDoc.h"
#include "platform/Ui.h"
#include "routing/Connection.h"

namespace {

// An icon index as stored in `CComp::iconIndex`. ShowRepeaters also compares against it to see
// whether a device already carries the icon.
constexpr int kRepeaterIcon = 32;

QPoint ToQPoint(PlanPoint p) {
    return QPoint(p.x, p.y);
}

// clang-format off
QPen LinePenFor(LinePen pen, bool half) {
    // Only pens built with `width` thin out at the 50 % zoom, from 2 to 1. Those with a literal 1
    // look the same at both zooms.
    const int width = half ? 1 : 2;
    const QColor black(0, 0, 0), red(255, 0, 0), darkBlue(0, 0, 128),
        lightBlue(173, 216, 230), magenta(255, 0, 255);
    switch (pen) {
        case LinePen::Connection: return QPen(black, width);
        case LinePen::BadConnection: return QPen(red, width);
        case LinePen::ManualConnection: return QPen(black, 1, Qt::DashLine);
        case LinePen::Hop: return QPen(darkBlue, 1);
        case LinePen::BadHop: return QPen(red, width);
        case LinePen::NetworkHop: return QPen(lightBlue, 1);
        case LinePen::Repeater: return QPen(magenta, 1);
        case LinePen::ReceptionGood: return QPen(QColor(0, 128, 0), width);
        case LinePen::ReceptionFair: return QPen(QColor(255, 128, 0), width);
        case LinePen::ReceptionPoor: return QPen(QColor(128, 128, 128), width);
        case LinePen::ReceptionNone: return QPen(red, width);
        case LinePen::RouteHop: return QPen(darkBlue, width);
        // A weak hop of the shown route stands out like a bad hop of the routing paths.
        case LinePen::RouteWeakHop: return QPen(red, width);
        case LinePen::RouteNetworkHop: return QPen(lightBlue, width);
        case LinePen::RouteRepeater: return QPen(magenta, width);
        case LinePen::Segment: return QPen(red, 1);
        case LinePen::NetworkSegment: return QPen(lightBlue, 1);
    }
    // Each case above returns, so this is reached only by a value without a case, which then looks
    // like a plain connection.
    return QPen(black, width);
}
// clang-format on

}  // namespace

// Finds the item by the component's address and works from its shown position, which already
// follows the zoom. A component that has no item on the plan yields the point (0, 0).
QPoint CPlanListCtrl::GetConnectionPoint(const CComp& comp, bool centre, int channel) const {
    for (int i = 0; i < ItemCount(); ++i) {
        if (ItemComp(i) != &comp) continue;
        const QPoint at = ItemPosition(i);
        return ToQPoint(ConnectionPoint(PlanPoint{at.x(), at.y()}, Modes(StateOfPlan()).zoom50,
                                        centre, comp, channel));
    }
    return {};
}

// Gathers what the line collectors need from the control and the program state. Painting and
// picking both start from it, so a click is tested against the geometry that was painted. It holds
// component pointers and is built anew for each use; keeping one across a change of the items
// would leave it stale.
PlanScene CPlanListCtrl::Scene() const {
    std::vector<PlanItem> items;
    items.reserve(items_.size());
    for (const Item& item : items_)
        items.push_back({item.comp, PlanPoint{item.position.x(), item.position.y()}});
    const PlanModes& modes = Modes(StateOfPlan());
    PlanScene scene(std::move(items), modes.zoom50);
    scene.highlighted = Plan(StateOfPlan()).highlighted;
    scene.selectionMode = modes.selection;
    // Asks the control at the time of the call, so the scene must not outlive it.
    scene.isSelected = [this](const CComp& comp) { return IsInSelection(&comp); };
    const ReceptionThresholds& thresholds = ReceptionThresholdsOf(StateOfPlan());
    scene.t1 = thresholds.usable;
    scene.t2 = thresholds.good;
    return scene;
}

// --- painting -----------------------------------------------------------------------------------

// clang-format off
void CPlanListCtrl::DrawLines(QPainter& p) {
    if (!doc_) return;
    switch (Plan(StateOfPlan()).viewFilter) {
        case kFilterAllConnections: DrawConnections(p, false); break;
        case kFilterUncomputed: DrawConnections(p, true); break;
        case kFilterGoodRoutes: DrawRoutingPaths(p, false); break;
        case kFilterBadRoutes: DrawRoutingPaths(p, true); break;
        case kFilterReception: DrawReception(p, true); break;
        case kFilterBadReception: DrawReception(p, false); break;
        case kFilterOneRoute: DrawConnectionRoute(p); break;
        // kFilterNoConnections ends here too: no lines are painted.
        default: break;
    }
}
// clang-format on

void CPlanListCtrl::DrawConnections(QPainter& p, bool attentionOnly) const {
    DrawLineSet(p, CollectConnectionLines(Scene(), attentionOnly));
}

void CPlanListCtrl::DrawRoutingPaths(QPainter& p, bool badOnly) const {
    DrawLineSet(p, CollectRoutingPaths(Scene(), badOnly));
}

void CPlanListCtrl::DrawReception(QPainter& p, bool all) const {
    // The flag turns round here: this method is told whether to show all lines, the collector
    // whether to restrict them. kFilterReception passes true and so collects with false.
    DrawLineSet(p, CollectReception(Scene(), !all));
}

// Only while a connection was chosen with "Routing zeigen".
void CPlanListCtrl::DrawConnectionRoute(QPainter& p) {
    const CConnection* shown = Plan(StateOfPlan()).viewFilterObject.get();
    if (!shown) return;
    std::vector<CComp*> repeaters;
    // The same walk yields the lines and the devices that repeat. paintEvent has drawn the items
    // before the lines, so a changed icon shows only with the repaint that ShowRepeaters requests.
    DrawLineSet(p, CollectConnectionRoute(Scene(), *shown, &repeaters));
    ShowRepeaters(repeaters);
}

void CPlanListCtrl::DrawLineSet(QPainter& p, const std::vector<PlanLine>& lines) const {
    const bool half = Modes(StateOfPlan()).zoom50;
    // Only lines that cross the part being painted cost a drawing call.
    const QRect clip = p.clipBoundingRect().toAlignedRect();
    // paintEvent goes on with the same painter, so the pen and brush set here must not leak into
    // what it draws next.
    p.save();
    p.setBrush(Qt::NoBrush);
    for (const PlanLine& line : lines) {
        const QPoint from = ToQPoint(line.from), to = ToQPoint(line.to);
        // An empty clip means none is set, and then every line is drawn. Otherwise the line's box
        // is tested: from (100, 50) to (40, 50) it normalises to x 40 to 100, and the margin makes
        // it 38 to 102 by 48 to 52, leaving room for the pen's width.
        if (!clip.isEmpty() &&
            !QRect(from, to).normalized().adjusted(-2, -2, 2, 2).intersects(clip))
            continue;
        p.setPen(LinePenFor(line.pen, half));
        p.drawLine(from, to);
    }
    p.restore();
}

// A device that repeats the shown connection's telegrams gets the repeater icon, once.
void CPlanListCtrl::ShowRepeaters(const std::vector<CComp*>& repeaters) {
    for (CComp* comp : repeaters) {
        // This runs inside a paint, and UpdateCompIcon requests another one. Without this test
        // each paint would trigger the next without end.
        if (comp->iconIndex == kRepeaterIcon) continue;
        comp->iconIndex = kRepeaterIcon;
        UpdateCompIcon(*comp);
    }
}

void CPlanListCtrl::DrawGesturePath(QPainter& p) const {
    // StartConnect puts in the pressed point alone; there is nothing to draw until a mouse move
    // adds a second.
    if (path_.size() < 2) return;
    p.save();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::black);
    p.drawPolyline(path_.data(), static_cast<int>(path_.size()));
    p.restore();
}

// --- picking ------------------------------------------------------------------------------------

int CPlanListCtrl::ChooseLine(const std::vector<const PlanLine*>& hits, bool segments) {
    // Owns the connections for as long as the dialog runs, since the dialog is handed only
    // pointers to them. They stand in the order of `hits`, so the dialog's index is valid for
    // both.
    std::vector<CConnection> references;
    references.reserve(hits.size());
    for (const PlanLine* line : hits) {
        if (segments) {
            references.emplace_back(line->sensor, line->owner);
        } else {
            references.emplace_back(line->owner, 0, line->entry, *doc_);
        }
    }
    CSelectConnectionDlg dialog(this);
    // Pointers are taken only once the vector is complete, so that no growth can move the
    // elements.
    for (CConnection& reference : references) dialog.connections.push_back(&reference);
    dialog.linesFlag = segments ? 1 : 0;
    if (dialog.DoModal() != IDOK) return -1;
    // An index outside the list counts as a cancel.
    return dialog.selected >= 0 && dialog.selected < static_cast<int>(hits.size()) ? dialog.selected
                                                                                   : -1;
}

// Unlike its namesake this paints nothing: it finds the connection at a point. It returns the
// number of hits, 0 for none, and the negated number when the user cancels the choice, so three
// lines and a cancel give -3. `item` and `entry` may be null and are written only after a choice
// was made.
int CPlanListCtrl::DrawConnections(QPoint at, int* item, int* entry) {
    if (!doc_) return 0;
    const std::vector<PlanLine> lines =
        CollectConnectionLines(Scene(), Plan(StateOfPlan()).viewFilter == kFilterUncomputed);
    // Points into `lines`, which therefore has to stay alive and unchanged until the end.
    std::vector<const PlanLine*> hits;
    for (const PlanLine* line : LinesAt(lines, PlanPoint{at.x(), at.y()})) {
        // Only connections count: no lines to unrecognised targets, none from such senders.
        if (line->entry >= 0 && !line->sensor->IsSpecialKind32To40()) hits.push_back(line);
    }
    if (hits.empty()) return 0;
    const int count = static_cast<int>(hits.size());
    int chosen = 0;
    if (count > 1) {
        chosen = ChooseLine(hits, false);
        if (chosen < 0) return -count;
    }
    const PlanLine& line = *hits[static_cast<std::size_t>(chosen)];
    // If no item has the owner's id, `*item` keeps the caller's value while the count is still
    // returned.
    if (item) FindItemByCompId(line.owner->id, item);
    if (entry) *entry = line.entry;
    return count;
}
