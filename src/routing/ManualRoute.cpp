/*
 * Builds a branching route segment by segment and commits each of its chains as a connection. In a
 * segment `partner` is the device it starts at and `owner` the device it ends at; the order of
 * segments_ alone tells where a chain ends. Commit first drops a stale route, then hands each
 * chain end to CommitChain, which checks the pair and the routers before it writes the connection,
 * the sensor's target, the routing entries and the group marks. The segments stay in place
 * afterwards until they are cleared or removed.
 */
#include "routing/ManualRoute.h"

#include <algorithm>
#include <unordered_set>

#include "model/DeviceTypes.h"
#include "model/LoadBlocks.h"
#include "model/ZinkoDoc.h"
#include "platform/Ui.h"
#include "routing/HeatingLinks.h"
#include "routing/PlanLineSets.h"
#include "routing/RouteKinds.h"
#include "routing/RouteSearch.h"

namespace {

constexpr int kTextTwoIntelligentDevices = 47700;
constexpr int kTextNoCommonFirstRouter = 47701;
constexpr int kTextConnectionsMade = 47702;

// Routing-table modes of CComp::GetFreeRoutingEntries.
constexpr int kRadioEntries = 1;
constexpr int kNetworkEntries = 2;

bool IsNetworkPair(const CComp& a, const CComp& b) {
    return IsLanRoutingEci(a) && IsLanRoutingEci(b);
}

// A device's channel as the route gives it: the icon half only counts for two channels.
std::uint32_t ChannelOf(const CComp& comp, std::uint32_t half) {
    return comp.GetUsedChannelCount() == 2 ? half : 0;
}

// Whether the router can pass the sensor channel's telegram on to `next`: it holds that entry
// already (it is then only marked manual) or has room for it.
bool CanTakeHop(const CComp& router, const CComp& sensor, std::uint32_t channel, const CComp& next,
                bool network) {
    const bool holds = router.FindRoutingEntry(sensor.id, channel, next.id, 0, 0) >= 0;
    if (network) {
        return IsLanRoutingEci(router) &&
               (holds || router.GetFreeRoutingEntries(kNetworkEntries, 0) > 0);
    }
    return router.HasRoutingTable() && router.aux27 != 0 &&
           (holds || router.GetFreeRoutingEntries(kRadioEntries, 0) > 0);
}

// Two chains that share a router and its next device need the same entry, so an existing one is
// reused: it only gains the manual mark and keeps its other flags. When it is marked already, or
// no entry could be added, the function returns before the routing table is set pending.
void EnterHop(CComp& router, const CComp& sensor, std::uint32_t channel, const CComp& next,
              const CComp& actuator, std::uint32_t actuatorChannel, std::uint32_t flags) {
    const int i = router.FindRoutingEntry(sensor.id, channel, next.id, 0, 0);
    if (i >= 0) {
        CRoutingEntry& entry = *router.routingEntries[static_cast<std::size_t>(i)];
        if (entry.Flags & CRoutingEntry::kFlagManualRouting) return;
        entry.Flags |= CRoutingEntry::kFlagManualRouting;
    } else if (!router.AddRoutingEntry(sensor.id, channel, next.id, actuator.id, actuatorChannel,
                                       flags)) {
        return;
    }
    router.SetBlocksPending(loadblocks::kRoutingTable, 0);
}

// The other receivers of the sensor channel make a group with the actuator.
void MarkGroup(CZinkoDoc& doc, const CComp& sensor, std::uint32_t channel, CComp& actuator,
               CSensorEntry& actuatorEntry) {
    bool group = false;
    for (const auto& comp : doc.comps) {
        // The actuator's own entry for this channel would otherwise make a group out of a single
        // receiver.
        if (comp.get() == &actuator) continue;
        bool member = false;
        for (const auto& e : comp->sensorEntries) {
            if (e->Adress != sensor.id || e->ChannelSensor != channel) continue;
            e->Flags |= CSensorEntry::kFlagInGroup;
            // No break here: a component can hold several entries for the channel, and each gets
            // the flag while the block is marked once.
            member = true;
        }
        if (!member) continue;
        comp->SetBlocksPending(loadblocks::kSensorTable, 0);
        group = true;
    }
    if (group) actuatorEntry.Flags |= CSensorEntry::kFlagInGroup;
    actuator.SetBlocksPending(loadblocks::kSensorTable, 0);
}

}  // namespace

// --- drawing the route --------------------------------------------------------------------------

bool ManualRoute::Contains(const CComp* device) const {
    return std::any_of(segments_.begin(), segments_.end(), [device](const CConnection& s) {
        return s.partner == device || s.owner == device;
    });
}

std::vector<std::size_t> ManualRoute::PathTo(std::size_t last) const {
    // Collected from the end back to the sensor, then reversed. With S-A, A-B, A-C and last = 2
    // the path starts as {2}, gains 0 because segment 0 ends at A, stops because no segment ends
    // at S, and comes out as {0, 2}.
    std::vector<std::size_t> path{last};
    // Every device ends at most one segment, so the way back is unique; the bound keeps a
    // damaged route from looping.
    while (path.size() <= segments_.size()) {
        const CComp* start = segments_[path.back()].partner;
        const auto it = std::find_if(segments_.begin(), segments_.end(),
                                     [start](const CConnection& s) { return s.owner == start; });
        if (it == segments_.end()) break;
        path.push_back(static_cast<std::size_t>(it - segments_.begin()));
    }
    std::reverse(path.begin(), path.end());
    return path;
}

bool ManualRoute::ChainHasNetworkHop(std::size_t last) const {
    // Only the segments leading to `last` count, so two branches may each have a network hop of
    // their own.
    const std::vector<std::size_t> path = PathTo(last);
    return std::any_of(path.begin(), path.end(),
                       [this](std::size_t i) { return segments_[i].IsNetworkHop(); });
}

bool ManualRoute::AddSegment(CComp* from, int fromChannel, CComp* to, int toChannel) {
    if (!from || !to || !to->IsMainsPowered()) return false;
    CConnection segment(from, to);
    segment.sensorChannel = static_cast<std::uint32_t>(fromChannel);
    segment.actuatorChannel = static_cast<std::uint32_t>(toChannel);
    const bool network = IsNetworkPair(*from, *to);
    if (network) segment.flag = CConnection::kFlagNetwork;
    // The first segment fixes the sensor; CommitChain takes it from segments_.front() for each
    // chain.
    if (segments_.empty()) {
        if (!from->HasTargetTable() || from->type == devicetypes::kRadiatorThermostat) return false;
        segments_.push_back(segment);
        return true;
    }
    const auto last = std::find_if(segments_.rbegin(), segments_.rend(),
                                   [from](const CConnection& s) { return s.owner == from; });
    // In a route that begins S-A, another segment out of S is refused because no segment ends at
    // S, so the chains share A as first router. Contains also looks at starts, which stops a
    // segment from leading back to S. PathTo relies on a device ending one segment at most.
    if (last == segments_.rend() || Contains(to)) return false;
    // Turns the reverse iterator into an index: with three segments and a match at index 1, rend -
    // last is 2 and k is 1.
    const std::size_t k = static_cast<std::size_t>(segments_.rend() - last) - 1;
    if (network && ChainHasNetworkHop(k)) return false;
    // Skips the whole run that continues from segment k. Adding A-D to S-A, A-B, B-C gives k = 0
    // and moves insert from 1 to 3. Placed between A-B and B-C, the new segment would make B look
    // like the end of a chain.
    std::size_t insert = k + 1;
    while (insert < segments_.size() && segments_[insert].partner == segments_[insert - 1].owner)
        ++insert;
    segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(insert), segment);
    return true;
}

void ManualRoute::RemoveSegmentsAt(const CComp* device) {
    // The cut grows by the end of every segment removed, so that all that hangs below goes too.
    std::vector<const CComp*> cut{device};
    for (bool removed = true; removed;) {
        removed = false;
        // The scan restarts after each removal, because erase invalidates the iterator and the
        // grown cut may now match segments passed over before. Given the sensor itself, the loop
        // removes the whole route, as everything hangs below it.
        for (auto it = segments_.begin(); it != segments_.end(); ++it) {
            const bool below = std::find(cut.begin(), cut.end(), it->partner) != cut.end();
            if (it->owner != device && !below) continue;
            cut.push_back(it->owner);
            segments_.erase(it);
            removed = true;
            break;
        }
    }
}

void ManualRoute::RemoveSegment(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= segments_.size()) return;
    RemoveSegmentsAt(segments_[static_cast<std::size_t>(index)].owner);
}

// --- commit -------------------------------------------------------------------------------------

// Hops out of the routers: every segment of the path after the first starts at one.
bool ManualRoute::RoutersCanTake(const std::vector<std::size_t>& path, const CComp& sensor,
                                 std::uint32_t channel) const {
    // For S-A, A-B, B-C this asks A about the hop to B and B about the hop to C. A path of one
    // segment has no router and passes.
    for (std::size_t k = 1; k < path.size(); ++k) {
        const CConnection& hop = segments_[path[k]];
        if (!CanTakeHop(*hop.partner, sensor, channel, *hop.owner, hop.IsNetworkHop()))
            return false;
    }
    return true;
}

void ManualRoute::PointTargetAtFirstRouter(CComp& sensor, std::uint32_t channel,
                                           const CConnection& first) {
    // Relies on CommitChain having checked the channel against the size of targetEntries.
    CTargetEntry& target = *sensor.targetEntries[channel];
    std::uint32_t flags = target.Flags;
    if (first.IsNetworkHop()) flags |= CTargetEntry::kFlagLanRouting;
    // An unchanged target is not marked for loading again.
    if (target.AdressNext == first.owner->id && target.Flags == flags) return;
    // In a route of one segment this is the actuator itself.
    target.AdressNext = first.owner->id;
    target.Flags = flags;
    sensor.SetBlocksPending(loadblocks::kTargetTable, static_cast<int>(channel));
}

void ManualRoute::EnterHops(const std::vector<std::size_t>& path, const CComp& sensor,
                            std::uint32_t channel, const CComp& actuator,
                            std::uint32_t actuatorChannel) const {
    for (std::size_t k = 1; k < path.size(); ++k) {
        const CConnection& hop = segments_[path[k]];
        std::uint32_t flags = CRoutingEntry::kFlagManualRouting;
        if (k == 1) flags |= CRoutingEntry::kFlagAnswer;  // the router next to the sensor
        if (hop.IsNetworkHop()) flags |= CRoutingEntry::kFlagLanRouting;
        EnterHop(*hop.partner, sensor, channel, *hop.owner, actuator, actuatorChannel, flags);
    }
}

void ManualRoute::ForgetMissing(const CZinkoDoc& doc) {
    // Pointers are compared by address only, so a device that was deleted is never dereferenced
    // here.
    std::unordered_set<const CComp*> present;
    for (const auto& comp : doc.comps) present.insert(comp.get());
    const bool stale = std::any_of(segments_.begin(), segments_.end(), [&](const CConnection& s) {
        return !present.contains(s.partner) || !present.contains(s.owner);
    });
    // What is left of a cut route would end at devices the user did not choose as actuators.
    if (stale) segments_.clear();
}

int ManualRoute::Commit(CZinkoDoc& doc, const ConnectionCheck& check) {
    // Has to come first, since the steps below dereference the devices of the segments.
    ForgetMissing(doc);
    int successes = 0;
    int failures = 0;
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        if (!EndsChain(segments_, i)) continue;
        bool stop = false;
        if (CommitChain(doc, check, i, stop)) {
            ++successes;
        } else {
            ++failures;
        }
        // Connections made by earlier chains remain and are counted, but the summary message is
        // left out.
        if (stop) return successes;
    }
    if (successes > 0)
        ShowMessage(UiOf(doc.Services()), kTextConnectionsMade, MB_OK | MB_ICONINFORMATION,
                    successes, successes + failures);
    return successes;
}

bool ManualRoute::CommitChain(CZinkoDoc& doc, const ConnectionCheck& check, std::size_t end,
                              bool& stop) const {
    const CConnection& first = segments_.front();
    CComp& sensor = *first.partner;
    const std::uint32_t channel = ChannelOf(sensor, first.sensorChannel);
    CComp& actuator = *segments_[end].owner;
    const std::uint32_t actuatorChannel = ChannelOf(actuator, segments_[end].actuatorChannel);

    // The channel bound also covers the later accesses to targetEntries[channel].
    if (!actuator.HasSensorTable() || channel >= sensor.targetEntries.size()) return false;
    if (actuator.HasTargetTable() && sensor.HasSensorTable()) {
        ShowMessage(UiOf(doc.Services()), kTextTwoIntelligentDevices, MB_OK | MB_ICONWARNING);
        return false;
    }
    if (check &&
        check(sensor, static_cast<int>(channel), actuator, static_cast<int>(actuatorChannel)) != 0)
        return false;
    // All connections of a sensor channel leave it through one first router.
    if (sensor.HasTarget(static_cast<int>(channel)) &&
        sensor.targetEntries[channel]->AdressNext != first.owner->id) {
        ShowMessage(UiOf(doc.Services()), kTextNoCommonFirstRouter, MB_OK | MB_ICONWARNING);
        // The remaining chains leave the same sensor channel through the same first router and
        // would meet the same conflict, so Commit ends here.
        stop = true;
        return false;
    }
    const std::vector<std::size_t> path = PathTo(end);
    // Tested before anything is written, so that a router without room does not leave a connection
    // with half its hops.
    if (!RoutersCanTake(path, sensor, channel)) return false;

    EnterDirectConnection(doc.Services(), sensor, channel, actuator, actuatorChannel, false);
    // Looks up the entry the connection should have left in the actuator; without it the target,
    // the routers and the group stay untouched.
    const int entry = actuator.FindSensorEntry(&sensor, channel, actuatorChannel);
    if (entry < 0) return false;
    PointTargetAtFirstRouter(sensor, channel, first);
    EnterHops(path, sensor, channel, actuator, actuatorChannel);
    MarkGroup(doc, sensor, channel, actuator,
              *actuator.sensorEntries[static_cast<std::size_t>(entry)]);
    // Reads the actuator's sensor entries, so it has to follow the step that enters the
    // connection.
    UpdateHeatingActuatorLinks(doc, &sensor, channel, &actuator, actuatorChannel);
    return true;
}
