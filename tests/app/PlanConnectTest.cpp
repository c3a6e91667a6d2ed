// Connecting two devices on the plan: the line drawn in connection mode, the questions it asks
// and the undo copy it leaves.

#include <gtest/gtest.h>

#include <set>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "app/CommandIds.h"
#include "app/ChoiceDialogs.h"
#include "app/DocCommands.h"
#include "app/MainFrame.h"
#include "app/PlanListCtrl.h"
#include "app/PlanModes.h"
#include "app/ZinkoApp.h"
#include "app/ZinkoView.h"
#include "dialogs/ChooseChannelDlgs.h"
#include "dialogs/ChooseDatapointDlg.h"
#include "model/DeviceTypes.h"
#include "model/ModelServices.h"
#include "model/UndoHistory.h"
#include "model/ZinkoDoc.h"
#include "platform/Settings.h"
#include "app/AppSettings.h"
#include "platform/Ui.h"
#include "support/ScriptedUi.h"
#include "support/TestServices.h"
#include "support/qt/ProgramFixture.h"
#include "support/TestServices.h"

namespace {

class PlanConnectTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Draw without calculating: no radio links needed.
        app = StartProgram(&ui, ProgramStart().WithConnectMode(2));
        ASSERT_NE(app, nullptr);
        doc = app->Document();
        plan = app->Frame()->View()->Plan();
        ShowMainWindow(*app);
        static_cast<CDocCommands*>(app->Router().Target(CommandRouter::Document))
            ->ToggleConnectionMode();
        ASSERT_TRUE(Modes(TestState()).connection);
        ui.calls.clear();  // what the start told
    }
    void TearDown() override { CloseProgram(app); }

    CComp& Place(int type, int x, int y, const std::string& name) {
        CComp& comp = AddComp(*doc, type, x, y, name);
        app->Frame()->View()->UpdateAllViews();
        return comp;
    }
    QPoint IconCentre(int item) { return QRect(plan->ItemPosition(item), QSize(32, 32)).center(); }
    int ItemOf(const CComp& comp) {
        int item = -1;
        EXPECT_TRUE(plan->FindItemByCompId(comp.id, &item));
        return item;
    }
    void DrawLine(int from, int to) {
        LeftMouse(plan, QEvent::MouseButtonPress, IconCentre(from), Qt::LeftButton);
        LeftMouse(plan, QEvent::MouseMove, (IconCentre(from) + IconCentre(to)) / 2, Qt::LeftButton);
        LeftMouse(plan, QEvent::MouseMove, IconCentre(to), Qt::LeftButton);
        LeftMouse(plan, QEvent::MouseButtonRelease, IconCentre(to), Qt::NoButton);
    }

    ScriptedUi ui;
    std::unique_ptr<CZinkoApp> app;
    CZinkoDoc* doc = nullptr;
    CPlanListCtrl* plan = nullptr;
};

TEST_F(PlanConnectTest, ALineFromAButtonToAnActuatorConnectsThemAndTakesAnUndoCopy) {
    CComp& button = Place(1, 100, 100, "Taster");
    CComp& actuator = Place(16, 300, 100, "Licht");
    const int copies = ModelServicesOf(TestServices()).undoHistory->Size();
    DrawLine(1, 0);
    EXPECT_GE(actuator.FindSensorEntry(&button, 0, 0), 0);
    EXPECT_EQ(button.targetEntries[0]->AdressTarget, actuator.id);
    EXPECT_EQ(ModelServicesOf(TestServices()).undoHistory->Size(), copies + 1);
    EXPECT_TRUE(ui.MessageIds().empty());
}

TEST_F(PlanConnectTest, AFourFoldButtonAsksForItsRocker) {
    CComp& button = Place(3, 100, 100, "Taster 4");
    CComp& actuator = Place(16, 300, 100, "Licht");
    bool seen = false;
    WhenUp<CChooseRockerDlg>(
        [](CChooseRockerDlg& d) {
            EXPECT_EQ(d.objectName(), "2048");
            EXPECT_EQ(d.windowTitle(), "Taster 4");
            Snapshot(&d, "dialog_2048");
            d.Control<QPushButton>(CChooseRockerDlg::kRadioRocker + 2)->click();
            d.Control<QPushButton>(IDOK)->click();
        },
        &seen);
    DrawLine(0, 1);
    EXPECT_TRUE(seen);
    EXPECT_GE(actuator.FindSensorEntry(&button, 2, 0), 0);
}

TEST_F(PlanConnectTest, ARemoteControlAsksForKeyAndRocker) {
    CComp& remote = Place(21, 100, 100, "FB");
    CComp& actuator = Place(16, 300, 100, "Licht");
    bool seen = false;
    WhenUp<CChooseRockerChannelDlg>(
        [](CChooseRockerChannelDlg& d) {
            EXPECT_EQ(d.objectName(), "155");
            Snapshot(&d, "dialog_155");
            d.Control<QRadioButton>(CChooseRockerChannelDlg::kRadioKey + 2)->click();
            d.Control<QRadioButton>(CChooseRockerChannelDlg::kRadioRocker + 1)->click();
            d.Control<QPushButton>(IDOK)->click();
        },
        &seen);
    DrawLine(0, 1);
    EXPECT_TRUE(seen);
    EXPECT_GE(actuator.FindSensorEntry(&remote, 5, 0), 0);
}

TEST_F(PlanConnectTest, ATwelveKeyRemoteAsksForItsKey) {
    CComp& remote = Place(49, 100, 100, "FB 12");
    CComp& actuator = Place(16, 300, 100, "Licht");
    bool seen = false;
    WhenUp<CChoosePreselectKeyDlg>(
        [](CChoosePreselectKeyDlg& d) {
            EXPECT_EQ(d.objectName(), "276");
            Snapshot(&d, "dialog_276");
            d.Control<QPushButton>(CChoosePreselectKeyDlg::kRadioKey + 6)->click();
            d.Control<QPushButton>(IDOK)->click();
        },
        &seen);
    DrawLine(0, 1);
    EXPECT_TRUE(seen);
    EXPECT_GE(actuator.FindSensorEntry(&remote, 6, 0), 0);
}

TEST_F(PlanConnectTest, AnInterfaceAsksForTheDataPointAndRefusesOneInUse) {
    CComp& button = Place(1, 100, 100, "Taster");
    CComp& other = Place(1, 100, 300, "Schalter");
    CComp& comm = Place(28, 300, 100, "Komm");
    comm.AddSensorEntry(UiOf(TestServices()), &other, 0, 3, 10, 0);
    bool seen = false;
    WhenUp<CChooseDatapointDlg>(
        [](CChooseDatapointDlg& d) {
            EXPECT_EQ(d.objectName(), "227");
            EXPECT_EQ(d.windowTitle(), "Komm");
            Snapshot(&d, "dialog_227");
            auto* edit = d.Control<QLineEdit>(CChooseDatapointDlg::kEditDataPoint);
            edit->setText("3");
            d.Control<QPushButton>(IDOK)->click();
            EXPECT_TRUE(d.isVisible());
            edit->setText("7");
            d.Control<QPushButton>(IDOK)->click();
        },
        &seen);
    DrawLine(0, 2);
    EXPECT_TRUE(seen);
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{47647});
    EXPECT_GE(comm.FindSensorEntry(&button, 0, 7), 0);
}

// While a line is drawn: writes down the entries of every menu that pops up and dismisses it,
// and cancels every dialog, so that nothing gets connected.
class PopupRecorder {
public:
    PopupRecorder() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { DismissWhatIsUp(); });
        timer_.start(5);
    }
    std::vector<QStringList> menus;

private:
    void DismissWhatIsUp() {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            QStringList texts;
            for (const QAction* action : menu->actions()) texts << action->text();
            menus.push_back(texts);
            menu->close();
        } else if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialog->reject();
        }
    }
    QTimer timer_;
};

std::vector<int> NamedDeviceTypes() {
    std::vector<int> types;
    for (int type = 1; type <= 71; ++type) {
        const bool placeholder = type == 32 || type == 33 || type == 36 || type == 37;
        if (!placeholder && !devicetypes::GetTypeNameById(type).empty()) types.push_back(type);
    }
    return types;
}

// A device that the heating actuator's inputs or the display's outputs cannot serve hears that no
// connection is possible; no menu offers "Abbrechen" alone.
TEST_F(PlanConnectTest, EveryDeviceOntoAMultiActuatorOrDisplayGetsAChoiceOrIsToldNoConnection) {
    const std::vector<int> types = NamedDeviceTypes();
    // Sensors and controllers that send neither switching commands nor heating requests.
    const std::set<int> toldForMultiActuator = {5, 23, 24, 51, 53, 54};
    struct Target {
        int type;
        const std::set<int>* told;
    };
    for (const Target target : {Target{66, &toldForMultiActuator},
                                Target{71, &toldForMultiActuator}, Target{50, nullptr}}) {
        doc->DeleteAllComps();
        CComp& receiver = Place(target.type, 40, 40, "Ziel");
        for (std::size_t i = 0; i < types.size(); ++i) {
            SCOPED_TRACE(testing::Message() << types[i] << " onto " << target.type);
            const int x = 40 + 60 * static_cast<int>(i % 13);
            const int y = 140 + 70 * static_cast<int>(i / 13);
            CComp& device = Place(types[i], x, y, "Quelle");
            ui.calls.clear();
            PopupRecorder popups;
            DrawLine(ItemOf(device), ItemOf(receiver));
            for (const QStringList& menu : popups.menus) EXPECT_NE(menu, QStringList{"Abbrechen"});
            if (target.told && target.told->count(types[i])) {
                EXPECT_TRUE(popups.menus.empty());
                EXPECT_EQ(ui.MessageIds(), std::vector<int>{47624});
            }
        }
    }
}

// A display remote without outputs has nothing to send from. (Loads and resets keep its twelve;
// the list is emptied here to show the menu's other end.)
TEST_F(PlanConnectTest, ADisplayRemoteWithoutOutputsIsToldNoConnection) {
    CComp& display = Place(50, 100, 100, "Display");
    CComp& actuator = Place(16, 300, 100, "Licht");
    display.fbDisplay.outputs.clear();
    PopupRecorder popups;
    DrawLine(ItemOf(display), ItemOf(actuator));
    EXPECT_TRUE(popups.menus.empty());
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{47624});
    EXPECT_FALSE(display.HasTarget(0));
}

// With the behaviour "Fehlermeldung wenn keine Funkverbindung": a line without a known route is
// told in the failure box, and the behaviour dialog follows.
class PlanConnectFailureTest : public PlanConnectTest {
protected:
    void SetUp() override {
        PlanConnectTest::SetUp();
        SettingsOf(TestServices()).SetInt("conmode", 0);
        Program(TestState()).conmode = 0;
    }
    std::string FailureText() const {
        for (const auto& call : ui.calls) {
            if (call.stringId == kRouteFailureBox) return call.text;
        }
        return {};
    }
    static constexpr int kRouteFailureBox = 47638;
    static constexpr int kEnteredWithoutRoute = 47697;
};

// The failure box gives only advice that can help: a planned device is not on the air, so no
// read-in helps and only drawing without a route does; a real device whose reception was never
// read needs it read, and the option that reads it with every read-in is said to be under
// "Bearbeiten" / "Optionen...". The ways to measure again that the box's notes contradict are
// left out.
TEST_F(PlanConnectFailureTest, TheFailureBoxGivesOnlyAdviceThatCanHelp) {
    const std::string stale = "1. Einlesen erneut starten";
    const struct {
        const char* what;
        bool actuatorPlanned;
        const char* says;
        const char* notSaid;
    } cases[] = {
        {"planned actuator", true, "Geplante (virtuelle) Geräte sind nicht in Funkreichweite",
         "Empfangsqualität einlesen..."},
        {"actuator never measured", false, "im Menü 'Bearbeiten' unter 'Optionen...'",
         "Geplante (virtuelle)"},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CComp& button = Place(1, 100, 100 + 150 * row, "Taster");
        button.planned = 0;
        CComp& actuator = Place(16, 300, 100 + 150 * row++, "Licht");
        actuator.planned = c.actuatorPlanned ? 1 : 0;
        app->Frame()->View()->UpdateAllViews();
        ui.calls.clear();
        bool offered = false;
        WhenUp<CConnectDrawModeDlg>(
            [](CConnectDrawModeDlg& m) { m.Control<QPushButton>(IDCANCEL)->click(); }, &offered);
        DrawLine(ItemOf(button), ItemOf(actuator));
        EXPECT_TRUE(offered);
        const std::string text = FailureText();
        ASSERT_FALSE(text.empty());
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        EXPECT_NE(text.find("'Licht'"), std::string::npos) << text;
        EXPECT_EQ(text.find(c.notSaid), std::string::npos) << text;
        EXPECT_EQ(text.find(stale), std::string::npos) << text;
        EXPECT_LT(actuator.FindSensorEntry(&button, 0, 255), 0);
    }
}

// "Sofort berechnen, wenn keine Funkverbindung trotzdem zeichnen" chosen after the failure
// enters the line that failed, and says so, so that it is not drawn again; the next line is then
// entered without a box.
TEST_F(PlanConnectFailureTest, DrawingAnywayChosenAfterAFailureEntersThatLineAndSaysSo) {
    CComp& button = Place(1, 100, 100, "Taster");
    button.planned = 0;
    CComp& actuator = Place(16, 300, 100, "Licht");
    CComp& lamp = Place(16, 300, 300, "Lampe");
    app->Frame()->View()->UpdateAllViews();
    const int copies = ModelServicesOf(TestServices()).undoHistory->Size();
    bool offered = false;
    WhenUp<CConnectDrawModeDlg>(
        [](CConnectDrawModeDlg& m) {
            m.Control<QRadioButton>(CConnectDrawModeDlg::kRadioMode + 1)->click();
            m.Control<QPushButton>(IDOK)->click();
        },
        &offered);
    DrawLine(ItemOf(button), ItemOf(actuator));
    ASSERT_TRUE(offered);
    EXPECT_GE(actuator.FindSensorEntry(&button, 0, 255), 0);
    EXPECT_EQ(ui.MessageIds(), (std::vector<int>{kRouteFailureBox, kEnteredWithoutRoute}));
    const std::string told = ui.calls.back().text;
    EXPECT_NE(told.find("'Taster' zu 'Licht'"), std::string::npos) << told;
    EXPECT_NE(told.find("nicht erneut zu zeichnen"), std::string::npos) << told;
    EXPECT_EQ(ModelServicesOf(TestServices()).undoHistory->Size(), copies + 1);
    EXPECT_EQ(SettingsOf(TestServices()).GetInt("conmode", -1), 1);

    ui.calls.clear();
    DrawLine(ItemOf(button), ItemOf(lamp));
    EXPECT_GE(lamp.FindSensorEntry(&button, 0, 255), 0);
    EXPECT_TRUE(ui.MessageIds().empty());
}

// A line that is refused or whose question is cancelled leaves the project as it was: no undo
// step, no modified mark (and so no question to save at "Beenden").
TEST_F(PlanConnectTest, ARefusedOrCancelledLineTakesNoUndoStep) {
    CComp& display = Place(50, 100, 100, "Display");
    display.fbDisplay.outputs.clear();  // refused: nothing to send from
    CComp& button = Place(3, 100, 300, "Taster 4");  // asks for its rocker: cancelled
    CComp& actuator = Place(16, 300, 100, "Licht");
    for (CComp* sender : {&display, &button}) {
        SCOPED_TRACE(sender->GetName());
        doc->SetModifiedFlag(false);
        const int copies = ModelServicesOf(TestServices()).undoHistory->Size();
        PopupRecorder popups;  // cancels the rocker's question
        DrawLine(ItemOf(*sender), ItemOf(actuator));
        EXPECT_FALSE(sender->HasTarget(0));
        EXPECT_EQ(ModelServicesOf(TestServices()).undoHistory->Size(), copies);
        EXPECT_FALSE(doc->IsModified());
    }
}

// A line from channel B of a temperature sensor, sending switching commands, to a room
// temperature of the Divo-Zovavez: refused for the channel's mode, with no undo step and no
// modified mark.
TEST_F(PlanConnectTest, ALineRefusedForTheChannelsModeTakesNoUndoStep) {
    CComp& sensor = Place(23, 100, 100, "Temp Bad");
    CComp& rm = Place(67, 300, 100, "Divo");
    doc->SetModifiedFlag(false);
    const int copies = ModelServicesOf(TestServices()).undoHistory->Size();
    bool chosen = false;
    QTimer pick;
    QObject::connect(&pick, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* action : menu->actions()) {
            if (!action->text().startsWith("Raumtemperatur")) continue;
            chosen = true;
            menu->setActiveAction(action);
            QTest::keyClick(menu, Qt::Key_Return);
            return;
        }
        menu->close();
    });
    pick.start(5);
    const QPoint channelB = IconCentre(ItemOf(sensor)) + QPoint(8, 0);
    LeftMouse(plan, QEvent::MouseButtonPress, channelB, Qt::LeftButton);
    LeftMouse(plan, QEvent::MouseMove, IconCentre(ItemOf(rm)), Qt::LeftButton);
    LeftMouse(plan, QEvent::MouseButtonRelease, IconCentre(ItemOf(rm)), Qt::NoButton);
    pick.stop();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{47627});  // the mode must send values
    EXPECT_FALSE(sensor.HasTarget(1));
    EXPECT_EQ(ModelServicesOf(TestServices()).undoHistory->Size(), copies);
    EXPECT_FALSE(doc->IsModified());
}

// Entering the connection mode on a project just opened, its password notice answered, changes
// nothing of the project: no undo step, no modified mark, no question to save at "Beenden".
TEST_F(PlanConnectTest, EnteringTheConnectionModeOnAnOpenedProjectChangesNothing) {
    Place(1, 100, 100, "Taster");
    Place(16, 300, 100, "Licht");
    const std::filesystem::path file = TempFolder() / "r2.vyr";
    ASSERT_TRUE(doc->WriteProjectFile(file));
    TriggerEnabled(*app->Frame(), cmd::kConnectionMode);  // the fixture's mode off
    ASSERT_FALSE(Modes(TestState()).connection);
    ASSERT_TRUE(app->OpenDocumentFile(QString::fromStdString(file.string())));
    doc = app->Document();
    ASSERT_FALSE(doc->IsModified());
    const int copies = ModelServicesOf(TestServices()).undoHistory->Size();
    ui.calls.clear();
    TriggerEnabled(*app->Frame(), cmd::kConnectionMode);
    ASSERT_TRUE(Modes(TestState()).connection);
    EXPECT_EQ(ui.MessageIds().size(), 1u);  // the password notice
    EXPECT_EQ(ModelServicesOf(TestServices()).undoHistory->Size(), copies);
    EXPECT_FALSE(doc->IsModified());
    app->Frame()->UpdateCommandStates();
    EXPECT_FALSE(app->Frame()->Action(cmd::kEditUndo)->isEnabled());
    doc->SetModifiedFlag(false);  // a failure above leaves the close no question to ask
}

}  // namespace
