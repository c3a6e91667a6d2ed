#pragma once
// The combo boxes of a scene's start condition and actions: the kind of Divo-Zovavez object,
// which object of that kind, and the value it has or is given. The general security page builds
// its arming sources and alarm outputs from the same lists.
//
// Every entry carries the model's code as item data (kinds, indexes within the kind, values); a
// filler selects the first entry whose data equals the wanted value, else the first entry.
// FormatAction gives the text of one action as the scene's action list shows it.

#include <string>

class CComp;
class CRoomManager;
class QComboBox;

namespace rm_scene {

// FillKindCombo's modes.
inline constexpr int kStartCondition = 1;
inline constexpr int kAction = 2;
// FillObjectCombo's flag: outputs and inputs that carry a value are not offered.
inline constexpr int kSwitchingOnly = 8;
// FillValueCombo's flag: an output that carries a value is given a percentage.
inline constexpr int kPercentForAnalog = 4;

// "Start nur aus Menü" (start conditions only), then the kinds the Divo-Zovavez has connected.
void FillKindCombo(const CComp& rm, QComboBox* combo, int mode, int kind);
// The objects of the kind; "-------------" with the no-object code when there are none.
void FillObjectCombo(const CComp& rm, QComboBox* combo, int kind, int index, int flags);
// The values of the object; empty for an input beyond the tenth and for unknown kinds.
void FillValueCombo(const CComp& rm, QComboBox* combo, int kind, int index, int value, int flags);
// "target -> value"; a part that does not exist for this configuration reads "???".
std::string FormatAction(const CRoomManager& m, int kind, int index, int value);

}  // namespace rm_scene
