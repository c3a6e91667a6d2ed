/*
 * Keeps a table of interface records and the byte image made from it, and converts between the
 * two. Changes to the table do not reach the image by themselves: after adding or updating
 * entries, RebuildHeader must run to write header, records and checksum. The other way,
 * ParseDataPointImage reads the header fields and, if the size fits, the records. Validation,
 * RecordBytes and CompareBytes work on the image, while searching and the address check work on
 * the table, so the two kinds of answer agree only after a rebuild or a full parse. Only the
 * header is stored in a project.
 */
#include "model/EciList.h"

#include <algorithm>
#include <ctime>

#include "model/Comp.h"
#include "platform/Archive.h"
#include "platform/SettingsReadOnce.h"

ZK_IMPLEMENT_SERIAL(CECIList, CObject)

namespace {

// Byte offsets in the header. Offsets 11 to 19 are not named and stay zero in an image built here.
constexpr std::size_t kChecksumAt = 0;
constexpr std::size_t kTimeStampAt = 2;
constexpr std::size_t kVersionAt = 6;
constexpr std::size_t kCountAt = 7;
constexpr std::size_t kLengthAt = 8;
constexpr std::size_t kFlagsAt = 10;
constexpr std::size_t kAddressAt = 20;
// Offset within a record, not the header: the last of its 24 bytes.
constexpr std::size_t kRecordFlagsAt = 23;
constexpr std::uint8_t kKeptRecordFlags = 0x07;

std::uint32_t Now() {
    return static_cast<std::uint32_t>(std::time(nullptr));
}

// Numbers are stored low byte first, whatever the byte order of the machine. 0x80016818 becomes 18
// 68 01 80 through Put32.
void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint16_t Get16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | b[at + i];
    return v;
}

// Feeds one byte, highest bit first. From crc 0 the byte 0x01 gives 0x0100, seven shifts make it
// 0x8000, and the eighth drops the top bit and applies the polynomial: 0x8005.
std::uint16_t CrcUmts(std::uint16_t crc, std::uint8_t byte) {
    crc ^= static_cast<std::uint16_t>(byte << 8);
    for (int bit = 0; bit < 8; ++bit) {
        crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x8005)
                             : static_cast<std::uint16_t>(crc << 1);
    }
    return crc;
}

// Bytes 4..7 of an IPv4 record, or 4..19 of an IPv6 record, are all zero.
bool AddressIsZero(const std::vector<std::uint8_t>& image, std::size_t record, bool ipv6) {
    const std::size_t size = ipv6 ? 16 : 4;
    return std::all_of(image.begin() + static_cast<long>(record + 4),
                       image.begin() + static_cast<long>(record + 4 + size),
                       [](std::uint8_t b) { return b == 0; });
}

// Compares all 16 address bytes whatever the address kind. For IPv4 this works on records from
// EncodeRecord because the 12 bytes behind the address are zero there.
bool SameAddress(const std::vector<std::uint8_t>& image, std::size_t a, std::size_t b) {
    return std::equal(image.begin() + static_cast<long>(a + 4),
                      image.begin() + static_cast<long>(a + 20),
                      image.begin() + static_cast<long>(b + 4));
}

}  // namespace

CECIList::CECIList() {
    Reset(AddressTypeFlag(DefaultCodes::Bare()));
}

// The memberwise copy takes image, header fields and table together, so they agree in the copy
// just as they did in the source.
void CECIList::CopyFrom(const CECIList& o) {
    *this = o;
}

// Read as the codes are, so that a project read again later builds its list as the first
// reading did.
std::uint8_t CECIList::AddressTypeFlag(const DefaultCodes& codes) {
    // Any value other than 1 selects IPv4, so the result is always 0 or 1.
    return codes.Int("LAN-Routing", 0) == 1 ? 1 : 0;
}

std::uint16_t CECIList::ComputeChecksum(const std::vector<std::uint8_t>& bytes) {
    std::uint16_t crc = 0;
    for (std::size_t i = kTimeStampAt; i < bytes.size(); ++i) {
        // Leaves out offsets 20 to 23, so a different record address alone does not change the
        // checksum.
        if (i >= kAddressAt && i < kHeaderSize) continue;
        crc = CrcUmts(crc, bytes[i]);
    }
    return crc;
}

void CECIList::Reset(std::uint8_t addressType) {
    image.clear();
    entries.clear();
    // Must come before RebuildHeader, which keeps all flag bits but bit 0.
    flags = 0;  // a fresh list carries no flag bits of the one before
    firstRecordAddress = kFirstRecordAddress;
    RebuildHeader(Now(), addressType);
}

void CECIList::RebuildHeader(std::optional<std::uint32_t> time, std::uint8_t addressType) {
    if (time) timeStamp = *time;
    version = kFormatVersion;
    // The cast loses nothing as long as entries come in through AddEntry, which stops at 255. The
    // length then is at most 255 * 24 = 6120 and fits 16 bits.
    entryCount = static_cast<std::uint8_t>(entries.size());
    listLength = static_cast<std::uint16_t>(entries.size() * kRecordSize);
    // Only bit 0 is ours to set; other bits of a header read back stay as they were, so that an
    // unchanged list keeps its checksum and time stamp.
    flags = static_cast<std::uint8_t>((flags & ~1u) | (addressType & 1u));
    // Starts from zeros so that header bytes without a field are the same in each build and do not
    // disturb the checksum.
    image.assign(kHeaderSize + entries.size() * kRecordSize, 0);
    Put32(image, kTimeStampAt, timeStamp);
    image[kVersionAt] = version;
    image[kCountAt] = entryCount;
    Put16(image, kLengthAt, listLength);
    image[kFlagsAt] = flags;
    Put32(image, kAddressAt, firstRecordAddress);
    // Record i starts at 24 * (i + 1), since the header is as long as one record: the first is at
    // 24, the second at 48.
    for (std::size_t i = 0; i < entries.size(); ++i) WriteRecord(kRecordSize * (i + 1), entries[i]);
    // Has to be last, because the sum covers the header fields and records written above.
    checksum = ComputeChecksum(image);
    Put16(image, kChecksumAt, checksum);
}

// An IPv4 address fills bytes 4 to 7 and leaves 8 to 19 zero. An IPv6 group is stored high byte
// first, unlike the serial number: 0x2001 becomes 20 01.
std::vector<std::uint8_t> CECIList::EncodeRecord(const EciEntry& e) {
    std::vector<std::uint8_t> record(kRecordSize, 0);
    Put32(record, 0, e.serial);
    if (e.IsIpv6()) {
        for (std::size_t g = 0; g < e.ipv6.size(); ++g) {
            record[4 + 2 * g] = static_cast<std::uint8_t>(e.ipv6[g] >> 8);
            record[5 + 2 * g] = static_cast<std::uint8_t>(e.ipv6[g]);
        }
    } else {
        std::copy(e.ipv4.begin(), e.ipv4.end(), record.begin() + 4);
    }
    record[kRecordFlagsAt] = static_cast<std::uint8_t>(e.flags);
    return record;
}

void CECIList::WriteRecord(std::size_t at, const EciEntry& e) {
    const std::vector<std::uint8_t> record = EncodeRecord(e);
    std::copy(record.begin(), record.end(), image.begin() + static_cast<long>(at));
}

EciEntry CECIList::DecodeRecord(std::size_t at) const {
    EciEntry e;
    // A record holds no time of its own, so it gets the list's; the header must be decoded before
    // the records.
    e.timeStamp = timeStamp;
    e.serial = Get32(image, at);
    // Set before the address is read, since IsIpv6 looks at these flags to choose the form.
    e.flags = image[at + kRecordFlagsAt] & kKeptRecordFlags;
    if (e.IsIpv6()) {
        for (std::size_t g = 0; g < e.ipv6.size(); ++g) {
            e.ipv6[g] =
                static_cast<std::uint16_t>((image[at + 4 + 2 * g] << 8) | image[at + 5 + 2 * g]);
        }
    } else {
        std::copy_n(image.begin() + static_cast<long>(at + 4), 4, e.ipv4.begin());
    }
    return e;
}

// Without a time RebuildHeader leaves the old stamp, but the checksum is still computed anew.
void CECIList::ClearEntries(std::uint8_t addressType) {
    entries.clear();
    RebuildHeader(std::nullopt, addressType);
}

void CECIList::ParseDataPointImage() {
    if (image.size() < kHeaderSize) return;  // no header to decode
    checksum = Get16(image, kChecksumAt);
    timeStamp = Get32(image, kTimeStampAt);
    version = image[kVersionAt];
    entryCount = image[kCountAt];
    listLength = Get16(image, kLengthAt);
    flags = image[kFlagsAt];
    firstRecordAddress = Get32(image, kAddressAt);
    // Three records need 4 * 24 = 96 bytes. With another size the header fields are already taken
    // over, and the table stays as it was.
    if (image.size() != (entryCount + 1u) * kRecordSize) return;
    entries.clear();
    // AddEntry sorts by serial and refuses repeated ones, so the table can end up shorter than
    // entryCount or in another order than the image.
    for (std::size_t i = 0; i < entryCount; ++i) AddEntry(DecodeRecord(kRecordSize * (i + 1)));
}

std::size_t CECIList::RecordsInImage() const {
    if (image.size() < kHeaderSize) return 0;
    // Limits the header's count to what the image really holds: a count of 5 with room for 3
    // records gives 3, so no reader runs past the end.
    return std::min<std::size_t>(image[kCountAt], (image.size() - kHeaderSize) / kRecordSize);
}

// A wrong checksum or address type ends the check at once and is returned alone. The remaining
// bits are gathered over all records: two IPv4 records with zero addresses in an IPv4 list give 8
// + 16 = 24.
int CECIList::ValidateDataPointList(std::uint8_t addressType) const {
    if (image.size() < kHeaderSize || ComputeChecksum(image) != Get16(image, kChecksumAt)) {
        return kChecksumWrong;
    }
    const std::uint8_t headerType = image[kFlagsAt] & 1;
    if (headerType != (addressType & 1u)) return kAddressTypeMismatch;
    int result = 0;
    const std::size_t n = RecordsInImage();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t at = kRecordSize * (i + 1);
        const bool ipv6 = (image[at + kRecordFlagsAt] & 1) != 0;
        if ((ipv6 ? 1 : 0) != headerType) result |= kEntryFlagMismatch;
        if (AddressIsZero(image, at, ipv6)) result |= kAddressInvalid;
        // Each pair is compared once, and the search ends with the first duplicate because the bit
        // can only be set once.
        for (std::size_t j = i + 1; j < n && !(result & kAddressNotUnique); ++j) {
            if (SameAddress(image, at, kRecordSize * (j + 1))) result |= kAddressNotUnique;
        }
    }
    return result;
}

int CECIList::AddEntry(const EciEntry& entry) {
    if (FindEntry(entry.serial) >= 0 || entries.size() >= kMaxEntries) return -1;
    // Finds the first larger serial, or the end. Adding 20 to 10 and 30 returns index 1 and moves
    // 30 to index 2, so indexes kept from before may no longer fit.
    const auto place = std::find_if(entries.begin(), entries.end(),
                                    [&](const EciEntry& e) { return e.serial > entry.serial; });
    // Taken before the insertion, which can move the storage and make `place` invalid.
    const auto index = place - entries.begin();
    entries.insert(place, entry);
    return static_cast<int>(index);
}

int CECIList::FindEntry(std::uint32_t serial) const {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].serial == serial) return static_cast<int>(i);
    }
    return -1;
}

int CECIList::UpdateEntry(const EciEntry& entry) {
    const int i = FindEntry(entry.serial);
    // An equal time stamp still overwrites; only a strictly newer stored entry is kept. The serial
    // stays the same, so the order holds.
    if (i < 0 || entries[static_cast<std::size_t>(i)].timeStamp > entry.timeStamp) return -1;
    entries[static_cast<std::size_t>(i)] = entry;
    return i;
}

EciEntry CECIList::GetEntry(int i) const {
    // An index out of range gives an empty entry with serial 0, not an error.
    if (i < 0 || static_cast<std::size_t>(i) >= entries.size()) return {};
    return entries[static_cast<std::size_t>(i)];
}

// Reads the image, so entries added since the last rebuild are missing here.
std::vector<std::uint8_t> CECIList::RecordBytes(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= RecordsInImage()) return {};
    const auto at =
        image.begin() + static_cast<long>(kRecordSize * (static_cast<std::size_t>(i) + 1));
    return {at, at + static_cast<long>(kRecordSize)};
}

int CECIList::CompareBytes(const std::vector<std::uint8_t>& other, int from, int count,
                           int offset) const {
    if (from < 0 || count < 0 || offset < 0) return -1;
    const auto f = static_cast<std::size_t>(from);
    const auto c = static_cast<std::size_t>(count);
    const auto o = static_cast<std::size_t>(offset);
    // `from` counts in both buffers and `offset` only in the image. With from 2, count 4 and
    // offset 24, other[2..5] is compared with image[26..29], which needs 6 and 30 bytes.
    if (f + c > other.size() || o + f + c > image.size()) return -1;
    return std::equal(other.begin() + static_cast<long>(f),
                      other.begin() + static_cast<long>(f + c),
                      image.begin() + static_cast<long>(o + f))
               ? 0
               : 1;
}

int CECIList::CheckEciAddress(const CComp& comp) const {
    if (comp.type != 70) return -1;
    const int i = FindEntry(comp.id);
    if (i < 0) return 2;
    // The listed entry decides which of the component's two addresses is compared.
    const EciEntry& e = entries[static_cast<std::size_t>(i)];
    const bool same =
        e.IsIpv6() ? e.ipv6 == comp.ethernetCI.ipv6Address : e.ipv4 == comp.ethernetCI.ipAddress;
    return same ? 0 : 1;
}

void CECIList::Serialize(CArchive& ar) {
    // Runs for both storing and reading, ahead of the byte array, so that the two directions keep
    // the same order in the file.
    ar.ReservedDwords(1);
    if (ar.IsStoring()) {
        std::vector<std::uint8_t> header;
        // An image too short for a header is stored as an empty array, which reading turns into a
        // fresh list.
        if (image.size() >= kHeaderSize) header.assign(image.begin(), image.begin() + kHeaderSize);
        ar.WriteByteArray(header);
        return;
    }
    const std::vector<std::uint8_t> stored = ar.ReadByteArray();
    // Read as the components are: with the codes the reading step holds.
    Reset(AddressTypeFlag(DefaultCodes::Bare()));
    if (stored.size() < kHeaderSize) return;
    image.assign(stored.begin(), stored.begin() + kHeaderSize);
    // Only 24 bytes are there, so a count above 0 leaves the table empty after the Reset while
    // entryCount keeps the stored number.
    ParseDataPointImage();
}
