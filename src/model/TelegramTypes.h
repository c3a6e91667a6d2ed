#pragma once
// The values of a radio telegram's header fields and data-type byte, with the protocol's names
// and the words the telegram composer and the message monitor show for them.

#include <cstdint>
#include <string>

// Message types: the 16-bit header word. Receivers accept any value; these are the named ones.
enum MessageType : int {
    MSG_ACK = 1,
    MSG_STAY_ONLINE = 9,
    MSG_ALLIVE = 17,
    MSG_GET_OFFLINE = 24,
    MSG_GET_EEPROM = 48,
    MSG_SET_EEPROM = 49,
    MSG_GET_CRC = 50,
    MSG_TIME = 55,
    MSG_DATE = 56,
    MSG_PAKET = 57,
    MSG_KILL = 67,
    MSG_FACTORY = 68,
    MSG_ON = 80,
    MSG_OFF = 81,
    MSG_SWITCH_ON = 82,
    MSG_SWITCH_OFF = 83,
    MSG_UP_PRESSED = 84,
    MSG_UP_RELEASED = 85,
    MSG_DOWN_PRESSED = 86,
    MSG_DOWN_RELEASED = 87,
    MSG_PWM = 89,
    MSG_FORCED = 90,
    MSG_SINGLE_ON = 91,
    MSG_TOGGLE = 97,
    MSG_VALUE = 98,
    MSG_ZU_KALT = 99,
    MSG_ZU_WARM = 100,
    MSG_STATUS = 112,
    MSG_STATUS_APPL = 113,
    MSG_STATUS_REQ_APPL = 114,
};

// Marks a raw gateway notice kept in a message; never travels on the radio.
constexpr int kGatewayNoticeMsgType = 0xFFF0;

// Data types: the byte that fixes the payload's length. 9, 10, 24, 25, 53, 54, 55 and 56 have
// payload lengths but no name.
enum DataType : int {
    NO_DATA = 0,
    PROZENT = 1,
    DATA_TYPE_UCHAR = 2,
    SSHORT_1KOMMA = 3,
    ANSI_FLOAT = 4,
    MEMORY = 6,
    MEMORY_REQ = 7,
    ALLIVE_FILTER = 12,
    USHORT_NO_KOMMA = 13,
    RC_DATEN = 23,
    MEMORY32 = 26,
    MEMORY32_REQ = 27,
    DATA_TYPE_TIME = 30,
    DATA_TYPE_DATE = 31,
    DATA_TYPE_PAKET = 32,
    DATA_TYPE_UNSIGNED_LONG = 37,
    DATA_TYPE_ULONG_1KOMMA = 38,
    DATA_TYPE_ULONG_2KOMMA = 39,
    DATA_TYPE_ULONG_3KOMMA = 40,
    USHORT_1KOMMA = 41,
    USHORT_2KOMMA = 42,
    USHORT_3KOMMA = 43,
    DIMPLEX_DATEN = 45,
    DATA_TYPE_SLONG_NO_KOMMA = 46,
    DATA_TYPE_SLONG_1KOMMA = 47,
    DATA_TYPE_SLONG_2KOMMA = 48,
    DATA_TYPE_SLONG_3KOMMA = 49,
    DATA_TYPE_SSHORT_NO_KOMMA = 50,
    DATA_TYPE_SSHORT_2KOMMA = 51,
    DATA_TYPE_SSHORT_3KOMMA = 52,
    ARRAY = 240,
};

// Message classes (bits 4-7 of header byte 3).
enum MessageClass : int {
    kClassDirect = 1,
    kClassAcknowledge = 2,
    kClassRouted = 3,
    kClassBroadcast = 4,  // carries a 16-bit routed value and a hop list
    kClassWaylist = 5,    // carries serials up to the CRC
};

// Origins (bits 5-7 of header byte 4). Origin 0 is an event a user caused at the device.
enum MessageOrigin : int {
    kOriginUserEvent = 0,
    kOriginCyclic = 1,
    kOriginHomeManager = 3,
    kOriginEngineeringTool = 4,  // the tool's own requests
    kOriginAnswer = 5,
};

// Confirm kinds (bits 1-2 of header byte 4).
enum ConfirmKind : int {
    kConfirmNone = 0,
    kConfirm = 1,
    kConfirmEndToEnd = 2,
};

// Battery states (bits 0-2 of header byte 5; also a component's battery state). 5 and 6 have no
// name; a component takes whatever a telegram carries.
enum BatteryState : int {
    BATTERIE_LEER = 0,
    BATTERIE_SCHWACH = 1,
    BATTERIE_MITTEL = 2,
    BATTERIE_FASTVOLL = 3,
    BATTERIE_VOLL = 4,
    kBatteryMainsPowered = 7,
};

// Gateway frame markers and the frame types that carry telegrams and notices.
constexpr std::uint8_t kFrameStart = 0x5A;
constexpr std::uint8_t kFrameEnd = 0xA5;
enum GatewayFrameType : int {
    kFrameInfoNotice = 2,
    kFrameReceivedTelegram = 3,
    kFrameQualityReport = 49,
    kFrameBatteryStatus = 54,
    kFrameSendTelegram = 0x1B,
};

// The protocol's name of a message type or data type; empty for unnamed values.
std::string MessageTypeName(int msgType);
std::string DataTypeName(int dataType);
// The name of a battery state: the protocol name, "Netzversorgt" for 7, else empty.
std::string BatteryStateName(int state);

// The telegram composer's words for a class or an origin; empty where it offers none.
std::string MessageClassComposerText(int msgClass);
std::string OriginComposerText(int origin);

// The message monitor's words, each with its trailing separator.
std::string MessageClassMonitorText(int msgClass);
std::string OriginMonitorText(int origin);
std::string RequestFlagMonitorText(int requestFlag);
std::string ConfirmKindMonitorText(int confirmKind);
std::string ResentFlagMonitorText(int resentFlag);
std::string BatteryStateMonitorText(int state);
