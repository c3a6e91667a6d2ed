// The device commands of the menus as the user reaches them: "Detailinfo aller Geräte....",
// "Gerät ersetzen...", "Virtuelle Geräte..." and "Geräte oder Eigenschaften aus VYR-Projekt
// einfügen", each with its real dialog.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>

#include "app/ChoiceDialogs.h"
#include "app/CommandIds.h"
#include "app/DeviceTransferDialogs.h"
#include "app/MainFrame.h"
#include "app/PlanListCtrl.h"
#include "app/PlanModes.h"
#include "app/ZinkoApp.h"
#include "app/ZinkoView.h"
#include "model/DeviceTransferTextIds.h"
#include "model/DocStringIds.h"
#include "model/LoadBlocks.h"
#include "model/LongOperations.h"
#include "model/ZinkoDoc.h"
#include "platform/StringTable.h"
#include "support/ArchiveTestUtil.h"
#include "support/ScriptedUi.h"
#include "support/TestPaths.h"
#include "support/qt/ProgramFixture.h"
#include "ui/Commands.h"
#include "support/TestServices.h"

namespace {

// Runs `act` on the modal dialog of type D as soon as it is up.
void Choose(QComboBox* box, const QString& text) {
    // findText yields -1 for a text the box lacks. The ASSERT then leaves only this helper, with
    // the box untouched, and the calling handler goes on.
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex. It is
    // emitted by hand so that a slot connected to it runs as it would after a real pick.
    emit box->activated(index);
}

// Callers compare the whole list, so an extra entry or another order fails a test just as a
// missing entry does.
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

// Starts the whole program for each test and drives it through commands, mouse events and dialogs.
// A dialog handler has to be registered with WhenShown before the command is triggered, because
// the command runs its modal dialog and comes back only when that is closed. That is why the tests
// can check their "seen" flags and the document right after Trigger.
class DeviceTransferCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // The sort column and direction live in the shared test state and outlast a dialog.
        // Without the reset, a test that sorted the device list would change what the first
        // heading click does in the next one.
        CDeviceListDlg::ResetSortState(TestState());
        app = StartProgram(&ui);
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with a null
        // doc.
        ASSERT_NE(app, nullptr);
        doc = app->Document();
    }
    void TearDown() override { CloseProgram(app); }
    // A device as a read-in leaves it: a real one.
    CComp& Real(int type, const std::string& name, std::uint32_t id) {
        // The x position grows with the number of devices, so they stand side by side: 60, 140,
        // 220 and so on. The document holds its devices by unique_ptr, so the returned reference
        // stays valid while more are added, but not once that device is removed.
        CComp& comp = AddComp(*doc, type, 60 + 80 * static_cast<int>(doc->comps.size()), 60, name);
        // 0 marks a real device and 1 a virtual one. Tests that need a virtual device call AddComp
        // directly and leave this step out.
        comp.planned = 0;
        comp.id = id;
        return comp;
    }
    void Trigger(int id) {
        TriggerEnabled(*app->Frame(), id);
    }
    // The states are refreshed first, since a test changes the document or the read-in flag
    // directly just before asking. A command that reports no enabled state at all counts as
    // greyed.
    bool Enabled(int id) {
        app->Frame()->UpdateCommandStates();
        return app->Router().Query(id).Enabled().value_or(false);
    }

    // Zoom is switched only for the half size. The check covers both cases, so a plan that is not
    // at the expected zoom fails here and not later through wrong coordinates.
    void ShowPlan(bool half) {
        ShowMainWindow(*app);
        if (half) Trigger(cmd::kZoom50);
        ASSERT_EQ(Modes(TestState()).zoom50, half);
    }
    CPlanListCtrl* Plan() { return app->Frame()->View()->Plan(); }
    // Clicks the plan at `at` (at the plan's zoom) once it waits for a place, noting the prompt.
    void ClickWhenPlacing(QPoint at, int tries = 300) {
        // Placing starts only after the dialogs have closed, so the click cannot be sent straight
        // away. Each run that finds no placing mode schedules another with one try less. With 300
        // tries that makes 301 looks at most, after which it gives up without a click and
        // promptAtClick stays empty. The values are captured by copy because this function has
        // long returned when the lambda runs.
        Soon(
            [this, at, tries] {
                if (!Modes(TestState()).placement) {
                    if (tries > 0) ClickWhenPlacing(at, tries - 1);
                    return;
                }
                // The prompt has to be read before the click, which ends the placing mode.
                promptAtClick = app->Frame()->IdlePrompt().toStdString();
                QMouseEvent press(QEvent::MouseButtonPress, QPointF(at),
                                  QPointF(Plan()->mapToGlobal(at)), Qt::LeftButton,
                                  Qt::LeftButton, Qt::NoModifier);
                // sendEvent delivers the press synchronously. No release follows, so the place is
                // taken on the press alone.
                QApplication::sendEvent(Plan(), &press);
            },
            10);
    }
    // The next menu of the plan answers with its entry of that text.
    static void ChooseInMenu(const QString& text) {
        // The hook stands in for the user's choice and hands back the id of the chosen entry. The
        // text must match exactly and the entry must be enabled, otherwise the test fails and 0 is
        // returned as "nothing chosen". It must be set before the right click, because the menu
        // opens while that click is being handled.
        PopupMenu::SetTrackHook(TestState(), [text](const PopupMenu& menu) {
            for (const PopupMenu::Entry& e : menu.Entries()) {
                if (e.text == text && e.enabled) return e.id;
            }
            ADD_FAILURE() << "no entry " << text.toStdString();
            return 0;
        });
    }
    void RightClick(QPoint at) {
        // In Qt, buttons() gives the state after the event: the right button is still held on the
        // press and no longer on the release.
        for (auto [type, buttons] : {std::pair{QEvent::MouseButtonPress, Qt::RightButton},
                                     {QEvent::MouseButtonRelease, Qt::NoButton}}) {
            QMouseEvent event(type, QPointF(at), QPointF(Plan()->mapToGlobal(at)),
                              Qt::RightButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(Plan(), &event);
        }
    }
    // "Geräte oder Eigenschaften aus VYR-Projekt einfügen" with the file, as the real devices or
    // as a template, placed with a click at `at`; true when both of its dialogs came up.
    bool Import(const std::filesystem::path& file, bool asTemplate, QPoint at) {
        // Both flags are captured by reference by handlers that run while Trigger below is still
        // on the stack, so the locals are alive when they are set.
        bool optionsSeen = false;
        bool fileSeen = false;
        WhenShown<CInsertProjectDlg>([&, asTemplate](CInsertProjectDlg& dialog) {
            optionsSeen = true;
            EXPECT_EQ(dialog.objectName(), "2135");
            Snapshot(&dialog, "insert-project");
            // The two radio buttons have consecutive ids: the first imports the real devices, the
            // one after it a template.
            dialog.Control<QRadioButton>(CInsertProjectDlg::kRadioKind + (asTemplate ? 1 : 0))
                ->click();
            dialog.Control<QPushButton>(IDOK)->click();
            // Registering this after the click on OK is early enough: the click only ends the
            // options dialog, and the file dialog opens once this handler has returned.
            WhenShown<QFileDialog>([&](QFileDialog& files) {
                fileSeen = true;
                EXPECT_EQ(files.windowTitle(), "Öffnen");
                AcceptFileDialog(files, file);
                // This is arranged while the file dialog is still up, since nothing here gets
                // control again before the program waits for the place.
                ClickWhenPlacing(at);
            });
        });
        Trigger(cmd::kInsertFromProject);
        return optionsSeen && fileSeen;
    }

    // Declared before app and therefore destroyed after it, because the program is started with a
    // pointer to it.
    ScriptedUi ui;
    std::unique_ptr<CZinkoApp> app;
    CZinkoDoc* doc = nullptr;
    // Filled by ClickWhenPlacing. It stays empty if the plan never waited for a place.
    std::string promptAtClick;
};

// A project file of these components, written as the program saves one.
std::filesystem::path WriteProject(const std::vector<std::unique_ptr<CComp>>& comps) {
    CZinkoDoc other(true, TestServices());
    for (const auto& c : comps) {
        // The devices are copied because the document owns what is in its list, while the caller
        // keeps its own objects.
        auto copy = std::make_unique<CComp>();
        copy->CopyFrom(*c, true);
        other.comps.push_back(std::move(copy));
    }
    // The name is fixed, so a second project written to the same folder would replace the first.
    const auto path = TempFolder() / "andere.vyr";
    // EXPECT and not ASSERT, since gtest's fatal checks work only in functions that return void.
    EXPECT_TRUE(other.WriteProjectFile(path));
    return path;
}

// Binary mode keeps line ends and control bytes as they are. A file that cannot be opened yields
// an empty result, not an error.
Bytes FileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Holds(const Bytes& bytes, const Bytes& part) {
    return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

// Builds a device that belongs to no document yet, for WriteProject. Its x and y matter on import,
// where they are added to the picked place.
std::unique_ptr<CComp> Device(int type, std::uint32_t id, int x, int y, const std::string& name) {
    auto comp = std::make_unique<CComp>(TestServices(), type, id, true, 0);
    comp->x = x;
    comp->y = y;
    comp->placed = 1;
    comp->name = name;
    return comp;
}

TEST_F(DeviceTransferCommands, CommandsAreGreyedWithoutDevicesAndWhileAReadInRuns) {
    // The four commands share one rule: at least one device and no read-in running. The device
    // added below stays in the document during the last round, so the greying there can come only
    // from the read-in.
    const int ids[] = {cmd::kDeviceList, cmd::kReplaceDevice, cmd::kVirtualDevices,
                       cmd::kInsertFromProject};
    for (int id : ids) EXPECT_FALSE(Enabled(id)) << id;
    Real(16, "Licht", 1000);
    for (int id : ids) EXPECT_TRUE(Enabled(id)) << id;
    SetReadInActive(TestState(), true);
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
    // Only the status text before the line break is compared. The short name after it is left
    // open.
    const std::string& import = LoadString(cmd::kInsertFromProject);
    EXPECT_EQ(import.substr(0, import.find('\n')),
              "Importieren Sie ein VYR-Projekt (reale Geräte oder nur deren Eigenschaften).");
}

// Every column, the version's included, is as wide as its widest text, and all of them show.
TEST_F(DeviceTransferCommands, DeviceListShowsEveryColumnWhole) {
    CComp& rm = Real(26, "Divo-Zovavez Erdgeschoss Wohnbereich", 1234567);
    // These four numbers are shown as "39b.12 (4711)": the 1 in second place appears as the letter
    // b. This makes a long version text for the width check.
    rm.roomManager.softwareVersion = {39, 1, 12, 4711};
    Real(16, "Licht", 5).swMajor = 1;
    bool seen = false;
    WhenShown<CDeviceListDlg>([&](CDeviceListDlg& dialog) {
        seen = true;
        // Lets the event loop handle pending layout and resize events, so that the widths measured
        // below are the final ones.
        RunLoop(10);
        auto* list = dialog.Control<QTreeWidget>(CDeviceListDlg::kList);
        int total = 0;
        for (int column = 0; column < list->columnCount(); ++column) {
            int widest = 0;
            for (int row = 0; row < list->topLevelItemCount(); ++row) {
                widest = std::max(widest, list->fontMetrics().horizontalAdvance(
                                              list->topLevelItem(row)->text(column)));
            }
            // Strictly greater, because a cell also needs room for its margins. A column exactly
            // as wide as its text would show it cut off with dots.
            EXPECT_GT(list->columnWidth(column), widest) << column;
            total += list->columnWidth(column);
        }
        EXPECT_EQ(dialog.ColumnTexts(CDeviceListDlg::kVersion)[0], "39b.12 (4711)");
        // If the columns together were wider than the viewport, the last ones could be seen only
        // by scrolling.
        EXPECT_LE(total, list->viewport()->width());
        Snapshot(&dialog, "device-list-columns");
        dialog.Control<QPushButton>(IDOK)->click();
    });
    Trigger(cmd::kDeviceList);
    EXPECT_TRUE(seen);
}

// The three devices are chosen so that each sort gives an order of its own, and so that sorting by
// text would show: as text "1000" comes before "5" and "70", by value it comes last.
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
        // The minor number is padded to two digits, so 1 and 5 read "1.05" and cannot be mistaken
        // for 1.50.
        EXPECT_EQ(dialog.ColumnTexts(CDeviceListDlg::kVersion)[1], "1.05");
        auto* list = dialog.Control<QTreeWidget>(CDeviceListDlg::kList);
        emit list->header()->sectionClicked(CDeviceListDlg::kSerial);
        EXPECT_EQ(dialog.ColumnTexts(CDeviceListDlg::kSerial),
                  std::vector<std::string>({"5", "70", "1000"}));
        // A second click on the same heading turns the direction round. A click on another heading
        // starts ascending again, as the next steps show.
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
    // Read after the dialog is gone: the last column clicked and its direction are kept outside
    // it, ready for the next opening.
    EXPECT_EQ(CDeviceListDlg::LastSortColumn(TestState()), CDeviceListDlg::kName);
    EXPECT_TRUE(CDeviceListDlg::SortAscending(TestState()));

    seen = false;
    WhenShown<CDeviceListDlg>([&](CDeviceListDlg& dialog) {
        seen = true;
        // Project order until a heading is clicked; the same column again sorts descending.
        EXPECT_EQ(dialog.ColumnTexts(CDeviceListDlg::kName),
                  std::vector<std::string>({"Licht", "Aktor", "Zeta"}));
        // The name column is still remembered as sorted ascending, so this first sort in the new
        // dialog counts as a repeat and runs descending, although the list was shown unsorted.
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
    // The link is set up from both ends: "Alt" has a sensor entry for device 3000, and the button
    // 3000 has a target naming 1000. The replacement has to carry both over to "Neu".
    Real(16, "Alt", 1000)
        .sensorEntries.push_back(std::make_unique<CSensorEntry>(3000, 0, 0, 15, 0));
    Real(16, "Neu", 2000);
    Real(17, "Dimmer", 4000);
    CComp& button = Real(1, "Taster", 3000);
    button.SetTarget(TestState(), 0, 1000, 1000, 0, 0);
    AddComp(*doc, 16, 400, 60, "Geplant");  // virtual: never offered
    bool seen = false;
    WhenShown<CReplaceDeviceDlg>([&](CReplaceDeviceDlg& dialog) {
        seen = true;
        EXPECT_EQ(dialog.objectName(), "229");
        auto* oldBox = dialog.Control<QComboBox>(CReplaceDeviceDlg::kComboOld);
        auto* newBox = dialog.Control<QComboBox>(CReplaceDeviceDlg::kComboNew);
        auto* ok = dialog.Control<QPushButton>(IDOK);
        // The real devices appear in document order, with none chosen at first. The second box and
        // OK are released step by step as choices are made.
        EXPECT_EQ(ComboTexts(oldBox), QStringList({"Alt", "Neu", "Dimmer", "Taster"}));
        EXPECT_EQ(oldBox->currentIndex(), -1);
        EXPECT_FALSE(newBox->isEnabled());
        EXPECT_FALSE(ok->isEnabled());

        // "Dimmer" is the only real device of type 17, so there is no partner for it and a message
        // takes the place of a list.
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
        // "Alt" itself is left out, and so is the virtual "Geplant", although both are of type 16.
        EXPECT_EQ(ComboTexts(newBox), QStringList({"Neu"}));
        EXPECT_FALSE(ok->isEnabled());
        Choose(newBox, "Neu");
        EXPECT_TRUE(ok->isEnabled());
        Snapshot(&dialog, "replace-device");
        ok->click();
    });
    Trigger(cmd::kReplaceDevice);
    ASSERT_TRUE(seen);
    // The old device is gone and the button now points to 2000. The reference to the button is
    // still good, since only "Alt" was removed.
    EXPECT_EQ(doc->FindCompById(1000), nullptr);
    EXPECT_EQ(button.targetEntries[0]->AdressTarget, 2000u);
    ASSERT_EQ(ui.CountMessages(transfer_text::kReplaceDone), 1);
    EXPECT_EQ(ui.calls.back().text, "Vorgang abgeschlossen, es wurden 2 Einträge geändert.");
}

TEST_F(DeviceTransferCommands, ReplacingWithANonEmptyDeviceKeepsTheDialogOpen) {
    Real(16, "Alt", 1000);
    // One sensor entry is enough to make a device count as not empty, even though no device 9
    // exists in this project.
    Real(16, "Benutzt", 2000)
        .sensorEntries.push_back(std::make_unique<CSensorEntry>(9, 0, 0, 15, 0));
    bool stayedOpen = false;
    WhenShown<CReplaceDeviceDlg>([&](CReplaceDeviceDlg& dialog) {
        Choose(dialog.Control<QComboBox>(CReplaceDeviceDlg::kComboOld), "Alt");
        Choose(dialog.Control<QComboBox>(CReplaceDeviceDlg::kComboNew), "Benutzt");
        dialog.Control<QPushButton>(IDOK)->click();
        // Has to be read before Cancel, which closes the dialog in any case. Without that Cancel
        // the command would not return.
        stayedOpen = dialog.isVisible();
        dialog.Control<QPushButton>(IDCANCEL)->click();
    });
    Trigger(cmd::kReplaceDevice);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(ui.CountMessages(transfer_text::kNewDeviceNotEmpty), 1);
    EXPECT_EQ(doc->comps.size(), 2u);
}

TEST_F(DeviceTransferCommands, VirtualDevicesArePairedWithRealOnesUsedOnlyOnce) {
    // The neighbour entry names 5000, the very device "Plan 1" is paired with later. Once that has
    // happened the entry would point to its own device.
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
        // Selecting a virtual device fills the list of real ones with those that suit it. "Dimmer"
        // is of another type and does not appear.
        EXPECT_EQ(FirstColumn(reals), QStringList({"Real"}));
        reals->topLevelItem(0)->setSelected(true);
        EXPECT_TRUE(add->isEnabled());
        add->click();
        EXPECT_EQ(FirstColumn(virtuals), QStringList({"Plan 2"}));
        ASSERT_EQ(result->topLevelItemCount(), 1);
        EXPECT_EQ(result->topLevelItem(0)->text(3), "Real");

        // "Plan 1" has moved to the result, so row 0 is now "Plan 2".
        virtuals->topLevelItem(0)->setSelected(true);
        EXPECT_TRUE(FirstColumn(reals).isEmpty());  // "Real" stands in the result already

        result->topLevelItem(0)->setSelected(true);
        EXPECT_TRUE(remove->isEnabled());
        remove->click();
        EXPECT_EQ(FirstColumn(virtuals), QStringList({"Plan 1", "Plan 2"}));
        EXPECT_EQ(FirstColumn(reals), QStringList({"Real"}));  // offered again

        // Selecting an item that is already selected causes no selection change in Qt. Clearing
        // first makes sure the next line counts as a new choice.
        virtuals->clearSelection();
        virtuals->topLevelItem(0)->setSelected(true);
        reals->topLevelItem(0)->setSelected(true);
        add->click();
        dialog.Control<QCheckBox>(CTransferVirtualDevicesDlg::kCheckReception)->setChecked(true);
        // "Plan 2" is chosen but has no partner left. OK must still carry out the one finished
        // pair and leave "Plan 2" virtual in the project.
        virtuals->topLevelItem(0)->setSelected(true);
        Snapshot(&dialog, "transfer-virtual-devices");
        dialog.Control<QPushButton>(IDOK)->click();
    });
    Trigger(cmd::kVirtualDevices);
    ASSERT_TRUE(seen);
    std::vector<std::string> names;
    for (const auto& c : doc->comps) names.push_back(c->name);
    // "Plan 1" has been merged into "Real" and is gone. "Real" was created as the third device at
    // x = 60 + 80 * 2 = 220, so the 60 checked next can only come from the plan.
    EXPECT_EQ(names, std::vector<std::string>({"Plan 2", "Real", "Dimmer"}));
    EXPECT_EQ(doc->FindCompById(5000)->x, 60);                       // the planned place
    EXPECT_TRUE(doc->FindCompById(5000)->neighbourEntries.empty());  // it heard only itself
}

// The three lists of "Virtuelle Geräte..." show their names and types whole, as each is filled.
TEST_F(DeviceTransferCommands, VirtualDeviceListsShowTheirTextsWhole) {
    AddComp(*doc, 16, 60, 60, "Schaltaktor Wohnzimmer Fensterseite links");
    AddComp(*doc, 16, 140, 60, "Schaltaktor Küche");
    Real(16, "Schaltaktor Arbeitszimmer Schreibtisch", 5000);
    // Strictly wider than the text, for the cell margins. An empty list passes without a single
    // check, which is why the row counts are asserted before the lists filled later are measured.
    const auto everyTextFits = [](const QTreeWidget* list) {
        for (int column = 0; column < list->columnCount(); ++column) {
            for (int row = 0; row < list->topLevelItemCount(); ++row) {
                const QString text = list->topLevelItem(row)->text(column);
                EXPECT_GT(list->columnWidth(column), list->fontMetrics().horizontalAdvance(text))
                    << StdStr(list->objectName()) << ": " << StdStr(text);
            }
        }
    };
    bool seen = false;
    WhenShown<CTransferVirtualDevicesDlg>([&](CTransferVirtualDevicesDlg& dialog) {
        seen = true;
        auto* virtuals = dialog.List(CTransferVirtualDevicesDlg::kListVirtual);
        auto* reals = dialog.List(CTransferVirtualDevicesDlg::kListReal);
        auto* result = dialog.List(CTransferVirtualDevicesDlg::kListResult);
        everyTextFits(virtuals);
        // The list of real devices is filled only by this selection, so it can be measured only
        // now. The same goes for the result after adding.
        virtuals->topLevelItem(0)->setSelected(true);
        ASSERT_EQ(reals->topLevelItemCount(), 1);
        everyTextFits(reals);
        reals->topLevelItem(0)->setSelected(true);
        dialog.Control<QToolButton>(CTransferVirtualDevicesDlg::kButtonAdd)->click();
        ASSERT_EQ(result->topLevelItemCount(), 1);
        everyTextFits(result);
        result->topLevelItem(0)->setSelected(true);
        dialog.Control<QToolButton>(CTransferVirtualDevicesDlg::kButtonRemove)->click();
        // Removing the pair puts the long name back into the first list, whose columns have to fit
        // again after that refill.
        ASSERT_EQ(virtuals->topLevelItemCount(), 2);
        everyTextFits(virtuals);
        Snapshot(&dialog, "transfer-virtual-devices-names");
        dialog.Control<QPushButton>(IDCANCEL)->click();
    });
    Trigger(cmd::kVirtualDevices);
    EXPECT_TRUE(seen);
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
        // The first click sorts ascending and the second descending, which gives C, B, A.
        for (int click = 0; click < 2; ++click) emit virtuals->header()->sectionClicked(0);
        EXPECT_EQ(FirstColumn(virtuals), QStringList({"Plan C", "Plan B", "Plan A"}));
        const auto chosen = virtuals->selectedItems();
        EXPECT_EQ(chosen.size(), 1);
        // The check before this one does not stop the handler, so an empty selection is caught
        // here and fails the comparison instead of crashing on front().
        EXPECT_EQ(chosen.isEmpty() ? QString() : chosen.front()->text(0), "Plan B");
        EXPECT_EQ(FirstColumn(reals), QStringList({"Real"}));
        // The chosen real device must stay selected as well, or the add button would be greyed
        // after a mere sort.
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
    ShowPlan(false);
    const auto file = std::filesystem::path(ZK_FIXTURES_DIR) / "projects" / "v163-mixed.vyr";
    ASSERT_TRUE(Import(file, false, QPoint(100, 100)));
    EXPECT_EQ(promptAtClick, LoadString(transfer_text::kImportPickPoint));
    // The same file is read into a second document to get the expected values, so the test holds
    // no numbers of its own about the file's content.
    CZinkoDoc other(true, TestServices());
    ASSERT_TRUE(other.ReadProjectFile(file));
    ASSERT_EQ(doc->comps.size(), 1 + other.comps.size());
    // Imported as real devices they keep their ids, unlike those of a template. Index 0 is
    // "Licht", so the file's first device stands at 1.
    EXPECT_EQ(doc->comps[1]->id, other.comps[0]->id);
    // At full size the picked point is added as it is. At half zoom it is doubled first and 8 is
    // taken off.
    EXPECT_EQ(doc->comps[1]->x, other.comps[0]->x + 100);
    EXPECT_EQ(doc->frames.size(), other.frames.size());
    EXPECT_FALSE(Modes(TestState()).placement);
    // The password of the open project (none) differs from the file's: the devices take it.
    EXPECT_EQ(ui.CountMessages(transfer_text::kImportPasswordTaken), 1);
}

// At 50 % the plan shows every place at half its value: a place picked in the right or lower half
// of what is shown is taken at full size, where the plan has room.
TEST_F(DeviceTransferCommands, AtHalfZoomPasteAndVirtualDevicesGoIntoTheLowerRightOfThePlan) {
    CComp& light = Real(16, "Licht", 1000);
    light.readMask = loadblocks::kAll;  // read in completely: its menu offers copying
    ShowPlan(true);
    int item = -1;
    ASSERT_TRUE(Plan()->FindItemByCompId(light.id, &item));
    ChooseInMenu("Ausgewählte Geräte kopieren");
    RightClick(Plan()->ItemIconRect(item).center());
    ASSERT_EQ(doc->copyBuffer.ids.size(), 1u);
    // Copied before pasting, so the expected place does not depend on what the paste does with the
    // buffer.
    const PlanPoint reference = doc->copyBuffer.reference;
    const QPoint at(7000, 4000);  // beyond the middle of the shown plan both ways
    // For the point (7000, 4000) this gives (13992, 7992), the place at full size that the checks
    // below expect.
    const QPoint full = at * 2 - QPoint(8, 8);

    ChooseInMenu("Kopierte Geräte einfügen");
    RightClick(at);
    EXPECT_EQ(ui.CountMessages(transfer_text::kPasteNoRoom), 0);
    ASSERT_EQ(doc->comps.size(), 2u);
    // The pasted device keeps its distance from the reference point of the copy, which is moved to
    // the picked place.
    EXPECT_EQ(doc->comps[1]->x, light.x + full.x() - reference.x);
    EXPECT_EQ(doc->comps[1]->y, light.y + full.y() - reference.y);

    bool chosen = false;
    WhenShown<CVirtualDeviceDbDlg>([&](CVirtualDeviceDbDlg& dialog) {
        chosen = true;
        dialog.Control<QLineEdit>(CVirtualDeviceDbDlg::kEditCount)->setText("3");
        dialog.Control<QPushButton>(IDOK)->click();
        // Unlike the paste, which uses the point of the right click, this command asks for a place
        // after its dialog. The click at (200, 4500) below only opens the menu.
        ClickWhenPlacing(at);
    });
    ChooseInMenu("Virtuelle Geräte einfügen...");
    RightClick(QPoint(200, 4500));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(ui.CountMessages(transfer_text::kInsertNoRoom), 0);
    ASSERT_EQ(doc->comps.size(), 5u);
    // Index 0 is the original and 1 the pasted copy, so the new ones start at 2. They are stacked
    // downwards in steps of 60: y is 7992, 8052 and 8112.
    for (int i = 0; i < 3; ++i) {
        const CComp& inserted = *doc->comps[2 + static_cast<std::size_t>(i)];
        EXPECT_EQ(inserted.x, full.x()) << i;
        EXPECT_EQ(inserted.y, full.y() + 60 * i) << i;
    }
}

TEST_F(DeviceTransferCommands, AtHalfZoomAProjectIsImportedIntoTheLowerRightOfThePlan) {
    Real(16, "Licht", 1000);
    std::vector<std::unique_ptr<CComp>> devices;
    devices.push_back(Device(16, 2000, 60, 40, "Aktor"));
    devices.push_back(Device(1, 3000, 300, 200, "Taster"));
    const auto file = WriteProject(devices);
    ShowPlan(true);
    // At full size the rightmost device would land beyond the plan's right edge.
    ASSERT_TRUE(Import(file, false, QPoint(9900, 100)));
    // The picked x becomes 9900 * 2 - 8 = 19792, and the button at 300 would land at 20092. The
    // import is refused as a whole: "Aktor", further left, is not inserted either.
    EXPECT_EQ(ui.CountMessages(transfer_text::kImportTooBig), 1);
    EXPECT_EQ(doc->comps.size(), 1u);

    const QPoint at(6000, 3000);
    const QPoint full = at * 2 - QPoint(8, 8);
    ASSERT_TRUE(Import(file, false, at));
    // Still 1, the message from the refused import: this one raised none.
    EXPECT_EQ(ui.CountMessages(transfer_text::kImportTooBig), 1);
    ASSERT_EQ(doc->comps.size(), 3u);
    // The picked point becomes (11992, 5992), so "Aktor" lands at (12052, 6032) and "Taster" at
    // (12292, 6192). Both move by the same amount and keep their arrangement.
    EXPECT_EQ(doc->comps[1]->x, 60 + full.x());
    EXPECT_EQ(doc->comps[1]->y, 40 + full.y());
    EXPECT_EQ(doc->comps[2]->x, 300 + full.x());
    EXPECT_EQ(doc->comps[2]->y, 200 + full.y());
}

// Id 0 names no device; a device that carries it in a file still gets a new id of its own, and
// so does every other one, whatever ids the open project already uses.
TEST_F(DeviceTransferCommands, ATemplateWithADeviceOfIdZeroGivesEveryDeviceOneNewId) {
    // Both ids also occur in the file below, so new ids must avoid those of the open project as
    // well as each other.
    Real(16, "Licht", 196608);
    Real(16, "Lampe", 196609);
    std::vector<std::unique_ptr<CComp>> devices;
    devices.push_back(Device(16, 0, 60, 40, "Null"));
    devices.push_back(Device(1, 196608, 200, 40, "Taster"));
    devices.push_back(Device(16, 196609, 340, 40, "Aktor"));
    // Within the file 196609 is "Aktor", while in the open project the same id is "Lampe". The
    // target must follow the file's device.
    devices[1]->SetTarget(TestState(), 0, 196609, 196609, 0, 0);
    const auto file = WriteProject(devices);
    ShowPlan(false);
    ASSERT_TRUE(Import(file, true, QPoint(100, 300)));
    ASSERT_EQ(doc->comps.size(), 5u);
    std::set<std::uint32_t> ids;
    for (const auto& c : doc->comps) ids.insert(c->id);
    // A set drops duplicates, so five entries for five devices prove that no id occurs twice.
    EXPECT_EQ(ids.size(), 5u);
    EXPECT_EQ(ids.count(0), 0u);
    std::vector<std::string> names;
    for (std::size_t i = 2; i < doc->comps.size(); ++i) {
        names.push_back(doc->comps[i]->name);
        EXPECT_EQ(doc->comps[i]->planned, 1) << i;  // a template's devices are virtual
    }
    EXPECT_EQ(names, std::vector<std::string>({"Null", "Taster", "Aktor"}));
    const CComp& button = *doc->comps[3];
    ASSERT_TRUE(button.HasTarget(0));
    // The target was rewritten to the new id of "Aktor". Had it been left at 196609, the button
    // would now switch "Lampe".
    EXPECT_EQ(button.targetEntries[0]->AdressTarget, doc->comps[4]->id);
    EXPECT_EQ(doc->FindCompById(196609)->name, "Lampe");
}

// A name the file holds with letters the project file's code page cannot hold (16-bit
// characters, as another program writes them) comes in with "?" in their place: the import says
// so, naming the device and the letters, and the save writes the name the message gave. A name
// the code page holds is saved byte for byte. A remark is told the same way, by its device.
TEST_F(DeviceTransferCommands, AnImportedNameTheFileCannotKeepIsNamedWithItsLetters) {
    Real(16, "Licht", 1000);
    std::vector<std::unique_ptr<CComp>> devices;
    // Plain one-byte texts serve as placeholders that can be found in the written file and
    // exchanged for 16-bit strings. Name and remark use different ones so that each is replaced on
    // its own.
    devices.push_back(Device(16, 5001, 60, 40, "@@@@@@@@"));
    devices.push_back(Device(16, 5002, 200, 40, "Küche"));
    devices[0]->SetRemark("%%%%%%%%");
    const auto file = WriteProject(devices);
    Bytes written = FileBytes(file);
    ASSERT_TRUE(WidenArchivedString(written, "@@@@@@@@", u"Flur \u03A9 \u05E9\u05E9"));
    ASSERT_TRUE(WidenArchivedString(written, "%%%%%%%%", u"Ecke \u03A9"));
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the import opens the file.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(written.data()),
               static_cast<std::streamsize>(written.size()));
    ShowPlan(false);
    ASSERT_TRUE(Import(file, false, QPoint(100, 300)));
    ASSERT_NE(doc->FindCompById(5001), nullptr);
    // One "?" for each letter that cannot be kept: one for the omega and two for the doubled
    // Hebrew letter.
    EXPECT_EQ(doc->FindCompById(5001)->name, "Flur ? ??");
    ASSERT_EQ(ui.CountMessages(doc_text::kNamesNotKept), 1);
    // The count asserted above guarantees a hit, so the iterator can be used without comparing it
    // to end().
    const auto told = std::find_if(ui.calls.begin(), ui.calls.end(), [](const auto& call) {
        return call.stringId == doc_text::kNamesNotKept;
    });
    // The doubled letter is listed only once among the characters, although it left two question
    // marks in the name.
    EXPECT_NE(told->text.find("„Flur ? ??“ (in der Datei „Flur Ω שש“, Zeichen „Ω“, „ש“)"),
              std::string::npos)
        << told->text;
    EXPECT_NE(told->text.find("Windows-1252"), std::string::npos) << told->text;
    EXPECT_EQ(told->text.find("Küche"), std::string::npos) << told->text;
    ASSERT_EQ(ui.CountMessages(doc_text::kRemarksNotKept), 1);
    const auto remark = std::find_if(ui.calls.begin(), ui.calls.end(), [](const auto& call) {
        return call.stringId == doc_text::kRemarksNotKept;
    });
    // The device is named by the form its name has after the import, since that is what the user
    // finds in the project.
    EXPECT_NE(remark->text.find("Flur ? ??: „Ecke ?“ (in der Datei „Ecke Ω“, Zeichen „Ω“)"),
              std::string::npos)
        << remark->text;

    const auto saved = TempFolder() / "mit-import.vyr";
    ASSERT_TRUE(doc->OnSaveDocument(saved));
    const Bytes bytes = FileBytes(saved);
    EXPECT_TRUE(Holds(bytes, ArString("Flur ? ??")));
    // The string is stored as a length byte and its characters. In Windows-1252 the ü is the
    // single byte 0xFC, which gives 5; in UTF-8 it would take two bytes and the length would be 6.
    EXPECT_TRUE(Holds(bytes, Bytes{5, 'K', 0xFC, 'c', 'h', 'e'}));
}

}  // namespace
