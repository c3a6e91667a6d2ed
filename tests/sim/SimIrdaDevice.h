#pragma once
// A simulated infrared adapter with a device behind it, on a pseudo-terminal, for end-to-end tests
// of the software download. It answers the text handshake and every block frame with a reply
// line, logs every byte the program sends, and misbehaves when told to.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sim {

struct IrdaDeviceScript {
    std::string greetingReply = "OK\r";  // to "IRDA-DOWNLOAD\r"; empty: silence
    std::string programReply = "OK\r";   // to "PROGRAMM\r"
    std::string blockReply = "OK\r";     // to each block frame and to the end frame
    int silentBlock = -1;                // this block frame (counted from 0) gets no reply
    int wrongBlock = -1;                 // this one gets "ERR\r"
    int unplugAtBlock = -1;              // at this one the adapter is pulled: the line hangs up
};

class SimIrdaDevice {
public:
    explicit SimIrdaDevice(IrdaDeviceScript script = {});
    ~SimIrdaDevice();
    SimIrdaDevice(const SimIrdaDevice&) = delete;
    SimIrdaDevice& operator=(const SimIrdaDevice&) = delete;

    const std::string& PortPath() const { return slavePath_; }

    // Every byte received, in order.
    std::vector<std::uint8_t> Received() const;
    // The received frames (0xAA 0xAA ...) and text lines, each as it came.
    std::vector<std::vector<std::uint8_t>> Frames() const;
    std::vector<std::string> Lines() const;
    // Waits until the device has taken every byte the program wrote so far, so that what it
    // received is whole; false only after `timeoutMs`, a guard against a hang.
    bool WaitUntilLineTaken(int timeoutMs = 60000) const;

private:
    void Run();
    void Take(std::uint8_t byte);
    void Answer(const std::string& reply);
    void Unplug();

    IrdaDeviceScript script_;
    int masterFd_ = -1;
    int slaveFd_ = -1;
    std::string slavePath_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<std::uint8_t> received_;
    std::vector<std::uint8_t> pending_;
    std::vector<std::vector<std::uint8_t>> frames_;
    std::vector<std::string> lines_;
    int blockFrames_ = 0;
    std::thread thread_;
};

}  // namespace sim
