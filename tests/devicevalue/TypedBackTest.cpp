// What the user types as a user types it, with the device's memory after "Änderungen laden..." as
// the judge: a field changed and typed back to what it showed writes nothing, on a second opening
// too; the analog input's range in the orders and forms a user types it.

#include "DeviceValueFixture.h"

namespace typed_back_test {

namespace {

using namespace devicevalue;
namespace ds = devicesettings;

// Something other than what the field shows, that a number field takes.
QString OtherThan(const QString& shown) {
    return shown.trimmed() == QStringLiteral("1") ? QStringLiteral("2") : QStringLiteral("1");
}

bool HasShownOk(Dialog& window) {
    for (int id : {static_cast<int>(DeviceDialog::kOkOnly), static_cast<int>(IDOK)}) {
        auto* button = window.Control<QAbstractButton>(id);
        if (button && button->isVisibleTo(&window) && button->isEnabled()) return true;
    }
    return false;
}

// The writes that change the device, but for what the program's own rule writes at every OK:
// the radiator thermostat learns that its settings were accepted (1201 = 1).
std::vector<std::string> BeyondOwnRules(int type, std::vector<std::string> changed) {
    if (type != devicetypes::kRadiatorThermostat) return changed;
    std::erase_if(changed, [](const std::string& c) { return c.rfind("1201: ", 0) == 0; });
    return changed;
}

class TypedBack : public DeviceValueFixture, public ::testing::WithParamInterface<int> {
protected:
    // Opens the window, types another value into every number field it shows and then what each
    // showed back, and clicks OK. The fields' texts as the window opened.
    std::vector<std::string> TypeAwayAndBack(bool oem) {
        std::vector<std::string> typed;
        const bool opened = OpenFromPlan(*Device(), oem, [&](Dialog& window) {
            const QList<QWidget*> fields = numbersweep::NumberFields(window);
            std::vector<QString> shown;
            for (QWidget* field : fields) shown.push_back(numbersweep::FieldText(field));
            for (QWidget* field : fields) TypeText(field, OtherThan(numbersweep::FieldText(field)));
            for (qsizetype i = 0; i < fields.size(); ++i) {
                TypeText(fields[i], shown[static_cast<std::size_t>(i)]);
                typed.push_back(FieldName(fields[i]).toStdString() + " \"" +
                                shown[static_cast<std::size_t>(i)].toStdString() + "\"");
            }
            ui.calls.clear();
            if (!HasShownOk(window)) {
                std::cout << "[ LEFT OUT ] a window without OK: nothing it takes reaches a load\n";
                return;
            }
            ClickShownOk(window);
            if (window.isVisible()) {
                std::string said;
                for (const auto& call : ui.calls) said += call.text + " | ";
                ADD_FAILURE() << "OK refused the texts the window showed: " << said;
            }
        });
        EXPECT_TRUE(opened) << "the window did not open";
        return typed;
    }

    void ExpectNothingChanges(const std::string& what, bool oem) {
        SCOPED_TRACE(what);
        const std::uint32_t serial = devices_[0].serial;
        const Bytes held = sim.DeviceMemory(serial, 0, roundtrip::kMemoryBytes);
        const std::size_t from = sim.DeviceRequests(serial).size();
        // Twice: the second opening shows what the first OK left.
        for (int round = 0; round < 2; ++round) {
            const std::vector<std::string> typed = TypeAwayAndBack(oem);
            LoadChanges();
            const std::vector<std::string> changed =
                BeyondOwnRules(type_, ChangingWrites(serial, from, held));
            std::string fields;
            for (const std::string& f : typed) fields += f + "; ";
            EXPECT_TRUE(changed.empty())
                << "round " << round << ": the device changed (" << changed.size()
                << " bytes, first " << changed.front() << ") after " << fields;
            if (!changed.empty()) return;
        }
    }
};

TEST_P(TypedBack, FieldsTypedBackToWhatTheyShowedWriteNothing) {
    const int type = GetParam();
    const int version = roundtrip::LayoutVersions(type).back();
    for (const bool oem : {false, true}) {
        const std::string what = "type " + std::to_string(type) + " version " +
                                 std::to_string(version) + (oem ? " OEM" : " settings");
        if (!oem && roundtrip::IsRoomManager(type)) continue;
        if (!OffersWindow(type, version, oem, what)) continue;
        if (!Prepare(type, version)) continue;
        ExpectNothingChanges(what, oem);
        Discard();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryType, TypedBack, ::testing::ValuesIn(roundtrip::SweptTypes()));

}  // namespace

}  // namespace typed_back_test

namespace typed_forms_test {

namespace {

using namespace devicevalue;

constexpr int kAnalogInput = 24;

// Channel A as the device gives it back: range, switch point and hysteresis (device units).
struct Channel {
    float minimum;
    float maximum;
    std::int32_t switchPoint;
    std::int32_t hysteresis;

    bool operator==(const Channel&) const = default;
};

void PrintTo(const Channel& a, std::ostream* os) {
    *os << a.minimum << ".." << a.maximum << " switch point " << a.switchPoint << " hysteresis "
        << a.hysteresis;
}

using Keys = std::vector<std::pair<const char*, const char*>>;

struct FormCase {
    const char* what;
    Keys keys;
    std::optional<Channel> device;  // none: refused, the device keeps what it held
};

void PrintTo(const FormCase& c, std::ostream* os) { *os << c.what; }

class TypedForms : public DeviceValueFixture, public ::testing::WithParamInterface<FormCase> {
protected:
    Channel ChannelOf(const CComp& c) const {
        return {c.analogIn.field22, c.analogIn.field23, c.analogIn.field9, c.analogIn.field7};
    }
};

TEST_P(TypedForms, TheDeviceGetsWhatWasTypedOrTheWindowRefuses) {
    const FormCase& c = GetParam();
    ASSERT_TRUE(Prepare(kAnalogInput, roundtrip::LayoutVersions(kAnalogInput).back()));
    const Channel before = ChannelOf(*Device());
    bool taken = false;
    ui.calls.clear();
    ASSERT_TRUE(OpenFromPlan(*Device(), false, [&](Dialog& window) {
        for (const auto& [name, typed] : c.keys) {
            auto* field = window.findChild<QLineEdit*>(QString::fromLatin1(name));
            ASSERT_NE(field, nullptr) << name;
            field->setFocus();
            field->selectAll();
            QTest::keyClick(field, Qt::Key_Delete);
            QTest::keyClicks(field, QString::fromUtf8(typed));
        }
        ClickShownOk(window);
        taken = !window.isVisible();
    }));
    std::string said;
    for (const auto& call : ui.calls) said += call.text + " | ";
    EXPECT_EQ(taken, c.device.has_value()) << said;
    LoadAndReadBack();
    EXPECT_EQ(ChannelOf(*Device()), c.device.value_or(before)) << said;
}

INSTANTIATE_TEST_SUITE_P(
    AnalogInput, TypedForms,
    ::testing::Values(
        FormCase{"a leading plus", {{"maximumA", "+100"}}, Channel{0, 100, 0, 0}},
        FormCase{"blanks around", {{"maximumA", " 100 "}}, Channel{0, 100, 0, 0}},
        // 1.000 reads as a thousand to a German user and as one elsewhere: not guessed.
        FormCase{"a thousands point", {{"maximumA", "1.000"}}, std::nullopt},
        FormCase{"a negative range",
                 {{"minimumA", "-100"}, {"maximumA", "-50"}, {"switchPointA", "-75"},
                  {"hysteresisA", "5"}},
                 Channel{-100, -50, 2000, 400}},
        FormCase{"the switch point before the range",
                 {{"switchPointA", "25"}, {"maximumA", "100"}},
                 Channel{0, 100, 1000, 0}},
        FormCase{"the minimum after the maximum",
                 {{"maximumA", "10"}, {"switchPointA", "5"}, {"minimumA", "-10"}},
                 Channel{-10, 10, 3000, 0}},
        FormCase{"a switch point below the range", {{"maximumA", "100"}, {"switchPointA", "-1"}},
                 std::nullopt},
        FormCase{"a switch point above the range", {{"maximumA", "100"}, {"switchPointA", "101"}},
                 std::nullopt},
        FormCase{"a hysteresis wider than the range",
                 {{"maximumA", "100"}, {"hysteresisA", "200"}},
                 std::nullopt},
        FormCase{"a negative hysteresis", {{"maximumA", "100"}, {"hysteresisA", "-1"}},
                 std::nullopt}));

}  // namespace

}  // namespace typed_forms_test
