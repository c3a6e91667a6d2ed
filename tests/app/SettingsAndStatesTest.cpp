// The program settings as the settings file holds them, and the command states of the menu for
// every mode and busy flag.

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>

#include "app/AppSettings.h"
#include "app/CommandIds.h"
#include "app/CommandStates.h"
#include "support/qt/ProgramFixture.h"
#include "ui/Controls.h"

namespace {

// Opens the settings by the literal organisation and application name instead of asking the
// program, so the tests have a view of the file that does not depend on the code under test. Each
// call makes a new object; its destructor writes what is still unsaved, which is why several tests
// close it in a block before going on.
QSettings File() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, "zinko", "Tarvo RF-System");
}

TEST(ProgramSettingsFile, IsTheConfFileOfTheProgram) {
    // Ties the program's own way of opening the file to the names used in File(). If the two went
    // apart, the other tests would write one file while the program reads another.
    const auto file = OpenSettingsFile();
    EXPECT_TRUE(file->fileName().endsWith("/zinko/Tarvo RF-System.conf")) << StdStr(file->fileName());
}

TEST(ProgramSettingsFile, ReadsStoredValuesWithTheRangeRuleOfConmode) {
    struct Case {
        // A QVariant rather than an int, so that an invalid one can stand for a key that is not in
        // the file at all.
        QVariant stored;
        int expected;
    };
    // A number out of range falls back to 0 and is not cut to the nearest allowed one: 3 and 7
    // both give 0, not 2. A missing value gives 0 as well.
    const Case cases[] = {{7, 0}, {3, 0}, {2, 2}, {1, 1}, {QVariant(), 0}};
    for (const Case& c : cases) {
        // Without this the value of the case before would remain, and the last case, which stores
        // nothing, would read the 1 of its predecessor.
        ForgetSettings();
        {
            QSettings file = File();
            if (c.stored.isValid()) file.setValue("zinko/conmode", c.stored);
        }
        // A new object for each case, so that no conmode from an earlier pass can be taken for a
        // value read.
        ProgramSettings read;
        QSettings file = File();
        ReadProgramSettings(file, read);
        EXPECT_EQ(read.conmode, c.expected) << c.stored.toString().toStdString();
    }
}

TEST(ProgramSettingsFile, MissingValuesKeepTheirDefaults) {
    ForgetSettings();
    ProgramSettings read;
    read.com = "COM7";  // a value held before is no default
    QSettings file = File();
    ReadProgramSettings(file, read);
    EXPECT_EQ(read.com, "COM1");
    EXPECT_TRUE(read.firstStart);
    EXPECT_FALSE(read.rssi);
    EXPECT_EQ(read.toolbar, 0);
}

TEST(ProgramSettingsFile, WritesFirstAsZeroFlagsAsOneAndNumbersAsHeld) {
    ForgetSettings();
    ProgramSettings held;
    held.com = "/dev/ttyUSB3";
    // Held as true but expected as 0 in the file: once settings have been written, the next start
    // is no longer the first, whatever the object says.
    held.firstStart = true;
    held.conmode = 2;
    held.backup = true;
    held.lanRouting = 1;
    // A number above 1 shows that this value is stored as it is and not reduced to a flag; conmode
    // with 2 does the same, while the bool backup arrives as 1.
    held.toolbar = 5;
    {
        QSettings file = File();
        WriteProgramSettings(file, held);
    }
    QSettings file = File();
    EXPECT_EQ(file.value("zinko/first").toInt(), 0);
    EXPECT_EQ(file.value("zinko/com").toString(), "/dev/ttyUSB3");
    EXPECT_EQ(file.value("zinko/conmode").toInt(), 2);
    EXPECT_EQ(file.value("zinko/Backup").toInt(), 1);
    EXPECT_EQ(file.value("zinko/rssi").toInt(), 0);
    EXPECT_EQ(file.value("zinko/LAN-Routing").toInt(), 1);
    EXPECT_EQ(file.value("zinko/Toolbar").toInt(), 5);
}

// A settings file that holds one value the core reads: "GoodRssi" 70.
void WriteFileWithGoodRssi() {
    // Clears the file first, so that "GoodRssi" is its one value and any other key has to come
    // from the caller's default.
    ForgetSettings();
    QSettings file = File();
    file.setValue("zinko/GoodRssi", 70);
}

TEST(ProgramSettingsFile, TheCoreReadsValuesSetDuringTheRunBeforeTheFile) {
    WriteFileWithGoodRssi();
    FileBackedSettings core;
    EXPECT_EQ(core.GetInt("GoodRssi", 64), 70);
    // The second argument is returned for a key found neither among the values set in the run nor
    // in the file.
    EXPECT_EQ(core.GetInt("Unset", 64), 64);
    core.SetInt("GoodRssi", 50);
    // The file was given 70, yet the 50 set in the run is what counts from here on.
    EXPECT_EQ(core.GetInt("GoodRssi", 64), 50);
}

// The file stays open between reads; what another program writes into it meanwhile (here the
// file written anew as text, as an editor would) is read, and so is its removal.
TEST(ProgramSettingsFile, TheCoreReadsWhatWasWrittenToTheFileSinceItsLastRead) {
    WriteFileWithGoodRssi();
    FileBackedSettings core;
    EXPECT_EQ(core.GetInt("GoodRssi", 64), 70);
    // Asks QSettings for the path, so the text below lands in the very file the core reads,
    // wherever the user's settings folder is.
    const QString path = File().fileName();
    {
        // The block closes the QFile, and so flushes the text, before the core reads again.
        QFile text(path);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The section [zinko] is what the keys call the group "zinko/". The leading zero of the
        // passkey shows that GetString hands back the text and not a number.
        text.write("[zinko]\nGoodRssi=123\nPasskey=0815\n");
    }
    EXPECT_EQ(core.GetInt("GoodRssi", 64), 123);
    EXPECT_EQ(core.GetString("Passkey", "-"), "0815");
    ASSERT_TRUE(QFile::remove(path));
    // Back to the caller's default: neither the 123 nor the 70 read earlier by the same object may
    // be kept once the file is gone.
    EXPECT_EQ(core.GetInt("GoodRssi", 64), 64);
}

// --- command states -----------------------------------------------------------------------------

struct Expect {
    // {true} expects a command that has no mark at all, {true, 0} one that can be ticked but is
    // not. The two are different results and do not match each other.
    bool enabled;
    int checked = -1;  // -1: no mark
};

// A project in which as much as possible is available. Tests copy it and change a few fields, so a
// command that turns disabled does so because of those fields. Three devices, two steps to undo
// and one to redo keep the commands that depend on such counts enabled.
CommandContext Idle() {
    CommandContext c;
    c.gatewayOpen = true;
    c.compCount = 3;
    c.blocksPending = true;
    c.uncomputedConnections = true;
    c.notesExist = c.notesVisible = true;
    c.pictureLoaded = c.pictureVisible = true;
    c.framesExist = c.framesVisible = true;
    c.manualRoutingAllowed = true;
    c.undoIndex = 2;
    c.redoCount = 1;
    return c;
}

// Checks just the commands listed. A command unknown to EvaluateCommandState ends this call, as
// ASSERT returns from the function, while the test that called it goes on.
void ExpectStates(const char* situation, const CommandContext& context,
                  std::initializer_list<std::pair<int, Expect>> expected) {
    for (const auto& [id, want] : expected) {
        const auto state = EvaluateCommandState(id, context);
        ASSERT_TRUE(state) << situation << ": " << id;
        EXPECT_EQ(state->enabled, want.enabled) << situation << ": command " << id;
        // The mark is optional within the state: none becomes -1, unticked 0 and ticked 1, to
        // compare with Expect::checked.
        const int checked = state->checked ? (*state->checked ? 1 : 0) : -1;
        EXPECT_EQ(checked, want.checked) << situation << ": mark of command " << id;
    }
}

TEST(CommandStates, IdleProjectWithAnOpenGateway) {
    ExpectStates("idle", Idle(),
                 {{cmd::kConnectGateway, {false}},      {cmd::kDisconnectGateway, {true}},
                  {cmd::kReadIn, {true, 0}},            {cmd::kReadReception, {true, 0}},
                  {cmd::kLoadChanges, {true, 0}},       {cmd::kConnectionMode, {true, 0}},
                  {cmd::kSelectionMode, {true, 0}},     {cmd::kRecord, {true}},
                  {cmd::kFileSave, {true}},             {cmd::kFilePrint, {false}},
                  {cmd::kGatewaySoftwareUpdate, {false}}, {cmd::kRecalcAll, {true}},
                  {cmd::kLoadAll, {true}},              {cmd::kDeleteAllTables, {true}},
                  {cmd::kInsertNote, {true, 0}},        {cmd::kShowNotes, {true, 1}},
                  {cmd::kShowFrames, {true, 1}},        {cmd::kZoom50, {true, 0}},
                  {cmd::kZoom100, {true, 1}},           {cmd::kManualRouting, {true}},
                  {cmd::kFilterAll, {true, 1}},         {cmd::kFilterNone, {true, 0}},
                  {cmd::kFilterUnchecked, {true, 0}},   {cmd::kFilterGoodRoutes, {false}},
                  {cmd::kEditUndo, {true}},             {cmd::kEditRedo, {true}}});
    // Removed is a result of its own, apart from disabled.
    EXPECT_TRUE(EvaluateCommandState(cmd::kFilterBadRoutes, Idle())->removed);
}

TEST(CommandStates, ReadInRunning) {
    CommandContext c = Idle();
    // The running command is disabled and ticked at once, and the active filter keeps its tick
    // although it cannot be changed; zooming stays possible.
    c.readIn = true;
    ExpectStates("read-in", c,
                 {{cmd::kReadIn, {false, 1}},
                  {cmd::kReadReception, {false, 0}},
                  {cmd::kDisconnectGateway, {false}},
                  {cmd::kFileNew, {false}},
                  {cmd::kConnectionMode, {false, 0}},
                  {cmd::kFilterAll, {false, 1}},
                  {cmd::kFilterBadReception, {false, 0}},
                  {cmd::kDeleteAllTables, {false}},
                  {cmd::kEditUndo, {false}},
                  {cmd::kZoom50, {true, 0}}});
    // Set in addition to readIn, not instead of it: both commands stay disabled and the tick moves
    // from "read in" to "read reception".
    c.receptionReadIn = true;
    ExpectStates("reception read-in", c,
                 {{cmd::kReadIn, {false, 0}}, {cmd::kReadReception, {false, 1}}});
}

TEST(CommandStates, LoadRunning) {
    CommandContext c = Idle();
    c.load = true;
    ExpectStates("load", c,
                 {{cmd::kLoadChanges, {false, 1}}, {cmd::kOptions, {false}},
                  {cmd::kFilterNone, {false, 0}},  {cmd::kRouterDisplay, {false, 0}},
                  {cmd::kEditRedo, {false}}});
}

TEST(CommandStates, EditModes) {
    CommandContext selection = Idle();
    // The command of the mode itself stays enabled and ticked, so that the user can leave the mode
    // again.
    selection.modes.selection = true;
    selection.compCount = 1;
    ExpectStates("selection mode", selection,
                 {{cmd::kSelectionMode, {true, 1}}, {cmd::kReadIn, {false, 0}},
                  {cmd::kFilterNone, {false, 0}},   {cmd::kFilterBadReception, {true, 0}},
                  {cmd::kRecalcAll, {false}},       {cmd::kDefinePassword, {false}}});
    // The selection flag is still set underneath, yet its command loses the tick while a place is
    // being picked.
    selection.modes.placement = true;
    // While a place is picked nothing replaces or changes the project and no other pick starts.
    ExpectStates("placing", selection,
                 {{cmd::kSelectionMode, {true, 0}},
                  {cmd::kInsertNote, {false, 0}},
                  {cmd::kFileNew, {false}},
                  {cmd::kFileOpen, {false}},
                  {cmd::kFileSave, {true}},
                  {cmd::kEditUndo, {false}},
                  {cmd::kEditRedo, {false}},
                  {cmd::kInsertFromProject, {false}},
                  {cmd::kReadIn, {false, 0}},
                  {cmd::kInsertGroupFrame, {false, 0}},
                  {cmd::kManualRouting, {false}},
                  {cmd::kDeleteAllTables, {false}}});
    // Only the note's own pick ticks "Projekt-Notiz", not one for pasted or imported devices.
    selection.modes.placingNote = true;
    ExpectStates("placing a note", selection, {{cmd::kInsertNote, {false, 1}}});

    CommandContext frames = Idle();
    frames.modes.groupFrame = true;
    ExpectStates("group-frame mode", frames,
                 {{cmd::kInsertGroupFrame, {true, 1}}, {cmd::kShowFrames, {false, 1}},
                  {cmd::kLoadChanges, {false, 0}}});

    CommandContext routing = Idle();
    // Undo is disabled here although Idle() has two steps to take back: the mode decides, not the
    // history.
    routing.modes.manualRouting = true;
    ExpectStates("manual routing", routing,
                 {{cmd::kEditUndo, {false}},        {cmd::kConnectionMode, {false, 0}},
                  {cmd::kOptions, {false}},         {cmd::kInsertPicture, {false}},
                  {cmd::kDeleteAllTables, {false}}, {cmd::kOverview, {false}}});

    CommandContext zoom = Idle();
    zoom.modes.zoom50 = true;
    ExpectStates("zoom 50 %", zoom,
                 {{cmd::kInsertNote, {false, 0}}, {cmd::kShowNotes, {false, 1}},
                  {cmd::kZoom50, {true, 1}},      {cmd::kZoom100, {true, 0}}});
}

TEST(CommandStates, ProjectContents) {
    // The defaults alone: no device, no gateway, no history. Connecting a gateway is the one
    // command listed that is enabled.
    CommandContext empty;
    ExpectStates("empty project without gateway", empty,
                 {{cmd::kConnectGateway, {true}},     {cmd::kReadIn, {false, 0}},
                  {cmd::kConnectionMode, {false, 0}}, {cmd::kSelectionMode, {false, 0}},
                  {cmd::kDeviceList, {false}},        {cmd::kShowPicture, {false, 0}},
                  {cmd::kManualRouting, {false}},     {cmd::kEditUndo, {false}}});
    // These fields change together, so the states below hold for the combination and do not tell
    // which field disables a command. The tick of the reception filter follows viewFilter.
    CommandContext c = Idle();
    c.compCount = 1;
    c.passwordWaiting = true;
    c.viewFilter = kFilterReception;
    c.uncomputedConnections = false;
    c.blocksPending = false;
    ExpectStates("one device waiting for its password", c,
                 {{cmd::kReadReception, {false, 0}}, {cmd::kLoadChanges, {false, 0}},
                  {cmd::kLoadAll, {false}},          {cmd::kReplaceDevice, {false}},
                  {cmd::kDeleteRoutingTables, {false}}, {cmd::kConnectionMode, {false, 0}},
                  {cmd::kFilterReception, {true, 1}}, {cmd::kFilterUnchecked, {false, 0}},
                  {cmd::kManualRouting, {false}},     {cmd::kSelectionMode, {false, 0}}});
}

}  // namespace
