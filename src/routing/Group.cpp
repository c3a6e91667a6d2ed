/*
 * Chooses which receivers of a group also act as routers, so that the others reach the sensor over
 * good enough ways. SelectRouters drives it: ThinOutToReach drops from toReach the receivers that
 * the present routers already serve, TakeRoutersFromWays adds routers from the ways of the rest,
 * and the two alternate while the link limit is loosened step by step. Both rest on SearchWays,
 * which grows ways hop by hop through the components' neighbour entries. Lower link values are
 * better throughout. The receivers and the sensor must be set before a selection; routers is
 * rebuilt by it.
 */
#include "routing/Group.h"

#include <algorithm>

#include "model/Comp.h"
#include "model/ReceptionThresholds.h"
#include "model/RoutingRecords.h"
#include "platform/Archive.h"

ZK_IMPLEMENT_SERIAL(CGroup, CObject)

namespace {

constexpr std::int32_t kNoRouterValue = 119;  // link values from here on never make a router
constexpr std::int32_t kNoDelayClass = 10000;
constexpr std::size_t kMaxSensorNeighbourRouters = 5;

bool ListHas(const std::vector<CComp*>& list, std::uint32_t id) {
    return std::any_of(list.begin(), list.end(), [id](const CComp* c) { return c->id == id; });
}

// Inner hops: all but the first and the last.
std::size_t InnerHops(const CWay& way) { return way.Hops.size() > 2 ? way.Hops.size() - 2 : 0; }

std::size_t Links(const CWay& way) { return way.Hops.empty() ? 0 : way.Hops.size() - 1; }

}  // namespace

// --- membership ---

bool CGroup::Contains(std::uint32_t id, int kind, bool onlyNonRouters) const {
    switch (kind) {
        case kRouters: return ListHas(routers, id);
        case kReceivers: return ListHas(receivers, id);
        case kNonRouterReceivers:
            // With onlyNonRouters, a receiver that is already a router does not count. SearchWays
            // asks for this on its first pass alone, so such a way starts over a new candidate and
            // may use routers after that.
            return ListHas(receivers, id) && !(onlyNonRouters && ListHas(routers, id));
        case kToReach: return ListHas(toReach, id);
        default: return false;
    }
}

bool CGroup::IsRouter(const CComp* comp) const {
    return std::find(routers.begin(), routers.end(), comp) != routers.end();
}

CComp* CGroup::FindReceiver(std::uint32_t id) const {
    auto it = std::find_if(receivers.begin(), receivers.end(),
                           [id](const CComp* c) { return c->id == id; });
    return it == receivers.end() ? nullptr : *it;
}

void CGroup::MakeRouter(CComp* comp) {
    // Null is accepted, so the result of a search that found nobody can be passed straight in.
    if (comp && !IsRouter(comp)) routers.push_back(comp);
}

bool CGroup::AddWayRouters(const CWay& way) {
    bool added = false;
    // Skips both ends: of the hops A, B, C, D only B and C are looked at. Writing i + 1 < size
    // keeps the bound from wrapping round on an empty way.
    for (std::size_t i = 1; i + 1 < way.Hops.size(); ++i) {
        CComp* receiver = FindReceiver(way.Hops[i]->Adress);
        if (receiver && !IsRouter(receiver)) {
            routers.push_back(receiver);
            added = true;
        }
    }
    return added;
}

// --- ways ---

int CGroup::FindWay(const WayList& ways, const CComp* first, const CComp* last) {
    for (std::size_t i = 0; i < ways.size(); ++i) {
        if (ways[i]->GetFirstHopAddress() == first->id && ways[i]->GetLastHopAddress() == last->id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool CGroup::WayHasHop(const CWay& way, std::uint32_t address) {
    return std::any_of(way.Hops.begin(), way.Hops.end(),
                       [address](const auto& hop) { return hop->Adress == address; });
}

void CGroup::MergeWays(const ReceptionThresholds& t, WayList& source, WayList& destination) {
    MergeWaysByLastHop(t, source, destination);
}

int CGroup::IndexOfLongestWay(const WayList& ways) {
    if (ways.empty()) return -1;
    std::size_t longest = 0;
    // Longest means the largest WorstRssi, that is the poorest link, not the number of hops; of
    // equal ways the first is kept.
    for (std::size_t i = 1; i < ways.size(); ++i) {
        if (ways[i]->WorstRssi > ways[longest]->WorstRssi) longest = i;
    }
    return static_cast<int>(longest);
}

bool CGroup::EnoughDistinctWays(const ReceptionThresholds& t, const WayList& ways,
                                std::size_t count, std::int32_t largest, std::size_t hopLimit) {
    const std::int32_t direct = t.veryGood;
    std::vector<std::uint32_t> secondHops;
    for (const auto& way : ways) {
        // One very good way with at most one inner hop is enough by itself.
        if (way->WorstRssi <= direct && InnerHops(*way) < 2) return true;
        if (way->WorstRssi > largest || Links(*way) > hopLimit || way->Hops.size() < 2) continue;
        const std::uint32_t second = way->Hops[1]->Adress;
        // Ways count as distinct by their second hop. With count 2, the second hops X, X, Z give
        // true at the third way, as the repeated X is skipped.
        if (std::find(secondHops.begin(), secondHops.end(), second) != secondHops.end()) continue;
        secondHops.push_back(second);
        if (secondHops.size() >= count) return true;
    }
    return false;
}

// With results, every way found is appended there and null is returned. Without it, the ways are
// merged in each pass and a single way is returned, or null if none reached the sensor.
std::unique_ptr<CWay> CGroup::SearchWays(const ReceptionThresholds& t, const CComp* source,
                                         const CWay& start, int kind, std::int32_t largest,
                                         int passes, WayList* results) const {
    WayList current;
    current.push_back(std::make_unique<CWay>(start));
    WayList found;
    // A start way that already reaches the sensor is the result at once. Otherwise every pass
    // runs, also after a first way was found: a longer way may be the better one, and the
    // router count of the thinning needs every way there is.
    const bool reachedAtOnce = FindWay(current, source, sensor) >= 0;
    if (reachedAtOnce) found.push_back(std::move(current.front()));
    for (int pass = 1; !reachedAtOnce && pass <= passes; ++pass) {
        WayList extended;
        for (const auto& way : current) {
            const CComp* last = FindReceiver(way->GetLastHopAddress());
            if (!last) continue;
            for (const auto& entry : last->neighbourEntries) {
                const std::uint32_t next = entry->Adress;
                const bool toSensor = sensor && next == sensor->id;
                if (!(toSensor || FindReceiver(next))) continue;
                if (entry->EffectiveRssi() > largest || WayHasHop(*way, next)) continue;
                // The sensor may end a way whatever kind says; kind limits only the hops before
                // it.
                if (!toSensor && !Contains(next, kind, pass == 1)) continue;
                auto copy = std::make_unique<CWay>(*way);
                copy->AddHop(*entry, 0);
                extended.push_back(std::move(copy));
            }
        }
        if (extended.empty()) break;
        current.clear();
        if (results) {
            current = std::move(extended);
        } else {
            MergeWaysByLastHop(t, extended, current);
        }
        for (auto& way : current) {
            if (way && sensor && way->GetFirstHopAddress() == source->id &&
                way->GetLastHopAddress() == sensor->id) {
                found.push_back(std::move(way));
            }
        }
        // Ways that reached the sensor were moved out and left nulls behind; removing them also
        // stops those ways from being extended past the sensor.
        current.erase(std::remove(current.begin(), current.end(), nullptr), current.end());
        if (current.empty()) break;
    }
    if (results) {
        for (const auto& way : found) results->push_back(std::make_unique<CWay>(*way));
        return nullptr;
    }
    if (found.empty()) return nullptr;
    WayList merged;
    MergeWaysByLastHop(t, found, merged);
    return std::move(merged.front());
}

std::size_t CGroup::WaysOfAllReceivers(const ReceptionThresholds& t, WayList& results, int kind,
                                       std::int32_t largest, int passes, const CComp* only) const {
    for (CComp* receiver : receivers) {
        if (receiver == sensor || (only && receiver != only)) continue;
        if ((kind == kReceivers || kind == kNonRouterReceivers) &&
            !ListHas(toReach, receiver->id)) {
            continue;
        }
        const CWay start(receiver->id, 0, 0);
        // Every way over routers is collected, since EnoughDistinctWays has to compare them; the
        // other kinds give at most one way per receiver.
        if (kind == kRouters) {
            SearchWays(t, receiver, start, kind, largest, passes, &results);
            continue;
        }
        auto best = SearchWays(t, receiver, start, kind, largest, passes, nullptr);
        if (best && (kind != kNonRouterReceivers || best->Hops.size() > 2)) {
            results.push_back(std::move(best));
        }
    }
    return results.size();
}

bool CGroup::ThinOutToReach(const ReceptionThresholds& t, std::int32_t largest, int hopLimit) {
    for (std::size_t i = 0; i < toReach.size();) {
        WayList ways;
        WaysOfAllReceivers(t, ways, kRouters, largest, hopLimit, toReach[i]);
        if (EnoughDistinctWays(t, ways, 2, largest, static_cast<std::size_t>(hopLimit))) {
            toReach.erase(toReach.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    return toReach.empty();
}

// --- router selection ---

CComp* CGroup::LowestDelayClass(std::int32_t minimum) const {
    CComp* best = nullptr;
    for (CComp* receiver : receivers) {
        const std::int32_t cls = receiver->GetDelayClass();
        // minimum is inclusive, so a caller gets the next class by asking for one more: with
        // classes 1, 3, 3, 7 a minimum of 2 gives 3.
        if (cls < minimum || cls >= kNoDelayClass) continue;
        if (!best || cls < best->GetDelayClass()) best = receiver;
    }
    return best;
}

CComp* CGroup::FindBestRouter(std::uint32_t address, std::int32_t minimum) const {
    CComp* best = nullptr;
    std::int32_t bestValue = 0;
    for (CComp* receiver : receivers) {
        const std::int32_t value = receiver->GetNeighbourRssi(address);
        if (value < minimum || value >= kNoRouterValue) continue;
        // On equal values a receiver that is not yet a router replaces one that is, so that the
        // choice adds something new.
        if (!best || value < bestValue || (value == bestValue && IsRouter(best))) {
            best = receiver;
            bestValue = value;
        }
    }
    return best;
}

// Takes the longest ways of the receivers still to reach and makes their inner hops routers,
// until one take adds a router; true when one did.
bool CGroup::TakeRoutersFromWays(const ReceptionThresholds& t, std::int32_t largest, int hopLimit) {
    for (int kind : {kReceivers, kNonRouterReceivers}) {
        WayList ways;
        WaysOfAllReceivers(t, ways, kind, largest, hopLimit);
        while (!ways.empty()) {
            // The poorest way comes first. If it adds no router, it is dropped and the next is
            // tried; one successful take ends the call, so the caller can thin out again before
            // more routers are added.
            const int longest = IndexOfLongestWay(ways);
            const bool added = AddWayRouters(*ways[static_cast<std::size_t>(longest)]);
            ways.erase(ways.begin() + longest);
            if (added) return true;
        }
    }
    return false;
}

void CGroup::AddNeighbourRoutersOfToReach() {
    for (CComp* comp : toReach) {
        for (CComp* receiver : receivers) {
            if (routers.size() >= receivers.size()) return;
            if (comp->GetNeighbourRssi(receiver->id) < kRssiUnreachable) MakeRouter(receiver);
        }
    }
}

void CGroup::AddPreferredRouters() {
    if (!referenceWay || referenceWay->Hops.empty()) return;
    const auto& hops = referenceWay->Hops;
    // The last hop but one of the reference way, or its first hop when it has no inner hops: A, B,
    // C gives B, and A, B gives A.
    const std::uint32_t toward = hops.size() <= 2 ? hops.front()->Adress : hops[hops.size() - 2]->Adress;
    if (CComp* first = LowestDelayClass(1)) {
        MakeRouter(first);
        MakeRouter(LowestDelayClass(first->GetDelayClass() + 1));
    }
    if (CComp* best = FindBestRouter(toward, 0)) {
        MakeRouter(best);
        // Asking for one more than the best value gives the next poorer one; other receivers with
        // that same best value are passed over.
        MakeRouter(FindBestRouter(toward, best->GetNeighbourRssi(toward) + 1));
    }
}

void CGroup::AddSensorNeighbourRouters() {
    if (!sensor) return;
    // The limit of five counts all routers, those chosen earlier included, and not only the ones
    // added here.
    while (routers.size() < receivers.size() && routers.size() < kMaxSensorNeighbourRouters) {
        CComp* best = nullptr;
        std::int32_t bestValue = kRssiUnreachable;
        for (const auto& entry : sensor->neighbourEntries) {
            CComp* receiver = FindReceiver(entry->Adress);
            const std::int32_t value = entry->EffectiveRssi();
            if (receiver && !IsRouter(receiver) && value < bestValue) {
                best = receiver;
                bestValue = value;
            }
        }
        if (!best) return;
        routers.push_back(best);
    }
}

void CGroup::SelectRouters(const ReceptionThresholds& t) {
    routers.clear();
    if (receivers.size() <= 1) return;
    if (receivers.size() <= 5) {
        routers = receivers;
        return;
    }
    routers.push_back(sensor);
    toReach.clear();
    for (CComp* receiver : receivers) {
        if (receiver != sensor) toReach.push_back(receiver);
    }
    std::int32_t limit = t.veryGood;
    int hopLimit = 4;
    bool satisfied = ThinOutToReach(t, limit, hopLimit);
    while (!satisfied) {
        // Limits are loosened only when no way adds a router any more, and each looser link limit
        // goes with a shorter hop limit: 4, 3, then 2. Every round adds a router, loosens the
        // limit or leaves the loop, so it ends.
        if (!TakeRoutersFromWays(t, limit, hopLimit)) {
            if (limit < t.good) {
                limit = t.good;
                hopLimit = 3;
            } else if (limit < t.usable) {
                limit = t.usable;
                hopLimit = 2;
            } else {
                AddNeighbourRoutersOfToReach();  // relaxing is exhausted: fall back
                break;
            }
        }
        satisfied = ThinOutToReach(t, limit, hopLimit);
    }
    // Runs even when every receiver was satisfied, as long as there are fewer routers than
    // receivers.
    if (routers.size() < receivers.size()) AddPreferredRouters();
    if (routers.size() < receivers.size()) AddSensorNeighbourRouters();
}

// The record is a fixed placeholder: nothing of the group is stored.
void CGroup::Serialize(CArchive& ar) {
    // Counts and order are the record's layout; changing them would shift whatever follows it in
    // the archive.
    ar.ReservedDwords(36);
    ar.ReservedTimes(2);
    ar.ReservedDwords(16);
    ar.ReservedStrings(8);
}
