// The gateway's quality settings and its USB interface choice.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include "AppTestSupport.h"
#include "app/GatewayDialogs.h"
#include "comm/Gateway.h"
#include "support/ScriptedUi.h"

namespace {

TEST(GatewayQualityDialog, ShowsAndStoresTheFiveValues) {
    ScriptedUi ui;
    CGateway link;
    link.spikeThreshold = 200;
    CGatewayQualityDlg dialog(link);
    dialog.UpdateData(false);
    EXPECT_EQ(dialog.Control<QLineEdit>(CGatewayQualityDlg::kEditSpike)->text(), "200");
    EXPECT_EQ(dialog.Control<QLineEdit>(CGatewayQualityDlg::kEditDelta)->text(), "3");
    dialog.Control<QLineEdit>(CGatewayQualityDlg::kEditViolations)->setText("40");
    ASSERT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(link.violationCountMax, 40);
    EXPECT_TRUE(ui.calls.empty());
}

TEST(GatewayQualityDialog, RefusesValuesAboveAByte) {
    ScriptedUi ui;
    CGateway link;
    CGatewayQualityDlg dialog(link);
    dialog.UpdateData(false);
    dialog.Control<QLineEdit>(CGatewayQualityDlg::kEditPreamble)->setText("256");
    EXPECT_FALSE(dialog.UpdateData(true));
    ASSERT_EQ(ui.MessageIds().size(), 1u);
    EXPECT_NE(ui.calls.front().text.find("0 und 255"), std::string::npos);
}

TEST(UsbInterfaceDialog, PreselectsTheFirstAndReturnsTheChoice) {
    CSelectUsbInterfaceDlg dialog({"A100", "B200", "C300"});
    dialog.UpdateData(false);
    auto* combo = dialog.Control<QComboBox>(CSelectUsbInterfaceDlg::kComboSerial);
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentIndex(), 0);
    combo->setCurrentIndex(2);
    ASSERT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(dialog.chosen, 2);
}

}  // namespace
