#pragma once
// String-table numbers of the actuator dialogs (res/strings/actuatordialogs.txt). The lists hold
// several texts apart with "|" (sensorslots::TextPart); the k...Index values number their parts.

namespace act_text {

// Row captions.
inline constexpr int kCaptionRocker = 48870;
inline constexpr int kCaptionRockerNumber = 48871;
inline constexpr int kCaptionPushContact = 48872;
inline constexpr int kCaptionSwitchContact = 48873;
inline constexpr int kCaptionRemote = 48874;
inline constexpr int kCaptionDataPoint = 48875;
inline constexpr int kCaptionChannelLetter = 48876;
inline constexpr int kCaptionNamed = 48877;
inline constexpr int kCaptionPreselection = 48878;
inline constexpr int kCaptionChannelNumber = 48879;
inline constexpr int kCaptionWords = 48880;
inline constexpr int kWordLeft = 0;
inline constexpr int kWordRight = 1;
inline constexpr int kWordPushA = 2;
inline constexpr int kWordSwitchB = 3;
inline constexpr int kWordA = 4;
inline constexpr int kWordB = 5;

// Slot tooltips, four parts each.
inline constexpr int kHintsPushButton = 48881;
inline constexpr int kHintsTemperature = 48882;
inline constexpr int kHintsHumidity = 48883;
inline constexpr int kHintsSwitch = 48884;
inline constexpr int kHintsOneSided = 48885;
inline constexpr int kHintsCommand = 48886;

// Controls shared by the actuator dialogs.
inline constexpr int kShared = 48887;
inline constexpr int kSelectAll = 0;
inline constexpr int kAssignAll = 1;
inline constexpr int kFunction = 2;
inline constexpr int kOperationTime = 3;
inline constexpr int kDelayTime = 4;
inline constexpr int kIntervalTime = 5;
inline constexpr int kPowerReturn = 6;
inline constexpr int kOff = 7;  // also the caption of slot 2 under the standard function
inline constexpr int kOn = 8;   // also the caption of slot 0 under the standard function
inline constexpr int kOldValue = 9;
inline constexpr int kBlinkOnWeakBattery = 10;
inline constexpr int kUnknownFunction = 11;

// Why nothing can be set: no sensor on the plan is linked with the actuator.
inline constexpr int kNoSensorLinked = 48895;

// Appended to a function that is the sensor's standard.
inline constexpr int kStandardSuffix = 48888;

// The dimming actuator.
inline constexpr int kDimmer = 48889;
inline constexpr int kPushDimming = 0;
inline constexpr int kDimUp = 1;
inline constexpr int kDimDown = 2;
inline constexpr int kDimLimits = 3;
inline constexpr int kPercentTo = 4;
inline constexpr int kPercent = 5;
inline constexpr int kDimmingTime = 6;
inline constexpr int kSeconds = 7;
inline constexpr int kDesiredBrightness = 8;
inline constexpr int kLastValue = 9;
inline constexpr int kInvalidLimits = 62054;
// Beside stored limits that the accept would refuse if typed: what is wrong, what to do.
inline constexpr int kStoredLimitsInvalid = 48260;

// The blind actuator.
inline constexpr int kBlind = 48890;
inline constexpr int kBlindPlain = 0;
inline constexpr int kRunTime = 1;
inline constexpr int kSafetyCycle = 2;
inline constexpr int kSafetyPosition = 3;
inline constexpr int kSlatsUp = 4;
inline constexpr int kSlatsDown = 5;
inline constexpr int kCloseAndOpenBriefly = 6;
inline constexpr int kSafetyActivate = 7;
inline constexpr int kSafetyRelease = 8;
inline constexpr int kTooManySafetyObjects = 62226;

}  // namespace act_text
