/*
 * Names the text numbers of the messages and menu entries used when two devices are connected. The
 * values fall into blocks: 47600 to 47649 for messages, 47650 to 47693 for menu entries, 47694 to
 * 47697 for further messages, and 47730 and 47731 for a pair of channel texts. The constants are
 * plain ints, so the compiler notices neither a number used twice nor one without a text; a number
 * changed here has to change in the text file too.
 */
#pragma once
// Numbers of the connect operation's texts (res/strings/connect.txt).

namespace connect_text {

// From here to kFailureSeparator the values rise by one per line without a gap, 47600 to 47648,
// and kReceptionNeverRead takes 47649. The menu entries start at 47650, so this block has no
// number left for another message.
inline constexpr int kThermostatBusy = 47600;
inline constexpr int kCelvanaLeftChannel = 47601;
inline constexpr int kCelvanaRouterTarget = 47602;
inline constexpr int kMepNotConfigured = 47603;
inline constexpr int kInvalidAssignment = 47604;
inline constexpr int kBinaryInputSinglePush = 47605;
inline constexpr int kCelvanaSinglePush = 47606;
inline constexpr int kAssignmentImpossible = 47607;
inline constexpr int kHeatingActuatorBusy = 47608;
inline constexpr int kRfModuleOnlyCombo = 47609;
inline constexpr int kTwoHomeManagers = 47610;
inline constexpr int kTwoNetworkDevices = 47611;
// The three data point ranges have a number each, but not in a row: 47612, 47613 and 47615, with
// kNoDataPointFree between them.
inline constexpr int kDataPoint1To99 = 47612;
inline constexpr int kDataPoint0To99 = 47613;
inline constexpr int kNoDataPointFree = 47614;
inline constexpr int kDataPoint0To7 = 47615;
inline constexpr int kEnergySensorEntries = 47616;
inline constexpr int kAlreadyConnectedDataPoint = 47617;
inline constexpr int kEnergySensorDataPoints = 47618;
inline constexpr int kAlreadyConnectedRoomManager = 47619;
inline constexpr int kAlreadyConnectedHeating = 47620;
// The mode texts cannot be reached by adding an offset to a base. For kTempModeValue, 47627 + 2
// gives kTempModeSwitching, but here 47621 + 2 gives kRcNoHeatingOutput, and the analog pair has
// no value text at all.
inline constexpr int kRcModeValue = 47621;
inline constexpr int kRcModeThreshold = 47622;
inline constexpr int kRcNoHeatingOutput = 47623;
inline constexpr int kNoConnection = 47624;
inline constexpr int kExternalSetbackActive = 47625;
inline constexpr int kRcModeSwitching = 47626;
inline constexpr int kTempModeValue = 47627;
inline constexpr int kTempModeThreshold = 47628;
inline constexpr int kTempModeSwitching = 47629;
inline constexpr int kAnalogModeThreshold = 47630;
inline constexpr int kAnalogModeSwitching = 47631;
inline constexpr int kSensorTableFull = 47632;
inline constexpr int kMixManualExists = 47633;
inline constexpr int kMixAutomaticExists = 47634;
inline constexpr int kNoCommonFirstRouter = 47635;
inline constexpr int kNoRadioForSender = 47636;
inline constexpr int kNoRadioBetween = 47637;
inline constexpr int kRouteFailureInfo = 47638;
inline constexpr int kCheckSensorFunction = 47639;
inline constexpr int kCheckCyclicSending = 47640;
inline constexpr int kWindowContactAssigned = 47641;
inline constexpr int kRoomManagerTooOld = 47642;
inline constexpr int kOutputFixedAnalog = 47643;
inline constexpr int kAskAnalogInput = 47644;
inline constexpr int kRecalcSucceeded = 47645;
inline constexpr int kRecalcNoInformation = 47646;
inline constexpr int kDataPointTaken = 47647;
inline constexpr int kFailureSeparator = 47648;
// Added to a route failure: devices whose reception qualities were never read (their names).
inline constexpr int kReceptionNeverRead = 47649;
// Numbering jumps to 47694 because the menu entries declared further down occupy the range before
// it; declaration order is not numeric order here.
inline constexpr int kAndBetweenNames = 47694;
// The information text without the ways to measure again, for failures a measurement cannot mend.
inline constexpr int kRouteFailureInfoShort = 47695;
// Added to a route failure: planned devices, for which only drawing without a route helps.
inline constexpr int kPlannedNoRoute = 47696;
// The failed connection, entered without a route by the behaviour just chosen (both names).
inline constexpr int kEnteredWithoutRoute = 47697;

// Menu entries.
inline constexpr int kMenuDateTime = 47650;
inline constexpr int kMenuInput = 47651;
inline constexpr int kMenuEnergyInput = 47652;
inline constexpr int kMenuRoomTemperature = 47653;
inline constexpr int kMenuRoomTemperatureNumber = 47654;
inline constexpr int kMenuRoomHumidity = 47655;
inline constexpr int kMenuWindowContact = 47656;
inline constexpr int kMenuOutsideTemperature = 47657;
inline constexpr int kMenuModeSwitchOver = 47658;
inline constexpr int kMenuSecurity = 47659;
inline constexpr int kMenuSmokeDetector = 47660;
inline constexpr int kMenuLocalRocker = 47661;
inline constexpr int kMenuRockerLeft = 47662;
inline constexpr int kMenuRockerRight = 47663;
inline constexpr int kMenuShading = 47664;
inline constexpr int kMenuHeatingDemand = 47665;
inline constexpr int kMenuCoolingDemand = 47666;
inline constexpr int kMenuTakeOperatingMode = 47667;
inline constexpr int kMenuAllRooms = 47668;
inline constexpr int kMenuTotalHeating = 47669;
inline constexpr int kMenuTotalCooling = 47670;
inline constexpr int kMenuVentilation = 47671;
inline constexpr int kMenuOutputs = 47672;
inline constexpr int kMenuTimeSwitches = 47673;
inline constexpr int kMenuActualValues = 47674;
inline constexpr int kMenuTakeTime = 47675;
// Lies inside the menu block, not at its end: 47677 to 47693 are further entries, so a comparison
// with this number does not show where the menu numbers stop.
inline constexpr int kMenuCancel = 47676;
inline constexpr int kMenuTariffOutput = 47677;
inline constexpr int kMenuTotal = 47678;
inline constexpr int kMenuTariff = 47679;
inline constexpr int kMenuEnergyTotal = 47680;
inline constexpr int kMenuPowerTotal = 47681;
inline constexpr int kMenuCurrentTariff = 47682;
inline constexpr int kMenuEnergyTariff = 47683;
inline constexpr int kMenuGeneralOutput = 47684;
inline constexpr int kMenuDataPoint = 47685;
inline constexpr int kMenuStatus = 47686;
inline constexpr int kMenuTotalDemand = 47687;
// A number of its own beside kMenuStatus (47686), as kMenuWindowContactPlain has beside
// kMenuWindowContact; the two of a pair are not interchangeable.
inline constexpr int kMenuStatusPlain = 47688;
inline constexpr int kMenuHeatingInput = 47689;
inline constexpr int kMenuDewPoint = 47690;
inline constexpr int kMenuHeatingCooling = 47691;
inline constexpr int kMenuSetback = 47692;
inline constexpr int kMenuWindowContactPlain = 47693;
// After a two-channel sensor's mode refusal: the channel the line took (the sensor's name).
inline constexpr int kRefusedChannelA = 47730;
// Directly follows kRefusedChannelA, apart from the other blocks.
inline constexpr int kRefusedChannelB = 47731;

}  // namespace connect_text
