/*
 * Gives each device a number that indexes comps_, links_ and routes_ alike, so the three must grow
 * together. Link lists are filled on demand by TakeLinks, and the router groups are a union-find
 * forest built from those lists on the first RouterGroupOf call of a period. The components are
 * held by raw pointer and must outlive the graph.
 */
#include "routing/RouteGraph.h"

#include <algorithm>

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
    // A repeated call finds the number given before. A new one enlarges links_, which can move its
    // elements, so no Links reference may be held across this call.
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
    // Resizing keeps the look-ups of earlier rows; only new rows start as kNotLookedUp.
    links.named.resize(comp.neighbourEntries.size(), {0, kNotLookedUp});
    for (std::size_t i = 0; i < comp.neighbourEntries.size(); ++i) {
        const CNeighbourEntry& entry = *comp.neighbourEntries[i];
        auto& [address, named] = links.named[i];
        if (named == kNotLookedUp || address != entry.Adress) {
            address = entry.Adress;
            named = NodeOf(entry.Adress);
        }
        const std::int32_t value = entry.EffectiveRssi();
        // Lower values are better: with usable 80, an entry of 80 stays and one of 81 is dropped.
        if (value > usable || named < 0) continue;
        links.list.push_back(
            {entry.Adress, named, value, kUnknown, 0, entry.Rssi, entry.RssiOverride});
    }
}

int RouteGraph::RouterGroupOf(int node, std::int32_t usable) {
    // The size test catches devices numbered after the groups were built, which would index past
    // groupParent_.
    if (groupsPeriod_ != period_ || groupsUsable_ != usable ||
        groupParent_.size() != comps_.size())
        WorkOutRouterGroups(usable);
    return GroupRoot(node);
}

int RouteGraph::GroupRoot(int node) {
    int root = node;
    // A device that is no router has parent -1, which ends the walk and is returned.
    while (root >= 0 && groupParent_[static_cast<std::size_t>(root)] != root)
        root = groupParent_[static_cast<std::size_t>(root)];
    // Later look-ups of the nodes on the way go to the root at once.
    while (node >= 0 && node != root) {
        // The parent is read before it is overwritten, or the walk would lose its path.
        const int up = groupParent_[static_cast<std::size_t>(node)];
        groupParent_[static_cast<std::size_t>(node)] = root;
        node = up;
    }
    return root;
}

void RouteGraph::WorkOutRouterGroups(std::int32_t usable) {
    groupsPeriod_ = period_;
    groupsUsable_ = usable;
    groupParent_.assign(comps_.size(), -1);
    for (std::size_t i = 0; i < comps_.size(); ++i) {
        if (RoutesWithRoom(*comps_[i])) groupParent_[i] = static_cast<int>(i);
    }
    for (std::size_t i = 0; i < comps_.size(); ++i) {
        if (groupParent_[i] < 0) continue;
        const int node = static_cast<int>(i);
        for (Link& link : UsableLinksOf(node, usable).list) {
            // The worse direction decides: 60 out and 90 back with usable 80 does not join.
            if (groupParent_[static_cast<std::size_t>(link.node)] < 0 ||
                std::max(link.value, BackValue(node, link)) > usable)
                continue;
            const int a = GroupRoot(node);
            const int b = GroupRoot(link.node);
            // The lower root wins, so roots 7 and 3 give groupParent_[7] = 3; parents never exceed
            // their children, which rules out cycles.
            if (a != b) groupParent_[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
        }
    }
}

bool RouteGraph::WorkOutCanRoute(std::size_t node) const {
    // The leading :: is needed because the member CanRoute hides the free function.
    return ::CanRoute(*comps_[node]);
}
