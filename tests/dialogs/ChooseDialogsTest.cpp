// The data-point picker and the channel questions of the connect operation.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#include "dialogs/ChooseChannelDlgs.h"
#include "dialogs/ChooseDatapointDlg.h"
#include "model/ZinkoDoc.h"
#include "platform/ProgramServices.h"
#include "platform/Settings.h"
#include "platform/Ui.h"
#include "roommanager/RoomManagerObjects.h"
#include "support/ScriptedUi.h"
#include "support/TestServices.h"
#include "support/qt/ProgramFixture.h"

namespace choose_dialogs_test {

namespace {

// Drives the data-point picker and the channel dialogs through their real controls and compares
// list rows, proposals, results and messages. A test fills the fixture's document with devices,
// builds a dialog, sets flags on it where needed, and hands Run a lambda that reads and presses
// controls while the dialog is modal. Results are read after Run returns; the shared ScriptedUi
// then holds the messages raised meanwhile, so a refusal shows as a dialog that is still visible
// plus a recorded message. The lambda must end by closing the dialog, because Run returns only
// then.
class ChooseDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings have to be in the services before the document is built, since its
        // constructor receives those services.
        TestServices().settings = &settings;
        settings.SetInt("first", 1);
        doc = std::make_unique<CZinkoDoc>(true, TestServices());
    }
    // The document goes first, while the settings and the scripted UI its devices were built with
    // still exist.
    void TearDown() override { doc.reset(); }
    // Appends a device to the document, which owns it. The returned reference stays valid when
    // later calls grow the list, because the list holds pointers and the device itself does not
    // move.
    CComp& Add(int type, std::uint32_t id, const std::string& name) {
        doc->comps.push_back(std::make_unique<CComp>(TestServices(), type, id, true, 0));
        doc->comps.back()->name = name;
        return *doc->comps.back();
    }
    // Runs the dialog; `act` works on it once it is up.
    template <class D>
    int Run(D& dialog, std::function<void(D&)> act) {
        // DoModal blocks, so the work is queued beforehand and runs from the dialog's own event
        // loop. Capturing by reference is sound because both objects outlive the blocking call.
        QTimer::singleShot(0, &dialog, [&] { act(dialog); });
        return dialog.DoModal();
    }
    // Replaces the whole text, so the number proposed by the dialog does not mix with the new one.
    static void Type(CChooseDatapointDlg& d, const QString& text) {
        d.Control<QLineEdit>(CChooseDatapointDlg::kEditDataPoint)->setText(text);
    }
    // The click is handled before this returns, so a test can check directly afterwards whether
    // the dialog stayed open.
    static void Ok(Dialog& d) { d.Control<QPushButton>(IDOK)->click(); }
    static void Cancel(Dialog& d) { d.Control<QPushButton>(IDCANCEL)->click(); }

    Settings settings;
    ScriptedUi ui;
    std::unique_ptr<CZinkoDoc> doc;
};

// Reads the three columns of each top-level row in display order, so a comparison also checks the
// sorting.
std::vector<std::vector<std::string>> ListRows(const Dialog& dialog) {
    auto* list = dialog.Control<QTreeWidget>(CChooseDatapointDlg::kList);
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        rows.push_back({item->text(0).toStdString(), item->text(1).toStdString(),
                        item->text(2).toStdString()});
    }
    return rows;
}

// --- the data-point picker ---------------------------------------------------------------------

TEST_F(ChooseDialogsTest, TheListShowsWhereEachDataPointGoesAndComesFrom) {
    CComp& zevi = Add(22, 0x10001, "Zevi");
    CComp& actuator = Add(16, 0x20001, "Licht");
    CComp& remote = Add(21, 0x30001, "FB");
    CComp& combo = Add(59, 0x40001, "Kombi");
    CComp& rm = Add(67, 0x50001, "RM");
    zevi.SetTarget(TestState(), 4, actuator.id, actuator.id, 0, 0);
    actuator.AddSensorEntry(UiOf(TestServices()), &zevi, 4, 0, 10, 0);
    // The link with the combo device runs both ways: data point 5 sends to its channel 6, and the
    // entry added below brings its channel 6 back to 5. The list has to merge both into one "<=>"
    // row.
    zevi.SetTarget(TestState(), 5, combo.id, combo.id, 6, 0);
    combo.AddSensorEntry(UiOf(TestServices()), &zevi, 5, 6, 10, 0);
    zevi.AddSensorEntry(UiOf(TestServices()), &combo, 6, 5, 10, 0);
    // Channel 3 of the remote control is 2 * 1 + 1, the second preselect key with the right
    // rocker, hence "VW=2" and "rechts" in the row.
    zevi.AddSensorEntry(UiOf(TestServices()), &remote, 3, 10, 10, 0);
    zevi.AddSensorEntry(UiOf(TestServices()), &rm, 100, 11, 10, 0);
    // No device has this address, so the row falls back to the address in decimal: 0x777 is 1911.
    zevi.AppendSensorEntry(0x777, 0, 12);

    CChooseDatapointDlg dialog(zevi, *doc);
    InTestProgram(dialog);
    dialog.checkUsedFlags = true;
    Run<CChooseDatapointDlg>(dialog, [&](CChooseDatapointDlg& d) {
        EXPECT_EQ(d.windowTitle(), "Zevi");
        auto* list = d.Control<QTreeWidget>(CChooseDatapointDlg::kList);
        EXPECT_EQ(list->headerItem()->text(0), "Datenpunkt");
        EXPECT_EQ(list->headerItem()->text(1), "Richtung");
        EXPECT_TRUE(list->headerItem()->text(2).startsWith("Verknüpft mit   "));
        const std::vector<std::vector<std::string>> expected{
            {"4", "=>", "Licht "},
            {"5", "<=>", "Kombi  (DP: 6)"},
            {"10", "<=", "FB  (VW=2,  (rechts))"},
            {"11", "<=", "RM  (" + RoomManagerPointText(rm.roomManager, 100) + ")"},
            {"12", "<=", "1911 "},
        };
        EXPECT_EQ(ListRows(d), expected);
        EXPECT_EQ(d.Control<QLineEdit>(CChooseDatapointDlg::kEditDataPoint)->text(), "1");
        // 4 is already in use, so OK is refused and the dialog stays; 13 is free and closes it.
        Type(d, "4");
        Ok(d);
        EXPECT_TRUE(d.isVisible());
        Type(d, "13");
        Ok(d);
    });
    EXPECT_EQ(dialog.Result(), IDOK);
    EXPECT_EQ(dialog.dataPoint, 13);
    // Exactly one message: the refusal of 4. Accepting 13 adds none.
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{47647});
    EXPECT_EQ(
        ui.calls.back().text,
        "Der gewählte Datenpunkt ist bereits vergeben, bitte wählen Sie eine andere Nummer aus!");
}

TEST_F(ChooseDialogsTest, ANewDeviceProposesOneAndZeroIsReserved) {
    CComp& comm = Add(28, 0x10001, "Komm");
    CChooseDatapointDlg dialog(comm, *doc);
    InTestProgram(dialog);
    Run<CChooseDatapointDlg>(dialog, [](CChooseDatapointDlg& d) {
        EXPECT_TRUE(ListRows(d).empty());
        EXPECT_EQ(d.Control<QLineEdit>(CChooseDatapointDlg::kEditDataPoint)->text(), "1");
        // Nothing is linked yet, but 0 is reserved by default and is refused with the same message
        // as a used number.
        Type(d, "0");
        Ok(d);
        EXPECT_TRUE(d.isVisible());
        Cancel(d);
    });
    EXPECT_EQ(dialog.Result(), IDCANCEL);
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{47647});
}

TEST_F(ChooseDialogsTest, NumbersAbove99AndAFullListAreRefusedByTheRange) {
    CComp& comm = Add(28, 0x10001, "Komm");
    CComp& button = Add(1, 0x20001, "T");
    // Fills 1 to 254. With 0 reserved no number is left to propose, and the field shows -1.
    for (std::uint32_t dp = 1; dp < 255; ++dp) {
        auto entry = std::make_unique<CSensorEntry>();
        entry->Adress = button.id;
        entry->ChannelAktor = dp;
        comm.sensorEntries.push_back(std::move(entry));
    }
    CChooseDatapointDlg dialog(comm, *doc);
    InTestProgram(dialog);
    Run<CChooseDatapointDlg>(dialog, [](CChooseDatapointDlg& d) {
        EXPECT_EQ(d.Control<QLineEdit>(CChooseDatapointDlg::kEditDataPoint)->text(), "-1");
        // The unusable proposal is itself refused when confirmed, as -1 lies below the range.
        Ok(d);
        EXPECT_TRUE(d.isVisible());
        Type(d, "100");
        Ok(d);
        EXPECT_TRUE(d.isVisible());
        Cancel(d);
    });
    // The count is asserted first, so that the loop below cannot pass without having looked at a
    // message.
    ASSERT_EQ(ui.MessageIds().size(), 2u);
    for (const auto& call : ui.calls) {
        if (call.kind != "message") continue;
        EXPECT_NE(call.text.find("0 und 99"), std::string::npos) << call.text;
    }
}

TEST_F(ChooseDialogsTest, TheSensorTableCheckRefusesANumberAnEntryUses) {
    CComp& comm = Add(28, 0x10001, "Komm");
    CComp& button = Add(1, 0x20001, "T");
    comm.AddSensorEntry(UiOf(TestServices()), &button, 0, 7, 10, 0);
    CChooseDatapointDlg dialog(comm, *doc);
    InTestProgram(dialog);
    dialog.checkSensorTable = true;
    // Set before the dialog runs, because the proposal depends on it: with 0 no longer reserved,
    // the first free number is 0 instead of 1.
    dialog.reserveZero = false;
    Run<CChooseDatapointDlg>(dialog, [](CChooseDatapointDlg& d) {
        EXPECT_EQ(d.Control<QLineEdit>(CChooseDatapointDlg::kEditDataPoint)->text(), "0");
        // The entry added above occupies 7, so the sensor table check refuses it, while 0 passes.
        Type(d, "7");
        Ok(d);
        EXPECT_TRUE(d.isVisible());
        Type(d, "0");
        Ok(d);
    });
    EXPECT_EQ(dialog.Result(), IDOK);
    EXPECT_EQ(dialog.dataPoint, 0);
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{47647});
}

TEST_F(ChooseDialogsTest, TheReadOnlyListOnlyShows) {
    CComp& comm = Add(28, 0x10001, "Komm");
    CComp& button = Add(1, 0x20001, "T");
    comm.AddSensorEntry(UiOf(TestServices()), &button, 0, 1, 10, 0);
    CChooseDatapointDlg dialog(comm, *doc);
    InTestProgram(dialog);
    dialog.readOnly = true;
    Run<CChooseDatapointDlg>(dialog, [](CChooseDatapointDlg& d) {
        EXPECT_FALSE(d.Control(CChooseDatapointDlg::kEditDataPoint)->isEnabled());
        EXPECT_EQ(ListRows(d), (std::vector<std::vector<std::string>>{{"1", "<=", "T "}}));
        // OK closes the list without a complaint, although its only data point is in use.
        Ok(d);
    });
    EXPECT_EQ(dialog.Result(), IDOK);
    EXPECT_TRUE(ui.MessageIds().empty());
}

// --- channel questions ---------------------------------------------------------------------------

TEST_F(ChooseDialogsTest, TheRemoteControlDialogsGiveTheChannelOfKeyAndRocker) {
    CComp& remote = Add(21, 0x10001, "FB");
    CChooseRockerChannelDlg rockerChannel(remote);
    InTestProgram(rockerChannel);
    Run<CChooseRockerChannelDlg>(rockerChannel, [](CChooseRockerChannelDlg& d) {
        EXPECT_EQ(d.windowTitle(), "FB");
        // A key and a rocker are checked at the same time, so the two sets of radio buttons
        // exclude each other only within themselves.
        EXPECT_TRUE(d.Control<QRadioButton>(CChooseRockerChannelDlg::kRadioKey)->isChecked());
        EXPECT_TRUE(d.Control<QRadioButton>(CChooseRockerChannelDlg::kRadioRocker)->isChecked());
        d.Control<QRadioButton>(CChooseRockerChannelDlg::kRadioKey + 2)->click();
        auto* right = d.Control<QRadioButton>(CChooseRockerChannelDlg::kRadioRocker + 1);
        EXPECT_EQ(right->text(), "Wippe rechts");
        right->click();
        d.Control<QPushButton>(IDOK)->click();
    });
    // Third key, index 2, and right rocker, index 1: 2 * 2 + 1 = 5.
    EXPECT_EQ(rockerChannel.Channel(), 5);

    CChoosePreselectKeyDlg preselect(remote);
    InTestProgram(preselect);
    Run<CChoosePreselectKeyDlg>(preselect, [](CChoosePreselectKeyDlg& d) {
        auto* seven = d.Control<QPushButton>(CChoosePreselectKeyDlg::kRadioKey + 6);
        EXPECT_EQ(seven->text(), "7");
        EXPECT_TRUE(d.Control<QPushButton>(CChoosePreselectKeyDlg::kRadioKey)->isChecked());
        seven->click();
        d.Control<QPushButton>(IDOK)->click();
    });
    // The channel counts from 0, so the button labelled 7 gives 6.
    EXPECT_EQ(preselect.channel, 6);

    CChooseRockerDlg rocker(remote);
    InTestProgram(rocker);
    Run<CChooseRockerDlg>(rocker, [](CChooseRockerDlg& d) {
        EXPECT_TRUE(d.Control<QPushButton>(CChooseRockerDlg::kRadioRocker)->isChecked());
        // A rocker is picked before cancelling, to show that a choice alone does not turn the
        // result into IDOK.
        d.Control<QPushButton>(CChooseRockerDlg::kRadioRocker + 3)->click();
        d.Control<QPushButton>(IDCANCEL)->click();
    });
    EXPECT_EQ(rocker.Result(), IDCANCEL);
}

}  // namespace

}  // namespace choose_dialogs_test
