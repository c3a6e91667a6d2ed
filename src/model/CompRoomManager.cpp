// Divo-Zovavez questions that need the component: which function blocks have data points in use,
// and whether the energy parts of a configuration are available on its device.

#include <array>
#include <memory>
#include <span>

#include "model/Comp.h"
#include "model/DeviceTypes.h"
#include "model/RoomManagerDataPoints.h"

namespace {

constexpr int kKindOutputs = 10;
constexpr int kKindInputs = 20;
constexpr int kKindShading = 50;
constexpr int kKindEnergyInputs = 100;
constexpr int kKindRoomTemperature = 130;
constexpr int kKindRoomHumidity = 131;

// With this bit of the option an output or input counts only while it is binary.
constexpr int kOptionBinaryOnly = 8;

// Energy input k starts at 190 + 6 k, so input 2 has the numbers 202 to 207.
constexpr int kFirstEnergyNumber = 190;
constexpr int kNumbersPerEnergyInput = 6;

}  // namespace

// The kind picks a range of object numbers, and one connected number is enough. The option has two
// meanings: a bit mask for outputs and inputs, but an offset within an input's six numbers for the
// energy kind. An unknown kind gives false.
bool CComp::IsRoomManagerBlockUsed(int kind, int option) const {
    const bool binaryOnly = (option & kOptionBinaryOnly) != 0;
    auto inUse = [this](int number) { return rmpoints::IsConnected(*this, number); };
    // The test gets the index within the range, not the object number, because the element arrays
    // are indexed from 0.
    auto anyInRange = [&](int first, int count, auto&& counts) {
        for (int i = 0; i < count; ++i) {
            if (inUse(first + i) && counts(i)) return true;
        }
        return false;
    };
    auto always = [](int) { return true; };
    switch (kind) {
        case kKindOutputs:
            return anyInRange(120, CRoomManager::kOutputs, [&](int i) {
                // With the binary-only bit a missing element does not count; without it the
                // connection alone decides.
                const CRMAusgang* output = RMElement(roomManager.outputs, i);
                return !binaryOnly || (output && output->analog == 0);
            });
        case kKindInputs:
            return anyInRange(100, CRoomManager::kInputs, [&](int i) {
                const CRMEingang* input = RMElement(roomManager.inputs, i);
                return !binaryOnly || (input && input->analog == 0);
            });
        case kKindShading:
            return anyInRange(50, CRoomManager::kShadingGroups, always);
        case kKindEnergyInputs:
            for (int k = 0; k < CRoomManager::kEnergyInputs; ++k) {
                // Option 2 looks at 192, 198, 204 and so on. An option above 5 would reach the
                // numbers of the next input.
                if (inUse(kFirstEnergyNumber + option + kNumbersPerEnergyInput * k)) return true;
            }
            return false;
        case kKindRoomTemperature:
            return anyInRange(80, CRoomManager::kRooms, always);
        case kKindRoomHumidity:
            return anyInRange(160, CRoomManager::kRooms, always);
        default:
            return false;
    }
}

bool IsEnergyInputAvailable(const CRMEnergie& input,
                            std::span<const std::unique_ptr<CComp>> comps) {
    for (const auto& comp : comps) {
        if (!comp || !devicetypes::IsRoomManagerType(comp->type)) continue;
        const auto& inputs = comp->roomManager.energyInputs;
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            // The owner is found by address, so the caller must pass the very object a component
            // holds; an equal copy gives false.
            if (inputs[i].get() != &input) continue;
            const int number = kFirstEnergyNumber + kNumbersPerEnergyInput * static_cast<int>(i);
            // The first of the input's six numbers stands for the whole input; index 3 asks for
            // 208.
            return comp->roomManager.ObjectNumberExists(number);
        }
    }
    return false;
}

bool IsEnergyGeneralAvailable(const CRMEnergieAllg& settings,
                              std::span<const std::unique_ptr<CComp>> comps) {
    for (const auto& comp : comps) {
        if (!comp || !devicetypes::IsRoomManagerType(comp->type) ||
            &comp->roomManager.energyGeneral != &settings) {
            continue;
        }
        for (int k = 0; k < CRoomManager::kEnergyInputs; ++k) {
            // One existing energy input is enough to make the general settings available.
            if (comp->roomManager.ObjectNumberExists(kFirstEnergyNumber +
                                                     kNumbersPerEnergyInput * k)) {
                return true;
            }
        }
        // The settings object is part of this one component, so no later one can match.
        return false;
    }
    return false;
}
