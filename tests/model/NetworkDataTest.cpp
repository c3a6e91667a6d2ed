// Redir Irorodavev and Ethernet CI network data.

#include <gtest/gtest.h>

#include "model/BasicController.h"
#include "model/EthernetCI.h"
#include "support/ArchiveTestUtil.h"

namespace {

// The addresses are twelve bytes in the order address, mask, gateway. User and password must come
// already encoded as archive strings, where a single zero byte is the empty string.
Bytes BasicControllerRecord(const Bytes& addresses, std::int64_t dhcp, std::int64_t login,
                            const Bytes& user, const Bytes& password) {
    return Cat({Dwords({0, 0, 0, 0}), addresses, Dwords({dhcp, login}), user, password, Zeros(4),
                Zeros(16), Zeros(64), Zeros(48), Zeros(8)});
}

// The defaults describe a newly constructed CEthernetCI, as the default record test compares the
// two. A test therefore sets just the fields it is about. A change to the constructor's defaults
// has to be repeated here.
struct CiRecordValues {
    std::int64_t version = 2;
    std::int64_t versionWord = 0, flags = 2, prefixLength = 0, encryption = 0;
    Bytes ipv4 = Zeros(12), ipv6 = Zeros(16), mac = Zeros(6);
    Bytes ssid = Zeros(1), key = Zeros(1);
    Bytes list = LE16(0);
};

// The version is the first word and decides how the rest is read. The data point list comes last,
// as a 16-bit count followed by its bytes.
Bytes EthernetCIRecord(const CiRecordValues& v) {
    return Cat({Dwords({v.version, 0, 0, 0}), Dwords({v.versionWord, v.flags, v.prefixLength}),
                Zeros(12), v.ipv4, v.ipv6, v.mac, v.ssid, v.key, Dwords({v.encryption}), Zeros(4),
                Zeros(22), Zeros(64), Zeros(48), Zeros(8), v.list});
}

// Loads into a default object, so values that the reader does not set keep their constructor
// defaults.
CEthernetCI LoadCI(const CiRecordValues& values) {
    CEthernetCI ci;
    ReadRecord(ci, EthernetCIRecord(values));
    return ci;
}

}  // namespace

// --- Redir Irorodavev ---

TEST(BasicControllerRecord, DefaultRecord) {
    const Bytes addresses = {10, 0, 0, 140, 255, 255, 255, 0, 10, 0, 0, 138};
    EXPECT_EQ(Hex(RecordBytes(CBasicController())),
              Hex(BasicControllerRecord(addresses, 0, 0, Zeros(1), Zeros(1))));
}

// Distinct values in all fields, with DHCP and login switched on, differ from the defaults, so a
// field that is not written or read cannot pass unnoticed.
TEST(BasicControllerRecord, LoginIsStoredAsEnteredAndComesBack) {
    CBasicController bc;
    bc.SetIpAddress({192, 168, 1, 20});
    bc.SetSubnetMask({255, 255, 0, 0});
    bc.SetGateway({192, 168, 1, 1});
    bc.SetDhcp(1);
    bc.SetServerLogin(1);
    bc.SetUserName("admin");
    bc.SetPassword("geheim");
    const Bytes expected = BasicControllerRecord({192, 168, 1, 20, 255, 255, 0, 0, 192, 168, 1, 1},
                                                 1, 1, ArString("admin"), ArString("geheim"));
    EXPECT_EQ(Hex(RecordBytes(bc)), Hex(expected));

    CBasicController loaded;
    ReadRecord(loaded, expected);
    // The checks run on a copy of the loaded object, which covers the reader and CopyFrom at once.
    CBasicController copy;
    copy.CopyFrom(loaded);
    EXPECT_EQ(copy.GetUserName(), "admin");
    EXPECT_EQ(copy.GetPassword(), "geheim");
    EXPECT_EQ(copy.ipAddress, (Ipv4Address{192, 168, 1, 20}));
    EXPECT_EQ(copy.gateway, (Ipv4Address{192, 168, 1, 1}));
    EXPECT_EQ(Hex(RecordBytes(copy)), Hex(expected));
}

TEST(BasicController, FlagSettersStoreAnyNonZeroAsOne) {
    CBasicController bc;
    bc.SetDhcp(2);
    bc.SetServerLogin(255);
    EXPECT_EQ(bc.useDhcp, 1);
    EXPECT_EQ(bc.serverLogin, 1);
    bc.SetDhcp(0);
    EXPECT_EQ(bc.useDhcp, 0);
}

// --- Ethernet CI ---

TEST(EthernetCIRecord, DefaultRecordEndsWithAnEmptyList) {
    EXPECT_EQ(Hex(RecordBytes(CEthernetCI())), Hex(EthernetCIRecord({})));
}

TEST(EthernetCIRecord, EveryFieldComesBackFromItsPlace) {
    CiRecordValues v;
    v.versionWord = 0x0203;
    v.flags = 5;
    v.prefixLength = 64;
    v.encryption = 3;
    v.ipv4 = {192, 168, 0, 10, 255, 255, 255, 0, 192, 168, 0, 1};
    // Eight groups of two little-endian bytes: FE80 first, six zero groups in the twelve zero
    // bytes, then 0001 as group 7.
    v.ipv6 = Cat({LE16(0xFE80), Zeros(12), LE16(0x0001)});
    v.mac = {0x00, 0x04, 0xA3, 0x11, 0x22, 0x33};
    v.ssid = ArString("Buero");
    v.key = ArString("s3cret");
    // The first two bytes are the count 3, low byte first; the other three are the list itself.
    v.list = {3, 0, 0xAA, 0xBB, 0xCC};
    const Bytes stored = EthernetCIRecord(v);
    const CEthernetCI ci = LoadCI(v);
    EXPECT_EQ(ci.versionWord, 0x0203);
    EXPECT_EQ(ci.flags, 5);
    EXPECT_EQ(ci.prefixLength, 64);
    EXPECT_EQ(ci.encryption, 3);
    EXPECT_EQ(ci.ipAddress, (Ipv4Address{192, 168, 0, 10}));
    EXPECT_EQ(ci.subnetMask, (Ipv4Address{255, 255, 255, 0}));
    EXPECT_EQ(ci.gateway, (Ipv4Address{192, 168, 0, 1}));
    EXPECT_EQ(ci.ipv6Address[0], 0xFE80);
    EXPECT_EQ(ci.ipv6Address[7], 0x0001);
    EXPECT_EQ(ci.macAddress[2], 0xA3);
    EXPECT_EQ(ci.GetSsid(), "Buero");
    EXPECT_EQ(ci.GetNetworkKey(), "s3cret");
    EXPECT_EQ(ci.dataPointList, (std::vector<std::uint8_t>{0xAA, 0xBB, 0xCC}));

    CEthernetCI copy;
    copy.CopyFrom(ci);
    // The copy must write back exactly the bytes that were built by hand, including the list
    // count, which is not among the fields checked above.
    EXPECT_EQ(Hex(RecordBytes(copy)), Hex(stored));
}

TEST(EthernetCIRecord, OlderVersionsUpgrade) {
    struct Case {
        std::int64_t version, flags, prefixLength;
        std::int32_t loadedFlags, loadedPrefixLength;
    };
    // Loading version 0 sets bit 2 in the flags and keeps the others: 0 becomes 2, and 5 becomes
    // 7. The prefix length counts from version 2 on; before that, a stored 64 loads as 0.
    const Case cases[] = {
        {0, 0, 64, 2, 0},  // before version 1 routing was always allowed
        {0, 5, 0, 7, 0},
        {1, 0, 64, 0, 0},  // version 1 keeps the flags; its prefix field is not valid
        {2, 0, 64, 0, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        CiRecordValues v;
        v.version = c.version;
        v.flags = c.flags;
        v.prefixLength = c.prefixLength;
        const CEthernetCI ci = LoadCI(v);
        EXPECT_EQ(ci.flags, c.loadedFlags);
        EXPECT_EQ(ci.prefixLength, c.loadedPrefixLength);
    }
}

TEST(EthernetCIRecord, ListLongerThanTheDataFailsTheLoad) {
    CiRecordValues v;
    // The count announces ten bytes, but two follow. Reading must end in an ArchiveError and not
    // in a short list. LoadCI is not used here so that the exception is expected from Serialize
    // alone.
    v.list = {10, 0, 1, 2};
    CEthernetCI ci;
    CArchive ar(EthernetCIRecord(v));
    EXPECT_THROW(ci.Serialize(ar), ArchiveError);
}

TEST(EthernetCI, ByteAndGroupSetters) {
    CEthernetCI ci;
    ci.versionWord = 0x1234;
    // Each setter replaces its own byte and keeps the other: 0x1234 becomes 0x12AB, then 0x07AB.
    ci.SetVersionLowByte(0xAB);
    EXPECT_EQ(ci.versionWord, 0x12AB);
    ci.SetVersionHighByte(0x07);
    EXPECT_EQ(ci.versionWord, 0x07AB);

    ci.SetIpv6Group(7, 0xBEEF);
    // Groups run from 0 to 7. An index outside leaves the address unchanged, as the comparison of
    // all eight groups shows.
    ci.SetIpv6Group(8, 0x1111);
    ci.SetIpv6Group(-1, 0x2222);
    EXPECT_EQ(ci.ipv6Address, (std::array<std::uint16_t, 8>{0, 0, 0, 0, 0, 0, 0, 0xBEEF}));
    EXPECT_TRUE(ci.IsListVersionSupported({0xFF, 0xFF}));
}
