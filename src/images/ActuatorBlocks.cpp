// Parameter and extra blocks of the actuators and of the test device. Member numbers of the
// data classes are given in the comments beside each row.

#include <cstddef>

#include "images/DeviceTypeCodecs.h"
#include "images/HeldRanges.h"
#include "images/ImageEncoding.h"
#include "images/MemberRows.h"
#include "model/Comp.h"
#include "model/LoadBlocks.h"

namespace actuatorblocks {
namespace {

using namespace memberrows;

// --- switching actuator and routing actuator ---

constexpr Row<CSchaltaktor> kSwitchingRows[] = {
    {222, &CSchaltaktor::preWarningTime, U16},                  // 4
    {224, &CSchaltaktor::preWarningBlinks, U8, Scale::Times2},  // 1
    {225, &CSchaltaktor::blinkOnWeakBattery},                   // 3
    {226, &CSchaltaktor::blinkWhenLearning},                    // 2
    {227, &CSchaltaktor::pwmRestart},                           // 5
    {228, &CSchaltaktor::powerReturn},                          // 6
    {229, &CSchaltaktor::basicModePush, U8, Scale::None, 6},    // 7
};

// The members named second, held by the same CSchaltaktor. Each row lies 30 addresses after its
// counterpart in kSwitchingRows: 222 becomes 252, 229 becomes 259. A U16 row fills two addresses,
// so 252 is followed by 254.
constexpr Row<CSchaltaktor> kSwitchingExtraRows[] = {
    {252, &CSchaltaktor::secondPreWarningTime, U16},                  // 12
    {254, &CSchaltaktor::secondPreWarningBlinks, U8, Scale::Times2},  // 8
    {255, &CSchaltaktor::secondBlinkOnWeakBattery},                   // 10
    {256, &CSchaltaktor::secondBlinkWhenLearning},                    // 9
    {257, &CSchaltaktor::secondPwmRestart},                           // 11
    {258, &CSchaltaktor::secondPowerReturn},                          // 13
    {259, &CSchaltaktor::secondBasicModePush},                        // 14
};

// --- dimming and analog actuator: the same first nine addresses ---

template <class T>
constexpr Row<T> kDimmingRows[] = {
    {222, &T::upperLimit, U8, Scale::Percent},       // 6
    {223, &T::lowerLimit, U8, Scale::Percent},       // 5
    {224, &T::preWarningTime, U16},                  // 12
    {226, &T::preWarningBlinks, U8, Scale::Times2},  // 2
    {227, &T::blinkOnWeakBattery},                   // 4
    {228, &T::blinkWhenLearning},                    // 3
    {229, &T::powerReturn},                          // 13
    {230, &T::pwmRestart},                           // 11
};

// Continues directly after kDimmingRows, whose last row is at 230. For a CAnalogaktor the two
// tables together run from 222 to 235 with no gap and no overlap.
constexpr Row<CAnalogaktor> kAnalogOutputRows[] = {
    {231, &CAnalogaktor::relayPresent},              // 14
    {232, &CAnalogaktor::outputRange},               // 16
    {233, &CAnalogaktor::relaySwitchesAlong},        // 15
    {234, &CAnalogaktor::characteristic},            // 17
    {235, &CAnalogaktor::characteristicFactor, I8},  // 18: -127..127
};

// Both tables above shifted by 30 in the same order: 222 becomes 252, 231 becomes 261 and 235
// becomes 265. The last row, at 266, has no counterpart at 236.
constexpr Row<CAnalogaktor> kAnalogExtraRows[] = {
    {252, &CAnalogaktor::secondUpperLimit, U8, Scale::Percent},            // 20
    {253, &CAnalogaktor::secondLowerLimit, U8, Scale::Percent},            // 19
    {254, &CAnalogaktor::secondPreWarningTime, U16},                       // 25
    {256, &CAnalogaktor::secondPreWarningBlinks, U8, Scale::Times2},       // 21
    {257, &CAnalogaktor::secondBlinkOnWeakBattery},                        // 23
    {258, &CAnalogaktor::secondBlinkWhenLearning},                         // 22
    {259, &CAnalogaktor::secondPowerReturn},                               // 26
    {260, &CAnalogaktor::secondPwmRestart},                                // 24
    {261, &CAnalogaktor::secondRelayPresent},                              // 27
    {262, &CAnalogaktor::secondOutputRange},                               // 29
    {263, &CAnalogaktor::secondRelaySwitchesAlong},                        // 28
    {264, &CAnalogaktor::secondCharacteristic},                            // 30
    {265, &CAnalogaktor::secondCharacteristicFactor, I8},                  // 31
    {266, &CAnalogaktor::secondLastValueInBasicMode, U8, Scale::None, 7},  // 32
};

// --- blind actuators: type 18 keeps the first five rows, type 27 all of them ---

constexpr Row<CJalousie> kBlindRows[] = {
    {222, &CJalousie::stepDuration, U16, Scale::Per100},    // 1
    {224, &CJalousie::reversalPause, U16, Scale::Per100},   // 3
    {226, &CJalousie::blinkWhenLearning},                   // 4
    {227, &CJalousie::counterRunTime, U16, Scale::Per100},  // 6
    {229, &CJalousie::pushModeTime, U8, Scale::Per100},     // 5
};

// Kept apart from kBlindRows because only type 27 uses it. It starts at the first address after
// pushModeTime at 229, and basicModeRunTime takes both 230 and 231.
constexpr Row<CJalousie> kBlindSecondGenerationRows[] = {
    {230, &CJalousie::basicModeRunTime, U16},  // 7
    {232, &CJalousie::function},               // 8
    {233, &CJalousie::safetyPosition},         // 9
    {234, &CJalousie::safetyLink},             // 10
    {235, &CJalousie::cycleExpiredAtRestart},  // 11
    {236, &CJalousie::resetSafetyAtRestart},   // 12
};

// One table for what the parameter block splits in two, again 30 addresses higher: 222 becomes
// 252, 230 becomes 260 and 236 becomes 266.
constexpr Row<CJalousie> kBlindExtraRows[] = {
    {252, &CJalousie::secondStepDuration, U16, Scale::Per100},    // 13
    {254, &CJalousie::secondReversalPause, U16, Scale::Per100},   // 14
    {256, &CJalousie::secondBlinkWhenLearning},                   // 15
    {257, &CJalousie::secondCounterRunTime, U16, Scale::Per100},  // 17
    {259, &CJalousie::secondPushModeTime, U8, Scale::Per100},     // 16
    {260, &CJalousie::secondBasicModeRunTime, U16},               // 18
    {262, &CJalousie::secondFunction},                            // 19
    {263, &CJalousie::secondSafetyPosition},                      // 20
    {264, &CJalousie::secondSafetyLink},                          // 21
    {265, &CJalousie::secondCycleExpiredAtRestart},               // 22
    {266, &CJalousie::secondResetSafetyAtRestart},                // 23
};

// Compared with c.type in BuildBlind and in DecodeBlind. Both have to make the same choice, or a
// value read from the image would not be written back to it.
constexpr int kBlindSecondGeneration = 27;

// --- heating actuator ---

constexpr Row<CHeizungsaktor> kHeatingRows[] = {
    {222, &CHeizungsaktor::windowSetpoint, U16},                    // 5
    {224, &CHeizungsaktor::modeSetpoint, U16},                      // 4
    {226, &CHeizungsaktor::comfortExtension, U16, Scale::Times60},  // 1
    {228, &CHeizungsaktor::useAssignedActualTemp},                  // 6
    {229, &CHeizungsaktor::setpointSource},                         // 2
    {230, &CHeizungsaktor::assignedRcRcf},                          // 7
    {231, &CHeizungsaktor::assignedRm},                             // 8
    {232, &CHeizungsaktor::assignedHm},                             // 9
    {233, &CHeizungsaktor::actualValuePresent},                     // 10
    {235, &CHeizungsaktor::powerReturn},                            // 16
    {236, &CHeizungsaktor::powerDownTime},                          // 3
};
// This type keeps the component's aux27 flag here instead of at 49.
constexpr std::size_t kHeatingAux27Flag = 234;

// The step of 30 used by the other extra tables does not hold here. The set-points, the extension
// and the set-point source lie 38 addresses after their counterparts: 222 becomes 260, 226 becomes
// 264 and 229 becomes 267.
constexpr Row<CHeizungsaktor> kHeatingExtraRows[] = {
    {260, &CHeizungsaktor::oemWindowSetpoint, U16},                    // 14
    {262, &CHeizungsaktor::oemModeSetpoint, U16},                      // 13
    {264, &CHeizungsaktor::oemComfortExtension, U16, Scale::Times60},  // 11
    {266, &CHeizungsaktor::oemExternalSensor},                         // 15
    {267, &CHeizungsaktor::oemSetpointSource},                         // 12
};

// --- test device: its five telegram templates, one every 50 bytes ---

constexpr std::size_t kTestTemplates = 2200;
// Counting from 0, template n starts at 2200 + 50 * n, so the fifth starts at 2400. A template may
// have at most 50 entries; a longer one would run into the next one's bytes.
constexpr std::size_t kTestTemplateStride = 50;

// --- build and decode ---

void BuildSwitching(CComp& c) {
    PutRows(c.parameterImage, c.schaltaktor, kSwitchingRows, c.swMajor);
}
// Uses the same table as BuildSwitching, so a row added or moved there changes both directions at
// once and the two cannot drift apart.
void DecodeSwitching(CComp& c) {
    GetRows(c.parameterImage, c.schaltaktor, kSwitchingRows, c.swMajor);
}
// Works on the same image and the same object as BuildSwitching. The two tables share no address
// (222 to 229 against 252 to 259), so either block can be built without disturbing the other.
void BuildSwitchingExtra(CComp& c) {
    PutRows(c.parameterImage, c.schaltaktor, kSwitchingExtraRows, c.swMajor);
}
void DecodeSwitchingExtra(CComp& c) {
    GetRows(c.parameterImage, c.schaltaktor, kSwitchingExtraRows, c.swMajor);
}

// The row table is a template, instantiated here for CDimmer and below for CAnalogaktor. Both
// classes must therefore have every member it names, or this does not compile.
void BuildDimming(CComp& c) {
    PutRows(c.parameterImage, c.dimmer, kDimmingRows<CDimmer>, c.swMajor);
}
void DecodeDimming(CComp& c) {
    GetRows(c.parameterImage, c.dimmer, kDimmingRows<CDimmer>, c.swMajor);
}

// Two passes fill one block. Their addresses do not overlap, so the order of the calls does not
// matter, but DecodeAnalog has to read the same two tables.
void BuildAnalog(CComp& c) {
    PutRows(c.parameterImage, c.analogaktor, kDimmingRows<CAnalogaktor>, c.swMajor);
    PutRows(c.parameterImage, c.analogaktor, kAnalogOutputRows, c.swMajor);
}
void DecodeAnalog(CComp& c) {
    GetRows(c.parameterImage, c.analogaktor, kDimmingRows<CAnalogaktor>, c.swMajor);
    GetRows(c.parameterImage, c.analogaktor, kAnalogOutputRows, c.swMajor);
}
void BuildAnalogExtra(CComp& c) {
    PutRows(c.parameterImage, c.analogaktor, kAnalogExtraRows, c.swMajor);
}
void DecodeAnalogExtra(CComp& c) {
    GetRows(c.parameterImage, c.analogaktor, kAnalogExtraRows, c.swMajor);
}

void BuildBlind(CComp& c) {
    PutRows(c.parameterImage, c.jalousie, kBlindRows, c.swMajor);
    // For any other type the addresses 230 to 236 are not handed to PutRows, so this function
    // leaves them to whatever the image already holds.
    if (c.type == kBlindSecondGeneration) {
        PutRows(c.parameterImage, c.jalousie, kBlindSecondGenerationRows, c.swMajor);
    }
}
void DecodeBlind(CComp& c) {
    GetRows(c.parameterImage, c.jalousie, kBlindRows, c.swMajor);
    // For any other type the members from basicModeRunTime to resetSafetyAtRestart are not read
    // here and keep the values they had before.
    if (c.type == kBlindSecondGeneration) {
        GetRows(c.parameterImage, c.jalousie, kBlindSecondGenerationRows, c.swMajor);
    }
}
// Unlike BuildBlind this does not look at c.type: all eleven rows are used, including 260 to 266,
// whose counterparts in the parameter block are for type 27 only. Whether the block applies to a
// component is for the caller to decide.
void BuildBlindExtra(CComp& c) {
    PutRows(c.parameterImage, c.jalousie, kBlindExtraRows, c.swMajor);
}
void DecodeBlindExtra(CComp& c) {
    GetRows(c.parameterImage, c.jalousie, kBlindExtraRows, c.swMajor);
}

void BuildHeating(CComp& c) {
    PutRows(c.parameterImage, c.heizungsaktor, kHeatingRows, c.swMajor);
    // Any byte but 0 reads as set: the byte of a device (no longer only planned) that already
    // says what the component holds stays.
    const bool heldAsSet = ImageGetByte(c.parameterImage, kHeatingAux27Flag) != 0;
    // A planned component always gets a plain 0 or 1. Otherwise the byte is written only when its
    // meaning changes: with aux27 set, a held 255 stays 255 and is not turned into 1, while a held
    // 0 becomes 1. With aux27 clear, a held 5 becomes 0.
    if (c.planned != 0 || heldAsSet != (c.aux27 != 0)) {
        ImagePutByte(c.parameterImage, c.aux27 != 0 ? 1 : 0, kHeatingAux27Flag);
    }
}

// A power-return code the device does not know becomes "on", and the corrected value is to be
// loaded into the device again.
void RepairPowerReturn(CComp& c) {
    // A reference, so the correction below lands in the component itself and the next BuildHeating
    // writes it at 235.
    std::int32_t& powerReturn = c.heizungsaktor.powerReturn;
    // Codes 1 and 2 are the known ones and pass without marking anything as pending. Everything
    // else, 0 included, is replaced.
    if (powerReturn == 1 || powerReturn == 2) return;
    powerReturn = 1;
    c.SetBlocksPending(loadblocks::kParameters, CComp::kAllTargets);
}

// Decoding can do more than fill members: through RepairPowerReturn it may also mark the parameter
// block as pending.
void DecodeHeating(CComp& c) {
    GetRows(c.parameterImage, c.heizungsaktor, kHeatingRows, c.swMajor);
    // The byte is passed on as it was read, not reduced to 0 or 1. BuildHeating only asks whether
    // aux27 is 0, so any other value counts as set there.
    c.SetAux27(ImageGetByte(c.parameterImage, kHeatingAux27Flag));
    // Has to come after GetRows, which fills powerReturn from address 235. Run earlier, it would
    // judge the previous value, and the one just read would go unchecked.
    RepairPowerReturn(c);
}
void BuildHeatingExtra(CComp& c) {
    PutRows(c.parameterImage, c.heizungsaktor, kHeatingExtraRows, c.swMajor);
}
void DecodeHeatingExtra(CComp& c) {
    GetRows(c.parameterImage, c.heizungsaktor, kHeatingExtraRows, c.swMajor);
}

void BuildTestDevice(CComp& c) {
    std::size_t address = kTestTemplates;
    for (const CTestgerat::Template& t : c.testgerat.templates) {
        // Only the template's own entries are written, one byte each. Bytes between its end and
        // the next start, 50 addresses on, are left as they are.
        for (std::size_t i = 0; i < t.size(); ++i)
            ImagePutByte(c.parameterImage, t[i], address + i);
        address += kTestTemplateStride;
    }
}
void DecodeTestDevice(CComp& c) {
    std::size_t address = kTestTemplates;
    // Taken by reference so that the bytes land in the component. Templates are matched by
    // position alone, so the order in the container has to be the one BuildTestDevice walks.
    for (CTestgerat::Template& t : c.testgerat.templates) {
        for (std::size_t i = 0; i < t.size(); ++i)
            t[i] = ImageGetByte(c.parameterImage, address + i);
        address += kTestTemplateStride;
    }
}

}  // namespace
}  // namespace actuatorblocks

// Each codec lists its build function first and its decode function second. The functions sit in
// an unnamed namespace, so other source files cannot call them by name and reach them through
// these objects.
const BlockCodec kSwitchingActuatorParameters{actuatorblocks::BuildSwitching,
                                              actuatorblocks::DecodeSwitching};
const BlockCodec kDimmingActuatorParameters{actuatorblocks::BuildDimming,
                                            actuatorblocks::DecodeDimming};
const BlockCodec kAnalogActuatorParameters{actuatorblocks::BuildAnalog,
                                           actuatorblocks::DecodeAnalog};
const BlockCodec kBlindActuatorParameters{actuatorblocks::BuildBlind, actuatorblocks::DecodeBlind};
const BlockCodec kHeatingActuatorParameters{actuatorblocks::BuildHeating,
                                            actuatorblocks::DecodeHeating};
const BlockCodec kTestDeviceParameters{actuatorblocks::BuildTestDevice,
                                       actuatorblocks::DecodeTestDevice};

// The extra blocks use the same kind of codec. The dimming actuator and the test device have only
// a parameter codec here.
const BlockCodec kSwitchingActuatorExtra{actuatorblocks::BuildSwitchingExtra,
                                         actuatorblocks::DecodeSwitchingExtra};
const BlockCodec kAnalogActuatorExtra{actuatorblocks::BuildAnalogExtra,
                                      actuatorblocks::DecodeAnalogExtra};
const BlockCodec kBlindActuatorExtra{actuatorblocks::BuildBlindExtra,
                                     actuatorblocks::DecodeBlindExtra};
const BlockCodec kHeatingActuatorExtra{actuatorblocks::BuildHeatingExtra,
                                       actuatorblocks::DecodeHeatingExtra};

// Takes a member and no component, so the answer cannot depend on the type: for `function` it is
// the same whether the actuator is type 18 or 27, although only 27 keeps that row.
memberrows::HeldRange BlindActuatorHeld(std::int32_t CJalousie::*member) {
    using namespace actuatorblocks;
    // All three tables are passed because a member may belong to either block. A new table for
    // CJalousie has to be added here too, or its members are not looked up.
    return memberrows::HeldIn(member, kBlindRows, kBlindSecondGenerationRows, kBlindExtraRows);
}

memberrows::HeldRange AnalogActuatorHeld(std::int32_t CAnalogaktor::*member) {
    using namespace actuatorblocks;
    // The shared dimming table is named with CAnalogaktor because its rows must hold pointers to
    // members of the same class as `member`.
    return memberrows::HeldIn(member, kDimmingRows<CAnalogaktor>, kAnalogOutputRows,
                              kAnalogExtraRows);
}
