/*
 * Checks two ways of reading typed IP addresses through tables of inputs and expected results. The
 * strict parser takes IPv4, IPv6 or empty text in exact form, and the two field functions narrow
 * it to one kind. The lenient one reads IPv4 for the basic controller and forgives trailing
 * characters in a group, but refuses a first group of 0, which the strict parser accepts.
 */
#include <gtest/gtest.h>

#include "model/NetworkAddresses.h"

namespace {

using Kind = ParsedIpAddress::Kind;

// For refused texts the kind merely shows which form was meant; it is compared only when parsing
// succeeds.
struct StrictCase {
    const char* text;
    bool valid;
    Kind kind;
};

TEST(NetworkAddresses, StrictParserAcceptsExactFormsOnly) {
    const StrictCase cases[] = {
        {"192.168.0.1", true, Kind::V4},
        {"0.1.2.3", true, Kind::V4},
        {"", true, Kind::Empty},
        {"192.168.0", false, Kind::V4},
        {"256.1.1.1", false, Kind::V4},
        {"1.2.3.4x", false, Kind::V4},
        {"1.2.3.4.5", false, Kind::V4},
        {".1.2.3", false, Kind::V4},
        {"1..2.3", false, Kind::V4},
        {"1.2.3.0004", false, Kind::V4},
        {"fe80:0:0:0:0:0:0:1", true, Kind::V6},
        {"FE80:0:0::0:0:0:ffff", true, Kind::V6},
        {"fe80::1", false, Kind::V6},
        {":0:0:0:0:0:0:1", false, Kind::V6},
        {"fe80:0:0:0:0:0:0:1:2", false, Kind::V6},
        {"fe80:0:0:0:0:0:0:10000", false, Kind::V6},
        {"fe80:0:0:0:0:0:0:g", false, Kind::V6},
    };
    for (const StrictCase& c : cases) {
        const auto parsed = ParseIpAddress(c.text);
        EXPECT_EQ(parsed.has_value(), c.valid) << c.text;
        if (parsed && c.valid) {
            EXPECT_EQ(parsed->kind, c.kind) << c.text;
        }
    }
}

TEST(NetworkAddresses, StrictParserGivesTheBytesAndWords) {
    EXPECT_EQ(ParseIpv4Field("192.168.0.1"), (Ipv4Address{192, 168, 0, 1}));
    EXPECT_EQ(ParseIpv4Field(""), Ipv4Address{});
    EXPECT_EQ(ParseIpv6Field("fe80:0:0:0:0:0:0:1"), (Ipv6Address{0xfe80, 0, 0, 0, 0, 0, 0, 1}));
    // A double colon stands for exactly one zero group here, not for a run of them, so all eight
    // positions must be present. That is why fe80::1 is refused above.
    EXPECT_EQ(ParseIpv6Field("1:2::4:5:6:7:8"), (Ipv6Address{1, 2, 0, 4, 5, 6, 7, 8}));
    EXPECT_EQ(ParseIpv6Field(""), Ipv6Address{});
    // A field of one kind refuses the other.
    EXPECT_FALSE(ParseIpv4Field("fe80:0:0:0:0:0:0:1"));
    EXPECT_FALSE(ParseIpv6Field("192.168.0.1"));
}

// An empty expected value means refused. Empty text is accepted and gives the all-zero address.
struct LenientCase {
    const char* text;
    std::optional<Ipv4Address> expected;
};

TEST(NetworkAddresses, LenientParserReadsLeadingDigitsAndNeedsAFirstGroupAboveZero) {
    const LenientCase cases[] = {
        {"10.0.0.140", Ipv4Address{10, 0, 0, 140}},
        {"", Ipv4Address{}},
        {"1.2.3.4x", Ipv4Address{1, 2, 3, 4}},
        {"1.2x.3.4", Ipv4Address{1, 2, 3, 4}},
        {"0.1.2.3", std::nullopt},
        {"256.1.1.1", std::nullopt},
        {"1.2.3.256", std::nullopt},
        {"192.168.0", std::nullopt},
        {".1.2.3", std::nullopt},
        {"1..2.3", std::nullopt},
        {"1.2.3.", std::nullopt},
        {"1.2.3.4567", std::nullopt},
        {"1000.2.3.4", std::nullopt},
    };
    for (const LenientCase& c : cases)
        EXPECT_EQ(ParseBasicControllerAddress(c.text), c.expected) << c.text;
}

}  // namespace
