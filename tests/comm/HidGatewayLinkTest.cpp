// The gateway link over the USB HID transport, with a stand-in for the HID devices: choosing
// among several gateways, the handshake in reports, and the receive poll.

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comm/Gateway.h"
#include "comm/CommServices.h"
#include "comm/GatewayLink.h"
#include "comm/GatewayStringIds.h"
#include "comm/GatewayTransport.h"
#include "comm/HidTransport.h"
#include "comm/ReceivePoll.h"
#include "comm/ZinkoDocGateway.h"
#include "model/ZinkoDoc.h"
#include "platform/ProgramServices.h"
#include "platform/Settings.h"
#include "sim/SimTelegram.h"
#include "support/ScriptedUi.h"
#include "support/TestServices.h"

namespace {

using sim::Bytes;

constexpr int kReportBytes = 64;

// Vendor-defined unnumbered reports of kReportBytes in each direction.
Bytes ReportDescriptor() {
    return {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1,         0x01, 0x75, 0x08, 0x95, kReportBytes,
            0x09, 0x01, 0x81, 0x02, 0x95, kReportBytes, 0x09, 0x01, 0x91, 0x02, 0xC0};
}

// A report as hidraw delivers it (no id byte): the frame, zero-filled.
Bytes Report(const Bytes& frame) {
    Bytes report(kReportBytes, 0);
    std::copy(frame.begin(), frame.end(), report.begin());
    return report;
}

// A USB gateway that answers the identification commands.
struct GatewayScript {
    std::deque<Bytes> pending;  // reports waiting to be read
    std::function<void(std::uint8_t code)> onCommand;  // sees each command the program writes
    std::vector<Bytes> frames;  // frames the program wrote
    bool removed = false;       // the gateway was pulled: reads and writes fail
    int readsWhileRemoved = 0;  // reads tried after the pull
};

class FakeGatewayDevice : public HidDevice {
public:
    explicit FakeGatewayDevice(GatewayScript& script) : script_(script) {}
    int Read(std::uint8_t* data, std::size_t length, int) override {
        if (script_.removed) {
            ++script_.readsWhileRemoved;
            return -1;
        }
        if (script_.pending.empty()) return 0;
        const Bytes report = script_.pending.front();
        script_.pending.pop_front();
        const std::size_t n = std::min(length, report.size());
        std::copy_n(report.begin(), n, data);
        return static_cast<int>(n);
    }
    int Write(const std::uint8_t* data, std::size_t length) override {
        if (script_.removed) return -1;
        const Bytes frame(data + 1, data + 1 + data[2]);  // behind the id byte
        script_.frames.push_back(frame);
        Answer(frame[2]);
        if (script_.onCommand) script_.onCommand(frame[2]);
        return static_cast<int>(length);
    }

private:
    void Answer(std::uint8_t code) {
        switch (code) {
            case 0x0B: {
                Bytes id{0x5F, 0x2A, 0x5F, 5, 1};
                id.resize(20, 0);
                script_.pending.push_back(Report(sim::MakeFrame(code, id)));
                break;
            }
            case 0x44:
                script_.pending.push_back(Report(sim::MakeFrame(code, Bytes(20, 'U'))));
                break;
            case 0x42:
                script_.pending.push_back(Report(sim::MakeFrame(code, {1, 2, 3, 4})));
                break;
            case 0x22:
                script_.pending.push_back(Report(sim::MakeFrame(code, Bytes(30, 9))));
                break;
            default:
                break;
        }
    }
    GatewayScript& script_;
};

class FakeGatewayBackend : public HidBackend {
public:
    std::vector<HidDeviceInfo> devices;
    GatewayScript script;
    std::vector<std::string> opened;

    std::vector<HidDeviceInfo> Enumerate(std::uint16_t, std::uint16_t) override { return devices; }
    std::optional<Bytes> ReadReportDescriptor(const std::string&) override {
        return ReportDescriptor();
    }
    std::unique_ptr<HidDevice> Open(const std::string& path) override {
        opened.push_back(path);
        return std::make_unique<FakeGatewayDevice>(script);
    }
};

class HidLink : public testing::Test {
protected:
    void SetUp() override {
        TestServices().settings = &settings;
        settings.SetString("com", "HID");
        CommServicesOf(TestServices()).hidBackend = &backend;
        saved = GatewayTimingOf(TestState());
        GatewayTimingOf(TestState()).commandPauseMs = 1;
        GatewayTimingOf(TestState()).replyTimeoutMs = 20;
        CommServicesOf(TestServices()).usbGatewayChooser = [this](const std::vector<std::string>& serials) {
            offered.push_back(serials);
            return choice;
        };
    }
    void TearDown() override {
        GatewayClosePort(TestState());
        GatewayTimingOf(TestState()) = saved;
    }

    Settings settings;
    ScriptedUi ui;
    FakeGatewayBackend backend;
    GatewayTiming saved;
    std::optional<int> choice = 0;
    std::vector<std::vector<std::string>> offered;
    CGateway gateway{TestServices()};
};

TEST_F(HidLink, OneUsbGatewayIsTakenWithoutAsking) {
    backend.devices = {{"/dev/hidraw1", "GW-1"}};
    EXPECT_EQ(gateway.Open(), CGateway::kOpenConnected);
    EXPECT_TRUE(offered.empty());
    EXPECT_EQ(GatewayOpenTransport(TestState()), GatewayTransport::Hid);
    EXPECT_EQ(gateway.versionMajor, 5);
    EXPECT_EQ(gateway.name, std::string(20, 'U'));
    EXPECT_EQ(gateway.serial, 0x04030201u);
    std::vector<std::uint8_t> codes;
    for (const Bytes& frame : backend.script.frames) codes.push_back(frame[2]);
    EXPECT_EQ(codes, (std::vector<std::uint8_t>{0x0B, 0x44, 0x42, 0x22, 0x33, 0x1A, 0x34}));
    EXPECT_TRUE(ui.MessageIds().empty());
}

TEST_F(HidLink, SeveralGatewaysAreChosenByTheirSerialNumbers) {
    backend.devices = {{"/dev/hidraw1", "GW-1"}, {"/dev/hidraw2", ""}, {"/dev/hidraw3", "GW-3"}};
    choice = 1;
    EXPECT_EQ(gateway.Open(), CGateway::kOpenConnected);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0], (std::vector<std::string>{"GW-1", "GW-3"}));
    EXPECT_EQ(backend.opened, std::vector<std::string>{"/dev/hidraw3"});
}

TEST_F(HidLink, CancelledOrEmptyChoicesOpenNothing) {
    backend.devices = {{"/dev/hidraw1", "GW-1"}, {"/dev/hidraw2", "GW-2"}};
    choice = std::nullopt;
    EXPECT_EQ(gateway.Open(), CGateway::kOpenFailed);
    choice = -1;
    EXPECT_EQ(gateway.Open(), CGateway::kOpenNoAnswer);
    backend.devices.clear();
    EXPECT_EQ(gateway.Open(), CGateway::kOpenNoAnswer);
    EXPECT_TRUE(backend.opened.empty());
    EXPECT_FALSE(GatewayIsOpen(TestState()));
}

TEST_F(HidLink, ThePollTakesOneFramePerReport) {
    backend.devices = {{"/dev/hidraw1", "GW-1"}};
    ASSERT_EQ(gateway.Open(), CGateway::kOpenConnected);
    backend.script.pending.push_back(Report(sim::MakeFrame(2, {7, 1})));
    backend.script.pending.push_back(Bytes(kReportBytes, 0x11));  // carries no frame
    backend.script.pending.push_back(Report(sim::MakeFrame(49, Bytes(13, 2))));
    std::vector<Bytes> frames;
    EXPECT_EQ(PollGatewayFrames(TestState(), [&](const Bytes& frame) { frames.push_back(frame); }), 2);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], sim::MakeFrame(2, {7, 1}));
    EXPECT_EQ(frames[1][2], 49);
}

// A USB gateway pulled while the program waits for a device's answer: the wait ends at once, and
// the end of the transfer tells the user, naming the interface.
TEST_F(HidLink, ARemovedGatewayEndsTheWaitAndIsToldAsHid) {
    backend.devices = {{"/dev/hidraw1", "GW-1"}};
    settings.SetInt("first", 1);  // the document does not connect on its own
    InstallGatewayLink(TestServices());
    auto doc = std::make_unique<CZinkoDoc>(false, TestServices());
    doc->OnConnectGateway();
    ASSERT_TRUE(doc->IsGatewayConnected());
    backend.script.removed = true;
    doc->ExpectAnswer(196608, 0, -1, 0);
    EXPECT_FALSE(doc->gateway->WaitForAnswer(3000));
    // The first read that finds the gateway gone ends the wait; a wait that ran out its time
    // would have read on and on.
    EXPECT_EQ(backend.script.readsWhileRemoved, 1);
    EXPECT_FALSE(doc->IsGatewayConnected());
    EXPECT_TRUE(TellOfLostGateway(TestServices()));
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{gateway_text::kConnectionLost});
    EXPECT_NE(ui.calls.back().text.find("( HID )"), std::string::npos);
    doc.reset();
}

// "Gateway Reset" with the USB gateway: one that is back after the reset's pause connects again
// without a word; one pulled before or during the reset is told once as lost, naming the USB
// interface, never as a gateway that does not answer.
TEST_F(HidLink, AGatewayPulledAtItsResetIsToldOnceAsLost) {
    constexpr std::uint8_t kResetCommand = 0x38;
    struct Case {
        const char* name;
        bool pullBefore;   // pulled while the program sat idle, before the reset
        bool pullAtReset;  // pulled as the reset command reached it
        std::vector<int> messages;
    };
    const Case cases[] = {
        {"back after the reset", false, false, {}},
        {"pulled before the reset", true, false, {gateway_text::kConnectionLostReset}},
        {"pulled at the reset", false, true, {gateway_text::kConnectionLostReset}},
    };
    GatewayTimingOf(TestState()).resetPauseMs = 1;
    GatewayTimingOf(TestState()).reconnectPauseMs = 1;
    settings.SetInt("first", 1);  // the document does not connect on its own
    InstallGatewayLink(TestServices());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.devices = {{"/dev/hidraw1", "GW-1"}};
        backend.script = GatewayScript{};
        ui.calls.clear();
        auto doc = std::make_unique<CZinkoDoc>(false, TestServices());
        doc->OnConnectGateway();
        ASSERT_TRUE(doc->IsGatewayConnected());
        const auto pull = [this] {
            backend.script.removed = true;
            backend.devices.clear();
        };
        if (c.pullBefore) pull();
        if (c.pullAtReset) {
            backend.script.onCommand = [&](std::uint8_t code) {
                if (code == kResetCommand) pull();
            };
        }
        OnGatewayReset(*doc);
        EXPECT_EQ(ui.MessageIds(), c.messages);
        for (const auto& call : ui.calls) {
            if (call.stringId != gateway_text::kConnectionLostReset) continue;
            EXPECT_NE(call.text.find("( HID )"), std::string::npos) << call.text;
        }
        EXPECT_EQ(doc->IsGatewayConnected(), c.messages.empty());
        doc.reset();
        GatewayClosePort(TestState());
    }
}

}  // namespace
