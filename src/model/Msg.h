#pragma once
// One radio telegram of the installation, or one raw notice of the gateway: built as a request
// and encoded with its CRC, or decoded from a gateway frame that the receive poll collected.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Object.h"

class CWay;
struct ProgramState;

class CMsg : public CObject {
    ZK_DECLARE_SERIAL(CMsg)
public:
    std::int32_t receiveTime = 0;  // seconds since 1970; 0 for requests and answer copies
    std::unique_ptr<CWay> hops;    // class 4 and 5: the hop entries received
    std::int32_t routeValue1 = 0;  // data type 9: first payload byte, the link value of the hops
    std::int32_t routeValue2 = 0;  // data type 9: second payload byte
    std::int32_t msgType = 0;      // 16-bit header word; kGatewayNoticeMsgType for notices
    std::int32_t length = 0;       // telegram bytes including the CRC
    std::int32_t sequence = 0;     // 0..15
    std::int32_t msgClass = 0;     // 1..5
    std::int32_t requestFlag = 0;
    std::int32_t confirmKind = 0;
    std::int32_t resentFlag = 0;  // decoded only
    std::int32_t origin = 0;
    std::int32_t batteryState = 0;
    std::int32_t signalLevel = 0;       // 0..7
    std::int32_t memoryAddress = -1;    // memory payloads (data types 6, 7, 26, 27); -1 when none
    std::int32_t trailerTimeStamp = 0;  // the gateway's reception time stamp, 0.104 ms steps
    std::int32_t trailerLevel = 0;      // reception level below reference, 0.1 dB steps
    std::int32_t dataType = 0;
    std::int32_t qualifier = 0;
    std::vector<std::uint8_t> payload;  // after the qualifier; received hop parts appended
    bool valid = false;  // a built request, or a received telegram that decoded and checked
    std::int32_t routedValue = 0;   // class 4 only
    std::vector<std::uint8_t> raw;  // the encoded telegram with its CRC
    std::int32_t srcPrefix = 0;
    std::uint32_t srcSerial = 0;  // the tool's own requests carry kToolSerial
    std::int32_t dstPrefix = 0;
    std::uint32_t dstSerial = 0;
    std::uint32_t class3Value1 = 0;  // class 3: read; class 1: the source serial
    std::uint32_t class3Value2 = 0;  // class 3: read; class 1: the destination serial

    // The source address of the tool's own requests (lists show it as "Gateway").
    static constexpr std::uint32_t kToolSerial = 0x80;
    // The signal value of the tool's own requests.
    static constexpr int kToolSignalValue = 120;

    // The empty message.
    CMsg();
    // A request; the signal value becomes the signal level. Until it is first encoded its sequence
    // number is open: a first encoding as a repeat gives it the counter's current value, as a
    // repeat of the telegram sent last. The last argument is not used.
    CMsg(int msgType, int msgClass, int requestFlag, int confirmKind, int origin, int srcPrefix,
         std::uint32_t srcSerial, int dstPrefix, std::uint32_t dstSerial,
         std::uint32_t class3Value1, std::uint32_t class3Value2, int batteryState, int signalValue,
         int dataType, int unused = 0);
    ~CMsg() override;
    CMsg(const CMsg&) = delete;
    CMsg& operator=(const CMsg&) = delete;

    // Builds a message from one complete gateway frame (0x5A, length, type, body, 0xA5). A radio
    // telegram that fails its CRC or does not fit its frame gives a message that is not valid.
    static std::unique_ptr<CMsg> FromFrame(const std::vector<std::uint8_t>& frame, bool stampTime);
    // What a telegram whose CRC failed says when its bytes are taken as they stand (`raw` of such
    // a message); null when they do not form a telegram.
    static std::unique_ptr<CMsg> ReadDespiteCrc(const std::vector<std::uint8_t>& telegram);

    // Payload setters. SetPayload ignores a missing array, and an empty one or one longer than
    // 8 bytes unless the data type is 54.
    void SetPayload(int dataType, int qualifier, const std::vector<std::uint8_t>* bytes);
    void SetPayloadByte(int dataType, int qualifier, std::uint8_t value);
    // Address bytes (two, or four for data types 26 and 27), the count, then with a source the
    // count bytes from source[address + i] (sourceStart -1) or source[sourceStart + i], as far as
    // the source reaches.
    void SetMemoryPayload(int dataType, int qualifier, std::uint32_t address, int count,
                          const std::vector<std::uint8_t>* source, int sourceStart);
    std::uint8_t GetPayloadByte(std::size_t i) const;
    std::size_t GetPayloadSize() const { return payload.size(); }

    // Encodes into `raw` with a fresh sequence number from the state's counter (a repeat keeps
    // its number). False, and nothing changed, for a message that is not valid or too long for a
    // gateway frame.
    bool Encode(ProgramState& state, bool repeat);
    // The gateway frame that carries the encoded telegram to the gateway for transmission.
    std::vector<std::uint8_t> BuildSendFrame() const;

    // CRC-16, reflected polynomial 0x8408, initial 0, no final inversion.
    static std::uint16_t ComputeCrc(const std::uint8_t* bytes, std::size_t size);
    static std::uint16_t ComputeCrc(const std::vector<std::uint8_t>& bytes);
    // Whether the telegram in a type-3 frame (with its own CRC) checks to 0.
    static bool CheckCrc(const std::vector<std::uint8_t>& frame);

    void Serialize(CArchive& ar) override;

private:
    // A request not yet encoded: its sequence number is still to come from the counter.
    bool sequenceOpen_ = false;

    void DecodeNotice(const std::vector<std::uint8_t>& frame);
    void TakeFrameTelegram(const std::vector<std::uint8_t>& frame);
    bool DecodeTelegram(const std::uint8_t* t, std::size_t size);
    void DecodeHeader(const std::uint8_t* t);
    bool DecodeAddresses(const std::uint8_t* t, std::size_t& pos, std::size_t end);
    bool DecodePayload(const std::uint8_t* t, std::size_t& pos, std::size_t end);
    bool DecodeHopPart(const std::uint8_t* t, std::size_t pos, std::size_t end);
    void AddHopEntry(std::uint32_t serial, int hopHeader);
};

// The largest telegram a gateway frame can carry (its length byte counts four more bytes).
constexpr std::size_t kMaxTelegramSize = 251;

// Starts the state's sequence counter again, as at program start.
void ResetSequenceCounter(ProgramState& state);

// The 32-bit little-endian value at offset; 0 when fewer than four bytes lie there.
std::uint32_t ReadU32LE(const std::vector<std::uint8_t>& bytes, std::size_t offset);

// Signal level 0..7 of a received signal value (higher values are weaker).
int SignalQualityLevel(int value);
