// Single fields typed as a user types them, OK clicked, the device loaded: the device's memory
// holds exactly what was typed, or the window refused it by name and the device kept its bytes.
// The radiator thermostat's own set points (shown while no device is assigned to it) and the
// router's WH factor, a value the project file does not keep.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QLineEdit>
#include <QTest>

#include "DeviceValueFixture.h"
#include "dialogs/CelvanaRouterDlg.h"
#include "dialogs/HeizkoerperthermostatDlg.h"
#include "model/DeviceTypes.h"
#include "ui/FieldName.h"
#include "ui/UiStrings.h"

namespace typed_to_the_bytes_test {

namespace {

using namespace devicevalue;
using Thermostat = CHeizkoerperthermostatDlg;

constexpr int kRouter = 69;

class TypedToTheBytes : public DeviceValueFixture {
protected:
    // A device whose windows get nothing from the project: the thermostat then runs on its own.
    bool PrepareAlone(int type, int version) {
        return Prepare(type, version, [](CComp&) {});
    }

    struct Outcome {
        bool opened = false;
        bool taken = false;
        QString named;  // the field's name as a refusal gives it
        bool enabled = false;
    };

    // Types `keys` into the field numbered `id` and clicks OK (`keys` null: OK untouched).
    Outcome TypeAndOk(int id, const char* keys) {
        Outcome out;
        ui.calls.clear();
        out.opened = OpenFromPlan(*Device(), false, [&](Dialog& window) {
            auto* field = window.findChild<QLineEdit*>(QString::number(id));
            ASSERT_NE(field, nullptr);
            out.enabled = field->isEnabled();
            out.named = NamedFieldMessage(field, {});
            if (keys) {
                field->setFocus();
                field->selectAll();
                QTest::keyClicks(field, QString::fromUtf8(keys));
            }
            ClickShownOk(window);
            out.taken = !window.isVisible();
        });
        return out;
    }

    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& call : ui.calls) {
            if (call.kind == "message") texts.push_back(call.text);
        }
        return texts;
    }

    Bytes Memory(std::size_t address, std::size_t count) const {
        return sim.DeviceMemory(SerialOf(0), static_cast<std::uint32_t>(address), count);
    }

    std::uint32_t SerialOf(std::size_t i) const { return Device(i)->id; }
};

// The thermostat keeps its set points in unsigned tenths: below 0 °C is refused naming the
// range the device holds; a value within reaches the word exactly.
TEST_F(TypedToTheBytes, TheThermostatsOwnSetPointsReachTheirWordsOrAreRefusedByName) {
    struct Case {
        int id;
        std::size_t address;
        const char* keys;
        std::optional<std::uint16_t> word;  // none: refused
    };
    const Case cases[] = {
        {Thermostat::kDaySetpoint, 1210, "-3", std::nullopt},
        {Thermostat::kNightSetpoint, 1212, "-0,1", std::nullopt},
        {Thermostat::kManualSetpoint, 1214, "-50", std::nullopt},
        {Thermostat::kDaySetpoint, 1210, "21,5", 215},
        {Thermostat::kNightSetpoint, 1212, "0", 0},
        {Thermostat::kManualSetpoint, 1214, "150", 1500},
        {Thermostat::kManualSetpoint, 1214, "150,1", std::nullopt},
    };
    const int type = devicetypes::kRadiatorThermostat;
    for (const int version : roundtrip::LayoutVersions(type)) {
        if (!OffersWindow(type, version, false, "type 65")) continue;
        ASSERT_TRUE(PrepareAlone(type, version));
        for (const Case& c : cases) {
            SCOPED_TRACE("version " + std::to_string(version) + " field " + std::to_string(c.id) +
                         " <- \"" + c.keys + "\"");
            const Bytes before = Memory(c.address, 2);
            const Outcome out = TypeAndOk(c.id, c.keys);
            ASSERT_TRUE(out.opened);
            ASSERT_TRUE(out.enabled) << "no device is assigned: the set points are the user's";
            const std::vector<std::string> messages = Messages();
            LoadAndReadBack();
            if (c.word) {
                EXPECT_TRUE(out.taken) << (messages.empty() ? "" : messages.front());
                EXPECT_EQ(Memory(c.address, 2), (Bytes{static_cast<std::uint8_t>(*c.word & 0xFF),
                                                       static_cast<std::uint8_t>(*c.word >> 8)}));
            } else {
                EXPECT_FALSE(out.taken);
                EXPECT_EQ(messages, std::vector<std::string>{StdStr(out.named) +
                                                             "Geben Sie bitte eine Zahl zwischen "
                                                             "0 und 150 ein."});
                EXPECT_EQ(Memory(c.address, 2), before);
            }
            Restore();
        }
        Discard();
    }
}

// The WH factor alone reaches the router; an untouched OK marks nothing.
TEST_F(TypedToTheBytes, TheRoutersWhFactorTypedAloneReachesTheDevice) {
    constexpr std::size_t kWhFactorWord = 226;
    const int version = roundtrip::LayoutVersions(kRouter).back();
    ASSERT_TRUE(OffersWindow(kRouter, version, false, "type 69"));
    ASSERT_TRUE(PrepareAlone(kRouter, version));
    const Outcome untouched = TypeAndOk(CCelvanaRouterDlg::kWhFactor, nullptr);
    EXPECT_TRUE(untouched.taken);
    EXPECT_EQ(Device()->pendingMask, 0u) << "an untouched OK marked the router";
    for (const std::uint8_t factor : {7, 150, 255}) {
        SCOPED_TRACE("WH-Faktor " + std::to_string(factor));
        const Outcome out = TypeAndOk(CCelvanaRouterDlg::kWhFactor, std::to_string(factor).c_str());
        EXPECT_TRUE(out.taken);
        EXPECT_EQ(Device()->pendingMask, loadblocks::kParameters);
        LoadAndReadBack();
        EXPECT_EQ(Memory(kWhFactorWord, 2), (Bytes{factor, 0}));
    }
}

// In the group window the WH factor is the lead's own: the lead's device gets it, the member
// keeps its own and is not marked.
TEST_F(TypedToTheBytes, TheRoutersWhFactorTypedInTheGroupWindowReachesTheLead) {
    constexpr std::size_t kWhFactorWord = 226;
    const int version = roundtrip::LayoutVersions(kRouter).back();
    ASSERT_TRUE(PrepareAlone(kRouter, version));
    ASSERT_TRUE(PrepareAlone(kRouter, version));
    Device(1)->x = Device(0)->x + 90;
    const Bytes memberBefore = sim.DeviceMemory(SerialOf(1), kWhFactorWord, 2);
    SetSelectionMode(true);
    Select({Device(0), Device(1)});
    const Outcome out = TypeAndOk(CCelvanaRouterDlg::kWhFactor, "150");
    SetSelectionMode(false);
    EXPECT_TRUE(out.taken);
    EXPECT_EQ(Device(0)->pendingMask, loadblocks::kParameters);
    EXPECT_EQ(Device(1)->pendingMask, 0u);
    LoadAndReadBack();
    EXPECT_EQ(Memory(kWhFactorWord, 2), (Bytes{150, 0}));
    EXPECT_EQ(sim.DeviceMemory(SerialOf(1), kWhFactorWord, 2), memberBefore);
}

}  // namespace

}  // namespace typed_to_the_bytes_test
