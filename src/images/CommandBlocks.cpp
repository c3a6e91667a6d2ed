#include "images/CommandBlocks.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <tuple>
#include <vector>

#include "images/ParameterImage.h"
#include "model/Comp.h"
#include "model/DeviceTypes.h"
#include "model/LoadBlocks.h"
#include "model/RfSettings.h"

namespace {

using CommandBytes = std::vector<std::uint8_t>;

// The device's memory image as a load builds it before it writes any block.
CommandBytes BuiltImageOf(const ProgramServices& services, const CComp& comp) {
    CComp copy(comp);
    copy.pendingMask = 0;
    ApplyLoadRules(services, copy);
    BuildParameterImage(services, copy);
    return std::move(copy.parameterImage);
}

// Whether the bytes of the range differ; a range either image does not hold counts as differing
// when the other holds it.
bool CommandRangeDiffers(const CommandBytes& before, const CommandBytes& after, std::size_t at,
                         std::size_t length) {
    const bool inBefore = at <= before.size() && length <= before.size() - at;
    const bool inAfter = at <= after.size() && length <= after.size() - at;
    if (!inBefore || !inAfter) return inBefore != inAfter;
    const auto from = static_cast<std::ptrdiff_t>(at);
    return !std::equal(before.begin() + from,
                       before.begin() + from + static_cast<std::ptrdiff_t>(length),
                       after.begin() + from);
}

struct CommandSides {
    const CComp& before;
    const CComp& after;
    const CommandBytes& imageBefore;
    const CommandBytes& imageAfter;
};

bool AnyKind(const CComp&) {
    return true;
}

bool IsEthernetInterface(const CComp& comp) {
    return comp.type == devicetypes::kEthernetCi;
}

// Block 8 writes the transceiver's registers from the image (177, 30 bytes).
bool RadioRegistersChanged(const CommandSides& s) {
    return CommandRangeDiffers(s.imageBefore, s.imageAfter, rfsettings::kRegisterAddress,
                               RfTransceiverSettings::kRegisters);
}

// Block 9 writes the firmware settings (84, 8 bytes) and, where the device has them, its battery
// thresholds (216, 4 bytes).
bool RadioParametersChanged(const CommandSides& s) {
    constexpr std::size_t kFirmwareLength = std::tuple_size_v<
        decltype(RfTransceiverSettings::firmwareParameters)>;
    constexpr std::size_t kThresholdLength = std::tuple_size_v<
        decltype(RfTransceiverSettings::batteryThresholds)>;
    if (CommandRangeDiffers(s.imageBefore, s.imageAfter, rfsettings::kFirmwareAddress,
                            kFirmwareLength)) {
        return true;
    }
    return s.after.HasBlockAt84() &&
           CommandRangeDiffers(s.imageBefore, s.imageAfter, rfsettings::kThresholdAddress,
                               kThresholdLength);
}

// The interface's own entry in the project's list of interfaces: its addresses and flags (the
// address-type bit is the project's, not the interface's).
bool InterfaceEntryChanged(const CommandSides& s) {
    const CEthernetCI& before = s.before.ethernetCI;
    const CEthernetCI& after = s.after.ethernetCI;
    return before.ipAddress != after.ipAddress || before.ipv6Address != after.ipv6Address ||
           (before.flags & ~1) != (after.flags & ~1);
}

struct CommandBlock {
    std::uint32_t block;
    bool (*kindHasIt)(const CComp& comp);
    bool (*changed)(const CommandSides& sides);
};

constexpr CommandBlock kCommandBlocks[] = {
    {loadblocks::kRadioRegisters, AnyKind, RadioRegistersChanged},
    {loadblocks::kRadioParameters, AnyKind, RadioParametersChanged},
    {loadblocks::kDataPointList, IsEthernetInterface, InterfaceEntryChanged},
};

}  // namespace

std::uint32_t CommandBlocksChanged(const ProgramServices& services, const CComp& before,
                                   const CComp& after) {
    const CommandBytes imageBefore = BuiltImageOf(services, before);
    const CommandBytes imageAfter = BuiltImageOf(services, after);
    const CommandSides sides{before, after, imageBefore, imageAfter};
    std::uint32_t changed = 0;
    for (const CommandBlock& entry : kCommandBlocks) {
        if (entry.kindHasIt(after) && entry.changed(sides)) changed |= entry.block;
    }
    return changed;
}
