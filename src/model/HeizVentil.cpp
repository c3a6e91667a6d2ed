/*
 * Translates the valve's send step and window-open level into stored values and back through
 * tables, and exchanges the settings with the archive. For the window detection only the time and
 * drop are stored, so the level is looked up from them each time. A load starts from the defaults,
 * reads the blocks that the record's version has and ends with UpgradeFrom, which replaces or
 * converts what older versions held.
 */
#include "model/HeizVentil.h"

#include <initializer_list>

#include "model/DeviceDataTextIds.h"
#include "platform/Archive.h"
#include "platform/Format.h"
#include "platform/StringTable.h"

ZK_IMPLEMENT_SERIAL(CHeizVentil, CObject)

const SendStepTable CHeizVentil::kProfileSteps = {{
    {2, 10, 1, 4},
    {3, 20, 2, 8},
    {5, 30, 3, 12},
    {7, 40, 4, 18},
    {10, 60, 5, 25},
    {20, 80, 8, 35},
    {30, 100, 12, 45},
    {40, 150, 17, 60},
    {50, 200, 23, 80},
    {60, 255, 30, 100},
}};

namespace {

struct WindowOpenRow {
    std::int32_t time;  // units of 10 s
    std::int32_t drop;  // tenths of a degree
};

// The row's index is the level: level 1 is {3, 5}, a time of 30 s and a drop of 0.5 degrees.
constexpr WindowOpenRow kWindowOpenRows[CHeizVentil::kWindowOpenLevels] = {
    {0, 0}, {3, 5}, {3, 8}, {3, 10}, {6, 5}, {6, 8}, {6, 10}, {6, 15}, {12, 10}, {12, 15}, {12, 20},
};

// Level 0 (detection off) stands for every level outside the table.
const WindowOpenRow& WindowOpenRowFor(int level) {
    return level >= 0 && level < CHeizVentil::kWindowOpenLevels ? kWindowOpenRows[level]
                                                                : kWindowOpenRows[0];
}

void ExchangeAll(CArchive& ar, std::initializer_list<std::int32_t*> fields) {
    for (std::int32_t* field : fields) ar.Exchange(*field);
}

}  // namespace

CHeizVentil::CHeizVentil() {
    ApplySendStep();
}

void CHeizVentil::CopyFrom(const CHeizVentil& other) {
    // Every member is a value (the programme's ranges are embedded), so assignment copies deeply.
    *this = other;
}

void CHeizVentil::ApplySendStep() {
    ApplySendSteps(kProfileSteps, profileStep, &profileValue1, &profileValue2, &profileValue3,
                   &profileValue4);
}

// Only the first value is passed to the search, so the other three have no influence on the step
// found.
void CHeizVentil::FindSendStep() {
    profileStep = FindSendSteps(kProfileSteps, profileValue1);
}

void CHeizVentil::SetWindowOpenSensitivity(int level) {
    const WindowOpenRow& row = WindowOpenRowFor(level);
    windowOpenTime = row.time;
    windowOpenDrop = row.drop;
}

int CHeizVentil::GetWindowOpenSensitivity() const {
    // Level 0 needs no test, as it is the answer for every pair outside the table: time 6 with
    // drop 8 gives level 5, time 6 with drop 9 gives 0.
    for (int level = 1; level < kWindowOpenLevels; ++level) {
        const WindowOpenRow& row = kWindowOpenRows[level];
        if (row.time == windowOpenTime && row.drop == windowOpenDrop) return level;
    }
    return 0;
}

std::string CHeizVentil::GetWindowOpenText(int level) {
    const WindowOpenRow& row = WindowOpenRowFor(level);
    // Level 7 passes 1 and 5 for its drop of 15 tenths, and 60 for its time of 6.
    return Format(LoadString(device_text::kWindowOpenText), row.drop / 10, row.drop % 10,
                  row.time * 10);
}

// The order is that of the record and does not follow the field numbers: field13 comes last.
void CHeizVentil::ExchangeVersion2Fields(CArchive& ar) {
    ExchangeAll(ar, {&temperatureOffset, &field12, &field14, &field15, &field16, &field17, &field18,
                     &autoDaylightSaving, &controlCycleTime, &field21, &field22, &field23, &field24,
                     &field25, &hrvFlags, &field30, &field13});
    ar.ReservedDwords(4);
}

void CHeizVentil::ExchangeVersion4Fields(CArchive& ar) {
    ExchangeAll(ar, {&field26, &field28, &field29, &field31, &field32, &field33, &field34, &field35,
                     &field36});
}

void CHeizVentil::ExchangeVersion6Fields(CArchive& ar) {
    ExchangeAll(ar, {&field37, &field38, &frostProtectionTemp, &field40, &windowOpenTime,
                     &windowOpenDrop, &heatingPause, &field44});
    ar.ReservedDwords(8);
}

void CHeizVentil::UpgradeFrom(std::int32_t version) {
    const CHeizVentil defaults;
    // Version 2 records hold these fields too, but what was read from them is replaced here.
    if (version < 3) {
        autoDaylightSaving = defaults.autoDaylightSaving;
        controlCycleTime = defaults.controlCycleTime;
        field21 = defaults.field21;
        field22 = field23 = field24 = field25 = hrvFlags = 0;
    }
    // A version 6 record has this field as well, yet its value gives way to the default. From
    // version 7 a stored 8 becomes 80.
    if (version < 7) {
        frostProtectionTemp = defaults.frostProtectionTemp;
    } else if (version == 7) {
        // Version 7 stored whole degrees. Wrapping keeps a damaged value from overflowing.
        frostProtectionTemp =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(frostProtectionTemp) * 10u);
    }
    if (version < 9) heatingPause = defaults.heatingPause;
}

void CHeizVentil::Serialize(CArchive& ar) {
    // What an older record lacks keeps its default.
    if (ar.IsLoading()) CopyFrom(CHeizVentil());
    // Storing writes 9 and therefore takes every block below. Loading overwrites it with the
    // record's own version, which then decides which blocks are read.
    std::int32_t version = 9;
    ar.Exchange(version);
    ar.ReservedDwords(3);
    ExchangeAll(ar,
                {&sendOwnTemperature, &profileStep, &profileValue1, &profileValue2, &profileValue3,
                 &profileValue4, &acceptedFlag, &daySetpoint, &nightSetpoint, &manualSetpoint});
    ar.ReservedDwords(5);
    ar.ReservedTimes(1);
    ar.ReservedDwords(4);
    ar.ReservedStrings(2);
    if (version >= 2) ExchangeVersion2Fields(ar);
    if (version >= 4) ExchangeVersion4Fields(ar);
    if (version >= 6) ExchangeVersion6Fields(ar);
    // Present from version 1 on, but placed after the blocks of later versions, so this line must
    // stay below them.
    if (version >= 1) timeProgramme.Serialize(ar);
    // Has to come after all reading, which would otherwise overwrite the corrected values.
    if (ar.IsLoading()) UpgradeFrom(version);
}
