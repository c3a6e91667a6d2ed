// "Übersicht Anlagenkonfiguration..." as the user reaches it: the lists, their sorting, moving
// devices to change the project's order, and the text export.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "app/CommandIds.h"
#include "app/ConfigOverviewDlg.h"
#include "app/MainFrame.h"
#include "app/PlanModes.h"
#include "app/ZinkoApp.h"
#include "model/DocStringIds.h"
#include "model/ModelServices.h"
#include "model/UndoHistory.h"
#include "model/ZinkoDoc.h"
#include "support/ScriptedUi.h"
#include "support/qt/ProgramFixture.h"
#include "support/TestServices.h"

namespace {

using Texts = std::vector<std::string>;

// Runs the configuration overview dialog inside a started program and checks what it lists,
// reorders and exports. Each test fills the document through Device, then hands WithOverview a
// lambda that works on the open dialog; what the project or the exported file holds is checked
// once the dialog has closed. Sort state and project password live in TestState() rather than in
// the fixture, so SetUp resets both before the program starts. Names reads the project's order
// while ColumnTexts reads the list's, and comparing the two shows whether a reordering has been
// taken over.
class ConfigOverview : public ::testing::Test {
protected:
    void SetUp() override {
        CConfigOverviewDlg::ResetSortState(TestState());
        SetProjectPassword(TestState(), {});
        app = StartProgram(&ui);
        ASSERT_NE(app, nullptr);
        doc = app->Document();
    }
    void TearDown() override { CloseProgram(app); }
    // Appends to the project, so the order of calls is the project's order. The x position comes
    // from the device count before the call: 60 for the first, 140 for the second, 220 for the
    // third.
    CComp& Device(int type, const std::string& name, std::uint32_t id) {
        CComp& comp = AddComp(*doc, type, 60 + 80 * static_cast<int>(doc->comps.size()), 60, name);
        comp.id = id;
        return comp;
    }
    void Trigger(int id) {
        TriggerEnabled(*app->Frame(), id);
    }
    // Opens the overview from the menu and runs `act` on it, then closes it with OK.
    void WithOverview(const std::function<void(CConfigOverviewDlg&)>& act) {
        // Without this flag a dialog that never appeared would pass unnoticed, since every
        // expectation inside `act` would simply not run.
        bool seen = false;
        // The handler has to be registered before the command is triggered. An ASSERT failing in
        // `act` leaves only that lambda, so OK is still clicked and the dialog does not stay open.
        WhenShown<CConfigOverviewDlg>([&](CConfigOverviewDlg& dialog) {
            seen = true;
            act(dialog);
            dialog.Control<QPushButton>(IDOK)->click();
        });
        Trigger(cmd::kOverview);
        EXPECT_TRUE(seen);
    }
    static void Select(CConfigOverviewDlg& dialog, int row) {
        QTreeWidget* list = dialog.List(CConfigOverviewDlg::kDeviceList);
        // Clearing first leaves exactly one row selected. The row counts in the list's displayed
        // order and must exist, as the item is used without a null check.
        list->clearSelection();
        list->topLevelItem(row)->setSelected(true);
    }
    static bool Enabled(CConfigOverviewDlg& dialog, int id) {
        return dialog.Control<QPushButton>(id)->isEnabled();
    }
    Texts Names() const {
        Texts names;
        for (const auto& comp : doc->comps) names.push_back(comp->name);
        return names;
    }

    // Declared before `app`, which is started with a pointer to it, so it is destroyed after the
    // program.
    ScriptedUi ui;
    std::unique_ptr<CZinkoApp> app;
    // Borrowed from `app`, set in SetUp once the program is known to have started.
    CZinkoDoc* doc = nullptr;
};

TEST_F(ConfigOverview, ListsDevicesAndConnectionsAndSortsByTheColumnsKind) {
    CComp& button = Device(2, "aber", 10);
    Device(16, "Zeta", 9);
    CComp& light = Device(16, "Ärger", 100);
    // Three differing areas, of which the index column is expected to show the first, 3.
    light.area1 = 3;
    light.area2 = 0;
    light.area3 = 5;
    button.area1 = 10;
    // The first argument, 10, is the id given to "aber". The entry sits on the receiving device,
    // and the connection list turns it into "aber (links) => Ärger".
    light.sensorEntries.push_back(std::make_unique<CSensorEntry>(10, 0, 0, 15, 0));
    WithOverview([&](CConfigOverviewDlg& dialog) {
        EXPECT_EQ(dialog.objectName(), "242");
        EXPECT_EQ(dialog.windowTitle(), "Übersicht Anlagenkonfiguration");
        QTreeWidget* devices = dialog.List(CConfigOverviewDlg::kDeviceList);
        QTreeWidget* connections = dialog.List(CConfigOverviewDlg::kConnectionList);
        ASSERT_NE(devices, nullptr);
        ASSERT_NE(connections, nullptr);
        EXPECT_EQ(devices->headerItem()->text(CConfigOverviewDlg::kSerial), "SNr.");
        EXPECT_EQ(devices->columnWidth(CConfigOverviewDlg::kSettings), 1000);
        EXPECT_EQ(dialog.ColumnTexts(CConfigOverviewDlg::kDeviceList, CConfigOverviewDlg::kNumber),
                  Texts({"1", "2", "3"}));
        EXPECT_EQ(
            dialog.ColumnTexts(CConfigOverviewDlg::kDeviceList, CConfigOverviewDlg::kAreaIndex),
            Texts({"10", "0", "3"}));
        EXPECT_EQ(dialog.ColumnTexts(CConfigOverviewDlg::kConnectionList, 0),
                  Texts({"aber (links) => Ärger"}));

        // The rows build on each other in one open dialog, so their order matters: the second
        // click on the serial column reverses the first. Compared as text, serials would run 10,
        // 100, 9 and areas 0, 10, 3, so both need a numeric comparison. Names go by their UTF-8
        // bytes: Z is 0x5A, a is 0x61, Ä starts with 0xC3.
        const struct {
            int column;
            Texts expected;
        } sorts[] = {
            {CConfigOverviewDlg::kSerial, {"Zeta", "aber", "Ärger"}},     // 9 < 10 < 100
            {CConfigOverviewDlg::kSerial, {"Ärger", "aber", "Zeta"}},     // again: descending
            {CConfigOverviewDlg::kName, {"Zeta", "aber", "Ärger"}},       // by bytes
            {CConfigOverviewDlg::kAreaIndex, {"Zeta", "Ärger", "aber"}},  // 0 < 3 < 10
        };
        for (const auto& s : sorts) {
            emit devices->header()->sectionClicked(s.column);
            EXPECT_EQ(
                dialog.ColumnTexts(CConfigOverviewDlg::kDeviceList, CConfigOverviewDlg::kName),
                s.expected)
                << s.column;
        }
        // Sorting is no move: the project's order is not offered for taking over.
        EXPECT_FALSE(Enabled(dialog, CConfigOverviewDlg::kButtonApplyOrder));
        Snapshot(&dialog, "config-overview-242");
    });
    // Closing with OK after sorting leaves the project in the order the devices were added.
    EXPECT_EQ(Names(), Texts({"aber", "Zeta", "Ärger"}));
}

TEST_F(ConfigOverview, MovingRowsOffersTheNewOrderWhichTheProjectTakesWithAnUndoStep) {
    Device(16, "A", 1);
    Device(16, "B", 2);
    Device(16, "C", 3);
    PushUndoSnapshot(TestServices(), false);  // as placing them left it
    // Cleared after the snapshot, so that a modified document at the end can only come from what
    // happens in the dialog.
    doc->SetModifiedFlag(false);
    const int undoBefore = ModelServicesOf(TestServices()).undoHistory->UndoIndex();
    WithOverview([&](CConfigOverviewDlg& dialog) {
        using D = CConfigOverviewDlg;
        EXPECT_FALSE(Enabled(dialog, D::kButtonUp));  // nothing selected
        EXPECT_FALSE(Enabled(dialog, D::kButtonDown));
        EXPECT_FALSE(Enabled(dialog, D::kButtonApplyOrder));
        Select(dialog, 0);
        EXPECT_FALSE(Enabled(dialog, D::kButtonUp));
        EXPECT_TRUE(Enabled(dialog, D::kButtonDown));

        // The selection travels with the moved row: A is now second, which is why Up becomes
        // available.
        dialog.Control<QPushButton>(D::kButtonDown)->click();
        EXPECT_EQ(dialog.ColumnTexts(D::kDeviceList, D::kName), Texts({"B", "A", "C"}));
        EXPECT_TRUE(Enabled(dialog, D::kButtonApplyOrder));
        EXPECT_TRUE(Enabled(dialog, D::kButtonUp));
        // The offer depends on whether the list differs from the project, not on whether anything
        // was moved, so undoing the move by hand withdraws it.
        dialog.Control<QPushButton>(D::kButtonUp)->click();  // back where it was
        EXPECT_EQ(dialog.ColumnTexts(D::kDeviceList, D::kName), Texts({"A", "B", "C"}));
        EXPECT_FALSE(Enabled(dialog, D::kButtonApplyOrder));

        Select(dialog, 2);
        EXPECT_FALSE(Enabled(dialog, D::kButtonDown));
        // One selection serves both clicks: A B C becomes A C B, then C A B.
        dialog.Control<QPushButton>(D::kButtonUp)->click();
        dialog.Control<QPushButton>(D::kButtonUp)->click();
        EXPECT_EQ(dialog.ColumnTexts(D::kDeviceList, D::kName), Texts({"C", "A", "B"}));
        EXPECT_FALSE(Enabled(dialog, D::kButtonUp));  // the row is first now
        EXPECT_EQ(Names(), Texts({"A", "B", "C"}));   // nothing taken yet

        dialog.Control<QPushButton>(D::kButtonApplyOrder)->click();
        EXPECT_EQ(Names(), Texts({"C", "A", "B"}));
        // Numbers follow the project's new order, so C, formerly 3, is now 1.
        EXPECT_EQ(dialog.ColumnTexts(D::kDeviceList, D::kNumber), Texts({"1", "2", "3"}));
        EXPECT_EQ(dialog.ColumnTexts(D::kDeviceList, D::kName), Texts({"C", "A", "B"}));
        EXPECT_FALSE(Enabled(dialog, D::kButtonApplyOrder));
    });
    EXPECT_TRUE(doc->IsModified());
    // Four moves and one takeover add a single undo step, so one undo brings back A B C.
    EXPECT_EQ(ModelServicesOf(TestServices()).undoHistory->UndoIndex(), undoBefore + 1);
    UndoSteps(TestServices(), 1);
    EXPECT_EQ(Names(), Texts({"A", "B", "C"}));
}

// Binary mode keeps line endings as written, which the searches for "\n" rely on. A file that
// cannot be opened yields an empty string, so a check that some text is absent needs another that
// finds text beside it.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(ConfigOverview, ExportWritesTheFileChosenAndNeverThePassword) {
    // The line break must not split the device's line in the export: carriage return and line feed
    // each become a space, hence the two spaces in "Flur  Links".
    Device(16, "Licht", 1000).description = "Flur\r\nLinks";
    SetProjectPassword(TestState(), "Geheim99");
    const std::filesystem::path file = TempFolder() / "Anlage.txt";
    WithOverview([&](CConfigOverviewDlg& dialog) {
        bool asked = false;
        // Registered before the export button is clicked, as the file dialog is answered while
        // that click is still being handled.
        WhenShown<QFileDialog>([&](QFileDialog& files) {
            asked = true;
            EXPECT_EQ(files.windowTitle(), "Speichern unter");
            EXPECT_EQ(files.findChild<QLineEdit*>("fileNameEdit")->text(), "Anlagenkonfiguration");
            EXPECT_EQ(files.defaultSuffix(), "txt");
            EXPECT_EQ(files.nameFilters(), QStringList({"Textfiles (*.txt)", "All Files (*.*)"}));
            AcceptFileDialog(files, file);
        });
        dialog.Control<QPushButton>(CConfigOverviewDlg::kButtonExport)->click();
        EXPECT_TRUE(asked);
    });
    const std::string text = ReadFile(file);
    EXPECT_NE(text.find("Passwort: gesetzt\n\n"), std::string::npos);
    EXPECT_EQ(text.find("Geheim99"), std::string::npos);
    EXPECT_NE(text.find("\tFlur  Links\t\n"), std::string::npos);
    EXPECT_EQ(ui.CountMessages(doc_text::kFileNotSaved), 0);
}

// An analog input's switch point and hysteresis read as its settings dialog shows them: on the
// channel's value range, not in device units.
TEST_F(ConfigOverview, AnalogSwitchPointsInTheSettingsDialogsUnits) {
    CComp& input = Device(24, "Analog", 2000);
    // With 2000 as half, the full range is 4000 units: 2000 / 4000 gives 50,0 on the 0 to 100
    // scale, and a hysteresis of 40 gives 1,0.
    input.analogIn.field9 = 2000;  // half of the 0..10 V range
    input.analogIn.field7 = 40;
    input.analogIn.field2 = 1;  // channel B measures
    const std::string expected =
        "Kanal A: 0 bis 10 Volt (Bereich 0,0 bis 100,0), Modus: Schaltschwelle (Schwelle: 50,0, "
        "Hysterese +/- 1,0).";
    const std::filesystem::path file = TempFolder() / "Analog.txt";
    WithOverview([&](CConfigOverviewDlg& dialog) {
        const Texts settings =
            dialog.ColumnTexts(CConfigOverviewDlg::kDeviceList, CConfigOverviewDlg::kSettings);
        ASSERT_EQ(settings.size(), 1u);
        // A prefix test: rfind from position 0 can match only at the start, and further text may
        // follow channel A's.
        EXPECT_EQ(settings[0].rfind(expected, 0), 0u) << settings[0];
        WhenShown<QFileDialog>([&](QFileDialog& files) { AcceptFileDialog(files, file); });
        dialog.Control<QPushButton>(CConfigOverviewDlg::kButtonExport)->click();
    });
    EXPECT_NE(ReadFile(file).find(expected), std::string::npos);
}

TEST_F(ConfigOverview, AnExportThatCannotBeWrittenIsReported) {
    Device(16, "Licht", 1000);
    // A file in a folder that is not there: it cannot be created.
    const std::filesystem::path file = TempFolder() / "fehlt" / "Anlage.txt";
    WithOverview([&](CConfigOverviewDlg& dialog) {
        WhenShown<QFileDialog>([&](QFileDialog& files) { AcceptFileDialog(files, file); });
        dialog.Export();
    });
    EXPECT_EQ(ui.CountMessages(doc_text::kFileNotSaved), 1);
    // The failed export must not have created the absent folder either.
    EXPECT_FALSE(std::filesystem::exists(file.parent_path()));
}

}  // namespace
