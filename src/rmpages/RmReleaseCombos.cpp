/*
 * Fills the combo boxes that together describe a reference to a room manager object: its kind, the
 * object, and the value or direction that goes with it. Each later filler takes the earlier
 * choices as arguments, so the kind comes first, then the object, then the value. What is offered
 * depends on the software version and on which data points are in use, and item data carries the
 * model's code or the object's index. Kind lists show a stored code they do not offer, while the
 * other lists fall back to their first item. The second half serves logic links, which know more
 * kinds, and hands the common ones to FillObjectCombo.
 */
#include "rmpages/RmReleaseCombos.h"

#include <QComboBox>

#include "model/Comp.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "rmpages/RmLogicTexts.h"
#include "rmpages/RmPageNumbers.h"
#include "rmpages/RmPageTexts.h"
#include "rmpages/RmRoomTexts.h"
#include "roommanager/RoomManagerVersions.h"
#include "ui/Controls.h"

namespace rm_release {

void Add(QComboBox* combo, int textId, int data) {
    AddComboItem(combo, QStr(LoadString(textId)), data);
}

void AddOffOn(QComboBox* combo) {
    Add(combo, rm_text::kOff, 0);
    Add(combo, rm_text::kOn, 1);
}

// An empty combo is left without a selection; the value fillers rely on this for kinds that have
// no list of values.
void SelectOrFirst(QComboBox* combo, int data) {
    if (!SelectComboByData(combo, data) && combo->count() > 0) combo->setCurrentIndex(0);
}

void AddShadingActions(QComboBox* combo) {
    Add(combo, rm_logic_text::kStop, kShadingStop);
    Add(combo, rm_logic_text::kOpen, kShadingOpen);
    Add(combo, rm_logic_text::kClose, kShadingClose);
}

namespace {

namespace rt = rm_room_text;

// The same data as the object with index 0, so the data alone does not tell the dashes from a real
// first object.
constexpr int kDashesData = 0;
// Analog objects and the room values as sources exist from this software version on.

bool InUse(const CComp& rm, int point) {
    return rm.IsDataPointInUse(point, CComp::kUseSensorEntries | CComp::kUseTargetSlots, false);
}

// Looks at the points from first to first + count - 1 and stops at the first one in use; a count
// of 0 gives false.
bool AnyInUse(const CComp& rm, int first, int count) {
    for (int i = 0; i < count; ++i) {
        if (InUse(rm, first + i)) return true;
    }
    return false;
}

// Lists the elements that exist and whose data point is in use. The item data is the element's
// index and not its place in the list: with only outputs 0 and 3 in use (points 120 and 123), the
// two items carry 0 and 3.
template <class Items>
void AddNamed(const CComp& rm, QComboBox* combo, const Items& items, int count, int firstPoint,
              bool switchingOnly) {
    for (int i = 0; i < count; ++i) {
        const auto* item = RMElement(items, i);
        if (!item || !InUse(rm, firstPoint + i)) continue;
        // An analog element has no on and off state, so it drops out where only switching ones
        // fit.
        if (switchingOnly && item->analog != 0) continue;
        AddComboItem(combo, QStr(item->Name()), i);
    }
}

// As in AddNamed the data is the room's index, so gaps between used rooms do not shift the codes.
void AddRooms(const CComp& rm, QComboBox* combo, int firstPoint) {
    for (int i = 0; i < CRoomManager::kRooms; ++i) {
        const CRMRaum* room = RMElement(rm.roomManager.rooms, i);
        if (room && InUse(rm, firstPoint + i)) AddComboItem(combo, QStr(room->name), i);
    }
}

}  // namespace

// Offers a kind only if choosing it can lead to an object, apart from flags and sensor buttons,
// which need no connected data point.
void FillKindCombo(const CComp& rm, QComboBox* combo, bool withNone, int kind) {
    combo->clear();
    const std::int32_t version = rm.roomManager.SoftwareVersion();
    const bool full = version >= rm_version::kFullCapacity;
    if (withNone) Add(combo, rm_text::kNone, CRMVar::kNone);
    // Below the full-capacity version an analog input does not make the kind available, since only
    // inputs without a value count there.
    if (rm.IsRoomManagerBlockUsed(CRMVar::kInput, full ? 0 : rm_page::kBinaryOnly)) {
        Add(combo, rm_text::kInputs, CRMVar::kInput);
    }
    // Outputs are narrowed to switching ones only when the version is older and the list has a
    // "none" entry; in the other three combinations any used output is enough.
    if (rm.IsRoomManagerBlockUsed(CRMVar::kOutput, !full && withNone ? rm_page::kBinaryOnly : 0)) {
        Add(combo, rm_text::kOutputs, CRMVar::kOutput);
    }
    // Room and outside values need both the full-capacity version and a list with "none"; each is
    // offered only if a point of it is in use.
    if (full && withNone) {
        if (AnyInUse(rm, rm_page::kFirstRoomTemperature, CRoomManager::kRooms)) {
            Add(combo, rm_text::kRoomTemperature, CRMVar::kRoomTemperature);
        }
        if (AnyInUse(rm, rm_page::kFirstHumidity, CRoomManager::kRooms)) {
            Add(combo, rm_text::kRoomHumidity, CRMVar::kRoomHumidity);
        }
        if (InUse(rm, rm_page::kOutsideTemperature)) {
            Add(combo, rt::kOutsideTemperatureKind, CRMVar::kOutsideTemperature);
        }
    }
    Add(combo, rm_text::kFlags, CRMVar::kFlag);
    if (version >= rm_version::kMoreObjects)
        Add(combo, rm_text::kSensorButtons, CRMVar::kSensorButton);
    // A stored kind that is not offered, perhaps because its last data point was disconnected,
    // stays visible instead of turning into the first entry.
    SelectComboShowingCode(combo, kind);
}

void FillObjectCombo(const CComp& rm, QComboBox* combo, int kind, int index, int flags) {
    combo->clear();
    // Set on every call, so the combo becomes usable again when the kind changes from the outside
    // temperature to another one.
    combo->setEnabled(kind != CRMVar::kOutsideTemperature);
    const CRoomManager& m = rm.roomManager;
    const bool switchingOnly = (flags & kSwitchingOnly) != 0;
    switch (kind) {
        case CRMVar::kOutput:
            AddNamed(rm, combo, m.outputs, CRoomManager::kOutputs, rm_page::kFirstOutput,
                     switchingOnly);
            break;
        case CRMVar::kInput:
            AddNamed(rm, combo, m.inputs, CRoomManager::kInputs, rm_page::kFirstInput,
                     switchingOnly);
            break;
        case CRMVar::kFlag: {
            // The version decides between ten and five flags. A stored index of 7 on an older
            // version is thus not listed and falls back to the first flag.
            const int n = m.SoftwareVersion() >= rm_version::kMoreObjects ? rm_page::kManyFlags
                                                                          : rm_page::kFewFlags;
            for (int i = 0; i < n; ++i) {
                // The text counts from 1, the data from 0.
                AddComboItem(combo, QStr(Format(LoadString(rm_text::kFlagN), i + 1)), i);
            }
            break;
        }
        case CRMVar::kSensorButton:
            Add(combo, rm_text::kLeftSensorButton, 0);
            Add(combo, rm_text::kRightSensorButton, 1);
            break;
        case CRMVar::kRoomTemperature:
            AddRooms(rm, combo, rm_page::kFirstRoomTemperature);
            break;
        case CRMVar::kRoomHumidity:
            AddRooms(rm, combo, rm_page::kFirstHumidity);
            break;
        case CRMVar::kOutsideTemperature:
            // Leaves before the dashes are added, so the disabled combo stays blank.
            return;  // no objects: the value is typed
        default:
            break;
    }
    // Reached by kinds without objects and by kinds whose objects are all unused; the dashes keep
    // the list from being empty.
    if (combo->count() == 0) Add(combo, rm_text::kDashes, kDashesData);
    SelectOrFirst(combo, index);
}

// Offers the values the chosen object can take. Where none can be listed the combo ends up empty
// and without a selection.
void FillValueCombo(const CComp& rm, QComboBox* combo, int kind, int index, int value) {
    combo->clear();
    const CRoomManager& m = rm.roomManager;
    switch (kind) {
        case CRMVar::kNone:
            Add(combo, rm_text::kDashes, kDashesData);
            break;
        case CRMVar::kOutput: {
            // The index is checked before the element is fetched. An output that does not exist is
            // treated like a switching one and gets off and on.
            const CRMAusgang* output = index >= 0 && index < CRoomManager::kOutputs
                                           ? RMElement(m.outputs, index)
                                           : nullptr;
            if (output && output->analog != 0) {
                for (int p = 0; p < rm_page::kPercentages; ++p) {
                    // The data is the percentage itself, so a stored 35 selects the item for 35
                    // percent.
                    AddComboItem(combo, QStr(Format(LoadString(rt::kPercent), p)), p);
                }
            } else {
                AddOffOn(combo);
            }
            break;
        }
        case CRMVar::kInput: {
            const CRMEingang* input =
                index >= 0 && index < CRoomManager::kInputs ? RMElement(m.inputs, index) : nullptr;
            // A switching input offers its own two texts in place of off and on; an analog or
            // absent one adds nothing.
            if (input && input->analog == 0) {
                AddComboItem(combo, QStr(input->OffText()), 0);
                AddComboItem(combo, QStr(input->OnText()), 1);
            }
            break;
        }
        case CRMVar::kFlag:
        case CRMVar::kSensorButton:
            AddOffOn(combo);
            break;
        default:
            break;  // room and outside values: typed
    }
    SelectOrFirst(combo, value);
}

void FillDirectionCombo(QComboBox* combo, int direction, bool disable) {
    combo->clear();
    combo->setEnabled(!disable);
    // Leaves the list empty when disabled, so no direction appears selected where none applies.
    if (disable) return;
    Add(combo, rt::kCloseWhenGreater, kCloseWhenGreater);
    Add(combo, rt::kOpenWhenGreater, kOpenWhenGreater);
    SelectOrFirst(combo, direction);
}

bool IsAnalog(const CComp& rm, const CRMVar& reference) {
    return reference.IsValid(rm.roomManager);
}

// Gives the unit to show beside a typed or compared value. Outputs and inputs have one only if
// they are analog and their data point is in use; for the room and outside values the kind alone
// decides and the index plays no part.
std::string UnitText(const CComp& rm, int kind, int index) {
    const CRoomManager& m = rm.roomManager;
    switch (kind) {
        case CRMVar::kOutput: {
            const CRMAusgang* output = RMElement(m.outputs, index);
            return output && output->analog != 0 && InUse(rm, rm_page::kFirstOutput + index)
                       ? "%"
                       : std::string();
        }
        case CRMVar::kInput: {
            const CRMEingang* input = RMElement(m.inputs, index);
            // An analog input keeps its unit in the field that holds the "on" text of a switching
            // input.
            return input && input->analog != 0 && InUse(rm, rm_page::kFirstInput + index)
                       ? input->OnText()
                       : std::string();
        }
        case CRMVar::kRoomTemperature:
        case CRMVar::kOutsideTemperature:
            return LoadString(rt::kDegrees);
        case CRMVar::kRoomHumidity:
            return LoadString(rt::kRelativeHumidity);
        default:
            return {};
    }
}

}  // namespace rm_release

// --- Logic links ---------------------------------------------------------------------------------

namespace rm_release {
namespace {

// The tariff point of energy input k is 194 + 6k, so inputs 0, 1 and 2 have 194, 200 and 206.
constexpr int kFirstTariff = 194;
constexpr int kPointsPerEnergyInput = 6;
constexpr int kTariffs = 4;
// IsRoomManagerBlockUsed's option for the energy inputs: their tariff point.
constexpr int kTariffPointOption = kFirstTariff - 190;

// Applies the same three tests as FillKindCombo, but leaves the conditions on version and
// restriction to its caller.
void AddRoomValueKinds(const CComp& rm, QComboBox* combo) {
    if (AnyInUse(rm, rm_page::kFirstRoomTemperature, CRoomManager::kRooms)) {
        Add(combo, rm_text::kRoomTemperature, CRMVar::kRoomTemperature);
    }
    if (AnyInUse(rm, rm_page::kFirstHumidity, CRoomManager::kRooms)) {
        Add(combo, rm_text::kRoomHumidity, CRMVar::kRoomHumidity);
    }
    if (InUse(rm, rm_page::kOutsideTemperature)) {
        Add(combo, rt::kOutsideTemperatureKind, CRMVar::kOutsideTemperature);
    }
}

// Every existing time switch is listed; unlike the other objects it is not tied to a data point in
// use.
void AddTimeSwitches(const CComp& rm, QComboBox* combo) {
    for (int i = 0; i < CRoomManager::kTimeSwitches; ++i) {
        if (const CRMSchaltuhr* timeSwitch = RMElement(rm.roomManager.timeSwitches, i)) {
            AddComboItem(combo, QStr(timeSwitch->name), i);
        }
    }
}

// Group g appears only if point 50 + g is in use, so a group that is merely named stays out.
void AddShadingGroups(const CComp& rm, QComboBox* combo) {
    for (int g = 0; g < CRoomManager::kShadingGroups; ++g) {
        const CRMJalo* group = RMElement(rm.roomManager.shadingGroups, g);
        if (group && InUse(rm, rm_page::kFirstShading + g))
            AddComboItem(combo, QStr(group->name), g);
    }
}

void AddTariffInputs(const CComp& rm, QComboBox* combo) {
    for (int k = 0; k < CRoomManager::kEnergyInputs; ++k) {
        const CRMEnergie* input = RMElement(rm.roomManager.energyInputs, k);
        if (input && InUse(rm, kFirstTariff + kPointsPerEnergyInput * k)) {
            AddComboItem(combo, QStr(input->Name()), k);
        }
    }
}

void AddOutputValues(const CComp& rm, QComboBox* combo, int index, int flags) {
    // Only the upper limit is tested here, because FillLogicValueCombo has already returned for a
    // negative index.
    const CRMAusgang* output =
        index < CRoomManager::kOutputs ? RMElement(rm.roomManager.outputs, index) : nullptr;
    if (!output || output->analog == 0) {
        AddOffOn(combo);
    } else if (flags == kTargetAction) {
        // Percentages are offered only where the link sets the output.
        for (int p = 0; p < rm_page::kPercentages; ++p) {
            AddComboItem(combo, QStr(Format(LoadString(rt::kPercent), p)), p);
        }
    }  // an analog output as an operand is compared by its value
}

void AddInputStates(const CComp& rm, QComboBox* combo, int index) {
    const CRMEingang* input =
        index < CRoomManager::kInputs ? RMElement(rm.roomManager.inputs, index) : nullptr;
    // Leaves the list empty for an analog input, which has no two states to choose from.
    if (!input || input->analog != 0) return;
    AddComboItem(combo, QStr(input->OffText()), 0);
    AddComboItem(combo, QStr(input->OnText()), 1);
}

}  // namespace

// Builds the kind list for either side of a logic link. A target gets at most outputs, shading
// groups and flags; the operand side adds the sources that can only be read.
void FillLogicKindCombo(const CComp& rm, QComboBox* combo, int flags, int kind) {
    combo->clear();
    const std::int32_t version = rm.roomManager.SoftwareVersion();
    const bool full = version >= rm_version::kFullCapacity;
    const bool operand = (flags & kOperandSide) != 0;
    const bool restricted = (flags & kRestricted) != 0;
    if (operand) {
        // A restricted operand may be left out, hence "none"; in return it gets no room values and
        // no fixed value, and only switching inputs and outputs count.
        if (restricted) Add(combo, rm_text::kNone, CRMVar::kNone);
        if (!restricted && full) AddRoomValueKinds(rm, combo);
        if (rm.IsRoomManagerBlockUsed(CRMVar::kInput, restricted ? rm_page::kBinaryOnly : 0)) {
            Add(combo, rm_text::kInputs, CRMVar::kInput);
        }
        // Offered without a test for use, so the object list can turn out to hold only dashes.
        Add(combo, rt::kTimeSwitches, CRMVar::kTimeSwitch);
    }
    // The narrowing to switching outputs applies to a restricted operand alone; a target accepts
    // analog outputs as well.
    if (rm.IsRoomManagerBlockUsed(CRMVar::kOutput,
                                  operand && restricted ? rm_page::kBinaryOnly : 0)) {
        Add(combo, rm_text::kOutputs, CRMVar::kOutput);
    }
    if ((flags & kShadingAllowed) != 0 && rm.IsRoomManagerBlockUsed(CRMVar::kShading, 0)) {
        Add(combo, rm_logic_text::kShadingGroups, CRMVar::kShading);
    }
    Add(combo, rm_text::kFlags, CRMVar::kFlag);
    if (operand) {
        if (version >= rm_version::kMoreObjects) {
            Add(combo, rm_text::kSensorButtons, CRMVar::kSensorButton);
        }
        // Needs the full-capacity version and an energy input whose tariff point is in use, the
        // same point that AddTariffInputs tests for each input.
        if (full && rm.IsRoomManagerBlockUsed(CRMVar::kEnergyInput, kTariffPointOption)) {
            Add(combo, rm_logic_text::kCurrentTariff, CRMVar::kEnergyInput);
        }
        if (full && !restricted && (flags & kFixedValueAllowed) != 0) {
            Add(combo, rm_logic_text::kFixedValue, CRMVar::kFixedValue);
        }
    }
    SelectComboShowingCode(combo, kind);
}

// Handles the kinds that FillObjectCombo does not know or would fill with dashes, and passes the
// rest on.
void FillLogicObjectCombo(const CComp& rm, QComboBox* combo, int kind, int index, int flags) {
    switch (kind) {
        case CRMVar::kNone:
        case CRMVar::kFixedValue:
        case CRMVar::kOutsideTemperature:
            // Only the items go; whether the combo is enabled is left as it was, as
            // FillObjectCombo is not reached for these kinds.
            combo->clear();  // nothing to choose: no object, or the value itself
            return;
        case CRMVar::kTimeSwitch:
            combo->clear();
            AddTimeSwitches(rm, combo);
            break;
        case CRMVar::kShading:
            combo->clear();
            AddShadingGroups(rm, combo);
            break;
        case CRMVar::kEnergyInput:
            combo->clear();
            AddTariffInputs(rm, combo);
            break;
        default:
            FillObjectCombo(rm, combo, kind, index, flags);
            // FillObjectCombo has already added the dashes and made the selection, so the common
            // ending below is skipped.
            return;
    }
    if (combo->count() == 0) Add(combo, rm_text::kDashes, kDashesData);
    SelectOrFirst(combo, index);
}

void FillLogicValueCombo(const CComp& rm, QComboBox* combo, int kind, int index, int value,
                         int flags) {
    combo->clear();
    // Here flags is compared as a whole and not bit by bit, so it has to be exactly one of the
    // modes. A comparison operand gets no list, and a negative index ends here before the helpers
    // use it.
    if (flags == kComparisonOperand || index < 0) return;
    switch (kind) {
        case CRMVar::kOutput:
            AddOutputValues(rm, combo, index, flags);
            break;
        case CRMVar::kInput:
            AddInputStates(rm, combo, index);
            break;
        case CRMVar::kFlag:
        case CRMVar::kTimeSwitch:
        case CRMVar::kSensorButton:
            AddOffOn(combo);
            break;
        case CRMVar::kShading:
            // The three actions are the same for every group, so the index does not matter.
            AddShadingActions(combo);
            break;
        case CRMVar::kEnergyInput:
            // The data runs from 1 to 4 like the shown number, unlike the object indices that
            // start at 0. A stored 0 therefore matches no item and selects tariff 1.
            for (int tariff = 1; tariff <= kTariffs; ++tariff) {
                AddComboItem(combo, QStr(Format(LoadString(rm_logic_text::kTariffN), tariff)),
                             tariff);
            }
            break;
        default:
            break;  // no object, or compared by its value
    }
    // Does nothing visible for a list left empty, such as that of an analog input.
    SelectOrFirst(combo, value);
}

}  // namespace rm_release
