// Every device type's own blocks: what a build writes stays inside the device memory the loader
// transfers for that block, and decoding the built image restores every member it carries.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "images/DeviceImageTestUtil.h"
#include "model/LoadBlocks.h"

namespace device_blocks_test {

using namespace deviceimage;

namespace {

using MemberList = std::vector<std::int32_t*>;

// --- where each block may write ---

std::set<std::size_t> Range(int address, int length) {
    // The range is half-open and kept as a set of single addresses, so Range(2200, 3) gives 2200,
    // 2201 and 2202. A length of 0 gives the empty set, which allows no address at all.
    std::set<std::size_t> out;
    for (int a = address; a < address + length; ++a) out.insert(static_cast<std::size_t>(a));
    return out;
}

// The allowed addresses are the contiguous block the component reports, plus single bytes that
// some types write apart from it. An address missing here makes the containment test below name it
// as a failure, so a new stand-alone parameter byte has to be added to this list too.
std::set<std::size_t> ParameterBlockAddresses(const CComp& c) {
    std::set<std::size_t> out = Range(c.GetParameterBlockAddress(), c.GetParameterBlockLength());
    // Byte 49 is the common byte that even types without a layout of their own may write, as
    // TypesWithoutALayoutWriteOnlyTheirCommonByte allows. Type 55 gets no such allowance.
    if (c.type != 55) out.insert(49);
    if (c.type == 65) out.insert(72);
    // The braces are a list of two addresses, not a range: 280 and 284 are added, while 281 to 283
    // stay forbidden unless the reported block covers them.
    if (c.type == 23) out.insert({280, 284});
    // The allowance ends at version 10. The sweep holds type 5 at versions 9 and 11, so both
    // outcomes of this condition are run.
    if (c.type == 5 && c.swMajor < 10) out.insert(280);
    return out;
}

// There are no stand-alone additions here, not even byte 49: a build with just the extra block
// pending has to stay within the reported range.
std::set<std::size_t> ExtraBlockAddresses(const CComp& c) {
    return Range(c.GetExtraBlockAddress(), c.GetExtraBlockLength());
}

// Addresses whose byte the build changed, leaving out the name that every build writes.
std::set<std::size_t> WrittenAddresses(CComp& c, std::uint32_t pending) {
    // Changes are found by comparing with kFiller, the value untouched bytes hold after Build. A
    // byte written with that same value therefore does not show up in the set.
    const Bytes image = Build(c, pending);
    std::set<std::size_t> out;
    for (std::size_t a = 0; a < image.size(); ++a) {
        // The skipped span is 50 to 71. Address 72 is still examined, which matters for type 65,
        // where ParameterBlockAddresses has to allow it by name.
        if (a >= 50 && a < 72) continue;
        if (image[a] != kFiller) out.insert(a);
    }
    return out;
}

// Returns the offending addresses as text instead of a yes or no, so a failed comparison with ""
// prints them in ascending order. Written {49, 300} against allowed {49} gives "300 ". The check
// runs one way: an allowed address that was not written is not reported.
std::string Outside(const std::set<std::size_t>& written, const std::set<std::size_t>& allowed) {
    std::string out;
    for (std::size_t a : written) {
        if (!allowed.count(a)) out += std::to_string(a) + " ";
    }
    return out;
}

// One row of the sweep. Types 5, 16 and 25 have two rows each, so a type number alone does not
// identify a row; the failure messages of the two containment tests give the version as well.
struct TypeVersion {
    int type;
    int swMajor;
};

// Each type once, in the software version that has the most blocks.
const TypeVersion kTypesWithBlocks[] = {
    {1, 137}, {2, 137}, {3, 137}, {5, 9},   {5, 11}, {16, 5}, {16, 6}, {17, 0},
    {18, 0},  {19, 0},  {20, 0},  {23, 0},  {24, 0}, {25, 6}, {25, 7}, {27, 0},
    {29, 0},  {51, 11}, {52, 6},  {53, 0},  {54, 3}, {55, 0}, {56, 0}, {57, 0},
    {58, 0},  {62, 0},  {63, 0},  {65, 10}, {68, 0}, {69, 0}, {70, 0}};

}  // namespace

TEST(DeviceBlocks, ParameterBlockStaysInsideTheDevicesParameterMemory) {
    for (const TypeVersion& k : kTypesWithBlocks) {
        CComp c = Component(k.type, k.swMajor);
        const std::set<std::size_t> written = WrittenAddresses(c, loadblocks::kParameters);
        // An empty set would pass the containment check below without proving anything, so the
        // build must first be seen to change at least one byte.
        EXPECT_FALSE(written.empty()) << k.type;
        EXPECT_EQ(Outside(written, ParameterBlockAddresses(c)), "")
            << "type " << k.type << " version " << k.swMajor;
    }
}

// Versions without an extra block still get its bytes in the image when the bit is pending;
// the loader transfers nothing for them.
TEST(DeviceBlocks, ExtraBlockStaysInsideTheDevicesExtraMemory) {
    for (const TypeVersion& k : kTypesWithBlocks) {
        CComp c = Component(k.type, k.swMajor);
        // With length 0 the allowed set is empty, so any byte the build puts into the image would
        // be reported as outside, although it is never transferred.
        if (c.GetExtraBlockLength() == 0) continue;
        const std::set<std::size_t> written = WrittenAddresses(c, loadblocks::kExtraParameters);
        EXPECT_FALSE(written.empty()) << k.type;
        EXPECT_EQ(Outside(written, ExtraBlockAddresses(c)), "")
            << "type " << k.type << " version " << k.swMajor;
    }
}

TEST(DeviceBlocks, NothingIsWrittenWhenNeitherBlockIsPending) {
    for (const TypeVersion& k : kTypesWithBlocks) {
        CComp c = Component(k.type, k.swMajor);
        // The empty allowed set turns Outside into a list of everything that changed, the common
        // byte 49 included. The name bytes are already left out by WrittenAddresses.
        EXPECT_EQ(Outside(WrittenAddresses(c, 0), {}), "") << k.type;
    }
}

// Both bits are pending, so neither block may reach past byte 49 for these types. The check
// permits that byte but does not require it to be written.
TEST(DeviceBlocks, TypesWithoutALayoutWriteOnlyTheirCommonByte) {
    for (int type : {21, 22, 28, 48, 49, 59, 60, 61, 66, 71}) {
        CComp c = Component(type, 10);
        EXPECT_EQ(
            Outside(WrittenAddresses(c, loadblocks::kParameters | loadblocks::kExtraParameters),
                    {49}),
            "")
            << type;
    }
}

// --- decode(build(settings)) restores every member the image carries ---

namespace {

// Distinct values that every encoding of the blocks keeps; the cases adjust the members whose
// conversion needs other values.
void Distinct(const MemberList& members) {
    // The value follows from the position in the list: the first member gets 20, the second 21,
    // and the last of the 27 analog actuator members 46. Because no two are equal, members swapped
    // between build and decode are noticed. Reordering a list changes the values its members are
    // tested with.
    for (std::size_t i = 0; i < members.size(); ++i) *members[i] = 20 + static_cast<int>(i);
}

// Like the other member lists, this one holds pointers into the component passed in, so it must
// not outlive that component. The order is fixed, which lets the round trip pair entry i of the
// source with entry i of the decoded component. The second seven entries are the set that the
// router's case puts back to defaults.
MemberList SwitchingMembers(CComp& c) {
    CSchaltaktor& s = c.schaltaktor;
    return {&s.preWarningBlinks,
            &s.blinkWhenLearning,
            &s.blinkOnWeakBattery,
            &s.preWarningTime,
            &s.pwmRestart,
            &s.powerReturn,
            &s.basicModePush,
            &s.secondPreWarningBlinks,
            &s.secondBlinkWhenLearning,
            &s.secondBlinkOnWeakBattery,
            &s.secondPwmRestart,
            &s.secondPreWarningTime,
            &s.secondPowerReturn,
            &s.secondBasicModePush};
}

// Members 1 and 7 to 10 are not in the image.
MemberList DimmingMembers(CComp& c) {
    CDimmer& d = c.dimmer;
    return {&d.preWarningBlinks, &d.blinkWhenLearning, &d.blinkOnWeakBattery, &d.lowerLimit,
            &d.upperLimit,       &d.pwmRestart,        &d.preWarningTime,     &d.powerReturn};
}

MemberList AnalogActuatorMembers(CComp& c) {
    CAnalogaktor& a = c.analogaktor;
    return {&a.preWarningBlinks,
            &a.blinkWhenLearning,
            &a.blinkOnWeakBattery,
            &a.lowerLimit,
            &a.upperLimit,
            &a.pwmRestart,
            &a.preWarningTime,
            &a.powerReturn,
            &a.relayPresent,
            &a.relaySwitchesAlong,
            &a.outputRange,
            &a.characteristic,
            &a.characteristicFactor,
            &a.secondLowerLimit,
            &a.secondUpperLimit,
            &a.secondPreWarningBlinks,
            &a.secondBlinkWhenLearning,
            &a.secondBlinkOnWeakBattery,
            &a.secondPwmRestart,
            &a.secondPreWarningTime,
            &a.secondPowerReturn,
            &a.secondRelayPresent,
            &a.secondRelaySwitchesAlong,
            &a.secondOutputRange,
            &a.secondCharacteristic,
            &a.secondCharacteristicFactor,
            &a.secondLastValueInBasicMode};
}

// The run time (member 2) is not in the image; type 18 keeps only members 1 and 3 to 6.
MemberList BlindMembers(CComp& c) {
    CJalousie& j = c.jalousie;
    MemberList out = {&j.stepDuration, &j.reversalPause, &j.blinkWhenLearning, &j.pushModeTime,
                      &j.counterRunTime};
    // Types 18 and 27 share this function. For type 18 the list ends after five entries, so the
    // values BlindHundreds gives to the second set are neither compared nor expected back.
    if (c.type == 18) return out;
    out.insert(out.end(),
               {&j.basicModeRunTime, &j.function, &j.safetyPosition, &j.safetyLink,
                &j.cycleExpiredAtRestart, &j.resetSafetyAtRestart, &j.secondStepDuration,
                &j.secondReversalPause, &j.secondBlinkWhenLearning, &j.secondPushModeTime,
                &j.secondCounterRunTime, &j.secondBasicModeRunTime, &j.secondFunction,
                &j.secondSafetyPosition, &j.secondSafetyLink, &j.secondCycleExpiredAtRestart,
                &j.secondResetSafetyAtRestart});
    return out;
}

// Kept in hundreds: distinct multiples of 100 that fit their byte or word.
void BlindHundreds(CComp& c) {
    // Runs after Distinct and replaces its small values: stepDuration would otherwise be 20, which
    // is no whole number of hundreds, while 1200 comes back exactly as 12 hundreds. Members not
    // named here, such as blinkWhenLearning with 22, keep what Distinct gave them.
    CJalousie& j = c.jalousie;
    j.stepDuration = 1200;
    j.reversalPause = 1300;
    j.pushModeTime = 1500;
    j.counterRunTime = 1600;
    j.secondStepDuration = 2300;
    j.secondReversalPause = 2400;
    j.secondPushModeTime = 2600;
    j.secondCounterRunTime = 2700;
}

// The last entry, aux27, belongs to the component itself and not to its CHeizungsaktor. Distinct
// gives powerReturn 35 and aux27 36, and the case for type 55 replaces both.
MemberList HeatingMembers(CComp& c) {
    CHeizungsaktor& h = c.heizungsaktor;
    return {&h.comfortExtension,
            &h.setpointSource,
            &h.powerDownTime,
            &h.modeSetpoint,
            &h.windowSetpoint,
            &h.useAssignedActualTemp,
            &h.assignedRcRcf,
            &h.assignedRm,
            &h.assignedHm,
            &h.actualValuePresent,
            &h.oemComfortExtension,
            &h.oemSetpointSource,
            &h.oemModeSetpoint,
            &h.oemWindowSetpoint,
            &h.oemExternalSensor,
            &h.powerReturn,
            &c.aux27};
}

MemberList BinaryInputMembers(CComp& c) {
    CBinareingang& b = c.binareingang;
    return {&b.operatingMode, &b.contactAKind, &b.contactBKind, &b.cyclicSendA,
            &b.cyclicSendB,   &b.cyclicTimeA,  &b.cyclicTimeB,  &b.openBehaviourLevel};
}

// The operating mode is written but never taken back.
MemberList BosCosMembers(CComp& c) {
    CBosCos& b = c.bosCos;
    return {&b.valueA, &b.valueB, &b.timeA, &b.timeB};
}

// The PRC number is not in the image.
MemberList CelvanaSensorMembers(CComp& c) {
    CCelvanaSensor& s = c.celvanaSensor;
    return {&s.operatingMode, &s.contactAKind,    &s.contactBKind,    &s.cyclicSendA,
            &s.cyclicSendB,   &s.cyclicIntervalA, &s.cyclicIntervalB, &s.reactionStep};
}

MemberList CelvanaRouterMembers(CComp& c) {
    CCelvanaRouter& r = c.celvanaRouter;
    return {&r.delayFactor, &r.timeBase, &r.whFactor};
}

// The two send steps are not in the image.
MemberList TemperatureSensorMembers(CComp& c) {
    // Aux gives a reference into the component, so its address can stand in the list beside the
    // CTempSensor members and be set and compared in the same way.
    CTempSensor& t = c.tempSensor;
    return {&t.sendModeA,       &t.sendModeB,       &t.cyclicSendingA,  &t.cyclicSendingB,
            &t.cyclicIntervalA, &t.cyclicIntervalB, &t.hysteresisA,     &t.hysteresisB,
            &t.switchPointA,    &t.switchPointB,    &t.sendParameter1A, &t.sendParameter1B,
            &t.sendParameter2A, &t.sendParameter2B, &t.sendParameter3A, &t.sendParameter3B,
            &t.sendParameter4,  &c.Aux(16),         &c.Aux(19)};
}

MemberList AnalogInputMembers(CComp& c) {
    CAnalogIn& a = c.analogIn;
    return {&a.field1,      &a.field2,      &a.field3,      &a.field4,      &a.field5,
            &a.field6,      &a.field7,      &a.field8,      &a.field9,      &a.field10,
            &a.sendParam1A, &a.sendParam1B, &a.sendParam2A, &a.sendParam2B, &a.sendParam3A,
            &a.sendParam3B, &a.sendParam4,  &a.field20,     &a.field21,     &a.field26,
            &a.field27,     &a.field28,     &a.field29,     &a.field30,     &a.field31,
            &a.field32,     &a.field33};
}

MemberList ImpulseInputMembers(CComp& c) {
    CImpulsIn& i = c.impulsIn;
    return {&i.sendOnA,     &i.sendOnB,     &i.cyclicTimeA, &i.cyclicTimeB, &i.sendParam1A,
            &i.sendParam1B, &i.sendParam2A, &i.sendParam2B, &i.sendParam3A, &i.sendParam3B};
}

// Members 5, 10 to 12, 14 to 16, 18 to 20 and 25 to 35.
MemberList EnergySensorMembers(CComp& c) {
    CEnergieMS& e = c.energieMS;
    // The three per-channel arrays are listed from index 1; their element 0 is left out and so is
    // neither set nor compared.
    MemberList out = {&e.secondValue[0],        &e.minInterval[1],        &e.minInterval[2],
                      &e.minInterval[3],        &e.changeAmount[1],       &e.changeAmount[2],
                      &e.changeAmount[3],       &e.secondChangeAmount[1], &e.secondChangeAmount[2],
                      &e.secondChangeAmount[3], &e.transmitPower,         &e.transmitVoltage,
                      &e.transmitCurrent,       &e.currentTransferFactor};
    // The loop variable has to be a reference: the address of a copy would point at the loop's own
    // variable instead of the array element.
    for (std::int32_t& v : e.calibration) out.push_back(&v);
    return out;
}

// Members 6, 7, 13 and 21 are not in the image.
MemberList RoomControllerMembers(CComp& c) {
    CRaumcontroller& r = c.raumcontroller;
    MemberList out = {&r.sendMode,
                      &r.cyclicSending,
                      &r.cyclicInterval,
                      &r.oemHeatingVariant,
                      &r.hysteresis,
                      &r.setPoint1,
                      &r.sendParameter1,
                      &r.sendParameter2,
                      &r.sendParameter3,
                      &r.sendParameter4,
                      &r.secondSendParameter1,
                      &r.secondSendParameter2,
                      &r.secondSendParameter3,
                      &r.secondSendParameter4,
                      &r.secondComfort,
                      &r.secondEco,
                      &c.Aux(16)};
    // The three later members are appended at the end, so the first 17 keep their positions and
    // test values in both versions: sendMode is 20 either way, and heatingActuatorMode, setPoint2
    // and wheelOffset become 37, 38 and 39 from version 10 on.
    if (c.swMajor >= 10)
        out.insert(out.end(), {&r.heatingActuatorMode, &r.setPoint2, &r.wheelOffset});
    return out;
}

// Members 9, 12, 13, 25 and 32 are not in the image.
MemberList HumidityControllerMembers(CComp& c) {
    CRCFeuchte& r = c.rcFeuchte;
    return {&r.sendMode,
            &r.cyclicSending,
            &r.cyclicInterval,
            &r.hysteresis,
            &r.setPoint1,
            &r.sendParameter1,
            &r.sendParameter2,
            &r.sendParameter3,
            &r.oemHeatingVariant,
            &r.heatingActuatorMode,
            &r.sendParameter4,
            &r.setPoint2,
            &r.humiditySwitchPoint,
            &r.humidityHysteresis,
            &r.temperatureOffset,
            &r.humidityOffset,
            &r.wheelOffset,
            &r.humiditySendMode,
            &r.humiditySendParameter1,
            &r.humiditySendParameter2,
            &r.humiditySendParameter3,
            &r.humidityCyclicSending,
            &r.humidityCyclicInterval,
            &r.secondSendParameter1,
            &r.secondSendParameter2,
            &r.secondSendParameter3,
            &r.secondSendParameter4,
            &r.secondComfort,
            &r.secondEco};
}

MemberList PushButtonMembers(CComp& c) {
    CTaster& t = c.taster;
    return {&t.transmitPower, &t.ledDuration,    &t.ledOnKeyPress,
            &t.ledOnRadioAck, &t.orientationLed, &t.versionWithLed};
}

MemberList AlarmRemoteMembers(CComp& c) {
    CFBAlarm& a = c.fbAlarm;
    return {&a.repetitions, &a.repetitionPause, &a.noAnswerBlinkTime};
}

// One device type and version to send through build and decode. The function pointer is called
// anew for each component, since a list is tied to the component it was made from. Rows that leave
// out adjust hold an empty function, which the test checks before calling.
struct RoundTripCase {
    const char* name;
    int type;
    int swMajor;
    MemberList (*members)(CComp&);
    std::function<void(CComp&)> adjust = nullptr;
};

const RoundTripCase kRoundTrips[] = {
    {"switching actuator", 16, 6, SwitchingMembers},
    {"routing actuator", 52, 6, SwitchingMembers,
     [](CComp& c) {  // the router has no extra block: its second set stays as it was
         // Distinct has given these seven members 27 to 33, which the image cannot carry to the
         // decoded component. Setting them to the values of a freshly constructed CSchaltaktor
         // makes the comparison check that decoding leaves them alone.
         CSchaltaktor defaults;
         c.schaltaktor.secondPreWarningBlinks = defaults.secondPreWarningBlinks;
         c.schaltaktor.secondBlinkWhenLearning = defaults.secondBlinkWhenLearning;
         c.schaltaktor.secondBlinkOnWeakBattery = defaults.secondBlinkOnWeakBattery;
         c.schaltaktor.secondPwmRestart = defaults.secondPwmRestart;
         c.schaltaktor.secondPreWarningTime = defaults.secondPreWarningTime;
         c.schaltaktor.secondPowerReturn = defaults.secondPowerReturn;
         c.schaltaktor.secondBasicModePush = defaults.secondBasicModePush;
     }},
    {"dimming actuator", 17, 6, DimmingMembers},
    {"analog actuator", 25, 7, AnalogActuatorMembers},
    {"blind actuator", 18, 0, BlindMembers, BlindHundreds},
    {"blind actuator, second generation", 27, 0, BlindMembers, BlindHundreds},
    {"heating actuator", 55, 0, HeatingMembers,
     [](CComp& c) {
         c.heizungsaktor.powerReturn = 2;
         c.aux27 = 0;
     }},
    {"binary input 230 V", 19, 0, BinaryInputMembers},
    {"binary input battery", 20, 0, BinaryInputMembers},
    {"motion detector", 29, 0, BinaryInputMembers},
    {"BOS/COS", 57, 0, BosCosMembers},
    {"Celvana sensor", 68, 0, CelvanaSensorMembers},
    {"Celvana router", 69, 0, CelvanaRouterMembers},
    {"temperature sensor", 23, 0, TemperatureSensorMembers, [](CComp& c) { c.Aux(16) = -7; }},
    {"analog input", 24, 0, AnalogInputMembers,
     [](CComp& c) {
         // Negative values check that the sign survives the trip. -300 also lies outside the range
         // of a signed byte, so a field cut to eight bits would come back different.
         c.analogIn.field29 = -300;
         c.analogIn.field33 = -1;
     }},
    {"impulse input", 53, 0, ImpulseInputMembers},
    {"energy sensor", 54, 3, EnergySensorMembers},
    {"room controller", 5, 11, RoomControllerMembers,
     [](CComp& c) {
         // Replaces the 39 and 36 from Distinct with negative values. -400 needs more than a
         // signed byte, whereas the case before version 10 uses -4 for the same Aux(16).
         c.raumcontroller.wheelOffset = -30;
         c.Aux(16) = -400;
     }},
    {"room controller before version 10", 5, 9, RoomControllerMembers,
     [](CComp& c) { c.Aux(16) = -4; }},
    {"humidity room controller", 51, 11, HumidityControllerMembers,
     [](CComp& c) {
         // The three offsets can be negative, so they get negative values in place of 34, 35 and
         // 36; -250 is beyond a signed byte.
         c.rcFeuchte.temperatureOffset = -15;
         c.rcFeuchte.humidityOffset = -250;
         c.rcFeuchte.wheelOffset = -30;
     }},
    {"push button", 1, 137, PushButtonMembers},
    {"push button 4-fold", 3, 200, PushButtonMembers},
    {"alarm remote", 56, 0, AlarmRemoteMembers},
};

}  // namespace

TEST(DeviceBlocks, DecodingTheBuiltImageRestoresEveryMemberItCarries) {
    for (const RoundTripCase& k : kRoundTrips) {
        SCOPED_TRACE(k.name);
        CComp source = Component(k.type, k.swMajor);
        // The order matters: Distinct fills the whole list, then adjust overwrites the few members
        // that need other values, and only then is the image built. Calling adjust first would
        // lose its values.
        Distinct(k.members(source));
        if (k.adjust) k.adjust(source);
        // Both blocks are made pending in one build, because a list may mix members from the
        // parameter block and the extra block.
        const Bytes image = Build(source, loadblocks::kParameters | loadblocks::kExtraParameters);

        CComp decoded = DecodedFrom(source, image);
        const MemberList expected = k.members(source);
        // The loop takes its length from the source's list and indexes this one with it. That
        // relies on the decoded component having the source's type and version, as BlindMembers
        // and RoomControllerMembers vary their length with them.
        const MemberList actual = k.members(decoded);
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // The number printed is the position in the member list counted from 1, not the member
            // numbers used in the notes above the lists.
            EXPECT_EQ(*actual[i], *expected[i]) << "member #" << i + 1 << " of the list";
        }
    }
}

TEST(DeviceBlocks, TestDeviceTemplatesGoToTheirRecordsAndBack) {
    CComp source = Component(58);
    for (int t = 0; t < CTestgerat::kTemplateCount; ++t) {
        for (int i = 0; i < CTestgerat::kTemplateSize; ++i) {
            // The numbering runs on from one template to the next: template 0 holds 0 to 44 and
            // template 1 starts at 45, so neighbours differ in each byte and a mix-up shows. The
            // cast keeps the low eight bits, so 256 would become 0.
            source.testgerat.templates[t][i] = static_cast<std::uint8_t>(t * 45 + i);
        }
    }
    const Bytes image = Build(source, loadblocks::kParameters);
    for (int t = 0; t < CTestgerat::kTemplateCount; ++t) {
        // Records are 50 bytes apart although a template fills 45: template 0 lies at 2200 to 2244
        // with a gap up to 2249, and template 1 starts at 2250. The gap must still hold the filler
        // after the build.
        const std::size_t at = 2200 + 50 * static_cast<std::size_t>(t);
        const CTestgerat::Template& tpl = source.testgerat.templates[t];
        EXPECT_EQ(Hex(Slice(image, at, 45)), Hex(Bytes(tpl.begin(), tpl.end()))) << t;
        EXPECT_EQ(Hex(Slice(image, at + 45, 5)), Hex(Bytes(5, kFiller))) << "gap after " << t;
    }
    const CComp decoded = DecodedFrom(source, image);
    // Checking the bytes alone would not cover the way back, so the templates are also decoded and
    // compared as a whole.
    EXPECT_EQ(decoded.testgerat.templates, source.testgerat.templates);
}

}  // namespace device_blocks_test
