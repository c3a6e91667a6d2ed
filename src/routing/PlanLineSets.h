#pragma once
// The lines the plan draws between device icons, worked out without any drawing: the connections,
// the routing paths, the reception qualities, the route of one connection and the manual route
// being drawn. The same lines serve to find the connection or segment under the mouse, so what
// is hit is always what is drawn.
//
// A PlanScene is built for one paint or one click from the plan's items; it indexes them once,
// so that collecting the lines of a view mode costs one pass over the tables involved.

#include <cstdint>
#include <functional>
#include <span>
#include <unordered_map>
#include <vector>

#include "model/PlanDecorations.h"

class CComp;
class CConnection;

// Whether the point lies on the line: within 5 pixels of its bounding box, and closer than 5
// pixels to the line measured vertically while the line is flatter than a slope of 2, else
// horizontally. A line of length zero is hit within its box.
bool IsLineHit(PlanPoint from, PlanPoint to, PlanPoint at);

// Where lines meet a device's icon whose top-left corner is at `position`: the corner itself or,
// with `centre`, the icon's middle; for a device of two channels (not the multi actuators 66 and
// 71) moved 8 pixels (4 with small icons) to the left for channel 0 or to the right for channel
// 1. Channel -1 is the device's plain point.
PlanPoint ConnectionPoint(PlanPoint position, bool smallIcons, bool centre, const CComp& comp,
                          int channel);

enum class LinePen {
    Connection,        // black
    BadConnection,     // red: the connection is not computed ("Bad Conn")
    ManualConnection,  // dashed: made by manual routing
    Hop,               // a routing path's hop
    BadHop,            // a hop whose reception is above the first threshold
    NetworkHop,        // a LAN hop
    Repeater,          // a group member that repeats the telegram
    ReceptionGood,
    ReceptionFair,
    ReceptionPoor,
    ReceptionNone,  // unreachable (bad reception only)
    RouteHop,       // the route of one connection: a hop
    RouteWeakHop,   // ... a hop of link value 81 or more
    RouteNetworkHop,
    RouteRepeater,
    Segment,  // the manual route being drawn
    NetworkSegment,
};

struct PlanLine {
    PlanPoint from;
    PlanPoint to;
    LinePen pen = LinePen::Connection;
    CComp* owner = nullptr;   // the component whose table the line comes from
    CComp* sensor = nullptr;  // connections: the sending component
    int entry = -1;           // connections: index in the owner's sensor table; segments: index
};

struct PlanItem {
    CComp* comp = nullptr;
    PlanPoint position;  // top-left corner of the icon as shown
};

class PlanScene {
public:
    PlanScene(std::vector<PlanItem> items, bool smallIcons);
    // The index points into the scene's own items.
    PlanScene(const PlanScene&) = delete;
    PlanScene& operator=(const PlanScene&) = delete;
    PlanScene(PlanScene&&) = default;

    const PlanItem* FindById(std::uint32_t id) const;
    const PlanItem* Find(const CComp* comp) const;
    // The centre connection point of the item (channel -1: plain).
    PlanPoint Point(const PlanItem& item, int channel) const;
    std::span<const PlanItem> Items() const { return items_; }

    // What the view restricts the lines to.
    const CComp* highlighted = nullptr;
    bool selectionMode = false;
    std::function<bool(const CComp&)> isSelected;
    // The reception thresholds: a value above t1 is bad, at or below t2 good.
    std::int32_t t1 = 88;
    std::int32_t t2 = 76;

private:
    std::vector<PlanItem> items_;
    bool smallIcons_;
    std::unordered_map<std::uint32_t, const PlanItem*> byId_;
    std::unordered_map<const CComp*, const PlanItem*> byComp_;
};

// Connection lines (view modes 1 and 6; with `attentionOnly`, mode 6, the plain black ones are
// left out). Lines to placeholder targets carry no entry.
std::vector<PlanLine> CollectConnectionLines(const PlanScene& scene, bool attentionOnly);
// Routing paths (mode 2, or with `badOnly` mode 5: only the red hops).
std::vector<PlanLine> CollectRoutingPaths(const PlanScene& scene, bool badOnly);
// Reception qualities (mode 3, or with `badOnly` mode 4).
std::vector<PlanLine> CollectReception(const PlanScene& scene, bool badOnly);
// The route of one connection (mode 7). `repeaters` receives the devices that repeat for it.
// A connection whose devices are no longer on the plan gives no lines.
std::vector<PlanLine> CollectConnectionRoute(const PlanScene& scene, const CConnection& shown,
                                             std::vector<CComp*>* repeaters);

// The manual route's segments (see CConnection); a line's entry is its segment's index.
std::vector<PlanLine> CollectRouteSegments(const PlanScene& scene,
                                           std::span<const CConnection> segments);
// Whether segment i ends a chain: it is the last, or the next one does not start at its end.
bool EndsChain(std::span<const CConnection> segments, std::size_t i);

// The lines of `lines` under the point, in order.
std::vector<const PlanLine*> LinesAt(const std::vector<PlanLine>& lines, PlanPoint at);
