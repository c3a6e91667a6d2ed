#pragma once
// Reading the network addresses typed into the network settings of the Ethernet CI and the
// Redir Irorodavev.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "model/BasicController.h"

using Ipv6Address = std::array<std::uint16_t, 8>;

// What an address text gave: an empty text gives zeros of either kind.
struct ParsedIpAddress {
    enum class Kind { Empty, V4, V6 };
    Kind kind = Kind::Empty;
    Ipv4Address v4{};
    Ipv6Address v6{};
};

// The strict form of the Ethernet CI. A text with a '.' is IPv4: four groups of 1..3 decimal
// digits, each 0..255, between exactly three dots. A text without one is IPv6: eight groups of
// 0..4 hexadecimal digits (an empty one is 0) between exactly seven colons, the first group not
// empty. Anything else is invalid.
std::optional<ParsedIpAddress> ParseIpAddress(std::string_view text);
// The field of one kind: empty gives zeros, the other kind is invalid.
std::optional<Ipv4Address> ParseIpv4Field(std::string_view text);
std::optional<Ipv6Address> ParseIpv6Field(std::string_view text);

// The lenient form of the Redir Irorodavev: empty gives 0.0.0.0; otherwise three dots, four
// groups of 1..3 characters (the last is the rest of the text), each read from its leading
// digits; the first 1..255, the others 0..255.
std::optional<Ipv4Address> ParseBasicControllerAddress(std::string_view text);
