#pragma once
// Type codes of the devices that several dialog tests place (the codes named in many places of
// the program are in model/DeviceTypes.h).

namespace devdlg {

inline constexpr int kDoubleButton = 2;
inline constexpr int kSwitchActuator = 16;
inline constexpr int kDimmer = 17;
inline constexpr int kBlind = 18;
inline constexpr int kMainsBinaryInput = 19;
inline constexpr int kTempSensor = 23;
inline constexpr int kAnalogActuator = 25;
inline constexpr int kSafetyBlind = 27;  // a blind actuator with safety defaults

}  // namespace devdlg
