/*
 * Checks how a project document is written to and read from its file format, across versions and
 * with damaged input. Helpers build files section by section as raw bytes; a test passes them to
 * ReadProjectBytes of the live document, or to Serialize of a second document through an archive,
 * and then looks at the fields or writes the project again. Most refusals are proved by comparing
 * the image written before with the one written after. Password and reception limits sit in the
 * shared test state: opening a project in the live document changes them, while a second document
 * read through Serialize must leave them alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "model/DocStringIds.h"
#include "model/LoadBlocks.h"
#include "model/ReceptionThresholds.h"
#include "support/ArchiveTestUtil.h"
#include "support/DocTestSupport.h"
#include "support/TestPaths.h"
#include "support/TestServices.h"

namespace {

const std::string kConstant = "abcdefghijkl0123456";
const std::filesystem::path kFixtures = std::filesystem::path(ZK_FIXTURES_DIR) / "projects";

// Fields 1 to 10 of the document record, as the file format lays them out.
Bytes Header(std::uint32_t version, const std::string& password, std::int32_t autoPath,
             std::int32_t remotePath, std::int32_t goodOnly) {
    // The sections must stay in this order, since the reader finds them by position alone. Strings
    // have one length byte here, so a version 163 header with an empty password has 241 bytes; a
    // version 119 header lacks the constant string and has 20 fewer.
    return Cat({LE32(version), ArString(password), Zeros(8),
                Dwords({autoPath, remotePath, goodOnly}), Zeros(29 * 4), Zeros(2 * 4),
                Zeros(16 * 4), ArString(""), version >= 120 ? ArString(kConstant) : Bytes{},
                Zeros(7)});
}

Bytes NewClassTag(const std::string& name) {
    // A tag for a class met for the first time: the marker 0xFFFF, schema 1, the length of the
    // name and the name without a terminator. For CComp that is 11 bytes. Later objects of the
    // class use 0x8000 plus the class's number instead.
    return Cat({{0xFF, 0xFF},
                LE16(1),
                LE16(static_cast<std::uint16_t>(name.size())),
                Bytes(name.begin(), name.end())});
}

// The components array as this program writes it for a file of that version.
Bytes CompsArray(const std::vector<std::unique_ptr<CComp>>& comps, int fileVersion) {
    CArchive ar;
    // The version has to be set before the array is written, because the archive hands it on to
    // the records. The archive is a new one, so numbering starts at 1; the bytes therefore fit
    // into a file only where no object comes before them.
    ar.fileVersion = fileVersion;
    ar.WriteObjectArray(comps);
    return ar.Bytes();
}

// A level record without children.
Bytes LevelRecord(std::int32_t depth, std::int32_t number, std::int32_t key,
                  const Bytes& children) {
    // The children argument must begin with its own 16-bit count, so a leaf passes LE16(0) and not
    // an empty array.
    return Cat({Dwords({depth, number, key, 1, 0, 0, 0}), ArString(""), children});
}

// Root with one depth-1 child numbered 2 that names area 16385.
Bytes TreeSection() {
    // The root is part of the document and has no class tag; its child is an object in an array
    // and needs one.
    return LevelRecord(0, 1, 0,
                       Cat({LE16(1), NewClassTag("CLevel"), LevelRecord(1, 2, 16385, LE16(0))}));
}

// Area map 1 stores key 16385 twice; map 2 refers back to the area of the first pair (object 4:
// the tree's level class and node are 1 and 2, the area class 3).
Bytes DuplicateKeyMaps() {
    const Bytes area =
        Cat({Dwords({16385, 1, 1, 0}), ArString("Haus"), ArString(""), ArString("")});
    // 0x8003 means another object of class 3, so the second pair creates area 5 under the key that
    // area 4 already has. Map 2 then asks for object 4, which the map has replaced by that time.
    // The numbers hold only if the components array before the tree is empty.
    return Cat({LE16(2), LE16(16385), NewClassTag("CArea"), area, LE16(16385), LE16(0x8003), area,
                LE16(1), LE16(24577), LE16(4), LE16(0)});
}

Bytes MapsSection() {
    const Bytes area =
        Cat({Dwords({16385, 1, 1, 0}), ArString("Haus"), ArString(""), ArString("")});
    // One area in the first map, with the key that the tree's child names; the other two maps are
    // just a count of zero.
    return Cat({LE16(1), LE16(16385), NewClassTag("CArea"), area, LE16(0), LE16(0)});
}

Bytes EmptyEciSection() {
    // The second field is the length of the stored list image. It is 0 here, while a newly written
    // project has 24 bytes there.
    return Cat({LE32(0), LE16(0)});
}

Bytes EmptyPicture() {
    // Version, empty path, selected flag, place, four zero fields and a description of 20 zero
    // bytes. The selected flag is 1, as in a new picture, which lets the same bytes serve as the
    // expected output for an empty project.
    return Cat({LE32(1), ArString(""), LE32(1), Zeros(16), Zeros(16), Zeros(20)});
}

Bytes FrameObject(const std::string& caption) {
    // The class tag is included, unlike in NoteRecord, where the caller puts it in front.
    return Cat({NewClassTag("CGroupFrame"), LE32(2), ArString(caption), LE32(0),
                Dwords({10, 200, 20, 120}), LE32(0), Zeros(12), ArString(""), LE32(0x00332211),
                Zeros(8)});
}

Bytes NoteRecord(const std::string& text) {
    // The rectangle is stored as left, right, top, bottom, so this note has its corner at 1, 3.
    return Cat({LE32(1), ArString(text), ArString(""), LE32(0), Dwords({1, 2, 3, 4}), Zeros(16),
                ArString("")});
}

Bytes DecorationsSection() {
    // The picture is always present and has no count or tag. Frames and notes are arrays, each
    // with a 16-bit count in front.
    return Cat({EmptyPicture(), LE16(1), FrameObject("Flur"), LE16(1), NewClassTag("CNotiz"),
                NoteRecord("Hinweis")});
}

bool CarriesDecorations(std::uint32_t v) {
    // The versions do not form one range: 157, 159 and 161 lack the decorations although 156, 158
    // and 160 have them. A plain comparison with 156 would read past the end of those files.
    return v == 156 || v == 158 || v == 160 || v >= 162;
}

// A file of that version with exactly the sections the version carries.
Bytes FileOfVersion(std::uint32_t v, const std::vector<std::unique_ptr<CComp>>& comps) {
    // The good-connections flag is set to 1 for all versions, which lets a test see that files
    // before version 120 do not pass it on. The later sections are appended in the order in which
    // the reader takes them.
    Bytes file = Cat({Header(v, "pw", 1, 0, 1), CompsArray(comps, static_cast<int>(v))});
    if (v >= 154) file = Cat({file, TreeSection()});
    if (v >= 157) file = Cat({file, MapsSection()});
    if (v >= 161) file = Cat({file, EmptyEciSection()});
    if (CarriesDecorations(v)) file = Cat({file, DecorationsSection()});
    return file;
}

std::vector<std::unique_ptr<CComp>> OneActuator() {
    std::vector<std::unique_ptr<CComp>> comps;
    comps.push_back(std::make_unique<CComp>(TestServices(), 16, 196608, true, 0));
    comps.back()->name = "Licht";
    // The actuator counts as placed, so opening it in the live document does not look for a new
    // position and the image stays comparable.
    comps.back()->placed = 1;
    comps.back()->x = 300;
    comps.back()->y = 300;
    return comps;
}

Bytes ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Every device type the program knows, with table entries that make the archive tag classes
// more than once.
void AddEveryType(CZinkoDoc& doc) {
    // These are 46 types; the extra push button below brings the document to 47 components.
    const std::vector<int> types = {1,  2,  3,  5,  16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,
                                    28, 29, 32, 33, 36, 37, 40, 48, 49, 50, 51, 52, 53, 54, 55, 56,
                                    57, 58, 59, 60, 61, 62, 63, 65, 66, 67, 68, 69, 70, 71};
    std::uint32_t id = 196608;
    for (int type : types) {
        const bool placeholder = type == 32 || type == 33 || type == 36 || type == 37 || type == 40;
        doc.comps.push_back(std::make_unique<CComp>(TestServices(), type, id++, !placeholder, 0));
    }
    doc.comps.push_back(std::make_unique<CComp>(TestServices(), 1, id++, true,
                                                137));  // with the push-button record
    // Index 4 is type 16, the fifth entry of the list above. Three entries of each kind follow, so
    // the second and third go out with a reference to a class already named in the file.
    CComp& actuator = *doc.comps[4];
    for (std::uint32_t i = 0; i < 3; ++i) {
        auto sensor = std::make_unique<CSensorEntry>();
        sensor->Adress = 196608 + i;
        actuator.sensorEntries.push_back(std::move(sensor));
        actuator.routingEntries.push_back(std::make_unique<CRoutingEntry>());
        actuator.neighbourEntries.push_back(std::make_unique<CNeighbourEntry>());
    }
    std::int32_t x = 500;
    for (auto& c : doc.comps) {
        c->placed = 1;
        // The sum is stored back into x, so positions run 540, 580, 620 and so on, and no two
        // components share a place.
        c->x = x += 40;
        c->y = 500;
        if (c->type == 70) {
            c->planned = 0;
            c->ethernetCI.ipAddress = {10, 0, 0, static_cast<std::uint8_t>(c->id & 0xFF)};
            // Opening a project marks such a component anyway. Without setting the block here, the
            // second image would differ from the first in that one bit.
            c->pendingMask |= loadblocks::kDataPointList;  // it has not got the list yet
        }
    }
}

void AddAreasAndDecorations(CZinkoDoc& doc) {
    // FindOrAddArea gives the key under which the area is stored, and the level tree refers to
    // areas by that key. The three nested nodes form the path 1, 1, 1.
    const std::int32_t house = doc.FindOrAddArea(1, "Haus", true);
    CLevel* level1 = doc.rootLevel->AddChild(house);
    level1->AddChild(doc.FindOrAddArea(2, "EG", true))
        ->AddChild(doc.FindOrAddArea(3, "Küche", true));
    // Key 0 adds a second child that names no area.
    level1->AddChild(0);
    Bitmap bitmap{Bitmap32Description(3, 2), Bytes(24, 0)};
    // A pattern with distinct values makes shifted or swapped bytes visible; byte 5 is 35, which
    // is checked after reading.
    for (std::size_t i = 0; i < bitmap.bits.size(); ++i)
        bitmap.bits[i] = static_cast<std::uint8_t>(i * 7);
    doc.planPicture.SetBitmap(bitmap, "plan.bmp");
    doc.frames.push_back(std::make_unique<CGroupFrame>("Wohnen", PlanRect{50, 100, 450, 400},
                                                       MakeRgb(10, 20, 30), false, false));
    // Both flags are set on this frame and clear on the one before, so both values pass through
    // the file.
    doc.frames.push_back(std::make_unique<CGroupFrame>("Bad", PlanRect{500, 100, 700, 300},
                                                       MakeRgb(1, 2, 3), true, true));
    doc.notes.push_back(std::make_unique<CNotiz>());
    doc.notes.back()->text = "Zählerschrank";
    doc.notes.back()->rect = {600, 50, 800, 150};
}

}  // namespace

// Holds the live document, the one constructed with false. It is created after the base fixture
// has set up its state and released before that state is torn down, so the base calls have to stay
// first in SetUp and last in TearDown.
class ProjectFileTest : public DocTest {
protected:
    void SetUp() override {
        DocTest::SetUp();
        live = std::make_unique<CZinkoDoc>(false, TestServices());
    }
    void TearDown() override {
        live.reset();
        DocTest::TearDown();
    }
    std::unique_ptr<CZinkoDoc> live;
};

// ---- writing ----

TEST_F(ProjectFileTest, EmptyProjectBytes) {
    CZinkoDoc doc(true, TestServices());
    // Taken from the document before writing, because the 24 bytes of this header are the one part
    // not spelled out by hand.
    const Bytes eciHeader = doc.eciList.image;
    // 0xA3 is version 163. A new project has the good-connections flag set, the third of the three
    // fields after the password block. After the root level come the counts of the three area
    // maps, all zero.
    const Bytes expected = Cat({{0xA3, 0, 0, 0},
                                ArString(""),
                                Zeros(8),
                                Dwords({0, 0, 1}),
                                Zeros(29 * 4 + 8 + 16 * 4),
                                ArString(""),
                                ArString(kConstant),
                                Zeros(7),
                                LE16(0),  // no components
                                LevelRecord(0, 1, 0, LE16(0)),
                                LE16(0),
                                LE16(0),
                                LE16(0),
                                LE32(0),
                                LE16(24),
                                eciHeader,
                                EmptyPicture(),
                                LE16(0),
                                LE16(0)});
    EXPECT_EQ(Hex(doc.WriteProjectBytes()), Hex(expected));
    EXPECT_EQ(doc.loadedVersion, 163);
}

TEST_F(ProjectFileTest, ComponentsAreTaggedOnceByClass) {
    CZinkoDoc doc(true, TestServices());
    doc.comps = OneActuator();
    doc.comps.push_back(std::make_unique<CComp>(TestServices(), 1, 196609, true, 0));
    const Bytes bytes = doc.WriteProjectBytes();
    const std::size_t at = Header(163, "", 0, 0, 1).size();
    // Two bytes of count, eleven of class tag and the first four of the record make 17.
    EXPECT_EQ(Hex(Bytes(bytes.begin() + at, bytes.begin() + at + 17)),
              Hex(Cat({LE16(2), NewClassTag("CComp"), LE32(13)})));
    const Bytes second = Cat({LE16(0x8001), LE32(13)});
    // The same actuator written alone takes as many bytes as it does as the first of two, since a
    // count of 1 and a count of 2 have the same width. Its length therefore gives the start of the
    // second component, which refers to the class as 0x8001.
    const Bytes first = CompsArray(OneActuator(), 163);  // count, tag and the first record
    EXPECT_EQ(Hex(Bytes(bytes.begin() + static_cast<long>(at + first.size()),
                        bytes.begin() + static_cast<long>(at + first.size() + 6))),
              Hex(second));
}

TEST_F(ProjectFileTest, WritingTakesTheLivePasswordIntoTheDocument) {
    // The password is set in the shared state and not in the document. Writing has to fetch it
    // from there, after which both the file and the document hold it.
    SetProjectPassword(TestState(), "geheim");
    const Bytes bytes = live->WriteProjectBytes();
    // The string starts behind the four bytes of version and takes one length byte and six
    // letters.
    EXPECT_EQ(Hex(Bytes(bytes.begin() + 4, bytes.begin() + 11)), Hex(ArString("geheim")));
    EXPECT_EQ(live->password, "geheim");
}

TEST_F(ProjectFileTest, UnusedAreasAreNotWritten) {
    CZinkoDoc doc(true, TestServices());
    const std::int32_t used = doc.FindOrAddArea(1, "Haus", true);
    doc.FindOrAddArea(1, "Garage", true);
    doc.FindOrAddArea(2, "Dach", true);
    doc.rootLevel->AddChild(used);
    // Writing also changes the document: areas that no level node refers to are removed from the
    // maps first. Just the key used by the root's child survives.
    doc.WriteProjectBytes();
    EXPECT_EQ(doc.areaMaps[0].GetCount(), 1u);
    EXPECT_NE(doc.areaMaps[0].Lookup(static_cast<CAreaMap::Key>(used)), nullptr);
    EXPECT_TRUE(doc.areaMaps[1].IsEmpty());
}

TEST_F(ProjectFileTest, WriteReadWriteKeepsEveryByte) {
    SetProjectPassword(TestState(), "geheim");
    // Both values are the opposite of a new document's, so a field that is not carried over would
    // show.
    live->goodConnectionsOnly = 0;
    live->autoPathSearch = 1;
    AddEveryType(*live);
    AddAreasAndDecorations(*live);
    // The list is updated after the components and areas are in, so that the first image already
    // holds one that matches them.
    live->UpdateEciList();
    const Bytes first = live->WriteProjectBytes();

    // Another password is put in between, so the later check can succeed only if the value came
    // from the file.
    SetProjectPassword(TestState(), "anderes");
    ASSERT_TRUE(live->ReadProjectBytes(first, "projekt.vyr"));
    EXPECT_EQ(live->comps.size(), 47u);
    EXPECT_EQ(live->loadedVersion, 163);
    EXPECT_EQ(GetProjectPassword(TestState()), "geheim");
    EXPECT_EQ(live->goodConnectionsOnly, 0);
    // With the good-connections flag at 0 the usable limit is 88; with 1 it is 80. The read
    // therefore has to apply the flag to the shared state too.
    EXPECT_EQ(ReceptionThresholdsOf(TestState()).usable, 88);
    EXPECT_EQ(live->frames.size(), 2u);
    ASSERT_EQ(live->notes.size(), 1u);
    EXPECT_EQ(live->notes[0]->text, "Zählerschrank");
    ASSERT_TRUE(live->planPicture.HasBitmap());
    EXPECT_EQ(live->planPicture.bitmap->bits[5], 35);
    EXPECT_NE(live->rootLevel->FindByPath(1, 1, 1), nullptr);
    EXPECT_EQ(live->eciList.entries.size(), 1u);
    const Bytes second = live->WriteProjectBytes();
    EXPECT_EQ(second.size(), first.size());
    // The comparison yields a bool, so a failure prints the short message and not both images.
    EXPECT_TRUE(second == first) << "the second write differs";
}

// ---- version gates ----

TEST_F(ProjectFileTest, EachVersionReadsExactlyItsSections) {
    // The list has both neighbours of each point where a section begins or drops out, such as 119
    // and 120, 153 and 154, or 160, 161 and 162.
    for (std::uint32_t v :
         {1u, 119u, 120u, 153u, 154u, 155u, 156u, 157u, 158u, 159u, 160u, 161u, 162u, 163u}) {
        CZinkoDoc doc(true, TestServices());
        CArchive ar(FileOfVersion(v, OneActuator()));
        doc.Serialize(ar);
        // Nothing may be left over: a section read too much would throw or shift the rest, and one
        // read too little would leave bytes here.
        EXPECT_EQ(ar.Remaining(), 0u) << v;
        EXPECT_EQ(doc.loadedVersion, static_cast<std::int32_t>(v));
        EXPECT_EQ(doc.password, "pw");
        EXPECT_EQ(doc.comps.size(), 1u) << v;
        // The file holds 1 in this field whatever its version, yet before 120 the document ends up
        // with 0.
        EXPECT_EQ(doc.goodConnectionsOnly, v >= 120 ? 1 : 0) << v;
        EXPECT_EQ(doc.autoPathSearch, 1);
        EXPECT_EQ(doc.rootLevel->FindChild(2) != nullptr, v >= 154) << v;
        EXPECT_EQ(doc.areaMaps[0].GetCount(), v >= 157 ? 1u : 0u) << v;
        EXPECT_EQ(doc.frames.size(), CarriesDecorations(v) ? 1u : 0u) << v;
        EXPECT_EQ(doc.notes.size(), CarriesDecorations(v) ? 1u : 0u) << v;
    }
}

TEST_F(ProjectFileTest, OldFilesAreWrittenAgainAsTheCurrentVersion) {
    ASSERT_TRUE(live->ReadProjectBytes(FileOfVersion(119, OneActuator()), "alt.vyr"));
    EXPECT_EQ(live->loadedVersion, 119);
    const Bytes bytes = live->WriteProjectBytes();
    // The flag reads as 0 from a version 119 file, so it is also written as 0, and the header
    // gains the constant string of the current version.
    EXPECT_EQ(Hex(Bytes(bytes.begin(),
                        bytes.begin() + static_cast<long>(Header(163, "pw", 1, 0, 0).size()))),
              Hex(Header(163, "pw", 1, 0, 0)));
}

TEST_F(ProjectFileTest, ANewerVersionIsRefusedAndChangesNothing) {
    live->comps = OneActuator();
    SetProjectPassword(TestState(), "offen");
    const Bytes before = live->WriteProjectBytes();
    // The zeros stand for sections that this program does not know; it must stop before them.
    const Bytes file = Cat({Header(164, "neu", 0, 0, 0), Zeros(40)});

    EXPECT_FALSE(live->ReadProjectBytes(file, "neu.vyr"));
    EXPECT_EQ(ui.MessageIds(), std::vector<int>({doc_text::kNewerFileVersion}));
    EXPECT_EQ(GetProjectPassword(TestState()), "offen");
    // The file has the good-connections flag at 0, which would have raised the limit to 88 had it
    // been applied.
    EXPECT_EQ(ReceptionThresholdsOf(TestState()).usable, 80);
    EXPECT_EQ(live->WriteProjectBytes(), before);

    // Serialize reports this case through loadedVersion and does not throw, so a caller that reads
    // a second document has to check for -1.
    CZinkoDoc other(true, TestServices());
    CArchive ar(file);
    other.Serialize(ar);
    EXPECT_EQ(other.loadedVersion, -1);
    EXPECT_EQ(ar.Remaining(), 40u);  // nothing read after the header
}

TEST_F(ProjectFileTest, ANullComponentIsRefusedWithTheLengthMessage) {
    live->comps = OneActuator();
    const Bytes before = live->WriteProjectBytes();
    const Bytes comps = CompsArray(OneActuator(), 163);
    // The original count is cut off and replaced by 2, and a null object goes in front. Null takes
    // no number in the archive, so the tags of the component behind it stay valid.
    const Bytes withNull = Cat({LE16(2), LE16(0), Bytes(comps.begin() + 2, comps.end())});
    const Bytes file = Cat({Header(163, "", 0, 0, 1), withNull, TreeSection(), MapsSection(),
                            EmptyEciSection(), DecorationsSection()});

    // The message differs from that for an unreadable file, because the record reads to its end
    // and just one entry is missing.
    EXPECT_FALSE(live->ReadProjectBytes(file, "null.vyr"));
    EXPECT_EQ(ui.MessageIds(), std::vector<int>({doc_text::kDataLengthMismatch}));
    EXPECT_EQ(live->WriteProjectBytes(), before);

    CZinkoDoc other(true, TestServices());
    CArchive ar(file);
    // Read directly, the null is dropped and the real component stays, but -1 still marks the
    // document as not usable.
    other.Serialize(ar);
    EXPECT_EQ(other.loadedVersion, -1);
    EXPECT_EQ(other.comps.size(), 1u);
}

TEST_F(ProjectFileTest, ANullNoteIsDropped) {
    // A null among the notes is harmless, in contrast to the components, where it refuses the
    // file, and to the frames, where it makes the file unreadable.
    const Bytes file =
        Cat({Header(163, "", 0, 0, 1), LE16(0), TreeSection(), MapsSection(), EmptyEciSection(),
             EmptyPicture(), LE16(0), LE16(2), LE16(0), NewClassTag("CNotiz"), NoteRecord("b")});
    ASSERT_TRUE(live->ReadProjectBytes(file, "notiz.vyr"));
    ASSERT_EQ(live->notes.size(), 1u);
    EXPECT_EQ(live->notes[0]->text, "b");
}

// ---- files that must not open ----

TEST_F(ProjectFileTest, DamagedFilesFailCleanlyAndLeaveTheProject) {
    const Bytes header = Header(163, "", 0, 0, 1);
    // The sections between the level tree and the picture, for cases that go wrong before or after
    // them.
    const Bytes tail = Cat({MapsSection(), EmptyEciSection()});
    struct Case {
        const char* name;
        Bytes file;
    };
    // Each file is sound up to the point its name describes. A count of 0xFFFF announces a 32-bit
    // count, here 0x10000000 entries with no data behind it. Reference 1 in the first component
    // points to an object that does not exist yet. In the string case 0xFF announces a 16-bit
    // length of 300, with ten bytes following.
    const std::vector<Case> cases = {
        {"unknown class", Cat({header, LE16(1), NewClassTag("CKomp")})},
        {"schema 2",
         Cat({header, LE16(1), {0xFF, 0xFF}, LE16(2), LE16(5), {'C', 'C', 'o', 'm', 'p'}})},
        {"area in the components", Cat({header, LE16(1), NewClassTag("CArea"), Zeros(30)})},
        {"huge count", Cat({header, LE16(0xFFFF), LE32(0x10000000)})},
        {"back-reference as a component", Cat({header, LE16(1), LE16(1)})},
        {"null child node",
         Cat({header, LE16(0), LevelRecord(0, 1, 0, Cat({LE16(1), LE16(0)})), tail})},
        {"null frame",
         Cat({header, LE16(0), TreeSection(), tail, EmptyPicture(), LE16(1), LE16(0), LE16(0)})},
        {"note in the frames", Cat({header, LE16(0), TreeSection(), tail, EmptyPicture(), LE16(1),
                                    NewClassTag("CNotiz"), NoteRecord("x"), LE16(0)})},
        {"string beyond the end", Cat({LE32(163), {0xFF}, LE16(300), Zeros(10)})},
        {"area key stored twice, the first area referenced again",
         Cat({header, LE16(0), TreeSection(), DuplicateKeyMaps(), EmptyEciSection()})},
        {"empty file", Bytes{}},
        // No project at all, though its record reads: bytes are left after it.
        {"a file of zeros", Zeros(64 * 1024)},
        {"a byte after a project of version 119", Cat({FileOfVersion(119, OneActuator()), {0}})},
        {"bytes after a project of version 163",
         Cat({FileOfVersion(163, OneActuator()), FileOfVersion(163, OneActuator())})},
    };
    live->comps = OneActuator();
    SetProjectPassword(TestState(), "bleibt");
    const Bytes before = live->WriteProjectBytes();
    for (const Case& c : cases) {
        // Messages from the case before are cleared, so exactly one message per file is checked.
        ui.calls.clear();
        EXPECT_FALSE(live->ReadProjectBytes(c.file, "kaputt.vyr")) << c.name;
        EXPECT_EQ(ui.MessageIds(), std::vector<int>({doc_text::kFileUnreadable})) << c.name;
        EXPECT_EQ(GetProjectPassword(TestState()), "bleibt") << c.name;
        // One image from before the loop serves for all cases, so a change that an earlier case
        // left behind would be caught too.
        EXPECT_EQ(live->WriteProjectBytes(), before) << c.name;
    }
}

// The kept reproducer (also a seed of the project fuzz target): a map that stores key 24577
// twice, each time with a new area of the class read before (tag 0x8005), and a later map that
// refers back to the area the second pair replaced. Its shape is checked too, so that a harmless
// file put in its place fails here instead of passing the seed run unnoticed.
TEST_F(ProjectFileTest, AreaMapWithAKeyStoredTwiceIsRefused) {
    const Bytes file = ReadFileBytes(std::filesystem::path(ZK_TEST_DATA_DIR) /
                                     "fuzz-ProjectOpenFuzz-areamap-dupkey.vyr");
    const Bytes newAreaUnderKey = Cat({LE16(24577), LE16(0x8005)});
    int pairs = 0;
    // After a match the search goes on one byte further. The break comes before the increment, so
    // the iterator is not moved past the end. A missing file reads as empty and gives 0 pairs,
    // which fails the check below.
    for (auto at = file.begin();; ++at) {
        at = std::search(at, file.end(), newAreaUnderKey.begin(), newAreaUnderKey.end());
        if (at == file.end()) break;
        ++pairs;
    }
    EXPECT_EQ(pairs, 2) << "the reproducer's map no longer stores its key twice";

    live->comps = OneActuator();
    const Bytes before = live->WriteProjectBytes();
    EXPECT_FALSE(live->ReadProjectBytes(file, "x.vyr"));
    EXPECT_EQ(ui.MessageIds(), std::vector<int>({doc_text::kFileUnreadable}));
    EXPECT_EQ(live->WriteProjectBytes(), before);
}

TEST_F(ProjectFileTest, EveryTruncationFails) {
    CZinkoDoc source(true, TestServices());
    source.comps = OneActuator();
    source.comps.push_back(std::make_unique<CComp>(TestServices(), 70, 196700, true, 0));
    AddAreasAndDecorations(source);
    const Bytes full = source.WriteProjectBytes();
    live->comps = OneActuator();
    const Bytes before = live->WriteProjectBytes();
    // Cuts go byte by byte through the first 400 bytes, then in steps of 997, and byte by byte
    // again once a cut lands in the last 400. The full length is left out, because it has to open.
    for (std::size_t cut = 0; cut < full.size();
         cut += (cut < 400 || full.size() - cut < 400) ? 1 : 997) {
        EXPECT_FALSE(
            live->ReadProjectBytes(Bytes(full.begin(), full.begin() + static_cast<long>(cut)), "x"))
            << cut;
    }
    EXPECT_EQ(live->WriteProjectBytes(), before);
    // The whole image opens, which shows that the failures above come from the missing bytes and
    // not from the project itself.
    EXPECT_TRUE(live->ReadProjectBytes(full, "x"));
}

// ---- secondary documents, thresholds ----

TEST_F(ProjectFileTest, ReadingAnotherProjectLeavesTheLiveLimitsAndPassword) {
    SetProjectPassword(TestState(), "live");
    // This sets the starting point: the live document takes the password "pw" and a usable limit
    // of 80 from the file.
    ASSERT_TRUE(live->ReadProjectBytes(FileOfVersion(163, OneActuator()), "a.vyr"));  // good only
    EXPECT_EQ(ReceptionThresholdsOf(TestState()).usable, 80);
    CZinkoDoc importSource(true, TestServices());
    // The second file has the opposite flag and another password. If Serialize passed them on, the
    // limit would be 88 and the password "fremd".
    CArchive ar(Cat({Header(163, "fremd", 0, 0, 0), LE16(0), TreeSection(), MapsSection(),
                     EmptyEciSection(), DecorationsSection()}));
    importSource.Serialize(ar);
    EXPECT_EQ(importSource.loadedVersion, 163);
    EXPECT_EQ(importSource.password, "fremd");
    EXPECT_EQ(importSource.goodConnectionsOnly, 0);
    EXPECT_EQ(ReceptionThresholdsOf(TestState()).usable, 80);
    EXPECT_EQ(GetProjectPassword(TestState()), "pw");
}

TEST_F(ProjectFileTest, TheLiveDocumentPlacesUnplacedComponents) {
    auto comps = OneActuator();
    comps[0]->placed = 0;
    // The stored position must not count while the component is unplaced. The live document gives
    // it the place 40, 10, whereas another document keeps 9999 as read.
    comps[0]->x = 9999;
    ASSERT_TRUE(live->ReadProjectBytes(FileOfVersion(163, comps), "a.vyr"));
    EXPECT_EQ(std::make_pair(live->comps[0]->x, live->comps[0]->y), std::make_pair(40, 10));

    CZinkoDoc other(true, TestServices());
    CArchive ar(FileOfVersion(163, comps));
    other.Serialize(ar);
    EXPECT_EQ(other.comps[0]->x, 9999);
}

// ---- notes and the plan ----

namespace {

// A plan whose note control logs the windows it makes and where they are shown. The log is
// shared, so windows may outlive the plan.
class NotePlan final : public DocumentView, public NoteWindowParent {
public:
    // Writes no line when destroyed, so replacing the notes of a project leaves no trace in the
    // log.
    class Window final : public NoteWindow {
    public:
        explicit Window(std::shared_ptr<std::vector<std::string>> log) : log_(std::move(log)) {}
        void ShowAt(const PlanRect& r) override {
            log_->push_back("show " + std::to_string(r.left) + "," + std::to_string(r.top));
        }
        void Hide() override { log_->push_back("hide"); }

    private:
        std::shared_ptr<std::vector<std::string>> log_;
    };

    void ClearIconList() override {}
    void SetPlanScrollSizes(std::int32_t, std::int32_t) override {}
    // The document reaches the note control through its view, so the plan offers itself as the
    // parent.
    NoteWindowParent* NoteParent() override { return this; }
    PlanPoint ScrollOffset() const override { return {}; }
    void RefreshAreaBar() override {}
    std::unique_ptr<NoteWindow> CreateNoteWindow(CNotiz&) override {
        log->push_back("create");
        return std::make_unique<Window>(log);
    }

    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
};

}  // namespace

TEST_F(ProjectFileTest, NotesReadAnywhereBelongToTheLivePlanAndOnlyTheLiveOnesShow) {
    NotePlan plan;
    // The view has to be set before the files are read, as notes get their parent during the read.
    live->view = &plan;
    const Bytes file = FileOfVersion(163, OneActuator());  // one note, left 1, top 3

    // Another project read aside, as an import does: its note knows the open project's plan
    // but has no window of its own.
    CZinkoDoc other(true, TestServices());
    CArchive ar(file);
    other.Serialize(ar);
    ASSERT_EQ(other.notes.size(), 1u);
    EXPECT_EQ(other.notes[0]->ownerWindow, &plan);
    EXPECT_FALSE(other.notes[0]->HasWindow());
    EXPECT_TRUE(plan.log->empty());

    // Taken over into the open project, it shows there.
    live->notes.push_back(std::move(other.notes[0]));
    live->ShowNotes(true);
    EXPECT_EQ(*plan.log, (std::vector<std::string>{"create", "show 1,3"}));

    // Opening the file in the open project shows its note at once.
    plan.log->clear();
    ASSERT_TRUE(live->ReadProjectBytes(file, "notiz.vyr"));
    ASSERT_EQ(live->notes.size(), 1u);
    EXPECT_EQ(live->notes[0]->ownerWindow, &plan);
    EXPECT_EQ(*plan.log, (std::vector<std::string>{"create", "show 1,3"}));
    // The plan is a local and goes away before the fixture releases the live document. Notes and
    // view have to be cut loose first, or both would point to a destroyed plan.
    live->DeleteAllNotes();
    live->view = nullptr;
}

// ---- files on disk ----

TEST_F(ProjectFileTest, FilesAreWrittenAndReadAndFailuresReported) {
    const auto dir = std::filesystem::temp_directory_path() / "zk_project_file_test";
    std::filesystem::create_directories(dir);
    live->comps = OneActuator();
    ASSERT_TRUE(live->WriteProjectFile(dir / "p.vyr"));
    // The components are cleared so that the one found afterwards must come from the file.
    live->comps.clear();
    ASSERT_TRUE(live->ReadProjectFile(dir / "p.vyr"));
    EXPECT_EQ(live->comps.size(), 1u);

    // The folder does not exist, and writing does not create it. The message counts below add up
    // over the test, which is why the folder case expects 2.
    EXPECT_FALSE(live->WriteProjectFile(dir / "fehlt" / "p.vyr"));
    EXPECT_EQ(ui.CountMessages(doc_text::kFileNotSaved), 1);
    EXPECT_FALSE(live->ReadProjectFile(dir / "fehlt.vyr"));
    EXPECT_EQ(ui.CountMessages(doc_text::kFileUnreadable), 1);
    EXPECT_EQ(live->comps.size(), 1u);
    // A folder is no project file, whatever the system says its size is.
    EXPECT_FALSE(live->ReadProjectFile(dir));
    EXPECT_EQ(ui.CountMessages(doc_text::kFileUnreadable), 2);
    EXPECT_EQ(live->comps.size(), 1u);
    std::filesystem::remove_all(dir);
}

// Components without a place get one at every opening in the live document, searched among the
// places the others have at that moment; a placed component that is clamped later in the same
// pass (here one at 0, 0 that goes to 8, 8) blocks the column's start only from the next opening
// on. What is saved still reads back byte for byte.
TEST_F(ProjectFileTest, UnplacedComponentsMayMoveAtTheNextOpeningButTheFileReadsBack) {
    const Bytes file = ReadFileBytes(std::filesystem::path(ZK_TEST_DATA_DIR) /
                                     "fuzz-ProjectOpenFuzz-unplaced-beside-clamped.vyr");
    ASSERT_TRUE(live->ReadProjectBytes(file, "x.vyr"));
    ASSERT_EQ(live->comps.size(), 5u);
    // The component gets a position but stays marked as unplaced, so the next opening looks for a
    // place again.
    EXPECT_EQ(live->comps[0]->placed, 0);
    EXPECT_EQ(std::pair(live->comps[0]->x, live->comps[0]->y), std::pair(40, 10));
    EXPECT_EQ(std::pair(live->comps[4]->x, live->comps[4]->y), std::pair(8, 8));

    const Bytes saved = live->WriteProjectBytes();
    // A document constructed with true does not place components, so its second image can equal
    // the first even though one is still unplaced.
    CZinkoDoc readBack(true, TestServices());
    ASSERT_TRUE(readBack.ReadProjectBytes(saved, "y.vyr"));
    EXPECT_EQ(readBack.WriteProjectBytes(), saved);

    ASSERT_TRUE(live->ReadProjectBytes(saved, "y.vyr"));
    EXPECT_NE(std::pair(live->comps[0]->x, live->comps[0]->y), std::pair(40, 10));
}

// ---- files of the independent implementation ----

TEST_F(ProjectFileTest, MixedFixtureOfTheCurrentVersion) {
    ASSERT_TRUE(live->ReadProjectFile(kFixtures / "v163-mixed.vyr"));
    EXPECT_EQ(live->loadedVersion, 163);
    std::vector<int> types;
    for (const auto& c : live->comps) types.push_back(c->type);
    EXPECT_EQ(types, std::vector<int>({16, 1, 26, 65, 70}));
    EXPECT_EQ(live->comps[0]->name, "Licht Flur");
    // The password comes from the fixture, since this test does not set one.
    EXPECT_EQ(GetProjectPassword(TestState()), "geheim");
    EXPECT_EQ(live->goodConnectionsOnly, 1);
    EXPECT_EQ(ReceptionThresholdsOf(TestState()).usable, 80);
    EXPECT_EQ(
        live->areaMaps[0].GetCount() + live->areaMaps[1].GetCount() + live->areaMaps[2].GetCount(),
        3u);
    EXPECT_NE(live->rootLevel->FindByPath(1, 2, 0), nullptr);
    ASSERT_EQ(live->frames.size(), 1u);
    EXPECT_EQ(live->frames[0]->caption, "Wohnen");
    ASSERT_EQ(live->notes.size(), 1u);
    EXPECT_EQ(live->notes[0]->text, "Zählerschrank");
    ASSERT_TRUE(live->planPicture.HasBitmap());
    EXPECT_EQ(live->planPicture.bitmap->description.width, 4);
    EXPECT_EQ(live->planPicture.bitmap->description.height, 2);
    EXPECT_EQ(live->eciList.timeStamp, 0u);  // the stored header checks: no new time stamp
}

TEST_F(ProjectFileTest, BasicFixturesOfOlderVersions) {
    // Both files hold the same components, so the expectations are shared. They are opened one
    // after the other in the same document, and the second has to replace the contents of the
    // first.
    for (const char* name : {"v153-basic.vyr", "v119-basic.vyr"}) {
        ASSERT_TRUE(live->ReadProjectFile(kFixtures / name)) << name;
        std::vector<int> types;
        for (const auto& c : live->comps) types.push_back(c->type);
        EXPECT_EQ(types, std::vector<int>({16, 17, 1, 5})) << name;
        EXPECT_EQ(live->comps[0]->name, "Schaltaktor Küche");
        // Area maps start with version 157 and decorations with 156, so both must be empty here.
        EXPECT_TRUE(live->areaMaps[0].IsEmpty());
        EXPECT_TRUE(live->frames.empty());
        EXPECT_EQ(live->goodConnectionsOnly, 0) << name;
    }
    EXPECT_EQ(live->loadedVersion, 119);
}

TEST_F(ProjectFileTest, FixturesSavedAgainKeepTheirRecords) {
    // The current-version fixture comes back byte for byte, but for what opening recomputes: the
    // Ethernet CI that has not got the project's list is marked to get it.
    const Bytes fixture = ReadFileBytes(kFixtures / "v163-mixed.vyr");
    ASSERT_TRUE(live->ReadProjectBytes(fixture, "v163-mixed.vyr"));
    const Bytes saved = live->WriteProjectBytes();
    // Equal sizes are required before the loop, which uses one index for both arrays.
    ASSERT_EQ(saved.size(), fixture.size());
    std::vector<std::size_t> differ;
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (saved[i] != fixture[i]) differ.push_back(i);
    }
    // This has to stop the test on failure, because the next lines use the first entry of the
    // list.
    ASSERT_EQ(differ.size(), 1u);
    EXPECT_EQ(fixture[differ[0]], 0x00);
    EXPECT_EQ(saved[differ[0]], 0x08);  // the high byte of pending block 0x08000000
    EXPECT_EQ(live->comps[4]->pendingMask & loadblocks::kDataPointList, loadblocks::kDataPointList);

    // An older fixture keeps its components; only the version and the later sections are new.
    const Bytes old = ReadFileBytes(kFixtures / "v153-basic.vyr");
    ASSERT_TRUE(live->ReadProjectBytes(old, "v153-basic.vyr"));
    const Bytes resaved = live->WriteProjectBytes();
    // The version is stored with its low byte first, so 153 and 163 differ in the first byte
    // alone.
    EXPECT_EQ(resaved[0], 163);
    // A version 153 file ends after its components, so all of it must reappear behind the first
    // byte, with the newer sections following. A version 119 file could not be compared this way,
    // as its header gains a string.
    EXPECT_TRUE(std::equal(old.begin() + 1, old.end(), resaved.begin() + 1));
}
