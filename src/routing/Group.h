#pragma once
// The receivers of one sensor channel as the route calculation sees them: the receivers, the
// receivers chosen to repeat the channel's telegrams (routers) and the components still to be
// reached. The group points at components owned by the project and never deletes them.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Object.h"
#include "routing/WayChoice.h"

class CComp;
struct ReceptionThresholds;

class CGroup : public CObject {
    ZK_DECLARE_SERIAL(CGroup)
public:
    // Which list a membership test or a way search means.
    enum Kind : int {
        kRouters = 10,
        kReceivers = 11,
        kNonRouterReceivers = 12,  // receivers, and in a first pass only those that are no router
        kToReach = 13,
    };

    std::vector<CComp*> receivers;
    std::vector<CComp*> routers;
    std::vector<CComp*> toReach;
    std::unique_ptr<CWay> referenceWay;  // the way that leads to the group (to its master)
    CComp* sensor = nullptr;
    std::uint32_t sensorChannel = 0;
    std::uint32_t actuatorChannel = 0;
    CComp* master = nullptr;  // the receiver that gets the telegram over the calculated way
    std::int32_t counters[4] = {0, 0, 0, 0};

    bool Contains(std::uint32_t id, int kind, bool onlyNonRouters) const;
    bool IsRouter(const CComp* comp) const;
    CComp* FindReceiver(std::uint32_t id) const;
    // Makes the receivers on the inner hops of the way routers; true when any was added.
    bool AddWayRouters(const CWay& way);

    static int FindWay(const WayList& ways, const CComp* first, const CComp* last);
    static bool WayHasHop(const CWay& way, std::uint32_t address);
    // Keeps the better of equal-ended ways of `source` and moves copies into `destination`.
    static void MergeWays(const ReceptionThresholds& t, WayList& source, WayList& destination);
    static int IndexOfLongestWay(const WayList& ways);
    // True when the ways offer `count` ways with different second hops within the limits, or
    // one short way that is very good.
    static bool EnoughDistinctWays(const ReceptionThresholds& t, const WayList& ways,
                                   std::size_t count, std::int32_t largest, std::size_t hopLimit);

    CComp* LowestDelayClass(std::int32_t minimum) const;
    CComp* FindBestRouter(std::uint32_t address, std::int32_t minimum) const;

    // Searches ways from `source` through the list of `kind` to the group's sensor. With
    // `results` every way found is copied there and nothing is returned; otherwise the best.
    // `t`: the reception thresholds of the calculation, here and below.
    std::unique_ptr<CWay> SearchWays(const ReceptionThresholds& t, const CComp* source,
                                     const CWay& start, int kind, std::int32_t largest, int passes,
                                     WayList* results) const;
    // The ways of every receiver (or only `only`) to the sensor; returns the number collected.
    std::size_t WaysOfAllReceivers(const ReceptionThresholds& t, WayList& results, int kind,
                                   std::int32_t largest, int passes,
                                   const CComp* only = nullptr) const;
    // Drops from the list of components to reach those with two distinct ways through the
    // routers; true when none is left.
    bool ThinOutToReach(const ReceptionThresholds& t, std::int32_t largest, int hopLimit);

    void SelectRouters(const ReceptionThresholds& t);

    void Serialize(CArchive& ar) override;

private:
    void MakeRouter(CComp* comp);
    bool TakeRoutersFromWays(const ReceptionThresholds& t, std::int32_t largest, int hopLimit);
    void AddNeighbourRoutersOfToReach();
    void AddPreferredRouters();
    void AddSensorNeighbourRouters();
};
