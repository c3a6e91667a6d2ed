// "Gateway RF Settings..." of the live project against the simulated gateway: the dialog opens
// only with the gateway's configuration block, and its one chosen write goes out.

#include <algorithm>

#include "LinkTestSupport.h"
#include "comm/CommServices.h"
#include "comm/GatewayLink.h"
#include "comm/GatewayRfSettings.h"
#include "comm/ZinkoDocGateway.h"
#include "model/ZinkoDoc.h"
#include "platform/Clock.h"
#include "platform/ProgramServices.h"
#include "support/ArchiveTestUtil.h"
#include "support/TestServices.h"

namespace {

using sim::Bytes;

// Connecting through the document sends seven frames from CGateway::Open (0x0B to 0x34) and then
// 0x31 and 0x36. A sample case number set beforehand would add a tenth frame, 0x39.
constexpr std::size_t kHandshakeFrames = 9;

// Runs the menu command with a scripted dialog in place of the real one. A test sets edit and
// accept, calls OnGatewayRfSettings, then compares the frames sent, the simulator's state and the
// program's own copy in Link().
class GatewayRfSettingsTest : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        ShortWaits();
        GatewayTimingOf(TestState()).configRetryPauseMs = 5;
        InstallGatewayLink(TestServices());
        doc = std::make_unique<CZinkoDoc>(false, TestServices());
        CommServicesOf(TestServices()).gatewayRfSettingsDialog = [this](const ProgramServices&,
                                                    GatewayRfSettings& settings) {
            ++opened;
            // Copied before edit runs, so shown holds what the program offered and not what the
            // test changed.
            shown = settings;
            if (edit) edit(settings);
            return accept;
        };
    }
    void TearDown() override {
        doc.reset();
        LinkTest::TearDown();
    }
    // Waits until the simulator has read the whole handshake before clearing its log. Otherwise
    // late handshake frames would be counted among those the dialog causes.
    void Connect() {
        ConnectPatiently(*doc);
        ASSERT_TRUE(doc->IsGatewayConnected());
        ASSERT_TRUE(sim.WaitUntilLineTaken());
        ASSERT_EQ(sim.HostFrames().size(), kHandshakeFrames);
        sim.ClearLog();
    }
    // The program's own record of the gateway. Tests check it beside the simulator, because a
    // successful write must update both.
    CGateway& Link() { return GatewayLinkOf(*doc)->Link(); }

    std::unique_ptr<CZinkoDoc> doc;
    int opened = 0;
    GatewayRfSettings shown;
    // Plays the user's input in the dialog; left empty, the settings go back as they were offered.
    std::function<void(GatewayRfSettings&)> edit;
    bool accept = true;
};

TEST_F(GatewayRfSettingsTest, NothingOpensBeforeTheHandshakeGaveTheConfiguration) {
    OnGatewayRfSettings(*doc);
    EXPECT_EQ(opened, 0);
    // The block has 30 bytes, so 29 is one short and must be refused just like a missing one.
    Link().config.assign(29, 1);  // a block of the wrong size
    OnGatewayRfSettings(*doc);
    EXPECT_EQ(opened, 0);
}

TEST_F(GatewayRfSettingsTest, TheDialogGetsTheGatewaysDataAndCancellingWritesNothing) {
    sim.SetVersion(130, 4);
    sim.SetName("Halle 3");
    sim.SetSerial(0x00C0FFEE);
    Connect();
    accept = false;
    OnGatewayRfSettings(*doc);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(shown.config[0], 1);
    // The simulator's block counts up from 1, so byte 29 holding 30 shows that the block arrived
    // to its end.
    EXPECT_EQ(shown.config[29], 30);
    EXPECT_EQ(shown.versionMajor, 130);
    EXPECT_EQ(shown.versionMinor, 4);
    EXPECT_EQ(shown.name, "Halle 3");
    EXPECT_EQ(shown.serial, 0x00C0FFEEu);
    EXPECT_TRUE(TakenFrames().empty());
}

// With no choice marked, accepting the dialog writes the configuration block.
TEST_F(GatewayRfSettingsTest, LadenWritesTheConfigurationWithTheRadioOff) {
    Connect();
    edit = [](GatewayRfSettings& s) { s.config[0] = 0x62; };
    OnGatewayRfSettings(*doc);
    ASSERT_TRUE(sim.WaitUntilLineTaken());
    Bytes config = sim.Config();
    EXPECT_EQ(config[0], 0x62);
    // The untouched second byte keeps its value, since the whole block is sent back with just the
    // edited byte changed.
    EXPECT_EQ(config[1], 2);
    EXPECT_EQ(Link().config[0], 0x62);
    const auto codes = TakenCodes();
    // Radio mode off, the configuration, radio mode on again.
    EXPECT_EQ(codes, (std::vector<std::uint8_t>{0x1A, 0x20, 0x1A}));
    EXPECT_EQ(sim.State().radioMode, 1);
    EXPECT_TRUE(ui.MessageIds().empty());
}

TEST_F(GatewayRfSettingsTest, AConfigurationTheGatewayRefusesIsTriedThreeTimesAndReported) {
    Connect();
    // Shortened only after Connect(), so the handshake still has its normal time to be answered.
    GatewayTimingOf(TestState()).replyTimeoutMs = kUnansweredReplyMs;
    sim.SetCommandFault(0x20, sim::Fault::NoAnswer);
    OnGatewayRfSettings(*doc);
    // One radio-mode command precedes each of the three writes and one follows the last: 3 * 2 + 1
    // = 7 frames. No edit is set, so even an unchanged block is written.
    EXPECT_EQ(TakenCodes(), (std::vector<std::uint8_t>{0x1A, 0x20, 0x1A, 0x20, 0x1A, 0x20, 0x1A}));
    EXPECT_EQ(sim.State().radioMode, 1);  // the radio is on again all the same
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{49202});
}

// Each marking button writes its one thing and nothing else; the order of the choices decides
// when several are marked.
TEST_F(GatewayRfSettingsTest, TheFirstMarkedChoiceIsTheOneWritten) {
    struct Case {
        const char* what;
        std::function<void(GatewayRfSettings&)> mark;
        std::uint8_t code;
    };
    // The first three rows mark a choice together with the next one in rank, which gives the order
    // name, serial, on, off. On and off share code 0x40 and differ only in the value sent.
    const Case cases[] = {
        {"name", [](GatewayRfSettings& s) { s.writeName = s.writeSerial = true; }, 0x43},
        {"serial", [](GatewayRfSettings& s) { s.writeSerial = s.switchOn = true; }, 0x41},
        {"on", [](GatewayRfSettings& s) { s.switchOn = s.switchOff = true; }, 0x40},
        {"off", [](GatewayRfSettings& s) { s.switchOff = true; }, 0x40},
    };
    Connect();
    for (const Case& c : cases) {
        sim.ClearLog();
        edit = [&c](GatewayRfSettings& s) {
            s.name = "Neu";
            s.serial = 4711;
            s.config[0] = 0xEE;  // not written by these choices
            c.mark(s);
        };
        OnGatewayRfSettings(*doc);
        EXPECT_EQ(TakenCodes(), std::vector<std::uint8_t>{c.code}) << c.what;
    }
    EXPECT_EQ(sim.Name(), "Neu");
    EXPECT_EQ(Link().name, "Neu");
    EXPECT_EQ(sim.Serial(), 4711u);
    EXPECT_EQ(Link().serial, 4711u);
    EXPECT_FALSE(sim.State().switchOn);
    EXPECT_FALSE(Link().switchState);
    // Still the simulator's initial value: the 0xEE set in each round never went out.
    EXPECT_EQ(sim.Config()[0], 1);
    EXPECT_TRUE(ui.MessageIds().empty());
}

// The table above ends with the switch off, so the on state is checked here by itself.
TEST_F(GatewayRfSettingsTest, ContinuousSendingOnIsRemembered) {
    Connect();
    edit = [](GatewayRfSettings& s) { s.switchOn = true; };
    OnGatewayRfSettings(*doc);
    ASSERT_TRUE(sim.WaitUntilLineTaken());
    EXPECT_TRUE(sim.State().switchOn);
    EXPECT_TRUE(Link().switchState);
}

}  // namespace
