// The plan's lines on screen, picking a line under the mouse, the manual route with its keys and
// right click, and the connection wizard.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>

#include "app/CommandIds.h"
#include "app/ConnectionDialogs.h"
#include "app/DocCommands.h"
#include "app/MainFrame.h"
#include "app/PlanListCtrl.h"
#include "app/PlanModes.h"
#include "app/ZinkoApp.h"
#include "app/ZinkoView.h"
#include "model/ModelServices.h"
#include "model/UndoHistory.h"
#include "model/ZinkoDoc.h"
#include "platform/Ui.h"
#include "roommanager/RMAusgang.h"
#include "roommanager/RMLogik.h"
#include "routing/Connection.h"
#include "support/ScriptedUi.h"
#include "support/TestServices.h"
#include "support/qt/ProgramFixture.h"

namespace {

// Keeps the order of the entries, so comparing the result with a vector checks the sequence as
// well as the texts. An empty combo box gives an empty vector.
std::vector<std::string> ComboItems(const QComboBox* combo) {
    std::vector<std::string> texts;
    for (int i = 0; i < combo->count(); ++i) texts.push_back(combo->itemText(i).toStdString());
    return texts;
}

// The dialog open now, once it is of the type.
template <class T>
T* OpenDialog() {
    // Null when no modal dialog is open or when the open one is of another type, so callers assert
    // on the result before using it.
    return qobject_cast<T*>(QApplication::activeModalWidget());
}

}  // namespace

// Base of the tests below: runs the real program on a scripted Ui, puts devices on the plan and
// works it with synthetic mouse events. Results are read back from the document, from the plan's
// route segments, from the messages recorded in `ui` and from single painted pixels. Devices have
// to be placed before a gesture can find their connection points, and the program must be up
// before either.
class PlanLinesRouteTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = StartProgram(&ui);
        ASSERT_NE(app, nullptr);
        doc = app->Document();
        plan = app->Frame()->View()->Plan();
        // A fixed size keeps the positions the tests use, up to x = 700, inside the width of the
        // frame.
        app->Frame()->resize(1000, 600);
        app->Frame()->show();
        // Gives the events raised by showing the window time to run before the recorded calls are
        // cleared; what they report would otherwise be counted in the tests.
        RunLoop(10);
        ui.calls.clear();  // the start's gateway messages
    }
    void TearDown() override { CloseProgram(app); }

    // Tests keep the returned reference, or its address, while they place further devices, so a
    // device must stay where it is in memory when the document grows.
    CComp& Place(int type, int x, int y, const std::string& name) {
        CComp& comp = AddComp(*doc, type, x, y, name);
        comp.UpdateIconIndex();
        app->Frame()->View()->UpdateAllViews();
        return comp;
    }
    // The -1 names no particular channel. A test that needs the end of one channel's line calls
    // GetConnectionPoint itself with the channel number.
    QPoint Centre(const CComp& comp) { return plan->GetConnectionPoint(comp, true, -1); }
    // Draws a line as the mouse would: press on the first device, one move halfway, one move onto
    // the second, release there. As in Qt's own events, a move names no changed button but reports
    // the left one as held, and the release names the left one with nothing held any more.
    void Gesture(const CComp& from, const CComp& to) {
        const QPoint a = Centre(from), b = Centre(to);
        Mouse(plan, QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
        Mouse(plan, QEvent::MouseMove, (a + b) / 2, Qt::NoButton, Qt::LeftButton);
        Mouse(plan, QEvent::MouseMove, b, Qt::NoButton, Qt::LeftButton);
        Mouse(plan, QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
    }
    void RightClick(QPoint at) {
        Mouse(plan, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
        Mouse(plan, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    }
    // The cast is unchecked: it relies on the router's Document target being a CDocCommands.
    CDocCommands& Commands() {
        return *static_cast<CDocCommands*>(app->Router().Target(CommandRouter::Document));
    }
    // Writes each segment in drawing direction: `partner` is the device the line comes from,
    // `owner` the one it reaches. A gesture from S to R reads "S>R".
    std::vector<std::string> SegmentNames() const {
        std::vector<std::string> names;
        for (const CConnection& s : plan->RouteSegments())
            names.push_back(s.partner->name + ">" + s.owner->name);
        return names;
    }
    // Paints a single pixel of the plan widget into an image, in the widget's own coordinates, so
    // the colour comes from the plan's painting and not from what the screen shows.
    QColor PixelAt(QPoint at) {
        return plan->grab(QRect(at, QSize(1, 1))).toImage().pixelColor(0, 0);
    }

    // Declared before `app`, which is started with its address, so it is destroyed after it.
    ScriptedUi ui;
    std::unique_ptr<CZinkoApp> app;
    // Borrowed from the running program, like `plan`; neither may be used once TearDown has closed
    // it.
    CZinkoDoc* doc = nullptr;
    CPlanListCtrl* plan = nullptr;
};

// --- manual route -------------------------------------------------------------------------------

class ManualRoutingTest : public PlanLinesRouteTest {
protected:
    // Puts four devices in one row, 200 pixels apart, and draws the route S>R>A. B stays outside
    // it, for the tests that lengthen or branch the route.
    void SetUp() override {
        PlanLinesRouteTest::SetUp();
        s = &Place(1, 100, 100, "S");
        r = &Place(52, 300, 100, "R");
        a = &Place(16, 500, 100, "A");
        b = &Place(16, 700, 100, "B");
        // Must come before the gestures: they are meant to add segments to the manual route, which
        // belongs to this mode.
        Commands().SetManualRoutingMode(true);
        ASSERT_TRUE(Modes(TestState()).manualRouting);
        Gesture(*s, *r);
        Gesture(*r, *a);
        ASSERT_EQ(SegmentNames(), (std::vector<std::string>{"S>R", "R>A"}));
    }
    // These four point to devices held by the document. After "Neu" has emptied it they must not
    // be followed any more.
    CComp* s = nullptr;
    CComp* r = nullptr;
    CComp* a = nullptr;
    CComp* b = nullptr;
};

TEST_F(ManualRoutingTest, EnterCommitsTheRouteLeavesTheModeAndTakesOneSnapshot) {
    std::vector<std::string> checked;
    // Takes the place of the connection check, so no radio link is needed: it notes the pair asked
    // about and returns 0, with which the route is accepted. The list then shows that the check
    // runs once for the two ends, S>A, and not for the segments S>R and R>A.
    plan->checkConnection = [&](CComp& sensor, int, CComp& actuator, int) {
        checked.push_back(sensor.name + ">" + actuator.name);
        return 0;
    };
    const int undoBefore = ModelServicesOf(TestServices()).undoHistory->UndoIndex();
    // Cleared after the set-up has placed its devices, so that the mark found further down can
    // only come from committing the route.
    doc->SetModifiedFlag(false);
    EXPECT_TRUE(Key(plan, Qt::Key_Return));
    EXPECT_EQ(checked, std::vector<std::string>{"S>A"});
    // The route is stored in pieces on three devices: the sensor's target entry names R as the
    // next hop, R's routing entry passes on to A, and A holds a sensor entry for S. A route with
    // one of them wrong or absent would not lead from S to A.
    EXPECT_EQ(s->targetEntries[0]->AdressNext, r->id);
    ASSERT_EQ(r->routingEntries.size(), 1u);
    EXPECT_EQ(r->routingEntries[0]->Flags, 17u);
    EXPECT_EQ(r->routingEntries[0]->AdressNext, a->id);
    EXPECT_GE(a->FindSensorEntry(s, 0, 0), 0);
    // Whole routes are counted, not segments: the two segments S>R and R>A make one connection.
    EXPECT_EQ(ui.calls.back().text, "1 von 1 Verbindungen erfolgreich erstellt");
    EXPECT_FALSE(Modes(TestState()).manualRouting);
    EXPECT_FALSE(CComp::ManualRoutingMode(TestState()));
    EXPECT_TRUE(plan->RouteSegments().empty());
    EXPECT_EQ(app->Frame()->IdlePrompt().toStdString(), "Drücken Sie F1, um Hilfe zu erhalten.");
    EXPECT_TRUE(doc->IsModified());
    // Exactly one step, although three devices were changed, so a single undo takes back the whole
    // route.
    EXPECT_EQ(ModelServicesOf(TestServices()).undoHistory->UndoIndex(), undoBefore + 1);
    // The new connection is drawn as made by manual routing: dashed.
    const QPoint from = Centre(*s);
    // A strip one pixel high, from 40 to 80 pixels right of the sensor's point. The router is 200
    // pixels away, so the strip holds line and background but neither icon.
    const QImage strip = plan->grab(QRect(from + QPoint(40, 0), QSize(40, 1))).toImage();
    int dark = 0;
    for (int x = 0; x < strip.width(); ++x) dark += strip.pixelColor(x, 0).lightness() < 60;
    // A solid line would make all 40 pixels dark and a missing line none; a count between 6 and 39
    // means there are both dashes and gaps.
    EXPECT_GT(dark, 5);
    EXPECT_LT(dark, 40);
}

TEST_F(ManualRoutingTest, EscapeLeavesTheModeAndChangesNothing) {
    // Taken with the route already drawn, so the comparison covers what Escape does. Comparing the
    // written project finds a change in any saved field, not just in the entries a route uses.
    const std::vector<std::uint8_t> before = doc->WriteProjectBytes();
    const int undoBefore = ModelServicesOf(TestServices()).undoHistory->UndoIndex();
    EXPECT_TRUE(Key(plan, Qt::Key_Escape));
    EXPECT_FALSE(Modes(TestState()).manualRouting);
    EXPECT_TRUE(plan->RouteSegments().empty());
    EXPECT_EQ(doc->WriteProjectBytes(), before);
    EXPECT_EQ(ModelServicesOf(TestServices()).undoHistory->UndoIndex(), undoBefore);
    EXPECT_TRUE(ui.MessageIds().empty());
}

TEST_F(ManualRoutingTest, RightClickCutsTheRouteFromTheHitSegmentOn) {
    // A third segment behind the one to be hit, to show that the cut takes away the rest of the
    // route and not just the segment under the mouse.
    Gesture(*a, *b);
    ASSERT_EQ(SegmentNames(), (std::vector<std::string>{"S>R", "R>A", "A>B"}));
    const QPoint mid = (Centre(*r) + Centre(*a)) / 2;
    RightClick(mid + QPoint(0, 20));  // beside the route: nothing
    EXPECT_EQ(plan->RouteSegments().size(), 3u);
    // Drawn in red on the plan.
    EXPECT_EQ(PixelAt(mid), QColor(255, 0, 0));
    // Four pixels beside the line still hit it, while the 20 above missed. The hit segment R>A is
    // the second of three, so it goes together with A>B and S>R is left. The mode stays on, so
    // drawing can continue from there.
    RightClick(mid + QPoint(0, 4));
    EXPECT_EQ(SegmentNames(), std::vector<std::string>{"S>R"});
    EXPECT_TRUE(Modes(TestState()).manualRouting);
}

TEST_F(ManualRoutingTest, SeveralSegmentsUnderTheClickArePickedInTheDialog) {
    // R -> A and R -> B run on one line between R and A.
    Gesture(*r, *b);
    ASSERT_EQ(SegmentNames(), (std::vector<std::string>{"S>R", "R>A", "R>B"}));
    const QPoint mid = (Centre(*r) + Centre(*a)) / 2;
    std::vector<std::string> offered;
    std::string prompt;
    // Has to be called before the click: the click opens a modal dialog and does not return until
    // it is closed, so the answer is queued with Soon and runs inside the dialog's event loop.
    // `index` is captured by value because pick has returned by then. A negative index means
    // Cancel; the prompt and the entries are read first, so they are known in both cases.
    auto pick = [&](int index) {
        Soon([&, index] {
            auto* dialog = OpenDialog<CSelectConnectionDlg>();
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle().toStdString(), "Verbindung auswählen");
            prompt = dialog->Control<QLabel>(CSelectConnectionDlg::kPrompt)->text().toStdString();
            auto* combo = dialog->Control<QComboBox>(CSelectConnectionDlg::kComboConnections);
            offered = ComboItems(combo);
            if (index < 0) {
                dialog->Control<QPushButton>(IDCANCEL)->click();
                return;
            }
            combo->setCurrentIndex(index);
            dialog->Control<QPushButton>(IDOK)->click();
        });
    };
    pick(-1);
    RightClick(mid);
    EXPECT_EQ(offered, (std::vector<std::string>{"R => A", "R => B"}));
    EXPECT_EQ(prompt,
              "An der gewählten Position befinden sich mehrere Linien. Bitte wählen Sie "
              "die gewünschte Linie aus nachfolgender Liste:");
    EXPECT_EQ(plan->RouteSegments().size(), 3u);
    // Entry 1 is "R => B", the last segment drawn. Cutting from there on removes it alone, and R>A
    // stays although it lies under the same point.
    pick(1);
    RightClick(mid);
    EXPECT_EQ(SegmentNames(), (std::vector<std::string>{"S>R", "R>A"}));
}

TEST_F(ManualRoutingTest, AGestureBackIntoTheRouteAddsNothing) {
    // Both lines start at the route's end and lead to a device already on it, first the router and
    // then the sensor. Accepting either would close a loop.
    Gesture(*a, *r);
    Gesture(*a, *s);
    EXPECT_EQ(SegmentNames(), (std::vector<std::string>{"S>R", "R>A"}));
}

// "Neu" stays open in manual routing mode: the route drawn names devices that are gone then.
// The route drawn belongs to its project: "Neu" and "Öffnen" wait until ENTER or ESC ends it.
TEST_F(ManualRoutingTest, ANewProjectWaitsUntilTheRouteIsEndedAndStartsWithNothingOfIt) {
    doc->SetModifiedFlag(false);
    // The actions' enabled state is brought up to date by this call, so it is made before each
    // look at them, here and again after Escape.
    app->Frame()->UpdateCommandStates();
    EXPECT_FALSE(app->Frame()->Action(cmd::kFileNew)->isEnabled());
    EXPECT_FALSE(app->Frame()->Action(cmd::kFileOpen)->isEnabled());
    app->Frame()->Action(cmd::kFileNew)->trigger();  // a shortcut is refused as well
    EXPECT_EQ(doc->comps.size(), 4u);
    EXPECT_EQ(SegmentNames(), (std::vector<std::string>{"S>R", "R>A"}));

    EXPECT_TRUE(Key(plan, Qt::Key_Escape));
    app->Frame()->UpdateCommandStates();
    ASSERT_TRUE(app->Frame()->Action(cmd::kFileNew)->isEnabled());
    app->Frame()->Action(cmd::kFileNew)->trigger();
    EXPECT_TRUE(doc->comps.empty());
    EXPECT_TRUE(plan->RouteSegments().empty());
    // Paints the plan once with the devices gone. A segment left over from the old route would be
    // followed here to a device that no longer exists.
    EXPECT_FALSE(plan->grab(QRect(0, 0, 800, 200)).isNull());
}

// --- connection lines ---------------------------------------------------------------------------

TEST_F(PlanLinesRouteTest, SeveralConnectionsUnderTheMouseArePickedInTheDialog) {
    // All three stand in one row, so the line from Taster to Flur runs over the one to Licht as
    // far as Licht and is alone beyond it. That gives one point with two lines and one with a
    // single line.
    CComp& s = Place(2, 100, 100, "Taster");
    CComp& a = Place(16, 400, 100, "Licht");
    CComp& b = Place(16, 700, 100, "Flur");
    // Channel 1 of the sensor for both actuators. Only this entry carries the bad-connection flag,
    // which is what the filter at the end tells them apart by.
    a.AddSensorEntry(UiOf(TestServices()), &s, 1, 0, 10, CSensorEntry::kFlagBadConn);
    b.AddSensorEntry(UiOf(TestServices()), &s, 1, 0, 10, 2);
    app->Frame()->View()->UpdateAllViews();
    // Measured from the point of channel 1, where these lines begin, and not from the centre of
    // the device, so that the middle lies on the lines.
    const QPoint onBoth = (plan->GetConnectionPoint(s, true, 1) + Centre(a)) / 2;
    const QPoint onOne = (Centre(a) + Centre(b)) / 2;
    std::vector<std::string> offered;
    // Queues the answer for the dialog that the next DrawConnections call opens, since that call
    // blocks until the dialog is closed. A negative index stands for Cancel.
    auto answer = [&](int index) {
        Soon([&, index] {
            auto* dialog = OpenDialog<CSelectConnectionDlg>();
            ASSERT_NE(dialog, nullptr);
            auto* combo = dialog->Control<QComboBox>(CSelectConnectionDlg::kComboConnections);
            offered = ComboItems(combo);
            EXPECT_EQ(combo->currentIndex(), 0);
            // Index -1 would clear the combo box's selection, so the Cancel case stays on the
            // first entry.
            combo->setCurrentIndex(std::max(index, 0));
            dialog->Control<QPushButton>(index < 0 ? IDCANCEL : IDOK)->click();
        });
    };
    int item = -1, entry = -1;
    answer(1);
    // The result is the number of lines under the point: 0 for none, 1 without a dialog, 2 after a
    // choice, and -2 when the choice among two is cancelled. On a hit, `item` names the actuator's
    // icon and `entry` the sensor entry on it; the second choice is Flur, with its entry 0.
    EXPECT_EQ(plan->DrawConnections(onBoth, &item, &entry), 2);
    EXPECT_EQ(offered,
              (std::vector<std::string>{"Taster (rechts) => Licht", "Taster (rechts) => Flur"}));
    EXPECT_EQ(plan->ItemComp(item), &b);
    EXPECT_EQ(entry, 0);
    answer(-1);
    EXPECT_EQ(plan->DrawConnections(onBoth, &item, &entry), -2);
    // Between Licht and Flur only one line: no dialog.
    EXPECT_EQ(plan->DrawConnections(onOne, &item, &entry), 1);
    EXPECT_EQ(plan->ItemComp(item), &b);
    // Five pixels beside the line is already a miss.
    EXPECT_EQ(plan->DrawConnections(onOne + QPoint(0, 5), &item, &entry), 0);
    EXPECT_EQ(PixelAt(onOne), QColor(0, 0, 0));
    // The view of connections that need attention shows and hits only the bad one, in red.
    Plan(TestState()).viewFilter = kFilterUncomputed;
    app->Frame()->View()->UpdateAllViews();
    // The same point offered two lines before. With the filter on, Flur's line is neither drawn
    // nor hit, so one is left and no dialog opens.
    EXPECT_EQ(plan->DrawConnections(onBoth, &item, &entry), 1);
    EXPECT_EQ(plan->ItemComp(item), &a);
    EXPECT_EQ(plan->DrawConnections(onOne, &item, &entry), 0);
    EXPECT_EQ(PixelAt(onBoth), QColor(255, 0, 0));
    EXPECT_EQ(PixelAt(onOne), QColor(255, 255, 255));
}

TEST_F(PlanLinesRouteTest, SelectConnectionTextsLeaveOutWhatSaysNothing) {
    CComp& s = Place(2, 100, 100, "Taster");
    CComp& heating = Place(55, 300, 100, "Heizung");
    CComp& thermostat = Place(65, 500, 100, "Ventil");
    CComp& manager = Place(26, 700, 100, "Zentrale");
    // Channel 0 of the sensor gives "(links)" and function 1 of the heating actuator gives
    // "(Absenkung)". The entry below, from channel 80 with function 0, gets neither addition, and
    // the last argument of EntryText set to true drops both.
    heating.AddSensorEntry(UiOf(TestServices()), &s, 0, 1, 10, 2);
    thermostat.AddSensorEntry(UiOf(TestServices()), &manager, 80, 0, 10, 2);
    EXPECT_EQ(CSelectConnectionDlg::EntryText(CConnection(&heating, 0, 0, *doc), false),
              "Taster (links) => Heizung (Absenkung)");
    EXPECT_EQ(CSelectConnectionDlg::EntryText(CConnection(&thermostat, 0, 0, *doc), false),
              "Zentrale => Ventil");
    EXPECT_EQ(CSelectConnectionDlg::EntryText(CConnection(&heating, 0, 0, *doc), true),
              "Taster => Heizung");
}

// --- the wizard ---------------------------------------------------------------------------------

class ConnectionAssistantTest : public PlanLinesRouteTest {
protected:
    void SetUp() override {
        PlanLinesRouteTest::SetUp();
        manager = &Place(26, 100, 100, "Zentrale");
        blind = &Place(18, 200, 100, "Rollo");
        fullBlind = &Place(27, 300, 100, "Markise");
        router = &Place(52, 400, 100, "Router");
        switcher = &Place(16, 500, 100, "Licht");
        dimmer = &Place(17, 600, 100, "Dimmer");
        // Fills the blind actuator until it refuses another entry; that refusal is what ends the
        // loop. The first argument differs on each pass, so no entry repeats an earlier one. The
        // wizard then has one actuator that must not be selectable.
        for (std::uint32_t i = 1; fullBlind->AppendSensorEntry(0x90000 + i, 0, 0); ++i) {
        }
    }
    // Runs the wizard for the sensor channel; `act` works in the open dialog.
    int Run(CComp* sensor, int channel, std::function<void(CConnectionAssistantDlg&)> act) {
        // The dialog lives only in this function, so its result and its check box are copied to
        // the fixture before it goes. DoModal blocks, which is why `act` is queued beforehand and
        // runs in the dialog's own event loop.
        CConnectionAssistantDlg dialog(app->Frame());
        dialog.doc = doc;
        dialog.sensor = sensor;
        dialog.sensorChannel = channel;
        Soon([&] {
            auto* open = OpenDialog<CConnectionAssistantDlg>();
            ASSERT_EQ(open, &dialog);
            act(*open);
            // Closes the dialog if `act` left it open, also when a failed assertion ended `act`
            // early. Without this DoModal would not return.
            if (open->isVisible()) open->Control<QPushButton>(IDCANCEL)->click();
        });
        const int result = dialog.DoModal();
        chosen = dialog.result;
        configure = dialog.configureDevices;
        return result;
    }
    static QTreeWidget* Tree(CConnectionAssistantDlg& d) {
        return d.Control<QTreeWidget>(CConnectionAssistantDlg::kTreeActuators);
    }
    // Headings stand as they are and the devices below them are indented by two spaces, so a
    // comparison checks the grouping and the order too. "Alle" is a heading of its own without
    // children.
    static std::vector<std::string> TreeTexts(CConnectionAssistantDlg& d) {
        std::vector<std::string> texts;
        QTreeWidget* tree = Tree(d);
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* top = tree->topLevelItem(i);
            texts.push_back(top->text(0).toStdString());
            for (int k = 0; k < top->childCount(); ++k)
                texts.push_back("  " + top->child(k)->text(0).toStdString());
        }
        return texts;
    }
    // Searches all levels for the exact text and takes the first match. Null means the device or
    // heading is not listed, which tests use to check that something is left out.
    static QTreeWidgetItem* Item(CConnectionAssistantDlg& d, const QString& text) {
        const auto found = Tree(d)->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
    static bool OkEnabled(CConnectionAssistantDlg& d) {
        return d.Control<QPushButton>(IDOK)->isEnabled();
    }

    CComp* manager = nullptr;
    CComp* blind = nullptr;
    CComp* fullBlind = nullptr;
    CComp* router = nullptr;
    CComp* switcher = nullptr;
    CComp* dimmer = nullptr;
    std::vector<CComp*> chosen;
    bool configure = false;
};

TEST_F(ConnectionAssistantTest, ShadingGroupOffersBlindsAndRoutersAndAFullActuatorCannotBeChosen) {
    // Channel 50 of the manager is treated as a shading group, so the switching and dimming
    // actuators placed in SetUp are not offered.
    const int result = Run(manager, 50, [&](CConnectionAssistantDlg& d) {
        EXPECT_TRUE(d.IsShadingGroup());
        EXPECT_EQ(ComboItems(d.Control<QComboBox>(CConnectionAssistantDlg::kComboKind)),
                  (std::vector<std::string>{"Alle", "Jalousieaktor", "Routingaktor"}));
        EXPECT_EQ(TreeTexts(d),
                  (std::vector<std::string>{"Alle", "Routingaktor", "  Router", "Jalousieaktor",
                                            "  Rollo", "  Markise"}));
        EXPECT_FALSE(Item(d, "Markise")->flags() & Qt::ItemIsUserCheckable);
        EXPECT_FALSE(OkEnabled(d));
        // The check is passed down to the devices that can be checked; the full one stays
        // unchecked. OK becomes available as soon as one device is chosen.
        Item(d, "Alle")->setCheckState(0, Qt::Checked);
        EXPECT_EQ(Item(d, "Rollo")->checkState(0), Qt::Checked);
        EXPECT_EQ(Item(d, "Router")->checkState(0), Qt::Checked);
        EXPECT_EQ(Item(d, "Markise")->checkState(0), Qt::Unchecked);
        // The blinds' heading cannot be all checked, so neither can "Alle".
        EXPECT_EQ(Item(d, "Jalousieaktor")->checkState(0), Qt::Unchecked);
        EXPECT_EQ(Item(d, "Alle")->checkState(0), Qt::Unchecked);
        EXPECT_TRUE(OkEnabled(d));
        // Unchecking a heading unchecks its devices, so Rollo is the only one left for the result.
        Item(d, "Routingaktor")->setCheckState(0, Qt::Unchecked);
        EXPECT_EQ(Item(d, "Router")->checkState(0), Qt::Unchecked);
        d.Control<QCheckBox>(CConnectionAssistantDlg::kCheckConfigure)->setChecked(true);
        d.Control<QPushButton>(IDOK)->click();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(chosen, std::vector<CComp*>{blind});
    EXPECT_TRUE(configure);
}

TEST_F(ConnectionAssistantTest, KindsFollowTheSensorChannel) {
    CComp& analog = Place(24, 700, 100, "Analog");
    analog.analogIn.field2 = 2;  // channel B sends its value
    Run(&analog, 1, [&](CConnectionAssistantDlg& d) {
        EXPECT_TRUE(d.AnalogOnly());
        EXPECT_EQ(ComboItems(d.Control<QComboBox>(CConnectionAssistantDlg::kComboKind)),
                  (std::vector<std::string>{"Alle", "Analogaktor", "Dimmaktor", "Routingaktor"}));
        // "Alle" still lists the blinds, never the switching actuators.
        EXPECT_NE(Item(d, "Rollo"), nullptr);
        EXPECT_EQ(Item(d, "Licht"), nullptr);
        EXPECT_EQ(d.Control<QLabel>(CConnectionAssistantDlg::kSensorText)->text().toStdString(),
                  "Analog  (Kanal B)");
        // One kind chosen: only its heading.
        auto* kinds = d.Control<QComboBox>(CConnectionAssistantDlg::kComboKind);
        // Entry 2 of the list above is "Dimmaktor"; the tree is rebuilt at once with that kind.
        kinds->setCurrentIndex(2);
        EXPECT_EQ(TreeTexts(d), (std::vector<std::string>{"Alle", "Dimmaktor", "  Dimmer"}));
    });
    // A Divo-Zovavez output: no blinds; a time switch too.
    Run(manager, 121, [&](CConnectionAssistantDlg& d) {
        EXPECT_TRUE(d.IsTimeSwitchOrOutput());
        EXPECT_EQ(ComboItems(d.Control<QComboBox>(CConnectionAssistantDlg::kComboKind)),
                  (std::vector<std::string>{"Alle", "Analogaktor", "Dimmaktor", "Schaltaktor",
                                            "Routingaktor"}));
        EXPECT_EQ(Item(d, "Rollo"), nullptr);
    });
}

TEST_F(ConnectionAssistantTest, AnOutputFixedAsAnalogByALogicTakesNoSwitchingActuators) {
    CRoomManager& rm = manager->roomManager;
    ASSERT_GT(rm.outputs.size(), 1u);
    ASSERT_FALSE(rm.logicLinks.empty());
    // Channel 121 is the output with index 1 and 122 the next one. Marking the output as analog
    // does not narrow the choice by itself; that also takes a logic link in use whose target is
    // this output, as set further down.
    rm.outputs[1]->analog = 1;
    const std::vector<std::string> free{"Alle", "Analogaktor", "Dimmaktor", "Schaltaktor",
                                        "Routingaktor"};
    const std::vector<std::string> analogOnly{"Alle", "Analogaktor", "Dimmaktor", "Routingaktor"};
    // Analog, but no logic uses the output: every kind of an output.
    Run(manager, 121, [&](CConnectionAssistantDlg& d) {
        EXPECT_FALSE(d.AnalogOnly());
        EXPECT_EQ(ComboItems(d.Control<QComboBox>(CConnectionAssistantDlg::kComboKind)), free);
    });
    rm.logicLinks[0]->inUse = 1;
    rm.logicLinks[0]->target = CRMVar(CRMVar::kOutput, 1, 0);
    Run(manager, 121, [&](CConnectionAssistantDlg& d) {
        EXPECT_TRUE(d.AnalogOnly());
        EXPECT_EQ(ComboItems(d.Control<QComboBox>(CConnectionAssistantDlg::kComboKind)),
                  analogOnly);
        EXPECT_EQ(Item(d, "Licht"), nullptr);
        EXPECT_NE(Item(d, "Dimmer"), nullptr);
    });
    // Another output of the logic leaves this one free.
    Run(manager, 122, [&](CConnectionAssistantDlg& d) { EXPECT_FALSE(d.AnalogOnly()); });
}

TEST_F(ConnectionAssistantTest, AnAreaNarrowsTheActuatorsAndNoActuatorsLeaveOkOff) {
    switcher->area1 = 1;
    // Makes the area known to the document, so that the wizard's area tree has a node for it.
    doc->EnsureAreaPath(*switcher);
    Run(manager, 121, [&](CConnectionAssistantDlg& d) {
        auto* areas = d.Control<QTreeWidget>(CConnectionAssistantDlg::kTreeAreas);
        QTreeWidgetItem* top = areas->topLevelItem(0);
        ASSERT_NE(top, nullptr);
        EXPECT_TRUE(top->isExpanded());
        QTreeWidgetItem* area = nullptr;
        for (int i = 0; i < top->childCount(); ++i) {
            if (top->child(i)->text(0).startsWith("1")) area = top->child(i);
        }
        ASSERT_NE(area, nullptr);
        areas->setCurrentItem(area);
        EXPECT_EQ(TreeTexts(d), (std::vector<std::string>{"Alle", "Schaltaktor", "  Licht"}));
        auto* kinds = d.Control<QComboBox>(CConnectionAssistantDlg::kComboKind);
        // With no actuator left the tree is completely empty, without even the "Alle" heading, and
        // there is nothing OK could confirm.
        kinds->setCurrentIndex(1);  // analog actuators: none in the area
        EXPECT_TRUE(TreeTexts(d).empty());
        EXPECT_FALSE(OkEnabled(d));
    });
}

TEST_F(ConnectionAssistantTest, WithoutASensorChannelTheDialogEndsAtOnce) {
    // The channel is left unset and no answer is queued: DoModal has to return by itself, for an
    // opened dialog would wait here for good.
    CConnectionAssistantDlg dialog(app->Frame());
    dialog.doc = doc;
    dialog.sensor = manager;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

// --- pictures for the eye -----------------------------------------------------------------------

TEST_F(PlanLinesRouteTest, PicturesOfTheLinesAndDialogs) {
    CComp& s = Place(2, 80, 80, "Taster Flur");
    CComp& r = Place(52, 320, 60, "Router");
    CComp& a = Place(16, 560, 80, "Licht");
    CComp& b = Place(16, 420, 260, "Flur");
    CComp& c = Place(17, 200, 260, "Dimmer");
    const std::tuple<CComp*, CComp*, int> links[] = {
        {&s, &r, 60}, {&r, &a, 95}, {&r, &b, 72}, {&s, &c, 82}, {&b, &c, 121}};
    for (auto [x, y, value] : links) {
        // Set on both devices, so the reception between them is known in either direction.
        x->SetNeighbour(y->id, value);
        y->SetNeighbour(x->id, value);
    }
    // Builds the route Taster, Router, Licht by hand, in the same three pieces that committing a
    // manual route leaves: target entry, routing entry and sensor entry. The two entries after it
    // add a normal connection and a bad one, so the pictures show different kinds of lines.
    s.SetTarget(TestState(), 0, r.id, a.id, 0, 0);
    r.AddRoutingEntry(s.id, 0, a.id, a.id, 0, 17);
    a.AddSensorEntry(UiOf(TestServices()), &s, 0, 0, 10, 2 | CSensorEntry::kFlagResender);
    b.AddSensorEntry(UiOf(TestServices()), &s, 0, 0, 10, 2);
    c.AddSensorEntry(UiOf(TestServices()), &s, 1, 0, 10, CSensorEntry::kFlagBadConn);
    const std::pair<int, const char*> modes[] = {{kFilterAllConnections, "lines-connections"},
                                                 {kFilterGoodRoutes, "lines-routes"},
                                                 {kFilterReception, "lines-reception"}};
    for (auto [filter, name] : modes) {
        Plan(TestState()).viewFilter = filter;
        app->Frame()->View()->UpdateAllViews();
        RunLoop(10);
        Snapshot(app->Frame(), name);
    }
    Plan(TestState()).viewFilter = kFilterOneRoute;
    // This filter shows a single connection, here Licht's first entry, and the object naming it
    // has to be in place before the views are updated.
    Plan(TestState()).viewFilterObject = std::make_shared<CConnection>(&a, 0, 0, *doc);
    app->Frame()->View()->UpdateAllViews();
    RunLoop(10);
    Snapshot(app->Frame(), "lines-one-route");
    EXPECT_EQ(a.iconIndex, 32);  // the group's repeater
    // Hides the stored connections, so the picture shows the manual route alone.
    Plan(TestState()).viewFilter = kFilterNoConnections;
    Commands().SetManualRoutingMode(true);
    Gesture(s, r);
    Gesture(r, b);
    Gesture(b, c);
    RunLoop(10);
    Snapshot(app->Frame(), "lines-manual-route");

    Soon([&] {
        auto* dialog = OpenDialog<CSelectConnectionDlg>();
        ASSERT_NE(dialog, nullptr);
        Snapshot(dialog, "dialog-select-connection");
        dialog->Control<QPushButton>(IDCANCEL)->click();
    });
    CSelectConnectionDlg select(app->Frame());
    CConnection first(&a, 0, 0, *doc), second(&b, 0, 0, *doc);
    // The list holds plain pointers, so both connections must outlive the dialog. Cancelling
    // empties it, and nothing is left that could be taken for a choice.
    select.connections = {&first, &second};
    EXPECT_EQ(select.DoModal(), IDCANCEL);
    EXPECT_TRUE(select.connections.empty());

    Soon([&] {
        auto* dialog = OpenDialog<CConnectionAssistantDlg>();
        ASSERT_NE(dialog, nullptr);
        Snapshot(dialog, "dialog-connection-assistant");
        dialog->Control<QPushButton>(IDCANCEL)->click();
    });
    CConnectionAssistantDlg assistant(app->Frame());
    assistant.doc = doc;
    assistant.sensor = &s;
    // Needed for the picture: without a channel the wizard would end before it is shown.
    assistant.sensorChannel = 1;
    EXPECT_EQ(assistant.DoModal(), IDCANCEL);
}
