// Nothing the plan, the area bar or a paste holds of a component outlives it: the selection of
// selection mode across leaving the mode and a new, opened or undone project, and the area bar's
// paste and insert while the user picks the place and meanwhile undoes or starts a new project.
// Run in the sanitizer build, a freed component reached here is reported.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <deque>

#include "AppTestSupport.h"
#include "app/AreaDialogBar.h"
#include "app/ChoiceDialogs.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/PlanListCtrl.h"
#include "app/PlanModes.h"
#include "app/ZinkoApp.h"
#include "app/ZinkoView.h"
#include "model/Topology.h"
#include "model/UndoHistory.h"
#include "model/ZinkoDoc.h"
#include "platform/UserData.h"
#include "routing/PlanMenuTextIds.h"
#include "support/ScriptedUi.h"
#include "ui/Commands.h"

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
            if (Modes().placement) {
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
        WriteSettings(0);
        Modes() = PlanModes{};
        data = TempFolder();
        SetUserDataFolder(data);
        app = std::make_unique<CZinkoApp>(&ui);
        app->showMainWindow = false;
        ASSERT_TRUE(app->InitInstance({}));
        doc = app->Document();
        frame = app->Frame();
        plan = frame->View()->Plan();
        frame->resize(1000, 600);
        frame->show();
        RunLoop(10);
        PopupMenu::SetTrackHook([this](const PopupMenu& menu) {
            QStringList texts;
            int chosen = 0;
            for (const PopupMenu::Entry& entry : menu.Entries()) {
                if (entry.separator || entry.submenu) continue;
                texts << entry.text;
                if (!choices.empty() && entry.text == choices.front() && entry.enabled)
                    chosen = entry.id;
            }
            menusShown.push_back(texts);
            if (!choices.empty()) choices.pop_front();
            return chosen;
        });
        ui.calls.clear();
    }
    void TearDown() override {
        PopupMenu::SetTrackHook({});
        Modes() = PlanModes{};
        Plan().viewFilter = kFilterAllConnections;
        Plan().highlighted = nullptr;
        SetUserDataFolder({});
    }

    // A device read in completely, nothing left to load.
    CComp& Real(int type, int x, const std::string& name, AreaPath area = {0, 0, 0}) {
        CComp& c = AddComp(*doc, type, x, 100, name);
        c.planned = 0;
        c.foundOnRadio = 0;
        c.readMask = kAllBlocks;
        c.pendingMask = 0;
        c.area1 = area[0];
        c.area2 = area[1];
        c.area3 = area[2];
        frame->View()->UpdateAllViews();
        return c;
    }
    void Trigger(int id) {
        frame->UpdateCommandStates();
        QAction* action = frame->Action(id);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled()) << id;
        action->trigger();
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
    PushUndoSnapshot(false);  // what "Rückgängig" leaves is the empty project of the start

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

// ---- paste and insert from the area bar while the place is picked -------------------------------

struct PickCase {
    std::string name;
    QString command;    // of the area menu
    QString area;       // the area the devices go to
    Replacement during; // what the user does while the plan waits for the place
    std::size_t added;  // devices the click adds after it
};

class AreaPasteLifetime : public ComponentLifetime,
                          public ::testing::WithParamInterface<PickCase> {};

TEST_P(AreaPasteLifetime, WhatTheUserReplacedDuringThePickIsLookedUpAgainOrNothingIsDone) {
    const PickCase& c = GetParam();
    MakeAreas();
    CComp& a = Real(16, 100, "A", {1, 0, 0});
    Real(16, 300, "B", {1, 0, 0});
    PushUndoSnapshot(false);
    // One step more to undo: a new area "Dachboden" and A moved.
    doc->rootLevel->AddChild(doc->FindOrAddArea(1, "Dachboden", true));
    a.x += 40;
    PushUndoSnapshot(false);
    doc->SetModifiedFlag();
    ShowBar();
    ChooseFromMenu("Geräte kopieren");
    RightClickArea("Keller");
    ASSERT_EQ(doc->copyBuffer.ids.size(), 2u);

    std::size_t afterReplacement = 0;
    bool picked = false;
    WhenPicking([&] {
        Replace(c.during, {});
        afterReplacement = doc->comps.size();
        RunLoop(10);
        ClickPlan(QPoint(400, 300));
        picked = true;
    });
    if (c.command == "Virtuelle Geräte einfügen...") {
        WhenShown<CVirtualDeviceDbDlg>([](CVirtualDeviceDbDlg& dialog) {
            dialog.Control<QLineEdit>(CVirtualDeviceDbDlg::kEditCount)->setText("2");
            dialog.Control<QPushButton>(IDOK)->click();
        });
    }
    ChooseFromMenu(c.command);
    RightClickArea(c.area);
    ASSERT_TRUE(picked);
    EXPECT_FALSE(Modes().placement);
    ASSERT_EQ(doc->comps.size(), afterReplacement + c.added);
    // Only Erdgeschoss is still there to take them.
    for (std::size_t i = afterReplacement; i < doc->comps.size(); ++i)
        EXPECT_EQ(doc->comps[i]->area1, 2);
    if (c.command == "Kopierte Geräte einfügen" && c.added == 2) {
        EXPECT_EQ(doc->comps[2]->name, "A");
        EXPECT_EQ(doc->comps[3]->name, "B");
    }
}

// Undo goes back to Keller and Erdgeschoss with A and B: the copied devices are found again by
// their ids, Dachboden is gone. A new project has neither.
INSTANTIATE_TEST_SUITE_P(
    PasteAndInsert, AreaPasteLifetime,
    ::testing::Values(
        PickCase{"PasteUndo", "Kopierte Geräte einfügen", "Erdgeschoss", Replacement::Undo, 2},
        PickCase{"PasteUndoAreaGone", "Kopierte Geräte einfügen", "Dachboden", Replacement::Undo,
                 0},
        PickCase{"PasteNew", "Kopierte Geräte einfügen", "Erdgeschoss", Replacement::New, 0},
        PickCase{"InsertUndo", "Virtuelle Geräte einfügen...", "Erdgeschoss", Replacement::Undo,
                 2},
        PickCase{"InsertUndoAreaGone", "Virtuelle Geräte einfügen...", "Dachboden",
                 Replacement::Undo, 0},
        PickCase{"InsertNew", "Virtuelle Geräte einfügen...", "Erdgeschoss", Replacement::New, 0}),
    [](const auto& info) { return info.param.name; });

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
