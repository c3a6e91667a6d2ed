// The analog input's measuring range, switch point and hysteresis as the device gets them: typed
// into the device's window (and into the group window of three analog inputs), loaded through
// the simulated gateway and read back from the device's memory. The device keeps a switch point
// and a hysteresis in units of the range: 4000 units from the range's minimum to its maximum on
// "0 bis 10 Volt", so a range of 0 .. 100 has units of 0,025.

#include "DeviceValueFixture.h"

namespace analog_input_value_test {

namespace {

using namespace devicevalue;

constexpr int kAnalogInput = 24;

// What a case types, field by field (the object names of channel A's edits).
using Keys = std::vector<std::pair<const char*, const char*>>;

// Channel A as the device gives it back.
struct ChannelA {
    float minimum;
    float maximum;
    std::int32_t switchPoint;  // device units
    std::int32_t hysteresis;   // device units

    bool operator==(const ChannelA&) const = default;
};

ChannelA ChannelAOf(const CComp& c) {
    const CAnalogIn& a = c.analogIn;
    return {a.field22, a.field23, a.field9, a.field7};
}

void PrintTo(const ChannelA& a, std::ostream* os) {
    *os << "range " << a.minimum << ".." << a.maximum << ", switch point " << a.switchPoint
        << " units, hysteresis " << a.hysteresis << " units";
}

std::string Describe(const Keys& keys) {
    std::string text;
    for (const auto& [field, typed] : keys) {
        text += std::string(text.empty() ? "" : ", ") + field + " <- \"" + typed + "\"";
    }
    return text;
}

class AnalogInputValue : public DeviceValueFixture {
protected:
    static void Type(Dialog& window, const Keys& keys) {
        for (const auto& [name, typed] : keys) {
            auto* field = window.findChild<QLineEdit*>(QString::fromLatin1(name));
            ASSERT_NE(field, nullptr) << "no field " << name;
            ASSERT_TRUE(field->isVisibleTo(&window)) << name << " is hidden";
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, QString::fromUtf8(typed));
        }
    }

    // Types into the device's window (the group window when `group`) and clicks OK: whether the
    // window took it.
    bool TypeAndOk(CComp& comp, const Keys& keys, bool group = false) {
        bool taken = false;
        ui.calls.clear();
        if (group) {
            SetSelectionMode(true);
            Select({Device(0), Device(1), Device(2)});
        }
        const bool opened = OpenFromPlan(comp, false, [&](Dialog& window) {
            Type(window, keys);
            ClickShownOk(window);
            taken = !window.isVisible();
        });
        if (group) SetSelectionMode(false);
        EXPECT_TRUE(opened) << "the window did not open";
        return taken;
    }

    std::string FirstMessage() const {
        for (const auto& call : ui.calls) {
            if (call.kind == "message") return call.text;
        }
        return {};
    }

    // The value a refusal offers beside the typed one ("Geben Sie bitte 99,975 oder 100 ein.").
    std::vector<std::string> Offered() const {
        const auto pair = NamedNeighbours(QString::fromStdString(FirstMessage()));
        if (!pair) return {};
        return {pair->first.toStdString(), pair->second.toStdString()};
    }

    bool PrepareDevices(std::size_t count) {
        const int version = roundtrip::LayoutVersions(kAnalogInput).back();
        for (std::size_t i = 0; i < count; ++i) {
            if (!Prepare(kAnalogInput, version)) return false;
            Device(i)->x = 100 + 90 * static_cast<int>(i);
        }
        return true;
    }

    // The device's channel A after the load, read back from its memory.
    ChannelA Loaded(std::size_t i = 0) {
        LoadAndReadBack();
        return ChannelAOf(*Device(i));
    }
};

// A factory-fresh device: its range is 0 .. 0 and it keeps no hysteresis.
struct FreshCase {
    Keys keys;
    std::optional<ChannelA> device;  // none: the window refuses, the device keeps its own
};

void PrintTo(const FreshCase& c, std::ostream* os) {
    *os << Describe(c.keys);
}

class FreshDeviceValue : public AnalogInputValue,
                         public ::testing::WithParamInterface<FreshCase> {};

TEST_P(FreshDeviceValue, ARangeTypedOnAFreshDeviceReachesItWithTheValuesTyped) {
    const FreshCase& c = GetParam();
    SCOPED_TRACE(Describe(c.keys));
    ASSERT_TRUE(PrepareDevices(1));
    const ChannelA before = ChannelAOf(*Device());
    ASSERT_EQ(before, (ChannelA{0, 0, 0, 0})) << "a fresh device";
    const bool taken = TypeAndOk(*Device(), c.keys);
    EXPECT_EQ(taken, c.device.has_value()) << FirstMessage();
    EXPECT_EQ(Loaded(), c.device.value_or(before));
}

INSTANTIATE_TEST_SUITE_P(
    Typed, FreshDeviceValue,
    ::testing::Values(
        // The hysteresis nobody typed stays none: a new range does not make it one unit.
        FreshCase{{{"maximumA", "100"}}, ChannelA{0, 100, 0, 0}},
        FreshCase{{{"minimumA", "-3"}}, ChannelA{-3, 0, 4000, 0}},
        FreshCase{{{"maximumA", "100"}, {"switchPointA", "50"}}, ChannelA{0, 100, 2000, 0}},
        FreshCase{{{"maximumA", "100"}, {"hysteresisA", "0,025"}}, ChannelA{0, 100, 0, 1}},
        FreshCase{{{"maximumA", "100"}, {"hysteresisA", "2,5"}}, ChannelA{0, 100, 0, 100}},
        // A typed hysteresis below one unit, or between units, is refused.
        FreshCase{{{"maximumA", "100"}, {"hysteresisA", "0,01"}}, std::nullopt},
        FreshCase{{{"maximumA", "100"}, {"hysteresisA", "0,03"}}, std::nullopt},
        FreshCase{{{"maximumA", "100"}, {"switchPointA", "50,01"}}, std::nullopt},
        // An empty range measures nothing.
        FreshCase{{{"switchPointA", "1"}}, std::nullopt}));

// A range end typed before "Prozentwert senden" hides the range: OK does not judge it (99999 lies
// above the maximum) and the device keeps its range.
TEST_F(AnalogInputValue, ARangeEndTypedBeforeAChoiceHidesItIsNeitherJudgedNorLoaded) {
    ASSERT_TRUE(PrepareDevices(1));
    const ChannelA before = ChannelAOf(*Device());
    bool taken = false;
    ASSERT_TRUE(OpenFromPlan(*Device(), false, [&](Dialog& window) {
        Type(window, {{"minimumA", "99999"}});
        auto* percentage = window.findChild<QAbstractButton*>("sendPercentageA");
        ASSERT_NE(percentage, nullptr);
        percentage->click();
        ASSERT_FALSE(window.findChild<QWidget*>("minimumA")->isVisibleTo(&window));
        ui.calls.clear();
        ClickShownOk(window);
        taken = !window.isVisible();
    }));
    EXPECT_TRUE(taken) << "OK judges a range end it hides: " << FirstMessage();
    EXPECT_EQ(Loaded(), before);
    EXPECT_EQ(Device()->analogIn.field1, 2) << "the send mode chosen";
}

// What a refusal offers beside a typed switch point or hysteresis lies in the range the device
// takes, and each offer is then taken and comes back from the device.
struct OfferCase {
    const char* field;
    const char* typed;
};

void PrintTo(const OfferCase& c, std::ostream* os) {
    *os << c.field << " <- \"" << c.typed << "\"";
}

class OfferedValue : public AnalogInputValue, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(OfferedValue, EveryValueARefusalOffersIsTakenAndReachesTheDevice) {
    const OfferCase& c = GetParam();
    SCOPED_TRACE(std::string(c.field) + " <- \"" + c.typed + "\"");
    ASSERT_TRUE(PrepareDevices(1));
    ASSERT_TRUE(TypeAndOk(*Device(), {{"maximumA", "100"}}));
    LoadAndReadBack();
    EXPECT_FALSE(TypeAndOk(*Device(), {{c.field, c.typed}})) << "taken between units";
    const std::vector<std::string> offers = Offered();
    ASSERT_EQ(offers.size(), 2U) << "offers no two values: " << FirstMessage();
    for (const std::string& offer : offers) {
        SCOPED_TRACE("offered " + offer);
        ASSERT_TRUE(TypeAndOk(*Device(), {{c.field, offer.c_str()}})) << FirstMessage();
        LoadAndReadBack();
        bool same = false;
        ASSERT_TRUE(OpenFromPlan(*Device(), false, [&](Dialog& window) {
            auto* field = window.findChild<QLineEdit*>(QString::fromLatin1(c.field));
            same = field && numbersweep::ExactDecimal(field->text()) ==
                                numbersweep::MustStore(QString::fromStdString(offer));
        }));
        EXPECT_TRUE(same) << "the device does not give the offer back";
    }
}

INSTANTIATE_TEST_SUITE_P(BesideTheUnits, OfferedValue,
                         ::testing::Values(OfferCase{"switchPointA", "99,99"},
                                           OfferCase{"switchPointA", "0,01"},
                                           OfferCase{"hysteresisA", "0,01"},
                                           OfferCase{"hysteresisA", "99,99"}));

// The group window of three analog inputs: the lead 0 .. 100, the first member 0 .. 200, the
// second 0 .. 100 (each typed in its own window and loaded).
class GroupValue : public AnalogInputValue {
protected:
    void SetUp() override {
        AnalogInputValue::SetUp();
        ASSERT_TRUE(PrepareDevices(3));
        for (std::size_t i = 0; i < 3; ++i) {
            ASSERT_TRUE(TypeAndOk(*Device(i), {{"maximumA", i == 1 ? "200" : "100"}}));
        }
        LoadAndReadBack();
    }

    std::vector<ChannelA> GroupLoaded() {
        LoadAndReadBack();
        return {ChannelAOf(*Device(0)), ChannelAOf(*Device(1)), ChannelAOf(*Device(2))};
    }
};

TEST_F(GroupValue, EachMemberGetsTheSwitchPointTypedMeasuredInItsOwnRange) {
    EXPECT_TRUE(TypeAndOk(*Device(0), {{"switchPointA", "50"}, {"hysteresisA", "1"}}, true))
        << FirstMessage();
    const std::vector<ChannelA> expected{
        {0, 100, 2000, 40}, {0, 200, 1000, 20}, {0, 100, 2000, 40}};
    EXPECT_EQ(GroupLoaded(), expected);
}

TEST_F(GroupValue, ASwitchPointAMembersRangeCannotHoldIsRefusedNamingTheFieldAndTheMember) {
    // 50,025 is 2001 units of 0 .. 100, and half a unit of 0 .. 200.
    const std::vector<ChannelA> before = GroupLoaded();
    EXPECT_FALSE(TypeAndOk(*Device(0), {{"switchPointA", "50,025"}}, true));
    const std::string message = FirstMessage();
    EXPECT_NE(message.find("Schaltpunkt"), std::string::npos) << message;
    EXPECT_NE(message.find(Device(1)->GetName()), std::string::npos) << message;
    EXPECT_EQ(GroupLoaded(), before) << "a device changed";
}

// A factory-fresh member keeps the range 0 .. 0, which holds no switch point at all.
TEST_F(AnalogInputValue, AGroupWithAFreshMemberRefusesTheSwitchPointNamingIt) {
    ASSERT_TRUE(PrepareDevices(3));
    ASSERT_TRUE(TypeAndOk(*Device(0), {{"maximumA", "100"}}));
    ASSERT_TRUE(TypeAndOk(*Device(2), {{"maximumA", "100"}}));
    LoadAndReadBack();
    const std::vector<ChannelA> before{ChannelAOf(*Device(0)), ChannelAOf(*Device(1)),
                                       ChannelAOf(*Device(2))};
    EXPECT_FALSE(TypeAndOk(*Device(0), {{"switchPointA", "50"}}, true))
        << "taken for a member whose range measures nothing";
    const std::string message = FirstMessage();
    EXPECT_NE(message.find("Schaltpunkt"), std::string::npos) << message;
    EXPECT_NE(message.find(Device(1)->GetName()), std::string::npos) << message;
    LoadAndReadBack();
    const std::vector<ChannelA> after{ChannelAOf(*Device(0)), ChannelAOf(*Device(1)),
                                      ChannelAOf(*Device(2))};
    EXPECT_EQ(after, before) << "a device changed";
}

// A range typed for the group carries the switch point and hysteresis the lead shows along: each
// member shows what the lead shows, not its old units read in the new range.
TEST_F(GroupValue, ARangeTypedForTheGroupCarriesTheShownSwitchPointAlong) {
    ASSERT_TRUE(TypeAndOk(*Device(0), {{"switchPointA", "50"}, {"hysteresisA", "1"}}, true));
    LoadAndReadBack();
    EXPECT_TRUE(TypeAndOk(*Device(0), {{"maximumA", "400"}}, true)) << FirstMessage();
    const std::vector<ChannelA> expected{
        {0, 400, 500, 10}, {0, 400, 500, 10}, {0, 400, 500, 10}};
    EXPECT_EQ(GroupLoaded(), expected);
}

}  // namespace

}  // namespace analog_input_value_test
