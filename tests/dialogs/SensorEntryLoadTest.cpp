// The sensor entries of an actuator read in from the simulated gateway, edited in
// "Sensor-Einträge editieren" opened over the device menu's "Edit Routing-Tabelle...", reach the
// device through "Änderungen laden..." exactly: a typed function code is marked at "Übernehmen"
// and is the one byte the load changes; a new row left without a sender lies behind the end of
// the device's table and writes nothing the device does not hold, so it marks nothing. Old
// actuator firmware (version 0) as well as new.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "app/RoutingEntryEditors.h"
#include "images/ParameterImage.h"
#include "model/LoadBlocks.h"
#include "support/TestServices.h"
#include "support/qt/EntryEditorCells.h"
#include "support/qt/RoundTripSweep.h"

namespace sensor_entry_load_test {

namespace {

using namespace roundtrip;

// The actuators' long-form sensor table as the device keeps it.
constexpr std::size_t kTableAddress = 1200;
constexpr std::size_t kEntryBytes = 31;
constexpr std::size_t kTableSlots = 15;
constexpr std::uint32_t kSender = 0x00012345;
constexpr std::uint8_t kAnswerInd = 2;

// A memory of zeros whose sensor table holds one entry from kSender.
Bytes MemoryWithOneSensorEntry() {
    Bytes memory(kMemoryBytes, 0);
    for (std::size_t i = 0; i < 4; ++i) {
        memory[kTableAddress + 1 + i] = static_cast<std::uint8_t>(kSender >> (8 * i));
    }
    memory[kTableAddress + 6] = kAnswerInd;
    return memory;
}

class SensorEntryLoad : public RoundTripFixture, protected EntryEditorCells {
protected:
    static int ColumnHeaded(CEntryEditorDlg& editor, const QString& heading) {
        QTableWidget* list = List(editor);
        for (int c = 0; c < list->columnCount(); ++c) {
            if (list->horizontalHeaderItem(c) && list->horizontalHeaderItem(c)->text() == heading)
                return c;
        }
        ADD_FAILURE() << "no column " << heading.toStdString();
        return 0;
    }
    // The device's sensor table read back as the read-in reads it.
    std::unique_ptr<CComp> ReadBack(const CComp& comp) {
        auto back = std::make_unique<CComp>(TestServices(), comp.type, comp.id, true, 0);
        back->swMajor = comp.swMajor;
        back->parameterImage = sim.DeviceMemory(comp.id, 0, kMemoryBytes);
        DecodeParameterImage(TestServices(), *back, loadblocks::kSensorTable);
        return back;
    }
    static void Click(CEntryEditorDlg& editor, int id) { editor.Control<QPushButton>(id)->click(); }
};

TEST_F(SensorEntryLoad, ATypedFunctionIsMarkedAndLoadedAndAnEmptyNewRowWritesNothing) {
    const struct {
        int type;
        int version;
    } cases[] = {{16, 0}, {18, 0}, {27, 0}, {16, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " version " + std::to_string(c.version));
        const std::uint32_t serial = nextSerial++;
        const Bytes held = AddDevice(serial, c.type, c.version, MemoryWithOneSensorEntry());
        CComp& comp = ReadIn(serial, c.type);
        ASSERT_EQ(readResult, 1) << ExchangeSummary(serial);
        ASSERT_EQ(comp.sensorEntries.size(), 1u);
        comp.pendingMask = 0;
        // What the device holds, with the function the user types.
        CSensorEntry expected;
        expected.CopyFrom(*comp.sensorEntries[0]);
        expected.Funktion[0] = 7;
        const std::size_t requests = sim.DeviceRequests(serial).size();

        std::uint32_t markedForEmptyRow = ~0u;
        std::uint32_t markedForFunction = 0;
        bool routingSeen = false;
        bool sensorsSeen = false;
        WhenUp<CRoutingEntryEditor>(
            [&](CRoutingEntryEditor& routing) {
                WhenUp<CSensorEntryEditor>(
                    [&](CSensorEntryEditor& sensors) {
                        Click(sensors, CEntryEditorDlg::kButtonNew);
                        Click(sensors, CEntryEditorDlg::kButtonApply);
                        markedForEmptyRow = comp.pendingMask;
                        OpenCell(sensors, 0, ColumnHeaded(sensors, "1.Funktion"));
                        auto* edit = sensors.Control<QLineEdit>(CEntryEditorDlg::kEdit);
                        edit->selectAll();
                        QTest::keyClicks(edit, "7");
                        QTest::keyClick(edit, Qt::Key_Return);
                        Click(sensors, CEntryEditorDlg::kButtonApply);
                        markedForFunction = comp.pendingMask;
                        Click(sensors, CEntryEditorDlg::kButtonClose);
                    },
                    &sensorsSeen);
                Click(routing, CEntryEditorDlg::kButtonSensorEntries);
                Click(routing, CEntryEditorDlg::kButtonClose);
            },
            &routingSeen);
        plan->EditRoutingEntries(comp);
        ASSERT_TRUE(routingSeen && sensorsSeen);
        ASSERT_EQ(comp.sensorEntries.size(), 2u);
        EXPECT_EQ(comp.sensorEntries[0]->Funktion[0], 7);
        EXPECT_EQ(markedForEmptyRow & loadblocks::kSensorTable, 0u);
        EXPECT_EQ(markedForFunction, loadblocks::kSensorTable);

        LoadChanges();
        EXPECT_EQ(comp.pendingMask & loadblocks::kSensorTable, 0u) << "not loaded";
        // In the table the load changed the typed entry's bytes alone.
        for (const std::string& write : ChangingWrites(serial, requests, held)) {
            const std::size_t at = std::stoul(write);
            if (at < kTableAddress || at >= kTableAddress + kTableSlots * kEntryBytes) continue;
            EXPECT_LT(at, kTableAddress + kEntryBytes) << write;
        }
        const std::unique_ptr<CComp> back = ReadBack(comp);
        ASSERT_EQ(back->sensorEntries.size(), 1u) << "the empty row ends the device's table";
        const CSensorEntry& loaded = *back->sensorEntries[0];
        EXPECT_EQ(loaded.Adress, kSender);
        EXPECT_EQ(loaded.Flags, kAnswerInd);
        for (int s = 0; s < CSensorEntry::kSlots; ++s) {
            SCOPED_TRACE("slot " + std::to_string(s));
            EXPECT_EQ(loaded.Funktion[s], expected.Funktion[s]);
            EXPECT_EQ(loaded.BZ[s], expected.BZ[s]);
            EXPECT_EQ(loaded.EZ[s], expected.EZ[s]);
        }
        Forget(comp);
    }
}

}  // namespace

}  // namespace sensor_entry_load_test
