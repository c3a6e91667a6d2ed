/*
 * Builds the texts shown about a device: the outcome of a version check, a technical listing of
 * its tables and the warning before a deletion. The listing runs from BuildDeviceInfoText through
 * InfoText, which turns stored ids into names with the lookup the caller supplies. The warning is
 * joined from string-table entries picked by the bits of a consequences value, and
 * AskDeleteDevices puts it to the user. Nothing here changes a device; the functions read it and
 * return new strings.
 */
#include "model/DeviceInfoTexts.h"

#include "model/Comp.h"
#include "model/DeviceActionTextIds.h"
#include "model/ZinkoDoc.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"

std::string VersionCheckText(int result, const std::string& version) {
    // The result is added to a string number below, so it must stay in range: a 5 would fetch
    // 47816, the message for a successful load. Anything outside gives an empty text.
    if (result < kVersionNotCheckedNoGateway || result > kVersionNotCheckedVirtual) return {};
    const std::string& pattern = LoadString(device_text::kVersionCheck + result);
    // Only this text takes the version; the others are returned as they stand.
    return result == kVersionChanged ? Format(pattern, version) : pattern;
}

// --- information text ---------------------------------------------------------------------------

namespace {

constexpr std::uint32_t kEmptySlot = CTargetEntry::kFlagEmpty;
// Marks of a sensor entry, in the order they are shown.
struct SensorMark {
    std::uint32_t flag;
    char letter;
};
// The array order is the order of the letters: an entry that is in a group and resends shows "
// (GR)".
constexpr SensorMark kSensorMarks[] = {{CSensorEntry::kFlagInGroup, 'G'},
                                       {CSensorEntry::kFlagGroupMaster, 'M'},
                                       {CSensorEntry::kFlagResender, 'R'}};

class InfoText {
public:
    // Keeps references only, so component and lookup must outlive this object.
    InfoText(const CComp& comp, const PlanCompLookup& planComp)
        : comp_(comp), planComp_(planComp) {}

    std::string Targets() const;
    std::string Sensors() const;
    std::string Routing() const;

private:
    // Id 0 means no device and is not looked up. The result can be null, and both name helpers
    // then use their substitute.
    const CComp* Find(std::uint32_t id) const { return id != 0 ? planComp_(id) : nullptr; }
    // Names of ids the plan does not hold: "---" in target lines, the hexadecimal id elsewhere.
    std::string TargetName(std::uint32_t id) const {
        const CComp* c = Find(id);
        return c ? c->GetName() : "---";
    }
    std::string Name(std::uint32_t id) const {
        const CComp* c = Find(id);
        return c ? c->GetName() : FormatV("%x", id);
    }

    const CComp& comp_;
    const PlanCompLookup& planComp_;
};

std::string InfoText::Targets() const {
    std::string t = "Targets:\n";
    for (std::size_t i = 0; i < comp_.targetEntries.size(); ++i) {
        const CTargetEntry& e = *comp_.targetEntries[i];
        // Skipped entries still advance the index, so the channel number printed is the position
        // in the table.
        if (e.AdressNext == 0 && e.AdressTarget == 0) continue;
        const int channel = static_cast<int>(e.ChannelTarget);
        // An entry marked empty that still holds an address is listed, but indented by three
        // blanks. The channel is described twice: for this device and for the target.
        t += FormatV("%sChannel %d%s: Next=%s, Target=%s (%d%s), Status=0x%02x\n",
                     (e.Flags & kEmptySlot) ? "   " : "", static_cast<int>(i),
                     CZinkoDoc::DescribeChannel(&comp_, channel).c_str(),
                     TargetName(e.AdressNext).c_str(), TargetName(e.AdressTarget).c_str(), channel,
                     CZinkoDoc::DescribeChannel(Find(e.AdressTarget), channel).c_str(), e.Flags);
    }
    return t + "\n";
}

std::string SensorMarks(std::uint32_t flags) {
    std::string letters;
    for (const SensorMark& mark : kSensorMarks) {
        if (flags & mark.flag) letters += mark.letter;
    }
    return letters.empty() ? letters : " (" + letters + ")";
}

std::string InfoText::Sensors() const {
    std::string t = "Sensors:\n";
    for (const auto& entry : comp_.sensorEntries) {
        const CSensorEntry& e = *entry;
        const int sensorChannel = static_cast<int>(e.ChannelSensor);
        const int actuatorChannel = static_cast<int>(e.ChannelAktor);
        // Each channel is described by the device it belongs to: the sensor channel by the sender,
        // the actuator channel by this device.
        t += FormatV(
            "Sensor=%s (%d%s), Status=0x%04x%s, F1=%d, F2=%d, F3=%d, F4=%d, "
            "ChannelAktor=%d%s\n",
            Name(e.Adress).c_str(), sensorChannel,
            CZinkoDoc::DescribeChannel(Find(e.Adress), sensorChannel).c_str(), e.Flags,
            SensorMarks(e.Flags).c_str(), e.Funktion[0], e.Funktion[1], e.Funktion[2],
            e.Funktion[3], actuatorChannel,
            CZinkoDoc::DescribeChannel(&comp_, actuatorChannel).c_str());
    }
    return t + "\n";
}

std::string InfoText::Routing() const {
    std::string t = "Routing:\n";
    for (const auto& entry : comp_.routingEntries) {
        const CRoutingEntry& e = *entry;
        t += FormatV("%s (%d) => %s, Next=%s, Status=0x%02x\n", Name(e.AdressFirst).c_str(),
                     static_cast<int>(e.ChannelFirst), Name(e.AdressLast).c_str(),
                     Name(e.AdressNext).c_str(), e.Flags);
    }
    // Unlike the two lists above, the routing list gets no blank line of its own: the mask lines
    // that follow start with one.
    return t;
}

}  // namespace

std::string BuildDeviceInfoText(const CComp& comp, const PlanCompLookup& planComp, int planIndex,
                                int projectIndex) {
    const InfoText info(comp, planComp);
    std::string t;
    // A device that has a table without entries still gets the heading, so an empty table differs
    // from a missing one.
    if (comp.HasTargetTable()) t += info.Targets();
    if (comp.HasSensorTable()) t += info.Sensors();
    if (comp.HasRoutingTable()) t += info.Routing();
    t += FormatV("\nModified:0x%08x \nValid:0x%08x", comp.pendingMask, comp.readMask);
    t += FormatV("\n\nCompIndex=%d,%d\n", planIndex, projectIndex);
    return t;
}

// --- delete warning -----------------------------------------------------------------------------

namespace {

constexpr int kConnectionsBit = 1;
constexpr int kRoutingEntriesBit = 2;
constexpr int kRouterBit = 4;
constexpr int kManualRouterBit = 0x20;

// The router line that applies: the manual routing says most, a plain router more than entries.
int RouterLine(int consequences) {
    // Only one line is used, and the order of the tests sets the priority: bits 2 and 4 together
    // give the router line, not the one for routing entries.
    if (consequences & kManualRouterBit) return device_text::kDeleteManualRouter;
    if (consequences & kRouterBit) return device_text::kDeleteRouter;
    if (consequences & kRoutingEntriesBit) return device_text::kDeleteRoutingEntries;
    return 0;
}

}  // namespace

// A null component means several devices, which selects the plural texts and a heading without a
// name. With null and consequences 5 the strings are 47821, 47823, 47827 and 47831.
std::string DeleteWarningText(const CComp* comp, int consequences) {
    const int plural = comp ? 0 : 1;
    std::string t = comp ? Format(LoadString(device_text::kDeleteHead), comp->GetName())
                         : LoadString(device_text::kDeleteHead + plural);
    if (consequences & kConnectionsBit) t += LoadString(device_text::kDeleteConnections + plural);
    // A line of 0 means no routing consequence and must be tested before the plural is added, or
    // string 1 would be loaded.
    if (const int line = RouterLine(consequences)) t += LoadString(line + plural);
    return t + LoadString(device_text::kDeleteQuestion + plural);
}

bool AskDeleteDevices(Ui& ui, const CComp* comp, int consequences) {
    const std::string caption = comp ? comp->GetName() : std::string();
    // Only an explicit Yes returns true; any other answer counts as a refusal.
    return ui.CaptionedMessageBox(caption, 0, DeleteWarningText(comp, consequences),
                                  MB_YESNO | MB_ICONQUESTION) == IDYES;
}
