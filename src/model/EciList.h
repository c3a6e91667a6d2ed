#pragma once
// The project's list of Ethernet communication interfaces: every interface must know the serial
// number and address of every other one. The list is kept as the exact byte image that is written
// into each interface's memory (a checksummed 24-byte header, then one 24-byte record per
// interface), together with the header fields and the records decoded from it.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Object.h"
#include "platform/SettingsReadOnce.h"

class CComp;

// One decoded record.
struct EciEntry {
    std::uint32_t timeStamp = 0;  // the list's time stamp when the record was decoded
    std::uint32_t serial = 0;
    std::array<std::uint8_t, 4> ipv4{};
    std::array<std::uint16_t, 8> ipv6{};
    std::uint32_t flags = 0;  // bit 0: the address is IPv6

    bool IsIpv6() const { return (flags & 1) != 0; }
    bool operator==(const EciEntry&) const = default;
};

class CECIList : public CObject {
    ZK_DECLARE_SERIAL(CECIList)
public:
    static constexpr std::size_t kRecordSize = 24;
    static constexpr std::size_t kHeaderSize = 24;
    static constexpr std::uint32_t kListAddress = 0x80016800;
    static constexpr std::uint32_t kFirstRecordAddress = 0x80016818;
    static constexpr std::uint8_t kFormatVersion = 1;
    // The header counts the records in one byte.
    static constexpr std::size_t kMaxEntries = 255;

    // Bits of ValidateDataPointList.
    static constexpr int kChecksumWrong = 1;
    static constexpr int kAddressTypeMismatch = 2;
    static constexpr int kEntryFlagMismatch = 4;
    static constexpr int kAddressInvalid = 8;
    static constexpr int kAddressNotUnique = 16;

    // Made bare: the address type a running step holds (see DefaultCodes), else IPv4.
    CECIList();

    void CopyFrom(const CECIList& other);
    // The project file keeps only the header; the records come back from the components.
    void Serialize(CArchive& ar) override;

    // The header's flag bit 0 takes `addressType` (AddressTypeFlag) in each of these.
    // Empties image and table and writes a fresh header stamped with the current time.
    void Reset(std::uint8_t addressType);
    // Writes the header and every record into the image and stores the checksum; the time stamp
    // takes `time` when one is given.
    void RebuildHeader(std::optional<std::uint32_t> time, std::uint8_t addressType);
    // Empties the table and rebuilds the header, keeping the time stamp.
    void ClearEntries(std::uint8_t addressType);
    // Decodes the header fields from the image; the table is rebuilt only when the image holds
    // exactly the records the header counts.
    void ParseDataPointImage();
    // 0 when the list is valid for the address type the lists must carry, else the bits above.
    int ValidateDataPointList(std::uint8_t addressType) const;

    // Inserted in ascending order of serial number; -1 when that serial is listed already or the
    // list is full.
    int AddEntry(const EciEntry& entry);
    int FindEntry(std::uint32_t serial) const;
    // Overwrites the entry of the same serial unless the stored one is newer; -1 when refused.
    int UpdateEntry(const EciEntry& entry);
    EciEntry GetEntry(int i) const;
    // The 24 bytes that stand for the entry in an image.
    static std::vector<std::uint8_t> EncodeRecord(const EciEntry& entry);
    // The 24 bytes of record i; empty when out of range.
    std::vector<std::uint8_t> RecordBytes(int i) const;
    // -1 on bad arguments; 0 when image[offset + from ..] equals other[from ..] over count bytes;
    // else 1.
    int CompareBytes(const std::vector<std::uint8_t>& other, int from, int count, int offset) const;
    // -1 for a component that is no Ethernet interface; 2 when the list lacks its serial; 1 when
    // the listed address differs from the component's; 0 when equal.
    int CheckEciAddress(const CComp& comp) const;

    // The checksum over an image: CRC-16 with the polynomial 0x8005, start 0, unreflected, over
    // the bytes from offset 2 leaving out the record address at 20..23.
    static std::uint16_t ComputeChecksum(const std::vector<std::uint8_t>& image);
    // The flag bit 0 the lists must carry: the "LAN-Routing" setting (1: IPv6 addresses).
    static std::uint8_t AddressTypeFlag(const DefaultCodes& codes);

    std::vector<std::uint8_t> image;
    std::uint16_t checksum = 0;
    std::uint32_t timeStamp = 0;
    std::uint8_t version = 0;
    std::uint8_t entryCount = 0;
    std::uint16_t listLength = 0;
    std::uint8_t flags = 0;
    std::uint32_t firstRecordAddress = kFirstRecordAddress;
    std::vector<EciEntry> entries;

private:
    void WriteRecord(std::size_t at, const EciEntry& entry);
    EciEntry DecodeRecord(std::size_t at) const;
    std::size_t RecordsInImage() const;
};
