// The device commands of the menus as the user reaches them: "Detailinfo aller Geräte....",
// "Gerät ersetzen...", "Virtuelle Geräte..." and "Geräte oder Eigenschaften aus VYR-Projekt
// einfügen", each with its real dialog.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>

#include "AppTestSupport.h"
#include "app/ChoiceDialogs.h"
#include "app/CommandIds.h"
#include "app/DeviceTransferDialogs.h"
#include "app/MainFrame.h"
#include "app/PlanListCtrl.h"
#include "app/PlanModes.h"
#include "app/ZinkoApp.h"
#include "app/ZinkoView.h"
#include "model/DeviceTransferTextIds.h"
#include "model/LongOperations.h"
#include "model/ZinkoDoc.h"
#include "platform/StringTable.h"
#include "support/ScriptedUi.h"
#include "support/TestPaths.h"

namespace {

// Runs `act` on the modal dialog of type D as soon as it is up.
template <class D, class F>
void WhenShown(F act, int tries = 300) {
    Soon(
        [act, tries] {
            if (auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget())) {
                act(*dialog);
                return;
            }
            if (tries > 0) WhenShown<D>(act, tries - 1);
        },
        10);
}

void Choose(QComboBox* box, const QString& text) {
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
    emit box->activated(index);
}

QStringList ComboTexts(const QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
    return texts;
}

QStringList FirstColumn(const QTreeWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i) texts << list->topLevelItem(i)->text(0);
    return texts;
}

class DeviceTransferCommands : public ::testing::Test {
protected:
    void SetUp() override {
        WriteSettings(0);
        Modes() = PlanModes{};
        CDeviceListDlg::ResetSortState();
        app = std::make_unique<CZinkoApp>(&ui);
        app->showMainWindow = false;
        ASSERT_TRUE(app->InitInstance({}));
        doc = app->Document();
    }
    void TearDown() override {
        SetReadInActive(false);
        Modes() = PlanModes{};
    }
    // A device as a read-in leaves it: a real one.
    CComp& Real(int type, const std::string& name, std::uint32_t id) {
        CComp& comp = AddComp(*doc, type, 60 + 80 * static_cast<int>(doc->comps.size()), 60, name);
        comp.planned = 0;
        comp.id = id;
        return comp;
    }
    void Trigger(int id) {
        app->Frame()->UpdateCommandStates();
        QAction* action = app->Frame()->Action(id);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled()) << id;
        action->trigger();
    }
    bool Enabled(int id) {
        app->Frame()->UpdateCommandStates();
        return app->Router().Query(id).Enabled().value_or(false);
    }

    ScriptedUi ui;
    std::unique_ptr<CZinkoApp> app;
    CZinkoDoc* doc = nullptr;
};

}  // namespace

TEST_F(DeviceTransferCommands, CommandsAreGreyedWithoutDevicesAndWhileAReadInRuns) {
    const int ids[] = {cmd::kDeviceList, cmd::kReplaceDevice, cmd::kVirtualDevices,
                       cmd::kInsertFromProject};
    for (int id : ids) EXPECT_FALSE(Enabled(id)) << id;
    Real(16, "Licht", 1000);
    for (int id : ids) EXPECT_TRUE(Enabled(id)) << id;
    SetReadInActive(true);
    for (int id : ids) EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_EQ(app->Frame()->Action(cmd::kInsertFromProject)->text(),
              "Geräte oder Eigenschaften aus VYR-Projekt einfügen");
    // Status text, then the short name of the tool tip.
    EXPECT_EQ(LoadString(cmd::kReplaceDevice),
              "Ersetzt ein Gerät durch ein anderes mit gleicher oder kompatibler Gerätetype.\n"
              "Gerät ersetzen");
    EXPECT_EQ(LoadString(cmd::kVirtualDevices),
              "Ersetzt virtuelle Geräte durch reale Geräte mit gleicher oder kompatibler "
              "Gerätetype.\nVirtuelle Geräte transferieren");
    const std::string& import = LoadString(cmd::kInsertFromProject);
    EXPECT_EQ(import.substr(0, import.find('\n')),
              "Importieren Sie ein VYR-Projekt (reale Geräte oder nur deren Eigenschaften).");
}

// Every column, the version's included, is as wide as its widest text, and all of them show.
TEST_F(DeviceTransferCommands, DeviceListShowsEveryColumnWhole) {
    CComp& rm = Real(26, "Divo-Zovavez Erdgeschoss Wohnbereich", 1234567);
    rm.roomManager.softwareVersion = {39, 1, 12, 4711};
    Real(16, "Licht", 5).swMajor = 1;
    bool seen = false;
    WhenShown<CDeviceListDlg>([&](CDeviceListDlg& dialog) {
        seen = true;
        RunLoop(10);
        auto* list = dialog.Control<QTreeWidget>(CDeviceListDlg::kList);
        int total = 0;
        for (int column = 0; column < list->columnCount(); ++column) {
            int widest = 0;
            for (int row = 0; row < list->topLevelItemCount(); ++row) {
                widest = std::max(widest, list->fontMetrics().horizontalAdvance(
                                              list->topLevelItem(row)->text(column)));
            }
            EXPECT_GT(list->columnWidth(column), widest) << column;
            total += list->columnWidth(column);
        }
        EXPECT_EQ(dialog.ColumnTexts(CDeviceListDlg::kVersion)[0], "39b.12 (4711)");
        EXPECT_LE(total, list->viewport()->width());
        Snapshot(&dialog, "device-list-columns");
        dialog.Control<QPushButton>(IDOK)->click();
    });
    Trigger(cmd::kDeviceList);
    EXPECT_TRUE(seen);
}

TEST_F(DeviceTransferCommands, DeviceListSortsNumbersByValueAndKeepsItsSortStateWhenReopened) {
    CComp& a = Real(16, "Licht", 1000);
    a.swMajor = 1;
    a.swMinor = 20;
    CComp& b = Real(16, "Aktor", 5);
    b.swMajor = 1;
    b.swMinor = 5;
    CComp& c = Real(17, "Zeta", 70);
    c.swMajor = 2;
    bool seen = false;
    WhenShown<CDeviceListDlg>([&](CDeviceListDlg& dialog) {
        seen = true;
        EXPECT_EQ(dialog.objectName(), "228");
        EXPECT_EQ(dialog.windowTitle(), "Liste aller Geräte");
        EXPECT_EQ(dialog.ColumnTexts(CDeviceListDlg::kName),
                  std::vector<std::string>({"Licht", "Aktor", "Zeta"}));
        EXPECT_EQ(dialog.ColumnTexts(CDeviceListDlg::kVersion)[1], "1.05");
        auto* list = dialog.Control<QTreeWidget>(CDeviceListDlg::kList);
        emit list->header()->sectionClicked(CDeviceListDlg::kSerial);
        EXPECT_EQ(dialog.ColumnTexts(CDeviceListDlg::kSerial),
                  std::vector<std::string>({"5", "70", "1000"}));
        emit list->header()->sectionClicked(CDeviceListDlg::kSerial);
        EXPECT_EQ(dialog.ColumnTexts(CDeviceListDlg::kSerial),
                  std::vector<std::string>({"1000", "70", "5"}));
        emit list->header()->sectionClicked(CDeviceListDlg::kVersion);  // another: ascending
        // 1.20 and 1.05 are both 1: they keep their order.
        EXPECT_EQ(dialog.ColumnTexts(CDeviceListDlg::kName),
                  std::vector<std::string>({"Licht", "Aktor", "Zeta"}));
        emit list->header()->sectionClicked(CDeviceListDlg::kName);
        EXPECT_EQ(dialog.ColumnTexts(CDeviceListDlg::kName),
                  std::vector<std::string>({"Aktor", "Licht", "Zeta"}));
        Snapshot(&dialog, "device-list");
        dialog.Control<QPushButton>(IDOK)->click();
    });
    Trigger(cmd::kDeviceList);
    ASSERT_TRUE(seen);
    EXPECT_EQ(CDeviceListDlg::LastSortColumn(), CDeviceListDlg::kName);
    EXPECT_TRUE(CDeviceListDlg::SortAscending());

    seen = false;
    WhenShown<CDeviceListDlg>([&](CDeviceListDlg& dialog) {
        seen = true;
        // Project order until a heading is clicked; the same column again sorts descending.
        EXPECT_EQ(dialog.ColumnTexts(CDeviceListDlg::kName),
                  std::vector<std::string>({"Licht", "Aktor", "Zeta"}));
        dialog.SortByColumn(CDeviceListDlg::kName);
        EXPECT_EQ(dialog.ColumnTexts(CDeviceListDlg::kName),
                  std::vector<std::string>({"Zeta", "Licht", "Aktor"}));
        dialog.Control<QPushButton>(IDCANCEL)->click();
    });
    Trigger(cmd::kDeviceList);
    EXPECT_TRUE(seen);
    EXPECT_EQ(doc->comps.size(), 3u);
}

TEST_F(DeviceTransferCommands, ReplaceDeviceOffersCompatibleDevicesAndReportsTheEntriesChanged) {
    Real(16, "Alt", 1000)
        .sensorEntries.push_back(std::make_unique<CSensorEntry>(3000, 0, 0, 15, 0));
    Real(16, "Neu", 2000);
    Real(17, "Dimmer", 4000);
    CComp& button = Real(1, "Taster", 3000);
    button.SetTarget(0, 1000, 1000, 0, 0);
    AddComp(*doc, 16, 400, 60, "Geplant");  // virtual: never offered
    bool seen = false;
    WhenShown<CReplaceDeviceDlg>([&](CReplaceDeviceDlg& dialog) {
        seen = true;
        EXPECT_EQ(dialog.objectName(), "229");
        auto* oldBox = dialog.Control<QComboBox>(CReplaceDeviceDlg::kComboOld);
        auto* newBox = dialog.Control<QComboBox>(CReplaceDeviceDlg::kComboNew);
        auto* ok = dialog.Control<QPushButton>(IDOK);
        EXPECT_EQ(ComboTexts(oldBox), QStringList({"Alt", "Neu", "Dimmer", "Taster"}));
        EXPECT_EQ(oldBox->currentIndex(), -1);
        EXPECT_FALSE(newBox->isEnabled());
        EXPECT_FALSE(ok->isEnabled());

        Choose(oldBox, "Dimmer");  // nothing to replace it with
        EXPECT_FALSE(newBox->isEnabled());
        EXPECT_EQ(ui.CountMessages(transfer_text::kNoReplacementCandidate), 1);
        // That message sends the user to "Info", which is there and tells how replacing goes.
        auto* info = dialog.Control<QPushButton>(CReplaceDeviceDlg::kButtonInfo);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->text(), "Info");
        info->click();
        EXPECT_EQ(ui.CountMessages(transfer_text::kReplaceInfo), 1);
        EXPECT_TRUE(dialog.isVisible());

        Choose(oldBox, "Alt");
        EXPECT_TRUE(newBox->isEnabled());
        EXPECT_EQ(ComboTexts(newBox), QStringList({"Neu"}));
        EXPECT_FALSE(ok->isEnabled());
        Choose(newBox, "Neu");
        EXPECT_TRUE(ok->isEnabled());
        Snapshot(&dialog, "replace-device");
        ok->click();
    });
    Trigger(cmd::kReplaceDevice);
    ASSERT_TRUE(seen);
    EXPECT_EQ(doc->FindCompById(1000), nullptr);
    EXPECT_EQ(button.targetEntries[0]->AdressTarget, 2000u);
    ASSERT_EQ(ui.CountMessages(transfer_text::kReplaceDone), 1);
    EXPECT_EQ(ui.calls.back().text, "Vorgang abgeschlossen, es wurden 2 Einträge geändert.");
}

TEST_F(DeviceTransferCommands, ReplacingWithANonEmptyDeviceKeepsTheDialogOpen) {
    Real(16, "Alt", 1000);
    Real(16, "Benutzt", 2000)
        .sensorEntries.push_back(std::make_unique<CSensorEntry>(9, 0, 0, 15, 0));
    bool stayedOpen = false;
    WhenShown<CReplaceDeviceDlg>([&](CReplaceDeviceDlg& dialog) {
        Choose(dialog.Control<QComboBox>(CReplaceDeviceDlg::kComboOld), "Alt");
        Choose(dialog.Control<QComboBox>(CReplaceDeviceDlg::kComboNew), "Benutzt");
        dialog.Control<QPushButton>(IDOK)->click();
        stayedOpen = dialog.isVisible();
        dialog.Control<QPushButton>(IDCANCEL)->click();
    });
    Trigger(cmd::kReplaceDevice);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(ui.CountMessages(transfer_text::kNewDeviceNotEmpty), 1);
    EXPECT_EQ(doc->comps.size(), 2u);
}

TEST_F(DeviceTransferCommands, VirtualDevicesArePairedWithRealOnesUsedOnlyOnce) {
    AddComp(*doc, 16, 60, 60, "Plan 1").SetNeighbour(5000, 30);
    AddComp(*doc, 16, 140, 60, "Plan 2");
    Real(16, "Real", 5000);
    Real(17, "Dimmer", 6000);
    bool seen = false;
    WhenShown<CTransferVirtualDevicesDlg>([&](CTransferVirtualDevicesDlg& dialog) {
        seen = true;
        EXPECT_EQ(dialog.objectName(), "2137");
        auto* virtuals = dialog.List(CTransferVirtualDevicesDlg::kListVirtual);
        auto* reals = dialog.List(CTransferVirtualDevicesDlg::kListReal);
        auto* result = dialog.List(CTransferVirtualDevicesDlg::kListResult);
        auto* add = dialog.Control<QToolButton>(CTransferVirtualDevicesDlg::kButtonAdd);
        auto* remove = dialog.Control<QToolButton>(CTransferVirtualDevicesDlg::kButtonRemove);
        EXPECT_EQ(FirstColumn(virtuals), QStringList({"Plan 1", "Plan 2"}));
        EXPECT_EQ(result->columnCount(), 5);
        EXPECT_FALSE(add->isEnabled());
        EXPECT_FALSE(remove->isEnabled());

        virtuals->topLevelItem(0)->setSelected(true);
        EXPECT_EQ(FirstColumn(reals), QStringList({"Real"}));
        reals->topLevelItem(0)->setSelected(true);
        EXPECT_TRUE(add->isEnabled());
        add->click();
        EXPECT_EQ(FirstColumn(virtuals), QStringList({"Plan 2"}));
        ASSERT_EQ(result->topLevelItemCount(), 1);
        EXPECT_EQ(result->topLevelItem(0)->text(3), "Real");

        virtuals->topLevelItem(0)->setSelected(true);
        EXPECT_TRUE(FirstColumn(reals).isEmpty());  // "Real" stands in the result already

        result->topLevelItem(0)->setSelected(true);
        EXPECT_TRUE(remove->isEnabled());
        remove->click();
        EXPECT_EQ(FirstColumn(virtuals), QStringList({"Plan 1", "Plan 2"}));
        EXPECT_EQ(FirstColumn(reals), QStringList({"Real"}));  // offered again

        virtuals->clearSelection();
        virtuals->topLevelItem(0)->setSelected(true);
        reals->topLevelItem(0)->setSelected(true);
        add->click();
        dialog.Control<QCheckBox>(CTransferVirtualDevicesDlg::kCheckReception)->setChecked(true);
        virtuals->topLevelItem(0)->setSelected(true);
        Snapshot(&dialog, "transfer-virtual-devices");
        dialog.Control<QPushButton>(IDOK)->click();
    });
    Trigger(cmd::kVirtualDevices);
    ASSERT_TRUE(seen);
    std::vector<std::string> names;
    for (const auto& c : doc->comps) names.push_back(c->name);
    EXPECT_EQ(names, std::vector<std::string>({"Plan 2", "Real", "Dimmer"}));
    EXPECT_EQ(doc->FindCompById(5000)->x, 60);                       // the planned place
    EXPECT_TRUE(doc->FindCompById(5000)->neighbourEntries.empty());  // it heard only itself
}

TEST_F(DeviceTransferCommands, SortingTheVirtualDevicesKeepsTheChosenOneAndItsCandidates) {
    AddComp(*doc, 16, 60, 60, "Plan A");
    AddComp(*doc, 16, 140, 60, "Plan B");
    AddComp(*doc, 17, 220, 60, "Plan C");
    Real(16, "Real", 5000);
    bool seen = false;
    WhenShown<CTransferVirtualDevicesDlg>([&](CTransferVirtualDevicesDlg& dialog) {
        seen = true;
        auto* virtuals = dialog.List(CTransferVirtualDevicesDlg::kListVirtual);
        auto* reals = dialog.List(CTransferVirtualDevicesDlg::kListReal);
        virtuals->topLevelItem(1)->setSelected(true);
        reals->topLevelItem(0)->setSelected(true);
        for (int click = 0; click < 2; ++click) emit virtuals->header()->sectionClicked(0);
        EXPECT_EQ(FirstColumn(virtuals), QStringList({"Plan C", "Plan B", "Plan A"}));
        const auto chosen = virtuals->selectedItems();
        EXPECT_EQ(chosen.size(), 1);
        EXPECT_EQ(chosen.isEmpty() ? QString() : chosen.front()->text(0), "Plan B");
        EXPECT_EQ(FirstColumn(reals), QStringList({"Real"}));
        EXPECT_EQ(reals->selectedItems().size(), 1);
        EXPECT_TRUE(
            dialog.Control<QToolButton>(CTransferVirtualDevicesDlg::kButtonAdd)->isEnabled());
        dialog.Control<QPushButton>(IDCANCEL)->click();
    });
    Trigger(cmd::kVirtualDevices);
    ASSERT_TRUE(seen);
}

TEST_F(DeviceTransferCommands, ImportAsksForOptionsFileAndPlaceAndInsertsTheProject) {
    Real(16, "Licht", 987654321);
    app->Frame()->resize(900, 600);
    app->Frame()->show();
    RunLoop(10);
    CPlanListCtrl* plan = app->Frame()->View()->Plan();
    const auto file = std::filesystem::path(ZK_FIXTURES_DIR) / "projects" / "v163-mixed.vyr";
    bool optionsSeen = false;
    bool fileSeen = false;
    // Clicks the plan once it waits for the place (it lives as long as the test).
    std::function<void(int)> click;
    WhenShown<CInsertProjectDlg>([&](CInsertProjectDlg& dialog) {
        optionsSeen = true;
        EXPECT_EQ(dialog.objectName(), "2135");
        Snapshot(&dialog, "insert-project");
        dialog.Control<QPushButton>(IDOK)->click();
        WhenShown<QFileDialog>([&](QFileDialog& files) {
            fileSeen = true;
            EXPECT_EQ(files.windowTitle(), "Öffnen");
            AcceptFileDialog(files, file);
            click = [&](int tries) {
                if (!Modes().placement) {
                    if (tries > 0) Soon([&, tries] { click(tries - 1); }, 10);
                    return;
                }
                EXPECT_EQ(app->Frame()->IdlePrompt().toStdString(),
                          LoadString(transfer_text::kImportPickPoint));
                const QPoint at(100, 100);
                QMouseEvent press(QEvent::MouseButtonPress, QPointF(at),
                                  QPointF(plan->mapToGlobal(at)), Qt::LeftButton, Qt::LeftButton,
                                  Qt::NoModifier);
                QApplication::sendEvent(plan, &press);
            };
            Soon([&] { click(300); }, 10);
        });
    });
    Trigger(cmd::kInsertFromProject);
    ASSERT_TRUE(optionsSeen);
    ASSERT_TRUE(fileSeen);
    CZinkoDoc other(true);
    ASSERT_TRUE(other.ReadProjectFile(file));
    ASSERT_EQ(doc->comps.size(), 1 + other.comps.size());
    EXPECT_EQ(doc->comps[1]->id, other.comps[0]->id);
    EXPECT_EQ(doc->comps[1]->x, other.comps[0]->x + 100);
    EXPECT_EQ(doc->frames.size(), other.frames.size());
    EXPECT_FALSE(Modes().placement);
    // The password of the open project (none) differs from the file's: the devices take it.
    EXPECT_EQ(ui.CountMessages(transfer_text::kImportPasswordTaken), 1);
}
