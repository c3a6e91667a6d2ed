/*
 * Stores the routing table rows in the archive and builds the ways of the route search. Each
 * Serialize runs one exchange sequence for loading and storing, so the order of fields and
 * reserved items is the file format and must not shift. A way grows through AddHop, which keeps
 * the worst reception value and the LAN mark current; IsGoodEnough then judges the way by that
 * value and its number of hops.
 */
#include "model/RoutingRecords.h"

#include <algorithm>

#include "model/ReceptionThresholds.h"
#include "platform/Archive.h"

ZK_IMPLEMENT_SERIAL(CNeighbourEntry, CObject)
ZK_IMPLEMENT_SERIAL(CWay, CObject)
ZK_IMPLEMENT_SERIAL(CTargetEntry, CObject)
ZK_IMPLEMENT_SERIAL(CRoutingEntry, CObject)
ZK_IMPLEMENT_SERIAL(CSensorEntry, CObject)

// --- CNeighbourEntry ---

CNeighbourEntry::CNeighbourEntry(std::uint32_t address, std::int32_t value)
    : Adress(address), Rssi(value) {}

void CNeighbourEntry::CopyFrom(const CNeighbourEntry& other) {
    *this = other;
}

void CNeighbourEntry::Serialize(CArchive& ar) {
    ar.ReservedDwords(4);
    ar.Exchange(Adress);
    ar.Exchange(Rssi);
    ar.ReservedDwords(4);
    ar.ReservedStrings(1);
    // Without this an object loaded over would keep its old override, which would outrank the Rssi
    // just read.
    if (ar.IsLoading()) RssiOverride = 0;
}

// --- CWay ---

CWay::CWay(std::uint32_t address, std::int32_t value, std::int32_t extra)
    : WorstRssi(value), Extra(extra) {
    Hops.push_back(std::make_unique<CNeighbourEntry>(address, value));
}

void CWay::CopyFrom(const CWay& other) {
    *this = other;
}

void CWay::AddHop(const CNeighbourEntry& entry, std::int32_t minimum) {
    auto hop = std::make_unique<CNeighbourEntry>();
    hop->CopyFrom(entry);
    // Raising Rssi leaves a set override in charge, as it is during a calculation.
    if (hop->EffectiveRssi() < minimum) hop->Rssi = minimum;
    // Taken after the raise, so the worst value includes the minimum: an entry of 40 with minimum
    // 60 counts as 60. With an override of 30 and the same minimum, Rssi becomes 60, but 30 still
    // counts and marks the LAN hop.
    const std::int32_t value = hop->EffectiveRssi();
    WorstRssi = std::max(WorstRssi, value);
    if (value == kRssiLanLink) HasLanHop = 1;
    Hops.push_back(std::move(hop));
}

std::uint32_t CWay::GetFirstHopAddress() const {
    return Hops.empty() ? 0 : Hops.front()->Adress;
}

std::uint32_t CWay::GetLastHopAddress() const {
    return Hops.empty() ? 0 : Hops.back()->Adress;
}

bool CWay::IsGoodEnough(const ReceptionThresholds& t) const {
    if (WorstRssi < t.veryGood) return true;
    // The source is a hop too, so four hops make three links. With veryGood 40 and good 60, a
    // worst value of 50 passes with four hops but not with three; 60 itself fails, as the limits
    // are exclusive.
    const bool atLeastThreeLinks = Hops.size() >= 4;
    return atLeastThreeLinks && WorstRssi < t.good;
}

void CWay::Serialize(CArchive& ar) {
    ar.ReservedDwords(4);
    ar.Exchange(WorstRssi);
    ar.Exchange(Extra);
    ar.Exchange(HasLanHop);
    ar.ReservedDwords(9);
    ar.ReservedTimes(2);
    ar.ReservedDwords(8);
    ar.ReservedStrings(4);
    // Hops left from before the load would not match the WorstRssi just read.
    if (ar.IsLoading()) Hops.clear();  // hops are not stored
}

// --- CTargetEntry ---

CTargetEntry::CTargetEntry(std::uint32_t next, std::uint32_t target, std::uint32_t channel,
                           std::uint32_t flags)
    : AdressNext(next), AdressTarget(target), ChannelTarget(channel), Flags(flags), Changed(1) {}

void CTargetEntry::CopyFrom(const CTargetEntry& other) {
    *this = other;
}

void CTargetEntry::Serialize(CArchive& ar) {
    ar.ReservedDwords(4);
    ar.Exchange(AdressNext);
    ar.Exchange(AdressTarget);
    ar.Exchange(ChannelTarget);
    ar.Exchange(Flags);
    // The load mark is stored too, so a slot still waiting to go into the device stays marked
    // after the file is reopened.
    ar.Exchange(Changed);
    ar.ReservedDwords(3);
    ar.ReservedStrings(1);
}

// --- CRoutingEntry ---

CRoutingEntry::CRoutingEntry(std::uint32_t first, std::uint32_t firstChannel, std::uint32_t next,
                             std::uint32_t last, std::uint32_t lastChannel, std::uint32_t flags)
    : AdressNext(next),
      AdressFirst(first),
      ChannelFirst(firstChannel),
      AdressLast(last),
      ChannelLast(lastChannel),
      Flags(flags) {}

void CRoutingEntry::CopyFrom(const CRoutingEntry& other) {
    *this = other;
}

void CRoutingEntry::Serialize(CArchive& ar) {
    ar.ReservedDwords(4);
    ar.Exchange(AdressNext);
    ar.Exchange(AdressFirst);
    ar.Exchange(ChannelFirst);
    ar.Exchange(AdressLast);
    ar.Exchange(ChannelLast);
    ar.Exchange(Flags);
    ar.ReservedDwords(5);
    ar.ReservedStrings(1);
}

// --- CSensorEntry ---

namespace {
// Function codes of the blind kinds that fill two slots.
constexpr std::int32_t kKindBlindPair = 36;
constexpr std::int32_t kKindBlindUpDown = 37;
}  // namespace

CSensorEntry::CSensorEntry(std::uint32_t address, std::uint32_t sensorChannel,
                           std::uint32_t actorChannel, std::int32_t kind, std::uint32_t flags)
    : Adress(address), ChannelSensor(sensorChannel), ChannelAktor(actorChannel), Flags(flags) {
    // The two codes go into slots 0 and 2, while slots 1 and 3 keep 0; neither 36 nor 37 itself
    // ends up in Funktion.
    if (kind == kKindBlindPair) {
        Funktion[0] = 35;
        Funktion[2] = 35;
    } else if (kind == kKindBlindUpDown) {
        Funktion[0] = 32;
        Funktion[2] = 33;
    } else {
        Funktion[0] = kind;
    }
}

void CSensorEntry::CopyFrom(const CSensorEntry& other) {
    *this = other;
}

void CSensorEntry::Serialize(CArchive& ar) {
    ar.ReservedDwords(4);
    ar.Exchange(Adress);
    ar.Exchange(ChannelSensor);
    ar.Exchange(ChannelAktor);
    ar.Exchange(Flags);
    // Each slot's function and times; the reserved words between them are the file's gaps.
    constexpr int kGapAfterSlot[kSlots] = {4, 1, 1, 1};
    for (int slot = 0; slot < kSlots; ++slot) {
        ar.Exchange(Funktion[slot]);
        ar.Exchange(BZ[slot]);
        ar.Exchange(EZ[slot]);
        ar.ReservedDwords(kGapAfterSlot[slot]);
    }
    // From here the layout runs by array, not by slot: all four DSpeed values, then DPreset, then
    // Reserve.
    for (auto& v : DSpeed) ar.Exchange(v);
    for (auto& v : DPreset) ar.Exchange(v);
    for (auto& v : Reserve) ar.Exchange(v);
    ar.Exchange(DAndimmen);
    ar.ReservedDwords(3);
    ar.ReservedTimes(1);
    ar.ReservedDwords(4);
    ar.ReservedStrings(2);
}
