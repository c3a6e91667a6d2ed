#pragma once
// String-table numbers of the push button, remote control, display remote and heating channel
// controller dialogs and pages (res/strings/remote_dialogs.txt).

namespace remote_text {

// The push button.
inline constexpr int kAssignments = 49002;
inline constexpr int kRocker = 49003;
inline constexpr int kTransmitPower = 49004;
inline constexpr int kMaxTransmitPower = 49005;
inline constexpr int kMaxBatteryLife = 49006;
inline constexpr int kLedOnKeyPress = 49007;
inline constexpr int kLedDuration = 49008;
inline constexpr int kLedWhilePressed = 49009;
inline constexpr int kLedOnRadioAck = 49010;
inline constexpr int kOrientationLed = 49011;
inline constexpr int kVersionWithLed = 49012;

// The remote controls.
inline constexpr int kPreselectKey = 49013;
inline constexpr int kLeft = 49014;
inline constexpr int kRight = 49015;
inline constexpr int kLevel = 49016;
inline constexpr int kKeyNumber = 49017;
inline constexpr int kRepetitions = 49018;
inline constexpr int kRepetitionPause = 49019;
inline constexpr int kSeconds = 49020;
inline constexpr int kNoAnswerBlinkTime = 49021;

// The display remote (49022..49024, the hardware lines and the dashes, are the model's).
inline constexpr int kFunctionsPage = 49025;
inline constexpr int kName = 49026;
inline constexpr int kVisibleForOperation = 49027;
inline constexpr int kOutputActuator = 49028;
inline constexpr int kNameTooLong = 49029;
inline constexpr int kTimeProgramme = 49030;
inline constexpr int kTimeSwitchOutput = 49031;
inline constexpr int kCyclicSending = 49032;
inline constexpr int kTimeProgrammeInfo = 49033;
inline constexpr int kMiscellaneousPage = 49034;
inline constexpr int kDaylightSaving = 49035;
inline constexpr int kBacklight = 49036;
inline constexpr int kOperatorCode = 49037;
inline constexpr int kAlwaysAskCode = 49038;
inline constexpr int kVersionDetails = 49039;

// The heating channel controller.
inline constexpr int kInputsPage = 49040;
inline constexpr int kGeneralPage = 49041;
inline constexpr int kChannel = 49042;
inline constexpr int kAssignedDevice = 49043;
inline constexpr int kSumDemand = 49044;
inline constexpr int kErrorStatusOutputs = 49045;
inline constexpr int kDewPointSensor = 49046;
inline constexpr int kHeatingCoolingSwitch = 49047;
inline constexpr int kSwVersion = 49048;
inline constexpr int kHwVersion = 49049;

}  // namespace remote_text
