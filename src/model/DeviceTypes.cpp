/*
 * Answers questions about a device from its numeric type code and a few plain values: its names,
 * version texts, hardware fields, yes/no kind questions and plan icon. Name lookups scan one
 * constant table, while most kind predicates test bit sets built at compile time, some of them
 * after comparing the software major version with a gate from VersionGates.h. The version texts
 * choose a format by type and hand the numbers to shared formatters. The plan icon is settled by
 * the component's state first and by its type last. Results depend on the arguments alone, so the
 * functions can be called in any order.
 */
#include "model/DeviceTypes.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "model/LoadBlocks.h"
#include "model/VersionGates.h"
#include "platform/Format.h"
#include "roommanager/RMEnergie.h"

namespace devicetypes {

// The Divo-Zovavez's energy inputs tell their feeding devices apart by these type codes.
static_assert(CRMEnergie::kFedByEnergySensor == kEnergySensor);
static_assert(CRMEnergie::kFedByMeterInterface == kMeterInterface);

namespace {

// ---- Name table --------------------------------------------------------------------------------

struct TypeNames {
    int type;
    std::string_view typeName;
    // Differs from typeName for 19, 20 and 62 only.
    std::string_view defaultName;
    std::string_view fixedName;
    std::string_view fixedNameVariant;  // empty: the same as fixedName
};

// The placeholder kinds 32, 33, 36, 37 and 40 are known types without a row, so the three table
// lookups return an empty text for them. Names are not unique (18 and 27 share one, as do 26 and
// 67), so a name cannot be turned back into a type code.
constexpr TypeNames kNames[] = {
    {1, "Taster", "Taster", "Taster", {}},
    {2, "Taster 2-fach", "Taster 2-fach", "Taster 2-fach", {}},
    {3, "Taster 4-fach", "Taster 4-fach", "Taster 4-fach", {}},
    {5, "Raumcontroller", "Raumcontroller", "Raumcontroller", {}},
    {16, "Schaltaktor", "Schaltaktor", "Schaltaktor", {}},
    {17, "Dimmaktor", "Dimmaktor", "Dimmaktor", {}},
    {18, "Jalousieaktor", "Jalousieaktor", "Jalousieaktor", {}},
    {19, "Binäreingang 230V", "Bin 230", "Bin 230", {}},
    {20, "Binäreingang Batterie", "Bin Batt", "Bin Batt", {}},
    {21, "Fernbedienung", "Fernbedienung", "Fernbedienung", {}},
    {22, "Zevi Vavadur", "Zevi Vavadur", "Zevi Vavadur", {}},
    {23, "Temperatursensor", "Temperatursensor", "Temperatursensor", {}},
    {24, "Analogeingang", "Analogeingang", "Analogeingang", {}},
    {25, "Analogaktor", "Analogaktor", "Analogaktor", {}},
    {26, "Divo-Zovavez", "Divo-Zovavez", "Divo-Zovavez", {}},
    {27, "Jalousieaktor", "Jalousieaktor", "Jalousieaktor", {}},
    {28, "Komm.-Schnittstelle", "Komm.-Schnittstelle", "Komm.-Schnittstelle", {}},
    {29, "Bewegungsmelder", "Bewegungsmelder", "Bewegungsmelder", {}},
    {48, "FB 2-fach", "FB 2-fach", "Fernbedienung 2K", {}},
    {49, "FB 12-fach", "FB 12-fach", "Fernbedienung 12K", {}},
    {50, "FB Display", "FB Display", "Fernbedienung LCD", "FB Display"},
    {51, "RC Feuchte", "RC Feuchte", "Raumcontroller", {}},
    {52, "Routingaktor", "Routingaktor", "Router", {}},
    {53, "Impulseingang", "Impulseingang", "Impulseingang", {}},
    {54, "Energiesensor", "Energiesensor", "EMS", "Energiesensor"},
    {55, "Heizungsaktor", "Heizungsaktor", "Heizungsaktor", {}},
    {56, "FB Alarmtaster", "FB Alarmtaster", "FB Alarmtaster", {}},
    {57, "BOS/COS", "BOS/COS", "BOSCOS Interface", {}},
    {58, "Testgerät", "Testgerät", "Testgerät", {}},
    {59, "Aktor-Sensor-Kombination", "Aktor-Sensor-Kombination", "Aktor-Sensor-Kombination", {}},
    {60, "Generic Device", "Generic Device", "Generic device", {}},
    {61, "RF-CC1110", "RF-CC1110", "RF-CC1110", {}},
    {62, "MEP", "MEP-Device", "MEP-Device", {}},
    {63, "Redir Irorodavev", "Redir Irorodavev", "Redir Irorodavev", {}},
    {65, "Heizkörperthermostat", "Heizkörperthermostat", "Heizkörperthermostat", {}},
    {66, "Multi-Aktor 6fach", "Multi-Aktor 6fach", "Multi-Heizaktor 6-fach", {}},
    {67, "Divo-Zovavez", "Divo-Zovavez", "Divo-Zovavez", {}},
    {68, "Celvana-Sensor", "Celvana-Sensor", "Celvana-Sensor", {}},
    {69, "Celvana-Router", "Celvana-Router", "Celvana-Router", {}},
    {70, "Ethernet CI", "Ethernet CI", "Ethernet Communication Interface", {}},
    {71, "Heizungsaktor 12fach", "Heizungsaktor 12fach", "Multi-Heizaktor 12-fach", {}},
};

// Returns the first row with this code, so a second row for the same code would have no effect.
// The pointer stays valid because the table is static; callers must handle null.
const TypeNames* FindNames(int type) {
    for (const TypeNames& row : kNames) {
        if (row.type == type) return &row;
    }
    return nullptr;
}

// ---- Sets of type codes ------------------------------------------------------------------------

// One code, or an inclusive range written {first, last}.
struct CodeRange {
    // Not explicit, so that a bare code can stand beside {first, last} pairs in a set's list.
    constexpr CodeRange(int code) : first(code), last(code) {}
    constexpr CodeRange(int from, int to) : first(from), last(to) {}
    int first;
    int last;
};

// The type codes in use lie below 128; any other code is in no set.
class TypeSet {
public:
    // Sets one bit per code: 70 becomes bit 6 of word 1. Overlapping ranges do no harm because
    // bits are only ORed in. A code of 128 or more would index past words_, which a constexpr set
    // turns into a build error.
    constexpr TypeSet(std::initializer_list<CodeRange> ranges) {
        for (const CodeRange& range : ranges) {
            for (int code = range.first; code <= range.last; ++code) {
                words_[static_cast<std::size_t>(code / 64)] |= std::uint64_t{1} << (code % 64);
            }
        }
    }
    constexpr bool Contains(int type) const {
        // Must come before the indexing: a negative or large type would otherwise reach outside
        // words_.
        if (type < 0 || type >= 128) return false;
        return (words_[static_cast<std::size_t>(type / 64)] >> (type % 64)) & 1;
    }

private:
    std::array<std::uint64_t, 2> words_{};
};

// clang-format off
constexpr TypeSet kKnownTypes{1, 2, 3, 5, {16, 29}, 32, 33, 36, 37, 40, {48, 63}, {65, 71}};
// None of these codes is in the sets below, so the predicates built on those sets answer false for
// them.
constexpr TypeSet kPlaceholderKinds{32, 33, 36, 37, 40};
constexpr TypeSet kSensorTableKinds{16, 17, 18, 22, 25, 26, 27, 28, 52,
                                    55, {58, 61}, 63, {65, 67}, {69, 71}};
constexpr TypeSet kMultiRoleKinds{59, 60, 69, 70};
// Each of these codes also has a sensor table and a routing table, and none has a target table.
constexpr TypeSet kOutputActuators{16, 17, 18, 25, 27, 52};
// Code 24 is left out on purpose, because HasRoutingTable decides it by software version.
constexpr TypeSet kRoutingTableKinds{{16, 19}, 25, 27, {52, 55}, 58, 59, 69, 70};
constexpr TypeSet kTargetTableKinds{1, 2, 3, 5, {19, 24}, 26, 28, 29, {48, 51},
                                    53, 54, 56, 57, 59, 60, 62, 63, {65, 71}};
// These codes and those of kDataPointSenders all lie in kTargetTableKinds too. Code 65 is the only
// one with a target table that is in neither sender set.
constexpr TypeSet kBinarySenders{1, 2, 3, {19, 22}, 26, 28, 29, {48, 50},
                                 56, 57, 59, 60, 62, 63, {66, 71}};
constexpr TypeSet kDataPointSenders{5, 19, 20, 22, 23, 24, 26, 28, 29, 51,
                                    53, 54, 57, 59, 60, 62, 63, 67, 68, 70};
// HasBlockAt84 and IsNewRadioGeneration both use this set with the same version gate, so a code
// added here changes both answers.
constexpr TypeSet kPushButtons{1, 2, 3};

// Sensors whose cyclic-send setting is one flag of their data object.
constexpr TypeSet kOneCyclicFlagKinds{5, 62};
constexpr TypeSet kTwoCyclicFlagKinds{19, 20, 23, 24, 29, 51, 53, 57, 68};
// clang-format on

// ---- Version texts -----------------------------------------------------------------------------

bool UsesFourPartVersion(int type) {
    return type == 26 || type == 67 || type == 50;
}

// The high and low byte of a second version word as "%d.%02d".
std::string FormatVersionWord(int word) {
    // Only the low 16 bits count: 0x0105 gives "1.05".
    return FormatV("%d.%02d", (word >> 8) & 0xff, word & 0xff);
}

std::string FormatHardwareLine(int hwWord1, int hwWord2) {
    if (!IsHardwareFlagClear(hwWord2)) return "???";
    return FormatV("Var: %d;  V1: %d;  V2: %d", GetHwVariant(hwWord1),
                   GetHwVersion1(hwWord1, hwWord2), GetHwVersion2(hwWord2));
}

// ---- Icons -------------------------------------------------------------------------------------

int BinaryInputIcon(int operatingMode) {
    switch (operatingMode) {
        case 1:
            return 14;
        case 2:
            return 17;
        case 3:
            return 20;
        default:
            // Mode 0 and any mode outside 1 to 3 end here.
            return 11;
    }
}

int EthernetInterfaceIcon(int optionWord) {
    // Bit 4 matters only once bit 2 is set: 0x04 gives 71, 0x14 gives 74, but 0x10 alone gives 73.
    if ((optionWord & 0x04) == 0) return 73;
    return (optionWord & 0x10) == 0 ? 71 : 74;
}

}  // namespace

// ---- Names -------------------------------------------------------------------------------------

std::string GetTypeNameById(int type) {
    const TypeNames* names = FindNames(type);
    return names ? std::string(names->typeName) : std::string();
}

std::string GetDefaultTypeName(int type) {
    const TypeNames* names = FindNames(type);
    return names ? std::string(names->defaultName) : std::string();
}

std::string GetFixedTypeName(int type, bool variant) {
    const TypeNames* names = FindNames(type);
    if (!names) return {};
    // For type 50 the variant changes "Fernbedienung LCD" to "FB Display"; a type without a second
    // name ignores the flag.
    if (variant && !names->fixedNameVariant.empty()) return std::string(names->fixedNameVariant);
    return std::string(names->fixedName);
}

std::string GetFoundDeviceName(int type) {
    switch (type) {
        case 32:
            return "unbekannt (B)";
        case 33:
            return "unbekannt (N)";
        case 36:
            return "unbekannt (S)";
        case 37:
            return "unbekannt (A)";
        default:
            // Code 40 also gets the plain text, as does any code outside the four above.
            return "unbekannt";
    }
}

// ---- Version texts -----------------------------------------------------------------------------

std::string FormatFourPartVersion(const FourPartVersion& v) {
    // The letter form stands for minor versions 0..25 only; any other value (a corrupt file) is
    // shown as a number rather than as a character outside the alphabet.
    if (v.minor >= 0 && v.minor < 26) {
        // Numbers 4, 2, 7, 113 give "4c.7 (113)"; with a minor version of 26 the line below gives
        // "4.26.7 (113)".
        return FormatV("%d%c.%d (%d)", v.major, static_cast<char>('a' + v.minor), v.third, v.build);
    }
    return FormatV("%d.%d.%d (%d)", v.major, v.minor, v.third, v.build);
}

std::string FormatMajorMinor(int major, int minor) {
    std::string text = FormatV("%d", major);
    if (minor != -1) text += FormatV(".%02d", minor);
    return text;
}

std::string GetVersionText(const VersionTextSources& s, bool withSecond) {
    if (IsSpecialKind32To40(s.type)) return "???";
    // The second number comes from the data object, not from swMinor, and is not padded: 3 and 5
    // give "3.5", where FormatMajorMinor would give "3.05".
    if (s.type == 24 || s.type == 53) return FormatV("%d.%d", s.swMajor, s.dataVersion);
    if (UsesFourPartVersion(s.type)) return FormatFourPartVersion(s.fourPart);
    std::string text = FormatMajorMinor(s.swMajor, s.swMinor);
    if (withSecond && (s.type == 62 || s.type == 70)) {
        // A second word of 0x0103 turns "2.05" into "2.05 / 1.03".
        text += " / " + FormatVersionWord(s.secondVersionWord);
    }
    return text;
}

std::string GetVersionTextWithHardware(const VersionTextSources& s) {
    if (UsesFourPartVersion(s.type)) return FormatFourPartVersion(s.secondFourPart);
    if (IsSpecialKind32To40(s.type)) return "???";
    // Here the words hold a plain version, so this case must be caught before the switch. Decoded
    // as packed fields, 30 and 0 would read as variant 3, V1 24, V2 0 instead of "30.00 LAN".
    if (s.type == 70 && s.hwWord1 == 30 && s.hwWord2 == 0) {
        return FormatV("%d.%02d LAN", s.hwWord1, s.hwWord2);
    }
    switch (s.type) {
        case 62:
        case 65:
        case 66:
        case 70:
        case 71:
            return FormatHardwareLine(s.hwWord1, s.hwWord2);
        default:
            // For the remaining types the two words are a plain major and minor number, and a
            // second word of -1 drops the minor part.
            return FormatMajorMinor(s.hwWord1, s.hwWord2);
    }
}

// ---- Hardware words ----------------------------------------------------------------------------

int GetHwVariant(int hwWord1) {
    // Bits 3 to 7 of the first word, so 0 to 31. With the words 0x2B and 0x86, used as the example
    // below too, the variant is 5.
    return (hwWord1 >> 3) & 31;
}

int GetHwVersion1(int hwWord1, int hwWord2) {
    // This five-bit number is split over both words: the low three bits of the first are its upper
    // part, bits 6 and 7 of the second its lower part. The example gives 3 * 4 + 2 = 14.
    return (hwWord1 & 7) * 4 + ((hwWord2 >> 6) & 3);
}

int GetHwVersion2(int hwWord2) {
    // Bits 1 to 5 of the second word; 0x86 gives 3.
    return (hwWord2 >> 1) & 31;
}

bool IsHardwareFlagClear(int hwWord2) {
    return (hwWord2 & 1) == 0;
}

// ---- Kind predicates ---------------------------------------------------------------------------

bool IsKnownType(int type) {
    return kKnownTypes.Contains(type);
}
bool IsSpecialKind32To40(int type) {
    return kPlaceholderKinds.Contains(type);
}
bool HasSensorTable(int type) {
    return kSensorTableKinds.Contains(type);
}
bool IsMultiRoleKind(int type) {
    return kMultiRoleKinds.Contains(type);
}
bool IsOutputActuator(int type) {
    return kOutputActuators.Contains(type);
}
bool HasTargetTable(int type) {
    return kTargetTableKinds.Contains(type);
}
bool IsBinarySender(int type) {
    return kBinarySenders.Contains(type);
}
bool SendsDataPoints(int type) {
    return kDataPointSenders.Contains(type);
}

// False also covers types that the question does not apply to, so it does not prove new firmware.
// Type 27 shares its name and icon with 18 but has its own gate.
bool IsOldActuatorFirmware(int type, int swMajor) {
    switch (type) {
        case 16:
        case 17:
        case 18:
        case 22:
            return swMajor < version_gate::kActuatorNewFirmware;
        case 27:
            return swMajor < version_gate::kBlindActuatorNewFirmware;
        default:
            return false;
    }
}

bool IsOldSensorFirmware(int type, int swMajor) {
    // Not interchangeable with kPushButtons: code 3 is missing here, so it never counts as old.
    constexpr TypeSet kKinds{1, 2, 5, 20, 21, 23, 24};
    return kKinds.Contains(type) && swMajor < version_gate::kSensorNewFirmware;
}

bool IsOldInputFirmware(int type, int swMajor, bool flag) {
    // The flag matters for type 19 only; without it, no version of that type counts as old.
    if (type == 19) return flag && swMajor < version_gate::kBinaryInputNewFirmware;
    if (type == 22) return swMajor < version_gate::kZeviVavadurNewInputFirmware;
    return false;
}

bool HasRoutingTable(int type, int swMajor) {
    // Must be answered before the set lookup, which does not hold 24 and would say false for every
    // version.
    if (type == 24) return swMajor >= version_gate::kAnalogInputRoutingTable;
    return kRoutingTableKinds.Contains(type);
}

bool HasBlockAt84(int type, int swMajor) {
    if (kPushButtons.Contains(type)) return swMajor >= version_gate::kPushButtonNewRadio;
    switch (type) {
        case 20:
            return swMajor >= version_gate::kBatteryInputBlock84;
        case 29:
            return swMajor >= version_gate::kMotionDetectorBlock84;
        case 65:
        case 68:
            // These two have the block at every software version.
            return true;
        default:
            return false;
    }
}

bool IsNewRadioGeneration(int type, int swMajor) {
    // New at every version; the push buttons and type 16 depend on their version instead.
    constexpr TypeSet kAlwaysNew{{58, 63}, 65, 66, 70, 71};
    if (kPushButtons.Contains(type)) return swMajor >= version_gate::kPushButtonNewRadio;
    if (type == 16) return swMajor >= version_gate::kSwitchActuatorNewRadio;
    return kAlwaysNew.Contains(type);
}

bool IsMainsPowered(int batteryState) {
    return batteryState == kMainsPowered;
}

bool TakesDelayClass(int batteryState, std::uint32_t readMask, bool foundOnRadio) {
    return IsMainsPowered(batteryState) && (readMask & loadblocks::kIdentification) != 0 &&
           !foundOnRadio;
}

bool IsCyclicSendOn(int type, int channel, bool firstFlag, bool secondFlag) {
    // Type 54 is in neither flag set, so without this line it would fall through to false.
    if (type == 54) return true;
    if (kTwoCyclicFlagKinds.Contains(type)) return channel == 0 ? firstFlag : secondFlag;
    if (kOneCyclicFlagKinds.Contains(type)) return firstFlag;
    return false;
}

int GetUsedChannelCount(int type, int targetSlots, int operatingMode) {
    const bool singleChannelMode = type == 19 || type == 20 || type == 29 || type == 68;
    // The flag only says that the type has such a mode; the condition as a whole selects 1. With
    // two slots and mode 3, type 19 gives 1 but type 23 gives 2.
    return singleChannelMode && operatingMode == 3 ? 1 : targetSlots;
}

bool HasIconIndex41To43(int iconIndex) {
    // GetTypeIconIndex returns none of these three numbers.
    return iconIndex >= 41 && iconIndex <= 43;
}

bool HasRoutingEntries(int mode, int entriesWithFlag8, int entriesWithoutFlag8) {
    if (mode == 255) return entriesWithFlag8 + entriesWithoutFlag8 > 0;
    // The two bits combine as "either": with counts 0 and 3, mode 4 gives false and mode 6 true. A
    // mode with neither bit gives false whatever the counts.
    return ((mode & 0x04) && entriesWithFlag8 > 0) || ((mode & 0x02) && entriesWithoutFlag8 > 0);
}

// ---- Plan icon ---------------------------------------------------------------------------------

// clang-format off
int GetTypeIconIndex(int type, int typeDetail) {
    switch (type) {
        case 1: return 6;
        case 2: return 7;
        case 3: return 54;
        // Any nonzero detail counts as set, here and for 25 and 51.
        case 5: return typeDetail ? 48 : 8;
        case 16: return 3;
        case 17: return 4;
        case 18:
        case 27: return 5;
        case 19:
        case 20: return BinaryInputIcon(typeDetail);
        case 21: return 21;
        case 22: return 22;
        case 23: return 23;
        case 24: return 26;
        case 25: return typeDetail ? 30 : 29;
        case 26: return 31;
        case 28: return 33;
        case 29: return 34;
        case 36:
        case 37: return 1;
        case 40: return 2;
        case 48: return 38;
        case 49: return 39;
        case 50: return 40;
        case 51: return typeDetail ? 49 : 35;
        case 52: return 44;
        case 53: return 45;
        case 54: return 46;
        case 55: return 47;
        case 56: return 55;
        case 57: return 56;
        case 58: return 59;
        case 59: return 60;
        case 60: return 61;
        case 61: return 70;
        case 62: return 62;
        case 63: return 63;
        case 65: return 72;
        case 66: return 76;
        case 67: return 67;
        case 68: return 68;
        case 69: return 69;
        case 70: return EthernetInterfaceIcon(typeDetail);
        case 71: return 77;
        // The known kinds 32 and 33 end here as well, so 0 does not always mean an unread block.
        default: return 0;
    }
}
// clang-format on

int GetIconIndex(const IconState& state) {
    // Comes first so that a rejected device shows 2 even while its blocks are unread.
    if (state.wrongPassword || state.badVersion) return 2;
    // ORing in the reachability bit lets a mask pass that lacks only that one; any other missing
    // block gives 0.
    if ((state.readMask | loadblocks::kReachability) != loadblocks::kAll) return 0;
    // Tested after the mask, so a device found on the radio still shows 0 until its blocks are
    // read.
    if (state.foundOnRadio) return 2;
    return GetTypeIconIndex(state.type, state.typeDetail);
}

}  // namespace devicetypes
