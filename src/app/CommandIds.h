#pragma once
// Numbers of the main menu's commands, the toolbar's buttons and the status bar's panes. The
// commands that the program has always had under a fixed number keep it; the rest are ours.

namespace cmd {

// --- the class library's standard commands ------------------------------------------------------
inline constexpr int kFileNew = 57600;
inline constexpr int kFileOpen = 57601;
inline constexpr int kFileSave = 57603;
inline constexpr int kFileSaveAs = 57604;
inline constexpr int kFilePrintSetup = 57606;
inline constexpr int kFilePrint = 57607;
inline constexpr int kFilePrintPreview = 57609;
inline constexpr int kFileMru1 = 57616;  // .. kFileMru1 + 3
inline constexpr int kEditCopy = 57634;
inline constexpr int kEditCut = 57635;
inline constexpr int kEditPaste = 57637;
inline constexpr int kEditUndo = 57643;
inline constexpr int kEditRedo = 57644;
inline constexpr int kAppAbout = 57664;
inline constexpr int kAppExit = 57665;
inline constexpr int kHelpIndex = 57666;
inline constexpr int kHelpFinder = 57667;
inline constexpr int kContextHelp = 57669;
inline constexpr int kHelp = 57670;

// --- status bar -----------------------------------------------------------------------------
inline constexpr int kIdleMessage = 57345;  // "Drücken Sie F1, um Hilfe zu erhalten."
inline constexpr int kIndicatorCaps = 59137;
inline constexpr int kIndicatorNum = 59138;
inline constexpr int kIndicatorScroll = 59139;
inline constexpr int kPanePassword = 32956;

// --- commands with their own fixed numbers ----------------------------------------------------
inline constexpr int kReadIn = 32775;
inline constexpr int kRecord = 32777;
inline constexpr int kLoadChanges = 32779;
inline constexpr int kResetAllDevices = 32863;
inline constexpr int kLoadAll = 32865;
inline constexpr int kRecalcAll = 32866;
inline constexpr int kEnlargeWindow = 32877;
inline constexpr int kReadReception = 32878;
inline constexpr int kDeleteRoutingTables = 32881;
inline constexpr int kAreaBar = 32959;
inline constexpr int kGlobalEciList = 32970;
inline constexpr int kToolbarLarge = 32980;
inline constexpr int kToolbarStandard = 32981;

// --- our numbers --------------------------------------------------------------------------------
inline constexpr int kImportProject = 33101;
inline constexpr int kInsertFromProject = 33102;

inline constexpr int kConnectionMode = 33110;
inline constexpr int kSelectionMode = 33111;
inline constexpr int kManualRouting = 33112;
inline constexpr int kDefinePassword = 33113;
inline constexpr int kRemovePassword = 33114;
inline constexpr int kReplaceDevice = 33115;
inline constexpr int kVirtualDevices = 33116;
inline constexpr int kDefineTopology = 33117;
inline constexpr int kDeviceList = 33118;
inline constexpr int kOverview = 33119;
inline constexpr int kOptions = 33120;

inline constexpr int kInsertGroupFrame = 33121;
inline constexpr int kInsertPicture = 33122;
inline constexpr int kInsertNote = 33123;

inline constexpr int kShowNotes = 33124;
inline constexpr int kShowPicture = 33125;
inline constexpr int kShowFrames = 33126;
inline constexpr int kZoom50 = 33127;
inline constexpr int kZoom100 = 33128;

// The view filters F5 .. F11 in menu order.
inline constexpr int kFilterNone = 33130;         // F5, filter 0
inline constexpr int kFilterUnchecked = 33131;    // F6, filter 6
inline constexpr int kFilterAll = 33132;          // F7, filter 1
inline constexpr int kFilterGoodRoutes = 33133;   // F8, filter 2
inline constexpr int kFilterBadRoutes = 33134;    // F9, filter 5
inline constexpr int kFilterReception = 33135;    // F10, filter 3
inline constexpr int kFilterBadReception = 33136; // F11, filter 4
inline constexpr int kRouterDisplay = 33137;

inline constexpr int kConnectGateway = 33140;
inline constexpr int kDisconnectGateway = 33141;
inline constexpr int kGatewayReset = 33142;
inline constexpr int kGatewayQualityTest = 33143;
inline constexpr int kGatewayRfSettings = 33144;
inline constexpr int kGatewaySoftwareUpdate = 33145;
inline constexpr int kDeleteAllTables = 33146;

inline constexpr int kAllHearEachOther = 33150;
inline constexpr int kNobodyHears = 33151;
inline constexpr int kShowDelays = 33152;
inline constexpr int kDelayKeep = 33153;
inline constexpr int kDelayQuick = 33154;
inline constexpr int kDelaySafe = 33155;
inline constexpr int kDelaySettings = 33156;
inline constexpr int kOneToN = 33157;
// "Msg" entries: kTestTelegramFirst + 0 .. 5 in menu order.
inline constexpr int kTestTelegramFirst = 33160;
// "New Comp" entries: kNewCompFirst + index into NewCompEntries().
inline constexpr int kNewCompFirst = 33200;
inline constexpr int kNewCompLast = 33299;

// The one item of the blank menu shown during long operations.
inline constexpr int kBlankMenuItem = 33999;

}  // namespace cmd
