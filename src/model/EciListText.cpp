// The diagnostic view of an Ethernet-interface list: the project's, or the copy an interface
// holds of its device's list, field by field with the raw bytes beside the values.

#include <ctime>

#include "model/LoadBlocks.h"
#include "model/ModelServices.h"
#include "model/ZinkoDoc.h"
#include "platform/Format.h"
#include "platform/Ui.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kRecord = CECIList::kRecordSize;

// Builds the number from its highest byte down, so the bytes 10 02 (hex) give 0x0210 = 528. The
// range is not checked here: the caller must know that b holds at + size bytes, and size may be at
// most 4.
std::uint32_t Le(const Bytes& b, std::size_t at, int size) {
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

const char* AddressType(std::uint8_t flags) {
    return (flags & 1) ? "IPv6" : "IPv4";
}

// The text is in the computer's local time zone, so the same list can show another time on another
// machine.
std::string DateText(std::uint32_t seconds) {
    const std::time_t t = seconds;
    std::tm local{};
    localtime_r(&t, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%d.%m.%Y %H:%M:%S", &local);
    return text;
}

// Indexed by the bit number of the fault mask that EciListText gets from ValidateDataPointList, so
// the order here must follow those bits.
const char* const kValidationTexts[] = {"\n\t- CRC-Error", "\n\t- IP-Address-Type mismatch",
                                        "\n\t- Entry-Flag mismatch", "\n\t- IP-Address invalid",
                                        "\n\t- IP-Address not unique"};

// Reads up to byte 23, so ImageText has to check the header size before it calls this.
std::string HeaderText(const Bytes& b) {
    std::string t = "\nHeader:";
    t += FormatV("\nCRC:\t\t%02x %02x\t\t(%d)", b[0], b[1], static_cast<int>(Le(b, 0, 2)));
    t += FormatV("\nTimestamp:\t%02x %02x %02x %02x\t(%u) (%s)", b[2], b[3], b[4], b[5],
                 Le(b, 2, 4), DateText(Le(b, 2, 4)).c_str());
    t += FormatV("\nVersion:\t\t%02x\t\t(%d)", b[6], b[6]);
    t += FormatV("\nEntries:\t\t%02x\t\t(%d)", b[7], b[7]);
    t += FormatV("\nList-Length:\t%02x %02x\t\t(%d)", b[8], b[9], static_cast<int>(Le(b, 8, 2)));
    t += FormatV("\nFlags:\t\t%02x\t\t(%s)", b[10], AddressType(b[10]));
    t += FormatV("\nEntry-Address:\t%02x %02x %02x %02x\t(%u)", b[20], b[21], b[22], b[23],
                 Le(b, 20, 4));
    return t;
}

std::string RecordText(const CZinkoDoc& doc, const Bytes& b, std::size_t index) {
    // The header takes up the first record's place, so entry 0 begins one record length into the
    // image.
    const std::size_t at = kRecord * (index + 1);
    const std::uint32_t serial = Le(b, at, 4);
    // A serial that belongs to no component of the document is shown with an empty name.
    const CComp* comp = doc.FindCompById(serial);
    std::string t = FormatV("\nEntry #%d:", static_cast<int>(index));
    t += FormatV("\n\tSerial:\t%02x %02x %02x %02x\t(%u) (%s)", b[at], b[at + 1], b[at + 2],
                 b[at + 3], serial, comp ? comp->GetName().c_str() : "");
    // The record's own flag, not the header's, picks the address layout, so an entry that
    // disagrees with the header is shown as its own flag says.
    const std::uint8_t flags = b[at + 23];
    if (flags & 1) {
        t += "\n\tIPv6:\t";
        for (std::size_t i = 0; i < 16; ++i) t += FormatV("%02x ", b[at + 4 + i]);
        unsigned g[8];
        // Address groups are stored high byte first, unlike the numbers read by Le: the bytes 20
        // 01 give 2001.
        for (std::size_t i = 0; i < 8; ++i) g[i] = (b[at + 4 + 2 * i] << 8) | b[at + 5 + 2 * i];
        t += FormatV("\t(%04x:%04x:%04x:%04x:%04x:%04x:%04x:%04x)", g[0], g[1], g[2], g[3], g[4],
                     g[5], g[6], g[7]);
    } else {
        t += FormatV("\n\tIPv4:\t%02x %02x %02x %02x\t(%d.%d.%d.%d)", b[at + 4], b[at + 5],
                     b[at + 6], b[at + 7], b[at + 4], b[at + 5], b[at + 6], b[at + 7]);
    }
    t += FormatV("\n\tFlags:\t%02x\t\t(%s)", flags, AddressType(flags));
    return t;
}

std::string ImageText(const CZinkoDoc& doc, const Bytes& b) {
    if (b.size() < CECIList::kHeaderSize) return "\nNo valid Header\n";
    std::string t = HeaderText(b);
    const int count = b[7];
    const int length = static_cast<int>(Le(b, 8, 2));
    // A length that does not fit is only reported, here and in the next check; the text then goes
    // on with the records there are.
    if (count * static_cast<int>(kRecord) != length) {
        t += FormatV("\nERROR: Entry-Count (%d * %d) and List-Length (%d) do not match!", count,
                     static_cast<int>(kRecord), length);
    }
    if (b.size() != static_cast<std::size_t>(length) + CECIList::kHeaderSize) {
        t += FormatV("\nERROR: List-Array-Length (%d) and List-Length (%d + %d) do not match!",
                     static_cast<int>(b.size()), length, static_cast<int>(CECIList::kHeaderSize));
    }
    // Only the records the image really holds are shown.
    const std::size_t records =
        std::min<std::size_t>(static_cast<std::size_t>(count), (b.size() - kRecord) / kRecord);
    // Zero both when the header counts no entries and when the image ends before its first full
    // record. A partial record at the end is left out.
    if (records == 0) return t + "\nNo Entries\n";
    t += "\nEntries:";
    for (std::size_t i = 0; i < records; ++i) t += RecordText(doc, b, i);
    return t;
}

}  // namespace

// Without a component the project's own list is validated and shown. With one, its copy of the
// list is shown below its pending and read masks, and no validation is run.
std::string CZinkoDoc::EciListText(const CComp* comp) const {
    std::string t;
    if (!comp) {
        t = "Global ECI-List";
        const int fault = eciList.ValidateDataPointList(EciAddressType());
        if (fault == 0) {
            t += "\nvalid\n";
        } else {
            t += "\nNOT valid:";
            // Each set bit adds its own line: a fault of 5 (bits 0 and 2) lists the CRC error and
            // the entry-flag mismatch.
            for (int bit = 0; bit < 5; ++bit) {
                if (fault & (1 << bit)) t += kValidationTexts[bit];
            }
        }
        return t + ImageText(*this, eciList.image);
    }
    t = comp->GetName();
    t += FormatV("\nModified:0x%08x \nValid:0x%08x\n", comp->pendingMask, comp->readMask);
    if (comp->pendingMask & loadblocks::kDataPointList) t += "ECI-List modified!\n";
    return t + ImageText(*this, comp->ethernetCI.dataPointList);
}

// Falls back to a message box when the program has installed no transfer windows.
void CZinkoDoc::ShowEciList(const CComp* comp) {
    const std::string text = EciListText(comp);
    if (TransferWindows* windows = ModelServicesOf(Services()).transferWindows) {
        windows->ShowInformation(text);
    } else {
        ShowText(UiOf(Services()), text, MB_OK | MB_ICONINFORMATION);
    }
}
