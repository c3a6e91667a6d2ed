// The connect operation: direction, channel choice, refusals, entering and its effects.

#include <functional>

#include "model/LoadBlocks.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "roommanager/RoomManagerObjects.h"
#include "routing/ChannelMenus.h"
#include "routing/ConnectOperation.h"
#include "routing/ConnectTestSupport.h"
#include "routing/RouteTestSupport.h"
#include "support/TestServices.h"

namespace {

// Compares whole entries. Menu entries are recorded as "text=number", so a caller must give the
// number as well, such as "Status 7=136".
bool Contains(const std::vector<std::string>& entries, const std::string& entry) {
    return std::find(entries.begin(), entries.end(), entry) != entries.end();
}

}  // namespace

class ConnectTest : public RouteTest {
protected:
    // Draws the line from a to b (each hit on its left half unless said) and returns the result.
    int Draw(CComp& a, CComp& b, int aChannel = 0, int bChannel = 0, bool checkOnly = false) {
        // The channels are kept in members because the operation writes the channels finally used
        // back into them. After a draw, firstChannel belongs to a and secondChannel to b,
        // whichever of the two sends. The next draw overwrites both.
        firstChannel = aChannel;
        secondChannel = bChannel;
        return ConnectDevices(*doc, a, firstChannel, b, secondChannel, checkOnly);
    }
    std::vector<std::uint8_t> ProjectBytes() { return doc->WriteProjectBytes(); }
    // Searches from the newest call backwards, past beeps and progress texts, and gives an empty
    // text if there was no message. The calls of earlier draws stay in the list, so a test that
    // draws several times clears ui.calls where an old message could be mistaken for a new one.
    std::string LastMessage() const {
        for (auto it = ui.calls.rbegin(); it != ui.calls.rend(); ++it) {
            if (it->kind == "message") return it->text;
        }
        return {};
    }
    // Counts over everything recorded since ui.calls was last cleared, not just over the last
    // draw.
    int Beeps() const {
        return static_cast<int>(std::count_if(ui.calls.begin(), ui.calls.end(),
                                              [](const auto& c) { return c.kind == "beep"; }));
    }

    // Plays the user. A test fills menuPicks, dialogAnswers or drawMode before drawing and
    // afterwards looks at the recorded menus, dialogs and questions, which pile up over several
    // draws.
    ScriptedConnectChoices choices;
    int firstChannel = 0;
    int secondChannel = 0;
};

// --- a route that fails for reception never read ---------------------------------------------

// After a read-in without reception qualities the failure names "Empfangsqualität einlesen..." for
// the mains-powered devices of the line without a measured neighbour, after the usual text without
// its ways to read in again: those that know none, and those whose entries the read-in only
// assumed (every known device at 120). Once the qualities are read, the usual text stands alone.
TEST_F(ConnectTest, ARouteFailingForReceptionNeverReadNamesTheCommandThatReadsIt) {
    // Starts with a blank because the names of the devices concerned stand directly before it.
    const std::string added =
        " wurde noch keine Empfangsqualität eingelesen, daher ist kein Funkweg bekannt. Das "
        "Einlesen ohne die Option 'Empfangsqualität immer gleich mit einlesen' (im Menü "
        "'Bearbeiten' unter 'Optionen...') ändert daran "
        "nichts: Lesen Sie die Empfangsqualität mit 'Empfangsqualität einlesen...' im Menü "
        "'Anlage' ein und zeichnen Sie die Verbindung dann erneut.";
    constexpr int kNone = 0;                       // no entry at all
    constexpr int kAssumed = kRssiUnreachable;     // what the read-in enters unmeasured
    constexpr int kWeak = 110;                     // measured, far too weak to route through
    const struct {
        const char* name;
        int senderType;
        int senderHeard;     // the sender's entry for a third device
        int receiverHeard;   // the receiver's
        std::string unread;  // the devices named, empty: nothing added
    } cases[] = {
        {"button, nothing read", 1, kNone, kNone, "Für 'A'"},
        // Two actuators: the line's end sends.
        {"two actuators, nothing read", kSwitch, kNone, kNone, "Für 'A' und 'S'"},
        {"two actuators, entries assumed by the read-in", kSwitch, kAssumed, kAssumed,
         "Für 'A' und 'S'"},
        {"receiver read, sender not", kSwitch, kNone, kWeak, "Für 'S'"},
        {"receiver read, sender's entries assumed", kSwitch, kAssumed, kWeak, "Für 'S'"},
        {"both read, too far apart", kSwitch, kWeak, kWeak, ""},
    };
    // Mode 0 reports a missing route and does not enter the line, so the message under test
    // appears.
    settings.SetInt("conmode", 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The devices get the same ids in each case, so those of the case before must go first,
        // together with their messages.
        doc->comps.clear();
        ui.calls.clear();
        CComp& s = Add(c.senderType, 0x10001, "S");
        CComp& a = Add(kSwitch, 0x20001, "A");
        CComp& far = Add(kSwitch, 0x30001, "Fern");
        // The third device only serves to give sender and receiver reception entries of their own.
        if (c.senderHeard != kNone) Link(s, far, c.senderHeard);
        if (c.receiverHeard != kNone) Link(a, far, c.receiverHeard);
        // A read-in assumes 120 for every known device, hence for the receiver as well.
        if (c.senderHeard == kAssumed) Link(s, a, kAssumed);
        // kConnectEntered alone does not mean that the line was entered: the operation also
        // returns it when it has only reported the missing route. The check of the sensor entry
        // tells the two apart.
        EXPECT_EQ(Draw(s, a), kConnectEntered);
        EXPECT_EQ(Entry(a, s), nullptr);
        const std::string text = LastMessage();
        EXPECT_EQ(text.rfind("Es ist keine brauchbare Funkverbindung zwischen ", 0), 0u);
        const std::size_t at = text.find(added);
        if (c.unread.empty()) {
            EXPECT_EQ(at, std::string::npos) << text;
        } else {
            ASSERT_NE(at, std::string::npos) << text;
            // Steps back over the two line breaks and the device names and compares up to the end
            // of the text. This also proves that the note comes last.
            EXPECT_EQ(text.substr(at - c.unread.size() - 2), "\n\n" + c.unread + added);
        }
        // Reading in again helps only where the reception was measured: the ways to measure
        // again are left out where the note says that a read-in changes nothing.
        EXPECT_EQ(text.find("2.Alle batteriebetriebenen Geräte erneut betätigen") ==
                      std::string::npos,
                  !c.unread.empty())
            << text;
    }
}

// --- direction ----------------------------------------------------------------------------------

TEST_F(ConnectTest, TheDeviceWithOnlyASensorTableReceivesWhicheverWayTheLineIsDrawn) {
    CComp& button = Add(1, 0x10001, "Taster");
    CComp& actuator = Add(kSwitch, 0x20001, "Aktor");
    CComp& thermostat = Add(65, 0x30001, "HKT");
    CComp& zevi = Add(22, 0x40001, "Zevi");
    // True means that the first device passed receives. The button can only send, so the actuator
    // receives in both orders: true when it is passed first, false when it is passed second.
    EXPECT_TRUE(DecideReceiver(TestServices(), actuator, button));
    EXPECT_FALSE(DecideReceiver(TestServices(), button, actuator));
    EXPECT_FALSE(DecideReceiver(TestServices(), zevi, actuator));
    EXPECT_TRUE(DecideReceiver(TestServices(), thermostat, zevi));
    EXPECT_FALSE(DecideReceiver(TestServices(), zevi, thermostat));
    // The direction follows from the device types alone, so no question may be asked.
    EXPECT_TRUE(choices.dialogs.empty());
}

TEST_F(ConnectTest, TwoWayDevicesAskForTheDirectionNamingTheZeviVavadurFirst) {
    CComp& comm = Add(28, 0x10001, "Komm");
    CComp& zevi = Add(22, 0x20001, "Zevi");
    // 0 lets the device named first send, 1 the other one. A cancelled dialog counts as 0, so it
    // gives the same result as the first call.
    choices.dialogAnswers = {0, 1, std::nullopt};
    EXPECT_TRUE(DecideReceiver(TestServices(), comm, zevi));   // Zevi => Komm
    EXPECT_FALSE(DecideReceiver(TestServices(), comm, zevi));  // Komm => Zevi
    EXPECT_TRUE(DecideReceiver(TestServices(), comm, zevi));   // cancelled: the first choice
    EXPECT_EQ(choices.dialogs,
              (std::vector<std::string>{"direction Zevi Komm", "direction Zevi Komm",
                                        "direction Zevi Komm"}));
}

TEST_F(ConnectTest, WithoutAZeviVavadurTheDirectionDialogNamesTheEndOfTheLineFirst) {
    CComp& comm = Add(28, 0x10001, "Komm");
    CComp& eci = Add(70, 0x20001, "ECI");
    // The line runs from Komm to ECI, so ECI as its end is named first and is the sender when the
    // dialog is cancelled.
    choices.dialogAnswers = {std::nullopt, 1};
    EXPECT_TRUE(DecideReceiver(TestServices(), comm, eci));   // cancelled: ECI => Komm
    EXPECT_FALSE(DecideReceiver(TestServices(), comm, eci));  // Komm => ECI
    EXPECT_EQ(choices.dialogs,
              (std::vector<std::string>{"direction ECI Komm", "direction ECI Komm"}));
}

// --- entering by the connection-drawing behaviour -----------------------------------------------

TEST_F(ConnectTest, AButtonToASwitchingActuatorIsEnteredWithItsRoute) {
    CComp& s = Add(1, 0x10001, "S");
    CComp& a = Add(kSwitch, 0x20001, "A");
    Link(s, a, 50);
    // Drawn from the actuator to the button, against the direction of sending, and still the
    // button becomes the sender.
    EXPECT_EQ(Draw(a, s), kConnectEntered);
    ASSERT_NE(Entry(a, s), nullptr);
    EXPECT_EQ(Entry(a, s)->Flags & CSensorEntry::kFlagBadConn, 0u);
    EXPECT_TRUE(s.HasTarget(0));
    EXPECT_EQ(s.targetEntries[0]->AdressTarget, a.id);
    // The changed sensor table is marked as pending for the actuator, the device that holds the
    // entry.
    EXPECT_TRUE(a.pendingMask & loadblocks::kSensorTable);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(ui.MessageIds().empty());
}

TEST_F(ConnectTest, WithoutARouteTheModesReportEnterDirectlyOrNeverSearch) {
    struct Case {
        int conmode;
        bool entered;
        bool reported;
    };
    // Without reception data no route exists. Mode 0 searches and reports, mode 1 searches and
    // enters the line marked as a bad connection, and mode 2 enters it with the same mark without
    // searching.
    for (const Case c : {Case{0, false, true}, Case{1, true, false}, Case{2, true, false}}) {
        SCOPED_TRACE(c.conmode);
        doc->comps.clear();
        ui.calls.clear();
        choices.drawModeOffers = 0;
        settings.SetInt("conmode", c.conmode);
        CComp& s = Add(1, 0x10001, "S");
        CComp& a = Add(kSwitch, 0x20001, "A");
        EXPECT_EQ(Draw(s, a), kConnectEntered);
        EXPECT_EQ(Entry(a, s) != nullptr, c.entered);
        if (c.entered) {
            EXPECT_NE(Entry(a, s)->Flags & CSensorEntry::kFlagBadConn, 0u);
        }
        EXPECT_EQ(choices.drawModeOffers, c.reported ? 1 : 0);
        // A search shows itself by its progress texts, so their absence proves that mode 2 skips
        // it.
        const bool searched = std::any_of(ui.calls.begin(), ui.calls.end(), [](const auto& call) {
            return call.kind == "progressText";
        });
        EXPECT_EQ(searched, c.conmode != 2);
        if (c.reported) {
            EXPECT_EQ(ui.MessageIds(), std::vector<int>{47638});
            EXPECT_EQ(LastMessage().rfind("Es ist keine brauchbare Funkverbindung zwischen S und A "
                                          "bekannt....\n\nZur Information:\n\nBasis",
                                          0),
                      0u);
        }
    }
}

// The behaviour chosen after a failure is kept, and it holds for the line that failed: drawing
// without a radio route enters that line at once.
TEST_F(ConnectTest, TheBehaviourChosenAfterAFailureIsKeptAndDrawsTheLine) {
    for (const int chosen : {0, 1, 2}) {
        SCOPED_TRACE(chosen);
        doc->comps.clear();
        settings.SetInt("conmode", 0);
        CComp& s = Add(1, 0x10001, "S");
        CComp& a = Add(kSwitch, 0x20001, "A");
        // Answers the offer that follows the failure. The draw itself starts in mode 0, as set
        // above for each round.
        choices.drawMode = chosen;
        EXPECT_EQ(Draw(s, a), kConnectEntered);
        EXPECT_EQ(settings.GetInt("conmode", 0), chosen);
        // With 0 chosen again the line stays out, and there is no entry whose flags could be
        // checked below.
        ASSERT_EQ(Entry(a, s) != nullptr, chosen != 0);
        if (chosen == 0) continue;
        EXPECT_NE(Entry(a, s)->Flags & CSensorEntry::kFlagBadConn, 0u);
        EXPECT_TRUE(s.HasTarget(0));
    }
}

// --- refusals -----------------------------------------------------------------------------------

struct Refusal {
    const char* name;
    int first;
    int second;
    int firstChannel;
    // Brings the devices into the state that causes the refusal and queues the answers for dialogs
    // that come before it. It may be empty where the device types alone suffice.
    std::function<void(CZinkoDoc&, CComp&, CComp&, ScriptedConnectChoices&)> prepare;
    const char* text;
};

class ConnectRefusalTest : public ConnectTest, public ::testing::WithParamInterface<Refusal> {};

// A refusal must leave no trace: the project is written before and after the draw, and the bytes
// must be equal. The changes made by prepare come before the first write and so belong to the
// initial state.
TEST_P(ConnectRefusalTest, IsToldAndChangesNothing) {
    const Refusal& r = GetParam();
    CComp& a = Add(r.first, 0x10001, "A");
    CComp& b = Add(r.second, 0x20001, "B");
    if (r.prepare) r.prepare(*doc, a, b, choices);
    ProjectBytes();  // writing settles what a write brings up to date (the interface list)
    const auto before = ProjectBytes();
    EXPECT_EQ(Draw(a, b, r.firstChannel), kConnectRefused);
    EXPECT_EQ(LastMessage(), r.text);
    EXPECT_EQ(ProjectBytes(), before);
}

// Each row names two device types, which become 'A' and 'B', and the line is drawn from A to B.
// Some rows need a dialog answer because the direction is asked before the rule under test
// applies: with two Zevi Vavadur the answer 0 settles the direction, and then the refusal follows.
const Refusal kRefusals[] = {
    {"BusyThermostat", 65, 28, 0,
     [](CZinkoDoc&, CComp& t, CComp& c, ScriptedConnectChoices&) {
         // An existing entry in the thermostat's sensor table is what makes it busy.
         t.AddSensorEntry(UiOf(TestServices()), &c, 1, 0, 10, 0);
     },
     "Das Heizkörperthermostat ist bereits belegt !"},
    {"CelvanaLeftChannel", 68, 16, 0, nullptr,
     "Der linke Kanal muss mit einem Celvana-Router verbunden werden!"},
    {"CelvanaRouterToActuator", 69, 16, 0, nullptr,
     "Der Ausgang des Celvana-Routers darf nur auf ein USB-Gateway oder eine AS-Kombi gezogen "
     "werden!"},
    {"UnconfiguredMep", 62, 28, 0, nullptr,
     "'A' ist noch nicht fertig konfiguriert und kann daher noch nicht verbunden werden!"},
    {"TwoMultiActuators", 66, 71, 0, nullptr, "Ungültige Zuordnung!"},
    {"TwoZeviVavadur", 22, 22, 0,
     [](CZinkoDoc&, CComp&, CComp&, ScriptedConnectChoices& ch) { ch.dialogAnswers = {0}; },
     "Eine Verbindung zwischen 2 Zevi Vavadur ist nicht möglich!"},
    {"TwoNetworkDevices", 63, 70, 0,
     [](CZinkoDoc&, CComp&, CComp&, ScriptedConnectChoices& ch) { ch.dialogAnswers = {0}; },
     "Eine Verbindung zwischen zwei netzwerkfähigen Geräten ist nicht möglich!"},
    {"EnergySensorToSwitch", 54, 16, 0, nullptr, "Ungültige Zuordnung!"},
    {"RoomControllerSendingValues", 5, 16, 0,
     [](CZinkoDoc&, CComp& rc, CComp&, ScriptedConnectChoices&) { rc.raumcontroller.sendMode = 1; },
     "Keine Verbindung möglich, weil beim Raumcontroller nicht der Mode \"Schaltbefehle senden\" "
     "(siehe Menü Einstellungen nach rechter Maustaste) gewählt ist."},
    {"RoomControllerWithoutHeatingOutput", 5, 55, 0, nullptr,
     "Dieser Raumcontroller kann nicht auf einen Heizungsaktor zugewiesen werden."},
    {"FullSensorTable", 1, 16, 0,
     [](CZinkoDoc& doc, CComp&, CComp& a, ScriptedConnectChoices&) {
         // Fifteen entries fill the table, so the line drawn afterwards would be the sixteenth.
         // The document owns the added devices through pointers, so the references to A and B stay
         // valid while its list grows.
         for (std::uint32_t i = 0; i < 15; ++i) {
             doc.comps.push_back(std::make_unique<CComp>(TestServices(), 1, 0x50000 + i, true, 0));
             a.AddSensorEntry(UiOf(TestServices()), doc.comps.back().get(), 0, 0, 10, 0);
         }
     },
     "Keine weiteren Zuordnungen möglich, es sind bereits 15 Zuordnungen zu 'B' definiert."},
    {"ManualAndAutomaticMixed", 1, 16, 0,
     [](CZinkoDoc&, CComp& s, CComp&, ScriptedConnectChoices&) {
         // The existing target on channel 0 is routed manually, while the new line would be routed
         // automatically.
         s.SetTarget(TestState(), 0, 0x777, 0x777, 0, CTargetEntry::kFlagManualRouting);
     },
     "Kein Mix von Zuordnungen mit manuellem und automatischem Routing möglich. Zu 'A(0)' sind "
     "bereits Zuordnungen mit manuellem Routing definiert."},
    {"RoomManagerOutputFixedAnalog", 67, 16, 0,
     [](CZinkoDoc&, CComp& rm, CComp& a, ScriptedConnectChoices& ch) {
         // The output is analog and also the target of a logic in use, so it cannot be switched
         // over to serve a binary actuator.
         rm.roomManager.outputs[0]->analog = 1;
         rm.roomManager.logicLinks[0]->inUse = 1;
         rm.roomManager.logicLinks[0]->target = CRMVar(CRMVar::kOutput, 0, 0);
         rm.SetTarget(TestState(), 120, a.id, a.id, 0, 0);
         ch.menuPicks = {rm.roomManager.outputs[0]->name};
     },
     "Dieser Kanal wird in einer Logik verwendet und dadurch als analoger Ausgang fixiert. Um "
     "auch binäre Aktoren zuweisen zu können, müssen Sie diese Logik deaktieren."},
    {"BinaryInputSinglePushToHeating", 19, 55, 0, nullptr,
     "Keine Verbindung möglich, beim Binäreingang ist als Mode für den gewählten Kanal "
     "'Einzeltaster' gewählt."},
    {"HeatingActuatorWithWindowContactToRoomManager", 55, 67, 0,
     [](CZinkoDoc&, CComp& h, CComp& s, ScriptedConnectChoices&) {
         // Data point 3 is one of the window contact inputs of the heating actuator.
         h.AddSensorEntry(UiOf(TestServices()), &s, 3, 3, 10, 0);
     },
     "Zuseisung nicht möglich, weil beim Heizungsaktor ein externer Fensterkontakt zugewiesen "
     "ist."},
    {"RfModuleFromAnotherKind", 1, 61, 0, nullptr,
     "Auf ein nicht genauer spezifiziertes RF-Plättchen darf nur eine Aktor-Sensor-Kombination "
     "gezogen werden."},
    {"ZeviDataPointOutOfRange", 1, 22, 0,
     [](CZinkoDoc&, CComp&, CComp&, ScriptedConnectChoices& ch) { ch.dialogAnswers = {0}; },
     "Der Datenpunkt muss im Bereich 1..99 liegen."},
    {"ExistingConnectionToAnInterface", 1, 28, 0,
     [](CZinkoDoc&, CComp& s, CComp& c, ScriptedConnectChoices&) {
         // The entry sits at data point 7, the number that the message has to name.
         c.AddSensorEntry(UiOf(TestServices()), &s, 0, 7, 10, 0);
     },
     "Es besteht bereits eine Verbindung mit A (Datenpunkt 7)"},
};

// The name of a row becomes part of the test name, so it must be unique in the table and consist
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(Rules, ConnectRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConnectTest, AFullSensorTableBeepsTwice) {
    CComp& s = Add(1, 0x10001, "S");
    CComp& a = Add(kSwitch, 0x20001, "A");
    // The entries belong to ids without a device in the document. For the limit only their number
    // counts.
    for (std::uint32_t i = 0; i < 15; ++i) a.AppendSensorEntry(0x50000 + i, 0, 0);
    EXPECT_EQ(Draw(s, a), kConnectRefused);
    EXPECT_EQ(Beeps(), 2);
}

TEST_F(ConnectTest, InManualRoutingModeAnAutomaticTargetIsNotMixedIn) {
    CComp& s = Add(1, 0x10001, "S");
    CComp& a = Add(kSwitch, 0x20001, "A");
    s.SetTarget(TestState(), 0, 0x777, 0x777, 0, 0);
    // The reverse of the ManualAndAutomaticMixed row: the existing target has no manual flag, and
    // the new line would be routed manually.
    CComp::SetManualRoutingMode(TestState(), true);
    EXPECT_EQ(Draw(s, a), kConnectRefused);
    // The mode lives in the shared test state and not in the document, so it is switched back
    // before the message is checked.
    CComp::SetManualRoutingMode(TestState(), false);
    EXPECT_EQ(
        LastMessage(),
        "Kein Mix von Zuordnungen mit manuellem und automatischem Routing möglich. Zu 'S (0)' "
        "sind bereits Zuordnungen mit automatischem Routing definiert.");
}

TEST_F(ConnectTest, AStatusOfTheCombinationMeetsTheRoutingKindOfItsPlainChannel) {
    CComp& combo = Add(59, 0x10001, "Kombi");
    CComp& a = Add(kSwitch, 0x20001, "A");
    combo.SetTarget(TestState(), 3, 0x777, 0x777, 0, 0);
    // The menu choice "Status 3" stands for channel 128 + 3, but its targets are kept under the
    // plain channel 3. The manual flag there must therefore stop the line, and the message names
    // channel 3.
    combo.targetEntries[3]->Flags |= CTargetEntry::kFlagManualRouting;
    choices.menuPicks = {"Status 3"};
    EXPECT_EQ(Draw(combo, a), kConnectRefused);
    EXPECT_EQ(Beeps(), 2);
    EXPECT_EQ(LastMessage(),
              "Kein Mix von Zuordnungen mit manuellem und automatischem Routing möglich. Zu "
              "'Kombi(3)' sind bereits Zuordnungen mit manuellem Routing definiert.");
}

TEST_F(ConnectTest, AStatusAlreadySentToAnInterfaceIsNotEnteredTwice) {
    settings.SetInt("conmode", 2);
    CComp& combo = Add(59, 0x10001, "Kombi");
    CComp& comm = Add(28, 0x20001, "Komm");
    // The interface already holds channel 3 of the combination at data point 7. The chosen status
    // must be compared as channel 3, without its mark of 128, to be recognised as the same
    // connection.
    comm.AddSensorEntry(UiOf(TestServices()), &combo, 3, 7, 10, 0);
    choices.menuPicks = {"Status 3"};
    choices.dialogAnswers = {1};  // Kombi => Komm
    EXPECT_EQ(Draw(combo, comm), kConnectRefused);
    EXPECT_EQ(LastMessage(), "Es besteht bereits eine Verbindung mit Kombi (Datenpunkt 7)");
}

TEST_F(ConnectTest, ACheckOnlyRunEntersNothing) {
    CComp& s = Add(1, 0x10001, "S");
    CComp& a = Add(kSwitch, 0x20001, "A");
    Link(s, a, 50);
    const auto before = ProjectBytes();
    // A usable link exists, so the line would be entered if checkOnly did not hold it back.
    EXPECT_EQ(Draw(s, a, 0, 0, true), kConnectChecked);
    EXPECT_EQ(ProjectBytes(), before);
}

// --- channel dialogs of push buttons and remote controls
// ------------------------------------------

TEST_F(ConnectTest, TheChannelDialogsOfButtonsAndRemotesGiveTheSenderChannel) {
    settings.SetInt("conmode", 2);
    struct Case {
        int type;
        std::optional<int> answer;
        const char* dialog;
    };
    // The answer is the sender's channel, 2 for the rocker, 5 for the rocker channel and 6 for the
    // preselection. The last case cancels the dialog.
    for (const Case c : {Case{3, 2, "rocker"}, Case{21, 5, "rockerChannel"},
                         Case{49, 6, "preselect"}, Case{3, std::nullopt, "rocker"}}) {
        SCOPED_TRACE(c.dialog);
        doc->comps.clear();
        choices.dialogs.clear();
        CComp& s = Add(c.type, 0x10001, "S");
        CComp& a = Add(kSwitch, 0x20001, "A");
        choices.dialogAnswers = {c.answer};
        const auto before = ProjectBytes();
        // Drawn from the actuator to the sender, so the chosen channel comes back in
        // secondChannel.
        const int result = Draw(a, s);
        EXPECT_EQ(choices.dialogs, std::vector<std::string>{c.dialog});
        // Cancelling ends the draw without a message and without a change. The calls are not
        // cleared between the cases, so the empty list also covers the successful draws before.
        if (!c.answer) {
            EXPECT_EQ(result, kConnectRefused);
            EXPECT_EQ(ProjectBytes(), before);
            EXPECT_TRUE(ui.MessageIds().empty());
            continue;
        }
        EXPECT_EQ(result, kConnectEntered);
        EXPECT_EQ(secondChannel, *c.answer);
        EXPECT_TRUE(s.HasTarget(*c.answer));
        EXPECT_NE(Entry(a, s, static_cast<std::uint32_t>(*c.answer)), nullptr);
    }
}

// --- meter interface, actor-sensor combination, energy sensor
// ---------------------------------------

TEST_F(ConnectTest, TheFirstTariffOutputOfAMeterInterfaceIsChannelZero) {
    settings.SetInt("conmode", 2);
    CComp& mep = Add(62, 0x10001, "MEP");
    CComp& zevi = Add(22, 0x20001, "Zevi");
    // Without this the line is refused, as in the UnconfiguredMep row.
    mep.mepDevice.SetConfigured(1);
    // The tariff index counts from 0, so 1 makes "Energieverbrauch Tarif 2" appear in the menu.
    mep.mepDevice.SetTariffEnergyActive(1, 1);
    choices.menuPicks = {"Tarif-Ausgang 1"};
    choices.dialogAnswers = {5};
    EXPECT_EQ(Draw(zevi, mep), kConnectEntered);
    ASSERT_EQ(choices.menus.size(), 1u);
    const auto& menu = choices.menus[0];
    EXPECT_EQ(menu.front(), "Tarif-Ausgang 1=1");
    EXPECT_TRUE(Contains(menu, "Energieverbrauch gesamt=12"));
    EXPECT_TRUE(Contains(menu, "Leistungsverbrauch gesamt=14"));
    EXPECT_TRUE(Contains(menu, "Aktueller Tarif=11"));
    EXPECT_TRUE(Contains(menu, "Energieverbrauch Tarif 2=18"));
    EXPECT_TRUE(Contains(menu, "Allgemeiner Ausgang 10=45"));
    EXPECT_EQ(menu.back(), "Abbrechen=251");
    // The entry has the menu number 1 but means channel 0, so the number must not be taken over as
    // the channel unchanged.
    EXPECT_EQ(secondChannel, 0);
    // The interface was drawn from, so the data point answered in the dialog comes back in
    // firstChannel.
    EXPECT_EQ(firstChannel, 5);
    EXPECT_NE(Entry(zevi, mep, 0), nullptr);
}

TEST_F(ConnectTest, AMenuLeftWithoutAChoiceEndsSilently) {
    CComp& mep = Add(62, 0x10001, "MEP");
    CComp& zevi = Add(22, 0x20001, "Zevi");
    mep.mepDevice.SetConfigured(1);
    // Choosing "Abbrechen" is the user's own decision: the draw is refused, but no message may
    // follow.
    choices.menuPicks = {"Abbrechen"};
    EXPECT_EQ(Draw(mep, zevi), kConnectRefused);
    EXPECT_TRUE(ui.MessageIds().empty());
}

// A combination sends from data points 0..7 only and receives on 0..99: its menu offers what
// will be accepted, and every offered data point is.
TEST_F(ConnectTest, TheCombinationsMenuOffersOnlyTheDataPointsItAccepts) {
    settings.SetInt("conmode", 2);
    // Keeps the entries for data points and cuts off the menu number, so "Datenpunkt 7=8" would
    // become "Datenpunkt 7".
    const auto offered = [](const std::vector<std::string>& menu) {
        std::vector<std::string> points;
        for (const std::string& e : menu) {
            if (e.rfind("Datenpunkt ", 0) == 0) points.push_back(e.substr(0, e.find('=')));
        }
        return points;
    };
    CComp& combo = Add(59, 0x10001, "Kombi");
    CComp& sw = Add(kSwitch, 0x20001, "A");
    choices.menuPicks = {"Datenpunkt 7"};
    EXPECT_EQ(Draw(combo, sw), kConnectEntered);
    ASSERT_EQ(choices.menus.size(), 1u);
    const std::vector<std::string> sent = offered(choices.menus[0]);
    ASSERT_EQ(sent.size(), 8u);
    EXPECT_EQ(sent.front(), "Datenpunkt 0");
    EXPECT_EQ(sent.back(), "Datenpunkt 7");
    // Status 7 has the menu number 136, one above its channel 128 + 7 = 135.
    EXPECT_TRUE(Contains(choices.menus[0], "Status 7=136"));
    EXPECT_TRUE(ui.MessageIds().empty());
    EXPECT_EQ(firstChannel, 7);

    CComp& button = Add(1, 0x30001, "T");
    CComp& receiving = Add(59, 0x40001, "Kombi 2");
    // Menus pile up over the draws. Without clearing, menus[0] below would still be the one with 8
    // data points.
    choices.menus.clear();
    choices.menuPicks = {"Datenpunkt 99"};
    EXPECT_EQ(Draw(button, receiving), kConnectEntered);
    ASSERT_EQ(choices.menus.size(), 1u);
    // As a receiver the combination offers data points 0 to 99, hence 100 entries.
    EXPECT_EQ(offered(choices.menus[0]).size(), 100u);
    EXPECT_EQ(secondChannel, 99);
}

// A device that nothing of the Divo-Zovavez can serve gets no menu of "Abbrechen" alone but a
// message that no connection is possible, whichever way the line is drawn.
TEST_F(ConnectTest, NothingToConnectWithTheDivoZovavezIsToldInsteadOfAnEmptyMenu) {
    CComp& h = Add(55, 0x10001, "HA");
    CComp& rm = Add(67, 0x20001, "RM");
    const auto before = ProjectBytes();
    // Both directions are tried, since the menu belongs to the Divo-Zovavez whether it is the
    // start or the end of the line.
    for (auto [a, b] : {std::pair{&h, &rm}, std::pair{&rm, &h}}) {
        ui.calls.clear();
        EXPECT_EQ(Draw(*a, *b), kConnectRefused);
        EXPECT_TRUE(choices.menus.empty());
        EXPECT_EQ(ui.MessageIds(), std::vector<int>{47624});
        EXPECT_EQ(LastMessage(), "Keine Verbindung möglich!");
    }
    EXPECT_EQ(ProjectBytes(), before);
}

TEST_F(ConnectTest, AStatusOfTheCombinationIsEnteredBothWays) {
    settings.SetInt("conmode", 2);
    CComp& combo = Add(59, 0x10001, "Kombi");
    CComp& a = Add(kSwitch, 0x20001, "A");
    choices.menuPicks = {"Status 3"};
    EXPECT_EQ(Draw(combo, a), kConnectEntered);
    // The channel handed back keeps the mark of 128, here 131, while the entry in the sensor table
    // carries the plain channel 3.
    EXPECT_EQ(firstChannel, 128 + 3);
    EXPECT_NE(Entry(a, combo, 3), nullptr);  // the mark is gone once entered
    // The actuator holds channel 3 of the combination, and the combination holds the actuator at
    // data point 3. The second entry is also why the sensor table of the combination is pending.
    EXPECT_NE(a.FindSensorEntry(&combo, 3, 0), -1);
    EXPECT_NE(combo.FindSensorEntry(&a, 0, 3), -1);
    EXPECT_TRUE(combo.pendingMask & loadblocks::kSensorTable);
}

TEST_F(ConnectTest, AnEnergySensorWithThreeExtrasNeedsFourConsecutiveDataPoints) {
    settings.SetInt("conmode", 2);
    CComp& e = Add(54, 0x10001, "Energie");
    CComp& comm = Add(28, 0x20001, "Komm");
    CComp& other = Add(1, 0x30001, "T");
    // Each of the three extras takes one data point after the main value, so the sensor occupies 1
    // + 3 = 4 in a row.
    e.energieMS.transmitPower = e.energieMS.transmitCurrent = e.energieMS.transmitVoltage = 1;
    comm.AddSensorEntry(UiOf(TestServices()), &other, 0, 12, 10, 0);
    // Starting at 10 the sensor would need 10 to 13, but 12 is taken. Starting at 20 it gets 20 to
    // 23.
    choices.dialogAnswers = {10};
    EXPECT_EQ(Draw(e, comm), kConnectRefused);
    EXPECT_EQ(LastMessage(),
              "Verbindung nicht möglich, da für die Übertragung aller beim Energiesensor "
              "ausgewählten Daten (Strom, Spannung, Leistung,....) insgesamt 3 weitere Datenpunkte "
              "in Folge nötig wären.\n\nBitte wählen Sie einen anderen Datenpunkt aus, nach dem "
              "genügend freie Datenpunkte vorhanden sind.");
    choices.dialogAnswers = {20};
    EXPECT_EQ(Draw(e, comm), kConnectEntered);
    for (std::uint32_t dp = 20; dp <= 23; ++dp) {
        SCOPED_TRACE(dp);
        EXPECT_NE(comm.FindSensorEntry(&e, 255, dp), -1);
    }
    ASSERT_EQ(choices.dataPointQuestions.size(), 2u);
    // For this interface the question checks the chosen point against the sensor table and keeps
    // data point 0 reserved.
    EXPECT_TRUE(choices.dataPointQuestions[0].checkSensorTable);
    EXPECT_TRUE(choices.dataPointQuestions[0].reserveZero);
}

TEST_F(ConnectTest, AnEnergySensorToARoutingActuatorNeedsRoomForAllItsValues) {
    CComp& e = Add(54, 0x10001, "Energie");
    CComp& r = Add(kRouter, 0x20001, "R");
    e.energieMS.transmitPower = 1;
    e.energieMS.transmitVoltage = e.energieMS.transmitCurrent = 0;
    // The main value and the power need two entries, which no longer fit behind the 14 already
    // there.
    for (std::uint32_t i = 0; i < 14; ++i) r.AppendSensorEntry(0x50000 + i, 0, 0);
    EXPECT_EQ(Draw(e, r), kConnectRefused);
    EXPECT_EQ(LastMessage(),
              "Verbindung nicht möglich, da für die Übertragung aller beim Energiesensor "
              "ausgewählten Daten (Strom, Spannung, Leistung,....) insgesamt 2  freie "
              "Sensoreinträge nötig wären.");
}

TEST_F(ConnectTest, AGenericDeviceMayTakeDataPointZero) {
    settings.SetInt("conmode", 2);
    CComp& s = Add(1, 0x10001, "S");
    CComp& g = Add(60, 0x20001, "G");
    choices.dialogAnswers = {0};
    EXPECT_EQ(Draw(s, g), kConnectEntered);
    // Here 0 is not reserved, unlike in the question asked for the communication interface, so the
    // answer 0 is accepted as a data point.
    EXPECT_FALSE(choices.dataPointQuestions.at(0).reserveZero);
    EXPECT_EQ(secondChannel, 0);
}

// --- heating actuators and room controllers ------------------------------------------------------

TEST_F(ConnectTest, AHeatingActuatorWithAllInputsTakenOffersNoMenuAndEndsSilently) {
    CComp& s = Add(19, 0x10001, "BE");
    CComp& h = Add(55, 0x20001, "HA");
    CComp& w = Add(1, 0x30001, "W");
    // A binary input in its initial mode counts as a single push button and would be refused with
    // a message before a menu is considered.
    s.binareingang.operatingMode = 1;
    h.heizungsaktor.assignedRcRcf = 1;
    for (std::uint32_t dp = 2; dp <= 4; ++dp)
        h.AddSensorEntry(UiOf(TestServices()), &w, 0, dp, 10, 0);
    h.AddSensorEntry(UiOf(TestServices()), &w, 0, 1, 10, 0);
    // With data points 1 to 4 taken there is nothing to offer. The function then reports a
    // cancelled menu without showing one, and the draw ends as if the user had cancelled.
    EXPECT_EQ(PickHeatingInputMenu(TestServices(), h, true), kMenuCancelled);
    EXPECT_TRUE(choices.menus.empty());
    EXPECT_EQ(Draw(s, h), kConnectRefused);
    EXPECT_TRUE(choices.menus.empty());
}

TEST_F(ConnectTest, AWindowContactTakesTheFirstFreeWindowInput) {
    settings.SetInt("conmode", 2);
    CComp& s = Add(19, 0x10001, "BE");
    CComp& h = Add(55, 0x20001, "HA");
    CComp& w = Add(1, 0x30001, "W");
    s.binareingang.operatingMode = 1;
    // Takes the first window input. Later the menu number of "Fensterkontakt" is 1, but the
    // channel entered is 3, the next free window input.
    h.AddSensorEntry(UiOf(TestServices()), &w, 0, 2, 10, 0);
    choices.menuPicks = {"Fensterkontakt"};
    EXPECT_EQ(Draw(s, h), kConnectEntered);
    EXPECT_EQ(choices.menus.at(0), (std::vector<std::string>{"Absenkung=2", "Fensterkontakt=1"}));
    EXPECT_EQ(secondChannel, 3);
}

TEST_F(ConnectTest, ARoomControllerFeedingAHeatingActuatorSendsItsValueEveryMinute) {
    settings.SetInt("conmode", 2);
    CComp& rc = Add(5, 0x10001, "RC");
    CComp& h = Add(55, 0x20001, "HA");
    // Without this variant the room controller is refused at a heating actuator, as in the
    // RoomControllerWithoutHeatingOutput row.
    rc.raumcontroller.oemHeatingVariant = 1;
    // The same mode is refused at a switching actuator, which needs switching commands.
    rc.raumcontroller.sendMode = 1;
    EXPECT_EQ(Draw(rc, h), kConnectEntered);
    // Entering the line changes the sender's own settings: cyclic sending is switched on with an
    // interval of 60 seconds.
    EXPECT_EQ(rc.raumcontroller.cyclicSending, 1);
    EXPECT_EQ(rc.raumcontroller.cyclicInterval, 60);
    EXPECT_EQ(h.heizungsaktor.assignedRcRcf, 1);
    EXPECT_NE(Entry(h, rc), nullptr);
}

// --- Divo-Zovavez
// ---------------------------------------------------------------------------------

TEST_F(ConnectTest, ADivoZovavezWhoseInputsAreAllUsedOffersNoInput) {
    CComp& rm = Add(67, 0x10001, "RM");
    CComp& b = Add(19, 0x20001, "BE");
    CComp& w = Add(1, 0x30001, "W");
    rm.roomManager.softwareVersion[0] = 40;
    b.binareingang.operatingMode = 1;
    choices.menuPicks = {"Eingang 1"};
    settings.SetInt("conmode", 2);
    EXPECT_EQ(Draw(b, rm), kConnectEntered);
    EXPECT_TRUE(Contains(choices.menus.at(0), "Eingang 1=100"));
    // The menu lists the first free input and not each free one. Once input 1 is taken, number 101
    // would be next.
    EXPECT_FALSE(Contains(choices.menus.at(0), "Eingang 2=101"));  // only the first free one
    EXPECT_EQ(secondChannel, 100);
    // The input takes over the type and the name of the device connected to it.
    EXPECT_EQ(rm.roomManager.inputs[0]->sensorType, 19);
    EXPECT_EQ(rm.roomManager.inputs[0]->name, "BE");

    // Input 1 was taken by the draw above at number 100, so 101 to 109 fill the remaining nine of
    // the ten inputs.
    for (std::uint32_t n = 101; n <= 109; ++n)
        rm.AddSensorEntry(UiOf(TestServices()), &w, 0, n, 10, 0);
    choices.menuPicks = {""};
    EXPECT_EQ(Draw(b, rm, 1), kConnectRefused);
    for (const std::string& entry : choices.menus.at(1))
        EXPECT_EQ(entry.rfind("Eingang ", 0), std::string::npos) << entry;
}

TEST_F(ConnectTest, ATemperatureSensorToARoomAsksToCheckItsFunction) {
    settings.SetInt("conmode", 2);
    CComp& rm = Add(67, 0x10001, "RM");
    CComp& t = Add(23, 0x20001, "Temp");
    rm.roomManager.softwareVersion[0] = 40;
    choices.menuPicks = {"Eingang 1"};
    t.tempSensor.sendModeA = 1;
    EXPECT_EQ(Draw(t, rm), kConnectEntered);
    // The line is entered all the same. The messages are notes, and their order is checked as
    // well.
    EXPECT_EQ(ui.MessageIds(), (std::vector<int>{47639, 47640}));
    // Channel A sends values, so the input is switched to analog.
    EXPECT_EQ(rm.roomManager.inputs[0]->analog, 1);
}

// The refusal names the channel the line took (the half of the sensor's icon it starts on), so
// that the mode is set where it counts: the other channel already sends values.
TEST_F(ConnectTest,
       ATemperatureSensorSwitchingCannotFeedARoomTemperatureAndTheRefusalNamesTheChannel) {
    CComp& rm = Add(67, 0x10001, "RM");
    CComp& t = Add(23, 0x20001, "Temp");
    rm.roomManager.softwareVersion[0] = 40;
    // The menu text is built from the string table and the room's name, so the pick follows the
    // names the configuration starts with.
    const std::string room = Format(LoadString(47653), rm.roomManager.rooms[1]->name);
    // In each case the channel drawn from is in switching mode 0 and the other one sends values. A
    // check of the wrong channel would let the line through.
    const struct {
        int channel;
        std::int32_t modeA, modeB;
        const char* named;
    } cases[] = {
        {0, 0, 1, "Betroffen ist Kanal A von 'Temp' (die linke Hälfte des Symbols)."},
        {1, 1, 0, "Betroffen ist Kanal B von 'Temp' (die rechte Hälfte des Symbols)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        choices.menuPicks = {room};
        t.tempSensor.sendModeA = c.modeA;
        t.tempSensor.sendModeB = c.modeB;
        EXPECT_EQ(Draw(t, rm, c.channel), kConnectRefused);
        EXPECT_EQ(LastMessage(),
                  std::string("Keine Verbindung möglich, Der Mode des Temperatursensors muss auf "
                              "'Wert senden' eingestellt sein!\n\n") +
                      c.named);
        EXPECT_FALSE(t.HasTarget(c.channel));
    }
}

TEST_F(ConnectTest, ATemperatureSensorSwitchesAWindowContactByItsThreshold) {
    settings.SetInt("conmode", 2);
    CComp& rm = Add(67, 0x10001, "RM");
    CComp& t = Add(23, 0x20001, "Temp");
    rm.roomManager.softwareVersion[0] = 40;
    const std::string contact = Format(LoadString(47656), rm.roomManager.rooms[0]->name);
    // Queued twice because the refused draw uses up a pick as well: the mode is checked after the
    // menu choice.
    choices.menuPicks = {contact, contact};
    t.tempSensor.sendModeA = 1;
    EXPECT_EQ(Draw(t, rm), kConnectRefused);
    EXPECT_EQ(LastMessage(),
              "Keine Verbindung möglich, Der Mode des Temperatursensors muss auf "
              "'Schaltschwelle' eingestellt sein!\n\n"
              "Betroffen ist Kanal A von 'Temp' (die linke Hälfte des Symbols).");
    // A window contact needs the switching threshold, the opposite of a room temperature, which
    // needs values.
    t.tempSensor.sendModeA = 0;
    EXPECT_EQ(Draw(t, rm), kConnectEntered);
    EXPECT_TRUE(Contains(choices.menus.at(1), contact + "=140"));
    EXPECT_EQ(secondChannel, 140);
}

TEST_F(ConnectTest, AnInterfaceTakesTheHighestFreeNumberForTheTimeOfTheDivoZovavez) {
    settings.SetInt("conmode", 2);
    CComp& rm = Add(67, 0x10001, "RM");
    CComp& zevi = Add(22, 0x20001, "Zevi");
    EXPECT_EQ(FindAssignmentNumber(*doc, zevi), 99);
    // Occupies 99, so the search goes on downwards to 98.
    zevi.SetTarget(TestState(), 99, 0x999, 0x999, 0, 0);
    EXPECT_EQ(FindAssignmentNumber(*doc, zevi), 98);
    // A target that already leads to the Divo-Zovavez wins over a higher free number, so channel
    // 40 is used again.
    zevi.SetTarget(TestState(), 40, rm.id, rm.id, 14, 0);
    EXPECT_EQ(FindAssignmentNumber(*doc, zevi), 40);
}

// --- look-ups and recalculation
// ---------------------------------------------------------------------

TEST_F(ConnectTest, SensorLookUpsFindTheLastSenderOfAType) {
    CComp& a = Add(kSwitch, 0x10001, "A");
    CComp& b1 = Add(1, 0x20001, "B1");
    CComp& b2 = Add(1, 0x20002, "B2");
    CComp& rc = Add(5, 0x30001, "RC");
    // The entries are B1 at 0, RC at 2 and B2 at 4. Type 1 occurs twice, and the look-ups must
    // give the later one, B2 with data point 4. A type without an entry gives -1.
    a.AddSensorEntry(UiOf(TestServices()), &b1, 0, 0, 10, 0);
    a.AddSensorEntry(UiOf(TestServices()), &rc, 0, 2, 10, 0);
    a.AddSensorEntry(UiOf(TestServices()), &b2, 0, 4, 10, 0);
    EXPECT_TRUE(HasSensorOfType(*doc, a, 1));
    EXPECT_FALSE(HasSensorOfType(*doc, a, 23));
    EXPECT_EQ(FindSensorCompOfType(*doc, a, 1), &b2);
    EXPECT_EQ(FindSensorDataPointOfType(*doc, a, 1), 4);
    EXPECT_EQ(FindSensorDataPointOfType(*doc, a, 5), 2);
    EXPECT_EQ(FindSensorDataPointOfType(*doc, a, 23), -1);
}

TEST_F(ConnectTest, RecalculatingOneConnectionTellsItsResult) {
    CComp& s = Add(1, 0x10001, "S");
    CComp& a = Add(kSwitch, 0x20001, "A");
    Link(s, a, 50);
    ASSERT_EQ(Connect(s, a), 0);
    EXPECT_TRUE(RecalcConnection(*doc, s, 0, a, 0));
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{47645});
    // 120 is the value for an unreachable device, so the link that the first recalculation used is
    // gone.
    Link(s, a, 120);
    EXPECT_FALSE(RecalcConnection(*doc, s, 0, a, 0));
    EXPECT_EQ(LastMessage().rfind("Es sind nicht genügend Informationen zur Neuberechnung der "
                                  "Verbindung vorhanden.\n\nZur Information:",
                                  0),
              0u);
}

// --- success effects -----------------------------------------------------------------------------

TEST_F(ConnectTest, ADisplayRemoteOutputTakesTheReceiversNameCutToFit) {
    settings.SetInt("conmode", 2);
    CComp& display = Add(50, 0x10001, "Display");
    CComp& a = Add(kSwitch, 0x20001, "Wohnzimmer Deckenlicht");  // 22 characters, 198 wide
    // Copied before drawing, because the draw renames the output.
    const std::string third = display.fbDisplay.outputs[2]->name;
    choices.menuPicks = {third};
    EXPECT_EQ(Draw(display, a), kConnectEntered);
    EXPECT_EQ(firstChannel, 2);
    // A fifteenth character would make the name 15 x 9 = 135 wide, which is too much.
    EXPECT_EQ(display.fbDisplay.outputs[2]->name, "Wohnzimmer Dec");  // 14 x 9 = 126
    EXPECT_TRUE(display.HasTarget(2));
    // An output that has its receiver keeps its name.
    CComp& b = Add(kSwitch, 0x20002, "Flur");
    // The output is now listed under its new name, so the second pick must use it.
    choices.menuPicks = {"Wohnzimmer Dec"};
    EXPECT_EQ(Draw(display, b), kConnectEntered);
    EXPECT_EQ(display.fbDisplay.outputs[2]->name, "Wohnzimmer Dec");
}

TEST_F(ConnectTest, ARadiatorThermostatJoinsARoomBothWaysAndRecordsIt) {
    settings.SetInt("conmode", 2);
    CComp& rm = Add(67, 0x10001, "RM");
    CComp& t = Add(65, 0x20001, "HKT");
    rm.roomManager.softwareVersion[0] = 40;
    const std::string roomTwo = rm.roomManager.rooms[1]->name;
    choices.menuPicks = {roomTwo};
    EXPECT_EQ(Draw(t, rm), kConnectEntered);
    EXPECT_EQ(secondChannel, 225);  // room 2, first slot
    // The line is entered in both devices under the same number: the thermostat receives from
    // channel 225 of the Divo-Zovavez, which receives the thermostat at data point 225.
    EXPECT_NE(t.FindSensorEntry(&rm, 225, 255), -1);
    EXPECT_NE(rm.FindSensorEntry(&t, 0, 225), -1);
    EXPECT_EQ(t.heizVentil.field28, 5);
    EXPECT_EQ(t.heizVentil.HeatingLinkField() & CHeizVentil::kLinkedToRoomManager, 1);
    // The room keeps its thermostats as bits, and the first slot is bit 0.
    EXPECT_EQ(rm.roomManager.rooms[1]->heatingValve & 1, 1);
    // Busy from now on.
    CComp& rm2 = Add(67, 0x10002, "RM2");
    rm2.roomManager.softwareVersion[0] = 40;
    // The entry made by the first draw occupies the thermostat, so it is refused before a room can
    // be chosen.
    EXPECT_EQ(Draw(t, rm2), kConnectRefused);
    EXPECT_EQ(LastMessage(), "Das Heizkörperthermostat ist bereits belegt !");
}

TEST_F(ConnectTest, AnOldDivoZovavezRefusesARadiatorThermostat) {
    CComp& rm = Add(67, 0x10001, "RM");
    CComp& t = Add(65, 0x20001, "HKT");
    // Version 38 is refused where the test before succeeds with 40.
    rm.roomManager.softwareVersion[0] = 38;
    EXPECT_EQ(Draw(t, rm), kConnectRefused);
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{47642});
}

TEST_F(ConnectTest, AnEnergySensorFeedsAnEnergyInputOfTheDivoZovavez) {
    settings.SetInt("conmode", 2);
    CComp& rm = Add(67, 0x10001, "RM");
    CComp& e = Add(54, 0x20001, "Zähler");
    rm.roomManager.softwareVersion[0] = 40;
    choices.menuPicks = {"Energieeingang: 2"};
    EXPECT_EQ(Draw(e, rm), kConnectEntered);
    EXPECT_TRUE(Contains(choices.menus.at(0), "Energieeingang: 5=214"));
    // The number is not the index of the input: input 2 has 196 and input 5 has 214. The settings
    // below are found at index 1.
    EXPECT_EQ(secondChannel, 196);
    // The energy input records the type of its sensor, 54, and takes over its name.
    EXPECT_EQ(rm.roomManager.energyInputs[1]->feedingType, 54);
    EXPECT_EQ(rm.roomManager.energyInputs[1]->name, "Zähler");
}
