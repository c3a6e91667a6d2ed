// The firmware file check and the download sequence.

#include "comm/FirmwareDownload.h"

#include <algorithm>
#include <array>
#include <optional>

#include "comm/CommServices.h"
#include "comm/FirmwareStringIds.h"
#include "comm/HexDigit.h"
#include "model/Comp.h"
#include "model/LongOperations.h"
#include "model/ZinkoDoc.h"
#include "platform/Crc16.h"
#include "platform/ProgramServices.h"
#include "platform/Ui.h"

namespace {

// The two limits are exclusive ends: an image may fill its range up to the last address. They are
// 64 bits wide so that start plus size is compared without wrapping at 32 bits.
constexpr std::uint64_t k16BitLimit = 0x10000;
constexpr std::uint64_t kWideAddresses = 0x80000000;
constexpr std::uint64_t kWideLimit = 0x80010000;
// Counts the whole file, including the four bytes of the length word.
constexpr std::uint64_t kMaxImageSize = 0xFFFF;
// A 16-bit image must lie above the info-header table: below it are the bootloader and the
// device's own settings (serial number, password).
constexpr std::uint64_t kLowestStartAddress =
    firmware::kInfoTableAddress + firmware::kInfoTableSize;
constexpr char kHeaderEnd = '#';
constexpr std::uint8_t kControlValue = 3;

// Character positions of the header values that the file check compares.
constexpr std::size_t kPosType = 0;
// Each value takes two hex digits. The version positions are three apart, so the character between
// two values is not read.
constexpr std::size_t kPosVariant = 9;
constexpr std::size_t kPosVersion1Low = 12;
constexpr std::size_t kPosVersion1High = 15;
constexpr std::size_t kPosVersion2Low = 18;
constexpr std::size_t kPosVersion2High = 21;

std::uint32_t LittleEndian32(const std::uint8_t* bytes) {
    // Each byte is widened before the shift, because shifting a promoted signed int by 24 could
    // reach its sign bit. The bytes 04 01 00 00 give 260.
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

std::array<std::uint8_t, 4> ToLittleEndian(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

std::uint8_t HeaderValue(const std::array<char, firmware::kHeaderSize>& header, std::size_t pos) {
    // Characters that are not hex digits raise no error here: HexPairToByte turns them into 0, and
    // the comparison with the target then has to reject the value.
    return HexPairToByte(header[pos], header[pos + 1]);
}

// The stream's size in bytes; none when it cannot be told.
std::optional<std::uint64_t> StreamSize(std::ifstream& stream) {
    // A stream that has hit its end or failed keeps that state, and seeking would fail on it.
    // Clearing first lets the same file be measured again.
    stream.clear();
    stream.seekg(0, std::ios::end);
    const std::streamoff end = stream.tellg();
    // Leaves the stream at its beginning, where ReadFile expects it for reading the whole file.
    stream.seekg(0, std::ios::beg);
    if (!stream || end < 0) return std::nullopt;
    return static_cast<std::uint64_t>(end);
}

// The header against the target's type and hardware; the first mismatch is told.
bool HeaderFitsTarget(Ui& ui, const std::array<char, firmware::kHeaderSize>& header,
                      const CComp& comp) {
    using namespace firmware_text;
    const auto value = [&header](std::size_t pos) { return int{HeaderValue(header, pos)}; };
    int message = 0;
    // The version limits are inclusive: with 2 as the low and 4 as the high value, versions 2, 3
    // and 4 pass. The type comes first, so a file for another type is reported as that and not as
    // a version problem.
    if (value(kPosType) != comp.type) {
        message = kWrongType;
    } else if (value(kPosVariant) != comp.GetHwVariant()) {
        message = kWrongVariant;
    } else if (comp.GetHwVersion1() > value(kPosVersion1High)) {
        message = kVersion1TooHigh;
    } else if (comp.GetHwVersion1() < value(kPosVersion1Low)) {
        message = kVersion1TooLow;
    } else if (comp.GetHwVersion2() > value(kPosVersion2High)) {
        message = kVersion2TooHigh;
    } else if (comp.GetHwVersion2() < value(kPosVersion2Low)) {
        message = kVersion2TooLow;
    }
    if (message == 0) return true;
    ShowMessage(ui, message, MB_OK | MB_ICONWARNING);
    return false;
}

// The image (after the length word) carries its own CRC at its end: over all of it the CRC
// comes out 0.
bool ImageChecksumHolds(std::span<const std::uint8_t> image) {
    return Crc16(image.data(), image.size()) == 0;
}

// The image of a file of `size` bytes (length word included) fits the target's address space.
bool FitsAddressSpace(std::uint64_t start, std::uint64_t size) {
    // A start between the two ranges gets the 16-bit limit and is therefore refused. For example,
    // start 0x8000 with size 0x8000 ends exactly at 0x10000 and fits, but one byte more does not.
    const std::uint64_t limit = start < kWideAddresses ? k16BitLimit : kWideLimit;
    return start + size <= limit && size <= kMaxImageSize;
}

bool Overlaps(std::uint64_t aStart, std::uint64_t aEnd, std::uint64_t bStart, std::uint64_t bEnd) {
    // The ranges are half open, so touching ones do not overlap: 0x8000 to 0x9004 and 0x9004 to
    // 0xA000 are separate.
    return aStart < bEnd && bStart < aEnd;
}

std::uint32_t SlotAddress(int slot) {
    // Slots count from 1. The place of slot 0 at the start of the table holds the control bytes
    // that ActivateSlot writes.
    return firmware::kInfoTableAddress + firmware::kSlotSize * static_cast<std::uint32_t>(slot);
}

// One run of the download: the steps in order, each failure ending the run with its text.
class DownloadRun {
public:
    // The run keeps references to what it is given, so these objects must outlive it.
    // DownloadFirmware uses the run up within one expression.
    DownloadRun(Ui& ui, FirmwareFile& file, FirmwareTarget& target,
                const FirmwareDownloadSettings& settings, FirmwareDownloadView& view)
        : ui_(ui),
          file_(file),
          target_(target),
          settings_(settings),
          view_(view),
          bar_(view.Bar()) {}

    bool Run() {
        // The && chain stops at the first step that returns false, and the order matters: the file
        // is checked before the target is touched, overlapped slots go off before the image is
        // written, and the new slot goes active only after the target's own checksum agreed.
        return ReadFile() && ReadInfoHeader() && DeactivateOverlappedSlots() && WriteImage() &&
               VerifyImage() && ActivateSlot() && RestartTarget() && Succeed();
    }

private:
    // Always returns false, so a step can set its text and end the run in one return statement.
    bool Fail(int stringId) {
        view_.SetStatus(LoadString(stringId));
        return false;
    }
    void Status(int stringId) { view_.SetStatus(LoadString(stringId)); }
    std::uint64_t Start() const { return settings_.startAddress; }
    // Holds the real end only after ReadFile has filled image_; before that it equals the start.
    std::uint64_t End() const { return Start() + image_.size(); }

    // The file, whole, checked again: it may have changed since it was chosen.
    bool ReadFile() {
        using namespace firmware_text;
        const std::optional<std::uint64_t> size = StreamSize(file_.stream);
        bar_.SetRange(0, static_cast<std::int64_t>(size.value_or(0)));
        Status(kReadingFile);
        // The comparison with the size noted at selection catches a file that has grown or shrunk
        // since. It comes before the resize, so the buffer never follows an unexpected size.
        if (!size || *size != file_.Size()) return Fail(kLengthMismatch);
        if (!FitsAddressSpace(Start(), *size)) return Fail(kTooMuchData);
        // The lower bound applies to 16-bit images only; wide addresses lie far above the table.
        if (Start() < kWideAddresses && Start() < kLowestStartAddress) {
            view_.SetStatus(Format(LoadString(kImageOverBootloader),
                                   static_cast<unsigned>(kLowestStartAddress)));
            return false;
        }
        image_.resize(static_cast<std::size_t>(*size));
        file_.stream.read(reinterpret_cast<char*>(image_.data()),
                          static_cast<std::streamsize>(image_.size()));
        const bool complete = file_.stream.gcount() == static_cast<std::streamsize>(image_.size());
        // A short read leaves the stream in a failed state. It is cleared so that the stream stays
        // usable, and the shortfall is judged by the byte count taken before.
        file_.stream.clear();
        if (!complete || LittleEndian32(image_.data()) != file_.imageLength)
            return Fail(kLengthMismatch);
        bar_.SetPos(static_cast<std::int64_t>(image_.size()));
        // Header and checksum cover the part behind the length word, just as in CheckFirmwareFile.
        const auto body = std::span<const std::uint8_t>(image_).subspan(4);
        // The size test must come first, because the next test indexes the last header character.
        if (body.size() < firmware::kHeaderSize || body[firmware::kHeaderSize - 1] != kHeaderEnd ||
            !ImageChecksumHolds(body)) {
            return Fail(kBadImageChecksum);
        }
        return true;
    }

    bool ReadInfoHeader() {
        using namespace firmware_text;
        // The last point at which the user can stop before slots are switched off; the next check
        // comes in WriteImage.
        if (view_.StopRequested()) return Fail(kCancelledByUser);
        Status(kReadingInfoHeader);
        table_.clear();
        // The exact size is required because DeactivateOverlappedSlots indexes the table without
        // further bounds checks.
        if (!target_.Read(firmware::kInfoTableAddress, firmware::kInfoTableSize, table_, &bar_) ||
            table_.size() != firmware::kInfoTableSize) {
            return Fail(kInfoHeaderUnreadable);
        }
        return true;
    }

    // Slots whose program the new image would overwrite are switched off first, so that the
    // bootloader never starts a half-written program.
    bool DeactivateOverlappedSlots() {
        using namespace firmware_text;
        bar_.SetRange(0, firmware::kSlotCount);
        Status(kResettingInfoHeaders);
        // Runs from the highest slot down to 1 and leaves out the control bytes at the start of
        // the table.
        for (int slot = firmware::kSlotCount; slot >= 1; --slot) {
            bar_.SetPos(firmware::kSlotCount - slot);
            const std::uint8_t* entry =
                &table_[firmware::kSlotSize * static_cast<std::size_t>(slot)];
            // Only the bits of the inactive mark are compared, so other bits in the byte do not
            // matter. Slots that are already off need no action.
            if ((entry[0] & firmware::kSlotInactive) != firmware::kSlotActive) continue;
            const std::uint32_t program = LittleEndian32(entry + firmware::kSlotProgramOffset);
            std::vector<std::uint8_t> lengthWord;
            // The length is read from the target because the table gives only the program's start.
            // If it cannot be read, the overlap cannot be judged, and the run ends before the
            // image is written.
            if (!target_.Read(program, 4, lengthWord, nullptr) || lengthWord.size() != 4)
                return Fail(kLengthUnreadable);
            // The program's own length word lies in front of it and belongs to it.
            const std::uint64_t programEnd =
                std::uint64_t{program} + 4 + LittleEndian32(lengthWord.data());
            // A program at 0x8000 with length 0x1000 occupies 0x8000 up to 0x9004, so an image
            // starting at 0x9004 leaves its slot active.
            if (!Overlaps(program, programEnd, Start(), End())) continue;
            // The question comes only when a normal download would destroy the fallback program.
            // When the fallback itself is being replaced, its loss is intended. Slots switched off
            // earlier in the loop stay off if the user declines.
            if (slot == firmware::kFallbackSlot && !settings_.fallback &&
                ShowMessage(ui_, kFallbackWouldBeLost, MB_YESNO | MB_ICONQUESTION) != IDYES) {
                return Fail(kCancelledByUser);
            }
            const std::uint8_t off = firmware::kSlotInactive;
            // Only the first byte of the slot is written, so its program address stays in the
            // table.
            if (!target_.Write(SlotAddress(slot), {&off, 1})) return Fail(kInfoHeaderResetFailed);
        }
        bar_.SetPos(firmware::kSlotCount);
        return true;
    }

    // One telegram's worth at a time, so that the user can stop between them.
    bool WriteImage() {
        using namespace firmware_text;
        Status(kTransferring);
        bar_.SetRange(0, static_cast<std::int64_t>(image_.size()));
        bar_.SetPos(0);
        // At least one byte per piece, since a piece size of 0 would keep the loop from ever
        // advancing.
        const std::size_t piece = std::max<std::uint32_t>(target_.PieceSize(), 1);
        for (std::size_t done = 0; done < image_.size();) {
            if (view_.StopRequested()) return Fail(kCancelledByUser);
            // The last piece may be shorter: 10 bytes with a piece size of 4 go out as 4, 4 and 2.
            const std::size_t n = std::min(piece, image_.size() - done);
            // The image is sent with its length word, which therefore lands at the start address
            // itself. The cast loses nothing, because FitsAddressSpace has bounded the end.
            const auto address = static_cast<std::uint32_t>(Start() + done);
            if (!target_.Write(address, std::span(image_).subspan(done, n)))
                return Fail(kLoadFailed);
            done += n;
            bar_.SetPos(static_cast<std::int64_t>(done));
        }
        return true;
    }

    bool VerifyImage() {
        using namespace firmware_text;
        Status(kComputingCrc);
        std::uint16_t crc = 0;
        const auto length = static_cast<std::uint32_t>(image_.size() - 4);
        // Skips the length word, which the image's CRC does not cover. The CRC at the image's end
        // is included, so a correct transfer gives 0 and no expected value is needed.
        if (!target_.Checksum(static_cast<std::uint32_t>(Start() + 4), length, crc) || crc != 0)
            return Fail(kLoadFailed);
        return true;
    }

    bool ActivateSlot() {
        using namespace firmware_text;
        Status(kWritingInfoHeader);
        const std::uint32_t slot =
            SlotAddress(settings_.fallback ? firmware::kFallbackSlot : firmware::kNormalSlot);
        std::array<std::uint8_t, 8> control{};
        // The control bytes are sent as one block of eight: a fallback download sets bytes 6 and
        // 7, a normal one bytes 0 and 1, and the others are written as 0.
        const std::size_t first = settings_.fallback ? 6 : 0;
        control[first] = control[first + 1] = kControlValue;
        const std::uint8_t active = firmware::kSlotActive;
        const auto start = ToLittleEndian(static_cast<std::uint32_t>(Start()));
        bar_.SetRange(0, 3);
        bar_.SetPos(0);
        // The program address goes first and the active mark last, so a slot that was switched off
        // is not marked active before its address and the control bytes are in place.
        if (!target_.Write(slot + firmware::kSlotProgramOffset, start)) return Fail(kLoadFailed);
        bar_.SetPos(1);
        if (!target_.Write(firmware::kInfoTableAddress, control)) return Fail(kLoadFailed);
        bar_.SetPos(2);
        if (!target_.Write(slot, {&active, 1})) return Fail(kLoadFailed);
        bar_.SetPos(3);
        return true;
    }

    // The image is in and active, but it runs only once the target restarted: a restart that
    // could not be sent is no success.
    bool RestartTarget() {
        Status(firmware_text::kStartingBootloader);
        return target_.Restart() || Fail(firmware_text::kLoadFailed);
    }

    bool Succeed() {
        Status(firmware_text::kLoaded);
        ShowMessage(ui_, firmware_text::kLoadSucceeded, MB_OK | MB_ICONINFORMATION);
        return true;
    }

    Ui& ui_;
    FirmwareFile& file_;
    FirmwareTarget& target_;
    const FirmwareDownloadSettings& settings_;
    FirmwareDownloadView& view_;
    ProgressBar& bar_;
    // The whole file, with the length word in the first four bytes; the program itself starts at
    // index 4.
    std::vector<std::uint8_t> image_;
    // The table as read from the target. It is not updated when slots are switched off or
    // activated.
    std::vector<std::uint8_t> table_;
};

}  // namespace

std::uint8_t HexPairToByte(char c1, char c2) {
    const int high = HexDigit(c1);
    const int low = HexDigit(c2);
    // A bad low digit makes the whole pair 0, while a bad high digit only counts as 0: a blank
    // followed by A gives 10.
    if (low < 0) return 0;
    return static_cast<std::uint8_t>((high < 0 ? 0 : high) * 16 + low);
}

std::string DownloadDurationText(std::uint64_t size, int bytesPerMinute) {
    const auto rate = static_cast<std::uint64_t>(bytesPerMinute);
    const auto minutes = static_cast<int>(size / rate);
    // The remainder is divided by the bytes per second, so the rate must be at least 60 to avoid a
    // division by zero. With 10000 bytes at 3000 per minute, 3 minutes leave 1000 bytes, and at 50
    // per second that is 20 seconds.
    const auto seconds = static_cast<int>(size % rate / (rate / 60));
    if (minutes == 0) return Format(LoadString(firmware_text::kSeconds), seconds);
    return Format(LoadString(firmware_text::kMinutesSeconds), minutes, seconds);
}

bool CheckBootloader(FirmwareTarget& target, FirmwareDownloadView& view) {
    using namespace firmware_text;
    view.SetStatus(LoadString(kCheckingBootloader));
    std::vector<std::uint8_t> head;
    // The four bytes are two little-endian words: the length, then the expected CRC. For example,
    // 00 10 34 12 means length 0x1000 and CRC 0x1234.
    bool sound = target.Read(firmware::kBootloaderAddress, 4, head, nullptr) && head.size() == 4;
    if (sound) {
        const std::uint32_t length = head[0] | head[1] << 8;
        const std::uint16_t expected = static_cast<std::uint16_t>(head[2] | head[3] << 8);
        // The length counts its own four bytes; a bootloader of no code is no bootloader.
        std::uint16_t crc = 0;
        // The length test must come first: it keeps length - 4 from wrapping below zero and limits
        // how much the target is asked to sum. The stored CRC lies outside the summed range, so it
        // is compared and not expected to give 0.
        sound = length > 4 && length <= firmware::kMaxBootloaderLength &&
                target.Checksum(firmware::kBootloaderAddress + 4, length - 4, crc) &&
                crc == expected;
    }
    view.SetStatus(LoadString(sound ? kBootloaderOk : kBootloaderFailed));
    return sound;
}

bool CheckFirmwareFile(Ui& ui, const std::filesystem::path& path, const CComp* target,
                       int bytesPerMinute, FirmwareFile& file, std::string& duration) {
    // Dropping the old stream first means that after any failure the file holds no open stream
    // from an earlier choice.
    file.stream = {};
    if (path.empty()) return false;
    std::ifstream stream(path, std::ios::binary);
    if (!stream) return false;
    std::array<std::uint8_t, 4> lengthWord{};
    if (!stream.read(reinterpret_cast<char*>(lengthWord.data()), 4)) return false;
    const std::uint32_t imageLength = LittleEndian32(lengthWord.data());
    const std::uint64_t size = std::uint64_t{imageLength} + 4;
    // The file must be exactly as long as its length word says plus the word itself. An unknown
    // size is an empty optional, which never equals a number, so it fails here too.
    if (StreamSize(stream) != size) return false;
    // Set before the header is checked, so the caller gets the duration even if the file is then
    // refused for this target.
    duration =
        Format(LoadString(firmware_text::kDuration), DownloadDurationText(size, bytesPerMinute));

    std::array<char, firmware::kHeaderSize> header{};
    stream.seekg(4);
    if (!stream.read(header.data(), firmware::kHeaderSize) ||
        header[firmware::kHeaderSize - 1] != kHeaderEnd)
        return false;
    // Without a target the hardware check is skipped, and only the form and checksum of the file
    // are judged.
    if (target && !HeaderFitsTarget(ui, header, *target)) return false;
    // An image too large for any target is refused by the download itself, without reading it.
    if (size <= kMaxImageSize) {
        // The length is bounded here by the size limit above, and the header read before shows
        // that the image holds at least a full header.
        std::vector<std::uint8_t> image(imageLength);
        stream.seekg(4);
        if (!stream.read(reinterpret_cast<char*>(image.data()),
                         static_cast<std::streamsize>(image.size()))) {
            return false;
        }
        if (!ImageChecksumHolds(image)) {
            ShowMessage(ui, firmware_text::kBadImageChecksum, MB_OK | MB_ICONWARNING);
            return false;
        }
    }
    stream.clear();
    // The open stream is handed over for the later download; ReadFile measures it from the start
    // again, so its current position does not matter.
    file.stream = std::move(stream);
    file.imageLength = imageLength;
    return true;
}

bool DownloadFirmware(Ui& ui, FirmwareFile& file, FirmwareTarget& target,
                      const FirmwareDownloadSettings& settings, FirmwareDownloadView& view) {
    return DownloadRun(ui, file, target, settings, view).Run();
}

bool ParseStartAddress(const std::string& text, std::uint32_t& address) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return false;
    const auto last = text.find_last_not_of(" \t");
    std::string digits = text.substr(first, last - first + 1);
    // The prefix is optional, and the text is read as hex either way: 8000 and 0x8000 give the
    // same address. A bare 0x keeps its x and is refused as a wrong digit.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits.erase(0, 2);
    // Eight hex digits are the most that fit into 32 bits, so the loop below cannot overflow.
    if (digits.empty() || digits.size() > 8) return false;
    std::uint32_t value = 0;
    for (char c : digits) {
        const int digit = HexDigit(c);
        if (digit < 0) return false;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    // Written only on success, so the caller's address stays unchanged when the text is refused.
    address = value;
    return true;
}

void RunFirmwareDownloadDialog(CZinkoDoc& doc, CComp* comp) {
    const FirmwareDownloadDialog& dialog = CommServicesOf(doc.Services()).firmwareDownloadDialog;
    // Without a registered dialog the call does nothing.
    if (dialog) dialog(doc, comp);
}
