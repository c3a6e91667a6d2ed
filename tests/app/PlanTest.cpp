// The plan: renaming in place, dragging one icon or the selection, the edges of the plan, the
// area filter and the edit modes' commands.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QStatusBar>

#include "app/CommandIds.h"
#include "app/DocCommands.h"
#include "app/MainFrame.h"
#include "app/PlanListCtrl.h"
#include "app/PlanModes.h"
#include "app/ShellStrings.h"
#include "app/ZinkoApp.h"
#include "app/ZinkoView.h"
#include "model/LoadBlocks.h"
#include "model/ModelServices.h"
#include "model/UndoHistory.h"
#include "model/ZinkoDoc.h"
#include "platform/Settings.h"
#include "platform/StringTable.h"
#include "support/ScriptedUi.h"
#include "support/TestServices.h"
#include "support/qt/ProgramFixture.h"
#include "ui/Controls.h"
#include "support/TestServices.h"

namespace {

// Drives the plan window with synthetic mouse events and document commands, then checks the
// document, the views and the scripted message boxes. Each test gets a freshly started program;
// its document and plan pointers are borrowed from that program and end with it. Devices go into
// the document first and reach the plan through a view update, so item indexes and icon positions
// are valid only after that. Modes are switched through the document's command target, as a menu
// command would reach it, and their effect is read back from the shared mode state, the plan or
// the frame.
class PlanTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests can use app, doc and plan
    // without checking them again. TearDown still runs in that case.
    void SetUp() override {
        app = StartProgram(&ui);
        ASSERT_NE(app, nullptr);
        doc = app->Document();
        plan = app->Frame()->View()->Plan();
        ShowMainWindow(*app);
    }
    void TearDown() override { CloseProgram(app); }

    // The view update gives the new device its plan item; without it ItemPosition and the mouse
    // helpers would have nothing to aim at. The document's list holds pointers, so the returned
    // reference stays good while further devices are placed.
    CComp& Place(int type, int x, int y, const std::string& name) {
        CComp& comp = AddComp(*doc, type, x, y, name);
        app->Frame()->View()->UpdateAllViews();
        return comp;
    }
    // QRect::center rounds down for an even size: an item at (100, 100) has its centre at (115,
    // 115), not (116, 116).
    QPoint IconCentre(int item) { return QRect(plan->ItemPosition(item), QSize(32, 32)).center(); }
    // A whole gesture in plan coordinates: press, a move to the halfway point, a move to the
    // target, release. The release names no held button, because by then Qt reports the left one
    // as up.
    void Drag(QPoint from, QPoint to) {
        LeftMouse(plan, QEvent::MouseButtonPress, from, Qt::LeftButton);
        LeftMouse(plan, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
        LeftMouse(plan, QEvent::MouseMove, to, Qt::LeftButton);
        LeftMouse(plan, QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    // The cast is unchecked, so it relies on the router's Document target being a CDocCommands.
    CDocCommands& Commands() {
        return *static_cast<CDocCommands*>(app->Router().Target(CommandRouter::Document));
    }

    // Declared before app, which is started with its address, so it is destroyed after app.
    ScriptedUi ui;
    std::unique_ptr<CZinkoApp> app;
    CZinkoDoc* doc = nullptr;
    CPlanListCtrl* plan = nullptr;
};

TEST_F(PlanTest, LabelsUpToTwentyOneCharactersAreTakenLongerOnesRefused) {
    CComp& comp = Place(16, 100, 100, "Licht");
    // Taken after placing, since a new device may already have blocks marked. The refused name
    // must leave the mask exactly as it was.
    const std::uint32_t before = comp.pendingMask;
    plan->EditLabel(0);
    ASSERT_TRUE(plan->IsEditingLabel());
    EXPECT_FALSE(plan->EndLabelEdit(QString(22, 'a')));
    EXPECT_EQ(comp.name, "Licht");
    ASSERT_EQ(ui.calls.back().stringId, shell_text::kNameTooLong);
    EXPECT_EQ(ui.calls.back().text,
              "Der gewählte Name ist zu lang! Maximal sind 21 Zeichen möglich....");
    EXPECT_EQ(comp.pendingMask, before);

    // The refused attempt is over, so a new edit is opened for the longest name that fits: 21
    // characters pass where 22 did not.
    plan->EditLabel(0);
    EXPECT_TRUE(plan->EndLabelEdit(QString(21, 'b')));
    EXPECT_EQ(comp.name, std::string(21, 'b'));
    EXPECT_TRUE(comp.pendingMask & loadblocks::kName);
}

TEST_F(PlanTest, AnEmptyOrCancelledLabelEditKeepsTheName) {
    CComp& comp = Place(16, 100, 100, "Licht");
    // The empty string stands for an edit confirmed with nothing in it, the empty optional for one
    // that was cancelled. Both must report false and keep the old name.
    for (std::optional<QString> text : {std::optional<QString>(""), std::optional<QString>()}) {
        plan->EditLabel(0);
        EXPECT_FALSE(plan->EndLabelEdit(text));
        EXPECT_EQ(comp.name, "Licht");
    }
}

TEST_F(PlanTest, DraggingAnIconMovesTheDeviceMarksItsPlaceAndTakesOneSnapshot) {
    CComp& comp = Place(16, 100, 100, "Licht");
    const int before = ModelServicesOf(TestServices()).undoHistory->UndoIndex();
    Drag(IconCentre(0), QPoint(300, 250));
    // The drop centres the icon on the pointer instead of keeping the grab offset: 300 - 16 gives
    // x = 284, while the pointer's own travel from 115 to 300 would have given 285.
    EXPECT_EQ(comp.x + 16, 300);
    EXPECT_EQ(comp.y + 16, 250);
    EXPECT_TRUE(comp.pendingMask & loadblocks::kPositionAndAreas);
    // The gesture sends two moves, yet the undo index may rise by one only: a snapshot belongs to
    // the drag, not to each mouse move.
    EXPECT_EQ(ModelServicesOf(TestServices()).undoHistory->UndoIndex(), before + 1);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(PlanTest, ADropAtTheEdgeLeavesTheDeviceInsideThePlan) {
    CComp& comp = Place(16, 100, 100, "Licht");
    // With the view at the origin the plan's top left corner is the edge under test. Centred on
    // the pointer at (1, 1), the icon would start at 1 - 16 = -15 both ways.
    app->Frame()->View()->SetScrollPosition(QPoint(0, 0));
    // Dragged past the plan's left and top edge: the item stays 8 pixels inside.
    Drag(IconCentre(0), QPoint(1, 1));
    // Horizontally the bounds of the whole item count, not just the device's x.
    const QRect bounds = plan->ItemBounds(0);
    EXPECT_GE(bounds.left(), 8);
    EXPECT_GE(comp.y, 8);
}

TEST_F(PlanTest, InSelectionModeThePressDoesNotDragButTheSelectionMovesTogether) {
    CComp& a = Place(16, 100, 100, "A");
    CComp& b = Place(17, 300, 100, "B");
    CComp& c = Place(18, 500, 100, "C");
    Commands().SetSelectionMode(true);
    LeftMouse(plan, QEvent::MouseButtonPress, IconCentre(0), Qt::LeftButton);
    // A press in selection mode must not start the single-icon drag; -1 means no item is being
    // dragged.
    EXPECT_EQ(plan->DragItem(), -1);
    LeftMouse(plan, QEvent::MouseButtonRelease, IconCentre(0), Qt::NoButton);
    // Control adds the second icon to the selection made by the plain click before, which gives
    // the two entries asserted below.
    LeftMouse(plan, QEvent::MouseButtonPress, IconCentre(1), Qt::LeftButton, Qt::ControlModifier);
    LeftMouse(plan, QEvent::MouseButtonRelease, IconCentre(1), Qt::NoButton, Qt::ControlModifier);
    ASSERT_EQ(plan->Selection().size(), 2u);
    // Dragging one selected icon carries the whole selection by the pointer's travel of (40, 60):
    // a goes from (100, 100) to (140, 160), b from (300, 100) to (340, 160). Unlike the single
    // drag, nothing is centred on the pointer. The unselected c neither moves nor gets its
    // position marked for loading.
    Drag(IconCentre(0), IconCentre(0) + QPoint(40, 60));
    EXPECT_EQ(a.x, 140);
    EXPECT_EQ(a.y, 160);
    EXPECT_EQ(b.x, 340);
    EXPECT_EQ(b.y, 160);
    EXPECT_EQ(c.x, 500);
    EXPECT_FALSE(c.pendingMask & loadblocks::kPositionAndAreas);
}

TEST_F(PlanTest, TheAreaFilterShowsOnlyDevicesInEveryFilteredArea) {
    CComp& both = Place(16, 100, 100, "beide");
    both.area1 = 1;
    both.area2 = 2;
    CComp& first = Place(16, 200, 100, "erstes");
    first.area1 = 1;
    first.area2 = 3;
    Place(16, 300, 100, "keins");
    CZinkoView* view = app->Frame()->View();
    // The two filters add up: a device must pass both. A -1 leaves that area open, so the first
    // asks only for area1 = 1 and the second only for area2 = 2. "beide" (1, 2) passes both,
    // "erstes" (1, 3) only the first, "keins" neither. The last argument is the number by which a
    // filter is removed again.
    view->AddPlanObject(std::make_unique<CAreaPlanFilter>(std::array<std::int32_t, 3>{1, -1, -1}, 7));
    view->AddPlanObject(std::make_unique<CAreaPlanFilter>(std::array<std::int32_t, 3>{-1, 2, -1}, 8));
    view->UpdateAllViews();
    ASSERT_EQ(plan->ItemCount(), 1);
    EXPECT_EQ(plan->ItemComp(0), &both);
    // Only the filter numbered 8 goes. The one on area1 stays in force, so "erstes" comes back and
    // "keins" remains hidden, which makes two items.
    view->DeletePlanObjects(8);
    view->UpdateAllViews();
    EXPECT_EQ(plan->ItemCount(), 2);
}

TEST_F(PlanTest, ZoomHalvesThePlacesAndASecondZoomChangesNothing) {
    Place(16, 100, 60, "Licht");
    Commands().SetZoom50(true);
    // Zoomed places are half the full ones plus 4 each way: 100 / 2 + 4 = 54 and 60 / 2 + 4 = 34.
    EXPECT_EQ(plan->ItemPosition(0), QPoint(54, 34));
    EXPECT_EQ(plan->size(), QSize(10000, 5000));
    // Setting the mode again must not halve once more, which would leave a plan of 5000 x 2500.
    Commands().SetZoom50(true);
    EXPECT_EQ(plan->size(), QSize(10000, 5000));
    Commands().SetZoom50(false);
    EXPECT_EQ(plan->ItemPosition(0), QPoint(100, 60));
    EXPECT_EQ(plan->size(), QSize(20000, 10000));
}

// The notes step aside while a connection is drawn and come back with the button-up; the
// project's notes switch is not touched.
TEST_F(PlanTest, AConnectionGestureHidesTheNotesOnlyWhileItRuns) {
    Place(1, 100, 100, "Taster");
    Place(16, 300, 100, "Licht");
    auto note = std::make_unique<CNotiz>(plan);
    note->rect = PlanRect{500, 300, 680, 400};
    doc->notes.push_back(std::move(note));
    doc->ShowNotes(true);
    // The middle of the note's rectangle (500, 300) to (680, 400). childAt finds visible child
    // widgets only, so it tells whether the note is showing at this point.
    const QPoint onNote(590, 350);
    ASSERT_NE(plan->childAt(onNote), nullptr);
    Commands().ToggleConnectionMode();
    ASSERT_TRUE(Modes(TestState()).connection);
    SettingsOf(TestServices()).SetInt("conmode", 2);  // the line connects at once, without a route

    LeftMouse(plan, QEvent::MouseButtonPress, IconCentre(0), Qt::LeftButton);
    LeftMouse(plan, QEvent::MouseMove, IconCentre(1), Qt::LeftButton);
    // Checked between move and release, while the gesture is still running; after the release the
    // note is expected back.
    EXPECT_EQ(plan->childAt(onNote), nullptr);
    LeftMouse(plan, QEvent::MouseButtonRelease, IconCentre(1), Qt::NoButton);
    EXPECT_EQ(doc->showNotes, 1);
    EXPECT_NE(plan->childAt(onNote), nullptr);
}

// The background picture is held in the same place whatever it shows: a new picture (inserted,
// or back from an undo) is what the plan paints next.
TEST_F(PlanTest, ThePlanPaintsThePictureItHoldsNow) {
    auto solid = [](QColor colour) {
        Bitmap bitmap{Bitmap32Description(40, 30), {}};
        // Four bytes a pixel in the order blue, green, red and a zero, 4800 bytes for 40 x 30.
        // With one colour throughout, the order of the rows does not matter.
        for (int i = 0; i < 40 * 30; ++i) {
            const std::uint8_t pixel[] = {static_cast<std::uint8_t>(colour.blue()),
                                          static_cast<std::uint8_t>(colour.green()),
                                          static_cast<std::uint8_t>(colour.red()), 0};
            bitmap.bits.insert(bitmap.bits.end(), std::begin(pixel), std::end(pixel));
        }
        return bitmap;
    };
    doc->showPicture = 1;
    // The second round is the real check: same picture object, same size, same file name, only
    // other pixels. A plan that kept its first rendering would still paint red.
    for (QColor colour : {QColor(Qt::red), QColor(Qt::blue)}) {
        doc->planPicture.SetBitmap(solid(colour), "bild.bmp");
        app->Frame()->View()->UpdateAllViews();
        // The point (20, 15) lies in the middle of the 40 x 30 picture, away from its borders.
        EXPECT_EQ(plan->grab(QRect(0, 0, 60, 60)).toImage().pixelColor(20, 15), colour)
            << colour.name().toStdString();
    }
}

TEST_F(PlanTest, ManualRoutingNeedsADeviceWithATargetTable) {
    Place(16, 100, 100, "Aktor");
    Commands().SetManualRoutingMode(true);
    // The device of type 16 alone does not allow the mode, so the command leaves it off. Adding
    // one of type 1 is enough for the same command to succeed.
    EXPECT_FALSE(Modes(TestState()).manualRouting);
    Place(1, 200, 100, "Taster");
    Commands().SetManualRoutingMode(true);
    EXPECT_TRUE(Modes(TestState()).manualRouting);
    EXPECT_EQ(app->Frame()->IdlePrompt().toStdString(), LoadString(shell_text::kManualRoutingPrompt));
    Commands().SetManualRoutingMode(false);
    EXPECT_EQ(app->Frame()->IdlePrompt().toStdString(), "Drücken Sie F1, um Hilfe zu erhalten.");
}

// In the window as it opens on a 1280 x 800 screen the status bar shows the manual routing
// prompt and the password pane whole, with a password and without; in a narrower window the
// prompt gives way, the password pane does not.
TEST_F(PlanTest, TheStatusBarShowsTheManualRoutingPromptAndThePasswordPaneWhole) {
    Place(1, 200, 100, "Taster");
    Commands().SetManualRoutingMode(true);
    ASSERT_TRUE(Modes(TestState()).manualRouting);
    QStatusBar* bar = app->Frame()->statusBar();
    const auto showsWhole = [](const QLabel* label) {
        // The width left for text once frame, margin and indent are taken off; the label's plain
        // width would count room that the text cannot use.
        const int inside = label->contentsRect().width() - 2 * label->margin() - label->indent();
        return inside >= label->fontMetrics().horizontalAdvance(label->text());
    };
    const QString prompt = QStr(LoadString(shell_text::kManualRoutingPrompt));
    // The pane carries its command number in decimal as object name. The prompt's label is looked
    // up by its text instead, so manual routing must already be on.
    const auto* pane = bar->findChild<QLabel*>(QString::number(cmd::kPanePassword));
    ASSERT_NE(pane, nullptr);
    const QLabel* message = nullptr;
    for (const QLabel* label : bar->findChildren<QLabel*>()) {
        if (label->text() == prompt) message = label;
    }
    ASSERT_NE(message, nullptr);

    const QSize opening = CMainFrame::OpeningSize(QSize(1280 - 12, 800 - 30 - 40));
    for (const int width : {opening.width(), 900}) {
        app->Frame()->resize(width, opening.height());
        for (const char* password : {"geheim", ""}) {
            SetProjectPassword(TestState(), password);
            app->Frame()->UpdateCommandStates();
            RunLoop(10);
            // A minimum width above 900 would stop the window from shrinking and make the narrow
            // case meaningless. The event loop runs first so that the layout has settled before
            // anything is measured.
            ASSERT_EQ(app->Frame()->width(), width);
            EXPECT_TRUE(message->isVisible());
            if (width == opening.width()) {
                EXPECT_TRUE(showsWhole(message)) << message->width();
            }
            EXPECT_TRUE(showsWhole(pane)) << StdStr(pane->text()) << " in " << pane->width();
            EXPECT_LE(pane->geometry().right(), bar->width()) << "the pane leaves the bar";
        }
        Snapshot(app->Frame(), width == 900 ? "status-bar-narrow" : "status-bar-opening");
    }
    Commands().SetManualRoutingMode(false);
}

TEST_F(PlanTest, SampleCaseOfMoreThanThirtyDevicesIsRefused) {
    // 31 devices are one more than the limit. Taking one away below leaves exactly 30, which is
    // still accepted.
    for (int i = 0; i < 31; ++i) Place(16, 50 + 10 * i, 100, "D");
    Commands().CreateSampleCase(2);
    EXPECT_EQ(ui.calls.back().text,
              "Erstellung nicht möglich, es sind maximal 30 Komponenten je Musterkoffer möglich!");
    // A refusal must not leave a load request behind; the accepted call sets it to 1.
    EXPECT_EQ(doc->deferredLoadRequest, 0);
    doc->comps.pop_back();
    Commands().CreateSampleCase(2);
    EXPECT_EQ(doc->comps.front()->sampleSlot, 2);
    EXPECT_EQ(doc->deferredLoadRequest, 1);
}

TEST_F(PlanTest, ThePasswordPaneSaysWhetherAPasswordIsSetNeverThePassword) {
    SetProjectPassword(TestState(), "geheim");
    app->Frame()->UpdateCommandStates();
    const QString shown = app->Frame()->PasswordPaneText();
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_FALSE(shown.contains("geheim"));
    SetProjectPassword(TestState(), "");
}

// "Passwort löschen..." is offered when there is a password to remove: the project's, or one a
// device holds or is to get. A password block read from a device without one (its first byte 0)
// is none, and so is a block marked for loading while the project keeps no password for it.
TEST_F(PlanTest, RemovingThePasswordIsOfferedOnlyWhenThereIsOneToRemove) {
    QAction* remove = app->Frame()->Action(cmd::kRemovePassword);
    ASSERT_NE(remove, nullptr);
    // The action's state is refreshed before it is read, otherwise it would still show the outcome
    // of the previous step.
    const auto offered = [&] {
        app->Frame()->UpdateCommandStates();
        return remove->isEnabled();
    };
    CComp& comp = Place(16, 100, 100, "Licht");
    // All sources of a password are emptied first, so that each step below shows the effect of the
    // one it sets.
    comp.readMask = 0;
    comp.pendingMask = 0;
    comp.password.clear();
    SetProjectPassword(TestState(), "");
    EXPECT_FALSE(offered());
    SetProjectPassword(TestState(), "geheim");
    EXPECT_TRUE(offered());
    SetProjectPassword(TestState(), "");
    comp.pendingMask = loadblocks::kPassword;
    EXPECT_FALSE(offered());
    comp.password = "neu";
    EXPECT_TRUE(offered());
    comp.password.clear();
    comp.pendingMask = 0;
    comp.readMask = loadblocks::kPassword;
    comp.parameterImage.assign(64, 0);  // read in from a device without a password
    EXPECT_FALSE(offered());
    // Byte 30 of the parameter image is where the device's password block begins; any non-zero
    // first byte there counts as a password.
    comp.parameterImage[30] = 'x';  // the device's password block holds one
    EXPECT_TRUE(offered());
    comp.readMask = 0;
    comp.password = "alt";
    EXPECT_TRUE(offered());
}

}  // namespace
