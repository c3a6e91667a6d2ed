// The loader's lowest layer: requests with retries, memory ranges in pieces of one telegram, the
// early stop of table transfers and the device-side checksum.

#include "comm/DeviceLoader.h"

#include <algorithm>

#include "comm/CommState.h"
#include "comm/Gateway.h"
#include "comm/LinkSettings.h"
#include "comm/MemoryStrings.h"
#include "comm/MsgSend.h"
#include "comm/ReceivePoll.h"
#include "model/LongOperations.h"
#include "model/Msg.h"
#include "model/TelegramTypes.h"
#include "model/ZinkoDoc.h"
#include "platform/Ui.h"

namespace {

// SendWithRetries adds the gateway's deviceAnswerExtraMs to these waits, and the try counts
// include the first send. A silent device therefore holds up a read for 2 × 1000 ms plus twice
// that extra before the piece fails.
constexpr std::uint32_t kReadTimeoutMs = 1000;
constexpr int kReadTries = 2;
constexpr std::uint32_t kWriteTimeoutMs = 1000;
constexpr int kWriteTries = 2;
// Writes from a caller's buffer are short and repeated more often, with shorter waits.
constexpr std::uint32_t kWindowedWriteTimeoutMs = 500;
// Four tries of 500 ms come to the same 2000 ms as the two tries of an ordinary write, before the
// gateway's extra time.
constexpr int kWindowedWriteTries = 4;
// The device computes a checksum over a long range before it answers.
constexpr std::uint32_t kChecksumTimeoutMs = 15000;
constexpr int kChecksumTries = 2;

// A pattern byte with this value matches whatever the device sent, so a pattern cannot ask for a
// literal '*' in a record.
constexpr std::uint8_t kPatternWildcard = '*';

// A request of the tool to the device; its memory payload is set per piece.
CMsg MemoryRequest(int msgType, std::uint32_t device) {
    return CMsg(msgType, kClassDirect, 1, kConfirmNone, kOriginEngineeringTool, 0,
                CMsg::kToolSerial, 0, device, 0, 0, kBatteryMainsPowered, CMsg::kToolSignalValue,
                NO_DATA);
}

// Whether [address, end) lies in the open read window.
bool IsWindowed(const CComp& comp, std::uint64_t address, std::uint64_t end) {
    // The whole range has to fit. One that only overlaps the window counts as not windowed and is
    // served from the image. With a window of 0x20 bytes at 0x100, an end of 0x120 still fits
    // because the end is exclusive.
    if (!comp.IsReadWindowOpen()) return false;
    const std::uint64_t start = comp.ReadWindowStart();
    return address >= start && end <= start + comp.secondImage.size();
}

// The byte at a device address, from the window or the image; none outside both.
std::optional<std::uint8_t> TransferredByte(const CComp& comp, bool windowed,
                                            std::uint64_t address) {
    if (windowed) {
        const std::uint64_t start = comp.ReadWindowStart();
        // The lower bound is tested first: the subtraction is unsigned and would wrap for an
        // address before the window.
        if (address < start || address - start >= comp.secondImage.size()) return std::nullopt;
        return comp.secondImage[address - start];
    }
    if (address >= comp.parameterImage.size()) return std::nullopt;
    return comp.parameterImage[address];
}

bool RecordMatches(const CComp& comp, bool windowed, std::uint64_t recordStart,
                   const std::vector<std::uint8_t>& pattern) {
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const auto byte = TransferredByte(comp, windowed, recordStart + i);
        // A record that runs past the held bytes is no match, even if all its earlier bytes
        // agreed.
        if (!byte) return false;
        if (pattern[i] != kPatternWildcard && pattern[i] != *byte) return false;
    }
    return true;
}

// The early stop: records of the pattern's length lie back to back from the first address.
// `unsearched` counts the bytes moved but not yet compared; the records that end within them
// are compared, the last piece's end counting as their end.
class RecordSearch {
public:
    // The pattern is only pointed to and must outlive the search. Null or empty switches the early
    // stop off.
    explicit RecordSearch(const std::vector<std::uint8_t>* pattern) : pattern_(pattern) {}

    bool FoundAfterPiece(const CComp& comp, bool windowed, std::uint64_t pieceEnd,
                         std::uint32_t piece) {
        if (!pattern_ || pattern_->empty()) return false;
        const std::size_t length = pattern_->size();
        unsearched_ += piece;
        // Bytes of an incomplete record are carried over to the next piece. With a pattern of 6
        // and pieces of 16 from address 0, the first call compares the records at 0 and 6 and
        // keeps 4 bytes; the second starts with 20 unsearched bytes at 32 - 20 = 12, then compares
        // 18 and 24 and keeps 2.
        while (unsearched_ >= length) {
            if (RecordMatches(comp, windowed, pieceEnd - unsearched_, *pattern_)) return true;
            unsearched_ -= length;
        }
        return false;
    }

private:
    const std::vector<std::uint8_t>* pattern_;
    std::uint64_t unsearched_ = 0;
};

// Whether the source holds every byte of the piece that is to be written.
bool SourceCovers(const std::vector<std::uint8_t>& source, std::uint64_t start, std::uint32_t n) {
    // Testing the start first keeps the unsigned subtraction from wrapping.
    return start <= source.size() && source.size() - start >= n;
}

// Sizes the window to the range, so IsWindowed accepts exactly the transfer it is opened for. The
// zeros are placeholders until an answer or the caller's bytes replace them.
void OpenReadWindow(CComp& comp, std::uint32_t address, std::uint32_t length) {
    comp.secondImage.assign(length, 0);
    comp.windowBase = static_cast<std::int32_t>(address);
}

// Needed after a failed transfer as well, so that later transfers use the image again.
void CloseReadWindow(CComp& comp) {
    comp.secondImage.clear();
    comp.windowBase = -1;
}

// Lowest byte first, and bits above the requested width are dropped: 0x1234 in 2 bytes gives 34
// 12.
std::vector<std::uint8_t> LittleEndian(std::uint32_t value, int bytes) {
    std::vector<std::uint8_t> out;
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return out;
}

}  // namespace

bool IsSingleTryOn(ProgramState& state) {
    return CommStateOf(state).singleTry;
}
SingleTryScope::SingleTryScope(ProgramState& state)
    : state_(state), outer_(CommStateOf(state).singleTry) {
    CommStateOf(state_).singleTry = true;
}
// Puts back the saved value instead of false, so the end of a nested scope leaves the outer one in
// force.
SingleTryScope::~SingleTryScope() {
    CommStateOf(state_).singleTry = outer_;
}

CDeviceLoader::CDeviceLoader(CZinkoDoc& doc) : document(doc) {}

bool CDeviceLoader::SendWithRetries(CMsg& telegram, std::uint32_t timeoutMs, int tries,
                                    int expectedType, std::uint32_t expectedSerial,
                                    std::int32_t expectedValue) {
    for (int attempt = 1; attempt <= tries; ++attempt) {
        // The user stopped the transfer: no further try goes out.
        if (IsWaitStopRequested(document.State())) return false;
        // Leftovers of an earlier exchange are cleared before each try, so they cannot be taken
        // for the answer to this one.
        document.DeleteReceivedTelegrams();
        // Without an open interface no answer can come: waiting out every try would only stall.
        if (!SendMsg(document.Services(), telegram, attempt > 1, 0)) return false;
        document.ExpectAnswer(expectedSerial, expectedType, expectedValue, 0);
        const std::uint32_t waitMs =
            timeoutMs + GatewayTimingOf(document.State()).deviceAnswerExtraMs;
        // The result is inverted: false from the wait means that the answer arrived.
        if (!WaitForGateway(document, kWaitForAnswer, waitMs, 0)) return true;
        // Tested only after the wait, so single-try mode still sends once and waits its full time.
        if (IsSingleTryOn(document.State())) return false;
        // Counts only when another try is due: two silent tries out of two add one resend, not
        // two.
        if (attempt < tries) ++OperationState(document.State()).resendCount;
    }
    return false;
}

bool CDeviceLoader::TransferBlock(CComp* comp, std::uint32_t address, std::uint32_t length,
                                  const std::vector<std::uint8_t>* pattern,
                                  ProgressBar* progressBar, bool wide) {
    return ReadWriteBlock(comp, address, length, pattern, false, progressBar, wide, false);
}

bool CDeviceLoader::WriteBlock(CComp* comp, std::uint32_t address, std::uint32_t length,
                               const std::vector<std::uint8_t>* pattern, bool serialChange,
                               ProgressBar* progressBar, bool wide) {
    return ReadWriteBlock(comp, address, length, pattern, serialChange, progressBar, wide, true);
}

// Shared by both directions. True means the range was moved or the pattern matched, and callers
// cannot tell which; a length of 0 gives true without a telegram. After a false, earlier pieces
// may already have been written to the device.
bool CDeviceLoader::ReadWriteBlock(CComp* comp, std::uint32_t address, std::uint32_t length,
                                   const std::vector<std::uint8_t>* pattern, bool serialChange,
                                   ProgressBar* progressBar, bool wide, bool write) {
    if (!comp) return false;
    if (address > kMax16BitAddress && !wide) return false;
    // 64 bits, so that address + length cannot wrap near the top of the 32-bit range.
    std::uint64_t at = address;
    const std::uint64_t end = at + length;
    // A 16-bit address cannot say where a piece beyond 0xFFFF goes: it would wrap to the start of
    // the device's memory (its serial number).
    if (!wide && end > kMax16BitAddress + 1) return false;
    // Decided once for the whole range, so a transfer never changes between window and image
    // halfway.
    const bool windowed = IsWindowed(*comp, at, end);
    // Answers outside the window and the image would be dropped: such a read cannot succeed.
    if (!write && !windowed && length > 0 && end > comp->parameterImage.size()) return false;
    const auto piece = static_cast<std::uint32_t>(comp->GetMaxBytesPerTelegram());
    if (progressBar) {
        progressBar->SetRange(static_cast<std::int64_t>(at), static_cast<std::int64_t>(end));
        progressBar->SetPos(static_cast<std::int64_t>(at));
    }
    const int msgType = write ? MSG_SET_EEPROM : MSG_GET_EEPROM;
    const int dataType = write ? (wide ? MEMORY32 : MEMORY) : (wide ? MEMORY32_REQ : MEMORY_REQ);
    const std::uint32_t timeoutMs = !write     ? kReadTimeoutMs
                                    : windowed ? kWindowedWriteTimeoutMs
                                               : kWriteTimeoutMs;
    const int tries = !write ? kReadTries : windowed ? kWindowedWriteTries : kWriteTries;
    CMsg request = MemoryRequest(msgType, comp->id);
    RecordSearch search(pattern);
    std::uint32_t remaining = length;
    while (at < end) {
        const std::uint32_t n = std::min(remaining, piece);
        const auto pieceAddress = static_cast<std::uint32_t>(at);
        if (write) {
            const std::vector<std::uint8_t>& source =
                windowed ? comp->secondImage : comp->parameterImage;
            // The window is indexed from its own start, the image by device address: address
            // 0x1010 in a window opened at 0x1000 is byte 0x10.
            const std::uint64_t sourceStart = windowed ? at - comp->ReadWindowStart() : at;
            if (!SourceCovers(source, sourceStart, n)) return false;
            request.SetMemoryPayload(dataType, 0, pieceAddress, static_cast<int>(n), &source,
                                     static_cast<int>(sourceStart));
        } else {
            request.SetMemoryPayload(dataType, 0, pieceAddress, static_cast<int>(n), nullptr, 0);
        }
        // While the serial number is being written, the answer already carries the new one, so
        // waiting for the old id would time out.
        const std::uint32_t answerer =
            write && serialChange ? static_cast<std::uint32_t>(comp->sampleSerial) : comp->id;
        // The piece's address is the expected value, which ties an answer to this piece and not to
        // a neighbouring one.
        if (!SendWithRetries(request, timeoutMs, tries, msgType, answerer,
                             static_cast<std::int32_t>(pieceAddress))) {
            if (write && serialChange) ReportSerialChangeFailure(*comp);
            return false;
        }
        // The project takes the new serial only once the device has answered under it; after a
        // failure comp keeps its old id.
        if (write && serialChange) comp->id = answerer;
        // Only answered pieces are noted. Windowed writes are left out because their bytes do not
        // come from the image.
        if (write && !windowed && writtenPieces) writtenPieces->emplace_back(pieceAddress, n);
        if (search.FoundAfterPiece(*comp, windowed, at + piece, piece)) return true;
        at += piece;
        // For length 40 and pieces of 16, remaining goes 40, 24, 8 and the last telegram carries 8
        // bytes. By then `at` has run on to 48, which is why the progress position is capped at
        // the end.
        if (remaining > piece) remaining -= piece;
        if (progressBar) progressBar->SetPos(static_cast<std::int64_t>(std::min(at, end)));
    }
    return true;
}

// Has to run before comp.id is replaced, as it shows the old and the new serial side by side.
void CDeviceLoader::ReportSerialChangeFailure(const CComp& comp) {
    const auto oldId = comp.id;
    const auto newId = static_cast<std::uint32_t>(comp.sampleSerial);
    ShowMessage(UiOf(document.Services()), memory_text::kSerialChangeUnanswered,
                MB_OK | MB_ICONWARNING, comp.GetName(), comp.GetName(), static_cast<int>(oldId),
                oldId, static_cast<int>(newId), newId);
}

bool CDeviceLoader::ReadMemory(CComp* comp, std::vector<std::uint8_t>* out, std::uint32_t address,
                               std::uint32_t length, ProgressBar* progressBar, bool wide) {
    // The length is cut to 16 bits before the zero test, so 0x10000 becomes 0 and is refused.
    length &= 0xFFFF;
    if (!comp || !out || length == 0) return false;
    OpenReadWindow(*comp, address, length);
    const bool ok = TransferBlock(comp, address, length, nullptr, progressBar, wide);
    // Appended only after complete success; on failure `out` stays as it was.
    if (ok) out->insert(out->end(), comp->secondImage.begin(), comp->secondImage.end());
    CloseReadWindow(*comp);
    return ok;
}

bool CDeviceLoader::WriteMemory(CComp* comp, const std::vector<std::uint8_t>* bytes,
                                std::uint32_t address, std::uint32_t length,
                                ProgressBar* progressBar, bool wide) {
    length &= 0xFFFF;
    if (!comp || !bytes || length == 0 || bytes->size() < length) return false;
    OpenReadWindow(*comp, address, length);
    // The window serves as the source here, so the component's image is left untouched. It must be
    // opened first, because that gives secondImage its size.
    std::copy_n(bytes->begin(), length, comp->secondImage.begin());
    const bool ok = WriteBlock(comp, address, length, nullptr, false, progressBar, wide);
    CloseReadWindow(*comp);
    return ok;
}

bool CDeviceLoader::ReadMemoryCrc(CComp* comp, std::uint32_t address, std::uint32_t length,
                                  std::uint16_t* checksum, bool wide) {
    if (!comp || length == 0 || !checksum) return false;
    // Without wide the length travels in 16 bits as well.
    if ((address > kMax16BitAddress || length > kMax16BitAddress) && !wide) return false;
    // The body is the length followed by the seed. Length 0x0100 with seed 0xFFFF is sent as 00 01
    // FF FF; wide makes the length 4 bytes and the body 6.
    std::vector<std::uint8_t> body = LittleEndian(length, wide ? 4 : 2);
    const std::vector<std::uint8_t> start = LittleEndian(*checksum, 2);
    body.insert(body.end(), start.begin(), start.end());
    CMsg request = MemoryRequest(MSG_GET_CRC, comp->id);
    request.SetMemoryPayload(wide ? MEMORY32 : MEMORY, 0, address, static_cast<int>(body.size()),
                             &body, 0);
    // The device's result is taken from comp->deviceCrc once the answer is in. On failure
    // *checksum still holds the caller's seed.
    if (!SendWithRetries(request, kChecksumTimeoutMs, kChecksumTries, MSG_GET_CRC, comp->id,
                         static_cast<std::int32_t>(address))) {
        return false;
    }
    *checksum = static_cast<std::uint16_t>(comp->deviceCrc);
    return true;
}
