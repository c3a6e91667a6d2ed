// Number fields typed as users type besides the plain digits of the sweep: blanks around, a
// leading plus, minus zero, a German thousands point or a decimal comma in a whole-number field,
// a value corrected with Backspace before OK. What the device gives back after a load (read in
// again from its memory) is the typed number, or the window refused it and the device kept its
// own value.

#include <cmath>

#include "DeviceValueFixture.h"

namespace typed_as_users_type_test {

namespace {

using namespace devicevalue;

// What a case types: its characters, '\b' for the Backspace key.
struct TypedCase {
    int type;
    bool oem;
    // Label as the window names the field. FieldNamed strips both sides with numbersweep::Bare
    // before it compares, so only the bare names have to agree.
    const char* field;
    const char* keys;
    std::optional<double> device;  // what the device gives back; none: the window refuses
    // Reads the one number under test out of a device record. The same reader runs before the
    // typing and after the load, so both values come from the same place.
    std::function<double(const CComp&)> read;
};

double ThermostatMotorDifference(const CComp& c) {
    return c.heizVentil.field16;
}
double ThermostatPulsesMinimum(const CComp& c) {
    return c.heizVentil.field12;
}
double BlindStepDuration(const CComp& c) {
    return c.jalousie.secondStepDuration;
}
double BlindPushModeTime(const CComp& c) {
    return c.jalousie.pushModeTime;
}

// Each lambda fixes the device type, the window, the field and its reader, so a row below holds
// just the keys and the expected number. A reader that does not belong to the label would compare
// the wrong value.
std::vector<TypedCase> Cases() {
    constexpr int kThermostat = 65;
    constexpr int kBlindSecond = 27;
    constexpr int kBlindFirst = 18;
    const auto thermostat = [](const char* keys, std::optional<double> device) {
        return TypedCase{kThermostat, true, "M-Strom (Differenz):", keys, device,
                         ThermostatMotorDifference};
    };
    const auto pulses = [](const char* keys, std::optional<double> device) {
        return TypedCase{kThermostat, true, "Impulse gesamt (min):", keys, device,
                         ThermostatPulsesMinimum};
    };
    const auto step = [](const char* keys, std::optional<double> device) {
        return TypedCase{kBlindSecond, true, "Step Dauer", keys, device, BlindStepDuration};
    };
    const auto push = [](const char* keys, std::optional<double> device) {
        return TypedCase{kBlindFirst, true, "Tastbetrieb", keys, device, BlindPushModeTime};
    };
    // Expected numbers are what remains after the Backspaces: "2555\b\b5" shrinks to 25 and ends
    // as 255, "2550\b\b00" ends as 2500. "700000\b" leaves 70000, which is refused while 65535 is
    // taken. "1.000" is refused, not read as 1 or 1000.
    return {
        thermostat(" 200 ", 200),
        thermostat("+200", 200),
        thermostat("-0", 0),
        thermostat("2000\b", 200),
        thermostat("2555\b\b5", 255),
        thermostat("1,0", std::nullopt),
        thermostat("1.000", std::nullopt),
        thermostat("2 00", std::nullopt),
        thermostat("0x10", std::nullopt),
        thermostat("1e2", std::nullopt),
        pulses("1.000", std::nullopt),
        pulses("65.535", std::nullopt),
        pulses(" +65535", 65535),
        pulses("700000\b", std::nullopt),
        step(" +300", 300),
        step("-0", 0),
        step("0,05", std::nullopt),
        step("0,3", std::nullopt),
        step("1.000", std::nullopt),
        step("3000\b", 300),
        step("-100", std::nullopt),
        push("+500 ", 500),
        push("25.500", std::nullopt),
        push("2550\b\b00", 2500),
    };
}

// Spells a Backspace as <BS>, so "2000\b" shows as "2000<BS>" in traces instead of as a control
// character.
std::string Describe(const TypedCase& c) {
    std::string keys;
    for (const char* k = c.keys; *k; ++k) keys += *k == '\b' ? std::string("<BS>") : std::string(1, *k);
    return "type " + std::to_string(c.type) + (c.oem ? " OEM " : " ") + "\"" + c.field +
           "\" <- \"" + keys + "\"";
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TypedCase; without it a failing parameter is printed as raw bytes.
void PrintTo(const TypedCase& c, std::ostream* os) {
    *os << Describe(c);
}

class TypedAsUsersType : public DeviceValueFixture {
protected:
    // The field must be a QLineEdit, as the cast is not checked. Keys go in one by one because a
    // Backspace has to act on what was typed up to that point.
    static void TypeKeys(QWidget* field, const char* keys) {
        field->setFocus();
        // With everything selected the first key replaces the shown value; otherwise the new
        // digits would be added to the old ones.
        static_cast<QLineEdit*>(field)->selectAll();
        for (const char* k = keys; *k; ++k) {
            if (*k == '\b') {
                QTest::keyClick(field, Qt::Key_Backspace);
            } else {
                // Takes one byte as one Latin-1 character, so a multi-byte UTF-8 character in the
                // keys would arrive as several wrong ones.
                QTest::keyClicks(field, QString(QLatin1Char(*k)));
            }
        }
    }

    static void ClickOk(Dialog& window) { ClickShownOk(window); }

    // A field by its label, or by its object name after '#'.
    static QWidget* FieldNamed(QWidget& scope, const QString& name) {
        if (name.startsWith(QLatin1Char('#'))) return scope.findChild<QWidget*>(name.mid(1));
        // Names are worked out from the whole window, even when the search covers just a part of
        // it.
        const FieldNames naming(scope.window());
        for (QWidget* field : numbersweep::NumberFields(scope)) {
            if (numbersweep::Bare(naming.Of(field)) == numbersweep::Bare(name)) return field;
        }
        return nullptr;
    }

    // Types the case into its field and clicks OK: whether the window took it.
    bool TypeAndOk(const TypedCase& c) {
        bool taken = false;
        bool found = false;
        // Emptied first, so that FirstMessage and Refused speak of this attempt alone.
        ui.calls.clear();
        const bool opened = OpenFromPlan(*Device(), c.oem, [&](Dialog& window) {
            QWidget* field = FieldNamed(window, QString::fromUtf8(c.field));
            // Leaves without clicking OK; found stays false and is reported after the window is
            // done.
            if (!field) return;
            found = true;
            TypeKeys(field, c.keys);
            ClickOk(window);
            // A window that is still visible after OK has refused the input.
            taken = !window.isVisible();
        });
        // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function
        // returning bool cannot do.
        EXPECT_TRUE(opened) << "the window did not open";
        EXPECT_TRUE(found) << "no field \"" << c.field << "\"";
        return taken;
    }

    std::string FirstMessage() const {
        for (const auto& call : ui.calls) {
            if (call.kind == "message") return call.text;
        }
        return {};
    }

    // Looks for the message itself, not its text, so a message with an empty text counts too.
    bool Refused() const {
        for (const auto& call : ui.calls) {
            if (call.kind == "message") return true;
        }
        return false;
    }
};

// Adds the parameter in a class of its own, so that the plain TEST_F below can use the same
// helpers without one.
class TypedCaseValue : public TypedAsUsersType,
                       public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedCaseValue, TheDeviceGetsTheTypedNumberOrTheWindowRefusesIt) {
    const TypedCase& c = GetParam();
    SCOPED_TRACE(Describe(c));
    // Counts the versions really tested; if both were skipped, the test would otherwise pass
    // without checking anything.
    int tried = 0;
    {
        // First and last entry of the version list; a type with a single layout simply runs twice.
        for (const int version :
             {roundtrip::LayoutVersions(c.type).front(), roundtrip::LayoutVersions(c.type).back()}) {
            SCOPED_TRACE("version " + std::to_string(version));
            if (!OffersWindow(c.type, version, c.oem, Describe(c))) continue;
            if (!Prepare(c.type, version)) continue;
            ++tried;
            const long long before = c.read(*Device());
            const bool taken = TypeAndOk(c);
            // Runs after a refusal as well: only a load can show that nothing of the refused input
            // was left waiting for the device.
            LoadAndReadBack();
            const CComp* back = Device();
            ASSERT_NE(back, nullptr);
            if (c.device) {
                EXPECT_TRUE(taken) << "refused: " << FirstMessage();
                EXPECT_EQ(c.read(*back), *c.device) << "what the device gives back";
                // EXPECT_EQ takes 0.0 and -0.0 as equal, so the "-0" cases need the sign compared
                // separately.
                EXPECT_EQ(std::signbit(c.read(*back)), std::signbit(*c.device))
                    << "the device gives back a sign that was not typed";
            } else {
                EXPECT_FALSE(taken) << "taken without a word";
                EXPECT_TRUE(Refused()) << "refused without a word";
                EXPECT_EQ(c.read(*back), before) << "the device changed";
            }
            Discard();
        }
    }
    EXPECT_GT(tried, 0) << "no version offers the window";
}

// The tests are numbered by their position in Cases(), so a row inserted in the middle renames
// those after it.
INSTANTIATE_TEST_SUITE_P(Typed, TypedCaseValue, ::testing::ValuesIn(Cases()));

}  // namespace

}  // namespace typed_as_users_type_test

namespace typed_as_users_type_test {

namespace {

// A value typed into a field that a choice made afterwards hides: OK does not judge what the
// user can no longer see, and the device keeps its own value.
TEST_F(TypedAsUsersType, AValueTypedIntoAFieldAChoiceThenHidesIsNeitherJudgedNorLoaded) {
    constexpr int kAnalogInput = 24;
    ASSERT_TRUE(Prepare(kAnalogInput, roundtrip::LayoutVersions(kAnalogInput).back()));
    const std::int32_t before = Device()->analogIn.field26;
    bool taken = false;
    bool hidden = false;
    ASSERT_TRUE(OpenFromPlan(*Device(), false, [&](Dialog& window) {
        auto* percentage = window.findChild<QAbstractButton*>("sendPercentageA");
        auto* switching = window.findChild<QAbstractButton*>("sendSwitchingA");
        QWidget* field = window.findChild<QWidget*>("percentMinA");
        // A failed ASSERT in here ends just the lambda; hidden then stays false and the ASSERT
        // after the window stops the test.
        ASSERT_TRUE(percentage && switching && field);
        percentage->click();
        ASSERT_TRUE(field->isVisibleTo(&window));
        TypeKeys(field, "500");
        // The switch comes after the typing, so the field already holds the new text when it
        // disappears.
        switching->click();
        hidden = !field->isVisibleTo(&window);
        // Drops whatever typing and switching reported, so that a message shown below stems from
        // OK.
        ui.calls.clear();
        ClickOk(window);
        taken = !window.isVisible();
    }));
    // Checked first, because the two expectations below prove nothing about hidden fields if the
    // field stayed visible.
    ASSERT_TRUE(hidden) << "choosing the switching mode leaves the percentage shown";
    EXPECT_TRUE(taken) << "OK refuses a field it hides: " << FirstMessage();
    LoadAndReadBack();
    EXPECT_EQ(Device()->analogIn.field26, before) << "the hidden value reached the device";
}

}  // namespace

}  // namespace typed_as_users_type_test
