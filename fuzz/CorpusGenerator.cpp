// Writes the seed inputs of the fuzz targets into <folder>/<target>/: projects whose components
// hold sensor, target, routing and neighbour tables, the same records as archive inputs,
// telegrams and gateway frames that the project's components send, HID report descriptors, and
// device memories (built for every type, and those of the fixture projects' devices when the
// fixtures folder is given).
// scripts/make-fuzz-corpus.sh runs it and adds the project fixtures.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzServices.h"
#include "FuzzSupport.h"
#include "comm/IrdaDownload.h"
#include "images/ParameterImage.h"
#include "images/RoomManagerImage.h"
#include "images/RoomManagerLayout.h"
#include "model/Comp.h"
#include "model/DeviceTypes.h"
#include "model/Level.h"
#include "model/LoadBlocks.h"
#include "model/TelegramTypes.h"
#include "model/Topology.h"
#include "platform/Archive.h"
#include "platform/Crc16.h"

namespace {

using fuzz::Bytes;
namespace fs = std::filesystem;

fs::path g_root;
int g_written = 0;

void Write(const std::string& target, const std::string& name, const Bytes& bytes) {
    const fs::path dir = g_root / target;
    fs::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    ++g_written;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// --- projects and archive records ---

// Device types whose components the project may hold, including the ones with embedded data.
constexpr int kTypes[] = {1,  2,  3,  5,  16, 17, 18, 19, 23, 24, 25, 26, 50, 51, 53,
                          54, 55, 56, 57, 58, 62, 63, 65, 66, 67, 68, 69, 70, 71};

void AddOneOfEveryType(CZinkoDoc& doc) {
    std::uint32_t serial = 0x00020000;
    for (const int type : kTypes) {
        auto comp = std::make_unique<CComp>(doc.Services(), type, ++serial, true, 0);
        comp->name = "Typ " + std::to_string(type);
        doc.comps.push_back(std::move(comp));
    }
}

// The parameter images make up most of a component's record; a record without them is read as
// one with an empty image, so the seeds stay small enough for many runs a second.
void DropImages(CZinkoDoc& doc) {
    for (auto& comp : doc.comps) {
        comp->parameterImage.clear();
        comp->thirdImage.clear();
    }
}

void WriteProjects() {
    CZinkoDoc empty(true, FuzzServices());
    Write("ProjectOpenFuzz", "empty.vyr", empty.WriteProjectBytes());
    CZinkoDoc tables(true, FuzzServices());
    fuzz::AddComponentsWithTables(tables);
    Write("ProjectOpenFuzz", "tables.vyr", tables.WriteProjectBytes());
    DropImages(tables);
    Write("ProjectOpenFuzz", "tables-small.vyr", tables.WriteProjectBytes());
    CZinkoDoc every(true, FuzzServices());
    fuzz::AddComponentsWithTables(every);
    AddOneOfEveryType(every);
    DropImages(every);
    Write("ProjectOpenFuzz", "every-type-small.vyr", every.WriteProjectBytes());
}

// Mode byte of ArchiveFuzz for its model reader `index`, the file version, then the records.
Bytes ArchiveInput(int index, const Bytes& records) {
    const auto version = static_cast<std::uint16_t>(CZinkoDoc::kFileVersion);
    return Cat({{static_cast<std::uint8_t>(1 | (index << 1)), static_cast<std::uint8_t>(version),
                 static_cast<std::uint8_t>(version >> 8)},
                records});
}

template <class T>
Bytes Records(const std::vector<std::unique_ptr<T>>& items) {
    CArchive ar;
    ar.fileVersion = CZinkoDoc::kFileVersion;
    ar.WriteObjectArray(items);
    std::map<std::uint16_t, std::unique_ptr<CArea>> areas;
    areas[16385] = std::make_unique<CArea>("Haus", 1, 16385);
    areas[16386] = std::make_unique<CArea>("Garage", 1, 16386);
    ar.WriteWordMap(areas);
    return ar.Bytes();
}

template <class T>
std::vector<std::unique_ptr<T>> Copies(const std::vector<std::unique_ptr<T>>& items) {
    std::vector<std::unique_ptr<T>> copies;
    for (const auto& item : items) {
        copies.push_back(std::make_unique<T>());
        copies.back()->CopyFrom(*item);
    }
    return copies;
}

void WriteArchiveRecords() {
    Write("ArchiveFuzz", "generic.bin",
          {0,   1,   0,   0,   0,   1,   'a', 1, 0,   0xFF, 0xFF, 1, 0, 8, 0, 'F',
           'u', 'z', 'z', 'N', 'o', 'd', 'e', 1, 'b', 0,    0,    0, 0, 0, 0});
    CZinkoDoc doc(true, FuzzServices());
    fuzz::AddComponentsWithTables(doc);
    AddOneOfEveryType(doc);
    DropImages(doc);
    Write("ArchiveFuzz", "comps.bin", ArchiveInput(0, Records(doc.comps)));

    std::vector<std::unique_ptr<CLevel>> levels;
    levels.push_back(std::make_unique<CLevel>(2, 1, 16385, nullptr, nullptr));
    levels.back()->children.push_back(std::make_unique<CLevel>(3, 2, 24577, nullptr, nullptr));
    Write("ArchiveFuzz", "levels.bin", ArchiveInput(1, Records(levels)));
    std::vector<std::unique_ptr<CArea>> areas;
    areas.push_back(std::make_unique<CArea>("Erdgeschoss", 2, 24577));
    Write("ArchiveFuzz", "areas.bin", ArchiveInput(2, Records(areas)));

    const CComp& button = *doc.comps[1];
    Write("ArchiveFuzz", "sensor-entries.bin",
          ArchiveInput(5, Records(Copies(doc.comps[0]->sensorEntries))));
    Write("ArchiveFuzz", "target-entries.bin",
          ArchiveInput(6, Records(Copies(button.targetEntries))));
    Write("ArchiveFuzz", "routing-entries.bin",
          ArchiveInput(7, Records(Copies(doc.comps[4]->routingEntries))));
    Write("ArchiveFuzz", "neighbour-entries.bin",
          ArchiveInput(8, Records(Copies(doc.comps[0]->neighbourEntries))));
}

// --- telegrams and frames ---

// Encoded telegrams that the project's components could send: announcements, memory and
// checksum answers, neighbour reports, user events, routed ones.
std::vector<Bytes> Telegrams() {
    std::vector<Bytes> telegrams;
    auto add = [&](int msgType, int msgClass, int origin, std::uint32_t serial, auto setPayload) {
        CMsg msg(msgType, msgClass, 0, 0, origin, 0, serial, 0, CMsg::kToolSerial, 0, 0, 1, 60,
                 NO_DATA);
        setPayload(msg);
        if (msg.Encode(FuzzServices().State(), false)) telegrams.push_back(msg.raw);
    };
    const Bytes image = {1, 2, 3, 4, 5, 6, 7, 8};
    for (const std::uint32_t serial : fuzz::kSerials) {
        add(MSG_ALLIVE, kClassDirect, 1, serial, [](CMsg&) {});
        add(MSG_GET_EEPROM, kClassDirect, 1, serial,
            [&](CMsg& m) { m.SetMemoryPayload(MEMORY, 0, 0x100, 8, &image, 0); });
        add(MSG_GET_EEPROM, kClassRouted, 1, serial,
            [&](CMsg& m) { m.SetMemoryPayload(MEMORY32, 0, 0x10, 8, &image, 0); });
        add(MSG_GET_CRC, kClassDirect, 1, serial, [&](CMsg& m) {
            const Bytes crc = {0x00, 0x01, 0x10, 0x34, 0x12};
            m.SetPayload(MEMORY, 0, &crc);
        });
        add(20, kClassDirect, 1, serial, [&](CMsg& m) {
            const Bytes report = {0x02, 0x00, 0x01, 0x00, 70};
            m.SetPayload(MEMORY, 0, &report);
        });
        add(MSG_SWITCH_ON, kClassBroadcast, kOriginUserEvent, serial,
            [](CMsg& m) { m.SetPayloadByte(DATA_TYPE_UCHAR, 1, 1); });
        add(MSG_STATUS, kClassWaylist, 1, serial,
            [](CMsg& m) { m.SetPayloadByte(PROZENT, 0, 50); });
    }
    return telegrams;
}

// How many of the telegrams the receive side decodes as valid: seeds it refuses reach little.
std::size_t CountDecodable(const std::vector<Bytes>& telegrams) {
    std::size_t valid = 0;
    for (const Bytes& telegram : telegrams) {
        const Bytes body(telegram.begin(), telegram.end() - 2);
        if (CMsg::FromFrame(fuzz::FrameAroundTelegram(body), false)->valid) ++valid;
    }
    return valid;
}

Bytes WithoutCrc(const Bytes& telegram) {
    return Bytes(telegram.begin(), telegram.end() - 2);
}

std::vector<Bytes> GatewayNotices() {
    return {{0x5A, 6, 2, 0x10, 1, 0xA5},
            {0x5A, 8, 54, 0, 3, 0, 0, 0xA5},
            {0x5A, 8, 54, 0, 4, 0, 0, 0xA5},
            {0x5A, 7, 49, 1, 2, 3, 0xA5}};
}

void WriteTelegramInputs(const std::vector<Bytes>& telegrams) {
    int n = 0;
    for (const Bytes& telegram : telegrams) {
        const std::string name = "telegram-" + std::to_string(++n);
        Write("TelegramFuzz", name + ".bin", WithoutCrc(telegram));
        Write("TelegramFuzz", name + "-frame.bin", fuzz::FrameAroundTelegram(WithoutCrc(telegram)));
    }
}

// ReceiveFuzz inputs: every header variant with the telegrams in the checksum-fixing form, and
// the raw line of frames and notices over both transports.
void WriteReceiveInputs(const std::vector<Bytes>& telegrams) {
    Bytes fixing, line;
    for (const Bytes& telegram : telegrams) {
        const Bytes body = WithoutCrc(telegram);
        fixing.push_back(static_cast<std::uint8_t>(body.size()));
        fixing.insert(fixing.end(), body.begin(), body.end());
        const Bytes frame = fuzz::FrameAroundTelegram(body);
        line.insert(line.end(), frame.begin(), frame.end());
    }
    for (const Bytes& notice : GatewayNotices())
        line.insert(line.end(), notice.begin(), notice.end());
    for (int header = 0; header < 32; ++header) {
        const auto h = static_cast<std::uint8_t>(header);
        Write("ReceiveFuzz", "fixed-" + std::to_string(header) + ".bin",
              Cat({{static_cast<std::uint8_t>(h | fuzz::kFixChecksums)}, fixing}));
    }
    for (const std::uint8_t header : {0, 1, 2 | 16, 1 | 4 | 16}) {
        Write("ReceiveFuzz", "line-" + std::to_string(header) + ".bin", Cat({{header}, line}));
    }
}

void WriteHidDescriptors() {
    const Bytes gateway = fuzz::GatewayReportDescriptor();
    Write("HidDescriptorFuzz", "gateway.bin", gateway);
    Bytes numbered = gateway;
    numbered.insert(numbered.begin() + 7, {0x85, 0x01});  // report id 1
    Write("HidDescriptorFuzz", "numbered.bin", numbered);
    Bytes pushPop = gateway;
    pushPop.insert(pushPop.begin() + 7, {0xA4, 0x75, 0x10, 0xB4});  // push, size 16, pop
    Write("HidDescriptorFuzz", "push-pop.bin", pushPop);
    Write("HidDescriptorFuzz", "long-item.bin", Cat({{0xFE, 2, 0x10, 0xAA, 0xBB}, gateway}));
}

// --- firmware files with the target memory they go into ---

// An RFP file for a type-16 device of hardware 0: the length word, the 60-character header, filler
// and the CRC that makes the image's own checksum 0.
Bytes FirmwareFile(std::size_t imageLength) {
    std::string header(60, '.');
    header.replace(0, 2, "10");
    for (std::size_t pos : {9u, 12u, 18u}) header.replace(pos, 2, "00");
    for (std::size_t pos : {15u, 21u}) header.replace(pos, 2, "1F");
    header[59] = '#';
    Bytes image(header.begin(), header.end());
    while (image.size() + 2 < imageLength) image.push_back(static_cast<std::uint8_t>(image.size()));
    const std::uint16_t crc = Crc16(image.data(), image.size());
    image.push_back(static_cast<std::uint8_t>(crc));
    image.push_back(static_cast<std::uint8_t>(crc >> 8));
    const auto length = static_cast<std::uint32_t>(image.size());
    return Cat(
        {{static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8), 0, 0}, image});
}

// Flags, start address 0x2000, the target part (a bootloader head, the table with slot 1 active
// at 0x2000 and slot 4 at 0x9000, their length words), then the file.
void WriteFirmwareInputs() {
    Bytes target = {8, 0, 0, 0};  // a bootloader of 4 code bytes, checksum 0
    Bytes table(160, 0);
    table[32] = 0x40;
    table[32 + 9] = 0x20;
    table[128] = 0x40;
    table[128 + 9] = 0x90;
    target.insert(target.end(), table.begin(), table.end());
    target.insert(target.end(), {0x00, 0x04, 0, 0, 0x10, 0, 0, 0});
    for (std::uint8_t flags : {0, 1, 2, 3, 4 * 5}) {
        const Bytes input = Cat({{flags, 0x00, 0x20, 0x00, 0x00},
                                 {static_cast<std::uint8_t>(target.size()), 0},
                                 target,
                                 FirmwareFile(flags == 2 ? 300 : 1000)});
        Write("FirmwareFuzz", "download-" + std::to_string(flags) + ".bin", input);
    }
}

}  // namespace

// Software files for the infrared download: a header ending in "#", then per part a text with its
// length byte and blocks of a 3-byte address and 256 data bytes.
Bytes SoftwareFile(bool twoParts) {
    Bytes out(irda::kHeaderSize, ' ');
    out[0] = 37;
    out[5] = twoParts ? 1 : 0;
    out[8] = 0;
    out[9] = 255;
    out[irda::kHeaderSize - 1] = '#';
    auto part = [&out](const std::string& text, std::initializer_list<std::uint32_t> addresses) {
        out.push_back(static_cast<std::uint8_t>(text.size()));
        out.insert(out.end(), text.begin(), text.end());
        for (const std::uint32_t address : addresses) {
            for (int i = 0; i < 3; ++i)
                out.push_back(static_cast<std::uint8_t>(address >> (8 * i)));
            for (std::size_t i = 0; i < irda::kBlockSize; ++i)
                out.push_back(static_cast<std::uint8_t>(address + i));
        }
    };
    if (twoParts) {
        part("3,1,", {0x3DD00, irda::kFirstPartEnd});
        part("37,2,", {0x2000, 0x2100});
    } else {
        part("37,2,", {0x2000, 0x2100, 0x2200});
    }
    return out;
}

void WriteSoftwareFiles() {
    Write("IrdaSoftwareFuzz", "one-part.rm", SoftwareFile(false));
    Write("IrdaSoftwareFuzz", "two-parts.rm", SoftwareFile(true));
}

// A tree of three depths with its names, the same tree as a first-version file, and a library.
void WriteTopologyInputs() {
    CZinkoDoc doc(true, FuzzServices());
    CLevel& root = *doc.rootLevel;
    CLevel* house = root.AddChild(doc.FindOrAddArea(1, "Haus", true));
    CLevel* floor = house->AddChild(doc.FindOrAddArea(2, "Erdgeschoss", true));
    floor->AddChild(doc.FindOrAddArea(3, "Küche", true));
    floor->AddChild(-1);
    root.AddChild(doc.FindOrAddArea(1, "Garage", true));
    Write("TopologyFuzz", "tree.top", WriteTopologyBytes(root, doc.areaMaps));
    CArchive treeOnly;
    root.Serialize(treeOnly);
    Write("TopologyFuzz", "tree-version1.top", treeOnly.Bytes());
    Write("TopologyFuzz", "location.ini", WriteAreaLibraryBytes(doc.areaMaps));
}

// Phone-maker files of the three versions: makers with models, a version-1 model lacking its last
// four values, a "NOKEY" phone, a value beginning with "." and lines ending in tabs or CR LF.
Bytes PhoneModelLines(const std::string& name, int values, const std::string& separator) {
    std::string text = name + separator;
    for (int i = 0; i < values; ++i) {
        std::string value = "AT+C" + std::to_string(i);
        if (i == 6) value = "ATDxxx";
        if (i == 7) value = ".";
        if (i == 12) value = "NOKEY";
        if (i == 13) value = "7";
        text += value + separator;
    }
    return Bytes(text.begin(), text.end());
}

Bytes PhoneFile(const std::string& head, int version, const std::string& separator) {
    const int values = version == 1 ? 12 : 16;
    const std::string start = head + separator + "2" + separator;
    Bytes file(start.begin(), start.end());
    for (const char* maker : {"Nokia", "Siemens"}) {
        const std::string lines = std::string(maker) + separator + "2" + separator;
        file = Cat({file, Bytes(lines.begin(), lines.end()),
                    PhoneModelLines(std::string(maker) + " A", values, separator),
                    PhoneModelLines(std::string(maker) + " B", values, separator)});
    }
    return file;
}

void WritePhoneMakerFiles() {
    Write("PhoneMakerFuzz", "version3.txt", PhoneFile("3\nHandy-File 3.2", 3, "\n"));
    Write("PhoneMakerFuzz", "version2-crlf.txt", PhoneFile("2", 2, "\r\n"));
    Write("PhoneMakerFuzz", "version1-tabs.txt", PhoneFile("1", 1, "\t"));
    const std::string empty = "2\n0\n";
    Write("PhoneMakerFuzz", "no-makers.txt", Bytes(empty.begin(), empty.end()));
}

// Divo-Zovavez images as a device of either type holds them, for several software versions and
// character sets: built from a new device's configuration, with the identification the device
// reports. The leading 0 tells the target to take the image as it stands.
void WriteRoomManagerImages() {
    for (const int type : {26, 67}) {
        for (const int version : {30, 31, 36, 37, 39}) {
            for (const int characterSet : {0, 3, 8, 12}) {
                CComp comp(FuzzServices(), type, 0x30000, true, 0);
                comp.roomManager.softwareVersion[0] = version;
                comp.roomManager.characterSet = characterSet;
                BuildRoomManagerImage(FuzzServices(), comp);
                Bytes image = comp.parameterImage;
                if (image.size() <= rmimage::kCharacterSetAddress) continue;
                image[rmimage::kSoftwareVersionAddress] = static_cast<std::uint8_t>(version);
                image[rmimage::kCharacterSetAddress] = static_cast<std::uint8_t>(characterSet);
                Write("RoomManagerImageFuzz",
                      "type" + std::to_string(type) + "-v" + std::to_string(version) + "-cs" +
                          std::to_string(characterSet) + ".bin",
                      Cat({{0}, image}));
            }
        }
    }
}

namespace {

// --- device memories for the read-in ---

// The memory decoder's input: type byte, control byte (as it stands, the device never stops
// answering), the memory without its trailing zeros (the target fills them in again).
Bytes DeviceMemoryInput(int type, Bytes memory) {
    while (!memory.empty() && memory.back() == 0) memory.pop_back();
    return Cat({{static_cast<std::uint8_t>(type), 0x3F}, memory});
}

// The identification a device reports, on the image built from a component's settings.
Bytes BuiltMemory(CComp& comp) {
    comp.pendingMask = loadblocks::kAll;
    ApplyLoadRules(FuzzServices(), comp);
    BuildParameterImage(FuzzServices(), comp);
    Bytes memory = comp.parameterImage;
    if (memory.size() <= imageaddr::kTargetSlots) return memory;
    memory[imageaddr::kType] = static_cast<std::uint8_t>(comp.type);
    memory[imageaddr::kSwMajor] = static_cast<std::uint8_t>(comp.swMajor);
    memory[imageaddr::kSwMinor] = static_cast<std::uint8_t>(comp.swMinor);
    return memory;
}

// Every type code with a name, at software versions on both sides of the layout changes, as a
// new device of the project would be loaded; and two fill patterns the decoder must take as well.
void WriteGeneratedDeviceMemories() {
    for (int type = 0; type < 72; ++type) {
        if (devicetypes::GetTypeNameById(type).empty()) continue;
        for (const int version : {0, 2, 4, 6, 9, 13}) {
            CComp comp(FuzzServices(), type, 0x30000 + static_cast<std::uint32_t>(type), true, 0);
            comp.swMajor = version;
            comp.swMinor = 1;
            Write("DeviceMemoryFuzz",
                  "type" + std::to_string(type) + "-v" + std::to_string(version) + ".bin",
                  DeviceMemoryInput(type, BuiltMemory(comp)));
        }
    }
    // Repeated over the whole memory (control bit 0 clear).
    Write("DeviceMemoryFuzz", "actuator-ff.bin", {16, 0x3E, 0xFF});
    Write("DeviceMemoryFuzz", "sensor-55aa.bin", {23, 0x3E, 0x55, 0xAA});
}

// The images the fixture projects' devices hold, as their devices would give them back.
void WriteFixtureDeviceMemories(const fs::path& fixtures) {
    std::vector<fs::path> projects;
    for (const auto& entry : fs::directory_iterator(fixtures / "projects")) {
        if (entry.path().extension() == ".vyr") projects.push_back(entry.path());
    }
    std::sort(projects.begin(), projects.end());
    for (const fs::path& project : projects) {
        CZinkoDoc doc(true, FuzzServices());
        if (!doc.ReadProjectFile(project)) continue;
        int n = 0;
        for (const auto& comp : doc.comps) {
            Write("DeviceMemoryFuzz",
                  project.stem().string() + "-" + std::to_string(++n) + "-type" +
                      std::to_string(comp->type) + ".bin",
                  DeviceMemoryInput(comp->type, comp->parameterImage));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s <corpus folder> [fixtures folder]\n", argv[0]);
        return 2;
    }
    g_root = argv[1];
    if (argc == 3 && !fs::is_directory(fs::path(argv[2]) / "projects")) {
        std::fprintf(stderr, "%s: no project fixtures in %s/projects\n", argv[0], argv[2]);
        return 2;
    }
    WriteGeneratedDeviceMemories();
    if (argc == 3) WriteFixtureDeviceMemories(argv[2]);
    WriteProjects();
    WriteArchiveRecords();
    const std::vector<Bytes> telegrams = Telegrams();
    WriteTelegramInputs(telegrams);
    WriteReceiveInputs(telegrams);
    WriteHidDescriptors();
    WriteFirmwareInputs();
    WriteTopologyInputs();
    WriteSoftwareFiles();
    WritePhoneMakerFiles();
    WriteRoomManagerImages();
    std::printf("%d seed inputs (%zu telegrams, %zu decodable) in %s\n", g_written,
                telegrams.size(), CountDecodable(telegrams), argv[1]);
    return 0;
}
