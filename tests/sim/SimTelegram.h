#pragma once
// The simulated gateway's own small radio-telegram codec. It is written apart from the program's
// telegram class on purpose: end-to-end tests then catch a fault on either side instead of two
// copies of the same mistake agreeing with each other.

#include <cstdint>
#include <optional>
#include <vector>

namespace sim {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kFrameStart = 0x5A;
constexpr std::uint8_t kFrameEnd = 0xA5;

// Frame types and command codes of the gateway protocol.
enum : std::uint8_t {
    kFrameNotice = 0x02,
    kFrameTelegram = 0x03,
    kFrameSendTelegram = 0x1B,
    kFrameQuality = 0x31,  // type 49: reception-quality report (from the gateway)
    kFrameBattery = 0x36,  // type 54: battery status (from the gateway)
    kCmdHandshake = 0x0B,
    kCmdRadioMode = 0x1A,
    kCmdWriteConfig = 0x20,
    kCmdReadConfig = 0x22,
    kCmdTelegram = 0x30,    // '0'
    kCmdOne = 0x31,         // '1'
    kCmdThree = 0x33,       // '3'
    kCmdQuality = 0x34,     // '4'
    kCmdStatus = 0x36,      // '6'
    kCmdReset = 0x38,       // '8'
    kCmdSampleCase = 0x39,  // '9'
    kCmdSwitch = 0x40,
    kCmdWriteSerial = 0x41,  // 'A'
    kCmdReadSerial = 0x42,   // 'B'
    kCmdWriteName = 0x43,    // 'C'
    kCmdReadName = 0x44,     // 'D'
    kCmdWriteMemory = 0x46,  // 'F'
    kCmdReadMemory = 0x47,   // 'G'
    kCmdChecksum = 0x48,     // 'H'
};

// Message and data types the simulated devices understand.
enum : std::uint16_t {
    kMsgAck = 1,
    kMsgAlive = 17,
    kMsgProbe = 18,    // answered with a telegram of the same type
    kMsgConfirm = 19,  // acknowledged
    kMsgGetEeprom = 48,
    kMsgSetEeprom = 49,
    kMsgGetCrc = 50,
    kMsgTime = 55,     // acknowledged
    kMsgDate = 56,     // acknowledged
    kMsgKill = 67,     // restart; no answer
    kMsgFactory = 68,  // acknowledged after the device's reset delay
};
enum : std::uint8_t {
    kDataMemory = 6,
    kDataMemoryReq = 7,
    kDataMemory32 = 26,
    kDataMemory32Req = 27
};

// The tool's address in its requests, and the answer origin of devices.
constexpr std::uint32_t kToolSerial = 0x80;
constexpr std::uint8_t kOriginUserEvent = 0;
constexpr std::uint8_t kOriginAnswer = 5;

// CRC-16, reflected polynomial 0x8408, initial value `crc`, no final inversion.
std::uint16_t Crc16(const std::uint8_t* bytes, std::size_t size, std::uint16_t crc = 0);

// 0x5A, total length, type, body, 0xA5.
Bytes MakeFrame(std::uint8_t type, const Bytes& body = {});

void PutLE16(Bytes& out, std::uint16_t value);
void PutLE32(Bytes& out, std::uint32_t value);
std::uint32_t GetLE(const std::uint8_t* bytes, std::size_t size);

struct Telegram {
    std::uint16_t msgType = 0;
    std::uint8_t msgClass = 1;
    std::uint8_t sequence = 0;
    std::uint8_t origin = 0;
    bool request = false;
    std::uint8_t batteryState = 7;
    std::uint8_t signalLevel = 0;
    std::uint32_t srcSerial = 0;
    std::uint32_t dstSerial = 0;
    std::uint8_t dataType = 0;
    std::uint8_t qualifier = 0;
    Bytes payload;  // after the qualifier (up to the CRC when decoded)
};

// The telegram's bytes with a valid CRC (class 1 or 2 layout; no qualifier for data type 0).
Bytes EncodeTelegram(const Telegram& telegram);
// Decodes a request of the tool (classes 1, 2 and 4); none when it is cut short or fails its CRC.
std::optional<Telegram> DecodeTelegram(const Bytes& bytes);

// A type-3 frame as the gateway delivers a received telegram: the telegram, the reception time
// stamp and the inverted reception level (tenths of a dB below the reference).
Bytes ReceivedTelegramFrame(const Bytes& telegram, std::uint16_t timeStamp,
                            std::uint16_t levelTenthsDb);

}  // namespace sim
