// "Alle Verbindungen neu berechnen..." and "Alle Routingtabellen löschen" from the main menu, and
// deleting a device from the plan.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/PlanListCtrl.h"
#include "app/PlanModes.h"
#include "app/TextDialogs.h"
#include "app/ZinkoApp.h"
#include "app/ZinkoView.h"
#include "model/LoadBlocks.h"
#include "model/ZinkoDoc.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "routing/RouteCalculation.h"
#include "support/ScriptedUi.h"
#include "support/TestServices.h"
#include "support/qt/ProgramFixture.h"
#include "support/TestServices.h"

namespace {

// The menu item with the text, searched through the menu bar and its submenus.
QAction* FindMenuItem(const QList<QAction*>& actions, const QString& text) {
    // Depth first: an item is compared before its submenu is entered, and a submenu is finished
    // before the next item, so the first match wins. The text must match exactly, dots included;
    // without a match the result is nullptr.
    for (QAction* action : actions) {
        if (action->text() == text) return action;
        if (QMenu* menu = action->menu()) {
            if (QAction* found = FindMenuItem(menu->actions(), text)) return found;
        }
    }
    return nullptr;
}

// Both ends get the same value, since each device keeps its own entry for the other. Of two
// otherwise equal ways the calculation takes the one with lower values: in the deletion test 50
// and 50 win over 60 and 60.
void Link(CComp& a, CComp& b, std::int32_t value) {
    a.SetNeighbour(b.id, value);
    b.SetNeighbour(a.id, value);
}

// Each test runs its own program on a fresh document. Questions are answered by ui, so an answer
// has to be queued before the command that asks for it.
class RoutingCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = StartProgram(&ui);
        ASSERT_NE(app, nullptr);
        doc = app->Document();
        doc->goodConnectionsOnly = 0;
        doc->ApplyQualityThresholds();
    }
    void TearDown() override { CloseProgram(app); }

    // The command states are brought up to date first, so isEnabled() on the result reflects the
    // document as it is now; after a change the item has to be asked for again through here.
    QAction* MenuItem(const char* text) {
        app->Frame()->UpdateCommandStates();
        return FindMenuItem(app->Frame()->menuBar()->actions(), QString::fromUtf8(text));
    }
    // A device of the installation, read in: on the air, not a planned one.
    CComp& Place(int type, std::uint32_t id, const std::string& name) {
        // The position follows from the number of devices already there, 60 apart: the first at x
        // 100, the second at 160, the third at 220.
        CComp& comp =
            AddComp(*doc, type, 100 + static_cast<int>(doc->comps.size()) * 60, 100, name);
        // The id is replaced after the device was added, so links and entries, which refer to ids,
        // must be made after Place returns.
        comp.id = id;
        comp.planned = 0;
        return comp;
    }

    // Runs "Alle Verbindungen neu berechnen..." with Yes; what the information dialog showed.
    InformationText RecalcAllFromMenu(bool& dialogSeen) {
        ui.Answer(IDYES);
        InformationText shown;
        dialogSeen = false;
        // Scheduled ahead of trigger(), which does not return while the modal dialog is open; the
        // lambda then runs inside the dialog's own event loop. When another widget or none is
        // modal, it leaves dialogSeen false and shown empty.
        Soon([&] {
            auto* dialog = qobject_cast<CInformationDlg*>(QApplication::activeModalWidget());
            if (!dialog) return;
            dialogSeen = true;
            shown = {dialog->infoLine, dialog->text, dialog->furtherText};
            dialog->EndDialog(IDOK);
        });
        MenuItem("Alle Verbindungen neu berechnen...")->trigger();
        return shown;
    }

    // Declared before app, so it is destroyed after the program that was given its address.
    ScriptedUi ui;
    std::unique_ptr<CZinkoApp> app;
    CZinkoDoc* doc = nullptr;
};

TEST_F(RoutingCommandsTest, RecalculatingAllFromTheMenuListsTheFailuresInTheInformationDialog) {
    QAction* recalc = MenuItem("Alle Verbindungen neu berechnen...");
    ASSERT_NE(recalc, nullptr);
    EXPECT_FALSE(recalc->isEnabled());  // nothing to calculate in an empty project

    CComp& s = Place(1, 0x10001, "Taster");
    CComp& a = Place(16, 0x20001, "Licht");
    CComp& r = Place(52, 0x30001, "Router");
    CComp& far = Place(16, 0x20002, "Fern");
    Link(s, r, 50);
    Link(r, a, 50);
    ASSERT_EQ(CalculateConnection(*doc, &s, 0, &a, 0, true), 0);
    // Channel 1 of the button reaches nobody.
    far.AddSensorEntry(UiOf(TestServices()), &s, 1, 0, 10, 2);
    Link(s, a, 50);  // the button now hears the light itself
    const int undoBefore = app->History().Size();

    ASSERT_TRUE(MenuItem("Alle Verbindungen neu berechnen...")->isEnabled());
    bool dialogSeen = false;
    const InformationText shown = RecalcAllFromMenu(dialogSeen);

    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(shown.infoLine, LoadString(62075));
    // "Fern" never had its reception read: it is named, with the command that reads it, and the
    // explanation leaves out the ways to read in again, which would not measure it.
    EXPECT_EQ(shown.text, "* Taster => Fern \n\n\n" + Format(LoadString(48250), "'Fern'"));
    EXPECT_EQ(shown.furtherText, LoadString(48252));
    EXPECT_EQ(ui.CountMessages(62077), 1);
    EXPECT_EQ(s.targetEntries[0]->AdressNext, a.id);
    EXPECT_TRUE(r.routingEntries.empty());
    int waits = 0;
    for (const auto& call : ui.calls) waits += call.kind == "waitOn" ? 1 : 0;
    EXPECT_GE(waits, 1);
    EXPECT_EQ(app->History().Size(), undoBefore + 1);
}

TEST_F(RoutingCommandsTest, RecalculatingAllListsAChannelWhoseAreaGroupIsServedOnlyInPart) {
    // Area 1: the button, its light and interface E1. Area 2: interface E2, a light reached over
    // the LAN and one that lost every link.
    CComp& s = Place(1, 0x10001, "Taster");
    CComp& e1 = Place(70, 0x70001, "E1");
    CComp& near = Place(16, 0x20001, "Nah");
    CComp& e2 = Place(70, 0x70002, "E2");
    CComp& lan = Place(16, 0x20002, "LAN");
    CComp& lost = Place(16, 0x20003, "Weg");
    for (CComp* c : {&s, &e1, &near}) c->area1 = 1;
    for (CComp* c : {&e2, &lan, &lost}) c->area1 = 2;
    for (CComp* c : {&e1, &e2}) c->ethernetCI.flags |= CEthernetCI::kFlagEthernetNode;
    for (const auto& c : doc->comps) doc->EnsureAreaPath(*c);
    Link(s, e1, 50);
    Link(e1, near, 50);
    Link(e1, e2, 120);
    Link(e2, lan, 50);
    // Just the two reachable targets are calculated here. "Weg" gets a bare sensor entry for the
    // same channel, so that in area 2 one target can be served and the other cannot.
    ASSERT_EQ(CalculateConnection(*doc, &s, 0, &near, 0, true), 0);
    ASSERT_EQ(CalculateConnection(*doc, &s, 0, &lan, 0, true), 0);
    lost.AddSensorEntry(UiOf(TestServices()), &s, 0, 0, 10, 2);

    bool dialogSeen = false;
    const InformationText shown = RecalcAllFromMenu(dialogSeen);

    EXPECT_TRUE(dialogSeen);
    // The line for the channel carries the name "Nah", not that of the unreachable device; "Weg"
    // is recognised by the kFlagBadConn flag in its own sensor entry.
    EXPECT_EQ(shown.text, "* Taster => Nah \n");
    ASSERT_EQ(e2.routingEntries.size(), 1u);
    EXPECT_EQ(e2.routingEntries[0]->AdressNext, lan.id);
    EXPECT_NE(lost.sensorEntries[0]->Flags & CSensorEntry::kFlagBadConn, 0u);
    EXPECT_EQ(ui.CountMessages(62079), 0);
}

TEST_F(RoutingCommandsTest, DeletingTheRoutingTablesFromTheMenuKeepsManualRoutes) {
    CComp& s = Place(1, 0x10001, "Taster");
    CComp& a = Place(16, 0x20001, "Licht");
    CComp& r = Place(52, 0x30001, "Router");
    Link(s, r, 50);
    Link(r, a, 50);
    ASSERT_EQ(CalculateConnection(*doc, &s, 0, &a, 0, true), 0);
    // The first address 0x10009 differs from the button's 0x10001, so the entry that survives can
    // be told from the calculated one.
    r.AddRoutingEntry(0x10009, 0, a.id, a.id, 0, CRoutingEntry::kFlagManualRouting);
    const int undoBefore = app->History().Size();

    Modes(TestState()).manualRouting = true;
    EXPECT_FALSE(MenuItem("Alle Routingtabellen löschen")->isEnabled());
    Modes(TestState()).manualRouting = false;
    QAction* clear = MenuItem("Alle Routingtabellen löschen");
    ASSERT_TRUE(clear->isEnabled());
    clear->trigger();

    ASSERT_EQ(r.routingEntries.size(), 1u);
    EXPECT_EQ(r.routingEntries[0]->AdressFirst, 0x10009u);
    EXPECT_NE(r.pendingMask & loadblocks::kRoutingTable, 0u);
    EXPECT_EQ(app->History().Size(), undoBefore + 1);
}

TEST_F(RoutingCommandsTest, DeletingADeviceFromThePlanRecalculatesItsConnectionsFirst) {
    CComp& s = Place(1, 0x10001, "Taster");
    CComp& a = Place(16, 0x20001, "Licht");
    // Held as a pointer, because the device is deleted during the test and must not be
    // dereferenced afterwards; the later lookup uses the number 0x30001 instead of r->id.
    CComp* r = &Place(52, 0x30001, "Router");
    CComp& r2 = Place(52, 0x30002, "Router 2");
    Link(s, *r, 50);
    Link(*r, a, 50);
    Link(s, r2, 60);
    Link(r2, a, 60);
    ASSERT_EQ(CalculateConnection(*doc, &s, 0, &a, 0, true), 0);
    ASSERT_EQ(s.targetEntries[0]->AdressNext, r->id);
    app->Frame()->View()->UpdateAllViews();
    CPlanListCtrl* plan = app->Frame()->View()->Plan();
    const int items = plan->ItemCount();
    // Points at the device about to go, to see that the deletion clears the pointer rather than
    // leaving it dangling.
    doc->singleTarget = r;

    EXPECT_TRUE(plan->DeleteComp(r, true, true));
    EXPECT_EQ(plan->ItemCount(), items - 1);
    EXPECT_EQ(doc->FindCompById(0x30001), nullptr);
    EXPECT_EQ(doc->singleTarget, nullptr);
    // "Router 2", passed over at first for its higher values, is the one way left.
    EXPECT_EQ(s.targetEntries[0]->AdressNext, r2.id);
    EXPECT_TRUE(doc->IsModified());
}

}  // namespace
