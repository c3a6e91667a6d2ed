#pragma once
// The rows of a component's routing tables (neighbours, targets, routing, sensors) and the way
// that the route search builds. Addresses are device ids; reception values are signal figures
// where smaller is better and 120 means not reachable.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Object.h"
#include "platform/OwningVector.h"

// Reception value of a device that cannot be reached (or is no neighbour). It is also what an
// entry holds that no reception read measured: the read-in enters every two devices it knows as
// neighbours with it, a forgotten reception goes back to it. A device lists only what it heard,
// and what it heard lies below it; so an entry at this value tells nothing about the radio.
constexpr std::int32_t kRssiUnreachable = 120;
// Reception value that marks a LAN link between two Ethernet interfaces during one calculation.
constexpr std::int32_t kRssiLanLink = 30;

struct ReceptionThresholds;

// A device this device hears, with the measured reception value; a copy is one hop of a way.
class CNeighbourEntry : public CObject {
    ZK_DECLARE_SERIAL(CNeighbourEntry)
public:
    std::uint32_t Adress = 0;
    std::int32_t Rssi = 0;
    // 0 = none; else counts instead of Rssi. Only set during a route calculation, never stored.
    std::int32_t RssiOverride = 0;

    CNeighbourEntry() = default;
    CNeighbourEntry(std::uint32_t address, std::int32_t value);

    // The value that counts: the override when set, else the measured one.
    std::int32_t EffectiveRssi() const { return RssiOverride != 0 ? RssiOverride : Rssi; }

    void CopyFrom(const CNeighbourEntry& other);
    bool operator==(const CNeighbourEntry&) const = default;
    void Serialize(CArchive& ar) override;
};

// A route: hops from the source (first hop, value 0) to the last device reached.
class CWay : public CObject {
    ZK_DECLARE_SERIAL(CWay)
public:
    std::int32_t WorstRssi = 0;  // largest effective value of all hops
    std::int32_t Extra = 0;
    std::int32_t HasLanHop = 0;  // 1 once a hop with the LAN value was added
    OwningVector<CNeighbourEntry> Hops;  // owned copies, not stored

    CWay() = default;
    CWay(std::uint32_t address, std::int32_t value, std::int32_t extra);

    // Appends a copy of the entry, raised to at least `minimum` (an override keeps counting).
    void AddHop(const CNeighbourEntry& entry, std::int32_t minimum);
    std::uint32_t GetFirstHopAddress() const;
    std::uint32_t GetLastHopAddress() const;
    // Whether the way is good enough to stop searching for a better one.
    bool IsGoodEnough(const ReceptionThresholds& t) const;

    void CopyFrom(const CWay& other);
    bool operator==(const CWay&) const = default;
    void Serialize(CArchive& ar) override;
};

// A slot of a sensor's target table: where its telegram goes first and whom it is meant for.
class CTargetEntry : public CObject {
    ZK_DECLARE_SERIAL(CTargetEntry)
public:
    static constexpr std::uint32_t kFlagBroadcast = 2;
    static constexpr std::uint32_t kFlagApplStatus = 4;
    static constexpr std::uint32_t kFlagLanRouting = 8;
    static constexpr std::uint32_t kFlagManualRouting = 16;
    static constexpr std::uint32_t kFlagNoPathSearch = 32;
    static constexpr std::uint32_t kFlagEmpty = 128;

    std::uint32_t AdressNext = 0;
    std::uint32_t AdressTarget = 0;
    std::uint32_t ChannelTarget = 0;
    std::uint32_t Flags = 0;
    std::uint32_t Changed = 1;  // the slot must be loaded into the device

    CTargetEntry() = default;
    CTargetEntry(std::uint32_t next, std::uint32_t target, std::uint32_t channel,
                 std::uint32_t flags);

    // A slot holds a target when it names one and its flag byte is not "Empty" or above.
    bool HoldsTarget() const { return AdressTarget != 0 && (Flags & 0xFF) < kFlagEmpty; }

    void CopyFrom(const CTargetEntry& other);
    bool operator==(const CTargetEntry&) const = default;
    void Serialize(CArchive& ar) override;
};

// A row of a router's routing table: a telegram of this sensor channel is passed on to AdressNext.
class CRoutingEntry : public CObject {
    ZK_DECLARE_SERIAL(CRoutingEntry)
public:
    static constexpr std::uint32_t kFlagAnswer = 1;  // first router after the sensor
    static constexpr std::uint32_t kFlagBroadcast = 2;
    static constexpr std::uint32_t kFlagSearch = 4;
    static constexpr std::uint32_t kFlagLanRouting = 8;
    static constexpr std::uint32_t kFlagManualRouting = 16;  // survives deleting automatic routes

    std::uint32_t AdressNext = 0;
    std::uint32_t AdressFirst = 0;
    std::uint32_t ChannelFirst = 0;
    std::uint32_t AdressLast = 0;
    std::uint32_t ChannelLast = 0;
    std::uint32_t Flags = 0;

    CRoutingEntry() = default;
    CRoutingEntry(std::uint32_t first, std::uint32_t firstChannel, std::uint32_t next,
                  std::uint32_t last, std::uint32_t lastChannel, std::uint32_t flags);

    void CopyFrom(const CRoutingEntry& other);
    bool operator==(const CRoutingEntry&) const = default;
    void Serialize(CArchive& ar) override;
};

// A row of a receiver's sensor table: which sensor channel it listens to and what it does then.
class CSensorEntry : public CObject {
    ZK_DECLARE_SERIAL(CSensorEntry)
public:
    static constexpr std::uint32_t kFlagResender = 1;
    static constexpr std::uint32_t kFlagAnswerInd = 2;
    static constexpr std::uint32_t kFlagHomemanager = 4;
    static constexpr std::uint32_t kFlagMainsPowered = 8;
    static constexpr std::uint32_t kFlagGroupMaster = 128;
    static constexpr std::uint32_t kFlagBugfixDone = 0x100;
    static constexpr std::uint32_t kFlagManualRouting = 0x200;
    static constexpr std::uint32_t kFlagBadConn = 0x1000;
    static constexpr std::uint32_t kFlagCalculated = 0x2000;
    static constexpr std::uint32_t kFlagInGroup = 0x4000;
    static constexpr std::uint32_t kFlagBugfixNeeded = 0x8000;

    static constexpr int kSlots = 4;

    std::uint32_t Adress = 0;
    std::uint32_t ChannelSensor = 0;
    std::uint32_t ChannelAktor = 0;
    std::uint32_t Flags = 0;
    std::int32_t Funktion[kSlots] = {0, 0, 0, 0};
    std::int32_t BZ[kSlots] = {0, 0, 0, 0};
    std::int32_t EZ[kSlots] = {0, 0, 0, 0};
    std::int32_t DSpeed[kSlots] = {5, 5, 5, 5};
    std::int32_t DPreset[kSlots] = {50, 50, 50, 50};
    std::int32_t Reserve[kSlots] = {0, 0, 0, 0};
    std::int32_t DAndimmen = 0;

    CSensorEntry() = default;
    // The kind sets the function codes: 36 and 37 are the blind pairs, any other is slot 1's code.
    CSensorEntry(std::uint32_t address, std::uint32_t sensorChannel, std::uint32_t actorChannel,
                 std::int32_t kind, std::uint32_t flags);

    void CopyFrom(const CSensorEntry& other);
    bool operator==(const CSensorEntry&) const = default;
    void Serialize(CArchive& ar) override;
};
