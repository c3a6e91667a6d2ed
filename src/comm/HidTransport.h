#pragma once
// The HID module: the USB gateway as a HID device, one device slot, over hidapi's hidraw backend.
//
// Reports are handled in the form the gateway protocol defines: byte 0 is the report id, the
// report data follows. The report lengths include that byte: they are the longest input and
// output report of the device's report descriptor plus one. hidraw leaves the id byte out of
// input reports of devices that use no numbered reports; HidRead puts the 0 back, so callers
// always see the same layout.
//
// Functions return a slot index or a count on success, 0 on a time-out or refused length, and
// the negative codes below; they never show anything. The slot and the notice receiver are the
// comm state's; the device library is the services' (hidapi when they name none).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct CommState;
struct ProgramServices;

// USB identifiers of the gateway.
constexpr std::uint16_t kGatewayVendorId = 0x0451;
constexpr std::uint16_t kGatewayProductId = 0x16A7;

// HidOpen's failure codes. (Event creation, -3 and -4 on the old platform, cannot fail here.)
constexpr int kHidNoFreeSlot = -1;
constexpr int kHidOpenFailed = -2;

// Longest serial-number text handed out.
constexpr std::size_t kHidSerialNumberMaxBytes = 100;
// Largest report the kernel's HID layer handles; a descriptor claiming more is not believed.
constexpr int kHidMaxReportBytes = 16384;

struct HidReportLengths {
    int input = 0;          // longest input report in bytes, report-id byte included; 0: none
    int output = 0;         // longest output report in bytes, report-id byte included; 0: none
    bool numbered = false;  // the device numbers its reports (hidraw then keeps the id byte)
};

// Longest input and output report of a HID report descriptor. None for a descriptor that is cut
// off inside an item or claims a report longer than kHidMaxReportBytes.
std::optional<HidReportLengths> ParseHidReportLengths(std::span<const std::uint8_t> descriptor);

// Output report for a frame: report id 0, the frame, zeros up to `outputLength`. None when the
// frame does not fit (it may be at most outputLength - 1 bytes).
std::optional<std::vector<std::uint8_t>> BuildHidOutputReport(std::span<const std::uint8_t> frame,
                                                              int outputLength);

// The gateway frame that an input report carries: byte 1 must be 0x5A, byte 2 the frame length L
// with 1 <= L <= report length - 1, byte L 0xA5; the frame is bytes 1 to L. None otherwise.
std::optional<std::vector<std::uint8_t>> FrameFromHidReport(std::span<const std::uint8_t> report);

// Appends the paths of the present HID devices with the given ids; returns how many matched.
int HidEnumerate(const ProgramServices& services, std::uint16_t vendorId, std::uint16_t productId,
                 std::vector<std::string>& paths);
// The device's serial-number string (UTF-8, at most kHidSerialNumberMaxBytes bytes); false when
// the device gives none.
bool HidGetSerialNumber(const ProgramServices& services, const std::string& path,
                        std::string& text);
// The device's report lengths from its report descriptor; false when they cannot be read.
bool HidGetReportLengths(const ProgramServices& services, const std::string& path, int& inputLength,
                         int& outputLength);

// Device notices. Only removal is reported: the slot's device is found gone when a read or write
// on it fails.
enum class HidDeviceEvent { RemoveComplete };
using HidNotifyFn = std::function<void(HidDeviceEvent event, const std::string& path)>;
// Registers the receiver of device notices, or with `unregister` removes it.
void HidRegisterNotification(CommState& comm, HidNotifyFn receiver, bool unregister);

// Opens the device into the free slot after reading its report lengths (an open fails when they
// cannot be read). Returns the slot index, kHidNoFreeSlot or kHidOpenFailed.
int HidOpen(const ProgramServices& services, const std::string& path);
// Closes the slot's device and frees the slot; 0, or -1 for a bad or free slot.
int HidClose(CommState& comm, int slot);
// The slot's device path; empty for a bad or free slot.
std::string HidGetPath(CommState& comm, int slot);
// The open slot's report lengths; 0 for a bad or free slot.
int HidInputLength(CommState& comm, int slot);
int HidOutputLength(CommState& comm, int slot);
// Writes one output report; `length` must equal the output report length. Returns that length,
// or 0 when the length is wrong, the slot is bad or the write failed.
int HidWrite(CommState& comm, int slot, const std::uint8_t* report, int length);
// Reads one input report, waiting up to `timeoutMs` (0 polls), and copies its first `length`
// bytes (at most the input report length) to `buffer`. Returns `length`, or 0 when no report came,
// the length is too large or the slot is bad.
int HidRead(CommState& comm, int slot, std::uint8_t* buffer, int length, int timeoutMs);

// Access to the devices, replaceable so that tests can stand in for the hardware.
class HidDevice {
public:
    virtual ~HidDevice() = default;
    // Reads one report (without the id byte when the device does not number its reports),
    // waiting up to timeoutMs. Bytes read, 0 when none came, -1 when the device failed or is gone.
    virtual int Read(std::uint8_t* data, std::size_t length, int timeoutMs) = 0;
    // Writes one report, id byte first. Bytes written, -1 on failure.
    virtual int Write(const std::uint8_t* data, std::size_t length) = 0;
};

struct HidDeviceInfo {
    std::string path;
    std::string serialNumber;  // UTF-8, empty when the device gives none
};

class HidBackend {
public:
    virtual ~HidBackend() = default;
    // Present devices with the given ids (0 matches any).
    virtual std::vector<HidDeviceInfo> Enumerate(std::uint16_t vendorId,
                                                 std::uint16_t productId) = 0;
    virtual std::optional<std::vector<std::uint8_t>> ReadReportDescriptor(
        const std::string& path) = 0;
    virtual std::unique_ptr<HidDevice> Open(const std::string& path) = 0;
};

// The backend is ProgramServices::hidBackend (not owned; null: hidapi); change it only while no
// slot is open.
