#pragma once
// The channel choice of the connect operation: which of two devices receives, and the popup
// menus that offer a device's channels, inputs or data points, built from the partner and from
// what is in use already. A menu gives kMenuCancelled when the user chose nothing. The questions
// and messages go through the given services' connect choices and Ui.

#include <cstdint>

class CComp;
class CZinkoDoc;
struct ProgramServices;

inline constexpr int kMenuCancelled = 250;
// The Divo-Zovavez menu's values that stand for other object numbers.
inline constexpr int kMenuDateTime = 998;     // object 14 with the date-and-time exchange
inline constexpr int kMenuLocalRocker = 999;  // object 0, the left local rocker

// True when `first` is the receiver; may ask the user for the direction.
bool DecideReceiver(const ProgramServices& services, const CComp& first, const CComp& second);

// The Divo-Zovavez object number for the device (kMenuDateTime, kMenuLocalRocker as they are).
// deviceChannel: the device's channel as far as known (the gesture's half, a MEP channel).
// When the menu would offer nothing to choose, says so instead and gives kMenuCancelled.
int PickChannelMenu(const ProgramServices& services, const CComp& device, int deviceChannel,
                    const CComp& roomManager);
// The MEP channel (0..3, 10, 11, 13, 15..21, 35..44).
int PickMepChannelMenu(const ProgramServices& services, const CComp& mep, const CComp& other);
// Data point n (0..highestDataPoint), or 128 + n for status n (0..7).
inline constexpr int kComboSenderHighestDataPoint = 7;
inline constexpr int kComboReceiverHighestDataPoint = 99;
int PickComboDataPointMenu(const ProgramServices& services, const CComp& combo, const CComp& other,
                           int highestDataPoint);
// The multi actuator's channel: 0 "Summenanforderung", 1 "Status", 2.. the inputs. Says so
// and gives kMenuCancelled when nothing is left to offer.
int PickMultiActuatorInputMenu(const ProgramServices& services, const CComp& multiActuator,
                               const CComp& other, int otherChannel);
// 1 "Fensterkontakt", 2 "Absenkung", 3 "Heizanforderung"; an empty menu is not shown.
int PickHeatingInputMenu(const ProgramServices& services, const CComp& heatingActuator,
                         bool senderIsPlain);
// The output 1..12 of a display remote; a display without outputs is told that nothing connects.
int PickDisplayOutputMenu(const ProgramServices& services, const CComp& displayRemote);

// The sending modes of the sensors as the connect operation reads them (per channel 0/1).
int TemperatureChannelMode(const CComp& sensor, int channel);
int AnalogChannelMode(const CComp& sensor, int channel);
// The analog input's range type; 3 is the PT 1000 temperature probe.
int AnalogValueKind(const CComp& sensor, int channel);
int HumidityRcChannelMode(const CComp& sensor, int channel);
// A room controller, temperature sensor, analog input or humidity room controller whose
// channel sends values rather than switching commands.
bool SendsValues(const CComp& sensor, int channel);

// The heating actuator's inputs as the connect operation sees them.
bool HeatingHasNoExternalInputs(const CComp& heatingActuator);
bool HeatingCanTakeWindowContact(const CComp& heatingActuator);
bool HeatingInputsAllFree(const CComp& heatingActuator);
// The first free window-contact data point 2..4, -1 when none is.
int FirstFreeWindowContact(const CComp& heatingActuator);

// For a sender connected to a Divo-Zovavez through data point 14: its target slot that holds
// it; otherwise the highest slot from 99 down to 1 without a target; -1 when none is free.
int FindAssignmentNumber(const CZinkoDoc& doc, const CComp& device);
// Over the component's sensor data points 0..14: whether one is served by a device of the type,
// that device (the last match) and its data point (the last match, -1 when none).
bool HasSensorOfType(const CZinkoDoc& doc, const CComp& comp, int type);
CComp* FindSensorCompOfType(const CZinkoDoc& doc, const CComp& comp, int type);
int FindSensorDataPointOfType(const CZinkoDoc& doc, const CComp& comp, int type);
