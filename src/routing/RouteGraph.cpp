#include "routing/RouteGraph.h"

#include "model/ZinkoDoc.h"
#include "routing/RouteKinds.h"
#include "routing/RoutingRecords.h"

RouteGraph::RouteGraph(const CZinkoDoc& doc) {
    comps_.reserve(doc.comps.size());
    compsById_.reserve(doc.comps.size());
    nodeOfId_.reserve(doc.comps.size());
    for (const auto& comp : doc.comps) {
        // The first component with an id is the one an id names.
        if (!compsById_.emplace(comp->id, comp.get()).second) continue;
        nodeOfId_.emplace(comp->id, static_cast<int>(comps_.size()));
        comps_.push_back(comp.get());
    }
    links_.resize(comps_.size());
    routeMark_.assign(comps_.size(), 0);
    routes_.assign(comps_.size(), false);
}

int RouteGraph::NodeOf(std::uint32_t id) const {
    const auto it = nodeOfId_.find(id);
    return it == nodeOfId_.end() ? -1 : it->second;
}

int RouteGraph::NodeOfComp(CComp& comp) {
    const int node = NodeOf(comp.id);
    if (node >= 0 && Comp(node) == &comp) return node;
    const auto [it, added] = extraNodes_.emplace(&comp, static_cast<int>(comps_.size()));
    if (added) {
        comps_.push_back(&comp);
        links_.emplace_back();
        routeMark_.push_back(0);
        routes_.push_back(false);
    }
    return it->second;
}

void RouteGraph::TakeLinks(int node, std::int32_t usable) {
    Links& links = links_[static_cast<std::size_t>(node)];
    const CComp& comp = *Comp(node);
    links.period = period_;
    links.usable = usable;
    links.tableSize = comp.neighbourEntries.size();
    links.lanRouting = IsLanRoutingEci(comp);
    links.list.clear();
    for (const auto& e : comp.neighbourEntries) {
        const CNeighbourEntry& entry = *e;
        const std::int32_t value = entry.EffectiveRssi();
        if (value > usable) continue;
        const int neighbour = NodeOf(entry.Adress);
        if (neighbour < 0) continue;
        links.list.push_back(
            {entry.Adress, neighbour, value, kUnknown, entry.Rssi, entry.RssiOverride});
    }
}

bool RouteGraph::WorkOutCanRoute(std::size_t node) const {
    return ::CanRoute(*comps_[node]);
}
