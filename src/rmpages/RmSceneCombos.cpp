/*
 * Fills the three dependent combo boxes of a scene condition or action and words a finished action
 * as one line. The kind decides which objects are listed, and kind and index together decide which
 * values are, so a change of kind calls for refilling the object list and then the value list. The
 * fillers clear their combo, add entries that carry model codes and select last, once the entries
 * exist. FormatAction reads the model directly and needs no combo, but uses the same codes.
 */
#include "rmpages/RmSceneCombos.h"

#include <QComboBox>

#include "model/Comp.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "rmpages/RmLogicTexts.h"
#include "rmpages/RmPage.h"
#include "rmpages/RmPageNumbers.h"
#include "rmpages/RmPageTexts.h"
#include "rmpages/RmReleaseCombos.h"
#include "rmpages/RmRoomTexts.h"
#include "rmpages/RmSceneTexts.h"
#include "roommanager/RoomManagerVersions.h"
#include "ui/Controls.h"

namespace rm_scene {
namespace {

namespace st = rm_scene_text;
using rm_release::Add;
using rm_release::AddOffOn;
using rm_release::SelectOrFirst;

// Blind groups 4 to 6 exist from version 37 on.
constexpr int kFewShadings = 3;

// `point` is the data point's number in the whole configuration: the first point of the kind plus
// the object's index. Being a sensor entry or filling a target slot counts as use.
bool InUse(const CComp& rm, int point) {
    return rm.IsDataPointInUse(point, CComp::kUseSensorEntries | CComp::kUseTargetSlots, false);
}

std::string Text(int id) {
    return LoadString(id);
}

// The flag count depends on the software version; the object list and FormatAction share it, so a
// flag that cannot be picked is not named either.
int Flags(const CRoomManager& m) {
    return m.SoftwareVersion() >= rm_version::kMoreObjects ? rm_page::kManyFlags
                                                           : rm_page::kFewFlags;
}

// Limits the groups FormatAction names; the object list goes over all groups and decides by InUse.
int Shadings(const CRoomManager& m) {
    return m.SoftwareVersion() >= rm_version::kFullCapacity ? CRoomManager::kShadingGroups
                                                            : kFewShadings;
}

// Indexes count from 0, the shown numbers from 1: index 2 reads as flag 3.
std::string FlagName(int index) {
    return Format(Text(rm_text::kFlagN), index + 1);
}

// Adds the objects that exist and are in use. The item data is the index within the kind, not the
// row: with only objects 0 and 2 connected, rows 0 and 1 carry 0 and 2. Code that reads the choice
// must take the data, never the row.
template <class Items>
void AddConnected(const CComp& rm, QComboBox* combo, const Items& items, int count, int firstPoint,
                  bool switchingOnly) {
    for (int i = 0; i < count; ++i) {
        const auto* item = RMElement(items, i);
        if (!item || !InUse(rm, firstPoint + i)) continue;
        if (switchingOnly && item->analog != 0) continue;
        AddComboItem(combo, QStr(item->Name()), i);
    }
}

// Any value but 0 reads as on.
std::string OffOnText(int value) {
    return Text(value != 0 ? rm_text::kOn : rm_text::kOff);
}

// Only the three action codes 0, 16 and 32 have a text; a value such as 1, valid for a switching
// output, gives the unknown text here.
std::string ShadingValueText(int value) {
    switch (value) {
        case rm_release::kShadingStop:
            return Text(rm_logic_text::kStop);
        case rm_release::kShadingOpen:
            return Text(rm_logic_text::kOpen);
        case rm_release::kShadingClose:
            return Text(rm_logic_text::kClose);
        default:
            return Text(st::kUnknown);
    }
}

}  // namespace

void FillKindCombo(const CComp& rm, QComboBox* combo, int mode, int kind) {
    combo->clear();
    const bool start = mode == kStartCondition;
    if (start) {
        Add(combo, rm_text::kStartFromMenuOnly, CRMVar::kNone);
        if (rm.IsRoomManagerBlockUsed(CRMVar::kInput, kSwitchingOnly)) {
            Add(combo, rm_text::kInputs, CRMVar::kInput);
        }
        // Time switches are offered without a look at whether one is set up.
        Add(combo, rm_room_text::kTimeSwitches, CRMVar::kTimeSwitch);
    }
    // A scene starts on a state, so outputs that carry a value cannot start one.
    if (rm.IsRoomManagerBlockUsed(CRMVar::kOutput, start ? kSwitchingOnly : 0)) {
        Add(combo, rm_text::kOutputs, CRMVar::kOutput);
    }
    // Shading groups can only be acted upon; they are not offered as a start condition.
    if (mode == kAction && rm.IsRoomManagerBlockUsed(CRMVar::kShading, 0)) {
        Add(combo, rm_logic_text::kShadingGroups, CRMVar::kShading);
    }
    Add(combo, rm_text::kFlags, CRMVar::kFlag);
    if (rm.roomManager.SoftwareVersion() >= rm_version::kMoreObjects) {
        Add(combo, rm_text::kSensorButtons, CRMVar::kSensorButton);
    }
    SelectComboShowingCode(combo, kind);
}

void FillObjectCombo(const CComp& rm, QComboBox* combo, int kind, int index, int flags) {
    combo->clear();
    const CRoomManager& m = rm.roomManager;
    const bool switchingOnly = (flags & kSwitchingOnly) != 0;
    switch (kind) {
        case CRMVar::kNone:
            // The entry for "no kind" carries 0, unlike the dashes added at the end for a kind
            // without objects.
            Add(combo, rm_text::kDashes, 0);
            break;
        case CRMVar::kOutput:
            AddConnected(rm, combo, m.outputs, CRoomManager::kOutputs, rm_page::kFirstOutput,
                         switchingOnly);
            break;
        case CRMVar::kInput:
            AddConnected(rm, combo, m.inputs, CRoomManager::kInputs, rm_page::kFirstInput,
                         switchingOnly);
            break;
        case CRMVar::kFlag:
            for (int i = 0; i < Flags(m); ++i) AddComboItem(combo, QStr(FlagName(i)), i);
            break;
        case CRMVar::kTimeSwitch:
            // Time switches are listed whenever the model holds them; no data point is checked for
            // them.
            for (int i = 0; i < CRoomManager::kTimeSwitches; ++i) {
                if (const CRMSchaltuhr* timeSwitch = RMElement(m.timeSwitches, i)) {
                    AddComboItem(combo, QStr(timeSwitch->name), i);
                }
            }
            break;
        case CRMVar::kShading:
            for (int i = 0; i < CRoomManager::kShadingGroups; ++i) {
                const CRMJalo* group = RMElement(m.shadingGroups, i);
                if (group && InUse(rm, rm_page::kFirstShading + i)) {
                    AddComboItem(combo, QStr(group->name), i);
                }
            }
            break;
        case CRMVar::kSensorButton:
            // The codes 0 for left and 1 for right are the ones FormatAction turns back into text.
            Add(combo, rm_text::kLeftSensorButton, 0);
            Add(combo, rm_text::kRightSensorButton, 1);
            break;
        default:
            break;
    }
    // Also reached when objects exist but were all filtered out, and for an unknown kind.
    // kNoObject as data keeps this entry distinct from a real object with index 0.
    if (combo->count() == 0) Add(combo, rm_text::kDashes, RmPage::kNoObject);
    // An index that is not listed, such as that of an object no longer connected, shows the first
    // entry, so the combo may then differ from the stored value.
    SelectOrFirst(combo, index);
}

void FillValueCombo(const CComp& rm, QComboBox* combo, int kind, int index, int value, int flags) {
    combo->clear();
    const CRoomManager& m = rm.roomManager;
    switch (kind) {
        case CRMVar::kNone:
            Add(combo, rm_text::kDashes, 0);
            break;
        case CRMVar::kOutput: {
            // The range is checked before the element is fetched, since the index may be a
            // no-object code or come from another kind.
            const CRMAusgang* output = index >= 0 && index < CRoomManager::kOutputs
                                           ? RMElement(m.outputs, index)
                                           : nullptr;
            // Percentages need both the flag and an existing analog output; otherwise the output
            // gets off and on.
            if ((flags & kPercentForAnalog) != 0 && output && output->analog != 0) {
                for (int p = 0; p < rm_page::kPercentages; ++p) {
                    // The item data is the percentage itself, from 0 to kPercentages - 1.
                    AddComboItem(combo, QStr(Format(Text(rm_room_text::kPercent), p)), p);
                }
            } else {
                AddOffOn(combo);
            }
            break;
        }
        case CRMVar::kInput:
            // Inputs have their own words for the two states. Without a valid input there are none
            // to show, and the combo stays empty.
            if (const CRMEingang* input = index >= 0 && index < CRoomManager::kInputs
                                              ? RMElement(m.inputs, index)
                                              : nullptr) {
                AddComboItem(combo, QStr(input->OffText()), 0);
                AddComboItem(combo, QStr(input->OnText()), 1);
            }
            break;
        case CRMVar::kFlag:
        case CRMVar::kTimeSwitch:
        case CRMVar::kSensorButton:
            AddOffOn(combo);
            break;
        case CRMVar::kShading:
            rm_release::AddShadingActions(combo);
            break;
        default:
            break;
    }
    SelectOrFirst(combo, value);
}

// Both parts start as unknown and are replaced separately, so a missing target still shows its
// value. Flag index 2 with value 1 gives flag 3 and "on"; a flag index past this version's count
// gives the unknown text and "on".
std::string FormatAction(const CRoomManager& m, int kind, int index, int value) {
    std::string target = Text(st::kUnknown);
    std::string valueText = Text(st::kUnknown);
    switch (kind) {
        case CRMVar::kOutput: {
            const CRMAusgang* output = index >= 0 && index < CRoomManager::kOutputs
                                           ? RMElement(m.outputs, index)
                                           : nullptr;
            if (output) target = output->Name();
            // Without an output its type is not known either, and the value is worded as off or
            // on.
            valueText = output && output->analog != 0 ? Format(Text(rm_room_text::kPercent), value)
                                                      : OffOnText(value);
            break;
        }
        case CRMVar::kFlag:
            if (index >= 0 && index < Flags(m)) target = FlagName(index);
            valueText = OffOnText(value);
            break;
        case CRMVar::kShading:
            if (index >= 0 && index < Shadings(m)) {
                if (const CRMJalo* group = RMElement(m.shadingGroups, index)) target = group->name;
            }
            valueText = ShadingValueText(value);
            break;
        case CRMVar::kSensorButton:
            if (index == 0 || index == 1) {
                target =
                    Text(index == 0 ? rm_text::kLeftSensorButton : rm_text::kRightSensorButton);
            }
            valueText = OffOnText(value);
            break;
        // Kinds that cannot be the target of an action, such as inputs and time switches, leave
        // both parts unknown.
        default:
            break;
    }
    return Format(Text(st::kActionText), target, valueText);
}

}  // namespace rm_scene
