/*
 * Runs a thread on the master end of a pseudo-terminal while the program under test opens the
 * slave path. Run reads the bytes and Take sorts them into text lines and binary frames, logs them
 * and sends the reply the script asks for. The logs are shared with the test's thread under one
 * mutex, which Run holds from the read until the bytes are logged and answered.
 */
#include "sim/SimIrdaDevice.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace sim {

namespace {

constexpr std::size_t kFrameHeadSize = 8;
constexpr std::size_t kCrcSize = 2;
// Bounds how long the destructor waits for the thread to notice the stop flag.
constexpr int kPollMs = 10;

bool IsFrameStart(const std::vector<std::uint8_t>& bytes) {
    return !bytes.empty() && bytes[0] == 0xAA;
}

}  // namespace

SimIrdaDevice::SimIrdaDevice(IrdaDeviceScript script) : script_(std::move(script)) {
    masterFd_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    char name[128] = {};
    if (masterFd_ < 0 || grantpt(masterFd_) != 0 || unlockpt(masterFd_) != 0 ||
        ptsname_r(masterFd_, name, sizeof name) != 0) {
        throw std::runtime_error("simulated infrared device: no pseudo-terminal");
    }
    slavePath_ = name;
    // Kept open so that the line stays up between the program's runs.
    slaveFd_ = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios tio{};
    if (slaveFd_ < 0 || tcgetattr(slaveFd_, &tio) != 0)
        throw std::runtime_error("simulated infrared device: pseudo-terminal not usable");
    // Without raw mode the terminal would echo the replies back as if the program had sent them,
    // and turn carriage returns into newlines.
    cfmakeraw(&tio);
    tcsetattr(slaveFd_, TCSANOW, &tio);
    // Started last, because Run uses the descriptors straight away.
    thread_ = std::thread([this] { Run(); });
}

SimIrdaDevice::~SimIrdaDevice() {
    stop_ = true;
    // The thread must be finished before the descriptors it polls are closed.
    thread_.join();
    Unplug();
}

void SimIrdaDevice::Unplug() {
    if (slaveFd_ >= 0) close(slaveFd_);
    if (masterFd_ >= 0) close(masterFd_);
    // The -1 ends the loop in Run, makes Take ignore the rest of its buffer and lets the
    // destructor call this again.
    slaveFd_ = masterFd_ = -1;
}

std::vector<std::uint8_t> SimIrdaDevice::Received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

std::vector<std::vector<std::uint8_t>> SimIrdaDevice::Frames() const {
    std::lock_guard lock(mutex_);
    return frames_;
}

std::vector<std::string> SimIrdaDevice::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool SimIrdaDevice::WaitUntilLineTaken(int timeoutMs) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        {
            // With the lock held, no byte can be off the line but not yet logged. The inner scope
            // frees it before the yield so that the reader can get on. An unplugged line counts as
            // taken.
            std::lock_guard lock(mutex_);
            int waiting = 0;
            if (masterFd_ < 0 || ioctl(masterFd_, FIONREAD, &waiting) != 0 || waiting == 0) {
                return true;
            }
        }
        std::this_thread::yield();
    }
    return false;
}

void SimIrdaDevice::Run() {
    std::uint8_t buffer[512];
    while (!stop_ && masterFd_ >= 0) {
        pollfd fd{masterFd_, POLLIN, 0};
        if (poll(&fd, 1, kPollMs) <= 0 || !(fd.revents & POLLIN)) continue;
        // Read and taken under one lock: bytes off the line are always in what was received.
        std::lock_guard lock(mutex_);
        const ssize_t got = read(masterFd_, buffer, sizeof buffer);
        // A failed read gives -1, and the loop then does nothing.
        for (ssize_t i = 0; i < got; ++i) Take(buffer[i]);
    }
}

void SimIrdaDevice::Answer(const std::string& reply) {
    if (reply.empty()) return;
    [[maybe_unused]] const ssize_t written = write(masterFd_, reply.data(), reply.size());
}

// Collects a text line up to its carriage return, or a frame by the length in its head.
void SimIrdaDevice::Take(std::uint8_t byte) {
    if (masterFd_ < 0) return;  // pulled
    received_.push_back(byte);
    pending_.push_back(byte);
    // The first pending byte alone decides between frame and text, so a 0xAA later in a line is
    // still text.
    if (!IsFrameStart(pending_)) {
        if (byte != '\r') return;
        const std::string line(pending_.begin(), pending_.end());
        lines_.push_back(line);
        pending_.clear();
        if (line == "IRDA-DOWNLOAD\r") Answer(script_.greetingReply);
        if (line == "PROGRAMM\r") Answer(script_.programReply);
        return;
    }
    if (pending_.size() < kFrameHeadSize) return;
    // The length is high byte first: 0x01 0x00 means 256, and the frame is complete at 8 + 256 + 2
    // = 266 bytes.
    const std::size_t length = static_cast<std::size_t>(pending_[6]) << 8 | pending_[7];
    if (pending_.size() < kFrameHeadSize + length + kCrcSize) return;
    frames_.push_back(pending_);
    const std::uint8_t command = pending_[2];
    pending_.clear();
    if (command == 1 || command == 2) {
        // Every block frame gets a new number, even a repeated one, so a scripted fault hits once
        // and the retry is answered normally.
        const int block = blockFrames_++;
        if (block == script_.unplugAtBlock) Unplug();
        // The descriptor test keeps the reply from being written to a line that was just pulled.
        if (block == script_.silentBlock || masterFd_ < 0) return;
        Answer(block == script_.wrongBlock ? std::string("ERR\r") : script_.blockReply);
    } else if (command == 3) {
        Answer(script_.blockReply);
    }
}

}  // namespace sim
