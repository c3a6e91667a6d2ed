// Data-point lists: the records a list device gets from the project's connections (the sender
// and receiver tables, the paths through Divo-Zovavez rooms), the text form and the byte image
// against golden files, the limits of the image, and the command with its file choices, its
// settings and the radio download into a simulated device.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "TransferTestSupport.h"
#include "comm/DatapointList.h"
#include "comm/DatapointListCommand.h"
#include "comm/DatapointListStringIds.h"
#include "model/ZinkoDoc.h"
#include "platform/TextCodec.h"
#include "support/ScriptedUi.h"
#include "support/TestPaths.h"
#include "support/TestServices.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A fixed creation time: 2024-03-05 14:07:09 UTC, shown as that local time.
constexpr std::uint32_t kCreatedAt = 1709647629;
// The fields follow the C library's counting: years from 1900 and months from 0, so 124 and 2 are
// March 2024. Filling them by hand keeps the expected date text independent of the machine's time
// zone.
std::tm FixedLocalTime() {
    std::tm t{};
    t.tm_year = 124;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 14;
    t.tm_min = 7;
    t.tm_sec = 9;
    return t;
}

// The process id keeps test programs that run at the same time out of each other's files. An
// existing folder is no error for create_directories, so tests can call this repeatedly.
fs::path TempFolder() {
    const fs::path folder = fs::temp_directory_path() / ("zk-dpl-" + std::to_string(getpid()));
    fs::create_directories(folder);
    return folder;
}

// A file that cannot be opened gives an empty result rather than an error, so a missing golden
// file shows up as a failed comparison with the non-empty output.
Bytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Goes through the binary read, so line ends and single-byte umlauts are compared exactly as they
// lie in the file.
std::string ReadText(const fs::path& path) {
    const Bytes b = ReadBytes(path);
    return std::string(b.begin(), b.end());
}

fs::path Golden(const std::string& name) {
    return fs::path(ZK_TEST_DATA_DIR) / name;
}

// With ZK_WRITE_GOLDEN set, a golden file is written anew from what the program makes (to be
// read through before it is committed).
void MaybeWriteGolden(const std::string& name, const Bytes& bytes) {
    // The tests call this before they read the golden file. With the variable set, the comparison
    // therefore runs against what was just written, and only the checks that spell out expected
    // values can still fail.
    if (!std::getenv("ZK_WRITE_GOLDEN")) return;
    std::ofstream out(Golden(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
}

// Reads the low byte first. The top byte is cast before its shift because it would otherwise be
// promoted to a signed int, which cannot hold a value such as 0x80 shifted by 24; the addresses
// from 0x80010000 up need exactly that bit.
std::uint32_t U32(const Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t U16(const Bytes& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
// Cuts a fixed-width text field at its first zero byte. Without a zero, find gives npos and the
// whole width is returned, which is how the 19-character date without a terminator can be read.
std::string Field(const Bytes& b, std::size_t at, std::size_t width) {
    std::string s(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + width));
    return s.substr(0, s.find('\0'));
}

// Answers the command's questions from `file` and `answer` and keeps a record of what was asked,
// so a test can check both the proposals and the number of questions.
class ScriptedListDialogs final : public DatapointListDialogs {
public:
    struct FileAsk {
        std::string name, extension, filter;
    };
    bool AskSaveFile(const std::string& defaultName, const std::string& extension,
                     const std::string& filter, fs::path& path) override {
        // Recorded before the cancel check, so a cancelled file choice still counts as asked.
        fileAsks.push_back({defaultName, extension, filter});
        if (file.empty()) return false;
        path = file;
        return true;
    }
    bool AskSettings(DatapointListSettings& s) override {
        // The copy is taken before the answer overwrites anything; `asked` thus holds the defaults
        // the command proposed, not what the test replied.
        asked.push_back(s);
        if (!answer) return false;
        s.saveAsFile = answer->saveAsFile;
        s.manualAddress = answer->manualAddress;
        s.extendedHeader = answer->extendedHeader;
        s.designation = answer->designation;
        // Address and size limit are taken over only with a manual address. Otherwise the proposed
        // values stay in `s`, and a test that leaves the answer at its defaults downloads to the
        // type's own address.
        if (answer->manualAddress) {
            s.address = answer->address;
            s.maxSize = answer->maxSize;
        }
        return true;
    }

    fs::path file;                                // empty: the file choice is cancelled
    std::optional<DatapointListSettings> answer;  // none: the settings are cancelled
    std::vector<FileAsk> fileAsks;
    std::vector<DatapointListSettings> asked;
};

// A project with two list devices, a Zevi Vavadur and an Ethernet CI, linked to actuators,
// sensors and a Divo-Zovavez whose rooms make paths.
class ListProject {
public:
    ListProject() : doc(true, TestServices()) { doc.title = "Musterhaus"; }

    // The document owns the component through a unique_ptr, so the returned reference stays valid
    // while further components are added. The order of the calls is the project order in which the
    // receivers of a point are listed.
    CComp& Add(int type, std::uint32_t id, const std::string& name) {
        doc.comps.push_back(std::make_unique<CComp>(TestServices(), type, id, true, 0));
        CComp& c = *doc.comps.back();
        c.name = name;
        c.hwWord1 = 0;
        // In the list numbers -1 counts as 0, so a component without other settings ends its path
        // text with #000#000#.
        c.hwWord2 = -1;
        return c;
    }
    // The receiver takes the list device's point `slot` on `channel`.
    static void Send(CComp& list, int slot, CComp& receiver, std::uint32_t channel) {
        // Makes both halves of a link: the target entry in the list device and the matching sensor
        // entry in the receiver. Further receivers of a slot have just the second half. The
        // function returns void because a fatal assertion needs that, and a failure leaves only
        // this function, not the calling test.
        ASSERT_TRUE(list.SetTarget(TestState(), slot, receiver.id, receiver.id, channel, 0));
        receiver.AppendSensorEntry(list.id, static_cast<std::uint32_t>(slot), channel);
    }
    static void Receive(CComp& list, std::uint32_t point, std::uint32_t from,
                        std::uint32_t channel) {
        // The argument order changes here: AppendSensorEntry takes the sender, the sender's
        // channel and then the own point, while this helper names the point first. The null check
        // catches an entry that was not made.
        ASSERT_NE(list.AppendSensorEntry(from, channel, point), nullptr);
    }
    // An area path of up to three named areas; the component is put there.
    void PlaceIn(CComp& c, const std::vector<std::string>& names) {
        // Walks down the level tree from the root, one step for each name. `numbers` has three
        // places, so more than three names must not be passed; depths without a name keep the
        // number 0.
        CLevel* node = doc.rootLevel.get();
        std::array<std::int32_t, 3> numbers{};
        for (std::size_t d = 0; d < names.size(); ++d) {
            const int depth = static_cast<int>(d) + 1;
            // The name is turned into a key for its depth, and `true` adds a name that is not
            // there yet. Tests that only look a key up pass `false`.
            const std::int32_t key = doc.FindOrAddArea(depth, names[d], true);
            CLevel* child = nullptr;
            for (const auto& existing : node->children) {
                if (existing->areaKey == key) child = existing.get();
            }
            // An existing child with the same key is used again, so two components in
            // "Erdgeschoss" share one node and one number instead of getting two areas of the same
            // name.
            node = child ? child : node->AddChild(key);
            numbers[d] = node->number;
        }
        // The component stores the numbers of the nodes, not the area keys. The image carries
        // both, which is why the two must be kept apart.
        c.area1 = numbers[0];
        c.area2 = numbers[1];
        c.area3 = numbers[2];
    }

    CZinkoDoc doc;
};

// The installation of the golden files.
struct GoldenInstallation : ListProject {
    // Both golden files and the offsets spelled out for the Ethernet CI depend on this content. A
    // changed name, link or order here means new golden files and new expected numbers.
    GoldenInstallation() {
        CComp& zevi = Add(22, 196608, "Zevi Küche");
        CComp& eci =
            Add(70, 196609, "ECI Keller mit einem sehr langen Namen der abgeschnitten wird");
        CComp& light = Add(16, 196610, "Licht Flur");
        CComp& blind = Add(27, 196611, "Jalousie Bad");
        CComp& rm = Add(67, 196612, "Divo Wohnung");
        CComp& heating = Add(55, 196613, "Heizung");
        CComp& button = Add(2, 196614, "Taster Flur");
        CComp& temp = Add(23, 196615, "Temp Wohnen");
        CComp& humid = Add(51, 196616, "RC Feuchte Bad");

        rm.roomManager.hardwareVersion = {4, 2, 0, 0, 0};
        button.hwWord1 = 3;
        button.hwWord2 = 1;
        temp.tempSensor.sendModeA = 1;
        humid.rcFeuchte.humiditySendMode = 1;

        // What the Zevi Vavadur sends.
        Send(zevi, 0, light, 5);
        // A second receiver of slot 0, whose target entry already names the light. The blind is
        // linked by its own sensor entry alone, which is enough for a receiver to be listed.
        blind.AppendSensorEntry(zevi.id, 0, 5)->Funktion[0] = 38;
        Send(zevi, 1, rm, 120);
        Send(zevi, 2, light, 7);
        zevi.targetEntries[2]->Flags = CTargetEntry::kFlagEmpty;  // deleted: not listed
        Send(zevi, 3, heating, 1);

        // What it receives.
        Receive(zevi, 10, button.id, 1);
        Receive(zevi, 11, temp.id, 0);
        Receive(zevi, 12, 4711, 0);  // a sender no longer in the project
        Receive(zevi, 13, rm.id, 12);
        Receive(zevi, 20, rm.id, 61);
        Receive(zevi, 21, rm.id, 71);
        Receive(zevi, 22, humid.id, 1);
        Receive(zevi, 23, rm.id, 60);

        // The temperature sensor is room 1 of the Divo-Zovavez, whose operating mode the Zevi
        // Vavadur sets (channel 40) and whose humidity comes from the room controller.
        rm.AppendSensorEntry(temp.id, 0, 81);
        rm.AppendSensorEntry(zevi.id, 40, 91);
        rm.AppendSensorEntry(humid.id, 1, 161);

        // The Ethernet CI, in areas, with its network identity.
        eci.ethernetCI.macAddress = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
        eci.ethernetCI.ipAddress = {192, 168, 1, 20};
        // Held as eight 16-bit words. The image writes the high byte of each word first, so 0xFE80
        // becomes FE 80, unlike the other numbers of the image, which have their low byte first.
        eci.ethernetCI.ipv6Address = {0xFE80, 0, 0, 0, 0x1234, 0x5678, 0x9ABC, 0xDEF0};
        eci.ethernetCI.flags = CEthernetCI::kFlagRoutingAllowed | CEthernetCI::kFlagEthernetNode;
        eci.aux27 = 1;
        eci.hwWord1 = 30;
        eci.hwWord2 = 0;
        // Three placements with five different areas: "Erdgeschoss" is shared by the light and the
        // temperature sensor, which tests that the area table does not repeat it.
        PlaceIn(light, {"Erdgeschoss", "Küche"});
        PlaceIn(temp, {"Erdgeschoss"});
        PlaceIn(rm, {"Obergeschoss", "Bad", "Dusche"});
        Send(eci, 0, light, 3);
        Receive(eci, 5, temp.id, 0);
        Receive(eci, 6, rm.id, 130);
        Receive(eci, 7, rm.id, 60);  // makes room 0 a path: the Divo-Zovavez itself, channel 12
        Receive(eci, 8, rm.id, 12);
    }
    CComp& Comp(std::uint32_t id) { return *doc.FindCompById(id); }
};

// The device address is left alone, so the offsets in the image count from its own start, as in a
// saved file.
DatapointImageOptions EciOptions() {
    DatapointImageOptions o;
    o.mode = 2;
    o.extendedHeader = true;
    o.createdAt = kCreatedAt;
    o.createdLocal = FixedLocalTime();
    o.designation = "Haus Nord Ost";  // 13 characters: 11 are kept
    return o;
}

// --- the golden files --------------------------------------------------------------------------

TEST(DatapointListGolden, TextListOfAZeviVavadur) {
    ScriptedUi ui;
    GoldenInstallation project;
    ScriptedListDialogs dialogs;
    dialogs.file = TempFolder() / "zevi.txt";
    // The type of the list device decides the form: type 22 gets a text file and goes straight to
    // the file question.
    BuildDatapointList(project.doc, project.Comp(196608), dialogs, kCreatedAt);

    ASSERT_EQ(dialogs.fileAsks.size(), 1u);
    EXPECT_EQ(dialogs.fileAsks[0].name, "HM Datenpunkte");
    EXPECT_EQ(dialogs.fileAsks[0].extension, "txt");
    EXPECT_EQ(dialogs.fileAsks[0].filter, "Textfiles (*.txt)|*.txt|All Files (*.*)|*.*||");
    EXPECT_TRUE(dialogs.asked.empty());  // text lists ask no settings
    EXPECT_TRUE(ui.MessageIds().empty());
    MaybeWriteGolden("datapointlist-zevi.txt", ReadBytes(dialogs.file));
    EXPECT_EQ(ReadText(dialogs.file), ReadText(Golden("datapointlist-zevi.txt")));
}

TEST(DatapointListGolden, ImageOfAnEthernetCi) {
    GoldenInstallation project;
    CComp& eci = project.Comp(196609);
    // The records are collected once and handed to the image builder, so the count checked below
    // is the one the image was made from.
    const auto records = CollectDatapointRecords(project.doc, eci, dpl::kMaxImageRecords);
    const Bytes image = BuildDatapointImage(project.doc, eci, records, EciOptions());
    MaybeWriteGolden("datapointlist-eci.dpl", image);
    EXPECT_EQ(image, ReadBytes(Golden("datapointlist-eci.dpl")));

    // The same image spelled out: header, records, extended header, name entries, area table.
    ASSERT_EQ(records.size(), 5u);
    // The 16-byte header and five records of 16 bytes put the extended header at byte 96. The
    // places below are counted from here.
    const std::size_t names = 16 + 5 * 16;
    EXPECT_EQ(image[0], 2);
    EXPECT_EQ(image[1], 8);
    EXPECT_EQ(U32(image, 2), kCreatedAt);
    // Bytes 6 and 7 hold the length of the whole image, area table included.
    EXPECT_EQ(U16(image, 6), image.size());
    EXPECT_EQ(image[8], 0);
    EXPECT_EQ(image[9], 5);
    EXPECT_EQ(image[11], 120);
    // This offset counts from the start of the image, whereas those in the records count from the
    // extended header.
    EXPECT_EQ(U32(image, 12), names);
    const std::vector<int> directions = {0, 2, 1, 1, 2};
    const std::vector<int> entryLengths = {64, 80, 64, 64, 80};
    // The first name entry follows the 120 bytes of the extended header. The lengths 64, 80, 64,
    // 64 and 80 then give the offsets 120, 184, 264, 328 and 392, and the entries end at 472.
    std::uint32_t offset = 120;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Within a record, byte 10 is the direction, byte 11 the length of its name entry and
        // bytes 12 to 15 the entry's offset. The entries with direction 2 are 16 bytes longer than
        // the others here.
        const std::size_t r = 16 + 16 * i;
        EXPECT_EQ(image[r + 10], directions[i]) << i;
        EXPECT_EQ(image[r + 11], entryLengths[i]) << i;
        EXPECT_EQ(U32(image, r + 12), offset) << i;
        offset += static_cast<std::uint32_t>(entryLengths[i]);
    }
    // The date fills its 19 bytes without a terminating zero; a blank separates it from the
    // designation.
    EXPECT_EQ(Field(image, names, 19), "05.03.2024 14:07:09");
    EXPECT_EQ(image[names + 19], ' ');
    EXPECT_EQ(Field(image, names + 20, 12), "Haus Nord O");
    EXPECT_EQ(U16(image, names + 32), 163);
    EXPECT_EQ(Field(image, names + 34, 22), "Musterhaus");
    EXPECT_EQ(U32(image, names + 56), 196609u);
    EXPECT_EQ(Field(image, names + 60, 22), "ECI Keller mit einem ");  // 21 characters
    // The block has a fixed length of 32 bytes: 6 for the MAC address, 16 for IPv6, 4 for IPv4 and
    // 6 more, among them the flags.
    const Bytes typeBlock(image.begin() + names + 82, image.begin() + names + 114);
    const Bytes expectedBlock = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E,  // MAC
                                 0xFE, 0x80, 0,    0,    0,    0,    0,          0, 0x12, 0x34,
                                 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0,  // IPv6
                                 192,  168,  1,    20,   0,    0,    8 | 16 | 4, 0, 0,    0};
    EXPECT_EQ(typeBlock, expectedBlock);
    // With three entries of 64 and two of 80 bytes the area table starts at 96 + 120 + 192 + 160 =
    // 568. The extended header gives its length in bytes 114 and 115 and its start, counted from
    // the image, in the four bytes after them.
    const std::size_t areaTableAt = names + 120 + 3 * 64 + 2 * 80;
    EXPECT_EQ(U16(image, names + 114), image.size() - areaTableAt);
    EXPECT_EQ(U32(image, names + 116), names + 120 + 3 * 64 + 2 * 80);
}

// --- records ------------------------------------------------------------------------------------

TEST(DatapointListRecords, SenderTypesGiveTheirDescriptionAndValue) {
    ScriptedUi ui;
    // A null `setUp` leaves the sender as it was constructed. Channels count from 0 while the
    // printed numbers count from 1: channel 2 of type 3 is "Kanal 3", and channel 3 of type 50 is
    // "Kanal: 4".
    const struct {
        int type;
        std::uint32_t channel;
        void (*setUp)(CComp&);
        const char* description;
        int value;
    } cases[] = {
        {2, 0, nullptr, " (links)", 0},
        {48, 1, nullptr, " (rechts)", 0},
        {3, 2, nullptr, " (Kanal 3)", 0},
        {5, 0, [](CComp& c) { c.raumcontroller.sendMode = 1; }, "", 1},
        {19, 1, [](CComp& c) { c.binareingang.operatingMode = 2; }, " (Kanal B)", 2},
        {29, 0, [](CComp& c) { c.binareingang.operatingMode = 3; }, "", 3},
        {68, 0, [](CComp& c) { c.celvanaSensor.operatingMode = 1; }, " (Kanal A)", 1},
        {68, 1, [](CComp& c) { c.celvanaSensor.operatingMode = 3; }, "", 3},
        {21, 5, nullptr, " (VW=3,  (rechts))", 0},
        {23, 1, [](CComp& c) { c.tempSensor.sendModeB = 1; }, " (Kanal B)", 1},
        {24, 0, [](CComp& c) { c.analogIn.field1 = 2; }, " (Kanal A)", 2},
        {51, 0, [](CComp& c) { c.rcFeuchte.sendMode = 1; }, " Temperatur, Stellrad", 1},
        {51, 1, [](CComp& c) { c.rcFeuchte.humiditySendMode = 1; }, " Luftfeuchtigkeit", 1},
        {53, 1, nullptr, " (Kanal B)", 0},
        {57, 0, [](CComp& c) { c.bosCos.operatingMode = 4; }, " (Kanal A)", 4},
        {28, 9, nullptr, "(DP: 9, USB => HM)", 0},
        {59, 4, nullptr, "(DP: 4, HM => USB)", 0},
        {69, 4, nullptr, "(DP: 4, HM => USB)", 0},
        {49, 7, nullptr, " (Vorwahl:2, Ebene:2)", 0},
        {50, 3, nullptr, " (Kanal: 4)", 0},
        {65, 0, [](CComp& c) { c.heizVentil.sendOwnTemperature = 1; }, "", 1},
        {65, 0, [](CComp& c) { c.heizVentil.sendOwnTemperature = 0; }, "", 0},
        {16, 0, nullptr, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " channel " << c.channel);
        // A fresh project for each case lets the ids be used again and keeps links of earlier
        // cases out of the records.
        ListProject p;
        CComp& list = p.Add(28, 196608, "USB");
        CComp& sender = p.Add(c.type, 196700, "S");
        if (c.setUp) c.setUp(sender);
        p.Receive(list, 33, sender.id, c.channel);
        const auto records = CollectDatapointRecords(p.doc, list, 100);
        ASSERT_EQ(records.size(), 1u);
        // One blank always joins name and description. Type 2 on channel 0 therefore gives "S
        // (links)" with two blanks, and a sender without a description keeps a blank at its end.
        EXPECT_EQ(records[0].name, std::string("S ") + c.description);
        EXPECT_EQ(records[0].value, c.value);
        EXPECT_EQ(records[0].dataPoint, 33);
        EXPECT_EQ(records[0].channel, static_cast<int>(c.channel));
        EXPECT_EQ(records[0].direction, dpl::kIncoming);
    }
}

TEST(DatapointListRecords, ReceiverTypesGiveTheirDescriptionChannelAndValue) {
    ScriptedUi ui;
    // `listedChannel` is separate from `channel` because the actuators are listed with channel 0
    // whatever channel they are linked on: type 16 is linked on 3 and listed with 0.
    const struct {
        int type;
        std::uint32_t channel;
        const char* description;
        int listedChannel;
        int value;
    } cases[] = {
        {22, 4, "(DP: 4, USB => HM)", 4, 0},
        {28, 4, "(DP: 4, HM => USB)", 4, 0},
        {70, 12, "(DP: 12, HM => USB)", 12, 0},
        {55, 0, "(Sollwertvorgabe)", 0, 0},
        {55, 2, "(Fensterkontakt)", 2, 0},
        {16, 3, "", 0, 0},
        {27, 1, "", 0, 100},  // a blind actuator with a safety function
        {18, 1, "", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        ListProject p;
        CComp& list = p.Add(28, 196608, "USB");
        CComp& receiver = p.Add(c.type, 196700, "R");
        receiver.hwWord1 = 7;
        ListProject::Send(list, 2, receiver, c.channel);
        // Must follow Send, which creates the receiver's first sensor entry. This function value
        // at index 2 is what turns the listed value from 0 into 100.
        if (c.type == 27) receiver.sensorEntries[0]->Funktion[2] = 39;
        const auto records = CollectDatapointRecords(p.doc, list, 100);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].name, std::string("R ") + c.description);
        EXPECT_EQ(records[0].channel, c.listedChannel);
        EXPECT_EQ(records[0].value, c.value);
        EXPECT_EQ(records[0].dataPoint, 2);
        // An outgoing point has no room path, so the first seven numbers are zero. The last two
        // are the receiver's list numbers: 7 from hwWord1, and 0 because hwWord2 is -1.
        EXPECT_EQ(records[0].pathText, "#000#000#000#000#0#000#000#007#000#");
    }
}

TEST(DatapointListRecords, OutgoingPointsListEveryReceiverInProjectOrderThenIncomingOnes) {
    ScriptedUi ui;
    ListProject p;
    CComp& list = p.Add(28, 196608, "USB");
    CComp& a = p.Add(16, 196701, "A");
    CComp& b = p.Add(16, 196702, "B");
    p.Receive(list, 1, a.id, 0);
    // Slot 4 is linked before slot 0, and B before A, so that neither the slot order nor the
    // project order can come out right merely by the order of linking.
    ListProject::Send(list, 4, b, 2);
    a.AppendSensorEntry(list.id, 4, 2);  // a second receiver of slot 4
    a.AppendSensorEntry(list.id, 4, 3);  // another channel: not slot 4's target
    list.AppendSensorEntry(0, 0, 7);     // an empty sensor entry
    ListProject::Send(list, 0, b, 1);
    b.AppendSensorEntry(list.id, 255, 1);  // slot 255 is no wildcard
    const auto records = CollectDatapointRecords(p.doc, list, 100);
    std::vector<std::string> order;
    // Point number and name make one item, with the blank that follows a name without description.
    // Slot 0 comes first, then slot 4 with A before B, and the incoming point 1 last.
    for (const auto& r : records) order.push_back(std::to_string(r.dataPoint) + r.name);
    EXPECT_EQ(order, (std::vector<std::string>{"0B ", "4A ", "4B ", "1A "}));
}

TEST(DatapointListRecords, TypeSixtySevenIsListedAsTwentySixInBothDirections) {
    ScriptedUi ui;
    ListProject p;
    CComp& list = p.Add(28, 196608, "USB");
    CComp& rm = p.Add(67, 196700, "RM");
    ListProject::Send(list, 0, rm, 120);
    p.Receive(list, 1, rm.id, 130);
    const auto records = CollectDatapointRecords(p.doc, list, 100);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].type, 26);
    EXPECT_EQ(records[1].type, 26);
    // In the text form the component id and the listed type stand next to each other between tabs,
    // so the search cannot hit a 26 in another column.
    EXPECT_NE(DatapointListText(records).find("\t196700\t26\t"), std::string::npos);
    DatapointImageOptions o;
    const Bytes image = BuildDatapointImage(p.doc, list, records, o);
    // The type lies at byte 6 of a record. The two records start at 16 and 32, directly behind the
    // header.
    EXPECT_EQ(U16(image, 16 + 6), 26);
    EXPECT_EQ(U16(image, 32 + 6), 26);
}

TEST(DatapointListRecords, ListNumbersComeFromTheSecondVersionAndMinusOneIsZero) {
    ListProject p;
    CComp& c = p.Add(16, 196700, "A");
    c.hwWord1 = 12;
    c.hwWord2 = -1;
    EXPECT_EQ(DatapointListNumbers(c), (std::array<int, 2>{12, 0}));
    CComp& rm = p.Add(26, 196701, "RM");
    // For type 26 the numbers come from hardwareVersion. The 99 is there to show up in the result
    // should hwWord1 be read instead.
    rm.hwWord1 = 99;
    rm.roomManager.hardwareVersion = {-1, 3, 0, 0, 0};
    EXPECT_EQ(DatapointListNumbers(rm), (std::array<int, 2>{0, 3}));
}

// --- paths through Divo-Zovavez rooms ----------------------------------------------------------

class DatapointPathTest : public testing::Test, public ListProject {
public:
    // The base class with its document is constructed before the members, so Add can already be
    // used to bind the three references.
    DatapointPathTest()
        : list(Add(22, 196608, "Zevi")), sender(Add(23, 196700, "T")), rm(Add(26, 196701, "RM")) {
        // Different numbers for sender and Divo-Zovavez make visible whose values end up where in
        // the line: 5 and 6 close it, 9 follows the Divo-Zovavez's id.
        sender.hwWord1 = 5;
        sender.hwWord2 = 6;
        rm.roomManager.hardwareVersion = {9, 1, 0, 0, 0};
    }
    // An empty text means that the sender has no path. A given `path` receives the same values as
    // numbers.
    std::string Line(const CComp& s, std::uint32_t channel, DatapointPath* path = nullptr) {
        return FormatDatapointLine(doc, list, s, channel, path);
    }
    ScriptedUi ui;
    CComp& list;
    CComp& sender;
    CComp& rm;
};

TEST_F(DatapointPathTest, ARoomOfADivoZovavezLeadsToTheFourPointsOfThatRoom) {
    // Room 3 is the 3 in each linked number: 83 for the temperature, 63 and 73 for the demands, 93
    // for the operating mode and 163 for the humidity.
    rm.AppendSensorEntry(sender.id, 1, 83);  // room 3
    list.AppendSensorEntry(rm.id, 63, 41);   // heating demand of room 3: a = 41
    list.AppendSensorEntry(rm.id, 73, 42);   // cooling demand: b = 42
    // The direction is reversed here: the Divo-Zovavez receives from the list device, so c is the
    // list device's sending channel, while a, b and d are its receiving points.
    rm.AppendSensorEntry(list.id, 17, 93);   // operating mode from channel 17: c = 17
    CComp& humid = Add(51, 196702, "H");
    rm.AppendSensorEntry(humid.id, 1, 163);   // humidity of room 3
    list.AppendSensorEntry(humid.id, 1, 44);  // d = 44
    DatapointPath path;
    // Order of the fields: a, b, c, room, id of the Divo-Zovavez, its list number, d, and the two
    // list numbers of the sender. The id is the one field not padded to three digits here.
    EXPECT_EQ(Line(sender, 1, &path), "#041#042#017#003#196701#009#044#005#006#");
    EXPECT_EQ(path.a, 41);
    EXPECT_EQ(path.b, 42);
    EXPECT_EQ(path.c, 17);
    EXPECT_EQ(path.d, 44);
    EXPECT_EQ(path.room, 3);
    EXPECT_EQ(path.roomManagerId, 196701u);
    EXPECT_EQ(path.listNumber, 9);
    EXPECT_EQ(Line(sender, 0), "");  // another channel of the sender is no room point
}

TEST_F(DatapointPathTest, WhatMakesNoPath) {
    const struct {
        const char* name;
        void (*setUp)(DatapointPathTest&);
    } cases[] = {
        {"no Divo-Zovavez links the sender", [](DatapointPathTest&) {}},
        {"point 86 is no room",
         [](DatapointPathTest& t) {
             // The link to the list device on channel 66 is made as well, so the case fails to
             // give a path because of the room number 6 and not for want of a linked point.
             t.rm.AppendSensorEntry(t.sender.id, 0, 86);
             t.list.AppendSensorEntry(t.rm.id, 66, 41);
         }},
        {"a room that links none of the four points",
         [](DatapointPathTest& t) { t.rm.AppendSensorEntry(t.sender.id, 0, 80); }},
        {"the humidity sender is not in the project",
         [](DatapointPathTest& t) {
             t.rm.AppendSensorEntry(t.sender.id, 0, 80);
             t.rm.AppendSensorEntry(4711, 1, 160);
             t.list.AppendSensorEntry(4711, 1, 44);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the links of the previous case must go before the next
        // one is set up.
        rm.sensorEntries.clear();
        list.sensorEntries.clear();
        c.setUp(*this);
        DatapointPath path;
        // A marker value: a search without result must leave the caller's structure alone, not
        // fill it with zeros.
        path.a = 77;
        EXPECT_EQ(Line(sender, 0, &path), "");
        EXPECT_EQ(path.a, 77);  // untouched
    }
}

TEST_F(DatapointPathTest, TheFirstDivoZovavezWithAPointEndsTheSearch) {
    CComp& second = Add(67, 196703, "RM2");
    CComp& third = Add(67, 196704, "RM3");
    // Linking the sender is not enough to end the search. Room 1 has no point in the list, so the
    // next Divo-Zovavez is looked at.
    rm.AppendSensorEntry(sender.id, 0, 81);  // links nothing for room 1
    second.AppendSensorEntry(sender.id, 0, 82);
    list.AppendSensorEntry(second.id, 72, 50);
    third.AppendSensorEntry(sender.id, 0, 80);
    list.AppendSensorEntry(third.id, 60, 51);
    // The second one matches in room 2 by its channel 72, which gives b = 50. The third would
    // offer a = 51 in room 0, but is not reached.
    EXPECT_EQ(Line(sender, 0), "#000#050#000#002#196703#000#000#005#006#");
}

TEST_F(DatapointPathTest, TheDivoZovavezOwnTemperatureIsRoomZero) {
    // Channel 12 of the Divo-Zovavez stands for room 0, whose heating demand is channel 60.
    // Because it is the sender as well, its own numbers 9 and 1 also close the line.
    list.AppendSensorEntry(rm.id, 60, 30);
    EXPECT_EQ(Line(rm, 12), "#030#000#000#000#196701#009#000#009#001#");
    EXPECT_EQ(Line(rm, 13), "");
}

// --- the byte image and its limits --------------------------------------------------------------

TEST(DatapointListImage, LongNamesAreCutInTheNameEntryAndTheExtendedHeader) {
    ScriptedUi ui;
    ListProject p;
    const std::string sixty(60, 'N');
    CComp& list = p.Add(60, 196608, sixty);
    CComp& receiver = p.Add(16, 196700, std::string(60, 'R'));
    ListProject::Send(list, 0, receiver, 0);
    const auto records = CollectDatapointRecords(p.doc, list, dpl::kMaxImageRecords);
    DatapointImageOptions o;
    o.mode = 1;
    o.extendedHeader = true;
    const Bytes image = BuildDatapointImage(p.doc, list, records, o);
    // In mode 1 a name entry takes 56 bytes, so one record with the extended header makes 16 + 16
    // + 120 + 56 = 208.
    ASSERT_EQ(image.size(), 16 + 16 + 120 + 56u);
    EXPECT_EQ(Field(image, 32 + 60, 22), std::string(21, 'N'));
    // Of the 53 bytes for the name the last is kept for the zero, so 52 characters remain; the
    // name in the extended header likewise keeps 21 of its 22 bytes.
    EXPECT_EQ(Field(image, 32 + 120, 53), std::string(52, 'R'));
    EXPECT_EQ(image[32 + 120 + 52], 0);
}

TEST(DatapointListImage, UmlautsAreSingleBytesInTheImageAndTheTextFile) {
    ScriptedUi ui;
    ListProject p;
    CComp& list = p.Add(60, 196608, "L");
    CComp& receiver = p.Add(16, 196700, std::string(30, 'x') + "Küchenlicht Süd über Tür");
    ListProject::Send(list, 0, receiver, 0);
    const auto records = CollectDatapointRecords(p.doc, list, dpl::kMaxImageRecords);
    const Bytes image = BuildDatapointImage(p.doc, list, records, DatapointImageOptions{});
    // The conversion has to come before the cut. The name has 54 characters and a blank, of which
    // 52 bytes remain; cut as UTF-8, each umlaut would use up two of them and the text would end
    // too early.
    const std::string expected = ToSingleByte(receiver.name + " ").substr(0, 52);
    EXPECT_EQ(Field(image, 32, 53), expected);
}

TEST(DatapointListImage, TheCountStopsAt4095AndIsSplitOverBytesEightAndNine) {
    ScriptedUi ui;
    ListProject p;
    CComp& list = p.Add(60, 196608, "L");
    // Put into the list directly, since AppendSensorEntry stops at the device's table size, which
    // is 100 for this type. The remainder keeps the point numbers within one byte.
    for (std::uint32_t i = 0; i < 4096; ++i)
        list.sensorEntries.push_back(std::make_unique<CSensorEntry>(4711, 0, i % 256, 0, 0));
    const auto records = CollectDatapointRecords(p.doc, list, dpl::kMaxImageRecords);
    EXPECT_EQ(records.size(), 4095u);
    // Shows that the limit comes from the argument and not from the collecting itself.
    EXPECT_EQ(CollectDatapointRecords(p.doc, list, SIZE_MAX).size(), 4096u);
    const Bytes image = BuildDatapointImage(p.doc, list, records, DatapointImageOptions{});
    // 4095 is 0x0FFF: the high byte goes to byte 8 and the low byte to byte 9, the reverse of the
    // order in the image's other counts and offsets.
    EXPECT_EQ(image[8], 0x0F);
    EXPECT_EQ(image[9], 0xFF);
    // With 4095 records the names start at 65536, one more than 16 bits can hold, so this offset
    // needs its four bytes.
    EXPECT_EQ(U32(image, 12), 16 + 16 * 4095u);
}

TEST(DatapointListImage, ADeviceWithoutLinksGivesAHeaderOnly) {
    ScriptedUi ui;
    ListProject p;
    CComp& list = p.Add(63, 196608, "Redir");
    list.basicController.ipAddress = {10, 1, 2, 3};
    list.basicController.useDhcp = 1;
    const auto records = CollectDatapointRecords(p.doc, list, dpl::kMaxImageRecords);
    DatapointImageOptions o;
    o.mode = 2;
    o.extendedHeader = true;
    o.deviceAddress = 3200;
    const Bytes image = BuildDatapointImage(p.doc, list, records, o);
    // Without records the image is the 16-byte header and the 120-byte extended header. The area
    // table is empty, yet its start is still given, as 3200 + 136.
    ASSERT_EQ(image.size(), 136u);
    EXPECT_EQ(image[0], 2);
    EXPECT_EQ(U16(image, 6), 136);
    EXPECT_EQ(image[8], 0);
    EXPECT_EQ(image[9], 0);
    EXPECT_EQ(U32(image, 12), 3200u + 16);  // loaded into the device: its address added
    EXPECT_EQ(U16(image, 16 + 114), 0);
    EXPECT_EQ(U32(image, 16 + 116), 3200u + 16 + 120);
    // The first 22 bytes of the type block, the places of MAC and IPv6 address, are skipped; the
    // IPv4 address follows at the same place as for the Ethernet CI.
    const Bytes redirBlock(image.begin() + 16 + 82 + 22, image.begin() + 16 + 114);
    EXPECT_EQ(redirBlock, (Bytes{10, 1, 2, 3, 0, 0, 1, 0, 0, 0}));

    o.mode = 1;
    o.extendedHeader = false;
    o.deviceAddress = 0;
    EXPECT_EQ(BuildDatapointImage(p.doc, list, records, o).size(), 16u);
    // A mode other than the ones used for lists yields no image at all, which callers can tell
    // from an image without records by its length of 0.
    o.mode = 3;
    EXPECT_TRUE(BuildDatapointImage(p.doc, list, records, o).empty());
}

TEST(DatapointListImage, TheAreaTableHoldsEachNamedAreaOnceWithItsNameCut) {
    ScriptedUi ui;
    ListProject p;
    CComp& list = p.Add(70, 196608, "ECI");
    CComp& a = p.Add(16, 196700, "A");
    CComp& b = p.Add(16, 196701, "B");
    p.PlaceIn(a, {std::string(45, 'E'), "Flur"});
    p.PlaceIn(b, {std::string(45, 'E')});
    ListProject::Send(list, 0, a, 0);
    ListProject::Send(list, 1, b, 0);
    const auto records = CollectDatapointRecords(p.doc, list, dpl::kMaxImageRecords);
    const Bytes table = DatapointAreaTable(p.doc, records);
    // Looked up without adding, so the lookup cannot change the document whose table is being
    // checked.
    const auto k1 = static_cast<std::uint16_t>(p.doc.FindOrAddArea(1, std::string(45, 'E'), false));
    const auto k2 = static_cast<std::uint16_t>(p.doc.FindOrAddArea(2, "Flur", false));
    // An area entry is its key with the low byte first, a length byte, the name and a zero. The
    // length counts the whole entry: 2 + 1 + 39 + 1 = 43 for the cut name and 2 + 1 + 4 + 1 = 8
    // for "Flur".
    Bytes expected = {static_cast<std::uint8_t>(k1), static_cast<std::uint8_t>(k1 >> 8), 43};
    expected.insert(expected.end(), 39, 'E');
    expected.push_back(0);
    expected.insert(expected.end(), {static_cast<std::uint8_t>(k2),
                                     static_cast<std::uint8_t>(k2 >> 8), 8, 'F', 'l', 'u', 'r', 0});
    // The expected bytes place the first key before the second, so the order of the keys is made
    // sure of before the tables are compared.
    ASSERT_LT(k1, k2);
    EXPECT_EQ(table, expected);
    // The name entry of A carries its path: numbers and keys of depths 1 and 2, none at 3.
    DatapointImageOptions o;
    o.mode = 2;
    o.extendedHeader = true;
    const Bytes image = BuildDatapointImage(p.doc, list, records, o);
    // Behind the header, two records and the extended header lies the entry of A; its area path
    // starts after 53 bytes of name and 2 more, at byte 223. Three groups of one number byte and a
    // two-byte key follow.
    const std::size_t entry = 16 + 2 * 16 + 120 + 53 + 2;
    EXPECT_EQ((Bytes(image.begin() + entry, image.begin() + entry + 9)),
              (Bytes{1, static_cast<std::uint8_t>(k1), static_cast<std::uint8_t>(k1 >> 8), 1,
                     static_cast<std::uint8_t>(k2), static_cast<std::uint8_t>(k2 >> 8), 0, 0, 0}));
}

TEST(DatapointListImage, TheEstimateCountsRecordsAreaTableAndFixedBytes) {
    ScriptedUi ui;
    ListProject p;
    CComp& list = p.Add(60, 196608, "L");
    // More entries are offered than the table takes; those beyond the hundredth are turned away.
    for (std::uint32_t i = 0; i < 150; ++i) list.AppendSensorEntry(4711, 0, i);
    auto records = CollectDatapointRecords(p.doc, list, 1000);
    ASSERT_EQ(records.size(), 100u);  // the generic device's sensor table holds 100
    // 100 * 16 + 136 = 1736 bytes: 43 seconds; 3336 bytes: 1 minute and 23 seconds.
    EXPECT_EQ(DatapointDownloadEstimate(p.doc, records, 1), "ungefähre Download-Dauer: 43 Sek.");
    records.insert(records.end(), records.begin(), records.end());
    // Both results fit 40 bytes per second with the fraction dropped: 1736 / 40 is 43.4, and 3336
    // / 40 is 83.4, shown as minutes and seconds.
    EXPECT_EQ(DatapointDownloadEstimate(p.doc, records, 1),
              "ungefähre Download-Dauer: 1 Min. 23 Sek.");
}

// --- the command ---------------------------------------------------------------------------------

class DatapointListCommandTest : public testing::Test, protected ListProject {
protected:
    ScriptedUi ui;
    ScriptedListDialogs dialogs;
};

TEST_F(DatapointListCommandTest, ADeviceWithoutLinksGivesAnEmptyTextFile) {
    CComp& list = Add(28, 196608, "USB");
    dialogs.file = TempFolder() / "empty.txt";
    BuildDatapointList(doc, list, dialogs, kCreatedAt);
    ASSERT_EQ(dialogs.fileAsks.size(), 1u);
    EXPECT_EQ(dialogs.fileAsks[0].name, "USB Datenpunkte");
    EXPECT_TRUE(fs::exists(dialogs.file));
    // A list without records still creates its file, with no heading line in it.
    EXPECT_EQ(fs::file_size(dialogs.file), 0u);
}

TEST_F(DatapointListCommandTest, TheSettingsStartFromTheTypeAndCancelEndsTheCommand) {
    // The expected proposals for each type. Without an answer in `dialogs` the settings are
    // cancelled, so one run shows the defaults and also that nothing happens afterwards.
    const struct {
        int type;
        int listKind;
        std::uint32_t address;
        bool editable;
        int maxSize;
    } cases[] = {
        {60, 1, 3200, true, 1800},
        {62, 1, 0x80010000, false, 32768},
        {63, 2, 3200, true, 1800},
        {70, 2, 0x80010000, true, 26624},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The devices gather in the same document, so the type is added to the id to keep the ids
        // distinct.
        CComp& list = Add(c.type, 196608 + static_cast<std::uint32_t>(c.type), "L");
        dialogs.asked.clear();
        BuildDatapointList(doc, list, dialogs, kCreatedAt);
        ASSERT_EQ(dialogs.asked.size(), 1u);
        const DatapointListSettings& s = dialogs.asked[0];
        EXPECT_EQ(s.listKind, c.listKind);
        EXPECT_EQ(s.address, c.address);
        EXPECT_EQ(s.addressEditable, c.editable);
        EXPECT_EQ(s.maxSize, c.maxSize);
        EXPECT_EQ(s.estimate, "ungefähre Download-Dauer: 3 Sek.");  // 136 bytes
        EXPECT_TRUE(dialogs.fileAsks.empty());
        EXPECT_TRUE(ui.calls.empty());
        EXPECT_EQ(list.lastLoaded, 0);
    }
}

TEST_F(DatapointListCommandTest, SavingTheImageWritesItWithoutTheDeviceAddress) {
    // A project of its own; the document of the fixture stays unused in this test.
    GoldenInstallation project;
    CComp& eci = project.Comp(196609);
    DatapointListSettings answer;
    answer.saveAsFile = true;
    answer.designation = "Haus Nord Ost";
    dialogs.answer = answer;
    dialogs.file = TempFolder() / "eci.dpl";
    const std::time_t now = kCreatedAt;
    BuildDatapointList(project.doc, eci, dialogs, now);

    ASSERT_EQ(dialogs.fileAsks.size(), 1u);
    EXPECT_EQ(dialogs.fileAsks[0].name, "Datenpunkte");
    EXPECT_EQ(dialogs.fileAsks[0].extension, "dpl");
    EXPECT_EQ(dialogs.fileAsks[0].filter,
              "Datapointlist-Files (*.dpl)|*.dpl|All Files (*.*)|*.*||");
    DatapointImageOptions o = EciOptions();
    // The command turns the time into local time itself, so the expected image must use the
    // machine's time zone too. The fixed time of the golden files would match only where local
    // time is UTC.
    localtime_r(&now, &o.createdLocal);
    const auto records = CollectDatapointRecords(project.doc, eci, dpl::kMaxImageRecords);
    EXPECT_EQ(ReadBytes(dialogs.file), BuildDatapointImage(project.doc, eci, records, o));
    // Saving to a file sets the load time just as a download does.
    EXPECT_EQ(eci.lastLoaded, static_cast<std::int32_t>(kCreatedAt));
    EXPECT_TRUE(ui.MessageIds().empty());
}

TEST_F(DatapointListCommandTest, TheExtendedHeaderOfAGenericDeviceCanBeLeftOut) {
    CComp& list = Add(60, 196608, "G");
    DatapointListSettings answer;
    answer.saveAsFile = true;
    answer.extendedHeader = false;
    dialogs.answer = answer;
    dialogs.file = TempFolder() / "generic.dpl";
    BuildDatapointList(doc, list, dialogs, kCreatedAt);
    const Bytes image = ReadBytes(dialogs.file);
    // No records and no extended header leave the bare header, whose byte 11 then gives an
    // extended length of 0.
    ASSERT_EQ(image.size(), 16u);
    EXPECT_EQ(image[11], 0);
}

TEST_F(DatapointListCommandTest, AFileThatCannotBeWrittenIsReportedAndNothingIsRemembered) {
    CComp& text = Add(22, 196608, "Z");
    CComp& image = Add(60, 196609, "G");
    DatapointListSettings answer;
    answer.saveAsFile = true;
    dialogs.answer = answer;
    // The parent folder does not exist, so opening the file fails for the text list and for the
    // image alike.
    dialogs.file = TempFolder() / "no such folder" / "list";
    BuildDatapointList(doc, text, dialogs, kCreatedAt);
    BuildDatapointList(doc, image, dialogs, kCreatedAt);
    EXPECT_EQ(ui.MessageIds(),
              (std::vector<int>{dpl_text::kCreateFailed, dpl_text::kCreateFailed}));
    EXPECT_EQ(image.lastLoaded, 0);
    EXPECT_FALSE(fs::exists(dialogs.file));

    // A cancelled file choice writes nothing and says nothing.
    ui.calls.clear();
    // An empty path makes the scripted dialog answer as cancelled.
    dialogs.file.clear();
    BuildDatapointList(doc, image, dialogs, kCreatedAt);
    EXPECT_TRUE(ui.calls.empty());
}

TEST_F(DatapointListCommandTest, AListLargerThanItsLimitIsNotSent) {
    CComp& list = Add(60, 196608, "G");
    // Thirty records make the image large enough to pass each of the limits tried below.
    for (std::uint32_t i = 0; i < 30; ++i) list.AppendSensorEntry(4711, 0, i);
    DatapointListSettings answer;
    answer.manualAddress = true;
    // Only 16 bytes are left above this address. Start plus size would wrap around in 32 bits and
    // look small, so the check has to hold for the unwrapped sum. The generous size limit makes
    // the address the sole reason for the refusal.
    answer.address = 0xFFFFFFF0;  // would run past the end of the address space
    answer.maxSize = 65535;
    dialogs.answer = answer;
    BuildDatapointList(doc, list, dialogs, kCreatedAt);
    answer.address = 0xFF00;  // would run past 0xFFFF with 16-bit addresses
    dialogs.answer = answer;
    BuildDatapointList(doc, list, dialogs, kCreatedAt);
    // Now the address fits and the size limit of 100 is what refuses the list. Three runs, three
    // messages, and the load time stays 0.
    answer.address = 3200;
    answer.maxSize = 100;
    dialogs.answer = answer;
    BuildDatapointList(doc, list, dialogs, kCreatedAt);
    EXPECT_EQ(ui.MessageIds(), (std::vector<int>(3, dpl_text::kTooLarge)));
    EXPECT_EQ(ui.calls.back().text, "Datenpunkt-Liste ist zu groß. Übertragung abgebrochen!");
    EXPECT_EQ(list.lastLoaded, 0);
}

// --- the radio download into a simulated device --------------------------------------------------

class DatapointListDownload : public TransferTest {
protected:
    void SetUp() override {
        TransferTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here before the simulator is used.
        if (HasFatalFailure()) return;
        // The battery status that the connect asked for comes a little later; taken now, it
        // cannot arrive in place of a memory command's reply.
        ASSERT_TRUE(sim.WaitUntilLineTaken());
        ASSERT_TRUE(sim.WaitUntilSent());
        PollGateway(*doc);
    }

    // The writes the device got: address and data.
    std::vector<std::pair<std::uint32_t, Bytes>> WritesTo(std::uint32_t id, bool wide) const {
        std::vector<std::pair<std::uint32_t, Bytes>> out;
        // Devices with wide addresses get four address bytes, the others two. One further byte
        // stands between the address and the data and is skipped, hence a + 1.
        const std::size_t a = wide ? 4 : 2;
        for (const sim::Telegram& t : sim.DeviceRequests(id)) {
            if (t.msgType != 49 || t.payload.size() < a + 1) continue;
            out.push_back({static_cast<std::uint32_t>(sim::GetLE(t.payload.data(), a)),
                           Bytes(t.payload.begin() + static_cast<long>(a + 1), t.payload.end())});
        }
        return out;
    }

    ScriptedListDialogs dialogs;
};

TEST_F(DatapointListDownload, TheHeaderArrivesCompleteOnlyAfterTheWholeList) {
    GoldenInstallation project;
    // The device is set up in the live document under the same id and type and then takes over the
    // content of the golden one.
    CComp& eci = AddKnownDevice(196609, 70, 3, true, 0);
    eci.CopyFrom(project.Comp(196609), true);
    // The list device's partners live in the live project too.
    for (auto& c : project.doc.comps) {
        // Copies are made because the golden project keeps its own components. The list device is
        // left out, since a second component with its id would otherwise lie in the document.
        if (c->id != eci.id) doc->comps.push_back(std::make_unique<CComp>(*c));
    }
    doc->title = project.doc.title;
    // Names and tree of the areas must come along too: the components carry only area numbers, and
    // the image needs the keys and names behind them.
    for (int d = 0; d < 3; ++d) doc->areaMaps[d].CopyFrom(project.doc.areaMaps[d]);
    doc->rootLevel->CopyFrom(*project.doc.rootLevel);

    DatapointListSettings answer;
    answer.designation = "Haus";
    dialogs.answer = answer;
    BuildDatapointList(*doc, eci, dialogs, kCreatedAt);

    EXPECT_EQ(ui.MessageIds(), std::vector<int>{dpl_text::kTransferred});
    const auto records = CollectDatapointRecords(*doc, eci, dpl::kMaxImageRecords);
    DatapointImageOptions o;
    o.mode = 2;
    o.extendedHeader = true;
    o.deviceAddress = 0x80010000;
    o.createdAt = kCreatedAt;
    const std::time_t now = kCreatedAt;
    localtime_r(&now, &o.createdLocal);
    o.designation = "Haus";
    const Bytes image = BuildDatapointImage(*doc, eci, records, o);
    // The device address is added to the offset: 0x80010000 + 16 + 80 = 0x80010060.
    EXPECT_EQ(U32(image, 12), 0x80010000u + 16 + 5 * 16);

    const auto writes = WritesTo(196609, true);
    ASSERT_GE(writes.size(), 2u);
    EXPECT_EQ(writes.front().first, 0x80010000u);
    // The first write carries the mode followed by seven zeros, so time and length read as 0 while
    // the list is on its way. Only the last write puts in the real first eight bytes; moved
    // forward, it would announce a list that is not there yet.
    EXPECT_EQ(writes.front().second[0], 2);
    EXPECT_EQ(Bytes(writes.front().second.begin() + 1, writes.front().second.begin() + 8),
              Bytes(7, 0));
    EXPECT_EQ(writes.back().first, 0x80010000u);
    EXPECT_EQ(writes.back().second, Bytes(image.begin(), image.begin() + 8));
    EXPECT_EQ(sim.DeviceMemory(196609, 0x80010000, image.size()), image);
    EXPECT_EQ(eci.lastLoaded, static_cast<std::int32_t>(kCreatedAt));

    // The download progress window showed the download and was closed.
    std::vector<std::string> progress;
    for (const auto& call : ui.calls) {
        if (call.kind == "progressOpen" || call.kind == "progressText" ||
            call.kind == "progressClose") {
            progress.push_back(call.kind + ":" + call.text);
        }
    }
    EXPECT_EQ(progress, (std::vector<std::string>{"progressOpen:", "progressText:Download läuft...",
                                                  "progressClose:"}));
}

TEST_F(DatapointListDownload, AnImageExactlyAtTheLimitIsLoadedOneByteMoreIsRefused) {
    CComp& list = AddKnownDevice(196620, 60, 3, true, 0);
    for (std::uint32_t i = 0; i < 3; ++i) list.AppendSensorEntry(4711, 0, i);
    // 16 + 48 + 120 + 168 = 352 bytes. A limit of 351 refuses the list and 352 accepts it, so the
    // limit itself is still allowed.
    const std::size_t size = 16 + 3 * 16 + 120 + 3 * 56;
    DatapointListSettings answer;
    answer.manualAddress = true;
    answer.address = 4000;
    answer.maxSize = static_cast<int>(size) - 1;
    dialogs.answer = answer;
    BuildDatapointList(*doc, list, dialogs, kCreatedAt);
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{dpl_text::kTooLarge});
    // The size is checked before the transfer starts, so the refused list causes no request to the
    // device.
    EXPECT_TRUE(sim.DeviceRequests(196620).empty());

    ui.calls.clear();
    dialogs.answer->maxSize = static_cast<int>(size);
    BuildDatapointList(*doc, list, dialogs, kCreatedAt);
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{dpl_text::kTransferred});
    const Bytes loaded = sim.DeviceMemory(196620, 4000, size);
    EXPECT_EQ(loaded[0], 1);
    EXPECT_EQ(U16(loaded, 6), size);
    // 4000 + 16 + 48 = 4064, where the extended header lies in the device's memory.
    EXPECT_EQ(U32(loaded, 12), 4000u + 16 + 3 * 16);
    const auto writes = WritesTo(196620, false);
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.back(),
              (std::pair<std::uint32_t, Bytes>{4000, Bytes(loaded.begin(), loaded.begin() + 8)}));
}

TEST_F(DatapointListDownload, AnEnergyMeterInterfaceListGoesToItsOwnPlaceWhateverWasTyped) {
    CComp& list = AddKnownDevice(196621, 62, 3, true, 0);
    DatapointListSettings answer;
    answer.manualAddress = true;  // the dialog offers no address for this device
    answer.address = 4000;
    // Far below the 136 bytes of the image. That the download succeeds shows that this limit is
    // ignored together with the typed address.
    answer.maxSize = 10;
    dialogs.answer = answer;
    BuildDatapointList(*doc, list, dialogs, kCreatedAt);
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{dpl_text::kTransferred});
    const auto writes = WritesTo(196621, true);
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.front().first, 0x80010000u);
    const Bytes loaded = sim.DeviceMemory(196621, 0x80010000, 136);
    EXPECT_EQ(U32(loaded, 12), 0x80010000u + 16);
}

// A device that does not answer: the download window offers "Abbrechen", the windows are served
// during every wait, and "Abbrechen" ends the download at the wait it is in, without a failure
// message and without the list counting as loaded.
TEST_F(DatapointListDownload, AbbrechenEndsTheDownloadToASilentDeviceAtOnce) {
    CComp& list = AddKnownDevice(196620, 60, 3, true, 0);
    for (std::uint32_t i = 0; i < 3; ++i) list.AppendSensorEntry(4711, 0, i);
    sim.SetDeviceSilentFrom(196620, 1);
    dialogs.answer = DatapointListSettings{};
    // Set to zero right before the command, so the count covers only the waits of this download.
    ui.pumps = 0;
    ui.onPump = [this] {
        // Sets the cancel flag during the third wait; the count must then stay at 3, since a
        // further wait or another try would raise it.
        if (ui.pumps == 3) ui.progressCancelled = true;
    };
    BuildDatapointList(*doc, list, dialogs, kCreatedAt);
    // The callback refers to this test object and is taken out once the command is done.
    ui.onPump = nullptr;
    EXPECT_EQ(ui.pumps, 3);  // no wait went on after the press, no further try or piece
    EXPECT_TRUE(ui.MessageIds().empty());
    EXPECT_EQ(list.lastLoaded, 0);
    std::vector<std::string> progress;
    for (const auto& call : ui.calls) {
        // Keeps the calls whose kind begins with "progress", except position and range updates,
        // which are not part of the sequence checked here.
        if (call.kind.rfind("progress", 0) == 0 && call.kind != "progressPos" &&
            call.kind != "progressRange") {
            progress.push_back(call.kind);
        }
    }
    EXPECT_EQ(progress, (std::vector<std::string>{"progressOpen", "progressText",
                                                  "progressCancelOffered", "progressClose"}));
}

TEST_F(DatapointListDownload, AFailedTransferIsReportedAndTheHeaderIsNeverCompleted) {
    CComp& list = AddKnownDevice(196620, 60, 3, true, 0);
    list.AppendSensorEntry(4711, 0, 1);
    // The device falls silent only after the transfer has begun, unlike in the cancel test. No one
    // presses "Abbrechen", so the command must end with its failure message and leave the load
    // time at 0.
    sim.SetDeviceSilentFrom(196620, 3);
    dialogs.answer = DatapointListSettings{};
    BuildDatapointList(*doc, list, dialogs, kCreatedAt);
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{dpl_text::kTransferFailed});
    EXPECT_EQ(list.lastLoaded, 0);
    // Nothing of the real header reached the device: byte 1 is still zero.
    EXPECT_EQ(sim.DeviceMemory(196620, 3200 + 1, 1), Bytes{0});
}

}  // namespace
