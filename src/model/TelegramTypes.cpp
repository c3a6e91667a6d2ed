/*
 * Turns the numeric header fields and data types of a telegram into text for the composer and the
 * monitor. Constant maps hold the words, and most functions are one search through Lookup, which
 * answers an unknown value with an empty string. The composer functions pass that empty string on,
 * while the monitor functions replace it with an "unknown" text so that the line shows that
 * something was there. The maps are built during static initialisation, so no static initialiser
 * of another file may call these functions.
 */
#include "model/TelegramTypes.h"

#include <map>

#include "platform/Format.h"

namespace {

// Empty doubles as "not found", which only works for tables whose texts are all non-empty.
std::string Lookup(const std::map<int, const char*>& table, int value) {
    const auto it = table.find(value);
    return it == table.end() ? std::string() : std::string(it->second);
}

const std::map<int, const char*> kMessageTypeNames = {
    {MSG_ACK, "MSG_ACK"},
    {MSG_STAY_ONLINE, "MSG_STAY_ONLINE"},
    {MSG_ALLIVE, "MSG_ALLIVE"},
    {MSG_GET_OFFLINE, "MSG_GET_OFFLINE"},
    {MSG_GET_EEPROM, "MSG_GET_EEPROM"},
    {MSG_SET_EEPROM, "MSG_SET_EEPROM"},
    {MSG_GET_CRC, "MSG_GET_CRC"},
    {MSG_TIME, "MSG_TIME"},
    {MSG_DATE, "MSG_DATE"},
    {MSG_PAKET, "MSG_PAKET"},
    {MSG_KILL, "MSG_KILL"},
    {MSG_FACTORY, "MSG_FACTORY"},
    {MSG_ON, "MSG_ON"},
    {MSG_OFF, "MSG_OFF"},
    {MSG_SWITCH_ON, "MSG_SWITCH_ON"},
    {MSG_SWITCH_OFF, "MSG_SWITCH_OFF"},
    {MSG_UP_PRESSED, "MSG_UP_PRESSED"},
    {MSG_UP_RELEASED, "MSG_UP_RELEASED"},
    {MSG_DOWN_PRESSED, "MSG_DOWN_PRESSED"},
    {MSG_DOWN_RELEASED, "MSG_DOWN_RELEASED"},
    {MSG_PWM, "MSG_PWM"},
    {MSG_FORCED, "MSG_FORCED"},
    {MSG_SINGLE_ON, "MSG_SINGLE_ON"},
    {MSG_TOGGLE, "MSG_TOGGLE"},
    {MSG_VALUE, "MSG_VALUE"},
    {MSG_ZU_KALT, "MSG_ZU_KALT"},
    {MSG_ZU_WARM, "MSG_ZU_WARM"},
    {MSG_STATUS, "MSG_STATUS"},
    {MSG_STATUS_APPL, "MSG_STATUS_APPL"},
    {MSG_STATUS_REQ_APPL, "MSG_STATUS_REQ_APPL"},
};

// Kept apart from the message types because the numbers overlap: 1 is MSG_ACK there and PROZENT
// here.
const std::map<int, const char*> kDataTypeNames = {
    {NO_DATA, "NO_DATA"},
    {PROZENT, "PROZENT"},
    {DATA_TYPE_UCHAR, "DATA_TYPE_UCHAR"},
    {SSHORT_1KOMMA, "SSHORT_1KOMMA"},
    {ANSI_FLOAT, "ANSI_FLOAT"},
    {MEMORY, "MEMORY"},
    {MEMORY_REQ, "MEMORY_REQ"},
    {ALLIVE_FILTER, "ALLIVE_FILTER"},
    {USHORT_NO_KOMMA, "USHORT_NO_KOMMA"},
    {RC_DATEN, "RC_DATEN"},
    {MEMORY32, "MEMORY32"},
    {MEMORY32_REQ, "MEMORY32_REQ"},
    {DATA_TYPE_TIME, "DATA_TYPE_TIME"},
    {DATA_TYPE_DATE, "DATA_TYPE_DATE"},
    {DATA_TYPE_PAKET, "DATA_TYPE_PAKET"},
    {DATA_TYPE_UNSIGNED_LONG, "DATA_TYPE_UNSIGNED_LONG"},
    {DATA_TYPE_ULONG_1KOMMA, "DATA_TYPE_ULONG_1KOMMA"},
    {DATA_TYPE_ULONG_2KOMMA, "DATA_TYPE_ULONG_2KOMMA"},
    {DATA_TYPE_ULONG_3KOMMA, "DATA_TYPE_ULONG_3KOMMA"},
    {USHORT_1KOMMA, "USHORT_1KOMMA"},
    {USHORT_2KOMMA, "USHORT_2KOMMA"},
    {USHORT_3KOMMA, "USHORT_3KOMMA"},
    {DIMPLEX_DATEN, "DIMPLEX_DATEN"},
    {DATA_TYPE_SLONG_NO_KOMMA, "DATA_TYPE_SLONG_NO_KOMMA"},
    {DATA_TYPE_SLONG_1KOMMA, "DATA_TYPE_SLONG_1KOMMA"},
    {DATA_TYPE_SLONG_2KOMMA, "DATA_TYPE_SLONG_2KOMMA"},
    {DATA_TYPE_SLONG_3KOMMA, "DATA_TYPE_SLONG_3KOMMA"},
    {DATA_TYPE_SSHORT_NO_KOMMA, "DATA_TYPE_SSHORT_NO_KOMMA"},
    {DATA_TYPE_SSHORT_2KOMMA, "DATA_TYPE_SSHORT_2KOMMA"},
    {DATA_TYPE_SSHORT_3KOMMA, "DATA_TYPE_SSHORT_3KOMMA"},
    {ARRAY, "ARRAY"},
};

const std::map<int, const char*> kBatteryStateNames = {
    {BATTERIE_LEER, "BATTERIE_LEER"},     {BATTERIE_SCHWACH, "BATTERIE_SCHWACH"},
    {BATTERIE_MITTEL, "BATTERIE_MITTEL"}, {BATTERIE_FASTVOLL, "BATTERIE_FASTVOLL"},
    {BATTERIE_VOLL, "BATTERIE_VOLL"},     {kBatteryMainsPowered, "Netzversorgt"},
};

// Broadcast and waylist are left out, so MessageClassComposerText returns an empty string for 4
// and 5 although the monitor has words for them.
const std::map<int, const char*> kClassComposerTexts = {
    {kClassDirect, "direkt (ohne Routing)"},
    {kClassAcknowledge, "Acknowledge"},
    {kClassRouted, "geroutet"},
};

const std::map<int, const char*> kClassMonitorTexts = {
    {kClassDirect, "direkt, "},       {kClassAcknowledge, "ack, "}, {kClassRouted, "geroutet, "},
    {kClassBroadcast, "broadcast, "}, {kClassWaylist, "waylist, "},
};

// Home manager (3) and answer (5) have no entry, which makes OriginComposerText return an empty
// string for them.
const std::map<int, const char*> kOriginComposerTexts = {
    {kOriginUserEvent, "User Event"},
    {kOriginCyclic, "zyklische Nachricht"},
    {kOriginEngineeringTool, "Engineering Tool"},
};

const std::map<int, const char*> kOriginMonitorTexts = {
    {kOriginUserEvent, "user event, "},
    {kOriginCyclic, "zyklisch, "},
    {kOriginHomeManager, "home manager, "},
    {kOriginEngineeringTool, "tool, "},
    {kOriginAnswer, "answer, "},
};

// "No confirm" is a known value with an empty text, so this table must not be read through Lookup.
const std::map<int, const char*> kConfirmMonitorTexts = {
    {kConfirmNone, ""},
    {kConfirm, "confirm, "},
    {kConfirmEndToEnd, "E2E-confirm, "},
};

}  // namespace

std::string MessageTypeName(int msgType) {
    return Lookup(kMessageTypeNames, msgType);
}

std::string DataTypeName(int dataType) {
    return Lookup(kDataTypeNames, dataType);
}

std::string BatteryStateName(int state) {
    return Lookup(kBatteryStateNames, state);
}

std::string MessageClassComposerText(int msgClass) {
    return Lookup(kClassComposerTexts, msgClass);
}

std::string OriginComposerText(int origin) {
    return Lookup(kOriginComposerTexts, origin);
}

std::string MessageClassMonitorText(int msgClass) {
    const std::string text = Lookup(kClassMonitorTexts, msgClass);
    // No text in the table is empty, so an empty result can only mean an unlisted class, for
    // example 9.
    return text.empty() ? "unknown TelType, " : text;
}

std::string OriginMonitorText(int origin) {
    const std::string text = Lookup(kOriginMonitorTexts, origin);
    return text.empty() ? "unknown klasse, " : text;
}

// 0 adds nothing to the line and 1 is a request; other values are reported as unknown instead of
// being taken for a request.
std::string RequestFlagMonitorText(int requestFlag) {
    if (requestFlag == 0) return "";
    return requestFlag == 1 ? "request, " : "unknown request, ";
}

// Searches the map directly to tell kConfirmNone, which shows nothing, from an unlisted kind such
// as 3, which shows "unknown confirm, ".
std::string ConfirmKindMonitorText(int confirmKind) {
    const auto it = kConfirmMonitorTexts.find(confirmKind);
    return it == kConfirmMonitorTexts.end() ? "unknown confirm, " : it->second;
}

// The comma stands in front here, so the text is appended behind something already written.
std::string ResentFlagMonitorText(int resentFlag) {
    return resentFlag ? ", Resended" : "";
}

std::string BatteryStateMonitorText(int state) {
    // Mains power is tested first because 7 lies outside the charge levels 0..4 and is shown as a
    // word; level 3 gives "Batterie:3, ".
    if (state == kBatteryMainsPowered) return "Netzversorgt, ";
    if (state >= BATTERIE_LEER && state <= BATTERIE_VOLL) return FormatV("Batterie:%d, ", state);
    return FormatV("Batterie:%d", state);
}
