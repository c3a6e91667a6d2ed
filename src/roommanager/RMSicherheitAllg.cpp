/*
 * Holds the defaults and the record of the security function's general settings and of its arming
 * sources. The security code comes from a program setting and is passed into the routine that sets
 * the other defaults. On the archive, the plain numbers go first, then the arming sources and the
 * output references, each writing its own nested record.
 */
#include "roommanager/RMSicherheitAllg.h"

#include "platform/Archive.h"
#include "platform/SettingsReadOnce.h"

ZK_IMPLEMENT_SERIAL(CRMSicherheitVar, CObject)
ZK_IMPLEMENT_SERIAL(CRMSicherheitAllg, CObject)

namespace {
constexpr std::int32_t kFactorySecurityCode = 9173;
const char* const kSecurityCodeSetting = "RM-Sicherheitscode";
}  // namespace

// --- CRMSicherheitVar ---

CRMSicherheitVar::CRMSicherheitVar(std::int32_t type_, std::int32_t source_, std::int32_t activeAt_,
                                   std::int32_t zone_)
    : type(type_), source(source_), activeAt(activeAt_), zone(zone_) {}

void CRMSicherheitVar::CopyFrom(const CRMSicherheitVar& other) {
    *this = other;
}

void CRMSicherheitVar::Serialize(CArchive& ar) {
    ar.ReservedDwords(1);
    ar.Exchange(type);
    ar.Exchange(source);
    ar.Exchange(activeAt);
    ar.Exchange(zone);
    ar.ReservedDwords(6);
    ar.ReservedStrings(2);
}

// --- CRMSicherheitAllg ---

std::int32_t CRMSicherheitAllg::DefaultSecurityCode(const DefaultCodes& codes) {
    // The setting is asked for by name; the factory value is the default handed along with it.
    return codes.Int(kSecurityCodeSetting, kFactorySecurityCode);
}

void CRMSicherheitAllg::SetDefaultsWithCode(std::int32_t code) {
    securityCode = code;
    codeChangeable = 1;
    startPresenceSimulation = 0;
    presenceSimulationDelay = 10;
    alarmOutput1 = 0;
    alarmOutput2 = 0;
    alarmBeeper = 0;
    armingOutput = 0;
    alarmOutput1Minutes = 3;
    alarmOutput2Minutes = 3;
    beeperMinutes = 3;
    // Only the second output starts with its for-good flag set; the first output and the beeper
    // start with 0.
    alarmOutput1ForGood = 0;
    alarmOutput2ForGood = 1;
    beeperForGood = 0;
    valueO = 20;
    changed = 0;
    valueR = 3;
    for (auto& source : armingSources) source = CRMSicherheitVar(CRMSicherheitVar::kNone, 0, 0, 1);
    for (auto& reference : references) reference = CRMVar(CRMVar::kNone, 0, 0);
}

void CRMSicherheitAllg::CopyFrom(const CRMSicherheitAllg& other) {
    *this = other;
}

void CRMSicherheitAllg::Serialize(CArchive& ar) {
    ar.ReservedDwords(1);
    ar.Exchange(valueR);
    ar.ReservedDwords(2);
    // This list is the record order and differs from the declaration: the changed flag and valueO
    // come before the outputs, and armingOutput follows the minutes.
    for (std::int32_t* value :
         {&securityCode, &codeChangeable, &startPresenceSimulation, &presenceSimulationDelay,
          &changed, &valueO, &alarmOutput1, &alarmOutput2, &alarmBeeper, &alarmOutput1Minutes,
          &alarmOutput2Minutes, &beeperMinutes, &armingOutput, &alarmOutput1ForGood,
          &alarmOutput2ForGood, &beeperForGood}) {
        ar.Exchange(*value);
    }
    ar.ReservedTimes(1);
    ar.ReservedDwords(4);
    ar.ReservedStrings(2);
    // No count is written, so the sizes of both arrays are part of the format.
    for (auto& source : armingSources) source.Serialize(ar);
    for (auto& reference : references) reference.Serialize(ar);
}
