#pragma once
// Data-point lists of the gateway-like devices (Zevi Vavadur, communication interface, generic
// device, energy-meter interface, Redir Irorodavev, Ethernet CI): which numbered data point
// leads to which device and channel, under which name and in which area.
//
// The list is built from the project's connections in two passes over the list device: the
// points it sends (one record per target slot and receiver), then the points it receives (one
// record per sensor entry). It goes out either as tab-separated text or as a byte image that is
// saved as a file or written into the device's memory by radio:
//
//   header (16) | records (16 each) | extended header (120, optional) | name entries | area table
//
// Everything here is plain data; the command that asks the user and writes the result is in
// DatapointListCommand.h.

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

class CComp;
class CZinkoDoc;

namespace dpl {
inline constexpr int kOutgoing = 0;
inline constexpr int kIncoming = 1;
inline constexpr int kIncomingWithPath = 2;  // a sender reachable through a Divo-Zovavez room
// The record count has 12 bits in the header.
inline constexpr std::size_t kMaxImageRecords = 4095;
inline constexpr std::size_t kHeaderSize = 16;
inline constexpr std::size_t kRecordSize = 16;
inline constexpr std::size_t kExtendedHeaderSize = 120;
inline constexpr std::size_t kNameChars = 52;
}  // namespace dpl

// How a sender is also reachable through a room of a Divo-Zovavez: the list device's data points
// linked with the room's heating demand (a), cooling demand (b) and humidity (d), the channel
// that brings the room's operating mode (c), and the Divo-Zovavez with the room.
struct DatapointPath {
    int a = 0;
    int b = 0;
    int c = 0;
    int d = 0;
    std::uint32_t roomManagerId = 0;
    int listNumber = 0;  // the Divo-Zovavez's first list number
    int room = 0;
};

// An area depth of a record's device: its area number and the key of its area node (0: none).
struct DatapointArea {
    int number = 0;
    std::uint16_t key = 0;
};

struct DatapointRecord {
    int dataPoint = 0;
    std::string name;  // the device's name, a blank and the description
    std::uint32_t id = 0;
    int type = 0;  // 67 is listed as 26
    int channel = 0;
    int value = 0;
    int direction = dpl::kOutgoing;
    std::string pathText;
    std::array<int, 2> listNumbers{};  // -1 already turned into 0
    std::array<DatapointArea, 3> areas{};
    DatapointPath path;  // direction 2 only
};

// The two list numbers of a component (its second version words; a Divo-Zovavez keeps its own
// pair); -1 becomes 0.
std::array<int, 2> DatapointListNumbers(const CComp& comp);

// The records of the list device, outgoing points first; no more than `limit`.
std::vector<DatapointRecord> CollectDatapointRecords(const CZinkoDoc& doc, const CComp& listDevice,
                                                     std::size_t limit);

// The path text of a sender on its channel through a Divo-Zovavez room, followed by the
// sender's own list numbers; empty when no Divo-Zovavez leads to it. `path` gets the values.
std::string FormatDatapointLine(const CZinkoDoc& doc, const CComp& listDevice, const CComp& sender,
                                std::uint32_t channel, DatapointPath* path);

// --- text form ---

// The list devices whose list is text (every type but 60, 62, 63 and 70).
bool IsTextDatapointList(int type);
// One line per record, no header line (UTF-8; the file holds its single-byte form).
std::string DatapointListText(const std::vector<DatapointRecord>& records);

// --- byte-image form ---

// What the image of a list device type is like.
struct DatapointImageKind {
    int mode = 1;  // record mode: 1, or 2 with the area triples and the area table
    std::uint32_t address = 0;
    std::uint32_t limit = 0;  // bytes
    bool extendedHeaderOptional = true;
    bool addressEditable = true;
};
// Nothing for the types whose list is text.
std::optional<DatapointImageKind> DatapointImageKindOf(int type);

struct DatapointImageOptions {
    int mode = 1;
    bool extendedHeader = false;
    std::uint32_t deviceAddress = 0;  // where the image goes in the device; 0 for a file
    std::uint32_t createdAt = 0;      // seconds since 1970-01-01 UTC
    std::tm createdLocal{};           // the same time as the extended header shows it
    std::string designation;          // typed in the settings dialog
};

// The area table of mode 2: one entry per distinct area named by the records' area paths.
std::vector<std::uint8_t> DatapointAreaTable(const CZinkoDoc& doc,
                                             const std::vector<DatapointRecord>& records);
// The whole image; empty for a record mode other than 1 or 2.
std::vector<std::uint8_t> BuildDatapointImage(const CZinkoDoc& doc, const CComp& listDevice,
                                              const std::vector<DatapointRecord>& records,
                                              const DatapointImageOptions& options);
// "ungefähre Download-Dauer: ..." for the records (the name entries are not counted).
std::string DatapointDownloadEstimate(const CZinkoDoc& doc,
                                      const std::vector<DatapointRecord>& records, int mode);
