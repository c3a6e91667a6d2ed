// The plan's device context menu: what it offers for a component's kind and state, the area
// submenu, what its commands leave behind, and the dialogs it opens from a real right click.

#include <gtest/gtest.h>

#include <set>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QSettings>
#include <QTabWidget>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWheelEvent>

#include "app/CommandIds.h"
#include "app/AppSettings.h"
#include "app/ChoiceDialogs.h"
#include "app/ConnectionDialogs.h"
#include "app/DataPointListSettingsDlg.h"
#include "app/LinkQualityDlg.h"
#include "app/MainFrame.h"
#include "app/PlanListCtrl.h"
#include "app/PlanModes.h"
#include "app/RoutingEntryEditors.h"
#include "app/TextDialogs.h"
#include "app/OptionsDialogs.h"
#include "app/ValueDlg.h"
#include "app/ZinkoApp.h"
#include "app/ZinkoView.h"
#include "comm/CommServices.h"
#include "comm/FirmwareDownload.h"
#include "comm/GatewayTransport.h"
#include "dialogs/DeviceDialog.h"
#include "dialogs/DeviceDialogRegistry.h"
#include "model/CompPtrList.h"
#include "model/DeviceSettingsRules.h"
#include "model/Level.h"
#include "model/LoadBlocks.h"
#include "model/LongOperations.h"
#include "model/ModelServices.h"
#include "model/TransferStates.h"
#include "model/UndoHistory.h"
#include "model/EciList.h"
#include "model/ZinkoDoc.h"
#include "platform/Settings.h"
#include "platform/Ui.h"
#include "sim/SimGateway.h"
#include "sim/SimInstallation.h"
#include "support/ScriptedUi.h"
#include "support/ServiceSlot.h"
#include "support/TestServices.h"
#include "support/qt/ProgramFixture.h"
#include "tools/RfSettingsDlg.h"
#include "tools/TestOperationDlg.h"
#include "tools/TestValuesDlg.h"
#include "ui/Commands.h"
#include "ui/PropertySheet.h"
#include "ui/ScreenRoom.h"
#include "support/TestServices.h"

namespace {

// One entry as the user sees it; a submenu's entries are named "Submenu/Entry".
struct Shown {
    QString path;
    bool enabled;
    bool checked;
    bool isDefault;
};

// Walks the menu depth first. A submenu's own row goes into the list before its entries, so a
// lookup of the bare heading "Topologie zuordnen" works as well as one of "Topologie
// zuordnen/Dach". Separators are dropped and the order of the menu is kept, which the tests that
// compare whole lists rely on.
void Flatten(const PopupMenu& menu, const QString& prefix, std::vector<Shown>& out) {
    for (const PopupMenu::Entry& e : menu.Entries()) {
        if (e.separator) continue;
        const QString path = prefix + e.text;
        out.push_back({path, e.enabled, e.checked, e.isDefault});
        if (e.submenu) Flatten(*e.submenu, path + "/", out);
    }
}

std::vector<Shown> Flatten(const PopupMenu& menu) {
    std::vector<Shown> out;
    Flatten(menu, {}, out);
    return out;
}

// The number of the entry at `path` ("Topologie zuordnen/Keller"); 0 when it is not there.
int FindEntryAt(const PopupMenu& menu, const QStringList& path, bool* enabled = nullptr) {
    // Each recursion uses up one part of the path: for "Keller/Raum 1" the entry "Keller" is
    // matched here and its submenu is searched for "Raum 1". The first entry with a matching text
    // decides, with no second try further down. `enabled` is written only when the last part is
    // found, so a caller has to preset it.
    for (const PopupMenu::Entry& e : menu.Entries()) {
        if (e.separator || e.text != path.front()) continue;
        if (path.size() == 1) {
            if (enabled) *enabled = e.enabled;
            return e.id;
        }
        // A path that goes on below an entry without a submenu counts as not found.
        return e.submenu ? FindEntryAt(*e.submenu, path.mid(1), enabled) : 0;
    }
    return 0;
}

// Gives the list as a plain vector, so that EXPECT_EQ can compare it with a std::vector<CComp*>.
// It is a reference into the list, not a copy, and is valid only as long as the list is.
const std::vector<CComp*>& AsVector(const CCompPtrList& list) {
    return list;
}

// Sends press and release synchronously, so both have been handled when this returns. The button
// state differs on purpose: the right button is among the held buttons during the press and no
// longer during the release, as with a real mouse.
void RightClick(QWidget* target, QPoint at) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(target->mapToGlobal(at)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(target->mapToGlobal(at)),
                        Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// A gateway that is open and sends telegrams nobody answers.
class OpenPort final : public GatewayPort {
public:
    bool Connect() override { return true; }
    void Disconnect() override {}
    bool IsConnected() const override { return true; }
    void Reset() override {}
    bool SendTelegram(CMsg&, bool) override {
        // The count lets a test check how many telegrams a command sent, as the one for
        // "Gewünschte Helligkeit" does. Returning true reports the sending itself as successful;
        // what is missing is the answer.
        ++sent;
        return true;
    }
    // Returns false at once instead of waiting, so a command that needs an answer takes its
    // no-answer path without delaying the test.
    bool WaitForAnswer(std::uint32_t) override { return false; }
    int sent = 0;
};

// Holds the running program and the helpers that the tests build on. A typical test makes devices
// with Real, then either inspects a menu built by MenuOf, or runs an entry through Command and
// checks the marks left in the device and the document. StartApp has to run before any helper that
// uses `doc` or `plan`.
class DeviceMenuTestBase : public ::testing::Test {
protected:
    void TearDown() override {
        // The document gets its own port back before the program closes. The OpenPort then sits in
        // savedPort and lives until the fixture is destroyed.
        if (portSwapped) std::swap(doc->gateway, savedPort);
        // The registered handlers capture local variables of the test body by reference. Those are
        // gone by now, so the handlers must not outlast the test.
        ClearDeviceDialogs(TestState());
        CloseProgram(app);
    }
    void StartApp() {
        // Connect mode 2 is what the wizard test expects to find again in "conmode" at its end.
        app = StartProgram(&ui, ProgramStart().WithConnectMode(2));
        ASSERT_NE(app, nullptr);
        doc = app->Document();
        plan = app->Frame()->View()->Plan();
        ShowMainWindow(*app);
        ui.calls.clear();  // what the start told
    }

    // A device read in completely: the project holds all of it.
    CComp& Real(int type, const std::string& name = "Gerät", std::uint32_t id = 0) {
        // Devices stand 90 pixels apart in eight columns, so 32 pixel icons do not touch. The
        // ninth device starts over: 100 + 90 * (8 % 8) = 100, the place of the first. A test that
        // clicks icons and makes many devices should clear the plan in between.
        const int x = 100 + 90 * static_cast<int>(doc->comps.size() % 8);
        CComp& comp = AddComp(*doc, type, x, 100, name);
        // An id of 0 means that the device keeps the one it got from AddComp.
        if (id != 0) comp.id = id;
        comp.planned = 0;
        // Everything is read and nothing is pending, so the menu is the full one and a later
        // pendingMask shows exactly what a command marked. Tests that need another state overwrite
        // these fields after the call.
        comp.readMask = loadblocks::kAll;
        comp.pendingMask = 0;
        comp.batteryState = 7;
        comp.swMajor = 140;
        // The plan needs an item for the new device, because RightClickOn looks the icon up by the
        // device's id.
        app->Frame()->View()->UpdateAllViews();
        return comp;
    }
    // Builds the menu without popping it up, so no command runs and no click is needed. The
    // gateway state is an argument: a test can ask for the menu with an open gateway without
    // calling OpenGateway.
    std::vector<Shown> MenuOf(const CComp& comp, bool gateway) {
        PopupMenu menu;
        plan->BuildDeviceMenu(menu, comp, gateway);
        return Flatten(menu);
    }
    // The result points into `shown`. In a call such as Find(MenuOf(comp, true), "Ein")->enabled
    // the list is a temporary that lives until the end of that expression, so the pointer must not
    // be kept beyond it. Null means that the entry is not offered at all, which differs from a
    // greyed one.
    static const Shown* Find(const std::vector<Shown>& shown, const QString& path) {
        for (const Shown& s : shown) {
            if (s.path == path) return &s;
        }
        return nullptr;
    }
    // Keeps the order and the submenu rows, so comparing the result with a list checks that
    // nothing else is offered, and the sequence too.
    static QStringList Paths(const std::vector<Shown>& shown) {
        QStringList paths;
        for (const Shown& s : shown) paths << s.path;
        return paths;
    }

    // The next menu answers with the entry at `path`, which must be offered and enabled.
    void Choose(const QString& path) {
        // Reset here so that a menu seen by an earlier command cannot count for this one.
        menuSeen = false;
        // The hook answers in place of the user. It takes `path` by value because it runs after
        // Choose has returned, and it reaches menuSeen through `this`.
        PopupMenu::SetTrackHook(TestState(), [this, path](const PopupMenu& menu) {
            menuSeen = true;
            bool enabled = false;
            const int id = FindEntryAt(menu, path.split('/'), &enabled);
            EXPECT_NE(id, 0) << path.toStdString();
            EXPECT_TRUE(enabled) << path.toStdString();
            // 0 stands for a menu dismissed without a choice. A greyed entry is answered that way
            // too, so the test fails at the expectation above and the command does not run.
            return enabled ? id : 0;
        });
    }
    // Looks the item up afresh for each click, since its index may change when devices come and
    // go. The click goes to the middle of a 32 by 32 square at the item's position: for (100, 100)
    // that is (115, 115). If the item is missing, the assertion leaves this helper before any
    // click.
    void RightClickOn(const CComp& comp) {
        int item = -1;
        ASSERT_TRUE(plan->FindItemByCompId(comp.id, &item));
        RightClick(plan, QRect(plan->ItemPosition(item), QSize(32, 32)).center());
    }
    // Right click on the icon and choose the entry.
    void Command(const CComp& comp, const QString& path) {
        // The hook has to be in place before the click, because the menu comes up while the click
        // is being handled.
        Choose(path);
        RightClickOn(comp);
        // Tells a click that brought up no menu from a menu that lacked the entry; the hook's own
        // checks would stay silent in the first case.
        EXPECT_TRUE(menuSeen);
    }

    // Skips recorded calls that are not messages. The record grows over the whole test, so a test
    // that wants the message of a later command clears ui.calls first. The reference points into
    // that record and ends with it.
    const ScriptedUi::Call& FirstMessageCall() const {
        for (const ScriptedUi::Call& call : ui.calls) {
            if (call.kind == "message") return call;
        }
        // Static because a reference is returned. Its empty text and caption make a comparison
        // fail plainly when no message came.
        static const ScriptedUi::Call none;
        return none;
    }
    std::string FirstMessage() const { return FirstMessageCall().text; }

    // The radio entries become available; the telegrams go nowhere.
    OpenPort& OpenGateway() {
        // Call this at most once in a test. After the swap savedPort owns the document's own port,
        // and a second call would overwrite and so destroy it before TearDown can put it back.
        auto port = std::make_unique<OpenPort>();
        // Taken before the pointer is moved away, so that the caller can still read the count of
        // sent telegrams. The object stays alive until the fixture ends, first in the document and
        // then in savedPort.
        OpenPort& open = *port;
        savedPort = std::move(port);
        std::swap(doc->gateway, savedPort);
        portSwapped = true;
        return open;
    }

    // Declared before `app` so that it is destroyed after it: the program is started with a
    // pointer to this object.
    ScriptedUi ui;
    std::unique_ptr<CZinkoApp> app;
    // Borrowed from the program, like `plan`. Both are set by StartApp and end with CloseProgram.
    CZinkoDoc* doc = nullptr;
    CPlanListCtrl* plan = nullptr;
    bool menuSeen = false;
    std::unique_ptr<GatewayPort> savedPort;
    bool portSwapped = false;
};

class DeviceMenuTest : public DeviceMenuTestBase {
protected:
    void SetUp() override { StartApp(); }
};

// ---- what the menu offers ----------------------------------------------------------------------

TEST_F(DeviceMenuTest, AnIncompleteOrUnconfirmedDeviceOffersOnlyRemovingAndReadingAgain) {
    struct Case {
        const char* what;
        // Puts a complete device into the state of the case. Each round makes a new device, so one
        // case does not carry over into the next.
        std::function<void(CComp&)> set;
        QStringList expected;
    };
    const QStringList removeAndRead{"Entfernen", QString::fromUtf8("Gerät neu einlesen")};
    // The first three states are different reasons for the same short menu. The virtual device
    // loses the reading entry as well and is left with removing alone, although the gateway counts
    // as open.
    const Case cases[] = {
        {"partly read", [](CComp& c) { c.readMask = loadblocks::kIdentification; }, removeAndRead},
        {"one block missing",
         [](CComp& c) { c.readMask = loadblocks::kAll & ~loadblocks::kParameters; }, removeAndRead},
        {"password pending", [](CComp& c) { c.foundOnRadio = 1; }, removeAndRead},
        {"virtual, partly read",
         [](CComp& c) {
             c.planned = 1;
             c.readMask = loadblocks::kIdentification;
         },
         {"Entfernen"}},
    };
    for (const Case& c : cases) {
        CComp& comp = Real(16);
        c.set(comp);
        EXPECT_EQ(Paths(MenuOf(comp, true)), c.expected) << c.what;
    }
    // Bits 3, 16 and 28 count as read: the menu is the full one.
    CComp& almost = Real(16);
    // Three blocks are missing at once here, yet the menu is not cut down. "Umbenennen..." serves
    // as the sign of the full menu, because the short one compared above does not contain it.
    almost.readMask = loadblocks::kAll & ~(loadblocks::kTableConfirmation |
                                           loadblocks::kReceptionTable | loadblocks::kReachability);
    EXPECT_TRUE(Find(MenuOf(almost, true), "Umbenennen..."));
}

TEST_F(DeviceMenuTest, AVirtualDeviceOffersNoTransfersButTheRoutingTableEditor) {
    CComp& comp = Real(16);
    comp.planned = 1;
    // The gateway is passed as open on purpose. Without it the radio entries of a real device are
    // greyed but still listed, so what is missing here is missing because of `planned`.
    const std::vector<Shown> shown = MenuOf(comp, true);
    for (const char* absent :
         {"Grundeinstellungen laden", "Passwort laden", "Fertigungsdaten schreiben",
          "Gerät neu einlesen", "Gerät neu laden", "Empfangsqualität neu ermitteln", "Rücksetzen",
          "Status Request", "Ein", "Aus", "Testbetrieb", "RF-Parameter", "RF-Test",
          "Gerät neu programmieren..."}) {
        EXPECT_FALSE(Find(shown, QString::fromUtf8(absent))) << absent;
    }
    for (const char* present : {"Entfernen", "Passwort löschen", "Umbenennen...", "RF-Routing?",
                                "Edit Routing-Tabelle...", "Debug Lists...", "Tabellen löschen",
                                "Empfangsqualität", "Verbindungen", "OEM Parameter"}) {
        EXPECT_TRUE(Find(shown, QString::fromUtf8(present))) << present;
    }
}

TEST_F(DeviceMenuTest, RadioEntriesAreGreyedWithoutTheGateway) {
    CComp& comp = Real(16);
    // These entries must stay in the menu in both states; only their enabled flag follows the
    // gateway. The second list holds entries that work on the project's data or open a window and
    // stay enabled throughout.
    const char* radio[] = {"Grundeinstellungen laden",
                           "Passwort löschen",
                           "Passwort laden",
                           "RSSI-Tabelle löschen",
                           "Routingtabelle löschen",
                           "Fertigungsdaten schreiben",
                           "Dauersenden",
                           "Lockzeiten prüfen",
                           "Testdaten",
                           "Flash Lock löschen",
                           "Gerät neu einlesen",
                           "Gerät neu laden",
                           "Empfangsqualität neu ermitteln",
                           "Rücksetzen",
                           "Status Request",
                           "Ein",
                           "Aus",
                           "Testbetrieb"};
    const char* local[] = {"Entfernen",
                           "Ausgewählte Geräte kopieren",
                           "Umbenennen...",
                           "Geräte-Notiz...",
                           "RF-Routing?",
                           "RF-Parameter",
                           "RF-Test",
                           "Debug Lists...",
                           "Tabellen löschen",
                           "Empfangsqualität",
                           "Verbindungen",
                           "Edit Routing-Tabelle...",
                           "Edit Empfangsqualität..."};
    for (const bool gateway : {false, true}) {
        const std::vector<Shown> shown = MenuOf(comp, gateway);
        for (const char* text : radio) {
            const Shown* s = Find(shown, QString::fromUtf8(text));
            // Stops the test before the pointer is used: a missing entry gives null here, not a
            // disabled one.
            ASSERT_TRUE(s) << text;
            EXPECT_EQ(s->enabled, gateway) << text;
        }
        for (const char* text : local) {
            const Shown* s = Find(shown, QString::fromUtf8(text));
            ASSERT_TRUE(s) << text;
            EXPECT_TRUE(s->enabled) << text;
        }
    }
}

TEST_F(DeviceMenuTest, TestOperationEntriesFollowTheProjectsTestState) {
    struct Case {
        bool gateway;
        bool running;
        bool start;
        bool end;
    };
    // Start and end exclude each other, and both need the gateway. With the gateway open and a
    // test running, "Testbetrieb" is greyed and "Testbetrieb beenden" enabled; without the gateway
    // both are greyed whatever runs.
    const Case cases[] = {
        {true, false, true, false},
        {false, false, false, false},
        {true, true, false, true},
        {false, true, false, false},
    };
    CComp& comp = Real(16);
    CComp& other = Real(17);
    for (const Case& c : cases) {
        // The mark is set on the other device while the menu is built for `comp`. This shows that
        // the state is looked for in the whole project and not just in the clicked device.
        other.testActive = c.running ? 1 : 0;
        const std::vector<Shown> shown = MenuOf(comp, c.gateway);
        EXPECT_EQ(Find(shown, "Testbetrieb")->enabled, c.start);
        EXPECT_EQ(Find(shown, "Testbetrieb beenden")->enabled, c.end);
    }
}

TEST_F(DeviceMenuTest, KindsGetTheirOwnEntries) {
    struct Case {
        int type;
        std::vector<const char*> present;
        std::vector<const char*> absent;
    };
    // The lists are samples and not whole menus: an entry named in neither list is not checked.
    // The devices pile up on the plan beyond the eight columns of Real, which does no harm because
    // MenuOf needs no click.
    const Case cases[] = {
        {16,
         {"Ein", "Aus", "Einstellungen", "OEM Parameter", "RF-Routing?"},
         {"Lamelle auf", "Gewünschte Helligkeit", "Verbindungsassistent..."}},
        {17, {"Ein", "Aus", "Gewünschte Helligkeit"}, {"Öffnen"}},
        {18, {"Lamelle auf", "Lamelle zu", "Öffnen", "Schließen", "Stop"}, {"Ein"}},
        {22, {"Gerät identifizieren", "Datenpunktliste erstellen"}, {"Status Request", "Ein"}},
        {1, {"Verbindungsassistent...", "Status Request", "OEM Parameter"}, {"Ein", "Rücksetzen"}},
        {26,
         {"EnergieArchiv-Debugger...", "Neue Software laden...", "Zeit+Datum laden..."},
         {"OEM Parameter", "Ein"}},
        {50, {"Neue Software laden...", "Zeit+Datum laden..."}, {}},
        {65, {"Zeit+Datum laden..."}, {"Neue Software laden...", "Ein"}},
        {70,
         {"ECI-Liste anzeigen...", "Netzwerktest...", "Netzwerkeinstellungen",
          "Datenpunktliste erstellen"},
         {"Ein"}},
        {62, {"Initialisieren", "Einstellungen"}, {"Netzwerkeinstellungen"}},
        {56, {"OEM Parameter"}, {"Einstellungen"}},
        {61, {}, {"Einstellungen"}},
        {52, {}, {"Ein", "OEM Parameter"}},
    };
    for (const Case& c : cases) {
        CComp& comp = Real(c.type);
        // The row for type 1 is checked with batteryState 0 instead of the 7 that Real sets, so
        // what it expects, "Status Request" among it, speaks for that state.
        if (c.type == 1) comp.batteryState = 0;
        const std::vector<Shown> shown = MenuOf(comp, true);
        for (const char* text : c.present) {
            EXPECT_TRUE(Find(shown, QString::fromUtf8(text))) << c.type << " " << text;
        }
        for (const char* text : c.absent) {
            EXPECT_FALSE(Find(shown, QString::fromUtf8(text))) << c.type << " " << text;
        }
    }
}

// The menu as it pops up on a right click: its height and whether its entries stand in one column.
struct MenuShape {
    // The zeros remain when no menu ever came up. The height limit alone would then pass as 0 <=
    // 0, which is why the test also wants exactly one column and a height above 0.
    int height = 0;
    int available = 0;
    int columns = 0;
};

// With the gateway open the menu is taller than a small screen: it scrolls in one column that the
// screen holds instead of breaking into columns with a few entries at the top of the last one.
TEST_F(DeviceMenuTest, TheMenuOfEveryKindWithTheGatewayFitsTheScreenInOneColumn) {
    OpenGateway();
    // Runs over the whole range of type numbers. Numbers without a name are gaps and are skipped,
    // so a newly named kind within the range is covered without a change here.
    for (int type = 1; type <= 71; ++type) {
        if (CComp::GetTypeNameById(type).empty()) continue;
        CComp& comp = Real(type);
        MenuShape shape;
        // No track hook is set in this test, so a real popup menu comes up and holds the test
        // inside RightClickOn. The timer runs in the menu's event loop, looks every 10 ms whether
        // the popup is there, measures it and closes it.
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&shape, &look, type] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            if (type == 70) Snapshot(menu, "device_menu_gateway_70");
            // Each column has its own left edge, so the number of different edges is the number of
            // columns. A menu in one column gives a set of one value however many entries it has;
            // one broken in two gives two.
            std::set<int> lefts;
            for (QAction* action : menu->actions()) {
                if (!action->isSeparator() && action->isVisible())
                    lefts.insert(menu->actionGeometry(action).left());
            }
            shape = {menu->height(), menu->screen()->availableGeometry().height(),
                     static_cast<int>(lefts.size())};
            // Stopped before closing so that the measurement is taken once. Closing the menu is
            // what lets RightClickOn return.
            look.stop();
            menu->close();
        });
        look.start(10);
        RightClickOn(comp);
        EXPECT_EQ(shape.columns, 1) << type;
        EXPECT_GT(shape.height, 0) << type;
        EXPECT_LE(shape.height, shape.available) << type;
        // Makes room for the next kind: with an empty document Real places the device in the first
        // column again, so icons do not come to lie over each other. `comp` must not be used after
        // this.
        doc->DeleteAllComps();
        app->Frame()->View()->UpdateAllViews();
    }
}

// The gateway's menu scrolls on a small screen and keeps its highlighted entry in view, so that
// ENTER runs an entry the user sees: Up from the first entry wraps to the last and scrolls to it,
// Down from there back to the first; the wheel scrolls at least three entries a notch and takes the
// highlight along.
TEST_F(DeviceMenuTest, AScrollingMenuKeepsItsHighlightInView) {
    OpenGateway();
    const CComp& gateway = Real(70);
    std::vector<std::string> outOfView;  // the steps that left the highlight out of view
    int scrolledByNotch = 0;
    bool scrolls = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        // Stopped first, so that the steps below cannot start a second time while they are still
        // under way.
        look.stop();
        // The menu is shorter than its contents need, so it has to scroll. The test insists on
        // this at the end, because on a screen that holds the whole menu the steps would prove
        // nothing.
        scrolls = menu->sizeHint().height() > menu->height();
        // The scroll arrows cover an entry's height at an end with more to scroll.
        const int arrow = menu->fontMetrics().height();
        // Works out the part of the menu the user can really see. The first entry lying above 0
        // means there is more above, the last one ending below the window means more below, and at
        // each such end the arrow's strip is taken off. With a height of 600 and an arrow of 16, a
        // menu scrolled to its middle shows rows 16 to 583. An entry only partly inside, or no
        // highlight at all, is noted under the step's name.
        const auto step = [&](const char* what) {
            QAction* active = menu->activeAction();
            const QRect place = active ? menu->actionGeometry(active) : QRect();
            const bool moreAbove = menu->actionGeometry(menu->actions().first()).top() < 0;
            const bool moreBelow =
                menu->actionGeometry(menu->actions().last()).bottom() >= menu->height();
            const QRect view =
                menu->rect().adjusted(0, moreAbove ? arrow : 0, 0, moreBelow ? -arrow : 0);
            if (!active || !view.contains(place)) outOfView.push_back(what);
        };
        const auto entriesAbove = [&] {
            // Counts the rows scrolled out at the top; the comparison adds 1 for each of them.
            // Separators count as rows too.
            int above = 0;
            for (QAction* action : menu->actions()) above += menu->actionGeometry(action).top() < 0;
            return above;
        };
        // The steps build on each other, since each key starts from the entry the step before left
        // highlighted. Reordering them would change what their names claim.
        QTest::keyClick(menu, Qt::Key_Down);
        step("down to the first");
        QTest::keyClick(menu, Qt::Key_Up);
        step("up from the first");
        QTest::keyClick(menu, Qt::Key_Down);
        step("down from the last");
        const int above = entriesAbove();
        const QPoint inside = menu->rect().center();
        // An angle of -120 is one notch towards the user, which scrolls down. The difference in
        // rows above the top edge before and after it is how far the notch moved the menu.
        QWheelEvent notch(inside, menu->mapToGlobal(inside), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(menu, &notch);
        scrolledByNotch = entriesAbove() - above;
        step("a notch of the wheel");
        QTest::keyClick(menu, Qt::Key_Down);
        step("down after the wheel");
        menu->close();
    });
    look.start(10);
    RightClickOn(gateway);
    EXPECT_TRUE(scrolls);
    // The collected names are compared instead of a flag, so a failure prints which steps lost the
    // highlight.
    EXPECT_EQ(outOfView, std::vector<std::string>{});
    EXPECT_GE(scrolledByNotch, 3);
}

// Every key that moves the highlight of a scrolling menu, and the wheel either way, leaves it on
// an entry the user sees.
TEST_F(DeviceMenuTest, EveryKeyAndTheWheelKeepTheHighlightOfAScrollingMenuInView) {
    OpenGateway();
    const CComp& gateway = Real(70);
    struct Move {
        const char* what;
        Qt::Key key;  // Qt::Key_unknown: a notch of the wheel
        int wheel;
    };
    // The order is a walk through the menu: it reaches both ends by key and by wheel, and leaves
    // them again. 240 is two notches and 1200 is ten, enough to push against an end. Page down at
    // the end and page up at the top test keys that have nowhere left to go.
    const std::vector<Move> moves = {
        {"down to the first", Qt::Key_Down, 0},     {"end", Qt::Key_End, 0},
        {"page up", Qt::Key_PageUp, 0},             {"home", Qt::Key_Home, 0},
        {"page down", Qt::Key_PageDown, 0},         {"page down again", Qt::Key_PageDown, 0},
        {"wheel down twice", Qt::Key_unknown, -240}, {"wheel up", Qt::Key_unknown, 120},
        {"wheel up far", Qt::Key_unknown, 1200},    {"up from the first", Qt::Key_Up, 0},
        {"wheel down far", Qt::Key_unknown, -1200}, {"down from the last", Qt::Key_Down, 0},
        {"end again", Qt::Key_End, 0},              {"page down at the end", Qt::Key_PageDown, 0},
        {"home again", Qt::Key_Home, 0},            {"page up at the top", Qt::Key_PageUp, 0},
    };
    std::vector<std::string> outOfView;
    bool scrolls = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        look.stop();
        scrolls = menu->sizeHint().height() > menu->height();
        const int arrow = menu->fontMetrics().height();
        for (const Move& move : moves) {
            if (move.key != Qt::Key_unknown) {
                QTest::keyClick(menu, move.key);
            } else {
                const QPoint inside = menu->rect().center();
                QWheelEvent notch(inside, menu->mapToGlobal(inside), QPoint(),
                                  QPoint(0, move.wheel), Qt::NoButton, Qt::NoModifier,
                                  Qt::NoScrollPhase, false);
                QApplication::sendEvent(menu, &notch);
            }
            QAction* active = menu->activeAction();
            const bool moreAbove = menu->actionGeometry(menu->actions().first()).top() < 0;
            const bool moreBelow =
                menu->actionGeometry(menu->actions().last()).bottom() >= menu->height();
            const QRect view =
                menu->rect().adjusted(0, moreAbove ? arrow : 0, 0, moreBelow ? -arrow : 0);
            // The same measure of visibility as in the test before, applied after every single
            // move. A failing move is noted and the walk goes on, so one run shows all of them.
            if (!active || !view.contains(menu->actionGeometry(active)))
                outOfView.push_back(move.what);
        }
        menu->close();
    });
    look.start(10);
    RightClickOn(gateway);
    EXPECT_TRUE(scrolls);
    EXPECT_EQ(outOfView, std::vector<std::string>{});
}

TEST_F(DeviceMenuTest, SettingsNeedTheWholeConfigurationAndTheirDialog) {
    CComp& comp = Real(16);
    // Without its dialog the entry is greyed.
    RegisterDeviceDialog(TestState(), devicesettings::SettingsRuleOf(16)->dialog, {});
    // The empty handler registered above takes the kind's dialog away. The entry must still be
    // listed, or the pointer would be null here; it is merely greyed.
    EXPECT_FALSE(Find(MenuOf(comp, true), "Einstellungen")->enabled);
    // A handler that does nothing but cancel is enough, because building the menu asks whether
    // there is a dialog and does not open it.
    RegisterDeviceDialog(TestState(), devicesettings::SettingsRuleOf(16)->dialog,
                         [](DeviceDialogRequest&) { return DialogEnd::Cancelled; });
    EXPECT_TRUE(Find(MenuOf(comp, true), "Einstellungen")->enabled);
    // The reception quality may be missing; the reception table may not.
    comp.readMask = loadblocks::kAll & ~loadblocks::kReachability;
    EXPECT_TRUE(Find(MenuOf(comp, true), "Einstellungen"));
    // Here the entry disappears instead of turning grey. The rest of the menu stays the full one,
    // as "OEM Parameter" shows, because a missing kTableConfirmation does not cut the menu down.
    comp.readMask = loadblocks::kAll & ~loadblocks::kTableConfirmation;
    EXPECT_FALSE(Find(MenuOf(comp, true), "Einstellungen"));
    EXPECT_TRUE(Find(MenuOf(comp, true), "OEM Parameter"));
    // "Gerät neu laden" wants everything but the reception quality.
    EXPECT_FALSE(Find(MenuOf(comp, true), QString::fromUtf8("Gerät neu laden"))->enabled);
    // Both expectations on "Gerät neu laden" find the entry listed; the missing block decides
    // between greyed and enabled. Of the two blocks tried, kReachability alone may be missing.
    comp.readMask = loadblocks::kAll & ~loadblocks::kReachability;
    EXPECT_TRUE(Find(MenuOf(comp, true), QString::fromUtf8("Gerät neu laden"))->enabled);
}

TEST_F(DeviceMenuTest, RoutingEntryIsCheckedWhileTheDeviceMayRoute) {
    CComp& comp = Real(16);
    // aux27 is the same flag that choosing the entry switches, so the check mark shows the state
    // from which the next choice will turn.
    comp.aux27 = 1;
    EXPECT_TRUE(Find(MenuOf(comp, false), "RF-Routing?")->checked);
    comp.aux27 = 0;
    EXPECT_FALSE(Find(MenuOf(comp, false), "RF-Routing?")->checked);
}

// ---- the area submenu ---------------------------------------------------------------------------

class DeviceMenuAreaTest : public DeviceMenuTest {
protected:
    // Parents are added before their children, because FindByPath can only reach what is already
    // in the tree. A 0 ends a path early: (1, 2, 0) names "Raum 2" itself, under which "Ecke" is
    // then put.
    void SetUp() override {
        DeviceMenuTest::SetUp();
        // Keller (1) with Raum 1 (1.1) and Raum 2 (1.2, with Ecke 1.2.200); Dach (2).
        AddArea(*doc->rootLevel, 1, "Keller");
        AddArea(*doc->rootLevel, 2, "Dach");
        CLevel& keller = *doc->rootLevel->FindByPath(1, 0, 0);
        AddArea(keller, 1, "Raum 1");
        AddArea(keller, 2, "Raum 2");
        AddArea(*doc->rootLevel->FindByPath(1, 2, 0), 200, "Ecke");
    }
    // The name goes into the map of the node's depth and the node itself keeps the key. With the
    // root at depth 0, "Ecke" gets depth 3 and its name lands in areaMaps[2]. The parent has to
    // belong to this document's tree.
    void AddArea(CLevel& parent, int number, const std::string& name) {
        const int depth = parent.depth + 1;
        CAreaMap& map = doc->areaMaps[static_cast<std::size_t>(depth - 1)];
        const std::int32_t key = FindOrAddArea(map, depth, name, true);
        auto node = std::make_unique<CLevel>(number, depth, key, &parent, nullptr);
        // The constructor is not given the document, so the link is copied from the parent; then
        // the node is handed over and the parent owns it.
        node->ownerDocument = parent.ownerDocument;
        parent.InsertChild(std::move(node), -1);
    }
};

TEST_F(DeviceMenuAreaTest, TheCurrentAssignmentIsTheDefaultEntry) {
    CComp& comp = Real(16);
    const QString menu = "Topologie zuordnen/";
    struct Case {
        std::array<int, 3> areas;
        QString expectedDefault;
    };
    // An area with areas below it is a submenu, and the area itself can be chosen by the entry of
    // the same name inside. So (1, 0, 0) is "Keller/Keller" and (1, 2, 0) is "Keller/Raum 2/Raum
    // 2", while "Dach" has nothing below it and is a plain entry.
    const Case cases[] = {
        {{0, 0, 0}, menu + "Keine Zuordnung"},
        {{2, 0, 0}, menu + "Dach"},
        {{1, 0, 0}, menu + "Keller/Keller"},
        {{1, 2, 0}, menu + "Keller/Raum 2/Raum 2"},
        {{1, 2, 200}, menu + "Keller/Raum 2/Ecke"},
        {{3, 0, 0}, ""},  // an area the tree does not hold
    };
    for (const Case& c : cases) {
        comp.area1 = c.areas[0];
        comp.area2 = c.areas[1];
        comp.area3 = c.areas[2];
        // All default entries are collected, so a second one fails the case just as a missing one
        // does. For the unknown area the list must be empty: nothing is marked, not even "Keine
        // Zuordnung".
        QStringList defaults;
        for (const Shown& s : MenuOf(comp, false)) {
            if (s.isDefault) defaults << s.path;
        }
        EXPECT_EQ(defaults,
                  c.expectedDefault.isEmpty() ? QStringList{} : QStringList{c.expectedDefault});
    }
}

TEST_F(DeviceMenuAreaTest, ChoosingAnAreaSetsItsPathAndMarksTheAreaBlock) {
    CComp& comp = Real(16);
    struct Case {
        QString entry;
        std::array<int, 3> expected;
    };
    // Each case starts from the assignment the one before left behind. "Keller/Raum 1" therefore
    // has to set the third area from 200 back to 0, and "Dach" the second one from 1 to 0.
    const Case cases[] = {
        {"Keller/Raum 2/Ecke", {1, 2, 200}},  // a third area above 127 packs into a negative number
        {"Keller/Raum 1", {1, 1, 0}},
        {"Dach", {2, 0, 0}},
        {"Keine Zuordnung", {0, 0, 0}},
    };
    // No case expects a 9, so the first command has to write all three numbers to pass.
    comp.area1 = 9;
    comp.area2 = 9;
    comp.area3 = 9;
    for (const Case& c : cases) {
        comp.pendingMask = 0;
        Command(comp, "Topologie zuordnen/" + c.entry);
        EXPECT_EQ((std::array<int, 3>{comp.area1, comp.area2, comp.area3}), c.expected)
            << c.entry.toStdString();
        EXPECT_EQ(comp.pendingMask, loadblocks::kPositionAndAreas);
    }
}

TEST_F(DeviceMenuTest, WithoutAnAreaTreeThereIsNoAreaMenu) {
    CComp& comp = Real(16);
    // The heading of a submenu is listed like an entry, so this finds out that the submenu is left
    // out altogether and not just empty.
    EXPECT_FALSE(Find(MenuOf(comp, false), "Topologie zuordnen"));
}

// ---- what the commands leave behind
// ----------------------------------------------------------------

TEST_F(DeviceMenuTest, ReadingAgainForgetsTheBlocksTheDeviceHolds) {
    // The blocks every listed kind forgets. The cases add the tables that differ by kind.
    const std::uint32_t always =
        loadblocks::kIdentification | loadblocks::kParameters | loadblocks::kRadioRegisters |
        loadblocks::kRadioParameters | loadblocks::kName | loadblocks::kDelayClass |
        loadblocks::kTail | loadblocks::kSampleCase | loadblocks::kPassword |
        loadblocks::kRadioTest | loadblocks::kMeasurement | loadblocks::kExtraParameters;
    struct Case {
        int type;
        std::uint32_t forgotten;
    };
    const Case cases[] = {
        {16, always | loadblocks::kSensorTable |
                 loadblocks::kRoutingTable},     // sensor and routing table
        {1, always | loadblocks::kTargetTable},  // target table
        {70, always | loadblocks::kDataPointList | loadblocks::kTargetTable |
                 loadblocks::kSensorTable | loadblocks::kRoutingTable},  // the interface list too
        {33, always},  // a placeholder offers it too
    };
    OpenGateway();
    for (const Case& c : cases) {
        CComp& comp = Real(c.type);
        if (c.type == 33) comp.readMask = loadblocks::kAll & ~loadblocks::kClearAreas;
        // The expectation is worked out from the mask as it was just before the command. It
        // therefore also holds for type 33, which starts without kClearAreas, and it proves that
        // no other block is lost.
        const std::uint32_t before = comp.readMask;
        Choose(QString::fromUtf8("Gerät neu einlesen"));
        // Opens the menu for the device directly, without a click on its icon; the hook set by
        // Choose answers it all the same.
        plan->ShowDeviceMenu(comp, QPoint(10, 10));
        EXPECT_TRUE(menuSeen);
        EXPECT_EQ(comp.readMask, before & ~c.forgotten) << c.type;
        // Forgetting is all that this command does at once. No device is armed as the single
        // target, unlike with the loading commands in the next test.
        EXPECT_EQ(doc->singleTarget, nullptr);  // the next read-in fetches them
    }
}

TEST_F(DeviceMenuTest, CommandsMarkBlocksAndArmTheLoadOfTheOneDevice) {
    struct Case {
        const char* entry;
        std::uint32_t pending;
        bool undo;
    };
    // The first three commands take an undo copy and the other three do not. In all six the mark
    // consists of the listed blocks and nothing else.
    const Case cases[] = {
        {"Passwort laden", loadblocks::kPassword, true},
        {"RSSI-Tabelle löschen", loadblocks::kTableConfirmation, true},
        {"Fertigungsdaten schreiben", loadblocks::kSampleCase | loadblocks::kMeasurement, true},
        {"Dauersenden", loadblocks::kContinuousSending, false},
        {"Lockzeiten prüfen", loadblocks::kLockTimes, false},
        {"Status Request", loadblocks::kStatusRequest, false},
    };
    OpenGateway();
    for (const Case& c : cases) {
        CComp& comp = Real(16);
        // Cleared for every case, since the command before has armed its own device and filled the
        // history. Otherwise a command that does nothing could pass on what was left over.
        doc->singleTarget = nullptr;
        doc->deferredLoadRequest = 0;
        ClearUndoHistory(TestServices());
        // Taken after the history was cleared and before the command, so that growth can only come
        // from the command itself.
        const int copiesBefore = ModelServicesOf(TestServices()).undoHistory->Size();
        Command(comp, QString::fromUtf8(c.entry));
        EXPECT_EQ(comp.pendingMask, c.pending) << c.entry;
        EXPECT_EQ(doc->singleTarget, &comp) << c.entry;
        EXPECT_EQ(doc->deferredLoadRequest, 1) << c.entry;
        EXPECT_EQ(ModelServicesOf(TestServices()).undoHistory->Size() > copiesBefore, c.undo) << c.entry;
    }
    // Checking the lock times reads them again afterwards.
    EXPECT_EQ(doc->comps[4]->readMask & loadblocks::kLockTimes, 0u);
}

TEST_F(DeviceMenuTest, LoadingTheBasicSettingsEmptiesTheDeviceAndLoadsIt) {
    OpenGateway();
    CComp& button = Real(1, "Taster");
    CComp& light = Real(16, "Licht");
    // The connection is what brings up the warning, and its entry is also what must be gone
    // afterwards.
    ASSERT_TRUE(light.AddSensorEntry(UiOf(TestServices()), &button, 0, 0, 10, 0));
    light.password = "geheim";
    // Answers are queued before the command, because the question is asked and answered while the
    // command runs.
    ui.Answer(IDYES);  // the warning about its connection
    Command(light, "Grundeinstellungen laden");
    EXPECT_EQ(ui.MessageIds().size(), 1u);
    EXPECT_TRUE(light.sensorEntries.empty());
    // Further blocks may be marked along with this one, so just the one bit is tested.
    EXPECT_NE(light.pendingMask & loadblocks::kClearAreas, 0u);  // the device's own reset
    EXPECT_EQ(doc->singleTarget, &light);
    EXPECT_EQ(doc->deferredLoadRequest, 1);
}

TEST_F(DeviceMenuTest, FlashLockIsClearedOnlyAfterYes) {
    OpenGateway();
    CComp& comp = Real(16, "Licht");
    comp.SetImageMarker();
    // After "Nein" nothing may be pending. The same device is then asked again, so the refusal
    // must also have left the entry usable. The message carries the device's name as its caption.
    ui.Answer(IDNO);
    Command(comp, QString::fromUtf8("Flash Lock löschen"));
    EXPECT_EQ(comp.pendingMask, 0u);
    EXPECT_EQ(FirstMessageCall().caption, "Licht");
    ui.Answer(IDYES);
    Command(comp, QString::fromUtf8("Flash Lock löschen"));
    EXPECT_EQ(comp.parameterImage.at(92), 0);
    EXPECT_EQ(comp.pendingMask, loadblocks::kFlashLock);
    EXPECT_EQ(doc->singleTarget, &comp);
}

TEST_F(DeviceMenuTest, ReceptionAndConnectionsShowTheLinesOfThisDevice) {
    CComp& comp = Real(16);
    // Connection mode is switched on first, so that the check further down shows the command
    // ending it.
    Modes(TestState()).connection = true;
    Command(comp, QString::fromUtf8("Empfangsqualität"));
    EXPECT_EQ(Plan(TestState()).viewFilter, kFilterReception);
    EXPECT_EQ(Plan(TestState()).highlighted, &comp);
    EXPECT_FALSE(Modes(TestState()).connection);
    Command(comp, "Verbindungen");
    EXPECT_EQ(Plan(TestState()).viewFilter, kFilterAllConnections);
    EXPECT_EQ(Plan(TestState()).highlighted, &comp);
}

TEST_F(DeviceMenuTest, MeasuringReceptionAgainArmsTheReadInOfTheDevice) {
    OpenGateway();
    CComp& comp = Real(16);
    CComp& other = Real(16);
    // Both devices know each other, so `comp` has a neighbour entry to lose. Emptying the list
    // goes with clearing the kReachability bit: the block counts as not read, and a read-in is
    // requested for it, not a load.
    comp.SetNeighbour(other.id, 40);
    other.SetNeighbour(comp.id, 40);
    Command(comp, QString::fromUtf8("Empfangsqualität neu ermitteln"));
    EXPECT_TRUE(comp.neighbourEntries.empty());
    EXPECT_EQ(comp.readMask & loadblocks::kReachability, 0u);
    EXPECT_EQ(doc->singleTarget, &comp);
    EXPECT_EQ(doc->deferredReadInRequest, 1);
}

TEST_F(DeviceMenuTest, TimeAndDate) {
    OpenGateway();
    bool cancel = false;
    // One handler serves all three commands: it reads `cancel` by reference when the dialog opens,
    // so the test switches the outcome without registering again.
    RegisterDeviceDialog(TestState(), 265, [&cancel](DeviceDialogRequest& r) {
        EXPECT_NE(r.timeDate, nullptr);
        return cancel ? DialogEnd::Cancelled : DialogEnd::AcceptedForLoad;
    });
    // The display remote takes the clock with its next load.
    CComp& display = Real(50);
    Command(display, "Zeit+Datum laden...");
    EXPECT_EQ(display.pendingMask, loadblocks::kClock);
    EXPECT_EQ(doc->singleTarget, &display);
    cancel = true;
    // The first command left kClock pending. Without this the check after the cancelled dialog
    // could not tell an old mark from a new one.
    display.pendingMask = 0;
    Command(display, "Zeit+Datum laden...");
    EXPECT_EQ(display.pendingMask, 0u);
    // The Divo-Zovavez is sent both at once; without an answer the user is told.
    cancel = false;
    CComp& manager = Real(26);
    ui.calls.clear();
    Command(manager, "Zeit+Datum laden...");
    // The port takes the telegram but reports no answer, and that leads to this message. Nothing
    // stays pending, so the failed sending is not quietly made up for by a later load.
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{62523});
    EXPECT_EQ(manager.pendingMask, 0u);
}

TEST_F(DeviceMenuTest, ClearingThePasswordLoadsItOnlyIntoARealDevice) {
    OpenGateway();
    for (const bool virtualDevice : {false, true}) {
        CComp& comp = Real(16);
        comp.planned = virtualDevice ? 1 : 0;
        comp.password = "geheim";
        doc->singleTarget = nullptr;
        Command(comp, QString::fromUtf8("Passwort löschen"));
        EXPECT_EQ(comp.password, "");
        // The block is marked in both rounds, for the virtual device too. What differs is whether
        // the device is armed for loading at once.
        EXPECT_EQ(comp.pendingMask, loadblocks::kPassword);
        EXPECT_EQ(doc->singleTarget == &comp, !virtualDevice);
    }
}

TEST_F(DeviceMenuTest, RoutingFlagAsksOnlyWhenTheDeviceCarriesRoutes) {
    CComp& comp = Real(16);
    comp.aux27 = 0;
    // The entry is a switch. This first choice turns the flag from 0 to 1 and reports it with
    // 48404; the next one turns it back and reports 48405. Neither needs an answer from the user.
    Command(comp, "RF-Routing?");
    EXPECT_EQ(comp.aux27, 1);
    EXPECT_EQ(comp.pendingMask, loadblocks::kParameters);
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{48404});

    // No routes through it: switched off without asking.
    ui.calls.clear();
    comp.pendingMask = 0;
    Command(comp, "RF-Routing?");
    EXPECT_EQ(comp.aux27, 0);
    EXPECT_EQ(comp.pendingMask, loadblocks::kParameters);
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{48405});

    // A router is asked about; "Nein" changes nothing.
    comp.aux27 = 1;
    comp.pendingMask = 0;
    // A route from one foreign device to another, held by this one, makes it a router. This is
    // what turns the plain report into question 48406.
    comp.AddRoutingEntry(0x30001, 0, 0x30002, 0, 0, 0);
    ui.calls.clear();
    ui.Answer(IDNO);
    Command(comp, "RF-Routing?");
    // Stops the test unless the question is the one message recorded, so that the text compared
    // next surely belongs to it.
    ASSERT_EQ(ui.MessageIds(), std::vector<int>{48406});
    EXPECT_NE(FirstMessage().find("Gerät' ändern hat das folgende Auswirkungen:\n\n* "
                                  "Dieses Gerät wird als Router verwendet."),
              std::string::npos)
        << FirstMessage();
    EXPECT_EQ(comp.aux27, 1);
    EXPECT_EQ(comp.pendingMask, 0u);
}

TEST_F(DeviceMenuTest, RemovingADevice) {
    struct Case {
        const char* what;
        std::function<void(CComp&)> set;
        std::vector<int> answers;
        std::vector<int> expectedMessages;
        bool removedNow;
    };
    const auto holdsPassword = [](CComp& c) { c.password = "geheim"; };
    const auto changed = [](CComp& c) { c.pendingMask = loadblocks::kSensorTable; };
    // "Nein" to either question still removes the device, but from the project alone: what the
    // real device holds is left as it is. "Ja" empties the device first, so it has to stay until
    // that load has ended. A virtual device, one with its password pending and one that holds
    // nothing go at once without a question.
    const Case cases[] = {
        {"virtual", [](CComp& c) { c.planned = 1; }, {}, {}, true},
        {"password pending", [](CComp& c) { c.foundOnRadio = 1; }, {}, {}, true},
        {"holds nothing", [](CComp&) {}, {}, {}, true},
        {"holds a password, no", holdsPassword, {IDNO}, {48400}, true},
        {"holds a password, yes", holdsPassword, {IDYES}, {48400}, false},
        {"changed, yes", changed, {IDYES}, {48401}, false},
        {"changed, no", changed, {IDNO}, {48401}, true},
    };
    for (const Case& c : cases) {
        CComp& comp = Real(16, "Licht");
        c.set(comp);
        // Kept because `comp` may be gone after the command; from then on it is used only in the
        // branch where the device is still there.
        const std::uint32_t id = comp.id;
        // The rows answered with "Ja" leave their device in this list and armed as the target, so
        // both are reset before each row.
        doc->pendingRemovals.clear();
        doc->singleTarget = nullptr;
        ui.calls.clear();
        for (int answer : c.answers) ui.Answer(answer);
        Command(comp, "Entfernen");
        EXPECT_EQ(ui.MessageIds(), c.expectedMessages) << c.what;
        EXPECT_EQ(doc->FindCompById(id) == nullptr, c.removedNow) << c.what;
        EXPECT_EQ(plan->FindItemByCompId(id) == nullptr, c.removedNow) << c.what;
        if (!c.removedNow) {
            // Emptied first; it leaves the plan when that load has ended.
            EXPECT_EQ(comp.password, "") << c.what;
            // Both blocks have to be marked together; other marks, such as the one a changed
            // device already had, are allowed.
            EXPECT_EQ(comp.pendingMask & (loadblocks::kClearAreas | loadblocks::kPassword),
                      loadblocks::kClearAreas | loadblocks::kPassword)
                << c.what;
            EXPECT_EQ(doc->singleTarget, &comp) << c.what;
            EXPECT_EQ(AsVector(doc->pendingRemovals), std::vector<CComp*>{&comp}) << c.what;
            EXPECT_EQ(AsVector(doc->selection), std::vector<CComp*>{&comp}) << c.what;
            EXPECT_EQ(FirstMessageCall().caption, "Licht");
        }
    }
}

TEST_F(DeviceMenuTest, RemovingADeviceWithConnectionsWarnsFirst) {
    CComp& button = Real(1, "Taster");
    CComp& light = Real(16, "Licht");
    ASSERT_TRUE(light.AddSensorEntry(UiOf(TestServices()), &button, 0, 0, 10, 0));
    // A connection is kept on both sides: as a sensor entry in the actuator and as a target in the
    // sensor. Both are set here.
    button.SetTarget(TestState(), 0, light.id, light.id, 0, 0);
    // This question comes before the removal itself, and "Nein" calls the whole command off. That
    // differs from the questions about emptying the device, where "Nein" still removes it.
    ui.Answer(IDNO);
    Command(light, "Entfernen");
    ASSERT_EQ(ui.MessageIds().size(), 1u);
    EXPECT_NE(FirstMessage().find("'Licht' löschen hat das folgende Auswirkungen:\n\n"
                                  "* Bestehende Verbindungen"),
              std::string::npos)
        << FirstMessage();
    EXPECT_NE(doc->FindCompById(light.id), nullptr);  // declined: nothing changed
    EXPECT_EQ(light.sensorEntries.size(), 1u);
}

TEST_F(DeviceMenuTest, TablesAreClearedAndLoadedIntoARealDevice) {
    CComp& button = Real(1, "Taster");
    CComp& light = Real(16, "Licht");
    ASSERT_TRUE(light.AddSensorEntry(UiOf(TestServices()), &button, 0, 0, 10, 0));
    light.AddRoutingEntry(0x30001, 0, 0x30002, 0, 0, 0);
    // The entry works without a gateway: it empties the tables in the project and marks them, and
    // the real device is armed for when it can be loaded.
    Command(light, QString::fromUtf8("Tabellen löschen"));
    EXPECT_TRUE(light.sensorEntries.empty());
    EXPECT_TRUE(light.routingEntries.empty());
    EXPECT_EQ(light.pendingMask, loadblocks::kSensorTable | loadblocks::kRoutingTable);
    EXPECT_EQ(doc->singleTarget, &light);
}

TEST_F(DeviceMenuTest, RenamingKeepsTheLabelOnThePlanAndLoadsTheName) {
    CComp& comp = Real(16, "L");
    // So close to the left edge the one-letter label still fits, but the long new one does not.
    // Renaming has to move the device to the right to keep the whole label on the plan, which the
    // checks on the label's left edge and on x confirm.
    comp.x = 8;
    plan->EnsureLabelRoom(0);
    app->Frame()->View()->UpdateAllViews();
    bool seen = false;
    // The handler is set before the command, because the dialog holds the command until it is
    // closed. `seen` proves that the dialog really came up.
    WhenUp<CNameDlg>(
        [](CNameDlg& d) {
            // offered selected: what is typed replaces the old name
            EXPECT_EQ(d.Control<QLineEdit>(CNameDlg::kEditName)->selectedText(), "L");
            d.Control<QLineEdit>(CNameDlg::kEditName)->setText("Wohnzimmer Decke");
            d.Control<QPushButton>(IDOK)->click();
        },
        &seen);
    Command(comp, "Umbenennen...");
    ASSERT_TRUE(seen);
    EXPECT_EQ(comp.name, "Wohnzimmer Decke");
    // An exact comparison: the device has been moved as well, yet the name is the one block
    // marked.
    EXPECT_EQ(comp.pendingMask, loadblocks::kName);
    int item = -1;
    plan->FindItemByCompId(comp.id, &item);
    EXPECT_GE(plan->ItemLabelRect(item).left(), 0);
    EXPECT_GT(comp.x, 8);
    EXPECT_EQ(comp.placed, 1);
}

TEST_F(DeviceMenuTest, CopyingPutsTheDeviceAndItsIconIntoTheCopyBuffer) {
    CComp& comp = Real(16);
    // Nothing was selected beforehand, so the right click alone decides what is copied. The buffer
    // holds ids and not pointers.
    Command(comp, QString::fromUtf8("Ausgewählte Geräte kopieren"));
    ASSERT_EQ(doc->copyBuffer.ids, std::vector<std::uint32_t>{comp.id});
    int item = -1;
    plan->FindItemByCompId(comp.id, &item);
    EXPECT_EQ(doc->copyBuffer.reference.x, plan->ItemIconRect(item).left());
    EXPECT_EQ(doc->copyBuffer.width, plan->ItemIconRect(item).width());
}

// ---- dialogs reached from a right click on an icon
// -------------------------------------------------

TEST_F(DeviceMenuTest, SettingsOpenTheDispatchOfTheKind) {
    CComp& comp = Real(16);
    CComp* opened = nullptr;
    RegisterDeviceDialog(TestState(), devicesettings::SettingsRuleOf(16)->dialog,
                         [&opened](DeviceDialogRequest& r) {
                             opened = &r.comp;
                             // Stands for an edit in the window. Together with DialogEnd::Accepted
                             // it has to leave the project modified and blocks marked; which
                             // blocks is not checked here.
                             r.comp.name = "Flurlicht";  // a change the window takes
                             return DialogEnd::Accepted;
                         });
    Command(comp, "Einstellungen");
    EXPECT_EQ(opened, &comp);
    EXPECT_NE(comp.pendingMask, 0u);  // the kind's follow-up marked its blocks
    EXPECT_TRUE(doc->IsModified());
}

// Every page of every settings sheet scrolls only the way the screen lacks room for it: a page
// that scrolls down still has its width beside the scroll bar, and the other way round.
TEST_F(DeviceMenuTest, EverySheetsPagesScrollOnlyWhereTheScreenLacksRoom) {
    for (const int type : {50, 62, 66, 71}) {
        SCOPED_TRACE(type);
        CComp& comp = Real(type);
        bool seen = false;
        WhenUp<PropertySheet>(
            [&](PropertySheet& sheet) {
                const QSize room = RoomOnScreen(sheet);
                EXPECT_GT(sheet.PageCount(), 0);
                for (int i = 0; i < sheet.PageCount(); ++i) {
                    // Events are processed after the switch so that the page is laid out before
                    // its scroll bars are looked at.
                    sheet.findChild<QTabWidget*>()->setCurrentIndex(i);
                    QApplication::processEvents();
                    SCOPED_TRACE(sheet.Page(i)->Caption().toStdString());
                    // A scroll area keeps its widget inside a viewport, so the area is the page's
                    // grandparent.
                    const auto* area = qobject_cast<const QScrollArea*>(
                        sheet.Page(i)->parentWidget()->parentWidget());
                    ASSERT_NE(area, nullptr);
                    // A sheet narrower than the room could have grown wider, so a horizontal bar
                    // would be needless. A sheet that already fills the room may have one. The
                    // height is judged in the same way.
                    if (sheet.width() < room.width()) {
                        EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
                    }
                    if (sheet.height() < room.height()) {
                        EXPECT_FALSE(area->verticalScrollBar()->isVisible());
                    }
                }
                sheet.Control<QPushButton>(IDCANCEL)->click();
            },
            &seen);
        Command(comp, "Einstellungen");
        EXPECT_TRUE(seen);
    }
}

TEST_F(DeviceMenuTest, ConnectionWizardConnectsTheChosenActuators) {
    CComp& button = Real(1, "Taster");
    CComp& light = Real(16, "Licht");
    CComp& lamp = Real(16, "Lampe");
    // With a single slot there is no channel to ask for, so the wizard is the first window to come
    // up.
    ASSERT_EQ(button.targetSlots, 1);
    bool seen = false;
    WhenUp<CConnectionAssistantDlg>(
        [&](CConnectionAssistantDlg& d) {
            EXPECT_EQ(d.objectName(), "2125");
            EXPECT_EQ(d.sensor, &button);
            EXPECT_EQ(d.sensorChannel, 0);
            auto* tree = d.Control<QTreeWidget>(CConnectionAssistantDlg::kTreeActuators);
            for (const char* name : {"Licht", "Lampe"}) {
                // Searched through all levels of the tree, so the test does not depend on how the
                // actuators are grouped.
                const auto found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
                ASSERT_FALSE(found.isEmpty()) << name;
                found.front()->setCheckState(0, Qt::Checked);
            }
            d.Control<QPushButton>(IDOK)->click();
        },
        &seen);
    Command(button, QString::fromUtf8("Verbindungsassistent..."));
    EXPECT_TRUE(seen);
    // The search gives an index, so 0 is a hit as well.
    EXPECT_GE(light.FindSensorEntry(&button, 0, 255), 0);
    EXPECT_GE(lamp.FindSensorEntry(&button, 0, 255), 0);
    EXPECT_EQ(SettingsOf(TestServices()).GetInt("conmode", -1), 2);  // the user's choice is back
}

// The first chosen actuator is connected with the user's behaviour; when that fails, the
// behaviour the user picks in the dialog then offered is the one later connections use.
TEST_F(DeviceMenuTest, ABehaviourPickedWhenTheWizardsConnectionFailsHoldsAfterwards) {
    // Replaces the mode 2 the program was started with. The stored setting and the program's own
    // copy are both set, so that they agree before the wizard runs.
    SettingsOf(TestServices()).SetInt("conmode", 0);
    Program(TestState()).conmode = 0;
    CComp& button = Real(1, "Taster");
    CComp& light = Real(16, "Licht");
    CComp& lamp = Real(16, "Lampe");  // no radio link to either: no route can be found
    // Makes a handler that ticks one actuator and presses OK. The name is captured by value,
    // because the handler runs later, when the wizard is up.
    auto choose = [&](const char* name) {
        return [name](CConnectionAssistantDlg& d) {
            auto* tree = d.Control<QTreeWidget>(CConnectionAssistantDlg::kTreeActuators);
            const auto found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
            ASSERT_FALSE(found.isEmpty()) << name;
            found.front()->setCheckState(0, Qt::Checked);
            d.Control<QPushButton>(IDOK)->click();
        };
    };
    bool wizardSeen = false;
    bool offered = false;
    WhenUp<CConnectionAssistantDlg>(
        [&](CConnectionAssistantDlg& d) {
            // Armed from inside the wizard's handler and before its OK is pressed, because the
            // second dialog comes up while that click is still being handled.
            WhenUp<CConnectDrawModeDlg>(
                [](CConnectDrawModeDlg& m) {
                    m.Control<QRadioButton>(CConnectDrawModeDlg::kRadioMode + 2)->click();
                    m.Control<QPushButton>(IDOK)->click();
                },
                &offered);
            choose("Licht")(d);
        },
        &wizardSeen);
    Command(button, QString::fromUtf8("Verbindungsassistent..."));
    ASSERT_TRUE(wizardSeen);
    ASSERT_TRUE(offered);
    // The behaviour chosen holds for the connection that asked: it is drawn at once.
    EXPECT_GE(light.FindSensorEntry(&button, 0, 255), 0);
    EXPECT_EQ(Program(TestState()).conmode, 2);
    // Else the next connection would offer the dialog again.
    ASSERT_EQ(SettingsOf(TestServices()).GetInt("conmode", -1), 2);

    // The next connection is drawn at once, without a search that could fail.
    ui.calls.clear();
    offered = false;
    wizardSeen = false;
    // No handler for the behaviour dialog is set this time, since it should not come up: the mode
    // chosen before now applies to "Lampe" too.
    WhenUp<CConnectionAssistantDlg>(choose("Lampe"), &wizardSeen);
    Command(button, QString::fromUtf8("Verbindungsassistent..."));
    ASSERT_TRUE(wizardSeen);
    EXPECT_GE(lamp.FindSensorEntry(&button, 0, 255), 0);
    EXPECT_TRUE(ui.MessageIds().empty());
}

TEST_F(DeviceMenuTest, AMultiChannelSensorAsksForItsChannelFirst) {
    CComp& button = Real(2, "Taster 2-fach");
    ASSERT_GT(button.targetSlots, 1);
    bool seen = false;
    WhenUp<CSensorChannelDlg>(
        [](CSensorChannelDlg& d) {
            EXPECT_EQ(d.objectName(), "315");
            d.Control<QPushButton>(IDCANCEL)->click();
        },
        &seen);
    Command(button, QString::fromUtf8("Verbindungsassistent..."));
    EXPECT_TRUE(seen);
    // Checks that cancelling the channel question ends the whole command instead of going on with
    // some default channel.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);  // cancelled: no wizard
}

TEST_F(DeviceMenuTest, TestOperationOpensItsDialog) {
    OpenGateway();
    CComp& comp = Real(16);
    bool seen = false;
    WhenUp<CTestOperationDlg>(
        [](CTestOperationDlg& d) {
            EXPECT_EQ(d.objectName(), "138");
            d.Control<QPushButton>(IDCANCEL)->click();
        },
        &seen);
    Command(comp, "Testbetrieb");
    EXPECT_TRUE(seen);
    // Ending it clears this device's mark.
    comp.testActive = 1;
    Command(comp, "Testbetrieb beenden");
    EXPECT_EQ(comp.testActive, 0);
}

TEST_F(DeviceMenuTest, WantedBrightnessAsksForTheValueAndSendsIt) {
    OpenPort& port = OpenGateway();
    CComp& dimmer = Real(17, "Dimmer");
    bool seen = false;
    WhenUp<CValueDlg>(
        [](CValueDlg& d) {
            EXPECT_EQ(d.objectName(), "137");
            d.Control<QLineEdit>(CValueDlg::kEditValue)->setText("40");
            d.Control<QPushButton>(IDOK)->click();
        },
        &seen);
    Command(dimmer, QString::fromUtf8("Gewünschte Helligkeit"));
    EXPECT_TRUE(seen);
    // Exactly one telegram: the value is sent at once, and the missing answer does not lead to
    // repeats.
    EXPECT_EQ(port.sent, 1);
}

TEST_F(DeviceMenuTest, EntriesReachTheirDialogs) {
    OpenGateway();
    struct Case {
        int type;
        const char* entry;
        int resource;
    };
    // The same entry can lead to different dialogs: "Netzwerkeinstellungen" opens 2105 for type 63
    // and 2127 for type 70.
    const Case cases[] = {
        {16, "RF-Parameter", 136},
        {16, "RF-Test", 166},
        {16, "Testdaten", 224},
        {16, "Fertigungsdaten anzeigen", 177},
        {16, "OEM Parameter", devicesettings::OemRuleOf(16)->dialog},
        {26, "Neue Software laden...", 264},
        {63, "Netzwerkeinstellungen", 2105},
        {70, "Netzwerkeinstellungen", 2127},
        {62, "Initialisieren", 2110},
    };
    std::vector<int> opened;
    for (const Case& c : cases) {
        // All dialogs are registered before the first command. The handler takes its number by
        // value and notes it, so the check catches a wrong dialog among these as well as none at
        // all.
        RegisterDeviceDialog(TestState(), c.resource, [&opened, resource = c.resource](DeviceDialogRequest&) {
            opened.push_back(resource);
            return DialogEnd::Cancelled;
        });
    }
    for (const Case& c : cases) {
        opened.clear();
        CComp& comp = Real(c.type);
        Command(comp, QString::fromUtf8(c.entry));
        EXPECT_EQ(opened, std::vector<int>{c.resource}) << c.entry;
    }
    // The firmware download of this device.
    CComp* downloaded = nullptr;
    // The object stays in scope over the command below, which finds this function as its download
    // dialog. It merely notes the device it was given.
    const ServiceSlot<FirmwareDownloadDialog> inForce(
        &CommServices::firmwareDownloadDialog,
        [&downloaded](CZinkoDoc&, CComp* comp) { downloaded = comp; });
    CComp& newer = Real(60);
    Command(newer, QString::fromUtf8("Gerät neu programmieren..."));
    EXPECT_EQ(downloaded, &newer);
}

// "RF-Parameter" and "RF-Test" closed with OK: the project is modified, with one undo step,
// only when a value in the window changed; an untouched OK leaves both as they were.
TEST_F(DeviceMenuTest, TheTransceiverWindowsTakeAnUndoStepOnlyForAChange) {
    OpenGateway();
    struct Case {
        const char* entry;
        bool change;
    };
    const Case cases[] = {
        {"RF-Parameter", false}, {"RF-Parameter", true}, {"RF-Test", false}, {"RF-Test", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + (c.change ? " changed" : " untouched"));
        CComp& comp = Real(16);
        comp.parameterImage[177] = 0x21;  // a frequency the window takes
        comp.parameterImage[178] = 0x62;
        // Making and preparing the device comes first, so the flag read at the end speaks for the
        // window alone.
        doc->SetModifiedFlag(false);
        const int undoBefore = ModelServicesOf(TestServices()).undoHistory->UndoIndex();
        bool seen = false;
        if (std::string(c.entry) == "RF-Parameter") {
            WhenUp<CRfSettingsDlg>(
                [&c](CRfSettingsDlg& d) {
                    if (c.change)
                        d.Control<QLineEdit>(CRfSettingsDlg::kFirstRegister + 2)->setText("0x33");
                    // Both windows are closed by a button that accepts, not by cancelling. The
                    // untouched rows therefore show that accepting without a change leaves no
                    // trace.
                    d.Control<QPushButton>(CRfSettingsDlg::kLoadLater)->click();
                },
                &seen);
        } else {
            WhenUp<CRfRegisterDlg>(
                [&c](CRfRegisterDlg& d) {
                    if (c.change) d.Control<QLineEdit>(CRfRegisterDlg::kFirstField)->setText("5A");
                    d.Control<QPushButton>(DeviceDialog::kOkOnly)->click();
                },
                &seen);
        }
        Command(comp, c.entry);
        ASSERT_TRUE(seen);
        EXPECT_EQ(doc->IsModified(), c.change);
        // One step for the whole window when something changed, and none otherwise. The index is
        // compared and not the size of the history, because the history is not cleared between the
        // cases.
        EXPECT_EQ(ModelServicesOf(TestServices()).undoHistory->UndoIndex(), undoBefore + (c.change ? 1 : 0));
    }
}

TEST_F(DeviceMenuTest, TestDataOfABatteryDeviceChangesOnlyItsAckTimeOut) {
    OpenGateway();
    CComp& button = Real(1, "Taster");
    button.batteryState = 4;
    devicesettings::TakeRadioTestValues(button, {0, 0, 0, 0, 0, 100});
    // Preparing the values may leave a mark of its own, so the mask is emptied before the part
    // under test.
    button.pendingMask = 0;
    const auto before = devicesettings::RadioTestValuesOf(button);
    bool seen = false;
    WhenUp<CTestValuesDlg>(
        [](CTestValuesDlg& d) {
            EXPECT_EQ(d.objectName(), "224");
            EXPECT_EQ(d.Control<QLineEdit>(CTestValuesDlg::kEditAckTimeout)->text(), "100");
            // The five values a battery device does not keep are shown, not offered for typing.
            for (int id = CTestValuesDlg::kEditClassSpacing; id < CTestValuesDlg::kEditAckTimeout;
                 ++id) {
                EXPECT_TRUE(d.Control<QLineEdit>(id)->isReadOnly()) << id;
            }
            EXPECT_FALSE(d.Control<QLineEdit>(CTestValuesDlg::kEditAckTimeout)->isReadOnly());
            // A read-only field still takes setText from the program. The window now shows 4 hops,
            // and the check after OK proves that the value is not taken over: maxHops stays as it
            // was, and only the ACK time-out becomes 800.
            d.Control<QLineEdit>(CTestValuesDlg::kEditMaxHops)->setText("4");
            d.Control<QLineEdit>(CTestValuesDlg::kEditAckTimeout)->setText("800");
            d.Control<QPushButton>(IDOK)->click();
        },
        &seen);
    Command(button, "Testdaten");
    ASSERT_TRUE(seen);
    const auto after = devicesettings::RadioTestValuesOf(button);
    EXPECT_EQ(after.maxHops, before.maxHops);
    EXPECT_EQ(after.ackTimeout, 800);
    EXPECT_TRUE(button.pendingMask & loadblocks::kRadioTest);
}

// The values a battery device does not take are shown as read in, whatever the bytes hold: a
// value past what the field would take must not stop the ACK time-out from being loaded, since
// the user cannot change it.
TEST_F(DeviceMenuTest, TestDataOfABatteryDeviceLoadsItsAckTimeOutBesideAnyShownValue) {
    OpenGateway();
    const struct {
        const char* what;
        devicesettings::RadioTestValues held;
    } cases[] = {{"hops byte 255", {0, 0, 0, 0, 255, 100}},
                 {"hops byte 6", {10, 20, 30, 40, 6, 100}},
                 {"all bytes 255", {255, 255, 255, 255, 255, 2550}}};
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        CComp& button = Real(1, "Taster");
        button.batteryState = 4;
        // The bytes are written directly, so that they can hold values the window would not
        // accept. Mind the order: classSpacing is in 9 and minWait in 8, the other way round from
        // the struct.
        button.Aux(9) = t.held.classSpacing;
        button.Aux(8) = t.held.minWait;
        button.Aux(11) = t.held.minRssiLearning;
        button.Aux(12) = t.held.minRssiRouting;
        button.Aux(13) = t.held.maxHops;
        button.Aux(14) = t.held.ackTimeout;
        button.pendingMask = 0;
        ui.calls.clear();
        bool seen = false;
        WhenUp<CTestValuesDlg>(
            [](CTestValuesDlg& d) {
                d.Control<QLineEdit>(CTestValuesDlg::kEditAckTimeout)->setText("800");
                d.Control<QPushButton>(IDOK)->click();
                // If OK was refused the dialog is still open. Closing it here lets the command
                // return, so the test fails at the checks below instead of hanging.
                if (d.isVisible()) d.QDialog::reject();
            },
            &seen);
        Command(button, "Testdaten");
        ASSERT_TRUE(seen);
        // The text after << is evaluated only when the check fails. Then a message has been
        // recorded, so back() has something to return.
        EXPECT_TRUE(ui.MessageIds().empty()) << ui.calls.back().text;
        const auto after = devicesettings::RadioTestValuesOf(button);
        EXPECT_EQ(after.ackTimeout, 800);
        EXPECT_EQ(after.maxHops, t.held.maxHops);
        EXPECT_EQ(after.classSpacing, t.held.classSpacing);
        EXPECT_TRUE(button.pendingMask & loadblocks::kRadioTest);
    }
}

TEST_F(DeviceMenuTest, TheTableEditorsOpenFromTheMenu) {
    // No gateway is opened: both editors work on the project's tables and are enabled without one.
    CComp& comp = Real(16);
    bool routing = false;
    WhenUp<CEntryEditorDlg>(
        [](CEntryEditorDlg& d) {
            EXPECT_EQ(d.objectName(), "322");
            d.Control<QPushButton>(CEntryEditorDlg::kButtonClose)->click();
        },
        &routing);
    Command(comp, "Edit Routing-Tabelle...");
    EXPECT_TRUE(routing);
    bool quality = false;
    WhenUp<CLinkQualityDlg>(
        [](CLinkQualityDlg& d) {
            EXPECT_EQ(d.objectName(), "150");
            d.Control<QPushButton>(IDCANCEL)->click();
        },
        &quality);
    Command(comp, QString::fromUtf8("Edit Empfangsqualität..."));
    EXPECT_TRUE(quality);
}

TEST_F(DeviceMenuTest, DataPointListStartsWithItsSettings) {
    CComp& meter = Real(62, "MEP");
    bool seen = false;
    WhenUp<CDataPointListSettingsDlg>(
        [](CDataPointListSettingsDlg& d) {
            EXPECT_EQ(d.objectName(), "329");
            d.Control<QPushButton>(IDCANCEL)->click();
        },
        &seen);
    Command(meter, "Datenpunktliste erstellen");
    EXPECT_TRUE(seen);
    // Cancelling the settings must keep the list from being started, so the field still has its 0.
    EXPECT_EQ(meter.lastLoaded, 0);
}

TEST_F(DeviceMenuTest, TheRightButtonOpensTheMenuOnlyOnAnIconOutsideSelectionModeWhenIdle) {
    CComp& comp = Real(16);
    struct Case {
        const char* what;
        std::function<void()> set;
        bool onIcon;
        bool menu;
    };
    const Case cases[] = {
        {"on the icon", [] {}, true, true},
        {"beside it", [] {}, false, false},
        {"selection mode", [] { Modes(TestState()).selection = true; }, true, false},
        {"while loading", [] { SetLoadActive(TestState(), true); }, true, false},
    };
    for (const Case& c : cases) {
        // Back to the default modes before each row, otherwise the selection mode of the third
        // would still hold in the fourth.
        Modes(TestState()) = PlanModes{};
        c.set();
        bool shown = false;
        // Beside the icon and in selection mode the plan's other menus come up instead.
        PopupMenu::SetTrackHook(TestState(), [&shown](const PopupMenu& menu) {
            // The device menu is recognised by an entry of its own. Answering 0 dismisses
            // whichever menu came up, so no command runs.
            for (const PopupMenu::Entry& entry : menu.Entries())
                shown = shown || entry.text == "Umbenennen...";
            return 0;
        });
        int item = -1;
        plan->FindItemByCompId(comp.id, &item);
        const QPoint icon = QRect(plan->ItemPosition(item), QSize(32, 32)).center();
        RightClick(plan, c.onIcon ? icon : icon + QPoint(0, 300));
        // Ended in every round, so that neither the next case nor the closing of the program finds
        // a load under way.
        SetLoadActive(TestState(), false);
        EXPECT_EQ(shown, c.menu) << c.what;
    }
}

// ---- the group edit of actuator functions ------------------------------------------------------

TEST_F(DeviceMenuTest, GroupEditOpensOneDialogPerKindOnItsOldestActuator) {
    CComp& button = Real(1, "Taster");
    CComp& newer = Real(16, "Neu");
    CComp& older = Real(16, "Alt");
    CComp& blind = Real(18, "Rollo");
    CComp& unrelated = Real(17, "Dimmer");
    // Between two actuators of one kind the lower swMajor counts as the older, here 7 against 9.
    // The older one is put second in the list, so simply taking the first would fail.
    newer.swMajor = 9;
    older.swMajor = 7;
    for (CComp* c : {&newer, &older, &blind})
        ASSERT_TRUE(c->AddSensorEntry(UiOf(TestServices()), &button, 0, 0, 10, 0));
    std::vector<std::pair<int, CComp*>> opened;
    // Type 17 gets a handler too, although its dialog must not open. If it did, the extra entry in
    // `opened` would show it.
    for (int kind : {16, 17, 18}) {
        const int resource = devicesettings::SettingsRuleOf(kind)->dialog;
        RegisterDeviceDialog(TestState(), resource, [&opened, &button, resource](DeviceDialogRequest& r) {
            EXPECT_EQ(r.groupSensor, &button);
            EXPECT_EQ(r.groupChannel, 0);
            EXPECT_TRUE(Modes(TestState()).selection);
            opened.emplace_back(resource, &r.comp);
            return DialogEnd::Accepted;
        });
    }
    // `unrelated` is chosen but has no sensor entry for the button, so it is passed over. The two
    // of type 16 share one dialog, and the blind gets its own: two dialogs for four chosen
    // actuators.
    const std::vector<CComp*> chosen{&newer, &older, &blind, &unrelated};
    plan->EditGroupFunctions(button, 0, &chosen);
    EXPECT_EQ(opened, (std::vector<std::pair<int, CComp*>>{
                          {devicesettings::SettingsRuleOf(16)->dialog, &older},
                          {devicesettings::SettingsRuleOf(18)->dialog, &blind}}));
    // Selection mode is on while the dialogs are open, as the handlers check. It must be off again
    // afterwards, with nothing left selected.
    EXPECT_FALSE(Modes(TestState()).selection);
    EXPECT_TRUE(plan->Selection().empty());

    // None of them reached by the channel.
    opened.clear();
    const std::vector<CComp*> none{&unrelated};
    plan->EditGroupFunctions(button, 0, &none);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{46017});
}

// ---- the menu as the user sees it
// ----------------------------------------------------------------

TEST_F(DeviceMenuTest, MenuPicture) {
    CComp& comp = Real(17, "Dimmer");
    OpenGateway();
    PopupMenu::SetTrackHook(TestState(), [](const PopupMenu& menu) {
        // The hook runs before the menu is shown, so it has to be given its size here or the
        // picture would not have the right one.
        menu.Menu()->adjustSize();
        Snapshot(menu.Menu(), "device_menu");
        return 0;
    });
    RightClickOn(comp);
    EXPECT_EQ(comp.pendingMask, 0u);  // dismissed: nothing happens
}

}  // namespace

// ---- the codes a reset starts from ------------------------------------------------------------

namespace {
// Writes the codes into the settings file, as the user edits it while the program runs.
void WriteCodes(int operatorCode, int securityCode, int displayCode) {
    const std::unique_ptr<QSettings> file = OpenSettingsFile();
    file->setValue("zinko/RM-Bedienercode", operatorCode);
    file->setValue("zinko/RM-Sicherheitscode", securityCode);
    file->setValue("zinko/FB-Display-Bedienercode", displayCode);
    file->setValue("zinko/RM-SMS-Passwort", "2468");
    file->setValue("zinko/RM-BT-Passkey", "1357");
    // Written out at once, because the program reads the file through another settings object.
    file->sync();
}
// Takes the codes out of the settings file again.
void ForgetCodes() {
    const std::unique_ptr<QSettings> file = OpenSettingsFile();
    for (const char* key : {"RM-Bedienercode", "RM-Sicherheitscode", "FB-Display-Bedienercode",
                            "RM-SMS-Passwort", "RM-BT-Passkey"})
        file->remove(QString("zinko/") + key);
    file->sync();
}

// A room manager and a display remote placed while the settings file holds codes of the user's
// own start with them; "Grundeinstellungen laden" from the device menu brings back the codes the
// file holds then, not the factory ones.
TEST_F(DeviceMenuTest, BasicSettingsFromTheDeviceMenuTakeTheCodesOfTheSettingsFile) {
    // Has to come before the devices are made, since they take the codes when they are placed.
    WriteCodes(4711, 2580, 8642);
    OpenGateway();
    for (int type : {26, 67}) {
        CComp& rm = Real(type, "Raum");
        EXPECT_EQ(rm.roomManager.operatorCode, 4711) << type;
        EXPECT_EQ(rm.roomManager.securityGeneral.securityCode, 2580) << type;
        EXPECT_EQ(rm.roomManager.modemSettings.SmsPassword(), "2468") << type;
    }
    CComp& remote = Real(50, "Fernbedienung");
    EXPECT_EQ(remote.fbDisplay.operatorCode, 8642);

    // The second set differs from the first in every code. A reset that brought back the codes
    // from the time of placing would therefore fail.
    WriteCodes(1122, 3344, 5566);
    for (const auto& c : doc->comps) {
        CComp& comp = *c;
        // All three are overwritten in each device, whatever its kind, so a right value afterwards
        // can only come from the reset.
        comp.roomManager.operatorCode = 1;
        comp.roomManager.securityGeneral.securityCode = 1;
        comp.fbDisplay.operatorCode = 1;
        ui.Answer(IDYES);
        Command(comp, "Grundeinstellungen laden");
        if (comp.type == 50) {
            EXPECT_EQ(comp.fbDisplay.operatorCode, 5566);
        } else {
            EXPECT_EQ(comp.roomManager.operatorCode, 1122) << comp.type;
            EXPECT_EQ(comp.roomManager.securityGeneral.securityCode, 3344) << comp.type;
        }
    }
    // The checks in this body do not end the test when they fail, so the file is tidied up in that
    // case too.
    ForgetCodes();
}

// "IPv6-Adressen verwenden" chosen in "Optionen": the project's interface list and every
// interface take the new address type, and an interface placed afterwards starts with it.
TEST_F(DeviceMenuTest, TheAddressTypeChosenInTheOptionsReachesTheListAndTheInterfaces) {
    CComp& first = Real(70, "ECI 1");
    doc->UpdateEciList();
    // Bit 0 of the flags is the address type. It has to be clear in both places first, otherwise
    // the checks after the dialog would prove nothing.
    ASSERT_EQ(doc->eciList.flags & 1, 0);
    ASSERT_EQ(first.ethernetCI.flags & 1, 0);
    bool seen = false;
    WhenUp<COptionsDlg>(
        [](COptionsDlg& dialog) {
            // The second button of the group, which gives address type 1.
            dialog.Control<QRadioButton>(COptionsDlg::kRadioLan + 1)->click();
            dialog.Control<QPushButton>(IDOK)->click();
        },
        &seen);
    TriggerEnabled(*app->Frame(), cmd::kOptions);
    ASSERT_TRUE(seen);
    EXPECT_EQ(doc->EciAddressType(), 1);
    EXPECT_EQ(doc->eciList.flags & 1, 1);
    EXPECT_EQ(first.ethernetCI.flags & 1, 1);
    // Made after the choice and not touched otherwise, so its bit can only come from the project's
    // setting. The list is then updated again and has to hold both interfaces with the bit set.
    Real(70, "ECI 2");
    doc->UpdateEciList();
    EXPECT_EQ(doc->eciList.flags & 1, 1);
    EXPECT_EQ(doc->eciList.entries.size(), 2u);
    for (const EciEntry& entry : doc->eciList.entries) EXPECT_EQ(entry.flags & 1, 1u) << entry.serial;
}

}  // namespace
