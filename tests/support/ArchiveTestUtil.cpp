#include "support/ArchiveTestUtil.h"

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

Bytes Zeros(std::size_t n) { return Bytes(n, 0); }

std::string Hex(const Bytes& bytes) {
    std::string out;
    char buf[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%02X", bytes[i]);
        if (i) out += (i % 16 == 0) ? '\n' : ' ';
        out += buf;
    }
    return out;
}
