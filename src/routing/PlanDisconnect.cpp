/*
 * Removes one sensor-to-actuator connection at the user's request and keeps dependent data in
 * step. The usage check looks at both ends and runs before anything changes, so a refusal leaves
 * the document untouched. Once the connection is gone, the actuator's energy overview and the
 * heating links are adjusted, and the document is marked modified last.
 */
#include "routing/PlanDisconnect.h"

#include "model/LoadBlocks.h"
#include "model/ZinkoDoc.h"
#include "platform/Ui.h"
#include "roommanager/RoomManagerObjects.h"
#include "routing/ConnectionUpkeep.h"
#include "routing/HeatingLinks.h"
#include "routing/PlanMenuTextIds.h"
#include "routing/RouteKinds.h"

namespace {

constexpr int kLastEnergyNumber = kRMFirstEnergyNumber + 5 * kRMNumbersPerEnergyInput - 1;

// A component of another type, or a number for which GetKindAndIndex returns 0, counts as not in
// use and so does not block the deletion.
bool UsesObject(const CComp& roomManager, std::uint32_t number) {
    if (!IsRoomManagerKind(roomManager.type)) return false;
    int kind = 0;
    int index = 0;
    if (CRoomManager::GetKindAndIndex(static_cast<int>(number), kind, index) == 0) return false;
    const auto inUse = [&roomManager](int objectNumber) {
        return roomManager.IsDataPointInUse(
            objectNumber, CComp::kUseSensorEntries | CComp::kUseTargetSlots, false);
    };
    return roomManager.roomManager.IsDeviceChannelUsed(kind, index, inUse);
}

// The overview slots that showed the energy input fed by this connection go empty.
void ForgetEnergyInput(CComp& actuator, std::uint32_t dataPoint) {
    if (!IsRoomManagerKind(actuator.type)) return;
    const int number = static_cast<int>(dataPoint);
    if (number < kRMFirstEnergyNumber || number > kLastEnergyNumber) return;
    // Each input owns a run of kRMNumbersPerEnergyInput consecutive numbers, so the division gives
    // the zero-based input: the first number gives 0, kLastEnergyNumber gives 4. The range check
    // above keeps the result within 0 to 4.
    const int input = (number - kRMFirstEnergyNumber) / kRMNumbersPerEnergyInput;
    // The changed settings reach the device only with the Divo-Zovavez block marked.
    if (actuator.roomManager.energyGeneral.RemoveReference(input))
        actuator.SetBlocksPending(loadblocks::kParameters, 0);
}

}  // namespace

bool IsConnectionUsedByRoomManager(const CComp& sensor, std::uint32_t channel,
                                   const CComp& actuator, std::uint32_t dataPoint) {
    return UsesObject(sensor, channel) || UsesObject(actuator, dataPoint);
}

bool DeletePlanConnection(CZinkoDoc& doc, CComp& sensor, std::uint32_t channel, CComp& actuator,
                          std::uint32_t dataPoint) {
    if (IsConnectionUsedByRoomManager(sensor, channel, actuator, dataPoint)) {
        ShowMessage(UiOf(doc.Services()), plan_menu_text::kConnectionUsedByRoomManager,
                    MB_OK | MB_ICONWARNING);
        return false;
    }
    DeleteConnection(doc, &sensor, channel, &actuator, dataPoint);
    ForgetEnergyInput(actuator, dataPoint);
    UpdateHeatingActuatorLinks(doc, &sensor, channel, &actuator, dataPoint);
    doc.SetModifiedFlag();
    return true;
}
