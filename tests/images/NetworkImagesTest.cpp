// The network interfaces' parameter blocks: the Redir Irorodavev (63) and the Ethernet CI (70).

#include <gtest/gtest.h>

#include <string>

#include "images/DeviceImageTestUtil.h"
#include "model/LoadBlocks.h"

namespace network_images_test {

using namespace deviceimage;

// Address, mask and gateway take four bytes each from 1200, then come the DHCP flag at 1212 and
// the login flag at 1213. Both strings have 20-byte fields, at 1214 and 1234.
TEST(RedirIrorodavevImage, ParameterBlockBytes) {
    CComp c = Component(63);
    CBasicController& b = c.basicController;
    b.SetIpAddress({192, 168, 1, 20});
    b.SetSubnetMask({255, 255, 255, 0});
    b.SetGateway({192, 168, 1, 1});
    b.SetDhcp(1);
    b.SetServerLogin(0);
    b.SetUserName("anlage");
    // These 23 characters are more than the field holds: 19 fit before the terminating zero at
    // 1253, so "0123" at the end is lost.
    b.SetPassword("12345678901234567890123");
    const Bytes image = Build(c, loadblocks::kParameters);
    EXPECT_EQ(Hex(Slice(image, 1200, 14)),
              Hex({192, 168, 1, 20, 255, 255, 255, 0, 192, 168, 1, 1, 1, 0}));
    EXPECT_EQ(ImageGetString(image, 1214, 20), "anlage");
    // The six letters end at 1219. The rest of the field is written as zeros, so nothing of a
    // longer earlier name can remain behind a shorter one.
    EXPECT_EQ(Hex(Slice(image, 1220, 14)), Hex(Zeros(14)));
    EXPECT_EQ(ImageGetString(image, 1234, 20), "1234567890123456789");
    EXPECT_EQ(image[1253], 0);
    // The first byte after the password field must keep the filler, which shows that the overlong
    // password did not run on.
    EXPECT_EQ(image[1254], kFiller);

    const CComp decoded = DecodedFrom(c, image);
    const CBasicController& d = decoded.basicController;
    EXPECT_EQ(d.ipAddress, b.ipAddress);
    EXPECT_EQ(d.subnetMask, b.subnetMask);
    EXPECT_EQ(d.gateway, b.gateway);
    EXPECT_EQ(d.GetUserName(), "anlage");
    EXPECT_EQ(d.GetPassword(), "1234567890123456789");
}

// The image is made by hand because values such as 2 and 255 have to reach the decoder. The
// component must end up with exactly 0 or 1.
TEST(RedirIrorodavevImage, AnyNonZeroFlagByteReadsBackAsOne) {
    for (std::uint8_t stored : {0, 1, 2, 255}) {
        CComp c = Component(63);
        Bytes image(CComp::kImageSize, 0);
        image[1212] = stored;
        image[1213] = stored;
        const CComp decoded = DecodedFrom(c, image);
        // The cast makes a failure message print the number; a std::uint8_t would be streamed as a
        // character.
        EXPECT_EQ(decoded.basicController.useDhcp, stored != 0 ? 1 : 0) << int(stored);
        EXPECT_EQ(decoded.basicController.serverLogin, stored != 0 ? 1 : 0) << int(stored);
    }
}

// The eight groups fill 1216 to 1231 with two bytes each. 0x0211 becomes 02 11, and a zero group
// still takes its two bytes.
TEST(EthernetInterfaceImage, Ipv6GroupsHighByteFirst) {
    CComp c = Component(70);
    c.ethernetCI.ipv6Address = {0xFE80, 0, 0, 0, 0x0211, 0x22FF, 0xFE33, 0x4455};
    const Bytes image = Build(c, loadblocks::kParameters);
    EXPECT_EQ(Hex(Slice(image, 1216, 16)),
              Hex({0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0x02, 0x11, 0x22, 0xFF, 0xFE, 0x33, 0x44, 0x55}));
    EXPECT_EQ(DecodedFrom(c, image).ethernetCI.ipv6Address, c.ethernetCI.ipv6Address);
}

// The field runs from 1281 to 1343, 63 bytes with the last one for the terminating zero, so 62
// characters can be stored.
TEST(EthernetInterfaceImage, NetworkKeyKeepsAtMost62Characters) {
    struct Case {
        std::size_t length;
        std::size_t stored;
    };
    // The lengths cover the empty key, both sides of the limit and one far beyond it: 62 is kept
    // whole, 63 loses one character and 90 loses 28.
    for (const Case& k : {Case{0, 0}, Case{61, 61}, Case{62, 62}, Case{63, 62}, Case{90, 62}}) {
        CComp c = Component(70);
        std::string key;
        // The running alphabet gives neighbouring characters different values, so a key stored one
        // place off would not compare equal.
        for (std::size_t i = 0; i < k.length; ++i) key += static_cast<char>('a' + i % 26);
        c.ethernetCI.SetNetworkKey(key);
        const Bytes image = Build(c, loadblocks::kParameters);
        EXPECT_EQ(ImageGetString(image, 1281, 63), key.substr(0, k.stored)) << k.length;
        EXPECT_EQ(image[1343], 0) << k.length;
        EXPECT_EQ(image[1344], kFiller) << k.length;
        EXPECT_EQ(DecodedFrom(c, image).ethernetCI.GetNetworkKey(), key.substr(0, k.stored));
    }
}

TEST(EthernetInterfaceImage, SettingsBytesAndTheDeviceOwnedBytesLeftAlone) {
    CComp c = Component(70);
    CEthernetCI& e = c.ethernetCI;
    // The two flags together give 5, the value expected at 1208.
    e.flags = CEthernetCI::kFlagIpv6 | CEthernetCI::kFlagEthernetNode;
    e.prefixLength = 64;
    e.SetIpAddress({10, 0, 0, 7});
    e.SetSubnetMask({255, 0, 0, 0});
    e.SetGateway({10, 0, 0, 1});
    e.SetSsid("Haus-WLAN");
    e.encryption = 3;
    // The MAC address and the version word are set so that a build which wrote them would replace
    // the filler from 1200 to 1207.
    e.SetMacAddress({1, 2, 3, 4, 5, 6});
    e.versionWord = 0x0102;
    const Bytes image = Build(c, loadblocks::kParameters);
    EXPECT_EQ(Hex(Slice(image, 1200, 8)), Hex(Bytes(8, kFiller)));
    EXPECT_EQ(image[1208], 5);
    EXPECT_EQ(Hex(Slice(image, 1209, 6)), Hex(Bytes(6, kFiller)));
    EXPECT_EQ(image[1215], 64);
    // Address, mask and gateway end at 1243; 1244 to 1247 are not written.
    EXPECT_EQ(Hex(Slice(image, 1232, 16)),
              Hex({10, 0, 0, 7, 255, 0, 0, 0, 10, 0, 0, 1, kFiller, kFiller, kFiller, kFiller}));
    EXPECT_EQ(ImageGetString(image, 1248, 32), "Haus-WLAN");
    // 1248 + 32 - 1 = 1279 closes the network name's field, and the encryption byte follows
    // directly.
    EXPECT_EQ(image[1279], 0);
    EXPECT_EQ(image[1280], 3);

    const CComp decoded = DecodedFrom(c, image);
    EXPECT_EQ(decoded.ethernetCI.flags, 5);
    EXPECT_EQ(decoded.ethernetCI.prefixLength, 64);
    EXPECT_EQ(decoded.ethernetCI.ipAddress, e.ipAddress);
    EXPECT_EQ(decoded.ethernetCI.subnetMask, e.subnetMask);
    EXPECT_EQ(decoded.ethernetCI.gateway, e.gateway);
    EXPECT_EQ(decoded.ethernetCI.GetSsid(), "Haus-WLAN");
    EXPECT_EQ(decoded.ethernetCI.encryption, 3);
}

// This is the other direction of the bytes the build leaves alone: 1200 to 1205 are read as the
// MAC address, and 1206 and 1207 as the version word, high byte first, so 01 64 gives 0x0164.
TEST(EthernetInterfaceImage, MacAddressAndVersionWordAreTakenFromTheDevice) {
    CComp c = Component(70);
    Bytes image(CComp::kImageSize, 0);
    const Bytes fromDevice = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0x01, 0x64};
    std::copy(fromDevice.begin(), fromDevice.end(), image.begin() + 1200);
    const CComp decoded = DecodedFrom(c, image);
    const std::array<std::uint8_t, 6> mac{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    EXPECT_EQ(decoded.ethernetCI.macAddress, mac);
    EXPECT_EQ(decoded.ethernetCI.versionWord, 0x0164);
}

}  // namespace network_images_test
