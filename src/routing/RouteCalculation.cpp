// The route search through the radio mesh and entering a connection into the devices' target,
// routing and sensor tables.

#include "routing/RouteCalculation.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "model/DeviceTypes.h"
#include "model/LoadBlocks.h"
#include "model/ReceptionThresholds.h"
#include "model/ZinkoDoc.h"
#include "platform/Format.h"
#include "platform/Ui.h"
#include "routing/Group.h"
#include "routing/RouteGraph.h"
#include "routing/RouteKinds.h"
#include "routing/RouteSearch.h"
#include "routing/RoutingState.h"
#include "routing/WayChoice.h"
#include "routing/WayTree.h"

namespace {

constexpr int kHopLimits[] = {4, 8, 20};

// String-table texts.
constexpr int kTextSearching = 47150;   // "Weg von %s nach %s in %d Hops wird berechnet."
constexpr int kTextWaysFound = 47151;   // " %d Wege gefunden."
constexpr int kTextRouterFull = 62669;  // "Special Error Info [Code: %d]..."
constexpr int kCodeNoWay = 1655;
constexpr int kCodeNoRoom = 1564;

constexpr std::int32_t kInterfaceNear = 95;  // an interface this close reaches the receiver itself

constexpr std::uint32_t kSensorFlagsBattery = CSensorEntry::kFlagAnswerInd;
constexpr std::uint32_t kSensorFlagsMains =
    CSensorEntry::kFlagAnswerInd | CSensorEntry::kFlagMainsPowered;

// The flags of a new sensor entry for the pair.
std::uint32_t NewEntryFlags(const CComp& sensor, std::uint32_t channel, const CComp& actuator) {
    std::uint32_t flags = sensor.IsMainsPowered() ? kSensorFlagsMains : kSensorFlagsBattery;
    if (IsInterfaceLikeSender(sensor, channel) && !IsInterfaceLikeReceiver(actuator.type) &&
        sensor.GetNeighbourRssi(actuator.id) < kInterfaceNear) {
        flags |= CSensorEntry::kFlagHomemanager;
    }
    return flags;
}

CSensorEntry* SensorEntryOf(CComp& receiver, const CComp& sensor, std::uint32_t channel,
                            std::uint32_t actuatorChannel) {
    const int i = receiver.FindSensorEntry(&sensor, channel, actuatorChannel);
    return i < 0 ? nullptr : receiver.sensorEntries[static_cast<std::size_t>(i)].get();
}

// The receiver's entry for the sensor channel, whatever its own channel.
CSensorEntry* EntryOfChannel(CComp& receiver, const CComp& sensor, std::uint32_t channel) {
    return SensorEntryOf(receiver, sensor, channel, 255);
}

// Sets or clears the flag; marks the sensor table when that changes anything.
void SetEntryFlag(CComp& receiver, CSensorEntry& entry, std::uint32_t flag, bool on) {
    const std::uint32_t before = entry.Flags;
    entry.Flags = on ? entry.Flags | flag : entry.Flags & ~flag;
    if (entry.Flags != before) receiver.SetBlocksPending(loadblocks::kSensorTable, 0);
}

std::unique_ptr<CGroup> MakeGroup(CComp* sensor, std::uint32_t channel,
                                  std::uint32_t actuatorChannel) {
    auto group = std::make_unique<CGroup>();
    group->sensor = sensor;
    group->sensorChannel = channel;
    group->actuatorChannel = actuatorChannel;
    return group;
}

void TakeBackCalculationValues(CZinkoDoc& doc);

// Overrides live only for the length of one calculation (but the LAN values that a
// recalculation of every connection holds).
class LinkOverrideScope {
public:
    explicit LinkOverrideScope(CZinkoDoc& doc) : doc_(doc) {}
    ~LinkOverrideScope() { TakeBackCalculationValues(doc_); }
    LinkOverrideScope(const LinkOverrideScope&) = delete;
    LinkOverrideScope& operator=(const LinkOverrideScope&) = delete;

private:
    CZinkoDoc& doc_;
};

}  // namespace

int HopLimit(ProgramState& state) {
    return RoutingStateOf(state).hopLimit;
}

void SetHopLimit(ProgramState& state, int limit) {
    RoutingStateOf(state).hopLimit = limit;
}

// A sensor's entries by the devices that hold them, as a recalculation of every connection looks
// them up. A list names each device once, in the order of the project; a routing list may name a
// device that holds none any more.
struct SensorIndex {
    std::unordered_map<std::uint32_t, std::vector<CComp*>> receivers;  // sensor entries by sensor
    std::unordered_map<std::uint32_t, std::vector<CComp*>> routers;    // routing entries by sensor
    bool delayClassesAssigned = false;

    explicit SensorIndex(const CZinkoDoc& doc) {
        for (const auto& comp : doc.comps) {
            for (const auto& e : comp->sensorEntries) AddOnce(receivers[e->Adress], comp.get());
            for (const auto& e : comp->routingEntries) AddOnce(routers[e->AdressFirst], comp.get());
        }
    }
    static void AddOnce(std::vector<CComp*>& list, CComp* comp) {
        if (list.empty() || list.back() != comp) list.push_back(comp);
    }
    void RouteAdded(std::uint32_t sensorId, CComp* router) {
        std::vector<CComp*>& list = routers[sensorId];
        if (std::find(list.begin(), list.end(), router) == list.end()) list.push_back(router);
    }
};

// What the outermost scope holds: the numbered devices and the buffers that one search after
// another reuses.
class RouteCalculationState {
public:
    explicit RouteCalculationState(const CZinkoDoc& doc) : doc(&doc), graph(doc) {}

    const CZinkoDoc* doc;
    RouteCalculationState* outer = nullptr;  // the state of another project's scope, if any
    RouteGraph graph;
    WayTree tree;
    std::vector<int> frontier;
    std::vector<int> found;
    bool searching = false;  // the buffers belong to a search under way
    // The project's Ethernet interfaces, listed at their first use in the scope.
    std::optional<std::vector<CComp*>> ethernetInterfaces;
    std::unique_ptr<SensorIndex> sensorIndex;  // while a SensorIndexScope holds one
    // The entries by which the interfaces that route over the LAN list each other, with what
    // tells whether their tables still hold them there.
    struct HeldInterface {
        const CComp* comp;
        std::uint32_t edits;
        std::size_t size;
        const void* table;
        bool lanRouting;
    };
    std::vector<HeldInterface> heldInterfaces;
    std::vector<std::pair<CComp*, std::size_t>> lanLinks;
    // The entries the calculation gave another value, with what tells whether their tables
    // still hold them; one for each of the document's link overrides while all were given here.
    struct GivenValue {
        CNeighbourEntry* entry;
        const CComp* comp;
        std::uint32_t edits;
        std::size_t size;
        const void* table;
    };
    std::vector<GivenValue> givenValues;
    std::size_t lanRoutingInterfaces = 0;
    bool lanLinksTaken = false;
    // While a recalculation of every connection holds the index: the first `heldValues` of the
    // given values are the LAN links' values, kept from one calculation to the next, and their
    // entries.
    std::size_t heldValues = 0;
    std::unordered_set<const CNeighbourEntry*> heldEntries;
    // The devices a way may end at, as MayReach finds them, with their marks.
    std::vector<int> reached;
    std::vector<std::uint32_t> reachMarks;
    std::uint32_t reachMark = 0;
};

namespace {

// The project's innermost calculation state, or null outside a scope.
RouteCalculationState* StateOf(const CZinkoDoc& doc) {
    for (RouteCalculationState* state = RoutingStateOf(doc.State()).calculation; state;
         state = state->outer) {
        if (state->doc == &doc) return state;
    }
    return nullptr;
}

SensorIndex* SensorIndexOf(const CZinkoDoc& doc) {
    RouteCalculationState* state = StateOf(doc);
    return state ? state->sensorIndex.get() : nullptr;
}

// A sensor table gains an entry: the index no longer knows every holder, and the LAN values it
// held go back before the new entry's flags read the tables.
void ForgetSensorIndex(CZinkoDoc& doc) {
    RouteCalculationState* state = StateOf(doc);
    if (!state) return;
    state->sensorIndex.reset();
    if (state->heldValues > 0) ClearLinkOverrides(doc);
}

}  // namespace

SensorIndexScope::SensorIndexScope(CZinkoDoc& doc) : doc_(doc), state_(StateOf(doc)) {
    if (state_ && !state_->sensorIndex) state_->sensorIndex = std::make_unique<SensorIndex>(doc);
    else state_ = nullptr;  // an outer holder keeps its own
}

SensorIndexScope::~SensorIndexScope() {
    if (!state_) return;
    state_->sensorIndex.reset();
    if (state_->heldValues > 0) ClearLinkOverrides(doc_);
}

RouteCalculationScope::RouteCalculationScope(CZinkoDoc& doc) : doc_(doc) {
    RoutingState& routing = RoutingStateOf(doc_.State());
    ++routing.scopeDepth;
    if (doc_.routeIndex) return;
    state_ = std::make_unique<RouteCalculationState>(doc_);
    state_->outer = routing.calculation;
    doc_.routeIndex = &state_->graph.CompsById();
    routing.calculation = state_.get();
}

RouteCalculationScope::~RouteCalculationScope() {
    RoutingState& routing = RoutingStateOf(doc_.State());
    if (state_) {
        doc_.routeIndex = nullptr;
        routing.calculation = state_->outer;
    }
    if (--routing.scopeDepth == 0 && routing.progressOpen) {
        routing.progressOpen = false;
        UiOf(doc_.Services()).ProgressClose();
    }
}

namespace {

// Link values or the order of a neighbour table changed: the searches take the links anew.
void LinkValuesChanged(ProgramState& programState) {
    for (RouteCalculationState* state = RoutingStateOf(programState).calculation; state;
         state = state->outer)
        state->graph.ValuesChanged();
}

// Routing entries came or went: whether a device can route is worked out again.
void RoutingTablesChanged(ProgramState& programState) {
    for (RouteCalculationState* state = RoutingStateOf(programState).calculation; state;
         state = state->outer)
        state->graph.RoutesChanged();
}

// Opens the progress window for a search text, unless a scope holds it open.
void OpenSearchWindow(Ui& ui, RoutingState& routing) {
    if (routing.progressOpen) return;
    ui.ProgressOpen({});
    routing.progressOpen = routing.scopeDepth > 0;
}

// Closes the window again when no scope holds it.
void CloseSearchWindowUnlessHeld(Ui& ui, const RoutingState& routing) {
    if (!routing.progressOpen) ui.ProgressClose();
}

// Shows the text that `makeText` builds; a window that shows no text gets none built.
template <class MakeText>
void ShowSearchTextOf(const CZinkoDoc& doc, const MakeText& makeText) {
    Ui& ui = UiOf(doc.Services());
    RoutingState& routing = RoutingStateOf(doc.State());
    OpenSearchWindow(ui, routing);
    if (ui.ProgressShowsText()) ui.ProgressSetText(makeText());
    CloseSearchWindowUnlessHeld(ui, routing);
}

}  // namespace

void ShowSearchText(const ProgramServices& services, const std::string& text) {
    Ui& ui = UiOf(services);
    RoutingState& routing = RoutingStateOf(services.State());
    OpenSearchWindow(ui, routing);
    ui.ProgressSetText(text);
    CloseSearchWindowUnlessHeld(ui, routing);
}

namespace {

// The device's entry for the serial takes the value until the calculation ends.
void OverrideLink(CZinkoDoc& doc, CComp& comp, CNeighbourEntry& entry, std::int32_t value) {
    entry.RssiOverride = value;
    doc.linkOverrides.emplace_back(&comp, entry.Adress);
    if (RouteCalculationState* st = StateOf(doc)) {
        st->givenValues.push_back({&entry, &comp, comp.neighbourEdits, comp.neighbourEntries.size(),
                                   comp.neighbourEntries.data()});
    }
}

// The device's first entry for the serial, if any, takes the value.
void OverrideFirstLink(CZinkoDoc& doc, CComp& comp, std::uint32_t serial, std::int32_t value) {
    if (const int i = comp.FindNeighbour(serial); i >= 0)
        OverrideLink(doc, comp, *comp.neighbourEntries[static_cast<std::size_t>(i)], value);
}

}  // namespace

void SetLinkOverride(CZinkoDoc& doc, CComp& a, CComp& b, std::int32_t value) {
    OverrideFirstLink(doc, a, b.id, value);
    OverrideFirstLink(doc, b, a.id, value);
    LinkValuesChanged(doc.State());
}

void EnterDirectConnection(const ProgramServices& services, CComp& sensor, std::uint32_t channel,
                           CComp& actuator, std::uint32_t actuatorChannel, bool manual) {
    std::uint32_t flags = NewEntryFlags(sensor, channel, actuator);
    if (manual) flags |= CSensorEntry::kFlagBadConn;
    if (CComp::ManualRoutingMode(services.State()))
        flags |= CSensorEntry::kFlagCalculated | CSensorEntry::kFlagManualRouting;
    actuator.AddSensorEntry(UiOf(services), &sensor, channel, actuatorChannel, 10, flags);
    const int slot = static_cast<int>(channel);
    if (!sensor.HasTarget(slot) &&
        sensor.SetTarget(services.State(), slot, actuator.id, actuator.id, actuatorChannel, 0)) {
        sensor.SetBlocksPending(loadblocks::kTargetTable, slot);
    }
    if ((sensor.type == 65 || actuator.type == 65) && channel < sensor.targetEntries.size()) {
        CTargetEntry& entry = *sensor.targetEntries[channel];
        if (!(entry.Flags & CTargetEntry::kFlagNoPathSearch)) {
            entry.Flags |= CTargetEntry::kFlagNoPathSearch;
            sensor.SetBlocksPending(loadblocks::kTargetTable, slot);
        }
    }
}

// --- the document's part ---

CComp* RouteComp(const CZinkoDoc& doc, std::uint32_t id) {
    if (!doc.routeIndex) return doc.FindCompById(id);
    const auto it = doc.routeIndex->find(id);
    return it == doc.routeIndex->end() ? nullptr : it->second;
}

int CalculateConnection(CZinkoDoc& doc, CComp* sensor, std::uint32_t channel, CComp* actuator,
                        std::uint32_t actuatorChannel, bool newEntry) {
    if (!sensor || !actuator) return CZinkoDoc::kRouteNoWay;
    // A Celvana sensor talks to its Celvana router directly.
    if (sensor->type == 68 && channel == 0 && actuator->type == 69) {
        if (newEntry) ForgetSensorIndex(doc);
        if (newEntry)
            EnterDirectConnection(doc.Services(), *sensor, channel, *actuator, actuatorChannel,
                                  false);
        return 0;
    }
    const RouteCalculationScope scope(doc);
    int result = 0;
    for (int limit : kHopLimits) {
        SetHopLimit(doc.State(), limit);
        result = CalculateSensorChannel(doc, sensor, channel, actuator, actuatorChannel, newEntry);
        if (result == 0) break;
    }
    return result;
}

namespace {

// The first area on the way up from the node (the node included) that holds an area interface.
CLevel* AreaWithInterface(CLevel* node) {
    for (; node && node->depth >= 1; node = node->parent) {
        if (node->HasAreaEci()) return node;
    }
    return nullptr;
}

// The areas that the calculation must keep apart: the sensor's area with an area interface and
// each receiver's in another area; empty when any of them has none.
std::vector<CLevel*> AreasToSeparate(const CZinkoDoc& doc, const CComp& sensor,
                                     const CGroup& group) {
    std::vector<CLevel*> areas;
    CLevel* own = AreaWithInterface(doc.rootLevel->FindCompLevel(&sensor));
    if (!own) return areas;
    areas.push_back(own);
    for (const CComp* receiver : group.receivers) {
        if (receiver->IsInDifferentArea(&sensor) != 1) continue;
        CLevel* area = AreaWithInterface(doc.rootLevel->FindCompLevel(receiver));
        if (!area) return {};
        if (std::find(areas.begin(), areas.end(), area) == areas.end()) areas.push_back(area);
    }
    return areas;
}

// Pairs of Ethernet interfaces that route over the LAN (or are the two ends) hear each other
// over it for this calculation.
std::vector<CComp*> ListEthernetInterfaces(const CZinkoDoc& doc) {
    std::vector<CComp*> interfaces;
    for (const auto& comp : doc.comps) {
        if (comp->type == devicetypes::kEthernetCi) interfaces.push_back(comp.get());
    }
    return interfaces;
}

// The project's Ethernet interfaces: listed once while a scope holds the components.
std::vector<CComp*> EthernetInterfacesOf(const CZinkoDoc& doc) {
    for (RouteCalculationState* state = RoutingStateOf(doc.State()).calculation; state;
         state = state->outer) {
        if (state->doc != &doc) continue;
        if (!state->ethernetInterfaces) state->ethernetInterfaces = ListEthernetInterfaces(doc);
        return *state->ethernetInterfaces;
    }
    return ListEthernetInterfaces(doc);
}

// The first entries by which the listed interfaces name another one of them, in the order of
// the list and of each table: each interface's table is walked once, not looked up for every
// other interface.
std::vector<std::pair<CComp*, std::size_t>> LinksBetween(const std::vector<CComp*>& interfaces) {
    std::vector<std::pair<CComp*, std::size_t>> links;
    std::unordered_map<std::uint32_t, int> interfacesById;
    for (CComp* comp : interfaces) ++interfacesById[comp->id];
    for (CComp* comp : interfaces) {
        for (std::size_t i = 0; i < comp->neighbourEntries.size(); ++i) {
            const CNeighbourEntry& entry = *comp->neighbourEntries[i];
            const auto other = interfacesById.find(entry.Adress);
            if (other == interfacesById.end()) continue;
            // An interface with the same id as this one counts only when it is another.
            if (other->second - (entry.Adress == comp->id ? 1 : 0) == 0) continue;
            if (comp->FindNeighbour(entry.Adress) == static_cast<int>(i)) links.emplace_back(comp, i);
        }
    }
    return links;
}

// Whether the interfaces' tables and switches are still those the links were taken from.
bool LanLinksHold(const RouteCalculationState& st) {
    return st.lanLinksTaken &&
           std::all_of(st.heldInterfaces.begin(), st.heldInterfaces.end(), [](const auto& held) {
               const CComp& c = *held.comp;
               return c.neighbourEdits == held.edits && c.neighbourEntries.size() == held.size &&
                      c.neighbourEntries.data() == held.table && IsLanRoutingEci(c) == held.lanRouting;
           });
}

// The links between the interfaces that route over the LAN, taken once while their tables stay.
void TakeLanLinks(RouteCalculationState& st, const std::vector<CComp*>& all) {
    if (LanLinksHold(st)) return;
    std::vector<CComp*> routing;
    st.heldInterfaces.clear();
    for (CComp* comp : all) {
        const bool lan = IsLanRoutingEci(*comp);
        st.heldInterfaces.push_back({comp, comp->neighbourEdits, comp->neighbourEntries.size(),
                                     comp->neighbourEntries.data(), lan});
        if (lan) routing.push_back(comp);
    }
    st.lanRoutingInterfaces = routing.size();
    st.lanLinks = LinksBetween(routing);
    st.lanLinksTaken = true;
}

// The LAN values given before are still held: nothing but they was given since.
bool LanValuesHeld(const CZinkoDoc& doc, const RouteCalculationState& st) {
    return st.heldValues > 0 && st.givenValues.size() == st.heldValues &&
           doc.linkOverrides.size() == st.heldValues;
}

// The held LAN values go back, so that the calculation starts from the tables' own values.
void ReleaseHeldValues(CZinkoDoc& doc, const RouteCalculationState& st) {
    if (st.heldValues > 0) ClearLinkOverrides(doc);
}

// A recalculation of every connection keeps the LAN values, when they are all that was given,
// for the calculations after this one.
void HoldLanValues(const CZinkoDoc& doc, RouteCalculationState& st) {
    if (!st.sensorIndex || st.givenValues.size() != doc.linkOverrides.size()) return;
    st.heldValues = st.givenValues.size();
    st.heldEntries.clear();
    for (const auto& given : st.givenValues) st.heldEntries.insert(given.entry);
}

void GiveLanValues(CZinkoDoc& doc, const std::vector<std::pair<CComp*, std::size_t>>& links) {
    for (const auto& [comp, i] : links)
        OverrideLink(doc, *comp, *comp->neighbourEntries[i], kRssiLanLink);
    LinkValuesChanged(doc.State());
}

// Pairs of Ethernet interfaces that route over the LAN (or are the two ends) hear each other
// over it for this calculation: every interface's first entry for another one takes the LAN
// value.
void LinkLanInterfaces(CZinkoDoc& doc, const CComp& sensor, const CComp& actuator) {
    const std::vector<CComp*>& all = EthernetInterfacesOf(doc);
    auto joins = [](const CComp& end) {
        return end.type == devicetypes::kEthernetCi && !IsLanRoutingEci(end);
    };
    RouteCalculationState* st = StateOf(doc);
    if (st && !joins(sensor) && !joins(actuator)) {
        if (LanValuesHeld(doc, *st)) return;
        ReleaseHeldValues(doc, *st);
        TakeLanLinks(*st, all);
        if (st->lanRoutingInterfaces < 2) return;
        GiveLanValues(doc, st->lanLinks);
        HoldLanValues(doc, *st);
        return;
    }
    if (st) ReleaseHeldValues(doc, *st);
    std::vector<CComp*> interfaces;
    for (CComp* comp : all) {
        if (IsLanRoutingEci(*comp) || comp == &sensor || comp == &actuator)
            interfaces.push_back(comp);
    }
    if (interfaces.size() >= 2) GiveLanValues(doc, LinksBetween(interfaces));
}

using GroupList = std::vector<std::unique_ptr<CGroup>>;

// Splits off the receivers that the chain's last master cannot serve until every receiver has a
// group (true), or until a group is left that nobody can serve (false; it stays last, without
// master).
bool ServeChain(CZinkoDoc& doc, GroupList& chain) {
    while (true) {
        CGroup& last = *chain.back();
        const std::size_t size = last.receivers.size();
        auto rest = MakeGroup(last.sensor, last.sensorChannel, last.actuatorChannel);
        const std::size_t left = SplitGroup(doc, last, *rest);
        if (left == 0) return true;
        if (left == size) return false;
        chain.push_back(std::move(rest));
    }
}

struct ServeResult {
    GroupList served;              // groups with a master, in the order they were served
    std::vector<CComp*> unserved;  // receivers of the groups that found none
    int errors = 0;
    bool success = false;
};

// Serves each start group by a chain of splits. Only a chain that serves every receiver counts
// as success; by area, the groups of a failed chain that found a master are entered as well when
// another area's chain succeeds, and the failure still counts (error 2). Without areas a failed
// chain leaves the whole channel unserved.
ServeResult ServeGroups(CZinkoDoc& doc, GroupList starts, bool byArea) {
    ServeResult result;
    for (auto& start : starts) {
        GroupList chain;
        chain.push_back(std::move(start));
        const bool chainOk = ServeChain(doc, chain);
        if (!chainOk) {
            result.errors |= CZinkoDoc::kRouteGroupFailed;
            if (!byArea) return {{}, {}, result.errors, false};
            const auto& left = chain.back()->receivers;
            result.unserved.insert(result.unserved.end(), left.begin(), left.end());
        }
        result.success = result.success || chainOk;
        for (auto& group : chain) {
            if (group->master) result.served.push_back(std::move(group));
        }
    }
    return result;
}

// The receivers of `g0` moved into one group per area, in the order of the areas; empty groups
// are left out.
GroupList SplitByArea(const CZinkoDoc& doc, CGroup& g0, const std::vector<CLevel*>& areas) {
    GroupList groups;
    for (CLevel* area : areas) {
        auto group = MakeGroup(g0.sensor, g0.sensorChannel, g0.actuatorChannel);
        std::erase_if(g0.receivers, [&](CComp* r) {
            if (AreaWithInterface(doc.rootLevel->FindCompLevel(r)) != area) return false;
            group->receivers.push_back(r);
            return true;
        });
        if (!group->receivers.empty()) groups.push_back(std::move(group));
    }
    return groups;
}

// The device's value for the serial as the tables give it outside a calculation: a LAN value held
// from the calculation before does not count (only an interface's entry for another interface
// holds one, which a receiver finds only when it shares that interface's id).
std::int32_t ValueOutsideCalculation(const CZinkoDoc& doc, const CComp& comp,
                                     std::uint32_t serial) {
    const int i = comp.FindNeighbour(serial);
    if (i < 0) return kRssiUnreachable;
    const CNeighbourEntry& entry = *comp.neighbourEntries[static_cast<std::size_t>(i)];
    const RouteCalculationState* st = StateOf(doc);
    return st && st->heldEntries.count(&entry) ? entry.Rssi : entry.EffectiveRssi();
}

// The device's table was changed: when it is an interface's, the values given go back at the
// calculation's end, the LAN values too, and the next calculation takes the LAN links anew.
void StopHoldingValuesOf(const CZinkoDoc& doc, const CComp& changed) {
    RouteCalculationState* st = StateOf(doc);
    if (!st || st->heldValues == 0 || changed.type != devicetypes::kEthernetCi) return;
    st->heldValues = 0;
    st->heldEntries.clear();
}

// Deletes the routing entries of the devices that match, marking each table changed; returns how
// many.
template <typename Comps, typename Match>
int RemoveRoutesIn(CZinkoDoc& doc, const Comps& comps, const Match& match) {
    int removed = 0;
    for (const auto& comp : comps) {
        const auto n =
            std::erase_if(comp->routingEntries, [&](const auto& e) { return match(*e); });
        if (n == 0) continue;
        removed += static_cast<int>(n);
        comp->RoutesEdited();
        comp->SetBlocksPending(loadblocks::kRoutingTable, 0);
    }
    if (removed > 0) RoutingTablesChanged(doc.State());
    return removed;
}

// The same for every device of the project.
template <typename Match>
int RemoveRoutesWhere(CZinkoDoc& doc, const Match& match) {
    return RemoveRoutesIn(doc, doc.comps, match);
}

// The sensor channel's routing entries, but those that lead to one of the kept receivers.
void RemoveChannelRoutesExcept(CZinkoDoc& doc, std::uint32_t sensorId, std::uint32_t channel,
                               const std::vector<CComp*>& kept) {
    const auto match = [&](const CRoutingEntry& e) {
        if (e.AdressFirst != sensorId || e.ChannelFirst != channel) return false;
        return std::none_of(kept.begin(), kept.end(),
                            [&](const CComp* r) { return r->id == e.AdressLast; });
    };
    SensorIndex* index = SensorIndexOf(doc);
    if (!index) {
        RemoveRoutesWhere(doc, match);
        return;
    }
    const auto it = index->routers.find(sensorId);
    if (it != index->routers.end()) RemoveRoutesIn(doc, it->second, match);
}

}  // namespace

int CalculateSensorChannel(CZinkoDoc& doc, CComp* S, std::uint32_t c, CComp* A, std::uint32_t a,
                           bool newEntry) {
    const RouteCalculationScope scope(doc);
    // Whatever changed since the last calculation; while the sensor index is held, link values
    // change only by calculations, which say so.
    if (!SensorIndexOf(doc)) LinkValuesChanged(doc.State());
    RoutingTablesChanged(doc.State());
    const LinkOverrideScope overrides(doc);
    GroupList groups;
    groups.push_back(MakeGroup(S, c, a));
    CGroup& g0 = *groups.front();

    // The entry that this calculation adds; only that one goes again when it fails.
    const CSensorEntry* added = nullptr;
    if (newEntry) {
        ForgetSensorIndex(doc);
        const std::size_t before = A->sensorEntries.size();
        A->AddSensorEntry(UiOf(doc.Services()), S, c, a, 10, NewEntryFlags(*S, c, *A));
        if (A->sensorEntries.size() > before) added = A->sensorEntries.back().get();
    } else if (IsInterfaceLikeSender(*S, c) && !IsInterfaceLikeReceiver(A->type)) {
        if (CSensorEntry* entry = SensorEntryOf(*A, *S, c, a)) {
            SetEntryFlag(*A, *entry, CSensorEntry::kFlagHomemanager,
                         ValueOutsideCalculation(doc, *S, A->id) < kRssiUnreachable);
        }
    }
    auto dropAdded = [&] {
        if (!added) return;
        std::erase_if(A->sensorEntries, [added](const auto& e) { return e.get() == added; });
    };

    const bool groupCase = MarkGroupEntries(doc, 1, g0, false);
    if (g0.receivers.empty()) {
        dropAdded();
        return CZinkoDoc::kRouteNoReceiver;
    }
    LinkLanInterfaces(doc, *S, *A);
    const std::vector<CLevel*> areas = AreasToSeparate(doc, *S, g0);
    if (!areas.empty()) SeparateAreas(doc, areas);

    ServeResult serve;
    if (!groupCase) {
        serve.success = FindGroupMaster(doc, g0, nullptr);
        if (!serve.success) serve.errors |= CZinkoDoc::kRouteNoWay;
        if (serve.success && !newEntry) {
            if (CSensorEntry* entry = EntryOfChannel(*g0.master, *S, c))
                SetEntryFlag(*g0.master, *entry, CSensorEntry::kFlagAnswerInd, true);
        }
        if (serve.success) serve.served = std::move(groups);
    } else if (areas.empty()) {
        serve = ServeGroups(doc, std::move(groups), false);
    } else {
        serve = ServeGroups(doc, SplitByArea(doc, g0, areas), true);
    }
    int errors = serve.errors;
    bool success = serve.success;
    GroupList& served = serve.served;
    // A new receiver joins only a channel whose every area group is served; until then the
    // routes already entered stay as they are.
    if (success && newEntry && !serve.unserved.empty()) success = false;

    const CNeighbourEntry* commonFirst = nullptr;
    if (success && served.size() > 1) {
        // The searches take the sorted table anew, as they take any edited one.
        S->SortNeighbourEntries();
        StopHoldingValuesOf(doc, *S);
        if (!S->neighbourEntries.empty()) {
            const std::int32_t usable = ReceptionThresholdsOf(doc.State()).usable;
            success = false;
            for (const auto& entry : S->neighbourEntries) {
                CComp* n = RouteComp(doc, entry->Adress);
                if (!n) continue;
                const std::int32_t q = std::max(entry->EffectiveRssi(), n->GetNeighbourRssi(S->id));
                if (q > usable || !n->HasRoutingTable() || n->aux27 == 0 ||
                    n->GetFreeRoutingEntries(1, kRoutingReserve) <= 0) {
                    continue;
                }
                const bool all = std::all_of(served.begin(), served.end(), [&](const auto& g) {
                    return FindGroupMaster(doc, *g, entry.get());
                });
                if (all) {
                    commonFirst = entry.get();
                    success = true;
                    break;
                }
            }
            if (!success) errors |= CZinkoDoc::kRouteNoFirstRouter;
        }
    }

    if (!success) {
        dropAdded();
        return errors;
    }

    // Receivers that no group could serve keep the routes they had.
    const auto removeRoutes = [&] { RemoveChannelRoutesExcept(doc, S->id, c, serve.unserved); };
    removeRoutes();
    const bool several = served.size() > 1;
    for (const auto& group : served) {
        CComp* m = group->master;
        CSensorEntry* entry = EntryOfChannel(*m, *S, c);
        const std::uint32_t a2 = entry ? entry->ChannelAktor : a;
        std::unique_ptr<CWay> way = SearchWay(doc, S, c, m, a2, commonFirst, nullptr);
        const bool entered = way && EnterRoutedConnection(doc, *way, S, c, m, a2, several);
        if (!entered) {
            ShowMessage(UiOf(doc.Services()), kTextRouterFull, MB_OK,
                        way ? kCodeNoRoom : kCodeNoWay, S->GetName(),
                        CZinkoDoc::DescribeChannel(S, static_cast<int>(c)));
            if (entry) entry->Flags |= CSensorEntry::kFlagBadConn;
            removeRoutes();
            return errors | CZinkoDoc::kRouteNoFirstRouter;
        }
        if (!entry) continue;
        if (groupCase) {
            MarkGroupEntries(doc, 2, *group, several);
            entry->Flags |= CSensorEntry::kFlagGroupMaster;
        } else {
            SetEntryFlag(*m, *entry, CSensorEntry::kFlagInGroup | CSensorEntry::kFlagResender,
                         false);
        }
    }
    return errors;
}

namespace {

// The state of the project's outermost scope, or null when its buffers are taken or the scope
// belongs to another project.
RouteCalculationState* FreeStateOf(const CZinkoDoc& doc) {
    for (RouteCalculationState* state = RoutingStateOf(doc.State()).calculation; state;
         state = state->outer) {
        if (state->doc == &doc) return state->searching ? nullptr : state;
    }
    return nullptr;
}

// Marks the buffers taken for the length of a search.
class BuffersTaken {
public:
    explicit BuffersTaken(RouteCalculationState& state) : state_(state) { state_.searching = true; }
    ~BuffersTaken() { state_.searching = false; }
    BuffersTaken(const BuffersTaken&) = delete;
    BuffersTaken& operator=(const BuffersTaken&) = delete;

private:
    RouteCalculationState& state_;
};

// The texts of one way search in the progress window, built only when the window shows them.
class SearchTexts {
public:
    SearchTexts(const CZinkoDoc& doc, const CComp& S, const CComp& T) : doc_(doc), S_(S), T_(T) {}

    void ShowStage(int stage) {
        stage_ = stage;
        stageText_.clear();
        ShowSearchTextOf(doc_, [this] { return StageText(); });
    }
    void ShowWaysFound(std::size_t ways) {
        ShowSearchTextOf(doc_, [this, ways] {
            return StageText() + Format(LoadString(kTextWaysFound), static_cast<int>(ways));
        });
    }

private:
    const std::string& StageText() {
        if (stageText_.empty())
            stageText_ = Format(LoadString(kTextSearching), S_.GetName(), T_.GetName(), stage_);
        return stageText_;
    }

    const CZinkoDoc& doc_;
    const CComp& S_;
    const CComp& T_;
    int stage_ = 0;
    std::string stageText_;
};

// The stage from which a search without a way to its target yet makes sure it can find one.
constexpr int kReachCheckStage = 5;

// What a way search asks of every hop it adds.
struct HopRules {
    const CComp& T;
    const CGroup* group;  // when given, only its receivers may be hops
    std::int32_t usable;
};

// Offers the tree the ways one hop longer than `way`, as SearchWay describes them.
void OfferLongerWays(RouteCalculationState& st, int way, const HopRules& rules) {
    RouteGraph& graph = st.graph;
    WayTree& tree = st.tree;
    const WayTree::Hop& end = tree[way];
    const CComp* last = end.comp;
    if (!last) return;
    const int lastNode = end.key;
    RouteGraph::Links& links = graph.UsableLinksOf(lastNode, rules.usable);
    // A LAN interface that cannot route by radio passes telegrams only over the LAN.
    const bool lanOnly =
        links.lanRouting &&
        (last->aux27 == 0 || last->GetFreeRoutingEntries(1, kRoutingReserve) <= 0) &&
        end.hops >= 2 && tree.LastValue(way) != kRssiLanLink;
    const bool wayHasLan = end.lanHop;
    tree.MarkWay(way);
    for (RouteGraph::Link& link : links.list) {
        // The cheap tests first; the neighbour's own value only for links that pass them.
        if (tree.OnMarkedWay(link.node)) continue;  // the way has that hop already
        const CComp* n = graph.Comp(link.node);
        if (n != &rules.T && !graph.CanRoute(link.node)) continue;
        if (rules.group && !rules.group->Contains(link.address, CGroup::kReceivers, false))
            continue;
        const std::int32_t q = std::max(link.value, graph.BackValue(lastNode, link));
        if (q > rules.usable) continue;
        if (q == kRssiLanLink && wayHasLan) continue;
        if (lanOnly && q != kRssiLanLink) continue;
        tree.Offer(way, {link.address, link.rssi, link.rssiOverride}, q, n, link.node);
    }
}

// Whether the start links to the target, or to a router of a group that a router linked to the
// target belongs to. A walk from the start reaches the target only then: every router it passes
// is of the group of its first one, and the target lists the device of the last hop, as the hop's
// value counts the target's own value for it (the unreachable value for a device not listed).
bool RouterGroupsMeet(RouteGraph& graph, int start, int target, std::int32_t usable) {
    if (usable >= kRssiUnreachable) return true;
    std::vector<int> groups;
    for (const RouteGraph::Link& link : graph.UsableLinksOf(start, usable).list) {
        if (link.node == target) return true;
        const int group = graph.RouterGroupOf(link.node, usable);
        if (group >= 0) groups.push_back(group);
    }
    for (const auto& entry : graph.Comp(target)->neighbourEntries) {
        const int node = graph.NodeOf(entry->Adress);
        const int group = node < 0 ? -1 : graph.RouterGroupOf(node, usable);
        if (group >= 0 && std::find(groups.begin(), groups.end(), group) != groups.end())
            return true;
    }
    return false;
}

// Whether any way of a search could reach T within `hops` links from the start device (S, or the
// first hop the search was given), each of its hops taking a value of at most `valueAtMost`. A
// way ends at the start or at a router linked to the device before both ways within the usable
// value, takes at most one LAN link, and T must be the device its id names or a router. The search
// asks more of a hop than this, so false proves that it offers no way to T at any stage and finds
// none.
bool MayReach(RouteCalculationState& st, int start, const CComp& T, std::int32_t usable, int hops,
              std::int32_t valueAtMost = kRssiUnreachable) {
    RouteGraph& graph = st.graph;
    const int target = graph.NodeOf(T.id);
    if (target < 0) return false;
    if (graph.Comp(target) != &T && !graph.CanRoute(target)) return false;
    // A place of the walk: the device's number, twice, and once more after a LAN link.
    std::vector<int>& places = st.reached;
    places.clear();
    ++st.reachMark;
    auto reach = [&](int place) {
        const auto i = static_cast<std::size_t>(place);
        if (i >= st.reachMarks.size()) st.reachMarks.resize(i + 1, 0);
        if (st.reachMarks[i] == st.reachMark) return;
        st.reachMarks[i] = st.reachMark;
        places.push_back(place);
    };
    reach(start * 2);
    std::size_t levelEnd = places.size();
    for (std::size_t next = 0; next < places.size() && hops > 0; ++next) {
        const int node = places[next] / 2;
        const bool lanTaken = places[next] % 2 != 0;
        for (RouteGraph::Link& link : graph.UsableLinksOf(node, usable).list) {
            const std::int32_t q = std::max(link.value, graph.BackValue(node, link));
            if (q > usable || (q == kRssiLanLink && lanTaken)) continue;
            // The hop's value as the way takes it, which marks a LAN hop.
            const std::int32_t value =
                link.rssiOverride != 0 ? link.rssiOverride : std::max(link.rssi, q);
            if (value > valueAtMost) continue;
            if (link.node == target) return true;
            if (graph.CanRoute(link.node))
                reach(link.node * 2 + (lanTaken || value == kRssiLanLink ? 1 : 0));
        }
        if (next + 1 == levelEnd) {
            --hops;
            levelEnd = places.size();
        }
    }
    return false;
}

// Whether no way from the start device can reach T within `hops` links, as MayReach tells it. A
// recalculation of every connection keeps its values long enough for the router groups to pay: a
// target out of the start's groups is known without a walk through the mesh.
bool CannotReach(RouteCalculationState& st, int start, const CComp& T, std::int32_t usable,
                 int hops) {
    RouteGraph& graph = st.graph;
    const int target = graph.NodeOf(T.id);
    if (st.sensorIndex && target >= 0 && !RouterGroupsMeet(graph, start, target, usable))
        return true;
    return !MayReach(st, start, T, usable, hops);
}

// Whether the ways to T found so far hold the best one for good: a way found later has more hops,
// so it wins only by a worst value more than 3 below the best one's when that is not good (see
// SecondWayWinsAt), and no way with such values reaches T within the hop limit.
// `checked`: the best worst value that a walk already found beatable; the walk from S is the same
// at every stage, so it is not made again for it.
bool NoLaterWayWins(RouteCalculationState& st, CComp& S, const CComp& T,
                    const ReceptionThresholds& t, std::int32_t& checked) {
    const std::int32_t worst = st.tree[st.tree.Best(t, st.found)].worst;
    if (worst <= t.good) return true;
    if (worst == checked) return false;
    checked = worst;
    return !MayReach(st, st.graph.NodeOfComp(S), T, t.usable, HopLimit(st.doc->State()), worst - 4);
}

// The search stages from the frontier's one way, as SearchWay describes them; the ways that run
// from S to T land in `found`.
void RunSearchStages(RouteCalculationState& st, int stage, CComp& S, const CComp& T,
                     const CGroup* group, bool fromSource) {
    WayTree& tree = st.tree;
    const CZinkoDoc& doc = *st.doc;
    const ReceptionThresholds& t = ReceptionThresholdsOf(doc.State());
    const HopRules rules{T, group, t.usable};
    SearchTexts texts(doc, S, T);
    std::int32_t beatable = -1;
    // The device the ways go on from (S, or the first hop given) and the links left to them.
    const int from = tree[st.frontier.front()].key;
    const int linksLeft = HopLimit(doc.State()) - stage + 1;
    for (; stage <= HopLimit(doc.State()); ++stage) {
        // A long search that has not met T yet first makes sure that it still can.
        if (stage == kReachCheckStage && from >= 0 && st.found.empty() &&
            CannotReach(st, from, T, t.usable, linksLeft))
            break;
        texts.ShowStage(stage);
        tree.BeginStage(t);
        for (int way : st.frontier) OfferLongerWays(st, way, rules);
        const bool anything = tree.Offered() > 0;
        texts.ShowWaysFound(tree.Offered());
        tree.TakeBestPerDevice(st.frontier);

        bool goodEnough = false;
        std::erase_if(st.frontier, [&](int way) {
            if (tree[way].address != T.id || tree.FirstAddress(way) != S.id) return false;
            goodEnough = goodEnough || tree.IsGoodEnough(t, way);
            st.found.push_back(way);
            return true;
        });
        if (goodEnough || !anything) break;
        if (!st.found.empty() && fromSource && NoLaterWayWins(st, S, T, t, beatable)) break;
    }
}

}  // namespace

std::unique_ptr<CWay> SearchWay(CZinkoDoc& doc, CComp* S, std::uint32_t, CComp* T, std::uint32_t,
                                const CNeighbourEntry* firstHop, const CGroup* group) {
    if (!S || !T) return nullptr;
    const RouteCalculationScope scope(doc);
    // A search inside a search (or across projects) gets buffers of its own.
    std::unique_ptr<RouteCalculationState> own;
    RouteCalculationState* st = FreeStateOf(doc);
    if (!st) {
        own = std::make_unique<RouteCalculationState>(doc);
        st = own.get();
    }
    const BuffersTaken taken(*st);
    RouteGraph& graph = st->graph;
    WayTree& tree = st->tree;
    tree.Reset();
    st->frontier.clear();
    st->found.clear();

    int start = tree.Start(S->id, S, graph.NodeOfComp(*S), graph.NodeOf(S->id));
    int stage = 1;
    if (firstHop) {
        const int node = graph.NodeOf(firstHop->Adress);
        start = tree.Extend(start, *firstHop, 0, node < 0 ? nullptr : graph.Comp(node), node);
        stage = 2;
    }
    if (tree.FirstAddress(start) == S->id && tree[start].address == T->id)
        return tree.MakeWay(start);
    st->frontier.push_back(start);
    RunSearchStages(*st, stage, *S, *T, group, firstHop == nullptr);
    if (st->found.empty()) return nullptr;
    return tree.MakeWay(tree.Best(ReceptionThresholdsOf(doc.State()), st->found));
}

bool FindGroupMaster(CZinkoDoc& doc, CGroup& group, const CNeighbourEntry* firstHop) {
    WayList ways;
    for (CComp* receiver : group.receivers) {
        CSensorEntry* entry = EntryOfChannel(*receiver, *group.sensor, group.sensorChannel);
        const std::uint32_t a2 = entry ? entry->ChannelAktor : 0;
        auto way =
            SearchWay(doc, group.sensor, group.sensorChannel, receiver, a2, firstHop, nullptr);
        if (entry) {
            entry->Flags = way ? entry->Flags & ~CSensorEntry::kFlagBadConn
                               : entry->Flags | CSensorEntry::kFlagBadConn;
        }
        if (way) ways.push_back(std::move(way));
    }
    if (ways.empty()) return false;
    const std::size_t best = PickBestWay(ReceptionThresholdsOf(doc.State()), ways);
    group.master = RouteComp(doc, ways[best]->GetLastHopAddress());
    group.referenceWay = std::move(ways[best]);
    for (CComp* receiver : group.receivers) {
        if (CSensorEntry* entry = EntryOfChannel(*receiver, *group.sensor, group.sensorChannel))
            entry->Flags &= ~CSensorEntry::kFlagBadConn;
    }
    return group.master != nullptr;
}

std::size_t SplitGroup(CZinkoDoc& doc, CGroup& group, CGroup& rest) {
    if (!FindGroupMaster(doc, group, nullptr)) return group.receivers.size();
    if (group.receivers.size() < 2) return rest.receivers.size();
    const std::vector<CComp*> receivers = group.receivers;
    for (CComp* receiver : receivers) {
        if (receiver == group.master) continue;
        // A receiver that hears the master only over the LAN gets a group of its own.
        auto way = SearchWay(doc, receiver, 0, group.master, 0, nullptr, &group);
        if (way && way->WorstRssi != kRssiLanLink) continue;
        std::erase(group.receivers, receiver);
        rest.receivers.push_back(receiver);
    }
    return rest.receivers.size();
}

namespace {

// The delay classes, once while an index is held: nothing a calculation does changes them again.
void AssignDelayClassesForGroup(CZinkoDoc& doc) {
    SensorIndex* index = SensorIndexOf(doc);
    if (index && index->delayClassesAssigned) return;
    doc.AssignDelayClasses(1);
    if (index) index->delayClassesAssigned = true;
}

// Marks the device's entries of the group's sensor channel, as MarkGroupEntries describes.
void MarkEntriesOf(CComp* x, int mode, CGroup& group, bool severalGroups) {
    std::optional<bool> member;  // looked up at the first entry of the channel
    for (const auto& e : x->sensorEntries) {
        if (e->Adress != group.sensor->id || e->ChannelSensor != group.sensorChannel) continue;
        if (!member) {
            member = std::find(group.receivers.begin(), group.receivers.end(), x) !=
                     group.receivers.end();
        }
        if (mode != 3) e->Flags |= CSensorEntry::kFlagCalculated;
        if ((mode == 1 || mode == 3) &&
            std::find(group.receivers.begin(), group.receivers.end(), x) ==
                group.receivers.end()) {
            group.receivers.push_back(x);
        }
        if (mode != 2 || !*member) continue;
        const std::uint32_t before = e->Flags;
        e->Flags = (e->Flags & ~CSensorEntry::kFlagGroupMaster) | CSensorEntry::kFlagInGroup;
        e->Flags = group.IsRouter(x) ? e->Flags | CSensorEntry::kFlagResender
                                     : e->Flags & ~CSensorEntry::kFlagResender;
        e->Flags = severalGroups ? e->Flags & ~CSensorEntry::kFlagAnswerInd
                                 : e->Flags | CSensorEntry::kFlagAnswerInd;
        if (e->Flags != before) x->SetBlocksPending(loadblocks::kSensorTable, 0);
    }
}

}  // namespace

bool MarkGroupEntries(CZinkoDoc& doc, int mode, CGroup& group, bool severalGroups) {
    if (mode == 2) {
        AssignDelayClassesForGroup(doc);
        group.SelectRouters(ReceptionThresholdsOf(doc.State()));
    }
    if (const SensorIndex* index = SensorIndexOf(doc)) {
        const auto it = index->receivers.find(group.sensor->id);
        if (it != index->receivers.end()) {
            for (CComp* x : it->second) MarkEntriesOf(x, mode, group, severalGroups);
        }
    } else {
        for (const auto& comp : doc.comps) MarkEntriesOf(comp.get(), mode, group, severalGroups);
    }
    return group.receivers.size() > 1;
}

bool EnterRoutedConnection(CZinkoDoc& doc, const CWay& way, CComp* S, std::uint32_t c, CComp* A,
                           std::uint32_t a, bool severalGroups) {
    if (way.Hops.empty()) return false;
    const std::uint32_t firstId = way.GetFirstHopAddress();
    CComp* first = RouteComp(doc, firstId);
    const std::uint32_t target = way.GetLastHopAddress();
    const std::size_t links = way.Hops.size() - 1;
    const bool oldFirmware = S->IsOldInputFirmware(c != 0) || A->IsOldInputFirmware(a != 0);
    const bool pathSearch = doc.autoPathSearch != 0 && links < 5 && !oldFirmware;
    if (first && first->HasTargetTable()) {
        std::uint32_t flags = 0;
        if (!severalGroups && pathSearch &&
            (!IsRemoteWithoutPathSearch(first->type) || doc.remotePathSearch != 0)) {
            flags = CTargetEntry::kFlagBroadcast;
        }
        if (first->type == 65 || A->type == 65) flags |= CTargetEntry::kFlagNoPathSearch;
        const std::uint32_t next = links >= 1 ? way.Hops[1]->Adress : target;
        const int slot = static_cast<int>(c);
        if (first->SetTarget(doc.State(), slot, next, target, a, flags))
            first->SetBlocksPending(loadblocks::kTargetTable, slot);
    }
    for (std::size_t k = 1; k < links; ++k) {
        CComp* router = RouteComp(doc, way.Hops[k]->Adress);
        if (!router) return false;
        const std::uint32_t next = way.Hops[k + 1]->Adress;
        std::uint32_t flags = 0;
        if (!severalGroups) {
            flags = pathSearch ? CRoutingEntry::kFlagSearch | CRoutingEntry::kFlagBroadcast
                               : CRoutingEntry::kFlagSearch;
        }
        if (k == 1) flags |= CRoutingEntry::kFlagAnswer;
        if (router->FindRoutingEntry(firstId, c, next, 0, 0) < 0) {
            if (!router->AddRoutingEntry(firstId, c, next, target, a, flags)) return false;
            if (SensorIndex* index = SensorIndexOf(doc)) index->RouteAdded(firstId, router);
            RoutingTablesChanged(doc.State());
        }
        router->SetBlocksPending(loadblocks::kRoutingTable, 0);
    }
    return true;
}

int RemoveRoutingEntriesEverywhere(CZinkoDoc& doc, std::uint32_t sensorId, std::uint32_t channel,
                                   std::uint32_t targetId, std::uint32_t targetChannel) {
    return RemoveRoutesWhere(doc, [&](const CRoutingEntry& e) {
        return e.AdressFirst == sensorId && e.ChannelFirst == channel &&
               (targetId == 0 || (e.AdressLast == targetId && e.ChannelLast == targetChannel));
    });
}

namespace {

// Takes back the values the calculation gave, entry by entry, when it recorded each and every
// table still holds its entries (only a calculation gives a link another value); false when the
// tables must be walked.
bool TakeBackGivenValues(CZinkoDoc& doc, bool& changed) {
    RouteCalculationState* st = StateOf(doc);
    if (!st) return false;
    std::vector<RouteCalculationState::GivenValue>& given = st->givenValues;
    const bool holds =
        given.size() == doc.linkOverrides.size() &&
        std::all_of(given.begin(), given.end(), [](const auto& g) {
            return g.comp->neighbourEdits == g.edits && g.comp->neighbourEntries.size() == g.size &&
                   g.comp->neighbourEntries.data() == g.table;
        });
    if (holds) {
        for (const auto& g : given) {
            if (g.entry->RssiOverride == 0) continue;
            g.entry->RssiOverride = 0;
            changed = true;
        }
    }
    given.clear();
    st->heldValues = 0;
    st->heldEntries.clear();
    return holds;
}

}  // namespace

void ClearLinkOverrides(CZinkoDoc& doc) {
    bool changed = false;
    if (TakeBackGivenValues(doc, changed)) {
        doc.linkOverrides.clear();
        if (changed) LinkValuesChanged(doc.State());
        return;
    }
    for (const auto& [comp, serial] : doc.linkOverrides) {
        for (const auto& entry : comp->neighbourEntries) {
            if (entry->Adress != serial || entry->RssiOverride == 0) continue;
            entry->RssiOverride = 0;
            changed = true;
        }
    }
    doc.linkOverrides.clear();
    if (changed) LinkValuesChanged(doc.State());
}

namespace {

// The calculation's end: the values it gave go back, but the LAN values held for the next one
// when nothing else was given.
void TakeBackCalculationValues(CZinkoDoc& doc) {
    const RouteCalculationState* st = StateOf(doc);
    if (!st || !LanValuesHeld(doc, *st)) ClearLinkOverrides(doc);
}

}  // namespace

void SeparateAreas(CZinkoDoc& doc, const std::vector<CLevel*>& areas) {
    std::vector<std::vector<CComp*>> members(areas.size());
    for (std::size_t i = 0; i < areas.size(); ++i) areas[i]->CollectComps(members[i], -1, true);
    auto inArea = [&](std::size_t i, const CComp* comp) {
        return std::find(members[i].begin(), members[i].end(), comp) != members[i].end();
    };
    for (std::size_t i = 0; i < areas.size(); ++i) {
        for (CComp* comp : members[i]) {
            for (const auto& entry : comp->neighbourEntries) {
                CComp* n = RouteComp(doc, entry->Adress);
                if (n && inArea(i, n)) continue;
                // Area interfaces of two listed areas keep their link.
                bool otherListed = false;
                for (std::size_t j = 0; n && j < areas.size() && !otherListed; ++j)
                    otherListed = j != i && inArea(j, n);
                if (n && otherListed && IsAreaEci(*comp) && IsAreaEci(*n)) continue;
                OverrideLink(doc, *comp, *entry, kRssiUnreachable);
                if (n) OverrideFirstLink(doc, *n, comp->id, kRssiUnreachable);
            }
        }
    }
    LinkValuesChanged(doc.State());
}
