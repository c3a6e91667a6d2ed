// Which device-type settings travel when one component's configuration moves onto another: one
// row per destination type; the numbers in the comments are the fields of each class in order.

#include "model/Comp.h"
#include "model/CopyMembers.h"
#include "model/LoadBlocks.h"
#include "model/TypeSettingsCopy.h"

namespace {

using membercopy::CopyMembers;

// Moves type-specific settings from one component to another, with the destination's type choosing
// what is copied. CopyTypeSettings is the entry: it first brings aux27 into line, then
// CopyByDestinationType runs the row for the type, and the row's result decides whether the
// parameter block is marked as pending. Rows read the source's member of the same kind without
// checking the source's type; only types 5 and 51 look at it, because they can be converted into
// each other. Members a row does not name keep the destination's values. Some offsets lie in the
// component's Aux values instead of the settings class, so they are moved separately.
void CopyFromHumidityController(const CRCFeuchte& s, CComp& d) {
    CRaumcontroller& r = d.raumcontroller;
    r.sendMode = s.sendMode;              // 1 <- 1
    r.cyclicSending = s.cyclicSending;    // 2 <- 2
    r.cyclicInterval = s.cyclicInterval;  // 3 <- 3
    r.hysteresis = s.hysteresis;          // 8 <- 4
    r.setPoint1 = s.setPoint1;            // 9 <- 5
    r.sendParameter1 = s.sendParameter1;  // 10 <- 6
    r.sendParameter2 = s.sendParameter2;  // 11 <- 7
    r.sendParameter3 = s.sendParameter3;  // 12 <- 8
    r.sendParameter4 = s.sendParameter4;  // 14 <- 14
    r.setPoint2 = s.setPoint2;            // 15 <- 15
    d.Aux(16) = s.temperatureOffset;      // the room controller's temperature offset <- 18
}

// The mirror of CopyFromHumidityController, with the same pairs read the other way; a change to
// one belongs in both. The offset arrives as an argument because a room controller keeps it in
// Aux(16) of the component, outside the class passed in. Humidity values such as
// humiditySwitchPoint have no partner and stay as the destination has them.
void CopyFromRoomController(const CRaumcontroller& s, std::int32_t sourceOffset, CComp& d) {
    CRCFeuchte& h = d.rcFeuchte;
    h.sendMode = s.sendMode;              // 1 <- 1
    h.cyclicSending = s.cyclicSending;    // 2 <- 2
    h.cyclicInterval = s.cyclicInterval;  // 3 <- 3
    h.hysteresis = s.hysteresis;          // 4 <- 8
    h.setPoint1 = s.setPoint1;            // 5 <- 9
    h.sendParameter1 = s.sendParameter1;  // 6 <- 10
    h.sendParameter2 = s.sendParameter2;  // 7 <- 11
    h.sendParameter3 = s.sendParameter3;  // 8 <- 12
    h.sendParameter4 = s.sendParameter4;  // 14 <- 14
    h.setPoint2 = s.setPoint2;            // 15 <- 15
    h.temperatureOffset = sourceOffset;   // 18 <- the component's temperature offset
}

void CopyRoomController(const CComp& s, CComp& d) {
    // A type 51 source has its values in rcFeuchte, so they are converted. The return is needed,
    // as the plain copy below would overwrite the result with the source's raumcontroller member.
    if (s.type == 51) {
        CopyFromHumidityController(s.rcFeuchte, d);
        return;
    }
    using R = CRaumcontroller;
    CopyMembers(s.raumcontroller, d.raumcontroller, &R::sendMode, &R::cyclicSending,
                &R::cyclicInterval, &R::hysteresis, &R::setPoint1, &R::sendParameter1,
                &R::sendParameter2, &R::sendParameter3, &R::sendParameter4, &R::setPoint2,
                &R::wheelOffset);  // 1-3, 8-12, 14-16
    // Lies in the component, so the member list above cannot carry it.
    d.Aux(16) = s.Aux(16);
}

void CopyHumidityController(const CComp& s, CComp& d) {
    // A type 5 source is converted and the function ends there, so the humidity lists below never
    // run on it. Its temperature offset has to be fetched from Aux(16) first.
    if (s.type == 5) {
        CopyFromRoomController(s.raumcontroller, s.Aux(16), d);
        return;
    }
    using H = CRCFeuchte;
    // Fields 9 to 13 and 25 are in none of the three lists, so the destination keeps them. The
    // temperature offset is a member of this class, which is why no Aux value is copied here.
    CopyMembers(s.rcFeuchte, d.rcFeuchte, &H::sendMode, &H::cyclicSending, &H::cyclicInterval,
                &H::hysteresis, &H::setPoint1, &H::sendParameter1, &H::sendParameter2,
                &H::sendParameter3);  // 1-8
    CopyMembers(s.rcFeuchte, d.rcFeuchte, &H::sendParameter4, &H::setPoint2,
                &H::humiditySwitchPoint, &H::humidityHysteresis, &H::temperatureOffset,
                &H::humidityOffset, &H::wheelOffset, &H::humiditySendMode,
                &H::humiditySendParameter1, &H::humiditySendParameter2,
                &H::humiditySendParameter3);  // 14-24
    CopyMembers(s.rcFeuchte, d.rcFeuchte, &H::humidityCyclicSending,
                &H::humidityCyclicInterval);  // 26, 27
}

void CopyTempSensor(const CComp& s, CComp& d) {
    using T = CTempSensor;
    // Fields 17 and 18 are left out and keep the destination's values.
    CopyMembers(s.tempSensor, d.tempSensor, &T::sendModeA, &T::sendModeB, &T::cyclicSendingA,
                &T::cyclicSendingB, &T::cyclicIntervalA, &T::cyclicIntervalB, &T::hysteresisA,
                &T::hysteresisB, &T::switchPointA, &T::switchPointB, &T::sendParameter1A,
                &T::sendParameter1B, &T::sendParameter2A, &T::sendParameter2B, &T::sendParameter3A,
                &T::sendParameter3B, &T::sendParameter4);  // 1-16, 19
    // The temperature offsets of channels A and B are the component's own.
    d.Aux(16) = s.Aux(16);
    d.Aux(19) = s.Aux(19);
}

// Copies fields 1 to 16 and 19 to 25; 17 and 18 stay as they are in the destination.
void CopyAnalogIn(const CAnalogIn& s, CAnalogIn& d) {
    using A = CAnalogIn;
    CopyMembers(s, d, &A::field1, &A::field2, &A::field3, &A::field4, &A::field5, &A::field6,
                &A::field7, &A::field8, &A::field9, &A::field10, &A::sendParam1A, &A::sendParam1B,
                &A::sendParam2A, &A::sendParam2B, &A::sendParam3A,
                &A::sendParam3B);  // 1-16
    CopyMembers(s, d, &A::sendParam4, &A::field20, &A::field21, &A::field22, &A::field23,
                &A::field24, &A::field25);  // 19-25
}

// Treats quantity 0 apart from the others: only its second value travels, while the rest carry an
// interval and two change amounts each.
void CopyEnergySensor(const CEnergieMS& s, CEnergieMS& d) {
    d.secondValue[0] = s.secondValue[0];  // 5
    // Starting at 1 leaves index 0 of the three arrays untouched. The field numbers below show
    // three passes, for quantities 1 to 3.
    for (int q = 1; q < CEnergieMS::kQuantities; ++q) {
        const auto i = static_cast<std::size_t>(q);
        d.minInterval[i] = s.minInterval[i];                // 10-12
        d.changeAmount[i] = s.changeAmount[i];              // 14-16
        d.secondChangeAmount[i] = s.secondChangeAmount[i];  // 18-20
    }
    CopyMembers(s, d, &CEnergieMS::transmitPower, &CEnergieMS::transmitVoltage,
                &CEnergieMS::transmitCurrent);  // 25-27
}

// The serial number and the configured flag go along with the sending settings, so the destination
// takes over the source's values for those too.
void CopyMeterInterface(const CMepDevice& s, CMepDevice& d) {
    using M = CMepDevice;
    CopyMembers(s, d, &M::serialNumber, &M::configured, &M::hourlyOutputSending,
                &M::tariffOutputStates, &M::tariffEnergyActive, &M::tariffEnergyIntervals,
                &M::energyActive, &M::powerActive, &M::tariffInfoActive);
}

// Address, DHCP choice and server login are all replaced, so the destination keeps none of its own
// values in these members.
void CopyNetworkInterface(const CBasicController& s, CBasicController& d) {
    using B = CBasicController;
    CopyMembers(s, d, &B::ipAddress, &B::subnetMask, &B::gateway, &B::useDhcp, &B::serverLogin,
                &B::userName, &B::password);
}

void CopyThermostat(const CHeizVentil& s, CHeizVentil& d) {
    using H = CHeizVentil;
    CopyMembers(s, d, &H::sendOwnTemperature, &H::profileValue1, &H::profileValue2,
                &H::profileValue3, &H::profileValue4, &H::daySetpoint, &H::nightSetpoint,
                &H::manualSetpoint, &H::temperatureOffset, &H::autoDaylightSaving,
                &H::controlCycleTime);
    // The programme is an object with a copy operation of its own, so it is not part of the member
    // list.
    d.timeProgramme.CopyFrom(s.timeProgramme);
}

void CopyEthernetInterface(const CEthernetCI& s, CEthernetCI& d) {
    using E = CEthernetCI;
    CopyMembers(s, d, &E::ipAddress, &E::subnetMask, &E::gateway, &E::ssid, &E::networkKey);
}

// Copies into the destination's existing objects, as many as both sides hold: with 8 outputs
// against 6, the first 6 are copied. Surplus ones in a longer destination stay, and pointers to
// its outputs remain valid.
void CopyDisplayRemote(const CFBDisplay& s, CFBDisplay& d) {
    for (std::size_t i = 0; i < std::min(s.outputs.size(), d.outputs.size()); ++i)
        d.outputs[i]->CopyFrom(*s.outputs[i]);
    for (std::size_t i = 0; i < std::min(s.timeSwitches.size(), d.timeSwitches.size()); ++i)
        d.timeSwitches[i]->CopyFrom(*s.timeSwitches[i]);
}

// The row of the destination's type; returns whether the configuration block is marked.
bool CopyByDestinationType(const CComp& s, CComp& d) {
    // The source's type is not compared here. With a source of another type, a row still reads the
    // member that belongs to the destination's type, so pairing them sensibly is up to the caller.
    switch (d.type) {
        case 16:
        case 52:
            CopyMembers(s.schaltaktor, d.schaltaktor, &CSchaltaktor::blinkOnWeakBattery,
                        &CSchaltaktor::preWarningTime, &CSchaltaktor::powerReturn);  // 3, 4, 6
            return true;
        case 17:
            CopyMembers(s.dimmer, d.dimmer, &CDimmer::blinkOnWeakBattery, &CDimmer::lowerLimit,
                        &CDimmer::upperLimit, &CDimmer::powerReturn);  // 4, 5, 6, 13
            return true;
        case 25:
            CopyMembers(s.analogaktor, d.analogaktor, &CAnalogaktor::blinkOnWeakBattery,
                        &CAnalogaktor::lowerLimit, &CAnalogaktor::upperLimit,
                        &CAnalogaktor::powerReturn, &CAnalogaktor::relaySwitchesAlong,
                        &CAnalogaktor::characteristic,
                        &CAnalogaktor::characteristicFactor);  // 4-6, 13, 15, 17, 18
            return true;
        case 27:
            // The safety position is the only blind setting that travels; the run time, for one,
            // stays the destination's own.
            d.jalousie.safetyPosition = s.jalousie.safetyPosition;
            return true;  // 9
        case 19:
        case 20:
        case 29:
            // Fields 2 and 3 are not listed and remain unchanged.
            CopyMembers(s.binareingang, d.binareingang, &CBinareingang::operatingMode,
                        &CBinareingang::cyclicSendA, &CBinareingang::cyclicSendB,
                        &CBinareingang::cyclicTimeA, &CBinareingang::cyclicTimeB,
                        &CBinareingang::openBehaviourLevel);  // 1, 4-8
            return true;
        case 23:
            CopyTempSensor(s, d);
            return true;
        case 24:
            CopyAnalogIn(s.analogIn, d.analogIn);
            return true;
        case 5:
            CopyRoomController(s, d);
            return true;
        case 51:
            CopyHumidityController(s, d);
            return true;
        case 53:
            CopyMembers(s.impulsIn, d.impulsIn, &CImpulsIn::sendOnA, &CImpulsIn::sendOnB,
                        &CImpulsIn::cyclicTimeA, &CImpulsIn::cyclicTimeB, &CImpulsIn::sendParam1A,
                        &CImpulsIn::sendParam1B, &CImpulsIn::sendParam2A, &CImpulsIn::sendParam2B,
                        &CImpulsIn::sendParam3A, &CImpulsIn::sendParam3B);  // 1-10
            return true;
        case 54:
            CopyEnergySensor(s.energieMS, d.energieMS);
            // Settings were copied, yet false keeps this row from marking the parameter block.
            // Types 62, 63, 65 and 70 do the same.
            return false;
        case 57:
            // Unlike the rows for types 19, 20, 29 and 68, this one does not carry operatingMode,
            // so the destination keeps its own.
            CopyMembers(s.bosCos, d.bosCos, &CBosCos::valueA, &CBosCos::valueB, &CBosCos::timeA,
                        &CBosCos::timeB);  // 2-5
            return true;
        case 68:
            CopyMembers(s.celvanaSensor, d.celvanaSensor, &CCelvanaSensor::operatingMode,
                        &CCelvanaSensor::cyclicSendA, &CCelvanaSensor::cyclicSendB,
                        &CCelvanaSensor::cyclicIntervalA, &CCelvanaSensor::cyclicIntervalB,
                        &CCelvanaSensor::reactionStep);  // 2, 5-9
            return true;
        case 58:
            // No setting is copied for this type, but its parameter block is still marked.
            return true;
        case 26:
        case 67:
            CopyRoomManagerSettings(s.roomManager, d.roomManager);
            // The copy leaves the change flags alone, so they are set here for the whole room
            // manager, after the new values are in.
            d.roomManager.SetAllChanged();
            return true;
        case 62:
            CopyMeterInterface(s.mepDevice, d.mepDevice);
            return false;
        case 63:
            CopyNetworkInterface(s.basicController, d.basicController);
            return false;
        case 65:
            CopyThermostat(s.heizVentil, d.heizVentil);
            return false;
        case 70:
            CopyEthernetInterface(s.ethernetCI, d.ethernetCI);
            return false;
        case 50:
            // Marks the block even if neither side has an output or a time switch to copy.
            CopyDisplayRemote(s.fbDisplay, d.fbDisplay);
            return true;
        default:
            // The only row that neither copies nor marks. A mark set earlier because of aux27 is
            // not taken back.
            return false;  // nothing travels
    }
}

}  // namespace

// The source stays unchanged. Marks are only added to pendingMask, so bits already waiting there
// survive, and either of the two steps is enough to set the parameter bit.
void CopyTypeSettings(const CComp& source, CComp& destination) {
    // Compares only zero against non-zero: 3 and 5 count as equal and the destination keeps 5,
    // while 3 against 0 sets 3 and marks the block. A source of 0 likewise clears a non-zero
    // destination.
    if ((source.aux27 == 0) != (destination.aux27 == 0)) {
        destination.SetAux27(source.aux27);
        destination.pendingMask |= loadblocks::kParameters;
    }
    // The call does the copying as well as giving the answer, so it must run even when the bit is
    // already set.
    if (CopyByDestinationType(source, destination))
        destination.pendingMask |= loadblocks::kParameters;
}
