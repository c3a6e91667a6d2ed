// The gateway's quality settings and its USB interface choice.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "app/GatewayDialogs.h"
#include "app/ZinkoApp.h"
#include "comm/CommServices.h"
#include "comm/Gateway.h"
#include "comm/GatewayLink.h"
#include "comm/GatewayRfSettings.h"
#include "comm/GatewayTransport.h"
#include "comm/HidTransport.h"
#include "platform/Settings.h"
#include "support/ScriptedUi.h"
#include "support/ServiceSlot.h"
#include "support/TestServices.h"
#include "support/qt/ProgramFixture.h"

namespace {

TEST(GatewayQualityDialog, ShowsAndStoresTheFiveValues) {
    ScriptedUi ui;
    CGateway link(TestServices());
    link.spikeThreshold = 200;
    CGatewayQualityDlg dialog(link);
    InTestProgram(dialog);
    dialog.UpdateData(false);
    EXPECT_EQ(dialog.Control<QLineEdit>(CGatewayQualityDlg::kEditSpike)->text(), "200");
    EXPECT_EQ(dialog.Control<QLineEdit>(CGatewayQualityDlg::kEditDelta)->text(), "3");
    dialog.Control<QLineEdit>(CGatewayQualityDlg::kEditViolations)->setText("40");
    ASSERT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(link.violationCountMax, 40);
    EXPECT_TRUE(ui.calls.empty());
}

// Each of the five look-alike fields is named by its label in the message.
TEST(GatewayQualityDialog, RefusesValuesAboveAByteNamingTheField) {
    using D = CGatewayQualityDlg;
    for (int id : {D::kEditSpike, D::kEditPreamble, D::kEditViolationsRx, D::kEditViolations,
                   D::kEditDelta}) {
        ScriptedUi ui;
        CGateway link(TestServices());
        D dialog(link);
        InTestProgram(dialog);
        dialog.UpdateData(false);
        auto* field = dialog.Control<QLineEdit>(id);
        field->setText("256");
        EXPECT_FALSE(dialog.UpdateData(true));
        ASSERT_EQ(ui.MessageIds().size(), 1u);
        const QLabel* label = nullptr;
        for (const QLabel* l : dialog.findChildren<QLabel*>()) {
            if (l->buddy() == field) label = l;
        }
        ASSERT_NE(label, nullptr) << id;
        ASSERT_FALSE(label->text().isEmpty()) << id;
        EXPECT_EQ(ui.calls.front().text, label->text().toStdString() +
                                             "\nGeben Sie bitte eine ganze Zahl zwischen 0 "
                                             "und 255 ein.");
    }
}

TEST(UsbInterfaceDialog, PreselectsTheFirstAndReturnsTheChoice) {
    CSelectUsbInterfaceDlg dialog({"A100", "B200", "C300"});
    InTestProgram(dialog);
    dialog.UpdateData(false);
    auto* combo = dialog.Control<QComboBox>(CSelectUsbInterfaceDlg::kComboSerial);
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentIndex(), 0);
    combo->setCurrentIndex(2);
    ASSERT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(dialog.chosen, 2);
}

// Two USB gateways that report serial numbers, neither of which can be opened: enough for the
// choice among them to be asked.
class TwoUsbGateways : public HidBackend {
public:
    std::vector<HidDeviceInfo> Enumerate(std::uint16_t, std::uint16_t) override {
        return {{"/dev/hidraw1", "A100"}, {"/dev/hidraw2", "B200"}};
    }
    std::optional<std::vector<std::uint8_t>> ReadReportDescriptor(const std::string&) override {
        return std::nullopt;
    }
    std::unique_ptr<HidDevice> Open(const std::string&) override { return nullptr; }
};

// The gateway's windows belong to the main window: once the program has ended, the link asks
// nothing more of them, and nothing reaches the window that is gone.
TEST(GatewayDialogsAfterTheProgram, TheLinkNoLongerReachesTheMainWindow) {
    ScriptedUi ui;
    StartProgram(&ui).reset();

    CGateway link(TestServices());
    EXPECT_FALSE(RunGatewayQualityDialog(TestServices(), link));

    link.config.assign(GatewayRfSettings::kConfigSize, 0);
    const std::vector<std::uint8_t> config = link.config;
    EditGatewayRfSettings(TestServices(), link);
    EXPECT_EQ(link.config, config);

    // Without a chooser the first gateway is taken, which does not answer here.
    TwoUsbGateways usb;
    const ServiceSlot<HidBackend*> inForce(&CommServices::hidBackend, &usb);
    SettingsOf(TestServices()).SetString("com", "HID");
    EXPECT_EQ(link.Open(), CGateway::kOpenNoAnswer);
    GatewayClosePort(TestState());
    SettingsOf(TestServices()).SetString("com", "");
}

}  // namespace
