/*
 * Decides from a device's kind, software version and connections what its settings commands open,
 * and carries out the model steps that go with them. Two fixed tables answer by kind alone: one
 * for the settings, one for the OEM parameters. The sheet builders fill a SheetPlan through Add,
 * so the order of the calls is the order of the pages. RoomManagerSheet also reads the connected
 * data points and asks the document which devices feed them. The arming steps write the document's
 * single target and a request flag, while the radio test steps copy between aux fields and a value
 * struct.
 */
#include "model/DeviceSettingsRules.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "model/Comp.h"
#include "model/DeviceActionTextIds.h"
#include "model/DeviceTypes.h"
#include "model/LoadBlocks.h"
#include "model/RoomManagerDataPoints.h"
#include "model/ZinkoDoc.h"
#include "platform/StringTable.h"
#include "roommanager/RoomManagerVersions.h"

namespace devicesettings {

namespace {

// The follow-ups of the dialogs and sheets: {load, refreshIcon, updateViews, snapshot}.
constexpr FollowUp kNothing{};
constexpr FollowUp kLoadAndUndo{true, false, false, true};
constexpr FollowUp kSensor{true, false, true, true};
constexpr FollowUp kRefreshing{true, true, true, true};
constexpr FollowUp kRemoteSheet{false, false, false, true};
constexpr FollowUp kViewsOnly{false, false, true, false};

// Both tables use this minimum for kinds 1 to 3, but with different effect: at version 136 the
// settings dialog still opens and its OK is ignored, while the OEM dialog is not shown at all.
constexpr std::int32_t kPushButtonVersion = 137;

struct KindRule {
    int kind;
    SettingsRule rule;
};

// A kind without a row opens nothing. The two tables are independent: kind 56 is missing here but
// has a row in kOemRules, so a null from one lookup says nothing about the other.
constexpr KindRule kSettingsRules[] = {
    {1, {SettingsForm::Dialog, 2054, kPushButtonVersion, kLoadAndUndo}},
    {2, {SettingsForm::Dialog, 2054, kPushButtonVersion, kLoadAndUndo}},
    {3, {SettingsForm::Dialog, 2054, kPushButtonVersion, kLoadAndUndo}},
    {5, {SettingsForm::Dialog, 170, 0, kSensor}},
    {16, {SettingsForm::Dialog, 145, 0, kLoadAndUndo}},
    {17, {SettingsForm::Dialog, 141, 0, kLoadAndUndo}},
    {18, {SettingsForm::Dialog, 142, 0, kLoadAndUndo}},
    {19, {SettingsForm::Dialog, 152, 0, kRefreshing}},
    {20, {SettingsForm::Dialog, 152, 0, kRefreshing}},
    {21, {SettingsForm::Dialog, 241, 0, kNothing}},
    {22, {SettingsForm::DataPointView, 227, 0, kNothing}},
    {23, {SettingsForm::Dialog, 164, 0, kSensor}},
    {24, {SettingsForm::Dialog, 231, 0, kSensor}},
    {25, {SettingsForm::Dialog, 232, 0, kLoadAndUndo}},
    {26, {SettingsForm::RoomManagerSheet, 0, 0, kNothing}},
    {27, {SettingsForm::Dialog, 142, 0, kLoadAndUndo}},
    {28, {SettingsForm::DataPointView, 227, 0, kNothing}},
    {29, {SettingsForm::Dialog, 152, 0, kRefreshing}},
    {49, {SettingsForm::Dialog, 282, 0, kNothing}},
    {50, {SettingsForm::DisplayRemoteSheet, 0, 0, kRemoteSheet}},
    {51, {SettingsForm::Dialog, 273, 0, kSensor}},
    {53, {SettingsForm::Dialog, 1940, 0, kSensor}},
    {54, {SettingsForm::Dialog, 1942, 0, kSensor}},
    {55, {SettingsForm::Dialog, 2008, 0, kLoadAndUndo}},
    {57, {SettingsForm::Dialog, 2070, 0, kRefreshing}},
    {58, {SettingsForm::Dialog, 2075, 0, kRefreshing}},
    {62, {SettingsForm::MeterSheet, 0, 0, kViewsOnly}},
    {63, {SettingsForm::DataPointView, 227, 0, kNothing}},
    {65, {SettingsForm::Dialog, 2129, 0, kSensor}},
    {66, {SettingsForm::HeatingSheet, 0, 0, kViewsOnly}},
    {67, {SettingsForm::RoomManagerSheet, 0, 0, kNothing}},
    {68, {SettingsForm::Dialog, 2121, 0, kRefreshing}},
    {69, {SettingsForm::Dialog, 2123, 0, kLoadAndUndo}},
    {70, {SettingsForm::DataPointView, 227, 0, kNothing}},
    {71, {SettingsForm::HeatingSheet, 0, 0, kViewsOnly}},
};

// The OEM dialogs all arm the load and take an undo copy; some refresh the icon and the views
// first.

struct KindOemRule {
    int kind;
    OemRule rule;
};

constexpr std::int32_t kRoomControllerOemVersion = 11;
// The energy sensor keeps its transfer factor in an extra byte its older versions do not have.
constexpr std::int32_t kEnergySensorExtraVersion = 3;

// Only kinds 26 and 67 set the last field; for them the request bytes choose between read-in and
// load, see ArmEnergyArchiveTransfer.
constexpr KindOemRule kOemRules[] = {
    {1, {2061, kPushButtonVersion, kLoadAndUndo, false}},
    {2, {2061, kPushButtonVersion, kLoadAndUndo, false}},
    {3, {2061, kPushButtonVersion, kLoadAndUndo, false}},
    {5, {2026, kRoomControllerOemVersion, kRefreshing, false}},
    {16, {159, 0, kLoadAndUndo, false}},
    {17, {162, 0, kLoadAndUndo, false}},
    {18, {157, 0, kLoadAndUndo, false}},
    {25, {233, 0, kLoadAndUndo, false}},
    {26, {1992, 0, kLoadAndUndo, true}},
    {27, {157, 0, kLoadAndUndo, false}},
    {51, {2018, kRoomControllerOemVersion, kRefreshing, false}},
    {54, {2042, kEnergySensorExtraVersion, kLoadAndUndo, false}},
    {55, {2034, 0, kLoadAndUndo, false}},
    {56, {2066, 0, kLoadAndUndo, false}},
    {62, {2114, 0, kLoadAndUndo, false}},
    {65, {2147, 0, kLoadAndUndo, false}},
    {67, {1992, 0, kLoadAndUndo, true}},
};

// Returns a pointer into the constexpr table itself, so it stays valid for the whole run and
// nobody frees it. The search takes the first row with the kind; a second row for the same kind
// would never be reached.
template <class Table>
auto FindRule(const Table& table, int kind) -> decltype(&table[0].rule) {
    const auto it = std::find_if(std::begin(table), std::end(table),
                                 [kind](const auto& entry) { return entry.kind == kind; });
    return it != std::end(table) ? &it->rule : nullptr;
}

// --- the Divo-Zovavez's sheet ---

constexpr int kFirstHeatingDemand = 60;
// Heating and cooling demands are numbered by room from these bases: the third room (k = 2) uses
// data points 62 and 72.
constexpr int kFirstCoolingDemand = 70;
constexpr int kRoomsBelowFullVersion = 3;

using rmpoints::IsConnected;

// Both ends count: 50 to 55 tests six data points.
bool AnyInUse(const CComp& c, int first, int last) {
    for (int point = first; point <= last; ++point) {
        if (IsConnected(c, point)) return true;
    }
    return false;
}

// Pages keep the order in which they are added. An empty caption leaves the page its own title.
void Add(SheetPlan& plan, int resource, int index = 0, std::string caption = {}) {
    plan.pages.push_back({resource, index, std::move(caption)});
}

// A room beyond the first shows when something is connected to it: its temperature, heating or
// cooling demand, or a radiator thermostat that sends the room its own temperature.
bool RoomIsConnected(const CComp& c, const CZinkoDoc& doc, int k) {
    return IsConnected(c, rmpoints::kFirstRoomTemperature + k) ||
           IsConnected(c, kFirstHeatingDemand + k) || IsConnected(c, kFirstCoolingDemand + k) ||
           doc.FindRmOutputSensorSlot(c, k) != 0;
}

void AddRoomPages(SheetPlan& plan, const CComp& c, const CZinkoDoc& doc) {
    // Devices below the full-capacity version get at most three room pages, even if a connection
    // exists for a higher room number.
    const int rooms = c.roomManager.SoftwareVersion() >= rm_version::kFullCapacity
                          ? CRoomManager::kRooms
                          : kRoomsBelowFullVersion;
    for (int k = 0; k < rooms; ++k) {
        // The first room gets its page without any connection, so the sheet never lacks a room
        // page.
        if (k == 0 || RoomIsConnected(c, doc, k)) {
            // The caption is found by adding the room index to the first string number, so the
            // room captions must stay consecutive in the string table.
            Add(plan, page::kRoom, k, LoadString(device_text::kRoomCaption + k));
        }
    }
}

bool UsesTimeSwitches(const CComp& c) {
    // Passed on as a callback so that the room manager can ask which data points are connected
    // without knowing the component.
    const auto inUse = [&c](int number) { return IsConnected(c, number); };
    // A time switch counts as used either through its own data point (40 for the first, 41 for the
    // second) or through a device channel that refers to it. One hit is enough.
    for (int t = 0; t < CRoomManager::kTimeSwitches; ++t) {
        if (IsConnected(c, 40 + t) ||
            c.roomManager.IsDeviceChannelUsed(CRMVar::kTimeSwitch, t, inUse)) {
            return true;
        }
    }
    return false;
}

bool ArmsByInputOrButton(const CRMSicherheitAllg& s) {
    return std::any_of(s.armingSources.begin(), s.armingSources.end(), [](const auto& source) {
        return source.type == CRMSicherheitVar::kInput ||
               source.type == CRMSicherheitVar::kSensorButton;
    });
}

// The three action rows each switch a device output while their flag is set.
bool HasDeviceReference(const CRMSicherheitAllg& s) {
    // The order must match the reference rows: flag i guards references[i]. The array also needs
    // an entry for each of the kReferences rows, because the loop indexes it up to that count.
    const std::int32_t flags[] = {s.alarmOutput1, s.alarmOutput2, s.armingOutput};
    for (int i = 0; i < CRMSicherheitAllg::kReferences; ++i) {
        // A reference left behind by a switched-off action does not count, nor does a set flag
        // whose reference is empty.
        if (flags[i] != 0 && s.references[static_cast<std::size_t>(i)].kind != CRMVar::kNone) {
            return true;
        }
    }
    return false;
}

// Window contacts belong to their rooms; on their own they call for no security page.
bool UsesSecurity(const CComp& c) {
    const CRMSicherheitAllg& s = c.roomManager.securityGeneral;
    return AnyInUse(c, 170, 179) || ArmsByInputOrButton(s) || HasDeviceReference(s);
}

// The page of an energy input, chosen by the kind of device that feeds it; 0: none.
int EnergyInputPage(const CComp* feeder) {
    // An input can be connected without the document finding a feeder; it then gets no page.
    if (!feeder) return 0;
    switch (feeder->type) {
        case 54:
            return page::kEnergySensor;
        case 62:
            return page::kEnergyMeter;
        case 53:
            return page::kEnergyImpulse;
        case 28:
        case 63:
        case 70:
            return page::kEnergyInterface;
        default:
            return 0;
    }
}

void AddEnergyPages(SheetPlan& plan, const CComp& c, const CZinkoDoc& doc) {
    bool pageAdded = false;
    bool sendsPower = false;
    for (int k = 0; k < CRoomManager::kEnergyInputs; ++k) {
        std::uint32_t channel = 0;
        const CComp* feeder = doc.FindRmEnergyFeeder(c, k, channel);
        // Tested before the connection check below, so a feeder that sends power calls for the
        // general page even when the input's own data point is not connected. The channel is only
        // meaningful once a feeder was found.
        if (feeder && CZinkoDoc::SendsPowerValue(*feeder, channel)) sendsPower = true;
        if (!IsConnected(c, RMEnergyInputNumber(k))) continue;
        // A feeder of a kind without a page yields 0 and is skipped; it does not count towards the
        // overview either.
        if (const int resource = EnergyInputPage(feeder)) {
            Add(plan, resource, k, LoadString(device_text::kEnergyInputCaption + k));
            pageAdded = true;
        }
    }
    // Comes after the loop because one power-sending feeder among all inputs is enough, and the
    // page must appear once. If input 2 is connected to a type 62 feeder that sends power, a
    // full-capacity device gets the meter page with index 2, then the general page, then the
    // overview.
    if (sendsPower && c.roomManager.SoftwareVersion() >= rm_version::kFullCapacity) {
        Add(plan, page::kEnergyGeneral);
    }
    if (pageAdded) Add(plan, page::kEnergyOverview);
}

}  // namespace

const SettingsRule* SettingsRuleOf(int kind) {
    return FindRule(kSettingsRules, kind);
}

const OemRule* OemRuleOf(int kind) {
    return FindRule(kOemRules, kind);
}

SheetPlan RoomManagerSheet(const CComp& c, const CZinkoDoc& doc, bool modemOption) {
    const CRoomManager& m = c.roomManager;
    SheetPlan plan;
    // Names the miscellaneous page, which is added unconditionally at the end, so the outcome of
    // the version check has a page to go to.
    plan.versionCheckPage = page::kMiscellaneous;
    AddRoomPages(plan, c, doc);
    if (IsConnected(c, 30)) Add(plan, page::kVentilation);
    if (AnyInUse(c, 50, 55)) Add(plan, page::kShading);
    if (AnyInUse(c, 100, 109)) Add(plan, page::kInputs);
    if (AnyInUse(c, 120, 129)) Add(plan, page::kOutputs);
    // A chosen switch-over source is enough by itself, so the page stays reachable when nothing is
    // connected to the data points.
    if (IsConnected(c, 11) || m.switchOverSource != 0 || AnyInUse(c, 90, 99)) {
        Add(plan, page::kModeSwitchOver);
    }
    if (UsesTimeSwitches(c)) {
        Add(plan, page::kTimeSwitches);
        plan.timeSwitchPagePresent = true;
    }
    // These three pages come together or not at all. The stored setting is tested besides the
    // actual use, so switching the functions on shows the pages before anything uses them.
    if (m.UsesFurtherFunctions() || m.furtherFunctions != 0) {
        Add(plan, page::kPresence);
        Add(plan, page::kLogic);
        Add(plan, page::kScenes);
    }
    if (UsesSecurity(c)) {
        Add(plan, page::kSecurityGeneral);
        Add(plan, page::kSecurityInputs);
    }
    if (AnyInUse(c, 180, 184)) Add(plan, page::kSmokeDetectors);
    AddEnergyPages(plan, c, doc);
    if (modemOption) {
        for (int resource :
             {page::kModemGeneral, page::kModemAlarms, page::kModemTemplates, page::kModemCalls}) {
            Add(plan, resource);
        }
    }
    Add(plan, page::kMiscellaneous);
    return plan;
}

// The project keeps no report of the device's modem; every Divo-Zovavez counts as having the
// option, as one created by hand does.
bool HasModemOption(const CComp& comp) {
    return devicetypes::IsRoomManagerType(comp.type);
}

SheetPlan DisplayRemoteSheet() {
    SheetPlan plan;
    for (int resource :
         {page::kRemoteFunctions, page::kRemoteTimeSwitches, page::kRemoteMiscellaneous}) {
        Add(plan, resource);
    }
    return plan;
}

SheetPlan MeterSheet() {
    SheetPlan plan;
    plan.versionCheckPage = page::kMeterGeneral;
    for (int resource : {page::kMeterTotal, page::kMeterTariffEnergy, page::kMeterTariffOutputs,
                         page::kMeterGeneralOutputs, page::kMeterGeneral}) {
        Add(plan, resource);
    }
    return plan;
}

SheetPlan HeatingSheet(int kind) {
    SheetPlan plan;
    Add(plan, page::kHeatingInputs1To6);
    // Only kind 71 has the second group of inputs; any other kind passed in gets the two-page
    // sheet.
    if (kind == 71) Add(plan, page::kHeatingInputs7To12);
    Add(plan, page::kHeatingGeneral);
    return plan;
}

// --- model steps ---

void ArmDeviceLoad(CZinkoDoc& doc, CComp& comp) {
    // The document holds just one target, shared with ArmDeviceReadIn: arming another component
    // replaces it. Its address is stored, so the component must still exist when the request is
    // carried out.
    doc.singleTarget = &comp;
    doc.deferredLoadRequest = 1;
}

void ArmDeviceReadIn(CZinkoDoc& doc, CComp& comp) {
    doc.singleTarget = &comp;
    doc.deferredReadInRequest = 1;
}

void ArmEnergyArchiveTransfer(CZinkoDoc& doc, CComp& comp) {
    const CRoomManager& m = comp.roomManager;
    // A requested export wins over a pending send; if both fields are 0, nothing is armed and the
    // masks stay as they are.
    if (m.archiveExportRequest != 0) {
        // The read-in only fetches blocks not marked as read, so the mark has to go or the
        // parameter block would be skipped.
        comp.readMask &= ~loadblocks::kParameters;
        ArmDeviceReadIn(doc, comp);
    } else if (m.archiveState != 0) {
        // Marks the block as changed first, since the load writes only what is pending.
        comp.pendingMask |= loadblocks::kParameters;
        ArmDeviceLoad(doc, comp);
    }
}

// The header fields at 18..25 hold them: aux8 the minimum wait, aux9 the class spacing, aux11 to
// aux14 the two reception limits, the hop count and the ACK time-out.
RadioTestValues RadioTestValuesOf(const CComp& c) {
    // The order is that of the struct's fields, not of the aux numbers, which is why aux 9 stands
    // before aux 8.
    return {c.Aux(9), c.Aux(8), c.Aux(11), c.Aux(12), c.Aux(13), c.Aux(14)};
}

int RadioTestAux(std::int32_t RadioTestValues::*member) {
    // These pairs must agree with RadioTestValuesOf and TakeRadioTestValues; a field added to the
    // struct needs an entry here too.
    const std::pair<std::int32_t RadioTestValues::*, int> auxes[] = {
        {&RadioTestValues::classSpacing, 9},     {&RadioTestValues::minWait, 8},
        {&RadioTestValues::minRssiLearning, 11}, {&RadioTestValues::minRssiRouting, 12},
        {&RadioTestValues::maxHops, 13},         {&RadioTestValues::ackTimeout, 14},
    };
    for (const auto& [held, aux] : auxes) {
        if (held == member) return aux;
    }
    // Reached only for a member not in the list; -1 is no aux number and must not be passed to
    // Aux.
    return -1;
}

void TakeRadioTestValues(CComp& c, const RadioTestValues& v) {
    // Values are stored as given, so the caller keeps them within the ranges noted at
    // RadioTestValues.
    if (c.IsMainsPowered()) {
        c.Aux(9) = v.classSpacing;
        c.Aux(8) = v.minWait;
        c.Aux(11) = v.minRssiLearning;
        c.Aux(12) = v.minRssiRouting;
        c.Aux(13) = v.maxHops;
    }
    c.Aux(14) = v.ackTimeout;
}

}  // namespace devicesettings

int GetRoomManagerIoFlag(const CComp& comp, int dataPoint) {
    const CRoomManager& m = comp.roomManager;
    if (dataPoint >= 100 && dataPoint <= 109) {
        // The data point becomes a zero-based index: 103 is input 3, and 123 below is output 3. A
        // missing element counts as carrying no value.
        const CRMEingang* input = RMElement(m.inputs, dataPoint - 100);
        return input && input->analog != 0 ? 1 : 0;
    }
    if (dataPoint >= 120 && dataPoint <= 129) {
        const CRMAusgang* output = RMElement(m.outputs, dataPoint - 120);
        return output && output->analog != 0 ? 1 : 0;
    }
    return 0;
}
