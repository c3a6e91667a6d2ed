/*
 * Builds little-endian byte sequences for archive tests, patches strings inside them and prints
 * them as hex. The builders return new vectors, which Cat joins into larger records; only
 * WidenArchivedString changes its argument.
 */
#include "support/ArchiveTestUtil.h"

#include <algorithm>
#include <cstdio>

#include "platform/TextCodec.h"

Bytes LE16(std::uint16_t v) { return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}; }

Bytes LE32(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
}

Bytes Dwords(std::initializer_list<std::int64_t> values) {
    Bytes out;
    for (auto v : values) {
        // The 64-bit input takes negative and large unsigned values alike; -1 becomes FF FF FF FF.
        const Bytes b = LE32(static_cast<std::uint32_t>(v));
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes ArString(const std::string& utf8) {
    CArchive ar;
    ar.WriteString(utf8);
    return ar.Bytes();
}

// Replaces the first match only, and leaves the bytes unchanged when it returns false.
bool WidenArchivedString(Bytes& bytes, const std::string& stored, const std::u16string& wide) {
    const Bytes old = ArString(stored);
    const auto at = std::search(bytes.begin(), bytes.end(), old.begin(), old.end());
    if (at == bytes.end() || wide.size() >= 0xFF) return false;
    // The count is in UTF-16 units, not bytes: "Ab" becomes FF FE FF 02 41 00 62 00.
    Bytes widened{0xFF, 0xFE, 0xFF, static_cast<std::uint8_t>(wide.size())};
    for (const char16_t c : wide) {
        widened.push_back(static_cast<std::uint8_t>(c & 0xFF));
        widened.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    // Erasing invalidates the old position, so the insertion uses the one erase returns.
    bytes.insert(bytes.erase(at, at + static_cast<std::ptrdiff_t>(old.size())), widened.begin(),
                 widened.end());
    return true;
}

Bytes Zeros(std::size_t n) { return Bytes(n, 0); }

std::string Hex(const Bytes& bytes) {
    std::string out;
    char buf[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%02X", bytes[i]);
        // Breaks the line after every 16 bytes, with no separator at the end.
        if (i) out += (i % 16 == 0) ? '\n' : ' ';
        out += buf;
    }
    return out;
}
