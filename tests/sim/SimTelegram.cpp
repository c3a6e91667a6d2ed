/*
 * Builds and parses radio telegrams and the frames that carry them to the host. EncodeTelegram and
 * DecodeTelegram share one byte layout, little-endian and closed by a CRC, and
 * ReceivedTelegramFrame wraps encoded bytes for delivery. The functions keep no state, so they can
 * be called from any thread.
 */
#include "sim/SimTelegram.h"

namespace sim {

// Works bit by bit, lowest bit first. Passing an earlier result as `crc` continues the sum over
// further bytes.
std::uint16_t Crc16(const std::uint8_t* bytes, std::size_t size, std::uint16_t crc) {
    for (std::size_t i = 0; i < size; ++i) {
        std::uint8_t byte = bytes[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = ((crc ^ byte) & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0x8408)
                                     : static_cast<std::uint16_t>(crc >> 1);
            byte >>= 1;
        }
    }
    return crc;
}

Bytes MakeFrame(std::uint8_t type, const Bytes& body) {
    // The length counts the whole frame, so an empty body gives 4. It is a single byte, which
    // limits a body to 251 bytes.
    Bytes frame{kFrameStart, static_cast<std::uint8_t>(body.size() + 4), type};
    frame.insert(frame.end(), body.begin(), body.end());
    frame.push_back(kFrameEnd);
    return frame;
}

void PutLE16(Bytes& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutLE32(Bytes& out, std::uint32_t value) {
    PutLE16(out, static_cast<std::uint16_t>(value));
    PutLE16(out, static_cast<std::uint16_t>(value >> 16));
}

// At most 4 bytes fit the result; a larger size would shift beyond its width.
std::uint32_t GetLE(const std::uint8_t* bytes, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i) value |= std::uint32_t{bytes[i]} << (8 * i);
    return value;
}

Bytes EncodeTelegram(const Telegram& t) {
    Bytes out;
    PutLE16(out, t.msgType);
    out.push_back(0);  // length, set below
    out.push_back(static_cast<std::uint8_t>(t.msgClass << 4 | (t.sequence & 0x0F)));
    out.push_back(static_cast<std::uint8_t>(t.origin << 5 | (t.request ? 1 : 0)));
    out.push_back(static_cast<std::uint8_t>((t.signalLevel & 7) << 3 | (t.batteryState & 7)));
    out.push_back(0);
    PutLE32(out, t.srcSerial);
    out.push_back(0);
    PutLE32(out, t.dstSerial);
    out.push_back(t.dataType);
    if (t.dataType != 0) {
        out.push_back(t.qualifier);
        out.insert(out.end(), t.payload.begin(), t.payload.end());
    }
    // The 2 stands for the CRC still to come: a telegram without data has 17 bytes here and gets
    // length 19. It must be set before the CRC, which covers it.
    out[2] = static_cast<std::uint8_t>(out.size() + 2);
    // With the low byte first, the CRC over the whole telegram comes out as 0, which is what
    // DecodeTelegram tests.
    PutLE16(out, Crc16(out.data(), out.size()));
    return out;
}

std::optional<Telegram> DecodeTelegram(const Bytes& bytes) {
    // 19 bytes is the shortest telegram, one without data, so the fixed offsets below are within
    // range.
    if (bytes.size() < 19 || bytes[2] != bytes.size()) return std::nullopt;
    if (Crc16(bytes.data(), bytes.size()) != 0) return std::nullopt;
    Telegram t;
    t.msgType = static_cast<std::uint16_t>(GetLE(&bytes[0], 2));
    t.msgClass = bytes[3] >> 4;
    t.sequence = bytes[3] & 0x0F;
    t.origin = bytes[4] >> 5;
    t.request = (bytes[4] & 1) != 0;
    t.batteryState = bytes[5] & 7;
    t.signalLevel = (bytes[5] >> 3) & 7;
    // Class 4 has two more bytes before the addresses, so it needs at least 21 bytes; the check
    // below rejects shorter ones.
    const std::size_t k = t.msgClass == 4 ? 2 : 0;
    const std::size_t end = bytes.size() - 2;  // CRC
    if (17 + k > end) return std::nullopt;
    t.srcSerial = GetLE(&bytes[7 + k], 4);
    t.dstSerial = GetLE(&bytes[12 + k], 4);
    t.dataType = bytes[16 + k];
    // A data type with nothing behind it is accepted and leaves the qualifier 0 and the payload
    // empty.
    if (t.dataType != 0 && 17 + k < end) {
        t.qualifier = bytes[17 + k];
        t.payload.assign(bytes.begin() + static_cast<long>(18 + k),
                         bytes.begin() + static_cast<long>(end));
    }
    return t;
}

Bytes ReceivedTelegramFrame(const Bytes& telegram, std::uint16_t timeStamp,
                            std::uint16_t levelTenthsDb) {
    Bytes body = telegram;
    PutLE16(body, timeStamp);
    // A level of 600 (60 dB below the reference) becomes 0xFDA7.
    PutLE16(body, static_cast<std::uint16_t>(0xFFFF - levelTenthsDb));
    return MakeFrame(kFrameTelegram, body);
}

}  // namespace sim
