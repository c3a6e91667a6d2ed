/*
 * Maps object numbers to the parts of a configuration through one constant table, and builds the
 * lookups, default names and change marks on it. A number is first matched to a table row;
 * ClassifyObjectNumber then turns its offset within the row into an element index and, for window
 * contacts and room connections, a position. The member functions switch on the resulting object
 * and reach the element through RMElement, whose null result the small helpers ignore, so an
 * absent element is passed over. Marking an energy input changed also clears the overview slots
 * that show it, in one of two ways chosen by the software version.
 */
#include "roommanager/RoomManagerObjects.h"

#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/TextCodec.h"
#include "roommanager/RMPartTexts.h"
#include "roommanager/RoomManager.h"
#include "roommanager/RoomManagerVersions.h"

namespace {

// Rows with a perElement of 0 use their text as it stands. The texts of element rows are format
// strings: they take the element's name, and those of window contacts and room connections take
// the position first and then the name, so their placeholders must keep that order.
enum TextId : int {
    IDS_RM_PT_ROCKER_LEFT = 43301,
    IDS_RM_PT_ROCKER_RIGHT = 43302,
    IDS_RM_PT_OUTSIDE_TEMPERATURE = 43303,
    IDS_RM_PT_MODE_SWITCH_OVER = 43304,
    IDS_RM_PT_ACTUAL_TEMPERATURE = 43305,
    IDS_RM_PT_HUMIDITY = 43306,
    IDS_RM_PT_TIME_OF_DAY = 43307,
    IDS_RM_PT_TOTAL_HEATING = 43308,
    IDS_RM_PT_TOTAL_COOLING = 43309,
    IDS_RM_PT_VENTILATION = 43310,
    IDS_RM_PT_TIME_SWITCH = 43311,
    IDS_RM_PT_SHADING = 43312,
    IDS_RM_PT_ROOM_HEATING = 43313,
    IDS_RM_PT_ROOM_COOLING = 43314,
    IDS_RM_PT_ROOM_TEMPERATURE = 43315,
    IDS_RM_PT_ROOM_MODE = 43316,
    IDS_RM_PT_INPUT = 43317,
    IDS_RM_PT_OUTPUT = 43318,
    IDS_RM_PT_WINDOW_CONTACT = 43319,
    IDS_RM_PT_ROOM_HUMIDITY = 43320,
    IDS_RM_PT_SECURITY_INPUT = 43321,
    IDS_RM_PT_SMOKE_INPUT = 43322,
    IDS_RM_PT_ENERGY_INPUT = 43323,
    IDS_RM_PT_ROOM_CONNECTION = 43324,
    IDS_RM_ENERGY_INPUT_DEFAULT_NAME = 43325,
};

// Names set after a connected device are cut to what the device shows.
constexpr std::size_t kObjectNameLength = 13;
constexpr std::size_t kStateTextLength = 3;

// Used as lastBelow37 for a row that is wholly absent below version 37: no number in the table is
// less than or equal to -1, so the comparison in ObjectNumberExists fails for the whole row.
constexpr int kNone = -1;

// One row of the number space. Element ranges give each element `perElement` numbers; the
// single data points have perElement 0 and the fixed index `kindIndex` for their kind.
struct NumberRange {
    // Both ends are inclusive. Rows must not overlap, because the search returns the first one
    // that matches.
    int first;
    int last;
    RMObject object;
    // The length of an element row is the element count times this value: 190..219 with 6 gives
    // five energy inputs, 140..157 with 3 gives window contacts for six rooms.
    int perElement;
    // 0 means the data point has no kind, and GetKindAndIndex then reports nothing for it.
    int kind;
    int kindIndex;
    bool receives;    // the device receives the data point
    bool sends;       // the device sends the data point
    // Cuts a row short for smaller devices. For energy inputs it is 213, so 190..213 leaves four
    // inputs of six numbers each.
    int lastBelow37;  // the last number of the row that exists below version 37
    int textId;
};

// clang-format off
constexpr NumberRange kNumberSpace[] = {
    {0,   0,   RMObject::RockerLeft,         0, 0,   0,  false, false, 0,     IDS_RM_PT_ROCKER_LEFT},
    {1,   1,   RMObject::RockerRight,        0, 0,   0,  false, false, 1,     IDS_RM_PT_ROCKER_RIGHT},
    {10,  10,  RMObject::OutsideTemperature, 0, 132, -1, true,  false, 10,    IDS_RM_PT_OUTSIDE_TEMPERATURE},
    {11,  11,  RMObject::ModeSwitchOver,     0, 60,  0,  true,  false, 11,    IDS_RM_PT_MODE_SWITCH_OVER},
    {12,  12,  RMObject::ActualTemperature,  0, 0,   0,  false, false, kNone, IDS_RM_PT_ACTUAL_TEMPERATURE},
    {13,  13,  RMObject::Humidity,           0, 0,   0,  false, false, kNone, IDS_RM_PT_HUMIDITY},
    {14,  14,  RMObject::TimeOfDay,          0, 0,   0,  true,  false, 14,    IDS_RM_PT_TIME_OF_DAY},
    {16,  16,  RMObject::TotalHeatingDemand, 0, 0,   0,  false, false, 16,    IDS_RM_PT_TOTAL_HEATING},
    {17,  17,  RMObject::TotalCoolingDemand, 0, 0,   0,  false, false, 17,    IDS_RM_PT_TOTAL_COOLING},
    {30,  30,  RMObject::Ventilation,        1, 0,   0,  false, false, 30,    IDS_RM_PT_VENTILATION},
    {40,  42,  RMObject::TimeSwitch,         1, 40,  0,  false, false, 42,    IDS_RM_PT_TIME_SWITCH},
    {50,  55,  RMObject::ShadingGroup,       1, 50,  0,  false, true,  52,    IDS_RM_PT_SHADING},
    {60,  65,  RMObject::RoomHeatingDemand,  1, 0,   0,  false, false, 62,    IDS_RM_PT_ROOM_HEATING},
    {70,  75,  RMObject::RoomCoolingDemand,  1, 0,   0,  false, false, 72,    IDS_RM_PT_ROOM_COOLING},
    {80,  85,  RMObject::RoomTemperature,    1, 130, 0,  true,  false, 82,    IDS_RM_PT_ROOM_TEMPERATURE},
    {90,  95,  RMObject::RoomOperatingMode,  1, 0,   0,  true,  false, 92,    IDS_RM_PT_ROOM_MODE},
    {100, 109, RMObject::Input,              1, 20,  0,  true,  false, 109,   IDS_RM_PT_INPUT},
    {120, 129, RMObject::Output,             1, 10,  0,  false, true,  129,   IDS_RM_PT_OUTPUT},
    {140, 157, RMObject::WindowContact,      3, 0,   0,  true,  false, 148,   IDS_RM_PT_WINDOW_CONTACT},
    {160, 165, RMObject::RoomHumidity,       1, 131, 0,  true,  false, 162,   IDS_RM_PT_ROOM_HUMIDITY},
    {170, 179, RMObject::SecurityInput,      1, 80,  0,  true,  false, 179,   IDS_RM_PT_SECURITY_INPUT},
    {180, 184, RMObject::SmokeInput,         1, 90,  0,  true,  false, 184,   IDS_RM_PT_SMOKE_INPUT},
    {190, 219, RMObject::EnergyInput,        6, 100, 0,  true,  false, 213,   IDS_RM_PT_ENERGY_INPUT},
    {220, 249, RMObject::RoomConnection,     5, 0,   0,  true,  false, 231,   IDS_RM_PT_ROOM_CONNECTION},
};
// clang-format on

const NumberRange* FindRange(int number) {
    // A linear search is enough for a table this small. Numbers in the gaps between rows, such as
    // 15 or 130, and numbers outside the table, negative ones included, end in null, which every
    // caller has to handle.
    for (const NumberRange& range : kNumberSpace) {
        if (number >= range.first && number <= range.last) return &range;
    }
    return nullptr;
}

// Tells for which objects the element index counts rooms. Callers test this first, so that one
// branch on the rooms array serves all of these data points and the switches after it need no
// cases for them.
bool IsRoomDataPoint(RMObject object) {
    switch (object) {
        case RMObject::RoomHeatingDemand:
        case RMObject::RoomCoolingDemand:
        case RMObject::RoomTemperature:
        case RMObject::RoomOperatingMode:
        case RMObject::WindowContact:
        case RMObject::RoomHumidity:
        case RMObject::RoomConnection:
            return true;
        default:
            return false;
    }
}

// Passes a missing element on as null, so the result of RMElement can be handed in unchecked. The
// pointer refers into the element and is valid only as long as that element lives.
template <class T>
const std::string* NameOf(const T* element) {
    return element ? &element->name : nullptr;
}

// The name of the element behind a data point, or null when the configuration lacks it.
const std::string* ElementName(const CRoomManager& c, const RMObjectNumber& point) {
    const int i = point.element;
    if (IsRoomDataPoint(point.object)) return NameOf(RMElement(c.rooms, i));
    switch (point.object) {
        case RMObject::Ventilation:
            return NameOf(RMElement(c.ventilations, i));
        case RMObject::TimeSwitch:
            return NameOf(RMElement(c.timeSwitches, i));
        case RMObject::ShadingGroup:
            return NameOf(RMElement(c.shadingGroups, i));
        case RMObject::Input:
            return NameOf(RMElement(c.inputs, i));
        case RMObject::Output:
            return NameOf(RMElement(c.outputs, i));
        case RMObject::SecurityInput:
            return NameOf(RMElement(c.securityInputs, i));
        case RMObject::SmokeInput:
            return NameOf(RMElement(c.smokeInputs, i));
        case RMObject::EnergyInput:
            return NameOf(RMElement(c.energyInputs, i));
        default:
            return nullptr;
    }
}

template <class T>
void MarkChanged(T* element) {
    if (element) element->changed = 1;
}

// Sets name and state texts of an element that has both.
template <class T>
void SetNameAndStates(T* element, const std::string& name, const std::string& on,
                      const std::string& off) {
    if (!element) return;
    element->SetName(name);
    element->SetOnText(on);
    element->SetOffText(off);
}

// Like the other helpers, takes the unchecked result of RMElement and does nothing on null.
template <class T>
void SetElementName(T* element, const std::string& name) {
    if (element) element->SetName(name);
}

// --- energy overview slots ---

// From version 37 a slot names the input by the low four bits of its data point, whatever its
// source kind; below 37 a line's first slot names it by the whole pair.
bool HoldsEnergyInput(std::int32_t dataPoint, std::int32_t highPart, int input, bool wholePair) {
    // The high part is widened to 64 bits before the multiplication, so an arbitrary stored value
    // cannot overflow. With the whole pair compared, data point 2 with high part 0 is input 2,
    // while data point 2 with high part 1 gives 258 and matches no input.
    if (wholePair) return std::int64_t{highPart} * 256 + dataPoint == input;
    return CRMEnergieAllg::SlotShowsInput(dataPoint, input);
}

// Empties a slot (data point with its high part) that shows the energy input.
bool EmptySlotOfInput(std::int32_t& dataPoint, std::int32_t& highPart, int input) {
    if (!HoldsEnergyInput(dataPoint, highPart, input, false)) return false;
    // Both halves are written, because IsEmptySlot judges the combined value: a high part left
    // over from the old reference would keep the slot from counting as empty.
    dataPoint = CRMEnergieAllg::kNoDataPoint;
    highPart = 0;
    return true;
}

bool IsEmptySlot(std::int32_t dataPoint, std::int32_t inUse) {
    return std::int64_t{inUse} * 256 + dataPoint == CRMEnergieAllg::kNoDataPoint;
}

// The first slot and the further ones count alike, so a line stays on as long as one of them still
// shows something.
bool AllSlotsEmpty(const CRMEnergieAllg::Line& line) {
    if (!IsEmptySlot(line.dataPoint, line.dataPointInUse)) return false;
    for (int j = 0; j < CRMEnergieAllg::kFurther; ++j) {
        if (!IsEmptySlot(line.furtherDataPoints[j], line.furtherInUse[j])) return false;
    }
    return true;
}

}  // namespace

// Works from the table alone and needs no configuration, so it also classifies numbers the
// connected device lacks; ObjectNumberExists answers that question. Number 145 has offset 5 in the
// window contact row: 5 / 3 gives element 1, the second room, and 5 % 3 + 1 gives position 3. A
// number without a row yields a default RMObjectNumber.
RMObjectNumber ClassifyObjectNumber(int number) {
    const NumberRange* range = FindRange(number);
    if (!range) return {};
    RMObjectNumber point;
    point.object = range->object;
    if (range->perElement > 0) {
        const int offset = number - range->first;
        point.element = offset / range->perElement;
        // Only these two rows get a position, counted from 1. Energy inputs also have several
        // numbers per element, but all six lead to the same element and the position stays at its
        // default.
        if (range->object == RMObject::WindowContact || range->object == RMObject::RoomConnection) {
            point.position = offset % range->perElement + 1;
        }
    }
    return point;
}

// A number without a row counts as sending, so true does not prove that the number exists.
bool IsRoomManagerSendingNumber(int number) {
    const NumberRange* range = FindRange(number);
    return range ? range->sends : true;
}

std::string RoomManagerPointText(const CRoomManager& configuration, int number) {
    const NumberRange* range = FindRange(number);
    if (!range) return {};
    const RMObjectNumber point = ClassifyObjectNumber(number);
    // Single data points return here, before the element lookup, as they have no element whose
    // name could be inserted.
    if (range->perElement == 0) return LoadString(range->textId);
    const std::string* name = ElementName(configuration, point);
    // An element the configuration does not hold gives an empty text, the same result as an
    // unknown number.
    if (!name) return {};
    if (point.position > 0) return Format(LoadString(range->textId), point.position, *name);
    return Format(LoadString(range->textId), *name);
}

// When 0 is returned, kind and index are left untouched, so callers must check the result before
// using them. For 205 the offset is 15 and 15 / 6 gives index 2 with kind 100. Single data points
// take the fixed index of their row, which is -1 for the outside temperature.
int CRoomManager::GetKindAndIndex(int number, int& kind, int& index) {
    const NumberRange* range = FindRange(number);
    if (!range || range->kind == 0) return 0;
    kind = range->kind;
    index = range->perElement > 0 ? ClassifyObjectNumber(number).element : range->kindIndex;
    return kind;
}

bool CRoomManager::ObjectNumberExists(int number, std::int32_t version) {
    const NumberRange* range = FindRange(number);
    if (!range) return false;
    // From full capacity on, each number that has a row exists. Below it the row's limit decides:
    // 162 is the last room humidity there, so 163 is refused.
    return version >= rm_version::kFullCapacity || number <= range->lastBelow37;
}

bool CRoomManager::ObjectNumberExists(int number) const {
    return ObjectNumberExists(number, SoftwareVersion());
}

// The return value ignores the software version: for 165 below version 37 it is true while exists
// becomes false. Callers that care about the real device need both.
bool CRoomManager::IsReceivingNumber(int number, bool* exists) const {
    if (exists) *exists = ObjectNumberExists(number);
    const NumberRange* range = FindRange(number);
    return range && range->receives;
}

bool CRoomManager::SetObjectChanged(int number) {
    const RMObjectNumber point = ClassifyObjectNumber(number);
    const int i = point.element;
    if (IsRoomDataPoint(point.object)) {
        // The result is true even if the room is missing, since it says only that the number names
        // an object and not that a flag was set.
        MarkChanged(RMElement(rooms, i));
        return true;
    }
    switch (point.object) {
        case RMObject::None:
        case RMObject::RockerLeft:
        case RMObject::RockerRight:
        case RMObject::Humidity:
            return false;
        case RMObject::TotalHeatingDemand:
        case RMObject::TotalCoolingDemand:
            // The totals belong to no single room, so every room is marked.
            for (const auto& room : rooms) MarkChanged(room.get());
            return true;
        case RMObject::Ventilation:
            MarkChanged(RMElement(ventilations, i));
            return true;
        case RMObject::TimeSwitch:
            MarkChanged(RMElement(timeSwitches, i));
            return true;
        case RMObject::ShadingGroup:
            MarkChanged(RMElement(shadingGroups, i));
            return true;
        case RMObject::Input:
            MarkChanged(RMElement(inputs, i));
            return true;
        case RMObject::Output:
            MarkChanged(RMElement(outputs, i));
            return true;
        case RMObject::SecurityInput:
            MarkChanged(RMElement(securityInputs, i));
            return true;
        case RMObject::SmokeInput:
            MarkChanged(RMElement(smokeInputs, i));
            return true;
        case RMObject::EnergyInput:
            MarkChanged(RMElement(energyInputs, i));
            // Runs even when the input itself is absent from the array, because the overview slots
            // hold its index and not a pointer to it.
            RemoveEnergyInputReferences(i);
            return true;
        default:  // the fixed data points have no changed flag of their own
            return true;
    }
}

void CRoomManager::SetObjectName(int number, const std::string& name,
                                 const std::string& stateText) {
    // Both texts are cut before the switch, so every branch stores a text of limited length. The
    // state text is used only for value inputs.
    const std::string cutName = TruncateSingleByte(name, kObjectNameLength);
    const std::string cutState = TruncateSingleByte(stateText, kStateTextLength);
    const RMObjectNumber point = ClassifyObjectNumber(number);
    const int i = point.element;
    switch (point.object) {
        // Of the room data points only the temperature renames the room; the others reach the
        // default case and leave its name alone.
        case RMObject::RoomTemperature:
            SetElementName(RMElement(rooms, i), cutName);
            break;
        case RMObject::Ventilation:
            SetElementName(RMElement(ventilations, i), cutName);
            break;
        case RMObject::TimeSwitch:
            SetElementName(RMElement(timeSwitches, i), cutName);
            break;
        case RMObject::ShadingGroup:
            SetElementName(RMElement(shadingGroups, i), cutName);
            break;
        case RMObject::Output:
            SetElementName(RMElement(outputs, i), cutName);
            break;
        case RMObject::EnergyInput:
            SetElementName(RMElement(energyInputs, i), cutName);
            break;
        case RMObject::Input: {
            // A value input shows the sensor's unit in both places.
            CRMEingang* input = RMElement(inputs, i);
            // A missing input takes the other branch, where SetNameAndStates ignores the null.
            if (input && input->analog != 0) {
                SetNameAndStates(input, cutName, cutState, cutState);
            } else {
                SetNameAndStates(input, cutName, CRMEingang::DefaultOnText(),
                                 CRMEingang::DefaultOffText());
            }
            break;
        }
        case RMObject::SecurityInput:
            SetNameAndStates(RMElement(securityInputs, i), cutName, LoadString(IDS_RM_STATE_ON),
                             LoadString(IDS_RM_STATE_OFF));
            break;
        case RMObject::SmokeInput:
            SetNameAndStates(RMElement(smokeInputs, i), cutName, LoadString(IDS_RM_STATE_ON),
                             LoadString(IDS_RM_STATE_OFF));
            break;
        default:
            break;
    }
}

// Handles the same objects as SetObjectName, but takes the name from the element's position and
// gives inputs the on and off texts whether or not they carry a value.
void CRoomManager::SetDefaultName(int number) {
    const RMObjectNumber point = ClassifyObjectNumber(number);
    const int i = point.element;
    const std::string on = LoadString(IDS_RM_STATE_ON);
    const std::string off = LoadString(IDS_RM_STATE_OFF);
    switch (point.object) {
        case RMObject::RoomTemperature:
            SetElementName(RMElement(rooms, i), CRMRaum::DefaultName(i));
            break;
        case RMObject::Ventilation:
            SetElementName(RMElement(ventilations, i), CRMLuftung::DefaultName(i));
            break;
        case RMObject::TimeSwitch:
            SetElementName(RMElement(timeSwitches, i), CRMSchaltuhr::DefaultName(i));
            break;
        case RMObject::ShadingGroup:
            SetElementName(RMElement(shadingGroups, i), CRMJalo::DefaultName(i));
            break;
        case RMObject::Output:
            SetElementName(RMElement(outputs, i), CRMAusgang::DefaultName(i));
            break;
        case RMObject::EnergyInput:
            // The index counts from 0 and the displayed number from 1: object number 196 is
            // element 1 and is named with 2.
            SetElementName(RMElement(energyInputs, i),
                           Format(LoadString(IDS_RM_ENERGY_INPUT_DEFAULT_NAME), i + 1));
            break;
        case RMObject::Input:
            SetNameAndStates(RMElement(inputs, i), CRMEingang::DefaultName(i), on, off);
            break;
        case RMObject::SecurityInput:
            SetNameAndStates(RMElement(securityInputs, i), CRMSicherheit::DefaultName(i), on, off);
            break;
        case RMObject::SmokeInput:
            SetNameAndStates(RMElement(smokeInputs, i), CRMRauchEingang::DefaultName(i), on, off);
            break;
        default:
            break;
    }
}

// Every energy overview slot that shows the given input (0..4) is emptied.
void CRoomManager::RemoveEnergyInputReferences(int input) {
    // The older layout needs its own matching rule and clears whole lines, so it is handled
    // completely by the other method.
    if (SoftwareVersion() < rm_version::kFullCapacity) {
        RemoveEnergyInputReferencesByLine(input);
        return;
    }
    CRMEnergieAllg& energy = energyGeneral;
    bool changed = false;
    for (CRMEnergieAllg::Line& line : energy.lines) {
        // The |= operator evaluates its right side each time. A short-circuiting || with changed
        // on the left would stop emptying slots after the first hit.
        changed |= EmptySlotOfInput(line.dataPoint, line.dataPointInUse, input);
        for (int j = 0; j < CRMEnergieAllg::kFurther; ++j) {
            changed |= EmptySlotOfInput(line.furtherDataPoints[j], line.furtherInUse[j], input);
        }
    }
    // The sum of all inputs names none of them, so it stays.
    if (energy.graphicsDataPointInUse != CRMEnergieAllg::kSumOfAllInputs) {
        changed |= EmptySlotOfInput(energy.graphicsDataPoint, energy.graphicsDataPointInUse, input);
    }
    // A line with nothing left to show is switched off.
    for (CRMEnergieAllg::Line& line : energy.lines) {
        // This pass must follow the emptying above, as it looks at what is left. It also switches
        // off a line that was already empty before the call.
        if (line.flag != 0 && AllSlotsEmpty(line)) {
            line.flag = 0;
            changed = true;
        }
    }
    // The general settings are marked only if something really changed, so that an input shown
    // nowhere does not cause them to be loaded again.
    if (changed) energy.changed = 1;
}

// Below version 37 a line shows one data point only.
void CRoomManager::RemoveEnergyInputReferencesByLine(int input) {
    for (CRMEnergieAllg::Line& line : energyGeneral.lines) {
        if (!HoldsEnergyInput(line.dataPoint, line.dataPointInUse, input, true)) continue;
        line.flag = 0;
        line.dataPoint = CRMEnergieAllg::kNoDataPoint;
        line.dataPointInUse = 0;
        line.thirdValue = 0;
        energyGeneral.changed = 1;
    }
}
