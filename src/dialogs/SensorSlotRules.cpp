/*
 * Answers, from a sensor's type, operating mode and channel, which of the four event slots a
 * linked sensor row has, what each slot shows and how the row is captioned. The functions keep no
 * state of their own. Slot existence runs from the row through IsNoLongPress and IsOneSided to
 * VisibleSlots, while pictures and tooltips run through HintKindOf and HintRowOf to SlotHints.
 * Both paths classify the same row separately, so a type added to one usually has to be added to
 * the other. RowCaption is independent of them and takes its wording from the string table, partly
 * through TextPart.
 */
#include "dialogs/SensorSlotRules.h"

#include <algorithm>
#include <initializer_list>

#include "dialogs/ActuatorDialogTexts.h"
#include "model/Comp.h"
#include "model/DocServiceTextIds.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "roommanager/RoomManagerObjects.h"

namespace sensorslots {

namespace {

// Binary-input-like sensors for the slot hints: the alarm remote counts among them.
bool HasContactHints(int type) {
    // Type 56 is left out of IsBinaryInputType because its long presses do not depend on a mode;
    // IsNoLongPress relies on that difference.
    return IsBinaryInputType(type) || type == 56;
}

enum class HintKind { None, PushButton, Temperature, Humidity, Switch, OneSided, Command };

// Fixed types are settled first; what remains is decided by mode and contact. For type 19, mode 1
// gives Switch on either contact, mode 2 gives OneSided on channel 0 and Switch on channel 1, and
// mode 0 gives OneSided. Type 51 splits by channel, and a channel other than 0 or 1 ends as None.
HintKind HintKindOf(const CChannel& row) {
    const int type = row.sensorType;
    if (OneOf(type, {1, 2, 3, 21, 48, 49, 50})) return HintKind::PushButton;
    if (type == 5 || type == 23 || (type == 51 && row.sensorChannel == 0))
        return HintKind::Temperature;
    if (type == 51 && row.sensorChannel == 1) return HintKind::Humidity;
    if (type == 24) return HintKind::Switch;
    if (OneOf(type, {22, 26, 28, 59, 60, 62, 63, 67, 70})) return HintKind::Command;
    if (!HasContactHints(type)) return HintKind::None;
    // Has to come before the mode 2 test below, which then only sees channels that are not
    // switches.
    if (IsBinarySwitch(row)) return HintKind::Switch;
    if (row.sensorMode == 3) return HintKind::PushButton;
    if (row.sensorMode == 2 && row.sensorChannel > 1) return HintKind::None;
    return HintKind::OneSided;
}

using Pictures = std::array<SlotPicture, kSlots>;
// The order is the slot order, since SlotHints indexes pictures and texts with the same slot
// number.
constexpr Pictures kPushPictures{SlotPicture::ShortUpper, SlotPicture::LongUpper,
                                 SlotPicture::ShortLower, SlotPicture::LongLower};

struct HintRow {
    int textId;  // 0: no texts
    Pictures pictures;
};

HintRow HintRowOf(HintKind kind) {
    using P = SlotPicture;
    switch (kind) {
        case HintKind::PushButton:
            return {act_text::kHintsPushButton, kPushPictures};
        case HintKind::Temperature:
            // Types 5, 23 and 51 have no long presses, so VisibleSlots turns off slots 1 and 3 and
            // their pictures stay neutral; the humidity row follows the same pattern.
            return {act_text::kHintsTemperature,
                    {P::BelowTemperature, P::Neutral, P::AboveTemperature, P::Neutral}};
        case HintKind::Humidity:
            return {act_text::kHintsHumidity,
                    {P::BelowHumidity, P::Neutral, P::AboveHumidity, P::Neutral}};
        case HintKind::Switch:
            return {act_text::kHintsSwitch, {P::SwitchOn, P::Neutral, P::SwitchOff, P::Neutral}};
        case HintKind::OneSided:
            // Slots 2 and 3 are neutral because IsOneSided holds for the rows that end up here.
            return {act_text::kHintsOneSided,
                    {P::ShortUpper, P::LongUpper, P::Neutral, P::Neutral}};
        case HintKind::Command:
            return {act_text::kHintsCommand, kPushPictures};
        case HintKind::None:
            break;
    }
    return {0, {P::Neutral, P::Neutral, P::Neutral, P::Neutral}};
}

std::string Word(int index) {
    return TextPart(act_text::kCaptionWords, index);
}
// Channels come in left and right pairs: 0 and 1 are the first pair, 4 and 5 the third.
std::string Side(int channel) {
    return Word(channel % 2 == 0 ? act_text::kWordLeft : act_text::kWordRight);
}
std::string Contact(int channel) {
    return Word(channel == 0 ? act_text::kWordA : act_text::kWordB);
}

// Modes 0 and 1 name the contact through a format text, mode 2 names the contact together with its
// role, and any other mode, such as 3, leaves the bare name.
std::string BinaryInputCaption(const std::string& name, const CChannel& row) {
    switch (row.sensorMode) {
        case 0:
            return Format(LoadString(act_text::kCaptionPushContact), name,
                          Contact(row.sensorChannel));
        case 1:
            return Format(LoadString(act_text::kCaptionSwitchContact), name,
                          Contact(row.sensorChannel));
        case 2:
            return name + "\n" +
                   Word(row.sensorChannel == 0 ? act_text::kWordPushA : act_text::kWordSwitchB);
        default:
            return name;
    }
}

}  // namespace

// The mode lives in a different member for each device family, so the type must be checked before
// one is read. Type 56 yields 0, which HintKindOf treats as one-sided.
int InputKindOf(const CComp& sensor) {
    switch (sensor.type) {
        case 19:
        case 20:
        case 29:
            return sensor.binareingang.operatingMode;
        case 57:
            return sensor.bosCos.operatingMode;
        case 68:
            return sensor.celvanaSensor.operatingMode;
        default:
            return 0;
    }
}

// This list is the push-button and command types of HintKindOf plus 56. A type added there but not
// here would have long-press hints for slots that VisibleSlots turns off.
bool SendsLongPresses(int type) {
    return OneOf(type, {1, 2, 3, 21, 22, 26, 28, 48, 49, 50, 56, 59, 60, 62, 63, 67, 70});
}

bool IsBinaryInputType(int type) {
    return OneOf(type, {19, 20, 29, 57, 68});
}

bool IsPlaceholderType(int type) {
    return OneOf(type, {32, 33, 36, 37});
}

bool IsSwitchContact(int contact, int mode) {
    return mode == 1 || (contact == 1 && mode == 2);
}

bool IsBinarySwitch(const CChannel& row) {
    return HasContactHints(row.sensorType) && IsSwitchContact(row.sensorChannel, row.sensorMode);
}

// For binary inputs the mode decides and SendsLongPresses is not asked; they are absent from its
// list, so without this branch even their push contacts would lose slot 1.
bool IsNoLongPress(const CChannel& row) {
    if (IsBinaryInputType(row.sensorType))
        return row.sensorMode == 1 || (row.sensorMode == 2 && row.sensorChannel != 0);
    return !SendsLongPresses(row.sensorType);
}

// Modes 1 and 3 use both sides on either contact. In mode 2 contact 1 is a switch and needs slot 2
// for switching off, while contact 0 is a push contact with the upper side alone.
bool IsOneSided(const CChannel& row) {
    if (!HasContactHints(row.sensorType)) return false;
    if (row.sensorMode == 1 || row.sensorMode == 3) return false;
    return !(row.sensorMode == 2 && row.sensorChannel == 1);
}

// Type 56 counts whatever its mode. Mode 3 of a binary input is neither a pulse here nor a switch
// in IsSwitchContact.
bool IsPulse(const CChannel& row) {
    if (row.sensorType == 56) return true;
    return IsBinaryInputType(row.sensorType) &&
           (row.sensorMode == 0 || (row.sensorMode == 2 && row.sensorChannel == 0));
}

// Slot 3 needs both a long press and a lower side. Type 19 in mode 0 gives slots 0 and 1, in mode
// 1 slots 0 and 2, and in mode 3 all four.
std::array<bool, kSlots> VisibleSlots(const CChannel& row) {
    const bool longPress = !IsNoLongPress(row);
    const bool lower = !IsOneSided(row);
    return {true, longPress, lower, longPress && lower};
}

std::array<SlotHint, kSlots> SlotHints(const CChannel& row) {
    const HintRow hints = HintRowOf(HintKindOf(row));
    std::array<SlotHint, kSlots> out;
    for (int slot = 0; slot < kSlots; ++slot) {
        const auto s = static_cast<std::size_t>(slot);
        out[s].tooltip = hints.textId != 0 ? TextPart(hints.textId, slot) : std::string();
        // A slot without a text shows the neutral picture.
        out[s].picture = out[s].tooltip.empty() ? SlotPicture::Neutral : hints.pictures[s];
    }
    return out;
}

// The type comes from the sensor but mode and channel come from the row, so the caller must pass a
// row that belongs to this sensor.
std::string RowCaption(const CComp& sensor, const CChannel& row) {
    const std::string name = sensor.GetName();
    const int ch = row.sensorChannel;
    switch (sensor.type) {
        case 2:
        case 48:
            return Format(LoadString(act_text::kCaptionRocker), name,
                          Word(ch == 0 ? act_text::kWordLeft : act_text::kWordRight));
        case 3:
            return Format(LoadString(act_text::kCaptionRockerNumber), name, ch + 1);
        case 19:
        case 20:
        case 29:
        case 68:
            return BinaryInputCaption(name, row);
        case 57:
            // Unlike the other binary inputs, type 57 names its contact in mode 1 only.
            if (row.sensorMode != 1) return name;
            return Format(LoadString(act_text::kCaptionSwitchContact), name, Contact(ch));
        case 21:
            // Two channels share one number: channel 5 becomes number 3, right side.
            return Format(LoadString(act_text::kCaptionRemote), name, ch / 2 + 1, Side(ch));
        case 22:
        case 28:
        case 59:
        case 60:
        case 63:
        case 70:
            return Format(LoadString(act_text::kCaptionDataPoint), name, ch);
        case 23:
        case 24:
            return Format(LoadString(act_text::kCaptionChannelLetter), name, Contact(ch));
        case 26:
        case 67:
            return Format(LoadString(act_text::kCaptionNamed), name,
                          RoomManagerPointText(sensor.roomManager, ch));
        case 62:
            return Format(LoadString(act_text::kCaptionNamed), name,
                          CMepDevice::GetDatapointName(ch));
        case 49:
            // Six channels form a group, and the position within it comes first: channel 8 becomes
            // 3 and 2.
            return Format(LoadString(act_text::kCaptionPreselection), name, ch % 6 + 1, ch / 6 + 1);
        case 50:
            return Format(LoadString(act_text::kCaptionChannelNumber), name, ch + 1);
        case 51:
            return Format(
                LoadString(act_text::kCaptionNamed), name,
                LoadString(ch == 0 ? docsvc_text::kTemperatureWheel : docsvc_text::kHumidity));
        default:
            return name;
    }
}

// Skips `index` separators, then cuts up to the next one. With "a|b|c" and index 1, begin moves to
// 2, end is 3 and the result is "b". Index 0 of a text without a separator is the whole text, and
// an empty part cannot be told from a missing one.
std::string TextPart(int id, int index) {
    const std::string& text = LoadString(id);
    std::size_t begin = 0;
    for (int i = 0; i < index; ++i) {
        begin = text.find('|', begin);
        if (begin == std::string::npos) return {};
        ++begin;
    }
    const std::size_t end = text.find('|', begin);
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

}  // namespace sensorslots
