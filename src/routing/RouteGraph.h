#pragma once
// The project's devices as the way search walks them, numbered once for a calculation (or a run
// of them). What the search asks of a device again and again is worked out once per period in
// which it cannot change; a mark holds the period it was made in, so nothing is ever cleared.
//
// A device's usable links (its neighbour entries to devices of the project whose value a way may
// take, with the neighbour's number, the entry's value and the neighbour's own value for the
// device) are taken from the tables when the search first meets the device in a period of
// unchanged values, and again when its table was edited (the component counts its edits) or the
// usable threshold changed. A calculation starts such a period, and so does every change of link
// values it makes in place (link overrides, area separation): ValuesChanged. Whether a device can
// route is worked out once until its routing table or router switch is edited, or RoutesChanged.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/Comp.h"

class CZinkoDoc;

class RouteGraph {
public:
    explicit RouteGraph(const CZinkoDoc& doc);

    const std::unordered_map<std::uint32_t, CComp*>& CompsById() const { return compsById_; }
    // The device's number, -1 when no component has the id.
    int NodeOf(std::uint32_t id) const;
    CComp* Comp(int node) const { return comps_[static_cast<std::size_t>(node)]; }
    // The number of this very component; one that its id does not name (not in the project, or
    // a later one with a taken id) gets a number of its own.
    int NodeOfComp(CComp& comp);

    struct Link {
        std::uint32_t address = 0;
        int node = -1;                 // the neighbour's number
        std::int32_t value = 0;        // the entry's effective value
        std::int32_t back = kUnknown;  // the neighbour's value for the device, once looked up
        std::uint32_t backEdits = 0;   // the neighbour's table's edit count when looked up
        std::int32_t rssi = 0;         // the entry's own two values
        std::int32_t rssiOverride = 0;
    };
    static constexpr std::int32_t kUnknown = -1;

    struct Links {
        std::uint32_t period = 0;
        std::int32_t usable = 0;    // the threshold the list was taken for
        std::uint32_t edits = 0;    // the neighbour table's edit count when taken
        std::size_t tableSize = 0;  // and its entries (a second line for edits not counted)
        bool lanRouting = false;    // the device routes over the LAN (IsLanRoutingEci)
        std::vector<Link> list;     // the usable links, in the order of the neighbour table
        // Every entry's address with the number of the device it names, as last taken: an entry
        // that still names the same address needs no look-up.
        std::vector<std::pair<std::uint32_t, int>> named;
    };
    // The device's links that a way may take at all: to a device of the project, with a value of
    // at most `usable`.
    Links& UsableLinksOf(int node, std::int32_t usable) {
        Links& links = links_[static_cast<std::size_t>(node)];
        const CComp& comp = *Comp(node);
        if (links.period != period_ || links.usable != usable ||
            links.edits != comp.neighbourEdits || links.tableSize != comp.neighbourEntries.size())
            TakeLinks(node, usable);
        return links;
    }
    // The neighbour's own value for the device (120 when it does not list it).
    std::int32_t BackValue(int node, Link& link) {
        const CComp& neighbour = *Comp(link.node);
        if (link.back == kUnknown || link.backEdits != neighbour.neighbourEdits) {
            link.back = neighbour.GetNeighbourRssi(Comp(node)->id);
            link.backEdits = neighbour.neighbourEdits;
        }
        return link.back;
    }
    // Link values or the order of a table changed: the links taken so far no longer count.
    void ValuesChanged() { ++period_; }

    // The group of routers (devices that route whenever their table has room) that the node
    // belongs to, -1 for any other device: routers joined by a link within `usable` both ways
    // (as a way takes it) share a group. A way from a router runs through routers of its group
    // only, so two groups that a device does not both touch keep it from a way. Worked out for
    // the whole project once per period of unchanged values: only for a holder that changes
    // link values only in place (ValuesChanged) and edits no table's values meanwhile.
    int RouterGroupOf(int node, std::int32_t usable);

    // Routing entries were added or removed: whether a device can route is worked out again.
    void RoutesChanged() { ++routesPeriod_; }
    bool CanRoute(int node) {
        const auto i = static_cast<std::size_t>(node);
        RouteMark& mark = routes_[i];
        const std::uint32_t edits = comps_[i]->routingEdits;
        if (mark.period != routesPeriod_ || mark.edits != edits) {
            mark.period = routesPeriod_;
            mark.edits = edits;
            mark.canRoute = WorkOutCanRoute(i);
        }
        return mark.canRoute;
    }

private:
    static constexpr int kNotLookedUp = -2;  // a number below any NodeOf answer

    void TakeLinks(int node, std::int32_t usable);
    bool WorkOutCanRoute(std::size_t node) const;
    void WorkOutRouterGroups(std::int32_t usable);
    int GroupRoot(int node);

    std::vector<CComp*> comps_;
    std::unordered_map<std::uint32_t, CComp*> compsById_;
    std::unordered_map<std::uint32_t, int> nodeOfId_;
    std::unordered_map<const CComp*, int> extraNodes_;
    std::vector<Links> links_;
    std::uint32_t period_ = 1;
    // Whether the device can route, worked out in the period held.
    struct RouteMark {
        std::uint32_t period = 0;
        std::uint32_t edits = 0;  // the routing table's edit count when worked out
        bool canRoute = false;
    };
    std::vector<RouteMark> routes_;
    std::uint32_t routesPeriod_ = 1;
    // The router groups as a forest of nodes (a root stands for its group; -1: no router), the
    // period and threshold they were worked out for.
    std::vector<int> groupParent_;
    std::uint32_t groupsPeriod_ = 0;
    std::int32_t groupsUsable_ = 0;
};
