// The small requests a component sends to its own device. They go once through the sender that
// the gateway link installs; the caller waits for the answer itself.

#include <cstdint>
#include <memory>
#include <vector>

#include "model/Comp.h"
#include "model/CompSender.h"
#include "model/ModelServices.h"
#include "model/Msg.h"
#include "model/TelegramTypes.h"
#include "platform/ProgramServices.h"

namespace {

// Message types without a protocol name.
constexpr int kMsgCommand18 = 18;
constexpr int kMsgCommand19 = 19;
constexpr int kMsgCommand102 = 102;
constexpr int kMsgCommand103 = 103;

// The time and date requests carry their value with this data type.
constexpr int kDataTypeClock = 14;
// Signal value of the tool's own requests.
constexpr int kToolSignalValue = 120;
// Number of 16-bit values in the payload of request 102.
constexpr int kCommand102Values = 4;

std::vector<std::uint8_t> LittleEndian32(std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
}

bool Send(const ProgramServices& services, CMsg& msg, bool repeat = false) {
    CompSender* sender = ModelServicesOf(services).compSender;
    return sender && sender->Send(msg, repeat);
}

// A direct request from the tool to the device, without data.
std::unique_ptr<CMsg> NewRequest(int msgType, std::uint32_t device) {
    return std::make_unique<CMsg>(msgType, kClassDirect, 1, kConfirmNone, kOriginEngineeringTool, 0,
                                  CMsg::kToolSerial, 0, device, 0, 0, kBatteryMainsPowered,
                                  kToolSignalValue, NO_DATA);
}

bool SendPlain(const ProgramServices& services, int msgType, std::uint32_t device) {
    auto msg = NewRequest(msgType, device);
    return Send(services, *msg);
}

bool SendClock(const ProgramServices& services, int msgType, std::uint32_t device,
               std::int32_t timeValue) {
    auto msg = NewRequest(msgType, device);
    const std::vector<std::uint8_t> bytes = LittleEndian32(timeValue);
    msg->SetPayload(kDataTypeClock, 0, &bytes);
    return Send(services, *msg);
}

}  // namespace

bool CComp::SendFactoryReset(const ProgramServices& services) const {
    return SendPlain(services, MSG_FACTORY, id);
}
bool CComp::SendKill(const ProgramServices& services) const {
    return SendPlain(services, MSG_KILL, id);
}
bool CComp::SendCommand103(const ProgramServices& services) const {
    return SendPlain(services, kMsgCommand103, id);
}
bool CComp::SendCommand18(const ProgramServices& services) const {
    return SendPlain(services, kMsgCommand18, id);
}
bool CComp::SendStatusRequest(const ProgramServices& services) const {
    return SendPlain(services, MSG_STATUS, id);
}
bool CComp::SendTime(const ProgramServices& services, std::int32_t timeValue) const {
    return SendClock(services, MSG_TIME, id, timeValue);
}
bool CComp::SendDate(const ProgramServices& services, std::int32_t timeValue) const {
    return SendClock(services, MSG_DATE, id, timeValue);
}

// The value first, the other values 0xFFFF (not set).
bool CComp::SendCommand102(const ProgramServices& services, std::uint16_t value) const {
    auto msg = NewRequest(kMsgCommand102, id);
    std::vector<std::uint8_t> bytes(2 * kCommand102Values, 0xFF);
    bytes[0] = static_cast<std::uint8_t>(value);
    bytes[1] = static_cast<std::uint8_t>(value >> 8);
    msg->SetPayload(USHORT_NO_KOMMA, 0, &bytes);
    return Send(services, *msg);
}

bool CComp::SendCommand19(const ProgramServices& services, bool repeat) const {
    auto msg = NewRequest(kMsgCommand19, id);
    return Send(services, *msg, repeat);
}
