/*
 * Turns a logged message into the text and colour of the monitor's message cell.
 * MonitorMessageText picks raw bytes, header fields or the decoded form; gateway notices branch
 * off to texts of their own, and invalid telegrams are shown as bytes in every format. The decoded
 * form joins a label chosen by message type, a payload text chosen by the sender's device type,
 * the addresses, and a tail chosen by message type. The payload step runs after the label step
 * because it may replace the label. MonitorTimeDifference stands apart and compares two entries.
 */
#include "comm/MonitorText.h"

#include <cstdlib>
#include <cstring>
#include <map>

#include "comm/MonitorStringIds.h"
#include "comm/SecretMemory.h"
#include "model/DeviceTypes.h"
#include "model/Msg.h"
#include "model/RoutingRecords.h"
#include "model/TelegramTypes.h"
#include "model/ZinkoDoc.h"
#include "platform/Decimal.h"
#include "platform/Format.h"
#include "platform/StringTable.h"

namespace {

// A value in tenths or halves as the monitor shows it ("21,5").
std::string OneDecimal(double value) {
    return DecimalText(value, 1);
}

// --- bounded payload reads (0 beyond the bytes there) ---

unsigned U8(const CMsg& m, std::size_t i) {
    return m.GetPayloadByte(i);
}
// The low byte comes first: payload bytes 34 12 give 0x1234. All wider reads go through U8, so a
// short payload yields zeros for the missing part.
unsigned U16(const CMsg& m, std::size_t i) {
    return U8(m, i) | U8(m, i + 1) << 8;
}
int S16(const CMsg& m, std::size_t i) {
    // The narrowing to 16 bits brings in the sign: bytes F6 FF read as 65526 and become -10, which
    // Tenths turns into -1.0.
    return static_cast<std::int16_t>(U16(m, i));
}
std::uint32_t U32(const CMsg& m, std::size_t i) {
    // The low word comes first as well: bytes 01 00 02 00 give 0x00020001.
    return U16(m, i) | static_cast<std::uint32_t>(U16(m, i + 2)) << 16;
}
std::int32_t S32(const CMsg& m, std::size_t i) {
    return static_cast<std::int32_t>(U32(m, i));
}
float Float32(const CMsg& m, std::size_t i) {
    const std::uint32_t bits = U32(m, i);
    float value = 0;
    // Copies the bit pattern instead of converting the number: bytes 00 00 80 3F become 1.0. A
    // pointer cast would break the aliasing rules.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
double Tenths(int value) {
    return value * 0.1;
}

constexpr MonitorColour kTeal{0, 128, 128};
constexpr MonitorColour kNavy{0, 0, 128};
constexpr MonitorColour kGreen{0, 128, 0};
constexpr MonitorColour kRed{255, 0, 0};
constexpr MonitorColour kMagenta{255, 0, 255};

constexpr int kMsgSetTarget = 10;
constexpr int kMsgPickway = 11;
constexpr int kMsgAskRssi = 18;
constexpr int kMsgClearRssi = 19;
constexpr int kMsgRssiSelective = 20;
constexpr int kMsgE2eAck = 51;
constexpr int kMsgBlindCommand = 101;
constexpr int kMsgContinuousSend = 102;
constexpr int kMsgCheckLock = 103;
constexpr int kMsgRoomController = 134;
constexpr int kMsgInternals = 240;
constexpr std::uint32_t kLockResultsAddress = 118;

struct Label {
    const char* text;
    // Empty means that the label asks for no colour.
    std::optional<MonitorColour> colour;
};

// These texts are defaults. PayloadPart may put its own label in their place, while the colour
// found here stays. A type without an entry is shown as its hexadecimal number.
const std::map<int, Label> kLabels = {
    {MSG_ACK, {"<ACK>", kTeal}},
    {MSG_STAY_ONLINE, {"<STAY ONLINE>", std::nullopt}},
    {kMsgSetTarget, {"<SET TARGET>", kNavy}},
    {kMsgPickway, {"<WEGSUCHE>", kGreen}},
    {MSG_ALLIVE, {"<ALLIVE>", kGreen}},
    {kMsgAskRssi, {"<ASK FOR RSSI>", kGreen}},
    {kMsgClearRssi, {"<CLEAR RSSI>", kGreen}},
    {kMsgRssiSelective, {"<RSSI SELECTIVE>", kGreen}},
    {MSG_GET_OFFLINE, {"<GET OFFLINE>", std::nullopt}},
    {MSG_GET_EEPROM, {"<GET_EEPROM>", std::nullopt}},
    {MSG_SET_EEPROM, {"<SET_EEPROM>", std::nullopt}},
    {MSG_GET_CRC, {"<GET_CRC>", std::nullopt}},
    {kMsgE2eAck, {"<E2E-ACKN>", kGreen}},
    {MSG_TIME, {"<Uhrzeit>", kNavy}},
    {MSG_DATE, {"<Datum>", kNavy}},
    {MSG_PAKET, {"<Paket>", kNavy}},
    {MSG_KILL, {"<KILL YOURSELF>", kRed}},
    {MSG_FACTORY, {"<SET FACTORY DEFAULTS>", kRed}},
    {MSG_ON, {"<ON>", kNavy}},
    {MSG_OFF, {"<OFF>", kNavy}},
    {MSG_SWITCH_ON, {"<EINSCHALTEN>", kNavy}},
    {MSG_SWITCH_OFF, {"<AUSSCHALTEN>", kNavy}},
    {MSG_UP_PRESSED, {"<UP PRESS>", kNavy}},
    {MSG_UP_RELEASED, {"<UP RELEASE>", kNavy}},
    {MSG_DOWN_PRESSED, {"<DOWN PRESS>", kNavy}},
    {MSG_DOWN_RELEASED, {"<DOWN RELEASE>", kNavy}},
    {MSG_FORCED, {"<PROZENTWERT>", kNavy}},
    {MSG_SINGLE_ON, {"<ON (Einzeltaste)>", kNavy}},
    {MSG_TOGGLE, {"<TOGGLE>", kNavy}},
    {MSG_VALUE, {"<MESSWERT>", kNavy}},
    {MSG_ZU_KALT, {"<ZU_KALT>", kNavy}},
    {MSG_ZU_WARM, {"<ZU_WARM>", kNavy}},
    {kMsgBlindCommand, {"<STELLBEFEHL>", kNavy}},
    {kMsgContinuousSend, {"<DAUERSEND>", kRed}},
    {kMsgCheckLock, {"<CHECK LOCK>", kRed}},
    {MSG_STATUS, {"<GERÄTEZUSTAND>", kGreen}},
    {MSG_STATUS_APPL, {"<APPL-STATUS>", kGreen}},
    {MSG_STATUS_REQ_APPL, {"<APPL-STATUS-REQ>", kGreen}},
    {kMsgInternals, {"<INTERNALS>", kRed}},
};

// --- gateway notices ---

const std::map<int, const char*> kGatewayEventNames = {
    {1, "GW-Info: ERR_PROCESS_COMSEND"},
    {2, "GW-Info: ERR_PROCESS_PUTUART"},
    {3, "GW-Info: ERR_PROCESS_GETUART_LEN"},
    {4, "GW-Info: ERR_PROCESS_GETUART_SIZE"},
    {5, "GW-Info: ERR_PROCESS_GETUART_STARTBYTE"},
    {6, "GW-Info: ERR_PROCESS_GETUART_STOPBYTE"},
    {7, "GW-Info: ERR_PROCESS_GETUART_COMAND"},
    {8, "GW-Info: ERR_PROCESS_PUTRF_TIMEOUT"},
    {9, "GW-Info: ERR_PROCESS_GETRF"},
    {10, "GW-Info: ERR_PROCESS_PUTRF_START"},
    {30, "GW-Info: BIOS_ERR_LOAD_OBJECTS"},
    {31, "GW-Info: BIOS_ERR_UART_RX_LENGTH"},
    {32, "GW-Info: BIOS_ERR_UART_TX_LENGTH"},
    {33, "GW-Info: BIOS_ERR_UART_RX_NOT_READY"},
    {34, "GW-Info: BIOS_ERR_UART_RX_STARTBYTE"},
    {35, "GW-Info: BIOS_ERR_CC1000_LOCK_DELAY_TX_RX"},
    {36, "GW-Info: BIOS_ERR_CC1000_LOCK_DELAY_RX_TX"},
    {37, "GW-Info: BIOS_ERR_CC1000_RF_DATA_LENGTH"},
    {38, "GW-Info: BIOS_ERR_CC1000_TX_DATA_LENGTH"},
    {39, "GW-Info: BIOS_ERR_CC1000_RX_CRC"},
    {40, "GW-Info: BIOS_ERR_CC1000_RSSI_MORE_POWER"},
    {41, "GW-Info: BIOS_ERR_CC1000_RSSI_LESS_POWER"},
    {42, "GW-Info: BIOS_ERR_RF_BUFFER_OVERRUN"},
    {43, "GW-Info: BIOS_ERR_UART_RX_DELAY"},
    {44, "GW-Info: BIOS_ERR_RF_SPIKE"},
    {45, "GW-Info: BIOS_ERR_RF_PREAMBLE"},
    {46, "GW-Info: BIOS_ERR_CC1000_RF_VIOLATION_COUNT_RX"},
};

// Byte 0 holds the kind of notice, so the event's code and value follow in bytes 1 and 2. Both are
// added after every text, which keeps an unknown code identifiable: code 99 with value 3 gives
// "undefined error-id (99, 3)".
std::string GatewayEventText(const CMsg& m) {
    const int code = static_cast<int>(U8(m, 1));
    const int value = static_cast<int>(U8(m, 2));
    std::string text;
    if (code == 50) {
        text = FormatV("Beim Scannen war(en) %d Sendewiederholung(en) nötig.", value);
    } else if (code == 51) {
        text = FormatV("Beim Laden war(en) %d Sendewiederholung(en) nötig.", value);
    } else {
        const auto it = kGatewayEventNames.find(code);
        text = it == kGatewayEventNames.end() ? "undefined error-id" : it->second;
    }
    return text + FormatV(" (%d, %d)", code, value);
}

std::string GatewayQualityText(const CMsg& m) {
    // The arguments follow the wording and not the byte order: byte 7 comes before byte 6, and
    // byte 9 after byte 11. Bytes 12 and 13 count tens of microseconds, so 25 is shown as 250 us.
    // The levels arrive as magnitudes, and their minus signs stand in the format.
    return FormatV(
        "delta= %u dB, avg= -%u dB, avgIdle= -%u dB (range: -%u bis -%u), Spikes: %u "
        "(worst=-%u dB), Preamble Errors:%u, violationCountMaxRx= %u, violationCountMax= %u, "
        "Lock RxTx= %u us, LockTxRx= %u us",
        U8(m, 1), U8(m, 2), U8(m, 3), U8(m, 4), U8(m, 5), U8(m, 7), U8(m, 6), U8(m, 10), U8(m, 11),
        U8(m, 9), U8(m, 12) * 10, U8(m, 13) * 10);
}

const char* BatteryStatusWord(unsigned status) {
    static const char* const kWords[] = {
        "voll", "ok", "fast leer", "völlig leer", "Ladezeitüberschreitung", "Error"};
    // The status counts from 1, so 1 picks the first word. 0 and values above 6 must not reach the
    // array.
    return status >= 1 && status <= 6 ? kWords[status - 1] : "???";
}

// Duration and voltage are 16-bit values with the low byte first. Voltage bytes 74 0E give 14 x
// 256 + 116 = 3700 millivolts, shown as volts with three decimals. The charging text stays empty
// when byte 3 is 0.
std::string GatewayBatteryText(const CMsg& m) {
    const std::string charging =
        U8(m, 3) != 0 ? FormatV("Ladevorgang läuft (Dauer: %u Minuten)", U8(m, 7) * 256 + U8(m, 6))
                      : std::string();
    // The temperature byte is signed: a gateway in the cold reports below zero.
    return FormatV("Status: %s, Spannung: %s V, Temperatur: %d°, %s, %s ",
                   BatteryStatusWord(U8(m, 2)),
                   DecimalText((U8(m, 9) * 256 + U8(m, 8)) * 0.001, 3).c_str(),
                   static_cast<int>(static_cast<std::int8_t>(U8(m, 5))),
                   U8(m, 4) != 0 ? "Netzbetrieb" : "Batteriebetrieb", charging.c_str());
}

// --- the payload part by sender type ---

enum class SenderKind {
    // Also the kind of a sender that the document does not contain: its type counts as 0, and no
    // measured value is decoded.
    None,
    TempSensor,
    AnalogIn,
    DataPoint,
    RoomController,
    HeatingActuator,
    Thermostat,
    RoomManager,
    ImpulseIn,
    Energy,
};

// The sender's device type decides how payload bytes are read, since the same message type carries
// different layouts from different devices. A new device type shows no payload text until it is
// entered here.
SenderKind KindOf(int type) {
    switch (type) {
        case 23:
            return SenderKind::TempSensor;
        case 24:
            return SenderKind::AnalogIn;
        case 22:
        case 28:
        case 59:
        case 60:
        case 63:
        case 69:
        case 70:
            return SenderKind::DataPoint;
        case 5:
        case 51:
            return SenderKind::RoomController;
        case 55:
            return SenderKind::HeatingActuator;
        case 65:
            return SenderKind::Thermostat;
        case 26:
        case 67:
            return SenderKind::RoomManager;
        case 53:
            return SenderKind::ImpulseIn;
        case 54:
        case 62:
            return SenderKind::Energy;
        default:
            return SenderKind::None;
    }
}

// Narrower than SenderKind::DataPoint: type 69 has its payload decoded like the others but gets no
// data-point number in AddressPieces.
bool IsDataPointSender(int type) {
    switch (type) {
        case 22:
        case 28:
        case 59:
        case 60:
        case 63:
        case 70:
            return true;
        default:
            return false;
    }
}

// A value with `decimals` places as "integer,remainder"; the sign stays in front also when the
// integer part is 0.
std::string Decimal(long long value, int decimals) {
    // Works on the magnitude and puts the sign in front by hand, because -5 / 10 is 0 and would
    // lose it: -5 with one decimal gives "-0,5". The remainder is padded with zeros to the number
    // of decimals, so 1205 with two decimals gives "12,05" and not "12,5". The wide parameter type
    // holds both signed and unsigned 32-bit readings.
    if (decimals == 0) return FormatV("%lld", value);
    long long scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    const long long magnitude = std::llabs(value);
    return FormatV("%s%lld,%0*lld", value < 0 ? "-" : "", magnitude / scale, decimals,
                   magnitude % scale);
}

bool IsUnsignedNumericType(int dataType) {
    // Only admits a type for ImpulseIn senders. NumericValue still has to know it, otherwise the
    // payload text stays empty.
    return dataType == USHORT_NO_KOMMA || (dataType >= 37 && dataType <= 43);
}

// The measured value of a numeric data type; none for other data types.
std::optional<std::string> NumericValue(const CMsg& m) {
    // The data type fixes the width, the sign and the number of decimals; the value starts at
    // payload byte 0. Bytes 7B 00 (123) read as "123", "12,3", "1,23" or "0,123" under the four
    // USHORT types.
    switch (m.dataType) {
        case DATA_TYPE_UCHAR:
            return FormatV("%u", U8(m, 0));
        case USHORT_NO_KOMMA:
            return Decimal(U16(m, 0), 0);
        case USHORT_1KOMMA:
            return Decimal(U16(m, 0), 1);
        case USHORT_2KOMMA:
            return Decimal(U16(m, 0), 2);
        case USHORT_3KOMMA:
            return Decimal(U16(m, 0), 3);
        case SSHORT_1KOMMA:
            return Decimal(S16(m, 0), 1);
        case DATA_TYPE_SSHORT_NO_KOMMA:
            return Decimal(S16(m, 0), 0);
        case DATA_TYPE_SSHORT_2KOMMA:
            return Decimal(S16(m, 0), 2);
        case DATA_TYPE_SSHORT_3KOMMA:
            return Decimal(S16(m, 0), 3);
        case DATA_TYPE_UNSIGNED_LONG:
            return Decimal(U32(m, 0), 0);
        case DATA_TYPE_ULONG_1KOMMA:
            return Decimal(U32(m, 0), 1);
        case DATA_TYPE_ULONG_2KOMMA:
            return Decimal(U32(m, 0), 2);
        case DATA_TYPE_ULONG_3KOMMA:
            return Decimal(U32(m, 0), 3);
        case DATA_TYPE_SLONG_NO_KOMMA:
            return Decimal(S32(m, 0), 0);
        case DATA_TYPE_SLONG_1KOMMA:
            return Decimal(S32(m, 0), 1);
        case DATA_TYPE_SLONG_2KOMMA:
            return Decimal(S32(m, 0), 2);
        case DATA_TYPE_SLONG_3KOMMA:
            return Decimal(S32(m, 0), 3);
        case ANSI_FLOAT:
            return DecimalText(static_cast<double>(Float32(m, 0)), 6);
        default:
            return std::nullopt;
    }
}

constexpr int kDataTypeCelvana = 53;
constexpr int kDataTypePing = 54;
constexpr int kDataTypeValveOut = 55;
constexpr int kDataTypeValveIn = 56;

const char* SetPointMode(unsigned mode) {
    static const char* const kModes[] = {" BackUp-Mode", " Office-Mode", " Comfort-Mode",
                                         " Eco-Mode",    " Aus",         " Ext. Istwert"};
    // Modes 0 to 5 index the array; the test keeps any other byte of the telegram from reaching
    // past its end.
    return mode <= 5 ? kModes[mode] : " xxx-Mode";
}

// The decoded text while it is built: the label may be replaced by the payload's own.
struct Decoded {
    std::string label;
    std::string payload;
};

void TemperatureAndWheel(const CMsg& m, Decoded& d) {
    // Two signed values in tenths: bytes D7 00 F6 FF are 215 and -10 and read as 21,5°C and -1,0K.
    // The label changes only for MSG_VALUE, so a switching message with the same data keeps its
    // own name.
    d.payload = FormatV(": %s°C, %sK", OneDecimal(Tenths(S16(m, 0))).c_str(),
                        OneDecimal(Tenths(S16(m, 2))).c_str());
    if (m.msgType == MSG_VALUE) d.label = "<Temperatur/Stellrad>";
}

void SetPointAndMode(const CMsg& m, Decoded& d) {
    // The set point is in signed tenths in bytes 0 and 1, the mode in byte 2. As with the wheel
    // data, only MSG_VALUE gets the new label.
    d.payload =
        FormatV(": %s°C, %s", OneDecimal(Tenths(S16(m, 0))).c_str(), SetPointMode(U8(m, 2)));
    if (m.msgType == MSG_VALUE) d.label = "<Sollwert, Mode>";
}

void ValveIn(const CMsg& m, Decoded& d) {
    d.label = "<HRV-in>";
    // The two temperatures use different units: the measured one is in signed tenths, the set
    // point one byte in half degrees, so 43 means 21,5°C.
    d.payload = FormatV(" Temp: %s°C, Soll: %s°C, RequestFlags: %02x",
                        OneDecimal(Tenths(S16(m, 0))).c_str(), OneDecimal(U8(m, 2) * 0.5).c_str(),
                        U8(m, 3));
}

std::string MaskBytes(const CMsg& m, std::size_t from, std::size_t count) {
    std::string text;
    // The count comes from the telegram itself and may exceed what arrived. Without the second
    // bound U8 would supply zeros that look like real mask bytes.
    for (std::size_t i = 0; i < count && from + i < m.GetPayloadSize(); ++i)
        text += FormatV(" %02x", U8(m, from + i));
    return text;
}

void Ping(const CMsg& m, Decoded& d) {
    // The flag decides the layout. A request has the count in byte 0, the timeout in bytes 1 and
    // 2, the offset in byte 3, the mask length in byte 4 and the mask from byte 5. A response
    // starts with the offset, followed by the mask length and the mask from byte 2.
    if (m.requestFlag) {
        d.label = "<Ping request>";
        d.payload =
            FormatV(" Ping Count: %u, Ping-Timeout: %u, Index-Offset: %u, Ping-Mask:", U8(m, 0),
                    U16(m, 1), U8(m, 3)) +
            MaskBytes(m, 5, U8(m, 4));
    } else {
        d.label = "<Ping response>";
        d.payload = FormatV(" Index-Offset: %u, Ping-Mask:", U8(m, 0)) + MaskBytes(m, 2, U8(m, 1));
    }
}

void DataPointPayload(const CMsg& m, Decoded& d) {
    // Plain numbers are shown for MSG_VALUE only. The structured data types in the switch below
    // are decoded for every message type and set the payload text anew.
    if (m.msgType == MSG_VALUE) {
        if (auto value = NumericValue(m)) d.payload = ": " + *value;
    }
    switch (m.dataType) {
        case RC_DATEN:
            TemperatureAndWheel(m, d);
            break;
        case DIMPLEX_DATEN:
            SetPointAndMode(m, d);
            break;
        case kDataTypeCelvana:
            d.label = "<Celvana>";
            d.payload = FormatV(
                " PRC_Number: %u, TelNumber: %u, BattStatus: %u, RssiPegel: %u, "
                "Status: %u",
                U8(m, 0), U8(m, 1), U8(m, 2), U8(m, 3), U8(m, 4));
            break;
        case kDataTypePing:
            Ping(m, d);
            break;
        case kDataTypeValveIn:
            ValveIn(m, d);
            break;
        default:
            break;
    }
}

bool IsOneOf(int value, std::initializer_list<int> values) {
    for (int v : values) {
        if (v == value) return true;
    }
    return false;
}

// A kind that finds no matching message or data type changes nothing, so the label then stands
// without a value. Each case must check the data type wherever the sender can use several layouts,
// because the bytes alone do not tell them apart.
void PayloadPart(SenderKind kind, const CMsg& m, Decoded& d) {
    const int t = m.msgType;
    switch (kind) {
        case SenderKind::TempSensor:
            if (IsOneOf(t, {MSG_VALUE, MSG_ZU_KALT, MSG_ZU_WARM}))
                d.payload = ": " + OneDecimal(Tenths(S16(m, 0)));
            break;
        case SenderKind::AnalogIn:
            if (IsOneOf(t, {MSG_ON, MSG_OFF, MSG_VALUE}) && m.dataType == SSHORT_1KOMMA) {
                d.payload = ": " + OneDecimal(Tenths(S16(m, 0)));
            } else if (IsOneOf(t, {MSG_ON, MSG_OFF, MSG_VALUE}) && m.dataType == ANSI_FLOAT) {
                d.payload = ": " + DecimalText(static_cast<double>(Float32(m, 0)), 6);
            } else if (IsOneOf(t, {MSG_ZU_KALT, MSG_ZU_WARM})) {
                d.payload = ": " + OneDecimal(Tenths(S16(m, 0)));
            }
            break;
        case SenderKind::DataPoint:
            DataPointPayload(m, d);
            break;
        case SenderKind::RoomController:
            // This test guards all three layouts below: with any other message type the payload is
            // not decoded, even if its data type matches.
            if (!IsOneOf(t, {MSG_SWITCH_ON, MSG_SWITCH_OFF, MSG_VALUE, MSG_ZU_KALT, MSG_ZU_WARM}))
                break;
            if (m.dataType == RC_DATEN) {
                TemperatureAndWheel(m, d);
            } else if (m.dataType == ANSI_FLOAT) {
                d.payload = ": " + OneDecimal(static_cast<double>(Float32(m, 0))) + "%";
                if (t == MSG_VALUE) d.label = "<Feuchte>";
            } else if (m.dataType == DIMPLEX_DATEN) {
                SetPointAndMode(m, d);
            }
            break;
        case SenderKind::HeatingActuator:
            // Wheel and temperature are single bytes in half degrees, so 42 means 21,0°C. TypeTail
            // prints the same four bytes once more as plain numbers behind the addresses.
            if (t == MSG_PAKET && m.dataType == DATA_TYPE_PAKET) {
                d.label = "<Version, Stellrad, Temperatur, DutyCycle>";
                d.payload =
                    FormatV(": %u, %s°C, %s°C, %u", U8(m, 0), OneDecimal(U8(m, 1) * 0.5).c_str(),
                            OneDecimal(U8(m, 2) * 0.5).c_str(), U8(m, 3));
            }
            break;
        case SenderKind::Thermostat:
            if (t == MSG_VALUE && m.dataType == kDataTypeValveOut) {
                d.label = "<HRV-out>";
                d.payload =
                    FormatV(": %s°C, RequestIndex: %u, Valve: %u, Error: %u",
                            OneDecimal(U8(m, 0) * 0.5).c_str(), U8(m, 1), U8(m, 2), U8(m, 3));
            }
            break;
        case SenderKind::RoomManager:
            // There is no test of the message type here; the first two helpers make their label
            // depend on it themselves, while ValveIn sets its label in any case.
            if (m.dataType == RC_DATEN) TemperatureAndWheel(m, d);
            if (m.dataType == DIMPLEX_DATEN) SetPointAndMode(m, d);
            if (m.dataType == kDataTypeValveIn) ValveIn(m, d);
            break;
        case SenderKind::ImpulseIn:
            if (t == MSG_VALUE && IsUnsignedNumericType(m.dataType)) {
                if (auto value = NumericValue(m)) d.payload = ": " + *value;
            }
            break;
        case SenderKind::Energy:
            if (t != MSG_VALUE) break;
            if (auto value = NumericValue(m)) d.payload = ": " + *value;
            // The number just decoded stays; only the label changes for this data type.
            if (m.dataType == DATA_TYPE_UCHAR) d.label = "<Tarifinfo>";
            break;
        case SenderKind::None:
            break;
    }
}

// --- the pieces after the payload ---

bool IsSwitchingKind(int t) {
    // Relies on the numeric order of the message constants: a type whose number lies within one of
    // the two ranges counts as switching and gets a channel description.
    return (t >= MSG_ON && t <= MSG_DOWN_RELEASED) || t == MSG_FORCED || t == MSG_SINGLE_ON ||
           (t >= MSG_TOGGLE && t <= MSG_ZU_WARM);
}

// Builds the middle of the line in reading order: source channel, data-point or object number,
// resend mark, destination and route. The sender may be null when the document does not contain
// the serial; its type then counts as 0.
std::string AddressPieces(const CZinkoDoc& doc, const CMsg& m, const CComp* sender) {
    std::string text;
    const int type = sender ? sender->type : 0;
    std::string channel;
    if (IsSwitchingKind(m.msgType)) channel = CZinkoDoc::DescribeChannel(sender, m.srcPrefix);
    text += channel;
    // A data-point sender's channel description names the data point already.
    if (IsDataPointSender(type) && channel.empty())
        text += Format(LoadString(monitor_text::kDataPoint), m.srcPrefix);
    if (devicetypes::IsRoomManagerType(type))
        text += Format(LoadString(monitor_text::kObjectNumber), m.srcPrefix);
    if (m.resentFlag) text += " " + LoadString(monitor_text::kResend);
    text += " -> " + doc.GetAddressName(m.dstSerial);
    if (m.msgClass == kClassRouted) {
        text += " ( " + doc.GetAddressName(m.class3Value1) + " => " +
                doc.GetAddressName(m.class3Value2) + " )";
    }
    if (m.msgClass == kClassBroadcast || m.msgClass == kClassWaylist) {
        std::string hops;
        // The hop list may be absent, which counts as no hops and gives "Hops=0, ". With two hops
        // the text ends in both names joined by " => ".
        const std::size_t count = m.hops ? m.hops->Hops.size() : 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (i) hops += " => ";
            hops += doc.GetAddressName(m.hops->Hops[i]->Adress);
        }
        text += ", ";
        if (m.msgClass == kClassBroadcast) text += FormatV("Rssi=%d, ", m.routedValue);
        text += FormatV("Hops=%zu, ", count) + hops;
    }
    return text;
}

std::string HexList(const CMsg& m, std::size_t from, std::size_t count, int ownerType,
                    std::uint64_t address) {
    // The payload position and the memory address advance together: the address decides whether a
    // byte is hidden, the position which byte is printed. A hidden byte still takes its place as
    // "**,", so later bytes can be counted off. The address has 64 bits, so adding i to a 32-bit
    // address cannot wrap.
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += IsSecretMemoryByte(ownerType, address + i) ? std::string("**,")
                                                           : FormatV("%02x,", U8(m, from + i));
    }
    return text;
}

std::string MemoryTail(const CZinkoDoc& doc, const CMsg& m) {
    const bool wide = m.dataType == MEMORY32 || m.dataType == MEMORY32_REQ;
    // The count byte follows the address directly, and the address takes 4 bytes in the wide form
    // and 2 otherwise.
    const std::size_t countAt = wide ? 4 : 2;
    const std::uint64_t address = wide ? U32(m, 0) : U16(m, 0);
    const unsigned count = U8(m, countAt);
    std::string data;
    const bool fromTool = m.srcSerial == CMsg::kToolSerial;
    const std::optional<MemoryPayload> memory = MemoryPayloadOf(m);
    // Data is listed only in the direction that carries it: a device's answer to a read, or the
    // tool's own write. A read request or the answer to a write shows just address and length.
    if (memory &&
        ((m.msgType == MSG_GET_EEPROM && !fromTool) || (m.msgType == MSG_SET_EEPROM && fromTool))) {
        // The masking needs the type of the device that owns the memory. The sender will not do,
        // because for a write the sender is the tool. An owner that the document does not contain
        // is masked as kAnyDeviceType.
        const CComp* owner = doc.FindCompById(MemoryOwnerOf(m));
        data = ", Daten: " + HexList(m, memory->dataStart, memory->available,
                                     owner ? owner->type : kAnyDeviceType, memory->address);
    }
    std::string text = wide
                           ? FormatV(" (Adr: %llu (0x%08llX), Len: %u%s)",
                                     static_cast<unsigned long long>(address),
                                     static_cast<unsigned long long>(address), count, data.c_str())
                           : FormatV(" (Adr: %llu, Len: %u%s)",
                                     static_cast<unsigned long long>(address), count, data.c_str());
    // This address gets its first two data bytes repeated in decimal under their names. The memory
    // test is needed because dataStart tells where the data begins.
    if (address == kLockResultsAddress && memory) {
        text += FormatV(" ( Lock-Results: Tx = %u, Rx = %u )", U8(m, memory->dataStart),
                        U8(m, memory->dataStart + 1));
    }
    return text;
}

// Address, one byte that is not shown, length and checksum follow each other. In the narrow form
// they start at bytes 0, 2, 3 and 5, in the wide form at 0, 4, 5 and 9. Other data types give no
// tail.
std::string ChecksumTail(const CMsg& m) {
    const bool wide = m.dataType == MEMORY32;
    if (m.dataType != MEMORY && !wide) return {};
    const std::size_t fieldSize = wide ? 4 : 2;
    const std::uint32_t address = wide ? U32(m, 0) : U16(m, 0);
    const std::size_t lengthAt = fieldSize + 1;
    const std::uint32_t length = wide ? U32(m, lengthAt) : U16(m, lengthAt);
    const std::size_t crcAt = lengthAt + fieldSize;
    // Only the device's answer carries the checksum; the request carries the start value there.
    std::string crc;
    // Both checksum bytes must be there, which takes 7 payload bytes in the narrow form and 11 in
    // the wide one; U8 would otherwise show missing bytes as a checksum of 0. The low byte is sent
    // first, so the bytes are swapped for printing.
    if (m.srcSerial != CMsg::kToolSerial && crcAt + 2 <= m.GetPayloadSize())
        crc = FormatV(", CRC: 0x%02X%02X", U8(m, crcAt + 1), U8(m, crcAt));
    return wide ? FormatV(" (Adr: %u (0x%08X), Len: %u (0x%08X)%s)", address, address, length,
                          length, crc.c_str())
                : FormatV(" (Adr: %u (0x%04X), Len: %u (0x%04X)%s)", address, address, length,
                          length, crc.c_str());
}

const char* HeatingMode(unsigned mode) {
    static const char* const kModes[] = {"BackUp-Mode ", "Office-Mode ", "Comfort-Mode",
                                         "Eco-Mode    ", "Aus         ", "Ext. Istwert"};
    // Same order of modes as in SetPointMode, but padded at the end to 12 characters, so the
    // fields behind it keep their column.
    return mode <= 5 ? kModes[mode] : "xxx-Mode    ";
}

// Bits 0, 1 and 3 give a text whether set or not, bits 4 and 5 only when set. 0x02 reads "02
// (Temp. OK, LAN connected, SD-Card inserted)". A bit without a text can still be seen in the
// hexadecimal value.
std::string EthernetStatus(unsigned s) {
    std::string text = FormatV("%02x (", s);
    text += (s & 0x01) ? "Temp. critical" : "Temp. OK";
    text += (s & 0x02) ? ", LAN connected" : ", LAN not connected";
    text += (s & 0x08) ? ", SD-Card missing" : ", SD-Card inserted";
    if (s & 0x10) text += ", FRAM Error";
    if (s & 0x20) text += ", RTC Error";
    return text + ")";
}

// The device state: idle and last-message levels first, then the type's own fields.
std::string DeviceStateTail(const CMsg& m, int senderType) {
    // Shorter payloads give no tail at all. Fields beyond the sixth byte are still read through U8
    // and show 0 when the device did not send them.
    if (m.GetPayloadSize() < 6) return {};
    switch (senderType) {
        case 27:
            return FormatV(
                " ( Idle: -%u dB, LastMsg: -%u dB, Zustand=%02x, Status=%02x, Hotspot: "
                "%u °C, Prozessor: %u °C, Lernmode=%u, Sicherheit=%u )",
                U8(m, 0), U8(m, 1), U8(m, 2), U8(m, 3), U8(m, 4), U8(m, 5), U8(m, 6), U8(m, 7));
        case 26:
        case 67:
            return FormatV(" ( Idle: -%u dB, LastMsg: -%u dB, ADC-Wert der Innentemperatur = %s )",
                           U8(m, 0), U8(m, 1), OneDecimal(Tenths(S16(m, 2))).c_str());
        // This type has its own fields first and the two levels behind them, in bytes 5 and 6.
        case 55:
            return FormatV(
                " ( HK-Soll: %s, %s, HK-PWM-Wert=%02x, Komfortverl.:=%02x, Idle: -%u "
                "dB, LastMsg: -%u dB )",
                OneDecimal(Tenths(S16(m, 0))).c_str(), HeatingMode(U8(m, 2)), U8(m, 3), U8(m, 4),
                U8(m, 5), U8(m, 6));
        case 70:
            return FormatV(
                " ( Idle: -%u dB, LastMsg: -%u dB, Condition=%02x, Status=%s, Hotspot: "
                "%u °C, Processor: %u °C, Learnmode=%u )",
                U8(m, 0), U8(m, 1), U8(m, 2), EthernetStatus(U8(m, 3)).c_str(), U8(m, 4), U8(m, 5),
                U8(m, 6));
        default:
            return FormatV(
                " ( Idle: -%u dB, LastMsg: -%u dB, Zustand=%02x, Status=%02x, Hotspot: "
                "%u °C, Prozessor: %u °C, Lernmode=%u )",
                U8(m, 0), U8(m, 1), U8(m, 2), U8(m, 3), U8(m, 4), U8(m, 5), U8(m, 6));
    }
}

const char* AliveFilterText(unsigned filter) {
    switch (filter) {
        case 1:
            return " (Guter Empfang)";
        case 2:
            return " (Länger nicht gefragt)";
        // Covers 0 too, and with it an empty payload, since U8 returns 0 there.
        default:
            return " (Alle)";
    }
}

// Adds what belongs to the message type, whoever sent it; the sender's type matters for MSG_STATUS
// alone. Message types without a case end after the addresses.
std::string TypeTail(const CZinkoDoc& doc, const CMsg& m, int senderType) {
    switch (m.msgType) {
        case kMsgBlindCommand:
            // Byte 0 gives the direction, bytes 1 and 2 the time with the low byte first: 01 1E 00
            // reads "'auf' für 30 Sekunden".
            return FormatV(" ( %s für %u Sekunden )", U8(m, 0) != 0 ? "'auf'" : "'zu'", U16(m, 1));
        case MSG_FORCED:
            return FormatV(" ( %u )", U8(m, 0));
        case MSG_ALLIVE:
            return AliveFilterText(U8(m, 0));
        case kMsgSetTarget:
            return " (" + doc.GetAddressName(U32(m, 0)) + FormatV(", Kanal %u)", U8(m, 4));
        case kMsgRssiSelective:
            return " (" + doc.GetAddressName(U32(m, 0)) + FormatV(", RSSI= %u)", U8(m, 4));
        case MSG_TIME:
            return FormatV(" ( %02u:%02u:%02u )", U8(m, 0), U8(m, 1), U8(m, 2));
        case MSG_DATE:
            // The year byte counts from 2000, so 7 is shown as 2007.
            return FormatV(" ( %2u.%2u.%4u, Wochentag (Mo=0,...): %u )", U8(m, 0), U8(m, 1),
                           2000 + U8(m, 2), U8(m, 3));
        case MSG_PAKET:
            return FormatV(" ( %u, %u, %u, %u )", U8(m, 0), U8(m, 1), U8(m, 2), U8(m, 3));
        case kMsgInternals:
            return FormatV(" ( %2x, %2x, %2x, %2x, %2x, %2x, %2x, %2x )", U8(m, 0), U8(m, 1),
                           U8(m, 2), U8(m, 3), U8(m, 4), U8(m, 5), U8(m, 6), U8(m, 7));
        case MSG_STATUS:
            return DeviceStateTail(m, senderType);
        case MSG_STATUS_APPL:
        case MSG_STATUS_REQ_APPL: {
            std::string text = ", Daten: ";
            // Walks the payload itself, so exactly the bytes that arrived are listed, while the
            // fixed layouts above show 0 for missing ones.
            for (std::uint8_t b : m.payload) text += FormatV("%02x,", b);
            return text;
        }
        case MSG_GET_EEPROM:
        case MSG_SET_EEPROM:
            return MemoryTail(doc, m);
        case MSG_GET_CRC:
            return ChecksumTail(m);
        default:
            return {};
    }
}

}  // namespace

// Notices lie in the same log as telegrams and are told apart by this type alone. Ask this before
// using telegram fields, as a notice's payload is laid out differently.
bool IsGatewayNoticeEntry(const CMsg& msg) {
    return msg.msgType == kGatewayNoticeMsgType;
}

// Byte 0 selects the heading and is not printed itself; the rest follows in decimal. An unknown
// kind gets its numbers without a heading.
std::string GatewayNoticeRawText(const CMsg& msg) {
    std::string text;
    switch (U8(msg, 0)) {
        case kFrameInfoNotice:
            text = "GW-Info (dez.) :";
            break;
        case kFrameQualityReport:
            text = "GW-Quality (dez.) :";
            break;
        case kFrameBatteryStatus:
            text = "GW-Akku (dez.) :";
            break;
        default:
            break;
    }
    for (std::size_t i = 1; i < msg.GetPayloadSize(); ++i) text += FormatV(" %u,", U8(msg, i));
    return text;
}

std::string GatewayNoticeText(const CMsg& msg) {
    switch (U8(msg, 0)) {
        case kFrameInfoNotice:
            return GatewayEventText(msg);
        case kFrameQualityReport:
            return GatewayQualityText(msg);
        case kFrameBatteryStatus:
            return GatewayBatteryText(msg);
        default:
            // An unknown kind leaves the cell empty in the decoded and the header format; the byte
            // format still lists its numbers.
            return {};
    }
}

std::string MonitorRawText(const CMsg& msg) {
    if (IsGatewayNoticeEntry(msg)) return GatewayNoticeRawText(msg);
    std::string text;
    // Each byte takes four characters, two digits and two blanks.
    text.reserve(msg.raw.size() * 4);
    for (std::uint8_t b : msg.raw) text += FormatV("%02x  ", b);
    return text;
}

std::string MonitorHeaderText(const CMsg& msg) {
    if (IsGatewayNoticeEntry(msg)) return GatewayNoticeText(msg);
    // The format puts no separator between the five texts before "RSSI", so any separator has to
    // come from the helpers' own texts. The temporary strings live until the call ends, which
    // keeps their c_str() pointers valid.
    return FormatV("TelNr:%02d, %s%s%s%s%sRSSI:%d%s", msg.sequence,
                   MessageClassMonitorText(msg.msgClass).c_str(),
                   RequestFlagMonitorText(msg.requestFlag).c_str(),
                   ConfirmKindMonitorText(msg.confirmKind).c_str(),
                   OriginMonitorText(msg.origin).c_str(),
                   BatteryStateMonitorText(msg.batteryState).c_str(), msg.signalLevel,
                   ResentFlagMonitorText(msg.resentFlag).c_str());
}

// Turns the wheel reading into degrees; a smaller reading means a higher offset. Readings from 207
// to 305 count as the middle position and give 0, the two ends are held at 3.1 and -3.1. Between
// them 156 gives (256 - 156) x 0.016 = 1.6 and 406 gives -2.4. The 256.0 makes the subtraction a
// floating-point one; unsigned arithmetic would wrap above 256.
double SetWheelOffset(unsigned value) {
    if (value < 41) return 3.1;
    if (value > 471) return -3.1;
    if (value >= 207 && value <= 305) return 0.0;
    return (256.0 - value) * 0.016;
}

MonitorText MonitorDecodedText(const CZinkoDoc& doc, const CMsg& msg) {
    if (IsGatewayNoticeEntry(msg)) return {GatewayNoticeText(msg), std::nullopt};
    Decoded d;
    std::optional<MonitorColour> colour;
    // This type carries its readings in the label itself and has no entry in kLabels. Temperature
    // bytes D7 00 give 215 tenths, shown as 21,5.
    if (msg.msgType == kMsgRoomController) {
        d.label =
            FormatV("<RC: %s°, %s >", OneDecimal((U8(msg, 1) * 256 + U8(msg, 0)) * 0.1).c_str(),
                    OneDecimal(SetWheelOffset(U16(msg, 2))).c_str());
        colour = kMagenta;
    } else if (const auto it = kLabels.find(msg.msgType); it != kLabels.end()) {
        // One message type has two names: sent with the waylist class it is shown as "<PICKWAY>",
        // otherwise with the text of the table.
        d.label = msg.msgType == kMsgPickway && msg.msgClass == kClassWaylist ? "<PICKWAY>"
                                                                              : it->second.text;
        colour = it->second.colour;
    } else {
        d.label = FormatV("0x%x", static_cast<unsigned>(msg.msgType));
    }
    const CComp* sender = doc.FindCompById(msg.srcSerial);
    const int senderType = sender ? sender->type : 0;
    // Has to come after the label is set and before the pieces are joined, because it may
    // overwrite d.label.
    PayloadPart(KindOf(senderType), msg, d);
    return {d.label + d.payload + AddressPieces(doc, msg, sender) + TypeTail(doc, msg, senderType),
            colour};
}

MonitorText MonitorMessageText(const CZinkoDoc& doc, const CMsg& msg, int format) {
    // Tested before the format, so the fields of a damaged telegram are not interpreted. The red
    // reaches the list only with the colour option on; the words "CRC Error" are there regardless.
    if (!IsGatewayNoticeEntry(msg) && !msg.valid) return {MonitorRawText(msg) + "CRC Error", kRed};
    switch (format) {
        case kMonitorBytes:
            return {MonitorRawText(msg), std::nullopt};
        case kMonitorProtocol:
            return {MonitorHeaderText(msg), std::nullopt};
        // Any format number other than the two above falls back to the decoded text.
        default:
            return MonitorDecodedText(doc, msg);
    }
}

// The unit depends on the distance: below 5 seconds the gateway's fine stamp, then whole seconds,
// and from 5 minutes on whole minutes. 299 seconds give "299 Sek", 300 give "5 Min". The result is
// "?" without a previous entry, next to a gateway notice, or when the receive time runs backwards.
std::string MonitorTimeDifference(const CMsg* previous, const CMsg& entry, bool airTime) {
    if (!previous || IsGatewayNoticeEntry(*previous) || IsGatewayNoticeEntry(entry) ||
        entry.receiveTime < previous->receiveTime) {
        return "?";
    }
    // The subtraction is done in 64 bits so that it cannot overflow. Whole days drop out: entries
    // 90000 seconds apart count as 3600 and give "60 Min".
    const std::int64_t seconds =
        (static_cast<std::int64_t>(entry.receiveTime) - previous->receiveTime) % 86400;
    const std::int64_t minutes = seconds / 60;
    if (minutes >= 5) return FormatV("%lld Min", static_cast<long long>(minutes));
    // The stamp wraps after 65536 x 104 µs, about 6.8 seconds. Below 5 seconds it can have wrapped
    // only once, which the correction below relies on.
    if (minutes == 0 && seconds < 5) {
        // The gateway's stamp is a 16-bit counter of 104 µs units.
        std::int64_t t = static_cast<std::int64_t>(entry.trailerTimeStamp & 0xFFFF) -
                         (previous->trailerTimeStamp & 0xFFFF);
        // A negative difference means the counter wrapped: from 65000 to 200 is -64800, and adding
        // 65536 gives 736 units or 0,0765 seconds.
        if (t < 0) t += 65536;
        // The time taken off is 8 units for each raw byte of the previous telegram plus 32: 20
        // bytes make 192, leaving 544 of 736 units. It is taken off only when the difference is
        // larger, so the result cannot turn negative; otherwise the full difference is shown.
        const auto airTimeUnits = static_cast<std::int64_t>(previous->raw.size()) * 8 + 32;
        if (airTime && t > airTimeUnits) t -= airTimeUnits;
        return DecimalText(static_cast<double>(t) * 0.000104, 4);
    }
    return FormatV("%lld Sek", static_cast<long long>(seconds));
}
