#pragma once
// A simulated radio gateway behind a pseudo-terminal, for end-to-end tests of the serial link.
//
// Open the program's serial port on PortPath(): the gateway then answers its commands in gateway
// frames, passes radio telegrams to a few simulated devices (announcements, memory read and write
// answers), logs every frame in both directions, and misbehaves when told to. It runs on its own
// thread and sleeps in poll() while the line is quiet.

#include <array>
#include <bitset>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "comm/FrameAssembler.h"
#include "sim/SimTelegram.h"

namespace sim {

enum class Fault {
    None,
    NoAnswer,           // requests are taken but never answered
    LateAnswer,         // answers come delayMs late
    AnswerOnSecondTry,  // the first request is ignored, the next ones are answered
    WrongCrc,           // device answers carry a broken CRC (gateway commands carry none)
    SilentFrom,         // from the n-th request on (counted from 1) nothing is answered
};

struct LoggedFrame {
    bool fromHost = false;  // true: the program sent it; false: the gateway sent it
    Bytes bytes;
    std::uint64_t timeMs = 0;  // the simulator's clock
    std::uint64_t timeUs = 0;  // the same in microseconds, for measurements
};

struct BatteryStatus {
    std::uint8_t status = 2;  // 1 full .. 6 error
    std::uint8_t charging = 0;
    std::uint8_t powerSource = 1;  // 0 battery, otherwise mains
    std::int8_t temperature = 25;
    std::uint16_t chargeMinutes = 0;
    std::uint16_t millivolts = 4100;
};

// What the gateway was told by the commands that have no reply.
struct GatewayState {
    int radioMode = -1;
    int commandThree = -1;
    int commandOneCount = 0;
    int resetCount = 0;
    Bytes qualitySettings;  // body of the last '4'
    std::uint32_t sampleFirst = 0;
    std::uint32_t sampleLast = 0;
    bool switchOn = false;
};

class SimGateway;

// Behaviour that a test adds to the simulated radio (see SimInstallation.h). Its calls come on the
// gateway's thread with the gateway's lock held; it answers through the *Locked calls.
class RadioBehaviour {
public:
    virtual ~RadioBehaviour() = default;
    // Every frame the program sends, before the gateway acts on it; true swallows the frame.
    virtual bool OnHostFrame(SimGateway& gateway, const Bytes& frame) = 0;
    // Every radio telegram the program sends, before the devices answer; true: handled here.
    virtual bool OnRadio(SimGateway& gateway, const Telegram& request) = 0;
};

class SimGateway {
public:
    // How long the waits for the line give up after: only a hang gets there.
    static constexpr std::uint32_t kHangGuardMs = 2 * 60 * 1000;

    SimGateway();
    ~SimGateway();
    SimGateway(const SimGateway&) = delete;
    SimGateway& operator=(const SimGateway&) = delete;

    // The device path to open as the serial port.
    const std::string& PortPath() const { return slavePath_; }
    // A name that stays with the gateway across Unplug and Replug (a link to the current
    // pseudo-terminal, as a device rule gives an adapter a fixed name).
    const std::string& StablePath() const { return linkPath_; }

    // The gateway pulled off the line: its end of the pseudo-terminal closes, so the program's
    // port hangs up. Its memory, its devices and what it was told stay. Replug puts it back
    // behind a new pseudo-terminal, which PortPath and StablePath then name.
    void Unplug();
    void Replug();
    // The n-th frame with this command code that the program sends from now on (counted from 1;
    // kFrameSendTelegram for radio telegrams) is never answered: the gateway is pulled off the
    // line as it arrives.
    void UnplugAtCommand(std::uint8_t code, int n);
    bool IsPlugged() const;

    // The gateway's identity and data.
    void SetVersion(std::uint8_t major, std::uint8_t minor);
    void SetName(const std::string& name);  // at most 20 bytes are kept
    void SetSerial(std::uint32_t serial);
    void SetConfig(const Bytes& config);  // 30 bytes
    void SetBatteryStatus(const BatteryStatus& status);
    void SetMemory(std::uint32_t address, const Bytes& bytes);  // memory of commands F, G, H
    Bytes Memory(std::uint32_t address, std::size_t count) const;
    GatewayState State() const;
    std::string Name() const;
    std::uint32_t Serial() const;
    Bytes Config() const;

    // Simulated radio devices. Unwritten device memory reads as 0xFF. A device is known by its
    // serial number; a memory write that gives it another one at 4 (the load of a new serial
    // number) renumbers it, and it answers under the new number from that write's answer on.
    void AddDevice(std::uint32_t serial, std::uint8_t batteryState = 7);
    void SetDeviceMemory(std::uint32_t serial, std::uint32_t address, const Bytes& bytes);
    Bytes DeviceMemory(std::uint32_t serial, std::uint32_t address, std::size_t count) const;
    // A factory reset (68) puts these bytes back into the device's memory, as the device held
    // them when it left the factory; without them a reset changes no memory.
    void SetFactoryMemory(std::uint32_t serial, std::uint32_t address, const Bytes& bytes);
    // The device's answer to a factory reset (68) comes this much later (0 by default).
    void SetFactoryResetDelay(std::uint32_t serial, std::uint32_t delayMs);
    // Memory requests for exactly this address of the device are taken but never answered.
    void SetDeafAddress(std::uint32_t serial, std::uint32_t address);
    // The device's answers wait until released, then go out in the order they were made: a
    // transfer that would end before the test has looked at what it shows meanwhile.
    void HoldDeviceAnswers(std::uint32_t serial);
    void ReleaseDeviceAnswers(std::uint32_t serial);
    // The same for the gateway's own answers to its commands: a program that waits for the
    // gateway (the start's search for it) waits until the test has done what it does meanwhile.
    void HoldCommandAnswers();
    void ReleaseCommandAnswers();
    // Every radio telegram the program sent to the device, in order (also the ones that get no
    // answer, such as 67, 102, 103 and 112).
    std::vector<Telegram> DeviceRequests(std::uint32_t serial) const;
    // How often the device was restarted (MSG_KILL, 67).
    int DeviceRestarts(std::uint32_t serial) const;
    // Writes into [first, last] of any memory (a device's or the gateway's own) are flagged.
    void WatchWrites(std::uint32_t first, std::uint32_t last);
    bool WatchedRangeWritten() const;
    // The device announces itself (MSG_ALLIVE, a user event).
    void Announce(std::uint32_t serial);
    // An unasked battery-status frame (type 54) with the current status.
    void SendBatteryStatus();

    // Extra radio behaviour (not owned; null removes it).
    void SetRadioBehaviour(RadioBehaviour* behaviour);
    // For a behaviour, with the lock held: a telegram received from a device after `delayMs`,
    // whether a device exists, and its battery state.
    void QueueDeviceTelegramLocked(const Telegram& telegram, std::uint32_t delayMs);
    bool HasDeviceLocked(std::uint32_t serial) const { return devices_.count(serial) != 0; }
    std::uint8_t BatteryStateLocked(std::uint32_t serial) const;
    std::vector<std::uint32_t> DeviceSerialsLocked() const;
    // Runs `work` with the lock held (a behaviour's own calls from the test's thread).
    template <class Work>
    void WithLock(Work work) {
        std::lock_guard lock(mutex_);
        work();
        Wake();
    }

    // Misbehaviour: per gateway command code, per device, and garbage before every frame sent.
    void SetCommandFault(std::uint8_t code, Fault fault, std::uint32_t delayMs = 0);
    void SetDeviceFault(std::uint32_t serial, Fault fault, std::uint32_t delayMs = 0);
    void SetGarbageBetweenFrames(const Bytes& garbage);
    // From the n-th command of this code (or request to this device) on, counted from 1,
    // nothing is answered: a gateway or device that went away half-way.
    void SetCommandSilentFrom(std::uint8_t code, int n);
    void SetDeviceSilentFrom(std::uint32_t serial, int n);
    void ClearFaults();

    // Sends a frame or raw bytes to the program after `delayMs`.
    void SendFrame(const Bytes& frame, std::uint32_t delayMs = 0);
    void SendBytes(const Bytes& bytes, std::uint32_t delayMs = 0);
    // How many frames or byte runs are queued and not yet sent.
    std::size_t QueuedCount() const;
    // Waits until everything queued is on the line, for the program to read; false only after
    // `timeoutMs`, a guard against a hang.
    bool WaitUntilSent(std::uint32_t timeoutMs = kHangGuardMs) const;

    // What happened on the line.
    std::vector<LoggedFrame> Log() const;
    std::vector<Bytes> HostFrames() const;  // frames the program sent, in order
    Bytes HostBytes() const;                // every byte the program sent, frames or not
    int CommandCount(std::uint8_t code) const;
    void ClearLog();
    // Waits until the program has sent `count` frames in all; false after `timeoutMs`.
    bool WaitForHostFrames(std::size_t count, std::uint32_t timeoutMs) const;
    // Waits until the gateway has taken and acted on every byte the program wrote to the line
    // before the call, however long a busy machine keeps the gateway's thread from running: a
    // marker goes into the line behind them, and the wait ends when the gateway reads it. The
    // marker is neither logged nor answered. True at once while the gateway is unplugged; false
    // only after `timeoutMs`, a guard against a hang.
    bool WaitUntilLineTaken(std::uint32_t timeoutMs = kHangGuardMs);

private:
    // A memory of 32-bit addresses, written in pages: bytes never written read as 0xFF.
    class SparseMemory {
    public:
        Bytes Read(std::uint32_t address, std::size_t count) const;
        void Write(std::uint32_t address, const std::uint8_t* bytes, std::size_t count);
        // Writes every byte `from` was ever written, where it was written.
        void Overlay(const SparseMemory& from);

    private:
        static constexpr std::uint32_t kPageBytes = 4096;
        struct Page {
            Page() { bytes.fill(0xFF); }
            std::array<std::uint8_t, kPageBytes> bytes;
            std::bitset<kPageBytes> written;
        };
        std::map<std::uint32_t, Page> pages_;
    };
    struct FaultRule {
        Fault fault = Fault::None;
        std::uint32_t delayMs = 0;
        int requestsSeen = 0;
        int silentFrom = 0;  // Fault::SilentFrom
    };
    struct Device {
        std::uint8_t batteryState = 7;
        SparseMemory memory;
        SparseMemory factoryMemory;
        std::uint32_t factoryResetDelayMs = 0;
        std::vector<std::uint32_t> deafAddresses;
        std::vector<Telegram> requests;
        int restarts = 0;
        bool holdingAnswers = false;
        std::vector<Bytes> heldAnswers;  // frames, in the order they were made
    };
    struct Outgoing {
        std::uint64_t dueMs;
        std::uint64_t order;
        Bytes bytes;
        bool isFrame;
    };

    void Run();
    void Wake();
    void HandleHostBytes(const std::uint8_t* bytes, std::size_t size);
    bool WriteMarkerLocked(std::unique_lock<std::mutex>& lock, std::uint64_t deadlineMs);
    void HandleHostFrame(const Bytes& frame);
    void HandleCommand(const Bytes& frame);
    void HandleRadio(const Bytes& telegram);
    void AnswerDevice(std::uint32_t serial, Device& device, const Telegram& request);
    Bytes DeviceAnswer(std::uint32_t& serial, Device& device, const Telegram& request,
                       std::uint32_t& delayMs);
    Bytes MemoryAnswer(Device& device, const Telegram& request, Telegram& answer);
    // The device's serial number after a memory write: a new one written at 4 renumbers it.
    std::uint32_t TakeWrittenSerialLocked(std::uint32_t serial, std::uint32_t address,
                                          std::size_t count);
    Bytes DeviceChecksumAnswer(Device& device, const Telegram& request, Telegram& answer);
    // Applies a fault rule to an answer; false when the answer is to be left out.
    bool PassFault(FaultRule* rule, std::uint32_t& delayMs);
    void Queue(Bytes bytes, std::uint32_t delayMs, bool isFrame);
    void ReleaseDue();
    void Flush();
    int PollTimeoutMs() const;
    Bytes ReadMemoryReply(const Bytes& frame) const;
    void WriteMemory(const Bytes& frame);
    Bytes ChecksumReply(const Bytes& frame) const;
    Bytes BatteryFrame() const;
    void NoteWrite(std::uint32_t address, std::size_t count);

    void CloseLineLocked();
    void OpenLineLocked();

    int masterFd_ = -1;
    int slaveFd_ = -1;  // held open so that the line never hangs up between the program's opens
    int wakeFd_ = -1;
    std::string slavePath_;
    std::string linkDir_;
    std::string linkPath_;
    std::thread thread_;
    bool stop_ = false;
    bool unplugWanted_ = false;
    std::uint8_t unplugCode_ = 0;
    int unplugAt_ = 0;  // 0: never

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    FrameAssembler assembler_;
    std::vector<Outgoing> outgoing_;
    std::uint64_t outgoingOrder_ = 0;
    Bytes writeBuffer_;

    std::uint8_t versionMajor_ = 2;
    std::uint8_t versionMinor_ = 7;
    Bytes name_;
    std::uint32_t serial_ = 0x00A1B2C3;
    Bytes config_;
    BatteryStatus battery_;
    SparseMemory memory_;
    GatewayState state_;
    std::map<std::uint32_t, Device> devices_;
    std::uint16_t radioClock_ = 0;

    std::map<std::uint8_t, FaultRule> commandFaults_;
    bool holdingCommandAnswers_ = false;
    std::vector<Bytes> heldCommandAnswers_;
    std::map<std::uint32_t, FaultRule> deviceFaults_;
    Bytes garbage_;
    RadioBehaviour* behaviour_ = nullptr;
    std::uint32_t watchFirst_ = 1;  // nothing watched while first > last
    std::uint32_t watchLast_ = 0;
    bool watchedWritten_ = false;

    std::vector<LoggedFrame> log_;
    Bytes hostBytes_;
    std::uint64_t markersWritten_ = 0;
    std::uint64_t markersTaken_ = 0;
};

}  // namespace sim
