// Nothing the plan, the area bar or a paste holds outlives what it points at: the selection of
// selection mode across leaving the mode and a new, opened or undone project; the project a pick
// of a place belongs to, which nothing replaces or changes while the pick waits; the frame a
// tracker sizes and the area entry a drag of devices highlights.
// Run in the sanitizer build, a freed object reached here is reported.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>
#include <deque>
#include <functional>
#include <sstream>

#include "app/AreaDialogBar.h"
#include "app/ChoiceDialogs.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/NotizDlg.h"
#include "app/PlanListCtrl.h"
#include "app/PlanModes.h"
#include "app/ZinkoApp.h"
#include "app/ZinkoView.h"
#include "model/LoadBlocks.h"
#include "model/Topology.h"
#include "model/UndoHistory.h"
#include "model/ZinkoDoc.h"
#include "platform/PictureDecoder.h"
#include "platform/UserData.h"
#include "routing/ConnectionUpkeep.h"
#include "routing/PlanMenuTextIds.h"
#include "support/ScriptedUi.h"
#include "support/qt/ProgramFixture.h"
#include "ui/Commands.h"
#include "support/TestServices.h"

namespace {

// Picks the entry of the area bar's popup menu as soon as it is open.
void ChooseFromMenu(const QString& text, int tries = 3000) {
    Soon(
        [=] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) {
                if (tries > 0) ChooseFromMenu(text, tries - 1);
                return;
            }
            // As the user chooses it: the entry made current, then Enter.
            for (QAction* action : menu->actions()) {
                if (action->text() == text) menu->setActiveAction(action);
            }
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(menu, &enter);
            if (menu->isVisible()) menu->close();
        },
        10);
}

// Runs `act` once the plan waits for the user to pick a place.
void WhenPicking(std::function<void()> act, int tries = 3000) {
    Soon(
        [act, tries] {
            if (Modes(TestState()).placement) {
                act();
                return;
            }
            if (tries > 0) WhenPicking(act, tries - 1);
        },
        10);
}

enum class Replacement { New, Open, Undo };

std::string Name(Replacement r) {
    switch (r) {
        case Replacement::New: return "Neu";
        case Replacement::Open: return "Oeffnen";
        case Replacement::Undo: return "Rueckgaengig";
    }
    return {};
}

class ComponentLifetime : public ::testing::Test {
protected:
    void SetUp() override {
        data = TempFolder();
        SetUserDataFolder(TestState(), data);
        app = StartProgram(&ui);
        ASSERT_NE(app, nullptr);
        doc = app->Document();
        frame = app->Frame();
        plan = frame->View()->Plan();
        frame->resize(1000, 600);
        frame->show();
        RunLoop(10);
        PopupMenu::SetTrackHook(TestState(), [this](const PopupMenu& menu) {
            QStringList texts;
            int chosen = 0;
            // Submenus' entries count as the menu's own.
            std::function<void(const PopupMenu&)> read = [&](const PopupMenu& shown) {
                for (const PopupMenu::Entry& entry : shown.Entries()) {
                    if (entry.submenu) read(*entry.submenu);
                    if (entry.separator || entry.submenu) continue;
                    texts << entry.text;
                    if (!chosen && !choices.empty() && entry.text == choices.front() &&
                        entry.enabled)
                        chosen = entry.id;
                }
            };
            read(menu);
            menusShown.push_back(texts);
            if (!choices.empty()) choices.pop_front();
            return chosen;
        });
        ui.calls.clear();
    }
    void TearDown() override { CloseProgram(app); }

    // A device read in completely, nothing left to load.
    CComp& Real(int type, int x, const std::string& name, AreaPath area = {0, 0, 0}) {
        CComp& c = AddComp(*doc, type, x, 100, name);
        c.planned = 0;
        c.foundOnRadio = 0;
        c.readMask = loadblocks::kAll;
        c.pendingMask = 0;
        c.area1 = area[0];
        c.area2 = area[1];
        c.area3 = area[2];
        frame->View()->UpdateAllViews();
        return c;
    }
    void Trigger(int id) {
        TriggerEnabled(*frame, id);
    }
    int ItemOf(const CComp& comp) const {
        int item = -1;
        plan->FindItemByCompId(comp.id, &item);
        return item;
    }
    QPoint Centre(int item) const { return QRect(plan->ItemPosition(item), QSize(32, 32)).center(); }
    void CtrlClick(int item) {
        Mouse(plan, QEvent::MouseButtonPress, Centre(item), Qt::LeftButton, Qt::LeftButton,
              Qt::ControlModifier);
        Mouse(plan, QEvent::MouseButtonRelease, Centre(item), Qt::LeftButton, Qt::NoButton,
              Qt::ControlModifier);
    }
    void RightClick(int item) {
        Mouse(plan, QEvent::MouseButtonPress, Centre(item), Qt::RightButton, Qt::RightButton);
        Mouse(plan, QEvent::MouseButtonRelease, Centre(item), Qt::RightButton, Qt::NoButton);
    }
    void RightClickPlanAt(QPoint at) {
        Mouse(plan, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
        Mouse(plan, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    }
    void ClickPlan(QPoint at) {
        Mouse(plan, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    }
    // "Neu", "Öffnen..." (of the file) or "Rückgängig", as the user chooses them.
    void Replace(Replacement how, const std::filesystem::path& file) {
        switch (how) {
            case Replacement::New:
                if (doc->IsModified()) ui.Answer(IDNO);  // not saved
                Trigger(cmd::kFileNew);
                return;
            case Replacement::Open:
                if (doc->IsModified()) ui.Answer(IDNO);
                WhenShown<QFileDialog>([file](QFileDialog& files) { AcceptFileDialog(files, file); });
                Trigger(cmd::kFileOpen);
                return;
            case Replacement::Undo:
                Trigger(cmd::kEditUndo);
                return;
        }
    }
    int SelectedItems() const {
        int n = 0;
        for (int i = 0; i < plan->ItemCount(); ++i) n += plan->IsItemSelected(i);
        return n;
    }

    // --- the area bar ---
    // Keller (1) and Erdgeschoss (2).
    void MakeAreas() {
        CLevel& root = *doc->rootLevel;
        root.AddChild(doc->FindOrAddArea(1, "Keller", true));
        root.AddChild(doc->FindOrAddArea(1, "Erdgeschoss", true));
    }
    void ShowBar() {
        Trigger(cmd::kAreaBar);
        RunLoop(20);
        ASSERT_TRUE(frame->AreaBarVisible());
    }
    QTreeWidgetItem* BarItem(const QString& caption) {
        QTreeWidgetItem* project = frame->AreaTree()->topLevelItem(0);
        for (int i = 0; project && i < project->childCount(); ++i) {
            if (project->child(i)->text(0).trimmed() == caption) return project->child(i);
        }
        return nullptr;
    }
    // A right click on the area's item; returns when the menu's command is done.
    void RightClickArea(const QString& caption) {
        QTreeWidgetItem* item = BarItem(caption);
        ASSERT_NE(item, nullptr) << caption.toStdString();
        QTreeWidget* tree = frame->AreaTree();
        const QPoint at = tree->visualItemRect(item).center();
        Mouse(tree->viewport(), QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    }

    ScriptedUi ui;
    std::filesystem::path data;
    std::unique_ptr<CZinkoApp> app;
    CZinkoDoc* doc = nullptr;
    CMainFrame* frame = nullptr;
    CPlanListCtrl* plan = nullptr;
    std::deque<QString> choices;
    std::vector<QStringList> menusShown;
};

// ---- the selection of selection mode ------------------------------------------------------------

class SelectionLifetime : public ComponentLifetime,
                          public ::testing::WithParamInterface<Replacement> {};

TEST_P(SelectionLifetime, LeavingSelectionModeEndsTheSelectionAndTheNextProjectStartsWithNone) {
    Real(16, 100, "A");
    Real(16, 300, "B");
    const std::filesystem::path file = TempFolder() / "Haus.vyr";
    ASSERT_TRUE(doc->OnSaveDocument(file));
    PushUndoSnapshot(TestServices(),
                     false);  // what "Rückgängig" leaves is the empty project of the start

    Trigger(cmd::kSelectionMode);
    CtrlClick(0);
    CtrlClick(1);
    ASSERT_EQ(plan->Selection().size(), 2u);
    Trigger(cmd::kSelectionMode);
    EXPECT_TRUE(plan->Selection().empty());

    Replace(GetParam(), file);
    RunLoop(10);
    ASSERT_TRUE(GetParam() == Replacement::Open || doc->comps.empty());
    // New devices may take the places in memory of the ones that went.
    CComp& c = Real(16, 500, "C");
    Real(16, 700, "D");
    Trigger(cmd::kSelectionMode);
    EXPECT_TRUE(plan->Selection().empty());
    EXPECT_EQ(SelectedItems(), 0);

    // A right click on a device before anything was picked only tells so.
    RightClick(ItemOf(c));
    EXPECT_EQ(ui.CountMessages(plan_menu_text::kNothingSelected), 1);
    EXPECT_TRUE(menusShown.empty());

    // One device picked: the menu acts on it alone.
    CtrlClick(ItemOf(c));
    ASSERT_EQ(plan->Selection(), std::vector<CComp*>{&c});
    const std::uint32_t picked = c.id;
    const std::size_t before = doc->comps.size();
    choices = {"Ausgewählte Geräte kopieren"};
    RightClick(ItemOf(c));
    ASSERT_EQ(menusShown.size(), 1u);
    EXPECT_EQ(doc->copyBuffer.ids, std::vector<std::uint32_t>{picked});
    choices = {"Ausgewählte Geräte entfernen"};
    RightClick(ItemOf(c));
    EXPECT_EQ(doc->comps.size(), before - 1);
    EXPECT_EQ(doc->FindCompById(picked), nullptr);
    EXPECT_TRUE(plan->Selection().empty());
}

INSTANTIATE_TEST_SUITE_P(NewOpenUndo, SelectionLifetime,
                         ::testing::Values(Replacement::New, Replacement::Open,
                                           Replacement::Undo),
                         [](const auto& info) { return Name(info.param); });

// ---- a pick belongs to the project it started in -----------------------------------------------

enum class PickKind { Paste, Insert, Import };

struct PickCase {
    std::string name;
    PickKind kind;
    std::size_t added;  // devices the click adds
};

class PickLifetime : public ComponentLifetime, public ::testing::WithParamInterface<PickCase> {
protected:
    // Keller holds A and B; the project is saved and has a step to undo and one to redo.
    void SetUpProject() {
        MakeAreas();
        Real(16, 100, "A", {1, 0, 0});
        Real(16, 300, "B", {1, 0, 0});
        first = TempFolder() / "Erstes.vyr";
        ASSERT_TRUE(doc->OnSaveDocument(first));
        PushUndoSnapshot(TestServices(), false);
        Real(16, 500, "C");
        PushUndoSnapshot(TestServices(), false);
        Trigger(cmd::kEditUndo);
        ASSERT_EQ(doc->comps.size(), 2u);
        // Another project whose devices carry the same ids: every project numbers from the start.
        second = TempFolder() / "Zweites.vyr";
        {
            CZinkoDoc other(true, TestServices());
            for (const auto& c : doc->comps) {
                auto copy = std::make_unique<CComp>();
                copy->CopyFrom(*c, true);
                copy->name = "Fremd-" + c->name;
                other.comps.push_back(std::move(copy));
            }
            ASSERT_TRUE(other.OnSaveDocument(second));
        }
        ShowBar();
    }
    // Starts the pick of the case; `during` runs while the plan waits, then the plan is clicked.
    void RunPick(PickKind kind, const std::function<void()>& during) {
        WhenPicking([this, during] {
            during();
            // "Notiz einfügen" would wait for a click of its own; the one click must end one
            // pick only, and that is the one waiting.
            Soon([this] { ClickPlan(QPoint(400, 300)); }, 30);
            EXPECT_FALSE(app->Router().Execute(cmd::kInsertNote));
            RunLoop(80);
            clicked = true;
        });
        switch (kind) {
            case PickKind::Paste:
                ChooseFromMenu("Geräte kopieren");
                RightClickArea("Keller");
                ASSERT_EQ(doc->copyBuffer.ids.size(), 2u);
                ChooseFromMenu("Kopierte Geräte einfügen");
                RightClickArea("Erdgeschoss");
                return;
            case PickKind::Insert:
                WhenShown<CVirtualDeviceDbDlg>([](CVirtualDeviceDbDlg& dialog) {
                    dialog.Control<QLineEdit>(CVirtualDeviceDbDlg::kEditCount)->setText("2");
                    dialog.Control<QPushButton>(IDOK)->click();
                });
                ChooseFromMenu("Virtuelle Geräte einfügen...");
                RightClickArea("Erdgeschoss");
                return;
            case PickKind::Import: {
                const std::filesystem::path file = second;
                WhenShown<CInsertProjectDlg>([file](CInsertProjectDlg& dialog) {
                    dialog.Control<QRadioButton>(CInsertProjectDlg::kRadioKind + 1)->click();
                    dialog.Control<QPushButton>(IDOK)->click();
                    WhenShown<QFileDialog>(
                        [file](QFileDialog& files) { AcceptFileDialog(files, file); });
                });
                Trigger(cmd::kInsertFromProject);
                return;
            }
        }
    }
    // What would replace or change the project, or start a second pick, is refused.
    void ExpectProjectKept() {
        frame->UpdateCommandStates();
        for (int id : {cmd::kFileNew, cmd::kFileOpen, cmd::kFileMru1, cmd::kEditUndo,
                       cmd::kEditRedo, cmd::kInsertFromProject, cmd::kReplaceDevice,
                       cmd::kVirtualDevices, cmd::kDefineTopology, cmd::kReadIn, cmd::kInsertNote,
                       cmd::kInsertGroupFrame, cmd::kManualRouting}) {
            QAction* action = frame->Action(id);
            ASSERT_NE(action, nullptr) << id;
            EXPECT_FALSE(action->isEnabled()) << id;
        }
        // Rückgängig by its key and through the router, as a stale button would send it.
        QApplication::setActiveWindow(frame);
        QTest::keyClick(plan, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_FALSE(app->Router().Execute(cmd::kEditUndo));
        EXPECT_FALSE(app->Router().Execute(cmd::kEditRedo));
        // The area bar opens no menu: its paste or insert on another area would be a second pick.
        bool menuOpened = false;
        Soon(
            [&menuOpened] {
                if (QWidget* popup = QApplication::activePopupWidget()) {
                    menuOpened = true;
                    popup->close();
                }
            },
            30);
        RightClickArea("Keller");
        RunLoop(60);
        EXPECT_FALSE(menuOpened);
        // A project file dropped on the window is not opened.
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(second.string()))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(frame, &enter);
        EXPECT_FALSE(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frame, &drop);
        EXPECT_EQ(doc->GetPathName(), first);
        EXPECT_EQ(doc->comps.size(), 2u);
        EXPECT_TRUE(Modes(TestState()).placement);
    }

    std::filesystem::path first;
    std::filesystem::path second;
    bool clicked = false;
};

TEST_P(PickLifetime,
       NothingReplacesOrChangesTheProjectWhileThePlaceIsPickedAndOneClickEndsOnePick) {
    const PickCase& c = GetParam();
    SetUpProject();
    RunPick(c.kind, [this] { ExpectProjectKept(); });
    ASSERT_TRUE(clicked);
    EXPECT_FALSE(Modes(TestState()).placement);
    EXPECT_EQ(doc->GetPathName(), first);
    ASSERT_EQ(doc->comps.size(), 2 + c.added);
    EXPECT_TRUE(doc->notes.empty());
    if (c.kind != PickKind::Import) {
        for (std::size_t i = 2; i < doc->comps.size(); ++i) EXPECT_EQ(doc->comps[i]->area1, 2) << i;
    }
    if (c.kind == PickKind::Paste) {
        EXPECT_EQ(doc->comps[2]->name, "A");
        EXPECT_EQ(doc->comps[3]->name, "B");
    }
    if (c.kind == PickKind::Import) {
        EXPECT_EQ(doc->comps[2]->name, "Fremd-A");
        EXPECT_EQ(doc->comps[3]->name, "Fremd-B");
    }
    // Once the pick is over, the project's commands are there again.
    frame->UpdateCommandStates();
    EXPECT_TRUE(frame->Action(cmd::kFileOpen)->isEnabled());
    EXPECT_TRUE(frame->Action(cmd::kInsertNote)->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(PasteInsertImport, PickLifetime,
                         ::testing::Values(PickCase{"Paste", PickKind::Paste, 2},
                                           PickCase{"Insert", PickKind::Insert, 2},
                                           PickCase{"Import", PickKind::Import, 2}),
                         [](const auto& info) { return info.param.name; });

TEST_F(ComponentLifetime, ClosingTheWindowEndsThePickWithNothingDone) {
    MakeAreas();
    Real(16, 100, "A", {1, 0, 0});
    doc->SetModifiedFlag(false);
    ShowBar();
    ChooseFromMenu("Geräte kopieren");
    RightClickArea("Keller");
    bool closed = false;
    QApplication::setQuitOnLastWindowClosed(false);
    WhenPicking([&] {
        frame->close();
        closed = true;
    });
    ChooseFromMenu("Kopierte Geräte einfügen");
    RightClickArea("Erdgeschoss");
    QApplication::setQuitOnLastWindowClosed(true);
    ASSERT_TRUE(closed);
    EXPECT_FALSE(Modes(TestState()).placement);
    EXPECT_EQ(doc->comps.size(), 1u);
}

// The zoom is free while a place is picked; a note goes where the click points at the zoom the
// click was made in, and stays hidden while the plan is at 50 %.
TEST_F(ComponentLifetime, ANotesPlaceIsTakenAtTheZoomOfTheClick) {
    bool clicked = false;
    WhenPicking([&] {
        Trigger(cmd::kZoom50);
        ClickPlan(QPoint(200, 150));
        clicked = true;
    });
    Trigger(cmd::kInsertNote);
    Mouse(plan, QEvent::MouseButtonRelease, QPoint(200, 150), Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(clicked);
    ASSERT_TRUE(Modes(TestState()).zoom50);
    ASSERT_EQ(doc->notes.size(), 1u);
    // At full size the clicked point lies twice as far in, less the plan's margin.
    EXPECT_EQ(doc->notes[0]->rect.left, 2 * 200 - 8);
    EXPECT_EQ(doc->notes[0]->rect.top, 2 * 150 - 8);
    const auto shownNotes = [this] {
        int shown = 0;
        for (const CNotizDlg* note : plan->findChildren<CNotizDlg*>()) shown += note->isVisible();
        return shown;
    };
    EXPECT_EQ(shownNotes(), 0) << "a note shows at 50 %";
    Trigger(cmd::kZoom100);
    EXPECT_EQ(shownNotes(), 1) << "the new note does not show at 100 %";
    for (const CNotizDlg* note : plan->findChildren<CNotizDlg*>()) {
        if (note->isVisible()) {
            EXPECT_EQ(note->geometry().topLeft(), QPoint(392, 292));
        }
    }
}

// ---- left-button gestures and what a right press or a redraw does to them ----------------------

TEST_F(ComponentLifetime, ARightPressWhileAFrameIsSizedEndsTheSizingAndOpensNoMenu) {
    doc->showFrames = 1;
    doc->frames.push_back(
        std::make_unique<CGroupFrame>("Küche", PlanRect{300, 300, 500, 500}, 0, false, false));
    frame->View()->UpdateAllViews();
    choices = {"Größe und Position ändern"};
    RightClickPlanAt(QPoint(400, 400));
    ASSERT_EQ(doc->frames.size(), 1u);
    ASSERT_EQ(doc->frames[0]->selected, 1);
    const PlanRect before = doc->frames[0]->tracker.rect;
    const std::size_t menus = menusShown.size();

    // The top-left grip held, the frame's menu asked for with the right button.
    Mouse(plan, QEvent::MouseButtonPress, QPoint(300, 300), Qt::LeftButton, Qt::LeftButton);
    Mouse(plan, QEvent::MouseMove, QPoint(260, 250), Qt::NoButton, Qt::LeftButton);
    choices = {"Gruppenrahmen löschen"};
    Mouse(plan, QEvent::MouseButtonPress, QPoint(400, 400), Qt::RightButton,
          Qt::LeftButton | Qt::RightButton);
    Mouse(plan, QEvent::MouseButtonRelease, QPoint(400, 400), Qt::RightButton, Qt::LeftButton);
    Mouse(plan, QEvent::MouseButtonRelease, QPoint(250, 240), Qt::LeftButton, Qt::NoButton);
    ClickPlan(QPoint(700, 500));
    Mouse(plan, QEvent::MouseButtonRelease, QPoint(700, 500), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(menusShown.size(), menus);
    ASSERT_EQ(doc->frames.size(), 1u);
    EXPECT_EQ(doc->frames[0]->tracker.rect, before);

    // Without the right press the same gesture sizes the frame.
    frame->View()->UpdateAllViews();
    Mouse(plan, QEvent::MouseButtonPress, QPoint(300, 300), Qt::LeftButton, Qt::LeftButton);
    Mouse(plan, QEvent::MouseMove, QPoint(260, 250), Qt::NoButton, Qt::LeftButton);
    Mouse(plan, QEvent::MouseButtonRelease, QPoint(260, 250), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(doc->frames[0]->tracker.rect.left, before.left - 40);
    EXPECT_EQ(doc->frames[0]->tracker.rect.top, before.top - 50);
}

// A right press while the left button holds a gesture ends the gesture and opens no menu; the
// release that follows does nothing, and the next right click opens its menu as ever.
enum class LeftGesture { Picture, Device, SelectionBand, FrameBand };

struct GestureCase {
    std::string name;
    LeftGesture gesture;
};

class RightPressDuringGesture : public ComponentLifetime,
                                public ::testing::WithParamInterface<GestureCase> {
protected:
    // What a left gesture can move, size or select.
    std::string Placement() const {
        std::ostringstream out;
        const PlanRect& picture = doc->planPicture.tracker.rect;
        out << picture.left << ',' << picture.top << ',' << picture.right << ','
            << picture.bottom << ' ' << doc->planPicture.selected << '|';
        for (const auto& c : doc->comps) out << c->x << ',' << c->y << ' ';
        for (const auto& f : doc->frames) {
            out << '|' << f->tracker.rect.left << ',' << f->tracker.rect.top << ','
                << f->tracker.rect.right << ',' << f->tracker.rect.bottom << ' ' << f->selected;
        }
        out << '|' << doc->frames.size() << ' ' << doc->notes.size();
        return out.str();
    }
};

TEST_P(RightPressDuringGesture, EndsItWithNothingDoneAndOpensNoMenu) {
    CComp& a = Real(16, 500, "A");
    Real(16, 700, "B");
    QPoint from(300, 300);
    QPoint to(from + QPoint(80, 90));
    switch (GetParam().gesture) {
        case LeftGesture::Picture: {
            Bitmap bitmap{Bitmap32Description(200, 150), {}};
            bitmap.bits.assign(200 * 150 * 4, 0x80);
            doc->planPicture.SetBitmap(std::move(bitmap), "bild.bmp");
            doc->planPicture.selected = 1;
            doc->showPicture = 1;
            from = QPoint(100, 70);  // inside: the whole picture moves
            to = from + QPoint(60, 50);
            break;
        }
        case LeftGesture::Device:
            from = Centre(ItemOf(a));
            to = from + QPoint(-120, 200);
            break;
        case LeftGesture::SelectionBand:
            Trigger(cmd::kSelectionMode);
            from = QPoint(400, 40);  // the band would take both devices
            to = QPoint(900, 250);
            break;
        case LeftGesture::FrameBand:
            Trigger(cmd::kInsertGroupFrame);
            break;
    }
    frame->View()->UpdateAllViews();
    RunLoop(20);  // the plan drawn and the idle turn run before the gesture starts
    PushUndoSnapshot(TestServices(), false);
    doc->SetModifiedFlag(false);
    const std::string before = Placement();
    QWidget* const modalBefore = QApplication::activeModalWidget();

    Mouse(plan, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    Mouse(plan, QEvent::MouseMove, from + QPoint(10, 10), Qt::NoButton, Qt::LeftButton);
    Mouse(plan, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    choices = {"Projekt-Notiz erstellen"};
    Mouse(plan, QEvent::MouseButtonPress, to, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    Mouse(plan, QEvent::MouseButtonRelease, to, Qt::RightButton, Qt::LeftButton);
    const std::size_t menusAtRightPress = menusShown.size();
    QString dialogShown;
    Soon(
        [&dialogShown, modalBefore] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != modalBefore) {
                dialogShown = modal->metaObject()->className();
                modal->close();
            }
        },
        100);
    Mouse(plan, QEvent::MouseMove, to + QPoint(20, 20), Qt::NoButton, Qt::LeftButton);
    Mouse(plan, QEvent::MouseButtonRelease, to + QPoint(20, 20), Qt::LeftButton, Qt::NoButton);
    RunLoop(200);
    EXPECT_EQ(menusAtRightPress, 0u) << "the right press opened a menu";
    EXPECT_TRUE(menusShown.empty()) << "the release opened a menu";
    EXPECT_TRUE(dialogShown.isEmpty())
        << "the release finished the gesture: " << dialogShown.toStdString();
    EXPECT_EQ(Placement(), before) << "the gesture moved or sized something";
    EXPECT_TRUE(doc->notes.empty());
    EXPECT_EQ(plan->DragItem(), -1);
    EXPECT_EQ(SelectedItems(), 0);

    // The plan is free again: a right click on the background opens its menu.
    if (GetParam().gesture == LeftGesture::FrameBand) Trigger(cmd::kInsertGroupFrame);
    if (GetParam().gesture == LeftGesture::SelectionBand) Trigger(cmd::kSelectionMode);
    choices = {};
    RightClickPlanAt(QPoint(300, 500));
    EXPECT_EQ(menusShown.size(), 1u) << "the plan's own menu after the gesture";
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, RightPressDuringGesture,
    ::testing::Values(GestureCase{"Picture", LeftGesture::Picture},
                      GestureCase{"Device", LeftGesture::Device},
                      GestureCase{"SelectionBand", LeftGesture::SelectionBand},
                      GestureCase{"FrameBand", LeftGesture::FrameBand}),
    [](const auto& info) { return info.param.name; });

// A left gesture whose release went elsewhere (a message box that came up meanwhile took it) ends
// at the next move without the button: the next click on the plan is that click alone.
TEST_F(ComponentLifetime, AGestureWhoseReleaseWentElsewhereEndsAndTheNextClickIsAClickAlone) {
    CComp& a = Real(16, 100, "A");
    const QPoint from = Centre(ItemOf(a));
    const std::pair<int, int> before{a.x, a.y};
    Mouse(plan, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    Mouse(plan, QEvent::MouseMove, from + QPoint(20, 20), Qt::NoButton, Qt::LeftButton);
    Mouse(plan, QEvent::MouseMove, from + QPoint(100, 150), Qt::NoButton, Qt::LeftButton);
    ASSERT_GE(plan->DragItem(), 0);
    // The release is lost; the mouse moves on with no button held.
    Mouse(plan, QEvent::MouseMove, QPoint(600, 400), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(plan->DragItem(), -1);
    // A click on the empty plan.
    ClickPlan(QPoint(650, 450));
    Mouse(plan, QEvent::MouseButtonRelease, QPoint(650, 450), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ((std::pair<int, int>{a.x, a.y}), before);
}

TEST_F(ComponentLifetime, ALabelEditFollowsItsDeviceWhenAnotherLeavesThePlan) {
    CComp& a = Real(16, 100, "A");
    CComp& b = Real(16, 300, "B");
    CComp& c = Real(16, 500, "C");
    const std::uint32_t bId = b.id;
    const std::uint32_t cId = c.id;
    ClickPlan(Centre(ItemOf(b)));
    Mouse(plan, QEvent::MouseButtonRelease, Centre(ItemOf(b)), Qt::LeftButton, Qt::NoButton);
    Key(plan, Qt::Key_F2);
    ASSERT_TRUE(plan->IsEditingLabel());
    // The removal's idle step takes A out of the project while the user types.
    ASSERT_TRUE(DeleteComp(*doc, &a));
    auto* edit = plan->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setText("Flur");
    Key(edit, Qt::Key_Return);
    EXPECT_FALSE(plan->IsEditingLabel());
    EXPECT_EQ(doc->FindCompById(bId)->name, "Flur");
    EXPECT_EQ(doc->FindCompById(cId)->name, "C");
}

class AreaBarDrag : public ComponentLifetime {
protected:
    // The plan's point over the area's entry in the bar.
    QPoint OverArea(const QString& caption) {
        QTreeWidget* tree = frame->AreaTree();
        const QPoint global =
            tree->viewport()->mapToGlobal(tree->visualItemRect(BarItem(caption)).center());
        return plan->mapFromGlobal(global);
    }
    void PressAndDragTo(const CComp& comp, QPoint to) {
        const QPoint from = Centre(ItemOf(comp));
        Mouse(plan, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        Mouse(plan, QEvent::MouseMove, from + QPoint(20, 20), Qt::NoButton, Qt::LeftButton);
        Mouse(plan, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    }
    void Release(QPoint at) {
        Mouse(plan, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    AreaTreeCtrl* Tree() { return frame->AreaBar()->Tree(); }
};

TEST_F(AreaBarDrag, TheDropHighlightGoesWithTheTreeAnUndoRebuildsDuringTheDrag) {
    MakeAreas();
    CComp& a = Real(16, 100, "A");
    CComp& b = Real(16, 300, "B");
    const std::uint32_t bId = b.id;
    PushUndoSnapshot(TestServices(), false);
    ShowBar();
    // One step to undo: A dropped on Keller.
    PressAndDragTo(a, OverArea("Keller"));
    Release(OverArea("Keller"));
    ASSERT_EQ(a.area1, 1);

    PressAndDragTo(b, OverArea("Erdgeschoss"));
    ASSERT_EQ(Tree()->DropHighlight(), BarItem("Erdgeschoss"));
    QApplication::setActiveWindow(frame);
    QTest::keyClick(plan, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(doc->FindCompById(bId)->area1, 0) << "Strg+Z did not undo";
    EXPECT_EQ(Tree()->DropHighlight(), nullptr);
    Release(OverArea("Erdgeschoss"));
    EXPECT_EQ(doc->FindCompById(bId)->area1, 0);

    // The next drag highlights and takes as ever.
    CComp& again = *doc->FindCompById(bId);
    PressAndDragTo(again, OverArea("Erdgeschoss"));
    EXPECT_EQ(Tree()->DropHighlight(), BarItem("Erdgeschoss"));
    Release(OverArea("Erdgeschoss"));
    EXPECT_EQ(Tree()->DropHighlight(), nullptr);
    EXPECT_EQ(doc->FindCompById(bId)->area1, 2);
}

TEST_F(AreaBarDrag, ARedrawDuringTheDragEndsItAndLetsGoOfTheHighlight) {
    MakeAreas();
    CComp& a = Real(16, 100, "A");
    Real(16, 300, "B");
    PushUndoSnapshot(TestServices(), false);
    ShowBar();
    PressAndDragTo(a, OverArea("Keller"));
    Release(OverArea("Keller"));
    ASSERT_EQ(a.area1, 1);

    CComp& b = *doc->comps[1];
    PressAndDragTo(b, OverArea("Erdgeschoss"));
    ASSERT_EQ(Tree()->DropHighlight(), BarItem("Erdgeschoss"));
    Trigger(cmd::kFilterAll);  // F7
    EXPECT_EQ(plan->DragItem(), -1);
    EXPECT_EQ(Tree()->DropHighlight(), nullptr);
    Release(OverArea("Erdgeschoss"));
    EXPECT_EQ(b.area1, 0);
    Trigger(cmd::kEditUndo);
    ASSERT_EQ(doc->comps[0]->area1, 0);

    CComp& again = *doc->comps[1];
    PressAndDragTo(again, OverArea("Erdgeschoss"));
    EXPECT_EQ(Tree()->DropHighlight(), BarItem("Erdgeschoss"));
    Release(OverArea("Erdgeschoss"));
    EXPECT_EQ(again.area1, 2);
}

// ---- the area bar's own button -------------------------------------------------------------------

TEST_F(ComponentLifetime, TheCloseButtonOfTheAreaBarHidesItAndThePlanShowsEveryDeviceAgain) {
    MakeAreas();
    Real(16, 100, "Keller-Licht", {1, 0, 0});
    Real(16, 300, "Ohne");
    ShowBar();
    frame->AreaTree()->setCurrentItem(BarItem("Keller"));
    ASSERT_EQ(plan->ItemCount(), 1);
    auto* close = frame->AreaBar()->findChild<QToolButton*>("2790");
    ASSERT_NE(close, nullptr);
    close->click();
    RunLoop(20);
    EXPECT_FALSE(frame->AreaBarVisible());
    EXPECT_EQ(plan->ItemCount(), 2);
    frame->UpdateCommandStates();
    EXPECT_FALSE(frame->Action(cmd::kAreaBar)->isChecked());
}

}  // namespace
