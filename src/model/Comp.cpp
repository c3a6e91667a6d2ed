/*
 * Builds, copies, queries and stores one component of the project. A new component first gets
 * values by type; one placed by the user then gets target slots, device settings, version, name
 * and icon, in that order. Queries gather state from the live device object of the type and leave
 * the rules to devicetypes. Two masks record which blocks were read and which wait for loading.
 * Plan counters and loading mode live in the program state and are shared by the components. The
 * archive record reads plain fields first, since type, version and masks steer the tables and
 * device data after them.
 */
#include "model/Comp.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

#include "model/LoadBlocks.h"
#include "model/ModelState.h"
#include "model/VersionGates.h"
#include "platform/Archive.h"
#include "platform/Crc16.h"
#include "platform/Format.h"
#include "platform/ProgramServices.h"
#include "platform/Settings.h"
#include "platform/SettingsReadOnce.h"
#include "platform/TextCodec.h"

ZK_IMPLEMENT_SERIAL(CComp, CObject)

namespace {

constexpr int kBatteryFull = 4;
constexpr int kRecordVersion = 13;

// Target slots and battery state of a component the user places, by type.
struct PlacedKind {
    int slots;
    int batteryState;  // 0: the table sets none
};

// Type 59 gets 8 slots and battery state 7. Type 5 gets one slot and no state of its own, so the
// constructor's value of 4 stays. Types not listed get no slots.
PlacedKind PlacedKindOf(int type) {
    switch (type) {
        case 1: return {1, 4};
        case 2: return {2, 4};
        case 3: return {4, 4};
        case 5: return {1, 0};
        case 16: case 17: case 18: case 25: case 27: case 52: return {1, 7};
        case 19: return {2, 7};
        case 20: case 23: case 24: case 29: case 48: case 68: return {2, 4};
        case 21: case 49: case 50: return {12, 4};
        case 22: case 28: case 60: case 63: case 70: return {100, 7};
        case 26: case 67: return {251, 7};
        case 51: return {2, 0};
        case 53: case 57: case 66: case 71: return {2, 7};
        case 54: return {4, 7};
        case 55: case 58: case 61: case 69: return {1, 7};
        case 56: case 65: return {1, 4};
        case 59: return {8, 7};
        case 62: return {45, 7};
        default: return {0, 0};
    }
}

// The output actuators create their slot without a table entry.
bool CreatesTargetEntries(int type) {
    return !(type == 16 || type == 17 || type == 18 || type == 25 || type == 27 || type == 52);
}

// Loading replaces the whole vector, so entries held before are dropped and not merged.
template <class T>
void ExchangeEntries(CArchive& ar, std::vector<std::unique_ptr<T>>& entries) {
    if (ar.IsStoring()) {
        ar.WriteObjectArray(entries);
    } else {
        entries = ar.ReadObjectArray<T>(false);
    }
}

void ExchangeBytes(CArchive& ar, std::vector<std::uint8_t>& bytes) {
    if (ar.IsStoring()) {
        ar.WriteByteArray(bytes);
    } else {
        ar.ReadByteArray(bytes);
    }
}

}  // namespace

// The sum runs over the single-byte form of the text, so it changes if the conversion does, even
// for the same string.
std::uint16_t Crc16OfString(const std::string& text) {
    const std::string bytes = ToSingleByte(text);
    return Crc16(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// --- construction and copy ---

CComp::CComp() { ApplyLimitDefaults(); }

// Construction has two phases: what every component gets, then the part for placed ones. A version
// packs the major number in the low byte and the minor in the high byte, so 0x0207 is 7.02; 0
// means none is given.
CComp::CComp(const ProgramServices& services, int type_, std::uint32_t id_, bool placedByUser,
             std::uint16_t version, std::array<std::int32_t, 3> areas, int nameNumber)
    : roomManager(DefaultCodes(SettingsOf(services))),
      fbDisplay(DefaultCodes(SettingsOf(services))) {
    type = type_;
    id = id_;
    foundOnRadio = placedByUser ? 0 : 1;
    planned = placedByUser ? 1 : 0;
    name = devicetypes::GetFoundDeviceName(type);
    // These two types count as not found even when the user did not place them, so both
    // foundOnRadio and planned are then 0.
    if (type == 36 || type == 37) foundOnRadio = 0;
    parameterImage.assign(kImageSize, 0);
    readMask = kReadMaskFound | (type == 32 ? loadblocks::kTableConfirmation : 0u);
    ApplyCreationValues();
    ModelState& model = ModelStateOf(services.State());
    // Each new component takes the shared place and moves it on by 15 in x and 60 in y, so that
    // components created in a row do not cover each other on the plan.
    x = model.nextPlanX;
    y = model.nextPlanY;
    model.nextPlanX += 15;
    model.nextPlanY += 60;
    area1 = areas[0];
    area2 = areas[1];
    area3 = areas[2];
    batteryState = kBatteryFull;  // replaced by the device's telegrams
    UpdateIconIndex();
    if (!placedByUser) return;

    readMask |= kReadMaskPlaced;
    UpdateIconIndex();
    // Device settings are set up before the version is applied, as the heating variant below needs
    // both: the defaults in place and swMajor known.
    SetUpPlacedKind(version, DefaultCodes(SettingsOf(services)));
    ApplyVersionAndName(version, nameNumber);
    const bool heatingBlock = swMajor >= version_gate::kRoomControllerHeatingBlock;
    if (type == 5 && heatingBlock) raumcontroller.oemHeatingVariant = 1;
    if (type == 51 && heatingBlock) rcFeuchte.oemHeatingVariant = 1;
    // For types 5 and 51 the icon depends on oemHeatingVariant, which was only just set, so the
    // index has to be computed again.
    UpdateIconIndex();
}

CComp::~CComp() = default;

// The fixed creation values that depend on the type.
void CComp::ApplyCreationValues() {
    ApplyLimitDefaults();
    aux27 = type == 55 ? 0 : 1;
}

// Depends on type, so it must run after type is set; the constructor with arguments gets there
// through ApplyCreationValues().
void CComp::ApplyLimitDefaults() {
    if (type == 54) {
        limit1 = limit2 = limit3 = 128;
        limit4 = 0;
    } else if (type == 51) {
        limit1 = limit2 = 0;
        limit3 = limit4 = 4000;
    } else {
        limit1 = limit2 = limit3 = limit4 = 4000;
    }
}

// Types without table entries still record their slot count but keep targetEntries empty, so the
// count and the vector size may differ. Code that indexes the entries must go by the vector.
void CComp::CreateTargetSlots(int slots) {
    targetSlots = slots;
    targetEntries.clear();
    if (!CreatesTargetEntries(type)) return;
    for (int i = 0; i < slots; ++i) targetEntries.push_back(std::make_unique<CTargetEntry>(0, 0, 0, 0));
}

void CComp::SetUpPlacedKind(std::uint16_t version, const DefaultCodes& codes) {
    const PlacedKind kind = PlacedKindOf(type);
    CreateTargetSlots(kind.slots);
    // A zero from the table leaves the state the constructor has set.
    if (kind.batteryState) batteryState = kind.batteryState;
    if (type == 26 || type == 67) {
        roomManager.SetDefaults(codes);
        roomManager.CreateDefaultObjects();
        // The version comes last, so that it overwrites what the defaults put into the version
        // fields.
        if (version) SetRoomManagerVersion(version);
    } else if (type == 29) {
        binareingang.contactAKind = 1;  // the motion detector's second value
    } else if (type == 50) {
        fbDisplay.ResetToDefaults(codes);
    }
}

// The configuration keeps its version as the device reports it: five hardware numbers, then
// four software numbers.
void CComp::SetRoomManagerVersion(std::uint16_t version) {
    const int major = version & 0xFF;
    const int minor = version >> 8;
    roomManager.softwareVersion[0] = major;
    // A minor number of 0 counts as not given and keeps the present one, which the text below then
    // prints. Version 0x0207 gives major 7 and minor 2.
    if (minor) roomManager.softwareVersion[1] = minor;
    roomManager.versionText = FormatV("0,0,0,0,0, %d,%d,%d,%d", major, roomManager.softwareVersion[1],
                                      roomManager.softwareVersion[2], roomManager.softwareVersion[3]);
}

void CComp::ApplyVersionAndName(std::uint16_t version, int nameNumber) {
    name = devicetypes::GetDefaultTypeName(type);
    const int major = version & 0xFF;
    const int minor = version >> 8;
    if (version) {
        swMajor = major;
        if (minor) swMinor = minor;
    }
    // With -1 the version becomes the suffix: 0x0207 gives "_V7.02" and 0x0007 gives "_V7". A
    // positive number such as 3 gives "_3" instead, and 0 leaves the default type name bare.
    if (nameNumber == -1) {
        if (version) {
            name += minor ? FormatV("_V%d.%02d", major, minor) : FormatV("_V%d", major);
        }
    } else if (nameNumber > 0) {
        name += FormatV("_%d", nameNumber);
    }
}

// Works by setting aside what must stay, assigning the whole source and putting the kept parts
// back. A new member is therefore copied unless it is added to the kept ones here.
void CComp::CopyFrom(const CComp& source, bool withIdentity) {
    // Copying a component onto itself leaves its fields alone but still reports routes and
    // neighbours as edited below.
    if (&source != this) {
        // What stays this component's own, whatever is copied.
        const std::uint32_t ownNeighbourEdits = neighbourEdits;
        const std::uint32_t ownRoutingEdits = routingEdits;
        // Moved out and not copied, so the assignment cannot overwrite the archive, which returns
        // to this component afterwards.
        auto ownArchive = std::move(roomManager.energyArchive);
        if (withIdentity) {
            *this = source;
        } else {
            // Who this component is stays: its id, its planned flag, its description and its
            // tables.
            const std::uint32_t ownId = id;
            const std::int32_t ownPlanned = planned;
            std::string ownDescription = std::move(description);
            auto ownSensorEntries = std::move(sensorEntries);
            HeldSensorTable ownHeldSensorTable = std::move(heldSensorTable);
            auto ownTargetEntries = std::move(targetEntries);
            auto ownRoutingEntries = std::move(routingEntries);
            auto ownNeighbourEntries = std::move(neighbourEntries);
            *this = source;
            id = ownId;
            planned = ownPlanned;
            description = std::move(ownDescription);
            sensorEntries = std::move(ownSensorEntries);
            heldSensorTable = std::move(ownHeldSensorTable);
            targetEntries = std::move(ownTargetEntries);
            routingEntries = std::move(ownRoutingEntries);
            neighbourEntries = std::move(ownNeighbourEntries);
        }
        // The counters are restored before RoutesEdited() and NeighboursEdited() run, so both
        // start from this component's values and not from those of the source.
        neighbourEdits = ownNeighbourEdits;
        routingEdits = ownRoutingEdits;
        roomManager.energyArchive = std::move(ownArchive);
    }
    // The router switch and the tables may have changed.
    RoutesEdited();
    NeighboursEdited();
}

// --- plan place counters ---

void CComp::SetPlanPlaceCounters(ProgramState& state, std::int32_t newX, std::int32_t newY) {
    // The counters belong to the program state, not to a component, so setting them moves the
    // place of the next component created with that state.
    ModelState& model = ModelStateOf(state);
    model.nextPlanX = newX;
    model.nextPlanY = newY;
}
std::int32_t CComp::NextPlanX(ProgramState& state) {
    return ModelStateOf(state).nextPlanX;
}
std::int32_t CComp::NextPlanY(ProgramState& state) {
    return ModelStateOf(state).nextPlanY;
}

// --- set-up ---

void CComp::ResetSetupDefaults() {
    sampleSlot = 0;
    sampleFirst = 0;
    sampleLast = 0;
    // The serial is taken from the id, so the id must be final before this reset.
    ownSerial = static_cast<std::int32_t>(id);
    thirdImage.assign(kThirdImageSize, 0);
    aux28 = 60;
    aux29 = 50;
    aux30 = 0;
    ApplyLimitDefaults();
}

void CComp::SetImageByte(std::uint8_t value, std::size_t offset) {
    // An offset past the end is dropped without notice; the image does not grow.
    if (offset < parameterImage.size()) parameterImage[offset] = value;
}

std::int32_t CComp::GetDelayClass() const {
    // Code 740 gives class 2, and so does 759, since the division drops the rest. Code 0 stands
    // apart: without the test it would give -35.
    return delayClassCode == 0 ? 0 : (delayClassCode - 700) / 20;
}

// --- tables ---

void CComp::ClearTargets() {
    // Empties the slots but keeps their number. Changed is not touched, so the slots are marked
    // separately through MarkTargetsChanged() or SetBlocksPending().
    for (auto& entry : targetEntries) {
        entry->AdressNext = 0;
        entry->AdressTarget = 0;
        entry->ChannelTarget = 0;
    }
}

// Marks slot n changed, or every slot when n names none (callers pass kAllTargets).
void CComp::MarkTargetsChanged(int n) {
    // With four slots, 2 marks the third one only, while -1 and 4 both mark all four.
    const bool every = n < 0 || static_cast<std::size_t>(n) >= targetEntries.size();
    for (std::size_t i = 0; i < targetEntries.size(); ++i) {
        if (every || static_cast<std::size_t>(n) == i) targetEntries[i]->Changed = 1;
    }
}

bool CComp::HasTarget(int n) const {
    for (std::size_t i = 0; i < targetEntries.size(); ++i) {
        // Only -1 asks for all slots here. A number past the end finds nothing, unlike in
        // MarkTargetsChanged(), where it means every slot.
        if ((n == -1 || static_cast<std::size_t>(n) == i) && targetEntries[i]->HoldsTarget()) {
            return true;
        }
    }
    return false;
}

bool CComp::HasRoutedTarget(int n) const {
    for (std::size_t i = 0; i < targetEntries.size(); ++i) {
        const CTargetEntry& e = *targetEntries[i];
        // A target counts as routed when the next hop is another device: next 12 and target 30 is
        // routed, next 30 and target 30 is direct.
        if ((n == -1 || static_cast<std::size_t>(n) == i) && e.HoldsTarget() &&
            e.AdressTarget != e.AdressNext) {
            return true;
        }
    }
    return false;
}

// Neighbour entries do not count as links.
bool CComp::HasAnyLink() const {
    return HasTarget(-1) || !sensorEntries.empty() || !routingEntries.empty();
}

namespace {

// Where the device's table takes the first entry flagged 4 without 0x4000: before the first one
// flagged 4 with 0x4000 when that comes earlier. {from, to}; nothing when no entry moves.
std::optional<std::pair<std::size_t, std::size_t>> SensorEntryForwardMove(
    const OwningVector<CSensorEntry>& entries) {
    const auto flagged = [](const CSensorEntry& e, bool with4000) {
        return (e.Flags & 4) != 0 && ((e.Flags & 0x4000) != 0) == with4000;
    };
    std::optional<std::size_t> moving;
    std::optional<std::size_t> place;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!moving && flagged(*entries[i], false)) moving = i;
        if (!place && flagged(*entries[i], true)) place = i;
    }
    // With flags 0x4004, 0, 4 the third entry moves to the front and the others slide back by one,
    // keeping their order. A second call then finds the moved entry already ahead and changes
    // nothing.
    if (!moving || !place || *place > *moving) return std::nullopt;
    return std::pair{*moving, *place};
}

template <class Entries>
void RotateForward(Entries& entries, std::pair<std::size_t, std::size_t> move) {
    const auto from = entries.begin() + static_cast<std::ptrdiff_t>(move.first);
    std::rotate(entries.begin() + static_cast<std::ptrdiff_t>(move.second), from, from + 1);
}

}  // namespace

// Reorders the table itself, while SensorEntriesInLoadOrder() gives the same order without
// touching it.
void CComp::MoveSensorEntryForward() {
    if (const auto move = SensorEntryForwardMove(sensorEntries)) RotateForward(sensorEntries, *move);
}

// The pointers still belong to this component and become invalid once their entries are removed or
// replaced.
std::vector<const CSensorEntry*> CComp::SensorEntriesInLoadOrder() const {
    std::vector<const CSensorEntry*> entries;
    entries.reserve(sensorEntries.size());
    for (const auto& e : sensorEntries) entries.push_back(e.get());
    if (const auto move = SensorEntryForwardMove(sensorEntries)) RotateForward(entries, *move);
    return entries;
}

// --- block masks ---

bool CComp::IsBlockRead(std::uint32_t mask, bool all) const {
    // With all set, every asked bit must be read or be one of the blocks that count as read
    // anyway; otherwise one common bit is enough. If 0x6 was read, mask 0x5 passes the loose test
    // through 0x4, but the strict one only if 0x1 always counts.
    if (all) return (mask & ~(readMask | kBlocksAlwaysRead)) == 0;
    // This mask is compared for equality, so a single further bit in readMask makes the answer
    // false.
    if (mask == kReadMaskPlaced) return readMask == kReadMaskPlaced;
    return (mask & readMask) != 0;
}

bool CComp::IsBlockPending(ProgramState& state, std::uint32_t mask) const {
    std::uint32_t counted = pendingMask;
    // Mode 1 leaves some blocks out of the answer only; pendingMask keeps their bits, so they
    // count again in another mode.
    if (LoadingMode(state) == 1) {
        counted &= ~0x00403820u;
        if (type == 70) counted &= ~loadblocks::kDataPointList;
    }
    return (mask & counted) != 0;
}

void CComp::SetBlocksPending(std::uint32_t mask, int targetSlot) {
    // Bits are added and none cleared, so repeated calls pile up. The slot number matters only
    // when the mask includes the target table.
    pendingMask |= mask;
    if (mask & loadblocks::kTargetTable) MarkTargetsChanged(targetSlot);
}

void CComp::SetLoadingMode(ProgramState& state, int mode) {
    ModelStateOf(state).loadingMode = mode;
}
int CComp::LoadingMode(ProgramState& state) {
    return ModelStateOf(state).loadingMode;
}

// --- names, versions and kinds ---

devicetypes::VersionTextSources CComp::VersionSources() const {
    // Fills only the sources that the type has, each from its live device object; the rest stay at
    // the defaults of the struct.
    devicetypes::VersionTextSources s;
    s.type = type;
    s.swMajor = swMajor;
    s.swMinor = swMinor;
    s.hwWord1 = hwWord1;
    s.hwWord2 = hwWord2;
    if (type == 24) s.dataVersion = analogIn.softwareVersion;
    if (type == 53) s.dataVersion = impulsIn.softwareVersion;
    if (type == 26 || type == 67) {
        const auto& v = roomManager.softwareVersion;
        const auto& w = roomManager.hardwareVersion;
        s.fourPart = {v[0], v[1], v[2], v[3]};
        s.secondFourPart = {w[0], w[1], w[2], w[3]};
    }
    if (type == 50) {
        const auto& v = fbDisplay.softwareVersion;
        const auto& w = fbDisplay.secondVersion;
        s.fourPart = {v[0], v[1], v[2], v[3]};
        s.secondFourPart = {w[0], w[1], w[2], w[3]};
    }
    if (type == 62) s.secondVersionWord = mepDevice.meterVersion;
    if (type == 70) s.secondVersionWord = ethernetCI.versionWord;
    return s;
}

std::string CComp::GetVersionText(bool withSecond) const {
    return devicetypes::GetVersionText(VersionSources(), withSecond);
}

std::string CComp::GetVersionTextWithHardware() const {
    return devicetypes::GetVersionTextWithHardware(VersionSources());
}

bool CComp::TakesDelayClass() const {
    return devicetypes::TakesDelayClass(batteryState, readMask, foundOnRadio != 0);
}

// The cyclic-send flags of the live data object, channel A first.
bool CComp::IsCyclicSendOn(int channel) const {
    // Types with a single flag leave second at false, and unlisted types leave both. How the
    // channel number picks between them is decided in devicetypes.
    bool first = false;
    bool second = false;
    switch (type) {
        case 5: first = raumcontroller.cyclicSending != 0; break;
        case 62: first = mepDevice.hourlyOutputSending != 0; break;
        case 19: case 20: case 29:
            first = binareingang.cyclicSendA != 0;
            second = binareingang.cyclicSendB != 0;
            break;
        case 23:
            first = tempSensor.cyclicSendingA != 0;
            second = tempSensor.cyclicSendingB != 0;
            break;
        case 24:
            first = analogIn.field3 != 0;  // the cyclic flags of channels A and B
            second = analogIn.field4 != 0;
            break;
        case 51:
            first = rcFeuchte.cyclicSending != 0;
            second = rcFeuchte.humidityCyclicSending != 0;
            break;
        case 53:
            first = impulsIn.sendOnA != 0;
            second = impulsIn.sendOnB != 0;
            break;
        case 57:
            first = bosCos.valueA != 0;
            second = bosCos.valueB != 0;
            break;
        case 68:
            first = celvanaSensor.cyclicSendA != 0;
            second = celvanaSensor.cyclicSendB != 0;
            break;
        default: break;
    }
    return devicetypes::IsCyclicSendOn(type, channel, first, second);
}

bool CComp::HasRoutingEntries(int mode) const {
    // Splits the table by flag 8 into two counts, from which devicetypes picks according to the
    // mode. A table of 5 entries with 2 flagged passes 2 and 3.
    const auto withFlag8 = std::count_if(routingEntries.begin(), routingEntries.end(),
                                         [](const auto& e) { return (e->Flags & 8) != 0; });
    const int without = static_cast<int>(routingEntries.size() - static_cast<std::size_t>(withFlag8));
    return devicetypes::HasRoutingEntries(mode, static_cast<int>(withFlag8), without);
}

int CComp::GetUsedChannelCount() const {
    // Only these types have an operating mode that affects the count; all others pass 0.
    int mode = 0;
    if (type == 19 || type == 20 || type == 29) mode = binareingang.operatingMode;
    if (type == 68) mode = celvanaSensor.operatingMode;
    return devicetypes::GetUsedChannelCount(type, targetSlots, mode);
}

// A setting that can change the icon within one type has to be returned here, and
// UpdateIconIndex() has to run after that setting is edited.
int CComp::IconTypeDetail() const {
    switch (type) {
        case 5: return raumcontroller.oemHeatingVariant;
        case 19: case 20: return binareingang.operatingMode;
        case 25: return analogaktor.relayPresent;
        case 51: return rcFeuchte.oemHeatingVariant;
        case 70: return ethernetCI.flags;
        default: return 0;
    }
}

int CComp::ComputeIconIndex() const {
    devicetypes::IconState state;
    state.type = type;
    state.typeDetail = IconTypeDetail();
    state.readMask = readMask;
    state.foundOnRadio = foundOnRadio != 0;
    state.wrongPassword = wrongPassword != 0;
    state.badVersion = badVersion != 0;
    return devicetypes::GetIconIndex(state);
}

// Sets the index and the mark together, so that the mark is 0 exactly when the icon is 0. Changes
// to readMask, foundOnRadio or the error flags show only after this call.
void CComp::UpdateIconIndex() {
    iconIndex = ComputeIconIndex();
    handledMark = iconIndex == 0 ? 0 : 1;
}

devicetypes::DeviceKind CComp::Kind() const {
    return {type, swMajor, swMinor, targetSlots, roomManager.SoftwareVersion()};
}

int CComp::GetFreeRoutingEntries(int mode, int reserve) const {
    // Unlike HasRoutingEntries(), this passes the size of the whole table along with the count of
    // entries without flag 8.
    const auto without = std::count_if(routingEntries.begin(), routingEntries.end(),
                                       [](const auto& e) { return (e->Flags & 8) == 0; });
    return devicetypes::GetFreeRoutingEntries(Kind(), mode, reserve,
                                              static_cast<int>(routingEntries.size()),
                                              static_cast<int>(without));
}

// --- the archive record ---

void CComp::Serialize(CArchive& ar) {
    // Kept because saving puts the computed icon into iconIndex for the file; the shown one
    // returns at the end.
    const std::int32_t ownIcon = iconIndex;
    if (ar.IsStoring()) UpdateIconIndex();  // the file holds the computed icon
    std::int32_t version = kRecordVersion;
    ar.Exchange(version);
    // A record of a higher version is read as version 13, so no upgrade step applies to it.
    if (version > kRecordVersion) version = kRecordVersion;
    SerializeFields(ar);
    // Must follow the fields, as it overwrites values just read from an older record, and comes
    // before the tables and device data that rely on them.
    if (ar.IsLoading()) UpgradeOldRecord(version);
    SerializeTables(ar, version);
    SerializeDeviceData(ar);
    if (ar.IsStoring()) iconIndex = ownIcon;
}

void CComp::SerializeFields(CArchive& ar) {
    ar.ReservedDwords(3);
    ar.Exchange(type);
    ar.Exchange(id);
    ar.Exchange(name);
    // Has to be asked before the password is exchanged, which then becomes the archive's last
    // string.
    if (ar.IsLoading()) nameAsFiled = ar.LastStringUnkept();
    ar.Exchange(password);
    // The order of these lists is the file layout. Moving a member shifts values between fields in
    // existing files.
    for (auto* v : {&aux1, &aux2, &aux3, &targetSlots, &batteryState, &x, &y, &iconIndex, &hwWord1,
                    &swMajor, &sampleSerial, &delayClassCode, &sampleFirst, &sampleLast,
                    &sampleSlot, &foundOnRadio, &Aux(8), &Aux(9), &aux28, &aux29, &aux30}) {
        ar.Exchange(*v);
    }
    ar.Exchange(readMask);
    ar.Exchange(pendingMask);
    ar.Exchange(aux4);
    ar.Exchange(placed);
    for (int n = 11; n <= 23; ++n) ar.Exchange(Aux(n));
    for (auto* v : {&limit1, &limit2, &limit3, &limit4, &aux27, &swMinor, &Aux(10), &area1,
                    &area2, &area3, &hwWord2, &planned, &aux24, &lastLoaded}) {
        ar.Exchange(*v);
    }
    // The copy keeps the second stored value from overwriting lastLoaded on loading; on saving the
    // same number is written twice.
    std::int32_t lastLoadedAgain = lastLoaded;  // stored twice; the second is dropped
    ar.Exchange(lastLoadedAgain);
    ar.Exchange(aux25);
    ar.Exchange(aux26);
    ar.ReservedDwords(14);
    ar.Exchange(description);
    if (ar.IsLoading()) remarkAsFiled = ar.LastStringUnkept();
    ar.ReservedStrings(7);
}

// The steps add up, each for fields introduced later than the record. A version 8 record gets an
// empty description, planned 0, the reserved block counted as read and aux24 at 70, but keeps its
// areas and hwWord2.
void CComp::UpgradeOldRecord(std::int32_t version) {
    if (version == 0) readMask |= loadblocks::kExtraParameters;
    if (version < 4) aux27 = 1;
    if (version < 5) readMask |= loadblocks::kDataPointList;
    if (version < 6) swMinor = -1;
    if (version < 7) area1 = area2 = area3 = 0;
    if (version < 8) hwWord2 = -1;
    if (version < 9) description.clear();
    if (version < 10) planned = 0;
    if (version < 12) readMask |= loadblocks::kReserved;
    if (version < 13) aux24 = 70;
}

void CComp::SerializeTables(CArchive& ar, std::int32_t version) {
    ExchangeBytes(ar, parameterImage);
    ExchangeBytes(ar, thirdImage);
    // Taken before the image is grown, since the check of the sensor table needs to know how many
    // bytes really came from the file.
    const std::size_t imageStored = parameterImage.size();
    // Only the parameter image is grown; the third image stays as stored (its readers check
    // its length), so the record is written back as it was read.
    if (ar.IsLoading() && parameterImage.size() < kImageSize) parameterImage.resize(kImageSize, 0);
    ExchangeEntries(ar, sensorEntries);
    // Needs the entries just read and the pendingMask from the fields, so it cannot move ahead of
    // either.
    if (ar.IsLoading()) HoldSensorTableAsFiled(imageStored);
    ExchangeEntries(ar, targetEntries);
    if (ar.IsLoading() && version < 11) {
        // Older records kept no mark per entry: all count as changed when the table waits.
        const bool pending = (pendingMask & loadblocks::kTargetTable) != 0;
        for (auto& entry : targetEntries) entry->Changed = pending ? 1 : 0;
    }
    ExchangeEntries(ar, routingEntries);
    ExchangeEntries(ar, neighbourEntries);
    if (ar.IsLoading()) {
        RoutesEdited();
        NeighboursEdited();
    }
}

// Where the stored image reaches over the whole table, its bytes are the device's as last read
// in or loaded: a table that does not wait for a load is in the device as the file keeps it, its
// entries too; for one saved waiting for its load (changed in the office, loaded on site), the
// entries the device holds are read from those bytes when the table is next built.
void CComp::HoldSensorTableAsFiled(std::size_t imageStored) {
    // Negative addresses or sizes are raised to 0, as the cast would turn them into huge numbers.
    // A table at 100 with 40 bytes ends at 140, so a stored image of 128 bytes is too short and
    // nothing is held.
    const auto tableEnd = static_cast<std::size_t>(std::max(GetSensorTableAddress(), 0)) +
                          static_cast<std::size_t>(std::max(GetSensorTableSize(), 0));
    if (!HasSensorTable() || imageStored < tableEnd) {
        ForgetHeldSensorTable();
        return;
    }
    HoldSensorTable();
    if ((pendingMask & loadblocks::kSensorTable) != 0) {
        // The entries just loaded are the edited ones, not those in the device, so the held copy
        // drops them and keeps the bytes.
        heldSensorTable.entries.clear();
        heldSensorTable.entriesFromBytes = true;
    }
}

void CComp::SerializeDeviceData(CArchive& ar) {
    // These six are in every record whatever the type, so they are exchanged without a condition;
    // skipping one would shift all that follows.
    schaltaktor.Serialize(ar);
    jalousie.Serialize(ar);
    dimmer.Serialize(ar);
    binareingang.Serialize(ar);
    tempSensor.Serialize(ar);
    raumcontroller.Serialize(ar);

    // This is the version of the whole file, not of the component record. The conditions hold for
    // saving and loading alike.
    const int p = ar.fileVersion;
    if (type == 24) analogIn.Serialize(ar);
    if (type == 25) analogaktor.Serialize(ar);
    if (type == 26 || type == 67) roomManager.Serialize(ar);
    if (type == 51) rcFeuchte.Serialize(ar);
    if (type == 50) fbDisplay.Serialize(ar);
    if (type == 53) impulsIn.Serialize(ar);
    if (type == 54) energieMS.Serialize(ar);
    // In a file of version 147 or below, type 55 has no such block. Reading it anyway would take
    // bytes that belong to the next item, so the object keeps the values it has.
    if (type == 55 && p > 147) heizungsaktor.Serialize(ar);
    // Relies on type and swMajor from the record's fields. Changing swMajor across this gate also
    // changes whether the block is saved.
    const bool pushButtonSettings =
        (type == 1 || type == 2 || type == 3) && swMajor >= version_gate::kPushButtonSettings;
    if (p > 148 && pushButtonSettings) taster.Serialize(ar);
    if (type == 56 && p > 149) fbAlarm.Serialize(ar);
    if (type == 57 && p > 149) bosCos.Serialize(ar);
    if (type == 58 && p > 150) testgerat.Serialize(ar);
    if (type == 62 && p > 151) mepDevice.Serialize(ar);
    if (type == 63 && p > 152) basicController.Serialize(ar);
    if (type == 68 && p > 158) celvanaSensor.Serialize(ar);
    if (type == 69 && p > 158) celvanaRouter.Serialize(ar);
    if (type == 70 && p > 160) ethernetCI.Serialize(ar);
    if (type == 65 && p > 160) heizVentil.Serialize(ar);
    // Two types share this block. A new device block needs its own file version gate, or older
    // files would be read out of step.
    if ((type == 66 || type == 71) && p > 162) mch.Serialize(ar);
}
