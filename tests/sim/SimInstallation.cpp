/*
 * Plays the radio side of a SimGateway: it loads device memories, answers searches and decides
 * which requests a device hears. The gateway calls OnHostFrame and OnRadio; these change the awake
 * set, the logs and the vanish state without locking and use the gateway's Locked methods, so they
 * count on its lock being held. The public test controls and queries take that lock themselves
 * through WithLock. Devices must be added before they are actuated or searched for.
 */
#include "sim/SimInstallation.h"

#include <map>

namespace sim {

namespace {

constexpr std::uint8_t kMainsPowered = 7;
constexpr std::uint32_t kSearchAnswerSpacingMs = 15;
constexpr std::size_t kEmptyMemory = 8192;

}  // namespace

SimInstallation::SimInstallation(SimGateway& gateway) : gateway_(gateway) {
    gateway_.SetRadioBehaviour(this);
}

// The gateway keeps a pointer to this object, so it must outlive the installation and lose the
// pointer here.
SimInstallation::~SimInstallation() {
    gateway_.SetRadioBehaviour(nullptr);
}

void SimInstallation::AddDevice(std::uint32_t serial, std::uint16_t type, std::uint8_t major,
                                std::uint8_t minor, std::uint8_t batteryState,
                                std::uint8_t targetSlots) {
    gateway_.AddDevice(serial, batteryState);
    // The zeros go in first, since they cover address 8 as well and would otherwise wipe the
    // identification block.
    gateway_.SetDeviceMemory(serial, 0, Bytes(kEmptyMemory, 0));
    Bytes info;
    PutLE16(info, type);
    // Written at 8, this puts the type at 8 and 9, the version at 10 and 11 and the target slots
    // at 14.
    info.insert(info.end(), {major, minor, 0, 0, targetSlots, 0});
    gateway_.SetDeviceMemory(serial, 8, info);
    gateway_.SetDeviceMemory(serial, kReceptionTable, Bytes(5 * kReceptionRecords, 0));
    // A factory reset brings back exactly this: empty tables and the identification.
    gateway_.SetFactoryMemory(serial, 0, Bytes(kEmptyMemory, 0));
    gateway_.SetFactoryMemory(serial, 8, info);
}

// Only devices named in a link get a table; any other device keeps the one it had.
void SimInstallation::SetMesh(const std::vector<MeshLink>& links) {
    std::map<std::uint32_t, Bytes> tables;
    auto add = [&tables](std::uint32_t owner, std::uint32_t heard, std::uint8_t value) {
        Bytes& table = tables[owner];
        // A record takes 5 bytes, so a table is full at 250 bytes and further neighbours are
        // dropped silently.
        if (table.size() >= 5u * kReceptionRecords) return;
        PutLE32(table, heard);
        table.push_back(value);
    };
    for (const MeshLink& link : links) {
        add(link.a, link.b, link.value);
        add(link.b, link.a, link.value);
    }
    for (auto& [serial, table] : tables) {
        // Padding to the full 250 bytes overwrites records left from an earlier mesh.
        table.resize(5u * kReceptionRecords, 0);
        gateway_.SetDeviceMemory(serial, kReceptionTable, table);
    }
}

void SimInstallation::Actuate(std::uint32_t serial, bool acknowledge, std::uint32_t delayMs,
                              std::uint32_t ackDelayMs) {
    gateway_.WithLock([&] { ActuateLocked(serial, acknowledge, delayMs, ackDelayMs); });
}

void SimInstallation::ActuateLocked(std::uint32_t serial, bool acknowledge, std::uint32_t delayMs,
                                    std::uint32_t ackDelayMs) {
    // The device counts as awake at once, even when its announcement is delayed.
    awake_.insert(serial);
    Telegram alive = FromDevice(gateway_, serial, kMsgAllive);
    // FromDevice marks telegrams as answers, but an announcement after actuation is a user event.
    alive.origin = kOriginUserEvent;
    gateway_.QueueDeviceTelegramLocked(alive, delayMs);
    if (acknowledge) {
        gateway_.QueueDeviceTelegramLocked(FromDevice(gateway_, serial, kMsgAck),
                                           delayMs + ackDelayMs);
    }
}

void SimInstallation::ActuateWhenAsked(const std::vector<std::uint32_t>& serials,
                                       std::uint32_t ackDelayMs, bool acknowledge) {
    gateway_.WithLock([&] {
        // Stored in reverse so that pop_back takes the devices in the given order: 1, 2, 3 is kept
        // as 3, 2, 1 and device 1 goes first. A new call replaces devices still waiting.
        toActuate_.assign(serials.rbegin(), serials.rend());
        askedAckDelayMs_ = ackDelayMs;
        askedAcknowledge_ = acknowledge;
    });
}

void SimInstallation::VanishAtTelegram(int n) {
    // The limit is compared with the count since construction, not since this call: after 5
    // telegrams, a limit of 3 takes effect at the sixth.
    gateway_.WithLock([&] { vanishAt_ = n; });
}

void SimInstallation::Reappear() {
    gateway_.WithLock([&] {
        // The limit must go too, because the count keeps running and the next telegram would make
        // the gateway vanish again.
        vanishAt_ = 0;
        vanished_ = false;
    });
}

std::vector<std::uint8_t> SimInstallation::AliveFilters() const {
    std::vector<std::uint8_t> copy;
    gateway_.WithLock([&] { copy = aliveFilters_; });
    return copy;
}

std::vector<std::uint32_t> SimInstallation::SentToSleep() const {
    std::vector<std::uint32_t> copy;
    gateway_.WithLock([&] { copy = sentToSleep_; });
    return copy;
}

int SimInstallation::RadioTelegramCount() const {
    int count = 0;
    gateway_.WithLock([&] { count = radioTelegrams_; });
    return count;
}

bool SimInstallation::IsAwake(std::uint32_t serial) const {
    bool awake = false;
    gateway_.WithLock([&] { awake = awake_.count(serial) != 0; });
    return awake;
}

bool SimInstallation::OnHostFrame(SimGateway&, const Bytes& frame) {
    if (frame.size() > 2 && frame[2] == kFrameSendTelegram) {
        ++radioTelegrams_;
        // The telegram that reaches the limit is already lost, as the return value below is true
        // for it.
        if (vanishAt_ > 0 && radioTelegrams_ >= vanishAt_) vanished_ = true;
    }
    constexpr std::uint8_t kBatteryWaitMode = 5;
    // Five bytes are start, length, type, one mode byte and end. Each such switch wakes one
    // device, and none while the gateway is gone, so the list is kept for later.
    if (!vanished_ && frame.size() == 5 && frame[2] == kCmdRadioMode &&
        frame[3] == kBatteryWaitMode && !toActuate_.empty()) {
        ActuateLocked(toActuate_.back(), askedAcknowledge_, 0, askedAckDelayMs_);
        toActuate_.pop_back();
    }
    return vanished_;
}

bool SimInstallation::OnRadio(SimGateway& gateway, const Telegram& request) {
    if (request.msgType == kMsgAllive && request.dstSerial == 0) {
        AnswerSearch(gateway, request);
        return true;
    }
    // An unknown serial is turned away before its battery state is asked for.
    if (!gateway.HasDeviceLocked(request.dstSerial)) return false;
    const bool battery = gateway.BatteryStateLocked(request.dstSerial) != kMainsPowered;
    if (request.msgType == kMsgOffline) {
        sentToSleep_.push_back(request.dstSerial);
        awake_.erase(request.dstSerial);
        return true;
    }
    // A sleeping battery device hears nothing.
    return battery && awake_.count(request.dstSerial) == 0;
}

// Only mains devices answer, battery devices not even when awake. The first answer comes after 15
// ms, the second after 30 ms; a skipped device uses up no slot. A search without payload is logged
// as filter 0.
void SimInstallation::AnswerSearch(SimGateway& gateway, const Telegram& request) {
    aliveFilters_.push_back(request.payload.empty() ? 0 : request.payload.front());
    std::uint32_t delayMs = kSearchAnswerSpacingMs;
    for (std::uint32_t serial : gateway.DeviceSerialsLocked()) {
        if (gateway.BatteryStateLocked(serial) != kMainsPowered) continue;
        gateway.QueueDeviceTelegramLocked(FromDevice(gateway, serial, kMsgAllive), delayMs);
        delayMs += kSearchAnswerSpacingMs;
    }
}

Telegram SimInstallation::FromDevice(SimGateway& gateway, std::uint32_t serial,
                                     std::uint16_t msgType) const {
    Telegram t;
    t.msgType = msgType;
    t.origin = kOriginAnswer;
    t.batteryState = gateway.BatteryStateLocked(serial);
    t.signalLevel = 2;
    t.srcSerial = serial;
    t.dstSerial = kToolSerial;
    return t;
}

}  // namespace sim
