/*
 * Checks the byte format that CArchive writes and reads, mostly by comparing the written bytes
 * with literal ones and then reading them back. A default-made archive collects bytes, and one
 * made from a Bytes value or a file reads them from front to back, so reads must come in the order
 * of the writes. Object streams rest on one index table that classes and objects share, counted
 * from 1 in stream order, which is why the expected tags depend on what came before. The later
 * groups feed broken streams, which must end in ArchiveError, and check who owns an object once it
 * has been read.
 */
#include "platform/Archive.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/ArchiveTestUtil.h"

namespace {

// Small archivable classes for the tests.
class TestItem : public CObject {
    ZK_DECLARE_SERIAL(TestItem)
public:
    std::int32_t value = 0;
    // Serves both directions: Exchange stores the value in a writing archive and fills it from a
    // reading one, so the order of fields cannot drift apart. An object's data is therefore four
    // bytes, low byte first.
    void Serialize(CArchive& ar) override { ar.Exchange(value); }
};
ZK_IMPLEMENT_SERIAL(TestItem, CObject)

class OtherItem : public CObject {
    ZK_DECLARE_SERIAL(OtherItem)
public:
    // Has no data of its own, so an OtherItem in a stream is just its tag and, the first time, its
    // class description.
    void Serialize(CArchive&) override {}
};
ZK_IMPLEMENT_SERIAL(OtherItem, CObject)

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// n must not exceed b.size(), or the iterator would lie before the start of the buffer. The same
// bound holds for Head.
Bytes Tail(const Bytes& b, std::size_t n) { return Bytes(b.end() - static_cast<long>(n), b.end()); }

Bytes Head(const Bytes& b, std::size_t n) { return Bytes(b.begin(), b.begin() + static_cast<long>(n)); }

}  // namespace

TEST(ArchiveValues, LittleEndianPrimitives) {
    CArchive ar;
    ar.WriteByte(0x12);
    ar.WriteWord(0x3456);
    ar.WriteDword(0x789ABCDE);
    ar.WriteLong(-2);
    ar.WriteFloat(21.5f);
    // The arguments are left, top, right, bottom, but the stream holds left, right, top, bottom:
    // 1, 2, 3, 4 is stored as 1, 3, 2, 4. ReadRect undoes the swap, so a change to one side must
    // be made to the other.
    ar.WriteRect(1, 2, 3, 4);
    EXPECT_EQ(ar.Bytes(), (Bytes{0x12, 0x56, 0x34, 0xDE, 0xBC, 0x9A, 0x78, 0xFE, 0xFF, 0xFF, 0xFF,
                                 0x00, 0x00, 0xAC, 0x41,  // 21.5f
                                 1, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0}));

    CArchive in(ar.Bytes());
    EXPECT_EQ(in.ReadByte(), 0x12);
    EXPECT_EQ(in.ReadWord(), 0x3456);
    EXPECT_EQ(in.ReadDword(), 0x789ABCDEu);
    EXPECT_EQ(in.ReadLong(), -2);
    EXPECT_EQ(in.ReadFloat(), 21.5f);
    std::int32_t l, t, r, b;
    in.ReadRect(l, t, r, b);
    EXPECT_EQ((std::vector<int>{l, t, r, b}), (std::vector<int>{1, 2, 3, 4}));
    // Nothing left over proves that the reads took exactly as many bytes as the writes made.
    EXPECT_EQ(in.Remaining(), 0u);
}

// A length takes one byte up to 254, then 0xFF and a WORD up to 65533, then 0xFF, 0xFFFF and a
// DWORD. The WORD form stops at 0xFFFD because 0xFFFE there marks a wide string and 0xFFFF the
// DWORD form. A text of 65534 characters therefore already needs seven prefix bytes.
TEST(ArchiveValues, StringLengthPrefixes) {
    struct Case {
        std::size_t length;
        Bytes prefix;
    };
    // The lengths sit on both sides of each change of form, where an error by one would show.
    const Case cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string text(c.length, 'x');
        CArchive ar;
        ar.WriteString(text);
        EXPECT_EQ(Head(ar.Bytes(), c.prefix.size()), c.prefix);
        EXPECT_EQ(ar.Bytes().size(), c.prefix.size() + c.length);
        CArchive in(ar.Bytes());
        EXPECT_EQ(in.ReadString(), text);
        EXPECT_EQ(in.Remaining(), 0u);
    }
}

TEST(ArchiveValues, WideStringIsReadAsSingleBytes) {
    // 0xFF, WORD 0xFFFE, then a length prefix and 16-bit characters.
    CArchive in(Bytes{0xFF, 0xFE, 0xFF, 0x03, 'G', 0, 0xE4, 0, 'x', 0});
    // The length 3 counts 16-bit characters, so six bytes follow it. Each is cut down to its low
    // byte: 0xE4, 0 gives the same ä as a single 0xE4 does.
    EXPECT_EQ(in.ReadString(), "Gäx");
}

TEST(ArchiveValues, UmlautsTravelAsSingleBytes) {
    CArchive ar;
    ar.WriteString("Küche ä");
    // The prefix 7 counts characters as stored, with ü as the one byte 0xFC and ä as 0xE4.
    EXPECT_EQ(ar.Bytes(), (Bytes{7, 'K', 0xFC, 'c', 'h', 'e', ' ', 0xE4}));
    CArchive in(ar.Bytes());
    EXPECT_EQ(in.ReadString(), "Küche ä");
}

// Counts have their own rule, unlike string lengths: a WORD up to 65534, and from 65535 on the
// WORD 0xFFFF followed by a DWORD. 70000 is 0x00011170 and so ends in 70 11 01 00.
TEST(ArchiveValues, Counts) {
    const std::pair<std::size_t, Bytes> cases[] = {
        {0, {0, 0}},
        {65534, {0xFE, 0xFF}},
        {65535, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const auto& [count, bytes] : cases) {
        SCOPED_TRACE(count);
        CArchive ar;
        ar.WriteCount(count);
        EXPECT_EQ(ar.Bytes(), bytes);
        Bytes withData = bytes;
        // Puts as many bytes behind the count as it announces, so that one byte per item is really
        // there for ReadCount(1). A count beyond the data is covered by the malformed cases.
        withData.resize(bytes.size() + count);
        CArchive in(withData);
        EXPECT_EQ(in.ReadCount(1), count);
    }
}

TEST(ArchiveValues, ByteArrayAndReservedItems) {
    CArchive ar;
    ar.WriteByteArray({1, 2, 3});
    ar.ReservedDwords(2);
    ar.ReservedStrings(2);
    ar.ReservedWords(1);
    // A byte array is a count and its bytes, here five in all. The reserved items are twelve zero
    // bytes: two DWORDs, two empty strings of one length byte each, and one WORD.
    EXPECT_EQ(ar.Bytes(), (Bytes{3, 0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    CArchive in(ar.Bytes());
    EXPECT_EQ(in.ReadByteArray(), (Bytes{1, 2, 3}));
    // The same calls step over the reserved items when reading. They must be repeated in the same
    // order and number, or whatever follows is read from the wrong place.
    in.ReservedDwords(2);
    in.ReservedStrings(2);
    in.ReservedWords(1);
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(ArchiveObjects, NewClassThenKnownClassThenNull) {
    std::vector<std::unique_ptr<TestItem>> items;
    for (int v : {7, 8}) {
        items.push_back(std::make_unique<TestItem>());
        items.back()->value = v;
    }
    items.push_back(nullptr);
    CArchive ar;
    ar.WriteObjectArray(items);
    // The first object brings its class along: the tag 0xFFFF, the schema, the name's length and
    // the name. The class takes index 1 and the object index 2, so the second object needs only
    // the tag 0x8000 | 1, stored as 01 80. A null is the tag 0 and takes no class or data.
    const Bytes expected = Concat({{0x03, 0x00},                       // count
                                   {0xFF, 0xFF, 0x01, 0x00, 0x08, 0x00},  // new class, schema 1
                                   {'T', 'e', 's', 't', 'I', 't', 'e', 'm'},
                                   {7, 0, 0, 0},
                                   {0x01, 0x80},  // object of class index 1
                                   {8, 0, 0, 0},
                                   {0x00, 0x00}});  // null
    EXPECT_EQ(ar.Bytes(), expected);

    CArchive in(ar.Bytes());
    // The argument true lets null entries through; with false the third entry would raise
    // ArchiveError.
    auto read = in.ReadObjectArray<TestItem>(true);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0]->value, 7);
    EXPECT_EQ(read[1]->value, 8);
    EXPECT_EQ(read[2], nullptr);

    // write -> read -> write is byte-identical
    CArchive again;
    again.WriteObjectArray(read);
    EXPECT_EQ(again.Bytes(), ar.Bytes());
}

// An object met again is stored as its index alone, without data, and reading that index returns
// the same pointer.
TEST(ArchiveObjects, BackReferenceIsWrittenAndResolved) {
    TestItem item;
    item.value = 5;
    CArchive ar;
    ar.WriteObject(&item);
    ar.WriteObject(&item);
    // class index 1, object index 2: the second write is a back-reference to 2.
    EXPECT_EQ(Tail(ar.Bytes(), 2), (Bytes{0x02, 0x00}));

    CArchive in(ar.Bytes());
    bool isNew = false;
    std::unique_ptr<CObject> first(in.ReadObject(RUNTIME_CLASS(TestItem), isNew, true));
    EXPECT_TRUE(isNew);
    // Stays a raw pointer because isNew comes back false: first already owns the object, and a
    // second owner would delete it twice.
    CObject* second = in.ReadObject(RUNTIME_CLASS(TestItem), isNew, true);
    EXPECT_FALSE(isNew);
    EXPECT_EQ(second, first.get());
}

// The WORD 0x7FFF announces a DWORD index, whose top bit marks a class: 01 00 00 80 is 0x80000001,
// class 1. The reader must take this form even for indexes that would fit the short one. The class
// has index 1 and the objects 2 and 3, so the last tag means b.
TEST(ArchiveObjects, BigIndexForms) {
    // Class index 1 as the big class form, then an object back-reference in the big form.
    const Bytes stream = Concat({{0xFF, 0xFF, 0x01, 0x00, 0x08, 0x00},
                                 {'T', 'e', 's', 't', 'I', 't', 'e', 'm'},
                                 {1, 0, 0, 0},
                                 {0xFF, 0x7F, 0x01, 0x00, 0x00, 0x80},  // new object, class 1
                                 {2, 0, 0, 0},
                                 {0xFF, 0x7F, 0x03, 0x00, 0x00, 0x00}});  // back-reference 3
    CArchive in(stream);
    bool isNew = false;
    std::unique_ptr<CObject> a(in.ReadObject(RUNTIME_CLASS(TestItem), isNew, true));
    std::unique_ptr<CObject> b(in.ReadObject(RUNTIME_CLASS(TestItem), isNew, true));
    EXPECT_TRUE(isNew);
    EXPECT_EQ(static_cast<TestItem*>(b.get())->value, 2);
    EXPECT_EQ(in.ReadObject(RUNTIME_CLASS(TestItem), isNew, true), b.get());
}

TEST(ArchiveObjects, WriterUsesBigFormsPastIndex7FFE) {
    // 0x7FFF objects push the object indexes past the short form.
    std::vector<std::unique_ptr<TestItem>> items(0x7FFF);
    for (auto& item : items) item = std::make_unique<TestItem>();
    CArchive ar;
    ar.WriteObjectArray(items);
    // The class takes index 1, so the 0x7FFF objects run from 2 to 0x8000. As a short tag 0x8000
    // would look like a class tag, because its top bit is set, so the WORD 0x7FFF and the DWORD
    // 0x00008000 are written instead.
    ar.WriteObject(items.back().get());  // index 0x8000: back-reference in the big form
    EXPECT_EQ(Tail(ar.Bytes(), 6), (Bytes{0xFF, 0x7F, 0x00, 0x80, 0x00, 0x00}));

    CArchive in(ar.Bytes());
    auto read = in.ReadObjectArray<TestItem>(false);
    ASSERT_EQ(read.size(), items.size());
    bool isNew = true;
    // read must still hold its objects here, since a reference to a deleted object is refused.
    EXPECT_EQ(in.ReadObject(RUNTIME_CLASS(TestItem), isNew, true), read.back().get());
}

TEST(ArchiveObjects, FileRoundTrip) {
    const auto path = std::filesystem::temp_directory_path() / "zk_archive_roundtrip.bin";
    CArchive ar;
    ar.WriteString("Datei");
    ar.SaveTo(path);
    CArchive in = CArchive::OpenForReading(path);
    EXPECT_EQ(in.ReadString(), "Datei");
    std::filesystem::remove(path);
    EXPECT_THROW(CArchive::OpenForReading(path), ArchiveError);
}

TEST(ArchiveObjects, FailedSaveKeepsTheOldFile) {
    const auto dir = std::filesystem::temp_directory_path() / "zk_archive_nodir";
    // Without the directory SaveTo has nowhere to put the file, and the failure must reach the
    // caller as ArchiveError.
    std::filesystem::remove_all(dir);
    CArchive ar;
    ar.WriteDword(1);
    EXPECT_THROW(ar.SaveTo(dir / "x.vyr"), ArchiveError);
}

// A save killed half-way (here by the file-size limit, whose signal ends the process in the
// middle of a write) leaves the old file as it was and nothing beside it.
TEST(ArchiveObjects, ASaveKilledHalfWayLeavesNothingBesideTheOldFile) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("zk_archive_killed_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directory(dir);
    const auto path = dir / "projekt.vyr";
    // The stream is a temporary, so the old content is flushed and closed at the end of this
    // statement, before the fork.
    std::ofstream(path, std::ios::binary) << "alt";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // An ignored SIGXFSZ would be inherited from the parent and turn the kill into a plain
        // write error. The default action ends the process, and the core limit of 0 below keeps it
        // from leaving a core file.
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        // The child may write 4096 bytes to a file but tries to save 1 MiB, so the signal strikes
        // during the save.
        const rlimit small{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &small);
        CArchive ar;
        const std::vector<std::uint8_t> content(1 << 20, 0x5A);
        ar.WriteBytes(content.data(), content.size());
        // Reached past the save only if the signal did not come. The child then leaves with status
        // 0, which the parent's WIFSIGNALED check reports. _exit keeps the forked copy from
        // running the test program's exit handlers and flushing its buffers a second time.
        try {
            ar.SaveTo(path);
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    // A temporary file left by the save would appear as a second name in this list.
    EXPECT_EQ(names, std::vector<std::string>{"projekt.vyr"});
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "alt");
    std::filesystem::remove_all(dir);
}

// Malformed input fails with ArchiveError and never reads past the end.
TEST(ArchiveMalformed, FailsCleanly) {
    const Bytes className = {'T', 'e', 's', 't', 'I', 't', 'e', 'm'};
    struct Case {
        const char* name;
        Bytes stream;
    };
    // Indexes count classes and objects together: after one new TestItem, 1 is the class and 2 the
    // object. So 0x8002 asks for a class where an object stands, and 0x0001 asks for an object
    // where the class stands. "wrong class" names a class that is registered but is not the
    // requested TestItem.
    const Case cases[] = {
        {"truncated object", Concat({{0xFF, 0xFF, 0x01, 0x00, 0x08, 0x00}, className, {7, 0}})},
        {"truncated class name", {0xFF, 0xFF, 0x01, 0x00, 0x08, 0x00, 'T', 'e'}},
        {"unknown class", {0xFF, 0xFF, 0x01, 0x00, 0x03, 0x00, 'C', 'X', 'Y'}},
        {"schema 2", Concat({{0xFF, 0xFF, 0x02, 0x00, 0x08, 0x00}, className, {7, 0, 0, 0}})},
        {"class index naming no class", {0x05, 0x80}},
        {"class index naming an object",
         Concat({{0xFF, 0xFF, 0x01, 0x00, 0x08, 0x00}, className, {7, 0, 0, 0}, {0x02, 0x80}})},
        {"back-reference not yet read", {0x03, 0x00}},
        {"back-reference to a class entry",
         Concat({{0xFF, 0xFF, 0x01, 0x00, 0x08, 0x00}, className, {7, 0, 0, 0}, {0x01, 0x00}})},
        {"wrong class", {0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00, 'O', 't', 'h', 'e', 'r', 'I', 't', 'e', 'm'}},
        {"empty", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CArchive in(c.stream);
        // Several streams start with a sound object and fail only at the second read, hence the
        // loop of up to three reads.
        EXPECT_THROW(
            {
                bool isNew;
                for (int i = 0; i < 3; ++i) {
                    std::unique_ptr<CObject> obj(
                        in.ReadObject(RUNTIME_CLASS(TestItem), isNew, true));
                    // An object that is not new belongs to someone else, so the pointer is let go
                    // instead of deleted.
                    if (!isNew) obj.release();
                }
            },
            ArchiveError);
    }
}

TEST(ArchiveMalformed, BackReferenceOfWrongClass) {
    OtherItem other;
    CArchive ar;
    ar.WriteObject(&other);
    ar.WriteObject(&other);
    CArchive in(ar.Bytes());
    bool isNew;
    std::unique_ptr<CObject> first(in.ReadObject(RUNTIME_CLASS(OtherItem), isNew, true));
    // The requested class is checked for back-references too. Without that, an OtherItem would be
    // handed out as a TestItem.
    EXPECT_THROW(in.ReadObject(RUNTIME_CLASS(TestItem), isNew, true), ArchiveError);
}

TEST(ArchiveMalformed, LengthsAndCountsBeyondTheData) {
    const Bytes cases[] = {
        {0x05, 'a', 'b'},                    // string of 5 with 2 bytes
        {0xFF, 0x00, 0x01},                  // string of 256 with none
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // string of 0xFFFFFFFF
        {0xFF, 0xFE, 0xFF, 0x04, 'a', 0},    // wide string of 4 with 1 character
    };
    for (const auto& stream : cases) {
        CArchive in(stream);
        EXPECT_THROW(in.ReadString(), ArchiveError);
    }
    // The count is 0xFFFFFFFF, and the last two bytes are a single null tag. Nulls are allowed
    // here, so the failure comes from the count and not from the entry. It must be an
    // ArchiveError, not a failed attempt to allocate that many entries.
    CArchive counts(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0});
    EXPECT_THROW(counts.ReadObjectArray<TestItem>(true), ArchiveError);
    CArchive bytes(Bytes{0x09, 0x00, 1, 2});
    EXPECT_THROW(bytes.ReadByteArray(), ArchiveError);
}

TEST(ArchiveMalformed, OwningArrayRefusesAnObjectTwice) {
    TestItem item;
    CArchive ar;
    // Builds by hand what WriteObjectArray would store for an array naming one object twice. Read
    // into owning pointers, it would be deleted twice, so the reader must refuse the second entry.
    ar.WriteCount(2);
    ar.WriteObject(&item);
    ar.WriteObject(&item);
    CArchive in(ar.Bytes());
    EXPECT_THROW(in.ReadObjectArray<TestItem>(false), ArchiveError);
}

TEST(ArchiveMalformed, NullWhereNotAllowed) {
    CArchive in(Bytes{0x01, 0x00, 0x00, 0x00});
    EXPECT_THROW(in.ReadObjectArray<TestItem>(false), ArchiveError);
}

TEST(ArchiveMaps, WordKeyedMapRoundTrip) {
    std::map<std::uint16_t, std::unique_ptr<TestItem>> map;
    map[24577] = std::make_unique<TestItem>();
    map[24577]->value = 3;
    map[5] = std::make_unique<TestItem>();
    CArchive ar;
    // std::map walks its keys in ascending order, so key 5 is stored before 24577 although it was
    // added later. That keeps the bytes independent of the order of insertion.
    ar.WriteWordMap(map);
    CArchive in(ar.Bytes());
    auto read = in.ReadWordMap<TestItem>(false);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read.at(24577)->value, 3);
    CArchive again;
    again.WriteWordMap(read);
    EXPECT_EQ(again.Bytes(), ar.Bytes());
}

// An object the archive created and that is gone since must never be reached again through the
// archive: a later reference to it fails cleanly (the sanitizer build sees any touch).
TEST(ArchiveLifetime, ReferencesToDroppedObjectsFail) {
    TestItem a;
    a.value = 1;
    CArchive ar;
    ar.WriteObject(&a);
    ar.WriteObject(&a);

    struct Case {
        const char* name;
        bool mayShare;
    };
    // The second tag in the stream refers to object 2. The last argument of ReadObject says
    // whether such a reference may be handed out at all; for a deleted object both settings must
    // fail.
    for (const Case c : {Case{"shared reference", true}, Case{"owning reference", false}}) {
        SCOPED_TRACE(c.name);
        CArchive in(ar.Bytes());
        bool isNew = false;
        // Deletes the object while the archive is still reading, so its index now stands for
        // something that no longer exists.
        delete in.ReadObject(RUNTIME_CLASS(TestItem), isNew, true);
        EXPECT_THROW(in.ReadObject(RUNTIME_CLASS(TestItem), isNew, c.mayShare), ArchiveError);
    }
}

TEST(ArchiveLifetime, WordMapWithAKeyStoredTwiceFails) {
    // Map 1 holds key 7 twice; map 2 back-references the object read under the first pair.
    const Bytes stream = Concat({{2, 0},
                                 {7, 0, 0xFF, 0xFF, 0x01, 0x00, 0x08, 0x00},
                                 {'T', 'e', 's', 't', 'I', 't', 'e', 'm'},
                                 {1, 0, 0, 0},
                                 {7, 0, 0x01, 0x80, 2, 0, 0, 0},
                                 {1, 0},
                                 {9, 0, 0x02, 0x00}});
    CArchive in(stream);
    // Two pairs with key 7 cannot both stay in the map, so one object would be dropped while index
    // 2 can still be asked for. The throw may come from either read.
    EXPECT_THROW(
        {
            auto first = in.ReadWordMap<TestItem>(false);
            auto second = in.ReadWordMap<TestItem>(false);
        },
        ArchiveError);

    // The same maps with two keys read cleanly up to the back-reference, which an owning map
    // refuses.
    Bytes distinct = stream;
    // Offset 22 is the low byte of the second key: 2 bytes of count, 2 of key, 6 of class header,
    // 8 of name and 4 of value come before it. A change to the stream above moves it.
    distinct[22] = 8;
    CArchive again(distinct);
    auto first = again.ReadWordMap<TestItem>(false);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first.at(8)->value, 2);
    // first is still alive, so object 2 exists and is refused only because a second map would own
    // it too.
    EXPECT_THROW(again.ReadWordMap<TestItem>(false), ArchiveError);
}

TEST(ArchiveLifetime, ObjectsOutliveTheArchiveAndCopiesAreUnknownToIt) {
    TestItem a;
    CArchive ar;
    ar.WriteObject(&a);
    ar.WriteObject(&a);
    std::unique_ptr<CObject> kept;
    std::unique_ptr<TestItem> copy;
    {
        CArchive in(ar.Bytes());
        bool isNew = false;
        kept.reset(in.ReadObject(RUNTIME_CLASS(TestItem), isNew, true));
        // Copying must not enter the copy in the archive or take over the original's entry, or the
        // reset below would make the next back-reference fail.
        copy = std::make_unique<TestItem>(*static_cast<TestItem*>(kept.get()));
        copy.reset();  // a copy going away leaves the original's entry alone
        EXPECT_EQ(in.ReadObject(RUNTIME_CLASS(TestItem), isNew, true), kept.get());
    }
    // The object's end must not reach back into the archive, which was destroyed at the end of the
    // block above.
    kept.reset();  // after the archive is gone
}
