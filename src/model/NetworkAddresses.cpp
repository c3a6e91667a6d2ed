/*
 * Turns typed address text into IPv4 or IPv6 arrays and gives nullopt for text that does not fit.
 * On the strict path a '.' alone decides which family is tried, with no second attempt at the
 * other; the text is then split, its groups counted, and each group read whole. The two field
 * parsers take that path and afterwards refuse the other kind. The lenient path looks for its
 * three dots itself and reads just the leading digits of each group.
 */
#include "model/NetworkAddresses.h"

#include <vector>

namespace {

// The parts are views into `text`, which must outlive them. Empty parts are kept, so n separators
// give n + 1 parts: "1..2" gives "1", "" and "2", and an empty text gives one empty part.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos;
         at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

int DigitValue(char c, int base) {
    if (c >= '0' && c <= '9') return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The whole group as a number of the base; none when a character is no digit.
std::optional<unsigned> WholeNumber(std::string_view group, int base) {
    // An empty group stays 0, which StrictIpv6 relies on. The callers limit the length first, so
    // the value is at most 999 or 0xFFFF and cannot overflow.
    unsigned value = 0;
    for (char c : group) {
        const int digit = DigitValue(c, base);
        if (digit < 0) return std::nullopt;
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    }
    return value;
}

std::optional<Ipv4Address> StrictIpv4(std::string_view text) {
    const std::vector<std::string_view> groups = Split(text, '.');
    if (groups.size() != 4) return std::nullopt;
    Ipv4Address address{};
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // WholeNumber would read an empty group as 0, so it is refused here. Leading zeros are
        // plain decimal: "010" is 10.
        if (groups[i].empty() || groups[i].size() > 3) return std::nullopt;
        const std::optional<unsigned> value = WholeNumber(groups[i], 10);
        if (!value || *value > 255) return std::nullopt;
        address[i] = static_cast<std::uint8_t>(*value);
    }
    return address;
}

std::optional<Ipv6Address> StrictIpv6(std::string_view text) {
    const std::vector<std::string_view> groups = Split(text, ':');
    // The short form is not expanded: "::1" splits into three groups and fails, while "1:::::::"
    // has eight and reads as 1 followed by seven zeros.
    if (groups.size() != 8 || groups[0].empty()) return std::nullopt;
    Ipv6Address address{};
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (groups[i].size() > 4) return std::nullopt;
        const std::optional<unsigned> value = WholeNumber(groups[i], 16);
        if (!value) return std::nullopt;
        address[i] = static_cast<std::uint16_t>(*value);
    }
    return address;
}

// The leading decimal digits of the group; 0 when it starts with none.
unsigned LeadingNumber(std::string_view group) {
    unsigned value = 0;
    for (char c : group) {
        if (c < '0' || c > '9') break;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value;
}

}  // namespace

std::optional<ParsedIpAddress> ParseIpAddress(std::string_view text) {
    ParsedIpAddress parsed;
    if (text.empty()) return parsed;
    if (text.find('.') != std::string_view::npos) {
        const std::optional<Ipv4Address> v4 = StrictIpv4(text);
        if (!v4) return std::nullopt;
        parsed.kind = ParsedIpAddress::Kind::V4;
        parsed.v4 = *v4;
        return parsed;
    }
    const std::optional<Ipv6Address> v6 = StrictIpv6(text);
    if (!v6) return std::nullopt;
    parsed.kind = ParsedIpAddress::Kind::V6;
    parsed.v6 = *v6;
    return parsed;
}

std::optional<Ipv4Address> ParseIpv4Field(std::string_view text) {
    const std::optional<ParsedIpAddress> parsed = ParseIpAddress(text);
    // An empty text passes too: its kind is Empty and its v4 still holds zeros.
    if (!parsed || parsed->kind == ParsedIpAddress::Kind::V6) return std::nullopt;
    return parsed->v4;
}

std::optional<Ipv6Address> ParseIpv6Field(std::string_view text) {
    const std::optional<ParsedIpAddress> parsed = ParseIpAddress(text);
    if (!parsed || parsed->kind == ParsedIpAddress::Kind::V4) return std::nullopt;
    return parsed->v6;
}

std::optional<Ipv4Address> ParseBasicControllerAddress(std::string_view text) {
    if (text.empty()) return Ipv4Address{};
    const std::size_t first = text.find('.');
    if (first == std::string_view::npos || first == 0) return std::nullopt;
    const std::size_t second = text.find('.', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    const std::size_t third = text.find('.', second + 1);
    if (third == std::string_view::npos) return std::nullopt;
    // The last group runs to the end of the text, further dots included: "1.2.3.4.5" leaves "4.5",
    // which is 3 characters long and reads as 4.
    const std::array<std::string_view, 4> groups = {
        text.substr(0, first), text.substr(first + 1, second - first - 1),
        text.substr(second + 1, third - second - 1), text.substr(third + 1)};
    Ipv4Address address{};
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (groups[i].empty() || groups[i].size() > 3) return std::nullopt;
        // Characters after the digits are ignored, so "1a2" reads as 1. A group that starts with
        // no digit reads as 0, which is refused for the first group and accepted for the others.
        const unsigned value = LeadingNumber(groups[i]);
        if (value > 255 || (i == 0 && value == 0)) return std::nullopt;
        address[i] = static_cast<std::uint8_t>(value);
    }
    return address;
}
