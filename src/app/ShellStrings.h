#pragma once
// Numbers of the application shell's texts (res/strings/app_shell.txt, res/strings/app.txt).

namespace shell_text {

inline constexpr int kDocTemplate = 128;
inline constexpr int kIdlePrompt = 57345;
inline constexpr int kPasswordPaneWidth = 32956;

inline constexpr int kWelcome = 46001;
inline constexpr int kHelpFileNotFound = 46002;
inline constexpr int kVersionText = 46003;
inline constexpr int kManualRoutingPrompt = 46004;
inline constexpr int kPictureFilter = 46005;
inline constexpr int kPasswordSet = 46008;
inline constexpr int kPasswordNone = 46009;
inline constexpr int kNoPasswordHint = 46010;
inline constexpr int kPasswordGivenHint = 46011;
inline constexpr int kAutoPathChanged = 46012;
inline constexpr int kSampleCaseTooMany = 46013;
inline constexpr int kNameTooLong = 46014;
inline constexpr int kInvalidConnection = 46015;
inline constexpr int kPasswordForgotten = 46016;
inline constexpr int kNoValidActuator = 46017;
inline constexpr int kNoAllowedChannel = 46018;
inline constexpr int kPictureNotLoaded = 46019;
inline constexpr int kFileNotFound = 46020;
inline constexpr int kVirtualDbInfo = 46021;
inline constexpr int kStopTransferToClose = 46030;     // yes/no
inline constexpr int kTestOperationPane = 46050;       // the device's name
inline constexpr int kCloseEndsTestOperation = 46051;  // yes/no; the device's name
inline constexpr int kGatewayLostPane = 46052;         // the port
inline constexpr int kLineFromChannelA = 46053;        // the device's name
inline constexpr int kLineFromChannelB = 46054;
inline constexpr int kCommandAfterSearch = 46055;  // the search's message, the command
inline constexpr int kFileAfterSearch = 46056;     // the search's message, the file's name

inline constexpr int kAboutLink1 = 46101;
inline constexpr int kAboutLink2 = 46102;

}  // namespace shell_text
