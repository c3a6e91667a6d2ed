#pragma once
// String-table numbers of the Divo-Zovavez's energy general and energy overview pages
// (res/strings/rmenergy_overview.txt).

namespace rm_energy_overview_text {

// Energy general page.
inline constexpr int kGeneralCaption = 49600;
inline constexpr int kShowMainPage = 49601;
inline constexpr int kSource = 49602;
inline constexpr int kPosition1 = 49603;  // positions 2 and 3 follow
inline constexpr int kRanges = 49606;
inline constexpr int kRangesActive = 49607;
inline constexpr int kRange1 = 49608;  // ranges 2 to 4 follow
inline constexpr int kRangeOutput = 49612;
inline constexpr int kPowerUse = 49613;
inline constexpr int kPowerMade = 49614;
inline constexpr int kPower = 49615;
inline constexpr int kTotal = 49616;
inline constexpr int kCurrentPower = 49617;
inline constexpr int kCombined = 49618;
inline constexpr int kCurrentTariff = 49619;
inline constexpr int kRangeDisplay = 49620;
inline constexpr int kRoomTemperature = 49621;        // "Raumtemperatur (%s)"
inline constexpr int kRoomTemperatureNumber = 49622;  // "Raumtemperatur (Raum %d)"
inline constexpr int kOutsideTemperature = 49623;
inline constexpr int kProduced = 49624;
inline constexpr int kConsumed = 49625;
inline constexpr int kMax = 49626;
inline constexpr int kOutsideLimits = 49627;  // "... Grenzen %d und %d ein!"

// Energy overview page.
inline constexpr int kOverviewCaption = 49630;
inline constexpr int kOverviewInfo = 49631;
inline constexpr int kOverviewInfoSums = 49632;
inline constexpr int kShowGraph = 49633;
inline constexpr int kEnergyData = 49634;
inline constexpr int kPeriod = 49635;
inline constexpr int kTrend = 49636;
inline constexpr int kTotalUse = 49637;
inline constexpr int kTotalMade = 49638;
inline constexpr int kTariffUse = 49639;   // "Energieverbrauch Tarif %d"
inline constexpr int kTariffMade = 49640;  // "Energieerzeugung Tarif %d"

}  // namespace rm_energy_overview_text
