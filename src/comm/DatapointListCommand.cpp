/*
 * Runs the list command from the device type to a finished file or radio transfer.
 * BuildDatapointList picks the text or the image route; the image route collects the records, asks
 * for the settings, then builds the image for a file or for a device address. The same moment goes
 * into the image and, after success, into the device's lastLoaded, so the two match. Cancelling a
 * dialog ends the command without a message and leaves the project unchanged.
 */
#include "comm/DatapointListCommand.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "comm/DatapointList.h"
#include "comm/DatapointListStringIds.h"
#include "comm/DeviceLoader.h"
#include "comm/FirmwareStringIds.h"
#include "comm/ReceivePoll.h"
#include "model/LongOperations.h"
#include "model/ZinkoDoc.h"
#include "platform/Archive.h"
#include "platform/TextCodec.h"
#include "platform/Ui.h"

namespace {

// Bytes of the header held back until the rest is in the device: mode, version, creation time and
// image size, as PutHeader lays them out.
constexpr std::size_t kHeaderWrittenLast = 8;

// The download progress window's bar, as the device loader advances it.
class UiProgressBar final : public ProgressBar {
public:
    explicit UiProgressBar(Ui& ui) : ui_(ui) {}
    void SetRange(std::int64_t lowest, std::int64_t highest) override {
        lowest_ = lowest;
        // The window's bar starts at 0, so positions are shifted by the lowest value: for a range
        // of 3200 to 5000 the bar gets 1800, and position 4100 becomes 900. SetRange must come
        // before SetPos.
        ui_.ProgressSetRange(Clamp(highest - lowest));
    }
    void SetPos(std::int64_t pos) override { ui_.ProgressSetPos(Clamp(pos - lowest_)); }

private:
    static int Clamp(std::int64_t v) {
        // Clamped before the narrowing, so a value outside the int range stops at an end of the
        // bar instead of wrapping.
        return static_cast<int>(std::clamp<std::int64_t>(v, 0, std::numeric_limits<int>::max()));
    }
    Ui& ui_;
    std::int64_t lowest_ = 0;
};

// Writes the file whole or not at all.
bool WriteListFile(Ui& ui, const std::filesystem::path& path, const std::string& bytes) {
    // The bytes are gathered in memory first and the path is touched only by SaveTo. The user has
    // already seen the message when this returns false.
    try {
        CArchive out;
        out.WriteBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        out.SaveTo(path);
        return true;
    } catch (const ArchiveError&) {
        ShowMessage(ui, dpl_text::kCreateFailed, MB_OK | MB_ICONERROR);
        return false;
    }
}

void SaveAsText(const CZinkoDoc& doc, const CComp& device, DatapointListDialogs& dialogs) {
    // Text has no count field, so the records are not limited.
    const auto records =
        CollectDatapointRecords(doc, device, std::numeric_limits<std::size_t>::max());
    const int name = device.type == 22 ? dpl_text::kTextNameZevi : dpl_text::kTextNameOther;
    std::filesystem::path path;
    if (!dialogs.AskSaveFile(LoadString(name), "txt", LoadString(dpl_text::kTextFilter), path)) {
        return;
    }
    // The text form does not update lastLoaded, which is why the project is const here.
    WriteListFile(UiOf(doc.Services()), path, ToSingleByte(DatapointListText(records)));
}

// The list has arrived once the device holds it whole; the project remembers when it was made.
void RememberList(CZinkoDoc& doc, CComp& device, std::time_t now) {
    device.lastLoaded = static_cast<std::int32_t>(now);
    doc.SetModifiedFlag();
}

// Whether the image fits at the address in the addressing the download uses (16-bit addresses
// below 0x10000, else 32-bit), so that no piece wraps around to the memory's start.
bool FitsAddressing(std::uint32_t address, std::size_t size) {
    // Computed in 64 bits because the sum could wrap in 32. An address of 65000 with 1000 bytes
    // ends at 66000 and is refused, as 16-bit addressing ends at 65536. An image ending exactly at
    // the limit fits.
    const std::uint64_t end = std::uint64_t{address} + size;
    return address <= kMax16BitAddress ? end <= kMax16BitAddress + 1ULL
                                       : end <= std::uint64_t{1} << 32;
}

enum class Download { Written, Failed, Cancelled };

// A long list takes minutes: the progress window's "Abbrechen" stops it at the next wait, and the
// windows stay responsive meanwhile.
Download WriteInTwoSteps(CZinkoDoc& doc, CComp& device, std::vector<std::uint8_t> image,
                         std::uint32_t address) {
    // Must use the same threshold as FitsAddressing, which checked the range for this addressing.
    const bool wide = address > kMax16BitAddress;
    const std::vector<std::uint8_t> header(image.begin(), image.begin() + kHeaderWrittenLast);
    // Byte 0, the record mode, keeps its value in the first pass; the seven after it are cleared.
    std::fill(image.begin() + 1, image.begin() + kHeaderWrittenLast, 0);
    Ui& ui = UiOf(doc.Services());
    ui.ProgressOpen({});
    ui.ProgressSetText(LoadString(firmware_text::kDownloadRunning));
    ui.ProgressOfferCancel();
    UiProgressBar bar(ui);
    CDeviceLoader loader(doc);
    const auto size = static_cast<std::uint32_t>(image.size());
    bool written = false;
    {
        const StoppableWaits waits(
            doc.Services(), [&ui] { return ui.ProgressCancelled(); }, LostDuring::DatapointList);
        // The second write runs only if the first succeeded, so the true header never lands on an
        // incomplete list. It passes no bar, which leaves the display at its end.
        written = loader.WriteMemory(&device, &image, address, size, &bar, wide) &&
                  loader.WriteMemory(&device, &header, address, kHeaderWrittenLast, nullptr, wide);
    }
    // Read while the window is still open. A completed write counts as written even if the user
    // pressed cancel at the last moment.
    const bool cancelled = ui.ProgressCancelled();
    ui.ProgressClose();
    return written ? Download::Written : cancelled ? Download::Cancelled : Download::Failed;
}

void LoadByRadio(CZinkoDoc& doc, CComp& device, const std::vector<DatapointRecord>& records,
                 DatapointImageOptions options, const DatapointImageKind& kind,
                 const DatapointListSettings& settings, std::time_t now) {
    // A list whose place the device fixes is loaded there whatever the dialog says.
    const bool manual = settings.manualAddress && kind.addressEditable;
    const std::uint32_t address = manual ? settings.address : kind.address;
    // A negative size from the dialog becomes 0, which refuses every image instead of turning into
    // a huge limit.
    const std::size_t limit =
        manual ? static_cast<std::size_t>(std::max(settings.maxSize, 0)) : kind.limit;
    // Set before building, since the name pointer and the area table address in the image include
    // it.
    options.deviceAddress = address;
    const std::vector<std::uint8_t> image = BuildDatapointImage(doc, device, records, options);
    if (image.empty()) {
        ShowMessage(UiOf(doc.Services()), dpl_text::kCreateFailed, MB_OK | MB_ICONERROR);
        return;
    }
    // The device loader writes at most 0xFFFF bytes in one go; no limit of the dialog is larger.
    if (image.size() > limit || image.size() > kMax16BitAddress ||
        !FitsAddressing(address, image.size())) {
        ShowMessage(UiOf(doc.Services()), dpl_text::kTooLarge, MB_OK | MB_ICONWARNING);
        return;
    }
    if (address == 0 && !manual) {
        ShowMessage(UiOf(doc.Services()), dpl_text::kTransferFailed, MB_OK | MB_ICONERROR);
        return;
    }
    switch (WriteInTwoSteps(doc, device, image, address)) {
        case Download::Written:
            break;
        case Download::Cancelled:  // the user knows
            return;
        case Download::Failed:
            ShowMessage(UiOf(doc.Services()), dpl_text::kTransferFailed, MB_OK | MB_ICONERROR);
            return;
    }
    // Reached after a complete transfer alone; failure and cancelling leave the old time in place.
    RememberList(doc, device, now);
    ShowMessage(UiOf(doc.Services()), dpl_text::kTransferred, MB_OK | MB_ICONINFORMATION);
}

void SaveImageFile(CZinkoDoc& doc, CComp& device, const std::vector<DatapointRecord>& records,
                   const DatapointImageOptions& options, DatapointListDialogs& dialogs,
                   std::time_t now) {
    // The options still have device address 0 here, so the pointers in the file count from its
    // start.
    const std::vector<std::uint8_t> image = BuildDatapointImage(doc, device, records, options);
    if (image.empty()) {
        ShowMessage(UiOf(doc.Services()), dpl_text::kCreateFailed, MB_OK | MB_ICONERROR);
        return;
    }
    std::filesystem::path path;
    if (!dialogs.AskSaveFile(LoadString(dpl_text::kImageName), "dpl",
                             LoadString(dpl_text::kImageFilter), path)) {
        return;
    }
    // The time is remembered only for a file that was really written.
    if (WriteListFile(UiOf(doc.Services()), path, std::string(image.begin(), image.end()))) {
        RememberList(doc, device, now);
    }
}

void SaveOrLoadImage(CZinkoDoc& doc, CComp& device, const DatapointImageKind& kind,
                     DatapointListDialogs& dialogs, std::time_t now) {
    // Limited to what the header's count can express, so the estimate and the image cover the same
    // records.
    const auto records = CollectDatapointRecords(doc, device, dpl::kMaxImageRecords);
    DatapointListSettings settings;
    settings.listKind = kind.mode == 2 ? 2 : 1;
    settings.address = kind.address;
    settings.addressEditable = kind.addressEditable;
    settings.maxSize = static_cast<int>(kind.limit);
    settings.estimate = DatapointDownloadEstimate(doc, records, kind.mode);
    if (!dialogs.AskSettings(settings)) return;

    DatapointImageOptions options;
    options.mode = kind.mode;
    // Where the header is mandatory the dialog's choice is ignored.
    options.extendedHeader = kind.extendedHeaderOptional ? settings.extendedHeader : true;
    options.createdAt = static_cast<std::uint32_t>(now);
    localtime_r(&now, &options.createdLocal);
    options.designation = settings.designation;
    if (settings.saveAsFile) {
        SaveImageFile(doc, device, records, options, dialogs, now);
    } else {
        LoadByRadio(doc, device, records, options, kind, settings, now);
    }
}

}  // namespace

void BuildDatapointList(CZinkoDoc& doc, CComp& listDevice, DatapointListDialogs& dialogs,
                        std::time_t now) {
    // The device type alone selects the route; types without an image kind get the text list.
    if (const auto kind = DatapointImageKindOf(listDevice.type)) {
        SaveOrLoadImage(doc, listDevice, *kind, dialogs, now);
    } else {
        SaveAsText(doc, listDevice, dialogs);
    }
}
