#pragma once
// What a device keeps of the members its windows edit: the range and step of the bytes its image
// gives each member, read from the same row tables the builder and decoder use. A window refuses
// a typed value outside them naming this range, so what it accepts reaches the device exactly.
// A member no row carries gets the whole range of its 32 bits.

#include <cstdint>

#include "images/MemberRows.h"

class CAnalogaktor;
class CCelvanaRouter;
class CFBAlarm;
class CHeizVentil;
class CJalousie;
class CRaumcontroller;
class CRCFeuchte;
class CRMEnergie;

memberrows::HeldRange ThermostatHeld(std::int32_t CHeizVentil::*member);          // 65
memberrows::HeldRange BlindActuatorHeld(std::int32_t CJalousie::*member);         // 18, 27
memberrows::HeldRange AnalogActuatorHeld(std::int32_t CAnalogaktor::*member);     // 25
memberrows::HeldRange AlarmRemoteHeld(std::int32_t CFBAlarm::*member);            // 56
memberrows::HeldRange RoomControllerHeld(std::int32_t CRaumcontroller::*member);  // 5
memberrows::HeldRange HumidityControllerHeld(std::int32_t CRCFeuchte::*member);   // 51
// A Divo-Zovavez energy input's member, given by the accessor its record field names
// (rmimage::At<&CRMEnergie::member>).
memberrows::HeldRange EnergyInputHeld(std::int32_t& (*member)(CRMEnergie&));

// The row of the router's WH factor (69), which the project file does not keep.
const memberrows::Row<CCelvanaRouter>& RouterWhFactorRow();
