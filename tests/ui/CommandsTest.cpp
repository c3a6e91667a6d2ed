/*
 * Checks how command numbers reach their handlers and how menus, toolbars and popup menus show the
 * resulting state. Handlers are registered on four targets, which a router asks in turn both to
 * run a command and to find out whether it is enabled, checked or removed. Actions made by the
 * router carry that state to the screen: a watched menu refreshes when it is about to show, a
 * toolbar in an idle turn. The popup tests stand apart from the router: there the chosen number
 * comes back as the result of the tracking call, with 0 for no choice.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QToolBar>
#include <QWheelEvent>

#include <set>

#include "UiTestSupport.h"
#include "ui/Commands.h"
#include "ui/IdleDriver.h"
#include "support/TestServices.h"

namespace {

// The filter numbers run without gaps from 32820 to 32826, so one range handler can serve all
// seven. No test registers a handler for kNothing, which makes it the number for an unhandled
// command.
enum : int {
    kUndo = 57643,
    kConnect = 32771,
    kZoom50 = 32800,
    kZoom100 = 32801,
    kGoodRoutes = 32810,
    kFilterFirst = 32820,
    kFilterLast = 32826,
    kNothing = 32999
};

// Four targets wired to one router, fresh for each test so that no handler carries over. The
// router is given the addresses of the targets, so a Chain has to stay where it was built.
struct Chain {
    Chain() {
        router.SetTarget(CommandRouter::View, &view);
        router.SetTarget(CommandRouter::Document, &doc);
        router.SetTarget(CommandRouter::Frame, &frame);
        router.SetTarget(CommandRouter::App, &app);
    }
    // Members are destroyed in reverse order, so with the targets declared first the router goes
    // before the targets it was given.
    CommandTarget view, doc, frame, app;
    CommandRouter router;
    std::vector<std::string> log;
};

}  // namespace

// Each shared number is registered on the later target of the chain first, so taking the earliest
// registration would fail. Command 2 is on frame and document and must log only "doc 2"; command 4
// falls through to the application.
TEST(Commands, GoToViewDocumentFrameAndApplicationInThatOrder) {
    Chain c;
    c.app.OnCommand(1, [&] { c.log.push_back("app 1"); });
    c.frame.OnCommand(1, [&] { c.log.push_back("frame 1"); });
    c.frame.OnCommand(2, [&] { c.log.push_back("frame 2"); });
    c.doc.OnCommand(2, [&] { c.log.push_back("doc 2"); });
    c.doc.OnCommand(3, [&] { c.log.push_back("doc 3"); });
    c.view.OnCommand(3, [&] { c.log.push_back("view 3"); });
    c.app.OnCommand(4, [&] { c.log.push_back("app 4"); });
    for (int id : {1, 2, 3, 4}) EXPECT_TRUE(c.router.Execute(id));
    EXPECT_FALSE(c.router.Execute(kNothing));
    EXPECT_EQ(c.log, (std::vector<std::string>{"frame 1", "doc 2", "view 3", "app 4"}));
}

// Command 1 has no state handler and is enabled because the application handles it. Command 2 has
// two that disagree, and the document's answer stands without the frame's overruling it.
TEST(Commands, StateComesFromTheFirstStateHandlerElseFromWhetherAnyoneHandlesIt) {
    Chain c;
    c.app.OnCommand(1, [] {});
    c.frame.OnUpdate(2, [](CmdUI& ui) { ui.Enable(false); });
    c.doc.OnUpdate(2, [](CmdUI& ui) { ui.Enable(true); });  // the document comes first
    c.app.OnCommand(2, [] {});
    EXPECT_EQ(c.router.Query(1).Enabled(), true);
    EXPECT_EQ(c.router.Query(2).Enabled(), true);
    EXPECT_EQ(c.router.Query(kNothing).Enabled(), false);  // not built yet: greyed
}

// A state handler that only ticks its command leaves it enabled when someone handles it, even
// when the menu item was first refreshed before the handler was there.
TEST(Commands, MarkOnlyStateHandlerKeepsAHandledCommandEnabled) {
    Chain c;
    QMenu menu;
    QAction* large = c.router.MakeAction(1, "Symbolleiste Groß", &menu);
    QAction* later = c.router.MakeAction(2, "Gateway SW-Update...", &menu);
    menu.addActions({large, later});
    c.router.WatchMenu(&menu);
    // Nothing has announced the menu yet, so this state comes from WatchMenu itself, which
    // refreshes once when called.
    EXPECT_FALSE(large->isEnabled());

    c.frame.OnCommand(1, [] {});
    c.frame.OnUpdate(1, [](CmdUI& ui) { ui.SetCheck(true); });
    c.frame.OnUpdate(2, [](CmdUI& ui) { ui.SetCheck(false); });
    // Emitting the signal by hand triggers the refresh without opening a popup.
    emit menu.aboutToShow();
    EXPECT_TRUE(large->isEnabled());
    EXPECT_TRUE(large->isChecked());
    // Command 2 has a state handler but no command handler, so setting its tick alone must not
    // enable it.
    EXPECT_FALSE(later->isEnabled());
}

// A command refused by its state handler does not run, however it arrives.
TEST(Commands, DisabledCommandsDoNotRun) {
    Chain c;
    bool busy = true;
    int runs = 0;
    c.doc.OnCommand(kUndo, [&] { ++runs; });
    // The state handler sits on the application while the command handler sits on the document:
    // the refusal has to be found along the whole chain, not just on the target that would run the
    // command.
    c.app.OnUpdate(kUndo, [&](CmdUI& ui) { ui.Enable(!busy); });
    QAction* action = c.router.MakeAction(kUndo, "&Rückgängig\tStrg+Z", nullptr);
    action->setEnabled(true);  // stale state, as before the next refresh
    // Qt lets an enabled action fire, so only a fresh state query on arrival can stop the run
    // here.
    action->trigger();
    EXPECT_FALSE(c.router.Execute(kUndo));
    EXPECT_EQ(runs, 0);
    busy = false;
    action->trigger();
    EXPECT_EQ(runs, 1);
    // The action was made without a parent, so the test has to delete it.
    delete action;
}

TEST(Commands, RangeHandlersServeEveryNumberOfTheirRange) {
    Chain c;
    int filter = -1;
    c.doc.OnCommandRange(kFilterFirst, kFilterLast, [&](int id) { filter = id - kFilterFirst; });
    // One handler marks the whole range by comparing offsets. After command 32823 the filter is 3,
    // so 32823 gives 3 == 3 and is marked, while 32822 gives 2 and is not. The last number is
    // inclusive; 32827 is already unhandled.
    c.doc.OnUpdateRange(kFilterFirst, kFilterLast,
                        [&](CmdUI& ui) { ui.SetRadio(ui.Id() - kFilterFirst == filter); });
    EXPECT_TRUE(c.router.Execute(kFilterFirst + 3));
    EXPECT_EQ(filter, 3);
    EXPECT_EQ(c.router.Query(kFilterFirst + 3).Checked(), true);
    EXPECT_EQ(c.router.Query(kFilterFirst + 2).Checked(), false);
    EXPECT_FALSE(c.router.Execute(kFilterLast + 1));
}

// Before a menu shows, its items get enable, check and radio marks, and removed ones go.
TEST(Commands, MenuItemsAreUpdatedBeforeTheMenuShows) {
    Chain c;
    bool zoom50 = false;
    bool connected = false;
    c.doc.OnCommand(kConnect, [] {});
    c.doc.OnUpdate(kConnect, [&](CmdUI& ui) {
        ui.Enable(!connected);
        ui.SetCheck(connected);
    });
    // The two zoom handlers read the same flag with opposite sense, so exactly one of them is
    // marked at each refresh.
    c.doc.OnUpdate(kZoom50, [&](CmdUI& ui) { ui.SetRadio(zoom50); });
    c.doc.OnUpdate(kZoom100, [&](CmdUI& ui) { ui.SetRadio(!zoom50); });
    c.doc.OnUpdate(kGoodRoutes, [](CmdUI& ui) {
        ui.Enable(false);
        ui.Remove();
    });

    QMenu menu;
    QAction* connect = c.router.MakeAction(kConnect, "Verbinden", &menu);
    QAction* zoom50Item = c.router.MakeAction(kZoom50, "Zoom 50%", &menu);
    QAction* zoom100Item = c.router.MakeAction(kZoom100, "Zoom 100%", &menu);
    QAction* goodRoutes = c.router.MakeAction(kGoodRoutes, "Gute Routingstrecken\tF8", &menu);
    QAction* later = c.router.MakeAction(kNothing, "Gateway SW-Update...", &menu);
    menu.addActions({connect, zoom50Item, zoom100Item, goodRoutes, later});
    c.router.WatchMenu(&menu);

    EXPECT_TRUE(connect->isEnabled());
    EXPECT_FALSE(connect->isChecked());
    EXPECT_FALSE(later->isEnabled());
    EXPECT_FALSE(menu.actions().contains(goodRoutes));
    EXPECT_TRUE(zoom100Item->isChecked());
    // Stops the test here if there is no group, since the next line dereferences it.
    ASSERT_NE(zoom100Item->actionGroup(), nullptr);
    EXPECT_TRUE(zoom100Item->actionGroup()->isExclusive());  // drawn as a radio mark

    // The handlers hold these flags by reference, but the items keep their old state until the
    // menu is announced again.
    connected = true;
    zoom50 = true;
    emit menu.aboutToShow();
    EXPECT_FALSE(connect->isEnabled());
    EXPECT_TRUE(connect->isChecked());
    EXPECT_TRUE(zoom50Item->isChecked());
    EXPECT_FALSE(zoom100Item->isChecked());
}

// Toolbar buttons are refreshed in the first idle turn after input; removing is for menus only.
TEST(Commands, ToolbarStatesFollowTheFirstIdleTurn) {
    Chain c;
    bool open = false;
    c.doc.OnCommand(kConnect, [] {});
    c.doc.OnUpdate(kConnect, [&](CmdUI& ui) {
        ui.Enable(!open);
        // Asks for removal on every refresh, so the button still being on the bar at the end shows
        // that toolbars ignore it.
        ui.Remove();
    });
    QToolBar bar;
    QAction* button = c.router.MakeAction(kConnect, "Verbinden", &bar);
    bar.addAction(button);

    IdleDriver idle;
    idle.AddUiUpdater([&] { c.router.UpdateActions(); });
    idle.Start();
    RunLoop(20);
    EXPECT_TRUE(button->isEnabled());
    open = true;
    // Changing the flag alone does not touch the button; the kick brings the idle turn in which
    // the updater queries it again.
    idle.Kick();
    RunLoop(20);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(bar.actions().contains(button));
}

TEST(Commands, PopupMenuShowsItsEntriesToATrackHook) {
    PopupMenu menu;
    menu.Add(3, "Entfernen");
    menu.AddSeparator();
    menu.Add(4, "Grundeinstellungen laden", false);
    menu.Add(5, "RF-Routing?", true, true);
    PopupMenu& areas = menu.AddSubmenu("Bereich");
    areas.Add(0x0117, "Keller");
    areas.SetDefault(0x0117);

    std::vector<PopupMenu::Entry> seen;
    // The hook receives the menu instead of a user, and its return value becomes the result of
    // Track.
    PopupMenu::SetTrackHook(TestState(), [&seen](const PopupMenu& shown) {
        seen = shown.Entries();
        return 4;
    });
    EXPECT_EQ(menu.Track(TestState(), QPoint(100, 100)), 4);  // no modal loop runs
    // Clears the hook, which is set on the shared test state and would otherwise answer for menus
    // tracked later, with a reference to a local that is gone.
    PopupMenu::SetTrackHook(TestState(), {});

    // A separator and a submenu count as one entry each, which gives five; the indexing below
    // relies on it.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].id, 3);
    EXPECT_TRUE(seen[1].separator);
    EXPECT_FALSE(seen[2].enabled);
    EXPECT_TRUE(seen[3].checked);
    EXPECT_EQ(seen[4].text, "Bereich");
    ASSERT_EQ(seen[4].submenu, &areas);
    const std::vector<PopupMenu::Entry> sub = areas.Entries();
    ASSERT_EQ(sub.size(), 1u);
    EXPECT_EQ(sub[0].id, 0x0117);
    EXPECT_TRUE(sub[0].isDefault);
    EXPECT_FALSE(seen[0].isDefault);
}

TEST(Commands, PopupMenuReturnsTheChosenLocalNumber) {
    struct Case {
        std::vector<int> keys;
        int expected;
    };
    // Down from no highlight lands on entry 3. A second Down passes the separator and the greyed 4
    // to reach 5. Up wraps to the last entry, the submenu, and Right enters it at 0x0117.
    const Case cases[] = {
        {{Qt::Key_Down, Qt::Key_Return}, 3},
        {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, 5},      // the greyed entry is skipped
        {{Qt::Key_Up, Qt::Key_Right, Qt::Key_Return}, 0x0117},  // first item of the submenu
        {{Qt::Key_Escape}, 0},
    };
    for (const Case& c : cases) {
        PopupMenu menu;
        menu.Add(3, "Entfernen");
        menu.AddSeparator();
        menu.Add(4, "Grundeinstellungen laden", false);
        menu.Add(5, "Umbenennen...", true, true);
        PopupMenu& areas = menu.AddSubmenu("Bereich");
        areas.Add(0x0117, "Keller");
        areas.Add(0x0217, "Erdgeschoss");
        menu.SetDefault(5);
        EXPECT_EQ(menu.Menu()->defaultAction()->text(), "Umbenennen...");

        bool pausedWhileOpen = false;
        IdleDriver idle;
        idle.Start();
        // Track blocks until the menu closes, so the keys must be scheduled before it is called
        // and arrive once the menu is open.
        Soon(
            [&] {
                pausedWhileOpen = idle.Paused();
                // The active popup is looked up anew for each key, because after Right the submenu
                // is the one that must get Return.
                for (int key : c.keys) PressKey(QApplication::activePopupWidget(), key);
            },
            20);
        EXPECT_EQ(menu.Track(TestState(), QPoint(100, 100)), c.expected);
        EXPECT_TRUE(pausedWhileOpen);
    }
}

// A menu taller than the screen whose entries include submenus: each notch of the wheel leaves
// the highlight on an entry in view without opening a submenu by itself, however many notches
// come; the submenus, as tall, scroll in one column too.
TEST(Commands, TheWheelOnAScrollingMenuOpensNoSubmenuAndKeepsAHighlight) {
    PopupMenu menu;
    std::vector<PopupMenu*> submenus;
    for (int i = 0; i < 150; ++i) {
        if (i % 7 != 0) {  // mostly submenus: the wheel lands on one
            PopupMenu& sub = menu.AddSubmenu(QString("Bereich %1").arg(i));
            const int rooms = submenus.empty() ? 100 : 2;  // the first one as tall as the screen
            for (int k = 0; k < rooms; ++k) sub.Add(1000 + k, QString("Raum %1").arg(k));
            submenus.push_back(&sub);
        } else {
            // Numbers start at 1, as 0 is what Track returns when nothing was chosen.
            menu.Add(i + 1, QString("Eintrag %1").arg(i));
        }
    }
    // Faults are gathered with their notch and compared once at the end, so a failure lists every
    // notch that went wrong.
    std::vector<std::string> faults;
    bool scrolls = false;
    Soon(
        [&] {
            auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!shown) return;
            // A menu that wants more height than it got has been cut to the screen and must
            // scroll; otherwise the wheel checks would prove nothing.
            scrolls = shown->sizeHint().height() > shown->height();
            PressKey(shown, Qt::Key_Down);
            // Eight notches down, then four back up, each 120 units as Qt counts one wheel step.
            for (int notch = 1; notch <= 12; ++notch) {
                const QPoint inside = shown->rect().center();
                QWheelEvent wheel(inside, shown->mapToGlobal(inside), QPoint(),
                                  QPoint(0, notch <= 8 ? -120 : 120), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(shown, &wheel);
                QApplication::processEvents();
                const std::string at = "notch " + std::to_string(notch);
                QAction* active = shown->activeAction();
                if (!active) faults.push_back(at + ": nothing highlighted");
                else if (!shown->rect().contains(shown->actionGeometry(active)))
                    faults.push_back(at + ": highlight out of view");
                for (const PopupMenu* sub : submenus) {
                    if (sub->Menu()->isVisible()) faults.push_back(at + ": a submenu opened");
                }
            }
            // Ends the blocking Track call below without a choice, hence its result of 0.
            shown->close();
        },
        20);
    EXPECT_EQ(menu.Track(TestState(), QPoint(0, 0)), 0);
    EXPECT_TRUE(scrolls);
    EXPECT_EQ(faults, std::vector<std::string>{});

    // A submenu as tall as the screen scrolls in one column.
    QMenu* sub = submenus.front()->Menu();
    // Unlike Track, popup returns at once, so the geometry can be read while the submenu is open.
    sub->popup(QPoint(0, 0));
    QApplication::processEvents();
    // Entries in one column share their left edge, so the set ends with one value; a menu wrapped
    // into two columns would leave two.
    std::set<int> lefts;
    for (QAction* action : sub->actions()) lefts.insert(sub->actionGeometry(action).left());
    EXPECT_EQ(lefts.size(), 1u);
    EXPECT_LE(sub->height(), sub->screen()->availableGeometry().height());
    sub->close();
}
