// Component operations on the neighbour, sensor, target and routing tables.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "model/Comp.h"
#include "model/ModelState.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/TextCodec.h"
#include "platform/Ui.h"

namespace {

// Keeps a component's in-memory link tables: finds entries, adds, changes and removes them, and
// answers questions about them. The Find methods return an index or -1, and the edits build on
// them. A change to the neighbour table ends in NeighboursEdited and one to the routing table in
// RoutesEdited, and a new edit must do the same, since lookups in a long neighbour table go
// through an index that is handed neighbourEdits. Neighbour values also reach the other tables:
// LanRoutingFlag turns them into the LAN flag that SetTarget and AddRoutingEntry store.
constexpr std::uint32_t kAnyChannel = 255;

// String-table texts of the linked-device list.
constexpr int kLinkedNamesText = 45701;       // "{%s}"
constexpr int kLinkedNamesCutText = 45702;    // "{%s...}"
constexpr int kLinkedNamesSeparator = 45703;  // ", "
// Checked after each name is appended, so the name that reaches the limit is still kept whole and
// the text can run past 50.
constexpr std::size_t kLinkedNamesLimit = 50;

// A blind function without a run time of the actuator's own runs 60 s (tenths of a second).
constexpr std::int32_t kDefaultBlindRunTime = 600;

// Standard functions of a new sensor entry: the entry kind 10 asks for them.
constexpr std::int32_t kKindStandard = 10;
constexpr std::int32_t kFunctionPulseSwitch = 15;    // "Stromstoss"
constexpr std::int32_t kFunctionPushDimming = 14;    // "Tastdimmfunktion"
constexpr std::int32_t kKindSequenceOneSide = 35;    // "Folgesteuerung" on the one event
constexpr std::int32_t kKindSequenceBothSides = 36;  // "Folgesteuerung" on both events
constexpr std::int32_t kKindOpenClose = 37;          // "Öffnen" and "Schließen"

// Rejects a negative index before the cast, so a -1 from a Find method can be passed in directly.
// An empty table has no valid index.
template <class T>
bool ValidIndex(const std::vector<std::unique_ptr<T>>& table, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < table.size();
}

// Only the wanted side can be the wildcard: asking for 255 fits an entry on channel 3, but an
// entry that itself holds 255 is found only by asking for 255.
bool MatchesChannel(std::uint32_t wanted, std::uint32_t own) {
    return wanted == kAnyChannel || wanted == own;
}

// The sensors of the binary-input family tell by their input kind how they send.
bool HasInputKind(int type) {
    return type == 19 || type == 20 || type == 29 || type == 57 || type == 68;
}

// Each family keeps its mode in its own settings member, so the type picks where to read. The -1
// for other types equals none of the kinds 0, 1 and 2 that the callers test for.
int InputKind(const CComp& sensor) {
    switch (sensor.type) {
        case 19:
        case 20:
        case 29:
            return sensor.binareingang.operatingMode;
        case 57:
            return sensor.bosCos.operatingMode;
        case 68:
            return sensor.celvanaSensor.operatingMode;
        default:
            return -1;
    }
}

// One event per actuation (push-button inputs, the alarm remote).
bool IsPulseSensor(const CComp& sensor, std::uint32_t channel) {
    // Type 56 has no input kind, so it must be answered before the HasInputKind test turns it
    // away.
    if (sensor.type == 56) return true;
    if (!HasInputKind(sensor.type)) return false;
    const int kind = InputKind(sensor);
    // Kind 2 is split by channel: channel 0 counts as a pulse sensor here, channel 1 as a switch
    // in IsSwitchInput.
    return kind == 0 || (kind == 2 && channel == 0);
}

// An input that sends "on" and "off" as a switch does.
bool IsSwitchInput(const CComp& sensor, std::uint32_t channel) {
    if (!HasInputKind(sensor.type)) return false;
    const int kind = InputKind(sensor);
    // No channel passes both this test and the one in IsPulseSensor. Kind 2 with a channel other
    // than 0 or 1, the wildcard 255 included, passes neither.
    return kind == 1 || (kind == 2 && channel == 1);
}

// Controllers and sensors that switch on and off by a threshold.
bool IsThresholdSensor(int type) {
    return type == 5 || type == 51 || type == 23 || type == 24;
}

}  // namespace

// --- neighbours ---

int CComp::FindNeighbour(std::uint32_t serial) const {
    // A short table is walked faster than any index is made.
    constexpr std::size_t kWalkedTable = 8;
    // Eight entries are still walked; from the ninth on the index answers.
    if (neighbourEntries.size() > kWalkedTable)
        return neighbourIndex.Find(neighbourEntries, neighbourEdits, serial);
    for (std::size_t i = 0; i < neighbourEntries.size(); ++i) {
        if (neighbourEntries[i]->Adress == serial) return static_cast<int>(i);
    }
    return -1;
}

// Appends only when the update finds no entry, so a serial already listed gets a new value instead
// of a second entry.
void CComp::SetNeighbour(std::uint32_t serial, std::int32_t rssi) {
    if (UpdateNeighbourRssi(serial, rssi)) return;
    neighbourEntries.push_back(std::make_unique<CNeighbourEntry>(serial, rssi));
    NeighboursEdited();
}

// An unknown serial leaves the table untouched and gives false, which is SetNeighbour's cue to
// append.
bool CComp::UpdateNeighbourRssi(std::uint32_t serial, std::int32_t rssi) {
    const int i = FindNeighbour(serial);
    if (i < 0) return false;
    neighbourEntries[static_cast<std::size_t>(i)]->Rssi = rssi;
    NeighboursEdited();
    return true;
}

// The entry keeps its place and its Rssi. The edit notice matters although the table size stays
// the same, because the serial is the very key that FindNeighbour searches for.
bool CComp::ChangeNeighbourSerial(std::uint32_t oldSerial, std::uint32_t newSerial) {
    const int i = FindNeighbour(oldSerial);
    if (i < 0) return false;
    neighbourEntries[static_cast<std::size_t>(i)]->Adress = newSerial;
    NeighboursEdited();
    return true;
}

// Hands out EffectiveRssi, not the stored Rssi. A serial that is not in the table reads as
// kRssiUnreachable instead of raising an error.
std::int32_t CComp::GetNeighbourRssi(std::uint32_t serial) const {
    const int i = FindNeighbour(serial);
    return i < 0 ? kRssiUnreachable
                 : neighbourEntries[static_cast<std::size_t>(i)]->EffectiveRssi();
}

// Lower values mean better reception. IsNeighbour is asked first because a missing serial reads as
// kRssiUnreachable, which a limit that high would let through.
bool CComp::IsNeighbourWithin(std::uint32_t serial, std::int32_t limit) const {
    return IsNeighbour(serial) && GetNeighbourRssi(serial) <= limit;
}

// Tests the stored Rssi, unlike GetNeighbourRssi, which gives the effective value. An empty table
// gives false.
bool CComp::HasMeasuredReception() const {
    return std::any_of(neighbourEntries.begin(), neighbourEntries.end(),
                       [](const auto& entry) { return entry->Rssi < kRssiUnreachable; });
}

// Later entries move down by one, so indexes found before the call no longer fit.
bool CComp::DeleteNeighbourEntry(int i) {
    if (!ValidIndex(neighbourEntries, i)) return false;
    neighbourEntries.erase(neighbourEntries.begin() + i);
    NeighboursEdited();
    return true;
}

// Puts the best effective reception first; entries of equal value keep their order because the
// sort is stable. Positions change, so the edit is reported as for an insertion.
void CComp::SortNeighbourEntries() {
    std::stable_sort(
        neighbourEntries.begin(), neighbourEntries.end(),
        [](const auto& a, const auto& b) { return a->EffectiveRssi() < b->EffectiveRssi(); });
    NeighboursEdited();
}

// --- sensor table ---

int CComp::FindSensorEntry(const CComp* sensor, std::uint32_t sensorChannel,
                           std::uint32_t actuatorChannel) const {
    // A null sensor counts as not found, which lets MarkSensorEntryForDeletion pass its argument
    // on unchecked.
    if (!sensor) return -1;
    for (std::size_t i = 0; i < sensorEntries.size(); ++i) {
        const CSensorEntry& e = *sensorEntries[i];
        // Either channel may be 255. With sensor channel 255 and actuator channel 2 the result is
        // the first entry in table order that links this sensor to channel 2.
        if (e.Adress == sensor->id && MatchesChannel(sensorChannel, e.ChannelSensor) &&
            MatchesChannel(actuatorChannel, e.ChannelAktor)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// GetSensorCount is the capacity here, not the number of entries in use. The sum is made in signed
// long long so that it cannot wrap: with 30 entries and a capacity of 32, n = 2 fits and n = 3
// does not.
bool CComp::HasRoomForSensorEntries(int n) const {
    return static_cast<long long>(sensorEntries.size()) + n <= GetSensorCount();
}

// Does not look for an existing link, and passes 0 for both function and flags, so the caller
// fills in the rest. The table owns the entry; the returned pointer holds until that entry is
// removed or replaced. A full table gives nullptr.
CSensorEntry* CComp::AppendSensorEntry(std::uint32_t serial, std::uint32_t sensorChannel,
                                       std::uint32_t actuatorChannel) {
    if (!HasRoomForSensorEntries(1)) return nullptr;
    sensorEntries.push_back(
        std::make_unique<CSensorEntry>(serial, sensorChannel, actuatorChannel, 0, 0));
    return sensorEntries.back().get();
}

// The standard function of the actuator's settings dialog for this kind of sensor.
std::int32_t CComp::DefaultSensorFunction(const CComp& sensor, std::uint32_t sensorChannel) const {
    switch (type) {
        case 16:
        case 52:
        case 58:
        case 61:
            // A sensor of type 57 in mode 0 gets 15 here, the same sensor in mode 1 keeps 10.
            return IsPulseSensor(sensor, sensorChannel) ? kFunctionPulseSwitch : kKindStandard;
        case 17:
            return IsPulseSensor(sensor, sensorChannel) ? kFunctionPushDimming : kKindStandard;
        case 18:
        case 27:
            // The three tests exclude each other. A type 20 input in mode 2 gets 35 on channel 0
            // and 36 on channel 1; a type 23 sensor gets 37 on either.
            if (IsThresholdSensor(sensor.type)) return kKindOpenClose;
            if (IsSwitchInput(sensor, sensorChannel)) return kKindSequenceBothSides;
            if (IsPulseSensor(sensor, sensorChannel)) return kKindSequenceOneSide;
            return kKindStandard;
        default:
            return kKindStandard;
    }
}

// Updates the link if it exists, otherwise adds it. For an existing link only the flags change and
// kind is ignored, and no beep sounds. False means a null sensor or a full table.
bool CComp::AddSensorEntry(Ui& ui, const CComp* sensor, std::uint32_t sensorChannel,
                           std::uint32_t actuatorChannel, std::int32_t kind, std::uint32_t flags) {
    if (!sensor) return false;
    // The search honours 255, so a wildcard channel updates the first entry that fits instead of
    // adding one. It also comes before the room check, so flags can still be changed in a full
    // table.
    const int existing = FindSensorEntry(sensor, sensorChannel, actuatorChannel);
    if (existing >= 0) {
        sensorEntries[static_cast<std::size_t>(existing)]->Flags = flags;
        return true;
    }
    if (!HasRoomForSensorEntries(1)) return false;
    // Any other kind is taken as the caller gave it.
    if (kind == kKindStandard) kind = DefaultSensorFunction(*sensor, sensorChannel);
    auto entry =
        std::make_unique<CSensorEntry>(sensor->id, sensorChannel, actuatorChannel, kind, flags);
    if (type == 18 || type == 27) {
        // A run time of 450 is used as it is; 0 or a negative one gives way to 600.
        const std::int32_t runTime = jalousie.runTime > 0 ? jalousie.runTime : kDefaultBlindRunTime;
        for (int k = 0; k < CSensorEntry::kSlots; ++k) {
            // Slots without a function keep the time the constructor gave them.
            if (entry->Funktion[k] != 0) entry->EZ[k] = runTime;
        }
    }
    sensorEntries.push_back(std::move(entry));
    ui.Beep(MB_OK);
    return true;
}

// Matches on sensor and sensor channel alone; ChannelAktor plays no part in the test, so several
// entries may be replaced. Without a match the table stays as it is and nothing is added.
void CComp::ReplaceSensorEntry(const CSensorEntry& entry) {
    // The entry may be one of this table's own; keep it while the table changes.
    CSensorEntry replacement;
    replacement.CopyFrom(entry);
    for (auto& e : sensorEntries) {
        if (e->Adress != replacement.Adress || e->ChannelSensor != replacement.ChannelSensor)
            continue;
        auto copy = std::make_unique<CSensorEntry>();
        copy->CopyFrom(replacement);
        // Destroys the old entry, so pointers to it end here, and so does the argument if it was
        // this entry. That is why the loop reads only from replacement.
        e = std::move(copy);
    }
}

// The entry stays in the table; the mark is the kFlagGroupMaster bit, added to the flags it
// already has.
bool CComp::MarkSensorEntryForDeletion(const CComp* sensor, std::uint32_t sensorChannel,
                                       std::uint32_t actuatorChannel) {
    const int i = FindSensorEntry(sensor, sensorChannel, actuatorChannel);
    if (i < 0) return false;
    sensorEntries[static_cast<std::size_t>(i)]->Flags |= CSensorEntry::kFlagGroupMaster;
    return true;
}

// The result tells whether the removed entry was in a group, not whether anything was removed:
// false also stands for an invalid index.
bool CComp::DeleteSensorEntry(int i) {
    if (!ValidIndex(sensorEntries, i)) return false;
    // Has to be read before the erase, which destroys the entry.
    const bool inGroup =
        (sensorEntries[static_cast<std::size_t>(i)]->Flags & CSensorEntry::kFlagInGroup) != 0;
    sensorEntries.erase(sensorEntries.begin() + i);
    return inGroup;
}

// Takes two snapshots of the table: the entries as values, so later edits of sensorEntries do not
// reach them, and the matching stretch of the parameter image as raw bytes.
void CComp::HoldSensorTable() {
    heldSensorTable.entriesFromBytes = false;
    heldSensorTable.entries.clear();
    heldSensorTable.entries.reserve(sensorEntries.size());
    for (const auto& e : sensorEntries) heldSensorTable.entries.push_back(*e);
    // Negative addresses and sizes are raised to 0 first, since the cast would turn them into huge
    // numbers.
    const auto first = static_cast<std::size_t>(std::max(GetSensorTableAddress(), 0));
    const auto size = static_cast<std::size_t>(std::max(GetSensorTableSize(), 0));
    // The stretch is cut at the end of the image: address 100 and size 64 in an image of 128 bytes
    // hold bytes 100 to 127. An address past the end, or size 0, leaves bytes empty.
    const std::size_t end = std::min(first + size, parameterImage.size());
    heldSensorTable.bytes.clear();
    if (first < end) {
        heldSensorTable.bytes.assign(parameterImage.begin() + static_cast<std::ptrdiff_t>(first),
                                     parameterImage.begin() + static_cast<std::ptrdiff_t>(end));
    }
}

bool CComp::HasSensorFunction38Or39() const {
    if (type != 27) return false;
    return std::any_of(sensorEntries.begin(), sensorEntries.end(), [](const auto& e) {
        return std::any_of(std::begin(e->Funktion), std::end(e->Funktion),
                           [](std::int32_t f) { return f == 38 || f == 39; });
    });
}

// The parameter how is a bit mask naming the tables to look at; with both bits set, a hit in
// either is enough.
bool CComp::IsDataPointInUse(int dataPoint, int how, bool extra) const {
    // Data point 80 of these two types counts as taken whatever how says, unless extra is set.
    if ((type == 26 || type == 67) && dataPoint == 80 && !extra) return true;
    if (dataPoint < 0) return false;
    const auto point = static_cast<std::uint32_t>(dataPoint);
    if ((how & kUseSensorEntries) &&
        std::any_of(sensorEntries.begin(), sensorEntries.end(),
                    [point](const auto& e) { return e->ChannelAktor == point; })) {
        return true;
    }
    // Here the data point is a position in the target table, while the sensor entries above carry
    // it as their actuator channel.
    return (how & kUseTargetSlots) && ValidIndex(targetEntries, dataPoint) &&
           targetEntries[point]->HoldsTarget();
}

// Here k counts from 0 among the entries on this data point: with actuator channels 5, 7, 5, data
// point 5 and k = 1 give the third entry. If there are too few, the result is 0 and channelOut
// stays as the caller left it.
std::uint32_t CComp::FindSensorOfDataPoint(int dataPoint, int k, std::uint32_t& channelOut) const {
    int seen = 0;
    for (const auto& e : sensorEntries) {
        if (dataPoint < 0 || e->ChannelAktor != static_cast<std::uint32_t>(dataPoint)) continue;
        if (seen++ == k) {
            channelOut = e->ChannelSensor;
            return e->Adress;
        }
    }
    return 0;
}

std::string CComp::GetLinkedDeviceNamesText(int dataPoint,
                                            std::span<const std::unique_ptr<CComp>> comps) const {
    switch (type) {
        case 22:
        case 28:
        case 59:
        case 60:
        case 63:
        case 65:
        case 66:
        case 69:
        case 70:
        case 71:
            break;
        default:
            return {};
    }
    if (dataPoint < 0) return {};
    const auto point = static_cast<std::uint32_t>(dataPoint);
    std::string names;
    for (const auto& other : comps) {
        if (!other || other.get() == this) continue;
        // A link can be recorded on either side: here, with the other device as sensor, or in the
        // other device's table, with this one as sensor. Both are joined into one test, so a
        // device linked both ways is named once.
        const bool sendsHere = std::any_of(
            sensorEntries.begin(), sensorEntries.end(),
            [&](const auto& e) { return e->Adress == other->id && e->ChannelAktor == point; });
        const bool receivesFromHere = std::any_of(
            other->sensorEntries.begin(), other->sensorEntries.end(),
            [&](const auto& e) { return e->Adress == id && e->ChannelSensor == point; });
        if (!sendsHere && !receivesFromHere) continue;
        if (!names.empty()) names += LoadString(kLinkedNamesSeparator);
        names += other->name;
        if (SingleByteLength(names) >= kLinkedNamesLimit)
            return Format(LoadString(kLinkedNamesCutText), names);
    }
    return names.empty() ? std::string() : Format(LoadString(kLinkedNamesText), names);
}

// --- target table ---

void CComp::SetManualRoutingMode(ProgramState& state, bool on) {
    // The mode lives in the shared program state, not in the component, so it affects SetTarget on
    // every component used with that state.
    ModelStateOf(state).manualRoutingMode = on;
}
bool CComp::ManualRoutingMode(ProgramState& state) {
    return ModelStateOf(state).manualRoutingMode;
}

// An Ethernet interface reaches its next hop over the LAN while the route calculation gives the
// link the LAN value.
std::uint32_t CComp::LanRoutingFlag(std::uint32_t next) const {
    return type == 70 && GetNeighbourRssi(next) == kRssiLanLink ? CTargetEntry::kFlagLanRouting : 0;
}

// Returns whether the slot changed; an invalid index also gives false.
bool CComp::SetTarget(ProgramState& state, int i, std::uint32_t next, std::uint32_t target,
                      std::uint32_t channel, std::uint32_t flags) {
    if (!ValidIndex(targetEntries, i)) return false;
    CTargetEntry& slot = *targetEntries[static_cast<std::size_t>(i)];
    // Target 0 empties the slot by flag alone and leaves the old addresses in place; emptying it
    // again reports no change. Type 62 is exempt and stores 0 like any other target.
    if (target == 0 && type != 62) {
        const std::uint32_t before = slot.Flags;
        slot.Flags |= CTargetEntry::kFlagEmpty;
        return slot.Flags != before;
    }
    flags &= ~CTargetEntry::kFlagEmpty;
    // A target reached directly, where next and target are equal, gets no LAN flag from here.
    if (target != next) flags |= LanRoutingFlag(next);
    if (ManualRoutingMode(state)) flags |= CTargetEntry::kFlagManualRouting;
    // Compared before the assignments below, which would hide the difference.
    const bool changed = slot.AdressNext != next || slot.AdressTarget != target ||
                         slot.ChannelTarget != channel || slot.Flags != flags;
    slot.AdressNext = next;
    slot.AdressTarget = target;
    slot.ChannelTarget = channel;
    slot.Flags = flags;
    return changed;
}

// --- routing table ---

int CComp::FindRoutingEntry(std::uint32_t first, std::uint32_t firstChannel, std::uint32_t next,
                            std::uint32_t last, std::uint32_t lastChannel) const {
    for (std::size_t i = 0; i < routingEntries.size(); ++i) {
        const CRoutingEntry& e = *routingEntries[i];
        if (e.AdressFirst != first || e.ChannelFirst != firstChannel) continue;
        // A next or last of 0 means any. The last channel is compared only when last is given,
        // while first and its channel must fit exactly.
        if (next != 0 && e.AdressNext != next) continue;
        if (last != 0 && (e.AdressLast != last || e.ChannelLast != lastChannel)) continue;
        return static_cast<int>(i);
    }
    return -1;
}

// An entry with the same first address, first channel and next hop only gets new flags; its last
// address stays. That path skips the capacity check, so it works in a full table too.
bool CComp::AddRoutingEntry(std::uint32_t first, std::uint32_t firstChannel, std::uint32_t next,
                            std::uint32_t last, std::uint32_t lastChannel, std::uint32_t flags) {
    // The bit comes from CTargetEntry while the mode below tests the CRoutingEntry constant, so
    // the two must stay the same bit.
    flags |= LanRoutingFlag(next);
    for (auto& e : routingEntries) {
        if (e->AdressFirst == first && e->ChannelFirst == firstChannel && e->AdressNext == next) {
            e->Flags = flags;
            RoutesEdited();
            return true;
        }
    }
    // LAN entries do not count against the radio table's short maximum.
    const int mode = (flags & CRoutingEntry::kFlagLanRouting) ? 2 : 1;
    if (GetFreeRoutingEntries(mode, 0) <= 0) return false;
    routingEntries.push_back(
        std::make_unique<CRoutingEntry>(first, firstChannel, next, last, lastChannel, flags));
    RoutesEdited();
    return true;
}

bool CComp::DeleteRoutingEntry(int i) {
    if (!ValidIndex(routingEntries, i)) return false;
    routingEntries.erase(routingEntries.begin() + i);
    RoutesEdited();
    return true;
}
