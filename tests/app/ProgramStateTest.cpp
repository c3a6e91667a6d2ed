// The program's state has one owner: every test runs on a fresh one, and what one test sets
// through the program's own accessors is gone for the next. Both tests below check the defaults
// first and then change every piece; whichever runs second fails on a piece that leaked, in any
// order the tests run in.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/AppSettings.h"
#include "app/PlanModes.h"
#include "app/ZinkoApp.h"
#include "comm/Gateway.h"
#include "comm/LinkSettings.h"
#include "comm/MonitorRows.h"
#include "images/ImageEncoding.h"
#include "model/Comp.h"
#include "model/LongOperations.h"
#include "model/ReceptionThresholds.h"
#include "model/ZinkoDoc.h"
#include "platform/ProgramServices.h"
#include "platform/Settings.h"
#include "platform/TextCodec.h"
#include "platform/UserData.h"
#include "routing/RouteSearch.h"
#include "support/ScriptedUi.h"
#include "support/qt/ProgramFixture.h"
#include "ui/Commands.h"
#include "ui/UiState.h"
#include "support/TestServices.h"

namespace program_state {
namespace {

// One piece of program-wide state: whether it is as a new program has it, and a change of it.
struct Piece {
    const char* name;
    std::function<bool()> atDefault;
    std::function<void()> change;
};

const std::vector<Piece>& Pieces() {
    static const std::vector<Piece> pieces = {
        {"memory settings", [] { return SettingsOf(TestServices()).GetInt("ProbeKey", 7) == 7; },
         [] { SettingsOf(TestServices()).SetInt("ProbeKey", 3); }},
        {"user data folder",
         [] { return UserDataFolder(TestState()).filename() == "Tarvo RF-System"; },
         [] { SetUserDataFolder(TestState(), "/tmp/elsewhere"); }},
        {"manual routing", [] { return !CComp::ManualRoutingMode(TestState()); },
         [] { CComp::SetManualRoutingMode(TestState(), true); }},
        {"loading mode", [] { return CComp::LoadingMode(TestState()) == 0; },
         [] { CComp::SetLoadingMode(TestState(), 1); }},
        {"next plan place", [] { return CComp::NextPlanX(TestState()) == 40; },
         [] { CComp::SetPlanPlaceCounters(TestState(), 55, 70); }},
        {"address names in hex", [] { return !AddressNamesInHex(TestState()); },
         [] { SetAddressNamesInHex(TestState(), true); }},
        {"project password", [] { return GetProjectPassword(TestState()).empty(); },
         [] { SetProjectPassword(TestState(), "geheim"); }},
        {"reception thresholds", [] { return ReceptionThresholdsOf(TestState()).usable == 88; },
         [] { ApplyGoodConnectionsOnly(TestState(), true); }},
        {"abort requested", [] { return !IsAbortPressed(TestState()); },
         [] { SetAbortRequested(TestState(), true); }},
        {"characters replaced", [] { return !WereCharactersReplaced(TestState()); },
         [] { SetCharactersReplaced(TestState()); }},
        {"hop limit", [] { return HopLimit(TestState()) == 4; },
         [] { SetHopLimit(TestState(), 8); }},
        {"sample case", [] { return SampleCaseNumber(TestState()) == 0; }, [] { SetSampleCaseNumber(TestState(), 5); }},
        {"gateway timing", [] { return GatewayTimingOf(TestState()).commandPauseMs == 20; },
         [] { GatewayTimingOf(TestState()).commandPauseMs = 1; }},
        {"monitor options", [] { return ProgramMonitorOptions(TestState()).showDate; },
         [] { ProgramMonitorOptions(TestState()).showDate = false; }},
        {"popup menu hook", [] { return !UiStateOf(TestState()).popupTrackHook; },
         [] { PopupMenu::SetTrackHook(TestState(), [](const PopupMenu&) { return 0; }); }},
        {"plan modes", [] { return !Modes(TestState()).selection && !Modes(TestState()).zoom50; },
         [] { Modes(TestState()).selection = Modes(TestState()).zoom50 = true; }},
        {"plan state", [] { return Plan(TestState()).viewFilter == kFilterAllConnections; },
         [] { Plan(TestState()).viewFilter = kFilterNoConnections; }},
        {"program settings", [] { return Program(TestState()).com == "COM1"; }, [] { Program(TestState()).com = "HID"; }},
    };
    return pieces;
}

void ExpectDefaultsThenChangeAll() {
    for (const Piece& piece : Pieces()) {
        EXPECT_TRUE(piece.atDefault()) << piece.name << " kept what another test set";
        piece.change();
        EXPECT_FALSE(piece.atDefault()) << piece.name << " did not change";
    }
}

TEST(ProgramStatePerTest, FirstTestFindsDefaultsAndChangesEverything) {
    ExpectDefaultsThenChangeAll();
}

TEST(ProgramStatePerTest, SecondTestFindsDefaultsAndChangesEverything) {
    ExpectDefaultsThenChangeAll();
}

// A program that ends leaves nothing to the next start in the same test.
TEST(ProgramStatePerTest, ClosedProgramLeavesAFreshStateToTheNextStart) {
    ScriptedUi ui;
    auto app = StartProgram(&ui);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(TheApp(TestState()), app.get());
    for (const Piece& piece : Pieces()) piece.change();
    CloseProgram(app);
    EXPECT_EQ(TheApp(TestState()), nullptr);
    for (const Piece& piece : Pieces()) EXPECT_TRUE(piece.atDefault()) << piece.name;
}

}  // namespace
}  // namespace program_state
