// The words that lists, dialogs and the installation overview show for a connection: the suffix
// naming a channel and the function a sensor entry's slot triggers in an actuator.

#include "model/DocServiceTextIds.h"
#include "model/ZinkoDoc.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "roommanager/RoomManagerObjects.h"

namespace {

using namespace docsvc_text;

const std::string& Text(int id) {
    return LoadString(id);
}

// Even channels are left and odd ones right, so channel 3 gives the right side.
std::string SideText(int channel) {
    return Text(channel % 2 == 0 ? kLeft : kRight);
}

// The channel is added to the text id, so the four quantity texts must keep consecutive ids from
// kEnergy on. Other channels give an empty text.
std::string MeterQuantityText(int channel) {
    return channel >= 0 && channel <= 3 ? Text(kEnergy + channel) : std::string();
}

// Function codes of a sensor entry's slot.
constexpr std::int32_t kNoFunction = 0;
// These codes repeat case labels of FunctionText, so a change here must be made there too.
constexpr std::int32_t kStandardFunction = 10;
constexpr std::int32_t kBrightnessFunction = 20;
constexpr std::int32_t kSafetyOnFunction = 38;
constexpr std::int32_t kSafetyOffFunction = 39;
constexpr std::int32_t kSafetyAcknowledgeFunction = 40;

// Blind run times are kept in tenths of a second; above this many seconds the blind never stops
// by itself.
constexpr int kLongestRunTime = 3600;

// The types here and in IsBlindActuator also stand in StandardFunctionText, and the lists must
// agree. No type is in both, so DescribeFunction adds details of one kind at most.
bool IsDimmingActuator(int type) {
    return type == 17 || type == 25;
}
bool IsBlindActuator(int type) {
    return type == 18 || type == 27;
}

// Functions that speak for the whole entry and so show in slot 0 only, without a slot prefix.
bool IsWholeEntryFunction(std::int32_t f) {
    // Safety acknowledgement is left out on purpose of this test's effect: it keeps its slot
    // prefix and shows in whichever slot holds it.
    return f == kStandardFunction || f == kSafetyOnFunction || f == kSafetyOffFunction;
}

// Slots 1 and 3 are the long presses and show their own BZ value as seconds. The default branch
// reads BZ[3] for whatever is left, so k must already have been checked, as DescribeFunction does.
std::string SlotPrefix(const CSensorEntry& entry, int k) {
    switch (k) {
        case 0:
            return Text(kUpper) + Text(kColon);
        case 1:
            return Text(kUpperLong) + " " + Format(Text(kForSeconds), entry.BZ[1]) + " ";
        case 2:
            return Text(kLower) + Text(kColon);
        default:
            return Text(kLowerLong) + " " + Format(Text(kForSeconds), entry.BZ[3]) + " ";
    }
}

// The cases are actuator types, not function codes, although the two number ranges overlap: 17 is
// a dimming actuator here but the dim-up function in FunctionText.
std::string StandardFunctionText(int actuatorType) {
    switch (actuatorType) {
        case 16:
        case 52:
        case 58:
        case 61:
            return Text(kSwitchStandard);
        case 17:
        case 25:
            return Text(kDimStandard);
        case 18:
        case 27:
            return Text(kBlindStandard);
        default:
            return {};
    }
}

// A function text followed by the slot's time, as the delayed and blinking functions show it.
std::string WithSeconds(int textId, std::int32_t seconds) {
    return Text(textId) + " " + Format(Text(kSecondsInBrackets), seconds) + " ";
}

// Only codes 11, 12, 13 and 16 use slotTime, and only code 10 depends on the actuator type. An
// unknown code gives an empty text.
std::string FunctionText(std::int32_t f, int actuatorType, std::int32_t slotTime) {
    switch (f) {
        case 10:
            return StandardFunctionText(actuatorType);
        case 11:
            return WithSeconds(kOnDelay, slotTime);
        case 12:
            return WithSeconds(kOffDelay, slotTime);
        case 13:
            return WithSeconds(kOnWithWarning, slotTime);
        case 14:
            return Text(kPushFunction);
        case 15:
            return Text(kImpulse);
        case 16:
            return WithSeconds(kBlink, slotTime);
        case 17:
            return Text(kDimUp);
        case 18:
            return Text(kDimDown);
        case 20:
            return Text(kBrightness);
        case 30:
            return Text(kShutterWithOpening);
        case 31:
            return Text(kShutter);
        case 32:
            return Text(kOpen);
        case 33:
            return Text(kClose);
        case 34:
            return Text(kStop);
        case 35:
        case 36:
            return Text(kSequence);
        case 37:
            return Text(kOpenClose);
        case 38:
            return Text(kSafetyOn);
        case 39:
            return Text(kSafetyOff);
        case 40:
            return Text(kSafetyAcknowledge);
        default:
            return {};
    }
}

// The preset percentage shows for the brightness function only, the dimming time for every
// function.
std::string DimmingDetails(std::int32_t f, const CSensorEntry& entry, int k) {
    std::string text = " ";
    if (f == kBrightnessFunction) text += Format(Text(kPercentInBrackets), entry.DPreset[k]) + " ";
    return text + Format(Text(kDimmingTime), entry.DSpeed[k]);
}

// The division drops the tenths, so 0 to 9 count as push operation. 36009 still gives a run time
// of 3600 seconds, while 36010 gives 3601 and so no automatic stop.
std::string RunTimeText(std::int32_t tenths) {
    const std::int32_t seconds = tenths / 10;
    if (seconds == 0) return Text(kPushOperation);
    if (seconds <= kLongestRunTime) return Format(Text(kRunTime), seconds);
    return Text(kNoAutomaticStop);
}

std::string SafetyPositionText(std::int32_t position) {
    switch (position) {
        case 0:
            return Text(kUpper);
        case 1:
            return Text(kLower);
        case 2:
            return Text(kStop);
        default:
            return {};
    }
}

// The time shows in whole minutes, so 150 seconds appear as 2; 0 means that no cyclic reception is
// expected. The safety position comes from the actuator, not from the sensor entry.
std::string SafetyDetails(const CComp& blind, std::int32_t cyclicSeconds) {
    std::string text = Text(kComma);
    text += cyclicSeconds == 0 ? Text(kNoCyclicReception)
                               : Format(Text(kCyclicReceptionEvery), cyclicSeconds / 60);
    return text + Text(kComma) + Text(kSafetyPosition) + Text(kColon) +
           SafetyPositionText(blind.jalousie.safetyPosition);
}

// For a blind, EZ is the run time in tenths, which an acknowledgement does not show. BZ holds the
// cyclic time for the two safety functions; SlotPrefix reads it as press seconds, but these
// functions get no prefix, so the two meanings do not meet.
std::string BlindDetails(std::int32_t f, const CComp& blind, const CSensorEntry& entry, int k) {
    std::string text = " ";
    if (f != kSafetyAcknowledgeFunction) text += RunTimeText(entry.EZ[k]);
    if (f == kSafetyOnFunction || f == kSafetyOffFunction)
        text += SafetyDetails(blind, entry.BZ[k]);
    return text;
}

}  // namespace

// With fewer than two target slots there is no channel to tell apart, so the suffix stays empty,
// as it does for null and for types not listed.
std::string CZinkoDoc::DescribeChannel(const CComp* comp, int channel) {
    if (!comp || comp->targetSlots < 2) return {};
    switch (comp->type) {
        case 2:
        case 48:
            return Text(channel == 0 ? kLeft : kRight);
        case 3:
            return Format(Text(kChannelNumber), channel + 1);
        case 19:
        case 20:
        case 23:
        case 24:
        case 29:
        case 53:
        case 57:
        case 68:
            return Text(channel == 0 ? kChannelA : kChannelB);
        case 21:
            // Channels come in pairs, a left and a right one: channel 5 gives number 3, right.
            return Format(Text(kPreselectionSide), channel / 2 + 1, SideText(channel));
        case 22:
        case 28:
        case 59:
        case 60:
        case 63:
        case 65:
        case 66:
        case 69:
        case 70:
        case 71:
            // Data points show their number unchanged, whereas the channel numbers above count
            // from 1.
            return Format(Text(kDataPoint), channel);
        case 26:
        case 67:
            return Format(Text(kNamed), RoomManagerPointText(comp->roomManager, channel));
        case 49:
            // Six channels make up one level: channel 8 gives 3 and level 2.
            return Format(Text(kPreselectionLevel), channel % 6 + 1, channel / 6 + 1);
        case 50:
            return Format(Text(kDisplayChannel), channel + 1);
        case 51:
            return Text(channel == 0 ? kTemperatureWheel : kHumidity);
        case 54:
            return MeterQuantityText(channel);
        case 55:
            return Format(Text(kNamed), CHeizungsaktor::GetInputName(channel));
        case 62:
            return Format(Text(kNamed), CMepDevice::GetDatapointName(channel));
        default:
            return {};
    }
}

// Joins the slot prefix, the function and the details for the actuator's type. For a blind with
// function 33 in slot 2 and EZ 600, that is the lower prefix, the closing text and a run time of
// 60 seconds.
std::string CZinkoDoc::DescribeFunction(const CComp& actuator, const CSensorEntry& entry, int k) {
    if (k < 0 || k >= CSensorEntry::kSlots) return {};
    const std::int32_t f = entry.Funktion[k];
    std::string text;
    if (IsWholeEntryFunction(f)) {
        // A later slot with such a code stays empty, so the function is not listed twice.
        if (k != 0) return {};
    } else {
        // This must come before the prefix is built, or an unused slot would show a prefix with
        // nothing to follow.
        if (f == kNoFunction) return {};
        text = SlotPrefix(entry, k);
    }
    text += FunctionText(f, actuator.type, entry.EZ[k]);
    if (IsDimmingActuator(actuator.type)) text += DimmingDetails(f, entry, k);
    if (IsBlindActuator(actuator.type)) text += BlindDetails(f, actuator, entry, k);
    return text;
}
