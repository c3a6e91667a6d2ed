#pragma once
// The combo boxes of a release condition on the Divo-Zovavez's pages: which kind of object
// releases, which object of that kind, the state (or, for an analog output, the percentage) it
// must have, and the direction of an analog comparison. Every entry carries the model's code as
// item data; a filler selects the entry whose data equals the wanted value, else the first one.
//
// The shading page uses them as they are; the logic-link and smoke pages build on them. The
// logic links have a vocabulary of their own (time switches, shading groups, the current tariff,
// a fixed value, actions of a target): the FillLogic... fillers below.

#include <cstdint>
#include <string>

class CComp;
class CRMVar;
class QComboBox;

namespace rm_release {

// FillObjectCombo's flag: analog outputs and inputs are not offered.
inline constexpr int kSwitchingOnly = 8;
// The direction combo's entries.
inline constexpr int kCloseWhenGreater = 0;
inline constexpr int kOpenWhenGreater = 1;

// The entry of the text with the item data; "Aus" and "Ein" as 0 and 1.
void Add(QComboBox* combo, int textId, int data);
void AddOffOn(QComboBox* combo);
// Selects the entry with the data, else the first one.
void SelectOrFirst(QComboBox* combo, int data);

// The kinds of object the Divo-Zovavez has connected; with `withNone` first "Keine".
void FillKindCombo(const CComp& rm, QComboBox* combo, bool withNone, int kind);
// The objects of the kind; "-------------" when there are none. Disabled for the outside
// temperature, which has no objects.
void FillObjectCombo(const CComp& rm, QComboBox* combo, int kind, int index, int flags);
// The states of the object, or the percentages of an analog output; empty where a typed value
// takes the combo's place.
void FillValueCombo(const CComp& rm, QComboBox* combo, int kind, int index, int value);
// "ZU wenn GRÖßER" and "AUF wenn GRÖßER", or empty and disabled.
void FillDirectionCombo(QComboBox* combo, int direction, bool disable);
// Whether the reference compares an analog value.
bool IsAnalog(const CComp& rm, const CRMVar& reference);
// The unit of the reference's value: "%", an analog input's on text, "°C", "%rF" or nothing.
std::string UnitText(const CComp& rm, int kind, int index);

// --- Logic links -------------------------------------------------------------------------------

// FillLogicKindCombo's flags; an operand A passes kOperandA, an operand B kOperandB, a target
// kShadingAllowed, each with kRestricted where only switching objects may be compared.
inline constexpr int kOperandSide = 0x1;
inline constexpr int kShadingAllowed = 0x2;
inline constexpr int kRestricted = kSwitchingOnly;
inline constexpr int kFixedValueAllowed = 0x200;
inline constexpr int kOperandA = 0x101;
inline constexpr int kOperandB = 0x201;
// FillLogicValueCombo's flags: what the value combo is for.
inline constexpr int kRestrictedOperand = 0;
inline constexpr int kComparisonOperand = 4;
inline constexpr int kTargetAction = 6;
// The actions of a shading group as a target.
inline constexpr int kShadingStop = 0;
inline constexpr int kShadingOpen = 16;
inline constexpr int kShadingClose = 32;
// "Stop", "Öffnen" and "Schließen" with those values.
void AddShadingActions(QComboBox* combo);

// The kinds an operand or a target of a logic link may be.
void FillLogicKindCombo(const CComp& rm, QComboBox* combo, int flags, int kind);
// The objects of the kind; empty for kinds without objects (none, fixed value, outside
// temperature), "-------------" when the kind has none connected.
void FillLogicObjectCombo(const CComp& rm, QComboBox* combo, int kind, int index, int flags);
// The states an operand is compared with, or the actions of a target; empty where the operand
// is compared by its value.
void FillLogicValueCombo(const CComp& rm, QComboBox* combo, int kind, int index, int value,
                         int flags);

}  // namespace rm_release
