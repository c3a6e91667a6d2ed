/*
 * Offers the data points of a device that suit a connection to another device, and returns the one
 * chosen. The Pick functions collect entries, filtered by the type and settings of the other
 * device and largely by what is already in use, and Track shows them and unifies the ways of
 * cancelling. Since a menu value of 0 means that nothing was chosen, some menus carry the channel
 * plus one and let Track subtract it again. The file also decides which of two devices receives,
 * and finds sensors already connected to a component.
 */
#include "routing/ChannelMenus.h"

#include "model/ZinkoDoc.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "roommanager/RoomManagerObjects.h"
#include "roommanager/RoomManagerVersions.h"
#include "routing/ConnectChoices.h"
#include "routing/ConnectTexts.h"
#include "routing/LinkState.h"
#include "routing/RouteKinds.h"

namespace {

constexpr int kAbbrechenValue = 251;  // the cancel entry of the menus that subtract one

ChoiceMenuEntry Entry(int textId, int value) {
    return {LoadString(textId), value, {}};
}
template <class... Args>
ChoiceMenuEntry Entry(int textId, int value, const Args&... args) {
    return {Format(LoadString(textId), args...), value, {}};
}

// Shows the menu; nothing chosen or the cancel entry gives kMenuCancelled, others their value
// less `offset`.
int Track(const ProgramServices& services, const CComp& at, const ChoiceMenu& menu, int offset) {
    const int value = ConnectChoicesOf(services).TrackMenu(at, menu);
    // The value 251 cancels only in menus with an offset; with offset 0 it would pass as an
    // ordinary value. With offset 1, a chosen 16 returns channel 15.
    if (value == 0 || value == kMenuCancelled || (offset != 0 && value == kAbbrechenValue))
        return kMenuCancelled;
    return value - offset;
}

// Shows the menu with "Abbrechen" (of value `cancelValue`) added. A menu of "Abbrechen" alone
// would leave the user guessing: says that nothing connects instead and gives kMenuCancelled.
int TrackWithCancel(const ProgramServices& services, const CComp& at, ChoiceMenu& menu,
                    int cancelValue, int offset) {
    // Has to be tested before the cancel entry is added, as the menu is never empty afterwards.
    if (menu.empty()) {
        ShowMessage(UiOf(services), connect_text::kNoConnection, MB_OK | MB_ICONWARNING);
        return kMenuCancelled;
    }
    menu.push_back(Entry(connect_text::kMenuCancel, cancelValue));
    return Track(services, at, menu, offset);
}

// --- the Divo-Zovavez's menu ---

int RoomCount(const CRoomManager& rm) {
    // Below version 37 the room loops stop after three rooms, so room temperatures run over 80-82
    // instead of 80-85.
    return rm.SoftwareVersion() >= rm_version::kFullCapacity ? 6 : 3;
}
int EnergyInputCount(const CRoomManager& rm) {
    return rm.SoftwareVersion() >= rm_version::kFullCapacity ? 5 : 4;
}
std::string RoomName(const CRoomManager& rm, int room) {
    // A missing room gives an empty name. The room temperature entries then fall back to the
    // room's number; the other entries use the name as it is.
    const CRMRaum* r = RMElement(rm.rooms, room);
    return r ? r->name : std::string();
}

// For type 24 the value kind decides: 3 counts as temperature here, any other kind as humidity in
// SendsHumidity, and a channel that sends no values as neither. Type 51 splits by channel: 0 is
// temperature, 1 is humidity.
bool SendsRoomTemperature(const CComp& d, int channel) {
    return d.type == 23 || d.type == 5 || (d.type == 51 && channel == 0) ||
           (d.type == 24 && SendsValues(d, channel) && AnalogValueKind(d, channel) == 3);
}
bool SendsHumidity(const CComp& d, int channel) {
    return (d.type == 51 && channel == 1) ||
           (d.type == 24 && SendsValues(d, channel) && AnalogValueKind(d, channel) != 3);
}
bool IsSmokeSender(const CComp& d) {
    return d.type == 19 || d.type == 20 || d.type == 29 || d.type == 57 || d.type == 68;
}

void AddSenderEntries(ChoiceMenu& menu, const CComp& d, int channel, const CComp& rmComp) {
    const CRoomManager& rm = rmComp.roomManager;
    // A number must exist in this configuration and be unused. The existence test covers numbers
    // that the loops below run over without looking at the version.
    auto free = [&](int n) { return rm.ObjectNumberExists(n) && !InUse(rmComp, n); };
    // Type 62 has two sorts of channels. These ranges are what PickMepChannelMenu returns for the
    // tariff outputs (0-3) and the general outputs (35-44), and they go to the inputs 100-109. Its
    // other channels go to the energy inputs below.
    const bool mepInputChannel =
        d.type == 62 && ((channel >= 0 && channel <= 3) || (channel >= 35 && channel <= 44));
    if (mepInputChannel) {
        for (int n = 100; n <= 109; ++n) {
            if (free(n)) menu.push_back(Entry(connect_text::kMenuInput, n, n - 99));
        }
        return;
    }
    if (d.type == 53 || d.type == 54 || d.type == 62) {
        for (int i = 0; i < EnergyInputCount(rm); ++i) {
            // Only the first of an input's six numbers is tested and offered: input 2 has 190 + 6
            // * 2 = 202 and is shown as number 3.
            const int n = RMEnergyInputNumber(i);
            if (free(n)) menu.push_back(Entry(connect_text::kMenuEnergyInput, n, i + 1));
        }
        return;
    }
    const int rooms = RoomCount(rm);
    if (SendsRoomTemperature(d, channel)) {
        for (int i = 0; i < rooms; ++i) {
            const int n = 80 + i;
            if (!free(n)) continue;
            const std::string name = RoomName(rm, i);
            menu.push_back(name.empty() ? Entry(connect_text::kMenuRoomTemperatureNumber, n, i + 1)
                                        : Entry(connect_text::kMenuRoomTemperature, n, name));
        }
    }
    if (SendsHumidity(d, channel)) {
        for (int i = 0; i < rooms; ++i) {
            // Humidity is offered only for a room whose temperature is already connected: room 2
            // needs 82 in use and 162 free.
            if (InUse(rmComp, 80 + i) && free(160 + i))
                menu.push_back(Entry(connect_text::kMenuRoomHumidity, 160 + i, RoomName(rm, i)));
        }
    }
    // Any sender may switch a window contact (value senders by their switching threshold).
    for (int i = 0; i < rooms; ++i) {
        // Each room shows at most one entry, its first free contact. Room 2 owns 146-148; with 146
        // in use, 147 is offered and the loop ends.
        for (int k = 0; k < 3; ++k) {
            const int n = 140 + 3 * i + k;
            if (!free(n)) continue;
            menu.push_back(Entry(connect_text::kMenuWindowContact, n, RoomName(rm, i)));
            break;
        }
    }
    if (SendsRoomTemperature(d, channel) && free(10))
        menu.push_back(Entry(connect_text::kMenuOutsideTemperature, 10));
    if (d.IsBinarySender() && free(11)) {
        bool modesUsed = false;
        // The switch-over input 11 is withheld as soon as one number from 90 to 99 is in use,
        // among them the operating modes that rooms receive.
        for (int n = 90; n <= 99; ++n) modesUsed = modesUsed || InUse(rmComp, n);
        if (!modesUsed) menu.push_back(Entry(connect_text::kMenuModeSwitchOver, 11));
    }
    // Only the first free input is offered here, while the type 62 channels above get the full
    // list of free ones.
    for (int n = 100; n <= 109; ++n) {
        if (!free(n)) continue;
        menu.push_back(Entry(connect_text::kMenuInput, n, n - 99));
        break;
    }
    if (d.IsBinarySender()) {
        for (int n = 170; n <= 179; ++n) {
            if (free(n)) menu.push_back(Entry(connect_text::kMenuSecurity, n, n - 169));
        }
    }
    if (IsSmokeSender(d)) {
        for (int n = 180; n <= 184; ++n) {
            if (free(n)) menu.push_back(Entry(connect_text::kMenuSmokeDetector, n, n - 179));
        }
    }
}

ChoiceMenuEntry Submenu(int textId, std::vector<ChoiceMenuEntry> entries) {
    // The title has the value 0, which Track would read as nothing chosen; only the entries below
    // it carry a result.
    return {LoadString(textId), 0, std::move(entries)};
}

template <class T>
std::vector<ChoiceMenuEntry> NamedObjects(const RMArray<T>& items, int first, int count,
                                          const CRoomManager& rm) {
    std::vector<ChoiceMenuEntry> entries;
    for (int i = 0; i < count; ++i) {
        const int n = first + i;
        // Numbers in use are not filtered out, so a sending object can be chosen for several
        // receivers. An existing number whose element is missing is shown as the bare number.
        if (!rm.ObjectNumberExists(n)) continue;
        const T* item = RMElement(items, i);
        entries.push_back({item ? item->name : std::to_string(n), n, {}});
    }
    return entries;
}

void AddReceiverEntries(ChoiceMenu& menu, const CComp& d, const CComp& rmComp) {
    const CRoomManager& rm = rmComp.roomManager;
    const int rooms = RoomCount(rm);
    if (d.type == 65) {
        for (int r = 0; r < rooms; ++r) {
            // A room whose heating or cooling demand is already connected is left out for type 65.
            if (InUse(rmComp, 60 + r) || InUse(rmComp, 70 + r)) continue;
            for (int k = 0; k < 5; ++k) {
                // Each room has five connections and offers the first unused one: room 2 has
                // 230-234, and with 230 and 231 in use the entry gets 232. A room with all five in
                // use does not appear.
                const int n = 220 + 5 * r + k;
                if (InUse(rmComp, n)) continue;
                menu.push_back({RoomName(rm, r), n, {}});
                break;
            }
        }
        return;
    }
    // These types add nothing here. If the sender part added nothing either, TrackWithCancel tells
    // the user that nothing connects.
    if (d.type == 55 || d.type == 66 || d.type == 71) return;
    // The left rocker is object number 0, which Track would take for nothing chosen, so it goes by
    // a constant of its own. The right rocker can use its number 1 directly.
    menu.push_back(Submenu(connect_text::kMenuLocalRocker,
                           {Entry(connect_text::kMenuRockerLeft, kMenuLocalRocker),
                            Entry(connect_text::kMenuRockerRight, 1)}));
    if (d.type == 18 || d.type == 27) {
        menu.push_back(
            Submenu(connect_text::kMenuShading, NamedObjects(rm.shadingGroups, 50, 6, rm)));
    }
    for (int i = 0; i < rooms; ++i) {
        std::vector<ChoiceMenuEntry> room{Entry(connect_text::kMenuHeatingDemand, 60 + i),
                                          Entry(connect_text::kMenuCoolingDemand, 70 + i)};
        // Unlike the demands beside it, 90 + i is a number on which the room manager receives: the
        // room takes its operating mode from the type 22 device.
        if (d.type == 22) room.push_back(Entry(connect_text::kMenuTakeOperatingMode, 90 + i));
        menu.push_back({RoomName(rm, i), 0, std::move(room)});
    }
    menu.push_back(Submenu(
        connect_text::kMenuAllRooms,
        {Entry(connect_text::kMenuTotalHeating, 16), Entry(connect_text::kMenuTotalCooling, 17)}));
    menu.push_back(Entry(connect_text::kMenuVentilation, 30));
    menu.push_back(Submenu(connect_text::kMenuOutputs, NamedObjects(rm.outputs, 120, 10, rm)));
    menu.push_back(
        Submenu(connect_text::kMenuTimeSwitches, NamedObjects(rm.timeSwitches, 40, 3, rm)));
    if (d.type == 22 || d.type == 28) {
        menu.push_back(Entry(connect_text::kMenuActualValues, 12, rmComp.GetName()));
        menu.push_back(Entry(connect_text::kMenuTakeTime, 14));
    }
}

}  // namespace

// --- sending modes ---------------------------------------------------------------------------

int TemperatureChannelMode(const CComp& sensor, int channel) {
    // Channel 0 reads the first field and every other channel number the second, here and in the
    // three functions that follow.
    return channel == 0 ? sensor.tempSensor.sendModeA : sensor.tempSensor.sendModeB;
}
int AnalogChannelMode(const CComp& sensor, int channel) {
    return channel == 0 ? sensor.analogIn.field1 : sensor.analogIn.field2;
}
int AnalogValueKind(const CComp& sensor, int channel) {
    return channel == 0 ? sensor.analogIn.field20 : sensor.analogIn.field21;
}
int HumidityRcChannelMode(const CComp& sensor, int channel) {
    return channel == 0 ? sensor.rcFeuchte.sendMode : sensor.rcFeuchte.humiditySendMode;
}

bool SendsValues(const CComp& sensor, int channel) {
    // Type 24 sends values in every mode but 0, the other listed types only in mode 1. For type 5
    // the channel plays no part, and unlisted types count as not sending values.
    switch (sensor.type) {
        case 5:
            return sensor.raumcontroller.sendMode == 1;
        case 23:
            return TemperatureChannelMode(sensor, channel) == 1;
        case 24:
            return AnalogChannelMode(sensor, channel) != 0;
        case 51:
            return HumidityRcChannelMode(sensor, channel) == 1;
        default:
            return false;
    }
}

// --- direction ----------------------------------------------------------------------------------

bool DecideReceiver(const ProgramServices& services, const CComp& first, const CComp& second) {
    // The result is true when the first device receives. A device with only one of the two tables
    // settles the direction without a question, and the first device is looked at before the
    // second. Type 65 comes next, as receiver; only then is the user asked.
    auto onlySensorTable = [](const CComp& c) { return c.HasSensorTable() && !c.HasTargetTable(); };
    auto onlyTargetTable = [](const CComp& c) { return c.HasTargetTable() && !c.HasSensorTable(); };
    if (onlySensorTable(first)) return true;
    if (onlyTargetTable(first)) return false;
    if (onlySensorTable(second)) return false;
    if (onlyTargetTable(second)) return true;
    if (first.type == 65) return true;
    if (second.type == 65) return false;
    // The dialog names a Zevi Vavadur at the start of the line first, otherwise the device at
    // its end; the first choice is the named-first device sending.
    const bool firstNamed = first.type == 22;
    const CComp& a = firstNamed ? first : second;
    const CComp& b = firstNamed ? second : first;
    // A dialog closed without an answer counts as 0, so the device named first sends. If the first
    // device is of type 22, it is named first, the second one receives and the result is false.
    const int direction = ConnectChoicesOf(services).ChooseTransferDirection(a, b).value_or(0);
    const CComp& receiver = direction == 0 ? b : a;
    return &receiver == &first;
}

// --- menus --------------------------------------------------------------------------------------

int PickChannelMenu(const ProgramServices& services, const CComp& device, int deviceChannel,
                    const CComp& roomManager) {
    ChoiceMenu menu;
    if (IsRoomManagerKind(device.type)) {
        // Between two room managers only date and time can be connected, on channel 14. The entry
        // is withheld if the receiver already lists that sender channel or if the sender's own
        // slot 14 is taken.
        if (roomManager.FindSensorEntry(&device, 14, 255) < 0 && !device.HasTarget(14)) {
            menu.push_back(Entry(connect_text::kMenuDateTime, kMenuDateTime, device.GetName(),
                                 roomManager.GetName()));
        }
    } else {
        // A device with both tables gets the entries for both directions in one menu; the number
        // chosen then tells which was meant.
        if (device.HasTargetTable()) AddSenderEntries(menu, device, deviceChannel, roomManager);
        if (device.HasSensorTable()) AddReceiverEntries(menu, device, roomManager);
    }
    return TrackWithCancel(services, roomManager, menu, kMenuCancelled, 0);
}

int PickMepChannelMenu(const ProgramServices& services, const CComp& mep, const CComp& other) {
    const CMepDevice& m = mep.mepDevice;
    ChoiceMenu menu;
    for (int i = 1; i <= 4; ++i) menu.push_back(Entry(connect_text::kMenuTariffOutput, i, i));
    auto addTariffs = [&](int textId) {
        for (int t = 0; t < CMepDevice::kTariffs; ++t) {
            // The value is the channel plus one: tariff index 2 gives 16 + 2 * 2 = 20, is shown as
            // 3 and returns channel 19.
            if (m.IsTariffEnergyActive(t)) menu.push_back(Entry(textId, 16 + 2 * t, t + 1));
        }
    };
    if (IsRoomManagerKind(other.type) &&
        other.roomManager.SoftwareVersion() >= rm_version::kFullCapacity) {
        // A room manager gets one total, the energy if it is active and otherwise the power,
        // whereas a central unit is offered both. A room manager below version 37 does not enter
        // this branch.
        if (m.IsEnergyValueActive()) {
            menu.push_back(Entry(connect_text::kMenuTotal, 12));
        } else if (m.IsPowerValueActive()) {
            menu.push_back(Entry(connect_text::kMenuTotal, 14));
        }
        addTariffs(connect_text::kMenuTariff);
    } else if (IsCentralUnitKind(other.type)) {
        if (m.IsEnergyValueActive()) menu.push_back(Entry(connect_text::kMenuEnergyTotal, 12));
        if (m.IsPowerValueActive()) menu.push_back(Entry(connect_text::kMenuPowerTotal, 14));
        if (m.IsTariffInfoActive()) menu.push_back(Entry(connect_text::kMenuCurrentTariff, 11));
        addTariffs(connect_text::kMenuEnergyTariff);
    }
    // The values 36-45 become the channels 35-44, the range that AddSenderEntries tests for type
    // 62.
    for (int i = 1; i <= 10; ++i)
        menu.push_back(Entry(connect_text::kMenuGeneralOutput, 35 + i, i));
    // The four tariff outputs are always present, so this menu cannot be empty and needs no check
    // for that.
    menu.push_back(Entry(connect_text::kMenuCancel, kAbbrechenValue));
    return Track(services, mep, menu, 1);
}

int PickComboDataPointMenu(const ProgramServices& services, const CComp& combo,
                           const CComp& /*other*/, int highestDataPoint) {
    ChoiceMenu menu;
    // Adding one keeps data point 0 apart from nothing chosen. The highest data point must stay
    // below 128, as the status entries take the values from 129 on.
    for (int n = 0; n <= highestDataPoint; ++n) {
        if (!InUse(combo, n)) menu.push_back(Entry(connect_text::kMenuDataPoint, n + 1, n));
    }
    // Status entries return 128-135 and are offered whether in use or not.
    for (int n = 0; n <= 7; ++n) menu.push_back(Entry(connect_text::kMenuStatus, 129 + n, n));
    menu.push_back(Entry(connect_text::kMenuCancel, kAbbrechenValue));
    return Track(services, combo, menu, 1);
}

int PickMultiActuatorInputMenu(const ProgramServices& services, const CComp& multi,
                               const CComp& other, int otherChannel) {
    ChoiceMenu menu;
    auto add = [&](ChoiceMenuEntry entry) {
        // The entries carry the input number plus one, so the test for use has to subtract it, as
        // Track does with the offset 1 at the end.
        if (!InUse(multi, entry.value - 1)) menu.push_back(std::move(entry));
    };
    // These two, channels 0 and 1, are offered only to a device that can receive.
    if (other.HasSensorTable()) {
        add(Entry(connect_text::kMenuTotalDemand, 1));
        add(Entry(connect_text::kMenuStatusPlain, 2));
    }
    // A room controller counts as a heating controller only if a heating variant is set and it
    // sends in mode 1. For type 51 it must also be channel 0.
    const bool heatingController =
        (other.type == 5 && other.raumcontroller.oemHeatingVariant != 0 &&
         other.raumcontroller.sendMode == 1) ||
        (other.type == 51 && otherChannel == 0 && other.rcFeuchte.oemHeatingVariant != 0 &&
         other.rcFeuchte.sendMode == 1);
    if (IsRoomManagerKind(other.type) || IsCentralUnitKind(other.type) || heatingController) {
        // Twelve inputs take the values 3-14, right up to the dew point entry at 15. With six, the
        // values 9-14 stay unused.
        const int inputs = multi.type == 71 ? 12 : 6;
        for (int i = 1; i <= inputs; ++i) add(Entry(connect_text::kMenuHeatingInput, 2 + i, i));
    }
    if (other.IsBinarySender()) {
        add(Entry(connect_text::kMenuDewPoint, 15));
        add(Entry(connect_text::kMenuHeatingCooling, 16));
    }
    return TrackWithCancel(services, multi, menu, kAbbrechenValue, 1);
}

bool HeatingHasNoExternalInputs(const CComp& h) {
    const CHeizungsaktor& data = h.heizungsaktor;
    return data.assignedRcRcf == 0 && data.assignedRm == 0 && data.assignedHm == 0;
}

int FirstFreeWindowContact(const CComp& h) {
    // The window contacts are the data points 2 to 4; the result is -1 when all three are in use.
    for (int dp = 2; dp <= 4; ++dp) {
        if (!InUse(h, dp)) return dp;
    }
    return -1;
}

bool HeatingCanTakeWindowContact(const CComp& h) {
    return FirstFreeWindowContact(h) >= 0 && h.heizungsaktor.assignedRm == 0 &&
           h.heizungsaktor.assignedHm == 0;
}

bool HeatingInputsAllFree(const CComp& h) {
    // The heating demand needs the first three data points unused, so a single window contact on 2
    // already rules it out.
    return !InUse(h, 0) && !InUse(h, 1) && !InUse(h, 2);
}

int PickHeatingInputMenu(const ProgramServices& services, const CComp& h, bool senderIsPlain) {
    // The values are codes for the kind of input, not data points: the window contact entry gives
    // 1, though the free contact may be data point 2, 3 or 4.
    ChoiceMenu menu;
    if (HeatingHasNoExternalInputs(h) && !InUse(h, 1))
        menu.push_back(Entry(connect_text::kMenuSetback, 2));
    if (HeatingCanTakeWindowContact(h))
        menu.push_back(Entry(connect_text::kMenuWindowContactPlain, 1));
    if (!senderIsPlain && HeatingInputsAllFree(h))
        menu.push_back(Entry(connect_text::kMenuHeatingDemand, 3));
    // Nothing to offer ends silently here, without the message that TrackWithCancel shows.
    if (menu.empty()) return kMenuCancelled;
    return Track(services, h, menu, 0);
}

int PickDisplayOutputMenu(const ProgramServices& services, const CComp& display) {
    ChoiceMenu menu;
    const auto& outputs = display.fbDisplay.outputs;
    // At most twelve outputs are listed. The offset is 0, so the result stays one-based: 5 stands
    // for outputs[4].
    for (std::size_t i = 0; i < outputs.size() && i < 12; ++i)
        menu.push_back({outputs[i]->name, static_cast<int>(i) + 1, {}});
    return TrackWithCancel(services, display, menu, kMenuCancelled, 0);
}

// --- look-ups -----------------------------------------------------------------------------------

int FindAssignmentNumber(const CZinkoDoc& doc, const CComp& device) {
    // A slot that already sends to channel 14 of a room manager is reused, and its index is the
    // number returned.
    for (std::size_t i = 0; i < device.targetEntries.size(); ++i) {
        const CTargetEntry& slot = *device.targetEntries[i];
        if (slot.ChannelTarget != 14 || !slot.HoldsTarget()) continue;
        const CComp* target = doc.FindCompById(slot.AdressTarget);
        if (target && IsRoomManagerKind(target->type)) return static_cast<int>(i);
    }
    // Otherwise the highest free number is taken: with 99 and 98 holding targets, the result is
    // 97. Number 0 is not tried, and -1 means that 1 to 99 are all taken.
    for (int n = 99; n >= 1; --n) {
        if (!device.HasTarget(n)) return n;
    }
    return -1;
}

namespace {
// Visits the senders of the component's data points 0..14.
template <class Visit>
void ForEachSensorOfType(const CZinkoDoc& doc, const CComp& comp, int type, Visit visit) {
    for (int dp = 0; dp < 15; ++dp) {
        std::uint32_t channel = 0;
        // A data point without a known sender gives null and is passed over.
        CComp* sensor = doc.FindCompById(comp.FindSensorOfDataPoint(dp, 0, channel));
        if (sensor && sensor->type == type) visit(sensor, dp);
    }
}
}  // namespace

bool HasSensorOfType(const CZinkoDoc& doc, const CComp& comp, int type) {
    return FindSensorCompOfType(doc, comp, type) != nullptr;
}

CComp* FindSensorCompOfType(const CZinkoDoc& doc, const CComp& comp, int type) {
    CComp* found = nullptr;
    // Each match overwrites the one before, so the highest data point wins: with matches on 2 and
    // 7, the sensor of 7 is returned.
    ForEachSensorOfType(doc, comp, type, [&](CComp* sensor, int) { found = sensor; });
    return found;
}

int FindSensorDataPointOfType(const CZinkoDoc& doc, const CComp& comp, int type) {
    int found = -1;
    // Overwrites in the same way, so this number belongs to the sensor that FindSensorCompOfType
    // returns; -1 means no match.
    ForEachSensorOfType(doc, comp, type, [&](CComp*, int dp) { found = dp; });
    return found;
}
