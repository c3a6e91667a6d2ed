/*
 * Drives one USB HID device per CommState, through hidapi unless the services name another
 * backend. HidOpen works out the report lengths from the device's report descriptor before it
 * opens the device, and later reads and writes are held to these lengths. Frames travel inside
 * full-length reports: BuildHidOutputReport places a frame behind the id byte, and
 * FrameFromHidReport cuts one out by its start, length and end bytes. A read or write error is
 * passed to the registered receiver as a removal; the slot stays open until HidClose is called.
 */
#include "comm/HidTransport.h"
#include "comm/CommServices.h"
#include "comm/CommState.h"
#include "platform/ProgramServices.h"

#include <fcntl.h>
#include <hidapi/hidapi.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <map>

namespace {

// ---- report descriptor ------------------------------------------------------------------------

// Item tags of the report descriptor that bear on report sizes.
enum : std::uint8_t {
    // An item's prefix byte holds the data size in bits 0 and 1, the type in bits 2 and 3 and the
    // tag in bits 4 to 7. Tags repeat between types, so the type must be tested first: 0x81 is
    // main tag 8 (input), while 0x85 is global tag 8 (report id).
    kItemMain = 0,
    kItemGlobal = 1,
    kMainInput = 8,
    kMainOutput = 9,
    kGlobalReportSize = 7,
    kGlobalReportId = 8,
    kGlobalReportCount = 9,
    kGlobalPush = 10,
    kGlobalPop = 11,
    kLongItemPrefix = 0xFE,
};

// Global items stay in force until they are changed, so one size or count can serve several main
// items. Push and pop save and restore all three values together.
struct GlobalState {
    std::uint32_t reportSize = 0;
    std::uint32_t reportCount = 0;
    std::uint8_t reportId = 0;
};

constexpr std::uint64_t kMaxReportBits = std::uint64_t{kHidMaxReportBytes} * 8;

// Item data is little-endian: the bytes 40 01 give 0x140, which is 320. An item without data gives
// 0.
std::uint32_t ItemValue(std::span<const std::uint8_t> data) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < data.size(); ++i) value |= std::uint32_t{data[i]} << (8 * i);
    return value;
}

// Adds a main item's bits to its report; false when the report grows beyond the limit.
bool AddReportBits(std::map<std::uint8_t, std::uint64_t>& reports, const GlobalState& state) {
    // Multiplied in 64 bits, so that a huge size and count cannot wrap round to a small sum that
    // passes the limit.
    const std::uint64_t bits = std::uint64_t{state.reportSize} * state.reportCount;
    // The lookup creates the entry, so a main item of 0 bits still counts as a report, one that
    // consists of the id byte alone.
    std::uint64_t& total = reports[state.reportId];
    if (bits > kMaxReportBits || total + bits > kMaxReportBits) return false;
    total += bits;
    return true;
}

// Longest report in bytes plus the id byte; 0 when there is none.
int ReportLength(const std::map<std::uint8_t, std::uint64_t>& reports) {
    std::uint64_t longest = 0;
    for (const auto& [id, bits] : reports) longest = std::max(longest, bits);
    // Bits are rounded up to whole bytes: 64 fields of 8 bits give 64 + 1 = 65, and 12 bits give 2
    // + 1 = 3. The limit in AddReportBits keeps the result within an int.
    return reports.empty() ? 0 : static_cast<int>((longest + 7) / 8) + 1;
}

// ---- hidapi backend ---------------------------------------------------------------------------

std::string WideToUtf8(const wchar_t* text) {
    // Encodes each wide character by its range, for example U+00E9 as C3 A9. Null text gives an
    // empty string, and values from 0x110000 up are left out.
    std::string out;
    for (; text && *text; ++text) {
        const auto c = static_cast<std::uint32_t>(*text);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x110000) {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Owns the hidapi handle: destroying the object closes the device, which is how HidClose does it.
class HidapiDevice : public HidDevice {
public:
    explicit HidapiDevice(hid_device* device) : device_(device) {}
    ~HidapiDevice() override { hid_close(device_); }
    int Read(std::uint8_t* data, std::size_t length, int timeoutMs) override {
        // hidapi returns the number of bytes read, 0 when the time passed and -1 on an error.
        // ReadReport relies on this to tell a silent device from a failed one.
        return hid_read_timeout(device_, data, length, timeoutMs);
    }
    int Write(const std::uint8_t* data, std::size_t length) override {
        // hidraw has no write time-out of its own; the USB layer bounds the transfer.
        return hid_write(device_, data, length);
    }

private:
    hid_device* device_;
};

class HidapiBackend : public HidBackend {
public:
    std::vector<HidDeviceInfo> Enumerate(std::uint16_t vendorId, std::uint16_t productId) override {
        std::vector<HidDeviceInfo> devices;
        if (hid_init() != 0) return devices;
        hid_device_info* list = hid_enumerate(vendorId, productId);
        for (const hid_device_info* info = list; info; info = info->next) {
            // Path and serial number are copied, because the list they belong to is freed below.
            devices.push_back({info->path ? info->path : "", WideToUtf8(info->serial_number)});
        }
        hid_free_enumeration(list);
        return devices;
    }

    std::optional<std::vector<std::uint8_t>> ReadReportDescriptor(
        const std::string& path) override {
        const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return std::nullopt;
        std::optional<std::vector<std::uint8_t>> result;
        int size = 0;
        hidraw_report_descriptor descriptor{};
        // The size is checked before the copy, since the descriptor's value array holds
        // HID_MAX_DESCRIPTOR_SIZE bytes.
        if (ioctl(fd, HIDIOCGRDESCSIZE, &size) == 0 && size > 0 &&
            size <= HID_MAX_DESCRIPTOR_SIZE) {
            // The kernel takes the number of bytes to copy from this field, so it must be set
            // before the second ioctl.
            descriptor.size = static_cast<std::uint32_t>(size);
            if (ioctl(fd, HIDIOCGRDESC, &descriptor) == 0) {
                result.emplace(descriptor.value, descriptor.value + size);
            }
        }
        close(fd);
        return result;
    }

    std::unique_ptr<HidDevice> Open(const std::string& path) override {
        if (hid_init() != 0) return nullptr;
        hid_device* device = hid_open_path(path.c_str());
        if (!device) return nullptr;
        return std::make_unique<HidapiDevice>(device);
    }
};

// Keeps nothing of its own: every call goes to hidapi, so one serves every program state.
HidapiBackend g_hidapiBackend;

// The backend the services name; hidapi when they name none.
HidBackend& Backend(const ProgramServices& services) {
    HidBackend* backend = CommServicesOf(services).hidBackend;
    return backend ? *backend : g_hidapiBackend;
}

// ---- the slot ---------------------------------------------------------------------------------

HidSlotRecord* OpenSlot(CommState& comm, int slot) {
    HidSlotRecord& record = comm.hidSlot;
    // Slot 0 is the only valid number, and it counts as open while it holds a device. The
    // functions below turn the null result into their own failure value.
    return slot == 0 && record.device ? &record : nullptr;
}

std::optional<HidReportLengths> ReadReportLengths(const ProgramServices& services,
                                                  const std::string& path) {
    const auto descriptor = Backend(services).ReadReportDescriptor(path);
    if (!descriptor) return std::nullopt;
    return ParseHidReportLengths(*descriptor);
}

// The slot's device failed: tell the registered receiver that it went away.
void NotifyRemoved(const CommState& comm, const std::string& path) {
    const HidNotifyFn& notice = comm.hidNotice;
    if (notice) notice(HidDeviceEvent::RemoveComplete, path);
}

// Reads one input report into the slot's buffer in the id-first layout; false when none came.
bool ReadReport(HidSlotRecord& slot, int timeoutMs, bool& deviceFailed) {
    std::vector<std::uint8_t>& buffer = slot.receiveBuffer;
    // Cleared first, so that a shorter report is followed by zeros and not by bytes of the one
    // before.
    std::fill(buffer.begin(), buffer.end(), 0);
    // hidraw drops report id 0: the data of an unnumbered report goes behind the id byte.
    const std::size_t offset = slot.lengths.numbered ? 0 : 1;
    // For an unnumbered report with a 65-byte buffer this reads up to 64 bytes from index 1 and
    // leaves the id byte 0.
    const int got = slot.device->Read(buffer.data() + offset, buffer.size() - offset, timeoutMs);
    deviceFailed = got < 0;
    return got > 0;
}

}  // namespace

// Walks the descriptor item by item and sums the bits of each report id, separately for input and
// output. A cut-off item or a report beyond the limit gives nullopt; an empty descriptor gives
// lengths of 0.
std::optional<HidReportLengths> ParseHidReportLengths(std::span<const std::uint8_t> descriptor) {
    std::map<std::uint8_t, std::uint64_t> inputs, outputs;
    std::vector<GlobalState> stack;
    GlobalState state;
    bool numbered = false;
    std::size_t pos = 0;
    while (pos < descriptor.size()) {
        const std::uint8_t prefix = descriptor[pos];
        if (prefix == kLongItemPrefix) {
            if (pos + 2 >= descriptor.size()) return std::nullopt;
            // A long item has three leading bytes, the second of which counts its data bytes: with
            // a count of 4 the walk moves on by 7.
            pos += 3 + descriptor[pos + 1];
            if (pos > descriptor.size()) return std::nullopt;
            continue;
        }
        // The size code 3 stands for 4 data bytes; 0, 1 and 2 stand for themselves.
        const std::size_t size = (prefix & 3) == 3 ? 4 : (prefix & 3);
        if (pos + 1 + size > descriptor.size()) return std::nullopt;
        const std::uint32_t value = ItemValue(descriptor.subspan(pos + 1, size));
        const std::uint8_t type = (prefix >> 2) & 3;
        const std::uint8_t tag = prefix >> 4;
        pos += 1 + size;

        if (type == kItemGlobal) {
            if (tag == kGlobalReportSize) state.reportSize = value;
            if (tag == kGlobalReportCount) state.reportCount = value;
            if (tag == kGlobalReportId) {
                state.reportId = static_cast<std::uint8_t>(value);
                // Stays set once an id was seen, even when a pop restores a state from before it.
                numbered = true;
            }
            if (tag == kGlobalPush) stack.push_back(state);
            // A pop without a matching push is ignored and the current values stay.
            if (tag == kGlobalPop && !stack.empty()) {
                state = stack.back();
                stack.pop_back();
            }
        } else if (type == kItemMain) {
            if (tag == kMainInput && !AddReportBits(inputs, state)) return std::nullopt;
            if (tag == kMainOutput && !AddReportBits(outputs, state)) return std::nullopt;
        }
    }
    return HidReportLengths{ReportLength(inputs), ReportLength(outputs), numbered};
}

std::optional<std::vector<std::uint8_t>> BuildHidOutputReport(std::span<const std::uint8_t> frame,
                                                              int outputLength) {
    // One byte is kept for the report id, so an output length of 65 takes frames of up to 64
    // bytes. Testing for less than 1 first keeps the subtraction from going negative before the
    // cast.
    if (outputLength < 1 || frame.size() > static_cast<std::size_t>(outputLength - 1)) {
        return std::nullopt;
    }
    // The zeros serve as report id 0 in front of the frame and as padding behind it.
    std::vector<std::uint8_t> report(static_cast<std::size_t>(outputLength), 0);
    std::copy(frame.begin(), frame.end(), report.begin() + 1);
    return report;
}

std::optional<std::vector<std::uint8_t>> FrameFromHidReport(std::span<const std::uint8_t> report) {
    if (report.size() < 3 || report[1] != 0x5A) return std::nullopt;
    // The length byte counts the whole frame with its start and end bytes, and since the frame
    // begins at index 1, it is also the index of the end byte. In 00 5A 04 07 A5 the length is 4,
    // report[4] is A5, and the frame is 5A 04 07 A5.
    const std::size_t length = report[2];
    if (length < 1 || length > report.size() - 1 || report[length] != 0xA5) return std::nullopt;
    return std::vector<std::uint8_t>(report.begin() + 1, report.begin() + 1 + length);
}

int HidEnumerate(const ProgramServices& services, std::uint16_t vendorId, std::uint16_t productId,
                 std::vector<std::string>& paths) {
    int count = 0;
    for (const HidDeviceInfo& info : Backend(services).Enumerate(vendorId, productId)) {
        // Paths are added behind what the vector already holds, while the returned count covers
        // only the new ones.
        paths.push_back(info.path);
        ++count;
    }
    return count;
}

bool HidGetSerialNumber(const ProgramServices& services, const std::string& path,
                        std::string& text) {
    // Vendor and product 0 match every device in hidapi, so the path alone selects the entry. When
    // nothing is found, the caller's text stays unchanged.
    for (const HidDeviceInfo& info : Backend(services).Enumerate(0, 0)) {
        if (info.path != path || info.serialNumber.empty()) continue;
        std::size_t cut = std::min(info.serialNumber.size(), kHidSerialNumberMaxBytes);
        // Never cut inside a multi-byte character.
        while (cut > 0 && cut < info.serialNumber.size() &&
               (static_cast<std::uint8_t>(info.serialNumber[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        text = info.serialNumber.substr(0, cut);
        return true;
    }
    return false;
}

bool HidGetReportLengths(const ProgramServices& services, const std::string& path, int& inputLength,
                         int& outputLength) {
    const auto lengths = ReadReportLengths(services, path);
    if (!lengths) return false;
    inputLength = lengths->input;
    outputLength = lengths->output;
    return true;
}

void HidRegisterNotification(CommState& comm, HidNotifyFn receiver, bool unregister) {
    // One receiver is kept, so a new registration replaces the one before.
    comm.hidNotice = unregister ? HidNotifyFn{} : std::move(receiver);
}

int HidOpen(const ProgramServices& services, const std::string& path) {
    HidSlotRecord& record = CommStateOf(services.State()).hidSlot;
    if (record.device) return kHidNoFreeSlot;
    const auto lengths = ReadReportLengths(services, path);
    if (!lengths) return kHidOpenFailed;
    std::unique_ptr<HidDevice> device = Backend(services).Open(path);
    if (!device) return kHidOpenFailed;
    // The slot is filled only after both the descriptor and the device were obtained, so a failed
    // open leaves it closed.
    record.path = path;
    record.device = std::move(device);
    record.lengths = *lengths;
    // The receive buffer holds a whole input report, however long the device's reports are.
    record.receiveBuffer.assign(static_cast<std::size_t>(lengths->input), 0);
    return 0;
}

int HidClose(CommState& comm, int slot) {
    if (!OpenSlot(comm, slot)) return -1;
    // Replacing the record destroys the device object and with it the path and the receive buffer,
    // so pointers into the slot must not be used afterwards.
    comm.hidSlot = HidSlotRecord{};
    return 0;
}

std::string HidGetPath(CommState& comm, int slot) {
    const HidSlotRecord* open = OpenSlot(comm, slot);
    return open ? open->path : std::string();
}

int HidInputLength(CommState& comm, int slot) {
    const HidSlotRecord* open = OpenSlot(comm, slot);
    return open ? open->lengths.input : 0;
}

int HidOutputLength(CommState& comm, int slot) {
    const HidSlotRecord* open = OpenSlot(comm, slot);
    return open ? open->lengths.output : 0;
}

int HidWrite(CommState& comm, int slot, const std::uint8_t* report, int length) {
    HidSlotRecord* open = OpenSlot(comm, slot);
    // Only a report of exactly the device's output length is accepted, as BuildHidOutputReport
    // makes it.
    if (!open || !report || length != open->lengths.output || length < 1) return 0;
    const int written = open->device->Write(report, static_cast<std::size_t>(length));
    // A negative result counts as a removed device, while a short write only returns 0. The slot
    // is not touched after the notice, since its receiver may close it.
    if (written < 0) {
        NotifyRemoved(comm, open->path);
        return 0;
    }
    return written == length ? length : 0;
}

int HidRead(CommState& comm, int slot, std::uint8_t* buffer, int length, int timeoutMs) {
    HidSlotRecord* open = OpenSlot(comm, slot);
    if (!open || !buffer || length < 1 || length > open->lengths.input) return 0;
    bool deviceFailed = false;
    // A negative time-out would make hidapi wait without end, so it is raised to 0.
    if (!ReadReport(*open, std::max(timeoutMs, 0), deviceFailed)) {
        // The notice comes last: its receiver may close the slot.
        if (deviceFailed) NotifyRemoved(comm, open->path);
        return 0;
    }
    // The full requested length is returned even when the device sent less; the rest is zeros from
    // the cleared buffer.
    std::copy_n(open->receiveBuffer.begin(), length, buffer);
    return length;
}
