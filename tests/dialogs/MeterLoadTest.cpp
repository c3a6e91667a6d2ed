// The energy meter interface read in from the simulated gateway, one "Aktiv" box of its sheet
// ticked the other way, "Änderungen laden...": the load ends and the device gets that one byte.

#include <QCheckBox>

#include <cstdint>
#include <string>
#include <vector>

#include "model/DeviceTypes.h"
#include "model/LoadBlocks.h"
#include "support/qt/RoundTripSweep.h"
#include "ui/PropertySheet.h"

namespace meter_load_test {

namespace {

using namespace roundtrip;
using devicetypes::kMeterInterface;

class MeterLoad : public RoundTripFixture {
protected:
    // A meter holding a random memory read in; its serial number.
    std::uint32_t ReadInMeter() {
        const std::uint32_t serial = nextSerial++;
        AddDevice(serial, kMeterInterface, 0, PatternMemories().back().bytes);
        ReadIn(serial, kMeterInterface);
        EXPECT_EQ(readResult, 1);
        return serial;
    }
    // The box named `box` on the sheet's first page clicked, OK.
    void ClickOnFirstPage(CComp& meter, const QString& box) {
        ASSERT_TRUE(OpenFromPlan(meter, false, [&](Dialog& window) {
            auto& sheet = static_cast<PropertySheet&>(window);
            ASSERT_TRUE(sheet.SetActivePage(0));
            auto* tick = sheet.Page(0)->findChild<QCheckBox*>(box);
            ASSERT_NE(tick, nullptr) << box.toStdString();
            tick->click();
            PressOk(window);
        }));
    }
};

// Every "Aktiv" box of "Gesamt-Energie" that stands for a byte of the device, over every random
// memory of the walk at every layout version: the load ends and writes that byte alone.
TEST_F(MeterLoad, AnActiveBoxTickedOverAnyMemoryLoadsItsByteAndEnds) {
    struct Box {
        const char* name;
        std::size_t address;
    };
    const Box boxes[] = {{"energyActive", 1296}, {"powerActive", 1288}, {"tariffInfoActive", 1285}};
    for (const Memory& memory : PatternMemories()) {
        if (memory.name.rfind("random", 0) != 0) continue;
        for (const int version : LayoutVersions(kMeterInterface)) {
            for (const Box& box : boxes) {
                SCOPED_TRACE(memory.name + " version " + std::to_string(version) + " " + box.name);
                const std::uint32_t serial = nextSerial++;
                AddDevice(serial, kMeterInterface, version, memory.bytes);
                CComp& meter = ReadIn(serial, kMeterInterface);
                ASSERT_EQ(readResult, 1);
                const Bytes before = sim.DeviceMemory(serial, 0, kMemoryBytes);
                // The block goes as its encoding keeps it (flags as 0 or 1, the serial number
                // ended by a zero), with the box's byte turned round.
                Bytes expected = AfterBlockEncodingRules(
                    meter, before, {}, [](std::size_t, std::size_t) { return true; });
                expected[box.address] = before[box.address] != 0 ? 0 : 1;
                ClickOnFirstPage(meter, QString::fromLatin1(box.name));
                EXPECT_NE(meter.pendingMask & loadblocks::kParameters, 0u);
                LoadChanges();  // and waits for its end
                EXPECT_EQ(Changes(expected, sim.DeviceMemory(serial, 0, kMemoryBytes)),
                          std::vector<std::string>{});
                EXPECT_EQ(meter.pendingMask & loadblocks::kParameters, 0u);
                Forget(meter);
                if (HasFailure()) return;
            }
        }
    }
}

// An untouched OK of the meter's "Kommunikationsparameter" window arms a load for that meter
// alone while another meter waits with a change: that load, with nothing to write, ends at once
// and leaves nothing armed; "Änderungen laden..." then loads the other meter and ends.
TEST_F(MeterLoad, ALoadArmedForADeviceWithNothingToLearnEndsAndTheMenuLoadsTheOthers) {
    const std::uint32_t changed = ReadInMeter();
    const std::uint32_t untouched = ReadInMeter();
    const Bytes before = sim.DeviceMemory(changed, 0, kMemoryBytes);
    ClickOnFirstPage(*doc->FindCompById(changed), QStringLiteral("energyActive"));
    ASSERT_TRUE(OpenFromPlan(*doc->FindCompById(untouched), true,
                             [&](Dialog& window) { PressOk(window); }));
    EXPECT_TRUE(IdleUntilLoaded()) << "the load armed by the window never ended";
    EXPECT_EQ(doc->singleTarget, nullptr);
    EXPECT_NE(doc->FindCompById(changed)->pendingMask & loadblocks::kParameters, 0u);

    LoadChanges();
    const Bytes after = sim.DeviceMemory(changed, 0, kMemoryBytes);
    EXPECT_NE(after[1296] != 0, before[1296] != 0) << "the energy value's box";
    EXPECT_EQ(doc->FindCompById(changed)->pendingMask & loadblocks::kAll, 0u);
}

// A load target left from an earlier window (its device since removed through the plan's
// rules, or its request not yet run) is no business of "Änderungen laden...": the menu's load
// serves every device with changes and ends.
TEST_F(MeterLoad, TheMenusLoadIsEveryDevicesWhateverAWindowArmedBefore) {
    const std::uint32_t changed = ReadInMeter();
    const std::uint32_t armed = ReadInMeter();
    ASSERT_TRUE(OpenFromPlan(*doc->FindCompById(armed), true,
                             [&](Dialog& window) { PressOk(window); }));
    ASSERT_NE(doc->singleTarget, nullptr) << "the window's OK arms a load for its device";
    ClickOnFirstPage(*doc->FindCompById(changed), QStringLiteral("energyActive"));
    LoadChanges();
    EXPECT_EQ(doc->FindCompById(changed)->pendingMask & loadblocks::kAll, 0u);
    EXPECT_EQ(doc->singleTarget, nullptr);
}

}  // namespace

}  // namespace meter_load_test
