#pragma once
// String-table numbers of the texts of the remote, heating and meter-interface data classes.

namespace device_text {
inline constexpr int kOutputName = 47500;          // "Gerät %d"
inline constexpr int kTimeSwitchName = 47501;      // "Uhr %d"
inline constexpr int kUnnamedEntry = 47502;        // "??"
inline constexpr int kInputSetpoint = 47503;       // "Sollwertvorgabe"
inline constexpr int kInputSetback = 47504;        // "Absenkung"
inline constexpr int kInputWindowContact = 47505;  // "Fensterkontakt"
inline constexpr int kWindowOpenText = 47506;      // "Temperaturabfall mindestens ..."
inline constexpr int kTariffOutput = 47507;        // "Tarif-Ausgang %d"
inline constexpr int kCurrentTariff = 47508;
inline constexpr int kEnergyConsumedTotal = 47509;
inline constexpr int kEnergyProducedTotal = 47510;
inline constexpr int kPowerConsumedTotal = 47511;
inline constexpr int kPowerProducedTotal = 47512;
inline constexpr int kEnergyConsumedTariff = 47513;  // "Energieverbrauch Tarif %d"
inline constexpr int kEnergyProducedTariff = 47514;  // "Energieerzeugung Tarif %d"
inline constexpr int kGeneralOutput = 47515;         // "Allgemeiner Ausgang %d"
inline constexpr int kUnknownDatapoint = 47516;      // "???"
}  // namespace device_text
