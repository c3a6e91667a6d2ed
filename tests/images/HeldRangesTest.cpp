// What a row's bytes keep of a member: the range and step the windows refuse by are the values the
// image gives back exactly, and no others; the lookups find the rows the image layouts use.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "images/HeldRanges.h"
#include "images/MemberRows.h"
#include "images/RoomManagerLayout.h"
#include "model/Analogaktor.h"
#include "model/FBAlarm.h"
#include "model/HeizVentil.h"
#include "model/Jalousie.h"
#include "roommanager/RMEnergie.h"

namespace held_ranges_test {

namespace {

using namespace memberrows;

// The member as the image gives it back after writing it into a blank image.
std::int64_t GivenBack(Width width, Scale scale, std::int32_t member) {
    std::vector<std::uint8_t> image(8, 0);
    PutMember(image, width, scale, member, 2);
    return FromStored(scale, GetValue(image, width, 2));
}

bool KeptExactly(Width width, Scale scale, std::int64_t member) {
    return member >= INT32_MIN && member <= INT32_MAX &&
           GivenBack(width, scale, static_cast<std::int32_t>(member)) == member;
}

// The ends of the range and its steps come back; one step past either end and a value between
// two steps do not.
TEST(HeldRanges, TheRangeIsWhatTheBytesGiveBack) {
    const struct {
        Width width;
        Scale scale;
        HeldRange expected;
    } cases[] = {
        {U8, Scale::None, {0, 255, 1}},         {I8, Scale::None, {-128, 127, 1}},
        {U16, Scale::None, {0, 65535, 1}},      {I16, Scale::None, {-32768, 32767, 1}},
        {U8, Scale::Per100, {0, 25500, 100}},   {U16, Scale::Per100, {0, 6553500, 100}},
        {U8, Scale::Times2, {0, 127, 1}},       {U16, Scale::Times60, {0, 1092, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.width)) + " " +
                     std::to_string(static_cast<int>(c.scale)));
        const HeldRange held = Held(c.width, c.scale);
        EXPECT_EQ(held.minimum, c.expected.minimum);
        EXPECT_EQ(held.maximum, c.expected.maximum);
        EXPECT_EQ(held.step, c.expected.step);
        for (std::int64_t kept : {held.minimum, held.maximum, held.minimum + held.step}) {
            EXPECT_TRUE(held.Holds(kept)) << kept;
            EXPECT_TRUE(KeptExactly(c.width, c.scale, kept)) << kept;
        }
        for (std::int64_t lost : {held.minimum - held.step, held.maximum + held.step}) {
            EXPECT_FALSE(held.Holds(lost)) << lost;
            EXPECT_FALSE(KeptExactly(c.width, c.scale, lost)) << lost;
        }
        if (held.step > 1) {
            const std::int64_t between = held.minimum + held.step / 2;
            EXPECT_FALSE(held.Holds(between));
            EXPECT_FALSE(KeptExactly(c.width, c.scale, between));
        }
    }
}

// The layouts' own rows: a byte, a word, a signed byte, tenths of a second; a member no row
// carries keeps its 32 bits.
TEST(HeldRanges, TheLookupsFindTheRowsOfTheLayouts) {
    const struct {
        std::string what;
        HeldRange held;
        HeldRange expected;
    } cases[] = {
        {"thermostat motor current", ThermostatHeld(&CHeizVentil::field16), {0, 255, 1}},
        {"thermostat pulses", ThermostatHeld(&CHeizVentil::field12), {0, 65535, 1}},
        {"thermostat pulses, maximum", ThermostatHeld(&CHeizVentil::field13), {0, 65535, 1}},
        {"thermostat watch offset", ThermostatHeld(&CHeizVentil::field44), {-128, 127, 1}},
        {"alarm blink time", AlarmRemoteHeld(&CFBAlarm::noAnswerBlinkTime), {0, 255, 1}},
        {"analog factor", AnalogActuatorHeld(&CAnalogaktor::secondCharacteristicFactor),
         {-128, 127, 1}},
        {"analog factor, main", AnalogActuatorHeld(&CAnalogaktor::characteristicFactor),
         {-128, 127, 1}},
        {"blind push time", BlindActuatorHeld(&CJalousie::pushModeTime), {0, 25500, 100}},
        {"blind pause, kept set", BlindActuatorHeld(&CJalousie::secondReversalPause),
         {0, 6553500, 100}},
        {"blind run time", BlindActuatorHeld(&CJalousie::runTime), kWholeMember},
        {"CO2 per kWh", EnergyInputHeld(rmimage::At<&CRMEnergie::value14>), {0, 65535, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.held.minimum, c.expected.minimum);
        EXPECT_EQ(c.held.maximum, c.expected.maximum);
        EXPECT_EQ(c.held.step, c.expected.step);
    }
}

}  // namespace

}  // namespace held_ranges_test
