#pragma once
// What the plan's device commands do around the device dialogs: which dialog or property sheet a
// device kind opens, what follows its OK, which pages the Divo-Zovavez's sheet gets, and the
// small model steps that follow (arming the one-device load, the radio test values, the
// Divo-Zovavez's input/output flag). The dialogs themselves live in the Qt layers; everything
// here is decided without them. What a device must learn from a window is decided by the
// window's commit (images/WindowCommit.h), never here.

#include <cstdint>
#include <string>
#include <vector>

class CComp;
class CZinkoDoc;

namespace devicesettings {

// What follows a device dialog that ended with OK, after its commit marked what the load would
// write differently, in this order: the one-device load is armed (only when the dialog was
// accepted for loading), the icon and the views are refreshed, an undo copy is taken (only when
// the commit found a change).
struct FollowUp {
    bool load = false;
    bool refreshIcon = false;
    bool updateViews = false;
    bool snapshot = false;
};

// How a kind's settings are shown.
enum class SettingsForm {
    Dialog,              // a device dialog with "OK" and "OK + Laden"
    DataPointView,       // the data-point picker, only listing the data points in use
    RoomManagerSheet,    // the Divo-Zovavez's sheet
    DisplayRemoteSheet,  // the display remote control's sheet
    MeterSheet,          // the energy meter interface's sheet
    HeatingSheet,        // the multi-channel heating actuators' sheet
};

struct SettingsRule {
    SettingsForm form;
    int dialog;  // resource number of the dialog; 0 for the sheets
    // Below this software version the dialog is shown but its OK is ignored.
    std::int32_t minVersion;
    FollowUp followUp;
};

// The settings of a device kind; null for kinds that open nothing.
const SettingsRule* SettingsRuleOf(int kind);

// The OEM parameters of a device kind.
struct OemRule {
    int dialog;
    // Below this software version nothing is shown.
    std::int32_t minVersion;
    FollowUp followUp;
    // The Divo-Zovavez's energy-archive dialog: its request bytes decide what is armed.
    bool energyArchive;
};

// Null for kinds without OEM parameters.
const OemRule* OemRuleOf(int kind);

// --- the property sheets ---

// One page of a sheet: its template and, for the pages of a room or an energy input, the index
// and the caption the sheet gives it (empty: the page's own).
struct SheetPage {
    int resource = 0;
    int index = 0;
    std::string caption;
};

struct SheetPlan {
    std::vector<SheetPage> pages;
    // The scenes, logic-link and Bluetooth alarm pages offer the time switches.
    bool timeSwitchPagePresent = false;
    // The page whose version-check field gets the outcome of the check (0: no check).
    int versionCheckPage = 0;
};

// Page templates of the sheets.
namespace page {
inline constexpr int kRoom = 106;
inline constexpr int kVentilation = 246;
inline constexpr int kOutputs = 248;
inline constexpr int kShading = 250;
inline constexpr int kInputs = 252;
inline constexpr int kTimeSwitches = 254;
inline constexpr int kModeSwitchOver = 256;
inline constexpr int kMiscellaneous = 257;
inline constexpr int kPresence = 267;
inline constexpr int kLogic = 269;
inline constexpr int kScenes = 271;
inline constexpr int kSecurityGeneral = 285;
inline constexpr int kSecurityInputs = 1918;
inline constexpr int kSmokeDetectors = 1923;
inline constexpr int kEnergyImpulse = 1945;
inline constexpr int kEnergySensor = 1948;
inline constexpr int kEnergyInterface = 1951;
inline constexpr int kEnergyOverview = 1954;
inline constexpr int kModemGeneral = 1957;
inline constexpr int kModemTemplates = 1961;
inline constexpr int kModemAlarms = 1964;
inline constexpr int kModemCalls = 1968;
inline constexpr int kEnergyMeter = 2096;
inline constexpr int kEnergyGeneral = 2100;

inline constexpr int kRemoteFunctions = 1928;
inline constexpr int kRemoteTimeSwitches = 1932;
inline constexpr int kRemoteMiscellaneous = 1936;

inline constexpr int kMeterTotal = 323;
inline constexpr int kMeterTariffEnergy = 2085;
inline constexpr int kMeterTariffOutputs = 2090;
inline constexpr int kMeterGeneralOutputs = 2117;
inline constexpr int kMeterGeneral = 2093;

inline constexpr int kHeatingInputs1To6 = 2141;
inline constexpr int kHeatingInputs7To12 = 2143;
inline constexpr int kHeatingGeneral = 2145;
}  // namespace page

// The Divo-Zovavez's sheet: the pages its connections and settings call for.
SheetPlan RoomManagerSheet(const CComp& comp, const CZinkoDoc& doc, bool modemOption);
// Whether the Divo-Zovavez has the Bluetooth/SMS modem option.
bool HasModemOption(const CComp& comp);
SheetPlan DisplayRemoteSheet();
SheetPlan MeterSheet();
SheetPlan HeatingSheet(int kind);

// --- model steps around the dialogs ---

// The one-device load: the component becomes the single target and the next idle pass that
// finds no load running starts loading its changes.
void ArmDeviceLoad(CZinkoDoc& doc, CComp& comp);
// The same for reading the component's blocks not yet known.
void ArmDeviceReadIn(CZinkoDoc& doc, CComp& comp);
// After the energy-archive dialog: the parameter block is read again for a requested read, or
// loaded for a requested send.
void ArmEnergyArchiveTransfer(CZinkoDoc& doc, CComp& comp);

// The six radio test values of the test-values dialog, in its field order.
struct RadioTestValues {
    std::int32_t classSpacing = 0;  // 104 us units, 0..255
    std::int32_t minWait = 0;       // ms, 0..255
    std::int32_t minRssiLearning = 0;
    std::int32_t minRssiRouting = 0;
    std::int32_t maxHops = 0;     // 0..5
    std::int32_t ackTimeout = 0;  // ms, 0..2550
};
RadioTestValues RadioTestValuesOf(const CComp& comp);
// The component's aux field that holds the value (CComp::Aux).
int RadioTestAux(std::int32_t RadioTestValues::*member);
// A mains-powered component takes all six values, a battery device only the ACK time-out (it
// keeps its own timing). What a load must write the caller decides.
void TakeRadioTestValues(CComp& comp, const RadioTestValues& values);

}  // namespace devicesettings

// 1 when the Divo-Zovavez input (100..109) or output (120..129) behind the data point carries a
// value (its analog word is set); 0 for every other data point.
int GetRoomManagerIoFlag(const CComp& comp, int dataPoint);
