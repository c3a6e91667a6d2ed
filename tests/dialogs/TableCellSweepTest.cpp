// The table editors' cells typed into as a user does: a cell's editor exists only while the cell is
// edited, so each text is typed into a cell opened by a click into its selected row, the cell left
// by Enter, Tab or not at all, and the window closed by its button, its close box or Escape with
// "Nein" to "Änderungen verwerfen?". Every table and cell change made before must then be in the
// device's table, with the typed number as the sweep reads it; or the window refuses the number by
// the cell's name and stays open on that cell with every change still in it, and nothing stored.
// The choice cells (addresses, channels, flags) are opened and left without another choice, every
// way, on values the project's devices do not name: nothing the user did not change is stored.

#include <set>
#include <tuple>

#include <QAbstractItemView>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>

#include "app/RoutingEntryEditors.h"
#include "model/LoadBlocks.h"
#include "model/ZinkoDoc.h"
#include "platform/Archive.h"
#include "routing/EntryTableEdit.h"
#include "support/TypeTable.h"
#include "support/qt/EntryEditorCells.h"
#include "support/qt/NumberFieldSweep.h"
#include "support/qt/SheetFixture.h"
#include "support/qt/SweepShares.h"
#include "ui/Commands.h"

namespace table_cell_sweep_test {

namespace {

using namespace devdlg;

constexpr int kDiscardChanges = 48550;
constexpr int kAddressColumn = 1;  // "Adress"
constexpr const char* kSenderName = "Taster";

enum class Finish { Enter, Tab, None };
enum class Close { Button, CloseBox, Escape };

// The stored sets a table is swept in: as placed, a device read in with all zeros, and one read in
// with bytes between the steps of the controls.
const untouched::StoredSet& SweptSet(int index) {
    static const std::vector<untouched::StoredSet> sets = {
        untouched::StoredSets()[0], untouched::StoredSets()[1],
        untouched::ReadInFilled("between", 0x79)};
    return sets[index];
}

// The field of a sensor entry that a number column shows, read by the sweep itself from the
// column's heading; nothing for a column that is no number.
std::optional<long long> KeptNumber(const CSensorEntry& e, const QString& heading) {
    if (heading == "ChannelAktor") return e.ChannelAktor;
    if (heading == "D-andimmen") return e.DAndimmen;
    bool slotRead = false;
    const int slot = heading.section('.', 0, 0).toInt(&slotRead) - 1;
    if (!slotRead || slot < 0 || slot >= CSensorEntry::kSlots) return std::nullopt;
    const QString field = heading.section('.', 1);
    if (field == "Funktion") return e.Funktion[slot];
    if (field == "BZ") return e.BZ[slot];
    if (field == "EZ") return e.EZ[slot];
    if (field == "D-Preset") return e.DPreset[slot];
    if (field == "D-Speed") return e.DSpeed[slot];
    return std::nullopt;
}

class TableCellSweep : public SheetFixture,
                       public ::testing::WithParamInterface<int>,
                       protected EntryEditorCells {
protected:
    CComp* Comp() { return doc->FindCompById(compId_); }

    std::vector<std::uint8_t> Stored() { return numbersweep::RecordAndMarks(Comp()); }

    CComp& PlaceSwept(int type, int version, const untouched::StoredSet& set) {
        if (!sensorId_) sensorId_ = Place(2, kSenderName).id;
        CComp& comp = Place(type, "Gerät");
        comp.swMajor = version;
        comp.AppendSensorEntry(sensorId_, 0, 0);
        set.make(comp);
        comp.pendingMask = 0;
        compId_ = comp.id;
        original_ = std::make_unique<CComp>(comp);
        return comp;
    }

    void Restore() {
        Comp()->CopyFrom(*original_, true);
        Comp()->pendingMask = 0;
    }

    // Runs the editor as a modal window and `act` on it once it is up.
    template <class Editor>
    void RunEditor(const std::function<void(CEntryEditorDlg&)>& act) {
        bool up = false;
        std::function<void()> look = [&] {
            auto* editor = qobject_cast<CEntryEditorDlg*>(QApplication::activeModalWidget());
            if (!editor) {
                Soon(look, 2);
                return;
            }
            up = true;
            QApplication::setActiveWindow(editor);
            act(*editor);
            // Whatever the act left open is discarded.
            ui.onMessage = {};
            if (editor->isVisible()) {
                ui.answers.clear();
                ui.onMessage = [this](const ScriptedUi::Call& call) {
                    if (call.stringId == kDiscardChanges) ui.answers.push_front(IDYES);
                };
                editor->Control<QPushButton>(CEntryEditorDlg::kButtonClose)->click();
                ui.onMessage = {};
            }
            EXPECT_FALSE(editor->isVisible()) << "the editor does not close";
            if (editor->isVisible()) editor->QDialog::reject();
        };
        Soon(look);
        Editor editor(app->Frame());
        editor.doc = doc;
        editor.comp = Comp();
        editor.DoModal();
        ASSERT_TRUE(up) << "the editor did not open";
    }

    // A change of the table the close must keep and the device must learn: a new entry naming
    // the sweep's push button, or on a full table the last one deleted. (A new row left without
    // a sender lies behind the end of the device's table and may write nothing it does not hold
    // already.) The rows the table has afterwards; -1 when neither is possible.
    static int ChangeRows(CEntryEditorDlg& editor) {
        QTableWidget* list = List(editor);
        const int rows = list->rowCount();
        editor.Control<QPushButton>(CEntryEditorDlg::kButtonNew)->click();
        if (list->rowCount() != rows) {
            OpenCell(editor, rows, kAddressColumn);
            auto* combo = editor.Control<QComboBox>(CEntryEditorDlg::kCombo);
            const int sender = combo->findText(kSenderName);
            EXPECT_GE(sender, 0) << "the push button is not offered as a sender";
            combo->setCurrentIndex(sender);
            emit combo->activated(sender);
            return list->rowCount();
        }
        if (rows < 2) return -1;
        ClickCell(editor, rows - 1, 0);
        editor.Control<QPushButton>(CEntryEditorDlg::kButtonDelete)->click();
        return list->rowCount() == rows - 1 ? rows - 1 : -1;
    }

    void CloseWindow(CEntryEditorDlg& editor, Close close) {
        switch (close) {
            case Close::Button:
                QTest::mouseClick(editor.Control<QPushButton>(CEntryEditorDlg::kButtonClose),
                                  Qt::LeftButton);
                break;
            case Close::CloseBox:
                editor.close();
                break;
            case Close::Escape:
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                            : static_cast<QWidget*>(&editor),
                                Qt::Key_Escape);
                break;
        }
    }

    // "Nein" to the question on closing; every other message gets its first button.
    void AnswerNeinToTheQuestion() {
        ui.onMessage = [this](const ScriptedUi::Call& call) {
            if (call.stringId == kDiscardChanges) ui.answers.push_front(IDNO);
        };
    }

    QStringList Refusals() const {
        QStringList texts;
        for (const auto& call : ui.calls) {
            if (call.kind == "message" && call.stringId != kDiscardChanges)
                texts << QString::fromStdString(call.text);
        }
        return texts;
    }

    // The number columns of the device's sensor table and what each keeps, as the editor offers
    // them: a device whose columns keep what another's do is swept once.
    static QString Signature(const EntryTableEdit& edit) {
        QString signature;
        for (int c = 0; c < edit.ColumnCount(); ++c) {
            if (edit.Kind(c) != EntryCellKind::Number) continue;
            const EntryRange r = edit.Range(c);
            signature += QStringLiteral("%1 %2..%3;")
                             .arg(QString::fromStdString(edit.Heading(c)))
                             .arg(r.lowest)
                             .arg(r.highest);
        }
        return signature;
    }

    // Types each probe into the cell in an opening of its own, after a change of the table.
    void SweepCell(int column, const QString& heading) {
        const std::vector<std::uint8_t> original = Stored();
        QStringList probes = numbersweep::FixedProbes();
        probes << numbersweep::FinerProbes(
            QString::number(*KeptNumber(*Comp()->sensorEntries[0], heading)));
        std::set<QString> tried;
        for (int i = 0; i < probes.size(); ++i) {
            const QString probe = probes[i];
            if (!tried.insert(probe).second) continue;
            const auto finish = static_cast<Finish>(i % 3);
            const auto close = static_cast<Close>((i / 3) % 3);
            const std::string what =
                QStringLiteral("%1 <- \"%2\", finish %3, close %4")
                    .arg(heading, probe)
                    .arg(static_cast<int>(finish))
                    .arg(static_cast<int>(close))
                    .toStdString();
            SCOPED_TRACE(what);
            QString refusal;
            RunEditor<CSensorEntryEditor>([&](CEntryEditorDlg& editor) {
                refusal = TypeAndClose(editor, column, heading, probe, finish, close, original);
            });
            ui.onMessage = {};
            for (const QString& more : numbersweep::RangeProbes(refusal, 0)) {
                if (!more.isEmpty() && !probes.contains(more)) probes << more;
            }
            if (Stored() != original) Restore();
            ASSERT_EQ(untouched::FirstDifference(original, Stored()), "");
        }
    }

    // One probe: the refusal's text when the window refused it.
    QString TypeAndClose(CEntryEditorDlg& editor, int column, const QString& heading,
                         const QString& probe, Finish finish, Close close,
                         const std::vector<std::uint8_t>& original) {
        const int rows = ChangeRows(editor);
        OpenCell(editor, 0, column);
        auto* edit = editor.Control<QLineEdit>(CEntryEditorDlg::kEdit);
        EXPECT_TRUE(edit->isVisible()) << "no editor over the cell";
        if (!edit->isVisible()) return {};
        const QString name = QStringLiteral("%1, Zeile 1").arg(heading);
        ui.calls.clear();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, probe);
        EXPECT_EQ(edit->text(), probe) << "typing was not kept as typed";
        if (finish == Finish::Enter) QTest::keyClick(edit, Qt::Key_Return);
        if (finish == Finish::Tab) QTest::keyClick(edit, Qt::Key_Tab);
        for (const QString& message : Refusals()) {
            EXPECT_TRUE(numbersweep::Named(message, name))
                << "message on leaving the cell: " << message.toStdString();
            EXPECT_EQ(edit->text(), probe) << "the message took away what was typed";
        }
        AnswerNeinToTheQuestion();
        CloseWindow(editor, close);
        EXPECT_EQ(ui.CountMessages(kDiscardChanges), 1) << "closing did not ask";
        const QStringList refusals = Refusals();
        if (editor.isVisible()) {
            // Refused: on the cell, with what was typed and every change, nothing stored.
            EXPECT_FALSE(refusals.isEmpty()) << "the window stayed open without a word";
            for (const QString& message : refusals) {
                EXPECT_TRUE(numbersweep::Named(message, name)) << message.toStdString();
            }
            EXPECT_TRUE(edit->isVisible()) << "the refused cell was closed";
            EXPECT_EQ(edit->text(), probe);
            EXPECT_EQ(editor.focusWidget(), edit);
            EXPECT_EQ(editor.EditRow(), 0);
            EXPECT_EQ(editor.EditColumn(), column);
            if (rows >= 0) {
                EXPECT_EQ(List(editor)->rowCount(), rows) << "a change was lost";
            }
            EXPECT_EQ(untouched::FirstDifference(original, Stored()), "") << "refused but stored";
            const std::optional<std::string> typed = numbersweep::ExactDecimal(probe);
            if (const auto range = numbersweep::NamedRange(refusals.value(0))) {
                EXPECT_FALSE(typed && (typed == numbersweep::ExactDecimal(range->first) ||
                                       typed == numbersweep::ExactDecimal(range->second)))
                    << "refused an end of the range it names";
            }
            return refusals.value(0);
        }
        // Taken: the table as the user left it, with the typed number.
        EXPECT_TRUE(refusals.isEmpty()) << "taken after a refusal: " << refusals.join("|").toStdString();
        CComp* comp = Comp();
        if (rows >= 0) {
            EXPECT_EQ(static_cast<int>(comp->sensorEntries.size()), rows);
        }
        const std::optional<std::string> must = numbersweep::MustStore(probe);
        const long long kept = *KeptNumber(*comp->sensorEntries[0], heading);
        // The table is marked where it changed: no rows changed and the number it held typed
        // again is no change.
        const bool changed = rows >= 0 || original_->sensorEntries.empty() ||
                             kept != *KeptNumber(*original_->sensorEntries[0], heading);
        EXPECT_EQ(comp->pendingMask & loadblocks::kSensorTable,
                  changed ? loadblocks::kSensorTable : 0u)
            << (changed ? "not marked for loading" : "marked without a change");
        EXPECT_TRUE(must && must == numbersweep::ExactDecimal(QString::number(kept)))
            << "stored as " << kept;
        return {};
    }

    std::uint32_t sensorId_ = 0;
    std::uint32_t compId_ = 0;
    std::unique_ptr<CComp> original_;
};

// Every number cell of the sensor table of every kind of device whose cells keep something other
// than the kinds before, at each version where that changes, in each stored set. Each stored set
// is walked in shares, each its own test: a share takes every n-th table of its own kind of cells.
constexpr int kTableCellShares = 4;

TEST_P(TableCellSweep, EveryNumberCellKeepsTheTypedNumberOrStaysOpenOnIt) {
    const untouched::StoredSet& set = SweptSet(GetParam() / kTableCellShares);
    const int share = GetParam() % kTableCellShares;
    std::set<QString> swept;
    int walked = 0;
    for (const int type : typetable::NamedTypes()) {
        for (int version : untouched::SweptVersions()) {
            CComp& comp = PlaceSwept(type, version, set);
            const auto edit = comp.HasSensorTable() ? MakeSensorEntryEdit(*doc, comp) : nullptr;
            if (!edit || comp.sensorEntries.empty() || Signature(*edit).isEmpty() ||
                !swept.insert(Signature(*edit)).second) {
                std::erase_if(doc->comps, [this](const auto& c) { return c->id == compId_; });
                continue;
            }
            if (!sweepshares::InShare(walked++, share, kTableCellShares)) {
                std::erase_if(doc->comps, [this](const auto& c) { return c->id == compId_; });
                continue;
            }
            SCOPED_TRACE("type " + std::to_string(type) + " version " + std::to_string(version) +
                         " " + set.name);
            for (int column = 0; column < edit->ColumnCount(); ++column) {
                // A number the device's table has no place for does not open.
                if (edit->Kind(column) != EntryCellKind::Number || !edit->Editable(column))
                    continue;
                const QString heading = QString::fromStdString(edit->Heading(column));
                ASSERT_TRUE(KeptNumber(*comp.sensorEntries[0], heading)) << heading.toStdString();
                SweepCell(column, heading);
            }
            std::erase_if(doc->comps, [this](const auto& c) { return c->id == compId_; });
        }
    }
    EXPECT_FALSE(swept.empty());
}

INSTANTIATE_TEST_SUITE_P(StoredSets, TableCellSweep, ::testing::Range(0, 3 * kTableCellShares),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return SweptSet(info.param / kTableCellShares).name + "_share" +
                                    std::to_string(info.param % kTableCellShares);
                         });

// --- choice cells ------------------------------------------------------------------------------

// How the user leaves a cell's list without choosing another value.
enum class Leave { PopupEscape, PopupEnter, ClosedEnter, ClosedEscape, Tab, OtherRow };

constexpr Leave kLeaves[] = {Leave::PopupEscape,  Leave::PopupEnter, Leave::ClosedEnter,
                             Leave::ClosedEscape, Leave::Tab,        Leave::OtherRow};

enum class Table { Routing, Sensor, Target };

constexpr std::uint32_t kGateway = 128;
constexpr std::uint32_t kGone = 999999;  // a device no longer in the project
constexpr std::uint32_t kTheSensor = 1;  // stands for the sweep's two-channel push button

// What every address and every channel field of the edited entry holds.
struct HeldValue {
    const char* what;
    std::uint32_t address;
    std::uint32_t channel;
};

constexpr HeldValue kHeldValues[] = {
    {"alle", 0, 0},
    {"alle, channel 3", 0, 3},
    {"Gateway", kGateway, 0},
    {"Gateway, channel 1", kGateway, 1},
    {"a device not in the project", kGone, 2},
    {"the push button, channel B", kTheSensor, 1},
    {"the push button, a channel it lacks", kTheSensor, 5},
};

// An entry's address, channel and flag cells, each opened and left every way without choosing
// another value, then the window closed with "Nein": the project's record and what is marked for
// loading stay as they were, and each list opens on what its cell shows.
class ChoiceCellSweep : public SheetFixture, protected EntryEditorCells {
protected:
    std::vector<std::uint8_t> Stored() { return numbersweep::RecordAndMarks(holder_); }

    void PlaceFor(Table table) {
        sensor_ = &Place(2, "Taster");
        holder_ = &Place(table == Table::Routing ? 52 : table == Table::Sensor ? 16 : 2, "Gerät");
    }

    // Two entries: the one swept, whose fields hold the value, and one to click into.
    void Fill(Table table, const HeldValue& held) {
        const std::uint32_t a = held.address == kTheSensor ? sensor_->id : held.address;
        const std::uint32_t ch = held.channel;
        switch (table) {
            case Table::Routing:
                holder_->routingEntries.clear();
                holder_->routingEntries.push_back(
                    std::make_unique<CRoutingEntry>(a, ch, a, a, ch, 5));
                holder_->routingEntries.push_back(
                    std::make_unique<CRoutingEntry>(a, 0, a, a, 0, 0));
                break;
            case Table::Sensor:
                holder_->sensorEntries.clear();
                holder_->sensorEntries.push_back(std::make_unique<CSensorEntry>(a, ch, 0, 10, 0));
                holder_->sensorEntries.push_back(std::make_unique<CSensorEntry>(a, 0, 0, 10, 0));
                break;
            case Table::Target:
                holder_->targetEntries.clear();
                holder_->targetEntries.push_back(std::make_unique<CTargetEntry>(a, a, ch, 2));
                holder_->targetEntries.push_back(std::make_unique<CTargetEntry>(a, a, 0, 0));
                break;
        }
        holder_->pendingMask = 0;
    }

    std::unique_ptr<EntryTableEdit> Columns(Table table) {
        switch (table) {
            case Table::Routing:
                return MakeRoutingEntryEdit(*doc, *holder_);
            case Table::Sensor:
                return MakeSensorEntryEdit(*doc, *holder_);
            case Table::Target:
                break;
        }
        return MakeTargetEntryEdit(*doc, *holder_);
    }

    std::unique_ptr<CEntryEditorDlg> Open(Table table) {
        std::unique_ptr<CEntryEditorDlg> editor;
        switch (table) {
            case Table::Routing:
                editor = std::make_unique<CRoutingEntryEditor>();
                break;
            case Table::Sensor:
                editor = std::make_unique<CSensorEntryEditor>();
                break;
            case Table::Target:
                editor = std::make_unique<CTargetEntryEditor>();
                break;
        }
        InTestProgram(*editor);
        editor->doc = doc;
        editor->comp = holder_;
        editor->Create();
        QApplication::setActiveWindow(editor.get());
        return editor;
    }

    static void LeaveList(CEntryEditorDlg& editor, QComboBox* combo, int column, Leave leave) {
        switch (leave) {
            case Leave::PopupEscape:
            case Leave::PopupEnter:
                combo->showPopup();
                QTest::keyClick(combo->view(),
                                leave == Leave::PopupEnter ? Qt::Key_Return : Qt::Key_Escape);
                combo->hidePopup();
                break;
            case Leave::ClosedEnter:
                QTest::keyClick(combo, Qt::Key_Return);
                break;
            case Leave::ClosedEscape:
                QTest::keyClick(combo, Qt::Key_Escape);
                break;
            case Leave::Tab:
                QTest::keyClick(combo, Qt::Key_Tab);
                break;
            case Leave::OtherRow:
                ClickCell(editor, 1, column);
                break;
        }
    }

    void SweepCell(Table table, const HeldValue& held, int column, Leave leave) {
        Fill(table, held);
        const std::vector<std::uint8_t> original = Stored();
        auto editor = Open(table);
        const QString shown = List(*editor)->item(0, column)->text();
        OpenCell(*editor, 0, column);
        auto* combo = editor->Control<QComboBox>(CEntryEditorDlg::kCombo);
        ASSERT_TRUE(combo->isVisible()) << "no list over the cell";
        EXPECT_GE(combo->currentIndex(), 0) << "the list does not offer the cell's value";
        EXPECT_EQ(combo->currentText(), shown) << "the list opens on another value";
        LeaveList(*editor, combo, column, leave);
        if (editor->isVisible()) {
            EXPECT_EQ(List(*editor)->item(0, column)->text(), shown);
            ui.Answer(IDNO);
            editor->Control<QPushButton>(CEntryEditorDlg::kButtonClose)->click();
            ui.answers.clear();
        }
        EXPECT_FALSE(editor->isVisible()) << "the window stayed open";
        EXPECT_EQ(untouched::FirstDifference(original, Stored()), "");
        EXPECT_EQ(ui.CountMessages(kDiscardChanges), 0) << "asked about a change nobody made";
        ui.calls.clear();
    }

    void SweepTable(Table table) {
        PlaceFor(table);
        const auto edit = Columns(table);
        for (int column = 0; column < edit->ColumnCount(); ++column) {
            const EntryCellKind kind = edit->Kind(column);
            if (kind == EntryCellKind::Index || kind == EntryCellKind::Number) continue;
            for (const HeldValue& held : kHeldValues) {
                for (const Leave leave : kLeaves) {
                    SCOPED_TRACE(edit->Heading(column) + " holding " + held.what + ", leave " +
                                 std::to_string(static_cast<int>(leave)));
                    SweepCell(table, held, column, leave);
                }
            }
        }
    }

    CComp* sensor_ = nullptr;
    CComp* holder_ = nullptr;
};

TEST_F(ChoiceCellSweep, RoutingCellsKeepWhatTheUserLeftThem) {
    SweepTable(Table::Routing);
}
TEST_F(ChoiceCellSweep, SensorCellsKeepWhatTheUserLeftThem) {
    SweepTable(Table::Sensor);
}
TEST_F(ChoiceCellSweep, TargetCellsKeepWhatTheUserLeftThem) {
    SweepTable(Table::Target);
}

}  // namespace

}  // namespace table_cell_sweep_test
