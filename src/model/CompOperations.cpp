// Component operations: what a received telegram of the device carries, transfer retries, the
// block masks after a reset or for a full load, the sample case, areas and version tests.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/Comp.h"
#include "model/LoadBlocks.h"
#include "model/Msg.h"
#include "model/TelegramTypes.h"
#include "model/VersionGates.h"
#include "roommanager/RoomManagerVersions.h"

namespace {

// Message types the component takes over from its device (20 has no protocol name).
constexpr int kMsgNeighbourReport = 20;

// Blocks every device holds and that a reset makes unknown.
constexpr std::uint32_t kBlocksHeldByEveryDevice =
    loadblocks::kIdentification | loadblocks::kParameters | loadblocks::kRadioRegisters |
    loadblocks::kRadioParameters | loadblocks::kName | loadblocks::kDelayClass | loadblocks::kTail |
    loadblocks::kSampleCase | loadblocks::kPassword | loadblocks::kRadioTest |
    loadblocks::kMeasurement | loadblocks::kExtraParameters;
// Blocks that survive a reset in the pending mask, and the block a reset always leaves pending.
constexpr std::uint32_t kPendingKeptOnReset = 0xC0000007 | loadblocks::kClearAreas;
// Blocks a full load always sends.
constexpr std::uint32_t kBlocksAlwaysLoaded = loadblocks::kParameters | loadblocks::kName |
                                              loadblocks::kPassword | loadblocks::kPositionAndAreas;

// Where the device password lies in the parameter image, and its longest text.
constexpr std::size_t kPasswordAddress = 30;

// Sample-case slots: slot n serves thirty serial numbers from (3 n + 6144) x 10 on.
constexpr std::int32_t kSampleCaseBase = 6144;

// A memory answer: address, count and where the data bytes start in the payload.
struct MemoryAnswer {
    std::uint32_t address = 0;
    std::size_t count = 0;
    std::size_t dataStart = 0;
};

// Low byte first: payload bytes 0x34, 0x12 give 0x1234.
std::uint32_t PayloadU16(const CMsg& msg, std::size_t offset) {
    return msg.GetPayloadByte(offset) |
           (static_cast<std::uint32_t>(msg.GetPayloadByte(offset + 1)) << 8);
}

// False for other data types and for an answer whose count runs past its payload.
bool ReadMemoryAnswer(const CMsg& msg, MemoryAnswer& answer) {
    if (msg.dataType == MEMORY) {
        // The short form has a 16-bit address in bytes 0 and 1, the count in byte 2 and data from
        // byte 3; the long form below has a 32-bit address, which moves count and data two bytes
        // back.
        answer = {PayloadU16(msg, 0), msg.GetPayloadByte(2), 3};
    } else if (msg.dataType == MEMORY32) {
        answer = {ReadU32LE(msg.payload, 0), msg.GetPayloadByte(4), 5};
    } else {
        return false;
    }
    // TakeMemoryAnswer copies count bytes without testing the payload again, so it relies on this.
    // A MEMORY answer with count 8 needs at least 11 payload bytes.
    return answer.dataStart + answer.count <= msg.GetPayloadSize();
}

}  // namespace

// --- received telegram ---

void CComp::ProcessReceivedMsg(const CMsg& msg) {
    if (!msg.valid) return;
    const bool direct = msg.msgClass == kClassDirect;
    const bool lastHopIsThis = msg.hops && msg.hops->GetLastHopAddress() == id;
    // Retry counter and battery state follow only a direct message or one whose last hop is this
    // component. The switch below runs for each valid message, whichever way it came.
    if (direct || lastHopIsThis) {
        retriesLeft = 0;
        batteryState = msg.batteryState;
    }
    switch (msg.msgType) {
        case kMsgNeighbourReport:
            TakeNeighbourReport(msg);
            break;
        case MSG_GET_EEPROM:
            TakeMemoryAnswer(msg);
            break;
        case MSG_GET_CRC:
            TakeChecksumAnswer(msg);
            break;
        default:
            break;
    }
}

// Serial in bytes 0..3, reception value in byte 4; a shorter report names nobody.
void CComp::TakeNeighbourReport(const CMsg& msg) {
    if (msg.GetPayloadSize() < 5) return;
    SetNeighbour(ReadU32LE(msg.payload, 0), msg.GetPayloadByte(4));
}

// Into the open read window when the address lies inside it (cut at the window's end), else into
// the parameter image when all of it fits there; otherwise dropped.
void CComp::TakeMemoryAnswer(const CMsg& msg) {
    MemoryAnswer answer;
    if (!ReadMemoryAnswer(msg, answer)) return;
    const auto data = msg.payload.begin() + static_cast<std::ptrdiff_t>(answer.dataStart);
    // Widened to 64 bits so that the sums below cannot wrap: in 32 bits, address 0xFFFFFFF0 plus
    // 32 bytes would become 16 and pass the size test.
    const std::uint64_t address = answer.address;
    if (IsReadWindowOpen() && address >= ReadWindowStart() &&
        address < std::uint64_t{ReadWindowStart()} + secondImage.size()) {
        const auto offset = static_cast<std::size_t>(address - ReadWindowStart());
        // With a 64-byte window at 1000, an answer of 20 bytes for 1050 has offset 50, and only 14
        // bytes are copied. The address test above keeps the subtraction from going below 1.
        const std::size_t n = std::min(answer.count, secondImage.size() - offset);
        std::copy_n(data, n, secondImage.begin() + static_cast<std::ptrdiff_t>(offset));
        return;
    }
    // Unlike the window, the image takes an answer whole or not at all, and it is never resized
    // here.
    if (address + answer.count > parameterImage.size()) return;
    std::copy_n(data, answer.count, parameterImage.begin() + static_cast<std::ptrdiff_t>(address));
}

// The 16-bit checksum lies behind a header whose length depends on the address width, so the
// payload needs at least 7 bytes for MEMORY and 11 for MEMORY32. A shorter answer or another data
// type leaves deviceCrc as it was.
void CComp::TakeChecksumAnswer(const CMsg& msg) {
    std::size_t offset = 0;
    if (msg.dataType == MEMORY) {
        offset = 5;
    } else if (msg.dataType == MEMORY32) {
        offset = 9;
    } else {
        return;
    }
    if (offset + 2 > msg.GetPayloadSize()) return;
    deviceCrc = static_cast<std::int32_t>(PayloadU16(msg, offset));
}

// --- transfer retries ---

void CComp::SetRetries(std::int32_t n) {
    // Without mains power the requested number is dropped, so the next DecrementRetries already
    // answers false.
    retriesLeft = IsMainsPowered() ? n : 0;
}

// Counts down first and then tells whether anything is left: after SetRetries(3) on a
// mains-powered device the calls return true, true, false. At zero the counter stays put.
bool CComp::DecrementRetries() {
    if (retriesLeft > 0) --retriesLeft;
    return retriesLeft > 0;
}

// --- masks and resets ---

void CComp::ClearReadBlocks() {
    std::uint32_t unknown = kBlocksHeldByEveryDevice;
    if (type == 70) unknown |= loadblocks::kDataPointList;
    if (HasSensorTable()) unknown |= loadblocks::kSensorTable;
    if (HasTargetTable()) unknown |= loadblocks::kTargetTable;
    if (HasRoutingTable()) unknown |= loadblocks::kRoutingTable;
    // Only the collected bits are cleared; a table bit the device type does not have is left as it
    // stands.
    readMask &= ~unknown;
    ForgetHeldSensorTable();
}

// Bits are only added to the mask, so blocks that were already pending stay so. Optional tables
// are marked only where the device has them, and types 26, 67 and 50 also have changes marked in
// their own objects.
void CComp::MarkAllForLoad() {
    if (HasTargetTable()) {
        pendingMask |= loadblocks::kTargetTable;
        MarkTargetsChanged(kAllTargets);
    }
    if (HasSensorTable()) pendingMask |= loadblocks::kSensorTable;
    if (HasRoutingTable()) pendingMask |= loadblocks::kRoutingTable;
    if (type == 26 || type == 67) roomManager.SetAllChanged();
    if (type == 50) fbDisplay.EnableAll();
    if (type == 70) {
        ethernetCI.dataPointList.clear();
        pendingMask |= loadblocks::kDataPointList;
    }
    if (TakesDelayClass()) pendingMask |= loadblocks::kDelayClass;
    pendingMask |= kBlocksAlwaysLoaded;
}

void CComp::ResetDeviceData() {
    ClearTargets();
    DeleteRoutingEntries();
    DeleteSensorEntries();
    area1 = area2 = area3 = 0;
    // Of the bits pending so far, 0 to 2, 30 and 31 survive, together with the clear-areas bit,
    // which is set in any case. This follows the deletions, so whatever they leave pending is cut
    // down too.
    pendingMask = (pendingMask & kPendingKeptOnReset) | loadblocks::kClearAreas;
    if (type == 26 || type == 67) {
        for (int number = 0; number <= 255; ++number) roomManager.SetDefaultName(number);
    }
    if (type == 70) {
        ethernetCI.dataPointList.clear();
        // Has to come after the mask was cut down above, which could otherwise drop this bit
        // again.
        pendingMask |= loadblocks::kDataPointList;
    }
    ClearReadBlocks();
}

// --- sample case, areas ---

void CComp::SetSampleCaseSlot(int n, std::int32_t serial) {
    if (n == 0) {
        // Outside a slot there is no serial to restore, so serial and pending mask stay untouched.
        if (sampleSlot == 0) return;
        sampleSerial = ownSerial;
        sampleSlot = sampleFirst = sampleLast = 0;
        pendingMask |= loadblocks::kSampleSerial | loadblocks::kSampleCase;
        return;
    }
    if (n < 0) return;
    // Saved only on entry from slot 0; moving from one slot to another keeps the serial that
    // leaving will restore.
    if (sampleSlot == 0) ownSerial = static_cast<std::int32_t>(id);
    sampleSlot = n;
    // Slot 1 covers 61470 to 61499 and slot 2 covers 61500 to 61529, so neighbouring slots meet
    // without overlap. The given serial is not checked against this range.
    sampleFirst = (3 * n + kSampleCaseBase) * 10;
    sampleLast = sampleFirst + 29;
    sampleSerial = serial;
    pendingMask |= loadblocks::kSampleSerial | loadblocks::kSampleCase;
}

// Three-way result: 1 for different, 0 for the same, -1 without a component to compare. Compare it
// with a number, since -1 also counts as true in a condition.
int CComp::IsInDifferentArea(const CComp* other) const {
    if (!other) return -1;
    return area1 != other->area1 || area2 != other->area2 || area3 != other->area3 ? 1 : 0;
}

// A wanted value of -1 or -2 matches whatever the component has, so (3, -1, -1) accepts each
// component whose area1 is 3. The wildcards work only in the arguments, not in the component's own
// areas.
bool CComp::IsInArea(std::int32_t a1, std::int32_t a2, std::int32_t a3) const {
    auto matches = [](std::int32_t wanted, std::int32_t own) {
        return wanted == -1 || wanted == -2 || wanted == own;
    };
    return matches(a1, area1) && matches(a2, area2) && matches(a3, area3);
}

// --- version and password ---

bool CComp::IsVersionSupported() const {
    // Types 26 and 67 take their version from the room manager object, not from swMajor.
    const int major = (type == 26 || type == 67) ? roomManager.SoftwareVersion() : swMajor;
    switch (type) {
        case 1:
        case 2:
        case 3:
            // Two separate ranges: 5 passes, 6 to 127 fail, 128 to 138 pass again.
            return major <= 5 || (major >= 128 && major <= 138);
        case 5:
        case 51:
            return major <= 13;
        case 16:
        case 17:
        case 18:
        case 23:
        case 27:
        case 29:
        case 52:
            return major <= 7;
        case 19:
            return major <= 8;
        case 20:
        case 48:
        case 49:
        case 56:
        case 57:
            return major <= 6;
        case 21:
        case 58:
        case 59:
        case 60:
        case 61:
        case 63:
        case 64:
        case 65:
        case 66:
        case 68:
        case 69:
        case 70:
        case 71:
            return true;
        case 22:
        case 28:
            return major <= 10;
        case 24:
        case 50:
            return major <= 9;
        case 25:
            return major <= 8;
        case 26:
        case 67:
            return major <= 39;
        case 53:
            return major <= 11;
        case 54:
            return major <= 4;
        case 55:
            return major <= 9;
        case 62:
            return major <= 1;
        default:
            return false;
    }
}

// Answers true whenever the image cannot settle it, that is while the password block is unread or
// still pending. Only then does the first password byte decide, and an image too short to hold it
// counts as no password.
bool CComp::MayHavePassword(ProgramState& state) const {
    if (!IsBlockRead(loadblocks::kPassword, false) || IsBlockPending(state, loadblocks::kPassword))
        return true;
    const bool imageHoldsPassword =
        parameterImage.size() > kPasswordAddress && parameterImage[kPasswordAddress] != 0;
    return imageHoldsPassword;
}

// A text that HasPassword rejects returns before anything is changed here. Otherwise the component
// takes over the project password, and the block becomes pending only if that differs from the one
// it had.
bool CComp::ConfirmPassword(const std::string& text, const std::string& projectPassword) {
    if (!HasPassword(text)) return false;
    if (password != projectPassword) {
        password = projectPassword;
        pendingMask |= loadblocks::kPassword;
    }
    foundOnRadio = 0;
    UpdateIconIndex();
    return true;
}

int CComp::GetMaxBytesPerTelegram() const {
    constexpr int kNarrow = 8;
    constexpr int kWide = 24;
    switch (type) {
        case 1:
        case 2:
        case 3:
            return swMajor >= version_gate::kPushButtonWideTelegrams ? kWide : kNarrow;
        case 16:
        case 17:
        case 18:
        case 27:
            return swMajor >= version_gate::kActuatorWideTelegrams ? kWide : kNarrow;
        case 5:
        case 51:
            return swMajor >= version_gate::kRoomControllerWideTelegrams ? kWide : kNarrow;
        case 67: {
            const int major = roomManager.softwareVersion[0];
            const int minor = roomManager.softwareVersion[1];
            // The minor number counts only when the major equals the limit; a higher major is wide
            // with whatever minor.
            return major > rm_version::kWideTelegramsMajor ||
                           (major == rm_version::kWideTelegramsMajor &&
                            minor >= rm_version::kWideTelegramsMinor)
                       ? kWide
                       : kNarrow;
        }
        case 59:
        case 65:
        case 66:
        case 70:
        case 71:
            return kWide;
        default:
            return kNarrow;
    }
}
