#pragma once
// The actuator dialogs as a user drives them: rows of the linked-sensor list, the four slot
// buttons, the function drop-down, the sliders; and the sensor table before and after.

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "dialogs/SensorSlotDialog.h"
#include "support/ArchiveTestUtil.h"
#include "support/qt/DeviceDialogFixture.h"
#include "ui/TimeScale.h"

namespace devdlg {

// The message that an actuator's minimum limit is not below its maximum.
inline constexpr int kInvalidLimits = 62054;

class ActuatorFixture : public ProgramFixture {
protected:
    // An entry of the actuator for the sensor's channel with the four functions.
    static CSensorEntry& Link(CComp& actuator, const CComp& sensor, std::uint32_t channel,
                              std::array<int, 4> functions = {0, 0, 0, 0}) {
        CSensorEntry* e = actuator.AppendSensorEntry(sensor.id, channel, 0);
        EXPECT_NE(e, nullptr);
        for (int s = 0; s < 4; ++s) e->Funktion[s] = functions[static_cast<std::size_t>(s)];
        return *e;
    }

    static SensorSlotDialog& Slots(DeviceDialog& d) { return dynamic_cast<SensorSlotDialog&>(d); }
    static QListWidget* List(const Dialog& d) { return Named<QListWidget>(d, "sensorList"); }
    static QComboBox* Functions(const Dialog& d) { return Named<QComboBox>(d, "functions"); }
    static QRadioButton* SlotButton(const Dialog& d, int slot) {
        return d.findChild<QRadioButton*>(QStringLiteral("slot%1").arg(slot));
    }
    static QString Caption(const Dialog& d, int slot) { return SlotButton(d, slot)->text(); }
    static void ClickSlot(const Dialog& d, int slot) { SlotButton(d, slot)->click(); }
    static void ClickButton(const Dialog& d, const char* name) {
        Named<QPushButton>(d, name)->click();
    }
    // Chooses the function as the user does; false when the drop-down does not offer it.
    static bool Choose(const Dialog& d, int code) {
        QComboBox* combo = Functions(d);
        const int index = combo->findData(code);
        if (index < 0) return false;
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        return true;
    }
    static std::vector<int> Offered(const Dialog& d) {
        std::vector<int> codes;
        QComboBox* combo = Functions(d);
        for (int i = 0; i < combo->count(); ++i) codes.push_back(combo->itemData(i).toInt());
        return codes;
    }
    static QStringList OfferedTexts(const Dialog& d) {
        QStringList texts;
        QComboBox* combo = Functions(d);
        for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
        return texts;
    }
    // Selects exactly these rows, the first one clicked first.
    static void SelectRows(const Dialog& d, std::initializer_list<int> rows) {
        QListWidget* list = List(d);
        bool first = true;
        for (int row : rows) {
            list->setCurrentRow(
                row, first ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select);
            first = false;
        }
    }
    static std::vector<Bytes> Table(const CComp& comp) {
        std::vector<Bytes> table;
        for (const auto& e : comp.sensorEntries) table.push_back(RecordBytes(*e));
        return table;
    }
    static std::array<int, 4> FunctionsOf(const CSensorEntry& e) {
        return {e.Funktion[0], e.Funktion[1], e.Funktion[2], e.Funktion[3]};
    }
};

}  // namespace devdlg
