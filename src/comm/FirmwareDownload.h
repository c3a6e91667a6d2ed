#pragma once
// Firmware download: new device software from an RFP file into a radio device (through the
// device loader) or into the USB gateway itself (through its memory commands 'F', 'G', 'H').
//
// The file is outside input: its length word, size, header and checksum are checked before a
// single telegram goes out, and the download refuses an image that would not fit or would land
// on the bootloader or the info-header table. The run writes the image, has the target verify
// it with its own checksum, activates it in the info-header table and restarts the target.
// Every failure ends the run with its status text; slots deactivated on the way stay inactive,
// so the target keeps running from its remaining active slot or its bootloader.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CComp;
class CGateway;
class CZinkoDoc;
class ProgressBar;
class Ui;

// Target memory of the download (the same addresses in a device and in the gateway).
namespace firmware {
inline constexpr std::uint32_t kBootloaderAddress = 6000;  // length N (with these 4 bytes), CRC
inline constexpr std::uint32_t kMaxBootloaderLength = 1796;
inline constexpr std::uint32_t kInfoTableAddress = 8000;  // 8 control bytes, then the slots
inline constexpr std::uint32_t kInfoTableSize = 160;
inline constexpr std::uint32_t kSlotSize = 32;
inline constexpr int kSlotCount = 4;
inline constexpr int kNormalSlot = 1;
inline constexpr int kFallbackSlot = 4;
inline constexpr std::uint32_t kSlotProgramOffset = 8;  // 32-bit address of the slot's program
inline constexpr std::uint8_t kSlotActive = 0x40;       // top two bits 01
inline constexpr std::uint8_t kSlotInactive = 0xC0;
inline constexpr std::uint32_t kDefaultStartAddress = 0x2000;
inline constexpr std::size_t kHeaderSize = 60;
inline constexpr int kDeviceBytesPerMinute = 2400;
inline constexpr int kGatewayBytesPerMinute = 96000;
}  // namespace firmware

// The value of two hexadecimal digits. An invalid first digit counts as 0; an invalid second one
// makes the whole value 0.
std::uint8_t HexPairToByte(char c1, char c2);

// "%d Sek." or "%d Min. %d Sek." for `size` bytes at `bytesPerMinute`.
std::string DownloadDurationText(std::uint64_t size, int bytesPerMinute);

// The memory of the device or gateway that gets the software.
class FirmwareTarget {
public:
    virtual ~FirmwareTarget() = default;
    // The device; null for the gateway.
    virtual const CComp* Component() const = 0;
    // How much one telegram (device) or frame (gateway) carries.
    virtual std::uint32_t PieceSize() const = 0;
    virtual bool Read(std::uint32_t address, std::uint32_t count, std::vector<std::uint8_t>& out,
                      ProgressBar* bar) = 0;
    virtual bool Write(std::uint32_t address, std::span<const std::uint8_t> bytes) = 0;
    // The target's CRC-16 of a range; `value` passes the start value in and the result out.
    virtual bool Checksum(std::uint32_t address, std::uint32_t length, std::uint16_t& value) = 0;
    // Restarts the target into its bootloader (MSG_KILL, or the gateway's '8').
    virtual bool Restart() = 0;

    int BytesPerMinute() const {
        return Component() ? firmware::kDeviceBytesPerMinute : firmware::kGatewayBytesPerMinute;
    }
};

// A radio device, through a device loader of its own.
std::unique_ptr<FirmwareTarget> MakeDeviceFirmwareTarget(CZinkoDoc& doc, CComp& comp);
// The gateway itself.
std::unique_ptr<FirmwareTarget> MakeGatewayFirmwareTarget(CGateway& gateway);

// What the download shows and asks of its window.
class FirmwareDownloadView {
public:
    virtual ~FirmwareDownloadView() = default;
    virtual void SetStatus(const std::string& text) = 0;
    virtual ProgressBar& Bar() = 0;
    // Asked between telegrams of the long steps: lets the window handle its input and tells
    // whether the user asked to stop.
    virtual bool StopRequested() = 0;
};

// Reads the bootloader's length and checksum at 6000 and has the target check its code; shows
// "Bootloader OK." or the failure in the status. True when the bootloader is sound.
bool CheckBootloader(FirmwareTarget& target, FirmwareDownloadView& view);

// A firmware file that passed the check, held open for the download.
struct FirmwareFile {
    std::ifstream stream;
    std::uint32_t imageLength = 0;  // the length word: bytes after it
    std::uint64_t Size() const { return std::uint64_t{imageLength} + 4; }
};

// Checks the file against the target (`target` null: the gateway, which gives no type or
// hardware values to compare). False without a message when the name is empty, the file does
// not open, its size disagrees with its length word or the header is missing; a header that does
// not fit the target and a broken image checksum are told. `duration` gets the estimated
// download time text as soon as the length matched. On success `file` holds the open file. The
// user is told through `ui`.
bool CheckFirmwareFile(Ui& ui, const std::filesystem::path& path, const CComp* target,
                       int bytesPerMinute, FirmwareFile& file, std::string& duration);

// Where the image goes and into which slot.
struct FirmwareDownloadSettings {
    std::uint32_t startAddress = firmware::kDefaultStartAddress;
    bool fallback = false;  // slot 4 instead of slot 1
};

// The whole download; true when the target took, verified and activated the image and was
// restarted (the user has been told through `ui`). Every failure sets its status text and
// returns false.
bool DownloadFirmware(Ui& ui, FirmwareFile& file, FirmwareTarget& target,
                      const FirmwareDownloadSettings& settings, FirmwareDownloadView& view);

// The start address as typed: one to eight hexadecimal digits (blanks around are allowed).
bool ParseStartAddress(const std::string& text, std::uint32_t& address);

// The download dialog: `comp` null for the gateway. The program's windows put it in the
// services (ProgramServices::firmwareDownloadDialog).
using FirmwareDownloadDialog = std::function<void(CZinkoDoc& doc, CComp* comp)>;
// Opens the download dialog for the device (or the gateway when `comp` is null); nothing without
// an installed dialog.
void RunFirmwareDownloadDialog(CZinkoDoc& doc, CComp* comp);
