// The topology dialog and the area-tree bar as the user reaches them: "Projekt-Topologie
// definieren...", the bar "Topologie" with "Projekt Topologie", dragging devices from the plan
// onto an area and the area menu.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "app/AreaDialogBar.h"
#include "app/AreaTreeItems.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/PlanListCtrl.h"
#include "app/PlanModes.h"
#include "app/TopologyDlg.h"
#include "app/ZinkoApp.h"
#include "app/ZinkoView.h"
#include "model/LoadBlocks.h"
#include "model/Topology.h"
#include "model/ZinkoDoc.h"
#include "platform/UserData.h"
#include "support/ScriptedUi.h"
#include "support/qt/ProgramFixture.h"
#include "support/TestServices.h"

namespace {

// Picks the entry of the popup menu as soon as it is open; the texts it offered go to `seen`.
void TriggerFromMenu(const QString& text, QStringList* seen, int tries = 3000) {
    // Has to be called before the event that opens the menu, since that event does not return
    // while the menu is open. As long as there is no popup the function schedules itself again
    // with one try less, and gives up without a word at 0. The lambda copies the pointer, so the
    // list behind it must live until the menu was handled.
    Soon(
        [=] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) {
                if (tries > 0) TriggerFromMenu(text, seen, tries - 1);
                return;
            }
            QAction* chosen = nullptr;
            for (QAction* action : menu->actions()) {
                // Collected before anything is triggered, so the list is complete whichever entry
                // is chosen. Separators are left out, and a null list means the caller does not
                // want the texts.
                if (seen && !action->isSeparator()) *seen << action->text();
                if (action->text() == text) chosen = action;
            }
            if (chosen) {
                chosen->trigger();
            }
            // Closing also when no entry matched is what lets the code that opened the menu
            // continue.
            menu->close();
        },
        10);
}

// Sends a mouse event at `at` of the target with the screen position given apart.
void MouseWithGlobal(QWidget* target, QEvent::Type type, QPoint at, QPoint global,
                     Qt::MouseButton button, Qt::MouseButtons buttons) {
    // During a drag the widget that was pressed goes on receiving the mouse events even when the
    // cursor is over another one. The local and the screen position are therefore passed
    // separately. sendEvent delivers at once, so the effect can be checked right after the call.
    QMouseEvent event(type, QPointF(at), QPointF(global), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Parents come before their children and siblings in their order, so a nested tree becomes a flat
// list such as "Haus.vyr", "1 Keller", "1.1 Flur".
QStringList Captions(QTreeWidget* tree) {
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        ForEachItem(tree->topLevelItem(i), [&](QTreeWidgetItem* item) { texts << item->text(0); });
    return texts;
}

// Runs the program with a visible main window. The raw pointers belong to the program and are
// valid from SetUp until TearDown closes it.
class TopologyUi : public ::testing::Test {
protected:
    void SetUp() override {
        data = TempFolder();
        // Set before the program starts, so that files such as location.ini go to the temporary
        // folder and a name library from another run cannot be found.
        SetUserDataFolder(TestState(), data);
        app = StartProgram(&ui);
        ASSERT_NE(app, nullptr);
        doc = app->Document();
        // The title is the caption of the topmost tree item, which the tests compare.
        doc->SetTitle("Haus.vyr");
        frame = app->Frame();
        plan = frame->View()->Plan();
        frame->resize(1000, 600);
        // Shown and given a moment in the event loop, because the drags and clicks below compute
        // their positions from the real layout.
        frame->show();
        RunLoop(10);
    }
    void TearDown() override { CloseProgram(app); }

    void Trigger(int id) {
        TriggerEnabled(*frame, id);
    }
    // Keller (1) with Flur (1.1), Erdgeschoss (2).
    void MakeAreas() {
        // AddChild returns the child it was given, which allows Flur to be hung below Keller in
        // one expression. The order of adding makes the indices: Keller is 1, Erdgeschoss 2, Flur
        // the first below Keller and so 1.1.
        CLevel& root = *doc->rootLevel;
        root.AddChild(doc->FindOrAddArea(1, "Keller", true))
            ->AddChild(doc->FindOrAddArea(2, "Flur", true));
        root.AddChild(doc->FindOrAddArea(1, "Erdgeschoss", true));
    }
    CComp& Device(int x, const std::string& name, AreaPath path) {
        CComp& comp = AddComp(*doc, 16, x, 100, name);
        // One index for each level, 0 where there is none: {1, 1, 0} is Flur, {1, 0, 0} Keller
        // itself and {0, 0, 0} no area.
        comp.area1 = path[0];
        comp.area2 = path[1];
        comp.area3 = path[2];
        // Cleared, so that a test can compare the whole mask afterwards and see exactly what its
        // own step marked for loading.
        comp.pendingMask = 0;
        // The plan needs its item for the new device before a test can select or drag it.
        frame->View()->UpdateAllViews();
        return comp;
    }
    AreaDialogBar* ShowBar() {
        // The command toggles the bar, so this expects it to be hidden; called with the bar open
        // it would hide it.
        Trigger(cmd::kAreaBar);
        RunLoop(20);
        EXPECT_TRUE(frame->AreaBarVisible());
        return frame->AreaBar();
    }
    QTreeWidgetItem* BarItem(const CLevel* node) { return ItemOfArea(frame->AreaTree(), node); }
    // Drags the plan's item onto the bar's item and lets go.
    void DragOnto(int item, QTreeWidgetItem* target) {
        QTreeWidget* tree = frame->AreaTree();
        // The item is taken as a 32 by 32 square at its position, and the press goes to the centre
        // of it.
        const QPoint from = QRect(plan->ItemPosition(item), QSize(32, 32)).center();
        const QPoint over = tree->viewport()->mapToGlobal(tree->visualItemRect(target).center());
        // Press, a short move that starts the drag, a move to the target, release: all four go to
        // the plan, which was pressed first. The plan can tell that the cursor is over the bar
        // from the position alone, which for the last two is the target's place on the screen
        // converted back to the plan's coordinates.
        MouseWithGlobal(plan, QEvent::MouseButtonPress, from, plan->mapToGlobal(from),
                        Qt::LeftButton, Qt::LeftButton);
        MouseWithGlobal(plan, QEvent::MouseMove, from + QPoint(20, 0),
                        plan->mapToGlobal(from + QPoint(20, 0)), Qt::NoButton, Qt::LeftButton);
        MouseWithGlobal(plan, QEvent::MouseMove, plan->mapFromGlobal(over), over, Qt::NoButton,
                        Qt::LeftButton);
        // Checked between move and release, since the highlight is gone after the drop.
        EXPECT_EQ(frame->AreaBar()->Tree()->DropHighlight(), target);
        MouseWithGlobal(plan, QEvent::MouseButtonRelease, plan->mapFromGlobal(over), over,
                        Qt::LeftButton, Qt::NoButton);
    }

    ScriptedUi ui;
    std::filesystem::path data;
    std::unique_ptr<CZinkoApp> app;
    CZinkoDoc* doc = nullptr;
    CMainFrame* frame = nullptr;
    CPlanListCtrl* plan = nullptr;
};

TEST_F(TopologyUi, TheMenuCommandEditsTheTreeAndOkTakesItIntoTheProject) {
    EXPECT_EQ(frame->Action(cmd::kDefineTopology)->text(), "Projekt-Topologie definieren...");
    bool seen = false;
    // Registered before the command is triggered, because Trigger does not return until the modal
    // dialog has been closed by the lambda.
    WhenShown<TopologyDlg>([&](TopologyDlg& dialog) {
        seen = true;
        EXPECT_EQ(dialog.windowTitle(), "Topologie");
        EXPECT_EQ(dialog.objectName(), "331");
        auto* tree = dialog.Control<QTreeWidget>(TopologyDlg::kTree);
        auto* names = dialog.Control<QComboBox>(TopologyDlg::kComboName);
        EXPECT_EQ(names->count(), 0);  // no library yet
        EXPECT_FALSE(dialog.Control(TopologyDlg::kButtonRename)->isEnabled());
        names->setEditText("Keller");
        // The new area goes below the selected item. At first that is the project, so Keller lands
        // on the top level; with Keller selected, the next one becomes its child.
        dialog.Control<QPushButton>(TopologyDlg::kButtonNew)->click();
        ASSERT_EQ(tree->topLevelItem(0)->childCount(), 1);
        tree->setCurrentItem(tree->topLevelItem(0)->child(0));
        EXPECT_TRUE(dialog.Control(TopologyDlg::kButtonRename)->isEnabled());
        names->setEditText("Flur");
        dialog.Control<QPushButton>(TopologyDlg::kButtonNew)->click();
        dialog.Control<QCheckBox>(TopologyDlg::kCheckIndices)->setChecked(true);
        EXPECT_EQ(Captions(tree), (QStringList{"Haus.vyr", "1 Keller", "1.1 Flur"}));
        Snapshot(&dialog, "topology");
        dialog.Control<QPushButton>(IDOK)->click();
    });
    Trigger(cmd::kDefineTopology);
    EXPECT_TRUE(seen);
    // Read after OK has closed the dialog, when its tree has been taken into the document.
    ASSERT_EQ(doc->rootLevel->children.size(), 1u);
    EXPECT_EQ(doc->rootLevel->FindByPath(1, 1, 0)->GetCaption(true), "1.1 Flur");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(std::filesystem::exists(data / "location.ini"));
    // The bar shows the new tree.
    EXPECT_TRUE(frame->AreaBarVisible());
    EXPECT_EQ(Captions(frame->AreaTree()).size(), 4);  // project, no area, Keller, Flur
}

TEST_F(TopologyUi, RenamingAndMovingWithNoAndCancelInTheDialog) {
    MakeAreas();
    CComp& inFlur = Device(100, "Licht", {1, 1, 0});
    WhenShown<TopologyDlg>([&](TopologyDlg& dialog) {
        auto* tree = dialog.Control<QTreeWidget>(TopologyDlg::kTree);
        // Nodes are looked up in the dialog's own tree, not in doc->rootLevel, and again after
        // each paste, since a paste changes where they are found.
        dialog.SelectNode(dialog.Editor().Tree().FindByPath(2, 0, 0));
        // A dialog within a dialog: it too has to be registered before the click that opens it.
        WhenShown<RenameAreaDlg>([](RenameAreaDlg& rename) {
            // The blank after the quotation mark belongs to the caption, which without indices
            // starts with a space; the box for the name shows it without.
            EXPECT_EQ(rename.windowTitle(), "Bereich ' Erdgeschoss' umbenennen");
            EXPECT_EQ(rename.Control<QComboBox>(RenameAreaDlg::kComboName)->currentText(),
                      "Erdgeschoss");
            rename.Control<QComboBox>(RenameAreaDlg::kComboName)->setEditText("Obergeschoss");
            rename.Control<QPushButton>(IDOK)->click();
        });
        dialog.Control<QPushButton>(TopologyDlg::kButtonRename)->click();
        // Flur cut, pasted on Obergeschoss: "Abbrechen" first, then "Nein".
        dialog.SelectNode(dialog.Editor().Tree().FindByPath(1, 1, 0));
        dialog.Control<QPushButton>(TopologyDlg::kToggleCut)->click();
        EXPECT_FALSE(dialog.Control(TopologyDlg::kToggleCopy)->isEnabled());
        EXPECT_EQ(tree->currentItem()->foreground(0).color(), QColor(Qt::gray));
        dialog.SelectNode(dialog.Editor().Tree().FindByPath(2, 0, 0));
        ASSERT_TRUE(dialog.Control(TopologyDlg::kButtonPaste)->isEnabled());
        ui.Answer(IDCANCEL);
        dialog.Control<QPushButton>(TopologyDlg::kButtonPaste)->click();
        // "Abbrechen" gives up the cut as well as the paste: the button is up again and Flur is
        // still 1.1. That is why it is cut a second time below.
        EXPECT_FALSE(dialog.Control<QPushButton>(TopologyDlg::kToggleCut)->isChecked());
        EXPECT_NE(dialog.Editor().Tree().FindByPath(1, 1, 0), nullptr);
        dialog.SelectNode(dialog.Editor().Tree().FindByPath(1, 1, 0));
        dialog.Control<QPushButton>(TopologyDlg::kToggleCut)->click();
        dialog.SelectNode(dialog.Editor().Tree().FindByPath(2, 0, 0));
        // "Nein" still moves the area, but its devices do not go along: Flur becomes 2.1, and the
        // lamp that was in it ends without an area.
        ui.Answer(IDNO);
        dialog.Control<QPushButton>(TopologyDlg::kButtonPaste)->click();
        EXPECT_NE(dialog.Editor().Tree().FindByPath(2, 1, 0), nullptr);
        dialog.Control<QPushButton>(IDOK)->click();
    });
    Trigger(cmd::kDefineTopology);
    EXPECT_EQ(doc->rootLevel->FindByPath(2, 0, 0)->GetCaption(false), " Obergeschoss");
    EXPECT_EQ(inFlur.area1, 0);
    // The whole mask is compared: losing the area marks the position and area block and nothing
    // else.
    EXPECT_EQ(inFlur.pendingMask, loadblocks::kPositionAndAreas);
}

// The "Name:" box shows the selected area's name, selected. A click into the box selects it as
// the keyboard focus does, so that a name typed next replaces it; after "Neu" the box is empty
// for the next new area. "Neu" takes only a name typed or chosen: the selected area's own name
// shown in the box is not one, and the new area has no name.
TEST_F(TopologyUi, TheNameBoxShowsTheSelectedAreaAndTypingReplacesIt) {
    MakeAreas();
    bool seen = false;
    WhenShown<TopologyDlg>([&](TopologyDlg& dialog) {
        seen = true;
        auto* tree = dialog.Control<QTreeWidget>(TopologyDlg::kTree);
        auto* names = dialog.Control<QComboBox>(TopologyDlg::kComboName);
        QLineEdit* edit = names->lineEdit();
        const auto select = [&](AreaPath path) {
            const QTreeWidgetItem* item =
                ItemOfArea(tree, dialog.Editor().Tree().FindByPath(path[0], path[1], path[2]));
            // A real click instead of setCurrentItem, so that the focus and selection steps a user
            // sets off take place. The rectangle of an item counts from the viewport, so the click
            // goes there too.
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                              tree->visualItemRect(item).center());
            QApplication::processEvents();
        };
        // A click behind the text, where the cursor would go, and the keys.
        const auto type = [&](const char* text) {
            QTest::mouseClick(edit, Qt::LeftButton, {},
                              QPoint(edit->width() - 4, edit->height() / 2));
            // Lets the box finish selecting its text first; keys sent earlier could be added to
            // the old name instead of replacing it.
            QApplication::processEvents();
            QTest::keyClicks(edit, text);
        };
        const auto newArea = [&] {
            QTest::mouseClick(dialog.Control<QPushButton>(TopologyDlg::kButtonNew), Qt::LeftButton);
        };
        EXPECT_EQ(names->currentText(), "");  // the project has no area name
        // The project is selected at this point, so "Keller2" becomes the third area of the top
        // level, after Keller and Erdgeschoss, and is found below as 3.
        type("Keller2");
        newArea();
        EXPECT_EQ(names->currentText(), "");
        select({1, 0, 0});
        EXPECT_EQ(names->currentText(), "Keller");
        // Typed with Keller selected, which already has Flur: the new area is its second child,
        // 1.2, and Keller keeps its own name.
        type("Wohnzimmer");
        EXPECT_EQ(names->currentText(), "Wohnzimmer");
        newArea();
        select({2, 0, 0});
        EXPECT_EQ(names->currentText(), "Erdgeschoss");
        // Becomes 2.1, the first child of Erdgeschoss.
        newArea();  // right after the selection: no name given
        select({1, 1, 0});
        EXPECT_EQ(names->currentText(), "Flur");
        select({0, 0, 0});
        EXPECT_EQ(names->currentText(), "");
        dialog.Control<QPushButton>(IDOK)->click();
    });
    Trigger(cmd::kDefineTopology);
    EXPECT_TRUE(seen);
    EXPECT_EQ(doc->rootLevel->FindByPath(3, 0, 0)->GetCaption(false), " Keller2");
    EXPECT_EQ(doc->rootLevel->FindByPath(1, 2, 0)->GetCaption(false), " Wohnzimmer");
    const CLevel* unnamed = doc->rootLevel->FindByPath(2, 1, 0);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_LE(unnamed->areaKey, 0);  // no area name
}

TEST_F(TopologyUi, ImportAndExportGoThroughTheFileDialogs) {
    MakeAreas();
    const std::filesystem::path file = TempFolder() / "Haus.top";
    bool exported = false;
    WhenShown<TopologyDlg>([&](TopologyDlg& dialog) {
        // The export opens a file dialog on top of the topology dialog, so the handler is set
        // before the click. The same goes for the import further down.
        WhenShown<QFileDialog>([&](QFileDialog& files) {
            EXPECT_EQ(files.windowTitle(), "Speichern unter");
            EXPECT_EQ(files.nameFilters(), QStringList{"Topology-Files (*.top)"});
            AcceptFileDialog(files, file);
        });
        dialog.Control<QPushButton>(TopologyDlg::kButtonExport)->click();
        exported = std::filesystem::exists(file);
        // A new area, then the file read back: the area is gone again.
        dialog.Control<QPushButton>(TopologyDlg::kButtonNew)->click();
        // Keller, Erdgeschoss and the new one. The exported file knows just the first two, so a
        // count of 2 after the import proves that the tree was replaced and not merged.
        EXPECT_EQ(dialog.Editor().Tree().children.size(), 3u);
        WhenShown<QFileDialog>([&](QFileDialog& files) { AcceptFileDialog(files, file); });
        // Answers the question asked before the import; the count at the end shows that it came
        // once and that the export did not ask it.
        ui.Answer(IDOK);
        dialog.Control<QPushButton>(TopologyDlg::kButtonImport)->click();
        EXPECT_EQ(dialog.Editor().Tree().children.size(), 2u);
        dialog.Control<QPushButton>(IDCANCEL)->click();
    });
    Trigger(cmd::kDefineTopology);
    EXPECT_TRUE(exported);
    EXPECT_EQ(ui.CountMessages(topology_text::kImportQuestion), 1);
}

TEST_F(TopologyUi, TheBarShowsTheTreeAndFiltersThePlan) {
    MakeAreas();
    Device(100, "Keller-Licht", {1, 0, 0});
    Device(200, "Flur-Licht", {1, 1, 0});
    Device(300, "Ohne", {0, 0, 0});
    EXPECT_EQ(frame->Action(cmd::kAreaBar)->text(), "Projekt Topologie");
    AreaDialogBar* bar = ShowBar();
    EXPECT_EQ(Captions(frame->AreaTree()),
              (QStringList{"Haus.vyr", "Keine Zuweisung", " Keller", " Flur", " Erdgeschoss"}));
    EXPECT_EQ(plan->ItemCount(), 3);
    // Child 0 is the entry for devices without an area, so the real areas start at child 1. Keller
    // shows two devices, its own and the one in Flur below it, as an area includes its subareas.
    frame->AreaTree()->setCurrentItem(frame->AreaTree()->topLevelItem(0)->child(1));  // Keller
    EXPECT_EQ(plan->ItemCount(), 2);
    frame->AreaTree()->setCurrentItem(frame->AreaTree()->topLevelItem(0)->child(0));  // none
    ASSERT_EQ(plan->ItemCount(), 1);
    EXPECT_EQ(plan->ItemComp(0)->name, "Ohne");
    // The box switches the captions from the plain name to path and name, " Flur" becoming "1.1
    // Flur".
    bar->findChild<QCheckBox*>("1001")->setChecked(true);
    EXPECT_EQ(frame->AreaTree()->topLevelItem(0)->child(1)->child(0)->text(0), "1.1 Flur");
    Snapshot(frame, "area-bar");
    // Hiding the bar shows every device again.
    Trigger(cmd::kAreaBar);
    RunLoop(20);
    // The filter on devices without an area was still set, with one item left on the plan; it must
    // not outlive the bar.
    EXPECT_EQ(plan->ItemCount(), 3);
}

// One close button: the bar's own, which hides the bar; the dock adds none.
TEST_F(TopologyUi, TheBarHasOneCloseButtonThatHidesIt) {
    MakeAreas();
    AreaDialogBar* bar = ShowBar();
    // The bar sits directly in its dock widget. The cast gives nullptr for any other parent, which
    // the next line catches.
    auto* dock = qobject_cast<QDockWidget*>(bar->parentWidget());
    ASSERT_NE(dock, nullptr);
    EXPECT_FALSE(dock->features().testFlag(QDockWidget::DockWidgetClosable));
    auto* close = bar->findChild<QToolButton*>("2790");
    ASSERT_NE(close, nullptr);
    frame->AreaTree()->setCurrentItem(frame->AreaTree()->topLevelItem(0)->child(1));
    close->click();
    RunLoop(20);
    EXPECT_FALSE(frame->AreaBarVisible());
    // The tick is refreshed by this call, so it is made before the action is asked.
    frame->UpdateCommandStates();
    EXPECT_FALSE(frame->Action(cmd::kAreaBar)->isChecked());
}

TEST_F(TopologyUi, ASelectedDeviceMarksItsArea) {
    MakeAreas();
    Device(100, "Flur-Licht", {1, 1, 0});
    AreaDialogBar* bar = ShowBar();
    plan->SelectItem(0, true);
    // Flur by its place in the bar: the project, then child 1 for Keller after the entry without
    // area, then its first child.
    const CLevel* flur = AreaOf(frame->AreaTree()->topLevelItem(0)->child(1)->child(0));
    EXPECT_TRUE(bar->Tree()->IsMarked(flur));
    frame->View()->UpdateAllViews();  // a redraw clears the marks
    EXPECT_FALSE(bar->Tree()->IsMarked(flur));
}

TEST_F(TopologyUi, DroppingDevicesOnTheProjectUnassignsThem) {
    MakeAreas();
    CComp& light = Device(100, "Licht", {2, 0, 0});
    // Kept to show that a drag that ends on the bar changes the area but leaves the device where
    // it was on the plan.
    const std::int32_t x = light.x;
    ShowBar();
    // The topmost item is the project, which is no area, so the device's first index goes from 2
    // to 0.
    DragOnto(0, frame->AreaTree()->topLevelItem(0));
    EXPECT_EQ(light.area1, 0);
    EXPECT_EQ(light.pendingMask, loadblocks::kPositionAndAreas);
    EXPECT_EQ(light.x, x);  // not moved on the plan
    EXPECT_EQ(frame->AreaBar()->Tree()->DropHighlight(), nullptr);
    // Onto Flur.
    DragOnto(0, frame->AreaTree()->topLevelItem(0)->child(1)->child(0));
    EXPECT_EQ(light.area1, 1);
    EXPECT_EQ(light.area2, 1);
}

TEST_F(TopologyUi, DevicesOfDifferentAreasStayWhenTheUserSaysNo) {
    MakeAreas();
    CComp& a = Device(100, "A", {1, 0, 0});
    CComp& b = Device(200, "B", {2, 0, 0});
    ShowBar();
    // Needed to have two devices selected at the same time.
    Trigger(cmd::kSelectionMode);
    plan->SelectItem(0, true);
    plan->SelectItem(1, true);
    ASSERT_EQ(plan->Selection().size(), 2u);
    // The question comes up at the drop because the selected devices are in areas 1 and 2; the
    // answer has to be waiting by then.
    ui.Answer(IDNO);
    // Only A is grabbed, but the drop concerns the whole selection. B is in Erdgeschoss already,
    // so A is the one that a "Nein" has to keep from moving.
    DragOnto(0, frame->AreaTree()->topLevelItem(0)->child(2));  // Erdgeschoss
    EXPECT_EQ(ui.CountMessages(topology_text::kDifferentAreasQuestion), 1);
    EXPECT_EQ(a.area1, 1);
    EXPECT_EQ(b.area1, 2);
    // Nothing marked for loading: a refused drop leaves no trace in the device.
    EXPECT_EQ(a.pendingMask, 0u);
}

TEST_F(TopologyUi, TheAreaMenuOfAnEmptyAreaOffersPastingAndVirtualDevices) {
    MakeAreas();
    ShowBar();
    QTreeWidget* tree = frame->AreaTree();
    QTreeWidgetItem* erdgeschoss = tree->topLevelItem(0)->child(2);
    const QPoint at = tree->visualItemRect(erdgeschoss).center();
    QStringList offered;
    // The empty text matches neither of the two entries expected, so this call collects what the
    // menu offers and closes it without starting a command.
    TriggerFromMenu("", &offered);
    // Sent to the viewport, where a tree widget takes its mouse events. The call returns after the
    // menu was closed, so the list is filled by the next line.
    MouseWithGlobal(tree->viewport(), QEvent::MouseButtonPress, at,
                    tree->viewport()->mapToGlobal(at), Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(offered, (QStringList{"Kopierte Geräte einfügen", "Virtuelle Geräte einfügen..."}));
    // The right click also makes the area the current item, so that the menu and the selection
    // mean the same one.
    EXPECT_EQ(tree->currentItem(), erdgeschoss);
}

}  // namespace
