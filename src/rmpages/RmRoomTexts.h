/*
 * Gives the texts of these pages named constants, so that page and combo code passes a name to the
 * string loader and not a bare number. The blocks follow the use of the texts, not their numbers:
 * time switches and ventilation take 49350, 49351, 49367 and 49399 from around the room and
 * shading runs, and the programme texts sit apart from 62496 on. A number that looks free in one
 * block may therefore be taken in another.
 */
#pragma once
// String-table numbers of the Divo-Zovavez's room, shading, time-switch, ventilation and
// smoke-detector pages (res/strings/rmrooms.txt).

namespace rm_room_text {

// Room.
inline constexpr int kOptimise = 49352;
inline constexpr int kHeatingActuator = 49353;
inline constexpr int kExternalActual = 49354;
inline constexpr int kExternalSetPoint = 49355;
inline constexpr int kLocalKeys = 49356;
inline constexpr int kHeatingValve = 49357;
inline constexpr int kComfort = 49358;
inline constexpr int kStandby = 49359;
inline constexpr int kNight = 49360;
inline constexpr int kFrostProtection = 49361;
inline constexpr int kHeatProtection = 49362;
inline constexpr int kHeating = 49363;
inline constexpr int kCooling = 49364;
inline constexpr int kDegrees = 49365;
inline constexpr int kOffset = 49366;
inline constexpr int kRoomTemperature = 49368;
inline constexpr int kOutsideTemperature = 49369;
inline constexpr int kHeatingDemand = 49370;
inline constexpr int kCoolingDemand = 49371;
inline constexpr int kHeatingValves = 49372;
inline constexpr int kHeatingSum = 49373;
inline constexpr int kCoolingSum = 49374;
inline constexpr int kWindowContacts = 49375;
inline constexpr int kHumiditySensor = 49376;
inline constexpr int kSetPoints = 49377;
inline constexpr int kInertia = 49378;
// The three speeds are consecutive, 49379 to 49381, so the base plus 0, 1 or 2 picks the text;
// 49380 and 49381 are taken although they have no name.
inline constexpr int kInertiaFast = 49379;  // then medium, slow
inline constexpr int kInternalSensor = 49382;
inline constexpr int kPleaseAssign = 49383;

// Release conditions.
inline constexpr int kOutsideTemperatureKind = 49384;
// A format text: the scene combos pass the percentage as its argument.
inline constexpr int kPercent = 49385;
// These two are text numbers; the constants of the same names in rm_release are item data, 0 and
// 1.
inline constexpr int kCloseWhenGreater = 49386;
inline constexpr int kOpenWhenGreater = 49387;
inline constexpr int kRelativeHumidity = 49388;

// Shading.
inline constexpr int kShading = 49389;
inline constexpr int kGroupN = 49390;
inline constexpr int kCyclicSending = 49391;
inline constexpr int kShadingReceivers = 49392;
inline constexpr int kHysteresis = 49393;
inline constexpr int kMinimumTime = 49394;
inline constexpr int kSecondsShort = 49395;
inline constexpr int kShadingInfoThree = 49396;
inline constexpr int kShadingInfoSix = 49397;
inline constexpr int kShadingReleaseHint = 49398;
inline constexpr int kShadingProgrammeInfo = 62499;

// Time switches and ventilation.
inline constexpr int kTimeSwitches = 49350;
inline constexpr int kVentilationReceivers = 49351;
inline constexpr int kVentilation = 49367;
inline constexpr int kTimeSwitchReceivers = 49399;
inline constexpr int kTimeSwitchProgrammeInfo = 62497;
inline constexpr int kVentilationProgrammeInfo = 62498;

inline constexpr int kRoomProgrammeInfo = 62496;
inline constexpr int kHeatingBelowCooling = 62501;

}  // namespace rm_room_text
