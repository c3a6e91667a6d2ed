#pragma once
// A simulated installation on top of the simulated gateway: devices with their identification
// block, answers to the search broadcast, battery devices that sleep until actuated, reception
// tables filled from a mesh, and a gateway that vanishes half-way through a transfer.

#include <cstdint>
#include <set>
#include <vector>

#include "sim/SimGateway.h"

namespace sim {

// Two devices that hear each other with this reception value (lower is better).
struct MeshLink {
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    std::uint8_t value = 0;
};

class SimInstallation final : public RadioBehaviour {
public:
    static constexpr std::uint16_t kMsgAllive = 17;
    static constexpr std::uint16_t kMsgOffline = 24;
    static constexpr std::uint8_t kDataAlliveFilter = 12;
    static constexpr std::uint32_t kReceptionTable = 900;
    static constexpr int kReceptionRecords = 50;

    // Installs itself on the gateway; the destructor takes it off again.
    explicit SimInstallation(SimGateway& gateway);
    ~SimInstallation() override;
    SimInstallation(const SimInstallation&) = delete;
    SimInstallation& operator=(const SimInstallation&) = delete;

    // A device with its identification block at 8 (type, software version, target slots) and
    // empty tables (its first 8 KiB zero), which a factory reset brings back. Battery devices (any battery state but 7) sleep
    // until they are actuated.
    void AddDevice(std::uint32_t serial, std::uint16_t type, std::uint8_t major, std::uint8_t minor,
                   std::uint8_t batteryState = 7, std::uint8_t targetSlots = 0);
    // Writes every device's reception table (records of serial and value, empty ones zero).
    void SetMesh(const std::vector<MeshLink>& links);
    // The user actuates a battery device: it wakes and announces itself; with `acknowledge` it
    // also sends an acknowledge `ackDelayMs` later, as a device ready for transfers does.
    // The announcement comes `delayMs` from now.
    void Actuate(std::uint32_t serial, bool acknowledge = true, std::uint32_t delayMs = 0,
                 std::uint32_t ackDelayMs = 150);
    // The user actuates these battery devices one after the other, each as soon as the gateway
    // is switched to wait for battery devices (radio mode 5), as someone walking through the
    // building does when the program asks for it. Without `acknowledge` they only announce
    // themselves, as devices that then fail to answer.
    void ActuateWhenAsked(const std::vector<std::uint32_t>& serials, std::uint32_t ackDelayMs = 0,
                          bool acknowledge = true);
    // From the n-th radio telegram on (counted from 1), the gateway takes nothing more and
    // answers nothing, as one pulled from the line; Reappear brings it back.
    void VanishAtTelegram(int n);
    void Reappear();

    // What happened: the filter byte of each search broadcast, the devices sent to sleep, the
    // radio telegrams the program sent.
    std::vector<std::uint8_t> AliveFilters() const;
    std::vector<std::uint32_t> SentToSleep() const;
    int RadioTelegramCount() const;
    bool IsAwake(std::uint32_t serial) const;

    // RadioBehaviour
    bool OnHostFrame(SimGateway& gateway, const Bytes& frame) override;
    bool OnRadio(SimGateway& gateway, const Telegram& request) override;

private:
    void AnswerSearch(SimGateway& gateway, const Telegram& request);
    void ActuateLocked(std::uint32_t serial, bool acknowledge, std::uint32_t delayMs,
                       std::uint32_t ackDelayMs);
    Telegram FromDevice(SimGateway& gateway, std::uint32_t serial, std::uint16_t msgType) const;

    SimGateway& gateway_;
    std::set<std::uint32_t> awake_;
    std::vector<std::uint8_t> aliveFilters_;
    std::vector<std::uint32_t> sentToSleep_;
    int radioTelegrams_ = 0;
    std::vector<std::uint32_t> toActuate_;
    std::uint32_t askedAckDelayMs_ = 0;
    bool askedAcknowledge_ = true;
    int vanishAt_ = 0;  // 0: never
    bool vanished_ = false;
};

}  // namespace sim
