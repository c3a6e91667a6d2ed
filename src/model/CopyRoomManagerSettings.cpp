// The Divo-Zovavez part of a device transfer: what travels from one configuration to another.
// Steps said to hold from a version hold only when both configurations have it; the
// Bluetooth/SMS parts (modem, phone data, alarms, templates, calls) never travel, and no change
// flag does.

#include <algorithm>

#include "model/CopyMembers.h"
#include "model/TypeSettingsCopy.h"
#include "roommanager/RoomManager.h"
#include "roommanager/RoomManagerVersions.h"

namespace {

// Copies one room manager's settings into another's existing elements, so the destination keeps
// its array sizes and keeps its own value wherever a member is not named. CopyRoomManagerSettings
// is the entry: it works out the common version once and hands it, or the flag full made from it,
// to the helpers for the general part, the elements, security and energy. Arrays of objects are
// walked in pairs through ForPairs and ForCommon, references go through CopyVar, and programme
// times through CopyProgrammeRanges. With the member lists written out, a new setting travels only
// once it is added to one.
constexpr std::int32_t kEnergyInputMarker = 165;

using membercopy::CopyMembers;

// Assigns by name rather than copying the whole object, so anything else the destination's
// reference holds is left alone.
void CopyVar(const CRMVar& s, CRMVar& d) {
    d.kind = s.kind;
    d.index = s.index;
    d.sub = s.sub;
}

// The device keeps a switching time as one byte, hour * 8 + tens of minutes; a time travels
// through that byte, so its minutes are rounded down to whole tens.
void ThroughSwitchingTimeByte(std::int32_t hour, std::int32_t minute, std::int32_t& toHour,
                              std::int32_t& toMinute) {
    // For 7:45 the byte is 7 * 8 + 4 = 60; back again, 60 / 8 gives 7 and 60 % 8 * 10 gives 40, so
    // 7:40 arrives. Hours up to 31 fit, as 31 * 8 + 7 is 255.
    const auto byte = static_cast<std::uint8_t>(hour * 8 + minute / 10);
    toHour = byte / 8;
    toMinute = byte % 8 * 10;
}

// Only the times travel here; CopyRoom copies the levels itself. The loop counts the source's
// ranges and indexes the destination with them, so both must have equally many.
void CopyProgrammeRanges(const CZeitprogramm& s, CZeitprogramm& d) {
    for (std::size_t i = 0; i < s.ranges.size(); ++i) {
        const CBereich& from = s.ranges[i];
        CBereich& to = d.ranges[i];
        ThroughSwitchingTimeByte(from.startHour, from.startMinute, to.startHour, to.startMinute);
        ThroughSwitchingTimeByte(from.endHour, from.endMinute, to.endHour, to.endMinute);
    }
}

// Walks the first `count` elements that both arrays hold.
template <class T, class F>
void ForPairs(const RMArray<T>& s, RMArray<T>& d, std::size_t count, F copy) {
    // The smallest of the three numbers wins: a count of 8 with arrays of 8 and 4 copies four
    // pairs, and surplus elements of a longer destination stay unchanged. Each slot in that span
    // must hold an element, since it is dereferenced.
    const std::size_t n = std::min({count, s.size(), d.size()});
    for (std::size_t i = 0; i < n; ++i) copy(*s[i], *d[i]);
}

// For arrays with no fixed upper count: the shorter one sets the length.
template <class T, class F>
void ForCommon(const RMArray<T>& s, RMArray<T>& d, F copy) {
    ForPairs(s, d, std::min(s.size(), d.size()), copy);
}

void CopyGeneral(const CRoomManager& s, CRoomManager& d, bool full) {
    using R = CRoomManager;
    CopyMembers(s, d, &R::switchOffMode, &R::switchOffModes, &R::switchOnMode, &R::switchOnModes,
                &R::summerWinterTime, &R::operatorCode, &R::trendReset, &R::trendResetMinute,
                &R::trendResetHour, &R::askCode, &R::switchOverSource);
    // Below the full version the destination keeps its own display settings.
    if (!full) return;
    d.displayPageMask = s.displayPageMask;
    d.additionalDisplay1.kind = s.additionalDisplay1.kind;
    d.additionalDisplay1.index = s.additionalDisplay1.index;
    d.additionalDisplay2.kind = s.additionalDisplay2.kind;
    d.additionalDisplay2.index = s.additionalDisplay2.index;
}

// Takes the version itself rather than the flag full, because the heating valve has a threshold of
// its own.
void CopyRoom(const CRMRaum& s, CRMRaum& d, std::int32_t version) {
    using R = CRMRaum;
    CopyMembers(s, d, &R::name, &R::optimiseSwitchOn, &R::heatingActuator, &R::externalActualValue,
                &R::externalSetPoint, &R::inertia, &R::heatingComfort, &R::heatingStandby,
                &R::heatingNight, &R::frostProtection, &R::coolingComfort, &R::coolingStandby,
                &R::coolingNight, &R::heatProtection,
                &R::actualTemperatureOffset);  // values 1-4, 8-17
    if (version >= rm_version::kFullCapacity)
        CopyMembers(s, d, &R::showPage, &R::localKeys);                                // 5, 6
    if (version >= rm_version::kRadiatorThermostats) d.heatingValve = s.heatingValve;  // 7
    CopyProgrammeRanges(s.programme, d.programme);
    // Assigned as they are; only the switching times need the rounding through the byte.
    d.programme.levels = s.programme.levels;
    // Of the twelve further values (three window-contact values, then nine) all but the fourth.
    d.windowContactValues = s.windowContactValues;
    // The first of these nine values is the fourth of the twelve, so both iterators start one
    // further on and the destination keeps its own. Its array must be at least as long as the
    // source's.
    std::copy(s.furtherValues.begin() + 1, s.furtherValues.end(), d.furtherValues.begin() + 1);
}

// Runs only from the security version on; full then decides about one more value, valueR.
void CopySecurity(const CRoomManager& s, CRoomManager& d, bool full) {
    ForPairs(s.securityInputs, d.securityInputs, CRoomManager::kSecurityInputs,
             [](const CRMSicherheit& a, CRMSicherheit& b) {
                 using S = CRMSicherheit;
                 CopyMembers(a, b, &S::name, &S::onText, &S::offText, &S::alarmState, &S::valueE,
                             &S::valueF, &S::delayed, &S::cyclicReception, &S::zone);
             });
    ForPairs(s.windowContacts, d.windowContacts, CRoomManager::kWindowContacts,
             [](const CRMSiFenster& a, CRMSiFenster& b) {
                 using W = CRMSiFenster;
                 CopyMembers(a, b, &W::closedText, &W::openText, &W::valueH, &W::valueG, &W::valueI,
                             &W::cyclicReception, &W::valueJ);
             });
    const CRMSicherheitAllg& a = s.securityGeneral;
    CRMSicherheitAllg& b = d.securityGeneral;
    for (std::size_t i = 0; i < a.armingSources.size(); ++i) {
        using V = CRMSicherheitVar;
        CopyMembers(a.armingSources[i], b.armingSources[i], &V::type, &V::source, &V::activeAt,
                    &V::zone);
    }
    for (std::size_t i = 0; i < a.references.size(); ++i) CopyVar(a.references[i], b.references[i]);
    using G = CRMSicherheitAllg;
    // The 16th field is missing from the list and stays as the destination has it.
    CopyMembers(a, b, &G::securityCode, &G::codeChangeable, &G::startPresenceSimulation,
                &G::presenceSimulationDelay, &G::alarmOutput1, &G::alarmOutput2, &G::alarmBeeper,
                &G::armingOutput, &G::alarmOutput1Minutes, &G::alarmOutput2Minutes,
                &G::beeperMinutes, &G::alarmOutput1ForGood, &G::alarmOutput2ForGood,
                &G::beeperForGood, &G::valueO, &G::lowBatteryBeeper);  // 1st-15th, 17th
    if (full) b.valueR = a.valueR;                                     // 18th
    ForPairs(s.smokeInputs, d.smokeInputs, CRoomManager::kSmokeInputs,
             [](const CRMRauchEingang& x, CRMRauchEingang& y) {
                 using S = CRMRauchEingang;
                 CopyMembers(x, y, &S::name, &S::onText, &S::offText, &S::alarmState, &S::valueE,
                             &S::valueF, &S::cyclicReception);
             });
    using K = CRMRauchAllg;
    CopyMembers(s.smokeGeneral, d.smokeGeneral, &K::actionOn, &K::beeperOn, &K::actionMinutes,
                &K::beeperMinutes, &K::beeperOnFaults);
    // The target is a reference of its own and so goes through CopyVar, separately from the plain
    // values.
    CopyVar(s.smokeGeneral.actionTarget, d.smokeGeneral.actionTarget);
}

void CopyEnergyGeneral(const CRMEnergieAllg& s, CRMEnergieAllg& d, bool full) {
    if (full) {
        // Every member but the changed flag.
        const std::int32_t changed = d.changed;
        // The destination's own flag is saved before CopyFrom and put back after it, so it
        // survives whatever the whole-object copy does to it.
        d.CopyFrom(s);
        d.changed = changed;
        return;
    }
    // Below the full version only four members of each line travel, and the rest of the
    // destination's line stays.
    for (std::size_t i = 0; i < s.lines.size(); ++i) {
        using L = CRMEnergieAllg::Line;
        CopyMembers(s.lines[i], d.lines[i], &L::dataPoint, &L::thirdValue, &L::flag,
                    &L::dataPointInUse);  // 1, 3, 4, 14 and their partners of lines 2 and 3
    }
}

// Works in three steps: the members that travel at any energy version, those that need the full
// one, and two that are set to a constant.
void CopyEnergyInput(const CRMEnergie& s, CRMEnergie& d, bool full) {
    using E = CRMEnergie;
    CopyMembers(s, d, &E::name, &E::unit, &E::currency, &E::value4, &E::feedingType, &E::value6,
                &E::value7, &E::value8, &E::value9, &E::value10, &E::value12, &E::value14,
                &E::value17, &E::value18, &E::dataPoint1, &E::value20, &E::dataPoint2, &E::value22,
                &E::dataPoint3, &E::value24, &E::value25, &E::value27,
                &E::meterChannelFlags);  // 4-10, 12, 14, 17-25, 27, 28
    CopyVar(s.reference, d.reference);   // 33
    if (full) {
        CopyMembers(s, d, &E::value11, &E::value13, &E::value29, &E::value30, &E::value31,
                    &E::secondUnit);  // 11, 13, 29-31, 32
    }
    // Fields 15 and 16 are not taken from the source: both get 165 whatever either side held, at
    // any version that reaches this step.
    d.value15 = kEnergyInputMarker;
    d.value16 = kEnergyInputMarker;
}

// Elements with a fixed maximum pass it to ForPairs, the others use ForCommon. The flag full and
// the version are captured only where an element has members that depend on them.
void CopyElements(const CRoomManager& s, CRoomManager& d, bool full, std::int32_t version) {
    using R = CRoomManager;
    ForPairs(s.inputs, d.inputs, R::kInputs, [](const CRMEingang& a, CRMEingang& b) {
        CopyMembers(a, b, &CRMEingang::name, &CRMEingang::offText, &CRMEingang::onText,
                    &CRMEingang::analog, &CRMEingang::sensorType, &CRMEingang::sixthValue);
    });
    ForPairs(s.outputs, d.outputs, R::kOutputs, [](const CRMAusgang& a, CRMAusgang& b) {
        CopyMembers(a, b, &CRMAusgang::name, &CRMAusgang::startState, &CRMAusgang::startValue,
                    &CRMAusgang::analog, &CRMAusgang::actuatorType, &CRMAusgang::presence);
    });
    ForCommon(s.shadingGroups, d.shadingGroups, [full](const CRMJalo& a, CRMJalo& b) {
        b.name = a.name;
        CopyProgrammeRanges(a.programme, b.programme);
        b.cyclicSending = a.cyclicSending;
        // The name, times and cyclic sending above travel at any version; these three wait for the
        // full one.
        if (full)
            CopyMembers(a, b, &CRMJalo::releaseValue, &CRMJalo::hysteresis, &CRMJalo::minimumTime);
    });
    ForPairs(s.timeSwitches, d.timeSwitches, R::kTimeSwitches,
             [](const CRMSchaltuhr& a, CRMSchaltuhr& b) {
                 b.name = a.name;
                 CopyProgrammeRanges(a.programme, b.programme);
                 b.cyclicSending = a.cyclicSending;
             });
    // The count of 1 limits this to the first ventilation, even if both arrays hold more.
    ForPairs(s.ventilations, d.ventilations, 1, [](const CRMLuftung& a, CRMLuftung& b) {
        b.name = a.name;
        CopyProgrammeRanges(a.programme, b.programme);
    });
    ForCommon(s.rooms, d.rooms,
              [version](const CRMRaum& a, CRMRaum& b) { CopyRoom(a, b, version); });
    // The operands and the target are references and are copied one by one; the threshold values
    // follow only at the full version.
    ForCommon(s.logicLinks, d.logicLinks, [full](const CRMLogik& a, CRMLogik& b) {
        CopyMembers(a, b, &CRMLogik::inUse, &CRMLogik::name, &CRMLogik::logicOperator);
        CopyVar(a.operand1, b.operand1);
        CopyVar(a.operand2, b.operand2);
        CopyVar(a.target, b.target);
        if (full) {
            CopyMembers(a, b, &CRMLogik::fixedValue, &CRMLogik::hysteresis, &CRMLogik::minimumTime);
        }
    });
    ForCommon(s.scenes, d.scenes, [](const CRMSzene& a, CRMSzene& b) {
        CopyMembers(a, b, &CRMSzene::inUse, &CRMSzene::name);
        CopyVar(a.release, b.release);
        // The source's number of actions drives the loop, so the destination must have at least as
        // many.
        for (std::size_t i = 0; i < a.actions.size(); ++i) CopyVar(a.actions[i], b.actions[i]);
    });
}

}  // namespace

// The source is only read. General settings, presence simulation and elements are copied at any
// version, security and energy only from their own versions on.
void CopyRoomManagerSettings(const CRoomManager& s, CRoomManager& d) {
    // Taking the lower number tests both sides at once: if either is below kEnergy, so is the
    // minimum, and the energy step is skipped.
    const std::int32_t version = std::min(s.SoftwareVersion(), d.SoftwareVersion());
    const bool full = version >= rm_version::kFullCapacity;
    CopyGeneral(s, d, full);
    const CRMAnwesenheit& a = s.presenceSimulation;
    CRMAnwesenheit& b = d.presenceSimulation;
    CopyVar(a.release, b.release);
    b.secondValue = a.secondValue;
    b.thirdValue = a.thirdValue;
    // These times pass through the switching-time byte as well, so 18:25 arrives as 18:20.
    CopyProgrammeRanges(a.timeProgramme, b.timeProgramme);
    CopyElements(s, d, full, version);
    if (version >= rm_version::kSecurity) CopySecurity(s, d, full);
    if (version >= rm_version::kEnergy) {
        CopyEnergyGeneral(s.energyGeneral, d.energyGeneral, full);
        ForCommon(s.energyInputs, d.energyInputs,
                  [full](const CRMEnergie& x, CRMEnergie& y) { CopyEnergyInput(x, y, full); });
    }
}
