#pragma once
// What the actuator dialogs know of a linked sensor channel (a list row, `CChannel`: sensor
// serial, channel, type, input kind as its mode, and the selected flag as its third value),
// without any control: the sensor classes that decide which of the four event slots exist and which
// functions a slot offers, the slot pictures with their tooltips, and the row captions.
//
// Event slots: 0 short press upper (or switch on), 1 long press upper, 2 short press lower (or
// switch off), 3 long press lower.

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "roommanager/Zeitprogramm.h"  // CChannel, the row record

class CComp;

namespace sensorslots {

inline constexpr int kSlots = 4;

// Whether `value` is one of `values`.
inline bool OneOf(int value, std::initializer_list<int> values) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// The input kind of the sensor's row: the operating mode of the binary inputs, the motion
// detector, the BOS/COS interface and the two-contact sensor; 0 for every other kind.
int InputKindOf(const CComp& sensor);

// Push buttons, remote controls and the devices that send like them: they have long presses.
bool SendsLongPresses(int type);
// Types 19, 20, 29, 57, 68: two contacts whose operating mode decides what they send.
bool IsBinaryInputType(int type);
// Device kinds the program does not know: their entries are listed but cannot be changed.
bool IsPlaceholderType(int type);

// Whether contact `contact` (0: A, 1: B) of a two-contact input works as a switch in operating
// mode `mode`: both in mode 1 ("A,B = Schalter"), only B in mode 2 ("A = Taster, B = Schalter").
bool IsSwitchContact(int contact, int mode);
// A binary-input-like sensor whose contact works as a switch (kind 1, or kind 2 on channel 1).
bool IsBinarySwitch(const CChannel& row);
// A sensor without long presses: slot 1 (and so slot 3) does not exist.
bool IsNoLongPress(const CChannel& row);
// A sensor that only sends one side: slot 2 (and so slot 3) does not exist.
bool IsOneSided(const CChannel& row);
// A sensor that sends pulses (push-button contacts and the alarm remote).
bool IsPulse(const CChannel& row);

std::array<bool, kSlots> VisibleSlots(const CChannel& row);

// The pictures of the slot buttons; the numbers are those of the bitmaps they stand for.
enum class SlotPicture {
    Neutral = 154,
    ShortUpper = 156,
    LongUpper = 158,
    ShortLower = 160,
    LongLower = 165,
    AboveTemperature = 167,
    BelowTemperature = 169,
    SwitchOn = 171,
    SwitchOff = 172,
    BelowHumidity = 277,
    AboveHumidity = 279,
};

struct SlotHint {
    SlotPicture picture = SlotPicture::Neutral;
    std::string tooltip;  // empty: none
};
// Picture and tooltip of each slot by the sensor's type, input kind and channel.
std::array<SlotHint, kSlots> SlotHints(const CChannel& row);

// The two-line caption of the row: the sensor's name and which of its channels it is.
std::string RowCaption(const CComp& sensor, const CChannel& row);

// Part `index` of a string-table text that holds several texts apart with "|"; empty when there
// is no such part.
std::string TextPart(int id, int index);

}  // namespace sensorslots
