/*
 * Turns a list device's connections into records and renders them as tab-separated text or as a
 * byte image. CollectDatapointRecords walks the target slots first and the sensor entries second;
 * for an incoming point FormatDatapointLine searches the room managers for a path, and finding one
 * makes the record's name entry 16 bytes longer. BuildDatapointImage works out all block positions
 * before it writes, so NameEntrySize, PutRecords and PutNameEntries must agree on the entry sizes.
 * Nothing is kept between calls: the functions read the project and return new values.
 */
#include "comm/DatapointList.h"

#include <algorithm>
#include <map>

#include "comm/DatapointListStringIds.h"
#include "comm/FirmwareDownload.h"
#include "comm/FirmwareStringIds.h"
#include "images/ImageEncoding.h"
#include "model/DeviceSettingsRules.h"
#include "model/DeviceTypes.h"
#include "model/DocServiceTextIds.h"
#include "model/ZinkoDoc.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/TextCodec.h"
#include "roommanager/RoomManagerObjects.h"

namespace {

using docsvc_text::kChannelA;
using docsvc_text::kChannelB;

// The list shows both Divo-Zovavez kinds under one type.
int ListedType(int type) {
    // The folding serves the listed number alone; the switches below test the unfolded type and
    // therefore name both 26 and 67.
    return type == 67 ? 26 : type;
}

std::string Text(int id) {
    return LoadString(id);
}

// Any channel other than 0 reads as B, so a sender with more than two channels needs its own text
// in DescribeSender.
std::string ChannelAB(std::uint32_t c) {
    return Text(c == 0 ? kChannelA : kChannelB);
}

// Whether the receiver's sensor table takes the list device's data point `point` on `channel`.
// Compared exactly: 255 is a data point here, not "any channel".
bool ReceivesFrom(const CComp& receiver, const CComp& listDevice, std::uint32_t point,
                  std::uint32_t channel) {
    // In a receiver's entry the sending side is Adress with ChannelSensor, and ChannelAktor is the
    // receiver's own channel. All three must match, so a target slot whose receiver lacks the
    // counterpart entry gives no record.
    return std::any_of(receiver.sensorEntries.begin(), receiver.sensorEntries.end(),
                       [&](const auto& e) {
                           return e->Adress == listDevice.id && e->ChannelSensor == point &&
                                  e->ChannelAktor == channel;
                       });
}

// The list device's data point at which it receives `channel` of the device `address`; 0 when
// it receives nothing from there.
int ListPointFrom(const CComp& listDevice, std::uint32_t address, std::uint32_t channel) {
    // The first matching entry wins when the device receives the same channel at several data
    // points.
    for (const auto& e : listDevice.sensorEntries) {
        if (e->Adress == address && e->ChannelSensor == channel) {
            return static_cast<int>(e->ChannelAktor);
        }
    }
    return 0;
}

// Fills one element per depth. The area number is kept even when no node is found; the key then
// stays 0, which DatapointAreaTable skips.
std::array<DatapointArea, 3> AreasOf(const CZinkoDoc& doc, const CComp& comp) {
    const std::array<int, 3> numbers{comp.area1, comp.area2, comp.area3};
    std::array<DatapointArea, 3> areas{};
    for (int depth = 0; depth < 3; ++depth) {
        areas[depth].number = numbers[depth];
        if (!doc.rootLevel || numbers[depth] == 0) continue;
        // Deeper numbers are passed as 0, so with areas 2, 5, 7 the three searches are (2, 0, 0),
        // (2, 5, 0) and (2, 5, 7).
        const CLevel* node = doc.rootLevel->FindByPath(numbers[0], depth >= 1 ? numbers[1] : 0,
                                                       depth >= 2 ? numbers[2] : 0);
        // A node of another depth is refused, because its key would be looked up in the wrong
        // depth's area map later.
        if (node && node->depth == depth + 1) {
            areas[depth].key = static_cast<std::uint16_t>(node->areaKey);
        }
    }
    return areas;
}

// Has the same nine fields as the text of FormatDatapointLine, with the seven path fields zero, so
// a reader can split both alike. Change the two formats together.
std::string NoPathText(const std::array<int, 2>& listNumbers) {
    return FormatV("#000#000#000#000#0#000#000#%03d#%03d#", listNumbers[0], listNumbers[1]);
}

// --- the points the list device sends ---

std::string OutgoingDescription(const CComp& receiver, std::uint32_t channel) {
    const int point = static_cast<int>(channel);
    // Types 22 and 28 use the opposite text when they are senders, see DescribeSender. A type not
    // named here gets an empty description, and its record name then ends with the blank.
    switch (receiver.type) {
        case 22:
            return Format(Text(dpl_text::kUsbToHm), point);
        case 28:
        case 59:
        case 60:
        case 63:
        case 70:
            return Format(Text(dpl_text::kHmToUsb), point);
        case 26:
        case 67:
            return Format(Text(dpl_text::kNamed),
                          RoomManagerPointText(receiver.roomManager, point));
        case 55:
            return Format(Text(dpl_text::kNamed), CHeizungsaktor::GetInputName(point));
        default:
            return {};
    }
}

// For the other types the record's channel is written as 0, although the connection itself was
// still matched on the real channel.
bool ListsTargetChannel(int type) {
    switch (type) {
        case 22:
        case 26:
        case 28:
        case 55:
        case 59:
        case 60:
        case 63:
        case 67:
        case 70:
            return true;
        default:
            return false;
    }
}

int OutgoingValue(const CComp& receiver, std::uint32_t channel) {
    // This fixed value depends on the receiver's function and not on the channel; the room manager
    // value below is looked up per channel.
    if (receiver.type == 27 && receiver.HasSensorFunction38Or39()) return 100;
    if (devicetypes::IsRoomManagerType(receiver.type)) {
        return GetRoomManagerIoFlag(receiver, static_cast<int>(channel));
    }
    return 0;
}

DatapointRecord OutgoingRecord(const CZinkoDoc& doc, const CComp& receiver, int slot,
                               std::uint32_t channel) {
    DatapointRecord r;
    // The target slot's index is itself the data point number, so the order of targetEntries must
    // not change between linking and listing.
    r.dataPoint = slot;
    r.name = receiver.GetName() + " " + OutgoingDescription(receiver, channel);
    r.id = receiver.id;
    r.type = ListedType(receiver.type);
    r.channel = ListsTargetChannel(receiver.type) ? static_cast<int>(channel) : 0;
    r.value = OutgoingValue(receiver, channel);
    r.direction = dpl::kOutgoing;
    r.listNumbers = DatapointListNumbers(receiver);
    // Paths are searched for senders alone, so an outgoing record carries the zero path and the
    // receiver's list numbers.
    r.pathText = NoPathText(r.listNumbers);
    r.areas = AreasOf(doc, receiver);
    return r;
}

// --- the points the list device receives ---

struct SenderPoint {
    std::string description;
    int value = 0;
};

// Operating mode 3 of a two-contact input leaves its channels unnamed.
SenderPoint ContactInput(std::int32_t operatingMode, std::uint32_t c) {
    // The mode is still returned as the value, so a nameless channel can be told apart in the
    // list.
    return {operatingMode == 3 ? std::string() : ChannelAB(c), operatingMode};
}

// Gives the description and the value byte for one sender channel. Channels count from 0; the
// texts that number them for the user add 1, while the data point texts print the number
// unchanged. An unknown type yields an empty text and 0.
SenderPoint DescribeSender(const CComp& s, std::uint32_t c) {
    using namespace docsvc_text;
    const int ch = static_cast<int>(c);
    switch (s.type) {
        case 2:
        case 48:
            return {Text(c == 0 ? kLeft : kRight), 0};
        case 3:
            return {Format(Text(kChannelNumber), ch + 1), 0};
        case 5:
            return {{}, s.raumcontroller.sendMode};
        case 19:
        case 20:
        case 29:
            return ContactInput(s.binareingang.operatingMode, c);
        case 68:
            return ContactInput(s.celvanaSensor.operatingMode, c);
        case 21:
            // Two channels make one pair, even is left and odd is right: channel 5 gives pair 3,
            // right.
            return {Format(Text(kPreselectionSide), ch / 2 + 1, Text(c % 2 == 0 ? kLeft : kRight)),
                    0};
        case 23:
            return {ChannelAB(c), c == 0 ? s.tempSensor.sendModeA : s.tempSensor.sendModeB};
        case 24:
            return {ChannelAB(c), c == 0 ? s.analogIn.field1 : s.analogIn.field2};
        case 51:
            return {Text(c == 0 ? kTemperatureWheel : kHumidity),
                    c == 0 ? s.rcFeuchte.sendMode : s.rcFeuchte.humiditySendMode};
        case 53:
            return {ChannelAB(c), 0};
        case 57:
            return {ChannelAB(c), s.bosCos.operatingMode};
        case 26:
        case 67:
            return {Format(Text(dpl_text::kNamed), RoomManagerPointText(s.roomManager, ch)),
                    GetRoomManagerIoFlag(s, ch)};
        case 28:
            return {Format(Text(dpl_text::kUsbToHm), ch), 0};
        case 22:
        case 59:
        case 60:
        case 63:
        case 69:
        case 70:
            return {Format(Text(dpl_text::kHmToUsb), ch), 0};
        case 49:
            // Six channels make one level: channel 8 gives position 3 on level 2.
            return {Format(Text(kPreselectionLevel), ch % 6 + 1, ch / 6 + 1), 0};
        case 50:
            return {Format(Text(kDisplayChannel), ch + 1), 0};
        case 54:
        case 62:
            return {Format(Text(dpl_text::kNamed), CZinkoDoc::DescribeChannel(&s, ch)), 0};
        case 65:
            // Any non-zero setting is listed as 1.
            return {{}, s.heizVentil.sendOwnTemperature != 0 ? 1 : 0};
        default:
            return {};
    }
}

DatapointRecord IncomingRecord(const CZinkoDoc& doc, const CComp& listDevice,
                               const CSensorEntry& e) {
    DatapointRecord r;
    // The entry belongs to the list device, so ChannelAktor is its own data point and
    // ChannelSensor the sender's channel, the reverse of the roles in ReceivesFrom.
    r.dataPoint = static_cast<int>(e.ChannelAktor);
    r.id = e.Adress;
    r.channel = static_cast<int>(e.ChannelSensor);
    r.direction = dpl::kIncoming;
    const CComp* sender = doc.FindCompById(e.Adress);
    // Type, value, areas and list numbers keep their zero defaults here, since there is no
    // component to read them from.
    if (!sender) {
        // A sender the project no longer holds: listed by its number only.
        r.name = doc.GetAddressName(e.Adress) + " ";
        r.pathText = NoPathText(r.listNumbers);
        return r;
    }
    const SenderPoint point = DescribeSender(*sender, e.ChannelSensor);
    r.name = doc.GetAddressName(e.Adress) + " " + point.description;
    r.type = ListedType(sender->type);
    r.value = point.value;
    r.listNumbers = DatapointListNumbers(*sender);
    r.areas = AreasOf(doc, *sender);
    // Fills r.path as well as the text. The direction set below must follow the result, because it
    // decides whether the image reserves and writes the path bytes.
    r.pathText = FormatDatapointLine(doc, listDevice, *sender, e.ChannelSensor, &r.path);
    if (r.pathText.empty()) {
        r.pathText = NoPathText(r.listNumbers);
    } else {
        r.direction = dpl::kIncomingWithPath;
    }
    return r;
}

// The room (0..5) of the Divo-Zovavez that takes the sender's channel as a room point; -1 none.
int RoomOfSender(const CComp& roomManager, const CComp& sender, std::uint32_t channel) {
    constexpr std::uint32_t kRoomPoint = 80;
    constexpr std::uint32_t kRooms = 6;
    constexpr std::uint32_t kActualTemperature = 12;
    // The room manager's own actual temperature needs no sensor entry and counts as room 0.
    if (&roomManager == &sender && channel == kActualTemperature) return 0;
    // The subtraction is unsigned, so one comparison checks both ends of 80 to 85: data point 83
    // gives room 3, while 79 wraps to a huge number and is refused. The first matching entry
    // decides the room.
    for (const auto& e : roomManager.sensorEntries) {
        if (e->Adress == sender.id && e->ChannelSensor == channel &&
            e->ChannelAktor - kRoomPoint < kRooms) {
            return static_cast<int>(e->ChannelAktor - kRoomPoint);
        }
    }
    return -1;
}

// The path through room n of the Divo-Zovavez; nothing when it links none of a, b, c, d.
std::optional<DatapointPath> PathThroughRoom(const CZinkoDoc& doc, const CComp& listDevice,
                                             const CComp& roomManager, int n) {
    constexpr int kHeatingDemand = 60;
    constexpr int kCoolingDemand = 70;
    constexpr int kOperatingMode = 90;
    constexpr int kHumidity = 160;
    DatapointPath p;
    // The room's demands sit at consecutive channels: for room 2 the list device is searched for
    // channels 62 and 72 of the room manager.
    p.a = ListPointFrom(listDevice, roomManager.id, kHeatingDemand + n);
    p.b = ListPointFrom(listDevice, roomManager.id, kCoolingDemand + n);
    std::uint32_t channel = 0;
    // Unlike a, b and d this is the sender's channel as FindSensorOfDataPoint reports it, not a
    // data point of the list device. It is stored before the next call reuses the variable.
    if (roomManager.FindSensorOfDataPoint(kOperatingMode + n, 0, channel) != 0) {
        p.c = static_cast<int>(channel);
    }
    const std::uint32_t humiditySender =
        roomManager.FindSensorOfDataPoint(kHumidity + n, 0, channel);
    // The humidity is followed in two hops: first who feeds the room, then where the list device
    // receives that same sender and channel. A sender absent from the project ends the search with
    // d at 0.
    if (humiditySender != 0 && doc.FindCompById(humiditySender)) {
        p.d = ListPointFrom(listDevice, humiditySender, channel);
    }
    // The room's identity is filled in after this test, so a returned path has at least one link.
    if (p.a == 0 && p.b == 0 && p.c == 0 && p.d == 0) return std::nullopt;
    p.roomManagerId = roomManager.id;
    p.listNumber = DatapointListNumbers(roomManager)[0];
    p.room = n;
    return p;
}

// --- the byte image ---

std::size_t NameEntrySize(int mode, int direction) {
    // Size of one name entry. Mode 1 is 53 name bytes, two list numbers and a filler, 56 in all;
    // mode 2 has nine area bytes in place of the filler, 64 in all. A path makes them 72 and 80.
    // PutRecords stores the size in one byte, so it must stay below 256.
    constexpr std::size_t kPathBytes = 16;
    const std::size_t base = mode == 1 ? 56 : 64;
    return base + (direction == dpl::kIncomingWithPath ? kPathBytes : 0);
}

std::size_t NameEntriesSize(const std::vector<DatapointRecord>& records, int mode) {
    std::size_t size = 0;
    for (const auto& r : records) size += NameEntrySize(mode, r.direction);
    return size;
}

void PutHeader(ImageBytes image, std::size_t count, const DatapointImageOptions& o,
               std::uint32_t namePointer) {
    ImagePutByte(image, o.mode, 0);
    ImagePutByte(image, 8, 1);
    ImagePutU32(image, o.createdAt, 2);
    // The size covers all blocks, so the image must already have its final length when this runs.
    ImagePutU16(image, static_cast<std::uint16_t>(image.size()), 6);
    // The count is split with its upper four bits first: 300 records are written as 1 and 44.
    // BuildDatapointImage caps the count at 4095 so that twelve bits suffice.
    ImagePutByte(image, static_cast<int>(count >> 8 & 0x0F), 8);
    ImagePutByte(image, static_cast<int>(count & 0xFF), 9);
    ImagePutByte(image, 0, 10);
    ImagePutByte(image, o.extendedHeader ? static_cast<int>(dpl::kExtendedHeaderSize) : 0, 11);
    ImagePutU32(image, namePointer, 12);
}

void PutRecords(ImageBytes image, const std::vector<DatapointRecord>& records,
                const DatapointImageOptions& o) {
    // Offsets count from the header's name pointer, which points at the extended header if there
    // is one. The first entry is then at 120, and a following one after a 56-byte entry is at 176.
    std::uint32_t offset = o.extendedHeader ? dpl::kExtendedHeaderSize : 0;
    std::size_t at = dpl::kHeaderSize;
    for (const auto& r : records) {
        const std::size_t entry = NameEntrySize(o.mode, r.direction);
        ImagePutU16(image, static_cast<std::uint16_t>(r.dataPoint), at);
        ImagePutU32(image, r.id, at + 2);
        ImagePutU16(image, static_cast<std::uint16_t>(r.type), at + 6);
        ImagePutByte(image, r.channel, at + 8);
        ImagePutByte(image, r.value, at + 9);
        ImagePutByte(image, r.direction, at + 10);
        ImagePutByte(image, static_cast<int>(entry), at + 11);
        ImagePutU32(image, offset, at + 12);
        offset += static_cast<std::uint32_t>(entry);
        at += dpl::kRecordSize;
    }
}

// The type block of the extended header: the network identity of the two network devices.
void PutTypeBlock(ImageBytes image, const CComp& device, std::size_t at) {
    // Offsets are relative to the block. Both types put the IPv4 address at 22 and a flag byte at
    // 28; for other types the block stays zero from the image's initial fill.
    if (device.type == 63) {
        const CBasicController& b = device.basicController;
        for (std::size_t i = 0; i < 4; ++i) ImagePutByte(image, b.ipAddress[i], at + 22 + i);
        ImagePutByte(image, b.useDhcp != 0 ? 1 : 0, at + 28);
    } else if (device.type == 70) {
        const CEthernetCI& e = device.ethernetCI;
        for (std::size_t i = 0; i < 6; ++i) ImagePutByte(image, e.macAddress[i], at + i);
        for (std::size_t g = 0; g < CEthernetCI::kIpv6Groups; ++g) {
            // The groups are stored high byte first, the usual network order of an IPv6 address,
            // unlike the other words of the image.
            ImagePutU16BigEndian(image, e.ipv6Address[g], at + 6 + 2 * g);
        }
        for (std::size_t i = 0; i < 4; ++i) ImagePutByte(image, e.ipAddress[i], at + 22 + i);
        // The image has its own bit layout, so the device's flags are translated one by one rather
        // than copied.
        int flags = 0;
        if (e.flags & CEthernetCI::kFlagIpv6) flags |= 2;
        if (e.flags & CEthernetCI::kFlagRoutingAllowed) flags |= 8;
        if (e.flags & CEthernetCI::kFlagEthernetNode) flags |= 16;
        if (device.aux27 != 0) flags |= 4;  // "RF-Routing?"
        ImagePutByte(image, flags, at + 28);
    }
}

void PutExtendedHeader(ImageBytes image, std::size_t at, const CZinkoDoc& doc, const CComp& device,
                       const DatapointImageOptions& o, std::size_t areaTableSize,
                       std::uint32_t areaTableAddress) {
    // The formatted time has 19 characters and needs the twentieth byte for its terminator. The
    // terminator is not copied; a blank takes that place in the image.
    char time[20] = {};
    std::strftime(time, sizeof time, "%d.%m.%Y %H:%M:%S", &o.createdLocal);
    std::copy_n(time, std::min<std::size_t>(std::char_traits<char>::length(time), 19),
                image.begin() + static_cast<std::ptrdiff_t>(at));
    ImagePutByte(image, ' ', at + 19);
    ImagePutString(image, o.designation, at + 20, 12);
    ImagePutU16(image, CZinkoDoc::kFileVersion, at + 32);
    ImagePutString(image, doc.title, at + 34, 22);
    ImagePutU32(image, device.id, at + 56);
    ImagePutString(image, device.GetName(), at + 60, 22);
    PutTypeBlock(image, device, at + 82);
    // In mode 1 there is no area table, and these six bytes stay zero.
    if (o.mode == 2) {
        ImagePutU16(image, static_cast<std::uint16_t>(areaTableSize), at + 114);
        ImagePutU32(image, areaTableAddress, at + 116);
    }
}

// Writes the entries in record order, the order in which PutRecords handed out the offsets.
void PutNameEntries(ImageBytes image, std::size_t at, const std::vector<DatapointRecord>& records,
                    int mode) {
    constexpr std::size_t kNameField = dpl::kNameChars + 1;
    for (const auto& r : records) {
        ImagePutString(image, r.name, at, kNameField);
        std::size_t p = at + kNameField;
        ImagePutByte(image, r.listNumbers[0], p++);
        ImagePutByte(image, r.listNumbers[1], p++);
        if (mode == 1) {
            ImagePutByte(image, 0, p++);
        } else {
            // Three bytes per depth, the number and then the key, written for unused depths too so
            // that the entry keeps its fixed size.
            for (const DatapointArea& area : r.areas) {
                ImagePutByte(image, area.number, p);
                ImagePutU16(image, area.key, p + 1);
                p += 3;
            }
        }
        if (r.direction == dpl::kIncomingWithPath) {
            const DatapointPath& path = r.path;
            // Ten of the 16 path bytes are used and the rest stay zero. Here d follows c directly,
            // whereas the text form puts it after the list number.
            for (int v : {path.a, path.b, path.c, path.d}) ImagePutByte(image, v, p++);
            ImagePutU32(image, path.roomManagerId, p);
            ImagePutByte(image, path.listNumber, p + 4);
            ImagePutByte(image, path.room, p + 5);
        }
        // Advances by the computed size and not by the bytes written, which skips the unused path
        // bytes and keeps the entry in step with its offset.
        at += NameEntrySize(mode, r.direction);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------

std::array<int, 2> DatapointListNumbers(const CComp& comp) {
    std::array<int, 2> numbers{comp.hwWord1, comp.hwWord2};
    if (devicetypes::IsRoomManagerType(comp.type)) {
        // A room manager's own pair replaces the version words entirely, even where it holds -1,
        // which becomes 0 below.
        numbers = {comp.roomManager.hardwareVersion[0], comp.roomManager.hardwareVersion[1]};
    }
    for (int& n : numbers) {
        if (n == -1) n = 0;
    }
    return numbers;
}

std::vector<DatapointRecord> CollectDatapointRecords(const CZinkoDoc& doc, const CComp& listDevice,
                                                     std::size_t limit) {
    std::vector<DatapointRecord> records;
    // One slot can give several records, one for each component that has the matching entry, and
    // none if no component has it. The pointers in the slot and entry lists must not be null.
    for (std::size_t slot = 0; slot < listDevice.targetEntries.size(); ++slot) {
        const CTargetEntry& target = *listDevice.targetEntries[slot];
        if (!target.HoldsTarget()) continue;
        for (const auto& receiver : doc.comps) {
            // Tested before each append, so the result can reach the limit but not pass it.
            // Outgoing points come first and can therefore crowd out incoming ones.
            if (records.size() >= limit) return records;
            if (!ReceivesFrom(*receiver, listDevice, static_cast<std::uint32_t>(slot),
                              target.ChannelTarget)) {
                continue;
            }
            records.push_back(
                OutgoingRecord(doc, *receiver, static_cast<int>(slot), target.ChannelTarget));
        }
    }
    for (const auto& entry : listDevice.sensorEntries) {
        if (records.size() >= limit) return records;
        // An address of 0 marks an entry without a sender.
        if (entry->Adress == 0) continue;
        records.push_back(IncomingRecord(doc, listDevice, *entry));
    }
    return records;
}

std::string FormatDatapointLine(const CZinkoDoc& doc, const CComp& listDevice, const CComp& sender,
                                std::uint32_t channel, DatapointPath* path) {
    // The first room manager with a usable link wins, so the project's component order decides
    // between several. One that takes the sender but has no link to the list device is passed
    // over. If none fits, the caller's path is left untouched.
    for (const auto& comp : doc.comps) {
        if (!devicetypes::IsRoomManagerType(comp->type)) continue;
        const int room = RoomOfSender(*comp, sender, channel);
        if (room < 0) continue;
        const std::optional<DatapointPath> found = PathThroughRoom(doc, listDevice, *comp, room);
        if (!found) continue;
        if (path) *path = *found;
        const std::array<int, 2> own = DatapointListNumbers(sender);
        // The order is a, b, c, room, room manager number, its list number, d, then the sender's
        // own numbers. With a 5, c 1, room 2, number 1234 and list number 3, the text starts with
        // #005#000#001#002#1234#003#000#.
        return FormatV("#%03d#%03d#%03d#%03d#%u#%03d#%03d#", found->a, found->b, found->c,
                       found->room, found->roomManagerId, found->listNumber, found->d) +
               FormatV("%03d#%03d#", own[0], own[1]);
    }
    return {};
}

bool IsTextDatapointList(int type) {
    return !DatapointImageKindOf(type).has_value();
}

std::string DatapointListText(const std::vector<DatapointRecord>& records) {
    std::string text;
    for (const auto& r : records) {
        // Both incoming directions are written as 1, since the path column already tells them
        // apart. Each line ends with a tab before the line break.
        text +=
            FormatV("%d\t%s\t%u\t%d\t%d\t%d\t%d\t%s\t\n", r.dataPoint, r.name.c_str(), r.id, r.type,
                    r.channel, r.value, r.direction == dpl::kOutgoing ? 0 : 1, r.pathText.c_str());
    }
    return text;
}

// Decides between text and image for the whole program: a type added here stops being a text list.
// Mode 2 kinds must keep the extended header mandatory, because it alone holds the area table's
// size and address.
std::optional<DatapointImageKind> DatapointImageKindOf(int type) {
    switch (type) {
        case 60:
            return DatapointImageKind{1, 3200, 1800, true, true};
        case 62:
            return DatapointImageKind{1, 0x80010000, 32768, true, false};
        case 63:
            return DatapointImageKind{2, 3200, 1800, false, true};
        case 70:
            return DatapointImageKind{2, 0x80010000, 26624, false, true};
        default:
            return std::nullopt;
    }
}

std::vector<std::uint8_t> DatapointAreaTable(const CZinkoDoc& doc,
                                             const std::vector<DatapointRecord>& records) {
    constexpr std::size_t kMaxAreaName = 39;
    // Keys of all depths in one word-keyed map, as the device looks them up.
    std::map<std::uint16_t, const CArea*> areas;
    for (const auto& r : records) {
        for (int depth = 0; depth < 3; ++depth) {
            const std::uint16_t key = r.areas[depth].key;
            // A key already found is not looked up again, so if two depths share a key, the area
            // met first stays. A key without an area gets no entry.
            if (key == 0 || areas.count(key)) continue;
            if (const CArea* area = doc.areaMaps[depth].Lookup(key)) areas[key] = area;
        }
    }
    std::vector<std::uint8_t> table;
    for (const auto& [key, area] : areas) {
        // Converted before it is cut, so that the 39 limit counts output bytes and cannot split a
        // multi-byte character.
        std::string name = ToSingleByte(area->name);
        if (name.size() > kMaxAreaName) name.resize(kMaxAreaName);
        table.push_back(static_cast<std::uint8_t>(key & 0xFF));
        table.push_back(static_cast<std::uint8_t>(key >> 8));
        // The length covers the whole entry: two key bytes, this byte, the name and the closing
        // zero. A five-letter name gives 9, and the longest possible is 43.
        table.push_back(static_cast<std::uint8_t>(name.size() + 4));
        table.insert(table.end(), name.begin(), name.end());
        table.push_back(0);
    }
    return table;
}

std::vector<std::uint8_t> BuildDatapointImage(const CZinkoDoc& doc, const CComp& listDevice,
                                              const std::vector<DatapointRecord>& records,
                                              const DatapointImageOptions& options) {
    if (options.mode != 1 && options.mode != 2) return {};
    const std::size_t count = std::min(records.size(), dpl::kMaxImageRecords);
    // The sizes, offsets and area table must all come from this shortened list; taking any of them
    // from the full one would shift the blocks behind it.
    const std::vector<DatapointRecord> listed(records.begin(),
                                              records.begin() + static_cast<std::ptrdiff_t>(count));
    const std::vector<std::uint8_t> areaTable =
        options.mode == 2 ? DatapointAreaTable(doc, listed) : std::vector<std::uint8_t>{};
    const std::size_t extended = options.extendedHeader ? dpl::kExtendedHeaderSize : 0;
    // Two outgoing records in mode 1 with the extended header put it at 48, the names at 168 and
    // the end at 280.
    const std::size_t namesAt = dpl::kHeaderSize + dpl::kRecordSize * count;
    const std::size_t namesSize = NameEntriesSize(listed, options.mode);
    const std::size_t areaTableAt = namesAt + extended + namesSize;

    // The zero fill matters: the writers skip reserved bytes and rely on finding them zero.
    std::vector<std::uint8_t> image(areaTableAt + areaTable.size(), 0);
    // Pointers are absolute device addresses. In the example above an image for address 3200 gets
    // the name pointer 3248; with address 0 they count from the image's start.
    const auto namePointer = static_cast<std::uint32_t>(namesAt + options.deviceAddress);
    PutHeader(image, count, options, namePointer);
    PutRecords(image, listed, options);
    if (options.extendedHeader) {
        const auto areaTableAddress =
            static_cast<std::uint32_t>(namePointer + dpl::kExtendedHeaderSize + namesSize);
        PutExtendedHeader(image, namesAt, doc, listDevice, options, areaTable.size(),
                          areaTableAddress);
    }
    PutNameEntries(image, namesAt + extended, listed, options.mode);
    std::copy(areaTable.begin(), areaTable.end(),
              image.begin() + static_cast<std::ptrdiff_t>(areaTableAt));
    return image;
}

std::string DatapointDownloadEstimate(const CZinkoDoc& doc,
                                      const std::vector<DatapointRecord>& records, int mode) {
    constexpr std::size_t kFixedBytes = 136;  // header and extended header
    // Counts 16 bytes per record plus the table: 100 records in mode 1 give 1736 bytes. The
    // extended header is included even if the user later leaves it out.
    const std::size_t areaTable = mode == 2 ? DatapointAreaTable(doc, records).size() : 0;
    const std::size_t size = dpl::kRecordSize * records.size() + areaTable + kFixedBytes;
    return Format(LoadString(firmware_text::kDuration),
                  DownloadDurationText(size, firmware::kDeviceBytesPerMinute));
}
