#pragma once
// What differs between device kinds without living in a device-type data class: the names a
// component gets and shows, its version texts, the fields packed into its hardware words, the
// kind predicates and the plan icon. Everything here is decided by the type code and a few plain
// values of the component; nothing keeps state.
//
// The component (CComp) owns the same operations as members; they fill in the component's own
// values (type, software version, battery state, masks, the live data object's fields) and call
// these functions. The memory layout by kind is in DeviceTypeLayout.h.
//
// The functions live in a namespace because the component's members carry the same names.

#include <cstdint>
#include <string>

#include "model/LoadBlocks.h"

namespace devicetypes {

// The battery state of a mains-powered device (the battery states of battery devices are 0..4).
inline constexpr int kMainsPowered = 7;

// ---- Type codes named in many places ------------------------------------------------------------

inline constexpr int kRoomController = 5;
inline constexpr int kHumidityController = 51;
inline constexpr int kEnergySensor = 54;
inline constexpr int kHeatingActuator = 55;
inline constexpr int kMeterInterface = 62;
inline constexpr int kBasicController = 63;
inline constexpr int kRadiatorThermostat = 65;
inline constexpr int kCelvanaSensor = 68;
inline constexpr int kEthernetCi = 70;

// The room manager exists as two type codes, 26 and 67.
constexpr bool IsRoomManagerType(int type) {
    return type == 26 || type == 67;
}

// ---- Names -------------------------------------------------------------------------------------

// The type name shown in lists and dialogs; empty for a code without a name.
// Wrapped by CComp::GetTypeNameById (static) and CComp::GetTypeName.
std::string GetTypeNameById(int type);

// The start of a new component's name; empty for a code without a name.
// Wrapped by CComp::GetDefaultTypeName.
std::string GetDefaultTypeName(int type);

// The name a device of this type carries in its own memory; the display remote control (50) and
// the energy sensor (54) have a second one, chosen by variant. Empty for a code without a name.
// Wrapped by CComp::GetFixedTypeName (variant).
std::string GetFixedTypeName(int type, bool variant);

// The first name of a component created for a device that announced itself:
// "unbekannt (B)", "(N)", "(S)", "(A)" for 32, 33, 36, 37, else "unbekannt".
// Used by the constructor CComp::CComp (type, ...).
std::string GetFoundDeviceName(int type);

// ---- Version texts -----------------------------------------------------------------------------

// A version of four numbers, as the Divo-Zovavez configuration and the display data keep it.
struct FourPartVersion {
    int major = 0;
    int minor = 0;
    int third = 0;
    int build = 0;
};

// "%d.%d.%d (%d)", or "%d%c.%d (%d)" with the letter 'a' + minor while minor is 0..25.
std::string FormatFourPartVersion(const FourPartVersion& version);

// "%d" of major, followed by ".%02d" of minor unless minor is -1 (unknown).
std::string FormatMajorMinor(int major, int minor);

// The values of a component that its version text reads besides the software version.
// The component fills only what its type uses.
struct VersionTextSources {
    int type = 0;
    int swMajor = 0;
    int swMinor = -1;
    int dataVersion = 0;         // 24, 53: the version byte kept by the analog/impulse input data
    FourPartVersion fourPart{};  // 26, 67: the Divo-Zovavez's version; 50: the display's
    FourPartVersion secondFourPart{};  // 26, 67, 50: the second (hardware) set of four numbers
    int secondVersionWord = 0;  // 62, 70: second version word kept by the MEP / Ethernet CI data
    int hwWord1 = 0;            // the component's hardware words
    int hwWord2 = -1;
};

// The software version as text; withSecond adds the second version word of 62 and 70.
// Wrapped by CComp::GetVersionText (withSecond).
std::string GetVersionText(const VersionTextSources& sources, bool withSecond);

// The device's second (hardware) version as text, shown by the service dialogs.
// Wrapped by CComp::GetVersionTextWithHardware.
std::string GetVersionTextWithHardware(const VersionTextSources& sources);

// ---- Hardware words ----------------------------------------------------------------------------
// Wrapped by CComp::GetHwVariant, GetHwVersion1, GetHwVersion2 and IsHardwareFlagClear.

int GetHwVariant(int hwWord1);                // (hwWord1 >> 3) & 31
int GetHwVersion1(int hwWord1, int hwWord2);  // (hwWord1 & 7) * 4 + ((hwWord2 >> 6) & 3)
int GetHwVersion2(int hwWord2);               // (hwWord2 >> 1) & 31
bool IsHardwareFlagClear(int hwWord2);        // bit 0 of hwWord2 is 0

// ---- Kind predicates ---------------------------------------------------------------------------
// Each is wrapped by the CComp member of the same name, which passes the component's type and
// software major version.

bool IsKnownType(int type);
bool IsSpecialKind32To40(int type);  // the placeholder kinds of devices whose kind is unknown
bool HasSensorTable(int type);
bool IsMultiRoleKind(int type);
bool IsOutputActuator(int type);
bool HasTargetTable(int type);
bool IsBinarySender(int type);
bool SendsDataPoints(int type);

bool IsOldActuatorFirmware(int type, int swMajor);
bool IsOldSensorFirmware(int type, int swMajor);
bool IsOldInputFirmware(int type, int swMajor, bool flag);
bool HasRoutingTable(int type, int swMajor);
bool HasBlockAt84(int type, int swMajor);
bool IsNewRadioGeneration(int type, int swMajor);

// batteryState is kMainsPowered.
bool IsMainsPowered(int batteryState);

// A mains-powered component, not found on the radio, whose identification block (0x10) is held.
bool TakesDelayClass(int batteryState, std::uint32_t readMask, bool foundOnRadio);

// Whether cyclic sending is on for channel 0 or 1. CComp::IsCyclicSendOn (channel) passes the
// cyclic-send flags of its live data object: channel 0 reads firstFlag, any other channel
// secondFlag, for the two-channel kinds 19, 20, 29 (CBinareingang), 23 (CTempSensor), 24
// (CAnalogIn), 51 (CRCFeuchte: temperature, humidity), 53 (CImpulsIn), 57 (CBosCos) and 68
// (CCelvanaSensor); the room controller 5 and the meter interface 62 have one flag (firstFlag)
// whatever the channel. The energy sensor (54) always sends cyclically; other kinds never.
bool IsCyclicSendOn(int type, int channel, bool firstFlag, bool secondFlag);

// targetSlots, but 1 for 19, 20, 29 whose CBinareingang operating mode is 3 and for 68 whose
// mode is 3. Wrapped by CComp::GetUsedChannelCount, which passes the live data's mode.
int GetUsedChannelCount(int type, int targetSlots, int operatingMode);

bool HasIconIndex41To43(int iconIndex);

// Routing entries are counted by whether their flag 8 is set. Mode 255 asks for any entry;
// otherwise mode bit 2 (value 4) asks for an entry with flag 8, bit 1 (value 2) for one without.
// Wrapped by CComp::HasRoutingEntries (mode), which counts its routing table.
bool HasRoutingEntries(int mode, int entriesWithFlag8, int entriesWithoutFlag8);

// ---- Plan icon ---------------------------------------------------------------------------------

// The icon of a planned component whose memory the project holds in full. typeDetail is the
// value of the live data object the icon depends on: 5 the room controller's flag set for major
// versions above 10; 19, 20 the binary input's operating mode; 25 the analog actuator's option;
// 51 the humidity room controller's flag set for major versions above 10; 70 the Ethernet
// interface's option word (bit 2 and bit 4). Other types ignore it.
int GetTypeIconIndex(int type, int typeDetail);

struct IconState {
    int type = 0;
    int typeDetail = 0;  // as for GetTypeIconIndex
    std::uint32_t readMask = 0;
    bool foundOnRadio = false;
    bool wrongPassword = false;
    bool badVersion = false;
};

// The plan icon of a component: 2 for a rejected device, 0 while a block is still unread, 2 for
// a device found on the radio, else the type icon. CComp::UpdateIconIndex stores it.
int GetIconIndex(const IconState& state);

}  // namespace devicetypes
