// The entry editors (routing, sensor and target entries) of a device read in from the simulated
// gateway: every number cell of the first row gets each probe typed (the cell opened by a click
// into its selected row, left by Enter), "Übernehmen" clicked, the table loaded through
// "Änderungen laden..." and the device read in again. The editor opened on the device read back
// shows exactly the test's own reading of the typed text in that cell; or the cell refused it,
// naming the cell and a range, whose ends (and a unit past them) are typed next: a range past what
// the device keeps fails at the device. The probes of a round, one for each cell, go to the device
// in one load.

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <set>
#include <tuple>

#include "DeviceValueFixture.h"
#include "app/PlanListCtrl.h"
#include "app/RoutingEntryEditors.h"
#include "routing/EntryTableEdit.h"
#include "support/qt/EntryEditorCells.h"

namespace table_entry_value_test {

namespace {

using namespace devicevalue;

constexpr int kDiscardChanges = 48550;

enum class Table { Routing, Sensor, Target };

const char* TableName(Table table) {
    switch (table) {
        case Table::Routing:
            return "Routing-Einträge editieren";
        case Table::Sensor:
            return "Sensor-Einträge editieren";
        case Table::Target:
            return "Target-Einträge editieren";
    }
    return "";
}

// A number cell of the first row, its probes and what it took in the round.
struct Cell {
    int column = 0;
    QString name;  // as a refusal names it
    QStringList probes;
    qsizetype next = 0;
    std::set<QString> offered;
    std::optional<QString> taken;
    bool opens = true;
};

class TableEntryValue : public DeviceValueFixture,
                        public ::testing::WithParamInterface<std::tuple<Table, int>>,
                        protected EntryEditorCells {
protected:
    std::unique_ptr<EntryTableEdit> EditOf(Table table, CComp& comp) const {
        switch (table) {
            case Table::Routing:
                return comp.HasRoutingTable() ? MakeRoutingEntryEdit(*doc, comp) : nullptr;
            case Table::Sensor:
                return comp.HasSensorTable() ? MakeSensorEntryEdit(*doc, comp) : nullptr;
            case Table::Target:
                return MakeTargetEntryEdit(*doc, comp);
        }
        return nullptr;
    }

    // The editor as the plan opens it (the routing entries from the device's menu; the sensor
    // and target entries, which no menu offers, as their window), `act` on it once it is up, and
    // closed with its button; changes left unapplied are discarded.
    bool RunEditor(Table table, const std::function<void(CEntryEditorDlg&)>& act) {
        CComp* comp = Device();
        if (!comp) return false;
        bool up = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* editor = qobject_cast<CEntryEditorDlg*>(QApplication::activeModalWidget());
            if (!editor || up) return;
            up = true;
            QApplication::setActiveWindow(editor);
            act(*editor);
            ui.onMessage = [this](const ScriptedUi::Call& call) {
                if (call.stringId == kDiscardChanges) ui.answers.push_front(IDYES);
            };
            if (editor->isVisible())
                editor->Control<QPushButton>(CEntryEditorDlg::kButtonClose)->click();
            ui.onMessage = {};
            EXPECT_FALSE(editor->isVisible()) << "the editor does not close";
            if (editor->isVisible()) editor->QDialog::reject();
        });
        poll.start(0);
        if (table == Table::Routing) {
            plan->EditRoutingEntries(*comp);
        } else {
            std::unique_ptr<CEntryEditorDlg> editor;
            if (table == Table::Sensor) {
                editor = std::make_unique<CSensorEntryEditor>(app->Frame());
            } else {
                editor = std::make_unique<CTargetEntryEditor>(app->Frame());
            }
            editor->doc = doc;
            editor->comp = comp;
            editor->DoModal();
        }
        poll.stop();
        return up;
    }

    // The first row, made by "Neu" on an empty table.
    static bool FirstRow(CEntryEditorDlg& editor) {
        if (List(editor)->rowCount() == 0)
            QTest::mouseClick(editor.Control<QPushButton>(CEntryEditorDlg::kButtonNew),
                              Qt::LeftButton);
        return List(editor)->rowCount() > 0;
    }

    static QString CellText(CEntryEditorDlg& editor, int column) {
        const QTableWidgetItem* item = List(editor)->item(0, column);
        return item ? item->text() : QString();
    }

    // Types into the cell and leaves it by Enter: the refusal's text, or none when taken. A
    // refused cell gets back what it showed, so that the row's other cells go on. A cell that
    // does not open takes nothing: it shows what the device gave back, not what was typed.
    QString TypeIntoCell(CEntryEditorDlg& editor, Cell& cell, const QString& probe) {
        const int column = cell.column;
        const QString before = CellText(editor, column);
        OpenCell(editor, 0, column);
        auto* edit = editor.Control<QLineEdit>(CEntryEditorDlg::kEdit);
        if (!edit->isVisible()) {
            cell.opens = false;
            return {};
        }
        ui.calls.clear();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, probe);
        QTest::keyClick(edit, Qt::Key_Return);
        QString refusal;
        for (const auto& call : ui.calls) {
            if (call.kind == "message" && refusal.isEmpty())
                refusal = QString::fromStdString(call.text);
        }
        if (refusal.isEmpty() && !edit->isVisible()) return {};
        if (refusal.isEmpty()) refusal = QStringLiteral("(refused without a word)");
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, before);
        QTest::keyClick(edit, Qt::Key_Return);
        return refusal;
    }

    // The string of the first message the last typing brought.
    int FirstMessageId() const {
        for (const auto& call : ui.calls) {
            if (call.kind == "message") return call.stringId;
        }
        return 0;
    }

    void ExpectRefusal(Cell& cell, const QString& probe, const QString& refusal) {
        const std::string what = cell.name.toStdString() + " <- \"" + probe.toStdString() + "\"";
        EXPECT_TRUE(numbersweep::Named(refusal, cell.name))
            << what << ": the refusal names no cell of its own: " << refusal.toStdString();
        const auto range = NamedRange(refusal);
        EXPECT_TRUE(range || AsksForWholeNumber(FirstMessageId(), probe))
            << what << ": the refusal names no range: " << refusal.toStdString();
        EXPECT_FALSE(cell.offered.count(probe))
            << what << ": refuses an end an earlier refusal named: " << refusal.toStdString();
        if (!range) return;
        const std::optional<std::string> typed = numbersweep::ExactDecimal(probe);
        EXPECT_FALSE(typed && (typed == numbersweep::ExactDecimal(range->first) ||
                               typed == numbersweep::ExactDecimal(range->second)))
            << what << ": refused what it names: " << refusal.toStdString();
        const QStringList more = OfferedProbes(refusal, 0);
        for (qsizetype i = 0; i < more.size(); ++i) {
            if (more[i].isEmpty()) continue;
            if (i < 2) cell.offered.insert(more[i]);
            if (!cell.probes.contains(more[i])) cell.probes << more[i];
        }
    }

    // One round: the next probe of each cell typed until one is taken, then "Übernehmen".
    bool TypeRound(Table table, std::vector<Cell>& cells) {
        bool any = false;
        const bool opened = RunEditor(table, [&](CEntryEditorDlg& editor) {
            if (!FirstRow(editor)) return;
            for (Cell& cell : cells) {
                cell.taken.reset();
                for (; cell.opens && cell.next < cell.probes.size() && !cell.taken; ++cell.next) {
                    const QString probe = cell.probes[cell.next];
                    const QString refusal = TypeIntoCell(editor, cell, probe);
                    if (!cell.opens) {
                        std::cout << "[ LEFT OUT ] " << TableName(table) << ": "
                                  << cell.name.toStdString()
                                  << " does not open: the device's table has no place for it\n";
                    } else if (refusal.isEmpty()) {
                        cell.taken = probe;
                    } else {
                        ExpectRefusal(cell, probe, refusal);
                    }
                }
                any = any || cell.taken;
            }
            if (!any) return;
            auto* apply = editor.Control<QPushButton>(CEntryEditorDlg::kButtonApply);
            QTest::mouseClick(apply, Qt::LeftButton);
            EXPECT_TRUE(editor.Applied()) << "\"Übernehmen\" did not take the row";
        });
        EXPECT_TRUE(opened) << TableName(table) << " did not open";
        return opened && any;
    }

    // What each cell that took a value shows on the device read back.
    void ExpectDeviceGivesBack(Table table, const std::vector<Cell>& cells) {
        std::vector<QString> shown(cells.size());
        RunEditor(table, [&](CEntryEditorDlg& editor) {
            for (std::size_t i = 0; i < cells.size(); ++i) {
                if (List(editor)->rowCount() > 0) shown[i] = CellText(editor, cells[i].column);
            }
        });
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (!cells[i].taken) continue;
            const std::optional<std::string> must = numbersweep::MustStore(*cells[i].taken);
            EXPECT_TRUE(must && must == numbersweep::ExactDecimal(shown[i]))
                << TableName(table) << ": " << cells[i].name.toStdString() << " <- \""
                << cells[i].taken->toStdString() << "\" comes back from the device as \""
                << shown[i].toStdString() << "\"";
        }
    }
};

TEST_P(TableEntryValue, EveryNumberCellReachesTheDeviceOrIsRefusedByName) {
    const auto [table, type] = GetParam();
    const int version = roundtrip::LayoutVersions(type).back();
    const std::string what = std::string(TableName(table)) + ", type " + std::to_string(type) +
                             " version " + std::to_string(version);
    SCOPED_TRACE(what);
    if (!Prepare(type, version)) return;
    const std::unique_ptr<EntryTableEdit> edit = EditOf(table, *Device());
    std::vector<Cell> cells;
    for (int c = 0; edit && c < edit->ColumnCount(); ++c) {
        if (edit->Kind(c) != EntryCellKind::Number) continue;
        const QString heading = QString::fromStdString(edit->Heading(c));
        cells.push_back({c, QStringLiteral("%1, Zeile 1").arg(heading), Probes(), 0, {}, {}});
    }
    if (cells.empty()) {
        std::cout << "[ SWEPT ] " << what << ": no number cells\n";
        Discard();
        return;
    }
    int loads = 0;
    while (TypeRound(table, cells)) {
        LoadAndReadBack();
        ++loads;
        ExpectDeviceGivesBack(table, cells);
        Restore();
        if (HasFailure() && loads > 2) break;  // the fault is shown; each load costs a read-in
    }
    std::cout << "[ SWEPT ] " << what << ": " << cells.size() << " number cells, " << loads
              << " loads\n";
    Discard();
}

// Each table of each type of the type table the read-in takes; a type without the table has
// nothing to walk.
std::vector<std::tuple<Table, int>> Tables() {
    std::vector<std::tuple<Table, int>> out;
    for (const Table table : {Table::Routing, Table::Sensor, Table::Target}) {
        for (const int type : roundtrip::SweptTypes()) out.emplace_back(table, type);
    }
    return out;
}

std::string ParamName(Table table, int type) {
    const char* const names[] = {"Routing", "Sensor", "Target"};
    return std::string(names[static_cast<int>(table)]) + "Type" + std::to_string(type);
}

INSTANTIATE_TEST_SUITE_P(EveryTable, TableEntryValue, ::testing::ValuesIn(Tables()),
                         [](const ::testing::TestParamInfo<std::tuple<Table, int>>& info) {
                             return ParamName(std::get<0>(info.param), std::get<1>(info.param));
                         });

}  // namespace

}  // namespace table_entry_value_test
