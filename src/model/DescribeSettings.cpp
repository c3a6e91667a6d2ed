// The settings summary of the installation overview. Each phrase a setting leaves out is an empty
// string, so the joined text keeps its blanks; that is how the overview has always looked and how
// exports of it are compared.

#include <initializer_list>

#include "model/AnalogUnits.h"
#include "model/Comp.h"
#include "model/InstallationOverview.h"
#include "model/VersionGates.h"
#include "platform/Decimal.h"
#include "platform/Format.h"

namespace {

// Stands for a stored code or device type that the code does not know, so an unexpected value
// shows up in the overview instead of looking like a setting that is off.
constexpr const char* kUnknown = "???";
constexpr const char* kPowerReturn = "Netzwiederkehr";
constexpr const char* kDimmingLimits = "Dimmgrenzen";
// Fills a %s whose phrase is left out. The blanks around the placeholder stay, so it must remain
// an empty string and not be dropped from the pattern.
constexpr const char* kNone = "";

// Temperatures and thresholds are kept as (°C + 50) * 10.
double Encoded(std::int32_t value) {
    // A stored 715 gives 21.5 and 450 gives -5.0. The divisor has to be 10.0, since whole-number
    // division would lose the tenth.
    return (value - 500) / 10.0;
}
// For differences and percentages, which carry no base of 500: a hysteresis stored as 5 is 0.5.
// Passing one through Encoded would give -49.5.
double Tenths(std::int32_t value) {
    return value / 10.0;
}
// Returns a string object, so callers that hand it to FormatV need c_str(); the temporary lives
// until that call has finished. Format takes the object itself.
std::string OneDecimal(double value) {
    return DecimalText(value, 1);
}

// Shared by the switching, dimming and analog actuators. The heating actuator has its own texts,
// because its codes read differently.
const char* PowerReturnText(std::int32_t code) {
    switch (code) {
        case 0:
            return "Aus";
        case 1:
            return "Ein";
        case 2:
            return "Alter Wert";
        default:
            return kUnknown;
    }
}

const char* BatteryBlinkText(std::int32_t on) {
    return on != 0 ? "Blinken beim schwacher Batterie im Sensor." : kNone;
}

// The step is stored from 0 and shown from 1, so 0 reads as 1 and 9 as 10. The range in the text
// is not checked here.
std::string AccuracyText(std::int32_t sendStep) {
    return FormatV("Genauigkeit (1-10): %d.", sendStep + 1);
}

// The minutes count only while the flag is set; an interval left over from earlier use does not
// appear once cyclic sending is off.
std::string CyclicText(std::int32_t on, std::int32_t minutes) {
    return on != 0 ? FormatV("Zyklisch senden alle %d Min.", minutes) : std::string();
}

// The pattern must hold exactly one %s. An offset of 0 counts as none and leaves the whole phrase
// out, while a negative one is shown: -15 gives -1.5.
std::string OffsetText(const char* pattern, std::int32_t tenths) {
    return tenths != 0 ? Format(pattern, OneDecimal(Tenths(tenths))) : std::string();
}

// --- switching, dimming and analog actuators ---

std::string SwitchingActuator(const CSchaltaktor& s) {
    // With blinking off and power return 0 the result is " Netzwiederkehr: Aus.", including the
    // leading blank left by the missing battery phrase.
    return FormatV("%s %s: %s.", BatteryBlinkText(s.blinkOnWeakBattery), kPowerReturn,
                   PowerReturnText(s.powerReturn));
}

// There is no full stop at the end, unlike the switching actuator. Limits of 10 and 90 without
// blinking and with power return 1 give "Dimmgrenzen: 10-90%,  Netzwiederkehr: Ein", with two
// blanks after the comma.
std::string DimmingActuator(const CDimmer& d) {
    return FormatV("%s: %d-%d%%, %s %s: %s", kDimmingLimits, d.lowerLimit, d.upperLimit,
                   BatteryBlinkText(d.blinkOnWeakBattery), kPowerReturn,
                   PowerReturnText(d.powerReturn));
}

// Members 15 to 18 of the analog actuator: relay switches along, output range (0: 0-10 V,
// 1: 1-10 V), characteristic (0 linear, 1 logarithmic) and its factor.
std::string AnalogActuator(const CAnalogaktor& a) {
    // The factor matters only for the logarithmic characteristic, so the linear text omits it. Any
    // value other than 0 counts as logarithmic.
    const std::string curve =
        a.characteristic != 0
            ? FormatV("Kennlinie logarithmisch (Faktor %d).", a.characteristicFactor)
            : std::string("Kennlinie linear.");
    // "Bereich:" is followed directly by the range, without a blank. Any output range other than 0
    // reads as 1 to 10 volts, so an unexpected code does not show as unknown here.
    return FormatV("%s: %d-%d%%, %s %s: %s. Bereich:%s. %s %s", kDimmingLimits, a.lowerLimit,
                   a.upperLimit, BatteryBlinkText(a.blinkOnWeakBattery), kPowerReturn,
                   PowerReturnText(a.powerReturn),
                   a.outputRange == 0 ? "0 bis 10 Volt" : "1 bis 10 Volt",
                   a.relaySwitchesAlong != 0 ? "Relais schaltet mit." : kNone, curve.c_str());
}

// Only codes 1 and 2 have a text. Code 0, "Aus" for the other actuators, is unknown here, which is
// why PowerReturnText cannot be used.
std::string HeatingActuator(const CHeizungsaktor& h) {
    const char* text = h.powerReturn == 1   ? "Backup-Mode"
                       : h.powerReturn == 2 ? "alter Wert"
                                            : kUnknown;
    return FormatV("%s: %s.", kPowerReturn, text);
}

// --- binary inputs and their relatives ---

struct ContactSettings {
    // Stored from 0 to 3. The callers fill this struct by position and its numbers share one type,
    // so a changed member order would still compile but mix up flags, minutes and reaction.
    std::int32_t mode;
    std::int32_t cyclicA, minutesA;
    std::int32_t cyclicB, minutesB;
    // Shown as stored, without the +1 that AccuracyText applies.
    std::int32_t reaction;
    // Set by the caller according to the device type. Even when true, the reaction time appears
    // only in modes where contact B is a switch.
    bool showsReaction;
};

// The text counts modes from 1 but the stored value starts at 0: a stored 2 reads "Mode 3".
const char* BinaryModeText(std::int32_t mode) {
    switch (mode) {
        case 0:
            return "Mode 1: A,B = Taster";
        case 1:
            return "Mode 2: A,B = Schalter";
        case 2:
            return "Mode 3: A = Taster, B = Schalter";
        case 3:
            return "Mode 4: Wippe (A = oben, B = unten)";
        default:
            return kUnknown;
    }
}

// A contact sends cyclically only as a switch: A in mode 2 (stored 1), B in modes 2 and 3.
std::string ContactInput(const ContactSettings& s) {
    const bool aSwitch = s.mode == 1;
    const bool bSwitch = s.mode == 1 || s.mode == 2;
    std::string a, b, reaction;
    // The mode decides before the flag does: a cyclic flag still set from a switch mode is ignored
    // once the contact works as a push-button.
    if (aSwitch && s.cyclicA != 0)
        a = FormatV("Kontakt A zyklisch senden alle %d Min.", s.minutesA);
    if (bSwitch && s.cyclicB != 0)
        b = FormatV("Kontakt B zyklisch senden alle %d Min.", s.minutesB);
    // Tied to contact B alone, so stored modes 1 and 2 show the reaction time while 0 and 3 do
    // not.
    if (bSwitch && s.showsReaction) reaction = FormatV("Reaktionszeit (1-20): %d.", s.reaction);
    // Left-out phrases keep their places: a stored mode 0 gives "Mode 1: A,B = Taster." followed
    // by three blanks.
    return FormatV("%s. %s %s %s", BinaryModeText(s.mode), a.c_str(), b.c_str(), reaction.c_str());
}

// Serves types 19, 20 and 29. Type 19 gets the same text without the reaction time.
std::string BinaryInput(const CBinareingang& b, int type) {
    return ContactInput({b.operatingMode, b.cyclicSendA, b.cyclicTimeA, b.cyclicSendB,
                         b.cyclicTimeB, b.openBehaviourLevel, type == 20 || type == 29});
}

std::string CelvanaSensor(const CCelvanaSensor& s) {
    return ContactInput({s.operatingMode, s.cyclicSendA, s.cyclicIntervalA, s.cyclicSendB,
                         s.cyclicIntervalB, s.reactionStep, true});
}

// The BOS/COS knows only the mode with two switches.
std::string BosCos(const CBosCos& s) {
    if (s.operatingMode != 1) return FormatV("%s. %s %s %s", kUnknown, kNone, kNone, kNone);
    // The 0 for the reaction is only a filler, as the false after it keeps that phrase out.
    return ContactInput({s.operatingMode, s.valueA, s.timeA, s.valueB, s.timeB, 0, false});
}

// --- temperature and measuring sensors ---

// Send mode 0 sends switch commands at a threshold, any other the measured value.
std::string ThresholdText(std::int32_t switchPoint, std::int32_t hysteresis) {
    // The threshold is an absolute temperature and needs the base of 50 degrees removed; the
    // hysteresis is a difference and does not. Stored 715 and 5 become 21.5 and 0.5.
    return FormatV("Modus: Schaltschwelle (Schwelle: %s°, Hysterese +/- %s°).",
                   OneDecimal(Encoded(switchPoint)).c_str(),
                   OneDecimal(Tenths(hysteresis)).c_str());
}

// One channel of a temperature sensor: mode, accuracy (measuring only), cyclic send, offset.
struct TemperatureChannel {
    std::string mode;
    std::string accuracy;
    std::string cyclic;
    std::string offset;
};

// Used for each channel of the temperature sensor and for the room controller. Switch point and
// hysteresis count only in threshold mode, the send step only when measuring; the unused values
// are ignored, whatever they hold.
TemperatureChannel TemperatureSensorChannel(std::int32_t sendMode, std::int32_t switchPoint,
                                            std::int32_t hysteresis, std::int32_t sendStep,
                                            std::int32_t cyclic, std::int32_t minutes,
                                            std::int32_t offset) {
    TemperatureChannel c;
    const bool measuring = sendMode != 0;
    c.mode = measuring ? "Modus: Temperaturmessung." : ThresholdText(switchPoint, hysteresis);
    if (measuring) c.accuracy = AccuracyText(sendStep);
    c.cyclic = CyclicText(cyclic, minutes);
    c.offset = OffsetText("Offset: %s°.", offset);
    return c;
}

// The room controller's temperature offset is the component's measurement value 16; from
// software version 10 it has two thresholds and a dial offset.
std::string RoomController(const CComp& comp) {
    const CRaumcontroller& r = comp.raumcontroller;
    const bool twoThresholds = comp.swMajor >= version_gate::kRoomControllerTwoThresholds;
    // Builds the text for one threshold first; the mode is replaced below if the device has two.
    TemperatureChannel c =
        TemperatureSensorChannel(r.sendMode, r.setPoint1, r.hysteresis, r.sendStep, r.cyclicSending,
                                 r.cyclicInterval, comp.Aux(16));
    if (r.sendMode == 0 && twoThresholds) {
        c.mode = FormatV(
            "Modus: Schaltschwelle (Schwelle 1: %s°, Schwelle 2: %s°, Hysterese +/- %s°).",
            OneDecimal(Encoded(r.setPoint1)).c_str(), OneDecimal(Encoded(r.setPoint2)).c_str(),
            OneDecimal(Tenths(r.hysteresis)).c_str());
    }
    // The dial offset is a fifth part with its own blank, added only when it is set. Otherwise the
    // text ends after the fourth part, so this missing phrase leaves no blank behind.
    if (twoThresholds && r.wheelOffset != 0) {
        return FormatV("%s %s %s %s %s", c.mode.c_str(), c.accuracy.c_str(), c.cyclic.c_str(),
                       c.offset.c_str(),
                       OffsetText("Offset Stellrad: %s°.", r.wheelOffset).c_str());
    }
    return FormatV("%s %s %s %s", c.mode.c_str(), c.accuracy.c_str(), c.cyclic.c_str(),
                   c.offset.c_str());
}

// The channel offsets are the component's measurement values 16 (A) and 19 (B).
std::string TemperatureSensor(const CComp& comp) {
    const CTempSensor& t = comp.tempSensor;
    const TemperatureChannel a =
        TemperatureSensorChannel(t.sendModeA, t.switchPointA, t.hysteresisA, t.sendStepA,
                                 t.cyclicSendingA, t.cyclicIntervalA, comp.Aux(16));
    const TemperatureChannel b =
        TemperatureSensorChannel(t.sendModeB, t.switchPointB, t.hysteresisB, t.sendStepB,
                                 t.cyclicSendingB, t.cyclicIntervalB, comp.Aux(19));
    // Both channels always appear with four places each, so a channel with neither accuracy nor
    // offset still keeps its blanks.
    return FormatV("Kanal A: %s %s %s %s Kanal B: %s %s %s %s", a.mode.c_str(), a.accuracy.c_str(),
                   a.cyclic.c_str(), a.offset.c_str(), b.mode.c_str(), b.accuracy.c_str(),
                   b.cyclic.c_str(), b.offset.c_str());
}

const char* InputRangeText(std::int32_t range) {
    switch (range) {
        case 0:
            return "0 bis 10 Volt";
        case 1:
            return "0 bis 20 mA";
        case 2:
            return "4 bis 20 mA";
        default:
            return kUnknown;
    }
}

// Per channel of the analog input: range type (20/21), value range (22/23, 24/25), send mode
// (1/2), switch point (9/10), hysteresis (7/8), cyclic flag (3/4) and minutes (5/6).
struct AnalogChannel {
    // AnalogInput fills these members by position. Swapping two of the same type there or here
    // compiles and shows the wrong setting.
    std::int32_t range;
    float minimum, maximum;
    std::int32_t sendMode, switchPoint, hysteresis, sendStep, cyclic, minutes;
};

// The switch point and hysteresis in the units the settings dialog shows them in.
std::string AnalogChannelText(const AnalogChannel& c, bool channelA) {
    // The stored switch point and hysteresis are plain numbers whose shown value depends on the
    // range type and both limits, so all three go into the conversion.
    const std::string mode =
        c.sendMode == 0
            ? FormatV("Modus: Schaltschwelle (Schwelle: %s, Hysterese +/- %s).",
                      OneDecimal(analog_units::ShownSwitchPoint(c.range, ShortestDecimal(c.minimum),
                                                                ShortestDecimal(c.maximum),
                                                                c.switchPoint))
                          .c_str(),
                      OneDecimal(analog_units::ShownHysteresis(c.range, ShortestDecimal(c.minimum),
                                                               ShortestDecimal(c.maximum),
                                                               c.hysteresis))
                          .c_str())
            : std::string("Modus: Messwert.");
    const std::string accuracy = c.sendMode != 0 ? AccuracyText(c.sendStep) : std::string();
    // Only channel A's pattern has the word "Bereich". Both patterns take the same arguments, so a
    // placeholder changed in one must be changed in the other.
    return FormatV(channelA ? "%s (Bereich %s bis %s), %s %s %s" : "%s (%s bis %s), %s %s %s",
                   InputRangeText(c.range), OneDecimal(c.minimum).c_str(),
                   OneDecimal(c.maximum).c_str(), mode.c_str(), accuracy.c_str(),
                   CyclicText(c.cyclic, c.minutes).c_str());
}

std::string AnalogInput(const CAnalogIn& a) {
    // The odd-numbered fields from 1 to 9 belong to channel A and the even ones from 2 to 10 to B;
    // the value range breaks this pattern, with 22 and 23 for A and 24 and 25 for B.
    const AnalogChannel channelA{a.field20, a.field22,   a.field23, a.field1, a.field9,
                                 a.field7,  a.sendStepA, a.field3,  a.field5};
    const AnalogChannel channelB{a.field21, a.field24,   a.field25, a.field2, a.field10,
                                 a.field8,  a.sendStepB, a.field4,  a.field6};
    return "Kanal A: " + AnalogChannelText(channelA, true) +
           " Kanal B: " + AnalogChannelText(channelB, false);
}

// Temperature and humidity have separate send modes, so one can measure while the other switches
// at a threshold. The wording differs from the other temperature devices, hence no use of
// TemperatureSensorChannel.
std::string HumidityRoomController(const CRCFeuchte& r) {
    const bool measuring = r.sendMode != 0;
    const std::string mode =
        measuring ? std::string("Modus: Temperaturmessung")
                  : FormatV(
                        "Modus Temperatur: Schaltschwelle (Schwelle1: %s°, Schwelle2: "
                        "%s°, Hysterese +/- %s°).",
                        OneDecimal(Encoded(r.setPoint1)).c_str(),
                        OneDecimal(Encoded(r.setPoint2)).c_str(),
                        OneDecimal(Tenths(r.hysteresis)).c_str());
    const bool humidityMeasuring = r.humiditySendMode != 0;
    // Humidity values are plain tenths of a percent without a base: 555 gives 55.5. The doubled
    // percent sign prints a single one.
    const std::string humidityMode =
        humidityMeasuring
            ? std::string("Modus: Feuchtemessung")
            : FormatV("Modus Luftfeuchte: Schaltschwelle (Schwelle: %s%%,  Hysterese +/- %s%%).",
                      OneDecimal(Tenths(r.humiditySwitchPoint)).c_str(),
                      OneDecimal(Tenths(r.humidityHysteresis)).c_str());
    // The order here is the order in the text, temperature first and then humidity.
    const std::string parts[] = {
        mode,
        measuring ? AccuracyText(r.sendStep) : std::string(),
        CyclicText(r.cyclicSending, r.cyclicInterval),
        OffsetText("Offset Temperatur: %s°.", r.temperatureOffset),
        OffsetText("Offset Stellrad: %s°.", r.wheelOffset),
        humidityMode,
        humidityMeasuring ? AccuracyText(r.humiditySendStep) : std::string(),
        CyclicText(r.humidityCyclicSending, r.humidityCyclicInterval),
        OffsetText("Offset Feuchte: %s%%.", r.humidityOffset),
    };
    std::string text = parts[0];
    // The blank is added even for an empty part, so nine parts always give eight separating
    // blanks.
    for (std::size_t i = 1; i < std::size(parts); ++i) text += " " + parts[i];
    return text;
}

// --- network ---

std::string EthernetInterface(const CEthernetCI& e) {
    const auto& ip = e.ipAddress;
    const auto& v6 = e.ipv6Address;
    const std::string ipv4 = FormatV("%d.%d.%d.%d", ip[0], ip[1], ip[2], ip[3]);
    // Each group is written with four hexadecimal digits and runs of zeros are not shortened: a
    // group of 1 reads 0001.
    const std::string ipv6 = FormatV("%04x:%04x:%04x:%04x:%04x:%04x:%04x:%04x/%d", v6[0], v6[1],
                                     v6[2], v6[3], v6[4], v6[5], v6[6], v6[7], e.prefixLength);
    // The IPv6 flag is looked at only when routing is allowed; without it the route is given as
    // IPv4.
    const std::string routing =
        (e.flags & CEthernetCI::kFlagRoutingAllowed) != 0
            ? FormatV("ja über %s", (e.flags & CEthernetCI::kFlagIpv6) != 0 ? "IPv6" : "IPv4")
            : std::string("nein");
    const char* node = (e.flags & CEthernetCI::kFlagEthernetNode) != 0 ? "ja" : "nein";
    return FormatV(
        "IPv4-Adresse: %s,  IPv6-Adresse: %s,  Ethernet-Routing: %s,  Ethernet-Knoten: %s",
        ipv4.c_str(), ipv6.c_str(), routing.c_str(), node);
}

// Lists known types whose summary is deliberately empty, to tell them from unknown ones. A type
// with its own case in DescribeSettings does not get here.
bool HasNoSettingsSummary(int type) {
    for (int t : {1,  2,  3,  18, 21, 22, 26, 27, 28, 48, 49, 50, 52, 53,
                  54, 56, 58, 59, 60, 61, 62, 63, 65, 66, 67, 69, 71}) {
        if (t == type) return true;
    }
    return false;
}

}  // namespace

// The type decides which settings member is read. Types 5 and 23 pass the whole component, because
// their offsets, and for type 5 the software version, lie outside that member.
std::string DescribeSettings(const CComp& comp) {
    switch (comp.type) {
        case 5:
            return RoomController(comp);
        case 16:
            return SwitchingActuator(comp.schaltaktor);
        case 17:
            return DimmingActuator(comp.dimmer);
        case 19:
        case 20:
        case 29:
            return BinaryInput(comp.binareingang, comp.type);
        case 23:
            return TemperatureSensor(comp);
        case 24:
            return AnalogInput(comp.analogIn);
        case 25:
            return AnalogActuator(comp.analogaktor);
        case 51:
            return HumidityRoomController(comp.rcFeuchte);
        case 55:
            return HeatingActuator(comp.heizungsaktor);
        case 57:
            return BosCos(comp.bosCos);
        case 68:
            return CelvanaSensor(comp.celvanaSensor);
        case 70:
            return EthernetInterface(comp.ethernetCI);
        default:
            return HasNoSettingsSummary(comp.type) ? std::string() : std::string(kUnknown);
    }
}
