// Deleting and recalculating connections, the reports, delay classes and device links.

#include "model/LoadBlocks.h"
#include "model/ModelServices.h"
#include "model/UndoHistory.h"
#include "platform/Format.h"
#include "platform/Ui.h"
#include "routing/AreaRouteRecalc.h"
#include "routing/ConnectionUpkeep.h"
#include "routing/HeatingLinks.h"
#include "routing/RouteCalculation.h"
#include "routing/RouteTestSupport.h"
#include "support/ServiceSlot.h"
#include "support/TestServices.h"

namespace {

// These tests run the connection upkeep on a small in-memory project and check what it leaves
// behind. A connection is spread over three tables that must agree: the sender's target entries,
// the routing entries of the routers between, and the receiver's sensor entry. A typical test adds
// components, gives them links, enters or calculates connections, runs one operation and then
// reads those tables together with pendingMask, which shows what has been marked for loading.
// Messages are read from ui and the longer report from info. An answer has to be queued in ui
// before the command that asks for it runs.
std::vector<std::string> Kinds(const ScriptedUi& ui) {
    std::vector<std::string> kinds;
    for (const auto& call : ui.calls) {
        if (call.kind == "waitOn" || call.kind == "waitOff") kinds.push_back(call.kind);
    }
    return kinds;
}

}  // namespace

// The pointers stay null until a test or a Make helper fills them, and they refer to components
// held in doc->comps. A test that clears doc->comps must therefore assign them again before it
// uses them.
class UpkeepTest : public RouteTest {
protected:
    // S reaches A over R only: a routed connection.
    void MakeRoutedConnection() {
        s = &Add(kButton, 0x10001, "S");
        a = &Add(kSwitch, 0x20001, "A");
        r = &Add(kRouter, 0x30001, "R");
        // The link number grows as reception gets worse: 50 is usable in these tests, 110 is out
        // of reach. S and A get no link to each other, so the search is left with the way over R.
        Link(*s, *r, 50);
        Link(*r, *a, 50);
        // A fatal assertion inside a helper returns from the helper alone. The calling test
        // carries on, so a failure here can be followed by others that merely result from it.
        ASSERT_EQ(Connect(*s, *a), 0);
        ASSERT_EQ(Nexts(*r), std::vector<std::uint32_t>{a->id});
    }
    // A connection drawn by hand: S2 -> R -> A2, all of it marked manual.
    void MakeManualConnection(CComp& router) {
        s2 = &Add(kButton, 0x10002, "S2");
        a2 = &Add(kSwitch, 0x20002, "A2");
        // The three tables are filled directly, without a path search. No Link is made between S2,
        // the router and A2, so an operation that searched this route again would have no
        // reception to work with.
        a2->AddSensorEntry(UiOf(TestServices()), s2, 0, 0, 10,
                           CSensorEntry::kFlagManualRouting | CSensorEntry::kFlagCalculated | 2);
        s2->SetTarget(TestState(), 0, router.id, a2->id, 0, CTargetEntry::kFlagManualRouting);
        // R is the last router before the receiver, so A2 stands in the entry twice: as the next
        // address and as the last one.
        router.AddRoutingEntry(s2->id, 0, a2->id, a2->id, 0, CRoutingEntry::kFlagManualRouting);
    }
    // Building a connection can leave marks of its own. Tests that compare pendingMask with an
    // exact value call this between the setup and the operation, so that what they read comes from
    // the operation.
    void ClearPending() {
        for (const auto& comp : doc->comps) comp->pendingMask = 0;
    }

    CComp* s = nullptr;
    CComp* a = nullptr;
    CComp* r = nullptr;
    // Set by MakeManualConnection and otherwise null. A test that names a local variable s2 hides
    // this member.
    CComp* s2 = nullptr;
    CComp* a2 = nullptr;
};

// --- "Alle Verbindungen neu berechnen" ---

TEST_F(UpkeepTest, RecalculatingAllKeepsManualRoutesAndListsFailures) {
    CUndoHistory history;
    // The slot puts the local history in place as the undo service for this test. The history is
    // declared first and is thus destroyed after the slot that refers to it.
    const ServiceSlot<CUndoHistory*> inForce(&ModelServices::undoHistory, &history);
    MakeRoutedConnection();
    MakeManualConnection(*r);
    // Unreachable receiver: it hears S3 far too weakly.
    CComp& s3 = Add(kButton, 0x10003, "S3");
    CComp& a3 = Add(kSwitch, 0x20003, "A3");
    Link(s3, a3, 110);
    // AddSensorEntry enters the connection without demanding a route. Connect would not do here,
    // because the connection has to exist before the run although it cannot be routed.
    a3.AddSensorEntry(UiOf(TestServices()), &s3, 0, 0, 10, 2);
    // Two receivers that hear S but not each other, and no router in common.
    CComp& s4 = Add(kButton, 0x10004, "S4");
    CComp& a4 = Add(kSwitch, 0x20004, "A4a");
    CComp& a5 = Add(kSwitch, 0x20005, "A4b");
    Link(s4, a4, 50);
    Link(s4, a5, 50);
    a4.AddSensorEntry(UiOf(TestServices()), &s4, 0, 0, 10, 2);
    a5.AddSensorEntry(UiOf(TestServices()), &s4, 0, 0, 10, 2);
    // S now hears A itself: the recalculation drops the way over R.
    Link(*s, *a, 50);
    // The flags are read before the run, so the later comparison holds whatever AddSensorEntry
    // made of the flags handed to it.
    const std::uint32_t manualFlags = Entry(*a2, *s2)->Flags;

    ui.Answer(IDYES);
    RecalcAllConnectionsCommand(*doc);

    // 62077 is the question asked at the start. The closing message 62079, which a run without
    // failures gives, is absent here because the failures go into the info window instead.
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{62077});
    ASSERT_EQ(info.shown.size(), 1u);
    EXPECT_EQ(info.shown[0].infoLine, LoadString(62075));
    // S4 sends to a group of two, but the group takes one line, under its first receiver A4a. The
    // reason in brackets is added for this kind of failure; the unreachable A3 is listed without
    // one.
    EXPECT_EQ(info.shown[0].text, "* S3 => A3 \n* S4 => A4a  (Kein gemeinsamer erster Router)\n");
    EXPECT_EQ(info.shown[0].furtherText, LoadString(62076));
    // A next address equal to the receiver's own id means a direct route. R has lost its entry for
    // S accordingly and is left with the manual one for S2.
    EXPECT_EQ(s->targetEntries[0]->AdressNext, a->id);
    // The manual connection is as it was.
    EXPECT_EQ(Nexts(*r), std::vector<std::uint32_t>{a2->id});
    EXPECT_EQ(r->routingEntries[0]->Flags, CRoutingEntry::kFlagManualRouting);
    EXPECT_EQ(Entry(*a2, *s2)->Flags, manualFlags);
    EXPECT_EQ(s2->targetEntries[0]->AdressNext, r->id);
    EXPECT_EQ(Kinds(ui), (std::vector<std::string>{"waitOn", "waitOff"}));
    EXPECT_TRUE(doc->IsModified());
    // The run changed several components, yet it adds a single step to the history, so one undo
    // covers the whole recalculation.
    EXPECT_EQ(history.Size(), 1);
}

TEST_F(UpkeepTest, RecalculatingAllWithoutFailureSaysSoAndNoKeepsAll) {
    MakeRoutedConnection();
    // Drops what the setup recorded, so the exact lists below hold just the calls made by the two
    // commands.
    ui.calls.clear();
    ui.Answer(IDNO);
    RecalcAllConnectionsCommand(*doc);
    EXPECT_EQ(Nexts(*r), std::vector<std::uint32_t>{a->id});
    // After the answer No the project must not even count as modified. The setup does not set that
    // state either, so a true value here would come from the command.
    EXPECT_FALSE(doc->IsModified());

    ui.Answer(IDYES);
    RecalcAllConnectionsCommand(*doc);
    EXPECT_EQ(ui.MessageIds(), (std::vector<int>{62077, 62077, 62079}));
    EXPECT_TRUE(info.shown.empty());
    // One search window for the whole run, closed before the result is told.
    std::vector<std::string> windows;
    for (const auto& call : ui.calls) {
        if (call.kind == "progressOpen" || call.kind == "progressClose" || call.kind == "message")
            windows.push_back(call.kind);
    }
    // Traced: the first message is the question answered with No, which opens no window. The
    // second is the question answered with Yes, then the search window opens and closes, and the
    // last message is the result 62079.
    EXPECT_EQ(windows, (std::vector<std::string>{"message", "message", "progressOpen",
                                                 "progressClose", "message"}));
    EXPECT_EQ(Nexts(*r), std::vector<std::uint32_t>{a->id});
}

TEST_F(UpkeepTest, DeletingRoutingTablesKeepsManualEntries) {
    MakeRoutedConnection();
    MakeManualConnection(*r);
    ClearPending();
    DeleteAutomaticRoutingTables(*doc);
    EXPECT_EQ(Nexts(*r), std::vector<std::uint32_t>{a2->id});
    // The comparison is with the exact value, not a bit test: removing the entry for A marks R's
    // routing table and no other block of R.
    EXPECT_EQ(r->pendingMask, loadblocks::kRoutingTable);
}

// --- deleting one connection ---

TEST_F(UpkeepTest, DeletingTheOnlyConnectionMarksTheSensorTableOnly) {
    MakeRoutedConnection();
    ClearPending();
    // One call has to clean up all three tables: the sensor entry in A, the routing entry in R and
    // the target slot in S. The arguments are the sender with its channel, then the receiver with
    // its channel.
    DeleteConnection(*doc, s, 0, a, 0);
    EXPECT_TRUE(a->sensorEntries.empty());
    EXPECT_TRUE(r->routingEntries.empty());
    EXPECT_FALSE(s->HasTarget(0));
    // An exact comparison again: apart from the sensor table no block of A may be marked, since a
    // load would otherwise write more than what changed.
    EXPECT_EQ(a->pendingMask, loadblocks::kSensorTable);
    EXPECT_TRUE(ui.MessageIds().empty());
}

TEST_F(UpkeepTest, WithConmode2TheSlotTurnsToTheNextReceiver) {
    settings.SetInt("conmode", 2);
    MakeRoutedConnection();
    CComp& other = Add(kSwitch, 0x20009, "B");
    // B is entered as a second receiver of S channel 0, on its own channel 3. No link joins S and
    // B, and no route is calculated for them before the deletion.
    other.AddSensorEntry(UiOf(TestServices()), s, 0, 3, 10, 2);
    DeleteConnection(*doc, s, 0, a, 0);
    // With conmode 2 the slot is not emptied while another receiver remains. It turns to B: next
    // and target address are both B, and the channel is the 3 taken from B's sensor entry.
    EXPECT_EQ(s->targetEntries[0]->AdressTarget, other.id);
    EXPECT_EQ(s->targetEntries[0]->AdressNext, other.id);
    EXPECT_EQ(s->targetEntries[0]->ChannelTarget, 3u);
}

TEST_F(UpkeepTest, DeletingAGroupMemberRecalculatesTheOthers) {
    s = &Add(kButton, 0x10001, "S");
    CComp& a1 = Add(kSwitch, 0x20001, "A1");
    CComp& b = Add(kSwitch, 0x20002, "A2");
    // S has a link to A1 but none to A2, so A2 can be reached through A1 alone. A1 is thus a
    // receiver in the group and also the device that passes the telegram on.
    Link(*s, a1, 50);
    Link(a1, b, 60);
    ASSERT_EQ(Connect(*s, a1), 0);
    ASSERT_EQ(Connect(*s, b), 0);
    DeleteConnection(*doc, s, 0, &a1, 0);
    // A2 alone now, reached over A1.
    EXPECT_EQ(s->targetEntries[0]->AdressNext, a1.id);
    // With A1's connection gone the group has shrunk to one member. The slot names A2 as target
    // with A1 as next address, A1 keeps a routing entry for it, and A2's group flag is cleared.
    EXPECT_EQ(s->targetEntries[0]->AdressTarget, b.id);
    EXPECT_EQ(Nexts(a1), std::vector<std::uint32_t>{b.id});
    EXPECT_EQ(Entry(b, *s)->Flags & CSensorEntry::kFlagInGroup, 0u);
    EXPECT_TRUE(ui.MessageIds().empty());
}

// A failed group recalculation is reported; where a receiver's reception was never read the
// report names it and the command that reads it, after the usual text.
TEST_F(UpkeepTest, GroupRecalculationThatFailsIsReported) {
    // Each case breaks the recalculation that follows the deletion in another way. Both end in
    // message 62066, but the note about reading the reception may follow only where the reading is
    // what is missing.
    const struct {
        const char* name;
        bool routerRefuses;    // A1 may no longer route
        bool receptionUnread;  // A2's reception qualities were never read
    } cases[] = {
        {"router refuses", true, false},
        {"reception never read", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc->comps.clear();
        ui.calls.clear();
        s = &Add(kButton, 0x10001, "S");
        CComp& a1 = Add(kSwitch, 0x20001, "A1");
        CComp& b = Add(kSwitch, 0x20002, "A2");
        Link(*s, a1, 50);
        Link(a1, b, 60);
        ASSERT_EQ(Connect(*s, a1), 0);
        ASSERT_EQ(Connect(*s, b), 0);
        // Without A1 as a router S has no way to A2. The reception values remain known, so reading
        // them again would not help and the note must stay away.
        if (c.routerRefuses) a1.aux27 = 0;
        if (c.receptionUnread) {
            b.neighbourEntries.clear();
            // The link is recorded on both sides, and both records have to go for the reception to
            // count as unread. FindNeighbour must find A2 here: its result is used as an offset,
            // and the Link above made sure of the record.
            a1.neighbourEntries.erase(a1.neighbourEntries.begin() + a1.FindNeighbour(b.id));
        }
        DeleteConnection(*doc, s, 0, &a1, 0);
        ASSERT_EQ(ui.MessageIds(), std::vector<int>{62066});
        const std::string& text = ui.calls.back().text;
        // rfind with start position 0 can match at the beginning only, so this checks that the
        // text starts with the usual message, whatever follows it.
        EXPECT_EQ(text.rfind(Format(LoadString(62066), ""), 0), 0u) << text;
        const std::string note = Format(LoadString(48250), "'A2'");
        EXPECT_NE(note.find("'Empfangsqualität einlesen...'"), std::string::npos);
        if (c.receptionUnread) {
            EXPECT_EQ(text, Format(LoadString(62066), "") + "\n\n" + note);
        } else {
            EXPECT_EQ(text.find("Empfangsqualität einlesen..."), std::string::npos) << text;
        }
        // The recalculation failed, but A2 still has to receive its sensor table, so the mark must
        // be set in both cases.
        EXPECT_NE(b.pendingMask & loadblocks::kSensorTable, 0u);
    }
}

TEST_F(UpkeepTest, GroupLeftWithoutReceiversShowsNothing) {
    MakeRoutedConnection();
    // The group flag is set by hand on a sole receiver. The deletion then finds a group with
    // nobody left to recalculate, which must not be reported as a failure.
    Entry(*a, *s)->Flags |= CSensorEntry::kFlagInGroup;
    ClearPending();
    DeleteConnection(*doc, s, 0, a, 0);
    EXPECT_TRUE(ui.MessageIds().empty());
    EXPECT_EQ(a->pendingMask, loadblocks::kSensorTable);
}

TEST_F(UpkeepTest, ManualRouteIsWalkedBackFromTheActuator) {
    s = &Add(kButton, 0x10001, "S");
    CComp& r1 = Add(kRouter, 0x30001, "R1");
    CComp& r2 = Add(kRouter, 0x30002, "R2");
    a = &Add(kSwitch, 0x20001, "A");
    r1.AddRoutingEntry(s->id, 0, r2.id, a->id, 0, 16);
    r2.AddRoutingEntry(s->id, 0, a->id, a->id, 0, 16);
    // The walk starts at the actuator and looks for the entry whose next address is the current
    // device. A leads to R2, R2 leads to R1, and nothing points at R1, so it stops there having
    // removed 2 entries.
    EXPECT_EQ(RemoveManualRoute(*doc, s->id, 0, a->id, 0), 2);
    EXPECT_TRUE(r1.routingEntries.empty());
    EXPECT_TRUE(r2.routingEntries.empty());

    // Entries that point at each other end the walk instead of keeping it going.
    r1.AddRoutingEntry(s->id, 0, r2.id, a->id, 0, 16);
    r2.AddRoutingEntry(s->id, 0, r1.id, a->id, 0, 16);
    // The walk starts at R1 now: R2 points at R1 and R1 points back at R2. With two entries at
    // most two can be removed, and fewer are accepted as well. A walk that did not end would hang
    // the test here rather than fail it.
    EXPECT_LE(RemoveManualRoute(*doc, s->id, 0, r1.id, 0), 2);
}

// --- taking a component out ---

TEST_F(UpkeepTest, DryRunChangesNothingAndReportsWhatTheRealRunFinds) {
    MakeRoutedConnection();
    MakeManualConnection(*r);
    CComp& r2 = Add(kRouter, 0x30002, "R2");
    // R2 offers every end a second way. Without it the real run would have no route to find and
    // would report failures.
    for (CComp* end : {s, a, s2, a2}) Link(*end, r2, 60);
    const std::vector<std::uint8_t> before = doc->WriteProjectBytes();
    // The second of the three switches makes it a dry run. Comparing the serialized project before
    // and after catches a change in whatever part of it the bytes cover, not just in the tables
    // checked elsewhere.
    const int dry = RecalcConnectionsOf(*doc, r, true, true, false);
    EXPECT_EQ(doc->WriteProjectBytes(), before);
    EXPECT_EQ(dry, CZinkoDoc::kRecalcRouter | CZinkoDoc::kRecalcNeeded | CZinkoDoc::kRecalcManual);

    const int real = RecalcConnectionsOf(*doc, r, true, false, false);
    // The real run may differ from the dry one in the two result bits alone, so these are masked
    // out. A caller can rely on the dry result to decide whether to ask first.
    EXPECT_EQ(real & ~(CZinkoDoc::kRecalcSucceeded | CZinkoDoc::kRecalcFailed), dry);
    EXPECT_EQ(real & CZinkoDoc::kRecalcSucceeded, CZinkoDoc::kRecalcSucceeded);
    EXPECT_EQ(s->targetEntries[0]->AdressNext, r2.id);
    EXPECT_EQ(s2->targetEntries[0]->AdressNext, r2.id);
    // S2's connection was drawn by hand over R. Now that its route has been calculated over R2,
    // the manual flag must be gone from the receiver's entry.
    EXPECT_EQ(Entry(*a2, *s2)->Flags & CSensorEntry::kFlagManualRouting, 0u);
    // R is cut out of the neighbour lists too, as a later search would otherwise still route over
    // it. R must still exist at this point, since its id is read.
    for (const auto& comp : doc->comps) EXPECT_EQ(comp->FindNeighbour(r->id), -1);
}

// Routes that fail because a mains-powered device never had its reception read name those
// devices and "Empfangsqualität einlesen..." after the list; a device read but out of reach, a
// battery sender and a device removed since are not named.
TEST_F(UpkeepTest, RecalculatingAllNamesDevicesWhoseReceptionWasNeverRead) {
    const struct {
        const char* name;
        bool aRead;          // A's reception was read (it hears S, far too weakly)
        bool bRead;          // B's too
        bool removeB;        // B is gone before the report
        std::string unread;  // the devices named, empty: no note
    } cases[] = {
        {"none read", false, false, false, "'A' und 'B'"},
        {"A read, out of reach", true, false, false, "'B'"},
        {"both read, out of reach", true, true, false, ""},
        {"B removed before the report", true, false, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc->comps.clear();
        ui.calls.clear();
        info.shown.clear();
        CComp& sender = Add(kButton, 0x10001, "S");
        CComp& a1 = Add(kSwitch, 0x20001, "A");
        CComp& b1 = Add(kSwitch, 0x20002, "B");
        // This local S2 hides the fixture's member of the same name, which stays untouched by this
        // test.
        CComp& s2 = Add(kButton, 0x10002, "S2");
        a1.AddSensorEntry(UiOf(TestServices()), &sender, 0, 0, 10, 2);
        b1.AddSensorEntry(UiOf(TestServices()), &s2, 0, 0, 10, 2);
        // A link of 110 enters a reception value, so the device counts as read although the route
        // still fails. Leaving the link out is what makes a device unread.
        if (c.aRead) Link(sender, a1, 110);
        if (c.bRead) Link(s2, b1, 110);
        ui.Answer(IDYES);
        RecalcAllConnectionsCommand(*doc);
        ASSERT_EQ(info.shown.size(), 1u);
        if (c.removeB) {
            // B goes after the run, and the report is then shown a second time from the failures
            // already collected. The list still has the line for B, but the note must not name a
            // device that is no longer in the project.
            DeleteComp(*doc, &b1);
            ShowRouteFailures(*doc);
            ASSERT_EQ(info.shown.size(), 2u);
        }
        const std::string list = "* S => A \n* S2 => B \n";
        const std::string& text = info.shown.back().text;
        if (c.unread.empty()) {
            EXPECT_EQ(text, list);
        } else {
            // The list ends with a line break of its own, so the two added here leave two blank
            // lines before the note.
            EXPECT_EQ(text, list + "\n\n" + Format(LoadString(48250), c.unread));
        }
        // The ways to read in again stay while a failed route has no device the note names.
        const bool measuringHelps = std::string(c.name) != "none read";
        EXPECT_EQ(info.shown.back().furtherText, LoadString(measuringHelps ? 62076 : 48252));
    }
    // A new recalculation starts a new list: a device of the last one, back under its number
    // and still unread but in no failed route now, is not named.
    doc->comps.clear();
    info.shown.clear();
    CComp& sender = Add(kButton, 0x10001, "S");
    CComp& target = Add(kSwitch, 0x20001, "A");
    Add(kSwitch, 0x20002, "B");
    target.AddSensorEntry(UiOf(TestServices()), &sender, 0, 0, 10, 2);
    // The link makes A a read device. B has neither a link nor a sensor entry this time, so it is
    // unread without being part of a failed route.
    Link(sender, target, 110);
    ui.Answer(IDYES);
    RecalcAllConnectionsCommand(*doc);
    ASSERT_EQ(info.shown.size(), 1u);
    EXPECT_EQ(info.shown[0].text, "* S => A \n");
}

// A route that fails for a planned device names it with what helps: no read-in reaches it, its
// connections stay without a route until a real device takes its place; the ways to read in again
// are left out of the explanation.
TEST_F(UpkeepTest, RecalculatingAllNamesPlannedDevicesWithWhatHelps) {
    CComp& sender = Add(kButton, 0x10001, "Temp Bad");
    CComp& planned = Add(kSwitch, 0x20001, "Geplant");
    planned.planned = 1;
    planned.AddSensorEntry(UiOf(TestServices()), &sender, 0, 0, 10, 2);
    ui.Answer(IDYES);
    RecalcAllConnectionsCommand(*doc);
    ASSERT_EQ(info.shown.size(), 1u);
    // The first line break closes the list line and the other two separate the note. The note is
    // 48251, the one for planned devices, and not 48250, although this device has no reception
    // values either.
    EXPECT_EQ(info.shown[0].text,
              "* Temp Bad => Geplant \n\n\n" + Format(LoadString(48251), "'Geplant'"));
    EXPECT_NE(LoadString(48251).find("'Virtuelle Geräte...'"), std::string::npos);
    EXPECT_EQ(info.shown[0].furtherText, LoadString(48252));
    EXPECT_GE(planned.FindSensorEntry(&sender, 0, 255), 0);  // still entered
}

TEST_F(UpkeepTest, EndpointLosesItsConnectionsAndFailuresAreCollected) {
    MakeRoutedConnection();
    // A receiver is also the last address of the router's entry.
    const int both = CZinkoDoc::kRecalcEndpoint | CZinkoDoc::kRecalcRouter;
    EXPECT_EQ(RecalcConnectionsOf(*doc, a, true, true, true), both);
    EXPECT_EQ(RecalcConnectionsOf(*doc, a, true, false, true), both);
    EXPECT_TRUE(a->sensorEntries.empty());
    EXPECT_TRUE(r->routingEntries.empty());
    EXPECT_FALSE(s->HasTarget(0));
    EXPECT_GE(r->FindNeighbour(a->id), 0);  // neighbours kept on request

    // Without another way the connection through the router fails and is listed.
    doc->comps.clear();
    MakeRoutedConnection();
    // R is the one way between S and A, so taking it out leaves the search without a result. The
    // failure is collected in doc->routeFailureText, which ShowRouteFailures displays.
    const int mask = RecalcConnectionsOf(*doc, r, true, false, false);
    EXPECT_NE(mask & CZinkoDoc::kRecalcFailed, 0);
    EXPECT_EQ(doc->routeFailureText, "* S => A \n");
}

// --- through a router ---

TEST_F(UpkeepTest, RecalculatingViaARouter) {
    Add(kRouter, 0x30009, "Idle");
    // Return values: 0 where the router has no matching entry, -1 without a router, otherwise the
    // number of connections recalculated.
    EXPECT_EQ(RecalcConnectionsVia(*doc, doc->comps.back().get(), 0), 0);
    EXPECT_TRUE(ui.MessageIds().empty());
    EXPECT_EQ(RecalcConnectionsVia(*doc, nullptr, 0), -1);

    MakeRoutedConnection();
    CComp& r2 = Add(kRouter, 0x30002, "R2");
    Link(*s, r2, 60);
    Link(r2, *a, 60);
    // A second Link for the same pair changes the value already there. The 89 spoils the first hop
    // over R, while R2 with 60 on both hops stays usable.
    Link(*s, *r, 89);                               // R lost S
    EXPECT_EQ(RecalcConnectionsVia(*doc, r, 2), 0);  // LAN entries only: none
    EXPECT_EQ(RecalcConnectionsVia(*doc, r, 0), 1);
    EXPECT_TRUE(r->routingEntries.empty());
    EXPECT_EQ(Nexts(r2), std::vector<std::uint32_t>{a->id});
    // One message for the four calls in this test: those that found nothing to do stayed silent.
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{62079});
}

TEST_F(UpkeepTest, AreaRecalculationKeepsConnectionsAndRecomputesThem) {
    MakeRoutedConnection();
    for (CComp* c : {s, a, r}) {
        c->area1 = 1;
        // The area path has to exist before FindByPath is dereferenced below, so the area is set
        // and its path ensured for each component first.
        doc->EnsureAreaPath(*c);
    }
    Link(*s, *a, 50);
    RecalcAreaRoutes(*doc, *doc->rootLevel->FindByPath(1, 0, 0), false);
    ASSERT_NE(Entry(*a, *s), nullptr);
    EXPECT_EQ(s->targetEntries[0]->AdressNext, a->id);
    EXPECT_TRUE(r->routingEntries.empty());
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{62079});
}

// In area 1 S sends to A and T to B in area 2; F in area 2 sends to A; all of it over R. Then
// each sender comes to hear its receiver directly: what the recalculation of area 1 took finds
// the direct way, the rest stays on R.
TEST_F(UpkeepTest, AreaRecalculationTakesTheConnectionsWithinOrLeavingTheArea) {
    for (const bool acrossAreas : {false, true}) {
        SCOPED_TRACE(acrossAreas ? "across areas" : "within the area");
        doc->comps.clear();
        MakeRoutedConnection();
        CComp& t = Add(kButton, 0x10008, "T");
        CComp& b = Add(kSwitch, 0x20009, "B");
        CComp& f = Add(kButton, 0x10009, "F");
        Link(t, *r, 50);
        Link(*r, b, 50);
        Link(f, *r, 50);
        ASSERT_EQ(Connect(t, b), 0);
        ASSERT_EQ(Connect(f, *a), 0);
        for (CComp* c : {s, a, r, &t, &b, &f}) {
            // Area 1 holds S, T, A and R, area 2 holds B and F. S to A stays inside area 1, T to B
            // leaves it and F to A comes in from outside.
            c->area1 = c == &b || c == &f ? 2 : 1;
            doc->EnsureAreaPath(*c);
        }
        // The direct links are added after the connections were made. Had they been there earlier,
        // Connect could have chosen the direct way, and a recalculated route would look like an
        // untouched one.
        Link(*s, *a, 50);
        Link(t, b, 50);
        Link(f, *a, 50);
        ui.calls.clear();
        RecalcAreaRoutes(*doc, *doc->rootLevel->FindByPath(1, 0, 0), acrossAreas);
        // The switch selects one kind or the other, not a wider set. Without it S to A turns
        // direct and the other two stay on R; with it T to B and F to A turn direct and S to A
        // stays on R.
        EXPECT_EQ(s->targetEntries[0]->AdressNext, acrossAreas ? r->id : a->id);
        EXPECT_EQ(t.targetEntries[0]->AdressNext, acrossAreas ? b.id : r->id);
        EXPECT_EQ(f.targetEntries[0]->AdressNext, acrossAreas ? a->id : r->id);
        // The connections themselves stay.
        EXPECT_NE(Entry(*a, *s), nullptr);
        EXPECT_NE(Entry(b, t), nullptr);
        EXPECT_NE(Entry(*a, f), nullptr);
        EXPECT_EQ(ui.MessageIds(), std::vector<int>{62079});
        EXPECT_TRUE(info.shown.empty());
    }
}

TEST_F(UpkeepTest, AreaRecalculationListsFailuresAndSaysNothingWhereNothingWasFound) {
    MakeRoutedConnection();
    CComp& b = Add(kSwitch, 0x20009, "B");
    for (CComp* c : {s, a, r, &b}) {
        c->area1 = c == &b ? 2 : 1;
        doc->EnsureAreaPath(*c);
    }
    // Nothing in area 2 sends: nothing to recalculate, nothing said.
    ui.calls.clear();
    RecalcAreaRoutes(*doc, *doc->rootLevel->FindByPath(2, 0, 0), false);
    EXPECT_TRUE(ui.MessageIds().empty());
    EXPECT_TRUE(info.shown.empty());

    // R lost A: the connection within area 1 has no way left and is listed.
    Link(*r, *a, 110);
    RecalcAreaRoutes(*doc, *doc->rootLevel->FindByPath(1, 0, 0), false);
    // A run with a failure ends in the info window and without the closing message. The connection
    // itself stays entered, as the last check shows; it merely has no route.
    EXPECT_TRUE(ui.MessageIds().empty());
    ASSERT_EQ(info.shown.size(), 1u);
    EXPECT_EQ(info.shown[0].text, "* S => A \n");
    EXPECT_NE(Entry(*a, *s), nullptr);
}

// --- reports ---

TEST_F(UpkeepTest, FullRoutersAreListedWithTheFailures) {
    MakeRoutedConnection();
    // The entry made by the setup plus these 10 gives 11. The next one makes 12 of 15, which
    // leaves three free, and from there R is listed.
    for (std::uint32_t i = 0; i < 10; ++i) r->AddRoutingEntry(0x50000 + i, 0, a->id, a->id, 0, 0);
    EXPECT_TRUE(ListFullRouters(*doc).empty());  // 11 of 15: one left beyond the reserve
    r->AddRoutingEntry(0x60000, 0, a->id, a->id, 0, 0);
    EXPECT_EQ(ListFullRouters(*doc), LoadString(62363) + "\n\nR\n");
    // Full routers alone do not open the window. They are added to the report once there is a
    // failure text, which is set by hand below.
    ShowRouteFailures(*doc);
    EXPECT_TRUE(info.shown.empty());  // nothing failed
    doc->routeFailureText = "* X => Y \n";
    ShowRouteFailures(*doc);
    ASSERT_EQ(info.shown.size(), 1u);
    EXPECT_EQ(info.shown[0].text, "* X => Y \n" + LoadString(62363) + "\n\nR\n");
}

TEST_F(UpkeepTest, ConnectionEntriesAreCountedOneOrBothWays) {
    MakeRoutedConnection();
    // The entry for the way back, from A to S over the same router. One-way counting ignores it,
    // so the counts are 1 and 2.
    r->AddRoutingEntry(a->id, 0, s->id, s->id, 0, 0);
    EXPECT_EQ(CountConnectionEntries(*doc, s->id, 0, a->id, 0, false), 1);
    EXPECT_EQ(CountConnectionEntries(*doc, s->id, 0, a->id, 0, true), 2);
}

TEST_F(UpkeepTest, RoomManagerOutputFollowsItsReceivers) {
    CComp& m = Add(26, 0x26001, "DZ");
    // One set of receiver types with the expected result. An answer of 0 means that none is
    // queued, because no question should come.
    struct Case {
        std::vector<int> types;
        int answer;
        std::int32_t commonType, analog;
        bool asked;
    };
    // The common type is the one shared by all receivers, otherwise 0: 17 and 17 give 17, 17 and
    // 25 give 0. Type 16 turns analog off without a question. With type 28 among the receivers the
    // user's answer decides, even beside a type 16.
    const Case cases[] = {
        {{}, 0, 0, 1, false},       {{17, 17}, 0, 17, 1, false},   {{17, 25}, 0, 0, 1, false},
        {{16, 17}, 0, 0, 0, false}, {{28, 16}, IDYES, 0, 1, true}, {{28}, IDNO, 28, 0, true},
    };
    for (const auto& c : cases) {
        // Keeps the first component, which is M, and drops the receivers of the previous case.
        // This relies on M having been added first.
        doc->comps.resize(1);
        ui.calls.clear();
        std::uint32_t id = 0x40000;
        for (int type : c.types)
            Add(type, ++id, "R").AddSensorEntry(UiOf(TestServices()), &m, 121, 0, 10, 2);
        if (c.answer) ui.Answer(c.answer);
        ClassifyRoomManagerOutput(*doc, m, 121, true);
        // Channel 121 of the sender is the output with index 1, so the result is read there.
        EXPECT_EQ(m.roomManager.outputs[1]->actuatorType, c.commonType);
        EXPECT_EQ(m.roomManager.outputs[1]->analog, c.analog);
        EXPECT_EQ(ui.CountMessages(62505), c.asked ? 1 : 0);
    }
}

// --- components ---

TEST_F(UpkeepTest, DeletedComponentLeavesEveryList) {
    MakeRoutedConnection();
    // These three refer to the component by plain pointer, so DeleteComp has to clear them or they
    // would point at a removed component. After the call the test itself searches by number and
    // leaves the pointer a alone.
    doc->singleTarget = a;
    doc->selection.push_back(a);
    doc->pendingRemovals.push_back(a);
    EXPECT_TRUE(DeleteComp(*doc, a));
    EXPECT_EQ(doc->singleTarget, nullptr);
    EXPECT_TRUE(doc->selection.empty());
    EXPECT_TRUE(doc->pendingRemovals.empty());
    EXPECT_EQ(doc->FindCompById(0x20001), nullptr);
    // This component was never added to the project, so DeleteComp must refuse it and return
    // false.
    CComp stranger(TestServices(), kSwitch, 0x99999, true, 0);
    EXPECT_FALSE(DeleteComp(*doc, &stranger));
}

TEST_F(UpkeepTest, UnknownAddressesGetPlaceholders) {
    s = &Add(kButton, 0x10001, "S");
    a = &Add(kSwitch, 0x20001, "A");
    s->SetTarget(TestState(), 0, 0x77777, 0x77777, 0, 0);
    a->AppendSensorEntry(0x88888, 0, 0);
    a->AppendSensorEntry(0x88888, 1, 0);
    ResolveDeviceLinks(*doc);
    // Two known devices and two placeholders. The sender 0x88888 occurs in two sensor entries but
    // gets one placeholder; an unknown target becomes type 37, an unknown sender type 36.
    ASSERT_EQ(doc->comps.size(), 4u);
    EXPECT_EQ(doc->FindCompById(0x77777)->type, 37);
    EXPECT_EQ(doc->FindCompById(0x88888)->type, 36);
}

TEST_F(UpkeepTest, ThermostatConnectionUnknownToTheReceiverGoes) {
    CComp& t = Add(65, 0x65001, "T");
    a = &Add(kSwitch, 0x20001, "A");
    ASSERT_TRUE(t.SetTarget(TestState(), 0, a->id, a->id, 0, 0));
    // The missing entry counts as proof because the table is marked as read. The thermostat's
    // target slot is then cleared to match the receiver.
    a->readMask |= loadblocks::kSensorTable;  // its sensor table was read: no entry for T
    ResolveDeviceLinks(*doc);
    EXPECT_FALSE(t.HasTarget(0));
}

// --- delay classes ---

TEST_F(UpkeepTest, DelayClassModes) {
    struct Case {
        const char* what;
        int mode;
        std::vector<std::int32_t> before, after;
        std::vector<bool> marked;
    };
    // Mode 1 keeps the first 40; the second 40, the 250 and the 0 get the lowest free classes 32,
    // 33 and 34. Mode 4 numbers afresh from 32 in steps of one, mode 2 in steps of two. A device
    // is marked just where its class changed.
    const Case cases[] = {
        {"KEEP", 1, {40, 40, 250, 0}, {40, 32, 33, 34}, {false, true, true, true}},
        {"QUICK", 4, {40, 0, 0}, {32, 33, 34}, {true, true, true}},
        {"SAFE, few", 2, {34, 0}, {32, 34}, {true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        doc->comps.clear();
        for (std::size_t i = 0; i < c.before.size(); ++i) {
            CComp& comp = Add(kSwitch, 0x20000 + static_cast<std::uint32_t>(i), "X");
            ASSERT_TRUE(comp.TakesDelayClass());
            comp.SetDelayClass(c.before[i]);
        }
        doc->AssignDelayClasses(c.mode);
        for (std::size_t i = 0; i < c.before.size(); ++i) {
            EXPECT_EQ(doc->comps[i]->GetDelayClass(), c.after[i]);
            EXPECT_EQ((doc->comps[i]->pendingMask & loadblocks::kDelayClass) != 0, c.marked[i]);
        }
    }
}

TEST_F(UpkeepTest, SafeClassesRunOutIntoKeep) {
    for (std::uint32_t i = 0; i < 90; ++i) Add(kSwitch, 0x20000 + i, "X");
    CComp& battery = Add(kButton, 0x10001, "B");  // takes no class
    doc->AssignDelayClasses(2);
    // Mode 2 gives the even classes 32, 34 and so on up to 32 + 2 * 83 = 198. From the 85th device
    // on the lowest free classes are used, and those are the odd ones: 33, 35, up to 43.
    for (std::size_t i = 0; i < 84; ++i)
        EXPECT_EQ(doc->comps[i]->GetDelayClass(), 32 + 2 * static_cast<std::int32_t>(i));
    for (std::size_t i = 84; i < 90; ++i)
        EXPECT_EQ(doc->comps[i]->GetDelayClass(), 33 + 2 * static_cast<std::int32_t>(i - 84));
    EXPECT_EQ(battery.GetDelayClass(), 0);
    EXPECT_EQ(battery.pendingMask, 0u);
}

// --- heating links ---

TEST_F(UpkeepTest, HeatingLinksFollowTheSenders) {
    CComp& rc = Add(5, 0x50001, "RC");
    CComp& h = Add(55, 0x55001, "H");
    CComp& m = Add(26, 0x26001, "DZ");
    h.AddSensorEntry(UiOf(TestServices()), &rc, 0, 0, 10, 2);
    // Channel 81 of M belongs to the room with index 1, where the flags are checked below. The two
    // settings on H decide whether that room takes its actual value and its set point from
    // outside.
    h.AddSensorEntry(UiOf(TestServices()), &m, 81, 0, 10, 2);
    h.heizungsaktor.useAssignedActualTemp = 1;
    h.heizungsaktor.setpointSource = 1;
    rc.raumcontroller.heatingActuatorMode = 1;
    UpdateHeatingActuatorLinks(*doc, &rc, 0, &h, 0);
    EXPECT_EQ(h.heizungsaktor.assignedRcRcf, 1);
    EXPECT_EQ(h.heizungsaktor.assignedRm, 1);
    EXPECT_EQ(m.roomManager.rooms[1]->heatingActuator, 1);
    EXPECT_EQ(m.roomManager.rooms[1]->externalActualValue, 1);
    EXPECT_EQ(m.roomManager.rooms[1]->externalSetPoint, 1);
    EXPECT_EQ(rc.raumcontroller.heatingActuatorMode, 1);

    // The entries are removed directly, so the links are out of date until the next call works
    // them out again from the senders H still has.
    h.sensorEntries.clear();
    ClearPending();
    UpdateHeatingActuatorLinks(*doc, &rc, 0, &h, 0);
    EXPECT_EQ(rc.raumcontroller.heatingActuatorMode, 0);
    EXPECT_EQ(rc.pendingMask, loadblocks::kParameters);
    EXPECT_EQ(h.heizungsaktor.assignedRcRcf, 0);
    // The room's flags in M are checked after this separate call for room 1; M was not part of the
    // connection handed to the update above.
    RefreshRoomHeatingFlags(*doc, m, 1);
    EXPECT_EQ(m.roomManager.rooms[1]->heatingActuator, 0);
}

TEST_F(UpkeepTest, UnlinkedHeatingPartiesGetTheirParametersLoadedEvenWhenAlreadyClear) {
    // A room controller that feeds no heating actuator, and a heating actuator without a central
    // unit among its senders: their link values are written again, also when they were 0.
    for (const int senderType : {5, 51}) {
        doc->comps.clear();
        CComp& rc = Add(senderType, 0x50001, "RC");
        CComp& sw = Add(kSwitch, 0x20001, "SW");
        CComp& h = Add(55, 0x55001, "H");
        h.AddSensorEntry(UiOf(TestServices()), &rc, 1, 0, 10,
                         2);  // another channel of it still feeds H
        sw.AddSensorEntry(UiOf(TestServices()), &rc, 0, 0, 10, 2);
        ClearPending();
        // The connection handed over goes to SW, but the sender is judged by its other channels as
        // well. Channel 1 still feeds H, so nothing may be reset or marked.
        UpdateHeatingActuatorLinks(*doc, &rc, 0, &sw, 0);
        EXPECT_EQ(rc.pendingMask, 0u) << senderType;  // it still feeds H

        h.sensorEntries.clear();
        ClearPending();
        UpdateHeatingActuatorLinks(*doc, &rc, 0, &sw, 0);
        EXPECT_EQ(rc.pendingMask, loadblocks::kParameters) << senderType;

        ClearPending();
        UpdateHeatingActuatorLinks(*doc, &rc, 1, &h, 0);
        EXPECT_EQ(h.heizungsaktor.assignedHm, 0);
        // The value was 0 before and is 0 now, and the parameters are marked all the same. A check
        // for changed values alone would leave the device without this load.
        EXPECT_EQ(h.pendingMask, loadblocks::kParameters) << senderType;
    }
}

TEST_F(UpkeepTest, TakingAReceiverOutRestoresTheSendersObjectsAndLinks) {
    CComp& m = Add(26, 0x26001, "DZ");
    CComp& t = Add(65, 0x65001, "T");
    a = &Add(kSwitch, 0x20001, "A");
    Link(m, *a, 50);
    Link(t, *a, 50);
    ASSERT_EQ(CalculateConnection(*doc, &m, 121, a, 0, true), 0);
    ASSERT_EQ(CalculateConnection(*doc, &t, 0, a, 0, true), 0);
    m.roomManager.SetObjectName(121, "Licht", "");
    const std::string renamed = m.roomManager.outputs[1]->Name();
    // The link bit is set directly through the returned reference, standing for an existing link
    // that the removal of A has to take back.
    t.heizVentil.HeatingLinkField() = CHeizVentil::kLinkedToRoomManager;
    ClearPending();

    const int mask = RecalcConnectionsOf(*doc, a, false, false, false);
    // Nothing but the endpoint bit: A routes for nobody, and its own connections are dropped
    // without a new search. Both senders still change, which their parameter marks show.
    EXPECT_EQ(mask, CZinkoDoc::kRecalcEndpoint);
    EXPECT_TRUE(a->sensorEntries.empty());
    EXPECT_NE(m.roomManager.outputs[1]->Name(), renamed);  // back to its default name
    EXPECT_NE(m.pendingMask & loadblocks::kParameters, 0u);
    EXPECT_EQ(t.heizVentil.HeatingLinkField() & CHeizVentil::kLinkedToRoomManager, 0);
    EXPECT_NE(t.pendingMask & loadblocks::kParameters, 0u);
}

TEST_F(UpkeepTest, RecalculatingAllCountsAThermostatsRoutesAndStopsInterfaceBroadcasts) {
    s = &Add(kInput, 0x19001, "S");
    r = &Add(kRouter, 0x30001, "R");
    CComp& t = Add(65, 0x65001, "T");
    CComp& gateway = Add(28, 0x28001, "USB");
    Link(*s, *r, 50);
    Link(*r, t, 50);
    // Entered without a route, so the count of one checked below has to come from the run, which
    // finds the way over R.
    t.AddSensorEntry(UiOf(TestServices()), s, 0, 0, 10, 2);
    ASSERT_FALSE(gateway.targetEntries.empty());
    // The assignment replaces whatever flags the entry had. The assertion before it makes sure
    // that the interface has a target entry to index.
    gateway.targetEntries[0]->Flags = CTargetEntry::kFlagBroadcast;
    ClearPending();

    EXPECT_FALSE(RecalcAllConnections(*doc));
    EXPECT_EQ(t.heizVentil.RoutedConnectionCount(), 1);
    EXPECT_NE(t.pendingMask & loadblocks::kParameters, 0u);
    EXPECT_EQ(gateway.targetEntries[0]->Flags & CTargetEntry::kFlagBroadcast, 0u);
    EXPECT_NE(gateway.pendingMask & loadblocks::kTargetTable, 0u);
    // The thermostat gets no path search.
    EXPECT_NE(s->targetEntries[0]->Flags & CTargetEntry::kFlagNoPathSearch, 0u);
}
