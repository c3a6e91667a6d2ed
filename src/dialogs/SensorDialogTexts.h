/*
 * Gives names to the string-table numbers of captions and units, so that dialogs can load a text
 * without writing its number.
 */
#pragma once
// String-table numbers of the temperature sensor and room controller dialogs
// (res/strings/sensordialogs.txt).

namespace sensor_text {

// The numbers run without a gap from 48930 to 48958 and must match the string table; changing one
// here alone would show a different text or none.
inline constexpr int kSendCommands = 48930;
inline constexpr int kSendTemperature = 48931;
inline constexpr int kSwitchPoint = 48932;
// Passed as the unit of set points, hysteresis and offsets alike.
inline constexpr int kDegrees = 48933;
inline constexpr int kHysteresis = 48934;
inline constexpr int kMostAccurate = 48935;
inline constexpr int kLongestBatteryLife = 48936;
inline constexpr int kOffset = 48937;
inline constexpr int kSendOnChange = 48938;
inline constexpr int kDegreeMinutes = 48939;
inline constexpr int kMinimumInterval = 48940;
inline constexpr int kScanInterval = 48941;
inline constexpr int kSwitchPoint1 = 48942;
inline constexpr int kSwitchPoint2 = 48943;
inline constexpr int kComfort = 48944;
inline constexpr int kEco = 48945;
inline constexpr int kDialOffset = 48946;
inline constexpr int kHeatingActuator = 48947;
inline constexpr int kTemperatureOffset = 48948;
inline constexpr int kExternalActual = 48949;
inline constexpr int kExternalSetPoint = 48950;
inline constexpr int kOemHeatingVariant = 48951;
inline constexpr int kTemperatureGroup = 48952;
inline constexpr int kHumidityGroup = 48953;
inline constexpr int kSendHumidity = 48954;
inline constexpr int kPercent = 48955;
inline constexpr int kHysteresisBoth = 48956;
inline constexpr int kHumidityOffset = 48957;
// Stands at the end of the run, apart from kComfort, so that the numbers before it stay unchanged.
inline constexpr int kComfortShort = 48958;

}  // namespace sensor_text
