// Pictures of the main window with a project, of every dialog and of the plan at both zooms, so
// that their look can be checked by eye: with ZK_SNAPSHOT_DIR set they are written there.

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>

#include "app/AboutDlg.h"
#include "app/ChoiceDialogs.h"
#include "app/CommandIds.h"
#include "app/DocCommands.h"
#include "app/GatewayDialogs.h"
#include "app/MainFrame.h"
#include "app/OptionsDialogs.h"
#include "app/PlanListCtrl.h"
#include "app/PlanModes.h"
#include "app/TextDialogs.h"
#include "app/ZinkoApp.h"
#include "app/ZinkoView.h"
#include "comm/Gateway.h"
#include "model/ZinkoDoc.h"
#include "support/ScriptedUi.h"
#include "support/TestServices.h"
#include "support/qt/ProgramFixture.h"

namespace {

// Starts the program once per test on a filled project, brings the window or a dialog into one
// state after another, and saves a picture of each. The fixture fills the document directly, so it
// refreshes the views itself before anything is drawn. A short run of the event loop stands
// between most changes and their picture, because Qt paints only when events are handled. The
// tests share the fixture's program and document, and put back the menu, zoom and toolbar they
// change. The order of the device table matters: the dialog test picks devices by their index.
void FillProject(CZinkoDoc& doc) {
    const std::pair<int, const char*> devices[] = {
        {16, "Licht Küche"},   {17, "Dimmer Essen"},  {18, "Rollo Süd"},     {1, "Taster Flur"},
        {3, "Taster Wohnen"},  {5, "Raumregler EG"}, {23, "Außenfühler"},   {19, "Fenster Bad"},
        {52, "Router Keller"}, {26, "Zentrale"},      {65, "Heizung Bad"},   {70, "Netzknoten"}};
    int i = 0;
    for (auto [type, name] : devices) {
        // Four devices to a row: i = 5 gives column 1, row 1, thus x = 60 + 120 = 180 and y = 50 +
        // 110 = 160; the last, i = 11, lands at 420, 270.
        CComp& comp = AddComp(doc, type, 60 + 120 * (i % 4), 50 + 110 * (i / 4), name);
        comp.UpdateIconIndex();
        comp.planned = i >= 10 ? 1 : 0;  // two virtual devices among real ones
        ++i;
    }
    doc.frames.push_back(std::make_unique<CGroupFrame>(
        "Erdgeschoss", PlanRect{30, 25, 520, 255}, MakeRgb(173, 216, 230), false, false));
}

class RenderingTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = StartProgram(&ui);
        // A fatal failure here skips the test body, but TearDown still runs, then with an empty
        // app.
        ASSERT_NE(app, nullptr);
        FillProject(*app->Document());
        app->Frame()->resize(1000, 620);
        app->Frame()->show();
        app->Frame()->View()->UpdateAllViews();
        app->Frame()->UpdateCommandStates();
        RunLoop(30);
    }
    void TearDown() override { CloseProgram(app); }

    // Declared before app, since members are destroyed in reverse order and the program was given
    // a pointer to it.
    ScriptedUi ui;
    std::unique_ptr<CZinkoApp> app;
};

TEST_F(RenderingTest, MainWindowWithAProject) {
    app->Frame()->View()->Plan()->SelectItem(2, true);
    RunLoop(20);
    Snapshot(app->Frame(), "main_window");
    app->Frame()->ShowFullMenu(false);
    RunLoop(20);
    Snapshot(app->Frame(), "main_window_blank_menu");
    app->Frame()->ShowFullMenu(true);
}

TEST_F(RenderingTest, PlanAtBothZoomsAndLargeToolbar) {
    // The cast is not checked at run time, so the router's Document target must really be a
    // CDocCommands.
    CDocCommands* commands =
        static_cast<CDocCommands*>(app->Router().Target(CommandRouter::Document));
    Snapshot(app->Frame()->View(), "plan_100");
    commands->SetZoom50(true);
    RunLoop(20);
    Snapshot(app->Frame()->View(), "plan_50");
    // Back to full size before the toolbar picture, which would otherwise show the halved plan;
    // the one RunLoop below serves both changes.
    commands->SetZoom50(false);
    app->Router().Execute(cmd::kToolbarLarge);
    RunLoop(20);
    Snapshot(app->Frame(), "main_window_large_toolbar");
    app->Router().Execute(cmd::kToolbarStandard);
}

// Callers set the dialog's public fields first, as Initialize runs here. show() returns at once,
// whereas exec() would block until somebody closed the dialog.
template <class D>
void ShowDialog(D& dialog, const char* name) {
    dialog.Initialize();
    dialog.show();
    RunLoop(20);
    Snapshot(&dialog, name);
    dialog.hide();
}

// The dialogs are locals and live, hidden, to the end of the test, so they are gone before
// TearDown closes the program.
TEST_F(RenderingTest, EveryDialog) {
    CZinkoDoc& doc = *app->Document();
    CNameDlg name;
    InTestProgram(name);
    name.text = "Gruppe";
    ShowDialog(name, "dlg_name");
    CTextEditDlg text;
    InTestProgram(text);
    text.text = "Zweite Etage\r\nBitte Router am Fenster montieren";
    ShowDialog(text, "dlg_text");
    CRenameDeviceDlg rename(*doc.comps[0], &doc);
    InTestProgram(rename);
    ShowDialog(rename, "dlg_rename_device");
    CInformationDlg info(UiOf(TestServices()));
    InTestProgram(info);
    info.text = "Es ist keine brauchbare Funkverbindung bekannt:\n\nLicht Küche - Taster Flur";
    info.furtherText = "Mehr";
    ShowDialog(info, "dlg_information");
    COptionsDlg options;
    InTestProgram(options);
    options.settings.com = "COM12";
    options.autoPathSearch = 1;
    ShowDialog(options, "dlg_options");
    CSampleCaseDlg sample;
    InTestProgram(sample);
    ShowDialog(sample, "dlg_sample_case");
    CProjectSettingsDlg project(UiOf(TestServices()));
    InTestProgram(project);
    project.infoText = "Bitte das gewünschte Passwort eingeben:";
    // With these flags set together, a single picture covers the parts they switch on.
    project.showReadInGroup = true;
    project.showBatteryFirst = true;
    project.showNoAppData = true;
    project.showForgotten = true;
    project.showNewPasswordBox = true;
    project.okIsReadIn = true;
    ShowDialog(project, "dlg_project_settings");
    CConnectDrawModeDlg draw;
    InTestProgram(draw);
    draw.mode = 1;
    ShowDialog(draw, "dlg_connect_draw_mode");
    CTransferDirectionDlg direction(doc.comps[0].get(), doc.comps[1].get());
    InTestProgram(direction);
    ShowDialog(direction, "dlg_transfer_direction");
    CInsertProjectDlg insert;
    InTestProgram(insert);
    ShowDialog(insert, "dlg_insert_project");
    // Index 4 is the fifth entry of the table in FillProject, "Taster Wohnen" of type 3;
    // reordering that table changes the device shown here.
    CSensorChannelDlg channel(UiOf(TestServices()), *doc.comps[4], doc.comps, {},
                              CSensorChannelDlg::kConfigurable);
    ShowDialog(channel, "dlg_sensor_channel");
    CVirtualDeviceDbDlg database(TestServices());
    InTestProgram(database);
    ShowDialog(database, "dlg_virtual_devices");
    CAboutDlg about(UiOf(TestServices()));
    InTestProgram(about);
    ShowDialog(about, "dlg_about");
    // Must stay declared before the dialog that is built on it, so that it is destroyed after it.
    CGateway link(TestServices());
    CGatewayQualityDlg quality(link);
    InTestProgram(quality);
    ShowDialog(quality, "dlg_gateway_quality");
    CSelectUsbInterfaceDlg usb({"0451A100", "0451B200"});
    InTestProgram(usb);
    ShowDialog(usb, "dlg_usb_interface");
}

}  // namespace
