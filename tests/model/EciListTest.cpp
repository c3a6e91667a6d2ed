/*
 * Exercises the ECI list at three levels: the list object with its byte image, the document that
 * fills it from its interface components, and the operations that compare it with a device. An
 * image is a 24-byte header followed by 24-byte records, so most expected sizes and offsets are
 * multiples of 24 or positions inside one such block. Entries are edited in a table, and
 * RebuildHeader turns them into the image with a new checksum; parsing goes the other way. The
 * document tests change components or the "LAN-Routing" setting first and then call UpdateEciList,
 * since the list does not follow a component until then.
 */
#include <gtest/gtest.h>

#include "comm/DocEciList.h"
#include "model/EciList.h"
#include "model/LoadBlocks.h"
#include "model/ModelServices.h"
#include "model/ProgressEciText.h"
#include "platform/ProgramServices.h"
#include "support/ArchiveTestUtil.h"
#include "support/DocTestSupport.h"
#include "support/ScriptedTransferWindows.h"
#include "support/TestServices.h"

namespace {

// Flags default to 0, which leaves bit 0 clear and so marks the entry as IPv4.
EciEntry Ipv4Entry(std::uint32_t serial, std::array<std::uint8_t, 4> address,
                   std::uint32_t flags = 0) {
    EciEntry e;
    e.serial = serial;
    e.ipv4 = address;
    e.flags = flags;
    return e;
}

// Flags are set to 1 because bit 0 tells an IPv6 entry from an IPv4 one. The groups are kept as
// numbers here; in a record each is written high byte first.
EciEntry Ipv6Entry(std::uint32_t serial, std::array<std::uint16_t, 8> groups) {
    EciEntry e;
    e.serial = serial;
    e.ipv6 = groups;
    e.flags = 1;
    return e;
}

// There is no range check: from + count must not exceed the size of the buffer. The casts give the
// iterators a signed offset.
Bytes Slice(const Bytes& b, std::size_t from, std::size_t count) {
    return Bytes(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(from + count));
}

// The address types a list carries in bit 0 of its header flags.
constexpr std::uint8_t kIpv4 = 0;
constexpr std::uint8_t kIpv6 = 1;

}  // namespace

class EciListTest : public DocTest {};

// Comparison starts at offset 2 because the first two bytes hold the checksum. From there the
// header is time stamp (4 bytes), version 1, count, list length (2), flags, nine zero bytes and
// the address of the first record (4): 2 + 4 + 1 + 1 + 2 + 1 + 9 + 4 = 24.
TEST_F(EciListTest, EmptyListIsAValidHeaderOnly) {
    CECIList list;
    list.RebuildHeader(0x5E5F6061, kIpv4);
    ASSERT_EQ(list.image.size(), 24u);
    EXPECT_EQ(Hex(Slice(list.image, 2, 22)),
              Hex(Cat({LE32(0x5E5F6061), {1, 0}, LE16(0), {0}, Zeros(9), LE32(0x80016818)})));
    EXPECT_EQ(list.entryCount, 0);
    EXPECT_EQ(list.listLength, 0);
    EXPECT_EQ(list.ValidateDataPointList(kIpv4), 0);
}

TEST_F(EciListTest, ChecksumIsCrc16UmtsFromOffsetTwoWithoutTheRecordAddress) {
    // The published check value of CRC-16/UMTS over "123456789" is 0xFEE8.
    Bytes image = {0xAA, 0xBB, '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(CECIList::ComputeChecksum(image), 0xFEE8);

    CECIList list;
    list.RebuildHeader(1000, kIpv4);
    Bytes changed = list.image;
    changed[0] ^= 0xFF;
    // Offsets 20 to 23 hold the record address. Inverting them together with a checksum byte must
    // leave the computed value as it was, which shows that both fields are left out of the sum.
    for (std::size_t i = 20; i < 24; ++i) changed[i] ^= 0xFF;
    EXPECT_EQ(CECIList::ComputeChecksum(changed), list.checksum);
    changed[2] ^= 1;  // the time stamp counts
    EXPECT_NE(CECIList::ComputeChecksum(changed), list.checksum);
    EXPECT_EQ(Slice(list.image, 0, 2), LE16(list.checksum));
}

TEST_F(EciListTest, RecordsCarrySerialAddressAndFlags) {
    CECIList list;
    list.AddEntry(Ipv4Entry(0x00030001, {192, 168, 1, 20}, 2));
    list.AddEntry(Ipv6Entry(0x00030002, {0xFE80, 0, 0, 0, 0, 0, 0x1234, 0x0001}));
    list.RebuildHeader(77, kIpv4);
    // Two records of 24 bytes follow the header: 24 + 2 * 24 = 72. The list length field counts
    // the records alone, hence 48.
    ASSERT_EQ(list.image.size(), 72u);
    EXPECT_EQ(list.image[7], 2);                   // count
    EXPECT_EQ(Slice(list.image, 8, 2), LE16(48));  // list length
    // A record is the serial (4 bytes, low byte first), a 16-byte address field, three zero bytes
    // and the flags. An IPv4 address fills the first four bytes of the address field and the other
    // twelve are zero, so both address types give records of equal size.
    EXPECT_EQ(Hex(list.RecordBytes(0)),
              Hex(Cat({LE32(0x00030001), {192, 168, 1, 20}, Zeros(12), Zeros(3), {2}})));
    EXPECT_EQ(
        Hex(list.RecordBytes(1)),
        Hex(Cat(
            {LE32(0x00030002), {0xFE, 0x80}, Zeros(10), {0x12, 0x34, 0x00, 0x01}, Zeros(3), {1}})));
    EXPECT_TRUE(list.RecordBytes(2).empty());
    EXPECT_TRUE(list.RecordBytes(-1).empty());
}

TEST_F(EciListTest, EntriesStayOrderedBySerialAndUnique) {
    CECIList list;
    // AddEntry returns the position at which the entry was inserted, so 10 lands at 0 in front of
    // 30. Compared as a signed number, 0x80000000 would be negative and land at 0 too, instead of
    // at 2.
    EXPECT_EQ(list.AddEntry(Ipv4Entry(30, {10, 0, 0, 3})), 0);
    EXPECT_EQ(list.AddEntry(Ipv4Entry(10, {10, 0, 0, 1})), 0);
    EXPECT_EQ(list.AddEntry(Ipv4Entry(0x80000000u, {10, 0, 0, 4})), 2);  // unsigned order
    EXPECT_EQ(list.AddEntry(Ipv4Entry(20, {10, 0, 0, 2})), 1);
    // A serial already in the list is refused with -1 and the stored entry is kept, as the address
    // ending in 1 shows below.
    EXPECT_EQ(list.AddEntry(Ipv4Entry(10, {10, 0, 0, 9})), -1);
    ASSERT_EQ(list.entries.size(), 4u);
    EXPECT_EQ(list.entries[0].ipv4, (std::array<std::uint8_t, 4>{10, 0, 0, 1}));
    EXPECT_EQ(list.FindEntry(20), 1);
    EXPECT_EQ(list.FindEntry(21), -1);
    // A position past the end gives a default entry, so a caller can't tell it from a stored entry
    // with default values.
    EXPECT_EQ(list.GetEntry(9), EciEntry{});
}

TEST_F(EciListTest, TheCountByteLimitsTheList) {
    CECIList list;
    // The count is one byte in the header, so 255 is the highest number of entries it can express.
    // The full image is then one header and 255 records, 256 blocks of 24 bytes.
    for (std::uint32_t i = 1; i <= CECIList::kMaxEntries; ++i)
        list.AddEntry(Ipv4Entry(i, {10, 0, 1, 1}));
    EXPECT_EQ(list.AddEntry(Ipv4Entry(1000, {10, 0, 1, 2})), -1);
    list.RebuildHeader(1, kIpv4);
    EXPECT_EQ(list.image[7], 255);
    EXPECT_EQ(list.image.size(), 24u * 256);
}

TEST_F(EciListTest, UpdateRefusesOlderOrUnknownEntries) {
    CECIList list;
    EciEntry e = Ipv4Entry(10, {10, 0, 0, 1});
    e.timeStamp = 500;
    list.AddEntry(e);
    // One unit older than the stored 500 is enough to be refused, while an equal time stamp
    // further down is accepted. An update doesn't add a serial that is missing.
    EciEntry older = Ipv4Entry(10, {10, 0, 0, 2});
    older.timeStamp = 499;
    EXPECT_EQ(list.UpdateEntry(older), -1);
    EXPECT_EQ(list.UpdateEntry(Ipv4Entry(11, {1, 1, 1, 1})), -1);
    EciEntry same = Ipv4Entry(10, {10, 0, 0, 3});
    same.timeStamp = 500;
    EXPECT_EQ(list.UpdateEntry(same), 0);
    EXPECT_EQ(list.entries[0].ipv4[3], 3);
}

TEST_F(EciListTest, ParsingAnImageRebuildsTheTableOnlyWhenTheSizeFits) {
    CECIList source;
    // Added in the order 20, 10 to show that the records come out sorted. The flags 0xF2 are
    // binary 11110010; the low three bits that survive parsing are 010, which is 2.
    source.AddEntry(Ipv4Entry(20, {10, 0, 0, 2}, 0xF2));
    source.AddEntry(Ipv4Entry(10, {10, 0, 0, 1}));
    source.RebuildHeader(4242, kIpv4);

    CECIList parsed;
    parsed.image = source.image;
    parsed.ParseDataPointImage();
    EXPECT_EQ(parsed.checksum, source.checksum);
    EXPECT_EQ(parsed.timeStamp, 4242u);
    EXPECT_EQ(parsed.entryCount, 2);
    EXPECT_EQ(parsed.firstRecordAddress, 0x80016818u);
    ASSERT_EQ(parsed.entries.size(), 2u);
    EXPECT_EQ(parsed.entries[0].serial, 10u);
    // A record has no room for a time stamp, so each parsed entry takes the one from the header.
    EXPECT_EQ(parsed.entries[0].timeStamp, 4242u);
    EXPECT_EQ(parsed.entries[1].flags, 2u);  // only bits 0 to 2 come back

    CECIList cut;
    cut.AddEntry(Ipv4Entry(99, {1, 2, 3, 4}));
    // One byte is missing: the image has 71 bytes where the header asks for 24 + 48 = 72. The
    // header fields are still taken over, so after such a parse entryCount (2) and the size of the
    // table (1) disagree. Code that walks the entries has to use the table's own size.
    cut.image.assign(source.image.begin(), source.image.end() - 1);
    cut.ParseDataPointImage();
    EXPECT_EQ(cut.entryCount, 2);
    ASSERT_EQ(cut.entries.size(), 1u);  // the table was left as it was
    EXPECT_EQ(cut.entries[0].serial, 99u);
}

// Findings about addresses are bits that can be combined: 4 for an entry of the wrong address
// type, 8 for a zero address, 16 for an address used twice. Two zero addresses are both invalid
// and equal, so they give 8 + 16 = 24.
TEST_F(EciListTest, ValidationBits) {
    struct Case {
        const char* name;
        std::vector<EciEntry> entries;
        int expected;
    };
    const std::vector<Case> cases = {
        {"distinct", {Ipv4Entry(1, {10, 0, 0, 1}), Ipv4Entry(2, {10, 0, 0, 2})}, 0},
        {"same address", {Ipv4Entry(1, {10, 0, 0, 1}), Ipv4Entry(2, {10, 0, 0, 1})}, 16},
        {"zero address", {Ipv4Entry(1, {0, 0, 0, 0}), Ipv4Entry(2, {10, 0, 0, 2})}, 8},
        {"both zero", {Ipv4Entry(1, {0, 0, 0, 0}), Ipv4Entry(2, {0, 0, 0, 0})}, 8 | 16},
        {"IPv6 entry in an IPv4 list", {Ipv6Entry(1, {0xFD00, 0, 0, 0, 0, 0, 0, 1})}, 4},
    };
    for (const Case& c : cases) {
        CECIList list;
        for (const auto& e : c.entries) list.AddEntry(e);
        list.RebuildHeader(1, kIpv4);
        EXPECT_EQ(list.ValidateDataPointList(kIpv4), c.expected) << c.name;
    }
}

// The entry has a zero address on purpose. If validation went on after a checksum or type fault,
// the bit for an invalid address would be added and the exact comparisons would fail.
TEST_F(EciListTest, ChecksumAndAddressTypeFaultsEndTheValidationAtOnce) {
    CECIList list;
    list.AddEntry(Ipv4Entry(1, {0, 0, 0, 0}));
    list.RebuildHeader(1, kIpv4);
    // Offset 30 lies in the first record, which starts at 24, and is the third byte of its
    // address. The sum therefore reaches beyond the header.
    list.image[30] ^= 1;  // a record byte changed behind the checksum's back
    EXPECT_EQ(list.ValidateDataPointList(kIpv4), CECIList::kChecksumWrong);
    list.RebuildHeader(1, kIpv4);
    EXPECT_EQ(list.ValidateDataPointList(kIpv6), CECIList::kAddressTypeMismatch);
    // Ten bytes can't hold a header; validation reports this as a wrong checksum, with no separate
    // code for the length.
    list.image.resize(10);
    EXPECT_EQ(list.ValidateDataPointList(kIpv4), CECIList::kChecksumWrong);
}

TEST_F(EciListTest, Ipv6ListsFollowTheLanRoutingSetting) {
    EXPECT_EQ(CECIList::AddressTypeFlag(DefaultCodes(settings)), kIpv4);
    // The codes are built anew from the settings after this change, so the address type has to be
    // asked for again. A value fetched earlier would still say IPv4.
    settings.SetInt("LAN-Routing", 1);
    const std::uint8_t addressType = CECIList::AddressTypeFlag(DefaultCodes(settings));
    EXPECT_EQ(addressType, kIpv6);
    CECIList list;
    list.AddEntry(Ipv6Entry(1, {0xFD00, 0, 0, 0, 0, 0, 0, 1}));
    list.AddEntry(Ipv6Entry(2, {0, 0, 0, 0, 0, 0, 0, 0}));
    list.RebuildHeader(5, addressType);
    EXPECT_EQ(list.image[10], 1);
    EXPECT_EQ(list.ValidateDataPointList(addressType), CECIList::kAddressInvalid);
}

// The arguments are the other buffer, a start, a count and a shift. Byte i of the other buffer is
// compared with byte i + shift of the list's image. The result is 0 for equal, 1 for different and
// -1 for a range that doesn't fit.
TEST_F(EciListTest, CompareBytes) {
    CECIList list;
    list.RebuildHeader(1, kIpv4);
    Bytes other = list.image;
    EXPECT_EQ(list.CompareBytes(other, 0, 10, 0), 0);
    other[5] ^= 1;
    EXPECT_EQ(list.CompareBytes(other, 0, 10, 0), 1);
    EXPECT_EQ(list.CompareBytes(other, 6, 4, 0), 0);
    Bytes shifted = Cat({Zeros(2), list.image});
    // The other buffer lacks the first two bytes of the image, so a shift of 2 lines them up
    // again.
    EXPECT_EQ(list.CompareBytes(Bytes(list.image.begin() + 2, list.image.end()), 0, 8, 2), 0);
    EXPECT_EQ(list.CompareBytes(other, -1, 4, 0), -1);
    EXPECT_EQ(list.CompareBytes(other, 0, 25, 0), -1);
    // The shift counts towards the range: 20 + 4 + 1 = 25 is one more than the 24 bytes of the
    // image, although 20 + 4 alone would fit.
    EXPECT_EQ(list.CompareBytes(other, 20, 4, 1), -1);
    EXPECT_EQ(list.CompareBytes(shifted, 0, 4, -2), -1);
}

TEST_F(EciListTest, CheckEciAddress) {
    CECIList list;
    list.AddEntry(Ipv4Entry(200000, {10, 0, 0, 1}));
    list.AddEntry(Ipv6Entry(200001, {0xFD00, 0, 0, 0, 0, 0, 0, 1}));
    // The component's id is what is looked up as the serial. Results are 0 for the same address, 1
    // for another address, 2 when the list has no such serial and -1 for a component that isn't of
    // type 70, even if its id is in the list.
    CComp eci(TestServices(), 70, 200000, true, 0);
    eci.ethernetCI.ipAddress = {10, 0, 0, 1};
    EXPECT_EQ(list.CheckEciAddress(eci), 0);
    eci.ethernetCI.ipAddress = {10, 0, 0, 2};
    EXPECT_EQ(list.CheckEciAddress(eci), 1);
    CComp eci6(TestServices(), 70, 200001, true, 0);
    eci6.ethernetCI.ipv6Address = {0xFD00, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(list.CheckEciAddress(eci6), 0);
    eci6.ethernetCI.ipv6Address[7] = 2;
    EXPECT_EQ(list.CheckEciAddress(eci6), 1);
    CComp missing(TestServices(), 70, 4711, true, 0);
    EXPECT_EQ(list.CheckEciAddress(missing), 2);
    CComp actuator(TestServices(), 16, 200000, true, 0);
    EXPECT_EQ(list.CheckEciAddress(actuator), -1);
}

TEST_F(EciListTest, RecordKeepsOnlyTheHeader) {
    CECIList list;
    list.AddEntry(Ipv4Entry(1, {10, 0, 0, 1}));
    list.RebuildHeader(0x01020304, kIpv4);
    const Bytes record = RecordBytes(list);
    // The stored form is a 32-bit zero, a 16-bit length and the header bytes. The image has 48
    // bytes here, yet the length written is 24.
    EXPECT_EQ(Hex(record), Hex(Cat({LE32(0), LE16(24), Slice(list.image, 0, 24)})));

    CECIList read;
    // This entry must vanish on reading; otherwise it would stand beside a header that describes
    // another list.
    read.AddEntry(Ipv4Entry(9, {9, 9, 9, 9}));
    ReadRecord(read, record);
    EXPECT_EQ(read.image, Slice(list.image, 0, 24));
    EXPECT_EQ(read.timeStamp, 0x01020304u);
    EXPECT_EQ(read.entryCount, 1);  // as the header says; the records come from the components
    EXPECT_TRUE(read.entries.empty());
    EXPECT_EQ(read.checksum, list.checksum);
}

TEST_F(EciListTest, RebuildSetsOnlyBitZeroOfTheHeaderFlags) {
    CECIList list;
    list.RebuildHeader(1000, kIpv4);
    list.image[10] = 0x06;  // bits another writer set
    // Parsing brings the changed byte into the list's own fields, from which the next rebuild
    // writes the header. The address type then changes bit 0 alone: 0x06 becomes 0x07 for IPv6 and
    // 0x06 again for IPv4. Reset drops the other bits as well.
    list.ParseDataPointImage();
    list.RebuildHeader(std::nullopt, kIpv4);
    EXPECT_EQ(list.image[10], 0x06);
    list.RebuildHeader(std::nullopt, kIpv6);
    EXPECT_EQ(list.image[10], 0x07);
    list.RebuildHeader(std::nullopt, kIpv4);
    EXPECT_EQ(list.image[10], 0x06);
    list.Reset(kIpv4);
    EXPECT_EQ(list.image[10], 0x00);
}

TEST_F(EciListTest, ShortStoredImagesReadAsAFreshList) {
    CECIList list;
    // An image shorter than a header is written as length 0 with no bytes, not as a truncated
    // header.
    list.image.resize(10);
    EXPECT_EQ(Hex(RecordBytes(list)), Hex(Cat({LE32(0), LE16(0)})));

    CECIList read;
    read.AddEntry(Ipv4Entry(9, {9, 9, 9, 9}));
    // Five stored bytes can't be a header, so reading falls back to an empty list that passes
    // validation, and the earlier entry is gone.
    ReadRecord(read, Cat({LE32(0), LE16(5), Zeros(5)}));
    EXPECT_EQ(read.image.size(), 24u);
    EXPECT_EQ(read.entryCount, 0);
    EXPECT_TRUE(read.entries.empty());
    EXPECT_EQ(read.ValidateDataPointList(kIpv4), 0);

    CECIList longer;  // only the header is taken of a longer array
    ReadRecord(longer, Cat({LE32(0), LE16(48), list.image, Zeros(38)}));
    EXPECT_EQ(longer.image.size(), 24u);
}

TEST_F(EciListTest, CopyTakesImageHeaderAndTable) {
    CECIList list;
    list.AddEntry(Ipv4Entry(1, {10, 0, 0, 1}));
    list.RebuildHeader(31, kIpv4);
    CECIList copy;
    copy.CopyFrom(list);
    EXPECT_EQ(copy.image, list.image);
    EXPECT_EQ(copy.entries, list.entries);
    EXPECT_EQ(copy.timeStamp, 31u);
    EXPECT_EQ(copy.checksum, list.checksum);
}

// ---- the document's list ----

class DocEciTest : public DocTest {
protected:
    // Type 70 with planned set to 0 is what the document counts as a real interface; the id
    // becomes its serial in the list. The reference stays usable after more components are added,
    // because the document holds them by pointer.
    CComp& AddEci(std::uint32_t id, std::array<std::uint8_t, 4> address) {
        CComp& c = AddComp(doc, 70, id);
        c.planned = 0;
        c.ethernetCI.ipAddress = address;
        return c;
    }
    CZinkoDoc doc{true, TestServices()};
};

TEST_F(DocEciTest, ProjectWithoutInterfacesHasAnEmptyValidList) {
    AddComp(doc, 16, 1);
    doc.UpdateEciList();
    EXPECT_EQ(doc.eciList.image.size(), 24u);
    EXPECT_EQ(doc.eciList.entryCount, 0);
    EXPECT_EQ(doc.eciList.ValidateDataPointList(doc.EciAddressType()), 0);
}

TEST_F(DocEciTest, ListComesFromTheRealInterfaces) {
    // All three low bits are set on the component, but the list clears bit 0 while the setting
    // says IPv4: 0x7 becomes 0x6. The second interface is added with a lower id to show that the
    // table is sorted by serial, not by order in the document.
    AddEci(200002, {10, 0, 0, 2}).ethernetCI.flags = 0x7;
    AddEci(200001, {10, 0, 0, 1});
    AddEci(200003, {10, 0, 0, 3}).planned = 1;  // a virtual interface is not listed
    doc.UpdateEciList();
    ASSERT_EQ(doc.eciList.entries.size(), 2u);
    EXPECT_EQ(doc.eciList.entries[0].serial, 200001u);
    EXPECT_EQ(doc.eciList.entries[1].flags, 0x6u);  // bit 0 follows "LAN-Routing" (IPv4)
    EXPECT_EQ(doc.eciList.ValidateDataPointList(doc.EciAddressType()), 0);
}

TEST_F(DocEciTest, DuplicateAndZeroAddressesAreReported) {
    AddEci(1, {10, 0, 0, 1});
    AddEci(2, {10, 0, 0, 1});
    doc.UpdateEciList();
    EXPECT_EQ(doc.eciList.ValidateDataPointList(doc.EciAddressType()), CECIList::kAddressNotUnique);
    // Changing the component doesn't touch the list. The update below has to run before validation
    // can see the zero address.
    doc.comps[1]->ethernetCI.ipAddress = {0, 0, 0, 0};
    doc.UpdateEciList();
    EXPECT_EQ(doc.eciList.ValidateDataPointList(doc.EciAddressType()), CECIList::kAddressInvalid);
}

TEST_F(DocEciTest, TimeStampChangesOnlyWithTheList) {
    AddEci(1, {10, 0, 0, 1});
    doc.UpdateEciList();
    // A small fixed stamp makes a change visible: an update that finds the same content must leave
    // 1000, and one that rebuilds replaces it with a greater value.
    doc.eciList.RebuildHeader(1000, doc.EciAddressType());  // as stored in a project file
    doc.UpdateEciList();
    EXPECT_EQ(doc.eciList.timeStamp, 1000u);
    AddEci(2, {10, 0, 0, 2});
    doc.UpdateEciList();
    EXPECT_GT(doc.eciList.timeStamp, 1000u);
}

TEST_F(DocEciTest, StoredHeaderWithFurtherFlagBitsKeepsItsTimeStamp) {
    AddEci(1, {10, 0, 0, 1});
    doc.UpdateEciList();
    CECIList stored;
    stored.CopyFrom(doc.eciList);
    stored.RebuildHeader(1000, kIpv4);
    stored.image[10] = 0x80;
    // The flags byte at offset 10 is covered by the checksum, so the sum is computed again and
    // written into the first two bytes by hand. Without this the stored header would not hold and
    // the case would test a damaged list instead.
    const Bytes checksum = LE16(CECIList::ComputeChecksum(stored.image));
    std::copy(checksum.begin(), checksum.end(), stored.image.begin());

    // Reading leaves a header without entries. The update then fills the table from the components
    // and must recognise the list as unchanged, keeping both the stamp and bit 7 of the flags.
    ReadRecord(doc.eciList, RecordBytes(stored));  // the header as a project file keeps it
    doc.UpdateEciList();
    EXPECT_EQ(doc.eciList.timeStamp, 1000u);
    EXPECT_EQ(doc.eciList.image[10], 0x80);
    EXPECT_EQ(doc.eciList.ValidateDataPointList(doc.EciAddressType()), 0);
}

TEST_F(DocEciTest, SwitchingToIpv6RebuildsWithANewTimeStamp) {
    AddEci(1, {10, 0, 0, 1}).ethernetCI.ipv6Address = {0xFD00, 0, 0, 0, 0, 0, 0, 1};
    doc.UpdateEciList();
    doc.eciList.RebuildHeader(1000, doc.EciAddressType());
    settings.SetInt("LAN-Routing", 1);
    // The setting alone doesn't alter the list: its header still says IPv4 until the update, and
    // validation against the new type reports that.
    EXPECT_EQ(doc.eciList.ValidateDataPointList(doc.EciAddressType()),
              CECIList::kAddressTypeMismatch);
    doc.UpdateEciList();
    EXPECT_GT(doc.eciList.timeStamp, 1000u);
    EXPECT_EQ(doc.eciList.entries[0].flags & 1, 1u);
    EXPECT_EQ(doc.eciList.ValidateDataPointList(doc.EciAddressType()), 0);
}

TEST_F(DocEciTest, InterfacesWithoutTheProjectListMustGetIt) {
    CComp& fresh = AddEci(1, {10, 0, 0, 1});
    CComp& current = AddEci(2, {10, 0, 0, 2});
    CComp& stale = AddEci(3, {10, 0, 0, 3});
    for (CComp* c : {&fresh, &current, &stale}) {
        c->pendingMask = 0;
        c->readMask = loadblocks::kDataPointList;
    }
    fresh.readMask = 0;
    doc.UpdateEciList();  // the check follows the rebuild
    // The update has already run the check once, before the interfaces held a copy of the list, so
    // the marks it left are cleared to see the result of the explicit call alone.
    for (CComp* c : {&fresh, &current, &stale}) c->pendingMask = 0;
    current.ethernetCI.dataPointList = doc.eciList.image;
    stale.ethernetCI.dataPointList = doc.eciList.image;
    stale.ethernetCI.dataPointList[30] ^= 1;  // its checksum no longer holds
    // This copy is the same as the project's. What gets the interface marked is its empty
    // readMask: a copy not known to have been read doesn't count.
    fresh.ethernetCI.dataPointList = doc.eciList.image;

    doc.CheckEciComps();
    EXPECT_EQ(fresh.pendingMask, loadblocks::kDataPointList);  // its list was never read
    EXPECT_EQ(current.pendingMask, 0u);
    EXPECT_EQ(stale.pendingMask, loadblocks::kDataPointList);

    current.ethernetCI.dataPointList.resize(24);  // a header without records
    doc.CheckEciComps();
    EXPECT_EQ(current.pendingMask, loadblocks::kDataPointList);
}

TEST_F(DocEciTest, NoCheckWhileAReadInRuns) {
    CComp& eci = AddEci(1, {10, 0, 0, 1});
    eci.pendingMask = 0;
    SetReadInActive(TestState(), true);
    doc.UpdateEciList();
    EXPECT_EQ(eci.pendingMask, 0u);
}

// ---- the LAN-routing option, lists read from interfaces, the network test ----

TEST_F(DocEciTest, LanRoutingChangeMarksEveryInterfaceAndRebuildsTheList) {
    CComp& a = AddEci(1, {10, 0, 0, 1});
    CComp& b = AddEci(2, {10, 0, 0, 2});
    doc.UpdateEciList();
    doc.eciList.RebuildHeader(1000, doc.EciAddressType());
    for (CComp* c : {&a, &b}) c->pendingMask = 0;
    // The return value tells whether an interface had to be changed. With bit 0 already matching
    // the setting, nothing is marked and the list keeps its time stamp.
    EXPECT_FALSE(ApplyLanRoutingToEcis(doc));  // already in line: nothing to load
    EXPECT_EQ(a.pendingMask, 0u);
    EXPECT_EQ(doc.eciList.timeStamp, 1000u);

    settings.SetInt("LAN-Routing", 1);
    EXPECT_TRUE(ApplyLanRoutingToEcis(doc));
    for (CComp* c : {&a, &b}) {
        EXPECT_EQ(c->ethernetCI.flags & 1, 1);
        // Tested as a bit, not for equality, because the rebuilt list can mark further blocks as
        // pending.
        EXPECT_TRUE(c->pendingMask & loadblocks::kParameters);
    }
    EXPECT_EQ(doc.eciList.flags & 1, 1);
    EXPECT_GT(doc.eciList.timeStamp, 1000u);
}

class DocEciMergeTest : public DocEciTest {
protected:
    // The list an interface holds: these entries, stamped with `time`.
    static Bytes DeviceList(std::vector<EciEntry> entries, std::uint32_t time) {
        CECIList list;
        for (const EciEntry& e : entries) list.AddEntry(e);
        list.RebuildHeader(time, kIpv4);
        return list.image;
    }
};

// A refused image returns -1 and changes nothing. 23 bytes is one short of a header, and the
// corrupted image has a full length but a wrong checksum. A valid header with no records returns
// 0, although the project's list has an entry the device lacks.
TEST_F(DocEciMergeTest, RefusesMissingShortOrCorruptedImagesAndTakesAnEmptyHeader) {
    AddEci(1, {10, 0, 0, 1});
    doc.UpdateEciList();
    Bytes corrupted = DeviceList({Ipv4Entry(7, {10, 0, 0, 7})}, 500);
    corrupted[30] ^= 1;
    const std::pair<Bytes, int> cases[] = {
        {{}, -1},
        {Bytes(23, 0), -1},
        {corrupted, -1},
        {DeviceList({}, 500), 0},
    };
    for (const auto& [image, expected] : cases) {
        EXPECT_EQ(MergeDeviceEciList(doc, image), expected) << image.size();
    }
    EXPECT_EQ(doc.comps.size(), 1u);  // nothing joined the project
    EXPECT_EQ(doc.eciList.entries.size(), 1u);
}

TEST_F(DocEciMergeTest, UnknownInterfacesJoinAndTheListTakesTheDevicesTimeStamp) {
    AddEci(1, {10, 0, 0, 1});
    doc.UpdateEciList();
    doc.eciList.RebuildHeader(400, doc.EciAddressType());
    const Bytes device =
        DeviceList({Ipv4Entry(1, {10, 0, 0, 1}, 0x2), Ipv4Entry(5, {10, 0, 0, 5}, 0x4)}, 900);

    // 1 means that something was taken over and the lists now agree. The project then uses the
    // device's stamp of 900 instead of a new one, so the images match byte for byte, checksum
    // included.
    EXPECT_EQ(MergeDeviceEciList(doc, device), 1);  // the lists are now the same
    EXPECT_EQ(doc.eciList.image, device);
    ASSERT_EQ(doc.comps.size(), 2u);
    const CComp& joined = *doc.comps[1];
    EXPECT_EQ(joined.type, 70);
    EXPECT_EQ(joined.id, 5u);
    EXPECT_EQ(joined.planned, 0);
    EXPECT_EQ(joined.ethernetCI.flags, 0x4);
    EXPECT_EQ(joined.ethernetCI.ipAddress, (Ipv4Address{10, 0, 0, 5}));
    EXPECT_GT(joined.x + joined.y, 0);  // given a place on the plan

    EXPECT_EQ(MergeDeviceEciList(doc, device), 0);  // nothing new: both equal
}

TEST_F(DocEciMergeTest, AListThatStaysDifferentGetsANewTimeStamp) {
    AddEci(1, {10, 0, 0, 1});
    AddEci(9, {10, 0, 0, 9});
    doc.UpdateEciList();
    doc.eciList.RebuildHeader(400, doc.EciAddressType());
    const Bytes device = DeviceList({Ipv4Entry(5, {10, 0, 0, 5})}, 900);
    // The project has serials 1 and 9, the device has 5, and the merged list has all three. It
    // still differs from the device's, so the result is 2 and the stamp must be newer than the
    // device's 900. A second call finds nothing to take and returns 3.
    EXPECT_EQ(MergeDeviceEciList(doc, device), 2);
    EXPECT_EQ(doc.eciList.entries.size(), 3u);
    EXPECT_GT(doc.eciList.timeStamp, 900u);
    EXPECT_EQ(MergeDeviceEciList(doc, device), 3);  // nothing to take, still different
}

TEST_F(DocEciMergeTest, ANewerDeviceEntryWinsAndFillsAnUnknownAddress) {
    CComp& eci = AddEci(1, {0, 0, 0, 0});
    doc.UpdateEciList();
    doc.eciList.RebuildHeader(400, doc.EciAddressType());
    // The entry gets its own stamp here, since the age of single entries decides. The device's
    // entries carry the stamp of their header: 300 loses against 400, and 900 wins.
    doc.eciList.entries[0].timeStamp = 400;

    EXPECT_EQ(MergeDeviceEciList(doc, DeviceList({Ipv4Entry(1, {10, 0, 0, 1})}, 300)), 3);
    EXPECT_EQ(eci.ethernetCI.ipAddress, (Ipv4Address{0, 0, 0, 0}));  // the device's is older

    EXPECT_EQ(MergeDeviceEciList(doc, DeviceList({Ipv4Entry(1, {10, 0, 0, 1})}, 900)), 1);
    EXPECT_EQ(eci.ethernetCI.ipAddress, (Ipv4Address{10, 0, 0, 1}));
    EXPECT_EQ(doc.eciList.entries[0].ipv4, (std::array<std::uint8_t, 4>{10, 0, 0, 1}));

    eci.ethernetCI.ipAddress = {10, 0, 0, 2};  // an address the project knows stays
    // The result 1 says the list has taken the device's newer entry, while the component keeps its
    // own address. A device's address is copied into a component when that one is still zero, as
    // in the step before.
    EXPECT_EQ(MergeDeviceEciList(doc, DeviceList({Ipv4Entry(1, {10, 0, 0, 3})}, 1900)), 1);
    EXPECT_EQ(eci.ethernetCI.ipAddress, (Ipv4Address{10, 0, 0, 2}));
}

TEST_F(DocEciTest, VersionMessageTellsTheResetInterfacesOnce) {
    struct Case {
        std::uint32_t count;
        int message;  // 0: none
        std::string text;
    };
    const Case cases[] = {
        {0, 0, ""},
        {1, eci_text::kOneEciReset, LoadString(eci_text::kOneEciReset)},
        {3, eci_text::kEcisReset,
         "ACHTUNG! Wegen einer erkannten Versionsänderung wurden 3 ECIs in den Grundzustand "
         "versetzt."},
    };
    for (const Case& c : cases) {
        ui.calls.clear();
        // The counter must be back at 0 after each call, so that the same resets aren't announced
        // again. One interface uses a fixed text, more than one a text with the number filled in.
        OperationState(TestState()).changedVersionCount = c.count;
        ShowEciVersionMessage(doc);
        EXPECT_EQ(OperationState(TestState()).changedVersionCount, 0u);
        if (c.message == 0) {
            EXPECT_TRUE(ui.MessageIds().empty());
        } else {
            ASSERT_EQ(ui.MessageIds(), std::vector<int>{c.message});
            EXPECT_EQ(ui.calls[0].text, c.text);
        }
    }
}

TEST_F(DocEciTest, TextOfTheProjectListAndOfAnInterfacesCopy) {
    CComp& eci = AddEci(0x01020304, {192, 168, 1, 20});
    eci.name = "Netzknoten";
    doc.UpdateEciList();
    doc.eciList.RebuildHeader(0x5F5E1000, doc.EciAddressType());
    // A null pointer selects the project's list; a component selects the copy that interface
    // holds. The hexadecimal column shows the bytes as stored, low byte first: 0x5F5E1000 appears
    // as 00 10 5e 5f. The expected part for the time stamp ends at the open bracket, so the text
    // after it is not checked.
    const std::string global = doc.EciListText(nullptr);
    for (const char* part :
         {"Global ECI-List\nvalid\n\nHeader:", "\nVersion:\t\t01\t\t(1)", "\nEntries:\t\t01\t\t(1)",
          "\nList-Length:\t18 00\t\t(24)", "\nFlags:\t\t00\t\t(IPv4)",
          "\nEntry-Address:\t18 68 01 80\t(2147575832)",
          "\nTimestamp:\t00 10 5e 5f\t(1600000000) (",
          "\nEntry #0:\n\tSerial:\t04 03 02 01\t(16909060) (Netzknoten)",
          "\n\tIPv4:\tc0 a8 01 14\t(192.168.1.20)", "\n\tFlags:\t02\t\t(IPv4)"}) {
        EXPECT_NE(global.find(part), std::string::npos) << part << "\n" << global;
    }

    doc.comps.push_back(MakeComp(70, 7));  // a duplicate address and a zero one
    doc.comps.back()->planned = 0;
    doc.UpdateEciList();
    EXPECT_NE(doc.EciListText(nullptr).find("\nNOT valid:\n\t- IP-Address invalid\n"),
              std::string::npos);

    // Both masks are printed in hexadecimal, and a pending data point list adds the line about the
    // modified list. With the copy emptied there is no header to describe.
    eci.pendingMask = loadblocks::kDataPointList;
    eci.readMask = loadblocks::kAll;
    eci.ethernetCI.dataPointList.clear();
    EXPECT_EQ(doc.EciListText(&eci),
              "Netzknoten\nModified:0x08000000 \nValid:0x3ffffff8\nECI-List modified!\n"
              "\nNo valid Header\n");

    eci.pendingMask = 0;
    eci.ethernetCI.dataPointList = doc.eciList.image;
    // The list has two entries by now, so its header gives a length of 48 and the whole array
    // should be 72 bytes. With 30 left, the mismatch is reported and no entries are printed. The
    // cleared pendingMask also removes the line about the modified list.
    eci.ethernetCI.dataPointList.resize(30);  // a record cut off
    const std::string cut = doc.EciListText(&eci);
    EXPECT_NE(cut.find("\nERROR: List-Array-Length (30) and List-Length (48 + 24) do not match!"),
              std::string::npos)
        << cut;
    EXPECT_NE(cut.find("\nNo Entries\n"), std::string::npos);
    EXPECT_EQ(cut.find("ECI-List modified!"), std::string::npos);
}

class NetworkTestTest : public DocTest {
protected:
    // The window replacement is installed before the document is created. The read hook looks at
    // deviceHeader and readSucceeds when it is called, so a test can change them after this has
    // run.
    void SetUp() override {
        DocTest::SetUp();
        ModelServicesOf(TestServices()).transferWindows = &windows;
        reads.clear();
        readSucceeds = true;
        doc = std::make_unique<CZinkoDoc>(false, TestServices());  // live: its gateway is the fake one
        CComp& c = AddComp(*doc, 70, 77);
        c.planned = 0;
        c.ethernetCI.ipAddress = {10, 0, 0, 77};
        doc->UpdateEciList();
        doc->readDeviceMemory = [this](CComp& comp, std::uint32_t address, std::size_t count,
                                       Bytes& bytes) {
            reads.push_back({comp.id, address, count});
            bytes = deviceHeader;
            return readSucceeds;
        };
        // The first ten bytes hold checksum, time stamp, version, count and list length. By
        // default the device answers with the project's own, so the lists agree.
        deviceHeader = Bytes(doc->eciList.image.begin(), doc->eciList.image.begin() + 10);
    }
    void TearDown() override {
        // The document is released before the base class takes down the services it was built
        // with.
        doc.reset();
        DocTest::TearDown();
    }

public:  // the cases below arrange through the fixture
    struct Read {
        std::uint32_t id;
        std::uint32_t address;
        std::size_t count;
    };

    ScriptedTransferWindows windows;
    std::unique_ptr<CZinkoDoc> doc;
    std::vector<Read> reads;
    Bytes deviceHeader;
    bool readSucceeds = true;
};

TEST_F(NetworkTestTest, StartsOnlyWhenTheDeviceHoldsTheValidProjectList) {
    CComp& eci = *doc->comps[0];
    StartNetworkTest(*doc, eci);
    EXPECT_EQ(windows.networkTests, std::vector<std::uint32_t>{77});
    ASSERT_EQ(reads.size(), 1u);
    // The device is read at the start of the list: 0x80016800 plus the 24 bytes of the header
    // gives 0x80016818, the record address that the header carries.
    EXPECT_EQ(reads[0].address, 0x80016800u);
    EXPECT_EQ(reads[0].count, 10u);
    EXPECT_TRUE(ui.MessageIds().empty());
    std::vector<std::string> progress;
    for (const auto& call : ui.calls) {
        // A search with rfind from position 0 can match at the start alone, so this is a test for
        // the prefix. The order matters: the progress window opens first and closes last.
        if (call.kind.rfind("progress", 0) == 0) progress.push_back(call.kind + ":" + call.text);
    }
    EXPECT_EQ(progress, (std::vector<std::string>{"progressOpen:", "progressText:Prüfung läuft...",
                                                  "progressCancelOffered:", "progressClose:"}));
}

TEST_F(NetworkTestTest, RefusesAnInvalidListWithoutAskingTheDevice) {
    // The list is checked locally first, so a zero address ends the test before a single read is
    // made.
    doc->comps[0]->ethernetCI.ipAddress = {0, 0, 0, 0};
    doc->UpdateEciList();
    StartNetworkTest(*doc, *doc->comps[0]);
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{eci_text::kNetworkTestListInvalid});
    EXPECT_TRUE(reads.empty());
    EXPECT_TRUE(windows.networkTests.empty());
}

TEST_F(NetworkTestTest, RefusesWhenTheDevicesListDiffersOrCannotBeRead) {
    struct Case {
        const char* what;
        // The fixture is passed as an argument because C++ doesn't let a derived test class reach
        // protected members through a reference to its base. That is why these members are public.
        std::function<void(NetworkTestTest&)> arrange;
    };
    const Case cases[] = {
        {"another time stamp", [](NetworkTestTest& t) { t.deviceHeader[3] ^= 1; }},
        {"no answer", [](NetworkTestTest& t) { t.readSucceeds = false; }},
        {"too few bytes", [](NetworkTestTest& t) { t.deviceHeader.resize(9); }},
        {"no gateway", [](NetworkTestTest& t) { t.doc->OnDisconnectGateway(); }},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh document, and arrange must come after this call or its
        // changes would be overwritten. The framework has already called SetUp before the loop and
        // calls TearDown once more after it, so both have to bear being called twice in a row.
        SetUp();
        ui.calls.clear();
        c.arrange(*this);
        StartNetworkTest(*doc, *doc->comps[0]);
        EXPECT_EQ(ui.MessageIds(), std::vector<int>{eci_text::kNetworkTestListDiffers}) << c.what;
        EXPECT_TRUE(windows.networkTests.empty()) << c.what;
        TearDown();
    }
}
