// The gateway's quality settings and its USB interface choice.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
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

// Each of the five look-alike fields is named by its label in the message.
TEST(GatewayQualityDialog, RefusesValuesAboveAByteNamingTheField) {
    using D = CGatewayQualityDlg;
    for (int id : {D::kEditSpike, D::kEditPreamble, D::kEditViolationsRx, D::kEditViolations,
                   D::kEditDelta}) {
        ScriptedUi ui;
        CGateway link;
        D dialog(link);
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
    dialog.UpdateData(false);
    auto* combo = dialog.Control<QComboBox>(CSelectUsbInterfaceDlg::kComboSerial);
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentIndex(), 0);
    combo->setCurrentIndex(2);
    ASSERT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(dialog.chosen, 2);
}

}  // namespace
