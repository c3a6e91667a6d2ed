#include "routing/RouteGraph.h"

#include "model/RoutingRecords.h"
#include "model/ZinkoDoc.h"
#include "routing/RouteKinds.h"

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
    routes_.resize(comps_.size());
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
        routes_.emplace_back();
    }
    return it->second;
}

void RouteGraph::TakeLinks(int node, std::int32_t usable) {
    Links& links = links_[static_cast<std::size_t>(node)];
    const CComp& comp = *Comp(node);
    links.period = period_;
    links.usable = usable;
    links.edits = comp.neighbourEdits;
    links.tableSize = comp.neighbourEntries.size();
    links.lanRouting = IsLanRoutingEci(comp);
    links.list.clear();
    links.named.resize(comp.neighbourEntries.size(), {0, kNotLookedUp});
    for (std::size_t i = 0; i < comp.neighbourEntries.size(); ++i) {
        const CNeighbourEntry& entry = *comp.neighbourEntries[i];
        auto& [address, named] = links.named[i];
        if (named == kNotLookedUp || address != entry.Adress) {
            address = entry.Adress;
            named = NodeOf(entry.Adress);
        }
        const std::int32_t value = entry.EffectiveRssi();
        if (value > usable || named < 0) continue;
        links.list.push_back(
            {entry.Adress, named, value, kUnknown, 0, entry.Rssi, entry.RssiOverride});
    }
}

bool RouteGraph::WorkOutCanRoute(std::size_t node) const {
    return ::CanRoute(*comps_[node]);
}
