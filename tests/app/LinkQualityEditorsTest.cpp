// The link-quality dialog and the three table editors, worked through their controls: levels
// written at once, the typed value's range, the reverse direction, "Übernehmen", the question on
// closing, the capacities and the cell editors.

#include <gtest/gtest.h>

#include <limits>
#include <set>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include "app/LinkQualityDlg.h"
#include "app/MainFrame.h"
#include "app/PlanListCtrl.h"
#include "app/PlanModes.h"
#include "app/RoutingEntryEditors.h"
#include "app/ZinkoApp.h"
#include "app/ZinkoView.h"
#include "model/LoadBlocks.h"
#include "model/ModelServices.h"
#include "model/UndoHistory.h"
#include "model/VersionGates.h"
#include "model/ZinkoDoc.h"
#include "platform/Ui.h"
#include "support/ScriptedUi.h"
#include "support/TestServices.h"
#include "support/qt/EntryEditorCells.h"
#include "support/qt/ProgramFixture.h"

namespace {

// Message id of the question asked when an editor is closed with changes not yet applied. The
// tests match it exactly in ui.MessageIds(), so the order and number of messages count as well as
// the id.
constexpr int kDiscardChanges = 48550;

// Runs each test in a started program of its own whose messages go to a scripted ui instead of the
// screen. Tests build devices with Place, open a dialog directly or through the plan, work its
// controls and then read the devices back from the document.
class LinkQualityEditorsTest : public ::testing::Test {
protected:
    // The recorded calls are cleared last, so that whatever starting the program and showing the
    // frame may have reported is not counted in a test's expectations about messages.
    void SetUp() override {
        app = StartProgram(&ui);
        ASSERT_NE(app, nullptr);
        doc = app->Document();
        plan = app->Frame()->View()->Plan();
        app->Frame()->show();
        ui.calls.clear();
    }
    void TearDown() override { CloseProgram(app); }

    // Each device is put 80 further right than the one before: the first at 100, and with two
    // already in the document the next at 260. The pending mask is cleared so that a bit found in
    // it later comes from the step under test and not from placing the device.
    CComp& Place(int type, const std::string& name) {
        CComp& comp =
            AddComp(*doc, type, 100 + 80 * static_cast<int>(doc->comps.size()), 100, name);
        comp.pendingMask = 0;
        app->Frame()->View()->UpdateAllViews();
        return comp;
    }
    // Setting the flag alone is not enough: the thresholds are worked out again by the second
    // call. "Good" then writes 63 with the flag on and 67 with it off, as the level button cases
    // show.
    void GoodConnectionsOnly(bool on) {
        doc->goodConnectionsOnly = on ? 1 : 0;
        doc->ApplyQualityThresholds();
    }
    // Lists the values in the order of the neighbour table, which in selection mode is not the row
    // order of the dialog's list.
    static std::vector<std::int32_t> Values(const CComp& comp) {
        std::vector<std::int32_t> values;
        for (const auto& e : comp.neighbourEntries) values.push_back(e->Rssi);
        return values;
    }
    // The call returns when the button's handlers are done. If the button opens a modal dialog,
    // that is only after the dialog has closed, so the work on that dialog must be queued with
    // WhenModal before the click. The assertion leaves only this helper, not the test that called
    // it.
    static void Click(QWidget* dialog, int id) {
        auto* button = FindControl<QPushButton>(dialog, id);
        ASSERT_TRUE(button) << id;
        button->click();
    }
    // Runs `look` on the modal dialog of type D as soon as it is up.
    template <class D>
    void WhenModal(std::function<void(D&)> look, int ms = 0) {
        // This must be queued before the call that opens the dialog, because that call does not
        // return while the dialog is up. The callback is captured by copy and survives the
        // retries, but what it refers to in the test must still exist when it runs.
        Soon(
            [this, look] {
                // The cast gives null both when no modal dialog is up yet and when the one on top
                // is of another type. This lets two calls be nested: one waiting for the sensor
                // editor keeps waiting while the routing editor is still the active one.
                if (auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget())) {
                    // Set before the callback runs. A test checks it after the modal call, since
                    // otherwise the expectations inside the callback could be skipped without
                    // anyone noticing.
                    seenModal = true;
                    look(*dialog);
                } else {
                    // Looks again after 10 ms, with no limit on the number of tries.
                    WhenModal<D>(look, 10);
                }
            },
            ms);
    }

    // Declared before the program, which was given its address, so it is destroyed after the
    // program.
    ScriptedUi ui;
    std::unique_ptr<CZinkoApp> app;
    // Both pointers are borrowed from the running program and are valid only until TearDown closes
    // it.
    CZinkoDoc* doc = nullptr;
    CPlanListCtrl* plan = nullptr;
    // WhenModal only ever sets this to true. A test that opens dialogs in a loop has to clear it
    // itself for each round.
    bool seenModal = false;
};

// --- link quality ---------------------------------------------------------------------------

class LinkQualityDlgTest : public LinkQualityEditorsTest {
protected:
    // Builds a small net with known values: device hears b at 55 and c at 90, in that order, and b
    // hears device at 70. The tests rely on the order, since row 0 or entry 0 is b and row 1 or
    // entry 1 is c.
    void SetUp() override {
        LinkQualityEditorsTest::SetUp();
        device = &Place(16, "Licht");
        b = &Place(16, "Flur");
        c = &Place(19, "Eingang");
        device->SetNeighbour(b->id, 55);
        device->SetNeighbour(c->id, 90);
        b->SetNeighbour(device->id, 70);
        b->planned = 0;  // only real devices take mirrored values
    }
    QTreeWidget* List(CLinkQualityDlg& dialog) {
        return dialog.Control<QTreeWidget>(CLinkQualityDlg::kList);
    }
    // Reads the texts the list displays, not the values in the model, so that the two can be
    // compared with each other.
    static QStringList Column(QTreeWidget* list, int column) {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts << list->topLevelItem(i)->text(column);
        return texts;
    }

    // The device whose dialog is opened. The next two are its neighbours; b also has an entry for
    // the way back, which is where mirrored values are looked for.
    CComp* device = nullptr;
    CComp* b = nullptr;
    CComp* c = nullptr;
};

// The dialog is used here without the plan, so the test does what its opener must do: doc and comp
// are set first, and Initialize then fills title, list and value field from them. It also fixes
// the defaults, a typed value of 100 and the reverse direction switched on.
TEST_F(LinkQualityDlgTest, OpensWithTheNeighbourTableUnderTheDevicesName) {
    CLinkQualityDlg dialog;
    InTestProgram(dialog);
    dialog.doc = doc;
    dialog.comp = device;
    dialog.Initialize();
    EXPECT_EQ(dialog.windowTitle(), "Licht");
    auto* list = List(dialog);
    EXPECT_EQ(list->headerItem()->text(0), "Signalstärke");
    EXPECT_EQ(list->headerItem()->text(1).trimmed(), "Bezeichnung");
    EXPECT_EQ(Column(list, 0), (QStringList{"55", "90"}));
    EXPECT_EQ(Column(list, 1), (QStringList{"Flur", "Eingang"}));
    EXPECT_EQ(dialog.Control<QLineEdit>(CLinkQualityDlg::kEditValue)->text(), "100");
    EXPECT_TRUE(dialog.Control<QCheckBox>(CLinkQualityDlg::kCheckReverse)->isChecked());
    dialog.show();
    Snapshot(&dialog, "link_quality_dialog");
}

// Only the second row is selected, so a button for the selection leaves the first value at 55
// while a button for all overwrites both. The flag for good connections shifts three levels, 63,
// 69 and 79 against 67, 75 and 87; unreachable is 120 in either mode.
TEST_F(LinkQualityDlgTest, LevelButtonsWriteAtOnceIntoTheSecondRowOrIntoAll) {
    using D = CLinkQualityDlg;
    const struct {
        bool goodOnly;
        int button;
        std::vector<std::int32_t> values;
    } cases[] = {
        {true, D::kSelectedGood, {55, 63}},  {true, D::kSelectedMedium, {55, 69}},
        {true, D::kSelectedBad, {55, 79}},   {true, D::kSelectedUnreachable, {55, 120}},
        {false, D::kSelectedGood, {55, 67}}, {false, D::kSelectedMedium, {55, 75}},
        {false, D::kSelectedBad, {55, 87}},  {false, D::kSelectedUnreachable, {55, 120}},
        {true, D::kAllGood, {63, 63}},       {true, D::kAllMedium, {69, 69}},
        {true, D::kAllBad, {79, 79}},        {true, D::kAllUnreachable, {120, 120}},
        {false, D::kAllGood, {67, 67}},      {false, D::kAllMedium, {75, 75}},
        {false, D::kAllBad, {87, 87}},       {false, D::kAllUnreachable, {120, 120}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(testing::Message() << "good only " << t.goodOnly << ", button " << t.button);
        GoodConnectionsOnly(t.goodOnly);
        // The buttons write into the device itself, so the values left by the case before must be
        // put back before the next dialog reads them.
        device->neighbourEntries[0]->Rssi = 55;
        device->neighbourEntries[1]->Rssi = 90;
        CLinkQualityDlg dialog;
        InTestProgram(dialog);
        dialog.doc = doc;
        dialog.comp = device;
        dialog.Initialize();
        List(dialog)->topLevelItem(1)->setSelected(true);
        Click(&dialog, t.button);
        // No OK has been clicked at this point: the neighbour table already has the new values
        // while the dialog is still there. The next check makes sure that the row in the list was
        // refreshed too.
        EXPECT_EQ(Values(*device), t.values);
        EXPECT_EQ(Column(List(dialog), 0).at(1), QString::number(t.values[1]));
    }
}

// The largest value taken is 255. With 256 one message naming that limit appears and the table
// stays at 55 and 90; with 42 the selected first entry alone is changed.
TEST_F(LinkQualityDlgTest, TypedValueIsCheckedBeforeItIsWritten) {
    CLinkQualityDlg dialog;
    InTestProgram(dialog);
    dialog.doc = doc;
    dialog.comp = device;
    dialog.Initialize();
    auto* edit = dialog.Control<QLineEdit>(CLinkQualityDlg::kEditValue);
    List(dialog)->topLevelItem(0)->setSelected(true);
    edit->setText("256");
    Click(&dialog, CLinkQualityDlg::kSelectedManual);
    EXPECT_EQ(Values(*device), (std::vector<std::int32_t>{55, 90}));
    ASSERT_EQ(ui.MessageIds().size(), 1u);
    EXPECT_NE(ui.calls.back().text.find("255"), std::string::npos) << ui.calls.back().text;

    edit->setText("42");
    // Selected anew, so that the second attempt has a row to write to whatever the refusal did to
    // the selection.
    List(dialog)->topLevelItem(0)->setSelected(true);
    Click(&dialog, CLinkQualityDlg::kSelectedManual);
    EXPECT_EQ(Values(*device), (std::vector<std::int32_t>{42, 90}));
}

// With no rows, a button for all, a level button for the selection and the typed value each have
// nothing to write to. None of them may create an entry in the neighbour table or a row in the
// list.
TEST_F(LinkQualityDlgTest, DeviceWithoutNeighboursShowsNothingAndButtonsChangeNothing) {
    device->DeleteNeighbourEntries();
    CLinkQualityDlg dialog;
    InTestProgram(dialog);
    dialog.doc = doc;
    dialog.comp = device;
    dialog.Initialize();
    EXPECT_EQ(List(dialog)->topLevelItemCount(), 0);
    for (int id : {CLinkQualityDlg::kAllGood, CLinkQualityDlg::kSelectedBad,
                   CLinkQualityDlg::kSelectedManual}) {
        Click(&dialog, id);
    }
    EXPECT_TRUE(device->neighbourEntries.empty());
    EXPECT_EQ(List(dialog)->topLevelItemCount(), 0);
}

// The selection holds the device itself and c but not b, so the list has one row. That row 0
// belongs to entry 1 of the neighbour table: the value 120 has to land behind the untouched 55,
// which fails if a row number is used as an entry number.
TEST_F(LinkQualityDlgTest, InSelectionModeOnlySelectedNeighboursAreListedAndWritten) {
    // The dialog is handed a pointer to this vector, so the vector is declared first and outlives
    // the dialog.
    const std::vector<CComp*> selection{device, c};
    CLinkQualityDlg dialog;
    InTestProgram(dialog);
    dialog.doc = doc;
    dialog.comp = device;
    dialog.selection = &selection;
    dialog.Initialize();
    EXPECT_EQ(Column(List(dialog), 1), (QStringList{"Eingang"}));
    List(dialog)->topLevelItem(0)->setSelected(true);
    Click(&dialog, CLinkQualityDlg::kSelectedUnreachable);
    EXPECT_EQ(Values(*device), (std::vector<std::int32_t>{55, 120}));
}

// The level button changes device from 55 to 63 at once, and ending the dialog decides only about
// the other direction. OK with the flag set copies 63 into b's entry for device; OK without it, or
// Cancel, leaves that entry at 70.
TEST_F(LinkQualityDlgTest, OkWithReverseFlagMirrorsThroughThePlan) {
    const struct {
        bool reverse;
        int end;
        std::int32_t mirrored;  // what b then holds for the device
    } cases[] = {{true, IDOK, 63}, {false, IDOK, 70}, {true, IDCANCEL, 70}};
    GoodConnectionsOnly(true);
    for (const auto& t : cases) {
        SCOPED_TRACE(testing::Message() << "reverse " << t.reverse << ", end " << t.end);
        device->neighbourEntries[0]->Rssi = 55;
        b->neighbourEntries[0]->Rssi = 70;
        const int undoBefore = ModelServicesOf(TestServices()).undoHistory->UndoIndex();
        seenModal = false;
        // Starts as true, so that a false found after Cancel must have been read from the dialog.
        bool flagAfter = true;
        // This runs inside the EditLinkQuality call below, so the references to the case and to
        // flagAfter are still good.
        WhenModal<CLinkQualityDlg>([&](CLinkQualityDlg& dialog) {
            dialog.Control<QCheckBox>(CLinkQualityDlg::kCheckReverse)->setChecked(t.reverse);
            Click(&dialog, CLinkQualityDlg::kAllGood);
            Click(&dialog, t.end);
            // Read after the end button was clicked but while the dialog object still exists.
            // Cancel must leave the flag false even though the box was checked, since the flag is
            // what stands for a wish to mirror.
            flagAfter = dialog.reverseDirection;
        });
        // Blocks until the queued callback has ended the dialog; the checks after it see the
        // finished result, including any mirroring.
        plan->EditLinkQuality(*device);
        ASSERT_TRUE(seenModal);
        EXPECT_EQ(device->neighbourEntries[0]->Rssi, 63);  // written at once, kept either way
        EXPECT_EQ(b->GetNeighbourRssi(device->id), t.mirrored);
        if (t.end == IDCANCEL) {
            EXPECT_FALSE(flagAfter);
        }
        EXPECT_GT(ModelServicesOf(TestServices()).undoHistory->UndoIndex() + ModelServicesOf(TestServices()).undoHistory->Size(),
                  undoBefore);
        // After the modal dialog the keyboard focus has to be back on the plan, whichever way the
        // dialog was ended.
        EXPECT_EQ(plan->window()->focusWidget(), plan);
    }
}

// --- table editors --------------------------------------------------------------------------

class EntryEditorTest : public LinkQualityEditorsTest, protected EntryEditorCells {
protected:
    // The names matter as well as the types, because Choose finds an address by the text shown in
    // the combo.
    void SetUp() override {
        LinkQualityEditorsTest::SetUp();
        fourfold = &Place(3, "Taster4");
        input = &Place(19, "Eingang");
        actuator = &Place(16, "Licht");
        router = &Place(52, "Router");
    }
    // Opens an editor on its own, without the plan and without a modal loop, so the test can go on
    // working with it line by line. The document and the device are set before Create, which
    // builds the list from them. The caller owns the editor.
    template <class Editor>
    std::unique_ptr<Editor> Open(CComp& comp) {
        auto editor = std::make_unique<Editor>();
        InTestProgram(*editor);
        editor->doc = doc;
        editor->comp = &comp;
        editor->Create();
        return editor;
    }
    // The combo must already be open on a cell, which OpenCell does. An entry that is not offered
    // fails here by name instead of choosing index -1.
    static void Choose(CEntryEditorDlg& editor, const QString& text) {
        auto* combo = editor.Control<QComboBox>(CEntryEditorDlg::kCombo);
        ASSERT_TRUE(combo->isVisible());
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
        // Qt sends activated only when the user picks an entry, not when the index is set by code.
        // It is therefore sent by hand, as otherwise the editor would not take the choice.
        emit combo->activated(index);
    }
    // Serves the tests as the sign of unapplied edits: off after opening and after applying, on
    // once a cell was changed.
    static bool ApplyEnabled(CEntryEditorDlg& editor) {
        return editor.Control(CEntryEditorDlg::kButtonApply)->isEnabled();
    }

    // Has four target slots and no sensor table; its channels are shown as numbers, so channel 3
    // appears as "Kanal 4". The input beside it has two channels shown as letters, so channel 1
    // appears as "Kanal B".
    CComp* fourfold = nullptr;
    CComp* input = nullptr;
    CComp* actuator = nullptr;
    CComp* router = nullptr;
};

// Follows one change all the way: a cell is chosen, the list shows it, the device still has the
// old address, "Übernehmen" writes it and switches itself off, and closing then asks nothing.
TEST_F(EntryEditorTest, RoutingEditorFromThePlanAppliesAChosenAddress) {
    router->routingEntries.push_back(
        std::make_unique<CRoutingEntry>(input->id, 1, actuator->id, actuator->id, 0, 1));
    // Queued before the plan opens the editor further down. The callback must end by closing the
    // editor, or the plan's call would not return.
    WhenModal<CRoutingEntryEditor>([&](CRoutingEntryEditor& editor) {
        EXPECT_EQ(editor.windowTitle(), "Routing-Einträge editieren");
        EXPECT_EQ(List(editor)->item(0, 2)->text(), " (Kanal B)");
        EXPECT_FALSE(ApplyEnabled(editor));
        Snapshot(&editor, "routing_entry_editor");
        OpenCell(editor, 0, 3);  // "AdressNext"
        EXPECT_EQ(editor.EditColumn(), 3);
        Choose(editor, "Router");
        EXPECT_EQ(List(editor)->item(0, 3)->text(), "Router");
        EXPECT_TRUE(ApplyEnabled(editor));
        EXPECT_EQ(router->routingEntries[0]->AdressNext, actuator->id);  // a copy so far
        Click(&editor, CEntryEditorDlg::kButtonApply);
        EXPECT_FALSE(ApplyEnabled(editor));
        Click(&editor, CEntryEditorDlg::kButtonClose);
    });
    plan->EditRoutingEntries(*router);
    ASSERT_TRUE(seenModal);
    EXPECT_TRUE(ui.MessageIds().empty());  // nothing unsaved, nothing asked
    ASSERT_EQ(router->routingEntries.size(), 1u);
    EXPECT_EQ(router->routingEntries[0]->AdressNext, router->id);
    // The neighbouring address was not edited and has to come through the apply unchanged.
    EXPECT_EQ(router->routingEntries[0]->AdressFirst, input->id);
    // Compared for equality and not for a single bit, so a mark on a further table would fail too.
    EXPECT_EQ(router->pendingMask, loadblocks::kRoutingTable);
}

// The device menu's "Edit Routing-Tabelle..." leads on to the device's sensor and target entries:
// the routing editor's buttons open their editors over it, greyed where the device keeps no such
// table, and what they apply is the device's at once.
TEST_F(EntryEditorTest, TheRoutingEditorLeadsToTheSensorAndTargetEditorsOfItsDevice) {
    ASSERT_TRUE(actuator->AddSensorEntry(UiOf(TestServices()), input, 0, 0, 10, 0));
    // Cleared after the entry was added, so the mask checked at the end is the work of the sensor
    // editor alone.
    actuator->pendingMask = 0;
    bool sensorEditorSeen = false;
    WhenModal<CRoutingEntryEditor>([&](CRoutingEntryEditor& editor) {
        EXPECT_TRUE(editor.Control(CEntryEditorDlg::kButtonSensorEntries)->isEnabled());
        EXPECT_EQ(editor.Control(CEntryEditorDlg::kButtonTargetEntries)->isEnabled(),
                  actuator->HasTargetTable());
        // Nested on purpose: this is queued while the routing editor is the active modal dialog
        // and waits until the sensor editor lies over it. It has to come before the click on the
        // button, which blocks until the sensor editor is closed.
        WhenModal<CSensorEntryEditor>([&](CSensorEntryEditor& sensors) {
            sensorEditorSeen = true;
            EXPECT_EQ(sensors.windowTitle(), "Sensor-Einträge editieren");
            ASSERT_EQ(List(sensors)->rowCount(), 1);
            EXPECT_EQ(List(sensors)->item(0, 1)->text(), "Eingang");
            // Makes the row current, so that the delete button has a row to act on.
            List(sensors)->setCurrentCell(0, 0);
            Click(&sensors, CEntryEditorDlg::kButtonDelete);
            Click(&sensors, CEntryEditorDlg::kButtonApply);
            Click(&sensors, CEntryEditorDlg::kButtonClose);
        });
        Click(&editor, CEntryEditorDlg::kButtonSensorEntries);
        // The routing editor is still open here, which shows that the inner editor wrote to the
        // device without waiting for the outer one to apply or close.
        EXPECT_TRUE(actuator->sensorEntries.empty());
        Click(&editor, CEntryEditorDlg::kButtonClose);
    });
    plan->EditRoutingEntries(*actuator);
    EXPECT_TRUE(sensorEditorSeen);
    EXPECT_TRUE(actuator->sensorEntries.empty());
    // Only the sensor table is marked; opening and closing the routing editor around it adds
    // nothing.
    EXPECT_EQ(actuator->pendingMask, loadblocks::kSensorTable);

    // A push button keeps targets and no sensors.
    auto routing = Open<CRoutingEntryEditor>(*fourfold);
    EXPECT_FALSE(routing->Control(CEntryEditorDlg::kButtonSensorEntries)->isEnabled());
    EXPECT_TRUE(routing->Control(CEntryEditorDlg::kButtonTargetEntries)->isEnabled());
    bool targetEditorSeen = false;
    WhenModal<CTargetEntryEditor>([&](CTargetEntryEditor& targets) {
        targetEditorSeen = true;
        EXPECT_EQ(List(targets)->rowCount(), 4);
        Click(&targets, CEntryEditorDlg::kButtonClose);
    });
    Click(routing.get(), CEntryEditorDlg::kButtonTargetEntries);
    EXPECT_TRUE(targetEditorSeen);
}

// "Ja" means discard: both entries remain and nothing is marked. "Nein" does not mean stay, it
// applies the copy and closes: one entry remains and the sensor table is marked.
TEST_F(EntryEditorTest, ClosingAsksAndOnlyJaDiscards) {
    const struct {
        int answer;
        std::size_t entriesAfter;
        std::uint32_t pendingAfter;
    } cases[] = {{IDYES, 2, 0}, {IDNO, 1, loadblocks::kSensorTable}};
    for (const auto& t : cases) {
        SCOPED_TRACE(t.answer);
        // The "Nein" case really shortens the table, so the device is rebuilt for each case
        // instead of relying on their order.
        actuator->sensorEntries.clear();
        actuator->sensorEntries.push_back(std::make_unique<CSensorEntry>(input->id, 0, 0, 10, 0));
        actuator->sensorEntries.push_back(std::make_unique<CSensorEntry>(input->id, 1, 0, 10, 0));
        actuator->pendingMask = 0;
        ui.calls.clear();
        // The answer has to be in place before the close button is clicked, because the question
        // is put and answered within that click.
        ui.Answer(t.answer);
        auto editor = Open<CSensorEntryEditor>(*actuator);
        // A first click into a row only selects it, which is all the deletion needs; no cell
        // editor opens.
        ClickCell(*editor, 1, 1);
        Click(editor.get(), CEntryEditorDlg::kButtonDelete);
        EXPECT_EQ(List(*editor)->rowCount(), 1);
        Click(editor.get(), CEntryEditorDlg::kButtonClose);
        ASSERT_EQ(ui.MessageIds(), (std::vector<int>{kDiscardChanges}));
        EXPECT_EQ(ui.calls[0].text, "Änderungen verwerfen?");
        EXPECT_EQ(ui.calls[0].type, static_cast<unsigned>(MB_YESNO | MB_ICONQUESTION));
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(actuator->sensorEntries.size(), t.entriesAfter);
        EXPECT_EQ(actuator->pendingMask, t.pendingAfter);
    }
}

// Closing with a refused number in the open cell: "Ja" discards everything without reading the
// cell again; any other answer keeps the window open on the refused cell with every change still
// in it, until the cell is corrected and the close applies them all.
TEST_F(EntryEditorTest, ClosingWithARefusedCellDiscardsOnJaAndOtherwiseStaysOnTheCell) {
    constexpr int kParseInt = 48101;
    // Each slot takes five columns, so the same field of the next slot lies five further on:
    // "2.Funktion" at 19, "3.Funktion" at 24. Slot numbers in headings start at 1, so this column
    // belongs to Funktion[1].
    const int function2 = 19;  // "2.Funktion"
    // The order of the messages is part of the rule: the question comes first, and only an answer
    // other than "Ja" leads to reading the cell and thus to the refusal. With "Ja" the unreadable
    // text is of no interest and only the question appears.
    const struct {
        int answer;
        std::vector<int> messages;
        bool stays;
    } cases[] = {{IDYES, {kDiscardChanges}, false},
                 {IDNO, {kDiscardChanges, kParseInt}, true},
                 {IDCANCEL, {kDiscardChanges, kParseInt}, true}};
    for (const auto& t : cases) {
        SCOPED_TRACE(t.answer);
        actuator->sensorEntries.clear();
        actuator->sensorEntries.push_back(std::make_unique<CSensorEntry>(input->id, 0, 0, 10, 0));
        actuator->sensorEntries.push_back(std::make_unique<CSensorEntry>(input->id, 1, 0, 10, 0));
        actuator->pendingMask = 0;
        auto editor = Open<CSensorEntryEditor>(*actuator);
        editor->show();
        QApplication::setActiveWindow(editor.get());
        ClickCell(*editor, 1, 1);
        // A second, valid change beside the refused cell. It shows whether a refused close loses
        // or half applies the other edits: the device must still have both entries while the
        // editor's list has one.
        Click(editor.get(), CEntryEditorDlg::kButtonDelete);
        OpenCell(*editor, 0, function2);
        auto* edit = editor->Control<QLineEdit>(CEntryEditorDlg::kEdit);
        ASSERT_TRUE(edit->isVisible());
        edit->setText("12x");
        ui.calls.clear();
        ui.Answer(t.answer);
        Click(editor.get(), CEntryEditorDlg::kButtonClose);
        EXPECT_EQ(ui.MessageIds(), t.messages);
        EXPECT_EQ(editor->isVisible(), t.stays);
        EXPECT_EQ(actuator->sensorEntries.size(), 2u);
        EXPECT_EQ(actuator->pendingMask, 0u);
        if (!t.stays) continue;
        // The message counts rows from 1, so list row 0 is called "Zeile 1".
        EXPECT_EQ(ui.calls.back().text,
                  "2.Funktion, Zeile 1:\nGeben Sie bitte eine ganze Zahl ein.");
        EXPECT_EQ(List(*editor)->rowCount(), 1);  // the deletion is still there
        EXPECT_TRUE(edit->isVisible());
        EXPECT_EQ(edit->text(), "12x");
        EXPECT_EQ(editor->focusWidget(), edit);

        // The same answer is given again, now with a readable number. This time the close goes
        // through and applies both changes together: one entry is left, and its second function is
        // 44.
        edit->setText("44");
        ui.calls.clear();
        ui.Answer(t.answer);
        Click(editor.get(), CEntryEditorDlg::kButtonClose);
        EXPECT_EQ(ui.MessageIds(), std::vector<int>{kDiscardChanges});
        EXPECT_FALSE(editor->isVisible());
        ASSERT_EQ(actuator->sensorEntries.size(), 1u);
        EXPECT_EQ(actuator->sensorEntries[0]->Funktion[1], 44);
        EXPECT_EQ(actuator->pendingMask, loadblocks::kSensorTable);
    }
}

// The entry points to channel 3 of a device with four channels. After the address is changed to a
// device with two, channel 3 would not exist there, so the editor falls back to channel 0, shown
// as "Kanal A", and applies address and channel together.
TEST_F(EntryEditorTest, SensorAddressToADeviceWithFewerChannelsResetsTheChannel) {
    actuator->sensorEntries.push_back(std::make_unique<CSensorEntry>(fourfold->id, 3, 0, 10, 0));
    auto editor = Open<CSensorEntryEditor>(*actuator);
    EXPECT_EQ(editor->windowTitle(), "Sensor-Einträge editieren");
    EXPECT_EQ(List(*editor)->item(0, 2)->text(), " (Kanal 4)");
    Snapshot(editor.get(), "sensor_entry_editor");
    OpenCell(*editor, 0, 1);
    Choose(*editor, "Eingang");
    EXPECT_EQ(List(*editor)->item(0, 1)->text(), "Eingang");
    EXPECT_EQ(List(*editor)->item(0, 2)->text(), " (Kanal A)");
    Click(editor.get(), CEntryEditorDlg::kButtonApply);
    EXPECT_EQ(actuator->sensorEntries[0]->Adress, input->id);
    EXPECT_EQ(actuator->sensorEntries[0]->ChannelSensor, 0u);
    EXPECT_EQ(actuator->pendingMask, loadblocks::kSensorTable);
    // The channel combo then offers the new device's two channels.
    OpenCell(*editor, 0, 2);
    EXPECT_EQ(editor->Control<QComboBox>(CEntryEditorDlg::kCombo)->count(), 2);
}

// A number the field can hold is taken.
TEST_F(EntryEditorTest, NumbersAreTypedAndOnlyNumbersTaken) {
    actuator->sensorEntries.push_back(std::make_unique<CSensorEntry>(input->id, 0, 0, 10, 0));
    auto editor = Open<CSensorEntryEditor>(*actuator);
    const int function2 = 19;  // "2.Funktion"
    ASSERT_EQ(List(*editor)->horizontalHeaderItem(function2)->text(), "2.Funktion");
    // Blanks around the number and a leading plus sign are accepted and do not reach the stored
    // value: " 7 " is kept as 7 and "+8" as 8.
    const struct {
        const char* typed;
        std::int32_t stored;
    } cases[] = {{"33", 33}, {" 7 ", 7}, {"+8", 8}};
    for (const auto& t : cases) {
        SCOPED_TRACE(t.typed);
        OpenCell(*editor, 0, function2);
        auto* edit = editor->Control<QLineEdit>(CEntryEditorDlg::kEdit);
        ASSERT_TRUE(edit->isVisible());
        edit->setText(t.typed);
        // Return is sent to the cell editor itself. It closes the cell and puts the number into
        // the copy; the device gets it only from the click on "Übernehmen" that follows.
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_FALSE(edit->isVisible());
        EXPECT_TRUE(editor->isVisible());  // Enter ends the cell edit, not the editor
        Click(editor.get(), CEntryEditorDlg::kButtonApply);
        EXPECT_EQ(actuator->sensorEntries[0]->Funktion[1], t.stored);
    }
    EXPECT_TRUE(ui.MessageIds().empty());
}

// Text that is no number is refused with a message naming the cell; the cell editor keeps the
// text and the focus, and neither Enter nor "Übernehmen" stores anything until it is corrected.
TEST_F(EntryEditorTest, TextThatIsNoNumberIsRefusedNamingTheCell) {
    actuator->sensorEntries.push_back(std::make_unique<CSensorEntry>(input->id, 0, 0, 10, 0));
    actuator->sensorEntries[0]->Funktion[1] = 33;
    auto editor = Open<CSensorEntryEditor>(*actuator);
    editor->show();
    const int function2 = 19;  // "2.Funktion"
    // Three ways of being no number: letters, nothing at all, and digits followed by a letter. The
    // empty text must not pass as 0, nor "12x" as 12.
    for (const char* typed : {"abc", "", "12x"}) {
        SCOPED_TRACE(typed);
        ui.calls.clear();
        OpenCell(*editor, 0, function2);
        auto* edit = editor->Control<QLineEdit>(CEntryEditorDlg::kEdit);
        ASSERT_TRUE(edit->isVisible());
        edit->setText(typed);
        QTest::keyClick(edit, Qt::Key_Return);
        ASSERT_EQ(ui.MessageIds().size(), 1u);
        EXPECT_EQ(ui.calls.back().text, "2.Funktion, Zeile 1:\nGeben Sie bitte eine ganze Zahl ein.");
        EXPECT_TRUE(edit->isVisible());
        EXPECT_EQ(edit->text(), typed);
        EXPECT_EQ(editor->focusWidget(), edit);
        // Applying tries to take over the open cell first. As that is refused again, the device
        // must keep 33 and the cell must stay open.
        Click(editor.get(), CEntryEditorDlg::kButtonApply);
        EXPECT_TRUE(edit->isVisible());
        EXPECT_EQ(actuator->sensorEntries[0]->Funktion[1], 33);
        edit->setText("44");
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_FALSE(edit->isVisible());
        Click(editor.get(), CEntryEditorDlg::kButtonApply);
        EXPECT_EQ(actuator->sensorEntries[0]->Funktion[1], 44);
        // Puts the device back for the next text. The open editor still has 44 in its own copy, so
        // a fresh one is opened as well; the cell pointer of the old editor is dead from there on
        // and is fetched anew at the top of the loop.
        actuator->sensorEntries[0]->Funktion[1] = 33;
        editor = Open<CSensorEntryEditor>(*actuator);
        editor->show();
    }
}

// The values a dimmer's sensor table keeps of each number cell (function and time in a byte each,
// the first slot's time beside two flags, the others' beside one, the end time in 16 bits, a
// percentage, a speed byte, a flag).
long long HighestKept(const QString& heading) {
    // Takes the part after the last dot: "1.BZ" gives "BZ", and a heading without a dot such as
    // "D-andimmen" is returned whole.
    const QString field = heading.section('.', -1);
    // The only field whose limit depends on the slot, so the slot number at the front of the
    // heading is looked at: "1.BZ" ends at 6, "2.BZ" to "4.BZ" at 12.
    if (field == "BZ") return heading.startsWith("1.") ? 6 : 12;
    if (field == "EZ") return 0xFFFF;
    if (field == "D-Preset") return 100;
    if (field == "D-andimmen") return 1;
    // What is left are the fields of one byte: the receiver's channel, the functions and the
    // speeds.
    return 0xFF;
}

// Every number cell of the sensor editor: letters, a number with a letter in it, two signs, one
// past each end of what the device's table keeps and a decimal are refused naming the cell, the
// cell editor keeping the text and nothing changing; both ends are taken exactly.
TEST_F(EntryEditorTest, EveryNumberCellTakesExactlyWhatItsFieldHoldsOrIsRefusedByName) {
    CComp& dimmer = Place(17, "Dimmer");
    dimmer.swMajor = version_gate::kDimmerTimeFlags;  // with the flags in the time byte: every cell
                                                      // has a place in the device
    dimmer.sensorEntries.push_back(std::make_unique<CSensorEntry>(input->id, 0, 0, 10, 0));
    auto editor = Open<CSensorEntryEditor>(dimmer);
    editor->show();
    QTableWidget* list = List(*editor);
    auto* edit = editor->Control<QLineEdit>(CEntryEditorDlg::kEdit);
    // Types key by key instead of setting the text, so anything that filters keys in the field
    // would show in the comparison before Return. Return is sent only once the field holds exactly
    // the wanted text.
    const auto typeAndEnter = [&](const QString& text) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        ASSERT_EQ(edit->text(), text);
        QTest::keyClick(edit, Qt::Key_Return);
    };
    std::set<QString> names;
    int numberColumns = 0;
    // Starts at 1 because column 0 is the index, which cannot be edited.
    for (int column = 1; column < list->columnCount(); ++column) {
        OpenCell(*editor, 0, column);
        if (!edit->isVisible()) continue;  // a cell chosen from a list
        ++numberColumns;
        const QString heading = list->horizontalHeaderItem(column)->text();
        SCOPED_TRACE(heading.toStdString());
        const long long lowest = 0;
        const long long highest = HighestKept(heading);
        // Remembered before the refused texts are typed; the list has to keep showing it after
        // each of them.
        const QString shown = list->item(0, column)->text();
        // The limits are built from the column's own range. For "1.BZ", with 0 to 6, the numbers
        // tried are -1 and 7; for a field of one byte they are -1 and 256. After a refusal the
        // cell is still open, so the next text is typed without opening it again.
        for (const QString& typed :
             {QString("xyz"), QString("12o4"), QString("+-5"), QString::number(lowest - 1),
              QString::number(highest + 1), QString("1,5")}) {
            SCOPED_TRACE(typed.toStdString());
            ui.calls.clear();
            typeAndEnter(typed);
            ASSERT_EQ(ui.MessageIds().size(), 1u);
            const QString told = QString::fromStdString(ui.calls[0].text);
            const QString name = told.section('\n', 0, 0);
            EXPECT_EQ(name, heading + ", Zeile 1:") << ui.calls[0].text;
            // Collects the names told by the refusals. In the end there must be as many different
            // names as number columns, so no two cells share one.
            names.insert(name);
            EXPECT_TRUE(edit->isVisible());
            EXPECT_EQ(edit->text(), typed);
            EXPECT_EQ(list->item(0, column)->text(), shown);
        }
        EXPECT_FALSE(ApplyEnabled(*editor));  // nothing changed
        for (const long long value : {lowest, highest}) {
            ui.calls.clear();
            typeAndEnter(QString::number(value));
            EXPECT_TRUE(ui.MessageIds().empty());
            EXPECT_FALSE(edit->isVisible());
            EXPECT_EQ(list->item(0, column)->text(), QString::number(value));
            // A number that was taken closes the cell, so it is opened once more for the highest
            // value. After the highest value it stays closed.
            if (value == lowest) OpenCell(*editor, 0, column);
        }
        Click(editor.get(), CEntryEditorDlg::kButtonApply);  // the next column starts unchanged
    }
    // Counted as 1 + 4 * 5 + 1 = 22. A column that stopped opening as a number cell would be
    // skipped by the loop without a word, and this count is what notices it.
    EXPECT_EQ(numberColumns, 22);  // the receiver's channel, 4 slots of 5 values, "D-andimmen"
    EXPECT_EQ(names.size(), 22u);
    // The highest value was typed last in each column and then applied, so the entry must now hold
    // the upper limits. The last slot is looked at, where the start time ends at 12.
    const CSensorEntry& entry = *dimmer.sensorEntries[0];
    EXPECT_EQ(entry.ChannelAktor, 0xFFu);
    EXPECT_EQ(entry.Funktion[3], 0xFF);
    EXPECT_EQ(entry.BZ[3], 12);
    EXPECT_EQ(entry.EZ[3], 0xFFFF);
    EXPECT_EQ(entry.DAndimmen, 1);
}

// A dimmer keeps flags in the upper bits of a slot's time byte: the first slot's start time ends
// at 6, the others' at 12; a larger time is refused by the cell's name and not cut at the load.
TEST_F(EntryEditorTest, ASlotTimeSharingItsByteWithFlagsIsRefusedPastWhatTheByteKeeps) {
    CComp& dimmer = Place(17, "Dimmer");
    dimmer.swMajor = version_gate::kDimmerTimeFlags;
    dimmer.sensorEntries.push_back(std::make_unique<CSensorEntry>(input->id, 0, 0, 10, 0));
    auto editor = Open<CSensorEntryEditor>(dimmer);
    editor->show();
    QTableWidget* list = List(*editor);
    auto* edit = editor->Control<QLineEdit>(CEntryEditorDlg::kEdit);
    // Tries the limit and the number after it: 6 and 7 for the first slot, 12 and 13 for the
    // second. The last case, 25 in the fourth slot, is well past 12 but would fit a whole byte.
    const struct {
        int slot;
        const char* typed;
        bool taken;
    } cases[] = {
        {0, "6", true}, {0, "7", false}, {1, "12", true}, {1, "13", false}, {3, "25", false}};
    for (const auto& t : cases) {
        const QString heading = QString("%1.BZ").arg(t.slot + 1);
        SCOPED_TRACE((heading + " " + t.typed).toStdString());
        int column = 0;
        while (list->horizontalHeaderItem(column)->text() != heading) ++column;
        ui.calls.clear();
        OpenCell(*editor, 0, column);
        ASSERT_TRUE(edit->isVisible());
        edit->setText(t.typed);
        QTest::keyClick(edit, Qt::Key_Return);
        if (t.taken) {
            EXPECT_TRUE(ui.MessageIds().empty());
            Click(editor.get(), CEntryEditorDlg::kButtonApply);
            EXPECT_EQ(dimmer.sensorEntries[0]->BZ[t.slot], QString(t.typed).toInt());
        } else {
            ASSERT_EQ(ui.MessageIds().size(), 1u);
            EXPECT_TRUE(
                QString::fromStdString(ui.calls[0].text).startsWith(heading + ", Zeile 1:\n"))
                << ui.calls[0].text;
            // A refused cell does not close by itself. A valid 0 ends the edit, so that the next
            // case can open its own cell.
            edit->setText("0");
            QTest::keyClick(edit, Qt::Key_Return);
        }
    }
}

// A number the device's sensor table has no place for does not open, and shows what the entry
// holds: a switching actuator keeps no dimming preset, speed or further-dimming flag, a dimmer the
// flag only from the version that keeps flags in the time byte.
TEST_F(EntryEditorTest, ACellTheDevicesTableHasNoPlaceForDoesNotOpen) {
    // The same heading can open for one device and not for another. The flag column shows that the
    // version counts too: for type 17 it is closed at version 0 and open from kDimmerTimeFlags.
    const struct {
        int type;
        int version;
        const char* heading;
        bool opens;
    } cases[] = {
        {16, 0, "1.Funktion", true},
        {16, 0, "4.EZ", true},
        {16, 0, "1.D-Preset", false},
        {16, 0, "2.D-Speed", false},
        {16, 0, "D-andimmen", false},
        {17, 0, "1.D-Preset", true},
        {17, 0, "4.D-Speed", true},
        {17, 0, "D-andimmen", false},
        {17, version_gate::kDimmerTimeFlags, "D-andimmen", true},
        {25, version_gate::kAnalogActuatorTimeFlags, "D-andimmen", true},
        {18, 0, "3.D-Preset", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " v" + std::to_string(c.version) + " " + c.heading);
        CComp& comp = Place(c.type, "Gerät");
        // Set before the editor is opened, as the version helps to decide which cells have a place
        // in the device.
        comp.swMajor = c.version;
        comp.sensorEntries.push_back(std::make_unique<CSensorEntry>(input->id, 0, 0, 10, 0));
        auto editor = Open<CSensorEntryEditor>(comp);
        editor->show();
        QTableWidget* list = List(*editor);
        int column = 0;
        while (column < list->columnCount() &&
               list->horizontalHeaderItem(column)->text() != c.heading)
            ++column;
        // Without this check a heading missing from the table would run on with a column that does
        // not exist.
        ASSERT_LT(column, list->columnCount());
        const QString shown = list->item(0, column)->text();
        OpenCell(*editor, 0, column);
        EXPECT_EQ(editor->Control<QLineEdit>(CEntryEditorDlg::kEdit)->isVisible(), c.opens);
        // Checked beside the visibility: a cell that does not open must not be recorded as the one
        // being edited either.
        EXPECT_EQ(editor->EditColumn() == column, c.opens);
        EXPECT_EQ(list->item(0, column)->text(), shown);
    }
}

TEST_F(EntryEditorTest, OnlyAClickIntoTheSelectedRowOpensACellEditor) {
    actuator->sensorEntries.push_back(std::make_unique<CSensorEntry>(input->id, 0, 0, 10, 0));
    actuator->sensorEntries.push_back(std::make_unique<CSensorEntry>(input->id, 1, 0, 10, 0));
    auto editor = Open<CSensorEntryEditor>(*actuator);
    // The first click selects the row and the second opens the cell. EditRow is -1 as long as no
    // cell is open.
    ClickCell(*editor, 0, 4);
    EXPECT_EQ(editor->EditRow(), -1);
    ClickCell(*editor, 0, 4);
    EXPECT_EQ(editor->EditRow(), 0);
    ClickCell(*editor, 1, 4);  // another row: the editor goes
    EXPECT_EQ(editor->EditRow(), -1);
    EXPECT_FALSE(editor->Control(CEntryEditorDlg::kCombo)->isVisible());
    // Row 1 was selected by the click before, so in another column this click would open a cell;
    // here it does not because the index column is left out.
    ClickCell(*editor, 1, 0);  // "Index" is never edited
    EXPECT_EQ(editor->EditRow(), -1);
}

// An editor torn down while a number cell is typed into (its owner closed, the program ending)
// takes the focus from the cell as it goes: nothing of the half-gone window may run then, and the
// typed text reaches nothing.
TEST_F(EntryEditorTest, AnEditorDestroyedWhileANumberCellIsTypedIntoGoesQuietly) {
    actuator->sensorEntries.push_back(std::make_unique<CSensorEntry>(input->id, 0, 0, 10, 0));
    actuator->sensorEntries[0]->Funktion[1] = 33;
    const int function2 = 19;  // "2.Funktion"
    // One number that would be accepted, one text that is none, and one number too large for the
    // field. They cover both outcomes of reading the cell: the first must not be stored, and the
    // other two must not bring up a message.
    for (const char* typed : {"44", "abc", "300"}) {
        SCOPED_TRACE(typed);
        auto editor = Open<CSensorEntryEditor>(*actuator);
        editor->show();
        editor->activateWindow();
        // The cell loses the focus during destruction only if it really had it, so the window must
        // be active before the cell is opened. The focus is checked below for the same reason.
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
        OpenCell(*editor, 0, function2);
        auto* edit = editor->Control<QLineEdit>(CEntryEditorDlg::kEdit);
        ASSERT_TRUE(edit->hasFocus());
        edit->setText(typed);
        editor.reset();
        EXPECT_TRUE(ui.MessageIds().empty());
        EXPECT_EQ(actuator->sensorEntries[0]->Funktion[1], 33);
        EXPECT_EQ(actuator->pendingMask, 0u);
    }
}

// The target table goes to the device slot by slot: "Übernehmen" marks the slot whose bytes
// changed, and no other. An empty slot marked "Empty" writes the same bytes: no change.
TEST_F(EntryEditorTest, TargetApplyMarksTheSlotWhoseBytesChanged) {
    // Cleared so that a mark found after applying was set by the editor.
    for (const auto& t : fourfold->targetEntries) t->Changed = 0;
    auto editor = Open<CTargetEntryEditor>(*fourfold);
    EXPECT_EQ(editor->windowTitle(), "Target-Einträge editieren");
    ASSERT_EQ(List(*editor)->rowCount(), 4);
    Snapshot(editor.get(), "target_entry_editor");
    OpenCell(*editor, 1, 5);  // "Empty"
    Choose(*editor, "Y");
    Click(editor.get(), CEntryEditorDlg::kButtonApply);
    // The flag is kept in the entry even though nothing is marked for loading: storing an edit and
    // marking a slot are two separate decisions, the second made by comparing bytes.
    EXPECT_EQ(fourfold->targetEntries[1]->Flags, CTargetEntry::kFlagEmpty);
    EXPECT_EQ(fourfold->pendingMask, 0u);
    OpenCell(*editor, 2, 2);  // "AdressTarget"
    Choose(*editor, "Licht");
    Click(editor.get(), CEntryEditorDlg::kButtonApply);
    EXPECT_EQ(fourfold->pendingMask, loadblocks::kTargetTable);
    ASSERT_EQ(fourfold->targetEntries.size(), 4u);
    // Slot 1 was edited too, but only slot 2 got a new target address, so it alone may be marked.
    for (std::size_t slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(fourfold->targetEntries[slot]->Changed, slot == 2 ? 1u : 0u) << "slot " << slot;
    }
    EXPECT_EQ(fourfold->targetEntries[2]->AdressTarget, actuator->id);
}

// Whoever opens an editor (here: on its own, without the plan), what it applies is marked where a
// load would write other bytes and nowhere else: a flag set and put back again marks nothing, the
// flag left set marks exactly the table's block.
TEST_F(EntryEditorTest, ApplyMarksOnlyWhatALoadWouldWriteDifferently) {
    router->routingEntries.push_back(
        std::make_unique<CRoutingEntry>(input->id, 0, actuator->id, actuator->id, 0, 0));
    ASSERT_TRUE(actuator->AddSensorEntry(UiOf(TestServices()), input, 0, 0, 10, 0));
    for (const auto& t : fourfold->targetEntries) t->Changed = 0;
    enum class Table { Routing, Sensor, Target };
    const struct {
        Table table;
        CComp* comp;
        int row;
        int flagColumn;  // "Broadcast", "Resender", "Broadcast"
        std::uint32_t block;
    } cases[] = {
        {Table::Routing, router, 0, 7, loadblocks::kRoutingTable},
        {Table::Sensor, actuator, 0, 4, loadblocks::kSensorTable},
        {Table::Target, fourfold, 1, 4, loadblocks::kTargetTable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block);
        c.comp->pendingMask = 0;
        // Held by the common base class, so that one sequence of steps can be run on all three
        // editors.
        std::unique_ptr<CEntryEditorDlg> editor;
        switch (c.table) {
            case Table::Routing:
                editor = Open<CRoutingEntryEditor>(*c.comp);
                break;
            case Table::Sensor:
                editor = Open<CSensorEntryEditor>(*c.comp);
                break;
            case Table::Target:
                editor = Open<CTargetEntryEditor>(*c.comp);
                break;
        }
        OpenCell(*editor, c.row, c.flagColumn);
        Choose(*editor, "Y");
        OpenCell(*editor, c.row, c.flagColumn);
        Choose(*editor, "N");
        // Two edits were made, so applying is offered although the row is back where it started.
        // Whether anything changed is decided only when applying, by comparing with the device.
        ASSERT_TRUE(ApplyEnabled(*editor));
        Click(editor.get(), CEntryEditorDlg::kButtonApply);
        EXPECT_EQ(c.comp->pendingMask, 0u) << "a flag put back is no change";
        EXPECT_FALSE(editor->ChangedRecord());

        // The same editor goes on after the first apply, so this also shows that a later apply
        // compares with the state the device has now.
        OpenCell(*editor, c.row, c.flagColumn);
        Choose(*editor, "Y");
        Click(editor.get(), CEntryEditorDlg::kButtonApply);
        EXPECT_EQ(c.comp->pendingMask, c.block);
        EXPECT_TRUE(editor->ChangedRecord());
        Click(editor.get(), CEntryEditorDlg::kButtonClose);
    }
    // The target case edited row 1, so slot 1 is the one slot that may carry a mark.
    for (std::size_t slot = 0; slot < fourfold->targetEntries.size(); ++slot) {
        EXPECT_EQ(fourfold->targetEntries[slot]->Changed, slot == 1 ? 1u : 0u) << "slot " << slot;
    }
}

// From the device menu, the routing editor's change takes one undo step and marks the routing
// table alone; an "Übernehmen" that changed nothing takes none and leaves the project unmodified.
TEST_F(EntryEditorTest, ThePlansRoutingEditorTakesAnUndoStepOnlyForAChange) {
    router->routingEntries.push_back(
        std::make_unique<CRoutingEntry>(input->id, 0, actuator->id, actuator->id, 0, 0));
    const struct {
        const char* last;  // the "AdressNext" chosen last
        bool changes;
    } cases[] = {{"Licht", false}, {"Router", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        router->pendingMask = 0;
        // Starts each case from one snapshot and an unmodified document. The undo index then moves
        // by exactly 1 for a real change and by 0 otherwise.
        ClearUndoHistory(TestServices());
        PushUndoSnapshot(TestServices(), true);
        doc->SetModifiedFlag(false);
        const int undoBefore = ModelServicesOf(TestServices()).undoHistory->UndoIndex();
        WhenModal<CRoutingEntryEditor>([&](CRoutingEntryEditor& editor) {
            OpenCell(editor, 0, 3);  // "AdressNext"
            // Both cases go through another address first, so in both there is an edit to apply.
            // "Licht" then returns to the original value, and only "Router" leaves a difference.
            Choose(editor, "Eingang");
            OpenCell(editor, 0, 3);
            Choose(editor, c.last);
            Click(&editor, CEntryEditorDlg::kButtonApply);
            Click(&editor, CEntryEditorDlg::kButtonClose);
        });
        plan->EditRoutingEntries(*router);
        ASSERT_TRUE(seenModal);
        // Cleared for the next round, since a true left over from this one would hide an editor
        // that did not open.
        seenModal = false;
        EXPECT_EQ(router->pendingMask, c.changes ? loadblocks::kRoutingTable : 0u);
        EXPECT_EQ(ModelServicesOf(TestServices()).undoHistory->UndoIndex() - undoBefore, c.changes ? 1 : 0);
        EXPECT_EQ(doc->IsModified(), c.changes);
    }
}

// The push button's table has all its four slots from the start. The button for a new entry must
// add no row and count as no change, so closing asks nothing.
TEST_F(EntryEditorTest, NewEntryOnAFullTableDoesNothing) {
    auto editor = Open<CTargetEntryEditor>(*fourfold);  // four slots of four
    Click(editor.get(), CEntryEditorDlg::kButtonNew);
    EXPECT_EQ(List(*editor)->rowCount(), 4);
    EXPECT_FALSE(ApplyEnabled(*editor));
    Click(editor.get(), CEntryEditorDlg::kButtonClose);
    EXPECT_TRUE(ui.MessageIds().empty());
    EXPECT_EQ(fourfold->pendingMask, 0u);
}

TEST_F(EntryEditorTest, NewRowsAreNumberedAndDeletionRenumbersOnApply) {
    auto editor = Open<CRoutingEntryEditor>(*router);
    Click(editor.get(), CEntryEditorDlg::kButtonNew);
    Click(editor.get(), CEntryEditorDlg::kButtonNew);
    Click(editor.get(), CEntryEditorDlg::kButtonNew);
    QTableWidget* list = List(*editor);
    ASSERT_EQ(list->rowCount(), 3);
    EXPECT_EQ(list->item(2, 0)->text(), "2");
    ClickCell(*editor, 0, 1);
    // The Delete key is sent to the list and not to a cell editor; it removes the selected row
    // just as the delete button does.
    QTest::keyClick(list, Qt::Key_Delete);
    // Of the rows 0, 1 and 2 the first is gone, and the others keep their numbers 1 and 2.
    // Applying renumbers them to 0 and 1.
    EXPECT_EQ(list->item(0, 0)->text(), "1");  // stays until applied
    Click(editor.get(), CEntryEditorDlg::kButtonApply);
    EXPECT_EQ(list->item(0, 0)->text(), "0");
    EXPECT_EQ(list->item(1, 0)->text(), "1");
    EXPECT_EQ(router->routingEntries.size(), 2u);
}

// Removing the last row and applying is a change like any other: the device's table becomes empty
// and is marked, so that the next load carries the removal over.
TEST_F(EntryEditorTest, ApplyingAnEmptyListEmptiesTheTableAndMarksIt) {
    router->routingEntries.push_back(
        std::make_unique<CRoutingEntry>(input->id, 0, actuator->id, 0, 0, 0));
    auto editor = Open<CRoutingEntryEditor>(*router);
    ClickCell(*editor, 0, 1);
    Click(editor.get(), CEntryEditorDlg::kButtonDelete);
    Click(editor.get(), CEntryEditorDlg::kButtonApply);
    EXPECT_TRUE(router->routingEntries.empty());
    EXPECT_EQ(router->pendingMask, loadblocks::kRoutingTable);
}

// A number typed into the open cell is a change, however the window is closed: the close box
// and Escape, which leave the focus in the cell, ask as "Schließen" does, and "Nein" keeps the
// typed number.
TEST_F(EntryEditorTest, ANumberTypedIntoTheOpenCellIsAskedAboutOnEveryClose) {
    const int function2 = 19;  // "2.Funktion"
    enum class Close { Escape, CloseBox, Button };
    // All three ways of closing are combined with both answers, and the outcome may depend on the
    // answer alone.
    for (const Close close : {Close::Escape, Close::CloseBox, Close::Button}) {
        for (const int answer : {IDYES, IDNO}) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(close) << " answer " << answer);
            actuator->sensorEntries.clear();
            actuator->sensorEntries.push_back(
                std::make_unique<CSensorEntry>(input->id, 0, 0, 10, 0));
            actuator->pendingMask = 0;
            auto editor = Open<CSensorEntryEditor>(*actuator);
            editor->show();
            QApplication::setActiveWindow(editor.get());
            OpenCell(*editor, 0, function2);
            auto* edit = editor->Control<QLineEdit>(CEntryEditorDlg::kEdit);
            ASSERT_TRUE(edit->isVisible());
            // Typing replaces the selected text, so the cell holds 44 and not 44 joined to the old
            // number.
            edit->selectAll();
            QTest::keyClicks(edit, "44");
            ui.calls.clear();
            ui.Answer(answer);
            if (close == Close::Escape) QTest::keyClick(edit, Qt::Key_Escape);
            if (close == Close::CloseBox) editor->close();
            if (close == Close::Button) {
                // A mouse click is simulated here instead of calling click(), because a press can
                // move the focus out of the cell before the button acts, while click() leaves the
                // focus where it is.
                QTest::mouseClick(editor->Control<QPushButton>(CEntryEditorDlg::kButtonClose),
                                  Qt::LeftButton);
            }
            EXPECT_EQ(ui.MessageIds(), std::vector<int>{kDiscardChanges});
            EXPECT_FALSE(editor->isVisible());
            const bool kept = answer == IDNO;
            // A new entry's functions start at 0, so 0 means that the typed number did not arrive.
            EXPECT_EQ(actuator->sensorEntries[0]->Funktion[1], kept ? 44 : 0);
            EXPECT_EQ(actuator->pendingMask, kept ? loadblocks::kSensorTable : 0u);
        }
    }
}

}  // namespace

namespace {

// What the list shows of a neighbour's value is what the neighbour entry holds: the values are
// written by the level buttons and "manuell", and a value typed into the list itself would stand
// there as if kept while the table keeps the old one.
TEST_F(LinkQualityDlgTest, TheListShowsOnlyValuesTheNeighbourTableHolds) {
    // The two usual ways to start editing an item in a Qt list: the F2 key and a double click.
    enum class Gesture { EditKey, DoubleClick };
    for (const Gesture gesture : {Gesture::EditKey, Gesture::DoubleClick}) {
        SCOPED_TRACE(static_cast<int>(gesture));
        CLinkQualityDlg dialog;
        InTestProgram(dialog);
        dialog.doc = doc;
        dialog.comp = device;
        dialog.Initialize();
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QTreeWidget* list = List(dialog);
        const QRect first = list->visualItemRect(list->topLevelItem(0));
        // A point 10 pixels into the first row, so the clicks fall on the signal strength in the
        // first column and not on the name.
        const QPoint strength(first.left() + 10, first.center().y());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, strength);
        ASSERT_TRUE(list->topLevelItem(0)->isSelected());
        if (gesture == Gesture::EditKey) QTest::keyClick(list, Qt::Key_F2);
        if (gesture == Gesture::DoubleClick)
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, strength);
        // An editor opened within the list is a line edit below the list's viewport that has the
        // focus. If there is one, 42 is typed into it and the edit ended; if there is none, the
        // block is skipped. The checks that follow are the same for both.
        if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            editor && list->viewport()->isAncestorOf(editor)) {
            editor->selectAll();
            QTest::keyClicks(editor, "42");
            // Leaving the row ends the edit.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->topLevelItem(1)).center());
        }
        EXPECT_EQ(Column(list, 0), (QStringList{QString::number(device->neighbourEntries[0]->Rssi),
                                                QString::number(device->neighbourEntries[1]->Rssi)}))
            << "the list shows a value the table does not hold";
        // The comparison above would also pass if list and table had changed together, so the
        // table is checked against its starting values too.
        EXPECT_EQ(Values(*device), (std::vector<std::int32_t>{55, 90}));
    }
}

// A cell holding a refused number is not left by a click elsewhere: not into another row, nor into
// another cell of its own row, nor by a new entry; the refusal names it, and the cell stays open
// with what was typed, nothing stored.
TEST_F(EntryEditorTest, AClickElsewhereInTheTableKeepsARefusedCellOpen) {
    const int function2 = 19;  // "2.Funktion"
    const int function3 = 24;  // "3.Funktion"
    const struct {
        const char* where;
        int row;
        int column;  // -1: the button "Neuer Eintrag"
    } clicks[] = {{"other row", 1, function2},
                  {"same row, other cell", 0, function3},
                  {"same row, index", 0, 0},
                  {"Neuer Eintrag", 0, -1}};
    for (const auto& click : clicks) {
        // Text with a letter in it, a number one above the byte's limit of 255, and a number whose
        // minus sign is not the ASCII one. The last is why the texts go through fromUtf8.
        for (const char* typed : {"12x", "256", "−5"}) {
            SCOPED_TRACE(testing::Message() << click.where << " after \"" << typed << "\"");
            actuator->sensorEntries.clear();
            actuator->sensorEntries.push_back(std::make_unique<CSensorEntry>(input->id, 0, 0, 10, 0));
            actuator->sensorEntries.push_back(std::make_unique<CSensorEntry>(input->id, 1, 0, 10, 0));
            actuator->pendingMask = 0;
            auto editor = Open<CSensorEntryEditor>(*actuator);
            ASSERT_EQ(List(*editor)->horizontalHeaderItem(function3)->text(), "3.Funktion");
            editor->show();
            QApplication::setActiveWindow(editor.get());
            OpenCell(*editor, 0, function2);
            auto* edit = editor->Control<QLineEdit>(CEntryEditorDlg::kEdit);
            ASSERT_TRUE(edit->isVisible());
            edit->selectAll();
            edit->insert(QString::fromUtf8(typed));  // as pasted
            ui.calls.clear();
            if (click.column < 0) {
                QTest::mouseClick(editor->Control<QPushButton>(CEntryEditorDlg::kButtonNew),
                                  Qt::LeftButton);
            } else {
                // Opening the cell has selected row 0. A click into another cell of that row would
                // therefore normally open it, while a click into row 1 would normally close the
                // open cell; the refusal has to stop both.
                ClickCell(*editor, click.row, click.column);
            }
            ASSERT_FALSE(ui.calls.empty()) << "no refusal";
            // Still two rows, so the click on "Neuer Eintrag" added nothing behind the refused
            // cell.
            EXPECT_EQ(List(*editor)->rowCount(), 2);
            // Searching backwards from position 0 finds the text only at the very beginning, so
            // the message has to start with the name of the cell.
            EXPECT_EQ(ui.calls.front().text.rfind("2.Funktion, Zeile 1", 0), 0u) << ui.calls.front().text;
            EXPECT_TRUE(edit->isVisible()) << "the refused cell was closed";
            EXPECT_EQ(edit->text(), QString::fromUtf8(typed));
            EXPECT_EQ(editor->EditRow(), 0);
            EXPECT_EQ(editor->EditColumn(), function2);
            EXPECT_EQ(actuator->sensorEntries[0]->Funktion[1], 0);
            EXPECT_EQ(actuator->pendingMask, 0u);
            // "Ja" is needed to get rid of the window, because any other answer would keep it open
            // on the refused cell. The next round builds new entries and a new editor.
            ui.Answer(IDYES);
            editor->close();
        }
    }
}

}  // namespace
