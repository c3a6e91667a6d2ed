#pragma once
// String-table numbers of the push button, remote control, display remote and heating channel
// controller dialogs and pages (res/strings/remote_dialogs.txt).

namespace remote_text {

// The push button.
inline constexpr int kAssignments = 49010;
inline constexpr int kRocker1 = 49011;  // then rockers 2..4
inline constexpr int kTransmitPower = 49015;
inline constexpr int kMaxTransmitPower = 49016;
inline constexpr int kMaxBatteryLife = 49017;
inline constexpr int kLedOnKeyPress = 49018;
inline constexpr int kLedDuration = 49019;
inline constexpr int kLedWhilePressed = 49020;
inline constexpr int kLedOnRadioAck = 49021;
inline constexpr int kOrientationLed = 49022;
inline constexpr int kLedActive = 49023;
inline constexpr int kVersionWithLed = 49024;

// The remote controls.
inline constexpr int kPreselectKey = 49025;
inline constexpr int kLeft = 49026;
inline constexpr int kRight = 49027;
inline constexpr int kLevel = 49028;
inline constexpr int kKeyNumber = 49029;
inline constexpr int kRepetitions = 49030;
inline constexpr int kRepetitionPause = 49031;
inline constexpr int kSeconds = 49032;
inline constexpr int kNoAnswerBlinkTime = 49033;

}  // namespace remote_text
