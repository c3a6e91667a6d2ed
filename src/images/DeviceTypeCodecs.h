#pragma once
// The codecs of the device-type blocks, one pair of functions per layout. DeviceBlocks.cpp picks
// the codec by the component's type; each codec writes or reads only its own block's addresses.

class CComp;

struct BlockCodec {
    void (*build)(CComp&);
    void (*decode)(CComp&);
};

// --- parameter blocks (bit 5) ---
// Actuators (ActuatorBlocks.cpp).
extern const BlockCodec kSwitchingActuatorParameters;  // 16, 52
extern const BlockCodec kDimmingActuatorParameters;    // 17
extern const BlockCodec kAnalogActuatorParameters;     // 25
extern const BlockCodec kBlindActuatorParameters;      // 18, 27
extern const BlockCodec kHeatingActuatorParameters;    // 55
extern const BlockCodec kTestDeviceParameters;         // 58
// Inputs and sensors (SensorBlocks.cpp).
extern const BlockCodec kBinaryInputParameters;         // 19, 20, 29
extern const BlockCodec kBosCosParameters;              // 57
extern const BlockCodec kCelvanaSensorParameters;       // 68
extern const BlockCodec kCelvanaRouterParameters;       // 69
extern const BlockCodec kTemperatureSensorParameters;   // 23
extern const BlockCodec kAnalogInputParameters;         // 24
extern const BlockCodec kImpulseInputParameters;        // 53
extern const BlockCodec kEnergySensorParameters;        // 54
extern const BlockCodec kRoomControllerParameters;      // 5
extern const BlockCodec kHumidityControllerParameters;  // 51
extern const BlockCodec kPushButtonParameters;          // 1, 2, 3
// Devices with their own image layouts.
extern const BlockCodec kThermostatParameters;         // 65 (ThermostatImage.cpp)
extern const BlockCodec kRedirIrorodavevParameters;    // 63 (NetworkImages.cpp)
extern const BlockCodec kEthernetInterfaceParameters;  // 70 (NetworkImages.cpp)
extern const BlockCodec kMeterInterfaceParameters;     // 62 (MeterImage.cpp)
extern const BlockCodec kDisplayRemoteParameters;      // 50 (DisplayRemoteImage.cpp)

// The layout of the type's parameter block; null for a type without one.
const BlockCodec* ParameterCodecOf(int type);

// --- extra blocks (bit 26) ---
extern const BlockCodec kSwitchingActuatorExtra;   // 16
extern const BlockCodec kAnalogActuatorExtra;      // 25
extern const BlockCodec kBlindActuatorExtra;       // 27
extern const BlockCodec kHeatingActuatorExtra;     // 55
extern const BlockCodec kPushButtonExtra;          // 1, 2, 3
extern const BlockCodec kAlarmRemoteExtra;         // 56
extern const BlockCodec kRoomControllerExtra;      // 5
extern const BlockCodec kHumidityControllerExtra;  // 51
extern const BlockCodec kEnergySensorExtra;        // 54
extern const BlockCodec kThermostatExtra;          // 65
extern const BlockCodec kMeterInterfaceExtra;      // 62
