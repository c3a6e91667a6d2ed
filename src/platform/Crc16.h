#pragma once
// The CRC-16 of telegrams, device passwords and images: reflected polynomial 0x8408, start value
// 0, no final inversion. A telegram followed by its own CRC (low byte first) checks to 0.

#include <cstddef>
#include <cstdint>

std::uint16_t Crc16(const std::uint8_t* bytes, std::size_t size, std::uint16_t crc = 0);
