// Which layout each device type keeps in its parameter block (bit 5) and its extra block
// (bit 26). Types without an entry write and read nothing there; the Divo-Zovavez's blocks
// belong to its own image.

#include "images/DeviceBlocks.h"

#include "images/DeviceTypeCodecs.h"
#include "model/Comp.h"

// clang-format off
const BlockCodec* ParameterCodecOf(int type) {
    // Types that share a case share one layout, so a change to a codec reaches all of them: 18 and
    // 27 both go through kBlindActuatorParameters. The pointer refers to a constant with static
    // lifetime, so a caller never frees it.
    switch (type) {
        case 1: case 2: case 3: return &kPushButtonParameters;
        case 5: return &kRoomControllerParameters;
        case 16: case 52: return &kSwitchingActuatorParameters;
        case 17: return &kDimmingActuatorParameters;
        case 18: case 27: return &kBlindActuatorParameters;
        case 19: case 20: case 29: return &kBinaryInputParameters;
        case 23: return &kTemperatureSensorParameters;
        case 24: return &kAnalogInputParameters;
        case 25: return &kAnalogActuatorParameters;
        case 50: return &kDisplayRemoteParameters;
        case 51: return &kHumidityControllerParameters;
        case 53: return &kImpulseInputParameters;
        case 54: return &kEnergySensorParameters;
        case 55: return &kHeatingActuatorParameters;
        case 57: return &kBosCosParameters;
        case 58: return &kTestDeviceParameters;
        case 62: return &kMeterInterfaceParameters;
        case 63: return &kRedirIrorodavevParameters;
        case 65: return &kThermostatParameters;
        case 68: return &kCelvanaSensorParameters;
        case 69: return &kCelvanaRouterParameters;
        case 70: return &kEthernetInterfaceParameters;
        // Null is the ordinary answer for a type without a parameter block, so a caller must test
        // it before using build or decode.
        default: return nullptr;
    }
}

namespace {

// Kept apart from the parameter lookup because the two sets of types differ: 56 has only an extra
// block, 17 only a parameter block, and 18 has no extra block although it shares its parameter
// layout with 27.
const BlockCodec* ExtraCodecOf(int type) {
    switch (type) {
        case 1: case 2: case 3: return &kPushButtonExtra;
        case 5: return &kRoomControllerExtra;
        case 16: return &kSwitchingActuatorExtra;
        case 25: return &kAnalogActuatorExtra;
        case 27: return &kBlindActuatorExtra;
        case 51: return &kHumidityControllerExtra;
        case 54: return &kEnergySensorExtra;
        case 55: return &kHeatingActuatorExtra;
        case 56: return &kAlarmRemoteExtra;
        case 62: return &kMeterInterfaceExtra;
        case 65: return &kThermostatExtra;
        default: return nullptr;
    }
}
// clang-format on

}  // namespace

void BuildParameterBlock(CComp& comp) {
    // For a type without a codec the call returns silently and the component stays as it was.
    if (const BlockCodec* codec = ParameterCodecOf(comp.type)) codec->build(comp);
}

void BuildExtraBlock(CComp& comp) {
    if (const BlockCodec* codec = ExtraCodecOf(comp.type)) codec->build(comp);
}

void DecodeParameterBlock(CComp& comp) {
    // The same lookup as in BuildParameterBlock, so a block is read with the layout it was written
    // in as long as comp.type has not changed in between.
    if (const BlockCodec* codec = ParameterCodecOf(comp.type)) codec->decode(comp);
}

void DecodeExtraBlock(CComp& comp) {
    if (const BlockCodec* codec = ExtraCodecOf(comp.type)) codec->decode(comp);
}
