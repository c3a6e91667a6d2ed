#pragma once
// The object numbers 0..255 of a Divo-Zovavez: every data point that other radio devices send to
// or receive from it. The number is the channel of a Divo-Zovavez component in connections.

#include <string>

class CRoomManager;

// Energy input i owns the six numbers from RMEnergyInputNumber(i) on.
inline constexpr int kRMFirstEnergyNumber = 190;
inline constexpr int kRMNumbersPerEnergyInput = 6;
inline constexpr int RMEnergyInputNumber(int input) {
    return kRMFirstEnergyNumber + kRMNumbersPerEnergyInput * input;
}

// What an object number stands for.
enum class RMObject {
    None,
    RockerLeft,          // 0
    RockerRight,         // 1
    OutsideTemperature,  // 10
    ModeSwitchOver,      // 11
    ActualTemperature,   // 12
    Humidity,            // 13
    TimeOfDay,           // 14
    TotalHeatingDemand,  // 16
    TotalCoolingDemand,  // 17
    Ventilation,         // 30
    TimeSwitch,          // 40-42
    ShadingGroup,        // 50-55
    RoomHeatingDemand,   // 60-65
    RoomCoolingDemand,   // 70-75
    RoomTemperature,     // 80-85
    RoomOperatingMode,   // 90-95, received from the Zevi Vavadur
    Input,               // 100-109
    Output,              // 120-129
    WindowContact,       // 140-157, three per room
    RoomHumidity,        // 160-165
    SecurityInput,       // 170-179
    SmokeInput,          // 180-184
    EnergyInput,         // 190-219, six per energy input
    RoomConnection,      // 220-249, five per room
};

struct RMObjectNumber {
    RMObject object = RMObject::None;
    // Zero-based element index: the room for room data points, the energy input for its six
    // numbers; -1 for the single data points.
    int element = -1;
    // 1-based window contact or connection within its room; 0 for the others.
    int position = 0;
};

RMObjectNumber ClassifyObjectNumber(int number);

// Whether the Divo-Zovavez sends the data point `number` to other devices.
bool IsRoomManagerSendingNumber(int number);
// The display text of the data point `number` of a configuration; empty when there is none or
// its element is missing.
std::string RoomManagerPointText(const CRoomManager& configuration, int number);
