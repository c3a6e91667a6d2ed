// What each block bit moves between the project and a device, and the two walks over the bits of
// one component. The plain blocks are rows of one table that both directions read; the blocks
// that send commands, walk tables entry by entry or depend on the device type have their own
// functions below it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <vector>

#include "comm/DeviceLoader.h"
#include "comm/CommServices.h"
#include "comm/DocEciList.h"
#include "comm/Gateway.h"
#include "comm/LinkSettings.h"
#include "comm/MemoryStrings.h"
#include "comm/ReceivePoll.h"
#include "images/ParameterImage.h"
#include "images/TableBlocks.h"
#include "model/DeviceTypes.h"
#include "model/LoadBlocks.h"
#include "model/LongOperations.h"
#include "model/TelegramTypes.h"
#include "model/VersionGates.h"
#include "model/ZinkoDoc.h"
#include "platform/Clock.h"
#include "platform/Ui.h"

namespace {

// ---- the plain blocks ----------------------------------------------------------------------

// Which of the document's match patterns ends a table transfer early.
enum class Pattern { None, EmptyRouting, StringEnd, EmptySensor, EmptyReception };

struct MemoryRange {
    int address = 0;
    int length = 0;
    Pattern pattern = Pattern::None;
};
using Ranges = std::vector<MemoryRange>;

// What a cell of the plan does: nothing (succeeds at once), move its ranges, a block of its own
// (function below), or fail (no such block in that direction).
enum class Cell { Nothing, Move, Own, Fails };
using RangesOf = Ranges (*)(const CComp&);

struct BlockRow {
    Cell write;
    Cell read;
    RangesOf ranges;  // for a Move cell; both directions use the same ranges
};

constexpr int kRoutingEntrySize = 15;

Ranges DeviceInformation(const CComp&) {
    return {{8, 8}};
}
Ranges RoutingTable(const CComp& c) {
    return {{c.GetRoutingTableAddress(), kRoutingEntrySize * c.GetMaxRoutingEntries(false),
             Pattern::EmptyRouting}};
}
Ranges RestartBlock(const CComp&) {
    return {{177, 30}};
}
Ranges Block84(const CComp& c) {
    Ranges r{{84, 8}};
    if (c.HasBlockAt84()) r.push_back({216, 4});
    return r;
}
Ranges Name(const CComp&) {
    return {{50, 22, Pattern::StringEnd}};
}
Ranges SensorTable(const CComp& c) {
    return {{c.GetSensorTableAddress(), c.GetSensorTableSize(), Pattern::EmptySensor}};
}
// Written up to the slot that ends the table: what lies behind it stays as the device holds it.
Ranges SensorTableWritten(const CComp& c) {
    return {{c.GetSensorTableAddress(), SensorTableWrittenLength(c)}};
}
Ranges TargetTable(const CComp& c) {
    return {{c.GetTargetTableAddress(), c.GetTargetTableSize()}};
}
Ranges DelayClass(const CComp&) {
    return {{16, 2}};
}
Ranges Tail(const CComp&) {
    return {{100, 9}};
}
Ranges SampleCase(const CComp&) {
    return {{300, 40}};
}
Ranges Password(const CComp&) {
    return {{30, 19}};
}
Ranges Block118(const CComp&) {
    return {{118, 2}};
}
Ranges Header(const CComp&) {
    return {{18, 8}};
}
Ranges PositionAndAreas(const CComp&) {
    return {{26, 2}, {120, 10}};
}
Ranges Measurement(const CComp& c) {
    return {{280, c.GetBlockAt280Length()}};
}
Ranges Block92(const CComp&) {
    return {{92, 1}};
}
Ranges ExtraBlock(const CComp& c) {
    if (c.GetExtraBlockLength() == 0) return {};
    return {{c.GetExtraBlockAddress(), c.GetExtraBlockLength()}};
}

using enum Cell;
// Bits 0..2, 30 and 31 are no blocks.
constexpr std::array<BlockRow, 32> kBlockPlan{{
    {Fails, Fails, nullptr},             // 0
    {Fails, Fails, nullptr},             // 1
    {Fails, Fails, nullptr},             // 2
    {Own, Own, nullptr},                 // 3: confirm the device's tables
    {Nothing, Move, DeviceInformation},  // 4
    {Own, Own, nullptr},                 // 5: parameter block by type
    {Move, Move, RoutingTable},          // 6
    {Own, Nothing, nullptr},             // 7: clear the areas, factory reset
    {Own, Move, RestartBlock},           // 8: takes effect after a restart
    {Move, Move, Block84},               // 9
    {Own, Nothing, nullptr},             // 10: the serial number
    {Move, Move, Name},                  // 11
    {Own, Move, SensorTable},            // 12: up to the table's end
    {Own, Move, TargetTable},            // 13: changed entries only
    {Move, Move, DelayClass},            // 14
    {Move, Move, Tail},                  // 15
    {Fails, Own, nullptr},               // 16: reception table, read only
    {Move, Move, SampleCase},            // 17
    {Move, Move, Password},              // 18
    {Own, Move, Block118},               // 19
    {Own, Nothing, nullptr},             // 20
    {Move, Move, Header},                // 21
    {Move, Move, PositionAndAreas},      // 22
    {Own, Nothing, nullptr},             // 23
    {Move, Move, Measurement},           // 24
    {Move, Nothing, Block92},            // 25
    {Move, Move, ExtraBlock},            // 26
    {Own, Own, nullptr},                 // 27: clock, Ethernet-interface list
    {Own, Own, nullptr},                 // 28: reachability
    {Nothing, Nothing, nullptr},         // 29
    {Fails, Fails, nullptr},             // 30
    {Fails, Fails, nullptr},             // 31
}};

const std::vector<std::uint8_t>* PatternBytes(CZinkoDoc& doc, const CComp& c, Pattern p) {
    switch (p) {
        case Pattern::None:
            return nullptr;
        case Pattern::EmptyRouting:
            return &doc.emptySensorEntry;  // the document's 15-byte empty routing record
        case Pattern::StringEnd:
            return &doc.zeroByte;
        case Pattern::EmptySensor:
            return &doc.BuildEmptyTableEntry(c);
        case Pattern::EmptyReception:
            return &doc.emptyTargetEntry;  // the document's 5-byte empty reception record
    }
    return nullptr;
}

// ---- small helpers --------------------------------------------------------------------------

constexpr std::uint32_t Bit(int n) {
    return 1u << n;
}

constexpr std::uint32_t kSensorMarkPending = CSensorEntry::kFlagBugfixNeeded;  // 0x8000
constexpr std::uint32_t kSensorMarkWritten = CSensorEntry::kFlagBugfixDone;    // 0x100
constexpr std::uint32_t kSensorMarkFlag = 0x02;
constexpr int kSensorFlagOffset = 6;

constexpr std::uint32_t kClockAckMs = 2000;
constexpr std::uint32_t kConfirmAckMs = 1700;
constexpr std::uint32_t kProbeAnswerMs = 150;
constexpr std::uint16_t kCommand102Value = 1000;
constexpr int kActivateAddress = 222;

constexpr int kDisplayRemote = 50;
constexpr int kZeviVavadur = 22;

// A factory reset takes the bigger devices longer.
std::uint32_t FactoryResetAckMs(int type) {
    switch (type) {
        case 22:
        case 26:
        case 28:
        case 59:
        case 60:
        case 67:
        case 69:
            return 15000;
        default:
            return 8000;
    }
}

// Polls the gateway for the whole time (receptions are handled, nothing ends the wait early).
void PollingWait(CZinkoDoc& doc, std::uint32_t ms) {
    WaitForGateway(doc, 0, ms, ms);
}

// Waits for a telegram of `type` from the device; true when it came.
bool AwaitAnswer(CZinkoDoc& doc, const CComp& c, int type, std::uint32_t ms) {
    doc.ExpectAnswer(c.id, type, -1, 0);
    return !WaitForGateway(doc, kWaitForAnswer,
                           ms + GatewayTimingOf(doc.State()).deviceAnswerExtraMs, 0);
}

bool IsLoadKind(ProgramState& state) {
    return OperationState(state).kind == OperationKind::LoadOrPlainReadIn;
}

// ---- the Ethernet-interface list ----------------------------------------------------------

constexpr std::uint32_t kEciListAddress = 0x80016800;
constexpr std::uint32_t kEciFirstRecord = 0x80016818;
constexpr std::size_t kEciHeaderSize = 24;
constexpr std::size_t kEciRecordSize = 24;
constexpr std::size_t kEciHeaderStart = 8;  // checksum, time stamp, version, count
constexpr std::size_t kEciHeaderCompared = 20;
constexpr std::size_t kEciVersionAt = 6;
constexpr std::size_t kEciCountAt = 7;
constexpr std::size_t kEciLengthAt = 8;
constexpr std::size_t kEciAddressAt = 20;
constexpr std::uint8_t kEciVersionKnown = 1;

std::vector<std::uint8_t> Slice(const std::vector<std::uint8_t>& bytes, std::size_t from,
                                std::size_t count) {
    if (from >= bytes.size()) return {};
    const std::size_t n = std::min(count, bytes.size() - from);
    return {bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(from + n)};
}

}  // namespace

namespace {

// ---- document routines the walks use ---------------------------------------------------------

// A Zevi Vavadur's flagged sensor entry goes to the first flagged place, so that the device finds
// it first. Nothing moves when a flagged entry's sender is not in the project.
void MoveVavadurEntryFirst(const CZinkoDoc& doc, CComp& c) {
    auto& entries = c.sensorEntries;
    auto first = entries.end();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (((*it)->Flags & CSensorEntry::kFlagHomemanager) == 0) continue;
        if (first == entries.end()) first = it;
        const CComp* sender = doc.FindCompById((*it)->Adress);
        if (!sender) return;
        if (sender->type == kZeviVavadur) {
            std::rotate(first, it, it + 1);
            return;
        }
    }
}

// A sender with old firmware keeps its links only in its target table: the receivers get the
// sensor entries that it implies.
void DeriveReceiverEntries(CZinkoDoc& doc, const CComp& sender) {
    for (std::size_t slot = 0; slot < sender.targetEntries.size(); ++slot) {
        const CTargetEntry& t = *sender.targetEntries[slot];
        if (!t.HoldsTarget()) continue;
        CComp* receiver = doc.FindCompById(t.AdressTarget);
        if (!receiver || !receiver->HasSensorTable()) continue;
        const auto channel = static_cast<std::uint32_t>(slot);
        if (receiver->FindSensorEntry(&sender, channel, t.ChannelTarget) >= 0) continue;
        receiver->AddSensorEntry(UiOf(doc.Services()), &sender, channel, t.ChannelTarget, 10, 0);
    }
}

}  // namespace

// ---- the loader's block operations -------------------------------------------------------------

namespace {

// The sensor-entry marks: the flag byte of each marked entry is written alone. For the load the
// device gets the entry's flags with 0x02 added and the entry is marked done; in the reception
// table read the plain flags go and the marks are cleared.
bool WriteSensorEntryMarks(CDeviceLoader& loader, CComp& c, bool receptionRead) {
    const int size = c.GetSensorEntrySize();
    for (std::size_t i = 0; i < c.sensorEntries.size(); ++i) {
        CSensorEntry& e = *c.sensorEntries[i];
        if ((e.Flags & kSensorMarkPending) == 0) continue;
        if (!receptionRead && (e.Flags & kSensorMarkWritten) != 0) continue;
        const auto at = static_cast<std::size_t>(c.GetSensorTableAddress()) +
                        i * static_cast<std::size_t>(size) + kSensorFlagOffset;
        if (at >= c.parameterImage.size()) return false;
        const auto flags = static_cast<std::uint8_t>(e.Flags);
        c.parameterImage[at] = receptionRead ? flags : flags | kSensorMarkFlag;
        const bool ok = loader.WriteBlock(&c, static_cast<std::uint32_t>(at), 1, nullptr, false,
                                          nullptr, false);
        c.parameterImage[at] = flags;
        if (!ok) return false;
        if (receptionRead) {
            e.Flags &= ~(kSensorMarkPending | kSensorMarkWritten);
        } else {
            e.Flags |= kSensorMarkWritten;
        }
    }
    return true;
}

// The device confirms that it took its tables; confirmed, the block counts as read.
bool ConfirmTables(CZinkoDoc& doc, CComp& c, int tries) {
    bool confirmed = false;
    for (int attempt = 0; attempt < tries && !confirmed; ++attempt) {
        doc.DeleteReceivedTelegrams();
        c.SendCommand19(doc.Services(), attempt > 0);
        confirmed = AwaitAnswer(doc, c, MSG_ACK, kConfirmAckMs);
    }
    if (confirmed) c.readMask |= loadblocks::kTableConfirmation;
    DelayMs(GatewayTimingOf(doc.State()).afterConfirmMs);
    return confirmed;
}

// The device answers a type-18 telegram with one of its own when it can be reached.
bool ProbeDevice(CZinkoDoc& doc, CComp& c, int tries) {
    for (int attempt = 0; attempt < tries; ++attempt) {
        doc.DeleteReceivedTelegrams();
        c.SendCommand18(doc.Services());
        if (AwaitAnswer(doc, c, 18, kProbeAnswerMs)) {
            DelayMs(GatewayTimingOf(doc.State()).afterProbeMs);
            return true;
        }
    }
    return false;
}

}  // namespace

namespace {

// Runs the ranges in order; each must succeed.
bool MoveRanges(CDeviceLoader& loader, CComp& c, const Ranges& ranges, bool write) {
    for (const MemoryRange& r : ranges) {
        if (r.length <= 0) continue;
        const auto* pattern = PatternBytes(loader.document, c, r.pattern);
        const auto address = static_cast<std::uint32_t>(r.address);
        const auto length = static_cast<std::uint32_t>(r.length);
        const bool ok = write
                            ? loader.WriteBlock(&c, address, length, pattern, false, nullptr, false)
                            : loader.TransferBlock(&c, address, length, pattern, nullptr, false);
        if (!ok) return false;
    }
    return true;
}

// The parameter block: the bytes before it, then by device type.
Ranges ParameterLeadIn(const CComp& c) {
    Ranges r;
    if (c.type != 55) r.push_back({49, 1});
    if (c.type == 65) r.push_back({72, 1});
    return r;
}

Ranges ParameterBlock(const CComp& c, bool write) {
    Ranges r{{c.GetParameterBlockAddress(), c.GetParameterBlockLength()}};
    if (c.type == 5 && c.swMajor < version_gate::kRoomControllerTwoThresholds)
        r.push_back({280, 1});
    if (c.type == 23) {
        if (write) {
            r.push_back({280, 1});
            r.push_back({284, 1});
        } else {
            r.push_back({280, 5});
        }
    }
    if (!write && c.type == 65 && c.swMajor >= version_gate::kThermostatBlock270)
        r.push_back({270, 2});
    return r;
}

// 350, 5 and 355, 4: the device's hardware and software versions; the Divo-Zovavez's fifth
// byte at 359 is its character-set variant, which its texts are built with.
bool ReadVersionBytes(CDeviceLoader& loader, CComp& c) {
    const int softwareBytes = devicetypes::IsRoomManagerType(c.type) ? 5 : 4;
    return MoveRanges(loader, c, {{350, 5}, {355, softwareBytes}}, false);
}

std::uint8_t ImageByte(const CComp& c, std::size_t at) {
    return at < c.parameterImage.size() ? c.parameterImage[at] : 0;
}

bool ReadParameterBlock(CDeviceLoader& loader, CComp& c) {
    if (!MoveRanges(loader, c, ParameterLeadIn(c), false)) return false;
    if (devicetypes::IsRoomManagerType(c.type)) {
        if (!ReadVersionBytes(loader, c)) return false;
        for (std::size_t i = 0; i < c.roomManager.softwareVersion.size(); ++i) {
            c.roomManager.softwareVersion[i] = ImageByte(c, 355 + i);
        }
        c.roomManager.characterSet = ImageByte(c, 359);
        return loader.ReadRoomManagerBlocks(c);
    }
    if (c.type == kDisplayRemote) {
        if (!ReadVersionBytes(loader, c)) return false;
        for (std::size_t i = 0; i < c.fbDisplay.softwareVersion.size(); ++i) {
            c.fbDisplay.softwareVersion[i] = ImageByte(c, 355 + i);
        }
        return loader.ReadDisplayRemoteBlocks(c);
    }
    return MoveRanges(loader, c, ParameterBlock(c, false), false);
}

bool WriteActivation(CDeviceLoader& loader, CComp& c) {
    return loader.WriteBlock(&c, kActivateAddress, 1, nullptr, false, nullptr, false);
}

bool WriteParameterBlock(CDeviceLoader& loader, CComp& c) {
    if (!MoveRanges(loader, c, ParameterLeadIn(c), true)) return false;
    if (devicetypes::IsRoomManagerType(c.type)) {
        if (!loader.WriteRoomManagerBlocks(c) || !WriteActivation(loader, c)) return false;
        PollingWait(loader.document, GatewayTimingOf(loader.document.State()).roomManagerSettleMs);
        return true;
    }
    if (c.type == kDisplayRemote) {
        return loader.WriteDisplayRemoteBlocks(c) && WriteActivation(loader, c);
    }
    return MoveRanges(loader, c, ParameterBlock(c, true), true);
}

// Only the changed target entries go; the first failed write ends the block, so the entries
// after it keep their changed flag and are written at the next load.
bool WriteChangedTargets(CDeviceLoader& loader, CComp& c) {
    const std::size_t count =
        std::min(c.targetEntries.size(), static_cast<std::size_t>(std::max(c.GetTargetCount(), 0)));
    for (std::size_t i = 0; i < count; ++i) {
        CTargetEntry& e = *c.targetEntries[i];
        if (e.Changed == 0) continue;
        const auto at = static_cast<std::uint32_t>(c.GetTargetTableAddress()) +
                        static_cast<std::uint32_t>(CComp::GetTargetEntrySize() * i);
        if (!loader.WriteBlock(&c, at, 10, nullptr, false, nullptr, false)) return false;
        e.Changed = 0;
    }
    if (devicetypes::IsRoomManagerType(c.type)) {
        const bool ok = WriteActivation(loader, c);
        DelayMs(GatewayTimingOf(loader.document.State()).roomManagerSettleMs);
        return ok;
    }
    if (c.type == kDisplayRemote) return WriteActivation(loader, c);
    return true;
}

bool ClearAreasAndReset(CDeviceLoader& loader, CComp& c) {
    loader.WriteBlock(&c, 120, 10, nullptr, false, nullptr, false);
    loader.document.DeleteReceivedTelegrams();
    c.SendFactoryReset(loader.document.Services());
    return AwaitAnswer(loader.document, c, MSG_ACK, FactoryResetAckMs(c.type));
}

// The PC clock moved by what the user chose; once the device has it, the choice is done.
bool SendClock(CDeviceLoader& loader, CComp& c) {
    CZinkoDoc& doc = loader.document;
    const auto now = static_cast<std::int32_t>(std::time(nullptr));
    doc.DeleteReceivedTelegrams();
    c.SendTime(loader.document.Services(), now + c.clockTimeOffset);
    if (!AwaitAnswer(doc, c, MSG_ACK, kClockAckMs)) return false;
    doc.DeleteReceivedTelegrams();
    c.SendDate(loader.document.Services(), now + c.clockDateOffset);
    if (!AwaitAnswer(doc, c, MSG_ACK, kClockAckMs)) return false;
    c.clockTimeOffset = c.clockDateOffset = 0;
    return true;
}

// The list goes with its header start zeroed first and restored last, so an interrupted
// transfer leaves a device list that does not check.
bool WriteEciList(CDeviceLoader& loader, CComp& c) {
    const std::vector<std::uint8_t>& image = loader.document.eciList.image;
    if (image.size() < kEciHeaderSize) return false;
    std::vector<std::uint8_t> header = Slice(image, 0, kEciHeaderSize);
    std::fill_n(header.begin(), kEciHeaderStart, 0);
    if (!loader.WriteMemory(&c, &header, kEciListAddress, kEciHeaderSize, nullptr, true)) {
        return false;
    }
    const std::vector<std::uint8_t>& copy = c.ethernetCI.dataPointList;
    for (std::size_t at = kEciHeaderSize; at + kEciRecordSize <= image.size();
         at += kEciRecordSize) {
        const std::vector<std::uint8_t> record = Slice(image, at, kEciRecordSize);
        if (Slice(copy, at, kEciRecordSize) == record) continue;
        const auto address = kEciListAddress + static_cast<std::uint32_t>(at);
        if (!loader.WriteMemory(&c, &record, address, kEciRecordSize, nullptr, true)) {
            return false;
        }
    }
    const std::vector<std::uint8_t> start = Slice(image, 0, kEciHeaderStart);
    if (!loader.WriteMemory(&c, &start, kEciListAddress, kEciHeaderStart, nullptr, true)) {
        return false;
    }
    c.ethernetCI.dataPointList = image;
    return true;
}

bool ReadEciList(CDeviceLoader& loader, CComp& c) {
    CZinkoDoc& doc = loader.document;
    std::vector<std::uint8_t>& copy = c.ethernetCI.dataPointList;
    copy.clear();
    if (!loader.ReadMemory(&c, &copy, kEciListAddress, kEciHeaderSize, nullptr, true)) {
        return false;
    }
    if (copy[kEciVersionAt] > kEciVersionKnown) {
        ShowMessage(UiOf(doc.Services()), memory_text::kEciListVersionUnsupported,
                    MB_OK | MB_ICONWARNING);
        return false;
    }
    const std::vector<std::uint8_t>& project = doc.eciList.image;
    if (project.size() >= kEciHeaderSize &&
        std::equal(copy.begin(), copy.begin() + kEciHeaderCompared, project.begin())) {
        copy.insert(copy.end(), project.begin() + kEciHeaderSize, project.end());
        return true;
    }
    const std::uint32_t address = ReadU32LE(copy, kEciAddressAt);
    const std::uint32_t length = copy[kEciLengthAt] | (copy[kEciLengthAt + 1] << 8);
    if (length == 0) return true;
    // A header that does not describe its records where they belong is not followed.
    if (length != copy[kEciCountAt] * kEciRecordSize || address != kEciFirstRecord) return false;
    if (!loader.ReadMemory(&c, &copy, address, length, nullptr, address > 0xFFFF)) return false;
    const DeviceEciListCheck& check = CommServicesOf(doc.Services()).deviceEciListCheck;
    const int result = check ? check(doc, copy) : MergeDeviceEciList(doc, copy);
    if (result == 0 || result == 1) c.pendingMask &= ~loadblocks::kDataPointList;
    return true;
}

bool ReadReceptionTable(CDeviceLoader& loader, CComp& c) {
    if (IsLoadKind(loader.document.State())) {
        c.readMask |= loadblocks::kReceptionTable;
        return true;
    }
    const SingleTryScope singleTry(loader.document.State());
    if (loader.receptionTablePhase && !WriteSensorEntryMarks(loader, c, true)) return false;
    const auto* pattern = PatternBytes(loader.document, c, Pattern::EmptyReception);
    if (!loader.TransferBlock(&c, imageaddr::kNeighbours, 250, pattern, nullptr, false)) {
        return false;
    }
    ConfirmTables(loader.document, c, 4);
    return true;
}

bool CheckReachable(CDeviceLoader& loader, CComp& c) {
    WriteSensorEntryMarks(loader, c, false);
    bool reached = ProbeDevice(loader.document, c, 2);
    if (!reached && !c.IsMainsPowered()) reached = ProbeDevice(loader.document, c, 2);
    if (reached && loader.countedReachable.insert(c.id).second) ++loader.reachableCount;
    return reached;
}

bool WriteOwnBlock(CDeviceLoader& loader, CComp& c, int bit) {
    CZinkoDoc& doc = loader.document;
    switch (bit) {
        case 3:
            PollingWait(doc, GatewayTimingOf(doc.State()).commandWaitMs);
            return c.SendCommand19(loader.document.Services(), false);
        case 5:
            return WriteParameterBlock(loader, c);
        case 7:
            return ClearAreasAndReset(loader, c);
        case 8:
            if (!MoveRanges(loader, c, RestartBlock(c), true)) return false;
            loader.resetWanted = true;
            return true;
        case 10:
            return loader.WriteBlock(&c, imageaddr::kSampleSerial, 4, nullptr, true, nullptr,
                                     false);
        case 12:
            return MoveRanges(loader, c, SensorTableWritten(c), true);
        case 13:
            return WriteChangedTargets(loader, c);
        case 19: {
            const bool sent = c.SendCommand103(loader.document.Services());
            PollingWait(doc, GatewayTimingOf(doc.State()).commandWaitMs);
            return sent;
        }
        case 20:
            return c.SendCommand102(loader.document.Services(), kCommand102Value);
        case 23: {
            const bool sent = c.SendStatusRequest(loader.document.Services());
            PollingWait(doc, GatewayTimingOf(doc.State()).commandWaitMs);
            return sent;
        }
        case 27:
            if (c.type == kDisplayRemote || c.type == 65) return SendClock(loader, c);
            if (c.type == devicetypes::kEthernetCi) return WriteEciList(loader, c);
            return true;
        case 28:
            return ProbeDevice(doc, c, 2) || !IsLoadKind(doc.State());
        default:
            return false;
    }
}

bool ReadOwnBlock(CDeviceLoader& loader, CComp& c, int bit) {
    switch (bit) {
        case 3:
            PollingWait(loader.document, GatewayTimingOf(loader.document.State()).commandWaitMs);
            if (!WriteSensorEntryMarks(loader, c, false)) return false;
            return ConfirmTables(loader.document, c, 2);
        case 5:
            return ReadParameterBlock(loader, c);
        case 16:
            return ReadReceptionTable(loader, c);
        case 27:
            return c.type == devicetypes::kEthernetCi ? ReadEciList(loader, c) : true;
        case 28:
            return IsLoadActive(loader.document.State()) ? true : CheckReachable(loader, c);
        default:
            return false;
    }
}

}  // namespace

bool CDeviceLoader::LoadDeviceConfig(CComp& comp, int bit) {
    if (bit < 0 || bit >= static_cast<int>(kBlockPlan.size())) return false;
    const BlockRow& row = kBlockPlan[static_cast<std::size_t>(bit)];
    switch (row.write) {
        case Cell::Nothing:
            return true;
        case Cell::Fails:
            return false;
        case Cell::Move:
            return MoveRanges(*this, comp, row.ranges(comp), true);
        case Cell::Own:
            return WriteOwnBlock(*this, comp, bit);
    }
    return false;
}

bool CDeviceLoader::ReadDeviceBlock(CComp& comp, int bit) {
    if (bit < 0 || bit >= static_cast<int>(kBlockPlan.size())) return false;
    const BlockRow& row = kBlockPlan[static_cast<std::size_t>(bit)];
    switch (row.read) {
        case Cell::Nothing:
            return true;
        case Cell::Fails:
            return false;
        case Cell::Move:
            return MoveRanges(*this, comp, row.ranges(comp), false);
        case Cell::Own:
            return ReadOwnBlock(*this, comp, bit);
    }
    return false;
}

// ---- the two walks ----------------------------------------------------------------------------

namespace {

// The image holds the device's bytes. A load builds every block of it, also records it does not
// write (a Divo-Zovavez record that did not change gets its use byte worked out anew): the bytes
// the load did not write go back to what the device holds.
class DeviceBytesOutsideTheWrites {
public:
    DeviceBytesOutsideTheWrites(CComp& comp, CDeviceLoader& loader)
        : comp_(comp), loader_(loader), held_(comp.parameterImage) {
        loader_.writtenPieces.emplace();
    }
    ~DeviceBytesOutsideTheWrites() {
        std::vector<bool> written(held_.size(), false);
        for (const auto& [address, length] : *loader_.writtenPieces) {
            for (std::size_t at = address; at < std::size_t{address} + length && at < held_.size();
                 ++at) {
                written[at] = true;
            }
        }
        loader_.writtenPieces.reset();
        std::vector<std::uint8_t>& image = comp_.parameterImage;
        for (std::size_t at = 0; at < held_.size() && at < image.size(); ++at) {
            if (!written[at]) image[at] = held_[at];
        }
    }
    DeviceBytesOutsideTheWrites(const DeviceBytesOutsideTheWrites&) = delete;
    DeviceBytesOutsideTheWrites& operator=(const DeviceBytesOutsideTheWrites&) = delete;

private:
    CComp& comp_;
    CDeviceLoader& loader_;
    const std::vector<std::uint8_t> held_;
};

}  // namespace

bool CDeviceLoader::LoadPendingBlocks(CComp& comp, bool quiet) {
    resetWanted = false;
    const DeviceBytesOutsideTheWrites held(comp, *this);
    MoveVavadurEntryFirst(document, comp);
    // The record takes the load's changes (the entries in the order the image is built in, so that
    // the table held after the load lines up with the device's bytes); the build reads it only.
    ApplyLoadRules(document.Services(), comp);
    BuildParameterImage(document.Services(), comp);
    for (int bit = 0; bit < 32; ++bit) {
        if (!comp.IsBlockPending(document.State(), Bit(bit)) || IsAbortRequested(document.State()))
            continue;
        if (Bit(bit) == loadblocks::kDataPointList && comp.type == devicetypes::kEthernetCi &&
            document.eciList.ValidateDataPointList(document.EciAddressType()) != 0) {
            continue;  // an invalid list never goes into a device
        }
        if (!LoadDeviceConfig(comp, bit)) return false;
        comp.pendingMask &= ~Bit(bit);
        if (Bit(bit) == loadblocks::kSensorTable) comp.HoldSensorTable();
    }
    if (resetWanted) {
        comp.SendKill(document.Services());
    } else if (comp.resetMark) {
        comp.SendKill(document.Services());
        comp.resetMark = 0;
    }
    if (!quiet) UiOf(document.Services()).Beep(MB_OK);
    comp.UpdateIconIndex();
    return true;
}

namespace {

// Bit 18 (the password) is read right after bit 4, before the blocks that it may keep from us.
constexpr std::array<int, 27> kReadOrder{3,  4,  18, 5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                         16, 17, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29};

// The component leaves the read-in: its icon shows why, and it gets a place on the plan.
void SetAside(CZinkoDoc& doc, CComp& c) {
    c.UpdateIconIndex();
    doc.PlaceNewComp();
    UiOf(doc.Services()).RedrawViews();
}

// A device whose version the program does not know: it is read no further and never written.
void SetAsideForItsVersion(CZinkoDoc& doc, CComp& c) {
    c.badVersion = 1;
    SetAside(doc, c);
}

// During a password-selective read-in a device with another password is set aside.
bool HasOtherPassword(const CDeviceLoader& loader, const CComp& c) {
    if (!loader.selectiveReadIn || loader.document.singleTarget == &c) return false;
    const SelectiveReadIn& s = *loader.selectiveReadIn;
    if (c.password == s.password) return false;
    return !c.password.empty() || !s.alsoWithoutPassword;
}

}  // namespace

bool CDeviceLoader::ConfirmTablesOf(CComp& comp, int tries) {
    return ConfirmTables(document, comp, tries);
}

bool CDeviceLoader::ReadUnreadBlocks(CComp& comp, bool quiet) {
    return ReadUnreadBlocks(comp, quiet,
                            [this](CComp& c, int bit) { return ReadDeviceBlock(c, bit); });
}

bool CDeviceLoader::ReadUnreadBlocks(CComp& comp, bool quiet, const BlockSource& read) {
    if ((~comp.readMask & loadblocks::kAll) == loadblocks::kReachability) quiet = true;
    for (const int bit : kReadOrder) {
        if ((comp.readMask & Bit(bit)) != 0) continue;
        if (IsAbortRequested(document.State()) && Bit(bit) != loadblocks::kReceptionTable) continue;
        if (!read(comp, bit)) return false;
        const bool keepsAsking =
            Bit(bit) == loadblocks::kReachability && !comp.IsMainsPowered() &&
            OperationState(document.State()).kind != OperationKind::ReceptionQuality;
        if (!keepsAsking) comp.readMask |= Bit(bit);
        DecodeParameterImage(document.Services(), comp, Bit(bit));
        switch (bit) {
            case 13:
                if (comp.IsOldSensorFirmware()) DeriveReceiverEntries(document, comp);
                break;
            case 22:
                document.EnsureAreaPath(comp);
                break;
            case 5:
                if (comp.type == devicetypes::kEthernetCi &&
                    document.eciList.CheckEciAddress(comp) > 0) {
                    document.UpdateEciList();
                }
                // The Divo-Zovavez tells its version with its parameter block.
                if (devicetypes::IsRoomManagerType(comp.type) && !comp.IsVersionSupported()) {
                    SetAsideForItsVersion(document, comp);
                    return true;
                }
                break;
            case 4:
                if (!comp.IsVersionSupported()) {
                    SetAsideForItsVersion(document, comp);
                    return true;
                }
                break;
            case 18:
                if (HasOtherPassword(*this, comp)) {
                    comp.wrongPassword = 1;
                    SetAside(document, comp);
                    return true;
                }
                break;
            default:
                break;
        }
    }
    if (!quiet) UiOf(document.Services()).Beep(MB_OK);
    return true;
}
