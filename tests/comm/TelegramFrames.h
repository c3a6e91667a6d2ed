#pragma once
// Telegrams and gateway frames written by hand for the decoding and monitor tests.

#include <cstdint>

#include "model/Msg.h"
#include "support/ArchiveTestUtil.h"

// The telegram with its CRC appended (the length byte is part of the fixture, written by hand).
inline Bytes WithCrc(const Bytes& telegram) {
    const std::uint16_t crc = CMsg::ComputeCrc(telegram);
    return Cat({telegram, LE16(crc)});
}

// A type-3 frame as the gateway delivers it: head, telegram, time stamp, inverted level, end.
inline Bytes ReceivedFrame(const Bytes& telegramWithCrc, std::uint16_t stamp = 0x1234,
                           std::uint16_t level = 0xFF9C) {
    return Cat({{0x5A, static_cast<std::uint8_t>(telegramWithCrc.size() + 8), 0x03},
                telegramWithCrc,
                LE16(stamp),
                LE16(level),
                {0xA5}});
}

// clang-format off
// Class 4 announcement of 0x00030001 with route values and two hop entries (0x00030002,
// 0x00030003).
inline const Bytes kClass4Allive = {
    0x11, 0x00, 0x22, 0x43, 0x00, 0x2C,  // type 17, length 34, class 4 seq 3, user event, lvl 5 bat 4
    0x02, 0x01,                          // routed value 0x0102
    0x00, 0x01, 0x00, 0x03, 0x00,        // source 0x00030001
    0x00, 0x00, 0x00, 0x00, 0x00,        // destination 0
    0x09, 0x00, 0x4B, 0x10,              // data type 9: route values 75 and 16
    0x07, 0x02,                          // hop header, count
    0x02, 0x00, 0x03, 0x00, 0x03, 0x00, 0x03, 0x00};
// clang-format on
