/*
 * Connects two devices of a plan: it settles who sends, asks for channels and data points, refuses
 * pairs that do not fit, and enters the connection with its follow-up settings. A Connector holds
 * one run; Run calls the steps in a fixed order, and the first refusal or cancelled question ends
 * it. The steps share the two channels, the direction and a few flags, and later steps read what
 * earlier ones chose, so their order matters. Entering goes through the "conmode" setting, which
 * decides between a calculated route and a direct entry. RecalcConnection works apart from this
 * and only renews an existing route.
 */
#include "routing/ConnectOperation.h"

#include "model/LoadBlocks.h"
#include "model/ZinkoDoc.h"
#include "platform/Format.h"
#include "platform/Settings.h"
#include "platform/StringTable.h"
#include "platform/TextCodec.h"
#include "platform/Ui.h"
#include "roommanager/RoomManagerObjects.h"
#include "roommanager/RoomManagerVersions.h"
#include "routing/ChannelMenus.h"
#include "routing/ConnectChoices.h"
#include "routing/ConnectTexts.h"
#include "routing/ConnectionUpkeep.h"
#include "routing/HeatingLinks.h"
#include "routing/LinkState.h"
#include "routing/RouteCalculation.h"
#include "routing/RouteKinds.h"
#include "routing/RouteSearch.h"
#include "routing/UnreadReception.h"

namespace {

// Set in a combination's value when it names a status instead of a data point: 131 is status 3.
// EnteredValue takes it off again before anything is entered.
constexpr std::uint32_t kStatusBit = 0x80;
constexpr int kDateTimeObject = 14;
constexpr int kSensorEntriesShown = 15;  // the count the full-table message names
constexpr int kMaxOutputNameWidth = 128;

// Receivers and senders that take a data point of 1..99 (0..99 for the generic device).
bool IsInterfaceLike(int type) {
    return IsCentralUnitKind(type) || type == 60;
}

bool IsWindowContactInput(std::uint32_t dataPoint) {
    return dataPoint >= 2 && dataPoint <= 4;
}

template <class... Args>
int Refuse(Ui& ui, int textId, const Args&... args) {
    // Gives the refusal as its result, so that a step can show its message and end in one return
    // statement.
    ShowMessage(ui, textId, MB_OK | MB_ICONWARNING, args...);
    return kConnectRefused;
}

void BeepTwice(Ui& ui) {
    ui.Beep(MB_ICONWARNING);
    ui.Beep(MB_ICONWARNING);
}

// The energy sensor's extra values (power, current, voltage) as its channels.
std::vector<std::uint32_t> EnergyExtraChannels(const CComp& sensor) {
    // Values that are switched off leave no gap in the list: with power and voltage on it is 1, 3.
    // Enter gives these channels consecutive data points, so the list's length is also the number
    // of additional data points needed.
    const CEnergieMS& e = sensor.energieMS;
    std::vector<std::uint32_t> channels;
    if (e.transmitPower != 0) channels.push_back(1);
    if (e.transmitCurrent != 0) channels.push_back(2);
    if (e.transmitVoltage != 0) channels.push_back(3);
    return channels;
}

// The binary input's channel is a single push button.
bool IsSinglePushButton(const CComp& sensor, int channel) {
    const int mode = sensor.binareingang.operatingMode;
    // Mode 0 makes both channels single push buttons, mode 2 only channel 0.
    return mode == 0 || (mode == 2 && channel == 0);
}

// Celvana sensors only reach other devices through channel 1.
bool IsCelvanaSinglePushButton(const CComp& sensor) {
    return sensor.celvanaSensor.operatingMode == 0;
}

bool IsRoomTemperatureNumber(int n) {
    // CheckSenderModes lets these objects take only a sensor channel that sends values.
    return n == 10 || (n >= 80 && n <= 85);
}
bool IsWindowContactNumber(int n) {
    // The counterpart to the temperature numbers: a sensor here must have mode 0, which
    // CheckSenderModes enforces.
    return n >= 140 && n <= 157;
}

// The channel or data point as entered: a status of the actor-sensor combination travels
// without its mark.
std::uint32_t EnteredValue(const CComp& comp, int value) {
    // For type 59, 131 becomes 3 and 3 stays 3. Other types keep the value whole, so bit 7 is not
    // lost from a channel that has no such mark.
    return static_cast<std::uint32_t>(comp.type == 59 ? value & 0x7F : value);
}

// Removes the last character (a whole UTF-8 sequence).
void DropLastCharacter(std::string& text) {
    while (!text.empty()) {
        // UTF-8 continuation bytes have the form 10xxxxxx. For "ü", C3 BC, the BC is removed and
        // the loop goes on; C3 is the lead byte, so it is removed and the loop ends. Stopping
        // earlier would leave half a character.
        const auto byte = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((byte & 0xC0) != 0x80) break;
    }
}

// The display remote's output takes the receiver's name, cut until the device can show it.
void NameDisplayOutput(ConnectChoices& choices, CComp& display, std::uint32_t output,
                       std::string name) {
    // An output number beyond the display's list is ignored and nothing is marked as changed.
    if (output >= display.fbDisplay.outputs.size()) return;
    while (!name.empty() && choices.TextWidth(name) >= kMaxOutputNameWidth) DropLastCharacter(name);
    // The name may have been cut down to nothing by now, in which case the empty text is stored.
    CFB_LCDAusgang& entry = *display.fbDisplay.outputs[output];
    entry.SetName(name);
    entry.changed = 1;
    display.SetBlocksPending(loadblocks::kParameters, 0);
}

// A room controller that serves a heating actuator sends its values every minute.
void SwitchToHeatingValues(CComp& rc) {
    if (rc.type == 5) {
        // CheckRoomControllerForHeating has already insisted on mode 1 for these receivers; it is
        // set here together with the cyclic sending it is used with.
        rc.raumcontroller.sendMode = 1;
        rc.raumcontroller.cyclicSending = 1;
        rc.raumcontroller.cyclicInterval = 60;
        rc.raumcontroller.heatingActuatorMode = 1;
    } else {
        rc.rcFeuchte.sendMode = 1;
        rc.rcFeuchte.cyclicSending = 1;
        rc.rcFeuchte.cyclicInterval = 60;
        rc.rcFeuchte.heatingActuatorMode = 1;
    }
    // The new parameters exist only in the plan so far; the pending mark notes that the device's
    // parameter block has changed.
    rc.SetBlocksPending(loadblocks::kParameters, 0);
}

// Enters the connection by the connection-drawing behaviour: 0 or the route result bits.
int EnterByMode(CZinkoDoc& doc, CComp& sender, std::uint32_t channel, CComp& receiver,
                std::uint32_t dataPoint) {
    // Mode 0 accepts only a calculated route, mode 2 enters directly without calculating, and any
    // other mode calculates first and enters directly if that fails. The result is therefore
    // non-zero only in mode 0.
    const int mode = SettingsOf(doc.Services()).GetInt("conmode", 0);
    if (mode != 2) {
        const int result = CalculateConnection(doc, &sender, channel, &receiver, dataPoint, true);
        if (result == 0 || mode == 0) return result;
    }
    EnterDirectConnection(doc.Services(), sender, channel, receiver, dataPoint, true);
    return 0;
}

// The failure of a route calculation in the long information text; `fallbackId` is the text
// when neither a router nor a group was the reason. The ways to measure the reception again are
// left out where the notes after them say that a measurement cannot mend this failure.
void ReportRouteFailure(const CZinkoDoc& doc, int result, const std::string& fallback,
                        const CComp& sender, const CComp& receiver) {
    std::string reason;
    // The result is a set of bits, so the order of the tests decides which reason is named: a
    // missing common first router comes before a failed group, and the fallback is used when
    // neither bit is set.
    if (result & CZinkoDoc::kRouteNoFirstRouter) {
        reason = LoadString(connect_text::kNoCommonFirstRouter);
    } else if (result & CZinkoDoc::kRouteGroupFailed) {
        reason = Format(LoadString(connect_text::kNoRadioForSender), sender.GetName());
    } else {
        reason = fallback;
    }
    const std::string unread = DevicesWithoutReception({&sender, &receiver});
    const std::string planned = PlannedDevices({&sender, &receiver});
    // One device whose reception was never read, or one that is only planned, is enough to choose
    // the short text. The matching note further down then names the devices.
    const bool measuringHelps = unread.empty() && planned.empty();
    std::string text = Format(LoadString(measuringHelps ? connect_text::kRouteFailureInfo
                                                        : connect_text::kRouteFailureInfoShort),
                              reason);
    // The details collected during the route calculation follow the reason, and the notes on the
    // devices come last.
    if (!doc.routeFailureText.empty())
        text += "\n\n" + LoadString(connect_text::kFailureSeparator) + "\n" + doc.routeFailureText;
    if (!unread.empty())
        text += "\n\n" + Format(LoadString(connect_text::kReceptionNeverRead), unread);
    if (!planned.empty())
        text += "\n\n" + Format(LoadString(connect_text::kPlannedNoRoute), planned);
    // The box keeps this one id for the long and the short text, so whoever handles boxes by id
    // sees a single kind of failure.
    UiOf(doc.Services()).MessageBox(connect_text::kRouteFailureInfo, text, MB_OK | MB_ICONWARNING);
}

// One run of the connect operation. The two devices keep their order; once the direction is
// fixed, S and R name the sender and the receiver, and their channels stay bound to the devices.
class Connector {
public:
    // The channels are copied. The steps change only these copies, and ConnectDevices hands them
    // back when the run was not refused.
    Connector(CZinkoDoc& doc, CComp& first, int firstChannel, CComp& second, int secondChannel)
        : doc_(doc),
          ui_(UiOf(doc.Services())),
          a_(first),
          b_(second),
          ca_(firstChannel),
          cb_(secondChannel) {}

    int Run(bool checkOnly);
    int FirstChannel() const { return ca_; }
    int SecondChannel() const { return cb_; }

private:
    // Devices are told apart by address, not by content. The argument must be one of the two
    // devices themselves; a copy would be taken for the second one.
    CComp& Other(const CComp& c) { return &c == &a_ ? b_ : a_; }
    int& ChannelOf(const CComp& c) { return &c == &a_ ? ca_ : cb_; }
    // May be called more than once, and the last call wins. Once it has run, Run no longer asks
    // for the direction.
    void SetReceiver(const CComp& receiver) {
        fixed_ = true;
        aReceives_ = &receiver == &a_;
    }
    // Before SetReceiver this names the first device as sender merely by default, so the steps
    // that run earlier work with the devices and ChannelOf instead.
    CComp& S() { return aReceives_ ? b_ : a_; }
    CComp& R() { return aReceives_ ? a_ : b_; }
    // Sc and Rdp give references into the stored channels: assigning to them is how a step records
    // a choice for those after it.
    int& Sc() { return ChannelOf(S()); }
    int& Rdp() { return ChannelOf(R()); }

    // Steps before the direction is known.
    int CheckThermostats();
    int CheckCelvana();
    int FixMeterInterface();
    int FixMultiActuator();
    int RoomManagerBranch();
    int RecordRoomManagerObject(CComp& rm, CComp& d, int number);
    // Steps with sender and receiver.
    int CheckHeatingActuatorReceiver();
    int CheckReceiverKinds();
    int ChooseSenderChannel();
    int CheckPairRules();
    int ChooseSenderDataPoint();
    int CheckEnergySensorRoom();
    int ChooseReceiverDataPoint();
    int ChooseInterfaceDataPoint();
    int ChooseHeatingInput(bool plainSender);
    int CheckSenderModes();
    int RefuseChannelMode(int textId);
    int CheckRoomControllerForHeating(bool rcf);
    int CheckCapacity();
    // Entering and its effects.
    void Enter();
    void ApplySuccessEffects(std::uint32_t sc, std::uint32_t rdp);
    std::optional<int> AskDataPoint(const CComp& comp, bool sensorTableCheck);

    CZinkoDoc& doc_;
    Ui& ui_;
    CComp& a_;
    CComp& b_;
    int ca_;
    int cb_;
    bool fixed_ = false;
    bool aReceives_ = false;
    CComp* rm_ = nullptr;  // the Divo-Zovavez of the pair
    // Starts as true so that ApplySuccessEffects names no object unless RecordRoomManagerObject
    // has found it unused.
    bool rmObjectWasUsed_ = true;
    // Set when either end is a status of a combination; Enter then makes the connection in the
    // opposite direction too.
    bool statusChosen_ = false;
    // Set when the chosen display output had no target yet, so that an output already in use keeps
    // its name.
    bool displayOutputUnnamed_ = false;
};

// What a step returns when the run may continue. It has to differ from kConnectRefused, because
// Run treats every other value as the end.
constexpr int kGoOn = 0;

int Connector::Run(bool checkOnly) {
    // These steps may settle the direction themselves. The radiator thermostat and Celvana tests
    // come first, so a pair they refuse does not bring up a menu.
    for (auto step :
         {&Connector::CheckThermostats, &Connector::CheckCelvana, &Connector::FixMeterInterface,
          &Connector::FixMultiActuator, &Connector::RoomManagerBranch}) {
        if ((this->*step)() != kGoOn) return kConnectRefused;
    }
    // The user may be asked here, so this is done only when no earlier step has fixed the
    // direction.
    if (!fixed_) SetReceiver(DecideReceiver(doc_.Services(), a_, b_) ? a_ : b_);
    // From here on S and R are valid. The sender's channel and data point are settled before the
    // receiver's, because the search for an existing connection needs them; modes and capacity are
    // tested last, when both ends are known.
    for (auto step : {&Connector::CheckHeatingActuatorReceiver, &Connector::CheckReceiverKinds,
                      &Connector::ChooseSenderChannel, &Connector::CheckPairRules,
                      &Connector::ChooseSenderDataPoint, &Connector::CheckEnergySensorRoom,
                      &Connector::ChooseReceiverDataPoint, &Connector::CheckSenderModes,
                      &Connector::CheckCapacity}) {
        if ((this->*step)() != kGoOn) return kConnectRefused;
    }
    // A check goes through the same questions and tests as a real run and stops short of Enter.
    if (checkOnly) return kConnectChecked;
    Enter();
    return kConnectEntered;
}

// --- before the direction -----------------------------------------------------------------------

int Connector::CheckThermostats() {
    for (const CComp* c : {&a_, &b_}) {
        // Applies whichever side the thermostat is on, since its connection is entered both ways
        // and takes up data point 0.
        if (c->type == 65 && InUse(*c, 0)) return Refuse(ui_, connect_text::kThermostatBusy);
    }
    return kGoOn;
}

int Connector::CheckCelvana() {
    for (CComp* c : {&a_, &b_}) {
        // With a type 69 partner either channel will do; the limit to channel 1 holds for all
        // other partners.
        if (c->type == 68 && ChannelOf(*c) != 1 && Other(*c).type != 69)
            return Refuse(ui_, connect_text::kCelvanaLeftChannel);
    }
    for (CComp* c : {&a_, &b_}) {
        if (c->type != 69) continue;
        CComp& other = Other(*c);
        // The router's own sensors reach it; its output goes on to a gateway or combination.
        if (other.type == 68) {
            SetReceiver(*c);
            return kGoOn;
        }
        if (other.type != 28 && other.type != 59)
            return Refuse(ui_, connect_text::kCelvanaRouterTarget);
        // As a sender the router uses channel 0, whatever channel the gesture brought along.
        ChannelOf(*c) = 0;
        SetReceiver(other);
        return kGoOn;
    }
    return kGoOn;
}

int Connector::FixMeterInterface() {
    for (CComp* c : {&a_, &b_}) {
        if (c->type != 62) continue;
        // Tested before the menu, so that no channels are offered for a device that is not
        // configured.
        if (!c->mepDevice.IsConfigured())
            return Refuse(ui_, connect_text::kMepNotConfigured, c->GetName());
        const int channel = PickMepChannelMenu(doc_.Services(), *c, Other(*c));
        if (channel == kMenuCancelled) return kConnectRefused;
        ChannelOf(*c) = channel;
        // The meter interface is the sender in every pair that gets this far; the chosen channel
        // is the value it sends.
        SetReceiver(Other(*c));
        return kGoOn;
    }
    return kGoOn;
}

int Connector::FixMultiActuator() {
    const bool aMulti = a_.type == 66 || a_.type == 71;
    const bool bMulti = b_.type == 66 || b_.type == 71;
    // Only one of the two may be a multi actuator, because the menu is built for one device
    // against a different partner.
    if (aMulti && bMulti) return Refuse(ui_, connect_text::kInvalidAssignment);
    if (!aMulti && !bMulti) return kGoOn;
    CComp& multi = aMulti ? a_ : b_;
    CComp& other = Other(multi);
    const int channel = PickMultiActuatorInputMenu(doc_.Services(), multi, other, ChannelOf(other));
    if (channel == kMenuCancelled) return kConnectRefused;
    ChannelOf(multi) = channel;
    // Menu values 0 and 1 are what the actuator reports itself, so the partner receives; from 2 on
    // they are its inputs, so it receives. Choosing 1 makes it the sender, choosing 4 the
    // receiver.
    SetReceiver(channel <= 1 ? other : multi);
    return kGoOn;
}

int Connector::RoomManagerBranch() {
    // The second device is looked at first: if both are of this kind, it becomes rm_ and the first
    // is treated as the partner.
    if (IsRoomManagerKind(b_.type)) {
        rm_ = &b_;
    } else if (IsRoomManagerKind(a_.type)) {
        rm_ = &a_;
    } else {
        return kGoOn;
    }
    CComp& rm = *rm_;
    CComp& d = Other(rm);
    // A heating actuator must have all of the data points 0 to 4 free. They are tested one after
    // another so that the message can say which kind of use stands in the way.
    if (d.type == 55) {
        if (InUse(d, 0)) return Refuse(ui_, connect_text::kHeatingActuatorBusy);
        if (InUse(d, 1)) return Refuse(ui_, connect_text::kExternalSetbackActive);
        for (int dp = 2; dp <= 4; ++dp) {
            if (InUse(d, dp)) return Refuse(ui_, connect_text::kWindowContactAssigned);
        }
    }
    // Older software on the Divo-Zovavez is refused before its menu opens.
    if (d.type == 65 && rm.roomManager.SoftwareVersion() < rm_version::kRadiatorThermostats)
        return Refuse(ui_, connect_text::kRoomManagerTooOld);
    int number = PickChannelMenu(doc_.Services(), d, ChannelOf(d), rm);
    if (number == kMenuCancelled) return kConnectRefused;
    // The two special menu values are turned into real object numbers before they are stored: 998
    // becomes 14 and 999 becomes 0. ChooseSenderDataPoint recognises the time exchange by the 14.
    if (number == kMenuDateTime) number = kDateTimeObject;
    if (number == kMenuLocalRocker) number = 0;
    ChannelOf(rm) = number;
    // A direction fixed by an earlier step (meter interface, multi actuator) stays.
    if (!fixed_) SetReceiver(rm.roomManager.IsReceivingNumber(number) ? rm : d);
    return RecordRoomManagerObject(rm, d, number);
}

// The selections an energy input takes from its feeding device: an energy sensor's extra
// values, or the one value of the chosen meter-interface channel.
std::int32_t EnergySelectionMask(const CComp& d, int channel) {
    if (d.type == 54) {
        // Bit 8 is set for every energy sensor and the others follow its settings: with power and
        // voltage on the mask is 8 + 1 + 4 = 13.
        std::int32_t mask = 8;
        if (d.energieMS.transmitPower != 0) mask |= 1;
        if (d.energieMS.transmitCurrent != 0) mask |= 2;
        if (d.energieMS.transmitVoltage != 0) mask |= 4;
        return mask;
    }
    if (d.type != 62) return 0;
    if (channel == 11) return 0x01;
    if (channel == 13) return 0x02;
    // Only the odd channels count: 15 gives 4, 17 gives 8, 19 gives 16 and 21 gives 32. The even
    // ones between them fall through to 0.
    if (channel >= 15 && channel <= 21 && channel % 2 == 1) return 0x04 << ((channel - 15) / 2);
    return 0;
}

// Whether a Divo-Zovavez input fed by d carries a value; interface-like devices ask the user.
bool InputCarriesValue(Ui& ui, const CComp& d, int channel) {
    // For these four sensors the configured sending mode answers the question. Only interface-like
    // devices and combinations, whose data points can hold either, lead to a question, and any
    // other device counts as switching.
    switch (d.type) {
        case 5:
        case 23:
        case 24:
        case 51:
            return SendsValues(d, channel);
        default:
            if (IsInterfaceLike(d.type) || d.type == 59)
                return ShowMessage(ui, connect_text::kAskAnalogInput, MB_YESNO | MB_ICONQUESTION) ==
                       IDYES;
            return false;
    }
}

// The Divo-Zovavez objects that take the partner's kind before the remaining tests.
int Connector::RecordRoomManagerObject(CComp& rm, CComp& d, int number) {
    CRoomManager& config = rm.roomManager;
    // Must be read before the connection is entered, because afterwards the object would count as
    // used in every case.
    rmObjectWasUsed_ = InUse(rm, number);
    if (number >= 120 && number <= 129) {
        const CRMAusgang* output = RMElement(config.outputs, number - 120);
        // An output is bound to analog values only if it is in use already, is marked analog and
        // its device channel is taken. It then accepts only the receiver types listed below;
        // otherwise the kind is still open.
        const bool fixedAnalog = rmObjectWasUsed_ && output && output->analog != 0 &&
                                 config.IsDeviceChannelUsed(10, number - 120);
        if (fixedAnalog && !IsTypeOneOf(d.type, {17, 22, 25, 28, 59, 60, 63, 70}))
            return Refuse(ui_, connect_text::kOutputFixedAnalog);
    } else if (number >= 190 && number <= 219) {
        const int index = (number - kRMFirstEnergyNumber) / kRMNumbersPerEnergyInput;
        if (CRMEnergie* input = RMElement(config.energyInputs, index)) {
            // Types 54 and 62 are recorded as they are, and every other feeding device is recorded
            // as 53.
            input->feedingType = d.type == 54 ? 54 : d.type == 62 ? 62 : 53;
            input->meterChannelFlags = EnergySelectionMask(d, ChannelOf(d));
            input->SetDefaults(index);
        }
    } else if (number >= 220 && number <= 249 && d.type == 65) {
        // Each room has five numbers, one bit per number: 233 is 13 past the start, which gives
        // room 2 and bit 3. The bit is added, so the room's other valves stay recorded.
        if (CRMRaum* room = RMElement(config.rooms, (number - 220) / 5))
            room->heatingValve |= 1 << ((number - 220) % 5);
    } else if (number >= 100 && number <= 109) {
        // RMElement may find no such input, so the pointer is tested before the partner's type and
        // kind are stored.
        if (CRMEingang* input = RMElement(config.inputs, number - 100)) {
            input->sensorType = d.type;
            input->analog = InputCarriesValue(ui_, d, ChannelOf(d)) ? 1 : 0;
        }
    }
    return kGoOn;
}

// --- the pair -----------------------------------------------------------------------------------

int Connector::CheckHeatingActuatorReceiver() {
    CComp& r = R();
    CComp& s = S();
    if (r.type != 55) return kGoOn;
    // A plain sender is one outside this list of central units and interfaces. It is limited to
    // the window contact and setback inputs.
    const bool plain = !IsTypeOneOf(s.type, {22, 28, 26, 67, 59, 60, 63, 70});
    const bool windowFree = HeatingHasNoExternalInputs(r) || HeatingCanTakeWindowContact(r);
    // Binary senders from the list skip the inner tests: single push buttons and occupied contacts
    // are held against plain ones only.
    if (s.IsBinarySender()) {
        if (plain) {
            if (IsTypeOneOf(s.type, {19, 20, 29}) && IsSinglePushButton(s, Sc()))
                return Refuse(ui_, connect_text::kBinaryInputSinglePush);
            if (s.type == 68 && IsCelvanaSinglePushButton(s))
                return Refuse(ui_, connect_text::kCelvanaSinglePush);
            if (!windowFree) return Refuse(ui_, connect_text::kAssignmentImpossible);
        }
    } else if (s.type == 23 || s.type == 24) {
        if (!windowFree) return Refuse(ui_, connect_text::kAssignmentImpossible);
    } else if (!IsTypeOneOf(s.type, {5, 51, 22, 26, 67, 28, 59, 60, 63, 70})) {
        return Refuse(ui_, connect_text::kInvalidAssignment);
    }
    // Only central units choose their input now; for a plain binary sender or the sensors 23 and
    // 24 it is asked in ChooseReceiverDataPoint, after the duplicate test.
    if (!IsCentralUnitKind(s.type)) return kGoOn;
    // Busy means that no window contact is free and, besides, data point 0 or 1 is in use. With
    // one contact free the menu still has something to offer.
    if (FirstFreeWindowContact(r) < 0 && (InUse(r, 0) || InUse(r, 1)))
        return Refuse(ui_, connect_text::kHeatingActuatorBusy);
    return ChooseHeatingInput(false);
}

// The heating actuator's input from its menu: 1 window contact, 2 setback, 3 heating demand.
int Connector::ChooseHeatingInput(bool plainSender) {
    // The menu's values are not data points. Window contact (1) becomes the first free one of 2 to
    // 4, so 3 if only 2 is taken; setback (2) becomes data point 1, and heating demand (3) becomes
    // data point 0.
    switch (PickHeatingInputMenu(doc_.Services(), R(), plainSender)) {
        case 1: {
            const int dp = FirstFreeWindowContact(R());
            if (dp < 0) return kConnectRefused;
            Rdp() = dp;
            return kGoOn;
        }
        case 2:
            Rdp() = 1;
            return kGoOn;
        case 3:
            // Heating demand is turned down for a plain sender here as well, independent of what
            // the menu offered.
            if (plainSender) return kConnectRefused;
            Rdp() = 0;
            return kGoOn;
        default:
            return kConnectRefused;
    }
}

// These rules need only the two types, so they come before any question about the sender's
// channel.
int Connector::CheckReceiverKinds() {
    if (R().type == 61 && S().type != 59) return Refuse(ui_, connect_text::kRfModuleOnlyCombo);
    if (R().type == 65 && !IsTypeOneOf(S().type, {26, 67, 28, 22, 63, 70}))
        return Refuse(ui_, connect_text::kInvalidAssignment);
    return kGoOn;
}

// Asks only where the gesture cannot tell the channel. Every other sender type keeps the channel
// it came with.
int Connector::ChooseSenderChannel() {
    CComp& s = S();
    std::optional<int> channel;
    switch (s.type) {
        case 21:
            channel = ConnectChoicesOf(doc_.Services()).ChooseRockerChannel(s);
            break;
        case 49:
            channel = ConnectChoicesOf(doc_.Services()).ChoosePreselectKey(s);
            break;
        case 3:
            channel = ConnectChoicesOf(doc_.Services()).ChooseRocker(s);
            break;
        case 50: {
            const int output = PickDisplayOutputMenu(doc_.Services(), s);
            // The menu counts outputs from 1, the channels count from 0: output 5 is stored as
            // channel 4.
            if (output != kMenuCancelled && output >= 1) {
                channel = output - 1;
                // Noted now, because the output will have a target as soon as the connection is
                // entered.
                displayOutputUnnamed_ = !s.HasTarget(output - 1);
            }
            break;
        }
        default:
            return kGoOn;
    }
    // An empty channel means that the user cancelled, or picked no output in the display's menu.
    if (!channel) return kConnectRefused;
    Sc() = *channel;
    return kGoOn;
}

int Connector::CheckPairRules() {
    const int s = S().type;
    const int r = R().type;
    if (s == 22 && r == 22) return Refuse(ui_, connect_text::kTwoHomeManagers);
    // Types 63 and 70 count as one kind here, so a mixed pair is refused like two equal ones.
    if ((s == 63 || s == 70) && (r == 63 || r == 70))
        return Refuse(ui_, connect_text::kTwoNetworkDevices);
    // These two sensors have a fixed list of receivers; all other receivers are refused whatever
    // channel was chosen.
    if ((s == 53 || s == 54) && !IsTypeOneOf(r, {26, 67, 28, 22, 59, 60, 63, 70, 52}))
        return Refuse(ui_, connect_text::kInvalidAssignment);
    return kGoOn;
}

std::optional<int> Connector::AskDataPoint(const CComp& comp, bool sensorTableCheck) {
    DataPointQuestion question;
    question.comp = &comp;
    // Data point 0 is reserved in the picker except for type 60, which may use 0 to 99.
    question.reserveZero = comp.type != 60;
    // Exactly one of the two tests is switched on: the sensor table for a receiver, the used flags
    // for a sender.
    question.checkSensorTable = sensorTableCheck;
    question.checkUsedFlags = !sensorTableCheck;
    return ConnectChoicesOf(doc_.Services()).ChooseDataPoint(question);
}

int Connector::ChooseSenderDataPoint() {
    CComp& s = S();
    // Relies on RoomManagerBranch having stored object 14 as the receiver's number.
    const bool timeToRoomManager = IsRoomManagerKind(R().type) && Rdp() == kDateTimeObject;
    if (!IsInterfaceLike(s.type) && s.type != 59) return kGoOn;
    if (timeToRoomManager) {
        // For the time exchange the user is not asked. A slot that already serves data point 14 is
        // used again, otherwise the highest free one from 99 downwards is taken.
        const int n = FindAssignmentNumber(doc_, s);
        if (n < 0) return Refuse(ui_, connect_text::kNoDataPointFree);
        Sc() = n;
        return kGoOn;
    }
    if (s.type == 59) {
        // A combination sends from data points 0..7 only: no more is offered.
        const int v = PickComboDataPointMenu(doc_.Services(), s, R(), kComboSenderHighestDataPoint);
        if (v == kMenuCancelled) return kConnectRefused;
        // The mark is masked out before the range is tested: 135 is status 7 and passes.
        if ((v & 0x7F) > 7) return Refuse(ui_, connect_text::kDataPoint0To7);
        // An earlier true is kept, since the receiver's step may set the same flag for its own
        // end.
        statusChosen_ = statusChosen_ || (v & kStatusBit) != 0;
        // Stored with the mark still on it; Enter and the duplicate search go through
        // EnteredValue.
        Sc() = v;
        return kGoOn;
    }
    const std::optional<int> v = AskDataPoint(s, false);
    if (!v) return kConnectRefused;
    if (s.type == 60) {
        if (*v > 99) return Refuse(ui_, connect_text::kDataPoint0To99);
    } else if (*v > 99 || ((s.type == 22 || s.type == 28) && *v < 1)) {
        return Refuse(ui_, connect_text::kDataPoint1To99);
    }
    Sc() = *v;
    return kGoOn;
}

int Connector::CheckEnergySensorRoom() {
    if (S().type != 54 || R().type != 52) return kGoOn;
    // One entry for the energy value itself and one for each additional value: with power and
    // current on, three entries must fit.
    const int needed = 1 + static_cast<int>(EnergyExtraChannels(S()).size());
    if (!R().HasRoomForSensorEntries(needed))
        return Refuse(ui_, connect_text::kEnergySensorEntries, needed);
    return kGoOn;
}

int Connector::ChooseInterfaceDataPoint() {
    CComp& s = S();
    CComp& r = R();
    // Looked up before the user is asked, so that an existing connection from this sender channel
    // is reported with its data point instead of being made twice.
    const int existing = r.FindSensorEntry(&s, EnteredValue(s, Sc()), 255);
    if (existing >= 0) {
        return Refuse(
            ui_, connect_text::kAlreadyConnectedDataPoint, s.GetName(),
            static_cast<int>(r.sensorEntries[static_cast<std::size_t>(existing)]->ChannelAktor));
    }
    const std::optional<int> v = AskDataPoint(r, true);
    if (!v) return kConnectRefused;
    if (r.type == 60) {
        if (*v > 99) return Refuse(ui_, connect_text::kDataPoint0To99);
    } else if (*v < 1 || *v > 99) {
        return Refuse(ui_, connect_text::kDataPoint1To99);
    }
    if (s.type == 54) {
        const int extras = static_cast<int>(EnergyExtraChannels(s).size());
        // The additional values take the data points right after the chosen one. With two of them
        // and data point 20, both 21 and 22 must exist and be unused.
        for (int i = 1; i <= extras; ++i) {
            const int dp = *v + i;
            if (dp >= r.GetSensorCount() || InUse(r, dp))
                return Refuse(ui_, connect_text::kEnergySensorDataPoints, extras);
        }
    }
    Rdp() = *v;
    return kGoOn;
}

int Connector::ChooseReceiverDataPoint() {
    CComp& s = S();
    CComp& r = R();
    const auto sc = EnteredValue(s, Sc());
    // Interface-like receivers have their own path with a picker. The other kinds below either
    // have their number already or use a menu.
    if (IsInterfaceLike(r.type)) return ChooseInterfaceDataPoint();
    if (IsRoomManagerKind(r.type)) {
        const int existing = r.FindSensorEntry(&s, sc, 255);
        // The object number was chosen in RoomManagerBranch, so all that is left is to rule out a
        // second connection from the same sender channel.
        if (existing < 0) return kGoOn;
        const auto number = r.sensorEntries[static_cast<std::size_t>(existing)]->ChannelAktor;
        return Refuse(ui_, connect_text::kAlreadyConnectedRoomManager,
                      RoomManagerPointText(r.roomManager, static_cast<int>(number)));
    }
    if (r.type == 55) {
        for (const auto& e : r.sensorEntries) {
            if (e->Adress != s.id) continue;
            // A central unit may feed one window contact and one other input. If it already serves
            // 3, then 2 is refused and 0 is allowed. For any other sender, the same channel must
            // not be connected twice.
            const bool clash = IsCentralUnitKind(s.type)
                                   ? IsWindowContactInput(e->ChannelAktor) ==
                                         IsWindowContactInput(static_cast<std::uint32_t>(Rdp()))
                                   : e->ChannelSensor == sc;
            if (clash) {
                return Refuse(ui_, connect_text::kAlreadyConnectedHeating,
                              CHeizungsaktor::GetInputName(static_cast<int>(e->ChannelAktor)));
            }
        }
        // Central units have chosen their input in CheckHeatingActuatorReceiver already and must
        // not be asked again.
        const bool asks = (s.IsBinarySender() || s.type == 23 || s.type == 24) &&
                          !IsTypeOneOf(s.type, {22, 28, 63, 70, 26, 67});
        return asks ? ChooseHeatingInput(true) : kGoOn;
    }
    if (r.type == 59) {
        // As a receiver the combination is offered data points up to 99, while as a sender it is
        // offered no more than 7.
        const int v = PickComboDataPointMenu(doc_.Services(), r, s, kComboReceiverHighestDataPoint);
        if (v == kMenuCancelled) return kConnectRefused;
        if ((v & 0x7F) > 99) return Refuse(ui_, connect_text::kDataPoint0To7);
        statusChosen_ = statusChosen_ || (v & kStatusBit) != 0;
        Rdp() = v;
    }
    return kGoOn;
}

// A room controller (or the humidity one, rcf) feeding a heating or multi actuator.
int Connector::CheckRoomControllerForHeating(bool rcf) {
    // Four conditions must hold: the controller has the heating variant, channel 0 is used, it
    // sends values (mode 1), and on a heating actuator neither demand nor setback is taken.
    CComp& s = S();
    CComp& r = R();
    const int heating = rcf ? s.rcFeuchte.oemHeatingVariant : s.raumcontroller.oemHeatingVariant;
    const int mode = rcf ? s.rcFeuchte.sendMode : s.raumcontroller.sendMode;
    if (heating == 0) return Refuse(ui_, connect_text::kRcNoHeatingOutput);
    if (Sc() != 0) return Refuse(ui_, connect_text::kNoConnection);
    if (mode != 1) return Refuse(ui_, connect_text::kRcModeValue);
    if (r.type == 55 && InUse(r, 0)) return Refuse(ui_, connect_text::kHeatingActuatorBusy);
    if (r.type == 55 && InUse(r, 1)) return Refuse(ui_, connect_text::kExternalSetbackActive);
    return kGoOn;
}

// Compares the sender's configured mode with what the chosen data point expects. In the sensor
// cases mode 0 stands for switching commands and other modes for values. It needs both channels,
// so it runs after all the choices.
int Connector::CheckSenderModes() {
    CComp& s = S();
    const int r = R().type;
    const int sc = Sc();
    const int n = Rdp();
    const bool toRm = IsRoomManagerKind(r);
    const bool threshold = toRm && IsWindowContactNumber(n);
    switch (s.type) {
        case 5: {
            const int mode = s.raumcontroller.sendMode;
            if (toRm && IsRoomTemperatureNumber(n) && mode == 0)
                return Refuse(ui_, connect_text::kRcModeValue);
            if (threshold && mode != 0) return Refuse(ui_, connect_text::kRcModeThreshold);
            // These receivers have their own conditions, so the general test for switching mode
            // below does not apply to them.
            if (IsTypeOneOf(r, {55, 66, 71})) return CheckRoomControllerForHeating(false);
            if (!IsTypeOneOf(r, {22, 26, 67, 28, 60, 63, 70, 52}) && mode != 0)
                return Refuse(ui_, connect_text::kRcModeSwitching);
            return kGoOn;
        }
        case 51: {
            const int mode = HumidityRcChannelMode(s, sc);
            // Channel 0 carries the temperature and channel 1 the humidity. Temperature objects
            // therefore refuse channel 1, and the objects 160 to 165 further down refuse channel
            // 0, each of them also in mode 0.
            if (toRm && IsRoomTemperatureNumber(n) && (sc == 1 || mode == 0))
                return RefuseChannelMode(connect_text::kRcModeValue);
            if (threshold && mode != 0) return RefuseChannelMode(connect_text::kRcModeThreshold);
            if (toRm && n >= 160 && n <= 165 && (sc == 0 || mode == 0))
                return RefuseChannelMode(connect_text::kRcModeValue);
            if (IsTypeOneOf(r, {55, 66, 71})) return CheckRoomControllerForHeating(true);
            if (!IsTypeOneOf(r, {22, 26, 67, 60, 63, 70, 28, 52}) && mode != 0)
                return RefuseChannelMode(connect_text::kRcModeSwitching);
            return kGoOn;
        }
        case 23: {
            const int mode = TemperatureChannelMode(s, sc);
            if (toRm && IsRoomTemperatureNumber(n) && mode == 0)
                return RefuseChannelMode(connect_text::kTempModeValue);
            if (threshold && mode != 0) return RefuseChannelMode(connect_text::kTempModeThreshold);
            // Values may go only to the receivers listed; every other receiver needs mode 0.
            if (!IsTypeOneOf(r, {22, 26, 67, 60, 63, 70, 28, 52}) && mode != 0)
                return RefuseChannelMode(connect_text::kTempModeSwitching);
            return kGoOn;
        }
        case 24: {
            const int mode = AnalogChannelMode(s, sc);
            if (threshold && mode != 0)
                return RefuseChannelMode(connect_text::kAnalogModeThreshold);
            // Object 10 takes an analog input only as a temperature probe: mode 1 and range type 3
            // are both required.
            if (toRm && n == 10 && (mode != 1 || AnalogValueKind(s, sc) != 3))
                return RefuseChannelMode(connect_text::kTempModeValue);
            // Receivers of types 17 and 25 are an exception to the switching rule, but for mode 2
            // only.
            const bool dimmable = (r == 17 || r == 25) && mode == 2;
            if (!IsTypeOneOf(r, {22, 26, 67, 60, 63, 70, 28, 52}) && mode != 0 && !dimmable)
                return RefuseChannelMode(connect_text::kAnalogModeSwitching);
            return kGoOn;
        }
        case 19:
        case 20:
        case 29:
            // The type 55 receiver has the same rule, tested in CheckHeatingActuatorReceiver.
            if (toRm && IsSinglePushButton(s, sc))
                return Refuse(ui_, connect_text::kBinaryInputSinglePush);
            return kGoOn;
        case 68:
            if (toRm && IsCelvanaSinglePushButton(s))
                return Refuse(ui_, connect_text::kCelvanaSinglePush);
            return kGoOn;
        default:
            return kGoOn;
    }
}

// The mode refused is one channel's: the line's end on the left half of a two-channel sensor's
// icon takes channel A, on the right half channel B. The refusal says which, after its own text,
// so that the user sets the mode where the line takes it.
int Connector::RefuseChannelMode(int textId) {
    CComp& s = S();
    std::string text = LoadString(textId);
    // A sensor with a single channel gets the plain text, since naming a channel would tell the
    // user nothing.
    if (s.GetUsedChannelCount() == 2) {
        const int fact =
            Sc() == 0 ? connect_text::kRefusedChannelA : connect_text::kRefusedChannelB;
        text += "\n\n" + Format(LoadString(fact), s.GetName());
    }
    // The box carries the id of the refusal itself, even when the channel note has been added to
    // the text.
    ui_.MessageBox(textId, text, MB_OK | MB_ICONWARNING);
    return kConnectRefused;
}

int Connector::CheckCapacity() {
    CComp& s = S();
    CComp& r = R();
    // One free entry is the least any connection needs. The test stands last, so a full table is
    // reported only for a pair that would fit otherwise.
    if (!r.HasRoomForSensorEntries(1)) {
        BeepTwice(ui_);
        return Refuse(ui_, connect_text::kSensorTableFull, kSensorEntriesShown, r.GetName());
    }
    const auto channel = static_cast<int>(EnteredValue(s, Sc()));
    // Without an existing target the channel has no routing kind yet, so either kind may begin.
    // This test also guards the access to the channel's entry below.
    if (!s.HasTarget(channel)) return kGoOn;
    const bool manual = (s.targetEntries[static_cast<std::size_t>(channel)]->Flags &
                         CTargetEntry::kFlagManualRouting) != 0;
    // One sender channel must not mix manual and automatic routing: the program's current mode has
    // to match the flag on the entry that is there.
    if (!CComp::ManualRoutingMode(doc_.State()) && manual) {
        BeepTwice(ui_);
        return Refuse(ui_, connect_text::kMixManualExists, s.GetName(), channel);
    }
    if (CComp::ManualRoutingMode(doc_.State()) && !manual)
        return Refuse(ui_, connect_text::kMixAutomaticExists, s.GetName(), channel);
    return kGoOn;
}

// --- entering -----------------------------------------------------------------------------------

void Connector::Enter() {
    CComp& s = S();
    CComp& r = R();
    // From here on both values are without the status mark, as they are to be stored.
    const std::uint32_t sc = EnteredValue(s, Sc());
    const std::uint32_t rdp = EnteredValue(r, Rdp());
    // Non-zero only when the setting demands a route and none was found.
    const int result = EnterByMode(doc_, s, sc, r, rdp);
    if (result != 0) {
        ReportRouteFailure(
            doc_, result,
            Format(LoadString(connect_text::kNoRadioBetween), s.GetName(), r.GetName()), s, r);
        ConnectChoicesOf(doc_.Services()).OfferConnectDrawMode();
        // Drawing without a radio route, chosen just now, holds for the line that asked; the
        // user learns that it is entered, so that it is not drawn a second time.
        if (SettingsOf(doc_.Services()).GetInt("conmode", 0) == 0) return;
        EnterDirectConnection(doc_.Services(), s, sc, r, rdp, true);
        ShowMessage(ui_, connect_text::kEnteredWithoutRoute, MB_OK | MB_ICONINFORMATION,
                    s.GetName(), r.GetName());
    }
    if (s.type == 54) {
        // Counts on from the main data point: with 20 chosen and two additional values, they go to
        // 21 and 22.
        std::uint32_t dp = rdp;
        for (std::uint32_t channel : EnergyExtraChannels(s))
            ConnectExtraDataPoint(doc_, s, channel, r, ++dp);
    }
    // A status or a radiator thermostat needs the way back as well, so the same two points are
    // connected again with the roles exchanged. The sender then receives too, and its sensor table
    // is marked as pending.
    if (statusChosen_ || s.type == 65 || r.type == 65) {
        ConnectExtraDataPoint(doc_, r, rdp, s, sc);
        s.SetBlocksPending(loadblocks::kSensorTable, 0);
    }
    // Comes after all entries are made, since the effects count them and update links based on
    // them.
    ApplySuccessEffects(sc, rdp);
}

void Connector::ApplySuccessEffects(std::uint32_t sc, std::uint32_t rdp) {
    CComp& s = S();
    CComp& r = R();
    // The Divo-Zovavez object when that device receives. Otherwise it is the sender's channel,
    // which is the object number if the Divo-Zovavez sends.
    const int number = static_cast<int>(IsRoomManagerKind(r.type) ? rdp : sc);
    if (IsRoomManagerKind(r.type) && number >= 100 && number <= 109 &&
        IsTypeOneOf(s.type, {5, 23, 24, 51})) {
        ShowMessage(ui_, connect_text::kCheckSensorFunction, MB_OK | MB_ICONINFORMATION);
        // The second hint concerns only channels that send values without repeating them
        // cyclically.
        if (SendsValues(s, static_cast<int>(sc)) && !s.IsCyclicSendOn(static_cast<int>(sc)))
            ShowMessage(ui_, connect_text::kCheckCyclicSending, MB_OK | MB_ICONINFORMATION);
    }
    // An object that was in use before keeps its name; only a newly used one takes over the
    // partner's.
    if (rm_ && !rmObjectWasUsed_) {
        const CComp& d = Other(*rm_);
        std::string unit;
        // Only the humidity room controller gets a unit: channel 1 the humidity, channel 0 the
        // temperature. For other partners it stays empty.
        if (d.type == 51) unit = ChannelOf(d) == 1 ? "%rF" : "°C";
        rm_->roomManager.SetObjectName(number, d.GetName(), unit);
        rm_->roomManager.SetObjectChanged(number);
        rm_->SetBlocksPending(loadblocks::kParameters, 0);
    }
    if (s.type == 50 && displayOutputUnnamed_)
        NameDisplayOutput(ConnectChoicesOf(doc_.Services()), s, sc, r.GetName());
    if (IsTypeOneOf(r.type, {55, 66, 71}) && (s.type == 5 || s.type == 51))
        SwitchToHeatingValues(s);
    if (r.type == 69 && s.type == 68) {
        // The number is drawn anew for the sensor each time it is connected to a router of type
        // 69.
        s.celvanaSensor.prcNumber = doc_.GetFreePrcNumber(s, 0);
        s.SetBlocksPending(loadblocks::kParameters, 0);
    }
    // A radiator thermostat (connected both ways) records its Divo-Zovavez room and the
    // number of its connection's entries.
    for (CComp* t : {&r, &s}) {
        if (t->type != 65) continue;
        if (rm_ && number >= 220 && number <= 249) {
            // Object 233 is stored as 13, the same offset from which RecordRoomManagerObject
            // derives room and valve.
            t->heizVentil.field28 = number - 220;
            t->heizVentil.HeatingLinkField() |= CHeizVentil::kLinkedToRoomManager;
        }
        // Counted only now, when both directions are entered; an earlier count would miss the way
        // back.
        t->heizVentil.RoutedConnectionCount() =
            CountConnectionEntries(doc_, s.id, sc, r.id, rdp, true);
        t->SetBlocksPending(loadblocks::kParameters, 0);
    }
    r.SetBlocksPending(loadblocks::kSensorTable, 0);
    // Needs the finished entries and uses the values without the status mark, just as they were
    // entered.
    UpdateHeatingActuatorLinks(doc_, &s, sc, &r, rdp);
    doc_.SetModifiedFlag();
}

}  // namespace

int ConnectDevices(CZinkoDoc& doc, CComp& first, int& firstChannel, CComp& second,
                   int& secondChannel, bool checkOnly) {
    Connector connector(doc, first, firstChannel, second, secondChannel);
    const int result = connector.Run(checkOnly);
    // A refused run leaves the caller's channels as they were. After a check or an entry they hold
    // what was chosen, including a combination's status mark.
    if (result != kConnectRefused) {
        firstChannel = connector.FirstChannel();
        secondChannel = connector.SecondChannel();
    }
    return result;
}

bool ConnectExtraDataPoint(CZinkoDoc& doc, CComp& sender, std::uint32_t channel, CComp& receiver,
                           std::uint32_t dataPoint) {
    // Full tables are not reported here; the caller sees only false, the same as for a route that
    // could not be found.
    if (!receiver.HasRoomForSensorEntries(1)) return false;
    return EnterByMode(doc, sender, channel, receiver, dataPoint) == 0;
}

bool RecalcConnection(CZinkoDoc& doc, CComp& sender, std::uint32_t channel, CComp& receiver,
                      std::uint32_t dataPoint) {
    // The old routing entries are removed before the calculation, so that the new route does not
    // end up beside them.
    RemoveRoutingEntriesEverywhere(doc, sender.id, channel, receiver.id, dataPoint);
    // The "conmode" setting plays no part here: a route is always calculated, and a failure is
    // reported without falling back to a direct entry.
    const int result = CalculateConnection(doc, &sender, channel, &receiver, dataPoint, false);
    if (result == 0) {
        ShowMessage(UiOf(doc.Services()), connect_text::kRecalcSucceeded,
                    MB_OK | MB_ICONINFORMATION);
        return true;
    }
    ReportRouteFailure(doc, result, LoadString(connect_text::kRecalcNoInformation), sender,
                       receiver);
    return false;
}
