#include "images/TableBlocks.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "images/ImageEncoding.h"
#include "images/ParameterImage.h"
#include "model/Comp.h"
#include "model/LoadBlocks.h"
#include "model/PercentToByte.h"
#include "model/VersionGates.h"

namespace {

constexpr std::size_t kRoutingEntryBytes = 15;
constexpr std::size_t kSensorHeadBytes = 7;
constexpr std::size_t kFunctionSlotBytes = 6;
// The four function slots of a long sensor entry lie in the order 0, 2, 1, 3.
constexpr std::size_t kFunctionSlotOffset[CSensorEntry::kSlots] = {7, 19, 13, 25};
constexpr std::uint8_t kTargetRemoved = 0x80;
constexpr std::uint8_t kTimeFlag = 0x80;
constexpr std::uint8_t kTimeFurtherFlag = 0x40;  // slot 0 only
// A blind run time the device cannot hold in 16 bits, kept as 0xFFFF.
constexpr std::int32_t kBlindEndlessTime = 45000;
constexpr std::int32_t kBlindDefaultTime = 600;

std::size_t AsSize(int n) {
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

bool IsDimmingOrAnalog(int type) {
    return type == 17 || type == 25;
}
bool IsBlind(int type) {
    return type == 18 || type == 27;
}

// Dimming actuators from version 6 and analog actuators from 7 keep two flags in the time byte.
bool HasTimeFlags(const CComp& c) {
    return (c.type == 17 && c.swMajor >= version_gate::kDimmerTimeFlags) ||
           (c.type == 25 && c.swMajor >= version_gate::kAnalogActuatorTimeFlags);
}

// The bits of a slot's time byte that hold its time, ten times over.
std::uint8_t TimeBits(const CComp& c, int s) {
    if (!HasTimeFlags(c)) return 0xFF;
    return s == 0 ? 0x3F : 0x7F;
}

// The inverse of PercentToByte: the nearest percentage.
std::int32_t ByteToPercent(std::uint8_t value) {
    return (value * 100 + 127) / 255;
}

// --- sensor table ---

void GetFunctionSlot(const CComp& c, ConstImageBytes image, CSensorEntry& e, int s, std::size_t at);

// The time byte: the time ten times over, with the dimmer's two flags where the device has them.
// Time bits that already read back as the slot's time stay as the device holds them.
int SlotTimeByte(const CComp& c, const CSensorEntry& e, const CSensorEntry& held, int s,
                 std::uint8_t heldByte) {
    int time = held.BZ[s] == e.BZ[s] ? heldByte & TimeBits(c, s) : (e.BZ[s] * 10) & 0xFF;
    if (HasTimeFlags(c)) {
        if (e.Reserve[s] != 0) time |= kTimeFlag;
        if (s == 0 && e.DAndimmen != 0) time |= kTimeFurtherFlag;
    }
    return time;
}

// The end time as the device keeps it: the blind actuator 27's endless time as 0xFFFF. Written as
// the record holds it, word for word: a blind's 0 reads back as its default time, so a changed
// slot or a new link holding that default must reach a device holding 0 (a slot nobody changed
// keeps the device's 0, HeldFunctionSlotAt).
int EndTimeWord(const CComp& c, std::int32_t time) {
    return c.type == 27 && time == kBlindEndlessTime ? 0xFFFF : time;
}

// The bytes of a function slot the device's entry holds.
std::size_t FunctionSlotWidth(const CComp& c) {
    return IsDimmingOrAnalog(c.type) || c.type == 27 ? 6 : 4;
}

// The fields the device's function slot s holds, against the entry as the device holds it.
bool SlotFieldsAsHeld(const CComp& c, const CSensorEntry& e, const CSensorEntry& held, int s) {
    if (e.Funktion[s] != held.Funktion[s] || e.BZ[s] != held.BZ[s] || e.EZ[s] != held.EZ[s]) {
        return false;
    }
    if (IsDimmingOrAnalog(c.type) &&
        (e.DSpeed[s] != held.DSpeed[s] || e.DPreset[s] != held.DPreset[s])) {
        return false;
    }
    if (HasTimeFlags(c) &&
        (e.Reserve[s] != held.Reserve[s] || (s == 0 && e.DAndimmen != held.DAndimmen))) {
        return false;
    }
    return true;
}

bool SameLink(const CSensorEntry& a, const CSensorEntry& b) {
    return a.Adress == b.Adress && a.ChannelSensor == b.ChannelSensor &&
           a.ChannelAktor == b.ChannelAktor;
}

using HeldTable = CComp::HeldSensorTable;

// Whether the held bytes of table slot i hold the held entry i: its head names the same link.
bool HeldSlotNamesItsEntry(const CComp& c, const HeldTable& held, std::size_t i) {
    const std::size_t size = AsSize(c.GetSensorEntrySize());
    if (i >= held.entries.size() || !ImageFits(held.bytes, i * size, size)) return false;
    const CSensorEntry& h = held.entries[i];
    const std::size_t at = i * size;
    return ImageGetByte(held.bytes, at) == (h.ChannelSensor & 0xFF) &&
           ImageGetU32(held.bytes, at + 1) == h.Adress &&
           ImageGetByte(held.bytes, at + 5) == (h.ChannelAktor & 0xFF);
}

// The bytes of a function slot stay as the device holds them (CComp::heldSensorTable), judged by
// the entry as the device holds it, never by decoding the bytes: a blind's 0 ("Tastbetrieb")
// decodes as 60 s and would be written as that. These rulings write the slot from the record:
//  - the device's table is not known: not read in or loaded since, waiting for a load when the
//    project was opened, or to be read again;
//  - the device holds the link in none of its slots: a new link;
//  - a field of the function slot differs from the link as held: the user changed it, and it
//    gets what the window showed (a blind's 60 s reaches a device holding 0 as 600).
// A link moved to another table slot (one before it deleted) takes its held bytes along. An
// entry's head (sender, channels, flags) is always written: its bytes give its fields back as
// they are.
// Where the held bytes of function slot s lie in the held table; none: write the record.
std::optional<std::size_t> HeldFunctionSlotAt(const CComp& c, const HeldTable& held,
                                              const CSensorEntry& e, std::size_t tableSlot,
                                              int s) {
    const auto holdsIt = [&](std::size_t i) {
        return i < held.entries.size() && SameLink(e, held.entries[i]) &&
               SlotFieldsAsHeld(c, e, held.entries[i], s) && HeldSlotNamesItsEntry(c, held, i);
    };
    const std::size_t size = AsSize(c.GetSensorEntrySize());
    if (holdsIt(tableSlot)) return tableSlot * size + kFunctionSlotOffset[s];
    for (std::size_t i = 0; i < held.entries.size(); ++i) {
        if (holdsIt(i)) return i * size + kFunctionSlotOffset[s];
    }
    return std::nullopt;
}

// Puts the device's bytes of a function slot nobody changed back into the image.
void PutHeldFunctionSlot(const CComp& c, const HeldTable& held, ImageBytes image, std::size_t at,
                         std::size_t heldAt) {
    const auto from = held.bytes.begin() + static_cast<std::ptrdiff_t>(heldAt);
    std::copy(from, from + static_cast<std::ptrdiff_t>(FunctionSlotWidth(c)),
              image.begin() + static_cast<std::ptrdiff_t>(at));
}

// A slot written from the record gets every field, unless the bytes there already read back as
// its value: odd times, flags and a preset between two percentages stay as the image holds them.
// The end time is written as the record holds it (EndTimeWord).
void PutFunctionSlot(const CComp& c, ImageBytes image, const CSensorEntry* e, int s,
                     std::size_t at) {
    if (!e) {
        ImageClear(image, at, FunctionSlotWidth(c));
        return;
    }
    CSensorEntry held;
    GetFunctionSlot(c, image, held, s, at);
    ImagePutByte(image, e->Funktion[s], at);
    ImagePutByte(image, SlotTimeByte(c, *e, held, s, ImageGetByte(image, at + 1)), at + 1);
    ImagePutU16(image, EndTimeWord(c, e->EZ[s]), at + 2);
    if (IsDimmingOrAnalog(c.type)) {
        ImagePutByte(image, e->DSpeed[s], at + 4);
        if (held.DPreset[s] != e->DPreset[s]) {
            ImagePutByte(image, PercentToByte(e->DPreset[s]), at + 5);
        }
    } else if (c.type == 27) {
        ImagePutU16(image, e->BZ[s], at + 4);
    }
}

void GetFunctionSlot(const CComp& c, ConstImageBytes image, CSensorEntry& e, int s,
                     std::size_t at) {
    e.Funktion[s] = ImageGetByte(image, at);
    const std::uint8_t time = ImageGetByte(image, at + 1);
    e.BZ[s] = (time & TimeBits(c, s)) / 10;
    if (HasTimeFlags(c)) {
        e.Reserve[s] = (time & kTimeFlag) ? 1 : 0;
        if (s == 0) e.DAndimmen = (time & kTimeFurtherFlag) ? 1 : 0;
    }
    e.EZ[s] = ImageGetU16(image, at + 2);
    if (IsBlind(c.type) && e.EZ[s] == 0) e.EZ[s] = kBlindDefaultTime;
    if (c.type == 27 && e.EZ[s] == 0xFFFF) e.EZ[s] = kBlindEndlessTime;
    if (IsDimmingOrAnalog(c.type)) {
        e.DSpeed[s] = ImageGetByte(image, at + 4);
        e.DPreset[s] = ByteToPercent(ImageGetByte(image, at + 5));
    } else if (c.type == 27) {
        e.BZ[s] = ImageGetU16(image, at + 4);
    }
}

// The entry in table slot `tableSlot` (none: the slot that ends the table), `at` in the image.
void PutSensorEntry(const CComp& c, const HeldTable& held, ImageBytes image, const CSensorEntry* e,
                    std::size_t tableSlot, std::size_t at) {
    ImagePutByte(image, e ? e->ChannelSensor : 0, at);
    ImagePutU32(image, e ? e->Adress : 0, at + 1);
    ImagePutByte(image, e ? e->ChannelAktor : 0, at + 5);
    ImagePutByte(image, e ? e->Flags : 0, at + 6);
    const std::size_t size = AsSize(c.GetSensorEntrySize());
    if (size <= kSensorHeadBytes) return;
    for (int s = 0; s < CSensorEntry::kSlots; ++s) {
        const std::optional<std::size_t> heldAt =
            e ? HeldFunctionSlotAt(c, held, *e, tableSlot, s) : std::nullopt;
        if (heldAt) {
            PutHeldFunctionSlot(c, held, image, at + kFunctionSlotOffset[s], *heldAt);
        } else {
            PutFunctionSlot(c, image, e, s, at + kFunctionSlotOffset[s]);
        }
    }
}

// --- target and routing entries ---

void PutTargetEntry(ImageBytes image, const CTargetEntry& e, std::size_t at) {
    ImagePutU32(image, e.AdressNext, at);
    ImagePutByte(image, e.ChannelTarget, at + 4);
    ImagePutU32(image, e.AdressTarget, at + 5);
    ImagePutByte(image, e.Flags, at + 9);
}

// The image holds the entry in the device's slot byte for byte: read in and not changed since.
bool TargetHeldAsIs(const CComp& c, const CTargetEntry& e, std::size_t slot) {
    const std::size_t size = AsSize(CComp::GetTargetEntrySize());
    const std::size_t at = AsSize(c.GetTargetTableAddress()) + slot * size;
    if (slot >= AsSize(c.GetTargetCount()) || !ImageFits(c.parameterImage, at, size)) return false;
    ConstImageBytes image = c.parameterImage;
    return ImageGetU32(image, at) == e.AdressNext &&
           ImageGetByte(image, at + 4) == e.ChannelTarget &&
           ImageGetU32(image, at + 5) == e.AdressTarget && ImageGetByte(image, at + 9) == e.Flags;
}

void PutRoutingEntry(ImageBytes image, const CRoutingEntry* e, std::size_t at) {
    if (!e) {
        ImageClear(image, at, kRoutingEntryBytes);
        return;
    }
    ImagePutByte(image, e->ChannelFirst, at);
    ImagePutU32(image, e->AdressFirst, at + 1);
    ImagePutU32(image, e->AdressNext, at + 5);
    ImagePutByte(image, e->ChannelLast, at + 9);
    ImagePutU32(image, e->AdressLast, at + 10);
    ImagePutByte(image, e->Flags, at + 14);
}

// The entries the table at `base` of `image` holds, up to its first empty slot.
std::vector<CSensorEntry> SensorEntriesIn(const CComp& c, ConstImageBytes image, std::size_t base) {
    std::vector<CSensorEntry> entries;
    const std::size_t size = AsSize(c.GetSensorEntrySize());
    const bool longForm = size > kSensorHeadBytes;
    for (std::size_t slot = 0; slot < AsSize(c.GetSensorCount()); ++slot) {
        const std::size_t at = base + slot * size;
        if (!ImageFits(image, at, size)) break;
        const std::uint32_t address = ImageGetU32(image, at + 1);
        if (address == 0) break;
        CSensorEntry e;
        e.Adress = address;
        e.ChannelSensor = ImageGetByte(image, at);
        e.ChannelAktor = ImageGetByte(image, at + 5);
        e.Flags = ImageGetByte(image, at + 6);
        if (longForm) {
            for (int s = 0; s < CSensorEntry::kSlots; ++s) {
                GetFunctionSlot(c, image, e, s, at + kFunctionSlotOffset[s]);
            }
        }
        entries.push_back(e);
    }
    return entries;
}

// The table as the device holds it, as the held slots are judged by. A table saved waiting for
// its load holds the device's bytes only: its entries are read from them (into `fromBytes`) as a
// read-in reads them; the component's own held table is left as it is.
const HeldTable& HeldAsJudged(const CComp& c, HeldTable& fromBytes) {
    const HeldTable& held = c.heldSensorTable;
    if (!held.entriesFromBytes) return held;
    fromBytes.entries = SensorEntriesIn(c, held.bytes, 0);
    fromBytes.bytes = held.bytes;
    return fromBytes;
}

}  // namespace

std::int32_t LargestSlotTime(const CComp& c, int slot) {
    if (c.type == 27) return 0xFFFF;
    return TimeBits(c, slot) / 10;
}

std::int32_t LargestSlotEndTime(const CComp& c) {
    // The blind actuator's 0xFFFF reads back as its endless time.
    return c.type == 27 ? 0xFFFE : 0xFFFF;
}

SlotFieldRange SensorFieldKept(const CComp& c, SensorSlotField field, int slot) {
    constexpr SlotFieldRange kNone{1, 0};
    constexpr std::int64_t kPercentMaximum = 100;
    if (AsSize(c.GetSensorEntrySize()) <= kSensorHeadBytes) return kNone;
    switch (field) {
        case SensorSlotField::Function:
            return {0, 0xFF};
        case SensorSlotField::StartTime:
            return {0, LargestSlotTime(c, slot)};
        case SensorSlotField::EndTime:
            return {IsBlind(c.type) ? 1 : 0, LargestSlotEndTime(c)};
        case SensorSlotField::DimPreset:
            return IsDimmingOrAnalog(c.type) ? SlotFieldRange{0, kPercentMaximum} : kNone;
        case SensorSlotField::DimSpeed:
            return IsDimmingOrAnalog(c.type) ? SlotFieldRange{0, 0xFF} : kNone;
        case SensorSlotField::FurtherDimming:
            return HasTimeFlags(c) ? SlotFieldRange{0, 1} : kNone;
    }
    return kNone;
}

// --- build ---

// The device's table ends at its first slot whose sender address is 0. The slot after the last
// entry becomes that end: emptied, unless it already reads as empty (then it stays as the device
// holds it). The slots behind it are no part of the table: the load does not write them, and the
// image keeps what the device holds there.
void BuildSensorTable(ProgramState& state, CComp& c) {
    const int count = c.GetSensorCount();
    if (!c.IsBlockPending(state, loadblocks::kSensorTable) || count <= 0) return;
    HeldTable fromBytes;
    const HeldTable& held = HeldAsJudged(c, fromBytes);
    const std::vector<const CSensorEntry*> entries = c.SensorEntriesInLoadOrder();
    const std::size_t size = AsSize(c.GetSensorEntrySize());
    const std::size_t base = AsSize(c.GetSensorTableAddress());
    const std::size_t slots = std::min(entries.size() + 1, AsSize(count));
    for (std::size_t slot = 0; slot < slots; ++slot) {
        const std::size_t at = base + slot * size;
        if (!ImageFits(c.parameterImage, at, size)) break;
        if (slot < entries.size()) {
            PutSensorEntry(c, held, c.parameterImage, entries[slot], slot, at);
        } else if (ImageGetU32(c.parameterImage, at + 1) != 0) {
            PutSensorEntry(c, held, c.parameterImage, nullptr, slot, at);
        }
    }
}

int SensorTableWrittenLength(const CComp& c) {
    const auto slots = std::min<long long>(static_cast<long long>(c.sensorEntries.size()) + 1,
                                           std::max(c.GetSensorCount(), 0));
    return static_cast<int>(slots) * c.GetSensorEntrySize();
}

void BuildRoutingTable(ProgramState& state, CComp& c) {
    const int count = c.GetMaxRoutingEntries(true);
    if (!c.IsBlockPending(state, loadblocks::kRoutingTable) || count <= 0) return;
    const std::size_t base = AsSize(c.GetRoutingTableAddress());
    for (std::size_t slot = 0; slot < AsSize(count); ++slot) {
        const std::size_t at = base + slot * kRoutingEntryBytes;
        if (!ImageFits(c.parameterImage, at, kRoutingEntryBytes)) break;
        const CRoutingEntry* e =
            slot < c.routingEntries.size() ? c.routingEntries[slot].get() : nullptr;
        PutRoutingEntry(c.parameterImage, e, at);
    }
}

// A slot removed in the program is emptied; one whose flag byte came from the device with bit 7
// set and was left alone goes back as the device holds it (the device reads it as empty anyway).
void RemoveDeletedTargets(CComp& c) {
    const std::size_t slots = std::min(AsSize(c.targetSlots), c.targetEntries.size());
    for (std::size_t i = 0; i < slots; ++i) {
        CTargetEntry& e = *c.targetEntries[i];
        if ((e.Flags & kTargetRemoved) == 0 || TargetHeldAsIs(c, e, i)) continue;
        e.AdressNext = 0;
        e.AdressTarget = 0;
        e.ChannelTarget = 0;
        e.Flags = 0;
        c.pendingMask |= loadblocks::kTargetTable;
        c.MarkTargetsChanged(static_cast<int>(i));
    }
}

void BuildTargetTable(ProgramState& state, CComp& c) {
    if (!c.IsBlockPending(state, loadblocks::kTargetTable)) return;
    const std::size_t slots =
        std::min({AsSize(c.targetSlots), c.targetEntries.size(), AsSize(c.GetTargetCount())});
    const std::size_t size = AsSize(CComp::GetTargetEntrySize());
    const std::size_t base = AsSize(c.GetTargetTableAddress());
    for (std::size_t i = 0; i < slots; ++i) {
        const std::size_t at = base + i * size;
        if (!ImageFits(c.parameterImage, at, size)) break;
        PutTargetEntry(c.parameterImage, *c.targetEntries[i], at);
    }
}

// --- decode ---

void DecodeSensorTable(CComp& c) {
    if (!c.HasSensorTable()) return;
    c.DeleteSensorEntries();
    for (const CSensorEntry& e :
         SensorEntriesIn(c, c.parameterImage, AsSize(c.GetSensorTableAddress()))) {
        c.sensorEntries.push_back(std::make_unique<CSensorEntry>(e));
    }
    c.HoldSensorTable();
}

void DecodeRoutingTable(CComp& c) {
    if (!c.HasRoutingTable()) return;
    c.DeleteRoutingEntries();
    ConstImageBytes image = c.parameterImage;
    const std::size_t base = AsSize(c.GetRoutingTableAddress());
    for (std::size_t slot = 0; slot < AsSize(c.GetMaxRoutingEntries(true)); ++slot) {
        const std::size_t at = base + slot * kRoutingEntryBytes;
        if (!ImageFits(image, at, kRoutingEntryBytes)) break;
        const std::uint32_t next = ImageGetU32(image, at + 5);
        if (next == 0) break;
        c.routingEntries.push_back(std::make_unique<CRoutingEntry>(
            ImageGetU32(image, at + 1), ImageGetByte(image, at), next, ImageGetU32(image, at + 10),
            ImageGetByte(image, at + 9), ImageGetByte(image, at + 14)));
    }
    c.RoutesEdited();
}

// Every slot becomes an entry, empty ones included; slots beyond the device's table are empty.
void DecodeTargetTable(CComp& c) {
    if (!c.HasTargetTable()) return;
    c.DeleteTargetEntries();
    ConstImageBytes image = c.parameterImage;
    const std::size_t size = AsSize(CComp::GetTargetEntrySize());
    const std::size_t base = AsSize(c.GetTargetTableAddress());
    const std::size_t held = AsSize(c.GetTargetCount());
    for (std::size_t i = 0; i < AsSize(c.targetSlots); ++i) {
        const std::size_t at = base + i * size;
        if (!ImageFits(image, at, size)) break;
        if (i >= held) {
            c.targetEntries.push_back(std::make_unique<CTargetEntry>(0, 0, 0, 0));
            continue;
        }
        c.targetEntries.push_back(std::make_unique<CTargetEntry>(
            ImageGetU32(image, at), ImageGetU32(image, at + 5), ImageGetByte(image, at + 4),
            ImageGetByte(image, at + 9)));
    }
}

void DecodeNeighbourList(CComp& c) {
    if (!c.IsMainsPowered()) return;
    ConstImageBytes image = c.parameterImage;
    for (int i = 0; i < imageaddr::kNeighbourRecords; ++i) {
        const std::size_t at = imageaddr::kNeighbours + 5 * static_cast<std::size_t>(i);
        const std::uint32_t address = ImageGetU32(image, at);
        if (address == 0) break;
        c.SetNeighbour(address, ImageGetByte(image, at + 4));
    }
}
