#include "routing/AreaRouteRecalc.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "model/Comp.h"
#include "model/Level.h"
#include "model/ZinkoDoc.h"
#include "platform/Ui.h"
#include "routing/ConnectionUpkeep.h"

namespace {

constexpr int kTextAllRoutesCalculated = 62079;

// Removes the routes of the target slots of the area's components whose target lies within the
// area (across areas: outside it); their connections are recalculated. True when any was found.
bool ClearRoutesOfTargets(CZinkoDoc& doc, const std::vector<CComp*>& comps, bool acrossAreas) {
    bool changed = false;
    for (CComp* comp : comps) {
        if (!comp->HasTargetTable()) continue;
        for (std::size_t slot = 0; slot < comp->targetEntries.size(); ++slot) {
            const CTargetEntry& entry = *comp->targetEntries[slot];
            if (entry.Flags & CTargetEntry::kFlagEmpty) continue;
            CComp* target = doc.CompWithId(entry.AdressTarget);
            if (!target) continue;
            const bool otherArea = comp->IsInDifferentArea(target) == 1;
            if (otherArea != acrossAreas) continue;
            changed = true;
            const auto channel = static_cast<std::int32_t>(slot);
            const std::uint32_t targetChannel = entry.ChannelTarget;
            RemoveSensorEntriesEverywhere(doc, comp->id, channel, 0, 0);
            const int found =
                target->FindSensorEntry(comp, static_cast<std::uint32_t>(channel), targetChannel);
            if (found >= 0) {
                target->sensorEntries[static_cast<std::size_t>(found)]->Flags &=
                    ~CSensorEntry::kFlagCalculated;
            }
        }
    }
    return changed;
}

// Removes the routes of the sensors outside the area that the area's components listen to.
bool ClearRoutesOfForeignSensors(CZinkoDoc& doc, const std::vector<CComp*>& comps) {
    bool changed = false;
    for (CComp* comp : comps) {
        if (!comp->HasSensorTable()) continue;
        // The sensor channel's routes are removed everywhere and found anew by the
        // recalculation; its sensor entries, the connections themselves, stay.
        std::vector<std::pair<std::uint32_t, std::int32_t>> foreignChannels;
        for (const auto& entry : comp->sensorEntries) {
            const CComp* sensor = doc.CompWithId(entry->Adress);
            if (!sensor || comp->IsInDifferentArea(sensor) != 1) continue;
            entry->Flags &= ~CSensorEntry::kFlagCalculated;
            foreignChannels.emplace_back(entry->Adress,
                                         static_cast<std::int32_t>(entry->ChannelSensor));
        }
        for (const auto& [sensorId, sensorChannel] : foreignChannels) {
            RemoveSensorEntriesEverywhere(doc, sensorId, sensorChannel, 0, 0);
        }
        changed = changed || !foreignChannels.empty();
    }
    return changed;
}

}  // namespace

void RecalcAreaRoutes(CZinkoDoc& doc, CLevel& area, bool acrossAreas) {
    if (!area.ownerDocument) return;
    std::vector<CComp*> comps;
    area.CollectComps(comps, -1, true);
    ClearRouteFailureText(doc);
    bool changed = ClearRoutesOfTargets(doc, comps, acrossAreas);
    if (acrossAreas) changed = ClearRoutesOfForeignSensors(doc, comps) || changed;
    const bool failures = RecalcAllConnections(doc);
    if (!changed) return;
    if (failures) {
        ShowRouteFailures(doc);
    } else {
        ShowMessage(UiOf(doc.Services()), kTextAllRoutesCalculated, MB_OK | MB_ICONINFORMATION);
    }
}
