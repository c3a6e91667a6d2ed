/*
 * Computes the checksum bit by bit, lowest bit first, without a table; an earlier result passed as
 * crc continues over further bytes.
 */
#include "platform/Crc16.h"

std::uint16_t Crc16(const std::uint8_t* bytes, std::size_t size, std::uint16_t crc) {
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0x8408) : crc >> 1;
        }
    }
    return crc;
}
