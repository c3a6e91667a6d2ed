// The plan's right button: the connection, route and background menus, the selection menu, and
// Escape. The menus are opened with a right click on the plan; a menu hook reads what the menu
// offers and picks an entry the way the user would.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QToolButton>

#include <deque>

#include "app/AppSettings.h"
#include "app/DocCommands.h"
#include "app/LinkQualityDlg.h"
#include "app/MainFrame.h"
#include "app/NotizDlg.h"
#include "app/PlanListCtrl.h"
#include "app/ChoiceDialogs.h"
#include "app/PlanModes.h"
#include "app/TextDialogs.h"
#include "app/ZinkoApp.h"
#include "app/ZinkoView.h"
#include "comm/GatewayTransport.h"
#include "comm/LinkSettings.h"
#include "comm/TransferSteps.h"
#include "dialogs/DeviceDialog.h"
#include "dialogs/DeviceDialogRegistry.h"
#include "images/ParameterImage.h"
#include "model/DeviceSettingsRules.h"
#include "model/DeviceTypes.h"
#include "model/Level.h"
#include "model/LoadBlocks.h"
#include "model/LongOperations.h"
#include "model/ModelServices.h"
#include "model/TelegramTypes.h"
#include "model/TransferStates.h"
#include "model/UndoHistory.h"
#include "model/ZinkoDoc.h"
#include "platform/Settings.h"
#include "platform/Ui.h"
#include "roommanager/RMLogik.h"
#include "routing/PlanMenuTextIds.h"
#include "sim/SimGateway.h"
#include "sim/SimInstallation.h"
#include "support/OperationStates.h"
#include "support/ScriptedUi.h"
#include "support/TestServices.h"
#include "support/qt/ProgramFixture.h"
#include "ui/Commands.h"
#include "support/TestServices.h"

namespace {

// One row of a menu, flattened: ReadMenu turns a whole menu tree into a list of these, and
// MenuScript compares their paths with the choice a test has queued. A row can be chosen when it
// is enabled and its id is not 0, so separators and submenu titles, which carry id 0, can be
// listed but not picked.
struct MenuEntry {
    std::string path;  // submenu titles and the text, joined by '/'; "-" for a separator
    // The action's data as a number. An action without data also yields 0 here, and 0 is what the
    // track hook returns when nothing is picked.
    int id = 0;
    bool enabled = true;
    bool checked = false;
};

// Walks the menu depth first and appends the rows in the order the user sees them. A submenu adds
// a title row ending in '/' and then its own rows with that title in front, such as "'F8'/"
// followed by "'F8'/Gruppenrahmen löschen". A separator inside a submenu gets the prefix too, so a
// bare "-" is a separator of the top level.
void ReadMenu(const QMenu* menu, const std::string& prefix, std::vector<MenuEntry>& out) {
    for (const QAction* action : menu->actions()) {
        // Separators are sorted out first; otherwise they would fall through to the last branch
        // and be listed as entries without a text.
        if (action->isSeparator()) {
            out.push_back({prefix + "-", 0, true, false});
        } else if (action->menu()) {
            const std::string title = prefix + action->text().toStdString();
            out.push_back({title + "/", 0, action->isEnabled(), false});
            // The title row is already in the list at this point, so the submenu's rows follow
            // directly behind it.
            ReadMenu(action->menu(), title + "/", out);
        } else {
            out.push_back({prefix + action->text().toStdString(), action->data().toInt(),
                           action->isEnabled(), action->isChecked()});
        }
    }
}

// Answers the menus the plan tracks: each shown menu is recorded, and the next choice (an
// entry's path, "#n" for a number, or "" to dismiss) is taken from the script.
class MenuScript {
public:
    // Installs the hook that stands in for the popup: instead of waiting for the mouse, the plan
    // gets the id this function returns. The hook captures this object, so the object must stay at
    // its address until the destructor takes the hook out again.
    MenuScript() {
        PopupMenu::SetTrackHook(TestState(), [this](const PopupMenu& menu) {
            std::vector<MenuEntry> entries;
            ReadMenu(menu.Menu(), "", entries);
            // Recorded before a choice is looked up, so a test can examine the menu even when it
            // is dismissed or the choice fails.
            shown.push_back(entries);
            // An empty script dismisses the menu. Tests that merely want to read a menu leave
            // choices empty, or clear it, and right-click.
            if (choices.empty()) return 0;
            const std::string choice = choices.front();
            choices.pop_front();
            // "#612" returns 612 without looking at the entries, so neither the presence nor the
            // enabled state of that number is checked here. It suits entries whose text a test
            // does not want to spell out.
            if (choice.starts_with("#")) return std::stoi(choice.substr(1));
            for (const MenuEntry& e : entries) {
                // The enabled test makes each scripted choice a check as well: picking a grey
                // entry ends in the failure below, just as a user could not click it.
                if (e.path == choice && e.enabled && e.id != 0) return e.id;
            }
            // The failure is not fatal. The menu then counts as dismissed and the test runs on, so
            // later expectations may fail as a consequence of this one.
            ADD_FAILURE() << "no entry " << choice;
            return 0;
        });
    }
    // Takes the hook out because it holds a pointer to this object, and the state it is registered
    // with does not belong to this object.
    ~MenuScript() { PopupMenu::SetTrackHook(TestState(), {}); }
    // A copy would not be known to the installed hook, and its destructor would remove the hook of
    // the original. Deleting the copy operations also keeps the object from being moved.
    MenuScript(const MenuScript&) = delete;
    MenuScript& operator=(const MenuScript&) = delete;

    // Needs at least one menu to have been shown; back() on an empty vector is undefined. The
    // reference is good until the next menu is recorded, since that can move the stored lists.
    const std::vector<MenuEntry>& Last() const { return shown.back(); }
    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (const MenuEntry& e : Last()) paths.push_back(e.path);
        return paths;
    }
    // Looks in the latest menu and returns null when the path is missing. Tests for absence
    // compare with null; the others dereference the result, so a renamed entry crashes the test at
    // that spot unless it asserts first. The match is exact, and submenu titles need their
    // trailing '/'.
    const MenuEntry* Find(const std::string& path) const {
        for (const MenuEntry& e : Last()) {
            if (e.path == path) return &e;
        }
        return nullptr;
    }
    // The command numbers of the latest menu, cut to their low byte, with separators and submenu
    // titles left out. Ids that carry more in their higher bytes shrink to the command part: 612,
    // which is 2 * 256 + 100, is listed as 100.
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (const MenuEntry& e : Last()) {
            if (e.id != 0) ids.push_back(e.id & 0xFF);
        }
        return ids;
    }

    // One choice is taken from the front for each menu shown, in order. A choice that was not used
    // stays in the queue and would answer the next menu.
    std::deque<std::string> choices;
    // Grows with every menu over the whole test and is not reset between clicks, so a test that
    // counts menus counts from the start of the test.
    std::vector<std::vector<MenuEntry>> shown;
};

// A gateway that is open and that no device answers.
class SelectionMenuOpenGateway final : public GatewayPort {
public:
    bool Connect() override { return true; }
    void Disconnect() override {}
    // Reporting an open connection is what turns the group's transfer entries from grey to
    // enabled; the tests swap this object into the document for that.
    bool IsConnected() const override { return true; }
    void Reset() override {}
    // Claims success without sending anything, so commands get past the sending step and leave
    // their requests behind to be checked.
    bool SendTelegram(CMsg&, bool) override { return true; }
    // Returns false at once instead of waiting out the given time, which keeps the tests quick.
    bool WaitForAnswer(std::uint32_t) override { return false; }
};

bool Contains(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Starts the whole program for each test and drives it through mouse and key events on the plan.
// The usual sequence is: add devices with Real, bring them onto the plan with Show or Select,
// queue a choice in menus, right-click, then check the document. The order matters, as item
// positions exist only after the views were updated.
class PlanMenusTest : public ::testing::Test {
protected:
    // An ASSERT here ends SetUp at once, and the test body is then not run, so the pointers below
    // can be used in tests without checks.
    void SetUp() override {
        app = StartProgram(&ui);
        ASSERT_NE(app, nullptr);
        doc = app->Document();
        plan = app->Frame()->View()->Plan();
        // A fixed size, because the tests click at fixed points such as (400, 300) or (700, 400),
        // which have to lie on the visible plan.
        app->Frame()->resize(1000, 600);
        app->Frame()->show();
        RunLoop(10);
        // Drops whatever was recorded during the start, so the message lists the tests compare
        // hold just their own messages.
        ui.calls.clear();
    }
    // Some tests register dialog handlers that capture their local variables by reference. Those
    // variables are gone by now, so the handlers are cleared before the program is closed.
    void TearDown() override {
        ClearDeviceDialogs(TestState());
        CloseProgram(app);
    }

    // A device read in completely: a real device whose memory the project knows.
    CComp& Real(int type, int x, int y, const std::string& name) {
        CComp& c = AddComp(*doc, type, x, y, name);
        // A planned device counts as virtual. The three fields set here to 0, 0 and kAll are what
        // the selection menu looks at; changing one of them in a test takes entries away from the
        // menu.
        c.planned = 0;
        c.foundOnRadio = 0;
        c.readMask = loadblocks::kAll;
        // Nothing waits to be loaded, so any bit found here later was set by the command under
        // test.
        c.pendingMask = 0;
        return c;
    }
    // Needed after each change to the model that the plan should know about: without it a new
    // device has no item, and ItemOf and Centre have nothing to find.
    void Show() { app->Frame()->View()->UpdateAllViews(); }
    int ItemOf(const CComp& comp) const {
        // Stays -1 when the plan finds no item for the device, for instance because Show has not
        // been called since it was added.
        int item = -1;
        plan->FindItemByCompId(comp.id, &item);
        return item;
    }
    // The middle of the 32 by 32 square at the item's position, a point that hits the device. Qt
    // rounds down: an item at (100, 100) covers 100 to 131 and gives (115, 115).
    QPoint Centre(const CComp& comp) const {
        return QRect(plan->ItemPosition(ItemOf(comp)), QSize(32, 32)).center();
    }
    // Press and release as a real click sends them; the press reports the button as held, the
    // release no longer does. The menu and the chosen command run inside these calls, so results
    // can be checked as soon as this returns. For the same reason a modal dialog opened by the
    // command must be answered by something scheduled beforehand.
    void RightClick(QPoint at) {
        Mouse(plan, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
        Mouse(plan, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    }
    // Selection mode comes first, then the update that gives the devices their items, and the
    // index lookup last. Devices are added to what is already selected, so a test that loops
    // leaves selection mode before it builds the next group. The final ASSERT ends this helper but
    // not the calling test.
    void Select(std::initializer_list<CComp*> comps) {
        Commands().SetSelectionMode(true);
        Show();
        for (CComp* c : comps) plan->SelectItem(ItemOf(*c), true);
        ASSERT_EQ(plan->Selection().size(), comps.size());
    }
    CDocCommands& Commands() {
        // The cast is unchecked: it relies on the router's document target being a CDocCommands.
        return *static_cast<CDocCommands*>(app->Router().Target(CommandRouter::Document));
    }
    // Tests compare this value before and after a command instead of expecting a fixed number,
    // because the start of the program or the setup may have taken steps already.
    int UndoIndex() const { return ModelServicesOf(TestServices()).undoHistory->UndoIndex(); }
    // A direct connection of the sensor's channel into the actuator's data point.
    static void Connect(CComp& sensor, std::uint32_t channel, CComp& actuator,
                        std::uint32_t point) {
        // A connection has two halves, and both are needed: this entry in the actuator's sensor
        // table, and the sensor's target slot set below. If the entry is refused, the ASSERT
        // returns and the slot stays untouched.
        ASSERT_TRUE(actuator.AddSensorEntry(UiOf(TestServices()), &sensor, channel, point, 0, 0));
        sensor.SetTarget(TestState(), static_cast<int>(channel), actuator.id, actuator.id, point,
                         0);
    }

    // StartProgram receives the address of this object, so it is declared before app and is
    // destroyed after it.
    ScriptedUi ui;
    std::unique_ptr<CZinkoApp> app;
    // Borrowed from the program, like plan; both are valid from SetUp until CloseProgram in
    // TearDown.
    CZinkoDoc* doc = nullptr;
    CPlanListCtrl* plan = nullptr;
    // Constructed with the fixture, so the hook is in place before SetUp starts the program and no
    // menu can wait for a real click.
    MenuScript menus;
};

// ---- background menu ---------------------------------------------------------------------------

// Closed without a choice, the menu leaves nothing to save.
TEST_F(PlanMenusTest, ARightClickOnTheEmptyPlanShowsTheBackgroundMenuAndLeavesTheProjectUnmodified) {
    // The filter decides what a right click can hit, so the starting state is pinned before the
    // menu is checked.
    ASSERT_EQ(Plan(TestState()).viewFilter, kFilterAllConnections);
    doc->SetModifiedFlag(false);
    RightClick(QPoint(400, 300));
    ASSERT_EQ(menus.shown.size(), 1u);
    // The exact list also shows that there are no submenus: without a picture or a frame no title
    // row with a trailing '/' appears.
    EXPECT_EQ(menus.Paths(), (std::vector<std::string>{
                                 "Kopierte Geräte einfügen", "-", "Virtuelle Geräte einfügen...",
                                 "-", "Hintergrundbild einfügen...", "Hintergrundbild anzeigen",
                                 "-", "Gruppenrahmen erstellen", "Gruppenrahmen anzeigen", "-",
                                 "Projekt-Notiz erstellen", "Projekt-Notizen anzeigen"}));
    // Nothing copied, no picture, no frames, no notes.
    for (const char* greyed : {"Kopierte Geräte einfügen", "Hintergrundbild anzeigen",
                               "Gruppenrahmen anzeigen", "Projekt-Notizen anzeigen"}) {
        EXPECT_FALSE(menus.Find(greyed)->enabled) << greyed;
    }
    EXPECT_TRUE(menus.Find("Projekt-Notiz erstellen")->enabled);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(PlanMenusTest, NoMenuOpensWhileATransferRunsOrInGroupFrameMode) {
    CComp& a = Real(16, 100, 100, "A");
    Show();
    // Each row switches one state on or off. Both a click on the empty plan and one on a device
    // are tried while it is on.
    const std::pair<const char*, std::function<void(bool)>> cases[] = {
        {"load", [](bool on) { SetLoadActive(TestState(), on); }},
        {"read-in", [](bool on) { SetReadInActive(TestState(), on); }},
        {"group frames", [](bool on) { Modes(TestState()).groupFrame = on; }},
    };
    for (const auto& [what, set] : cases) {
        set(true);
        RightClick(QPoint(400, 300));
        RightClick(Centre(a));
        set(false);
        // Checked after each state, so the message names the first one that let a menu through;
        // the list is not cleared in between.
        EXPECT_TRUE(menus.shown.empty()) << what;
    }
    // The counter-check with everything off again: the same click does open a menu, so the silence
    // above came from the states and not from a click that missed.
    RightClick(QPoint(400, 300));
    EXPECT_EQ(menus.shown.size(), 1u);
}

TEST_F(PlanMenusTest, ANinthFrameUnderTheClickGetsNoSubmenu) {
    for (int i = 1; i <= 9; ++i) {
        // The right edges run from 601 to 609, but all nine frames contain the click at (300,
        // 300).
        doc->frames.push_back(std::make_unique<CGroupFrame>(
            "F" + std::to_string(i), PlanRect{100, 100, 600 + i, 500}, 0, false, false));
    }
    // Starts at x = 700, so the click does not touch it. It shows that the submenus are limited to
    // frames under the click and not just to the first eight in the list.
    doc->frames.push_back(
        std::make_unique<CGroupFrame>("weit", PlanRect{700, 100, 900, 300}, 0, false, false));
    Show();
    menus.choices = {"'F8'/Gruppenrahmen löschen"};
    RightClick(QPoint(300, 300));
    std::vector<std::string> submenus;
    for (const MenuEntry& e : menus.Last()) {
        // A title row is told from an entry by its trailing '/' together with id 0.
        if (e.path.ends_with("/") && e.id == 0) submenus.push_back(e.path);
    }
    EXPECT_EQ(submenus, (std::vector<std::string>{"'F1'/", "'F2'/", "'F3'/", "'F4'/", "'F5'/",
                                                  "'F6'/", "'F7'/", "'F8'/"}));
    // The id is the command's base plus the frame's place among the submenus. F8 has place 7,
    // giving 110, 118 and 126. The bases 103, 111 and 119 lie eight apart, so a ninth frame would
    // get 103 + 8 = 111, the resize command of F1; that is why the submenus stop at eight.
    EXPECT_EQ(menus.Find("'F8'/Gruppenrahmen löschen")->id, 103 + 7);
    EXPECT_EQ(menus.Find("'F8'/Größe und Position ändern")->id, 111 + 7);
    EXPECT_EQ(menus.Find("'F8'/Gruppenrahmen umbenennen...")->id, 119 + 7);
    // Ten frames less the deleted one. The loop below then makes sure it was F8 that went and not
    // a neighbour.
    ASSERT_EQ(doc->frames.size(), 9u);
    for (const auto& frame : doc->frames) EXPECT_NE(frame->caption, "F8");
}

TEST_F(PlanMenusTest, ThePictureAndFrameEntriesFollowTheirStateAndAct) {
    // Four bytes for each of the 40 by 30 pixels, 4800 bytes in all.
    Bitmap bitmap{Bitmap32Description(40, 30), std::vector<std::uint8_t>(40 * 30 * 4, 0x80)};
    // The menu titles the picture with the bare file name, so the paths below say 'grundriss.bmp'
    // without the folders.
    doc->planPicture.SetBitmap(bitmap, "/tmp/bilder/grundriss.bmp");
    doc->planPicture.selected = 0;
    // Deliberately different from the original size and the origin, so that aligning the picture
    // later has a visible effect.
    doc->planPicture.tracker.rect = {50, 60, 250, 210};
    doc->frames.push_back(
        std::make_unique<CGroupFrame>("Küche", PlanRect{300, 300, 500, 500}, 0, false, false));
    Show();

    menus.choices = {"'grundriss.bmp'/Größe und Position ändern"};
    // The point lies inside the frame 'Küche' but outside the picture, whose right edge is at 250.
    // The picture's submenu is offered all the same, while a frame's submenu needs the click
    // inside the frame.
    RightClick(QPoint(400, 400));
    EXPECT_TRUE(menus.Find("Hintergrundbild anzeigen")->checked);
    // Find reads the menu as it was when it opened, before the choice took effect: the picture was
    // not being edited yet, so aligning it was grey. The document, in contrast, already shows the
    // result of the choice.
    EXPECT_FALSE(
        menus.Find("'grundriss.bmp'/An Originalgröße und Nullposition ausrichten")->enabled);
    EXPECT_FALSE(menus.Find("'Küche'/Größe und Position ändern")->checked);
    EXPECT_EQ(doc->planPicture.selected, 1);

    menus.choices = {"'grundriss.bmp'/An Originalgröße und Nullposition ausrichten"};
    RightClick(QPoint(400, 400));
    EXPECT_TRUE(menus.Find("'grundriss.bmp'/Größe und Position ändern")->checked);
    // Back to 40 by 30 at the origin, the size of the bitmap, from the 200 by 150 set at the top.
    EXPECT_EQ(doc->planPicture.tracker.rect, (PlanRect{0, 0, 40, 30}));

    // Editing a frame takes the picture out of editing.
    menus.choices = {"'Küche'/Größe und Position ändern"};
    RightClick(QPoint(400, 400));
    EXPECT_EQ(doc->frames[0]->selected, 1);
    EXPECT_EQ(doc->planPicture.selected, 0);

    const int before = UndoIndex();
    menus.choices = {"'grundriss.bmp'/Hintergrundbild löschen"};
    // Outside the frame this time, so the picture can be deleted wherever the plan is clicked.
    RightClick(QPoint(600, 100));
    EXPECT_FALSE(doc->planPicture.HasBitmap());
    EXPECT_EQ(UndoIndex(), before + 1);
    // No choice is queued, so this click just reopens the menu to show that the picture's submenu
    // is gone and its display entry is grey.
    RightClick(QPoint(600, 100));
    EXPECT_FALSE(menus.Find("Hintergrundbild anzeigen")->enabled);
    EXPECT_EQ(menus.Find("'grundriss.bmp'/"), nullptr);
}

TEST_F(PlanMenusTest, AFrameIsRenamedInTheTextDialogCaptionedWithItsName) {
    doc->frames.push_back(
        std::make_unique<CGroupFrame>("Küche", PlanRect{100, 100, 500, 500}, 0, false, false));
    Show();
    // The empty text comes first on purpose: it must leave the name alone, and the second round
    // still looks for the submenu 'Küche'. The other way round the path would no longer exist.
    for (const QString& typed : {QString(""), QString("Essen")}) {
        QString caption;
        // RightClick does not return while the dialog is open, so the answer runs from the event
        // loop. If the dialog is not up yet, the function schedules itself again after a short
        // wait. It is held by reference, which is fine as long as the click below returns after it
        // has run.
        std::function<void()> answer = [&] {
            auto* dialog = qobject_cast<CTextEditDlg*>(QApplication::activeModalWidget());
            if (!dialog) {
                Soon(answer, 10);
                return;
            }
            // Kept in a variable and compared after the dialog has closed.
            caption = dialog->windowTitle();
            dialog->Control<QPlainTextEdit>(CTextEditDlg::kEditText)->setPlainText(typed);
            dialog->Control<QPushButton>(IDOK)->click();
        };
        // Must be scheduled before the click, because the click blocks in the dialog's own event
        // loop.
        Soon(answer);
        menus.choices = {"'Küche'/Gruppenrahmen umbenennen..."};
        RightClick(QPoint(300, 300));
        EXPECT_EQ(caption, "Gruppenrahmen 'Küche' umbenennen");
        EXPECT_EQ(doc->frames[0]->caption, typed.isEmpty() ? "Küche" : "Essen");
    }
}

// The plan draws a frame's caption on one line: Enter ends the dialog with OK, and line breaks
// pasted in become blanks.
TEST_F(PlanMenusTest, ARenamedFrameTakesOneLine) {
    doc->frames.push_back(
        std::make_unique<CGroupFrame>("Flur", PlanRect{100, 100, 500, 500}, 0, false, false));
    Show();
    struct Case {
        const char* pasted;                         // put into the box as it stands
        std::function<void(QPlainTextEdit*)> keys;  // then typed
        const char* caption;
    };
    // Typed keys and pasted text take different ways into the box, so both are covered. In the
    // last case "Bad\r\n\r\nOben\n" becomes "Bad Oben": a run of breaks gives one blank, and the
    // break at the end gives none.
    const Case cases[] = {
        {"",
         [](QPlainTextEdit* e) {
             QTest::keyClicks(e, "Kueche");
             QTest::keyClick(e, Qt::Key_Return);
         },
         "Kueche"},
        {"Kueche\nNord", nullptr, "Kueche Nord"},
        {"Bad\r\n\r\nOben\n", nullptr, "Bad Oben"},
    };
    for (const Case& c : cases) {
        // The submenu bears the current name, which changes with each round: "Flur", then
        // "Kueche", then "Kueche Nord". The path for the next choice is therefore built from the
        // caption as it stands.
        const std::string before = doc->frames[0]->caption;
        bool closedByKeys = false;
        std::function<void()> answer = [&] {
            auto* dialog = qobject_cast<CTextEditDlg*>(QApplication::activeModalWidget());
            if (!dialog) {
                Soon(answer, 10);
                return;
            }
            auto* edit = dialog->Control<QPlainTextEdit>(CTextEditDlg::kEditText);
            edit->setPlainText(c.pasted);
            if (c.keys) {
                edit->setFocus();
                c.keys(edit);
                // If Enter has closed the dialog there is no button left to press. If it has not,
                // the OK below still closes it, so the test ends with a failed expectation instead
                // of hanging in the dialog.
                closedByKeys = !dialog->isVisible();
                if (closedByKeys) return;
            }
            dialog->Control<QPushButton>(IDOK)->click();
        };
        Soon(answer);
        menus.choices = {"'" + before + "'/Gruppenrahmen umbenennen..."};
        RightClick(QPoint(300, 300));
        EXPECT_EQ(doc->frames[0]->caption, c.caption) << c.pasted;
        if (c.keys) {
            EXPECT_TRUE(closedByKeys);
        }
    }
}

// A note made near the plan's right or lower edge opens inside the visible plan, its close box
// within reach.
TEST_F(PlanMenusTest, ANewNoteNearTheEdgeStaysInsideTheVisiblePlan) {
    // With notes shown, a new note opens its window, and the position of that window is what is
    // checked below.
    doc->showNotes = 1;
    Show();
    const QRect visible = app->Frame()->View()->VisiblePlanRect();
    // Near the right edge, near the lower edge, near the corner where both limits apply at once,
    // and a point with room on all sides.
    const QPoint clicks[] = {visible.topRight() + QPoint(-10, 40),
                             visible.bottomLeft() + QPoint(40, -10),
                             visible.bottomRight() - QPoint(5, 5), QPoint(200, 150)};
    for (const QPoint& at : clicks) {
        menus.choices = {"Projekt-Notiz erstellen"};
        RightClick(at);
        ASSERT_FALSE(doc->notes.empty());
        const CNotiz& note = *doc->notes.back();
        // The note's right and bottom lie one past its last pixel, while QRect is built here from
        // the last pixel itself, hence the - 1. A note from 200 to 400 covers the pixels 200 to
        // 399.
        const QRect placed(QPoint(note.rect.left, note.rect.top),
                           QPoint(note.rect.right - 1, note.rect.bottom - 1));
        EXPECT_TRUE(visible.contains(placed)) << at.x() << "," << at.y();
        auto* window = dynamic_cast<NotizWindow*>(note.window.get());
        ASSERT_NE(window, nullptr);
        // Lets pending layout and move events run before the geometry is read.
        RunLoop(5);
        // The close box gives its position relative to the dialog; adding the dialog's own corner
        // puts both into the same coordinates as the visible rectangle.
        const QRect box = window->Dialog()->CloseBox()->geometry().translated(
            window->Dialog()->geometry().topLeft());
        EXPECT_TRUE(visible.contains(box)) << at.x() << "," << at.y();
        // Where there is room the note opens at the click.
        if (at == QPoint(200, 150)) {
            EXPECT_EQ(placed.topLeft(), at);
        }
    }
}

TEST_F(PlanMenusTest, ANoteIsCreatedAtTheClickAndFramesOnlyListWhileShown) {
    doc->frames.push_back(
        std::make_unique<CGroupFrame>("Flur", PlanRect{100, 100, 500, 500}, 0, false, false));
    // Frames are hidden, so although the click at (200, 150) lies inside 'Flur', its submenu must
    // not be listed.
    doc->showFrames = 0;
    Show();
    menus.choices = {"Projekt-Notiz erstellen"};
    RightClick(QPoint(200, 150));
    EXPECT_EQ(menus.Find("'Flur'/"), nullptr);
    EXPECT_FALSE(menus.Find("Gruppenrahmen anzeigen")->checked);
    ASSERT_EQ(doc->notes.size(), 1u);
    EXPECT_EQ(doc->notes[0]->rect.left, 200);
    EXPECT_EQ(doc->notes[0]->rect.top, 150);

    // Picking the entry turns the frames on. The second click, with no choice queued, opens the
    // menu again in the new state; it lies inside the frame, whose submenu now appears.
    menus.choices = {"Gruppenrahmen anzeigen"};
    RightClick(QPoint(450, 450));
    EXPECT_EQ(doc->showFrames, 1);
    RightClick(QPoint(450, 450));
    EXPECT_NE(menus.Find("'Flur'/"), nullptr);
    EXPECT_TRUE(menus.Find("Projekt-Notizen anzeigen")->enabled);
}

// The real popup, drawn once for a look (ZK_SNAPSHOT_DIR keeps the picture).
TEST_F(PlanMenusTest, TheBackgroundMenuPopsUpAtTheClick) {
    // Removes the script's hook for this test, so the plan opens a real popup. The script's
    // destructor clears the hook once more later, which changes nothing.
    PopupMenu::SetTrackHook(TestState(), {});
    doc->frames.push_back(
        std::make_unique<CGroupFrame>("Wohnen", PlanRect{100, 100, 500, 500}, 0, false, false));
    Show();
    QString title;
    // Scheduled before the click because a popup holds the caller until it is closed. The Escape
    // at the end is what lets RightClick return.
    Soon(
        [&] {
            QWidget* popup = QApplication::activePopupWidget();
            if (!popup) return;
            // value(0) gives null for a popup without actions, where indexing would be out of
            // range; the title then stays empty and the check below fails cleanly.
            title = popup->actions().value(0) ? popup->actions()[0]->text() : QString();
            Snapshot(popup, "plan-background-menu");
            Key(popup, Qt::Key_Escape);
        },
        50);
    RightClick(QPoint(300, 300));
    EXPECT_EQ(title, "Kopierte Geräte einfügen");
}

// ---- Escape ------------------------------------------------------------------------------------

TEST_F(PlanMenusTest, EscapeOrTheRightButtonDuringAnIconDragCancelsItAndFreesTheMouse) {
    CComp& comp = Real(16, 100, 100, "Licht");
    Show();
    // Both ways of cancelling start from the same place, which also shows that the first cancelled
    // drag left the device where it was.
    for (const bool byEscape : {true, false}) {
        const QPoint from = Centre(comp);
        Mouse(plan, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        Mouse(plan, QEvent::MouseMove, from + QPoint(80, 40), Qt::NoButton, Qt::LeftButton);
        // Makes sure the move of (80, 40) really started a drag; without that the checks below
        // would hold for nothing.
        ASSERT_EQ(plan->DragItem(), ItemOf(comp));
        // The grab is taken explicitly here, so that the check below shows the cancel giving the
        // mouse back.
        plan->grabMouse();
        if (byEscape) {
            Key(plan, Qt::Key_Escape);
        } else {
            RightClick(from + QPoint(80, 40));
        }
        EXPECT_EQ(plan->DragItem(), -1);
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        // The left button is still down in the user's hand when the drag is cancelled. Its later
        // release must not drop the device at the new place, so x and y stay 100.
        Mouse(plan, QEvent::MouseButtonRelease, from + QPoint(120, 60), Qt::LeftButton,
              Qt::NoButton);
        EXPECT_EQ(comp.x, 100);
        EXPECT_EQ(comp.y, 100);
        EXPECT_TRUE(menus.shown.empty());  // the right click only ended the drag
    }
}

TEST_F(PlanMenusTest, EscapeEndsTheHighlightOfOneDeviceAndGivesTheIconsBack) {
    CComp& a = Real(16, 100, 100, "A");
    CComp& b = Real(16, 300, 100, "B");
    Select({&a, &b});
    menus.choices = {"Empfangsqualität von diesem Gerät anzeigen"};
    RightClick(Centre(a));
    // Shows that the menu entry took effect, so the cleared filter and pointer after Escape are a
    // change and not the starting state.
    ASSERT_EQ(Plan(TestState()).highlighted, &a);
    a.iconIndex = 32;  // as a repeater shows
    Key(plan, Qt::Key_Escape);
    EXPECT_EQ(Plan(TestState()).viewFilter, kFilterAllConnections);
    EXPECT_EQ(Plan(TestState()).highlighted, nullptr);
    EXPECT_NE(a.iconIndex, 32);
}

// ---- housekeeping ------------------------------------------------------------------------------

TEST_F(PlanMenusTest, ARectangleIsKeptInSightRightLeftBottomTop) {
    CZinkoView* view = app->Frame()->View();
    // Scrolled away from the origin, so a calculation that forgets the scroll offset gives a
    // different corner.
    view->SetScrollPosition(QPoint(1000, 500));
    const QRect sight = view->VisiblePlanRect();
    struct Case {
        QRect rect;
        QPoint topLeft;
    };
    // QRect's right and bottom are the last pixels inside. A rectangle 50 wide that ends on
    // sight.right() starts at sight.right() - 49, and one 40 high that ends on sight.bottom()
    // starts at sight.bottom() - 39. The first case already lies in sight and must not move.
    const Case cases[] = {
        {QRect(sight.topLeft() + QPoint(10, 10), QSize(50, 40)), sight.topLeft() + QPoint(10, 10)},
        {QRect(sight.right() - 10, sight.top() + 5, 50, 40),
         QPoint(sight.right() - 49, sight.top() + 5)},
        {QRect(sight.left() - 30, sight.bottom() - 5, 50, 40),
         QPoint(sight.left(), sight.bottom() - 39)},
        {QRect(sight.left() + 5, sight.top() - 70, 50, 40), QPoint(sight.left() + 5, sight.top())},
        // Wider than the sight: the left edge wins.
        {QRect(sight.left() - 5, sight.top(), sight.width() + 100, 40), sight.topLeft()},
    };
    for (const Case& c : cases) EXPECT_EQ(plan->KeepRectVisible(c.rect).topLeft(), c.topLeft);
}

TEST_F(PlanMenusTest, ScrollingToTheItemsStopsShortOfThemOrAtTheOrigin) {
    CZinkoView* view = app->Frame()->View();
    CComp& far = Real(16, 3000, 2000, "weit");
    Show();
    // Starts from the origin, so the plan has to move to reach the one device. It ends 8 left of
    // and 16 above the device's bounds.
    view->SetScrollPosition(QPoint(0, 0));
    plan->ScrollToItems();
    const QRect bounds = plan->ItemBounds(ItemOf(far));
    EXPECT_EQ(view->ScrollPosition(), bounds.topLeft() - QPoint(8, 16));

    Real(16, 100, 100, "nah");
    Show();
    // Scrolled away again before the second call, so reaching (0, 0) takes a real move back.
    view->SetScrollPosition(QPoint(2000, 1000));
    plan->ScrollToItems();
    EXPECT_EQ(view->ScrollPosition(), QPoint(0, 0));
}

TEST_F(PlanMenusTest, ThePicturesTrackerShowsTheCursorOfItsGrip) {
    Bitmap bitmap{Bitmap32Description(40, 30), std::vector<std::uint8_t>(40 * 30 * 4, 0x80)};
    doc->planPicture.SetBitmap(bitmap, "bild.bmp");
    // Right and bottom lie one past the last pixel, so the odd values 301 and 201 put the outer
    // grips on 300 and 200 and the middle ones on the round numbers 200 and 150.
    doc->planPicture.tracker.rect = {100, 100, 301, 201};
    doc->planPicture.selected = 1;
    Show();
    // Corners give the diagonal cursors, the middle of the top edge the vertical one and the
    // middle of the left edge the horizontal one. A point inside, away from the grips, moves the
    // picture, and one outside gives the plain arrow.
    const std::pair<QPoint, Qt::CursorShape> cases[] = {
        {QPoint(100, 100), Qt::SizeFDiagCursor}, {QPoint(300, 100), Qt::SizeBDiagCursor},
        {QPoint(200, 100), Qt::SizeVerCursor},   {QPoint(100, 150), Qt::SizeHorCursor},
        {QPoint(180, 160), Qt::SizeAllCursor},   {QPoint(600, 400), Qt::ArrowCursor},
    };
    for (auto [at, shape] : cases) {
        // A move without a pressed button, that is, plain hovering.
        Mouse(plan, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(plan->cursor().shape(), shape) << at.x() << "," << at.y();
    }
    // Not being edited: no grips.
    doc->planPicture.selected = 0;
    // The same point that gave the diagonal cursor in the first case.
    Mouse(plan, QEvent::MouseMove, QPoint(100, 100), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(plan->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(PlanMenusTest, TheCopiedSelectionIsPastedWhereTheBackgroundMenuWasOpened) {
    CComp& a = Real(16, 100, 100, "A");
    CComp& b = Real(17, 300, 160, "B");
    Select({&a, &b});
    menus.choices = {"Ausgewählte Geräte kopieren"};
    RightClick(Centre(a));
    // Leaves selection mode, so the right click on the empty plan brings the background menu with
    // the paste entry.
    Commands().SetSelectionMode(false);
    Show();
    const int before = UndoIndex();
    menus.choices = {"Kopierte Geräte einfügen"};
    RightClick(QPoint(700, 400));
    ASSERT_EQ(doc->comps.size(), 4u);
    // The copies are appended behind the two originals and keep their order, so they sit at places
    // 2 and 3.
    const CComp& copyA = *doc->comps[2];
    const CComp& copyB = *doc->comps[3];
    EXPECT_EQ(copyA.type, 16);
    // The distance between the devices is kept: 300 - 100 = 200 across and 160 - 100 = 60 down,
    // wherever the group is pasted.
    EXPECT_EQ(copyB.x - copyA.x, 200);
    EXPECT_EQ(copyB.y - copyA.y, 60);
    // A device's x lies 8 to the right of its block's left edge, its y on the top edge. A click at
    // (700, 400) therefore gives 708 and 400.
    EXPECT_EQ(copyA.x, 700 + 8);  // the copied block's corner lies on the click
    EXPECT_EQ(copyA.y, 400);
    EXPECT_GE(UndoIndex(), before + 1);
}

// Virtual devices inserted twice from the background menu, two at a time: every device gets a
// name of its own, the first the default name of its kind, so that messages and lists tell them
// apart.
TEST_F(PlanMenusTest, InsertedVirtualDevicesGetNamesOfTheirOwn) {
    // The second round finds the names of the first already taken, so numbering has to take
    // existing devices into account as well as those inserted together.
    for (const QPoint at : {QPoint(100, 100), QPoint(400, 100)}) {
        bool chosen = false;
        WhenUp<CVirtualDeviceDbDlg>(
            [](CVirtualDeviceDbDlg& dialog) {
                dialog.Control<QLineEdit>(CVirtualDeviceDbDlg::kEditCount)->setText("2");
                dialog.Control<QPushButton>(IDOK)->click();
            },
            &chosen);
        // The place is picked with a click once the plan waits for it.
        auto pick = std::make_shared<std::function<void()>>();
        *pick = [this, at, weak = std::weak_ptr(pick)] {
            if (!Modes(TestState()).placement) {
                // The function refers to itself through a weak pointer, since a strong one stored
                // inside it would keep it alive for good. The scheduled call holds the strong
                // pointer, so the function lives until it has found the plan waiting and clicked.
                if (auto again = weak.lock()) Soon([again] { (*again)(); }, 10);
                return;
            }
            Mouse(plan, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
            Mouse(plan, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        };
        // Scheduled before the click, like the dialog's answer: both the dialog and the picking of
        // the place happen while RightClick is still running.
        Soon([pick] { (*pick)(); });
        menus.choices = {"Virtuelle Geräte einfügen..."};
        RightClick(at + QPoint(0, 300));
        ASSERT_TRUE(chosen);
    }
    ASSERT_EQ(doc->comps.size(), 4u);
    std::set<std::string> names;
    for (const auto& c : doc->comps) {
        EXPECT_NE(c->planned, 0);
        names.insert(c->GetName());
    }
    // A set drops duplicates, so four entries mean four different names.
    EXPECT_EQ(names.size(), 4u) << *names.begin();
    const std::string first = doc->comps[0]->GetName();
    // Numbering goes on across the two insertions: the second device gets "_2" and the last one
    // "_4", not a fresh "_2".
    EXPECT_EQ(doc->comps[1]->GetName(), first + "_2");
    EXPECT_EQ(doc->comps[3]->GetName(), first + "_4");
}

// ---- connection menu ---------------------------------------------------------------------------

class ConnectionMenuTest : public PlanMenusTest {
protected:
    // The base class comes first, since adding devices needs the document it fetches. Show at the
    // end puts the devices on the plan, which OnLine depends on.
    void SetUp() override {
        PlanMenusTest::SetUp();
        sensor = &Real(1, 100, 200, "Taster");
        actuator = &Real(16, 400, 200, "Licht");
        Connect(*sensor, 0, *actuator, 0);
        Show();
    }
    // Halfway between the two device centres, a point on the line the plan draws. It is worked out
    // on each call and thus needs both devices to have items.
    QPoint OnLine() const { return (Centre(*sensor) + Centre(*actuator)) / 2; }

    // Both devices belong to the document; the pointers are for use within the test.
    CComp* sensor = nullptr;
    CComp* actuator = nullptr;
};

TEST_F(ConnectionMenuTest, RoutingZeigenShowsTheOneRouteAndEscapeReturnsToAllConnections) {
    menus.choices = {"Routing zeigen"};
    RightClick(OnLine());
    EXPECT_EQ(menus.Paths(),
              (std::vector<std::string>{"Löschen", "-", "Neu berechnen", "-", "Routing zeigen"}));
    EXPECT_EQ(Plan(TestState()).viewFilter, kFilterOneRoute);
    ASSERT_NE(Plan(TestState()).viewFilterObject, nullptr);
    // The route shown is identified by the entry on the receiving side: it is owned by the
    // actuator and names the sensor as its partner.
    EXPECT_EQ(Plan(TestState()).viewFilterObject->owner, actuator);
    EXPECT_EQ(Plan(TestState()).viewFilterObject->partner, sensor);

    Key(plan, Qt::Key_Escape);
    EXPECT_EQ(Plan(TestState()).viewFilter, kFilterAllConnections);
    // The object has to go together with the filter, as it points at an entry that a later command
    // may delete.
    EXPECT_EQ(Plan(TestState()).viewFilterObject, nullptr);
}

TEST_F(ConnectionMenuTest, AnUncomputedConnectionOffersNoRouteAndAClickBesideTheLineNoMenu) {
    // With this flag set there is no usable route to draw, so the last entry and the separator
    // before it drop out of the menu.
    actuator->sensorEntries[0]->Flags |= CSensorEntry::kFlagBadConn;
    Show();
    RightClick(OnLine());
    EXPECT_EQ(menus.Paths(), (std::vector<std::string>{"Löschen", "-", "Neu berechnen"}));
    // Off the line the background menu comes instead.
    RightClick(OnLine() + QPoint(0, 60));
    EXPECT_EQ(menus.Last().front().path, "Kopierte Geräte einfügen");
    // Other view filters show no connection lines to hit.
    Plan(TestState()).viewFilter = kFilterReception;
    // The same point that hit the line before now falls through to the background menu, as no
    // connection lines are on the plan.
    RightClick(OnLine());
    EXPECT_EQ(menus.Last().front().path, "Kopierte Geräte einfügen");
}

TEST_F(ConnectionMenuTest, LoeschenDeletesTheConnectionAndTakesAnUndoCopy) {
    const int before = UndoIndex();
    menus.choices = {"Löschen"};
    RightClick(OnLine());
    // Both halves of the connection must go, the actuator's entry and the sensor's target slot,
    // and the two together make one undo step.
    EXPECT_TRUE(actuator->sensorEntries.empty());
    EXPECT_FALSE(sensor->HasTarget(0));
    EXPECT_EQ(UndoIndex(), before + 1);
}

// The sensor keeps sending to a receiver that is left: the actuator that lost the connection and
// the sensor whose slot now names the other receiver both have a table to load.
TEST_F(ConnectionMenuTest, LoeschenOfOneOfTwoReceiversMarksEveryTableThatChanged) {
    struct Case {
        const char* what;
        // The value for the "conmode" setting. The two cases reach the same outcome by different
        // ways: one through this setting, the other through the manual flag on the connection with
        // the setting at 0.
        int conmode;
        bool manual;
    };
    CComp& other = Real(16, 400, 400, "Flur");
    // Just the receiver's half is added. The sensor has its slot pointing at the first actuator,
    // so deleting that connection forces the slot over to this device.
    ASSERT_TRUE(other.AddSensorEntry(UiOf(TestServices()), sensor, 0, 0, 0, 0));
    for (const Case& c : {Case{"keep the target", 2, false}, Case{"manually routed", 0, true}}) {
        SCOPED_TRACE(c.what);
        SettingsOf(TestServices()).SetInt("conmode", c.conmode);
        if (c.manual) actuator->sensorEntries[0]->Flags |= CSensorEntry::kFlagManualRouting;
        // Cleared right before the command, so any mark found afterwards comes from deleting the
        // connection and not from the setup or the previous round.
        sensor->pendingMask = actuator->pendingMask = other.pendingMask = 0;
        sensor->targetEntries[0]->Changed = 0;
        Show();
        menus.choices = {"Löschen"};
        RightClick(OnLine());
        EXPECT_TRUE(actuator->sensorEntries.empty());
        // The slot is handed over to the remaining receiver instead of being emptied, so the
        // sensor goes on sending.
        EXPECT_EQ(sensor->targetEntries[0]->AdressTarget, other.id);
        EXPECT_TRUE(actuator->IsBlockPending(TestState(), loadblocks::kSensorTable));
        EXPECT_TRUE(sensor->IsBlockPending(TestState(), loadblocks::kTargetTable));
        EXPECT_EQ(sensor->targetEntries[0]->Changed, 1u);
        EXPECT_EQ(other.pendingMask, 0u);  // its entry stays as it was

        // The first connection again for the next case.
        ASSERT_TRUE(actuator->AddSensorEntry(UiOf(TestServices()), sensor, 0, 0, 0, 0));
        // Points the slot back at the first actuator; after the deletion it named the other
        // receiver. The new entry above starts without the manual flag, which the next case sets
        // for itself where it needs it.
        sensor->SetTarget(TestState(), 0, actuator->id, actuator->id, 0, 0);
    }
    // Put back because the settings belong to the shared test services and not to this fixture.
    SettingsOf(TestServices()).SetInt("conmode", 0);
}

TEST_F(ConnectionMenuTest, LoeschenIsRefusedWhileTheDivoZovavezUsesTheComponent) {
    CComp& rm = Real(26, 100, 400, "RM");
    Connect(rm, 120, *actuator, 1);
    // The logic links come with the new device; the test uses the first one and does not create
    // any.
    ASSERT_FALSE(rm.roomManager.logicLinks.empty());
    // Marks the link as used with an output as its target, which is the use that makes the
    // deletion be refused.
    rm.roomManager.logicLinks[0]->inUse = 1;
    rm.roomManager.logicLinks[0]->target = CRMVar(CRMVar::kOutput, 0, 0);
    Show();
    menus.choices = {"Löschen"};
    // This line runs down to the second row of devices, so its middle lies well below the
    // horizontal line between the sensor and the actuator, and the click cannot hit the wrong
    // connection.
    RightClick((Centre(rm) + Centre(*actuator)) / 2);
    ASSERT_EQ(menus.shown.size(), 1u);
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{plan_menu_text::kConnectionUsedByRoomManager});
    // FindSensorEntry gives the place in the table, and a negative number when there is none; the
    // connection is still there.
    EXPECT_GE(actuator->FindSensorEntry(&rm, 120, 1), 0);
}

TEST_F(ConnectionMenuTest, RecalculatingAManualConnectionAsksFirst) {
    actuator->sensorEntries[0]->Flags |= CSensorEntry::kFlagManualRouting;
    Show();
    // Queued before the click, because the question is asked while the command runs inside it.
    ui.Answer(IDNO);
    menus.choices = {"Neu berechnen"};
    RightClick(OnLine());
    ASSERT_EQ(ui.MessageIds(), std::vector<int>{plan_menu_text::kRecalcManualConnection});
    // After a No the connection keeps its manual flag, so the route set by hand is not
    // overwritten.
    EXPECT_NE(actuator->sensorEntries[0]->Flags & CSensorEntry::kFlagManualRouting, 0u);
}

// ---- route menu --------------------------------------------------------------------------------

TEST_F(PlanMenusTest, RouterTrennenForgetsTheReceptionBetweenBothRoutersOnYes) {
    CComp& a = Real(16, 100, 300, "Router A");
    CComp& b = Real(16, 400, 300, "Router B");
    Real(16, 250, 100, "Router C");
    ASSERT_TRUE(a.HasRoutingTable());
    // Reception is stored per direction, each router holding its own value for the other. Both
    // have to be set here and both have to be reset by the command.
    a.SetNeighbour(b.id, 70);
    b.SetNeighbour(a.id, 72);
    // The lines between routers can be hit while the router display is on.
    Modes(TestState()).routerDisplay = true;
    Show();
    const QPoint between = (Centre(a) + Centre(b)) / 2;
    // No comes first: the menu opening again in the second round shows that the reception was left
    // alone. After a Yes there would be nothing left to ask about.
    for (const int answer : {IDNO, IDYES}) {
        ui.calls.clear();
        ui.Answer(answer);
        menus.choices = {"Router trennen"};
        RightClick(between);
        EXPECT_EQ(menus.Paths(), std::vector<std::string>{"Router trennen"});
        ASSERT_EQ(ui.MessageIds(), std::vector<int>{plan_menu_text::kDisconnectRouters});
        EXPECT_EQ(ui.calls[0].text,
                  "Wollen Sie die Empfangsqualität zwischen Router 'Router A' "
                  "und 'Router B' wirklich löschen?");
    }
    // Once deleted, both directions read 120 instead of the 70 and 72 set above.
    EXPECT_EQ(a.GetNeighbourRssi(b.id), 120);
    EXPECT_EQ(b.GetNeighbourRssi(a.id), 120);

    // A router whose routing is off is no end of such a line.
    b.aux27 = 0;
    RightClick(between);
    EXPECT_EQ(menus.Last().front().path, "Kopierte Geräte einfügen");
}

// ---- selection menu ----------------------------------------------------------------------------

TEST_F(PlanMenusTest, ASelectionWithARestrictedDeviceOffersOnlyRemovalAVirtualOneNoTransfers) {
    struct Case {
        const char* what;
        std::function<void(CComp&)> make;
        // True when the device leaves the removal as the one entry of the menu; the loop then
        // skips the checks of the other entries.
        bool restricted;
        // Whether the entries that exchange data with the devices are offered. A virtual device
        // has no counterpart on the radio, so they are missing for it although the rest of the
        // menu stays.
        bool transfers;
    };
    const Case cases[] = {
        {"complete", [](CComp&) {}, false, true},
        {"partly read", [](CComp& c) { c.readMask &= ~loadblocks::kSensorTable; }, true, false},
        {"adopted", [](CComp& c) { c.foundOnRadio = 1; }, true, false},
        {"placeholder", [](CComp& c) { c.type = 33; }, true, false},
        {"virtual", [](CComp& c) { c.planned = 1; }, false, false},
        {"reception unread", [](CComp& c) { c.readMask &= ~loadblocks::kReachability; }, false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc->comps.clear();
        // Leaving selection mode drops the previous round's selection, so Select below starts from
        // nothing.
        Commands().SetSelectionMode(false);
        CComp& a = Real(16, 100, 100, "A");
        CComp& b = Real(16, 300, 100, "B");
        // Changes the second device before the selection is made; the click then goes to the
        // first, complete one. The restriction therefore has to come from looking at the whole
        // selection and not at the clicked device alone.
        c.make(b);
        Select({&a, &b});
        RightClick(Centre(a));
        const std::vector<int> ids = menus.Ids();
        if (c.restricted) {
            EXPECT_EQ(ids, std::vector<int>{66});
            EXPECT_EQ(menus.Paths(), std::vector<std::string>{"Ausgewählte Geräte entfernen"});
            continue;
        }
        // The first list is expected in both kinds of unrestricted menu. The second must be
        // present or absent as a block, depending on the transfers column.
        for (int id : {50, 51, 52, 82, 1, 66}) EXPECT_TRUE(Contains(ids, id)) << id;
        for (int id : {53, 54, 67, 68}) EXPECT_EQ(Contains(ids, id), c.transfers) << id;
        EXPECT_TRUE(menus.Find("Empfangsqualität zur Gruppe als Tabelle anzeigen")->enabled);
    }
}

TEST_F(PlanMenusTest, InSelectionModeWithNothingSelectedTheClickOnlyTells) {
    CComp& a = Real(16, 100, 100, "A");
    Commands().SetSelectionMode(true);
    Show();
    RightClick(Centre(a));
    // Instead of an empty menu the user gets a message, and no choice is consumed from the script.
    EXPECT_TRUE(menus.shown.empty());
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{plan_menu_text::kNothingSelected});
}

TEST_F(PlanMenusTest, AreaAssignmentAsksOnlyWhenTheDevicesSitInDifferentAreas) {
    CComp& a = Real(16, 100, 100, "A");
    CComp& b = Real(16, 300, 100, "B");
    CComp& c = Real(16, 500, 100, "C");
    a.area1 = b.area1 = 1;
    c.area1 = 2;
    // Makes the areas 1 and 2 known to the project so that the menu can offer them; the second
    // device shares area 1 with the first.
    for (CComp* comp : {&a, &c}) doc->EnsureAreaPath(*comp);
    Select({&a, &b});
    // The id packs the area path with 256 values per level and adds the command number below it: 2
    // * 256 + 1 + 99 = 612. The area can thus be read from the upper part and the command, 100,
    // from the low byte.
    const int toArea2 = ((0 * 256 + 0) * 256 + 2) * 256 + 1 + 99;

    menus.choices = {"#" + std::to_string(toArea2)};
    RightClick(Centre(a));
    EXPECT_NE(menus.Find("Topologie zuordnen/Keine Zuordnung"), nullptr);
    // Both selected devices sat in area 1, so there was nothing to ask.
    EXPECT_TRUE(ui.MessageIds().empty());
    for (CComp* comp : {&a, &b}) {
        EXPECT_EQ(comp->area1, 2);
        EXPECT_NE(comp->pendingMask & loadblocks::kPositionAndAreas, 0u);
    }
    // The third device is already in area 2 but not selected, so it must not be marked for
    // loading.
    EXPECT_EQ(c.pendingMask & loadblocks::kPositionAndAreas, 0u);

    // Now one device is in area 2 and the other in area 1, which is the difference the command has
    // to ask about. The marks are cleared so that a refusal can be seen to leave none.
    b.area1 = 1;
    a.pendingMask = b.pendingMask = 0;
    ui.Answer(IDNO);
    menus.choices = {"Topologie zuordnen/Keine Zuordnung"};
    RightClick(Centre(a));
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{plan_menu_text::kAreasDiffer});
    EXPECT_EQ(a.area1, 2);
    EXPECT_EQ(b.area1, 1);
    // With the masks joined by "or", 0 means that neither device was marked.
    EXPECT_EQ(a.pendingMask | b.pendingMask, 0u);

    ui.Answer(IDYES);
    menus.choices = {"Topologie zuordnen/Keine Zuordnung"};
    RightClick(Centre(a));
    EXPECT_EQ(a.area1 + b.area1, 0);
    // With the masks joined by "and", the bit survives only if both devices were marked.
    EXPECT_NE(a.pendingMask & b.pendingMask & loadblocks::kPositionAndAreas, 0u);
}

TEST_F(PlanMenusTest, GroupBasicSettingsNeedOneKindWithAGroupDialog) {
    std::vector<CComp*> calls;
    // Stands in for the group dialog and notes which device it was opened on. It captures the
    // local list, which is why TearDown clears the registrations.
    RegisterDeviceDialog(TestState(), 145, [&](DeviceDialogRequest& r) {
        calls.push_back(&r.comp);
        return DialogEnd::Accepted;
    });
    struct Case {
        int secondKind;
        int message;  // 0: the dialog opens
    };
    // The mixed pair must be stopped by a message before the dialog is reached, and the pair of
    // one kind must reach the dialog without a message.
    for (const Case& c : {Case{17, plan_menu_text::kMixedKinds}, Case{16, 0}}) {
        doc->comps.clear();
        Commands().SetSelectionMode(false);
        ui.calls.clear();
        calls.clear();
        CComp& a = Real(16, 100, 100, "A");
        CComp& b = Real(c.secondKind, 300, 100, "B");
        Select({&a, &b});
        menus.choices = {"Gruppe Grundeinstellung konfigurieren"};
        // The click goes to the second device, so the recorded one shows that the clicked device
        // is handed on and not the first of the selection.
        RightClick(Centre(b));
        if (c.message != 0) {
            EXPECT_EQ(ui.MessageIds(), std::vector<int>{c.message});
            EXPECT_EQ(ui.calls[0].text, "Es sind Komponenten unterschiedlichen Typs ausgewählt!");
            EXPECT_TRUE(calls.empty());
        } else {
            EXPECT_TRUE(ui.MessageIds().empty());
            EXPECT_EQ(calls, std::vector<CComp*>{&b});  // the clicked one
        }
    }
    // Blind actuators have no group dialog.
    doc->comps.clear();
    Commands().SetSelectionMode(false);
    ui.calls.clear();
    CComp& x = Real(18, 100, 100, "X");
    CComp& y = Real(18, 300, 100, "Y");
    Select({&x, &y});
    const int before = UndoIndex();
    menus.choices = {"Gruppe Grundeinstellung konfigurieren"};
    RightClick(Centre(x));
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{plan_menu_text::kKindWithoutGroupDialog});
    EXPECT_EQ(UndoIndex(), before);  // nothing changed
}

// The group window of "Gruppe Grundeinstellung konfigurieren", opened from the menu on devices
// read in from memories that differ, so that each member holds values of its own.
class GroupWindowMenuTest : public PlanMenusTest {
protected:
    static constexpr std::size_t kAcceptedFlag = 1201;
    // A device of the type whose memory held `fill` in every byte.
    CComp& ReadIn(int type, int x, std::uint8_t fill) {
        // Builds a device as if it had been read in: the raw bytes are filled first, then decoded
        // block by block into the fields, and the marks are cleared last. Members made from
        // different fill values therefore differ in their settings, so a value copied from one to
        // another shows up.
        CComp& comp = Real(type, x, 100, "Gerät " + std::to_string(fill));
        comp.swMajor = 140;
        std::fill(comp.parameterImage.begin(), comp.parameterImage.end(), fill);
        // A thermostat learns at every OK that its settings were accepted, in its own window as
        // in a group's: here each one's were accepted before.
        if (type == devicetypes::kRadiatorThermostat) comp.parameterImage[kAcceptedFlag] = 1;
        for (std::uint32_t block :
             {loadblocks::kRadioTest, loadblocks::kTail, loadblocks::kSampleCase,
              loadblocks::kMeasurement, loadblocks::kParameters, loadblocks::kExtraParameters}) {
            // Turns the raw bytes into the device's fields. Without this step the members would
            // differ in their images but hold the same settings.
            DecodeParameterImage(TestServices(), comp, block);
        }
        // Comes last, so that no mark left by the steps above can be taken for one set by the
        // group window.
        comp.pendingMask = 0;
        return comp;
    }
    // Three devices of the type, selected, read in from all 0, all 1 and all 2.
    std::vector<CComp*> Group(int type) {
        doc->comps.clear();
        Commands().SetSelectionMode(false);
        std::vector<CComp*> group;
        // The fill value also sets the place: 0, 1 and 2 give x = 100, 250 and 400.
        for (std::uint8_t fill : {0, 1, 2}) group.push_back(&ReadIn(type, 100 + 150 * fill, fill));
        Select({group[0], group[1], group[2]});
        return group;
    }
    // What a load of every block would write into the device.
    static std::vector<std::uint8_t> LoadedBytes(const CComp& comp) {
        // Works on a copy, because marking all blocks and applying the load rules changes the
        // device, and the project's own device must stay as the test left it.
        CComp copy(comp);
        copy.pendingMask = loadblocks::kAll;
        ApplyLoadRules(TestServices(), copy);
        BuildParameterImage(TestServices(), copy);
        std::vector<std::uint8_t> bytes = copy.parameterImage;
        // The two images are joined into one list, so a position beyond the length of the first
        // image belongs to the second.
        bytes.insert(bytes.end(), copy.thirdImage.begin(), copy.thirdImage.end());
        return bytes;
    }
    // Where two images first differ, empty when they are the same.
    static std::string FirstDifference(const std::vector<std::uint8_t>& after,
                                       const std::vector<std::uint8_t>& before) {
        // Has to come first: mismatch reads as many bytes from the second list as the first one
        // holds.
        if (after.size() != before.size()) return "size";
        const auto [a, b] = std::mismatch(after.begin(), after.end(), before.begin());
        if (a == after.end()) return {};
        // Reads as "byte 12: 0 -> 1", the old value before the new one, although the new image is
        // the first argument.
        return "byte " + std::to_string(a - after.begin()) + ": " + std::to_string(*b) + " -> " +
               std::to_string(*a);
    }
    // The menu entry on `clicked`; `act` works the group window and closes it.
    void RunGroupWindow(CComp& clicked, const std::function<void(DeviceDialog&)>& act) {
        // Stays false if the window did not open, which the check after the click turns into a
        // failure.
        bool seen = false;
        WhenUp<DeviceDialog>(
            [&act](DeviceDialog& window) {
                act(window);
                // A window left open would keep RightClick from returning. It is reported and then
                // closed through QDialog directly, going past any closing behaviour of the derived
                // dialog.
                if (window.isVisible()) {
                    ADD_FAILURE() << "the group window stayed open";
                    window.QDialog::reject();
                }
            },
            &seen);
        // Cleared just before the click, so IsModified afterwards speaks for the group window
        // alone.
        doc->SetModifiedFlag(false);
        menus.choices = {"Gruppe Grundeinstellung konfigurieren"};
        RightClick(Centre(clicked));
        EXPECT_TRUE(seen);
    }
    static void PressOk(DeviceDialog& window) {
        window.Control<QPushButton>(DeviceDialog::kOkOnly)->click();
    }
};

// OK untouched: every member keeps its own values, whichever device the window was opened on;
// nothing is marked to load, the project is not modified and there is nothing to undo.
TEST_F(GroupWindowMenuTest, AnUntouchedOkLeavesEveryMembersBytes) {
    for (const int type : {57, 19, 20, 29, 65, 68}) {
        SCOPED_TRACE("type " + std::to_string(type));
        const std::vector<CComp*> group = Group(type);
        std::vector<std::vector<std::uint8_t>> before;
        for (const CComp* comp : group) before.push_back(LoadedBytes(*comp));
        const int undoBefore = UndoIndex();
        // Opened on the middle member, read in from all 1. If the window wrote its shown values to
        // the group, the members with 0 and 2 would change and the comparison below would name the
        // first byte.
        RunGroupWindow(*group[1], PressOk);
        for (std::size_t i = 0; i < group.size(); ++i) {
            SCOPED_TRACE("member read in from all " + std::to_string(i));
            EXPECT_EQ(FirstDifference(LoadedBytes(*group[i]), before[i]), "");
            EXPECT_EQ(group[i]->pendingMask, 0u);
        }
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(UndoIndex(), undoBefore);
    }
}

// A box clicked in the group window: "Abbrechen" gives nothing to anyone, OK gives every member
// the clicked value, marks it for loading and takes one undo step.
TEST_F(GroupWindowMenuTest, AChangeReachesEveryMemberAtOkAndNoneAtCancel) {
    constexpr int kBosCos = 57;
    // The ASSERTs return from this lambda and not from the test. RunGroupWindow's caller still
    // closes the window afterwards, so a failure here does not leave it open.
    const auto clickFirstBox = [](DeviceDialog& window) {
        auto* box = window.findChild<QCheckBox*>();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isEnabled());
        box->click();
    };
    const std::vector<CComp*> group = Group(kBosCos);
    // Gives all three members the same start; read in from different bytes they would differ. One
    // click on the box then has one expected result, 1, for the whole group.
    for (CComp* comp : group) comp->bosCos.valueA = 0;
    // The whole project as it would be saved. Comparing it after Cancel catches a change in any
    // field that is saved, not just in the one the box belongs to.
    const std::vector<std::uint8_t> project = doc->WriteProjectBytes();
    const int undoBefore = UndoIndex();

    RunGroupWindow(*group[0], [&](DeviceDialog& window) {
        clickFirstBox(window);
        window.Control<QPushButton>(IDCANCEL)->click();
    });
    EXPECT_EQ(doc->WriteProjectBytes(), project);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(UndoIndex(), undoBefore);

    RunGroupWindow(*group[0], [&](DeviceDialog& window) {
        clickFirstBox(window);
        PressOk(window);
    });
    for (const CComp* comp : group) {
        EXPECT_EQ(comp->bosCos.valueA, 1);
        EXPECT_NE(comp->pendingMask & loadblocks::kParameters, 0u);
    }
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(UndoIndex(), undoBefore + 1);
}

TEST_F(PlanMenusTest, TheMultiSwitchTakesChannelZeroOfAOneChannelSensorAndOneSensorOnly) {
    // The group edit opens the switching actuators' dialog with the sensor and its channel.
    std::vector<std::pair<CComp*, int>> edits;
    RegisterDeviceDialog(TestState(), devicesettings::SettingsRuleOf(16)->dialog,
                         [&edits](DeviceDialogRequest& request) {
                             edits.emplace_back(request.groupSensor, request.groupChannel);
                             // Cancelled, so the command records the call but changes nothing in
                             // the devices.
                             return DialogEnd::Cancelled;
                         });
    CComp& button = Real(1, 100, 100, "Taster");
    CComp& light = Real(16, 300, 100, "Licht");
    light.sensorEntries.push_back(std::make_unique<CSensorEntry>(button.id, 0, 0, 15, 0));
    // Two conditions this case rests on: the sensor has no more than one target slot, and it does
    // have a target table. If the device type ever changes, the test stops here and not at a
    // puzzling result below.
    ASSERT_LE(button.targetSlots, 1);
    ASSERT_TRUE(button.HasTargetTable());
    Select({&button, &light});
    menus.choices = {"Konfigurieren der Mehrfachschaltung"};
    RightClick(Centre(button));
    // The sensor and its channel are passed on without the user being asked for a channel.
    EXPECT_EQ(edits, (std::vector<std::pair<CComp*, int>>{{&button, 0}}));
    EXPECT_TRUE(ui.MessageIds().empty());

    // A second sensor in the selection stops it.
    CComp& other = Real(1, 500, 100, "Zweiter");
    Show();
    // Added to the standing selection, after Show has given the new device an item.
    plan->SelectItem(ItemOf(other), true);
    edits.clear();
    menus.choices = {"Konfigurieren der Mehrfachschaltung"};
    RightClick(Centre(button));
    EXPECT_TRUE(edits.empty());
    ASSERT_EQ(ui.MessageIds(), std::vector<int>{plan_menu_text::kSeveralSensors});
    EXPECT_EQ(ui.calls[0].text, "Es ist mehr als ein Sensor ausgewählt!");
    // An actuator clicked offers no multi-switch.
    RightClick(Centre(light));
    EXPECT_EQ(menus.Find("Konfigurieren der Mehrfachschaltung"), nullptr);
}

// The function window of "Konfigurieren der Mehrfachschaltung" reaches the devices as the
// settings window does: a Cancel gives back what it changed; an OK that changed nothing leaves no
// mark, no undo step and the project unmodified; a change is marked and takes one undo step.
TEST_F(PlanMenusTest, TheMultiSwitchWindowTakesAnUndoStepOnlyForAChange) {
    struct Case {
        const char* what;
        bool change;
        DialogEnd end;
    };
    const Case cases[] = {{"untouched OK", false, DialogEnd::Accepted},
                          {"changed, Abbrechen", true, DialogEnd::Cancelled},
                          {"changed, OK", true, DialogEnd::Accepted}};
    CComp& button = Real(1, 100, 100, "Taster");
    CComp& light = Real(16, 300, 100, "Licht");
    light.sensorEntries.push_back(std::make_unique<CSensorEntry>(button.id, 0, 0, 15, 0));
    Select({&button, &light});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Registered anew in each round, so the handler refers to the current case. It writes
        // straight into the device, as a real dialog does while it is open, and then reports how
        // it was closed.
        RegisterDeviceDialog(TestState(), devicesettings::SettingsRuleOf(16)->dialog,
                             [&c](DeviceDialogRequest& request) {
                                 if (c.change) request.comp.sensorEntries[0]->Funktion[0] = 7;
                                 return c.end;
                             });
        light.sensorEntries[0]->Funktion[0] = 1;
        light.pendingMask = 0;
        doc->SetModifiedFlag(false);
        const int before = UndoIndex();
        menus.choices = {"Konfigurieren der Mehrfachschaltung"};
        RightClick(Centre(button));
        // True for the last case alone. In the second case the 7 is written and then cancelled, so
        // the old 1 has to be restored.
        const bool kept = c.change && c.end != DialogEnd::Cancelled;
        EXPECT_EQ(light.sensorEntries[0]->Funktion[0], kept ? 7 : 1);
        EXPECT_EQ(light.pendingMask & loadblocks::kSensorTable,
                  kept ? loadblocks::kSensorTable : 0u);
        EXPECT_EQ(doc->IsModified(), kept);
        EXPECT_EQ(UndoIndex(), before + (kept ? 1 : 0));
    }
}

TEST_F(PlanMenusTest, TheReceptionTableOfTheGroupIsTheLinkQualityDialog) {
    CComp& a = Real(16, 100, 100, "A");
    CComp& b = Real(16, 300, 100, "B");
    a.SetNeighbour(b.id, 70);
    Select({&a, &b});
    const int before = UndoIndex();
    bool seen = false;
    // Runs from the event loop while the click is held up by the modal dialog. Cancel closes it,
    // which lets RightClick return.
    Soon([&] {
        auto* dialog = qobject_cast<CLinkQualityDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        EXPECT_EQ(dialog->objectName(), "150");
        dialog->Control<QPushButton>(IDCANCEL)->click();
    });
    menus.choices = {"Empfangsqualität zur Gruppe als Tabelle anzeigen"};
    RightClick(Centre(a));
    EXPECT_TRUE(seen);
    EXPECT_EQ(UndoIndex(), before) << "nothing changed, no undo step";
}

// Without a gateway the entries that load or measure the group would do nothing: they are grey,
// as their siblings in the device menu and the area menu.
TEST_F(PlanMenusTest, TheGroupsTransfersAreGreyWithoutAGateway) {
    CComp& a = Real(16, 100, 100, "A");
    CComp& b = Real(16, 300, 100, "B");
    Select({&b, &a});
    // Nothing queued means the menu is dismissed, so the test looks at the entries without running
    // one.
    menus.choices.clear();
    RightClick(Centre(b));
    for (const char* text :
         {"Änderungen in ausgewählte Geräte laden", "Empfangsqualität zur Gruppe neu ermitteln",
          "Empfangsqualität innerhalb der Gruppe neu ermitteln",
          "Grundeinstellungen in ausgewählte Geräte laden"}) {
        const MenuEntry* entry = menus.Find(text);
        // Asserted before use: a missing entry is a different fault from an enabled one and would
        // otherwise crash on the next line.
        ASSERT_NE(entry, nullptr) << text;
        EXPECT_FALSE(entry->enabled) << text;
    }
    EXPECT_TRUE(menus.Find("Ausgewählte Geräte kopieren")->enabled);
}

TEST_F(PlanMenusTest, TheArmingCommandsLeaveTheirRequestsForTheIdleSteps) {
    CComp& a = Real(16, 100, 100, "A");
    CComp& b = Real(16, 300, 100, "B");
    Select({&b, &a});
    // The commands work in the plan's order, which need not be the order in which the devices were
    // selected. The expectations below are built from it and not from the call above.
    const std::vector<CComp*> order = plan->Selection();
    std::unique_ptr<GatewayPort> gateway = std::make_unique<SelectionMenuOpenGateway>();
    // Swapped and not assigned, so the document's own gateway is kept in the local pointer and can
    // be given back at the end.
    std::swap(doc->gateway, gateway);

    menus.choices = {"Änderungen in ausgewählte Geräte laden"};
    RightClick(Centre(b));
    EXPECT_EQ(std::vector<CComp*>(doc->selection.begin(), doc->selection.end()), order);
    // Loading starts with the first device of the selection, whereas the reception command further
    // down takes the clicked one.
    EXPECT_EQ(doc->singleTarget, order.front());
    EXPECT_EQ(doc->deferredLoadRequest, 1);

    // Set back by hand, so that the next 1 is known to come from the next command.
    doc->deferredLoadRequest = 0;
    menus.choices = {"Empfangsqualität zur Gruppe neu ermitteln"};
    RightClick(Centre(b));
    // Taking the bit away declares the device's reception as not read, which is what makes the
    // following read-in fetch it again.
    EXPECT_EQ(b.readMask & loadblocks::kReachability, 0u);
    EXPECT_EQ(doc->singleTarget, &b);
    EXPECT_EQ(doc->deferredReadInRequest, 1);

    doc->deferredReadInRequest = 0;
    menus.choices = {"Empfangsqualität innerhalb der Gruppe neu ermitteln"};
    RightClick(Centre(a));
    // No single target this time: the measurement concerns the whole group, and the kind of
    // operation says what is to be done.
    EXPECT_EQ(doc->singleTarget, nullptr);
    EXPECT_EQ(OperationState(TestState()).kind, OperationKind::ReceptionQuality);
    EXPECT_EQ(doc->deferredReadInRequest, 1);
    // Puts the operation back to its empty state, so the commands that follow do not run into a
    // pending measurement.
    OperationState(TestState()) = LongOperationState{};

    menus.choices = {"Empfangsqualität von diesem Gerät anzeigen"};
    RightClick(Centre(a));
    EXPECT_EQ(Plan(TestState()).viewFilter, kFilterReception);
    EXPECT_EQ(Plan(TestState()).highlighted, &a);

    menus.choices = {"Ausgewählte Geräte kopieren"};
    RightClick(Centre(a));
    EXPECT_EQ(doc->copyBuffer.ids, (std::vector<std::uint32_t>{order[0]->id, order[1]->id}));
    // The copied block is the smallest rectangle around both icons. Its left edge becomes the
    // reference from which a paste places the devices.
    const QRect bounds = plan->ItemIconRect(ItemOf(a)).united(plan->ItemIconRect(ItemOf(b)));
    EXPECT_EQ(doc->copyBuffer.reference.x, bounds.left());
    EXPECT_EQ(doc->copyBuffer.width, bounds.width());
    std::swap(doc->gateway, gateway);
}

TEST_F(PlanMenusTest, RemovingAGroupWithLoadedDevicesFollowsTheAnswer) {
    struct Case {
        int answer;
        // True for No: the group goes straight away, without a load first. With Yes the devices
        // stay until their reset has been loaded, and with Cancel nothing happens.
        bool removedAtOnce;
        bool armed;
    };
    for (const Case& c :
         {Case{IDCANCEL, false, false}, Case{IDNO, true, false}, Case{IDYES, false, true}}) {
        SCOPED_TRACE(c.answer);
        doc->comps.clear();
        // These lists hold pointers to devices that the line above has just destroyed, so they
        // have to be emptied along with them.
        doc->selection.clear();
        doc->pendingRemovals.clear();
        doc->deferredLoadRequest = 0;
        Commands().SetSelectionMode(false);
        ui.calls.clear();
        CComp& a = Real(16, 100, 100, "A");
        CComp& b = Real(16, 300, 100, "B");
        CComp& fresh = Real(16, 500, 100, "neu");
        fresh.planned = 1;
        // Noted now, because the device itself may be gone when the check looks for it.
        const std::uint32_t freshId = fresh.id;
        a.pendingMask = b.pendingMask = loadblocks::kName;  // a changed name still to load
        a.password = "geheim";
        Select({&a, &b, &fresh});
        ui.Answer(c.answer);
        menus.choices = {"Ausgewählte Geräte entfernen"};
        RightClick(Centre(a));
        ASSERT_EQ(ui.MessageIds(), std::vector<int>{plan_menu_text::kLoadBasicSettingsFirst});
        const std::size_t left = doc->comps.size();
        if (c.answer == IDCANCEL) {
            EXPECT_EQ(left, 3u);
            continue;
        }
        EXPECT_EQ(doc->FindCompById(freshId), nullptr);  // virtual: gone in any case
        if (c.removedAtOnce) {
            EXPECT_EQ(left, 0u);
            continue;
        }
        ASSERT_EQ(left, 2u);
        for (CComp* comp : {&a, &b}) {
            // The password is emptied in the project and marked for loading together with the
            // areas, so the load carries the reset into the device before it is removed.
            EXPECT_TRUE(comp->password.empty());
            EXPECT_EQ(comp->pendingMask & (loadblocks::kClearAreas | loadblocks::kPassword),
                      loadblocks::kClearAreas | loadblocks::kPassword);
        }
        // The real devices wait in this list for the end of the load; the virtual one, already
        // removed, is not in it.
        EXPECT_EQ(std::vector<CComp*>(doc->pendingRemovals.begin(), doc->pendingRemovals.end()),
                  (std::vector<CComp*>{&a, &b}));
        EXPECT_EQ(doc->singleTarget, &a);
        EXPECT_EQ(doc->deferredLoadRequest, c.armed ? 1 : 0);
        EXPECT_EQ(plan->ItemCount(), 2);
    }
}

TEST_F(PlanMenusTest, LoadingBasicSettingsWarnsOfBrokenConnectionsThenResetsAndArms) {
    CComp& sensor = Real(1, 100, 100, "Taster");
    CComp& light = Real(16, 300, 100, "Licht");
    Connect(sensor, 0, light, 0);
    // Something for the reset to clear besides the connection, so that a refused command can be
    // told from an executed one in two places.
    light.area1 = 3;
    Select({&sensor, &light});
    // Without a gateway the devices' resets could not follow: the entry is grey, and the
    // project's connections stay.
    menus.choices.clear();  // the menu is dismissed
    RightClick(Centre(light));
    const MenuEntry* entry = menus.Find("Grundeinstellungen in ausgewählte Geräte laden");
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->enabled);
    EXPECT_EQ(light.sensorEntries.size(), 1u);

    std::unique_ptr<GatewayPort> gateway = std::make_unique<SelectionMenuOpenGateway>();
    std::swap(doc->gateway, gateway);
    for (const int answer : {IDNO, IDYES}) {
        ui.calls.clear();
        ui.Answer(answer);
        menus.choices = {"Grundeinstellungen in ausgewählte Geräte laden"};
        RightClick(Centre(light));
        ASSERT_EQ(ui.calls.size(), 1u);  // the delete warning
        // The low four bits of the type hold the set of buttons; masking leaves out the icon and
        // the default button.
        EXPECT_EQ(ui.calls[0].type & 0xF, static_cast<unsigned>(MB_YESNO));
        // After a No, connection, area and load request must be as before. The second round then
        // starts from the same state, and its results are checked behind the loop.
        if (answer == IDNO) {
            EXPECT_EQ(light.sensorEntries.size(), 1u);
            EXPECT_EQ(light.area1, 3);
            EXPECT_EQ(doc->deferredLoadRequest, 0);
        }
    }
    EXPECT_TRUE(light.sensorEntries.empty());
    EXPECT_EQ(light.area1, 0);
    EXPECT_EQ(std::vector<CComp*>(doc->selection.begin(), doc->selection.end()),
              (std::vector<CComp*>{&sensor, &light}));
    EXPECT_EQ(doc->singleTarget, &sensor);
    EXPECT_EQ(doc->deferredLoadRequest, 1);
    // Cleared before the real gateway returns, so that no load is started for this request while
    // the program closes.
    doc->deferredLoadRequest = 0;
    std::swap(doc->gateway, gateway);
}

TEST_F(PlanMenusTest, OnlyPasswordCasesAskToDeleteThePasswordsFirst) {
    CComp& a = Real(16, 100, 100, "A");
    CComp& b = Real(16, 300, 100, "B");
    // One device has something left to load, and it is the one with a password. In this
    // constellation the question is about the passwords and not about the basic settings.
    a.pendingMask = loadblocks::kName;
    a.password = "geheim";
    a.readMask |= loadblocks::kPassword;
    Select({&a, &b});
    // Cancel is enough, as the test is about which question is asked and how it is put.
    ui.Answer(IDCANCEL);
    menus.choices = {"Ausgewählte Geräte entfernen"};
    RightClick(Centre(a));
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{plan_menu_text::kDeletePasswordsFirst});
    EXPECT_EQ(ui.calls[0].type & 0xF, static_cast<unsigned>(MB_YESNOCANCEL));
    // The second button is the default, which among Yes, No and Cancel is No, so a hasty Enter
    // does not choose Yes.
    EXPECT_NE(ui.calls[0].type & MB_DEFBUTTON2, 0u);
}

}  // namespace

// ---- a group removed after its basic settings went out, against the simulated gateway ---------

namespace {

// A fixture of its own, because the program has to be started with the port of the simulated
// gateway so that real telegrams go out. Devices are entered twice, in the simulation and in the
// project, and must carry the same id in both.
class GroupRemovalLoad : public ::testing::Test {
protected:
    void SetUp() override {
        app = StartProgram(&ui, ProgramStart().WithPort(sim.PortPath()));
        ASSERT_NE(app, nullptr);
        doc = app->Document();
        plan = app->Frame()->View()->Plan();
        ASSERT_TRUE(doc->IsGatewayConnected());
    }
    // Closes the program while the simulated gateway still exists; the members are destroyed after
    // this.
    void TearDown() override { CloseProgram(app); }
    CComp& Device(std::uint32_t id, int x) {
        installation.AddDevice(id, 16, 7, 0);
        CComp& c = AddComp(*doc, 16, x, 100, "Gerät");
        // The project hands out the ids itself, so the caller has to pass the one that comes next:
        // 196608 for the first device and 196609 for the second. With a different id the
        // simulation would not answer for this device.
        EXPECT_EQ(c.id, id);
        c.planned = 0;
        c.foundOnRadio = 0;
        c.swMajor = 7;
        c.batteryState = 7;
        c.readMask = loadblocks::kAll;
        return c;
    }

    // Declared before app, as the program is connected to its port, and before installation, which
    // is built on it.
    sim::SimGateway sim;
    sim::SimInstallation installation{sim};
    ScriptedUi ui;
    std::unique_ptr<CZinkoApp> app;
    CZinkoDoc* doc = nullptr;
    CPlanListCtrl* plan = nullptr;
    MenuScript menus;
};

TEST_F(GroupRemovalLoad, YesKeepsTheDevicesUntilTheirResetWentOutThenTheyAreGone) {
    CComp& a = Device(196608, 100);
    CComp& b = Device(196609, 300);
    doc->AssignDelayClasses(1);
    a.pendingMask = b.pendingMask = loadblocks::kName;
    auto* commands = static_cast<CDocCommands*>(app->Router().Target(CommandRouter::Document));
    commands->SetSelectionMode(true);
    app->Frame()->View()->UpdateAllViews();
    // A plain loop over the items, as the project holds just the two devices.
    for (int i = 0; i < plan->ItemCount(); ++i) plan->SelectItem(i, true);

    ui.Answer(IDYES);
    menus.choices = {"Ausgewählte Geräte entfernen"};
    const QPoint at = QRect(plan->ItemPosition(0), QSize(32, 32)).center();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(plan->mapToGlobal(at)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    // The press alone is enough to open the menu and run the chosen command; no release is sent.
    QApplication::sendEvent(plan, &press);
    // Yes has been answered, but the devices are still there: they go once their load has
    // finished.
    ASSERT_EQ(doc->comps.size(), 2u);
    ASSERT_EQ(doc->deferredLoadRequest, 1);

    int turns = 0;
    // Drives the program by hand: an idle turn advances the load and processEvents lets the
    // gateway's data in. It runs until no load, no pending finish and no load request is left. A
    // load that gets stuck stops the loop at 300 turns, and the check below then fails instead of
    // the test hanging.
    do {
        app->OnIdle(1);
        QApplication::processEvents();
    } while ((IsLoadActive(TestState()) || OperationState(TestState()).finishingPending ||
              doc->deferredLoadRequest) &&
             ++turns < 300);
    EXPECT_LT(turns, 300);
    EXPECT_FALSE(IsLoadActive(TestState()));
    // The ids are written out because the references to the devices are no longer valid once the
    // devices have been removed.
    for (std::uint32_t id : {196608u, 196609u}) {
        bool reset = false;
        // It is enough that one such telegram is among the requests the device received; the load
        // sends others too.
        for (const sim::Telegram& t : sim.DeviceRequests(id)) reset = reset || t.msgType == 68;
        EXPECT_TRUE(reset) << id;
    }
    EXPECT_TRUE(doc->comps.empty());
    EXPECT_EQ(plan->ItemCount(), 0);
}

// A double click on a switching actuator switches it: the events come as X delivers them
// (press, release, double click, release) with the main window up and the gateway connected,
// and the device gets the switch telegram.
class PlanDoubleClick : public GroupRemovalLoad {
protected:
    // A load of a device that never answers, started as the idle turns start one: it goes on.
    CComp& StartEndlessLoad(int type, int x, const char* name) {
        // The device is entered in the project but not in the simulation, which is why no answer
        // comes.
        CComp& loaded = AddComp(*doc, type, x, 100, name);
        loaded.planned = 0;
        loaded.swMajor = 7;
        loaded.batteryState = 7;
        loaded.readMask = loadblocks::kAll;
        loaded.pendingMask = loadblocks::kName;
        // Stops the program's own idle processing, so the loop below decides when a turn is taken.
        app->Idle().Stop();
        // The selection, the first target and the request together are what the group load command
        // leaves for the idle steps; here they are set directly.
        doc->selection.assign({&loaded});
        doc->singleTarget = &loaded;
        doc->deferredLoadRequest = 1;
        // Ends as soon as the load is active, or after 2000 turns. The callers assert that it is
        // active, since this function does not report a failure.
        for (int turn = 0; turn < 2000 && !IsLoadActive(TestState()); ++turn) {
            app->OnIdle(1);
            QApplication::processEvents();
        }
        return loaded;
    }
};

TEST_F(PlanDoubleClick, ADoubleClickOnAnActuatorSendsItTheSwitchTelegram) {
    CComp& actuator = Device(196608, 100);
    ShowMainWindow(*app);
    app->Frame()->View()->UpdateAllViews();
    RunLoop(20);
    const auto requests = [&] { return sim.DeviceRequests(actuator.id).size(); };
    const std::size_t before = requests();
    const QPoint at = plan->ItemIconRect(0).center();
    QTest::mouseClick(plan, Qt::LeftButton, {}, at);
    // Waits a little longer than the double-click time. An action delayed until then would have
    // shown, and the next click cannot be joined with this one.
    RunLoop(QApplication::doubleClickInterval() + 50);
    EXPECT_EQ(requests(), before);  // a single click switches nothing
    QTest::mouseDClick(plan, Qt::LeftButton, {}, at);
    // Polls for the telegram and gives up after 100 short runs of the loop, so a missing one fails
    // the check below instead of blocking.
    for (int turn = 0; turn < 100 && requests() == before; ++turn) RunLoop(10);
    ASSERT_GT(requests(), before);
    EXPECT_EQ(sim.DeviceRequests(actuator.id).back().msgType, MSG_TOGGLE);
}

// While a load runs, the transfer owns the gateway: a double click switches nothing, as the
// device menu's switch entries are greyed then; the load of the other device goes on.
TEST_F(PlanDoubleClick, NeitherADoubleClickNorF2ActsOnADeviceDuringALoad) {
    CComp& actuator = Device(196608, 100);
    ShowMainWindow(*app);
    // The load concerns a different device, so whatever reaches the first one must come from the
    // double click.
    StartEndlessLoad(16, 300, "Licht");
    app->Frame()->View()->UpdateAllViews();
    ASSERT_TRUE(IsLoadActive(TestState()));
    const std::size_t before = sim.DeviceRequests(actuator.id).size();
    QTest::mouseDClick(plan, Qt::LeftButton, {}, plan->ItemIconRect(0).center());
    // Gives a telegram time to arrive before its absence is checked.
    RunLoop(100);
    EXPECT_EQ(sim.DeviceRequests(actuator.id).size(), before);
    EXPECT_TRUE(IsLoadActive(TestState()));

    // F2 renames as "Umbenennen..." does, which waits for the end of the transfer.
    plan->SelectItem(0, true);
    plan->setFocus();
    QTest::keyClick(plan, Qt::Key_F2);
    const QLineEdit* edit = plan->findChild<QLineEdit*>();
    // No editor at all and an editor that exists but is hidden both count as refused.
    EXPECT_FALSE(edit && edit->isVisible());
}

// A connection mode switched on before a load stays on, but the lines drawn during the load
// wait for its end as the mode's own button does: the load's tables stay as they were sent.
TEST_F(PlanDoubleClick, AConnectionDrawnDuringALoadIsRefused) {
    CComp& actuator = Device(196608, 100);
    AddComp(*doc, 1, 300, 100, "Taster");
    int drawn = 0;
    // Replaces the plan's callback with a counter, so the gesture is recorded without a connection
    // being made in the project.
    plan->connectDevices = [&](CComp&, bool, CComp&, bool) { ++drawn; };
    ShowMainWindow(*app);
    Modes(TestState()).connection = true;
    app->Frame()->View()->UpdateAllViews();
    // Press on the first device, move to the second with the left button reported as held, release
    // there: the complete gesture for drawing a connection.
    const auto draw = [&] {
        const QPoint from = plan->ItemIconRect(0).center();
        const QPoint to = plan->ItemIconRect(1).center();
        QTest::mousePress(plan, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(plan->mapToGlobal(to)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(plan, &move);
        QTest::mouseRelease(plan, Qt::LeftButton, {}, to);
    };
    draw();
    ASSERT_EQ(drawn, 1);  // the gesture draws while nothing runs

    StartEndlessLoad(16, 500, "Licht");
    ASSERT_TRUE(IsLoadActive(TestState()));
    // The mode is still on, so the refusal that follows comes from the running load and not from
    // the mode having been left.
    ASSERT_TRUE(Modes(TestState()).connection);
    draw();
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(sim.DeviceRequests(actuator.id).size(), 0u);
}

// "Grundeinstellungen in ausgewählte Geräte laden" gives a room manager and a display remote the
// codes the settings file holds when the command runs.
TEST_F(PlanMenusTest, TheGroupsBasicSettingsTakeTheCodesOfTheSettingsFile) {
    CComp& rm = Real(26, 100, 100, "RM");
    CComp& remote = Real(50, 300, 100, "FB");
    // The codes start at 1, which is none of the values written to the file, so taking them over
    // is visible.
    rm.roomManager.operatorCode = 1;
    rm.roomManager.securityGeneral.securityCode = 1;
    remote.fbDisplay.operatorCode = 1;
    {
        const std::unique_ptr<QSettings> file = OpenSettingsFile();
        file->setValue("zinko/RM-Bedienercode", 4711);
        file->setValue("zinko/RM-Sicherheitscode", 2580);
        file->setValue("zinko/FB-Display-Bedienercode", 8642);
        // Written out before the command runs, because the command reads the file through an
        // access of its own.
        file->sync();
    }
    Select({&rm, &remote});
    std::unique_ptr<GatewayPort> gateway = std::make_unique<SelectionMenuOpenGateway>();
    std::swap(doc->gateway, gateway);
    menus.choices = {"Grundeinstellungen in ausgewählte Geräte laden"};
    RightClick(Centre(rm));
    std::swap(doc->gateway, gateway);
    {
        // The entries are taken out before the results are compared, so the settings file does not
        // carry these codes into later tests, whatever the outcome here.
        const std::unique_ptr<QSettings> file = OpenSettingsFile();
        for (const char* key : {"RM-Bedienercode", "RM-Sicherheitscode", "FB-Display-Bedienercode"})
            file->remove(QString("zinko/") + key);
        file->sync();
    }
    EXPECT_EQ(rm.roomManager.operatorCode, 4711);
    EXPECT_EQ(rm.roomManager.securityGeneral.securityCode, 2580);
    EXPECT_EQ(remote.fbDisplay.operatorCode, 8642);
}

}  // namespace
