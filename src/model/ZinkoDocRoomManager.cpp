// What the Divo-Zovavez's image needs to know about the devices connected to it.

#include "model/Comp.h"
#include "model/DeviceTypes.h"
#include "model/RoomManagerDataPoints.h"
#include "model/ZinkoDoc.h"

namespace {

// Room n owns the five data points from 220 + 5 * n on, so room 2 has 230 to 234.
constexpr int kFirstRoomConnection = 220;
constexpr int kConnectionsPerRoom = 5;

// The meter interface sends its power values on these channels.
constexpr std::uint32_t kFirstMeterPowerChannel = 11;
constexpr std::uint32_t kLastMeterPowerChannel = 14;

}  // namespace

// Gives the place, 1 to 5, of the first radiator thermostat on room n's connections that sends its
// own temperature. 0 means none, and also answers a device of another type or a room number out of
// range.
int CZinkoDoc::FindRmOutputSensorSlot(const CComp& rm, int n) const {
    if (!devicetypes::IsRoomManagerType(rm.type) || n < 0 ||
        static_cast<std::size_t>(n) >= rm.roomManager.rooms.size()) {
        return 0;
    }
    // A room with its own temperature sensor takes no thermostat's temperature.
    if (rmpoints::IsConnected(rm, rmpoints::kFirstRoomTemperature + n)) return 0;
    for (int k = 0; k < kConnectionsPerRoom; ++k) {
        std::uint32_t channel = 0;
        const std::uint32_t sensorId = rm.FindSensorOfDataPoint(
            kFirstRoomConnection + kConnectionsPerRoom * n + k, 0, channel);
        const CComp* sensor = sensorId != 0 ? FindCompById(sensorId) : nullptr;
        if (sensor && sensor->type == devicetypes::kRadiatorThermostat &&
            sensor->heizVentil.sendOwnTemperature != 0) {
            return k + 1;
        }
    }
    return 0;
}

// One usable energy input is enough, so the search stops at the first.
bool CZinkoDoc::HasRmEnergyFeed(const CComp& rm) const {
    const auto& inputs = rm.roomManager.energyInputs;
    for (int k = 0; k < CRoomManager::kEnergyInputs; ++k) {
        const CRMEnergie* input = RMElement(inputs, k);
        if (!input || !rmpoints::IsConnected(rm, RMEnergyInputNumber(k))) continue;
        std::uint32_t channel = 0;
        const CComp* feeder = FindRmEnergyFeeder(rm, k, channel);
        // The device found must be of the type the input is set to; one of another type does not
        // count, even if it sends power.
        if (feeder && input->feedingType == feeder->type && SendsPowerValue(*feeder, channel)) {
            return true;
        }
    }
    return false;
}

// Sensor id 0 stands for no connection and gives null. HasRmEnergyFeed passes the channel on to
// SendsPowerValue.
const CComp* CZinkoDoc::FindRmEnergyFeeder(const CComp& rm, int k, std::uint32_t& channel) const {
    channel = 0;
    const std::uint32_t feederId = rm.FindSensorOfDataPoint(RMEnergyInputNumber(k), 0, channel);
    return feederId != 0 ? FindCompById(feederId) : nullptr;
}

// An energy sensor is judged by its own setting, whatever the channel. A meter interface needs an
// active power value and a channel from 11 to 14; other types give false.
bool CZinkoDoc::SendsPowerValue(const CComp& feeder, std::uint32_t channel) {
    if (feeder.type == devicetypes::kEnergySensor) return feeder.energieMS.transmitPower != 0;
    return feeder.type == devicetypes::kMeterInterface && channel >= kFirstMeterPowerChannel &&
           channel <= kLastMeterPowerChannel && feeder.mepDevice.IsPowerValueActive() != 0;
}
