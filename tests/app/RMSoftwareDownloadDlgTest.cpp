// The infrared software download dialog, opened through "Neue Software laden..." of the device
// context menu, loading a file into the simulated infrared device on a pseudo-terminal.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>

#include <cstdio>
#include <fstream>

#include "app/MainFrame.h"
#include "app/PlanListCtrl.h"
#include "app/PlanModes.h"
#include "app/RMSoftwareDownloadDlg.h"
#include "app/ZinkoApp.h"
#include "app/ZinkoView.h"
#include "comm/IrdaStringIds.h"
#include "model/Comp.h"
#include "model/LoadBlocks.h"
#include "model/ZinkoDoc.h"
#include "sim/SimIrdaDevice.h"
#include "support/ScriptedUi.h"
#include "support/qt/ProgramFixture.h"
#include "ui/Commands.h"
#include "support/TestServices.h"

namespace {

using SoftwareDlg = CRMSoftwareDownloadDlg;

// A one-part file for the device kind (0 Divo-Zovavez, 1 display remote) with two blocks.
std::filesystem::path WriteSoftware(const char* name, int kind) {
    // Builds the file in memory: 20 two-digit hex fields, each followed by a blank and the last by
    // '#', 60 characters in all. Field 0 is 40, written as "28", field 4 carries the device kind,
    // and the fields not named are "00".
    std::string header;
    for (int k = 0; k < 20; ++k) {
        const int value = k == 0 ? 40 : k == 4 ? kind : k == 8 ? 1 : k == 9 ? 5 : 0;
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02X", value);
        header += std::string(pair) + (k == 19 ? "#" : " ");
    }
    // The byte 4 equals the length of "Info", the text behind it.
    std::string bytes = header + '\x04' + "Info";
    for (const std::uint32_t address : {0x1000u, 0x1100u}) {
        // Each block is its address in four bytes, lowest first, and then 256 equal data bytes:
        // 0x1000 becomes 00 10 00 00 followed by 256 times 0x10, and 0x1100 is filled with 0x11.
        // The different fill tells the blocks apart.
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>(address >> (8 * i));
        bytes += std::string(256, static_cast<char>(address >> 8));
    }
    const std::filesystem::path path = TempFolder() / name;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the caller gets its path.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Starts the program for each test and opens the dialog the way a user does, by a right click on a
// device's icon. The dialog is modal, so what a test does inside it is passed in as a function and
// runs while the click is still being handled. Messages collect in the scripted UI and are
// compared once the dialog has closed.
class SoftwareDownloadDialog : public ::testing::Test {
protected:
    void SetUp() override {
        app = StartProgram(&ui, ProgramStart().WithConnectMode(2));
        ASSERT_NE(app, nullptr);
        doc = app->Document();
        plan = app->Frame()->View()->Plan();
        ShowMainWindow(*app);
        // The tests compare the complete list of messages, so anything reported during the start
        // would make them fail.
        ui.calls.clear();  // what the start told
    }
    void TearDown() override { CloseProgram(app); }

    // Makes a device that counts as fully read with nothing waiting to be loaded. The version text
    // goes where its type keeps it: type 50 in the display data, other types in the room manager
    // data. The view update puts the icon on the plan for the later click.
    CComp& Device(int type, const std::string& info) {
        CComp& comp = AddComp(*doc, type, 120, 120, "Wohnzimmer");
        comp.id = 1234;
        comp.planned = 0;
        comp.readMask = loadblocks::kAll;
        comp.pendingMask = 0;
        if (type == 50)
            comp.fbDisplay.text = info;
        else
            comp.roomManager.versionText = info;
        app->Frame()->View()->UpdateAllViews();
        return comp;
    }

    // Right click on the device's icon and "Neue Software laden..."; `act` runs in the dialog.
    void OpenFromMenu(const CComp& comp, std::function<void(SoftwareDlg&)> act) {
        bool menuSeen = false;
        // Answers the popup menu in the user's place by returning the id of the wanted entry.
        PopupMenu::SetTrackHook(TestState(), [&menuSeen](const PopupMenu& menu) {
            menuSeen = true;
            const int id = FindEntry(menu, "Neue Software laden...");
            EXPECT_NE(id, 0);
            return id;
        });
        bool dialogSeen = false;
        // The function has to reschedule itself, so it lives behind a shared pointer but captures
        // itself only weakly; a strong capture would form a cycle and never be freed. Each
        // scheduled call holds the strong reference that keeps it alive until it has run.
        auto attempt = std::make_shared<std::function<void()>>();
        *attempt = [&, weak = std::weak_ptr(attempt)] {
            auto* dialog = qobject_cast<SoftwareDlg*>(QApplication::activeModalWidget());
            // The dialog may not be up yet when this runs, so it tries again after a short delay
            // until a modal dialog of this type is active.
            if (!dialog) {
                if (auto again = weak.lock()) Soon([again] { (*again)(); }, 10);
                return;
            }
            dialogSeen = true;
            act(*dialog);
            // Ends the modal loop; without it the mouse event that opened the dialog would never
            // return.
            dialog->EndDialog(IDCANCEL);
        };
        // Scheduled before the click, because sendEvent delivers directly and does not come back
        // until the dialog is closed. Scheduled afterwards, it would come too late.
        Soon([attempt] { (*attempt)(); });
        int item = -1;
        ASSERT_TRUE(plan->FindItemByCompId(comp.id, &item));
        const QPoint at = QRect(plan->ItemPosition(item), QSize(32, 32)).center();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(plan->mapToGlobal(at)),
                          Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(plan, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(plan->mapToGlobal(at)),
                            Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(plan, &release);
        EXPECT_TRUE(menuSeen);
        EXPECT_TRUE(dialogSeen);
    }

    ScriptedUi ui;
    std::unique_ptr<CZinkoApp> app;
    CZinkoDoc* doc = nullptr;
    CPlanListCtrl* plan = nullptr;
};

TEST_F(SoftwareDownloadDialog, ContextMenuOpensItAndItLoadsAFileWithVerify) {
    sim::SimIrdaDevice device;
    CComp& comp = Device(26, "3,0,0,0,0,   40,1,0,0,");
    const std::filesystem::path file = WriteSoftware("room.rm", 0);
    QString filterAsked;
    OpenFromMenu(comp, [&](SoftwareDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QString::fromStdString(comp.GetName()));
        EXPECT_TRUE(dialog.Control(SoftwareDlg::kRoomManagerText)->isVisible());
        EXPECT_FALSE(dialog.Control(SoftwareDlg::kDisplayText)->isVisible());
        EXPECT_FALSE(dialog.Control(SoftwareDlg::kLoadButton)->isEnabled());
        EXPECT_FALSE(dialog.Control<QCheckBox>(SoftwareDlg::kCheckVerify)->isChecked());
        EXPECT_EQ(dialog.Control<QLabel>(SoftwareDlg::kFileName)->text(),
                  "Zuerst File auswählen...");
        auto* combo = dialog.Control<QComboBox>(SoftwareDlg::kComboPort);
        // One entry for each port from COM1 to COM99, so index 98 is the last.
        ASSERT_EQ(combo->count(), 99);
        EXPECT_EQ(combo->itemText(0), "COM1");
        EXPECT_EQ(combo->itemText(98), "COM99");
        EXPECT_EQ(combo->currentText(), "COM1");
        Snapshot(&dialog, "rm_software_download_264");

        // Takes the place of the file selection and notes the filter the dialog asked for, which
        // is checked after the dialog has closed.
        dialog.chooseFile = [&](const QString& filter) {
            filterAsked = filter;
            return file;
        };
        dialog.OnCommand(SoftwareDlg::kChooseButton);
        EXPECT_EQ(dialog.Control<QLabel>(SoftwareDlg::kFileName)->text(),
                  QString::fromStdString(file.string()));
        EXPECT_TRUE(dialog.Control(SoftwareDlg::kLoadButton)->isEnabled());

        // The infrared adapter by its device path.
        combo->setEditText(QString::fromStdString(device.PortPath()));
        dialog.Control<QCheckBox>(SoftwareDlg::kCheckVerify)->setChecked(true);
        dialog.OnCommand(SoftwareDlg::kLoadButton);
        auto* bar = dialog.Control<QProgressBar>(SoftwareDlg::kProgressBar);
        // Six steps fit the three slots, each written and then verified. The bar stands at 5 when
        // the download is done.
        EXPECT_EQ(bar->maximum(), 6);
        EXPECT_EQ(bar->value(), 5);
        Snapshot(&dialog, "rm_software_download_264_done");
    });
    EXPECT_TRUE(filterAsked.contains("*.rm"));
    // Comparing the whole list also proves that no error was reported along the way.
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{kIrdaRoomManagerDone});
    // Three slots written and verified, the two closing frames (the last goes out unanswered).
    for (int i = 0; i < 100 && device.Frames().size() < 8; ++i) RunLoop(10);
    EXPECT_EQ(device.Frames().size(), 8u);
    EXPECT_EQ(device.Lines().size(), 2u);
}

TEST_F(SoftwareDownloadDialog, DisplayRemoteShowsItsTextAndAsksForFbFiles) {
    CComp& comp = Device(50, "3,0,0,0,   2,0,0,0,");
    QString filterAsked;
    OpenFromMenu(comp, [&](SoftwareDlg& dialog) {
        EXPECT_FALSE(dialog.Control(SoftwareDlg::kRoomManagerText)->isVisible());
        EXPECT_TRUE(dialog.Control(SoftwareDlg::kDisplayText)->isVisible());
        dialog.chooseFile = [&](const QString& filter) {
            filterAsked = filter;
            // An empty path stands for a cancelled file selection.
            return std::filesystem::path();
        };
        dialog.OnCommand(SoftwareDlg::kChooseButton);
        // Cancelled: still nothing to load.
        EXPECT_FALSE(dialog.Control(SoftwareDlg::kLoadButton)->isEnabled());
        // A port that is not there.
        dialog.Control<QComboBox>(SoftwareDlg::kComboPort)->setEditText("/nonexistent/ttyIR9");
        // Loading needs a chosen file, so one of kind 1, matching the display remote, is picked
        // first. The load then gets as far as opening the port and fails there.
        dialog.chooseFile = [](const QString&) { return WriteSoftware("remote.fb", 1); };
        dialog.OnCommand(SoftwareDlg::kChooseButton);
        dialog.OnCommand(SoftwareDlg::kLoadButton);
        Snapshot(&dialog, "rm_software_download_264_display");
    });
    EXPECT_TRUE(filterAsked.contains("*.fb"));
    // The missing port is the only message; cancelling the file selection before it reported
    // nothing.
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{kIrdaPortNotAvailable});
}

}  // namespace
