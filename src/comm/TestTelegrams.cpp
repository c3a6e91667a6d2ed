/*
 * Turns a fixed table of field values into telegrams and sends one of them by its index. A table
 * row supplies what differs between the telegrams, and the constants supply what they share.
 * Building is separate from sending, so the sender owns the built message only until its call
 * returns.
 */
#include "comm/TestTelegrams.h"
#include "comm/MsgSend.h"

#include <array>
#include <cstdint>
#include <vector>

#include "model/Msg.h"
#include "platform/ProgramServices.h"

namespace {

constexpr int kClass = 1;
constexpr int kMainsPowered = 7;
constexpr int kSignalValue = 120;

struct TestTelegram {
    int msgType;
    int requestFlag;
    int confirmKind;
    int origin;
    std::uint32_t source;
    std::uint32_t target;
    int dataType;
    std::vector<std::uint8_t> payload;  // after the qualifier byte, which is 0
    std::uint32_t class3Source = 0;
    std::uint32_t class3Target = 0;
    int batteryState = kMainsPowered;
};

// Built on the first call and shared by later ones. A row beyond kTestTelegramCount does not
// compile, while a missing row would silently become a telegram of zeros.
const std::array<TestTelegram, kTestTelegramCount>& Table() {
    static const std::array<TestTelegram, kTestTelegramCount> table = {{
        {89, 0, 1, 0, 0x100DC, 0x10052, 1, {80}},                          // "PWM"
        {20, 1, 0, 4, 0x80, 0x443322A, 24, {0xCC, 0xDD, 0xEE, 0xFF, 0x00}},  // "RSSI Selective"
        {101, 0, 1, 0, 0xFFEEDDCC, 0x443322A, 25, {0, 0, 0}},              // "Runtime"
        {80, 0, 1, 1, 0x100DC, 65536, 23, {200, 0, 0, 0}},                 // "ON mit RC-Daten"
        {112, 1, 0, 4, 0x80, 0x10004, 0, {}},                              // "Schaltzustand abfragen"
        {80, 0, 1, 0, 0x50047, 0x50013, 0, {}, 0x50047, 0x50013, 1},       // "Direkt"
    }};
    return table;
}

}  // namespace

std::unique_ptr<CMsg> BuildTestTelegram(int index) {
    if (index < 0 || index >= kTestTelegramCount) return nullptr;
    const TestTelegram& t = Table()[static_cast<std::size_t>(index)];
    auto msg = std::make_unique<CMsg>(t.msgType, kClass, t.requestFlag, t.confirmKind, t.origin,
                                      0, t.source, 0, t.target, t.class3Source, t.class3Target,
                                      t.batteryState, kSignalValue, t.dataType);
    // Rows with an empty payload, such as index 4, pass only their data type to the constructor.
    if (!t.payload.empty()) msg->SetPayload(t.dataType, 0, &t.payload);
    return msg;
}

bool SendTestTelegram(const ProgramServices& services, int index) {
    const std::unique_ptr<CMsg> msg = BuildTestTelegram(index);
    // The null test comes first, so index 6 yields false before the message is dereferenced.
    return msg && SendMsg(services, *msg, false, 0);
}
