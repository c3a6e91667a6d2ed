/*
 * Plays a radio gateway on a pseudo-terminal, so that a program can open it like a serial adapter
 * while tests steer and inspect it. Its own thread reads the program's bytes, assembles frames and
 * passes them to the command handlers or, as telegrams, to the simulated devices. Answers go
 * through fault rules and holds into a queue with due times, from there into a write buffer and
 * onto the line. One mutex guards this state: the handlers run on the thread with it held, methods
 * ending in Locked expect it held, and waiting tests are told of progress through one condition
 * variable.
 */
#include "sim/SimGateway.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace sim {

namespace {

// The status frame follows its request after the connect sequence has finished its exchanges.
constexpr std::uint32_t kStatusDelayMs = 100;
// The name is a fixed field filled up with zero bytes; a name write must bring exactly this many.
constexpr std::size_t kNameSize = 20;
constexpr std::size_t kConfigSize = 30;
// A device gives no answer to a memory read or write that asks for more bytes than this.
constexpr std::size_t kMaxDeviceAnswerBytes = 200;
constexpr std::uint32_t kDeviceSerialAddress = 4;
// The length comes out of the request, so this bounds how much memory one checksum copies; a
// longer range gets no answer.
constexpr std::uint32_t kMaxChecksumLength = 1u << 20;
constexpr std::uint16_t kReceptionLevel = 620;  // -62.0 dB
// The frame that WaitUntilLineTaken puts behind the program's bytes; no gateway command uses the
// code.
constexpr std::uint8_t kLineMarkerCode = 0xEE;

// The steady clock keeps due times and time-outs right when the system's wall clock is set.
std::uint64_t SimNowMs() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

std::uint64_t SimNowUs() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

// Opens both ends of the line. The gateway keeps the slave end open itself, so the raw settings
// last and the master sees no hang-up when the program closes its own descriptor.
void OpenPseudoTerminal(int& master, int& slave, std::string& slavePath) {
    // Non-blocking, because the thread writes to the line with the mutex held: a full line must
    // return at once instead of stopping each caller that needs the lock.
    master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    char name[128] = {};
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 ||
        ptsname_r(master, name, sizeof name) != 0) {
        throw std::runtime_error("simulated gateway: no pseudo-terminal");
    }
    slavePath = name;
    slave = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios tio{};
    if (slave < 0 || tcgetattr(slave, &tio) != 0) {
        throw std::runtime_error("simulated gateway: pseudo-terminal not usable");
    }
    // Frames are binary. Without raw mode the terminal would echo bytes back and turn a carriage
    // return into a line feed.
    cfmakeraw(&tio);
    tcsetattr(slave, TCSANOW, &tio);
}

}  // namespace

// Copies one run per page. A read that starts 10 bytes before a page's end takes those 10 first
// and goes on at offset 0 of the next page; a page that was never written reads as 0xFF.
Bytes SimGateway::SparseMemory::Read(std::uint32_t address, std::size_t count) const {
    Bytes out;
    out.reserve(count);
    while (out.size() < count) {
        const std::uint32_t at = address + static_cast<std::uint32_t>(out.size());
        const std::uint32_t offset = at % kPageBytes;
        const std::size_t run = std::min<std::size_t>(count - out.size(), kPageBytes - offset);
        const auto page = pages_.find(at / kPageBytes);
        if (page == pages_.end()) {
            out.insert(out.end(), run, 0xFF);
        } else {
            const auto first = page->second.bytes.begin() + offset;
            out.insert(out.end(), first, first + static_cast<std::ptrdiff_t>(run));
        }
    }
    return out;
}

// Creates pages on first touch and marks each byte as written, which is how Overlay tells set
// bytes from the rest of their page.
void SimGateway::SparseMemory::Write(std::uint32_t address, const std::uint8_t* bytes,
                                     std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t at = address + static_cast<std::uint32_t>(i);
        Page& page = pages_[at / kPageBytes];
        page.bytes[at % kPageBytes] = bytes[i];
        page.written.set(at % kPageBytes);
    }
}

// Copies just the bytes marked as written, so a factory image that sets two bytes of a page leaves
// the device's other bytes there as they were.
void SimGateway::SparseMemory::Overlay(const SparseMemory& from) {
    for (const auto& [number, page] : from.pages_) {
        for (std::uint32_t i = 0; i < kPageBytes; ++i) {
            if (page.written.test(i)) Write(number * kPageBytes + i, &page.bytes[i], 1);
        }
    }
}

SimGateway::SimGateway() : name_(kNameSize, 0), config_(kConfigSize, 0) {
    const std::string defaultName = "Sim-Gateway";
    std::copy(defaultName.begin(), defaultName.end(), name_.begin());
    for (std::size_t i = 0; i < kConfigSize; ++i) config_[i] = static_cast<std::uint8_t>(i + 1);
    // The link in this folder gives the gateway one path for its whole life, although a replug may
    // bring a pseudo-terminal with another number. mkdtemp fills in the X's in place, hence the
    // writable array.
    char dir[] = "/tmp/simgw.XXXXXX";
    if (!mkdtemp(dir)) throw std::runtime_error("simulated gateway: no folder for its link");
    linkDir_ = dir;
    linkPath_ = linkDir_ + "/gateway";
    OpenLineLocked();
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ < 0) throw std::runtime_error("simulated gateway: no event descriptor");
    // Started last: Run uses the line and the event descriptor at once, and as long as no other
    // thread exists the steps above need no lock.
    thread_ = std::thread([this] { Run(); });
}

// The order matters: the flag is set under the mutex, Wake ends a poll that may have no time
// limit, and the descriptors are closed after the join, when nothing polls them any more. The link
// goes before its folder, since rmdir removes only an empty one.
SimGateway::~SimGateway() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    Wake();
    thread_.join();
    close(wakeFd_);
    CloseLineLocked();
    unlink(linkPath_.c_str());
    rmdir(linkDir_.c_str());
}

// Called with the mutex held, or from the constructor before the thread runs. The old link is
// removed first because symlink fails on a path that exists; that there may be none is no error.
void SimGateway::OpenLineLocked() {
    OpenPseudoTerminal(masterFd_, slaveFd_, slavePath_);
    unlink(linkPath_.c_str());
    if (symlink(slavePath_.c_str(), linkPath_.c_str()) != 0)
        throw std::runtime_error("simulated gateway: no link to its pseudo-terminal");
}

// Sets both descriptors to -1, the mark by which the other methods know an unplugged line.
// Dropping a half-assembled frame keeps it from joining with the first bytes after a replug. The
// log, the devices and held answers stay.
void SimGateway::CloseLineLocked() {
    if (slaveFd_ >= 0) close(slaveFd_);
    if (masterFd_ >= 0) close(masterFd_);
    slaveFd_ = masterFd_ = -1;
    // What was on its way is lost with the line.
    writeBuffer_.clear();
    outgoing_.clear();
    assembler_.Reset();
}

// Returns once the line is closed, and at once if it already is.
void SimGateway::Unplug() {
    std::unique_lock lock(mutex_);
    if (masterFd_ < 0) return;
    // The line's own thread closes it, so that its poll never waits on a closed descriptor.
    unplugWanted_ = true;
    Wake();
    // The wait gives up the mutex, which the thread needs to carry out the pull.
    changed_.wait(lock, [this] { return masterFd_ < 0; });
}

// Counts frames with this code from now on. With n = 2 the first is handled as usual; the second
// is logged, gets no answer and pulls the line. An n of 0 disarms it.
void SimGateway::UnplugAtCommand(std::uint8_t code, int n) {
    std::lock_guard lock(mutex_);
    unplugCode_ = code;
    unplugAt_ = n;
}

// A pull that has been asked for counts as done, even before the thread has closed the line.
bool SimGateway::IsPlugged() const {
    std::lock_guard lock(mutex_);
    return masterFd_ >= 0 && !unplugWanted_;
}

void SimGateway::Replug() {
    std::unique_lock lock(mutex_);
    // A pull the thread has not carried out yet ends first: carried out after this, it would take
    // the line plugged back here.
    if (unplugWanted_) {
        Wake();
        changed_.wait(lock, [this] { return !unplugWanted_; });
    }
    // A line that is still plugged in stays as it is, with its path and whatever is on its way.
    if (masterFd_ >= 0) return;
    OpenLineLocked();
    // The thread may be in a poll that began with descriptor -1; it has to start another one to
    // notice the new line.
    Wake();
}

// ---- the thread ---------------------------------------------------------------------------

void SimGateway::Run() {
    // Held through the whole turn except during the poll, so tests get in between turns and not in
    // the middle of handling a frame.
    std::unique_lock lock(mutex_);
    std::uint8_t buffer[512];
    while (!stop_) {
        if (unplugWanted_) {
            unplugWanted_ = false;
            CloseLineLocked();
            // Its fixed name goes with it, as a device rule removes a pulled adapter's link: left,
            // it would name whatever pseudo-terminal another process opens next under the number.
            unlink(linkPath_.c_str());
            changed_.notify_all();
        }
        // Before Flush, so that what falls due is written in the same turn.
        ReleaseDue();
        Flush();
        // POLLOUT is asked for only while bytes wait: a line with room is ready at once, and the
        // loop would spin. After an unplug the descriptor is -1, which poll skips, so the thread
        // then waits on the event descriptor and the time-out.
        pollfd fds[2] = {
            {masterFd_, static_cast<short>(POLLIN | (writeBuffer_.empty() ? 0 : POLLOUT)), 0},
            {wakeFd_, POLLIN, 0}};
        // Worked out before the unlock, as the queue is shared. An item queued after that still
        // ends the poll, because Queue writes to the event descriptor.
        const int timeoutMs = PollTimeoutMs();
        lock.unlock();
        poll(fds, 2, timeoutMs);
        lock.lock();
        // revents starts at 0, so an interrupted poll reads as nothing ready and the loop takes
        // another turn.
        if (fds[1].revents & POLLIN) {
            std::uint64_t count;
            [[maybe_unused]] const ssize_t drained = read(wakeFd_, &count, sizeof count);
        }
        // Replug may have opened a new line during the poll; this result then belongs to the old
        // descriptor. Bytes beyond the buffer's 512 stay in the line and make the next poll return
        // at once.
        if (fds[0].fd == masterFd_ && (fds[0].revents & POLLIN)) {
            const ssize_t got = read(masterFd_, buffer, sizeof buffer);
            if (got > 0) HandleHostBytes(buffer, static_cast<std::size_t>(got));
        }
    }
}

// Raises the event counter. A wake that comes before the poll starts is not lost, and several in a
// row are drained by a single read.
void SimGateway::Wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
}

// -1 means no time limit. Items queued since the last ReleaseDue are not in order yet, so the
// earliest is searched for: due at 130 with the clock at 100 gives 30, one overdue gives 0.
int SimGateway::PollTimeoutMs() const {
    if (outgoing_.empty()) return -1;
    const std::uint64_t now = SimNowMs();
    std::uint64_t due = outgoing_.front().dueMs;
    for (const Outgoing& item : outgoing_) due = std::min(due, item.dueMs);
    return due <= now ? 0 : static_cast<int>(due - now);
}

// The delay counts from now and not from the item before, so a later item with a shorter delay
// overtakes. Raw bytes (isFrame false) go out without garbage in front and without a log entry.
// Expects the mutex held.
void SimGateway::Queue(Bytes bytes, std::uint32_t delayMs, bool isFrame) {
    outgoing_.push_back({SimNowMs() + delayMs, outgoingOrder_++, std::move(bytes), isFrame});
    Wake();
}

// Moves what is due into the write buffer, in order of due time; items due in the same millisecond
// keep the order in which they were queued.
void SimGateway::ReleaseDue() {
    std::stable_sort(outgoing_.begin(), outgoing_.end(), [](const Outgoing& a, const Outgoing& b) {
        return a.dueMs != b.dueMs ? a.dueMs < b.dueMs : a.order < b.order;
    });
    const std::uint64_t now = SimNowMs();
    auto it = outgoing_.begin();
    for (; it != outgoing_.end() && it->dueMs <= now; ++it) {
        if (it->isFrame) {
            // The garbage goes directly in front of the frame, so the receiver has to find the
            // frame's start behind it.
            writeBuffer_.insert(writeBuffer_.end(), garbage_.begin(), garbage_.end());
            // Logged on release, not when queued, so a delayed answer appears in the log at its
            // place on the line.
            log_.push_back({false, it->bytes, now, SimNowUs()});
        }
        writeBuffer_.insert(writeBuffer_.end(), it->bytes.begin(), it->bytes.end());
    }
    outgoing_.erase(outgoing_.begin(), it);
    changed_.notify_all();
}

// Writes as much as the line takes and keeps the rest for a later turn. Without a line the write
// fails and the bytes stay in the buffer.
void SimGateway::Flush() {
    while (!writeBuffer_.empty()) {
        const ssize_t n = write(masterFd_, writeBuffer_.data(), writeBuffer_.size());
        if (n <= 0) return;  // the line is full; poll() says when it takes more
        writeBuffer_.erase(writeBuffer_.begin(), writeBuffer_.begin() + n);
    }
    // Reached with an empty buffer, one half of what WaitUntilSent waits for.
    changed_.notify_all();
}

// ---- what the program sends ---------------------------------------------------------------

void SimGateway::HandleHostBytes(const std::uint8_t* bytes, std::size_t size) {
    const auto now = static_cast<std::uint32_t>(SimNowMs());
    for (std::size_t i = 0; i < size; ++i) {
        // Keeps the raw stream too, including bytes that never become part of a frame.
        hostBytes_.push_back(bytes[i]);
        // The assembler keeps its state between calls, so a frame may be spread over several
        // reads, and one read may hold several frames.
        const auto frame = assembler_.PushByte(bytes[i], now);
        if (!frame) continue;
        // A frame without a body has 4 bytes, with its code at index 2. The marker's bytes are the
        // last ones pushed, so cutting off the tail takes out just them.
        if (frame->size() == 4 && (*frame)[2] == kLineMarkerCode) {
            // A test's marker, not the program's: it leaves no trace.
            hostBytes_.resize(hostBytes_.size() - frame->size());
            ++markersTaken_;
            changed_.notify_all();
            continue;
        }
        HandleHostFrame(*frame);
    }
}

void SimGateway::HandleHostFrame(const Bytes& frame) {
    if (unplugWanted_) return;  // pulled off the line already
    // Logged before anything can end the handling, so a frame that is refused, left unanswered or
    // taken by a behaviour still counts in CommandCount and WaitForHostFrames.
    log_.push_back({true, frame, SimNowMs(), SimNowUs()});
    changed_.notify_all();
    if (frame.size() < 4) return;
    if (frame[2] == unplugCode_ && unplugAt_ > 0 && --unplugAt_ == 0) {
        unplugWanted_ = true;  // the thread's next turn closes the line
        return;
    }
    // The behaviour comes first. If it returns true, the frame is done: no built-in answer, no
    // fault rule.
    if (behaviour_ && behaviour_->OnHostFrame(*this, frame)) return;
    if (frame[2] == kFrameSendTelegram) {
        // Takes off the three leading bytes and the closing one. The gateway itself does not
        // answer this frame, unlike kCmdTelegram.
        HandleRadio(Bytes(frame.begin() + 3, frame.end() - 1));
    } else {
        HandleCommand(frame);
    }
}

// Says whether an answer may go out and adds the rule's delay; no rule lets it pass. With
// silentFrom 3 the first two requests are answered and none after them. AnswerOnSecondTry drops
// the first alone.
bool SimGateway::PassFault(FaultRule* rule, std::uint32_t& delayMs) {
    if (!rule) return true;
    ++rule->requestsSeen;
    switch (rule->fault) {
        case Fault::NoAnswer:
            return false;
        case Fault::SilentFrom:
            return rule->requestsSeen < rule->silentFrom;
        case Fault::AnswerOnSecondTry:
            return rule->requestsSeen >= 2;
        case Fault::LateAnswer:
            delayMs += rule->delayMs;
            return true;
        case Fault::None:
        // Passes here; AnswerDevice spoils the telegram's bytes itself.
        case Fault::WrongCrc:
            return true;
    }
    return true;
}

// Carries out one command. A body of the wrong size breaks out with an empty reply and nothing
// changed. State changes come before the fault rule is asked, so a command whose answer is
// swallowed has still taken effect, and a repeat carries it out again.
void SimGateway::HandleCommand(const Bytes& frame) {
    const std::uint8_t code = frame[2];
    const Bytes body(frame.begin() + 3, frame.end() - 1);
    Bytes reply;
    std::uint32_t delayMs = 0;
    switch (code) {
        case kCmdHandshake: {
            // The version from SetVersion follows three fixed bytes; zeros fill the body up to 20.
            Bytes id{0x5F, 0x2A, 0x5F, versionMajor_, versionMinor_};
            id.resize(20, 0);
            reply = MakeFrame(code, id);
            break;
        }
        case kCmdReadName:
            reply = MakeFrame(code, name_);
            break;
        case kCmdReadSerial: {
            Bytes serial;
            PutLE32(serial, serial_);
            reply = MakeFrame(code, serial);
            break;
        }
        case kCmdReadConfig:
            reply = MakeFrame(code, config_);
            break;
        case kCmdWriteConfig:
            // A shorter write replaces the front part only: 5 bytes leave the other 25 as they
            // were.
            if (body.empty() || body.size() > kConfigSize) break;
            std::copy(body.begin(), body.end(), config_.begin());
            reply = MakeFrame(code);
            break;
        case kCmdWriteName:
            if (body.size() != kNameSize) break;
            name_ = body;
            reply = MakeFrame(code);
            break;
        case kCmdWriteSerial:
            if (body.size() != 4) break;
            serial_ = GetLE(body.data(), 4);
            reply = MakeFrame(code);
            break;
        case kCmdSwitch:
            if (body.size() != 2) break;
            state_.switchOn = body[1] != 0;
            reply = MakeFrame(code);
            break;
        case kCmdSampleCase:
            // One byte that is not used here, then the first and last serial number of the filter
            // that AnswerDevice applies.
            if (body.size() != 9) break;
            state_.sampleFirst = GetLE(&body[1], 4);
            state_.sampleLast = GetLE(&body[5], 4);
            reply = MakeFrame(code);
            break;
        case kCmdTelegram:
            reply = MakeFrame(code);
            break;
        // This command and the next four leave a trace in state_ and get no reply.
        case kCmdRadioMode:
            if (!body.empty()) state_.radioMode = body[0];
            break;
        case kCmdThree:
            if (!body.empty()) state_.commandThree = body[0];
            break;
        case kCmdQuality:
            state_.qualitySettings = body;
            break;
        case kCmdOne:
            ++state_.commandOneCount;
            break;
        case kCmdReset:
            ++state_.resetCount;
            break;
        case kCmdStatus:
            // The answer is a battery frame with a code of its own, but a fault rule for it is
            // looked up under the request's code.
            reply = BatteryFrame();
            delayMs = kStatusDelayMs;
            break;
        case kCmdWriteMemory:
            // Nine bytes besides the data: 4 data bytes make a frame of 13. The minimum is tested
            // first because frame[7] is read next; WriteMemory relies on both checks to stay
            // inside the frame.
            if (frame.size() < 9 || frame.size() != frame[7] + 9u) break;
            WriteMemory(frame);
            reply = MakeFrame(code);
            break;
        case kCmdReadMemory:
            reply = ReadMemoryReply(frame);
            break;
        case kCmdChecksum:
            reply = ChecksumReply(frame);
            break;
        default:
            break;
    }
    // Looked up by request code. The test for an empty reply comes first, so a command without a
    // reply does not count towards a rule's requests.
    const auto rule = commandFaults_.find(code);
    if (!reply.empty() &&
        PassFault(rule == commandFaults_.end() ? nullptr : &rule->second, delayMs)) {
        if (holdingCommandAnswers_) {
            // The fault rule has had its say by now, and its delay is dropped:
            // ReleaseCommandAnswers sends without one.
            heldCommandAnswers_.push_back(std::move(reply));
        } else {
            Queue(reply, delayMs, true);
        }
    }
    // The telegram of command '0' goes on air after the gateway took it.
    if (code == kCmdTelegram) HandleRadio(body);
}

void SimGateway::WriteMemory(const Bytes& frame) {
    NoteWrite(GetLE(&frame[3], 4), frame[7]);
    memory_.Write(GetLE(&frame[3], 4), &frame[8], frame[7]);
}

// Both ends of the watched range belong to it. Watching 100 to 109, 4 bytes at 97 reach 100 and
// count, 4 at 96 do not. The end is computed in 64 bits so that it cannot wrap at the top of the
// address space. Writes by the program to the gateway and to devices come through here; a test's
// own SetMemory and SetDeviceMemory do not.
void SimGateway::NoteWrite(std::uint32_t address, std::size_t count) {
    const std::uint64_t end = std::uint64_t{address} + count;  // exclusive
    if (count > 0 && address <= watchLast_ && end > watchFirst_) watchedWritten_ = true;
}

Bytes SimGateway::ReadMemoryReply(const Bytes& frame) const {
    if (frame.size() != 9) return {};
    const std::uint32_t address = GetLE(&frame[3], 4);
    const std::uint8_t count = frame[7];
    // The reply is 9 bytes longer than the data and may have 255 at most, so reads of more than
    // 246 bytes get no answer.
    if (count + 9u > 255) return {};
    Bytes body(frame.begin() + 3, frame.begin() + 8);
    const Bytes data = memory_.Read(address, count);
    body.insert(body.end(), data.begin(), data.end());
    return MakeFrame(kCmdReadMemory, body);
}

// The request has 14 bytes: 3 in front, address and length of 4 each, the 2-byte start value and
// the closing byte. The reply repeats address and length, not the start value, and ends with the
// CRC low byte first.
Bytes SimGateway::ChecksumReply(const Bytes& frame) const {
    if (frame.size() != 14) return {};
    const std::uint32_t address = GetLE(&frame[3], 4);
    const std::uint32_t length = GetLE(&frame[7], 4);
    if (length > kMaxChecksumLength) return {};
    const Bytes data = memory_.Read(address, length);
    const auto start = static_cast<std::uint16_t>(GetLE(&frame[11], 2));
    Bytes body(frame.begin() + 3, frame.begin() + 11);
    PutLE16(body, Crc16(data.data(), data.size(), start));
    return MakeFrame(kCmdChecksum, body);
}

// Reads battery_ when called, so the delayed answer to a status request carries the values from
// the time of the request.
Bytes SimGateway::BatteryFrame() const {
    Bytes body{0, battery_.status, battery_.charging, battery_.powerSource,
               static_cast<std::uint8_t>(battery_.temperature)};
    PutLE16(body, battery_.chargeMinutes);
    PutLE16(body, battery_.millivolts);
    return MakeFrame(kFrameBattery, body);
}

// ---- the radio side -----------------------------------------------------------------------

void SimGateway::HandleRadio(const Bytes& telegram) {
    const auto request = DecodeTelegram(telegram);
    if (!request) return;  // a broken telegram reaches no device
    // Before the devices: a telegram the behaviour takes is neither recorded nor answered by a
    // device with the same serial number.
    if (behaviour_ && behaviour_->OnRadio(*this, *request)) return;
    // A lookup that adds nothing: a telegram to an unknown serial number must not create a device.
    const auto device = devices_.find(request->dstSerial);
    if (device == devices_.end()) return;
    AnswerDevice(device->first, device->second, *request);
}

// Takes a request from its recording to the queued frame. Requests are recorded before anything
// can drop the answer, so DeviceRequests shows unanswered ones too. The reference to the device
// stays valid through a renumbering, which moves the map's node and not the device.
void SimGateway::AnswerDevice(std::uint32_t serial, Device& device, const Telegram& request) {
    device.requests.push_back(request);
    if (request.msgType == kMsgKill) ++device.restarts;
    std::uint32_t delayMs = 0;
    // A write of a new serial number renumbers the device: `serial` is then the new one.
    Bytes answer = DeviceAnswer(serial, device, request, delayMs);
    if (answer.empty()) return;
    // Looked up after the answer is made, under the number the device has by then, because a
    // renumbering moves the rule as well.
    const auto rule = deviceFaults_.find(serial);
    FaultRule* faultRule = rule == deviceFaults_.end() ? nullptr : &rule->second;
    if (!PassFault(faultRule, delayMs)) return;
    // Spoils the last byte of the telegram; the frame around it is built afterwards from the
    // spoiled bytes.
    if (faultRule && faultRule->fault == Fault::WrongCrc) answer.back() ^= 0xFF;
    // The gateway's sample-case filter passes only telegrams from the chosen address range.
    if (state_.sampleFirst != 0 && (serial < state_.sampleFirst || serial > state_.sampleLast)) {
        return;
    }
    // Moves on by 1250 per telegram received and wraps in 16 bits: 65000 is followed by 714.
    radioClock_ = static_cast<std::uint16_t>(radioClock_ + 1250);
    Bytes frame = ReceivedTelegramFrame(answer, radioClock_, kReceptionLevel);
    // A held frame keeps the clock value it got here, but loses its delay.
    if (device.holdingAnswers) {
        device.heldAnswers.push_back(std::move(frame));
        return;
    }
    Queue(std::move(frame), delayMs, true);
}

// Fills in what the answers share, with the request's sequence number and the addresses turned
// round, then goes by message type. An empty result means no answer. Serial and delayMs are
// outputs as well: a memory write can change the first, a factory reset sets the second.
Bytes SimGateway::DeviceAnswer(std::uint32_t& serial, Device& device, const Telegram& request,
                               std::uint32_t& delayMs) {
    Telegram answer;
    answer.msgType = request.msgType;
    answer.sequence = request.sequence;
    answer.origin = kOriginAnswer;
    answer.batteryState = device.batteryState;
    answer.signalLevel = 2;
    answer.srcSerial = serial;
    answer.dstSerial = kToolSerial;
    switch (request.msgType) {
        case kMsgGetEeprom:
        case kMsgSetEeprom: {
            Bytes out = MemoryAnswer(device, request, answer);
            serial = answer.srcSerial;
            return out;
        }
        case kMsgGetCrc:
            return DeviceChecksumAnswer(device, request, answer);
        case kMsgProbe:
            return EncodeTelegram(answer);
        case kMsgFactory:
            delayMs = device.factoryResetDelayMs;
            // The memory changes at once; the delay holds back the acknowledgement alone.
            device.memory.Overlay(device.factoryMemory);
            [[fallthrough]];
        case kMsgConfirm:
        case kMsgTime:
        case kMsgDate:
            answer.msgType = kMsgAck;
            return EncodeTelegram(answer);
        default:
            return {};  // commands without an answer are only logged
    }
}

// Handles reads and writes with 2-byte or 4-byte addresses: address, count, then the data of a
// write. The message type and the data type must agree, or there is no answer.
Bytes SimGateway::MemoryAnswer(Device& device, const Telegram& request, Telegram& answer) {
    const Bytes& p = request.payload;
    const bool wide = request.dataType == kDataMemory32Req || request.dataType == kDataMemory32;
    const std::size_t addressSize = wide ? 4 : 2;
    if (p.size() < addressSize + 1) return {};
    const std::uint32_t address = GetLE(p.data(), addressSize);
    const std::uint8_t count = p[addressSize];
    if (count > kMaxDeviceAnswerBytes) return {};
    // Compares the start address alone: with 100 deaf, a request at 100 stays unanswered, while
    // one at 98 that runs over 100 is answered.
    if (std::find(device.deafAddresses.begin(), device.deafAddresses.end(), address) !=
        device.deafAddresses.end()) {
        return {};
    }
    // Both answers begin with the request's address and count. A read adds the data; for a write
    // this echo is the whole payload.
    answer.payload.assign(p.begin(), p.begin() + static_cast<long>(addressSize + 1));

    const bool readRequest =
        request.dataType == kDataMemoryReq || request.dataType == kDataMemory32Req;
    const bool writeRequest = request.dataType == kDataMemory || request.dataType == kDataMemory32;
    if (request.msgType == kMsgGetEeprom && readRequest) {
        answer.dataType = wide ? kDataMemory32 : kDataMemory;
        const Bytes data = device.memory.Read(address, count);
        answer.payload.insert(answer.payload.end(), data.begin(), data.end());
    } else if (request.msgType == kMsgSetEeprom && writeRequest &&
               p.size() >= addressSize + 1 + count) {
        NoteWrite(address, count);
        device.memory.Write(address, &p[addressSize + 1], count);
        // After the write, because the new number is read back from the memory, and before
        // encoding, so that the answer goes out under it.
        answer.srcSerial = TakeWrittenSerialLocked(answer.srcSerial, address, count);
        answer.dataType = wide ? kDataMemory32Req : kDataMemoryReq;
    } else {
        return {};
    }
    return EncodeTelegram(answer);
}

// A device's serial number is the u32 at 4 of its memory. A write of all four bytes that gives
// it another number renumbers it at once: the write is answered under the new number, and so is
// every request after it; its memory, requests and faults go with it. A number another device
// holds is not taken (both would answer it), and the device keeps its own.
std::uint32_t SimGateway::TakeWrittenSerialLocked(std::uint32_t serial, std::uint32_t address,
                                                  std::size_t count) {
    // All of bytes 4 to 7 must be written: 8 bytes at 0 end at 8 and qualify, 2 bytes at 4 end at
    // 6 and do not.
    const std::uint64_t end = std::uint64_t{address} + count;
    if (address > kDeviceSerialAddress || end < kDeviceSerialAddress + 4u) return serial;
    const auto device = devices_.find(serial);
    if (device == devices_.end()) return serial;
    // Read from memory and not from the request, since the write may have started below address 4.
    const Bytes written = device->second.memory.Read(kDeviceSerialAddress, 4);
    const std::uint32_t renumbered = GetLE(written.data(), 4);
    if (renumbered == serial || devices_.count(renumbered) != 0) return serial;
    // Changing the key of the extracted node leaves the device object where it is, which
    // AnswerDevice needs for its reference.
    auto node = devices_.extract(device);
    node.key() = renumbered;
    devices_.insert(std::move(node));
    if (auto rule = deviceFaults_.extract(serial)) {
        rule.key() = renumbered;
        deviceFaults_.insert(std::move(rule));
    }
    return renumbered;
}

// Request: address, count (4 or 6), length (2 or 4 bytes), start value (2). The answer repeats
// address, count and length and carries the CRC-16 of the range seeded with the start value.
Bytes SimGateway::DeviceChecksumAnswer(Device& device, const Telegram& request, Telegram& answer) {
    const Bytes& p = request.payload;
    const bool wide = request.dataType == kDataMemory32;
    if (!wide && request.dataType != kDataMemory) return {};
    const std::size_t addressSize = wide ? 4 : 2;
    const std::size_t lengthSize = wide ? 4 : 2;
    // At least 7 bytes in the narrow form, 11 in the wide one. The count byte is just echoed; the
    // data type decides the widths.
    if (p.size() < addressSize + 1 + lengthSize + 2) return {};
    const std::uint32_t address = GetLE(p.data(), addressSize);
    const std::uint32_t length = GetLE(&p[addressSize + 1], lengthSize);
    if (length > kMaxChecksumLength) return {};
    const auto start = static_cast<std::uint16_t>(GetLE(&p[addressSize + 1 + lengthSize], 2));
    const Bytes data = device.memory.Read(address, length);
    answer.dataType = request.dataType;
    answer.payload.assign(p.begin(), p.begin() + static_cast<long>(addressSize + 1 + lengthSize));
    PutLE16(answer.payload, Crc16(data.data(), data.size(), start));
    return EncodeTelegram(answer);
}

// ---- public -------------------------------------------------------------------------------

void SimGateway::SetVersion(std::uint8_t major, std::uint8_t minor) {
    std::lock_guard lock(mutex_);
    versionMajor_ = major;
    versionMinor_ = minor;
}

void SimGateway::SetName(const std::string& name) {
    std::lock_guard lock(mutex_);
    // A longer name is cut to 20 bytes and a shorter one filled with zeros, so the field keeps its
    // size.
    name_.assign(kNameSize, 0);
    std::copy_n(name.begin(), std::min(name.size(), kNameSize), name_.begin());
}

void SimGateway::SetSerial(std::uint32_t serial) {
    std::lock_guard lock(mutex_);
    serial_ = serial;
}

void SimGateway::SetConfig(const Bytes& config) {
    std::lock_guard lock(mutex_);
    // Unlike the program's own config write, this sets the bytes behind a short config to 0.
    config_.assign(kConfigSize, 0);
    std::copy_n(config.begin(), std::min(config.size(), kConfigSize), config_.begin());
}

void SimGateway::SetBatteryStatus(const BatteryStatus& status) {
    std::lock_guard lock(mutex_);
    battery_ = status;
}

void SimGateway::SetMemory(std::uint32_t address, const Bytes& bytes) {
    std::lock_guard lock(mutex_);
    memory_.Write(address, bytes.data(), bytes.size());
}

Bytes SimGateway::Memory(std::uint32_t address, std::size_t count) const {
    std::lock_guard lock(mutex_);
    return memory_.Read(address, count);
}

GatewayState SimGateway::State() const {
    std::lock_guard lock(mutex_);
    return state_;
}

std::string SimGateway::Name() const {
    std::lock_guard lock(mutex_);
    // Ends at the first zero byte; a name that fills all 20 bytes has none and is returned whole.
    return std::string(name_.begin(), std::find(name_.begin(), name_.end(), 0));
}

std::uint32_t SimGateway::Serial() const {
    std::lock_guard lock(mutex_);
    return serial_;
}

Bytes SimGateway::Config() const {
    std::lock_guard lock(mutex_);
    return config_;
}

void SimGateway::AddDevice(std::uint32_t serial, std::uint8_t batteryState) {
    std::lock_guard lock(mutex_);
    // Adds the device if it is missing. One that exists keeps its memory and requests and gets a
    // new battery state.
    devices_[serial].batteryState = batteryState;
}

// Adds an unknown device, which then answers telegrams. Writing bytes 4 to 7 this way does not
// renumber it; only a write by telegram does.
void SimGateway::SetDeviceMemory(std::uint32_t serial, std::uint32_t address, const Bytes& bytes) {
    std::lock_guard lock(mutex_);
    devices_[serial].memory.Write(address, bytes.data(), bytes.size());
}

void SimGateway::SetFactoryMemory(std::uint32_t serial, std::uint32_t address, const Bytes& bytes) {
    std::lock_guard lock(mutex_);
    devices_[serial].factoryMemory.Write(address, bytes.data(), bytes.size());
}

Bytes SimGateway::DeviceMemory(std::uint32_t serial, std::uint32_t address,
                               std::size_t count) const {
    std::lock_guard lock(mutex_);
    const auto device = devices_.find(serial);
    // An unknown device reads like memory that was never written.
    return device == devices_.end() ? Bytes(count, 0xFF)
                                    : device->second.memory.Read(address, count);
}

void SimGateway::SetFactoryResetDelay(std::uint32_t serial, std::uint32_t delayMs) {
    std::lock_guard lock(mutex_);
    devices_[serial].factoryResetDelayMs = delayMs;
}

void SimGateway::SetDeafAddress(std::uint32_t serial, std::uint32_t address) {
    std::lock_guard lock(mutex_);
    devices_[serial].deafAddresses.push_back(address);
}

void SimGateway::HoldDeviceAnswers(std::uint32_t serial) {
    std::lock_guard lock(mutex_);
    devices_[serial].holdingAnswers = true;
}

void SimGateway::HoldCommandAnswers() {
    std::lock_guard lock(mutex_);
    holdingCommandAnswers_ = true;
}

void SimGateway::ReleaseCommandAnswers() {
    std::lock_guard lock(mutex_);
    holdingCommandAnswers_ = false;
    // Equal delays keep the frames in the order in which they were held. The list still has its
    // emptied entries after the moves, so it is cleared.
    for (Bytes& frame : heldCommandAnswers_) Queue(std::move(frame), 0, true);
    heldCommandAnswers_.clear();
}

void SimGateway::ReleaseDeviceAnswers(std::uint32_t serial) {
    std::lock_guard lock(mutex_);
    Device& device = devices_[serial];
    device.holdingAnswers = false;
    for (Bytes& frame : device.heldAnswers) Queue(std::move(frame), 0, true);
    device.heldAnswers.clear();
}

std::vector<Telegram> SimGateway::DeviceRequests(std::uint32_t serial) const {
    std::lock_guard lock(mutex_);
    const auto device = devices_.find(serial);
    return device == devices_.end() ? std::vector<Telegram>{} : device->second.requests;
}

// Sends a telegram nobody asked for. It passes by fault rules, holds and the sample filter, and
// adds the device if it is missing.
void SimGateway::Announce(std::uint32_t serial) {
    std::lock_guard lock(mutex_);
    Telegram alive;
    alive.msgType = kMsgAlive;
    alive.origin = kOriginUserEvent;
    alive.batteryState = devices_[serial].batteryState;
    alive.srcSerial = serial;
    radioClock_ = static_cast<std::uint16_t>(radioClock_ + 1250);
    Queue(ReceivedTelegramFrame(EncodeTelegram(alive), radioClock_, kReceptionLevel), 0, true);
}

void SimGateway::SendBatteryStatus() {
    std::lock_guard lock(mutex_);
    Queue(BatteryFrame(), 0, true);
}

// Replaces an earlier rule for the code and starts its count of requests at 0 again.
void SimGateway::SetCommandFault(std::uint8_t code, Fault fault, std::uint32_t delayMs) {
    std::lock_guard lock(mutex_);
    commandFaults_[code] = {fault, delayMs, 0, 0};
}

void SimGateway::SetDeviceFault(std::uint32_t serial, Fault fault, std::uint32_t delayMs) {
    std::lock_guard lock(mutex_);
    deviceFaults_[serial] = {fault, delayMs, 0, 0};
}

// Counts from 1: n = 1 silences the command from its next request on.
void SimGateway::SetCommandSilentFrom(std::uint8_t code, int n) {
    std::lock_guard lock(mutex_);
    commandFaults_[code] = {Fault::SilentFrom, 0, 0, n};
}

void SimGateway::SetDeviceSilentFrom(std::uint32_t serial, int n) {
    std::lock_guard lock(mutex_);
    deviceFaults_[serial] = {Fault::SilentFrom, 0, 0, n};
}

int SimGateway::DeviceRestarts(std::uint32_t serial) const {
    std::lock_guard lock(mutex_);
    const auto device = devices_.find(serial);
    return device == devices_.end() ? 0 : device->second.restarts;
}

// Starts a fresh watch: an earlier hit is forgotten, and a new one stays noted until the next
// call.
void SimGateway::WatchWrites(std::uint32_t first, std::uint32_t last) {
    std::lock_guard lock(mutex_);
    watchFirst_ = first;
    watchLast_ = last;
    watchedWritten_ = false;
}

bool SimGateway::WatchedRangeWritten() const {
    std::lock_guard lock(mutex_);
    return watchedWritten_;
}

void SimGateway::SetGarbageBetweenFrames(const Bytes& garbage) {
    std::lock_guard lock(mutex_);
    garbage_ = garbage;
}

// Ends fault rules and garbage. Held answers, deaf addresses and an armed unplug stay in force.
void SimGateway::ClearFaults() {
    std::lock_guard lock(mutex_);
    commandFaults_.clear();
    deviceFaults_.clear();
    garbage_.clear();
}

// Keeps just the pointer, so the behaviour must outlive its use here. As its calls run under the
// mutex, none is still under way in the old one when this returns.
void SimGateway::SetRadioBehaviour(RadioBehaviour* behaviour) {
    std::lock_guard lock(mutex_);
    behaviour_ = behaviour;
}

// For a behaviour that answers from within its callback: the mutex is held there, and taking it a
// second time would lock the thread up. Fault rules and holds do not apply.
void SimGateway::QueueDeviceTelegramLocked(const Telegram& telegram, std::uint32_t delayMs) {
    radioClock_ = static_cast<std::uint16_t>(radioClock_ + 1250);
    Queue(ReceivedTelegramFrame(EncodeTelegram(telegram), radioClock_, kReceptionLevel), delayMs,
          true);
}

std::uint8_t SimGateway::BatteryStateLocked(std::uint32_t serial) const {
    const auto device = devices_.find(serial);
    return device == devices_.end() ? 0 : device->second.batteryState;
}

std::vector<std::uint32_t> SimGateway::DeviceSerialsLocked() const {
    std::vector<std::uint32_t> serials;
    for (const auto& [serial, device] : devices_) serials.push_back(serial);
    return serials;
}

void SimGateway::SendFrame(const Bytes& frame, std::uint32_t delayMs) {
    std::lock_guard lock(mutex_);
    Queue(frame, delayMs, true);
}

void SimGateway::SendBytes(const Bytes& bytes, std::uint32_t delayMs) {
    std::lock_guard lock(mutex_);
    Queue(bytes, delayMs, false);
}

std::vector<LoggedFrame> SimGateway::Log() const {
    std::lock_guard lock(mutex_);
    return log_;
}

// Counts items not yet due or not yet released; bytes in the write buffer and held answers are not
// included.
std::size_t SimGateway::QueuedCount() const {
    std::lock_guard lock(mutex_);
    return outgoing_.size();
}

std::vector<Bytes> SimGateway::HostFrames() const {
    std::lock_guard lock(mutex_);
    std::vector<Bytes> frames;
    for (const LoggedFrame& entry : log_) {
        if (entry.fromHost) frames.push_back(entry.bytes);
    }
    return frames;
}

Bytes SimGateway::HostBytes() const {
    std::lock_guard lock(mutex_);
    return hostBytes_;
}

int SimGateway::CommandCount(std::uint8_t code) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(log_.begin(), log_.end(), [code](const LoggedFrame& e) {
        // Frames are logged before their length is checked, hence the test before reading the
        // code.
        return e.fromHost && e.bytes.size() > 2 && e.bytes[2] == code;
    }));
}

void SimGateway::ClearLog() {
    std::lock_guard lock(mutex_);
    log_.clear();
    hostBytes_.clear();
}

// Sends a marker behind the program's bytes and waits until it is taken. As the line keeps its
// order, what the program wrote before has then been handled.
bool SimGateway::WaitUntilLineTaken(std::uint32_t timeoutMs) {
    const std::uint64_t deadline = SimNowMs() + timeoutMs;
    std::unique_lock lock(mutex_);
    if (masterFd_ < 0 || unplugWanted_) return true;  // nothing more reaches the gateway
    if (!WriteMarkerLocked(lock, deadline)) return false;
    // Read under the lock that counted this marker, so a marker written later by another thread
    // does not lengthen the wait.
    const std::uint64_t wanted = markersWritten_;
    return changed_.wait_for(lock, std::chrono::milliseconds(deadline - SimNowMs()), [&] {
        return markersTaken_ >= wanted || masterFd_ < 0 || unplugWanted_;
    });
}

// The program's side of the line is written to through the gateway's own hold on it, so the
// marker queues behind whatever the program wrote before.
bool SimGateway::WriteMarkerLocked(std::unique_lock<std::mutex>& lock, std::uint64_t deadlineMs) {
    const Bytes marker = MakeFrame(kLineMarkerCode);
    std::size_t written = 0;
    // A nearly full line may take part of the marker; the loop goes on with the remaining bytes.
    while (written < marker.size()) {
        if (slaveFd_ < 0) return true;  // unplugged meanwhile
        const ssize_t n = write(slaveFd_, marker.data() + written, marker.size() - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        if (SimNowMs() >= deadlineMs) return false;
        // The line is full: the gateway's thread empties it once it gets the lock.
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        lock.lock();
    }
    ++markersWritten_;
    Wake();
    return true;
}

// Sent means written to the line: the program may not have read it yet. Answers on hold are not
// waited for.
bool SimGateway::WaitUntilSent(std::uint32_t timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [this] { return outgoing_.empty() && writeBuffer_.empty(); });
}

// Counts since the last ClearLog, so frames that came before the call count too.
bool SimGateway::WaitForHostFrames(std::size_t count, std::uint32_t timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        return static_cast<std::size_t>(std::count_if(
                   log_.begin(), log_.end(), [](const auto& e) { return e.fromHost; })) >= count;
    });
}

}  // namespace sim
