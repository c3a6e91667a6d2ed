/*
 * Turns the devices on the plan and their tables into lists of coloured lines, one collector per
 * view mode, and tests which lines lie under a point. Each collector walks the items of a
 * PlanScene, resolves the addresses in the sensor, target, routing or neighbour tables through the
 * scene's lookups, and skips partners that are not on the plan. Pens are chosen by small helpers
 * from entry flags and link values, where a higher value means worse reception. The scene and the
 * components must stay alive and unchanged while a collector runs, and the lines keep raw
 * component pointers afterwards.
 */
#include "routing/PlanLineSets.h"

#include <algorithm>
#include <cstdlib>

#include "model/Comp.h"
#include "routing/Connection.h"

namespace {

constexpr int kHitTolerance = 5;
constexpr int kSlopeLimit = 2;
constexpr int kHalfIcon = 16;
constexpr int kHalfSmallIcon = 8;
constexpr int kChannelShift = 8;
constexpr int kSmallChannelShift = 4;
// The route of one connection: hops from this link value on take the second pen, and group
// members repeat for a member they hear at least this well.
constexpr std::int32_t kWeakHopValue = 81;
constexpr std::int32_t kRepeatLimit = 80;

// Packs two 32-bit numbers into one map key with a in the upper half, so the order counts: (1, 2)
// and (2, 1) give different keys. Depending on the map, the pair is sensor and channel, or
// listening device and heard device.
std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

// The components on the plan that hold a sensor entry for each (sensor, channel), or with
// `anyChannel` for each sensor (the channel is then kAnyChannel).
using ReceiverIndex = std::unordered_map<std::uint64_t, std::vector<CComp*>>;
constexpr std::uint32_t kAnyChannel = 255;

ReceiverIndex IndexReceivers(const PlanScene& scene, bool anyChannel) {
    ReceiverIndex index;
    for (const PlanItem& item : scene.Items()) {
        for (const auto& e : item.comp->sensorEntries) {
            const std::uint32_t channel = anyChannel ? kAnyChannel : e->ChannelSensor;
            std::vector<CComp*>& list = index[PairKey(e->Adress, channel)];
            // All entries of one component are visited in a row, so comparing with the last
            // element is enough to list it once, even when several of its entries share the key.
            // That happens easily with anyChannel, where entries for different channels of a
            // sensor fall together.
            if (list.empty() || list.back() != item.comp) list.push_back(item.comp);
        }
    }
    return index;
}

// The result refers into the index, or to a shared empty list when nobody receives the sensor, so
// the index must outlive it.
const std::vector<CComp*>& ReceiversOf(const ReceiverIndex& index, std::uint32_t sensor,
                                       std::uint32_t channel) {
    static const std::vector<CComp*> none;
    const auto it = index.find(PairKey(sensor, channel));
    return it == index.end() ? none : it->second;
}

bool TouchesHighlighted(const PlanScene& scene, const CComp* a, const CComp* b) {
    return !scene.highlighted || scene.highlighted == a || scene.highlighted == b;
}

LinePen ConnectionPen(std::uint32_t flags) {
    // The manual flag is tested first: an entry carrying both flags is drawn as manual, not as
    // bad.
    if (flags & CSensorEntry::kFlagManualRouting) return LinePen::ManualConnection;
    if (flags & CSensorEntry::kFlagBadConn) return LinePen::BadConnection;
    return LinePen::Connection;
}

bool IsPlaceholderKind(const CComp& comp) {
    return comp.IsSpecialKind32To40();
}

// Lines from the group members whose telegrams `repeater` repeats: every other member that the
// repeater hears within limit.
void AddRepeatLines(const PlanScene& scene, const std::vector<CComp*>& members,
                    const PlanItem& repeater, std::int32_t limit, LinePen pen,
                    std::vector<PlanLine>& lines) {
    for (CComp* member : members) {
        if (member == repeater.comp || !repeater.comp->IsNeighbourWithin(member->id, limit))
            continue;
        // The result is not checked for null, so members must come from an index built over this
        // same scene, as both callers ensure.
        const PlanItem* p = scene.Find(member);
        lines.push_back({scene.Point(*p, -1), scene.Point(repeater, -1), pen, repeater.comp});
    }
}

// A network hop has no radio reception to judge, so it is decided first and can never become a
// BadHop. For the others the threshold itself still passes: with t1 = 88, a value of 88 gives Hop
// and 89 gives BadHop.
LinePen HopPen(const PlanScene& scene, const CComp& from, std::uint32_t next, bool network) {
    if (network) return LinePen::NetworkHop;
    return from.GetNeighbourRssi(next) > scene.t1 ? LinePen::BadHop : LinePen::Hop;
}

LinePen RouteHopPen(const CComp& from, std::uint32_t next, bool network) {
    if (network) return LinePen::RouteNetworkHop;
    // This limit is fixed and does not follow the scene's thresholds: 80 is a normal hop, 81 a
    // weak one.
    return from.GetNeighbourRssi(next) < kWeakHopValue ? LinePen::RouteHop : LinePen::RouteWeakHop;
}

// Here c is the device whose neighbour table is being read and n the neighbour it lists. A
// highlighted device therefore shows only the links from its own table, while selection mode wants
// both ends selected and shows nothing if no isSelected function was set.
bool IsShownReception(const PlanScene& scene, const CComp& c, const CComp& n) {
    if (scene.highlighted && scene.highlighted != &c) return false;
    if (!scene.selectionMode) return true;
    return scene.isSelected && scene.isSelected(c) && scene.isSelected(n);
}

// Reception pen of a link value; nothing (false) for values the mode does not show.
bool ReceptionPen(const PlanScene& scene, std::int32_t value, bool badOnly, LinePen& pen) {
    // With the default thresholds 88 and 76, the normal mode gives good up to 76, fair from 77 to
    // 88 and poor above that, up to but excluding kRssiUnreachable. The bad-only mode starts at 89
    // and also shows unreachable links. On false, pen stays unset and must not be read.
    if (badOnly) {
        if (value <= scene.t1) return false;
        pen = value < kRssiUnreachable ? LinePen::ReceptionPoor : LinePen::ReceptionNone;
        return true;
    }
    if (value >= kRssiUnreachable) return false;
    pen = value <= scene.t2   ? LinePen::ReceptionGood
          : value <= scene.t1 ? LinePen::ReceptionFair
                              : LinePen::ReceptionPoor;
    return true;
}

}  // namespace

bool IsLineHit(PlanPoint from, PlanPoint to, PlanPoint at) {
    const std::int64_t left = std::min(from.x, to.x), right = std::max(from.x, to.x);
    const std::int64_t top = std::min(from.y, to.y), bottom = std::max(from.y, to.y);
    if (at.x <= left - kHitTolerance || at.x >= right + kHitTolerance ||
        at.y <= top - kHitTolerance || at.y >= bottom + kHitTolerance)
        return false;
    const std::int64_t dx = std::int64_t{to.x} - from.x;
    const std::int64_t dy = std::int64_t{to.y} - from.y;
    // With both extents zero the comparisons below would be 0 < 0, so a line of no length could
    // never be hit; the box test above has already decided it.
    if (dx == 0 && dy == 0) return true;
    // The distances along one axis, scaled by the other axis's extent to stay in integers:
    // vertical distance = |cross| / |dx|, horizontal distance = |cross| / |dy|.
    const std::int64_t cross =
        std::llabs((std::int64_t{at.y} - from.y) * dx - (std::int64_t{at.x} - from.x) * dy);
    // Example: for a line from (0,0) to (100,50) and the point (40,24), cross is 24*100 - 40*50 =
    // 400, which is below 5*100, so it is a hit 4 pixels off vertically. At (40,25) cross is 500
    // and misses. A vertical line has dx = 0, fails this condition and is measured horizontally
    // below, which avoids a limit of zero.
    if (std::llabs(dy) < kSlopeLimit * std::llabs(dx))
        return cross < kHitTolerance * std::llabs(dx);
    return cross < kHitTolerance * std::llabs(dy);
}

PlanPoint ConnectionPoint(PlanPoint position, bool smallIcons, bool centre, const CComp& comp,
                          int channel) {
    PlanPoint point = position;
    if (centre) {
        const int half = smallIcons ? kHalfSmallIcon : kHalfIcon;
        point.x += half;
        point.y += half;
    }
    const bool twoChannels = comp.GetUsedChannelCount() == 2 && comp.type != 66 && comp.type != 71;
    // Example with large icons, centred, position (100,50): channel 0 meets at (108,66), channel 1
    // at (124,66), and other channel numbers at the plain middle (116,66).
    if (twoChannels && (channel == 0 || channel == 1)) {
        const int shift = smallIcons ? kSmallChannelShift : kChannelShift;
        point.x += channel == 0 ? -shift : shift;
    }
    return point;
}

// --- scene --------------------------------------------------------------------------------------

PlanScene::PlanScene(std::vector<PlanItem> items, bool smallIcons)
    : items_(std::move(items)), smallIcons_(smallIcons) {
    byId_.reserve(items_.size());
    byComp_.reserve(items_.size());
    // The maps hold pointers into items_, so that vector must not grow or be reordered after this
    // loop. If two items share an id, emplace keeps the first one and FindById never returns the
    // other.
    for (const PlanItem& item : items_) {
        byId_.emplace(item.comp->id, &item);
        byComp_.emplace(item.comp, &item);
    }
}

const PlanItem* PlanScene::FindById(std::uint32_t id) const {
    const auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

const PlanItem* PlanScene::Find(const CComp* comp) const {
    const auto it = byComp_.find(comp);
    return it == byComp_.end() ? nullptr : it->second;
}

PlanPoint PlanScene::Point(const PlanItem& item, int channel) const {
    return ConnectionPoint(item.position, smallIcons_, true, *item.comp, channel);
}

// --- view modes ---------------------------------------------------------------------------------

std::vector<PlanLine> CollectConnectionLines(const PlanScene& scene, bool attentionOnly) {
    std::vector<PlanLine> lines;
    for (const PlanItem& a : scene.Items()) {
        CComp* actuator = a.comp;
        if (actuator->HasSensorTable()) {
            for (std::size_t i = 0; i < actuator->sensorEntries.size(); ++i) {
                const CSensorEntry& e = *actuator->sensorEntries[i];
                // A sensor entry names its sender only by id; a sender that was not placed on the
                // plan has no point to start from, so its line is dropped.
                const PlanItem* s = scene.FindById(e.Adress);
                if (!s || !TouchesHighlighted(scene, s->comp, actuator)) continue;
                const LinePen pen = ConnectionPen(e.Flags);
                if (attentionOnly && pen == LinePen::Connection) continue;
                // The line runs from the sensor's channel to the actuator's plain point. Owner and
                // entry index together lead back from a clicked line to the sensor entry it stands
                // for.
                lines.push_back({scene.Point(*s, static_cast<int>(e.ChannelSensor)),
                                 scene.Point(a, -1), pen, actuator, s->comp, static_cast<int>(i)});
            }
        }
        if (!actuator->HasTargetTable()) continue;
        // Targets that a read-in could not recognise have no sensor table to show the line.
        for (std::size_t slot = 0; slot < actuator->targetEntries.size(); ++slot) {
            const CTargetEntry& t = *actuator->targetEntries[slot];
            // Only placeholder targets get a line from the sender's side. Drawing other targets
            // here as well would double the lines already made from the receivers' sensor tables.
            const PlanItem* target = t.HoldsTarget() ? scene.FindById(t.AdressTarget) : nullptr;
            if (!target || !IsPlaceholderKind(*target->comp) ||
                !TouchesHighlighted(scene, actuator, target->comp))
                continue;
            lines.push_back({scene.Point(a, static_cast<int>(slot)), scene.Point(*target, -1),
                             LinePen::Connection, actuator});
        }
    }
    return lines;
}

std::vector<PlanLine> CollectRoutingPaths(const PlanScene& scene, bool badOnly) {
    std::vector<PlanLine> lines;
    // Adds the hop from a device to its next address. The line is stored starting at the next
    // device and ending at the one whose table holds the hop, which is also its owner.
    auto add = [&](const PlanItem& from, int channel, std::uint32_t next, bool network) {
        const PlanItem* n = scene.FindById(next);
        if (!n) return;
        const LinePen pen = HopPen(scene, *from.comp, next, network);
        if (badOnly && pen != LinePen::BadHop) return;
        lines.push_back({scene.Point(*n, -1), scene.Point(from, channel), pen, from.comp});
    };
    // Repeater lines are left out in bad-only mode, so the index is not built then; the loop below
    // moves on before it would look anything up.
    const ReceiverIndex receivers = badOnly ? ReceiverIndex{} : IndexReceivers(scene, false);
    for (const PlanItem& c : scene.Items()) {
        const CComp& comp = *c.comp;
        if (comp.HasTargetTable()) {
            for (std::size_t slot = 0; slot < comp.targetEntries.size(); ++slot) {
                const CTargetEntry& t = *comp.targetEntries[slot];
                // An emptied slot keeps its old addresses: it shows nothing.
                if (!t.HoldsTarget()) continue;
                // The slot number in the target table is the sender's channel, so the hop of a
                // two-channel device meets the icon on that channel's side. Hops from the routing
                // table below belong to no channel and use the plain point.
                add(c, static_cast<int>(slot), t.AdressNext,
                    (t.Flags & CTargetEntry::kFlagLanRouting) != 0);
            }
        }
        if (comp.HasRoutingTable()) {
            for (const auto& r : comp.routingEntries)
                add(c, -1, r->AdressNext, (r->Flags & CRoutingEntry::kFlagLanRouting) != 0);
        }
        if (badOnly) continue;
        for (const auto& e : comp.sensorEntries) {
            // A device with this flag repeats the telegrams of its group, that is, of the
            // components holding an entry for the same sensor and channel.
            if (!(e->Flags & CSensorEntry::kFlagResender)) continue;
            AddRepeatLines(scene, ReceiversOf(receivers, e->Adress, e->ChannelSensor), c, scene.t1,
                           LinePen::Repeater, lines);
        }
    }
    return lines;
}

std::vector<PlanLine> CollectReception(const PlanScene& scene, bool badOnly) {
    // Every link's value from both sides, looked up once; sized at once, as the plan repaints
    // on every mouse move of a gesture.
    std::size_t links = 0;
    for (const PlanItem& item : scene.Items()) links += item.comp->neighbourEntries.size();
    // Keyed by listening device, then heard device. Filling it completely before the second pass
    // lets each link find its opposite direction whatever the order of the items.
    std::unordered_map<std::uint64_t, std::int32_t> values;
    values.reserve(links);
    for (const PlanItem& item : scene.Items()) {
        for (const auto& n : item.comp->neighbourEntries)
            values.emplace(PairKey(item.comp->id, n->Adress), n->EffectiveRssi());
    }
    std::vector<PlanLine> lines;
    lines.reserve(links);
    for (const PlanItem& c : scene.Items()) {
        for (const auto& entry : c.comp->neighbourEntries) {
            const PlanItem* n = scene.FindById(entry->Adress);
            if (!n || !IsShownReception(scene, *c.comp, *n->comp)) continue;
            // A link is as good as its worse direction; a device that does not list the other
            // does not hear it.
            const auto back = values.find(PairKey(n->comp->id, c.comp->id));
            const std::int32_t other = back == values.end() ? kRssiUnreachable : back->second;
            // Higher is worse, so the maximum is the weaker direction: 70 one way and 90 back
            // counts as 90, which is poor at t1 = 88. A missing return entry makes the link
            // unreachable, so it appears only in the bad-only mode.
            const std::int32_t value = std::max(entry->EffectiveRssi(), other);
            LinePen pen;
            if (!ReceptionPen(scene, value, badOnly, pen)) continue;
            lines.push_back({scene.Point(*n, -1), scene.Point(c, -1), pen, c.comp});
        }
    }
    return lines;
}

std::vector<PlanLine> CollectConnectionRoute(const PlanScene& scene, const CConnection& shown,
                                             std::vector<CComp*>* repeaters) {
    std::vector<PlanLine> lines;
    // The reference may outlive its components (undo, a new project): only a sensor and a
    // receiver still on the plan are followed.
    const PlanItem* s = scene.Find(shown.partner);
    // Find compares pointers without following them, so a reference to a deleted component is
    // harmless here. The entry of the connection is read only after both ends were found.
    const PlanItem* a = scene.Find(shown.owner);
    if (!s || !a) return lines;
    const CComp& sensor = *s->comp;
    const std::uint32_t channel = shown.sensorChannel;
    const CSensorEntry* receiving = shown.Entry();
    const bool receiverRepeats = receiving && (receiving->Flags & CSensorEntry::kFlagResender);
    auto markRepeater = [repeaters](CComp* comp) {
        // Each device is added once, though several hops or entries may report it. The caller's
        // list is not cleared first, and null means that nobody wants it.
        if (repeaters && std::find(repeaters->begin(), repeaters->end(), comp) == repeaters->end())
            repeaters->push_back(comp);
    };
    auto hop = [&](const PlanItem& from, int fromChannel, std::uint32_t next, bool network) {
        const PlanItem* n = scene.FindById(next);
        if (!n) return;
        lines.push_back({scene.Point(*n, -1), scene.Point(from, fromChannel),
                         RouteHopPen(*from.comp, next, network), from.comp});
        // A receiver that repeats is marked as soon as a drawn hop leads into it.
        if (n->comp == a->comp && receiverRepeats) markRepeater(a->comp);
    };
    // The first hop comes from the sensor's own target slot for this channel; a channel beyond the
    // table or an emptied slot simply gives no first hop.
    if (channel < sensor.targetEntries.size()) {
        const CTargetEntry& t = *sensor.targetEntries[channel];
        if (t.HoldsTarget())
            hop(*s, static_cast<int>(channel), t.AdressNext,
                (t.Flags & CTargetEntry::kFlagLanRouting) != 0);
    }
    // A repeater of the shown channel is drawn to every receiver of the sensor that it hears.
    const ReceiverIndex receivers = IndexReceivers(scene, true);
    const std::vector<CComp*>& members = ReceiversOf(receivers, sensor.id, kAnyChannel);
    for (const PlanItem& c : scene.Items()) {
        for (const auto& r : c.comp->routingEntries) {
            // A device may pass on telegrams of many senders, so only the entries whose first
            // address and channel match this connection belong to its route.
            if (r->AdressFirst == sensor.id && r->ChannelFirst == channel)
                hop(c, -1, r->AdressNext, (r->Flags & CRoutingEntry::kFlagLanRouting) != 0);
        }
        const int i = c.comp->FindSensorEntry(&sensor, channel, 255);
        if (i < 0) continue;
        const CSensorEntry& e = *c.comp->sensorEntries[static_cast<std::size_t>(i)];
        if (!(e.Flags & CSensorEntry::kFlagResender)) continue;
        // The limit here is the fixed 80, not the scene's t1 that the general routing view uses.
        AddRepeatLines(scene, members, c, kRepeatLimit, LinePen::RouteRepeater, lines);
        markRepeater(c.comp);
    }
    return lines;
}

// --- manual route -------------------------------------------------------------------------------

bool EndsChain(std::span<const CConnection> segments, std::size_t i) {
    // A segment runs from partner to owner. For A to B, B to C, D to E, segment 0 continues in
    // segment 1, while 1 and 2 end chains. The size test must come first, as it guards the access
    // to the next element.
    return i + 1 >= segments.size() || segments[i + 1].partner != segments[i].owner;
}

std::vector<PlanLine> CollectRouteSegments(const PlanScene& scene,
                                           std::span<const CConnection> segments) {
    std::vector<PlanLine> lines;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const CConnection& segment = segments[i];
        const PlanItem* from = scene.Find(segment.partner);
        const PlanItem* to = scene.Find(segment.owner);
        if (!from || !to) continue;
        // Intermediate devices are met at their plain point: only the very first segment uses the
        // sensor's channel, and only a segment ending a chain uses the actuator's channel.
        const int fromChannel = i == 0 ? static_cast<int>(segment.sensorChannel) : -1;
        const int toChannel =
            EndsChain(segments, i) ? static_cast<int>(segment.actuatorChannel) : -1;
        // Segments with an end off the plan were skipped, so a line's position in the result can
        // differ from its segment's index; the stored i is the one to use.
        lines.push_back({scene.Point(*from, fromChannel), scene.Point(*to, toChannel),
                         segment.IsNetworkHop() ? LinePen::NetworkSegment : LinePen::Segment,
                         segment.owner, segment.partner, static_cast<int>(i)});
    }
    return lines;
}

std::vector<const PlanLine*> LinesAt(const std::vector<PlanLine>& lines, PlanPoint at) {
    std::vector<const PlanLine*> hits;
    for (const PlanLine& line : lines) {
        // The hits point into the given vector, so they hold only as long as it exists and is not
        // changed.
        if (IsLineHit(line.from, line.to, at)) hits.push_back(&line);
    }
    return hits;
}
