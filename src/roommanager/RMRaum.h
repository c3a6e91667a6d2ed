#pragma once
// One room of the Divo-Zovavez: name, temperature set points, week programme and the options of
// the room page. The configuration always holds six rooms; devices below version 37 use three.

#include <array>
#include <cstdint>
#include <string>

#include "platform/Archive.h"
#include "platform/Object.h"
#include "roommanager/Zeitprogramm.h"

class CRMRaum : public CObject {
    ZK_DECLARE_SERIAL(CRMRaum)
public:
    static constexpr int kWindowContacts = 3;
    static constexpr int kFurtherValues = 9;

    // Room inertia choices ("Trägheit des Raumes").
    enum Inertia : std::int32_t { kInertiaFast = 2, kInertiaMedium = 6, kInertiaSlow = 10 };

    // For reading a record: the name "??", the rest comes from the record.
    CRMRaum();
    // The defaults of room number index + 1.
    explicit CRMRaum(int index);

    // The default name of the element with the zero-based index: its number is index + 1.
    static std::string DefaultName(int index);

    void CopyFrom(const CRMRaum& source);
    bool operator==(const CRMRaum&) const = default;
    void SetName(const std::string& text) { name = text; }
    void Serialize(CArchive& ar) override;

    std::string name;
    std::int32_t optimiseSwitchOn = 0;     // "Einschaltzeitpunkt optimieren"
    std::int32_t heatingActuator = 0;      // "Heizungsaktor"
    std::int32_t externalActualValue = 0;  // "ext. Istwert"
    std::int32_t externalSetPoint = 0;     // "ext. Sollwert"
    std::int32_t showPage = 0;             // shown on the Divo-Zovavez
    std::int32_t localKeys = 0;            // set point and mode changeable by local keys
    std::int32_t heatingValve = 0;         // valves on the room's connections 220 + 5 * index + k
    std::int32_t inertia = 0;
    // Set points in tenths of a degree Celsius.
    std::int32_t heatingComfort = 0;
    std::int32_t heatingStandby = 0;
    std::int32_t heatingNight = 0;
    std::int32_t frostProtection = 0;
    std::int32_t coolingComfort = 0;
    std::int32_t coolingStandby = 0;
    std::int32_t coolingNight = 0;
    std::int32_t heatProtection = 0;
    std::int32_t actualTemperatureOffset = 0;  // tenths of a degree
    std::int32_t changed = 0;
    CZeitprogramm programme{6, 0, 22, 0};  // its first value is the programme's changed flag
    std::array<std::int32_t, kWindowContacts> windowContactValues{};
    // Element 0 stays in the project file only; the others also go into the device.
    std::array<std::int32_t, kFurtherValues> furtherValues{};
};
