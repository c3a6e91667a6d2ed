#pragma once
// String-table numbers of the texts of the actuator, push-button and sensor data classes.

namespace data_a_text {
// The four measured quantities of the energy sensor, in quantity order.
inline constexpr int kQuantityEnergy = 44201;   // "Energie"
inline constexpr int kQuantityPower = 44202;    // "Leistung"
inline constexpr int kQuantityCurrent = 44203;  // "Strom"
inline constexpr int kQuantityVoltage = 44204;  // "Spannung"
}  // namespace data_a_text
