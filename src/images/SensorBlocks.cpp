// Parameter and extra blocks of the inputs, sensors, room controllers, push buttons and the
// alarm remote. Member numbers of the data classes are given in the comments beside each row.

#include <cstddef>

#include "images/DeviceTypeCodecs.h"
#include "images/HeldRanges.h"
#include "images/ImageEncoding.h"
#include "images/MemberRows.h"
#include "model/Comp.h"

namespace sensorblocks {
namespace {

using namespace memberrows;

// --- two-contact inputs: contact B's cyclic time at 228 carries an addend (below) ---

constexpr std::size_t kContactBTime = 228;

// Contact B's cyclic time has no row here. Addresses 228 and 229 are skipped because that word
// carries an addend depending on the power supply, which a plain scale cannot express.
// BuildBinaryInput and DecodeBinaryInput handle it through kContactBTime, so a row added at 228
// would give the same two bytes a second writer.
constexpr Row<CBinareingang> kBinaryInputRows[] = {
    {222, &CBinareingang::operatingMode},                     // 1
    {223, &CBinareingang::contactAKind},                      // 2
    {224, &CBinareingang::cyclicTimeA, U16, Scale::Times60},  // 6
    {226, &CBinareingang::cyclicSendA},                       // 4
    {227, &CBinareingang::contactBKind},                      // 3
    {230, &CBinareingang::cyclicSendB},                       // 5
    {231, &CBinareingang::openBehaviourLevel},                // 8
};

// Row fields are filled by position, so the operating mode has to spell out its width, scale and
// version bound just to reach the final false. Both times are plain rows here, without the addend
// that the binary input puts on contact B.
constexpr Row<CBosCos> kBosCosRows[] = {
    {222, &CBosCos::operatingMode, U8, Scale::None, 0, false},  // 1, never read back
    {224, &CBosCos::timeA, U16, Scale::Times60},                // 4
    {226, &CBosCos::valueA},                                    // 2
    {228, &CBosCos::timeB, U16, Scale::Times60},                // 5
    {230, &CBosCos::valueB},                                    // 3
};

// The addresses match the binary input's one for one, including the gap at 228 that
// PutContactBTime fills. The member numbers differ, so the two tables cannot be exchanged.
constexpr Row<CCelvanaSensor> kCelvanaSensorRows[] = {
    {222, &CCelvanaSensor::operatingMode},                         // 2
    {223, &CCelvanaSensor::contactAKind},                          // 3
    {224, &CCelvanaSensor::cyclicIntervalA, U16, Scale::Times60},  // 7
    {226, &CCelvanaSensor::cyclicSendA},                           // 5
    {227, &CCelvanaSensor::contactBKind},                          // 4
    {230, &CCelvanaSensor::cyclicSendB},                           // 6
    {231, &CCelvanaSensor::reactionStep},                          // 9
};

// The WH factor is not kept by the project file: a save and an opening keep it in these bytes.
constexpr Row<CCelvanaRouter> kRouterWhFactor{226, &CCelvanaRouter::whFactor, U16};  // 3
// The last entry is the named constant rather than a literal row, so RouterWhFactorRow hands out
// the very address and width this block uses. Changing the factor's place in one spot changes it
// for both.
constexpr Row<CCelvanaRouter> kCelvanaRouterRows[] = {
    {222, &CCelvanaRouter::delayFactor, U16},  // 1
    {224, &CCelvanaRouter::timeBase, U16},     // 2
    kRouterWhFactor,
};

// --- temperature sensor: channel B ten addresses after channel A ---

constexpr Row<CTempSensor> kTemperatureSensorRows[] = {
    {222, &CTempSensor::sendParameter4},                        // 19
    {223, &CTempSensor::hysteresisA},                           // 7
    {224, &CTempSensor::switchPointA, U16},                     // 9
    {226, &CTempSensor::cyclicIntervalA, U16, Scale::Times60},  // 5
    {228, &CTempSensor::cyclicSendingA},                        // 3
    {229, &CTempSensor::sendModeA},                             // 1
    {230, &CTempSensor::sendParameter2A},                       // 13
    {231, &CTempSensor::sendParameter1A},                       // 11
    {232, &CTempSensor::sendParameter3A},                       // 15
    {233, &CTempSensor::hysteresisB},                           // 8
    {234, &CTempSensor::switchPointB, U16},                     // 10
    {236, &CTempSensor::cyclicIntervalB, U16, Scale::Times60},  // 6
    {238, &CTempSensor::cyclicSendingB},                        // 4
    {239, &CTempSensor::sendModeB},                             // 2
    {240, &CTempSensor::sendParameter2B},                       // 14
    {241, &CTempSensor::sendParameter1B},                       // 12
    {242, &CTempSensor::sendParameter3B},                       // 16
};

// --- analog input: channel B eleven addresses after channel A, then the scaling values ---

constexpr Row<CAnalogIn> kAnalogInputRows[] = {
    {222, &CAnalogIn::sendParam4},                   // 19
    {223, &CAnalogIn::field7, U16},                  // 7
    {225, &CAnalogIn::field9, U16},                  // 9
    {227, &CAnalogIn::field5, U16, Scale::Times60},  // 5
    {229, &CAnalogIn::field3},                       // 3
    {230, &CAnalogIn::field1},                       // 1
    {231, &CAnalogIn::sendParam2A},                  // 13
    {232, &CAnalogIn::sendParam1A},                  // 11
    {233, &CAnalogIn::sendParam3A},                  // 15
    {234, &CAnalogIn::field8, U16},                  // 8
    {236, &CAnalogIn::field10, U16},                 // 10
    {238, &CAnalogIn::field6, U16, Scale::Times60},  // 6
    {240, &CAnalogIn::field4},                       // 4
    {241, &CAnalogIn::field2},                       // 2
    {242, &CAnalogIn::sendParam2B},                  // 14
    {243, &CAnalogIn::sendParam1B},                  // 12
    {244, &CAnalogIn::sendParam3B},                  // 16
    {245, &CAnalogIn::field20},                      // 20
    {262, &CAnalogIn::field21},                      // 21
    {263, &CAnalogIn::field26},                      // 26
    {264, &CAnalogIn::field27},                      // 27
    {265, &CAnalogIn::field28},                      // 28
    {266, &CAnalogIn::field29, I16},                 // 29
    {268, &CAnalogIn::field30},                      // 30
    {269, &CAnalogIn::field31},                      // 31
    {270, &CAnalogIn::field32},                      // 32
    {271, &CAnalogIn::field33, I16},                 // 33
};

// A pointer to member fixes the member's type, so the float members need a row type of their own.
// It has no scale and no version bound: the value is stored as it is, at every version.
struct FloatRow {
    std::size_t address;
    float CAnalogIn::*member;
};
// The four values stand four bytes apart and fill the gap from 246 to 261 that kAnalogInputRows
// leaves between its rows at 245 and 262. Moving a row in either table must keep the two from
// overlapping.
constexpr FloatRow kAnalogInputScaling[] = {
    {246, &CAnalogIn::field22},  // 22
    {250, &CAnalogIn::field23},  // 23
    {254, &CAnalogIn::field24},  // 24
    {258, &CAnalogIn::field25},  // 25
};

// --- impulse input: channel B six addresses after channel A ---

constexpr Row<CImpulsIn> kImpulseInputRows[] = {
    {222, &CImpulsIn::cyclicTimeA, U16, Scale::Times60},  // 3
    {224, &CImpulsIn::sendOnA},                           // 1
    {225, &CImpulsIn::sendParam2A},                       // 7
    {226, &CImpulsIn::sendParam1A},                       // 5
    {227, &CImpulsIn::sendParam3A},                       // 9
    {228, &CImpulsIn::cyclicTimeB, U16, Scale::Times60},  // 4
    {230, &CImpulsIn::sendOnB},                           // 2
    {231, &CImpulsIn::sendParam2B},                       // 8
    {232, &CImpulsIn::sendParam1B},                       // 6
    {233, &CImpulsIn::sendParam3B},                       // 10
};

// --- energy sensor: its members are grouped by quantity, so its bytes go by member number ---

std::int32_t& EnergySensorMember(CEnergieMS& e, int number) {
    // Turns a member number into an index within its group, where first is the number of the
    // group's element 0. Number 14 in the group starting at 13 gives index 1. The result is a
    // reference into the sensor itself, so callers can read and assign through it.
    const auto quantity = [&](CEnergieMS::PerQuantity& values, int first) -> std::int32_t& {
        return values[static_cast<std::size_t>(number - first)];
    };
    // The tests must stay in rising order, since each one relies on the earlier groups having
    // returned already. Numbers start at 1: a smaller one would reach this first group with a
    // negative difference, which turns into a huge index after the cast.
    if (number <= 4) return quantity(e.firstValue, 1);
    if (number <= 8) return quantity(e.secondValue, 5);
    if (number <= 12) return quantity(e.minInterval, 9);
    if (number <= 16) return quantity(e.changeAmount, 13);
    if (number <= 20) return quantity(e.secondChangeAmount, 17);
    if (number <= 24) return quantity(e.sendStep, 21);
    // Numbers 25 to 27 are single members, so they are compared exactly rather than by range.
    if (number == 25) return e.transmitPower;
    if (number == 26) return e.transmitVoltage;
    if (number == 27) return e.transmitCurrent;
    // Seven calibration values, numbers 28 to 34, map to indexes 0 to 6, so number 31 is
    // calibration[3]. Whatever lies above 34 falls through to the transfer factor, whose number in
    // the tables is 35.
    if (number <= 34) return e.calibration[static_cast<std::size_t>(number - 28)];
    return e.currentTransferFactor;
}

// This word takes 222 and 223, which is why the byte table starts at 224. It is kept out of that
// table because the entries there are single unscaled bytes. Member 5 resolves to secondValue[0].
constexpr std::size_t kEnergyCyclicTime = 222;  // member 5, u16 times 60
constexpr int kEnergyCyclicTimeMember = 5;
// Names the member by number instead of by pointer, because most of the targets are elements
// inside a group and a pointer to member cannot point at one array element. EnergySensorMember
// resolves the number when the block is built or decoded.
struct MemberByte {
    std::size_t address;
    int member;
};
// The addresses run without a gap from 224 to 242, but the members do not follow their numbers.
// After each transmit setting come three bytes for one quantity: change amount, minimum interval
// and second change amount. Entry {225, 14}, for instance, is changeAmount[1] and {226, 10} is
// minInterval[1]. The quantities come in the index order 1, 3, 2, so sorting this table by member
// number would not give the device's order. Members without an entry are left untouched by a
// decode.
constexpr MemberByte kEnergySensorBytes[] = {{224, 25}, {225, 14}, {226, 10}, {227, 18}, {228, 27},
                                             {229, 16}, {230, 12}, {231, 20}, {232, 26}, {233, 15},
                                             {234, 11}, {235, 19}, {236, 28}, {237, 29}, {238, 30},
                                             {239, 31}, {240, 32}, {241, 33}, {242, 34}};
// Kept apart from the byte table because it belongs to the extra block, which has its own codec.
// Number 35 reaches currentTransferFactor as the last case of EnergySensorMember.
constexpr MemberByte kEnergySensorExtraByte{260, 35};

// --- room controller: two layouts by software version ---

constexpr std::int32_t kRoomControllerNewLayout = 10;

// Used from version 10 on. Hysteresis is a word here and a single byte in the old layout. Each of
// these members sits at the same address as its namesake in kHumidityControllerRows, but the
// tables are separate, so a change to one does not reach the other.
constexpr Row<CRaumcontroller> kRoomControllerRows[] = {
    {222, &CRaumcontroller::sendParameter4},                       // 14
    {223, &CRaumcontroller::sendMode},                             // 1
    {224, &CRaumcontroller::setPoint1, U16},                       // 9
    {226, &CRaumcontroller::setPoint2, U16},                       // 15
    {228, &CRaumcontroller::hysteresis, U16},                      // 8
    {230, &CRaumcontroller::cyclicInterval, U16, Scale::Times60},  // 3
    {232, &CRaumcontroller::cyclicSending},                        // 2
    {240, &CRaumcontroller::wheelOffset, I16},                     // 16
    {247, &CRaumcontroller::sendParameter2},                       // 11
    {248, &CRaumcontroller::sendParameter1},                       // 10
    {249, &CRaumcontroller::sendParameter3},                       // 12
    {256, &CRaumcontroller::heatingActuatorMode},                  // 5
};
// Fills 238 and 239, directly before the wheel offset at 240. It has no row because the value
// belongs to the component, reached through Aux(16), and not to CRaumcontroller.
constexpr std::size_t kRoomControllerAux16 = 238;  // i16

// Used below version 10. The second set point, the wheel offset and the heating actuator mode have
// no place in this layout, so decoding an old device leaves whatever the model held for them.
constexpr Row<CRaumcontroller> kOldRoomControllerRows[] = {
    {222, &CRaumcontroller::sendParameter4},                       // 14
    {223, &CRaumcontroller::hysteresis},                           // 8
    {224, &CRaumcontroller::setPoint1, U16},                       // 9
    {226, &CRaumcontroller::cyclicInterval, U16, Scale::Times60},  // 3
    {228, &CRaumcontroller::cyclicSending},                        // 2
    {229, &CRaumcontroller::sendMode},                             // 1
    {230, &CRaumcontroller::sendParameter2},                       // 11
    {231, &CRaumcontroller::sendParameter1},                       // 10
    {232, &CRaumcontroller::sendParameter3},                       // 12
};
// One byte, shared with the measurement block there.
constexpr std::size_t kOldRoomControllerAux16 = 280;

// Unlike the parameter block, these rows serve both software layouts. They run from 260 to 268,
// the two words taking 265 to 266 and 267 to 268.
constexpr Row<CRaumcontroller> kRoomControllerExtraRows[] = {
    {260, &CRaumcontroller::oemHeatingVariant},     // 4
    {261, &CRaumcontroller::secondSendParameter2},  // 18
    {262, &CRaumcontroller::secondSendParameter1},  // 17
    {263, &CRaumcontroller::secondSendParameter3},  // 19
    {264, &CRaumcontroller::secondSendParameter4},  // 20
    // The OEM set points are encoded temperatures the device reads as signed words.
    {265, &CRaumcontroller::secondComfort, I16},  // 22
    {267, &CRaumcontroller::secondEco, I16},      // 23
};

// One layout for every version, and no component byte among the rows: 238, where the room
// controller keeps Aux(16), holds the temperature offset here. The three offsets are signed words,
// so a correction of -5, stored as 0xFFFB, comes back as -5 and not as 65531. Temperature and
// humidity each have their own interval and sending flag, at 230 and 232 and at 233 and 235.
constexpr Row<CRCFeuchte> kHumidityControllerRows[] = {
    {222, &CRCFeuchte::sendParameter4},                               // 14
    {223, &CRCFeuchte::sendMode},                                     // 1
    {224, &CRCFeuchte::setPoint1, U16},                               // 5
    {226, &CRCFeuchte::setPoint2, U16},                               // 15
    {228, &CRCFeuchte::hysteresis, U16},                              // 4
    {230, &CRCFeuchte::cyclicInterval, U16, Scale::Times60},          // 3
    {232, &CRCFeuchte::cyclicSending},                                // 2
    {233, &CRCFeuchte::humidityCyclicInterval, U16, Scale::Times60},  // 27
    {235, &CRCFeuchte::humidityCyclicSending},                        // 26
    {236, &CRCFeuchte::humidityOffset, I16},                          // 19
    {238, &CRCFeuchte::temperatureOffset, I16},                       // 18
    {240, &CRCFeuchte::wheelOffset, I16},                             // 20
    {242, &CRCFeuchte::humiditySwitchPoint, U16},                     // 16
    {244, &CRCFeuchte::humidityHysteresis, U16},                      // 17
    {246, &CRCFeuchte::humiditySendMode},                             // 21
    {247, &CRCFeuchte::sendParameter2},                               // 7
    {248, &CRCFeuchte::sendParameter1},                               // 6
    {249, &CRCFeuchte::sendParameter3},                               // 8
    {250, &CRCFeuchte::humiditySendParameter2},                       // 23
    {251, &CRCFeuchte::humiditySendParameter1},                       // 22
    {252, &CRCFeuchte::humiditySendParameter3},                       // 24
    {256, &CRCFeuchte::heatingActuatorMode},                          // 11
};

// Same addresses, order and widths as kRoomControllerExtraRows, but over CRCFeuchte. A change to
// the shape of this block has to be made in both tables.
constexpr Row<CRCFeuchte> kHumidityControllerExtraRows[] = {
    {260, &CRCFeuchte::oemHeatingVariant},     // 10
    {261, &CRCFeuchte::secondSendParameter2},  // 29
    {262, &CRCFeuchte::secondSendParameter1},  // 28
    {263, &CRCFeuchte::secondSendParameter3},  // 30
    {264, &CRCFeuchte::secondSendParameter4},  // 31
    {265, &CRCFeuchte::secondComfort, I16},    // 33
    {267, &CRCFeuchte::secondEco, I16},        // 34
};

// --- push buttons (a parameter block only from software version 137) and alarm remote ---

constexpr std::int32_t kPushButtonParameterBlock = 137;

// The version bound sits on every row, since BuildPushButton and DecodePushButton make no version
// test of their own and merely pass swMajor along. A row added here needs the bound as well.
constexpr Row<CTaster> kPushButtonRows[] = {
    {222, &CTaster::ledDuration, U8, Scale::None, kPushButtonParameterBlock},     // 2
    {223, &CTaster::ledOnKeyPress, U8, Scale::None, kPushButtonParameterBlock},   // 3
    {224, &CTaster::ledOnRadioAck, U8, Scale::None, kPushButtonParameterBlock},   // 4
    {225, &CTaster::orientationLed, U8, Scale::None, kPushButtonParameterBlock},  // 5
    {226, &CTaster::transmitPower, U8, Scale::None, kPushButtonParameterBlock},   // 1
};

// No version bound here, in contrast to the parameter rows, so this byte is not tied to version
// 137.
constexpr Row<CTaster> kPushButtonExtraRows[] = {
    {252, &CTaster::versionWithLed},  // 6
};

// AlarmRemoteHeld searches this same table, so changing a row's width also changes the range
// reported for its member.
constexpr Row<CFBAlarm> kAlarmRemoteExtraRows[] = {
    {252, &CFBAlarm::repetitions},        // 1
    {253, &CFBAlarm::repetitionPause},    // 2
    {254, &CFBAlarm::noAnswerBlinkTime},  // 3
};

// --- the component's own bytes that some parameter blocks carry ---

// The temperature sensor's block also holds these two measurement bytes. They are read back
// sign-extended, as the measurement block reads the same bytes.
constexpr std::size_t kSensorAux16 = 280;
// The address cannot be worked out from the index: 19 is three after 16, but this byte lies four
// after 280. Both bytes are well past the sensor's last row at 242.
constexpr std::size_t kSensorAux19 = 284;

// --- build and decode ---

void PutContactBTime(CComp& c, std::int32_t seconds, std::int32_t addend) {
    // The multiplication is widened to 64 bits first, because a value above about 35 million would
    // overflow a 32-bit product. The target is a 16-bit word, which holds at most 65535, so 1092
    // is the largest value that fits after scaling (65520), leaving room for an addend of up to
    // 15.
    ImagePutU16(c.parameterImage, static_cast<std::int64_t>(seconds) * 60 + addend, kContactBTime);
}
// Dividing by 60 drops the addend again.
std::int32_t GetContactBTime(const CComp& c) {
    // A value of 10 with an addend of 7 is stored as 607, and 607 / 60 gives 10 again. This holds
    // only while the addend stays between 0 and 59: an addend of 60 would store 660 and read back
    // as 11.
    return FromStored(Scale::Times60, ImageGetU16(c.parameterImage, kContactBTime));
}

// The rows and contact B's time touch different bytes, so their order does not matter, but both
// are needed for a complete block.
void BuildBinaryInput(CComp& c) {
    CBinareingang& b = c.binareingang;
    PutRows(c.parameterImage, b, kBinaryInputRows, c.swMajor);
    // The addend is worked out afresh from the power supply at each build and goes into the image
    // only; cyclicTimeB itself stays without it.
    PutContactBTime(c, b.cyclicTimeB, b.GetIntervalAddend(c.IsMainsPowered()));
}
// Needs no knowledge of the power supply, because the division in GetContactBTime removes the
// addend whatever it was.
void DecodeBinaryInput(CComp& c) {
    GetRows(c.parameterImage, c.binareingang, kBinaryInputRows, c.swMajor);
    c.binareingang.cyclicTimeB = GetContactBTime(c);
}

void BuildBosCos(CComp& c) {
    PutRows(c.parameterImage, c.bosCos, kBosCosRows, c.swMajor);
}
// The operating mode is written by BuildBosCos but marked as not read back, so after a decode the
// model still has the mode it had before.
void DecodeBosCos(CComp& c) {
    GetRows(c.parameterImage, c.bosCos, kBosCosRows, c.swMajor);
}

// Works like BuildBinaryInput, with the addend taken from the sensor's own GetSendTimeOffset. The
// interval must not be put in the row table as well, or it would be written without its addend.
void BuildCelvanaSensor(CComp& c) {
    CCelvanaSensor& s = c.celvanaSensor;
    PutRows(c.parameterImage, s, kCelvanaSensorRows, c.swMajor);
    PutContactBTime(c, s.cyclicIntervalB, s.GetSendTimeOffset(c.IsMainsPowered()));
}
void DecodeCelvanaSensor(CComp& c) {
    GetRows(c.parameterImage, c.celvanaSensor, kCelvanaSensorRows, c.swMajor);
    c.celvanaSensor.cyclicIntervalB = GetContactBTime(c);
}

// Carries the WH factor along with the two timing words, so building this block also refreshes the
// bytes that RouterWhFactorRow describes.
void BuildCelvanaRouter(CComp& c) {
    PutRows(c.parameterImage, c.celvanaRouter, kCelvanaRouterRows, c.swMajor);
}
void DecodeCelvanaRouter(CComp& c) {
    GetRows(c.parameterImage, c.celvanaRouter, kCelvanaRouterRows, c.swMajor);
}

// The two measurement values go out as one byte each after the rows. They come from the component
// and not from the sensor's own data, so a change to Aux(16) or Aux(19) changes this block too.
void BuildTemperatureSensor(CComp& c) {
    PutRows(c.parameterImage, c.tempSensor, kTemperatureSensorRows, c.swMajor);
    ImagePutByte(c.parameterImage, c.Aux(16), kSensorAux16);
    ImagePutByte(c.parameterImage, c.Aux(19), kSensorAux19);
}
// Overwrites the component's Aux values as well as the sensor's members. Being read as signed
// bytes, only -128 to 127 survive the round trip: -3 is stored as 0xFD and returns as -3, while
// 200 would return as -56.
void DecodeTemperatureSensor(CComp& c) {
    GetRows(c.parameterImage, c.tempSensor, kTemperatureSensorRows, c.swMajor);
    c.Aux(16) = ImageGetI8(c.parameterImage, kSensorAux16);
    c.Aux(19) = ImageGetI8(c.parameterImage, kSensorAux19);
}

// Two passes, one for the integer rows and one for the float values between them. A new member
// goes into the table that matches its type.
void BuildAnalogInput(CComp& c) {
    PutRows(c.parameterImage, c.analogIn, kAnalogInputRows, c.swMajor);
    for (const FloatRow& row : kAnalogInputScaling) {
        // The dot binds tighter than the pointer-to-member operator, so this reads as
        // c.analogIn.*(row.member) and needs no parentheses.
        ImagePutFloat(c.parameterImage, c.analogIn.*row.member, row.address);
    }
}
void DecodeAnalogInput(CComp& c) {
    GetRows(c.parameterImage, c.analogIn, kAnalogInputRows, c.swMajor);
    for (const FloatRow& row : kAnalogInputScaling) {
        c.analogIn.*row.member = ImageGetFloat(c.parameterImage, row.address);
    }
}

void BuildImpulseInput(CComp& c) {
    PutRows(c.parameterImage, c.impulsIn, kImpulseInputRows, c.swMajor);
}
void DecodeImpulseInput(CComp& c) {
    GetRows(c.parameterImage, c.impulsIn, kImpulseInputRows, c.swMajor);
}

// The cyclic time goes first as a scaled word, then the single bytes. No addend is mixed in, in
// contrast to contact B of the two-contact inputs.
void BuildEnergySensor(CComp& c) {
    CEnergieMS& e = c.energieMS;
    PutMember(c.parameterImage, memberrows::U16, Scale::Times60,
              EnergySensorMember(e, kEnergyCyclicTimeMember), kEnergyCyclicTime);
    for (const MemberByte& b : kEnergySensorBytes) {
        ImagePutByte(c.parameterImage, EnergySensorMember(e, b.member), b.address);
    }
}
void DecodeEnergySensor(CComp& c) {
    CEnergieMS& e = c.energieMS;
    // Assigns through the returned reference, straight into secondValue[0]. The scale must stay
    // the same as in BuildEnergySensor, or a save followed by a read would change the interval.
    EnergySensorMember(e, kEnergyCyclicTimeMember) =
        FromStored(Scale::Times60, ImageGetU16(c.parameterImage, kEnergyCyclicTime));
    for (const MemberByte& b : kEnergySensorBytes) {
        EnergySensorMember(e, b.member) = ImageGetByte(c.parameterImage, b.address);
    }
}
// Writes just the one byte at 260; the parameter block's bytes are left to BuildEnergySensor.
void BuildEnergySensorExtra(CComp& c) {
    const MemberByte& b = kEnergySensorExtraByte;
    ImagePutByte(c.parameterImage, EnergySensorMember(c.energieMS, b.member), b.address);
}
void DecodeEnergySensorExtra(CComp& c) {
    const MemberByte& b = kEnergySensorExtraByte;
    EnergySensorMember(c.energieMS, b.member) = ImageGetByte(c.parameterImage, b.address);
}

// The version picks a whole layout, not single rows, because the same address means different
// things: 223 is the send mode from version 10 on and the hysteresis before. DecodeRoomController
// has to branch on the same constant, or a block would be read in the layout it was not written
// in.
void BuildRoomController(CComp& c) {
    if (c.swMajor >= kRoomControllerNewLayout) {
        PutRows(c.parameterImage, c.raumcontroller, kRoomControllerRows, c.swMajor);
        ImagePutI16(c.parameterImage, c.Aux(16), kRoomControllerAux16);
    } else {
        PutRows(c.parameterImage, c.raumcontroller, kOldRoomControllerRows, c.swMajor);
        // The old layout keeps only one byte of this value, against a signed word in the new one,
        // so values outside -128 to 127 do not come back unchanged.
        ImagePutByte(c.parameterImage, c.Aux(16), kOldRoomControllerAux16);
    }
}
void DecodeRoomController(CComp& c) {
    // swMajor must already hold the device's version when this runs, since nothing in the block
    // itself tells the two layouts apart here.
    if (c.swMajor >= kRoomControllerNewLayout) {
        GetRows(c.parameterImage, c.raumcontroller, kRoomControllerRows, c.swMajor);
        c.Aux(16) = ImageGetI16(c.parameterImage, kRoomControllerAux16);
    } else {
        GetRows(c.parameterImage, c.raumcontroller, kOldRoomControllerRows, c.swMajor);
        // Read with its sign, so a stored 0xFD gives -3, the same as the word at 238 would give in
        // the new layout.
        c.Aux(16) = ImageGetI8(c.parameterImage, kOldRoomControllerAux16);
    }
}
// There is no layout branch as in BuildRoomController, because the extra block has the same rows
// before and after version 10.
void BuildRoomControllerExtra(CComp& c) {
    PutRows(c.parameterImage, c.raumcontroller, kRoomControllerExtraRows, c.swMajor);
}
void DecodeRoomControllerExtra(CComp& c) {
    GetRows(c.parameterImage, c.raumcontroller, kRoomControllerExtraRows, c.swMajor);
}

// Neither a layout branch nor an Aux value is needed, so the table alone describes this block.
void BuildHumidityController(CComp& c) {
    PutRows(c.parameterImage, c.rcFeuchte, kHumidityControllerRows, c.swMajor);
}
void DecodeHumidityController(CComp& c) {
    GetRows(c.parameterImage, c.rcFeuchte, kHumidityControllerRows, c.swMajor);
}
void BuildHumidityControllerExtra(CComp& c) {
    PutRows(c.parameterImage, c.rcFeuchte, kHumidityControllerExtraRows, c.swMajor);
}
void DecodeHumidityControllerExtra(CComp& c) {
    GetRows(c.parameterImage, c.rcFeuchte, kHumidityControllerExtraRows, c.swMajor);
}

// Safe to call for any version as far as the choice of rows goes: the decision is left to the
// bound in the table, and the same bound governs DecodePushButton.
void BuildPushButton(CComp& c) {
    PutRows(c.parameterImage, c.taster, kPushButtonRows, c.swMajor);
}
void DecodePushButton(CComp& c) {
    GetRows(c.parameterImage, c.taster, kPushButtonRows, c.swMajor);
}
void BuildPushButtonExtra(CComp& c) {
    PutRows(c.parameterImage, c.taster, kPushButtonExtraRows, c.swMajor);
}
void DecodePushButtonExtra(CComp& c) {
    GetRows(c.parameterImage, c.taster, kPushButtonExtraRows, c.swMajor);
}

void BuildAlarmRemoteExtra(CComp& c) {
    PutRows(c.parameterImage, c.fbAlarm, kAlarmRemoteExtraRows, c.swMajor);
}
void DecodeAlarmRemoteExtra(CComp& c) {
    GetRows(c.parameterImage, c.fbAlarm, kAlarmRemoteExtraRows, c.swMajor);
}

}  // namespace
}  // namespace sensorblocks

// These objects are the way to the functions above, which are hidden in an unnamed namespace. The
// build function comes first and the decode function second; both have the same signature, so a
// swapped pair is easy to miss. A const at namespace scope is local to its file unless an earlier
// declaration says extern, so a new codec needs such a declaration before it can be used
// elsewhere.
const BlockCodec kBinaryInputParameters{sensorblocks::BuildBinaryInput,
                                        sensorblocks::DecodeBinaryInput};
const BlockCodec kBosCosParameters{sensorblocks::BuildBosCos, sensorblocks::DecodeBosCos};
const BlockCodec kCelvanaSensorParameters{sensorblocks::BuildCelvanaSensor,
                                          sensorblocks::DecodeCelvanaSensor};
const BlockCodec kCelvanaRouterParameters{sensorblocks::BuildCelvanaRouter,
                                          sensorblocks::DecodeCelvanaRouter};
const BlockCodec kTemperatureSensorParameters{sensorblocks::BuildTemperatureSensor,
                                              sensorblocks::DecodeTemperatureSensor};
const BlockCodec kAnalogInputParameters{sensorblocks::BuildAnalogInput,
                                        sensorblocks::DecodeAnalogInput};
const BlockCodec kImpulseInputParameters{sensorblocks::BuildImpulseInput,
                                         sensorblocks::DecodeImpulseInput};
const BlockCodec kEnergySensorParameters{sensorblocks::BuildEnergySensor,
                                         sensorblocks::DecodeEnergySensor};
const BlockCodec kRoomControllerParameters{sensorblocks::BuildRoomController,
                                           sensorblocks::DecodeRoomController};
const BlockCodec kHumidityControllerParameters{sensorblocks::BuildHumidityController,
                                               sensorblocks::DecodeHumidityController};
const BlockCodec kPushButtonParameters{sensorblocks::BuildPushButton,
                                       sensorblocks::DecodePushButton};

// The extra blocks have codecs of their own, so a device's extra block can be built or decoded
// without touching its parameter block, and the other way round.
const BlockCodec kPushButtonExtra{sensorblocks::BuildPushButtonExtra,
                                  sensorblocks::DecodePushButtonExtra};
const BlockCodec kAlarmRemoteExtra{sensorblocks::BuildAlarmRemoteExtra,
                                   sensorblocks::DecodeAlarmRemoteExtra};
const BlockCodec kRoomControllerExtra{sensorblocks::BuildRoomControllerExtra,
                                      sensorblocks::DecodeRoomControllerExtra};
const BlockCodec kHumidityControllerExtra{sensorblocks::BuildHumidityControllerExtra,
                                          sensorblocks::DecodeHumidityControllerExtra};
const BlockCodec kEnergySensorExtra{sensorblocks::BuildEnergySensorExtra,
                                    sensorblocks::DecodeEnergySensorExtra};

// The reference is to a constant with static storage, so it stays valid for the whole run and
// callers may keep it.
const memberrows::Row<CCelvanaRouter>& RouterWhFactorRow() {
    return sensorblocks::kRouterWhFactor;
}

// The range is looked up from the member's row instead of being written down again, so it follows
// the width and scale the block really uses.
memberrows::HeldRange AlarmRemoteHeld(std::int32_t CFBAlarm::*member) {
    return memberrows::HeldIn(member, sensorblocks::kAlarmRemoteExtraRows);
}

// Members are split between the parameter and the extra block, so both tables are searched:
// setPoint1 is found in the first, secondEco in the second. No member is in both, so the search
// order does not matter. It takes no version and goes by the rows of the layout from version 10
// on.
memberrows::HeldRange RoomControllerHeld(std::int32_t CRaumcontroller::*member) {
    return memberrows::HeldIn(member, sensorblocks::kRoomControllerRows,
                              sensorblocks::kRoomControllerExtraRows);
}

// Needs both tables for the same reason as RoomControllerHeld. A member moved from one block to
// the other is still found, as long as it keeps exactly one row.
memberrows::HeldRange HumidityControllerHeld(std::int32_t CRCFeuchte::*member) {
    return memberrows::HeldIn(member, sensorblocks::kHumidityControllerRows,
                              sensorblocks::kHumidityControllerExtraRows);
}
